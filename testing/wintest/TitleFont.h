// The system's title font set to another size for a while and given back.
// Set without writing the user's settings, so that it lasts at most as long
// as the Wine server of the test's lane; the destructor gives the old one
// back, before the next test of the lane starts.
#pragma once

#include "classlib/rtl/Win32.h"

namespace wintest {

class TitleFontScope {
 public:
  // The caption fonts (large and small) of `points` at the screen's pixels
  // per inch.
  explicit TitleFontScope(int points) {
    saved_.cbSize = sizeof saved_;
    set_ = SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof saved_, &saved_, 0) != FALSE;
    if (!set_) return;
    NONCLIENTMETRICSA m = saved_;
    HDC dc = GetDC(nullptr);
    const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ReleaseDC(nullptr, dc);
    m.lfCaptionFont.lfHeight = m.lfSmCaptionFont.lfHeight = -MulDiv(points, dpi, 72);
    set_ = SystemParametersInfoA(SPI_SETNONCLIENTMETRICS, sizeof m, &m, SPIF_SENDCHANGE) != FALSE;
  }
  ~TitleFontScope() {
    if (set_) SystemParametersInfoA(SPI_SETNONCLIENTMETRICS, sizeof saved_, &saved_, SPIF_SENDCHANGE);
  }
  TitleFontScope(const TitleFontScope&) = delete;
  TitleFontScope& operator=(const TitleFontScope&) = delete;
  bool Set() const { return set_; }

 private:
  NONCLIENTMETRICSA saved_{};
  bool set_ = false;
};

}  // namespace wintest
