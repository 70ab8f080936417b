/*
 * Turns a window's class name and style bits, or the facts gathered about a top-level window, into
 * a decision held in plain values. ChooseWrapper compares the class name and sends statics and
 * buttons on to tables of their own; a default TacWrapperChoice, kind kNone, stands for no
 * wrapper. DecideSupportedForm works through its tests from top to bottom and the first that fits
 * settles the answer, so their order is part of the rule. Nothing is kept between calls.
 */
#include "skin/hooks/acDials.h"

using namespace Acwrapperkinds;

namespace Acdials {

namespace {

constexpr uint32_t kWsPopup = 0x80000000u;
constexpr uint32_t kWsBorder = 0x00800000u;
constexpr uint32_t kWsExStaticEdge = 0x00020000u;

// The flags and LeftInset stay at their defaults for the caller to set. Section is kept as a
// pointer, so pass a string that lives on, such as a literal.
TacWrapperChoice Make(int kind, const char* section) {
  TacWrapperChoice c;
  c.Kind = kind;
  c.Section = section;
  return c;
}

// Static types by style & 0x1F, compared exactly (masks that test single
// bits take frames, SS_SIMPLE and metafiles for icons).
TacWrapperChoice ChooseStatic(uint32_t style, uint32_t exStyle) {
  const uint32_t type = style & 0x1F;
  if (type == 0x3 || type == 0xE)  // SS_ICON, SS_BITMAP
    return (exStyle & kWsExStaticEdge) ? Make(dkEdge, "EDIT") : Make(dkIcon, "CHECKBOX");
  // Gray and white rectangles, SS_SIMPLE, owner-drawn and metafile statics
  // paint nothing a text wrapper could take over.
  if (type == 0x5 || type == 0x6 || type == 0xB || type == 0xD || type == 0xF) return {};
  return Make(dkStatic, "CHECKBOX");
}

// Button types by style & 0xF, compared exactly.
TacWrapperChoice ChooseButton(uint32_t style) {
  // The mask drops the window style bits: 0x50010003 & 0xF is 3, a check box.
  switch (style & 0xF) {
    case 0x7:  // BS_GROUPBOX
      return Make(tpGroupBox, "GROUPBOX");
    case 0x2:  // BS_CHECKBOX
    case 0x3:  // BS_AUTOCHECKBOX
    case 0x5:  // BS_3STATE
    case 0x6:  // BS_AUTO3STATE
    case 0xB:  // BS_OWNERDRAW: the check-box wrapper leaves its painting to the owner
    case 0x4:  // BS_RADIOBUTTON
    case 0x9:  // BS_AUTORADIOBUTTON
      return Make(tpCheckBox, "CHECKBOX");
    default:  // push buttons, user buttons, push boxes, split buttons, command links
      return Make(tpButton, "BUTTON");
  }
}

}  // namespace

TacWrapperChoice ChooseWrapper(const std::string& ClassName, uint32_t Style, uint32_t ExStyle, bool Visible) {
  const std::string& c = ClassName;
  if (c == "static") return ChooseStatic(Style, ExStyle);
  if (c == "#32770" || c == "shbrowseforfolder") return Make(dkTransPanel, "CHECKBOX");
  if (c == "tpanel") {
    TacWrapperChoice r = Make(tpPanel, "CHECKBOX");
    r.VisitPanelChildren = true;
    return r;
  }
  if (c == "tsilentpaintpanel") {
    TacWrapperChoice r = Make(tpPanel, "GROUPBOX");
    r.ClearPanelText = true;
    return r;
  }
  if (c == "edit") {
    // Visibility counts as it is when the choice is made: an edit hidden at that moment gets no
    // wrapper from this call.
    if (!Visible) return {};
    TacWrapperChoice r = Make(tpEdit, "EDIT");
    r.RepaintIfFramed = r.DialogMode = r.ClearPaintBlock = true;
    return r;
  }
  if (c == "button") return ChooseButton(Style);
  if (c == "combobox") {
    TacWrapperChoice r = Make(tpComboBox, "COMBOBOX");
    r.RepaintIfFramed = r.DialogMode = r.ClearPaintBlock = true;
    return r;
  }
  if (c == "combolbox") {
    TacWrapperChoice r = Make(dkComboList, "COMBOBOX");
    r.ClearPaintBlock = true;
    return r;
  }
  if (c == "comboboxex32") {
    TacWrapperChoice r = Make(tpComboBox, "COMBOBOX");
    r.ClearPaintBlock = true;
    return r;
  }
  if (c == "scrollbar") return (Style & 0x10) ? Make(dkSizer, "CHECKBOX") : TacWrapperChoice{};
  if (c == "systabcontrol32")
    return (Style & 0x2000) ? TacWrapperChoice{} : Make(tpTabControl, "PAGECONTROL");
  if (c == "syslistview32") {
    TacWrapperChoice r = Make(tpListView, "EDIT");
    r.DialogMode = true;
    return r;
  }
  if (c == "msctls_updown32") {
    TacWrapperChoice r = Make(tpUpDownBtn, "SPEEDBUTTON_SMALL");
    r.LeftInset = 2;
    return r;
  }
  if (c == "msctls_trackbar32") return Make(dkTrackBar, "TRACKBAR");
  if (c == "listbox") {
    TacWrapperChoice r = Make(dkListBox, "EDIT");
    r.DialogMode = r.ClearPaintBlock = true;
    return r;
  }
  if (c == "link window" || c == "syslink") return Make(dkLink, "CHECKBOX");
  if (c == "toolbarwindow32") return Make(tpToolBar, (Style & 0x200) ? "BAR" : "CHECKBOX");
  if (c == "systreeview32") {
    TacWrapperChoice r = Make(tpTreeView, "EDIT");
    r.DialogMode = true;
    return r;
  }
  // Unlisted classes, and names not in lower case, end here without a wrapper.
  return {};
}

TacFormAction DecideSupportedForm(const TacFormFacts& f) {
  if (!f.HasDefaultManager || f.AppDestroying || f.AlreadySkinned) return TacFormAction::NotCandidate;
  // A popup passes only with the border bit: 0x80000000 is turned away, while 0x80C00000, a
  // captioned popup, goes on because WS_CAPTION contains WS_BORDER.
  if ((f.Style & kWsPopup) && !(f.Style & kWsBorder)) return TacFormAction::NotCandidate;
  if (f.InSupportedList) return TacFormAction::NotCandidate;
  // A form is settled within this block and does not reach the raw-window tests below. Tag 0
  // passes the mask test; Tag -98 or -1 does not, as both keep all its bits.
  if (f.IsForm) {
    // Every bit of -98 set: the library's own windows and -1.
    if ((f.Tag & -98) == -98) return TacFormAction::NotCandidate;
    if (f.Loading && !f.MDIChild) return TacFormAction::LeaveAlone;
    if (f.InSkipList) return TacFormAction::NotCandidate;
    const bool rule = f.ClassName == "TMessageForm" ? f.RuleStdDialogs : f.RuleStdForms;
    return rule ? TacFormAction::FormProvider : TacFormAction::NotCandidate;
  }
  if (f.ClassName != "#32770" || f.HasParent || !f.RuleStdDialogs) return TacFormAction::NotCandidate;
  // With DialogsLevel 2, one visible dialog still lets another in (1 > 1 is false); with two (2 >
  // 1) the new one needs a tool bar, and an empty HasToolBar counts as having none.
  if (f.VisibleDialogs > f.DialogsLevel - 1 && !(f.HasToolBar && f.HasToolBar()))
    return TacFormAction::NotCandidate;
  return TacFormAction::DialogProvider;
}

}  // namespace Acdials
