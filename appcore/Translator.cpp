/*
 * Maps resource ids to keys and keys to the texts of a loaded language file, and fills printf-like
 * formats within a size limit. LoadLanguage picks a file beside the executable and gives it to a
 * new HashVcl, which checks the whole image before it keeps anything; LoadText then goes through
 * that table, or returns the bare key while there is none. The global Translator owns the table.
 * The overrides for executable path and language id steer which file is picked, so they must be
 * set before LoadLanguage. FormatText stands apart and keeps no state.
 */
#include "appcore/Translator.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#ifdef _WIN32
#include "classlib/rtl/Win32.h"
#else
#include <unistd.h>
#endif

namespace {

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// The smallest table (no entries) and a bound far above any real one (a few
// hundred short texts): whatever lies outside is not read at all.
constexpr uint64_t kMinFileSize = 4 + 332;
constexpr uint64_t kMaxFileSize = 1u << 20;

bool StartsWithMagic(const uint8_t* b) {
  return b[0] == 'd' && b[1] == 'i' && b[2] == 'm' && b[3] == 0;
}

// Reads a language file only after its first bytes and its size look like
// one, so a large foreign file costs a few bytes instead of its whole size.
bool ReadLanguageFile(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  f.seekg(0, std::ios::end);
  const std::streamoff size = f.tellg();
  // A failed tellg gives -1 and is refused here as too small. The size is tested before the first
  // bytes, so a 100 MiB file is turned away without a read.
  if (size < static_cast<std::streamoff>(kMinFileSize) || static_cast<uint64_t>(size) > kMaxFileSize)
    return false;
  f.seekg(0, std::ios::beg);
  uint8_t magic[4];
  if (!f.read(reinterpret_cast<char*>(magic), sizeof magic) || !StartsWithMagic(magic)) return false;
  out.resize(static_cast<size_t>(size));
  std::copy(std::begin(magic), std::end(magic), out.begin());
  f.read(reinterpret_cast<char*>(out.data() + 4), size - 4);
  return f.gcount() == size - 4;
}

bool FileExists(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return static_cast<bool>(f);
}

}  // namespace

// ---- HashVcl ---------------------------------------------------------------

HashVcl::HashVcl() { std::fill(std::begin(heads_), std::end(heads_), -1); }

void HashVcl::Clear() {
  strings_.clear();
  entries_.clear();
  std::fill(std::begin(heads_), std::end(heads_), -1);
}

// Bucket of a key, from a 32-bit hash that wraps on overflow. "abc" gives (97 * 31 + 98) * 31 + 99
// = 96354, and 96354 % 81 = 45. Whatever writes language files has to use the same function, or
// LookupKey searches the wrong run.
uint32_t HashVcl::HashKey(const std::string& key) {
  uint32_t h = 0;
  for (unsigned char b : key) h = h * 31u + b;
  return h % kBuckets;
}

bool HashVcl::LoadLanguageFile(const std::string& path) {
  Clear();
  std::vector<uint8_t> bytes;
  if (!ReadLanguageFile(path, bytes)) return false;
  return LoadLanguageBytes(bytes);
}

