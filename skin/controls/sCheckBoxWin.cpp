#include "skin/controls/sCheckBoxWin.h"

#include <algorithm>
#include <memory>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Messages.h"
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

Acctlprotocol::TacProtocolTraits CheckBoxTraits() {
  Acctlprotocol::TacProtocolTraits t;
  t.SilentKillFocusWhileDestroying = false;
  t.EraseFromCache = false;
  t.CommonFirst = true;
  t.PrintPassesOn = true;
  t.EndUpdatePassesOn = true;
  return t;
}

const Acctlprotocol::TacProtocolTraits kCheckBoxTraits = CheckBoxTraits();

TShiftState ShiftOf(const TMessage& m) {
  return KeysToShiftState(UINT(m.WParam));
}

}  // namespace

TsCheckBox::TsCheckBox(TComponent* AOwner) : TCustomCheckBox(AOwner) {
  skinData_ = new TsCtrlSkinData(this, true);
  skinData_->KindCode = 32;
  glyphChecked_ = new TBitmap();
  glyphUnChecked_ = new TBitmap();
  SetAutoSize(true);
}

TsCheckBox::~TsCheckBox() {
  CtlStopFading();
  System::Free(skinData_);
  System::Free(glyphChecked_);
  System::Free(glyphUnChecked_);
}

void TsCheckBox::AfterConstruction() {
  TCustomCheckBox::AfterConstruction();
  skinData_->Loaded();
}

void TsCheckBox::Loaded() {
  TCustomCheckBox::Loaded();
  skinData_->Loaded();
  AdjustSize();
}

const Acctlprotocol::TacProtocolTraits& TsCheckBox::CtlTraits() const {
  return kCheckBoxTraits;
}

void TsCheckBox::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomCheckBox::Notification(AComponent, Operation);
  // A freed image list leaves no dangling reference.
  if (Operation == opRemove && AComponent == images_) images_ = nullptr;
}

void TsCheckBox::ActionChange(TObject* Sender, bool CheckDefaults) {
  skinData_->BackgroundStale = true;
  TCustomCheckBox::ActionChange(Sender, CheckDefaults);
  Repaint();
}

TAlignment TsCheckBox::GetControlsAlignment() const {
  if (!UseRightToLeftAlignment()) return Alignment();
  return Alignment() == taLeftJustify ? taRightJustify : taLeftJustify;
}

// Setters -------------------------------------------------------------------
void TsCheckBox::SizeAgain() {
  if (AutoSize()) AdjustSize();
}

void TsCheckBox::SetDisabledKind(TsDisabledKind v) {
  if (disabledKind_ == v) return;
  disabledKind_ = v;
  skinData_->Invalidate();
}

void TsCheckBox::SetGlyphChecked(TBitmap* v) {
  glyphChecked_->Assign(v);
  SizeAgain();
  skinData_->Invalidate();
}

void TsCheckBox::SetGlyphUnChecked(TBitmap* v) {
  glyphUnChecked_->Assign(v);
  SizeAgain();
  Invalidate();
}

void TsCheckBox::SetImages(TCustomImageList* v) {
  if (images_ == v) return;
  if (images_) images_->RemoveFreeNotification(this);
  images_ = v;
  if (images_) images_->FreeNotification(this);
  SizeAgain();
  skinData_->Invalidate();
}

void TsCheckBox::SetImgChecked(Integer v) {
  if (imgChecked_ == v) return;
  imgChecked_ = v;
  SizeAgain();
  if (Checked()) skinData_->Invalidate();
}

void TsCheckBox::SetImgUnchecked(Integer v) {
  if (imgUnchecked_ == v) return;
  imgUnchecked_ = v;
  SizeAgain();
  if (!Checked()) skinData_->Invalidate();
}

void TsCheckBox::SetMargin(Integer v) {
  if (margin_ == v) return;
  margin_ = v;
  SizeAgain();
  Invalidate();
}

void TsCheckBox::SetTextIndent(Integer v) {
  if (textIndent_ == v) return;
  textIndent_ = v;
  SizeAgain();
  Invalidate();
}

