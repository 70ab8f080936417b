/*
 * Calculates what a skinned page control needs for page switching, painting and hit testing,
 * working from page facts and rectangles passed in by the caller. The navigation functions choose
 * page indexes, the section functions choose skin names, and the rectangle functions split the
 * control into tab band and page. InitTabContent then lays out one tab's caption, image, arrow and
 * close button, and CloseBtnRect reuses that layout so hit testing agrees with it. Only
 * TacCloseBtnMachine keeps state between calls.
 */
#include "skin/composite/sPageControl.h"

#include <algorithm>

namespace Spagecontrol {

namespace {

bool Valid(const TacPages& Pages, Integer i) {
  return i >= 0 && i < Integer(Pages.size());
}

TRect Moved(TRect r, Integer dx, Integer dy) {
  return Rect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy);
}

TRect Inflated(TRect r, Integer dx, Integer dy) {
  return Rect(r.Left - dx, r.Top - dy, r.Right + dx, r.Bottom + dy);
}

// Compares with the all-zero rectangle, which here marks a part that was not placed. A zero-width
// rectangle elsewhere does not count as empty.
bool Empty(const TRect& r) {
  return r == TRect{};
}

}  // namespace

// A hidden page or an index out of range counts as not special, so callers need no check of their
// own.
bool IsSpecialTab(const TacPages& Pages, Integer PageIndex, bool MenuOnly) {
  if (!Valid(Pages, PageIndex)) return false;
  const TacPageFacts& p = Pages[size_t(PageIndex)];
  if (!p.TabVisible) return false;
  return MenuOnly ? p.TabType == ttMenu : p.TabType != ttTab;
}

// Looks for a replacement after the page first, then before it, nearest first. If every candidate
// is special, the index comes back unchanged.
Integer CheckActiveTab(const TacPages& Pages, Integer PageIndex) {
  if (!IsSpecialTab(Pages, PageIndex)) return PageIndex;
  for (Integer i = PageIndex + 1; i < Integer(Pages.size()); ++i)
    if (!IsSpecialTab(Pages, i)) return i;
  for (Integer i = PageIndex - 1; i >= 0; --i)
    if (!IsSpecialTab(Pages, i)) return i;
  return PageIndex;
}

Integer VisibleTabsCount(const TacPages& Pages) {
  return Integer(
      std::count_if(Pages.begin(), Pages.end(), [](const TacPageFacts& p) { return p.TabVisible; }));
}

Integer PageIndexFromTabIndex(const TacPages& Pages, Integer TabNo) {
  if (TabNo < 0) return -1;
  Integer n = 0;
  // The counter advances only on visible pages because && stops early at a hidden one. With pages
  // visible, hidden, visible, tab 1 gives page 2.
  for (Integer i = 0; i < Integer(Pages.size()); ++i)
    if (Pages[size_t(i)].TabVisible && n++ == TabNo) return i;
  return -1;
}

bool MayChangeTo(const TacPages& Pages, Integer PageIndex, bool AccessibleDisabledPages) {
  if (!Valid(Pages, PageIndex)) return false;
  const TacPageFacts& p = Pages[size_t(PageIndex)];
  return p.TabType == ttTab && (p.Enabled || AccessibleDisabledPages);
}

// Stops at either end with -1 instead of wrapping, and may land on a disabled or special tab,
// unlike CtrlTabTarget.
Integer ArrowTarget(const TacPages& Pages, Integer Active, bool Forward) {
  if (!Valid(Pages, Active)) return -1;
  const Integer step = Forward ? 1 : -1;
  for (Integer i = Active + step; Valid(Pages, i); i += step)
    if (Pages[size_t(i)].TabVisible) return i;
  return -1;
}

namespace {

// A page a user can go to by keyboard: a visible normal tab, enabled.
bool Usable(const TacPageFacts& p) {
  return p.TabVisible && p.TabType == ttTab && p.Enabled;
}

}  // namespace

