// The bounded formatter on arbitrary format texts (as a language file may
// hold them) with a fixed argument list. The first byte picks the bound. It
// must never raise, and never give more than its bound.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "classlib/rtl/SafeFormat.h"
#include "classlib/rtl/SysUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const std::size_t kBounds[] = {0, 1, 7, 64, 255, Safeformat::kDefaultMaxLength};
  const std::size_t bound = kBounds[data[0] % (sizeof(kBounds) / sizeof(kBounds[0]))];
  const std::string format(reinterpret_cast<const char*>(data + 1), size - 1);

  static int object = 0;
  const Sysutils::TVarRec args[] = {
      Sysutils::TVarRec(42),
      Sysutils::TVarRec("text"),
      Sysutils::TVarRec(-7),
      Sysutils::TVarRec(3.25),
      Sysutils::TVarRec('c'),
      Sysutils::TVarRec(std::numeric_limits<long long>::min()),
      Sysutils::TVarRec(0xFFFFFFFFu),
      Sysutils::TVarRec(static_cast<const void*>(&object)),
      Sysutils::TVarRec(std::string()),
      Sysutils::TVarRec(1e300),
      Sysutils::TVarRec(std::nan("")),
      Sysutils::TVarRec(-std::numeric_limits<double>::infinity()),
      Sysutils::TVarRec(std::numeric_limits<long double>::denorm_min()),
      Sysutils::TVarRec(65536),
  };
  const std::size_t count = sizeof(args) / sizeof(args[0]);

  const std::string out = Safeformat::SafeFormatArgs(format, args, count, bound);
  if (out.size() > bound) std::abort();
  // Fewer arguments than the text asks for: still no reads beyond them.
  for (std::size_t n = 0; n < 3; ++n)
    if (Safeformat::SafeFormatArgs(format, args, n, bound).size() > bound) std::abort();

  std::string kinds;
  Safeformat::Signature(format, kinds);

  // The strict Format shares the engine: EConvertError is its only fault.
  if (format.size() <= 256) {
    try {
      Sysutils::FormatArgs(format, args, count);
    } catch (const EConvertError&) {
    }
  }
  return 0;
}
