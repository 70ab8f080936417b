/*
 * Tests the table loader, the lookup by id and the formatter. Language files come from the Langc
 * compiler, are damaged byte by byte or field by field, and must then be refused; the LoadTextTest
 * fixture writes them beside a pretended executable and goes through the global Translator. Since
 * that object and the overrides outlive a test, TearDown puts them back. The remaining tests check
 * the extension choice, the resource table and FormatText.
 */
#include "appcore/Translator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <filesystem>
#include <fstream>

#include "tools/langc/LangCompiler.h"

namespace {

// The smallest image that loads: 4 bytes of magic, 81 heads of -1 (324 bytes of 0xFF), entry count
// 0 and the sum, 336 bytes in all.
std::vector<uint8_t> EmptyTable() {
  std::vector<uint8_t> b = {'d', 'i', 'm', 0};
  b.insert(b.end(), 324, 0xFF);
  b.insert(b.end(), 4, 0);
  uint32_t sum = 0;
  for (uint8_t c : b) sum += c;
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(sum >> (8 * i)));
  return b;
}

// Makes the checksum fit again after damage; without it the loader would stop at the sum and the
// checks behind it would go untested.
void FixSum(std::vector<uint8_t>& b) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 4 < b.size(); ++i) sum += b[i];
  for (int i = 0; i < 4; ++i) b[b.size() - 4 + i] = static_cast<uint8_t>(sum >> (8 * i));
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(HashVcl, HashKey) {
  EXPECT_EQ(HashVcl::HashKey("abc"), 45u);
  EXPECT_EQ(HashVcl::HashKey(""), 0u);
  // The compiler that writes the files and the lookup that reads them have to agree on the bucket.
  EXPECT_EQ(Langc::Bucket("MRC_CardNon"), HashVcl::HashKey("MRC_CardNon"));
}

TEST(HashVcl, EmptyTableLoadsAndGivesDefaults) {
  const auto b = EmptyTable();
  ASSERT_EQ(b.size(), 336u);
  HashVcl t;
  ASSERT_TRUE(t.LoadLanguageBytes(b));
  EXPECT_EQ(t.LookupKey("MRC_NoCard", "def"), "def");
}

TEST(HashVcl, CompiledTableAnswersEveryKey) {
  Langc::Entries e;
  // With "abc" below, 301 keys in 81 buckets put at least four into one of them, so runs longer
  // than one entry are searched too.
  for (int i = 0; i < 300; ++i) e.push_back({"Key" + std::to_string(i), "Text " + std::to_string(i)});
  // An empty text is a hit: the lookup has to return it and not the default "?".
  e.push_back({"abc", ""});
  HashVcl t;
  ASSERT_TRUE(t.LoadLanguageBytes(Langc::BuildLanguageFile(e)));
  for (const auto& [k, v] : e) EXPECT_EQ(t.LookupKey(k, "?"), v) << k;
  EXPECT_EQ(t.LookupKey("key0", "?"), "?");  // case matters
  EXPECT_EQ(t.LookupKey("Key3000", "?"), "?");
}

TEST(HashVcl, AnyChangedByteIsRejected) {
  const auto good = Langc::BuildLanguageFile({{"MRC_NoCard", "No card"}, {"x", "y"}});
  // Flipping this one bit changes the sum by 16, up or down, which the loader must notice. The
  // loop leaves out the four bytes of the sum itself.
  for (size_t i = 0; i + 4 < good.size(); ++i) {
    auto b = good;
    b[i] ^= 0x10;
    HashVcl t;
    EXPECT_FALSE(t.LoadLanguageBytes(b)) << i;
    EXPECT_FALSE(t.Loaded());
  }
  HashVcl t;
  EXPECT_FALSE(t.LoadLanguageBytes({'d', 'i', 'm'}));
}

