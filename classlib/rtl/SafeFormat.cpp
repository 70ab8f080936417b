/*
 * Expands format strings with '%' conversions against an array of typed arguments, checking an
 * argument's kind before using it. The same parser serves the expansion and a separate check that
 * derives which argument kinds a format needs. Expansion walks the text once, with a cursor to the
 * next argument that an explicit index repositions; a '*' width or precision consumes an argument
 * before the value does. Strict mode raises on a bad conversion, while lenient mode copies its
 * text through, carries on and caps the length of the result.
 */
#include "classlib/rtl/SafeFormat.h"

#include <cstdint>

namespace Safeformat {

using Sysutils::TVarRec;

namespace {

// Widths and precisions above this are treated as malformed: nobody writes
// them on purpose, and honouring them would allocate without bound.
constexpr int kMaxField = 1 << 16;

// ok and tooLarge are separate so that a well-formed conversion with an oversized number keeps its
// exact end, though callers still refuse it.
struct Directive {
  bool hasIndex = false;
  int index = 0;
  bool left = false;
  bool zero = false;
  int width = -1;         // -1: none; -2: from an argument
  int precision = -1;     // -1: none; -2: from an argument
  char type = 0;          // upper case
  size_t end = 0;         // index after the conversion
  bool ok = false;        // well-formed
  bool tooLarge = false;  // well-formed, but a number is out of range
};

// Reads a decimal number, consuming all its digits. False when there is
// none; tooLarge is set when it exceeds kMaxField (v is then capped).
bool ReadNumber(const std::string& f, size_t& i, int& v, bool& tooLarge) {
  v = 0;
  bool any = false;
  while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
    // Digits past the limit are consumed but not added, so v peaks at 65536 * 10 + 9 = 655369 and
    // cannot overflow.
    if (v <= kMaxField) v = v * 10 + (f[i] - '0');
    ++i;
    any = true;
  }
  if (v > kMaxField) {
    v = kMaxField;
    tooLarge = true;
  }
  return any;
}

// Index after a malformed conversion: its flag, digit and punctuation
// characters and a following letter.
size_t SkipConversion(const std::string& f, size_t start) {
  size_t j = start + 1;
  while (j < f.size() &&
         ((f[j] >= '0' && f[j] <= '9') || f[j] == '.' || f[j] == '*' || f[j] == ':' || f[j] == '-'))
    ++j;
  if (j < f.size() && ((f[j] >= 'a' && f[j] <= 'z') || (f[j] >= 'A' && f[j] <= 'Z'))) ++j;
  return j;
}

Directive ParseDirective(const std::string& f, size_t start);

// Parses the conversion whose '%' is at f[start]; end is always past start.
Directive Parse(const std::string& f, size_t start) {
  Directive s = ParseDirective(f, start);
  // A failed parse can return with end still 0, which would send the caller's scan backwards, so
  // the end is worked out again here.
  if (!s.ok) s.end = SkipConversion(f, start);
  return s;
}

Directive ParseDirective(const std::string& f, size_t start) {
  Directive s;
  size_t i = start + 1;
  // Past the end this gives '\0', which no test below matches, so a format that stops inside a
  // conversion comes out malformed.
  auto at = [&](size_t k) { return k < f.size() ? f[k] : '\0'; };
  // index "n:" or "*:"
  {
    // Read through a copy of the position, as only a following ':' makes the number an index. In
    // "%2:5d" the 2 is the index and i moves past the colon; in "%5d" i stays put and the 5 is
    // read again as the width.
    size_t j = i;
    int v = 0;
    bool big = false;
    if (at(j) >= '0' && at(j) <= '9') {
      ReadNumber(f, j, v, big);
      if (at(j) == ':') {
        s.tooLarge = big;
        s.hasIndex = true;
        s.index = v;
        i = j + 1;
      }
    }
  }
  if (at(i) == '-') {
    s.left = true;
    ++i;
  }
  if (at(i) == '*') {
    s.width = -2;
    ++i;
  } else if (at(i) >= '0' && at(i) <= '9') {
    // The 0 turns on zero padding and is also read as part of the number: "%05d" has width 5.
    if (at(i) == '0') s.zero = true;
    ReadNumber(f, i, s.width, s.tooLarge);
  }
  if (at(i) == '.') {
    ++i;
    if (at(i) == '*') {
      s.precision = -2;
      ++i;
    } else if (!ReadNumber(f, i, s.precision, s.tooLarge)) {
      return s;
    }
  }
  char t = at(i);
  if (t >= 'a' && t <= 'z') t = static_cast<char>(t - 32);
  switch (t) {
    case 'D':
    case 'U':
    case 'X':
    case 'S':
    case 'C':
    case 'E':
    case 'F':
    case 'G':
    case 'N':
    case 'M':
    case 'P':
      s.type = t;
      s.end = i + 1;
      s.ok = true;
      break;
    default:
      s.end = i < f.size() ? i + 1 : i;
      break;
  }
  return s;
}

// Integers and floats are not interchangeable: 'F' refuses an integer and 'D' a float. Convert
// relies on this check, as it picks the accessor from the conversion letter.
bool Accepts(char type, const TVarRec& a) {
  switch (type) {
    case 'D':
    case 'U':
    case 'X':
      return a.IsInteger();
    case 'S':
      return a.kind() == TVarRec::vtString || a.kind() == TVarRec::vtChar;
    case 'C':
      return a.kind() == TVarRec::vtChar || a.IsInteger();
    case 'E':
    case 'F':
    case 'G':
    case 'N':
    case 'M':
      return a.kind() == TVarRec::vtExtended;
    case 'P':
      return a.kind() == TVarRec::vtPointer;
  }
  return false;
}

std::string Hex(uint64_t v) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string r;
  do {
    r.insert(r.begin(), kDigits[v & 15]);
    v >>= 4;
  } while (v);
  return r;
}

