// Menus: items (nested, separators, accelerators, shortcuts, owner draw),
// the form's menu bar and popup menus.
#pragma once

#include "classlib/rtl/Win32.h"

#include <vector>

#include "classlib/rtl/Classes.h"
#include "classlib/win/Controls.h"
#include "classlib/win/Graphics.h"

class TMenu;
class TMenuActionLink;
class TMenuItem;
using TMenuActionLinkClass = TMenuActionLink* (*)(TMenuItem* Client);
class TCustomImageList;

using TShortCut = Word;
enum TMenuBreak { mbNone, mbBreak, mbBarBreak };
enum TMenuAnimations { maLeftToRight, maRightToLeft, maTopToBottom, maBottomToTop, maNone };
enum TPopupAlignment { paLeft, paRight, paCenter };
enum TFindItemKind { fkCommand, fkHandle, fkShortCut };
enum TOwnerDrawStateItem {
  odSelected,
  odGrayed,
  odDisabled,
  odChecked,
  odFocused,
  odDefault,
  odHotLight,
  odInactive,
  odNoAccel,
  odNoFocusRect,
  odReserved1,
  odReserved2,
  odComboBoxEdit
};
using TOwnerDrawState = Set<TOwnerDrawStateItem>;

using TMenuDrawItemEvent = Event<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected)>;
using TAdvancedMenuDrawItemEvent =
    Event<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State)>;
using TMenuMeasureItemEvent = Event<void(TObject* Sender, TCanvas* ACanvas, Integer& Width, Integer& Height)>;

namespace Menus {
bool DispatchPopup(HMENU Menu);
}

class TMenuItem : public TComponent {
  MX_CLASS(TMenuItem, TComponent)
 public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  AnsiString Caption() const { return caption_; }
  void SetCaption(const AnsiString& v);
  bool Checked() const { return checked_; }
  void SetChecked(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Default() const { return default_; }
  void SetDefault(bool v);
  bool RadioItem() const { return radioItem_; }
  void SetRadioItem(bool v);
  Byte GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(Byte v) { groupIndex_ = v; }
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut v);
  TMenuBreak Break() const { return break_; }
  void SetBreak(TMenuBreak v);
  AnsiString Hint() const { return hint_; }
  void SetHint(const AnsiString& v) { hint_ = v; }
  Integer ImageIndex() const { return imageIndex_; }
  void SetImageIndex(Integer v);
  Integer HelpContext() const { return helpContext_; }
  void SetHelpContext(Integer v) { helpContext_ = v; }
  TBitmap* Bitmap();
  void SetBitmap(TBitmap* v);
  bool AutoCheck() const { return autoCheck_; }
  void SetAutoCheck(bool v) { autoCheck_ = v; }
  // The images of this item's sub-items (instead of the menu's Images).
  TCustomImageList* SubMenuImages() const { return subMenuImages_; }
  void SetSubMenuImages(TCustomImageList* v);
  // The list this item's ImageIndex refers to: the nearest parent's
  // SubMenuImages, else the menu's Images.
  TCustomImageList* GetImageList() const;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  Integer Count() const { return static_cast<Integer>(items_.size()); }
  TMenuItem* Items(Integer Index) const;
  TMenuItem* operator[](Integer Index) const { return Items(Index); }
  void Add(TMenuItem* Item);
  void Insert(Integer Index, TMenuItem* Item);
  void Delete(Integer Index);
  void Remove(TMenuItem* Item);
  void Clear();
  Integer IndexOf(TMenuItem* Item) const;
  TMenuItem* Parent() const { return parent_; }
  Integer MenuIndex() const { return parent_ ? parent_->IndexOf(const_cast<TMenuItem*>(this)) : -1; }
  void SetMenuIndex(Integer v);
  bool IsLine() const { return caption_ == "-"; }
  TMenu* GetParentMenu() const;
  void InsertNewLineAfter(TMenuItem* AItem);
  void MenuChanged(bool Rebuild);
  // The item's action: caption, state, image, shortcut and handler.
  TBasicAction* Action() const;
  void SetAction(TBasicAction* v);
  TMenuActionLink* ActionLink() const { return actionLink_; }
  void InitiateAction();
  // The command id of this item in WM_COMMAND.
  UINT Command() const { return command_; }
  // The popup menu of an item with children (created on demand).
  HMENU Handle();
  virtual void Click();
  TMenuItem* Find(const AnsiString& ACaption) const;

