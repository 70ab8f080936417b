/*
 * Checks, without opening a window, the two decisions the dialog hook rests on: which wrapper kind
 * and skin section a child window gets, and whether a dialog or form gets a provider. Both are
 * called here with plain values: ChooseWrapper takes a class name, style, extended style and
 * visibility, and DecideSupportedForm takes a TacFormFacts record. Wrapper choices are compared
 * row by row with tables of expected strings. The form tests start from a record that is accepted
 * and change a fact or two, so a changed answer can be traced to those facts. The tests share no
 * changing state and can run in any order.
 */
#include "skin/hooks/acDials.h"

#include <gtest/gtest.h>

#include <string>

using Acdials::ChooseWrapper;
using Acdials::DecideSupportedForm;
using Acdials::TacFormAction;
using Acdials::TacFormFacts;

namespace {

// Joins kind and section, as in "Edit/EDIT", so that one comparison checks both and a failure
// prints both. A choice without a wrapper has an empty section and reads "None/".
std::string KindOf(const Acdials::TacWrapperChoice& c) {
  return Acwrapperkinds::KindName(c.Kind) + std::string("/") + c.Section;
}

}  // namespace

// Every button type (style & 0xF), with unrelated style bits set around it:
// only the type decides.
TEST(DialogWrapperTable, EveryButtonType) {
  // The what field only labels a failure; type goes into the style and want is compared with the
  // text from KindOf.
  struct Case {
    uint32_t type;
    const char* what;
    const char* want;
  };
  // Sixteen rows cover every value four bits can hold. Owner-drawn buttons (0xB) are expected with
  // the check boxes, not with the push buttons.
  static const Case cases[] = {
      {0x0, "BS_PUSHBUTTON", "Button/BUTTON"},        {0x1, "BS_DEFPUSHBUTTON", "Button/BUTTON"},
      {0x2, "BS_CHECKBOX", "CheckBox/CHECKBOX"},      {0x3, "BS_AUTOCHECKBOX", "CheckBox/CHECKBOX"},
      {0x4, "BS_RADIOBUTTON", "CheckBox/CHECKBOX"},   {0x5, "BS_3STATE", "CheckBox/CHECKBOX"},
      {0x6, "BS_AUTO3STATE", "CheckBox/CHECKBOX"},    {0x7, "BS_GROUPBOX", "GroupBox/GROUPBOX"},
      {0x8, "BS_USERBUTTON", "Button/BUTTON"},        {0x9, "BS_AUTORADIOBUTTON", "CheckBox/CHECKBOX"},
      {0xA, "BS_PUSHBOX", "Button/BUTTON"},           {0xB, "BS_OWNERDRAW", "CheckBox/CHECKBOX"},
      {0xC, "BS_SPLITBUTTON", "Button/BUTTON"},       {0xD, "BS_DEFSPLITBUTTON", "Button/BUTTON"},
      {0xE, "BS_COMMANDLINK", "Button/BUTTON"},       {0xF, "BS_DEFCOMMANDLINK", "Button/BUTTON"},
  };
  // None of the extra values touches the low four bits, so the type survives: 0x7 | 0x2F00 is
  // 0x2F07, and 0x2F07 & 0xF is 7 again, still a group box. An extra that overlapped them would
  // test another row's type.
  for (const Case& c : cases)
    for (uint32_t extra : {0u, 0x50010000u /* child, visible, tab stop */, 0x2F00u /* BS_ alignment, flat */}) {
      // The trace shows the extra bits in decimal, so 0x2F00 appears as 12032.
      SCOPED_TRACE(std::string(c.what) + " extra " + std::to_string(extra));
      EXPECT_EQ(KindOf(ChooseWrapper("button", c.type | extra, 0, true)), c.want);
    }
}

