// The combo box's subclassed edit and list (the edit's keys and mouse heard
// by the combo box), owner drawing, dropping down and completion as the user
// types; radio buttons turning their siblings off;
// speed buttons in groups and the pattern of a button that is down; the
// extended combo box's subclassed inner combo and edit, item height, text and
// text limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/win/Buttons.h"
#include "classlib/win/ComCtrls.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/StdCtrls.h"
#include "classlib/win/tests/ComCtrlsTestUtil.h"

namespace {

// Each test gets its own form, made before it and freed after it. The tests create their controls
// with the form as owner, so those they don't free themselves go with it.
class ComboTest : public testing::Test {
 protected:
  void SetUp() override {
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(50, 50, 400, 300);
  }
  void TearDown() override {
    // The form was created without an owner, so nothing else frees it. Pumping comes afterwards,
    // so that messages still queued are dealt with before the next test starts.
    System::Free(form);
    wintest::Pump();
  }
  TForm* form = nullptr;
};

// Records what reaches ComboWndProc, and can swallow a message.
class TSpyCombo : public TComboBox {
  MX_CLASS(TSpyCombo, TComboBox)
 public:
  explicit TSpyCombo(TComponent* o) : TComboBox(o) {}
  // Message and receiving window in order of arrival; the handle tells the edit's messages from
  // the list's.
  std::vector<std::pair<UINT, HWND>> seen;
  UINT swallow = 0;

 protected:
  void ComboWndProc(TMessage& m, HWND wnd) override {
    // Only a few messages are kept. The edit and the list also receive many others, such as
    // painting and text changes, which would make an exact comparison of the record impossible.
    if (m.Msg == WM_CHAR || m.Msg == LB_GETCOUNT || m.Msg == WM_KEYDOWN || m.Msg == swallow)
      seen.push_back({m.Msg, wnd});
    if (m.Msg == swallow) {
      // Returning here keeps the message from the inherited method, so the sender gets 77 instead
      // of an answer from the control's own procedure.
      m.Result = 77;
      return;
    }
    TComboBox::ComboWndProc(m, wnd);
  }
};

struct Keys {
  std::string pressed;
  std::vector<std::string> log;
  // The key is only noted, not changed, so it still goes on to the edit.
  void KeyPress(TObject*, char& k) { pressed += k; }
  void DropDown(TObject*) { log.push_back("dropdown"); }
  void CloseUp(TObject*) { log.push_back("closeup"); }
  // The two colours let a pixel show which state was passed: lime for the edit part of the combo
  // box, blue for an item in the list.
  void Draw(TWinControl* c, Integer index, TRect r, TOwnerDrawState state) {
    auto* cb = static_cast<TComboBox*>(c);
    cb->Canvas()->Brush()->SetColor(state.Contains(odComboBoxEdit) ? clLime : clBlue);
    cb->Canvas()->FillRect(r);
    log.push_back("draw " + std::to_string(index));
  }
  // A different height for each index (20, 21, 22) shows up items that are measured with the wrong
  // index.
  void Measure(TWinControl*, Integer index, Integer& h) { h = 20 + index; }
};

TEST_F(ComboTest, EditAndListMessagesPassThroughComboWndProc) {
  // The form's window has to exist before the count is taken, or its own record would look like
  // one left behind by the combo box.
  form->HandleNeeded();
  size_t records = Controls::WindowRecordCount();
  auto* cb = new TSpyCombo(form);
  cb->SetParent(form);
  cb->Items()->Add("eins");
  cb->Items()->Add("zwei");
  Keys keys;
  cb->OnKeyPress = System::MethodOf<&Keys::KeyPress>(&keys);
  cb->SetAutoComplete(false);
  HWND edit = cb->EditHandle();
  HWND list = cb->ListHandle();
  COMBOBOXINFO ci{};
  ci.cbSize = sizeof ci;
  // Windows reports its own handles for the edit and the list, an independent check on the two
  // properties.
  ASSERT_TRUE(GetComboBoxInfo(cb->Handle(), &ci));
  EXPECT_EQ(edit, ci.hwndItem);
  EXPECT_EQ(list, ci.hwndList);
  SendMessageA(edit, WM_CHAR, 'x', 0);
  EXPECT_EQ(keys.pressed, "x") << "the combo box's OnKeyPress hears the edit's keys";
  EXPECT_EQ(cb->Text(), "x");
  EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2) << "passed on to the list's own procedure";
  // No standard control gives a meaning to WM_APP + 3, so a result of 77 can only come from the
  // spy.
  cb->swallow = WM_APP + 3;
  EXPECT_EQ(SendMessageA(edit, WM_APP + 3, 0, 0), 77);
  // The exact list also shows that a message passes through once and in order, with the window it
  // was sent to.
  EXPECT_EQ(cb->seen,
            (std::vector<std::pair<UINT, HWND>>{{WM_CHAR, edit}, {LB_GETCOUNT, list}, {WM_APP + 3, edit}}));

