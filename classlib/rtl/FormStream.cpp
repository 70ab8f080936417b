/*
 * Converts form data between a tagged binary stream and its text form, in both directions, and
 * provides the value-level reader and writer that this rests on. On the way to binary, TextParser
 * tokenizes the text and emits through a TValueWriter as it parses; on the way back, TextWriter
 * pulls tagged values from a TValueReader and appends text. Reader methods whose names end in Body
 * expect the type tag to have been consumed already, and all reader methods share one position
 * that moves forward over a caller-owned buffer. The two directions depend on each other's
 * choices: names, suffixes and character escapes are written in the form that the parser turns
 * back into the same values. Malformed input ends in an exception: EReadError from the binary
 * side, EParserError from the text side and EWriteError for values the format cannot hold.
 */
#include "classlib/rtl/FormStream.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

#include "classlib/rtl/SysUtils.h"

namespace Formstream {

namespace {

// Indexed directly by the tag byte, so the order must follow the numeric values of TValueType. A
// new type needs its name here and a new kLastValueType, which is also the limit NextValue uses to
// reject unknown tags.
const char* const kTypeNames[] = {
    "vaNull",       "vaList",   "vaInt8",     "vaInt16",  "vaInt32",   "vaExtended", "vaString",
    "vaIdent",      "vaFalse",  "vaTrue",     "vaBinary", "vaSet",     "vaLString",  "vaNil",
    "vaCollection", "vaSingle", "vaCurrency", "vaDate",   "vaWString", "vaInt64",    "vaUTF8String"};
constexpr std::uint8_t kLastValueType = vaUTF8String;

// CP1252 0x80..0x9F; the five undefined bytes map to the same code point, as
// the system conversion does.
constexpr std::uint16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The GetLE helpers assemble values byte by byte, so they work at unaligned addresses and on hosts
// of either byte order. They check no bounds; the caller must have made sure the bytes exist.
std::uint16_t GetLE16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t GetLE32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint64_t GetLE64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(GetLE32(p)) | (static_cast<std::uint64_t>(GetLE32(p + 4)) << 32);
}
// Appends the low n bytes, lowest first. Negative numbers cast to uint64_t keep their two's
// complement pattern when cut short: -2 with n = 1 gives the single byte FE, which the reader
// sign-extends again.
void PutLE(Bytes& out, std::uint64_t v, int n) {
  for (int i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

const char* ValueTypeName(TValueType t) {
  return t <= kLastValueType ? kTypeNames[t] : "?";
}

// ---------------------------------------------------------------- extended

void EncodeExtended(long double value, std::uint8_t out[10]) {
  std::uint64_t mantissa = 0;
  std::uint32_t exponent = 0;
  // Taken from the sign bit, not from a comparison with 0, so that negative zero keeps its sign.
  const bool negative = std::signbit(value);
  if (std::isnan(value)) {
    exponent = 0x7FFF;
    mantissa = 0xC000000000000000ull;
  } else if (std::isinf(value)) {
    exponent = 0x7FFF;
    mantissa = 0x8000000000000000ull;
  } else if (value != 0) {
    const long double a = std::fabs(value);
    int e = 0;
    const long double f = std::frexp(a, &e);  // a = f * 2^e, 0.5 <= f < 1
    // frexp yields a fraction in [0.5, 1) while the format counts from an integer bit of 1, hence
    // the extra -1 before the bias is added.
    const int biased = e - 1 + 16383;
    // A long double type with a wider exponent range could exceed what fifteen bits hold; such
    // values become infinity.
    if (biased >= 0x7FFF) {
      exponent = 0x7FFF;
      mantissa = 0x8000000000000000ull;
    } else if (biased <= 0) {
      // Denormal: the integer bit is clear and the exponent field is 0.
      mantissa = static_cast<std::uint64_t>(std::ldexp(a, 16382 + 63));
    } else {
      exponent = static_cast<std::uint32_t>(biased);
      mantissa = static_cast<std::uint64_t>(std::ldexp(f, 64));
    }
  }
  for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(mantissa >> (8 * i));
  const std::uint32_t se = exponent | (negative ? 0x8000u : 0u);
  out[8] = static_cast<std::uint8_t>(se);
  out[9] = static_cast<std::uint8_t>(se >> 8);
}

// Reverses EncodeExtended by scaling the whole 64-bit mantissa as an integer. For 1.0 the shift is
// 16383 - 16383 - 63 = -63, and 2^63 * 2^-63 gives 1.
long double DecodeExtended(const std::uint8_t in[10]) {
  const std::uint64_t mantissa = GetLE64(in);
  const std::uint16_t se = GetLE16(in + 8);
  const bool negative = (se & 0x8000) != 0;
  const int exponent = se & 0x7FFF;
  long double v;
  if (exponent == 0x7FFF) {
    // The left shift drops the explicit integer bit, so infinity is recognised whether or not that
    // bit is set. Other mantissa bits make it a NaN.
    v = (mantissa << 1) == 0 ? std::numeric_limits<long double>::infinity()
                             : std::numeric_limits<long double>::quiet_NaN();
  } else if (mantissa == 0) {
    v = 0;
  } else {
    // Exponent field 0 uses the same scale as field 1, which matches the 16382 + 63 used when
    // encoding denormals.
    const int shift = exponent == 0 ? -(16382 + 63) : exponent - 16383 - 63;
    v = std::ldexp(static_cast<long double>(mantissa), shift);
  }
  return negative ? -v : v;
}

// ---------------------------------------------------------------- charsets

std::uint16_t Cp1252ToUnicode(std::uint8_t b) {
  return b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b;
}

// Returns the CP1252 byte, or -1 if there is none. U+20AC gives 0x80, while U+0080 gives -1
// because the table holds no such entry. Callers must test for -1 before narrowing the result to a
// char.
int UnicodeToCp1252(std::uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == cp) return 0x80 + i;
  return -1;
}

// Lossy: what CP1252 lacks becomes '?'. A surrogate pair is one character and so gives one '?',
// while a lone surrogate falls through to the lookup, which fails and also gives '?'.
std::string Utf16ToCp1252(const std::u16string& s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    std::uint32_t cp = s[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      ++i;  // a pair is never in CP1252
      out.push_back('?');
      continue;
    }
    const int b = UnicodeToCp1252(cp);
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
  return out;
}

// Decodes s; on bytes that are not UTF-8 stops there and returns false, with
// *bad at their offset.
static bool DecodeUtf8Prefix(const std::string& s, std::u32string* out, std::size_t* bad) {
  // A null out only validates, which is how TextParser detects the encoding. On success *bad is
  // left untouched.
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<std::uint8_t>(s[i]);
    int extra;
    std::uint32_t cp, min;
    if (b0 < 0x80) {
      if (out) out->push_back(b0);
      ++i;
      continue;
    } else if ((b0 & 0xE0) == 0xC0) {
      extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
      *bad = i;
      return false;
    }
    // Tests that the whole sequence is present before the loop indexes into it. For E2 82 AC, cp
    // starts at 2, becomes 0x82 and then 0x20AC.
    bool ok = s.size() - i > static_cast<std::size_t>(extra);
    for (int k = 1; ok && k <= extra; ++k) {
      const auto b = static_cast<std::uint8_t>(s[i + k]);
      ok = (b & 0xC0) == 0x80;
      cp = (cp << 6) | (b & 0x3F);
    }
    // The minimum for each length rejects overlong forms: C0 80 would decode to 0, below the 0x80
    // that two bytes must reach. Surrogates and values above U+10FFFF are not valid UTF-8 either.
    if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
      *bad = i;
      return false;
    }
    if (out) out->push_back(cp);
    i += extra + 1;
  }
  return true;
}

// The strict variant: one malformed sequence rejects the whole string instead of returning the
// part decoded so far.
std::u32string DecodeUtf8(const std::string& s) {
  std::u32string out;
  std::size_t bad = 0;
  if (!DecodeUtf8Prefix(s, &out, &bad)) throw EReadError("Invalid UTF-8 string");
  return out;
}

