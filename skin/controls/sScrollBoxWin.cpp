/*
 * Paints a scrolling container from a skin and drives its emulated scroll bars. WndProc gives each
 * message to the shared dispatcher; CtlMessage sorts painting, background and command messages to
 * their handlers, and FollowUp brings the bars up to date afterwards. A cached paint copies
 * CacheBitmap, which is rebuilt once BackgroundStale is set; an uncached one draws straight to the
 * DC and drops the bitmap. A scroll step lies between accBeforeScroll and accAfterScroll, with
 * startPos_ carrying the old bar position across.
 */
#include "skin/controls/sScrollBoxWin.h"

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Messages.h"
#include "classlib/win/PublishFamilies.h"
#include "skin/controls/sScrollBox.h"
#include "skin/core/Smessages.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "skin/hooks/acSBUtilsWin.h"
#include "skin/hooks/acScrollWin.h"

using namespace Smessages;

namespace {

Acctlprotocol::TacProtocolTraits BoxTraits() {
  Acctlprotocol::TacProtocolTraits t;
  t.SilentKillFocusWhileDestroying = false;
  t.OwnsPainting = true;
  t.UnskinnedHover = false;
  t.FadeSteps = false;
  // A new skin reaches the children before the box takes it; a removed
  // skin and a refresh after the box (which recreates its window for a
  // removed one); another manager's go to the children as well.
  t.Container = true;
  t.LoadedPassAt = Acctlprotocol::TacPassAt::BeforeCommon;
  t.UnloadedPassAt = Acctlprotocol::TacPassAt::AfterOwn;
  t.RefreshPassAt = Acctlprotocol::TacPassAt::AfterOwn;
  t.PassesForeignOn = true;
  return t;
}

const Acctlprotocol::TacProtocolTraits kBoxTraits = BoxTraits();

bool Has(const TComponent* c, TComponentStateItem f) {
  return c->ComponentState().Contains(f);
}

// Later drawing on DC lands dx to the right and dy lower.
void ShiftDrawing(HDC DC, Integer dx, Integer dy) {
  // Lowering the window origin moves later output the other way: from origin 0, a dx of 2 sets -2,
  // and logical 0 lands two pixels to the right. Starting from the present origin makes shifts add
  // up, so a shift by -b undoes one by b.
  POINT o{};
  GetWindowOrgEx(DC, &o);
  SetWindowOrgEx(DC, o.x - dx, o.y - dy, nullptr);
}

// The box's emulated bars: the box answers every skin command itself (its
// background with the border, its updates and refreshes as a container),
// so the wrapper hands them on to it.
class TacBoxScrollWnd : public TacScrollWnd {
  MX_CLASS(TacBoxScrollWnd, TacScrollWnd)
 public:
  using TacScrollWnd::TacScrollWnd;
  void acWndProc(TMessage& Message) override {
    // An attached wrapper passes skin commands to the previous window procedure and returns its
    // result; once Detached is set, the inherited handler takes them.
    if (Message.Msg == SM_ALPHACMD && !Detached) {
      Message.Result = CallPrevWndProc(WindowHandle, Message.Msg, Message.WParam, Message.LParam);
      return;
    }
    TacScrollWnd::acWndProc(Message);
  }
};

}  // namespace

TsScrollBox::TsScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  skinData_ = new TsCtrlSkinData(this, true);
  skinData_->KindCode = 58;
  controlStyle_.Include(csAcceptsControls);
  canvas_ = new TControlCanvas();
  canvas_->SetControl(this);
  SetWidth(185);
  SetHeight(41);
  SetAutoScroll(true);
}

TsScrollBox::~TsScrollBox() {
  if (scrollWnd_) {
    // The field is cleared before the teardown, so code reached from there finds no wrapper
    // through it. This has to come before skinData_ is freed, because the wrapper was created with
    // that object.
    TacScrollWnd* w = scrollWnd_;
    scrollWnd_ = nullptr;
    Acsbutils::UninitializeACScroll(w->WindowHandle, true, false, w);
  }
  System::Free(skinData_);
  System::Free(canvas_);
}