  // A drop-down list has no edit; a new window gets new links.
  cb->SetStyle(csDropDownList);
  EXPECT_EQ(cb->EditHandle(), nullptr);
  ASSERT_NE(cb->ListHandle(), nullptr);
  cb->seen.clear();
  SendMessageA(cb->ListHandle(), LB_GETCOUNT, 0, 0);
  // Zero would mean the new list was not linked, two that it was linked twice.
  EXPECT_EQ(cb->seen.size(), 1u);
  cb->SetStyle(csDropDown);
  cb->seen.clear();
  SendMessageA(cb->EditHandle(), WM_CHAR, 'y', 0);
  EXPECT_EQ(cb->seen.size(), 1u);
  // Freed here and not in TearDown, because the count below has to be taken after the combo box is
  // gone.
  System::Free(cb);
  EXPECT_EQ(Controls::WindowRecordCount(), records) << "no record left on the edit or the list";
}

struct Mice {
  std::vector<std::string> log;
  // Any button other than left and right reads as M.
  static std::string Name(TMouseButton b) { return b == mbLeft ? "L" : b == mbRight ? "R" : "M"; }
  // Client position, with a mark for a double click: at 6,7 a double left press is logged as "down
  // L double 6,7".
  static std::string At(TShiftState s, Integer x, Integer y) {
    return (s.Contains(ssDouble) ? " double " : " ") + std::to_string(x) + "," + std::to_string(y);
  }
  void Down(TObject*, TMouseButton b, TShiftState s, Integer x, Integer y) {
    log.push_back("down " + Name(b) + At(s, x, y));
  }
  void Up(TObject*, TMouseButton b, TShiftState s, Integer x, Integer y) {
    log.push_back("up " + Name(b) + At(s, x, y));
  }
  void Move(TObject*, TShiftState s, Integer x, Integer y) { log.push_back("move" + At(s, x, y)); }
};

// The edit's mouse messages reach the combo box's mouse events at the combo
// box's client coordinates, and the edit still handles them (a click puts
// the focus and the caret there).
TEST_F(ComboTest, EditMouseReachesTheComboMouseEvents) {
  // The form is shown because the clicks below are to move the focus, which needs a visible
  // window.
  form->Show();
  auto* cb = new TComboBox(form);
  cb->SetParent(form);
  cb->SetBounds(30, 40, 200, 21);
  cb->SetText("mouse");
  Mice mice;
  cb->OnMouseDown = System::MethodOf<&Mice::Down>(&mice);
  cb->OnMouseUp = System::MethodOf<&Mice::Up>(&mice);
  cb->OnMouseMove = System::MethodOf<&Mice::Move>(&mice);
  const HWND edit = cb->EditHandle();
  ASSERT_NE(edit, nullptr);
  POINT at{3, 4};
  // Turns the point from the edit's client coordinates into the combo box's. With an edit placed
  // at 3,3, for example, 3,4 becomes 6,7.
  MapWindowPoints(edit, cb->Handle(), &at, 1);
  // If the two positions were equal, the cases below could not tell translated coordinates from
  // untranslated ones.
  ASSERT_GT(at.x, 3) << "the edit sits inside the combo box's frame";
  const std::string pos = std::to_string(at.x) + "," + std::to_string(at.y);
  // The keys are the button flags Windows would send along. A double click is expected as a press
  // that carries ssDouble, not as an event of its own.
  const struct {
    UINT msg;
    WPARAM keys;
    std::string heard;
  } cases[] = {
      {WM_MOUSEMOVE, 0, "move " + pos},
      {WM_LBUTTONDOWN, MK_LBUTTON, "down L " + pos},
      {WM_LBUTTONUP, 0, "up L " + pos},
      {WM_LBUTTONDBLCLK, MK_LBUTTON, "down L double " + pos},
      {WM_RBUTTONDOWN, MK_RBUTTON, "down R " + pos},
      // (no right button up: the edit would open its context menu)
      {WM_MBUTTONDOWN, MK_MBUTTON, "down M " + pos},
      {WM_MBUTTONUP, 0, "up M " + pos},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heard);
    mice.log.clear();
    SendMessageA(edit, c.msg, c.keys, MAKELPARAM(3, 4));
    // SendMessageA returns after the edit has handled the message, so the log is complete here.
    // Comparing the whole log also catches an event fired twice.
    EXPECT_EQ(mice.log, std::vector<std::string>{c.heard});
  }
  EXPECT_EQ(GetFocus(), edit) << "the edit handled its click";
  // The double click above has no matching button up, so the edit may still hold the mouse
  // capture, which would carry over into what follows.
  if (GetCapture() == edit) ReleaseCapture();
  // The list's mouse stays the list's.
  mice.log.clear();
  SendMessageA(cb->ListHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));
  EXPECT_TRUE(mice.log.empty());
}

