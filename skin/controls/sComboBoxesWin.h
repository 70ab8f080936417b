// The skinned extended combo box and the colour combo box. The extended
// box paints its frame, button and edit part from one cache (the sections
// "COMBOBOX" and "COMBOBTN", the glyph mask of "COMBOBOX"), draws its items
// itself (DrawSkinItem: indent, image, text on "EDIT" or "SELECTION") and
// skins its drop-down list with the hooks' TacComboListWnd; without a skin
// manager it is the class library's box but for the read-only mode. The
// colour box lists the class library's colours as swatches, with a custom
// entry that opens the shared colour dialog (acColorPickerWin.h).
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/win/ComCtrls.h"
#include "skin/controls/acCtlProtocolWin.h"
#include "skin/controls/sComboBoxes.h"
#include "skin/core/sBoundLabelWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sConst.h"

class TacScrollWnd;

class TsCustomComboBoxEx : public TCustomComboBoxEx, public IacSkinnedCtl {
  MX_CLASS(TsCustomComboBoxEx, TCustomComboBoxEx)
 public:
  explicit TsCustomComboBoxEx(TComponent* AOwner);
  ~TsCustomComboBoxEx() override;
  void AfterConstruction() override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;

  TsCtrlSkinData* SkinData() const { return skinData_; }
  TsBoundLabel* BoundLabel() const { return boundLabel_; }
  TsDisabledKind DisabledKind() const { return disabledKind_; }
  void SetDisabledKind(TsDisabledKind v);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v) { readOnly_ = v; }
  bool ShowButton() const { return showButton_; }
  void SetShowButton(bool v);
  // The drop-down list's window and its wrapper, once the list asked for its
  // colours while skinned.
  HWND ListWindow() const { return listHandle_; }
  TacScrollWnd* ListWrapper() const { return listWrapper_; }
  bool Dropped() const { return dropped_; }
  HWND InnerCombo() const { return innerCombo_; }

  Integer BrdWidth() const { return Scomboboxes::BrdWidth; }
  Integer ButtonHeight();
  TRect ButtonRect();
  void PaintButton();
  void PrepareCache();
  void WMPaint(TMessage& Message);
  // The ItemsEx item at ItemIndex, null without one.
  TComboExItem* GetSelectedItem();
  // The focus is in the box or one of its children, or the skin data says so.
  bool Focused();

  // Converts a draw-item record and draws it through DrawSkinItem (skinned
  // only); Result 1 when drawn.
  virtual void WMDrawItem(TMessage& Message);
  // One item into DC, or into the cache when DC is 0; State of
  // Scomboboxes::stSelected and the others.
  virtual bool DrawSkinItem(Integer Index, TRect Rect, uint32_t State, HDC DC);

  // IacSkinnedCtl
  TWinControl* CtlControl() override { return this; }
  TsCommonData* CtlSkinData() override { return skinData_; }
  const Acctlprotocol::TacProtocolTraits& CtlTraits() const override;
  void CtlAncestor(TMessage& Message) override { TCustomComboBoxEx::WndProc(Message); }
  bool CtlPrepareCache() override {
    PrepareCache();
    return true;
  }
  void CtlPaint(HDC DC) override;
  void CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;
  bool CtlMessage(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void ComboWndProc(TMessage& Message, HWND ComboWnd) override;
  Integer GetItemHt() override;
  Scomboboxes::TacExStyle ExStyle() const { return Scomboboxes::TacExStyle(TCustomComboBoxEx::Style()); }
  // A repaint of the inner combo now (and of its children).
  void RedrawInner(bool children = false);
  // A skinned window of a live control.
  bool SkinnedNow();

 private:
  void FreeListWrapper();
  void ColorListWrapper();
  void MouseHover(TMessage& Message);
  void GeneralPath(TMessage& Message);
  // Focus changes under the skin state's guard bit; false when the bit was
  // already set (the message then takes the general path).
  bool GuardedFocus(TMessage& Message, bool gaining);
  // WM_CTLCOLOREDIT of the box's own edit answered with the box's colours.
  bool EditColours(TMessage& Message);

  TsCtrlSkinData* skinData_ = nullptr;
  TsBoundLabel* boundLabel_ = nullptr;
  TsDisabledKind disabledKind_{dkBlended};
  bool readOnly_ = false;
  bool showButton_ = true;
  bool dropped_ = false;
  HWND innerCombo_ = nullptr;
  HWND listHandle_ = nullptr;
  TacScrollWnd* listWrapper_ = nullptr;
};

