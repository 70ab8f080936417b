/*
 * Links the items of a form's title bar to Windows: fonts, presses, drop-down menus, hints and
 * stretched painting, while the arithmetic of sizes and places is left to the plain functions of
 * acTitleBar. A setter typically stores its value and calls Invalidate, which measures the item
 * again where asked and sends the form a command to rebuild its title. The bar's CalcSizes lays
 * the items out in one pass, and the rectangles it stores later place the menus. Invalidate does
 * nothing while the form is loading; Loaded then measures the auto-sized items. Event handlers may
 * free an item during a press, so press handling tests a weak reference before going on.
 */
#include "skin/forms/acTitleBarWin.h"

#include <algorithm>
#include <utility>

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/TypInfo.h"
#include "skin/core/AcntutilsWin.h"
#include "skin/core/Smessages.h"
#include "skin/core/sConst.h"
#include "skin/forms/sFormSizing.h"
#include "skin/graphics/sGraphUtilsWin.h"

namespace {

// A press on the item while its menu is open ends the menu and stays queued
// for the window: taken there, it would drop the menu again. The user meant
// to close it, as a second click on a menu line's item does.
void TakeClosingPress(const RECT& item) {
  // The title is outside the client area, so the press can arrive as a non-client or as a client
  // message; both ranges are tried.
  for (const auto& [first, last] : {std::pair<UINT, UINT>{WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK},
                                    std::pair<UINT, UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}}) {
    MSG msg{};
    // Looks without removing, so that a press elsewhere stays queued for its window. The point of
    // a message is in screen coordinates, and the caller's rectangle has to be too.
    if (PeekMessageA(&msg, nullptr, first, last, PM_NOREMOVE | PM_NOYIELD) && PtInRect(&item, msg.pt)) {
      // Narrowed to the window and the message just seen, so nothing else is taken from the queue.
      PeekMessageA(&msg, msg.hwnd, msg.message, msg.message, PM_REMOVE | PM_NOYIELD);
      return;
    }
  }
}

bool ComponentLoading(const TComponent* c) {
  return c && c->ComponentState().Contains(csLoading);
}

// Skin command "caption changed" with lParam 1: the form's provider
// rebuilds its title.
void AskCaptionRepaint(HWND h) {
  if (h && IsWindow(h))
    SendMessageA(h, Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accCaptionChanged), 1);
}

// Null for no form and for a form whose window is not made yet. Callers pass the result on or test
// it, so neither case needs care of its own.
HWND FormWindow(const TCustomForm* f) {
  return f && f->HandleAllocated() ? const_cast<TCustomForm*>(f)->Handle() : nullptr;
}

// Called in the base initializer of the TsTitleBar constructor: a wrong or null owner throws
// before any member is created, and the static_cast in the constructor body can rely on a form.
TComponent* TitleBarFormOwner(TComponent* AOwner) {
  if (!dynamic_cast<TCustomForm*>(AOwner)) throw EAbort("TsTitleBar component may be used with forms only!");
  return AOwner;
}

// The system caption font (structure of 340 bytes); false when the system
// does not give it.
bool CaptionLogFont(LOGFONTA& lf) {
  NONCLIENTMETRICSA ncm{};
  // The size of the structure without its last field, iPaddedBorderWidth. The caption font lies
  // before that field, so it is filled all the same.
  ncm.cbSize = 340;
  if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 340, &ncm, 0)) return false;
  lf = ncm.lfCaptionFont;
  return true;
}

TSize TextExtent(TFont* font, const std::string& text) {
  return Sgraphutils::acDrawnTextExtent(font->Handle(), text);
}

