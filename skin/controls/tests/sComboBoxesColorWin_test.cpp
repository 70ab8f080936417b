// The colour combo box on real windows: the list built from the class
// library's colour table, Selected and the custom entry, the custom colour
// picked through the shared dialog by Enter (real input) and from the list,
// saved colours, the seam another dialog registers at, the swatch frames
// read back, and drawing without a skin manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "classlib/win/Dialogs.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Graphics.h"
#include "skin/controls/acColorPickerWin.h"
#include "skin/controls/sComboBoxesWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/CycleCheck.h"
#include "testing/wintest/Input.h"
#include "testing/wintest/WinPixels.h"

// A namespace of its own: the test files are compiled in batches.
namespace comboboxes_color_win_test {

using namespace wintest;

constexpr unsigned Px(unsigned r, unsigned g, unsigned b) {
  return (r << 16) | (g << 8) | b;
}
constexpr unsigned Rgb(TColor c) {
  return Px(unsigned(c) & 0xFF, (unsigned(c) >> 8) & 0xFF, (unsigned(c) >> 16) & 0xFF);
}

using Scomboboxes::CbBit;

// Answers the class library's colour dialog: picks `pick` and keeps `saved`
// as its custom colours, or cancels.
struct TDialogAnswer {
  TColor pick = 0;
  bool ok = true;
  std::vector<std::string> saved;
  int shown = 0;
  TColor shownWith = -1;
};
TDialogAnswer* answer = nullptr;

struct TEvents : TObject {
  int selects = 0;
  void Select(TObject*) { ++selects; }
};

class ColorBoxTest : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    skintest::ActestFormTest::SetUp();
    Dialogs::SetDialogSink([](TCommonDialog* d) {
      auto* cd = dynamic_cast<TColorDialog*>(d);
      if (!answer || !cd) return false;
      ++answer->shown;
      answer->shownWith = cd->Color();
      if (!answer->ok) return false;
      cd->SetColor(answer->pick);
      cd->CustomColors()->Clear();
      for (const std::string& s : answer->saved) cd->CustomColors()->Add(s);
      return true;
    });
  }
  void TearDown() override {
    Accolorpicker::FreeShared();
    Accolorpicker::RegisterMaker(nullptr);
    Dialogs::SetDialogSink(nullptr);
    answer = nullptr;
    skintest::ActestFormTest::TearDown();
  }
  TsColorBox* Make(TsColorBoxStyle style, Integer top = 30) {
    auto* c = System::Create<TsColorBox>(form);
    c->SetParent(form);
    c->SetBounds(20, top, 160, 22);
    c->SetStyle(style);
    c->HandleNeeded();
    return c;
  }
  void ShowFocused(TWinControl* c) {
    form->Show();
    skintest::Pump();
    c->SetFocus();
    skintest::Pump();
  }
};

void AddName(const AnsiString& n, void* data) {
  static_cast<std::vector<std::string>*>(data)->push_back(n);
}

TEST_F(ColorBoxTest, DefaultListIsTheLibraryTableWithoutNoneAndDefault) {
  auto* c = System::Create<TsColorBox>(form);
  c->SetParent(form);
  EXPECT_EQ(c->Style(), Scomboboxes::DefaultColorBoxStyle);
  EXPECT_EQ(c->TCustomComboBoxEx::Style(), csExDropDownList);
  EXPECT_EQ(c->SkinData()->KindCode, 9);
  EXPECT_EQ(c->ColorCount(), 0) << "built with the window";
  c->HandleNeeded();
  std::vector<std::string> table;
  Graphics::GetColorValues(AddName, &table);
  ASSERT_EQ(table.size(), 52u);
  std::vector<std::string> want;
  for (const std::string& n : table)
    if (n != "clNone" && n != "clDefault") want.push_back(n);
  std::vector<std::string> got;
  for (Integer i = 0; i < c->ColorCount(); ++i) got.push_back(c->GetColorName(i));
  EXPECT_EQ(got, want);
  EXPECT_EQ(c->GetColor(9), clRed);
  EXPECT_EQ(c->GetColor(-1), clNone);
  // Pretty names, and the no-colour entry with the system colours.
  c->SetStyle(Scomboboxes::DefaultColorBoxStyle | CbBit(Scomboboxes::cbPrettyNames) |
              CbBit(Scomboboxes::cbIncludeNone));
  EXPECT_EQ(c->ColorCount(), 51);
  EXPECT_EQ(c->GetColorName(16), "Money Green");
  bool none = false;
  for (Integer i = 0; i < c->ColorCount(); ++i) none = none || (c->GetColor(i) == clNone);
  EXPECT_TRUE(none);
}

