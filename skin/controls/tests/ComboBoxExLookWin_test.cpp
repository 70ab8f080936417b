// The extended and the colour combo box of the scene "controls" read back
// from the screen: under the dark test skins (make_test_skins.py,
// dark_form_options) the extended box's edit field in the EDIT face, and both
// drop buttons (the skin's COMBOBTN gives no colour: white by default) in the
// box's face with an arrow that reads on it; under the scene's own skin and
// the dark one, no ink of the item's text beside the box's edit window (its
// first letter's edge showed there as an arc); dropped down with the pointer
// under each dark skin and the skin without text colours, every row's text
// reads on what is behind it, the selected row on the SELECTION face.
#include <gtest/gtest.h>

#include "classlib/rtl/Win32.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

#include "skin/controls/sComboBoxesWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/graphics/sGraphUtils.h"
#include "testing/skinhost/ControlsScene.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the unity build joins this suite with others.
namespace combo_box_ex_look_test {

// As 0xRRGGBB: DARKFORMS's EDIT COLOR (DARK_EDIT), FORMS's EDIT COLOR.
constexpr unsigned kDarkEdit = 0x181C28;
constexpr unsigned kFormsEdit = 0xFFFFFF;
constexpr const char* kDarkSkins[] = {"variants/DARKFORMS", "variants/DARKPLAIN"};

using wintest::Hex;

TColor AsTColor(unsigned rgb) {
  return TColor(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

using wintest::Settle;

// A window as the screen shows it, in its own coordinates.
using Grab = wintest::ScreenPixels;

template <class T>
T* FindExact(TWinControl* parent) {
  for (Integer i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (typeid(*c) == typeid(T)) return static_cast<T*>(c);
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (T* f = FindExact<T>(w)) return f;
  }
  return nullptr;
}

struct Shown {
  explicit Shown(const char* skin) {
    Skinhost::RegisterControlsScene();
    manager = skin ? Skinhost::MakeManager(skin) : Skinhost::MakeManager();
    if (!manager) return;
    scene = Skinhost::MakeScene(*Skinhost::FindScene("controls"), true, TRect(0, 0, 700, 500));
    SetCursorPos(0, 0);
    Settle(500);
  }
  ~Shown() {
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
  TsSkinManager* manager = nullptr;
  Skinhost::TScene scene;
};

TEST(ComboBoxExLook, DarkSkinFieldAndDropButtonsInTheBoxFace) {
  for (const char* skin : kDarkSkins) {
    SCOPED_TRACE(skin);
    Shown s(skin);
    ASSERT_NE(s.manager, nullptr);
    auto* ex = FindExact<TsComboBoxEx>(s.scene.Form);
    auto* colors = FindExact<TsColorBox>(s.scene.Form);
    ASSERT_NE(ex, nullptr);
    ASSERT_NE(colors, nullptr);

    // The edit field: the EDIT face, no white.
    const HWND edit = ex->EditHandle();
    ASSERT_TRUE(edit && IsWindowVisible(edit));
    const Grab field(edit);
    const int fw = field.dib->Width(), fh = field.dib->Height();
    int white = 0, face = 0;
    for (int y = 0; y < fh; ++y)
      for (int x = 0; x < fw; ++x) {
        white += field.Local(x, y) == 0xFFFFFF;
        face += field.Local(x, y) == kDarkEdit;
      }
    EXPECT_EQ(white, 0);
    EXPECT_GT(face, fw * fh / 2) << "the field is not in the EDIT face";

    // Both drop buttons: no white inside their frame (the frame's ring is
    // the COMBOBTN image's), the box's face there, an arrow at 3:1 on it.
    for (TsCustomComboBoxEx* box :
         {static_cast<TsCustomComboBoxEx*>(ex), static_cast<TsCustomComboBoxEx*>(colors)}) {
      SCOPED_TRACE(box->ClassName());
      const Grab g(box->Handle());
      const TRect b = box->ButtonRect();
      ASSERT_FALSE(b.IsEmpty());
      int inWhite = 0, inFace = 0;
      double best = 1;
      for (int y = b.Top + 1; y < b.Bottom - 1; ++y)
        for (int x = b.Left + 1; x < b.Right - 1; ++x) {
          const unsigned c = g.Local(x, y);
          inWhite += c == 0xFFFFFF;
          inFace += c == kDarkEdit;
          best = std::max(best, Sgraphutils::ColourContrast(AsTColor(c), AsTColor(kDarkEdit)));
        }
      EXPECT_EQ(inWhite, 0);
      EXPECT_GT(inFace, 0);
      EXPECT_GE(best, 3.0) << "no readable arrow";
    }
  }
}

// Between the edit part's left edge (inside the 3-pixel frame) and the box's
// edit window: the face alone, no ink of the item's text.
TEST(ComboBoxExLook, NoTextBesideTheEditWindow) {
  struct {
    const char* skin;  // null: the scene's own
    unsigned face;
  } cases[] = {{nullptr, kFormsEdit}, {"variants/DARKFORMS", kDarkEdit}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.skin ? c.skin : "scene's skin");
    Shown s(c.skin);
    ASSERT_NE(s.manager, nullptr);
    auto* ex = FindExact<TsComboBoxEx>(s.scene.Form);
    ASSERT_NE(ex, nullptr);
    const HWND edit = ex->EditHandle();
    ASSERT_TRUE(edit && IsWindowVisible(edit));
    const Grab g(ex->Handle());
    RECT er{};
    GetWindowRect(edit, &er);
    const int left = er.left - g.at.left, top = er.top - g.at.top, bottom = er.bottom - g.at.top;
    ASSERT_GT(left, 3) << "no room beside the edit window";
    int ink = 0;
    std::string first;
    for (int y = top; y < bottom; ++y)
      for (int x = 3; x < left; ++x)
        if (g.Local(x, y) != c.face) {
          if (!ink++) first = std::to_string(x) + "," + std::to_string(y) + " " + Hex(g.Local(x, y));
        }
    EXPECT_EQ(ink, 0) << "first at " << first;
  }
}

// The list a combo box (or the combo inside an extended one) drops down.
HWND DropListOf(HWND box) {
  COMBOBOXINFO ci{};
  ci.cbSize = sizeof ci;
  if (GetComboBoxInfo(box, &ci) && ci.hwndList) return ci.hwndList;
  const auto inner = reinterpret_cast<HWND>(SendMessageA(box, CBEM_GETCOMBOCONTROL, 0, 0));
  return inner && GetComboBoxInfo(inner, &ci) ? ci.hwndList : nullptr;
}

// How often each colour shows in a box of a grab (its own coordinates).
std::map<unsigned, int> Counts(const Grab& g, const RECT& r) {
  std::map<unsigned, int> n;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) ++n[g.Local(x, y)];
  return n;
}

// The extended box "One" dropped down with a click on its button: each row
// shows its text at 3:1 on its ground; the selected row's ground is the
// skin's SELECTION face (its colour, or its hot colour; a box round the
// text), the others' the list's face. (r, g, b) of make_test_skins.py.
TEST(ComboBoxExLook, DropDownRowsReadOnTheirFaces) {
  const struct {
    const char* skin;
    unsigned list;          // the active EDIT face: GLOBALINFO's HOTCOLOR, EDIT giving none
    unsigned selection[2];  // SELECTION's COLOR, HOTCOLOR
  } looks[] = {{"variants/NOTEXTFORMS", 0xBAD4B8, {0x96283C, 0xA0285A}},  // NOTEXT_HOT
               {"variants/DARKFORMS", 0x46405A, {0x000080, 0x0000A0}},    // DARK_HOT
               {"variants/DARKPLAIN", 0x46405A, {0x000080, 0x0000A0}}};
  for (const auto& c : looks) {
    SCOPED_TRACE(c.skin);
    Shown s(c.skin);
    ASSERT_NE(s.manager, nullptr);
    auto* ex = FindExact<TsComboBoxEx>(s.scene.Form);
    ASSERT_NE(ex, nullptr);
    const HWND list = DropListOf(ex->Handle());
    ASSERT_NE(list, nullptr);
    const TRect b = ex->ButtonRect();
    ASSERT_TRUE(wintest::ClickAt(ex, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
    ASSERT_TRUE(wintest::PumpUntil([&] { return IsWindowVisible(list) != 0; }, 3000));
    Settle(300);
    const int count = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
    const int selected = int(SendMessageA(list, LB_GETCURSEL, 0, 0));
    ASSERT_EQ(count, 3);
    ASSERT_EQ(selected, 0);
    RECT client{};
    GetClientRect(list, &client);
    POINT origin{0, 0};
    ClientToScreen(list, &origin);
    const Grab g(RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom});
    for (int i = 0; i < count; ++i) {
      SCOPED_TRACE("row " + std::to_string(i));
      RECT r{};
      ASSERT_NE(SendMessageA(list, LB_GETITEMRECT, WPARAM(i), LPARAM(&r)), LB_ERR);
      r = RECT{r.left + 1, r.top + 1, std::min(r.right, client.right) - 1,
               std::min(r.bottom, client.bottom) - 1};
      // Where the row's text is: the selected row's where its SELECTION face
      // lies (a box round its text), the others' the whole row.
      RECT face = r;
      if (i == selected) {
        face = RECT{r.right, r.bottom, r.left, r.top};
        int n[2] = {0, 0};
        for (int y = r.top; y < r.bottom; ++y)
          for (int x = r.left; x < r.right; ++x)
            for (int k = 0; k < 2; ++k)
              if (g.Local(x, y) == c.selection[k]) {
                ++n[k];
                face = RECT{std::min<LONG>(face.left, x), std::min<LONG>(face.top, y),
                            std::max<LONG>(face.right, x + 1), std::max<LONG>(face.bottom, y + 1)};
              }
        ASSERT_GT(n[0] + n[1], 50) << "no SELECTION face on the selected row";
      }
      // What most of it shows is what the text is read on.
      const auto counts = Counts(g, face);
      const unsigned ground = std::max_element(counts.begin(), counts.end(), [](auto& x, auto& y) {
                                return x.second < y.second;
                              })->first;
      if (i == selected)
        EXPECT_TRUE(ground == c.selection[0] || ground == c.selection[1])
            << "the selected row's text on " << Hex(ground) << ", not on the SELECTION face";
      else
        EXPECT_EQ(Hex(ground), Hex(c.list)) << "the row is not on the list's face";
      int ink = 0;
      unsigned farthest = ground;
      for (const auto& [colour, n] : counts) {
        const double k = Sgraphutils::ColourContrast(AsTColor(colour), AsTColor(ground));
        if (k >= 3.0) ink += n;
        if (k > Sgraphutils::ColourContrast(AsTColor(farthest), AsTColor(ground))) farthest = colour;
      }
      EXPECT_GT(ink, 6) << "text " << Hex(farthest) << " does not read on " << Hex(ground);
    }
    wintest::PressKey(VK_ESCAPE);
    wintest::PumpUntil([&] { return !IsWindowVisible(list); }, 2000);
  }
}

// A colour's name written right of its swatch in Text of a grab: on a
// ground (the colour most of Text shows) among Grounds, its ink (what reads
// at 3:1 there) as wide as the name measures in Dc's font and as high as a
// capital (every name begins with one), not filling its extent as a box
// behind the name would.
void ExpectNameReads(const Grab& g, const RECT& text, const std::string& name, HDC dc,
                     std::initializer_list<unsigned> grounds) {
  const auto counts = Counts(g, text);
  const unsigned ground = std::max_element(counts.begin(), counts.end(), [](auto& x, auto& y) {
                            return x.second < y.second;
                          })->first;
  EXPECT_NE(std::find(grounds.begin(), grounds.end(), ground), grounds.end())
      << "the name on " << Hex(ground) << ", first face expected " << Hex(*grounds.begin());
  RECT ink{text.right, text.bottom, text.left, text.top};
  int inked = 0;
  unsigned farthest = ground;
  for (int y = text.top; y < text.bottom; ++y)
    for (int x = text.left; x < text.right; ++x) {
      const unsigned px = g.Local(x, y);
      const double k = Sgraphutils::ColourContrast(AsTColor(px), AsTColor(ground));
      if (k > Sgraphutils::ColourContrast(AsTColor(farthest), AsTColor(ground))) farthest = px;
      if (k < 3.0) continue;
      ++inked;
      ink = RECT{std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y), std::max<LONG>(ink.right, x + 1),
                 std::max<LONG>(ink.bottom, y + 1)};
    }
  SIZE measured{};
  GetTextExtentPoint32A(dc, name.c_str(), int(name.size()), &measured);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  const int wide = inked ? int(ink.right - ink.left) : 0, high = inked ? int(ink.bottom - ink.top) : 0;
  EXPECT_GE(wide, measured.cx - 3) << "ink " << wide << " px wide of the " << measured.cx
                                   << " the name measures; farthest from the face " << Hex(farthest) << " at "
                                   << Sgraphutils::ColourContrast(AsTColor(farthest), AsTColor(ground))
                                   << ":1";
  EXPECT_GE(high, int(tm.tmAscent - tm.tmInternalLeading) - 1) << "ink " << high << " px high";
  if (inked) {
    EXPECT_LT(inked * 10, wide * high * 6)
        << "ink fills " << inked << " px of its " << wide << " x " << high << ": a box behind the name";
  }
}

// The colour box dropped down with a click on its button: every row the
// list shows is whole (the last one too), and its colour's name reads on
// the row's face: the list's (the EDIT face of make_test_skins.py), the
// selected row's ("Red") the SELECTION face (its colour or hot colour).
// Closed with Escape, the focused box shows "Red" on the SELECTION face
// too, readable there. A skin without control sections leaves the box in
// the system's colours.
TEST(ComboBoxExLook, ColourBoxRowsWholeAndReadable) {
  const struct {
    const char* skin;
    unsigned list;          // EDIT's COLOR
    unsigned selection[2];  // SELECTION's COLOR, HOTCOLOR
  } looks[] = {{"variants/FORMS", 0xFFFFFF, {0x000080, 0x0000A0}},
               {"variants/DARKFORMS", 0x181C28, {0x000080, 0x0000A0}},    // DARK_EDIT
               {"variants/NOTEXTFORMS", 0xFFFFFF, {0x96283C, 0xA0285A}},  // NOTEXT_SELECTION(_HOT)
               {"variants/BAREFORMS", 0, {0, 0}}};
  auto sys = [](int index) {
    const COLORREF c = GetSysColor(index);
    return unsigned(GetRValue(c)) << 16 | unsigned(GetGValue(c)) << 8 | GetBValue(c);
  };
  for (const auto& c : looks) {
    SCOPED_TRACE(c.skin);
    const bool bare = c.list == 0;
    const unsigned list = bare ? sys(COLOR_WINDOW) : c.list;
    const unsigned selection[2] = {bare ? sys(COLOR_HIGHLIGHT) : c.selection[0],
                                   bare ? sys(COLOR_HIGHLIGHT) : c.selection[1]};
    Shown s(c.skin);
    ASSERT_NE(s.manager, nullptr);
    auto* box = FindExact<TsColorBox>(s.scene.Form);
    ASSERT_NE(box, nullptr);
    const HWND drop = DropListOf(box->Handle());
    ASSERT_NE(drop, nullptr);
    const TRect b = box->ButtonRect();
    ASSERT_TRUE(wintest::ClickAt(box, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
    ASSERT_TRUE(wintest::PumpUntil([&] { return IsWindowVisible(drop) != 0; }, 3000));
    Settle(300);
    const int count = int(SendMessageA(drop, LB_GETCOUNT, 0, 0));
    const int selected = int(SendMessageA(drop, LB_GETCURSEL, 0, 0));
    ASSERT_GT(count, 8);
    ASSERT_EQ(box->GetColorName(selected), "Red");
    RECT client{};
    GetClientRect(drop, &client);
    POINT origin{0, 0};
    ClientToScreen(drop, &origin);
    const HDC dc = GetDC(drop);
    const HGDIOBJ oldFont = SelectObject(dc, HGDIOBJ(SendMessageA(drop, WM_GETFONT, 0, 0)));
    {
      const Grab g(RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom});
      int shown = 0;
      for (int i = int(SendMessageA(drop, LB_GETTOPINDEX, 0, 0)); i < count; ++i) {
        RECT r{};
        ASSERT_NE(SendMessageA(drop, LB_GETITEMRECT, WPARAM(i), LPARAM(&r)), LB_ERR);
        if (r.top >= client.bottom) break;
        const std::string name = box->GetColorName(i).c_str();
        SCOPED_TRACE("row " + std::to_string(i) + " " + name);
        ++shown;
        EXPECT_LE(r.bottom, client.bottom)
            << "the list shows " << client.bottom - r.top << " px of the row's " << r.bottom - r.top;
        const int left =
            r.left + Scomboboxes::SwatchLayout(r.right - r.left, r.bottom - r.top, false, true, box->Margin())
                         .TextLeft;
        const RECT text{left, r.top + 1, std::min(r.right, client.right) - 1,
                        std::min(r.bottom, client.bottom) - 1};
        if (i == selected)
          ExpectNameReads(g, text, name, dc, {selection[0], selection[1]});
        else
          ExpectNameReads(g, text, name, dc, {list});
      }
      EXPECT_GE(shown, 8);
    }
    wintest::PressKey(VK_ESCAPE);
    ASSERT_TRUE(wintest::PumpUntil([&] { return !IsWindowVisible(drop); }, 2000));
    Settle(300);
    ASSERT_TRUE(box->Focused());
    {
      SCOPED_TRACE("the focused box");
      const Grab g(box->Handle());
      const TRect e = Scomboboxes::EditPartRect(box->Width(), box->Height(), b, false);
      const int left =
          e.Left + Scomboboxes::SwatchLayout(e.Width(), e.Height(), true, true, box->Margin()).TextLeft;
      ExpectNameReads(g, RECT{left, e.Top + 1, e.Right - 1, e.Bottom - 1}, "Red", dc,
                      {selection[0], selection[1]});
    }
    SelectObject(dc, oldFont);
    ReleaseDC(drop, dc);
  }
}

}  // namespace combo_box_ex_look_test
