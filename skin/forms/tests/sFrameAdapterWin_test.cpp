// The frame adapter on a real frame of a skinned form: only a frame may own
// it, it gives the frame its procedure back when it goes, answers the skin
// commands of a skinned container, and the form's control adapter puts one
// on a frame it meets.
#include "skin/forms/sFrameAdapterWin.h"

#include <gtest/gtest.h>

#include "classlib/win/ExtCtrls.h"
#include "skin/core/Smessages.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "testing/skinhost/SkinHost.h"

// A namespace of its own: the unity build joins this suite with others.
namespace frame_adapter_test {

using namespace Smessages;

class FrameAdapter : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = Skinhost::MakeManager();
    ASSERT_NE(manager, nullptr);
    scene = Skinhost::MakeScene(*Skinhost::FindScene("sizeable"), true, TRect(100, 100, 500, 400));
    frame = new TFrame(scene.Form);
    frame->SetParent(scene.Form);
    frame->SetBounds(10, 10, 200, 150);
    frame->HandleNeeded();
    Skinhost::Pump();
  }
  void TearDown() override {
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Skinhost::Pump();
  }
  TsFrameAdapter* AdapterOf(TComponent* c) {
    for (Integer i = 0; i < c->ComponentCount(); ++i)
      if (auto* a = dynamic_cast<TsFrameAdapter*>(c->Components(i))) return a;
    return nullptr;
  }
  LRESULT Command(uint16_t code, LPARAM lp = 0) {
    return SendMessageA(frame->Handle(), SM_ALPHACMD, MakeAlphaWParam(code), lp);
  }
  TsSkinManager* manager = nullptr;
  Skinhost::TScene scene;
  TFrame* frame = nullptr;
};

TEST_F(FrameAdapter, OnlyAFrameOwnsOneAndItsProcedureComesBack) {
  auto* panel = new TPanel(scene.Form);
  panel->SetParent(scene.Form);
  const TWindowProc panelProc = panel->WindowProc;
  EXPECT_THROW(System::Create<TsFrameAdapter>(static_cast<TComponent*>(panel)), Exception);
  EXPECT_TRUE(panel->WindowProc == panelProc);
  EXPECT_EQ(AdapterOf(panel), nullptr);

  // The frame on the skinned form has one already (the form's control
  // adapter made it); freed, it gives the frame its procedure back.
  TsFrameAdapter* first = AdapterOf(frame);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Command(accQuerySkinned), 1);
  const TWindowProc before = first->OldWndProc;
  System::Free(first);
  EXPECT_TRUE(frame->WindowProc == before);
  EXPECT_EQ(Command(accQuerySkinned), 0);

  auto* a = System::Create<TsFrameAdapter>(static_cast<TComponent*>(frame));
  EXPECT_EQ(a->SkinData->SkinSection(), "GROUPBOX");
  EXPECT_EQ(Command(accQuerySkinned), 1);
  System::Free(a);
  EXPECT_TRUE(frame->WindowProc == before);
}

TEST_F(FrameAdapter, AnswersTheContainerCommands) {
  TsFrameAdapter* a = AdapterOf(frame);
  ASSERT_NE(a, nullptr);
  int32_t index = -7;
  Command(accQuerySectionIndex, reinterpret_cast<LPARAM>(&index));
  EXPECT_EQ(index, a->SkinData->SectionIndex);
  EXPECT_EQ(Command(accQueryApplication), reinterpret_cast<LRESULT>(Forms::Application));
  // While updating, a child asking for the background hears it is not ready.
  a->SkinData->SetUpdating(true);
  a->SkinData->BackgroundStale = false;
  TacBGInfo info;
  info.Kind = btCache;
  Command(accQueryBGInfo, reinterpret_cast<LPARAM>(&info));
  ASSERT_TRUE(a->SkinData->Skinned());
  ASSERT_TRUE(manager->IsValidSkinIndex(a->SkinData->SectionIndex));
  EXPECT_EQ(info.Kind, btNotReady);
  // The colour a child asks for: the test skin's GROUPBOX is half
  // transparent, so the frame keeps a cache and points its children to it.
  a->SkinData->SetUpdating(false);
  ASSERT_EQ(manager->Sections[size_t(a->SkinData->SectionIndex)].Transparency, 50);
  ASSERT_TRUE(Scommondata::IsCached(a->SkinData));
  EXPECT_EQ(Command(accQueryBGColor), 0xFF00FF);
}

TEST_F(FrameAdapter, TheFormsControlAdapterPutsOneOnAFrame) {
  // Placed on the skinned form, the frame got its adapter.
  TsFrameAdapter* a = AdapterOf(frame);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Frame, frame);
  // One a frame, however often it is met.
  SendMessageA(scene.Form->Handle(), SM_ALPHACMD, MakeAlphaWParam(accAddToAdapter),
               reinterpret_cast<LPARAM>(frame));
  Integer count = 0;
  for (Integer i = 0; i < frame->ComponentCount(); ++i)
    if (dynamic_cast<TsFrameAdapter*>(frame->Components(i))) ++count;
  EXPECT_EQ(count, 1);
}

}  // namespace frame_adapter_test
