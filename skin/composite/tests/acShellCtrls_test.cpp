/*
 * Checks the shell controls' logic without opening a window: item lists, display-name rules,
 * attribute and folder tables, wildcard matching, fallback details, sorting and notifier options.
 * The item-list tests build a list from payload strings with MakeList, pass it through the Pidl
 * functions, and compare the bytes Of reads back with those ListBytes gives for the expected
 * items. CountingAllocator lies under these tests and the StrRet one: it installs a counting
 * allocator before the body and restores the old one after it, so a list has to be made and freed
 * within one test. Where a rule depends on existing files, a lambda over a set stands in for the
 * disk.
 */
#include "skin/composite/acShellCtrls.h"

#include <fnmatch.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <set>

#include "classlib/rtl/SysUtils.h"

namespace shellctrls_test {

using namespace Acshellctrls;

// Lists built from item payloads: each item is its 2-byte count and the
// payload's bytes.
std::vector<uint8_t> ListBytes(const std::vector<std::string>& items) {
  std::vector<uint8_t> b;
  for (const auto& s : items) {
    // The count includes its own two bytes and is stored low byte first. {"a"} becomes 03 00 61 00
    // 00, five bytes with the closing zero count.
    const size_t cb = s.size() + 2;
    b.push_back(uint8_t(cb & 0xFF));
    b.push_back(uint8_t(cb >> 8));
    b.insert(b.end(), s.begin(), s.end());
  }
  b.push_back(0);
  b.push_back(0);
  return b;
}

// A list in the shell allocator's memory, exactly as large as its bytes
// (so the sanitizer sees every read past its end).
PItemIDList MakeList(const std::vector<std::string>& items) {
  const auto b = ListBytes(items);
  // The caller owns the result and has to give it to DisposePIDL, or TearDown reports it as still
  // live.
  PItemIDList p = PidlAllocate(b.size());
  std::memcpy(p, b.data(), b.size());
  return p;
}

std::vector<uint8_t> Of(PItemIDList p) {
  const auto* b = reinterpret_cast<const uint8_t*>(p);
  // The length comes from PidlByteSize, so comparing the result checks the reported size as well
  // as the contents. A nil list has size 0 and gives an empty vector.
  return {b, b + PidlByteSize(p)};
}

// Counts what goes through the allocator seam.
struct CountingAllocator : testing::Test {
  // Static because the allocator seam takes plain function pointers, which carry no fixture
  // object. The count therefore outlives a test, and SetUp has to reset it.
  static inline int live = 0;
  static void* Alloc(size_t n) {
    ++live;
    return std::malloc(n);
  }
  static void Free(void* p) {
    // Null is counted too: a dispose that handed null on to the allocator would leave the count at
    // -1.
    --live;
    std::free(p);
  }
  void SetUp() override {
    live = 0;
    old_ = SetShellAllocator({&Alloc, &Free});
  }
  void TearDown() override {
    SetShellAllocator(old_);
    // A leaked list leaves the count above zero, one freed twice leaves it below.
    EXPECT_EQ(live, 0) << "every list freed once";
  }
  TacShellAllocator old_;
};

using PidlTest = CountingAllocator;

TEST_F(PidlTest, ZeroOneAndThreeItems) {
  const std::vector<std::vector<std::string>> fixtures = {{}, {"a"}, {"one", "tw", "three"}};
  for (const auto& items : fixtures) {
    SCOPED_TRACE(items.size());
    PItemIDList p = MakeList(items);
    EXPECT_EQ(PidlItemCount(p), Integer(items.size()));
    EXPECT_EQ(PidlByteSize(p), ListBytes(items).size());

    PItemIDList d = PidlDuplicate(p);
    EXPECT_EQ(Of(d), ListBytes(items));

    // Ancestors: the empty list, then one more item each, the full list not.
    TacPidlList* a = PidlAncestors(p);
    // Fatal on a mismatch because the loop below indexes by this size. Three items give {}, {one}
    // and {one, tw}; the empty list has no ancestors.
    ASSERT_EQ(a->size(), items.size());
    for (size_t i = 0; i < a->size(); ++i)
      EXPECT_EQ(Of((*a)[i]), ListBytes({items.begin(), items.begin() + Integer(i)}));
    FreePidlList(a);

    PItemIDList last = PidlLastItem(p);
    if (items.empty())
      EXPECT_EQ(Of(last), ListBytes({}));
    else
      EXPECT_EQ(Of(last), ListBytes({items.back()}));

    // Shortens d in place, so the same pointer is still the one to dispose of. An empty list stays
    // empty.
    PidlRemoveLast(d);
    // The empty case is handled apart because end() - 1 is not valid on an empty vector.
    const std::vector<std::string> shorter(items.begin(), items.empty() ? items.end() : items.end() - 1);
    EXPECT_EQ(Of(d), ListBytes(shorter));

    // Undoes the removal: {one, tw} joined with {three} is the whole list again.
    PItemIDList j = PidlJoin(d, last);
    EXPECT_EQ(Of(j), items.empty() ? ListBytes({}) : ListBytes(items));
    PItemIDList nilFirst = PidlJoin(nullptr, p);
    EXPECT_EQ(Of(nilFirst), ListBytes(items));

    // The five are separate allocations; joining takes over neither of its arguments.
    for (PItemIDList q : {p, d, last, j, nilFirst}) DisposePIDL(q);
  }
}

TEST_F(PidlTest, NilLists) {
  // Nil takes no bytes at all, unlike the empty list, which has the two bytes of its closing
  // count.
  EXPECT_EQ(PidlByteSize(nullptr), 0u);
  EXPECT_EQ(PidlItemCount(nullptr), 0);
  EXPECT_EQ(PidlDuplicate(nullptr), nullptr);
  PidlRemoveLast(nullptr);
  DisposePIDL(nullptr);
  // Two nils still give an allocated empty list rather than nil, so it has to be disposed of.
  PItemIDList j = PidlJoin(nullptr, nullptr);
  EXPECT_EQ(Of(j), ListBytes({}));
  DisposePIDL(j);
  PItemIDList a = MakeList({"x", "y"});
  PItemIDList b = MakeList({"x", "y"});
  PItemIDList c = MakeList({"x", "z"});
  EXPECT_TRUE(PidlBytesEqual(a, b));
  EXPECT_FALSE(PidlBytesEqual(a, c));
  // The step is 3 bytes: the two-byte count and the single byte of "x".
  EXPECT_EQ(PidlNextItem(a), reinterpret_cast<PItemIDList>(reinterpret_cast<uint8_t*>(a) + 3));
  for (PItemIDList q : {a, b, c}) DisposePIDL(q);
}

using StrRetTest = CountingAllocator;

TEST_F(StrRetTest, ThreeKinds) {
  // Wide: converted and freed with the shell allocator.
  const uint16_t text[] = {'F', 'i', 'l', 'e', '.', 't', 'x', 't', 0};
  auto* wide = static_cast<uint16_t*>(ShellAllocator().Alloc(sizeof text));
  std::memcpy(wide, text, sizeof text);
  TacStrRet w;
  w.Type = kStrRetWide;
  w.Wide = wide;
  EXPECT_EQ(StrRetText(w, nullptr, nullptr), "File.txt");
  // The pointer is cleared once its memory is freed, so the record no longer refers to it.
  EXPECT_EQ(w.Wide, nullptr);

  // Offset: the text ends at its terminator, before the bytes after it
  // that are not text; an offset beyond the item gives nothing.
  PItemIDList p = MakeList({std::string("\x01\x02name\0\xFF\xFE\x80", 10), "next"});
  TacStrRet o;
  o.Type = kStrRetOffset;
  // Offsets run from the start of the item, its count included: 2 bytes of count and 2 of payload
  // come before "name".
  o.Offset = 4;
  EXPECT_EQ(StrRetText(o, p, nullptr), "name");
  o.Offset = 200;
  EXPECT_EQ(StrRetText(o, p, nullptr), "");
  // Without a terminator the item's end stops it.
  PItemIDList q = MakeList({"abcdef", "ghi"});
  // The item is 8 bytes long, so reading from 4 gives "cdef" and must stop before the next item's
  // count.
  o.Offset = 4;
  EXPECT_EQ(StrRetText(o, q, nullptr), "cdef");
  DisposePIDL(p);
  DisposePIDL(q);

  // ANSI buffer: read within its size even without a terminator.
  const char buf[4] = {'a', 'b', 'c', 'd'};
  TacStrRet a;
  a.Type = kStrRetAnsi;
  a.Ansi = buf;
  a.AnsiSize = sizeof buf;
  EXPECT_EQ(StrRetText(a, nullptr, nullptr), "abcd");
  // The array is padded with zeros, so here the text ends at its terminator, before the given
  // size. The question-mark rule is applied to the result as well.
  const char buf2[8] = "?1?2";
  a.Ansi = buf2;
  a.AnsiSize = sizeof buf2;
  EXPECT_EQ(StrRetText(a, nullptr, nullptr), "12");
}

// Every mark is dropped when the text opens with a mark followed by a digit; otherwise the text
// stays whole, as "?a?b" and "a?1" do.
TEST(DisplayNameRules, QuestionMarks) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"?1a?b", "1ab"}, {"?a?b", "?a?b"}, {"?", "?"}, {"a?1", "a?1"}, {"?9", "9"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(DropQuestionMarks(c.in), c.out) << c.in;
}

