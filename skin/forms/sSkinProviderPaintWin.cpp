// Frame and title painting of a skinned form.
#include "skin/forms/sSkinProviderWin.h"

namespace Sskinprovider {

void PaintGrip(HDC, TsSkinProvider*) {}
void UpdateSkinCaption(TsSkinProvider*) {}
void DrawAppIcon(TsSkinProvider*) {}

}  // namespace Sskinprovider

Integer TsSkinProvider::PaintAll() { return 0; }
void TsSkinProvider::AC_WMNCPaint() {}
void TsSkinProvider::PaintCaption(HDC) {}
void TsSkinProvider::PaintForm(HDC, bool) {}
void TsSkinProvider::AC_WMEraseBkGnd(HDC) {}
void TsSkinProvider::OurPaintHandler(TMessage&) {}
TColor TsSkinProvider::FormColor() { return clBtnFace; }
void TsSkinProvider::DrawFormBorder(Integer, Integer) {}
void TsSkinProvider::ShowTitleCover(bool) {}
void TsSkinProvider::FreeTitleCover() {}
void TsSkinProvider::CaptFormPaint(TObject*) {}
void TsSkinProvider::NewCaptFormProc(TMessage&) {}
void TsSkinProvider::MdiIcoFormPaint(TObject*) {}
void TsSkinProvider::SaveBGForBtns(bool) {}
void TsSkinProvider::RestoreBtnsBG() {}
void TsSkinProvider::PaintTitleContent() {}
