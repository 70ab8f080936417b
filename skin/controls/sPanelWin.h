// The skinned panels: TsPanel paints its background, border and caption
// from its section (default "PANEL"), cached or straight onto the DC, and
// hands its picture to the skinned controls on it (sub-commands 10 and 34);
// without an active skin the class library's panel with OnPaint and the
// mouse events added. TsDragBar moves the control it drags, TsContainer is a
// plain container, TsGrip a small panel drawn from a linked control.
// TsColorsPanel shows a grid of colour swatches (TsStdColorsPanel is the
// same under a second name) and selects one by the mouse.
// Their window procedure is the container variant of the controls'
// protocol (acCtlProtocolWin): skin changes go on to the children there.
#pragma once

#include "classlib/rtl/Win32.h"

#include <vector>

#include "classlib/win/ExtCtrls.h"
#include "skin/controls/acCtlProtocolWin.h"
#include "skin/controls/sPanel.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sConstWin.h"

class TsPanel : public TPanel, public IacSkinnedCtl {
  MX_CLASS(TsPanel, TPanel)
 public:
  explicit TsPanel(TComponent* AOwner);
  ~TsPanel() override;
  void AfterConstruction() override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;
  void Invalidate() override;

  TsCtrlSkinData* SkinData() const { return skinData_; }
  TPaintEvent OnPaint;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

  bool PrepareCache();
  virtual void OurPaint(HDC DC, bool SendUpdated = true);
  virtual void WriteText(TRect R, TCanvas* ACanvas = nullptr, HDC DC = nullptr);
  void PaintWindow(HDC DC) override;

 protected:
  void Paint() override;
  // Paints through the cache (else straight onto the DC).
  bool Cached();
  Integer Inset() const;
  TsCtrlSkinData* skinData_ = nullptr;

  // IacSkinnedCtl
  TWinControl* CtlControl() override { return this; }
  TsCommonData* CtlSkinData() override { return skinData_; }
  const Acctlprotocol::TacProtocolTraits& CtlTraits() const override;
  void CtlAncestor(TMessage& Message) override { TPanel::WndProc(Message); }
  bool CtlPrepareCache() override { return PrepareCache(); }
  void CtlPaint(HDC DC) override { OurPaint(DC); }
  bool CtlCommandFirst(TMessage& Message) override;
  bool CtlUnskinned(TMessage& Message) override;
  bool CtlMessage(TMessage& Message) override;
  void CtlSkinChanging(Acctlprotocol::TacCmdStep Step, bool Own, TMessage& Message) override;
  bool CtlSkinChanged(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;

 private:
  void CachedPaint(HDC DC);
  void UncachedPaint(HDC DC);
  // Sub-command 34: the background under a child; false to go the general way.
  bool AnswerBackground(TMessage& Message);
  bool Unskinned(TMessage& Message);
  bool Skinned(TMessage& Message);
  // A skin command while skinned and ready.
  void SkinnedCommand(TMessage& Message);
  void MouseEvents(const TMessage& Message);
  void EndOfUpdate();
  void General(TMessage& Message);
  void FollowBevel();
  void RedrawNow();

  TBevelCut lastBevel_ = bvRaised;
};

class TsDragBar : public TsPanel {
  MX_CLASS(TsDragBar, TsPanel)
 public:
  explicit TsDragBar(TComponent* AOwner);
  void ReadState(TReader* Reader) override;
  TControl* DraggedControl() const { return draggedControl_; }
  void SetDraggedControl(TControl* v);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  bool CtlUnskinned(TMessage& Message) override;
  bool CtlMessage(TMessage& Message) override;
  void CtlSkinPassed(Acctlprotocol::TacCmdStep Step, bool Own, TMessage& Message) override;

 private:
  // After the panel's handling.
  void BarMessage(TMessage& Message);
  TControl* draggedControl_ = nullptr;
};

class TsContainer : public TsPanel {
  MX_CLASS(TsContainer, TsPanel)
 public:
  using TsPanel::TsPanel;
};

class TsGrip : public TsPanel {
  MX_CLASS(TsGrip, TsPanel)
 public:
  explicit TsGrip(TComponent* AOwner);
  bool Transparent = false;
  TControl* LinkedControl = nullptr;
  void OurPaint(HDC DC, bool SendUpdated = true) override;

 protected:
  void Paint() override;

 private:
  void PaintGlyph(HDC DC);
};

class TsColorsPanel : public TsPanel {
  MX_CLASS(TsColorsPanel, TsPanel)
 public:
  explicit TsColorsPanel(TComponent* AOwner);
  ~TsColorsPanel() override;
  void AfterConstruction() override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;
  void OurPaint(HDC DC, bool SendUpdated = true) override;

  // Rebuilds the swatches from the strings and the grid.
  void GenerateColors();
  // The selected swatch's colour, white without a selection.
  TColor ColorValue() const;
  Integer Count() const { return colors_->Count(); }
  Integer GetItemByCoord(TPoint P) const;
  void PaintColors(HDC DC);

  TStrings* Colors() const { return colors_; }
  void SetColors(TStrings* Value);
  Integer ColCount() const { return grid_.ColCount; }
  void SetColCount(Integer Value);
  Integer RowCount() const { return grid_.RowCount; }
  void SetRowCount(Integer Value);
  Integer ItemWidth() const { return grid_.ItemWidth; }
  void SetItemWidth(Integer Value);
  Integer ItemHeight() const { return grid_.ItemHeight; }
  void SetItemHeight(Integer Value);
  Integer ItemMargin() const { return grid_.ItemMargin; }
  void SetItemMargin(Integer Value);
  Integer ItemIndex() const { return itemIndex_; }
  void SetItemIndex(Integer Value);
  Integer OldSelected() const { return oldSelected_; }
  const std::vector<Spanel::TacSwatch>& Swatches() const { return swatches_; }
  TNotifyEvent OnChange;

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

 private:
  void GridChanged();
  void PaintSelection(HDC DC);
  TStrings* colors_;
  Spanel::TacSwatchGrid grid_;
  std::vector<Spanel::TacSwatch> swatches_;
  Integer itemIndex_ = -1;
  Integer oldSelected_ = 0;
};

class TsStdColorsPanel : public TsColorsPanel {
  MX_CLASS(TsStdColorsPanel, TsColorsPanel)
 public:
  using TsColorsPanel::TsColorsPanel;
};

namespace Spanel {
void Initialization();
void Finalization();
}  // namespace Spanel
