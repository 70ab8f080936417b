// The drawing of one tab of the page control: its layout on a canvas, the
// skinned tab and close button, and the standard ones without a skin. Every
// tab is drawn into a bitmap of its own size first.
#include <algorithm>
#include <cstring>
#include <memory>

#include "classlib/win/ExtCtrls.h"
#include "skin/composite/sPageControlWin.h"
#include "skin/core/Acntutils.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtils.h"
#include "skin/graphics/sGraphUtilsWin.h"

namespace {

// Style() is read into a copy, so the changed set has to go back through SetStyle to take effect.
// Callers pass the font of a tab's bitmap, after assigning the control's font to it, which leaves
// the control's own font as it was.
void Embolden(TFont* F) {
  TFontStyles s = F->Style();
  s.Include(fsBold);
  F->SetStyle(s);
}

// Compares with the all-zero rectangle, not by area: a rectangle of no width that lies elsewhere
// still counts as present. Works because the layout leaves the rectangle of an absent part at
// zero.
bool NonEmpty(const TRect& r) {
  return !(r == TRect{});
}

// A vertical caption's font: turned to run from bottom to top; a face that
// cannot be turned is replaced.
HFONT RotatedFont(TFont* F) {
  LOGFONTA lf{};
  GetObjectA(F->Handle(), sizeof lf, &lf);
  // GDI counts these angles in tenths of a degree, counterclockwise: -2700 is -270 degrees, the
  // same as +90, so the text climbs. Both fields get the same angle, so the letters turn together
  // with the baseline.
  lf.lfEscapement = lf.lfOrientation = -2700;
  lf.lfWeight = F->Style().Contains(fsBold) ? 700 : 400;
  lf.lfOutPrecision = lf.lfClipPrecision = lf.lfQuality = lf.lfPitchAndFamily = 0;
  if (std::strcmp(lf.lfFaceName, "MS Sans Serif") == 0) std::strcpy(lf.lfFaceName, "Arial");
  // The caller owns the font: it selects it into its DC, puts the old one back after drawing and
  // then deletes this one.
  return CreateFontIndirectA(&lf);
}

}  // namespace

// Gathers all the layout needs except the tab's rectangle and the caption's size, which the two
// callers, InitTabContentData and CloseBtnRect, add. A null Page stands for a sheet of the plain
// class and is taken as a normal tab with a close button, no image and an empty caption.
Spagecontrol::TacTabLayoutIn TsPageControl::LayoutFacts(TsTabSheet* Page, bool Special, Integer State) const {
  Spagecontrol::TacTabLayoutIn in;
  in.Position = TabPosition();
  in.Style = Style();
  in.Vertical = Spagecontrol::VerticalCaption(TabPosition(), rotateCaptions_);
  in.Special = Special;
  in.Type = Page ? Page->TabType() : ttTab;
  in.State = State;
  in.ShowCloseBtns = showCloseBtns_;
  in.UseCloseBtn = !Page || Page->UseCloseBtn();
  in.CloseW = closeW_;
  in.CloseH = closeH_;
  TCustomImageList* il = Images();
  const Integer img = Page ? Page->ImageIndex() : -1;
  // The index must lie inside the image list: with 3 images, 0 to 2 give a picture, while -1 or 3
  // lay the tab out as if it had none. The drawing relies on this, since it calls Images() only
  // when the layout gave an image rectangle.
  in.HasImage = il && img >= 0 && img <= il->Count() - 1;
  if (in.HasImage) {
    in.ImageW = il->Width();
    in.ImageH = il->Height();
  }
  in.ShowFocus = showFocus_;
  in.ControlFocused = const_cast<TsPageControl*>(this)->Focused();
  in.SkinFocused = skinData_->HasFocus;
  in.CaptionEmpty = !Page || Page->Caption().empty();
  return in;
}

