/*
 * Paints push buttons, bitmap buttons and check boxes from the skin by handling their window
 * messages. A paint message reaches AC_WMPaint, which refreshes the window's size and position,
 * lets PrepareCache compose the picture in SkinData->CacheBitmap and has ShowCache copy it out.
 * Messages that change the look run the window's own handling with redraw off and then ask for a
 * repaint. While a cache is built, the window state is read once and held, so that the parts
 * agree. After a message has gone to TacMainWnd, Detached is tested before members are used again.
 */
#include "skin/hooks/acButtonWndWin.h"

#include <algorithm>
#include <memory>

#include "classlib/win/Buttons.h"
#include "classlib/win/Graphics.h"
#include "classlib/win/Messages.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/acWrapperKindsWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sMaskData.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/graphics/acGlowWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraph.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtils.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "skin/hooks/SkinHooksHelpersWin.h"
#include "skin/hooks/acButtonWnd.h"
#include "skin/hooks/acDialsWin.h"

using Graphics::ColorToRGB;
using Skinhookshelpers::kExRtlReading;
using Skinhookshelpers::Visible;
using Smessages::SM_ALPHACMD;

namespace {

constexpr uint32_t kMultiLine = 0x2000, kLeftText = 0x20, kOwnerDraw = 0xB;

LRESULT ButtonState(HWND h) {
  return SendMessageA(h, BM_GETSTATE, 0, 0);
}

// The window's state read once for the parts of one cache, and let go after.
class THeldState {
 public:
  // The flag goes up only after the value has arrived, so WindowState() does not hand out a value
  // left from an earlier cache.
  THeldState(HWND h, LRESULT& value, bool& held) : held_(held) {
    value = ButtonState(h);
    held_ = true;
  }
  ~THeldState() { held_ = false; }
  // A copy would lower the shared flag when it is destroyed, while the first holder still counts
  // on it.
  THeldState(const THeldState&) = delete;
  THeldState& operator=(const THeldState&) = delete;

 private:
  // Refers to the wrapper's own flag, so the wrapper has to outlive this object.
  bool& held_;
};

// Redraw off around the window's own handling, so that only our paint shows.
template <class F>
void Quiet(HWND h, F&& f) {
  // Switching redraw on again does not paint by itself, so the callers follow up with a repaint of
  // their own.
  SendMessageA(h, WM_SETREDRAW, 0, 0);
  f();
  SendMessageA(h, WM_SETREDRAW, 1, 0);
}

}  // namespace

// Blends a disabled control's finished picture with what lies behind it: the parent's cached
// picture if that is ready, otherwise the parent's plain colour. It works on the cache in place,
// so background, caption and glyph must already be there.
void Acbuttonwnd::Dim(TsCommonData* d, const TCacheInfo& ci, const TPoint& pos, Integer w, Integer h) {
  TacRaster target = Acraster::RasterOf(d->CacheBitmap);
  if (ci.Ready && ci.Bitmap) {
    TacRaster source = Acraster::RasterOf(ci.Bitmap);
    // Turns the control's place into the parent bitmap's coordinates: position (10, 20), offset
    // (3, 3) and size 80 by 24 give (13, 23) to (93, 47).
    const TRect r =
        Rect(pos.X + ci.OffsetX, pos.Y + ci.OffsetY, pos.X + ci.OffsetX + w, pos.Y + ci.OffsetY + h);
    Sgraphutils::BlendTransRectangle(target, 0, 0, source, r, 0.4, TColor(0xFF00FF));
  } else {
    Sgraphutils::BlendTransBitmap(target, 0.4, TsColor::FromC(uint32_t(ColorToRGB(ci.BackColor))));
  }
}

namespace {

// True implies that DefaultManager is set; the WM_MOUSELEAVE handling uses the pointer on the
// strength of that.
bool IsHot(HWND h) {
  return Sskinmanager::DefaultManager && Sskinmanager::DefaultManager->HotWindow == h;
}

}  // namespace

// ---------------------------------------------------------------------------
TacBtnWnd::TacBtnWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                     const std::string& ASection, bool Repaint)
    : TacMainWnd(AHandle, ASkinData, ASkinManager, ASection.empty() ? std::string("BUTTON") : ASection,
                 Repaint) {
  // A section name that SkinData already carries is kept. The name is settled before the indexes
  // are updated, and that step is left out without a manager.
  if (SkinData->SkinSection().empty()) SkinData->SetSkinSection(ASection.empty() ? "BUTTON" : ASection);
  if (SkinData->GetSkinManager()) SkinData->UpdateIndexes();
}

uint32_t TacBtnWnd::CtrlStyle() const {
  return uint32_t(GetWindowLongA(WindowHandle, GWL_STYLE));
}

// Between THeldState's constructor and destructor this returns the held value; at other times it
// asks the window anew.
LRESULT TacBtnWnd::WindowState() const {
  return windowStateHeld_ ? heldWindowState_ : ButtonState(WindowHandle);
}

