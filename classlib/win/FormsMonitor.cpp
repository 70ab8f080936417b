// Forms: the screen's monitors and the form's monitor.
#include <algorithm>

#include "classlib/win/Forms.h"

namespace {

// Keeps the screen's list of monitors and finds the one that a rectangle, point or window belongs
// to. Each TScreen query first calls GetMonitors, directly or through another query, which
// rebuilds the list from the installed source or from Windows. The matching works on plain
// TMonitorInfo lists and returns an index, or -1 for no monitor, which TScreen turns into a
// TMonitor or null. A form asks with its window when it has one and with its bounds otherwise.
Forms::TMonitorSource g_monitorSource;

BOOL CALLBACK EnumMonitorProc(HMONITOR m, HDC, LPRECT, LPARAM lp) {
  auto* list = reinterpret_cast<std::vector<Forms::TMonitorInfo>*>(lp);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  // TRUE goes on with the enumeration, so a monitor that cannot be read is skipped without losing
  // the rest.
  if (!GetMonitorInfoA(m, &mi)) return TRUE;
  Forms::TMonitorInfo info;
  info.Handle = m;
  info.Bounds = {mi.rcMonitor.left, mi.rcMonitor.top, mi.rcMonitor.right, mi.rcMonitor.bottom};
  info.WorkArea = {mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom};
  info.Primary = (mi.dwFlags & MONITORINFOF_PRIMARY) != 0;
  list->push_back(info);
  return TRUE;
}

// The result always has at least one entry; DesktopRect and WorkAreaRect rely on that.
std::vector<Forms::TMonitorInfo> CurrentMonitors() {
  std::vector<Forms::TMonitorInfo> list = g_monitorSource ? g_monitorSource() : Forms::SystemMonitors();
  if (list.empty()) {
    // No monitor reported: the primary screen as the system metrics give it.
    Forms::TMonitorInfo info;
    info.Handle = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    info.Bounds = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT r{};
    info.WorkArea = SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0) ? TRect{r.left, r.top, r.right, r.bottom}
                                                                     : info.Bounds;
    info.Primary = true;
    list.push_back(info);
  }
  return list;
}

Int64 OverlapArea(const TRect& a, const TRect& b) {
  Int64 w = std::min(a.Right, b.Right) - std::max(a.Left, b.Left);
  Int64 h = std::min(a.Bottom, b.Bottom) - std::max(a.Top, b.Top);
  // Both sides must be positive, as two negative ones would multiply to a positive area. {0, 0,
  // 100, 100} and {80, 90, 200, 200} share 20 * 10 = 200.
  return w > 0 && h > 0 ? w * h : 0;
}

// Squared distance between two rectangles (0 when they touch or overlap).
Int64 Distance2(const TRect& a, const TRect& b) {
  // At most one of the two differences is positive on each axis; that one is the gap. Gaps of 30
  // and 40 give 900 + 1600 = 2500. Widening before subtracting keeps far coordinates from
  // overflowing.
  Int64 dx = std::max<Int64>({0, Int64(b.Left) - a.Right, Int64(a.Left) - b.Right});
  Int64 dy = std::max<Int64>({0, Int64(b.Top) - a.Bottom, Int64(a.Top) - b.Bottom});
  return dx * dx + dy * dy;
}

// Picks the index when nothing matched: -1 for mdNull or an empty list, the first primary (else
// entry 0) for mdPrimary, otherwise the nearest. On equal distance the lower index stays.
Integer Fallback(const std::vector<Forms::TMonitorInfo>& list, const TRect& r, TMonitorDefaultTo def) {
  if (def == mdNull || list.empty()) return -1;
  Integer best = 0;
  if (def == mdPrimary) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].Primary) return static_cast<Integer>(i);
    return 0;
  }
  Int64 bestD = Distance2(list[0].Bounds, r);
  for (size_t i = 1; i < list.size(); ++i) {
    Int64 d = Distance2(list[i].Bounds, r);
    if (d < bestD) {
      bestD = d;
      best = static_cast<Integer>(i);
    }
  }
  return best;
}

}  // namespace

