#include "testing/winscard/Scenario.h"

#include <gtest/gtest.h>

namespace mxtest {
namespace {

TEST(WinscardScenario, FullScenarioParses) {
  std::string err;
  auto sc = ParseScenario(
      "# a card that comes and goes\n"
      "reader OMNIKEY CardMan 4040 0\n"
      "reader Other Reader 1   \n"
      "card C002 3 20\n"
      "sample\n"
      "fault B0 2 status 6A82\n"
      "fault D6 0 length -3\n"
      "save C:\\out.chi\n"
      "at 900 remove\n"
      "at 100 insert\n"
      "at 1500 remove-after 4\n"
      "when /tmp/go reader-error\n"
      "when C:\\ok reader-ok\n",
      err);
  ASSERT_TRUE(sc) << err;
  EXPECT_EQ(sc->readers, (std::vector<std::string>{"OMNIKEY CardMan 4040 0", "Other Reader 1"}));
  EXPECT_EQ(sc->version, 0xC002);
  EXPECT_EQ(sc->files, 3);
  EXPECT_EQ(sc->lifeCycle, 0x20);
  EXPECT_TRUE(sc->sample);
  ASSERT_EQ(sc->faults.size(), 2u);
  EXPECT_EQ(sc->faults[0].ins, 0xB0);
  EXPECT_EQ(sc->faults[0].value, 0x6A82);
  EXPECT_EQ(sc->faults[1].value, -3);
  EXPECT_EQ(sc->savePath, "C:\\out.chi");
  // Events come sorted by time; the first insert means no card at the start.
  ASSERT_EQ(sc->events.size(), 3u);
  EXPECT_EQ(sc->events[0].what, "insert");
  EXPECT_EQ(sc->events[2].arg, 4u);
  EXPECT_FALSE(sc->cardAtStart);
  // File-triggered events stay apart, in file order.
  ASSERT_EQ(sc->triggers.size(), 2u);
  EXPECT_EQ(sc->triggers[0].whenFile, "/tmp/go");
  EXPECT_EQ(sc->triggers[0].what, "reader-error");
  EXPECT_EQ(sc->triggers[1].whenFile, "C:\\ok");
}

TEST(WinscardScenario, DefaultsAndReaderlessScenarios) {
  std::string err;
  auto sc = ParseScenario("", err);
  ASSERT_TRUE(sc);
  EXPECT_EQ(sc->readers, std::vector<std::string>{"OMNIKEY CardMan 3x21 0"});
  EXPECT_TRUE(sc->cardAtStart);
  sc = ParseScenario("no-readers\nat 10 remove\nat 20 insert\n", err);
  ASSERT_TRUE(sc);
  EXPECT_TRUE(sc->readers.empty());
  EXPECT_TRUE(sc->cardAtStart);  // removed first, so it was there before
}

TEST(WinscardScenario, BadLinesNameTheirLine) {
  const char* bad[] = {
      "reader\n",
      "card XYZ 4\n",
      "card C806 9\n",
      "fault B0 1 explode\n",
      "fault ZZ 1 mute\n",
      "fault B0 1 status\n",
      "at soon insert\n",
      "at 5 explode\n",
      "at 5 remove-after\n",
      "teleport\n",
      "fault B0 1 length x\n",
      "when\n",
      "when /tmp/x explode\n",
  };
  for (const char* text : bad) {
    std::string err;
    EXPECT_FALSE(ParseScenario(std::string("# first\n") + text, err)) << text;
    EXPECT_EQ(err.rfind("line 2:", 0), 0u) << text << " -> " << err;
  }
}

// Scenario files come from editors of both systems: words apart by tabs or
// runs of blanks, lines ending in CR LF, the last line without an end.
TEST(WinscardScenario, BlanksAndLineEndsBetweenWords) {
  struct Case {
    const char* text;
    int version, files, lifeCycle;
    size_t events;
  };
  const Case cases[] = {
      {"card C002 3 20\n", 0xC002, 3, 0x20, 0},
      {"card\tC002\t\t3   20", 0xC002, 3, 0x20, 0},
      {"  card C002 3\r\nat 5\tremove-after\t7\r\n", 0xC002, 3, 0x10, 1},
      {"sample\r\n\r\n\tcard   C806 4 10 # a comment\r\nat 1 insert", 0xC806, 4, 0x10, 1},
  };
  for (const Case& c : cases) {
    std::string err;
    auto sc = ParseScenario(c.text, err);
    ASSERT_TRUE(sc) << c.text << " -> " << err;
    EXPECT_EQ(sc->version, c.version) << c.text;
    EXPECT_EQ(sc->files, c.files) << c.text;
    EXPECT_EQ(sc->lifeCycle, c.lifeCycle) << c.text;
    EXPECT_EQ(sc->events.size(), c.events) << c.text;
  }
  std::string err;
  auto sc = ParseScenario("at 5 remove-after\t7\r\n", err);
  ASSERT_TRUE(sc) << err;
  EXPECT_EQ(sc->events.at(0).arg, 7u);
  // A name keeps its inner blanks, and a word after the last one is missing.
  sc = ParseScenario("reader  Two\tWords  \r\n", err);
  ASSERT_TRUE(sc) << err;
  EXPECT_EQ(sc->readers, std::vector<std::string>{"Two\tWords"});
  EXPECT_FALSE(ParseScenario("fault B0\t1\r\n", err));
  EXPECT_EQ(err.rfind("line 1:", 0), 0u) << err;
}

}  // namespace
}  // namespace mxtest
