/*
 * Paints the status bar through a cache bitmap: PrepareCache draws background, panels and grip
 * into it, and the paint, erase, border and print handlers copy it to a device context. Messages
 * enter at WndProc, go through the protocol's dispatcher and arrive in CtlMessage, where Skinned
 * looks first, then the skin data's common procedure, then the inherited one. BackgroundStale is
 * the shared flag that asks for a rebuild of the cache. UpdatingFlag holds painting back, and
 * CtlCommandFirst makes up for it when accParentUpdated comes.
 */
#include "skin/composite/sStatusBarWin.h"

#include <memory>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/composite/SkinCompositeHelpersWin.h"
#include "skin/composite/acNativeViewTraits.h"
#include "skin/composite/sStatusBar.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sMaskData.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "skin/hooks/acSBUtilsWin.h"

using namespace Smessages;

using Skincompositehelpers::Has;
using Skincompositehelpers::kDivider;

namespace {

constexpr char kPanelMask[] = "STATUSPANELMASK";

// The bar paints itself whole.
const Acctlprotocol::TacProtocolTraits kStatusBarTraits = Acnativeviewtraits::NativeViewTraits();

}  // namespace

TsStatusBar::TsStatusBar(TComponent* AOwner) : TStatusBar(AOwner) {
  skinData_ = new TsCommonData(this, true);
  skinData_->KindCode = 151;
  controlStyle_.Include(csAcceptsControls);
  // The cached picture covers the whole bar, so nothing behind it has to be painted first.
  controlStyle_.Include(csOpaque);
}

TsStatusBar::~TsStatusBar() {
  System::Free(skinData_);
}

void TsStatusBar::AfterConstruction() {
  TStatusBar::AfterConstruction();
  // Repeated in Loaded: a bar created in code is not streamed from a form and gets no Loaded call,
  // so this is where its skin data is set up.
  skinData_->Loaded();
}

void TsStatusBar::Loaded() {
  TStatusBar::Loaded();
  skinData_->Loaded();
}

bool TsStatusBar::Simple() const {
  return Sstatusbar::SimpleMode(SimplePanel(), Panels()->Count());
}

Integer TsStatusBar::PanelOffset(Integer Index) {
  std::vector<Integer> widths;
  for (Integer i = 0; i < Panels()->Count(); ++i) widths.push_back(Panels()->Items(i)->Width());
  return Sstatusbar::PanelOffset(widths, Index);
}

void TsStatusBar::DoDrawText(const AnsiString& Text, TRect& R, UINT Flags) {
  TBitmap* cache = skinData_->CacheBitmap;
  // Text goes onto the cache, not onto a window, so without a cache there is nothing to write on.
  if (!cache) return;
  Flags = DrawTextBiDiModeFlags(Flags) | DT_SINGLELINE | DT_VCENTER;
  // DT_LEFT is zero, so adding DT_RIGHT is enough to send left-aligned text to the right edge.
  if (UseRightToLeftReading()) Flags |= DT_RIGHT;
  cache->Canvas()->Font()->Assign(Font());
  // A clear brush keeps the text from filling its box over the panel background already in the
  // cache.
  cache->Canvas()->Brush()->SetStyle(bsClear);
  Sgraphutils::acWriteTextEx(cache->Canvas(), Text.c_str(), true, R, Flags, skinData_->SectionIndex,
                             Scommondata::ControlIsActive(skinData_), skinData_->GetSkinManager());
}

// PaintPanels comes here for each panel. When skinned, the place is shrunk by one on all sides, so
// 0..50 by 0..20 is painted as 1..49 by 1..19, and the drawing lands in the cache.
void TsStatusBar::DrawPanel(TStatusPanel* Panel, const TRect& Rect) {
  if (skinData_->Skinned(true))
    InternalDrawPanel(Panel, AnsiString(), Sstatusbar::PaintRect(Rect));
  else
    TStatusBar::DrawPanel(Panel, Rect);
}