TEST_F(ComboTest, OwnerDrawnItemsTakeTheirHeightsAndPaintWhatOnDrawItemDraws) {
  auto* cb = new TComboBox(form);
  cb->SetParent(form);
  cb->SetBounds(10, 10, 200, 24);
  // The items are added before the style changes, so they have to be carried over into the new
  // window.
  for (const char* t : {"a", "b", "c"}) cb->Items()->Add(t);
  cb->SetStyle(csOwnerDrawFixed);
  cb->SetItemHeight(24);
  Keys keys;
  cb->OnDrawItem = System::MethodOf<&Keys::Draw>(&keys);
  cb->SetItemIndex(1);
  EXPECT_EQ(SendMessageA(cb->Handle(), CB_GETITEMHEIGHT, 0, 0), 24);
  EXPECT_EQ(cb->ItemHeight(), 24);
  cctest::ShowOnTop(form);
  // Drawing is asked for only when the window paints, so messages are pumped until the handler has
  // run.
  ASSERT_TRUE(cctest::PumpUntil([&] { return !keys.log.empty(); }));
  EXPECT_EQ(keys.log.front(), "draw 1") << "the edit part shows the selected item";
  COMBOBOXINFO ci{};
  ci.cbSize = sizeof ci;
  // rcItem is the part that shows the selected item, in the combo box's client coordinates.
  GetComboBoxInfo(cb->Handle(), &ci);
  auto px = cctest::ReadClient(cb->Handle());
  RECT cr;
  GetClientRect(cb->Handle(), &cr);
  const RECT& item = ci.rcItem;
  // The pixels lie row by row, so the index is y times the client width plus x. With rcItem 3,3 to
  // 177,27 in a client 200 wide, the middle is 90,15 and the index 15 * 200 + 90 = 3090. Lime
  // rather than blue proves that the state held odComboBoxEdit.
  EXPECT_EQ(px[static_cast<size_t>((item.top + item.bottom) / 2 * cr.right + (item.left + item.right) / 2)],
            wintest::DibColor(clLime));

  auto* var = new TComboBox(form);
  var->SetParent(form);
  var->SetTop(60);
  for (const char* t : {"a", "b", "c"}) var->Items()->Add(t);
  // The handler is set before the style, because Windows asks for the height of a variable item
  // when the item is added to the list, not when it is drawn.
  var->OnMeasureItem = System::MethodOf<&Keys::Measure>(&keys);
  var->SetStyle(csOwnerDrawVariable);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(SendMessageA(var->Handle(), CB_GETITEMHEIGHT, static_cast<WPARAM>(i), 0), 20 + i);
  EXPECT_EQ(cb->Items()->Get(2), "c") << "items survive the new windows";
}

TEST_F(ComboTest, DroppingDownAndClosingUpFireTheirEvents) {
  auto* cb = new TComboBox(form);
  cb->SetParent(form);
  cb->Items()->Add("a");
  Keys keys;
  cb->OnDropDown = System::MethodOf<&Keys::DropDown>(&keys);
  cb->OnCloseUp = System::MethodOf<&Keys::CloseUp>(&keys);
  cctest::ShowOnTop(form);
  cb->SetDroppedDown(true);
  EXPECT_TRUE(cb->DroppedDown());
  // Asks the window itself, so that the property is not merely repeating a stored value.
  EXPECT_TRUE(SendMessageA(cb->Handle(), CB_GETDROPPEDSTATE, 0, 0));
  cb->SetDroppedDown(false);
  EXPECT_FALSE(cb->DroppedDown());
  // One entry for each event, in this order; a repeated event would fail too.
  EXPECT_EQ(keys.log, (std::vector<std::string>{"dropdown", "closeup"}));
}

