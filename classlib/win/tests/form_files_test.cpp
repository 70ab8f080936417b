// Form files as a form designer writes them: named constants, anchors with
// an alignment, up-down buttons beside their buddies, list view items and
// references to components without a name of their own. Each loads, reads
// back, and survives saving and loading again with the same text.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classlib/rtl/Filer.h"
#include "classlib/rtl/FormStream.h"
#include "classlib/win/ActnList.h"
#include "classlib/win/ComCtrls.h"
#include "classlib/win/ComCtrlsViews.h"
#include "classlib/win/Dialogs.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/ImgList.h"
#include "classlib/win/Menus.h"
#include "classlib/win/StdCtrls.h"
#include "classlib/win/tests/ComCtrlsTestUtil.h"

namespace {

// A form read from Text and shown, so that every control has its window, or
// left hidden with its windows made; a text whose root is a data module is
// read into one.
class FormFile {
 public:
  explicit FormFile(const std::string& Text, bool Shown = true) {
    // Looks no further than the first line, where the root stands, so the same words deeper in the
    // text cannot change the kind of root.
    if (Text.substr(0, Text.find('\n')).find(": TDataModule") != std::string::npos)
      root = new TDataModule(nullptr, 1);
    else
      root = form = Forms::Create<TForm>(nullptr);
    // A constructor that throws gets no destructor call, so the root is freed here before the
    // error goes on to the tests that expect it.
    try {
      Filer::ReadComponentText(Text, root);
    } catch (...) {
      System::Free(root);
      throw;
    }
    // One read with Visible = True is on the screen already.
    if (form && !form->Visible()) {
      // A hidden form still gets its window through HandleNeeded, so checks may ask for its handle
      // in both modes.
      if (Shown)
        form->Show();
      else
        form->HandleNeeded();
    }
    wintest::Pump();
  }
  // Pumping after the free lets messages left over from this form be handled before the next one
  // is built.
  ~FormFile() {
    System::Free(root);
    wintest::Pump();
  }
  // A copy would free the same root a second time.
  FormFile(const FormFile&) = delete;
  FormFile& operator=(const FormFile&) = delete;

  // Looks among the root's own components only; parts of an inline frame have to be found through
  // the frame. A missing name and a wrong class both give a recorded failure and null, and the
  // test runs on, so callers assert the result before using it.
  template <class T>
  T* Get(const char* Name) const {
    auto* c = dynamic_cast<T*>(root->FindComponent(Name));
    if (!c) ADD_FAILURE() << Name << " missing";
    return c;
  }
  // Writes the binary form first and turns that into text, so a save exercises the writer and the
  // converter together.
  std::string Save() const {
    TWriter w;
    w.WriteRootComponent(root);
    return Formstream::ObjectBinaryToText(w.Data());
  }