void TsStatusBar::Separator(const TRect& R) {
  TsSkinManager* m = skinData_->GetSkinManager();
  TBitmap* cache = skinData_->CacheBitmap;
  const Integer div = m->GetSkinIndex(kDivider);
  // A skin without the divider section leaves mask at -1, and the index check below then ends the
  // method with nothing drawn.
  const Integer mask = div >= 0 ? m->GetMaskIndex(div, kDivider, "BORDERSMASK") : -1;
  if (!m->IsValidImgIndex(mask)) return;
  const Integer w = Sstatusbar::SeparatorWidth(m->MaskWidthLeft(mask), m->MaskWidthRight(mask));
  const TRect s = Sstatusbar::SeparatorRect(R, w, Height());
  if (s.IsEmpty()) return;
  // The divider is painted into a bitmap of its own with the cache as its background source, and
  // the result is copied back to the same spot. The background must therefore already be in the
  // cache.
  std::unique_ptr<TBitmap> piece(Sgraphutils::CreateBmp32(s.Width(), s.Height()));
  Sgraphutils::PaintItem(div, kDivider, Acntutils::MakeCacheInfo(cache), true, 0,
                         Rect(0, 0, s.Width(), s.Height()), s.TopLeft(), piece.get(), m);
  BitBlt(cache->Canvas()->Handle(), s.Left, s.Top, s.Width(), s.Height(), piece->Canvas()->Handle(), 0, 0,
         SRCCOPY);
}

// Works in three stages on the cache: the panel frame or a separator, then an owner-draw handler
// if there is one, otherwise the text. A null Panel stands for simple mode and takes its text from
// Text.
void TsStatusBar::InternalDrawPanel(TStatusPanel* Panel, const AnsiString& Text, const TRect& R) {
  TsSkinManager* m = skinData_->GetSkinManager();
  TBitmap* cache = skinData_->CacheBitmap;
  if (!m || !cache) return;
  if (m->IsValidSkinIndex(skinData_->SectionIndex)) {
    const Integer frame = m->GetMaskIndex(skinData_->SectionIndex, skinData_->SkinSection(), kPanelMask);
    const bool simple = Simple();
    // A null Panel gives false here, which does no harm because DrawsSeparator refuses simple mode
    // anyway.
    const bool last = Panel && Panel->Index() + 1 == Panels()->Count();
    // In simple mode the frame goes round the full bar and ignores R, which stops short of the
    // size grip.
    if (m->IsValidImgIndex(frame))
      Salphagraph::DrawSkinRect(cache, simple ? Rect(0, 0, Width(), Height()) : R, Sconst::EmptyCI,
                                m->Images[size_t(frame)], 0, true, m);
    else if (Sstatusbar::DrawsSeparator(false, simple, last))
      Separator(R);
  }
  if (Panel && Panel->Style() == psOwnerDraw && OnDrawPanel.Assigned()) {
    // The bar's own canvas is pointed at the cache's DC while the event runs, so a handler drawing
    // on that canvas draws into the cache. SaveDC and RestoreDC undo whatever pen, font or
    // clipping the handler leaves behind, and the canvas is detached before the DC is restored.
    HDC dc = cache->Canvas()->Handle();
    const int saved = SaveDC(dc);
    Canvas()->Lock();
    Canvas()->SetHandle(dc);
    OnDrawPanel(this, Panel, R);
    Canvas()->SetHandle(nullptr);
    Canvas()->Unlock();
    RestoreDC(dc, saved);
    return;
  }
  TRect t = Sstatusbar::TextRect(R);
  if (Panel)
    DoDrawText(Panel->Text(), t, Svclutils::GetStringFlags(this, Panel->Alignment()) | DT_END_ELLIPSIS);
  else
    DoDrawText(Text, t, DT_LEFT | DT_END_ELLIPSIS);
}

