// Tab controls and page controls over the real comctl32 tab control: the
// properties read back through the control's own messages, clicks through
// the input queue, pages kept in step with their tabs, form files.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "classlib/rtl/Filer.h"
#include "classlib/rtl/FormStream.h"
#include "classlib/win/ComCtrls.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/ImgList.h"
#include "classlib/win/StdCtrls.h"
#include "classlib/win/tests/ComCtrlsTestUtil.h"

namespace {

// Gives each test a new form that owns the controls made for it. The free functions below ask the
// real tab control for its state, so that a property that remembers a value without passing it on
// is caught.
class TabTest : public testing::Test {
 protected:
  void SetUp() override {
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(20, 20, 400, 300);
  }
  void TearDown() override {
    System::Free(form);
    wintest::Pump();
  }
  TForm* form = nullptr;
};

AnsiString TabText(HWND h, int i) {
  char buf[64] = {};
  TCITEMA ti{};
  ti.mask = TCIF_TEXT;
  ti.pszText = buf;
  ti.cchTextMax = sizeof buf;
  if (!SendMessageA(h, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&ti))) return "<none>";
  return buf;
}
// The structure starts zeroed and the result of the message is not looked at, so an index without
// a tab reads as image 0.
int TabImage(HWND h, int i) {
  TCITEMA ti{};
  ti.mask = TCIF_IMAGE;
  SendMessageA(h, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&ti));
  return ti.iImage;
}
using wintest::Style;
RECT ItemRect(HWND h, int i) {
  RECT r{};
  SendMessageA(h, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
  return r;
}

TEST_F(TabTest, TabControlPropertiesReachTheControlAndSurviveRecreation) {
  auto* tc = new TTabControl(form);
  tc->SetParent(form);
  tc->SetBounds(10, 10, 360, 200);
  auto* images = new TImageList(form);
  struct Case {
    const char* what;
    std::function<void()> set;
    std::function<void(HWND)> check;
  };
  // Each case leaves its change in place: the later ones (several re-create
  // the window) show that tabs and selection live on.
  const std::vector<Case> cases = {
      {"tabs",
       [&] {
         tc->Tabs()->Add("Alpha");
         tc->Tabs()->Add("Beta");
         tc->Tabs()->Add("Gamma");
       },
       [](HWND h) {
         // The count and texts come from the window, which shows that the string list has been
         // passed on.
         EXPECT_EQ(SendMessageA(h, TCM_GETITEMCOUNT, 0, 0), 3);
         EXPECT_EQ(TabText(h, 1), "Beta");
         EXPECT_EQ(SendMessageA(h, TCM_GETCURSEL, 0, 0), 0)
             << "the first tab is selected, as the control does";
       }},
      {"put", [&] { tc->Tabs()->Put(1, "Bee"); }, [](HWND h) { EXPECT_EQ(TabText(h, 1), "Bee"); }},
      {"insert", [&] { tc->Tabs()->Insert(0, "Zero"); },
       [](HWND h) {
         EXPECT_EQ(SendMessageA(h, TCM_GETITEMCOUNT, 0, 0), 4);
         EXPECT_EQ(TabText(h, 0), "Zero");
         EXPECT_EQ(TabText(h, 3), "Gamma");
       }},
      {"delete", [&] { tc->Tabs()->Delete(0); },
       [](HWND h) {
         EXPECT_EQ(SendMessageA(h, TCM_GETITEMCOUNT, 0, 0), 3);
         EXPECT_EQ(TabText(h, 0), "Alpha");
       }},
      {"tab index", [&] { tc->SetTabIndex(2); },
       [](HWND h) { EXPECT_EQ(SendMessageA(h, TCM_GETCURSEL, 0, 0), 2); }},
      {"bad tab index", [&] { tc->SetTabIndex(7); },
       [](HWND h) { EXPECT_EQ(SendMessageA(h, TCM_GETCURSEL, 0, 0), -1); }},
      {"tab index again", [&] { tc->SetTabIndex(1); },
       [](HWND h) { EXPECT_EQ(SendMessageA(h, TCM_GETCURSEL, 0, 0), 1); }},
      {"bottom", [&] { tc->SetTabPosition(tpBottom); }, [](HWND h) { EXPECT_TRUE(Style(h) & TCS_BOTTOM); }},
      {"left", [&] { tc->SetTabPosition(tpLeft); },
       [](HWND h) {
         // TCS_RIGHT and TCS_BOTTOM are the same bit, 0x2, and TCS_VERTICAL decides which one it
         // means. Left is thus vertical without that bit, right is vertical with it, and bottom is
         // the bit alone. The vertical layouts need TCS_MULTILINE as well.
         EXPECT_TRUE(Style(h) & TCS_VERTICAL);
         EXPECT_FALSE(Style(h) & TCS_RIGHT);
         EXPECT_TRUE(Style(h) & TCS_MULTILINE);
       }},
      {"right", [&] { tc->SetTabPosition(tpRight); },
       [](HWND h) { EXPECT_EQ(Style(h) & (TCS_VERTICAL | TCS_RIGHT), TCS_VERTICAL | TCS_RIGHT); }},
      {"top", [&] { tc->SetTabPosition(tpTop); },
       [](HWND h) { EXPECT_FALSE(Style(h) & (TCS_VERTICAL | TCS_BOTTOM | TCS_MULTILINE)); }},
      {"buttons", [&] { tc->SetStyle(tsButtons); },
       [](HWND h) {
         EXPECT_TRUE(Style(h) & TCS_BUTTONS);
         EXPECT_FALSE(Style(h) & TCS_FLATBUTTONS);
       }},
      {"flat buttons", [&] { tc->SetStyle(tsFlatButtons); },
       [](HWND h) { EXPECT_EQ(Style(h) & (TCS_BUTTONS | TCS_FLATBUTTONS), TCS_BUTTONS | TCS_FLATBUTTONS); }},
      {"tabs style", [&] { tc->SetStyle(tsTabs); }, [](HWND h) { EXPECT_FALSE(Style(h) & TCS_BUTTONS); }},
      {"multi line", [&] { tc->SetMultiLine(true); }, [](HWND h) { EXPECT_TRUE(Style(h) & TCS_MULTILINE); }},
      {"hot track", [&] { tc->SetHotTrack(true); }, [](HWND h) { EXPECT_TRUE(Style(h) & TCS_HOTTRACK); }},
      {"owner draw", [&] { tc->SetOwnerDraw(true); },
       [](HWND h) { EXPECT_TRUE(Style(h) & TCS_OWNERDRAWFIXED); }},
      {"tab height", [&] { tc->SetTabHeight(31); },
       [](HWND h) {
         // The height is measured on the tab itself. The tabs are at the top again by now, so
         // bottom minus top really is the tab height.
         RECT r = ItemRect(h, 0);
         EXPECT_EQ(r.bottom - r.top, 31);
       }},
      {"tab width", [&] { tc->SetTabWidth(77); },
       [](HWND h) {
         EXPECT_TRUE(Style(h) & TCS_FIXEDWIDTH);
         RECT r = ItemRect(h, 1);
         EXPECT_EQ(r.right - r.left, 77);
         // Setting the width must not undo the earlier height, although both travel to the control
         // in one message.
         EXPECT_EQ(r.bottom - r.top, 31);
       }},
      {"images", [&] { tc->SetImages(images); },
       [&](HWND h) {
         EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageA(h, TCM_GETIMAGELIST, 0, 0)), images->Handle());
         // No image index was given for any tab, so tab 2 reads back as image 2.
         EXPECT_EQ(TabImage(h, 2), 2) << "a tab control's tab shows the image of its index";
       }},
      {"images freed", [&] { System::Free(images); },
       [&](HWND h) {
         EXPECT_EQ(tc->Images(), nullptr);
         EXPECT_EQ(SendMessageA(h, TCM_GETIMAGELIST, 0, 0), 0);
       }},
  };
  // The selection moves about in the early steps. Once "tab index again" has run it must stay at 1
  // through all the later changes of style and size, and this flag turns that check on.
  bool indexSet = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    HWND h = tc->Handle();
    c.check(h);
    // After each step the string list and the control must agree in number and in text, including
    // the steps that replace the window.
    EXPECT_EQ(SendMessageA(h, TCM_GETITEMCOUNT, 0, 0), tc->Tabs()->Count());
    for (int i = 0; i < tc->Tabs()->Count(); ++i) EXPECT_EQ(TabText(h, i), tc->Tabs()->Get(i));
    if (std::string(c.what) == "tab index again") indexSet = true;
    if (indexSet) {
      EXPECT_EQ(tc->TabIndex(), 1);
    }
  }
}

