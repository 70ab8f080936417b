/*
 * Checks both the finished language files and the compiler that makes them. The LanguageFiles
 * tests load each Mirobex file through HashVcl and look up the keys of the resource table and the
 * form key list, comparing presence, printf conversions and encoded bytes. The LangCompiler tests
 * need no files: they feed small literals to ParseSource and BuildLanguageFile and check the
 * results byte by byte.
 */
#include "tools/langc/LangCompiler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "appcore/Translator.h"

namespace {

const char* const kExtensions[] = {"DEU", "ENG", "ITA", "FRE", "SPA", "HUN", "NLD", "DIM"};

// An unreadable list gives an empty vector rather than an error, so the caller must check the
// size.
std::vector<std::string> FormKeys() {
  std::ifstream f(std::string(MX_SOURCE_DIR) + "/resources/strings/FormKeys.txt");
  std::vector<std::string> keys;
  std::string line;
  while (std::getline(f, line))
    if (!line.empty() && line[0] != '#') keys.push_back(line);
  return keys;
}

// The printf conversions of a text, in order.
std::string Conversions(const std::string& text) {
  // The final class includes the percent sign, so "%d of %5.1f%%" gives "%d %5.1f %% ".
  static const std::regex conv("%[-+ #0]*[0-9]*(\\.[0-9]+)?[a-zA-Z%]");
  std::string out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), conv); it != std::sregex_iterator(); ++it)
    out += it->str() + " ";
  return out;
}

// EXPECT_TRUE does not stop the test, so a table that failed to load is still returned.
HashVcl Load(const std::string& ext) {
  HashVcl t;
  EXPECT_TRUE(t.LoadLanguageFile(std::string(MX_LANGUAGE_DIR) + "/Mirobex." + ext)) << ext;
  return t;
}

TEST(LanguageFiles, EveryKeyInEveryLanguage) {
  const auto forms = FormKeys();
  ASSERT_GT(forms.size(), 40u);
  for (const char* ext : kExtensions) {
    HashVcl t = Load(ext);
    ASSERT_TRUE(t.Loaded()) << ext;
    // The fallback is a text no translation would hold, so a key with an empty text still counts
    // as present.
    for (const auto& [id, key] : Translator::ResourceTable())
      EXPECT_NE(t.LookupKey(key, "\x01missing"), "\x01missing") << ext << " " << key;
    for (const auto& key : forms)
      EXPECT_NE(t.LookupKey(key, "\x01missing"), "\x01missing") << ext << " " << key;
  }
}

// Order matters as well as kind, since printf arguments are matched by position.
TEST(LanguageFiles, FormatsMatchTheEnglishOnes) {
  HashVcl eng = Load("ENG");
  for (const char* ext : kExtensions) {
    HashVcl t = Load(ext);
    for (const auto& [id, key] : Translator::ResourceTable())
      EXPECT_EQ(Conversions(t.LookupKey(key, "")), Conversions(eng.LookupKey(key, "")))
          << ext << " " << key;
  }
}

TEST(LanguageFiles, TextsAreInTheirCodePage) {
  EXPECT_EQ(Load("DEU").LookupKey("F_ChipCard/CB_Del/Cb", ""), "Nach &dem Speichern l\xF6schen");
  EXPECT_EQ(Load("HUN").LookupKey("MRC_CardWrErr", "").substr(0, 10), "A k\xE1rty\xE1ra");
  // o with double acute is 0xF5 in the Central European code page.
  EXPECT_NE(Load("HUN").LookupKey("MRC_CardInit", "").find("\xF5"), std::string::npos);
  EXPECT_EQ(Load("FRE").LookupKey("FM_Message/Bt_Ja/Ds", ""), "&Oui");
  EXPECT_EQ(Load("ENG").LookupKey("MRC_ChiDatStr", ""), "Logbook card files ");
  EXPECT_EQ(Load("ENG").LookupKey("FM_Mirobex/N1/MNi", ""), "-");
}

TEST(LangCompiler, SourceSyntax) {
  Langc::Entries e;
  std::string err;
  // Covers skipped comments and blank lines, \s as a trailing space, a dropped carriage return, an
  // empty value, and splitting at the first equals sign only.
  ASSERT_TRUE(Langc::ParseSource("# comment\n\nA=x\\ny\\s\r\nB=\nC=a=b\\\\\n", 1252, e, err)) << err;
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0], (std::pair<std::string, std::string>{"A", "x\ny "}));
  EXPECT_EQ(e[1].second, "");
  EXPECT_EQ(e[2].second, "a=b\\");
  // In order: duplicate key, no equals sign, empty key, unknown escape, lone trailing backslash, a
  // character outside 1252, an invalid UTF-8 byte, a truncated sequence.
  struct Bad {
    const char* src;
    int cp;
  } bad[] = {{"A=1\nA=2\n", 1252}, {"no equals\n", 1252},     {"=x\n", 1252},
             {"A=\\q\n", 1252},    {"A=end\\\n", 1252},       {"A=\xC5\x91\n", 1252},
             {"A=\xFF\n", 1252},   {"A=\xE2\x82\n", 1252}};
  for (const auto& b : bad) EXPECT_FALSE(Langc::ParseSource(b.src, b.cp, e, err)) << b.src;
  // U+0151, refused above for 1252, becomes 0xF5 in 1250, and the euro sign becomes 0x80.
  ASSERT_TRUE(Langc::ParseSource("A=\xC5\x91\xE2\x82\xAC\n", 1250, e, err)) << err;
  EXPECT_EQ(e[0].second, "\xF5\x80");
  ASSERT_TRUE(Langc::ParseSource("A=\xC3\xA4\xE2\x82\xAC\xC5\xB8\n", 1252, e, err)) << err;
  EXPECT_EQ(e[0].second, "\xE4\x80\x9F");
}

TEST(LangCompiler, LayoutOfTheFile) {
  const auto b = Langc::BuildLanguageFile({{"abc", "T"}});
  // "dim" NUL, "abc" NUL, "T" NUL, two entries (the key, the end of the run),
  // 81 heads, the count, the sum.
  ASSERT_EQ(b.size(), 4u + 4 + 2 + 16 + 324 + 4 + 4);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), std::string("dim\0", 4));
  // The last 332 bytes are 324 of heads, 4 of count and 4 of sum, so the heads start at 358 - 332
  // = 26.
  const size_t heads = b.size() - 332;
  for (int i = 0; i < 81; ++i) {
    const uint32_t h = b[heads + 4 * i] | (b[heads + 4 * i + 1] << 8);
    // The only key sits in head 45, pointing at entry 0; 0xFFFF marks an empty head.
    EXPECT_EQ(h, i == 45 ? 0u : 0xFFFFu) << i;
  }
  EXPECT_EQ(b[b.size() - 8], 2);
  EXPECT_THROW(Langc::BuildLanguageFile({{"a", "1"}, {"a", "2"}}), std::invalid_argument);
}

}  // namespace
