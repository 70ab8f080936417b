/*
 * Small stateless helpers for numbers, rectangles, strings, delimited words and paths stand beside
 * three groups that work together. The ini functions turn a flat list of lines into a list of
 * sections, each owning a list of its own lines, which the readers then search and FreeIniSections
 * must release. The message functions all go through one replaceable sink, shared by the whole
 * program. The property functions reach published properties by name through Typinfo and turn a
 * missing property or an Exception into a neutral result, so callers can probe objects of unknown
 * class.
 */
#include "skin/core/Acntutils.h"

#include <cmath>
#include <cstdlib>

#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/TypInfo.h"

using namespace Sysutils;

namespace Acntutils {

Integer Maxi(Integer a, Integer b) {
  return a > b ? a : b;
}
Integer Mini(Integer a, Integer b) {
  return a < b ? a : b;
}
// The minimum is tested first, so with crossed bounds the result depends on the side: LimitIt(0,
// 10, 5) gives 10, LimitIt(20, 10, 5) gives 5.
Integer LimitIt(Integer value, Integer minimum, Integer maximum) {
  if (value < minimum) return minimum;
  if (value > maximum) return maximum;
  return value;
}
// The bounds are inclusive and may come in either order: Between(5, 10, 1) is true.
bool Between(Integer value, Integer bound1, Integer bound2) {
  return bound1 <= bound2 ? value >= bound1 && value <= bound2 : value >= bound2 && value <= bound1;
}
void Changei(Integer& a, Integer& b) {
  std::swap(a, b);
}
// Combines two percentages so that b takes its share first and a applies to the rest: 50 and 50
// give 50 * 50 / 100 + 50 = 75. If either is 100, so is the result.
Integer SumTrans(Integer a, Integer b) {
  return Integer(Sysutils::Round((100.0L - b) * a / 100 + b));
}

// Accepts either case and one trailing H: "1Fh" gives 31. Any other character makes the whole
// result 0, so a bad text can't be told from a real zero. Beyond 16 digits the leading ones are
// shifted out.
int64_t HexToInt(const std::string& text) {
  if (text.empty()) return 0;
  std::string s = UpperCase(text);
  if (!s.empty() && s.back() == 'H') s.pop_back();
  uint64_t r = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return 0;
    r = (r << 4) + uint64_t(d);
  }
  return int64_t(r);
}

Extended StringToFloat(const std::string& text) {
  std::string s = Trim(text);
  // Val expects a dot whatever the locale, so a decimal comma is turned into one first. Text that
  // still fails to parse gives 0.
  for (char& c : s)
    if (c == ',') c = '.';
  double v = 0;
  int code = 0;
  Val(s, v, code);
  return code != 0 ? 0 : v;
}

// The character check comes first, so blanks and thousand separators are refused before
// TextToFloat sees them. At most the first 63 characters are converted.
bool IsValidFloat(const std::string& s, Extended& value) {
  for (char c : s)
    if (!(c == '+' || c == '-' || (c >= '0' && c <= '9') || c == 'E' || c == 'e' || c == DecimalSeparator))
      return false;
  return TextToFloat(s.substr(0, 63), value);
}

// Groups only the integer part: the sign is set aside, and everything from the decimal separator
// or exponent on is kept as it is. With ',' and '.' as separators, "-1234567.5" becomes
// "-1,234,567.5".
std::string FormatFloatStr(const std::string& s, bool thousands) {
  size_t start = !s.empty() && (s[0] == '+' || s[0] == '-') ? 1 : 0;
  const std::string sign = s.substr(0, start);
  size_t end = s.size();
  const size_t dec = s.find(DecimalSeparator, start);
  if (dec != std::string::npos) end = dec;
  const size_t exp = UpperCase(s).find('E', start);
  if (exp != std::string::npos && exp < end) end = exp;
  std::string result = s.substr(end);
  Integer digits = 0;
  for (size_t i = end; i > start; --i) {
    // The digits are taken from right to left, so a separator goes in just before the fourth,
    // seventh and so on. Requiring another digit to follow keeps one from landing at the front of
    // "123".
    if (thousands && digits > 0 && digits % 3 == 0) result.insert(result.begin(), ThousandSeparator);
    result.insert(result.begin(), s[i - 1]);
    ++digits;
  }
  return sign + result;
}

