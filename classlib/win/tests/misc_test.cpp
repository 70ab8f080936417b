// Threads with Synchronize, image lists, dialogs through their sinks, the
// application object's hooks and help, combo boxes and radio groups.
#include <gtest/gtest.h>

#include <atomic>

#include "classlib/win/Dialogs.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/ImgList.h"
#include "classlib/win/StdCtrls.h"
#include "classlib/win/Threads.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

// Drives threads, image lists, dialogs, the application object and two standard controls, and
// checks what they hand back. TCounterThread is created suspended, so handlers can be set before
// Start; it runs Step through Synchronize until steps is 3 and then once more with throwInSync
// set, so that an exception crosses back into Execute. Tests that put a sink, hook or help handler
// on a global object take it off again before they end. The control tests send the Win32 messages
// themselves and read the effect back through the classes.
class TCounterThread : public TThread {
  MX_CLASS(TCounterThread, TThread)
 public:
  TCounterThread() : TThread(true) {}
  // Written in the GUI thread, read by the worker.
  std::atomic<int> steps{0};
  DWORD syncThread = 0;
  bool throwInSync = false;
  bool caught = false;

 protected:
  void Execute() override {
    while (!Terminated() && steps < 3) {
      Synchronize(System::MethodOf<&TCounterThread::Step>(this));
    }
    // Set before the fourth call: Step then throws ahead of ++steps, so steps stays at the 3 that
    // the loop reached.
    throwInSync = true;
    try {
      Synchronize(System::MethodOf<&TCounterThread::Step>(this));
    } catch (const EConvertError&) {
      caught = true;
    }
    SetReturnValue(7);
  }

 private:
  void Step() {
    syncThread = GetCurrentThreadId();
    if (throwInSync) throw EConvertError("in the GUI thread");
    ++steps;
  }
};

TEST(ThreadTest, SynchronizeRunsInTheGuiThreadAndWaitForServesIt) {
  TCounterThread t;
  t.Start();
  // The GUI thread waits here while the worker waits for Step to run in the GUI thread. WaitFor
  // has to run those calls as it waits, or the two would block each other. The 7 comes from
  // SetReturnValue.
  EXPECT_EQ(t.WaitFor(), 7u);
  EXPECT_EQ(t.steps, 3);
  EXPECT_EQ(t.syncThread, GetCurrentThreadId());
  EXPECT_TRUE(t.caught) << "the exception comes back to the thread";
  EXPECT_TRUE(t.Finished());
}

TEST(ThreadTest, MessageLoopServesSynchronizeAndOnTerminate) {
  struct Done {
    bool done = false;
    void Terminated(TObject*) { done = true; }
  } d;
  auto* t = new TCounterThread();
  t->OnTerminate = System::MethodOf<&Done::Terminated>(&d);
  t->Start();
  while (!d.done) Forms::Application->HandleMessage();
  EXPECT_EQ(t->steps, 3);
  // done shows that the handler ran, not that the thread has ended, so the object is deleted after
  // this wait.
  t->WaitFor();
  delete t;
}

TEST(ThreadTest, EventsSignalAndTimeOut) {
  TEvent e(true, false);
  EXPECT_EQ(e.WaitFor(0), wrTimeout);
  e.SetEvent();
  EXPECT_EQ(e.WaitFor(0), wrSignaled);
  EXPECT_EQ(e.WaitFor(0), wrSignaled) << "manual reset stays set";
  e.ResetEvent();
  EXPECT_EQ(e.WaitFor(0), wrTimeout);
  TEvent a(false, true);
  EXPECT_EQ(a.WaitFor(0), wrSignaled);
  EXPECT_EQ(a.WaitFor(0), wrTimeout) << "auto reset";
  TCriticalSection cs;
  cs.Enter();
  EXPECT_TRUE(cs.TryEnter());  // re-entrant in the owning thread
  cs.Leave();
  cs.Leave();
}

