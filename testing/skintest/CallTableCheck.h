// The start-up check of the call table, shared by the test programs of the
// skin folders: every entry of a unit the program started is set, except
// the entries whose step is not built yet; the entries of units the program
// does not start (layers above it, units not built) stay null.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "classlib/rtl/System.h"
#include "skin/calls/acSkinCallsWin.h"

namespace skintest {

// Entries of built units that later steps set: drop a name when its step
// lands.
inline const std::set<std::string>& NotBuiltYet() {
  static const std::set<std::string> names = {};
  return names;
}

inline void ExpectStartedUnitsSetTheirEntries() {
  const std::vector<TacCallEntry> entries = Acskincalls::Entries();
  // Every entry of the table is listed (all are pointers).
  EXPECT_EQ(entries.size() * sizeof(void*), sizeof(TacSkinCalls));
  for (const TacCallEntry& e : entries) {
    SCOPED_TRACE(std::string(e.Name) + " of " + e.Unit);
    if (!System::UnitInitialized(e.Unit))
      EXPECT_FALSE(e.Set) << "set by a unit this program does not start";
    else if (NotBuiltYet().count(e.Name))
      EXPECT_FALSE(e.Set) << "built: drop it from the not-built list";
    else
      EXPECT_TRUE(e.Set);
  }
}

}  // namespace skintest
