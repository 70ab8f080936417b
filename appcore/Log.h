// The export log: "export.txt" beside the executable, started afresh at the
// first write of a run, opened, appended and closed for every write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "appcore/Translator.h"

namespace Log {

extern bool LogEnabled;
extern std::string LogFileName;

// Appends the formatted text and CR LF (unless it already ends a line).
// Formats may come from language files: they go through the bounded
// formatter.
void LogPrintfArgs(const std::string& format, const std::vector<Translator::FmtArg>& args);
template <class... A>
void LogPrintf(const std::string& format, const A&... args) {
  LogPrintfArgs(format, std::vector<Translator::FmtArg>{Translator::FmtArg(args)...});
}

// Titled hex dump, 21 bytes to a line. `stamp` is accepted and not used.
void LogHexDump(const std::string& title, const void* data, size_t length, bool stamp = false);

// Directory of the log file (tests; empty: the executable's directory).
void SetLogDirectory(const std::string& dir);
// Back to the state at program start: off, first write pending.
void ResetForTests();

}  // namespace Log

using Log::LogHexDump;
using Log::LogPrintf;
