/*
 * Makes popup menus and main menu lines owner-drawn in the skin's style: it attaches draw and
 * measure handlers to menu items, works out their sizes and paints popup backgrounds. SetActive
 * walks the application's components to hook or release their menus, and a subclass of the popup
 * list window picks up items added while a popup opens. PrepareMenuBG paints a background and
 * stores it in MenuInfoArray under the popup's first item. That cache is global to all managers
 * and is emptied when the menu loop ends. The manager is held weakly, since application events may
 * free it in the middle of a call.
 */
#include "skin/forms/sSkinMenusWin.h"

#include <algorithm>

#include "classlib/win/Forms.h"
#include "classlib/win/ImgList.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sMaskData.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/forms/SkinFormsHelpersWin.h"
#include "skin/graphics/SbordersWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sGraphUtilsWin.h"

using Skinformshelpers::Has;
using Sskinmenus::TacMeasuredItem;
using Sskinmenus::TacRegionPlan;
using Sskinmenus::TextToMeasure;

namespace Sskinmenus {

bool acCanHookMenu = false;
// Owns the bitmaps. One record stands for a whole popup, keyed by its first item. Lookups hand out
// copies that share the Bmp pointer, so a copy must not be used after ClearCache.
std::vector<TacMenuInfo> MenuInfoArray;
TFont* CustomMenuFont = nullptr;
TacMenuLineHost* MDISkinProvider = nullptr;
// Left behind by the latest sMeasureItem call; GetItemWidth reads it instead of working out the
// kind again.
TsMenuItemType CurrentItemType = smNormal;

namespace {
// The extra line's data from the last query.
AnsiString extraSection;
AnsiString extraCaption;
TBitmap* extraGlyph = nullptr;
// Set while sMeasureItem asks for the extra line, so that a measure started from inside the
// application's handler does not call that handler again.
bool queryGuard = false;
}  // namespace

// Frees the bitmap of every record, whatever the flag says, and gives the array's memory back as
// well.
void DeleteUnusedBmps(bool) {
  for (TacMenuInfo& e : MenuInfoArray) System::FreeAndNil(e.Bmp);
  MenuInfoArray.clear();
  MenuInfoArray.shrink_to_fit();
}

void ClearCache() {
  DeleteUnusedBmps(true);
}

TsSkinableMenus* MenusOf(TsSkinManager* Manager) {
  return Manager ? dynamic_cast<TsSkinableMenus*>(Manager->SkinnableMenus) : nullptr;
}

TacMenuInfo GetMenuInfo(HWND Window) {
  if (Window)
    for (const TacMenuInfo& e : MenuInfoArray)
      if (e.Wnd == Window) return e;
  return {};
}

// Finds the popup through the screen: it takes the rectangle of the parent's first entry, looks up
// the window at its centre and accepts it if its class is the system's menu class. A rectangle
// from 100,200 to 300,220 probes the point 200,210. The result is null while the popup is not
// showing or when another window covers that point.
HWND FindMenuWindow(TMenuItem* Item) {
  TMenuItem* parent = Item ? Item->Parent() : nullptr;
  if (!parent || parent->Count() == 0) return nullptr;
  RECT r{};
  if (!GetMenuItemRect(nullptr, parent->Handle(), 0, &r)) return nullptr;
  POINT c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  HWND w = WindowFromPoint(c);
  char cls[16] = {};
  if (!w || !GetClassNameA(w, cls, sizeof cls) || std::string(cls) != "#32768") return nullptr;
  return w;
}

// True when the active child of an MDI form is maximized and has both a system menu and an icon,
// the state in which Windows puts the child's icon into the menu line. Without MDISkinProvider the
// answer is false.
bool ChildIconPresent() {
  TacMenuLineHost* p = MDISkinProvider;
  auto* form = p ? dynamic_cast<TForm*>(p->Form()) : nullptr;
  if (!form || form->FormStyle() != fsMDIForm) return false;
  TCustomForm* child = form->ActiveMDIChild();
  auto* f = dynamic_cast<TForm*>(child);
  return f && f->WindowState() == wsMaximized && f->BorderIcons().Contains(biSystemMenu) && f->Icon();
}

// The result is the cache key shared by all items of one popup, so any sibling leads to the same
// background. An item without a parent has no key.
TMenuItem* GetFirstItem(TMenuItem* Item) {
  TMenuItem* p = Item ? Item->Parent() : nullptr;
  return p && p->Count() > 0 ? p->Items(0) : nullptr;
}

// Looks at the siblings up to and including the item itself. If the item at index 3 carries the
// first break, items 0 to 2 give false and those from 3 on give true, so it tells whether the item
// lies past the first column.
bool Breaked(TMenuItem* Item) {
  TMenuItem* p = Item ? Item->Parent() : nullptr;
  if (!p) return false;
  for (Integer i = 0, n = Item->MenuIndex(); i <= n; ++i)
    if (p->Items(i)->Break() != mbNone) return true;
  return false;
}

// The item's own bitmap wins, then the parent's submenu images, then the menu's images. An image
// list counts even if the item uses no image from it, and 16 by 16 is the fallback, so room for a
// glyph is kept for items without a picture. BitmapOnly stops after the first step with a zero
// size.
TPoint GlyphSize(TMenuItem* Item, bool BitmapOnly) {
  if (!Item) return TPoint{};
  TBitmap* b = Item->Bitmap();
  if (b && !b->Empty()) return TPoint{b->Width(), b->Height()};
  if (BitmapOnly) return TPoint{};
  TMenuItem* p = Item->Parent();
  if (p && p->SubMenuImages()) return TPoint{p->SubMenuImages()->Width(), p->SubMenuImages()->Height()};
  TMenu* m = Item->GetParentMenu();
  if (m && m->Images()) return TPoint{m->Images()->Width(), m->Images()->Height()};
  return TPoint{16, 16};
}

bool PopupRightToLeft(TMenuItem* Item) {
  TMenu* m = Item ? Item->GetParentMenu() : nullptr;
  return m && Controls::SysLocaleMiddleEast() && m->BiDiMode() != bdLeftToRight;
}

// The handler's answer for the menu whose first item is given; the glyph
// stays here (freed by the next query or at the end).
bool ExtraLineQuery(TsSkinManager* manager, TMenuItem* firstItem) {
  // The defaults are set before the event so that a handler which changes nothing still leaves a
  // defined section, caption and visibility. The old glyph is freed first because the handler
  // receives the same variable and may put a new bitmap there.
  extraSection = "EXTRALINE";
  System::FreeAndNil(extraGlyph);
  extraCaption = "Use OnGetExtraLineData event";
  bool visible = true;
  if (manager && manager->OnGetMenuExtraLineData)
    manager->OnGetMenuExtraLineData(firstItem, extraSection, extraCaption, extraGlyph, visible);
  extraCaption = StripAmpersands(extraCaption);
  // A refused line needs no picture, so a glyph the handler supplied anyway is freed at once.
  if (!visible) System::FreeAndNil(extraGlyph);
  return visible;
}

void FinalizeUnit() {
  ClearCache();
  extraSection.clear();
  extraCaption.clear();
  System::FreeAndNil(extraGlyph);
}

}  // namespace Sskinmenus