void TsStatusBar::PaintPanels() {
  // The grip's room comes off first: a bar 300 wide with a grip has 282 left, and the last panel
  // or the simple rectangle is fitted to that.
  const Integer usable = Sstatusbar::UsableWidth(Width(), SizeGrip());
  if (Simple()) {
    InternalDrawPanel(nullptr, SimpleText(), Sstatusbar::SimpleRect(usable, Height()));
    return;
  }
  std::vector<Integer> widths;
  for (Integer i = 0; i < Panels()->Count(); ++i) widths.push_back(Panels()->Items(i)->Width());
  const std::vector<TRect> places = Sstatusbar::PanelRects(widths, usable, Height());
  for (Integer i = 0; i < Integer(places.size()); ++i) DrawPanel(Panels()->Items(i), places[size_t(i)]);
}

void TsStatusBar::PaintGrip() {
  TsSkinManager* m = skinData_->GetSkinManager();
  TBitmap* cache = skinData_->CacheBitmap;
  if (!m || !cache) return;
  const Integer grip = m->FixedIndexes.GripImage;
  if (!m->IsValidImgIndex(grip)) return;
  const TsMaskData& md = m->Images[size_t(grip)];
  // The image sits in the bottom-right corner inside the border: a 12 x 12 grip in a 300 x 20 bar
  // without a border goes to 288, 8.
  const TPoint p = Sstatusbar::GripPoint(Width(), Height(), Smaskdata::WidthOfImage(md),
                                         Smaskdata::HeightOfImage(md), BorderWidth());
  TacRaster target = Acraster::RasterOf(cache);
  TacRaster holder;
  // The cache is both the target and the background of the glyph, so the grip has to come after
  // the background and the panels.
  const TacBGRaster bg = Salphagraph::BGOf(Acntutils::MakeCacheInfo(cache, 0, 0), holder);
  Salphagraph::DrawSkinGlyph(target, p, 0, 1, Skinpaintmanager::ImageOfOwner(md), bg);
}

void TsStatusBar::PrepareCache() {
  // PartlyVisible is read here as the previous call left it and is updated just below. A bar that
  // has come fully into view is thus rebuilt once more, replacing the picture made while it was
  // partly hidden.
  bool rebuild = skinData_->BackgroundStale || skinData_->PartlyVisible ||
                 (Parent() && Svclutils::GetBoolMsg(Parent(), accQueryPartVisible));
  if (Parent() && Parent()->HandleAllocated()) {
    const TRect client = Parent()->ClientRect();
    skinData_->PartlyVisible = Sstatusbar::HalfVisible(Bounds(Left(), Top(), Width(), Height()), client);
  } else {
    skinData_->PartlyVisible = true;
  }
  // With PaintUrgently the cache stays as it is, even when stale. The stale flag is left set, so a
  // later call can still rebuild.
  if (!rebuild || skinData_->PaintUrgently) return;
  TCacheInfo ci;
  Scommondata::GetParentCache(skinData_, ci);
  Scommondata::InitCacheBmp(skinData_);
  TBitmap* cache = skinData_->CacheBitmap;
  // An empty bar returns with BackgroundStale untouched, so the cache is built once the bar has a
  // size.
  if (!cache || Width() <= 0 || Height() <= 0) return;
  Sgraphutils::PaintItem(skinData_, ci, false, 0, Rect(0, 0, Width(), Height()), Point(Left(), Top()), cache,
                         false);
  // Panels go over the background just painted and the grip over the panels; the flag is cleared
  // last, when the picture is complete.
  PaintPanels();
  if (SizeGrip()) PaintGrip();
  skinData_->BackgroundStale = false;
}

void TsStatusBar::OurPaintHandler(HDC DC) {
  PAINTSTRUCT ps{};
  // BeginPaint and EndPaint serve to validate the update region here. The drawing goes to the DC
  // passed in or to a window DC, whose origin is the window's corner and not the client area's.
  BeginPaint(Handle(), &ps);
  HDC dc = DC ? DC : GetWindowDC(Handle());
  const int saved = SaveDC(dc);
  skinData_->SetUpdating(skinData_->GetUpdating());
  // While updating is held back nothing is drawn, although the region is validated.
  // CtlCommandFirst repaints when the parent reports that it is done.
  if (!skinData_->UpdatingFlag) {
    PrepareCache();
    const Integer b = BorderWidth();
    Scommondata::CopyWinControlCache(this, skinData_, Rect(b, b, Width(), Height()),
                                     Rect(0, 0, Width(), Height()), dc, false, 0, 0);
    Svclutils::PaintControls(dc, this, skinData_->BackgroundStale, Point(0, 0));
    Svclutils::SetParentUpdated(this);
    skinData_->BackgroundStale = false;
  }
  RestoreDC(dc, saved);
  // A DC passed in belongs to the caller; the one fetched here must be given back.
  if (!DC) ReleaseDC(Handle(), dc);
  EndPaint(Handle(), &ps);
}

