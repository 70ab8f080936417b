// Scenario of the test winscard.dll: the readers, the card and what happens
// to them over time. Parsed from a small text file named by the environment
// variable MX_WINSCARD_SCENARIO, one directive per line ('#' starts a comment):
//
//   reader <name>                 a reader (in order); none given: one reader
//                                 "OMNIKEY CardMan 3x21 0"
//   no-readers                    the reader list is empty
//   no-service                    SCardEstablishContext fails
//   card <version> <files> [lc]   the card model (hex version, file count,
//                                 hex life-cycle byte); default C806 4 10
//   sample                        the card holds the sample logbook image
//   image <path>                  the card holds this card image (.CHI bytes)
//   fault <ins> <nth> mute|status <sw>|length <delta>
//                                 a fault of the virtual card (hex ins/sw)
//   save <path>                   the card image is written here whenever the
//                                 context is released and at process end
//   trace <path>                  one line per PC/SC call is appended here
//   at <ms> <event>               an event, <ms> after the first context:
//                                 insert, remove, mute, unmute,
//                                 reader-error, reader-ok,
//                                 remove-after <n> (pulled after n commands)
//   when <path> <event>           an event, once the file <path> exists (a
//                                 test creates it when the program has got
//                                 where the event belongs; no wall clock)
//
// Without an "at ... insert" the card is in the reader from the start.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mxtest {

struct ScenarioEvent {
  uint64_t atMs = 0;
  std::string whenFile;  // set: fires once this file exists, not at atMs
  std::string what;
  uint64_t arg = 0;
};

struct ScenarioFault {
  uint8_t ins = 0xFF;
  size_t nth = 0;
  std::string kind;  // mute, status, length
  long value = 0;
};

struct Scenario {
  std::vector<std::string> readers;
  bool noService = false;
  uint16_t version = 0xC806;
  int files = 4;
  uint8_t lifeCycle = 0x10;
  bool sample = false;
  std::string imagePath;
  std::vector<ScenarioFault> faults;
  std::string savePath;
  std::string tracePath;
  std::vector<ScenarioEvent> events;    // sorted by time
  std::vector<ScenarioEvent> triggers;  // "when" events, in file order
  bool cardAtStart = true;
};

// Parses a scenario text. Returns nullopt and sets `error` on a bad line.
std::optional<Scenario> ParseScenario(const std::string& text, std::string& error);

}  // namespace mxtest
