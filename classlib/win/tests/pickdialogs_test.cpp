// The picture file dialogs (the system dialog with our preview panel) and
// both forms of SelectDirectory, driven by a timer that answers them.
#include <gtest/gtest.h>

#include "classlib/rtl/SysUtils.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/ExtDlgs.h"
#include "classlib/win/FileCtrl.h"
#include "classlib/win/StdCtrls.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

using wintest::FindDialog;

// GetTempPathA ends its path with a backslash, so the name is appended directly. A folder that
// already exists is simply used again, as the result of CreateDirectoryA is not checked.
AnsiString TempDir(const char* name) {
  char tmp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, tmp);
  AnsiString d = AnsiString(tmp) + name;
  CreateDirectoryA(d.c_str(), nullptr);
  return d;
}

// A timer without a window passes its callback no user data, so the dialog and the results are
// static. The dialog must be set before the timer starts, because Proc uses it from the first
// tick.
struct PreviewWatch {
  static inline TOpenPictureDialog* dialog = nullptr;
  static inline AnsiString label;
  static inline Integer width = 0, panelLeft = -1, dialogClient = 0;
  static inline int ticks = 0;
  static void CALLBACK Proc(HWND, UINT, UINT_PTR, DWORD) {
    // Counted before the dialog is looked for, so the wait for it to open uses up ticks too.
    ++ticks;
    TPanel* p = dialog->PicturePanel();
    HWND dlg = FindDialog();
    if (!dlg) return;
    if (p->HandleAllocated() && IsWindowVisible(p->Handle()) && !dialog->PreviewFile().empty()) {
      // Read while the dialog is open, since the preview is empty again once it has closed.
      label = dialog->PictureLabel()->Caption();
      width = dialog->ImageCtrl()->Picture()->Width();
      RECT pr, cr;
      GetWindowRect(p->Handle(), &pr);
      // Turns the panel's screen rectangle, taken as two points, into the dialog's client
      // coordinates, so that it can be compared with cr.right.
      MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&pr), 2);
      GetClientRect(dlg, &cr);
      panelLeft = pr.left;
      dialogClient = cr.right;
    } else if (ticks < 300) {
      // Try again at the next tick. From tick 300 on, about 6 seconds at 20 ms, the dialog is
      // cancelled anyway, so the test fails on its expectations instead of hanging.
      return;
    }
    PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
  }
};

TEST(PictureDialogs, PreviewPanelShowsTheFile) {
  AnsiString dir = TempDir("mxpicdlg");
  AnsiString file = dir + "\\eight.bmp";
  {
    // The block ends the bitmap's life before the dialog opens. Its 8 by 4 size is what the label
    // and width are checked against.
    TBitmap b;
    b.SetSize(8, 4);
    b.SaveToFile(file);
  }
  auto* d = new TOpenPictureDialog(nullptr);
  EXPECT_NE(d->Filter().find("*.bmp"), AnsiString::npos) << d->Filter();
  d->SetFileName(file);
  d->SetInitialDir(dir);
  PreviewWatch::dialog = d;
  PreviewWatch::ticks = 0;
  // Execute blocks, but the dialog's own message loop dispatches the timer, which is how Proc gets
  // to run.
  UINT_PTR t = SetTimer(nullptr, 0, 20, PreviewWatch::Proc);
  EXPECT_FALSE(d->Execute());
  KillTimer(nullptr, t);
  EXPECT_EQ(PreviewWatch::label, "8 x 4");
  EXPECT_EQ(PreviewWatch::width, 8);
  // Right of the standard controls, inside the widened dialog.
  EXPECT_GT(PreviewWatch::panelLeft, 100);
  // The 180 pixels from the panel's left edge must fit: a panel at 400 needs a client width of at
  // least 580.
  EXPECT_LE(PreviewWatch::panelLeft + 180, PreviewWatch::dialogClient);
  // Closed: the panel has no window and the preview is empty.
  EXPECT_FALSE(d->PicturePanel()->HandleAllocated());
  EXPECT_EQ(d->PreviewFile(), "");
  System::Free(d);
  auto* s = new TSavePictureDialog(nullptr);
  EXPECT_EQ(s->Filter(), Graphics::GraphicFilter(TGraphic::StaticClass()));
  System::Free(s);
  // The file goes first, as RemoveDirectoryA removes only an empty folder.
  DeleteFileA(file.c_str());
  RemoveDirectoryA(dir.c_str());
}

