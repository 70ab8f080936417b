// Timing driver (not a test): a list view of 10,000 items filled through
// TListView against the raw comctl32 list view filled by LVM_INSERTITEM in
// a plain loop, and one full repaint of each. Run under Wine with a display:
//   MX_XVFB=build/win64/xvfb cmake/wine-run --build build/win64
//       build/win64/classlib/win/listview_bench.exe [runs [items]]
#include "classlib/rtl/Win32.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "classlib/rtl/System.h"
#include "classlib/win/ComCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/WinUnits.h"

namespace {

int kItems = 10000;

// Milliseconds from the performance counter; the frequency is fixed while the system runs, so it
// is read once. At 10,000,000 ticks a second, 25,000 ticks give 2.5 ms.
double Now() {
  static LARGE_INTEGER freq = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(freq.QuadPart);
}

double Repaint(HWND h) {
  const double t0 = Now();
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  // RDW_UPDATENOW paints before RedrawWindow returns, but GDI may still hold batched calls.
  // Flushing them counts their cost too.
  GdiFlush();
  return Now() - t0;
}

struct Times {
  double fill, paint;
};

Times Ours(TForm* form) {
  auto* lv = new TListView(form);
  lv->SetParent(form);
  lv->SetBounds(0, 0, 400, 500);
  lv->SetViewStyle(vsReport);
  lv->Columns()->Add()->SetWidth(300);
  // Asking for the handle before the clock starts keeps window creation out of the fill time.
  HWND h = lv->Handle();
  char buf[32];
  const double t0 = Now();
  lv->Items()->BeginUpdate();
  for (int i = 0; i < kItems; ++i) {
    std::snprintf(buf, sizeof buf, "Item %d", i);
    lv->Items()->Add()->SetCaption(buf);
  }
  lv->Items()->EndUpdate();
  const double fill = Now() - t0;
  // Messages left over from the fill are handled between the two timings, so they count in
  // neither.
  Forms::Application->ProcessMessages();
  const double paint = Repaint(h);
  if (SendMessageA(h, LVM_GETITEMCOUNT, 0, 0) != kItems) std::fprintf(stderr, "ours: wrong count\n");
  System::Free(lv);
  return {fill, paint};
}

Times Raw(TForm* form) {
  // Same size, report style and column width as in Ours, so that both lists have the same work to
  // do.
  HWND h = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 400, 500,
                           form->Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
  LVCOLUMNA col{};
  col.mask = LVCF_WIDTH;
  col.cx = 300;
  SendMessageA(h, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&col));
  char buf[32];
  const double t0 = Now();
  // The counterpart of BeginUpdate in Ours: no redrawing between inserts.
  SendMessageA(h, WM_SETREDRAW, FALSE, 0);
  for (int i = 0; i < kItems; ++i) {
    std::snprintf(buf, sizeof buf, "Item %d", i);
    LVITEMA it{};
    it.mask = LVIF_TEXT;
    it.iItem = i;
    it.pszText = buf;
    SendMessageA(h, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
  }
  SendMessageA(h, WM_SETREDRAW, TRUE, 0);
  const double fill = Now() - t0;
  Forms::Application->ProcessMessages();
  const double paint = Repaint(h);
  DestroyWindow(h);
  return {fill, paint};
}

// Takes a copy, so sorting leaves the caller's order alone. It needs at least one value; for an
// even count it answers the upper middle, index 2 of 4.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number reads as 0 and becomes 1, so Median has a value to work with.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  if (argc > 2) kItems = std::max(1, std::atoi(argv[2]));
  Winunits::RegisterUnits();
  System::InitializeUnits();
  auto* form = Forms::Create<TForm>(nullptr);
  form->SetBounds(0, 0, 420, 540);
  form->Show();
  Forms::Application->ProcessMessages();
  // One of each first: classes, fonts and caches.
  Times wo = Ours(form);
  Times wr = Raw(form);
  std::printf("warm-up: ours %.1f + %.1f ms, raw %.1f + %.1f ms\n", wo.fill, wo.paint, wr.fill, wr.paint);
  std::vector<double> of, op, rf, rp;
  for (int r = 0; r < runs; ++r) {
    // Alternate the order, so neither always runs on a warmer heap.
    Times a = r % 2 ? Raw(form) : Ours(form);
    Times b = r % 2 ? Ours(form) : Raw(form);
    // Sorts the results back by kind: in round 1 Raw ran first, so ours is b and raw is a.
    const Times& o = r % 2 ? b : a;
    const Times& w = r % 2 ? a : b;
    of.push_back(o.fill);
    op.push_back(o.paint);
    rf.push_back(w.fill);
    rp.push_back(w.paint);
  }
  const double mof = Median(of), mop = Median(op), mrf = Median(rf), mrp = Median(rp);
  std::printf("items %d, runs %d (medians)\n", kItems, runs);
  // A ratio above 1 means the library is slower: 30 ms against 20 ms prints 1.50.
  std::printf("fill:    ours %8.2f ms   raw %8.2f ms   ratio %.2f\n", mof, mrf, mof / mrf);
  std::printf("repaint: ours %8.2f ms   raw %8.2f ms   ratio %.2f\n", mop, mrp, mop / mrp);
  // The form goes first, while the units it uses are still initialised.
  System::Free(form);
  System::FinalizeUnits();
  return 0;
}
