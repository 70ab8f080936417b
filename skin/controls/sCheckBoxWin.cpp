/*
 * Paints and runs a skinned check control, with a template for what check boxes and radio buttons
 * share and the check box built on it. Messages enter at WndProc, which marks the cached picture
 * stale unless the message is known to be harmless, handles hover and focus, and dispatches the
 * rest to CtlMessage and CheckMessage. Painting goes through PaintControl, which copies the cache
 * bitmap to the screen and has PrepareCache rebuild it first when CacheCurrent refuses it. The
 * pressed flag, the cache facts and the skin data are shared by both paths, so code that changes
 * the look must clear Fresh or mark the background stale.
 */
#include "skin/controls/sCheckBoxWin.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <utility>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Messages.h"
#include "classlib/win/PublishFamilies.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sMaskData.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/acAlphaImageListWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraph.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtilsWin.h"

using Acctlprotocol::Designing;

namespace {

const Acctlprotocol::TacProtocolTraits kCheckBoxTraits = Scheckbox::GlyphTraits();

TShiftState ShiftOf(const TMessage& m) {
  return KeysToShiftState(UINT(m.WParam));
}

// Messages that never change what the control shows: painting, and the
// questions a repaint asks. Any other one may, and the cache is built again.
bool LeavesLook(const TMessage& m) {
  switch (m.Msg) {
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_NCPAINT:
    case WM_PRINT:
    case WM_PRINTCLIENT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_GETFONT:
    case WM_NCHITTEST:
    case WM_SETCURSOR:
    case WM_GETDLGCODE:
    case BM_GETCHECK:
    case BM_GETSTATE:
      return true;
    default:
      break;
  }
  // Skin commands are told apart by the code packed into WParam. One not listed below counts as a
  // change: that costs a needless rebuild at worst, while a wrong entry in the list would leave an
  // old picture on screen.
  if (m.Msg != Smessages::SM_ALPHACMD) return false;
  switch (Smessages::AlphaCode(m.WParam)) {
    case Smessages::accQuerySkinned:
    case Smessages::accQueryStale:
    case Smessages::accQueryPartVisible:
    case Smessages::accQueryTextured:
    case Smessages::accQueryBGColor:
    case Smessages::accQuerySectionIndex:
    case Smessages::accQueryBGInfo:
    case Smessages::accQuerySkinData:
    case Smessages::accQueryApplication:
      return true;
    default:
      return false;
  }
}

}  // namespace

namespace Scheckbox {

Acctlprotocol::TacProtocolTraits GlyphTraits() {
  Acctlprotocol::TacProtocolTraits t;
  t.SilentKillFocusWhileDestroying = false;
  t.EraseFromCache = false;
  t.CommonFirst = true;
  t.PrintPassesOn = true;
  t.EndUpdatePassesOn = true;
  return t;
}

}  // namespace Scheckbox

// The shared glyph control ---------------------------------------------------
template <class Base>
TacCheckCtl<Base>::TacCheckCtl(TComponent* AOwner, Integer KindCode) : Base(AOwner) {
  // The skin data and both bitmaps are made before SetAutoSize, because sizing runs through
  // CanAutoSize, which reads them.
  skinData_ = new TsCtrlSkinData(this, true);
  skinData_->KindCode = KindCode;
  glyphChecked_ = new TBitmap();
  glyphUnChecked_ = new TBitmap();
  this->SetAutoSize(true);
  // The class library's button leaves its brush at the window colour while
  // its Color is the face: unskinned, the system glyph's white edge would
  // vanish on a white box.
  this->Brush()->SetColor(this->Color());
}

template <class Base>
TacCheckCtl<Base>::~TacCheckCtl() {
  // The fade timer works on the skin data, so fading ends before that is freed.
  CtlStopFading();
  System::Free(skinData_);
  System::Free(glyphChecked_);
  System::Free(glyphUnChecked_);
}

template <class Base>
void TacCheckCtl<Base>::AfterConstruction() {
  Base::AfterConstruction();
  skinData_->Loaded();
}

template <class Base>
void TacCheckCtl<Base>::Loaded() {
  Base::Loaded();
  skinData_->Loaded();
  // CanAutoSize refuses a skinned control while csLoading is set, so the size is worked out here,
  // once the base class has finished loading.
  this->AdjustSize();
}

template <class Base>
const Acctlprotocol::TacProtocolTraits& TacCheckCtl<Base>::CtlTraits() const {
  return kCheckBoxTraits;
}

// The side the glyph takes, after mirroring: under right-to-left alignment taLeftJustify and
// taRightJustify change places. The glyph rectangles compare the result with taRightJustify, which
// means glyph at the left.
template <class Base>
TAlignment TacCheckCtl<Base>::GetControlsAlignment() const {
  if (!this->UseRightToLeftAlignment()) return this->Alignment();
  return this->Alignment() == taLeftJustify ? taRightJustify : taLeftJustify;
}

// Setters -------------------------------------------------------------------
template <class Base>
void TacCheckCtl<Base>::SizeAgain() {
  if (this->AutoSize()) this->AdjustSize();
}

