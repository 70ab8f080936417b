// A logbook card in software: card OS version, life cycle, the transparent
// logbook files 0x0101..0x0108 and the commands the card layer sends
// (GET DATA, SELECT by path, READ BINARY, UPDATE BINARY, and the
// personalisation: CREATE FILE and the life-cycle steps), with faults that
// tests switch on (mute card, card pulled after a command, wrong status
// words, short or long answers, files of another size).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace mxtest {

class VirtualLogbookCard {
 public:
  static constexpr uint16_t kFileSize = 7768;
  static constexpr uint16_t kFirstFile = 0x0101;
  static constexpr uint16_t kLastFile = 0x0108;

  // Status words the card answers with.
  static constexpr uint16_t kSwOk = 0x9000;
  static constexpr uint16_t kSwEndOfFile = 0x6282;  // fewer bytes than asked
  static constexpr uint16_t kSwWrongLength = 0x6700;
  static constexpr uint16_t kSwNoFileSelected = 0x6986;
  static constexpr uint16_t kSwFileNotFound = 0x6A82;
  static constexpr uint16_t kSwWrongP1P2 = 0x6A86;
  static constexpr uint16_t kSwWrongOffset = 0x6B00;
  static constexpr uint16_t kSwInsNotSupported = 0x6D00;
  static constexpr uint16_t kSwClaNotSupported = 0x6E00;

  // A fault applies to matching commands: `ins` 0xFF matches every
  // instruction; `nth` 0 matches every matching command, else only the nth
  // one (1-based, counted per rule).
  struct Fault {
    uint8_t ins = 0xFF;
    size_t nth = 0;
    bool mute = false;                 // no answer at all
    std::optional<uint16_t> status;    // answer this status word, no data
    int lengthDelta = 0;               // cut (<0) or pad (>0) the answer data

    static Fault Mute(uint8_t ins, size_t nth) {
      Fault f;
      f.ins = ins, f.nth = nth, f.mute = true;
      return f;
    }
    static Fault Status(uint8_t ins, size_t nth, uint16_t sw) {
      Fault f;
      f.ins = ins, f.nth = nth, f.status = sw;
      return f;
    }
    static Fault Length(uint8_t ins, size_t nth, int delta) {
      Fault f;
      f.ins = ins, f.nth = nth, f.lengthDelta = delta;
      return f;
    }
  };

  // Counters of what the card was sent.
  struct Counters {
    size_t commands = 0;          // every APDU received while present
    size_t getData = 0;
    size_t select = 0;
    size_t readBinary = 0;
    size_t updateBinary = 0;
    size_t other = 0;
    size_t bytesRead = 0;         // data bytes answered by READ BINARY
    size_t bytesWritten = 0;      // data bytes stored by UPDATE BINARY
  };

  // A card of `version` (0xC806, 0xC80B or 0xC002) with `files` logbook
  // files, each filled with zero bytes except for a freshly initialised
  // card header.
  explicit VirtualLogbookCard(uint16_t version = 0xC806, int files = 4, uint8_t lifeCycle = 0x10);

  std::vector<uint8_t> Atr() const;

  // One command APDU. Answer: data bytes followed by SW1 SW2; an empty
  // answer means the transmission failed (mute or removed card).
  std::vector<uint8_t> Transmit(const uint8_t* apdu, size_t n) {
    const auto a = Exchange(apdu, n);
    return {a.begin(), a.end()};
  }
  std::vector<uint8_t> Transmit(const std::vector<uint8_t>& apdu) {
    return Transmit(apdu.data(), apdu.size());
  }
  // The same answer, held by the card until its next command: no
  // allocation per command once the buffer has grown (a fuzz run sends
  // thousands).
  std::span<const uint8_t> Exchange(const uint8_t* apdu, size_t n);

