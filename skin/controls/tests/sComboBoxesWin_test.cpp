// The skinned extended combo box on real windows: frame, button (one pixel
// narrower than the plain box's) and glyph read back against the COMBO test
// skin's colours, items with indent and image, the protocol's message
// sequences, the read-only mode under real input, what the ancestor gets
// without a skin manager, and leaks over many cycles.
#include "skin/controls/sComboBoxesWin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "classlib/rtl/SysUtils.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skintest/ComboExSeqRows.h"
#include "testing/skintest/CtlSeq.h"
#include "testing/skintest/ReadBack.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the test files are compiled in batches.
namespace comboboxes_win_test {

using namespace Smessages;
using namespace wintest;

constexpr unsigned Px(unsigned r, unsigned g, unsigned b) {
  return (r << 16) | (g << 8) | b;
}

// variants/COMBO (testing/skins/make_test_skins.py).
constexpr unsigned kBox[2] = {Px(210, 230, 250), Px(250, 230, 210)};
constexpr unsigned kBtn[2] = {Px(100, 180, 100), Px(180, 100, 180)};
constexpr unsigned kBtnBorder[3] = {Px(200, 20, 120), Px(20, 120, 200), Px(120, 200, 20)};
constexpr unsigned kGlyph[3] = {Px(10, 10, 10), Px(250, 250, 250), Px(250, 250, 0)};
constexpr int kGlyphW = 8, kGlyphH = 5;
// ACTEST's SELECTION, hot ($00A00000), and GLOBALINFO's HOTCOLOR (the
// list's fill colour, $00C0FFC0).
constexpr unsigned kSelection = Px(0, 0, 160);
constexpr unsigned kFill = Px(0xC0, 0xFF, 0xC0);
constexpr unsigned kImage = Px(0x12, 0x34, 0x56);

struct TEvents : TObject {
  std::vector<std::string> log;
  void Select(TObject*) { log.push_back("select"); }
  void Change(TObject*) { log.push_back("change"); }
  void Drop(TObject*) { log.push_back("dropdown"); }
};

// What the ancestor got: the message and the sub-command of a skin command.
std::vector<std::pair<UINT, uint16_t>>* reached = nullptr;

class TWatchedComboEx : public TsComboBoxEx {
  MX_CLASS(TWatchedComboEx, TsComboBoxEx)
 public:
  using TsComboBoxEx::TsComboBoxEx;
  void CtlAncestor(TMessage& m) override {
    if (reached) reached->push_back({m.Msg, m.Msg == SM_ALPHACMD ? AlphaCode(m.WParam) : uint16_t(0)});
    TsComboBoxEx::CtlAncestor(m);
  }
};

class ComboExTest : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    skintest::ActestFormTest::SetUp();
    manager->SetSkinName("variants/COMBO");
    ASSERT_TRUE(manager->Active());
  }
  void TearDown() override {
    reached = nullptr;
    skintest::ActestFormTest::TearDown();
  }
  void ShowForm() {
    sink = System::Create<TButton>(form);
    sink->SetParent(form);
    sink->SetBounds(200, 150, 60, 24);
    form->Show();
    skintest::Pump();
    sink->SetFocus();
    skintest::Pump();
  }
  template <class T = TsComboBoxEx>
  T* Make(TComboBoxExStyle style, Integer top = 30) {
    auto* c = System::Create<T>(form);
    c->SetParent(form);
    c->SetStyle(style);
    c->SetBounds(20, top, 145, 22);
    for (const char* t : {"One", "Two", "Three"}) c->ItemsEx()->AddItem(t, -1, -1, -1, 0, nullptr);
    c->HandleNeeded();
    return c;
  }
  std::unique_ptr<DibPixels> Print(TWinControl* c) {
    return skintest::Printed(c, PRF_CLIENT | PRF_NONCLIENT);
  }
  TButton* sink = nullptr;
};

