// Settings storage in real ini files and the animation timer on the window
// timer of the test thread.
#include <gtest/gtest.h>

#include "classlib/rtl/Win32.h"

#include <fstream>
#include <sstream>

#include "skin/core/AcntutilsWin.h"
#include "skin/core/SstoreutilsWin.h"
#include "skin/core/acThdTimerWin.h"
#include "skin/core/sBoundLabelWin.h"
#include "skin/core/tests/WinCoreTestUtil.h"

using namespace skinwin;

namespace {

// Binary mode keeps the line ends as they are on disk.
std::string FileText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(Storage, ListsIntegersPlacementAndValues) {
  std::string ini = TempDir("store") + "\\s.ini";
  TStringList files;
  for (const char* s : {"a.txt", "b.txt", "c.txt"}) files.Add(s);
  Sstoreutils::WriteIniStrings("Recent", "Files", ini, &files);
  std::string text = FileText(ini);
  for (const char* k : {"FilesCount=3", "FilesItem0=a.txt", "FilesItem1=b.txt", "FilesItem2=c.txt"})
    EXPECT_NE(text.find(k), std::string::npos) << k << " in\n" << text;
  TStringList back;
  // This line must vanish in the first read, because the stored count makes the read replace the
  // list's content.
  back.Add("kept only without a count");
  Sstoreutils::ReadIniStrings(&back, "Recent", "Files", ini);
  EXPECT_EQ(back.Text(), files.Text());
  // There is no count for this name, so the list keeps the three lines from the read before.
  Sstoreutils::ReadIniStrings(&back, "Recent", "Nothing", ini);
  EXPECT_EQ(back.Count(), 3);

  Sstoreutils::WriteIniStr("N", "bad", "abc", ini);
  // The default of 7 stands in only for a missing key; a value that is present but not a number
  // gives -1.
  EXPECT_EQ(Sstoreutils::ReadIniInteger("N", "bad", 7, ini), -1);
  EXPECT_EQ(Sstoreutils::ReadIniInteger("N", "missing", 7, ini), 7);

  auto* form = Forms::Create<TForm>(nullptr);
  form->SetName("Placed");
  form->SetBounds(11, 12, 300, 200);
  Sstoreutils::SaveFormPlacement(form, ini);
  form->SetWindowState(wsMaximized);
  // These bounds differ from the saved ones, so a save that wrote them would show up as Left 50
  // and Width 400.
  form->SetBounds(50, 60, 400, 300);
  Sstoreutils::SaveFormPlacement(form, ini);
  // The maximised save wrote only the state; the normal bounds stay.
  EXPECT_EQ(Sstoreutils::ReadIniInteger("Placed", "State", -1, ini), 2);
  EXPECT_EQ(Sstoreutils::ReadIniInteger("Placed", "Left", -1, ini), 11);
  EXPECT_EQ(Sstoreutils::ReadIniInteger("Placed", "Width", -1, ini), 300);
  System::Free(form);

  TStringList skin;
  for (const char* l : {"[OTHER]", "Name=Red", "[SKIN]", "Author=x", "", "Name = Blue"}) skin.Add(l);
  // The section name matches without regard to case, and the Name under [OTHER] is passed over.
  // The empty line does not stop this search. Spaces before the equals sign are dropped, while the
  // one after it stays in the value.
  EXPECT_EQ(Sstoreutils::ReadValue(&skin, "skin", "Name"), " Blue");
  TStringList section;
  Sstoreutils::ReadSection(&skin, &section, "SKIN");
  // Unlike the value lookup, reading a section stops at the empty line, so the Name line after it
  // is not collected.
  EXPECT_EQ(section.Count(), 1);
  EXPECT_EQ(section[0], "Author=x");
}

// Counts ticks and can hold the handler open while it pumps messages. A tick that arrives during
// that time finds the inside flag set and is counted as nested.
class CountingTimer : public TacThreadedTimer {
  MX_CLASS(CountingTimer, TacThreadedTimer)
 public:
  CountingTimer() : TacThreadedTimer(nullptr, true) {}
  void TimeHandler() override {
    ++ticks;
    if (inside) ++nested;
    if (pumpFor) {
      inside = true;
      // Outlast the interval while messages keep flowing.
      DWORD start = GetTickCount();
      // Unsigned subtraction keeps the elapsed time right even when the tick count wraps to zero.
      // The 10 ms wait below keeps the loop from spinning when no message comes.
      while (GetTickCount() - start < pumpFor) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        Pump();
      }
      inside = false;
    }
  }
  int ticks = 0;
  int nested = 0;
  bool inside = false;
  DWORD pumpFor = 0;
};

