/*
 * Paints the two buttons of an up-down control and keeps their look in step with the mouse. A
 * paint refreshes the window's geometry, works out the two states from the cursor and Pressed,
 * renders both halves into the skin data's cache bitmap and copies that to the window. Mouse
 * messages go to the base procedure first and then lead to a redraw, so the states are worked out
 * in the paint and not in the mouse handling. PrepareCache relies on the geometry and states that
 * AC_WMPaint has just set.
 */
#include "skin/hooks/acSpinWndWin.h"

#include <memory>

#include "classlib/win/Graphics.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/acWrapperKindsWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sGraphUtilsBGWin.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sMaskData.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraph.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/hooks/SkinHooksHelpersWin.h"
#include "skin/hooks/acDialsWin.h"
#include "skin/hooks/acSpinWnd.h"

using Skinhookshelpers::WindowRectOf;
using Smessages::SM_ALPHACMD;

namespace {

// The value of UDS_HORZ.
constexpr uint32_t kHorz = 0x40;

}  // namespace

TacSpinWnd::TacSpinWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                       const std::string& ASection, bool Repaint)
    : TacMainWnd(AHandle, ASkinData, ASkinManager, ASection, Repaint) {
  if (SkinData->GetSkinManager()) SkinData->UpdateIndexes();
}

bool TacSpinWnd::IsVertical() const {
  return (uint32_t(GetWindowLongA(WindowHandle, GWL_STYLE)) & kHorz) == 0;
}

void TacSpinWnd::Redraw() {
  // RDW_UPDATENOW has the paint done before this returns, so it sees Pressed as it stands at the
  // call. The double-click case depends on that.
  RedrawWindow(WindowHandle, nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_INVALIDATE);
}

void TacSpinWnd::UpdateStates() {
  // The window rectangle and the mouse position must both be in screen coordinates.
  const Acspinwnd::TacSpinStates s =
      Acspinwnd::SpinStates(WindowRectOf(WindowHandle), IsVertical(), Svclutils::acMousePos(), Pressed);
  FirstState = s.First;
  SecondState = s.Second;
}

void TacSpinWnd::PrepareCache() {
  TsSkinManager* m = SkinData->GetSkinManager();
  if (!m) return;
  // A section the skin lacks gives a negative index. The control then falls back to the BUTTON
  // section, whose indexes are needed by the painting below.
  if (m->GetSkinIndex(SkinData->SkinSection()) < 0) {
    SkinData->SetSkinSection("BUTTON");
    SkinData->UpdateIndexes();
  }
  const Integer w = WindowExtent.cx, h = WindowExtent.cy;
  const bool vertical = IsVertical();
  const Acspinwnd::TacSpinRects rects = Acspinwnd::SpinRects(w, h, vertical, LeftInset);
  TacBGInfo info;
  info.PaintNow = false;
  Sgraphutils::GetBGInfo(info, GetParent(WindowHandle), false);
  const TCacheInfo ci = Sgraphutils::BGInfoToCI(info);
  Scommondata::InitCacheBmp(SkinData);
  TBitmap* bmp = SkinData->CacheBitmap;
  // An empty window leaves here with BackgroundStale untouched.
  if (!bmp || w <= 0 || h <= 0) return;
  bmp->SetSize(w, h);
  const auto& f = m->FixedIndexes;
  const Integer arrows[2] = {vertical ? f.ScrollBtnTopGlyph : f.ScrollBtnLeftGlyph,
                             vertical ? f.ScrollBtnBottomGlyph : f.ScrollBtnRightGlyph};
  const TRect buttons[2] = {rects.First, rects.Second};
  const Integer states[2] = {FirstState, SecondState};
  for (int i = 0; i < 2; ++i) {
    const TRect& r = buttons[i];
    // The point is the half's own place in the parent, so that the background behind it lines up.
    // For a control at (100, 50) whose second half starts at row 10, that half passes (100, 60).
    Sgraphutils::PaintItem(SkinData, ci, true, states[i], r,
                           TPoint(PosInParent.X + r.Left, PosInParent.Y + r.Top), bmp, false);
    if (!m->IsValidImgIndex(arrows[i])) {
      // No arrow image in the skin: each half still shows which way it goes.
      using Sgraphutils::TacArrowDir;
      const TacArrowDir dir = vertical ? (i == 0 ? TacArrowDir::Up : TacArrowDir::Down)
                                       : (i == 0 ? TacArrowDir::Left : TacArrowDir::Right);
      Sgraphutils::DrawSystemArrow(bmp->Canvas(), r, dir,
                                   Sgraphutils::SectionTextColor(m, SkinData->SectionIndex, states[i],
                                                                 Graphics::ColorToRGB(clBtnText)));
      continue;
    }
    const TsMaskData& md = m->Images[size_t(arrows[i])];
    const Integer aw = Smaskdata::WidthOfImage(md), ah = Smaskdata::HeightOfImage(md);
    // An arrow image without a size leaves its button bare.
    if (aw <= 0 || ah <= 0) continue;
    TacRaster target = Acraster::RasterOf(bmp);
    TacRaster holder;
    // The cache already holds the painted button, so the arrow is laid over the button's face.
    const TacBGRaster bg = Salphagraph::BGOf(Acntutils::MakeCacheInfo(bmp, 0, 0), holder);
    Salphagraph::DrawSkinGlyph(target, Acspinwnd::CentredArrow(r, aw, ah), states[i], 1,
                               Skinpaintmanager::ImageOfOwner(md), bg);
  }
  SkinData->BackgroundStale = false;
}