std::string Dec(uint64_t v) {
  std::string r;
  do {
    r.insert(r.begin(), static_cast<char>('0' + v % 10));
    v /= 10;
  } while (v);
  return r;
}

// Text of one conversion before width padding. sign: "-" or "".
void Convert(const Directive& s, int precision, const TVarRec& a, std::string& sign, std::string& body) {
  switch (s.type) {
    case 'D': {
      int64_t v = a.AsInt();
      if (a.kind() == TVarRec::vtUnsigned) {
        body = Dec(static_cast<uint32_t>(v));
      } else if (v < 0) {
        sign.push_back('-');
        // Negating in unsigned arithmetic gives the right magnitude even for the smallest int64_t,
        // which has no positive counterpart.
        body = Dec(0 - static_cast<uint64_t>(v));
      } else {
        body = Dec(static_cast<uint64_t>(v));
      }
      break;
    }
    case 'U':
      // Other than vtInt64, integers are cut to 32 bits, so a 32-bit -1 prints as 4294967295.
      body = a.kind() == TVarRec::vtInt64 ? Dec(static_cast<uint64_t>(a.AsInt()))
                                          : Dec(static_cast<uint32_t>(a.AsInt()));
      break;
    case 'X':
      body = a.kind() == TVarRec::vtInt64 ? Hex(static_cast<uint64_t>(a.AsInt()))
                                          : Hex(static_cast<uint32_t>(a.AsInt()));
      break;
    case 'S':
      body = a.kind() == TVarRec::vtChar ? std::string(1, static_cast<char>(a.AsInt())) : a.AsString();
      if (precision >= 0 && static_cast<size_t>(precision) < body.size())
        body.resize(static_cast<size_t>(precision));
      return;
    case 'C':
      body = std::string(1, static_cast<char>(a.AsInt()));
      return;
    case 'P':
      body = Hex(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(a.AsPointer())));
      // Pads to two digits per pointer byte, so 16 digits with 8-byte pointers.
      body.insert(0, sizeof(void*) * 2 - body.size(), '0');
      return;
    default: {
      Extended v = a.AsFloat();
      std::string t;
      int p = precision;
      switch (s.type) {
        case 'E':
          t = Sysutils::FloatToStrF(v, Sysutils::ffExponent, p < 0 ? 15 : p, 3);
          break;
        case 'F':
          t = Sysutils::FloatToStrF(v, Sysutils::ffFixed, 18, p < 0 ? 2 : p);
          break;
        case 'G':
          t = Sysutils::FloatToStrF(v, Sysutils::ffGeneral, p < 0 ? 15 : p, 3);
          break;
        case 'N':
          t = Sysutils::FloatToStrF(v, Sysutils::ffNumber, 18, p < 0 ? 2 : p);
          break;
        default:
          t = Sysutils::FloatToStrF(v, Sysutils::ffCurrency, 18, p < 0 ? Sysutils::CurrencyDecimals : p);
          break;
      }
      // The minus is split off so that zero padding can go between it and the digits. Currency
      // text stays whole, with its sign where the formatter put it.
      if (!t.empty() && t[0] == '-' && s.type != 'M') {
        sign.push_back('-');
        t.erase(0, 1);
      }
      body = t;
      return;
    }
  }
  // integers: precision is the minimum number of digits
  if (precision >= 0 && body.size() < static_cast<size_t>(precision))
    body.insert(0, static_cast<size_t>(precision) - body.size(), '0');
}

[[noreturn]] void Invalid(const std::string& format) {
  throw EConvertError("Format '" + format + "' invalid or incompatible with argument");
}

}  // namespace