void TsCheckBox::SetShowFocus(bool v) {
  if (showFocus_ == v) return;
  showFocus_ = v;
  Invalidate();
}

void TsCheckBox::SetWordWrap(bool v) {
  if (wordWrap_ == v) return;
  wordWrap_ = v;
  skinData_->BackgroundStale = true;
  if (AutoSize()) SetAutoSize(false);
  Repaint();
}

void TsCheckBox::SetVerticalAlign(TvaAlign v) {
  if (verticalAlign_ == v) return;
  verticalAlign_ = v;
  Repaint();
}

void TsCheckBox::SetChecked(bool Value) {
  if (ComponentState().Contains(csLoading)) return;
  const bool changed = Value != Checked();
  if (changed) skinData_->BackgroundStale = true;
  TCustomCheckBox::SetChecked(Value);
  if (skinData_->BackgroundStale) Repaint();
  if (changed && OnValueChanged) OnValueChanged(this);
}

// Glyph ---------------------------------------------------------------------
bool TsCheckBox::ImageListSource() {
  return images_ && imgChecked_ >= 0 && imgUnchecked_ >= 0;
}

bool TsCheckBox::Active() {
  return Scommondata::ControlIsActive(skinData_) && !ReadOnly();
}

TBitmap* TsCheckBox::Glyph() {
  TBitmap* b = Checked() ? glyphChecked_ : glyphUnChecked_;
  return b->Empty() ? nullptr : b;
}

Integer TsCheckBox::GlyphMaskIndex(TCheckBoxState CheckState) {
  TsSkinManager* m = skinData_->GetSkinManager();
  if (!m) return -1;
  return m->GetMaskIndex(m->Tables.FixedIndexes.GlobalSection, "GLOBALINFO",
                         Scheckbox::BoxMaskName(CheckState));
}

Integer TsCheckBox::SkinGlyphWidth(Integer MaskIndex) {
  TsSkinManager* m = skinData_->GetSkinManager();
  return m && m->IsValidImgIndex(MaskIndex) ? Smaskdata::WidthOfImage(m->Images[size_t(MaskIndex)]) : 0;
}

Integer TsCheckBox::SkinGlyphHeight(Integer MaskIndex) {
  TsSkinManager* m = skinData_->GetSkinManager();
  return m && m->IsValidImgIndex(MaskIndex) ? Smaskdata::HeightOfImage(m->Images[size_t(MaskIndex)]) : 0;
}

Integer TsCheckBox::GlyphWidth() {
  if (ImageListSource()) return Scheckbox::FrameSize(images_->Width(), images_->Height()).cx;
  TBitmap* g = Glyph();
  return g ? Scheckbox::FrameSize(g->Width(), g->Height()).cx : 16;
}

Integer TsCheckBox::GlyphHeight() {
  if (ImageListSource()) return images_->Height();
  TBitmap* g = Glyph();
  return g ? g->Height() : 16;
}

TRect TsCheckBox::SkinCheckRect(Integer MaskIndex) {
  const TSize g{SkinGlyphWidth(MaskIndex), SkinGlyphHeight(MaskIndex)};
  return Scheckbox::GlyphRect(Width(), Height(), g, margin_, GetControlsAlignment() == taRightJustify,
                              verticalAlign_);
}

TRect TsCheckBox::CheckRect() {
  if (ImageListSource() || glyphChecked_->Width() > 0)
    return Scheckbox::GlyphRect(Width(), Height(), TSize{GlyphWidth(), GlyphHeight()}, margin_,
                                GetControlsAlignment() == taRightJustify, verticalAlign_);
  const Integer checked = GlyphMaskIndex(cbChecked);
  TsSkinManager* m = skinData_->GetSkinManager();
  if (m && m->IsValidImgIndex(checked)) return SkinCheckRect(checked);
  return Rect(0, 0, 16, 16);
}

