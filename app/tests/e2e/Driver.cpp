// Drives the running program from outside, as a user would: waits for its
// windows, clicks, fills the file dialogs, presses keys, reads the card
// listing. One command per argument group; the first failing command ends
// the run with exit code 1.
//
//   wait <class> <ms>              a visible top-level window of the class
//   gone <class> <ms>              no visible window of the class any more
//   count <class> <n>              exactly n visible top-level windows of the class
//   listed <class> <ms> <min>      the form's list box holds at least min lines
//   listbox <class> <file>         the form's list box lines, CR LF each
//   click <class> <x> <y>          left click at client point of the form
//   key <class> <vk>               key down, character and key up to the form
//   file <path> <ms>               the file dialog takes the path and OK
//   dialog <ms>                    a file dialog is up (left as it is)
//   enabled <class> <0|1>          the form takes input (1) or is disabled (0)
//   cancel <ms>                    the file dialog is cancelled
//   close <class>                  WM_CLOSE to the form
//   sleep <ms>
#include "classlib/rtl/Win32.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Find {
  std::string cls;
  HWND found = nullptr;
};

BOOL CALLBACK FindTop(HWND w, LPARAM lp) {
  auto* f = reinterpret_cast<Find*>(lp);
  char name[256];
  if (IsWindowVisible(w) && GetClassNameA(w, name, sizeof name) && f->cls == name) {
    f->found = w;
    return FALSE;
  }
  return TRUE;
}

HWND TopWindow(const std::string& cls) {
  Find f{cls};
  EnumWindows(FindTop, reinterpret_cast<LPARAM>(&f));
  return f.found;
}

struct Count {
  std::string cls;
  int n = 0;
};

BOOL CALLBACK CountTop(HWND w, LPARAM lp) {
  auto* c = reinterpret_cast<Count*>(lp);
  char name[256];
  if (IsWindowVisible(w) && GetClassNameA(w, name, sizeof name) && c->cls == name) ++c->n;
  return TRUE;
}

BOOL CALLBACK FindChild(HWND w, LPARAM lp) {
  auto* f = reinterpret_cast<Find*>(lp);
  char name[256];
  if (GetClassNameA(w, name, sizeof name) && f->cls == name) {
    f->found = w;
    return FALSE;
  }
  return TRUE;
}

HWND ChildWindow(HWND parent, const std::string& cls) {
  Find f{cls};
  EnumChildWindows(parent, FindChild, reinterpret_cast<LPARAM>(&f));
  return f.found;
}

template <class F>
bool WaitFor(int ms, F ready) {
  for (int waited = 0;; waited += 50) {
    if (ready()) return true;
    if (waited >= ms) return false;
    Sleep(50);
  }
}

bool Fail(const std::string& what) {
  std::fprintf(stderr, "driver: %s\n", what.c_str());
  return false;
}

HWND ListOf(const std::string& cls) {
  HWND form = TopWindow(cls);
  return form ? ChildWindow(form, "TListBox") : nullptr;
}

std::vector<std::string> ListLines(HWND list) {
  std::vector<std::string> lines;
  const LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    const LRESULT len = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    if (len < 0) break;
    // Read as UTF-16 (the system converts whatever the list holds), written
    // back as the program's code page.
    std::vector<wchar_t> wide(static_cast<size_t>(len) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(wide.data()));
    wide.back() = L'\0';
    char buf[4096] = {};
    WideCharToMultiByte(1252, 0, wide.data(), -1, buf, sizeof buf - 1, nullptr, nullptr);
    lines.emplace_back(buf);
  }
  return lines;
}

// The deepest child window under a client point of `w`; the point comes
// back in that window's client coordinates.
HWND Deepest(HWND w, POINT& pt) {
  for (;;) {
    HWND child = ChildWindowFromPointEx(w, pt, CWP_SKIPINVISIBLE);
    if (!child || child == w) return w;
    MapWindowPoints(w, child, &pt, 1);
    w = child;
  }
}

HWND FileDialog() {
  HWND d = TopWindow("#32770");
  return d && (GetDlgItem(d, 1148) || GetDlgItem(d, 1152)) ? d : nullptr;
}

bool SetFileName(HWND dlg, const std::string& path) {
  HWND edit = GetDlgItem(dlg, 1152);
  if (HWND combo = GetDlgItem(dlg, 1148)) {
    HWND inner = FindWindowExA(combo, nullptr, "Edit", nullptr);
    edit = inner ? inner : combo;
  }
  if (!edit) return false;
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  return true;
}

