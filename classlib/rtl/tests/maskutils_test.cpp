/*
 * Checks edit masks in two ways: as a converter between stored text and displayed text, and as an
 * editor driven by keys. Play starts from the empty edit text of a mask, feeds a small key script
 * to the editing functions and returns the final state with the number of refused inputs. The mask
 * object itself holds the rules, while text, caret and selection live in a TMaskEditState that the
 * functions change. The displayed text keeps the length of the mask throughout.
 */
#include "classlib/rtl/MaskUtils.h"

#include <gtest/gtest.h>

#include "classlib/rtl/SysUtils.h"

namespace maskutils_test {

using namespace Maskutils;

namespace {

// Runs a key script on an empty masked edit: plain characters are typed;
// {L} {R} {H} {E} move the caret, {B} is backspace, {D} delete, {P:text}
// pastes, {S:start:length} selects. Counts refused keys.
struct Played {
  TMaskEditState s;
  int refused = 0;
};

// Interprets the script from left to right. A brace always opens a command and needs its closing
// brace, so a brace can neither be typed nor pasted. Only typed characters and pastes can count as
// refused; caret moves and deletions have no result that is looked at.
Played Play(const TEditMask& m, const std::string& script) {
  Played r;
  r.s.Text = m.EmptyEditText();
  CaretHome(m, r.s);
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '{') {
      if (!InputChar(m, r.s, script[i])) ++r.refused;
      continue;
    }
    const size_t close = script.find('}', i);
    const std::string cmd = script.substr(i + 1, close - i - 1);
    i = close;
    if (cmd == "L") CaretLeft(m, r.s);
    if (cmd == "R") CaretRight(m, r.s);
    if (cmd == "H") CaretHome(m, r.s);
    if (cmd == "E") CaretEnd(m, r.s);
    if (cmd == "B") Backspace(m, r.s);
    if (cmd == "D") DeleteKey(m, r.s);
    // A paste counts as one refusal however much of it went in: {P:12a4} on 0000 leaves 12__ and
    // still adds 1.
    if (cmd.rfind("P:", 0) == 0 && !Paste(m, r.s, cmd.substr(2))) ++r.refused;
    if (cmd.rfind("S:", 0) == 0) {
      const size_t colon = cmd.find(':', 2);
      // Sets the selection directly, without the caret functions, so a script can place it on a
      // literal or across several.
      r.s.SelStart = std::stoul(cmd.substr(2, colon - 2));
      r.s.SelLength = std::stoul(cmd.substr(colon + 1));
    }
  }
  return r;
}

// Expected outcome of one script: edit is the displayed text with its blanks, text the value
// handed to the program, and firstError the first position not validly filled, or npos when there
// is none.
struct KeyCase {
  const char* mask;
  const char* keys;
  const char* edit;
  const char* text;
  size_t caret;
  int refused;
  size_t firstError;
};

