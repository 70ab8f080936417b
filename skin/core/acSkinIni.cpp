/*
 * Parses the whole text once in the constructor; the readers afterwards only look values up. A
 * section keeps its entries in file order beside an index from key to position. ReadInteger falls
 * back to its default on bad text, while ReadStrict throws. The inherited readers climb from
 * section to section through PARENTCLASS until a value is accepted.
 */
#include "skin/core/acSkinIni.h"

#include <algorithm>

#include "classlib/rtl/SysUtils.h"

using namespace Sysutils;
#include "skin/graphics/sAlphaGraph.h"

namespace {

bool IsBlank(char c) {
  // The cast matters: where char is signed, bytes from 128 up would be negative and count as
  // blanks.
  return uint8_t(c) <= ' ';
}

std::string_view TrimBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

}  // namespace

TacSkinIni::TacSkinIni(const std::string& text) {
  if (text.size() > MaxTextSize)
    throw EacSkinError("Options.dat is too large (" + IntToStr(int64_t(text.size())) + " bytes)");
  // Lines are views into the text: only the names and values kept are copied.
  const std::string_view all(text);
  // Stays null until the first header, so entries before it are dropped.
  Section* current = nullptr;
  size_t pos = 0;
  while (pos < all.size()) {
    // Either character ends a line. A CR LF pair yields an extra empty line, which is skipped
    // below.
    size_t end = all.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = TrimBlanks(all.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      std::string_view name = TrimBlanks(line.substr(1, line.size() - 2));
      // A section named twice goes on filling the same record and is listed in order_ once.
      auto it = sections_.find(name);
      if (it == sections_.end()) {
        it = sections_.try_emplace(std::string(name)).first;
        order_.push_back(it->first);
      }
      current = &it->second;
      continue;
    }
    // Only the first equals sign splits: \"A=b=c\" gives key A and value \"b=c\".
    size_t eq = line.find('=');
    if (eq == std::string_view::npos || !current) continue;
    std::string_view key = TrimBlanks(line.substr(0, eq));
    if (key.empty()) continue;
    current->values.emplace_back(std::string(key), std::string(TrimBlanks(line.substr(eq + 1))));
    // try_emplace keeps an existing position, so the first of several equal keys is the one read.
    // Later ones stay in values without being indexed.
    current->index.try_emplace(current->values.back().first, current->values.size() - 1);
  }
}

const TacSkinIni::Section* TacSkinIni::Find(std::string_view name) const {
  auto it = sections_.find(name);
  return it == sections_.end() ? nullptr : &it->second;
}

const std::string* TacSkinIni::Value(const Section* s, std::string_view key) {
  if (!s) return nullptr;
  auto it = s->index.find(key);
  // The pointer leads into the section's own storage, so it must not outlive this object.
  return it == s->index.end() ? nullptr : &s->values[it->second].second;
}

const std::string* TacSkinIni::Value(std::string_view section, std::string_view key) const {
  return Value(Find(section), key);
}

std::vector<std::string> TacSkinIni::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  // An entry is listed only if the index points at it, which leaves out repeats: A, B, A gives A,
  // B, because the third entry is indexed at 0.
  if (const Section* s = Find(section))
    for (size_t i = 0; i < s->values.size(); ++i)
      if (s->index.at(s->values[i].first) == i) keys.push_back(s->values[i].first);
  return keys;
}

bool TacSkinIni::ValueExists(std::string_view section, std::string_view key) const {
  return Value(section, key) != nullptr;
}

std::string TacSkinIni::ReadString(std::string_view section, std::string_view key,
                                   const std::string& def) const {
  const std::string* v = Value(section, key);
  return v ? *v : def;
}

// Accepts hex after $ or 0x, or decimal with an optional sign. Blanks are refused, and value is
// written only on success.
bool TacSkinIni::ParseInteger(std::string_view s, Integer& value) {
  bool hex = false;
  if (!s.empty() && s[0] == '$') {
    hex = true;
    s.remove_prefix(1);
  } else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    hex = true;
    s.remove_prefix(2);
  }
  if (hex) {
    // Eight digits fill 32 bits exactly, so the shifts below lose none.
    if (s.empty() || s.size() > 8) return false;
    uint32_t v = 0;
    for (char c : s) {
      const int d = HexDigitValue(c);
      if (d < 0) return false;
      v = (v << 4) | uint32_t(d);
    }
    // Hex gives the bit pattern, not a range-checked number: $FFFFFFFF becomes -1.
    value = Integer(v);
    return true;
  }
  size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  if (i == s.size()) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
    // Lets 2147483648 through because it is valid after a minus; the range test below refuses it
    // without one. Stopping here also keeps v from overflowing on long input.
    if (v > int64_t(INT32_MAX) + 1) return false;
  }
  if (neg) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  value = Integer(v);
  return true;
}