namespace {

// A font selected into a DC for the DrawText calls, taken back at the end.
class TFontSel {
 public:
  // Without a font or DC nothing is selected and old_ stays null, which turns the destructor into
  // a no-op. Use it in a narrow block so the DC gets its old font back before other code draws.
  TFontSel(HDC dc, TFont* font) : dc_(dc), old_(font && dc ? SelectObject(dc, font->Handle()) : nullptr) {}
  ~TFontSel() {
    if (old_) SelectObject(dc_, old_);
  }
  TFontSel(const TFontSel&) = delete;
  TFontSel& operator=(const TFontSel&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// The index is written even when the answer is false: -1 without a manager, otherwise whatever the
// lookup returned.
bool ValidSectionNamed(TsSkinManager* m, const std::string& name, Integer& index) {
  index = m ? m->GetSkinIndex(name) : -1;
  return m && m->IsValidSkinIndex(index);
}

// Compares the code address alone, so the method is recognised whichever painter it is bound to;
// HandlerOf also checks the object. An unassigned handler has no code and does not match.
template <auto Fn>
bool HandlerIs(const TMethod& m) {
  static const TMethod probe = System::MethodOf<Fn>(nullptr);
  return m.Code && m.Code == probe.Code;
}

}  // namespace

TsSkinableMenus::TsSkinableMenus(TsSkinManager* AOwner) : owner_(AOwner), captionFont_(new TFont) {
  popupList_ = Menus::PopupListWindow();
  if (popupList_)
    popupListHook_ =
        Controls::SubclassWindow(popupList_, System::MethodOf<&TsSkinableMenus::PopupListProc>(this));
}

// The subclass goes first so that no popup message reaches a half-destroyed painter. IsWindow
// covers a popup list window that went earlier. The items are released while the tracking sets
// still exist, because their handlers point to this object.
TsSkinableMenus::~TsSkinableMenus() {
  if (popupListHook_ && IsWindow(popupList_)) Controls::RemoveSubclass(popupList_, popupListHook_);
  popupListHook_ = 0;
  ReleaseAll();
  owner_ = System::TWeakObject();
  System::FreeAndNil(captionFont_);
}

TsSkinManager* TsSkinableMenus::Owner() const {
  return static_cast<TsSkinManager*>(owner_.Get());
}

bool TsSkinableMenus::Skinning() const {
  TsSkinManager* m = Owner();
  return m && m->Active();
}

void TsSkinableMenus::PopupListProc(TMessage& Message) {
  // The opening item fills itself first (its OnClick).
  Controls::CallPreviousProc(popupList_, popupListHook_, Message);
  if (Message.Msg == WM_INITMENUPOPUP && !HIWORD(Message.LParam))
    HookAddedItems(reinterpret_cast<HMENU>(Message.WParam));
  // The backgrounds are made per showing: a popup whose window is not
  // hooked has no window whose end clears them.
  if (Message.Msg == WM_EXITMENULOOP) Sskinmenus::ClearCache();
}

void TsSkinableMenus::SetAlignment(TAlignment Value) {
  if (alignment_ != Value) alignment_ = Value;
}

void TsSkinableMenus::SetCaptionFont(TFont* Value) {
  captionFont_->Assign(Value);
}

// A negative SkinBorderWidth means not worked out yet. The first call with a manager stores the
// result and later calls return it. Without a manager the answer is 0 and is not stored, so a
// later call can still compute it.
Integer TsSkinableMenus::GetSkinBorderWidth() {
  if (SkinBorderWidth >= 0) return SkinBorderWidth;
  if (!Owner()) return 0;
  Integer sec = Owner()->GetSkinIndex("MAINMENU");
  Integer mask = Owner()->GetMaskIndex(sec, "MAINMENU", "BORDERSMASK");
  bool has = Owner()->IsValidImgIndex(mask);
  SkinBorderWidth = Sskinmenus::SkinBorderWidthOf(has, has ? Owner()->Images[size_t(mask)].CommonBorder : 0);
  return SkinBorderWidth;
}

// The custom font takes precedence over the screen's menu font, and with neither the canvas keeps
// what it had. The charset comes from the form that owns the menu, and a default item is made
// bold, which has to happen before measuring because bold text is wider.
void TsSkinableMenus::PrepareFont(TCanvas* Canvas, TMenuItem* Item, bool WithCharsetAndStyle) {
  TFont* f = Sskinmenus::CustomMenuFont ? Sskinmenus::CustomMenuFont
             : Forms::Screen            ? Forms::Screen->MenuFont()
                                        : nullptr;
  if (f) Canvas->Font()->Assign(f);
  if (!WithCharsetAndStyle || !Item) return;
  TMenu* menu = Item->GetParentMenu();
  if (TCustomForm* form = menu ? Svclutils::GetOwnerForm(menu) : nullptr)
    Canvas->Font()->SetCharset(form->Font()->Charset());
  TFontStyles st = Canvas->Font()->Style();
  if (Item->Default()) st.Include(fsBold);
  Canvas->Font()->SetStyle(st);
}

// ---- switching and hooking

void TsSkinableMenus::UpdateMenus() {
  SetActive(Owner() && Owner()->Active());
}

void TsSkinableMenus::SetActive(bool Value) {
  // The walk over all components runs on a change of state, not on each repeated call with the
  // same value.
  if (Value != active_) InitItems(Value);
  // Popups hooked for controls and buttons are none of the application's
  // components: they come back too.
  if (!Value) ReleaseAll();
}

void TsSkinableMenus::InitItems(bool Value) {
  // Stored before the early return, so the requested state is remembered even when there is
  // nothing to walk yet.
  active_ = Value;
  if (!Owner() || Has(Owner(), csDesigning) || !Forms::Application) return;
  // With skinned popups switched off in the manager the walk still runs, and the false value takes
  // handlers off popups hooked earlier.
  const bool popups = Value && Owner()->SkinnedPopups();
  // Owned components of the application and, recursively, of those.
  std::vector<TComponent*> todo{Forms::Application};
  // A stack replaces recursion. Each component is examined when its owner is taken off, then
  // pushed itself, so the walk gets from the application to the forms and on to the menus they
  // own.
  while (!todo.empty()) {
    TComponent* c = todo.back();
    todo.pop_back();
    for (Integer i = c->ComponentCount() - 1; i >= 0; --i) {
      TComponent* k = c->Components(i);
      if (auto* mm = dynamic_cast<TMainMenu*>(k)) {
        InitMenuLine(mm, Value);
        // HookItem works on the children of the item it is given, so the top items keep the line
        // handlers set just before and their submenus get the popup ones.
        for (Integer j = 0; j < mm->Items()->Count(); ++j) HookItem(mm->Items()->Items(j), popups);
      } else if (auto* pm = dynamic_cast<TPopupMenu*>(k)) {
        HookPopupMenu(pm, popups);
      } else if (auto* mi = dynamic_cast<TMenuItem*>(k)) {
        if (!dynamic_cast<TMainMenu*>(mi->GetParentMenu())) HookItem(mi, popups);
      }
      todo.push_back(k);
    }
  }
}

namespace {

template <auto Fn>
bool HandlerOf(const TMethod& m, const void* self) {
  return HandlerIs<Fn>(m) && m.Data == self;
}

// Takes off popup handlers bound to any painter, and leaves handlers of the application alone
// because their code differs.
void Remove(TMenuItem* item) {
  if (HandlerIs<&TsSkinableMenus::sAdvancedDrawItem>(item->OnAdvancedDrawItem.Method()))
    item->OnAdvancedDrawItem = nullptr;
  if (HandlerIs<&TsSkinableMenus::sMeasureItem>(item->OnMeasureItem.Method())) item->OnMeasureItem = nullptr;
}

void RemoveLine(TMenuItem* item) {
  if (HandlerIs<&TsSkinableMenus::sAdvancedDrawLineItem>(item->OnAdvancedDrawItem.Method()))
    item->OnAdvancedDrawItem = nullptr;
  if (HandlerIs<&TsSkinableMenus::sMeasureLineItem>(item->OnMeasureItem.Method()))
    item->OnMeasureItem = nullptr;
}

// This painter's handlers off the item (another manager's stay); true when
// one was a menu line's.
bool RemoveOwn(TMenuItem* item, const void* self, bool& changed) {
  bool line = false;
  const TMethod draw = item->OnAdvancedDrawItem.Method(), measure = item->OnMeasureItem.Method();
  if (HandlerOf<&TsSkinableMenus::sAdvancedDrawItem>(draw, self) ||
      HandlerOf<&TsSkinableMenus::sAdvancedDrawLineItem>(draw, self)) {
    line = HandlerIs<&TsSkinableMenus::sAdvancedDrawLineItem>(draw);
    item->OnAdvancedDrawItem = nullptr;
    // Raised but not lowered here, so the caller must start it as false.
    changed = true;
  }
  if (HandlerOf<&TsSkinableMenus::sMeasureItem>(measure, self) ||
      HandlerOf<&TsSkinableMenus::sMeasureLineItem>(measure, self)) {
    line = line || HandlerIs<&TsSkinableMenus::sMeasureLineItem>(measure);
    item->OnMeasureItem = nullptr;
    changed = true;
  }
  return line;
}

bool Going(TComponent* c) {
  return !c || Has(c, csDestroying);
}

// A menu of this thread is on the screen: its entries are not built anew
// (an entry put in again is not drawn until the menu is measured again);
// owner-drawn ones without handlers are drawn by the class library.
bool MenuLoopRunning() {
  // The size must be filled in or the call fails. A failed call counts as no menu running.
  GUITHREADINFO gui{};
  gui.cbSize = sizeof gui;
  return GetGUIThreadInfo(GetCurrentThreadId(), &gui) && (gui.flags & GUI_INMENUMODE);
}

}  // namespace

// Keeps a weak reference so that ReleaseAll can tell live objects from freed ones. The sweep runs
// when the set holds 64, 128, 192 entries and so on, which spares most insertions a full pass.
void TsSkinableMenus::Track(std::unordered_map<TObject*, System::TWeakObject>& Set, TObject* Obj) {
  // Entries of objects that went are dropped now and then.
  if (Set.size() >= 64 && Set.size() % 64 == 0)
    for (auto it = Set.begin(); it != Set.end();) it = it->second.Get() ? std::next(it) : Set.erase(it);
  System::TWeakObject& w = Set[Obj];
  // A new object can be given the address of one that went. The stale reference under that key is
  // then replaced, as otherwise the new object would look dead.
  if (!w.Get()) w = System::TWeakObject(Obj);
}

// Fills just the empty slots, so a handler set by the application stays. The item is tracked when
// at least one slot was filled, which is how ReleaseAll finds it later. Calling it again on a
// hooked item changes nothing.
void TsSkinableMenus::AssignHandlers(TMenuItem* item) {
  bool assigned = false;
  if (!item->OnAdvancedDrawItem) {
    item->OnAdvancedDrawItem = System::MethodOf<&TsSkinableMenus::sAdvancedDrawItem>(this);
    assigned = true;
  }
  if (!item->OnMeasureItem) {
    item->OnMeasureItem = System::MethodOf<&TsSkinableMenus::sMeasureItem>(this);
    assigned = true;
  }
  if (assigned) Track(items_, item);
}

// Unlike AssignHandlers, this replaces both handlers whatever the slots held before.
void TsSkinableMenus::SetLine(TMenuItem* item) {
  item->OnAdvancedDrawItem = System::MethodOf<&TsSkinableMenus::sAdvancedDrawLineItem>(this);
  item->OnMeasureItem = System::MethodOf<&TsSkinableMenus::sMeasureLineItem>(this);
  Track(items_, item);
}

void TsSkinableMenus::ReleaseAll() {
  // The backgrounds it made are keyed by items that may go with it.
  Sskinmenus::ClearCache();
  // Menus are collected here and rebuilt once at the end, so a menu with 20 hooked items is not
  // rebuilt 20 times.
  std::vector<TMenu*> changed;
  std::vector<TMenuItem*> loose;
  // An item in a live menu notes that menu. One that belongs to no menu notes the topmost item of
  // its tree, and one whose menu is being destroyed notes nothing, since there is nothing left to
  // rebuild.
  auto note = [&](TMenuItem* item) {
    TMenu* m = item->GetParentMenu();
    TMenuItem* top = item;
    while (top->Parent()) top = top->Parent();
    if (m && !Going(m)) {
      if (std::find(changed.begin(), changed.end(), m) == changed.end()) changed.push_back(m);
    } else if (!m && std::find(loose.begin(), loose.end(), top) == loose.end()) {
      loose.push_back(top);
    }
  };
  std::vector<TMainMenu*> lines;
  for (auto& [obj, weak] : items_) {
    auto* item = static_cast<TMenuItem*>(weak.Get());
    if (Going(item)) continue;
    bool was = false;
    const bool line = RemoveOwn(item, this, was);
    // An item whose handlers were already replaced or removed needs no rebuild on this painter's
    // account.
    if (!was) continue;
    note(item);
    if (auto* mm = dynamic_cast<TMainMenu*>(item->GetParentMenu()); line && mm && !Going(mm))
      if (std::find(lines.begin(), lines.end(), mm) == lines.end()) lines.push_back(mm);
  }
  items_.clear();
  for (auto& [obj, weak] : menus_) {
    auto* menu = static_cast<TPopupMenu*>(weak.Get());
    if (Going(menu)) continue;
    menu->SetRunTimeNoAnimation(false);
    if (std::find(changed.begin(), changed.end(), menu) == changed.end()) changed.push_back(menu);
  }
  menus_.clear();
  // Undoes the run-time owner drawing that InitMenuLine switched on, for those main menus that
  // really lost a line handler.
  for (TMainMenu* mm : lines) mm->SetRunTimeOwnerDraw(false);
  // Built again without the handlers.
  if (MenuLoopRunning()) return;
  // This comes last because a rebuild reads the handlers to decide whether entries are
  // owner-drawn.
  for (TMenu* m : changed) m->MenuChanged();
  for (TMenuItem* top : loose) top->MenuChanged(true);
}

// Works on everything below the item, at all depths, but not on the item itself. Value is lowered
// to false when the manager is gone or inactive, so a request to hook then unhooks. Top items of a
// main menu are skipped when hooking because they need the line handlers.
void TsSkinableMenus::HookItem(TMenuItem* Item, bool Value) {
  if (!Item) return;
  Value = Value && Skinning();
  for (Integer i = 0; i < Item->Count(); ++i) {
    TMenuItem* c = Item->Items(i);
    if (!Value)
      Remove(c);
    else if (!IsTopLine(c))
      AssignHandlers(c);
    HookItem(c, Value);
  }
}

void TsSkinableMenus::HookPopupMenu(TPopupMenu* Menu, bool Value) {
  if (!Menu) return;
  // An inactive manager's painter draws nothing: the menu stays the
  // application's.
  Value = Value && Skinning();
  if (Value) Track(menus_, Menu);
  // OwnerDraw is the user's (a form stores it): the items' handlers alone make
  // them owner-drawn, and the menu is built again with or without them. The
  // animation is off while hooked, beside the user's own setting.
  Menu->SetRunTimeNoAnimation(Value);
  // Covers submenus at every depth, starting below the menu's invisible root item.
  std::vector<TMenuItem*> todo{Menu->Items()};
  while (!todo.empty()) {
    TMenuItem* p = todo.back();
    todo.pop_back();
    for (Integer i = 0; i < p->Count(); ++i) {
      TMenuItem* c = p->Items(i);
      if (Value)
        AssignHandlers(c);
      else
        Remove(c);
      todo.push_back(c);
    }
  }
  // Unhooking during a menu loop leaves the shown entries as they are, while hooking rebuilds in
  // either case.
  if (Value || !MenuLoopRunning()) Menu->MenuChanged();
}

void TsSkinableMenus::HookAddedItems(HMENU Popup) {
  // The opening item's OnClick may have freed the manager or switched the
  // skin off.
  if (!Skinning() || !Owner()->SkinnedPopups() || !Popup) return;
  // The popup's item, found through an entry's command.
  TMenuItem* parent = nullptr;
  // Entries that match no item are passed over until one leads to the parent. GetMenuItemCount
  // gives -1 on failure, and the signed comparison then ends the loop at once.
  for (int pos = 0; pos < GetMenuItemCount(Popup) && !parent; ++pos) {
    MENUITEMINFOA mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_ID;
    if (!GetMenuItemInfoA(Popup, UINT(pos), TRUE, &mi)) continue;
    if (TMenuItem* i = Menus::FindItemByCommand(mi.wID)) parent = i->Parent();
  }
  // Submenus of a main menu give null here and are left as they are.
  auto* menu = parent ? dynamic_cast<TPopupMenu*>(parent->GetParentMenu()) : nullptr;
  if (!menu) return;
  // A popup is hooked when an item of it carries this painter's handler.
  bool hooked = false;
  // The whole menu is searched, not just the opening popup, because a submenu filled in its
  // OnClick may hold nothing but new items without handlers.
  std::vector<TMenuItem*> todo{menu->Items()};
  while (!todo.empty() && !hooked) {
    TMenuItem* p = todo.back();
    todo.pop_back();
    for (Integer i = 0; i < p->Count() && !hooked; ++i) {
      const TMethod m = p->Items(i)->OnAdvancedDrawItem.Method();
      hooked = HandlerOf<&TsSkinableMenus::sAdvancedDrawItem>(m, this);
      todo.push_back(p->Items(i));
    }
  }
  if (!hooked) return;
  bool added = false;
  for (Integer i = 0; i < parent->Count(); ++i) {
    TMenuItem* c = parent->Items(i);
    // Checked before AssignHandlers fills the slots; afterwards every item would look hooked and
    // the rebuild below would be skipped.
    added = added || !c->OnAdvancedDrawItem || !c->OnMeasureItem;
    AssignHandlers(c);
    HookItem(c, true);
  }
  // Drawn by their handlers now: the open popup's entries change in place.
  if (added) parent->MenuChanged(true);
}

// Single-item counterpart of the walks: a top item gets the line handlers, and any other item gets
// the popup ones provided the manager is active and skins popups.
void TsSkinableMenus::InitItem(TMenuItem* Item, bool Value) {
  if (!Item) return;
  if (Value && IsTopLine(Item))
    SetLine(Item);
  else if (Value) {
    if (Skinning() && Owner()->SkinnedPopups()) AssignHandlers(Item);
  } else {
    Remove(Item);
  }
}

void TsSkinableMenus::InitMenuLine(TMainMenu* Menu, bool Value) {
  if (!Menu) return;
  for (Integer i = 0; i < Menu->Items()->Count(); ++i) {
    TMenuItem* it = Menu->Items()->Items(i);
    if (Value && Owner() && Owner()->Active()) {
      if (!Owner()->SkinnedPopups()) return;
      SetLine(it);
    } else if (!Value) {
      RemoveLine(it);
    }
  }
  // Beside the user's own OwnerDraw, which a form stores.
  if (!Has(Menu, csDestroying) && Menu->Items()->Count() > 0) Menu->SetRunTimeOwnerDraw(Value);
}

// ---- measuring

void TsSkinableMenus::sMeasureItem(TObject* Sender, TCanvas* ACanvas, Integer& Width, Integer& Height) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item || !ACanvas || Has(item, csDestroying)) return;
  // The application's events below may free the manager, and this painter
  // with it: it goes when the measure is over.
  System::TEntryGuard running(this);
  Sskinmenus::acCanHookMenu = true;
  // A width of 0 makes this a pure lookup, so measuring does not paint a background before the
  // popup's size is known.
  TacMenuInfo info = GetMenuInfo(item, 0, 0, nullptr);
  Sskinmenus::CurrentItemType = Sskinmenus::ItemKind(item->Caption(), false);
  bool extra = info.HaveExtraLine;
  // An empty FirstItem means the popup is not cached yet, so the application has to be asked
  // whether there is an extra line. Once a background exists, its stored answer is used.
  if (!info.FirstItem) {
    extra = false;
    TMenuItem* first = Sskinmenus::GetFirstItem(item);
    if (first && !Sskinmenus::queryGuard && Owner() && !Has(Owner(), csDesigning) &&
        first->Name() != "SkinSelectItem") {
      Sskinmenus::queryGuard = true;
      try {
        // The flag is cleared on the exception path too; otherwise one failing handler would stop
        // later measures from asking.
        extra = Sskinmenus::ExtraLineQuery(Owner(), first);
      } catch (...) {
        Sskinmenus::queryGuard = false;
        throw;
      }
      Sskinmenus::queryGuard = false;
    }
  }
  PrepareFont(ACanvas, item, true);
  const AnsiString text =
      TextToMeasure(Sskinmenus::CurrentItemType, item->Caption(), Menus::ShortCutToText(item->ShortCut()));
  // The rectangle is the wrapping limit on entry and the measured size on return. A normal caption
  // starts to wrap beyond a width of 800.
  TRect r{0, 0, Sskinmenus::CurrentItemType == smNormal ? 800 : 1, 0};
  // The event comes after PrepareFont and before the text is measured, so a font the application
  // changes on the canvas counts in both width and height.
  if (Owner() && Owner()->OnGetPopupItemData)
    Owner()->OnGetPopupItemData(item, TOwnerDrawState{}, {ACanvas->Font()});
  {
    TFontSel sel(ACanvas->Handle(), ACanvas->Font());
    Sgraphutils::acDrawText(ACanvas->Handle(), text, r,
                            DT_CALCRECT | DT_NOCLIP | DT_EXPANDTABS | DT_WORDBREAK);
  }
  const bool useLine = Owner() && Owner()->MenuSupport && Owner()->MenuSupport->UseExtraLine;
  const Integer lineWidth = Owner() && Owner()->MenuSupport ? Owner()->MenuSupport->ExtraLineWidth : 0;
  // Items past a column break get no room for the extra line, since it stands at the side of the
  // first column.
  Width = PopupItemWidth(Metrics(), Sskinmenus::GlyphSize(item, false).X, r.Width(),
                         Sskinmenus::ExtraWidth(useLine, extra, lineWidth, !Sskinmenus::Breaked(item)));
  Height = GetItemHeight(ACanvas, item);
}