TEST(ThreadedTimer, TicksReachTheHandlerWithoutNesting) {
  CountingTimer t;
  ASSERT_NE(t.InnerTimer(), nullptr);
  EXPECT_FALSE(t.Enabled());
  EXPECT_FALSE(t.InnerTimer()->Enabled());
  t.SetInterval(10);
  t.SetEnabled(true);
  EXPECT_TRUE(PumpUntil([&] { return t.ticks >= 2; }));

  // A zero interval stops the inner timer but leaves Enabled true, which is why setting 10 again
  // below restarts the ticks without another SetEnabled.
  t.SetInterval(0);
  EXPECT_TRUE(t.Enabled());
  EXPECT_FALSE(t.InnerTimer()->Enabled());

  t.ticks = 0;
  // The handler now runs for 60 ms against an interval of 10 ms, so several further ticks would
  // fall due inside it.
  t.pumpFor = 60;
  t.SetInterval(10);
  EXPECT_TRUE(PumpUntil([&] { return t.ticks >= 2; }));
  EXPECT_EQ(t.nested, 0);
  t.SetEnabled(false);
}

class TickCounter : public TObject {
  MX_CLASS(TickCounter, TObject)
 public:
  void Tick(TObject* Sender) {
    ++ticks;
    sender = Sender;
    if (GetCurrentThreadId() != gui) ++offThread;
  }
  // Taken when the object is constructed, so the counter has to be created in the thread that is
  // expected to receive the ticks.
  DWORD gui = GetCurrentThreadId();
  int ticks = 0;
  int offThread = 0;
  TObject* sender = nullptr;
};

TEST(ThreadedTimer, TimerThreadTicksInTheGuiThreadUntilItsEventIsSet) {
  TickCounter c;
  TacThreadedTimer timer(nullptr);
  timer.SetEnabled(false);  // only the worker thread ticks it
  timer.SetOnTimer(System::MethodOf<&TickCounter::Tick>(&c));
  auto* thread = new TacTimerThread(&timer, 5);
  thread->Start();
  // The test thread has to pump here, since the ticks are expected to run in it and not in the
  // worker.
  EXPECT_TRUE(PumpUntil([&] { return c.ticks >= 3; }));
  EXPECT_EQ(c.offThread, 0);
  EXPECT_EQ(c.sender, &timer);
  // Setting the event ends the worker's loop. The count is read only after WaitFor, and the pump
  // that follows shows that no late tick is still queued.
  thread->Event()->SetEvent();
  thread->WaitFor();
  EXPECT_TRUE(thread->Finished());
  const int ticks = c.ticks;
  Pump();
  EXPECT_EQ(c.ticks, ticks);
  System::Free(thread);

  // Freed while it waits out a ten-minute interval: it ends at once,
  // without a tick.
  auto* idle = new TacTimerThread(&timer, 600000);
  idle->Start();
  // If freeing had to wait for the interval to run out, the test would hang here for ten minutes.
  System::Free(idle);
  EXPECT_EQ(c.ticks, ticks);
}

}  // namespace