bool TacSkinIni::ParseVersion(const std::string& text, double& value) {
  // Digits with at most one "." and an optional sign; no locale, no comma.
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool digits = false, dot = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9')
      digits = true;
    else if (text[i] == '.' && !dot)
      dot = true;
    else
      return false;
  }
  // Refuses a lone sign or dot.
  if (!digits) return false;
  int code = 0;
  double v = 0;
  // Val takes more forms, such as exponents, which is why the text was screened first.
  Val(text, v, code);
  if (code != 0) return false;
  value = v;
  return true;
}

Integer TacSkinIni::ReadInteger(std::string_view section, std::string_view key, Integer def) const {
  const std::string* v = Value(section, key);
  Integer r;
  // r has a value only after a successful parse, so the order of this test matters.
  return v && ParseInteger(*v, r) ? r : def;
}

bool TacSkinIni::ReadBool(std::string_view section, std::string_view key, bool def) const {
  const std::string* v = Value(section, key);
  if (!v) return def;
  std::string u = UpperCase(*v);
  // Other text counts as false even when def is true; def serves a missing key only.
  return u == "1" || u == "TRUE";
}

double TacSkinIni::ReadVersion(std::string_view section, std::string_view key) const {
  const std::string* v = Value(section, key);
  double r = 0;
  return v && ParseVersion(*v, r) ? r : 0;
}

// Narrower than ReadInteger: \"$10\" is refused here. A missing key sends defText through the same
// checks, so a default that is not a decimal integer throws as well.
Integer TacSkinIni::ReadStrict(std::string_view section, std::string_view key,
                               const std::string& defText) const {
  std::string text = ReadString(section, key, defText);
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  Integer r;
  bool ok = i < text.size() && text.find_first_not_of("0123456789", i) == std::string::npos &&
            ParseInteger(text, r);
  if (!ok)
    throw EConvertError("'" + text + "' is not a valid integer value (" + std::string(section) + "." +
                        std::string(key) + ")");
  return r;
}

// Returns the nearest section in the parent chain whose own value passes accept, or null. inParent
// tells whether that was an ancestor; read it only when a section is returned, as a failed climb
// can leave it true.
template <class Accept>
const TacSkinIni::Section* TacSkinIni::Inherited(std::string_view section, std::string_view key,
                                                 Accept accept, bool& inParent) const {
  // Chains are short: the first few sections visited are kept without an
  // allocation, a longer chain goes on in a vector.
  const Section* first[8];
  size_t count = 0;
  std::vector<const Section*> more;
  auto seen = [&](const Section* x) {
    // Only the filled part of first is searched, since the rest is uninitialised.
    const Section** end = first + std::min(count, std::size(first));
    return std::find(first, end, x) != end || std::find(more.begin(), more.end(), x) != more.end();
  };
  const Section* s = Find(section);
  inParent = false;
  while (s) {
    if (count < std::size(first))
      first[count] = s;
    else
      more.push_back(s);
    ++count;
    if (const std::string* v = Value(s, key); v && accept(*v)) return s;
    const std::string* p = Value(s, "PARENTCLASS");
    // "?" is the missing mark of the readers this follows.
    if (!p || p->empty() || *p == "?") return nullptr;
    s = Find(*p);
    // Ends a circular chain: when A names B and B names A, the second visit to A stops the climb.
    if (seen(s)) return nullptr;
    inParent = true;
  }
  return nullptr;
}

std::string TacSkinIni::InheritedString(std::string_view section, std::string_view key,
                                        const std::string& def) const {
  bool inParent;
  const Section* s = Inherited(
      section, key, [](const std::string& v) { return v != "?"; }, inParent);
  // The value is known to exist, because Inherited returned this section for having it.
  return s ? *Value(s, key) : def;
}

Integer TacSkinIni::InheritedInteger(std::string_view section, std::string_view key, Integer def) const {
  Integer r = -1;
  // A stored -1 counts as not set, so the climb goes on to the parent. The last accepted call
  // leaves its number in r, which is what gets returned.
  auto accept = [&r](const std::string& v) { return ParseInteger(v, r) && r != -1; };
  bool inParent;
  if (!Inherited(section, key, accept, inParent)) return def;
  // An inherited number is passed through ColorToRGB; one found in the section itself is returned
  // as stored.
  return inParent ? Acraster::ColorToRGB(r) : r;
}
