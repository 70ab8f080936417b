// The system's title font set to another size for a test and put back when
// the scope ends (also when the test fails). Set for the session only (no
// SPIF_UPDATEINIFILE, no broadcast): the value lives in the Wine server of
// the test's lane, which no other test shares while this one runs.
#pragma once

#include "classlib/rtl/Win32.h"

namespace wintest {

class TitleFontScope {
 public:
  explicit TitleFontScope(int Points) {
    saved_.cbSize = sizeof(saved_);
    ok_ = SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(saved_), &saved_, 0) != FALSE;
    NONCLIENTMETRICSA m = saved_;
    HDC dc = GetDC(nullptr);
    m.lfCaptionFont.lfHeight = -MulDiv(Points, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(nullptr, dc);
    ok_ = ok_ && SystemParametersInfoA(SPI_SETNONCLIENTMETRICS, sizeof(m), &m, 0) != FALSE;
  }
  ~TitleFontScope() {
    if (ok_) SystemParametersInfoA(SPI_SETNONCLIENTMETRICS, sizeof(saved_), &saved_, 0);
  }
  TitleFontScope(const TitleFontScope&) = delete;
  TitleFontScope& operator=(const TitleFontScope&) = delete;
  bool Ok() const { return ok_; }
  // The title font now in force.
  static LOGFONTA Current() {
    NONCLIENTMETRICSA m{};
    m.cbSize = sizeof(m);
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0);
    return m.lfCaptionFont;
  }

 private:
  NONCLIENTMETRICSA saved_{};
  bool ok_ = false;
};

}  // namespace wintest
