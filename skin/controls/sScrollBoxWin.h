// The skinned scroll box: a scrolling container that, while a skin is
// active, paints its background and its border (in the non-client area)
// from its section (default "PANEL_LOW"), shows emulated skinned scroll
// bars in place of the system's, keeps its children's background in step
// while it scrolls and may hand the wheel to the focused control first.
// Without a skin it is the class library's scrolling control with a border,
// a canvas and scroll events. Its window procedure is the container variant
// of the controls' protocol (acCtlProtocolWin); removing the skin recreates
// the window in the protocol's hook for it.
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/win/Forms.h"
#include "skin/controls/acCtlProtocolWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinRoles.h"

class TacScrollWnd;

// Paints on the box's cache after the skin's background.
using TsPaintEvent = Event<void(TBitmap* ControlBmp)>;

class TsScrollBox : public TScrollingWinControl, public IacSkinnedCtl, public IacScrollBox {
  MX_CLASS(TsScrollBox, TScrollingWinControl)
 public:
  explicit TsScrollBox(TComponent* AOwner);
  ~TsScrollBox() override;
  void AfterConstruction() override;
  void Loaded() override;
  void SetParent(TWinControl* AParent) override;
  void WndProc(TMessage& Message) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  // Scrolls between skin commands 51 and 52, so that the children's
  // background follows.
  void ScrollBy(Integer DeltaX, Integer DeltaY) override;

  TsCtrlSkinData* SkinData() const { return skinData_; }
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle Value);
  bool AutoMouseWheel() const override { return autoMouseWheel_; }
  void SetAutoMouseWheel(bool Value) { autoMouseWheel_ = Value; }
  TCanvas* Canvas() const { return canvas_; }
  // The emulated bars while skinned, else null.
  TacScrollWnd* ScrollWnd() const { return scrollWnd_; }

  TsPaintEvent OnPaint;
  TNotifyEvent OnBeforeScroll;
  TNotifyEvent OnAfterScroll;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

  virtual void PrepareCache();
  // Paints into DC (0: a window DC fetched here); SendUpdated tells the
  // children that the picture is ready.
  virtual void Paint(HDC DC, bool SendUpdated);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void PaintWindow(HDC DC) override { (void)DC; }
  // B: the border kept round the client.
  Integer BorderSize() const;
  // Cached: through the cache bitmap, else straight onto the DC.
  bool Cached();

  // IacSkinnedCtl
  TWinControl* CtlControl() override { return this; }
  TsCommonData* CtlSkinData() override { return skinData_; }
  const Acctlprotocol::TacProtocolTraits& CtlTraits() const override;
  void CtlAncestor(TMessage& Message) override { TScrollingWinControl::WndProc(Message); }
  bool CtlPrepareCache() override {
    PrepareCache();
    return true;
  }
  void CtlPaint(HDC DC) override { Paint(DC, true); }
  bool CtlCommandFirst(TMessage& Message) override;
  bool CtlUnskinned(TMessage& Message) override;
  bool CtlMessage(TMessage& Message) override;
  void CtlSkinChanging(Acctlprotocol::TacCmdStep Step, bool Own, TMessage& Message) override;
  bool CtlSkinChanged(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;

 private:
  void CachedPaint(HDC DC);
  void UncachedPaint(HDC DC);
  void NCPaint(TMessage& Message);
  void EraseBkgnd(TMessage& Message);
  void Print(TMessage& Message);
  void PaintMessage(TMessage& Message);
  void ScrollStepBegins(TMessage& Message);
  void ScrollStepEnded(TMessage& Message);
  void AnswerBackground(TMessage& Message);
  void MouseEvents(const TMessage& Message);
  void Ctl3DChanged();
  // The emulated bars follow the skin: made while skinned, freed without.
  void RefreshBars();
  // After the general way.
  void FollowUp(const TMessage& Message);
  void Redraw(UINT Flags);

  TsCtrlSkinData* skinData_ = nullptr;
  TControlCanvas* canvas_ = nullptr;
  TacScrollWnd* scrollWnd_ = nullptr;
  TBorderStyle borderStyle_ = bsSingle;
  bool autoMouseWheel_ = false;
  Integer startPos_ = 0;
};

namespace Sscrollbox {

// Scrolls the box so that the control is in view.
void SkinScrollInView(TControl* Control, TsScrollBox* Box);

void Initialization();
void Finalization();

}  // namespace Sscrollbox
