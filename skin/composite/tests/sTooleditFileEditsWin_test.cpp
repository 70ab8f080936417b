// The file name and directory edits on real windows: their message-sequence
// tables (the combo edit's protocol; the edits add nothing to it), drop
// registration following the window, and drops of a hand-built DROPFILES
// of three names (a file, a folder and a file whose path is 259 characters
// long) on a file edit with and without multiple selection and on a
// directory edit with and without MultipleDirs; the buttons' dialogs: the
// file dialog through its seam, the path dialog as shipped.
#include "skin/composite/sTooleditWin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/win/Dialogs.h"
#include "skin/composite/acPathDialogWin.h"
#include "skin/composite/sDialogsWin.h"
#include "skin/composite/tests/ModalDriver.h"
#include "skin/core/Smessages.h"
#include "testing/skintest/CtlSeq.h"
#include "testing/skintest/SkinWinTest.h"

namespace fileedits_win_test {

using namespace Smessages;
using namespace skintest::ctlseq;

// The combo edit's sequences: the mouse entering goes on to the ancestor
// and the parent (as over the date edit).
std::vector<skintest::CtlExpected> Skinned() {
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS), AncCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS), AncCmd(accSkinUnloaded)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS), AncCmd(accSkinRefresh)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kS), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_NCPAINT, kS | kD | kB),
        AncAny(WM_NCPAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"own manager's refresh (3)",
       {CtlCmd(accSkinRefresh, kS), CtlAny(WM_NCPAINT, kS | kD), CtlAny(WM_PAINT, kS | kD),
        CtlAny(WM_PAINT, kS | kD)}},
      {"end of an update (6)",
       {CtlCmd(accParentUpdated, kS), CtlAny(WM_NCPAINT, kS | kD), CtlAny(WM_PAINT, kS)}},
      {"repaint", {CtlAny(WM_PAINT, kS)}},
      {"mouse enter",
       {Ctl(CM_MOUSEENTER, 0x0, kP), CtlCmd(accMouseEnter, kS | kD), AncCmd(accMouseEnter),
        CtlAny(WM_NCPAINT, kS | kD), Anc(CM_MOUSEENTER, 0x0), Par(CM_MOUSEENTER, 0x0, kP)}},
      {"mouse leave",
       {Ctl(CM_MOUSELEAVE, 0x0, kP), CtlAny(WM_NCPAINT, kS | kD), Anc(CM_MOUSELEAVE, 0x0),
        Par(CM_MOUSELEAVE, 0x0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS), AncAny(WM_ERASEBKGND)}},
      {"focus",
       {CtlAny(WM_SETFOCUS, kS), AncAny(WM_SETFOCUS), ParAny(WM_COMMAND, kS), CtlAny(WM_PAINT, kS),
        AncAny(WM_PAINT), CtlAny(WM_NCPAINT, kS | kD | kB), CtlAny(WM_ERASEBKGND, kS | kD | kB),
        AncAny(WM_ERASEBKGND)}},
      {"focus lost",
       {CtlAny(WM_KILLFOCUS, kS), AncAny(WM_KILLFOCUS), ParAny(WM_COMMAND, kS), CtlAny(WM_PAINT, kS)}},
  };
}

std::vector<skintest::CtlExpected> Unskinned() {
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS), AncCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS), AncCmd(accSkinUnloaded)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS), AncCmd(accSkinRefresh)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kS), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_NCPAINT, kS | kD | kB),
        AncAny(WM_NCPAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"own manager's refresh (3)",
       {CtlCmd(accSkinRefresh, kS), CtlAny(WM_NCPAINT, kS | kD), AncAny(WM_NCPAINT),
        CtlAny(WM_PAINT, kS | kD), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND),
        CtlAny(WM_PAINT, kS | kD), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"end of an update (6)", {CtlCmd(accParentUpdated, kS), AncCmd(accParentUpdated)}},
      {"repaint", {CtlAny(WM_PAINT, kS), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"mouse enter", {Ctl(CM_MOUSEENTER, 0x0, kP), Anc(CM_MOUSEENTER, 0x0), Par(CM_MOUSEENTER, 0x0, kP)}},
      {"mouse leave", {Ctl(CM_MOUSELEAVE, 0x0, kP), Anc(CM_MOUSELEAVE, 0x0), Par(CM_MOUSELEAVE, 0x0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS), AncAny(WM_ERASEBKGND)}},
      // Plain text without a skin: the caret comes and goes, nothing is
      // repainted.
      {"focus", {CtlAny(WM_SETFOCUS, kS), AncAny(WM_SETFOCUS), ParAny(WM_COMMAND, kS)}},
      {"focus lost", {CtlAny(WM_KILLFOCUS, kS), AncAny(WM_KILLFOCUS), ParAny(WM_COMMAND, kS)}},
  };
}