// Every static type (style & 0x1F), with and without a static edge.
TEST(DialogWrapperTable, EveryStaticType) {
  // Each type has two expected answers: plain for an extended style of 0, edged for one with the
  // static edge bit.
  struct Case {
    uint32_t type;
    const char* what;
    const char* plain;
    const char* edged;
  };
  // The edge matters only to the icon and bitmap rows, which turn from Icon/CHECKBOX to Edge/EDIT.
  // A type that gets no wrapper gets none with an edge either.
  static const Case cases[] = {
      {0x00, "SS_LEFT", "Static/CHECKBOX", "Static/CHECKBOX"},
      {0x01, "SS_CENTER", "Static/CHECKBOX", "Static/CHECKBOX"},
      {0x02, "SS_RIGHT", "Static/CHECKBOX", "Static/CHECKBOX"},
      {0x03, "SS_ICON", "Icon/CHECKBOX", "Edge/EDIT"},
      {0x04, "SS_BLACKRECT", "Static/CHECKBOX", "Static/CHECKBOX"},
      {0x05, "SS_GRAYRECT", "None/", "None/"},
      {0x06, "SS_WHITERECT", "None/", "None/"},
      {0x07, "SS_BLACKFRAME", "Static/CHECKBOX", "Static/CHECKBOX"},
      {0x08, "SS_GRAYFRAME", "Static/CHECKBOX", "Static/CHECKBOX"},
      {0x09, "SS_WHITEFRAME", "Static/CHECKBOX", "Static/CHECKBOX"},
      {0x0A, "SS_USERITEM", "Static/CHECKBOX", "Static/CHECKBOX"},
      {0x0B, "SS_SIMPLE", "None/", "None/"},
      {0x0C, "SS_LEFTNOWORDWRAP", "Static/CHECKBOX", "Static/CHECKBOX"},
      {0x0D, "SS_OWNERDRAW", "None/", "None/"},
      {0x0E, "SS_BITMAP", "Icon/CHECKBOX", "Edge/EDIT"},
      {0x0F, "SS_ENHMETAFILE", "None/", "None/"},
      {0x10, "SS_ETCHEDHORZ", "Static/CHECKBOX", "Static/CHECKBOX"},
      {0x11, "SS_ETCHEDVERT", "Static/CHECKBOX", "Static/CHECKBOX"},
      {0x12, "SS_ETCHEDFRAME", "Static/CHECKBOX", "Static/CHECKBOX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SS_NOTIFY and SS_CENTERIMAGE beside the type change nothing.
    EXPECT_EQ(KindOf(ChooseWrapper("static", c.type | 0x100 | 0x200, 0, true)), c.plain);
    // The edge bit, 0x20000, belongs to the extended style, the third argument; in the style
    // argument it would mean something else.
    EXPECT_EQ(KindOf(ChooseWrapper("static", c.type, 0x20000, true)), c.edged);
  }
}

TEST(DialogWrapperTable, OtherClasses) {
  struct Case {
    const char* cls;
    uint32_t style;
    bool visible;
    const char* want;
  };
  // Classes listed twice show what else decides beside the name. An edit needs to be visible,
  // style 0x2000 leaves a tab control without a wrapper, and style 0x200 on a tool bar changes
  // only the section, not the kind.
  static const Case cases[] = {
      {"#32770", 0, true, "TransPanel/CHECKBOX"},
      {"shbrowseforfolder", 0, true, "TransPanel/CHECKBOX"},
      {"tpanel", 0, true, "Panel/CHECKBOX"},
      {"tsilentpaintpanel", 0, true, "Panel/GROUPBOX"},
      {"edit", 0, true, "Edit/EDIT"},
      {"edit", 0, false, "None/"},
      {"combobox", 0, true, "ComboBox/COMBOBOX"},
      {"combolbox", 0, true, "ComboList/COMBOBOX"},
      {"comboboxex32", 0, true, "ComboBox/COMBOBOX"},
      {"scrollbar", 0x10, true, "Sizer/CHECKBOX"},
      {"scrollbar", 0x01, true, "None/"},
      {"systabcontrol32", 0, true, "TabControl/PAGECONTROL"},
      {"systabcontrol32", 0x2000, true, "None/"},
      {"syslistview32", 0, true, "ListView/EDIT"},
      {"msctls_updown32", 0, true, "UpDownBtn/SPEEDBUTTON_SMALL"},
      {"msctls_trackbar32", 0, true, "TrackBar/TRACKBAR"},
      {"listbox", 0, true, "ListBox/EDIT"},
      {"link window", 0, true, "Link/CHECKBOX"},
      {"syslink", 0, true, "Link/CHECKBOX"},
      {"toolbarwindow32", 0x200, true, "ToolBar/BAR"},
      {"toolbarwindow32", 0, true, "ToolBar/CHECKBOX"},
      {"systreeview32", 0, true, "TreeView/EDIT"},
      {"msctls_progress32", 0, true, "None/"},
      // Compared exactly with the lower-cased name.
      {"Edit", 0, true, "None/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " " + std::to_string(c.style));
    EXPECT_EQ(KindOf(ChooseWrapper(c.cls, c.style, 0, c.visible)), c.want);
  }
  // A choice also carries settings that KindOf leaves out, so the table above cannot catch a
  // change in them.
  const auto edit = ChooseWrapper("edit", 0, 0, true);
  EXPECT_TRUE(edit.DialogMode && edit.RepaintIfFramed && edit.ClearPaintBlock);
  EXPECT_EQ(ChooseWrapper("msctls_updown32", 0, 0, true).LeftInset, 2);
  EXPECT_TRUE(ChooseWrapper("tpanel", 0, 0, true).VisitPanelChildren);
}

namespace {

// The accepted starting point for raw dialogs. Fields not set here keep the defaults of
// TacFormFacts, so changing a default there can change what these tests prove.
TacFormFacts Dialog() {
  TacFormFacts f;
  f.HasDefaultManager = true;
  f.ClassName = "#32770";
  f.Style = 0x94C800C4;  // popup, caption (with border), system menu
  return f;
}

// The accepted starting point for forms. The class name is a parameter because the message form
// follows a different rule.
TacFormFacts Form(const char* cls = "TForm1") {
  TacFormFacts f;
  f.HasDefaultManager = true;
  f.IsForm = true;
  f.ClassName = cls;
  f.Style = 0x16CF0000;
  return f;
}

}  // namespace

TEST(AddSupportedForm, Dialogs) {
  // The unchanged record has to be accepted first, or the refusals below would prove nothing about
  // the facts they change.
  EXPECT_EQ(DecideSupportedForm(Dialog()), TacFormAction::DialogProvider);
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*change)(TacFormFacts&);
  };
  // Each row spoils one fact. The trailing blank in "#32770 " shows that the class name has to
  // match as a whole.
  static const Case refused[] = {
      {"no manager", [](TacFormFacts& f) { f.HasDefaultManager = false; }},
      {"application going", [](TacFormFacts& f) { f.AppDestroying = true; }},
      {"skinned already", [](TacFormFacts& f) { f.AlreadySkinned = true; }},
      {"borderless popup", [](TacFormFacts& f) { f.Style = 0x80000000; }},
      {"in the list", [](TacFormFacts& f) { f.InSupportedList = true; }},
      {"other class", [](TacFormFacts& f) { f.ClassName = "#32771"; }},
      {"class case", [](TacFormFacts& f) { f.ClassName = "#32770 "; }},
      {"embedded", [](TacFormFacts& f) { f.HasParent = true; }},
      {"dialogs rule off", [](TacFormFacts& f) { f.RuleStdDialogs = false; }},
      {"two shown", [](TacFormFacts& f) { f.VisibleDialogs = 2; }},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    // A fresh record for each row keeps one row's change from causing the next row's refusal.
    TacFormFacts f = Dialog();
    c.change(f);
    EXPECT_EQ(DecideSupportedForm(f), TacFormAction::NotCandidate);
  }
  // One shown: still skinned; with the level reached, a dialog with a tool
  // bar (a file dialog) still is, and only then is the tool bar looked for.
  TacFormFacts one = Dialog();
  one.VisibleDialogs = 1;
  bool asked = false;
  // The answer is false so that a tool bar cannot be what gets this dialog accepted.
  one.HasToolBar = [&] {
    asked = true;
    return false;
  };
  EXPECT_EQ(DecideSupportedForm(one), TacFormAction::DialogProvider);
  EXPECT_FALSE(asked);
  TacFormFacts file = Dialog();
  file.VisibleDialogs = 5;
  file.HasToolBar = [] { return true; };
  EXPECT_EQ(DecideSupportedForm(file), TacFormAction::DialogProvider);
  TacFormFacts level3 = Dialog();
  // Two shown dialogs are refused at the default level, as in the table above, but stay below a
  // level of 3.
  level3.DialogsLevel = 3;
  level3.VisibleDialogs = 2;
  EXPECT_EQ(DecideSupportedForm(level3), TacFormAction::DialogProvider);
  // A popup with a border (WS_POPUP | WS_BORDER) is a candidate.
  TacFormFacts bordered = Dialog();
  // This differs from the refused borderless popup, 0x80000000, only by the border bit 0x00800000.
  bordered.Style = 0x80800000;
  EXPECT_EQ(DecideSupportedForm(bordered), TacFormAction::DialogProvider);
}

