// The program's forms in-process on the virtual display: created from their
// resources, driven with real window messages, read back.
#include <gtest/gtest.h>
#include "classlib/rtl/Win32.h"

#include <functional>

#include "app/Auswahlform.h"
#include "app/Cardfm.h"
#include "app/Info.h"
#include "app/Kennwort.h"
#include "app/Mbmain.h"
#include "app/Message.h"
#include "app/Renbwimg.h"
#include "appcore/Globals.h"
#include "appcore/Translator.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/win/Forms.h"

namespace {

// Code run once from inside the next modal loop (a thread timer, which the
// loop dispatches like every other message).
std::function<void()>& Pending() {
  // There is a single slot. Arming a second callback before the first has run replaces it, and the
  // timer that fires later then finds the slot empty and does nothing.
  static std::function<void()> pending;
  return pending;
}
// A thread timer keeps firing until it is killed, so it goes first: the callback may pump messages
// itself, and a timer still alive would enter here again.
void CALLBACK RunPending(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  auto f = std::move(Pending());
  // A moved-from std::function has no specified state, so the slot is emptied explicitly. This
  // happens before the call, so that the callback can arm the next one with InsideNextLoop.
  Pending() = nullptr;
  if (f) f();
}
void InsideNextLoop(std::function<void()> f) {
  Pending() = std::move(f);
  // Without a window SetTimer ignores the id passed and makes up a new one, which RunPending
  // receives as its id and kills. The callback needs a message loop to dispatch it, so it cannot
  // run before the caller pumps messages.
  SetTimer(nullptr, 0, 1, RunPending);
}

// Shows a form modally; `inside` runs from within its loop (after FormShow).
int RunModal(TCustomForm* form, std::function<void()> inside) {
  // Arming must come before ShowModal, which returns only when the form has closed. The callback
  // therefore has to close the form, directly or through posted input, or the test hangs.
  InsideNextLoop(std::move(inside));
  return form->ShowModal();
}

// Posted, not sent: the key is handled by the loop after the callback has returned. The cast to
// unsigned char keeps characters above 0x7F from being sign-extended in the WPARAM.
void Char(HWND w, char c) { PostMessageA(w, WM_CHAR, static_cast<unsigned char>(c), 1); }
// The top two bits say that the key was down before and is now released; the low word is a repeat
// count of 1.
void KeyUp(HWND w, WPARAM vk) { PostMessageA(w, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u)); }
void KeyDown(HWND w, WPARAM vk) { PostMessageA(w, WM_KEYDOWN, vk, 1); }

// 0x124 is MB_YESNO (4) with MB_ICONQUESTION (0x20) and MB_DEFBUTTON2 (0x100), so No starts as the
// pressed button and Enter ends the box with IDNO, 7.
TEST(MessageBoxForm, QuestionWithNoAsDefault) {
  auto* f = Forms::Create<TFM_Message>(nullptr);
  // The literal is split after \xFC because the b that follows is a hex digit and would be read as
  // part of the escape.
  f->Prepare("Karte \xFC" "berschreiben?", "", 0x124);
  ASSERT_EQ(f->ShownCount(), 2);
  EXPECT_EQ(f->Shown(0), f->Bt_Ja);
  EXPECT_EQ(f->Shown(1), f->Bt_Nein);
  EXPECT_TRUE(f->Bt_Nein->Down());
  EXPECT_FALSE(f->Bt_Ja->Down());
  EXPECT_TRUE(f->IM_Quest->Visible());
  EXPECT_FALSE(f->IM_Error->Visible());
  EXPECT_EQ(f->Memo1->Font()->Color(), static_cast<TColor>(0xFF0000));
  EXPECT_FALSE(f->Bt_Ok->Visible());
  EXPECT_EQ(RunModal(f, [f] { Char(f->Handle(), 13); }), 7);
}

// Same flags as the question above, where Enter alone gives 7. One Tab moves the default from No
// to Yes, so Enter now gives IDYES, 6.
TEST(MessageBoxForm, TabMovesTheDefaultButton) {
  auto* f = Forms::Create<TFM_Message>(nullptr);
  f->Prepare("Frage", "", 0x124);
  EXPECT_EQ(RunModal(f,
                     [f] {
                       HWND w = f->Handle();
                       KeyDown(w, VK_TAB);
                       KeyUp(w, VK_TAB);
                       Char(w, 13);
                     }),
            6);
}

TEST(MessageBoxForm, UnknownButtonSetShowsOnlyWeiter) {
  auto* f = Forms::Create<TFM_Message>(nullptr);
  // The low digit F names no standard button set, and 0x200 asks for the third button as default.
  // With one button shown, that one must be the default all the same.
  f->Prepare("Hinweis", "", 0x20F);
  ASSERT_EQ(f->ShownCount(), 1);
  EXPECT_EQ(f->Shown(0), f->Bt_Ok);
  EXPECT_TRUE(f->Bt_Ok->Down());
  EXPECT_EQ(RunModal(f, [f] { Char(f->Handle(), 13); }), 1);
}

