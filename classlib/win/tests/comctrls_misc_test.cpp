// Up-down buttons, extended combo boxes, progress bars and cool bars over
// the real comctl32 controls; custom-draw state, scaling, and no GDI object
// or window left behind by 200 create/free cycles of each class.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "classlib/rtl/Classes.h"
#include "classlib/win/ComCtrls.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/ImgList.h"
#include "classlib/win/StdCtrls.h"
#include "classlib/win/tests/ComCtrlsTestUtil.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/GdiCount.h"

namespace {

// Each test starts with a new form of known bounds and gives it every control it makes as owner,
// so the tests free a control by hand just where that is the thing under test.
class MiscTest : public testing::Test {
 protected:
  void SetUp() override {
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(40, 40, 400, 260);
  }
  void TearDown() override {
    System::Free(form);
    // The queue is emptied after the form is gone, so that messages left by one test are not
    // handled in the middle of the next.
    wintest::Pump();
  }
  TForm* form = nullptr;
};

// One step of a table-driven test. `set` makes a change and `check` reads it back from the window.
// The steps are cumulative: each leaves its change in place and later ones rely on it, so the
// order of a table matters. `check` is handed the window handle instead of capturing it, because a
// setter may have re-created the window.
struct MiscCase {
  const char* what;
  std::function<void()> set;
  std::function<void(HWND)> check;
};

using wintest::Style;

TEST(CustomDraw, ItemStateAndStageComeFromTheNotificationBits) {
  struct StateCase {
    UINT cdis;
    TCustomDrawStateFlag flag;
  };
  // Each row gives one bit and the one flag it must yield. The result is compared with a whole
  // set, so a conversion that adds a second flag fails as well as one that misses the right one.
  const StateCase states[] = {
      {CDIS_SELECTED, cdsSelected}, {CDIS_GRAYED, cdsGrayed}, {CDIS_DISABLED, cdsDisabled},
      {CDIS_CHECKED, cdsChecked},   {CDIS_FOCUS, cdsFocused}, {CDIS_DEFAULT, cdsDefault},
      {CDIS_HOT, cdsHot},           {CDIS_MARKED, cdsMarked}, {CDIS_INDETERMINATE, cdsIndeterminate},
  };
  for (const StateCase& c : states) {
    TCustomDrawState s = Comctrls::CustomDrawState(c.cdis);
    EXPECT_EQ(s, TCustomDrawState{c.flag}) << c.cdis;
  }
  // Two known bits together with 0x10000, which is in no row above, must give just the two flags.
  EXPECT_EQ(Comctrls::CustomDrawState(CDIS_SELECTED | CDIS_HOT | 0x10000u),
            (TCustomDrawState{cdsSelected, cdsHot}))
      << "bits beyond the known ones are dropped";
  struct StageCase {
    DWORD cdds;
    TCustomDrawTarget target;
    TCustomDrawStage stage;
  };
  // The stage value packs two answers. The low bits tell the phase and the high bits tell the
  // target: CDDS_ITEMPREPAINT is 0x10001, an item before painting, and adding CDDS_SUBITEM makes
  // 0x30001, the same phase for a sub-item. The target and the stage are therefore checked
  // separately for each value.
  const StageCase stages[] = {
      {CDDS_PREPAINT, dtControl, cdPrePaint},
      {CDDS_POSTPAINT, dtControl, cdPostPaint},
      {CDDS_PREERASE, dtControl, cdPreErase},
      {CDDS_POSTERASE, dtControl, cdPostErase},
      {CDDS_ITEMPREPAINT, dtItem, cdPrePaint},
      {CDDS_ITEMPOSTPAINT, dtItem, cdPostPaint},
      {CDDS_ITEMPREERASE, dtItem, cdPreErase},
      {CDDS_ITEMPOSTERASE, dtItem, cdPostErase},
      {CDDS_ITEMPREPAINT | CDDS_SUBITEM, dtSubItem, cdPrePaint},
      {CDDS_ITEMPOSTPAINT | CDDS_SUBITEM, dtSubItem, cdPostPaint},
  };
  for (const StageCase& c : stages) {
    EXPECT_EQ(Comctrls::CustomDrawTarget(c.cdds), c.target) << std::hex << c.cdds;
    EXPECT_EQ(Comctrls::CustomDrawStage(c.cdds), c.stage) << std::hex << c.cdds;
  }
}

// The dispatcher's answers to each stage, on a memory DC, for handlers that
// draw some targets and stages and not others.
TEST(CustomDraw, TheDispatcherAsksForWhatHasAHandlerAndHonoursDefaultDraw) {
  HDC dc = CreateCompatibleDC(nullptr);
  TCanvas canvas;
  TFont font;
  TBrush brush;
  // Describes one imagined user of the dispatcher: the target and stage pairs it wants to draw,
  // what its handlers return for default drawing, and whether the item handler changes the font
  // colour on the way.
  struct Wants {
    std::vector<std::pair<TCustomDrawTarget, TCustomDrawStage>> drawn;
    bool defaultDraw = true;
    bool newColour = false;
  };
  // Sends one notification through a new dispatcher and returns the answer the control would get.
  // The handlers log their calls if `calls` is given, with the enumerators as numbers, so "item 1
  // 0" is dtItem at cdPrePaint. Nothing carries over between runs except the shared DC, canvas,
  // font and brush.
  auto run = [&](const Wants& w, DWORD stage, std::vector<std::string>* calls = nullptr) {
    Comctrls::TCustomDrawDispatcher d;
    Comctrls::TCustomDrawHandlers h;
    // The dispatcher learns through this query which targets and stages are wanted, and its
    // answers below depend on it.
    h.IsCustomDrawn = [&](TCustomDrawTarget t, TCustomDrawStage s) {
      for (auto& x : w.drawn)
        if (x.first == t && x.second == s) return true;
      return false;
    };
    h.Control = [&](const TRect&, TCustomDrawStage s) {
      if (calls) calls->push_back("control " + std::to_string(s));
      EXPECT_EQ(canvas.Handle(), dc) << "the canvas draws on the notification's DC";
      return w.defaultDraw;
    };
    h.Item = [&](NMCUSTOMDRAW&, TCustomDrawTarget t, TCustomDrawState st, TCustomDrawStage s, LRESULT&) {
      if (calls) calls->push_back("item " + std::to_string(t) + " " + std::to_string(s));
      // Each run sends the same two state bits, so the item handler can expect this one set
      // whatever the stage.
      EXPECT_EQ(st, (TCustomDrawState{cdsSelected, cdsFocused}));
      // Changing the canvas font inside the handler is what should make the dispatcher answer
      // CDRF_NEWFONT.
      if (w.newColour) canvas.Font()->SetColor(clRed);
      return w.defaultDraw;
    };
    NMCUSTOMDRAW cd{};
    cd.dwDrawStage = stage;
    cd.hdc = dc;
    cd.uItemState = CDIS_SELECTED | CDIS_FOCUS;
    LRESULT r = d.Notify(cd, &canvas, &font, &brush, h);
    // The canvas only borrows the notification's DC for the length of the call. If it kept the
    // handle, the next run would find it already allocated.
    EXPECT_FALSE(canvas.HandleAllocated()) << "the DC is given back";
    // By now the canvas has let go of the DC, so the red found here must have been left on the DC
    // itself, where a control would pick it up for its own drawing.
    if (r & CDRF_NEWFONT) {
      EXPECT_EQ(GetTextColor(dc), RGB(255, 0, 0));
    }
    // The dispatcher's fonts go with it.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    return r;
  };
  using P = std::pair<TCustomDrawTarget, TCustomDrawStage>;
  // In the control's pre-paint stage the answer decides which later notifications the control
  // sends, so it must ask for exactly those that have a handler. With no pairs wanted the control
  // draws alone and sends no more.
  EXPECT_EQ(run({}, CDDS_PREPAINT), CDRF_DODEFAULT) << "nothing drawn: nothing asked";
  EXPECT_EQ(run({{P{dtItem, cdPrePaint}}}, CDDS_PREPAINT), CDRF_NOTIFYITEMDRAW);
  // A handler for sub-items alone still needs the item notifications, since sub-item notifications
  // can be requested only in answer to an item's pre-paint.
  EXPECT_EQ(run({{P{dtSubItem, cdPrePaint}}}, CDDS_PREPAINT), CDRF_NOTIFYITEMDRAW);
  EXPECT_EQ(run({{P{dtControl, cdPostPaint}}}, CDDS_PREPAINT), CDRF_NOTIFYPOSTPAINT);
  std::vector<std::string> calls;
  // A handler that returns false has drawn the control itself, and the answer tells the control to
  // skip its own drawing.
  EXPECT_EQ(run({{P{dtControl, cdPrePaint}}, false}, CDDS_PREPAINT, &calls), CDRF_SKIPDEFAULT);
  EXPECT_EQ(calls, (std::vector<std::string>{"control 0"}));
  calls.clear();
  // One item pre-paint with three wanted pairs: the item handler runs once, for the pre-paint
  // pair, while the post-paint and sub-item pairs are merely asked for. The answer is 0x10 | 0x20,
  // or 0x30.
  EXPECT_EQ(run({{P{dtItem, cdPrePaint}, P{dtItem, cdPostPaint}, P{dtSubItem, cdPrePaint}}},
                CDDS_ITEMPREPAINT, &calls),
            CDRF_NOTIFYPOSTPAINT | CDRF_NOTIFYSUBITEMDRAW);
  EXPECT_EQ(calls, (std::vector<std::string>{"item 1 0"}));
  EXPECT_EQ(run({{P{dtItem, cdPrePaint}}, false}, CDDS_ITEMPREPAINT), CDRF_SKIPDEFAULT);
  EXPECT_EQ(run({{P{dtItem, cdPrePaint}}, true, true}, CDDS_ITEMPREPAINT), CDRF_NEWFONT)
      << "a changed font stays for the control to draw with";
  calls.clear();
  // The item bit is set in a sub-item's stage too, so this also proves that the handler is told
  // dtSubItem, which is 2, and not dtItem, which is 1.
  EXPECT_EQ(run({{P{dtSubItem, cdPrePaint}}}, CDDS_ITEMPREPAINT | CDDS_SUBITEM, &calls), CDRF_DODEFAULT);
  EXPECT_EQ(calls, (std::vector<std::string>{"item 2 0"}));
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteDC(dc);
}

TEST_F(MiscTest, UpDownPropertiesReachTheControlAndItsBuddy) {
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(10, 10, 80, 21);
  auto* ud = new TUpDown(form);
  ud->SetParent(form);
  ud->SetBounds(200, 10, 17, 21);
  // The 32-bit message writes the low limit through wParam and the high limit through lParam, so
  // negative limits such as -5 arrive whole.
  auto range = [](HWND h) {
    INT lo = 0, hi = 0;
    SendMessageA(h, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    return std::make_pair(lo, hi);
  };
  auto pos = [](HWND h) { return static_cast<int>(SendMessageA(h, UDM_GETPOS32, 0, 0)); };
  // The steps build on one another: the range comes first because the loop checks it after each
  // step, 999 is clamped to its upper limit of 250, and that 250 is the text the buddy later
  // shows. Freeing the edit must stay last, as the buddy step needs it.
  const std::vector<MiscCase> cases = {
      {"range",
       [&] {
         ud->SetMin(-5);
         ud->SetMax(250);
       },
       [&](HWND h) { EXPECT_EQ(range(h), std::make_pair(-5, 250)); }},
      {"position", [&] { ud->SetPosition(42); }, [&](HWND h) { EXPECT_EQ(pos(h), 42); }},
      {"position clamped", [&] { ud->SetPosition(999); },
       [&](HWND h) {
         // Both sides are checked, because a property that still said 999 would put the wrong
         // value back when the window is next created.
         EXPECT_EQ(pos(h), 250);
         EXPECT_EQ(ud->Position(), 250);
       }},
      {"increment", [&] { ud->SetIncrement(5); },
       [](HWND h) {
         UDACCEL a[4] = {};
         // The message returns the number of acceleration entries, so 1 means the increment is the
         // only one and holds from the first step.
         EXPECT_EQ(SendMessageA(h, UDM_GETACCEL, 4, reinterpret_cast<LPARAM>(a)), 1);
         EXPECT_EQ(a[0].nInc, 5u);
       }},
      {"associate", [&] { ud->SetAssociate(edit); },
       [&](HWND h) {
         // The control started at x = 200, away from the edit at 10 to 90. Becoming its buddy must
         // both write the position into the edit and move the arrows to its right edge.
         EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(h, UDM_GETBUDDY, 0, 0)), edit->Handle());
         EXPECT_EQ(edit->Text(), "250");
         EXPECT_EQ(ud->Left(), edit->Left() + edit->Width()) << "the arrows sit beside their buddy";
         EXPECT_EQ(ud->Top(), edit->Top());
       }},
      {"horizontal", [&] { ud->SetOrientation(udHorizontal); },
       [](HWND h) { EXPECT_TRUE(Style(h) & UDS_HORZ); }},
      {"wrap", [&] { ud->SetWrap(true); }, [](HWND h) { EXPECT_TRUE(Style(h) & UDS_WRAP); }},
      {"no arrow keys", [&] { ud->SetArrowKeys(false); },
       [](HWND h) { EXPECT_FALSE(Style(h) & UDS_ARROWKEYS); }},
      {"no thousands", [&] { ud->SetThousands(false); },
       [](HWND h) { EXPECT_TRUE(Style(h) & UDS_NOTHOUSANDS); }},
      {"buddy freed", [&] { System::Free(edit); },
       [&](HWND h) {
         // The component and the window each hold a reference to the edit, and both must be
         // dropped when it is freed.
         EXPECT_EQ(ud->Associate(), nullptr);
         EXPECT_EQ(SendMessageA(h, UDM_GETBUDDY, 0, 0), 0);
       }},
  };
  for (const MiscCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    // The handle is fetched after the setter and never kept across steps, because changes of
    // creation styles such as UDS_HORZ can replace the window.
    HWND h = ud->Handle();
    c.check(h);
    // Range and position outlive the re-created windows.
    EXPECT_EQ(range(h), std::make_pair(-5, 250));
  }
  auto* other = new TEdit(nullptr);
  // An up-down control cannot be its own buddy, and the attempt raises an exception.
  EXPECT_THROW(ud->SetAssociate(ud), EInvalidOperation);
  other->SetParent(nullptr);
  System::Free(other);
}