namespace Forms {

void SetMonitorSource(TMonitorSource Source) {
  g_monitorSource = std::move(Source);
}

std::vector<TMonitorInfo> SystemMonitors() {
  std::vector<TMonitorInfo> list;
  EnumDisplayMonitors(nullptr, nullptr, EnumMonitorProc, reinterpret_cast<LPARAM>(&list));
  return list;
}

// The largest overlap wins, and the lower index on a tie. With monitors at 0..1920 and 1920..3840,
// a window from 1800 to 2100 and 100 high overlaps 12000 and 18000, so index 1 is returned.
Integer MonitorIndexFromRect(const std::vector<TMonitorInfo>& List, const TRect& R,
                             TMonitorDefaultTo Default) {
  Integer best = -1;
  Int64 bestArea = 0;
  for (size_t i = 0; i < List.size(); ++i) {
    Int64 a = OverlapArea(List[i].Bounds, R);
    if (a > bestArea) {
      bestArea = a;
      best = static_cast<Integer>(i);
    }
  }
  if (best >= 0) return best;
  // An empty rectangle still belongs to the monitor that holds its corner.
  for (size_t i = 0; i < List.size(); ++i)
    if (List[i].Bounds.Contains(R.TopLeft())) return static_cast<Integer>(i);
  return Fallback(List, R, Default);
}

Integer MonitorIndexFromPoint(const std::vector<TMonitorInfo>& List, TPoint P, TMonitorDefaultTo Default) {
  for (size_t i = 0; i < List.size(); ++i)
    if (List[i].Bounds.Contains(P)) return static_cast<Integer>(i);
  // The point becomes a rectangle of one pixel, so that the distance test can be shared.
  return Fallback(List, {P.X, P.Y, P.X + 1, P.Y + 1}, Default);
}

}  // namespace Forms

// Reuses the TMonitor objects by position and deletes only the surplus at the end. A pointer
// handed out earlier stays valid while the count does not fall below its index, but may then
// describe another monitor.
void TScreen::GetMonitors() const {
  std::vector<Forms::TMonitorInfo> list = CurrentMonitors();
  while (monitors_.size() > list.size()) {
    delete monitors_.back();
    monitors_.pop_back();
  }
  while (monitors_.size() < list.size()) monitors_.push_back(new TMonitor);
  for (size_t i = 0; i < list.size(); ++i) {
    monitors_[i]->info_ = list[i];
    monitors_[i]->num_ = static_cast<Integer>(i);
  }
}

Integer TScreen::MonitorCount() const {
  GetMonitors();
  return static_cast<Integer>(monitors_.size());
}

TMonitor* TScreen::Monitors(Integer Index) const {
  GetMonitors();
  if (Index < 0 || Index >= static_cast<Integer>(monitors_.size()))
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return monitors_[static_cast<size_t>(Index)];
}

TMonitor* TScreen::PrimaryMonitor() const {
  GetMonitors();
  for (TMonitor* m : monitors_)
    if (m->Primary()) return m;
  return monitors_.empty() ? nullptr : monitors_[0];
}

TMonitor* TScreen::MonitorFromRect(const TRect& Rect, TMonitorDefaultTo Default) const {
  GetMonitors();
  std::vector<Forms::TMonitorInfo> list;
  for (TMonitor* m : monitors_) list.push_back(m->info_);
  Integer i = Forms::MonitorIndexFromRect(list, Rect, Default);
  return i < 0 ? nullptr : monitors_[static_cast<size_t>(i)];
}

TMonitor* TScreen::MonitorFromPoint(TPoint Point, TMonitorDefaultTo Default) const {
  GetMonitors();
  std::vector<Forms::TMonitorInfo> list;
  for (TMonitor* m : monitors_) list.push_back(m->info_);
  Integer i = Forms::MonitorIndexFromPoint(list, Point, Default);
  return i < 0 ? nullptr : monitors_[static_cast<size_t>(i)];
}

TMonitor* TScreen::MonitorFromWindow(HWND Handle, TMonitorDefaultTo Default) const {
  RECT r{};
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  // A minimised window's rectangle does not show where it belongs, so its restored position is
  // used.
  if (Handle && IsIconic(Handle) && GetWindowPlacement(Handle, &wp))
    r = wp.rcNormalPosition;
  else if (!Handle || !GetWindowRect(Handle, &r))
    return Default == mdNull ? nullptr : MonitorFromPoint({0, 0}, Default == mdNearest ? mdPrimary : Default);
  return MonitorFromRect({r.left, r.top, r.right, r.bottom}, Default);
}

// The union of all monitors. Left and top can be negative: {0, 0, 1920, 1080} with {-1280, 0, 0,
// 1024} gives {-1280, 0, 1920, 1080}.
TRect TScreen::DesktopRect() const {
  GetMonitors();
  TRect u = monitors_[0]->BoundsRect();
  for (TMonitor* m : monitors_) {
    TRect b = m->BoundsRect();
    u.Left = std::min(u.Left, b.Left);
    u.Top = std::min(u.Top, b.Top);
    u.Right = std::max(u.Right, b.Right);
    u.Bottom = std::max(u.Bottom, b.Bottom);
  }
  return u;
}

TRect TScreen::WorkAreaRect() const {
  return PrimaryMonitor()->WorkareaRect();
}

TMonitor* TCustomForm::Monitor() {
  if (!Forms::Screen) return nullptr;
  if (HandleAllocated()) return Forms::Screen->MonitorFromWindow(Handle(), mdNearest);
  return Forms::Screen->MonitorFromRect(BoundsRect(), mdNearest);
}