void TsScrollBox::AfterConstruction() {
  TScrollingWinControl::AfterConstruction();
  skinData_->Loaded();
}

void TsScrollBox::Loaded() {
  TScrollingWinControl::Loaded();
  skinData_->Loaded();
}

void TsScrollBox::SetParent(TWinControl* AParent) {
  TScrollingWinControl::SetParent(AParent);
  // The skin data's Loaded also runs after construction and after streaming, so it has to stand
  // repeated calls. A null parent skips it.
  if (AParent) skinData_->Loaded();
}

const Acctlprotocol::TacProtocolTraits& TsScrollBox::CtlTraits() const {
  return kBoxTraits;
}

void TsScrollBox::SetBorderStyle(TBorderStyle Value) {
  if (borderStyle_ == Value) return;
  borderStyle_ = Value;
  // The border bits are set in CreateParams, so a new style shows only once the window is made
  // again.
  RecreateWnd();
}

void TsScrollBox::CreateParams(TCreateParams& Params) {
  TScrollingWinControl::CreateParams(Params);
  if (borderStyle_ != bsSingle) return;
  Params.Style |= WS_BORDER;
  // New-style controls are always in use here.
  if (Ctl3D()) {
    // The flat border bit is dropped in favour of the sunken edge; with both set the window would
    // carry two frames.
    Params.Style &= ~DWORD(WS_BORDER);
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  }
}

Integer TsScrollBox::BorderSize() const {
  return Sscrollbox::BorderSize(borderStyle_ == bsSingle, BorderWidth());
}

bool TsScrollBox::Cached() {
  // A custom colour rules out the cache even where the skin data counts as cached. Client, frame
  // and scroll-step code all branch on this answer, so they have to keep using the same test.
  return Scommondata::IsCached(skinData_) && !skinData_->CustomColor();
}

void TsScrollBox::ScrollBy(Integer DeltaX, Integer DeltaY) {
  // The two messages belong together: ScrollStepBegins notes the position and may switch redrawing
  // off, and ScrollStepEnded switches it on again.
  if (HandleAllocated()) Svclutils::SendAMessage(Handle(), accBeforeScroll);
  TScrollingWinControl::ScrollBy(DeltaX, DeltaY);
  if (HandleAllocated()) Svclutils::SendAMessage(Handle(), accAfterScroll);
}

void TsScrollBox::RefreshBars() {
  if (Has(this, csLoading) || Has(this, csDestroying) || Has(this, csDesigning) || !HandleAllocated()) return;
  // A box without a skin, or one with an attached wrapper, only has its present bars refreshed.
  // What follows is for a skinned box whose wrapper is missing or detached; a detached one is
  // taken down before its successor is built.
  if (!skinData_->Skinned(false) || (scrollWnd_ && !scrollWnd_->Detached)) {
    Acsbutils::RefreshScrolls(skinData_, scrollWnd_);
    return;
  }
  if (scrollWnd_) Acsbutils::UninitializeACScroll(Handle(), true, false, scrollWnd_);
  if (Acsbutils::Ac_UninitializeFlatSB) Acsbutils::Ac_UninitializeFlatSB(Handle());
  scrollWnd_ = System::Create<TacBoxScrollWnd>(Handle(), skinData_, skinData_->GetSkinManager(),
                                               skinData_->SkinSection(), true);
}

// Painting ------------------------------------------------------------------
void TsScrollBox::PrepareCache() {
  Scommondata::InitCacheBmp(skinData_);
  TBitmap* bmp = skinData_->CacheBitmap;
  Sgraphutils::PaintSkinControl(skinData_, Parent(), false, 0, Rect(0, 0, Width(), Height()),
                                TPoint{Left(), Top()}, bmp, true);
  skinData_->BackgroundStale = false;
  if (OnPaint) {
    // The handler draws over the finished background on a bitmap of the whole box, border
    // included. With a border of 2, what it draws at (2, 2) appears at the client's (0, 0).
    bmp->Canvas()->Lock();
    OnPaint(bmp);
    bmp->Canvas()->Unlock();
  }
}