// Records the order of the up-down events. `ud` must be set before the first event, since Changing
// reads the position through it; `allow` is the answer Changing gives.
struct UpDownEvents {
  std::vector<std::string> log;
  bool allow = true;
  TUpDown* ud = nullptr;
  // Logging the position here shows that the event comes before the change: it must still be the
  // old value.
  void Changing(TObject*, bool& AllowChange) {
    log.push_back("changing " + std::to_string(ud->Position()));
    AllowChange = allow;
  }
  // Leaves its own permission argument untouched, so a veto in the test can come only from
  // Changing.
  void ChangingEx(TObject*, bool&, SmallInt NewValue, TUpDownDirection Direction) {
    log.push_back("ex " + std::to_string(NewValue) +
                  (Direction == updUp     ? " up"
                   : Direction == updDown ? " down"
                                          : " none"));
  }
  void Click(TObject*, TUDBtnType Button) { log.push_back(Button == btNext ? "next" : "prev"); }
};

TEST_F(MiscTest, ClickingTheArrowsStepsThePositionUnlessChangingSaysNo) {
  auto* ud = new TUpDown(form);
  ud->SetParent(form);
  // The control is 40 high and vertical, so y = 5 falls on the up arrow and y = 35 on the down
  // arrow in the clicks below.
  ud->SetBounds(20, 20, 20, 40);
  ud->SetPosition(10);
  ud->SetIncrement(3);
  UpDownEvents ev;
  ev.ud = ud;
  ud->OnChanging = System::MethodOf<&UpDownEvents::Changing>(&ev);
  ud->OnChangingEx = System::MethodOf<&UpDownEvents::ChangingEx>(&ev);
  ud->OnClick = System::MethodOf<&UpDownEvents::Click>(&ev);
  cctest::ShowOnTop(form);
  // The control's own button handling, without the shared input queue.
  auto press = [&](int x, int y) {
    SendMessageA(ud->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(ud->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  };
  press(10, 5);
  // The three entries may not all be there when the messages return, so the queue is pumped until
  // they are. The step is 10 + 3: Changing sees 10, ChangingEx announces 13, and only then does
  // the click arrive.
  ASSERT_TRUE(cctest::PumpUntil([&] { return ev.log.size() >= 3; }));
  EXPECT_EQ(ev.log, (std::vector<std::string>{"changing 10", "ex 13 up", "next"}));
  EXPECT_EQ(ud->Position(), 13);
  ev.log.clear();
  press(10, 35);
  ASSERT_TRUE(cctest::PumpUntil([&] { return ev.log.size() >= 3; }));
  EXPECT_EQ(ev.log, (std::vector<std::string>{"changing 13", "ex 10 down", "prev"}));
  EXPECT_EQ(ud->Position(), 10);
  ev.log.clear();
  // From here Changing refuses. Only its first entry and the unchanged position are required;
  // without the veto the position would be 13.
  ev.allow = false;
  press(10, 5);
  ASSERT_TRUE(cctest::PumpUntil([&] { return !ev.log.empty(); }));
  EXPECT_EQ(ev.log[0], "changing 10");
  EXPECT_EQ(ud->Position(), 10);
}

TEST_F(MiscTest, ExtendedComboBoxItemsAndStylesReachTheControl) {
  auto* cb = new TComboBoxEx(form);
  cb->SetParent(form);
  cb->SetBounds(10, 10, 200, 22);
  auto* images = new TImageList(form);
  int data = 0;
  // Reads a whole item back from the control. The returned structure points into the static
  // buffer, so its text holds only until the next call: check one item's text before reading
  // another.
  auto item = [](HWND h, int i) {
    static char buf[64];
    COMBOBOXEXITEMA ci{};
    ci.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_OVERLAY | CBEIF_INDENT | CBEIF_LPARAM;
    ci.iItem = i;
    ci.pszText = buf;
    ci.cchTextMax = sizeof buf;
    // Emptied before each read, so that a failed message gives an empty string and not the text of
    // the item read before.
    buf[0] = 0;
    SendMessageA(h, CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(&ci));
    return ci;
  };
  // A running story over two items: "Zwei" is selected, renamed and kept selected through the
  // style change, then the item before it is deleted and it moves from index 1 to 0.
  const std::vector<MiscCase> cases = {
      {"items",
       [&] {
         cb->ItemsEx()->AddItem("Eins", 0, 1, -1, 2, &data);
         cb->ItemsEx()->AddItem("Zwei", 3, 4, -1, 0, nullptr);
       },
       [&](HWND h) {
         EXPECT_EQ(SendMessageA(h, CB_GETCOUNT, 0, 0), 2);
         COMBOBOXEXITEMA i = item(h, 0);
         EXPECT_STREQ(i.pszText, "Eins");
         EXPECT_EQ(i.iImage, 0);
         EXPECT_EQ(i.iSelectedImage, 1);
         EXPECT_EQ(i.iIndent, 2);
         // The address of a local serves as a distinct value, which proves that the data pointer
         // passes through the item's lParam unchanged.
         EXPECT_EQ(i.lParam, reinterpret_cast<LPARAM>(&data));
         EXPECT_EQ(item(h, 1).iImage, 3);
       }},
      {"item index", [&] { cb->SetItemIndex(1); },
       [](HWND h) { EXPECT_EQ(SendMessageA(h, CB_GETCURSEL, 0, 0), 1); }},
      {"caption", [&] { cb->ItemsEx()->Items(1)->SetCaption("Deux"); },
       [&](HWND h) {
         EXPECT_STREQ(item(h, 1).pszText, "Deux");
         // Rewriting the text of the selected item must not lose the selection.
         EXPECT_EQ(SendMessageA(h, CB_GETCURSEL, 0, 0), 1);
       }},
      {"images", [&] { cb->SetImages(images); },
       [&](HWND h) {
         EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageA(h, CBEM_GETIMAGELIST, 0, 0)), images->Handle());
       }},
      {"drop-down list", [&] { cb->SetStyle(csExDropDownList); },
       [&](HWND) {
         // The kind of combo box is a number in the lowest two bits, not a set of flags:
         // CBS_DROPDOWN is 2 and CBS_DROPDOWNLIST is 3. A plain bit test would accept one for the
         // other, hence the mask and the comparison.
         EXPECT_EQ(Style(cb->ComboHandle()) & 3, CBS_DROPDOWNLIST);
         EXPECT_EQ(GetWindow(cb->Handle(), GW_CHILD), cb->ComboHandle()) << "the inner combo box";
         EXPECT_EQ(cb->ItemIndex(), 1);
       }},
      {"style ex", [&] { cb->SetStyleEx({csExNoEditImage}); },
       [](HWND h) { EXPECT_TRUE(SendMessageA(h, CBEM_GETEXTENDEDSTYLE, 0, 0) & CBES_EX_NOEDITIMAGE); }},
      {"delete", [&] { cb->ItemsEx()->Delete(0); },
       [&](HWND h) {
         EXPECT_EQ(SendMessageA(h, CB_GETCOUNT, 0, 0), 1);
         EXPECT_STREQ(item(h, 0).pszText, "Deux");
       }},
      {"images freed", [&] { System::Free(images); },
       [&](HWND h) { EXPECT_EQ(SendMessageA(h, CBEM_GETIMAGELIST, 0, 0), 0); }},
  };
  for (const MiscCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    c.check(cb->Handle());
  }
  // Only one item is left, so index 5 is out of range and the selection is cleared instead of
  // staying on the old item.
  cb->SetItemIndex(5);
  EXPECT_EQ(cb->ItemIndex(), -1);
}

