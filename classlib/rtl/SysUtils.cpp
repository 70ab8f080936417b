/*
 * Supplies text, number, date, file-name, file and process helpers to the class library. Number
 * formatting rounds through ToDecimal into a digit string, which layout functions then place
 * around the point; date decoding goes through Split, which yields whole days and milliseconds.
 * Formatting reads global settings such as DecimalSeparator, which GetFormatSettings refreshes
 * from the current locale. The clock, locale, string table and version override sit in replaceable
 * slots, and an empty slot falls back to the platform's own source. Initialization loads the
 * globals at start-up, and Finalization releases most of the replaceable objects.
 */
#include "classlib/rtl/SysUtils.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <thread>

#include "classlib/rtl/FileSystem.h"
#include "classlib/rtl/SafeFormat.h"
#include "classlib/rtl/Streams.h"

#ifdef _WIN32
#include "classlib/rtl/Win32.h"
#endif

namespace Sysutils {

// ---------------------------------------------------------------------------
// Windows-1252 case tables

namespace {

// Maps indexed by the unsigned byte. The constructor starts upper and lower as identity maps, so a
// byte without a case partner maps to itself, and derives sortKey from the finished upper table;
// the order of the steps matters.
struct CaseTables {
  unsigned char upper[256];
  unsigned char lower[256];
  unsigned char sortKey[256];  // upper case, accents folded to the base letter
  CaseTables() {
    for (int i = 0; i < 256; ++i) upper[i] = lower[i] = static_cast<unsigned char>(i);
    for (int c = 'a'; c <= 'z'; ++c) {
      upper[c] = static_cast<unsigned char>(c - 32);
      lower[c - 32] = static_cast<unsigned char>(c);
    }
    // These letter pairs do not follow the distance of 32 used elsewhere: 0x9A and 0x8A are 16
    // apart, 0xFF and 0x9F are 96 apart.
    const unsigned char pairs[][2] = {{0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}};
    for (auto& p : pairs) {
      upper[p[0]] = p[1];
      lower[p[1]] = p[0];
    }
    for (int c = 0xE0; c <= 0xFE; ++c) {
      // 0xF7 is the division sign and 0xD7 the multiplication sign, so they must not be turned
      // into each other.
      if (c == 0xF7) continue;
      upper[c] = static_cast<unsigned char>(c - 32);
      lower[c - 32] = static_cast<unsigned char>(c);
    }
    for (int i = 0; i < 256; ++i) sortKey[i] = upper[i];
    // Accented capitals sort with their base letter.
    const char* base = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTs";  // 0xC0..0xDF
    for (int c = 0xC0; c <= 0xDE; ++c) {
      char b = base[c - 0xC0];
      // These three codes keep the key copied from upper, their own byte value, and so sort after
      // the plain letters.
      if (c == 0xD7 || c == 0xDE || c == 0xD0) continue;
      sortKey[c] = static_cast<unsigned char>(b);
      // The small letter shares the key of its capital: 0xC9 and 0xE9 both get 'E'.
      if (upper[c + 32] == c) sortKey[c + 32] = static_cast<unsigned char>(b);
    }
    sortKey[0x8A] = sortKey[0x9A] = 'S';
    sortKey[0x8E] = sortKey[0x9E] = 'Z';
    sortKey[0x9F] = sortKey[0xFF] = 'Y';
  }
};

// The tables are built on the first call, so code that runs during static initialization elsewhere
// also finds them filled.
const CaseTables& Tables() {
  static const CaseTables t;
  return t;
}

// Plain char may be signed, and an accented byte would then give a negative table index or compare
// below a blank.
unsigned char U(char c) {
  return static_cast<unsigned char>(c);
}

}  // namespace

// Changes only 'a' to 'z'. Accented bytes pass through unchanged; AnsiUpperCase handles those
// through the table.
std::string UpperCase(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}

std::string LowerCase(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

std::string AnsiUpperCase(const std::string& s) {
  std::string r = s;
  for (char& c : r) c = static_cast<char>(Tables().upper[U(c)]);
  return r;
}

std::string AnsiLowerCase(const std::string& s) {
  std::string r = s;
  for (char& c : r) c = static_cast<char>(Tables().lower[U(c)]);
  return r;
}

// Everything up to and including the blank counts as white space, so tabs, line breaks and zero
// bytes go as well. The unsigned comparison keeps accented bytes from being cut off.
std::string TrimLeft(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && U(s[i]) <= ' ') ++i;
  return s.substr(i);
}

std::string TrimRight(const std::string& s) {
  size_t n = s.size();
  while (n > 0 && U(s[n - 1]) <= ' ') --n;
  return s.substr(0, n);
}

std::string Trim(const std::string& s) {
  return TrimLeft(TrimRight(s));
}

namespace {
// std::string::compare promises only the sign of its result; this makes it exactly -1, 0 or 1.
int Sign(int v) {
  return v < 0 ? -1 : v > 0 ? 1 : 0;
}
}  // namespace

int CompareStr(const std::string& a, const std::string& b) {
  return Sign(a.compare(b));
}

// Folds ASCII letters to upper case before comparing, which also decides where the characters
// between 'Z' and 'a' go: '_' sorts after the letters. When one string is the start of the other,
// the shorter comes first.
int CompareText(const std::string& a, const std::string& b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    int x = U(a[i]), y = U(b[i]);
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CompareText(a, b) == 0;
}

namespace {
// Two passes: letters first by their base letter, then by the exact
// case-folded letter, then (case-sensitive only) by case, lower before upper.
int AnsiCompare(const std::string& a, const std::string& b, bool caseSensitive) {
  const CaseTables& t = Tables();
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    int x = t.sortKey[U(a[i])], y = t.sortKey[U(b[i])];
    if (x != y) return x < y ? -1 : 1;
  }
  // Length is decided before accents and case, so two strings reach the finer passes only when
  // their base letters agree all the way. An accented word therefore still sorts before the same
  // word with a letter added.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = 0; i < n; ++i) {
    int x = t.upper[U(a[i])], y = t.upper[U(b[i])];
    if (x != y) return x < y ? -1 : 1;
  }
  if (caseSensitive) {
    for (size_t i = 0; i < n; ++i) {
      if (a[i] == b[i]) continue;
      // The bytes differ here but fold to the same capital, so one is normally the small form. A
      // byte equal to its own lower-case entry counts as small: 'a' sorts before 'A'.
      bool la = t.lower[U(a[i])] == U(a[i]);
      bool lb = t.lower[U(b[i])] == U(b[i]);
      if (la != lb) return la ? -1 : 1;
      return U(a[i]) < U(b[i]) ? -1 : 1;
    }
  }
  return 0;
}
}  // namespace

int AnsiCompareStr(const std::string& a, const std::string& b) {
  return AnsiCompare(a, b, true);
}
int AnsiCompareText(const std::string& a, const std::string& b) {
  return AnsiCompare(a, b, false);
}
bool AnsiSameText(const std::string& a, const std::string& b) {
  return AnsiCompareText(a, b) == 0;
}

// The test also keeps a negative count from becoming a huge size_t.
std::string StringOfChar(char c, int count) {
  return count > 0 ? std::string(static_cast<size_t>(count), c) : "";
}

// ---------------------------------------------------------------------------
// integers

std::string IntToStr(int64_t value) {
  char buf[32];
  // int64_t is long on some platforms, so the cast makes the argument match the %lld format.
  std::snprintf(buf, sizeof(buf), "%lld", static_cast<long long>(value));
  return buf;
}

namespace {
// Builds the number from its lowest four bits upwards; the do loop makes zero come out as "0".
// digits is a minimum, capped at 32, and longer numbers are not cut: 0x2A with 4 digits gives
// "002A".
std::string HexOf(uint64_t v, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string r;
  do {
    r.insert(r.begin(), kDigits[v & 15]);
    v >>= 4;
  } while (v);
  if (digits > 32) digits = 32;
  if (static_cast<int>(r.size()) < digits) r.insert(0, static_cast<size_t>(digits) - r.size(), '0');
  return r;
}

template <class T>
uint64_t Bits(T v) {
  using UT = std::make_unsigned_t<T>;
  // Going through the unsigned type of the same width stops sign extension: an int of -1 becomes
  // FFFFFFFF, not sixteen F digits.
  return static_cast<uint64_t>(static_cast<UT>(v));
}
}  // namespace

std::string IntToHex(int value, int digits) {
  return HexOf(Bits(value), digits);
}
std::string IntToHex(unsigned value, int digits) {
  return HexOf(value, digits);
}
std::string IntToHex(long value, int digits) {
  return HexOf(Bits(value), digits);
}
std::string IntToHex(unsigned long value, int digits) {
  return HexOf(value, digits);
}
std::string IntToHex(long long value, int digits) {
  return HexOf(Bits(value), digits);
}
std::string IntToHex(unsigned long long value, int digits) {
  return HexOf(value, digits);
}

