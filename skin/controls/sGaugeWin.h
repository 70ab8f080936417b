// The skinned gauge: a graphic control that shows a value between MinValue
// and MaxValue as text, a horizontal or vertical bar, a pie or a needle.
// With a skin it paints its body from its section ("GAUGE") and the filled
// part of a bar from a progress section, with a light that runs along the
// bar on the animation clock; without one the classic inverted gauge.
// Its window procedure is the windowless variant of the controls' protocol
// (acCtlProtocolWin).
#pragma once

#include "classlib/rtl/Win32.h"

#include <string>

#include "classlib/win/Controls.h"
#include "skin/controls/acCtlProtocolWin.h"
#include "skin/controls/sGauge.h"
#include "skin/core/acAnimClockWin.h"
#include "skin/core/sCommonDataWin.h"

enum TsGaugeKind { gkText, gkHorizontalBar, gkVerticalBar, gkPie, gkNeedle };
using TPrintTextEvent = Event<void(TObject* Sender, AnsiString& TextToPrint)>;

class TsGauge;

// The light's timer: ticks the gauge on the animation clock.
class TacGaugeTimer : public TacClockTimer {
  MX_CLASS(TacGaugeTimer, TacClockTimer)
 public:
  TacGaugeTimer(TComponent* AOwner, TsGauge* Gauge);
  void Tick() override { Timer(); }
  void Timer() override;
  // The system timer runs only with a handler; the work is in Timer.
  void Idle(TObject*) {}

 private:
  TsGauge* gauge_;
};

class TsGauge : public TGraphicControl, public IacSkinnedGraphic {
  MX_CLASS(TsGauge, TGraphicControl)
 public:
  explicit TsGauge(TComponent* AOwner);
  ~TsGauge() override;
  void AfterConstruction() override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;

  TsCtrlSkinData* SkinData() const { return skinData_; }
  Integer GetPercentDone() const;
  void AddProgress(Integer Value);
  Integer AnimSize() const { return Sgauge::AnimSize; }
  Integer AnimStep() const;
  // One tick of the light.
  void TimerAction(TObject* Sender);
  // The light strip from the program's picture, as thick as the bar.
  void UpdateLighting();
  bool PrepareCache();
  // The text as painted (OnPaintText may change it).
  AnsiString PaintedText();

  TsGaugeKind Kind() const { return kind_; }
  void SetKind(TsGaugeKind Value);
  Integer MinValue() const { return minValue_; }
  void SetMinValue(Integer Value);
  Integer MaxValue() const { return maxValue_; }
  void SetMaxValue(Integer Value);
  Integer Progress() const { return progress_; }
  void SetProgress(Integer Value);
  bool ShowText() const { return showText_; }
  void SetShowText(bool Value);
  bool CalcPercents() const { return calcPercents_; }
  void SetCalcPercents(bool Value);
  const AnsiString& Suffix() const { return suffix_; }
  void SetSuffix(const AnsiString& Value);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle Value);
  bool Animated() const { return animated_; }
  void SetAnimated(bool Value);
  TColor ForeColor() const { return foreColor_; }
  void SetForeColor(TColor Value);
  TColor BackColor() const { return backColor_; }
  void SetBackColor(TColor Value);
  const AnsiString& ProgressSkin() const { return progressSkin_; }
  void SetProgressSkin(const AnsiString& Value);
  TNotifyEvent OnChange;
  TPrintTextEvent OnPaintText;

  // For tests: the light's schedule, its timer and the pictures held.
  const Sgauge::TacLightSchedule& Light() const { return light_; }
  TacGaugeTimer* LightTimer() const { return timer_; }
  TBitmap* LightStrip() const { return strip_; }
  TBitmap* CachedBar() const { return barCache_; }

 protected:
  void Paint() override;

  void SkinPaintBody(const TRect& R);
  void SkinPaintAsText(const TRect& R);
  void SkinPaintAsBar(const TRect& R);
  void SkinPaintAsPie(const TRect& R);
  void SkinPaintAsNeedle(const TRect& R);

  // IacSkinnedGraphic
  TControl* CtlControl() override { return this; }
  TsCommonData* CtlSkinData() override { return skinData_; }
  const Acctlprotocol::TacProtocolTraits& CtlTraits() const override;
  void CtlAncestor(TMessage& Message) override { TGraphicControl::WndProc(Message); }
  bool CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;
  bool CtlCommandFirst(TMessage& Message) override;
  bool CtlMessage(TMessage& Message) override;

 private:
  bool Loading() const { return ComponentState().Contains(csLoading); }
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  void DropBar();
  void PaintUnskinned();
  // The text into a bar painted with the progress section.
  void BarText(TBitmap* Bar, Integer Section, TRect R);
  void SystemBar(const TRect& R, Integer L);
  bool SectionMissing();
  // The gauge section's RESERVEDBOOLEAN.
  bool Reserved();

  TsCtrlSkinData* skinData_ = nullptr;
  TacGaugeTimer* timer_ = nullptr;
  TBitmap* strip_ = nullptr;
  TBitmap* barCache_ = nullptr;
  Sgauge::TacLightSchedule light_;
  TsGaugeKind kind_ = gkHorizontalBar;
  Integer minValue_ = 0, maxValue_ = 100, progress_ = 47;
  bool showText_ = true, calcPercents_ = true, animated_ = true;
  AnsiString suffix_ = "%";
  TBorderStyle borderStyle_ = bsSingle;
  TColor foreColor_ = clBlack, backColor_ = clWhite;
  AnsiString progressSkin_;
};

namespace Sgauge {
// Start-up: the gauge's published properties.
void Initialization();
void Finalization();
}  // namespace Sgauge
