// Standard controls: labels, edits, memos, list and combo boxes, buttons,
// check boxes, radio buttons, group boxes. The windowed ones superclass the
// system controls under their own class names.
#pragma once

#include "classlib/rtl/Win32.h"

#include <vector>

#include "classlib/rtl/Strings.h"
#include "classlib/win/Controls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"

// Wraps the system's standard controls in classes that keep their settings in fields, so that a
// property has a value before any window exists. Overrides of CreateParams and CreateWnd carry the
// settings into a window as it is made, while the message maps bring notifications back to
// handlers. Item lists are separate TStrings objects that point back to their control, and in list
// and combo boxes they must work both with and without a window. Each TCustom class holds the
// behaviour, and a thin class below it adds only a name.
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual, lbVirtualOwnerDraw };
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

using TDrawItemEvent = Event<void(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = Event<void(TWinControl* Control, Integer Index, Integer& Height)>;

// ---------------------------------------------------------------------------
class TCustomLabel : public TGraphicControl {
  MX_CLASS(TCustomLabel, TGraphicControl)
 public:
  explicit TCustomLabel(TComponent* AOwner);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout v);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  // There is no field for this: the answer is the inverse of csOpaque in controlStyle_. Code that
  // changes that flag changes the property as well.
  bool Transparent() const { return !controlStyle_.Contains(csOpaque); }
  void SetTransparent(bool v);
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool v);
  TWinControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(TWinControl* v);
  void SetAutoSize(bool v) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

 protected:
  void Paint() override;
  // Rect is passed by reference, so an override can hand a changed rectangle back to the caller as
  // well as draw in it.
  virtual void DoDrawText(TRect& Rect, UINT Flags);
  virtual void AdjustBounds();
  void CMTextChanged(TMessage& M);
  void CMFontChanged(TMessage& M);
  void CMDialogChar(TMessage& M);
  MX_MESSAGE_MAP(MX_MSG(CM_TEXTCHANGED, CMTextChanged), MX_MSG(CM_FONTCHANGED, CMFontChanged),
                 MX_MSG(CM_DIALOGCHAR, CMDialogChar))

 private:
  TAlignment alignment_ = taLeftJustify;
  TTextLayout layout_ = tlTop;
  bool wordWrap_ = false;
  bool showAccelChar_ = true;
  // A plain pointer to another component, null when the label has no partner. Its lifetime is not
  // tied to the label, so it must not be used once that control has been destroyed.
  TWinControl* focusControl_ = nullptr;
};

class TLabel : public TCustomLabel {
  MX_CLASS(TLabel, TCustomLabel)
 public:
  explicit TLabel(TComponent* AOwner) : TCustomLabel(AOwner) {}
};

// ---------------------------------------------------------------------------
class TCustomEdit : public TWinControl {
  MX_CLASS(TCustomEdit, TWinControl)
 public:
  explicit TCustomEdit(TComponent* AOwner);
  Integer MaxLength() const { return maxLength_; }
  void SetMaxLength(Integer v);
  // #0 shows the text in clear.
  char PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char v);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle v);
  bool AutoSelect() const { return autoSelect_; }
  // Only the field changes here and nothing is sent to the window, so the setting counts from the
  // next time it is read.
  void SetAutoSelect(bool v) { autoSelect_ = v; }
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase v);
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool v);
  bool OEMConvert() const { return oemConvert_; }
  void SetOEMConvert(bool v);
  bool Modified() const;
  void SetModified(bool v);
  Integer SelStart();
  void SetSelStart(Integer v);
  Integer SelLength();
  void SetSelLength(Integer v);
  AnsiString SelText();
  void SelectAll();
  // Goes through SetText, so clearing takes the same path as any other assignment of text.
  void Clear() { SetText(""); }
  TNotifyEvent OnChange;

 protected:
  // Runs before the window exists and settles the styles it is created with. Windows fixes several
  // edit styles at that moment, ES_NOHIDESEL for one, so a setting that depends on such a style
  // reaches a live control only when its window is made again.
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  virtual void Change();
  void CNCommand(TMessage& M);
  void CMEnter(TMessage& M);
  // The handlers are not virtual and are found through this map, so a new one needs an entry here
  // besides its declaration. Virtual methods such as Change are the place for a descendant to step
  // in.
  MX_MESSAGE_MAP(MX_MSG(CN_COMMAND, CNCommand), MX_MSG(CM_ENTER, CMEnter))

  Integer maxLength_ = 0;
  char passwordChar_ = 0;
  bool readOnly_ = false;
  TBorderStyle borderStyle_ = bsSingle;
  bool autoSelect_ = true;
  TEditCharCase charCase_ = ecNormal;
  bool hideSelection_ = true;
  bool oemConvert_ = false;
  bool modified_ = false;
  bool creating_ = false;
};