// Size ----------------------------------------------------------------------
TSize TsCheckBox::TextSize() {
  if (Caption().empty()) return TSize{0, 0};
  TBitmap* cache = skinData_->CacheBitmap;
  if (!cache) return TSize{0, 0};
  cache->Canvas()->Font()->Assign(Font());
  TRect r = Rect(0, 0, 0, 0);
  Sgraphutils::acDrawText(cache->Canvas()->Handle(), Caption(), r, DT_CALCRECT | DT_SINGLELINE);
  return TSize{r.Width(), r.Height()};
}

bool TsCheckBox::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
  const bool skinned = skinData_->Skinned();
  if (skinned) {
    if (ComponentState().Contains(csLoading) || !AutoSize()) return false;
    const TRect cr = CheckRect();
    const TSize s = Scheckbox::SkinnedAutoSize(TSize{cr.Width(), cr.Height()}, margin_, textIndent_,
                                               TextSize(), Caption().empty());
    NewWidth = s.cx, NewHeight = s.cy;
    return true;
  }
  if (AutoSize()) {
    const TSize s = Scheckbox::PlainAutoSize(TextSize());
    NewWidth = s.cx, NewHeight = s.cy;
    return true;
  }
  return TCustomCheckBox::CanAutoSize(NewWidth, NewHeight);
}

// Painting ------------------------------------------------------------------
bool TsCheckBox::PrepareCache() {
  Scommondata::InitCacheBmp(skinData_);
  TBitmap* bmp = skinData_->CacheBitmap;
  if (!bmp) return false;
  bmp->SetSize(Width(), Height());
  bmp->Canvas()->Font()->Assign(Font());
  bmp->Canvas()->Lock();
  TacBGInfo info;
  info.Origin = TPoint{Left(), Top()};
  info.Area = Rect(0, 0, Width(), Height());
  Sgraphutils::GetBGInfo(info, Parent(), false);
  bmp->Canvas()->Unlock();
  if (info.Kind == btNotReady) {
    skinData_->SetUpdating(true);
    return false;
  }
  if (info.Kind == btUnknown) {
    info.Kind = btCache;
    info.Bitmap = bmp;
  }
  const TCacheInfo ci = Sgraphutils::BGInfoToCI(info);
  const TPoint pos{Left(), Top()};
  Sgraphutils::PaintItem(skinData_, ci, true, Active() ? 1 : 0, Rect(0, 0, bmp->Width(), Height()), pos, bmp,
                         true);
  DrawCheckText();
  DrawCheckArea();
  if (!Enabled()) Salphagraph::BmpDisabledKind(bmp, disabledKind_, Parent(), ci, pos);
  skinData_->BackgroundStale = false;
  return true;
}

void TsCheckBox::DrawCheckText() {
  if (Caption().empty()) return;
  TCanvas* c = skinData_->CacheBitmap->Canvas();
  Scheckbox::TacCheckTextFacts f;
  f.Width = Width(), f.Height = Height();
  f.GlyphWidth = CheckRect().Width();
  f.Margin = margin_, f.TextIndent = textIndent_;
  f.GlyphLeft = Alignment() == taRightJustify;
  f.RightToLeft = !Svclutils::LeftToRight(this);
  f.WordWrap = wordWrap_;
  TRect m = Rect(0, 0, Scheckbox::TextRoom(f), 0);
  Sgraphutils::acDrawText(c->Handle(), Caption(), m,
                          DT_CALCRECT | (wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE));
  Scheckbox::TacCheckText t = Scheckbox::TextRect(f, TSize{m.Width(), m.Height()});
  Sgraphutils::acWriteTextEx(c, Caption().c_str(), true, t.Rect, t.Flags, skinData_, Active(),
                             skinData_->GetSkinManager());
  c->Pen()->SetStyle(psClear);
  c->Brush()->SetStyle(bsSolid);
  if (Focused() && showFocus_) {
    TRect r = t.Rect;
    if (!wordWrap_) r.Bottom -= 1;
    r.Top += 1;
    r = Rect(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1);
    Sgraphutils::FocusRect(c, r, clBtnFace, clBlack);
  }
}

