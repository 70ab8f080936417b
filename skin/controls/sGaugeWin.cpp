/*
 * Paints a progress gauge as text, bar, pie or needle, with the skin's pictures or in plain
 * colours, and runs a light along skinned bars. Paint takes the classic route or fills the skin
 * data's cache through PrepareCache and SkinPaintBody and copies it to the screen. Timer ticks
 * take the same skinned route without waiting for a paint message. Both routes share the cache,
 * the light's schedule and two kept pictures, the stretched light and the last bar without light.
 * While the form loads, limits and progress are stored unchecked, and Loaded then puts the
 * progress between the limits.
 */
#include "skin/controls/sGaugeWin.h"

#include "classlib/rtl/Win32.h"

#include <cmath>
#include <memory>

#include "classlib/rtl/Streams.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Publish.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/sConst.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/acPNGWin.h"
#include "skin/graphics/sGraphUtils.h"
#include "skin/graphics/sGraphUtilsWin.h"

using Smessages::SM_ALPHACMD;

namespace {

Acctlprotocol::TacProtocolTraits GaugeTraits() {
  Acctlprotocol::TacProtocolTraits t;
  t.SilentKillFocusWhileDestroying = false;
  t.OwnsPainting = true;
  t.UnskinnedHover = false;
  // No fade: 16, 23 and 24 go on as any message.
  t.FadeSteps = false;
  return t;
}

const Acctlprotocol::TacProtocolTraits kGaugeTraits = GaugeTraits();

using TBmp = std::unique_ptr<TBitmap>;

constexpr double kPi = 3.14159265358979323846;

HDC DCOf(TBitmap* b) {
  return b->Canvas()->Handle();
}

void Fill(HDC dc, const TRect& r, TColor c) {
  Sgraphutils::FillDC(dc, r, c);
}

// A solid pen and brush selected into dc while it lives.
class TPenBrush {
 public:
  TPenBrush(HDC dc, TColor pen, TColor brush, bool clearBrush = false) : dc_(dc) {
    pen_ = CreatePen(PS_SOLID, 1, COLORREF(Graphics::ColorToRGB(pen)));
    brush_ = clearBrush ? static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))
                        : CreateSolidBrush(COLORREF(Graphics::ColorToRGB(brush)));
    ownBrush_ = !clearBrush;
    oldPen_ = SelectObject(dc, pen_);
    oldBrush_ = SelectObject(dc, brush_);
  }
  ~TPenBrush() {
    // The old objects go back first, because GDI does not delete a pen or brush that is still
    // selected into a DC. Nested instances unwind in reverse order, so the DC ends with what it
    // held before. A stock brush is not deleted.
    SelectObject(dc_, oldPen_);
    SelectObject(dc_, oldBrush_);
    DeleteObject(pen_);
    if (ownBrush_) DeleteObject(brush_);
  }
  TPenBrush(const TPenBrush&) = delete;
  TPenBrush& operator=(const TPenBrush&) = delete;

 private:
  HDC dc_;
  HPEN pen_;
  HBRUSH brush_;
  HGDIOBJ oldPen_, oldBrush_;
  bool ownBrush_;
};

// The slice of a pie for a percentage: its start point on the ellipse.
TPoint PieStart(Integer percent, Integer w, Integer h) {
  // The angle starts at the top and runs clockwise: 0 percent gives the top, 25 the right end, 50
  // the bottom and 75 the left end. GDI's Pie draws counterclockwise from start to end, so callers
  // pass this point as the start and the top as the end; 25 percent then fills the upper right
  // quarter.
  const double a = (percent / 50.0 + 0.5) * kPi;
  const Integer mx = w / 2, my = h / 2;
  return TPoint{Integer(std::nearbyint(mx * (1 - std::cos(a)))),
                Integer(std::nearbyint(my * (1 - std::sin(a))))};
}

// The needle's far end for a percentage.
TPoint NeedleEnd(Integer percent, Integer mx, Integer bottom) {
  // The needle swings from left to right over the top: 0 percent gives (0, bottom), 50 gives (mx,
  // 0) and 100 gives (2 * mx, bottom).
  const double a = percent / 100.0 * kPi;
  return TPoint{Integer(std::nearbyint(mx * (1 - std::cos(a)))),
                Integer(std::nearbyint(bottom * (1 - std::sin(a))))};
}

void HalfEllipse(HDC dc, const TRect& r) {
  const Integer w = r.Width(), h = r.Height();
  // The ellipse is about twice as high as the rectangle, so its centre lies near the bottom edge,
  // and the arc from the right end counterclockwise to the left end is the upper half.
  Pie(dc, r.Left, r.Top, w, 2 * h - 1, r.Left + w, r.Bottom - 1, r.Left, r.Bottom - 1);
}

}  // namespace