  // The one owning pointer. For a form, form below is the same object; for a data module, form
  // stays null and must be tested before use.
  TComponent* root = nullptr;
  TForm* form = nullptr;
};

// Matches a whole line including its indent: "  Width = 320" is not found in "    Width = 320".
// The line needs a break on both sides, so the very first line of a text is never found.
bool Has(const std::string& Text, const std::string& Line) {
  return Text.find("\n" + Line + "\n") != std::string::npos;
}

// The hex digits of a binary property (PROP = {...}), without line breaks.
std::string BinaryValue(const std::string& Text, const std::string& Prop) {
  // An absent property gives an empty string, which no expected value in these tests equals.
  const size_t at = Text.find(Prop + " = {");
  if (at == std::string::npos) return "";
  // The four added characters are the blank, the equals sign, the blank and the brace, so from
  // stands on the first digit.
  const size_t from = at + Prop.size() + 4, to = Text.find('}', from);
  std::string hex;
  for (size_t i = from; i < to; ++i)
    if (!std::isspace(static_cast<unsigned char>(Text[i]))) hex += static_cast<char>(std::toupper(Text[i]));
  return hex;
}

// A bitmap's Data as the form holds it: its size, then a 2 x 2 24-bit BMP
// file of the resolution given (pixels per metre).
std::string BitmapData(uint32_t PixelsPerMetre) {
  std::vector<uint8_t> b;
  // Appends the n low bytes of v, lowest first: le(70, 4) gives 46 00 00 00.
  auto le = [&b](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  // The size in front of the file: 14 bytes of file header, 40 of info header and 16 of pixels
  // make 70.
  le(70, 4);
  b.push_back('B');
  b.push_back('M');
  // File size, reserved field and offset of the pixels (14 + 40 = 54), then the info header with
  // its own size, the width and the height.
  for (uint32_t v : {70u, 0u, 54u, 40u, 2u, 2u}) le(v, 4);
  // One plane, then 24 bits per pixel, as two-byte fields.
  le(1, 2);
  le(24, 2);
  // No compression, 16 bytes of pixels, the horizontal and vertical resolution, and no palette
  // counts.
  for (uint32_t v : {0u, 16u, PixelsPerMetre, PixelsPerMetre, 0u, 0u}) le(v, 4);
  // Two rows of two pixels. A row is 2 x 3 = 6 bytes and is padded with two zeros to a multiple of
  // four, so 2 x 8 = 16 bytes.
  for (uint8_t v : {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0, 0, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0, 0, 0})
    b.push_back(v);
  // Upper-case digits, high half first, the same shape BinaryValue returns, so the two strings can
  // be compared directly.
  std::string hex;
  for (uint8_t v : b) {
    static const char kDigits[] = "0123456789ABCDEF";
    hex += kDigits[v >> 4];
    hex += kDigits[v & 15];
  }
  return hex;
}

// Every windowed control of the form that is visible has its window on the
// screen, where its bounds say.
void ExpectOnScreen(TWinControl* Control) {
  // The traces pile up through the recursion, so a failure shows the chain of controls down to the
  // one at fault.
  SCOPED_TRACE(Control->Name());
  // Leaves just this call; the caller and the controls beside this one are still checked.
  ASSERT_TRUE(Control->HandleAllocated());
  EXPECT_TRUE(Control->Showing());
  EXPECT_TRUE(IsWindowVisible(Control->Handle()));
  // A control without a parent, such as the form itself, is checked for visibility but not for its
  // bounds.
  if (Control->Parent()) {
    RECT r{};
    GetWindowRect(Control->Handle(), &r);
    // Left and Top count from the parent's client area while GetWindowRect gives screen positions.
    // The rectangle is mapped as two points, its top left and bottom right corners.
    MapWindowPoints(nullptr, Control->Parent()->Handle(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, Control->Left());
    EXPECT_EQ(r.top, Control->Top());
    EXPECT_EQ(r.right - r.left, Control->Width());
    EXPECT_EQ(r.bottom - r.top, Control->Height());
  }
  // Hidden children are passed over with all they contain, and controls without a window of their
  // own drop out at the cast.
  for (Integer i = 0; i < Control->ControlCount(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(Control->Controls(i)); w && w->Visible()) ExpectOnScreen(w);
}

TEST(FormFiles, CharsetNamesLoadAndNamesAreWrittenWhereRegistered) {
  // Every standard character set name, with the value fonts get.
  const struct {
    const char* name;
    int value;
  } charsets[] = {
      {"ANSI_CHARSET", 0},          {"DEFAULT_CHARSET", 1},    {"SYMBOL_CHARSET", 2},
      {"MAC_CHARSET", 77},          {"SHIFTJIS_CHARSET", 128}, {"HANGEUL_CHARSET", 129},
      {"HANGUL_CHARSET", 129},      {"JOHAB_CHARSET", 130},    {"GB2312_CHARSET", 134},
      {"CHINESEBIG5_CHARSET", 136}, {"GREEK_CHARSET", 161},    {"TURKISH_CHARSET", 162},
      {"VIETNAMESE_CHARSET", 163},  {"HEBREW_CHARSET", 177},   {"ARABIC_CHARSET", 178},
      {"BALTIC_CHARSET", 186},      {"RUSSIAN_CHARSET", 204},  {"THAI_CHARSET", 222},
      {"EASTEUROPE_CHARSET", 238},  {"OEM_CHARSET", 255},
  };
  // Load only: HANGEUL_CHARSET and HANGUL_CHARSET share the value 129, so a number cannot tell
  // which of the two names was read.
  for (const auto& c : charsets) {
    SCOPED_TRACE(c.name);
    FormFile f(std::string("object F: TForm\n  Font.Charset = ") + c.name + "\nend\n");
    EXPECT_EQ(f.form->Font()->Charset(), c.value);
  }

  const std::string text =
      "object F: TForm\n"
      "  Font.Charset = DEFAULT_CHARSET\n"
      "  Font.Color = clWindowText\n"
      "  object L: TLabel\n"
      "    Cursor = crHandPoint\n"
      "    Font.Charset = RUSSIAN_CHARSET\n"
      "    Font.Color = clRed\n"
      "    ParentFont = False\n"
      "  end\n"
      "end\n";
  FormFile f(text);
  auto* l = f.Get<TLabel>("L");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->Cursor(), crHandPoint);
  EXPECT_EQ(l->Font()->Charset(), 204);
  EXPECT_EQ(l->Font()->Color(), clRed);
  // The lines are searched with their indent, which keeps the form's Font.Charset apart from the
  // label's.
  const std::string saved = f.Save();
  for (const char* line :
       {"  Font.Charset = DEFAULT_CHARSET", "  Font.Color = clWindowText", "    Cursor = crHandPoint",
        "    Font.Charset = RUSSIAN_CHARSET", "    Font.Color = clRed"})
    EXPECT_TRUE(Has(saved, line)) << line << " in\n" << saved;
  // Compared with the first save rather than the handwritten text, whose order and choice of lines
  // the writer need not repeat.
  EXPECT_EQ(FormFile(saved).Save(), saved);
}

TEST(FormFiles, AnchorsAreKeptWhicheverOrderAlignComesIn) {
  // The same two properties in both orders: setting Align while loading must not wipe anchors read
  // before it, nor lose those that come after.
  const char* orders[] = {
      "    Anchors = [akLeft, akTop, akRight]\n    Align = alTop\n",
      "    Align = alTop\n    Anchors = [akLeft, akTop, akRight]\n",
  };
  for (const char* lines : orders) {
    SCOPED_TRACE(lines);
    FormFile f(std::string("object F: TForm\n  object P: TPanel\n") + lines + "  end\nend\n");
    auto* p = f.Get<TPanel>("P");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Align(), alTop);
    EXPECT_EQ(p->Anchors(), (TAnchors{akLeft, akTop, akRight}));
    const std::string saved = f.Save();
    FormFile again(saved);
    EXPECT_EQ(again.Get<TPanel>("P")->Anchors(), (TAnchors{akLeft, akTop, akRight}));
    // Equal text shows that the order the writer picks also loads back to the same panel.
    EXPECT_EQ(again.Save(), saved);
  }
  // Aligning at run time still starts from the plain anchors.
  FormFile f("object F: TForm\n  object P: TPanel\n    Anchors = [akLeft, akTop, akRight]\n  end\nend\n");
  f.Get<TPanel>("P")->SetAlign(alBottom);
  // akRight from the file is gone and alBottom has not added akBottom.
  EXPECT_EQ(f.Get<TPanel>("P")->Anchors(), (TAnchors{akLeft, akTop}));
}

TEST(FormFiles, UpDownKeepsItsSizeAndItsBuddyKeepsItsWidth) {
  const std::string text =
      "object F: TForm\n"
      "  object H: TUpDown\n"
      "    Left = 8\n"
      "    Top = 8\n"
      "    Width = 40\n"
      "    Height = 17\n"
      "    Orientation = udHorizontal\n"
      "  end\n"
      "  object E: TEdit\n"
      "    Left = 8\n"
      "    Top = 40\n"
      "    Width = 60\n"
      "    Height = 21\n"
      "  end\n"
      "  object V: TUpDown\n"
      "    Left = 68\n"
      "    Top = 40\n"
      "    Width = 16\n"
      "    Height = 21\n"
      "    Associate = E\n"
      "  end\n"
      "end\n";
  // Round 0 reads the handwritten text, round 1 the save of round 0, round 2 the save of round 1.
  // The text saved in round 1 is kept in first and must come out again in round 2; the save of
  // round 0 is not compared.
  std::string saved = text, first;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    FormFile f(saved);
    auto* h = f.Get<TUpDown>("H");
    auto* e = f.Get<TEdit>("E");
    auto* v = f.Get<TUpDown>("V");
    ASSERT_TRUE(h && e && v);
    // Width and Height stand before Orientation in the text. If the orientation swapped them while
    // loading, as it does at run time, this would be 17 x 40.
    EXPECT_EQ(h->Width(), 40);
    EXPECT_EQ(h->Height(), 17);
    // The window is measured as well, since its size could differ from the one the library holds.
    RECT r;
    GetWindowRect(h->Handle(), &r);
    EXPECT_EQ(r.right - r.left, 40);
    EXPECT_EQ(r.bottom - r.top, 17);
    // The edit keeps its width, in the library and in its window; the arrows sit beside it.
    EXPECT_EQ(e->Width(), 60);
    GetWindowRect(e->Handle(), &r);
    EXPECT_EQ(r.right - r.left, 60);
    // 8 + 60 = 68, directly at the right edge of the edit.
    EXPECT_EQ(v->Left(), e->Left() + e->Width());
    EXPECT_EQ(v->Associate(), e);
    saved = f.Save();
    if (round == 1) first = saved;
    if (round == 2) {
      EXPECT_EQ(saved, first);
    }
  }
  // Turned at run time, the size turns with it.
  auto* turned = new TUpDown(nullptr);
  // 16 x 40 upright; the turn to horizontal exchanges the two and gives 40 x 16.
  turned->SetBounds(0, 0, 16, 40);
  turned->SetOrientation(udHorizontal);
  EXPECT_EQ(turned->Width(), 40);
  EXPECT_EQ(turned->Height(), 16);
  System::Free(turned);
}

// A list view that publishes its items, as the skinned one does.
class TItemsListView : public TListView {
  MX_CLASS(TItemsListView, TListView)
 public:
  explicit TItemsListView(TComponent* AOwner) : TListView(AOwner) {}
  // Has to run before a text with Items.Data for this class is read or saved. More than one test
  // calls it, so in a full run the registration is repeated.
  static void Publish() {
    Typinfo::Register<TItemsListView>().Prop("Items", &TItemsListView::Items, nullptr);
  }
};

TEST(FormFiles, ListViewItemsAddedAtRunTimeSurviveSaveAndLoad) {
  TItemsListView::Publish();
  FormFile f("object F: TForm\n  object LV: TItemsListView\n    ViewStyle = vsReport\n  end\nend\n");
  auto* lv = f.Get<TListView>("LV");
  ASSERT_NE(lv, nullptr);
  lv->Columns()->Add()->SetCaption("A");
  lv->Columns()->Add()->SetCaption("B");
  lv->Columns()->Add()->SetCaption("C");
  TListItem* a = lv->Items()->Add();
  // The hex escape stops after D6 because z is not a hex digit, which leaves a single 8-bit
  // character beyond ASCII in the caption.
  a->SetCaption("Fahrer \xD6zdemir");
  a->SetImageIndex(2);
  a->SubItems()->Add("12.04.2024");
  // An empty sub-item still counts: it has to come back as the second of two, not be dropped.
  a->SubItems()->Add("");
  // Given to the first sub-item alone, so the reload must tell a set image index from an unset
  // one.
  a->SetSubItemImages(0, 5);
  // The opposite of the first item: no caption, no sub-items, just a state index.
  TListItem* b = lv->Items()->Add();
  b->SetCaption("");
  b->SetStateIndex(1);
  const std::string saved = f.Save();
  EXPECT_NE(saved.find("    Items.Data = {"), std::string::npos) << saved;

  FormFile again(saved);
  auto* lv2 = again.Get<TListView>("LV");
  ASSERT_NE(lv2, nullptr);
  ASSERT_EQ(lv2->Items()->Count(), 2);
  // Asks the window itself, so items held by the library but never handed to the control would
  // show up as a difference.
  EXPECT_EQ(SendMessageA(lv2->Handle(), LVM_GETITEMCOUNT, 0, 0), 2);
  TListItem* a2 = lv2->Items()->Item(0);
  EXPECT_EQ(a2->Caption(), "Fahrer \xD6zdemir");
  EXPECT_EQ(a2->ImageIndex(), 2);
  // Never set on this item, so it must come back as -1 and not as 0, which would be a valid index.
  EXPECT_EQ(a2->StateIndex(), -1);
  ASSERT_EQ(a2->SubItems()->Count(), 2);
  EXPECT_EQ(a2->SubItems()->Strings(0), "12.04.2024");
  EXPECT_EQ(a2->SubItems()->Strings(1), "");
  EXPECT_EQ(a2->SubItemImages(0), 5);
  EXPECT_EQ(a2->SubItemImages(1), -1);
  char buf[64] = {};
  LVITEMA it{};
  // Column 0 is the caption, so column 1 shows SubItems 0. The buffer and its size have to be
  // filled in before the message is sent.
  it.iSubItem = 1;
  it.pszText = buf;
  it.cchTextMax = sizeof buf;
  SendMessageA(lv2->Handle(), LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&it));
  EXPECT_STREQ(buf, "12.04.2024");
  TListItem* b2 = lv2->Items()->Item(1);
  EXPECT_EQ(b2->Caption(), "");
  EXPECT_EQ(b2->StateIndex(), 1);
  // The second item must not pick up sub-items from the one before it.
  EXPECT_EQ(b2->SubItems()->Count(), 0);
  EXPECT_EQ(again.Save(), saved);