template <class Base>
void TacCheckCtl<Base>::SetDisabledKind(TsDisabledKind v) {
  if (disabledKind_ == v) return;
  disabledKind_ = v;
  // CurrentFacts does not record this setting, so CacheCurrent could not notice the change by
  // itself; the setters clear Fresh by hand for that reason.
  cacheFacts_.Fresh = false;
  skinData_->Invalidate();
}

template <class Base>
void TacCheckCtl<Base>::SetGlyphChecked(TBitmap* v) {
  glyphChecked_->Assign(v);
  cacheFacts_.Fresh = false;
  SizeAgain();
  skinData_->Invalidate();
}

template <class Base>
void TacCheckCtl<Base>::SetGlyphUnChecked(TBitmap* v) {
  glyphUnChecked_->Assign(v);
  cacheFacts_.Fresh = false;
  SizeAgain();
  this->Invalidate();
}

template <class Base>
void TacCheckCtl<Base>::SetMargin(Integer v) {
  if (margin_ == v) return;
  margin_ = v;
  cacheFacts_.Fresh = false;
  SizeAgain();
  this->Invalidate();
}

template <class Base>
void TacCheckCtl<Base>::SetTextIndent(Integer v) {
  if (textIndent_ == v) return;
  textIndent_ = v;
  cacheFacts_.Fresh = false;
  SizeAgain();
  this->Invalidate();
}

template <class Base>
void TacCheckCtl<Base>::SetShowFocus(bool v) {
  if (showFocus_ == v) return;
  showFocus_ = v;
  cacheFacts_.Fresh = false;
  this->Invalidate();
}

template <class Base>
void TacCheckCtl<Base>::SetWordWrap(bool v) {
  if (this->wordWrap_ == v) return;
  this->wordWrap_ = v;
  cacheFacts_.Fresh = false;
  skinData_->BackgroundStale = true;
  // Auto-size goes off on either change of the flag: TextSize measures the caption as one line, so
  // an auto-sized control would keep the height of a single line and leave no room for wrapped
  // text.
  if (this->AutoSize()) this->SetAutoSize(false);
  this->Repaint();
}

template <class Base>
void TacCheckCtl<Base>::SetVerticalAlign(TvaAlign v) {
  if (verticalAlign_ == v) return;
  verticalAlign_ = v;
  cacheFacts_.Fresh = false;
  this->Repaint();
}

// Glyph ---------------------------------------------------------------------
template <class Base>
bool TacCheckCtl<Base>::Active() {
  return Scommondata::ControlIsActive(skinData_) && !ReadOnly();
}

// Null when the bitmap for the current check state is empty. The two bitmaps are judged apart, so
// a control with only one of them set draws the other state from the skin.
template <class Base>
TBitmap* TacCheckCtl<Base>::Glyph() {
  TBitmap* b = this->Checked() ? glyphChecked_ : glyphUnChecked_;
  return b->Empty() ? nullptr : b;
}

// Gives -1 without a skin manager; callers pass the index through IsValidImgIndex before using it.
template <class Base>
Integer TacCheckCtl<Base>::MaskIndex(const char* Name) {
  TsSkinManager* m = skinData_->GetSkinManager();
  if (!m) return -1;
  return m->GetMaskIndex(m->Tables.FixedIndexes.GlobalSection, "GLOBALINFO", Name);
}

template <class Base>
Integer TacCheckCtl<Base>::SkinGlyphWidth(Integer MaskIndex) {
  TsSkinManager* m = skinData_->GetSkinManager();
  return m && m->IsValidImgIndex(MaskIndex) ? Smaskdata::WidthOfImage(m->Images[size_t(MaskIndex)]) : 0;
}

template <class Base>
Integer TacCheckCtl<Base>::SkinGlyphHeight(Integer MaskIndex) {
  TsSkinManager* m = skinData_->GetSkinManager();
  return m && m->IsValidImgIndex(MaskIndex) ? Smaskdata::HeightOfImage(m->Images[size_t(MaskIndex)]) : 0;
}

template <class Base>
Integer TacCheckCtl<Base>::GlyphWidth() {
  TBitmap* g = Glyph();
  return g ? Scheckbox::FrameSize(g->Width(), g->Height()).cx : 16;
}

// The frames of a strip lie side by side, so a frame has the strip's full height and only the
// width is divided.
template <class Base>
Integer TacCheckCtl<Base>::GlyphHeight() {
  TBitmap* g = Glyph();
  return g ? g->Height() : 16;
}

template <class Base>
TRect TacCheckCtl<Base>::SkinCheckRect(Integer MaskIndex) {
  const TSize g{SkinGlyphWidth(MaskIndex), SkinGlyphHeight(MaskIndex)};
  return Scheckbox::GlyphRect(this->Width(), this->Height(), g, margin_,
                              GetControlsAlignment() == taRightJustify, verticalAlign_);
}

