// The portable halves of the program's units: file-name splitting, the
// message service, the message box's flags and layout, the password filter,
// the reader choice rule and the gradient.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Auswahlform.h"
#include "app/Kennwort.h"
#include "app/MessageLayout.h"
#include "app/Msg.h"
#include "app/Renbwimg.h"
#include "appcore/Globals.h"
#include "appcore/Translator.h"
#include "tools/langc/LangCompiler.h"

namespace {

// The directory comes without its closing backslash and the extension with its dot. The last dot
// splits, but only behind the last separator, so "Da.ten\ohnepunkt" has no extension. In
// "C:karte.CHI" the colon ends the directory.
TEST(Globals, SplitFileName) {
  struct Case {
    const char *path, *dir, *name, *ext;
  } cases[] = {
      {"C:\\Daten\\Karten\\201231235959_.CHI", "C:\\Daten\\Karten", "201231235959_", ".CHI"},
      {"C:\\Daten\\ohnepunkt", "C:\\Daten", "ohnepunkt", ""},
      {"C:\\Da.ten\\ohnepunkt", "C:\\Da.ten", "ohnepunkt", ""},
      {"karte.tar.chi", "", "karte.tar", ".chi"},
      {"C:karte.CHI", "C:", "karte", ".CHI"},
      {"\\\\server\\teil\\k.CHI", "\\\\server\\teil", "k", ".CHI"},
  };
  for (const auto& c : cases) {
    std::string dir, name, ext;
    Globals::SplitFileName(c.path, dir, name, ext);
    EXPECT_EQ(dir, c.dir) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
    EXPECT_EQ(ext, c.ext) << c.path;
  }
}

// Message texts from a language file beside a stand-in executable.
class MsgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "msg_test";
    std::filesystem::create_directories(dir_);
    Translator::SetExePath(dir_ + "/Prog.exe");
    // Must stand before Load: the id selects the language file, and 0x09 goes with the .ENG suffix
    // that Load writes.
    Translator::SetSystemLanguageId(0x09);
    // Stands in for the message box: it records each call and answers with answer_. The lambda
    // holds this, so TearDown has to take it out before the fixture is gone.
    Msg::SetPresenter([this](const std::string& text, const std::string& caption, int flags) {
      shown_.push_back({text, caption, flags});
      return answer_;
    });
  }
  void TearDown() override {
    Msg::SetPresenter(nullptr);
    Translator::Translator.Release();
    // The language id outlives the fixture, so it is set back for the tests that follow.
    Translator::SetSystemLanguageId(-1);
    std::filesystem::remove_all(dir_);
  }
  void Load(const Langc::Entries& e) {
    const auto bytes = Langc::BuildLanguageFile(e);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before LoadLanguage reads it.
    std::ofstream(dir_ + "/Prog.ENG", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Translator::Translator.Release();
    Translator::Translator.LoadLanguage("");
    // A failing ASSERT leaves only Load, not the test that called it.
    ASSERT_NE(Translator::Translator.Table(), nullptr);
  }
  struct Shown {
    std::string text, caption;
    int flags;
  };
  std::vector<Shown> shown_;
  // The value the presenter returns; MessageById is expected to hand it through unchanged.
  int answer_ = 7;
  std::string dir_;
};

// No Load here, so the lookup for message 302 finds no table and the key itself becomes the text.
TEST_F(MsgTest, WithoutATableTheKeysAreShownWithTheDefaultCaption) {
  EXPECT_EQ(Msg::MessageById(0, 0x30, 302), 7);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, "MRC_CardNon");
  EXPECT_EQ(shown_[0].caption, "");
  EXPECT_EQ(shown_[0].flags, 0x30);
}

TEST_F(MsgTest, CaptionIdsAbove200AreTranslated) {
  Load({{"MRC_ApplVers", "Mirobex"}, {"MRC_CardNon", "No reader"}});
  Msg::DefaultCaption = "default";
  // The ids on both sides of the limit: 200 still takes DefaultCaption, 201 is looked up and gives
  // the text of MRC_ApplVers.
  Msg::MessageById(200, 0, 302);
  Msg::MessageById(201, 0, 302);
  // Cleared before the assertions, because a failing ASSERT would return early and leave the
  // global caption to later tests.
  Msg::DefaultCaption.clear();
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_EQ(shown_[0].caption, "default");
  EXPECT_EQ(shown_[1].caption, "Mirobex");
}

