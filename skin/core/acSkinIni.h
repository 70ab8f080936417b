// The ini dialect of "Options.dat": case-sensitive sections and keys in file
// order, typed readers (integers in decimal or hexadecimal, the Boolean rule
// of sections, the locale-free VERSION number, strict numbers that raise),
// and the inherited readers that follow PARENTCLASS chains.
#pragma once

#include <cstdint>
#include <string>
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
  bool HasSection(const std::string& section) const { return Find(section) != nullptr; }
  // Keys of a section in file order (each once).
  std::vector<std::string> Keys(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;

  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  // Decimal, "$hex" or "0x"/"0X" hex; a missing or malformed value gives def.
  Integer ReadInteger(const std::string& section, const std::string& key, Integer def) const;
  // Upper-cased "1" or "TRUE"; anything else False; missing: def.
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;
  // A number with "." as decimal separator whatever the locale; 0 when
  // missing or malformed ("8,5" is malformed).
  double ReadVersion(const std::string& section, const std::string& key) const;
  // The value (or defText) must be a decimal integer: EConvertError names the
  // section, key and value otherwise.
  Integer ReadStrict(const std::string& section, const std::string& key, const std::string& defText) const;

  // Readers of section keys that fall back to the PARENTCLASS chain. A chain
  // that returns to a section already visited ends there (default).
  std::string InheritedString(const std::string& section, const std::string& key,
                              const std::string& def) const;
  // A value found in a parent passes through ColorToRGB.
  Integer InheritedInteger(const std::string& section, const std::string& key, Integer def) const;

  // Integer text rules shared with other readers.
  static bool ParseInteger(const std::string& text, Integer& value);
  static bool ParseVersion(const std::string& text, double& value);

 private:
  struct Section {
    std::vector<std::pair<std::string, std::string>> values;
    std::unordered_map<std::string, size_t> index;  // first occurrence
  };
  const Section* Find(const std::string& name) const;
  const std::string* Value(const std::string& section, const std::string& key) const;

  std::vector<std::string> order_;
  std::unordered_map<std::string, Section> sections_;
};