// Tries the user's glyph first, then the skin image from PlacingMask. With neither, a 16 x 16
// rectangle stands in, so that SkinnedAutoSize and DrawCheckText still keep room for a glyph.
template <class Base>
TRect TacCheckCtl<Base>::CheckRect() {
  if (UserGlyphPlaces())
    return Scheckbox::GlyphRect(this->Width(), this->Height(), TSize{GlyphWidth(), GlyphHeight()}, margin_,
                                GetControlsAlignment() == taRightJustify, verticalAlign_);
  const Integer mask = PlacingMask();
  TsSkinManager* m = skinData_->GetSkinManager();
  if (m && m->IsValidImgIndex(mask)) return SkinCheckRect(mask);
  return Rect(0, 0, 16, 16);
}

// Size ----------------------------------------------------------------------
template <class Base>
TSize TacCheckCtl<Base>::TextSize() {
  if (this->Caption().empty()) return TSize{0, 0};
  TBitmap* cache = skinData_->CacheBitmap;
  if (!cache) return TSize{0, 0};
  cache->Canvas()->Font()->Assign(this->Font());
  TRect r = Rect(0, 0, 0, 0);
  Sgraphutils::acDrawText(cache->Canvas()->Handle(), this->Caption(), r, DT_CALCRECT | DT_SINGLELINE);
  return TSize{r.Width(), r.Height()};
}

// False from the skinned branch leaves NewWidth and NewHeight untouched. While loading, the
// margins and glyphs may not have been read yet, so no size is offered.
template <class Base>
bool TacCheckCtl<Base>::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
  if (skinData_->Skinned()) {
    if (this->ComponentState().Contains(csLoading) || !this->AutoSize()) return false;
    const TRect cr = CheckRect();
    const TSize s = Scheckbox::SkinnedAutoSize(TSize{cr.Width(), cr.Height()}, margin_, textIndent_,
                                               TextSize(), this->Caption().empty());
    NewWidth = s.cx, NewHeight = s.cy;
    return true;
  }
  if (this->AutoSize()) {
    const TSize s = Scheckbox::PlainAutoSize(TextSize());
    NewWidth = s.cx, NewHeight = s.cy;
    return true;
  }
  return Base::CanAutoSize(NewWidth, NewHeight);
}

// Painting ------------------------------------------------------------------
template <class Base>
bool TacCheckCtl<Base>::PrepareCache() {
  Scommondata::InitCacheBmp(skinData_);
  TBitmap* bmp = skinData_->CacheBitmap;
  if (!bmp) return false;
  bmp->SetSize(this->Width(), this->Height());
  bmp->Canvas()->Font()->Assign(this->Font());
  bmp->Canvas()->Lock();
  TacBGInfo info;
  info.Origin = TPoint{this->Left(), this->Top()};
  info.Area = Rect(0, 0, this->Width(), this->Height());
  Sgraphutils::GetBGInfo(info, this->Parent(), false);
  bmp->Canvas()->Unlock();
  // The parent cannot supply its background yet. Marking this control as updating makes later
  // paints stop early instead of drawing over a background that is not there.
  if (info.Kind == btNotReady) {
    skinData_->SetUpdating(true);
    return false;
  }
  // With no usable answer from the parent, the cache bitmap itself is named as the background, so
  // the calls below still get a bitmap to work from.
  if (info.Kind == btUnknown) {
    info.Kind = btCache;
    info.Bitmap = bmp;
  }
  const TCacheInfo ci = Sgraphutils::BGInfoToCI(info);
  const TPoint pos{this->Left(), this->Top()};
  Sgraphutils::PaintItem(skinData_, ci, true, Active() ? 1 : 0, Rect(0, 0, bmp->Width(), this->Height()), pos,
                         bmp, true);
  DrawCheckText();
  DrawCheckArea();
  // The disabled look is applied last, so that it covers the caption and the glyph as well as the
  // background.
  if (!this->Enabled()) Salphagraph::BmpDisabledKind(bmp, disabledKind_, this->Parent(), ci, pos);
  skinData_->BackgroundStale = false;
  // CurrentFacts copies the old Fresh value, so the flag has to be set after the assignment; the
  // other way round, it would be overwritten.
  cacheFacts_ = CurrentFacts();
  cacheFacts_.Fresh = true;
  return true;
}

template <class Base>
typename TacCheckCtl<Base>::TacCacheFacts TacCheckCtl<Base>::CurrentFacts() {
  TacCacheFacts f;
  // Copied rather than judged anew, so that comparing these facts with the stored ones turns only
  // on the size, section, paint state, alignment and read-only flag.
  f.Fresh = cacheFacts_.Fresh;
  f.Width = this->Width(), f.Height = this->Height();
  f.Section = skinData_->SectionIndex;
  f.PaintState = Scheckbox::PaintState;
  f.Alignment = GetControlsAlignment();
  f.ReadOnly = ReadOnly();
  return f;
}

