// Message dialogs and the input query: the TMessageForm that
// CreateMessageDialog builds for each dialog type and button set, its keys
// (Enter, Escape, Ctrl+C) in the modal loop, MessageDlgPos without a sink.
#include <gtest/gtest.h>

#include "classlib/win/Clipbrd.h"
#include "classlib/win/Dialogs.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/StdCtrls.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

// Builds message dialogs and input queries, drives them with posted keys and checks layout, focus
// and results. Where a test holds the form, it posts the keys itself and lets Pump or the loop in
// ShowModal take them from the queue. Where the call makes the form, a thread timer fires inside
// the modal loop, looks at the focused window and posts the keys to it. kSets lists button sets
// with the results expected from Enter and Escape; kNames is indexed by TMsgDlgBtn, so its order
// must follow that enum.
const char* const kNames[] = {"Yes",    "No",  "OK",      "Cancel",   "Abort", "Retry",
                              "Ignore", "All", "NoToAll", "YesToAll", "Help"};

struct ButtonSet {
  TMsgDlgButtons buttons;
  const char* defaultName;
  const char* cancelName;  // null: none
  TModalResult enter;
  TModalResult escape;  // with a cancel button
};

// In these rows Escape goes to Cancel if there is one, otherwise to No, otherwise to a lone OK.
// Abort, Retry and Ignore include none of these, so cancelName is null and escape goes unused.
const ButtonSet kSets[] = {
    {{mbOK}, "OK", "OK", mrOk, mrOk},
    {{mbOK, mbCancel}, "OK", "Cancel", mrOk, mrCancel},
    {{mbYes, mbNo}, "Yes", "No", mrYes, mrNo},
    {{mbYes, mbNo, mbCancel}, "Yes", "Cancel", mrYes, mrCancel},
    {{mbAbort, mbRetry, mbIgnore}, "Retry", nullptr, mrRetry, mrNone},
    {{mbRetry, mbCancel}, "Retry", "Cancel", mrRetry, mrCancel},
    {{mbYes, mbNo, mbYesToAll, mbNoToAll, mbAll, mbHelp}, "Yes", "No", mrYes, mrNo},
};

TEST(MessageDialog, FormForEachTypeAndButtonSet) {
  const char* captions[] = {"Warning", "Error", "Information", "Confirm"};
  for (int t = mtWarning; t <= mtCustom; ++t) {
    for (const ButtonSet& set : kSets) {
      SCOPED_TRACE(testing::Message() << "type " << t << " buttons " << set.buttons.Bits());
      TForm* f = Dialogs::CreateMessageDialog("Line one of the text\nand line two",
                                              static_cast<TMsgDlgType>(t), set.buttons);
      EXPECT_EQ(f->ClassName(), "TMessageForm");
      EXPECT_EQ(f->BorderStyle(), bsDialog);
      // captions has no entry for mtCustom, the last type, so the application title is expected
      // there and the array is not read.
      EXPECT_EQ(f->Caption(), t == mtCustom ? Forms::Application->Title() : AnsiString(captions[t]));
      auto* image = dynamic_cast<TImage*>(f->FindComponent("Image"));
      auto* text = dynamic_cast<TLabel*>(f->FindComponent("Message"));
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->Caption(), "Line one of the text\nand line two");
      EXPECT_GT(text->Height(), 0);
      if (t == mtCustom) {
        EXPECT_EQ(image, nullptr);
      } else {
        ASSERT_NE(image, nullptr);
        EXPECT_NE(image->Picture()->Icon()->Handle(), nullptr);
        EXPECT_LE(image->BoundsRect().Right, text->Left());
      }
      // The buttons in their order, below the text, inside the form,
      // centred as a group.
      Integer lastRight = -1, left = -1, right = -1;
      int defaults = 0, cancels = 0;
      for (int b = mbYes; b <= mbHelp; ++b) {
        auto* button = dynamic_cast<TButton*>(f->FindComponent(kNames[b]));
        EXPECT_EQ(button != nullptr, set.buttons.Contains(static_cast<TMsgDlgBtn>(b))) << kNames[b];
        if (!button) continue;
        EXPECT_GT(button->Left(), lastRight);
        EXPECT_GE(button->Top(), text->BoundsRect().Bottom);
        EXPECT_LE(button->BoundsRect().Bottom, f->ClientHeight());
        lastRight = button->BoundsRect().Right;
        if (left < 0) left = button->Left();
        right = lastRight;
        if (button->Default()) {
          ++defaults;
          EXPECT_STREQ(kNames[b], set.defaultName);
        }
        if (button->Cancel()) {
          ++cancels;
          EXPECT_STREQ(kNames[b], set.cancelName);
        }
      }
      EXPECT_EQ(defaults, 1);
      EXPECT_EQ(cancels, set.cancelName ? 1 : 0);
      // The margins left and right of the group may differ by one pixel: 101 spare pixels split
      // into 50 and 51.
      EXPECT_LE(std::abs(left - (f->ClientWidth() - right)), 1);
      System::Free(f);
    }
  }
}

