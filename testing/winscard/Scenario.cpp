/*
 * Turns the scenario text into a Scenario record in one pass, line by line: cut the comment, trim,
 * take the first word as the directive and let its branch consume the remaining words. The first
 * bad line ends the parse with an error naming that line, so a caller gets a whole record or none.
 * Defaults and the card's starting place are settled after the last line, because they depend on
 * the directives taken together. The helpers keep no state; the reading position is passed in by
 * the caller.
 */
#include "testing/winscard/Scenario.h"

#include <algorithm>

namespace mxtest {

namespace {

// The whole string must be a number: "12x" converts to 12 with used = 2, not 3, and is refused.
// stoull reports missing digits or overflow by throwing, which becomes false here; `out` is then
// left as it was.
bool ParseNumber(const std::string& s, int base, uint64_t& out) {
  if (s.empty()) return false;
  try {
    size_t used = 0;
    unsigned long long v = std::stoull(s, &used, base);
    if (used != s.size()) return false;
    out = v;
    return true;
  } catch (...) {
    return false;
  }
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Words split at blanks by hand: string streams would bring the C++ run-time's
// locale machinery into the test winscard.dll, loaded by every program start.
constexpr const char* kBlanks = " \t\n\v\f\r";

// The next word from `pos` on; empty at the end.
std::string NextWord(const std::string& s, size_t& pos) {
  size_t b = s.find_first_not_of(kBlanks, pos);
  if (b == std::string::npos) {
    pos = s.size();
    return {};
  }
  size_t e = s.find_first_of(kBlanks, b);
  if (e == std::string::npos) e = s.size();
  pos = e;
  return s.substr(b, e - b);
}

}  // namespace

std::optional<Scenario> ParseScenario(const std::string& text, std::string& error) {
  Scenario sc;
  std::string line;
  int lineNo = 0;
  bool insertSeen = false;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(lineNo) + ": " + why;
    return std::nullopt;
  };
  for (size_t next = 0; next < text.size();) {
    size_t end = text.find('\n', next);
    if (end == std::string::npos) end = text.size();
    line = text.substr(next, end - next);
    // Past the newline; for a last line without one this is size + 1, which ends the loop.
    next = end + 1;
    ++lineNo;
    size_t hash = line.find('#');
    // The cut comes before any directive is read, so a reader name or path cannot contain '#'.
    if (hash != std::string::npos) line.resize(hash);
    line = Trim(line);
    if (line.empty()) continue;
    size_t at = 0;
    std::string cmd = NextWord(line, at);
    // Names and paths use `rest` whole and so keep inner blanks; directives with several arguments
    // split it further with arg().
    std::string rest = Trim(line.substr(at));
    size_t argAt = 0;
    auto arg = [&] { return NextWord(rest, argAt); };
    if (cmd == "reader") {
      if (rest.empty()) return fail("reader needs a name");
      sc.readers.push_back(rest);
    } else if (cmd == "no-readers") {
      sc.readers.clear();
      sc.readers.push_back(std::string());  // marker: explicitly none
    } else if (cmd == "no-service") {
      sc.noService = true;
    } else if (cmd == "card") {
      // The declarators are evaluated left to right, so the words are taken in file order; missing
      // ones come back empty.
      std::string v = arg(), f = arg(), lc = arg();
      uint64_t nv, nf, nlc = 0x10;
      if (!ParseNumber(v, 16, nv) || nv > 0xFFFF || !ParseNumber(f, 10, nf) || nf > 8)
        return fail("card <hex version> <files 0..8> [hex life cycle]");
      if (!lc.empty() && (!ParseNumber(lc, 16, nlc) || nlc > 0xFF)) return fail("bad life-cycle byte");
      sc.version = uint16_t(nv), sc.files = int(nf), sc.lifeCycle = uint8_t(nlc);
    } else if (cmd == "sample") {
      sc.sample = true;
    } else if (cmd == "image") {
      if (rest.empty()) return fail("image needs a path");
      sc.imagePath = rest;
    } else if (cmd == "save") {
      if (rest.empty()) return fail("save needs a path");
      sc.savePath = rest;
    } else if (cmd == "trace") {
      if (rest.empty()) return fail("trace needs a path");
      sc.tracePath = rest;
    } else if (cmd == "fault") {
      std::string ins = arg(), nth = arg(), kind = arg(), value = arg();
      ScenarioFault f;
      uint64_t n1, n2;
      if (!ParseNumber(ins, 16, n1) || n1 > 0xFF || !ParseNumber(nth, 10, n2))
        return fail("fault <hex ins> <nth> mute|status <sw>|length <delta>");
      f.ins = uint8_t(n1), f.nth = size_t(n2), f.kind = kind;
      if (kind == "status") {
        uint64_t sw;
        if (!ParseNumber(value, 16, sw) || sw > 0xFFFF) return fail("fault status needs a hex status word");
        f.value = long(sw);
      } else if (kind == "length") {
        try {
          size_t used = 0;
          f.value = std::stol(value, &used);
          if (used != value.size()) return fail("bad length delta");
        } catch (...) {
          return fail("bad length delta");
        }
      } else if (kind != "mute") {
        return fail("unknown fault kind '" + kind + "'");
      }
      sc.faults.push_back(f);
    } else if (cmd == "at" || cmd == "when") {
      std::string when = arg(), what = arg(), count = arg();
      ScenarioEvent ev;
      if (cmd == "at" && !ParseNumber(when, 10, ev.atMs)) return fail("at <ms> <event>");
      if (cmd == "when") {
        if (when.empty()) return fail("when <path> <event>");
        ev.whenFile = when;
      }
      static const char* const kEvents[] = {"insert",       "remove",    "mute",        "unmute",
                                            "reader-error", "reader-ok", "remove-after"};
      if (std::find(std::begin(kEvents), std::end(kEvents), what) == std::end(kEvents))
        return fail("unknown event '" + what + "'");
      if (what == "remove-after" && !ParseNumber(count, 10, ev.arg)) return fail("remove-after <n>");
      ev.what = what;
      // Only timed inserts count: a "when ... insert" leaves the card present at the start.
      if (what == "insert" && cmd == "at") insertSeen = true;
      (cmd == "at" ? sc.events : sc.triggers).push_back(ev);
    } else {
      return fail("unknown directive '" + cmd + "'");
    }
  }
  if (sc.readers.empty()) sc.readers.push_back("OMNIKEY CardMan 3x21 0");
  // The marker goes after the default is filled in; the other way round, no-readers would end up
  // with the default reader.
  if (sc.readers.size() == 1 && sc.readers[0].empty()) sc.readers.clear();
  // Stable, so events with the same time keep their file order.
  std::stable_sort(sc.events.begin(), sc.events.end(),
                   [](const ScenarioEvent& a, const ScenarioEvent& b) { return a.atMs < b.atMs; });
  // A card that is inserted later is not there at the start.
  if (insertSeen) {
    // The earliest insert or remove decides: remove at 10 and insert at 20 means the card was
    // there from the start.
    for (const ScenarioEvent& e : sc.events) {
      if (e.what == "insert") {
        sc.cardAtStart = false;
        break;
      }
      if (e.what == "remove") break;
    }
  }
  return sc;
}

}  // namespace mxtest