// Uses the canvas font as it finds it, so the font must be prepared beforehand, as sMeasureItem
// does. A separator has a fixed height of 2, and a caption item is measured without its shortcut
// text. With a null canvas the text counts as 0 high.
Integer TsSkinableMenus::GetItemHeight(TCanvas* Canvas, TMenuItem* Item) {
  if (!Item) return 0;
  const AnsiString caption = Item->Caption();
  if (caption == "-") return 2;
  const bool captionItem = Sskinmenus::IsDivText(caption);
  AnsiString text = caption;
  if (!captionItem) text += Menus::ShortCutToText(Item->ShortCut());
  TRect r{0, 0, 800, 0};
  if (Canvas) {
    TFontSel sel(Canvas->Handle(), Canvas->Font());
    Sgraphutils::acDrawText(Canvas->Handle(), text, r,
                            DT_CALCRECT | DT_NOCLIP | DT_EXPANDTABS | DT_WORDBREAK);
  }
  return PopupItemHeight(Metrics(), captionItem ? smCaption : smNormal, r.Height(),
                         Sskinmenus::GlyphSize(Item, false).Y);
}

// Measures on a single line, where sMeasureItem allows wrapping. The kind of item comes from
// CurrentItemType, so that must already be set for this item.
Integer TsSkinableMenus::GetItemWidth(TCanvas* Canvas, TMenuItem* Item, const TacMenuInfo& MenuInfo) {
  if (!Canvas || !Item) return 0;
  PrepareFont(Canvas, Item, true);
  const AnsiString text =
      TextToMeasure(Sskinmenus::CurrentItemType, Item->Caption(), Menus::ShortCutToText(Item->ShortCut()));
  RECT r{0, 0, 1, 0};
  {
    TFontSel sel(Canvas->Handle(), Canvas->Font());
    DrawTextA(Canvas->Handle(), text.c_str(), -1, &r,
              DT_CALCRECT | DT_NOCLIP | DT_EXPANDTABS | DT_SINGLELINE);
  }
  return PopupItemWidth(Metrics(), Sskinmenus::GlyphSize(Item, false).X, r.right - r.left,
                        MenuInfo.HaveExtraLine ? ExtraWidth(MenuInfo) : 0);
}