namespace {

// Val for integers: leading blanks, sign, "$"/"0x"/"x" hex, decimal digits.
// limit: largest magnitude for decimal values; hexLimit: largest hex value
// (hex wraps into the signed range as the class library does).
void ValInt(const std::string& s, int64_t& value, int& code, uint64_t limit, uint64_t hexLimit, bool is32) {
  // The result stays 0 on each failing path. code receives 0 on success, otherwise the 1-based
  // position where reading stopped: "12a" gives 3 and an empty string gives 1.
  value = 0;
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    neg = s[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < s.size() && s[i] == '$') {
    hex = true;
    ++i;
  } else if (i < s.size() && (s[i] == 'x' || s[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  uint64_t v = 0;
  size_t digits = 0;
  for (; i < s.size(); ++i, ++digits) {
    int d;
    char c = s[i];
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      break;
    uint64_t base = hex ? 16 : 10;
    // A negative decimal may be one larger in magnitude than a positive one, which admits the
    // lowest value of the type.
    uint64_t max = hex ? hexLimit : limit + (neg ? 1 : 0);
    // Tests before multiplying, so v cannot wrap. For "2147483648" with the 32-bit limit, v is
    // 214748364 and the last digit 8; (2147483647 - 8) / 10 is 214748363, so the digit is refused
    // with code 10. With a minus sign the limit is 2147483648 and the same digit fits.
    if (v > (max - static_cast<uint64_t>(d)) / base) {
      code = static_cast<int>(i + 1);
      return;
    }
    v = v * base + static_cast<uint64_t>(d);
  }
  if (i < s.size() || digits == 0) {
    code = static_cast<int>(i + 1);
    return;
  }
  // Hex digits describe a bit pattern. In the 32-bit case "$FFFFFFFF" is first read as -1, and a
  // leading minus then turns it into 1.
  if (hex) {
    int64_t sv =
        is32 ? static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(v))) : static_cast<int64_t>(v);
    value = neg ? static_cast<int64_t>(0 - static_cast<uint64_t>(sv)) : sv;
  } else {
    // The subtraction is done unsigned because the magnitude of the lowest int64_t has no positive
    // signed counterpart.
    value = neg ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
  }
  code = 0;
}

[[noreturn]] void BadInteger(const std::string& s) {
  throw EConvertError("'" + s + "' is not a valid integer value");
}

}  // namespace

void Val(const std::string& s, int& value, int& code) {
  int64_t v = 0;
  ValInt(s, v, code, 0x7FFFFFFF, 0xFFFFFFFF, true);
  value = code == 0 ? static_cast<int>(v) : 0;
}

void Val(const std::string& s, int64_t& value, int& code) {
  ValInt(s, value, code, 0x7FFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull, false);
  if (code) value = 0;
}

// Borrows TextToFloat by switching the global separator for the length of one call, so it must be
// put back before any return. A failure reports the position just past the end of the text,
// whatever character caused it.
void Val(const std::string& s, double& value, int& code) {
  Extended v = 0;
  // Val takes '.' whatever the locale says.
  char saved = DecimalSeparator;
  DecimalSeparator = '.';
  bool ok = TextToFloat(s, v);
  DecimalSeparator = saved;
  value = ok ? static_cast<double>(v) : 0;
  code = ok ? 0 : static_cast<int>(s.size() + 1);
}

bool TryStrToInt(const std::string& s, int& value) {
  int code = 0;
  Val(s, value, code);
  return code == 0;
}

// TryStrToInt leaves 0 in its output when it fails, which is why this and StrToIntDef convert into
// a local and look at the result before using it.
int StrToInt(const std::string& s) {
  int v = 0;
  if (!TryStrToInt(s, v)) BadInteger(s);
  return v;
}

int64_t StrToInt64(const std::string& s) {
  int64_t v = 0;
  int code = 0;
  Val(s, v, code);
  if (code) BadInteger(s);
  return v;
}

int StrToIntDef(const std::string& s, int def) {
  int v = 0;
  return TryStrToInt(s, v) ? v : def;
}

// ---------------------------------------------------------------------------
// floating point

bool TextToFloat(const std::string& text, Extended& value) {
  // Checks the text by hand and rebuilds it with '.' as the point, so words such as "inf" or hex
  // forms that strtold would take are refused. Thousands separators are refused too. value is
  // written only on success.
  std::string s = Trim(text);
  std::string c;  // C-locale form for strtold
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) c += s[i++];
  size_t mantissa = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') c += s[i++], ++mantissa;
  if (i < s.size() && s[i] == DecimalSeparator) {
    c += '.';
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') c += s[i++], ++mantissa;
  }
  // At least one digit is needed on either side of the point: "5." and ".5" pass, "." and "-" do
  // not.
  if (mantissa == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    c += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) c += s[i++];
    size_t expDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') c += s[i++], ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != s.size()) return false;
  char* end = nullptr;
  Extended v = std::strtold(c.c_str(), &end);
  // A number too large for the type comes back from strtold as infinity and is treated as invalid
  // text.
  if (!end || *end != '\0' || std::isinf(v) || std::isnan(v)) return false;
  value = v;
  return true;
}

Extended StrToFloat(const std::string& s) {
  Extended v = 0;
  if (!TextToFloat(s, v)) throw EConvertError("'" + s + "' is not a valid floating point value");
  return v;
}

Extended StrToFloatDef(const std::string& s, Extended def) {
  Extended v = 0;
  return TextToFloat(s, v) ? v : def;
}

namespace {

// value = 0.digits * 10^exponent; digits has no leading zeros and at most
// 18 characters. Rounds half away from zero at maxDigits significant digits
// and, when decimals >= 0, at that many places after the point.
struct Decimal {
  bool negative = false;
  bool special = false;  // NaN or infinite: text holds the name
  std::string text;
  // Trailing zeros are stripped, and an empty string stands for zero, including a value that was
  // rounded away.
  std::string digits;
  // 123.4 is held as digits "1234" with exponent 3, and 0.05 as "5" with exponent -1.
  int exponent = 0;
};

// Prints the absolute value with 18 significant digits, then rounds that digit string itself. Pass
// a negative decimals to limit only the significant digits. Special values return before any
// digits are made, so callers must test special first.
Decimal ToDecimal(Extended value, int maxDigits, int decimals) {
  Decimal d;
  if (std::isnan(value)) {
    d.special = true;
    d.text = "NAN";
    return d;
  }
  if (std::isinf(value)) {
    d.special = true;
    d.text = value < 0 ? "-INF" : "INF";
    return d;
  }
  d.negative = std::signbit(value);
  if (value == 0) {
    // Negative zero loses its sign here, so it is shown as plain zero.
    d.negative = false;
    return d;
  }
  char buf[64];
  std::snprintf(buf, sizeof(buf), "%.17Le", std::fabs(value));  // 18 significant digits
  std::string all;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') all += *p;
  int e10 = std::atoi(p + 1);
  // printf puts one digit before the point while Decimal puts none, hence the extra one.
  d.exponent = e10 + 1;
  int keep = maxDigits;
  // keep is how many leading digits survive. 12.375 to two places has exponent 2, so keep is 4;
  // the next digit is 5 and "1237" becomes "1238", that is 12.38.
  if (decimals >= 0 && d.exponent + decimals < keep) keep = d.exponent + decimals;
  // The first digit lies more than one place beyond the last one wanted, so the value is below
  // half a unit and rounds to zero: 0.004 to one place gives keep -1.
  if (keep < 0) {
    d.digits.clear();
    d.negative = false;
    return d;
  }
  if (keep < static_cast<int>(all.size())) {
    bool up = all[static_cast<size_t>(keep)] >= '5';
    all.resize(static_cast<size_t>(keep));
    if (up) {
      // Carries leftwards through nines. If all kept digits were nines, or none were kept, a new
      // leading 1 is needed and the exponent grows: 9.99 to one place turns "99" into "10" with
      // exponent 2. With keep 0, 0.05 to one place becomes "1" with exponent 0, which is 0.1.
      int k = keep - 1;
      while (k >= 0 && all[static_cast<size_t>(k)] == '9') all[static_cast<size_t>(k--)] = '0';
      if (k >= 0) {
        ++all[static_cast<size_t>(k)];
      } else {
        all.insert(all.begin(), '1');
        all.pop_back();
        ++d.exponent;
        if (all.empty()) all = "1";
      }
    }
  }
  while (!all.empty() && all.back() == '0') all.pop_back();
  d.digits = all;
  // A negative value that rounded to nothing must not appear as "-0".
  if (d.digits.empty()) d.negative = false;
  return d;
}

std::string Exponent(int e, int minDigits, bool plus) {
  std::string r = "E";
  if (e < 0)
    r += '-';
  else if (plus)
    r += '+';
  std::string n = std::to_string(e < 0 ? -e : e);
  if (static_cast<int>(n.size()) < minDigits) n.insert(0, static_cast<size_t>(minDigits) - n.size(), '0');
  return r + n;
}

// Puts one digit before the point, so the shown exponent is one less than the stored one: digits
// "15" with exponent -6 give "1.5E-7". minMantissa counts all mantissa digits and fills up with
// zeros. The sign of the number is left to the caller.
std::string Scientific(const Decimal& d, int minMantissa, int expDigits, bool plus) {
  std::string m = d.digits.empty() ? "0" : d.digits;
  if (static_cast<int>(m.size()) < minMantissa) m.append(static_cast<size_t>(minMantissa) - m.size(), '0');
  std::string r(1, m[0]);
  if (m.size() > 1) r += DecimalSeparator + m.substr(1);
  return r + Exponent(d.digits.empty() ? 0 : d.exponent - 1, expDigits, plus);
}

// Digits placed around the decimal point with at least `decimals` places.
std::string FixedText(const Decimal& d, int decimals, bool thousands) {
  // The exponent says how many digits belong before the point. Digits "15" with exponent 4 need
  // two zeros added to make 1500; with exponent -1 they need one zero after the point to make
  // 0.015. The caller adds the sign.
  std::string intPart, frac;
  if (d.exponent > 0) {
    intPart = d.digits.substr(0, std::min<size_t>(d.digits.size(), static_cast<size_t>(d.exponent)));
    if (static_cast<int>(intPart.size()) < d.exponent)
      intPart.append(static_cast<size_t>(d.exponent) - intPart.size(), '0');
    if (static_cast<int>(d.digits.size()) > d.exponent)
      frac = d.digits.substr(static_cast<size_t>(d.exponent));
  } else {
    frac = std::string(static_cast<size_t>(-d.exponent), '0') + d.digits;
  }
  // A value rounded to zero can still carry a negative exponent, whose zeros would otherwise show
  // up as extra decimals.
  if (d.digits.empty()) frac.clear();
  if (intPart.empty()) intPart = "0";
  if (static_cast<int>(frac.size()) < decimals) frac.append(static_cast<size_t>(decimals) - frac.size(), '0');
  if (thousands && ThousandSeparator) {
    std::string g;
    for (size_t i = 0; i < intPart.size(); ++i) {
      // Counts the digits still to come, so groups form from the right: "1234567" gets separators
      // before '2' and before '5'. Testing i keeps one from leading "123".
      if (i && (intPart.size() - i) % 3 == 0) g += ThousandSeparator;
      g += intPart[i];
    }
    intPart = g;
  }
  return frac.empty() ? intPart : intPart + DecimalSeparator + frac;
}

std::string General(Extended value, int precision) {
  Decimal d = ToDecimal(value, precision, -1);
  if (d.special) return d.text;
  if (d.digits.empty()) return "0";
  std::string r;
  // Plain notation is kept while the integer part fits the precision and at most three zeros
  // follow the point: 0.00012 has exponent -3 and stays plain, 0.000012 becomes "1.2E-5".
  if (d.exponent > precision || d.exponent < -3)
    r = Scientific(d, 0, 0, false);
  else
    r = FixedText(d, 0, false);
  return d.negative ? "-" + r : r;
}

}  // namespace