TEST_F(ColorBoxTest, SelectedRulesOnTheControl) {
  const TsColorBoxStyle st = CbBit(Scomboboxes::cbStandardColors) | CbBit(Scomboboxes::cbCustomColor);
  auto* c = System::Create<TsColorBox>(form);
  c->SetParent(form);
  c->SetStyle(st);
  // Without a window the value is kept and selected with it.
  c->SetSelected(clRed);
  EXPECT_EQ(c->Selected(), clRed);
  c->HandleNeeded();
  ASSERT_EQ(c->ColorCount(), 17);
  EXPECT_EQ(c->GetColorName(0), "Custom...");
  EXPECT_EQ(c->ItemIndex(), 10);
  // The custom entry holds black: black selects the listed clBlack.
  c->SetSelected(clBlack);
  EXPECT_EQ(c->ItemIndex(), 1);
  EXPECT_EQ(c->Selected(), clBlack);
  // A colour not listed goes into the custom entry.
  c->SetSelected(TColor(0x00123456));
  EXPECT_EQ(c->ItemIndex(), 0);
  EXPECT_EQ(c->GetColor(0), TColor(0x00123456));
  // A rebuild keeps the custom colour and the selection.
  c->SetStyle(st | CbBit(Scomboboxes::cbExtendedColors));
  EXPECT_EQ(c->GetColor(0), TColor(0x00123456));
  EXPECT_EQ(c->Selected(), TColor(0x00123456));
  c->SetItemIndex(-1);
  EXPECT_EQ(c->Selected(), Scomboboxes::NoColorSelected);
  // The margin is at most half the height.
  c->SetMargin(40);
  EXPECT_EQ(c->Margin(), c->Height() / 2);
  c->SetMargin(3);
  EXPECT_EQ(c->Margin(), 3);
}

// Enter on the custom entry opens the dialog with its colour; the picked
// colour goes into it and is selected; with saved colours the dialog's
// custom colours are listed after it. Cancelling changes nothing.
TEST_F(ColorBoxTest, CustomEntryByEnterAndTheSavedColors) {
  TDialogAnswer a;
  answer = &a;
  a.pick = TColor(0x00204060);
  a.saved = {"ColorA=0000FF", "ColorB=FFFFFF"};
  auto* c = Make(CbBit(Scomboboxes::cbStandardColors) | CbBit(Scomboboxes::cbCustomColor) |
                 CbBit(Scomboboxes::cbSavedColors));
  c->SetItemIndex(0);
  TEvents ev;
  c->OnSelect = System::MethodOf<&TEvents::Select>(&ev);
  ShowFocused(c);
  ASSERT_TRUE(PressKey(VK_RETURN));
  skintest::Pump();
  EXPECT_EQ(a.shown, 1);
  EXPECT_EQ(a.shownWith, clBlack);
  EXPECT_EQ(c->GetColor(0), TColor(0x00204060));
  EXPECT_EQ(c->Selected(), TColor(0x00204060));
  EXPECT_EQ(c->ItemIndex(), 0);
  ASSERT_NE(Accolorpicker::Shared(), nullptr);
  // The saved red ("FF0000" red first) after the custom entry; the unused
  // place left out.
  ASSERT_EQ(c->ColorCount(), 18);
  EXPECT_EQ(c->GetColorName(1), "FF0000");
  EXPECT_EQ(c->GetColor(1), clRed);
  // Cancelled: nothing changes.
  a.ok = false;
  ASSERT_TRUE(PressKey(VK_RETURN));
  skintest::Pump();
  EXPECT_EQ(a.shown, 2);
  EXPECT_EQ(a.shownWith, TColor(0x00204060));
  EXPECT_EQ(c->GetColor(0), TColor(0x00204060));
  // Chosen in the list (the close-up, then the selection change): the
  // dialog opens; cancelled, no selection is reported; picked, it is.
  const WPARAM id = WPARAM(GetDlgCtrlID(c->Handle()));
  auto chooseFirst = [&] {
    c->SetItemIndex(0);
    c->Perform(CN_COMMAND, MAKEWPARAM(id, CBN_CLOSEUP), 0);
    c->Perform(CN_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), 0);
  };
  ev.selects = 0;
  chooseFirst();
  EXPECT_EQ(a.shown, 3);
  EXPECT_EQ(ev.selects, 0);
  a.ok = true;
  a.pick = TColor(0x00010203);
  chooseFirst();
  EXPECT_EQ(a.shown, 4);
  EXPECT_EQ(ev.selects, 1);
  EXPECT_EQ(c->Selected(), TColor(0x00010203));
  // A selection made otherwise opens nothing.
  c->Perform(CN_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), 0);
  EXPECT_EQ(a.shown, 4);
  EXPECT_EQ(ev.selects, 2);
}