namespace {

TEST(BoundLabel, CreatedNamedAndPlacedBesideTheControl) {
  auto* form = Forms::Create<TForm>(nullptr);
  form->SetBounds(0, 0, 400, 300);
  form->Show();
  auto* edit = new TTestButton(form);
  edit->SetName("Edit1");
  edit->SetBounds(100, 50, 120, 21);
  edit->SetParent(form);
  TsBoundLabel bound(edit, edit->SkinData);
  bound.SetActive(true);
  ASSERT_NE(bound.FLabel, nullptr);
  EXPECT_EQ(bound.FLabel->Name(), "Edit1Label");
  EXPECT_EQ(bound.FLabel->Caption(), "Edit1");
  EXPECT_EQ(bound.FLabel->FocusControl(), edit);
  EXPECT_EQ(bound.FLabel->Parent(), form);
  // Kept for the placement checks below; it must not be used once SetActive(false) has cleared
  // FLabel.
  TCustomLabel* l = bound.FLabel;
  // Left of the control, vertically centred (one pixel up).
  EXPECT_EQ(l->Left(), 100 - l->Width() - 4);
  // For a label 13 pixels high this gives 50 + 4 - 1 = 53.
  EXPECT_EQ(l->Top(), 50 + (21 - l->Height()) / 2 - 1);
  bound.SetLayout(sclBottomRight);
  EXPECT_EQ(l->Alignment(), taRightJustify);
  // The right edges line up at 220, and the label starts at the control's bottom edge, 71. The
  // indent of 5 then moves it down to 76.
  EXPECT_EQ(l->Left(), 100 + 120 - l->Width());
  EXPECT_EQ(l->Top(), 50 + 21);
  bound.SetIndent(5);
  EXPECT_EQ(l->Top(), 50 + 21 + 5);
  bound.SetActive(false);
  EXPECT_EQ(bound.FLabel, nullptr);
  // Without a label the font and colour switches leave nothing behind.
  bound.SetUseSkinColor(false);
  EXPECT_TRUE(bound.UseSkinColor());
  System::Free(form);
}

}  // namespace

namespace {

TEST(Files, CopyMoveClearAndIcons) {
  std::string base = TempDir("files");
  std::string src = base + "\\src";
  ASSERT_TRUE(Acntutils::acCreateDir(src));
  for (const char* n : {"a.bmp", "b.bmp", "c.txt"}) {
    HANDLE h = CreateFileA((src + "\\" + n).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD w = 0;
    // Each of the three names is five characters long, so writing five bytes stores the whole name
    // and gives the size checked below.
    WriteFile(h, n, 5, &w, nullptr);
    CloseHandle(h);
  }
  SetFileAttributesA((src + "\\c.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  // Copying creates every missing level; moving only the last one.
  EXPECT_TRUE(Acntutils::CopyFiles("*.bmp", src, base + "\\x\\y\\z"));
  EXPECT_EQ(Acntutils::GetFileSize(base + "\\x\\y\\z\\a.bmp"), 5);
  // A size of -1 means that the file does not exist; the mask kept c.txt out of the copy.
  EXPECT_EQ(Acntutils::GetFileSize(base + "\\x\\y\\z\\c.txt"), -1);
  // Two levels are missing here, so the move fails and the bitmaps must stay in src for the next
  // call to succeed.
  EXPECT_FALSE(Acntutils::MoveFiles("*.bmp", src, base + "\\m\\n"));
  EXPECT_TRUE(Acntutils::MoveFiles("*.bmp", src, base + "\\m"));
  EXPECT_EQ(Acntutils::GetFileSize(src + "\\a.bmp"), -1);
  TStringList dirs;
  Acntutils::GetDirs(base, &dirs);
  // Sorted because the order in which a directory is listed is not guaranteed. Only the first
  // level appears: y and z below x are not in the list.
  dirs.Sort();
  EXPECT_EQ(dirs.Text(), "m\r\nsrc\r\nx\r\n");
  // Read-only files go too; the folder itself with deleteFolder.
  EXPECT_TRUE(Acntutils::ClearDir(base, true));
  EXPECT_FALSE(Acntutils::acDirExists(base));
  // The folder is already gone, and clearing a missing folder reports failure.
  EXPECT_FALSE(Acntutils::ClearDir(base, true));

  char exe[MAX_PATH] = {};
  // The running test program serves as a file that certainly exists.
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  EXPECT_EQ(Acntutils::GetIconForFile(base + "\\missing.exe", 1), nullptr);
  TIcon* icon = Acntutils::GetIconForFile(exe, 1);
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(icon->Empty());
  // The caller owns the returned icon and has to free it.
  System::Free(icon);
}

}  // namespace