std::string FloatToStrF(Extended value, TFloatFormat format, int precision, int digits) {
  // ToDecimal produces 18 significant digits, so a larger precision would have nothing to show.
  if (precision < 1) precision = 1;
  if (precision > 18) precision = 18;
  if (digits < 0) digits = 0;
  if (digits > 18) digits = 18;
  switch (format) {
    case ffGeneral:
      // The general format's exponent never gets leading zeros ("1E20",
      // "1.5E-7"), whatever Digits asks for; Format's %g passes 3.
      return General(value, precision);
    case ffExponent: {
      Decimal d = ToDecimal(value, precision, -1);
      if (d.special) return d.text;
      std::string r = Scientific(d, precision, digits > 4 ? 4 : digits, true);
      return d.negative ? "-" + r : r;
    }
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
      // Rounds by precision alone first, to see whether the integer part fits. If not, the general
      // form is used: 1234.5 with precision 3 gives "1.23E3" instead of invented digits. Only then
      // is the value rounded to the wanted places.
      Decimal probe = ToDecimal(value, precision, -1);
      if (probe.special) return probe.text;
      if (probe.exponent > precision) return General(value, precision);
      Decimal d = ToDecimal(value, precision, digits);
      std::string r = FixedText(d, digits, format != ffFixed);
      // Fixed and number formats take a leading minus; a currency sign is placed by the layouts
      // below, because it may stand before, between or after the parts.
      if (format != ffCurrency) return d.negative ? "-" + r : r;
      const std::string& c = CurrencyString;
      // The sign is that of the rounded value, so -0.001 with two digits takes the positive
      // layout.
      if (!d.negative) {
        switch (CurrencyFormat) {
          case 1:
            return r + c;
          case 2:
            return c + " " + r;
          case 3:
            return r + " " + c;
          default:
            return c + r;
        }
      }
      // r has no sign of its own, so each layout supplies a minus or parentheses. With the initial
      // settings -1234.5 and two digits give "($1,234.50)"; numbers outside 1 to 15 use that same
      // layout.
      switch (NegCurrFormat) {
        case 1:
          return "-" + c + r;
        case 2:
          return c + "-" + r;
        case 3:
          return c + r + "-";
        case 4:
          return "(" + r + c + ")";
        case 5:
          return "-" + r + c;
        case 6:
          return r + "-" + c;
        case 7:
          return r + c + "-";
        case 8:
          return "-" + r + " " + c;
        case 9:
          return "-" + c + " " + r;
        case 10:
          return r + " " + c + "-";
        case 11:
          return c + " " + r + "-";
        case 12:
          return c + " -" + r;
        case 13:
          return r + "- " + c;
        case 14:
          return "(" + c + " " + r + ")";
        case 15:
          return "(" + r + " " + c + ")";
        default:
          return "(" + c + r + ")";
      }
    }
  }
  return General(value, precision);
}

std::string FloatToStr(Extended value) {
  // Fifteen digits hide the binary rounding noise of a double: the double sum of 0.1 and 0.2 comes
  // out as "0.3".
  return FloatToStrF(value, ffGeneral, 15, 0);
}

namespace {

// One section of a FormatFloat pattern.
struct Pattern {
  std::string text;
  int intZeros = 0;    // '0' before the point
  int intPlaces = 0;   // '0' and '#' before the point
  // Analyse stores the place of the last '0' here, so a '#' before it counts too: ".#0" gives 2
  // and forces two decimals.
  int fracZeros = 0;   // '0' after the point (trailing ones matter)
  int fracPlaces = 0;  // '0' and '#' after the point
  bool thousands = false;
  bool point = false;
  // Scientific sections ("0.00E+00"): text holds the mantissa part only.
  bool scientific = false;
  std::string expMark;  // "E+", "E-", "e+" or "e-" as written
  int expDigits = 0;    // at least this many exponent digits (at most 4)
  std::string tail;     // literal text after the exponent
};

// Quotes are kept in the pieces because Analyse and Render read them again; here they only stop a
// quoted ';' from splitting. The result has at least one section, so the caller may use the first
// without a test.
std::vector<std::string> SplitSections(const std::string& f) {
  std::vector<std::string> out(1);
  char quote = 0;
  for (char c : f) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      out.emplace_back();
      continue;
    }
    out.back() += c;
  }
  return out;
}

// Literal text: quotes dropped, everything else as written.
std::string Literal(const std::string& text) {
  std::string out;
  char quote = 0;
  for (char c : text) {
    if (quote) {
      if (c == quote)
        quote = 0;
      else
        out += c;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else {
      out += c;
    }
  }
  return out;
}

// Runs over the section twice: once to find an exponent mark outside quotes and cut the text
// there, then to count placeholders in what is left. "#,##0.00" gives four integer places with one
// forced zero, two forced decimals and thousands separators.
Pattern Analyse(const std::string& section) {
  Pattern p;
  std::string text = section;
  char quote = 0;
  for (size_t i = 0; i < section.size(); ++i) {
    const char c = section[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      // An 'E' counts as an exponent mark only with a sign after it; otherwise it remains ordinary
      // text to print.
      quote = c;
    } else if ((c == 'E' || c == 'e') && i + 1 < section.size() &&
               (section[i + 1] == '+' || section[i + 1] == '-')) {
      p.scientific = true;
      p.expMark = section.substr(i, 2);
      size_t j = i + 2;
      while (j < section.size() && section[j] == '0') ++j;
      // j has passed all the zeros, so the tail starts after them even when there were more than
      // the four that count.
      p.expDigits = std::min<int>(static_cast<int>(j - i - 2), 4);
      p.tail = Literal(section.substr(j));
      text = section.substr(0, i);
      break;
    }
  }
  p.text = text;
  quote = 0;
  int lastFracZero = 0;
  for (char c : text) {
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    switch (c) {
      case '"':
      case '\'':
        quote = c;
        break;
      case '.':
        p.point = true;
        break;
      case ',':
        // Where the comma stands among the integer places does not matter; one after the point has
        // no effect.
        if (!p.point) p.thousands = true;
        break;
      case '0':
        if (p.point) {
          ++p.fracPlaces;
          lastFracZero = p.fracPlaces;
        } else {
          ++p.intZeros;
          ++p.intPlaces;
        }
        break;
      case '#':
        if (p.point)
          ++p.fracPlaces;
        else
          ++p.intPlaces;
        break;
      default:
        break;
    }
  }
  p.fracZeros = lastFracZero;
  return p;
}

// Splits the digits at the point, pads both sides to the forced zeros, then walks the pattern and
// replaces placeholders. 1234567 in "#,##0.00" has seven digits for four places, so the first '#'
// prints "1,23" without its group end and more: digits one to three, then its own fourth. The
// result is "1,234,567.00". The sign is left to FormatFloat.
std::string Render(const Pattern& p, const Decimal& d) {
  // integer and fraction digits of the rounded value
  std::string intDigits, fracDigits;
  if (!d.digits.empty()) {
    if (d.exponent > 0) {
      intDigits = d.digits.substr(0, std::min<size_t>(d.digits.size(), static_cast<size_t>(d.exponent)));
      if (static_cast<int>(intDigits.size()) < d.exponent)
        intDigits.append(static_cast<size_t>(d.exponent) - intDigits.size(), '0');
      if (static_cast<int>(d.digits.size()) > d.exponent)
        fracDigits = d.digits.substr(static_cast<size_t>(d.exponent));
    } else {
      fracDigits = std::string(static_cast<size_t>(-d.exponent), '0') + d.digits;
    }
  }
  if (static_cast<int>(intDigits.size()) < p.intZeros)
    intDigits.insert(0, static_cast<size_t>(p.intZeros) - intDigits.size(), '0');
  if (static_cast<int>(fracDigits.size()) < p.fracZeros)
    fracDigits.append(static_cast<size_t>(p.fracZeros) - fracDigits.size(), '0');
  // digits to print: leading ones (all digits beyond the placeholders go to
  // the first placeholder), with thousands separators
  std::string out;
  char quote = 0;
  bool inFrac = false;
  int intSeen = 0;  // integer placeholders passed
  size_t fracPos = 0;
  auto emitInt = [&](size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) {
      out += intDigits[k];
      // Separators depend on the number of digits to the right, so they come out the same whether
      // digits are printed singly or in a run.
      size_t left = intDigits.size() - k - 1;
      if (p.thousands && ThousandSeparator && left > 0 && left % 3 == 0) out += ThousandSeparator;
    }
  };
  // Negative when the pattern has more places than the number has digits. For 5 in "###0" it is
  // -3, so the first three placeholders have negative indexes and print nothing.
  int extra = static_cast<int>(intDigits.size()) - p.intPlaces;  // digits before the first placeholder
  for (char c : p.text) {
    if (quote) {
      if (c == quote)
        quote = 0;
      else
        out += c;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      continue;
    }
    if (!inFrac && (c == '0' || c == '#')) {
      // placeholder number intSeen covers digit index extra + intSeen
      int idx = extra + intSeen;
      if (intSeen == 0 && extra > 0) {
        emitInt(0, static_cast<size_t>(extra));
      }
      if (idx >= 0 && idx < static_cast<int>(intDigits.size()))
        emitInt(static_cast<size_t>(idx), static_cast<size_t>(idx) + 1);
      ++intSeen;
      continue;
    }
    if (!inFrac && c == ',') continue;
    if (!inFrac && c == '.') {
      // A pattern such as ".00" has no integer placeholder, so the whole integer part is printed
      // just before the point: 12.5 gives "12.50".
      if (intSeen == 0 && extra > 0) {
        emitInt(0, static_cast<size_t>(extra));
        extra = 0;
      }
      inFrac = true;
      // The point appears only if a decimal follows it: 5 in "0.##" is "5", without a trailing
      // separator.
      if (!fracDigits.empty() && p.fracPlaces > 0) out += DecimalSeparator;
      continue;
    }
    if (inFrac && (c == '0' || c == '#')) {
      if (fracPos < fracDigits.size()) out += fracDigits[fracPos];
      ++fracPos;
      continue;
    }
    if (inFrac && c == ',') continue;
    out += c;
  }
  if (intSeen == 0 && !inFrac && extra > 0) emitInt(0, static_cast<size_t>(extra));
  return out;
}