  // Damaged item data is refused and leaves no items behind.
  for (const char* data : {"05000000", "01000000FFFFFFFFFFFFFFFF10000000", "00000000FF"}) {
    SCOPED_TRACE(data);
    // The throw comes out of FormFile's constructor, which has already freed the half-read form,
    // so the test has nothing to clean up.
    EXPECT_THROW(FormFile(std::string("object F: TForm\n  object LV: TItemsListView\n    Items.Data = {") +
                          data + "}\n  end\nend\n"),
                 EReadError);
  }
}

TEST(FormFiles, AFocusedUnnamedPartIsSavedAsItsNamedOwner) {
  // A composite control whose focusable part it made itself, without a name.
  FormFile f("object F: TForm\n  object M: TPanel\n  end\nend\n");
  auto* m = f.Get<TPanel>("M");
  ASSERT_NE(m, nullptr);
  // Owned by the panel and left without a name, so the form's text has no way to refer to it
  // directly.
  auto* inner = new TEdit(m);
  inner->SetParent(m);
  f.form->SetActiveControl(inner);
  const std::string saved = f.Save();
  // The writer goes from the unnamed edit to its named owner M.
  EXPECT_TRUE(Has(saved, "  ActiveControl = M")) << saved;
  FormFile again(saved);
  // The text names just M, so after reloading the panel itself is the active control.
  EXPECT_EQ(again.form->ActiveControl(), again.Get<TPanel>("M"));
}