TEST(HashVcl, DamagedFilesWithAValidSumAreRejected) {
  const auto good = Langc::BuildLanguageFile({{"MRC_NoCard", "No card"}, {"x", "y"}});
  // Fields are addressed from the end: the sum at n - 4, the count at n - 8, the first bucket head
  // at n - 332, and the last entry 8 bytes before that. The last case puts 4 there as key, a valid
  // offset just behind the magic, so what is left to refuse is the run that lost its end mark.
  const size_t n = good.size();
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"entry count too large", [&](auto& b) { Put32(b, n - 8, 1000); }},
      {"entry count huge", [&](auto& b) { Put32(b, n - 8, 0xFFFFFFFFu); }},
      {"key offset outside", [&](auto& b) { Put32(b, n - 332 - 8 * 4, 0x7FFFFFFF); }},
      {"text offset outside", [&](auto& b) { Put32(b, n - 332 - 8 * 4 + 4, n); }},
      {"bucket head outside", [&](auto& b) { Put32(b, n - 332, 99); }},
      {"bucket head below -1", [&](auto& b) { Put32(b, n - 332, 0xFFFFFFF0u); }},
      {"run without end", [&](auto& b) { Put32(b, n - 332 - 8, 4); }},
  };
  for (const auto& c : cases) {
    auto b = good;
    c.damage(b);
    FixSum(b);
    HashVcl t;
    EXPECT_FALSE(t.LoadLanguageBytes(b)) << c.name;
  }
}

class LoadTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("mx_translator_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Translator::SetExePath((dir / "prog.exe").string());
    // Pins the extension to DEU, so the result does not hang on the machine's settings.
    Translator::SetSystemLanguageId(0x0407);
  }
  void TearDown() override {
    Translator::Translator.Release();
    Translator::SetExePath("");
    Translator::SetSystemLanguageId(-1);
  }
  void Write(const std::string& name, const std::vector<uint8_t>& b) {
    std::ofstream f(dir / name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  std::filesystem::path dir;
};

TEST_F(LoadTextTest, WithoutLanguageFileTheKeyIsShown) {
  Translator::Translator.LoadLanguage("");
  EXPECT_EQ(Translator::Translator.Table(), nullptr);
  EXPECT_EQ(LoadText(320), "MRC_NoCard");
  EXPECT_EQ(LoadText(999), "");
}

TEST_F(LoadTextTest, SystemLanguageFileThenFallback) {
  Write("prog.DEU", Langc::BuildLanguageFile({{"MRC_NoCard", "Keine Karte"}}));
  Write("prog.DIM", Langc::BuildLanguageFile({{"MRC_NoCard", "No card"}, {"MRC_CardNon", "x"}}));
  Translator::Translator.LoadLanguage("");
  EXPECT_EQ(LoadText(320), "Keine Karte");
  EXPECT_EQ(LoadText(302), "");        // key missing from the file
  EXPECT_EQ(LoadText(999), "?!999!?");  // id without a resource string
  // The low byte 0x19 has no extension of its own, so DIM is looked for. The second load also
  // replaces the table in use.
  Translator::SetSystemLanguageId(0x0419);
  Translator::Translator.LoadLanguage("");
  EXPECT_EQ(LoadText(320), "No card");
}

TEST_F(LoadTextTest, DamagedSystemLanguageDoesNotFallBack) {
  auto b = Langc::BuildLanguageFile({{"MRC_NoCard", "Keine Karte"}});
  // One changed bit in the string area breaks the checksum, though the file can still be opened.
  b[5] ^= 1;
  Write("prog.DEU", b);
  Write("prog.DIM", Langc::BuildLanguageFile({{"MRC_NoCard", "No card"}}));
  Translator::Translator.LoadLanguage("");
  EXPECT_EQ(Translator::Translator.Table(), nullptr);
  EXPECT_EQ(LoadText(320), "MRC_NoCard");
}

TEST_F(LoadTextTest, NamedLanguageBesideTheProgram) {
  Write("other.DEU", Langc::BuildLanguageFile({{"MRC_NoCard", "Andere"}}));
  Translator::Translator.LoadLanguage("other");
  EXPECT_EQ(LoadText(320), "Andere");
}

#ifdef __linux__
// Bytes this process has read from files so far.
uint64_t BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string name;
  uint64_t value = 0;
  while (io >> name >> value)
    if (name == "rchar:") return value;
  return 0;
}