// The form's BorderWidth 5 is a border around the client: the client keeps
// its 400 x 150, the window grows by the border, which takes the form's
// colour.
TEST(MessageBoxForm, TheBorderWidthLiesAroundTheClient) {
  auto* f = Forms::Create<TFM_Message>(nullptr);
  HWND h = f->Handle();
  RECT cr{}, wr{};
  GetClientRect(h, &cr);
  GetWindowRect(h, &wr);
  EXPECT_EQ(cr.right, 400);
  EXPECT_EQ(cr.bottom, 150);
  RECT frame{0, 0, 0, 0};
  // Adjusting an empty rectangle yields the bare frame: left and top come out negative, so
  // -frame.left is the frame's thickness on the left. The 10 added below is the border of 5 on
  // both sides.
  AdjustWindowRectEx(&frame, GetWindowLongA(h, GWL_STYLE), FALSE, GetWindowLongA(h, GWL_EXSTYLE));
  EXPECT_EQ(wr.right - wr.left, 400 + (frame.right - frame.left) + 10);
  EXPECT_EQ(wr.bottom - wr.top, 150 + (frame.bottom - frame.top) + 10);
  POINT o{0, 0};
  ClientToScreen(h, &o);
  EXPECT_EQ(o.x - wr.left, -frame.left + 5);
  // The band as the screen shows it, once the shown window is on the display,
  // in a colour no frame has.
  f->SetColor(static_cast<TColor>(0x3366CC));
  f->Show();
  const COLORREF face = 0x3366CC;
  // Window DC coordinates start at the window's outer corner. Two pixels past the frame lies
  // within the 5 pixel band, and 20 below the client's top keeps clear of the corner.
  const int bx = -frame.left + 2, by = o.y - wr.top + 20;  // inside the left band
  COLORREF seen = CLR_INVALID;
  const DWORD until = GetTickCount() + 20000;
  // The display may show the window late, so the pixel is polled for up to 20 seconds, with
  // messages dispatched and the frame repainted on each pass.
  while (seen != face && GetTickCount() < until) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    HDC wdc = GetWindowDC(h);
    seen = GetPixel(wdc, bx, by);
    ReleaseDC(h, wdc);
    if (seen != face) Sleep(20);
  }
  EXPECT_EQ(seen, face);
  f->Hide();
  System::Free(f);
}

TEST(MessageBoxForm, ALongCaptionSetsTheWidth) {
  auto* f = Forms::Create<TFM_Message>(nullptr);
  const std::string caption(60, 'W');
  f->Prepare("kurz", caption, 0x10);
  EXPECT_EQ(f->Width(), f->Canvas()->TextWidth(caption) + 25);
  EXPECT_EQ(RunModal(f, [f] { Char(f->Handle(), 13); }), 1);
}

// A long text wraps, also a word longer than a line (a path): the box stays
// within the work area and the memo holds every line.
TEST(MessageBoxForm, ALongTextWrapsWithinTheWorkArea) {
  // The sentence has 55 characters, so the loop stops at 8 copies, 440 characters. The path adds
  // 157 without a space, which word wrapping alone cannot break.
  std::string text;
  while (text.size() < 400) text += "Die Datei konnte nicht vollst\xE4ndig geschrieben werden. ";
  text += "C:\\" + std::string(150, 'x') + ".CHI";
  auto* f = Forms::Create<TFM_Message>(nullptr);
  f->Prepare(text, "", 0x10);
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_LE(f->Width(), work.right - work.left);
  HWND memo = f->Memo1->Handle();
  const auto lines = SendMessageA(memo, EM_GETLINECOUNT, 0, 0);
  EXPECT_GT(lines, 3);
  // A DC from GetDC starts with the system font, so the memo's font is selected before measuring.
  // Line count times line height must fit the client area, or lines would be scrolled out of
  // sight.
  HDC dc = GetDC(memo);
  HGDIOBJ old = SelectObject(dc, f->Memo1->Font()->Handle());
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(memo, dc);
  RECT client{};
  GetClientRect(memo, &client);
  EXPECT_LE(lines * tm.tmHeight, client.bottom);
  EXPECT_LE(f->Memo1->Left() + f->Memo1->Width(), f->ClientWidth());
  EXPECT_EQ(RunModal(f, [f] { Char(f->Handle(), 13); }), 1);
}

