/*
 * Converts a variant's stored value to the type a caller asks for, and reads date strings for the
 * date conversion. The type tag decides which member holds the value: int_ for integers and
 * booleans, double_ for doubles and dates, string_ for text. The conversions build on each other:
 * AsInteger narrows AsInt64, while AsBoolean and the text path of AsInt64 go on to AsDouble. A
 * conversion that has no result ends in CastError, which throws. The functions in the Variants
 * namespace forward to the class.
 */
#include "classlib/rtl/Variants.h"

#include <cctype>
#include <cmath>

#include "classlib/rtl/SysUtils.h"

namespace {

// Reads digits at s[i...]; false when there are none.
bool ReadNumber(const std::string& s, size_t& i, int& value) {
  size_t start = i;
  long long v = 0;
  // Nine digits at most, so the value fits an int; a tenth digit stays at s[i] for the caller to
  // deal with.
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i - start < 9)
    v = v * 10 + (s[i++] - '0');
  value = static_cast<int>(v);
  return i > start;
}

void SkipSpaces(const std::string& s, size_t& i) {
  while (i < s.size() && s[i] == ' ') ++i;
}

// A date in the short date format's order (d, M, y) with the date
// separator, then an optional time h:nn[:ss] [AM|PM].
bool TryStrToDateTime(const std::string& text, TDateTime& result) {
  std::string order;
  // Only the first d, m and y count, so "M/d/yyyy" gives "mdy". A format that lacks one of the
  // three falls back to that same order.
  for (char c : Sysutils::ShortDateFormat) {
    char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if ((l == 'd' || l == 'm' || l == 'y') && order.find(l) == std::string::npos) order += l;
  }
  if (order.size() != 3) order = "mdy";
  size_t i = 0;
  SkipSpaces(text, i);
  int parts[3] = {0, 0, 0};
  int yearDigits = 0;
  for (int p = 0; p < 3; ++p) {
    if (p > 0) {
      if (i >= text.size() || text[i] != Sysutils::DateSeparator) return false;
      ++i;
    }
    size_t start = i;
    if (!ReadNumber(text, i, parts[p])) return false;
    // The digits are counted, not the value: "24" gets a century below, "0024" stays the year 24.
    if (order[static_cast<size_t>(p)] == 'y') yearDigits = static_cast<int>(i - start);
  }
  int d = 0, m = 0, y = 0;
  for (int p = 0; p < 3; ++p) {
    char which = order[static_cast<size_t>(p)];
    (which == 'd' ? d : which == 'm' ? m : y) = parts[p];
  }
  // Two-digit years: within 50 years of now.
  if (yearDigits <= 2) {
    // The window runs from cy - 49 to cy + 50. With cy = 2024, "74" stays 2074 and "75" becomes
    // 2075, then 1975. Late in a century the other test acts: with cy = 2060, "05" becomes 2005,
    // then 2105.
    uint16_t cy, cm, cd;
    Sysutils::DecodeDate(Sysutils::Date(), cy, cm, cd);
    int century = cy / 100 * 100;
    y += century;
    if (y > cy + 50) y -= 100;
    if (y <= cy - 50) y += 100;
  }
  TDateTime date;
  if (!Sysutils::TryEncodeDate(y, m, d, date)) return false;
  SkipSpaces(text, i);
  TDateTime time = 0;
  // With nothing but spaces after the date, time stays 0, which is midnight.
  if (i < text.size()) {
    int h = 0, n = 0, sec = 0;
    if (!ReadNumber(text, i, h)) return false;
    if (i >= text.size() || text[i] != Sysutils::TimeSeparator) return false;
    ++i;
    if (!ReadNumber(text, i, n)) return false;
    if (i < text.size() && text[i] == Sysutils::TimeSeparator) {
      ++i;
      if (!ReadNumber(text, i, sec)) return false;
    }
    SkipSpaces(text, i);
    if (i < text.size()) {
      std::string rest = text.substr(i);
      while (!rest.empty() && rest.back() == ' ') rest.pop_back();
      auto same = [](const std::string& a, const std::string& b) {
        if (a.size() != b.size()) return false;
        for (size_t k = 0; k < a.size(); ++k)
          if (std::toupper(static_cast<unsigned char>(a[k])) !=
              std::toupper(static_cast<unsigned char>(b[k])))
            return false;
        return true;
      };
      bool am = same(rest, Sysutils::TimeAMString) || same(rest, "AM");
      bool pm = same(rest, Sysutils::TimePMString) || same(rest, "PM");
      if ((!am && !pm) || h < 1 || h > 12) return false;
      // The remainder turns hour 12 into 0 before the half day is added: 12 AM gives 0, 12 PM
      // gives 12 and 3 PM gives 15.
      h = h % 12 + (pm ? 12 : 0);
    }
    if (!Sysutils::TryEncodeTime(h, n, sec, 0, time)) return false;
  }
  // Before day zero the fraction still counts as a time of day, so it must move away from zero:
  // day -2 at 06:00 is -2.25, not -1.75. result is written only here, so a failed parse leaves the
  // caller's value alone.
  result = date < 0 ? date - time : date + time;
  return true;
}

}  // namespace

Variant Variant::FromDateTime(TDateTime v) {
  Variant r;
  r.type_ = varDate;
  r.double_ = v;
  return r;
}

Variant Variant::MakeNull() {
  Variant r;
  r.type_ = varNull;
  return r;
}

// Never returns, which is why the switches need no return after it. The message names the step
// that failed: AsInteger reports "Integer" for a value out of range, but "Int64" for Null and
// "Double" for text that is no number.
void Variant::CastError(const char* To) const {
  throw EVariantTypeCastError("Could not convert variant of type (" + Variants::VarTypeAsText(type_) +
                              ") into type (" + To + ")");
}

