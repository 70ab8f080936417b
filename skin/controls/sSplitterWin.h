// The skinned splitter: the class library's splitter painted from its
// section (default "SPLITTER") in the normal, hot or pressed state, with a
// glyph, the skin's grip image or a dotted grip in its middle. Without a
// skin the class library's painting with the same glyph or dots over it.
// The application's hints are off while it is pressed. It runs the
// windowless variant of the controls' protocol (acCtlProtocolWin).
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/win/ExtCtrls.h"
#include "skin/controls/acCtlProtocolWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinRoles.h"

class TsSplitter : public TSplitter, public IacSkinnedGraphic, public IacSplitter {
  MX_CLASS(TsSplitter, TSplitter)
 public:
  explicit TsSplitter(TComponent* AOwner);
  ~TsSplitter() override;
  void AfterConstruction() override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;

  TsCtrlSkinData* SkinData() const { return skinData_; }
  TBitmap* Glyph() const { return glyph_; }
  void SetGlyph(TBitmap* Value);
  bool ShowGrip() const { return showGrip_; }
  void SetShowGrip(bool Value);
  // Aligned left or right: resizes sideways, its grip runs along it.
  bool Vertical() const { return Align() == alLeft || Align() == alRight; }
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

  // IacSkinnedGraphic
  TControl* CtlControl() override { return this; }
  TsCommonData* CtlSkinData() override { return skinData_; }
  const Acctlprotocol::TacProtocolTraits& CtlTraits() const override;
  void CtlAncestor(TMessage& Message) override { TSplitter::WndProc(Message); }
  bool CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;
  bool CtlUnskinned(TMessage& Message) override;
  bool CtlMessage(TMessage& Message) override;
  void CtlAfterTail(TMessage& Message) override;

 private:
  // The drag lost the mouse before its release (cancel mode, the capture
  // taken): it ends where it is and gives hints back.
  void EndDragWithoutRelease();
  void SkinnedPaint();
  bool ParentPaint();
  void DrawDots(HDC DC);
  void DrawGlyphOver(TBitmap* Target, const TCacheInfo& CI);

  TsCtrlSkinData* skinData_ = nullptr;
  TBitmap* glyph_ = nullptr;
  bool showGrip_ = false;
  bool sizing_ = false;
};

namespace Ssplitter {
void Initialization();
void Finalization();
}  // namespace Ssplitter
