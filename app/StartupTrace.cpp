#include "app/StartupTrace.h"

#include "classlib/rtl/Win32.h"

#include <cstdio>
#include <string>
#include <vector>

#include "classlib/rtl/Trace.h"
#include "classlib/win/Forms.h"

namespace {

struct Event {
  LONGLONG at;
  const char* kind;
  std::string name;
  bool end;
};

std::string g_traceFile;
bool g_exit = false;
LARGE_INTEGER g_freq{};
LONGLONG g_start = 0;  // the counter at the entry function
double g_entry = 0;    // the entry function's wall-clock time, Unix ms
std::vector<Event> g_events;

// The counter when the program's first static initialiser runs: the time
// before it is the loader's (the image, the DLLs and their attach), the time
// from it to the entry function the static initialisers' and the C runtime's.
LARGE_INTEGER g_firstInit{};
struct TFirstInit {
  TFirstInit() { QueryPerformanceCounter(&g_firstInit); }
};
TFirstInit firstInit __attribute__((init_priority(101)));

void Record(const char* kind, const char* name, bool end) {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  g_events.push_back({now.QuadPart, kind, name ? name : "", end});
}

double Ms(LONGLONG ticks) {
  return static_cast<double>(ticks) * 1000.0 / static_cast<double>(g_freq.QuadPart);
}

// One line per step: kind, name, depth, start (ms since the entry function)
// and time taken. The first line gives the entry function's wall-clock time,
// for the time before it as seen from the process's starter, and its counter
// in seconds (Wine's trace timestamps count on the same clock).
void Write() {
  FILE* f = std::fopen(g_traceFile.c_str(), "w");
  if (!f) return;
  std::fprintf(f, "# entry at %.3f Unix ms, counter %.6f s\n# kind\tname\tdepth\tstart ms\ttaken ms\n",
               g_entry, Ms(g_start) / 1000.0);
  if (g_firstInit.QuadPart != 0)
    std::fprintf(f, "step\tstatic initialisers\t0\t%.3f\t%.3f\n", Ms(g_firstInit.QuadPart - g_start),
                 Ms(g_start - g_firstInit.QuadPart));
  std::vector<size_t> open;
  struct Line {
    size_t begin;
    size_t depth;
    LONGLONG taken;
  };
  std::vector<Line> lines;
  for (size_t i = 0; i < g_events.size(); ++i) {
    if (!g_events[i].end) {
      open.push_back(lines.size());
      lines.push_back({i, open.size() - 1, -1});
    } else if (!open.empty()) {
      Line& l = lines[open.back()];
      l.taken = g_events[i].at - g_events[l.begin].at;
      open.pop_back();
    }
  }
  for (const Line& l : lines) {
    const Event& e = g_events[l.begin];
    if (l.taken < 0) continue;  // not ended when the window came up
    std::fprintf(f, "%s\t%s\t%zu\t%.3f\t%.3f\n", e.kind, e.name.c_str(), l.depth, Ms(e.at - g_start),
                 Ms(l.taken));
  }
  std::fclose(f);
}

class TMarker : public TObject {
 public:
  void Idle(TObject*) {
    using Forms::Application;
    TCustomForm* main = Application->MainForm();
    if (!main || !main->Visible() || done_) return;
    done_ = true;
    Record("step", nullptr, true);
    System::TraceProc = nullptr;
    if (!g_traceFile.empty()) Write();
    // At once, as the yardstick program does: the measurement is of the
    // start-up, not of the shut-down.
    if (g_exit) ExitProcess(0);
  }

 private:
  bool done_ = false;
};

std::string Env(const char* name) {
  char buf[MAX_PATH];
  const DWORD n = GetEnvironmentVariableA(name, buf, sizeof buf);
  return n > 0 && n < sizeof buf ? std::string(buf, n) : std::string();
}

}  // namespace

namespace Startuptrace {

void Start() {
  g_traceFile = Env("MX_STARTUP_TRACE");
  g_exit = !Env("MX_STARTUP_EXIT").empty();
  if (g_traceFile.empty()) return;
  QueryPerformanceFrequency(&g_freq);
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  g_start = now.QuadPart;
  FILETIME wall;
  GetSystemTimePreciseAsFileTime(&wall);
  const ULONGLONG t = (ULONGLONG(wall.dwHighDateTime) << 32) | wall.dwLowDateTime;
  g_entry = static_cast<double>(t - 116444736000000000ULL) / 10000.0;  // from 1601 to 1970
  g_events.reserve(256);
  System::TraceProc = Record;
}

void BeforeLoop() {
  if (g_traceFile.empty() && !g_exit) return;
  if (System::TraceProc) System::TraceProc("step", "show the main window, first paint", false);
  static TMarker marker;
  Forms::Application->OnIdle = System::MethodOf<&TMarker::Idle>(&marker);
}

}  // namespace Startuptrace
