// Random sequences of a user's acts and the program's events, played on a
// small skinned program and checked after every step.
//
// The tests start this program again as children: a child plays seeds (or
// one given list of steps) and prints a line per failure; a crash, a freed
// read or a hang ends only the child. A failing seed is played again alone
// and shrunk to a short list of steps, which is printed for the table of
// named cases below.
//
//   sequences --seeds 1 20 [--steps 40]   play seeds 1..20 (a child)
//   sequences --replay "click.3.1.0 ..."  play one list of steps
//   sequences --hunt 1 50                 play seeds 1..50, shrink failures
//   sequences --long 60 --lane 0          seeds for 60 minutes, shrinking
//                                         what fails
#include <gtest/gtest.h>

#include "classlib/rtl/Win32.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "classlib/win/WinUnits.h"
#include "skin/composite/SkinCompositeUnitsWin.h"
#include "skin/controls/SkinControlsUnitsWin.h"
#include "skin/core/SkinCoreUnitsWin.h"
#include "skin/forms/SkinFormsUnitsWin.h"
#include "skin/graphics/SkinGraphicsUnitsWin.h"
#include "skin/hooks/SkinHooksUnitsWin.h"
#include "testing/sequences/SeqModel.h"
#include "testing/sequences/SeqRunWin.h"
#include "testing/wintest/SelfProcess.h"
#include "testing/wintest/TestMain.h"

namespace {

using seqmodel::TStep;

constexpr int kStepsPerSeed = 40;

// ---------------------------------------------------------------------------
// A child: plays and prints.

void Say(const std::string& s) {
  std::fputs(s.c_str(), stdout);
  std::fflush(stdout);
}

// "FAIL <seed> <kind>|<detail>|<step>\nSTEPS <encoded>\n"
void Report(uint64_t seed, const std::vector<TStep>& steps, const seqrun::TOutcome& o) {
  Say("FAIL seed " + std::to_string(seed) + ": " + o.Kind + "|" + o.Detail + "|after step " +
      std::to_string(o.Step) + "\nSTEPS " + seqmodel::Encode(steps) + "\n");
}

int ChildMain(int argc, char** argv) {
  std::string mode = argv[1];
  int steps = kStepsPerSeed;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--steps") steps = std::atoi(argv[i + 1]);
  Forms::SetMessageSink([](const AnsiString& text, const AnsiString&, UINT) {
    Say("message box: " + text + "\n");
    return IDOK;
  });
  bool warm = true;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--cold") warm = false;
  seqrun::StartProcess(warm);
  int failed = 0;
  if (mode == "--seeds" && argc >= 4) {
    const uint64_t first = std::strtoull(argv[2], nullptr, 10), last = std::strtoull(argv[3], nullptr, 10);
    for (uint64_t seed = first; seed <= last; ++seed) {
      const std::vector<TStep> list = seqmodel::MakeSteps(seed, steps);
      const seqrun::TOutcome o = seqrun::Play(seed, list);
      if (o.Ok) {
        Say("ok seed " + std::to_string(seed) + "\n");
      } else {
        Report(seed, list, o);
        ++failed;
        // The program may be left in any state: the rest of the range goes
        // to a fresh child.
        break;
      }
    }
  } else if (mode == "--replay" && argc >= 3) {
    uint64_t seed = 0;
    for (int i = 1; i + 1 < argc; ++i)
      if (std::string(argv[i]) == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
    const std::vector<TStep> list = seqmodel::Decode(argv[2]);
    const seqrun::TOutcome o = seqrun::Play(seed, list);
    if (o.Ok)
      Say("ok replay\n");
    else
      Report(seed, list, o);
    failed = o.Ok ? 0 : 1;
  }
  return failed ? 2 : 0;
}

// ---------------------------------------------------------------------------
// The parent: children, their output, shrinking.

struct TChild {
  int Code = 0;
  std::string Out;
};

// Runs this program with args; the child's output is collected. A child
// past the time limit is ended (a hang the child's own watchdog missed).
TChild RunChild(const std::string& args, DWORD timeoutMs) {
  TChild r;
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  CreatePipe(&readEnd, &writeEnd, &sa, 0);
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  std::string cmd = "\"" + wintest::SelfPath() + "\" " + args;
  std::vector<char> line(cmd.begin(), cmd.end());
  line.push_back('\0');
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = writeEnd;
  si.hStdError = writeEnd;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    CloseHandle(readEnd);
    CloseHandle(writeEnd);
    r.Code = -1;
    return r;
  }
  CloseHandle(writeEnd);
  CloseHandle(pi.hThread);
  const DWORD start = GetTickCount();
  bool ended = false;
  for (;;) {
    DWORD avail = 0;
    while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &avail, nullptr) && avail) {
      char buf[4096];
      DWORD got = 0;
      if (!ReadFile(readEnd, buf, sizeof buf, &got, nullptr) || !got) break;
      r.Out.append(buf, got);
    }
    if (ended) break;
    if (WaitForSingleObject(pi.hProcess, 50) == WAIT_OBJECT_0) {
      ended = true;
      continue;
    }
    if (GetTickCount() - start > timeoutMs) {
      TerminateProcess(pi.hProcess, 99);
      WaitForSingleObject(pi.hProcess, 10000);
      r.Out += "HANG the child ran past its time limit\n";
      ended = true;
    }
  }
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  r.Code = static_cast<int>(code);
  CloseHandle(pi.hProcess);
  CloseHandle(readEnd);
  return r;
}