// The button's border, centre and glyph in each state, the frame in the
// box's normal and active colour; the button exactly the scroll bar's width.
TEST_F(ComboExTest, FrameButtonAndGlyphPerState) {
  auto* c = Make(csExDropDownList);
  ShowForm();
  const TRect b = c->ButtonRect();
  EXPECT_EQ(b.Width(), GetSystemMetrics(SM_CXVSCROLL)) << "one pixel narrower than the plain box's";
  EXPECT_EQ(b.Right, c->Width() - 2);
  EXPECT_EQ(c->BrdWidth(), 2);
  const int h = c->Height();
  const int gx = b.Left + (b.Width() - kGlyphW) / 2, gy = (h - kGlyphH) / 2;
  auto check = [&](int boxState, int btnState, const char* what) {
    auto dib = Print(c);
    EXPECT_EQ(dib->At(1, h / 2), kBox[boxState]) << what;
    EXPECT_EQ(dib->At(c->Width() - 1, h / 2), kBox[boxState]) << what;
    EXPECT_EQ(dib->At(b.Left, h / 2), kBtnBorder[btnState]) << what;
    EXPECT_EQ(dib->At(b.Left + 2, b.Top + 2), kBtn[btnState == 0 ? 0 : 1]) << what;
    EXPECT_EQ(dib->At(gx + 1, gy + 1), kGlyph[btnState]) << what;
  };
  check(0, 0, "normal");
  // On the screen the inner combo shows the same picture.
  RedrawWindow(c->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  skintest::Pump();
  EXPECT_EQ(skintest::ClientPixel(c->Handle(), 1, h / 2), kBox[0]);
  EXPECT_EQ(skintest::ClientPixel(c->Handle(), gx + 1, gy + 1), kGlyph[0]);
  c->SetFocus();
  skintest::Pump();
  check(1, 1, "focused");
  c->SetDroppedDown(true);
  skintest::Pump();
  EXPECT_TRUE(c->Dropped());
  {
    // While dropped only the button is copied.
    auto dib = Print(c);
    EXPECT_EQ(dib->At(1, h / 2), skintest::kPrefill);
    EXPECT_EQ(dib->At(b.Left, h / 2), kBtnBorder[2]);
    EXPECT_EQ(dib->At(gx + 1, gy + 1), kGlyph[2]);
  }
  EXPECT_NE(c->ListWrapper(), nullptr) << "the list skinned as it asked for its colours";
  c->SetDroppedDown(false);
  skintest::Pump();
  EXPECT_FALSE(c->Dropped());
  check(1, 1, "closed");
  // The focused drop-down list shows its item on the skin's selection.
  c->SetItemIndex(1);
  auto dib = Print(c);
  EXPECT_EQ(dib->At(5, h / 2), kSelection);
  sink->SetFocus();
  skintest::Pump();
  check(0, 0, "focus gone");
  // Disabled: the picture blended towards the parent.
  c->SetEnabled(false);
  skintest::Pump();
  dib = Print(c);
  EXPECT_NE(dib->At(1, h / 2), kBox[0]);
  EXPECT_NE(dib->At(1, h / 2), skintest::kPrefill);
  c->SetEnabled(true);
  skintest::Pump();
  check(0, 0, "enabled again");
  // Without the button: the box colour up to the frame.
  c->SetShowButton(false);
  EXPECT_EQ(c->ButtonRect().Width(), 0);
  dib = Print(c);
  EXPECT_EQ(dib->At(gx + 1, gy + 1), kBox[0]);
}

// List items: the indent strip in the list's fill colour, the image 30 + 2
// pixels in (indent 3), the selected image in the edit part and the
// image when there is none; a selected item of a drop-down box on the
// selection only behind its text.
TEST_F(ComboExTest, ItemsWithIndentAndImages) {
  auto* c = Make(csExDropDown);
  auto* images = new TImageList(form);
  images->SetWidth(16);
  images->SetHeight(16);
  std::unique_ptr<TBitmap> pic(new TBitmap);
  pic->SetSize(16, 16);
  pic->Canvas()->Brush()->SetColor(TColor(0x563412));
  pic->Canvas()->FillRect(Rect(0, 0, 16, 16));
  images->Add(pic.get(), nullptr);
  c->SetImages(images);
  c->ItemsEx()->Items(0)->SetIndent(3);
  c->ItemsEx()->Items(0)->SetImageIndex(0);
  c->ItemsEx()->Items(1)->SetImageIndex(0);
  c->ItemsEx()->Items(1)->SetSelectedImageIndex(-1);
  ShowForm();
  auto draw = [&](Integer index, uint32_t state) {
    auto dib = std::make_unique<DibPixels>(120, 18);
    EXPECT_TRUE(c->DrawSkinItem(index, Rect(0, 0, 120, 18), state, dib->DC()));
    return dib;
  };
  auto dib = draw(0, 0);
  EXPECT_EQ(dib->At(0, 9), kFill);
  EXPECT_EQ(dib->At(31, 9), kFill);
  EXPECT_EQ(dib->At(32, 9), kImage);
  EXPECT_EQ(dib->At(47, 9), kImage);
  EXPECT_EQ(dib->At(48, 9), kFill);
  // The edit part takes ImageIndex when SelectedImageIndex is -1.
  c->SetItemIndex(1);
  c->PrepareCache();
  dib = Print(c);
  const TRect edit = Scomboboxes::EditPartRect(c->Width(), c->Height(), c->ButtonRect(), false);
  EXPECT_EQ(dib->At(edit.Left + 2, c->Height() / 2), kImage);
  // Selected in a drop-down box's list: the fill colour round a box of
  // the selection behind the text.
  dib = draw(2, Scomboboxes::stSelected);
  EXPECT_EQ(dib->At(1, 9), kFill);
  EXPECT_EQ(dib->At(20, 9), kSelection);
  EXPECT_EQ(dib->At(118, 9), kFill);
  // An indent that leaves nothing: the item is left undrawn.
  c->ItemsEx()->Items(0)->SetIndent(20);
  DibPixels before(120, 18);
  HBRUSH mark = CreateSolidBrush(RGB(1, 2, 3));
  const RECT all{0, 0, 120, 18};
  FillRect(before.DC(), &all, mark);
  DeleteObject(mark);
  EXPECT_TRUE(c->DrawSkinItem(0, Rect(0, 0, 120, 18), 0, before.DC()));
  for (int x : {0, 60, 119}) EXPECT_EQ(before.At(x, 9), Px(1, 2, 3)) << x;
}

// Columns of the box holding a pixel far darker than the box's light face.
int InkColumns(const WindowPixels& w, int l, int t, int r, int b) {
  int n = 0;
  for (int x = l; x < r; ++x)
    for (int y = t; y < b; ++y) {
      const unsigned p = w.At(x, y);
      if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 100) {
        ++n;
        break;
      }
    }
  return n;
}