// Records what reaches the extended box's ComboWndProc, and can swallow a
// message.
class TSpyComboEx : public TComboBoxEx {
  MX_CLASS(TSpyComboEx, TComboBoxEx)
 public:
  explicit TSpyComboEx(TComponent* o) : TComboBoxEx(o) {}
  // Here the handle tells the inner combo's messages from the edit's.
  std::vector<std::pair<UINT, HWND>> seen;
  UINT swallow = 0;

 protected:
  void ComboWndProc(TMessage& m, HWND wnd) override {
    // CB_GETCOUNT serves as the inner combo's message and WM_CHAR as the edit's; other traffic is
    // left out so that the record can be compared exactly.
    if (m.Msg == WM_CHAR || m.Msg == CB_GETCOUNT || m.Msg == swallow) seen.push_back({m.Msg, wnd});
    if (m.Msg == swallow) {
      m.Result = 77;
      return;
    }
    TComboBoxEx::ComboWndProc(m, wnd);
  }
};

TEST_F(ComboTest, ExtendedBoxInnerComboAndEditPassThroughComboWndProc) {
  // As with the plain combo box, the form's own record must be part of the starting count.
  form->HandleNeeded();
  const size_t records = Controls::WindowRecordCount();
  auto* cb = new TSpyComboEx(form);
  cb->SetParent(form);
  cb->ItemsEx()->AddItem("eins", -1, -1, -1, 0, nullptr);
  cb->ItemsEx()->AddItem("zwei", -1, -1, -1, 0, nullptr);
  const HWND inner = cb->ComboHandle();
  const HWND edit = cb->EditHandle();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit, reinterpret_cast<HWND>(SendMessageA(cb->Handle(), CBEM_GETEDITCONTROL, 0, 0)));
  // The extended control is a window around an ordinary combo box, which is its child; the edit in
  // turn belongs to that inner combo.
  EXPECT_EQ(inner, GetWindow(cb->Handle(), GW_CHILD));
  SendMessageA(edit, WM_CHAR, 'x', 0);
  EXPECT_EQ(cb->Text(), "x") << "passed on to the edit's own procedure";
  EXPECT_EQ(SendMessageA(inner, CB_GETCOUNT, 0, 0), 2) << "passed on to the inner combo's own procedure";
  cb->swallow = WM_APP + 3;
  // The private message goes to both windows, since each has a link of its own that could be
  // missing.
  EXPECT_EQ(SendMessageA(inner, WM_APP + 3, 0, 0), 77);
  EXPECT_EQ(SendMessageA(edit, WM_APP + 3, 0, 0), 77);
  EXPECT_EQ(cb->seen, (std::vector<std::pair<UINT, HWND>>{
                          {WM_CHAR, edit}, {CB_GETCOUNT, inner}, {WM_APP + 3, inner}, {WM_APP + 3, edit}}));

  // A drop-down list has no edit; a new window gets new links.
  cb->SetStyle(csExDropDownList);
  EXPECT_EQ(cb->EditHandle(), nullptr);
  cb->seen.clear();
  SendMessageA(cb->ComboHandle(), CB_GETCOUNT, 0, 0);
  EXPECT_EQ(cb->seen.size(), 1u);
  System::Free(cb);
  EXPECT_EQ(Controls::WindowRecordCount(), records) << "no record left on the inner combo or the edit";
}