class TEdit : public TCustomEdit {
  MX_CLASS(TEdit, TCustomEdit)
 public:
  explicit TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
};

class TCustomMemo;

// The memo's lines as the control shows them (word-wrapped display lines
// while it has a window).
class TMemoStrings : public TStrings {
  MX_CLASS(TMemoStrings, TStrings)
 public:
  // The back pointer is the only data here, as the text belongs to the memo. The object must
  // therefore not be used after its memo is gone.
  explicit TMemoStrings(TCustomMemo* Memo) : memo_(Memo) {}
  AnsiString Get(Integer Index) const override;
  Integer GetCount() const override;
  void Put(Integer Index, const AnsiString& S) override;
  void Insert(Integer Index, const AnsiString& S) override;
  void Delete(Integer Index) override;
  void Clear() override;
  AnsiString GetTextStr() const override;
  void SetTextStr(const AnsiString& Value) override;

 private:
  // The lines come back by value, so editing the vector leaves the memo as it was. A changed set
  // has to be handed over as a whole, which is what the parameter of Join is for.
  std::vector<AnsiString> Split() const;
  void Join(const std::vector<AnsiString>& lines);
  TCustomMemo* memo_;
};

class TCustomMemo : public TCustomEdit {
  MX_CLASS(TCustomMemo, TCustomEdit)
 public:
  explicit TCustomMemo(TComponent* AOwner);
  ~TCustomMemo() override;
  // Hands out the memo's own list object and not a copy, so edits made through it act on this
  // memo. Callers must not delete it.
  TStrings* Lines() const { return lines_; }
  void SetLines(TStrings* v);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle v);
  bool WantReturns() const { return wantReturns_; }
  void SetWantReturns(bool v) { wantReturns_ = v; }
  bool WantTabs() const { return wantTabs_; }
  void SetWantTabs(bool v) { wantTabs_ = v; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v);

 protected:
  void CreateParams(TCreateParams& Params) override;
  // Windows sends WM_GETDLGCODE to learn which keys a control wants for itself. Keys it doesn't
  // claim, such as Tab or Enter, are left to dialog navigation.
  void WMGetDlgCode(TMessage& M);
  MX_MESSAGE_MAP(MX_MSG(WM_GETDLGCODE, WMGetDlgCode))

 private:
  TMemoStrings* lines_;
  bool wordWrap_ = true;
  TScrollStyle scrollBars_ = ssNone;
  bool wantReturns_ = true;
  bool wantTabs_ = false;
  TAlignment alignment_ = taLeftJustify;
};

class TMemo : public TCustomMemo {
  MX_CLASS(TMemo, TCustomMemo)
 public:
  explicit TMemo(TComponent* AOwner) : TCustomMemo(AOwner) {}
};

// ---------------------------------------------------------------------------
class TCustomListBox;

// List-box items: kept by the control while it has a window, by a plain
// list otherwise.
class TListBoxStrings : public TStrings {
  MX_CLASS(TListBoxStrings, TStrings)
 public:
  explicit TListBoxStrings(TCustomListBox* ListBox) : listBox_(ListBox) {}
  AnsiString Get(Integer Index) const override;
  Integer GetCount() const override;
  TObject* GetObject(Integer Index) const override;
  void PutObject(Integer Index, TObject* AObject) override;
  void Put(Integer Index, const AnsiString& S) override;
  void Insert(Integer Index, const AnsiString& S) override;
  void Delete(Integer Index) override;
  void Clear() override;
  Integer IndexOf(const AnsiString& S) const override;