// The range limits are the same minimums that DecodeUtf8Prefix checks, so each code point gets its
// shortest form and is accepted when read back.
std::string EncodeUtf8(std::u32string_view s) {
  std::string out;
  for (std::uint32_t cp : s) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::u16string EncodeUtf16(std::u32string_view s) {
  std::u16string out;
  for (std::uint32_t cp : s) {
    // Beyond the 16-bit range a code point is split into ten high and ten low bits. U+1F600 leaves
    // 0xF600 after the subtraction, giving D83D and DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

// ---------------------------------------------------------------- reader

TValueReader::TValueReader(const std::uint8_t* data, std::size_t size)
    : data_(data), size_(data ? size : 0) {}

// Always throws, which is why the default branches of the switches below need no return. The
// reported offset is the current pos_, so several callers step back over the tag first to point at
// it.
void TValueReader::Fail(const std::string& what) const {
  throw EReadError(what + " at offset " + std::to_string(pos_));
}

// Relies on pos_ never exceeding size_. Comparing n with the remainder, instead of adding it to
// pos_, keeps a huge n from wrapping around.
void TValueReader::Need(std::size_t n) const {
  if (n > size_ - pos_) Fail("Form stream ends early");
}

// Recursive readers call this on entry to each level, so that deeply nested input ends in an error
// and not in an exhausted call stack.
void TValueReader::Enter(int depth) const {
  if (depth > kMaxDepth) Fail("Form stream nested too deeply");
}

std::uint8_t TValueReader::ReadByte() {
  Need(1);
  return data_[pos_++];
}

void TValueReader::ReadRaw(void* dst, std::size_t n) {
  Need(n);
  if (n) std::memcpy(dst, data_ + pos_, n);
  pos_ += n;
}

// Lengths above 0x7FFFFFFF, negative if seen as signed 32-bit, are rejected. pos_ moves only after
// the check, so the error points at the length field itself.
std::uint32_t TValueReader::ReadLength() {
  Need(4);
  const std::uint32_t n = GetLE32(data_ + pos_);
  if (n > 0x7FFFFFFFu) Fail("Invalid length");
  pos_ += 4;
  return n;
}

void TValueReader::ReadSignature() {
  Need(4);
  if (std::memcmp(data_ + pos_, "TPF0", 4) != 0) Fail("Invalid form stream signature");
  pos_ += 4;
}

// Peeks without consuming. The range check makes the cast and later lookups by tag valid.
TValueType TValueReader::NextValue() const {
  Need(1);
  const std::uint8_t t = data_[pos_];
  if (t > kLastValueType) Fail("Unknown value type " + std::to_string(t));
  return static_cast<TValueType>(t);
}

TValueType TValueReader::ReadValue() {
  const TValueType t = NextValue();
  ++pos_;
  return t;
}

// Consumes the tag if it matches. On a mismatch it steps back so that the error offset is that of
// the tag.
void TValueReader::CheckValue(TValueType expected) {
  const TValueType t = ReadValue();
  if (t != expected) {
    --pos_;
    Fail(std::string("Expected ") + ValueTypeName(expected) + ", found " + ValueTypeName(t));
  }
}

// One zero byte ends every kind of list: as a vaNull tag among values, as an empty property name
// among properties, and as an empty class name among child objects. This only peeks; ReadListEnd
// consumes the byte.
bool TValueReader::EndOfList() const {
  Need(1);
  return data_[pos_] == 0;
}

void TValueReader::ReadListEnd() {
  CheckValue(vaNull);
}

// The prefix is optional and recognised by its high four bits being set. Any other byte is already
// the length of the class name and stays unread, which is why class names must be shorter than
// 0xF0 bytes.
void TValueReader::ReadPrefix(TFilerFlags& flags, std::int32_t& childPos) {
  flags = 0;
  childPos = -1;
  Need(1);
  if ((data_[pos_] & 0xF0) != 0xF0) return;
  const std::uint8_t b = data_[pos_++];
  flags = b & 0x0F;
  if (flags & ~(ffInherited | ffChildPos | ffInline)) Fail("Invalid object flags");
  if (flags & ffChildPos) {
    // The position is stored as an ordinary tagged integer, so its width varies and a value beyond
    // 32 bits has to be ruled out afterwards.
    const std::int64_t v = ReadInteger();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
      Fail("Invalid child position");
    childPos = static_cast<std::int32_t>(v);
  }
}

std::string TValueReader::ReadStr() {
  const std::uint8_t n = ReadByte();
  Need(n);
  std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
  pos_ += n;
  return s;
}

// Expects the tag to be consumed. The casts to signed types do the sign extension: bytes 00 80
// under vaInt16 form 0x8000 and return -32768.
std::int64_t TValueReader::ReadIntegerBody(TValueType t) {
  switch (t) {
    case vaInt8:
      return static_cast<std::int8_t>(ReadByte());
    case vaInt16:
      Need(2);
      pos_ += 2;
      return static_cast<std::int16_t>(GetLE16(data_ + pos_ - 2));
    case vaInt32:
      Need(4);
      pos_ += 4;
      return static_cast<std::int32_t>(GetLE32(data_ + pos_ - 4));
    case vaInt64:
      Need(8);
      pos_ += 8;
      return static_cast<std::int64_t>(GetLE64(data_ + pos_ - 8));
    default:
      Fail(std::string("Integer expected, found ") + ValueTypeName(t));
  }
}

// Accepts only the true floating types; ReadFloat adds integers and currency on top. The bit
// patterns are copied with memcpy because reading an integer through a float pointer is undefined
// in C++.
long double TValueReader::ReadFloatBody(TValueType t) {
  switch (t) {
    case vaExtended: {
      std::uint8_t b[10];
      ReadRaw(b, 10);
      return DecodeExtended(b);
    }
    case vaSingle: {
      Need(4);
      const std::uint32_t bits = GetLE32(data_ + pos_);
      pos_ += 4;
      float f;
      std::memcpy(&f, &bits, 4);
      return f;
    }
    case vaDate: {
      Need(8);
      const std::uint64_t bits = GetLE64(data_ + pos_);
      pos_ += 8;
      double d;
      std::memcpy(&d, &bits, 8);
      return d;
    }
    default:
      Fail(std::string("Float expected, found ") + ValueTypeName(t));
  }
}

// Returns the stored integer, which is the amount times 10000. Keeping it unscaled lets the text
// conversion stay exact.
std::int64_t TValueReader::ReadCurrencyBody() {
  Need(8);
  pos_ += 8;
  return static_cast<std::int64_t>(GetLE64(data_ + pos_ - 8));
}

// Covers the one-byte and the four-byte length forms. The bytes come back unconverted, so the
// caller must remember from the tag whether they are UTF-8.
std::string TValueReader::ReadNarrowStringBody(TValueType t) {
  std::size_t n;
  switch (t) {
    case vaString:
    case vaIdent:
      n = ReadByte();
      break;
    case vaLString:
    case vaUTF8String:
      n = ReadLength();
      break;
    default:
      Fail(std::string("String expected, found ") + ValueTypeName(t));
  }
  Need(n);
  std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
  pos_ += n;
  return s;
}

std::u16string TValueReader::ReadWideStringBody() {
  const std::size_t n = ReadLength();
  // The length counts 16-bit units, not bytes. Dividing the remainder by two avoids overflow in 2
  // * n, and testing before the allocation keeps a false length from reserving memory for data
  // that is not there.
  if (n > (size_ - pos_) / 2) Fail("Form stream ends early");
  std::u16string s(n, u'\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char16_t>(GetLE16(data_ + pos_ + 2 * i));
  pos_ += 2 * n;
  return s;
}

Bytes TValueReader::ReadBinaryBody() {
  const std::size_t n = ReadLength();
  Need(n);
  Bytes b(data_ + pos_, data_ + pos_ + n);
  pos_ += n;
  return b;
}

// The set has no count; an empty name ends it. The terminator is consumed here, unlike with lists,
// where ReadListEnd does so.
std::vector<std::string> TValueReader::ReadSetBody() {
  std::vector<std::string> names;
  for (;;) {
    std::string s = ReadStr();
    if (s.empty()) break;
    names.push_back(std::move(s));
  }
  return names;
}

std::int64_t TValueReader::ReadInteger() {
  return ReadIntegerBody(ReadValue());
}

bool TValueReader::ReadBoolean() {
  const TValueType t = ReadValue();
  if (t != vaTrue && t != vaFalse) {
    --pos_;
    Fail(std::string("Boolean expected, found ") + ValueTypeName(t));
  }
  return t == vaTrue;
}

// Takes any numeric tag, since a writer may store a whole number as an integer. Currency is
// divided by 10000 to get the real amount.
long double TValueReader::ReadFloat() {
  const TValueType t = ReadValue();
  switch (t) {
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64:
      return static_cast<long double>(ReadIntegerBody(t));
    case vaCurrency:
      return static_cast<long double>(ReadCurrencyBody()) / 10000;
    default:
      return ReadFloatBody(t);
  }
}

// Reduces all string types to CP1252 bytes, with '?' for characters it lacks. The two narrow types
// are returned byte for byte, while malformed UTF-8 throws.
std::string TValueReader::ReadString() {
  const TValueType t = ReadValue();
  switch (t) {
    case vaString:
    case vaLString:
      return ReadNarrowStringBody(t);
    case vaWString:
      return Utf16ToCp1252(ReadWideStringBody());
    case vaUTF8String: {
      const std::u32string u = DecodeUtf8(ReadNarrowStringBody(t));
      std::string out;
      for (std::uint32_t cp : u) {
        const int b = UnicodeToCp1252(cp);
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
      }
      return out;
    }
    default:
      --pos_;
      Fail(std::string("String expected, found ") + ValueTypeName(t));
  }
}

// Some names have tags of their own and carry no text, so they are turned back into words here.
// They match the words TextParser recognises.
std::string TValueReader::ReadIdent() {
  const TValueType t = ReadValue();
  switch (t) {
    case vaIdent:
      return ReadNarrowStringBody(t);
    case vaFalse:
      return "False";
    case vaTrue:
      return "True";
    case vaNil:
      return "nil";
    case vaNull:
      return "Null";
    default:
      --pos_;
      Fail(std::string("Identifier expected, found ") + ValueTypeName(t));
  }
}

// Moves past one value of any type, nested ones included. Each tag needs a branch that consumes
// exactly its body, otherwise everything read afterwards is misaligned.
void TValueReader::SkipValue(int depth) {
  Enter(depth);
  const TValueType t = ReadValue();
  switch (t) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil:
      return;
    case vaList:
      while (!EndOfList()) SkipValue(depth + 1);
      ReadListEnd();
      return;
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64:
      ReadIntegerBody(t);
      return;
    case vaExtended:
    case vaSingle:
    case vaDate:
      ReadFloatBody(t);
      return;
    case vaCurrency:
      ReadCurrencyBody();
      return;
    case vaString:
    case vaIdent:
    case vaLString:
    case vaUTF8String:
      ReadNarrowStringBody(t);
      return;
    case vaWString:
      ReadWideStringBody();
      return;
    case vaBinary: {
      const std::size_t n = ReadLength();
      // Checked and stepped over without copying, unlike ReadBinaryBody.
      Need(n);
      pos_ += n;
      return;
    }
    case vaSet:
      ReadSetBody();
      return;
    case vaCollection:
      while (!EndOfList()) {
        const TValueType n = NextValue();
        // An item may carry an index before its vaList tag. Only integers up to 32 bits count as
        // one; another tag is left for CheckValue to reject.
        if (n == vaInt8 || n == vaInt16 || n == vaInt32) ReadInteger();
        CheckValue(vaList);
        // Two terminators are in play: the inner zero ends the properties of one item, the outer
        // one ends the collection.
        while (!EndOfList()) {
          ReadStr();
          SkipValue(depth + 1);
        }
        ReadListEnd();
      }
      ReadListEnd();
      return;
  }
}

// ---------------------------------------------------------------- writer

void TValueWriter::WriteRaw(const void* src, std::size_t n) {
  const auto* p = static_cast<const std::uint8_t*>(src);
  out_.insert(out_.end(), p, p + n);
}

void TValueWriter::WriteU32(std::uint32_t v) {
  PutLE(out_, v, 4);
}

void TValueWriter::WriteSignature() {
  WriteRaw("TPF0", 4);
}

// With no flags nothing is written and the object starts directly with its class name. childPos is
// ignored unless ffChildPos is set.
void TValueWriter::WritePrefix(TFilerFlags flags, std::int32_t childPos) {
  if (!flags) return;
  out_.push_back(static_cast<std::uint8_t>(0xF0 | (flags & 0x0F)));
  if (flags & ffChildPos) WriteInteger(childPos);
}

void TValueWriter::WriteValue(TValueType t) {
  out_.push_back(t);
}

// The length takes one byte, hence the limit of 255. An empty string writes a single 0, which
// WriteSet uses as its terminator.
void TValueWriter::WriteStr(const std::string& s) {
  if (s.size() > 255) throw EWriteError("Name too long: " + s.substr(0, 32) + "...");
  out_.push_back(static_cast<std::uint8_t>(s.size()));
  WriteRaw(s.data(), s.size());
}

// Picks the narrowest tag that holds the value as signed. 200 exceeds 127, so it becomes vaInt16
// with bytes C8 00; as one byte it would read back as -56.
void TValueWriter::WriteInteger(std::int64_t v) {
  if (v >= -128 && v <= 127) {
    WriteValue(vaInt8);
    PutLE(out_, static_cast<std::uint64_t>(v), 1);
  } else if (v >= -32768 && v <= 32767) {
    WriteValue(vaInt16);
    PutLE(out_, static_cast<std::uint64_t>(v), 2);
  } else if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
    WriteValue(vaInt32);
    PutLE(out_, static_cast<std::uint64_t>(v), 4);
  } else {
    WriteValue(vaInt64);
    PutLE(out_, static_cast<std::uint64_t>(v), 8);
  }
}

void TValueWriter::WriteFloat(long double v) {
  WriteValue(vaExtended);
  std::uint8_t b[10];
  EncodeExtended(v, b);
  WriteRaw(b, 10);
}

void TValueWriter::WriteSingle(float v) {
  WriteValue(vaSingle);
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  PutLE(out_, bits, 4);
}

void TValueWriter::WriteDate(double v) {
  WriteValue(vaDate);
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  PutLE(out_, bits, 8);
}

void TValueWriter::WriteCurrency(std::int64_t scaled) {
  WriteValue(vaCurrency);
  PutLE(out_, static_cast<std::uint64_t>(scaled), 8);
}

// Up to 255 bytes fit the short form; from 256 on the four-byte length is needed.
void TValueWriter::WriteString(const std::string& s) {
  if (s.size() <= 255) {
    WriteValue(vaString);
    WriteStr(s);
  } else {
    if (s.size() > 0x7FFFFFFF) throw EWriteError("String too long");
    WriteValue(vaLString);
    WriteU32(static_cast<std::uint32_t>(s.size()));
    WriteRaw(s.data(), s.size());
  }
}

void TValueWriter::WriteWideString(const std::u16string& s) {
  // The limit is in units: 0x3FFFFFFF of them take 0x7FFFFFFE bytes, still within a signed 32-bit
  // count.
  if (s.size() > 0x3FFFFFFF) throw EWriteError("String too long");
  WriteValue(vaWString);
  WriteU32(static_cast<std::uint32_t>(s.size()));
  for (char16_t c : s) PutLE(out_, c, 2);
}

// The bytes are stored as given. Callers must pass valid UTF-8, because ReadString and the text
// conversion decode it strictly and would throw.
void TValueWriter::WriteUTF8String(const std::string& utf8) {
  if (utf8.size() > 0x7FFFFFFF) throw EWriteError("String too long");
  WriteValue(vaUTF8String);
  WriteU32(static_cast<std::uint32_t>(utf8.size()));
  WriteRaw(utf8.data(), utf8.size());
}

void TValueWriter::WriteIdent(const std::string& s) {
  WriteValue(vaIdent);
  WriteStr(s);
}

void TValueWriter::WriteBinary(const void* src, std::size_t n) {
  if (n > 0x7FFFFFFF) throw EWriteError("Binary value too long");
  WriteValue(vaBinary);
  WriteU32(static_cast<std::uint32_t>(n));
  WriteRaw(src, n);
}

void TValueWriter::WriteSet(const std::vector<std::string>& names) {
  WriteValue(vaSet);
  for (const auto& n : names) {
    // An empty name would read back as the end of the set, and the names after it would be taken
    // for other data.
    if (n.empty()) throw EWriteError("Empty set element name");
    WriteStr(n);
  }
  WriteStr("");
}

// ---------------------------------------------------------------- text -> binary

namespace {

// ASCII letters only, whatever the locale says, so a given text splits into the same tokens
// everywhere.
bool IsIdentStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsIdentChar(char c) {
  return IsIdentStart(c) || (c >= '0' && c <= '9');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Ignores case for ASCII letters only and needs equal lengths. Used for keywords in both
// directions, so END and end are the same word.
bool SameText(const std::string& a, const char* b) {
  const std::size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// strtold with '.' whatever the C locale says.
bool ParseLongDouble(const std::string& s, long double& out) {
  std::string t = s;
  // strtold follows the C locale: under one with a decimal comma it would stop at the '.' in 1.5.
  // The dot is replaced in a copy by what the locale expects.
  const char* dp = std::localeconv()->decimal_point;
  if (dp && dp[0] && dp[0] != '.' && !dp[1])
    for (char& c : t)
      if (c == '.') c = dp[0];
  char* end = nullptr;
  out = std::strtold(t.c_str(), &end);
  // Underflow gives the nearest value, which is fine; overflow is not.
  return end == t.c_str() + t.size() && std::isfinite(out);
}

// The kind of the current token. A String leaves its characters in str_, the others except End
// leave their text in text_, and a Float also sets floatType_.
enum class Tok { End, Symbol, String, Integer, Float, Char };

// One character of a string token. Narrow: a CP1252 byte (#0..#255 or a byte
// that is not UTF-8). Otherwise a code point (literal) or UTF-16 unit (#256+).
struct StrChar {
  std::uint32_t value;
  enum Kind : std::uint8_t { Narrow, Literal, WideEscape } kind;
};

// A recursive-descent parser with one current token. Each Convert method is entered with the first
// token of its construct current and leaves the token after the construct current; keeping to this
// is what lets them call one another. Output goes straight to w_, so the order of calls is the
// order of bytes.
class TextParser {
 public:
  // Settles the encoding before reading a token. Without a byte-order mark, literals count as
  // UTF-8 only if the entire text decodes as such.
  TextParser(const std::string& text, std::vector<TTextLine>* lines) : s_(text), lines_(lines) {
    // One encoding for the whole file: a text in a code page (CP1252, GBK)
    // whose bytes happen to form UTF-8 sequences here and there keeps them.
    // UTF-16 reads as a NUL after or before each ASCII letter; nothing here
    // would parse, so say what the file is.
    if (s_.compare(0, 2, "\xFF\xFE") == 0 || (s_.size() >= 2 && s_[0] != 0 && s_[1] == 0))
      ErrorAt("The text is UTF-16 (little-endian); a form text is UTF-8 or in a code page", 1);
    if (s_.compare(0, 2, "\xFE\xFF") == 0 || (s_.size() >= 2 && s_[0] == 0 && s_[1] != 0))
      ErrorAt("The text is UTF-16 (big-endian); a form text is UTF-8 or in a code page", 1);
    std::size_t bad = 0;
    if (s_.compare(0, 3, "\xEF\xBB\xBF") == 0) {
      // The mark says UTF-8 for the whole file; bytes that are not cannot be
      // read as the file says.
      if (!DecodeUtf8Prefix(s_, nullptr, &bad))
        ErrorAt("Not UTF-8 although the text starts with a UTF-8 byte-order mark",
                1 + static_cast<int>(std::count(s_.begin(), s_.begin() + bad, '\n')));
      p_ = 3;
      utf8_ = true;
    } else {
      utf8_ = DecodeUtf8Prefix(s_, nullptr, &bad);
    }
    // Must come last: scanning the first token uses p_, which has to be past the mark, and utf8_.
    Next();
  }

  Bytes Convert() {
    w_.WriteSignature();
    ConvertObject(0);
    // Exactly one root object is allowed; only blanks may follow its end.
    if (tok_ != Tok::End) Error("End of text expected");
    return w_.Take();
  }

 private:
  // Reports the line where the current token starts, not where the scanner stopped. Errors inside
  // a binary block therefore name the line of its '{'.
  [[noreturn]] void Error(const std::string& what) const { ErrorAt(what, tokLine_); }
  [[noreturn]] static void ErrorAt(const std::string& what, int line) {
    throw EParserError(what + " on line " + std::to_string(line));
  }
  // Names are stored with a length byte.
  static void CheckName(const char* what, const std::string& name, int line) {
    if (name.size() > 255) ErrorAt(std::string(what) + " too long: " + name.substr(0, 32) + "...", line);
  }

  // Only '\n' counts as a new line, so a CR LF pair counts once. Any other code that steps over a
  // '\n' must raise line_ too, as the scan of binary blocks does.
  void SkipBlanks() {
    while (p_ < s_.size()) {
      const char c = s_[p_];
      if (c == '\n') {
        ++line_;
        ++p_;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f') {
        ++p_;
      } else {
        break;
      }
    }
  }

  // Replaces the current token. text_ and str_ are cleared, so whoever still needs them must copy
  // them before calling this.
  void Next() {
    SkipBlanks();
    tokLine_ = line_;
    text_.clear();
    str_.clear();
    if (p_ >= s_.size()) {
      tok_ = Tok::End;
      return;
    }
    const char c = s_[p_];
    if (IsIdentStart(c)) {
      const std::size_t b = p_;
      while (p_ < s_.size() && IsIdentChar(s_[p_])) ++p_;
      text_ = s_.substr(b, p_ - b);
      tok_ = Tok::Symbol;
    } else if (c == '\'' || c == '#') {
      ScanString();
      tok_ = Tok::String;
    } else if (c == '$' || IsDigit(c) ||
               (c == '-' && p_ + 1 < s_.size() && (IsDigit(s_[p_ + 1]) || s_[p_ + 1] == '$'))) {
      // Sets tok_ itself, because only the scan shows whether the number is an integer or a float.
      // A '-' without a digit or '$' behind it does not get here and becomes a Char token.
      ScanNumber();
    } else {
      ++p_;
      text_ = std::string(1, c);
      tok_ = Tok::Char;
    }
  }

  // Quoted parts and # codes that touch form one token: 'It''s'#13#10 gives the six characters I,
  // t, ', s, 13 and 10. Parts on separate lines are joined with '+' by WriteStringToken.
  void ScanString() {
    for (;;) {
      if (p_ < s_.size() && s_[p_] == '\'') {
        ++p_;
        for (;;) {
          if (p_ >= s_.size() || s_[p_] == '\n' || s_[p_] == '\r') Error("Unterminated string");
          if (s_[p_] == '\'') {
            if (p_ + 1 < s_.size() && s_[p_ + 1] == '\'') {
              str_.push_back({'\'', StrChar::Literal});
              p_ += 2;
              continue;
            }
            ++p_;
            break;
          }
          ScanLiteralChar();
        }
      } else if (p_ < s_.size() && s_[p_] == '#') {
        ++p_;
        std::uint32_t v = 0;
        bool any = false;
        if (p_ < s_.size() && s_[p_] == '$') {
          ++p_;
          while (p_ < s_.size() && Sysutils::HexDigitValue(s_[p_]) >= 0) {
            v = v * 16 + static_cast<std::uint32_t>(Sysutils::HexDigitValue(s_[p_++]));
            any = true;
            // Tested after each digit, so v stays small enough not to overflow however many digits
            // follow.
            if (v > 0xFFFF) Error("Character code out of range");
          }
        } else {
          while (p_ < s_.size() && IsDigit(s_[p_])) {
            v = v * 10 + static_cast<std::uint32_t>(s_[p_++] - '0');
            any = true;
            if (v > 0xFFFF) Error("Character code out of range");
          }
        }
        if (!any) Error("Character code expected");
        // The value alone decides the kind: #128 is a CP1252 byte and so means the euro sign,
        // while #256 and up are UTF-16 units.
        str_.push_back({v, v <= 0xFF ? StrChar::Narrow : StrChar::WideEscape});
      } else {
        break;
      }
    }
  }

  // A character inside quotes: in a UTF-8 file a code point; otherwise the
  // byte as it is.
  void ScanLiteralChar() {
    const auto b0 = static_cast<std::uint8_t>(s_[p_]);
    if (b0 < 0x80) {
      str_.push_back({b0, StrChar::Literal});
      ++p_;
      return;
    }
    // The lead byte tells how many bytes follow; -1 marks one that cannot start a sequence.
    int extra = (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : -1;
    if (utf8_ && extra > 0 && s_.size() - p_ > static_cast<std::size_t>(extra)) {
      try {
        const std::u32string u = DecodeUtf8(s_.substr(p_, extra + 1));
        str_.push_back({u[0], StrChar::Literal});
        p_ += extra + 1;
        return;
      } catch (const EReadError&) {
      }
    }
    // In a text that is not UTF-8, bytes from 0x80 up end here one by one. As Narrow characters
    // they reach a narrow string unchanged.
    str_.push_back({b0, StrChar::Narrow});
    ++p_;
  }

  // Leaves sign, '$' and digits in text_ for the value methods, but moves a type suffix to
  // floatType_: 1.5c gives the text 1.5 and the type 'c'.
  void ScanNumber() {
    const std::size_t b = p_;
    if (s_[p_] == '-') ++p_;
    if (p_ < s_.size() && s_[p_] == '$') {
      ++p_;
      const std::size_t h = p_;
      while (p_ < s_.size() && Sysutils::HexDigitValue(s_[p_]) >= 0) ++p_;
      text_ = s_.substr(b, p_ - b);
      if (p_ == h) Error("Hexadecimal digits expected");
      if (p_ < s_.size() && IsIdentChar(s_[p_])) Error("Invalid number");
      tok_ = Tok::Integer;
      return;
    }
    bool isFloat = false;
    while (p_ < s_.size() && IsDigit(s_[p_])) ++p_;
    // The dot belongs to the number only if a digit follows; otherwise it stays for the next
    // token.
    if (p_ + 1 < s_.size() && s_[p_] == '.' && IsDigit(s_[p_ + 1])) {
      isFloat = true;
      ++p_;
      while (p_ < s_.size() && IsDigit(s_[p_])) ++p_;
    }
    if (p_ < s_.size() && (s_[p_] == 'e' || s_[p_] == 'E')) {
      std::size_t q = p_ + 1;
      if (q < s_.size() && (s_[q] == '+' || s_[q] == '-')) ++q;
      // The exponent is taken only if it has digits. In 1e the letter stays unread and then fails
      // the identifier test below, as an invalid number.
      if (q < s_.size() && IsDigit(s_[q])) {
        isFloat = true;
        p_ = q;
        while (p_ < s_.size() && IsDigit(s_[p_])) ++p_;
      }
    }
    text_ = s_.substr(b, p_ - b);
    floatType_ = 0;
    if (p_ < s_.size()) {
      const char c = s_[p_];
      if (c == 's' || c == 'S' || c == 'c' || c == 'C' || c == 'd' || c == 'D') {
        floatType_ = static_cast<char>(c | 0x20);
        // A suffix makes a float of a number without dot or exponent, so 3c is currency and not an
        // integer. Setting bit 0x20 turns the letter into lower case.
        isFloat = true;
        ++p_;
      }
    }
    if (p_ < s_.size() && IsIdentChar(s_[p_])) Error("Invalid number");
    tok_ = isFloat ? Tok::Float : Tok::Integer;
  }

  bool IsChar(char c) const { return tok_ == Tok::Char && text_[0] == c; }
  bool IsSymbol(const char* name) const { return tok_ == Tok::Symbol && SameText(text_, name); }
  void Expect(char c) {
    if (!IsChar(c)) Error(std::string("'") + c + "' expected");
    Next();
  }
  std::string ExpectSymbol() {
    if (tok_ != Tok::Symbol) Error("Identifier expected");
    // Copied first because Next clears text_.
    std::string s = text_;
    Next();
    return s;
  }
  // Ident(.Ident)*; the tokenizer sees '.' as a separate character.
  std::string DottedIdent() {
    // Blanks around a dot are accepted, as the tokenizer skips them, but are not kept: Font . Name
    // gives Font.Name.
    std::string s = ExpectSymbol();
    while (IsChar('.')) {
      Next();
      s += '.';
      s += ExpectSymbol();
    }
    return s;
  }

  // Converts the current Integer token without advancing, so callers must call Next afterwards.
  std::int64_t IntegerValue() {
    const std::string& t = text_;
    const bool neg = t[0] == '-';
    std::size_t i = neg ? 1 : 0;
    std::uint64_t v = 0;
    if (t[i] == '$') {
      ++i;
      const std::size_t digits = t.size() - i;
      // Leading zeros count as digits and so choose the width: $FFFFFFFF is -1, but $0FFFFFFFF has
      // nine digits and is 4294967295.
      if (digits > 16) Error("Integer out of range: " + t);
      for (; i < t.size(); ++i) v = v * 16 + static_cast<std::uint64_t>(Sysutils::HexDigitValue(t[i]));
      // Up to eight digits are a 32-bit pattern ($FFFFFFFF is -1), as colours are written.
      std::int64_t r = digits <= 8 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(v))
                                   : static_cast<std::int64_t>(v);
      if (neg) {
        // The lowest 64-bit value has no positive counterpart, so negating it would overflow.
        if (r == std::numeric_limits<std::int64_t>::min()) Error("Integer out of range: " + t);
        r = -r;
      }
      return r;
    }
    // Negative numbers reach one further than positive ones. The digits are gathered unsigned so
    // that -9223372036854775808 can be held before its sign is applied.
    const std::uint64_t limit = neg ? (std::uint64_t{1} << 63) : (std::uint64_t{1} << 63) - 1;
    for (; i < t.size(); ++i) {
      const std::uint64_t d = static_cast<std::uint64_t>(t[i] - '0');
      // Asks whether v * 10 + d would exceed the limit without computing it, since the product
      // could wrap.
      if (v > (limit - d) / 10) Error("Integer out of range: " + t);
      v = v * 10 + d;
    }
    return neg ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
  }

  // Exact decimal -> value * 10000, rounded half away from zero.
  std::int64_t CurrencyValue(const std::string& t) {
    // Works on decimal digits and not through a float, because most decimal fractions have no
    // exact binary form. digits collects the number without its dot and exp10 the power of ten
    // that belongs to it.
    std::size_t i = 0;
    const bool neg = t[i] == '-';
    if (neg) ++i;
    std::string digits;
    int exp10 = 0;
    for (; i < t.size() && IsDigit(t[i]); ++i) digits += t[i];
    if (i < t.size() && t[i] == '.')
      for (++i; i < t.size() && IsDigit(t[i]); ++i) {
        digits += t[i];
        --exp10;
      }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
      ++i;
      const bool eneg = t[i] == '-';
      if (t[i] == '-' || t[i] == '+') ++i;
      int e = 0;
      for (; i < t.size() && IsDigit(t[i]); ++i) {
        e = e * 10 + (t[i] - '0');
        // Stops the exponent long before int could overflow; the real range is checked further
        // down.
        if (e > 100000) Error("Currency out of range: " + t);
      }
      exp10 += eneg ? -e : e;
    }
    // Multiplies by 10000. For 1.23456 the digits are 123456 and exp10 goes from -5 to -1, so one
    // digit is dropped; being 6, it rounds 12345 up to 12346, which stands for 1.2346.
    exp10 += 4;
    while (!digits.empty() && digits[0] == '0') digits.erase(0, 1);
    // Zero must leave here: with no digits left, a large exponent would otherwise be reported as
    // out of range.
    if (digits.empty()) return 0;
    if (exp10 > 19) Error("Currency out of range: " + t);
    bool roundUp = false;
    if (exp10 < 0) {
      const std::size_t drop = static_cast<std::size_t>(-exp10);
      // More digits to drop than there are means less than a tenth of the smallest unit, which
      // rounds to 0. With exactly as many, the first digit still decides: 0.00005 becomes one
      // unit, 0.0001.
      if (drop > digits.size()) {
        digits.clear();
      } else {
        roundUp = digits[digits.size() - drop] >= '5';
        digits.resize(digits.size() - drop);
      }
      exp10 = 0;
    }
    digits.append(static_cast<std::size_t>(exp10), '0');
    // Nineteen digits always fit in 64 unsigned bits, so the loop below cannot wrap and the signed
    // limit can be tested afterwards.
    if (digits.size() > 19) Error("Currency out of range: " + t);
    std::uint64_t v = 0;
    for (char c : digits) v = v * 10 + static_cast<std::uint64_t>(c - '0');
    if (roundUp) ++v;
    const std::uint64_t limit = neg ? (std::uint64_t{1} << 63) : (std::uint64_t{1} << 63) - 1;
    if (v > limit) Error("Currency out of range: " + t);
    return neg ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
  }

  // The suffix picks the stored type: c for currency, s for single, d for date and none for
  // extended. The token stays current; ConvertValue advances past it.
  void WriteFloatToken() {
    const std::string t = text_;
    const char type = floatType_;
    if (type == 'c') {
      w_.WriteCurrency(CurrencyValue(t));
    } else if (type == 's' || type == 'd') {
      const char* b = t.data();
      const char* e = b + t.size();
      if (type == 's') {
        float f;
        // Parsed straight to float, so the value is rounded once; a detour through a wider type
        // could round twice. from_chars ignores the locale and must use up the whole text.
        auto r = std::from_chars(b, e, f);
        if (r.ec != std::errc() || r.ptr != e) Error("Invalid single: " + t);
        w_.WriteSingle(f);
      } else {
        double d;
        auto r = std::from_chars(b, e, d);
        if (r.ec != std::errc() || r.ptr != e) Error("Invalid date: " + t);
        w_.WriteDate(d);
      }
    } else {
      long double v;
      if (!ParseLongDouble(t, v)) Error("Invalid float: " + t);
      w_.WriteFloat(v);
    }
  }

  // Joins parts linked by '+', then picks the narrowest type that loses nothing. Unlike
  // WriteFloatToken it advances by itself, because it has to look ahead for the '+'.
  void WriteStringToken() {
    std::vector<StrChar> all = str_;
    Next();
    while (IsChar('+')) {
      Next();
      if (tok_ != Tok::String) Error("String expected");
      all.insert(all.end(), str_.begin(), str_.end());
      Next();
    }
    // A numeric code outside CP1252, such as #913, forces a wide string; the same letter typed
    // inside quotes asks only for a UTF-8 string. If both occur, wide wins, since it can hold
    // either.
    bool wide = false, needUnicode = false;
    for (const auto& c : all) {
      // #8364 is the CP1252 byte 0x80; only what CP1252 lacks makes a wide string.
      if (c.kind == StrChar::WideEscape && UnicodeToCp1252(c.value) < 0) wide = true;
      if (c.kind == StrChar::Literal && UnicodeToCp1252(c.value) < 0) needUnicode = true;
    }
    if (!wide && !needUnicode) {
      std::string s;
      for (const auto& c : all)
        s.push_back(static_cast<char>(
            c.kind == StrChar::Narrow ? c.value : static_cast<std::uint32_t>(UnicodeToCp1252(c.value))));
      w_.WriteString(s);
      return;
    }
    if (wide) {
      std::u16string u;
      for (const auto& c : all) {
        if (c.kind == StrChar::Narrow) {
          u.push_back(static_cast<char16_t>(Cp1252ToUnicode(static_cast<std::uint8_t>(c.value))));
        } else if (c.kind == StrChar::WideEscape) {
          // Written as one unit without interpretation, so a surrogate pair given as two codes,
          // #55357#56832, arrives as that pair.
          u.push_back(static_cast<char16_t>(c.value));
        } else {
          const std::u32string one(1, c.value);
          u += EncodeUtf16(one);
        }
      }
      w_.WriteWideString(u);
      return;
    }
    // Any numeric code still present has a CP1252 equivalent, or wide would be set. Lone
    // surrogates therefore cannot reach EncodeUtf8 from here.
    std::u32string u;
    for (const auto& c : all)
      u.push_back(c.kind == StrChar::Narrow ? Cp1252ToUnicode(static_cast<std::uint8_t>(c.value)) : c.value);
    w_.WriteUTF8String(EncodeUtf8(u));
  }

  void ConvertValue(int depth, bool inList) {
    if (depth > kMaxDepth) Error("Nested too deeply");
    switch (tok_) {
      case Tok::Integer:
        // The value has to be taken before Next, which clears the token text.
        w_.WriteInteger(IntegerValue());
        Next();
        return;
      case Tok::Float:
        WriteFloatToken();
        Next();
        return;
      case Tok::String:
        WriteStringToken();
        return;
      case Tok::Symbol: {
        const std::string id = DottedIdent();
        if (SameText(id, "False")) {
          w_.WriteValue(vaFalse);
        } else if (SameText(id, "True")) {
          w_.WriteValue(vaTrue);
        } else if (SameText(id, "nil")) {
          w_.WriteValue(vaNil);
        } else if (SameText(id, "Null")) {
          // Inside a list the 0 tag would end the list.
          if (inList) Error("Null cannot be a list item");
          w_.WriteValue(vaNull);
        } else {
          w_.WriteIdent(id);
        }
        return;
      }
      case Tok::Char:
        break;
      case Tok::End:
        Error("Value expected");
    }
    // Only Char tokens get here, so text_ holds exactly one character.
    switch (text_[0]) {
      case '(':
        Next();
        // A missing ')' cannot loop forever: at the end of the text the nested call throws.
        w_.WriteValue(vaList);
        while (!IsChar(')')) ConvertValue(depth + 1, true);
        Next();
        w_.WriteListEnd();
        return;
      case '[': {
        Next();
        std::vector<std::string> names;
        if (!IsChar(']')) {
          // Elements are plain identifiers; a dotted name is not accepted here.
          names.push_back(ExpectSymbol());
          while (IsChar(',')) {
            Next();
            names.push_back(ExpectSymbol());
          }
        }
        Expect(']');
        w_.WriteSet(names);
        return;
      }
      case '{': {
        // Raw scan: hex digits and blanks up to '}'.
        Bytes data;
        // Holds the first digit of a byte until its partner arrives, even across blanks or a line
        // break; -1 means none is pending. The scan can read s_ directly because the tokenizer has
        // consumed nothing beyond the '{'.
        int hi = -1;
        for (;;) {
          if (p_ >= s_.size()) Error("'}' expected");
          const char c = s_[p_++];
          if (c == '}') break;
          if (c == '\n') {
            ++line_;
            continue;
          }
          if (c == ' ' || c == '\t' || c == '\r') continue;
          const int h = Sysutils::HexDigitValue(c);
          if (h < 0) Error("Invalid binary data");
          if (hi < 0) {
            hi = h;
          } else {
            data.push_back(static_cast<std::uint8_t>(hi * 16 + h));
            hi = -1;
          }
        }
        if (hi >= 0) Error("Odd number of hex digits");
        w_.WriteBinary(data.data(), data.size());
        // Returns to normal tokens after the raw scan, with p_ just behind the '}'.
        Next();
        return;
      }
      case '<':
        Next();
        w_.WriteValue(vaCollection);
        while (!IsChar('>')) {
          if (!IsSymbol("item")) Error("'item' expected");
          Next();
          if (IsChar('[')) {
            Next();
            if (tok_ != Tok::Integer) Error("Integer expected");
            const std::int64_t v = IntegerValue();
            // Keeps the index within 32 bits, so that WriteInteger does not choose vaInt64, a tag
            // the readers do not accept as an item index.
            if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
              Error("Item index out of range");
            w_.WriteInteger(v);
            Next();
            Expect(']');
          }
          // Each item is stored as its optional index, a vaList tag, its properties and a zero
          // byte.
          w_.WriteValue(vaList);
          while (!IsSymbol("end")) ConvertProperty(depth + 1);
          Next();
          w_.WriteListEnd();
        }
        Next();
        w_.WriteListEnd();
        return;
      default:
        Error("Invalid value '" + text_ + "'");
    }
  }

  // Where the next value starts, and on which line its token stands.
  void MarkLine() {
    // Must be called before the bytes are written. Since the output only grows, the offsets come
    // out in ascending order, which the binary search in LineAt needs.
    if (lines_) lines_->push_back({w_.Data().size(), tokLine_});
  }

  void ConvertProperty(int depth) {
    if (tok_ != Tok::Symbol) Error("Property name expected");
    MarkLine();
    // Saved now, because reading the name moves on to the next token, possibly on another line.
    const int line = tokLine_;
    const std::string name = DottedIdent();
    CheckName("Property name", name, line);
    w_.WriteStr(name);
    Expect('=');
    // Passing false allows Null here: after a property name its zero tag cannot be mistaken for
    // the end of a list.
    ConvertValue(depth, false);
  }

  bool AtObjectKeyword() const { return IsSymbol("object") || IsSymbol("inherited") || IsSymbol("inline"); }

  // Writes the optional prefix, class name, object name, properties, a zero, child objects and
  // another zero. Without its signature, object A: T end becomes 01 54 01 41 00 00.
  void ConvertObject(int depth) {
    if (depth > kMaxDepth) Error("Nested too deeply");
    MarkLine();
    const int line = tokLine_;
    TFilerFlags flags = 0;
    if (IsSymbol("inherited"))
      flags = ffInherited;
    else if (IsSymbol("inline"))
      flags = ffInline;
    else if (!IsSymbol("object"))
      Error("'object' expected");
    Next();
    // The first identifier is the class unless a ':' follows; then it was the object name and the
    // class comes next. The binary order is the reverse, so both must be known before writing.
    std::string className = ExpectSymbol(), objectName;
    if (IsChar(':')) {
      Next();
      objectName = className;
      className = ExpectSymbol();
    }
    std::int32_t pos = -1;
    if (IsChar('[')) {
      Next();
      if (tok_ != Tok::Integer) Error("Integer expected");
      const std::int64_t v = IntegerValue();
      if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        Error("Child position out of range");
      pos = static_cast<std::int32_t>(v);
      flags |= ffChildPos;
      Next();
      Expect(']');
    }
    // A length byte of 0xF0 or more would read back as the prefix byte.
    if (className.size() >= 0xF0) ErrorAt("Class name too long", line);
    CheckName("Name", objectName, line);
    w_.WritePrefix(flags, pos);
    w_.WriteStr(className);
    w_.WriteStr(objectName);
    // Properties must all come before the first child. Once an object keyword appears, only
    // further objects or end are accepted, because the zero closing the properties has been
    // written.
    while (!IsSymbol("end") && !AtObjectKeyword()) {
      if (tok_ == Tok::End) Error("'end' expected");
      ConvertProperty(depth + 1);
    }
    w_.WriteListEnd();
    while (!IsSymbol("end")) {
      if (!AtObjectKeyword()) Error("'end' expected");
      ConvertObject(depth + 1);
    }
    Next();
    w_.WriteListEnd();
  }

  // A reference, so the text must live as long as the parser.
  const std::string& s_;
  std::size_t p_ = 0;
  bool utf8_ = false;  // string literals are UTF-8, else bytes of the file's code page
  // Optional line map, owned by the caller; null when it is not wanted.
  std::vector<TTextLine>* lines_;
  // line_ follows the scanner, tokLine_ keeps the line on which the current token began.
  int line_ = 1, tokLine_ = 1;
  Tok tok_ = Tok::End;
  std::string text_;
  std::vector<StrChar> str_;
  // Lower-case suffix of the current Float token, or 0 for none. Stale for tokens of other kinds.
  char floatType_ = 0;
  TValueWriter w_;
};

// ---------------------------------------------------------------- binary -> text

constexpr std::size_t kLineLength = 64;

// Reads one object tree from the reader and appends its text as it goes. Anything the parser would
// not read back, such as an invalid name or an infinite float, is refused with an exception.
class TextWriter {
 public:
  explicit TextWriter(TValueReader& r) : r_(r) {}

  std::string Convert() {
    r_.ReadSignature();
    ConvertObject(0);
    // Moves the text out, so a writer serves for one conversion.
    return std::move(out_);
  }

 private:
  void Indent(int depth) { out_.append(static_cast<std::size_t>(depth) * 2, ' '); }
  void NewLine(int depth) {
    out_ += '\n';
    Indent(depth);
  }

  // Names must read back as the same tokens.
  std::string Name(std::string s, bool dotted, bool allowEmpty = false) {
    // start is true where an identifier must begin, that is at the beginning and after each dot.
    // Two dots in a row fail because a dot is not a valid first letter.
    bool ok = allowEmpty || !s.empty();
    bool start = true;
    for (char c : s) {
      if (start) {
        ok = ok && IsIdentStart(c);
        start = false;
      } else if (dotted && c == '.') {
        start = true;
      } else {
        ok = ok && IsIdentChar(c);
      }
    }
    if (!s.empty() && start) ok = false;  // trailing dot
    if (!ok) throw EReadError("Invalid name in form stream");
    return s;
  }

  // One character of a string value: either text to go between quotes, or a complete # code that
  // stands outside them.
  struct Piece {
    bool literal;
    std::string text;
  };

  // Merges neighbouring literals into one quoted run and breaks after every 64 characters. A value
  // of 100 letters starts on a new line with 64 of them, then " +", and the remaining 36 below.
  void WritePieces(const std::vector<Piece>& ps, int depth, bool afterEquals) {
    if (ps.empty()) {
      out_ += afterEquals ? " ''" : "''";
      return;
    }
    if (ps.size() > kLineLength && afterEquals)
      NewLine(depth + 1);
    else if (afterEquals)
      out_ += ' ';
    // i is the next piece to write and k the first piece of the current output line, so i - k is
    // how much that line holds.
    std::size_t i = 0, k = 0;
    const std::size_t n = ps.size();
    while (i < n) {
      bool lineBreak = false;
      if (ps[i].literal) {
        out_ += '\'';
        do {
          out_ += ps[i].text;
          ++i;
        } while (i < n && ps[i].literal && i - k < kLineLength);
        out_ += '\'';
      } else {
        out_ += ps[i].text;
        ++i;
      }
      if (i - k >= kLineLength) lineBreak = true;
      if (lineBreak && i < n) {
        // The '+' is what makes the parser join the lines into one string again; after the last
        // piece there must be none.
        out_ += " +";
        NewLine(depth + 1);
        k = i;
      }
    }
  }

  static Piece Escape(std::uint32_t v) {
    std::string s(1, '#');
    s += std::to_string(v);
    return {false, s};
  }
  // The quote is left out so that it is written as #39, which saves doubling it inside quotes.
  static bool Printable(std::uint32_t c) { return c >= 0x20 && c < 0x7F && c != '\''; }

  void WriteNarrow(const std::string& s, int depth, bool afterEquals) {
    std::vector<Piece> ps;
    for (char ch : s) {
      const auto c = static_cast<std::uint8_t>(ch);
      // Bytes from 0x80 up become codes #128 to #255, which the parser takes as the same bytes
      // whatever the encoding of the text.
      ps.push_back(Printable(c) ? Piece{true, std::string(1, ch)} : Escape(c));
    }
    WritePieces(ps, depth, afterEquals);
  }

  void WriteWide(const std::u16string& s, int depth, bool afterEquals) {
    std::vector<Piece> ps;
    for (char16_t u : s) {
      if (Printable(u)) {
        ps.push_back({true, std::string(1, static_cast<char>(u))});
      } else {
        // CP1252 characters use their byte value, the meaning the parser gives to codes up to
        // #255. Others from 256 up keep their UTF-16 unit, which makes the parser build a wide
        // string again.
        const int b = UnicodeToCp1252(u);
        if (b >= 0)
          ps.push_back(Escape(static_cast<std::uint32_t>(b)));
        else if (u <= 0xFF)  // #128..#159 would read back as CP1252 bytes
          ps.push_back({true, EncodeUtf8(std::u32string(1, u))});
        else
          ps.push_back(Escape(u));
      }
    }
    WritePieces(ps, depth, afterEquals);
  }

  void WriteUtf8(const std::string& raw, int depth, bool afterEquals) {
    std::vector<Piece> ps;
    // What CP1252 lacks is written as a quoted character and not as a code, because a code of that
    // size would read back as a wide string and not as UTF-8.
    for (std::uint32_t cp : DecodeUtf8(raw)) {
      const int b = UnicodeToCp1252(cp);
      if (Printable(cp))
        ps.push_back({true, std::string(1, static_cast<char>(cp))});
      else if (b >= 0)
        ps.push_back(Escape(static_cast<std::uint32_t>(b)));
      else
        ps.push_back({true, EncodeUtf8(std::u32string(1, cp))});
    }
    WritePieces(ps, depth, afterEquals);
  }

  // Gives the fewest digits that still read back as the same T, so T must be the stored type: a
  // single holding 0.1 prints as 0.1, not with the extra digits it would show as a wider type.
  template <typename T>
  static std::string Shortest(T v) {
    if (!std::isfinite(v)) throw EReadError("Float value cannot be written as text");
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
  }

  static std::string Currency(std::int64_t v) {
    const bool neg = v < 0;
    // The magnitude is taken in unsigned arithmetic because the lowest int64_t cannot be negated.
    const std::uint64_t m = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    char buf[40];
    // Four decimals are printed and then trimmed: 12500 gives 1.2500 and then 1.25c, 30000 gives
    // 3.0000 and then 3c. The dot stops the trimming, so zeros of the whole part remain.
    int n =
        std::snprintf(buf, sizeof buf, "%s%llu.%04llu", neg ? "-" : "",
                      static_cast<unsigned long long>(m / 10000), static_cast<unsigned long long>(m % 10000));
    while (buf[n - 1] == '0') --n;
    if (buf[n - 1] == '.') --n;
    return std::string(buf, static_cast<std::size_t>(n)) + 'c';
  }

  // afterEquals is set for a property value, which follows its '=' after a blank. List items begin
  // on a line of their own and need none.
  void ConvertValue(int depth, bool afterEquals) {
    r_.Enter(depth);
    const char* sep = afterEquals ? " " : "";
    const TValueType t = r_.ReadValue();
    switch (t) {
      case vaList:
        out_ += sep;
        out_ += '(';
        while (!r_.EndOfList()) {
          NewLine(depth + 1);
          ConvertValue(depth + 1, false);
        }
        r_.ReadListEnd();
        out_ += ')';
        return;
      case vaInt8:
      case vaInt16:
      case vaInt32:
      case vaInt64:
        out_ += sep + std::to_string(r_.ReadIntegerBody(t));
        return;
      case vaExtended: {
        std::string s = Shortest(r_.ReadFloatBody(t));
        // Without dot or exponent the number would read back as an integer, so 5 is written as
        // 5.0.
        if (s.find_first_of(".e") == std::string::npos) s += ".0";
        out_ += sep + s;
        return;
      }
      case vaSingle:
        // The suffix keeps the type; without it the parser would store an extended. The cast back
        // to float loses nothing, as the value came from one.
        out_ += sep + Shortest(static_cast<float>(r_.ReadFloatBody(t))) + 's';
        return;
      case vaDate:
        out_ += sep + Shortest(static_cast<double>(r_.ReadFloatBody(t))) + 'd';
        return;
      case vaCurrency:
        out_ += sep + Currency(r_.ReadCurrencyBody());
        return;
      case vaString:
      case vaLString:
        WriteNarrow(r_.ReadNarrowStringBody(t), depth, afterEquals);
        return;
      case vaWString:
        WriteWide(r_.ReadWideStringBody(), depth, afterEquals);
        return;
      case vaUTF8String:
        WriteUtf8(r_.ReadNarrowStringBody(t), depth, afterEquals);
        return;
      case vaIdent: {
        out_ += sep + Name(r_.ReadNarrowStringBody(t), true);
        return;
      }
      case vaFalse:
        out_ += sep + std::string("False");
        return;
      case vaTrue:
        out_ += sep + std::string("True");
        return;
      case vaNil:
        out_ += sep + std::string("nil");
        return;
      // Reached for property values only: in a list, EndOfList has already taken a zero tag as the
      // end.
      case vaNull:
        out_ += sep + std::string("Null");
        return;
      case vaBinary: {
        const Bytes b = r_.ReadBinaryBody();
        static const char hex[] = "0123456789ABCDEF";
        out_ += sep;
        out_ += '{';
        for (std::size_t i = 0; i < b.size(); ++i) {
          // 32 bytes make 64 hex digits per line; the parser skips the line breaks.
          if (i % 32 == 0) NewLine(depth + 1);
          out_ += hex[b[i] >> 4];
          out_ += hex[b[i] & 15];
        }
        out_ += '}';
        return;
      }
      case vaSet: {
        out_ += sep;
        out_ += '[';
        bool first = true;
        for (const auto& n : r_.ReadSetBody()) {
          if (!first) out_ += ", ";
          out_ += Name(n, false);
          first = false;
        }
        out_ += ']';
        return;
      }
      case vaCollection:
        out_ += sep;
        out_ += '<';
        while (!r_.EndOfList()) {
          NewLine(depth + 1);
          out_ += "item";
          const TValueType n = r_.NextValue();
          if (n == vaInt8 || n == vaInt16 || n == vaInt32) {
            const std::int64_t v = r_.ReadInteger();
            out_ += " [" + std::to_string(v) + "]";
          }
          r_.CheckValue(vaList);
          while (!r_.EndOfList()) ConvertProperty(depth + 2);
          r_.ReadListEnd();
          NewLine(depth + 1);
          out_ += "end";
        }
        r_.ReadListEnd();
        out_ += '>';
        return;
    }
  }

  // Writes one property on a line of its own. The zero that ends the properties has been ruled out
  // by the caller, so the name is not empty.
  void ConvertProperty(int depth) {
    NewLine(depth);
    const std::string name = Name(r_.ReadStr(), true);
    // A keyword here would read back as the end of the object.
    if (SameText(name, "end") || SameText(name, "object") || SameText(name, "inherited") ||
        SameText(name, "inline"))
      throw EReadError("Property name cannot be written as text: " + name);
    out_ += name + " =";
    ConvertValue(depth, true);
  }

  void ConvertObject(int depth) {
    r_.Enter(depth);
    TFilerFlags flags;
    std::int32_t pos;
    r_.ReadPrefix(flags, pos);
    // The stream holds the class before the object name, the text shows them the other way round.
    // Only the object name may be empty, and then the colon is left out as well.
    const std::string cls = Name(r_.ReadStr(), false);
    const std::string name = Name(r_.ReadStr(), false, true);
    // Each construct leaves its last line open, so a nested object has to end the line before it.
    // The root has nothing before it and adds the final line break after its own end.
    if (depth) out_ += '\n';
    Indent(depth);
    out_ += (flags & ffInherited) ? "inherited " : (flags & ffInline) ? "inline " : "object ";
    if (!name.empty()) out_ += name + ": ";
    out_ += cls;
    if (flags & ffChildPos) out_ += " [" + std::to_string(pos) + "]";
    while (!r_.EndOfList()) ConvertProperty(depth + 1);
    r_.ReadListEnd();
    while (!r_.EndOfList()) ConvertObject(depth + 1);
    r_.ReadListEnd();
    NewLine(depth);
    out_ += "end";
    if (!depth) out_ += '\n';
  }

  TValueReader& r_;
  std::string out_;
};

}  // namespace

// Lines may be null. It is cleared before parsing, so entries from an earlier call do not remain
// even if this one throws.
Bytes ObjectTextToBinary(const std::string& text, std::vector<TTextLine>* Lines) {
  if (Lines) Lines->clear();
  return TextParser(text, Lines).Convert();
}

int LineAt(const std::vector<TTextLine>& Lines, std::size_t Offset) {
  auto it = std::upper_bound(Lines.begin(), Lines.end(), Offset,
                             [](std::size_t o, const TTextLine& l) { return o < l.Offset; });
  return it == Lines.begin() ? 0 : std::prev(it)->Line;
}

std::string ObjectBinaryToText(const std::uint8_t* data, std::size_t size) {
  TValueReader r(data, size);
  return TextWriter(r).Convert();
}

// Reads just the signature, the optional prefix and the first name, so it is cheap and does not
// notice damage further on. ReadPrefix must run even though its results are unused, since it moves
// past a prefix if there is one.
std::string RootClassName(const std::uint8_t* data, std::size_t size) {
  TValueReader r(data, size);
  r.ReadSignature();
  TFilerFlags flags;
  std::int32_t pos;
  r.ReadPrefix(flags, pos);
  return r.ReadStr();
}

}  // namespace Formstream
