// The program's save dialog with a card file name its code page cannot
// hold: the name is said as typed and the dialog comes again; nothing is
// chosen, so nothing is written and the card keeps its data.
#include <gtest/gtest.h>
#include "classlib/rtl/Win32.h"

#include <string>
#include <vector>

#include "app/Dmmirobex.h"
#include "app/Msg.h"
#include "appcore/Translator.h"
#include "classlib/win/Forms.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

HWND TopDialog() {
  struct Find {
    static BOOL CALLBACK Take(HWND w, LPARAM lp) {
      char cls[16] = {};
      GetClassNameA(w, cls, sizeof cls);
      if (!IsWindowVisible(w) || std::string(cls) != "#32770") return TRUE;
      *reinterpret_cast<HWND*>(lp) = w;
      return FALSE;
    }
  };
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), Find::Take, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Each dialog that comes up gets the next step: a name typed and
// confirmed, or (an empty name) a cancel; a dialog past the steps is
// cancelled.
struct Script {
  static inline std::vector<std::wstring> Steps;
  static inline size_t done = 0;
  static inline HWND last = nullptr;
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    HWND dlg = TopDialog();
    if (!dlg || dlg == last) return;
    last = dlg;
    const std::wstring step = done < Steps.size() ? Steps[done] : std::wstring();
    ++done;
    if (step.empty()) {
      PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    SendMessageW(wintest::FileNameField(dlg), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(step.c_str()));
    PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
  }
};

#ifdef MX_LANGUAGE_DIR
TEST(SaveDialogName, ANameOutsideTheCodePageIsSaidAsTypedAndNothingIsChosen) {
  // The English texts: the message names the file.
  Translator::SetExePath(std::string(MX_LANGUAGE_DIR) + "/Mirobex.exe");
  Translator::SetSystemLanguageId(0x0409);
  Translator::Translator.LoadLanguage("");
  DM_mirobex = Forms::Create<TDM_mirobex>(nullptr);
  std::vector<std::string> shown;
  Msg::SetPresenter([&](const std::string& text, const std::string&, int) {
    shown.push_back(text);
    return 1;
  });
  Script::Steps = {L"\u03A9mega.CHI", std::wstring()};
  Script::done = 0;
  Script::last = nullptr;
  UINT_PTR t = SetTimer(nullptr, 0, 20, Script::Tick);
  std::string name = "proposed.CHI";
  const bool chosen = Dmmirobex::RunSaveDialog("Card files (*.CHI)|*.CHI", name);
  KillTimer(nullptr, t);
  Msg::SetPresenter(nullptr);
  System::Free(DM_mirobex);
  DM_mirobex = nullptr;
  Translator::Translator.Release();
  Translator::SetExePath("");
  Translator::SetSystemLanguageId(-1);

  EXPECT_FALSE(chosen) << name;
  EXPECT_EQ(name, "proposed.CHI");
  EXPECT_EQ(Script::done, 2u) << "the dialog comes again after the message";
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("U+03A9mega.CHI"), std::string::npos) << shown[0];
}
#endif  // MX_LANGUAGE_DIR

}  // namespace