// Layout from the front: string area (starting with the magic), 8-byte entries, 81 bucket heads of
// 4 bytes, entry count, checksum; numbers are little-endian. The last three parts take 324 + 4 + 4
// = 332 bytes, so offsets are counted from the end. The members are set after the last check, and
// a refused file leaves the table empty.
bool HashVcl::LoadLanguageBytes(const std::vector<uint8_t>& b) {
  Clear();
  const size_t n = b.size();
  if (n < kMinFileSize || n > kMaxFileSize || !StartsWithMagic(b.data())) return false;
  uint32_t sum = 0;
  // The sum covers all but the last four bytes, which hold it. At most 1 MiB of bytes up to 255
  // adds up to about 267 million, so it can't wrap.
  for (size_t i = 0; i + 4 < n; ++i) sum += b[i];
  if (sum != Le32(b, n - 4)) return false;
  // The checksum holds; a file damaged inside is still refused: every count
  // and offset must stay within the file and every run must end.
  const uint64_t e = Le32(b, n - 8);
  // Checked before the subtraction below, which would wrap for a huge count. With n = 336 only e =
  // 0 passes and s is 4, the magic alone.
  if (e > (n - 336) / 8) return false;
  const size_t s = n - 332 - 8 * static_cast<size_t>(e);
  if (s < 4) return false;
  std::vector<Entry> entries(static_cast<size_t>(e));
  for (size_t i = 0; i < entries.size(); ++i) {
    entries[i].key = Le32(b, s + 8 * i);
    entries[i].text = Le32(b, s + 8 * i + 4);
    // A key of 0 ends a run; LookupKey stops there without reading the text, so it needs no check.
    if (entries[i].key == 0) continue;
    if (entries[i].key >= s || entries[i].text >= s) return false;
  }
  // Keys and texts must be terminated inside the string area.
  const uint8_t* area = b.data();
  auto terminated = [&](uint32_t off) {
    return std::memchr(area + off, 0, s - off) != nullptr;
  };
  // With a zero as last byte of the area, a string starting at any offset below s ends inside it.
  // LookupKey relies on this when it reads keys and texts as C strings.
  if (s == 0 || area[s - 1] != 0) return false;
  for (const auto& en : entries)
    if (en.key != 0 && (!terminated(en.key) || !terminated(en.text))) return false;
  int32_t heads[kBuckets];
  for (int i = 0; i < kBuckets; ++i) {
    heads[i] = static_cast<int32_t>(Le32(b, n - 332 + 4 * static_cast<size_t>(i)));
    if (heads[i] < -1 || (heads[i] >= 0 && static_cast<uint64_t>(heads[i]) >= e)) return false;
    if (heads[i] >= 0) {
      // The run must end before the entry array does.
      size_t k = static_cast<size_t>(heads[i]);
      while (k < entries.size() && entries[k].key != 0) ++k;
      if (k >= entries.size()) return false;
    }
  }
  strings_.assign(b.begin(), b.begin() + static_cast<long>(s));
  entries_ = std::move(entries);
  std::copy(std::begin(heads), std::end(heads), heads_);
  return true;
}

std::string HashVcl::LookupKey(const std::string& key, const std::string& def) const {
  if (strings_.empty()) return def;
  const int32_t head = heads_[HashKey(key)];
  if (head < 0) return def;
  for (size_t k = static_cast<size_t>(head); k < entries_.size() && entries_[k].key != 0; ++k) {
    if (key == &strings_[entries_[k].key]) return std::string(&strings_[entries_[k].text]);
  }
  return def;
}

// An id without a resource string shows up as "?!999!?", while a key missing from the language
// file gives an empty text, not the key.
std::string HashVcl::TranslateResString(int id) const {
  std::string key;
  if (!Translator::ResourceString(id, key)) return "?!" + std::to_string(id) + "!?";
  if (key.empty()) return key;
  return LookupKey(key, "");
}

// ---- TTranslator -------------------------------------------------------------

TTranslator::~TTranslator() { Release(); }

void TTranslator::Release() {
  delete table_;
  table_ = nullptr;
}

void TTranslator::LoadLanguage(const std::string& name) {
  std::string base;
  if (name.empty()) {
    const std::string exe = Translator::ExePath();
    const size_t dot = exe.find_last_of('.');
    const size_t sep = exe.find_last_of("\\/");
    // A dot before the last separator belongs to a directory, so "/opt/v1.2/prog" keeps its full
    // path as base.
    base = (dot == std::string::npos || (sep != std::string::npos && dot < sep))
               ? exe
               : exe.substr(0, dot);
  } else {
    base = Translator::ExeDir() + Translator::PathSeparator() + name;
  }
  base += ".";
  std::string ext = Translator::LanguageExtension(-1);
  // The choice rests on whether a file can be opened, not on its contents: a damaged file for the
  // system language leaves no table, and DIM is not tried in its place. When neither file opens,
  // the function returns before Release and an earlier table stays in use.
  if (!FileExists(base + ext)) {
    ext = "DIM";
    if (!FileExists(base + ext)) return;
  }
  Release();
  table_ = new HashVcl();
  if (!table_->LoadLanguageFile(base + ext)) Release();
}