// A glyph from a user bitmap or an image list may be drawn over in place,
// unseen by the control: those are built at every paint.
template <class Base>
bool TacCheckCtl<Base>::CacheCurrent() {
  TBitmap* bmp = skinData_->CacheBitmap;
  if (!cacheFacts_.Fresh || skinData_->BackgroundStale || !bmp) return false;
  if (!glyphChecked_->Empty() || !glyphUnChecked_->Empty() || UserGlyphPlaces()) return false;
  // These are values that can change without a setter of this class being called, such as the
  // global PaintState, so they are compared at each paint.
  if (bmp->Width() != this->Width() || bmp->Height() != this->Height() || !(CurrentFacts() == cacheFacts_))
    return false;
  // As the push button: a control cut by its parent's edge takes its
  // background anew.
  TWinControl* p = this->Parent();
  return p && Acntutils::RectInRect(p->ClientRect(), this->BoundsRect()) &&
         !Svclutils::GetBoolMsg(p, Smessages::accQueryPartVisible);
}

// Measures the caption first and places it second: TextRoom limits the width, DT_CALCRECT finds
// the size within it, and TextRect turns that size into the final rectangle and flags. The cache
// bitmap must exist, which PrepareCache has checked.
template <class Base>
void TacCheckCtl<Base>::DrawCheckText() {
  if (this->Caption().empty()) return;
  TCanvas* c = skinData_->CacheBitmap->Canvas();
  const bool wrap = this->wordWrap_;
  Scheckbox::TacCheckTextFacts f;
  f.Width = this->Width(), f.Height = this->Height();
  f.GlyphWidth = CheckRect().Width();
  f.Margin = margin_, f.TextIndent = textIndent_;
  f.GlyphLeft = this->Alignment() == taRightJustify;
  f.RightToLeft = !Svclutils::LeftToRight(this);
  f.WordWrap = wrap;
  // A control 100 wide with a 16 wide glyph, margin 2 and no indent leaves 100 - 16 - 4 - 2 = 78
  // pixels. When wrapping, this width decides where the lines break.
  TRect m = Rect(0, 0, Scheckbox::TextRoom(f), 0);
  Sgraphutils::acDrawText(c->Handle(), this->Caption(), m,
                          DT_CALCRECT | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
  Scheckbox::TacCheckText t = Scheckbox::TextRect(f, TSize{m.Width(), m.Height()});
  Sgraphutils::acWriteTextEx(c, this->Caption().c_str(), true, t.Rect, t.Flags, skinData_, Active(),
                             skinData_->GetSkinManager());
  c->Pen()->SetStyle(psClear);
  c->Brush()->SetStyle(bsSolid);
  if (this->Focused() && showFocus_) {
    TRect r = t.Rect;
    if (!wrap) r.Bottom -= 1;
    r.Top += 1;
    // For one line the steps above cancel out vertically: a caption at 20..70 by 2..15 gets a
    // frame at 19..71 by 2..15. A wrapped caption's frame reaches one pixel lower, to 16.
    r = Rect(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1);
    Sgraphutils::FocusRect(c, r, clBtnFace, clBlack);
  }
}

// Takes the first source that can draw: the control's own glyph, the user bitmap for the check
// state, the skin's image, and last the system's glyph. DrawOwnGlyph must return false when it
// drew nothing, or the later sources are never tried.
template <class Base>
void TacCheckCtl<Base>::DrawCheckArea() {
  if (DrawOwnGlyph()) return;
  if (TBitmap* g = Glyph()) {
    // The hot state is passed without the read-only test that Active() makes, because FrameIndex
    // applies that test itself.
    PaintGlyph(g, Scheckbox::FrameIndex(Scheckbox::FrameCount(g->Width(), g->Height()), pressed_,
                                        Scommondata::ControlIsActive(skinData_), ReadOnly()));
    return;
  }
  const Integer mask = StateMask();
  TsSkinManager* m = skinData_->GetSkinManager();
  if (m && m->IsValidImgIndex(mask)) {
    DrawSkinGlyph(mask);
    return;
  }
  // No glyph image in the skin for this state: the system's glyph in the
  // text colour, so the state shows all the same.
  TBitmap* bmp = skinData_->CacheBitmap;
  if (!bmp || bmp->Width() < 1) return;
  constexpr bool radio = std::is_same_v<Base, TRadioButton>;
  Integer mark = this->Checked() ? 1 : 0;
  // Decided at compile time, so the radio button's instantiation needs no State member.
  if constexpr (!radio) mark = this->State() == cbGrayed ? 2 : mark;
  const TRect r = Scheckbox::GlyphRect(this->Width(), this->Height(), TSize{13, 13}, margin_,
                                       GetControlsAlignment() == taRightJustify, verticalAlign_);
  const TColor c = this->Enabled()
                       ? Sgraphutils::SectionTextColor(m, skinData_->SectionIndex,
                                                       Scommondata::ControlIsActive(skinData_) ? 1 : 0,
                                                       this->Font()->Color())
                       : TColor(clGrayText);
  Sgraphutils::DrawSystemCheck(bmp->Canvas(), r, radio, mark, c);
}

template <class Base>
void TacCheckCtl<Base>::DrawSkinGlyph(Integer MaskIndex) {
  TBitmap* bmp = skinData_->CacheBitmap;
  TsSkinManager* m = skinData_->GetSkinManager();
  if (!bmp || bmp->Width() < 1 || !m || !m->IsValidImgIndex(MaskIndex)) return;
  const Integer state = Scheckbox::GlyphState(pressed_, Scommondata::ControlIsActive(skinData_), ReadOnly());
  TacRaster target = Acraster::RasterOf(bmp);
  TacRaster holder;
  // The cache bitmap is both target and background, so the glyph's see-through parts blend with
  // the item already painted there.
  const TacBGRaster bg = Salphagraph::BGOf(Acntutils::MakeCacheInfo(bmp, 0, 0), holder);
  Salphagraph::DrawSkinGlyph(target, SkinCheckRect(MaskIndex).TopLeft(), state, 1,
                             Skinpaintmanager::ImageOfOwner(m->Images[size_t(MaskIndex)]), bg);
}

template <class Base>
void TacCheckCtl<Base>::PaintGlyph(TBitmap* Bmp, Integer Index) {
  TBitmap* cache = skinData_->CacheBitmap;
  if (!cache || cache->Width() == 0 || !Bmp) return;
  // Works on the caller's bitmap itself, so a user glyph stays 32-bit afterwards and is converted
  // once. Its alpha is filled with 255 because CopyByMask goes by alpha, and a format without that
  // channel has no meaningful values there.
  if (Bmp->PixelFormat() != pf32bit) {
    Bmp->SetPixelFormat(pf32bit);
    TacRaster r = Acraster::RasterOf(Bmp);
    Salphagraph::FillAlphaRect(r, Rect(0, 0, Bmp->Width(), Bmp->Height()), 255);
  }
  const TRect cr = CheckRect();
  const Integer w = Scheckbox::FrameSize(Bmp->Width(), Bmp->Height()).cx;
  // Frame 2 of a 48 x 16 strip is the source columns 32 to 48.
  const TRect src = Rect(Index * w, 0, (Index + 1) * w, Bmp->Height());
  Sgraphutils::CopyByMask(cr, src, cache, Bmp, Sconst::EmptyCI, true);
}

// Copies nothing while updates are held or a fade is running, since the fade does the drawing
// then. PrepareCache is called only when CacheCurrent says no; if it fails too, the target stays
// as it is.
template <class Base>
void TacCheckCtl<Base>::PaintControl(HDC DC) {
  if (skinData_->GetUpdating() || CtlFadeRunning() || (!CacheCurrent() && !PrepareCache())) return;
  Salphagraph::UpdateCorners(skinData_, 0, TsCorners{scLeftTop, scLeftBottom, scRightTop, scRightBottom});
  BitBlt(DC, 0, 0, this->Width(), this->Height(), skinData_->CacheBitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
}

template <class Base>
void TacCheckCtl<Base>::PaintHandler(TMessage& Message) {
  auto* given = reinterpret_cast<HDC>(Message.WParam);
  // A DC in WParam counts only while PrintTargetDC is set. Otherwise BeginPaint supplies one and
  // also validates the update region; without it Windows would keep sending WM_PAINT.
  const bool useGiven = given && skinData_->PrintTargetDC;
  PAINTSTRUCT ps{};
  HDC dc = useGiven ? given : BeginPaint(this->Handle(), &ps);
  PaintInto(dc);
  if (!useGiven) EndPaint(this->Handle(), &ps);
}

template <class Base>
void TacCheckCtl<Base>::PaintInto(HDC DC) {
  if (skinData_->GetUpdating()) {
    skinData_->SetUpdating(true);
    return;
  }
  const int saved = SaveDC(DC);
  PaintControl(DC);
  // Drops whatever painting selected or clipped in the DC, which may belong to the caller.
  RestoreDC(DC, saved);
}

// A DC handed in outside printing is painted directly, with no BeginPaint. While printing, or with
// no DC, the work goes through PaintHandler, which makes the same choice from the message built
// here.
template <class Base>
void TacCheckCtl<Base>::CtlPaint(HDC DC) {
  TMessage m{};
  m.Msg = WM_PAINT;
  m.WParam = reinterpret_cast<WPARAM>(DC);
  // Printing always paints into the given DC.
  if (DC && !skinData_->PrintTargetDC) {
    const int saved = SaveDC(DC);
    if (!skinData_->GetUpdating()) PaintControl(DC);
    RestoreDC(DC, saved);
    return;
  }
  PaintHandler(m);
}

// Messages ------------------------------------------------------------------
template <class Base>
void TacCheckCtl<Base>::ChangePaint(TacAnimatEvent Event, bool Halved) {
  Sfade::DoChangePaint(fadeTimer_, skinData_, Halved, Sfade::EventEnabled(Event, animatEvents_, nullptr),
                       fdUp);
}

template <class Base>
void TacCheckCtl<Base>::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  using Acctlprotocol::TacCmdStep;
  // A running fade holds pictures of the old look, so it ends before the command can change the
  // skin.
  CtlStopFading();
  Scommondata::CommonWndProc(Message, skinData_);
  if (Step == TacCmdStep::SkinRemoved) {
    // While skinned, CheckMessage answers BM_SETCHECK itself and the system's button never learns
    // the state. Once the skin is gone that button draws itself, so it is told the state now.
    if (this->HandleAllocated()) SendMessageA(this->Handle(), BM_SETCHECK, WindowCheck(), 0);
    if (!Designing(this) && Svclutils::uxthemeLib && Svclutils::Ac_SetWindowTheme && this->HandleAllocated())
      Svclutils::Ac_SetWindowTheme(this->Handle(), nullptr, nullptr);
    this->Repaint();
  } else if (Step == TacCmdStep::Refresh) {
    SizeAgain();
    this->Repaint();
  }
}

// What the class library's control gets without a skin, with the read-only
// guard and the pressed flag; true when the message is dropped.
template <class Base>
bool TacCheckCtl<Base>::Unplain(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
      pressed_ = true;
      return false;
    case WM_KEYDOWN:
      if (Message.WParam == VK_SPACE) pressed_ = true;
      return false;
    case WM_LBUTTONUP:
      pressed_ = false;
      return false;
    case WM_KEYUP:
      if (Message.WParam == VK_SPACE) pressed_ = false;
      return false;
    case BM_SETCHECK:
    case BM_SETSTATE:
      // A read-only control refuses a state change that comes from a press by the user. A change
      // made in code arrives with pressed_ false and passes, as does the first state sent while
      // the window is being created.
      return ReadOnly() && pressed_ && !this->ControlState().Contains(csCreating);
    case WM_LBUTTONDBLCLK:
      return ReadOnly();
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
      SizeAgain();
      return false;
    default:
      return false;
  }
}