namespace detail {

std::string FormatCore(const std::string& format, const TVarRec* args, size_t count, bool strict,
                       size_t maxLength) {
  std::string out;
  size_t next = 0;  // next argument
  size_t i = 0;
  auto full = [&]() { return !strict && out.size() >= maxLength; };
  while (i < format.size() && !full()) {
    char c = format[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    Directive s = Parse(format, i);
    const std::string literal = format.substr(i, s.end - i);
    bool good = s.ok;
    // Later conversions continue from the index: "%1:s %s" uses arguments 1 and 2.
    if (s.hasIndex) next = static_cast<size_t>(s.index);
    auto take = [&](const TVarRec*& a) {
      a = next < count ? &args[next] : nullptr;
      // Advances even when no argument is left, so next > count later tells strict mode that one
      // was missing rather than of the wrong kind.
      ++next;
      return a != nullptr;
    };
    int width = s.width, precision = s.precision;
    const TVarRec* a = nullptr;
    // Arguments are taken as width, precision, value: "%*.*f" reads 8, 2, 3.5 in that order.
    // Signature counts them the same way.
    if (good && width == -2) {
      good = take(a) && a->IsInteger() && a->AsInt() >= -kMaxField && a->AsInt() <= kMaxField;
      if (good) {
        width = static_cast<int>(a->AsInt());
        if (width < 0) width = -1;  // a negative width counts as none
      }
    }
    if (good && precision == -2) {
      good = take(a) && a->IsInteger() && a->AsInt() >= -kMaxField && a->AsInt() <= kMaxField;
      if (good) {
        precision = static_cast<int>(a->AsInt());
        if (precision < 0) precision = -1;
      }
    }
    if (good) good = take(a) && Accepts(s.type, *a);
    if (s.tooLarge) good = false;
    // Lenient mode refuses such a field before Convert or the padding can build text longer than
    // the limit.
    if (!strict && good &&
        (static_cast<size_t>(width < 0 ? 0 : width) > maxLength ||
         static_cast<size_t>(precision < 0 ? 0 : precision) > maxLength))
      good = false;
    if (!good) {
      if (strict) {
        if (s.ok && (s.hasIndex ? static_cast<size_t>(s.index) >= count : next > count))
          throw EConvertError("No argument for format '" + literal + "'");
        Invalid(literal.empty() ? format : literal);
      }
      out += literal;
      // The end lies past the '%', so the scan moves on. Arguments already taken are not given
      // back.
      i = s.end;
      continue;
    }
    std::string sign, body;
    Convert(s, precision, *a, sign, body);
    size_t len = sign.size() + body.size();
    size_t w = width < 0 ? 0 : static_cast<size_t>(width);
    // Width is a minimum, so longer text is not cut. Left alignment is tested before zero padding
    // and wins when both are given.
    if (len >= w) {
      out += sign;
      out += body;
    } else if (s.left) {
      out += sign;
      out += body;
      out.append(w - len, ' ');
    } else if (s.zero && s.type != 'S' && s.type != 'C') {
      // "%06d" with -42 has length 3, so three zeros follow the sign: "-00042".
      out += sign;
      out.append(w - len, '0');
      out += body;
    } else {
      out.append(w - len, ' ');
      out += sign;
      out += body;
    }
    i = s.end;
  }
  // The loop tests the length only between pieces, so the last one may overshoot.
  if (!strict && out.size() > maxLength) out.resize(maxLength);
  return out;
}

}  // namespace detail

std::string SafeFormatArgs(const std::string& format, const TVarRec* args, size_t count, size_t maxLength) {
  return detail::FormatCore(format, args, count, false, maxLength);
}

std::string SafeFormat(const std::string& format, std::initializer_list<TVarRec> args, size_t maxLength) {
  return detail::FormatCore(format, args.begin(), args.size(), false, maxLength);
}

// Builds one letter per argument: i integer, s string, c character, p pointer, f float. "%1:s
// %0:d" gives "is" and "%*d" gives "ii". On a false result kinds may be partly filled.
bool Signature(const std::string& format, std::string& kinds) {
  kinds.clear();
  size_t next = 0;
  auto put = [&](char k) {
    // Arguments skipped by an index are held as '?' until a conversion uses them. Reusing an
    // argument is fine as long as the letter agrees, so "%0:d %0:s" fails.
    if (kinds.size() <= next) kinds.resize(next + 1, '?');
    if (kinds[next] != '?' && kinds[next] != k) return false;
    kinds[next++] = k;
    return true;
  };
  for (size_t i = 0; i < format.size();) {
    if (format[i] != '%') {
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      i += 2;
      continue;
    }
    Directive s = Parse(format, i);
    // Refusing oversized numbers also bounds the index, and with it how far put can grow kinds.
    if (!s.ok || s.tooLarge) return false;
    if (s.hasIndex) next = static_cast<size_t>(s.index);
    if (s.width == -2 && !put('i')) return false;
    if (s.precision == -2 && !put('i')) return false;
    char k = 'i';
    switch (s.type) {
      case 'S':
        k = 's';
        break;
      case 'C':
        k = 'c';
        break;
      case 'P':
        k = 'p';
        break;
      case 'E':
      case 'F':
      case 'G':
      case 'N':
      case 'M':
        k = 'f';
        break;
      default:
        k = 'i';
        break;
    }
    if (!put(k)) return false;
    i = s.end;
  }
  // A remaining '?' is an argument below the highest one used whose kind is unknown: "%1:s" alone
  // gives "?s" and fails.
  return kinds.find('?') == std::string::npos;
}

}  // namespace Safeformat