TEST(DisplayNameRules, Extensions) {
  // The rules act on files found here. c.txt is absent, so its name stays as shown in both modes.
  // Extensions are compared with case: "a.TXT" does not end in ".txt" and gains it, giving
  // "a.TXT.txt".
  std::set<AnsiString> files = {"C:\\t\\a.txt", "C:\\t\\b.txt"};
  auto exists = [&](const AnsiString& n) { return files.count(n) > 0; };
  const struct {
    const char* shown;
    const char* parsing;
    TacShowExtension mode;
    const char* out;
  } cases[] = {
      {"a.txt", "C:\\t\\a.txt", seHide, "a"},       {"a", "C:\\t\\a.txt", seShow, "a.txt"},
      {"a.txt", "C:\\t\\a.txt", seShow, "a.txt"},   {"a.TXT", "C:\\t\\a.txt", seShow, "a.TXT.txt"},
      {"a.txt", "C:\\t\\a.txt", seSystem, "a.txt"}, {"c.txt", "C:\\t\\c.txt", seHide, "c.txt"},
      {"c", "C:\\t\\c.txt", seShow, "c"},           {"b", "C:\\t\\b.txt", seHide, "b"},
  };
  for (const auto& c : cases) EXPECT_EQ(ApplyShowExt(c.shown, c.parsing, c.mode, exists), c.out) << c.shown;
}

