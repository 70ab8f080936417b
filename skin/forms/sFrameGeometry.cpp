/*
 * Works out where everything in a skinned window's frame lies, from borders, caption and title
 * buttons to the icon, caption text and hit-test codes. The functions read a TacFrameInput
 * snapshot and make no window calls, so the results are only as current as that snapshot.
 * ReadSkinValues fills in the skin's part, UpdateIconsIndexes picks the button images, and
 * CalcItems then places the buttons by the sizes of those images. The rectangles go on through
 * SlotInputOf to TitleSlotAt, which finds what lies under a point, and SlotCode turns that into a
 * hit-test code. The metric functions build on each other, so a change in SysBorderWidth or
 * CaptionHeight moves nearly everything after them.
 */
#include "skin/forms/sFrameGeometry.h"

#include <algorithm>

#include "skin/core/sSkinManager.h"

namespace Sframegeometry {

namespace {

bool IsTool(const TacFrameInput& f) {
  return f.BorderStyle == TacFormBorder::ToolWindow || f.BorderStyle == TacFormBorder::SizeToolWin;
}

bool UseBigButtons(const TacFrameInput& f) {
  return f.BorderStyle == TacFormBorder::Single || f.BorderStyle == TacFormBorder::Sizeable;
}

// Gap after a button: only single and sizeable frames space their buttons.
int32_t ButtonSpace(const TacFrameInput& f) {
  return UseBigButtons(f) ? f.BiSpace : 0;
}

bool SysButtonsShown(const TacFrameInput& f) {
  return f.HasSysMenuObject && f.BiSystemMenu;
}

// A division by an image count that a skin may give as 0: no width then.
int32_t DivOrZero(int32_t a, int32_t b) {
  return b > 0 ? a / b : 0;
}

int32_t IndexOf(const TacFrameInput& f, TacTitleMask m) {
  return f.Mask(m).Index;
}

// Only the right edge moves, so the width becomes 0 while left, top and bottom keep the values of
// the previous layout.
void SetEmpty(TacButtonRec& r) {
  r.Rect.Right = r.Rect.Left;
}

}  // namespace

// ReadSkinValues casts positions in Masks to this enum, so the enum's order is also the order of
// the array. Count is no mask and yields an empty name.
const char* TitleMaskName(TacTitleMask m) {
  switch (m) {
    case TacTitleMask::BiconClose:
      return "BICONCLOSE";
    case TacTitleMask::BicloseAlone:
      return "BICLOSEALONE";
    case TacTitleMask::BiconMin:
      return "BICONMIN";
    case TacTitleMask::BiconMax:
      return "BICONMAX";
    case TacTitleMask::BiconNorm:
      return "BICONNORM";
    case TacTitleMask::BiconHelp:
      return "BICONHELP";
    case TacTitleMask::SiconClose:
      return "SICONCLOSE";
    case TacTitleMask::SiconMin:
      return "SICONMIN";
    case TacTitleMask::SiconMax:
      return "SICONMAX";
    case TacTitleMask::SiconNorm:
      return "SICONNORM";
    case TacTitleMask::SiconHelp:
      return "SICONHELP";
    case TacTitleMask::TitleButton:
      return "TITLEBUTTON";
    case TacTitleMask::GripImage:
      return "GRIPIMAGE";
    case TacTitleMask::Count:
      break;
  }
  return "";
}

// The states lie side by side in the source rectangle: 60 pixels with 3 states give 20 each, and a
// remainder is dropped. A count of 0 or less gives 0 instead of a division by zero.
int32_t TacMaskSize::ImageWidth() const {
  if (StateCount <= 0) return 0;
  return StateCount == 1 ? RectWidth : RectWidth / StateCount;
}

// MaskKind counts the extra rows below the image, so a height of 42 is 42 for kind 0 and 21 for
// kind 1.
int32_t TacMaskSize::ImageHeight() const {
  if (MaskKind < 0) return 0;
  return RectHeight / (MaskKind + 1);
}

// A negative index means no image and is turned away before the search, so it cannot match an
// unfilled record. The pointer leads into f.Masks and is good only as long as that input lives.
const TacMaskSize* TacFrameInput::MaskByIndex(int32_t index) const {
  if (index < 0) return nullptr;
  for (const TacMaskSize& m : Masks)
    if (m.Index == index) return &m;
  return nullptr;
}

TacMaskSize MaskSizeOf(const TsMaskData& m, int32_t index) {
  TacMaskSize s;
  s.Index = index;
  s.OwnBitmap = m.Bitmap != nullptr;
  if (m.Bitmap) {
    s.BitmapWidth = m.Bitmap->Width();
    s.BitmapHeight = m.Bitmap->Height();
  }
  s.RectWidth = m.SourceRect.Width();
  s.RectHeight = m.SourceRect.Height();
  s.StateCount = m.StateCount;
  s.MaskKind = m.MaskKind;
  return s;
}

void ReadSkinValues(TacFrameInput& f, const TacSkinTables& t, bool titleMasks) {
  const TsSkinData& d = t.CompanionSkinData;
  f.GlobalInfoValid = t.IsValidSkinIndex(t.GetSkinIndex("GLOBALINFO"));
  f.TitleHeight = d.FrameTitleHeight;
  f.MaxHeight = d.FrameMaxTitleHeight;
  f.SkinBorderWidth = d.FrameWidth;
  f.CenterOffset = d.FrameCenterOffset;
  f.BiSpace = d.TitleBtnSpacing;
  f.BiVAlign = d.TitleBtnVAlign;
  f.BiRight = d.TitleBtnRight;
  f.BiLeft = d.TitleBtnLeft;
  f.BiTop = d.TitleBtnTop;
  f.Shadow = t.ShadowMargins;
  // Without titleMasks the mask records of an earlier read stay as they are and just the metrics
  // are refreshed.
  if (!titleMasks) return;
  for (size_t i = 0; i < f.Masks.size(); ++i) {
    const int32_t index = t.GetMaskIndex("GLOBALINFO", TitleMaskName(static_cast<TacTitleMask>(i)));
    // A mask the skin lacks is reset to a default record, so nothing of a previously read skin
    // remains in its place.
    f.Masks[i] = t.IsValidImgIndex(index) ? MaskSizeOf(t.Images[index], index) : TacMaskSize{};
  }
}

// --- Unit functions -------------------------------------------------------

int32_t SkinBorderWidth(const TacFrameInput& f) {
  return f.ExtBorders && f.HasManager ? f.SkinBorderWidth : 0;
}

int32_t SkinTitleHeight(const TacFrameInput& f) {
  return f.ExtBorders ? f.TitleHeight : 0;
}

// The skin's width wins when it is wanted and not 0; otherwise the system's width for the window
// style applies.
int32_t SysBorderWidth(const TacFrameInput& f, bool useSkin) {
  if (useSkin) {
    const int32_t s = SkinBorderWidth(f);
    if (s != 0) return s;
  }
  // ThickFrame must be tested first: WS_CAPTION contains the WS_DLGFRAME bit, so a sizeable window
  // with a caption would otherwise get the dialog border's width.
  if (f.Style & Ws::ThickFrame) return f.CxFrame;
  if (f.Style & Ws::DlgFrame) return f.CxDlgFrame;
  return 0;
}

// Extended borders count no height of their own at the top, so there CaptionHeight alone makes up
// the band that other functions build by adding the two.
int32_t SysBorderHeight(const TacFrameInput& f, bool useSkin) {
  return f.ExtBorders ? 0 : SysBorderWidth(f, useSkin);
}

// A minimized tool window takes the normal caption height, not the small one; CaptionHeight makes
// the same choice.
int32_t SysCaptHeight(const TacFrameInput& f) {
  return IsTool(f) && !f.Iconic ? f.CySmCaption : f.CyCaption;
}

// How much taller the skin's title is than the system's caption and border together: 30 against 19
// and 4 gives 7. It can be negative.
int32_t DiffTitle(const TacFrameInput& f) {
  if (!f.ExtBorders) return 0;
  return CaptionHeight(f, true) - CaptionHeight(f, false) - SysBorderWidth(f, false);
}

// Zero also when the skin gives no border width, because SysBorderWidth then falls back to the
// system's value on both sides.
int32_t DiffBorder(const TacFrameInput& f) {
  if (!f.ExtBorders) return 0;
  return SysBorderWidth(f, true) - SysBorderWidth(f, false);
}

TPoint SkinMenuOffset(const TacFrameInput& f) {
  if (!f.ExtBorders) return {};
  // Both border heights are 0 here, as ExtBorders is set, so y comes down to the difference of the
  // captions: a skin title of 30 over a system caption of 23 shifts by 7.
  return {SysBorderWidth(f, true) - SysBorderWidth(f, false),
          SysBorderHeight(f, true) + CaptionHeight(f, true) - SysCaptHeight(f) - SysBorderHeight(f, false)};
}

// A frame with border style None still counts as bordered when it is a child window or an MDI
// child.
bool HaveBorder(const TacFrameInput& f) {
  return f.BorderStyle != TacFormBorder::None || (f.Style & Ws::Child) != 0 || f.MdiChild;
}

bool IsGripVisible(const TacFrameInput& f) {
  return f.GripRightBottom && !f.Maximized && (f.Style & Ws::ThickFrame) != 0;
}

// --- Provider metrics -----------------------------------------------------

int32_t BorderWidth(const TacFrameInput& f, bool useSkin) {
  return SysBorderWidth(f, useSkin) + f.FormBorderWidth;
}

int32_t BorderHeight(const TacFrameInput& f, bool useSkin) {
  return SysBorderHeight(f, useSkin) + f.FormBorderWidth;
}

int32_t CaptionHeight(const TacFrameInput& f, bool useSkin) {
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared; a
  // plain non-zero test would take a frame with one of them for a captioned one. A minimized
  // window skips the test and always has a caption height.
  if (!f.Iconic && (!HaveBorder(f) || (f.Style & Ws::Caption) != Ws::Caption)) return 0;
  const int32_t r = useSkin ? SkinTitleHeight(f) : 0;
  const int32_t s = IsTool(f) && !f.Iconic ? f.CySmCaption : f.CyCaption;
  // The title gets at least 4 pixels more than the system's caption: with a caption of 23, a skin
  // title of 20 becomes 27 and one of 40 stays 40. This holds for useSkin false as well, where r
  // is 0 and the result is 27.
  if (f.MaxTitleTaller) return std::max(r, s + 4);
  return r != 0 ? r : s;
}

int32_t ActualTitleHeight(const TacFrameInput& f) {
  return f.MaxHeight != 0 ? f.MaxHeight : f.TitleHeight;
}

// The part of the title beyond the system's caption plus 4 pixels: a title of 40 over a caption of
// 23 gives 13, and one of 27 or less gives 0.
int32_t ExtraTitleHeight(const TacFrameInput& f) {
  const int32_t sys = SysCaptHeight(f), actual = ActualTitleHeight(f);
  return sys + 4 < actual ? actual - sys - 4 : 0;
}

int32_t HeaderHeight(const TacFrameInput& f) {
  // Everything outside the client height, above and below it. With a caption and no extended
  // borders, one border height is taken off for the bottom: a window of 300 with a client of 262
  // and a border of 8 leaves a header of 30.
  const int32_t frame = f.WindowRect.Height() - f.ClientHeight;
  int32_t h;
  if (f.ExtBorders)
    h = SysBorderHeight(f, false) + CaptionHeight(f, true);
  else if (CaptionHeight(f, true) != 0)
    h = frame - BorderHeight(f, true);
  else
    h = frame - ((f.Style & Ws::DlgFrame) ? BorderHeight(f, true) : 0);
  h = std::max(h, 0);
  if (f.Iconic) h += SysBorderHeight(f, false);
  if (f.SkinDataSkinned) h -= f.HScrollHeight;
  return h;
}

TRect ShadowSize(const TacFrameInput& f) {
  return f.ExtBorders ? f.Shadow : TRect{};
}

// The width the title is laid out in, shadows included. A form of 400 whose skin border is 2 wider
// than the system's, with shadows of 10 on both sides, gives 424. A minimized window other than
// the main form uses its window rectangle instead.
int32_t CaptionWidth(const TacFrameInput& f) {
  const TRect sh = ShadowSize(f);
  int32_t w;
  if (f.Iconic && !f.MainForm)
    w = f.WindowRect.Width();
  else
    w = f.FormWidth + (f.ExtBorders ? 2 * DiffBorder(f) : 0);
  return w + sh.Left + sh.Right;
}

int32_t OffsetX(const TacFrameInput& f) {
  if (f.ExtBorders) return BorderWidth(f, true) + ShadowSize(f).Left;
  // What the client and the vertical scroll bar leave over is split evenly between the sides: 500
  // - 467 - 17 = 16 gives 8.
  return (f.WindowRect.Width() - f.ClientWidth - f.VScrollWidth) / 2;
}

int32_t OffsetY(const TacFrameInput& f) {
  if (f.ExtBorders)
    return CaptionHeight(f, true) + f.MenuLines * f.MenuHeight + f.FormBorderWidth + ShadowSize(f).Top +
           (f.MenuHeight > 0 ? 1 : 0);
  // The bottom inset is the border on every style, not only with a dialog
  // frame: else a frame without one counts its border twice.
  return f.WindowRect.Height() - f.ClientHeight - BorderWidth(f, true) - f.HScrollHeight;
}

// An MDI child's corner is reckoned back from its client origin by the skinned border and caption;
// a minimized one has no caption to step over.
TPoint FormLeftTop(const TacFrameInput& f) {
  if (!f.MdiChild) return f.WindowRect.TopLeft();
  return {f.ClientOrigin.X - SysBorderWidth(f, true),
          f.ClientOrigin.Y - SysBorderHeight(f, true) - (f.Iconic ? 0 : CaptionHeight(f, true))};
}

bool HaveSysMenu(const TacFrameInput& f) {
  return f.BiSystemMenu;
}

int32_t SysButtonsCount(const TacFrameInput& f) {
  if (!SysButtonsShown(f)) return 0;
  return 1 + (f.VisibleMax ? 1 : 0) + (f.VisibleMin ? 1 : 0) + (f.BiHelp ? 1 : 0);
}

// The close button's image sets the height for the whole row, as CalcItems passes just that
// record. 21 stands in when it has no image.
int32_t ButtonHeight(const TacFrameInput& f, const TacButtonRec& close) {
  const TacMaskSize* m = f.MaskByIndex(close.ImageIndex);
  return m ? m->ImageHeight() : 21;
}

// A mask with its own bitmap is measured by that bitmap, the others by their source rectangle. The
// width follows ImageIndex, so the index must be set before this is called.
int32_t SysButtonWidth(const TacFrameInput& f, const TacButtonRec& button) {
  const TacMaskSize* m = f.MaskByIndex(button.ImageIndex);
  if (!m) return 21;
  if (!m->OwnBitmap) return m->ImageWidth();
  return DivOrZero(m->BitmapWidth, m->StateCount);
}

int32_t UserButtonImageIndex(const TacFrameInput& f) {
  return IndexOf(f, TacTitleMask::TitleButton);
}

// The wider of the glyph plus 2 and the skin's image: a glyph of 24 against an image of 60 in 3
// states gives 26, not 20.
int32_t UserButtonWidth(const TacFrameInput& f, const TacUserButton& button) {
  const int32_t glyph = button.GlyphWidth > 0 ? button.GlyphWidth + 2 : 0;
  const TacMaskSize& m = f.Mask(TacTitleMask::TitleButton);
  const int32_t image = m.Valid() ? DivOrZero(m.RectWidth, m.StateCount) : 21;
  return std::max(glyph, image);
}

// The sum of the right margin, the button widths and the gaps. It reads the image indexes in b, so
// UpdateIconsIndexes has to have chosen them.
int32_t TitleBtnsWidth(const TacFrameInput& f, const TacTitleButtons& b,
                       const std::vector<TacUserButton>& users) {
  const int32_t s = ButtonSpace(f);
  int32_t w = f.BiRight;
  if (SysButtonsShown(f)) {
    w += SysButtonWidth(f, b.Close);
    if (f.VisibleMax) w += SysButtonWidth(f, b.Max) + s;
    if (f.VisibleMin) w += SysButtonWidth(f, b.Min) + s;
    if (f.BiHelp) w += SysButtonWidth(f, b.Help) + s;
  }
  if (!users.empty()) {
    w += 6;
    for (const TacUserButton& u : users) w += UserButtonWidth(f, u) + s;
  }
  return w;
}

int32_t BarWidth(const TacFrameInput& f, int32_t imageWidth, const TacTitleButtons& b,
                 const std::vector<TacUserButton>& users) {
  return 2 * imageWidth + TitleBtnsWidth(f, b, users);
}

int32_t SmallButtonWidth(const TacFrameInput& f, const TacButtonRec& childClose) {
  const TacMaskSize* m = f.MaskByIndex(childClose.ImageIndex);
  if (!m) return 16;
  // An own bitmap is cut into a fixed 3 columns, and into 2 rows in SmallButtonHeight, whatever
  // StateCount and MaskKind say.
  if (m->OwnBitmap) return m->BitmapWidth / 3;
  return DivOrZero(m->RectWidth, m->StateCount);
}

int32_t SmallButtonHeight(const TacFrameInput& f, const TacButtonRec& childClose) {
  const TacMaskSize* m = f.MaskByIndex(childClose.ImageIndex);
  if (!m) return 16;
  if (m->OwnBitmap) return m->BitmapHeight / 2;
  return DivOrZero(m->RectHeight, m->MaskKind + 1);
}

int32_t GetTopCoord(const TacFrameInput& f) {
  if (!f.ExtBorders) return f.Maximized ? 6 : 0;
  const TRect sh = ShadowSize(f);
  if (!f.Maximized) return sh.Top + f.BiTop;
  int32_t top = sh.Top + 4;
  // A normal title taller than the maximized one pushes the top down by the difference: 40 against
  // 30 adds 10. The reverse case adds nothing.
  if (f.MaxHeight != 0 && f.MaxHeight != f.TitleHeight) top += std::max(0, f.TitleHeight - f.MaxHeight);
  return top;
}

int32_t IconSizeStep(int32_t h) {
  // A caption height of 0 lands here and gives a size of 1; 9 to 16 gives 8 and anything higher
  // gives 16.
  if (h >= -100 && h <= 8) return 1;
  if (h >= 9 && h <= 16) return 8;
  return 16;
}

// The big glyphs fit the title's band: a skin's big buttons taller than the
// system's title would be cut there and pressed where they are not seen.
bool BigButtonsFit(const TacFrameInput& f) {
  // The close glyph stands for the whole big set. Without it there is nothing to measure and the
  // set counts as fitting.
  const TacMaskSize& close = f.Mask(TacTitleMask::BiconClose);
  if (!close.Valid()) return true;
  return close.ImageHeight() <= CaptionHeight(f, true) + SysBorderHeight(f, true);
}

// The small glyph of a big one when the big ones do not fit and the skin
// has it.
int32_t FittingIndex(const TacFrameInput& f, TacTitleMask big, TacTitleMask small) {
  if (!BigButtonsFit(f)) {
    const int32_t s = IndexOf(f, small);
    if (s >= 0) return s;
  }
  return IndexOf(f, big);
}

// Chooses between the big and the small image set for the whole title at once. Without a valid
// GLOBALINFO section the records stay untouched, hit-test codes included.
void UpdateIconsIndexes(const TacFrameInput& f, TacTitleButtons& b) {
  if (!f.GlobalInfoValid) return;
  b.Min.HitTestCode = Ht::MinButton;
  b.Max.HitTestCode = Ht::MaxButton;
  b.Close.HitTestCode = Ht::Close;
  using M = TacTitleMask;
  // Big images that do not fit are still used when the skin has no small close image to replace
  // them.
  if (UseBigButtons(f) && (BigButtonsFit(f) || IndexOf(f, M::SiconClose) < 0)) {
    b.Min.ImageIndex = IndexOf(f, M::BiconMin);
    b.Max.ImageIndex = IndexOf(f, M::BiconMax);
    if (f.HasSysMenuObject && (f.VisibleMax || f.VisibleMin))
      b.Close.ImageIndex = IndexOf(f, M::BiconClose);
    else {
      // A close button with no maximize or minimize beside it prefers its own image, and falls
      // back to the common one when the skin lacks it.
      b.Close.ImageIndex = IndexOf(f, M::BicloseAlone);
      if (b.Close.ImageIndex < 0) b.Close.ImageIndex = IndexOf(f, M::BiconClose);
    }
    b.Help.ImageIndex = IndexOf(f, M::BiconHelp);
    b.Min.BigImage = b.Max.BigImage = b.Close.BigImage = true;
  } else {
    b.Close.ImageIndex = IndexOf(f, M::SiconClose);
    b.Min.ImageIndex = IndexOf(f, M::SiconMin);
    b.Max.ImageIndex = IndexOf(f, M::SiconMax);
    b.Help.ImageIndex = IndexOf(f, M::SiconHelp);
    if (b.Help.ImageIndex < 0) b.Help.ImageIndex = IndexOf(f, M::BiconHelp);
    b.Min.BigImage = b.Max.BigImage = b.Close.BigImage = false;
  }
  b.Help.BigImage = false;
  const bool childButtons = f.MdiForm && !f.ManagerDesigning;
  // Reached with a missing close image after the small set was tried, this moves the whole row to
  // the big set, so that the buttons do not mix sizes. After the big set it changes no close
  // image, as that one was tried already.
  if (b.Close.ImageIndex < 0) {
    b.Close.ImageIndex = IndexOf(f, M::BiconClose);
    b.Min.ImageIndex = IndexOf(f, M::BiconMin);
    b.Max.ImageIndex = IndexOf(f, M::BiconMax);
    b.Help.ImageIndex = IndexOf(f, M::BiconHelp);
    b.Close.BigImage = b.Min.BigImage = b.Max.BigImage = b.Help.BigImage = true;
    if (childButtons) {
      b.ChildMin.ImageIndex = IndexOf(f, M::BiconMin);
      b.ChildMax.ImageIndex = IndexOf(f, M::BiconMax);
      b.ChildClose.ImageIndex = IndexOf(f, M::BiconClose);
      b.ChildMin.BigImage = b.ChildMax.BigImage = b.ChildClose.BigImage = true;
    }
  } else if (childButtons) {
    b.ChildMin.ImageIndex = IndexOf(f, M::SiconMin);
    b.ChildMax.ImageIndex = IndexOf(f, M::SiconMax);
    b.ChildClose.ImageIndex = IndexOf(f, M::SiconClose);
    b.ChildMin.BigImage = b.ChildMax.BigImage = b.ChildClose.BigImage = false;
    // The child buttons try the small set first; when its minimize image is missing, all three
    // take over what the frame's own buttons got.
    if (b.ChildMin.ImageIndex < 0) {
      b.ChildMin.ImageIndex = b.Min.ImageIndex;
      b.ChildMax.ImageIndex = b.Max.ImageIndex;
      b.ChildClose.ImageIndex = b.Close.ImageIndex;
      b.ChildMin.BigImage = b.ChildMax.BigImage = b.ChildClose.BigImage = true;
    }
  }
}

// --- Title layout ---------------------------------------------------------

TacTitleLayout CalcItems(const TacFrameInput& f, TacTitleButtons& b, std::vector<TacUserButton>& users,
                         bool hasTitleBar) {
  // Writes rectangles and image indexes into b and users, and expects UpdateIconsIndexes to have
  // run, since the close button's image and BigImage are read as they stand.
  TacTitleLayout l;
  const TRect sh = ShadowSize(f);
  const int32_t ch = CaptionHeight(f, true);
  // 1. Middle line, top and bottom of the title.
  if (f.ExtBorders) {
    const int32_t actual = ActualTitleHeight(f);
    l.Top = GetTopCoord(f);
    // Centres on the lowest part of the caption that is as high as the actual title: with no
    // shadow, a caption of 40 and a title of 30 give 15 + 40 - 30 = 25, the middle of rows 10 to
    // 40.
    l.TitleMiddleY = sh.Top + actual / 2 + ch - actual;
    l.TitleBottom = ch + sh.Top;
    if (!f.Maximized || f.TitleHeight == f.MaxHeight) l.TitleMiddleY += f.CenterOffset;
  } else {
    l.TitleMiddleY = ch / 2 + SysBorderWidth(f, true) / 2;
    l.Top = f.Maximized ? f.CxFrame - 1 : 0;
    l.TitleBottom = SysBorderHeight(f, true) + ch + sh.Top;
  }
  if (f.Maximized) l.TitleMiddleY += 2;

  // 2. Icon.
  l.TitleIconRect.Left = SysBorderWidth(f, true) + f.BiLeft + sh.Left;
  if (f.IconVisible) {
    const int32_t w = f.TitleIconWidth != 0 ? f.TitleIconWidth : IconSizeStep(ch);
    const int32_t h = f.TitleIconHeight != 0 ? f.TitleIconHeight : IconSizeStep(ch);
    l.TitleIconRect.Right = l.TitleIconRect.Left + w;
    l.TitleIconRect.Top = l.TitleMiddleY - h / 2;
    l.TitleIconRect.Bottom = l.TitleIconRect.Top + h;
  } else {
    // An empty icon rectangle keeps its left edge, from which the title bar's room then starts
    // without a gap.
    l.TitleIconRect.Right = l.TitleIconRect.Left;
  }

  // 3. Buttons from right to left.
  int32_t x = CaptionWidth(f) - (f.BiRight + sh.Right + SysBorderWidth(f, true));
  l.ButtonsRight = x;
  const int32_t bh = ButtonHeight(f, b.Close);
  const int32_t space = ButtonSpace(f);
  // A button lies within the title's band: it is hit where it is seen.
  const int32_t bandTop = f.ExtBorders ? sh.Top : 0;
  // x is the right edge of the next free place and moves left with each button: from 400, a width
  // of 20 and a gap of 2 give 380 to 400 and leave x at 378. The order of the calls is therefore
  // the order on screen, from right to left.
  auto place = [&](TacButtonRec& r, int32_t width) {
    r.Rect.Right = x;
    r.Rect.Left = x - width;
    r.Rect.Top = r.BigImage && f.BiVAlign == 1 ? l.Top : l.TitleMiddleY - bh / 2;
    // The button is first raised until its bottom fits, then held at the band's top, which wins
    // when both cannot be met. A height of 30 in a band from 0 to 24 starts at 0, and the next
    // line cuts it at 24.
    r.Rect.Top = std::max(bandTop, std::min(r.Rect.Top, l.TitleBottom - bh));
    r.Rect.Bottom = std::min(r.Rect.Top + bh, l.TitleBottom);
    x = r.Rect.Left - space;
  };

  // 4. System buttons.
  if (SysButtonsShown(f)) {
    place(b.Close, SysButtonWidth(f, b.Close));
    if (f.VisibleMax) {
      // A maximized frame shows the restore image here, so the index chosen earlier is replaced.
      // This must come before place, because the width is looked up by the index.
      b.Max.ImageIndex = b.Close.BigImage || !UseBigButtons(f)
                             ? IndexOf(f, f.Maximized ? TacTitleMask::BiconNorm : TacTitleMask::BiconMax)
                             : FittingIndex(f, f.Maximized ? TacTitleMask::BiconNorm : TacTitleMask::BiconMax,
                                            f.Maximized ? TacTitleMask::SiconNorm : TacTitleMask::SiconMax);
      place(b.Max, SysButtonWidth(f, b.Max));
    } else {
      SetEmpty(b.Max);
    }
    if (f.VisibleMin) {
      // A minimized window other than the main form shows the restore image on its minimize
      // button.
      const bool restores = f.WindowStateMinimized && f.Iconic && !f.MainForm;
      b.Min.ImageIndex = b.Close.BigImage || !UseBigButtons(f)
                             ? IndexOf(f, restores ? TacTitleMask::BiconNorm : TacTitleMask::BiconMin)
                             : FittingIndex(f, restores ? TacTitleMask::BiconNorm : TacTitleMask::BiconMin,
                                            restores ? TacTitleMask::SiconNorm : TacTitleMask::SiconMin);
      place(b.Min, SysButtonWidth(f, b.Min));
    } else {
      SetEmpty(b.Min);
    }
    if (f.BiHelp) {
      b.Help.ImageIndex = FittingIndex(f, TacTitleMask::BiconHelp, TacTitleMask::SiconHelp);
      x -= 6;
      place(b.Help, SysButtonWidth(f, b.Help));
    } else {
      SetEmpty(b.Help);
    }
  } else {
    SetEmpty(b.Close);
  }

  // 5. User title buttons.
  if (!users.empty()) {
    x -= 6;
    const int32_t userImage = UserButtonImageIndex(f);
    for (size_t i = 0; i < users.size(); ++i) {
      TacUserButton& u = users[i];
      // A hidden user button takes no room and keeps its old rectangle, which TitleSlotAt passes
      // over by testing Visible.
      if (!u.Visible) continue;
      u.Rec.ImageIndex = u.UseSkinData && userImage >= 0 ? userImage : -1;
      place(u.Rec, UserButtonWidth(f, u));
      // The code carries the position in the whole vector, hidden buttons included, and so agrees
      // with the one SlotCode forms from the slot's index.
      u.Rec.HitTestCode = Ht::UserButton + static_cast<int32_t>(i);
    }
  }
  l.ButtonsLeft = x;

  // 6. Room of the title bar.
  l.HasTitleBar = hasTitleBar;
  if (hasTitleBar) {
    const TRect& icon = l.TitleIconRect;
    // The bar keeps 6 pixels from the icon, if there is one, and from the buttons: an icon ending
    // at 26 and x at 300 give 32 to 294.
    l.BarRect = {icon.Right + (icon.Right > icon.Left ? 6 : 0), GetTopCoord(f), x - 6, l.TitleBottom};
    l.BarMiddleY = l.TitleMiddleY;
  }
  return l;
}

int32_t TitleBandHeight(const TacFrameInput& f) {
  return SysBorderHeight(f, true) + CaptionHeight(f, true) + ShadowSize(f).Top;
}

// Starts two image widths left of the title buttons and runs to the cache's right edge: a caption
// width of 400, buttons of 70 and an image of 10 start it at 310.
TRect TitleStripRect(const TacFrameInput& f, int32_t imageWidth, int32_t cacheWidth, const TacTitleButtons& b,
                     const std::vector<TacUserButton>& users) {
  return {CaptionWidth(f) - BarWidth(f, imageWidth, b, users), 0, cacheWidth,
          CaptionHeight(f, true) + SysBorderHeight(f, false)};
}

TPoint RBGripPoint(const TacFrameInput& f, int32_t cacheWidth, int32_t cacheHeight, const TacMaskSize& grip) {
  const TRect sh = ShadowSize(f);
  const int32_t sb = SysBorderWidth(f, true);
  // Counts back from the cache's corner past shadow, border and one spare pixel: a width of 400
  // with a grip of 12, a border of 6 and a shadow of 10 gives x = 371.
  return {cacheWidth - grip.ImageWidth() - sb - sh.Right - 1,
          cacheHeight - grip.ImageHeight() - sb - sh.Bottom - 1};
}

TacCaptionText CaptionTextRect(const TacFrameInput& f, const TacTitleLayout& l, const TacTitleButtons& b,
                               const std::vector<TacUserButton>& users, int32_t cacheWidth,
                               bool captionSection, TacCaptionAlign align, bool rightToLeft,
                               const std::string& caption, const TacTextMeasurer& measure) {
  Sframepaint::TacCaptionInput in;
  in.SysBorderWidthSkin = SysBorderWidth(f, true);
  in.IconVisible = f.IconVisible;
  in.IconWidth = l.TitleIconRect.Width();
  in.BiLeft = f.BiLeft;
  in.Shadow = ShadowSize(f);
  in.CaptionSection = captionSection;
  in.CacheWidth = cacheWidth;
  in.TitleBtnsWidth = TitleBtnsWidth(f, b, users);
  in.Maximized = f.Maximized;
  in.ExBorders = f.ExtBorders;
  in.TitleBottomY = l.TitleBottom;
  in.TitleMiddleY = l.TitleMiddleY;
  in.Alignment = align;
  in.RightToLeft = rightToLeft;
  TacCaptionText t;
  // Whether the band is empty does not depend on the text.
  if (!Sframepaint::CaptionLayout(in).Draw) return t;
  t.Shown = true;
  // The text is measured only once the band is known to have room; then the layout runs a second
  // time with the real extent. Without a measurer the extent is zero.
  t.Extent = measure ? measure(caption) : TSize{};
  in.TextWidth = t.Extent.cx;
  in.TextHeight = t.Extent.cy;
  t.Band = Sframepaint::CaptionLayout(in).Text;
  return t;
}

// --- Hit-test slots ---------------------------------------------------------

TacSlot TitleSlotAt(const TacSlotInput& in, TPoint p) {
  // Slots are numbered from 1 in a fixed order: system buttons, user buttons, bar items. With
  // maximize hidden, close is 1, minimize 2 and the first user button 3. Hidden system buttons
  // take no number, but hidden user buttons and items do.
  TacSlot hit;
  int32_t n = 0;
  auto found = [&](TacSlotKind kind, int32_t index) { hit = {kind, index, n}; };
  // Every shown button counts whether or not close was hit, so that a slot
  // always means the same button.
  auto sysButton = [&](bool shown, const TRect& r, TacSlotKind kind) {
    if (!shown) return;
    ++n;
    // Among the system buttons the first hit stays. User buttons and items lack this test, so a
    // later one under the same point replaces an earlier hit.
    if (hit.Kind == TacSlotKind::None && r.Contains(p)) found(kind, -1);
  };
  if (in.HasSysMenu) {
    sysButton(true, in.Close, TacSlotKind::Close);
    sysButton(in.ShowsMax, in.Max, TacSlotKind::Max);
    sysButton(in.ShowsMin, in.Min, TacSlotKind::Min);
    sysButton(in.ShowsHelp, in.Help, TacSlotKind::Help);
  }
  for (size_t i = 0; i < in.Users.size(); ++i) {
    ++n;
    const TacUserButton& u = in.Users[i];
    if (u.Visible && u.Rec.Rect.Contains(p)) found(TacSlotKind::User, static_cast<int32_t>(i));
  }
  for (size_t i = 0; i < in.Items.size(); ++i) {
    ++n;
    const TacBarItem& it = in.Items[i];
    if (!it.Visible || !it.Rect.Contains(p)) continue;
    // Spacing and info items are not clickable: one under the point also clears a hit found before
    // it, while the numbering goes on.
    if (it.Style == TacBarItemStyle::Spacing || it.Style == TacBarItemStyle::Info)
      hit = {};
    else
      found(TacSlotKind::Item, static_cast<int32_t>(i));
  }
  return hit;
}

TacSlotInput SlotInputOf(const TacFrameInput& f, const TacTitleButtons& b,
                         const std::vector<TacUserButton>& users, const std::vector<TacBarItem>& items) {
  TacSlotInput in;
  // Without a system menu object the input stays at its defaults, so user buttons and bar items
  // are not passed on either.
  if (!f.HasSysMenuObject) return in;
  in.HasSysMenu = HaveSysMenu(f);
  in.ShowsMax = in.HasSysMenu && f.VisibleMax;
  in.ShowsMin = in.HasSysMenu && f.VisibleMin;
  in.ShowsHelp = in.HasSysMenu && f.BiHelp;
  in.Close = b.Close.Rect;
  in.Max = b.Max.Rect;
  in.Min = b.Min.Rect;
  in.Help = b.Help.Rect;
  in.Users = users;
  in.Items = items;
  return in;
}

int32_t SlotCode(const TacSlot& s, const TacSlotInput& in, const TacSlotState& st) {
  switch (s.Kind) {
    case TacSlotKind::None:
      return -1;
    case TacSlotKind::Close:
      return st.CloseCode;
    case TacSlotKind::Max:
      // A disabled maximize button answers as caption, so a press there acts on the title. Restore
      // enables it only while the window is not minimized.
      return st.EnabledMax || (st.EnabledRestore && !st.Iconic) ? Ht::MaxButton : Ht::Caption;
    case TacSlotKind::Min:
      return st.Iconic || st.EnabledMin ? Ht::MinButton : Ht::Caption;
    case TacSlotKind::Help:
      return Ht::Help;
    case TacSlotKind::User:
      // The slot may have been found with another list, so the index is checked against this one
      // before use.
      if (s.Index < 0 || s.Index >= static_cast<int32_t>(in.Users.size())) return -1;
      return in.Users[s.Index].Enabled ? Ht::UserButton + s.Index : -1;
    case TacSlotKind::Item: {
      if (s.Index < 0 || s.Index >= static_cast<int32_t>(in.Items.size())) return -1;
      const TacBarItem& it = in.Items[s.Index];
      // A tab that is already down gives -1, like a disabled item; otherwise item 2 gives BarItem
      // + 2.
      const bool pressedTab = it.Style == TacBarItemStyle::Tab && it.Down;
      return it.Enabled && !pressedTab ? Ht::BarItem + s.Index : -1;
    }
  }
  return -1;
}

}  // namespace Sframegeometry
