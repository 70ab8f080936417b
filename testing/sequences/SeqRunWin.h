// Plays one sequence of steps on a program built for it and checks the
// program after every step (see SeqRunWin.cpp for the invariants).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testing/sequences/SeqModel.h"

namespace seqrun {

struct TOutcome {
  bool Ok = true;
  std::string Kind;    // which invariant broke
  std::string Detail;  // what was seen
  int Step = -1;       // after which step (-1: at the end)
};

// Once per process, before the first sequence: the thread's hooks, the
// window that takes the capture, the application's main form (the MDI
// frame) and the watchdog. Warm: a program of every skin is built and
// freed first, so that what the process keeps is not counted as left by a
// sequence (only the leak checks need it).
void StartProcess(bool Warm = true);

// Builds the program for the seed, plays the steps, checks, frees it all.
TOutcome Play(uint64_t seed, const std::vector<seqmodel::TStep>& steps);

}  // namespace seqrun
