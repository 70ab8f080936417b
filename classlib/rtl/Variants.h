// A small Variant: empty, null, integers, doubles, booleans, dates and
// strings, with the conversions between them the way the platform's
// variants make them (a failed one raises EVariantTypeCastError).
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/System.h"

using TVarType = Word;
constexpr TVarType varEmpty = 0x0000;
constexpr TVarType varNull = 0x0001;
constexpr TVarType varSmallint = 0x0002;
constexpr TVarType varInteger = 0x0003;
constexpr TVarType varDouble = 0x0005;
constexpr TVarType varDate = 0x0007;
constexpr TVarType varBoolean = 0x000B;
constexpr TVarType varInt64 = 0x0014;
constexpr TVarType varString = 0x0100;

MX_DECLARE_EXCEPTION(EVariantError, Exception)
MX_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError)

class Variant {
 public:
  Variant() = default;  // Unassigned (varEmpty)
  // Any integer type (LONG, DWORD, Word...): Integer when the value fits
  // 32 bits and the type has no more, else Int64.
  template <class T,
            std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>,
                             int> = 0>
  Variant(T v) : int_(static_cast<Int64>(v)) {
    type_ = sizeof(T) <= 4 && int_ >= INT32_MIN && int_ <= INT32_MAX ? varInteger : varInt64;
  }
  Variant(double v) : type_(varDouble), double_(v) {}
  Variant(bool v) : type_(varBoolean), int_(v ? 1 : 0) {}
  Variant(const char* v) : type_(varString), string_(v ? v : "") {}
  Variant(const AnsiString& v) : type_(varString), string_(v) {}
  // TDateTime is a double: dates say so.
  static Variant FromDateTime(TDateTime v);
  static Variant MakeNull();

  TVarType VarType() const { return type_; }
  bool IsNull() const { return type_ == varNull; }
  bool IsEmpty() const { return type_ == varEmpty; }

  // Conversions; EVariantTypeCastError when there is none.
  AnsiString AsString() const;
  Int64 AsInt64() const;
  Integer AsInteger() const;
  double AsDouble() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;
  operator AnsiString() const { return AsString(); }

  friend bool operator==(const Variant& a, const Variant& b);

 private:
  [[noreturn]] void CastError(const char* To) const;
  TVarType type_ = varEmpty;
  Int64 int_ = 0;
  double double_ = 0;
  AnsiString string_;
};

namespace Variants {

Variant Null();
Variant Unassigned();
bool VarIsNull(const Variant& V);
bool VarIsEmpty(const Variant& V);
// Null or empty.
bool VarIsClear(const Variant& V);
TVarType VarType(const Variant& V);
// Null and empty give "".
AnsiString VarToStr(const Variant& V);
AnsiString VarToStrDef(const Variant& V, const AnsiString& ADefault);
// Dates and numbers as they are, strings read as a date and time in the
// short date format's order; Null and empty raise EVariantTypeCastError.
TDateTime VarToDateTime(const Variant& V);
Variant VarFromDateTime(TDateTime DateTime);
// The type's name as the messages give it ("Null", "String", ...).
AnsiString VarTypeAsText(TVarType Type);

}  // namespace Variants