// The module's three-state menu-button picture, made 32-bit with its alpha
// multiplied in; empty when the program carries no such resource.
void LoadMenuButton(TBitmap* bmp) {
  HINSTANCE inst = GetModuleHandleA(nullptr);
  // Type 2 is RT_BITMAP. Asking first keeps a program without the picture from going through an
  // exception.
  if (!FindResourceA(inst, "MENUBTN", MAKEINTRESOURCEA(2))) return;
  try {
    bmp->LoadFromResourceName(inst, "MENUBTN");
  } catch (const Exception&) {
    bmp->SetSize(0, 0);
    return;
  }
  // A bitmap of fewer bits has no alpha: stored alpha 0 after conversion.
  const bool hadAlpha = bmp->PixelFormat() == pf32bit;
  // The old format had to be read before this line; afterwards the bitmap is 32-bit whatever it
  // was.
  bmp->SetPixelFormat(pf32bit);
  for (Integer y = 0; y < bmp->Height(); ++y) {
    auto* row = static_cast<uint32_t*>(bmp->ScanLine(y));
    for (Integer x = 0; x < bmp->Width(); ++x) {
      // Stored alpha counts backwards, so 0 means opaque: 0x00804020 becomes 0xFF7F3F1F, each
      // colour byte being multiplied by 255 and shifted right by 8. A leftover top byte would make
      // the pixel partly transparent.
      if (!hadAlpha) row[x] &= 0x00FFFFFFu;
      row[x] = Actitlebar::MenuButtonPixel(row[x]);
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// TacFontData

TacFontData::TacFontData(HWND NotifyHandle) : Handle(NotifyHandle) {
  Font = new TFont();
  ActualFont = new TFont();
  GlowImage = new TBitmap();
}

TacFontData::~TacFontData() {
  delete Font;
  delete ActualFont;
  delete GlowImage;
}

void TacFontData::SetFont(TFont* Value) {
  Font->Assign(Value);
}

void TacFontData::SetGlowColor(TColor Value) {
  if (GlowColor == Value) return;
  GlowColor = Value;
  Invalidate();
}

void TacFontData::SetGlowSize(Integer Value) {
  if (GlowSize == Value) return;
  GlowSize = Value;
  Invalidate();
}

// One reader for five flags: 0 colour, 1 font name, 2 glowing, 3 size, 4 style. The table in
// SetBool has to keep the same order.
bool TacFontData::GetBool(Integer Index) const {
  switch (Index) {
    case 0:
      return UseSysColor;
    case 1:
      return UseSysFontName;
    case 2:
      return UseSysGlowing;
    case 3:
      return UseSysSize;
    case 4:
      return UseSysStyle;
    default:
      return false;
  }
}

void TacFontData::SetBool(Integer Index, bool Value) {
  bool* flags[] = {&UseSysColor, &UseSysFontName, &UseSysGlowing, &UseSysSize, &UseSysStyle};
  // Tested before the table is used, so an index outside 0 to 4 changes nothing and asks for no
  // repaint.
  if (Index < 0 || Index > 4) return;
  *flags[Index] = Value;
  Invalidate();
}

void TacFontData::Invalidate() {
  AskCaptionRepaint(Handle);
}

// ---------------------------------------------------------------------------
// TacTitleBarItem

TacTitleBarItem::TacTitleBarItem(TCollection* Collection) : TCollectionItem(Collection) {
  FontData = new TacFontData(FormWindow(OwnerForm()));
  Glyph = new TBitmap();
  if (Name.empty()) Name = ClassName();
}

TacTitleBarItem::~TacTitleBarItem() {
  // The fade goes first, while the item is whole: its destructor still reads this item through
  // AnimItem.
  System::FreeAndNil(HoverAnimation);
  delete Glyph;
  delete FontData;
  System::FreeAndNil(HintWindow);
  // A pointer to a pointer: the data goes first, then the holder that leads to it.
  if (ItemSkinData) {
    delete *ItemSkinData;
    delete ItemSkinData;
  }
}

// Null for an item that is not in a TacTitleItems collection, and OwnerForm is then null too; the
// methods below test for both.
TsTitleBar* TacTitleBarItem::Bar() const {
  auto* items = dynamic_cast<TacTitleItems*>(Collection());
  return items ? items->Bar : nullptr;
}

TCustomForm* TacTitleBarItem::OwnerForm() const {
  TsTitleBar* b = Bar();
  return b ? b->OwnerForm : nullptr;
}

// Goes through the setters rather than the fields, so the target is measured and its title
// repainted as for changes made one by one. OnClick, the drop-down menu, Width, Height and Spacing
// are not copied.
void TacTitleBarItem::AssignTo(TPersistent* Dest) {
  auto* d = dynamic_cast<TacTitleBarItem*>(Dest);
  if (!d) {
    TCollectionItem::AssignTo(Dest);
    return;
  }
  d->SetAutoSize(AutoSize);
  d->SetAlign(Align);
  d->SetCaption(Caption);
  d->SetEnabled(Enabled);
  d->SetGlyph(Glyph);
  d->SetGroupIndex(GroupIndex);
  d->SetHint(Hint);
  // Index 1 is the normal image in the table of SetImageIndex.
  d->SetImageIndex(1, ImageIndex);
  d->SetName(Name);
  d->SetNumGlyphs(NumGlyphs);
  d->SetStyle(Style);
  d->SetVisible(Visible);
  d->OnMouseDown = OnMouseDown;
  d->OnMouseUp = OnMouseUp;
}

void TacTitleBarItem::Changed() {
  if (OnChange) OnChange(this);
}

void TacTitleBarItem::SetState(Integer Value) {
  // While the menu is open, a differing value turns into pressed, so pointer moves cannot take the
  // pressed look away.
  if (Value != State) State = MenuDropped ? Actitlebar::StPressed : Value;
}

void TacTitleBarItem::Invalidate(bool Resize) {
  TCustomForm* f = OwnerForm();
  if (!f || ComponentLoading(f)) return;
  // UpdateSize writes the Width and Height fields directly, not through their setters, which would
  // call back into this method. It runs before the repaint request so that the new size is already
  // there.
  if (Resize && AutoSize) UpdateSize(false);
  // A fade's picture shows the old look.
  if (HoverAnimation) HoverAnimation->DropImage();
  AskCaptionRepaint(FormWindow(f));
}

// Starts from the system caption font and then replaces the parts whose flag is off with those of
// the item's own Font. The result is left in ActualFont.
void TacTitleBarItem::InitFont() {
  TFont* a = FontData->ActualFont;
  LOGFONTA lf{};
  const bool sys = CaptionLogFont(lf);
  if (sys) {
    if (HFONT h = CreateFontIndirectA(&lf)) {
      a->SetHandle(h);
      DeleteObject(h);
    }
  }
  TFont* own = FontData->Font;
  if (!FontData->UseSysStyle) a->SetStyle(own->Style());
  if (!FontData->UseSysFontName) a->SetName(own->Name());
  // If the system gives no caption font, height 0 leaves the choice of a default size to the font
  // mapper.
  a->SetHeight(FontData->UseSysSize ? (sys ? lf.lfHeight : 0) : own->Height());
}

void TacTitleBarItem::TextFont(TFont* Target) {
  InitFont();
  Target->Assign(FontData->ActualFont);
  TCustomForm* f = OwnerForm();
  // Set after Assign, which brings the charset of ActualFont along. The form's charset is used
  // only when there is a form and the system charset is not asked for.
  Target->SetCharset(Sconst::ac_UseSysCharSet || !f ? Byte(DEFAULT_CHARSET) : f->Font()->Charset());
}

void TacTitleBarItem::UpdateSize(bool NoResize) {
  // A hidden item keeps its last size; SetVisible measures it when it is shown again.
  if (!Visible) return;
  TsTitleBar* bar = Bar();
  Actitlebar::TacSizeInput in;
  in.Style = Style;
  in.ItemsMargin = bar ? bar->ItemsMargin : 3;
  in.Spacing = Spacing;
  TCustomImageList* images = bar ? bar->Images() : nullptr;
  // An index outside the list falls back to the glyph. The glyph picture holds NumGlyphs pictures
  // side by side, so 64 pixels with 4 glyphs count as 16; the lower bound of 1 prevents a division
  // by zero.
  if (images && ImageIndex >= 0 && ImageIndex < images->Count())
    in.Image = {images->Width(), images->Height()};
  else if (!Glyph->Empty())
    in.Image = {Glyph->Width() / std::max<Integer>(1, NumGlyphs), Glyph->Height()};
  in.Caption = Caption;
  in.HasDropdown = dropdownMenu_ != nullptr;
  // Measured in the fonts the item is drawn in.
  TFont font;
  TextFont(&font);
  Actitlebar::TacMeasurer m;
  m.Caption = [&font](const std::string& s) { return TextExtent(&font, s); };
  // The arrow is measured at the size of the caption's font but in the arrow typeface, so its
  // width follows the item's text.
  m.ArrowWidth = [&font] {
    TFont arrow;
    arrow.Assign(&font);
    Actitlebar::SetArrowFont(&arrow);
    return TextExtent(&arrow, "u").cx;
  };
  // Example: a button with a 16x16 image, spacing 4, a caption of 40x13 and a bar margin of 3 has
  // a content of 60x16 and becomes 66x22.
  const Actitlebar::TacSize s = Actitlebar::UpdateSize(in, NoResize, m);
  ContentExtent = s.Content;
  // The content extent is kept in any case. Width and Height stay as they are for a measure-only
  // call and for bsSpacing items.
  if (s.Resize) {
    Width = s.Width;
    Height = s.Height;
  }
}

// A press takes one of three ways: a tab switches at once, a button with a filled menu opens it
// and clicks after it closes, and anything else waits for DoMouseUp to click.
void TacTitleBarItem::DoMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // PressPending stays set until a click or the release, so a second press in between is ignored.
  if (!Enabled || PressPending) return;
  PressPending = true;
  // The application's events and the menu's command may free this item,
  // its menu or its form: each is asked for again after them.
  System::TWeakObject self(this);
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
  if (!self.Get()) return;
  if (Style == bsTab) {
    // A tab that is down already gets no click; PressPending is cleared by the release.
    if (Down) return;
    DoClick();
    if (!self.Get()) return;
    // Fetched only after the click handler, which may have moved or removed items.
    auto* items = dynamic_cast<TacTitleItems*>(Collection());
    if (items)
      for (Integer i = 0; i < items->Count(); ++i) {
        TacTitleBarItem* it = items->Item(i);
        // The others of the group are raised before this tab goes down, so among the visible items
        // of the group only this one ends up down.
        if (it != this && it->Visible && it->GroupIndex == GroupIndex && it->Down) it->SetDown(false);
      }
    SetDown(true);
    return;
  }
  // With an empty menu the item acts as a plain button and clicks on release.
  if ((Style == bsButton || Style == bsMenu) && dropdownMenu_ && dropdownMenu_->Items()->Count() > 0) {
    TCustomForm* f = OwnerForm();
    HWND h = FormWindow(f);
    dropdownMenu_->SetWindowHandle(h);
    // Set before Popup, which comes back only when the menu has closed; until then SetState keeps
    // the item pressed.
    MenuDropped = true;
    RECT wr{};
    if (HWND origin = OriginForm ? OriginForm : h) GetWindowRect(origin, &wr);
    TPopupMenu* menu = dropdownMenu_;
    const System::TWeakObject menuRef(menu);
    // ItemRect counts from the window's top left corner, the menu wants screen coordinates: with
    // the window at (100, 50), Left 30 and Bottom 24 give (130, 74).
    menu->Popup(ItemRect.Left + wr.left, ItemRect.Bottom + wr.top);
    // The menu has its own weak reference, because a command chosen in it may free the menu but
    // not the item, or the item but not the menu.
    if (menuRef.Get()) menu->SetWindowHandle(nullptr);
    if (!self.Get()) return;
    TakeClosingPress(
        {ItemRect.Left + wr.left, ItemRect.Top + wr.top, ItemRect.Right + wr.left, ItemRect.Bottom + wr.top});
    MenuDropped = false;
    State = Actitlebar::StNormal;
    // The item goes back to normal at once; a running fade would still show the look from before
    // the menu.
    System::FreeAndNil(HoverAnimation);
    Invalidate(false);
    // Clears PressPending, so the release that may follow does not click again. It comes last
    // because OnClick may free the item.
    DoClick();
  }
}

void TacTitleBarItem::DoMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (!Enabled) return;
  System::TWeakObject self(this);
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
  if (!self.Get()) return;
  // A tab was clicked at the press already. After a menu press PressPending is false, so one press
  // gives one click.
  if (PressPending && Style != bsTab) DoClick();
  if (self.Get()) PressPending = false;
}

void TacTitleBarItem::DoClick() {
  // Cleared before the handler runs, as the item may be gone after it.
  PressPending = false;
  if (OnClick) OnClick(this);
}

void TacTitleBarItem::SetAlign(TacItemAlign Value) {
  if (Align == Value) return;
  Align = Value;
  Invalidate(true);
}

void TacTitleBarItem::SetAutoSize(bool Value) {
  if (AutoSize == Value) return;
  AutoSize = Value;
  Invalidate(true);
}

void TacTitleBarItem::SetCaption(const std::string& Value) {
  if (Caption == Value) return;
  Caption = Value;
  Invalidate(true);
}

void TacTitleBarItem::SetHeight(Integer Value) {
  if (Height == Value) return;
  Height = Value;
  // With AutoSize on, this measures the item again and replaces the height just set; only a
  // bsSpacing or hidden item keeps it. SetWidth behaves the same way.
  Invalidate(true);
}

void TacTitleBarItem::SetNumGlyphs(Integer Value) {
  if (NumGlyphs == Value) return;
  NumGlyphs = Value;
  Invalidate(true);
}

void TacTitleBarItem::SetSpacing(Integer Value) {
  if (Spacing == Value) return;
  Spacing = Value;
  Invalidate(true);
}

void TacTitleBarItem::SetStyle(TacBtnStyle Value) {
  if (Style == Value) return;
  Style = Value;
  Invalidate(true);
}

void TacTitleBarItem::SetVisible(bool Value) {
  if (Visible == Value) return;
  // Stored before Invalidate, because UpdateSize leaves hidden items alone and would skip one that
  // is just being shown.
  Visible = Value;
  Invalidate(true);
}

void TacTitleBarItem::SetWidth(Integer Value) {
  if (Width == Value) return;
  Width = Value;
  Invalidate(true);
}

void TacTitleBarItem::SetGlyph(TBitmap* Value) {
  // Passing the item's own Glyph means it was changed in place: there is nothing to copy, but the
  // item is still measured and repainted. Null empties the picture.
  if (Value != Glyph) {
    if (Value)
      Glyph->Assign(Value);
    else
      Glyph->SetSize(0, 0);
  }
  Invalidate(true);
}

void TacTitleBarItem::SetGroupIndex(Integer Value) {
  if (GroupIndex == Value) return;
  GroupIndex = Value;
  Invalidate(false);
}

void TacTitleBarItem::SetDown(bool Value) {
  if (Down == Value) return;
  Down = Value;
  SetState(Value ? Actitlebar::StPressed : Actitlebar::StNormal);
  Invalidate(false);
}

void TacTitleBarItem::SetSkinSection(const std::string& Value) {
  if (SkinSection == Value) return;
  SkinSection = Value;
  Changed();
  Invalidate(false);
}

void TacTitleBarItem::SetDropdownMenu(TPopupMenu* Value) {
  dropdownMenu_ = Value;
  // The menu tells the bar when it is destroyed, and Notification then clears the pointer.
  if (TsTitleBar* b = Bar(); b && Value) Value->FreeNotification(b);
}

void TacTitleBarItem::SetImageIndex(Integer Index, Integer Value) {
  // Stands before the test for a change, so a pressed item goes back to normal even when the index
  // stays the same, unless its menu is open.
  if (GetState() == Actitlebar::StPressed) SetState(Actitlebar::StNormal);
  Integer* fields[] = {&DisabledImageIndex, &ImageIndex, &HotImageIndex, &PressedImageIndex};
  if (Index < 0 || Index > 3 || *fields[Index] == Value) return;
  *fields[Index] = Value;
  // Only the normal image is used by UpdateSize, so the disabled, hot and pressed ones need a
  // repaint but no new size.
  Invalidate(Index == 1);
}

// ---------------------------------------------------------------------------
// TacTitleItems

TacTitleItems::TacTitleItems(TsTitleBar* AOwner) : TCollection(TacTitleBarItem::StaticClass()), Bar(AOwner) {}

TPersistent* TacTitleItems::GetOwner() {
  return Bar;
}

void TacTitleItems::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  TCollection::Notify(Item, Action);
  // An item that goes while hot or pressed: the form's title forgets its
  // hot element (the codes of the later items move down by one).
  auto* it = dynamic_cast<TacTitleBarItem*>(Item);
  // An item's code is 2000 plus its index: when item 1 goes, the item with code 2002 becomes 2001,
  // and a remembered code would name the wrong one. An item at rest is not the hot one, so it
  // sends nothing.
  if (Action != cnAdded && it && (it->State != Actitlebar::StNormal || it->PressPending) && Bar)
    if (HWND h = FormWindow(Bar->OwnerForm)) SendMessageA(h, WM_MOUSELEAVE, 0, Actitlebar::LeaveForgetsHot);
}

