/*
 * Tests the conversion of forms between their text form and the binary TPF0 stream, and the reader
 * and writer classes beneath it. Small helpers build the expected bytes by hand, so encodings are
 * checked against literal data and not only against the converter's own output. One large text
 * fixture is converted to binary, back to text, walked tag by tag and cut at each length. Other
 * tests feed malformed, oversized or deeply nested input and expect an exception type that depends
 * on the entry point: EReadError for binary input, EParserError for text, EWriteError for direct
 * writer calls.
 */
#include "classlib/rtl/FormStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

using Formstream::Bytes;
using Formstream::ObjectBinaryToText;
using Formstream::ObjectTextToBinary;
using Formstream::TValueReader;
using Formstream::TValueWriter;

namespace {

// Takes ints so that value tags, character literals and numbers above 127 can stand in one list
// without narrowing errors. Each is cut to its low byte, so 0xFF and -1 give the same result.
Bytes B(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b.push_back(static_cast<std::uint8_t>(x));
  return b;
}
Bytes Str(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes r;
  for (const auto& p : parts) r.insert(r.end(), p.begin(), p.end());
  return r;
}
// Length-prefixed short string.
Bytes S(const std::string& s) { return Cat({B({static_cast<int>(s.size())}), Str(s)}); }

// "TPF0", object Form1: TForm1 with one property, no children.
Bytes OneProperty(const std::string& name, const Bytes& value) {
  // No prefix byte precedes the class name, which means an object without flags or position. The
  // first closing zero ends the property list, the second the empty list of children.
  return Cat({Str("TPF0"), S("TForm1"), S("Form1"), S(name), value, B({0, 0})});
}
// Text counterpart of OneProperty: the same class, name and single property, so the two can be
// compared directly. The line is passed without indentation or line break.
std::string OnePropertyText(const std::string& line) {
  return "object Form1: TForm1\n  " + line + "\nend\n";
}

// Every tag that occurs in a form stream, values inside lists and collections included.
void WalkValue(TValueReader& r, std::set<int>& seen);
// A property is a name followed by a value, and the list ends with a mark where the next name
// would start. EndOfList only looks at that mark; ReadListEnd has to consume it, or the caller
// would go on one byte too early.
void WalkProps(TValueReader& r, std::set<int>& seen) {
  while (!r.EndOfList()) {
    r.ReadStr();
    WalkValue(r, seen);
  }
  r.ReadListEnd();
}
// Records the tag before consuming anything, since NextValue only peeks. Lists and collections are
// opened by hand to reach the values inside; for other types SkipValue steps over tag and contents
// together.
void WalkValue(TValueReader& r, std::set<int>& seen) {
  const TValueType t = r.NextValue();
  seen.insert(t);
  if (t == vaList) {
    // Consumes the vaList tag that was only peeked at, leaving the reader at the first element.
    r.ReadValue();
    while (!r.EndOfList()) WalkValue(r, seen);
    r.ReadListEnd();
  } else if (t == vaCollection) {
    r.ReadValue();
    while (!r.EndOfList()) {
      // An item may carry its position as an integer before its vaList tag, as "item [3]" does.
      // Something other than vaList here is that position, and it is recorded like any other
      // value.
      if (r.NextValue() != vaList) WalkValue(r, seen);
      r.CheckValue(vaList);
      // CheckValue has already consumed this tag, so it never passes through WalkValue and must be
      // recorded here.
      seen.insert(vaList);
      WalkProps(r, seen);
    }
    r.ReadListEnd();
  } else {
    r.SkipValue();
  }
}
// Follows the layout of an object: optional prefix, class name, object name, properties, then
// child objects up to an end mark. The children have the same layout, hence the recursion.
void WalkObject(TValueReader& r, std::set<int>& seen) {
  TFilerFlags flags;
  std::int32_t pos;
  // The results are not used, but the call must come first: it steps over the flags and position
  // that may precede the class name.
  r.ReadPrefix(flags, pos);
  r.ReadStr();
  r.ReadStr();
  WalkProps(r, seen);
  while (!r.EndOfList()) WalkObject(r, seen);
  r.ReadListEnd();
}

// 300 characters is past the 255 that a one-byte length can hold, so the string needs vaLString.
// It also makes the text writer split it: four pieces of 64 and a last one of 44.
std::string LongText() {
  std::string s;
  for (int i = 0; i < 300; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

// The text as the converter writes it, using every value type.
std::string Fixture() {
  // The round trip compares text exactly, so spacing, line breaks and number style must be what
  // the converter writes, not merely what it accepts. Binary data breaks after 32 bytes, which is
  // why 34 bytes take two lines. The integers are picked by width: 8, -300, 100000 and 5000000000
  // need 8, 16, 32 and 64 bits. Omega and Greek differ in that the escape #937 gives a wide string
  // and the literal letter a UTF-8 string.
  const std::string l = LongText();
  return "object FormMain: TFormMain\n"
         "  Left = 8\n"
         "  Top = -300\n"
         "  Tag = 100000\n"
         "  Size64 = 5000000000\n"
         "  Ratio = 1.5\n"
         "  Tiny = 1e-20\n"
         "  Whole = -3.0\n"
         "  Caption = 'Karte'#13#10'lesen'\n"
         "  Quote = 'it'#39's '#246\n"
         "  Align = alClient\n"
         "  ActiveControl = Panel1.Button1\n"
         "  Visible = False\n"
         "  Enabled = True\n"
         "  Picture.Data = {\n"
         "    000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\n"
         "    20FF}\n"
         "  Font.Style = [fsBold, fsItalic]\n"
         "  Anchors = []\n"
         "  Hint =\n"
         "    '" + l.substr(0, 64) + "' +\n"
         "    '" + l.substr(64, 64) + "' +\n"
         "    '" + l.substr(128, 64) + "' +\n"
         "    '" + l.substr(192, 64) + "' +\n"
         "    '" + l.substr(256) + "'\n"
         "  PopupMenu = nil\n"
         "  Columns = <\n"
         "    item\n"
         "      Width = 10\n"
         "      Title.Caption = 'A'\n"
         "    end\n"
         "    item [3]\n"
         "      Width = 20\n"
         "    end>\n"
         "  Empty = <>\n"
         "  Scale = 0.25s\n"
         "  Price = 12.5c\n"
         "  Cents = -0.0001c\n"
         "  Stamp = 45000.5d\n"
         "  Omega = 'Om'#937'ga'\n"
         "  Greek = '\xCE\xA9mega'\n"
         "  Value = Null\n"
         "  Items.Strings = (\n"
         "    'a'\n"
         "    ''\n"
         "    (\n"
         "      1\n"
         "      True))\n"
         "  Nothing = ()\n"
         "  Blob = {}\n"
         "  object Panel1: TPanel\n"
         "    object Button1: TButton\n"
         "      OnClick = Button1Click\n"
         "    end\n"
         "  end\n"
         "  inherited Frame1: TFrame1 [2]\n"
         "  end\n"
         "  inline Frame2: TFrame2\n"
         "  end\n"
         "  object TUnnamed\n"
         "  end\n"
         "end\n";
}

}  // namespace

// Equal text alone would not show that the fixture uses each tag, so the binary is also walked and
// the tags collected. A value type added to the range needs a line in Fixture, or this test fails.
TEST(FormStreamText, RoundTripCoversEveryValueType) {
  const std::string text = Fixture();
  const Bytes bin = ObjectTextToBinary(text);
  EXPECT_EQ(ObjectBinaryToText(bin), text);

  std::set<int> seen;
  TValueReader r(bin);
  r.ReadSignature();
  WalkObject(r, seen);
  // Shows that the walk ended exactly behind the root's last end mark, so the collected tags come
  // from a walk that stayed in step with the stream.
  EXPECT_EQ(r.Position(), bin.size());
  // Relies on the tags being numbered without gaps from vaNull to vaUTF8String.
  for (int t = vaNull; t <= vaUTF8String; ++t)
    EXPECT_TRUE(seen.count(t)) << Formstream::ValueTypeName(static_cast<TValueType>(t)) << " not covered";
}

TEST(FormStreamText, ByteExactEncodings) {
  // 1.5 is binary 1.1. The 64-bit mantissa stores its leading 1 explicitly, giving C0 in the top
  // byte, and the exponent 0 is stored as 3FFF. Both parts are little-endian.
  const Bytes ext15 = B({vaExtended, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F});
  // Integers take the smallest tag that fits: 300 is 012C, stored as 2C 01. Hex of up to 32 bits
  // is read as a signed 32-bit pattern, so $FFFFFFFF is -1 and fits vaInt8, while $FF is 255 and
  // needs vaInt16. Currency is an integer count of 1/10000: 1.5c gives 15000, or 3A98, and
  // 0.00005c rounds up to 1. Strings become CP1252 where possible, so the euro sign is the single
  // byte 80; otherwise an escape such as #937 leads to vaWString and a literal letter to
  // vaUTF8String.
  const struct {
    const char* line;
    // Given without its length byte, which the loop below puts in front.
    Bytes name;
    Bytes value;
  } cases[] = {
      {"Left = 8", Str("Left"), B({vaInt8, 8})},
      {"Left = -128", Str("Left"), B({vaInt8, 0x80})},
      {"Width = 300", Str("Width"), B({vaInt16, 0x2C, 0x01})},
      {"Tag = -100000", Str("Tag"), B({vaInt32, 0x60, 0x79, 0xFE, 0xFF})},
      {"Tag = 5000000000", Str("Tag"), B({vaInt64, 0x00, 0xF2, 0x05, 0x2A, 0x01, 0, 0, 0})},
      {"Color = $FF", Str("Color"), B({vaInt16, 0xFF, 0x00})},
      {"Color = $FFFFFFFF", Str("Color"), B({vaInt8, 0xFF})},
      {"Color = $80000000", Str("Color"), B({vaInt32, 0, 0, 0, 0x80})},
      {"Color = $100000000", Str("Color"), B({vaInt64, 0, 0, 0, 0, 1, 0, 0, 0})},
      {"X = 1.5", Str("X"), ext15},
      {"X = 15e-1", Str("X"), ext15},
      {"X = -2.0", Str("X"), B({vaExtended, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0})},
      {"X = 1.5s", Str("X"), B({vaSingle, 0, 0, 0xC0, 0x3F})},
      {"X = 2.5d", Str("X"), B({vaDate, 0, 0, 0, 0, 0, 0, 0x04, 0x40})},
      {"X = 1.5c", Str("X"), B({vaCurrency, 0x98, 0x3A, 0, 0, 0, 0, 0, 0})},
      {"X = 0.00005c", Str("X"), B({vaCurrency, 1, 0, 0, 0, 0, 0, 0, 0})},
      {"Caption = 'a'#13'b'", Str("Caption"), B({vaString, 3, 'a', 13, 'b'})},
      {"Caption = 'a' + #$41", Str("Caption"), B({vaString, 2, 'a', 'A'})},
      {"Caption = 'l\xC3\xB6schen'", Str("Caption"), B({vaString, 7, 'l', 0xF6, 's', 'c', 'h', 'e', 'n'})},
      {"Caption = '\xE2\x82\xAC'", Str("Caption"), B({vaString, 1, 0x80})},
      {"Caption = 'x'#937", Str("Caption"), B({vaWString, 2, 0, 0, 0, 'x', 0, 0xA9, 0x03})},
      {"Caption = 'x'#8364", Str("Caption"), B({vaString, 2, 'x', 0x80})},
      {"Caption = #8364#937", Str("Caption"), B({vaWString, 2, 0, 0, 0, 0xAC, 0x20, 0xA9, 0x03})},
      {"Caption = '\xCE\xA9'", Str("Caption"), B({vaUTF8String, 2, 0, 0, 0, 0xCE, 0xA9})},
      // A file that is not UTF-8 as a whole keeps every byte: CP1252 whose
      // DC 93 reads as UTF-8, GBK whose D1 A1 does, and one UTF-8-looking
      // pair beside a CP1252 byte.
      {"Caption = '\x84MEN\xDC\x93'", Str("Caption"), B({vaString, 6, 0x84, 'M', 'E', 'N', 0xDC, 0x93})},
      {"Caption = '\xD1\xA1\xD4\xF1'", Str("Caption"), B({vaString, 4, 0xD1, 0xA1, 0xD4, 0xF1})},
      {"Caption = 'l\xC3\xB6' + '\xFC'", Str("Caption"), B({vaString, 4, 'l', 0xC3, 0xB6, 0xFC})},
      {"Caption = ''", Str("Caption"), B({vaString, 0})},
      {"Align = alTop", Str("Align"), B({vaIdent, 5, 'a', 'l', 'T', 'o', 'p'})},
      {"Visible = false", Str("Visible"), B({vaFalse})},
      {"Visible = TRUE", Str("Visible"), B({vaTrue})},
      {"Menu = nil", Str("Menu"), B({vaNil})},
      {"V = Null", Str("V"), B({vaNull})},
      {"Font.Style = [fsBold, fsUnderline]", Str("Font.Style"),
       Cat({B({vaSet}), S("fsBold"), S("fsUnderline"), B({0})})},
      {"Data = {0102FF}", Str("Data"), B({vaBinary, 3, 0, 0, 0, 1, 2, 0xFF})},
      {"Lines = ('a' 1)", Str("Lines"), B({vaList, vaString, 1, 'a', vaInt8, 1, 0})},
      {"Cols = <item Width = 1 end item [2] end>", Str("Cols"),
       Cat({B({vaCollection, vaList}), S("Width"), B({vaInt8, 1, 0, vaInt8, 2, vaList, 0, 0})})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Bytes name = Cat({B({static_cast<int>(c.name.size())}), c.name});
    const Bytes expect = Cat({Str("TPF0"), S("TForm1"), S("Form1"), name, c.value, B({0, 0})});
    EXPECT_EQ(ObjectTextToBinary(OnePropertyText(c.line)), expect);
  }
}

// Text names the object before its class, but the stream stores the class first. An object without
// a name still gets one, of length zero.
TEST(FormStreamText, ObjectHeadersAndPrefix) {
  const Bytes bin = ObjectTextToBinary(
      "object Form1: TForm1\n"
      "  inherited B: TB [3]\n  end\n"
      "  inline C: TC\n  end\n"
      "  object TD [-1]\n  end\n"
      "end\n");
  // The prefix byte is F0 plus flags: 1 for inherited, 2 for a position that follows, 4 for
  // inline. So "inherited ... [3]" gives F3 and then the integer 3, inline alone gives F4, and a
  // plain object with [-1] gives F2 and FF as a signed byte. The single zero after Form1 ends its
  // empty property list; the last one ends its children.
  const Bytes expect = Cat({Str("TPF0"), S("TForm1"), S("Form1"), B({0}),
                            B({0xF3, vaInt8, 3}), S("TB"), S("B"), B({0, 0}),
                            B({0xF4}), S("TC"), S("C"), B({0, 0}),
                            B({0xF2, vaInt8, 0xFF}), S("TD"), S(""), B({0, 0}),
                            B({0})});
  EXPECT_EQ(bin, expect);
}

// Neither the mark nor the carriage returns may leave a trace: the result must equal the bytes for
// plain text.
TEST(FormStreamText, CrLfAndAUtf8MarkAreAccepted) {
  EXPECT_EQ(ObjectTextToBinary("\xEF\xBB\xBFobject Form1: TForm1\r\n  Left = 8\r\nend\r\n"),
            OneProperty("Left", B({vaInt8, 8})));
}

TEST(FormStreamText, LongStringsBecomeLStringAndReadBack) {
  const std::string l = LongText();
  // The 300 characters stand in one literal, so the 64-character pieces are a habit of the text
  // writer and not a limit of the parser.
  const Bytes bin = ObjectTextToBinary(OnePropertyText("Hint = '" + l + "'"));
  TValueReader r(bin);
  r.ReadSignature();
  TFilerFlags f;
  std::int32_t p;
  r.ReadPrefix(f, p);
  r.ReadStr();
  r.ReadStr();
  EXPECT_EQ(r.ReadStr(), "Hint");
  // Must be asked before ReadString, which consumes the tag.
  EXPECT_EQ(r.NextValue(), vaLString);
  EXPECT_EQ(r.ReadString(), l);
}

TEST(FormStreamText, ParserErrorsNameTheLine) {
  // The integer cases lie one step outside the signed 64-bit range at either end. 1e30c fails
  // because currency is scaled by 10000 into 64 bits. Null is refused inside a list, where its tag
  // would read as the end mark.
  const struct {
    const char* text;
    // Only a part of the message is compared, so the rest of the wording may change freely.
    const char* fragment;
  } cases[] = {
      {"object A: TA\n  Caption = 'open\nend\n", "line 2"},
      {"object A: TA\n  Left = 1\n", "'end' expected"},
      {"object A: TA\n  Data = {012}\nend\n", "Odd number"},
      {"object A: TA\n  Data = {01G2}\nend\n", "Invalid binary"},
      {"object A: TA\n  Left = 9223372036854775808\nend\n", "out of range"},
      {"object A: TA\n  Left = -9223372036854775809\nend\n", "out of range"},
      {"object A: TA\n  L = (1 Null)\nend\n", "Null"},
      {"object A: TA\n  L = 1e99999\nend\n", "Invalid float"},
      {"object A: TA\n  L = 1e99999s\nend\n", "Invalid single"},
      {"object A: TA\n  L = 1e30c\nend\n", "Currency out of range"},
      {"object A: TA\n  L = 12abc\nend\n", "Invalid number"},
      {"object A: TA\n  L = #70000\nend\n", "out of range"},
      {"object A: TA\n  L = 'a' +\nend\n", "String expected"},
      {"object A: TA\n  C = <foo>\nend\n", "'item' expected"},
      {"object A: TA\nend\nobject B: TB\nend\n", "End of text"},
      {"thing A: TA\nend\n", "'object' expected"},
      {"", "'object' expected"},
      {"object A: TAxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
       "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
       "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\nend\n", "Class name too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ObjectTextToBinary(c.text);
      // Reached only if the conversion did not throw. It records a failure without leaving the
      // loop, so the remaining cases still run. EXPECT_THROW would not do here, as the message has
      // to be inspected.
      ADD_FAILURE() << "no error";
    } catch (const EParserError& e) {
      EXPECT_NE(e.Message().find(c.fragment), std::string::npos) << e.Message();
    }
  }
}

// Both inputs are balanced, so the error has to come from a limit on depth and not from a missing
// bracket or 'end'. Lists and objects are tried separately because they nest by different syntax.
TEST(FormStreamText, DeepTextNestingIsAnError) {
  std::string deep = "object A: TA\n  L = ";
  deep += std::string(10000, '(') + std::string(10000, ')') + "\nend\n";
  EXPECT_THROW(ObjectTextToBinary(deep), EParserError);
  std::string objs;
  for (int i = 0; i < 1000; ++i) objs += "object A: TA\n";
  for (int i = 0; i < 1000; ++i) objs += "end\n";
  EXPECT_THROW(ObjectTextToBinary(objs), EParserError);
}

// The layout is eight mantissa bytes, then two bytes of sign and exponent, with a bias of 3FFF.
// 1024 is 2 to the 10th, so its exponent is 3FFF + 10 = 4009; 0.75 is 1.5 / 2, which gives
// mantissa C0 and exponent 3FFE.
TEST(FormStreamExtended, KnownEncodings) {
  const struct {
    long double value;
    Bytes bytes;
  } cases[] = {
      {0.0L, B({0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {1.0L, B({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})},
      {-2.0L, B({0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0})},
      {0.75L, B({0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFE, 0x3F})},
      {1024.0L, B({0, 0, 0, 0, 0, 0, 0, 0x80, 0x09, 0x40})},
      {std::numeric_limits<long double>::infinity(), B({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F})},
      {-std::numeric_limits<long double>::infinity(), B({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.value));
    std::uint8_t out[10];
    Formstream::EncodeExtended(c.value, out);
    EXPECT_EQ(Bytes(out, out + 10), c.bytes);
    EXPECT_EQ(Formstream::DecodeExtended(c.bytes.data()), c.value);
  }
  std::uint8_t out[10];
  // Negative zero compares equal to zero, so the loop's equality check could not notice a lost
  // sign. The sign bit is looked at directly instead.
  Formstream::EncodeExtended(-0.0L, out);
  EXPECT_EQ(out[9], 0x80);
  EXPECT_TRUE(std::signbit(Formstream::DecodeExtended(out)));

  // Values a double holds exactly survive on any host.
  for (double d : {0.1, -1e300, 4.9406564584124654e-324, 123456.789, 1.0 / 3}) {
    // The third value is the smallest denormal double. The wider exponent range of the extended
    // format holds it as a normal number, so encoding has to shift its mantissa up and decoding
    // has to undo that.
    Formstream::EncodeExtended(d, out);
    EXPECT_EQ(static_cast<double>(Formstream::DecodeExtended(out)), d);
  }
  // 0.1 as the compiler of the platform stores it.
  Formstream::EncodeExtended(0.1, out);
  // The literal is a double with 53 mantissa bits, so the lowest 11 of the 64 are zero and the
  // mantissa is CCCCCCCCCCCCD000. A long double literal would end in other bytes.
  EXPECT_EQ(Bytes(out, out + 10), B({0, 0xD0, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F}));

  const Bytes nan = B({0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F});
  // NaN is unequal to itself, so it cannot be a case in the table above.
  EXPECT_TRUE(std::isnan(Formstream::DecodeExtended(nan.data())));
  // Denormal: exponent field 0, no integer bit.
  const Bytes denormal = B({0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0});
  // Exponent field 0 scales by 2 to the -16382, and the mantissa 40... is one half, which makes 2
  // to the -16383. Where long double is no wider than double, the expected value itself underflows
  // to 0.
  EXPECT_EQ(Formstream::DecodeExtended(denormal.data()), std::ldexp(static_cast<long double>(1), -16383));
}

TEST(FormStreamExtended, FullPrecisionWhereTheHostHasIt) {
  // With fewer mantissa bits, decoding has to round, and the exact byte comparisons below could
  // not hold.
  if (std::numeric_limits<long double>::digits != 64) GTEST_SKIP() << "long double is not x87 extended";
  const Bytes pi = B({0x35, 0xC2, 0x68, 0x21, 0xA2, 0xDA, 0x0F, 0xC9, 0x00, 0x40});
  const long double v = Formstream::DecodeExtended(pi.data());
  std::uint8_t out[10];
  Formstream::EncodeExtended(v, out);
  EXPECT_EQ(Bytes(out, out + 10), pi);
  EXPECT_EQ(v, 3.14159265358979323851L);
  // Smallest denormal, and the text round trip of a full-precision value.
  const Bytes tiny = B({1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  Formstream::EncodeExtended(Formstream::DecodeExtended(tiny.data()), out);
  EXPECT_EQ(Bytes(out, out + 10), tiny);
  const Bytes bin = OneProperty("X", Cat({B({vaExtended}), pi}));
  // Starts from binary, so it passes only if the text carries enough digits to restore all 64
  // mantissa bits.
  EXPECT_EQ(ObjectTextToBinary(ObjectBinaryToText(bin)), bin);
}

// The values sit on both sides of each width limit, for example 127 and 128, or -128 and -129.
// AtEnd then confirms that the writer stored no more bytes than the tag calls for.
TEST(FormStreamReader, IntegerTagsAreMinimal) {
  const struct {
    std::int64_t v;
    TValueType t;
  } cases[] = {{0, vaInt8},          {127, vaInt8},       {-128, vaInt8},
               {128, vaInt16},       {-129, vaInt16},     {32767, vaInt16},
               {32768, vaInt32},     {-32769, vaInt32},   {2147483647, vaInt32},
               {2147483648, vaInt64}, {std::numeric_limits<std::int64_t>::min(), vaInt64}};
  for (const auto& c : cases) {
    TValueWriter w;
    w.WriteInteger(c.v);
    TValueReader r(w.Data());
    EXPECT_EQ(r.NextValue(), c.t) << c.v;
    EXPECT_EQ(r.ReadInteger(), c.v);
    EXPECT_TRUE(r.AtEnd());
  }
}

TEST(FormStreamReader, StringsOfEveryKindReadAsCp1252) {
  TValueWriter w;
  w.WriteString("l\xF6schen");
  w.WriteWideString(u"\u20AC\u00E4\u03A9");
  w.WriteUTF8String("\xE2\x82\xAC\xC3\xA4\xF0\x9F\x98\x80");
  // One character more than a length byte can count, so WriteString has to switch to vaLString by
  // itself.
  w.WriteString(std::string(256, 'z'));
  TValueReader r(w.Data());
  EXPECT_EQ(r.ReadString(), "l\xF6schen");
  // The euro sign is 80 in CP1252 and the a-umlaut E4; Omega has no place there and becomes a
  // question mark.
  EXPECT_EQ(r.ReadString(), "\x80\xE4?");
  // The last character takes four bytes in UTF-8 but must give one question mark, not one for each
  // byte or for each UTF-16 half.
  EXPECT_EQ(r.ReadString(), "\x80\xE4?");
  EXPECT_EQ(r.NextValue(), vaLString);
  EXPECT_EQ(r.ReadString(), std::string(256, 'z'));
  EXPECT_TRUE(r.AtEnd());
}

TEST(FormStreamReader, IdentsAndBooleans) {
  // ReadIdent also accepts the tags that stand for a word without storing one: True, False, nil
  // and Null. The second vaTrue is left for ReadBoolean, and the closing vaInt8 is the tag it must
  // refuse.
  const Bytes b = B({vaIdent, 2, 'a', 'b', vaTrue, vaFalse, vaNil, vaNull, vaTrue, vaInt8});
  TValueReader r(b);
  EXPECT_EQ(r.ReadIdent(), "ab");
  EXPECT_EQ(r.ReadIdent(), "True");
  EXPECT_EQ(r.ReadIdent(), "False");
  EXPECT_EQ(r.ReadIdent(), "nil");
  EXPECT_EQ(r.ReadIdent(), "Null");
  EXPECT_TRUE(r.ReadBoolean());
  EXPECT_THROW(r.ReadBoolean(), EReadError);
  EXPECT_EQ(r.Position(), b.size() - 1);  // a failed read consumes nothing
}

TEST(FormStreamReader, MalformedStreamsRaiseReadError) {
  // A valid start up to the class and object name, so that in the cases built on it the fault lies
  // in what follows.
  const Bytes hdr = Cat({Str("TPF0"), S("TForm1"), S("Form1")});
  // Lengths are tested at their extremes: vaWString counts 16-bit units, so 40000000 hex would
  // mean 80000000 hex bytes, more than a signed 32-bit number holds. The "odd wstring" takes the
  // first end mark as its fourth byte, which leaves the form one mark short. A child position of 2
  // to the 32nd is a valid vaInt64 but does not fit the 32-bit position. Names with a blank, a
  // property called "end", infinity and NaN are readable as bytes but are refused by the
  // conversion to text.
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"wrong signature", Cat({Str("TPF1"), S("TForm1"), S("Form1"), B({0, 0})})},
      {"short signature", Str("TPF")},
      {"no end markers", hdr},
      {"class name past end", Cat({Str("TPF0"), B({40}), Str("TForm")})},
      {"unknown value type", Cat({hdr, S("X"), B({21}), B({0, 0})})},
      {"unknown value type 255", Cat({hdr, S("X"), B({0xFF}), B({0, 0})})},
      {"lstring length past end", Cat({hdr, S("X"), B({vaLString, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}), B({0, 0})})},
      {"negative length", Cat({hdr, S("X"), B({vaBinary, 0xFF, 0xFF, 0xFF, 0xFF}), B({0, 0})})},
      {"wstring length past end", Cat({hdr, S("X"), B({vaWString, 0x00, 0x00, 0x00, 0x40, 'a', 0}), B({0, 0})})},
      {"odd wstring", Cat({hdr, S("X"), B({vaWString, 2, 0, 0, 0, 'a', 0, 'b'}), B({0, 0})})},
      {"utf8 length past end", Cat({hdr, S("X"), B({vaUTF8String, 9, 0, 0, 0, 'a'}), B({0, 0})})},
      {"bad utf8", Cat({hdr, S("X"), B({vaUTF8String, 2, 0, 0, 0, 0xC3, 0x28}), B({0, 0})})},
      {"overlong utf8", Cat({hdr, S("X"), B({vaUTF8String, 2, 0, 0, 0, 0xC0, 0x80}), B({0, 0})})},
      {"truncated int32", Cat({hdr, S("X"), B({vaInt32, 1, 2})})},
      {"truncated extended", Cat({hdr, S("X"), B({vaExtended, 1, 2, 3})})},
      {"unterminated set", Cat({hdr, S("X"), B({vaSet}), S("a")})},
      {"unterminated list", Cat({hdr, S("X"), B({vaList, vaInt8, 1})})},
      {"collection item not a list", Cat({hdr, S("X"), B({vaCollection, vaInt8, 1, vaInt8, 1, 0, 0}), B({0, 0})})},
      {"bad object flags", Cat({Str("TPF0"), B({0xF8}), S("TForm1"), S("Form1"), B({0, 0})})},
      {"child position not an integer", Cat({Str("TPF0"), B({0xF2, vaString, 0}), S("T"), S("F"), B({0, 0})})},
      {"child position too large", Cat({Str("TPF0"), B({0xF2, vaInt64, 0, 0, 0, 0, 1, 0, 0, 0}), S("T"), S("F"), B({0, 0})})},
      {"name with a blank", Cat({Str("TPF0"), S("T Form"), S("F"), B({0, 0})})},
      {"property named end", Cat({hdr, S("end"), B({vaInt8, 1, 0, 0})})},
      {"infinite single", Cat({hdr, S("X"), B({vaSingle, 0, 0, 0x80, 0x7F}), B({0, 0})})},
      {"extended NaN", Cat({hdr, S("X"), B({vaExtended, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F}), B({0, 0})})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(ObjectBinaryToText(c.bytes), EReadError);
  }
}

// A form ends with the end mark of the root's children, so even a stream short of just its last
// byte is incomplete. Length 0 is included and fails at the signature.
TEST(FormStreamReader, EveryTruncationOfAValidFormIsAnError) {
  const Bytes bin = ObjectTextToBinary(Fixture());
  for (std::size_t n = 0; n < bin.size(); ++n) {
    Bytes cut(bin.begin(), bin.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_THROW(ObjectBinaryToText(cut), EReadError) << "length " << n;
  }
}

TEST(FormStreamReader, DeepNestingIsAnErrorNotACrash) {
  Bytes lists = Cat({Str("TPF0"), S("T"), S("F"), S("X")});
  // Each tag opens a list as the first element of the one before. The zeros that follow close them
  // again, so the data is complete and only its depth is at issue.
  lists.insert(lists.end(), 100000, vaList);
  lists.insert(lists.end(), 100000, 0);
  lists.insert(lists.end(), {0, 0});
  EXPECT_THROW(ObjectBinaryToText(lists), EReadError);
  // Skipping goes through nested lists as well, without producing text, so its depth limit is
  // checked on its own. The three ReadStr calls pass the class, object and property names and stop
  // at the outermost list.
  TValueReader r(lists);
  r.ReadSignature();
  r.ReadStr();
  r.ReadStr();
  r.ReadStr();
  EXPECT_THROW(r.SkipValue(), EReadError);

  Bytes objects = Str("TPF0");
  // Class "T", name "F" and an empty property list. With the child list still open, the next five
  // bytes start a child of this object.
  for (int i = 0; i < 100000; ++i) objects.insert(objects.end(), {1, 'T', 1, 'F', 0});
  objects.insert(objects.end(), 100000, 0);
  EXPECT_THROW(ObjectBinaryToText(objects), EReadError);

  Bytes collections = Cat({Str("TPF0"), S("T"), S("F")});
  for (int i = 0; i < 100000; ++i) {
    // A property X holding a collection whose first item is opened at once, so the next X is a
    // property of that item. This nests through properties and items, a different route from plain
    // lists.
    collections.insert(collections.end(), {1, 'X', vaCollection, vaList});
  }
  EXPECT_THROW(ObjectBinaryToText(collections), EReadError);
}

TEST(FormStreamReader, RootClassName) {
  const Bytes bin = ObjectTextToBinary("inherited Fm: TFM_Kennwort [0]\nend\n");
  // The root has a prefix with flags and a position, which must be skipped to reach the class
  // name.
  EXPECT_EQ(Formstream::RootClassName(bin.data(), bin.size()), "TFM_Kennwort");
  // Six bytes are the signature, the prefix byte and the integer tag of the position, so the input
  // stops before the position's value.
  EXPECT_THROW(Formstream::RootClassName(bin.data(), 6), EReadError);
}

TEST(FormStreamWriter, RefusesWhatTheFormatCannotHold) {
  TValueWriter w;
  // A short string has a one-byte length, so 255 characters is the most it can hold.
  EXPECT_THROW(w.WriteStr(std::string(256, 'a')), EWriteError);
  // A set ends with an empty name, so an empty element would end it early on reading.
  EXPECT_THROW(w.WriteSet({"a", ""}), EWriteError);
  // The same length limit reached through text is reported as a parser error, like other faults in
  // the source text.
  EXPECT_THROW(ObjectTextToBinary(OnePropertyText(std::string(300, 'x') + " = 1")), EParserError);
}