 private:
  // The access runs both ways: the list box can reach saved_, and in turn it makes this class a
  // friend so that the item code can use its protected members.
  friend class TCustomListBox;
  void CheckIndex(Integer Index) const;
  TCustomListBox* listBox_;
  // Text and object travel as one pair so that they can't get out of step. The vector owns the
  // strings but not the objects: erasing an entry leaves its TObject alive.
  std::vector<std::pair<AnsiString, TObject*>> saved_;
};

class TCustomListBox : public TWinControl {
  MX_CLASS(TCustomListBox, TWinControl)
 public:
  explicit TCustomListBox(TComponent* AOwner);
  ~TCustomListBox() override;
  TStrings* Items() const { return items_; }
  void SetItems(TStrings* v);
  Integer ItemIndex();
  void SetItemIndex(Integer v);
  Integer ItemHeight() const { return itemHeight_; }
  void SetItemHeight(Integer v);
  TListBoxStyle Style() const { return style_; }
  void SetStyle(TListBoxStyle v);
  bool Sorted() const { return sorted_; }
  void SetSorted(bool v);
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool v);
  bool Selected(Integer Index);
  void SetSelected(Integer Index, bool v);
  Integer SelCount();
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle v);
  bool IntegralHeight() const { return integralHeight_; }
  void SetIntegralHeight(bool v);
  Integer TopIndex();
  void SetTopIndex(Integer v);
  Integer ItemAtPos(TPoint Pos, bool Existing);
  TRect ItemRect(Integer Index);
  // Leaves the work to items_, since that object deals with the two places where items can be
  // kept.
  void Clear() { items_->Clear(); }
  TCanvas* Canvas() const { return canvas_; }

  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

 protected:
  friend class TListBoxStrings;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  virtual void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State);
  // Height is passed by reference, and the value left in it is the method's only result.
  virtual void MeasureItem(Integer Index, Integer& Height);
  // Hooks for item state kept beside the items (check list box).
  virtual void ItemInserted(Integer) {}
  // A descendant with an array beside the items must drop the entry at the same index. Deleting
  // item 1 of 4 moves items 2 and 3 to 1 and 2, and state that isn't moved with them would belong
  // to the wrong rows.
  virtual void ItemDeleted(Integer) {}
  virtual void ItemsCleared() {}
  void CNCommand(TMessage& M);
  void CNDrawItem(TMessage& M);
  void CNMeasureItem(TMessage& M);
  MX_MESSAGE_MAP(MX_MSG(CN_COMMAND, CNCommand), MX_MSG(CN_DRAWITEM, CNDrawItem),
                 MX_MSG(CN_MEASUREITEM, CNMeasureItem))

  TListBoxStrings* items_;
  TControlCanvas* canvas_;
  Integer itemHeight_ = 16;
  TListBoxStyle style_ = lbStandard;
  bool sorted_ = false;
  bool multiSelect_ = false;
  TBorderStyle borderStyle_ = bsSingle;
  bool integralHeight_ = false;
  // Starts at -1, the value a Windows list box reports for no selection, because 0 is already the
  // first item.
  Integer savedIndex_ = -1;

 private:
  // Static because Windows calls a window procedure without an object, so the list box has to be
  // found from wnd. The procedure underneath is kept per object in wideBelow_, as each window has
  // its own chain.
  static LRESULT CALLBACK WideFrontProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
  // The procedure below the wide front while the window is there.
  WNDPROC wideBelow_ = nullptr;
};

class TListBox : public TCustomListBox {
  MX_CLASS(TListBox, TCustomListBox)
 public:
  explicit TListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}
};

// ---------------------------------------------------------------------------
class TCustomComboBox;