// ---------------------------------------------------------------------------
// TsTitleBar

TsTitleBar::TsTitleBar(TComponent* AOwner) : TComponent(TitleBarFormOwner(AOwner)) {
  OwnerForm = static_cast<TCustomForm*>(AOwner);
  MenuArrowBitmap = new TBitmap();
  LoadMenuButton(MenuArrowBitmap);
  ButtonsRight = 0;
  ChangeLink = new TChangeLink();
  ChangeLink->OnChange = System::MethodOf<&TsTitleBar::ImageListChange>(this);
  Items = new TacTitleItems(this);
  ItemsMargin = 3;
}

TsTitleBar::~TsTitleBar() {
  // Unregistered before the link is deleted, or the image list would go on calling it.
  if (images_) images_->UnRegisterChanges(ChangeLink);
  delete Items;
  delete MenuArrowBitmap;
  delete ChangeLink;
}

void TsTitleBar::Loaded() {
  TComponent::Loaded();
  // Changes made during loading were not measured, so the auto-sized items are measured here.
  // Items with a fixed size keep what was loaded.
  for (Integer i = 0; i < Items->Count(); ++i)
    if (Items->Item(i)->AutoSize) Items->Item(i)->UpdateSize(false);
}

void TsTitleBar::ImageListChange(TObject*) {
  for (Integer i = 0; i < Items->Count(); ++i)
    if (Items->Item(i)->AutoSize) Items->Item(i)->UpdateSize(false);
  Invalidate();
}