TEST(MaskEdit, KeystrokesGiveEditTextAndText) {
  // Typing 1/5/2020 into !90/90/0000 shows how the caret works. The 1 goes to position 0; the
  // slash does not fit the optional digit at 1 and is refused; the 5 goes to 1 and the caret jumps
  // over the literal to 3. The second slash is accepted without effect, since its literal was just
  // passed. 2020 then fills 3, 4, 6 and 7, which leaves the required position 8 as the first
  // error. A paste differs: its slash moves on to the next matching literal and leaves a blank
  // behind.
  const KeyCase cases[] = {
      // The program's date masks.
      {"!99/99/9999;1; ", "12052020", "12/05/2020", "12/05/2020", 10, 0, npos},
      {"!99/99/9999;1; ", "1205", "12/05/    ", "12/05/    ", 6, 0, npos},
      {"!90/90/0000;1; ", "1/5/2020", "15/20/20  ", "15/20/20  ", 8, 1, 8},
      {"!9999/99/99;1;", "20201231", "2020/12/31", "2020/12/31", 10, 0, npos},
      // The hex mask: six required alphanumerics, spaces as blanks.
      {"AAAAAA;1; ", "ab12", "ab12  ", "ab12  ", 4, 0, 4},
      {"AAAAAA;1; ", "ab-1z9x", "ab1z9x", "ab1z9x", 6, 1, npos},
      // Literals not saved: Text has only what was entered.
      {"000;0;_", "12", "12_", "12", 2, 0, 2},
      {"000;0;_", "123", "123", "123", 3, 0, npos},
      {"000;0;_", "1234", "123", "123", 3, 1, npos},
      // Case directives.
      {">LL<ll;0;_", "abCD", "ABcd", "ABcd", 4, 0, npos},
      {">L<>l;0;_", "aB", "AB", "AB", 2, 0, npos},
      {"LL;0;_", "a1b", "ab", "ab", 2, 1, npos},
      // Escaped mask characters are literals.
      {"\\A\\0-00;1;_", "5x7", "A0-57", "A0-57", 5, 1, npos},
      // Digits with sign, any character.
      {"#99;1;_", "-5", "-5_", "-5 ", 2, 0, npos},
      {"#99;1;_", "x+", "+__", "+  ", 1, 1, npos},
      {"CCc;0;_", " ?", " ?_", " ?", 2, 0, npos},
      // Spaces fill optional positions as blanks only.
      {"0900;0;_", "1 23", "1_23", "1 23", 4, 0, npos},
      {"0000;0;_", "1 ", "1___", "1", 1, 1, 1},
      // Backspace and delete blank without shifting; literals stay.
      {"000;0;_", "123{B}{B}", "1__", "1", 1, 0, 1},
      {"00-00;1;_", "1234{H}{D}", "_2-34", " 2-34", 0, 0, 0},
      {"00-00;1;_", "12{B}", "1_-__", "1 -  ", 1, 0, 1},
      {"00-00;1;_", "1234{S:1:3}{D}", "1_-_4", "1 - 4", 1, 0, 1},
      // The caret skips literals both ways.
      {"00-00;1;_", "12{L}9", "19-__", "19-  ", 3, 0, 3},
      {"00-00;1;_", "{H}{R}{R}7", "__-7_", "  -7 ", 4, 0, 0},
      {"00-00;1;_", "{E}{L}{L}5", "__-5_", "  -5 ", 4, 0, 0},
      {"00-00;1;_", "{E}1", "__-__", "  -  ", 5, 1, 0},
      // Typing the literal at the caret steps over it.
      {"00-00;1;_", "12-3", "12-3_", "12-3 ", 4, 0, 4},
      // Typing over a selection replaces it.
      {"00-00;1;_", "1234{S:0:5}9", "9_-__", "9 -  ", 1, 0, 1},
      {"00-00;1;_", "1234{S:0:5}x", "12-34", "12-34", 0, 1, npos},
      // Paste: never past the mask, literals stepped over, stops at a bad character.
      {"00-00;1;_", "{P:123456789}", "12-34", "12-34", 5, 1, npos},
      {"99/99/9999;1;_", "{P:1/5/2020}", "1_/5_/2020", "1 /5 /2020", 10, 0, npos},
      {"99/99/9999;1;_", "{P:12/05/2020}", "12/05/2020", "12/05/2020", 10, 0, npos},
      {"0000;1;_", "{P:12a4}", "12__", "12  ", 2, 1, 2},
      {"00-00;1;_", "12{H}{R}{P:987}", "19-87", "19-87", 5, 0, npos},
      {"00;0;_", "{S:0:2}{P:}", "__", "", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " keys " + c.keys);
    TEditMask m(c.mask);
    Played r = Play(m, c.keys);
    EXPECT_EQ(r.s.Text, c.edit);
    // With literals saved, blanks come back as spaces, so -5_ gives "-5 ". Without them, blanks at
    // the end are dropped, while inner ones stay as spaces: 1_23 gives "1 23".
    EXPECT_EQ(m.TextFromEdit(r.s.Text), c.text);
    EXPECT_EQ(r.s.SelStart, c.caret);
    EXPECT_EQ(r.refused, c.refused);
    EXPECT_EQ(m.FirstError(r.s.Text), c.firstError);
    // No key, paste or deletion may lengthen or shorten the displayed text.
    EXPECT_EQ(r.s.Text.size(), m.Length());
  }
}