TEST_F(MsgTest, TextsAreFormatsBoundedByTheirArguments) {
  Load({{"MRC_CardSize", "Size %d of %s"},
        {"MRC_CardFh", "Reader error"},
        {"MRC_FileOpen", "%s %s %s %n %d"},
        {"MRC_CardBdel", " - deleted %d"}});
  EXPECT_EQ(Msg::MessageText(350, {42, "card"}), "Size 42 of card");
  EXPECT_EQ(Msg::MessageText(327, {1, 2, 3}), "Reader error");  // extra arguments ignored
  // More conversions than arguments: nothing is read that was not given.
  const std::string t = Msg::MessageText(251, {"a"});
  // Only the beginning is fixed: the one argument fills the first %s, and what the unfilled
  // conversions leave behind is not prescribed.
  EXPECT_EQ(t.rfind("a", 0), 0u);
  // The second text is appended as it is, not formatted.
  EXPECT_EQ(Msg::MessageText(327, {}, 314), "Reader error - deleted %d");
}

TEST_F(MsgTest, LongTextsAreCutToTheBuffer) {
  Load({{"MRC_FileOpen", "%s"}, {"MRC_CardBdel", std::string(600, 'y')}});
  const std::string longArg(5000, 'x');
  EXPECT_EQ(Msg::MessageText(251, {longArg}).size(), Msg::kTextBuffer - 1);
  // 700 and 600 characters make 1300, more than the buffer holds. The first 700 must survive
  // whole, so the cut falls into the appended text: the limit is on the sum, not on each text.
  const std::string two = Msg::MessageText(251, {std::string(700, 'x')}, 314);
  EXPECT_EQ(two.size(), Msg::kTextBuffer - 1);
  EXPECT_EQ(two.substr(0, 700), std::string(700, 'x'));
  // The same limit on the way to the presenter, with the first text alone already too long.
  Msg::MessageById2(0, 0x10, 251, 314, longArg);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text.size(), Msg::kTextBuffer - 1);
}

// The last hex digit picks the buttons, the middle one the icon, the first the default button from
// 0. 0x124 is set 4 (Ja, Nein), icon 2 (Quest) and default 1, so Nein. Values out of range fall
// back: 0x20F has an unknown set and gives Ok alone, where default 2 becomes 0; 0x303 asks for a
// fourth button of three and also gets 0; 0x50 shows no icon.
TEST(MessageLayout, FlagsPickButtonsIconAndDefault) {
  using B = Message::Button;
  using I = Message::Icon;
  struct Case {
    int flags;
    std::vector<B> buttons;
    I icon;
    int32_t colour;
    int def;
  } cases[] = {
      {0x124, {B::Ja, B::Nein}, I::Quest, 0xFF0000, 1},
      {0x20F, {B::Ok}, I::None, 0, 0},
      {0x10, {B::Ok}, I::Error, 0x0000FF, 0},
      {0x30, {B::Ok}, I::Warn, 0x000080, 0},
      {0x41, {B::Ok, B::Cancel}, I::Info, 0x000000, 0},
      {0x222, {B::Abort, B::Retry, B::Ignor}, I::Quest, 0xFF0000, 2},
      {0x303, {B::Ja, B::Nein, B::Cancel}, I::None, 0, 0},
      {0x105, {B::Retry, B::Cancel}, I::None, 0, 1},
      {0x50, {B::Ok}, I::None, 0, 0},
  };
  for (const auto& c : cases) {
    const auto k = Message::DecodeFlags(c.flags);
    EXPECT_EQ(k.buttons, c.buttons) << std::hex << c.flags;
    EXPECT_EQ(k.icon, c.icon) << std::hex << c.flags;
    EXPECT_EQ(k.textColor, c.colour) << std::hex << c.flags;
    EXPECT_EQ(k.defaultIndex, c.def) << std::hex << c.flags;
  }
  // The results equal Win32's IDOK (1) to IDNO (7), so they compare directly with the answers of
  // MessageBox.
  EXPECT_EQ(Message::ResultOf(B::Ok), 1);
  EXPECT_EQ(Message::ResultOf(B::Cancel), 2);
  EXPECT_EQ(Message::ResultOf(B::Abort), 3);
  EXPECT_EQ(Message::ResultOf(B::Retry), 4);
  EXPECT_EQ(Message::ResultOf(B::Ignor), 5);
  EXPECT_EQ(Message::ResultOf(B::Ja), 6);
  EXPECT_EQ(Message::ResultOf(B::Nein), 7);
}