TEST(ImageListTest, AddDrawAndNotify) {
  TImageList il(nullptr);
  il.SetWidth(8);
  il.SetHeight(8);
  struct Count {
    int n = 0;
    void Changed(TObject*) { ++n; }
  } c;
  TChangeLink link;
  link.OnChange = System::MethodOf<&Count::Changed>(&c);
  il.RegisterChanges(&link);
  // The strip holds two 8 by 8 images side by side: red becomes index 0 and blue index 1. White is
  // the mask colour, so the pixel at (0, 7) makes one transparent spot in image 0.
  TBitmap strip;
  strip.SetPixelFormat(pf24bit);
  strip.SetSize(16, 8);
  strip.Canvas()->Brush()->SetColor(clRed);
  strip.Canvas()->FillRect({0, 0, 8, 8});
  strip.Canvas()->Brush()->SetColor(clBlue);
  strip.Canvas()->FillRect({8, 0, 16, 8});
  strip.Canvas()->SetPixel(0, 7, clWhite);
  EXPECT_EQ(il.AddMasked(&strip, clWhite), 0);
  EXPECT_EQ(il.Count(), 2);
  EXPECT_GE(c.n, 1);
  TBitmap out;
  out.SetPixelFormat(pf24bit);
  out.SetSize(20, 10);
  out.Canvas()->Brush()->SetColor(clLime);
  out.Canvas()->FillRect({0, 0, 20, 10});
  il.Draw(out.Canvas(), 0, 0, 1);
  EXPECT_EQ(out.Canvas()->Pixels(3, 3), clBlue);
  // Image 0 lands at x = 10, so its own (3, 3) is read at (13, 3) and its masked (0, 7) at (10,
  // 7).
  il.Draw(out.Canvas(), 10, 0, 0);
  EXPECT_EQ(out.Canvas()->Pixels(13, 3), clRed);
  EXPECT_EQ(out.Canvas()->Pixels(10, 7), clLime) << "masked pixel lets the background through";
  TBitmap got;
  EXPECT_TRUE(il.GetBitmap(1, &got));
  EXPECT_EQ(got.Canvas()->Pixels(4, 4), clBlue);
  EXPECT_FALSE(il.GetBitmap(5, &got));
  il.Delete(0);
  EXPECT_EQ(il.Count(), 1);
  EXPECT_THROW(il.Delete(3), EInvalidOperation);
  // link is destroyed before il, which was declared first, so it leaves the list while both exist.
  il.UnRegisterChanges(&link);
}

TEST(DialogTest, FileDialogsAndMessageBoxesGoThroughTheirSinks) {
  TOpenDialog d(nullptr);
  d.SetFilter("Karten (*.CHI)|*.CHI|Alle|*.*");
  // The length is passed because the string holds embedded nulls: 15 + 6 + 5 + 4 characters with
  // their terminators, plus the null that ends the list, make 31.
  EXPECT_EQ(TOpenDialog::FilterList(d.Filter()), std::string("Karten (*.CHI)\0*.CHI\0Alle\0*.*\0\0", 31));
  EXPECT_EQ(d.Options().Bits(), 524292u);
  EXPECT_EQ(d.Flags() & (OFN_HIDEREADONLY | OFN_ENABLESIZING), DWORD(OFN_HIDEREADONLY | OFN_ENABLESIZING));
  Dialogs::SetDialogSink([](TCommonDialog* dlg) {
    static_cast<TOpenDialog*>(dlg)->SetFileName("C:\\cards\\a.CHI");
    return true;
  });
  EXPECT_TRUE(d.Execute());
  EXPECT_EQ(d.FileName(), "C:\\cards\\a.CHI");
  EXPECT_EQ(d.Files()->Count(), 1);
  Dialogs::SetDialogSink([](TCommonDialog*) { return false; });
  EXPECT_FALSE(d.Execute());
  Dialogs::SetDialogSink(nullptr);

  wintest::SinkCapture sink(IDNO);
  EXPECT_EQ(Dialogs::MessageDlg("Sure?", mtConfirmation, {mbYes, mbNo}, 0), mrNo);
  ASSERT_EQ(sink.texts.size(), 1u);
  EXPECT_EQ(sink.texts[0], "Sure?");
  // MB_OK is 0, so this checks that the icon bit is set and that the bit of MB_YESNO is not.
  EXPECT_EQ(Dialogs::MessageDlgFlags(mtError, {mbOK}) & (MB_ICONERROR | MB_OK | MB_YESNO),
            UINT(MB_ICONERROR));
  EXPECT_EQ(Dialogs::MessageDlgFlags(mtWarning, {mbYes, mbNo, mbCancel}) & 0xF, UINT(MB_YESNOCANCEL));
}

