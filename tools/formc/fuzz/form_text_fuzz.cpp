// Text form parser on arbitrary text: errors are parser errors, and what
// compiles survives binary -> text -> binary unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "classlib/rtl/FormStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Formstream::Bytes bin;
  try {
    bin = Formstream::ObjectTextToBinary(text);
  } catch (const EParserError&) {
    return 0;
  } catch (const EWriteError&) {
    return 0;  // a name longer than 255 characters
  }
  const std::string back = Formstream::ObjectBinaryToText(bin);
  if (Formstream::ObjectTextToBinary(back) != bin) std::abort();
  return 0;
}