// ---------------------------------------------------------------------------
TacGaugeTimer::TacGaugeTimer(TComponent* AOwner, TsGauge* Gauge) : TacClockTimer(AOwner), gauge_(Gauge) {
  TTimer::SetEnabled(false);
  SetInterval(Cardinal(Sgauge::AnimInterval));
  SetOnTimer(System::MethodOf<&TacGaugeTimer::Idle>(this));
}

void TacGaugeTimer::Timer() {
  if (gauge_) gauge_->TimerAction(this);
}

// ---------------------------------------------------------------------------
TsGauge::TsGauge(TComponent* AOwner) : TGraphicControl(AOwner) {
  timer_ = new TacGaugeTimer(this, this);
  skinData_ = new TsCtrlSkinData(this, false);
  skinData_->KindCode = 161;
  controlStyle_.Include(csOpaque);
  // One more than the cycle's length makes the first tick begin a cycle at once, whatever
  // AnimLongDelay is set to.
  light_.Elapsed = Sgauge::AnimLongDelay + 1;
  SetWidth(120);
  SetHeight(30);
}

TsGauge::~TsGauge() {
  // The timer stops before anything is freed, because a tick would reach the skin data and the
  // pictures.
  timer_->Enable(false);
  System::Free(skinData_);
  System::Free(timer_);
  System::Free(strip_);
  System::Free(barCache_);
}

void TsGauge::AfterConstruction() {
  TGraphicControl::AfterConstruction();
  skinData_->Loaded();
}

void TsGauge::Loaded() {
  TGraphicControl::Loaded();
  // The form may give the progress before its limits.
  progress_ = Sgauge::HoldProgress(progress_, minValue_, maxValue_);
  skinData_->Loaded();
  if (!Designing() && animated_ && !timer_->Running()) timer_->Enable(true);
}

const Acctlprotocol::TacProtocolTraits& TsGauge::CtlTraits() const {
  return kGaugeTraits;
}

// Values ----------------------------------------------------------------------
Integer TsGauge::GetPercentDone() const {
  // The differences are taken in 64 bits, since limits at both ends of the integer range lie
  // further apart than an Integer can hold. Limits 50 and 150 with progress 97 give 47.
  return Sgauge::GaugePercentDone(int64_t(progress_) - minValue_, int64_t(maxValue_) - minValue_);
}

Integer TsGauge::AnimStep() const {
  return Sgauge::AnimStep(kind_ == gkVerticalBar ? Height() : Width());
}

void TsGauge::AddProgress(Integer Value) {
  SetProgress(Sgauge::AddSaturated(progress_, Value));
  Refresh();
}

void TsGauge::SetMinValue(Integer Value) {
  if (Value == minValue_) return;
  // While the form loads, one limit may arrive before the other, so this check and the correction
  // below are left out and Loaded settles the progress. Later a minimum above the maximum throws
  // before anything is stored. Progress pulled up to the new minimum is written straight to the
  // field, so OnChange is not called.
  if (Value > maxValue_ && !Loading())
    throw EInvalidOperation(Sgauge::RangeErrorText(-2147483647, int64_t(maxValue_) - 1));
  minValue_ = Value;
  if (progress_ < Value && !Loading()) progress_ = Value;
  Refresh();
}

void TsGauge::SetMaxValue(Integer Value) {
  if (Value == maxValue_) return;
  if (Value < minValue_ && !Loading())
    throw EInvalidOperation(Sgauge::RangeErrorText(int64_t(minValue_) + 1, 2147483647));
  maxValue_ = Value;
  if (progress_ > Value && !Loading()) progress_ = Value;
  Refresh();
}

void TsGauge::SetProgress(Integer Value) {
  if (Loading()) {
    progress_ = Value;
    return;
  }
  // The old percentage must be taken before the field changes, as it decides about the refresh.
  // With limits 0 and 1000, going from 470 to 480 moves 47 to 48 percent and refreshes the gauge.
  // OnChange follows each change of the held value, even within one percent.
  const Integer before = GetPercentDone();
  Value = Sgauge::HoldProgress(Value, minValue_, maxValue_);
  if (Value == progress_) return;
  progress_ = Value;
  if (GetPercentDone() != before) {
    if (!Sconst::RestrictDrawing) skinData_->BackgroundStale = true;
    Refresh();
  }
  if (OnChange) OnChange(this);
}

void TsGauge::SetKind(TsGaugeKind Value) {
  if (Acctlprotocol::Store(kind_, Value)) Refresh();
}

void TsGauge::SetShowText(bool Value) {
  showText_ = Value;
  Refresh();
}

void TsGauge::SetCalcPercents(bool Value) {
  calcPercents_ = Value;
  skinData_->Invalidate();
}

void TsGauge::SetSuffix(const AnsiString& Value) {
  if (Acctlprotocol::Store(suffix_, Value)) skinData_->Invalidate();
}