TEST(ApplicationTest, HooksSeeApplicationWindowMessagesFirst) {
  struct Hook {
    int seen = 0;
    bool Proc(TMessage& m) {
      if (m.Msg != WM_USER + 5) return false;
      ++seen;
      m.Result = 99;
      return true;
    }
  } h;
  TWindowHook hook = System::MethodOf<&Hook::Proc>(&h);
  Forms::Application->HookMainWindow(hook);
  Forms::Application->HookMainWindow(hook);  // once only
  EXPECT_EQ(SendMessageA(Forms::Application->Handle(), WM_USER + 5, 0, 0), 99);
  EXPECT_EQ(h.seen, 1);
  // One call undoes both registrations: the message then goes unanswered and returns 0.
  Forms::Application->UnhookMainWindow(hook);
  EXPECT_EQ(SendMessageA(Forms::Application->Handle(), WM_USER + 5, 0, 0), 0);
  EXPECT_EQ(h.seen, 1);
}

TEST(ApplicationTest, HelpCommandGoesThroughOnHelpAndNeedsAHelpFile) {
  struct Help {
    Word cmd = 0;
    bool OnHelp(Word c, NativeInt, bool& call) {
      cmd = c;
      call = false;
      return true;
    }
  } h;
  Forms::Application->OnHelp = System::MethodOf<&Help::OnHelp>(&h);
  EXPECT_TRUE(Forms::Application->HelpCommand(HELP_FINDER, 0));
  EXPECT_EQ(h.cmd, HELP_FINDER);
  // h is local while the application object lives on, so the handler is cleared before the test
  // ends.
  Forms::Application->OnHelp = nullptr;
  Forms::Application->SetHelpFile("");
  EXPECT_FALSE(Forms::Application->HelpCommand(HELP_FINDER, 0));
  EXPECT_NE(Forms::Application->ExeName().find("win_classlib_tests.exe"), AnsiString::npos);
  Forms::Application->SetTitle("  ");
  char buf[8] = {};
  GetWindowTextA(Forms::Application->Handle(), buf, sizeof buf);
  EXPECT_STREQ(buf, "  ");
}

TEST(ApplicationTest, ScreenKnowsFormsAndCursors) {
  Integer before = Forms::Screen->FormCount();
  auto* f = Forms::Create<TForm>(nullptr);
  EXPECT_EQ(Forms::Screen->FormCount(), before + 1);
  EXPECT_EQ(Forms::Screen->Forms(before), f);
  System::Free(f);
  EXPECT_EQ(Forms::Screen->FormCount(), before);
  EXPECT_GT(Forms::Screen->Width(), 0);
  // LoadCursor with a null instance returns the shared system cursor, so the handles can be
  // compared directly.
  EXPECT_EQ(Forms::Screen->Cursors(crHourGlass), LoadCursor(nullptr, IDC_WAIT));
  EXPECT_EQ(Forms::Screen->Cursors(crHandPoint), LoadCursor(nullptr, IDC_HAND));
}

TEST(StdControlsTest, ComboBoxAndRadioGroup) {
  auto* form = Forms::Create<TForm>(nullptr);
  auto* cb = new TComboBox(form);
  cb->SetParent(form);
  cb->SetStyle(csDropDownList);
  cb->Items()->Add("eins");
  cb->Items()->Add("zwei");
  cb->SetItemIndex(1);
  struct Changed {
    int n = 0;
    void Change(TObject*) { ++n; }
  } ch;
  cb->OnChange = System::MethodOf<&Changed::Change>(&ch);
  form->Show();
  EXPECT_EQ(cb->ItemIndex(), 1);
  EXPECT_EQ(cb->Text(), "zwei");
  SendMessageA(cb->Handle(), CB_SETCURSEL, 0, 0);
  // CB_SETCURSEL sends no CBN_SELCHANGE, so the notice that a user's choice would cause is sent to
  // the parent by hand.
  SendMessageA(form->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(cb->Handle()), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(cb->Handle()));
  EXPECT_EQ(ch.n, 1);
  EXPECT_EQ(cb->ItemIndex(), 0);

  auto* rg = new TRadioGroup(form);
  rg->SetParent(form);
  rg->SetTop(40);
  rg->Items()->Add("A");
  rg->Items()->Add("B");
  rg->SetItemIndex(1);
  ASSERT_EQ(rg->ButtonCount(), 2);
  EXPECT_TRUE(rg->Buttons(1)->Checked());
  SendMessageA(rg->Buttons(0)->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(rg->ItemIndex(), 0);
  EXPECT_FALSE(rg->Buttons(1)->Checked());
  // The form owns the combo box and the group, so they are freed with it.
  System::Free(form);
  wintest::Pump();
}

}  // namespace