  // Card identity.
  uint16_t Version() const { return version_; }
  void SetVersion(uint16_t v) { version_ = v; }
  uint8_t LifeCycle() const { return lifeCycle_; }
  void SetLifeCycle(uint8_t lc) { lifeCycle_ = lc; }
  // A card without GET DATA answers it with 6D00.
  void SetGetDataSupported(bool on) { getDataSupported_ = on; }
  uint16_t AvailableMemory() const { return availableMemory_; }
  void SetAvailableMemory(uint16_t v) { availableMemory_ = v; }

  // File store. Files may be given any size (a "file of another size").
  bool HasFile(uint16_t id) const { return files_.count(id) != 0; }
  std::vector<uint8_t>& File(uint16_t id) { return files_.at(id); }
  const std::vector<uint8_t>& File(uint16_t id) const { return files_.at(id); }
  void SetFile(uint16_t id, std::vector<uint8_t> bytes) { files_[id] = std::move(bytes); }
  void RemoveFile(uint16_t id) { files_.erase(id); }
  int FileCount() const;  // consecutive files from 0x0101
  // The files 0x0101.. in order, joined, as the card image holds them.
  std::vector<uint8_t> Image() const;
  // Replaces the files by `image` cut into 7768-byte files (size must be a
  // multiple of 7768, at most eight files).
  void SetImage(const std::vector<uint8_t>& image);

  // Presence and faults.
  bool Present() const { return present_; }
  void Insert();                      // present again, selection cleared
  void Remove() { present_ = false; }
  // The card is pulled right after it answered command number `n` (1-based,
  // counted from now); every later command fails.
  void RemoveAfter(size_t n) { removeAfter_ = counters_.commands + n; }
  void SetMute(bool mute) { mute_ = mute; }
  void AddFault(const Fault& f) { faults_.push_back({f, 0}); }
  void ClearFaults() {
    faults_.clear();
    removeAfter_.reset();
    mute_ = false;
  }

  // Power cycle: nothing selected.
  void Reset() { selected_.reset(); }

  const Counters& Count() const { return counters_; }
  void ResetCounters() {
    counters_ = {};
    log_.clear();
    personalisation_.clear();
  }
  // Every command received, in order, while logging is on (the default).
  const std::vector<std::vector<uint8_t>>& Log() const { return log_; }
  // Off: no command is copied into the logs (a fuzz run sends thousands).
  void SetLogging(bool on) { logging_ = on; }
  std::optional<uint16_t> Selected() const { return selected_; }
  // Personalisation commands received (classes 80, 84, D0), in order.
  const std::vector<std::vector<uint8_t>>& PersonalisationLog() const { return personalisation_; }

  // A freshly initialised card header followed by zero bytes.
  static std::vector<uint8_t> FreshFile();

 private:
  struct FaultState {
    Fault fault;
    size_t seen;
  };
  // Each writes the whole answer (data, then SW1 SW2) into answer_.
  void Answer(const uint8_t* apdu, size_t n);
  void GetData(uint8_t p1, uint8_t p2, size_t le);
  void Select(const uint8_t* apdu, size_t n);
  void SelectAnswer(uint16_t id);
  void ReadBinary(const uint8_t* apdu, size_t n);
  void UpdateBinary(const uint8_t* apdu, size_t n);
  void Personalise(const uint8_t* apdu, size_t n);
  void CreateFile(const uint8_t* apdu, size_t n);
  void Sw(uint16_t sw);     // the status word alone
  void EndSw(uint16_t sw);  // appended after the data

  uint16_t version_;
  uint8_t lifeCycle_;
  bool getDataSupported_ = true;
  uint16_t availableMemory_ = 0x7FFF;
  std::map<uint16_t, std::vector<uint8_t>> files_;
  std::optional<uint16_t> selected_;
  bool present_ = true;
  bool mute_ = false;
  bool logging_ = true;
  std::optional<size_t> removeAfter_;
  std::vector<FaultState> faults_;
  Counters counters_;
  std::vector<std::vector<uint8_t>> log_;
  std::vector<std::vector<uint8_t>> personalisation_;
  std::vector<uint8_t> answer_;
};

}  // namespace mxtest
