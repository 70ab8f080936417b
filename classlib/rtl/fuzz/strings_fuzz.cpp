// String-list text forms on arbitrary input: what the getters give, the
// setters read back to the same items (CommaText, DelimitedText with other
// delimiter and quote characters, Text), and a sorted copy finds them all.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "classlib/rtl/Strings.h"

namespace {

void CheckSame(const TStrings& a, const TStrings& b) {
  if (a.Count() != b.Count()) std::abort();
  for (Integer i = 0; i < a.Count(); ++i)
    if (a[i] != b[i]) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  // Delimiter and quote: printable, different from each other.
  char delimiter = static_cast<char>(data[0]);
  char quote = static_cast<char>(data[1]);
  if (static_cast<unsigned char>(delimiter) <= ' ') delimiter = ';';
  if (static_cast<unsigned char>(quote) <= ' ' || quote == delimiter) quote = delimiter == '\'' ? '"' : '\'';
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

  TStringList comma, copy;
  comma.SetCommaText(text);
  copy.SetCommaText(comma.CommaText());
  CheckSame(comma, copy);

  TStringList delimited, copy2;
  delimited.SetDelimiter(delimiter);
  delimited.SetQuoteChar(quote);
  copy2.SetDelimiter(delimiter);
  copy2.SetQuoteChar(quote);
  delimited.SetDelimitedText(text);
  copy2.SetDelimitedText(delimited.DelimitedText());
  CheckSame(delimited, copy2);

  TStringList lines, copy3;
  lines.SetText(text);
  copy3.SetText(lines.Text());
  CheckSame(lines, copy3);

  // Names and values of every item.
  for (Integer i = 0; i < lines.Count(); ++i) {
    const AnsiString name = lines.Names(i);
    lines.Values(name);
    lines.ValueFromIndex(i);
    lines.IndexOfName(name);
  }

  // A sorted copy finds every item, in either case mode.
  for (bool caseSensitive : {false, true}) {
    TStringList sorted;
    sorted.SetCaseSensitive(caseSensitive);
    sorted.SetSorted(true);
    sorted.SetDuplicates(dupAccept);
    sorted.AddStrings(&lines);
    for (Integer i = 0; i < lines.Count(); ++i) {
      Integer index = -1;
      if (!sorted.Find(lines[i], index)) std::abort();
    }
  }
  return 0;
}
