#include "skin/hooks/acDialsWin.h"

#include <vector>

namespace Acdials {

std::wstring GetWndText(HWND Handle) {
  if (!Handle) return {};
  const int n = GetWindowTextLengthW(Handle);
  if (n <= 0) return {};
  std::vector<wchar_t> buf(size_t(n) + 1, L'\0');
  const int got = GetWindowTextW(Handle, buf.data(), n + 1);
  return std::wstring(buf.data(), size_t(got > 0 ? got : 0));
}

std::string GetWndTextA(HWND Handle) {
  const std::wstring w = GetWndText(Handle);
  if (w.empty()) return {};
  const int n = WideCharToMultiByte(CP_ACP, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(size_t(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_ACP, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

std::string GetWndClassName(HWND Handle) {
  char buf[128] = {};
  const int n = GetClassNameA(Handle, buf, sizeof buf);
  return std::string(buf, size_t(n > 0 ? n : 0));
}

}  // namespace Acdials