using FileEditsSeq = skintest::CtlSeqTest;

// The drop the shell would post: a DROPFILES header and the ANSI names,
// each ended by a NUL, the list by another. DragFinish frees it.
HDROP MakeDrop(const std::vector<std::string>& names) {
  size_t chars = 1;
  for (const std::string& n : names) chars += n.size() + 1;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars);
  auto* df = static_cast<DROPFILES*>(GlobalLock(h));
  df->pFiles = sizeof(DROPFILES);
  df->fWide = FALSE;
  char* p = reinterpret_cast<char*>(df) + sizeof(DROPFILES);
  for (const std::string& n : names) {
    std::memcpy(p, n.c_str(), n.size() + 1);
    p += n.size() + 1;
  }
  GlobalUnlock(h);
  return static_cast<HDROP>(h);
}

struct TDropCount : TObject {
  int calls = 0;
  void Dropped(TObject*) { ++calls; }
};

// A file, a folder and a file whose whole path is 259 characters (the
// longest a path may be), dropped in that order.
class FileEditDrops : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    skintest::ActestFormTest::SetUp();
    dir = skintest::TempDir("filedrops");
    file = dir + "\\a.chi";
    folder = dir + "\\cards";
    longFile = dir + "\\" + std::string(259 - dir.size() - 1 - 4, 'x') + ".chi";
    ASSERT_EQ(longFile.size(), 259u);
    for (const std::string& f : {file, longFile}) {
      HANDLE h = CreateFileA(f.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      ASSERT_NE(h, INVALID_HANDLE_VALUE) << f;
      CloseHandle(h);
    }
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    form->Show();
    skintest::Pump();
  }
  template <class T>
  T* Make() {
    auto* e = System::Create<T>(form);
    e->SetParent(form);
    e->SetBounds(20, 20, 200, 21);
    e->OnDropFiles = System::MethodOf<&TDropCount::Dropped>(&count);
    e->HandleNeeded();
    return e;
  }
  // Sends the three names; the answer is 0 and the drop is released.
  void Drop(TWinControl* e) {
    HDROP d = MakeDrop({file, folder, longFile});
    EXPECT_EQ(SendMessageA(e->Handle(), WM_DROPFILES, WPARAM(d), 0), 0);
    EXPECT_EQ(GlobalSize(HGLOBAL(d)), 0u) << "the drop was not released";
  }
  std::string dir, file, folder, longFile;
  TDropCount count;
};

}  // namespace fileedits_win_test

using fileedits_win_test::FileEditDrops;
using fileedits_win_test::FileEditsSeq;

TEST_F(FileEditsSeq, FilenameEdit) {
  Both(skintest::MakeSeq<skintest::TSeqAncestor<TsFilenameEdit>>, true, fileedits_win_test::Skinned(),
       fileedits_win_test::Unskinned(), nullptr, Rect(20, 20, 140, 41));
}

TEST_F(FileEditsSeq, DirectoryEdit) {
  Both(skintest::MakeSeq<skintest::TSeqAncestor<TsDirectoryEdit>>, true, fileedits_win_test::Skinned(),
       fileedits_win_test::Unskinned(), nullptr, Rect(20, 20, 140, 41));
}

