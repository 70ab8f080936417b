// The skinned edits: the class library's edit, masked edit and memo with
// their frame (and, while not active, their client) painted from the skin
// section "EDIT" through the cache of their skin data, a bound caption
// label, and for the memo the emulated scroll bars of the edit wrapper.
// Their window procedure is the controls' protocol (acCtlProtocolWin);
// they paint in their own handling because the native edit paints the
// client while they are active.
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/win/Mask.h"
#include "classlib/win/StdCtrls.h"
#include "skin/controls/acCtlProtocolWin.h"
#include "skin/controls/sEdit.h"
#include "skin/core/sBoundLabelWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sConst.h"

class TacEditWnd;

// What the three skinned edits share over their class-library edit: the
// skin data, the bound caption label, the disabled look, and the protocol's
// ways to the control and its ancestor.
template <class TBase>
class TacSkinnedEdit : public TBase, public IacSkinnedCtl {
 public:
  using TBase::TBase;

  TsCtrlSkinData* SkinData() const { return skinData_; }
  TsBoundLabel* BoundLabel() const { return boundLabel_; }
  TsDisabledKind DisabledKind() const { return disabledKind_; }
  void SetDisabledKind(TsDisabledKind v) {
    if (Acctlprotocol::Store(disabledKind_, v)) skinData_->Invalidate(false);
  }

  // IacSkinnedCtl
  TWinControl* CtlControl() override { return this; }
  TsCommonData* CtlSkinData() override { return skinData_; }
  void CtlAncestor(TMessage& Message) override { TBase::WndProc(Message); }

 protected:
  TsCtrlSkinData* skinData_ = nullptr;
  TsBoundLabel* boundLabel_ = nullptr;
  TsDisabledKind disabledKind_{dkBlended};
};

class TsEdit : public TacSkinnedEdit<TEdit> {
  MX_CLASS(TsEdit, TEdit)
 public:
  explicit TsEdit(TComponent* AOwner);
  ~TsEdit() override;
  void AfterConstruction() override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;

  // Builds the cache: frame and background, the text, the disabled look;
  // false while the parent's background is not ready.
  virtual bool PrepareCache();
  // The text into the cache.
  virtual void PaintText();
  // Cuts the child controls out of DC's clip region.
  virtual void ExcludeChildControls(HDC DC);
  // The whole window from the cache into DC (0: the window's DC).
  void OurPaintHandler(HDC DC);
  // The frame from the cache into the window's DC.
  void PaintBorder();

  // IacSkinnedCtl
  const Acctlprotocol::TacProtocolTraits& CtlTraits() const override;
  bool CtlPrepareCache() override { return PrepareCache(); }
  void CtlPaint(HDC DC) override { OurPaintHandler(DC); }
  void CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;
  bool CtlMessage(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;

 private:
  Integer FrameWidth() const;
  void RefreshUpdating();
};

class TsMaskEdit : public TacSkinnedEdit<TMaskEdit> {
  MX_CLASS(TsMaskEdit, TMaskEdit)
 public:
  explicit TsMaskEdit(TComponent* AOwner);
  ~TsMaskEdit() override;
  void AfterConstruction() override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;
  // Not while the text the system's edit has just been given changes: the
  // system's edit has invalidated its client for it already.
  void Invalidate() override;

  // The text's inset: Ctl3D + 2 when bordered, else 0.
  Integer BorderWidth() const;

  // A hook for edits that keep room for a button.
  virtual void SetEditRect() {}
  // The frame from the cache into DC (0: the window's DC).
  virtual void PaintBorder(HDC DC);
  virtual bool PrepareCache();
  virtual void PaintText();
  virtual void OurPaintHandler(HDC DC);
  virtual void ExcludeChildControls(HDC DC);
  // The state the frame is painted in (normal or active); face and text
  // keep the normal colours.
  virtual bool IsActive();

  // IacSkinnedCtl
  const Acctlprotocol::TacProtocolTraits& CtlTraits() const override;
  bool CtlPrepareCache() override { return PrepareCache(); }
  void CtlPaint(HDC DC) override { OurPaintHandler(DC); }
  void CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;
  bool CtlMessage(TMessage& Message) override;

 protected:
  // Nothing while the form is being read.
  void Change() override;
  // Whether the window has the focus, as its own focus messages told it
  // (asking the window system is a round trip at every paint), and whether
  // the skin data is active (Scommondata::ControlIsActive).
  bool FocusedNow();
  bool ControlActiveNow();

 private:
  // Not skinned and not focused, graphic children paint through the cache.
  bool PaintWithGraphicChildren(TMessage& Message);

  bool hasFocus_ = false;
  // A WM_SETTEXT was the last message: the CM_TEXTCHANGED that follows it
  // needs no invalidation of its own.
  bool textSetNatively_ = false;
  bool textShownByEdit_ = false;
};

class TsMemo : public TacSkinnedEdit<TMemo> {
  MX_CLASS(TsMemo, TMemo)
 public:
  explicit TsMemo(TComponent* AOwner);
  ~TsMemo() override;
  void AfterConstruction() override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;

  // The emulated scroll bars while skinned.
  TacEditWnd* ScrollWnd() const { return scrollWnd_; }
  TNotifyEvent OnVScroll;
  TNotifyEvent OnScrollCaret;

  // IacSkinnedCtl
  const Acctlprotocol::TacProtocolTraits& CtlTraits() const override;
  bool CtlPrepareCache() override { return true; }
  void CtlPaint(HDC) override {}
  void CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;
  bool CtlMessage(TMessage& Message) override;

 private:
  void FreeScrollWnd();
  // The section's colours unless the control keeps its own.
  void TakeSectionColors();

  TacEditWnd* scrollWnd_ = nullptr;
};

namespace Sedit {
// The bound label follows its control after each of the control's messages
// (the edits' and the other controls that carry one).
void FollowControl(TWinControl* c, TsBoundLabel* b, TsDisabledKind kind, UINT msg);
// Whether an edit's cache must be built again before its paint (marked
// stale, or the edit was or is partly outside its parent); the partly
// visible mark follows where the edit lies now.
bool StaleForPaint(TWinControl* e, TsCommonData* d);
// The paint of an unfocused edit whose cache covers the whole window: its
// update validated (frame, background and client), its window DC.
HDC BeginWholePaint(HWND h);
// The edits' published properties.
void Initialization();
void Finalization();
}  // namespace Sedit