struct ComboEvents {
  std::vector<std::string> log;
  void Select(TObject*) { log.push_back("select"); }
  void Drop(TObject*) { log.push_back("dropdown"); }
  void Close(TObject*) { log.push_back("closeup"); }
};

TEST_F(MiscTest, ExtendedComboBoxReportsSelectionAndDropDown) {
  auto* cb = new TComboBoxEx(form);
  cb->SetParent(form);
  cb->SetBounds(10, 10, 200, 22);
  cb->SetStyle(csExDropDownList);
  for (const char* t : {"a", "b", "c"}) cb->ItemsEx()->AddItem(t, -1, -1, -1, 0, nullptr);
  ComboEvents ev;
  cb->OnSelect = System::MethodOf<&ComboEvents::Select>(&ev);
  cb->OnDropDown = System::MethodOf<&ComboEvents::Drop>(&ev);
  cb->OnCloseUp = System::MethodOf<&ComboEvents::Close>(&ev);
  cctest::ShowOnTop(form);
  // Opening and closing the list without choosing must log just these two events; a selection
  // event here would be a false report.
  cb->SetDroppedDown(true);
  EXPECT_TRUE(cb->DroppedDown());
  cb->SetDroppedDown(false);
  EXPECT_FALSE(cb->DroppedDown());
  EXPECT_EQ(ev.log, (std::vector<std::string>{"dropdown", "closeup"}));
  ev.log.clear();
  // The arrow key the combo box inside gets selects the next item.
  SetFocus(cb->ComboHandle());
  SendMessageA(cb->ComboHandle(), WM_KEYDOWN, VK_DOWN, 0);
  // The selection event may be delivered later through the queue, so it is awaited. Nothing was
  // selected before, so the key moves the index from -1 to 0.
  ASSERT_TRUE(cctest::PumpUntil([&] { return !ev.log.empty(); }));
  EXPECT_TRUE(SendMessageA(cb->Handle(), WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS)
      << "the form leaves arrows to it";
  EXPECT_EQ(ev.log, (std::vector<std::string>{"select"}));
  EXPECT_EQ(cb->ItemIndex(), 0);
}

TEST_F(MiscTest, ProgressBarPropertiesReachTheControl) {
  auto* pb = new TProgressBar(form);
  pb->SetParent(form);
  // PBRANGE receives both limits in one message, whatever wParam asks to have returned.
  auto range = [](HWND h) {
    PBRANGE r{};
    SendMessageA(h, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
    return std::make_pair(r.iLow, r.iHigh);
  };
  auto pos = [](HWND h) { return static_cast<int>(SendMessageA(h, PBM_GETPOS, 0, 0)); };
  // The numbers follow on: 25 plus a step of 7 is 32, minus 2 is 30, and that 30 must outlive the
  // two style changes. At the end 500 is clamped to the maximum of 60.
  const std::vector<MiscCase> cases = {
      {"range",
       [&] {
         pb->SetMin(10);
         pb->SetMax(60);
       },
       [&](HWND h) { EXPECT_EQ(range(h), std::make_pair(10, 60)); }},
      {"position", [&] { pb->SetPosition(25); }, [&](HWND h) { EXPECT_EQ(pos(h), 25); }},
      {"step it",
       [&] {
         pb->SetStep(7);
         pb->StepIt();
       },
       [&](HWND h) {
         EXPECT_EQ(pos(h), 32);
         // StepIt advances the control, and the property has to follow it; otherwise the next
         // StepBy would start from 25.
         EXPECT_EQ(pb->Position(), 32);
       }},
      {"step by", [&] { pb->StepBy(-2); }, [&](HWND h) { EXPECT_EQ(pos(h), 30); }},
      {"vertical", [&] { pb->SetOrientation(pbVertical); },
       [&](HWND h) {
         EXPECT_TRUE(Style(h) & PBS_VERTICAL);
         EXPECT_EQ(pos(h), 30);
         EXPECT_EQ(range(h), std::make_pair(10, 60));
       }},
      {"smooth", [&] { pb->SetSmooth(true); },
       [&](HWND h) {
         EXPECT_TRUE(Style(h) & PBS_SMOOTH);
         EXPECT_EQ(pos(h), 30);
       }},
      {"clamped", [&] { pb->SetPosition(500); }, [&](HWND h) { EXPECT_EQ(pos(h), 60); }},
  };
  for (const MiscCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    c.check(pb->Handle());
  }
}

TEST_F(MiscTest, CoolBarIsARegisteredClassOverTheRebar) {
  // The bar is made from its class name alone, the way a form file names its components, and not
  // by calling its constructor.
  TClass cls = Classes::FindClass("TCoolBar");
  ASSERT_NE(cls, nullptr);
  auto* cool = dynamic_cast<TCoolBar*>(Classes::CreateComponent(cls, form));
  ASSERT_NE(cool, nullptr);
  cool->SetParent(form);
  EXPECT_EQ(SendMessageA(cool->Handle(), RB_GETBANDCOUNT, 0, 0), 0);
  EXPECT_EQ(cool->Align(), alTop);
  // The other control classes of this family must be found by name as well.
  for (const char* n : {"TTabControl", "TPageControl", "TTabSheet", "TStatusBar", "TToolBar", "TToolButton",
                        "TUpDown", "TComboBoxEx", "TProgressBar"})
    EXPECT_NE(Classes::FindClass(n), nullptr) << n;
}

// Scaling is a fraction, so ChangeScale(3, 2) means one and a half times. It must reach children
// and also measures that are not bounds, such as panel, button and tab sizes. The tab control sits
// on the form and not in the panel, so the first call leaves it alone and it gets a factor of its
// own.
TEST_F(MiscTest, ChangeScaleScalesBoundsFontsAndTheControlsOwnMeasures) {
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(10, 20, 200, 100);
  auto* edit = new TEdit(form);
  edit->SetParent(panel);
  edit->SetBounds(4, 6, 100, 21);
  edit->Font()->SetSize(10);
  auto* sb = new TStatusBar(form);
  sb->SetParent(panel);
  sb->Panels()->Add()->SetWidth(60);
  sb->Panels()->Add()->SetWidth(40);
  auto* tb = new TToolBar(form);
  tb->SetParent(panel);
  auto* tc = new TTabControl(form);
  tc->SetParent(form);
  tc->SetTabWidth(40);
  tc->SetTabHeight(20);
  // The windows have to exist before scaling, so that the new measures are seen to reach the live
  // controls and not just their properties.
  form->HandleNeeded();
  panel->ChangeScale(3, 2);
  EXPECT_EQ(panel->BoundsRect(), Bounds(15, 30, 300, 150));
  // Left, top and width are fixed numbers, but the height is compared with itself, because the
  // edit may size its height to the scaled font.
  EXPECT_EQ(edit->BoundsRect(), Bounds(6, 9, 150, edit->Height()));
  EXPECT_EQ(edit->Font()->Size(), 15);
  EXPECT_EQ(sb->Panels()->Items(0)->Width(), 90);
  EXPECT_EQ(sb->Panels()->Items(1)->Width(), 60);
  int edges[4] = {};
  SendMessageA(sb->Handle(), SB_GETPARTS, 4, reinterpret_cast<LPARAM>(edges));
  // The status bar reports the right edge of each part, so the first edge equals the first panel's
  // width: 60 * 3 / 2 = 90.
  EXPECT_EQ(edges[0], 90);
  // 23 * 3 / 2 is 34.5, which MulDiv rounds up to 35, whereas integer division would give 34.
  EXPECT_EQ(tb->ButtonWidth(), 35) << "rounded as MulDiv rounds";
  EXPECT_EQ(tb->ButtonHeight(), 33);
  EXPECT_EQ(LOWORD(SendMessageA(tb->Handle(), TB_GETBUTTONSIZE, 0, 0)), 35);
  tc->ChangeScale(2, 1);
  EXPECT_EQ(tc->TabWidth(), 80);
  EXPECT_EQ(tc->TabHeight(), 40);
  // ScaleBy keeps the position.
  panel->ScaleBy(2, 3);
  EXPECT_EQ(panel->BoundsRect(), Bounds(15, 30, 200, 100));
}

TEST_F(MiscTest, FlipChildrenMirrorsInsideTheClientAndSwapsLeftAndRightAlignment) {
  // The expected place of the grandchild is the only result that depends on the flag: it stays at
  // 5 when one level is flipped, and goes to 80 - 5 - 20 = 55 when all are.
  struct Case {
    bool AllLevels;
    Integer GrandchildLeft;
  };
  for (const Case& k : {Case{false, 5}, Case{true, 55}}) {
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(0, 0, 200, 100);
    // With no bevel the docked panel can take the full height, which the expected bounds of 0 to
    // 100 rely on.
    panel->SetBevelOuter(bvNone);
    auto* docked = new TPanel(form);
    docked->SetParent(panel);
    docked->SetWidth(30);
    docked->SetAlign(alLeft);
    auto* placed = new TPanel(form);
    placed->SetParent(panel);
    placed->SetBounds(10, 40, 50, 20);
    auto* inner = new TPanel(form);
    inner->SetParent(panel);
    inner->SetBounds(70, 40, 80, 30);
    auto* grandchild = new TPanel(form);
    grandchild->SetParent(inner);
    grandchild->SetBounds(5, 2, 20, 10);
    form->HandleNeeded();
    // The mirrored positions are counted from the client width, so the numbers below mean nothing
    // unless it is 200.
    ASSERT_EQ(panel->ClientWidth(), 200);
    panel->FlipChildren(k.AllLevels);
    EXPECT_EQ(docked->Align(), alRight) << k.AllLevels;
    EXPECT_EQ(docked->BoundsRect(), Bounds(170, 0, 30, 100)) << k.AllLevels;
    // The new left is the client width minus the old left and the width: 200 - 10 - 50 = 140, and
    // for `inner` 200 - 70 - 80 = 50. Tops and sizes do not change.
    EXPECT_EQ(placed->BoundsRect(), Bounds(140, 40, 50, 20)) << k.AllLevels;
    EXPECT_EQ(inner->BoundsRect(), Bounds(50, 40, 80, 30)) << k.AllLevels;
    EXPECT_EQ(grandchild->BoundsRect(), Bounds(k.GrandchildLeft, 2, 20, 10)) << k.AllLevels;
    // Flipping back restores the layout.
    panel->FlipChildren(k.AllLevels);
    EXPECT_EQ(docked->Align(), alLeft);
    EXPECT_EQ(docked->BoundsRect(), Bounds(0, 0, 30, 100));
    EXPECT_EQ(placed->BoundsRect(), Bounds(10, 40, 50, 20));
    EXPECT_EQ(grandchild->BoundsRect(), Bounds(5, 2, 20, 10));
    System::Free(panel);
  }
}

// Every class, created with a window and children, shown, freed.
TEST(ComCtrlsLeaks, TwoHundredCyclesOfEachClassLeaveNothingBehind) {
  auto* f = Forms::Create<TForm>(nullptr);
  f->SetBounds(0, 0, 400, 300);
  // Each maker returns the one control whose freeing must take away everything the cycle made.
  // Helpers are therefore owned by that control or sit inside it; one left with the form would
  // pile up and count as a leak.
  const std::vector<std::pair<const char*, std::function<TControl*(TForm*)>>> makers = {
      {"TTabControl",
       [](TForm* o) {
         auto* c = new TTabControl(o);
         c->SetParent(o);
         c->Tabs()->Add("a");
         c->Tabs()->Add("b");
         return c;
       }},
      {"TPageControl",
       [](TForm* o) {
         auto* c = new TPageControl(o);
         c->SetParent(o);
         for (int i = 0; i < 2; ++i) {
           // The sheets and buttons are owned by the form but have their parents inside the page
           // control, so this also checks that children go with their parent.
           auto* s = new TTabSheet(o);
           s->SetPageControl(c);
           (new TButton(o))->SetParent(s);
         }
         return c;
       }},
      {"TStatusBar",
       [](TForm* o) {
         auto* c = new TStatusBar(o);
         c->SetParent(o);
         c->Panels()->Add()->SetText("x");
         c->Panels()->Add()->SetStyle(psOwnerDraw);
         return c;
       }},
      {"TToolBar",
       [](TForm* o) {
         auto* c = new TToolBar(o);
         c->SetParent(o);
         auto* il = new TImageList(c);
         c->SetImages(il);
         for (int i = 0; i < 3; ++i) (new TToolButton(c))->SetParent(c);
         return c;
       }},
      {"TUpDown",
       [](TForm* o) {
         auto* e = new TEdit(o);
         e->SetParent(o);
         // The up-down belongs to the edit it is attached to, so the edit is returned and its
         // freeing removes both, the buddy first tearing down its partner.
         auto* c = new TUpDown(e);
         c->SetParent(o);
         c->SetAssociate(e);
         return e;
       }},
      {"TComboBoxEx",
       [](TForm* o) {
         auto* c = new TComboBoxEx(o);
         c->SetParent(o);
         c->SetImages(new TImageList(c));
         c->ItemsEx()->AddItem("x", 0, 0, -1, 0, nullptr);
         return c;
       }},
      {"TProgressBar",
       [](TForm* o) {
         auto* c = new TProgressBar(o);
         c->SetParent(o);
         c->SetPosition(50);
         return c;
       }},
      {"TCoolBar",
       [](TForm* o) {
         auto* c = new TCoolBar(o);
         c->SetParent(o);
         return c;
       }},
  };
  // Hidden, 200 cycles cost little; shown, each cycle paints (owner and
  // custom drawing included) and a few are enough.
  for (bool shown : {false, true}) {
    if (shown) f->Show();
    for (const auto& [name, make] : makers) {
      SCOPED_TRACE(std::string(name) + (shown ? " shown" : " hidden"));
      auto cycle = [&] {
        TControl* c = make(f);
        f->Update();
        System::Free(c);
        wintest::Pump();
      };
      size_t gdi = 0;
      // The first cycles may fill caches that stay for good, so cycles run until two in a row
      // leave the count unchanged, or 20 have run. Counts of 50, 52, 52, 52 end the loop after the
      // fourth. `gdi` then holds the baseline.
      for (int warm = 0, steady = 0; warm < 20 && steady < 2; ++warm) {
        cycle();
        const size_t now = wintest::ProcessGdiObjects();
        steady = now == gdi ? steady + 1 : 0;
        gdi = now;
      }
      // The baselines are taken after the warm-up and compared exactly, so even one object lost
      // over all the cycles fails the test. The counts by type serve only to name the kind of
      // object in the failure message.
      const int windows = wintest::ThreadWindowCount();
      const size_t records = Controls::WindowRecordCount();
      const wintest::GdiTypeCounts types = wintest::ProcessGdiObjectsByType();
      for (int i = 0; i < (shown ? 20 : 200); ++i) cycle();
      EXPECT_EQ(wintest::ProcessGdiObjects(), gdi)
          << wintest::GdiTypeDiff(types, wintest::ProcessGdiObjectsByType());
      EXPECT_EQ(wintest::ThreadWindowCount(), windows);
      // The library's own window records must come back to the same number too, since a record can
      // outlive its window without showing in the other counts.
      EXPECT_EQ(Controls::WindowRecordCount(), records);
    }
  }
  System::Free(f);
  wintest::Pump();
}

}  // namespace