// The value rounded as the section shows it: fixed sections to their
// decimal places, scientific ones to their number of digit placeholders.
Decimal SectionDecimal(const Pattern& p, Extended value) {
  if (!p.scientific) return ToDecimal(value, 18, p.fracPlaces);
  // A scientific section shows as many significant digits as it has placeholders; the clamp keeps
  // that within what ToDecimal can deliver, and -1 switches off rounding by places.
  return ToDecimal(value, std::clamp(p.intPlaces + p.fracPlaces, 1, 18), -1);
}

std::string RenderSection(const Pattern& p, const Decimal& d) {
  if (!p.scientific) return Render(p, d);
  // The mantissa gets as many integer digits as the section has placeholders.
  Decimal m = d;
  int e = 0;
  if (!d.digits.empty()) {
    // Shifts the point so the mantissa fills the integer places, and the exponent takes up the
    // difference. 12345 in "0.00E+00" is rounded to "123" with exponent 5; e becomes 4 and the
    // result is "1.23E+04". Zero skips this and shows exponent 0.
    e = d.exponent - p.intPlaces;
    m.exponent = p.intPlaces;
  }
  std::string out = Render(p, m);
  out += p.expMark[0];
  if (e < 0)
    out += '-';
  else if (p.expMark[1] == '+')
    out += '+';
  std::string digits = std::to_string(e < 0 ? -e : e);
  if (static_cast<int>(digits.size()) < p.expDigits)
    digits.insert(0, static_cast<size_t>(p.expDigits) - digits.size(), '0');
  return out + digits + p.tail;
}

}  // namespace

std::string FormatFloat(const std::string& format, Extended value) {
  if (format.empty() || std::isnan(value) || std::isinf(value)) return FloatToStr(value);
  std::vector<std::string> sections = SplitSections(format);
  Pattern first = Analyse(sections[0]);
  Decimal d = SectionDecimal(first, value);
  // At 10^18 and above the digits ToDecimal keeps no longer reach the units place, so a fixed
  // pattern gives way to the general form.
  if (!first.scientific && d.exponent > 18) return FloatToStr(value);
  const Pattern* use = &first;
  Pattern other;
  bool sign = d.negative;
  // The choice uses the value as rounded by the first section, so -0.001 in "0.00;(0.00);zero"
  // counts as zero. This test must come before the one for negatives. An empty section is ignored
  // and the first one is used.
  if (d.digits.empty() && sections.size() >= 3 && !sections[2].empty()) {
    other = Analyse(sections[2]);
    use = &other;
    // Discards the old exponent along with the digits, so the zero section starts from a clean
    // zero.
    d = ToDecimal(0, 18, -1);
    sign = false;
  } else if (d.negative && sections.size() >= 2 && !sections[1].empty()) {
    other = Analyse(sections[1]);
    use = &other;
    // The negative section may have other decimal places, so the original value is rounded again
    // for it. It writes its own sign or parentheses, hence no minus is added afterwards.
    d = SectionDecimal(other, value);
    sign = false;
  }
  std::string r = RenderSection(*use, d);
  return sign && !d.digits.empty() ? "-" + r : r;
}

int64_t Trunc(Extended value) {
  // Casting a number outside int64_t is undefined, so the range is checked first. The upper bound
  // itself is refused because 2^63 does not fit, while -2^63 does.
  if (std::isnan(value) || value >= 9223372036854775808.0L || value < -9223372036854775808.0L)
    throw EInvalidOp("Invalid floating point operation");
  return static_cast<int64_t>(value);
}

int64_t Round(Extended value) {
  if (std::isnan(value)) throw EInvalidOp("Invalid floating point operation");
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Infinity passes through here and
  // is refused by the range check in Trunc.
  Extended r = std::nearbyint(value);  // the default rounding mode: half to even
  return Trunc(r);
}

// The fraction keeps the sign of the value: -1.25 gives -0.25. Int gives the matching -1.
Extended Frac(Extended value) {
  return value - std::trunc(value);
}
Extended Int(Extended value) {
  return std::trunc(value);
}

// Forms the product in 64 bits, where two ints cannot overflow, and rounds halves away from zero:
// 5 * 1 / 2 gives 3 and -5 * 1 / 2 gives -3. A zero divisor or a quotient outside int returns -1,
// which a caller cannot tell from a real -1.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  int64_t p = static_cast<int64_t>(a) * b;
  int64_t q = p / c;
  int64_t r = p % c;
  if (r != 0) {
    // Magnitudes are taken in unsigned arithmetic, so even the lowest int as divisor has one.
    uint64_t ar = r < 0 ? 0 - static_cast<uint64_t>(r) : static_cast<uint64_t>(r);
    uint64_t ac = c < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(c)) : static_cast<uint64_t>(c);
    // The direction comes from the operands because q may still be 0: for -1 * 1 / 2 it has no
    // sign to go by.
    if (2 * ar >= ac) q += ((p < 0) != (c < 0)) ? -1 : 1;
  }
  if (q > std::numeric_limits<int>::max() || q < std::numeric_limits<int>::min()) return -1;
  return static_cast<int>(q);
}

// ---------------------------------------------------------------------------
// Format

std::string FormatArgs(const std::string& format, const TVarRec* args, size_t count) {
  return Safeformat::detail::FormatCore(format, args, count, true, 0);
}

std::string Format(const std::string& format, std::initializer_list<TVarRec> args) {
  return FormatArgs(format, args.begin(), args.size());
}

// ---------------------------------------------------------------------------
// locale

TFormatSettings::TFormatSettings() {
  static const char* const kLongMonths[] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
  static const char* const kLongDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
  // Names are stored from index 1, so a month number or a DayOfWeek result selects its name
  // directly; entry 0 is not filled here.
  for (int i = 1; i <= 12; ++i) {
    LongMonthNames[static_cast<size_t>(i)] = kLongMonths[i - 1];
    ShortMonthNames[static_cast<size_t>(i)] = std::string(kLongMonths[i - 1]).substr(0, 3);
  }
  for (int i = 1; i <= 7; ++i) {
    LongDayNames[static_cast<size_t>(i)] = kLongDays[i - 1];
    ShortDayNames[static_cast<size_t>(i)] = std::string(kLongDays[i - 1]).substr(0, 3);
  }
}

// These values hold until GetFormatSettings replaces them. The parsing and formatting functions
// read them at each call, so a change takes effect at once and for all callers.
char DecimalSeparator = '.';
char ThousandSeparator = ',';
std::string CurrencyString = "$";
int CurrencyFormat = 0;
int NegCurrFormat = 0;
int CurrencyDecimals = 2;
char DateSeparator = '/';
char TimeSeparator = ':';
std::string ShortDateFormat = "M/d/yyyy";
std::string LongDateFormat = "dddd, MMMM d, yyyy";
std::string ShortTimeFormat = "h:nn AMPM";
std::string LongTimeFormat = "h:nn:ss AMPM";
std::string TimeAMString = "AM";
std::string TimePMString = "PM";
std::array<std::string, 13> ShortMonthNames = TFormatSettings().ShortMonthNames;
std::array<std::string, 13> LongMonthNames = TFormatSettings().LongMonthNames;
std::array<std::string, 8> ShortDayNames = TFormatSettings().ShortDayNames;
std::array<std::string, 8> LongDayNames = TFormatSettings().LongDayNames;
TSysLocale SysLocale;