TEST(Attributes, Mappings) {
  EXPECT_EQ(CapabilitiesFromAttributes(0x177),
            (TacShellFolderCapabilities{fcCanCopy, fcCanDelete, fcCanLink, fcCanMove, fcCanRename,
                                        fcDropTarget, fcHasPropSheet}));
  EXPECT_EQ(CapabilitiesFromAttributes(0x10), TacShellFolderCapabilities{fcCanRename});
  // Bit 0x8 stands for none of the capabilities, so it yields an empty set. It is also the one low
  // bit left out of 0x177 above, whose seven bits give seven capabilities.
  EXPECT_EQ(CapabilitiesFromAttributes(0x8), TacShellFolderCapabilities{});
  EXPECT_EQ(PropertyRequestMask(true), 0xF0000u);
  // The two masks differ by 0x40000, the read-only bit.
  EXPECT_EQ(PropertyRequestMask(false), 0xB0000u);
  // The first argument carries the bits covered by the request mask, the second the other
  // attribute bits.
  EXPECT_EQ(PropertiesFromAttributes(0x80000 | 0x20000, 0x40000000 | 0x1000000),
            (TacShellFolderProperties{fpCut, fpShared, fpFileSystem, fpValidate}));
  EXPECT_EQ(PropertiesFromAttributes(0x10000 | 0x40000, 0x10000000 | 0x2000000),
            (TacShellFolderProperties{fpIsLink, fpReadOnly, fpFileSystemAncestor, fpRemovable}));
  EXPECT_EQ(ObjectTypeFlags({otFolders}), 0x20u);
  EXPECT_EQ(ObjectTypeFlags({otFolders, otNonFolders, otHidden}), 0xE0u);
  EXPECT_EQ(NotifyFilterBits({nfFileNameChange, nfDirNameChange}), 0x3u);
  // 0x4, 0x8, 0x10 and 0x100 add up to 0x11C.
  EXPECT_EQ(NotifyFilterBits({nfAttributeChange, nfSizeChange, nfWriteChange, nfSecurityChange}), 0x11Cu);
}