  TNotifyEvent OnClick;
  TMenuDrawItemEvent OnDrawItem;
  TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;
  TMenuMeasureItemEvent OnMeasureItem;

  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void ReadState(TReader* Reader) override;
  bool HasParent() const override { return true; }

  // Owner draw through the events (called by Menus::DrawItem / MeasureItem).
  virtual void DrawItem(TCanvas* ACanvas, TRect ARect, TOwnerDrawState State);
  virtual void MeasureItem(TCanvas* ACanvas, Integer& Width, Integer& Height);
  bool IsOwnerDrawn() const;

 protected:
  virtual void ActionChange(TObject* Sender, bool CheckDefaults);
  virtual TMenuActionLinkClass GetActionLinkClass();
  void DoActionChange(TObject* Sender);
  TMenuActionLink* actionLink_ = nullptr;

 private:
  friend class TMenu;
  friend class TMainMenu;
  friend bool Menus::DispatchPopup(HMENU Menu);
  // What this item's handle lists, in order: a bar's own items with those
  // of the menu merged into it.
  std::vector<TMenuItem*> ShownItems() const;
  // Brings the handle's entries in line with the items, in place: a menu
  // the user has open stays the one on the screen.
  void SyncEntries();
  // SyncEntries for every handle of this tree.
  void RefreshHandles();
  void Changed();
  // A window destroyed with its bar took the bar and its drop-downs along.
  void DropDeadHandle();
  AnsiString caption_;
  bool checked_ = false, enabled_ = true, visible_ = true, default_ = false, radioItem_ = false;
  bool autoCheck_ = false;
  Byte groupIndex_ = 0;
  TShortCut shortCut_ = 0;
  TMenuBreak break_ = mbNone;
  AnsiString hint_;
  Integer imageIndex_ = -1;
  Integer helpContext_ = 0;
  TBitmap* bitmap_ = nullptr;
  TCustomImageList* subMenuImages_ = nullptr;
  std::vector<TMenuItem*> items_;
  TMenuItem* parent_ = nullptr;
  TMenu* menu_ = nullptr;  // set on the root item
  UINT command_ = 0;
  HMENU handle_ = nullptr;  // this item's own; a parent's menu only lists it
};

class TMenu : public TComponent {
  MX_CLASS(TMenu, TComponent)
 public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;
  TMenuItem* Items() const { return items_; }
  virtual HMENU Handle();
  HWND WindowHandle() const { return windowHandle_; }
  void SetWindowHandle(HWND v) { windowHandle_ = v; }
  // Items drawn by their owner: as the program set it, or while a component
  // that draws the menu itself (a skin) asks for it. Only the program's
  // setting is published and stored in a form.
  bool OwnerDraw() const { return ownerDraw_ || runTimeOwnerDraw_; }
  bool StoredOwnerDraw() const { return ownerDraw_; }
  void SetOwnerDraw(bool v);
  void SetRunTimeOwnerDraw(bool v);
  // Items show their ImageIndex from this list (owner-drawn).
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* v);
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Right-to-left items (on a Middle East system) when BiDiMode says so;
  // with ParentBiDiMode the menu follows its owner control (a form) or the
  // application.
  TBiDiMode BiDiMode() const { return biDiMode_; }
  void SetBiDiMode(TBiDiMode v);
  bool ParentBiDiMode() const { return parentBiDiMode_; }
  void SetParentBiDiMode(bool v);
  void ParentBiDiModeChanged();
  bool IsRightToLeft() const;
  TMenuItem* FindItem(UINT_PTR Value, TFindItemKind Kind) const;
  bool IsShortCut(Word Key, TShiftState Shift);
  bool DispatchCommand(UINT ACommand);
  void AdjustBiDiBehavior() {}
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  // The menu's handle must be rebuilt (items changed).
  virtual void MenuChanged();

 protected:
  friend class TMenuItem;
  virtual bool IsMenuBar() const { return false; }
  TMenuItem* items_;
  HWND windowHandle_ = nullptr;
  bool ownerDraw_ = false;
  bool runTimeOwnerDraw_ = false;
  TCustomImageList* images_ = nullptr;
  TBiDiMode biDiMode_ = bdLeftToRight;
  bool parentBiDiMode_ = true;
};