// How often Line stands in Text.
int Count(const std::string& Text, const std::string& Line) {
  // The search goes on one character after the last hit, so the break that ends one line can also
  // begin the next. In "\nX\nX\n" the hits for X are at 0 and 2, which makes two; skipping the
  // whole hit would miss the second.
  int n = 0;
  for (size_t at = Text.find("\n" + Line + "\n"); at != std::string::npos;
       at = Text.find("\n" + Line + "\n", at + 1))
    ++n;
  return n;
}

// Forms in the shape a designer writes them load, read back what they set,
// write every line again (once) and survive two saves and reloads with the
// same text.
TEST(FormFiles, DesignerFormsSurviveTwoSaves) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> lines;  // each written exactly once
    // Runs in each of the three rounds, for the shown and the hidden form, and before the save. It
    // must therefore hold in both modes and leave the form in the state the text should describe.
    std::function<void(const FormFile&)> check;
    bool mdi = false;  // read as a child of an MDI main form
  };
  // Where a form's window is put back to when it is restored.
  const auto restoredBounds = [](TForm* Form) {
    WINDOWPLACEMENT wp{};
    // GetWindowPlacement needs the structure's length set before the call.
    wp.length = sizeof wp;
    GetWindowPlacement(Form->Handle(), &wp);
    const RECT& r = wp.rcNormalPosition;
    // Turned from corners into left, top, width and height, so it compares directly with the
    // numbers in the form text.
    return std::vector<LONG>{r.left, r.top, r.right - r.left, r.bottom - r.top};
  };
  std::string cursors;
  const struct {
    const char* name;
    TCursor value;
  } kCursors[] = {
      {"crDefault", 0},     {"crNone", -1},     {"crArrow", -2},    {"crCross", -3},     {"crIBeam", -4},
      {"crSizeNESW", -6},   {"crSizeNS", -7},   {"crSizeNWSE", -8}, {"crSizeWE", -9},    {"crUpArrow", -10},
      {"crHourGlass", -11}, {"crDrag", -12},    {"crNoDrop", -13},  {"crHSplit", -14},   {"crVSplit", -15},
      {"crMultiDrag", -16}, {"crSQLWait", -17}, {"crNo", -18},      {"crAppStart", -19}, {"crHelp", -20},
      {"crHandPoint", -21}, {"crSizeAll", -22},
  };
  // One panel for each cursor. Skipping the two letters "cr" gives its name, so crHSplit belongs
  // to P_HSplit; the check builds the same name again.
  for (const auto& c : kCursors)
    cursors += std::string("  object P_") + (c.name + 2) + ": TPanel\n    Cursor = " + c.name + "\n  end\n";
  // 100 characters in words, wrapped by a 200-pixel memo; about 40 KB of text.
  static const std::string kLongLine = [] {
    // "Wort" and twenty times " Wort" make 104 characters, cut back to 100. The cut falls right
    // after a blank, so the line ends in one and that blank has to survive too. Being static, the
    // string can be used by the check without a capture.
    std::string line;
    while (line.size() < 100) line += line.empty() ? "Wort" : " Wort";
    return line.substr(0, 100);
  }();
  // 800 lines of 50 equal letters, running through a to z again and again; the last one also
  // closes the list with a bracket.
  std::string kBigLines;
  for (int i = 0; i < 800; ++i)
    kBigLines += "      '" + std::string(50, static_cast<char>('a' + i % 26)) + (i < 799 ? "'\n" : "')\n");
  const Case cases[] = {
      {"actions in their list, linked from a menu",
       "object F: TForm\n"
       "  Menu = MM\n"
       "  object MM: TMainMenu\n"
       "    object MI: TMenuItem\n"
       "      Action = A1\n"
       "    end\n"
       "  end\n"
       "  object AL: TActionList\n"
       "    object A1: TAction\n"
       "      Caption = 'Eins'\n"
       "    end\n"
       "    object A2: TAction\n"
       "      Category = 'Datei'\n"
       "      Caption = 'Zwei'\n"
       "    end\n"
       "  end\n"
       "end\n",
       {"    object A1: TAction", "    object A2: TAction", "      Action = A1"},
       [](const FormFile& f) {
         // Menu = MM and Action = A1 both stand before the objects they name, so the reader has to
         // settle such references later.
         auto* list = f.Get<TActionList>("AL");
         auto* a1 = f.Get<TAction>("A1");
         auto* item = f.Get<TMenuItem>("MI");
         ASSERT_TRUE(list && a1 && item);
         ASSERT_EQ(list->ActionCount(), 2);
         EXPECT_EQ(list->Actions(0), a1);
         EXPECT_EQ(list->Actions(1)->Category(), "Datei");
         EXPECT_EQ(item->Action(), a1);
         // The menu item's text has no caption of its own; this one comes from the linked action.
         EXPECT_EQ(item->Caption(), "Eins");
       }},
      {"an inline frame with controls and a menu of its own",
       "object F: TForm\n"
       "  ActiveControl = Frame1.E\n"
       "  inline Frame1: TFrame\n"
       "    Left = 8\n"
       "    Top = 8\n"
       "    Width = 200\n"
       "    Height = 100\n"
       "    PopupMenu = Frame1.PM\n"
       "    TabOrder = 0\n"
       "    object P: TPanel\n"
       "      Left = 4\n"
       "      Top = 30\n"
       "      Width = 150\n"
       "      Height = 40\n"
       "      TabOrder = 1\n"
       "      object L: TLabel\n"
       "        Left = 2\n"
       "        Top = 2\n"
       "        Caption = 'im Rahmen'\n"
       "      end\n"
       "    end\n"
       "    object E: TEdit\n"
       "      Left = 4\n"
       "      Top = 4\n"
       "      TabOrder = 0\n"
       "      Text = 'Rahmen'\n"
       "    end\n"
       "    object PM: TPopupMenu\n"
       "    end\n"
       "  end\n"
       "end\n",
       {"  inline Frame1: TFrame", "  ActiveControl = Frame1.E", "      Text = 'Rahmen'",
        "    PopupMenu = Frame1.PM", "        Caption = 'im Rahmen'"},
       [](const FormFile& f) {
         auto* frame = f.Get<TFrame>("Frame1");
         ASSERT_NE(frame, nullptr);
         EXPECT_TRUE(frame->ComponentState().Contains(csInline));
         // Parts of an inline frame belong to the frame, so they are looked up there.
         auto* e = dynamic_cast<TEdit*>(frame->FindComponent("E"));
         auto* l = dynamic_cast<TLabel*>(frame->FindComponent("L"));
         auto* pm = dynamic_cast<TPopupMenu*>(frame->FindComponent("PM"));
         ASSERT_TRUE(e && l && pm);
         // The name E must not leak into the form, where a second frame of the same kind would
         // clash with it.
         EXPECT_EQ(f.form->FindComponent("E"), nullptr);
         EXPECT_EQ(e->Text(), "Rahmen");
         EXPECT_EQ(l->Parent(), frame->FindComponent("P"));
         EXPECT_EQ(frame->PopupMenu(), pm);
         // The dotted name stands before the frame in the text and still has to reach the edit
         // inside it.
         EXPECT_EQ(f.form->ActiveControl(), e);
       }},
      {"designer lines: non-visual positions, the create order",
       "object F: TForm\n"
       "  OldCreateOrder = True\n"
       "  object PM: TPopupMenu\n"
       "    Left = 56\n"
       "    Top = 8\n"
       "  end\n"
       "  object IL: TImageList\n"
       "    Left = 88\n"
       "    Top = -8\n"
       "  end\n"
       "  object OD: TOpenDialog\n"
       "    Left = 120\n"
       "  end\n"
       "  object T: TTimer\n"
       "    Enabled = False\n"
       "    Top = 40\n"
       "  end\n"
       "  object AL: TActionList\n"
       "    Left = 700\n"
       "    Top = 8\n"
       "  end\n"
       "end\n",
       {"  OldCreateOrder = True", "    Left = 56", "    Top = -8", "    Left = 120", "    Top = 40",
        "    Left = 700"},
       [](const FormFile& f) {
         EXPECT_TRUE(f.form->OldCreateOrder());
         const struct {
           const char* name;
           Integer left, top;
         } at[] = {{"PM", 56, 8}, {"IL", 88, -8}, {"OD", 120, 0}, {"T", 0, 40}, {"AL", 700, 8}};
         // A coordinate the text leaves out reads as 0: OD has no Top and T has no Left. The
         // negative one and the one far to the right must come back unchanged.
         for (const auto& a : at) {
           TComponent* c = f.form->FindComponent(a.name);
           ASSERT_NE(c, nullptr) << a.name;
           EXPECT_EQ(c->DesignLeft(), a.left) << a.name;
           EXPECT_EQ(c->DesignTop(), a.top) << a.name;
         }
       }},
      {"a form saved while shown, its controls laid out",
       "object F: TForm\n"
       "  Left = 40\n"
       "  Top = 30\n"
       "  Width = 320\n"
       "  Height = 240\n"
       "  Visible = True\n"
       "  object P: TPanel\n"
       "    Align = alTop\n"
       "    Height = 50\n"
       "    object E: TEdit\n"
       "      Left = 8\n"
       "      Top = 12\n"
       "    end\n"
       "  end\n"
       "  object M: TMemo\n"
       "    Align = alClient\n"
       "  end\n"
       "end\n",
       {"  Visible = True"},
       [](const FormFile& f) {
         // Holds for the hidden pass as well, because Visible = True in the text shows the form
         // while it is read.
         ASSERT_TRUE(f.form->Visible());
         ExpectOnScreen(f.form);
         // The panel above is aligned to the top with a height of 50, so the memo filling the rest
         // begins there.
         EXPECT_EQ(f.Get<TMemo>("M")->Top(), 50);
       }},
      {"a data module's components and design size",
       "object DM: TDataModule\n"
       "  OldCreateOrder = False\n"
       "  Left = 192\n"
       "  Top = 125\n"
       "  Height = 150\n"
       "  Width = 215\n"
       "  object OD: TOpenDialog\n"
       "    Filter = 'Text|*.txt'\n"
       "    Left = 40\n"
       "    Top = 16\n"
       "  end\n"
       "  object T: TTimer\n"
       "    Interval = 250\n"
       "    Left = 96\n"
       "  end\n"
       "  object AL: TActionList\n"
       "    Top = 64\n"
       "    object A1: TAction\n"
       "      Caption = 'Eins'\n"
       "    end\n"
       "  end\n"
       "end\n",
       {"  Left = 192", "  Top = 125", "  Height = 150", "  Width = 215", "    Filter = 'Text|*.txt'",
        "    Interval = 250", "    Left = 96", "    object A1: TAction"},
       [](const FormFile& f) {
         // The root is no form, so f.form is null and the check goes through root.
         auto* dm = dynamic_cast<TDataModule*>(f.root);
         ASSERT_NE(dm, nullptr);
         EXPECT_EQ(dm->DesignLeft(), 192);
         EXPECT_EQ(dm->DesignTop(), 125);
         // X is the width and Y the height, although the text gives Height first.
         EXPECT_EQ(dm->DesignSize().X, 215);
         EXPECT_EQ(dm->DesignSize().Y, 150);
         auto* od = f.Get<TOpenDialog>("OD");
         auto* t = f.Get<TTimer>("T");
         auto* a1 = f.Get<TAction>("A1");
         ASSERT_TRUE(od && t && a1);
         EXPECT_EQ(od->Filter(), "Text|*.txt");
         EXPECT_EQ(od->DesignLeft(), 40);
         EXPECT_EQ(t->Interval(), 250u);
         // The action is found from the root although it is nested in the list, and it must also
         // know that list.
         EXPECT_EQ(a1->ActionList(), f.Get<TActionList>("AL"));
         EXPECT_EQ(a1->Caption(), "Eins");
       }},
      {"a long line in a word-wrapping memo, and a long text",
       "object F: TForm\n"
       "  object M: TMemo\n"
       "    Width = 200\n"
       "    Lines.Strings = (\n"
       "      '" +
           kLongLine +
           "')\n"
           "  end\n"
           "  object Big: TMemo\n"
           "    Top = 100\n"
           "    Lines.Strings = (\n" +
           kBigLines +
           "  end\n"
           "end\n",
       {},
       [](const FormFile& f) {
         auto* m = f.Get<TMemo>("M");
         auto* big = f.Get<TMemo>("Big");
         ASSERT_TRUE(m && big);
         ASSERT_TRUE(m->WordWrap());
         if (f.form->Showing()) {
           ASSERT_TRUE(m->HandleAllocated() && big->HandleAllocated());
         }
         // The memo wraps these 100 characters over several rows at 200 pixels. Those breaks
         // belong to the display and must not split the line.
         ASSERT_EQ(m->Lines()->Count(), 1);
         EXPECT_EQ(m->Lines()->Strings(0), kLongLine);
         ASSERT_EQ(big->Lines()->Count(), 800);
         // 799 % 26 is 19, so the last line consists of the letter t.
         EXPECT_EQ(big->Lines()->Strings(799), std::string(50, 'a' + 799 % 26));
         // Each line is 50 letters and a two-character break, but the last has no break: 800 x 52
         // - 2 = 41598.
         EXPECT_EQ(big->Lines()->Text().size(), 800u * 52 - 2);
       }},
      {"lines every designer writes: a tool bar's caption, a form's popup menu",
       "object F: TForm\n"
       "  PopupMenu = PM\n"
       "  object TB: TToolBar\n"
       "    Caption = 'ToolBar1'\n"
       "  end\n"
       "  object PM: TPopupMenu\n"
       "  end\n"
       "end\n",
       {"  PopupMenu = PM", "    Caption = 'ToolBar1'"},
       [](const FormFile& f) {
         EXPECT_EQ(f.form->PopupMenu(), f.Get<TPopupMenu>("PM"));
         // The tool bar's caption has to be kept as a property and written back, whether or not
         // the bar displays it.
         EXPECT_EQ(f.Get<TToolBar>("TB")->Caption(), "ToolBar1");
       }},
      {"a picture's and a glyph's resolution",
       "object F: TForm\n"
       "  object I: TImage\n"
       "    Picture.Data = {07544269746D6170" +
           BitmapData(3780) +
           "}\n"
           "  end\n"
           "  object SB: TSpeedButton\n"
           "    Glyph.Data = {" +
           BitmapData(2835) +
           "}\n"
           "  end\n"
           "end\n",
       {},
       [](const FormFile& f) {
         // Saves once more inside the check, because the data may be broken over several lines in
         // the text; BinaryValue joins them for the comparison.
         const std::string text = f.Save();
         EXPECT_EQ(BinaryValue(text, "Picture.Data"), "07544269746D6170" + BitmapData(3780));
         // The glyph has another resolution than the picture, so one fixed value written for both
         // could not pass.
         EXPECT_EQ(BinaryValue(text, "Glyph.Data"), BitmapData(2835));
       }},
      {"every standard cursor name",
       "object F: TForm\n" + cursors + "end\n",
       {"    Cursor = crHSplit", "    Cursor = crSQLWait", "    Cursor = crSizeAll"},
       [&kCursors](const FormFile& f) {
         // The table is captured by reference, which holds because the checks run inside this
         // test, while it still exists.
         for (const auto& c : kCursors) {
           auto* p = dynamic_cast<TPanel*>(f.form->FindComponent(std::string("P_") + (c.name + 2)));
           ASSERT_NE(p, nullptr) << c.name;
           EXPECT_EQ(p->Cursor(), c.value) << c.name;
         }
       }},
      {"the older name of the sizing cursor",
       "object F: TForm\n  object P: TPanel\n    Cursor = crSize\n  end\nend\n",
       {"    Cursor = crSizeAll"},
       [](const FormFile& f) { EXPECT_EQ(f.Get<TPanel>("P")->Cursor(), crSizeAll); }},
      {"a memo's blank lines",
       "object F: TForm\n"
       "  object M: TMemo\n"
       "    Lines.Strings = (\n"
       "      'eins'\n"
       "      ''\n"
       "      'drei'\n"
       "      '')\n"
       "  end\n"
       "end\n",
       {"      ''"},
       [](const FormFile& f) {
         auto* m = f.Get<TMemo>("M");
         ASSERT_NE(m, nullptr);
         // The empty string at the end is a line of its own. The one in the middle is the single
         // match for the expected line, since the last is written with a closing bracket behind
         // it.
         ASSERT_EQ(m->Lines()->Count(), 4);
         EXPECT_EQ(m->Lines()->Strings(0), "eins");
         EXPECT_EQ(m->Lines()->Strings(1), "");
         EXPECT_EQ(m->Lines()->Strings(2), "drei");
         EXPECT_EQ(m->Lines()->Strings(3), "");
       }},
      {"an MDI child where it was designed",
       "object F: TForm\n"
       "  Left = 40\n"
       "  Top = 30\n"
       "  Width = 300\n"
       "  Height = 200\n"
       "  FormStyle = fsMDIChild\n"
       "  Visible = True\n"
       "end\n",
       {"  FormStyle = fsMDIChild", "  Left = 40", "  Width = 300"},
       [](const FormFile& f) {
         EXPECT_EQ(f.form->Position(), poDesigned);
         RECT r{};
         GetWindowRect(f.form->Handle(), &r);
         // A child's position counts from the window that holds the MDI children, so the screen
         // rectangle is mapped to that parent first.
         MapWindowPoints(nullptr, GetParent(f.form->Handle()), reinterpret_cast<POINT*>(&r), 2);
         EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right - r.left, r.bottom - r.top}),
                   std::vector<LONG>({40, 30, 300, 200}));
       },
       true},
      {"an MDI child, its style before its bounds",
       "object F: TForm\n"
       "  FormStyle = fsMDIChild\n"
       "  Visible = True\n"
       "  Left = 40\n"
       "  Top = 30\n"
       "  Width = 300\n"
       "  Height = 200\n"
       "end\n",
       {"  FormStyle = fsMDIChild", "  Left = 40", "  Width = 300"},
       [](const FormFile& f) {
         // Left and Top follow FormStyle and Visible in this text, so being made an MDI child
         // early must not replace the designed place with a default one.
         EXPECT_EQ(f.form->Position(), poDesigned);
         EXPECT_EQ(f.form->Left(), 40);
         EXPECT_EQ(f.form->Width(), 300);
       },
       true},
      {"a form saved maximised",
       "object F: TForm\n"
       "  Left = 40\n"
       "  Top = 30\n"
       "  Width = 320\n"
       "  Height = 240\n"
       "  WindowState = wsMaximized\n"
       "end\n",
       {"  Left = 40", "  Width = 320", "  Height = 240", "  WindowState = wsMaximized"},
       [&restoredBounds](const FormFile& f) {
         EXPECT_EQ(f.form->WindowState(), wsMaximized);
         // The hidden form has its state in the library only, so the window is examined just in
         // the shown pass.
         if (!f.form->Showing()) return;
         EXPECT_TRUE(IsZoomed(f.form->Handle()));
         // While maximised, the window must still remember the designed bounds, or restoring would
         // lead somewhere else.
         EXPECT_EQ(restoredBounds(f.form), std::vector<LONG>({40, 30, 320, 240}));
         ShowWindow(f.form->Handle(), SW_RESTORE);
         EXPECT_EQ(f.form->Width(), 320);
         EXPECT_EQ(f.form->Height(), 240);
         // Put back to maximised, because the save that follows this check must write wsMaximized
         // again.
         ShowWindow(f.form->Handle(), SW_MAXIMIZE);
       }},
      {"a form saved minimised",
       "object F: TForm\n"
       "  Left = 40\n"
       "  Top = 30\n"
       "  ClientHeight = 200\n"
       "  ClientWidth = 300\n"
       "  WindowState = wsMinimized\n"
       "end\n",
       {"  Left = 40", "  ClientHeight = 200", "  ClientWidth = 300", "  WindowState = wsMinimized"},
       [&restoredBounds](const FormFile& f) {
         EXPECT_EQ(f.form->WindowState(), wsMinimized);
         if (!f.form->Showing()) return;
         EXPECT_TRUE(IsIconic(f.form->Handle()));
         // Compares the left edge only; the text gives client sizes, and those are checked after
         // restoring.
         EXPECT_EQ(restoredBounds(f.form)[0], 40);
         ShowWindow(f.form->Handle(), SW_RESTORE);
         EXPECT_EQ(f.form->ClientWidth(), 300);
         EXPECT_EQ(f.form->ClientHeight(), 200);
         // Back to minimised, so that the following save still writes wsMinimized.
         ShowWindow(f.form->Handle(), SW_MINIMIZE);
       }},
  };
  for (const Case& c : cases)
    for (const bool shown : {true, false}) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(shown ? "shown" : "hidden");
      TForm* frame = nullptr;
      // The MDI frame has to exist and be shown before a child is read, and it stays through all
      // three rounds.
      if (c.mdi) {
        Forms::Application->CreateForm(frame);
        frame->SetFormStyle(fsMDIForm);
        frame->SetBounds(0, 0, 800, 600);
        frame->Show();
      }
      // As in the up-down test, the text saved in round 1 is the reference for round 2.
      std::string text = c.text, first;
      for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Lives for one round, so each form is gone before the next is read and before the MDI
        // frame is freed below.
        std::unique_ptr<FormFile> f;
        try {
          f = std::make_unique<FormFile>(text, shown);
        } catch (const Exception& e) {
          // The text goes into the failure, since in later rounds it is a saved one and stands
          // nowhere in the source. The remaining rounds would have nothing valid to read, so they
          // are dropped.
          ADD_FAILURE() << e.Message() << "\n" << text;
          break;
        }
        // A data module has no form and no window to look at.
        if (f->form && shown) {
          EXPECT_TRUE(f->form->Showing() && IsWindowVisible(f->form->Handle()));
        }
        // An assertion that fails inside the check leaves just the check; the save and the line
        // counts still run.
        c.check(*f);
        text = f->Save();
        // Exactly one: none means the property was lost, two that it was written twice.
        for (const std::string& line : c.lines) EXPECT_EQ(Count(text, line), 1) << line << " in\n" << text;
        if (round == 1) first = text;
        if (round == 2) {
          EXPECT_EQ(text, first);
        }
      }
      System::Free(frame);
      wintest::Pump();
    }
}