// The failure a child printed: its kind (the text before "|", or "hang",
// or "crash" for a child that died without a word) and its steps.
struct TFailure {
  uint64_t Seed = 0;
  int Step = -1;
  std::string Kind, Line, Steps;
};

bool FailureOf(const TChild& c, TFailure& f) {
  size_t at = c.Out.find("FAIL seed ");
  if (at == std::string::npos) at = c.Out.find("HANG");
  if (at == std::string::npos) {
    if (c.Code == 0) return false;
    f.Kind = "crash";
    f.Line = "the child ended with " + std::to_string(c.Code);
    return true;
  }
  const size_t eol = c.Out.find('\n', at);
  f.Line = c.Out.substr(at, eol - at);
  if (c.Out.compare(at, 4, "HANG") == 0) {
    f.Kind = "hang";
    const size_t s = f.Line.find("seed ");
    if (s != std::string::npos) f.Seed = std::strtoull(f.Line.c_str() + s + 5, nullptr, 10);
    const size_t after = f.Line.find("after step ");
    if (after != std::string::npos) f.Step = std::atoi(f.Line.c_str() + after + 11);
  } else {
    f.Seed = std::strtoull(f.Line.c_str() + 10, nullptr, 10);
    const size_t after = f.Line.find("|after step ");
    if (after != std::string::npos) f.Step = std::atoi(f.Line.c_str() + after + 12);
    const size_t colon = f.Line.find(": "), bar = f.Line.find('|');
    if (colon != std::string::npos && bar != std::string::npos)
      f.Kind = f.Line.substr(colon + 2, bar - colon - 2);
  }
  const size_t st = c.Out.find("STEPS ", at);
  if (st != std::string::npos) f.Steps = c.Out.substr(st + 6, c.Out.find('\n', st) - st - 6);
  return true;
}

std::string ReplayArgs(uint64_t seed, const std::vector<TStep>& steps) {
  return "--replay \"" + seqmodel::Encode(steps) + "\" --seed " + std::to_string(seed);
}

// Plays the steps alone; true when they fail the same way.
bool FailsAlike(uint64_t seed, const std::vector<TStep>& steps, const std::string& kind) {
  TFailure f;
  // Only a leak needs the process warmed up first.
  const bool leak = kind == "window left" || kind == "GDI objects left" || kind == "timer left";
  const TChild c = RunChild(ReplayArgs(seed, steps) + (leak ? "" : " --cold"), 120000);
  return FailureOf(c, f) && f.Kind == kind;
}

// Shrinking stops trying after gShrinkMs and keeps what it has.
DWORD gShrinkMs = 600000;

