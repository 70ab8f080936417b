/*
 * Checks the table Sconst::acBtnEvents by indexing it with five animation events and comparing
 * each result with the expected button event; a mismatch prints the event as a number.
 */
#include "skin/core/sConst.h"

#include <gtest/gtest.h>

namespace {

TEST(AnimEvents, EachAnimationEventMapsToItsButtonEvent) {
  struct Case {
    TacAnimatEvent Event;
    TacBtnEvent Expected;
  };
  // The global default fades as a release does.
  const Case cases[] = {{aeMouseEnter, beMouseEnter},
                        {aeMouseLeave, beMouseLeave},
                        {aeMouseDown, beMouseDown},
                        {aeMouseUp, beMouseUp},
                        {aeGlobalDef, beMouseUp}};
  for (const Case& c : cases) EXPECT_EQ(Sconst::acBtnEvents[c.Event], c.Expected) << int(c.Event);
}

}  // namespace