// Hover and focus while skinned; true when the message ended here.
template <class Base>
bool TacCheckCtl<Base>::HoverAndFocus(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
      // The MouseOver test keeps a repeated enter message from starting the fade again.
      if (this->Enabled() && !Designing(this) && !skinData_->MouseOver) {
        skinData_->MouseOver = true;
        ChangePaint(aeMouseEnter);
      }
      return false;
    case CM_MOUSELEAVE:
      if (this->Enabled() && !Designing(this)) {
        skinData_->MouseOver = false;
        // Leaving cancels the press, so a button released afterwards finds pressed_ false and does
        // not toggle.
        pressed_ = false;
        ChangePaint(aeMouseLeave);
      }
      return false;
    case WM_SETFOCUS:
    case CM_ENTER:
      if (Designing(this)) return false;
      if (this->Enabled()) {
        // The ancestor gets the message here and true is returned below, so Dispatch does not
        // handle it a second time.
        CtlAncestor(Message);
        skinData_->BackgroundStale = true;
        // An existing fade timer takes the change over; otherwise the control is repainted at
        // once.
        if (fadeTimer_)
          fadeTimer_->Change();
        else
          this->Repaint();
      }
      return true;
    case WM_KILLFOCUS:
    case CM_EXIT:
      if (Designing(this) || !this->Enabled()) return false;
      CtlStopFading();
      Acctlprotocol::QuietAncestor(*this, Message);
      skinData_->HasFocus = false;
      skinData_->MouseOver = false;
      skinData_->Invalidate();
      return true;
    default:
      return false;
  }
}