bool Run(const std::vector<std::string>& a, size_t& i) {
  const std::string cmd = a[i++];
  auto arg = [&](const char* what) -> std::string {
    if (i >= a.size()) throw std::string("missing ") + what + " of " + cmd;
    return a[i++];
  };
  auto num = [&](const char* what) { return std::atoi(arg(what).c_str()); };

  if (cmd == "wait") {
    const std::string cls = arg("class");
    const int ms = num("ms");
    return WaitFor(ms, [&] { return TopWindow(cls) != nullptr; }) || Fail("no window " + cls);
  }
  if (cmd == "gone") {
    const std::string cls = arg("class");
    const int ms = num("ms");
    return WaitFor(ms, [&] { return TopWindow(cls) == nullptr; }) || Fail("still there: " + cls);
  }
  if (cmd == "count") {
    Count c{arg("class")};
    const int n = num("n");
    EnumWindows(CountTop, reinterpret_cast<LPARAM>(&c));
    return c.n == n || Fail(std::to_string(c.n) + " windows " + c.cls + ", expected " + std::to_string(n));
  }
  if (cmd == "listed") {
    const std::string cls = arg("class");
    const int ms = num("ms");
    const int min = num("min");
    return WaitFor(ms, [&] {
             HWND l = ListOf(cls);
             return l && SendMessageA(l, LB_GETCOUNT, 0, 0) >= min;
           }) ||
           Fail("list of " + cls + " not filled");
  }
  if (cmd == "listbox") {
    const std::string cls = arg("class");
    const std::string file = arg("file");
    HWND l = ListOf(cls);
    if (!l) return Fail("no list box in " + cls);
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return Fail("cannot write " + file);
    for (const auto& line : ListLines(l)) std::fprintf(f, "%s\r\n", line.c_str());
    std::fclose(f);
    return true;
  }
  if (cmd == "click") {
    const std::string cls = arg("class");
    POINT pt{num("x"), num("y")};
    HWND form = TopWindow(cls);
    if (!form) return Fail("no window " + cls);
    HWND target = Deepest(form, pt);
    const LPARAM at = MAKELPARAM(pt.x, pt.y);
    PostMessageA(target, WM_MOUSEMOVE, 0, at);
    PostMessageA(target, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(target, WM_LBUTTONUP, 0, at);
    return true;
  }
  if (cmd == "key") {
    const std::string cls = arg("class");
    const int vk = num("vk");
    HWND form = TopWindow(cls);
    if (!form) return Fail("no window " + cls);
    PostMessageA(form, WM_KEYDOWN, static_cast<WPARAM>(vk), 1);
    if (vk == VK_RETURN || vk == VK_TAB || vk == VK_ESCAPE) PostMessageA(form, WM_CHAR, static_cast<WPARAM>(vk), 1);
    PostMessageA(form, WM_KEYUP, static_cast<WPARAM>(vk), static_cast<LPARAM>(0xC0000001u));
    return true;
  }
  if (cmd == "file") {
    const std::string path = arg("path");
    const int ms = num("ms");
    HWND dlg = nullptr;
    if (!WaitFor(ms, [&] { return (dlg = FileDialog()) != nullptr; })) return Fail("no file dialog");
    if (!SetFileName(dlg, path)) return Fail("no file name field");
    PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
    return WaitFor(ms, [&] { return !IsWindow(dlg) || !IsWindowVisible(dlg); }) || Fail("file dialog stays");
  }
  if (cmd == "dialog") {
    const int ms = num("ms");
    return WaitFor(ms, [&] { return FileDialog() != nullptr; }) || Fail("no file dialog");
  }
  if (cmd == "enabled") {
    const std::string cls = arg("class");
    const bool want = num("0|1") != 0;
    HWND form = TopWindow(cls);
    if (!form) return Fail("no window " + cls);
    return (IsWindowEnabled(form) != FALSE) == want ||
           Fail(cls + (want ? " is disabled" : " takes input under the dialog"));
  }
  if (cmd == "cancel") {
    const int ms = num("ms");
    HWND dlg = nullptr;
    if (!WaitFor(ms, [&] { return (dlg = FileDialog()) != nullptr; })) return Fail("no file dialog");
    PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDCANCEL)));
    return WaitFor(ms, [&] { return !IsWindow(dlg) || !IsWindowVisible(dlg); }) || Fail("file dialog stays");
  }
  if (cmd == "close") {
    const std::string cls = arg("class");
    HWND form = TopWindow(cls);
    if (!form) return Fail("no window " + cls);
    PostMessageA(form, WM_CLOSE, 0, 0);
    return true;
  }
  if (cmd == "sleep") {
    Sleep(static_cast<DWORD>(num("ms")));
    return true;
  }
  return Fail("unknown command " + cmd);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> a(argv + 1, argv + argc);
  try {
    for (size_t i = 0; i < a.size();)
      if (!Run(a, i)) return 1;
  } catch (const std::string& e) {
    std::fprintf(stderr, "driver: %s\n", e.c_str());
    return 2;
  }
  return 0;
}
