// The title bar of a skinned form (TsTitleBar): a row of items in the title
// beside the title buttons. The component holds the items and their sizes;
// the form's skin provider finds it among the form's components (the core's
// IacTitleBar role), gives it its room, gives each item its skin and draw
// event, paints, hit-tests and routes the mouse to the items. Nothing here
// knows the provider: any change asks the form to repaint its caption.
#pragma once

#include "classlib/rtl/Win32.h"

#include <string>

#include "classlib/rtl/Classes.h"
#include "classlib/win/Controls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Graphics.h"
#include "classlib/win/ImgList.h"
#include "classlib/win/Menus.h"
#include "skin/core/sSkinRoles.h"
#include "skin/forms/acTitleBar.h"
#include "skin/forms/sTitleFadeWin.h"

class TsTitleBar;
class TacTitleBarItem;
class TacItemAnimation;

using TacDrawItemEvent = Event<void(TacTitleBarItem* Item, TRect R, TBitmap* ABitmap, bool NoAlpha)>;

// Font and glow of an item; any change asks the form to repaint its caption.
class TacFontData : public TPersistent {
  MX_CLASS(TacFontData, TPersistent)
 public:
  explicit TacFontData(HWND NotifyHandle);
  ~TacFontData() override;
  void SetFont(TFont* Value);
  void SetGlowColor(TColor Value);
  void SetGlowSize(Integer Value);
  // 0 UseSysColor, 1 UseSysFontName, 2 UseSysGlowing, 3 UseSysSize,
  // 4 UseSysStyle.
  bool GetBool(Integer Index) const;
  void SetBool(Integer Index, bool Value);
  void Invalidate();

  TFont* Font = nullptr;  // owned
  HWND Handle = nullptr;
  bool UseSysColor = true;
  bool UseSysSize = true;
  bool UseSysStyle = true;
  bool UseSysFontName = true;
  bool UseSysGlowing = true;
  Integer GlowSize = 0;
  TColor GlowColor = clGray;
  TFont* ActualFont = nullptr;   // owned, built by InitFont
  TBitmap* GlowImage = nullptr;  // owned, the glow cache of the text
};

// The skin of one item, chosen by the provider.
class TacItemSkinData : public TObject {
  MX_CLASS(TacItemSkinData, TObject)
 public:
  Integer SkinIndex = -1;
  std::string SkinSection;
  Integer BorderIndex = -1;  // the section's BORDERSMASK
};

class TacTitleBarItem : public TCollectionItem {
  MX_CLASS(TacTitleBarItem, TCollectionItem)
 public:
  explicit TacTitleBarItem(TCollection* Collection);
  ~TacTitleBarItem() override;
  void AssignTo(TPersistent* Dest) override;
  AnsiString GetDisplayName() override { return Name; }
  // Raises the change notification.
  void Changed();
  Integer IntXMargin() const { return Actitlebar::IntXMargin(Style); }
  Integer GetState() const { return Actitlebar::ShownState(State, MenuDropped, Down); }
  void SetState(Integer Value);
  void Invalidate(bool Resize);
  void InitFont();
  // The font the item's caption is measured and drawn in: InitFont's, in
  // the form's character set.
  void TextFont(TFont* Target);
  void UpdateSize(bool NoResize);
  void DoMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void DoMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void DoClick();

  void SetAlign(TacItemAlign Value);
  void SetAutoSize(bool Value);
  void SetCaption(const std::string& Value);
  void SetHeight(Integer Value);
  void SetNumGlyphs(Integer Value);
  void SetSpacing(Integer Value);
  void SetStyle(TacBtnStyle Value);
  void SetVisible(bool Value);
  void SetWidth(Integer Value);
  void SetGlyph(TBitmap* Value);
  void SetGroupIndex(Integer Value);
  void SetDown(bool Value);
  void SetSkinSection(const std::string& Value);
  void SetName(const std::string& Value) { Name = Value; }
  void SetEnabled(bool Value) { Enabled = Value; }
  void SetHint(const std::string& Value) { Hint = Value; }
  // The bar hears of the menu's freeing and lets it go.
  TPopupMenu* DropdownMenu() const { return dropdownMenu_; }
  void SetDropdownMenu(TPopupMenu* Value);
  // 0 disabled, 1 normal, 2 hot, 3 pressed image.
  void SetImageIndex(Integer Index, Integer Value);

