// Non-client repaint of an 800 x 600 form: the system's own frame against
// a skinned form copying its frame from the cache, a full rebuild of that
// cache, and four plain BitBlt strips of the same sizes as the floor.
#include <memory>

#include "classlib/win/Forms.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skinhost/timing/FormTiming.h"

namespace {

TsSkinManager* gManager = nullptr;
Skinhost::TScene gScene;
TForm* gPlain = nullptr;
HWND gWnd = nullptr;
TBitmap* gBits = nullptr;

void NcPaint() {
  SendMessageA(gWnd, WM_NCPAINT, 1, 0);
}

void ShowPlain() {
  gPlain = new TForm(Forms::Application, 1);
  gPlain->AfterConstruction();
  gPlain->SetCaption("sizeable");
  gPlain->SetBounds(40, 40, 800, 600);
  gPlain->Show();
  SetForegroundWindow(gPlain->Handle());
  gWnd = gPlain->Handle();
}

void FreePlain() {
  System::Free(gPlain);
  gPlain = nullptr;
  gWnd = nullptr;
}

void ShowSkinned() {
  gManager = Skinhost::MakeManager();
  if (!gManager) return;
  gScene = Skinhost::MakeScene(*Skinhost::FindScene("sizeable"));
  gWnd = gScene.Form->Handle();
  SetForegroundWindow(gWnd);
}

void FreeSkinned() {
  Skinhost::FreeScene(gScene);
  System::Free(gManager);
  gManager = nullptr;
  gWnd = nullptr;
}

// The strips a sizeable frame needs: the title band and three borders.
void FourBlits() {
  HDC dc = GetWindowDC(gWnd);
  HDC src = gBits->Canvas()->Handle();
  const int f = GetSystemMetrics(SM_CXFRAME), top = f + GetSystemMetrics(SM_CYCAPTION);
  BitBlt(dc, 0, 0, 800, top, src, 0, 0, SRCCOPY);
  BitBlt(dc, 0, top, f, 600 - top, src, 0, top, SRCCOPY);
  BitBlt(dc, f, 600 - f, 800 - f, f, src, f, 600 - f, SRCCOPY);
  BitBlt(dc, 800 - f, top, f, 600 - top, src, 800 - f, top, SRCCOPY);
  ReleaseDC(gWnd, dc);
}

HWND Wnd() {
  return gWnd;
}

Formtiming::TRegistrar steps({
    {"nc-repaint", "unskinned (system frame)", ShowPlain, NcPaint, FreePlain, Wnd},
    {"nc-repaint", "four BitBlt strips",
     [] {
       ShowPlain();
       gBits = Sgraphutils::CreateBmp32(800, 600);
     },
     FourBlits,
     [] {
       delete gBits;
       gBits = nullptr;
       FreePlain();
     },
     Wnd},
    {"nc-repaint", "skinned, from the cache", ShowSkinned, NcPaint, FreeSkinned, Wnd},
    {"nc-repaint", "skinned, cache rebuilt", ShowSkinned,
     [] {
       gScene.Provider->SkinData->BackgroundStale = true;
       NcPaint();
     },
     FreeSkinned, Wnd},
});

}  // namespace