void TsSkinableMenus::sMeasureLineItem(TObject* Sender, TCanvas* ACanvas, Integer& Width, Integer& Height) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item || !ACanvas) return;
  // The system's menu bar height includes a one-pixel line below the bar, hence the subtraction.
  Height = GetSystemMetrics(SM_CYMENU) - 1;
  PrepareFont(ACanvas, item, false);
  Integer textWidth = Sgraphutils::acTextWidth(ACanvas, Sskinmenus::StripAmpersands(item->Caption()));
  TMenu* menu = item->GetParentMenu();
  bool hasPicture = false;
  Integer pictureWidth = 0;
  // The menu's image list is used when the item has an index into it; the item's own bitmap is
  // looked at only otherwise.
  if (menu && menu->Images() && item->ImageIndex() >= 0) {
    hasPicture = true;
    pictureWidth = menu->Images()->Width();
  } else if (TBitmap* b = item->Bitmap(); b && !b->Empty()) {
    hasPicture = true;
    pictureWidth = b->Width();
  }
  Width = Sskinmenus::LineItemWidth(textWidth, hasPicture, pictureWidth);
}

namespace {
std::vector<TMenuItem*> VisibleSiblings(TMenuItem* item) {
  std::vector<TMenuItem*> r;
  TMenuItem* p = item ? item->Parent() : nullptr;
  if (p)
    for (Integer i = 0; i < p->Count(); ++i)
      if (p->Items(i)->Visible()) r.push_back(p->Items(i));
  return r;
}
}  // namespace

