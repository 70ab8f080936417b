// The masked edit on the real edit control: keys as WM_CHAR/WM_KEYDOWN,
// the window's text read back with GetWindowText.
#include <gtest/gtest.h>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Mask.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

using wintest::WindowText;

// Both ends come back through the pointers, because the message's own result has only 16 bits for
// each. Equal ends mean a bare caret with nothing selected.
std::pair<DWORD, DWORD> Sel(HWND h) {
  DWORD b = 0, e = 0;
  SendMessageA(h, EM_GETSEL, reinterpret_cast<WPARAM>(&b), reinterpret_cast<LPARAM>(&e));
  return {b, e};
}

// The extra byte carries the terminating zero that CF_TEXT needs. Once SetClipboardData takes the
// movable block, the system owns it, so it is not freed here.
void PutClipboard(HWND owner, const std::string& s) {
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, s.size() + 1);
  memcpy(GlobalLock(g), s.c_str(), s.size() + 1);
  GlobalUnlock(g);
  SetClipboardData(CF_TEXT, g);
  CloseClipboard();
}

// The second edit gives the focus somewhere to go. The form owns both edits, so freeing it in
// TearDown frees them too.
class MaskEditTest : public testing::Test {
 protected:
  void SetUp() override {
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(30, 30, 300, 200);
    edit = new TMaskEdit(form);
    edit->SetParent(form);
    other = new TEdit(form);
    other->SetParent(form);
    other->SetTop(60);
    form->Show();
  }
  void TearDown() override {
    System::Free(form);
    wintest::Pump();
  }
  void Type(const std::string& keys) {
    // Going through unsigned char keeps a character above 127 from being sign-extended into a
    // wrong WPARAM. Control characters such as \b, \x16 and \x1b travel the same way, with no
    // WM_KEYDOWN.
    for (char ch : keys) SendMessageA(edit->Handle(), WM_CHAR, static_cast<unsigned char>(ch), 1);
  }
  void Key(WPARAM vk) { SendMessageA(edit->Handle(), WM_KEYDOWN, vk, 1); }
  TForm* form = nullptr;
  TMaskEdit* edit = nullptr;
  TEdit* other = nullptr;
};