TEST(MaskEdit, FieldsOfTheMask) {
  struct {
    const char* mask;
    size_t length;
    char blank;
    bool save, reversed;
  } cases[] = {
      {"!99/99/9999;1; ", 10, ' ', true, true},
      {"!9999/99/99;1;", 10, '_', true, true},
      {"AAAAAA;1; ", 6, ' ', true, false},
      {"000;0;*", 3, '*', false, false},
      {"000", 3, '_', true, false},
      {"\\;0", 2, '_', true, false},
      {"<>>L", 1, '_', true, false},
      {"", 0, '_', true, false},
  };
  // A mask has up to three fields split by semicolons: the pattern, 0 for not saving literals, and
  // the blank character. Left out, they default to saving and an underscore. The exclamation mark
  // and the case directives take no position, so <>>L has length 1, and an escaped semicolon is a
  // literal instead of a field separator.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    TEditMask m(c.mask);
    EXPECT_EQ(m.Length(), c.length);
    EXPECT_EQ(m.Blank(), c.blank);
    EXPECT_EQ(m.SaveLiterals(), c.save);
    EXPECT_EQ(m.Reversed(), c.reversed);
    EXPECT_EQ(m.IsMasked(), c.length != 0);
  }
  EXPECT_EQ(TEditMask("\\;0").EmptyEditText(), ";_");
  // An underscore inside the pattern stands for a literal space.
  EXPECT_EQ(TEditMask("0_0").EmptyEditText(), "_ _");
}

TEST(MaskEdit, SeparatorsComeFromTheLocale) {
  // The separators are global, so they are kept here and put back for the tests that run
  // afterwards.
  const char date = Sysutils::DateSeparator, time = Sysutils::TimeSeparator;
  Sysutils::DateSeparator = '.';
  Sysutils::TimeSeparator = 'h';
  TEditMask d("99/99;1;_"), t("90:00;1;_");
  // Restored before the masks are used: both must have taken their separators when they were
  // constructed.
  Sysutils::DateSeparator = date;
  Sysutils::TimeSeparator = time;
  EXPECT_EQ(d.EmptyEditText(), "__.__");
  EXPECT_EQ(Play(t, "1230").s.Text, "12h30");
  EXPECT_EQ(Play(d, "{P:1.2}").s.Text, "1_.2_");
}

TEST(MaskEdit, TextToEditText) {
  struct {
    const char* mask;
    const char* text;
    const char* edit;
    const char* back;
  } cases[] = {
      {"!99/99/9999;1; ", "12/05/2020", "12/05/2020", "12/05/2020"},
      {"!99/99/9999;1; ", "1/5/2020", " 1/ 5/2020", " 1/ 5/2020"},
      {"!99/99/9999;1; ", "", "  /  /    ", "  /  /    "},
      {"99/99/9999;1;_", "1/5/2020", "1_/5_/2020", "1 /5 /2020"},
      {"00-00;1;_", "12345678", "12-34", "12-34"},
      {"000;0;_", "12345", "123", "123"},
      {"000;0;_", "1a3", "1_3", "1 3"},
      {"!000;0;_", "12", "_12", "12"},
      {"000;0;_", "12", "12_", "12"},
      {">LLL;0;_", "abc", "ABC", "ABC"},
      {"AAAAAA;1; ", "AB12", "AB12  ", "AB12  "},
  };
  // The leading exclamation mark aligns to the right: 1/5/2020 becomes " 1/ 5/2020" with it and
  // "1_/5_/2020" without. A character that does not fit leaves a blank in its place, so 1a3 gives
  // 1_3, and surplus text is cut off. The way back need not restore the input, as those padded
  // dates show.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " <- " + c.text);
    TEditMask m(c.mask);
    const std::string e = m.EditFromText(c.text);
    EXPECT_EQ(e, c.edit);
    EXPECT_EQ(m.TextFromEdit(e), c.back);
  }
}

TEST(MaskEdit, BrokenStateIsRepairedNotOverrun) {
  TEditMask m("00-00;1;_");
  // The text is longer than the mask and the selection runs past its end. The paste must still
  // fill just the four digit positions, stop at caret 5 and report the unused rest by returning
  // false.
  TMaskEditState s{"1234567890-garbage", 0, 7};
  EXPECT_FALSE(Paste(m, s, std::string(1000, '7')));
  EXPECT_EQ(s.Text, "77-77");
  EXPECT_EQ(s.SelStart, 5u);
  // The opposite case: no text at all, yet a caret at 3. The text is first brought to mask length,
  // then the 4 lands at position 3.
  TMaskEditState t{"", 3, 9};
  EXPECT_TRUE(InputChar(m, t, '4'));
  EXPECT_EQ(t.Text, "__-4_");
  // Works position by position: x and y do not fit a digit and become blanks, and everything after
  // the fifth character is dropped.
  EXPECT_EQ(m.Normalize("x9-y9-z"), "_9-_9");
}

}  // namespace

}  // namespace maskutils_test
