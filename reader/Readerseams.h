// What the reader terminal needs from the program above it, as replaceable
// functions: the reader choice (the reader selection form binds it), texts
// by resource id (the translator binds it) and trace lines (the export log
// binds it). Tests bind their own.
#pragma once

#include <string>
#include <vector>

namespace Readerseams {

// Shows the names (unknown readers already carry " ???") and returns the
// chosen index. Default: 0.
using ChooseReaderFn = int (*)(const std::vector<std::string>& names);
extern ChooseReaderFn ChooseReader;

// Text for a resource id. Default: the resource key of the terminal's ids.
using LoadTextFn = std::string (*)(int id);
extern LoadTextFn LoadText;

// One trace text for the export log (the log adds the line ending unless the
// text ends with CR or LF). Default: dropped.
using LogLineFn = void (*)(const std::string& text);
extern LogLineFn LogLine;

// The defaults, to restore after a test.
int DefaultChooseReader(const std::vector<std::string>& names);
std::string DefaultLoadText(int id);
void DefaultLogLine(const std::string& text);

}  // namespace Readerseams