void TsScrollBox::Paint(HDC DC, bool SendUpdated) {
  (void)SendUpdated;
  if (!HandleAllocated()) return;
  const HDC dc = DC ? DC : GetDC(Handle());
  // OnPaint forces the cached path because PrepareCache is what calls the handler, and it draws on
  // the cache bitmap.
  if (Cached() || OnPaint)
    CachedPaint(dc);
  else
    UncachedPaint(dc);
  if (!DC) ReleaseDC(Handle(), dc);
  Svclutils::SetParentUpdated(this);
}

void TsScrollBox::CachedPaint(HDC DC) {
  const Integer b = BorderSize();
  Scommondata::InUpdating(skinData_);
  // Read here because the steps below overwrite both flags; the old values decide on the rebuild
  // and on how the children are painted.
  const bool wasChanged = skinData_->PartlyVisible || skinData_->BackgroundStale;
  RECT clip{};
  const bool whole = GetClipBox(DC, &clip) != ERROR && clip.left <= 0 && clip.top <= 0 &&
                     clip.right >= ClientWidth() && clip.bottom >= ClientHeight();
  const bool moved = skinData_->RepaintIfMoved();
  // A moved box painted through a clip smaller than its client stays marked, so the next paint
  // rebuilds the cache. In a client 200 wide, a clip ending at 100 isn't whole.
  skinData_->PartlyVisible = moved && !whole;
  if (wasChanged || !skinData_->CacheBitmap) PrepareCache();
  // The cache covers the whole box while the DC starts at the client, so the copy is taken from b
  // inward: a 185 x 41 box with b 2 copies 181 x 37 from (2, 2).
  const Integer w = Width() - 2 * b, h = Height() - 2 * b;
  Scommondata::CopyWinControlCache(this, skinData_, Rect(b, b, b + w, b + h), Rect(0, 0, w, h), DC, false, 0,
                                   0);
  Svclutils::PaintControls(DC, this, wasChanged && moved, TPoint{0, 0});
  ShiftDrawing(DC, b, b);
}

void TsScrollBox::UncachedPaint(HDC DC) {
  skinData_->SetUpdating(false);
  const Integer b = BorderSize();
  const Integer w = Scommondata::SkinBorderMaxWidth(skinData_);
  const TRect r = Rect(0, 0, Width(), Height());
  // The saved state takes back the origin shift and any clipping ExcludeControls sets, before
  // PaintControls draws the children in plain client coordinates.
  const int saved = SaveDC(DC);
  Sgraphutils::ExcludeControls(DC, this, 0, 0);
  // From here (0, 0) means the outer corner of the box, so r covers the border as well as the
  // client.
  ShiftDrawing(DC, -b, -b);
  TacBGInfo bg;
  if (skinData_->CustomColor()) {
    // This kind leads to the colour fill below, since only btCache with a bitmap is copied.
    bg.Kind = btFill;
    bg.BackColor = Color();
  } else {
    bg.Origin = TPoint{0, 0};
    bg.Area = r;
    Sgraphutils::GetBGInfo(bg, this, false);
  }
  const TsGeneralData* s = Acctlprotocol::SectionOf(skinData_);
  const Integer transparency = s ? s->Transparency : 0;
  // Draws the border into the cache bitmap, which is made or resized on demand, and returns the
  // area inside for the caller to fill. BitBltBorder then brings the frame to the DC.
  auto border = [&]() -> TRect {
    if (!skinData_->CacheBitmap) Scommondata::InitCacheBmp(skinData_);
    TBitmap* cache = skinData_->CacheBitmap;
    if (cache->Width() != Width() || cache->Height() != Height()) cache->SetSize(Width(), Height());
    return Sborders::PaintBorderFast(cache->Canvas()->Handle(), r, w, skinData_, 0);
  };
  // Pixels are copied only for a fully transparent section (100) over a background held in a
  // bitmap; every other case gets one plain colour.
  if (transparency != 100 || bg.Kind != btCache || !bg.Bitmap) {
    if (w > 0) {
      const TRect inner = border();
      // At 100 the colour is that of the background behind the box; at 40, say, it is the skin's
      // own.
      const TColor fill = transparency == 100 ? bg.BackColor : Scommondata::GetBGColor(skinData_, 0);
      Sgraphutils::FillDC(DC, inner, fill);
      Sgraphutils::BitBltBorder(DC, 0, 0, Width(), Height(), skinData_->CacheBitmap->Canvas()->Handle(), 0, 0,
                                w);
    } else {
      Sgraphutils::FillDC(DC, r, bg.BackColor);
    }
  } else {
    Scommondata::InUpdating(skinData_);
    const HDC src = bg.Bitmap->Canvas()->Handle();
    if (w > 0) {
      const TRect inner = border();
      Sgraphutils::BitBltBorder(DC, 0, 0, Width(), Height(), skinData_->CacheBitmap->Canvas()->Handle(), 0, 0,
                                w);
      // The source is moved in by the border width: with w 3 and a background origin of (10, 20),
      // reading starts at (13, 23), so the picture continues unbroken behind the box.
      BitBlt(DC, inner.Left, inner.Top, inner.Width(), inner.Height(), src, bg.Origin.X + w, bg.Origin.Y + w,
             SRCCOPY);
    } else {
      BitBlt(DC, 0, 0, Width(), Height(), src, bg.Origin.X, bg.Origin.Y, SRCCOPY);
    }
  }
  RestoreDC(DC, saved);
  Svclutils::PaintControls(DC, this, true, TPoint{0, 0});
  // An uncached box keeps no bitmap between paints. The pointer must become null with it, as
  // border() and NCPaint test it before use.
  if (skinData_->CacheBitmap) {
    System::Free(skinData_->CacheBitmap);
    skinData_->CacheBitmap = nullptr;
  }
}

