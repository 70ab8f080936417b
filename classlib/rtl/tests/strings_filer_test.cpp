// String lists inside form streams: the "Strings" defined property.
#include <gtest/gtest.h>

#include <string>

#include "classlib/rtl/Filer.h"
#include "classlib/rtl/FormStream.h"
#include "classlib/rtl/Strings.h"
#include "classlib/rtl/TypInfo.h"

namespace {

// A memo-like component: two string lists as read-only object properties.
class TStrHost : public TComponent {
  MX_CLASS(TStrHost, TComponent)
 public:
  explicit TStrHost(TComponent* AOwner) : TComponent(AOwner) {}
  // The host owns both lists. The getters lend out pointers that are valid only while it lives.
  ~TStrHost() override {
    System::Free(lines_);
    System::Free(items_);
  }
  TStrings* GetLines() const { return lines_; }
  TStrings* GetItems() const { return items_; }
  AnsiString Caption;

 private:
  // The lists exist from construction on because their properties have no setter: a reader can
  // only fill the list it finds.
  TStringList* lines_ = System::Create<TStringList>();
  TStringList* items_ = System::Create<TStringList>();
};

class StringsFilerTest : public ::testing::Test {
 protected:
  // Reading and writing look classes and properties up in the registry, so it has to be filled
  // before a test touches a stream.
  void SetUp() override {
    Classes::Initialization();
    Filer::Initialization();
    Typinfo::Register<TStrings>();
    Typinfo::Register<TStringList>();
    Typinfo::Register<TStrHost>()
        .Prop("Caption", &TStrHost::Caption)
        .Prop("Lines", &TStrHost::GetLines, nullptr)
        .Prop("Items", &TStrHost::GetItems, nullptr);
  }
  // Fills an existing component rather than creating one, so tests can prepare its lists first.
  static void Read(TComponent* root, const Formstream::Bytes& bin) {
    TReader r(bin.data(), bin.size());
    r.ReadRootComponent(root);
  }
  static Formstream::Bytes Write(TComponent* root) {
    TWriter w;
    w.WriteRootComponent(root);
    return w.Data();
  }
};

TEST_F(StringsFilerTest, TextToBinaryToListsAndBackToTheSameBytes) {
  const std::string text =
      "object Host: TStrHost\n"
      "  Caption = 'c'\n"
      "  Lines.Strings = (\n"
      "    'first'\n"
      "    ''\n"
      "    'it'#39's '#233't'#233\n"  // the converter's own spelling
      "    '   padded  ')\n"
      "  Items.Strings = (\n"
      "    'one')\n"
      "end\n";
  const Formstream::Bytes bin = Formstream::ObjectTextToBinary(text);
  TStrHost host(nullptr);
  host.GetLines()->Add("stale");  // reading replaces what was there
  Read(&host, bin);

  ASSERT_EQ(host.GetLines()->Count(), 4);
  EXPECT_EQ(host.GetLines()->Strings(0), "first");
  EXPECT_EQ(host.GetLines()->Strings(1), "");
  // #233 is the single byte 0xE9 and #39 is the apostrophe, so the pieces join to one string
  // without any conversion to UTF-8.
  EXPECT_EQ(host.GetLines()->Strings(2), "it's \xE9t\xE9");
  EXPECT_EQ(host.GetLines()->Strings(3), "   padded  ");
  ASSERT_EQ(host.GetItems()->Count(), 1);
  EXPECT_EQ(host.GetItems()->Strings(0), "one");

  // Comparing bytes as well as text catches a different binary encoding that would print the same.
  EXPECT_EQ(Write(&host), bin);
  EXPECT_EQ(Formstream::ObjectBinaryToText(Write(&host)), text);
}

TEST_F(StringsFilerTest, EmptyListsAreNotStoredAndReadBackEmpty) {
  TStrHost host(nullptr);
  host.SetName("Host");
  host.GetItems()->Add("only");
  const Formstream::Bytes bin = Write(&host);
  // The empty Lines list and the empty Caption leave no trace in the output.
  EXPECT_EQ(Formstream::ObjectBinaryToText(bin),
            "object Host: TStrHost\n"
            "  Items.Strings = (\n"
            "    'only')\n"
            "end\n");

  TStrHost copy(nullptr);
  Read(&copy, bin);
  EXPECT_EQ(copy.GetLines()->Count(), 0);
  EXPECT_EQ(copy.GetItems()->Text(), "only\r\n");
}

TEST_F(StringsFilerTest, LongStringsAndSortedListsSurviveTheRoundTrip) {
  TStrHost host(nullptr);
  host.SetName("Host");
  // A one-byte length ends at 255, so 300 characters need the long string form.
  const std::string big(300, 'x');  // past the short-string length byte
  host.GetLines()->Add(big);
  host.GetLines()->Add("b");
  const Formstream::Bytes bin = Write(&host);

  TStrHost copy(nullptr);
  // The written order is the long string, then "b". A sorted target must accept items while
  // loading and ends up with "b" first.
  static_cast<TStringList*>(copy.GetLines())->SetSorted(true);
  Read(&copy, bin);
  ASSERT_EQ(copy.GetLines()->Count(), 2);
  EXPECT_EQ(copy.GetLines()->Strings(0), "b");
  EXPECT_EQ(copy.GetLines()->Strings(1), big);
}

TEST_F(StringsFilerTest, MalformedListsRaiseReadErrorAndEndTheUpdate) {
  const char* const bad[] = {
      "object Host: TStrHost\n  Lines.Strings = 'notalist'\nend\n",
      "object Host: TStrHost\n  Lines.Strings = (\n    'a'\n    12)\nend\n",
      "object Host: TStrHost\n  Lines.Strings = (\n    'a'\n    Ident)\nend\n",
  };
  // The converter accepts all three texts; the reader is what rejects a plain string in place of a
  // list, a number in it, or an identifier in it.
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    const Formstream::Bytes bin = Formstream::ObjectTextToBinary(text);
    TStrHost host(nullptr);
    EXPECT_THROW(Read(&host, bin), EReadError);
    // A count left above 0 would keep the list's change events silent for good, so the update must
    // end even when reading raises.
    EXPECT_EQ(host.GetLines()->UpdateCount(), 0);
  }
  // A stream cut inside the list.
  Formstream::Bytes bin = Formstream::ObjectTextToBinary(
      "object Host: TStrHost\n  Lines.Strings = (\n    'abc'\n    'def')\nend\n");
  // The bytes are cut after the conversion, so the converter succeeds and the reader is the one
  // that runs out of data.
  bin.resize(bin.size() - 6);
  TStrHost host(nullptr);
  EXPECT_THROW(Read(&host, bin), EReadError);
  EXPECT_EQ(host.GetLines()->UpdateCount(), 0);
}

}  // namespace