namespace {

#ifdef _WIN32
std::string LocaleInfo(LCID lcid, LCTYPE type, const char* def) {
  char buf[256];
  int n = GetLocaleInfoA(lcid, type, buf, sizeof(buf));
  // The returned length includes the terminating zero: 0 means failure and 1 an empty text, and
  // both give the default. The zero is left off the result.
  if (n <= 1) return def;
  return std::string(buf, static_cast<size_t>(n - 1));
}

// The system's user locale, with its time formats spelled as FormatDateTime
// reads them.
class Win32Locale : public Locale {
 public:
  TFormatSettings FormatSettings() const override {
    TFormatSettings f;
    LCID l = GetThreadLocale();
    auto ch = [&](LCTYPE t, char def) {
      // Only the first byte of a setting is used, since the separator globals hold a single char.
      std::string s = LocaleInfo(l, t, "");
      return s.empty() ? def : s[0];
    };
    f.DecimalSeparator = ch(LOCALE_SDECIMAL, '.');
    f.ThousandSeparator = ch(LOCALE_STHOUSAND, ',');
    f.CurrencyString = LocaleInfo(l, LOCALE_SCURRENCY, "$");
    f.CurrencyFormat = std::atoi(LocaleInfo(l, LOCALE_ICURRENCY, "0").c_str());
    f.NegCurrFormat = std::atoi(LocaleInfo(l, LOCALE_INEGCURR, "0").c_str());
    f.CurrencyDecimals = std::atoi(LocaleInfo(l, LOCALE_ICURRDIGITS, "2").c_str());
    f.DateSeparator = ch(LOCALE_SDATE, '/');
    f.TimeSeparator = ch(LOCALE_STIME, ':');
    f.ShortDateFormat = LocaleInfo(l, LOCALE_SSHORTDATE, "M/d/yyyy");
    f.LongDateFormat = LocaleInfo(l, LOCALE_SLONGDATE, "dddd, MMMM d, yyyy");
    f.TimeAMString = LocaleInfo(l, LOCALE_S1159, "AM");
    f.TimePMString = LocaleInfo(l, LOCALE_S2359, "PM");
    std::string t = LocaleInfo(l, LOCALE_STIMEFORMAT, "h:mm:ss tt");
    std::string conv;
    // Rewrites the Windows notation: a run of 't' becomes one "AMPM" and 'H' becomes 'h'. The
    // 24-hour meaning is not lost, because AppendDateTime uses the 12-hour clock only if an am/pm
    // marker follows. "mm" may stay, as it is read as minutes after an hour.
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] == 't') {
        while (i + 1 < t.size() && t[i + 1] == 't') ++i;
        conv += "AMPM";
      } else if (t[i] == 'H') {
        conv += 'h';
      } else {
        conv += t[i];
      }
    }
    f.LongTimeFormat = conv;
    size_t sec = conv.find(":ss");
    // Cuts the seconds out of the long format: "h:mm:ss AMPM" becomes "h:mm AMPM". Without ":ss"
    // both formats are the same.
    f.ShortTimeFormat = sec == std::string::npos ? conv : conv.substr(0, sec) + conv.substr(sec + 3);
    for (int i = 1; i <= 12; ++i) {
      f.LongMonthNames[static_cast<size_t>(i)] =
          LocaleInfo(l, static_cast<LCTYPE>(LOCALE_SMONTHNAME1 + i - 1),
                     f.LongMonthNames[static_cast<size_t>(i)].c_str());
      f.ShortMonthNames[static_cast<size_t>(i)] =
          LocaleInfo(l, static_cast<LCTYPE>(LOCALE_SABBREVMONTHNAME1 + i - 1),
                     f.ShortMonthNames[static_cast<size_t>(i)].c_str());
    }
    for (int i = 1; i <= 7; ++i) {
      // Windows counts Monday first; our arrays start with Sunday.
      int w = (i + 5) % 7;
      // For i = 1, Sunday, w is 6 and picks the seventh Windows name; for i = 2 it is 0, Monday.
      // The built-in name is the fallback.
      f.LongDayNames[static_cast<size_t>(i)] = LocaleInfo(l, static_cast<LCTYPE>(LOCALE_SDAYNAME1 + w),
                                                          f.LongDayNames[static_cast<size_t>(i)].c_str());
      f.ShortDayNames[static_cast<size_t>(i)] = LocaleInfo(l, static_cast<LCTYPE>(LOCALE_SABBREVDAYNAME1 + w),
                                                           f.ShortDayNames[static_cast<size_t>(i)].c_str());
    }
    return f;
  }
  TSysLocale SysLocale() const override {
    TSysLocale s;
    LCID l = GetThreadLocale();
    s.DefaultLCID = static_cast<int>(l);
    s.PriLangID = PRIMARYLANGID(LANGIDFROMLCID(l));
    s.SubLangID = SUBLANGID(LANGIDFROMLCID(l));
    s.FarEast = GetSystemMetrics(SM_DBCSENABLED) != 0;
    s.MiddleEast = GetSystemMetrics(SM_MIDEASTENABLED) != 0;
    return s;
  }
};
#endif

std::shared_ptr<Locale>& LocaleSlot() {
  static std::shared_ptr<Locale> l;
  return l;
}

}  // namespace

// Passing null returns to the platform's locale, because GetFormatSettings fills an empty slot.
// The globals are refreshed at once.
void SetLocale(std::shared_ptr<Locale> locale) {
  LocaleSlot() = std::move(locale);
  GetFormatSettings();
}

void GetFormatSettings() {
  auto& slot = LocaleSlot();
  if (!slot) {
#ifdef _WIN32
    slot = std::make_shared<Win32Locale>();
#else
    slot = std::make_shared<Locale>();
#endif
  }
  // The globals below are overwritten in one go, so values a program has set by hand are lost on
  // each call.
  TFormatSettings f = slot->FormatSettings();
  DecimalSeparator = f.DecimalSeparator;
  ThousandSeparator = f.ThousandSeparator;
  CurrencyString = f.CurrencyString;
  CurrencyFormat = f.CurrencyFormat;
  NegCurrFormat = f.NegCurrFormat;
  CurrencyDecimals = f.CurrencyDecimals;
  DateSeparator = f.DateSeparator;
  TimeSeparator = f.TimeSeparator;
  ShortDateFormat = f.ShortDateFormat;
  LongDateFormat = f.LongDateFormat;
  ShortTimeFormat = f.ShortTimeFormat;
  LongTimeFormat = f.LongTimeFormat;
  TimeAMString = f.TimeAMString;
  TimePMString = f.TimePMString;
  ShortMonthNames = f.ShortMonthNames;
  LongMonthNames = f.LongMonthNames;
  ShortDayNames = f.ShortDayNames;
  LongDayNames = f.LongDayNames;
  SysLocale = slot->SysLocale();
}

// ---------------------------------------------------------------------------
// date and time

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Counts years from March, so January and February belong to the year before and a leap day
  // falls at the end of the year.
  y -= m <= 2;
  // Division rounds towards zero, so negative years are shifted first to get the 400-year block at
  // or below them.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A block of 400 years has 146097 days. For 1970-01-01 the block is 4, the year in it 369 and
  // the day of that year 306, so doe is 135080; 584388 + 135080 - 719468 gives 0.
  return era * 146097 + doe - 719468;
}

// Reverses DaysFromCivil. Day 0 gives block 4, year 369 in it and day 306 of the March-based year,
// which is month index 10, so the results are month 1, day 1, year 1970.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days gathered so far before dividing by 365; otherwise days late in the
  // block would land in the next year.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February were counted with the preceding March-based year, so the calendar year is
  // one more.
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// The day a TDateTime counts from, as a day number relative to 1970: -25569. Encoding subtracts it
// and decoding adds it back.
const int64_t kEpoch = DaysFromCivil(1899, 12, 30);

// Whole days and milliseconds of the day. Negative values count days
// backwards with a positive time part, as TDateTime does.
void Split(TDateTime v, int64_t& day, int64_t& ms) {
  // The bound of three million days on either side takes in the year 9999 and keeps the
  // conversions to integers in range.
  if (std::isnan(v) || std::fabs(v) > 3.0e6) throw EConvertError("Invalid date/time value");
  if (v >= 0) {
    // Rounds the whole value to milliseconds before dividing, so a time a hair below midnight
    // carries into the next day instead of showing as 24:00.
    int64_t total = static_cast<int64_t>(std::nearbyint(v * MSecsPerDay));
    day = total / MSecsPerDay;
    ms = total % MSecsPerDay;
  } else {
    // The fraction of a negative value counts forward within its day: -1.25 is day -1 at 06:00,
    // not 18:00 of the day before.
    double whole = std::trunc(v);
    day = static_cast<int64_t>(whole);
    ms = static_cast<int64_t>(std::nearbyint(std::fabs(v - whole) * MSecsPerDay));
    if (ms >= MSecsPerDay) {
      ms -= MSecsPerDay;
      --day;
    }
  }
}

