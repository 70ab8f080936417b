// File names typed into the save dialog with characters the program's code
// page lacks: the ANSI dialog would hand back a look-alike naming another
// file, so the choice is refused with the name as typed; names the code page
// holds come back as chosen. Driven by a thread timer that types into the
// dialog from inside its own loop.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "classlib/win/Dialogs.h"
#include "classlib/win/Forms.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

// Types the name once the dialog is up and confirms it; cancels a dialog
// still up long after (one that came again, or did not take the name).
struct TypeAndConfirm {
  static inline std::wstring Name;
  static inline int ticks = 0;
  static inline bool typed = false;
  static void CALLBACK Proc(HWND, UINT, UINT_PTR, DWORD) {
    ++ticks;
    HWND dlg = wintest::FindDialog();
    if (!dlg) return;
    if (!typed) {
      typed = true;
      SendMessageW(wintest::FileNameField(dlg), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Name.c_str()));
      PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
    } else if (ticks > 1500) {
      PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    }
  }
  static bool Run(TSaveDialog& d, const std::wstring& name) {
    Name = name;
    ticks = 0;
    typed = false;
    UINT_PTR t = SetTimer(nullptr, 0, 20, Proc);
    const bool r = d.Execute();
    KillTimer(nullptr, t);
    return r;
  }
};

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class SaveDialogNames : public testing::Test {
 protected:
  void SetUp() override {
    char tmp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, tmp);
    dir = tmp;
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(40, 40, 300, 200);
    form->Show();
    wintest::Pump();
  }
  void TearDown() override {
    System::Free(form);
    wintest::Pump();
  }
  std::string dir;
  TForm* form = nullptr;
};

TEST_F(SaveDialogNames, ANameTheCodePageCannotHoldIsRefusedAsTyped) {
  const struct {
    const char* what;
    std::wstring typed;
    const char* chosen;  // the name handed back, or null: refused
  } rows[] = {
      {"Greek capital omega (a look-alike O)", L"\u03A9mega.CHI", nullptr},
      {"Polish L with stroke and z acute", L"\u0141\u00F3d\u017A.CHI", nullptr},
      {"a character outside the basic plane", L"Fahrt\U0001F697.CHI", nullptr},
      {"A umlaut, in the code page", L"\u00C4pfel.CHI", "\xC4pfel.CHI"},
      {"en dash and euro sign, in the code page", L"Fahrt\u2013\u20AC.CHI", "Fahrt\x96\x80.CHI"},
      {"plain letters", L"Omega.CHI", "Omega.CHI"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    TSaveDialog d(nullptr);
    d.SetInitialDir(dir);
    d.SetFileName("proposed.CHI");
    const bool ok = TypeAndConfirm::Run(d, r.typed);
    if (r.chosen) {
      EXPECT_TRUE(ok);
      EXPECT_TRUE(EndsWith(d.FileName(), r.chosen)) << d.FileName();
      EXPECT_TRUE(d.NameOutsideCodePage().empty());
    } else {
      EXPECT_FALSE(ok) << d.FileName();
      EXPECT_TRUE(d.NameOutsideCodePage() == r.typed);
      EXPECT_FALSE(d.NameTooLong());
    }
  }
}

TEST_F(SaveDialogNames, ARefusalIsForgottenByTheNextDialog) {
  TSaveDialog d(nullptr);
  d.SetInitialDir(dir);
  EXPECT_FALSE(TypeAndConfirm::Run(d, L"\u03A9mega.CHI"));
  ASSERT_FALSE(d.NameOutsideCodePage().empty());
  EXPECT_TRUE(TypeAndConfirm::Run(d, L"Omega.CHI"));
  EXPECT_TRUE(d.NameOutsideCodePage().empty());
  EXPECT_TRUE(EndsWith(d.FileName(), "Omega.CHI")) << d.FileName();
}

}  // namespace