TEST_F(TabTest, HitTestTabRectAndDisplayRectAgreeWithTheControl) {
  auto* tc = new TTabControl(form);
  tc->SetParent(form);
  tc->SetBounds(10, 10, 360, 200);
  for (const char* t : {"One", "Two", "Three"}) tc->Tabs()->Add(t);
  auto* inner = new TPanel(form);
  inner->SetParent(tc);
  inner->SetAlign(alClient);
  for (int i = 0; i < 3; ++i) {
    // The rectangle is checked against the control's own, and its centre must then be found again
    // as the same tab, so the two lookups are inverse to each other.
    TRect r = tc->TabRect(i);
    RECT raw = ItemRect(tc->Handle(), i);
    EXPECT_EQ(r, (TRect{raw.left, raw.top, raw.right, raw.bottom}));
    EXPECT_EQ(tc->IndexOfTabAt((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), i);
  }
  // This point lies in the page area, well below the tabs.
  EXPECT_EQ(tc->IndexOfTabAt(300, 150), -1);
  TRect d = tc->DisplayRect();
  EXPECT_GE(d.Top, tc->TabRect(0).Bottom);
  EXPECT_LT(d.Bottom, 200);
  EXPECT_GT(d.Left, 0);
  // Children align inside the page area, not over the tabs.
  EXPECT_EQ(inner->BoundsRect(), d);
  // An index without a tab gives an empty rectangle, not an error.
  EXPECT_EQ(tc->TabRect(9), (TRect{0, 0, 0, 0}));
}

// Handlers shared by several tests. `control` must be set before Changing or Change is bound, as
// both read the selected tab through it. DrawTab uses its argument instead, so the drawing test
// can leave it null.
struct TabEvents {
  std::vector<std::string> log;
  TCustomTabControl* control = nullptr;
  bool allow = true;
  void Changing(TObject*, bool& AllowChange) {
    log.push_back("changing " + std::to_string(control->TabIndex()));
    AllowChange = allow;
  }
  void Change(TObject*) { log.push_back("change " + std::to_string(control->TabIndex())); }
  void GetImage(TObject*, Integer TabIndex, Integer& ImageIndex) { ImageIndex = 10 + TabIndex; }
  void DrawTab(TCustomTabControl* c, Integer TabIndex, const TRect& Rect, bool Active) {
    // The active tab wins over the index, so three tabs with the first one active come out red,
    // lime and blue.
    c->Canvas()->Brush()->SetColor(Active ? clRed : TabIndex == 1 ? clLime : clBlue);
    c->Canvas()->FillRect(Rect);
  }
};

TEST_F(TabTest, ClickingATabFiresChangingThenChangeAndAVetoKeepsTheTab) {
  auto* pc = new TPageControl(form);
  pc->SetParent(form);
  pc->SetBounds(10, 10, 360, 220);
  std::vector<TTabSheet*> sheets;
  for (const char* t : {"First", "Second", "Third"}) {
    auto* s = new TTabSheet(form);
    s->SetPageControl(pc);
    s->SetCaption(t);
    sheets.push_back(s);
  }
  TabEvents ev;
  ev.control = pc;
  pc->OnChanging = System::MethodOf<&TabEvents::Changing>(&ev);
  pc->OnChange = System::MethodOf<&TabEvents::Change>(&ev);
  cctest::ShowOnTop(form);
  ASSERT_EQ(pc->ActivePage(), sheets[0]);

  TRect r = pc->TabRect(2);
  // The click goes through the input queue, so the form has to be on top, and the result has to be
  // awaited.
  cctest::ClickAt(pc, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  ASSERT_TRUE(cctest::PumpUntil([&] { return ev.log.size() >= 2; }));
  // Changing still sees the old tab 0 and Change already sees the new tab 2, which fixes when the
  // selection moves between the two.
  EXPECT_EQ(ev.log, (std::vector<std::string>{"changing 0", "change 2"}));
  EXPECT_EQ(pc->ActivePage(), sheets[2]);
  EXPECT_TRUE(sheets[2]->Visible());
  EXPECT_FALSE(sheets[0]->Visible());

  ev.log.clear();
  ev.allow = false;
  r = pc->TabRect(1);
  cctest::ClickAt(pc, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  ASSERT_TRUE(cctest::PumpUntil([&] { return !ev.log.empty(); }));
  // The control sends both notifications from the one button-down.
  EXPECT_EQ(ev.log, (std::vector<std::string>{"changing 2"}));
  // After a veto the control's selection and the active page must both still be the third, or the
  // tab shown as selected would not match the page on view.
  EXPECT_EQ(SendMessageA(pc->Handle(), TCM_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(pc->ActivePage(), sheets[2]);
}

TEST_F(TabTest, PagesKeepTheirTabsInStep) {
  auto* pc = new TPageControl(form);
  pc->SetParent(form);
  pc->SetBounds(10, 10, 360, 220);
  auto* images = new TImageList(form);
  pc->SetImages(images);
  std::vector<TTabSheet*> s;
  for (const char* t : {"A", "B", "C", "D"}) {
    auto* p = new TTabSheet(form);
    p->SetCaption(t);
    // The caption is set before the sheet joins the page control, so the new tab has to take up a
    // text that already exists.
    p->SetPageControl(pc);
    s.push_back(p);
  }
  HWND h = pc->Handle();
  ASSERT_EQ(pc->PageCount(), 4);
  EXPECT_EQ(pc->ActivePage(), s[0]) << "the first page becomes the active one";
  EXPECT_EQ(SendMessageA(h, TCM_GETITEMCOUNT, 0, 0), 4);

  // Hiding B leaves the tabs A, C and D. From here page and tab numbers differ: C is page 2 but
  // tab 1, and B, having no tab, reports -1.
  s[1]->SetTabVisible(false);
  EXPECT_EQ(SendMessageA(h, TCM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(TabText(h, 1), "C");
  EXPECT_EQ(s[1]->TabIndex(), -1);
  EXPECT_EQ(s[2]->TabIndex(), 1);
  EXPECT_EQ(s[2]->PageIndex(), 2);

  pc->SetActivePage(s[3]);
  // D is page 3 but the third visible tab, so the control is told 2.
  EXPECT_EQ(SendMessageA(h, TCM_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(pc->ActivePageIndex(), 3);
  EXPECT_TRUE(s[3]->Visible());
  EXPECT_FALSE(s[0]->Visible());

  // Next pages skip hidden tabs unless told not to, and wrap.
  EXPECT_EQ(pc->FindNextPage(s[0], true, true), s[2]);
  EXPECT_EQ(pc->FindNextPage(s[0], true, false), s[1]);
  // D is the last page, so the search goes round to A; the backward search from A goes round to D.
  // With no starting page the first one is returned.
  EXPECT_EQ(pc->FindNextPage(s[3], true, true), s[0]);
  EXPECT_EQ(pc->FindNextPage(s[0], false, true), s[3]);
  EXPECT_EQ(pc->FindNextPage(nullptr, true, true), s[0]);
  TabEvents ev;
  ev.control = pc;
  pc->OnChange = System::MethodOf<&TabEvents::Change>(&ev);
  pc->SelectNextPage(true);
  EXPECT_EQ(pc->ActivePage(), s[0]);
  // A change made from code through SelectNextPage reports Change just as a click does.
  EXPECT_EQ(ev.log, (std::vector<std::string>{"change 0"}));

  // Captions, order and images reach the tabs.
  s[2]->SetCaption("Charlie");
  EXPECT_EQ(TabText(h, 1), "Charlie");
  // The pages are now D, A, B, C and the tabs D, A, C. The active page stays A, so the selected
  // tab has to move from 0 to 1 along with it.
  s[3]->SetPageIndex(0);
  EXPECT_EQ(pc->Pages(0), s[3]);
  EXPECT_EQ(TabText(h, 0), "D");
  EXPECT_EQ(pc->ActivePage(), s[0]);
  EXPECT_EQ(SendMessageA(h, TCM_GETCURSEL, 0, 0), 1);
  s[0]->SetImageIndex(5);
  EXPECT_EQ(TabImage(h, 1), 5);
  pc->OnGetImageIndex = System::MethodOf<&TabEvents::GetImage>(&ev);
  s[2]->SetCaption("C");
  // The handler gets the tab number and not the page number: C is tab 2 but page 3, and 10 + 2
  // gives 12. Setting the caption rewrites the tab, which is when its image is asked for.
  EXPECT_EQ(TabImage(h, 2), 12);

  // Freeing the active page activates the next; none is left dangling.
  System::Free(s[0]);
  EXPECT_EQ(pc->PageCount(), 3);
  // B follows A in page order but has no tab, so it is passed over and C becomes active, now at
  // tab 1 behind D.
  EXPECT_EQ(pc->ActivePage(), s[2]);
  EXPECT_EQ(SendMessageA(h, TCM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageA(h, TCM_GETCURSEL, 0, 0), 1);
  System::Free(s[2]);
  System::Free(s[3]);
  EXPECT_EQ(pc->ActivePage(), nullptr) << "only a page without a tab is left";
  // One page, the hidden B, remains at index 0, so index 1 is out of range and raises an
  // exception.
  EXPECT_THROW(pc->Pages(1), EListError);
  EXPECT_EQ(SendMessageA(h, TCM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(TabTest, OwnerDrawnTabsPaintWhatOnDrawTabDraws) {
  auto* tc = new TTabControl(form);
  tc->SetParent(form);
  tc->SetBounds(10, 10, 300, 120);
  tc->SetOwnerDraw(true);
  tc->SetTabWidth(60);
  tc->SetTabHeight(24);
  for (const char* t : {"x", "y", "z"}) tc->Tabs()->Add(t);
  TabEvents ev;
  tc->OnDrawTab = System::MethodOf<&TabEvents::DrawTab>(&ev);
  cctest::ShowOnTop(form);
  auto px = cctest::ReadClient(tc->Handle());
  RECT cr;
  GetClientRect(tc->Handle(), &cr);
  auto at = [&](TRect r) {
    // The pixels form one array row after row, so the index is y times the client width plus x,
    // taken at the centre of the tab.
    return px[static_cast<size_t>((r.Top + r.Bottom) / 2 * cr.right + (r.Left + r.Right) / 2)];
  };
  EXPECT_EQ(at(tc->TabRect(0)), wintest::DibColor(clRed)) << "the active tab";
  EXPECT_EQ(at(tc->TabRect(1)), wintest::DibColor(clLime));
  EXPECT_EQ(at(tc->TabRect(2)), wintest::DibColor(clBlue));
}

// Methods of the form the tab sheets' form text binds.
class TPagesForm : public TForm {
  MX_CLASS(TPagesForm, TForm)
 public:
  explicit TPagesForm(TComponent* owner) : TForm(owner, 1) {}
};

TEST_F(TabTest, TabSheetsAreReadAsChildrenOfTheirPageControl) {
  Typinfo::Register<TPagesForm>();
  // ActivePage names Sheet2 before that sheet has been read, so the reference can be settled only
  // once the children exist. Sheet3 has its tab hidden and must still become a page.
  const char* text = R"(object PagesForm: TPagesForm
  Left = 0
  Top = 0
  Width = 400
  Height = 300
  Caption = 'Pages'
  object Pages: TPageControl
    Left = 8
    Top = 8
    Width = 360
    Height = 240
    ActivePage = Sheet2
    TabOrder = 0
    object Sheet1: TTabSheet
      Caption = 'Allgemein'
    end
    object Sheet2: TTabSheet
      Caption = 'Erweitert'
      ImageIndex = 3
      object Ok: TButton
        Left = 10
        Top = 10
        Width = 75
        Height = 25
        Caption = 'OK'
        TabOrder = 0
      end
    end
    object Sheet3: TTabSheet
      Caption = 'Versteckt'
      TabVisible = False
    end
  end
end
)";
  auto* f = Forms::Create<TPagesForm>(nullptr);
  Formstream::Bytes bin = Formstream::ObjectTextToBinary(text);
  TReader reader(bin.data(), bin.size());
  reader.ReadRootComponent(f);
  // The page control, and further down the button inside a sheet, are both looked up on the form.
  // Nested components belong to the root by name, while Parent gives their place on screen.
  auto* pc = dynamic_cast<TPageControl*>(f->FindComponent("Pages"));
  ASSERT_NE(pc, nullptr);
  ASSERT_EQ(pc->PageCount(), 3);
  EXPECT_EQ(pc->Pages(0)->Name(), "Sheet1");
  EXPECT_EQ(pc->Pages(1)->Caption(), "Erweitert");
  EXPECT_EQ(pc->Pages(1)->ImageIndex(), 3);
  EXPECT_FALSE(pc->Pages(2)->TabVisible());
  EXPECT_EQ(pc->ActivePage(), pc->Pages(1));
  auto* ok = dynamic_cast<TButton*>(f->FindComponent("Ok"));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->Parent(), pc->Pages(1));
  f->Show();
  wintest::Pump();
  HWND h = pc->Handle();
  // Three pages but two tabs, because the third is hidden.
  EXPECT_EQ(SendMessageA(h, TCM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(TabText(h, 0), "Allgemein");
  EXPECT_EQ(SendMessageA(h, TCM_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(IsWindowVisible(ok->Handle()));
  EXPECT_FALSE(pc->Pages(0)->Visible());
  // A page's window must be a child of the page control's window, not of the form's.
  EXPECT_EQ(GetParent(pc->Pages(1)->Handle()), h);
  System::Free(f);
  wintest::Pump();
}

}  // namespace