  TsTitleBar* Bar() const;
  TCustomForm* OwnerForm() const;

  // Fields, in the record's order.
  std::string Name;
  TBitmap* Glyph = nullptr;  // owned
  bool Enabled = true;
  std::string Hint;
  bool Visible = true;
  std::string Caption;
  Integer GroupIndex = 0;
  Integer NumGlyphs = 1;
  Integer ImageIndex = -1;
  TacBtnStyle Style = bsButton;
  TacItemAlign Align = tbaLeft;
  TMouseEvent OnMouseUp;
  TMouseEvent OnMouseDown;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnMouseEnter;
  Integer Height = 18;
  Integer Width = 22;
  bool AutoSize = true;
  Integer BorderIndex = -1;
  Integer Spacing = 4;
  TacFontData* FontData = nullptr;  // owned
  bool ShowHint = false;
  TacDrawItemEvent OnDrawItem;
  bool MenuDropped = false;
  TNotifyEvent OnClick;
  TNotifyEvent OnChange;
  TSize ContentExtent;
  std::string SkinSection;
  Integer HotImageIndex = -1;
  Integer DisabledImageIndex = -1;
  Integer PressedImageIndex = -1;
  bool Down = false;
  Integer State = 0;
  bool PressPending = false;
  THintWindow* HintWindow = nullptr;  // owned, null while no hint shows
  TRect ItemRect;
  TacItemSkinData** ItemSkinData = nullptr;    // owned holder
  TacItemAnimation* HoverAnimation = nullptr;  // owned
  HWND OriginForm = nullptr;                   // the window ItemRect counts from, when not the form's

 private:
  // Only through SetDropdownMenu: the bar must hear of the menu's freeing.
  TPopupMenu* dropdownMenu_ = nullptr;
};

// The hover fade of a title-bar item: the fade machine of the title
// buttons, its image painted by the item's draw event, its place given by
// the item's rectangle in its origin window. A pressed state fades in over
// the window of the state before, which goes when the fade-in completes.
class TacItemAnimation : public TacFadeTimer, private Stitlefade::TacFadeSink {
  MX_CLASS(TacItemAnimation, TacFadeTimer)
 public:
  explicit TacItemAnimation(TComponent* AOwner);
  ~TacItemAnimation() override;

  HWND OwnerHandle = nullptr;
  TacTitleBarItem* AnimItem = nullptr;  // owns this fade
  TForm* FadeForm = nullptr;            // owned
  TForm* OldFadeForm = nullptr;         // owned
  TBitmap* FadeImage = nullptr;         // owned
  Integer ImageState = -1;              // the item state FadeImage shows

  void StartAnimation(Integer State, bool FadeIn);
  void ChangeState(bool FadeIn);
  // A running fade turned towards the item's state (StartItemAnimation).
  void Redirect(Integer Steps, bool FadeIn);
  void OnAnimTimer(TObject* Sender);
  Integer Step() const { return Counter.Step(); }
  void UpdateForm(Integer Alpha);
  void MakeForm();
  void MakeImg();
  TRect GetFormBounds();
  Integer Offset() const { return 0; }
  void CheckMouseLeave();
  // The fade window and image go (the item's look changed).
  void DropImage();
  void Tick() override { OnAnimTimer(this); }

 private:
  void Show(Integer Alpha) override { UpdateForm(Alpha); }
  void Poll() override { CheckMouseLeave(); }
  void Free() override;
  void Remake() override;
  void KeepAsOld() override;
  void DropOld() override;
  HWND ReferenceWindow() const;
};

