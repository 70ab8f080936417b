// Skinned menus on the MENUS test skin: items measured through the real
// WM_MEASUREITEM path with the menu font's extents, items painted through
// the draw path into a bitmap and read back against the generator's
// colours, hooking round trips, a real popup's region, and the cache's
// lifetime (GDI objects, ClearCache without anything to clear).
#include "skin/forms/sSkinMenusWin.h"

#include <gtest/gtest.h>

#include <cmath>

#include "classlib/win/StdCtrls.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/Smessages.h"
#include "skin/core/sConst.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/WinPixels.h"

namespace {

// Generator colours (make_test_skins.py, variants/MENUS) as 0x00RRGGBB.
constexpr unsigned kRgb(unsigned r, unsigned g, unsigned b) {
  return (r << 16) | (g << 8) | b;
}
constexpr unsigned kMainMenu = kRgb(200, 220, 240);
constexpr unsigned kItem = kRgb(230, 200, 160);
constexpr unsigned kItemHot = kRgb(40, 90, 200);
constexpr unsigned kIcoLine = kRgb(150, 200, 150);
constexpr unsigned kDivider = kRgb(48, 32, 16);
constexpr unsigned kExtraLine = kRgb(120, 60, 160), kExtraLineFont = kRgb(255, 255, 255);
constexpr unsigned kCheck = kRgb(250, 40, 40), kCheckHot = kRgb(250, 160, 40);
constexpr unsigned kRadio = kRgb(40, 40, 250), kRadioHot = kRgb(40, 200, 250);

// The disabled look: 40 % of the item over 60 % of the background.
unsigned Blend04(unsigned item, unsigned bg) {
  unsigned r = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const double i = (item >> shift) & 0xFF, b = (bg >> shift) & 0xFF;
    r |= unsigned(std::lround(b - (b - i) * 0.4)) << shift;
  }
  return r;
}

class SkinnedMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = Skinhost::MakeManager("variants/MENUS");
    ASSERT_NE(manager, nullptr);
    menus = dynamic_cast<TsSkinableMenus*>(manager->SkinnableMenus);
    ASSERT_NE(menus, nullptr);
    // What a manager read from a form gets by default.
    manager->MenuSupport->IcoLineSkin = "ICOLINE";
    popup = new TPopupMenu(nullptr);
    Sskinmenus::ClearCache();
  }
  void TearDown() override {
    Sskinmenus::ClearCache();
    System::Free(popup);
    System::Free(manager);
    Skinhost::Pump();
  }
  TMenuItem* Add(const char* caption) {
    auto* i = new TMenuItem(popup);
    i->SetCaption(caption);
    popup->Items()->Add(i);
    return i;
  }
  // The item painted through the draw path at r of a fresh bitmap.
  void Paint(wintest::DibPixels& px, TMenuItem* item, TRect r, UINT state) {
    DRAWITEMSTRUCT d{};
    d.CtlType = ODT_MENU;
    d.itemData = reinterpret_cast<ULONG_PTR>(item);
    d.hDC = px.DC();
    d.rcItem = RECT{r.Left, r.Top, r.Right, r.Bottom};
    d.itemState = state;
    ASSERT_TRUE(Menus::DrawItem(d));
  }
  TsSkinManager* manager = nullptr;
  TsSkinableMenus* menus = nullptr;
  TPopupMenu* popup = nullptr;
};