Integer GetCents(Extended value) {
  return Integer(Sysutils::Round(Frac(value) * 100));
}
double CurRound(double value) {
  // The small addend lifts halves that binary storage leaves just below the half: 1.005 is held as
  // slightly less, yet gives 1.01.
  return double(Sysutils::Round((value + 0.000001) * 100)) / 100;
}
std::string BoolToStr(bool value) {
  return Sconst::sBoolArray[value ? 1 : 0];
}
TCacheInfo MakeCacheInfo(TBitmap* bitmap, Integer x, Integer y) {
  return TCacheInfo{bitmap, x, y, 0xFF00FF, true};
}

Integer WidthOf(const TRect& r, bool checkNegative) {
  Integer w = r.Right - r.Left;
  return checkNegative && w < 0 ? 0 : w;
}
Integer HeightOf(const TRect& r, bool checkNegative) {
  Integer h = r.Bottom - r.Top;
  return checkNegative && h < 0 ? 0 : h;
}
// Rectangles that merely share an edge don't count as visible: (0, 0, 10, 10) and (10, 0, 20, 10)
// give false.
bool RectIsVisible(const TRect& a, const TRect& b) {
  if (a.Top >= b.Bottom || a.Left >= b.Right || b.Left >= a.Right || b.Top >= a.Bottom) return false;
  return !b.IsEmpty();
}
// Right and bottom edges count as inside, so a rectangle lies within itself. Just two opposite
// corners are tested.
bool RectInRect(const TRect& outer, const TRect& inner) {
  auto in = [&](Integer x, Integer y) {
    return x >= outer.Left && x <= outer.Right && y >= outer.Top && y <= outer.Bottom;
  };
  return in(inner.Left, inner.Top) && in(inner.Right, inner.Bottom);
}
TRect RotateRect(const TRect& r) {
  return TRect{r.Top, r.Left, r.Bottom, r.Right};
}
// Disjoint rectangles give an inverted result, not an empty one: spans 0-10 and 20-30 give Left
// 20, Right 10. WidthOf and HeightOf with checkNegative turn that into 0.
TRect RectsAnd(const TRect& a, const TRect& b) {
  return TRect{Maxi(a.Left, b.Left), Maxi(a.Top, b.Top), Mini(a.Right, b.Right), Mini(a.Bottom, b.Bottom)};
}
TPoint OffsetPoint(TPoint p, Integer dx, Integer dy) {
  return TPoint{p.X + dx, p.Y + dy};
}