std::vector<TStep> ShrinkFailure(const TFailure& f) {
  std::vector<TStep> steps = seqmodel::Decode(f.Steps);
  const DWORD start = GetTickCount();
  // The steps after the one the failure showed after go first.
  if (f.Step >= 0 && static_cast<size_t>(f.Step) + 1 < steps.size()) {
    std::vector<TStep> head(steps.begin(), steps.begin() + f.Step + 1);
    if (FailsAlike(f.Seed, head, f.Kind)) steps = head;
  }
  return seqmodel::Shrink(steps, [&](const std::vector<TStep>& trial) {
    return GetTickCount() - start < gShrinkMs && FailsAlike(f.Seed, trial, f.Kind);
  });
}

// Plays seeds first..last in children of `batch` seeds each; the failures
// found, each played again alone and shrunk when `shrink`.
struct TFound {
  TFailure Failure;
  std::vector<TStep> Shrunk;
  bool Again = false;
  const char* Open = nullptr;  // the open fault it is, when known
};

std::string Describe(const std::vector<TFound>& found) {
  std::string s;
  for (const TFound& x : found) {
    s += "seed " + std::to_string(x.Failure.Seed) + " (" + x.Failure.Kind + "): " + x.Failure.Line + "\n";
    s += x.Again ? "  again when played alone\n" : "  not again when played alone\n";
    if (!x.Shrunk.empty())
      s += "  shrunk to " + std::to_string(x.Shrunk.size()) + " step(s): \"" + seqmodel::Encode(x.Shrunk) +
           "\"\n";
  }
  return s;
}

// A failure a run already knows (an open fault): printed, neither played
// again nor shrunk.
using TKnown = const char* (*)(const TFailure&);

std::vector<TFound> PlaySeeds(uint64_t first, uint64_t last, int batch, bool shrink, int& played,
                              std::string& log, TKnown known = nullptr) {
  std::vector<TFound> found;
  uint64_t next = first;
  while (next <= last) {
    const uint64_t end = std::min<uint64_t>(last, next + static_cast<uint64_t>(batch) - 1);
    const TChild c = RunChild("--seeds " + std::to_string(next) + " " + std::to_string(end), 60000u * batch);
    TFailure f;
    uint64_t resume = end + 1;
    int oks = 0;
    for (size_t at = c.Out.find("ok seed "); at != std::string::npos; at = c.Out.find("ok seed ", at + 1))
      ++oks;
    played += oks;
    if (FailureOf(c, f)) {
      if (!f.Seed) f.Seed = next + static_cast<uint64_t>(oks);
      if (f.Steps.empty()) f.Steps = seqmodel::Encode(seqmodel::MakeSteps(f.Seed, kStepsPerSeed));
      ++played;
      log += "seed " + std::to_string(f.Seed) + ": " + f.Line + "\n";
      TFound x{f, {}, false};
      x.Open = known ? known(f) : nullptr;
      if (x.Open) {
        std::printf("seed %llu: open fault %s again, not shrunk\n", static_cast<unsigned long long>(f.Seed),
                    x.Open);
        std::fflush(stdout);
        found.push_back(x);
        next = f.Seed + 1;
        continue;
      }
      x.Again = FailsAlike(f.Seed, seqmodel::Decode(f.Steps), f.Kind);
      if (x.Again && shrink) x.Shrunk = ShrinkFailure(f);
      found.push_back(x);
      std::printf("%s", Describe({x}).c_str());
      std::fflush(stdout);
      resume = f.Seed + 1;
    }
    next = resume;
  }
  return found;
}

// ---------------------------------------------------------------------------
// Named cases: short sequences that once failed, played on every run.

struct TCase {
  const char* Name;
  uint64_t Seed;  // the program's shape
  const char* Steps;
};