class TsComboBoxEx : public TsCustomComboBoxEx {
  MX_CLASS(TsComboBoxEx, TsCustomComboBoxEx)
 public:
  explicit TsComboBoxEx(TComponent* AOwner) : TsCustomComboBoxEx(AOwner) {}
};

// ---------------------------------------------------------------------------
using Scomboboxes::TsColorBoxStyle;
using Scomboboxes::TsColorBoxStyles;
using TsColorBoxStyleSet = Set<TsColorBoxStyles>;

class TsCustomColorBox;
using TGetColorsEvent = Event<void(TsCustomColorBox* Sender, TStrings* Items)>;
using TOnColorName = Event<void(TsCustomColorBox* Sender, TColor Value, AnsiString& ColorName)>;

class TsCustomColorBox : public TsCustomComboBoxEx {
  MX_CLASS(TsCustomColorBox, TsCustomComboBoxEx)
 public:
  explicit TsCustomColorBox(TComponent* AOwner);
  void WndProc(TMessage& Message) override;

  TsColorBoxStyle Style() const { return style_; }
  void SetStyle(TsColorBoxStyle v);
  Integer Margin() const { return margin_; }
  void SetMargin(Integer v);
  TColor Selected() { return GetSelected(); }
  TColor GetSelected();
  // What a form stores: the colour set last when the list does not hold it.
  TColor SelectedToStore();
  void SetSelected(TColor v);
  bool ShowColorName() const { return showColorName_; }
  void SetShowColorName(bool v);
  TColor DefaultColorColor() const { return defaultColorColor_; }
  void SetDefaultColorColor(TColor v);
  TColor NoneColorColor() const { return noneColorColor_; }
  void SetNoneColorColor(TColor v);

  TColor GetColor(Integer Index);
  AnsiString GetColorName(Integer Index);
  TRect ColorRect(TRect Rect, uint32_t State);
  void PopulateList();
  Integer ColorCount() { return ItemsEx()->Count(); }

  void WMDrawItem(TMessage& Message) override;
  bool DrawSkinItem(Integer Index, TRect Rect, uint32_t State, HDC DC) override;
  // Opens the shared colour dialog for the custom entry; false when
  // cancelled.
  virtual bool PickCustomColor();

  TOnColorName OnColorName;
  TGetColorsEvent OnGetColors;

  // Held for form files: the box draws no bevel of its own.
  TBevelEdges BevelEdges() const { return bevelEdges_; }
  void SetBevelEdges(TBevelEdges v) { bevelEdges_ = v; }
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut v) { bevelInner_ = v; }
  TBevelKind BevelKind() const { return bevelKind_; }
  void SetBevelKind(TBevelKind v) { bevelKind_ = v; }
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut v) { bevelOuter_ = v; }

 protected:
  void CreateWnd() override;
  Integer GetItemHt() override;
  void CloseUp() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void Select() override;

 private:
  bool Has(TsColorBoxStyles s) const { return (style_ & Scomboboxes::CbBit(s)) != 0; }
  void SetItemColor(Integer Index, TColor Value);

  TsColorBoxStyle style_ = Scomboboxes::DefaultColorBoxStyle;
  bool needsPopulate_ = true;
  bool listSelection_ = false;
  TColor defaultColorColor_ = 0;
  TColor noneColorColor_ = 0;
  TColor storedSelection_ = 0;
  bool showColorName_ = true;
  Integer margin_ = 0;
  TBevelEdges bevelEdges_{beLeft, beTop, beRight, beBottom};
  TBevelCut bevelInner_ = bvRaised;
  TBevelKind bevelKind_ = bkNone;
  TBevelCut bevelOuter_ = bvLowered;
};

class TsColorBox : public TsCustomColorBox {
  MX_CLASS(TsColorBox, TsCustomColorBox)
 public:
  explicit TsColorBox(TComponent* AOwner) : TsCustomColorBox(AOwner) {}
};

namespace Scomboboxes {
// The boxes' published properties; the shut-down frees the shared colour
// dialog.
void Initialization();
void Finalization();
}  // namespace Scomboboxes
