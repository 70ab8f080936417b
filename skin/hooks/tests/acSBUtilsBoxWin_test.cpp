// The scroll box wrapper on a scroll box of ours under Wine: what it keeps
// from the box, what follows a move, and what WM_PRINT paints.
#include "skin/hooks/acSBUtilsBoxWin.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "classlib/win/Forms.h"
#include "skin/core/Smessages.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/MsgSeq.h"
#include "testing/wintest/WinPixels.h"

using Smessages::MakeAlphaWParam;
using Smessages::SM_ALPHACMD;

namespace {

class ScrollBoxTest : public skintest::ActestFormTest {
 protected:
  void SetUp() override {
    ActestFormTest::SetUp();
    if (HasFatalFailure()) return;
    box = new TScrollBox(form);
    box->SetParent(form);
    box->SetBounds(10, 10, 120, 80);
    form->Show();
    data = new TsCommonData(box, true);
    data->SetSkinManager(manager);
    data->SetSkinSection("PANEL_LOW");
    data->UpdateIndexes();
    ASSERT_GE(data->SectionIndex, 0);
    wrapper = System::Create<TacScrollBoxWnd>(box->Handle(), data, manager, "PANEL_LOW", false);
  }
  void TearDown() override {
    System::Free(wrapper);
    System::Free(data);
    ActestFormTest::TearDown();
  }
  TScrollBox* box = nullptr;
  TsCommonData* data = nullptr;
  TacScrollBoxWnd* wrapper = nullptr;
};

int Channel(unsigned c, int shift) {
  return int((c >> shift) & 0xFF);
}

}  // namespace

TEST_F(ScrollBoxTest, KeepsPrepareCacheAndAnswersSkinned) {
  EXPECT_EQ(SendMessageA(box->Handle(), SM_ALPHACMD, MakeAlphaWParam(Smessages::accQuerySkinned), 0), 1);
  EXPECT_EQ(SendMessageA(box->Handle(), SM_ALPHACMD, MakeAlphaWParam(Smessages::accQueryApplication), 0),
            reinterpret_cast<LRESULT>(static_cast<TObject*>(Forms::Application)));
  // 23 is swallowed: the cache stays stale.
  data->BackgroundStale = true;
  SendMessageA(box->Handle(), SM_ALPHACMD, MakeAlphaWParam(Smessages::accPrepareCache), 0);
  EXPECT_TRUE(data->BackgroundStale);
}

// Every WM_WINDOWPOSCHANGING is followed by a WM_NCPAINT to the box.
TEST_F(ScrollBoxTest, MoveIsFollowedByAFramePaint) {
  wintest::MsgSeq seq;
  seq.WatchWindow(box->Handle(), "box");
  seq.OnlyMessages({WM_WINDOWPOSCHANGING, WM_NCPAINT});
  SetWindowPos(box->Handle(), nullptr, 20, 15, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  const auto& got = seq.Got();
  ASSERT_FALSE(got.empty());
  for (size_t i = 0; i < got.size(); ++i)
    if (got[i].message == WM_WINDOWPOSCHANGING) {
      ASSERT_LT(i + 1, got.size()) << seq.Dump();
      EXPECT_EQ(got[i + 1].message, UINT(WM_NCPAINT)) << seq.Dump();
    }
}

// WM_PRINT paints the client and the frame ring into the given DC: the
// section's colour (PANEL_LOW is PANEL's 0x406080 at 10 % transparency).
TEST_F(ScrollBoxTest, PrintPaintsClientAndFrame) {
  RECT wr{};
  GetWindowRect(box->Handle(), &wr);
  wintest::DibPixels dib(wr.right - wr.left, wr.bottom - wr.top);
  HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
  RECT all{0, 0, dib.Width(), dib.Height()};
  FillRect(dib.DC(), &all, magenta);
  DeleteObject(magenta);
  SendMessageA(box->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_CLIENT | PRF_NONCLIENT);
  // COLOR=0x00406080 is BGR: red 0x80, green 0x60, blue 0x40; a 10 % share
  // of what lies behind moves each channel by at most 26.
  for (auto [x, y] : {std::pair{dib.Width() / 2, dib.Height() / 2}, std::pair{0, 0}}) {
    const unsigned px = dib.At(x, y);  // 0x00RRGGBB
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    EXPECT_LE(std::abs(Channel(px, 16) - 0x80), 26);
    EXPECT_LE(std::abs(Channel(px, 8) - 0x60), 26);
    EXPECT_LE(std::abs(Channel(px, 0) - 0x40), 26);
  }
}