// Each case failed on the code before its mend. Where a case was written
// by hand in the steps' language rather than shrunk from a seed, it says so.
const TCase kCases[] = {
    // A modal form shown from a class-library speed button's OnMouseDown
    // takes the mouse: the press must end undrawn (seed 7, 40 steps shrunk).
    {"PressEndsWhenAModalFormTakesTheMouse", 7,
     "form-free.282.155.689 modal.481.905.850 menurow.531.98.462 escape.182.771.158"},
    // A click on a border of a form that sizes by the skin's frame, with the
    // system's full-window dragging off: the form kept the capture (seed 4).
    {"BorderClickGivesTheMouseBack", 4, "click.778.152.920"},
    // A skinned splitter's drag must come from its own press: a control
    // freed from an event and a popup shown first (seed 37).
    {"SplitterMovesOnlyFromItsPress", 37, "control-free.33.438.904 popup.841.160.462 click.871.107.22"},
    // By hand: a drop-down speed button's menu, hooked at its press, shown
    // again after the manager went: the freed painter was called.
    {"DropDownMenuAfterItsManagerWent", 2,
     "click.0.3.0 escape.0.0.0 manager-free.0.0.0 click.0.3.0 escape.0.0.0"},
    // By hand: a title-bar item's menu made anew while it is open: the item
    // wrote to the freed menu after its Popup returned.
    {"TitleBarMenuMadeAnewWhileOpen", 1, "click.4.0.0 menu-rebuild.3.0.0 escape.0.0.0"},
    // An MDI child made from a timer is freed by the program from its own
    // event while it is being shown: the showing went on with the freed
    // form (seed 36).
    {"MdiChildFreedWhileItIsShown", 36, "mdi-open.137.939.181 mdi-close.789.945.234"},
    // By hand: the frame's File item clicked at its own rectangle, its
    // sub-menu opened, an item inserted above in the open sub-menu: the old
    // menu code hung in the system's loop at the closing Escapes, and then
    // left its late-menus timer ticking once nothing was late.
    {"ItemInsertedWhileABarSubMenuIsOpen", 1, "click.3.0.0 submenu.0.0.0 item-insert.1.0.0"},
    // Hints switched off from a skinned splitter's OnMouseDown came back on
    // when its press ended (seed 32).
    {"HintsSwitchedOffDuringASplitterPress", 32, "hints.139.255.786 drag.510.84.121"},
    // A drag on a border of the form that sizes by the skin's frame: the
    // release came before the capture and the form kept it (seed 14).
    {"BorderDragGivesTheMouseBack", 14, "drag.540.859.532"},
    // A skinned splitter's press lost the mouse to a modal form the program
    // showed: the cancelled drag reported a move (seed 2000007).
    {"SplitterPressLostToAModalFormMovesNothing", 2000007, "press.551.418.738 modal.264.612.120"},
    // A class-library splitter's press lost the capture to another window:
    // the cancelled drag reported a move (seed 2000061).
    {"SplitterPressLostToACaptureMovesNothing", 2000061, "press.197.239.372 capture.98.41.772"},
    // A modal form shown from inside a menu's loop: the menu, told to end,
    // kept the capture until its loop ran again, and the modal form's loop
    // handed the Escape to the capture's window, so neither closed. Found as
    // a double click on the drop-down speed button (seed 40, 40 steps
    // shrunk; those steps now meet the drop-down's GDI leak below); by hand
    // on the frame's File item.
    {"MenuClosesUnderAModalForm", 40, "click.3.0.0 modal.518.840.580"},
    // A click that opens the drop-down speed button's menu, its popup window
    // not hooked: the menu's background (a bitmap with its DC, font and
    // brushes) stayed cached after the menu closed and after its painter
    // went (seeds 2, 20 and 40).
    {"NoGdiObjectLeftAfterTheDropDownMenu", 40, "click.872.243.208"},
    // The seed's own 40 steps: the same five GDI objects left (seed 20).
    {"NoGdiObjectLeftAfterSeed20", 20, nullptr},
    // Form A maximised by a double click on its title, pressed on its bare
    // client, released over its skinned splitter: the splitter took the
    // release and the form kept the capture (seed 1000073, the press aimed
    // at the bare spot the old bar targets fell back to).
    {"FormPressReleasedOverItsSplitter", 1000073,
     "dblclick.332.526.789 press.208.572.959 release.277.642.904"},
    // An MDI child maximised by a double click on its title, then the
    // frees: the frame's bar went first with the child's system menu still
    // on it, and the bitmap made for that item was left (seed 1000015).
    {"NoGdiObjectLeftAfterAMaximisedMdiChild", 1000015, "mdi-open.845.200.668 dblclick.385.124.688"},
    // A popup shown from the OnClick of the frame's bar item as its
    // drop-down opened ran a second menu loop inside the bar's; closed by
    // the user, it left the bar's loop deaf to EndMenu, and the thread
    // answered nothing after the closing Escapes (seed 1000093).
    {"PopupFromABarItemOpeningLeavesTheBarToEnd", 1000093,
     "popup.730.837.507 dblclick.331.896.983 escape.869.336.359"},
    // Form B minimised by the program (from an event armed earlier) while a
    // press on its border drew the drag's inverted frame: the drag went on,
    // and its erase inverted the desktop where the form had been; a form
    // that went kept the frame in the corners its region cuts away (seed 35).
    {"NothingDrawnOnTheDesktop", 35,
     "form-min.223.457.282 form-free.438.791.61 click.483.844.630 press.26.23.881 enter.115.498.514 "
     "click2.591.786.959"},
};