void TsStatusBar::PaintWindow(HDC DC) {
  TStatusBar::PaintWindow(DC);
  // The inherited painting runs first and the skinned picture then covers it.
  if (skinData_->Skinned(true)) OurPaintHandler(DC);
}

void TsStatusBar::NCPaint() {
  skinData_->SetUpdating(skinData_->GetUpdating());
  if (Svclutils::InAnimationProcess || skinData_->UpdatingFlag) return;
  PrepareCache();
  // The cache is already up to date at this point, so a bar without a border has had its picture
  // prepared for the client painting that follows.
  if (BorderWidth() <= 0 || !skinData_->CacheBitmap) return;
  HDC dc = GetWindowDC(Handle());
  Sgraphutils::BitBltBorder(dc, 0, 0, Width(), Height(), skinData_->CacheBitmap->Canvas()->Handle(), 0, 0,
                            BorderWidth());
  ReleaseDC(Handle(), dc);
}

void TsStatusBar::Print(TMessage& Message) {
  auto* dc = reinterpret_cast<HDC>(Message.WParam);
  RECT clip;
  GetClipBox(dc, &clip);
  skinData_->SetUpdating(skinData_->GetUpdating());
  if (skinData_->UpdatingFlag) return;
  PrepareCache();
  const Integer b = BorderWidth();
  // The border is copied before the origin is moved below, because its coordinates count from the
  // window's corner.
  if (b > 0 && skinData_->CacheBitmap)
    Sgraphutils::BitBltBorder(dc, 0, 0, Width(), Height(), skinData_->CacheBitmap->Canvas()->Handle(), 0, 0,
                              b);
  const int saved = SaveDC(dc);
  POINT old;
  // Moving the window origin by -b maps logical 0,0 to b,b: with a border of 2, client drawing
  // starts at 2,2. The clip rectangle then keeps it off the border copied above.
  OffsetWindowOrgEx(dc, -b, -b, &old);
  const TRect cr = ClientRect();
  IntersectClipRect(dc, cr.Left, cr.Top, cr.Right, cr.Bottom);
  OurPaintHandler(dc);
  RestoreDC(dc, saved);
}

const Acctlprotocol::TacProtocolTraits& TsStatusBar::CtlTraits() const {
  return kStatusBarTraits;
}

bool TsStatusBar::CtlPrepareCache() {
  PrepareCache();
  return true;
}

// The order depends on the step. For a removed skin the bar's data takes the message first, the
// window is made anew and the children hear of it last. For the other steps the children hear of
// it before the bar's own data does.
void TsStatusBar::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  if (Step == Acctlprotocol::TacCmdStep::SkinRemoved) {
    if (HandleAllocated()) SetBkMode(Canvas()->Handle(), OPAQUE);
    Scommondata::CommonWndProc(Message, skinData_);
    if (HandleAllocated()) RecreateWnd();
    Svclutils::AlphaBroadCast(this, Message);
    return;
  }
  Canvas()->Brush()->SetStyle(bsClear);
  // The canvas's handle would make the window: a bar without one waits.
  if (HandleAllocated()) SetBkMode(Canvas()->Handle(), TRANSPARENT);
  Svclutils::AlphaBroadCast(this, Message);
  Scommondata::CommonWndProc(Message, skinData_);
  // Repaint covers the client area, so the border gets a WM_NCPAINT of its own.
  if (Step == Acctlprotocol::TacCmdStep::Refresh && HandleAllocated()) {
    Repaint();
    Perform(WM_NCPAINT, 0, 0);
  }
}