void TsTitleBar::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // By address: what goes is no longer of its own class.
  if (AComponent == images_) images_ = nullptr;
  // Several items may share one menu or one painter, so the loop does not stop at the first match.
  for (Integer i = 0; i < Items->Count(); ++i) {
    TacTitleBarItem* it = Items->Item(i);
    if (it->DropdownMenu() && static_cast<TComponent*>(it->DropdownMenu()) == AComponent)
      it->SetDropdownMenu(nullptr);
    // A provider that painted the items (of this form or another).
    if (it->OnDrawItem && it->OnDrawItem.Object() == static_cast<TObject*>(AComponent)) it->OnDrawItem = {};
  }
}

void TsTitleBar::SetImages(TCustomImageList* Value) {
  // Done while the old pointer is still known; the link would otherwise stay registered with a
  // list the bar no longer uses.
  if (images_) images_->UnRegisterChanges(ChangeLink);
  images_ = Value;
  if (images_) {
    images_->RegisterChanges(ChangeLink);
    images_->FreeNotification(this);
  }
  CalcSizes();
  Invalidate();
}

void TsTitleBar::SetItems(TacTitleItems* Value) {
  // Copies the contents; the collection object stays the bar's own. Assigning it to itself is
  // ignored.
  if (Value && Value != Items) Items->Assign(Value);
}