// Hidden, a form keeps the state its window had, also one the user gave it,
// and its file says that state.
TEST(FormFiles, AHiddenFormKeepsTheStateItsWindowHad) {
  const struct {
    int userShow;  // what the user did to the shown form, or 0
    TWindowState state;
    const char* line;
  } cases[] = {
      {0, wsMaximized, "  WindowState = wsMaximized"},
      {SW_RESTORE, wsNormal, nullptr},
      {SW_MINIMIZE, wsMinimized, "  WindowState = wsMinimized"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    FormFile f(
        "object F: TForm\n  Left = 40\n  Top = 30\n  Width = 320\n  Height = 240\n"
        "  WindowState = wsMaximized\nend\n");
    // The starting point of all three cases; without a maximised window the user's step below
    // would prove nothing.
    ASSERT_TRUE(IsZoomed(f.form->Handle()));
    // Goes straight to the window and past the form's own properties, as a click on the title bar
    // would, so the library has to notice the change by itself.
    if (c.userShow) ShowWindow(f.form->Handle(), c.userShow);
    f.form->Hide();
    wintest::Pump();
    EXPECT_EQ(f.form->WindowState(), c.state);
    const std::string text = f.Save();
    // The designed width, not that of the maximised or minimised window.
    EXPECT_TRUE(Has(text, "  Width = 320")) << text;
    if (c.line) {
      EXPECT_TRUE(Has(text, c.line)) << text;
    } else {
      // The normal state is the default and gets no line at all.
      EXPECT_EQ(text.find("WindowState"), std::string::npos) << text;
    }
    f.form->Show();
    wintest::Pump();
    // Showing the form again must bring back the state it was hidden in, not the one in the
    // original text.
    EXPECT_EQ(f.form->WindowState(), c.state);
  }
}

// A damaged or hostile form is refused with the component, the property and
// the text line, in the words of the text; a value a control refuses too.
TEST(FormFiles, ReadErrorsNameComponentPropertyAndLine) {
  // The owner-data cases below use Items.Data, which the class has to publish first.
  TItemsListView::Publish();
  // One well-formed item, shared by the two owner-data cases, so the refusal comes from OwnerData
  // and not from damaged bytes.
  const std::string item = "01000000FFFFFFFFFFFFFFFF010000004100000000";
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"object F: TForm\n  object B: TButton\n  end\n  object B: TButton\n  end\nend\n",
       "Error reading B on line 4: A component named B already exists"},
      {"object F: TForm\n"
       "  object P: TPanel\n"
       "    object E: TEdit\n"
       "    end\n"
       "  end\n"
       "  object U: TUpDown\n"
       "    Associate = E\n"
       "  end\n"
       "end\n",
       "Error reading U.Associate on line 7: Cannot associate with this control"},
      {"object F: TForm\n  object L: TLabel\n    Font.Charset = 300\n  end\nend\n",
       "Error reading L.Font.Charset on line 3: Value out of range for property Charset"},
      {"object F: TForm\n  object L: TLabel\n    Font.Charset = -7\n  end\nend\n",
       "Error reading L.Font.Charset on line 3: Value -7 out of range for Font.Charset"},
      {"object F: TForm\n  object L: TLabel\n    Font.Height = 32767\n  end\nend\n",
       "Error reading L.Font.Height on line 3: Font height 32767 out of range"},
      {"object F: TForm\n  object P: TPanel\n    Font.Height = -32767\n  end\nend\n",
       "Error reading P.Font.Height on line 3: Font height -32767 out of range"},
      {"object F: TForm\n  object B: TButton\n    Left = 'x'\n  end\nend\n",
       "Error reading B.Left on line 3: Integer expected, found a string"},
      {"object F: TForm\n"
       "  object LV: TListView\n"
       "    Columns = <\n"
       "      item\n"
       "        Caption = 'a'\n"
       "      end\n"
       "      item\n"
       "        Width = 'breit'\n"
       "      end>\n"
       "  end\n"
       "end\n",
       "Error reading LV.Columns[1].Width on line 8: Integer expected, found a string"},
      // Items for an owner-data view, whichever line comes first.
      {"object F: TForm\n  object LV: TItemsListView\n    OwnerData = True\n    Items.Data = {" + item +
           "}\n  end\nend\n",
       "Error reading LV.Items.Data on line 4: An owner-data list view takes no items"},
      {"object F: TForm\n  object LV: TItemsListView\n    Items.Data = {" + item +
           "}\n    OwnerData = True\n  end\nend\n",
       "Error reading LV.OwnerData on line 4: An owner-data list view takes no items"},
      // A data module lists no controls for the writer.
      {"object DM: TDataModule\n  object T: TTimer\n  end\n  object B: TButton\n    Caption = 'x'\n  "
       "end\nend\n",
       "Error reading B on line 4: A control cannot be placed on a data module"},
      {"object DM: TDataModule\n  inline Frame1: TFrame\n  end\nend\n",
       "Error reading Frame1 on line 2: A control cannot be placed on a data module"},
      // A menu item is written only inside its menu.
      {"object DM: TDataModule\n  object T: TTimer\n  end\n  object MI: TMenuItem\n    Caption = 'x'\n  "
       "end\nend\n",
       "Error reading MI on line 4: A menu item can be placed only in a menu"},
      {"object F: TForm\n  object MM: TMainMenu\n  end\n  object MI: TMenuItem\n  end\nend\n",
       "Error reading MI on line 4: A menu item can be placed only in a menu"},
      {"object F: TForm\n  object P: TPanel\n    object MI: TMenuItem\n    end\n  end\nend\n",
       "Error reading MI on line 3: A menu item can be placed only in a menu"},
      // Links a component refuses whatever their order.
      {"object F: TForm\n"
       "  object U1: TUpDown\n"
       "    Associate = U2\n"
       "  end\n"
       "  object U2: TUpDown\n"
       "    Associate = U1\n"
       "  end\n"
       "end\n",
       "Error reading U2.Associate on line 6: Cannot associate with this control"},
      {"object F: TForm\n  ActiveControl = F\n  object E: TEdit\n  end\nend\n",
       "Error reading F.ActiveControl on line 2: A form cannot be its own active control"},
      {"object F: TForm\n  inline Edit1: TEdit\n  end\nend\n",
       "Error reading Edit1 on line 2: Class TEdit is not a frame and cannot be inline"},
      {"object F: TForm\n  object " + std::string(300, 'N') + ": TButton\n  end\nend\n",
       "Name too long: NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN... on line 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      FormFile f(c.text);
      // Reached only when the text loads without an error, which is a failure for all of these
      // cases.
      ADD_FAILURE() << "loaded";
    } catch (const Exception& e) {
      // rfind with position 0 can match only at the very start, so this asks whether the message
      // begins with the expected words. More may follow them, as after the shortened name in the
      // last case.
      EXPECT_EQ(e.Message().rfind(c.message, 0), 0u) << e.Message();
      // Words from the binary format mean nothing to someone reading the text, so they must not
      // show up in the message.
      for (const char* inner : {"offset", "vaString", "vaInt"})
        EXPECT_EQ(e.Message().find(inner), std::string::npos) << e.Message();
    }
  }
}