// Measures each visible sibling through sMeasureItem, so the application's events run once more
// for every one of them. Break flags go along with the sizes so that columns can be told apart.
Integer TsSkinableMenus::ParentWidth(TCanvas* Canvas, TMenuItem* Item) {
  std::vector<TacMeasuredItem> items;
  for (TMenuItem* i : VisibleSiblings(Item)) {
    Integer w = 0, h = 0;
    sMeasureItem(i, Canvas, w, h);
    items.push_back({i->Break() != mbNone, w, h});
  }
  return Sskinmenus::ParentWidth(items);
}

// Needs heights alone, so the width is passed as 0 and sMeasureItem with its events is avoided.
Integer TsSkinableMenus::ParentHeight(TCanvas* Canvas, TMenuItem* Item) {
  std::vector<TacMeasuredItem> items;
  for (TMenuItem* i : VisibleSiblings(Item))
    items.push_back({i->Break() != mbNone, 0, GetItemHeight(Canvas, i)});
  return Sskinmenus::ParentHeight(items);
}

Integer TsSkinableMenus::ExtraWidth(const TacMenuInfo& MenuInfo) const {
  TacMenuSupport* s = Owner() ? Owner()->MenuSupport : nullptr;
  return s ? Sskinmenus::ExtraWidth(s->UseExtraLine, MenuInfo.HaveExtraLine, s->ExtraLineWidth) : 0;
}