// The cache is marked stale before the message is handled, so a repaint made during handling
// already builds a new picture. Without a skin, Unplain may drop the message; with one,
// HoverAndFocus may end it. Skin commands go on to Dispatch in the unskinned case too, as one of
// them may bring a skin.
template <class Base>
void TacCheckCtl<Base>::WndProc(TMessage& Message) {
  if (!LeavesLook(Message)) cacheFacts_.Fresh = false;
  if (!skinData_->Skinned(true)) {
    if (Message.Msg != Smessages::SM_ALPHACMD && Unplain(Message)) return;
  } else if (HoverAndFocus(Message)) {
    return;
  }
  Acctlprotocol::Dispatch(*this, Message);
}

template <class Base>
bool TacCheckCtl<Base>::InputAllowed() {
  return this->Enabled() && !Designing(this);
}

// EventsFirst decides whether the user's handler runs before or after the control becomes pressed
// and takes the focus. A double click raises OnDblClick in place of OnMouseDown.
template <class Base>
void TacCheckCtl<Base>::Press(TMessage& Message, bool EventsFirst) {
  auto events = [&] {
    if (Message.Msg == WM_LBUTTONDBLCLK) {
      if (this->OnDblClick) this->OnDblClick(this);
    } else if (this->OnMouseDown) {
      // The coordinates are signed 16-bit halves of LParam: a low word of 0xFFFF must become -1,
      // not 65535.
      this->OnMouseDown(this, mbLeft, ShiftOf(Message), Integer(int16_t(LOWORD(Message.LParam))),
                        Integer(int16_t(HIWORD(Message.LParam))));
    }
  };
  if (EventsFirst) events();
  pressed_ = true;
  ChangePaint(aeMouseDown, true);
  if (!this->Focused()) this->SetFocus();
  if (!EventsFirst) events();
}

template <class Base>
void TacCheckCtl<Base>::MouseUpEvent(TMessage& Message) {
  if (this->OnMouseUp)
    this->OnMouseUp(this, mbLeft, ShiftOf(Message), Integer(int16_t(LOWORD(Message.LParam))),
                    Integer(int16_t(HIWORD(Message.LParam))));
}