void TsGauge::SetBorderStyle(TBorderStyle Value) {
  borderStyle_ = Value;
  Refresh();
}

void TsGauge::SetForeColor(TColor Value) {
  foreColor_ = Value;
  Repaint();
}

void TsGauge::SetBackColor(TColor Value) {
  backColor_ = Value;
  Refresh();
}

void TsGauge::SetAnimated(bool Value) {
  if (!Acctlprotocol::Store(animated_, Value) || Designing()) return;
  // The section of an upright bar depends on this setting, so the kept bar goes. Switching off
  // also invalidates the gauge, since the last light would otherwise stay on the screen.
  DropBar();
  timer_->Enable(Value);
  if (!Value) skinData_->Invalidate();
}

void TsGauge::SetProgressSkin(const AnsiString& Value) {
  if (!Acctlprotocol::Store(progressSkin_, Value)) return;
  DropBar();
  skinData_->BackgroundStale = true;
  Repaint();
}

void TsGauge::DropBar() {
  // SkinPaintAsBar recognises the kept bar by width and height alone, so a change of its look at
  // the same size must drop it here. The null pointer then makes the next painting build it anew.
  System::Free(barCache_);
  barCache_ = nullptr;
}

AnsiString TsGauge::PaintedText() {
  // A skinned bar asks for this text twice in one painting, once for the whole gauge and once
  // inside the bar. An OnPaintText handler must answer the same both times, or the two parts do
  // not fit together.
  AnsiString text = Sgauge::GaugeText(calcPercents_ ? GetPercentDone() : progress_, suffix_);
  if (OnPaintText) OnPaintText(this, text);
  return text;
}

// The light -------------------------------------------------------------------
void TsGauge::TimerAction(TObject*) {
  // Without a skin there is no light, so the timer stops itself; the Refresh command in
  // CtlSkinCommand starts it again.
  if (!skinData_->Skinned()) {
    timer_->Enable(false);
    return;
  }
  const Integer length = kind_ == gkVerticalBar ? Height() : Width();
  if (!light_.Due(length)) return;
  // The tick paints straight onto the canvas, so it first checks that the gauge can be seen and
  // has something filled. PrepareCache stands last because it does the costly work.
  if (Visible() && progress_ > 0 && Parent() && Parent()->HandleAllocated() &&
      IsWindowVisible(Parent()->Handle()) && PrepareCache()) {
    Salphagraph::UpdateCorners(skinData_, 0, TsCorners{scLeftTop, scLeftBottom, scRightTop, scRightBottom});
    BitBlt(Canvas()->Handle(), 0, 0, Width(), Height(), DCOf(skinData_->CacheBitmap), 0, 0, SRCCOPY);
  }
  // The light moves on even when nothing was painted, so a hidden gauge keeps its rhythm.
  light_.Advance(AnimStep());
}

void TsGauge::UpdateLighting() {
  // The picture is loaded and unpacked on each call, so SkinPaintAsBar comes here only when the
  // strip is absent or no longer fits the bar's thickness.
  TResourceStream s(nullptr, "ACGL", Streams::rtRCData);
  Acpng::TPNGGraphic png;
  png.LoadFromStream(&s);
  const Integer thick = kind_ == gkVerticalBar ? Width() : Height();
  if (!strip_) strip_ = Sgraphutils::CreateBmp32(Sgauge::AnimSize, thick);
  strip_->SetSize(Sgauge::AnimSize, thick);
  TRaster pic = png.Raster();
  TRaster strip = strip_->Raster();
  if (pic.PixelFormat() != pf32bit) pic.SetPixelFormat(pf32bit);
  Sgauge::StretchLight(pic, Sgauge::LightSourceTop(pic.Height(), thick, Height()), strip);
}

// Skinned painting ------------------------------------------------------------
bool TsGauge::Reserved() {
  const TsGeneralData* s = Acctlprotocol::SectionOf(skinData_);
  return s && s->ReservedBoolean;
}