// AutoSize read after the picture: the image takes the picture's size once
// the form is read, and keeps it through a save.
TEST(FormFiles, AnImageSizedToItsPictureAfterLoading) {
  // Declared outside the block, so the first form is already gone when its text is read again.
  std::string text;
  {
    FormFile f("object F: TForm\n  object I: TImage\n  end\nend\n");
    auto* bmp = new TBitmap;
    bmp->SetSize(7, 5);
    f.Get<TImage>("I")->Picture()->SetGraphic(bmp);
    // The test made this bitmap and deletes it itself; the save comes afterwards and has to find
    // the picture in the image.
    delete bmp;
    text = f.Save();
  }
  // The last place where an inner object and the root both end, which is the end of the image.
  // Inserting there puts AutoSize behind the picture data, the order this test is about.
  const size_t end = text.rfind("  end\nend");
  ASSERT_NE(end, std::string::npos) << text;
  text.insert(end, "    AutoSize = True\n");
  // The second round reads what the first one saved, wherever the writer has put AutoSize.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(text);
    FormFile f(text);
    auto* image = f.Get<TImage>("I");
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->AutoSize());
    // The size of the bitmap set above, 7 x 5, and not a default size of the control.
    EXPECT_EQ(image->Width(), 7);
    EXPECT_EQ(image->Height(), 5);
    text = f.Save();
  }
}