class SystemClock : public Clock {
 public:
  TDateTime Now() override {
#ifdef _WIN32
    SYSTEMTIME st;
    GetLocalTime(&st);
    return EncodeDate(st.wYear, st.wMonth, st.wDay) +
           EncodeTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
#else
    auto now = std::chrono::system_clock::now();
    time_t t = std::chrono::system_clock::to_time_t(now);
    struct tm tmv;
    localtime_r(&t, &tmv);
    int ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    if (ms < 0) ms += 1000;
    // The C library may report second 60 for a leap second, which EncodeTime would refuse with an
    // exception, so it is held at 59.
    return EncodeDate(tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday) +
           EncodeTime(tmv.tm_hour, tmv.tm_min, tmv.tm_sec > 59 ? 59 : tmv.tm_sec, ms);
#endif
  }
  // Counts milliseconds in 32 bits and so wraps to 0 after about 49.7 days; measure intervals by
  // unsigned subtraction. The steady clock is not moved by changes to the system time.
  uint32_t TickCount() override {
#ifdef _WIN32
    return ::GetTickCount();
#else
    auto t = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(t).count());
#endif
  }
  void Sleep(uint32_t ms) override {
#ifdef _WIN32
    ::Sleep(ms);
#else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
#endif
  }
};

std::shared_ptr<Clock>& ClockSlot() {
  static std::shared_ptr<Clock> c;
  return c;
}

}  // namespace

// Passing null makes CurrentClock create a SystemClock at the next use. References obtained from
// CurrentClock earlier should not be kept across this call.
void SetClock(std::shared_ptr<Clock> clock) {
  ClockSlot() = std::move(clock);
}

Clock& CurrentClock() {
  auto& c = ClockSlot();
  if (!c) c = std::make_shared<SystemClock>();
  return *c;
}

TDateTime Now() {
  return CurrentClock().Now();
}
TDateTime Date() {
  return std::floor(Now());
}
// Reads the clock once, so the day taken off belongs to the same instant as the time that is left.
TDateTime Time() {
  TDateTime n = Now();
  return n - std::floor(n);
}
uint32_t GetTickCount() {
  return CurrentClock().TickCount();
}
void Sleep(uint32_t ms) {
  CurrentClock().Sleep(ms);
}

bool IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Returns 0 for a month outside 1 to 12, so no day can be valid in it.
int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Accepts the years 1 to 9999 and leaves date alone when it returns false. 1899-12-31 gives 1, and
// earlier dates than the starting day give negative numbers.
bool TryEncodeDate(int year, int month, int day, TDateTime& date) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return false;
  date = static_cast<TDateTime>(DaysFromCivil(year, month, day) - kEpoch);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime d = 0;
  if (!TryEncodeDate(year, month, day, d)) throw EConvertError("Invalid argument to date encode");
  return d;
}