// Measures the caption with whatever font the canvas holds, so callers must set the bold or turned
// font first. DT_CALCRECT only sizes m and draws nothing. R is the tab in its own bitmap, starting
// at 0, 0, and so are the rectangles returned.
Spagecontrol::TacTabData TsPageControl::InitTabContentData(TCanvas* Canvas, TsTabSheet* Page, bool Special,
                                                           Integer State, const TRect& R) {
  Spagecontrol::TacTabLayoutIn in = LayoutFacts(Page, Special, State);
  TRect m = Rect(0, 0, 0, 0);
  Sgraphutils::acDrawText(Canvas->Handle(), Page ? Page->Caption() : AnsiString(), m,
                          DT_CALCRECT | DT_SINGLELINE);
  in.TextWidth = m.Width();
  in.TextHeight = m.Height();
  in.R = R;
  return Spagecontrol::InitTabContent(in);
}

// Composes one tab in a bitmap and copies it to DC at the tab's place in the control. PageIndex
// counts all pages, while SkinTabRect wants the tab's index among the shown ones, hence the step
// through TabIndex(). State is 0 normal, 1 hot, 2 active or pressed.
void TsPageControl::DrawSkinTab(Integer PageIndex, Integer State, HDC DC) {
  if (PageIndex < 0 || PageIndex >= PageCount() || !Pages(PageIndex)->TabVisible()) return;
  TsSkinManager* m = skinData_->GetSkinManager();
  if (!m) return;
  TTabSheet* sheet = Pages(PageIndex);
  TsTabSheet* page = Page(PageIndex);
  const bool special = IsSpecialTab(PageIndex);
  TRect r = SkinTabRect(sheet->TabIndex(), State == 2 && !special);
  // "TABTOP" at index 0 counts as absent: such a skin draws no tabs.
  if ((State != 0 && r.Left < 0) || m->FixedIndexes.TabTopSection <= 0 || r.IsEmpty()) return;
  std::string section = Spagecontrol::TabSection(
      special, page ? page->TabType() : ttTab, page ? page->TabSkin() : std::string(), Style(), TabPosition(),
      [m](const std::string& n) { return m->GetSkinIndex(n) >= 0; });
  // A button tab in a skin without SPEEDBUTTON looks like the skin's
  // buttons (as the spin does without UPDOWNBTN), not an empty black block.
  if (special && m->GetSkinIndex(section) < 0 && m->GetSkinIndex("BUTTON") >= 0) section = "BUTTON";
  // Button and menu tabs are drawn smaller than their native rectangle: at the top, (10, 2, 90,
  // 24) becomes (13, 3, 87, 23). At the sides the wide margin goes to top and bottom instead. A
  // tab 6 pixels wide or less has nothing left and is skipped below.
  if (special)
    r = TabPosition() >= tpLeft ? Rect(r.Left + 1, r.Top + 3, r.Right - 1, r.Bottom - 3)
                                : Rect(r.Left + 3, r.Top + 1, r.Right - 3, r.Bottom - 1);
  const Integer w = r.Width(), h = r.Height();
  if (w <= 0 || h <= 0) return;
  std::unique_ptr<TBitmap> bmp(Sgraphutils::CreateBmp32(w, h));
  TCanvas* c = bmp->Canvas();
  c->Font()->Assign(Font());
  if (activeIsBold_ && sheet == TPageControl::ActivePage()) Embolden(c->Font());
  c->Brush()->SetStyle(bsClear);
  TCacheInfo ci;
  // The parent's picture is addressed in the parent's coordinates, so the control's own position
  // is added. This cache is only the fallback for a control that has no cache bitmap yet.
  Scommondata::GetParentCache(skinData_, ci);
  ci.OffsetX += Left();
  ci.OffsetY += Top();
  const Integer s = m->GetSkinIndex(section);
  Integer state = State;
  if (m->IsValidSkinIndex(s)) {
    const TsGeneralData& g = m->Sections[size_t(s)];
    // A skin section may have fewer states than asked for: with two states, 2 is drawn as 1, and
    // with one state all are drawn as 0. Only the picture's state is lowered; the layout and the
    // caption below still get State as passed.
    if (state >= g.StateCount) state = std::max<Integer>(g.StateCount - 1, 0);
    c->Font()->SetColor(g.StateProps[state > 0 && g.StateCount > 1 ? 1 : 0].FontColors.Color);
  }
  // The tab lies over the control's own picture of its band.
  TCacheInfo under = skinData_->CacheBitmap ? Acntutils::MakeCacheInfo(skinData_->CacheBitmap, 0, 0) : ci;
  Sgraphutils::PaintItem(s, section, under, true, state, Rect(0, 0, w, h), r.TopLeft(), bmp.get(), m);
  // The handler paints straight on DC, over the skinned tab copied there first, so it gets r in
  // the control's coordinates. Without a handler the tab is not copied to DC at all.
  if (OwnerDraw()) {
    if (!OnDrawTab) return;
    BitBlt(DC, r.Left, r.Top, w, h, c->Handle(), 0, 0, SRCCOPY);
    TCanvas* own = Canvas();
    HDC saved = own->Handle();
    const int st = SaveDC(DC);
    // The control's canvas is lent DC for the handler. SaveDC and RestoreDC undo the pens, clips
    // and modes the handler leaves behind, and the canvas then gets its former handle back.
    own->SetHandle(DC);
    OnDrawTab(this, sheet->TabIndex(), r, State != 0);
    RestoreDC(DC, st);
    own->SetHandle(saved);
    return;
  }
  Cardinal flags = DT_VCENTER | DT_SINGLELINE;
  if (BiDiMode() == bdRightToLeft) flags |= DT_RTLREADING | DT_NOCLIP;
  const bool vertical = Spagecontrol::VerticalCaption(TabPosition(), rotateCaptions_);
  HFONT turned = vertical ? RotatedFont(c->Font()) : nullptr;
  HGDIOBJ oldFont = turned ? SelectObject(c->Handle(), turned) : nullptr;
  // Must follow the selection of the turned font above, because the caption is measured with the
  // font now in the canvas.
  const Spagecontrol::TacTabData d = InitTabContentData(c, page, special, State, Rect(0, 0, w, h));
  if (NonEmpty(d.ImgRect)) Images()->Draw(c, d.ImgRect.Left, d.ImgRect.Top, sheet->ImageIndex(), true);
  // Only a tab without a menu arrow lets its caption end in dots; an absent arrow has equal left
  // and right edges.
  if (d.ArrowRect.Left == d.ArrowRect.Right) flags |= DT_END_ELLIPSIS;
  const AnsiString caption = sheet->Caption();
  if (vertical) {
    SetTextColor(c->Handle(), COLORREF(Graphics::ColorToRGB(c->Font()->Color())));
    SetBkMode(c->Handle(), TRANSPARENT);
    // A turned caption runs along the tab's height, so the height of the text rectangle is the
    // length it has to fit.
    const AnsiString cut = Sgraphutils::CutText(c, caption, d.TextRect.Height());
    Sgraphutils::acTextRect(c, d.TextRect, d.TextX, d.TextY, cut);
    // The old font goes back first: GDI cannot properly delete a font that is still selected into
    // a DC.
    SelectObject(c->Handle(), oldFont);
    DeleteObject(turned);
  } else {
    Salphagraph::WriteText32(bmp.get(), caption.c_str(), true, d.TextRect, flags, s, State != 0, m);
  }
  if (NonEmpty(d.FocusRect)) {
    c->Pen()->SetColor(clWindowFrame);
    c->Brush()->SetColor(clBtnFace);
    c->Brush()->SetStyle(bsClear);
    const RECT fr{d.FocusRect.Left, d.FocusRect.Top, d.FocusRect.Right, d.FocusRect.Bottom};
    DrawFocusRect(c->Handle(), &fr);
  }
  // The two tests add up to the button's state: 0 at rest, 1 when hovered or pressed, 2 when both.
  if (NonEmpty(d.BtnRect))
    PaintButton(c->Handle(), d.BtnRect,
                (close_.Hovered() == PageIndex ? 1 : 0) + (close_.Pressed() == PageIndex ? 1 : 0));
  if (NonEmpty(d.ArrowRect))
    Sgraphutils::DrawColorArrow(c, c->Font()->Color(), d.ArrowRect, d.ArrowDirection);
  // A disabled page, or any page of a disabled control, gets the control's cached picture from the
  // tab's place blended into it, which fades the finished tab. It has to come last, so that
  // caption, image and button fade too.
  if ((!sheet->Enabled() || !Enabled()) && skinData_->CacheBitmap) {
    TacRaster target = Acraster::RasterOf(bmp.get());
    const TacRaster source = Acraster::RasterOf(skinData_->CacheBitmap);
    Sgraphutils::BlendTransRectangle(target, 0, 0, source, r, 0.4, TColor(0xFF00FF));
  }
  BitBlt(DC, r.Left, r.Top, w, h, c->Handle(), 0, 0, SRCCOPY);
}

