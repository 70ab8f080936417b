// The system's common dialogs run modally for the whole task: the other
// windows are disabled while one is up, a quit that ends one cancels it,
// and a name that does not fit is told apart from a cancel. Driven by a thread timer
// that looks at the dialog from inside its own loop.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "classlib/win/Dialogs.h"
#include "classlib/win/ExtDlgs.h"
#include "classlib/win/FileCtrl.h"
#include "classlib/win/Forms.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

using wintest::FindDialog;

// Calls Act once with the dialog as soon as one is up; cancels it after a
// generous deadline so that a test never hangs.
struct WhileUp {
  static inline std::function<void(HWND)> Act;
  static inline int ticks = 0;
  static inline bool acted = false;
  static void CALLBACK Proc(HWND, UINT, UINT_PTR, DWORD) {
    ++ticks;
    HWND dlg = FindDialog();
    if (!dlg) return;
    if (!acted) {
      acted = true;
      Act(dlg);
    } else if (ticks > 1500) {
      PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    }
  }
  template <class F>
  static bool Run(std::function<void(HWND)> act, F&& execute) {
    Act = std::move(act);
    ticks = 0;
    acted = false;
    UINT_PTR t = SetTimer(nullptr, 0, 20, Proc);
    bool r = execute();
    KillTimer(nullptr, t);
    return r;
  }
};

class CommonDialogs : public testing::Test {
 protected:
  void SetUp() override {
    for (TForm*& f : forms) {
      f = Forms::Create<TForm>(nullptr);
      f->SetBounds(40, 40, 300, 200);
      f->Show();
    }
    SetForegroundWindow(forms[0]->Handle());
    wintest::Pump();
  }
  void TearDown() override {
    for (TForm* f : forms) System::Free(f);
    wintest::Pump();
  }
  TForm* forms[2] = {};
};

TEST_F(CommonDialogs, EveryDialogDisablesTheTasksWindowsWhileItRuns) {
  struct Case {
    const char* what;
    std::function<bool()> execute;
  };
  AnsiString dir;
  const Case cases[] = {
      {"open", [] { return TOpenDialog(nullptr).Execute(); }},
      {"save", [] { return TSaveDialog(nullptr).Execute(); }},
      {"colour", [] { return TColorDialog(nullptr).Execute(); }},
      {"open picture",
       [] {
         auto* d = new TOpenPictureDialog(nullptr);
         bool r = d->Execute();
         System::Free(d);
         return r;
       }},
      {"save picture",
       [] {
         auto* d = new TSavePictureDialog(nullptr);
         bool r = d->Execute();
         System::Free(d);
         return r;
       }},
      {"folder", [&] { return Filectrl::SelectDirectory("Folder", "", dir); }},
  };
  for (const Case& c : cases) {
    bool enabledWhileUp[2] = {true, true};
    bool ok = WhileUp::Run(
        [&](HWND dlg) {
          for (int i = 0; i < 2; ++i) enabledWhileUp[i] = IsWindowEnabled(forms[i]->Handle()) != FALSE;
          PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
        },
        c.execute);
    EXPECT_TRUE(WhileUp::acted) << c.what << ": no dialog came up";
    EXPECT_FALSE(ok) << c.what;
    EXPECT_FALSE(enabledWhileUp[0]) << c.what << ": the active form stayed enabled";
    EXPECT_FALSE(enabledWhileUp[1]) << c.what << ": another form stayed enabled";
    for (TForm* f : forms) EXPECT_TRUE(IsWindowEnabled(f->Handle())) << c.what << ": not given back";
  }
}

// What the program's closing does to a dialog's loop: the quit it posts
// ends the loop, which hands the quit on. The proposed name was never
// confirmed, so nothing is chosen.
TEST_F(CommonDialogs, AQuitWhileTheSaveDialogIsUpCancelsIt) {
  TSaveDialog d(nullptr);
  d.SetFileName("proposed.CHI");
  bool ok = WhileUp::Run([](HWND) { PostQuitMessage(0); }, [&] { return d.Execute(); });
  MSG m;
  const bool quitHandedOn = PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
  EXPECT_TRUE(WhileUp::acted);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(quitHandedOn);
  EXPECT_FALSE(d.NameTooLong());
  for (TForm* f : forms) EXPECT_TRUE(IsWindowEnabled(f->Handle()));
}

// A save dialog whose buffer is smaller than the name typed into it.
class TSmallSaveDialog : public TSaveDialog {
  MX_CLASS(TSmallSaveDialog, TSaveDialog)
 public:
  explicit TSmallSaveDialog(TComponent* AOwner) : TSaveDialog(AOwner) {}

 protected:
  void PrepareDialog(OPENFILENAMEA& Ofn) override { Ofn.nMaxFile = 40; }
};

// A name that does not fit comes back as "too long", not as a choice and
// not as a plain cancel; the next dialog starts clean.
TEST_F(CommonDialogs, ANameThatDoesNotFitIsToldApartFromACancel) {
  const std::string name(60, 'n');
  TSmallSaveDialog d(nullptr);
  auto typeAndOk = [&](HWND dlg) {
    SendMessageA(wintest::FileNameField(dlg), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
    PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
  };
  EXPECT_FALSE(WhileUp::Run(typeAndOk, [&] { return d.Execute(); }));
  EXPECT_TRUE(d.NameTooLong());
  EXPECT_FALSE(WhileUp::Run([](HWND dlg) { PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0); },
                            [&] { return d.Execute(); }));
  EXPECT_FALSE(d.NameTooLong());
}

}  // namespace
