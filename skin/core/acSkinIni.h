// The ini dialect of "Options.dat": case-sensitive sections and keys in file
// order, typed readers (integers in decimal or hexadecimal, the Boolean rule
// of sections, the locale-free VERSION number, strict numbers that raise),
// and the inherited readers that follow PARENTCLASS chains.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/System.h"

MX_DECLARE_EXCEPTION(EacSkinError, Exception)

class TacSkinIni {
 public:
  // Largest ini text a skin may have.
  static constexpr size_t MaxTextSize = 4u << 20;

  TacSkinIni() = default;
  // EacSkinError for a text above MaxTextSize.
  explicit TacSkinIni(const std::string& text);

  const std::vector<std::string>& Sections() const { return order_; }
  bool HasSection(std::string_view section) const { return Find(section) != nullptr; }
  // Keys of a section in file order (each once).
  std::vector<std::string> Keys(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // fn(key, value) for each key of a section in file order, once, with the
  // value ReadString gives: Keys and ReadString without the copies.
  template <class Fn>
  void ForEachValue(std::string_view section, Fn fn) const {
    if (const Section* s = Find(section))
      for (size_t i = 0; i < s->values.size(); ++i)
        if (s->index.find(s->values[i].first)->second == i) fn(s->values[i].first, s->values[i].second);
  }

  std::string ReadString(std::string_view section, std::string_view key, const std::string& def) const;
  // Decimal, "$hex" or "0x"/"0X" hex; a missing or malformed value gives def.
  Integer ReadInteger(std::string_view section, std::string_view key, Integer def) const;
  // Upper-cased "1" or "TRUE"; anything else False; missing: def.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  // A number with "." as decimal separator whatever the locale; 0 when
  // missing or malformed ("8,5" is malformed).
  double ReadVersion(std::string_view section, std::string_view key) const;
  // The value (or defText) must be a decimal integer: EConvertError names the
  // section, key and value otherwise.
  Integer ReadStrict(std::string_view section, std::string_view key, const std::string& defText) const;

  // Readers of section keys that fall back to the PARENTCLASS chain. A chain
  // that returns to a section already visited ends there (default).
  std::string InheritedString(std::string_view section, std::string_view key, const std::string& def) const;
  // A value found in a parent passes through ColorToRGB.
  Integer InheritedInteger(std::string_view section, std::string_view key, Integer def) const;

  // Integer text rules shared with other readers.
  static bool ParseInteger(std::string_view text, Integer& value);
  static bool ParseVersion(const std::string& text, double& value);

 private:
  // Look-ups by string_view: the loader asks with literals and substrings
  // thousands of times per skin, so no key string is built to ask.
  struct ViewHash {
    using is_transparent = void;
    size_t operator()(std::string_view v) const { return std::hash<std::string_view>()(v); }
  };
  template <class T>
  using ViewMap = std::unordered_map<std::string, T, ViewHash, std::equal_to<>>;

  struct Section {
    std::vector<std::pair<std::string, std::string>> values;
    ViewMap<size_t> index;  // first occurrence
  };
  const Section* Find(std::string_view name) const;
  static const std::string* Value(const Section* section, std::string_view key);
  const std::string* Value(std::string_view section, std::string_view key) const;
  // The first section up the PARENTCLASS chain from section (itself
  // included) whose key passes accept; a chain that comes back ends.
  template <class Accept>
  const Section* Inherited(std::string_view section, std::string_view key, Accept accept,
                           bool& inParent) const;

  std::vector<std::string> order_;
  ViewMap<Section> sections_;
};