bool TsGauge::PrepareCache() {
  Scommondata::InitCacheBmp(skinData_);
  TBitmap* cache = skinData_->CacheBitmap;
  if (!cache || cache->Empty()) return false;
  TCacheInfo ci;
  Scommondata::GetParentCache(skinData_, ci);
  const TRect whole = Rect(0, 0, Width(), Height());
  const TPoint at{Left(), Top()};
  if (Reserved() && (kind_ == gkHorizontalBar || kind_ == gkVerticalBar)) {
    // The order matters: background, then body, then the border mask, so that the border lies over
    // the bar's edges.
    Sgraphutils::PaintItemBG(skinData_, ci, 0, whole, at, cache);
    SkinPaintBody(whole);
    if (const TsMaskData* md = Acctlprotocol::BorderOf(skinData_))
      Salphagraph::DrawSkinRect(cache, whole, ci, *md, 0, false, skinData_->GetSkinManager());
  } else {
    TsSkinManager* m = skinData_->GetSkinManager();
    // Without its section the gauge stands on its parent's background, not
    // on an empty (black) cache, in a frame that shows on it.
    const bool sectionless = !m || !m->IsValidSkinIndex(skinData_->SectionIndex);
    if (sectionless) {
      // In the parent's picture the gauge's corner lies at Left + OffsetX, Top + OffsetY. Without
      // a ready picture the parent's colour fills the area.
      if (ci.Ready && ci.Bitmap)
        BitBlt(DCOf(cache), 0, 0, Width(), Height(), DCOf(ci.Bitmap), Left() + ci.OffsetX, Top() + ci.OffsetY,
               SRCCOPY);
      else
        Fill(DCOf(cache), whole, ci.BackColor);
    }
    // Measured before the body is painted, so that the frame is chosen against the background and
    // not against the bar's colours.
    const TColor under = Sgraphutils::MeanColour(cache, whole);
    Sgraphutils::PaintItem(skinData_, ci, true, 0, whole, at, cache, false);
    SkinPaintBody(whole);
    if (sectionless && borderStyle_ == bsSingle && under != clNone) {
      const TColor frame = Sgraphutils::ReadableOn(
          {Graphics::ColorToRGB(clBtnShadow), Graphics::ColorToRGB(clWindowFrame)}, under);
      const HBRUSH b = CreateSolidBrush(COLORREF(frame));
      const RECT r{0, 0, Width(), Height()};
      FrameRect(DCOf(cache), &r, b);
      DeleteObject(b);
    }
  }
  skinData_->BackgroundStale = false;
  return true;
}

void TsGauge::SkinPaintBody(const TRect& R) {
  // For a bar the text is first written over the whole gauge; the bar then covers its part and
  // writes the same text again with its own section, so the look can change in the middle of a
  // letter. For gkText this first step is all.
  if (showText_) SkinPaintAsText(R);
  switch (kind_) {
    case gkHorizontalBar:
    case gkVerticalBar:
      SkinPaintAsBar(R);
      break;
    case gkPie:
      SkinPaintAsPie(R);
      break;
    case gkNeedle:
      SkinPaintAsNeedle(R);
      break;
    default:
      break;
  }
}

namespace {
constexpr Cardinal kTextFlags = DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;
}

void TsGauge::SkinPaintAsText(const TRect& R) {
  TCanvas* c = skinData_->CacheBitmap->Canvas();
  c->Font()->Assign(Font());
  c->Pen()->SetStyle(psInsideFrame);
  c->Brush()->SetStyle(bsClear);
  TRect r = R;
  const AnsiString text = PaintedText();
  Sgraphutils::WriteTextEx(c, text.c_str(), true, r, Svclutils::GetStringFlags(this, taCenter) | kTextFlags,
                           skinData_, false);
}

void TsGauge::BarText(TBitmap* Bar, Integer Section, TRect R) {
  // R is the whole gauge measured from the bar's bitmap and may reach beyond it. The bitmap cuts
  // off the rest, and the letters line up with those outside the bar.
  TCanvas* c = Bar->Canvas();
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsClear);
  const AnsiString text = PaintedText();
  Sgraphutils::WriteTextEx(c, text.c_str(), true, R, Svclutils::GetStringFlags(this, taCenter) | kTextFlags,
                           Section, false, skinData_->GetSkinManager());
}