// Found and not mended yet (docs/sequences.md): run with
// --gtest_also_run_disabled_tests.
const TCase kOpenCases[] = {
    // A title dragged with the system's move loop: the thread answered
    // nothing for 15 s after the drag's release (seed 303). The drag, queued
    // at once, moved above the frame and its release went to the desktop
    // before the loop took the mouse; the loop waits for another release.
    {"TitleDragLoopEnds", 303, "drag.13.812.333"},
    // The capture taken by another window, then a drag on a border: the
    // thread answered nothing for 15 s after the drag (seed 10 of the
    // tables with the menu-opening keys, 40 steps shrunk). The capture is
    // taken from the form's OnResize inside the system's size loop; the
    // release goes to the form as a non-client one and the loop waits.
    {"BorderDragAfterACaptureLoopEnds", 10, "capture.681.771.82 drag.964.906.440"},
};

void PlayCase(const TCase& c) {
  const std::vector<TStep> steps =
      c.Steps ? seqmodel::Decode(c.Steps) : seqmodel::MakeSteps(c.Seed, kStepsPerSeed);
  const TChild r = RunChild(ReplayArgs(c.Seed, steps), 120000);
  TFailure f;
  EXPECT_FALSE(FailureOf(r, f)) << f.Line << "\n" << r.Out;
}

class SequenceCases : public ::testing::TestWithParam<TCase> {};
TEST_P(SequenceCases, PlaysClean) {
  PlayCase(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Named, SequenceCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TCase>& i) { return std::string(i.param.Name); });

