// The skin manager's menu painter: paints owner-drawn popup and menu-line
// items from the skin, hooks the application's menus, measures items and
// keeps the skinned background of each open popup menu (the cache the popup
// window wrapper and the manager's border messages read). The layout
// decisions are sSkinMenus's.
//   sSkinMenusWin.cpp       object, hooking, measuring, cache, borders
//   sSkinMenusPaintWin.cpp  item painting (popup, divider, caption, menu line)
#pragma once

#include "classlib/rtl/Win32.h"

#include <unordered_map>
#include <vector>

#include "classlib/rtl/Classes.h"
#include "classlib/win/Controls.h"
#include "classlib/win/Graphics.h"
#include "classlib/win/Menus.h"
#include "skin/forms/sSkinMenus.h"

class TsSkinManager;
class TCustomForm;

// What the skinned menus ask of a form's provider whose menu line they
// paint.
class TacMenuLineHost {
 public:
  virtual ~TacMenuLineHost() = default;
  virtual TCustomForm* Form() const = 0;
  // The provider's cache (null while it has none) and the menu line's
  // picture (null without one).
  virtual TBitmap* FormCache() const = 0;
  virtual TBitmap* MenuLinePicture() const = 0;
  // Where the background of a menu-line item at ItemRect starts in the
  // skin: InCache for an item drawn into the provider's cache, else for one
  // drawn onto the window.
  virtual TPoint MenuLineItemOrigin(const TRect& ItemRect, bool InCache) = 0;
  // The form has an extended-border window: its picture carries alpha.
  virtual bool HasBorderWindow() const = 0;
};

// Called after a popup or menu-line item is painted into its item bitmap:
// Sender the item, ACanvas the bitmap's canvas, ARect the whole bitmap.
using TsMenuManagerDrawItemEvent = Event<void(TObject* Sender, TCanvas* ACanvas, TRect ARect,
                                              TOwnerDrawState State, TsMenuItemType ItemType)>;

// One popup menu's cached background, keyed by the menu's first item (and
// by its window when known at preparation). The bitmap is owned by the
// cache.
struct TacMenuInfo {
  TMenuItem* FirstItem = nullptr;
  TBitmap* Bmp = nullptr;
  HWND Wnd = nullptr;
  bool HaveExtraLine = false;
};

class TsSkinableMenus : public TPersistent {
  MX_CLASS(TsSkinableMenus, TPersistent)
 public:
  explicit TsSkinableMenus(TsSkinManager* AOwner);
  ~TsSkinableMenus() override;

  // Published.
  Integer Margin = 2;
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  Integer BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(Integer Value) { bevelWidth_ = Value; }
  Integer BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(Integer Value) { borderWidth_ = Value; }
  TFont* CaptionFont() const { return captionFont_; }
  void SetCaptionFont(TFont* Value);
  // -1: not known yet (read from the skin on first use after a load).
  Integer SkinBorderWidth = 0;
  Integer GetSkinBorderWidth();
  Integer Spacing = 8;
  TsMenuManagerDrawItemEvent OnDrawItem;

  // The manager while it lives (null once it is freed, as from an item's
  // OnClick while a procedure of this painter still runs).
  TsSkinManager* Owner() const;
  bool Active() const { return active_; }

  // Item painting (sSkinMenusPaintWin.cpp).
  void sAdvancedDrawItem(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State);
  void sAdvancedDrawLineItem(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State);
  void PaintDivider(TCanvas* Canvas, const TRect& R, TMenuItem* Item, TBitmap* ABitmap,
                    const TacMenuInfo& MenuInfo);
  void PaintCaption(TCanvas* Canvas, const TRect& R, TMenuItem* Item, TBitmap* ABitmap,
                    const TacMenuInfo& MenuInfo);

  // Switching all menus of the application. Switched off, every item and
  // menu this painter ever took gets its own handlers and animation back.
  void InitItems(bool Value);
  void SetActive(bool Value);
  void UpdateMenus();
  void ReleaseAll();
  // Handlers on all descendants of Item / of a popup menu (with its owner
  // draw and animation) / on one item / on a main menu's top items.
  void HookItem(TMenuItem* Item, bool Value);
  void HookPopupMenu(TPopupMenu* Menu, bool Value);
  void InitItem(TMenuItem* Item, bool Value);
  void InitMenuLine(TMainMenu* Menu, bool Value);

  // Measuring.
  void sMeasureItem(TObject* Sender, TCanvas* ACanvas, Integer& Width, Integer& Height);
  void sMeasureLineItem(TObject* Sender, TCanvas* ACanvas, Integer& Width, Integer& Height);
  Integer GetItemHeight(TCanvas* Canvas, TMenuItem* Item);
  Integer GetItemWidth(TCanvas* Canvas, TMenuItem* Item, const TacMenuInfo& MenuInfo);
  Integer ParentWidth(TCanvas* Canvas, TMenuItem* Item);
  Integer ParentHeight(TCanvas* Canvas, TMenuItem* Item);
  Integer ExtraWidth(const TacMenuInfo& MenuInfo) const;