TEST(AddSupportedForm, Forms) {
  EXPECT_EQ(DecideSupportedForm(Form()), TacFormAction::FormProvider);
  // Tags with every bit of -98 set are the library's own windows.
  for (Integer tag : {-98, -97, -66, -65, -34, -33, -2, -1}) {
    // The low byte of -98 is 0x9E, with bits 0x01, 0x20 and 0x40 clear. Setting these in every
    // combination gives exactly the eight tags listed; -98 + 0x20, for example, is -66.
    TacFormFacts f = Form();
    f.Tag = tag;
    EXPECT_EQ(DecideSupportedForm(f), TacFormAction::NotCandidate) << tag;
  }
  // Near misses: -3 ends in 0xFD and -99 in 0x9D, and both lack bit 0x02, which -98 has set.
  for (Integer tag : {0, 1, -3, -99, 98}) {
    TacFormFacts f = Form();
    f.Tag = tag;
    EXPECT_EQ(DecideSupportedForm(f), TacFormAction::FormProvider) << tag;
  }
  TacFormFacts loading = Form();
  // Loading has an answer of its own, LeaveAlone, distinct from a refusal. The same record, still
  // loading, is accepted once it is an MDI child.
  loading.Loading = true;
  EXPECT_EQ(DecideSupportedForm(loading), TacFormAction::LeaveAlone);
  loading.MDIChild = true;
  EXPECT_EQ(DecideSupportedForm(loading), TacFormAction::FormProvider);
  TacFormFacts skipped = Form();
  skipped.InSkipList = true;
  EXPECT_EQ(DecideSupportedForm(skipped), TacFormAction::NotCandidate);
  // The message dialog goes by the dialogs rule, any other form by the forms rule.
  TacFormFacts msg = Form("TMessageForm");
  // The rules are switched off one after the other on the same record. As the forms rule alone
  // changes nothing here, the refusal that follows comes from the dialogs rule; the plain form
  // below shows the reverse.
  msg.RuleStdForms = false;
  EXPECT_EQ(DecideSupportedForm(msg), TacFormAction::FormProvider);
  msg.RuleStdDialogs = false;
  EXPECT_EQ(DecideSupportedForm(msg), TacFormAction::NotCandidate);
  TacFormFacts plain = Form();
  plain.RuleStdDialogs = false;
  EXPECT_EQ(DecideSupportedForm(plain), TacFormAction::FormProvider);
  plain.RuleStdForms = false;
  EXPECT_EQ(DecideSupportedForm(plain), TacFormAction::NotCandidate);
  // A form with a parent is still a candidate (only raw dialogs check it).
  TacFormFacts parented = Form();
  parented.HasParent = true;
  EXPECT_EQ(DecideSupportedForm(parented), TacFormAction::FormProvider);
}