class DISABLED_OpenSequenceCases : public ::testing::TestWithParam<TCase> {};
TEST_P(DISABLED_OpenSequenceCases, PlaysClean) {
  PlayCase(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Open, DISABLED_OpenSequenceCases, ::testing::ValuesIn(kOpenCases),
                         [](const ::testing::TestParamInfo<TCase>& i) { return std::string(i.param.Name); });

// A failure of the budget that is one of the open faults above: printed,
// not failed, so that the budget stays a watch for new ones. Known before
// shrinking, so that the budget spends no minutes on them.
const char* OpenFaultOf(const TFailure& f) {
  const std::string& k = f.Kind;
  if (k == "hang") {
    // The move loop's hang: the drags on titles and borders (and the
    // captures taken) before it hang alone. One replay, not a shrink.
    const std::vector<TStep> steps = seqmodel::Decode(f.Steps);
    std::vector<TStep> drags;
    for (size_t i = 0; i < steps.size() && static_cast<int>(i) <= f.Step; ++i)
      if ((steps[i].Op == "drag" && steps[i].A % 4 <= 1) || steps[i].Op == "capture")
        drags.push_back(steps[i]);
    if (drags.empty() || drags.back().Op != "drag" || !FailsAlike(f.Seed, drags, k)) return nullptr;
    return drags.back().A % 4 == 1 ? "TitleDragLoopEnds" : "BorderDragAfterACaptureLoopEnds";
  }
  return nullptr;
}

// A fixed budget of seeds: MX_SEQ_SEEDS (default 16) from MX_SEQ_FIRST.
TEST(SequenceBudget, SeedsPlayClean) {
  const char* n = std::getenv("MX_SEQ_SEEDS");
  const char* f = std::getenv("MX_SEQ_FIRST");
  const uint64_t first = f ? std::strtoull(f, nullptr, 10) : 1;
  const uint64_t count = n ? std::strtoull(n, nullptr, 10) : 16;
  // In the suite a failure is shrunk for two minutes at most.
  gShrinkMs = 120000;
  int played = 0;
  std::string log;
  const DWORD start = GetTickCount();
  const std::vector<TFound> found = PlaySeeds(first, first + count - 1, 8, true, played, log, OpenFaultOf);
  std::printf("%d sequence(s) of %d steps in %lu s\n", played, kStepsPerSeed,
              static_cast<unsigned long>((GetTickCount() - start) / 1000));
  std::vector<TFound> fresh;
  for (const TFound& x : found)
    if (!x.Open) fresh.push_back(x);
  EXPECT_TRUE(fresh.empty()) << Describe(fresh);
}

// The long run: seeds from lane * 1,000,000 for the given minutes.
int LongMain(int argc, char** argv) {
  int minutes = std::atoi(argv[2]);
  uint64_t lane = 0;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--lane") lane = std::strtoull(argv[i + 1], nullptr, 10);
  const DWORD start = GetTickCount();
  uint64_t seed = lane * 1000000 + 1;
  int played = 0;
  std::vector<TFound> all;
  while (GetTickCount() - start < static_cast<DWORD>(minutes) * 60000u) {
    std::string log;
    std::vector<TFound> found = PlaySeeds(seed, seed + 7, 8, true, played, log);
    if (!log.empty()) std::printf("%s%s", log.c_str(), Describe(found).c_str());
    all.insert(all.end(), found.begin(), found.end());
    seed += 8;
    std::printf("lane %llu: %d sequence(s), %lu s\n", static_cast<unsigned long long>(lane), played,
                static_cast<unsigned long>((GetTickCount() - start) / 1000));
    std::fflush(stdout);
  }
  std::printf("SUMMARY lane %llu: %d sequence(s) of %d steps in %lu s, %zu failure(s)\n%s",
              static_cast<unsigned long long>(lane), played, kStepsPerSeed,
              static_cast<unsigned long>((GetTickCount() - start) / 1000), all.size(), Describe(all).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--seeds" || mode == "--replay") {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    Winunits::RegisterUnits();
    Skingraphicsunits::RegisterUnits();
    Skincoreunits::RegisterUnits();
    Skinformsunits::RegisterUnits();
    Skinhooksunits::RegisterUnits();
    Skincontrolsunits::RegisterUnits();
    Skincompositeunits::RegisterUnits();
    System::InitializeUnits();
    const int rc = ChildMain(argc, argv);
    // Ends here: the units' shut-down is not what is tested.
    std::fflush(stdout);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(rc));
    return rc;
  }
  if (mode == "--hunt" && argc > 3) {
    // Seeds first..last with every new failure shrunk (open faults only
    // printed), without the test runner.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    int played = 0;
    std::string log;
    const DWORD start = GetTickCount();
    const std::vector<TFound> found =
        PlaySeeds(std::strtoull(argv[2], nullptr, 10), std::strtoull(argv[3], nullptr, 10), 8, true, played,
                  log, OpenFaultOf);
    std::printf("%d sequence(s) in %lu s\n%s", played,
                static_cast<unsigned long>((GetTickCount() - start) / 1000), Describe(found).c_str());
    return found.empty() ? 0 : 1;
  }
  if (mode == "--long" && argc > 2) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    return LongMain(argc, argv);
  }
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