void TsTitleBar::SetShowCaption(bool Value) {
  if (ShowCaption == Value) return;
  ShowCaption = Value;
  Invalidate();
}

void TsTitleBar::Invalidate() {
  if (!OwnerForm || ComponentLoading(OwnerForm)) return;
  AskCaptionRepaint(FormWindow(OwnerForm));
}

namespace {

// What the form's caption needs of the bar to show at all: an ellipsis in
// the title font inside the band's padding.
Integer CaptionRoom(const TsTitleBar& bar) {
  // With no caption to show, 0 asks for no room, and the middle groups need not give way.
  if (!bar.ShowCaption || !bar.OwnerForm || bar.OwnerForm->Caption().empty()) return 0;
  TFont font;
  Acntutils::AssignTitleFont(&font);
  // An ellipsis 12 pixels wide asks for 12 + 2 * 8 = 28.
  return Sgraphutils::acDrawnTextExtent(font.Handle(), "...").cx + 2 * Actitlebar::kCaptionPadding;
}

}  // namespace

// Uses BarRect, BarMiddleY and ButtonsRight as they stand, so they have to be set before the call.
// The records keep the order of Items, which lets the results go back by index.
void TsTitleBar::CalcSizes() {
  std::vector<Actitlebar::TacLayoutItem> items;
  items.reserve(size_t(Items->Count()));
  for (Integer i = 0; i < Items->Count(); ++i) {
    const TacTitleBarItem* it = Items->Item(i);
    Actitlebar::TacLayoutItem l;
    l.Visible = it->Visible;
    l.Align = it->Align;
    l.Style = it->Style;
    l.Width = it->Width;
    l.Height = it->Height;
    items.push_back(l);
  }
  // Example: a bar from 30 to 400, buttonsRight 500, a left item of 60, a right one of 40 and a
  // centred one of 70. The sides end at 90 and begin at 360, the centred item wants 30 + (470 -
  // 70) / 2 = 230 and gets 230 to 300, and the caption takes the wider gap, 90 to 230.
  const Actitlebar::TacBarSums s =
      Actitlebar::CalcSizes(items, BarRect, BarMiddleY, ButtonsRight, CaptionRoom(*this));
  LeftItemsWidth = s.LeftItemsWidth;
  RightItemsWidth = s.RightItemsWidth;
  CenterItemsWidth = s.CenterItemsWidth;
  SpaceItemsWidth = s.SpaceItemsWidth;
  CaptionRect = Rect(s.TextLeft, BarRect.Top, s.TextRight, BarRect.Bottom);
  // Hidden items keep their old rectangle; a visible one without room receives an empty one.
  for (Integer i = 0; i < Items->Count(); ++i)
    if (items[size_t(i)].Visible) Items->Item(i)->ItemRect = items[size_t(i)].ItemRect;
}