void TsScrollBox::NCPaint(TMessage& Message) {
  if (borderStyle_ == bsNone || !Visible()) {
    CtlAncestor(Message);
    return;
  }
  if (Svclutils::InAnimationProcess) return;
  // RefreshBars builds no emulated bars at design time, so the inherited handler draws the native
  // frame first and the skin's border goes over it.
  if (Has(this, csDesigning)) CtlAncestor(Message);
  const Integer b = BorderSize();
  // A window DC starts at the outer corner, so the border is copied to (0, 0) with no shift,
  // unlike in client painting.
  const HDC dc = GetWindowDC(Handle());
  const int saved = SaveDC(dc);
  if (Cached()) {
    if (Svclutils::ControlIsReady(this)) {
      Scommondata::InUpdating(skinData_);
      // The frame can be asked for before the client is painted, so a stale or absent cache is
      // rebuilt here too.
      if (skinData_->BackgroundStale || !skinData_->CacheBitmap) PrepareCache();
      Salphagraph::UpdateCorners(skinData_, 0, TsCorners{scLeftTop, scLeftBottom, scRightTop, scRightBottom});
      Sgraphutils::BitBltBorder(dc, 0, 0, Width(), Height(), skinData_->CacheBitmap->Canvas()->Handle(), 0, 0,
                                b);
      if (scrollWnd_ && scrollWnd_->VertBar) Acsbutils::Ac_NCDraw(scrollWnd_, Handle(), dc);
    }
  } else {
    Sborders::PaintBorderFast(dc, Rect(0, 0, Width(), Height()), b, skinData_, 0);
    if (skinData_->CacheBitmap) {
      System::Free(skinData_->CacheBitmap);
      skinData_->CacheBitmap = nullptr;
    }
  }
  RestoreDC(dc, saved);
  ReleaseDC(Handle(), dc);
  Message.Result = 0;
}

void TsScrollBox::EraseBkgnd(TMessage& Message) {
  auto* dc = reinterpret_cast<HDC>(Message.WParam);
  // During an animation only the DC noted in PrintTargetDC is drawn to; for others the message's
  // result stays as it came.
  if (Svclutils::InAnimationProcess && dc != skinData_->PrintTargetDC) return;
  const TsGeneralData* s = Acctlprotocol::SectionOf(skinData_);
  const bool parentPaintsItself = Parent() && (Svclutils::SendAMessage(Parent(), accSkinState, 0) & 1) != 0;
  // An opaque section (transparency 0) covers everything behind it and can paint at once;
  // otherwise bit 0 of the parent's answer decides. The result is 1 either way, which tells the
  // system that no further erasing is needed.
  if ((s && s->Transparency == 0) || parentPaintsItself) Paint(dc, true);
  Message.Result = 1;
}

