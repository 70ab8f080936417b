// Frame geometry of a skinned form and the provider's title layout.
#include "skin/forms/sSkinProviderWin.h"

namespace Sskinprovider {

Integer SysBorderWidth(HWND, TacBorderForm*, bool) { return 0; }
Integer SysBorderHeight(HWND, TacBorderForm*, bool) { return 0; }
Integer SysCaptHeight(TCustomForm*) { return 0; }
Integer SkinTitleHeight(TacBorderForm*) { return 0; }
Integer SkinBorderWidth(TacBorderForm*) { return 0; }
Integer DiffTitle(TacBorderForm*) { return 0; }
Integer DiffBorder(TacBorderForm*) { return 0; }
TPoint SkinMenuOffset(TsSkinProvider*) { return TPoint(); }
bool IsBorderUnchanged(Integer, TsSkinManager*) { return true; }
bool HaveBorder(TsSkinProvider*) { return false; }
bool IsGripVisible(TsSkinProvider*) { return false; }
Integer GetWindowWidth(HWND) { return 0; }
Integer GetWindowHeight(HWND) { return 0; }
Integer GetClientWidth(HWND) { return 0; }
Integer GetClientHeight(HWND) { return 0; }

}  // namespace Sskinprovider

Integer TsSkinProvider::BorderWidth(bool) { return 0; }
Integer TsSkinProvider::BorderHeight(bool) { return 0; }
Integer TsSkinProvider::CaptionHeight(bool) { return 0; }
Integer TsSkinProvider::ActualTitleHeight() { return 0; }
Integer TsSkinProvider::ExtraTitleHeight() { return 0; }
Integer TsSkinProvider::HeaderHeight() { return 0; }
Integer TsSkinProvider::CaptionWidth() { return 0; }
TRect TsSkinProvider::ShadowSize() { return TRect(); }
Integer TsSkinProvider::OffsetX() { return 0; }
Integer TsSkinProvider::OffsetY() { return 0; }
TPoint TsSkinProvider::FormLeftTop() { return TPoint(); }
Integer TsSkinProvider::ButtonHeight() { return 0; }
Integer TsSkinProvider::SysButtonsCount() { return 0; }
Integer TsSkinProvider::SysButtonWidth(const TsCaptionButton&) { return 0; }
Integer TsSkinProvider::UserButtonWidth(TsTitleButton*) { return 0; }
Integer TsSkinProvider::TitleBtnsWidth() { return 0; }
Integer TsSkinProvider::BarWidth(Integer) { return 0; }
Integer TsSkinProvider::SmallButtonWidth() { return 0; }
Integer TsSkinProvider::SmallButtonHeight() { return 0; }
bool TsSkinProvider::HaveSysMenu() { return false; }
bool TsSkinProvider::IconVisible() { return false; }
bool TsSkinProvider::MDIButtonsNeeded() { return false; }
Integer TsSkinProvider::GetTopCoord() { return 0; }
void TsSkinProvider::UpdateIconsIndexes() {}
void TsSkinProvider::CalcItems() {}