TEST(MessageBoxForm, TheTextCannotBeClickedInto) {
  auto* f = Forms::Create<TFM_Message>(nullptr);
  f->Prepare("Text zum Anklicken", "", 0x40);
  HWND memo = f->Memo1->Handle();
  // Press at x 5 and release at x 40 would drag a selection in a plain edit control. Here the memo
  // answers 1 to both, and the selection read below must be empty.
  EXPECT_EQ(SendMessageA(memo, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)), 1);
  EXPECT_EQ(SendMessageA(memo, WM_LBUTTONUP, 0, MAKELPARAM(40, 5)), 1);
  EXPECT_EQ(SendMessageA(memo, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(memo), 0), 1);
  DWORD start = 1, end = 1;
  SendMessageA(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, end);
  EXPECT_EQ(RunModal(f, [f] { Char(f->Handle(), 13); }), 1);
}

// The password dialog stores under HKLM of the test's Wine prefix.
class PasswordDialog : public ::testing::Test {
 protected:
  // Stored parameters outlive a test, so the password is cleared first. The beep handler captures
  // this fixture and must be removed in TearDown before the fixture is destroyed.
  void SetUp() override {
    Sysutils::SetBeepHandler([this] { ++beeps_; });
    Globals::WriteParamString("MailKenwort", "");
  }
  void TearDown() override { Sysutils::SetBeepHandler(nullptr); }
  int beeps_ = 0;
};

// The hyphen is refused with one beep, while a and 1 pass. The second form is a new object, so the
// text it shows must come from the stored parameter.
TEST_F(PasswordDialog, FilterEnterStoresAndReopeningShowsIt) {
  auto* f = Forms::Create<TFM_Kennwort>(nullptr);
  const int r = RunModal(f, [f] {
    HWND edit = f->Password->Handle();
    Char(edit, 'a');
    Char(edit, '-');
    Char(edit, '1');
    KeyDown(edit, VK_RETURN);
  });
  EXPECT_EQ(r, 1);
  EXPECT_EQ(beeps_, 1);
  EXPECT_EQ(Globals::ReadParamString("MailKenwort"), "a1");

  auto* again = Forms::Create<TFM_Kennwort>(nullptr);
  std::string shown;
  RunModal(again, [again, &shown] {
    shown = again->Password->GetText();
    again->MNI_Zuruck->Click();
  });
  EXPECT_EQ(shown, "a1");
}

TEST_F(PasswordDialog, ZurueckStoresNothing) {
  // An old value is stored first, so that both overwriting and clearing it would show up.
  Globals::WriteParamString("MailKenwort", "alt");
  auto* f = Forms::Create<TFM_Kennwort>(nullptr);
  const int r = RunModal(f, [f] {
    Char(f->Password->Handle(), 'n');
    f->MNI_Zuruck->Click();
  });
  EXPECT_EQ(r, 2);
  EXPECT_EQ(Globals::ReadParamString("MailKenwort"), "alt");
}

TEST_F(PasswordDialog, PastedTextIsFilteredToo) {
  auto* f = Forms::Create<TFM_Kennwort>(nullptr);
  HWND edit = f->Password->Handle();
  ASSERT_TRUE(OpenClipboard(edit));
  EmptyClipboard();
  const char text[] = "ab-c d!9";
  // CF_TEXT needs movable memory and a terminating zero, which sizeof text includes. After
  // SetClipboardData the system owns the block, so it is not freed here.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
  memcpy(GlobalLock(h), text, sizeof text);
  GlobalUnlock(h);
  SetClipboardData(CF_TEXT, h);
  CloseClipboard();
  SendMessageA(edit, WM_PASTE, 0, 0);
  // The hyphen, the space and the exclamation mark are dropped, three characters, yet the whole
  // paste beeps once.
  EXPECT_EQ(f->Password->GetText(), "abcd9");
  EXPECT_EQ(beeps_, 1);
  System::Free(f);
}

TEST(ReaderSelection, TheTickRuleAndWeiter) {
  auto* f = Forms::Create<TFM_Auswahl>(nullptr);
  bool firstTicked = false, moved = false, kept = false;
  // Choose runs the modal loop itself, so the steps are armed here and their results kept in
  // flags, to be checked once it has returned.
  InsideNextLoop([&] {
    firstTicked = f->CheckListBox1->Checked(0) && !f->CheckListBox1->Checked(1);
    f->CheckListBox1->SetChecked(1, true);  // the user ticks the second reader
    f->CheckListBox1ClickCheck(f->CheckListBox1);
    moved = !f->CheckListBox1->Checked(0) && f->CheckListBox1->Checked(1);
    f->CheckListBox1->SetChecked(1, false);  // and unticks it again
    f->CheckListBox1ClickCheck(f->CheckListBox1);
    // Unticking the chosen reader does not clear the choice: index 1 stays, and Choose returns it
    // after Weiter.
    kept = f->ChosenIndex() == 1;
    f->Bt_Weiter->Click();
  });
  EXPECT_EQ(f->Choose({"OMNIKEY CardMan 3x21 0", "Fremder Leser 0 ???"}), 1);
  EXPECT_TRUE(firstTicked);
  EXPECT_TRUE(moved);
  EXPECT_TRUE(kept);
  System::Free(f);
}