// Gives a combo box's items the TStrings interface. Unlike TListBoxStrings it overrides neither
// Put nor IndexOf, so the inherited versions serve and work through the methods that are
// overridden here.
class TComboBoxStrings : public TStrings {
  MX_CLASS(TComboBoxStrings, TStrings)
 public:
  explicit TComboBoxStrings(TCustomComboBox* Combo) : combo_(Combo) {}
  AnsiString Get(Integer Index) const override;
  Integer GetCount() const override;
  TObject* GetObject(Integer Index) const override;
  void PutObject(Integer Index, TObject* AObject) override;
  void Insert(Integer Index, const AnsiString& S) override;
  void Delete(Integer Index) override;
  void Clear() override;

 private:
  friend class TCustomComboBox;
  TCustomComboBox* combo_;
  // Holds text and object pointer together for the time the items are not in a window. The objects
  // are not freed with the vector.
  std::vector<std::pair<AnsiString, TObject*>> saved_;
};

class TCustomComboBox : public TWinControl {
  MX_CLASS(TCustomComboBox, TWinControl)
 public:
  explicit TCustomComboBox(TComponent* AOwner);
  ~TCustomComboBox() override;
  TStrings* Items() const { return items_; }
  void SetItems(TStrings* v);
  Integer ItemIndex();
  void SetItemIndex(Integer v);
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle v);
  Integer DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(Integer v) { dropDownCount_ = v; }
  bool Sorted() const { return sorted_; }
  void SetSorted(bool v);
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase v);
  bool DroppedDown();
  void SetDroppedDown(bool v);
  // Asks the virtual GetItemHt and not itemHeight_, so a descendant can report another height. A
  // direct read of the field would miss that override.
  Integer ItemHeight() { return GetItemHt(); }
  void SetItemHeight(Integer v);
  Integer MaxLength() const { return maxLength_; }
  void SetMaxLength(Integer v);
  // The edit (none for drop-down lists) and the list of the combo box; both
  // are subclassed through ComboWndProc while the combo has its window;
  // the edit's mouse messages also reach the combo box's mouse events.
  HWND EditHandle();
  HWND ListHandle();
  TCanvas* Canvas() const { return canvas_; }
  // Typing selects the first item that starts with what was typed.
  bool AutoComplete() const { return autoComplete_; }
  // Nothing is sent to the window: this is a rule of the class itself and not a style of the
  // system combo box, so it can be switched at any time.
  void SetAutoComplete(bool v) { autoComplete_ = v; }
  // Typing drops the list down.
  bool AutoDropDown() const { return autoDropDown_; }
  void SetAutoDropDown(bool v) { autoDropDown_ = v; }
  void ChangeScale(Integer M, Integer D) override;

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;
  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

 protected:
  friend class TComboBoxStrings;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  virtual void Change();
  virtual void Select();
  virtual void DropDown();
  virtual void CloseUp();
  // Every message of the edit and list windows comes here first; what is
  // passed on to the inherited ComboWndProc reaches the window's own
  // procedure. ComboWnd is EditHandle() or ListHandle().
  virtual void ComboWndProc(TMessage& Message, HWND ComboWnd);
  virtual Integer GetItemHt();
  virtual void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State);
  virtual void MeasureItem(Integer Index, Integer& Height);
  // Key is a reference, so an override can replace the character before it is handled further.
  void KeyPress(char& Key) override;
  // Selects the first item starting with AnItem (completing the edit's
  // text); false when there is none.
  bool SelectItem(const AnsiString& AnItem);
  void CNCommand(TMessage& M);
  void CNDrawItem(TMessage& M);
  void CNMeasureItem(TMessage& M);
  MX_MESSAGE_MAP(MX_MSG(CN_COMMAND, CNCommand), MX_MSG(CN_DRAWITEM, CNDrawItem),
                 MX_MSG(CN_MEASUREITEM, CNMeasureItem))

  TComboBoxStrings* items_;
  TControlCanvas* canvas_;
  TComboBoxStyle style_ = csDropDown;
  TEditCharCase charCase_ = ecNormal;
  Integer dropDownCount_ = 8;
  bool sorted_ = false;
  Integer itemHeight_ = 16;
  Integer maxLength_ = 0;
  // -1 stands for no selection, as in CB_GETCURSEL, and keeps that case apart from item 0.
  Integer savedIndex_ = -1;
  bool autoComplete_ = true;
  bool autoDropDown_ = false;

 private:
  // The edit and the list each get an entry point of their own, because ComboWndProc has to be
  // told through its ComboWnd argument which of the two windows a message belongs to.
  void EditWndProc(TMessage& M);
  void ListWndProc(TMessage& M);
  // A mouse message the edit has handled goes on to the combo box's mouse
  // events, at the combo box's client coordinates.
  void EditMouse(const TMessage& M);
  // The hooks must not outlive the combo box object: a subclass left on a child window would call
  // into freed memory at the next message.
  void UnhookChildren();
  // May stay null even while the combo box has its window, since a drop-down list has no edit.
  // Test this handle on its own and don't infer it from listHandle_.
  HWND editHandle_ = nullptr;
  HWND listHandle_ = nullptr;
  Controls::TSubclassId editLink_ = 0;
  Controls::TSubclassId listLink_ = 0;
  AnsiString filter_;
  // Unsigned 32-bit subtraction gives the right distance even when the later value has wrapped:
  // 0x10 minus 0xFFFFFFF0 is 0x20. Comparing two such values with < would fail there.
  DWORD lastTime_ = 0;
};