template <class Base>
void TacCheckCtl<Base>::KeyUpEvent(TMessage& Message) {
  if (this->OnKeyUp) {
    Word key = Word(Message.WParam);
    this->OnKeyUp(this, key, KeyDataToShiftState(Message.LParam));
  }
}

// True means the message is finished; false lets it go on to the normal handling. A read-only
// control returns true for the space key and the left button, so input is swallowed before it can
// press or toggle.
template <class Base>
bool TacCheckCtl<Base>::CtlMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ENABLE:
    case WM_NCPAINT:
      return true;
    case WM_KEYDOWN:
      if (!InputAllowed() || Message.WParam != VK_SPACE) return false;
      if (ReadOnly()) return true;
      pressed_ = true;
      if (!this->Focused()) {
        // Taking the focus must not count as a click. The earlier value is put back, rather than
        // plain false, in case a caller had already switched clicks off.
        const bool was = this->clicksDisabled_;
        this->clicksDisabled_ = true;
        this->SetFocus();
        this->clicksDisabled_ = was;
      }
      this->Repaint();
      if (this->OnKeyDown) {
        Word key = Word(Message.WParam);
        this->OnKeyDown(this, key, KeyDataToShiftState(Message.LParam));
      }
      return true;
    case WM_KEYUP:
      if (!InputAllowed() || Message.WParam != VK_SPACE) return false;
      if (ReadOnly()) return true;
      // The exchange clears pressed_ before SpaceReleased runs, so repaints made by the toggle
      // already show the glyph released, while the old value still tells whether a press came
      // first.
      SpaceReleased(std::exchange(pressed_, false), Message);
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // With a drag mode other than dmManual, the button press is left to the normal handling,
      // which may start a drag.
      if (!InputAllowed() || this->DragMode() != dmManual) return false;
      if (ReadOnly()) return true;
      Press(Message, EventsBeforePress());
      return true;
    case CM_ENABLEDCHANGED:
      CtlAncestor(Message);
      this->Repaint();
      return true;
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
      SizeAgain();
      this->Repaint();
      return true;
    default:
      return CheckMessage(Message);
  }
}

// The template's bodies are in this source file, so both base classes are instantiated here for
// other units to link against.
template class TacCheckCtl<TCustomCheckBox>;
template class TacCheckCtl<TRadioButton>;

// The check box ---------------------------------------------------------------
TsCheckBox::TsCheckBox(TComponent* AOwner) : TacCheckCtl<TCustomCheckBox>(AOwner, 32) {}

void TsCheckBox::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomCheckBox::Notification(AComponent, Operation);
  // A freed image list leaves no dangling reference.
  if (Operation == opRemove && AComponent == images_) images_ = nullptr;
}

void TsCheckBox::ActionChange(TObject* Sender, bool CheckDefaults) {
  cacheFacts_.Fresh = false;
  skinData_->BackgroundStale = true;
  TCustomCheckBox::ActionChange(Sender, CheckDefaults);
  Repaint();
}

void TsCheckBox::SetImages(TCustomImageList* v) {
  if (images_ == v) return;
  cacheFacts_.Fresh = false;
  // The old list is unhooked before the pointer changes and the new one hooked after it. Without
  // the free notification, Notification would not hear that the list is gone and images_ would
  // dangle.
  if (images_) images_->RemoveFreeNotification(this);
  images_ = v;
  if (images_) images_->FreeNotification(this);
  SizeAgain();
  skinData_->Invalidate();
}

void TsCheckBox::SetImgChecked(Integer v) {
  if (imgChecked_ == v) return;
  imgChecked_ = v;
  cacheFacts_.Fresh = false;
  SizeAgain();
  // The picture on screen uses this index only while checked. Otherwise the new value just waits,
  // with the cache already marked as not fresh.
  if (Checked()) skinData_->Invalidate();
}

void TsCheckBox::SetImgUnchecked(Integer v) {
  if (imgUnchecked_ == v) return;
  imgUnchecked_ = v;
  cacheFacts_.Fresh = false;
  SizeAgain();
  if (!Checked()) skinData_->Invalidate();
}

// Outside loading, a changed value marks the background stale first, then lets the base class set
// it. If that already caused a repaint, PrepareCache has cleared the mark and the second one is
// skipped. OnValueChanged comes last, and only for a real change, so its handler sees the new
// state.
void TsCheckBox::SetChecked(bool Value) {
  // A form's value is no click: no repaint, no click, no change event.
  if (ComponentState().Contains(csLoading)) {
    const bool disabled = ClicksDisabled();
    SetClicksDisabled(true);
    TCustomCheckBox::SetChecked(Value);
    SetClicksDisabled(disabled);
    return;
  }
  const bool changed = Value != Checked();
  if (changed) skinData_->BackgroundStale = true;
  TCustomCheckBox::SetChecked(Value);
  if (skinData_->BackgroundStale) Repaint();
  if (changed && OnValueChanged) OnValueChanged(this);
}

// Both indexes must be set: with only one, the control would have no image for its other state, so
// the list is ignored altogether.
bool TsCheckBox::ImageListSource() {
  return images_ && imgChecked_ >= 0 && imgUnchecked_ >= 0;
}

