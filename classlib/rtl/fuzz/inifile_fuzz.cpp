// The in-memory ini parser on arbitrary text: read back every section, key
// and value, and check that its own output parses to the same contents.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "classlib/rtl/IniFiles.h"
#include "classlib/rtl/Strings.h"

namespace {

// Everything the ini shows through its reading interface.
std::string Dump(TMemIniFile& ini) {
  std::string out;
  TStringList sections, keys, values;
  ini.ReadSections(&sections);
  for (Integer i = 0; i < sections.Count(); ++i) {
    const AnsiString section = sections[i];
    out += "[" + section + "]\n";
    ini.ReadSection(section, &keys);
    for (Integer k = 0; k < keys.Count(); ++k)
      out += keys[k] + "=" + ini.ReadString(section, keys[k], "\x01") + "|" +
             std::to_string(ini.ReadInteger(section, keys[k], -1)) + "\n";
    ini.ReadSectionValues(section, &values);
    out += values.Text();
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool caseSensitive = (data[0] & 1) != 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  TMemIniFile ini("");
  ini.SetCaseSensitive(caseSensitive);
  TStringList lines;
  lines.SetText(text);
  ini.SetStrings(&lines);
  const std::string first = Dump(ini);
  ini.ReadString("", "", "");
  ini.ReadString("\x00", "=", "");

  // Written out and read again, the contents stay the same.
  TStringList written;
  ini.GetStrings(&written);
  TMemIniFile again("");
  again.SetCaseSensitive(caseSensitive);
  again.SetStrings(&written);
  if (Dump(again) != first) std::abort();

  // Changing values keeps the file readable.
  TStringList sections;
  ini.ReadSections(&sections);
  if (sections.Count() > 0) {
    ini.WriteString(sections[0], "fuzz", text.substr(0, 16));
    ini.DeleteKey(sections[0], "fuzz");
    ini.EraseSection(sections[sections.Count() - 1]);
  }
  Dump(ini);
  return 0;
}