std::string MakeStr(char c, Integer count) {
  return count <= 0 ? std::string() : std::string(size_t(count), c);
}
void acFillString(std::string& s, Integer count, char c) {
  s = MakeStr(c, count);
}
// Pads on the left up to length; a longer string is returned whole, never cut. The signed
// comparison also keeps a negative length from reaching the size_t conversion.
std::string AddChar(char c, const std::string& s, Integer length) {
  if (Integer(s.size()) >= length) return s;
  return std::string(size_t(length) - s.size(), c) + s;
}
std::string AddCharR(char c, const std::string& s, Integer length) {
  if (Integer(s.size()) >= length) return s;
  return s + std::string(size_t(length) - s.size(), c);
}
std::string DelBSpace(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}
std::string DelESpace(const std::string& s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}
std::string DelRSpace(const std::string& s) {
  return DelBSpace(DelESpace(s));
}
std::string DelChars(const std::string& s, char c) {
  std::string r;
  for (char ch : s)
    if (ch != c) r += ch;
  return r;
}
std::string ReplaceStr(const std::string& s, const std::string& oldText, const std::string& newText) {
  // An empty search text would match at every position without advancing, and the loop would never
  // end.
  if (oldText.empty()) return s;
  std::string r;
  size_t pos = 0;
  for (;;) {
    size_t f = s.find(oldText, pos);
    if (f == std::string::npos) break;
    r.append(s, pos, f - pos);
    r += newText;
    // The search resumes behind the match in the source, so inserted text is never searched again:
    // replacing "a" with "aa" ends normally.
    pos = f + oldText.size();
  }
  r.append(s, pos, std::string::npos);
  return r;
}
bool SubStrInclude(const std::string& sub, const std::string& s, bool ignoreCase) {
  if (ignoreCase) return AnsiUpperCase(s).find(AnsiUpperCase(sub)) != std::string::npos;
  return s.find(sub) != std::string::npos;
}
std::string CorrectString(const std::string& s) {
  std::string r = s;
  for (char& c : r) {
    if (c == '\'')
      c = '`';
    else if (uint8_t(c) == 0xA1)
      c = 'I';
    else if (c == '\r' || c == '\n')
      c = ' ';
  }
  // Trimming comes after the replacements, so line breaks at either end, by now blanks, disappear
  // too.
  return DelRSpace(r);
}
std::string AnsiProperCase(const std::string& s, const TSysCharSet& wordDelims) {
  std::string r = AnsiLowerCase(s);
  size_t i = 0;
  while (i < r.size()) {
    while (i < r.size() && CharInSet(r[i], wordDelims)) ++i;
    if (i < r.size()) r[i] = AnsiUpperCase(std::string(1, r[i]))[0];
    while (i < r.size() && !CharInSet(r[i], wordDelims)) ++i;
  }
  return r;
}
bool acSameText(const std::string& a, const std::string& b) {
  return SameText(a, b);
}

// Returns the 1-based position of the n-th word, or 0 if there are fewer. A run of delimiters
// counts as one: with blanks as delimiters, word 2 of "  ab cd" is at 6.
Integer WordPosition(Integer n, const std::string& s, const TSysCharSet& delims) {
  Integer count = 0;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && CharInSet(s[i], delims)) ++i;
    if (i < s.size()) {
      if (++count == n) return Integer(i + 1);
      while (i < s.size() && !CharInSet(s[i], delims)) ++i;
    }
  }
  return 0;
}
Integer WordCount(const std::string& s, const TSysCharSet& delims) {
  Integer count = 0;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && CharInSet(s[i], delims)) ++i;
    if (i < s.size()) ++count;
    while (i < s.size() && !CharInSet(s[i], delims)) ++i;
  }
  return count;
}
std::string ExtractWord(Integer n, const std::string& s, const TSysCharSet& delims) {
  Integer p = WordPosition(n, s, delims);
  if (p == 0) return std::string();
  size_t i = size_t(p - 1), e = i;
  while (e < s.size() && !CharInSet(s[e], delims)) ++e;
  return s.substr(i, e - i);
}
// Compares case-sensitively and returns the first match, counted from 1, or -1. Each ExtractWord
// call scans from the start again, so long texts cost quadratic time.
Integer GetWordNumber(const std::string& word, const std::string& s, const TSysCharSet& delims) {
  Integer n = WordCount(s, delims);
  for (Integer i = 1; i <= n; ++i)
    if (ExtractWord(i, s, delims) == word) return i;
  return -1;
}
bool IsWordPresent(const std::string& word, const std::string& s, const TSysCharSet& delims) {
  return GetWordNumber(word, s, delims) > 0;
}
// Takes the field at the 1-based pos and moves pos past its delimiter. Unlike ExtractWord it keeps
// empty fields: "a;;b" split at ';' gives "a", "" and "b" while pos goes 1, 3, 4, 5. A pos of
// length + 1 means the end.
std::string ExtractSubStr(const std::string& s, Integer& pos, const TSysCharSet& delims) {
  if (pos < 1) pos = 1;
  size_t i = size_t(pos - 1);
  if (i >= s.size()) {
    pos = Integer(s.size()) + 1;
    return std::string();
  }
  size_t e = i;
  while (e < s.size() && !CharInSet(s[e], delims)) ++e;
  pos = Integer(e < s.size() ? e + 2 : s.size() + 1);
  return s.substr(i, e - i);
}
bool IsEmptyStr(const std::string& s, const TSysCharSet& emptyChars) {
  for (char c : s)
    if (!CharInSet(c, emptyChars)) return false;
  return true;
}

