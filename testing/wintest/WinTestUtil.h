// Helpers shared by the class-library window tests.
#pragma once

#include "classlib/rtl/Win32.h"

#include <string>
#include <vector>

#include "classlib/win/Controls.h"
#include "classlib/win/Forms.h"
#include "testing/wintest/Input.h"

namespace wintest {

// Replaces the message sink for the lifetime of the object.
class SinkCapture {
 public:
  SinkCapture(int answer = IDOK) {
    Forms::SetMessageSink([this, answer](const AnsiString& text, const AnsiString&, UINT) {
      texts.push_back(text);
      return answer;
    });
  }
  ~SinkCapture() {
    Forms::SetMessageSink([](const AnsiString& text, const AnsiString&, UINT) {
      ADD_FAILURE() << "unexpected message box: " << text;
      return IDOK;
    });
  }
  std::vector<AnsiString> texts;
};

inline BOOL CALLBACK TakeVisibleDialog(HWND w, LPARAM lp) {
  char cls[16] = {};
  GetClassNameA(w, cls, sizeof cls);
  if (std::string(cls) == "#32770" && IsWindowVisible(w)) {
    *reinterpret_cast<HWND*>(lp) = w;
    return FALSE;
  }
  return TRUE;
}

// The thread's visible system dialog (class "#32770"), or null.
inline HWND FindDialog() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), TakeVisibleDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The file name field of a file dialog: an edit, or the edit in a combo box.
inline HWND FileNameField(HWND dlg) {
  HWND edit = GetDlgItem(dlg, 1152);
  if (HWND combo = GetDlgItem(dlg, 1148)) {
    HWND inner = FindWindowExA(combo, nullptr, "Edit", nullptr);
    edit = inner ? inner : combo;
  }
  return edit;
}

inline LONG_PTR Style(HWND h) {
  return GetWindowLongPtrA(h, GWL_STYLE);
}

inline std::string WindowText(HWND h) {
  char buf[256] = {};
  GetWindowTextA(h, buf, sizeof buf);
  return buf;
}

// RGB of a 32-bit DIB pixel (alpha ignored: GDI leaves it 0 under Wine).
inline unsigned Rgb(const void* row, int x) {
  return static_cast<const unsigned*>(row)[x] & 0xFFFFFFu;
}
// TColor (0x00BBGGRR) as the DIB's 0x00RRGGBB.
inline unsigned DibColor(TColor c) {
  unsigned v = static_cast<unsigned>(Graphics::ColorToRGB(c));
  return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

}  // namespace wintest