Integer CtrlTabTarget(const TacPages& Pages, Integer Active, bool Forward) {
  if (!Valid(Pages, Active)) return -1;
  const Integer n = Integer(Pages.size());
  for (Integer k = 1; k < n; ++k) {
    // Adding n keeps the left operand of % from going negative: with 4 pages, going back from 0
    // gives (0 + 4 - 1) % 4 = 3. As k stays below n, Active itself is never returned.
    const Integer i = Forward ? (Active + k) % n : (Active + n - k) % n;
    if (Usable(Pages[size_t(i)])) return i;
  }
  return -1;
}

// Keeps Index when that page is usable, or when no other page is; otherwise takes the one
// CtrlTabTarget finds.
Integer CloseTarget(const TacPages& Pages, Integer Index) {
  if (!Valid(Pages, Index) || Usable(Pages[size_t(Index)])) return Index;
  const Integer t = CtrlTabTarget(Pages, Index);
  return t >= 0 ? t : Index;
}

uint16_t TabPaddingWidth(bool ShowCloseBtns, Integer CloseBtnWidth, bool HasImages, Integer TabPadding) {
  const Integer w =
      ShowCloseBtns ? CloseBtnWidth / 2 + (HasImages ? 4 : 7) + TabPadding : (HasImages ? 4 : 6) + TabPadding;
  // Without the clamp a negative or oversized padding would wrap in the 16-bit result. A 15 wide
  // button, no images and padding 2 give 7 + 7 + 2 = 16.
  return uint16_t(std::clamp<Integer>(w, 0, 0xFFFF));
}

Integer BtnOffset(Integer Size) {
  return (Size - 16) / 2 - 2;
}

TRect EnlargedTabRect(const TRect& Native, Integer Style) {
  // An empty rectangle must stay empty; inflating it would turn a missing tab into a 4 by 4 one.
  if (Style != styTabs || Native.IsEmpty()) return Native;
  return Inflated(Native, 2, 2);
}

namespace {

// Where the tab band meets the page: off the client's side facing the tabs.
Integer Seam(const TRect& Client, Integer Position) {
  switch (Position) {
    case posTop:
      return Client.Top - 4;
    case posBottom:
      return Client.Bottom + 2;
    case posLeft:
      return Client.Left - 1;
    default:
      return Client.Right + 1;
  }
}

// R's edge on the tabs' side, or (Across) on the side across from them.
Integer& EdgeOf(TRect& R, Integer Position, bool Across) {
  // Returns a reference into R, so TabsRect and PageRect move the edge by assigning to the result.
  switch (Position) {
    case posTop:
      return Across ? R.Bottom : R.Top;
    case posBottom:
      return Across ? R.Top : R.Bottom;
    case posLeft:
      return Across ? R.Right : R.Left;
    default:
      return Across ? R.Left : R.Right;
  }
}

}  // namespace

TRect TabsRect(Integer W, Integer H, const TRect& Client, Integer Position, bool HasTabs) {
  if (!HasTabs) return TRect{};
  TRect r = Rect(0, 0, W, H);
  // PageRect puts its near edge on the same seam, so band and page meet without gap or overlap.
  // With tabs on top and Client.Top 24, the band ends at 20 and the page starts there.
  EdgeOf(r, Position, true) = Seam(Client, Position);
  return r;
}

TRect PageRect(Integer W, Integer H, const TRect& Client, Integer Position, bool HasTabs) {
  TRect r = Rect(0, 0, W, H);
  if (HasTabs) EdgeOf(r, Position, false) = Seam(Client, Position);
  return r;
}

std::string PaintSection(const std::string& Section, Integer Position, const TacHasSection& Has) {
  // Only the standard section has variants per side; a custom section is kept whatever the
  // position.
  if (Position == posTop || Section != "PAGECONTROL") return Section;
  static const char* const names[] = {"PAGECONTROL", "PAGECONTROLBOTTOM", "PAGECONTROLLEFT",
                                      "PAGECONTROLRIGHT"};
  const std::string own = names[std::clamp<Integer>(Position, posTop, posRight)];
  // Falls back to the given section when the skin has none for this side.
  return Has(own) ? own : Section;
}