class TComboBox : public TCustomComboBox {
  MX_CLASS(TComboBox, TCustomComboBox)
 public:
  explicit TComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {}
};

// ---------------------------------------------------------------------------
class TButtonControl : public TWinControl {
  MX_CLASS(TButtonControl, TWinControl)
 public:
  explicit TButtonControl(TComponent* AOwner);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);

 protected:
  // Returns the factory for the link object, so that a button joined to an action gets a
  // TButtonActionLink, which also knows about check states.
  TControlActionLinkClass GetActionLinkClass() override;
  bool wordWrap_ = false;
  // Set while the control itself changes its check state (no click).
  bool clicksDisabled_ = false;
};

class TButton : public TButtonControl {
  MX_CLASS(TButton, TButtonControl)
 public:
  explicit TButton(TComponent* AOwner);
  bool Default() const { return default_; }
  void SetDefault(bool v);
  bool Cancel() const { return cancel_; }
  // The field is all there is to set, as Windows has no button style for a cancel button. Default
  // does have one, BS_DEFPUSHBUTTON.
  void SetCancel(bool v) { cancel_ = v; }
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult v) { modalResult_ = v; }
  // Sets the form's ModalResult (when not mrNone), then OnClick.
  void Click() override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  virtual void SetButtonStyle(bool ADefault);
  void CNCommand(TMessage& M);
  void CMDialogKey(TMessage& M);
  void CMDialogChar(TMessage& M);
  void CMFocusChanged(TMessage& M);
  MX_MESSAGE_MAP(MX_MSG(CN_COMMAND, CNCommand), MX_MSG(CM_DIALOGKEY, CMDialogKey),
                 MX_MSG(CM_DIALOGCHAR, CMDialogChar), MX_MSG(CM_FOCUSCHANGED, CMFocusChanged))

  bool default_ = false;
  bool cancel_ = false;
  // Kept apart from default_, which is the property as the program set it and the only one of the
  // two that Default() reports.
  bool active_ = false;
  // Zero is mrNone, so a click leaves the form's ModalResult alone until another value is set.
  TModalResult modalResult_ = 0;
};

