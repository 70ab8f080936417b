// What form files set on the form-skinning components: the provider and its
// sub-objects, the title bar and its items, the skinned menus' settings and
// the frame adapter. One place, so that a stored form and these lists are
// read side by side.
#include "classlib/rtl/TypInfo.h"
#include "skin/forms/SkinFormsUnitsWin.h"
#include "skin/forms/acTitleBarWin.h"
#include "skin/forms/sFrameAdapterWin.h"
#include "skin/forms/sSkinMenusWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/forms/sSysMenuWin.h"

namespace Skinformsunits {

namespace {

// A read-only sub-object: the form text sets its properties in place.
template <class T, class M>
auto Sub(M T::*field) {
  // The return type is a plain auto, so the field's value is copied out. That suits a field that
  // holds a pointer: the copy still leads to the owner's own object. With a sub-object held by
  // value, the form text would set its properties on a temporary and they would be lost.
  return [field](T* o) { return o->*field; };
}

// Registers the provider's enumerations, then the classes of its sub-objects, then the provider
// itself. Where a setter is given next to the reader, a loaded value goes through it and has the
// setter's effects; a property given by its member alone is read and written there directly.
void RegisterProvider() {
  using Typinfo::Register;
  // The names carry no numbers, so only their position ties them to the enumerators. Each list
  // must keep the order of its enum: a name inserted or swapped here alone would make stored forms
  // load a different value.
  Typinfo::RegisterEnum<TsGripMode>("TsGripMode", {"gmNone", "gmRightBottom"});
  Typinfo::RegisterEnum<TsResizeMode>("TsResizeMode", {"rmStandard", "rmBorder"});
  Typinfo::RegisterEnum<TacMenuItemPos>("TacMenuItemPos", {"ipTop", "ipBottom", "ipBeforeClose"});

  // Default states which value need not be stored; it does not set that value. It has to equal
  // what a new object starts with, or a property left out of a form would come back different. The
  // Name default is a fixed text here, while the title bar's items work theirs out from the
  // object.
  Register<TsTitleButton>()
      .Prop("Enabled", &TsTitleButton::Enabled)
      .Default(1)
      .Prop("Glyph", Sub(&TsTitleButton::Glyph), &TsTitleButton::SetGlyph)
      .Prop("Hint", &TsTitleButton::Hint)
      .Prop("Name", &TsTitleButton::Name, &TsTitleButton::SetName)
      .DefaultText("TsTitleButton")
      .Prop("UseSkinData", &TsTitleButton::UseSkinData)
      .Default(1)
      .Prop(
          "Visible", [](TsTitleButton* b) { return b->Visible; }, &TsTitleButton::SetVisible)
      .Default(1)
      .Prop("OnMouseDown", &TsTitleButton::OnMouseDown)
      .Prop("OnMouseUp", &TsTitleButton::OnMouseUp);
  // No properties of its own, but the class still has an entry; the buttons' properties are those
  // registered just above.
  Register<TsTitleButtons>();
  Register<TsTitleIcon>()
      .Prop("Glyph", Sub(&TsTitleIcon::Glyph), &TsTitleIcon::SetGlyph)
      .Prop(
          "Height", [](TsTitleIcon* i) { return i->Height; }, &TsTitleIcon::SetHeight)
      .Default(0)
      .Prop(
          "Width", [](TsTitleIcon* i) { return i->Width; }, &TsTitleIcon::SetWidth)
      .Default(0)
      .Prop(
          "Visible", [](TsTitleIcon* i) { return i->Visible; }, &TsTitleIcon::SetVisible)
      .Default(1);
  Register<TacAddedTitle>()
      .Prop(
          "ShowMainCaption", [](TacAddedTitle* t) { return t->ShowMainCaption; },
          &TacAddedTitle::SetShowMainCaption)
      .Default(1)
      .Prop(
          "Text", [](TacAddedTitle* t) { return t->Text; }, &TacAddedTitle::SetText)
      .Prop("Font", Sub(&TacAddedTitle::Font), &TacAddedTitle::SetFont);
  // PopupMenu is the only one here written through a setter; Caption and Position go straight to
  // their members.
  Register<TacSysSubMenu>()
      .Prop("Caption", &TacSysSubMenu::Caption)
      .Prop("PopupMenu", &TacSysSubMenu::PopupMenu, &TacSysSubMenu::SetPopupMenu)
      .Prop("Position", &TacSysSubMenu::Position)
      .Default(ipBeforeClose);

  using P = TsSkinProvider;
  // A null setter, as for AddedTitle, SkinData, SysSubMenu and TitleIcon, means the sub-object
  // itself can't be replaced: a form only sets the properties inside it. TitleButtons also hands
  // out its object but has a setter as well. MenuLineSkin, TitleSkin and TitleBar are read by
  // calling a method, and they state no default.
  Register<TsSkinProvider>()
      .Prop("AddedTitle", Sub(&P::AddedTitle), nullptr)
      .Prop("AllowAnimation", &P::AllowAnimation)
      .Default(1)
      .Prop("AllowExtBorders", &P::AllowExtBorders, &P::SetAllowExtBorders)
      .Default(1)
      .Prop("AllowBlendOnMoving", &P::AllowBlendOnMoving)
      .Default(1)
      .Prop("CaptionAlignment", &P::CaptionAlignment, &P::SetCaptionAlignment)
      .Default(taLeftJustify)
      .Prop("DrawNonClientArea", &P::DrawNonClientArea, &P::SetDrawNonClientArea)
      .Default(1)
      .Prop("DrawClientArea", &P::DrawClientArea)
      .Default(1)
      .Prop("SkinData", Sub(&P::SkinData), nullptr)
      .Prop("GripMode", &P::GripMode)
      .Default(gmNone)
      .Prop("MakeSkinMenu", &P::MakeSkinMenu)
      .Default(0)
      .Prop(
          "MenuLineSkin", [](P* p) { return p->MenuLineSkin(); }, &P::SetMenuLineSkin)
      .Prop("ResizeMode", &P::ResizeMode)
      .Default(rmStandard)
      .Prop("ScreenSnap", &P::ScreenSnap)
      .Default(0)
      .Prop("SnapBuffer", &P::SnapBuffer)
      .Default(10)
      .Prop("ShowAppIcon", &P::ShowAppIcon, &P::SetShowAppIcon)
      .Default(1)
      .Prop("SysSubMenu", Sub(&P::SysSubMenu), nullptr)
      .Prop(
          "TitleBar", [](P* p) { return p->TitleBar(); }, &P::SetTitleBar)
      .Prop("TitleButtons", Sub(&P::TitleButtons), &P::SetTitleButtons)
      .Prop("TitleIcon", Sub(&P::TitleIcon), nullptr)
      .Prop(
          "TitleSkin", [](P* p) { return p->TitleSkin(); }, &P::SetTitleSkin)
      .Prop("UseGlobalColor", &P::UseGlobalColor, &P::SetUseGlobalColor)
      .Default(1)
      .Prop("OnAfterAnimation", &P::OnAfterAnimation)
      .Prop("OnExtHitTest", &P::OnExtHitTest)
      .Prop("OnSkinItem", &P::OnSkinItem);
}

// Goes from the inside out: the enumerations, the font data an item holds, the item, the item list
// and last the bar.
void RegisterTitleBar() {
  using Typinfo::Register;
  Typinfo::RegisterEnum<TacItemAlign>("TacItemAlign",
                                      {"tbaLeft", "tbaRight", "tbaCenter", "tbaCenterInSpace"});
  Typinfo::RegisterEnum<TacBtnStyle>("TacBtnStyle", {"bsButton", "bsMenu", "bsTab", "bsSpacing", "bsInfo"});

  // Adds one on/off property kept behind GetBool and SetBool under a number. The index is captured
  // by value because the two accessors are called long after this helper has returned. The builder
  // is taken as auto& so that its type need not be named.
  auto flag = [](auto& b, const char* name, Integer index) {
    b.Prop(
         name, [index](TacFontData* d) { return d->GetBool(index); },
         [index](TacFontData* d, bool v) { d->SetBool(index, v); })
        .Default(1);
  };
  auto font = Register<TacFontData>();
  font.Prop("Font", Sub(&TacFontData::Font), &TacFontData::SetFont)
      .Prop(
          "GlowColor", [](TacFontData* d) { return d->GlowColor; }, &TacFontData::SetGlowColor)
      .Default(clGray)
      .Prop(
          "GlowSize", [](TacFontData* d) { return d->GlowSize; }, &TacFontData::SetGlowSize)
      .Default(0);
  // The numbers must be those GetBool and SetBool use, as nothing else links a name to its flag. A
  // form that stores UseSysSize as False, for example, ends in SetBool(3, false).
  flag(font, "UseSysColor", 0);
  flag(font, "UseSysFontName", 1);
  flag(font, "UseSysGlowing", 2);
  flag(font, "UseSysSize", 3);
  flag(font, "UseSysStyle", 4);

  using I = TacTitleBarItem;
  // The four image properties are read from separate fields but share one setter, told apart by
  // its first argument: 0 disabled, 1 normal, 2 hot, 3 pressed. Loading HotImageIndex = 5 thus
  // calls SetImageIndex(2, 5). The Name default is the object's own class name, asked for per
  // item, so a derived class gets its own. Index has no default.
  Register<TacTitleBarItem>()
      .Prop(
          "Align", [](I* i) { return i->Align; }, &I::SetAlign)
      .Default(tbaLeft)
      .Prop(
          "AutoSize", [](I* i) { return i->AutoSize; }, &I::SetAutoSize)
      .Default(1)
      .Prop(
          "Caption", [](I* i) { return i->Caption; }, &I::SetCaption)
      .Prop(
          "DropdownMenu", [](I* i) { return i->DropdownMenu(); }, &I::SetDropdownMenu)
      .Prop(
          "Down", [](I* i) { return i->Down; }, &I::SetDown)
      .Default(0)
      .Prop(
          "Enabled", [](I* i) { return i->Enabled; }, &I::SetEnabled)
      .Default(1)
      .Prop("FontData", Sub(&I::FontData), nullptr)
      .Prop("Glyph", Sub(&I::Glyph), &I::SetGlyph)
      .Prop(
          "Height", [](I* i) { return i->Height; }, &I::SetHeight)
      .Default(18)
      .Prop(
          "Hint", [](I* i) { return i->Hint; }, &I::SetHint)
      .Prop(
          "DisabledImageIndex", [](I* i) { return i->DisabledImageIndex; },
          [](I* i, Integer v) { i->SetImageIndex(0, v); })
      .Default(-1)
      .Prop(
          "ImageIndex", [](I* i) { return i->ImageIndex; }, [](I* i, Integer v) { i->SetImageIndex(1, v); })
      .Default(-1)
      .Prop(
          "HotImageIndex", [](I* i) { return i->HotImageIndex; },
          [](I* i, Integer v) { i->SetImageIndex(2, v); })
      .Default(-1)
      .Prop(
          "PressedImageIndex", [](I* i) { return i->PressedImageIndex; },
          [](I* i, Integer v) { i->SetImageIndex(3, v); })
      .Default(-1)
      .Prop(
          "Index", [](I* i) { return i->Index(); }, [](I* i, Integer v) { i->SetIndex(v); })
      .Prop(
          "Name", [](I* i) { return i->Name; }, &I::SetName)
      .DefaultOf([](I* i) { return AnsiString(i->ClassName()); })
      .Prop(
          "NumGlyphs", [](I* i) { return i->NumGlyphs; }, &I::SetNumGlyphs)
      .Default(1)
      .Prop("ShowHint", &I::ShowHint)
      .Default(0)
      .Prop(
          "SkinSection", [](I* i) { return i->SkinSection; }, &I::SetSkinSection)
      .Prop(
          "Spacing", [](I* i) { return i->Spacing; }, &I::SetSpacing)
      .Default(4)
      .Prop(
          "Style", [](I* i) { return i->Style; }, &I::SetStyle)
      .Default(bsButton)
      .Prop(
          "Visible", [](I* i) { return i->Visible; }, &I::SetVisible)
      .Default(1)
      .Prop(
          "Width", [](I* i) { return i->Width; }, &I::SetWidth)
      .Default(22)
      .Prop("OnClick", &I::OnClick)
      .Prop("OnMouseEnter", &I::OnMouseEnter)
      .Prop("OnMouseLeave", &I::OnMouseLeave)
      .Prop("OnMouseDown", &I::OnMouseDown)
      .Prop("OnMouseUp", &I::OnMouseUp);
  Register<TacTitleItems>();

  using B = TsTitleBar;
  Register<TsTitleBar>()
      .Prop(
          "Images", [](B* b) { return b->Images(); }, &B::SetImages)
      .Prop("Items", Sub(&B::Items), &B::SetItems)
      .Prop(
          "ItemsMargin", [](B* b) { return b->ItemsMargin; }, &B::SetItemsMargin)
      .Default(3)
      .Prop(
          "ItemsSpacing", [](B* b) { return b->ItemsSpacing; }, &B::SetItemsSpacing)
      .Default(0)
      // Always stored: a bar without the caption is the usual case.
      .Prop(
          "ShowCaption", [](B* b) { return b->ShowCaption; }, &B::SetShowCaption);
}

void RegisterMenusAndFrames() {
  using Typinfo::Register;
  using M = TsSkinableMenus;
  // SkinBorderWidth is read through a method but written straight to the field. That field doubles
  // as a cache: ResetMenuBorderCache puts -1 there on a new skin, and the next read takes the
  // width from the skin. Alignment and CaptionFont state no default.
  Register<TsSkinableMenus>()
      .Prop("Margin", &M::Margin)
      .Default(2)
      .Prop("Alignment", &M::Alignment, &M::SetAlignment)
      .Prop("BevelWidth", &M::BevelWidth, &M::SetBevelWidth)
      .Default(0)
      .Prop("BorderWidth", &M::BorderWidth, &M::SetBorderWidth)
      .Default(3)
      .Prop("CaptionFont", &M::CaptionFont, &M::SetCaptionFont)
      .Prop("SkinBorderWidth", &M::GetSkinBorderWidth, &M::SkinBorderWidth)
      .Prop("Spacing", &M::Spacing)
      .Default(8)
      .Prop("OnDrawItem", &M::OnDrawItem);
  Register<TsFrameAdapter>().Prop("SkinData", Sub(&TsFrameAdapter::SkinData), nullptr);
}

}  // namespace

// ProviderInit calls this before it fills in any entry. It covers the menus' settings too;
// MenusInit registers no properties itself, so a new published class belongs in one of these three
// functions.
void RegisterPublished() {
  RegisterProvider();
  RegisterTitleBar();
  RegisterMenusAndFrames();
}

}  // namespace Skinformsunits