// Another dialog registered at the seam serves instead of the standard one.
class TFakePicker : public IacColorPicker {
 public:
  static int made;
  TColor color = 0;
  TColor PickerColor() override { return color; }
  void SetPickerColor(TColor v) override { color = v; }
  bool PickerExecute() override {
    color = clLime;
    return true;
  }
  std::vector<std::string> PickerCustomColors() override { return {"0000FF", "FFFFFF"}; }
};
int TFakePicker::made = 0;

TEST_F(ColorBoxTest, ARegisteredPickerServesTheBoxes) {
  Accolorpicker::RegisterMaker([]() -> IacColorPicker* {
    ++TFakePicker::made;
    return new TFakePicker;
  });
  auto* c = Make(CbBit(Scomboboxes::cbStandardColors) | CbBit(Scomboboxes::cbCustomColor) |
                 CbBit(Scomboboxes::cbSavedColors));
  auto* d = Make(CbBit(Scomboboxes::cbCustomColor), 60);
  EXPECT_EQ(Accolorpicker::Shared(), nullptr) << "made on first use";
  EXPECT_TRUE(c->PickCustomColor());
  EXPECT_TRUE(d->PickCustomColor());
  EXPECT_EQ(TFakePicker::made, 1) << "one dialog for all boxes";
  EXPECT_EQ(c->Selected(), clLime);
  EXPECT_EQ(c->GetColor(1), clBlue) << "its saved colour listed";
  // The unit's shut-down frees it.
  Scomboboxes::Finalization();
  EXPECT_EQ(Accolorpicker::Shared(), nullptr);
}

// The swatch frames: grey round bright colours, the colour itself round a
// dark one, white round a dark one selected; skinned and not.
TEST_F(ColorBoxTest, SwatchFramesReadBack) {
  auto* c = Make(Scomboboxes::DefaultColorBoxStyle);
  form->Show();
  skintest::Pump();
  auto index = [&](TColor v) {
    for (Integer i = 0; i < c->ColorCount(); ++i)
      if (c->GetColor(i) == v) return i;
    return Integer(-1);
  };
  const struct {
    TColor color;
    uint32_t state;
    unsigned frame;
  } rows[] = {
      {clWhite, 0, Px(128, 128, 128)},
      {clYellow, Scomboboxes::stSelected, Px(128, 128, 128)},
      {clNavy, 0, Rgb(clNavy)},
      {clNavy, Scomboboxes::stSelected, Px(255, 255, 255)},
  };
  for (bool skinned : {true, false}) {
    if (!skinned) {
      manager->SetActive(false);
      skintest::Pump();
    }
    for (const auto& r : rows) {
      SCOPED_TRACE(testing::Message()
                   << std::hex << r.color << " state " << r.state << " skinned " << skinned);
      DibPixels dib(120, 16);
      ASSERT_TRUE(c->DrawSkinItem(index(r.color), Rect(0, 0, 120, 16), r.state, dib.DC()));
      const auto s = Scomboboxes::SwatchLayout(120, 16, false, true, 0).Swatch;
      EXPECT_EQ(dib.At(s.Left, s.Top), r.frame);
      EXPECT_EQ(dib.At(s.Right - 1, s.Bottom - 1), r.frame);
      EXPECT_EQ(dib.At(s.Left + 3, s.Top + 3), Rgb(r.color));
    }
  }
}

TEST_F(ColorBoxTest, NoLeaksOverCycles) {
  form->Show();
  ExpectStableOverCycles(
      [&] {
        auto* c = Make(Scomboboxes::DefaultColorBoxStyle | CbBit(Scomboboxes::cbCustomColor));
        c->SetSelected(clRed);
        DibPixels dib(c->Width(), c->Height());
        SendMessageA(c->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT | PRF_NONCLIENT);
        System::Free(c);
      },
      100);
}

}  // namespace comboboxes_color_win_test