TEST(RootNames, CsidlTable) {
  // Rows stand in the order of TacRootFolder, because the loop turns the row number into the enum
  // value.
  const struct {
    const char* name;
    int csidl;
  } table[] = {{"rfDesktop", 0x00},        {"rfMyComputer", 0x11},       {"rfNetwork", 0x12},
               {"rfRecycleBin", 0x0A},     {"rfAppData", 0x1A},          {"rfCommonDesktopDirectory", 0x19},
               {"rfCommonPrograms", 0x17}, {"rfCommonStartMenu", 0x16},  {"rfCommonStartup", 0x18},
               {"rfControlPanel", 0x03},   {"rfDesktopDirectory", 0x10}, {"rfFavorites", 0x06},
               {"rfFonts", 0x14},          {"rfInternet", 0x01},         {"rfPersonal", 0x05},
               {"rfPrinters", 0x04},       {"rfPrintHood", 0x1B},        {"rfPrograms", 0x02},
               {"rfRecent", 0x08},         {"rfSendTo", 0x09},           {"rfStartMenu", 0x0B},
               {"rfStartup", 0x07},        {"rfTemplates", 0x15}};
  static_assert(std::size(table) == kRootFolderCount);
  for (int i = 0; i < kRootFolderCount; ++i) {
    // Starts at the last value, so a lookup that reports success without storing its answer fails
    // on every earlier row.
    TacRootFolder f = rfTemplates;
    ASSERT_TRUE(RootFolderFromText(table[i].name, f)) << table[i].name;
    EXPECT_EQ(f, TacRootFolder(i));
    EXPECT_STREQ(RootFolderName(f), table[i].name);
    EXPECT_EQ(nFolder[f], table[i].csidl) << table[i].name;
  }
  TacRootFolder f = rfDesktop;
  EXPECT_TRUE(RootFolderFromText("RFMYCOMPUTER", f));
  EXPECT_EQ(f, rfMyComputer);
  // A path is no root name; the false result is what tells the two apart.
  EXPECT_FALSE(RootFolderFromText("C:\\", f));
  EXPECT_FALSE(RootFolderFromText("", f));
}

