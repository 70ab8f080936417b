/*
 * Checks string lists by comparing their whole contents with literal vectors after each operation.
 * The tests cover splitting and joining text, sorted order and duplicates, name=value items,
 * quoting, index limits, change events and files. Small case tables drive the parsing tests, and
 * many edits run in sequence on one list, so an expected index depends on the steps before it.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "classlib/rtl/Streams.h"
#include "classlib/rtl/Strings.h"
#include "classlib/rtl/tests/RtlTestUtil.h"

namespace {

// Copies the list through Count and operator[], so one comparison covers both the length and the
// order.
std::vector<std::string> Items(const TStrings& s) {
  std::vector<std::string> r;
  for (Integer i = 0; i < s.Count(); ++i) r.push_back(s[i]);
  return r;
}

using V = std::vector<std::string>;

// "\r\n" counts as one break, while a lone "\r" or "\n" is one of its own: "a\n\rb" has two breaks
// and so an empty item between. A break at the very end closes the last item and adds none.
TEST(StringList, TextSplitsAtEveryKindOfLineBreak) {
  struct Case {
    std::string text;
    V items;
  } cases[] = {
      {"a\r\nb", {"a", "b"}},
      {"a\nb\rc", {"a", "b", "c"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\n", {"a"}},
      {"a\r\n", {"a"}},
      {"a\n\n", {"a", ""}},
      {"\r\n", {""}},
      {"", {}},
      {"  padded  ", {"  padded  "}},
  };
  // One list serves all the cases, which also shows that SetText replaces the earlier items.
  TStringList list;
  for (const Case& c : cases) {
    list.SetText(c.text);
    EXPECT_EQ(Items(list), c.items) << c.text;
  }
  list.SetText("x\ny");
  // Every item gets a "\r\n", the last one included, whatever break the input used.
  EXPECT_EQ(list.Text(), "x\r\ny\r\n");
  list.Clear();
  EXPECT_EQ(list.Text(), "");
}

TEST(StringList, SortedInsertsAndDuplicates) {
  TStringList list;
  list.SetSorted(true);
  EXPECT_EQ(list.Add("b"), 0);
  EXPECT_EQ(list.Add("A"), 0);
  EXPECT_EQ(list.Add("c"), 2);
  EXPECT_EQ(list.Add("a"), 0);  // dupIgnore: the existing "A" (case-insensitive)
  EXPECT_EQ(Items(list), (V{"A", "b", "c"}));
  Integer index = -1;
  EXPECT_TRUE(list.Find("B", index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(list.Find("bb", index));
  // On a miss, index is the place where the item would be inserted: "bb" belongs between "b" at 1
  // and "c" at 2.
  EXPECT_EQ(index, 2);
  EXPECT_EQ(list.IndexOf("C"), 2);
  EXPECT_EQ(list.IndexOf("d"), -1);
  // Choosing a place or overwriting an item could break the order that Find relies on, so a sorted
  // list refuses both.
  EXPECT_THROW(list.Insert(0, "x"), EStringListError);
  EXPECT_THROW(list.Put(0, "x"), EStringListError);

  list.SetDuplicates(dupError);
  EXPECT_THROW(list.Add("C"), EStringListError);
  EXPECT_EQ(list.Count(), 3);

  list.SetDuplicates(dupAccept);
  // Made-up pointer values serve as labels to follow items around; they must never be
  // dereferenced.
  TObject* first = reinterpret_cast<TObject*>(uintptr_t{1});
  TObject* second = reinterpret_cast<TObject*>(uintptr_t{2});
  list.AddObject("B", first);
  list.AddObject("b", second);
  EXPECT_EQ(Items(list), (V{"A", "b", "B", "b", "c"}));
  EXPECT_EQ(list.Objects(2), first);  // equal items keep their order
  EXPECT_EQ(list.Objects(3), second);
  EXPECT_TRUE(list.Find("B", index));
  EXPECT_EQ(index, 1);  // the first of the equal ones
}

TEST(StringList, SortIsCaseInsensitiveUnlessAskedOtherwise) {
  TStringList list;
  list.SetCommaText("b,A,C,\xE4,a");
  list.Sort();
  // The byte 0xE4 sorts between "a" and "b", not after "C" as its numeric value would put it.
  EXPECT_EQ(Items(list), (V{"A", "a", "\xE4", "b", "C"}));
  EXPECT_EQ(list.IndexOf("c"), 4);

  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf("c"), -1);
  list.Sort();
  // Even the case-sensitive order isn't byte order: "a" comes before "A", though its code is
  // higher.
  EXPECT_EQ(Items(list), (V{"a", "A", "\xE4", "b", "C"}));

  // Switching the comparison re-sorts a sorted list, so Find keeps working.
  TStringList sorted;
  sorted.SetCaseSensitive(true);
  sorted.SetSorted(true);
  for (const char* s : {"b", "B", "a", "A"}) sorted.Add(s);
  sorted.SetCaseSensitive(false);
  Integer i = 0;
  for (const char* s : {"a", "b"}) EXPECT_TRUE(sorted.Find(s, i)) << s;
}

TEST(StringList, NamesAndValues) {
  TStringList list;
  // Only the first "=" splits an item, so "Url=a=b" has the value "a=b". An item without one has
  // an empty name and isn't found by name.
  list.SetText("Key=Value\nEmpty=\nno equals\nUrl=a=b\nkey=second");
  EXPECT_EQ(list.Values("KEY"), "Value");  // the first match, any case
  EXPECT_EQ(list.Values("url"), "a=b");
  EXPECT_EQ(list.Values("missing"), "");
  EXPECT_EQ(list.IndexOfName("empty"), 1);
  EXPECT_EQ(list.IndexOfName("no equals"), -1);
  EXPECT_EQ(list.Names(2), "");
  EXPECT_EQ(list.Names(3), "Url");
  EXPECT_EQ(list.ValueFromIndex(3), "a=b");
  list.SetValue("key", "New");
  // The first match is rewritten with the name as passed in, so "Key" becomes "key"; the later
  // "key=second" stays.
  EXPECT_EQ(list[0], "key=New");
  list.SetValue("Added", "1");
  EXPECT_EQ(list[list.Count() - 1], "Added=1");
  list.SetValue("Url", "");  // an empty value removes the item
  EXPECT_EQ(list.IndexOfName("Url"), -1);
  // Five items at the start, one added and one removed.
  EXPECT_EQ(list.Count(), 5);
}

TEST(StringList, CommaTextQuoting) {
  struct Case {
    V items;
    std::string text;
  } gets[] = {
      {{"a", "b c"}, "a,\"b c\""}, {{""}, "\"\""},       {{"a", "", "b"}, "a,,b"},
      {{"x\"y"}, "\"x\"\"y\""},    {{"a,b"}, "\"a,b\""}, {{}, ""},
  };
  // A single empty item is written as two quotes because an empty text already means an empty
  // list. Between delimiters no quotes are needed, as in "a,,b".
  for (const Case& c : gets) {
    TStringList list;
    for (const auto& s : c.items) list.Add(s);
    EXPECT_EQ(list.CommaText(), c.text);
    TStringList back;
    back.SetCommaText(c.text);
    EXPECT_EQ(Items(back), c.items) << c.text;
  }
  struct Parse {
    std::string text;
    V items;
  } sets[] = {
      {" a, b ,\"c d\",\"e\"\"f\"", {"a", "b", "c d", "e\"f"}},
      {"a b", {"a", "b"}},
      {"a,", {"a", ""}},
      {",a", {"", "a"}},
      {"\"unterminated", {"unterminated"}},
      {"\"ab\"cd,e", {"ab", "cd", "e"}},
  };
  // Blanks separate items too and are dropped around them. A delimiter at either end stands for an
  // empty item, a missing closing quote is tolerated, and a closing quote ends the item even
  // without a delimiter after it.
  for (const Parse& p : sets) {
    TStringList list;
    list.SetCommaText(p.text);
    EXPECT_EQ(Items(list), p.items) << p.text;
  }
  TStringList semi;
  semi.SetDelimiter(';');
  semi.SetQuoteChar('\'');
  semi.SetDelimitedText("x;'y;z';'it''s'");
  EXPECT_EQ(Items(semi), (V{"x", "y;z", "it's"}));
  EXPECT_EQ(semi.DelimitedText(), "x;'y;z';'it''s'");
  // CommaText uses its own comma and double quote, so neither the semicolon nor the apostrophe
  // needs quoting here.
  EXPECT_EQ(semi.CommaText(), "x,y;z,it's");
  EXPECT_EQ(semi.Delimiter(), ';');  // CommaText leaves the settings alone
}

TEST(StringList, EditingAndObjects) {
  TStringList list;
  // An address near the top of the range: on a 64-bit build, storing it in 32 bits would lose its
  // upper half.
  TObject* big = reinterpret_cast<TObject*>(static_cast<uintptr_t>(~uintptr_t{0} - 7));
  list.AddObject("zero", big);
  list.Add("one");
  list.Insert(1, "half");
  // An index equal to the count is valid for Insert and appends.
  list.Insert(3, "end");
  EXPECT_EQ(Items(list), (V{"zero", "half", "one", "end"}));
  EXPECT_EQ(list.Objects(0), big);  // pointer-sized
  EXPECT_EQ(list.IndexOfObject(big), 0);
  list.Exchange(0, 3);
  EXPECT_EQ(Items(list), (V{"end", "half", "one", "zero"}));
  EXPECT_EQ(list.Objects(3), big);
  // Takes the item out of 3 and puts it in at 1, shifting those between up by one; its object
  // travels with it.
  list.Move(3, 1);
  EXPECT_EQ(Items(list), (V{"end", "zero", "half", "one"}));
  EXPECT_EQ(list.Objects(1), big);
  list.Delete(0);
  EXPECT_EQ(list.IndexOf("HALF"), 1);
  list.Put(1, "HALF");
  EXPECT_EQ(list[1], "HALF");

  // Three items are left, so 0 to 2 are valid. Insert also allows 3, which is why it is tried with
  // 4 below.
  for (Integer bad : {-1, 3, 100}) {
    EXPECT_THROW(list.Strings(bad), EStringListError) << bad;
    EXPECT_THROW(list.Objects(bad), EStringListError) << bad;
    EXPECT_THROW(list.Delete(bad), EStringListError) << bad;
  }
  EXPECT_THROW(list.Insert(4, "x"), EStringListError);
  EXPECT_THROW(list.Exchange(0, 3), EStringListError);
  EXPECT_THROW(list.Move(0, 3), EStringListError);
  EXPECT_EQ(list.Count(), 3);
}

TEST(StringList, AssignAndAddStrings) {
  TStringList a, b;
  a.SetCommaText("x,y");
  b.SetCommaText("old");
  b.Assign(&a);
  EXPECT_EQ(Items(b), (V{"x", "y"}));
  // The number of items to copy has to be fixed beforehand; a loop that kept rereading the growing
  // count would never finish.
  b.AddStrings(&b);  // adding itself copies it once
  EXPECT_EQ(Items(b), (V{"x", "y", "x", "y"}));
  EXPECT_TRUE(a.Equals(&a));
  EXPECT_FALSE(a.Equals(&b));
  // A plain TPersistent has no strings to hand over, so Assign raises.
  TPersistent other;
  EXPECT_THROW(b.Assign(&other), EAssignError);
}

// Counts the two events separately to show that they stay paired.
struct ChangeCounter {
  int changes = 0;
  int changings = 0;
  void Changed(TObject*) { ++changes; }
  void Changing(TObject*) { ++changings; }
};

TEST(StringList, ChangeEventsAndUpdates) {
  ChangeCounter counter;
  TStringList list;
  list.OnChange = System::MethodOf<&ChangeCounter::Changed>(&counter);
  list.OnChanging = System::MethodOf<&ChangeCounter::Changing>(&counter);
  list.Add("a");
  list.Add("b");
  EXPECT_EQ(counter.changes, 2);
  EXPECT_EQ(counter.changings, 2);
  list.BeginUpdate();
  list.BeginUpdate();
  list.Add("c");
  list.Delete(0);
  list.EndUpdate();
  // Two updates were begun, so the first EndUpdate still holds the event back.
  EXPECT_EQ(counter.changes, 2);
  list.EndUpdate();
  EXPECT_EQ(counter.changes, 3);  // one for the whole update
  EXPECT_EQ(counter.changings, 3);
  list.SetText("x\ny\nz");  // one change for the whole text
  EXPECT_EQ(counter.changes, 4);
  list.EndUpdate();  // unbalanced: ignored
  EXPECT_EQ(list.UpdateCount(), 0);
}

// The sizes are cast before subtracting because unsigned values would wrap around instead of
// giving a negative result for a shorter first item.
int ByLength(TStringList* list, Integer a, Integer b) {
  return static_cast<int>(list->Strings(a).size()) - static_cast<int>(list->Strings(b).size());
}

TEST(StringList, CustomSort) {
  TStringList list;
  list.SetCommaText("ccc,a,bb,dd");
  list.CustomSort(ByLength);
  // "bb" and "dd" compare as equal and come out in the order they were added.
  EXPECT_EQ(Items(list), (V{"a", "bb", "dd", "ccc"}));
}

TEST(StringList, FilesUseCrLf) {
  rtltest::ScratchDir dir;
  TStringList list;
  list.SetCommaText("first,\"second line\",\xE4\xF6\xFC");
  list.SaveToFile(dir.Path("list.txt"));
  // Read back as raw bytes because loading into a list would accept other line breaks and hide
  // what was written.
  TMemoryStream raw;
  raw.LoadFromFile(dir.Path("list.txt"));
  EXPECT_EQ(std::string(static_cast<const char*>(raw.Memory()), static_cast<size_t>(raw.Size())),
            "first\r\nsecond line\r\n\xE4\xF6\xFC\r\n");

  TMemoryStream mixed;
  std::string text = "x\ny\r\nz";
  mixed.WriteBuffer(text.data(), static_cast<Integer>(text.size()));
  mixed.SaveToFile(dir.Path("mixed.txt"));
  TStringList back;
  back.LoadFromFile(dir.Path("MIXED.TXT"));
  EXPECT_EQ(Items(back), (V{"x", "y", "z"}));

  // Position 2 lies just behind "x\n", so the first item is skipped.
  mixed.SetPosition(2);  // LoadFromStream reads from the position on
  back.LoadFromStream(&mixed);
  EXPECT_EQ(Items(back), (V{"y", "z"}));
  TMemoryStream out;
  back.SaveToStream(&out);
  // "y" and "z" take one byte each plus two for each line break, 6 in all.
  EXPECT_EQ(out.Size(), 6);
  EXPECT_THROW(back.LoadFromFile(dir.Path("none.txt")), EFOpenError);
}

}  // namespace
