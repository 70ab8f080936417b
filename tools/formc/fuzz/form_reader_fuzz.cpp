// Binary form reader on arbitrary bytes. Besides "no crash": whatever reads as
// a form must come back unchanged through its text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "classlib/rtl/FormStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    Formstream::TValueReader r(data, size);
    try {
      r.ReadSignature();
      while (!r.AtEnd()) r.SkipValue();
    } catch (const EReadError&) {
    }
  }
  std::string text;
  try {
    text = Formstream::ObjectBinaryToText(data, size);
  } catch (const EReadError&) {
    return 0;
  }
  const Formstream::Bytes again = Formstream::ObjectTextToBinary(text);  // must not throw
  if (Formstream::ObjectBinaryToText(again) != text) std::abort();
  return 0;
}