AnsiString Variant::AsString() const {
  switch (type_) {
    case varEmpty:
      return "";
    case varSmallint:
    case varInteger:
    case varInt64:
      return Sysutils::IntToStr(int_);
    case varDouble:
      return Sysutils::FloatToStr(double_);
    case varDate:
      return Sysutils::DateTimeToStr(double_);
    case varBoolean:
      return int_ ? "True" : "False";
    case varString:
      return string_;
    default:
      CastError("String");
  }
}

Int64 Variant::AsInt64() const {
  switch (type_) {
    case varEmpty:
      return 0;
    case varSmallint:
    case varInteger:
    case varInt64:
      return int_;
    case varBoolean:
      // True is stored as 1 but reads as -1 in a number; AsDouble does the same.
      return int_ ? -1 : 0;
    case varDouble:
    case varDate:
      // The limit lies just below 2^63, about 9.223e18, so the cast cannot overflow. NaN and the
      // infinities are caught by isfinite.
      if (!std::isfinite(double_) || std::fabs(double_) > 9.2e18) CastError("Int64");
      return static_cast<Int64>(std::nearbyint(double_));
    case varString: {
      int v = 0;
      // Text that does not read as an int goes by way of AsDouble, so a value of 2.5 is rounded to
      // 2 (halves go to the even number in the default rounding mode).
      if (Sysutils::TryStrToInt(string_, v)) return v;
      double d = AsDouble();
      if (std::fabs(d) > 9.2e18) CastError("Int64");
      return static_cast<Int64>(std::nearbyint(d));
    }
    default:
      CastError("Int64");
  }
}

Integer Variant::AsInteger() const {
  Int64 v = AsInt64();
  if (v < INT32_MIN || v > INT32_MAX) CastError("Integer");
  return static_cast<Integer>(v);
}

double Variant::AsDouble() const {
  switch (type_) {
    case varEmpty:
      return 0;
    case varSmallint:
    case varInteger:
    case varInt64:
      return static_cast<double>(int_);
    case varBoolean:
      return int_ ? -1 : 0;
    case varDouble:
    case varDate:
      return double_;
    case varString:
      // Turns the parser's EConvertError into the variant's own exception, so callers have one
      // type to catch.
      try {
        return static_cast<double>(Sysutils::StrToFloat(string_));
      } catch (const EConvertError&) {
        CastError("Double");
      }
    default:
      CastError("Double");
  }
}

bool Variant::AsBoolean() const {
  if (type_ == varString) {
    if (Sysutils::SameText(string_, "True")) return true;
    if (Sysutils::SameText(string_, "False")) return false;
  }
  // Tested here so that the message names Boolean; AsDouble would report Double. Empty passes on
  // and gives false.
  if (type_ == varNull) CastError("Boolean");
  return AsDouble() != 0;
}

// Numbers are taken as day counts. Booleans and Empty raise here, though AsDouble accepts both.
TDateTime Variant::AsDateTime() const {
  switch (type_) {
    case varSmallint:
    case varInteger:
    case varInt64:
      return static_cast<double>(int_);
    case varDouble:
    case varDate:
      return double_;
    case varString: {
      TDateTime d;
      if (TryStrToDateTime(string_, d)) return d;
      CastError("Date");
    }
    default:
      CastError("Date");
  }
}

bool operator==(const Variant& a, const Variant& b) {
  // Null and Empty equal only their own kind. They must be settled first: further down, Null would
  // raise and Empty would pass for "" or 0.
  if (a.type_ == varNull || b.type_ == varNull) return a.type_ == b.type_;
  if (a.type_ == varEmpty || b.type_ == varEmpty) return a.type_ == b.type_;
  if (a.type_ == varString && b.type_ == varString) return a.string_ == b.string_;
  // Against a string the other side is compared as text: 1 equals "1" but not "01".
  if (a.type_ == varString || b.type_ == varString) return a.AsString() == b.AsString();
  // Booleans compare by their numeric value, so True equals -1 and not 1.
  return a.AsDouble() == b.AsDouble();
}

namespace Variants {

Variant Null() {
  return Variant::MakeNull();
}
Variant Unassigned() {
  return Variant();
}
bool VarIsNull(const Variant& V) {
  return V.IsNull();
}
bool VarIsEmpty(const Variant& V) {
  return V.IsEmpty();
}
bool VarIsClear(const Variant& V) {
  return V.IsNull() || V.IsEmpty();
}
TVarType VarType(const Variant& V) {
  return V.VarType();
}
AnsiString VarToStr(const Variant& V) {
  return VarToStrDef(V, "");
}
// Only Null takes ADefault; Empty still gives "" through AsString.
AnsiString VarToStrDef(const Variant& V, const AnsiString& ADefault) {
  return V.IsNull() ? ADefault : V.AsString();
}
TDateTime VarToDateTime(const Variant& V) {
  return V.AsDateTime();
}
Variant VarFromDateTime(TDateTime DateTime) {
  return Variant::FromDateTime(DateTime);
}
AnsiString VarTypeAsText(TVarType Type) {
  switch (Type) {
    case varEmpty:
      return "Empty";
    case varNull:
      return "Null";
    case varSmallint:
      return "Smallint";
    case varInteger:
      return "Integer";
    case varDouble:
      return "Double";
    case varDate:
      return "Date";
    case varBoolean:
      return "Boolean";
    case varInt64:
      return "Int64";
    case varString:
      return "String";
    default:
      return "Unknown";
  }
}

}  // namespace Variants