// ---- the background cache

TacMenuInfo TsSkinableMenus::GetMenuInfo(TMenuItem* Item, Integer Width, Integer Height, HWND Window) {
  // With an item the search goes by its popup's first item; without one it goes by window.
  if (Item) {
    TMenuItem* key = Sskinmenus::GetFirstItem(Item);
    if (!key) return {};
    for (const TacMenuInfo& e : Sskinmenus::MenuInfoArray)
      if (e.FirstItem == key) return e;
    // A miss with a real size paints the background and then looks it up again. The second call
    // passes width 0, so it cannot recurse further.
    if (Width != 0) {
      PrepareMenuBG(key, Width, Height, Window);
      return GetMenuInfo(Item, 0, 0, nullptr);
    }
    return {};
  }
  return Sskinmenus::GetMenuInfo(Window);
}

namespace {

// Reverses each pixel row in place: a row of pixels 1 2 3 4 becomes 4 3 2 1.
void MirrorHorizontally(TBitmap* bmp) {
  TacRaster r = Acraster::Bits32(bmp);
  for (int32_t y = 0; y < r.Height(); ++y) std::reverse(r.Row32(y), r.Row32(y) + r.Width());
}

}  // namespace

// Expects the popup's first item, which becomes the cache key. It adds a record without looking
// for an existing one, so callers go through GetMenuInfo, which checks first.
Integer TsSkinableMenus::PrepareMenuBG(TMenuItem* Item, Integer Width, Integer Height, HWND Window) {
  if (!Item) return 0;
  TsSkinManager* m = Owner();
  bool extra = false;
  // The item with this name is passed over here and in sMeasureItem alike, so the measured width
  // and the painted picture agree about the extra line.
  if (m && !Has(m, csDesigning) && Item->Name() != "SkinSelectItem") {
    extra = Sskinmenus::ExtraLineQuery(m, Item);
    // The application's handler may have freed the manager.
    m = Owner();
  }
  // Negative sizes are raised to 0 before a bitmap is created.
  TBitmap* bg = Acraster::NewBmp32(std::max(Width, 0), std::max(Height, 0));
  bg->Canvas()->Lock();
  const Integer glyphWidth = Sskinmenus::GlyphSize(Item, false).X;
  iconColumnWidth_ = Margin + glyphWidth + Spacing;
  rgnRects_.clear();
  Integer sec = -1;
  try {
    if (ValidSectionNamed(m, "MAINMENU", sec)) {
      const TRect whole{0, 0, Width, Height};
      Sgraphutils::PaintItemBG(sec, "MAINMENU", Sconst::EmptyCI, 0, whole, TPoint{}, bg, m, -1, -1, 0xFF00FF);
      // Made after the ground is painted, because the icon column and the extra line are painted
      // with this bitmap as what lies behind them.
      const TCacheInfo ci = Acntutils::MakeCacheInfo(bg, 0, 0);
      const Integer sb = GetSkinBorderWidth();
      TacMenuSupport* s = m->MenuSupport;
      const Integer ew = s ? Sskinmenus::ExtraWidth(s->UseExtraLine, extra, s->ExtraLineWidth) : 0;
      TMenu* menu = Item->GetParentMenu();
      HWND mw = menu ? menu->WindowHandle() : nullptr;
      const bool rightAligned = mw && (GetWindowLongPtrA(mw, GWL_EXSTYLE) & WS_EX_RIGHT);
      Integer ico = -1;
      // The column is left out when the menu's window is right-aligned, or when the borders leave
      // no height for it. With an extra line of 30, a border of 3 and a height of 200, it lands at
      // 33,3 and is 194 high.
      if (!rightAligned && s && !s->IcoLineSkin.empty() && ValidSectionNamed(m, s->IcoLineSkin, ico) &&
          Height - 2 * sb > 0) {
        TBitmap* b = Acraster::NewBmp32(iconColumnWidth_, Height - 2 * sb);
        Sgraphutils::PaintItem(ico, s->IcoLineSkin, ci, true, 0, TRect{0, 0, b->Width(), b->Height()},
                               TPoint{ew + sb, sb}, b, m);
        BitBlt(bg->Canvas()->Handle(), ew + sb, sb, b->Width(), b->Height(), b->Canvas()->Handle(), 0, 0,
               SRCCOPY);
        System::Free(b);
      }
      // The border mask goes over the icon column, so the order of these steps decides what stays
      // visible at the edges.
      const Integer mask = m->GetMaskIndex(sec, "MAINMENU", "BORDERSMASK");
      if (m->IsValidImgIndex(mask))
        Salphagraph::DrawSkinRect(bg, whole, ci, m->Images[size_t(mask)], 0, false, m);
      Integer el = -1;
      if (s && s->UseExtraLine && extra && ValidSectionNamed(m, Sskinmenus::extraSection, el) &&
          Height - 2 * sb > 0)
        PaintExtraLine(bg, el, sb, Height - 2 * sb);
      if (Sskinmenus::PopupRightToLeft(Item)) MirrorHorizontally(bg);
      // Collects the mask's cut-out runs for the top and bottom edges; the bottom ones are shifted
      // down by the height less the mask's bottom part. DrawWndBorder turns the list into the
      // window region, so this has to come before it.
      if (m->IsValidImgIndex(mask)) {
        const TsMaskData& md = m->Images[size_t(mask)];
        Sgraphutils::AddRgn(rgnRects_, Width, md, 0, false);
        Sgraphutils::AddRgn(rgnRects_, Width, md, Height - m->MaskWidthBottom(mask), true);
      }
    }
    if (Window) DrawWndBorder(Window, bg);
  } catch (...) {
    // The bitmap is not in the cache yet, so it must be unlocked and freed here before the
    // exception goes on.
    bg->Canvas()->Unlock();
    System::Free(bg);
    System::FreeAndNil(Sskinmenus::extraGlyph);
    throw;
  }
  System::FreeAndNil(Sskinmenus::extraGlyph);
  bg->Canvas()->Unlock();
  // From here the cache owns the bitmap, and ClearCache frees it.
  Sskinmenus::MenuInfoArray.push_back({Item, bg, Window, extra});
  return 0;
}