// Posts a key to the window that has the focus once the dialog shows.
void PostKeyTo(HWND w, WPARAM key) {
  PostMessageA(w, WM_KEYDOWN, key, 1);
  // Repeat count 1 with bits 30 and 31 set, which mark a key that was down and is being released.
  PostMessageA(w, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

TEST(MessageDialog, EnterAndEscapeInTheModalLoop) {
  for (const ButtonSet& set : kSets) {
    SCOPED_TRACE(testing::Message() << "buttons " << set.buttons.Bits());
    for (WPARAM key : {WPARAM(VK_RETURN), WPARAM(VK_ESCAPE)}) {
      // Without a cancel button Escape would not close the dialog, and ShowModal would wait on.
      if (key == VK_ESCAPE && !set.cancelName) continue;
      TForm* f = Dialogs::CreateMessageDialog("Go on?", mtConfirmation, set.buttons);
      // The default button has the focus when the dialog shows.
      auto* def = dynamic_cast<TButton*>(f->FindComponent(set.defaultName));
      ASSERT_NE(def, nullptr);
      PostKeyTo(def->Handle(), key);
      TModalResult r = f->ShowModal();
      EXPECT_EQ(r, key == VK_RETURN ? set.enter : set.escape);
      EXPECT_EQ(GetFocus() == def->Handle(), false);  // hidden again
      System::Free(f);
    }
  }
  wintest::Pump();
}

TEST(MessageDialog, CtrlCCopiesTheTextAndTabMovesToTheNextButton) {
  TForm* f = Dialogs::CreateMessageDialog("Copy me", mtWarning, {mbYes, mbNo});
  auto* yes = dynamic_cast<TButton*>(f->FindComponent("Yes"));
  auto* no = dynamic_cast<TButton*>(f->FindComponent("No"));
  Clipboard()->SetAsText("before");
  f->Show();
  wintest::Pump();
  // Ctrl held (the thread's key state), C to the focused button: the form
  // previews the key.
  BYTE keys[256];
  GetKeyboardState(keys);
  BYTE saved = keys[VK_CONTROL];
  // Posted key messages do not change the thread's key state, so Ctrl is set by hand; the high bit
  // means held down. It must stay set until Pump has handled the C, and be put back before Tab and
  // Enter are posted.
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  PostKeyTo(yes->Handle(), 'C');
  wintest::Pump();
  keys[VK_CONTROL] = saved;
  SetKeyboardState(keys);
  f->Hide();
  AnsiString text = Clipboard()->AsText();
  EXPECT_NE(text.find("Warning"), AnsiString::npos) << text;
  EXPECT_NE(text.find("Copy me"), AnsiString::npos) << text;
  EXPECT_NE(text.find("Yes   No"), AnsiString::npos) << text;

  // Tab to "No", Enter there.
  PostKeyTo(yes->Handle(), VK_TAB);
  // Both keys wait in the queue in this order: Tab moves the focus to No, then Enter presses it.
  // The result mrNo shows that the focused button wins over the default one, Yes.
  PostKeyTo(no->Handle(), VK_RETURN);
  EXPECT_EQ(f->ShowModal(), mrNo);
  System::Free(f);
}

// Without a sink MessageDlg shows the form; a timer answers it.
HWND g_answerTo = nullptr;
RECT g_dialogRect{};
// Runs on timer ticks inside the dialog's modal loop. A tick that finds no focus or another kind
// of window does nothing and leaves it to the next; g_answerTo keeps a window from being answered
// twice in a row. The rectangle is read here because the dialog is gone once MessageDlgPos
// returns.
void CALLBACK AnswerDialog(HWND, UINT, UINT_PTR, DWORD) {
  HWND focus = GetFocus();
  if (!focus) return;
  char cls[64] = {};
  GetClassNameA(GetAncestor(focus, GA_ROOT), cls, sizeof cls);
  if (std::string(cls) != "TMessageForm") return;
  if (g_answerTo == focus) return;
  g_answerTo = focus;
  GetWindowRect(GetAncestor(focus, GA_ROOT), &g_dialogRect);
  PostKeyTo(focus, VK_ESCAPE);
}

TEST(MessageDialog, MessageDlgPosShowsTheFormWithoutASink) {
  Forms::SetMessageSink(nullptr);
  g_answerTo = nullptr;
  UINT_PTR t = SetTimer(nullptr, 0, 10, AnswerDialog);
  Integer r = Dialogs::MessageDlgPos("Really?", mtConfirmation, {mbYes, mbNo, mbCancel}, 0, 30, 40);
  KillTimer(nullptr, t);
  EXPECT_EQ(r, mrCancel);
  EXPECT_NE(g_answerTo, nullptr);
  EXPECT_EQ(g_dialogRect.left, 30);
  EXPECT_EQ(g_dialogRect.top, 40);
  wintest::SinkCapture restore;  // its destructor puts the failing sink back
}

// Types into the query's edit once it has the focus, then presses a key.
struct Typist {
  static void CALLBACK Proc(HWND, UINT, UINT_PTR, DWORD) {
    HWND focus = GetFocus();
    if (!focus || focus == done) return;
    char cls[64] = {};
    GetClassNameA(focus, cls, sizeof cls);
    if (std::string(cls) != "TEdit") return;
    done = focus;
    // The old value is selected: typing replaces it.
    for (char c : std::string(text)) PostMessageA(focus, WM_CHAR, static_cast<WPARAM>(c), 1);
    // Posted after the characters, so the edit holds the whole text when the key closes the query.
    PostKeyTo(focus, key);
  }
  // The callback gets no user pointer, so its settings are static. done is reset before each
  // query, as a new edit may get the handle of an old one.
  static inline HWND done = nullptr;
  static inline const char* text = "";
  static inline WPARAM key = VK_RETURN;
};

TEST(InputQuery, OkTakesTheTextAndCancelKeepsTheValue) {
  AnsiString value = "old value";
  Typist::text = "typed";
  Typist::key = VK_RETURN;
  Typist::done = nullptr;
  UINT_PTR t = SetTimer(nullptr, 0, 10, Typist::Proc);
  EXPECT_TRUE(Dialogs::InputQuery("Name", "Your name:", value));
  EXPECT_EQ(value, "typed");

  Typist::text = "thrown away";
  Typist::key = VK_ESCAPE;
  Typist::done = nullptr;
  EXPECT_FALSE(Dialogs::InputQuery("Name", "Your name:", value));
  EXPECT_EQ(value, "typed");

  Typist::text = "";
  Typist::key = VK_RETURN;
  Typist::done = nullptr;
  EXPECT_EQ(Dialogs::InputBox("Name", "Your name:", "default"), "default");
  // One timer served all three queries; left running, it would tick on in the message loops of
  // later tests.
  KillTimer(nullptr, t);
  wintest::Pump();
}

}  // namespace
