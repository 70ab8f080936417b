// The steps of a random sequence: the user's acts and the program's events,
// drawn from two weighted tables by a seed, written as text so that a
// failing sequence can be printed, replayed and shrunk.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace seqmodel {

enum class Side { Act, Event };

// One row of a table: what the step is called and how often it is drawn.
struct TOpRow {
  const char* Name;
  int Weight;
  Side Kind;
};

// The user's acts, sent as real input. Targets are picked when the step
// runs, from what is on the screen then (a = kind of target, b = which).
inline const std::vector<TOpRow>& Acts() {
  static const std::vector<TOpRow> rows = {
      {"press", 6, Side::Act},  {"move", 5, Side::Act},      {"release", 6, Side::Act},
      {"click", 14, Side::Act}, {"rclick", 5, Side::Act},    {"dblclick", 3, Side::Act},
      {"click2", 2, Side::Act}, {"drag", 6, Side::Act},      {"escape", 7, Side::Act},
      {"alt", 3, Side::Act},    {"arrow", 6, Side::Act},     {"enter", 4, Side::Act},
      {"tab", 2, Side::Act},    {"elsewhere", 3, Side::Act}, {"menurow", 8, Side::Act},
      {"f10", 3, Side::Act},    {"altkey", 3, Side::Act},    {"submenu", 6, Side::Act},
  };
  return rows;
}

// The program's events; c says where they run from: now (inside whatever
// loop holds the thread), a timer, the next event of a control or form, the
// next menu item's OnClick.
inline const std::vector<TOpRow>& Events() {
  static const std::vector<TOpRow> rows = {
      {"skin-off", 2, Side::Event},     {"skin-on", 2, Side::Event},      {"skin-change", 2, Side::Event},
      {"manager-free", 2, Side::Event}, {"manager-make", 2, Side::Event}, {"form-hide", 2, Side::Event},
      {"form-free", 1, Side::Event},    {"form-release", 1, Side::Event}, {"form-min", 2, Side::Event},
      {"form-restore", 3, Side::Event}, {"modal", 2, Side::Event},        {"capture", 3, Side::Event},
      {"hints", 2, Side::Event},        {"item-insert", 3, Side::Event},  {"item-remove", 2, Side::Event},
      {"item-move", 2, Side::Event},    {"item-hide", 2, Side::Event},    {"item-show", 1, Side::Event},
      {"item-free", 2, Side::Event},    {"item-other", 2, Side::Event},   {"items-clear", 1, Side::Event},
      {"item-rename", 1, Side::Event},  {"menu-rebuild", 2, Side::Event}, {"mdi-open", 2, Side::Event},
      {"mdi-close", 2, Side::Event},    {"control-free", 1, Side::Event}, {"popup", 2, Side::Event},
  };
  return rows;
}

struct TStep {
  std::string Op;
  int A = 0, B = 0, C = 0;
};

inline bool IsEvent(const std::string& op) {
  for (const auto& r : Events())
    if (op == r.Name) return true;
  return false;
}

// A small generator of our own: the same seed gives the same steps on every
// compiler and run-time.
struct TRand {
  uint64_t S;
  explicit TRand(uint64_t seed) : S(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
  uint32_t Next() {
    S ^= S >> 12;
    S ^= S << 25;
    S ^= S >> 27;
    return static_cast<uint32_t>((S * 0x2545F4914F6CDD1Dull) >> 32);
  }
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

inline const TOpRow& Draw(TRand& r, const std::vector<TOpRow>& rows) {
  int total = 0;
  for (const auto& x : rows) total += x.Weight;
  int pick = r.Below(total);
  for (const auto& x : rows) {
    if (pick < x.Weight) return x;
    pick -= x.Weight;
  }
  return rows.back();
}

// Steps of a seed: about two acts to one event.
inline std::vector<TStep> MakeSteps(uint64_t seed, int count) {
  TRand r(seed);
  std::vector<TStep> out;
  for (int i = 0; i < count; ++i) {
    const TOpRow& row = Draw(r, r.Below(3) == 0 ? Events() : Acts());
    TStep s{row.Name, r.Below(1000), r.Below(1000), r.Below(1000)};
    out.push_back(s);
  }
  return out;
}

// What the program looks like for a seed (skin, borders, resize modes).
struct TShape {
  int Skin = 0;  // 0 FORMS, 1 DARKFORMS, 2 EXFORMS
  bool Extended = false;
  bool SkinnedPopups = true;
  bool FullDrag = false;  // the system drags whole windows
};

inline TShape ShapeOf(uint64_t seed) {
  TRand r(seed ^ 0x5EEDull);
  TShape s;
  s.Skin = r.Below(3);
  s.Extended = r.Below(3) == 0;
  s.SkinnedPopups = r.Below(5) != 0;
  s.FullDrag = r.Below(2) == 0;
  return s;
}

inline std::string Encode(const std::vector<TStep>& steps) {
  std::string out;
  for (const auto& s : steps) {
    if (!out.empty()) out += ' ';
    out += s.Op + "." + std::to_string(s.A) + "." + std::to_string(s.B) + "." + std::to_string(s.C);
  }
  return out;
}

inline std::vector<TStep> Decode(const std::string& text) {
  std::vector<TStep> out;
  std::istringstream in(text);
  std::string tok;
  while (in >> tok) {
    TStep s;
    std::vector<std::string> parts;
    std::string cur;
    for (char ch : tok) {
      if (ch == '.') {
        parts.push_back(cur);
        cur.clear();
      } else {
        cur += ch;
      }
    }
    parts.push_back(cur);
    if (parts.size() != 4) continue;
    s.Op = parts[0];
    s.A = std::atoi(parts[1].c_str());
    s.B = std::atoi(parts[2].c_str());
    s.C = std::atoi(parts[3].c_str());
    out.push_back(s);
  }
  return out;
}

// Delta debugging: drops chunks, then single steps, as long as Fails still
// holds; answers the shortest list it kept.
inline std::vector<TStep> Shrink(std::vector<TStep> steps,
                                 const std::function<bool(const std::vector<TStep>&)>& Fails) {
  size_t chunk = steps.size() / 2;
  while (chunk >= 1) {
    bool dropped = false;
    for (size_t at = 0; at < steps.size();) {
      std::vector<TStep> trial(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(at));
      const size_t end = std::min(steps.size(), at + chunk);
      trial.insert(trial.end(), steps.begin() + static_cast<std::ptrdiff_t>(end), steps.end());
      if (!trial.empty() && Fails(trial)) {
        steps = trial;
        dropped = true;
      } else {
        at += chunk;
      }
    }
    if (!dropped) chunk /= 2;
  }
  return steps;
}

}  // namespace seqmodel
