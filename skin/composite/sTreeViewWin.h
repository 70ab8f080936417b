// The skinned tree view: the class library's tree view with its colours
// from its skin section, its border and emulated scroll bars from the tree
// wrapper of the hooks, its selected node painted from the skin's
// "SELECTION" (the highlight colours without it), and a bound label. The
// painter is installed when the control is loaded from a form; every other
// node, line, button and image is the tree view's own.
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/win/ComCtrlsViews.h"
#include "skin/controls/acCtlProtocolWin.h"
#include "skin/core/sBoundLabelWin.h"
#include "skin/core/sCommonDataWin.h"

class TacScrollWnd;

class TsTreeView : public TTreeView, public IacSkinnedCtl {
  MX_CLASS(TsTreeView, TTreeView)
 public:
  explicit TsTreeView(TComponent* AOwner);
  ~TsTreeView() override;
  void AfterConstruction() override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;
  void CreateWnd() override;

  TsCtrlSkinData* SkinData() const { return skinData_; }
  TsBoundLabel* BoundLabel() const { return boundLabel_; }
  TacScrollWnd* ScrollWnd() const { return scrollWnd_; }
  // Keeps the emulated scroll bars in step with the skin: made while
  // skinned and the window exists, freed when not skinned.
  void RefreshScrolls();

  // The selected-node painter (OnAdvancedCustomDrawItem while installed).
  void SkinCustomDrawItem(TCustomTreeView* Sender, TTreeNode* Node, TCustomDrawState State,
                          TCustomDrawStage Stage, bool& PaintImages, bool& DefaultDraw);

  // IacSkinnedCtl
  TWinControl* CtlControl() override { return this; }
  TsCommonData* CtlSkinData() override { return skinData_; }
  const Acctlprotocol::TacProtocolTraits& CtlTraits() const override;
  void CtlAncestor(TMessage& Message) override { TTreeView::WndProc(Message); }
  // No cache: the tree view paints itself.
  bool CtlPrepareCache() override { return true; }
  void CtlPaint(HDC DC) override;
  void CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;
  bool CtlCommandFirst(TMessage& Message) override;
  bool CtlMessage(TMessage& Message) override;

 private:
  void FollowLabel(UINT Msg);
  // The section's colours into Color and the font (unless the user set his
  // own), then both into the window.
  void TakeSectionColours();
  // The tree window paints with colours of its own: Color and the font's
  // colour are handed to it.
  void PushColours();

  TsCtrlSkinData* skinData_ = nullptr;
  TsBoundLabel* boundLabel_ = nullptr;
  TacScrollWnd* scrollWnd_ = nullptr;
  TTVAdvancedCustomDrawItemEvent savedItemDraw_;
};

// The first node in absolute order whose text equals Text regardless of
// case; null when none does.
TTreeNode* GetNodeByText(TCustomTreeView* TreeView, const AnsiString& Text);

namespace Streeview {
// The tree view's published properties.
void Initialization();
void Finalization();
}  // namespace Streeview