class TacTitleItems : public TCollection {
  MX_CLASS(TacTitleItems, TCollection)
 public:
  explicit TacTitleItems(TsTitleBar* AOwner);
  TacTitleBarItem* Add() { return static_cast<TacTitleBarItem*>(TCollection::Add()); }
  TacTitleBarItem* Insert(Integer Index) { return static_cast<TacTitleBarItem*>(TCollection::Insert(Index)); }
  TacTitleBarItem* GetItem(Integer Index) const { return static_cast<TacTitleBarItem*>(Items(Index)); }
  void SetItem(Integer Index, TacTitleBarItem* Value) { TCollection::SetItem(Index, Value); }
  TacTitleBarItem* Item(Integer Index) const { return GetItem(Index); }
  TPersistent* GetOwner() override;
  TsTitleBar* Bar;

 protected:
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;
};

class TsTitleBar : public TComponent, public IacTitleBar {
  MX_CLASS(TsTitleBar, TComponent)
 public:
  // Refuses an owner that is not a form.
  explicit TsTitleBar(TComponent* AOwner);
  ~TsTitleBar() override;
  TsTitleBar* TitleBarObject() override { return this; }
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void ImageListChange(TObject* Sender);
  TCustomImageList* Images() const { return images_; }
  // Also asks to hear of the list's freeing.
  void SetImages(TCustomImageList* Value);
  void SetItems(TacTitleItems* Value);
  void SetItemsMargin(Integer Value) { ItemsMargin = Value; }
  void SetItemsSpacing(Integer Value) { ItemsSpacing = Value; }
  void SetShowCaption(bool Value);
  // Asks the form to repaint its caption (not while it is loading).
  void Invalidate();
  // Places the visible items in BarRect (set by the provider's layout).
  void CalcSizes();

  TChangeLink* ChangeLink = nullptr;  // owned
  TCustomForm* OwnerForm = nullptr;
  TacTitleItems* Items = nullptr;  // owned
  Integer ItemsMargin = 3;
  Integer ItemsSpacing = 0;
  TRect CaptionRect;  // where the form's caption may go, clear of the items
  Integer LeftItemsWidth = 0;
  Integer RightItemsWidth = 0;
  Integer CenterItemsWidth = 0;
  Integer SpaceItemsWidth = 0;
  bool ShowCaption = false;
  Integer BarMiddleY = 0;
  TRect BarRect;
  Integer ButtonsRight = 0;
  TBitmap* MenuArrowBitmap = nullptr;  // owned, 32-bit

 private:
  TCustomImageList* images_ = nullptr;
};

namespace Actitlebar {

// The hint of an item that became hot, at the cursor inside its form's
// monitor; and freed.
void ShowHintWnd(TacTitleBarItem* Item);
void HideHintWnd(TacTitleBarItem* Item);
// An item's font made the drop-down arrow's (the same size and style).
void SetArrowFont(TFont* Font);
// Shows a title hint at R over every window without activating it; a short
// hint fades in when the system fades tooltips.
void ActivateTitleHint(THintWindow* Hint, const TRect& R, const std::string& Text);
// The item's hover fade (the fade machine's hook): the provider calls it
// when an item becomes hot, pressed or normal.
void StartItemAnimation(TacTitleBarItem* Item, Integer State, Integer Steps, bool FadeIn, HWND OriginForm);
// Nine-part copy of SrcRect of Src into R of Dst; pixels of 0xFF00FF in the
// corners are skipped, the sides and centre stretched.
void PaintItemNoAlpha(TBitmap* Dst, TBitmap* Src, const TRect& R, const TRect& Margins, const TRect& SrcRect);

// Start-up (the classes are registered by Skinformsunits::RegisterPublished).
void Initialization();
void Finalization();

}  // namespace Actitlebar
