// Status bars and tool bars over the real comctl32 controls: properties
// read back through the controls' messages, clicks and the drop-down menu
// through the input queue, custom and owner drawing read back as pixels,
// buttons and panels from form files.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "classlib/rtl/Filer.h"
#include "classlib/rtl/FormStream.h"
#include "classlib/win/ComCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/ImgList.h"
#include "classlib/win/Menus.h"
#include "classlib/win/tests/ComCtrlsTestUtil.h"

namespace {

// Components made with the form as owner go with it in TearDown, so the tests free only what they
// want to see freed. The pump afterwards works off messages still waiting, so that they do not run
// into the next test.
class BarTest : public testing::Test {
 protected:
  void SetUp() override {
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(30, 30, 420, 260);
  }
  void TearDown() override {
    System::Free(form);
    wintest::Pump();
  }
  TForm* form = nullptr;
};

// One step of a table: set changes a property, check asks the native control by messages. The
// steps of a table run in order on the same control, and later ones build on what earlier ones
// left, so moving or dropping one changes what the others must expect.
struct Case {
  const char* what;
  std::function<void()> set;
  std::function<void(HWND)> check;
};

// The low word of the answer is the length without the closing zero, which the control writes all
// the same. So the buffer gets one character more and is cut afterwards: "Eins" reads into 5 and
// ends with 4. Tabs for the alignment count as text and stay in.
AnsiString PartText(HWND h, int i) {
  auto len = LOWORD(SendMessageA(h, SB_GETTEXTLENGTHA, static_cast<WPARAM>(i), 0));
  std::string s(len + 1u, '\0');
  SendMessageA(h, SB_GETTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
  s.resize(len);
  return s;
}
// The same message carries the drawing flags in its high word. No border and raised are separate
// bits, so the checks mask both and see that the other one is off.
WORD PartFlags(HWND h, int i) {
  return HIWORD(SendMessageA(h, SB_GETTEXTLENGTHA, static_cast<WPARAM>(i), 0));
}
// Right edges of the parts from the left of the bar, not widths; -1 means up to the right end. The
// control's count is used as the length, so a bar read with this may have at most 16 parts.
std::vector<int> Parts(HWND h) {
  int edges[16] = {};
  auto n = static_cast<int>(SendMessageA(h, SB_GETPARTS, 16, reinterpret_cast<LPARAM>(edges)));
  return std::vector<int>(edges, edges + n);
}

// Texts, widths and bevels set early are asked for again after a deletion, after the simple mode
// and after a change of style, to show that the panels keep them and the control is given them
// anew.
TEST_F(BarTest, StatusBarPropertiesReachTheControl) {
  auto* sb = new TStatusBar(form);
  sb->SetParent(form);
  const std::vector<Case> cases = {
      {"panels",
       [&] {
         // Widths 50, 80 and 60 become the edges 50 and 50 + 80 = 130. The 60 does not show,
         // because the last panel's edge is -1.
         sb->Panels()->Add()->SetWidth(50);
         sb->Panels()->Add()->SetWidth(80);
         sb->Panels()->Add()->SetWidth(60);
       },
       [](HWND h) {
         EXPECT_EQ(Parts(h), (std::vector<int>{50, 130, -1})) << "the last panel takes the rest";
       }},
      {"text", [&] { sb->Panels()->Items(0)->SetText("Eins"); },
       [](HWND h) { EXPECT_EQ(PartText(h, 0), "Eins"); }},
      {"centred",
       [&] {
         // The native control has no setting for alignment; it reads tabs at the start of the
         // text. One tab centres, two align to the right, so setting the alignment must send the
         // text again.
         sb->Panels()->Items(1)->SetText("Mitte");
         sb->Panels()->Items(1)->SetAlignment(taCenter);
       },
       [](HWND h) { EXPECT_EQ(PartText(h, 1), "\tMitte"); }},
      {"right",
       [&] {
         sb->Panels()->Items(2)->SetText("Rechts");
         sb->Panels()->Items(2)->SetAlignment(taRightJustify);
       },
       [](HWND h) { EXPECT_EQ(PartText(h, 2), "\t\tRechts"); }},
      {"no bevel", [&] { sb->Panels()->Items(0)->SetBevel(pbNone); },
       [](HWND h) { EXPECT_EQ(PartFlags(h, 0) & (SBT_NOBORDERS | SBT_POPOUT), SBT_NOBORDERS); }},
      {"raised", [&] { sb->Panels()->Items(0)->SetBevel(pbRaised); },
       [](HWND h) { EXPECT_EQ(PartFlags(h, 0) & (SBT_NOBORDERS | SBT_POPOUT), SBT_POPOUT); }},
      {"width", [&] { sb->Panels()->Items(0)->SetWidth(70); },
       [](HWND h) {
         // The second edge moves as well, 70 + 80 = 150, since edges add up.
         EXPECT_EQ(Parts(h), (std::vector<int>{70, 150, -1}));
         EXPECT_EQ(PartText(h, 0), "Eins");
       }},
      {"delete", [&] { sb->Panels()->Delete(1); },
       [](HWND h) {
         // The middle panel is gone, and the former third one has moved to index 1 with its text
         // and alignment. As the last panel it still ends at -1.
         EXPECT_EQ(Parts(h), (std::vector<int>{70, -1}));
         EXPECT_EQ(PartText(h, 1), "\t\tRechts");
       }},
      {"simple",
       [&] {
         sb->SetSimpleText("Nur ein Text");
         sb->SetSimplePanel(true);
       },
       [](HWND h) {
         EXPECT_TRUE(SendMessageA(h, SB_ISSIMPLE, 0, 0));
         // While simple, part 0 reads the simple part.
         EXPECT_EQ(PartText(h, 0), "Nur ein Text");
       }},
      {"not simple", [&] { sb->SetSimplePanel(false); },
       [](HWND h) {
         EXPECT_FALSE(SendMessageA(h, SB_ISSIMPLE, 0, 0));
         EXPECT_EQ(PartText(h, 0), "Eins");
       }},
      {"grip", [&] {}, [](HWND h) { EXPECT_TRUE(GetWindowLongPtrA(h, GWL_STYLE) & SBARS_SIZEGRIP); }},
      {"no grip", [&] { sb->SetSizeGrip(false); },
       [](HWND h) {
         EXPECT_FALSE(GetWindowLongPtrA(h, GWL_STYLE) & SBARS_SIZEGRIP);
         EXPECT_EQ(Parts(h), (std::vector<int>{70, -1})) << "panels come back with the new window";
         EXPECT_EQ(PartText(h, 0), "Eins");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    // The handle is asked for anew at each step, because a step may replace the window, as
    // switching off the size grip does.
    c.check(sb->Handle());
  }
  // Aligned at the bottom of the form by our alignment, not by the control.
  EXPECT_EQ(sb->Top() + sb->Height(), form->ClientHeight());
  // Position and width are compared with the form's client area, so they hold for whatever border
  // and caption sizes the system uses.
  EXPECT_EQ(sb->Width(), form->ClientWidth());
}

// Counts the calls and keeps the panel last passed in, then fills the rectangle it was given. The
// colour read back later so shows both that the event ran and that its rectangle was the right
// one.
struct Painter {
  int drawn = 0;
  TStatusPanel* panel = nullptr;
  void DrawPanel(TStatusBar* bar, TStatusPanel* p, const TRect& r) {
    ++drawn;
    panel = p;
    bar->Canvas()->Brush()->SetColor(clLime);
    bar->Canvas()->FillRect(r);
  }
};

// Only the middle of three panels is owner-drawn. The third one is there so that the second keeps
// its width of 100 instead of stretching to the end of the bar.
TEST_F(BarTest, OwnerDrawnPanelsPaintWhatOnDrawPanelDraws) {
  auto* sb = new TStatusBar(form);
  sb->SetParent(form);
  sb->Panels()->Add()->SetWidth(100);
  TStatusPanel* p = sb->Panels()->Add();
  p->SetWidth(100);
  p->SetStyle(psOwnerDraw);
  sb->Panels()->Add();
  Painter painter;
  sb->OnDrawPanel = System::MethodOf<&Painter::DrawPanel>(&painter);
  cctest::ShowOnTop(form);
  // Painting comes with the messages, some time after the window is shown, so the pixels may be
  // read only after the handler has run.
  ASSERT_TRUE(cctest::PumpUntil([&] { return painter.drawn > 0; }));
  EXPECT_EQ(painter.panel, p);
  RECT r{};
  SendMessageA(sb->Handle(), SB_GETRECT, 1, reinterpret_cast<LPARAM>(&r));
  auto px = cctest::ReadClient(sb->Handle());
  RECT cr;
  GetClientRect(sb->Handle(), &cr);
  // The pixels lie row after row, as wide as the client area. The first check reads the middle of
  // panel 1; x = 50 in the second lies in panel 0, which is 100 wide and must not have the colour.
  auto at = [&](int x, int y) { return px[static_cast<size_t>(y * cr.right + x)]; };
  EXPECT_EQ(at((r.left + r.right) / 2, (r.top + r.bottom) / 2), wintest::DibColor(clLime));
  EXPECT_NE(at(50, (r.top + r.bottom) / 2), wintest::DibColor(clLime));
}

// Asks by position, as ButtonRect does, whereas ButtonText asks by command id.
TBBUTTON Button(HWND h, int i) {
  TBBUTTON b{};
  SendMessageA(h, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
  return b;
}
// The tests pass a button's position as its id and so also check that the two agree, even after a
// button was removed. The message takes no buffer size, so a caption must fit into 63 characters
// and the closing zero.
AnsiString ButtonText(HWND h, int id) {
  char buf[64] = {};
  SendMessageA(h, TB_GETBUTTONTEXTA, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(buf));
  return buf;
}
// The control gives no rectangle for a hidden button, and the result then stays all zero.
RECT ButtonRect(HWND h, int i) {
  RECT r{};
  SendMessageA(h, TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
  return r;
}

// After every step, besides its own check, the loop compares each visible button's bounds with the
// native item and one button's Down with the native state. A property that moves buttons and fails
// to tell them is found at that step.
TEST_F(BarTest, ToolBarAndButtonPropertiesReachTheControl) {
  auto* tb = new TToolBar(form);
  tb->SetParent(form);
  auto* images = new TImageList(form);
  auto* hot = new TImageList(form);
  auto* disabled = new TImageList(form);
  std::vector<TToolButton*> b;
  // The parent is set last, so the button comes to the bar with caption and style in place. The
  // vector gets the buttons in the same order, so b[i] stands for native button i.
  auto add = [&](TToolButtonStyle style, const char* caption) {
    auto* x = new TToolButton(form);
    x->SetCaption(caption);
    x->SetStyle(style);
    x->SetParent(tb);
    b.push_back(x);
  };
  const LONG_PTR flat = TBSTYLE_FLAT;
  const std::vector<Case> cases = {
      {"buttons",
       [&] {
         add(tbsButton, "Neu");
         add(tbsSeparator, "");
         add(tbsCheck, "Fett");
         add(tbsCheck, "Kursiv");
         add(tbsDropDown, "Mehr");
       },
       [&](HWND h) {
         EXPECT_EQ(SendMessageA(h, TB_BUTTONCOUNT, 0, 0), 5);
         EXPECT_EQ(tb->ButtonCount(), 5);
         // BTNS_BUTTON is 0, so it cannot be found by testing a bit. The mask keeps the four low
         // style bits for separator, check, group and drop-down, and all of them must be off.
         EXPECT_EQ(Button(h, 0).fsStyle & 0x0F, BTNS_BUTTON);
         EXPECT_EQ(Button(h, 1).fsStyle & BTNS_SEP, BTNS_SEP);
         EXPECT_EQ(Button(h, 2).fsStyle & BTNS_CHECK, BTNS_CHECK);
         EXPECT_EQ(Button(h, 4).fsStyle & BTNS_DROPDOWN, BTNS_DROPDOWN);
         // The native button carries the address of its object, which ties the two together
         // independently of the position.
         EXPECT_EQ(Button(h, 3).dwData, reinterpret_cast<DWORD_PTR>(b[3]));
         EXPECT_EQ(b[4]->Index(), 4);
       }},
      {"image index", [&] { b[0]->SetImageIndex(3); }, [](HWND h) { EXPECT_EQ(Button(h, 0).iBitmap, 3); }},
      {"down", [&] { b[2]->SetDown(true); },
       [&](HWND h) {
         EXPECT_TRUE(SendMessageA(h, TB_ISBUTTONCHECKED, 2, 0));
         EXPECT_TRUE(b[2]->Down());
       }},
      {"grouped",
       [&] {
         // Button 2 is still down from the step before. Pressing button 3 in the same group must
         // release it in the control and in the object's own property too.
         b[2]->SetGrouped(true);
         b[3]->SetGrouped(true);
         b[3]->SetDown(true);
       },
       [&](HWND h) {
         EXPECT_TRUE(Button(h, 3).fsStyle & BTNS_GROUP);
         EXPECT_TRUE(SendMessageA(h, TB_ISBUTTONCHECKED, 3, 0));
         EXPECT_FALSE(SendMessageA(h, TB_ISBUTTONCHECKED, 2, 0)) << "one down in a group";
         EXPECT_FALSE(b[2]->Down());
       }},
      {"disabled", [&] { b[0]->SetEnabled(false); },
       [](HWND h) { EXPECT_FALSE(SendMessageA(h, TB_ISBUTTONENABLED, 0, 0)); }},
      {"enabled", [&] { b[0]->SetEnabled(true); },
       [](HWND h) { EXPECT_TRUE(SendMessageA(h, TB_ISBUTTONENABLED, 0, 0)); }},
      {"hidden", [&] { b[3]->SetVisible(false); },
       [](HWND h) { EXPECT_TRUE(SendMessageA(h, TB_ISBUTTONHIDDEN, 3, 0)); }},
      {"shown", [&] { b[3]->SetVisible(true); },
       [](HWND h) { EXPECT_FALSE(SendMessageA(h, TB_ISBUTTONHIDDEN, 3, 0)); }},
      {"not wrapable", [&] { tb->SetWrapable(false); },
       [](HWND h) { EXPECT_FALSE(GetWindowLongPtrA(h, GWL_STYLE) & TBSTYLE_WRAPABLE); }},
      {"wrap", [&] { b[2]->SetWrap(true); },
       [](HWND h) { EXPECT_TRUE(SendMessageA(h, TB_GETSTATE, 2, 0) & TBSTATE_WRAP); }},
      {"marked", [&] { b[0]->SetMarked(true); },
       [](HWND h) { EXPECT_TRUE(SendMessageA(h, TB_ISBUTTONHIGHLIGHTED, 0, 0)); }},
      {"indeterminate", [&] { b[0]->SetIndeterminate(true); },
       [](HWND h) { EXPECT_TRUE(SendMessageA(h, TB_ISBUTTONINDETERMINATE, 0, 0)); }},
      {"button size",
       [&] {
         // Takes back the line break of the earlier step, so that all buttons stand in one row
         // again for the sizes and positions checked from here on.
         b[2]->SetWrap(false);
         tb->SetButtonWidth(31);
         tb->SetButtonHeight(27);
       },
       [](HWND h) {
         auto s = SendMessageA(h, TB_GETBUTTONSIZE, 0, 0);
         EXPECT_EQ(LOWORD(s), 31);
         EXPECT_EQ(HIWORD(s), 27);
         RECT r = ButtonRect(h, 0);
         EXPECT_EQ(r.right - r.left, 31);
       }},
      {"flat", [&] { tb->SetFlat(true); },
       [&](HWND h) { EXPECT_EQ(GetWindowLongPtrA(h, GWL_STYLE) & flat, flat); }},
      {"list", [&] { tb->SetList(true); },
       [](HWND h) { EXPECT_TRUE(GetWindowLongPtrA(h, GWL_STYLE) & TBSTYLE_LIST); }},
      {"transparent", [&] { tb->SetTransparent(true); },
       [](HWND h) { EXPECT_TRUE(GetWindowLongPtrA(h, GWL_STYLE) & TBSTYLE_TRANSPARENT); }},
      {"captions", [&] { tb->SetShowCaptions(true); },
       [](HWND h) {
         EXPECT_EQ(ButtonText(h, 0), "Neu");
         EXPECT_EQ(ButtonText(h, 4), "Mehr");
       }},
      {"caption", [&] { b[0]->SetCaption("Leer"); }, [](HWND h) { EXPECT_EQ(ButtonText(h, 0), "Leer"); }},
      {"indent", [&] { tb->SetIndent(12); }, [](HWND h) { EXPECT_EQ(ButtonRect(h, 0).left, 12); }},
      {"images",
       [&] {
         tb->SetImages(images);
         tb->SetHotImages(hot);
         tb->SetDisabledImages(disabled);
       },
       [&](HWND h) {
         EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageA(h, TB_GETIMAGELIST, 0, 0)), images->Handle());
         EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageA(h, TB_GETHOTIMAGELIST, 0, 0)), hot->Handle());
         EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageA(h, TB_GETDISABLEDIMAGELIST, 0, 0)),
                   disabled->Handle());
       }},
      {"images freed", [&] { System::Free(hot); },
       [&](HWND h) {
         // The bar must forget an image list that is freed while in use, in its property and in
         // the control, which would otherwise keep a dead handle.
         EXPECT_EQ(tb->HotImages(), nullptr);
         EXPECT_EQ(SendMessageA(h, TB_GETHOTIMAGELIST, 0, 0), 0);
       }},
      {"button freed",
       [&] {
         // The freed button is taken out of the vector as well, so b[i] matches native button i
         // again. The separator was at 1, so "Fett" moves from 2 to 1 and there are four buttons
         // left.
         System::Free(b[1]);
         b.erase(b.begin() + 1);
       },
       [&](HWND h) {
         EXPECT_EQ(SendMessageA(h, TB_BUTTONCOUNT, 0, 0), 4);
         EXPECT_EQ(tb->Buttons(1), b[1]);
         EXPECT_EQ(ButtonText(h, 1), "Fett");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    // Fetched after the change, so the checks look at the bar's current window even if a property
    // has replaced it.
    HWND h = tb->Handle();
    c.check(h);
    // The windowless buttons follow the native ones.
    for (size_t i = 0; i < b.size(); ++i) {
      RECT r = ButtonRect(h, static_cast<int>(i));
      // Hidden buttons are left out because the control reports no rectangle for them that could
      // be compared.
      if (!SendMessageA(h, TB_ISBUTTONHIDDEN, i, 0)) {
        EXPECT_EQ(b[i]->BoundsRect(), (TRect{r.left, r.top, r.right, r.bottom}));
      }
    }
    // Index 3 exists after each step: the first one adds five buttons and only one is freed. After
    // that it is the drop-down button and no longer "Kursiv".
    EXPECT_EQ(SendMessageA(h, TB_ISBUTTONCHECKED, 3, 0) != 0, b[3]->Down());
  }
  // The top edge is drawn outside the client area.
  RECT wr, cr;
  GetWindowRect(tb->Handle(), &wr);
  GetClientRect(tb->Handle(), &cr);
  // The edge takes 2 pixels from the client area, so the window is that much higher than its
  // inside.
  EXPECT_EQ((wr.bottom - wr.top) - cr.bottom, 2);
  tb->SetEdgeBorders({});
  GetClientRect(tb->Handle(), &cr);
  // wr was read before the border was switched off. The client area must now fill that old height:
  // it gains the 2 pixels while the window keeps its size.
  EXPECT_EQ(cr.bottom, wr.bottom - wr.top);
  EXPECT_THROW(tb->Buttons(9), EListError);
}

// Collects what the handlers of two tests see. The order of the log is the order of the events,
// and the two window handles are needed only by the test that opens the menu.
struct ToolEvents {
  std::vector<std::string> log;
  HWND probe = nullptr;
  HWND form = nullptr;
  bool menuShown = false;
  int postPaint = 0;
  void Click(TObject* s) { log.push_back("click " + static_cast<TComponent*>(s)->Name()); }
  void Popup(TObject*) {
    log.push_back("popup");
    // Both run inside the menu's own loop: the probe sees the menu, then the
    // cancel mode closes it.
    PostMessageA(probe, WM_APP + 1, 0, 0);
    PostMessageA(form, WM_CANCELMODE, 0, 0);
  }
  // "#32768" is the window class Windows uses for menus, so a visible window of that class means
  // that the menu is open. All messages go on to the default procedure, since this is the probe
  // window's whole handler.
  void Probe(TMessage& m) {
    if (m.Msg == WM_APP + 1) {
      HWND menu = FindWindowA("#32768", nullptr);
      menuShown = menu && IsWindowVisible(menu);
    }
    m.Result = DefWindowProcA(probe, m.Msg, m.WParam, m.LParam);
  }
  // Paints the background but leaves defaultDraw true, so the control still goes on to its
  // buttons.
  void DrawBar(TToolBar* bar, const TRect& r, bool& defaultDraw) {
    log.push_back("bar");
    bar->Canvas()->Brush()->SetColor(clYellow);
    bar->Canvas()->FillRect(r);
    defaultDraw = true;
  }
  void DrawButton(TToolBar* bar, TToolButton* button, TCustomDrawState, TCustomDrawStage stage,
                  TTBCustomDrawFlags&, bool& defaultDraw) {
    // The handler is called again for a button after it is drawn. Those calls are only counted,
    // and returning here keeps the fill below from running a second time.
    if (stage == cdPostPaint) {
      ++postPaint;
      return;
    }
    // Only the first button is painted here. For it the control's own drawing is switched off; the
    // others are left as they are.
    if (button->Index() != 0) return;
    bar->Canvas()->Brush()->SetColor(clFuchsia);
    bar->Canvas()->FillRect(button->BoundsRect());
    defaultDraw = false;
  }
};

// Real clicks come through the input queue, so their effect shows some time later, and each one is
// waited for before its checks. The log is cleared between clicks, so each comparison is for one
// click alone.
TEST_F(BarTest, ClicksRunButtonsAndADropDownOpensItsMenu) {
  auto* tb = new TToolBar(form);
  tb->SetParent(form);
  tb->SetShowCaptions(true);
  ToolEvents ev;
  // The probe window gets its message from inside the menu's loop, where the test's own code
  // cannot run.
  ev.probe = Controls::AllocateHWnd(System::MethodOf<&ToolEvents::Probe>(&ev));
  ev.form = form->Handle();
  auto* menu = new TPopupMenu(form);
  auto* item = new TMenuItem(menu);
  item->SetCaption("Eintrag");
  menu->Items()->Add(item);
  menu->OnPopup = System::MethodOf<&ToolEvents::Popup>(&ev);
  const char* names[] = {"Plain", "Check", "Drop"};
  const TToolButtonStyle styles[] = {tbsButton, tbsCheck, tbsDropDown};
  std::vector<TToolButton*> b;
  for (int i = 0; i < 3; ++i) {
    auto* x = new TToolButton(form);
    x->SetName(names[i]);
    x->SetCaption(names[i]);
    x->SetStyle(styles[i]);
    x->SetParent(tb);
    x->OnClick = System::MethodOf<&ToolEvents::Click>(&ev);
    b.push_back(x);
  }
  b[2]->SetDropdownMenu(menu);
  cctest::ShowOnTop(form);

  cctest::ClickAt(b[0], b[0]->Width() / 2, b[0]->Height() / 2);
  ASSERT_TRUE(cctest::PumpUntil([&] { return !ev.log.empty(); }));
  EXPECT_EQ(ev.log, (std::vector<std::string>{"click Plain"}));

  ev.log.clear();
  cctest::ClickAt(b[1], b[1]->Width() / 2, b[1]->Height() / 2);
  ASSERT_TRUE(cctest::PumpUntil([&] { return !ev.log.empty(); }));
  EXPECT_TRUE(b[1]->Down());
  EXPECT_EQ(ev.log, (std::vector<std::string>{"click Check"}));

  // The arrow part of the drop-down button opens the menu under it.
  ev.log.clear();
  // Four pixels from the right edge lie in the arrow part. A click in the middle would count as a
  // click on the button and open no menu.
  cctest::ClickAt(b[2], b[2]->Width() - 4, b[2]->Height() / 2);
  ASSERT_TRUE(cctest::PumpUntil([&] { return !ev.log.empty(); }));
  // Just the menu's event: the arrow must not run OnClick as well. The menu has its own message
  // loop and is closed again before the pump returns, so menuShown is already set here.
  EXPECT_EQ(ev.log, (std::vector<std::string>{"popup"}));
  EXPECT_TRUE(ev.menuShown);
  EXPECT_EQ(menu->PopupComponent(), b[2]);
  EXPECT_FALSE(SendMessageA(tb->Handle(), TB_ISBUTTONPRESSED, 2, 0)) << "the button comes up with the menu";
  // Given back before ev leaves its scope, as the window still calls a method of it.
  Controls::DeallocateHWnd(ev.probe);
}

TEST_F(BarTest, CustomDrawHandlersPaintTheBarAndAButton) {
  auto* tb = new TToolBar(form);
  tb->SetParent(form);
  tb->SetFlat(true);
  for (int i = 0; i < 3; ++i) {
    auto* x = new TToolButton(form);
    x->SetParent(tb);
  }
  ToolEvents ev;
  tb->OnCustomDraw = System::MethodOf<&ToolEvents::DrawBar>(&ev);
  tb->OnAdvancedCustomDrawButton = System::MethodOf<&ToolEvents::DrawButton>(&ev);
  cctest::ShowOnTop(form);
  ASSERT_TRUE(cctest::PumpUntil([&] { return !ev.log.empty(); }));
  auto px = cctest::ReadClient(tb->Handle());
  RECT cr;
  GetClientRect(tb->Handle(), &cr);
  auto at = [&](int x, int y) { return px[static_cast<size_t>(y * cr.right + x)]; };
  TRect b0 = tb->Buttons(0)->BoundsRect(), b1 = tb->Buttons(1)->BoundsRect();
  EXPECT_EQ(at((b0.Left + b0.Right) / 2, (b0.Top + b0.Bottom) / 2), wintest::DibColor(clFuchsia));
  // One pixel in from the corner, where a button's edge would be. The handler's colour there shows
  // that the control drew nothing on top.
  EXPECT_EQ(at(b0.Left + 1, b0.Top + 1), wintest::DibColor(clFuchsia)) << "no edge drawn over it";
  EXPECT_NE(at((b1.Left + b1.Right) / 2, (b1.Top + b1.Bottom) / 2), wintest::DibColor(clFuchsia));
  // Five pixels from the right end lie beyond the three buttons, so this is the bar's background
  // and must come from DrawBar.
  EXPECT_EQ(at(cr.right - 5, cr.bottom / 2), wintest::DibColor(clYellow)) << "the bar's own handler";
  // Button 0 switched the control's drawing off, so only the other two must be followed by such a
  // call, which makes at least 2 for one full painting.
  EXPECT_GE(ev.postPaint, 2) << "the advanced handler is asked after the buttons it left to the control";
}

class TBarsForm : public TForm {
  MX_CLASS(TBarsForm, TForm)
 public:
  explicit TBarsForm(TComponent* owner) : TForm(owner, 1) {}
};

// Checked in two stages: first the objects as read, then, with the form shown, the native controls
// made from them. This covers properties that are read while the window may not exist yet.
TEST_F(BarTest, ToolButtonsAndPanelsAreReadFromAFormFile) {
  Typinfo::Register<TBarsForm>();
  // The separator has a width of its own, 8 against the 44 of ButtonWidth, and the check button is
  // stored as pressed. The panels are a collection between angle brackets, and their items have no
  // names.
  const char* text = R"(object BarsForm: TBarsForm
  Left = 0
  Top = 0
  Width = 400
  Height = 300
  Caption = 'Bars'
  object Bar: TToolBar
    Left = 0
    Top = 0
    Width = 392
    Height = 40
    ButtonWidth = 44
    Flat = True
    ShowCaptions = True
    object TB1: TToolButton
      Left = 0
      Top = 0
      Caption = 'Neu'
      ImageIndex = 0
    end
    object TB2: TToolButton
      Left = 44
      Top = 0
      Width = 8
      Style = tbsSeparator
    end
    object TB3: TToolButton
      Left = 52
      Top = 0
      Caption = 'Fett'
      Down = True
      Style = tbsCheck
    end
  end
  object Status: TStatusBar
    Left = 0
    Top = 254
    Width = 392
    Height = 19
    Panels = <
      item
        Text = 'Bereit'
        Width = 120
      end
      item
        Alignment = taCenter
        Bevel = pbRaised
        Text = 'Zwei'
        Width = 50
      end>
  end
end
)";
  auto* f = Forms::Create<TBarsForm>(nullptr);
  // The reader takes the binary form, so the text is converted first. The bytes must stay alive
  // while the reader works, since it is given only a pointer and a size.
  Formstream::Bytes bin = Formstream::ObjectTextToBinary(text);
  TReader reader(bin.data(), bin.size());
  // Fills the form that exists already and creates the components inside it, which are then looked
  // up by their names in the text.
  reader.ReadRootComponent(f);
  auto* bar = dynamic_cast<TToolBar*>(f->FindComponent("Bar"));
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->ButtonCount(), 3);
  EXPECT_EQ(bar->Buttons(0)->Name(), "TB1");
  EXPECT_EQ(bar->Buttons(1)->Style(), tbsSeparator);
  EXPECT_EQ(bar->Buttons(2)->Parent(), bar);
  auto* status = dynamic_cast<TStatusBar*>(f->FindComponent("Status"));
  ASSERT_NE(status, nullptr);
  ASSERT_EQ(status->Panels()->Count(), 2);
  EXPECT_EQ(status->Panels()->Items(1)->Bevel(), pbRaised);
  f->Show();
  wintest::Pump();
  HWND h = bar->Handle();
  EXPECT_EQ(SendMessageA(h, TB_BUTTONCOUNT, 0, 0), 3);
  EXPECT_EQ(ButtonText(h, 0), "Neu");
  EXPECT_TRUE(SendMessageA(h, TB_ISBUTTONCHECKED, 2, 0));
  EXPECT_EQ(LOWORD(SendMessageA(h, TB_GETBUTTONSIZE, 0, 0)), 44);
  RECT sep = ButtonRect(h, 1);
  // A separator keeps the width from the file and does not take the bar's button width.
  EXPECT_EQ(sep.right - sep.left, 8);
  HWND s = status->Handle();
  // The stored 120 is the first edge; the 50 of the last panel gives way to -1, as with panels
  // added in code.
  EXPECT_EQ(Parts(s), (std::vector<int>{120, -1}));
  EXPECT_EQ(PartText(s, 0), "Bereit");
  EXPECT_EQ(PartText(s, 1), "\tZwei");
  EXPECT_EQ(PartFlags(s, 1) & SBT_POPOUT, SBT_POPOUT);
  // This form has no owner, and TearDown knows only the fixture's own, so it is freed here.
  System::Free(f);
  wintest::Pump();
}

}  // namespace