void DecodeDate(TDateTime date, uint16_t& year, uint16_t& month, uint16_t& day) {
  int64_t days = 0, ms = 0;
  Split(date, days, ms);
  int y, m, d;
  CivilFromDays(days + kEpoch, y, m, d);
  year = static_cast<uint16_t>(y);
  month = static_cast<uint16_t>(m);
  day = static_cast<uint16_t>(d);
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
    return false;
  // The result is a fraction of a day: 18:00 is 64800000 of 86400000 milliseconds, or 0.75.
  time = (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / MSecsPerDay;
  return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime t = 0;
  if (!TryEncodeTime(hour, min, sec, msec, t)) throw EConvertError("Invalid argument to time encode");
  return t;
}

// Works from the milliseconds that Split has already rounded, so the four parts agree with one
// another and with the day that DecodeDate reports.
void DecodeTime(TDateTime time, uint16_t& hour, uint16_t& min, uint16_t& sec, uint16_t& msec) {
  int64_t days = 0, ms = 0;
  Split(time, days, ms);
  hour = static_cast<uint16_t>(ms / 3600000);
  min = static_cast<uint16_t>(ms / 60000 % 60);
  sec = static_cast<uint16_t>(ms / 1000 % 60);
  msec = static_cast<uint16_t>(ms % 1000);
}

int DayOfWeek(TDateTime date) {
  int64_t days = 0, ms = 0;
  Split(date, days, ms);
  // Day 0 was a Saturday, so it must give 7 with Sunday as 1: (0 + 6) % 7 is 6, plus 1. The
  // remainder is negative for earlier days, which the next step mends.
  int64_t r = (days + 6) % 7;
  if (r < 0) r += 7;
  return static_cast<int>(r + 1);
}

namespace {

std::string Pad2(int v) {
  char b[16];
  std::snprintf(b, sizeof(b), "%02d", v);
  return b;
}

// w has to be written in capitals, because only the text from s is folded.
bool StartsWithI(const std::string& s, size_t i, const char* w) {
  for (size_t k = 0; w[k]; ++k)
    if (i + k >= s.size() || UpperCase(std::string(1, s[i + k]))[0] != w[k]) return false;
  return true;
}

// Walks the format, where the length of a run of one letter selects the form. Some letters stand
// for a whole global format and recurse with the same output string. Those globals may contain
// such letters themselves, so the depth limit ends a format that refers to itself; beyond it
// nothing is added.
void AppendDateTime(std::string& out, const std::string& f, TDateTime v, int depth) {
  if (depth > 2) return;
  uint16_t y, mo, d, h, mi, s, ms;
  DecodeDate(v, y, mo, d);
  DecodeTime(v, h, mi, s, ms);
  char last = 0;
  size_t i = 0;
  auto count = [&](char c) {
    size_t n = 1;
    while (i + n < f.size() && (f[i + n] == c || f[i + n] == static_cast<char>(c ^ 0x20))) ++n;
    return n;
  };
  while (i < f.size()) {
    char c = f[i];
    char t = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    if (t >= 'A' && t <= 'Z') {
      // An 'M' whose preceding format letter was an hour means minutes: "hh:mm" shows minutes,
      // "mm/dd" a month. Separators do not change last, so the ':' between does not matter.
      if (t == 'M' && last == 'H') t = 'N';
      last = t;
    }
    switch (t) {
      case 'Y': {
        size_t n = count(c);
        // One or two letters give the year within the century, so 2005 is "05"; three or more give
        // all of it.
        out += n <= 2 ? Pad2(y % 100) : std::to_string(y);
        i += n;
        break;
      }
      case 'M': {
        size_t n = count(c);
        if (n == 1)
          out += std::to_string(mo);
        else if (n == 2)
          out += Pad2(mo);
        else if (n == 3)
          out += ShortMonthNames[mo];
        else
          out += LongMonthNames[mo];
        i += n;
        break;
      }
      case 'D': {
        size_t n = count(c);
        int dow = DayOfWeek(v);
        if (n == 1)
          out += std::to_string(d);
        else if (n == 2)
          out += Pad2(d);
        else if (n == 3)
          out += ShortDayNames[static_cast<size_t>(dow)];
        else if (n == 4)
          out += LongDayNames[static_cast<size_t>(dow)];
        else if (n == 5)
          AppendDateTime(out, ShortDateFormat, v, depth + 1);
        else
          AppendDateTime(out, LongDateFormat, v, depth + 1);
        i += n;
        break;
      }
      case 'H': {
        size_t n = count(c);
        // 12-hour clock when an am/pm marker follows before the next hour.
        bool twelve = false;
        // Holds the open quote while looking ahead, so an 'a' or 'h' inside quoted text is not
        // taken for a marker.
        char q = 0;
        for (size_t k = i + n; k < f.size(); ++k) {
          char x = f[k];
          if (q) {
            if (x == q) q = 0;
            continue;
          }
          if (x == '"' || x == '\'') {
            q = x;
          } else if (x == 'a' || x == 'A') {
            twelve = StartsWithI(f, k, "AM/PM") || StartsWithI(f, k, "A/P") || StartsWithI(f, k, "AMPM");
            if (twelve) break;
          } else if (x == 'h' || x == 'H') {
            break;
          }
        }
        int hh = h;
        if (twelve) {
          // Hour 0 and hour 12 both show as 12, and 13 shows as 1.
          hh = h % 12;
          if (hh == 0) hh = 12;
        }
        out += n == 1 ? std::to_string(hh) : Pad2(hh);
        i += n;
        break;
      }
      case 'N': {
        size_t n = count(c);
        out += n == 1 ? std::to_string(mi) : Pad2(mi);
        i += n;
        break;
      }
      case 'S': {
        size_t n = count(c);
        out += n == 1 ? std::to_string(s) : Pad2(s);
        i += n;
        break;
      }
      case 'Z': {
        size_t n = count(c);
        char b[8];
        std::snprintf(b, sizeof(b), n >= 3 ? "%03d" : "%d", static_cast<int>(ms));
        out += b;
        i += n;
        break;
      }
      case 'T': {
        size_t n = count(c);
        AppendDateTime(out, n == 1 ? ShortTimeFormat : LongTimeFormat, v, depth + 1);
        i += n;
        break;
      }
      case 'C': {
        size_t n = count(c);
        AppendDateTime(out, ShortDateFormat, v, depth + 1);
        // Exactly at midnight the time part is left out and only the date appears.
        if (ms != 0 || h != 0 || mi != 0 || s != 0) {
          out += ' ';
          AppendDateTime(out, LongTimeFormat, v, depth + 1);
        }
        i += n;
        break;
      }
      case 'A': {
        bool pm = h >= 12;
        // "AMPM" prints the locale's own strings. The other two forms print letters taken from the
        // format, which keeps their case: with "am/pm" an afternoon time takes the two characters
        // from offset 3, "pm". An 'a' that starts none of them is plain text.
        if (StartsWithI(f, i, "AMPM")) {
          out += pm ? TimePMString : TimeAMString;
          i += 4;
        } else if (StartsWithI(f, i, "AM/PM")) {
          std::string w = f.substr(i + (pm ? 3 : 0), 2);
          out += w;
          i += 5;
        } else if (StartsWithI(f, i, "A/P")) {
          out += f[i + (pm ? 2 : 0)];
          i += 3;
        } else {
          out += c;
          ++i;
        }
        break;
      }
      case '/':
        // '/' and ':' stand for the locale's separators; a separator of zero prints nothing.
        if (DateSeparator) out += DateSeparator;
        ++i;
        break;
      case ':':
        if (TimeSeparator) out += TimeSeparator;
        ++i;
        break;
      case '"':
      case '\'': {
        // Copies text up to the matching quote without interpreting it. If the quote is not
        // closed, the rest of the format is taken as text.
        size_t j = i + 1;
        while (j < f.size() && f[j] != c) out += f[j++];
        i = j < f.size() ? j + 1 : j;
        break;
      }
      default:
        out += c;
        ++i;
        break;
    }
  }
}

}  // namespace

std::string FormatDateTime(const std::string& format, TDateTime value) {
  std::string out;
  AppendDateTime(out, format.empty() ? "c" : format, value, 0);
  return out;
}

std::string DateTimeToStr(TDateTime value) {
  return FormatDateTime("c", value);
}
std::string DateToStr(TDateTime value) {
  return FormatDateTime("ddddd", value);
}
std::string TimeToStr(TDateTime value) {
  return FormatDateTime("tt", value);
}

TDateTime FileDateToDateTime(int32_t fileDate) {
  // A file date packs the year since 1980, month and day into 7, 4 and 5 bits, then hours, minutes
  // and half seconds into 5, 6 and 5. Years from 2044 set the top bit, so shifting must be
  // unsigned. A field out of range, such as month 0, makes the encoders throw EConvertError.
  uint32_t f = static_cast<uint32_t>(fileDate);
  uint32_t date = f >> 16, time = f & 0xFFFF;
  return EncodeDate(static_cast<int>((date >> 9) + 1980), static_cast<int>((date >> 5) & 15),
                    static_cast<int>(date & 31)) +
         EncodeTime(static_cast<int>(time >> 11), static_cast<int>((time >> 5) & 63),
                    static_cast<int>((time & 31) * 2), 0);
}

int32_t DateTimeToFileDate(TDateTime value) {
  uint16_t y, m, d, h, n, s, ms;
  DecodeDate(value, y, m, d);
  DecodeTime(value, h, n, s, ms);
  // Seven bits hold 0 to 127, which ends at 2107; other years give 0.
  if (y < 1980 || y > 2107) return 0;
  uint32_t r = (static_cast<uint32_t>(y - 1980) << 25) | (static_cast<uint32_t>(m) << 21) |
               (static_cast<uint32_t>(d) << 16) | (static_cast<uint32_t>(h) << 11) |
               (static_cast<uint32_t>(n) << 5) | static_cast<uint32_t>(s / 2);
  return static_cast<int32_t>(r);
}

// ---------------------------------------------------------------------------
// file names

int LastDelimiter(const std::string& delimiters, const std::string& s) {
  // Returns a 1-based position, with 0 for none. That equals the length of the text up to and
  // including the delimiter, which is how the functions below use it.
  for (size_t i = s.size(); i > 0; --i)
    if (delimiters.find(s[i - 1]) != std::string::npos) return static_cast<int>(i);
  return 0;
}

bool IsPathDelimiter(const std::string& s, int index) {
  return index >= 1 && static_cast<size_t>(index) <= s.size() &&
         s[static_cast<size_t>(index - 1)] == PathDelim;
}

// Keeps the final delimiter, so path and ExtractFileName's result join back to the full name.
// "C:a.txt" gives "C:", and a bare name gives an empty string.
std::string ExtractFilePath(const std::string& name) {
  int i = LastDelimiter("\\:", name);
  return name.substr(0, static_cast<size_t>(i));
}

std::string ExtractFileDir(const std::string& name) {
  int i = LastDelimiter("\\:", name);
  // Drops the final delimiter unless that would change what the path means: "C:\a.txt" must give
  // "C:\", since "C:" alone is the current directory of that drive.
  if (i > 1 && name[static_cast<size_t>(i - 1)] == PathDelim &&
      name[static_cast<size_t>(i - 2)] != PathDelim && name[static_cast<size_t>(i - 2)] != DriveDelim)
    --i;
  return name.substr(0, static_cast<size_t>(i));
}

std::string ExtractFileName(const std::string& name) {
  int i = LastDelimiter("\\:", name);
  return name.substr(static_cast<size_t>(i));
}

std::string ExtractFileExt(const std::string& name) {
  // The path delimiters are searched as well, so a dot in a directory name does not count: "a.b\c"
  // has no extension. The dot is part of the result.
  int i = LastDelimiter(".\\:", name);
  if (i > 0 && name[static_cast<size_t>(i - 1)] == '.') return name.substr(static_cast<size_t>(i - 1));
  return std::string();
}

std::string ExtractFileDrive(const std::string& name) {
  if (name.size() >= 2 && name[1] == DriveDelim) return name.substr(0, 2);
  if (name.size() >= 2 && name[0] == PathDelim && name[1] == PathDelim) {
    // For "\\server\share\x" the scan starts after the two leading delimiters and stops at the
    // second further one, giving "\\server\share".
    size_t i = 2;
    int parts = 0;
    while (i < name.size()) {
      if (name[i] == PathDelim && ++parts == 2) break;
      ++i;
    }
    return name.substr(0, i);
  }
  return std::string();
}

// ext must bring its own dot, and an empty ext strips the old extension. A name without an
// extension simply gets ext added.
std::string ChangeFileExt(const std::string& name, const std::string& ext) {
  int i = LastDelimiter(".\\:", name);
  if (i == 0 || name[static_cast<size_t>(i - 1)] != '.') return name + ext;
  return name.substr(0, static_cast<size_t>(i - 1)) + ext;
}

std::string ExpandFileName(const std::string& name) {
  if (name.empty()) return std::string();
  return Filesystem::Current().FullPathName(name);
}

// An empty string becomes a lone delimiter, which names a root, so test for empty first if that is
// not wanted.
std::string IncludeTrailingPathDelimiter(const std::string& s) {
  return !s.empty() && s.back() == PathDelim ? s : s + PathDelim;
}

std::string ExcludeTrailingPathDelimiter(const std::string& s) {
  return !s.empty() && s.back() == PathDelim ? s.substr(0, s.size() - 1) : s;
}

// ---------------------------------------------------------------------------
// files

bool FileExists(const std::string& name) {
  // File operations go through the current Filesystem object, so replacing it redirects these
  // functions and the search functions below together.
  return Filesystem::Current().FileExists(name);
}
bool DirectoryExists(const std::string& name) {
  return Filesystem::Current().DirectoryExists(name);
}
bool CreateDir(const std::string& name) {
  return Filesystem::Current().CreateDir(name);
}
bool RemoveDir(const std::string& name) {
  return Filesystem::Current().RemoveDir(name);
}
bool DeleteFile(const std::string& name) {
  return Filesystem::Current().RemoveFile(name);
}
bool RenameFile(const std::string& from, const std::string& to) {
  return Filesystem::Current().RenameFile(from, to);
}

bool ForceDirectories(const std::string& dir) {
  if (dir.empty()) throw EInOutError("Unable to create directory");
  // Works on the full name so that each parent can be found by cutting text. For "C:\a\b" the
  // parent "C:\a\" is made first by recursion, then the directory itself.
  std::string full = ExpandFileName(dir);
  while (full.size() > 1 && (full.back() == '\\' || full.back() == '/')) full.pop_back();
  if (DirectoryExists(full)) return true;
  size_t cut = full.find_last_of("\\/");
  if (cut == std::string::npos) return DirectoryExists(full + PathDelim);  // "X:"
  std::string parent = full.substr(0, cut + 1);
  // Stop at a root: "X:\", "\\server\share\" or the host's "/".
  std::string drive = ExtractFileDrive(full);
  // A root cannot be created, so the recursion ends there and only the directory directly below it
  // is attempted.
  bool parentIsRoot = parent == "/" || (!drive.empty() && parent == drive + PathDelim);
  // If cutting did not shorten the name, recursion would not end.
  if (full.size() <= parent.size()) return false;
  if (!parentIsRoot && !ForceDirectories(parent)) return false;
  // The second test accepts a directory that somebody else created in the meantime.
  return CreateDir(full) || DirectoryExists(full);
}

int64_t FileAge(const std::string& name) {
  Filesystem::FindEntry e;
  auto h = Filesystem::Current().FindFirst(name, e);
  // A directory counts as not found here, and so does a missing file: both give -1.
  if (!h || (e.attr & faDirectory)) return -1;
  return e.time;
}

namespace {
// These are the Win32 codes for a missing file and for the end of a search.
constexpr int kFileNotFound = 2;
constexpr int kNoMoreFiles = 18;

void Fill(TSearchRec& rec, const Filesystem::FindEntry& e) {
  rec.Name = e.name;
  rec.Attr = e.attr;
  rec.Size = e.size;
  rec.Time = e.time;
}

// haveEntry says that e already holds an entry to judge, as after opening a search. Entries with
// an excluded attribute are passed over until one fits or the search runs out. A record that was
// closed has no handle and reports the end.
int NextMatch(TSearchRec& rec, Filesystem::FindEntry& e, bool haveEntry) {
  auto h = std::static_pointer_cast<Filesystem::FindHandle>(rec.FindHandle);
  while (true) {
    if (!haveEntry && (!h || !h->Next(e))) return kNoMoreFiles;
    haveEntry = false;
    if ((e.attr & rec.ExcludeAttr) == 0) {
      Fill(rec, e);
      return 0;
    }
  }
}
}  // namespace

int FindFirst(const std::string& path, int attr, TSearchRec& rec) {
  rec = TSearchRec();
  // Only these four attributes can exclude an entry, and naming one in attr lets it in besides
  // ordinary files. With attr 0 plain files match, including read-only ones.
  rec.ExcludeAttr = ~attr & (faHidden | faSysFile | faVolumeID | faDirectory);
  Filesystem::FindEntry e;
  std::unique_ptr<Filesystem::FindHandle> h = Filesystem::Current().FindFirst(path, e);
  if (!h) return kFileNotFound;
  rec.FindHandle = std::shared_ptr<Filesystem::FindHandle>(std::move(h));
  int r = NextMatch(rec, e, true);
  if (r != 0) {
    // Entries existed but none fitted, so the search is ended here and reported as if nothing had
    // been found.
    rec.FindHandle.reset();
    return kFileNotFound;
  }
  return 0;
}

int FindNext(TSearchRec& rec) {
  Filesystem::FindEntry e;
  return NextMatch(rec, e, false);
}

void FindClose(TSearchRec& rec) {
  rec.FindHandle.reset();
}

std::string GetCurrentDir() {
  return Filesystem::Current().GetCurrentDir();
}
bool SetCurrentDir(const std::string& dir) {
  return Filesystem::Current().SetCurrentDir(dir);
}

void ChDir(const std::string& dir) {
  if (!SetCurrentDir(dir)) throw EInOutError("Path not found: '" + dir + "'");
}

// ---------------------------------------------------------------------------
// process

namespace {

struct CommandLine {
  bool set = false;
  std::vector<std::string> params;
};

// Reads the system's command line once, on first use. On other platforms the list stays empty
// until SetCommandLine supplies it.
CommandLine& Cmd() {
  static CommandLine c;
  if (!c.set) {
    c.set = true;
#ifdef _WIN32
    char buf[MAX_PATH + 1];
    DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
    std::vector<std::string> p = SplitCommandLine(GetCommandLineA());
    if (p.empty()) p.emplace_back();
    // The first entry is replaced by the full path of the program, since the command line may hold
    // only a short name. A length of MAX_PATH means the path was cut off, and an empty string is
    // stored then.
    p[0] = std::string(buf, n < MAX_PATH ? n : 0);
    c.params = p;
#endif
  }
  return c;
}

std::function<void()>& BeepSlot() {
  static std::function<void()> f;
  return f;
}

}  // namespace

void SetCommandLine(std::vector<std::string> params) {
  // Calling Cmd first marks the list as set, so a later first read does not overwrite these
  // parameters.
  Cmd().params = std::move(params);
}

// A quote switches quoting on or off and is itself dropped, even in the middle of a word: "a b"c
// gives the single parameter a bc. An empty pair of quotes gives an empty parameter. Outside
// quotes any character up to the blank separates.
std::vector<std::string> SplitCommandLine(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (true) {
    while (i < text.size() && U(text[i]) <= ' ') ++i;
    if (i >= text.size()) break;
    std::string p;
    bool quoted = false;
    while (i < text.size() && (quoted || U(text[i]) > ' ')) {
      if (text[i] == '"')
        quoted = !quoted;
      else
        p += text[i];
      ++i;
    }
    out.push_back(p);
  }
  return out;
}

std::string ParamStr(int index) {
  const auto& p = Cmd().params;
  if (index < 0 || static_cast<size_t>(index) >= p.size()) return std::string();
  return p[static_cast<size_t>(index)];
}

// Entry 0 is the program, so it is not counted; an empty list gives 0 instead of -1.
int ParamCount() {
  const auto& p = Cmd().params;
  return p.empty() ? 0 : static_cast<int>(p.size() - 1);
}

void SetBeepHandler(std::function<void()> handler) {
  BeepSlot() = std::move(handler);
}

void Beep() {
  if (BeepSlot()) {
    BeepSlot()();
    return;
  }
#ifdef _WIN32
  MessageBeep(0);
#endif
}

// ---------------------------------------------------------------------------
// resource strings

namespace {

#ifdef _WIN32
class Win32StringTable : public StringTable {
 public:
  bool Find(const void* Module, Cardinal Ident, std::string& Text) override {
    // String resources have 16-bit numbers, so a larger one cannot exist.
    if (Ident > 0xFFFF) return false;
    HINSTANCE h = Module ? static_cast<HINSTANCE>(const_cast<void*>(Module)) : GetModuleHandleA(nullptr);
    // Entries are at most 4095 characters long.
    char buf[4097];
    const int n = LoadStringA(h, Ident, buf, static_cast<int>(sizeof(buf)));
    // LoadStringA returns 0 for a missing entry, so an empty string in the table is reported as
    // not found too.
    if (n <= 0) return false;
    Text.assign(buf, static_cast<size_t>(n));
    return true;
  }
};
#endif

std::shared_ptr<StringTable>& StringTableSlot() {
  static std::shared_ptr<StringTable> t;
  return t;
}

StringTable* CurrentStringTable() {
  auto& slot = StringTableSlot();
  if (!slot) {
#ifdef _WIN32
    slot = std::make_shared<Win32StringTable>();
#else
    slot = std::make_shared<StringTableMap>();
#endif
  }
  return slot.get();
}

}  // namespace

// Adding a number again replaces its text, so Find has one entry per number to meet.
void StringTableMap::Add(Cardinal Ident, std::string Text) {
  for (auto& e : entries_)
    if (e.first == Ident) {
      e.second = std::move(Text);
      return;
    }
  entries_.emplace_back(Ident, std::move(Text));
}

bool StringTableMap::Find(const void*, Cardinal Ident, std::string& Text) {
  for (const auto& e : entries_)
    if (e.first == Ident) {
      Text = e.second;
      return true;
    }
  return false;
}

void SetStringTable(std::shared_ptr<StringTable> table) {
  StringTableSlot() = std::move(table);
}

std::string LoadStr(int Ident) {
  const TResStringRec rec{nullptr, static_cast<Cardinal>(Ident)};
  // A negative number gives an empty string without asking the table; the cast above would have
  // made it a large identifier.
  return Ident < 0 ? std::string() : LoadResString(&rec);
}

std::string LoadResString(const TResStringRec* ResStringRec) {
  std::string text;
  // A null record and an unknown identifier both give an empty string and no exception, so a
  // caller who must tell them apart has to check beforehand.
  if (!ResStringRec || !CurrentStringTable()->Find(ResStringRec->Module, ResStringRec->Identifier, text))
    return std::string();
  return text;
}

// ---------------------------------------------------------------------------
// Windows version

int Win32Platform = VerPlatformWin32NT;
// These values hold until GetOSVersion overwrites them, during Initialization or through
// SetOSVersion.
int Win32MajorVersion = 6;
int Win32MinorVersion = 1;
int Win32BuildNumber = 7601;
std::string Win32CSDVersion = "Service Pack 1";

namespace {

std::unique_ptr<TOSVersion>& OSVersionSlot() {
  static std::unique_ptr<TOSVersion> v;
  return v;
}

TOSVersion SystemVersion() {
  TOSVersion v;
#ifdef _WIN32
  OSVERSIONINFOA info{};
  // Windows requires the structure's size before the call and uses it to tell which form is meant.
  info.dwOSVersionInfoSize = sizeof(info);
  if (GetVersionExA(&info)) {
    v.Platform = static_cast<int>(info.dwPlatformId);
    v.MajorVersion = static_cast<int>(info.dwMajorVersion);
    v.MinorVersion = static_cast<int>(info.dwMinorVersion);
    // On the Windows 95 family the high word repeats the version number, so only the low word is
    // the build.
    v.BuildNumber = static_cast<int>(info.dwBuildNumber & 0xFFFF);
    // Looks for the terminator within the field only; if there is none, the whole field is used.
    const void* end = std::memchr(info.szCSDVersion, 0, sizeof(info.szCSDVersion));
    v.CSDVersion.assign(info.szCSDVersion,
                        end ? static_cast<const char*>(end) - info.szCSDVersion : sizeof(info.szCSDVersion));
  }
#endif
  return v;
}

void GetOSVersion() {
  const TOSVersion v = OSVersionSlot() ? *OSVersionSlot() : SystemVersion();
  Win32Platform = v.Platform;
  Win32MajorVersion = v.MajorVersion;
  Win32MinorVersion = v.MinorVersion;
  Win32BuildNumber = v.BuildNumber;
  Win32CSDVersion = v.CSDVersion;
}

}  // namespace

void SetOSVersion(const TOSVersion* version) {
  // Stores a copy, so the caller's structure may go away. Null removes the override, and the
  // globals then return to what the system reports.
  OSVersionSlot() = version ? std::make_unique<TOSVersion>(*version) : nullptr;
  GetOSVersion();
}

// ---------------------------------------------------------------------------
// start-up and shut-down

void Initialization() {
  // Replaces the start values of the locale and version globals. A locale or version installed
  // earlier is kept, because both calls look into their slots first.
  GetFormatSettings();
  GetOSVersion();
}

// Lets go of the installed objects. A later call that needs a clock or string table would create
// the default one again, and the globals holding formats and version numbers keep their last
// values.
void Finalization() {
  SetClock(nullptr);
  SetBeepHandler(nullptr);
  Filesystem::SetCurrent(nullptr);
  Streams::SetResourceSource(nullptr);
  SetStringTable(nullptr);
  OSVersionSlot().reset();
}

}  // namespace Sysutils
