// The dialog components and the message boxes on real windows, the modal
// paths driven by a second thread: the colour dialog's OK and Cancel, its
// widths by Options, the system message box with its place handed to the
// creation hook and taken back, the input box cancelled, and the engine's own boxes going through
// the skinned ones.
#include "skin/composite/sDialogsWin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "classlib/win/Forms.h"
#include "skin/composite/acPathDialogWin.h"
#include "skin/composite/sColorDialogWin.h"
#include "skin/composite/tests/ModalDriver.h"
#include "skin/core/Acntutils.h"
#include "skin/hooks/acDialsWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/FreedReads.h"
#include "testing/wintest/Input.h"

namespace dialogs_win_test {

using modaldriver::Driver;
// The driver actions of the colour dialog tests use sColorDialogForm without a null check, so they
// may run only once this condition has found the form up.
constexpr auto FormUp = modaldriver::ColorFormUp;

using DialogTest = skintest::ActestFormTest;

TEST_F(DialogTest, ColourDialogOkSetsTheColour) {
  auto* d = System::Create<TsColorDialog>(form);
  d->SetColor(clGreen);
  int width = 0;
  // The driver has to exist before Execute is called: Execute does not return while the form is
  // up, so nothing after it in the test could press a button.
  Driver driver(FormUp, [&] {
    TsColorDialogForm* f = Scolordialog::sColorDialogForm;
    RECT r{};
    GetWindowRect(f->Handle(), &r);
    width = r.right - r.left;
    SendMessageA(f->sEditHex->Handle(), WM_SETTEXT, 0, LPARAM("FF0000"));
    SendMessageA(f->sBitBtn1->Handle(), BM_CLICK, 0, 0);
  });
  EXPECT_TRUE(d->Execute());
  // The hex box reads red first while a TColor keeps red in its lowest byte, so the text FF0000
  // comes back as 0x0000FF.
  EXPECT_EQ(d->Color(), 0x0000FF);
  EXPECT_EQ(width, Scolordialog::FullWidth);  // 545 asked, the form holds 541
  EXPECT_EQ(Scolordialog::sColorDialogForm, nullptr);
  System::Free(d);
}

TEST_F(DialogTest, ColourDialogCancelKeepsTheColourAndTheCustomColours) {
  auto* d = System::Create<TsColorDialog>(form);
  d->SetColor(clGreen);
  // With no options set the form opens at its compact width and the define button stays enabled;
  // the next test sets cdPreventFullOpen and expects it disabled.
  d->SetOptions(TColorDialogOptions{});
  int width = 0;
  bool defineEnabled = false;
  Driver driver(FormUp, [&] {
    TsColorDialogForm* f = Scolordialog::sColorDialogForm;
    RECT r{};
    GetWindowRect(f->Handle(), &r);
    width = r.right - r.left;
    defineEnabled = IsWindowEnabled(f->sBitBtn4->Handle());
    // The order matters: the hex text is set first so that the add button stores 00FF00, and
    // Cancel comes last. The custom colour is expected to survive the Cancel although Color does
    // not change.
    SendMessageA(f->sEditHex->Handle(), WM_SETTEXT, 0, LPARAM("00FF00"));
    SendMessageA(f->sBitBtn3->Handle(), BM_CLICK, 0, 0);  // add to the custom colours
    SendMessageA(f->sBitBtn2->Handle(), BM_CLICK, 0, 0);
  });
  EXPECT_FALSE(d->Execute());
  EXPECT_EQ(d->Color(), clGreen);
  // Stops the test here if the list is empty, so that Strings(0) is never asked of it.
  ASSERT_GE(d->CustomColors()->Count(), 1);
  EXPECT_EQ(d->CustomColors()->Strings(0), "00FF00");
  EXPECT_EQ(width, Scolordialog::CompactWidth);
  EXPECT_TRUE(defineEnabled);
  EXPECT_EQ(Scolordialog::sColorDialogForm, nullptr);
  System::Free(d);
}

TEST_F(DialogTest, PreventFullOpenDisablesTheDefineButton) {
  auto* d = System::Create<TsColorDialog>(form);
  d->SetOptions(TColorDialogOptions{cdPreventFullOpen});
  int width = 0;
  // Starts as true, the opposite of the expected value, so the check fails if the driver's action
  // never ran.
  bool defineEnabled = true;
  Driver driver(FormUp, [&] {
    TsColorDialogForm* f = Scolordialog::sColorDialogForm;
    RECT r{};
    GetWindowRect(f->Handle(), &r);
    width = r.right - r.left;
    defineEnabled = IsWindowEnabled(f->sBitBtn4->Handle());
    SendMessageA(f->sBitBtn2->Handle(), BM_CLICK, 0, 0);
  });
  EXPECT_FALSE(d->Execute());
  EXPECT_EQ(width, Scolordialog::CompactWidth);
  EXPECT_FALSE(defineEnabled);
  System::Free(d);
}

TEST_F(DialogTest, SystemBoxGetsThePlaceAndHandsItBack) {
  // The creation hook takes the box for a standard dialog and places it.
  const bool hooked = manager->HookInstalled;
  manager->InstallHook();
  ASSERT_TRUE(manager->HookInstalled);
  Sdialogs::TacShowBox saved = Sdialogs::ShowBox;
  // Calls the system's message box directly, so that a real window appears for the creation hook
  // and for the driver to find. The former function is put back below.
  Sdialogs::ShowBox = [](MSGBOXPARAMSA& p) { return MessageBoxIndirectA(&p); };
  std::atomic<HWND> box{nullptr};
  Integer leftDuring = 0, topDuring = 0;
  Driver driver(
      [&] {
        box = FindWindowA("#32770", "Confirm");
        return box.load() != nullptr;
      },
      [&] {
        // The place is read before the answer is posted, because both values are expected to be
        // back at -1 once the box has closed.
        leftDuring = Acdials::DlgLeft;
        topDuring = Acdials::DlgTop;
        // The command a click on Yes would send; it ends the box with IDYES as its result.
        PostMessageA(box, WM_COMMAND, IDYES, 0);
      });
  const Integer result =
      Sdialogs::sMessageDlgPos("Delete?", mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, 0, 40, 60);
  Sdialogs::ShowBox = saved;
  // Removes the hook only if this test installed it, leaving the manager as it was found.
  if (!hooked) manager->UnInstallHook();
  EXPECT_EQ(result, IDYES);
  EXPECT_EQ(leftDuring, 40);
  EXPECT_EQ(topDuring, 60);
  EXPECT_EQ(Acdials::DlgLeft, -1);
  EXPECT_EQ(Acdials::DlgTop, -1);
}

TEST_F(DialogTest, EngineBoxesGoThroughTheSkinnedOnes) {
  std::string caption;
  UINT flags = 0;
  // The sink answers in place of a box, so nothing modal opens and no driver is needed. Its IDYES
  // is what makes CustomRequest return true.
  Forms::SetMessageSink([&](const AnsiString&, const AnsiString& c, UINT f) {
    caption = c;
    flags = f;
    return IDYES;
  });
  EXPECT_TRUE(Acntutils::CustomRequest("Delete this item?"));
  EXPECT_EQ(caption, "Confirm");
  EXPECT_EQ(flags, UINT(MB_YESNO | MB_ICONQUESTION));
  Acntutils::ShowError("bad");
  EXPECT_EQ(caption, "Error");
  EXPECT_EQ(flags, UINT(MB_OK | MB_ICONERROR));
  // The first sink holds references to this test's locals, so it must be replaced before they go
  // out of scope.
  Forms::SetMessageSink([](const AnsiString&, const AnsiString&, UINT) { return IDOK; });
}

TEST_F(DialogTest, InputBoxCancelledReturnsTheDefault) {
  // The input box is recognised by its title on the foreground window, and Escape is posted to
  // that same window.
  Driver driver(
      [] {
        HWND w = GetForegroundWindow();
        char text[64] = {};
        if (w) GetWindowTextA(w, text, sizeof text);
        return std::string(text) == "Name";
      },
      [] { PostMessageA(GetForegroundWindow(), WM_KEYDOWN, VK_ESCAPE, 0); });
  EXPECT_EQ(Sdialogs::sInputBox("Name", "Your name:", "nobody"), "nobody");
}

TEST_F(DialogTest, MessageDialogFormHasACaption) {
  // The form is only created, not shown, and the test frees it. An empty title must still give
  // some caption, while a given one is kept as it is.
  TForm* f = Sdialogs::sCreateMessageDialog("", "Hello", mtCustom, TMsgDlgButtons{mbOK});
  EXPECT_FALSE(f->Caption().empty());
  System::Free(f);
  f = Sdialogs::sCreateMessageDialog("Mine", "Hello", mtWarning, TMsgDlgButtons{mbOK});
  EXPECT_EQ(f->Caption(), "Mine");
  System::Free(f);
}

}  // namespace dialogs_win_test