TEST(MessageLayout, AShortTextUnderALongCaption) {
  Message::TLayoutInput in;
  in.buttonCount = 1;
  in.captionWidth = 400;
  in.widestLine = 50;
  in.lineCount = 1;
  in.textHeight = 13;
  const auto l = Message::ComputeLayout(in);
  // The caption decides the width: 400 + 25 is more than the 70 + 70 + 30 the text needs. The
  // single line still gets a memo three text heights tall, 3 x 13 = 39.
  EXPECT_EQ(l.formWidth, 425);
  EXPECT_EQ(l.memoWidth, 70);
  EXPECT_EQ(l.memoHeight, 39);
  EXPECT_EQ(l.formHeight, 16 + 39 + 70);
  EXPECT_EQ(l.buttonTop, l.formHeight - 20 - 40);
  // 135 is the row for one button, 85 + 25 and a closing gap of 25. Centred in 425 it starts at
  // 145, and the button itself at 170.
  EXPECT_EQ(l.buttonLeft[0], (425 - 135) / 2 + 25);
}

TEST(MessageLayout, ButtonsAreCentredAndTheTextWidensTheForm) {
  Message::TLayoutInput in;
  in.buttonCount = 3;
  in.captionWidth = 0;
  in.widestLine = 500;
  in.lineCount = 4;
  const auto l = Message::ComputeLayout(in);
  // 70 left of the memo, the widest line of 500 plus 20, and 30 to the right make 620. The button
  // row is 355 wide, so the buttons start at 157, 267 and 377.
  EXPECT_EQ(l.formWidth, 70 + 520 + 30);
  const int buttons = 3 * (85 + 25) + 25;
  EXPECT_EQ(l.buttonLeft[0], (620 - buttons) / 2 + 25);
  EXPECT_EQ(l.buttonLeft[1], l.buttonLeft[0] + 85 + 25);
  EXPECT_EQ(l.buttonLeft[2], l.buttonLeft[1] + 85 + 25);
  // Without text or caption the buttons set the width.
  Message::TLayoutInput narrow;
  narrow.buttonCount = 3;
  narrow.widestLine = 0;
  EXPECT_EQ(Message::ComputeLayout(narrow).formWidth, buttons);
}

TEST(MessageLayout, NeverWiderThanTheWorkArea) {
  // The text wraps at 550 where the screen holds that, narrower where not.
  EXPECT_EQ(Message::WrapWidth(0, 70), 550);
  EXPECT_EQ(Message::WrapWidth(1280, 70), 550);
  // 670 is the narrowest work area that still holds the full 550; at 600 the text wraps at 480.
  EXPECT_EQ(Message::WrapWidth(70 + 550 + 50, 70), 550);
  EXPECT_EQ(Message::WrapWidth(600, 70), 600 - 70 - 50);
  Message::TLayoutInput in;
  in.workAreaWidth = 600;
  // A line of 476 gives a memo of 496 and a form of 70 + 496 + 30 = 596, just inside the 600.
  in.widestLine = Message::WrapWidth(600, 70) - 4;
  in.lineCount = 5;
  EXPECT_LE(Message::ComputeLayout(in).formWidth, 600);
  // A caption wider than the screen: the box keeps to the work area.
  in.captionWidth = 2000;
  const auto l = Message::ComputeLayout(in);
  EXPECT_EQ(l.formWidth, 600);
  EXPECT_LE(70 + l.memoWidth + 30, 600);
  // buttonCount was never set, yet the row is 135 wide: the default input counts as one button.
  EXPECT_EQ(l.buttonLeft[0], (600 - 135) / 2 + 25);
}

