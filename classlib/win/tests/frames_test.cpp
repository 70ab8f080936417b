// Frames read from their own form resources: inline in a form file, nested,
// with scroll bars, named uniquely, freed exactly once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classlib/rtl/Filer.h"
#include "classlib/rtl/FormStream.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Buttons.h"
#include "classlib/win/ComCtrls.h"
#include "classlib/win/ComCtrlsViews.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"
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

// A frame whose form file gives a handler, a popup menu, a report view
// with columns and two buttons in order.
class TTestFrameC : public TFrame {
  MX_CLASS(TTestFrameC, TFrame)
 public:
  explicit TTestFrameC(TComponent* AOwner) : TFrame(AOwner) {}
  void Button1Click(TObject*) { ++clicks; }
  int clicks = 0;
};

// Its form file holds an instance of itself.
class TTestFrameLoop : public TFrame {
  MX_CLASS(TTestFrameLoop, TFrame)
 public:
  explicit TTestFrameLoop(TComponent* AOwner) : TFrame(AOwner) {}
};

// A frame class without a form file.
class TTestFrameNoFile : public TFrame {
  MX_CLASS(TTestFrameNoFile, TFrame)
 public:
  explicit TTestFrameNoFile(TComponent* AOwner) : TFrame(AOwner) {}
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
  Typinfo::Register<TTestFrameC>().Method<&TTestFrameC::Button1Click>("Button1Click");
  Typinfo::Register<TTestFrameLoop>();
  Typinfo::Register<TTestFrameNoFile>();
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

// A form of no class of its own read from Text and shown.
TForm* LoadShown(const std::string& Text) {
  auto* form = Forms::Create<TForm>(nullptr);
  try {
    Filer::ReadComponentText(Text, form);
  } catch (...) {
    System::Free(form);
    throw;
  }
  form->Show();
  wintest::Pump();
  return form;
}

int Count(const std::string& Text, const std::string& Line) {
  int n = 0;
  for (std::size_t at = Text.find("\n" + Line + "\n"); at != std::string::npos;
       at = Text.find("\n" + Line + "\n", at + 1))
    ++n;
  return n;
}

// What a form changes in its frames comes back after saving, also where it
// sets a value back to a registered default or empties what the frame fills.
TEST(Frames, WhatAFormChangesInItsFramesSurvivesTwoSaves) {
  RegisterTestClasses();
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> lines;  // each written exactly once
    std::function<void(TForm*)> check;
  };
  const auto frameC = [](TForm* f) {
    auto* frame = Find<TTestFrameC>(f, "C");
    EXPECT_NE(frame, nullptr);
    return frame;
  };
  const auto inC = [](const std::string& Body) {
    return "object F: TForm\n  inline C: TTestFrameC\n    Left = 8\n    Top = 8\n" + Body + "  end\nend\n";
  };
  const Case cases[] = {
      {"a caption set back to empty",
       inC("    inherited Button1: TButton\n      Caption = ''\n    end\n"),
       {"      Caption = ''"},
       [&](TForm* f) {
         TTestFrameC* c = frameC(f);
         ASSERT_NE(c, nullptr);
         EXPECT_EQ(Find<TButton>(c, "Button1")->Caption(), "");
         EXPECT_EQ(Find<TButton>(c, "Button2")->Caption(), "Two");
       }},
      {"a handler taken away",
       inC("    inherited Button1: TButton\n      OnClick = nil\n    end\n"),
       {"      OnClick = nil"},
       [&](TForm* f) {
         TTestFrameC* c = frameC(f);
         ASSERT_NE(c, nullptr);
         EXPECT_FALSE(Find<TButton>(c, "Button1")->OnClick);
         EXPECT_EQ(Find<TButton>(c, "Button1")->Caption(), "Go");
       }},
      {"the frame's popup menu taken away",
       inC("    PopupMenu = nil\n"),
       {"    PopupMenu = nil"},
       [&](TForm* f) {
         TTestFrameC* c = frameC(f);
         ASSERT_NE(c, nullptr);
         EXPECT_EQ(c->PopupMenu(), nullptr);
         EXPECT_NE(Find<TPopupMenu>(c, "PM"), nullptr);
       }},
      {"a view style set back to its default",
       inC("    inherited LV: TListView\n      ViewStyle = vsIcon\n    end\n"),
       {"      ViewStyle = vsIcon"},
       [&](TForm* f) {
         TTestFrameC* c = frameC(f);
         ASSERT_NE(c, nullptr);
         EXPECT_EQ(Find<TListView>(c, "LV")->ViewStyle(), vsIcon);
         EXPECT_EQ(Find<TListView>(c, "LV")->Columns()->Count(), 2);
       }},
      {"the frame's columns emptied",
       inC("    inherited LV: TListView\n      Columns = <>\n    end\n"),
       {"      Columns = <>"},
       [&](TForm* f) {
         TTestFrameC* c = frameC(f);
         ASSERT_NE(c, nullptr);
         EXPECT_EQ(Find<TListView>(c, "LV")->Columns()->Count(), 0);
         EXPECT_EQ(Find<TListView>(c, "LV")->ViewStyle(), vsReport);
       }},
      {"a button moved before its sibling",
       inC("    inherited Button2: TButton [0]\n    end\n"),
       {"    inherited Button2: TButton [0]"},
       [&](TForm* f) {
         TTestFrameC* c = frameC(f);
         ASSERT_NE(c, nullptr);
         ASSERT_EQ(c->ControlCount(), 3);
         EXPECT_EQ(c->Controls(0), Find<TButton>(c, "Button2"));
         EXPECT_EQ(c->Controls(1), Find<TButton>(c, "Button1"));
         EXPECT_EQ(c->Controls(2), Find<TListView>(c, "LV"));
       }},
      {"a reference two frames deep",
       "object F: TForm\n"
       "  ActiveControl = Nested.Inner.Edit1\n"
       "  inline Nested: TTestFrameB\n"
       "    Width = 300\n"
       "    Height = 200\n"
       "  end\n"
       "end\n",
       {"  ActiveControl = Nested.Inner.Edit1"},
       [](TForm* f) {
         auto* nested = Find<TTestFrameB>(f, "Nested");
         ASSERT_NE(nested, nullptr);
         auto* inner = Find<TTestFrameA>(nested, "Inner");
         ASSERT_NE(inner, nullptr);
         EXPECT_EQ(f->ActiveControl(), Find<TEdit>(inner, "Edit1"));
         EXPECT_EQ(Find<TEdit>(inner, "Edit1")->Text(), "inner edit");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = c.text, first;
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(round);
      TForm* form = nullptr;
      try {
        form = LoadShown(text);
      } catch (const Exception& e) {
        ADD_FAILURE() << e.Message() << "\n" << text;
        break;
      }
      c.check(form);
      text = SaveText(form);
      System::Free(form);
      wintest::Pump();
      for (const std::string& line : c.lines) EXPECT_EQ(Count(text, line), 1) << line << " in\n" << text;
      if (round == 1) first = text;
      if (round == 2) {
        EXPECT_EQ(text, first);
      }
    }
  }
  EXPECT_EQ(g_framesA, 0);
  EXPECT_EQ(g_framesB, 0);
}

// Frames a form cannot hold are refused with the component and the line;
// nothing is left behind and the program goes on.
TEST(Frames, FramesAFormCannotHoldAreRefusedWithTheirPlace) {
  RegisterTestClasses();
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"object F: TForm\n"
       "  inline Frame1: TTestFrameA\n"
       "    inherited Button1: TLabel\n"
       "    end\n"
       "  end\n"
       "end\n",
       "Error reading Button1 on line 3: Button1 is a TButton, not a TLabel"},
      {"object F: TForm\n  inline Frame41: TTestFrameNoFile\n  end\nend\n",
       "Error reading Frame41 on line 2: Resource TTestFrameNoFile not found"},
      {"object F: TForm\n  object Frame42: TTestFrameNoFile\n  end\nend\n",
       "Error reading Frame42 on line 2: Resource TTestFrameNoFile not found"},
      {"object F: TForm\n  object P: TPanel\n    inline Looped: TTestFrameLoop\n    end\n  end\nend\n",
       "Error reading Looped on line 3: Error reading Again: TTestFrameLoop holds an instance of itself"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      TForm* form = LoadShown(c.text);
      System::Free(form);
      ADD_FAILURE() << "loaded";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message().rfind(c.message, 0), 0u) << e.Message();
    }
    EXPECT_EQ(g_framesA, 0);
  }
  // A root made from the text by its class name.
  try {
    System::Free(Filer::ReadComponentText("object Form9: TForm9\n  Left = 1\nend\n", nullptr));
    ADD_FAILURE() << "loaded";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Error reading Form9 on line 1: Class TForm9 not found");
  }
  // Made at run time, the looping frame is refused the same way.
  EXPECT_THROW(System::Free(Forms::Create<TTestFrameLoop>(nullptr)), EReadError);
  // And the frames that can be held still load.
  TForm* form = LoadShown("object F: TForm\n  inline C: TTestFrameC\n  end\nend\n");
  EXPECT_NE(Find<TTestFrameC>(form, "C"), nullptr);
  System::Free(form);
  wintest::Pump();
}

}  // namespace
