// Scroll information for the scroll-bar tests.
#pragma once

#include "skin/hooks/acScrollModel.h"

namespace scrolltest {

inline Acsbutils::TacScrollData Info(Integer min, Integer max, Cardinal page, Integer pos) {
  Acsbutils::TacScrollData si;
  si.nMin = min;
  si.nMax = max;
  si.nPage = page;
  si.nPos = pos;
  return si;
}

}  // namespace scrolltest