// Item height, text and text limit, set before and after the window exists.
TEST_F(ComboTest, ExtendedBoxItemHeightTextAndMaxLength) {
  // The first pass sets the values before the test asks for a window, so they must still hold once
  // it exists; the second sets them on a window that is already there.
  for (const bool early : {true, false}) {
    SCOPED_TRACE(early ? "before the window" : "on the window");
    auto* cb = new TComboBoxEx(form);
    cb->SetParent(form);
    for (const char* t : {"eins", "zwei"}) cb->ItemsEx()->AddItem(t, -1, -1, -1, 0, nullptr);
    if (!early) cb->HandleNeeded();
    cb->SetItemHeight(21);
    cb->SetMaxLength(4);
    cb->SetText("abc");
    cb->HandleNeeded();
    EXPECT_EQ(cb->ItemHeight(), 21);
    EXPECT_EQ(SendMessageA(cb->Handle(), CB_GETITEMHEIGHT, 0, 0), 21);
    EXPECT_EQ(cb->Text(), "abc");
    char buf[16] = {};
    // Read from the edit itself, to show that the text reached the window and not just the
    // property.
    GetWindowTextA(cb->EditHandle(), buf, sizeof buf);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(cb->MaxLength(), 4);
    EXPECT_EQ(SendMessageA(cb->EditHandle(), EM_GETLIMITTEXT, 0, 0), 4);
    // Puts the caret behind "abc", so that typing appends. The "d" fills the limit of four, and
    // "efg" is refused.
    SendMessageA(cb->EditHandle(), EM_SETSEL, 3, 3);
    for (char c : std::string("defg")) SendMessageA(cb->EditHandle(), WM_CHAR, static_cast<WPARAM>(c), 0);
    EXPECT_EQ(cb->Text(), "abcd") << "the limit holds typing";
    // A drop-down list shows the selected item; its text selects by caption.
    cb->SetStyle(csExDropDownList);
    // The style change drops the edit and its "abcd", which is no item's caption, so nothing is
    // selected and the text is empty.
    EXPECT_EQ(cb->Text(), "");
    cb->SetText("zwei");
    EXPECT_EQ(cb->ItemIndex(), 1);
    EXPECT_EQ(cb->Text(), "zwei");
    EXPECT_EQ(cb->ItemHeight(), 21) << "kept over a new window";
    // Freed in each pass, so that the second starts with a new control.
    System::Free(cb);
  }
}