void TsGauge::SkinPaintAsBar(const TRect& R) {
  TBitmap* cache = skinData_->CacheBitmap;
  TsSkinManager* m = skinData_->GetSkinManager();
  if (!m) return;
  TCacheInfo ci = Acntutils::MakeCacheInfo(cache, 0, 0);
  const bool vertical = kind_ == gkVerticalBar;
  // An animated upright bar takes the lying section, because it is painted lying and turned
  // afterwards.
  std::string section =
      !progressSkin_.empty() ? progressSkin_ : (vertical && !animated_ ? "PROGRESSV" : "PROGRESSH");
  Integer index = m->GetSkinIndex(section);
  const Integer percent = GetPercentDone();
  const Integer w = R.Width(), h = R.Height();
  if (vertical && !animated_ && m->IsValidSkinIndex(index)) {
    // Upright: painted from the bottom, the text centred on the whole gauge.
    const Integer l = Sgauge::BarLength(percent, h);
    if (l <= 0) return;
    // With height 100 and 47 percent the bar takes 47 rows from row 53 down. The text rectangle
    // then runs from -53 to 47, the whole gauge seen from the bar's top.
    const Integer y0 = Height() - l;
    TBmp bar(Sgraphutils::CreateBmp32(w, R.Bottom - y0));
    Sgraphutils::PaintItem(index, section, ci, true, 0, Rect(0, 0, w, R.Bottom - y0), TPoint{R.Left, y0},
                           bar.get(), m);
    if (showText_) BarText(bar.get(), index, Rect(R.Left, R.Top - y0, R.Right, R.Bottom - y0));
    BitBlt(DCOf(cache), R.Left, y0, w, bar->Height(), DCOf(bar.get()), 0, 0, SRCCOPY);
    return;
  }
  if (vertical && !m->IsValidSkinIndex(index)) {
    section = "PROGRESSH";
    index = m->GetSkinIndex(section);
  }
  const Integer length = vertical ? h : w, thick = vertical ? w : h;
  TBmp lyingBg;
  if (vertical) {
    // The bar is painted lying over the background turned the same way.
    TBitmap* part = Sgraphutils::CreateBmp32(w, h);
    BitBlt(DCOf(part), 0, 0, w, h, DCOf(cache), R.Left, R.Top, SRCCOPY);
    lyingBg.reset(Sgraphutils::MakeRotated90(part, true, true));
    ci.Bitmap = lyingBg.get();
  }
  const Integer l = Sgauge::BarLength(percent, length);
  TBmp bar(Sgraphutils::CreateBmp32(length, thick));
  if (l <= 0) return;
  if (!m->IsValidSkinIndex(index)) {
    SystemBar(R, l);
    return;
  }
  bar->SetSize(l, thick);
  const bool reserved = Reserved();
  // This test is only a rough one: once the light has passed the bar's end, LightPart returns an
  // empty rectangle and the steps below leave the bar unlit.
  const bool light = animated_ && light_.Position < Sgauge::AnimSize + l;
  Sgauge::TacLightPart a;
  TBmp lightMask;
  if (light) {
    if (!strip_ || strip_->Width() != Sgauge::AnimSize || strip_->Height() != thick) UpdateLighting();
    a = Sgauge::LightPart(light_.Position, l, thick);
    const Integer lrgn = reserved ? -1 : m->GetMaskIndex(index, section, "LRGN");
    if (!a.Bar.IsEmpty() && m->IsValidImgIndex(lrgn)) {
      // The bar's bitmap serves as a scratch area here: the mask is drawn on it over white, and
      // the lit part is copied out. This must come before the bar itself is painted, which
      // overwrites it.
      TCacheInfo white = ci;
      white.BackColor = clWhite;
      white.Ready = false;
      Salphagraph::DrawSkinRect(bar.get(), Rect(0, 0, l, thick), white, m->Images[size_t(lrgn)], 0, false, m);
      lightMask.reset(Sgraphutils::CreateBmp32(a.Bar.Width(), a.Bar.Height()));
      BitBlt(DCOf(lightMask.get()), 0, 0, a.Bar.Width(), a.Bar.Height(), DCOf(bar.get()), a.Bar.Left,
             a.Bar.Top, SRCCOPY);
    }
  }
  // At an unchanged size the bar is copied from the last painting, so a light tick need not paint
  // the skin again. The copy is stored before the light is added; otherwise old light would pile
  // up in it.
  if (barCache_ && barCache_->Width() == l && barCache_->Height() == thick) {
    BitBlt(DCOf(bar.get()), 0, 0, l, thick, DCOf(barCache_), 0, 0, SRCCOPY);
  } else {
    if (reserved)
      Sgraphutils::PaintItemBG(index, section, ci, 0, Rect(0, 0, l, thick), TPoint{0, 0}, bar.get(), m, -1,
                               -1, TColor(0xFF00FF));
    else
      Sgraphutils::PaintItem(index, section, ci, true, 0, Rect(0, 0, l, thick), TPoint{0, 0}, bar.get(), m,
                             -1, -1);
    if (!barCache_) barCache_ = Sgraphutils::CreateBmp32(l, thick);
    barCache_->SetSize(l, thick);
    BitBlt(DCOf(barCache_), 0, 0, l, thick, DCOf(bar.get()), 0, 0, SRCCOPY);
  }
  if (light && !a.Bar.IsEmpty()) {
    const TRect from = Rect(a.StripX, a.Bar.Top, a.StripX + a.Bar.Width(), a.Bar.Bottom);
    if (lightMask) {
      TBmp under(Sgraphutils::CreateBmp32(a.Bar.Width(), a.Bar.Height()));
      TBmp lit(Sgraphutils::CreateBmp32(a.Bar.Width(), a.Bar.Height()));
      BitBlt(DCOf(under.get()), 0, 0, a.Bar.Width(), a.Bar.Height(), DCOf(bar.get()), a.Bar.Left, a.Bar.Top,
             SRCCOPY);
      BitBlt(DCOf(lit.get()), 0, 0, a.Bar.Width(), a.Bar.Height(), DCOf(strip_), from.Left, from.Top,
             SRCCOPY);
      // GDI may still hold the copies above in its batch. The flush completes them before the
      // pixels are read directly from memory.
      GdiFlush();
      TRaster ra = under->Raster(), rb = lit->Raster(), rm = lightMask->Raster();
      Sgraphutils::SumByMaskWith32(ra, rb, rm, Rect(0, 0, a.Bar.Width(), a.Bar.Height()));
      BitBlt(DCOf(bar.get()), a.Bar.Left, a.Bar.Top, a.Bar.Width(), a.Bar.Height(), DCOf(under.get()), 0, 0,
             SRCCOPY);
    } else {
      Sgraphutils::CopyBmp32(a.Bar, from, bar.get(), strip_, Sconst::EmptyCI, false, clNone, 0, false);
    }
  }
  if (vertical) {
    // The release takes the lying bitmap out of bar, so the reset does not delete it after
    // MakeRotated90 has had it. The text is written after the turn and so stays level. With height
    // 100 and l 47 its rectangle runs from -53 to 47, as for the upright bar.
    TBitmap* lying = bar.release();
    bar.reset(Sgraphutils::MakeRotated90(lying, false, true));
    if (showText_)
      BarText(bar.get(), index, Rect(R.Left, R.Top + l - Height(), R.Right, R.Bottom + l - Height()));
    BitBlt(DCOf(cache), 0, Height() - l, bar->Width(), l, DCOf(bar.get()), 0, 0, SRCCOPY);
  } else {
    if (showText_) BarText(bar.get(), index, R);
    BitBlt(DCOf(cache), R.Left, R.Top, l, thick, DCOf(bar.get()), 0, 0, SRCCOPY);
  }
}