// Draws the side strip on its own bitmap and copies it inside the left border. The caller must
// have made sure that the manager and its MenuSupport exist and that the height is above 0.
// Section name, caption and glyph come from the preceding ExtraLineQuery.
void TsSkinableMenus::PaintExtraLine(TBitmap* bg, Integer section, Integer sb, Integer height) {
  TsSkinManager* m = Owner();
  TacMenuSupport* s = m->MenuSupport;
  TBitmap* e = Acraster::NewBmp32(s->ExtraLineWidth, height);
  const TCacheInfo ci = Acntutils::MakeCacheInfo(bg, 0, 0);
  Sgraphutils::PaintItem(section, Sskinmenus::extraSection, ci, true, 0, TRect{0, 0, e->Width(), e->Height()},
                         TPoint{sb, sb}, e, m);
  Integer bottom = Sskinmenus::ExtraLineBottomOffset(
      Sskinmenus::extraGlyph != nullptr, Sskinmenus::extraGlyph ? Sskinmenus::extraGlyph->Height() : 0);
  // The glyph is centred with a gap of 12 below it. On a strip 30 wide and 194 high, a 16 by 32
  // glyph goes to 7,150.
  if (Sskinmenus::extraGlyph)
    e->Canvas()->Draw((e->Width() - Sskinmenus::extraGlyph->Width()) / 2,
                      e->Height() - 12 - Sskinmenus::extraGlyph->Height(), Sskinmenus::extraGlyph);
  if (!Sskinmenus::extraCaption.empty()) {
    TFont* f = s->ExtraLineFont;
    LOGFONTA lf{};
    lf.lfHeight = f->Height();
    // The angle is in tenths of a degree: -270 degrees equals a quarter turn counterclockwise, so
    // the caption reads from bottom to top.
    lf.lfEscapement = lf.lfOrientation = -2700;
    lf.lfWeight = f->Style().Contains(fsBold) ? 700 : 400;
    lf.lfItalic = f->Style().Contains(fsItalic);
    lf.lfUnderline = f->Style().Contains(fsUnderline);
    lf.lfStrikeOut = f->Style().Contains(fsStrikeOut);
    lf.lfCharSet = f->Charset();
    lstrcpynA(lf.lfFaceName, f->Name().c_str(), LF_FACESIZE);
    HFONT hf = CreateFontIndirectA(&lf);
    HDC dc = e->Canvas()->Handle();
    HGDIOBJ old = hf ? SelectObject(dc, hf) : nullptr;
    const Integer ls = m->GetSkinIndex(Sskinmenus::extraSection);
    SetTextColor(dc, Graphics::ColorToRGB(m->IsValidSkinIndex(ls) ? m->Sections[size_t(ls)].FontColor.Color
                                                                  : clBlack));
    SetBkMode(dc, TRANSPARENT);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    RECT r{0, 0, e->Width(), e->Height()};
    // With the text turned, its height lies across the strip, so tmHeight serves for horizontal
    // centring: a strip of 30 and a text height of 16 start at 7. The caption begins above the
    // bottom offset and runs upwards, clipped to the strip.
    ExtTextOutA(dc, (e->Width() - tm.tmHeight) / 2, e->Height() - bottom, ETO_CLIPPED, &r,
                Sskinmenus::extraCaption.c_str(), static_cast<UINT>(Sskinmenus::extraCaption.size()),
                nullptr);
    // A font still selected into a DC must not be deleted, so the old one goes back first.
    if (old) SelectObject(dc, old);
    if (hf) DeleteObject(hf);
  }
  BitBlt(bg->Canvas()->Handle(), sb, sb, e->Width(), e->Height(), e->Canvas()->Handle(), 0, 0, SRCCOPY);
  System::Free(e);
}