bool TacBtnWnd::Down() const {
  return (WindowState() & BST_PUSHED) != 0;
}

// RDW_UPDATENOW has WM_PAINT handled before the call returns, so BackgroundStale, MouseOver and
// the updating flag must be set beforehand.
void TacBtnWnd::Repaint() {
  RedrawWindow(WindowHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Returns the state fixed by PrepareCache while a cache is being built, and works it out from the
// window otherwise. A value of -1 in preparedState_ means that nothing is fixed, since 0 is a
// valid state.
Integer TacBtnWnd::CurrentState() {
  if (preparedState_ >= 0) return preparedState_;
  Acbuttonwnd::TacBtnFacts f;
  f.Down = Down();
  // Working out the state has a side effect: a pressed button loses its glow. The fixed state
  // keeps this from being repeated for each part of a cache.
  if (f.Down) {
    Acglow::HideGlow(SkinData->GlowHandle);
    Acglow::ClearGlows(false);
  }
  f.Enabled = IsWindowEnabled(WindowHandle) != FALSE;
  f.Focused = Svclutils::FocusedWindow() == WindowHandle;
  f.Hot = IsHot(WindowHandle);
  f.HasOwner = OwnerControl() != nullptr;
  f.Style = CtrlStyle();
  return Acbuttonwnd::ButtonState(f);
}

Integer TacBtnWnd::MaxCaptionWidth() {
  return Acbuttonwnd::MaxCaptionWidth(WndText.empty(), GlyphSize().cx, WindowExtent.cx);
}

TSize TacBtnWnd::TextRectSize() {
  // For an empty caption the width is just 2. Without a glyph, a button 100 wide gives 101 + 2 =
  // 103. The height starts at 0 because DT_CALCRECT fills it in.
  TRect r = Rect(0, 0, MaxCaptionWidth() + 2, 0);
  Cardinal flags = DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | DT_CENTER;
  // Only with DT_WORDBREAK does the given width limit the text; otherwise measuring sets the right
  // edge to fit the line.
  if (CtrlStyle() & kMultiLine) flags |= DT_WORDBREAK;
  Sgraphutils::acDrawText(SkinData->CacheBitmap->Canvas()->Handle(), WndText, r, flags);
  return TSize{r.Width(), r.Height()};
}

TRect TacBtnWnd::CaptionRect() {
  const TSize t = TextRectSize();
  return Acbuttonwnd::CaptionRect(WindowExtent.cx, WindowExtent.cy, t.cx, t.cy, Down());
}

// States 1 and 2 both ask for the active text look; only state 0 takes the normal one.
void TacBtnWnd::DoDrawText(TRect& R, Cardinal Flags) {
  Sgraphutils::acWriteTextEx(SkinData->CacheBitmap->Canvas(), WndText.c_str(), true, R, Flags,
                             SkinData->SectionIndex, CurrentState() != 0, SkinData->GetSkinManager());
}

void TacBtnWnd::DrawCaption() {
  // The font is set up before CaptionRect, because that measures the text on the cache canvas.
  Acsbutils::InitWndFont(this);
  TRect r = CaptionRect();
  Cardinal flags = DT_EXPANDTABS | DT_CENTER;
  if (CtrlStyle() & kMultiLine) flags |= DT_WORDBREAK;
  if (GetWindowLongA(WindowHandle, GWL_EXSTYLE) & kExRtlReading) flags |= DT_RTLREADING;
  HDC dc = SkinData->CacheBitmap->Canvas()->Handle();
  SetBkMode(dc, TRANSPARENT);
  DoDrawText(r, flags);
  TsSkinManager* m = SkinData->GetSkinManager();
  // The focus frame needs an enabled window with the focus, a caption to surround and a valid skin
  // section that asks for it.
  if (IsWindowEnabled(WindowHandle) && (WindowState() & BST_FOCUS) && !WndText.empty() && m &&
      m->IsValidSkinIndex(SkinData->SectionIndex) && m->Sections[size_t(SkinData->SectionIndex)].ShowFocus) {
    // One pixel outwards on each side keeps the frame clear of the caption.
    r = Rect(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1);
    Sgraphutils::FocusRect(SkinData->CacheBitmap->Canvas(), r, clBtnFace, clBtnFace);
  }
}

// Builds the picture from back to front: skin background, caption, glyph and, for a disabled
// window, the dimming over all of them. It refreshes the window's measurements itself, and gives
// up without a cache bitmap.
void TacBtnWnd::PrepareCache() {
  Acsbutils::InitCtrlData(WindowHandle, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent,
                          PosInParent);
  TCacheInfo ci;
  Scommondata::GetParentCacheHwnd(WindowHandle, ci);
  Scommondata::InitCacheBmp(SkinData);
  TBitmap* bmp = SkinData->CacheBitmap;
  if (!bmp) return;
  const Integer w = WindowExtent.cx, h = WindowExtent.cy;
  bmp->SetSize(w, h);
  THeldState held(WindowHandle, heldWindowState_, windowStateHeld_);
  // preparedState_ is still -1 here, so this call does the real work; the calls made by
  // DrawCaption and DrawGlyph then get the same answer.
  preparedState_ = CurrentState();
  // Puts -1 back on leaving the method, so that later calls of CurrentState look at the window
  // again.
  struct Reset {
    Integer& s;
    ~Reset() { s = -1; }
  } reset{preparedState_};
  Sgraphutils::PaintItem(SkinData, ci, true, preparedState_, Rect(0, 0, w, h), PosInParent, bmp, true);
  DrawCaption();
  DrawGlyph();
  if (!IsWindowEnabled(WindowHandle)) Acbuttonwnd::Dim(SkinData, ci, PosInParent, w, h);
  SkinData->BackgroundStale = false;
}

namespace {

// Copies a prepared cache to the DC a paint message brought, or the window's own.
void ShowCache(HWND h, HDC given, TSize extent, TsCommonData* data) {
  Acraster::TWndDC dc(h, false, given);
  if (dc.Handle() && data->CacheBitmap)
    BitBlt(dc.Handle(), 0, 0, extent.cx, extent.cy, data->CacheBitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
}

}  // namespace

// Serves both WM_PAINT and WM_PRINT. A device context in WParam becomes the target of the copy;
// with 0 the window's own is used.
void TacBtnWnd::AC_WMPaint(TMessage& Message) {
  const HWND h = WindowHandle;
  Acsbutils::InitCtrlData(h, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent, PosInParent);
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint enclose even a paint that draws nothing: they validate the update
  // region, without which Windows would keep sending WM_PAINT.
  BeginPaint(h, &ps);
  auto* given = reinterpret_cast<HDC>(Message.WParam);
  // While an animation runs, painting is left out unless a PrintTargetDC is set.
  if (!(Svclutils::InAnimationProcess && !SkinData->PrintTargetDC)) {
    SkinData->SetUpdating(SkinData->GetUpdating());
    if (!SkinData->UpdatingFlag) {
      SkinData->BackgroundStale = true;
      PrepareCache();
      ShowCache(h, given, WindowExtent, SkinData);
    }
  }
  EndPaint(h, &ps);
  Message.Result = 0;
}

// Makes the button look hot once per visit. If MouseOver is already set, or another window is the
// hot one, the command just goes on to the base class.
void TacBtnWnd::MouseEntered(TMessage& Message) {
  if (SkinData->MouseOver || !IsHot(WindowHandle)) {
    TacMainWnd::acWndProc(Message);
    return;
  }
  RECT r{};
  GetWindowRect(WindowHandle, &r);
  const TPoint p = Svclutils::acMousePos();
  // The cursor already left: the button stays dark and the command ends.
  if (p.X < r.left || p.X >= r.right || p.Y < r.top || p.Y >= r.bottom) return;
  // The flags are set before Repaint, which paints at once, and the glow follows when the button
  // already shows its hot look.
  SkinData->MouseOver = true;
  SkinData->BackgroundStale = true;
  SkinData->SetUpdating(false);
  Repaint();
  Scommondata::ShowGlowingIfNeeded(SkinData, false, WindowHandle);
  // The calls above can run other message handling, hence the test before the base class is used.
  if (!Detached) TacMainWnd::acWndProc(Message);
}

void TacBtnWnd::MouseLeft() {
  // Without a completed MouseEntered there is nothing to undo, so a repeated leave command causes
  // no further repaint.
  if (!SkinData->MouseOver) return;
  Acglow::HideGlow(SkinData->GlowHandle);
  Acglow::ClearGlows(false);
  SkinData->MouseOver = false;
  SkinData->SetUpdating(false);
  SkinData->BackgroundStale = true;
  Repaint();
}

// Brings the manager's hot window in line with the cursor on a mouse move. It calls
// SetActiveControl only when something changes, so moving about inside the button does not
// activate it again.
void TacBtnWnd::TrackMouse() {
  TsSkinManager* m = Sskinmanager::DefaultManager;
  if (!m || m->ComponentState().Contains(csDesigning) || !IsWindowEnabled(WindowHandle)) return;
  RECT r{};
  GetWindowRect(WindowHandle, &r);
  const TPoint p = Svclutils::acMousePos();
  // Right and bottom are outside: for a window from 10 to 90, x = 89 is inside and x = 90 is not.
  const bool inside = p.X >= r.left && p.X < r.right && p.Y >= r.top && p.Y < r.bottom;
  if (inside && m->HotWindow != WindowHandle)
    m->SetActiveControl(WindowHandle);
  else if (!inside && m->HotWindow == WindowHandle)
    m->SetActiveControl(nullptr);
}

bool TacBtnWnd::SeeThrough() const {
  TsSkinManager* m = SkinData->GetSkinManager();
  if (!m || !m->IsValidSkinIndex(SkinData->SectionIndex)) return false;
  const TsGeneralData& sec = m->Sections[size_t(SkinData->SectionIndex)];
  // The hot transparency matters only while the control is active; the normal one counts at any
  // time.
  return sec.Transparency > 0 || (sec.HotTransparency > 0 && Scommondata::ControlIsActive(SkinData));
}

// In the switch, a case that returns has dealt with the message completely, while one that breaks
// hands it to TacMainWnd at the end. Keep to that, or the base class handles a message twice or
// not at all.
void TacBtnWnd::acWndProc(TMessage& Message) {
  const HWND h = WindowHandle;
  if (Message.Msg == SM_ALPHACMD) {
    switch (Smessages::AlphaCode(Message.WParam)) {
      case Smessages::accMouseEnter:
        // MouseEntered passes the command on itself where that is wanted, so this case must not
        // reach the forwarding below.
        MouseEntered(Message);
        return;
      case Smessages::accMouseLeave:
        MouseLeft();
        break;
      default:
        break;
    }
    if (!Detached) TacMainWnd::acWndProc(Message);
    return;
  }
  switch (Message.Msg) {
    case WM_MOVE:
      // A see-through button shows what lies under its new place.
      if (SeeThrough()) {
        SkinData->BackgroundStale = true;
        Repaint();
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (!IsWindowEnabled(h)) break;
      Quiet(h, [&] { TacMainWnd::acWndProc(Message); });
      // The window's own handling may have detached this wrapper; SkinData is left alone in that
      // case.
      if (Detached) return;
      SkinData->HasFocus = Message.Msg == WM_SETFOCUS;
      SkinData->BackgroundStale = true;
      // Without RDW_UPDATENOW the paint comes later through the message queue, unlike the
      // immediate Repaint used for the other changes.
      RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      return;
    case WM_ENABLE:
    case WM_SETTEXT:
      // A hidden window must not go through Quiet, because WM_SETREDRAW with 1 would make it
      // visible.
      if (!Visible(h)) break;
      Quiet(h, [&] { TacMainWnd::acWndProc(Message); });
      if (Detached) return;
      SkinData->BackgroundStale = true;
      Repaint();
      return;
    case WM_PAINT:
      // A hidden window is still painted when a PrintTargetDC asks for its picture.
      if (!Visible(h) && !SkinData->PrintTargetDC) break;
      if (!SkinParamsSet) SetSkinParams();
      AC_WMPaint(Message);
      return;
    case WM_PRINT:
      AC_WMPaint(Message);
      return;
    // The cached picture covers the whole window, so these are answered without drawing. For
    // WM_ERASEBKGND the 1 tells Windows that the background is done, which avoids flicker.
    case WM_ERASEBKGND:
    case WM_NCPAINT:
    case WM_UPDATEUISTATE:
      Message.Result = 1;
      return;
    case BM_SETSTATE: {
      if (!Visible(h)) break;
      LPARAM lp = Message.LParam;
      // Goes straight to the previous window procedure rather than through TacMainWnd. Once it
      // returns, BM_GETSTATE reports the new pressed state, which the repaint below shows.
      Quiet(h, [&] { Message.Result = CallPrevWndProc(h, Message.Msg, Message.WParam, lp); });
      SkinData->BackgroundStale = true;
      Repaint();
      return;
    }
    case WM_MOUSEHOVER:
      // Sends the enter command to the window itself, so that hovering takes the same path through
      // MouseEntered.
      SendMessageA(h, SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accMouseEnter), 0);
      break;
    case WM_MOUSELEAVE:
      if (IsHot(h)) Sskinmanager::DefaultManager->SetActiveControl(nullptr);
      break;
    case WM_MOUSEMOVE:
      TacMainWnd::acWndProc(Message);
      if (!Detached) TrackMouse();
      return;
    default:
      break;
  }
  TacMainWnd::acWndProc(Message);
}

// ---------------------------------------------------------------------------
TBitBtn* TacBitBtnWnd::OwnerButton() const {
  // Null without an owner or when the owner is of another class. The methods below then treat the
  // window as a bare button and ask it for its bitmap by message.
  return dynamic_cast<TBitBtn*>(OwnerControl());
}

TSize TacBitBtnWnd::GlyphSize() {
  if (TBitBtn* b = OwnerButton()) {
    TBitmap* g = b->Glyph();
    if (!g || g->Empty()) return TSize{0, 0};
    // The glyphs of a strip lie side by side: 64 pixels with 4 glyphs give a width of 16. The
    // lower limit of 1 prevents a division by zero.
    return TSize{g->Width() / std::max<Integer>(1, b->NumGlyphs()), g->Height()};
  }
  auto bmp = reinterpret_cast<HBITMAP>(SendMessageA(WindowHandle, BM_GETIMAGE, IMAGE_BITMAP, 0));
  BITMAP bm{};
  if (!bmp || !GetObjectA(bmp, sizeof(bm), &bm)) return TSize{0, 0};
  return TSize{bm.bmWidth, bm.bmHeight};
}

Integer TacBitBtnWnd::MaxCaptionWidth() {
  TBitBtn* b = OwnerButton();
  if (!b) return TacBtnWnd::MaxCaptionWidth();
  const TSize g = GlyphSize();
  return Acbuttonwnd::OwnerMaxCaptionWidth(b->Caption().empty(), b->Width(), b->Margin(), b->Spacing(), g.cx,
                                           g.cy, b->Layout() == blGlyphLeft || b->Layout() == blGlyphRight);
}

TRect TacBitBtnWnd::CaptionRect() {
  if (TBitBtn* b = OwnerButton()) {
    const TSize g = GlyphSize();
    const TSize t = TextRectSize();
    TPoint pos;
    TRect text;
    // Only the text rectangle is used from this call; GlyphRect works out the glyph's place by
    // itself.
    Sgraphutils::CalcButtonLayout(Rect(0, 0, WindowExtent.cx, WindowExtent.cy), TPoint(g.cx, g.cy), t,
                                  Sgraphutils::TacGlyphLayout(b->Layout()), Sgraphutils::ataCenter, 0, 0, pos,
                                  text, 1);
    if (CurrentState() == 2) text = Rect(text.Left + 1, text.Top + 1, text.Right + 1, text.Bottom + 1);
    return text;
  }
  TRect r = TacBtnWnd::CaptionRect();
  const Integer gw = GlyphSize().cx;
  // Makes room for the glyph on the left. With width 100, text 40 and glyph 16, the caption moves
  // by 9 from 29 to 38, and BareGlyphRect then puts the glyph at 20 to 36.
  if (gw > 0) r = Rect(r.Left + gw / 2 + 1, r.Top, r.Right + gw / 2 + 1, r.Bottom);
  return r;
}

TRect TacBitBtnWnd::GlyphRect() {
  const TSize g = GlyphSize();
  if (TBitBtn* b = OwnerButton()) {
    Acbuttonwnd::TacGlyphFacts f;
    // The cast goes by number, so TacGlyphLayout has to keep the order of the button's own layout
    // values.
    f.Layout = Acbuttonwnd::TacGlyphLayout(b->Layout());
    f.Width = WindowExtent.cx;
    f.Height = WindowExtent.cy;
    f.GlyphWidth = g.cx;
    f.GlyphHeight = g.cy;
    const TSize t = TextRectSize();
    f.TextWidth = t.cx;
    f.TextHeight = t.cy;
    f.Spacing = b->Spacing();
    f.TextEmpty = WndText.empty();
    f.Pressed = CurrentState() == 2;
    return Acbuttonwnd::GlyphRect(f);
  }
  // Without an image the rectangle stays empty, and DrawGlyph stops at its IsEmpty test.
  if (g.cx <= 0) return TRect{};
  return Acbuttonwnd::BareGlyphRect(CaptionRect().Left, g.cx, g.cy, WindowExtent.cy, Down());
}

void TacBitBtnWnd::DrawGlyph() {
  TBitmap* cache = SkinData->CacheBitmap;
  const TRect r = GlyphRect();
  if (TBitBtn* b = OwnerButton()) {
    TBitmap* g = b->Glyph();
    if (!g || g->Empty() || r.IsEmpty()) return;
    // This converts the owner's own glyph, not a copy, so the new format stays after the paint.
    if (g->PixelFormat() == pfDevice) g->SetPixelFormat(pf24bit);
    // Only a single 32-bit glyph is blended here. Strips of several glyphs and other formats go to
    // DrawGlyphEx, which is given the state to draw.
    if (b->NumGlyphs() <= 1 && g->PixelFormat() == pf32bit) {
      // The glyph's own alpha over the painted button.
      TacRaster src = Acraster::Bits32(g);
      TacRaster dst = Acraster::Bits32(cache);
      for (int32_t y = 0; y < src.Height(); ++y) {
        const int32_t ty = r.Top + y;
        // A glyph larger than the button can start at a negative place, so rows and columns
        // outside the cache are skipped.
        if (ty < 0 || ty >= dst.Height()) continue;
        const TRasterPixel* s = src.Row32(y);
        TRasterPixel* d = dst.Row32(ty);
        for (int32_t x = 0; x < src.Width(); ++x) {
          const int32_t tx = r.Left + x;
          if (tx < 0 || tx >= dst.Width()) continue;
          const unsigned a = s[x].A;
          // The colours are weighted by the glyph's alpha: 200 over 100 with alpha 128 gives
          // (25600 + 12700) / 255 = 150. Alpha 0 leaves the button's pixel as it is.
          d[tx].R = uint8_t((s[x].R * a + d[tx].R * (255 - a)) / 255);
          d[tx].G = uint8_t((s[x].G * a + d[tx].G * (255 - a)) / 255);
          d[tx].B = uint8_t((s[x].B * a + d[tx].B * (255 - a)) / 255);
        }
      }
      return;
    }
    TsDisabledGlyphKind kinds;
    kinds.Include(dgBlended);
    Sgraphutils::DrawGlyphEx(g, cache, r, b->NumGlyphs(), b->Enabled(), kinds, CurrentState(), 0, Down(),
                             false);
    return;
  }
  auto bmp = reinterpret_cast<HBITMAP>(SendMessageA(WindowHandle, BM_GETIMAGE, IMAGE_BITMAP, 0));
  if (!bmp || r.IsEmpty()) return;
  HDC src = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(src, bmp);
  BitBlt(cache->Canvas()->Handle(), r.Left, r.Top, r.Width(), r.Height(), src, 0, 0, SRCCOPY);
  // The old bitmap goes back in before the DC is deleted. The button's bitmap is only borrowed
  // through BM_GETIMAGE and is not deleted here.
  SelectObject(src, old);
  DeleteDC(src);
}

// ---------------------------------------------------------------------------
TacCheckBoxWnd::TacCheckBoxWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                               const std::string& ASection, bool Repaint)
    : TacMainWnd(AHandle, ASkinData, ASkinManager, ASection.empty() ? std::string("CHECKBOX") : ASection,
                 Repaint) {
  // Read once here; a later change of the window's style does not alter OwnerDraw. All three bits
  // of the mask must be set.
  OwnerDraw = (uint32_t(GetWindowLongA(AHandle, GWL_STYLE)) & kOwnerDraw) == kOwnerDraw;
  if (SkinData->SkinSection().empty()) SkinData->SetSkinSection(ASection.empty() ? "CHECKBOX" : ASection);
  if (SkinData->GetSkinManager()) SkinData->UpdateIndexes();
}

LRESULT TacCheckBoxWnd::WindowState() const {
  return windowStateHeld_ ? heldWindowState_ : ButtonState(WindowHandle);
}

Integer TacCheckBoxWnd::State() const {
  const LRESULT s = WindowState();
  // The grayed state is tested first, so it wins over a checked bit.
  if (s & BST_INDETERMINATE) return 2;
  return (s & BST_CHECKED) ? 1 : 0;
}

// Gives the look of the glyph, not whether it is checked: pressed comes before focus, and focus
// before hot.
Integer TacCheckBoxWnd::CtlState() const {
  const LRESULT s = WindowState();
  if (s & BST_PUSHED) return 2;
  if (s & BST_FOCUS) return 1;
  return IsHot(WindowHandle) ? 1 : 0;
}

// The style is taken from the shared Sskinprovider::Style, not from this window. AC_WMPaint stores
// it just before PrepareCache, so a call from elsewhere would use whatever style was stored last.
Integer TacCheckBoxWnd::GlyphMaskIndex(Integer CheckState) const {
  TsSkinManager* m = SkinData->GetSkinManager();
  if (!m) return -1;
  return m->GetMaskIndex(m->Tables.FixedIndexes.GlobalSection, "GLOBALINFO",
                         Acbuttonwnd::CheckImageName(Sskinprovider::Style, CheckState));
}

Integer TacCheckBoxWnd::SkinGlyphWidth(Integer Index) const {
  TsSkinManager* m = SkinData->GetSkinManager();
  if (!m || !m->IsValidImgIndex(Index)) return 0;
  return Smaskdata::WidthOfImage(m->Images[size_t(Index)]);
}

Integer TacCheckBoxWnd::SkinGlyphHeight(Integer Index) const {
  TsSkinManager* m = SkinData->GetSkinManager();
  if (!m || !m->IsValidImgIndex(Index)) return 0;
  return Smaskdata::HeightOfImage(m->Images[size_t(Index)]);
}

TRect TacCheckBoxWnd::SkinCheckRect(Integer Index) const {
  if (Index < 0) return TRect{};
  return Acbuttonwnd::CheckGlyphRect(WindowExtent.cx, WindowExtent.cy, SkinGlyphWidth(Index),
                                     SkinGlyphHeight(Index),
                                     (GetWindowLongA(WindowHandle, GWL_STYLE) & kLeftText) != 0);
}

// Measures the checked image whatever the present state, so that the caption does not shift when
// the check changes. Without that image a square of 16 pixels is assumed.
TRect TacCheckBoxWnd::CheckRect() const {
  const Integer i = GlyphMaskIndex(1);
  return i >= 0 ? SkinCheckRect(i) : Rect(0, 0, 16, 16);
}

void TacCheckBoxWnd::DrawCheckText(bool Active) {
  if (WndText.empty()) return;
  const uint32_t style = uint32_t(GetWindowLongA(WindowHandle, GWL_STYLE));
  const bool multi = (style & kMultiLine) != 0;
  const bool focused = (WindowState() & BST_FOCUS) != 0;
  const Integer cw = CheckRect().Width();
  Acsbutils::InitWndFont(this);
  TCanvas* canvas = SkinData->CacheBitmap->Canvas();
  // The width has to match the room that CheckTextRect works with, or wrapped text would be
  // measured for another width than it is placed in.
  TRect m = Rect(0, 0, WindowExtent.cx - cw - 2, 0);
  Sgraphutils::acDrawText(canvas->Handle(), WndText, m,
                          multi ? DT_CALCRECT | DT_WORDBREAK : DT_CALCRECT | DT_SINGLELINE);
  const bool rtl = (GetWindowLongA(WindowHandle, GWL_EXSTYLE) & kExRtlReading) != 0;
  Acbuttonwnd::TacCheckText t =
      Acbuttonwnd::CheckTextRect(WindowExtent.cx, WindowExtent.cy, cw, m.Width(), m.Height(), style, rtl);
  SetBkMode(canvas->Handle(), TRANSPARENT);
  Sgraphutils::acWriteTextEx(canvas, WndText.c_str(), true, t.Rect, t.Flags, SkinData->SectionIndex, Active,
                             SkinData->GetSkinManager());
  if (focused) {
    // The frame is widened only to the left and right; top and bottom stay those of the text.
    TRect f = Rect(t.Rect.Left - 1, t.Rect.Top, t.Rect.Right + 1, t.Rect.Bottom);
    Sgraphutils::FocusRect(canvas, f, clBtnFace, clBtnFace);
  }
}

void TacCheckBoxWnd::DrawSkinGlyph(Integer Index) {
  TBitmap* bmp = SkinData->CacheBitmap;
  TsSkinManager* m = SkinData->GetSkinManager();
  if (!bmp || bmp->Width() < 1) return;
  const uint32_t style = uint32_t(GetWindowLongA(WindowHandle, GWL_STYLE)) & 0xF;
  const bool radio = style == BS_RADIOBUTTON || style == BS_AUTORADIOBUTTON;
  if (radio && (Index < 0 || !m || !m->IsValidImgIndex(Index))) {
    // A skin without radio images (many have none): the system's glyph, so
    // that the state shows and the text is not indented past nothing.
    const LRESULT state = WindowState();
    UINT kind = DFCS_BUTTONRADIO;
    if (state & BST_CHECKED) kind |= DFCS_CHECKED;
    if (state & BST_PUSHED) kind |= DFCS_PUSHED;
    if (!IsWindowEnabled(WindowHandle)) kind |= DFCS_INACTIVE;
    const TRect c = CheckRect();
    const int top = std::max<int>(0, (WindowExtent.cy - c.Height()) / 2);
    RECT r{c.Left, top, c.Right, top + c.Height()};
    DrawFrameControl(bmp->Canvas()->Handle(), &r, DFC_BUTTON, kind);
    return;
  }
  if (Index < 0 || !m || !m->IsValidImgIndex(Index)) return;
  const TRect r = SkinCheckRect(Index);
  TacRaster target = Acraster::RasterOf(bmp);
  TacRaster holder;
  // The background is the cache itself, so the glyph blends with what is already painted there and
  // has to come after PaintItem.
  const TacBGRaster bg = Salphagraph::BGOf(Acntutils::MakeCacheInfo(bmp, 0, 0), holder);
  Salphagraph::DrawSkinGlyph(target, r.TopLeft(), CtlState(), 1,
                             Skinpaintmanager::ImageOfOwner(m->Images[size_t(Index)]), bg);
}

// Relies on the size and position that AC_WMPaint has just refreshed, since it does not read them
// itself. An owner-drawn box gets no picture.
void TacCheckBoxWnd::PrepareCache() {
  Scommondata::InitCacheBmp(SkinData);
  TBitmap* bmp = SkinData->CacheBitmap;
  if (!bmp || OwnerDraw) return;
  const Integer w = WindowExtent.cx, h = WindowExtent.cy;
  bmp->SetSize(w, h);
  THeldState held(WindowHandle, heldWindowState_, windowStateHeld_);
  TCacheInfo ci;
  Scommondata::GetParentCacheHwnd(WindowHandle, ci);
  const bool active = Scommondata::ControlIsActive(SkinData);
  // The background knows only normal and active; the pressed look appears in the glyph alone,
  // through CtlState.
  Sgraphutils::PaintItem(SkinData, ci, true, active ? 1 : 0, Rect(0, 0, w, h), PosInParent, bmp, false);
  DrawCheckText(active);
  DrawSkinGlyph(GlyphMaskIndex(State()));
  if (!IsWindowEnabled(WindowHandle)) Acbuttonwnd::Dim(SkinData, ci, PosInParent, w, h);
  SkinData->BackgroundStale = false;
}

void TacCheckBoxWnd::AC_WMPaint(TMessage& Message) {
  const HWND h = WindowHandle;
  Acsbutils::InitCtrlData(h, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent, PosInParent);
  PAINTSTRUCT ps;
  BeginPaint(h, &ps);
  SkinData->SetUpdating(SkinData->GetUpdating());
  auto* given = reinterpret_cast<HDC>(Message.WParam);
  if (!SkinData->UpdatingFlag && !OwnerDraw) {
    // Must be stored before PrepareCache, because GlyphMaskIndex chooses between box and radio
    // images by it.
    Sskinprovider::Style = uint32_t(GetWindowLongA(h, GWL_STYLE));
    if (Visible(h) || given) {
      Acsbutils::InitCtrlData(h, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent, PosInParent);
      PrepareCache();
      ShowCache(h, given, WindowExtent, SkinData);
    }
  }
  EndPaint(h, &ps);
  Message.Result = 0;
}

// Gives an owner-drawn box the parent's picture as its background, or the parent's colour when no
// picture is ready.
void TacCheckBoxWnd::EraseOwnerDrawn(TMessage& Message) {
  const HWND h = WindowHandle;
  Acsbutils::InitCtrlData(h, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent, PosInParent);
  auto* given = reinterpret_cast<HDC>(Message.WParam);
  HDC dc = given ? given : GetDC(h);
  TCacheInfo ci;
  Scommondata::GetParentCacheHwnd(h, ci);
  if (ci.Ready && ci.Bitmap)
    BitBlt(dc, 0, 0, WindowExtent.cx, WindowExtent.cy, ci.Bitmap->Canvas()->Handle(), PosInParent.X,
           PosInParent.Y, SRCCOPY);
  else
    Sgraphutils::FillDC(dc, Rect(0, 0, WindowExtent.cx, WindowExtent.cy), ci.BackColor);
  // Only a DC fetched here is released; one that came with the message belongs to the sender.
  if (!given) ReleaseDC(h, dc);
}

void TacCheckBoxWnd::acWndProc(TMessage& Message) {
  const HWND h = WindowHandle;
  if (Message.Msg == SM_ALPHACMD) {
    const auto code = Smessages::AlphaCode(Message.WParam);
    if (code == Smessages::accMouseEnter || code == Smessages::accMouseLeave) {
      SkinData->SetUpdating(false);
      // Sent directly, WM_PAINT is handled at once and needs no invalid region, since with WParam
      // 0 ShowCache draws through the window's own DC.
      SendMessageA(h, WM_PAINT, 0, 0);
      if (Detached) return;
    }
    TacMainWnd::acWndProc(Message);
    return;
  }
  switch (Message.Msg) {
    case WM_ENABLE:
    case BM_SETCHECK:
    case BM_SETSTATE:
    case CM_TEXTCHANGED:
      // A hidden box takes the ordinary path, as WM_SETREDRAW inside Quiet would make it visible.
      if (Visible(h)) {
        Quiet(h, [&] { TacMainWnd::acWndProc(Message); });
        if (!Detached) SendMessageA(h, WM_PAINT, 0, 0);
        return;
      }
      break;
    case WM_PAINT:
      AC_WMPaint(Message);
      return;
    case WM_ERASEBKGND:
      if (OwnerDraw) EraseOwnerDrawn(Message);
      Message.Result = 1;
      return;
    case WM_NCPAINT:
      Message.Result = 0;
      return;
    default:
      break;
  }
  // Copied beforehand because the base class gets Message by reference and may change it.
  const UINT msg = Message.Msg;
  const WPARAM wp = Message.WParam;
  TacMainWnd::acWndProc(Message);
  if (Detached) return;
  switch (msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Painted after the base class has run, so that BM_GETSTATE already reports the new focus.
      SendMessageA(h, WM_PAINT, 0, 0);
      break;
    case WM_NCHITTEST:
      // Windows sends this message as the mouse moves over the window, so it serves to make the
      // box hot. The IsHot test keeps that to the first one.
      if (IsWindowEnabled(h) && Sskinmanager::DefaultManager && !IsHot(h))
        Sskinmanager::DefaultManager->SetActiveControl(h);
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
      // The space bar presses and releases the box, so both key messages repaint it.
      if (LOWORD(wp) == VK_SPACE) SendMessageA(h, WM_PAINT, 0, 0);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
namespace Acbuttonwnd {

// Ties the wrapper classes to their control kinds. Bitmap buttons register only the adapter path;
// the other slot stays null.
void Initialization() {
  Acwrapperkinds::Register(tpButton, Acwrapperkinds::BothPaths<TacBtnWnd>());
  Acwrapperkinds::Register(tpBitBtn, {Acwrapperkinds::AdapterWrapper<TacBitBtnWnd>, nullptr});
  Acwrapperkinds::Register(tpCheckBox, Acwrapperkinds::BothPaths<TacCheckBoxWnd>());
}

void Finalization() {
  // Registering an empty entry replaces what Initialization entered, so a kind added there belongs
  // in this list too.
  for (int kind : {tpButton, tpBitBtn, tpCheckBox}) Acwrapperkinds::Register(kind, {});
}

}  // namespace Acbuttonwnd
