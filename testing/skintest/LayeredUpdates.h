// Layered-window updates recorded on their way to the system: which window,
// at what constant alpha. Tests put RecordLayeredUpdate into
// Sgraphutils::UpdateLayeredWindow and the real entry back after.
#pragma once

#include <vector>

#include "skin/graphics/sGraphUtilsWin.h"

namespace skintest {

struct TLayeredUpdate {
  HWND wnd;
  Byte alpha;
};

inline std::vector<TLayeredUpdate>& LayeredUpdates() {
  static std::vector<TLayeredUpdate> updates;
  return updates;
}

// The entry the recorder passes every update on to.
inline Sgraphutils::TUpdateLayeredWindow& RealLayeredUpdate() {
  static Sgraphutils::TUpdateLayeredWindow real = nullptr;
  return real;
}

inline BOOL WINAPI RecordLayeredUpdate(HWND w, HDC dst, POINT* at, SIZE* size, HDC src, POINT* from,
                                       COLORREF key, BLENDFUNCTION* blend, DWORD flags) {
  LayeredUpdates().push_back({w, blend ? blend->SourceConstantAlpha : Byte(255)});
  return RealLayeredUpdate()(w, dst, at, size, src, from, key, blend, flags);
}

}  // namespace skintest