// Ends the wait begun while the parent was updating: the flag is cleared before Repaint, since the
// paint handlers test it. False lets the message go on its usual way, also when nothing was held
// back.
bool TsStatusBar::CtlCommandFirst(TMessage& Message) {
  const uint16_t Code = Smessages::AlphaCode(Message.WParam);
  if (Code != accParentUpdated || !skinData_->UpdatingFlag) return false;
  skinData_->SetUpdating(false);
  Repaint();
  Perform(WM_NCPAINT, 0, 0);
  return true;
}

// Skinned and ready; true when the message ended here.
bool TsStatusBar::Skinned(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOVE: {
      TsSkinManager* m = skinData_->GetSkinManager();
      if (m->IsValidSkinIndex(skinData_->SectionIndex)) {
        const TsGeneralData& s = m->Sections[size_t(skinData_->SectionIndex)];
        // A section with transparency shows the parent's picture, which differs at each position,
        // so the cache is stale after a move. An opaque section keeps its cache.
        if (s.Transparency >= 1 || s.HotTransparency >= 1) {
          skinData_->BackgroundStale = true;
          if (Has(this, csDesigning)) {
            Repaint();
            Perform(WM_NCPAINT, 0, 0);
          }
        }
      }
      return false;
    }
    case WM_PAINT:
      if (Svclutils::InAnimationProcess) return true;
      // The state is set for the inherited WM_PAINT, which still runs because this case returns
      // false; CtlMessage removes it afterwards.
      controlState_.Include(csCustomPaint);
      OurPaintHandler(reinterpret_cast<HDC>(Message.WParam));
      return false;
    case WM_ERASEBKGND: {
      skinData_->SetUpdating(skinData_->GetUpdating());
      // Erasing copies the cache when it is current and does not build it. Otherwise the area is
      // left for WM_PAINT, and the result of 1 still tells Windows not to fill it with the class
      // brush, which would flicker.
      if (!skinData_->UpdatingFlag && !skinData_->BackgroundStale && skinData_->CacheBitmap) {
        auto* dc = reinterpret_cast<HDC>(Message.WParam);
        const Integer b = BorderWidth();
        Scommondata::CopyWinControlCache(this, skinData_, Rect(b, b, Width(), Height()),
                                         Rect(0, 0, Width(), Height()), dc, false, 0, 0);
        Svclutils::PaintControls(dc, this, false, Point(0, 0));
      }
      Message.Result = 1;
      return true;
    }
    case WM_NCPAINT:
      if (Visible() || Has(this, csDesigning)) NCPaint();
      Message.Result = 0;
      return true;
    case WM_PRINT:
      if (!Visible() && !Has(this, csDesigning)) return false;
      Print(Message);
      return true;
    default:
      return false;
  }
}

void TsStatusBar::WndProc(TMessage& Message) {
  Acctlprotocol::Dispatch(*this, Message);
}

// Each path returns true, because the inherited procedure is called from here; a false would say
// that the message still needs handling.
bool TsStatusBar::CtlMessage(TMessage& Message) {
  if (Skinned(Message)) return true;
  if (Scommondata::CommonWndProc(Message, skinData_)) return true;
  TStatusBar::WndProc(Message);
  switch (Message.Msg) {
    case WM_PAINT:
      controlState_.Exclude(csCustomPaint);
      break;
    case WM_SIZE:
      // The border follows the new size only when it is painted again, and a bar without a border
      // has nothing to redraw there.
      if (Visible() && BorderWidth() > 0) Perform(WM_NCPAINT, 0, 0);
      break;
    case SB_SETTEXTA:
    case SB_SETTEXTW:
    case SB_SIMPLE:
    case SB_GETRECT:
      // The cached picture may hold old text or the other mode after these messages, so the next
      // PrepareCache draws it again.
      skinData_->BackgroundStale = true;
      break;
    default:
      break;
  }
  return true;
}

namespace Sstatusbar {

void Initialization() {
  Typinfo::Register<TsStatusBar>().Prop("SkinData", &TsStatusBar::SkinData, nullptr);
}

void Finalization() {}

}  // namespace Sstatusbar
