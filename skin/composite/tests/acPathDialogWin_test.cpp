// The path dialog under Wine, driven by a second thread the way a user
// would: OK, Cancel, Create with "New folder1" present (it makes
// "New folder2" and edits its name; OK while editing keeps the dialog open),
// the special-folder buttons' column, and OK on a folder deleted while the
// dialog was open.
#include "skin/composite/acPathDialogWin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "classlib/rtl/SysUtils.h"
#include "skin/core/sConst.h"
#include "testing/skintest/SkinWinTest.h"

namespace pathdialogwin_test {

using namespace std::chrono_literals;

// Waits (2 s at most) until the condition holds.
bool WaitFor(const std::function<bool()>& Ok) {
  for (auto end = std::chrono::steady_clock::now() + 2s; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(10ms))
    if (Ok()) return true;
  return Ok();
}

// The user's side, on its own thread while Execute runs the modal loop.
class TUser {
 public:
  explicit TUser(std::string Title) : title_(std::move(Title)) {}
  HWND WaitDialog() {
    WaitFor([&] {
      dlg_ = FindWindowA(nullptr, title_.c_str());
      return dlg_ && IsWindowVisible(dlg_);
    });
    return dlg_;
  }
  // A button pressed: what its form hears from it.
  void Press(const char* Caption) {
    HWND b = FindWindowExA(dlg_, nullptr, nullptr, Caption);
    DWORD_PTR r = 0;
    SendMessageTimeoutA(dlg_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(b), BN_CLICKED), LPARAM(b), SMTO_NORMAL,
                        2000, &r);
  }
  bool Open() const { return IsWindow(dlg_) && IsWindowVisible(dlg_); }

 private:
  std::string title_;
  HWND dlg_ = nullptr;
};

class PathDialog : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    ActestFormTest::SetUp();
    char cwd[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, cwd);
    savedDir = cwd;
    root = skintest::TempDir("pathdialog");
    for (const char* d : {"\\Beta", "\\alpha"}) CreateDirectoryA((root + d).c_str(), nullptr);
  }
  void TearDown() override {
    SetCurrentDirectoryA(savedDir.c_str());
    ActestFormTest::TearDown();
  }
  // Execute with the user's actions on a second thread.
  bool Run(TsPathDialog* d, const std::function<void(TUser&)>& Act) {
    TUser user(Sconst::acs_SelectDir);
    std::thread t([&] {
      if (user.WaitDialog()) Act(user);
    });
    const bool answer = d->Execute();
    t.join();
    EXPECT_EQ(Acpathdialog::PathDialogForm, nullptr);
    return answer;
  }
  TsPathDialog* Make(const std::string& path) {
    auto* d = System::Create<TsPathDialog>(form);
    d->SetRoot(root);
    d->SetPath(path);
    return d;
  }
  static bool Same(const std::string& a, const std::string& b) { return Sysutils::SameText(a, b); }
  std::string root, savedDir;
};

TEST_F(PathDialog, OkAnswersTheFolderAndCancelLeavesPath) {
  TsPathDialog* d = Make(root + "\\alpha");
  EXPECT_TRUE(Run(d, [](TUser& u) { u.Press(Sconst::acs_MsgDlgOK.c_str()); }));
  EXPECT_TRUE(Same(d->Path(), root + "\\alpha"));
  // The current directory went to the start folder.
  char cwd[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, cwd);
  EXPECT_TRUE(Same(cwd, root + "\\alpha"));

  d->SetPath(root + "\\Beta");
  EXPECT_FALSE(Run(d, [](TUser& u) { u.Press(Sconst::acs_MsgDlgCancel.c_str()); }));
  EXPECT_TRUE(Same(d->Path(), root + "\\Beta"));
}

TEST_F(PathDialog, CreateMakesTheNextNewFolderAndOkWhileEditingStays) {
  CreateDirectoryA((root + "\\New folder1").c_str(), nullptr);
  TsPathDialog* d = Make(root);
  std::atomic<bool> openWhileEditing{false};
  EXPECT_TRUE(Run(d, [&](TUser& u) {
    u.Press(Sconst::acs_Create.c_str());
    u.Press(Sconst::acs_MsgDlgOK.c_str());  // ends the label edit only
    openWhileEditing = u.Open();
    u.Press(Sconst::acs_MsgDlgOK.c_str());
  }));
  EXPECT_TRUE(openWhileEditing);
  EXPECT_NE(GetFileAttributesA((root + "\\New folder2").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesA((root + "\\New folder3").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(Same(d->Path(), root + "\\New folder2"));
}

TEST_F(PathDialog, OkOnAFolderGoneMeanwhileAnswersFalse) {
  const std::string gone = root + "\\gone";
  CreateDirectoryA(gone.c_str(), nullptr);
  TsPathDialog* d = Make(gone);
  d->SetNoChangeDir(true);
  EXPECT_FALSE(Run(d, [&](TUser& u) {
    RemoveDirectoryA(gone.c_str());
    u.Press(Sconst::acs_MsgDlgOK.c_str());
  }));
  EXPECT_EQ(d->Path(), gone);
}

TEST_F(PathDialog, RootButtonsWidenTheForm) {
  TsPathDialog* d = Make(root);
  std::atomic<int> plain{0}, wide{0};
  Run(d, [&](TUser& u) {
    plain = Acpathdialog::PathDialogForm->Width();
    u.Press(Sconst::acs_MsgDlgCancel.c_str());
  });
  d->SetShowRootBtns(true);
  std::atomic<int> buttons{0};
  std::vector<std::pair<Integer, Integer>> column;  // top, folder
  Run(d, [&](TUser& u) {
    wide = Acpathdialog::PathDialogForm->Width();
    TsScrollBox* box = Acpathdialog::PathDialogForm->sScrollBox1;
    buttons = box->ControlCount();
    for (Integer i = 0; i < box->ControlCount(); ++i)
      column.emplace_back(box->Controls(i)->Top(), box->Controls(i)->Tag());
    u.Press(Sconst::acs_MsgDlgCancel.c_str());
  });
  EXPECT_EQ(wide - plain, 101 + 4 + GetSystemMetrics(SM_CXFRAME));
  EXPECT_EQ(buttons, 4);
  // From the top in the order they were made.
  std::sort(column.begin(), column.end());
  std::vector<Integer> folders;
  for (const auto& c : column) folders.push_back(c.second);
  EXPECT_EQ(folders, (std::vector<Integer>{rfDesktop, rfMyComputer, rfPersonal, rfNetwork}));
}

}  // namespace pathdialogwin_test
