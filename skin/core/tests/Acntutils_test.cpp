/*
 * Pins the text, number, INI, path, message and property helpers by literal inputs and answers,
 * mostly at their edges: reversed bounds, empty text, missing names. The tests for messages, float
 * text and the system version replace process-wide settings and put them back before they end, so
 * a new check there belongs between the change and the restore. The property tests share a fixture
 * that registers a small class first, because the helpers reach its fields by name.
 */
#include "skin/core/Acntutils.h"

#include <gtest/gtest.h>

#include "classlib/rtl/Classes.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/TypInfo.h"

namespace acntutils_test {

using namespace Acntutils;

namespace {

TEST(Acntutils, NumbersAndRectangles) {
  EXPECT_EQ(WidthOf(TRect{10, 0, 5, 0}), -5);
  EXPECT_EQ(WidthOf(TRect{10, 0, 5, 0}, true), 0);
  // The bounds may come in either order, so 5 counts as between 10 and 1.
  EXPECT_TRUE(Between(5, 10, 1));
  EXPECT_FALSE(Between(0, 1, 10));
  // With the limits crossed, 5 is raised to the first one, 10, and not cut back to 1.
  EXPECT_EQ(LimitIt(5, 10, 1), 10);
  EXPECT_EQ(HexToInt("1fh"), 31);
  // One bad digit makes the whole text 0; the valid 1 before it is not kept.
  EXPECT_EQ(HexToInt("1G"), 0);
  EXPECT_EQ(HexToInt(""), 0);
  EXPECT_DOUBLE_EQ(double(StringToFloat("1,5")), 1.5);
  EXPECT_EQ(StringToFloat("x"), 0);
  EXPECT_TRUE(RectInRect(TRect{0, 0, 10, 10}, TRect{0, 0, 10, 10}));
  // The second 50 takes half of what the first one left: 50 + 25 = 75.
  EXPECT_EQ(SumTrans(50, 50), 75);
}

TEST(Acntutils, WordsAndStrings) {
  EXPECT_EQ(ExtractWord(2, "a,,b", ","), "b");
  EXPECT_EQ(WordCount(",,", ","), 0);
  EXPECT_EQ(WordPosition(3, "a b", " "), 0);
  // Matches are taken from the left without overlap: the first two letters become b and the third
  // stays. From the right it would be "ab".
  EXPECT_EQ(ReplaceStr("aaa", "aa", "b"), "ba");
  EXPECT_EQ(ReplaceStr("abc", "", "x"), "abc");
  // The ends are trimmed, the apostrophe becomes a backquote, and CR and LF each become a space,
  // hence two of them.
  EXPECT_EQ(CorrectString(" it's\r\nok "), "it`s  ok");
  Integer pos = 1;
  EXPECT_EQ(ExtractSubStr("ab;cd", pos, ";"), "ab");
  // Positions count from 1: the semicolon is at 3, so the next piece starts at 4. After the last
  // piece pos is 6, one past the five characters.
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(ExtractSubStr("ab;cd", pos, ";"), "cd");
  EXPECT_EQ(pos, 6);
}

TEST(Acntutils, IniTextInStringLists) {
  TStringList lines, sections;
  lines.SetText("junk\n[A]\nKEY=0x1F\nSHORT=0x\n;c\n[B]\nX=1\n");
  GetIniSections(lines, sections);
  EXPECT_EQ(sections.Count(), 2);
  EXPECT_EQ(ReadIniInteger(nullptr, sections, "A", "KEY", 0), 31);
  // A prefix without digits is no number, so the caller's default 9 comes back.
  EXPECT_EQ(ReadIniInteger(nullptr, sections, "A", "SHORT", 9), 9);
  EXPECT_EQ(ReadIniString(nullptr, sections, "B", "X", ""), "1");
  EXPECT_EQ(ReadIniString(nullptr, sections, "C", "X", "d"), "d");
  FreeIniSections(sections);
}

TEST(Acntutils, PathsAndFileNames) {
  EXPECT_EQ(NormalDir("C"), "C:\\");
  EXPECT_EQ(NormalDir("C:\\x/"), "C:\\x\\");
  EXPECT_EQ(NormalDir(""), "");
  EXPECT_TRUE(ValidFileName("C:\\dir\\a.bmp"));
  EXPECT_FALSE(ValidFileName("a?.bmp"));
  EXPECT_FALSE(ValidFileName(""));
}

TEST(Acntutils, MessagesGoThroughTheSink) {
  std::vector<std::pair<std::string, TacMsgKind>> shown;
  SetMessageSink([&](const std::string& t, TacMsgKind k, int) {
    shown.push_back({t, k});
    return 6;
  });
  ShowError("bad");
  EXPECT_TRUE(CustomRequest("sure?"));
  Alert();
  Alert("look");
  Alert(-42);
  EXPECT_TRUE(DeleteRequest());
  // The sink holds a reference to the local list, so it has to go before the list does.
  SetMessageSink(nullptr);
  const std::vector<std::pair<std::string, TacMsgKind>> want{
      {"bad", mkError},    {"sure?", mkConfirmation}, {"Alert", mkWarning},
      {"look", mkWarning}, {"-42", mkWarning},        {"Delete this item?", mkConfirmation}};
  EXPECT_EQ(shown, want);
}

TEST(Acntutils, FloatTextWordCaseAndSystemFamily) {
  // The separators are global. Only EXPECTs stand between here and the restore, so a failed check
  // still reaches it.
  const char decimal = Sysutils::DecimalSeparator, thousand = Sysutils::ThousandSeparator;
  Sysutils::DecimalSeparator = '.';
  Sysutils::ThousandSeparator = ',';
  const struct {
    const char* text;
    bool thousands;
    const char* want;
  } groups[] = {{"-1234567.5", true, "-1,234,567.5"},
                {"-1234567.5", false, "-1234567.5"},
                {"+1000E3", true, "+1,000E3"},
                {"999.99", true, "999.99"},
                {"123456", true, "123,456"},
                {"1234e-2", true, "1,234e-2"},
                {".5", true, ".5"}};
  for (const auto& g : groups) EXPECT_EQ(FormatFloatStr(g.text, g.thousands), g.want) << g.text;

  const struct {
    const char* text;
    bool valid;
    double value;
  } floats[] = {
      {"1.5", true, 1.5}, {"-2e3", true, -2000}, {"1,5", false, 0}, {"1.5x", false, 0}, {"+.", false, 0}};
  for (const auto& f : floats) {
    Extended v = 0;
    EXPECT_EQ(IsValidFloat(f.text, v), f.valid) << f.text;
    if (f.valid) {
      EXPECT_DOUBLE_EQ(double(v), f.value) << f.text;
    }
  }
  // Only the first 63 characters are converted.
  Extended v = 0;
  EXPECT_FALSE(IsValidFloat("1" + std::string(62, '0') + "x", v));
  // The 64th character is still checked, as the x above shows, but a digit there adds nothing: the
  // value stays 7e62.
  EXPECT_TRUE(IsValidFloat("7" + std::string(62, '0') + "9", v));
  EXPECT_DOUBLE_EQ(double(v), 7e62);
  Sysutils::DecimalSeparator = decimal;
  Sysutils::ThousandSeparator = thousand;

  EXPECT_EQ(AnsiProperCase("hello WORLD-foo  bAR", " -"), "Hello World-Foo  Bar");
  EXPECT_EQ(AnsiProperCase("\xC9T\xC9", " "), "\xC9t\xE9");  // Windows-1252 letters

  // The answer turns true at 5.1; 5.0 still gives false.
  const struct {
    int major, minor;
    bool nt;
  } versions[] = {{4, 90, false}, {5, 0, false}, {5, 1, true}, {5, 2, true}, {6, 0, true}, {10, 0, true}};
  for (const auto& c : versions) {
    Sysutils::TOSVersion os;
    os.MajorVersion = c.major;
    os.MinorVersion = c.minor;
    Sysutils::SetOSVersion(&os);
    EXPECT_EQ(IsNTFamily(), c.nt) << c.major << "." << c.minor;
  }
  Sysutils::SetOSVersion(nullptr);
}

}  // namespace

namespace {

// One name is the beginning of another, so a search by substring would confuse them.
enum TTestElem { teA, teAB, teB };
using TTestElems = Set<TTestElem>;

class TPropHolder : public TPersistent {
  MX_CLASS(TPropHolder, TPersistent)
 public:
  TTestElems Elems;
  Integer Count = 7;
  TPropHolder* Child = nullptr;
};

class Properties : public ::testing::Test {
 protected:
  void SetUp() override {
    Typinfo::RegisterEnum<TTestElem>("TTestElem", {"teA", "teAB", "teB"});
    Typinfo::Register<TPropHolder>()
        .Prop("Elems", &TPropHolder::Elems)
        .Prop("Count", &TPropHolder::Count)
        .Prop("Child", &TPropHolder::Child);
  }
};

TEST_F(Properties, ByNameMissingIsNeverAnError) {
  TPropHolder h, child;
  EXPECT_TRUE(HasProperty(&h, "Count"));
  EXPECT_FALSE(HasProperty(&h, "Nope"));
  EXPECT_EQ(GetIntProp(&h, "Count"), 7);
  // A missing property reads as -1, which a real one could hold too; HasProperty tells the two
  // apart.
  EXPECT_EQ(GetIntProp(&h, "Nope"), -1);
  SetIntProp(&h, "Nope", 3);
  EXPECT_EQ(GetObjProp(&h, "Nope"), nullptr);
  SetObjProp(&h, "Child", &child);
  EXPECT_EQ(GetObjProp(&h, "Child"), &child);
}

TEST_F(Properties, SetElementsAreEditedByNameNotBySubstring) {
  TPropHolder h;
  h.Elems = TTestElems{teAB};
  // "teA" is part of "teAB" as text, but not an element of the set.
  EXPECT_FALSE(CheckSetProp(&h, "Elems", "teA"));
  // The result is false although the element is added, so it does not report whether the edit took
  // place.
  EXPECT_FALSE(SetSetPropValue(&h, "Elems", "teA", true));
  EXPECT_EQ(h.Elems, (TTestElems{teA, teAB}));
  EXPECT_FALSE(SetSetPropValue(&h, "Elems", "teA", false));
  EXPECT_EQ(h.Elems, TTestElems{teAB});
  EXPECT_FALSE(SetSetPropValue(&h, "Elems", "teB", false));
  EXPECT_EQ(h.Elems, TTestElems{teAB});
  EXPECT_TRUE(CheckSetProp(&h, "Elems", "teAB"));
  EXPECT_FALSE(CheckSetProp(&h, "Nope", "teAB"));
}

}  // namespace

}  // namespace acntutils_test