void TsScrollBox::Print(TMessage& Message) {
  skinData_->SetUpdating(false);
  if (!Svclutils::ControlIsReady(this)) return;
  auto* dc = reinterpret_cast<HDC>(Message.WParam);
  const Integer b = BorderSize();
  // Rebuilt even for an uncached box, since the border is copied from this bitmap next.
  PrepareCache();
  Sgraphutils::BitBltBorder(dc, 0, 0, Width(), Height(), skinData_->CacheBitmap->Canvas()->Handle(), 0, 0, b);
  if (scrollWnd_) Acsbutils::Ac_NCDraw(scrollWnd_, Handle(), dc);
  // The border is done, so the DC is moved to the client's corner and clipped to its size. The
  // shift has to come first because the clip rectangle is given in logical coordinates: with b 2,
  // a 185 x 41 box keeps 181 x 37.
  ShiftDrawing(dc, b, b);
  IntersectClipRect(dc, 0, 0, Width() - 2 * b, Height() - 2 * b);
  const int saved = SaveDC(dc);
  // Clearing this keeps CachedPaint from rebuilding the cache that was made a few lines above.
  skinData_->PartlyVisible = false;
  Paint(dc, true);
  RestoreDC(dc, saved);
  ShiftDrawing(dc, -b, -b);
}

void TsScrollBox::PaintMessage(TMessage& Message) {
  PAINTSTRUCT ps{};
  auto* dc = reinterpret_cast<HDC>(Message.WParam);
  if (Cached()) {
    BeginPaint(Handle(), &ps);
    Paint(dc, true);
    EndPaint(Handle(), &ps);
  } else {
    // An uncached box draws its background in EraseBkgnd. Invalidating with erase set makes
    // BeginPaint send WM_ERASEBKGND, so without this line the background would be left as it was.
    InvalidateRect(Handle(), nullptr, TRUE);
    BeginPaint(Handle(), &ps);
    if (dc) Svclutils::PaintControls(dc, this, true, TPoint{0, 0});
    EndPaint(Handle(), &ps);
  }
  Message.Result = 0;
}

// Mouse wheel ---------------------------------------------------------------
namespace {
// One flag for all scroll boxes. A wheel message sent to the active control can climb back to this
// box or a box around it, which then declines instead of sending it on again.
bool wheelPassing = false;
}

bool TsScrollBox::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  if (!autoMouseWheel_) return TScrollingWinControl::DoMouseWheel(Shift, WheelDelta, MousePos);
  if (wheelPassing) return false;
  if (TCustomForm* form = Forms::GetParentForm(this)) {
    LRESULT answer = 0;
    TWinControl* active = form->ActiveControl();
    if (active) {
      wheelPassing = true;
      // Delta and coordinates are signed values packed into 16-bit words: -120 travels as 65416
      // and is read back as -120.
      const WPARAM wp = MAKEWPARAM(Word(Shift.Bits()), Word(SmallInt(WheelDelta)));
      const LPARAM lp = MAKELPARAM(Word(SmallInt(MousePos.X)), Word(SmallInt(MousePos.Y)));
      answer = active->HandleAllocated() ? SendMessageA(active->Handle(), WM_MOUSEWHEEL, wp, lp)
                                         : active->Perform(WM_MOUSEWHEEL, wp, lp);
      Acsbutils::UpdateScrolls(scrollWnd_, true);
      wheelPassing = false;
    }
    // A zero answer means the active control left the wheel unused, so the box scrolls itself.
    // SB_THUMBTRACK carries the target position: from 40 with increment 8, one notch up asks for
    // 32.
    if (!active || answer == 0) {
      if (OnBeforeScroll) OnBeforeScroll(this);
      if (HandleAllocated())
        Acsbutils::SendScrollMessage(
            Handle(), WM_VSCROLL, SB_THUMBTRACK,
            Sscrollbox::WheelPosition(VertScrollBar()->Position(), WheelDelta, VertScrollBar()->Increment()));
      if (OnAfterScroll) OnAfterScroll(this);
    }
  }
  return true;
}

