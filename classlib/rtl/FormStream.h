// Value level of the binary form format: the "TPF0" signature, the tagged
// values, the object prefix byte, and the conversion between the text form
// syntax and the binary layout. Works on plain byte buffers so that the
// build-time form compiler can use it without the component layer.
//
// Binary bytes are untrusted: every length is checked against the buffer and
// every fault raises EReadError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "classlib/rtl/Exceptions.h"

// Tags of the binary form format, numbered as stored.
enum TValueType : std::uint8_t {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,
  vaSet = 11,
  vaLString = 12,
  vaNil = 13,
  vaCollection = 14,
  vaSingle = 15,
  vaCurrency = 16,
  vaDate = 17,
  vaWString = 18,
  vaInt64 = 19,
  vaUTF8String = 20,
};

// Object flags carried by the prefix byte (0xF0 | flags) before a class name.
enum TFilerFlag : std::uint8_t {
  ffInherited = 1,
  ffChildPos = 2,
  ffInline = 4,
};
using TFilerFlags = std::uint8_t;

namespace Formstream {

using Bytes = std::vector<std::uint8_t>;

// Nesting limit (objects, lists and collections together) for untrusted input.
constexpr int kMaxDepth = 64;

const char* ValueTypeName(TValueType t);

// 10-byte x87 extended, little-endian. Computed from the value, so hosts whose
// long double is a plain double encode and decode it the same way (with that
// host's precision).
void EncodeExtended(long double value, std::uint8_t out[10]);
long double DecodeExtended(const std::uint8_t in[10]);

// Character sets. Strings are CP1252 bytes; wide and UTF-8 values are mapped
// to CP1252, with '?' for what it cannot show.
std::uint16_t Cp1252ToUnicode(std::uint8_t b);
int UnicodeToCp1252(std::uint32_t cp);  // -1 when not representable
std::string Utf16ToCp1252(const std::u16string& s);
// Raises EReadError on malformed UTF-8.
std::u32string DecodeUtf8(const std::string& s);
std::string EncodeUtf8(std::u32string_view s);
std::u16string EncodeUtf16(std::u32string_view s);

// Reads values from a byte buffer it does not own.
class TValueReader {
 public:
  TValueReader(const std::uint8_t* data, std::size_t size);
  explicit TValueReader(const Bytes& b) : TValueReader(b.data(), b.size()) {}

  std::size_t Position() const { return pos_; }
  std::size_t Size() const { return size_; }
  bool AtEnd() const { return pos_ >= size_; }

  void ReadSignature();
  // Prefix byte of an object (if present) and its child position.
  void ReadPrefix(TFilerFlags& flags, std::int32_t& childPos);

  // Tag handling: NextValue peeks, ReadValue consumes. Unknown tags raise.
  TValueType NextValue() const;
  TValueType ReadValue();
  void CheckValue(TValueType expected);
  bool EndOfList() const;  // next byte is the 0 end marker
  void ReadListEnd();

  // Untagged pieces.
  std::uint8_t ReadByte();
  void ReadRaw(void* dst, std::size_t n);
  std::string ReadStr();  // length byte + bytes

  // Bodies of tagged values whose tag has been read.
  std::int64_t ReadIntegerBody(TValueType t);
  long double ReadFloatBody(TValueType t);         // vaExtended, vaSingle, vaDate
  std::int64_t ReadCurrencyBody();                 // value * 10000
  std::string ReadNarrowStringBody(TValueType t);  // vaString, vaLString, vaUTF8String raw bytes
  std::u16string ReadWideStringBody();
  Bytes ReadBinaryBody();
  std::vector<std::string> ReadSetBody();

  // Tagged conveniences.
  std::int64_t ReadInteger();  // any integer tag
  bool ReadBoolean();
  long double ReadFloat();   // any float tag or an integer
  std::string ReadString();  // any string tag, as CP1252
  std::string ReadIdent();   // vaIdent, vaFalse, vaTrue, vaNil, vaNull as text
  void SkipValue(int depth = 0);

  // Depth bookkeeping for callers that recurse (objects, collections).
  void Enter(int depth) const;

 private:
  [[noreturn]] void Fail(const std::string& what) const;
  void Need(std::size_t n) const;
  std::uint32_t ReadLength();

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Appends values to a byte vector.
class TValueWriter {
 public:
  TValueWriter() = default;
  const Bytes& Data() const { return out_; }
  Bytes Take() { return std::move(out_); }

  void WriteSignature();
  void WritePrefix(TFilerFlags flags, std::int32_t childPos);
  void WriteValue(TValueType t);
  void WriteListEnd() { WriteValue(vaNull); }
  void WriteByte(std::uint8_t b) { out_.push_back(b); }
  void WriteRaw(const void* src, std::size_t n);
  void WriteStr(const std::string& s);  // length byte; raises EWriteError past 255

  void WriteInteger(std::int64_t v);  // smallest integer tag
  void WriteBoolean(bool v) { WriteValue(v ? vaTrue : vaFalse); }
  void WriteFloat(long double v);  // vaExtended
  void WriteSingle(float v);
  void WriteDate(double v);
  void WriteCurrency(std::int64_t scaled);  // value * 10000
  void WriteString(const std::string& s);   // vaString or vaLString
  void WriteWideString(const std::u16string& s);
  void WriteUTF8String(const std::string& utf8);
  void WriteIdent(const std::string& s);  // plain vaIdent
  void WriteBinary(const void* src, std::size_t n);
  void WriteSet(const std::vector<std::string>& names);

 private:
  void WriteU32(std::uint32_t v);
  Bytes out_;
};

// Text form syntax <-> binary. The text is the one form files are written in:
//   object Name: TClass [pos]  /  inherited ...  /  inline ...
//     Prop.Sub = value
//     object Child: TOther ... end
//   end
// Values: integers (decimal, $hex), floats with an optional s/c/d suffix
// (single, currency, date), quoted strings with #nnn and '+', identifiers
// (True, False, nil, Null), ( list ), [ set ], { hex }, < item ... end >.
// Parse errors raise EParserError with the line number.
// Lines, when given, gets where each object and property starts in the
// binary and the text line it came from (ascending offsets), so that a
// reader can name the line of a value it refuses.
struct TTextLine {
  std::size_t Offset;
  int Line;
};
Bytes ObjectTextToBinary(const std::string& text, std::vector<TTextLine>* Lines = nullptr);
// The line of the object or property at Offset; 0 when unknown.
int LineAt(const std::vector<TTextLine>& Lines, std::size_t Offset);
// Raises EReadError for malformed binary input.
std::string ObjectBinaryToText(const std::uint8_t* data, std::size_t size);
inline std::string ObjectBinaryToText(const Bytes& b) {
  return ObjectBinaryToText(b.data(), b.size());
}

// Class name of the root object of a binary form ("TForm1").
std::string RootClassName(const std::uint8_t* data, std::size_t size);

// A compiled form as linked into a program: resource name and bytes. Native
// builds get a table of these from mx_add_forms in place of RCDATA resources.
struct TFormResource {
  const char* Name;
  const std::uint8_t* Data;
  std::size_t Size;
};

}  // namespace Formstream

MX_DECLARE_EXCEPTION(EParserError, Exception)