void TsSkinableMenus::DrawWndBorder(HWND Window, TBitmap* ABitmap) {
  // Setting the region and its redraw can send messages that lead back here; the flag turns such
  // nested calls away.
  if (drawingBorder_) return;
  // A menu window's wrapper answers accSetUpdating with its region-set flag.
  if (Sskinmanager::IsNT && ABitmap && Window &&
      Svclutils::SendAMessage(Window, Smessages::accSetUpdating) == 0) {
    Svclutils::SendAMessage(Window, Smessages::accMenuRegionSet);
    drawingBorder_ = true;
    const Integer w = ABitmap->Width(), h = ABitmap->Height();
    const TacRegionPlan plan = Sskinmenus::PopupRegion(w, h, rgnRects_);
    // After a successful call the system owns the region and it must not be deleted. On failure it
    // still belongs to this code.
    if (HRGN rgn = Sgraphutils::RgnFromRuns(plan.Cut, w, h))
      if (!SetWindowRgn(Window, rgn, TRUE)) DeleteObject(rgn);
    // The window DC covers the non-client frame too, which is where the popup's border lies.
    if (HDC dc = GetWindowDC(Window)) {
      Sgraphutils::BitBltBorder(dc, 0, 0, w, h, ABitmap->Canvas()->Handle(), 0, 0, 3);
      ReleaseDC(Window, dc);
    }
  }
  drawingBorder_ = false;
}

// ---- small tests

bool TsSkinableMenus::IsDivText(TMenuItem* Item) const {
  return Item && Sskinmenus::IsDivText(Item->Caption());
}

// True for direct children of a main menu's root item; entries of its submenus give false.
bool TsSkinableMenus::IsTopLine(TMenuItem* Item) const {
  if (!Item) return false;
  auto* mm = dynamic_cast<TMainMenu*>(Item->GetParentMenu());
  return mm && Item->Parent() == mm->Items();
}

bool TsSkinableMenus::IsPopupItem(TMenuItem* Item) const {
  return Item && dynamic_cast<TPopupMenu*>(Item->GetParentMenu()) != nullptr;
}

// Narrows the rectangle by the margins left and right. The first item also gives up space at the
// top and the last at the bottom, so an only item loses both.
void TsSkinableMenus::ItemRect(TMenuItem* Item, TRect& R) const {
  R.Left += CursorMarginH();
  R.Right -= CursorMarginH();
  if (Item && Item->MenuIndex() == 0) R.Top += CursorMarginV();
  if (Item && Item->Parent() && Item->MenuIndex() == Item->Parent()->Count() - 1) R.Bottom -= CursorMarginV();
}
