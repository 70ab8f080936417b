// The scene "bars": a listed status bar with panels and speed buttons on the
// form, and a system dialog beside it with a native tool bar of two buttons
// and a horizontal and a vertical track bar.
#include "classlib/win/Buttons.h"
#include "classlib/win/ComCtrls.h"
#include "testing/skinhost/DialogScenes.h"
#include "testing/skinhost/SkinHost.h"

namespace Skinhost {

void SetBarsLists(TsSkinManager* m) {
  if (!m) return;
  for (int k = 0; k < acThirdCount; ++k) {
    const char* list = k == tpStatusBar ? "TStatusBar" : k == tpSpeedButton ? "TSpeedButton" : " ";
    m->ThirdPartyClassLists[size_t(k)]->SetText(list);
  }
}

void AddBarsControls(TForm* f) {
  auto* bar = new TStatusBar(f);
  bar->SetParent(f);
  for (const char* text : {"Ready", "Panel two", "Three"}) {
    TStatusPanel* p = bar->Panels()->Add();
    p->SetWidth(160);
    p->SetText(text);
  }
  for (int i = 0; i < 2; ++i) {
    auto* b = new TSpeedButton(f);
    b->SetParent(f);
    b->SetBounds(20 + i * 110, 20, 100, 28);
    b->SetCaption(i ? "Flat" : "Speed");
    b->SetFlat(i == 1);
  }
}

HWND MakeBarsDialog(HWND form) {
  HWND dlg =
      CreateSceneDialog("bars dialog",
                        {
                            {"ToolbarWindow32", CCS_NORESIZE | CCS_NOPARENTALIGN, 0, "", 5, 5, 150, 14, 1},
                            {"msctls_trackbar32", TBS_AUTOTICKS, 0, "", 5, 30, 150, 20, 2},
                            {"msctls_trackbar32", TBS_AUTOTICKS | TBS_VERT, 0, "", 170, 5, 20, 100, 3},
                        },
                        200, 110);
  // Made after the form is shown, beside it: whole on the screen, over
  // what it overlaps. Not owned by the form: the window hooks leave a
  // dialog with an owner to its owner's provider.
  RECT r{};
  if (dlg && form && GetWindowRect(form, &r))
    SetWindowPos(dlg, nullptr, r.right + 8, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The form stays the active window, as before the dialog came.
  if (form) SetActiveWindow(form);
  // Two text buttons on the tool bar: its buttons show in the scene too.
  if (HWND tools = dlg ? GetDlgItem(dlg, 1) : nullptr) {
    SendMessageA(tools, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    TBBUTTON buttons[2] = {};
    const char* texts[2] = {"One", "Two"};
    for (int i = 0; i < 2; ++i) {
      buttons[i].iBitmap = I_IMAGENONE;
      buttons[i].idCommand = 100 + i;
      buttons[i].fsState = TBSTATE_ENABLED;
      buttons[i].fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE;
      buttons[i].iString = reinterpret_cast<INT_PTR>(texts[i]);
    }
    SendMessageA(tools, TB_ADDBUTTONSA, 2, reinterpret_cast<LPARAM>(buttons));
  }
  return dlg;
}

}  // namespace Skinhost
