/*
 * Shows a glow image round a control in a layered window of its own and keeps the glows in one
 * list, where the index is the id. ShowGlow fetches the image, stores a glow object and has it
 * paint, cut, place and show its form; HideGlow and ClearGlows take it down again. A hidden glow
 * leaves a null slot, so ids handed out earlier keep their meaning until ClearGlows empties the
 * list.
 */
#include "skin/graphics/acGlowWin.h"

#include <memory>

#include "classlib/rtl/System.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraph.h"
#include "skin/graphics/sGraphUtilsWin.h"

using Acskincalls::Calls;

namespace Acglow {

bool bGlowingDestroying = false;

namespace {

TacGlowEffects glows;
BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};

}  // namespace

TacGlowEffect::~TacGlowEffect() {
  if (glowWindow_) ReleaseWindow(false);
  delete glowBmp_;
}

void TacGlowEffect::ReleaseWindow(bool Free) {
  if (!glowWindow_) return;
  // The form's window procedure points into this object, which the callers here delete soon
  // afterwards, while Release lets the form live a little longer; the old procedure has to be back
  // first.
  glowWindow_->WindowProc = oldWndProc_;
  bGlowingDestroying = true;
  // Release leaves the destruction to a later message. With the application ending or the skin
  // manager going down, the form is freed at once instead.
  const bool now = Free || (Forms::Application && Forms::Application->Terminated()) ||
                   (Calls.ManagerDestroying && SkinManager && Calls.ManagerDestroying(SkinManager));
  if (now)
    System::Free(glowWindow_);
  else
    glowWindow_->Release();
  glowWindow_ = nullptr;
  bGlowingDestroying = false;
}

void TacGlowEffect::NewWndProc(TMessage& Message) {
  if (Message.Msg == WM_NCHITTEST) {
    // This answer makes Windows offer the mouse message to the window beneath, so clicks reach the
    // control.
    Message.Result = HTTRANSPARENT;
    return;
  }
  oldWndProc_(Message);
}

void TacGlowEffect::CreateAlphaBmp(Integer Width, Integer Height) {
  delete glowBmp_;
  glowBmp_ = Acraster::NewBmp32(Width, Height);  // black, alpha 0
  if (!Image.Source) return;
  TacRaster r = Acraster::RasterOf(glowBmp_);
  Salphagraph::DrawSkinRect(r, TRect{0, 0, Width, Height}, Acpaint::EmptyBG, Image, 0, false);
}