// A skin is on but has no section for the gauge: it paints as skinned, on
// its parent's background, rather than as the classic black gauge.
bool TsGauge::SectionMissing() {
  TsSkinManager* m = skinData_->GetSkinManager();
  return m && m->Active() && !skinData_->SkinSection().empty() &&
         !m->IsValidSkinIndex(skinData_->SectionIndex);
}

// A skin without a progress section: the filled part in the system's
// highlight, its part of the text in the highlight's text colour.
void TsGauge::SystemBar(const TRect& R, Integer L) {
  TBitmap* cache = skinData_->CacheBitmap;
  const TRect part = kind_ == gkVerticalBar ? Rect(R.Left, R.Bottom - L, R.Right, R.Bottom)
                                            : Rect(R.Left, R.Top, R.Left + L, R.Bottom);
  Fill(DCOf(cache), part, clHighlight);
  if (!showText_) return;
  TCanvas* c = cache->Canvas();
  c->Font()->Assign(Font());
  c->Font()->SetColor(clHighlightText);
  c->Brush()->SetStyle(bsClear);
  // The clip keeps the highlight's text colour inside the filled part, while the text is laid out
  // on the whole gauge, so both colours form one line. The DC holds its own copy of the region.
  // The clip must come off again, or later drawing on this canvas would be cut too.
  const HRGN clip = CreateRectRgn(part.Left, part.Top, part.Right, part.Bottom);
  SelectClipRgn(c->Handle(), clip);
  TRect r = R;
  const AnsiString text = PaintedText();
  Sgraphutils::WriteTextEx(c, text.c_str(), true, r, Svclutils::GetStringFlags(this, taCenter) | kTextFlags,
                           -1, false, skinData_->GetSkinManager());
  SelectClipRgn(c->Handle(), nullptr);
  DeleteObject(clip);
}

void TsGauge::SkinPaintAsPie(const TRect& R) {
  HDC dc = DCOf(skinData_->CacheBitmap);
  const Integer w = R.Width(), h = R.Height();
  TPenBrush pb(dc, foreColor_, backColor_);
  Ellipse(dc, R.Left, R.Top, w, h);
  const Integer percent = GetPercentDone();
  // At 0 percent the start point would equal the end point at the top, and GDI would then fill the
  // whole ellipse. At 100 percent the same meeting of points gives the full pie.
  if (percent <= 0) return;
  TPenBrush fill(dc, foreColor_, foreColor_);
  const TPoint p = PieStart(percent, w, h);
  Pie(dc, R.Left, R.Top, w, h, p.X, p.Y, w / 2, 0);
}

void TsGauge::SkinPaintAsNeedle(const TRect& R) {
  HDC dc = DCOf(skinData_->CacheBitmap);
  const Integer w = R.Width();
  {
    // The empty brush leaves the background visible inside the arc, and the block puts this pen
    // back before the next one is selected.
    TPenBrush pb(dc, Font()->Color(), clNone, true);
    HalfEllipse(dc, R);
    MoveToEx(dc, R.Left, R.Bottom, nullptr);
    LineTo(dc, R.Left + w, R.Bottom);
  }
  TPenBrush pb(dc, foreColor_, clNone, true);
  HalfEllipse(dc, R);
  const Integer percent = GetPercentDone();
  if (percent <= 0) return;
  const Integer mx = Width() / 2;
  const TPoint e = NeedleEnd(percent, mx, R.Bottom - 1);
  MoveToEx(dc, mx, R.Bottom - 1, nullptr);
  LineTo(dc, e.X, e.Y);
}