  // The background cache.
  TacMenuInfo GetMenuInfo(TMenuItem* Item, Integer Width, Integer Height, HWND Window);
  Integer PrepareMenuBG(TMenuItem* Item, Integer Width, Integer Height, HWND Window);
  // Sets a popup window's region and paints its border from the bitmap.
  void DrawWndBorder(HWND Window, TBitmap* ABitmap);

  // Small tests.
  bool IsDivText(TMenuItem* Item) const;
  bool IsTopLine(TMenuItem* Item) const;
  bool IsPopupItem(TMenuItem* Item) const;
  bool LastItem(TMenuItem*) const { return false; }
  bool IsOpened(TMenuItem*) const { return false; }
  void ItemRect(TMenuItem* Item, TRect& R) const;
  Integer CursorMarginH() const { return borderWidth_; }
  Integer CursorMarginV() const { return 0; }

  // The runs cut out of the last prepared popup's region.
  const std::vector<TRect>& RegionRects() const { return rgnRects_; }
  Sskinmenus::TacMenuMetrics Metrics() const { return {Margin, Spacing, borderWidth_}; }

 private:
  // Font of menu text on the canvas (custom or screen menu font, the owner
  // form's charset, bold for the default item).
  void PrepareFont(TCanvas* Canvas, TMenuItem* Item, bool WithCharsetAndStyle);
  // The extra line of the section into bg at the skin border.
  void PaintExtraLine(TBitmap* bg, Integer section, Integer skinBorder, Integer height);
  // Which border strips an item paint copies; the item's siblings.
  void CopyBorderStrips(HWND wnd, TBitmap* bg, TMenuItem* item, const TRect& r, Integer extra);
  // A popup item's glyph or check mark and its texts, into its bitmap b.
  void PaintGlyph(TBitmap* b, TMenuItem* item, const TRect& ARect, TOwnerDrawState State, Integer extra,
                  bool rtl, bool hot);
  void PaintItemText(TBitmap* b, TMenuItem* item, const TRect& ARect, TOwnerDrawState State, Integer extra,
                     bool rtl, Integer section, bool hot);
  // The popup-list window, where every popup menu opens: items its opening
  // added to a hooked popup are hooked too.
  void PopupListProc(TMessage& Message);
  void HookAddedItems(HMENU Popup);
  // The manager is active: hooking takes items; otherwise it gives back.
  bool Skinning() const;
  // Handlers into an item (filling only empty events) and the menu line's
  // handlers, each item remembered for ReleaseAll.
  void AssignHandlers(TMenuItem* Item);
  void SetLine(TMenuItem* Item);
  void Track(std::unordered_map<TObject*, System::TWeakObject>& Set, TObject* Obj);
  HWND popupList_ = nullptr;
  Controls::TSubclassId popupListHook_ = 0;
  System::TWeakObject owner_;
  // Every item given this painter's handlers and every popup menu whose
  // animation it turned off, by address (an entry whose object went is
  // dropped or replaced).
  std::unordered_map<TObject*, System::TWeakObject> items_, menus_;
  bool active_ = false;
  TAlignment alignment_ = taLeftJustify;
  Integer bevelWidth_ = 0;
  Integer borderWidth_ = 3;
  TFont* captionFont_ = nullptr;
  std::vector<TRect> rgnRects_;
  bool drawingBorder_ = false;
  // Margin + the first item's glyph width + Spacing of the last prepared
  // menu.
  Integer iconColumnWidth_ = 26;
};

namespace Sskinmenus {

// Set by the first item measure; the popup window wrapper and the menu line
// read it.
extern bool acCanHookMenu;
// The cache of every popup's background; entries are only appended and all
// go at once (ClearCache).
extern std::vector<TacMenuInfo> MenuInfoArray;
// The font of all menu text when set (else the screen's menu font); not
// owned here.
extern TFont* CustomMenuFont;
// The provider of the MDI main form, while there is one (the provider sets
// it).
extern TacMenuLineHost* MDISkinProvider;
// The item kind the last measure or paint saw (what OnDrawItem gets).
extern TsMenuItemType CurrentItemType;

// Frees every cached background; safe without a manager, with nothing
// cached and twice.
void ClearCache();
void DeleteUnusedBmps(bool);
// The entry of a menu window (no preparing); FirstItem null when none.
TacMenuInfo GetMenuInfo(HWND Window);
// The manager's skinned-menu service, or null.
TsSkinableMenus* MenusOf(TsSkinManager* Manager);
// The open popup window ("#32768") showing the item's menu, or null.
HWND FindMenuWindow(TMenuItem* Item);
bool ChildIconPresent();
TMenuItem* GetFirstItem(TMenuItem* Item);
// The item or one before it in its parent starts a column.
bool Breaked(TMenuItem* Item);
// The item's glyph size: its bitmap, else (BitmapOnly off) the parent's
// SubMenuImages, the menu's Images, else 16 x 16.
TPoint GlyphSize(TMenuItem* Item, bool BitmapOnly);
// Right-to-left layout of a popup item (Middle-East locale, the menu's
// BiDiMode not left to right).
bool PopupRightToLeft(TMenuItem* Item);
// The unit's end: the cache and the extra-line data go.
void FinalizeUnit();

}  // namespace Sskinmenus