// Blank lines stay lines, with a window and without one.
TEST(FormFiles, MemoLinesKeepTheirBlankLines) {
  FormFile f("object F: TForm\n  object M: TMemo\n  end\nend\n");
  auto* shown = f.Get<TMemo>("M");
  ASSERT_TRUE(shown && shown->HandleAllocated());
  // Has no parent and no window, so its lines are kept by the library alone; the other memo keeps
  // them in a real edit window. Both must behave alike.
  auto* hidden = new TMemo(nullptr);
  for (TMemo* m : {shown, hidden}) {
    SCOPED_TRACE(m->HandleAllocated() ? "with a window" : "without a window");
    m->Lines()->Clear();
    // Blank lines at the start and twice at the end, where joining and splitting text most easily
    // loses one.
    for (const char* line : {"", "zwei", "", ""}) m->Lines()->Add(line);
    ASSERT_EQ(m->Lines()->Count(), 4);
    EXPECT_EQ(m->Lines()->Strings(0), "");
    EXPECT_EQ(m->Lines()->Strings(1), "zwei");
    EXPECT_EQ(m->Lines()->Strings(3), "");
    // Dropping the last of the four leaves "", "zwei", "". With "eins" put in front there are four
    // again, and the last is still blank.
    m->Lines()->Delete(3);
    m->Lines()->Insert(0, "eins");
    EXPECT_EQ(m->Lines()->Count(), 4);
    EXPECT_EQ(m->Lines()->Strings(3), "");
  }
  System::Free(hidden);
}

}  // namespace
