/*
 * Works out the skinned frame of a system dialog as plain arithmetic: button visibility, sizes,
 * cache layout, hit tests, mouse commands, region and the border window's inputs. The functions
 * here take a TacDlgFacts snapshot and hand back values, and the only caller data they change is
 * the TacDlgButtons set. UpdateIconsIndexes picks that set's images first, LayoutButtons then
 * measures those images and stores the rectangles, and BorderZoneInput later reads the stored
 * rectangles. CacheSize, ShadowSize and CaptionHeight are the common base of the layout, so a
 * change in one of them moves painting, hit testing and the border window together.
 */
#include "skin/hooks/acDialogFrame.h"

#include <algorithm>

namespace Acdlgframe {

namespace G = Sframegeometry;

namespace {

bool Has(uint32_t bits, uint32_t b) {
  return (bits & b) != 0;
}

// The Dialog border belongs neither here nor to ToolStyle: a plain dialog takes the small button
// images, yet keeps the full system caption height.
bool BigStyle(TacFormBorder b) {
  return b == TacFormBorder::Single || b == TacFormBorder::Sizeable;
}

bool ToolStyle(TacFormBorder b) {
  return b == TacFormBorder::ToolWindow || b == TacFormBorder::SizeToolWin;
}

// The title follows the border window's frame.
bool ExMode1(const TacDlgFacts& f) {
  return f.ExtBorders() && f.BorderMode == 1;
}

// A negative index means the skin has no such image; callers test for it before falling back to
// another one.
int32_t MaskIndex(const TacDlgFacts& f, TacTitleMask m) {
  return f.Frame.Mask(m).Index;
}

bool ValidImage(const TacDlgFacts& f, int32_t index) {
  return f.Frame.MaskByIndex(index) != nullptr;
}

}  // namespace

// The caption style is two bits in Win32, so the whole mask is compared: a popup with only one of
// them has no title and counts as None, even when it has a thick frame. The thick frame is tested
// before the modal frame, so a dialog with both is Sizeable, and so is one with neither.
TacFormBorder DialogBorderStyle(uint32_t style) {
  if (Has(style, DlgWs::Popup) && (style & DlgWs::Caption) != DlgWs::Caption) return TacFormBorder::None;
  if (Has(style, DlgWs::ThickFrame)) return TacFormBorder::Sizeable;
  if (Has(style, DlgWs::ModalFrame)) return TacFormBorder::Dialog;
  return TacFormBorder::Sizeable;
}

// --- Buttons shown and enabled ------------------------------------------------

bool VisibleClose(const TacDlgFacts& f) {
  // The system menu gates the other buttons too: LayoutButtons places nothing without it. The
  // button tests read the saved styles, while CaptionHeight reads the style in f.Frame.
  return Has(f.SavedStyle, DlgWs::SysMenu);
}
bool VisibleMax(const TacDlgFacts& f) {
  return Has(f.SavedStyle, DlgWs::MaximizeBox);
}
bool VisibleMin(const TacDlgFacts& f) {
  return Has(f.SavedStyle, DlgWs::MinimizeBox);
}
bool VisibleHelp(const TacDlgFacts& f) {
  return Has(f.SavedExStyle, DlgWs::ExContextHelp);
}
bool VisibleRestore(const TacDlgFacts& f) {
  return VisibleClose(f) && BigStyle(f.Border());
}
bool EnabledClose(const TacDlgFacts& f) {
  return VisibleClose(f) && !f.ClassNoClose;
}

bool EnabledMax(const TacDlgFacts& f) {
  // A maximized dialog answers false here and true in EnabledRestore, so the same button changes
  // its role. With a Dialog border the button can be visible but still disabled.
  return VisibleMax(f) && !f.Zoomed() && (BigStyle(f.Border()) || f.Border() == TacFormBorder::SizeToolWin);
}

bool EnabledMin(const TacDlgFacts& f) {
  return VisibleMin(f) && !f.Iconic();
}
bool EnabledRestore(const TacDlgFacts& f) {
  // Depends on the maximize box, also for a minimized dialog.
  return VisibleMax(f) && (f.Iconic() || f.Zoomed());
}

// --- Sizes ----------------------------------------------------------------------

int32_t SysBorderWidth(const TacDlgFacts& f, bool useSkin) {
  return G::SysBorderWidth(f.Frame, useSkin);
}
int32_t SysBorderHeight(const TacDlgFacts& f, bool useSkin) {
  return G::SysBorderHeight(f.Frame, useSkin);
}

int32_t CaptionHeight(const TacDlgFacts& f, bool useSkin) {
  // A minimized dialog has a title whatever its style says. In other states 0 means "no title",
  // which CaptionBand, HTProcess and OffsetY test for.
  if (!f.Iconic() && (f.Frame.Style & DlgWs::Caption) != DlgWs::Caption) return 0;
  if (useSkin) {
    // A skin title height of 0 falls through to the system metric, so useSkin does not guarantee a
    // skinned size.
    const int32_t skin = G::SkinTitleHeight(f.Frame);
    if (skin != 0) return skin;
  }
  return ToolStyle(f.Border()) ? f.Frame.CySmCaption : f.Frame.CyCaption;
}

int32_t HeaderHeight(const TacDlgFacts& f) {
  return CaptionHeight(f, true) + SysBorderHeight(f, false);
}

int32_t BorderHeight(const TacDlgFacts& f) {
  return SysBorderHeight(f, true);
}

TRect ShadowSize(const TacDlgFacts& f) {
  // Empty without extended borders, so callers can add the shadow without testing the mode.
  return f.ExtBorders() ? f.Frame.Shadow : TRect{};
}

// The border window's extra border and title over the system's.
int32_t DiffBorder(const TacDlgFacts& f) {
  return f.ExtBorders() ? SysBorderWidth(f, true) - SysBorderWidth(f, false) : 0;
}
int32_t DiffTitle(const TacDlgFacts& f) {
  // The system border is taken off here because CacheSize adds DiffBorder separately. With a
  // skinned title of 34, a system caption of 26 and a system border of 4 the result is 4; a low
  // skinned title makes it negative.
  return f.ExtBorders() ? CaptionHeight(f, true) - CaptionHeight(f, false) - SysBorderWidth(f, false) : 0;
}

int32_t OffsetX(const TacDlgFacts& f) {
  // Half the non-client width, which takes the left and right borders as equal. A 300 wide window
  // with a 292 wide client gives 4; a DiffBorder of 4 and a left shadow of 10 move the client to x
  // 18 in the cache.
  int32_t x = (f.Size.cx - f.ClientWidth) / 2;
  if (f.ExtBorders()) x += DiffBorder(f) + ShadowSize(f).Left;
  return x;
}

int32_t OffsetY(const TacDlgFacts& f) {
  // The non-client height less the bottom border is what lies above the client: 200 high, client
  // 166 and border 4 give 30. A top shadow of 10 and a DiffTitle of 4 then make it 44.
  int32_t y = f.Size.cy - f.ClientHeight - (CaptionHeight(f, true) != 0 ? SysBorderWidth(f, false) : 0);
  if (f.ExtBorders()) y += ShadowSize(f).Top + DiffTitle(f);
  return y;
}

int32_t TitleBottomY(const TacDlgFacts& f) {
  return SysBorderHeight(f, false) + CaptionHeight(f, true) + ShadowSize(f).Top;
}

TSize CacheSize(const TacDlgFacts& f) {
  // The cache equals the window unless extended borders are on. A 300 by 200 dialog with
  // DiffBorder 4, DiffTitle 4 and a shadow of 10 on each side needs 328 by 228. A minimized one
  // grows in height only.
  TSize s = f.Size;
  if (f.ExtBorders()) {
    const TRect sh = ShadowSize(f);
    s.cy += DiffBorder(f) + DiffTitle(f) + sh.Top + sh.Bottom;
    if (!f.Iconic()) s.cx += 2 * DiffBorder(f) + sh.Left + sh.Right;
  }
  return s;
}

const TacButtonRec* TacDlgButtons::ByCode(int32_t code) const {
  // The pointer leads into this set, so it lives no longer than the set does. Codes without a
  // button give null, which RepaintImage turns into -1.
  switch (code) {
    case Ht::MinButton:
      return &Min;
    case Ht::MaxButton:
      return &Max;
    case Ht::Close:
      return &Close;
    case Ht::Help:
      return &Help;
    default:
      return nullptr;
  }
}

int32_t SysButtonWidth(const TacDlgFacts& f, const TacButtonRec& button) {
  return G::SysButtonWidth(f.Frame, button);
}

int32_t ButtonHeight(const TacDlgFacts& f, int32_t imageIndex) {
  // One state image's height, as the painter cuts it (an own bitmap with no
  // mask half is not halved).
  TacButtonRec r;
  r.ImageIndex = imageIndex;
  return G::ButtonHeight(f.Frame, r);
}

int32_t TitleBtnsWidth(const TacDlgFacts& f, const TacDlgButtons& b) {
  // Matches LayoutButtons, which places no button without a system menu. The spacing between
  // buttons is not counted.
  if (!VisibleClose(f)) return 0;
  int32_t w = SysButtonWidth(f, b.Close);
  if (VisibleMax(f)) w += SysButtonWidth(f, b.Max);
  if (VisibleMin(f)) w += SysButtonWidth(f, b.Min);
  if (VisibleHelp(f)) w += SysButtonWidth(f, b.Help);
  return w;
}

int32_t BarWidth(const TacDlgFacts& f, const TacDlgButtons& b, const G::TacMaskSize& mask) {
  int32_t w = 0;
  // An own bitmap counts for a ninth of its width: 90 pixels give 10, so 20 are added to the
  // buttons. An invalid mask adds nothing.
  if (mask.Valid()) w = mask.OwnBitmap ? mask.BitmapWidth / 9 : mask.ImageWidth();
  return 2 * w + TitleBtnsWidth(f, b);
}

TRect IconRect(const TacDlgFacts& f) {
  const TRect sh = ShadowSize(f);
  TRect r;
  r.Left = SysBorderWidth(f, true) + f.Frame.BiLeft + sh.Left;
  r.Right = r.Left + f.CxSmIcon;
  // Centred over border and caption together: border 8, caption 34 and a 16 high icon give 13,
  // plus the top shadow. In border mode 1 the icon moves by the same CenterOffset as the centred
  // buttons and the caption text.
  r.Top = (SysBorderHeight(f, true) + CaptionHeight(f, true) - f.CySmIcon) / 2 + sh.Top;
  if (ExMode1(f)) r.Top += f.Frame.CenterOffset;
  r.Bottom = r.Top + f.CySmIcon;
  return r;
}

TacDlgImages UpdateIconsIndexes(const TacDlgFacts& f, TacDlgButtons& b, bool skinHasDialogTitle) {
  TacDlgImages out;
  // Without valid skin info the records keep their former images and Changed keeps its default, so
  // the caller can tell that nothing was picked.
  if (!f.Frame.GlobalInfoValid) return out;
  out.Changed = true;
  b.Min.HitTestCode = Ht::MinButton;
  b.Max.HitTestCode = Ht::MaxButton;
  b.Close.HitTestCode = Ht::Close;
  b.Help.HitTestCode = 0;
  auto bigSet = [&] {
    const int32_t alone = MaskIndex(f, TacTitleMask::BicloseAlone);
    // The lone close image is used only when neither maximize nor minimize is visible and the skin
    // has that image.
    b.Close.ImageIndex =
        !VisibleMax(f) && !VisibleMin(f) && alone >= 0 ? alone : MaskIndex(f, TacTitleMask::BiconClose);
    b.Min.ImageIndex = MaskIndex(f, TacTitleMask::BiconMin);
    b.Max.ImageIndex = MaskIndex(f, TacTitleMask::BiconMax);
    b.Help.ImageIndex = MaskIndex(f, TacTitleMask::BiconHelp);
    b.Min.BigImage = b.Max.BigImage = b.Close.BigImage = b.Help.BigImage = true;
  };
  bool small = false;
  if (BigStyle(f.Border())) {
    bigSet();
  } else {
    small = true;
    b.Close.ImageIndex = MaskIndex(f, TacTitleMask::SiconClose);
    b.Min.ImageIndex = MaskIndex(f, TacTitleMask::SiconMin);
    b.Max.ImageIndex = MaskIndex(f, TacTitleMask::SiconMax);
    const int32_t help = MaskIndex(f, TacTitleMask::SiconHelp);
    // A skin may lack a small help image; the big one then stands in, though BigImage stays false
    // and LayoutButtons centres it.
    b.Help.ImageIndex = help >= 0 ? help : MaskIndex(f, TacTitleMask::BiconHelp);
    b.Min.BigImage = b.Max.BigImage = b.Close.BigImage = b.Help.BigImage = false;
    // Without a small close image the whole set switches to the big one, so sizes do not mix. The
    // flag "small" stays set, so the title section still follows the border style.
    if (b.Close.ImageIndex < 0) bigSet();
  }
  out.TitleSection = small && skinHasDialogTitle ? "DIALOGTITLE" : "FORMTITLE";
  return out;
}

// --- Button layout ----------------------------------------------------------------

std::vector<TacDlgButtonDraw> LayoutButtons(const TacDlgFacts& f, TacDlgButtons& b) {
  std::vector<TacDlgButtonDraw> out;
  // Cleared before any early return: a button that is not placed keeps an empty rectangle, and no
  // stale one from an earlier layout can be hit.
  for (TacButtonRec* r : {&b.Close, &b.Max, &b.Min, &b.Help}) r->Rect = {};
  if (!VisibleClose(f)) return out;
  const TRect sh = ShadowSize(f);
  const int32_t norm = MaskIndex(f, TacTitleMask::BiconNorm);
  // The second test catches small-border dialogs whose images fell back to the big set; they need
  // the big set's spacing as well.
  const bool spaced = BigStyle(f.Border()) || b.Close.ImageIndex == MaskIndex(f, TacTitleMask::BiconClose);
  // The right edge of the next button; layout runs from right to left. A 328 wide cache with
  // BiRight 2, shadow 10 and border 8 starts at 308. A 30 wide close button then takes 278 to 308,
  // and with a BiSpace of 2 the next one ends at 276.
  int32_t x = CacheSize(f).cx - f.Frame.BiRight - sh.Right - SysBorderWidth(f, true);

  auto place = [&](TacButtonRec& rec, int32_t code, int32_t image, bool enabled) {
    // A missing image leaves no gap: no rectangle, no draw entry, and x stays where it was.
    if (!ValidImage(f, image)) return;
    TRect& r = rec.Rect;
    r.Right = x;
    // The size comes from the record's own image, even when the restore image is the one to be
    // drawn, so the button keeps its place when the dialog is maximized.
    r.Left = r.Right - SysButtonWidth(f, rec);
    // Big buttons can hang from the top edge instead of being centred; help is centred in either
    // case.
    if (rec.BigImage && f.Frame.BiVAlign == 1 && code != Ht::Help) {
      r.Top = sh.Top;
      if (f.ExtBorders()) r.Top += f.Frame.BiTop + (f.Zoomed() ? 3 : 0);
    } else {
      r.Top =
          (SysBorderHeight(f, true) + CaptionHeight(f, true) - ButtonHeight(f, rec.ImageIndex)) / 2 + sh.Top;
      if (f.ExtBorders() && f.Zoomed()) r.Top += SysBorderWidth(f, false) / 2;
      if (ExMode1(f)) r.Top += f.Frame.CenterOffset;
    }
    r.Bottom = r.Top + ButtonHeight(f, rec.ImageIndex);
    out.push_back({code, image, enabled});
    x = r.Left - (spaced ? f.Frame.BiSpace : 0);
  };
  place(b.Close, Ht::Close, b.Close.ImageIndex, EnabledClose(f));
  if (VisibleMax(f)) {
    if (f.Zoomed() && norm >= 0)
      place(b.Max, Ht::MaxButton, norm, EnabledRestore(f));
    else
      place(b.Max, Ht::MaxButton, b.Max.ImageIndex, EnabledMax(f));
  }
  if (VisibleMin(f)) {
    if (f.Iconic() && norm >= 0)
      place(b.Min, Ht::MinButton, norm, EnabledRestore(f));
    else
      place(b.Min, Ht::MinButton, b.Min.ImageIndex, EnabledMin(f));
  }
  if (VisibleHelp(f)) place(b.Help, Ht::Help, b.Help.ImageIndex, true);
  return out;
}

int32_t RepaintImage(const TacDlgFacts& f, const TacDlgButtons& b, int32_t code) {
  // Has to choose the same image as LayoutButtons, or repainting a single button would show
  // another picture than the full paint did.
  const int32_t norm = MaskIndex(f, TacTitleMask::BiconNorm);
  if (code == Ht::MaxButton && f.Zoomed() && norm >= 0) return norm;
  if (f.Iconic()) {
    if (code == Ht::MinButton && norm >= 0) return norm;
    if (code == Ht::MaxButton) return MaskIndex(f, TacTitleMask::BiconMax);
  }
  const TacButtonRec* r = b.ByCode(code);
  return r ? r->ImageIndex : -1;
}

// --- Caption ----------------------------------------------------------------------

TacDlgCaption CaptionBand(const TacDlgFacts& f, const TacDlgButtons& b) {
  TacDlgCaption c;
  if (CaptionHeight(f, true) == 0) return c;
  const TRect sh = ShadowSize(f);
  TRect& r = c.Band;
  // The text starts 4 pixels after the icon and ends 6 before the buttons. With border 8, icon 16,
  // BiLeft 4 and shadow 10 the left edge is 42.
  r.Left = SysBorderWidth(f, true) + (f.HasIcon ? IconRect(f).Width() : 0) + f.Frame.BiLeft + sh.Left + 4;
  r.Top = sh.Top + 2;
  r.Right = CacheSize(f).cx - TitleBtnsWidth(f, b) - sh.Right - 6;
  r.Bottom = TitleBottomY(f);
  if (ExMode1(f)) {
    r.Top += f.Frame.CenterOffset;
    r.Bottom += f.Frame.CenterOffset;
  }
  // In a narrow dialog the buttons can push the right edge past the left one; the text is then
  // dropped.
  c.Shown = !r.IsEmpty();
  c.Flags = 0x20 | 0x4 | 0x800 | 0x8000;  // single line, centred vertically, no prefix, end ellipsis
  if (Has(f.SavedExStyle, DlgWs::ExRtlReading | DlgWs::ExLayoutRtl))
    c.Flags |= 0x2 | 0x20000;  // right, RTL reading
  return c;
}

// --- Hit test -------------------------------------------------------------------------

bool AboveBorder(const TacDlgFacts& f, TPoint p) {
  // True near the window's edge and outside it: for 300 by 200 the inner rectangle is 2, 2, 296,
  // 196.
  const TRect inner{2, 2, f.Size.cx - 4, f.Size.cy - 4};
  return !inner.Contains(p);
}

int32_t HTProcess(const TacDlgFacts& f, const TacDlgButtons& b, TPoint p) {
  // A dialog without a title has no title elements: its top edge is the
  // system's to answer.
  if (CaptionHeight(f, true) == 0) return 0;
  const int32_t h = ButtonHeight(f, b.Close.ImageIndex);
  // The rows a centred close button covers: border 8, caption 34 and height 18 give 12 up to but
  // not including 30. Outside them the answer is 0, or -1 at the edge of a maximized dialog.
  const int32_t top = (CaptionHeight(f, true) + SysBorderHeight(f, true) - h) / 2;
  if (p.Y < top || p.Y >= top + h) return f.Zoomed() && AboveBorder(f, p) ? -1 : 0;
  // The icon where it is drawn.
  const TRect icon = IconRect(f);
  if (p.X >= icon.Left && p.X < icon.Right) return Ht::SysMenu;

  // Which button by x alone: the band is the height of the close button.
  TacDlgButtons laid = b;
  // Lays out a copy, so the rectangles stored by the last paint stay as they are; the returned
  // draw list is not needed here.
  LayoutButtons(f, laid);
  auto band = [&](TRect r) {
    // An empty rectangle must stay empty, or a button that was not placed would get a band of its
    // own.
    if (r.IsEmpty()) return TRect{};
    r.Top = top;
    r.Bottom = top + h;
    return r;
  };
  G::TacSlotInput in;
  in.HasSysMenu = VisibleClose(f);
  in.ShowsMax = VisibleMax(f);
  in.ShowsMin = VisibleMin(f) || f.Iconic();
  in.ShowsHelp = VisibleHelp(f);
  in.Close = band(laid.Close.Rect);
  in.Max = band(laid.Max.Rect);
  in.Min = band(laid.Min.Rect);
  in.Help = band(laid.Help.Rect);
  G::TacSlotState st;
  // A disabled close button answers Nowhere instead of falling through to the caption, where a
  // press could start a move.
  st.CloseCode = EnabledClose(f) ? Ht::Close : Ht::Nowhere;
  st.EnabledMax = EnabledMax(f);
  st.EnabledMin = EnabledMin(f);
  st.EnabledRestore = EnabledRestore(f);
  st.Iconic = f.Iconic();
  const int32_t code = G::SlotCode(G::TitleSlotAt(in, p), in, st);
  // A negative code means no button was met, and the rest of the band acts as caption.
  return code < 0 ? Ht::Caption : code;
}

// Reduces a hit code to the parts that can light up; captions, borders and the like become 0.
int32_t HotCodeOf(int32_t hit) {
  switch (hit) {
    case Ht::SysMenu:
    case Ht::MinButton:
    case Ht::MaxButton:
    case Ht::Close:
    case Ht::Help:
      return hit;
    default:
      return 0;
  }
}

// --- Mouse ------------------------------------------------------------------------------

TacDlgDown DecideButtonDown(const TacDlgFacts& f, int32_t hit) {
  if (hit == Ht::SysMenu) return TacDlgDown::DropSysMenu;
  // The range test relies on ChildClose being the lowest and ChildMin the highest of the child
  // button codes.
  if (hit == Ht::MinButton || hit == Ht::MaxButton || hit == Ht::Close || hit == Ht::Help ||
      (hit >= Ht::ChildClose && hit <= Ht::ChildMin))
    return TacDlgDown::PressButton;
  // Tested after the buttons, so those of a minimized dialog can still be pressed.
  if (f.Iconic()) return TacDlgDown::DragIconic;
  return TacDlgDown::PassOn;
}

uint32_t ReleaseCommand(const TacDlgFacts& f, int32_t hit, bool acts) {
  // 0 stands for "send no command" throughout.
  if (!acts) return 0;
  switch (hit) {
    case Ht::MinButton:
      return f.Iconic() ? Sc::Restore : Sc::Minimize;
    case Ht::MaxButton:
      if (f.Iconic() && !EnabledMax(f)) return 0;
      return f.Zoomed() ? Sc::Restore : Sc::Maximize;
    case Ht::Close:
      return EnabledClose(f) ? Sc::Close : 0;
    case Ht::Help:
      return Sc::ContextHelp;
    default:
      return 0;
  }
}

uint32_t DoubleClickCommand(const TacDlgFacts& f, int32_t hit) {
  if (hit == Ht::Caption) {
    // Both tests require the maximize box, so a double click on the title of a dialog without one
    // does nothing.
    if (!EnabledMax(f) && !EnabledRestore(f)) return 0;
    return f.Zoomed() || f.Iconic() ? Sc::Restore : Sc::Maximize;
  }
  // The class that forbids closing keeps its dialog open here too.
  if (hit == Ht::SysMenu) return f.ClassNoClose ? 0 : Sc::Close;
  return 0;
}

// --- Screen copies --------------------------------------------------------------------------

std::vector<TacDlgCopy> FrameCopies(const TacDlgFacts& f) {
  std::vector<TacDlgCopy> out;
  // With extended borders the border window shows the frame, so nothing is copied to the dialog
  // itself.
  if (f.ExtBorders()) return out;
  const int32_t cx = f.Size.cx, cy = f.Size.cy;
  const int32_t t = SysBorderHeight(f, true) + CaptionHeight(f, true) + (f.Iconic() ? 1 : 0);
  const int32_t b = SysBorderWidth(f, true), bh = SysBorderHeight(f, true);
  // Each entry pairs a window rectangle with its source point in the cache: header, left, bottom,
  // right. The bottom strip runs between the side strips, so the corners are copied once: with 300
  // by 200 and a border of 4 it spans x 4 to 296.
  out.push_back({{0, 0, cx, HeaderHeight(f)}, {0, 0}});
  out.push_back({{0, t, b, cy}, {0, t}});
  out.push_back({{b, cy - bh, cx - b, cy}, {b, cy - bh}});
  out.push_back({{cx - b, t, cx, cy}, {CacheSize(f).cx - b, t}});
  return out;
}

TacDlgCopy ClientCopy(const TacDlgFacts& f) {
  const TRect sh = ShadowSize(f);
  return {{0, 0, f.Size.cx, f.Size.cy}, {SysBorderWidth(f, true) + sh.Left, sh.Top + HeaderHeight(f)}};
}

// --- Region -------------------------------------------------------------------------------------

bool HasRegionBorder(const TacDlgFacts& f) {
  // DialogBorderStyle answers None for a popup without a title even when it can be sized, so the
  // thick-frame bit is tested as well.
  return f.Border() != TacFormBorder::None || Has(f.SavedStyle, DlgWs::ThickFrame);
}

Sformregion::TacRgnPlan PlanDialogRegion(const TacDlgFacts& f, bool claimed) {
  using Sformregion::TacRgnAction;
  Sformregion::TacRgnPlan plan;
  // The default plan goes back for a borderless dialog that is not minimized, and whenever the
  // region is already claimed.
  if ((!f.Iconic() && f.Border() == TacFormBorder::None) || claimed) return plan;
  if (f.ExtBorders()) {
    const int32_t l = SysBorderWidth(f, false);
    plan.Action = TacRgnAction::Rect;
    // Cuts the dialog down to its inner part, since the border window shows the rest. For 300 by
    // 200 with system border 4 and caption 26 the rectangle is 4, 34, 296, 196.
    plan.Rect = {l, SysBorderHeight(f, false) + CaptionHeight(f, false) + l, f.Size.cx - l, f.Size.cy - l};
    return plan;
  }
  plan.Action = TacRgnAction::Runs;
  plan.Width = f.Size.cx;
  plan.Height = f.Size.cy;
  plan.Rect = {0, 0, f.Size.cx, f.Size.cy};
  return plan;
}

// --- Border window ----------------------------------------------------------------------------

bool BorderMode1(const TacDlgFacts& f) {
  return ExMode1(f);
}

TRect FrameRect(const TacDlgFacts& f) {
  const TRect sh = ShadowSize(f);
  const TSize c = CacheSize(f);
  // The cache without its shadow: 328 by 228 with a shadow of 10 all round gives 10, 10, 318, 218.
  // A minimized dialog gets its bottom edge from the title instead.
  TRect r{sh.Left, sh.Top, c.cx - sh.Right, c.cy - sh.Bottom};
  if (f.Iconic()) r.Bottom = TitleBottomY(f) - sh.Bottom + 1;
  return r;
}

TRect TitleRect(const TacDlgFacts& f) {
  const TRect fr = FrameRect(f);
  return {fr.Left, fr.Top, fr.Right, f.Iconic() ? fr.Bottom : TitleBottomY(f)};
}

// Call LayoutButtons on these records first: the rectangles are taken as stored, not laid out
// again as in HTProcess.
Sborderform::TacBorderInput BorderZoneInput(const TacDlgFacts& f, const TacDlgButtons& b, int32_t alignOffset,
                                            TSize window, bool enabled) {
  Sborderform::TacBorderInput in;
  in.Shadow = ShadowSize(f);
  in.AlignOffset = alignOffset;
  in.Width = window.cx;
  in.Height = window.cy;
  in.SysBorderWidth = SysBorderWidth(f, false);
  in.TitleBandBorder = SysBorderHeight(f, true);
  in.CaptionHeightSkin = CaptionHeight(f, true);
  in.OwnerEnabled = enabled;
  in.Maximized = f.Zoomed();
  in.ThickFrame = Has(f.Frame.Style, DlgWs::ThickFrame);
  in.IconRect = IconRect(f);
  // The records hold the rectangles the buttons were painted at: cache
  // coordinates, which are the border window's.
  in.HasSlots = true;
  G::TacSlotInput& s = in.Slots;
  s.HasSysMenu = VisibleClose(f);
  s.ShowsMax = s.HasSysMenu && VisibleMax(f);
  // The minimize slot also counts as shown on a minimized dialog without a minimize box, because
  // that slot then stands for restore.
  s.ShowsMin = s.HasSysMenu && (VisibleMin(f) || f.Iconic());
  s.ShowsHelp = s.HasSysMenu && VisibleHelp(f);
  s.Close = b.Close.Rect;
  s.Max = b.Max.Rect;
  s.Min = b.Min.Rect;
  s.Help = b.Help.Rect;
  in.SlotState.CloseCode = EnabledClose(f) ? Ht::Close : Ht::Nowhere;
  in.SlotState.EnabledMax = EnabledMax(f);
  in.SlotState.EnabledMin = EnabledMin(f);
  in.SlotState.EnabledRestore = EnabledRestore(f);
  in.SlotState.Iconic = f.Iconic();
  return in;
}

Sborderform::TacOffsetInput BorderOffsetInput(const TacDlgFacts& f) {
  Sborderform::TacOffsetInput o;
  o.Shadow = ShadowSize(f);
  o.SkinBorderWidth = G::SkinBorderWidth(f.Frame);
  o.SysBorderWidth = SysBorderWidth(f, false);
  // The raw skin height, which can be 0; CaptionHeight would replace that by the system metric.
  o.SkinTitleHeight = G::SkinTitleHeight(f.Frame);
  o.CaptionHeightSys = CaptionHeight(f, false);
  o.DiffTitle = DiffTitle(f);
  return o;
}

Sborderform::TacHoleInput BorderHoleInput(const TacDlgFacts& f, int32_t cacheHeight, TSize lastClient,
                                          TSize newSize) {
  Sborderform::TacHoleInput h;
  h.Dialog = true;
  // The hole starts where the client lies in the cache. Current, last and new sizes travel
  // together so that the receiver can compare them; DialogOwnerImpl passes a cacheHeight of 0 when
  // there is no cache.
  h.Left = OffsetX(f);
  h.Top = OffsetY(f);
  h.ClientWidth = f.ClientWidth;
  h.ClientHeight = f.ClientHeight;
  h.LastClientWidth = lastClient.cx;
  h.LastClientHeight = lastClient.cy;
  h.NewWidth = newSize.cx;
  h.NewHeight = newSize.cy;
  h.FormWidth = f.Size.cx;
  h.FormHeight = f.Size.cy;
  h.CacheHeight = cacheHeight;
  h.SkinBorderWidth = G::SkinBorderWidth(f.Frame);
  return h;
}

bool SizeNeedsRebuild(const TacDlgFacts& f, bool hasCache, TSize cache, bool composition) {
  if (!hasCache) return true;
  const TSize want = CacheSize(f);
  if (cache.cx != want.cx) return true;
  // A wrong width forces a rebuild in any state. A wrong height is tolerated only for a minimized
  // dialog under composition.
  return cache.cy != want.cy && !(f.Iconic() && composition);
}

}  // namespace Acdlgframe