// Messages ------------------------------------------------------------------
void TsScrollBox::Redraw(UINT Flags) {
  if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, Flags);
}

void TsScrollBox::ScrollStepBegins(TMessage& Message) {
  if (OnBeforeScroll) OnBeforeScroll(this);
  // The high word of LParam names the bar; anything but WM_HSCROLL counts as vertical.
  const bool horz = HIWORD(DWORD(Message.LParam)) == WM_HSCROLL;
  TControlScrollBar* bar = horz ? HorzScrollBar() : VertScrollBar();
  startPos_ = bar->Position();
  // With redrawing off, the moves within a tracked step stay unseen until ScrollStepEnded shows
  // the result in one repaint.
  if (Cached() && bar->Tracking() && HandleAllocated()) SendMessageA(Handle(), WM_SETREDRAW, 0, 0);
}

void TsScrollBox::ScrollStepEnded(TMessage& Message) {
  const bool horz = HIWORD(DWORD(Message.LParam)) == WM_HSCROLL;
  TControlScrollBar* bar = horz ? HorzScrollBar() : VertScrollBar();
  if (Cached()) {
    if (!bar->Tracking()) {
      Redraw(RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    } else {
      // Redrawing must be on again before Redraw below, which would otherwise paint nothing. The
      // children are told that their background changed before they are repainted, so they don't
      // reuse what lay behind them at the old position.
      if (HandleAllocated()) SendMessageA(Handle(), WM_SETREDRAW, 1, 0);
      TMessage m{SM_ALPHACMD, MakeAlphaWParam(accBackgroundChanged, uint16_t(1)), 0, 0};
      Svclutils::AlphaBroadCast(this, m);
      Redraw(RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      startPos_ -= bar->Position();
    }
  } else if (bar->Tracking()) {
    startPos_ -= bar->Position();
    // Going from 100 to 130 leaves startPos_ at -30, so in a box 200 high the strip runs from 170
    // to 200; going back gives 30 and the strip from 0 to 30.
    const TRect s = Sscrollbox::ScrolledStrip(horz, startPos_, Width(), Height());
    const RECT rc{s.Left, s.Top, s.Right, s.Bottom};
    if (HandleAllocated())
      RedrawWindow(Handle(), &rc, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
  }
  if (OnAfterScroll) OnAfterScroll(this);
}

void TsScrollBox::AnswerBackground(TMessage& Message) {
  auto* info = reinterpret_cast<PacBGInfo>(Message.LParam);
  Scommondata::InitBGInfo(skinData_, info, 0);
  // The cache starts at the outer corner and a child's offset at the client's, so a border of 2
  // turns origin (0, 0) into (2, 2). A colour answer has no origin to correct.
  if (info->Kind == btCache && !info->PaintNow) {
    const TPoint o = Sscrollbox::ChildCacheOffset(info->Origin, BorderSize());
    info->Origin = o;
  }
}

void TsScrollBox::MouseEvents(const TMessage& Message) {
  if (Message.Msg == CM_MOUSEENTER && OnMouseEnter) OnMouseEnter(this);
  if (Message.Msg == CM_MOUSELEAVE && OnMouseLeave) OnMouseLeave(this);
}

void TsScrollBox::Ctl3DChanged() {
  // CreateParams looks at Ctl3D only for a single border, so a box without one keeps its window.
  if (borderStyle_ == bsSingle) RecreateWnd();
}

bool TsScrollBox::CtlCommandFirst(TMessage& Message) {
  switch (AlphaCode(Message.WParam)) {
    case accParentUpdated:
      if (skinData_->UpdatingFlag) {
        // The mark is cleared before the repaint is requested, so accQueryStale no longer answers
        // 1 when the children ask during it.
        skinData_->SetUpdating(false);
        Redraw(RDW_INVALIDATE | RDW_FRAME);
      } else {
        Scommondata::CommonMessage(Message, skinData_);
      }
      return true;
    case accRedrawFrame:
      Redraw(RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
      return false;
    case accBeforeScroll:
      ScrollStepBegins(Message);
      return false;
    case accAfterScroll:
      ScrollStepEnded(Message);
      return false;
    default:
      return false;
  }
}

bool TsScrollBox::CtlUnskinned(TMessage& Message) {
  MouseEvents(Message);
  if (Message.Msg == CM_CTL3DCHANGED) Ctl3DChanged();
  return false;
}

bool TsScrollBox::CtlMessage(TMessage& Message) {
  MouseEvents(Message);
  if (Message.Msg == SM_ALPHACMD) {
    switch (AlphaCode(Message.WParam)) {
      case accQueryStale:
        Message.Result = Cached() && skinData_->UpdatingFlag ? 1 : 0;
        return true;
      case accQueryBGInfo:
        AnswerBackground(Message);
        return true;
      default:
        Scommondata::CommonMessage(Message, skinData_);
        return true;
    }
  }
  switch (Message.Msg) {
    case WM_PAINT:
      PaintMessage(Message);
      return true;
    case WM_NCPAINT:
      NCPaint(Message);
      return true;
    case WM_ERASEBKGND:
      EraseBkgnd(Message);
      return true;
    case WM_PRINT:
      Print(Message);
      return true;
    case WM_NCHITTEST:
      // Goes straight to the system's default procedure, past both CommonWndProc and the inherited
      // handler.
      Message.Result = DefWindowProcA(Handle(), Message.Msg, Message.WParam, Message.LParam);
      return true;
    case CM_VISIBLECHANGED:
      skinData_->BackgroundStale = true;
      skinData_->SetUpdating(false);
      if (Visible()) {
        // The cache is made before the inherited handler shows the window, so the first paint
        // finds it ready.
        PrepareCache();
        CtlAncestor(Message);
        Svclutils::SetParentUpdated(this);
      } else {
        CtlAncestor(Message);
      }
      return true;
    case CM_ENTER:
    case CM_EXIT:
      skinData_->BeginUpdate();
      CtlAncestor(Message);
      skinData_->EndUpdate(false);
      return true;
    case CM_CTL3DCHANGED:
      Ctl3DChanged();
      // Leaves the switch instead of returning, so the message still gets the common and inherited
      // handling below.
      break;
    default:
      break;
  }
  // The inherited handler runs only for what CommonWndProc doesn't claim. FollowUp comes last
  // because it acts on the sizes and children these leave behind; a negative result skips it.
  if (!Scommondata::CommonWndProc(Message, skinData_)) CtlAncestor(Message);
  if (Message.Result >= 0 && skinData_->Skinned()) FollowUp(Message);
  return true;
}

void TsScrollBox::FollowUp(const TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      Redraw(RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
      break;
    case WM_WINDOWPOSCHANGING:
    case WM_MOUSEWHEEL:
    case CM_CONTROLLISTCHANGE:
    case CM_CONTROLCHANGE:
      if (!skinData_->UpdatingFlag && AutoScroll()) Acsbutils::UpdateScrolls(scrollWnd_, true);
      break;
    case WM_PARENTNOTIFY:
      // The low word tells what happened to the child. Only creation and destruction alter the set
      // of children, so mouse-button notices are passed over.
      if ((LOWORD(Message.WParam) == WM_CREATE || LOWORD(Message.WParam) == WM_DESTROY) && AutoScroll())
        Acsbutils::UpdateScrolls(scrollWnd_, true);
      break;
    case CM_FOCUSCHANGED:
      Acsbutils::UpdateScrolls(scrollWnd_, true);
      break;
    case CM_SHOWINGCHANGED:
      RefreshBars();
      break;
    default:
      break;
  }
}

void TsScrollBox::CtlSkinChanging(Acctlprotocol::TacCmdStep Step, bool Own, TMessage& Message) {
  (void)Message;
  if (Step != Acctlprotocol::TacCmdStep::SkinRemoved || !Own || !scrollWnd_) return;
  TacScrollWnd* w = scrollWnd_;
  // Cleared before the teardown, as in the destructor. Afterwards the flat scroll bar hook, if
  // set, gets back the window that RefreshBars took from it.
  scrollWnd_ = nullptr;
  Acsbutils::UninitializeACScroll(w->WindowHandle, true, false, w);
  if (Acsbutils::Ac_InitializeFlatSB && HandleAllocated()) Acsbutils::Ac_InitializeFlatSB(Handle());
}

bool TsScrollBox::CtlSkinChanged(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  (void)Message;
  switch (Step) {
    case Acctlprotocol::TacCmdStep::SkinRemoved:
      // A box being destroyed must not get a new window. The indexes are reset first, so nothing
      // uses the removed skin's entries while the window is recreated.
      if (!Has(this, csDestroying)) {
        skinData_->SectionIndex = -1;
        skinData_->BorderMaskIndex = -1;
        RecreateWnd();
      }
      return true;
    case Acctlprotocol::TacCmdStep::Refresh:
      Scommondata::InUpdating(skinData_);
      // During an animation the repaint isn't forced at once; the invalid area waits for the next
      // regular paint.
      Redraw(RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | (Svclutils::InAnimationProcess ? 0 : RDW_UPDATENOW));
      RefreshBars();
      return true;
    default:
      return true;
  }
}

void TsScrollBox::WndProc(TMessage& Message) {
  Acctlprotocol::Dispatch(*this, Message);
}

namespace Sscrollbox {

void SkinScrollInView(TControl* Control, TsScrollBox* Box) {
  if (Control && Box) Box->ScrollInView(Control);
}

void Initialization() {
  auto b = Typinfo::Register<TsScrollBox>();
  Publish::Common(b, {"Align",
                      "Anchors",
                      "BiDiMode",
                      "BorderWidth",
                      "Color",
                      "Constraints",
                      "Ctl3D",
                      "DragCursor",
                      "DragKind",
                      "DragMode",
                      "Enabled",
                      "Font",
                      "ParentBiDiMode",
                      "ParentColor",
                      "ParentCtl3D",
                      "ParentFont",
                      "ParentShowHint",
                      "PopupMenu",
                      "ShowHint",
                      "TabOrder",
                      "TabStop",
                      "Visible",
                      "OnClick",
                      "OnDblClick",
                      "OnEnter",
                      "OnExit",
                      "OnMouseDown",
                      "OnMouseMove",
                      "OnMouseUp",
                      "OnResize",
                      MX_PUBLISH_DRAG_DOCK_EVENTS});
  // AutoScroll's default of 1 mirrors the constructor's SetAutoScroll(true), so the two have to be
  // changed together.
  b.Prop("Canvas", &TsScrollBox::Canvas, nullptr)
      .Stored(false)
      .Prop("AutoScroll", &TsScrollBox::AutoScroll, &TsScrollBox::SetAutoScroll)
      .Default(1)
      .Prop("AutoMouseWheel", &TsScrollBox::AutoMouseWheel, &TsScrollBox::SetAutoMouseWheel)
      .Default(0)
      .Prop("DockSite", &TsScrollBox::DockSite, &TsScrollBox::SetDockSite)
      .Default(0)
      .Prop("BorderStyle", &TsScrollBox::BorderStyle, &TsScrollBox::SetBorderStyle)
      .Default(bsSingle)
      .Prop("HorzScrollBar", &TsScrollBox::HorzScrollBar, &TsScrollBox::SetHorzScrollBar)
      .Prop("VertScrollBar", &TsScrollBox::VertScrollBar, &TsScrollBox::SetVertScrollBar)
      .Prop("SkinData", &TsScrollBox::SkinData, nullptr)
      .Prop("OnPaint", &TsScrollBox::OnPaint)
      .Prop("OnBeforeScroll", &TsScrollBox::OnBeforeScroll)
      .Prop("OnAfterScroll", &TsScrollBox::OnAfterScroll)
      .Prop("OnMouseEnter", &TsScrollBox::OnMouseEnter)
      .Prop("OnMouseLeave", &TsScrollBox::OnMouseLeave)
      .Prop("OnMouseWheel", &TsScrollBox::OnMouseWheel)
      .Prop("OnMouseWheelDown", &TsScrollBox::OnMouseWheelDown)
      .Prop("OnMouseWheelUp", &TsScrollBox::OnMouseWheelUp);
}

void Finalization() {}

}  // namespace Sscrollbox