// A drop-down box's text shows once, where its edit window writes it: as
// many columns of ink as the text alone takes in the box's font.
TEST_F(ComboExTest, DropDownTextShowsOnce) {
  auto* c = Make(csExDropDown);
  c->SetItemIndex(0);
  ShowForm();
  RedrawWindow(c->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  skintest::Pump();
  ASSERT_EQ(c->Text(), "One");
  DibPixels alone(100, 40);
  const RECT all{0, 0, 100, 40};
  FillRect(alone.DC(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SelectObject(alone.DC(), c->Font()->Handle());
  SetBkMode(alone.DC(), TRANSPARENT);
  SetTextColor(alone.DC(), RGB(0, 0, 0));
  TextOutA(alone.DC(), 4, 4, "One", 3);
  int expected = 0;
  for (int x = 0; x < 100; ++x)
    for (int y = 0; y < 40; ++y)
      if (alone.At(x, y) != 0xFFFFFF) {
        ++expected;
        break;
      }
  ASSERT_GT(expected, 5);
  const WindowPixels w = ReadWindow(c->Handle());
  const TRect button = c->ButtonRect();
  EXPECT_EQ(InkColumns(w, 3, 3, button.Left - 1, c->Height() - 3), expected);
}

class ComboExSeqTest : public skintest::CtlSeqTest {};

TEST_F(ComboExSeqTest, ExtendedComboBox) {
  Both(skintest::MakeSeq<skintest::TSeqAncestor<TsComboBoxEx>>, true, ctlseqtest::Skinned(),
       ctlseqtest::Unskinned(), nullptr, Rect(20, 20, 165, 42));
}

// Read-only under real input: keys typed and arrows pressed in the focused
// box change nothing, a click on the button opens no list, and the three
// notifications are answered 1 without an event; F4 sent to the box itself
// is not filtered.
TEST_F(ComboExTest, ReadOnlySwallowsKeysMouseAndNotifications) {
  std::vector<std::pair<UINT, uint16_t>> got;
  reached = &got;
  auto* c = Make<TWatchedComboEx>(csExDropDownList);
  c->SetItemIndex(0);
  c->SetReadOnly(true);
  TEvents ev;
  c->OnSelect = System::MethodOf<&TEvents::Select>(&ev);
  c->OnChange = System::MethodOf<&TEvents::Change>(&ev);
  c->OnDropDown = System::MethodOf<&TEvents::Drop>(&ev);
  ShowForm();
  c->SetFocus();
  skintest::Pump();
  ASSERT_TRUE(PressKey(VK_DOWN));
  ASSERT_TRUE(PressKey(VK_END));
  ASSERT_TRUE(TypeText("tw"));
  skintest::Pump();
  EXPECT_EQ(c->ItemIndex(), 0);
  EXPECT_FALSE(c->DroppedDown());
  const TRect b = c->ButtonRect();
  sink->SetFocus();
  skintest::Pump();
  ASSERT_TRUE(ClickAt(c, b.Left + 4, 6));
  skintest::Pump();
  EXPECT_TRUE(c->Focused()) << "the click only focuses";
  EXPECT_FALSE(c->DroppedDown());
  const WPARAM id = WPARAM(GetDlgCtrlID(c->Handle()));
  for (WORD code : {WORD(CBN_SELCHANGE), WORD(CBN_EDITCHANGE), WORD(CBN_DROPDOWN)}) {
    EXPECT_EQ(c->Perform(CN_COMMAND, MAKEWPARAM(id, code), 0), 1) << code;
    EXPECT_EQ(SendMessageA(c->Handle(), WM_COMMAND, MAKEWPARAM(id, code), 0), 1) << code;
  }
  EXPECT_TRUE(ev.log.empty());
  struct {
    UINT msg;
    WPARAM key;
    bool passes;
  } rows[] = {
      {WM_KEYDOWN, 'A', false},  {WM_KEYDOWN, '9', false},  {WM_KEYDOWN, VK_SPACE, false},
      {WM_KEYDOWN, VK_F4, true}, {WM_KEYDOWN, '0', true},   {WM_SYSKEYDOWN, VK_DOWN, false},
      {WM_CHAR, '1', false},     {WM_KEYDOWN, VK_F3, true},
  };
  for (const auto& r : rows) {
    got.clear();
    SendMessageA(c->Handle(), r.msg, r.key, 0);
    bool seen = false;
    for (const auto& m : got) seen = seen || m.first == r.msg;
    EXPECT_EQ(seen, r.passes) << MessageName(r.msg) << " " << r.key;
  }
  // Not read-only: the arrow selects.
  c->SetReadOnly(false);
  c->SetFocus();
  skintest::Pump();
  ASSERT_TRUE(PressKey(VK_DOWN));
  skintest::Pump();
  EXPECT_EQ(c->ItemIndex(), 1);
  EXPECT_EQ(ev.log, std::vector<std::string>{"select"});
}

// Before Windows 6 a skinned drop-down list's edit colour query answers the
// null brush on a transparent background (reached through the version
// seam: the prefix reports 6.1); from 6 on, and for a box with an edit, the
// ancestor answers.
TEST_F(ComboExTest, EditColourBeforeVersionSix) {
  auto* list = Make(csExDropDownList);
  auto* drop = Make(csExDropDown, 60);
  ShowForm();
  struct Back {
    ~Back() { Sysutils::SetOSVersion(nullptr); }
  } back;
  const HBRUSH null = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  auto ask = [&](TsComboBoxEx* c, int& mode) {
    DibPixels dib(4, 4);
    SetBkMode(dib.DC(), OPAQUE);
    const auto r = reinterpret_cast<HBRUSH>(SendMessageA(c->Handle(), WM_CTLCOLOREDIT,
                                                         reinterpret_cast<WPARAM>(dib.DC()),
                                                         reinterpret_cast<LPARAM>(c->InnerCombo())));
    mode = GetBkMode(dib.DC());
    return r;
  };
  for (int major : {5, 6}) {
    SCOPED_TRACE(major);
    Sysutils::TOSVersion v;
    v.MajorVersion = major;
    Sysutils::SetOSVersion(&v);
    int mode = 0;
    const HBRUSH got = ask(list, mode);
    EXPECT_EQ(got == null, major < 6);
    EXPECT_EQ(mode == TRANSPARENT, major < 6);
    EXPECT_NE(ask(drop, mode), null);
  }
}

// Without a skin manager the ancestor gets every message but the answers,
// and draw-item messages go on to the native drawing.
TEST_F(ComboExTest, UnskinnedIsTheAncestor) {
  std::vector<std::pair<UINT, uint16_t>> got;
  reached = &got;
  auto* c = Make<TWatchedComboEx>(csExDropDownList);
  ShowForm();
  manager->SetActive(false);
  skintest::Pump();
  const struct {
    UINT msg;
    uint16_t code;
    bool reaches;
  } rows[] = {
      {WM_PAINT, 0, true},         {WM_ERASEBKGND, 0, true},        {WM_NCPAINT, 0, true},
      {CM_MOUSEENTER, 0, true},    {WM_SETFOCUS, 0, true},          {WM_KILLFOCUS, 0, true},
      {0, accQuerySkinned, false}, {0, accQueryApplication, false}, {0, accParentUpdated, true},
  };
  for (const auto& r : rows) {
    got.clear();
    const UINT msg = r.msg ? r.msg : SM_ALPHACMD;
    SendMessageA(c->Handle(), msg, r.msg ? 0 : MakeAlphaWParam(r.code), 0);
    bool seen = false;
    for (const auto& m : got) seen = seen || m == std::pair<UINT, uint16_t>{msg, r.code};
    EXPECT_EQ(seen, r.reaches) << MessageName(msg) << " " << r.code;
  }
  DibPixels dib(40, 16);
  TMessage m{WM_DRAWITEM, 0, 0, 0};
  DRAWITEMSTRUCT di{};
  di.CtlType = ODT_COMBOBOX;
  di.itemID = 0;
  di.hDC = dib.DC();
  di.rcItem = {0, 0, 40, 16};
  m.LParam = reinterpret_cast<LPARAM>(&di);
  c->WMDrawItem(m);
  EXPECT_EQ(m.Result, 0) << "nothing drawn unskinned";
  EXPECT_TRUE(GetWindowLongA(c->Handle(), GWL_STYLE) & CBS_OWNERDRAWFIXED);
}

TEST_F(ComboExTest, NoLeaksOverCycles) {
  form->Show();
  ExpectStableOverCycles(
      [&] {
        auto* a = Make(csExDropDownList, 10);
        auto* b = Make(csExDropDown, 40);
        a->SetItemIndex(1);
        for (TsComboBoxEx* c : {a, b}) {
          DibPixels dib(c->Width(), c->Height());
          SendMessageA(c->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT | PRF_NONCLIENT);
          RedrawWindow(c->Handle(), nullptr, nullptr,
                       RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        }
        a->SetDroppedDown(true);
        a->SetDroppedDown(false);
        System::Free(b);
        System::Free(a);
      },
      100);
}

}  // namespace comboboxes_win_test
