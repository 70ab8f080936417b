#include "skin/forms/sCtrlAdapter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sctrladapter_test {

using namespace Sctrladapter;

namespace {

// The lists a program would set: the edit list holds memos and list boxes,
// a name stands under two kinds, and the speed-button list holds a class
// that also exists as a windowed control.
TacClassLists Lists() {
  TacClassLists l;
  l[tpEdit] = SplitNames("TEdit\r\nTMemo\r\nTListBox\r\n");
  l[tpButton] = SplitNames("TButton\nTTwiceListed");
  l[tpBitBtn] = SplitNames("TBitBtn");
  l[tpCheckBox] = SplitNames("TCheckBox\nTRadioButton\nTTwiceListed");
  l[tpSpeedButton] = SplitNames("TSpeedButton\nTWindowedSpeedy");
  l[tpScrollControl] = SplitNames("TScrollBox");
  l[tpScrollBar] = SplitNames("TScrollBar");
  // The manager's defaults leave unused lists as one blank.
  l[5] = SplitNames(" ");
  return l;
}

TEST(CtrlAdapterKind, ClassNameDecidesTheKind) {
  const TacClassLists l = Lists();
  struct Case {
    const char* Name;
    int Kind;
  } cases[] = {
      {"TEdit", tpEdit},
      {"TMemo", tpEdit},
      {"TListBox", tpEdit},
      {"TButton", tpButton},
      {"TBitBtn", tpBitBtn},
      {"TRadioButton", tpCheckBox},
      {"TScrollBox", tpScrollControl},
      {"TScrollBar", tpScrollBar},
      {"TSpeedButton", tpSpeedButton},
      // The lower kind wins.
      {"TTwiceListed", tpButton},
      // Exact names only: no case folding, no base classes, no blanks.
      {"tedit", -1},
      {"TEDIT", -1},
      {"TCustomEdit", -1},
      {"TMaskEdit", -1},
      {" ", -1},
      {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(KindOfClass(c.Name, l), c.Kind) << c.Name;
}

TEST(CtrlAdapterKind, ListTextSplitsIntoNames) {
  EXPECT_EQ(SplitNames("A\r\nB\n\nC"), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_TRUE(SplitNames("").empty());
  // Blanks are no part of a class name; a blank line holds none.
  EXPECT_EQ(SplitNames(" TEdit \r\n \r\n\tTMemo"), (std::vector<std::string>{"TEdit", "TMemo"}));
  EXPECT_TRUE(SplitNames(" ").empty());
}

TEST(CtrlAdapterKind, WrapperAndSectionPerKind) {
  EXPECT_FALSE(KindMakesWrapper(tpSpeedButton));
  EXPECT_FALSE(KindMakesWrapper(-1));
  EXPECT_FALSE(KindMakesWrapper(acThirdCount));
  EXPECT_TRUE(KindMakesWrapper(tpEdit));
  EXPECT_TRUE(KindMakesWrapper(tpScrollBar));
  EXPECT_EQ(WrapperSection(tpScrollControl, ""), "PANEL_LOW");
  EXPECT_EQ(WrapperSection(tpScrollBar, ""), "CHECKBOX");
  EXPECT_EQ(WrapperSection(tpEdit, ""), "");
  EXPECT_EQ(WrapperSection(tpScrollControl, "GROUPBOX"), "GROUPBOX");
}

TEST(CtrlAdapterSupport, DecisionTable) {
  const TacClassLists l = Lists();
  auto win = [](const char* cls, TacSort sort = TacSort::Other) {
    TacControlFacts f;
    f.Sort = sort;
    f.ClassName = cls;
    f.Windowed = true;
    f.HandleAllocated = true;
    return f;
  };
  auto graphic = [](const char* cls, TacSort sort) {
    TacControlFacts f;
    f.Sort = sort;
    f.ClassName = cls;
    return f;
  };
  struct Case {
    const char* What;
    TacControlFacts Facts;
    TacSupport::Answer Answer;
    std::string Section;
  };
  TacControlFacts noHandle = win("TEdit");
  noHandle.HandleAllocated = false;
  TacControlFacts skinned = win("TEdit");
  skinned.AlreadySkinned = true;
  TacControlFacts tagged = win("TEdit");
  tagged.Tag = TagNoSkin;
  TacControlFacts plusTag = win("TEdit");
  plusTag.Tag = 98;
  TacControlFacts taggedLabel = graphic("TLabel", TacSort::Label);
  taggedLabel.Tag = TagNoSkin;
  TacControlFacts frameNoHandle = win("TFrame1", TacSort::Frame);
  frameNoHandle.HandleAllocated = false;
  const Case cases[] = {
      {"listed edit", win("TEdit"), TacSupport::Yes, ""},
      {"unlisted", win("TCustomEdit"), TacSupport::No, ""},
      {"no window yet", noHandle, TacSupport::No, ""},
      {"wrapped already", skinned, TacSupport::No, ""},
      {"tag -98", tagged, TacSupport::No, ""},
      {"tag +98 is no veto", plusTag, TacSupport::Yes, ""},
      {"label asks the event", graphic("TLabel", TacSort::Label), TacSupport::AskEvent, ""},
      {"label tag -98", taggedLabel, TacSupport::No, ""},
      {"listed speed button", graphic("TSpeedButton", TacSort::SpeedButton), TacSupport::AskEvent, ""},
      {"unlisted speed button", graphic("TMySpeedButton", TacSort::SpeedButton), TacSupport::No, ""},
      {"other graphic, even listed", graphic("TEdit", TacSort::OtherGraphic), TacSupport::No, ""},
      {"frame", win("TFrame1", TacSort::Frame), TacSupport::AskEvent, ""},
      {"frame without window", frameNoHandle, TacSupport::No, ""},
      {"form", win("TForm2", TacSort::Form), TacSupport::AskEvent, "FORM"},
      // A windowed class listed only as a speed button still counts as
      // listed here; the item it gets is dropped when no wrapper comes.
      {"windowed in speed list", win("TWindowedSpeedy"), TacSupport::Yes, ""},
  };
  for (const Case& c : cases) {
    const TacSupport s = Supported(c.Facts, l);
    EXPECT_EQ(s.Result, c.Answer) << c.What;
    EXPECT_EQ(s.Section, c.Section) << c.What;
  }
  EXPECT_FALSE(KindMakesWrapper(KindOfClass("TWindowedSpeedy", l)));
}

TEST(CtrlAdapterSupport, AddRoutesAndSections) {
  EXPECT_TRUE(MayAdd(0, true, false));
  EXPECT_FALSE(MayAdd(TagNoSkin, true, false));
  EXPECT_FALSE(MayAdd(0, false, false));
  EXPECT_FALSE(MayAdd(0, true, true));
  EXPECT_EQ(AddRoute(TacSort::Frame), TacAddRoute::FrameAdapter);
  EXPECT_EQ(AddRoute(TacSort::Form), TacAddRoute::FormProvider);
  EXPECT_EQ(AddRoute(TacSort::Other), TacAddRoute::Item);
  EXPECT_EQ(AddRoute(TacSort::Label), TacAddRoute::Skip);
  EXPECT_EQ(NestedFormSection(""), "FORM");
  EXPECT_EQ(NestedFormSection("DIALOG"), "DIALOG");
  EXPECT_STREQ(SpeedButtonSection(true), "SPEEDBUTTON_SMALL");
  EXPECT_STREQ(SpeedButtonSection(false), "SPEEDBUTTON");
}

TEST(CtrlAdapterSupport, LabelsPerPass) {
  // The components pass spares skinned labels and those tagged 98; the
  // controls pass takes them all.
  EXPECT_TRUE(LabelTakesSkin(TacLabelPass::Components, false, 0));
  EXPECT_FALSE(LabelTakesSkin(TacLabelPass::Components, false, TagKeepLabel));
  EXPECT_FALSE(LabelTakesSkin(TacLabelPass::Components, true, 0));
  EXPECT_TRUE(LabelTakesSkin(TacLabelPass::Components, false, -TagKeepLabel));
  EXPECT_TRUE(LabelTakesSkin(TacLabelPass::Controls, false, TagKeepLabel));
}

TEST(CtrlAdapterItems, StepForExistingAndNewItems) {
  EXPECT_EQ(ItemStep(false, false, false), TacItemStep::Hook);
  EXPECT_EQ(ItemStep(true, true, false), TacItemStep::Keep);  // never wrapped twice
  EXPECT_EQ(ItemStep(true, true, true), TacItemStep::Rehook);
  EXPECT_EQ(ItemStep(true, false, false), TacItemStep::Keep);
}

// Items that count how often they are looked at and freed.
struct Item {
  int Id;
  bool Live;
  int Looked = 0;
};

std::vector<int> Ids(const std::vector<Item*>& v) {
  std::vector<int> r;
  for (const Item* i : v) r.push_back(i->Id);
  return r;
}

TEST(CtrlAdapterItems, CleanKeepsOrderAndLooksAtEachOnce) {
  // Two dead items in a row: the second moves into the first's place and
  // must still be examined.
  std::vector<Item> store = {{0, true}, {1, false}, {2, false}, {3, true}, {4, false}};
  std::vector<Item*> items;
  for (Item& i : store) items.push_back(&i);
  std::vector<int> freed;
  CleanItems(
      items,
      [](Item* i) {
        ++i->Looked;
        return i->Live;
      },
      [&](Item* i) { freed.push_back(i->Id); });
  EXPECT_EQ(Ids(items), (std::vector<int>{0, 3}));
  EXPECT_EQ(freed, (std::vector<int>{1, 2, 4}));
  for (const Item& i : store) EXPECT_EQ(i.Looked, 1) << i.Id;
}

TEST(CtrlAdapterItems, RemoveMovesTheLastIntoThePlace) {
  std::vector<Item> store = {{0, true}, {1, true}, {2, true}, {3, true}};
  std::vector<Item*> items;
  for (Item& i : store) items.push_back(&i);
  std::vector<int> freed;
  auto free = [&](Item* i) { freed.push_back(i->Id); };
  EXPECT_TRUE(RemoveAt(items, 1, free));
  EXPECT_EQ(Ids(items), (std::vector<int>{0, 3, 2}));
  // Index equal to the count and below zero: nothing.
  EXPECT_FALSE(RemoveAt(items, 3, free));
  EXPECT_FALSE(RemoveAt(items, -1, free));
  EXPECT_EQ(items.size(), 3u);
  // The last index.
  EXPECT_TRUE(RemoveAt(items, 2, free));
  EXPECT_EQ(Ids(items), (std::vector<int>{0, 3}));
  RemoveAll(items, free);
  EXPECT_TRUE(items.empty());
  EXPECT_EQ(freed, (std::vector<int>{1, 2, 3, 0}));
}

TEST(CtrlAdapterItems, ItemFreedLeavesTheListWhole) {
  // Freeing an item may ask the adapter again (a wrapper giving its window
  // back sends messages): by then the item is out of the list.
  std::vector<Item> store = {{0, true}, {1, true}, {2, true}};
  std::vector<Item*> items;
  for (Item& i : store) items.push_back(&i);
  bool sawSelf = false;
  auto free = [&](Item* i) {
    for (Item* j : items) sawSelf = sawSelf || j == i;
  };
  RemoveAt(items, 0, free);
  store[1].Live = false;
  CleanItems(items, [](Item* i) { return i->Live; }, free);
  RemoveAll(items, free);
  EXPECT_TRUE(items.empty());
  EXPECT_FALSE(sawSelf);
}

}  // namespace

}  // namespace sctrladapter_test