TEST_F(MaskEditTest, TypedCharactersFollowTheMask) {
  struct {
    const char* mask;
    const char* keys;
    const char* window;
    // In the third case "-" is refused, the backspace takes back the 2, and C lands in its place:
    // "ab1C" and two blanks. In the fourth the 4 finds no place left.
    const char* text;
  } cases[] = {
      {"!99/99/9999;1; ", "12052020", "12/05/2020", "12/05/2020"},
      {"!99/99/9999;1; ", "1x2/0", "12/0 /    ", "12/0 /    "},
      {"AAAAAA;1; ", "ab-12\bC", "ab1C  ", "ab1C  "},
      {"000;0;_", "1234", "123", "123"},
      {">LL;0;_", "xy", "XY", "XY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " keys " + c.keys);
    edit->SetEditMask(c.mask);
    edit->SetText("");
    SendMessageA(edit->Handle(), EM_SETSEL, 0, 0);
    Type(c.keys);
    EXPECT_EQ(WindowText(edit->Handle()), c.window);
    EXPECT_EQ(edit->EditText(), c.window);
    EXPECT_EQ(edit->Text(), c.text);
    EXPECT_TRUE(edit->IsMasked());
  }
}

TEST_F(MaskEditTest, ArrowsSkipLiteralsAndDeleteBlanks) {
  edit->SetEditMask("00-00;1;_");
  SendMessageA(edit->Handle(), EM_SETSEL, 0, 0);
  Type("1234");
  Key(VK_HOME);
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  // The caret goes 0, 1, 3: position 2 holds the "-", which Left also jumps on the way back to 1.
  EXPECT_EQ(Sel(edit->Handle()), std::make_pair(DWORD{3}, DWORD{3}));
  Key(VK_LEFT);
  EXPECT_EQ(Sel(edit->Handle()), std::make_pair(DWORD{1}, DWORD{1}));
  Key(VK_DELETE);
  // Delete blanks the 2 where it stands and does not pull "34" to the left. The window shows the
  // blank as "_", while Text gives a space.
  EXPECT_EQ(WindowText(edit->Handle()), "1_-34");
  EXPECT_EQ(edit->Text(), "1 -34");
}

TEST_F(MaskEditTest, PasteNeverGrowsPastTheMask) {
  edit->SetEditMask("00-00;1;_");
  PutClipboard(edit->Handle(), std::string(5000, '7') + "tail");
  SendMessageA(edit->Handle(), EM_SETSEL, 0, 0);
  SendMessageA(edit->Handle(), WM_PASTE, 0, 0);
  // Of the 5004 characters on the clipboard only four digits find a place.
  EXPECT_EQ(WindowText(edit->Handle()), "77-77");
  EXPECT_EQ(GetWindowTextLengthA(edit->Handle()), 5);
  // Ctrl+V pastes through the same path; a date with its literals.
  edit->SetEditMask("99/99/9999;1;_");
  PutClipboard(edit->Handle(), "1/5/2020");
  SendMessageA(edit->Handle(), EM_SETSEL, 0, -1);
  Type("\x16");
  // A pasted "/" ends its group early, so the single digits 1 and 5 each leave a blank behind
  // them.
  EXPECT_EQ(WindowText(edit->Handle()), "1_/5_/2020");
  // Setting any text keeps the mask's length too.
  edit->SetEditText(std::string(300, '9'));
  EXPECT_EQ(WindowText(edit->Handle()), "99/99/9999");
}

TEST_F(MaskEditTest, LeavingAnIncompleteEditRaisesAndKeepsTheFocus) {
  edit->SetEditMask("!90/90/0000;1; ");
  edit->SetFocus();
  wintest::Pump();
  SendMessageA(edit->Handle(), EM_SETSEL, 0, 0);
  Type("0105");
  {
    wintest::SinkCapture sink;
    other->SetFocus();
    wintest::Pump();
    // One message only: the focus going back to the edit must not raise a second.
    ASSERT_EQ(sink.texts.size(), 1u);
    // The exception display ends the sentence.
    EXPECT_EQ(sink.texts[0], "Invalid input value.  Use escape key to abandon changes.");
  }
  EXPECT_EQ(GetFocus(), edit->Handle());
  // The caret stands on the first required position left blank.
  EXPECT_EQ(Sel(edit->Handle()).first, 6u);
  // Escape gives back the text from before the focus came.
  Type("\x1b");
  EXPECT_EQ(edit->EditText(), "  /  /    ");
  SendMessageA(edit->Handle(), EM_SETSEL, 0, 0);
  Type("01052020");
  other->SetFocus();
  wintest::Pump();
  EXPECT_EQ(GetFocus(), other->Handle());
  EXPECT_EQ(edit->Text(), "01/05/2020");
  // Validation called directly, with no focus change: one digit stands where the mask requires
  // three. The program set the text, so the modified flag is raised by hand.
  EXPECT_THROW(
      {
        edit->SetEditMask("000;0;_");
        edit->SetEditText("1");
        edit->SetModified(true);
        edit->ValidateEdit();
      },
      EDBEditError);
}

TEST_F(MaskEditTest, TextAndMaskSurviveANewWindow) {
  edit->SetEditMask("!99/99/9999;1; ");
  edit->SetText("1/5/2020");
  // Here each single digit stands at the right of its group, with the blank before it.
  EXPECT_EQ(edit->EditText(), " 1/ 5/2020");
  edit->SetBorderStyle(bsNone);  // re-creates the window
  EXPECT_EQ(WindowText(edit->Handle()), " 1/ 5/2020");
  EXPECT_EQ(edit->Text(), " 1/ 5/2020");
  // Published by name, as forms set them.
  auto* m = new TMaskEdit(form);
  m->SetParent(form);
  // The mask is set before the text, so "ab" is fitted to its six places.
  Typinfo::SetStrProp(m, "EditMask", "AAAAAA;1; ");
  Typinfo::SetStrProp(m, "Text", "ab");
  EXPECT_EQ(WindowText(m->Handle()), "ab    ");
  // A new mask re-enters the text.
  m->SetEditMask("");
  EXPECT_FALSE(m->IsMasked());
  // The blanks that filled the mask stay as ordinary trailing spaces once it is gone.
  EXPECT_EQ(m->Text(), "ab    ");
}

TEST(MaskEditCycles, CreateFreeLeavesNothingBehind) {
  auto* form = Forms::Create<TForm>(nullptr);
  form->Show();
  // The form is made and shown beforehand, so each cycle measures the edit alone.
  wintest::ExpectStableOverCycles([form] {
    auto* e = new TMaskEdit(form);
    e->SetParent(form);
    e->SetEditMask("!99/99/9999;1; ");
    e->SetText("12/05/2020");
    // Makes sure a window exists, so that the free covers destroying it as well.
    e->HandleNeeded();
    System::Free(e);
  });
  System::Free(form);
  wintest::Pump();
}

}  // namespace
