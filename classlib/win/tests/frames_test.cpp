// Frames read from their own form resources: inline in a form file, nested,
// with scroll bars, named uniquely, freed exactly once.
#include <gtest/gtest.h>

#include <string>

#include "classlib/rtl/Filer.h"
#include "classlib/rtl/FormStream.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Buttons.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/StdCtrls.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

int g_framesA = 0;
int g_framesB = 0;

class TTestFrameA : public TFrame {
  MX_CLASS(TTestFrameA, TFrame)
 public:
  explicit TTestFrameA(TComponent* AOwner) : TFrame(AOwner) { ++g_framesA; }
  ~TTestFrameA() override { --g_framesA; }
};

class TTestFrameB : public TFrame {
  MX_CLASS(TTestFrameB, TFrame)
 public:
  explicit TTestFrameB(TComponent* AOwner) : TFrame(AOwner) { ++g_framesB; }
  ~TTestFrameB() override { --g_framesB; }
};

class TTestFrameHost : public TForm {
  MX_CLASS(TTestFrameHost, TForm)
 public:
  explicit TTestFrameHost(TComponent* AOwner) : TForm(AOwner) {}
};

void RegisterTestClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  Typinfo::Register<TTestFrameA>();
  Typinfo::Register<TTestFrameB>();
  Typinfo::Register<TTestFrameHost>();
}

template <class T>
T* Find(TComponent* owner, const char* name) {
  return dynamic_cast<T*>(owner->FindComponent(name));
}

TEST(Frames, InlineFramesOfAFormFileAreReadFromTheirOwnResources) {
  RegisterTestClasses();
  auto* host = Forms::Create<TTestFrameHost>(nullptr);
  EXPECT_EQ(g_framesA, 3);  // two in the form, one inside the nested frame
  EXPECT_EQ(g_framesB, 1);

  auto* one = Find<TTestFrameA>(host, "FrameOne");
  auto* two = Find<TTestFrameA>(host, "FrameTwo");
  auto* nested = Find<TTestFrameB>(host, "Nested");
  ASSERT_TRUE(one && two && nested);
  EXPECT_TRUE(one->ComponentState().Contains(csInline));
  EXPECT_EQ(one->Parent(), host);
  EXPECT_EQ(two->BoundsRect(), Bounds(8, 100, 200, 80));

  // Each frame owns its own children, under the names of its form file.
  auto* b1 = Find<TButton>(one, "Button1");
  auto* b2 = Find<TButton>(two, "Button1");
  ASSERT_TRUE(b1 && b2);
  EXPECT_NE(b1, b2);
  EXPECT_EQ(host->FindComponent("Button1"), nullptr);
  EXPECT_EQ(b1->Caption(), "One");  // the form file changed the inherited caption
  EXPECT_EQ(b2->Caption(), "Button");
  EXPECT_EQ(b1->Parent(), one);
  auto* label = Find<TLabel>(two, "Label1");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Parent(), Find<TPanel>(two, "Panel1"));

  // Binary data of the frame's form file: the pipette glyph, magenta with a
  // black line from the top right to the bottom left.
  auto* pipette = Find<TBitBtn>(two, "Pipette");
  ASSERT_NE(pipette, nullptr);
  TBitmap* g = pipette->Glyph();
  ASSERT_EQ(g->Width(), 16);
  ASSERT_EQ(g->Height(), 15);
  EXPECT_EQ(g->Canvas()->Pixels(0, 14), clFuchsia);
  EXPECT_EQ(g->Canvas()->Pixels(15, 0), clBlack);
  EXPECT_EQ(g->Canvas()->Pixels(1, 14), clBlack);
  EXPECT_EQ(g->Canvas()->Pixels(2, 14), clBlack);
  EXPECT_EQ(g->Canvas()->Pixels(8, 3), clFuchsia);
  EXPECT_EQ(Find<TBitBtn>(one, "Pipette")->Glyph()->Canvas()->Pixels(8, 7), clBlack);

  // The nested frame's inner frame and the change its form file made.
  auto* inner = Find<TTestFrameA>(nested, "Inner");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->Parent(), nested);
  ASSERT_NE(Find<TEdit>(inner, "Edit1"), nullptr);
  EXPECT_EQ(Find<TEdit>(inner, "Edit1")->Text(), "inner edit");
  EXPECT_EQ(Find<TEdit>(one, "Edit1")->Text(), "frame edit");
  EXPECT_EQ(nested->VertScrollBar()->Increment(), 5);

  // The nested frame scrolls to its far button.
  host->Show();
  EXPECT_EQ(nested->HorzScrollBar()->Range(), 360);
  EXPECT_EQ(nested->VertScrollBar()->Range(), 275);
  EXPECT_TRUE(GetWindowLongPtrA(nested->Handle(), GWL_STYLE) & WS_VSCROLL);
  auto* farButton = Find<TButton>(nested, "FarButton");
  nested->ScrollInView(farButton);
  EXPECT_EQ(farButton->Top() + farButton->Height(), nested->ClientHeight());

  // One frame freed: it and its children go, once; the rest stay.
  Integer controls = host->ControlCount();
  System::Free(two);
  EXPECT_EQ(g_framesA, 2);
  EXPECT_EQ(host->FindComponent("FrameTwo"), nullptr);
  EXPECT_EQ(host->ControlCount(), controls - 1);
  EXPECT_EQ(Find<TButton>(one, "Button1"), b1);
  wintest::Pump();

  // The form frees the others exactly once.
  System::Free(host);
  wintest::Pump();
  EXPECT_EQ(g_framesA, 0);
  EXPECT_EQ(g_framesB, 0);
}

