// Measuring runs of the program's start-up (docs/benchmarks.md). Off unless
// the environment asks for it:
//   MX_STARTUP_TRACE=<file>  the steps of the start-up with their times are
//                            written to <file> once the main window is up
//   MX_STARTUP_EXIT=1        the process ends as soon as the main window is
//                            shown and painted (the loop's first idle moment),
//                            without the shut-down
#pragma once

namespace Startuptrace {

// At the entry function's start: reads the environment.
void Start();
// Right before the message loop: arms the end of the measurement.
void BeforeLoop();

}  // namespace Startuptrace
