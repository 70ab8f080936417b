// Bounded, type-checked formatting for format texts that come from outside
// (language files, translated messages). Every conversion is checked against
// the argument actually given; one that is unknown, malformed, missing its
// argument or given the wrong kind of argument is copied to the output as
// written, and no argument is ever read beyond those given. Widths,
// precisions and the whole output are bounded.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

#include "classlib/rtl/SysUtils.h"

namespace Safeformat {

constexpr size_t kDefaultMaxLength = 4096;

std::string SafeFormatArgs(const std::string& format, const Sysutils::TVarRec* args, size_t count,
                           size_t maxLength = kDefaultMaxLength);
std::string SafeFormat(const std::string& format, std::initializer_list<Sysutils::TVarRec> args,
                       size_t maxLength = kDefaultMaxLength);
template <class... A>
std::string SafeFormat(const std::string& format, const A&... args) {
  const Sysutils::TVarRec list[] = {Sysutils::TVarRec(args)..., Sysutils::TVarRec(0)};
  return SafeFormatArgs(format, list, sizeof...(A), kDefaultMaxLength);
}

// The argument kinds a format asks for, one letter per argument position in
// order: 'i' integer (d u x), 's' string (s), 'c' character (c), 'f' float
// (e f g n m), 'p' pointer. Explicit indexes fill their position. Returns
// false for a malformed format. Lets a caller check a translated text
// against the signature of the text it replaces.
bool Signature(const std::string& format, std::string& kinds);

namespace detail {
// The engine shared by Sysutils::Format (strict: throws EConvertError) and
// SafeFormat (lenient: copies bad conversions literally, output bounded).
std::string FormatCore(const std::string& format, const Sysutils::TVarRec* args, size_t count, bool strict,
                       size_t maxLength);
}  // namespace detail

}  // namespace Safeformat
