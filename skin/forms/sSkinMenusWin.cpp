#include "skin/forms/sSkinMenusWin.h"

#include "skin/core/sSkinManagerWin.h"

namespace Sskinmenus {

bool acCanHookMenu = false;
std::vector<TacMenuInfo> MenuInfoArray;
TFont* CustomMenuFont = nullptr;
TsMenuItemType CurrentItemType = smNormal;

void DeleteUnusedBmps(bool) {
  for (TacMenuInfo& e : MenuInfoArray) System::FreeAndNil(e.Bmp);
  MenuInfoArray.clear();
}

void ClearCache() { DeleteUnusedBmps(true); }

TacMenuInfo GetMenuInfo(HWND Window) {
  if (Window)
    for (const TacMenuInfo& e : MenuInfoArray)
      if (e.Wnd == Window) return e;
  return {};
}

bool ChildIconPresent() { return false; }

HWND FindMenuWindow(TMenuItem*) { return nullptr; }

TMenuItem* GetFirstItem(TMenuItem* Item) {
  TMenuItem* p = Item ? Item->Parent() : nullptr;
  return p && p->Count() > 0 ? p->Items(0) : nullptr;
}

bool Breaked(TMenuItem*) { return false; }

TPoint GlyphSize(TMenuItem*, bool) { return TPoint{16, 16}; }

bool PopupRightToLeft(TMenuItem*) { return false; }

}  // namespace Sskinmenus

TsSkinableMenus::TsSkinableMenus(TsSkinManager* AOwner) : owner_(AOwner), captionFont_(new TFont) {}

TsSkinableMenus::~TsSkinableMenus() {
  owner_ = nullptr;
  System::FreeAndNil(captionFont_);
}

void TsSkinableMenus::SetAlignment(TAlignment Value) {
  if (alignment_ != Value) alignment_ = Value;
}

void TsSkinableMenus::SetCaptionFont(TFont* Value) { captionFont_->Assign(Value); }

Integer TsSkinableMenus::GetSkinBorderWidth() { return SkinBorderWidth < 0 ? 0 : SkinBorderWidth; }

void TsSkinableMenus::sAdvancedDrawItem(TObject*, TCanvas*, TRect, TOwnerDrawState) {}
void TsSkinableMenus::sAdvancedDrawLineItem(TObject*, TCanvas*, TRect, TOwnerDrawState) {}
void TsSkinableMenus::PaintDivider(TCanvas*, const TRect&, TMenuItem*, TBitmap*, const TacMenuInfo&) {}
void TsSkinableMenus::PaintCaption(TCanvas*, const TRect&, TMenuItem*, TBitmap*, const TacMenuInfo&) {}
void TsSkinableMenus::InitItems(bool Value) { active_ = Value; }
void TsSkinableMenus::SetActive(bool Value) {
  if (Value != active_) InitItems(Value);
}
void TsSkinableMenus::UpdateMenus() {}
void TsSkinableMenus::HookItem(TMenuItem*, bool) {}
void TsSkinableMenus::HookPopupMenu(TPopupMenu*, bool) {}
void TsSkinableMenus::InitItem(TMenuItem*, bool) {}
void TsSkinableMenus::InitMenuLine(TMainMenu*, bool) {}
void TsSkinableMenus::sMeasureItem(TObject*, TCanvas*, Integer&, Integer&) {}
void TsSkinableMenus::sMeasureLineItem(TObject*, TCanvas*, Integer&, Integer&) {}
Integer TsSkinableMenus::GetItemHeight(TCanvas*, TMenuItem*) { return 0; }
Integer TsSkinableMenus::GetItemWidth(TCanvas*, TMenuItem*, const TacMenuInfo&) { return 0; }
Integer TsSkinableMenus::ParentWidth(TCanvas*, TMenuItem*) { return 0; }
Integer TsSkinableMenus::ParentHeight(TCanvas*, TMenuItem*) { return 0; }
Integer TsSkinableMenus::ExtraWidth(const TacMenuInfo&) const { return 0; }
TacMenuInfo TsSkinableMenus::GetMenuInfo(TMenuItem*, Integer, Integer, HWND) { return {}; }
Integer TsSkinableMenus::PrepareMenuBG(TMenuItem*, Integer, Integer, HWND) { return 0; }
void TsSkinableMenus::DrawWndBorder(HWND, TBitmap*) {}
bool TsSkinableMenus::IsDivText(TMenuItem* Item) const { return Item && Sskinmenus::IsDivText(Item->Caption()); }
bool TsSkinableMenus::IsTopLine(TMenuItem*) const { return false; }
bool TsSkinableMenus::IsPopupItem(TMenuItem*) const { return false; }
void TsSkinableMenus::ItemRect(TMenuItem*, TRect&) const {}
void TsSkinableMenus::PrepareFont(TCanvas*, TMenuItem*, bool) {}
