// A list box whose entries carry check boxes. There is no system control
// for it: an owner-drawn list box draws the boxes and toggles them on a
// click on the box or on Space.
#pragma once

#include <vector>

#include "classlib/win/StdCtrls.h"

class TCheckListBox : public TCustomListBox {
  MX_CLASS(TCheckListBox, TCustomListBox)
 public:
  explicit TCheckListBox(TComponent* AOwner);
  bool Checked(Integer Index) const;
  void SetChecked(Integer Index, bool v);
  TCheckBoxState State(Integer Index) const;
  void SetState(Integer Index, TCheckBoxState v);
  bool ItemEnabled(Integer Index) const;
  void SetItemEnabled(Integer Index, bool v);
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool v) { allowGrayed_ = v; }
  bool Flat() const { return flat_; }
  void SetFlat(bool v);
  TNotifyEvent OnClickCheck;

 protected:
  void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;
  void ItemInserted(Integer Index) override;
  void ItemDeleted(Integer Index) override;
  void ItemsCleared() override;
  virtual void ClickCheck();
  void ToggleClickCheck(Integer Index);
  void CreateWnd() override;
  void WMLButtonDown(TMessage& M);
  void WMKeyDown(TMessage& M);
  MX_MESSAGE_MAP(MX_MSG(WM_LBUTTONDOWN, WMLButtonDown), MX_MSG(WM_KEYDOWN, WMKeyDown))

 private:
  struct ItemState {
    TCheckBoxState State = cbUnchecked;
    bool Enabled = true;
  };
  void CheckIndex(Integer Index) const;
  Integer CheckWidth() const;
  std::vector<ItemState> states_;
  bool allowGrayed_ = false;
  bool flat_ = true;
};

namespace Checklst {
void Initialization();
void Finalization();
}  // namespace Checklst