void TsCheckBox::DrawCheckArea() {
  const TRect cr = CheckRect();
  if (ImageListSource()) {
    const Integer index = Checked() ? imgChecked_ : imgUnchecked_;
    const Integer iw = images_->Width(), ih = images_->Height();
    if (ih <= 0 || iw / ih < 2 || iw % ih != 0) {
      images_->Draw(skinData_->CacheBitmap->Canvas(), cr.Left, cr.Top, index, true);
      return;
    }
    std::unique_ptr<TBitmap> tmp(new TBitmap());
    const bool got = dynamic_cast<TsAlphaImageList*>(images_)
                         ? static_cast<TsAlphaImageList*>(images_)->GetBitmap32(index, tmp.get())
                         : images_->GetBitmap(index, tmp.get());
    if (got)
      PaintGlyph(tmp.get(), Scheckbox::FrameIndex(iw / ih, pressed_, Scommondata::ControlIsActive(skinData_),
                                                  ReadOnly()));
    return;
  }
  if (TBitmap* g = Glyph()) {
    if (g->Width() != 0)
      PaintGlyph(g, Scheckbox::FrameIndex(Scheckbox::FrameCount(g->Width(), g->Height()), pressed_,
                                          Scommondata::ControlIsActive(skinData_), ReadOnly()));
    return;
  }
  const Integer mask =
      GlyphMaskIndex(Scheckbox::PaintState != -1 ? TCheckBoxState(Scheckbox::PaintState) : State());
  TsSkinManager* m = skinData_->GetSkinManager();
  if (m && m->IsValidImgIndex(mask)) DrawSkinGlyph(mask);
}

void TsCheckBox::DrawSkinGlyph(Integer MaskIndex) {
  TBitmap* bmp = skinData_->CacheBitmap;
  TsSkinManager* m = skinData_->GetSkinManager();
  if (!bmp || bmp->Width() < 1 || !m || !m->IsValidImgIndex(MaskIndex)) return;
  const Integer state = Scheckbox::GlyphState(pressed_, Scommondata::ControlIsActive(skinData_), ReadOnly());
  TacRaster target = Acraster::RasterOf(bmp);
  TacRaster holder;
  const TacBGRaster bg = Salphagraph::BGOf(Acntutils::MakeCacheInfo(bmp, 0, 0), holder);
  Salphagraph::DrawSkinGlyph(target, SkinCheckRect(MaskIndex).TopLeft(), state, 1,
                             Skinpaintmanager::ImageOfOwner(m->Images[size_t(MaskIndex)]), bg);
}

void TsCheckBox::PaintGlyph(TBitmap* Bmp, Integer Index) {
  TBitmap* cache = skinData_->CacheBitmap;
  if (!cache || cache->Width() == 0 || !Bmp) return;
  if (Bmp->PixelFormat() != pf32bit) {
    Bmp->SetPixelFormat(pf32bit);
    TacRaster r = Acraster::RasterOf(Bmp);
    Salphagraph::FillAlphaRect(r, Rect(0, 0, Bmp->Width(), Bmp->Height()), 255);
  }
  const TRect cr = CheckRect();
  const Integer w = Scheckbox::FrameSize(Bmp->Width(), Bmp->Height()).cx;
  const TRect src = Rect(Index * w, 0, (Index + 1) * w, Bmp->Height());
  Sgraphutils::CopyByMask(cr, src, cache, Bmp, Sconst::EmptyCI, true);
}