TEST(ReaderSelection, ClosingThroughTheSystemMenuChoosesTheTickedReader) {
  auto* f = Forms::Create<TFM_Auswahl>(nullptr);
  // No tick is touched, so the first reader, ticked from the start, is the result: 0, not a cancel
  // value.
  InsideNextLoop([f] { PostMessageA(f->Handle(), WM_CLOSE, 0, 0); });
  EXPECT_EQ(f->Choose({"A", "B"}), 0);
  System::Free(f);
}

TEST(AboutBox, VersionLine) {
  auto* f = Forms::Create<TA_FMInfo>(nullptr);
  EXPECT_EQ(f->LB_Version->Caption(), LoadText(201) + " V.5.3");
  EXPECT_EQ(f->Image2->Picture()->Width(), 156);
  EXPECT_EQ(f->Image2->Picture()->Height(), 56);
  EXPECT_EQ(RunModal(f, [f] { f->MNI_Zuruck->Click(); }), 1);
}

TEST(MainWindow, DesignTextsWithoutALanguageFile) {
  // The captions below are the design texts, so a test that loads a language must release it
  // again, or this one stops here.
  ASSERT_EQ(Translator::Translator.Table(), nullptr);
  auto* f = Forms::Create<TFM_Mirobex>(nullptr);
  EXPECT_EQ(f->Caption(), "Mirobex");
  EXPECT_EQ(f->Kennwortsetzen1->Caption(), "&Kennwort setzen...");
  EXPECT_EQ(f->Left(), 0);
  EXPECT_EQ(f->Top(), 0);
  EXPECT_EQ(f->ClientWidth(), 206);
  EXPECT_EQ(f->Image1->Picture()->Width(), 156);
  System::Free(f);
}

// The program's icon resource is the application's icon and that of every
// form without one of its own; dialog frames show none.
TEST(Icons, TheProgramsIconIsTheFormsIcon) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  // LoadIcon returns a shared handle, the same for repeated loads, which lets the class icon be
  // compared by handle. It must not be destroyed.
  HICON shared = LoadIconA(instance, "MAINICON");
  ASSERT_NE(shared, nullptr);
  TApplication* application = Forms::Application;
  HICON app = application->Icon()->Handle();
  // Without this check, forms that report no icon would compare equal to a null application icon.
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(application->Icon()->Width(), GetSystemMetrics(SM_CXICON));
  EXPECT_EQ(reinterpret_cast<HICON>(GetClassLongPtrA(application->Handle(), GCLP_HICON)), shared);
  auto bigIcon = [](TCustomForm* f) {
    return reinterpret_cast<HICON>(SendMessageA(f->Handle(), WM_GETICON, ICON_BIG, 0));
  };
  auto* main = Forms::Create<TFM_Mirobex>(nullptr);
  auto* card = Forms::Create<TF_ChipCard>(nullptr);
  auto* message = Forms::Create<TFM_Message>(nullptr);
  EXPECT_EQ(bigIcon(main), app);
  EXPECT_EQ(bigIcon(card), app);
  EXPECT_EQ(bigIcon(message), nullptr);
  TIcon own;
  // The system's question icon is shared, so a copy is handed over rather than the shared handle
  // itself.
  own.SetHandle(CopyIcon(LoadIcon(nullptr, IDI_QUESTION)));
  card->SetIcon(&own);
  EXPECT_NE(card->Icon()->Handle(), nullptr);
  EXPECT_EQ(bigIcon(card), card->Icon()->Handle());
  System::Free(message);
  System::Free(card);
  System::Free(main);
}

// Over 256 columns, column x has 255 * x / 256 of the right colour, rounded down: 128 gives 127
// (0x7F) and 255 gives 254 (0xFE). The last column thus stops just short of the right colour.
TEST(GradientImage, Columns) {
  auto* img = new TRenbowImage(nullptr);
  img->SetBounds(0, 0, 256, 4);
  img->SetRightColor(0xFFFFFF);
  TCanvas* c = img->Picture()->Bitmap()->Canvas();
  EXPECT_EQ(c->Pixels(0, 0) & 0xFFFFFF, 0x000000);
  EXPECT_EQ(c->Pixels(128, 1) & 0xFFFFFF, 0x7F7F7F);
  EXPECT_EQ(c->Pixels(255, 2) & 0xFFFFFF, 0xFEFEFE);
  System::Free(img);
}

}  // namespace