// The font the menus measure with, and a text's extent in it, on the
// screen as the system measures.
SIZE MenuTextExtent(const std::string& text) {
  HDC dc = GetDC(nullptr);
  TFont* f = Forms::Screen->MenuFont();
  HGDIOBJ old = SelectObject(dc, f->Handle());
  RECT r{0, 0, 800, 0};
  DrawTextA(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_NOCLIP | DT_EXPANDTABS | DT_WORDBREAK);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

TEST_F(SkinnedMenus, ItemsMeasureByTheFormulaWithTheMenuFont) {
  TMenuItem* plain = Add("Paste");
  TMenuItem* sc = Add("Copy");
  sc->SetShortCut(Menus::ShortCut('C', TShiftState{ssCtrl}));
  TMenuItem* line = Add("-");
  TMenuItem* caption = Add("-Tools-");
  menus->HookPopupMenu(popup, true);
  struct Case {
    TMenuItem* item;
    std::string measured;
  } cases[] = {
      {plain, "Paste"}, {sc, "Copy" + Menus::ShortCutToText(sc->ShortCut())}, {caption, "--Tools--"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.measured);
    MEASUREITEMSTRUCT m{};
    m.CtlType = ODT_MENU;
    m.itemData = reinterpret_cast<ULONG_PTR>(c.item);
    ASSERT_TRUE(Menus::MeasureItem(m));
    const SIZE t = MenuTextExtent(c.measured);
    // glyph column 16 twice, 3 margins of 2, spacing 8
    EXPECT_EQ(Integer(m.itemWidth), 32 + t.cx + 6 + 8);
    const SIZE h = MenuTextExtent(c.item == caption ? c.item->Caption() : c.measured);
    EXPECT_EQ(Integer(m.itemHeight), c.item == caption ? h.cy + 7 : std::max<LONG>(h.cy, 16) + 6);
  }
  MEASUREITEMSTRUCT m{};
  m.itemData = reinterpret_cast<ULONG_PTR>(line);
  ASSERT_TRUE(Menus::MeasureItem(m));
  EXPECT_EQ(m.itemHeight, 2u);
  EXPECT_TRUE(Sskinmenus::acCanHookMenu);
  // Measuring alone never builds a background.
  EXPECT_TRUE(Sskinmenus::MenuInfoArray.empty());
}

TEST_F(SkinnedMenus, PopupItemPixelsPerState) {
  TMenuItem* first = Add("Open");
  TMenuItem* checked = Add("Wrap");
  checked->SetChecked(true);
  TMenuItem* radio = Add("Left");
  radio->SetRadioItem(true);
  radio->SetChecked(true);
  TMenuItem* off = Add("Print");
  off->SetEnabled(false);
  TMenuItem* line = Add("-");
  menus->HookPopupMenu(popup, true);
  wintest::DibPixels px(200, 120);
  // Narrower than the menu measures (its widest item + 12), so that the
  // background painted for the window-less menu lies under every item.
  const Integer W = 70;
  // Normal and selected: the item section's colour right of the text.
  Paint(px, first, TRect{0, 0, W, 22}, 0);
  EXPECT_EQ(px.At(W - 3, 2), kItem);
  Paint(px, first, TRect{0, 0, W, 22}, ODS_SELECTED);
  EXPECT_EQ(px.At(W - 3, 2), kItemHot);
  // Check marks in the glyph column: left 2 + Margin, centred in 22.
  Paint(px, checked, TRect{0, 22, W, 44}, ODS_CHECKED);
  EXPECT_EQ(px.At(4 + 6, 22 + 4 + 6), kCheck);
  EXPECT_EQ(px.At(3, 22 + 10), kItem);  // left of the glyph
  Paint(px, checked, TRect{0, 22, W, 44}, ODS_CHECKED | ODS_SELECTED);
  EXPECT_EQ(px.At(4 + 6, 22 + 4 + 6), kCheckHot);
  Paint(px, radio, TRect{0, 44, W, 66}, ODS_CHECKED);
  EXPECT_EQ(px.At(4 + 12, 44 + 4 + 12), kRadio);
  Paint(px, radio, TRect{0, 44, W, 66}, ODS_CHECKED | ODS_SELECTED);
  EXPECT_EQ(px.At(4, 44 + 4), kRadioHot);
  // Disabled: never hot, 40 % over the popup background beside the icon
  // column.
  Paint(px, off, TRect{0, 66, W, 88}, ODS_GRAYED | ODS_SELECTED);
  EXPECT_EQ(px.At(W - 3, 68), Blend04(kItem, kMainMenu));
  // The divider: the background restored, a line from 2 past the icon
  // column (Margin + 16 + Spacing) to Margin before the end.
  Paint(px, line, TRect{0, 88, W, 90}, 0);
  EXPECT_EQ(px.At(28, 88), kDivider);
  EXPECT_EQ(px.At(W - 3, 88), kDivider);
  EXPECT_EQ(px.At(27, 88), kMainMenu);
  // The icon column (26 wide from the background's left edge, which lies
  // 3 pixels left of the items) under the divider.
  EXPECT_EQ(px.At(22, 89), kIcoLine);
  EXPECT_EQ(px.At(23, 89), kMainMenu);
  EXPECT_EQ(px.At(W - 2, 88), kMainMenu);
  EXPECT_EQ(px.At(40, 89), kMainMenu);
  EXPECT_EQ(px.At(5, 89), kIcoLine);
  // One background for the menu, built on the first paint.
  ASSERT_EQ(Sskinmenus::MenuInfoArray.size(), 1u);
  EXPECT_EQ(Sskinmenus::MenuInfoArray[0].FirstItem, first);
  // Painting without a window posts one border request, not one per item.
  MSG msg;
  int posted = 0;
  while (PeekMessageA(&msg, Forms::Application->Handle(), 0xBCB3, 0xBCB3, PM_REMOVE)) ++posted;
  EXPECT_EQ(posted, 1);
}

// The extra line: 32 pixels at the popup's left, in its section's colour,
// with the default caption (no handler) in its font colour; every item is
// measured 32 wider. A handler that hides it takes it away.
TEST_F(SkinnedMenus, ExtraLineShowsWithoutHandlerAndGoesWhenHidden) {
  manager->MenuSupport->UseExtraLine = true;
  TMenuItem* first = Add("Open");
  Add("Save");
  Add("Close");
  Add("Exit");
  menus->HookPopupMenu(popup, true);
  MEASUREITEMSTRUCT m{};
  m.itemData = reinterpret_cast<ULONG_PTR>(first);
  ASSERT_TRUE(Menus::MeasureItem(m));
  EXPECT_EQ(Integer(m.itemWidth), 32 + MenuTextExtent("Open").cx + 6 + 8 + 32);

  wintest::DibPixels px(150, 150);
  Paint(px, first, TRect{0, 0, 100, 22}, 0);
  ASSERT_EQ(Sskinmenus::MenuInfoArray.size(), 1u);
  EXPECT_TRUE(Sskinmenus::MenuInfoArray[0].HaveExtraLine);
  EXPECT_EQ(px.At(1, 1), kExtraLine);
  EXPECT_EQ(px.At(28, 1), kExtraLine);
  EXPECT_EQ(px.At(97, 2), kItem);
  int captionPixels = 0;
  for (int y = 0; y < 88; ++y)
    for (int x = 0; x < 29; ++x) captionPixels += px.At(x, y) == kExtraLineFont;
  EXPECT_GT(captionPixels, 20);

  struct Hide {
    int calls = 0;
    void Data(TMenuItem*, AnsiString&, AnsiString&, TBitmap*&, bool& visible) {
      ++calls;
      visible = false;
    }
  } hide;
  manager->OnGetMenuExtraLineData = System::MethodOf<&Hide::Data>(&hide);
  Sskinmenus::ClearCache();
  ASSERT_TRUE(Menus::MeasureItem(m));
  EXPECT_EQ(Integer(m.itemWidth), 32 + MenuTextExtent("Open").cx + 6 + 8);
  Paint(px, first, TRect{0, 0, 100, 22}, 0);
  EXPECT_GT(hide.calls, 0);
  EXPECT_FALSE(Sskinmenus::MenuInfoArray[0].HaveExtraLine);
  EXPECT_EQ(px.At(1, 1), kItem);
  manager->OnGetMenuExtraLineData = nullptr;

  // A menu whose first item is the skin selector never has one.
  Sskinmenus::ClearCache();
  first->SetName("SkinSelectItem");
  Paint(px, first, TRect{0, 0, 100, 22}, 0);
  EXPECT_FALSE(Sskinmenus::MenuInfoArray[0].HaveExtraLine);
}

// The painter's event sees the finished item bitmap and the item's kind;
// the item's own event comes once at the end of its paint.
TEST_F(SkinnedMenus, DrawEventsSeeTheItemBitmap) {
  struct Seen {
    int painter = 0, item = 0;
    TsMenuItemType type = smCaption;
    unsigned pixel = 0;
    void Painter(TObject*, TCanvas* c, TRect r, TOwnerDrawState, TsMenuItemType t) {
      ++painter;
      type = t;
      pixel = GetPixel(c->Handle(), r.Right - 2, 1);
    }
    void Item(TObject*, TCanvas*, TRect, bool) { ++item; }
  } seen;
  TMenuItem* first = Add("Open");
  first->OnDrawItem = System::MethodOf<&Seen::Item>(&seen);
  menus->HookPopupMenu(popup, true);
  menus->OnDrawItem = System::MethodOf<&Seen::Painter>(&seen);
  wintest::DibPixels px(100, 22);
  Paint(px, first, TRect{0, 0, 70, 22}, ODS_SELECTED);
  EXPECT_EQ(seen.painter, 1);
  EXPECT_EQ(seen.item, 1);
  EXPECT_EQ(seen.type, smNormal);
  // GetPixel answers COLORREF (red in the low byte).
  EXPECT_EQ(seen.pixel, unsigned(RGB(40, 90, 200)));
  menus->OnDrawItem = nullptr;
}

// A speed button that dropped the menu down is told the mouse left it when
// the first item paints, and application hints come back as they were.
TEST_F(SkinnedMenus, FirstItemPaintReleasesTheDroppingButton) {
  struct Probe : TComponent {
    explicit Probe() : TComponent(nullptr) {}
    TWindowProc old;
    int leaves = 0;
    void Proc(TMessage& m) {
      if (m.Msg == Smessages::SM_ALPHACMD && Smessages::AlphaCode(m.WParam) == Smessages::accMouseLeave)
        ++leaves;
      old(m);
    }
  } probe;
  auto* button = new TLabel(nullptr);
  probe.old = button->WindowProc;
  button->WindowProc = System::MethodOf<&Probe::Proc>(&probe);
  Forms::Application->SetShowHint(false);
  Sconst::HintSetsAtStore = Forms::Application->ShowHintSets();
  Sconst::ShowHintStored = true;
  Sconst::AppShowHint = true;
  Sconst::TempControl = button;
  TMenuItem* first = Add("Open");
  menus->HookPopupMenu(popup, true);
  wintest::DibPixels px(100, 22);
  Paint(px, first, TRect{0, 0, 70, 22}, 0);
  EXPECT_EQ(probe.leaves, 1);
  EXPECT_EQ(Sconst::TempControl, nullptr);
  EXPECT_TRUE(Forms::Application->ShowHint());
  Paint(px, first, TRect{0, 0, 70, 22}, 0);
  EXPECT_EQ(probe.leaves, 1);
  if (button->WindowProc == System::MethodOf<&Probe::Proc>(&probe)) button->WindowProc = probe.old;
  Sconst::ShowHintStored = false;
  System::Free(button);
}

// A second column: painting its only item fills the 4-pixel gap left of
// the column and the rest of the column below the item from the popup's
// background (the taller first column sets the menu's height).
TEST_F(SkinnedMenus, SecondColumnGapsComeFromTheBackground) {
  TMenuItem* first = Add("Alpha");
  Add("Beta");
  TMenuItem* second = Add("Gamma");
  second->SetBreak(mbBreak);
  menus->HookPopupMenu(popup, true);
  wintest::DibPixels px(200, 80);
  PatBlt(px.DC(), 0, 0, 200, 80, WHITENESS);
  const Integer L = 60, W = 60;
  Paint(px, second, TRect{L, 0, L + W, 22}, 0);
  EXPECT_EQ(px.At(L - 4, 10), kMainMenu);
  EXPECT_EQ(px.At(L - 1, 30), kMainMenu);
  EXPECT_EQ(px.At(L - 5, 10), 0xFFFFFFu);
  EXPECT_EQ(px.At(L + 5, 30), kMainMenu);
  EXPECT_EQ(px.At(L + W - 3, 2), kItem);
  // Nothing is copied below the menu's own height.
  EXPECT_EQ(px.At(L + 5, 79), 0xFFFFFFu);
  (void)first;
}

// Skin off: the painter paints nothing itself, and the menu it hooked is
// the class library's again (the selected item in the system's highlight).
TEST_F(SkinnedMenus, SkinOffLeavesTheItemsToTheClassLibrary) {
  TMenuItem* first = Add("Open");
  menus->HookPopupMenu(popup, true);
  manager->SetActive(false);
  wintest::DibPixels px(120, 22);
  PatBlt(px.DC(), 0, 0, 120, 22, WHITENESS);
  {
    TCanvas canvas;
    canvas.SetHandle(px.DC());
    menus->sAdvancedDrawItem(first, &canvas, TRect{0, 0, 120, 22}, TOwnerDrawState{odSelected});
    canvas.SetHandle(nullptr);
  }
  EXPECT_EQ(px.At(117, 2), 0xFFFFFFu);
  EXPECT_TRUE(Sskinmenus::MenuInfoArray.empty());
  Paint(px, first, TRect{0, 0, 120, 22}, ODS_SELECTED);
  const COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_EQ(px.At(117, 2), kRgb(GetRValue(hl), GetGValue(hl), GetBValue(hl)));
  EXPECT_TRUE(Sskinmenus::MenuInfoArray.empty());
  // Hooking again while the skin is off hooks nothing.
  menus->HookPopupMenu(popup, true);
  EXPECT_FALSE(first->OnMeasureItem);
}

TEST_F(SkinnedMenus, HookOnAndOffLeavesTheMenuAsItWas) {
  struct App {
    void Draw(TObject*, TCanvas*, TRect, TOwnerDrawState) {}
  } app;
  TMenuItem* own = Add("Own");
  TMenuItem* parent = Add("More");
  auto* child = new TMenuItem(popup);
  child->SetCaption("Child");
  parent->Add(child);
  own->OnAdvancedDrawItem = System::MethodOf<&App::Draw>(&app);
  popup->SetMenuAnimation(maTopToBottom);
  const TMethod appDraw = own->OnAdvancedDrawItem.Method();

  menus->HookPopupMenu(popup, true);
  // The handlers make the items owner-drawn; the menu's own setting stays.
  EXPECT_FALSE(popup->OwnerDraw());
  EXPECT_TRUE(own->IsOwnerDrawn() && parent->IsOwnerDrawn() && child->IsOwnerDrawn());
  EXPECT_EQ(popup->MenuAnimation(), maNone);
  EXPECT_TRUE(own->OnAdvancedDrawItem.Method() == appDraw);
  EXPECT_TRUE(own->OnMeasureItem);
  EXPECT_TRUE(parent->OnAdvancedDrawItem && child->OnAdvancedDrawItem && child->OnMeasureItem);
  // Hooking twice keeps the first saved animation.
  menus->HookPopupMenu(popup, true);

  menus->HookPopupMenu(popup, false);
  EXPECT_FALSE(popup->OwnerDraw());
  EXPECT_EQ(popup->MenuAnimation(), maTopToBottom);
  EXPECT_TRUE(own->OnAdvancedDrawItem.Method() == appDraw);
  EXPECT_FALSE(own->OnMeasureItem);
  EXPECT_FALSE(parent->OnAdvancedDrawItem || parent->OnMeasureItem);
  EXPECT_FALSE(child->OnAdvancedDrawItem || child->OnMeasureItem);

  // Through the call table the controls use.
  Acskincalls::Calls.HookPopupMenu(popup, true);
  EXPECT_TRUE(child->OnMeasureItem);
  Acskincalls::Calls.HookPopupMenu(popup, false);
  EXPECT_FALSE(child->OnMeasureItem);
}

TEST_F(SkinnedMenus, MenuLineHandlersReplaceAndGoBack) {
  auto* form = new TForm(nullptr);
  auto* mm = new TMainMenu(form);
  auto* top = new TMenuItem(mm);
  top->SetCaption("&File");
  mm->Items()->Add(top);
  auto* sub = new TMenuItem(mm);
  sub->SetCaption("Open");
  top->Add(sub);
  EXPECT_TRUE(menus->IsTopLine(top));
  EXPECT_FALSE(menus->IsTopLine(sub));
  menus->InitMenuLine(mm, true);
  menus->HookItem(top, true);
  EXPECT_TRUE(mm->OwnerDraw());
  EXPECT_TRUE(top->OnMeasureItem && top->OnAdvancedDrawItem);
  EXPECT_TRUE(sub->OnMeasureItem && sub->OnAdvancedDrawItem);
  // The top item measures its caption without "&".
  HDC dc = GetDC(nullptr);
  TCanvas c;
  c.SetHandle(dc);
  Integer w = 0, h = 0;
  top->OnMeasureItem(top, &c, w, h);
  c.SetHandle(nullptr);
  ReleaseDC(nullptr, dc);
  HDC sdc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(sdc, Forms::Screen->MenuFont()->Handle());
  SIZE s{};
  GetTextExtentPoint32A(sdc, "File", 4, &s);
  SelectObject(sdc, old);
  ReleaseDC(nullptr, sdc);
  EXPECT_EQ(w, s.cx);
  EXPECT_EQ(h, GetSystemMetrics(SM_CYMENU) - 1);
  menus->InitMenuLine(mm, false);
  menus->HookItem(top, false);
  EXPECT_FALSE(mm->OwnerDraw());
  EXPECT_FALSE(top->OnMeasureItem || top->OnAdvancedDrawItem || sub->OnMeasureItem);
  System::Free(form);
}

TEST_F(SkinnedMenus, ClearCacheIsSafeAnyTime) {
  Sskinmenus::ClearCache();
  Sskinmenus::ClearCache();
  TMenuItem* first = Add("Open");
  menus->HookPopupMenu(popup, true);
  wintest::DibPixels px(120, 22);
  Paint(px, first, TRect{0, 0, 120, 22}, 0);
  EXPECT_EQ(Sskinmenus::MenuInfoArray.size(), 1u);
  Sskinmenus::ClearCache();
  Sskinmenus::ClearCache();
  EXPECT_TRUE(Sskinmenus::MenuInfoArray.empty());
  // With no manager at all.
  System::Free(manager);
  manager = nullptr;
  Sskinmenus::ClearCache();
  EXPECT_TRUE(Sskinmenus::MenuInfoArray.empty());
}

TEST_F(SkinnedMenus, PaintingAndClearingLeaksNoGdiObjects) {
  TMenuItem* first = Add("Open");
  TMenuItem* checked = Add("Wrap");
  checked->SetChecked(true);
  Add("-");
  Add("-Caption-");
  TMenuItem* off = Add("Off");
  off->SetEnabled(false);
  menus->HookPopupMenu(popup, true);
  wintest::DibPixels px(120, 120);
  wintest::ExpectStableOverCycles([&] {
    Integer y = 0;
    for (Integer i = 0; i < popup->Items()->Count(); ++i, y += 20)
      Paint(px, popup->Items()->Items(i), TRect{0, y, 120, y + 20}, i == 0 ? ODS_SELECTED : ODS_CHECKED);
    Sskinmenus::ClearCache();
    MSG msg;
    while (PeekMessageA(&msg, Forms::Application->Handle(), 0xBCB3, 0xBCB4, PM_REMOVE)) {
    }
  });
  (void)first;
}

// A region the window refuses (the window is gone) is deleted, not lost.
TEST_F(SkinnedMenus, RefusedWindowRegionIsFreed) {
  HWND gone = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  TBitmap* bmp = new TBitmap;
  bmp->SetSize(40, 30);
  wintest::ExpectStableOverCycles([&] { menus->DrawWndBorder(gone, bmp); });
  System::Free(bmp);
}

// A real popup: the skinned items come up in the menu window, which gets
// a region (the one pixel at (0, 0) cut, the skin having no border mask)
// and its border from the cache.
struct PopupProbe {
  HWND menuWnd = nullptr;
  unsigned itemPixel = 0, borderPixel = 0;
  int rgnKind = ERROR;
  bool rgnCutsCorner = false;
  HWND cachedFor = nullptr;  // the window of the background cached while open
};
PopupProbe* probe = nullptr;

void CALLBACK ReadMenuWindow(HWND, UINT, UINT_PTR id, DWORD) {
  HWND w = FindWindowA("#32768", nullptr);
  if (!w || !IsWindowVisible(w)) return;
  KillTimer(nullptr, id);
  UpdateWindow(w);
  probe->menuWnd = w;
  RECT wr{};
  GetWindowRect(w, &wr);
  wintest::DibPixels px(wr.right - wr.left, wr.bottom - wr.top);
  HDC dc = GetWindowDC(w);
  BitBlt(px.DC(), 0, 0, px.Width(), px.Height(), dc, 0, 0, SRCCOPY);
  ReleaseDC(w, dc);
  probe->itemPixel = px.At(px.Width() - 8, px.Height() / 2);
  probe->borderPixel = px.At(px.Width() - 2, px.Height() / 2);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  probe->rgnKind = GetWindowRgn(w, rgn);
  probe->rgnCutsCorner = !PtInRegion(rgn, 0, 0) && PtInRegion(rgn, 1, 0);
  DeleteObject(rgn);
  if (!Sskinmenus::MenuInfoArray.empty()) probe->cachedFor = Sskinmenus::MenuInfoArray[0].Wnd;
  PostMessageA(w, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageA(Menus::PopupListWindow(), WM_CANCELMODE, 0, 0);
}

TEST_F(SkinnedMenus, RealPopupGetsSkinnedItemsRegionAndBorder) {
  Add("First item");
  Add("Second item");
  menus->HookPopupMenu(popup, true);
  PopupProbe p;
  probe = &p;
  SetTimer(nullptr, 0, 50, ReadMenuWindow);
  popup->Popup(100, 100);
  probe = nullptr;
  ASSERT_NE(p.menuWnd, nullptr);
  EXPECT_EQ(p.itemPixel, kItem);
  EXPECT_EQ(p.borderPixel, kMainMenu);
  EXPECT_EQ(p.rgnKind, COMPLEXREGION);
  EXPECT_TRUE(p.rgnCutsCorner);
  EXPECT_EQ(p.cachedFor, p.menuWnd);
  // The background goes with the showing, the popup's window not hooked.
  EXPECT_TRUE(Sskinmenus::MenuInfoArray.empty());
}

}  // namespace

namespace {

// Real popups opened and closed again: the regions handed to the menu
// windows, the window DCs and the cached backgrounds leave no GDI object
// behind.
TEST_F(SkinnedMenus, RealPopupsLeakNoGdiObjects) {
  Add("First item");
  Add("-");
  Add("Second item")->SetChecked(true);
  menus->HookPopupMenu(popup, true);
  PopupProbe p;
  probe = &p;
  wintest::ExpectStableOverCycles(
      [&] {
        p = PopupProbe{};
        SetTimer(nullptr, 0, 20, ReadMenuWindow);
        popup->Popup(120, 120);
        Skinhost::Pump();
        Sskinmenus::ClearCache();
      },
      30);
  probe = nullptr;
  EXPECT_EQ(p.rgnKind, COMPLEXREGION);
}

}  // namespace