class TCustomCheckBox : public TButtonControl {
  MX_CLASS(TCustomCheckBox, TButtonControl)
 public:
  explicit TCustomCheckBox(TComponent* AOwner);
  TCheckBoxState State() const { return state_; }
  void SetState(TCheckBoxState v);
  // A grayed box counts as not checked, so false covers two states. Code that must tell them apart
  // has to look at State().
  virtual bool GetChecked() const { return state_ == cbChecked; }
  // Can't produce cbGrayed; that takes SetState. On a grayed box SetChecked(false) still moves the
  // state to cbUnchecked, although Checked() is false before and after.
  virtual void SetChecked(bool v) { SetState(v ? cbChecked : cbUnchecked); }
  bool Checked() const { return GetChecked(); }
  bool AllowGrayed() const { return allowGrayed_; }
  // Leaves the present state alone: a box that is already cbGrayed stays so when this is turned
  // off.
  void SetAllowGrayed(bool v) { allowGrayed_ = v; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  bool ClicksDisabled() const { return clicksDisabled_; }
  // Public so that code outside the class can change the check state without a click. Save the old
  // value and put it back, as TButtonActionLink::SetChecked does, so that nested uses don't end
  // each other early.
  void SetClicksDisabled(bool v) { clicksDisabled_ = v; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  virtual void Toggle();
  void CNCommand(TMessage& M);
  void CMDialogChar(TMessage& M);
  MX_MESSAGE_MAP(MX_MSG(CN_COMMAND, CNCommand), MX_MSG(CM_DIALOGCHAR, CMDialogChar))

  TCheckBoxState state_ = cbUnchecked;
  bool allowGrayed_ = false;
  TAlignment alignment_ = taRightJustify;
};

class TCheckBox : public TCustomCheckBox {
  MX_CLASS(TCheckBox, TCustomCheckBox)
 public:
  explicit TCheckBox(TComponent* AOwner) : TCustomCheckBox(AOwner) {}
};

class TRadioButton : public TButtonControl {
  MX_CLASS(TRadioButton, TButtonControl)
 public:
  explicit TRadioButton(TComponent* AOwner);
  bool Checked() const { return checked_; }
  // Checking unchecks the other radio buttons of the parent, then clicks.
  virtual void SetChecked(bool v);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v) { alignment_ = v; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void CNCommand(TMessage& M);
  void CMDialogChar(TMessage& M);
  MX_MESSAGE_MAP(MX_MSG(CN_COMMAND, CNCommand), MX_MSG(CM_DIALOGCHAR, CMDialogChar))

 private:
  // Private, so descendants have to go through SetChecked. Writing the field directly would leave
  // two buttons of one parent checked.
  bool checked_ = false;
  TAlignment alignment_ = taRightJustify;
};

// Derives from TCustomControl and paints its own frame and caption in Paint, whereas the buttons
// above build on a system control.
class TCustomGroupBox : public TCustomControl {
  MX_CLASS(TCustomGroupBox, TCustomControl)
 public:
  explicit TCustomGroupBox(TComponent* AOwner);

 protected:
  void Paint() override;
  // Rect is changed in place, which lets the group box keep its children clear of the frame and
  // the caption.
  void AdjustClientRect(TRect& Rect) override;
  void CMTextChanged(TMessage& M);
  MX_MESSAGE_MAP(MX_MSG(CM_TEXTCHANGED, CMTextChanged))
};

class TGroupBox : public TCustomGroupBox {
  MX_CLASS(TGroupBox, TCustomGroupBox)
 public:
  explicit TGroupBox(TComponent* AOwner) : TCustomGroupBox(AOwner) {}
};

// The link of buttons, check boxes and radio buttons: the check state
// too, and the image index for buttons that show one.
class TButtonActionLink : public TControlActionLink {
  MX_CLASS(TButtonActionLink, TControlActionLink)
 public:
  explicit TButtonActionLink(TControl* AClient) : TControlActionLink(AClient) {}
  // A static function, so that its address can serve as a TControlActionLinkClass value. The
  // caller receives a new object and has to see to its deletion.
  static TControlActionLink* Create(TControl* AClient) { return new TButtonActionLink(AClient); }
  bool IsCheckedLinked() override;
  bool IsImageIndexLinked() override;
  void SetChecked(bool Value) override;
  // Deliberately empty, because the buttons here hold no image index. A button class that shows an
  // image needs a link that overrides this.
  void SetImageIndex(Integer) override {}
};

// ---------------------------------------------------------------------------
// A scroll bar control (the system SCROLLBAR class).
enum TScrollCode {
  // The values follow the SB_ codes of Windows in order, from SB_LINEUP as 0 to SB_ENDSCROLL as 8.
  // Keep the order, or a code taken from a scroll message would no longer match its enumerator.
  scLineUp,
  scLineDown,
  scPageUp,
  scPageDown,
  scPosition,
  scTrack,
  scTop,
  scBottom,
  scEndScroll
};
using TScrollEvent = Event<void(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos)>;

class TScrollBar : public TWinControl {
  MX_CLASS(TScrollBar, TWinControl)
 public:
  explicit TScrollBar(TComponent* AOwner);
  TScrollBarKind Kind() const { return kind_; }
  void SetKind(TScrollBarKind v);
  Integer Min() const { return min_; }
  // The other bound stays, so the order of calls matters. Going from 0..100 to 200..300,
  // SetMin(200) raises because the maximum is still 100; call SetMax(300) first or pass both to
  // SetParams.
  void SetMin(Integer v) { SetParams(position_, v, max_); }
  Integer Max() const { return max_; }
  // The mirror case of SetMin: going from 0..100 to -50..-10, the minimum has to move first, as
  // SetMax(-10) would fall below the old minimum of 0.
  void SetMax(Integer v) { SetParams(position_, min_, v); }
  // Between Min and the last position the thumb reaches
  // (Max - PageSize + 1 with a page).
  Integer Position() const { return position_; }
  void SetPosition(Integer v) { SetParams(v, min_, max_); }
  // Raises EInvalidOperation when AMax < AMin; Position is kept inside.
  void SetParams(Integer APosition, Integer AMin, Integer AMax);
  // Thumb size; raises EInvalidOperation beyond Max - Min + 1.
  Integer PageSize() const { return pageSize_; }
  // For 0..100 the largest page is 101, which makes MaxPosition 0, equal to Min. One more would
  // put the last position below the first.
  void SetPageSize(Integer v);
  TScrollBarInc SmallChange() const { return smallChange_; }
  // A system scroll bar reports only that a line or page step was asked for and doesn't move by
  // itself, so the step size lives here and the window need not be told.
  void SetSmallChange(TScrollBarInc v) { smallChange_ = v; }
  TScrollBarInc LargeChange() const { return largeChange_; }
  void SetLargeChange(TScrollBarInc v) { largeChange_ = v; }
  // The last position the thumb can take.
  Integer MaxPosition() const { return pageSize_ > 0 ? max_ - pageSize_ + 1 : max_; }

  TScrollEvent OnScroll;
  TNotifyEvent OnChange;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  virtual void Change();
  // ScrollPos is a reference, as in OnScroll, so a position proposed for the thumb can be altered
  // before it is used.
  virtual void Scroll(TScrollCode ScrollCode, Integer& ScrollPos);
  void DoScroll(TMessage& M);
  // Windows sends WM_HSCROLL or WM_VSCROLL according to the direction of the bar. Both are mapped
  // because one class serves both values of Kind.
  void CNHScroll(TMessage& M);
  void CNVScroll(TMessage& M);
  // The answer to WM_CTLCOLORSCROLLBAR is a brush handle with which Windows paints the background
  // of the bar.
  void CNCtlColorScrollBar(TMessage& M);
  MX_MESSAGE_MAP(MX_MSG(CN_HSCROLL, CNHScroll), MX_MSG(CN_VSCROLL, CNVScroll),
                 MX_MSG(CN_CTLCOLORSCROLLBAR, CNCtlColorScrollBar))

 private:
  void UpdateInfo();
  TScrollBarKind kind_ = sbHorizontal;
  // A pageSize_ of 0 means no page, and the last position is then max_ itself. A page of 1 gives
  // the same result, 100 - 1 + 1 = 100.
  Integer min_ = 0, max_ = 100, position_ = 0, pageSize_ = 0;
  TScrollBarInc smallChange_ = 1, largeChange_ = 1;
};

namespace Stdctrls {
void RegisterScrollBar();  // StdCtrlsScrollBar.cpp
void Initialization();
void Finalization();
}  // namespace Stdctrls
