// The list view over the real comctl32 control: what we set is read back
// with the control's own messages; clicks come through SendInput.
#include <gtest/gtest.h>

#include <set>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/ComCtrls.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

using wintest::DibColor;
using wintest::Rgb;

// Reads one cell back from the control. LVM_GETITEMTEXTA takes the row from wParam and uses
// iSubItem, pszText and cchTextMax from the struct, so no mask is set; sub 0 is the caption. The
// buffer starts zeroed, so a cell the control does not fill comes back as "", which the owner-data
// tests rely on. Longer text is cut at 127 characters plus the terminator.
std::string ItemText(HWND h, int item, int sub = 0) {
  char buf[128] = {};
  LVITEMA it{};
  it.iSubItem = sub;
  it.pszText = buf;
  it.cchTextMax = sizeof buf;
  SendMessageA(h, LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
  return buf;
}

// Walks the rows by the control's own count and order, not the component's, so a sort or delete
// that failed to reach the window shows up as a wrong vector. An empty list gives an empty vector.
std::vector<std::string> Captions(HWND h) {
  std::vector<std::string> out;
  const int n = static_cast<int>(SendMessageA(h, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) out.push_back(ItemText(h, i));
  return out;
}

// Each test gets a fresh form with one shown list on it. The list is created with the form as its
// owner, so TearDown frees the form alone; a second delete of lv would be a double free.
class ListViewTest : public testing::Test {
 protected:
  void SetUp() override {
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(40, 40, 420, 320);
    lv = new TListView(form);
    lv->SetParent(form);
    lv->SetBounds(10, 10, 380, 260);
    form->Show();
  }
  void TearDown() override {
    System::Free(form);
    wintest::Pump();
  }
  // Gives each item its caption and one sub-item string, so "apple" also carries "apple-sub". That
  // string becomes visible to the control as sub-item 1, the second column in report view.
  void Fill(std::initializer_list<const char*> captions) {
    for (const char* c : captions) {
      TListItem* i = lv->Items()->Add();
      i->SetCaption(c);
      i->SubItems()->Add(std::string(c) + "-sub");
    }
  }
  TForm* form = nullptr;
  TListView* lv = nullptr;
};

TEST_F(ListViewTest, PropertiesReachTheControl) {
  lv->SetViewStyle(vsReport);
  lv->Columns()->Add()->SetCaption("Name");
  lv->Columns()->Items(0)->SetWidth(120);
  lv->Columns()->Add()->SetCaption("Detail");
  Fill({"pear", "apple", "fig"});
  HWND h = lv->Handle();
  EXPECT_EQ(SendMessageA(h, LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(Captions(h), (std::vector<std::string>{"pear", "apple", "fig"}));
  // Row 1, sub-item 1: the control counts the caption as sub-item 0, so the first string in
  // SubItems() sits at 1.
  EXPECT_EQ(ItemText(h, 1, 1), "apple-sub");
  HWND header = reinterpret_cast<HWND>(SendMessageA(h, LVM_GETHEADER, 0, 0));
  EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageA(h, LVM_GETCOLUMNWIDTH, 0, 0), 120);
  EXPECT_EQ((GetWindowLongPtrA(h, GWL_STYLE) & LVS_TYPEMASK), LVS_REPORT);

  struct {
    const char* prop;
    DWORD exBit;
  } ex[] = {{"Checkboxes", LVS_EX_CHECKBOXES},
            {"GridLines", LVS_EX_GRIDLINES},
            {"RowSelect", LVS_EX_FULLROWSELECT},
            {"HotTrack", LVS_EX_TRACKSELECT}};
  // Sets each published property by name and looks for its bit straight away, so a failure names
  // the property at fault. The handle is asked for again on each turn instead of trusting h.
  for (auto e : ex) {
    Typinfo::SetOrdProp(lv, e.prop, 1);
    EXPECT_TRUE(SendMessageA(lv->Handle(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & e.exBit) << e.prop;
  }
  // value is what the property is set to and set is whether the style bit must then be present.
  // The two can run opposite ways: MultiSelect 1 must clear LVS_SINGLESEL, while HideSelection 0
  // must turn LVS_SHOWSELALWAYS on.
  struct {
    const char* prop;
    Int64 value;
    DWORD styleBit;
    bool set;
  } styles[] = {{"MultiSelect", 1, LVS_SINGLESEL, false},
                {"ReadOnly", 1, LVS_EDITLABELS, false},
                {"HideSelection", 0, LVS_SHOWSELALWAYS, true},
                {"ShowColumnHeaders", 0, LVS_NOCOLUMNHEADER, true}};
  for (auto s : styles) {
    Typinfo::SetOrdProp(lv, s.prop, s.value);
    // Changing one of these styles may replace the window, so the handle is fetched after the
    // property is set; the old one could already be destroyed.
    EXPECT_EQ((GetWindowLongPtrA(lv->Handle(), GWL_STYLE) & s.styleBit) != 0, s.set) << s.prop;
  }
  // The re-created windows kept the items, in order.
  h = lv->Handle();
  EXPECT_EQ(Captions(h), (std::vector<std::string>{"pear", "apple", "fig"}));

  // Item state both ways.
  lv->Items()->Item(2)->SetSelected(true);
  // Starting at -1 searches from the first row, so the answer is the first selected item, here 2.
  EXPECT_EQ(SendMessageA(h, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
  EXPECT_EQ(lv->Selected(), lv->Items()->Item(2));
  EXPECT_EQ(lv->ItemIndex(), 2);
  lv->Items()->Item(0)->SetChecked(true);
  // The check box is kept as a state image index in bits 12 to 15 of the item state. Index 1 is
  // the empty box and 2 the ticked one, so a checked item reads 0x2000, and shifting by 12 gives
  // 2.
  EXPECT_EQ((SendMessageA(h, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK) >> 12), 2);
  EXPECT_TRUE(lv->Items()->Item(0)->Checked());
  lv->Items()->Item(1)->SetImageIndex(4);
  LVITEMA it{};
  it.mask = LVIF_IMAGE;
  it.iItem = 1;
  SendMessageA(h, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
  EXPECT_EQ(it.iImage, 4);
  lv->Items()->Item(1)->SetCaption("plum");
  EXPECT_EQ(ItemText(h, 1), "plum");
  lv->Items()->Item(1)->SetSubItemImages(0, 3);
  EXPECT_TRUE(SendMessageA(h, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_SUBITEMIMAGES);
  // The same struct is used again with its mask and row unchanged. SetSubItemImages counts from
  // the first sub-item string, so its index 0 is the control's sub-item 1.
  it.iSubItem = 1;
  SendMessageA(h, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
  EXPECT_EQ(it.iImage, 3);
  // The tip comes from OnInfoTip.
  struct Tip {
    void On(TObject*, TListItem* i, AnsiString& t) { t = "tip of " + i->Caption(); }
  } tip;
  lv->OnInfoTip = System::MethodOf<&Tip::On>(&tip);
  char tipText[64] = "";
  NMLVGETINFOTIPA gt{};
  // Builds by hand the notification the control would send when it wants a tip. It goes to the
  // form because a common control notifies its parent; the text comes back only if the form's side
  // passes it on to the list and its OnInfoTip. SendMessageA returns after the handling, so the
  // stack buffer is filled by then.
  gt.hdr = {h, static_cast<UINT_PTR>(GetDlgCtrlID(h)), LVN_GETINFOTIPA};
  gt.pszText = tipText;
  gt.cchTextMax = sizeof tipText;
  gt.iItem = 1;
  SendMessageA(form->Handle(), WM_NOTIFY, gt.hdr.idFrom, reinterpret_cast<LPARAM>(&gt));
  EXPECT_STREQ(tipText, "tip of plum");
  // Selection and checks survive a new window.
  lv->SetBorderStyle(bsNone);
  // The border change gives the list a new window, so h has to be read again before any further
  // message.
  h = lv->Handle();
  EXPECT_EQ(SendMessageA(h, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
  EXPECT_TRUE(lv->Items()->Item(0)->Checked());

  // Icon layout options are window styles.
  lv->IconOptions()->SetArrangement(iaLeft);
  lv->IconOptions()->SetAutoArrange(true);
  // WrapText is the reverse of its style: switching it off must set LVS_NOLABELWRAP.
  lv->IconOptions()->SetWrapText(false);
  h = lv->Handle();
  const LONG_PTR st = GetWindowLongPtrA(h, GWL_STYLE);
  // The alignment is a small field of several bits, not a flag, so it is masked out and compared
  // as a whole.
  EXPECT_EQ(st & LVS_ALIGNMASK, LVS_ALIGNLEFT);
  EXPECT_TRUE(st & LVS_AUTOARRANGE);
  EXPECT_TRUE(st & LVS_NOLABELWRAP);
  EXPECT_TRUE(SendMessageA(h, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_INFOTIP);
  // Hit test and geometry agree with the control.
  const TRect r = lv->Items()->Item(1)->DisplayRect(drBounds);
  EXPECT_GT(r.Height(), 0);
  // The point lies 5 pixels inside the left edge of row 1 and halfway down, so rounding at the row
  // borders can't pick a neighbour.
  EXPECT_EQ(lv->GetItemAt(r.Left + 5, (r.Top + r.Bottom) / 2), lv->Items()->Item(1));
  EXPECT_EQ(lv->TopItem(), lv->Items()->Item(0));
  // Just three items exist, so a result above 3 shows that the rows that fit are counted, not the
  // rows that are filled.
  EXPECT_GT(lv->VisibleRowCount(), 3);

  // Deleting announces the item; indexes close up.
  std::vector<std::string> deleted;
  struct Del {
    std::vector<std::string>* out;
    // Copies the caption while the item still exists; keeping the item pointer would leave it
    // dangling once the deletion is done.
    void On(TObject*, TListItem* i) { out->push_back(i->Caption()); }
  } del{&deleted};
  lv->OnDeletion = System::MethodOf<&Del::On>(&del);
  lv->Items()->Delete(0);
  EXPECT_EQ(deleted, (std::vector<std::string>{"pear"}));
  EXPECT_EQ(SendMessageA(h, LVM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(lv->Items()->Item(0)->Index(), 0);
  // Two items are left, "plum" and "fig", so 1 is the last valid index and 2 must raise.
  EXPECT_THROW(lv->Items()->Item(2), EListError);
  lv->Items()->Clear();
  // One entry from Delete(0) and two from Clear: clearing announces each remaining item too.
  EXPECT_EQ(deleted.size(), 3u);
  EXPECT_EQ(SendMessageA(h, LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(ListViewTest, SortingByTextDataAndHandler) {
  Fill({"pear", "apple", "fig"});
  HWND h = lv->Handle();
  // The data pointers serve as plain numbers to sort by and are not dereferenced here. With pear
  // 2, apple 3 and fig 1, ascending order is fig, pear, apple, which differs from both the
  // insertion order and the alphabetical one, so neither can pass by chance.
  lv->Items()->Item(0)->SetData(reinterpret_cast<void*>(2));
  lv->Items()->Item(1)->SetData(reinterpret_cast<void*>(3));
  lv->Items()->Item(2)->SetData(reinterpret_cast<void*>(1));
  lv->SetSortType(stData);
  EXPECT_EQ(Captions(h), (std::vector<std::string>{"fig", "pear", "apple"}));
  lv->SetSortType(stText);
  EXPECT_EQ(Captions(h), (std::vector<std::string>{"apple", "fig", "pear"}));
  // Sorted as items come and change.
  lv->Items()->Add()->SetCaption("banana");
  EXPECT_EQ(Captions(h), (std::vector<std::string>{"apple", "banana", "fig", "pear"}));
  // Reads the same place through the component: its own list must follow the order the control
  // sorted into.
  EXPECT_EQ(lv->Items()->Item(1)->Caption(), "banana");
  // OnCompare decides: longest first.
  struct ByLength {
    void Cmp(TObject*, TListItem* a, TListItem* b, Integer, Integer& r) {
      // A negative result puts a first, so b's length minus a's sorts downwards. For a "pear" and
      // b "banana", r is 6 - 4 = 2, and pear goes after banana.
      r = static_cast<Integer>(b->Caption().size()) - static_cast<Integer>(a->Caption().size());
    }
  } byLength;
  // With the sort type at stNone, the new order has to come from the explicit AlphaSort call below
  // and its handler.
  lv->SetSortType(stNone);
  lv->OnCompare = System::MethodOf<&ByLength::Cmp>(&byLength);
  EXPECT_TRUE(lv->AlphaSort());
  const auto c = Captions(h);
  // The four captions have lengths 6, 5, 4 and 3, so there are no ties and the result does not
  // depend on how equal items are ordered.
  EXPECT_EQ(c.front().size(), 6u);
  EXPECT_EQ(c.back(), "fig");
  for (Integer i = 0; i < 4; ++i) EXPECT_EQ(lv->Items()->Item(i)->Caption(), c[static_cast<size_t>(i)]);
}

// Records the click and sorts from inside the notification itself. column starts at -1 so that the
// expected 0 can only come from a real click. lv must be set before the handler is connected, as
// Click uses it unchecked.
struct SortOnClick {
  TListView* lv;
  int clicks = 0;
  Integer column = -1;
  void Click(TObject*, TListColumn* c) {
    ++clicks;
    column = c->Index();
    lv->AlphaSort();
  }
};

TEST_F(ListViewTest, AColumnClickSorts) {
  lv->SetViewStyle(vsReport);
  lv->Columns()->Add()->SetCaption("Name");
  lv->Columns()->Items(0)->SetWidth(150);
  Fill({"pear", "apple", "fig"});
  SortOnClick s{lv};
  lv->OnColumnClick = System::MethodOf<&SortOnClick::Click>(&s);
  // SendInput acts on whatever window lies at the cursor, so the form has to be in front before
  // the click, and the queue is run to let that take effect.
  SetForegroundWindow(form->Handle());
  wintest::Pump();
  HWND header = reinterpret_cast<HWND>(SendMessageA(lv->Handle(), LVM_GETHEADER, 0, 0));
  RECT r{};
  // The header gives the rectangle in its own client coordinates, which is what ClickClient is
  // handed together with the header's handle; the middle keeps clear of the dividers that resize
  // columns.
  SendMessageA(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  wintest::ClickClient(header, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  // Injected input arrives through the message queue, so the handler runs only while messages are
  // pumped. Without a click the checks below mean nothing, hence the ASSERT.
  ASSERT_TRUE(wintest::PumpUntil([&] { return s.clicks > 0; }));
  EXPECT_EQ(s.column, 0);
  EXPECT_EQ(Captions(lv->Handle()), (std::vector<std::string>{"apple", "fig", "pear"}));
}

struct RedItem {
  int drawn = 0;
  void Draw(TCustomListView* Sender, TListItem* Item, TCustomDrawState, TCustomDrawStage Stage,
            bool& DefaultDraw) {
    // Leaves other rows and other stages untouched, DefaultDraw included, so the control paints
    // those itself. For row 1, DefaultDraw is set to false after the fill, or the normal drawing
    // would go over the red.
    if (Stage != cdPrePaint || Item->Index() != 1) return;
    ++drawn;
    Sender->Canvas()->Brush()->SetColor(clRed);
    Sender->Canvas()->FillRect(Item->DisplayRect(drBounds));
    DefaultDraw = false;
  }
};

TEST_F(ListViewTest, AdvancedCustomDrawItemPaints) {
  lv->SetViewStyle(vsReport);
  // DisplayRect speaks in client coordinates, while PaintTo draws the whole window. Without a
  // border the two origins coincide, so the rectangles can index the bitmap directly.
  lv->SetBorderStyle(bsNone);
  lv->Columns()->Add()->SetWidth(200);
  Fill({"one", "two", "three"});
  RedItem red;
  lv->OnAdvancedCustomDrawItem = System::MethodOf<&RedItem::Draw>(&red);
  TBitmap bmp;
  bmp.SetPixelFormat(pf32bit);
  bmp.SetSize(lv->Width(), lv->Height());
  lv->PaintTo(bmp.Canvas()->Handle(), 0, 0);
  // GDI may batch drawing calls, so they are flushed before the bitmap's memory is read through
  // ScanLine.
  GdiFlush();
  EXPECT_GE(red.drawn, 1);
  const TRect r1 = lv->Items()->Item(1)->DisplayRect(drBounds);
  const TRect r0 = lv->Items()->Item(0)->DisplayRect(drBounds);
  // Samples near both ends of row 1 to show the fill spans the row, then row 0 to show it did not
  // spill over.
  EXPECT_EQ(Rgb(bmp.ScanLine((r1.Top + r1.Bottom) / 2), r1.Left + 40), DibColor(clRed));
  EXPECT_EQ(Rgb(bmp.ScanLine((r1.Top + r1.Bottom) / 2), r1.Right - 3), DibColor(clRed));
  EXPECT_NE(Rgb(bmp.ScanLine((r0.Top + r0.Bottom) / 2), r0.Left + 40), DibColor(clRed));
}

struct VirtualRows {
  int calls = 0;
  Integer maxIndex = -1;
  Integer throwAt = -1;
  std::set<Integer> seen;
  void Data(TObject*, TListItem* Item) {
    // The bookkeeping comes before the throw, so a row that raises is still counted. A throwAt of
    // -1 matches no real row and so turns raising off.
    ++calls;
    maxIndex = std::max(maxIndex, Item->Index());
    seen.insert(Item->Index());
    if (Item->Index() == throwAt) throw Exception("row unavailable");
    Item->SetCaption("row " + std::to_string(Item->Index()));
  }
};

TEST_F(ListViewTest, OwnerDataFetchesOnlyVisibleRows) {
  lv->SetViewStyle(vsReport);
  lv->SetOwnerData(true);
  lv->Columns()->Add()->SetWidth(200);
  VirtualRows rows;
  lv->OnData = System::MethodOf<&VirtualRows::Data>(&rows);
  lv->Items()->SetCount(100000);
  HWND h = lv->Handle();
  EXPECT_EQ(SendMessageA(h, LVM_GETITEMCOUNT, 0, 0), 100000);
  // Paints now, so the fetches for the first page happen before the counters are reset and don't
  // count against the scroll.
  UpdateWindow(h);
  const Integer page = lv->VisibleRowCount();
  ASSERT_GT(page, 0);
  rows.calls = 0;
  rows.seen.clear();
  SendMessageA(h, LVM_ENSUREVISIBLE, 99999, FALSE);
  UpdateWindow(h);
  const Integer top = lv->TopItem()->Index();
  // The last row must sit at the bottom of the page: if 10 rows fit, rows 99990 to 99999 show and
  // the top is 99990.
  EXPECT_EQ(top, 100000 - page);
  // Only the rows on screen (and the one the control keeps in focus) were asked for.
  EXPECT_LE(rows.seen.size(), static_cast<size_t>(page + 3));
  // The control may ask for the same row more than once per paint, so the bound allows three calls
  // per row. For a page of 10 that is at most 13 distinct rows and 39 calls, far from 100000.
  EXPECT_LE(rows.calls, 3 * (page + 3));
  for (Integer i : rows.seen) EXPECT_TRUE(i == 0 || (i >= top - 1 && i < 100000)) << i;
  EXPECT_LT(rows.maxIndex, 100000);
  EXPECT_EQ(ItemText(h, 99998), "row 99998");
  // Row 12345 is off screen and had no caption set beforehand, so its text shows that reading
  // through the component goes to OnData as well.
  EXPECT_EQ(lv->Items()->Item(12345)->Caption(), "row 12345");
  EXPECT_THROW(lv->Items()->Item(100000), EListError);
  EXPECT_THROW(lv->Items()->Item(-1), EListError);
  // Finding goes to OnDataFind; an answer past the end counts as not found.
  struct Finder {
    AnsiString text;
    Integer start = -2;
    Integer answer = 42;
    void Find(TObject*, TItemFind Find, const AnsiString& S, const TPoint&, void*, Integer Start,
              TSearchDirection, bool, Integer& Index) {
      // text is stored just for an exact search, so the later check of "row 42" also proves that
      // LVFI_STRING alone arrives as ifExactString.
      if (Find == ifExactString) text = S;
      start = Start;
      Index = answer;
    }
  } finder;
  lv->OnDataFind = System::MethodOf<&Finder::Find>(&finder);
  LVFINDINFOA fi{};
  fi.flags = LVFI_STRING;
  fi.psz = "row 42";
  EXPECT_EQ(SendMessageA(h, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&fi)), 42);
  EXPECT_EQ(finder.text, "row 42");
  // Valid rows end at 99999, so 100000 is the first answer that must be turned into -1.
  finder.answer = 100000;
  EXPECT_EQ(SendMessageA(h, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&fi)), -1);
  // Asking the control past the end never reaches OnData.
  rows.maxIndex = -1;
  EXPECT_EQ(ItemText(h, 100000), "");
  EXPECT_EQ(ItemText(h, 250000), "");
  EXPECT_LT(rows.maxIndex, 100000);
}

TEST_F(ListViewTest, OwnerDataThatRaisesLeavesTheListUsable) {
  lv->SetViewStyle(vsReport);
  lv->SetOwnerData(true);
  lv->Columns()->Add()->SetWidth(200);
  VirtualRows rows;
  rows.throwAt = 2;
  lv->OnData = System::MethodOf<&VirtualRows::Data>(&rows);
  lv->Items()->SetCount(10);
  {
    // Collects the error texts reported during this block. The exception is raised inside a paint,
    // in a callback from the control, so it is looked for here and not with EXPECT_THROW.
    wintest::SinkCapture sink;
    lv->Repaint();
    wintest::Pump();
    ASSERT_FALSE(sink.texts.empty());
    EXPECT_EQ(sink.texts[0], "row unavailable.");
    // The handler raises before it sets a caption, so the cell reads as empty.
    EXPECT_EQ(ItemText(lv->Handle(), 2), "");
  }
  rows.throwAt = -1;
  EXPECT_EQ(ItemText(lv->Handle(), 3), "row 3");
  EXPECT_EQ(ItemText(lv->Handle(), 2), "row 2");
  lv->Items()->Item(2)->SetSelected(true);
  EXPECT_EQ(lv->ItemIndex(), 2);
  // Shrinks the list so that the selected row 2 becomes the last valid one.
  lv->Items()->SetCount(3);
  EXPECT_EQ(SendMessageA(lv->Handle(), LVM_GETITEMCOUNT, 0, 0), 3);
}

TEST_F(ListViewTest, EditingAsksAndTakesTheNewCaption) {
  lv->SetViewStyle(vsReport);
  lv->Columns()->Add()->SetWidth(200);
  Fill({"old"});
  struct Edits {
    bool allow = true;
    int asked = 0;
    void Editing(TObject*, TListItem*, bool& a) {
      ++asked;
      a = allow;
    }
    // Changes the text on its way in, so "new!" proves that the handler's version is stored, not
    // what was typed.
    void Edited(TObject*, TListItem*, AnsiString& s) { s += "!"; }
  } e;
  lv->OnEditing = System::MethodOf<&Edits::Editing>(&e);
  lv->OnEdited = System::MethodOf<&Edits::Edited>(&e);
  ASSERT_TRUE(lv->Items()->Item(0)->EditCaption());
  EXPECT_TRUE(lv->IsEditing());
  HWND edit = reinterpret_cast<HWND>(SendMessageA(lv->Handle(), LVM_GETEDITCONTROL, 0, 0));
  SetWindowTextA(edit, "new");
  lv->SetFocus();  // leaving the edit ends it
  // If the focus change has already closed the edit and its window is gone, this send merely
  // fails; otherwise Return ends the edit.
  SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
  wintest::PumpUntil([&] { return !lv->IsEditing(); });
  EXPECT_EQ(lv->Items()->Item(0)->Caption(), "new!");
  EXPECT_EQ(ItemText(lv->Handle(), 0), "new!");
  e.allow = false;
  EXPECT_FALSE(lv->Items()->Item(0)->EditCaption());
  // One question per EditCaption call, the refused one included.
  EXPECT_EQ(e.asked, 2);
}

// Every item knows its place after each change, whether the list has its
// window (sorted by the control) or not (sorted by us); the places are
// asked for between the changes, so a place kept from before shows.
TEST_F(ListViewTest, ItemIndicesFollowInsertDeleteSortAndClear) {
  auto* bare = new TListView(form);  // no parent: no window
  for (TListView* v : {lv, bare}) {
    SCOPED_TRACE(v == lv ? "with window" : "without window");
    TListItems* items = v->Items();
    // Checks each place by three routes: Item(i), the item's Index() and IndexOf(). The ASSERT on
    // the count leaves just this lambda, which keeps the loop from running against a list of the
    // wrong length; the test itself goes on.
    auto expectPlaces = [&](std::vector<std::string> captions) {
      ASSERT_EQ(items->Count(), static_cast<Integer>(captions.size()));
      for (Integer i = 0; i < items->Count(); ++i) {
        TListItem* it = items->Item(i);
        EXPECT_EQ(it->Caption(), captions[static_cast<size_t>(i)]);
        EXPECT_EQ(it->Index(), i);
        EXPECT_EQ(items->IndexOf(it), i);
      }
    };
    for (const char* c : {"f", "e", "d", "c"}) items->Add()->SetCaption(c);
    expectPlaces({"f", "e", "d", "c"});
    items->Insert(0)->SetCaption("z");
    expectPlaces({"z", "f", "e", "d", "c"});
    items->Insert(3)->SetCaption("y");
    expectPlaces({"z", "f", "e", "y", "d", "c"});
    items->Delete(1);
    expectPlaces({"z", "e", "y", "d", "c"});
    items->Item(2)->Delete();
    expectPlaces({"z", "e", "d", "c"});
    // Drops the last item and adds another, so the count is 4 again but place 3 belongs to a new
    // item.
    items->Delete(3);
    items->Add()->SetCaption("b");
    expectPlaces({"z", "e", "d", "b"});
    EXPECT_TRUE(v->AlphaSort());
    expectPlaces({"b", "d", "e", "z"});
    // An item of the other list has no place here.
    TListView* other = v == lv ? bare : lv;
    // This item has index 0 in its own list, and 0 is also a valid place here, so IndexOf must
    // tell the lists apart and not merely return the item's index.
    other->Items()->Add()->SetCaption("elsewhere");
    EXPECT_EQ(items->IndexOf(other->Items()->Item(0)), -1);
    EXPECT_EQ(items->IndexOf(nullptr), -1);
    // The other list must be left empty: bare has its own turn next, and a leftover item would
    // make its first count 5 instead of 4.
    other->Items()->Clear();
    items->Clear();
    expectPlaces({});
    items->Add()->SetCaption("again");
    expectPlaces({"again"});
    items->Clear();
  }
  // Sorting and the rest must not have created a window behind the scenes, or the second turn
  // would have tested the same path as the first.
  EXPECT_FALSE(bare->HandleAllocated());
}

TEST(ListViewCycles, CreateFreeLeavesNothingBehind) {
  auto* form = Forms::Create<TForm>(nullptr);
  form->Show();
  // The form lives outside the cycles, so what is measured is one list being created, filled,
  // painted and freed. Freeing it here, and not with the form, is what makes each cycle complete.
  wintest::ExpectStableOverCycles([form] {
    auto* lv = new TListView(form);
    lv->SetParent(form);
    lv->SetViewStyle(vsReport);
    lv->Columns()->Add()->SetCaption("a");
    for (int i = 0; i < 5; ++i) lv->Items()->Add()->SetCaption("item");
    lv->Repaint();
    System::Free(lv);
  });
  System::Free(form);
  wintest::Pump();
}

}  // namespace