// A dialog component freed by the program (a timer) while its modal form
// is up, the form then closed or confirmed by the user: Execute returns
// false without reading the component it ran for, and the form reads
// nothing of it meanwhile.
namespace dialogfreedwhileopen_test {

struct TFreeWhileUp {
  TComponent* dialog = nullptr;
  TForm* (*up)() = nullptr;
  bool confirm = false;
  bool freed = false;
};
// A timer procedure has no parameter for user data, so the current row's state reaches it through
// this pointer.
TFreeWhileUp* g_freeWhileUp = nullptr;

// Runs from the modal loop's message dispatch on the test's own thread. Ticks that find no visible
// form return and leave the timer running; the first that finds one stops the timer, so the
// component is freed just once, and then ends the form by OK or by closing it.
void CALLBACK FreeDialogWhileUp(HWND, UINT, UINT_PTR id, DWORD) {
  TFreeWhileUp* s = g_freeWhileUp;
  TForm* f = s ? s->up() : nullptr;
  if (!f || !f->HandleAllocated() || !IsWindowVisible(f->Handle())) return;
  KillTimer(nullptr, id);
  System::Free(s->dialog);
  s->freed = true;
  if (s->confirm)
    f->SetModalResult(mrOk);
  else
    PostMessageA(f->Handle(), WM_CLOSE, 0, 0);
}

// Each row creates its component without an owner, so only the timer frees it. Execute must return
// false even in the path dialog's row, where the form ends with mrOk.
TEST(DialogFreedWhileOpen, ExecuteReadsNothingOfTheFreedComponent) {
  struct Row {
    const char* name;
    TComponent* (*make)();
    bool (*execute)(TComponent*);
    TForm* (*up)();
    bool confirm;
  };
  const Row rows[] = {
      {"colour dialog", [] { return static_cast<TComponent*>(System::Create<TsColorDialog>(nullptr)); },
       [](TComponent* c) { return static_cast<TsColorDialog*>(c)->Execute(); },
       [] { return static_cast<TForm*>(Scolordialog::sColorDialogForm); }, false},
      {"path dialog", [] { return static_cast<TComponent*>(System::Create<TsPathDialog>(nullptr)); },
       [](TComponent* c) { return static_cast<TsPathDialog*>(c)->Execute(); },
       [] { return static_cast<TForm*>(Acpathdialog::PathDialogForm); }, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int reads = 0;
    {
      // Declared first in the block, so it outlives the manager and also covers its release and
      // the last pumped messages; the count is copied out before the watch ends.
      wintest::FreedReadWatch watch;
      TsSkinManager* manager = Skinhost::MakeManager();
      ASSERT_NE(manager, nullptr);
      TFreeWhileUp s;
      s.dialog = row.make();
      s.up = row.up;
      s.confirm = row.confirm;
      g_freeWhileUp = &s;
      // Without a window the system chooses the timer's id, so the returned one is needed to stop
      // it.
      const UINT_PTR timer = SetTimer(nullptr, 0, 30, FreeDialogWhileUp);
      EXPECT_FALSE(row.execute(s.dialog));
      // Needed if the callback never found the form: the timer would otherwise fire on into the
      // next row.
      KillTimer(nullptr, timer);
      g_freeWhileUp = nullptr;
      EXPECT_TRUE(s.freed);
      System::Free(manager);
      Skinhost::Pump();
      reads = watch.Reads();
    }
    EXPECT_EQ(reads, 0);
  }
}

}  // namespace dialogfreedwhileopen_test