class TMainMenu : public TMenu {
  MX_CLASS(TMainMenu, TMenu)
 public:
  explicit TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}
  ~TMainMenu() override;
  HMENU Handle() override;
  bool AutoMerge() const { return autoMerge_; }
  void SetAutoMerge(bool v) { autoMerge_ = v; }
  void MenuChanged() override;
  // Shows Menu's items in this bar: an item of Menu replaces the items of
  // this bar with its GroupIndex and goes between them by GroupIndex
  // otherwise. One menu at a time; nullptr takes the merged one back.
  void Merge(TMainMenu* Menu);
  void Unmerge(TMainMenu* Menu);
  TMainMenu* Merged() const { return merged_; }

 protected:
  bool IsMenuBar() const override { return true; }

 private:
  friend class TMenuItem;
  bool autoMerge_ = false;
  TMainMenu* merged_ = nullptr;
  TMainMenu* mergedInto_ = nullptr;
};

class TPopupMenu : public TMenu {
  MX_CLASS(TPopupMenu, TMenu)
 public:
  explicit TPopupMenu(TComponent* AOwner);
  // Shows the menu at screen position X, Y; TrackPopupMenu runs its own
  // loop, which dispatches every message (timers keep ticking).
  virtual void Popup(Integer X, Integer Y);
  TComponent* PopupComponent() const { return popupComponent_; }
  void SetPopupComponent(TComponent* v) { popupComponent_ = v; }
  bool AutoPopup() const { return autoPopup_; }
  void SetAutoPopup(bool v) { autoPopup_ = v; }
  TPopupAlignment Alignment() const { return alignment_; }
  void SetAlignment(TPopupAlignment v) { alignment_ = v; }
  // maNone while a component that animates the menu itself (a skin) turns
  // it off; only the program's setting is published and stored in a form.
  TMenuAnimations MenuAnimation() const { return runTimeNoAnimation_ ? maNone : animation_; }
  TMenuAnimations StoredMenuAnimation() const { return animation_; }
  void SetMenuAnimation(TMenuAnimations v) { animation_ = v; }
  void SetRunTimeNoAnimation(bool v) { runTimeNoAnimation_ = v; }
  TNotifyEvent OnPopup;

 private:
  TComponent* popupComponent_ = nullptr;
  bool autoPopup_ = true;
  TPopupAlignment alignment_ = paLeft;
  TMenuAnimations animation_ = maNone;
  bool runTimeNoAnimation_ = false;
};

// What a menu item takes from its action.
class TMenuActionLink : public TActionLink {
  MX_CLASS(TMenuActionLink, TActionLink)
 public:
  explicit TMenuActionLink(TMenuItem* AClient) : TActionLink(AClient), item_(AClient) {}
  static TMenuActionLink* Create(TMenuItem* AClient) { return new TMenuActionLink(AClient); }
  TMenuItem* Client() const { return item_; }
  bool IsAutoCheckLinked();
  bool IsCaptionLinked() override;
  bool IsCheckedLinked() override;
  bool IsEnabledLinked() override;
  bool IsHelpContextLinked() override;
  bool IsHintLinked() override;
  bool IsImageIndexLinked() override;
  bool IsShortCutLinked() override;
  bool IsVisibleLinked() override;
  bool IsOnExecuteLinked() override;
  void SetAutoCheck(bool Value) override;
  void SetCaption(const AnsiString& Value) override;
  void SetChecked(bool Value) override;
  void SetEnabled(bool Value) override;
  void SetHelpContext(Integer Value) override;
  void SetHint(const AnsiString& Value) override;
  void SetImageIndex(Integer Value) override;
  void SetShortCut(TShortCut Value) override;
  void SetVisible(bool Value) override;
  void SetOnExecute(TNotifyEvent Value) override;

 protected:
  TMenuItem* item_;
};

namespace Menus {

TShortCut ShortCut(Word Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift);
AnsiString ShortCutToText(TShortCut ShortCut);
TShortCut TextToShortCut(const AnsiString& Text);  // 0 when unknown
// The character after a single "&" (upper case), or 0.
char GetHotkey(const AnsiString& Text);
bool IsAccel(Word VK, const AnsiString& Str);
AnsiString StripHotkey(const AnsiString& Text);

// WM_COMMAND / WM_DRAWITEM / WM_MEASUREITEM / WM_INITMENUPOPUP of any
// menu of ours; true when an item took it.
bool DispatchCommand(UINT Command);
bool DrawItem(const DRAWITEMSTRUCT& D);
bool MeasureItem(MEASUREITEMSTRUCT& M);
bool DispatchPopup(HMENU Menu);
TMenuItem* FindItemByCommand(UINT Command);
// The hidden window every popup menu reports to (WM_COMMAND, owner draw);
// a WM_CANCELMODE posted to it closes an open popup.
HWND PopupListWindow();

void Initialization();
void Finalization();

}  // namespace Menus