void TsCheckBox::PaintControl(HDC DC) {
  if (skinData_->GetUpdating() || CtlFadeRunning() || !PrepareCache()) return;
  Salphagraph::UpdateCorners(skinData_, 0, TsCorners{scLeftTop, scLeftBottom, scRightTop, scRightBottom});
  BitBlt(DC, 0, 0, Width(), Height(), skinData_->CacheBitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TsCheckBox::PaintHandler(TMessage& Message) {
  auto* given = reinterpret_cast<HDC>(Message.WParam);
  const bool useGiven = given && skinData_->PrintTargetDC;
  PAINTSTRUCT ps{};
  HDC dc = useGiven ? given : BeginPaint(Handle(), &ps);
  if (skinData_->GetUpdating()) {
    skinData_->SetUpdating(true);
  } else {
    const int saved = SaveDC(dc);
    PaintControl(dc);
    RestoreDC(dc, saved);
  }
  if (!useGiven) EndPaint(Handle(), &ps);
}

void TsCheckBox::CtlPaint(HDC DC) {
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
void TsCheckBox::ChangePaint(TacAnimatEvent Event, bool Halved) {
  Sfade::DoChangePaint(fadeTimer_, skinData_, Halved, Sfade::EventEnabled(Event, animatEvents_, nullptr),
                       fdUp);
}

void TsCheckBox::FadeCheck() {
  if (CtlFadeRunning() && skinData_->CacheBitmap && skinData_->CacheBitmap->Width() != Width()) {
    CtlStopFading();
    Repaint();
  }
}

void TsCheckBox::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  using Acctlprotocol::TacCmdStep;
  CtlStopFading();
  Scommondata::CommonWndProc(Message, skinData_);
  if (Step == TacCmdStep::SkinRemoved) {
    if (HandleAllocated()) SendMessageA(Handle(), BM_SETCHECK, WPARAM(State()), 0);
    if (!Designing(this) && Svclutils::uxthemeLib && Svclutils::Ac_SetWindowTheme && HandleAllocated())
      Svclutils::Ac_SetWindowTheme(Handle(), nullptr, nullptr);
    Repaint();
  } else if (Step == TacCmdStep::Refresh) {
    SizeAgain();
    Repaint();
  }
}

// What the class library's check box gets without a skin, with the read-only
// guard and the pressed flag; true when the message is dropped.
bool TsCheckBox::Unplain(TMessage& Message) {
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
      return ReadOnly() && pressed_ && !ControlState().Contains(csCreating);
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

void TsCheckBox::WndProc(TMessage& Message) {
  if (!skinData_->Skinned(true)) {
    if (Message.Msg != Smessages::SM_ALPHACMD && Unplain(Message)) return;
    Acctlprotocol::Dispatch(*this, Message);
    return;
  }
  switch (Message.Msg) {
    case CM_MOUSEENTER:
      if (Enabled() && !Designing(this) && !skinData_->MouseOver) {
        skinData_->MouseOver = true;
        ChangePaint(aeMouseEnter);
      }
      break;
    case CM_MOUSELEAVE:
      if (Enabled() && !Designing(this)) {
        skinData_->MouseOver = false;
        pressed_ = false;
        ChangePaint(aeMouseLeave);
      }
      break;
    case WM_SETFOCUS:
    case CM_ENTER:
      if (Designing(this)) break;
      if (Enabled()) {
        CtlAncestor(Message);
        skinData_->BackgroundStale = true;
        if (fadeTimer_)
          fadeTimer_->Change();
        else
          Repaint();
      }
      return;
    case WM_KILLFOCUS:
    case CM_EXIT:
      if (Designing(this) || !Enabled()) break;
      CtlStopFading();
      Acctlprotocol::QuietAncestor(*this, Message);
      skinData_->HasFocus = false;
      skinData_->MouseOver = false;
      skinData_->Invalidate();
      return;
    default:
      break;
  }
  Acctlprotocol::Dispatch(*this, Message);
}

bool TsCheckBox::CtlMessage(TMessage& Message) {
  const bool input = Enabled() && !Designing(this);
  switch (Message.Msg) {
    case WM_ENABLE:
    case WM_NCPAINT:
      return true;
    case BM_SETCHECK:
      if (fadeTimer_ && fadeTimer_->State().Level < fadeTimer_->State().Iterations) CtlStopFading();
      state_ = TCheckBoxState(Scheckbox::StateOfSetCheck(Message.WParam));
      Acctlprotocol::RepaintStale(*this);
      return true;
    case WM_KEYDOWN:
      if (!input || Message.WParam != VK_SPACE) return false;
      if (ReadOnly()) return true;
      pressed_ = true;
      if (!Focused()) {
        const bool was = clicksDisabled_;
        clicksDisabled_ = true;
        SetFocus();
        clicksDisabled_ = was;
      }
      Repaint();
      if (OnKeyDown) {
        Word key = Word(Message.WParam);
        OnKeyDown(this, key, KeyDataToShiftState(Message.LParam));
      }
      return true;
    case WM_KEYUP:
      if (!input || Message.WParam != VK_SPACE) return false;
      if (ReadOnly()) return true;
      if (pressed_) {
        pressed_ = false;
        Toggle();
      }
      if (OnKeyUp) {
        Word key = Word(Message.WParam);
        OnKeyUp(this, key, KeyDataToShiftState(Message.LParam));
      }
      FadeCheck();
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!input || DragMode() != dmManual) return false;
      if (ReadOnly()) return true;
      if (Message.Msg == WM_LBUTTONDBLCLK) {
        if (OnDblClick) OnDblClick(this);
      } else if (OnMouseDown) {
        OnMouseDown(this, mbLeft, ShiftOf(Message), Integer(int16_t(LOWORD(Message.LParam))),
                    Integer(int16_t(HIWORD(Message.LParam))));
      }
      pressed_ = true;
      ChangePaint(aeMouseDown, true);
      if (!Focused()) SetFocus();
      return true;
    case WM_LBUTTONUP:
      if (!input) return false;
      if (ReadOnly()) return true;
      if (pressed_) Toggle();
      pressed_ = false;
      if (OnMouseUp)
        OnMouseUp(this, mbLeft, ShiftOf(Message), Integer(int16_t(LOWORD(Message.LParam))),
                  Integer(int16_t(HIWORD(Message.LParam))));
      FadeCheck();
      return true;
    case CM_ENABLEDCHANGED:
      CtlAncestor(Message);
      Repaint();
      return true;
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
      SizeAgain();
      Repaint();
      return true;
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
  Typinfo::Register<TsCheckBox>()
      .Prop("SkinData", &TsCheckBox::SkinData, nullptr)
      .Prop("AnimatEvents", &TsCheckBox::AnimatEvents, &TsCheckBox::SetAnimatEvents)
      .Default(Int64(1) << aeGlobalDef)
      .Prop("DisabledKind", &TsCheckBox::DisabledKind, &TsCheckBox::SetDisabledKind)
      .Default(Int64(1) << dkBlended)
      .Prop("GlyphChecked", &TsCheckBox::GlyphChecked, &TsCheckBox::SetGlyphChecked)
      .Prop("GlyphUnChecked", &TsCheckBox::GlyphUnChecked, &TsCheckBox::SetGlyphUnChecked)
      .Prop("ImgChecked", &TsCheckBox::ImgChecked, &TsCheckBox::SetImgChecked)
      .Prop("ImgUnchecked", &TsCheckBox::ImgUnchecked, &TsCheckBox::SetImgUnchecked)
      .Prop("Images", &TsCheckBox::Images, &TsCheckBox::SetImages)
      .Prop("Margin", &TsCheckBox::Margin, &TsCheckBox::SetMargin)
      .Default(2)
      .Prop("ReadOnly", &TsCheckBox::ReadOnly, &TsCheckBox::SetReadOnly)
      .Default(0)
      .Prop("ShowFocus", &TsCheckBox::ShowFocus, &TsCheckBox::SetShowFocus)
      .Default(1)
      .Prop("TextIndent", &TsCheckBox::TextIndent, &TsCheckBox::SetTextIndent)
      .Default(0)
      .Prop("WordWrap", &TsCheckBox::WordWrap, &TsCheckBox::SetWordWrap)
      .Default(0)
      .Prop("VerticalAlign", &TsCheckBox::VerticalAlign, &TsCheckBox::SetVerticalAlign)
      .Default(vaMiddle)
      .Prop("OnValueChanged", &TsCheckBox::OnValueChanged);
}

void Finalization() {}

}  // namespace Scheckbox