TEST(MessageLayout, MemoSwallowsClicksAndContextMenusOnly) {
  for (unsigned m : {0x201u, 0x202u, 0x203u, 0x206u, 0x207u, 0x208u, 0x209u, 0x21u, 0x7Bu})
    EXPECT_TRUE(Message::MemoSwallows(m)) << std::hex << m;
  // 0x204 and 0x205 must pass although 0x203 and 0x206 on either side are swallowed, so one range
  // check cannot replace the list.
  for (unsigned m : {0x204u, 0x205u, 0x200u, 0x100u, 0x102u, 0x0Fu})
    EXPECT_FALSE(Message::MemoSwallows(m)) << std::hex << m;
  // Tab goes round: the last button leads back to the first, and a single button keeps the focus.
  EXPECT_EQ(Message::NextOnTab(1, 2), 0);
  EXPECT_EQ(Message::NextOnTab(0, 3), 1);
  EXPECT_EQ(Message::NextOnTab(0, 1), 0);
}

TEST(Kennwort, OnlyDigitsLettersControlAndHighCharactersPass) {
  for (int c = 0; c < 256; ++c) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    // Only 32 to 127 can be rejected. Where char is signed, codes from 128 arrive as negative
    // values and still have to pass.
    const bool expected = c >= 32 && c <= 127 && !alnum;
    EXPECT_EQ(Kennwort::Rejected(static_cast<char>(c)), expected) << c;
  }
  int dropped = 0;
  EXPECT_EQ(Kennwort::FilterText("a-1", dropped), "a1");
  EXPECT_EQ(dropped, 1);
  // The literal is split because "e" would otherwise be read as a further hex digit of \xDF. Two
  // blanks and the exclamation mark are dropped, and the count is set afresh: 3, not 1 + 3.
  EXPECT_EQ(Kennwort::FilterText("Gr\xFC\xDF" "e 2 Sie!", dropped), "Gr\xFC\xDF" "e2Sie");
  EXPECT_EQ(dropped, 3);
}

TEST(Auswahlform, TheTickRule) {
  std::vector<bool> ticks{true, false};
  int chosen = 0;
  ticks[1] = true;  // the user ticks the second reader
  // ClickCheck works on the ticks in place and returns the chosen index. The newly ticked entry
  // wins over the old choice, whose tick is removed.
  chosen = Auswahlform::ClickCheck(ticks, chosen);
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(ticks, (std::vector<bool>{false, true}));
  ticks[1] = false;  // unticking the chosen one changes nothing
  chosen = Auswahlform::ClickCheck(ticks, chosen);
  EXPECT_EQ(chosen, 1);
  // The tick is not put back: the choice stays 1 although no entry is ticked any more.
  EXPECT_EQ(ticks, (std::vector<bool>{false, false}));
  ticks = {true, false, true};  // the first ticked one other than the chosen one wins
  EXPECT_EQ(Auswahlform::ClickCheck(ticks, 2), 0);
  EXPECT_EQ(ticks, (std::vector<bool>{true, false, false}));
}

TEST(Renbwimg, GradientColumns) {
  EXPECT_EQ(Renbwimg::GradientColumn(0x000000, 0xFFFFFF, 256, 0), 0x000000u);
  // 255 * 128 / 256 is 127.5 and is cut to 0x7F. The last column gives 254, so the end colour
  // itself is never reached.
  EXPECT_EQ(Renbwimg::GradientColumn(0x000000, 0xFFFFFF, 256, 128), 0x7F7F7Fu);
  EXPECT_EQ(Renbwimg::GradientColumn(0x000000, 0xFFFFFF, 256, 255), 0xFEFEFEu);
  for (int x = 0; x < 256; ++x) {
    // For a falling channel the cut product is subtracted, so the middle is 255 - 127 = 128, not
    // 127. Rounding goes towards the start colour in both directions.
    const uint32_t v = static_cast<uint32_t>(255 - (255 * x) / 256);
    EXPECT_EQ(Renbwimg::GradientColumn(0xFFFFFF, 0x000000, 256, x), v | v << 8 | v << 16) << x;
  }
  // Channels are independent: red rises while blue falls.
  EXPECT_EQ(Renbwimg::GradientColumn(0xFF0000, 0x0000FF, 2, 1), 0x80007Fu);
  // The high byte of stored colour values is ignored.
  EXPECT_EQ(Renbwimg::GradientColumn(0x80000000, 0x00000010, 16, 8), 0x000008u);
}

}  // namespace