// ---- Free functions ----------------------------------------------------------

namespace Translator {

TTranslator Translator;

namespace {

std::string& ExePathOverride() {
  static std::string p;
  return p;
}

int& LanguageOverride() {
  static int id = -1;
  return id;
}

}  // namespace

const std::vector<std::pair<int, std::string>>& ResourceTable() {
  static const std::vector<std::pair<int, std::string>> table = {
#define MX_RESOURCE_STRING(id, key) {id, key},
#include "resources/strings/ResourceStrings.inc"
#undef MX_RESOURCE_STRING
  };
  return table;
}

bool ResourceString(int id, std::string& key) {
  const auto& t = ResourceTable();
  // Binary search, so the included list has to be sorted by ascending id. It finds the first id
  // not below the wanted one, hence the comparison after it.
  auto it = std::lower_bound(t.begin(), t.end(), id,
                             [](const std::pair<int, std::string>& e, int v) { return e.first < v; });
  if (it == t.end() || it->first != id) return false;
  key = it->second;
  return true;
}

std::string LoadText(int id) {
  if (Translator.Table() != nullptr) return Translator.Table()->TranslateResString(id);
  std::string key;
  return ResourceString(id, key) ? key : std::string();
}

void SetSystemLanguageId(int id) { LanguageOverride() = id; }

std::string LanguageExtension(int languageId) {
  int id = languageId;
  if (id == -1) {
    id = LanguageOverride();
#ifdef _WIN32
    if (id == -1) id = GetSystemDefaultLangID();
#else
    if (id == -1) id = 0x0409;
#endif
  }
  // The low byte alone decides, so regional variants share a file: 0x0407 and 0x0807 both give
  // DEU.
  switch (id & 0xFF) {
    case 0x10: return "ITA";
    case 0x07: return "DEU";
    case 0x0C: return "FRE";
    case 0x0A: return "SPA";
    case 0x09: return "ENG";
    case 0x0E: return "HUN";
    case 0x13: return "NLD";
    default: return "DIM";
  }
}

char PathSeparator() {
#ifdef _WIN32
  return '\\';
#else
  return '/';
#endif
}

void SetExePath(const std::string& path) { ExePathOverride() = path; }

std::string ExePath() {
  if (!ExePathOverride().empty()) return ExePathOverride();
#ifdef _WIN32
  char buf[MAX_PATH + 1] = {};
  const DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
  return std::string(buf, n);
#else
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
#endif
}

std::string ExeDir() {
  const std::string exe = ExePath();
  const size_t sep = exe.find_last_of("\\/");
  return sep == std::string::npos ? std::string(".") : exe.substr(0, sep);
}

// ---- Bounded formatter -------------------------------------------------------

namespace {

std::string Digits(uint64_t v, unsigned base, bool upper) {
  const char* d = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string s;
  do {
    s.push_back(d[v % base]);
    v /= base;
  } while (v != 0);
  std::reverse(s.begin(), s.end());
  return s;
}

}  // namespace

// One pass over the format: each conversion is parsed into flags, width and precision, rendered as
// sign and body, then padded. Arguments are taken in order from the vector, and the kind stored in
// each one decides how it is read, whatever the conversion letter asks for.
std::string FormatText(const std::string& format, const std::vector<FmtArg>& args, size_t limit) {
  constexpr int kMaxField = 256;
  std::string out;
  size_t next = 0;
  auto append = [&](const std::string& s) {
    if (out.size() < limit) out.append(s, 0, std::min(s.size(), limit - out.size()));
  };
  for (size_t i = 0; i < format.size() && out.size() < limit;) {
    if (format[i] != '%') {
      out.push_back(format[i++]);
      continue;
    }
    const size_t start = i++;
    bool left = false, zero = false, plus = false, blank = false, alt = false;
    for (; i < format.size(); ++i) {
      const char c = format[i];
      if (c == '-') left = true;
      else if (c == '0') zero = true;
      else if (c == '+') plus = true;
      else if (c == ' ') blank = true;
      else if (c == '#') alt = true;
      else break;
    }
    auto number = [&](int& v) {
      bool any = false;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        // Capping at every digit keeps v * 10 + 9 at 2569 or less, so a long run of digits can't
        // overflow int. A width of 999999999 becomes 256.
        v = std::min(kMaxField, v * 10 + (format[i] - '0'));
        ++i;
        any = true;
      }
      return any;
    };
    int width = 0, prec = -1;
    number(width);
    if (i < format.size() && format[i] == '.') {
      ++i;
      prec = 0;
      number(prec);
    }
    // Length letters are skipped because the argument knows its own width.
    while (i < format.size() && (format[i] == 'h' || format[i] == 'l' || format[i] == 'L'))
      ++i;
    if (i >= format.size()) {
      append(format.substr(start));
      break;
    }
    const char conv = format[i++];
    if (conv == '%') {
      out.push_back('%');
      continue;
    }
    if (std::strchr("diuxXocs", conv) == nullptr) {
      append(format.substr(start, i - start));
      continue;
    }
    if (next >= args.size()) continue;  // missing argument: nothing
    const FmtArg& a = args[next++];
    std::string body, sign;
    bool numeric = true;
    if (conv == 's') {
      numeric = false;
      body = a.kind == FmtArg::Kind::Text ? a.text : Digits(a.bits, 10, false);
      if (prec >= 0 && body.size() > static_cast<size_t>(prec)) body.resize(static_cast<size_t>(prec));
    } else if (conv == 'c') {
      numeric = false;
      body = std::string(1, a.kind == FmtArg::Kind::Text ? (a.text.empty() ? '\0' : a.text[0])
                                                         : static_cast<char>(a.bits & 0xFF));
      if (body[0] == '\0') body.clear();
    } else {
      const uint64_t raw = a.kind == FmtArg::Kind::Int ? a.bits : 0;
      if (conv == 'd' || conv == 'i') {
        // A narrow argument is sign-extended from 32 bits, so 0xFFFFFFFF prints as -1.
        const int64_t v = a.wide ? static_cast<int64_t>(raw)
                                 : static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(raw)));
        // Negating in unsigned arithmetic also works for the smallest int64_t, whose magnitude no
        // int64_t can hold.
        const uint64_t mag = v < 0 ? static_cast<uint64_t>(0) - static_cast<uint64_t>(v)
                                   : static_cast<uint64_t>(v);
        body = Digits(mag, 10, false);
        sign = v < 0 ? "-" : plus ? "+" : blank ? " " : "";
      } else {
        const unsigned base = conv == 'u' ? 10 : conv == 'o' ? 8 : 16;
        body = Digits(raw, base, conv == 'X');
        // The prefix goes into sign so that zero padding lands between it and the digits: "%#06x"
        // of 0xAB gives 0x00ab.
        if (alt && raw != 0 && base == 16) sign = conv == 'X' ? "0X" : "0x";
        if (alt && base == 8 && body[0] != '0') body.insert(0, "0");
      }
      if (prec >= 0) {
        if (prec == 0 && body == "0") body.clear();
        if (body.size() < static_cast<size_t>(prec)) body.insert(0, static_cast<size_t>(prec) - body.size(), '0');
      }
    }
    const size_t len = sign.size() + body.size();
    const size_t pad = static_cast<size_t>(width) > len ? static_cast<size_t>(width) - len : 0;
    std::string field;
    // Left alignment overrides the 0 flag, and a precision switches zero padding of the field off,
    // as in C: "%05.2d" of 3 gives three blanks and 03.
    if (left)
      field = sign + body + std::string(pad, ' ');
    else if (zero && numeric && prec < 0)
      field = sign + std::string(pad, '0') + body;
    else
      field = std::string(pad, ' ') + sign + body;
    append(field);
  }
  if (out.size() > limit) out.resize(limit);
  return out;
}

}  // namespace Translator