// ---------------------------------------------------------------------------

namespace Actitlebar {

void ShowHintWnd(TacTitleBarItem* Item) {
  // An item has at most one hint window; while it exists, further calls do nothing.
  if (!Item || Item->HintWindow || !Item->ShowHint || Item->Hint.empty()) return;
  auto* hint = new THintWindow(nullptr);
  hint->SetColor(clInfoBk);
  const TRect size = hint->CalcHintRect(800, Item->Hint);
  POINT c{};
  GetCursorPos(&c);
  // The primary screen serves as the area when the form has no window or its monitor cannot be
  // asked.
  TRect work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (HWND h = FormWindow(Item->OwnerForm())) {
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    if (GetMonitorInfoA(MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST), &mi))
      work = {mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom};
  }
  // From here the item owns the window; HideHintWnd or the item's destructor frees it.
  Item->HintWindow = hint;
  ActivateTitleHint(hint, Sformsizing::TitleHintRect({c.x, c.y}, {size.Width(), size.Height()}, work),
                    Item->Hint);
}

void ActivateTitleHint(THintWindow* Hint, const TRect& R, const std::string& Text) {
  if (!Hint) return;
  Hint->SetCaption(Text);
  Hint->SetBoundsRect(R);
  HWND h = Hint->Handle();
  // For a top-level window this sets the owner, not a parent: the hint stays above the
  // application's window.
  if (Forms::Application) SetWindowLongPtrA(h, GWLP_HWNDPARENT, LONG_PTR(Forms::Application->Handle()));
  SetWindowPos(h, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  // Both start as false, so a query that fails means no fade.
  BOOL animation = FALSE, fade = FALSE;
  SystemParametersInfoA(SPI_GETTOOLTIPANIMATION, 0, &animation, 0);
  SystemParametersInfoA(SPI_GETTOOLTIPFADE, 0, &fade, 0);
  // A text of 99 characters can fade in, one of 100 appears at once. The call returns only when
  // the 200 ms blend is over.
  if (FadesTitleHint(Text.size(), animation, fade)) AnimateWindow(h, 200, AW_BLEND);
  // Shows the hint when there was no fade or it failed, without taking the focus from the form.
  ShowWindow(h, SW_SHOWNOACTIVATE);
  Hint->Invalidate();
}

void SetArrowFont(TFont* Font) {
  Font->SetName("Marlett");
  // Marlett is a symbol font; with a text charset left over from the caption's font, the font
  // mapper could choose another typeface.
  Font->SetCharset(DEFAULT_CHARSET);
}

void HideHintWnd(TacTitleBarItem* Item) {
  // Also clears the pointer, so that ShowHintWnd can open a new hint.
  if (Item) System::FreeAndNil(Item->HintWindow);
}

// Draws a picture in nine parts: corners at their own size, edges stretched along one direction
// and the centre along both, so the border keeps its thickness at any target size.
void PaintItemNoAlpha(TBitmap* Dst, TBitmap* Src, const TRect& R, const TRect& Margins,
                      const TRect& SrcRect) {
  if (!Dst || !Src || Dst->Empty() || Src->Empty()) return;
  // Rows are read as 32-bit pixels below, so both bitmaps are converted in place; the source stays
  // 32-bit afterwards.
  Dst->SetPixelFormat(pf32bit);
  Src->SetPixelFormat(pf32bit);
  const Integer L = Margins.Left, T = Margins.Top, Rm = Margins.Right, B = Margins.Bottom;
  // Corners pixel by pixel, the key colour skipped, clipped to both.
  auto corner = [&](Integer sx, Integer sy, Integer dx, Integer dy, Integer w, Integer h) {
    for (Integer y = 0; y < h; ++y) {
      const Integer sy1 = sy + y, dy1 = dy + y;
      if (sy1 < 0 || sy1 >= Src->Height() || dy1 < 0 || dy1 >= Dst->Height()) continue;
      const auto* s = static_cast<const uint32_t*>(Src->ScanLine(sy1));
      auto* d = static_cast<uint32_t*>(Dst->ScanLine(dy1));
      for (Integer x = 0; x < w; ++x) {
        const Integer sx1 = sx + x, dx1 = dx + x;
        if (sx1 < 0 || sx1 >= Src->Width() || dx1 < 0 || dx1 >= Dst->Width()) continue;
        // The comparison ignores the alpha byte, but a copied pixel takes its alpha along.
        if ((s[sx1] & 0xFFFFFFu) != 0xFF00FFu) d[dx1] = s[sx1];
      }
    }
  };
  corner(SrcRect.Left, SrcRect.Top, R.Left, R.Top, L, T);
  corner(SrcRect.Left, SrcRect.Bottom - B, R.Left, R.Bottom - B, L, B);
  corner(SrcRect.Right - Rm, SrcRect.Top, R.Right - Rm, R.Top, Rm, T);
  corner(SrcRect.Right - Rm, SrcRect.Bottom - B, R.Right - Rm, R.Bottom - B, Rm, B);
  // Margins wider than the source leave 0 rather than a negative size, and the parts that depend
  // on it are not drawn.
  const Integer cx = std::max<Integer>(0, SrcRect.Width() - Rm - L);
  const Integer cy = std::max<Integer>(0, SrcRect.Height() - B - T);
  HDC dd = Dst->Canvas()->Handle(), sd = Src->Canvas()->Handle();
  // Stretching repeats or drops whole pixels, so no new mixed colours arise.
  SetStretchBltMode(dd, COLORONCOLOR);
  auto stretch = [&](Integer x, Integer y, Integer w, Integer h, Integer sx, Integer sy, Integer sw,
                     Integer shh) {
    // StretchBlt mirrors the picture when a size is negative, so a target smaller than its margins
    // skips these parts.
    if (w > 0 && h > 0 && sw > 0 && shh > 0) StretchBlt(dd, x, y, w, h, sd, sx, sy, sw, shh, SRCCOPY);
  };
  const Integer midH = R.Height() - T - B, midW = R.Width() - L - Rm;
  if (cy > 0) {
    stretch(R.Left, R.Top + T, L, midH, SrcRect.Left, SrcRect.Top + T, L, cy);
    stretch(R.Right - Rm, R.Top + T, Rm, midH, SrcRect.Right - Rm, SrcRect.Top + T, Rm, cy);
  }
  if (cx > 0) {
    stretch(R.Left + L, R.Top, midW, T, SrcRect.Left + L, SrcRect.Top, cx, T);
    stretch(R.Left + L, R.Bottom - B, midW, B, SrcRect.Left + L, SrcRect.Bottom - B, cx, B);
  }
  // A 20x20 source with margins of 4 has a 12x12 centre; on a 100x22 target it is stretched to
  // 92x14.
  stretch(R.Left + L, R.Top + T, midW, midH, SrcRect.Left + L, SrcRect.Top + T, cx, cy);
  // GDI may still hold the stretches in its batch; they have to be finished before the rows of Dst
  // are read directly.
  GdiFlush();
}

// The bar and its items are registered with the provider's published
// properties (Skinformsunits::RegisterPublished).
void Initialization() {}

void Finalization() {}

}  // namespace Actitlebar