void TsGauge::Paint() {
  if (Width() <= 0 || Height() <= 0) return;
  if (!skinData_->Skinned() && !SectionMissing()) {
    PaintUnskinned();
    return;
  }
  if (skinData_->GetUpdating()) {
    // While the skin data is updating, only this pixel is set; the accParentUpdated command ends
    // that state and repaints.
    Canvas()->SetPixel(0, 0, TColor(0xFF00FF));
    return;
  }
  if (!PrepareCache()) return;
  Salphagraph::UpdateCorners(skinData_, 0, TsCorners{scLeftTop, scLeftBottom, scRightTop, scRightBottom});
  BitBlt(Canvas()->Handle(), 0, 0, Width(), Height(), DCOf(skinData_->CacheBitmap), 0, 0, SRCCOPY);
  // The gauge keeps no picture of itself between paintings.
  System::Free(skinData_->CacheBitmap);
  // PrepareCache tests this pointer, and it must not keep a freed address.
  skinData_->CacheBitmap = nullptr;
}

// Classic painting: the overlay and the text each XORed onto black, so the
// text shows inverted over the bar.
void TsGauge::PaintUnskinned() {
  const Integer w = Width(), h = Height();
  const TRect whole = Rect(0, 0, w, h);
  // With a border the outermost pixels are not filled and stay black from the start, which makes
  // the frame.
  const TRect p = Sgauge::ClassicPaintRect(w, h, borderStyle_ == bsSingle);
  TBmp image(Sgraphutils::CreateBmp32(w, h));
  TBmp overlay(Sgraphutils::CreateBmp32(w, h));
  // XOR with black changes nothing, so both bitmaps must begin black for the overlay to arrive as
  // it was painted.
  PatBlt(DCOf(image.get()), 0, 0, w, h, BLACKNESS);
  PatBlt(DCOf(overlay.get()), 0, 0, w, h, BLACKNESS);
  HDC o = DCOf(overlay.get());
  const Integer percent = GetPercentDone();
  switch (kind_) {
    case gkText:
      Fill(o, p, backColor_);
      break;
    case gkHorizontalBar:
    case gkVerticalBar: {
      Fill(o, p, backColor_);
      const TRect f = Sgauge::ClassicBarFill(p, kind_ == gkVerticalBar, percent);
      if (!f.IsEmpty()) Fill(o, f, foreColor_);
      break;
    }
    case gkPie:
    case gkNeedle: {
      const Integer b = borderStyle_ == bsSingle ? 1 : 0;
      // GDI takes right and bottom edges, not sizes. For a bordered gauge of 120 by 30, p runs
      // from 1 to 119 and 1 to 29; the extra pixel makes r's width 119 and height 29, which then
      // serve as those edges.
      const TRect r = Rect(p.Left, p.Top, p.Left + p.Width() + b, p.Top + p.Height() + b);
      Fill(o, p, Color());
      TPenBrush pb(o, foreColor_, backColor_);
      if (kind_ == gkPie) {
        Ellipse(o, r.Left, r.Top, r.Width(), r.Height());
        if (percent > 0) {
          TPenBrush fill(o, foreColor_, foreColor_);
          const TPoint s = PieStart(percent, r.Width(), r.Height());
          Pie(o, r.Left, r.Top, r.Width(), r.Height(), s.X, s.Y, r.Width() / 2, 0);
        }
      } else {
        HalfEllipse(o, r);
        MoveToEx(o, r.Left, r.Bottom, nullptr);
        LineTo(o, r.Left + r.Width(), r.Bottom);
        if (percent > 0) {
          const TPoint e = NeedleEnd(percent, w / 2, r.Bottom - 1);
          MoveToEx(o, w / 2, r.Bottom - 1, nullptr);
          LineTo(o, e.X, e.Y);
        }
      }
      break;
    }
  }
  BitBlt(DCOf(image.get()), 0, 0, w, h, o, 0, 0, SRCINVERT);
  if (showText_) {
    TBmp text(Sgraphutils::CreateBmp32(w, h));
    PatBlt(DCOf(text.get()), 0, 0, w, h, BLACKNESS);
    TCanvas* c = text->Canvas();
    c->Font()->Assign(Font());
    // White text XORed onto the picture inverts it: the letters come out black over a white ground
    // and white over a black bar.
    c->Font()->SetColor(clWhite);
    c->Brush()->SetStyle(bsClear);
    const AnsiString s = PaintedText();
    const Integer x = (p.Width() - c->TextWidth(s) + 1) / 2, y = (p.Height() - c->TextHeight(s) + 1) / 2;
    c->TextRect(p, x, y, s);
    BitBlt(DCOf(image.get()), 0, 0, w, h, DCOf(text.get()), 0, 0, SRCINVERT);
  }
  BitBlt(Canvas()->Handle(), 0, 0, w, h, DCOf(image.get()), 0, 0, SRCCOPY);
  (void)whole;
}

