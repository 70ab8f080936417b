// The speed button handler on a class-library speed button under Wine:
// what it paints into the parent's DC against the BARS test skin, the
// pressed caption pushed by a pixel, which messages it keeps and passes on,
// letting go at a skin removal and at the button's destruction, and the
// control adapter giving a listed speed button its handler.
#include "skin/hooks/acSpeedButtonHandlerWin.h"

#include <gtest/gtest.h>

#include <memory>

#include "classlib/win/Buttons.h"
#include "classlib/win/Forms.h"
#include "skin/core/Smessages.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/WinPixels.h"

namespace speedwrap_test {

using namespace Smessages;

// variants/BARS (make_test_skins.py), (r, g, b) as 0xRRGGBB.
constexpr unsigned kSpeed[2] = {0xB4C8DC, 0xDCC8B4};
constexpr unsigned kFont[2] = {0x1414A0, 0xA01414};
constexpr int W = 80, H = 30;

class SpeedWrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = Skinhost::MakeManager("variants/BARS");
    ASSERT_NE(manager, nullptr);
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 200);
    button = new TSpeedButton(form);
    button->SetParent(form);
    button->SetBounds(20, 20, W, H);
    button->SetCaption("Go");
    form->Show();
    skintest::Pump();
    seq = std::make_unique<wintest::MsgSeq>();
    seq->WatchControl(button, "btn");
    data = new TsCommonData(button, true);
    data->SetSkinManager(manager);
    handler = System::Create<TacSpeedButtonHandler>(button, data, manager, "SPEEDBUTTON", true);
    data->UpdateIndexes();
  }
  void TearDown() override {
    System::Free(handler);
    seq.reset();
    System::Free(form);
    delete data;
    System::Free(manager);
    skintest::Pump();
  }
  void Paint(wintest::DibPixels& dib) { button->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dib.DC()), 0); }
  // The font pixels' left and top edges, (-1, -1) without any.
  static TPoint TextOrigin(const wintest::DibPixels& dib, unsigned font) {
    TPoint p{-1, -1};
    for (int y = 0; y < dib.Height(); ++y)
      for (int x = 0; x < dib.Width(); ++x) {
        if (dib.At(x, y) != font) continue;
        if (p.X < 0 || x < p.X) p.X = x;
        if (p.Y < 0) p.Y = y;
      }
    return p;
  }
  int Got(UINT msg) {
    int n = 0;
    for (const wintest::MsgRecord& r : seq->Got({"btn"})) n += r.message == msg;
    return n;
  }

  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;
  TSpeedButton* button = nullptr;
  TsCommonData* data = nullptr;
  TacSpeedButtonHandler* handler = nullptr;
  std::unique_ptr<wintest::MsgSeq> seq;
};

// Up: the section's colour with the caption centred; down: the pressed
// state's colour, the caption one pixel right and down.
TEST_F(SpeedWrapTest, PaintsTheStateAndPushesTheCaptionWhenDown) {
  wintest::DibPixels up(W, H), down(W, H);
  Paint(up);
  EXPECT_EQ(up.At(1, 1), kSpeed[0]);
  const TPoint a = TextOrigin(up, kFont[0]);
  ASSERT_GE(a.X, 0);
  button->SetGroupIndex(1);
  button->SetDown(true);
  Paint(down);
  EXPECT_EQ(down.At(1, 1), kSpeed[1]);
  const TPoint b = TextOrigin(down, kFont[1]);
  EXPECT_EQ(b.X, a.X + 1);
  EXPECT_EQ(b.Y, a.Y + 1);
}

// A paint without a DC is neither painted nor passed on; other messages
// reach the button; skin command 7 is answered.
TEST_F(SpeedWrapTest, MessagesKeptAndPassedOn) {
  seq->Clear();
  button->Perform(WM_PAINT, 0, 0);
  EXPECT_EQ(Got(WM_PAINT), 0);
  EXPECT_EQ(button->Perform(SM_ALPHACMD, MakeAlphaWParam(accQuerySkinned), 0), 1);
  EXPECT_EQ(Got(SM_ALPHACMD), 0);
  button->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_EQ(Got(CM_MOUSEENTER), 1);
  EXPECT_TRUE(data->MouseOver);
  button->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(data->MouseOver);
  button->Perform(SM_ALPHACMD, MakeAlphaWParam(accSetStale), 0);
  EXPECT_EQ(Got(SM_ALPHACMD), 1);
}

// The skin removed by its manager: the handler lets go, and every later
// paint is the button's own.
TEST_F(SpeedWrapTest, SkinRemovalGivesTheButtonBack) {
  button->Perform(SM_ALPHACMD, MakeAlphaWParam(accSkinUnloaded), reinterpret_cast<LPARAM>(manager));
  EXPECT_TRUE(handler->Released);
  seq->Clear();
  wintest::DibPixels dib(W, H);
  Paint(dib);
  EXPECT_EQ(Got(WM_PAINT), 1);
  EXPECT_NE(dib.At(1, 1), kSpeed[0]);
  EXPECT_EQ(button->Perform(SM_ALPHACMD, MakeAlphaWParam(accQuerySkinned), 0), 0);
}

// The button's destruction: the handler lets go and forgets the button;
// the message reaches the button.
TEST_F(SpeedWrapTest, DestroyReleases) {
  seq->Clear();
  button->Perform(WM_DESTROY, 0, 0);
  EXPECT_TRUE(handler->Released);
  EXPECT_EQ(handler->Control, nullptr);
  EXPECT_FALSE(handler->Marker);
  EXPECT_EQ(Got(WM_DESTROY), 1);
}

// A skinned form's adapter gives a speed button whose class is listed a
// handler of this kind.
class SpeedAdapterTest : public ::testing::Test {
 protected:
  void TearDown() override {
    System::Free(form);
    System::Free(manager);
    Skinhost::Pump();
  }
  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;
};

TEST_F(SpeedAdapterTest, ListedSpeedButtonGetsAHandler) {
  manager = Skinhost::MakeManager();
  ASSERT_NE(manager, nullptr);
  for (int k = 0; k < acThirdCount; ++k)
    manager->ThirdPartyClassLists[size_t(k)]->SetText(k == tpSpeedButton ? std::string("TSpeedButton") : " ");
  form = new TForm(Forms::Application, 1);
  form->AfterConstruction();
  form->SetBounds(40, 40, 300, 200);
  form->HandleNeeded();
  auto* b = new TSpeedButton(form);
  b->SetParent(form);
  b->SetBounds(10, 10, 60, 24);
  // The creation hook may have given the form its provider already.
  auto* p = reinterpret_cast<TsSkinProvider*>(Svclutils::SendAMessage(form->Handle(), accQueryProvider));
  if (!p) {
    p = new TsSkinProvider(form);
    p->AfterConstruction();
  }
  form->Show();
  Skinhost::Pump();
  ASSERT_NE(p->CtrlAdapter, nullptr);
  ASSERT_EQ(p->CtrlAdapter->GraphItems.size(), 1u);
  EXPECT_TRUE(dynamic_cast<TacSpeedButtonHandler*>(p->CtrlAdapter->GraphItems[0]->Handler));
  EXPECT_EQ(Svclutils::SendAMessage(b, accQuerySkinned), 1);
}

}  // namespace speedwrap_test