// Whatever sections held is freed first, so it must contain nothing but objects it owns. Lines
// before the first header are dropped. Headers and ';' comments must start in the first column,
// and a header must also end with its bracket; otherwise the line is stored as content of the
// current section.
void GetIniSections(TStringList& lines, TStringList& sections) {
  FreeIniSections(sections);
  TStringList* current = nullptr;
  for (Integer i = 0; i < lines.Count(); ++i) {
    std::string l = lines[i];
    if (l.empty() || l[0] == ';') continue;
    if (l.size() >= 2 && l.front() == '[' && l.back() == ']') {
      current = new TStringList();
      sections.AddObject(l.substr(1, l.size() - 2), current);
    } else if (current) {
      current->Add(l);
    }
  }
}
void FreeIniSections(TStringList& sections) {
  // The lists must be deleted before Clear, which drops the last pointers to them.
  for (Integer i = 0; i < sections.Count(); ++i) delete sections.Objects(i);
  sections.Clear();
}
void GetIniSection(const std::string& section, TStrings& sections, TStrings& names) {
  // Cleared before the lookup, so an unknown section leaves an empty list instead of the previous
  // names.
  names.Clear();
  Integer i = sections.IndexOf(section);
  if (i < 0) return;
  auto* list = dynamic_cast<TStringList*>(sections.Objects(i));
  if (!list) return;
  for (Integer k = 0; k < list->Count(); ++k) names.Add(list->Names(k));
}
std::string ReadIniString(TStringList*, TStringList& sections, const std::string& section,
                          const std::string& key, const std::string& def) {
  Integer i = sections.IndexOf(section);
  if (i < 0) return def;
  auto* list = dynamic_cast<TStringList*>(sections.Objects(i));
  if (!list) return def;
  Integer k = list->IndexOfName(key);
  if (k < 0) return def;
  std::string line = list->Strings(k);
  // Cuts off the key and its '=': for "Color=5" the value starts at offset 6. A key present with
  // nothing behind the '=' gives an empty string, not def.
  return line.size() > key.size() + 1 ? line.substr(key.size() + 1) : std::string();
}
Integer ReadIniInteger(TStringList* unused, TStringList& sections, const std::string& section,
                       const std::string& key, Integer def) {
  std::string v = ReadIniString(unused, sections, section, key, "");
  // Rewrites C-style hex into the '$' form that TryStrToInt reads: "0x1F" becomes "$1F", which is
  // 31. Text it can't convert gives def.
  if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) v = "$" + v.substr(2);
  int r;
  return TryStrToInt(v, r) ? r : def;
}

// Ensures one closing backslash, replacing a final slash. A single other character is taken as a
// drive letter: "C" becomes "C:\". An empty path stays empty, so it doesn't turn into the root.
std::string NormalDir(const std::string& path) {
  if (path.empty()) return path;
  if (path.back() == '\\') return path;
  if (path.back() == '/') return path.substr(0, path.size() - 1) + "\\";
  if (path.size() == 1) return path + ":\\";
  return path + "\\";
}
// Backslashes and colons are let through, so full paths pass as well as bare names; a forward
// slash is refused.
bool ValidFileName(const std::string& name) {
  if (name.empty()) return false;
  if (name.find_first_of("<>\"|*?/") != std::string::npos) return false;
  size_t p = name.find_last_of("\\:");
  std::string part = p == std::string::npos ? name : name.substr(p + 1);
  return part.find('\\') == std::string::npos;
}