TEST(WildText, Cases) {
  // An empty text does not match even an empty mask. "abcbc" against "a*bc" needs the star to give
  // up its first "bc" and take more text, and "a" fails "a*a" because one letter cannot serve both
  // ends.
  const struct {
    const char* text;
    const char* mask;
    bool ok;
  } cases[] = {
      {"abc", "a*b*c", true}, {"aXbYc", "a*b*c", true}, {"acb", "a*b*c", false},
      {"file", "file", true}, {"file1", "file", false}, {"fil", "file", false},
      {"", "", false},        {"abc", "ab*", true},     {"ab", "ab*", true},
      {"xab", "ab*", false},  {"a.TXT", "*.txt", true}, {"a.txt.bak", "*.txt", false},
      {"abc", "a?c", true},   {"ac", "a?c", false},     {"abab", "*ab", true},
      {"ab", "a**b", true},   {"x", "*", true},         {"abcbc", "a*bc", true},
      {"a", "a*a", false},    {"aa", "a*a", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(G_ValidateWildText(c.text, c.mask), c.ok) << c.text << " ~ " << c.mask;
  // Code page 1251's capitals: a small Cyrillic letter matches its capital.
  EXPECT_TRUE(G_ValidateWildText("\xE0\xB8", "\xC0\xA8"));
  // 0xE0 pairs with 0xC0; the neighbouring capital must not match.
  EXPECT_FALSE(G_ValidateWildText("\xE0", "\xC1"));
}

TEST(WildText, AgainstFnmatch) {
  // The fixed seed repeats the same pairs on each run, so a failure can be reproduced.
  std::mt19937 rng(45);
  // Brackets and backslashes are left out because fnmatch gives them a meaning of their own.
  const std::string alphabet = "abAB.*?x";
  const std::string textAlphabet = "abAB.x";
  auto make = [&](const std::string& from, size_t maxLen) {
    // At least one character long: fnmatch accepts an empty text for an empty mask, where
    // G_ValidateWildText does not.
    std::string s(1 + rng() % maxLen, ' ');
    for (char& c : s) c = from[rng() % from.size()];
    return s;
  };
  for (int i = 0; i < 20000; ++i) {
    const std::string text = make(textAlphabet, 8);
    const std::string mask = make(alphabet, 6);
    const bool ref = fnmatch(mask.c_str(), text.c_str(), FNM_CASEFOLD) == 0;
    ASSERT_EQ(G_ValidateWildText(text, mask), ref) << text << " ~ " << mask;
  }
}

TEST(WildText, CharPos) {
  // Positions count from 1 and the start itself is searched, so 6 finds the last letter of
  // "banana". A start of 0 or past the end gives 0, the answer for not found.
  const struct {
    char c;
    const char* text;
    Integer start, pos;
  } cases[] = {{'a', "banana", 1, 2}, {'a', "banana", 3, 4}, {'a', "banana", 6, 6}, {'a', "banana", 7, 0},
               {'z', "banana", 1, 0}, {'b', "banana", 0, 0}, {'a', "", 1, 0}};
  for (const auto& c : cases) EXPECT_EQ(G_CharPos(c.c, c.text, c.start), c.pos) << c.text << " " << c.start;
}

TEST(Details, FromFindRecord) {
  TacFindFacts f;
  // 5368709120 does not fit in 32 bits, so a size cut to that width would show.
  f.Size = 5ull << 30;
  f.FileName = "big.data.bin";
  f.Attributes = 0x20 | 0x200;
  f.TimeValid = true;
  f.Time = Sysutils::EncodeDate(2020, 3, 4) + Sysutils::EncodeTime(5, 6, 8, 0);
  // Four columns have values: size, extension from the last dot, time and attributes in decimal
  // (32 + 512 = 544). Columns asked for beyond them come back empty.
  const auto d = FallbackDetails(f, 6);
  ASSERT_EQ(d.size(), 6u);
  EXPECT_EQ(d[0], "5368709120");
  EXPECT_EQ(d[1], ".bin");
  EXPECT_EQ(d[2], Sysutils::DateTimeToStr(f.Time));
  EXPECT_EQ(d[3], "544");
  EXPECT_EQ(d[4], "");
  EXPECT_EQ(d[5], "");

  TacFindFacts dir;
  dir.Directory = true;
  dir.FileName = "folder";
  dir.Attributes = 0x10;
  // The time is valid here, yet a folder still shows the date for -1, as a file without a valid
  // time does below.
  dir.TimeValid = true;
  dir.Time = f.Time;
  const auto e = FallbackDetails(dir, 4);
  EXPECT_EQ(e[0], "-1");
  EXPECT_EQ(e[1], "");
  EXPECT_EQ(e[2], Sysutils::DateTimeToStr(-1));
  EXPECT_EQ(e[3], "16");

  TacFindFacts bad = f;
  bad.TimeValid = false;
  EXPECT_EQ(FallbackDetails(bad, 3)[2], Sysutils::DateTimeToStr(-1));
  EXPECT_TRUE(FallbackDetails(f, 0).empty());
}

TEST(NewFolder, Names) {
  std::set<AnsiString> there;
  auto exists = [&](const AnsiString& n) { return there.count(n) > 0; };
  EXPECT_EQ(NewFolderName(exists), "New Folder");
  there = {"New Folder"};
  EXPECT_EQ(NewFolderName(exists), "New Folder(2)");
  // The first free number from 2 upwards is taken, so the gap at 3 is filled although 4 exists.
  there = {"New Folder", "New Folder(2)", "New Folder(4)"};
  EXPECT_EQ(NewFolderName(exists), "New Folder(3)");
}

TEST(Sorting, FoldersFirst) {
  struct Item {
    bool folder;
    std::string name;
  };
  std::vector<Item> items = {{false, "b"}, {true, "z"}, {false, "a"}, {true, "c"}};
  // The name comparison decides between two items of the same kind. Testing for below zero makes
  // equal items compare false, which std::sort requires.
  std::sort(items.begin(), items.end(), [](const Item& x, const Item& y) {
    return CompareFoldersFirst(x.folder, y.folder, x.name.compare(y.name)) < 0;
  });
  std::vector<std::string> names;
  for (const auto& i : items) names.push_back(i.name);
  EXPECT_EQ(names, (std::vector<std::string>{"c", "z", "a", "b"}));
}

TEST(Notifier, Options) {
  TacNotifierOptions o;
  EXPECT_EQ(o.Root, "C:\\");
  EXPECT_TRUE(o.WatchSubTree);
  EXPECT_EQ(NotifyFilterBits(o.Filters), 0x3u);
  // A root differing in case alone counts as unchanged: the call returns false and the stored
  // spelling stays.
  EXPECT_FALSE(o.SetRoot("c:\\"));
  EXPECT_EQ(o.Root, "C:\\");
  EXPECT_TRUE(o.SetRoot("D:\\x"));
  EXPECT_EQ(o.Root, "D:\\x");
  EXPECT_FALSE(o.ShouldStart(false, false));
  EXPECT_TRUE(o.ShouldStart(true, false));
  EXPECT_FALSE(o.ShouldStart(true, true)) << "an ended worker is not started again";

  // Values 0 to 3 are the index of the signalled handle. 0x81 is the abandoned form of index 1:
  // the wait still gains the mutex, so it counts as the mutex. 0xFFFFFFFF is a failed wait and
  // 0x102 a timeout.
  const struct {
    uint32_t result;
    TacWake wake;
  } wakes[] = {{0, TacWake::Change},    {1, TacWake::Mutex},   {0x81, TacWake::Mutex},
               {2, TacWake::Terminate}, {3, TacWake::Options}, {0xFFFFFFFFu, TacWake::Fail},
               {0x102, TacWake::Other}};
  for (const auto& w : wakes) EXPECT_EQ(WakeReason(w.result), w.wake) << w.result;
}

}  // namespace shellctrls_test