// Copies what is already on DC under the button, paints over that copy and puts it back, so
// see-through parts of the button show the tab. closeImage_ is a section index when closeBtnSkin_
// is set and a mask image index otherwise, as UpdateBtnData leaves it; negative means there is
// nothing to draw.
void TsPageControl::PaintButton(HDC DC, const TRect& R, Integer State) {
  TsSkinManager* m = skinData_->GetSkinManager();
  if (closeImage_ < 0 || !m) return;
  std::unique_ptr<TBitmap> bmp(Sgraphutils::CreateBmp32(closeW_, closeH_));
  HDC b = bmp->Canvas()->Handle();
  BitBlt(b, 0, 0, closeW_, closeH_, DC, R.Left, R.Top, SRCCOPY);
  if (!closeBtnSkin_.empty()) {
    Sgraphutils::PaintItem(closeImage_, closeBtnSkin_, Acntutils::MakeCacheInfo(bmp.get(), 0, 0), true, State,
                           Rect(0, 0, closeW_, closeH_), TPoint{0, 0}, bmp.get(), m);
    // The section supplies only the button's face, so the cross is drawn by hand. The colour is in
    // blue-green-red order, hence red. For a 15 x 15 button the strokes run between 4 and 10 both
    // ways.
    HPEN pen = CreatePen(PS_SOLID, 2, 0x0000FF);
    HGDIOBJ old = SelectObject(b, pen);
    MoveToEx(b, 4, 4, nullptr);
    LineTo(b, closeW_ - 5, closeH_ - 5);
    MoveToEx(b, 4, closeH_ - 5, nullptr);
    LineTo(b, closeW_ - 5, 4);
    SelectObject(b, old);
    DeleteObject(pen);
  } else if (m->IsValidImgIndex(closeImage_)) {
    const TsMaskData& md = m->Images[size_t(closeImage_)];
    TacRaster target = Acraster::RasterOf(bmp.get());
    TacRaster holder;
    const TacBGRaster bg = Salphagraph::BGOf(Acntutils::MakeCacheInfo(bmp.get(), 0, 0), holder);
    // The glyph sits at the right edge. closeW_ is at least 8, so a glyph 6 pixels wide starts at
    // x = 2.
    Salphagraph::DrawSkinGlyph(target, TPoint{closeW_ - Smaskdata::WidthOfImage(md), 0}, State, 1,
                               Skinpaintmanager::ImageOfOwner(md), bg);
  }
  BitBlt(DC, R.Left, R.Top, closeW_, closeH_, b, 0, 0, SRCCOPY);
}