Integer TsCheckBox::GlyphMaskIndex(TCheckBoxState CheckState) {
  return MaskIndex(Scheckbox::BoxMaskName(CheckState));
}

// PaintState, when not -1, replaces the control's own state for drawing only; State() itself is
// not touched.
Integer TsCheckBox::StateMask() {
  return GlyphMaskIndex(Scheckbox::PaintState != -1 ? TCheckBoxState(Scheckbox::PaintState) : State());
}

Integer TsCheckBox::GlyphWidth() {
  if (ImageListSource()) return Scheckbox::FrameSize(images_->Width(), images_->Height()).cx;
  return TacCheckCtl::GlyphWidth();
}

Integer TsCheckBox::GlyphHeight() {
  if (ImageListSource()) return images_->Height();
  return TacCheckCtl::GlyphHeight();
}

bool TsCheckBox::DrawOwnGlyph() {
  if (!ImageListSource()) return false;
  const TRect cr = CheckRect();
  const Integer index = Checked() ? imgChecked_ : imgUnchecked_;
  const Integer iw = images_->Width(), ih = images_->Height();
  // An image that is no strip is drawn whole by the list: 16 x 16 has one frame, and 40 x 16 does
  // not divide evenly. A 48 x 16 image goes on as three frames. The height test comes first to
  // keep the divisions from meeting zero.
  if (ih <= 0 || iw / ih < 2 || iw % ih != 0) {
    images_->Draw(skinData_->CacheBitmap->Canvas(), cr.Left, cr.Top, index, true);
    return true;
  }
  // The alpha list renders at the size of the bitmap it is given: the strip's own.
  std::unique_ptr<TBitmap> tmp(Acraster::NewBmp32(iw, ih));
  const bool got = dynamic_cast<TsAlphaImageList*>(images_)
                       ? static_cast<TsAlphaImageList*>(images_)->GetBitmap32(index, tmp.get())
                       : images_->GetBitmap(index, tmp.get());
  if (!got) return false;  // the user glyph or the skin's instead of nothing
  PaintGlyph(tmp.get(),
             Scheckbox::FrameIndex(iw / ih, pressed_, Scommondata::ControlIsActive(skinData_), ReadOnly()));
  return true;
}

// The space key toggles on release, and only if the press was seen here; OnKeyUp then runs with
// the new state in place.
void TsCheckBox::SpaceReleased(bool WasPressed, TMessage& Message) {
  if (WasPressed) Toggle();
  KeyUpEvent(Message);
  FadeCheck();
}

// A handler run by the click may have resized the control. A fade made for the old width would
// then draw a picture of the wrong size, so it is dropped for a plain repaint.
void TsCheckBox::FadeCheck() {
  if (CtlFadeRunning() && skinData_->CacheBitmap && skinData_->CacheBitmap->Width() != Width()) {
    CtlStopFading();
    Repaint();
  }
}

bool TsCheckBox::CheckMessage(TMessage& Message) {
  switch (Message.Msg) {
    // BM_SETCHECK stops here while skinned: the state is ours to tell.
    case BM_GETCHECK:
      Message.Result = LRESULT(State());
      return true;
    case BM_SETCHECK:
      // Only a fade that has not reached its last step is stopped, so the new state is not hidden
      // behind frames of the old one.
      if (fadeTimer_ && fadeTimer_->State().Level < fadeTimer_->State().Iterations) CtlStopFading();
      // Written straight to the field, not through SetChecked, so setting the state by message
      // does not raise OnValueChanged from there.
      state_ = TCheckBoxState(Scheckbox::StateOfSetCheck(Message.WParam));
      Acctlprotocol::RepaintStale(*this);
      return true;
    case WM_LBUTTONUP:
      if (!InputAllowed()) return false;
      if (ReadOnly()) return true;
      // Toggles only when the press began on this control and the mouse has not left since. The
      // flag is cleared before OnMouseUp runs, so the handler finds the control released.
      if (pressed_) Toggle();
      pressed_ = false;
      MouseUpEvent(Message);
      FadeCheck();
      return true;
    // Returns false in both branches: the look is refreshed here, but the message still has to
    // reach the normal handling.
    case CM_CHANGED:
      if (Designing(this))
        skinData_->Invalidate();
      else
        ChangePaint(aeMouseUp, true);
      return false;
    default:
      return false;
  }
}

namespace Scheckbox {

void Initialization() {
  Typinfo::RegisterEnum<TvaAlign>("TvaAlign", {"vaTop", "vaMiddle", "vaBottom"});
  auto b = Typinfo::Register<TsCheckBox>();
  RegisterShared(b);
  b.Prop("ImgChecked", &TsCheckBox::ImgChecked, &TsCheckBox::SetImgChecked)
      .Prop("ImgUnchecked", &TsCheckBox::ImgUnchecked, &TsCheckBox::SetImgUnchecked)
      .Prop("Images", &TsCheckBox::Images, &TsCheckBox::SetImages);
  Publish::CheckBox(b, {"WordWrap"});
}

void Finalization() {}

}  // namespace Scheckbox