// Answers one form each time it is armed: the test sets text and key, clears done, then makes the
// blocking call.
struct DirTypist {
  static inline AnsiString text;
  static inline WPARAM key = VK_RETURN;
  static inline bool done = false;
  static inline bool okEnabled = true;
  static void CALLBACK Proc(HWND, UINT, UINT_PTR, DWORD) {
    if (done) return;
    TCustomForm* f = Forms::Screen->ActiveForm();
    HWND focus = GetFocus();
    if (!f || !focus) return;
    auto* edit = dynamic_cast<TEdit*>(f->FindComponent("DirEdit"));
    // Ticks do nothing until the edit has the focus, because the key is posted to the focused
    // window.
    if (!edit || !edit->HandleAllocated() || focus != edit->Handle()) return;
    done = true;
    if (!text.empty()) edit->SetText(text);
    // Read after the text is set, so it tells how the form judges the typed path, and before the
    // key can close the form.
    okEnabled = dynamic_cast<TButton*>(f->FindComponent("OK"))->Enabled();
    PostMessageA(focus, WM_KEYDOWN, key, 1);
  }
};

TEST(SelectDirectory, SimpleFormCreatesOnRequest) {
  AnsiString base = TempDir("mxseldir");
  AnsiString target = base + "\\new\\sub";
  // One timer serves all three calls; done keeps it idle between them.
  UINT_PTR t = SetTimer(nullptr, 0, 20, DirTypist::Proc);
  // Without sdAllowCreate a missing folder cannot be taken.
  DirTypist::text = target;
  // OK is expected to be disabled for the missing folder, so Escape is what ends the form.
  DirTypist::key = VK_ESCAPE;
  DirTypist::done = false;
  AnsiString dir = base;
  EXPECT_FALSE(Filectrl::SelectDirectory(dir, {}, 0));
  EXPECT_FALSE(DirTypist::okEnabled);
  EXPECT_EQ(dir, base);

  DirTypist::key = VK_RETURN;
  DirTypist::done = false;
  // Both levels, new and sub, are missing here, so the call has to create the parent as well.
  EXPECT_TRUE(Filectrl::SelectDirectory(dir, {sdAllowCreate, sdPerformCreate}, 0));
  EXPECT_TRUE(DirTypist::okEnabled);
  EXPECT_EQ(dir, target);
  DWORD a = GetFileAttributesA(target.c_str());
  EXPECT_TRUE(a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY));

  // An existing folder as it stands.
  DirTypist::text = "";
  DirTypist::done = false;
  dir = base;
  EXPECT_TRUE(Filectrl::SelectDirectory(dir, {}, 0));
  EXPECT_EQ(dir, base);
  KillTimer(nullptr, t);
  // Innermost first, since each folder must be empty to be removed.
  RemoveDirectoryA(target.c_str());
  RemoveDirectoryA((base + "\\new").c_str());
  RemoveDirectoryA(base.c_str());
}

// Presses OK in the shell's browser once its tree shows the start folder
// selected (Cancel after a generous deadline).
struct BrowserOk {
  // Advances only while a dialog is found, unlike the count in PreviewWatch.
  static inline int ticks = 0;
  static inline std::string want;
  static inline std::string path;
  static inline int reselected = 0;
  static void CALLBACK Proc(HWND, UINT, UINT_PTR, DWORD) {
    HWND dlg = FindDialog();
    if (!dlg) return;
    ++ticks;
    HWND tree = FindWindowExA(dlg, nullptr, "SysTreeView32", nullptr);
    char text[MAX_PATH] = {};
    if (tree) {
      auto item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
      TVITEMA tv{};
      tv.mask = TVIF_TEXT;
      tv.hItem = item;
      tv.pszText = text;
      tv.cchTextMax = sizeof text;
      // With no item selected, text stays empty and does not match the wanted name.
      if (item) SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    }
    if (Sysutils::SameText(text, want)) {
      PostMessageA(dlg, WM_COMMAND, IDOK, 0);
    } else if (ticks > 1500) {
      // Reached after 1500 ticks of 20 ms, about 30 seconds; the selection is given again every
      // 100 ticks, about 2 seconds.
      PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    } else if (ticks % 100 == 0) {
      // Wine's browser now and then drops the selection it was given at
      // start (about one run in four): give it again.
      ++reselected;
      // TRUE says that the last argument is a path string and not an item list.
      SendMessageA(dlg, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(path.c_str()));
    }
  }
};

TEST(SelectDirectory, ShellBrowserStartsAtTheDirectory) {
  AnsiString base = TempDir("mxshelldir");
  BrowserOk::ticks = 0;
  // The tree's label is compared, so this is the folder's own name, while path holds the full one.
  BrowserOk::want = "mxshelldir";
  BrowserOk::path = base;
  BrowserOk::reselected = 0;
  UINT_PTR t = SetTimer(nullptr, 0, 20, BrowserOk::Proc);
  AnsiString dir = base;
  bool ok = Filectrl::SelectDirectory("Pick a folder", "", dir);
  KillTimer(nullptr, t);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(Sysutils::SameText(dir, base)) << dir << " vs " << base;
  // A repeated selection is only reported and does not fail the test.
  if (BrowserOk::reselected)
    std::printf("note: the start folder was given again %d time(s)\n", BrowserOk::reselected);
  RemoveDirectoryA(base.c_str());
}

}  // namespace