TEST(Frames, FramesMadeInCodeGetNamesOfTheirOwnInTheForm) {
  RegisterTestClasses();
  auto* form = Forms::Create<TForm>(nullptr);
  auto* f1 = Forms::Create<TTestFrameA>(form);
  auto* f2 = Forms::Create<TTestFrameA>(form);
  f1->SetParent(form);
  f2->SetParent(form);
  EXPECT_EQ(f1->Name(), "TestFrameA");
  EXPECT_FALSE(f2->Name().empty());
  EXPECT_NE(f2->Name(), f1->Name());
  EXPECT_EQ(form->FindComponent(f2->Name()), f2);
  EXPECT_NE(Find<TButton>(f1, "Button1"), Find<TButton>(f2, "Button1"));
  System::Free(form);
  EXPECT_EQ(g_framesA, 0);
}

TEST(Frames, APlainFrameNeedsNoResource) {
  auto* form = Forms::Create<TForm>(nullptr);
  auto* frame = Forms::Create<TFrame>(form);
  frame->SetParent(form);
  EXPECT_EQ(frame->Width(), 320);
  EXPECT_TRUE(frame->AutoScroll());
  System::Free(form);
}

std::string SaveText(TComponent* Root) {
  TWriter w;
  w.WriteRootComponent(Root);
  return Formstream::ObjectBinaryToText(w.Data());
}

// Saved and reloaded: what each frame makes from its own form file is found
// again (not made twice), and what the form changed in it comes back.
TEST(Frames, AFormWithInlineFramesIsSavedAndReloadedTwice) {
  RegisterTestClasses();
  auto* host = Forms::Create<TTestFrameHost>(nullptr);
  auto* two = Find<TTestFrameA>(host, "FrameTwo");
  ASSERT_NE(two, nullptr);
  Find<TEdit>(two, "Edit1")->SetText("changed at run time");
  std::string text = SaveText(host), first;
  System::Free(host);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // A form of no class of its own, so that only the saved text makes it.
    auto* form = Forms::Create<TForm>(nullptr);
    try {
      Filer::ReadComponentText(text, form);
    } catch (const Exception& e) {
      System::Free(form);
      FAIL() << e.Message() << "\n" << text;
    }
    EXPECT_EQ(g_framesA, 3);
    EXPECT_EQ(g_framesB, 1);
    auto* one = Find<TTestFrameA>(form, "FrameOne");
    auto* again = Find<TTestFrameA>(form, "FrameTwo");
    auto* nested = Find<TTestFrameB>(form, "Nested");
    ASSERT_TRUE(one && again && nested);
    EXPECT_EQ(Find<TButton>(one, "Button1")->Caption(), "One");
    EXPECT_EQ(Find<TEdit>(again, "Edit1")->Text(), "changed at run time");
    auto* inner = Find<TTestFrameA>(nested, "Inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(Find<TEdit>(inner, "Edit1")->Text(), "inner edit");
    EXPECT_EQ(Find<TLabel>(inner, "Label1")->Parent(), Find<TPanel>(inner, "Panel1"));
    EXPECT_EQ(Find<TBitBtn>(again, "Pipette")->Glyph()->Width(), 16);
    const std::string saved = SaveText(form);
    if (round == 0) first = saved;
    if (round == 1) {
      EXPECT_EQ(saved, first);
    }
    text = saved;
    System::Free(form);
  }
  EXPECT_EQ(g_framesA, 0);
  EXPECT_EQ(g_framesB, 0);
}

}  // namespace