// Messages --------------------------------------------------------------------
bool TsGauge::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  using Acctlprotocol::TacCmdStep;
  switch (Step) {
    case TacCmdStep::NewSkin:
      Scommondata::CommonWndProc(Message, skinData_);
      return true;
    case TacCmdStep::SkinRemoved:
      // The timer stops and the kept bar goes before the repaint, because that picture was painted
      // with the skin now removed.
      if (animated_) timer_->Enable(false);
      DropBar();
      Scommondata::CommonWndProc(Message, skinData_);
      Repaint();
      return true;
    case TacCmdStep::Refresh:
      DropBar();
      Scommondata::CommonWndProc(Message, skinData_);
      Repaint();
      // Restarts a timer that SkinRemoved or an unskinned tick has stopped; in the designer the
      // light stays off.
      if (!Designing() && animated_) timer_->Enable(true);
      return true;
    default:
      return false;
  }
}

bool TsGauge::CtlCommandFirst(TMessage& Message) {
  switch (Smessages::AlphaCode(Message.WParam)) {
    case Smessages::accParentUpdated:
      // A gauge that was not waiting for its parent leaves the command to the caller; one that was
      // repaints now what Paint had put off.
      if (!skinData_->UpdatingFlag) return false;
      skinData_->SetUpdating(false);
      Repaint();
      return true;
    case Smessages::accDropCaches:
      DropBar();
      return false;
    default:
      return false;
  }
}

bool TsGauge::CtlMessage(TMessage& Message) {
  // The gauge paints its whole area itself, so erasing the background first would only flicker.
  if (Message.Msg == WM_ERASEBKGND) return true;
  if (!Scommondata::CommonWndProc(Message, skinData_)) CtlAncestor(Message);
  return true;
}

void TsGauge::WndProc(TMessage& Message) {
  Acctlprotocol::Dispatch(*this, Message);
}

// Start-up ----------------------------------------------------------------------
namespace Sgauge {

void Initialization() {
  // The names stand for the values by their place in the list, so their order must follow the
  // enum's.
  Typinfo::RegisterEnum<TsGaugeKind>("TsGaugeKind",
                                     {"gkText", "gkHorizontalBar", "gkVerticalBar", "gkPie", "gkNeedle"});
  auto g = Typinfo::Register<TsGauge>();
  g.Prop("Kind", &TsGauge::Kind, &TsGauge::SetKind)
      .Default(gkHorizontalBar)
      .Prop("MinValue", &TsGauge::MinValue, &TsGauge::SetMinValue)
      .Default(0)
      .Prop("MaxValue", &TsGauge::MaxValue, &TsGauge::SetMaxValue)
      .Default(100)
      .Prop("Progress", &TsGauge::Progress, &TsGauge::SetProgress)
      .Default(47)
      .Prop("ShowText", &TsGauge::ShowText, &TsGauge::SetShowText)
      .Default(1)
      .Prop("CalcPercents", &TsGauge::CalcPercents, &TsGauge::SetCalcPercents)
      .Default(1)
      .Prop("Suffix", &TsGauge::Suffix, &TsGauge::SetSuffix)
      .DefaultText("%")
      .Prop("BorderStyle", &TsGauge::BorderStyle, &TsGauge::SetBorderStyle)
      .Default(bsSingle)
      .Prop("Animated", &TsGauge::Animated, &TsGauge::SetAnimated)
      .Default(1)
      .Prop("ForeColor", &TsGauge::ForeColor, &TsGauge::SetForeColor)
      .Default(clBlack)
      .Prop("BackColor", &TsGauge::BackColor, &TsGauge::SetBackColor)
      .Default(clWhite)
      .Prop("ProgressSkin", &TsGauge::ProgressSkin, &TsGauge::SetProgressSkin)
      .Prop("SkinData", &TsGauge::SkinData, nullptr)
      .Prop("OnChange", &TsGauge::OnChange)
      .Prop("OnPaintText", &TsGauge::OnPaintText);
  Publish::Common(g, {"Align", "Anchors", "Constraints", "Enabled", "Font", "ParentFont", "ParentShowHint",
                      "PopupMenu", "ShowHint", "Visible", "OnClick", "OnContextPopup", "OnDblClick",
                      "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnResize"});
}

void Finalization() {}

}  // namespace Sgauge