bool TacGlowEffect::Show(const TRect& R, const TRect& V, Integer, HWND Wnd) {
  if (glowWindow_) return true;
  const TacGlowGeometry g =
      GlowGeometry(R, V, Image.BorderLeft, Image.BorderTop, Image.BorderRight, Image.BorderBottom, Margin);
  if (!g.Show) return false;
  glowWindow_ = System::Create<TForm>(static_cast<TComponent*>(nullptr), 0);
  glowWindow_->SetTag(-98);
  oldWndProc_ = glowWindow_->WindowProc;
  glowWindow_->WindowProc = System::MethodOf<&TacGlowEffect::NewWndProc>(this);
  TControlStyle style = glowWindow_->ControlStyle();
  style.Exclude(csCaptureMouse);
  glowWindow_->SetControlStyle(style);
  glowWindow_->SetBorderStyle(bsNone);
  glowWindow_->SetVisible(false);
  blend.SourceConstantAlpha = 255;

  const Integer fullW = R.Width() + Image.BorderLeft + Image.BorderRight - 2 * Margin;
  const Integer fullH = R.Height() + Image.BorderTop + Image.BorderBottom - 2 * Margin;
  CreateAlphaBmp(fullW, fullH);
  // With part of the control hidden, the whole glow is painted first and the visible piece copied
  // out of it, so the borders keep their shape along the cut.
  if (g.CutLeft != 0 || g.CutTop != 0 || g.Width != fullW || g.Height != fullH) {
    std::unique_ptr<TBitmap> cut(Acraster::NewBmp32(g.Width, g.Height));
    TacRaster dst = Acraster::RasterOf(cut.get());
    Acpaint::Blit(dst, TRect{0, 0, g.Width, g.Height}, Acraster::RasterOf(glowBmp_), g.CutLeft, g.CutTop);
    delete glowBmp_;
    glowBmp_ = cut.release();
  }
  glowWindow_->SetBounds(g.Left, g.Top, g.Width, g.Height);

  HWND after = HWND_TOPMOST;
  if (!Wnd || !(GetWindowLongPtrA(Wnd, GWL_EXSTYLE) & WS_EX_TOPMOST)) {
    // SetWindowPos places a window beneath the one it is given, so the window directly above Wnd
    // is named to land the glow just over Wnd.
    HWND above = Wnd ? GetWindow(Wnd, GW_HWNDPREV) : nullptr;
    after = above ? above : (Wnd ? Wnd : HWND_TOP);
  }
  HWND h = glowWindow_->Handle();
  if (h) {
    SetWindowLongPtrA(h, GWL_EXSTYLE, GetWindowLongPtrA(h, GWL_EXSTYLE) | 0x080800A0);
    SetWindowPos(h, after, g.Left, g.Top, 0, 0,
                 SWP_NOSENDCHANGING | SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
    HDC screen = GetDC(nullptr);
    SIZE size{g.Width, g.Height};
    POINT src{0, 0};
    if (Sgraphutils::UpdateLayeredWindow)
      Sgraphutils::UpdateLayeredWindow(h, screen, nullptr, &size, glowBmp_->Canvas()->Handle(), &src, 0,
                                       &blend, ULW_ALPHA);
    ShowWindow(h, SW_SHOWNOACTIVATE);
    ReleaseDC(nullptr, screen);
  }
  // The layered window keeps its own copy of the picture, so the bitmap can go.
  delete glowBmp_;
  glowBmp_ = nullptr;
  return true;
}

Integer ShowGlow(const TRect& R, const TRect& V, const AnsiString& Section, const AnsiString& Name,
                 Integer Margin, Integer Alpha, HWND Wnd, TsSkinManager* Manager) {
  if (!Sgraphutils::acLayered()) return -1;
  if (!Manager && Calls.DefaultManager) Manager = Calls.DefaultManager();
  TacSkinImage image;
  if (!Calls.GlowImage || !Calls.GlowImage(Manager, Section, Name + "0", image)) return -1;
  auto* glow = new TacGlowEffect;
  glow->SkinManager = Manager;
  glow->Image = image;
  glow->Margin = Margin;
  glows.push_back(glow);
  const Integer id = Integer(glows.size()) - 1;
  bool shown = false;
  try {
    shown = glow->Show(R, V, Alpha, Wnd);
  } catch (...) {
    shown = false;
  }
  // The glow was pushed last, so pop_back removes just that one, and deleting it also takes down a
  // window left by an exception.
  if (!shown) {
    // Nothing was created: the id is not used.
    glows.pop_back();
    delete glow;
    return -1;
  }
  return id;
}

void HideGlow(Integer& Id) {
  if (Id < 0 || Id >= Integer(glows.size()) || !glows[size_t(Id)]) return;
  TacGlowEffect* glow = glows[size_t(Id)];
  glow->ReleaseWindow(false);
  delete glow;
  // Erasing the slot would shift the ids of the later glows, so it is set to null.
  glows[size_t(Id)] = nullptr;
  Id = -1;
}

void ClearGlows(bool FreeWindows) {
  for (TacGlowEffect*& glow : glows) {
    if (!glow) continue;
    if (FreeWindows) glow->ReleaseWindow(true);
    delete glow;
    glow = nullptr;
  }
  glows.clear();
}

const TacGlowEffects& Glows() {
  return glows;
}

Integer GlowCount() {
  return Integer(glows.size());
}

TacGlowEffect* Glow(Integer Id) {
  return Id >= 0 && Id < Integer(glows.size()) ? glows[size_t(Id)] : nullptr;
}

void Initialization() {
  blend = BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
}

void Finalization() {
  ClearGlows(false);
}

}  // namespace Acglow