std::string TabSection(bool Special, TacTabType Type, const std::string& TabSkin, Integer Style,
                       Integer Position, const TacHasSection& Has) {
  if (Special) {
    std::string s = TabSkin.empty() ? "MENUBTN" : TabSkin;
    // Only special tabs have their skin name checked against the skin; a normal tab's TabSkin is
    // returned as given.
    if (!Has(s)) s = Type == ttMenu ? "MENUITEM" : "SPEEDBUTTON";
    return s;
  }
  if (!TabSkin.empty()) return TabSkin;
  if (Style == styButtons) return "BUTTON";
  if (Style == styFlatButtons) return "TOOLBUTTON";
  static const char* const names[] = {"TABTOP", "TABBOTTOM", "TABLEFT", "TABRIGHT"};
  return names[std::clamp<Integer>(Position, posTop, posRight)];
}

std::string SpinSection(const TacHasSection& Has) {
  return Has("UPDOWNBTN") ? "UPDOWNBTN" : "BUTTON";
}

bool VerticalCaption(Integer Position, bool RotateCaptions) {
  const bool side = Position == posLeft || Position == posRight;
  // Rotation inverts the default: side tabs become horizontal, top and bottom tabs vertical.
  return side != RotateCaptions;
}

namespace {

TacTabData Horizontal(const TacTabLayoutIn& In) {
  TacTabData d;
  d.TextWidth = In.TextWidth;
  d.TextHeight = In.TextHeight;
  const bool active = In.State == 2;
  const bool hasClose = In.ShowCloseBtns && !In.Special && In.UseCloseBtn;
  const bool menu = In.Special && In.Type == ttMenu;
  TRect r = In.R;
  // Takes two pixels off the edge that faces the page.
  if (In.Position == posTop)
    r.Bottom -= 2;
  else
    r.Top += 2;
  if (!In.Special) {
    if (In.Style != styTabs) {
      r = Moved(r, 0, 1);
    } else if (In.Position == posTop) {
      r.Top += 2;
      r = active ? Moved(r, -1, -2) : Moved(r, 0, 1);
    } else {
      r = active ? Moved(r, -1, -2) : Moved(r, 0, -2);
    }
  }
  TRect& t = d.TextRect;
  t = r;
  bool under = false;
  if (menu) {
    d.ArrowDirection = 8;
    // The arrow goes below the caption only if more than its 9 pixels remain. A height of 29 with
    // text 13 leaves 10, so it fits; 28 leaves 9 and the arrow stays at the right.
    under = (In.Position == posTop || In.Position == posBottom) && r.Height() - In.TextHeight - 6 > 9;
    if (!under) {
      d.ArrowRect = Bounds(t.Right - 13, (t.Height() - 9) / 2 + t.Top + 1, 9, 9);
      if (active) d.ArrowRect = Moved(d.ArrowRect, 1, 1);
    }
  }
  if (hasClose) {
    TRect& c = d.BtnRect;
    c.Left = r.Right - In.CloseW - 4;
    c.Top = (r.Height() - In.CloseH) / 2 + r.Top;
    c.Right = r.Right - 4;
    c.Bottom = c.Top + In.CloseH;
    t.Right = c.Left;
    if (active) {
      // The caption rectangle was copied from r earlier, so this shift reaches only the image and
      // caption positions computed from r below.
      r = Moved(r, 3, 0);
      c = In.Position == posTop ? Moved(c, 1, 1) : Moved(c, 0, 2);
    }
  }
  if (In.HasImage) {
    TRect& i = d.ImgRect;
    // Without a close button, image, 6 pixel gap and text are centred as one block. In a width of
    // 100, a 16 wide image and 40 wide text start at (100 - 62) / 2 = 19.
    i.Left = hasClose ? r.Left + 3
                      : std::max((t.Width() - (In.TextWidth + In.ImageW + 6)) / 2 + t.Left, r.Left + 3);
    i.Top = (r.Height() - In.ImageH) / 2 + r.Top;
    i.Right = i.Left + In.ImageW;
    i.Bottom = i.Top + In.ImageH;
    t.Left = i.Right + 6;
    if (active) i = In.Style == styTabs ? Moved(i, 1, 1) : Moved(i, 1, 0);
  } else {
    const bool arrowRight = menu && !under;
    t.Left = hasClose || arrowRight || (In.ShowCloseBtns && In.Type == ttTab)
                 ? r.Left + 4
                 : (r.Width() - In.TextWidth) / 2 + r.Left;
  }
  // Both values are 0 while neither an arrow nor a close button has been placed, and only then is
  // a 3 pixel right margin kept. This relies on untouched rectangles being zero.
  t.Right = std::min(t.Left + In.TextWidth + 2, d.ArrowRect.Left == d.BtnRect.Right ? t.Right - 3 : t.Right);
  t.Top = t.Top + (t.Height() - In.TextHeight) / 2;
  t.Bottom = t.Top + In.TextHeight;
  if (under) {
    t = Moved(t, 0, -4);
    d.ArrowRect = Bounds((t.Width() - 9) / 2 + t.Left, t.Bottom, 9, 9);
    if (active) d.ArrowRect = Moved(d.ArrowRect, 1, 1);
  }
  if (In.ShowFocus && (In.ControlFocused || In.SkinFocused) && active && !In.CaptionEmpty && !In.Special) {
    d.FocusRect = Inflated(t, 3, 0);
    d.FocusRect.Bottom += 3;
  }
  // The text origin and focus rectangle are taken before the active shift, so on an active tab
  // TextRect lies one pixel right of and below TextX and TextY.
  d.TextX = t.Left;
  d.TextY = t.Top;
  if (active) t = Moved(t, 1, 1);
  return d;
}

// The caption runs along the tab's height, so TextWidth is measured vertically and TextHeight
// horizontally. Menu arrow and close button sit at the top, the image at the bottom.
TacTabData Vertical(const TacTabLayoutIn& In) {
  TacTabData d;
  d.TextWidth = In.TextWidth;
  d.TextHeight = In.TextHeight;
  const bool active = In.State == 2;
  const bool hasClose = In.ShowCloseBtns && !In.Special && In.UseCloseBtn;
  TRect r = In.R;
  if (active) r = In.Special ? Moved(r, 1, 1) : Moved(r, -1, -1);
  TRect& t = d.TextRect;
  t = r;
  if (In.Special && In.Type == ttMenu) {
    d.ArrowRect = Bounds((t.Width() - 9) / 2 + t.Left, t.Top + 8, 9, 9);
    t.Top = d.ArrowRect.Bottom + 2;
    d.ArrowDirection = 4;
    if (active) d.ArrowRect = Moved(d.ArrowRect, 0, -1);
  }
  if (hasClose) {
    d.BtnRect = Bounds((r.Width() - In.CloseW) / 2 + r.Left, r.Top + 4, In.CloseW, In.CloseH);
    t.Top = d.BtnRect.Bottom + 2;
    if (active) {
      r = Moved(r, 0, -2);
      d.BtnRect = Moved(d.BtnRect, 2, 2);
    }
  }
  if (In.HasImage) {
    TRect& i = d.ImgRect;
    // Image and text are centred as a block from the bottom up. For a tab from 0 to 100 with text
    // 40 and image 16, the image spans 65 to 81 and the text 17 to 59.
    i.Bottom = hasClose
                   ? r.Bottom - 3
                   : std::min(r.Bottom - (r.Height() - (In.TextWidth + In.ImageH + 6)) / 2, r.Bottom - 3);
    i.Top = i.Bottom - In.ImageH;
    i.Left = (r.Width() - In.ImageW) / 2 + r.Left + 1;
    i.Right = i.Left + In.ImageW;
    if (In.Special && active) i = Moved(i, 3, 0);
    t.Bottom = i.Top - 6;
  } else {
    t.Bottom = hasClose ? r.Bottom - 5 : r.Bottom - (r.Height() - In.TextWidth) / 2;
  }
  t.Top = std::max(t.Bottom - In.TextWidth - 2, t.Top + 3);
  t.Left = t.Left + (t.Width() - In.TextHeight) / 2;
  t.Right = t.Left + In.TextHeight + 2;
  if (In.ShowFocus && In.ControlFocused && active && !In.CaptionEmpty && !In.Special) {
    d.FocusRect = Inflated(t, 1, 3);
    d.FocusRect.Right += 2;
  }
  d.TextX = (t.Width() - In.TextHeight) / 2 + t.Left;
  // The text origin is the bottom end of the caption, not its top.
  d.TextY = t.Bottom;
  return d;
}

}  // namespace