// A large file beside the program is refused after a few bytes: one of
// another kind by its first bytes, one that begins like a language file by
// its size. A valid file loads from the same place.
TEST_F(LoadTextTest, LargeFilesAreRefusedUnread) {
  const std::vector<uint8_t> magic = {'d', 'i', 'm', 0};
  const std::vector<uint8_t> other = {'M', 'Z', 0x90, 0};
  for (const auto* head : {&other, &magic}) {
    Write("prog.DEU", *head);
    std::filesystem::resize_file(dir / "prog.DEU", 100u << 20);  // sparse
    // A counter stuck at 0 would make the difference below 0 as well and let the test pass for
    // nothing.
    ASSERT_GT(BytesRead(), 0u);
    const uint64_t before = BytesRead();
    Translator::Translator.LoadLanguage("");
    // 64 KiB leaves room for reading the counter and for stream buffers, yet is far below the 100
    // MiB of the file.
    EXPECT_LT(BytesRead() - before, 64u << 10);
    EXPECT_EQ(Translator::Translator.Table(), nullptr);
  }
  Write("prog.DEU", Langc::BuildLanguageFile({{"MRC_NoCard", "Keine Karte"}}));
  Translator::Translator.LoadLanguage("");
  EXPECT_EQ(LoadText(320), "Keine Karte");
}
#endif

TEST(LanguageExtension, PrimaryLanguageDecides) {
  struct Case {
    int id;
    const char* ext;
  } cases[] = {{0x0410, "ITA"}, {0x0407, "DEU"}, {0x0807, "DEU"}, {0x040C, "FRE"},
               {0x0C0A, "SPA"}, {0x0409, "ENG"}, {0x0809, "ENG"}, {0x040E, "HUN"},
               {0x0413, "NLD"}, {0x0813, "NLD"}, {0x0419, "DIM"}, {0x0000, "DIM"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Translator::LanguageExtension(c.id), c.ext) << c.id;
  }
}

TEST(ResourceTable, IdsAreSortedAndKeysUnique) {
  const auto& t = Translator::ResourceTable();
  ASSERT_FALSE(t.empty());
  std::set<std::string> keys;
  for (size_t i = 0; i < t.size(); ++i) {
    if (i > 0) {
      // Strictly ascending ids are what the binary search in ResourceString needs; this also rules
      // out duplicates.
      EXPECT_LT(t[i - 1].first, t[i].first);
    }
    EXPECT_TRUE(keys.insert(t[i].second).second) << t[i].second;
  }
  std::string key;
  ASSERT_TRUE(Translator::ResourceString(1433, key));
  EXPECT_EQ(key, "MRC_Msg213");
}

TEST(FormatText, ConversionsAsPrintf) {
  using Translator::FormatText;
  // Each row is a format, its arguments and the wanted text. The row with the very long width
  // shows the cap of 256: 255 blanks and the digit.
  struct Case {
    std::string format;
    std::vector<Translator::FmtArg> args;
    std::string want;
  } cases[] = {
      {"Fehler CardOs %04X", {0x6a82}, "Fehler CardOs 6A82"},
      {"%d", {0xFFFFFFFFu}, "-1"},
      {"%u", {0xFFFFFFFFu}, "4294967295"},
      {"%02u.%02u", {3, 12}, "03.12"},
      {"[%5s|%-5s]", {"ab", "cd"}, "[   ab|cd   ]"},
      {"%.2s", {"abcdef"}, "ab"},
      {"100%%", {}, "100%"},
      {"%s and %s", {"one"}, "one and "},   // a missing argument prints nothing
      {"%d", {"text"}, "0"},                 // the other kind is converted
      {"%s", {42}, "42"},
      {"%n%p%q", {1}, "%n%p%q"},             // unknown conversions stay
      {"%08x", {0xBEEF}, "0000beef"},
      {"%+d % d", {5, 5}, "+5  5"},
      {"%c", {65}, "A"},
      {"end %", {}, "end %"},
      {"%999999999d", {1}, std::string(255, ' ') + "1"},
      {"%lld", {int64_t{-5000000000}}, "-5000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatText(c.format, c.args), c.want) << c.format;
  EXPECT_EQ(FormatText("%s", {std::string(100, 'a')}, 10).size(), 10u);
}

}  // namespace