std::string AppPath;
std::string GetAppPath() {
  return AppPath;
}

namespace {
// A function-local static is built on first use, so static initialisers elsewhere may already set
// or call the sink.
TacMessageSink& Sink() {
  static TacMessageSink sink;
  return sink;
}
Integer Show(const std::string& text, TacMsgKind kind, int buttons) {
  // Without a sink nothing is shown and the result is 1. CustomRequest accepts only 6, so it and
  // DeleteRequest then answer no.
  return Sink() ? Sink()(text, kind, buttons) : 1;
}
}  // namespace

void SetMessageSink(TacMessageSink sink) {
  Sink() = std::move(sink);
}
// Hands out a copy, which lets a caller keep the current sink and put it back later.
TacMessageSink MessageSink() {
  return Sink();
}
Integer ShowWarning(const std::string& text) {
  return Show(text, mkWarning, 0);
}
Integer ShowError(const std::string& text) {
  return Show(text, mkError, 0);
}
Integer ShowInformation(const std::string& text) {
  return Show(text, mkInformation, 0);
}
bool CustomRequest(const std::string& text) {
  return Show(text, mkConfirmation, 1) == 6;
}
Integer Alert() {
  return ShowWarning("Alert");
}
Integer Alert(const std::string& text) {
  return ShowWarning(text);
}
Integer Alert(Integer value) {
  return ShowWarning(IntToStr(value));
}
bool DeleteRequest() {
  return CustomRequest("Delete this item?");
}

bool IsNTFamily() {
  // Version 5.0 is excluded: 5.1 and later give true, 5.0 gives false.
  return Win32MajorVersion > 5 || (Win32MajorVersion == 5 && Win32MinorVersion > 0);
}

// ---------------------------------------------------------------- properties

bool HasProperty(TObject* obj, const std::string& prop) {
  // The null test comes first, so the helpers below that ask HasProperty accept a null object too.
  return obj && Typinfo::GetPropInfo(obj, prop) != nullptr;
}

// A null result can mean no such property, a property holding null, or an Exception raised while
// reading.
TObject* GetObjProp(TObject* obj, const std::string& prop) {
  try {
    return HasProperty(obj, prop) ? Typinfo::GetObjectProp(obj, prop) : nullptr;
  } catch (const Exception&) {
    return nullptr;
  }
}

void SetObjProp(TObject* obj, const std::string& prop, TObject* value) {
  try {
    if (HasProperty(obj, prop)) Typinfo::SetObjectProp(obj, prop, value);
  } catch (const Exception&) {
  }
}

// Returns -1 for a missing property or a failed read, which looks the same as a property whose
// value is -1.
Integer GetIntProp(TObject* obj, const std::string& prop) {
  try {
    return HasProperty(obj, prop) ? Integer(Typinfo::GetOrdProp(obj, prop)) : -1;
  } catch (const Exception&) {
    return -1;
  }
}

// Does nothing when the property is missing and swallows an Exception from the assignment, so the
// caller isn't told whether the value was set.
void SetIntProp(TObject* obj, const std::string& prop, Integer value) {
  try {
    if (HasProperty(obj, prop)) Typinfo::SetOrdProp(obj, prop, value);
  } catch (const Exception&) {
  }
}

bool CheckSetProp(TObject* obj, const std::string& prop, const std::string& element) {
  try {
    return HasProperty(obj, prop) && Typinfo::SetPropContains(obj, prop, element);
  } catch (const Exception&) {
    return false;
  }
}

bool SetSetPropValue(TObject* obj, const std::string& prop, const std::string& element, bool include) {
  try {
    if (!HasProperty(obj, prop)) return false;
    if (include)
      Typinfo::IncludeSetElement(obj, prop, element);
    else
      Typinfo::ExcludeSetElement(obj, prop, element);
  } catch (const Exception&) {
  }
  return false;
}

}  // namespace Acntutils