TacTabData InitTabContent(const TacTabLayoutIn& In) {
  return In.Vertical ? Vertical(In) : Horizontal(In);
}

TRect CloseBtnRect(TacTabLayoutIn In, const TRect& Native) {
  const TRect r = In.State == 2 && !In.Special ? EnlargedTabRect(Native, In.Style) : Native;
  // Lays the tab out at origin 0, 0; In is a copy, so the caller's rectangle is untouched. The
  // result is then moved back by the tab's position.
  In.R = Rect(0, 0, r.Width(), r.Height());
  const TRect b = InitTabContent(In).BtnRect;
  // A tab without a button keeps the zero rectangle, since moving it would make it look placed.
  return Empty(b) ? b : Moved(b, r.Left, r.Top);
}

TacTabSize RotatedTabSize(const TRect& Reference, Integer Position) {
  const bool side = Position == posLeft || Position == posRight;
  // The second value is at least 140, however low the reference tab is.
  return {side ? Reference.Width() : Reference.Height(), std::max<Integer>(Reference.Height(), 140)};
}

TPoint MenuPopupPoint(const TRect& Native, bool Vertical) {
  return Vertical ? TPoint{Native.Right, Native.Top} : TPoint{Native.Left, Native.Bottom};
}

TacCloseSpot CloseSpot(bool ShowCloseBtns, TacTabType Type, bool UseCloseBtn,
                       const std::function<bool()>& InButton) {
  if (!ShowCloseBtns || Type != ttTab) return TacCloseSpot::None;
  // InButton is called only for a normal tab that has a close button. Off means such a tab's
  // button was not hit, or the tab has none while the control shows them.
  return UseCloseBtn && InButton() ? TacCloseSpot::On : TacCloseSpot::Off;
}

// Returns whether the hover state changed.
bool TacCloseBtnMachine::Move(Integer Tab, bool OnButton) {
  if (OnButton) {
    if (hovered_ == Tab) return false;
    hovered_ = Tab;
    return true;
  }
  if (hovered_ == -1) return false;
  // Sliding off the button drops the press, so returning to it and releasing does not close the
  // tab.
  hovered_ = pressed_ = -1;
  return true;
}

void TacCloseBtnMachine::Off() {
  hovered_ = pressed_ = -1;
}

void TacCloseBtnMachine::Down(Integer Tab, bool OnButton) {
  if (!OnButton) return;
  pressed_ = Tab;
  armed_ = true;
}

bool TacCloseBtnMachine::Up(Integer Tab, bool OnButton) {
  // Closing needs press and release on the same tab's button: Down on 2 then Up on 2 closes, Up on
  // 3 does not. The test must come before the fields are reset.
  const bool close = OnButton && armed_ && pressed_ == Tab && Tab >= 0;
  armed_ = false;
  pressed_ = -1;
  return close;
}

void TacCloseBtnMachine::Leave() {
  hovered_ = pressed_ = -1;
  armed_ = false;
}

}  // namespace Spagecontrol