// The shell's drop target style follows AcceptFiles, on a re-created
// window too.
TEST_F(FileEditDrops, RegistrationFollowsTheWindow) {
  auto* e = Make<TsFilenameEdit>();
  const auto accepts = [e] { return (GetWindowLongPtrA(e->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0; };
  EXPECT_FALSE(accepts());
  e->SetAcceptFiles(true);
  EXPECT_TRUE(accepts());
  e->RecreateWnd();
  e->HandleNeeded();
  EXPECT_TRUE(accepts());
  e->SetAcceptFiles(false);
  EXPECT_FALSE(accepts());
}

TEST_F(FileEditDrops, AFileEditTakesTheFirstNameOnly) {
  auto* e = Make<TsFilenameEdit>();
  e->GetDialogFiles()->Add("left over");
  Drop(e);
  EXPECT_EQ(e->GetFileName(), file);
  EXPECT_EQ(e->GetDialogFiles()->Count(), 0);
  EXPECT_EQ(count.calls, 1);
}

TEST_F(FileEditDrops, WithMultipleSelectionEveryNameGoesToTheFiles) {
  auto* e = Make<TsFilenameEdit>();
  TOpenOptions o = e->DialogOptions();
  o.Include(ofAllowMultiSelect);
  e->SetOptions(o);
  e->GetDialogFiles()->Add("left over");
  Drop(e);
  EXPECT_EQ(e->GetFileName(), file);
  ASSERT_EQ(e->GetDialogFiles()->Count(), 3);
  EXPECT_EQ(e->GetDialogFiles()->Strings(0), file);
  EXPECT_EQ(e->GetDialogFiles()->Strings(1), folder);
  EXPECT_EQ(e->GetDialogFiles()->Strings(2), longFile);  // whole: 259 characters
  EXPECT_EQ(count.calls, 1);
}

TEST_F(FileEditDrops, ADirectoryEditTakesTheFirstFolder) {
  auto* e = Make<TsDirectoryEdit>();
  e->SetText("C:\\before");
  Drop(e);
  EXPECT_EQ(e->GetText(), dir);  // the file gives its folder
  EXPECT_EQ(count.calls, 1);
}

TEST_F(FileEditDrops, MultipleDirsJoinsEveryFolder) {
  auto* e = Make<TsDirectoryEdit>();
  e->SetMultipleDirs(true);
  e->SetText("C:\\before");
  Drop(e);
  EXPECT_EQ(e->GetText(), "C:\\before;" + dir + ";" + folder + ";" + dir);
  EXPECT_EQ(count.calls, 1);
}

namespace fileedits_win_test {

struct TDialogEvents : TObject {
  bool cancelBefore = false;
  bool refuseAfter = false;
  std::vector<std::string> before, after;
  void Before(TObject*, AnsiString& Name, bool& Action) {
    before.push_back(Name);
    Action = !cancelBefore;
  }
  void After(TObject*, AnsiString& Name, bool& Action) {
    after.push_back(Name);
    if (refuseAfter) Action = false;
  }
};

// The buttons' dialogs: the file dialog through the class library's dialog
// sink, the path dialog shown and answered by a second thread.
class FileEditButtons : public FileEditDrops {
 protected:
  void SetUp() override {
    FileEditDrops::SetUp();
    savedCurrentDir = Sysutils::GetCurrentDir();
  }
  void TearDown() override {
    Dialogs::SetDialogSink(nullptr);
    Sysutils::SetCurrentDir(savedCurrentDir);
    FileEditDrops::TearDown();
  }
  template <class T>
  T* MakeWithEvents() {
    T* e = Make<T>();
    e->OnBeforeDialog = System::MethodOf<&TDialogEvents::Before>(&events);
    e->OnAfterDialog = System::MethodOf<&TDialogEvents::After>(&events);
    return e;
  }
  std::string savedCurrentDir;
  TDialogEvents events;
};

}  // namespace fileedits_win_test

using fileedits_win_test::FileEditButtons;

TEST_F(FileEditButtons, TheFileDialogStartsInTheNamesFolderAndItsChoiceIsTaken) {
  auto* e = MakeWithEvents<TsFilenameEdit>();
  e->SetText(file);
  e->SetHelpContext(4711);
  std::string seenDir, seenName;
  Integer seenHelp = 0;
  Dialogs::SetDialogSink([&](TCommonDialog* d) {
    auto* o = dynamic_cast<TOpenDialog*>(d);
    seenDir = o->InitialDir();
    seenName = o->FileName();
    seenHelp = o->HelpContext();
    o->SetFileName(longFile);
    return true;
  });
  e->DoClick();
  EXPECT_EQ(seenDir, dir + "\\");
  EXPECT_EQ(seenName, file);
  EXPECT_EQ(seenHelp, 4711);
  EXPECT_EQ(e->GetText(), longFile);
  EXPECT_EQ(e->GetInitialDir(), dir + "\\");
  EXPECT_EQ(events.after, std::vector<std::string>{longFile});
}

TEST_F(FileEditButtons, BeforeCancelsAfterRefuses) {
  auto* e = MakeWithEvents<TsFilenameEdit>();
  e->SetText(file);
  int shown = 0;
  Dialogs::SetDialogSink([&](TCommonDialog* d) {
    ++shown;
    dynamic_cast<TOpenDialog*>(d)->SetFileName(longFile);
    return true;
  });
  events.cancelBefore = true;
  e->DoClick();
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(events.after.empty());
  events.cancelBefore = false;
  events.refuseAfter = true;
  e->DoClick();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(e->GetText(), file);
}

// The directory edit's button opens the skinned path dialog itself; a
// second thread plays the user once the form is up and reads what it shows.
namespace {
struct TPathDialogUser {
  TPathDialogForm* Form() const { return Acpathdialog::PathDialogForm; }
  bool Up() const {
    TPathDialogForm* f = Form();
    return f && f->HandleAllocated() && IsWindowVisible(f->Handle());
  }
  void Press(TsBitBtn* b) const {
    DWORD_PTR r = 0;
    SendMessageTimeoutA(Form()->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(b->Handle()), BN_CLICKED),
                        LPARAM(b->Handle()), SMTO_NORMAL, 2000, &r);
  }
};
}  // namespace

TEST_F(FileEditButtons, TheDirectoryEditShowsThePathDialogWithItsSettings) {
  auto* e = MakeWithEvents<TsDirectoryEdit>();
  e->SetNoChangeDir(true);
  e->SetRoot("rfMyComputer");
  e->SetDialogText("Card folder");
  e->SetDialogOptions(TSelectDirOpts{sdPrompt});
  e->SetShowRootBtns(true);
  e->SetText("C:\\before");
  TPathDialogUser user;
  std::atomic<bool> createShown{true}, rootsShown{false};
  std::string root, label;
  {
    modaldriver::Driver d([&] { return user.Up(); },
                          [&] {
                            TPathDialogForm* f = user.Form();
                            createShown = f->sBitBtn3->Visible();
                            rootsShown = f->sScrollBox1->Visible() && f->sScrollBox1->ControlCount() == 4;
                            root = f->sShellTreeView1->Root();
                            label = f->sShellTreeView1->BoundLabel()->Caption();
                            user.Press(f->sBitBtn2);
                          });
    e->DoClick();
    EXPECT_TRUE(d.Done());
  }
  EXPECT_FALSE(createShown);
  EXPECT_TRUE(rootsShown);
  EXPECT_EQ(root, "rfMyComputer");
  EXPECT_EQ(label, "Card folder");
  EXPECT_EQ(Acpathdialog::PathDialogForm, nullptr);
  // Cancelled: the text stays and the after event hears it.
  EXPECT_EQ(e->GetText(), "C:\\before");
  EXPECT_EQ(events.after, std::vector<std::string>{"C:\\before"});
}

// Kept as the edit always did: the chosen start folder becomes the
// program's current directory unless NoChangeDir is on; OK takes the
// tree's folder.
TEST_F(FileEditButtons, TheDirectoryEditChangesTheCurrentDirectory) {
  auto* e = MakeWithEvents<TsDirectoryEdit>();
  e->SetRoot(dir);
  e->SetText(folder);
  TPathDialogUser user;
  std::string seen;
  auto okOnTheStart = [&] {
    seen = user.Form()->sShellTreeView1->GetPath();
    user.Press(user.Form()->sBitBtn1);
  };
  {
    modaldriver::Driver d([&] { return user.Up(); }, okOnTheStart);
    e->DoClick();
  }
  EXPECT_TRUE(Sysutils::SameText(seen, folder)) << seen;
  EXPECT_TRUE(Sysutils::SameText(Sysutils::ExcludeTrailingPathDelimiter(Sysutils::GetCurrentDir()), folder));
  EXPECT_TRUE(Sysutils::SameText(e->GetText(), folder)) << e->GetText();
  EXPECT_TRUE(Sysutils::SameText(e->InitialDir(), folder));

  Sysutils::SetCurrentDir(savedCurrentDir);
  e->SetNoChangeDir(true);
  {
    modaldriver::Driver d([&] { return user.Up(); }, okOnTheStart);
    e->DoClick();
  }
  EXPECT_EQ(Sysutils::GetCurrentDir(), savedCurrentDir);
}

// A new dialog kind keeps the settings the old dialog held.
TEST_F(FileEditButtons, ChangingTheDialogKindKeepsItsSettings) {
  auto* e = Make<TsFilenameEdit>();
  EXPECT_FALSE(e->IsCustomFilter());
  e->SetFilter("Cards|*.chi");
  e->SetFilterIndex(2);
  e->SetInitialDir(dir);
  e->Dialog()->SetFileName(file);
  TOpenOptions o = e->DialogOptions();
  o.Include(ofFileMustExist);
  e->SetOptions(o);
  e->SetDialogKind(dkSave);
  EXPECT_NE(dynamic_cast<TsSaveDialog*>(e->Dialog()), nullptr);
  EXPECT_EQ(e->GetFilter(), "Cards|*.chi");
  EXPECT_TRUE(e->IsCustomFilter());
  EXPECT_EQ(e->GetFilterIndex(), 2);
  EXPECT_EQ(e->GetInitialDir(), dir);
  EXPECT_EQ(e->Dialog()->FileName(), file);
  EXPECT_EQ(e->DialogOptions(), o);
}

TEST_F(FileEditButtons, AnInvalidNameIsRefusedAndTheTextKept) {
  auto* e = Make<TsFilenameEdit>();
  e->SetFileName(file);
  EXPECT_THROW(e->SetFileName("a|b.chi"), Exception);
  EXPECT_EQ(e->GetFileName(), file);
}
