// The skinned page control's decisions, free of windows: which page may be
// active and which a key or a click selects, the tab band and the page
// frame, the sections a tab and the frame paint with, where a tab's image,
// caption, close button, menu arrow and focus frame go, the padding the
// close buttons need, and the close button's press and release.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "classlib/rtl/System.h"

// What a page's tab does: a plain button, a menu opener or a normal tab.
enum TacTabType { ttButton, ttMenu, ttTab };

namespace Spagecontrol {

// Tab positions and styles in the class library's order.
enum : Integer { posTop, posBottom, posLeft, posRight };
enum : Integer { styTabs, styButtons, styFlatButtons };

// What the decisions need of one page.
struct TacPageFacts {
  bool TabVisible = true;
  TacTabType TabType = ttTab;
  bool Enabled = true;
};
using TacPages = std::vector<TacPageFacts>;

// A visible tab that is not a normal one (with MenuOnly: a menu tab).
bool IsSpecialTab(const TacPages& Pages, Integer PageIndex, bool MenuOnly = false);
// The page to activate for PageIndex: a special tab hands over to the next
// page upward without one, else the nearest below, else keeps the index.
Integer CheckActiveTab(const TacPages& Pages, Integer PageIndex);
Integer VisibleTabsCount(const TacPages& Pages);
// The page carrying visible tab TabNo; -1 for a negative number or one at or
// beyond the visible tabs.
Integer PageIndexFromTabIndex(const TacPages& Pages, Integer TabNo);
// The page-change check without the changing event: a normal tab's page,
// enabled unless disabled pages are accessible.
bool MayChangeTo(const TacPages& Pages, Integer PageIndex, bool AccessibleDisabledPages);
// Left and right arrows: the nearest page with a visible tab before or after
// the active one (-1: none).
Integer ArrowTarget(const TacPages& Pages, Integer Active, bool Forward);
// Ctrl+Tab (Forward) and Ctrl+Shift+Tab: the next page round from the
// active one a user can go to (a visible normal tab of an enabled page);
// -1: none but the active page.
Integer CtrlTabTarget(const TacPages& Pages, Integer Active, bool Forward = true);
// After the active page's tab was closed: the page now at Index when a user
// can go to it as with Ctrl+Tab, else the next such page round from it;
// Index itself when there is none.
Integer CloseTarget(const TacPages& Pages, Integer Index);

// The horizontal padding (TCM_SETPADDING's low word) of the tabs; never
// below 0, so a negative TabPadding cannot wrap to a huge width.
uint16_t TabPaddingWidth(bool ShowCloseBtns, Integer CloseBtnWidth, bool HasImages, Integer TabPadding);
Integer BtnOffset(Integer Size);

// The active tab of tab style stands out by 2 pixels.
TRect EnlargedTabRect(const TRect& Native, Integer Style);
// The band of the tabs and the framed page area of a W x H control whose
// adjusted client rectangle is Client.
TRect TabsRect(Integer W, Integer H, const TRect& Client, Integer Position, bool HasTabs);
TRect PageRect(Integer W, Integer H, const TRect& Client, Integer Position, bool HasTabs);

using TacHasSection = std::function<bool(const std::string&)>;
// The section the whole control paints with: "PAGECONTROL" at other
// positions becomes its position's section, and falls back to
// "PAGECONTROL" when the skin lacks that one.
std::string PaintSection(const std::string& Section, Integer Position, const TacHasSection& Has);
// The section of one tab (TabSkin is the page's own, may be empty).
std::string TabSection(bool Special, TacTabType Type, const std::string& TabSkin, Integer Style,
                       Integer Position, const TacHasSection& Has);
// "UPDOWNBTN" when the skin has it, else "BUTTON".
std::string SpinSection(const TacHasSection& Has);

// Tabs at the sides, or rotated captions at the top or bottom.
bool VerticalCaption(Integer Position, bool RotateCaptions);

// Where a tab's parts go (empty rectangles: the part is absent).
struct TacTabData {
  TRect ImgRect, TextRect, BtnRect, ArrowRect, FocusRect;
  Integer TextWidth = 0, TextHeight = 0;
  Integer TextX = 0, TextY = 0;
  Integer ArrowDirection = 0;  // 8 down, 4 right
};

struct TacTabLayoutIn {
  TRect R;  // the tab in its drawing bitmap
  Integer Position = posTop, Style = styTabs;
  bool Vertical = false;
  bool Special = false;
  TacTabType Type = ttTab;
  Integer State = 0;  // 0 normal, 1 hot, 2 active or pressed
  Integer TextWidth = 0, TextHeight = 0;
  bool ShowCloseBtns = false, UseCloseBtn = true;
  Integer CloseW = 15, CloseH = 15;
  bool HasImage = false;
  Integer ImageW = 0, ImageH = 0;
  bool ShowFocus = true, ControlFocused = false, SkinFocused = false, CaptionEmpty = false;
};
TacTabData InitTabContent(const TacTabLayoutIn& In);

// The close button of a tab whose native rectangle is Native, in the
// control's coordinates, where the drawing puts it: the active tab (state
// 2) is laid out in its enlarged rectangle, as it is drawn. In.R is ignored.
TRect CloseBtnRect(TacTabLayoutIn In, const TRect& Native);

// Rotated captions: TabWidth and TabHeight from the reference tab.
struct TacTabSize {
  Integer TabWidth, TabHeight;
};
TacTabSize RotatedTabSize(const TRect& Reference, Integer Position);
// Where a menu tab's popup opens, relative to the control.
TPoint MenuPopupPoint(const TRect& Native, bool Vertical);

// What the pointer over a tab means to the close buttons: None (they take
// no part: hidden, or a button or menu tab), Off (a normal tab, off any close
// button: one hovered elsewhere goes cold, also over a tab whose page has no
// button) or On (on the tab's own button). InButton, whether the point lies
// where the tab's button is drawn, is asked only when the tab has one.
enum class TacCloseSpot : uint8_t { None, Off, On };
TacCloseSpot CloseSpot(bool ShowCloseBtns, TacTabType Type, bool UseCloseBtn,
                       const std::function<bool()>& InButton);

// A tab's close button between press and release: it closes only when
// released over the button of the tab it was pressed on.
class TacCloseBtnMachine {
 public:
  Integer Hovered() const { return hovered_; }
  Integer Pressed() const { return pressed_; }
  bool Armed() const { return armed_; }
  // The mouse over tab Tab, on its close button or not; true when the
  // hovered button changed (the tabs concerned need repainting).
  bool Move(Integer Tab, bool OnButton);
  // The mouse over no tab (or a disabled one).
  void Off();
  void Down(Integer Tab, bool OnButton);
  // True: close tab Tab. The press is over either way.
  bool Up(Integer Tab, bool OnButton);
  void Leave();
  void SetHovered(Integer v) { hovered_ = v; }

 private:
  Integer hovered_ = -1, pressed_ = -1;
  bool armed_ = false;
};

}  // namespace Spagecontrol
