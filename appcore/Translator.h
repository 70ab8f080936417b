// Language table and texts by resource id. The program's string table holds
// keys only; the language file beside the executable maps keys to texts.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

class TComponent;

// The loaded language table: the file's string area kept as loaded, entries
// as offsets into it, 81 buckets of runs.
class HashVcl {
 public:
  static constexpr int kBuckets = 81;

  HashVcl();
  static uint32_t HashKey(const std::string& key);
  bool LoadLanguageFile(const std::string& path);
  // Loads from bytes in memory (same checks as a file).
  bool LoadLanguageBytes(const std::vector<uint8_t>& bytes);
  std::string LookupKey(const std::string& key, const std::string& def) const;
  std::string TranslateResString(int id) const;
  bool Loaded() const { return !strings_.empty(); }
  void Clear();

 private:
  struct Entry {
    uint32_t key;   // offset into strings_, 0 ends a run
    uint32_t text;
  };
  std::vector<char> strings_;
  std::vector<Entry> entries_;
  int32_t heads_[kBuckets];
};

class TTranslator {
 public:
  TTranslator() = default;
  ~TTranslator();
  TTranslator(const TTranslator&) = delete;
  TTranslator& operator=(const TTranslator&) = delete;
  void LoadLanguage(const std::string& name);
  // Translates a form's captions and lists (app/TranslateComponent.cpp).
  void TranslateComponent(TComponent* component);
  HashVcl* Table() const { return table_; }
  void Release();

 private:
  HashVcl* table_ = nullptr;
};

namespace Translator {

// One argument of the bounded formatter: a 32- or 64-bit integer (kept as
// its bit pattern, so %d of an unsigned 32-bit value prints it signed as C
// does) or a text.
struct FmtArg {
  enum class Kind { Int, Text };
  Kind kind = Kind::Int;
  uint64_t bits = 0;
  bool wide = false;
  std::string text;

  template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
  FmtArg(T v) : kind(Kind::Int), wide(sizeof(T) > 4) {
    if (sizeof(T) > 4)
      bits = static_cast<uint64_t>(v);
    else
      bits = static_cast<uint32_t>(v);
  }
  FmtArg(const std::string& s) : kind(Kind::Text), text(s) {}
  FmtArg(const char* s) : kind(Kind::Text), text(s ? s : "") {}
};

// printf-style formatting that is safe for formats from language files:
// conversions d i u x X o c s and %%, flags - 0 + blank #, width and
// precision (bounded); a missing argument prints nothing, an argument of
// the other kind is converted, unknown conversions are copied as they are.
// The result holds at most `limit` bytes.
std::string FormatText(const std::string& format, const std::vector<FmtArg>& args,
                       size_t limit = 4999);
inline std::string FormatText(const std::string& format,
                              std::initializer_list<FmtArg> args = {}, size_t limit = 4999) {
  return FormatText(format, std::vector<FmtArg>(args), limit);
}

// The global translator.
extern TTranslator Translator;

// The key of a resource id; false when the id has no resource string.
bool ResourceString(int id, std::string& key);
// All ids of the string table, in order.
const std::vector<std::pair<int, std::string>>& ResourceTable();

// Text of a resource id (translated while a table is loaded, else the key).
std::string LoadText(int id);

// Three-letter extension of a language id (-1: the system's default).
std::string LanguageExtension(int languageId);

// The executable's full path; tests and tools may replace it.
std::string ExePath();
void SetExePath(const std::string& path);
// Directory of the executable, without a trailing separator.
std::string ExeDir();
// Separator of paths on this platform.
char PathSeparator();
// Replaces the system language id (tests; -1 restores the system's).
void SetSystemLanguageId(int id);

}  // namespace Translator

using Translator::LoadText;