// A white frame of 1 pixel round a fill that goes from dull red over bright red to dark red as
// State rises from 0 to 2. State is clamped to the table. For a 15 x 15 button at 0, 0 the inside
// is (1, 1, 14, 14) and the cross runs between 4 and 10.
void TsPageControl::DrawStdCloseBtn(HDC DC, const TRect& R, Integer State) {
  Sgraphutils::FillDC(DC, R, clWhite);
  const TRect in = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
  static const TColor fills[] = {TColor(0x5858AB), TColor(0x0000FF), TColor(0x000080)};
  Sgraphutils::FillDC(DC, in, fills[std::clamp<Integer>(State, 0, 2)]);
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(DC, pen);
  MoveToEx(DC, in.Left + 3, in.Top + 3, nullptr);
  LineTo(DC, in.Right - 4, in.Bottom - 4);
  MoveToEx(DC, in.Left + 3, in.Bottom - 4, nullptr);
  LineTo(DC, in.Right - 4, in.Top + 3);
  SelectObject(DC, old);
  DeleteObject(pen);
}

// The counterpart of DrawSkinTab for a control without a skin, with the same checks, inset and
// bitmap. It differs in growing the active tab only in tab style, and in letting an owner-draw
// handler paint into the bitmap instead of on DC.
void TsPageControl::DrawStdTab(Integer PageIndex, Integer State, HDC DC) {
  if (PageIndex < 0 || PageIndex >= PageCount()) return;
  TTabSheet* sheet = Pages(PageIndex);
  TsTabSheet* page = Page(PageIndex);
  if (!sheet->TabVisible()) return;
  TRect r = SkinTabRect(sheet->TabIndex(), false);
  if ((State != 0 && r.Left < 0) || r.IsEmpty()) return;
  const bool special = IsSpecialTab(PageIndex);
  const Integer pos = TabPosition();
  if (special)
    r = pos >= tpLeft ? Rect(r.Left + 1, r.Top + 3, r.Right - 1, r.Bottom - 3)
                      : Rect(r.Left + 3, r.Top + 1, r.Right - 3, r.Bottom - 1);
  else if (State == 2 && Style() == tsTabs)
    r = Spagecontrol::EnlargedTabRect(r, Spagecontrol::styTabs);
  const Integer w = r.Width(), h = r.Height();
  if (w <= 0 || h <= 0) return;
  std::unique_ptr<TBitmap> bmp(Sgraphutils::CreateBmp32(w, h));
  TCanvas* c = bmp->Canvas();
  c->Font()->Assign(Font());
  if (activeIsBold_ && sheet == TPageControl::ActivePage()) Embolden(c->Font());
  HDC b = c->Handle();
  RECT br{0, 0, w, h};
  Sgraphutils::FillDC(b, Rect(0, 0, w, h), Color());
  if (special) {
    if (page && page->TabType() == ttMenu && State > 0) {
      Sgraphutils::FillDC(b, Rect(1, 1, w - 1, h - 1), clHighlight);
      c->Font()->SetColor(clHighlightText);
    } else if (page && page->TabType() == ttButton && State > 0) {
      // Light above and shadow below make a hot button look raised; swapping the two for the
      // pressed state makes it look sunken.
      const TColor tl = State == 1 ? clWhite : clBtnShadow, rb = State == 1 ? clBtnShadow : clWhite;
      TRect f = Rect(0, 0, w, h);
      Extctrls::Frame3D(c, f, tl, rb, 1);
    }
  } else if (Style() == tsTabs) {
    // Indexed by tab position in the order top, bottom, left, right. Each entry leaves out the
    // edge that faces the page, so a top tab has no bottom line and opens into its page.
    static const UINT sides[] = {BF_LEFT | BF_TOP | BF_RIGHT, BF_LEFT | BF_RIGHT | BF_BOTTOM,
                                 BF_LEFT | BF_TOP | BF_BOTTOM, BF_TOP | BF_RIGHT | BF_BOTTOM};
    DrawEdge(b, &br, EDGE_RAISED, sides[std::clamp<Integer>(pos, 0, 3)]);
  } else if (Style() == tsButtons) {
    DrawEdge(b, &br, State == 2 ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  } else {
    // The separator of flat buttons lies in the 6 pixels left of the tab, outside its bitmap, so
    // it goes straight to DC. A tab starting at 6 or less has no room for one.
    if (r.Left > 6) {
      RECT sep{r.Left - 6, r.Top, r.Left, r.Bottom};
      DrawEdge(DC, &sep, EDGE_ETCHED, BF_LEFT);
    }
    if (State == 1) {
      TRect f = Rect(0, 0, w, h);
      Extctrls::Frame3D(c, f, clWhite, clBtnShadow, 1);
    } else if (State == 2) {
      Sgraphutils::FillDC(b, Rect(0, 0, w, h), cl3DLight);
      DrawEdge(b, &br, EDGE_SUNKEN, BF_RECT);
    }
  }
  if (OwnerDraw()) {
    if (OnDrawTab) {
      const int st = SaveDC(b);
      TCanvas* own = Canvas();
      HDC saved = own->Handle();
      own->SetHandle(b);
      // Moves the origin so that the control's point (r.Left, r.Top) falls on the bitmap's 0, 0.
      // The handler can then draw with r in control coordinates, just as it does under a skin.
      SetWindowOrgEx(b, r.Left, r.Top, nullptr);
      OnDrawTab(this, sheet->TabIndex(), r, State != 0);
      own->SetHandle(saved);
      RestoreDC(b, st);
    }
  } else {
    Cardinal flags = DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
    if (BiDiMode() == bdRightToLeft) flags |= DT_RTLREADING | DT_NOCLIP;
    const bool vertical = Spagecontrol::VerticalCaption(pos, rotateCaptions_);
    const bool enabled = sheet->Enabled() && Enabled();
    // Comes after the state colours set above, so a disabled tab is grey even while it is hot.
    if (!enabled) c->Font()->SetColor(clGrayText);
    HFONT turned = vertical ? RotatedFont(c->Font()) : nullptr;
    HGDIOBJ oldFont = turned ? SelectObject(b, turned) : nullptr;
    const Spagecontrol::TacTabData d = InitTabContentData(c, page, special, State, Rect(0, 0, w, h));
    if (NonEmpty(d.ImgRect)) Images()->Draw(c, d.ImgRect.Left, d.ImgRect.Top, sheet->ImageIndex(), enabled);
    const AnsiString caption = sheet->Caption();
    SetBkMode(b, TRANSPARENT);
    SetTextColor(b, COLORREF(Graphics::ColorToRGB(c->Font()->Color())));
    if (vertical) {
      const AnsiString cut = Sgraphutils::CutText(c, caption, d.TextRect.Height());
      Sgraphutils::acTextRect(c, d.TextRect, d.TextX, d.TextY, cut);
      SelectObject(b, oldFont);
      DeleteObject(turned);
    } else {
      // Section -1 and a null manager: the caption is drawn without any skin, in the canvas's own
      // font and colour.
      Salphagraph::WriteText32(bmp.get(), caption.c_str(), false, d.TextRect, flags, -1, false, nullptr);
    }
    if (NonEmpty(d.FocusRect)) {
      const RECT fr{d.FocusRect.Left, d.FocusRect.Top, d.FocusRect.Right, d.FocusRect.Bottom};
      DrawFocusRect(b, &fr);
    }
    if (NonEmpty(d.BtnRect))
      DrawStdCloseBtn(b, d.BtnRect,
                      (close_.Hovered() == PageIndex ? 1 : 0) + (close_.Pressed() == PageIndex ? 1 : 0));
    if (NonEmpty(d.ArrowRect))
      Sgraphutils::DrawColorArrow(c, c->Font()->Color(), d.ArrowRect, d.ArrowDirection);
  }
  BitBlt(DC, r.Left, r.Top, w, h, b, 0, 0, SRCCOPY);
}
