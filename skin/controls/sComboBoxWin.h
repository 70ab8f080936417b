// The skinned combo box: the class library's combo box with its frame, edit
// part and drop-down button painted from one cache (the skin sections
// "COMBOBOX" and "COMBOBTN", the glyph mask of "COMBOBOX"), its items drawn
// by the control itself (selected ones from "SELECTION"), the drop-down list
// skinned by the hooks' TacComboListWnd, a read-only mode and a bound
// caption label. Without a skin manager it is the ancestor but for the item
// drawing, the measured item height and the read-only mode.
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/win/StdCtrls.h"
#include "skin/controls/acCtlProtocolWin.h"
#include "skin/controls/sComboBox.h"
#include "skin/core/sBoundLabelWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sConst.h"

class TacScrollWnd;

namespace Scombobox {
// The sub-command a combo box answers with whether its list is dropped down.
inline constexpr uint16_t accQueryDroppedDown = 14;
// The drop button's face and frame from the skin's "COMBOBTN" into the box's
// cache over r (nothing without that section); the section whose text colour
// the button's arrow takes: the button's, or the box's when the box's face
// shows inside the button (ButtonShowsBoxFace).
Integer PaintButtonFace(TsSkinManager* m, TBitmap* cache, const TRect& r, Integer state, Integer boxSection);
}  // namespace Scombobox

class TsCustomComboBox : public TCustomComboBox, public IacSkinnedCtl {
  MX_CLASS(TsCustomComboBox, TCustomComboBox)
 public:
  explicit TsCustomComboBox(TComponent* AOwner);
  ~TsCustomComboBox() override;
  void AfterConstruction() override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;
  void Invalidate() override;
  void ChangeScale(Integer M, Integer D) override;

  TsCtrlSkinData* SkinData() const { return skinData_; }
  TsBoundLabel* BoundLabel() const { return boundLabel_; }
  TsDisabledKind DisabledKind() const { return disabledKind_; }
  void SetDisabledKind(TsDisabledKind v);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }
  bool ShowButton() const { return showButton_; }
  void SetShowButton(bool v);
  void SetDropDownCount(Integer v);
  // The drop-down list's window and its wrapper, once the list asked for its
  // colours while skinned.
  HWND ListWindow() const { return listHandle_; }
  TacScrollWnd* ListWrapper() const { return listWrapper_; }
  // Between the drop-down and the close-up notification.
  bool Dropped() const { return dropped_; }

  // The focus is in the box's edit or list child, or the skin data says so.
  bool Focused();
  TRect ButtonRect();
  Integer ButtonHeight();
  Integer IndexOf(const AnsiString& S);
  void OurPaintHandler(HDC DC);
  void PaintButton();
  void PrepareCache();

  // IacSkinnedCtl
  TWinControl* CtlControl() override { return this; }
  TsCommonData* CtlSkinData() override { return skinData_; }
  const Acctlprotocol::TacProtocolTraits& CtlTraits() const override;
  void CtlAncestor(TMessage& Message) override { TCustomComboBox::WndProc(Message); }
  bool CtlPrepareCache() override {
    PrepareCache();
    return true;
  }
  void CtlPaint(HDC DC) override { OurPaintHandler(DC); }
  void CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;
  bool CtlMessage(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void ComboWndProc(TMessage& Message, HWND ComboWnd) override;
  Integer GetItemHt() override;
  void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;
  void CNMeasureItem(TMessage& Message);
  void CNDrawItem(TMessage& Message);
  void WMLButtonDown(TMessage& Message);
  void WMLButtonDblClk(TMessage& Message);
  MX_MESSAGE_MAP(MX_MSG(CN_MEASUREITEM, CNMeasureItem), MX_MSG(CN_DRAWITEM, CNDrawItem),
                 MX_MSG(WM_LBUTTONDOWN, WMLButtonDown), MX_MSG(WM_LBUTTONDBLCLK, WMLButtonDblClk))

 private:
  Scombobox::TacComboStyle StyleOf() const { return Scombobox::TacComboStyle(Style()); }
  // OnDrawItem draws the items of an owner-draw style.
  bool UserDrawn() const;
  // The list's style back and its wrapper gone.
  void FreeListWrapper();
  void DrawItemSkinned(Integer Index, const TRect& Rect, TOwnerDrawState State);
  void DrawItemUnskinned(Integer Index, TRect Rect, TOwnerDrawState State);
  void MouseHover(TMessage& Message);
  // The skinned path's end: the skin data's handling, the ancestor, then the
  // repaints a change of font, text or selection asks for.
  void GeneralPath(TMessage& Message);
  void FontChanged();

  TsCtrlSkinData* skinData_ = nullptr;
  TsBoundLabel* boundLabel_ = nullptr;
  TsDisabledKind disabledKind_{dkBlended};
  TAlignment alignment_ = taLeftJustify;
  bool readOnly_ = false;
  bool showButton_ = true;
  HWND listHandle_ = nullptr;
  TacScrollWnd* listWrapper_ = nullptr;
  Integer scaleNum_ = 1;
  Integer scaleDen_ = 1;
  bool dropped_ = false;
};

class TsComboBox : public TsCustomComboBox {
  MX_CLASS(TsComboBox, TsCustomComboBox)
 public:
  explicit TsComboBox(TComponent* AOwner) : TsCustomComboBox(AOwner) {}
};

namespace Scombobox {
// The combo box's published properties.
void Initialization();
void Finalization();
}  // namespace Scombobox
