// Hit testing, title buttons and rmBorder dragging of a skinned form.
#include "skin/forms/sSkinProviderWin.h"

Integer TsSkinProvider::HTProcess(TMessage&) { return 0; }
void TsSkinProvider::SetHotHT(Integer, bool) {}
void TsSkinProvider::SetPressedHT(Integer) {}
void TsSkinProvider::RepaintButton(Integer) {}
void TsSkinProvider::AC_NCMouseMove(TMessage&) {}
void TsSkinProvider::DropSysMenu(Integer, Integer) {}
TPoint TsSkinProvider::CursorToPoint(Integer, Integer) { return TPoint(); }
TPoint TsSkinProvider::RBGripPoint(Integer) { return TPoint(); }
void TsSkinProvider::StartMove(Integer, Integer) {}
void TsSkinProvider::StopMove(Integer, Integer) {}
bool TsSkinProvider::HitMessage(TMessage&) { return false; }