void TacSpinWnd::AC_WMPaint(TMessage& Message) {
  const HWND h = WindowHandle;
  // Sets WindowExtent and PosInParent, which PrepareCache uses to size the bitmap and to find the
  // parent's background.
  Acsbutils::InitCtrlData(h, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent, PosInParent);
  UpdateStates();
  Acsbutils::PaintFromCache(h, SkinData, Message, [&](HDC given) {
    // A DC that was handed in belongs to the caller. One taken here is released below.
    HDC dc = given ? given : GetDC(h);
    if (!dc) return;
    SkinData->BackgroundStale = true;
    PrepareCache();
    if (TBitmap* bmp = SkinData->CacheBitmap) {
      // With LeftInset 2 and a bitmap 16 wide, columns 2 to 15 are copied and the window's own two
      // columns stay as they are.
      const Integer x = IsVertical() ? LeftInset : 0;
      BitBlt(dc, x, 0, bmp->Width() - x, bmp->Height(), bmp->Canvas()->Handle(), x, 0, SRCCOPY);
    }
    if (!given) ReleaseDC(h, dc);
  });
}

void TacSpinWnd::TrackMouse() {
  TsSkinManager* m = Sskinmanager::DefaultManager;
  if (!m || m->ComponentState().Contains(csDesigning) || !IsWindowEnabled(WindowHandle)) return;
  const TRect r = WindowRectOf(WindowHandle);
  const TPoint p = Svclutils::acMousePos();
  const bool inside = p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
  if (!inside) {
    if (m->HotWindow == WindowHandle) m->SetActiveControl(nullptr);
  } else if (m->HotWindow != WindowHandle) {
    m->SetActiveControl(WindowHandle);
  } else {
    // Moving from one half to the other leaves HotWindow the same, so the move itself has to cause
    // the repaint that shifts the highlight.
    Redraw();
  }
}

void TacSpinWnd::acWndProc(TMessage& Message) {
  if (Message.Msg == SM_ALPHACMD && Smessages::AlphaCode(Message.WParam) == Smessages::accMouseLeave)
    Redraw();
  // A true answer means that the message is finished and must not reach the base.
  if (Acsbutils::PressablePaintStep(Message, Pressed, [this](TMessage& m) { AC_WMPaint(m); })) return;
  if (Message.Msg == WM_MOUSELEAVE) InvalidateRect(WindowHandle, nullptr, FALSE);
  const UINT msg = Message.Msg;
  TacMainWnd::acWndProc(Message);
  // The base call may have detached the wrapper, and it must not touch the window after that.
  if (Detached) return;
  switch (msg) {
    case WM_MOUSEMOVE:
      TrackMouse();
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      Redraw();
      break;
    case WM_LBUTTONDBLCLK:
      // Windows sends the second press of a double click as this message in place of
      // WM_LBUTTONDOWN. Pressed is set just for the immediate redraw, so the button shows as
      // pressed and the flag does not outlast the message.
      Pressed = true;
      Redraw();
      Pressed = false;
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
namespace Acspinwnd {

namespace {

// Dialog up-downs keep two columns of their own at the left.
TacMainWnd* MakeSpin(HWND Wnd, TsSkinManager* Manager, const std::string& Section, bool Repaint) {
  auto* w = System::Create<TacSpinWnd>(Wnd, nullptr, Manager, Section, Repaint);
  // This affects vertical controls alone: neither SpinRects nor the final copy uses the inset for
  // a horizontal one.
  w->LeftInset = 2;
  return w;
}

}  // namespace

void Initialization() {
  Acwrapperkinds::Register(tpUpDownBtn, {Acwrapperkinds::AdapterWrapper<TacSpinWnd>, MakeSpin});
}

void Finalization() {
  // An empty entry takes the place of both makers.
  Acwrapperkinds::Register(tpUpDownBtn, {});
}

}  // namespace Acspinwnd