TEST_F(ComboTest, TypingCompletesFromTheItems) {
  auto* cb = new TComboBox(form);
  cb->SetParent(form);
  for (const char* t : {"Apfel", "Banane", "Bandana", "Birne"}) cb->Items()->Add(t);
  HWND edit = cb->EditHandle();
  // Sends one WM_CHAR per character to the edit, as typing would, so that completion runs after
  // each of them. The cast keeps characters above 127 from being sign-extended.
  auto type = [&](const std::string& s) {
    for (char ch : s) SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(ch), 0);
  };
  // Start and end of the edit's selection; equal values mean a bare caret.
  auto sel = [&] {
    DWORD a = 0, b = 0;
    SendMessageA(cb->Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return std::make_pair(static_cast<int>(a), static_cast<int>(b));
  };
  // What was typed stays as typed; the rest of the item is selected.
  struct Case {
    const char* typed;
    const char* text;
    int selStart, selEnd, index;
  };
  // Typing "ban" finds Banane first, ignoring case: the text becomes "banane" with 3 to 6
  // selected. A "d" then replaces the selected "ane", and "band" fits only Bandana, item 2, with 4
  // to 7 selected.
  const Case cases[] = {
      {"b", "banane", 1, 6, 1}, {"ban", "banane", 3, 6, 1}, {"band", "bandana", 4, 7, 2},
      {"bi", "birne", 2, 5, 3}, {"bx", "bx", 2, 2, -1},  // no item: the typed text stays
      {"a", "apfel", 1, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Text and selection are cleared so that a completion from the case before cannot pass for
    // this one's.
    SetWindowTextA(cb->Handle(), "");
    cb->SetItemIndex(-1);
    type(c.typed);
    EXPECT_EQ(cb->Text(), c.text);
    EXPECT_EQ(sel(), std::make_pair(c.selStart, c.selEnd));
    // An index of -1 marks a row without a matching item, where only text and selection are
    // compared.
    if (c.index >= 0) {
      EXPECT_EQ(cb->ItemIndex(), c.index);
    }
  }
  // Backspace takes the completion back.
  SetWindowTextA(cb->Handle(), "");
  type("ban");
  // After "ban" the edit holds "banane" with "ane" selected. The backspace deletes that selection
  // and must not set off a new completion.
  type("\b");
  EXPECT_EQ(cb->Text(), "ban");
  cb->SetAutoComplete(false);
  SetWindowTextA(cb->Handle(), "");
  type("ban");
  EXPECT_EQ(cb->Text(), "ban");
}

TEST_F(ComboTest, CheckingARadioButtonTurnsItsSiblingsOff) {
  // The three buttons share the panel as parent while a fourth sits on the form. The form owns
  // them all, so only the parent can set them apart.
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(0, 0, 200, 150);
  std::vector<TRadioButton*> r;
  for (int i = 0; i < 3; ++i) {
    auto* b = new TRadioButton(form);
    b->SetParent(panel);
    b->SetBounds(10, 10 + 30 * i, 100, 20);
    r.push_back(b);
  }
  auto* other = new TRadioButton(form);
  other->SetParent(form);
  other->SetBounds(220, 10, 100, 20);
  other->SetChecked(true);
  r[0]->SetChecked(true);
  // The control's own click (BM_CLICK) checks the third.
  SendMessageA(r[2]->Handle(), BM_CLICK, 0, 0);
  EXPECT_TRUE(r[2]->Checked());
  EXPECT_FALSE(r[0]->Checked());
  // The windows are asked as well as the properties, since the two could disagree.
  EXPECT_EQ(SendMessageA(r[0]->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(r[2]->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_TRUE(other->Checked()) << "another parent's radio buttons are not siblings";
  // The same rule for a change made in code: checking the second must also turn off the third,
  // which the click had checked.
  r[1]->SetChecked(true);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r[i]->Checked(), i == 1);
}

TEST_F(ComboTest, SpeedButtonsInAGroupAndThePatternOfTheOneDown) {
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(0, 0, 200, 60);
  // Without a bevel the panel draws no raised edge of its own around the buttons.
  panel->SetBevelOuter(bvNone);
  std::vector<TSpeedButton*> b;
  for (int i = 0; i < 3; ++i) {
    auto* s = new TSpeedButton(form);
    s->SetParent(panel);
    s->SetBounds(10 + 50 * i, 10, 40, 40);
    // A shared group index other than zero makes the three exclude one another.
    s->SetGroupIndex(1);
    b.push_back(s);
  }
  b[0]->SetDown(true);
  b[1]->SetDown(true);
  EXPECT_FALSE(b[0]->Down());
  EXPECT_TRUE(b[1]->Down());
  b[1]->SetDown(false);
  EXPECT_TRUE(b[1]->Down()) << "without AllowAllUp one stays down";
  // Speed buttons have no window to send to, so the messages go straight to the control. The point
  // 5,5 lies inside the 40 by 40 button, so the release counts as a click.
  auto click = [&](TSpeedButton* s) {
    s->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    s->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  };
  click(b[2]);
  EXPECT_TRUE(b[2]->Down());
  EXPECT_FALSE(b[1]->Down());
  // A second click on the button that is down must not release it while AllowAllUp is off.
  click(b[2]);
  EXPECT_TRUE(b[2]->Down());
  b[0]->SetAllowAllUp(true);
  EXPECT_TRUE(b[2]->AllowAllUp()) << "the group shares AllowAllUp";
  // The same click as before now leaves the whole group up.
  click(b[2]);
  EXPECT_FALSE(b[2]->Down());

  // Puts the middle button down for the painting below; the other two stay up.
  b[1]->SetDown(true);
  TBitmap bmp;
  bmp.SetPixelFormat(pf32bit);
  bmp.SetSize(200, 60);
  panel->PaintTo(bmp.Canvas()->Handle(), 0, 0);
  // GDI may hold drawing calls back in a batch, so they are flushed before the bitmap's memory is
  // read directly.
  GdiFlush();
  auto at = [&](int x, int y) { return wintest::Rgb(bmp.ScanLine(y), x); };
  const unsigned face = wintest::DibColor(clBtnFace), light = wintest::DibColor(clBtnHighlight);
  // Inside the down button: face and highlight alternate pixel by pixel.
  TRect r = b[1]->BoundsRect();
  int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
  // In a checkerboard the neighbour to the right differs and the diagonal one is equal. Which of
  // the two colours falls on the middle is left open.
  EXPECT_NE(at(cx, cy), at(cx + 1, cy));
  EXPECT_EQ(at(cx, cy), at(cx + 1, cy + 1));
  EXPECT_TRUE((at(cx, cy) == face && at(cx + 1, cy) == light) ||
              (at(cx, cy) == light && at(cx + 1, cy) == face));
  // The buttons that are up are plain face.
  TRect u = b[0]->BoundsRect();
  EXPECT_EQ(at((u.Left + u.Right) / 2, (u.Top + u.Bottom) / 2), face);
  // A second pixel next to the first is needed, because a single one could match the face colour
  // even inside the pattern.
  EXPECT_EQ(at((u.Left + u.Right) / 2 + 1, (u.Top + u.Bottom) / 2), face);
}

}  // namespace
