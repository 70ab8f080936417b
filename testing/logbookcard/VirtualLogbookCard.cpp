/*
 * Plays a smart card at command level, with its files held in memory. Exchange counts and logs a
 * command, applies silence, injected faults and timed removal, and otherwise hands it to Answer,
 * which picks a handler by class and instruction byte. The handlers leave data followed by a
 * two-byte status in answer_, and Exchange returns a view of that buffer. Reading and updating
 * work on the file in selected_, so a select or a file creation has to come first.
 */
#include "testing/logbookcard/VirtualLogbookCard.h"

#include <algorithm>
#include <stdexcept>

namespace mxtest {

namespace {

uint16_t Be16(const uint8_t* p) {
  return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

}  // namespace

// Files get consecutive ids from kFirstFile. A count above 8 is cut to 8, and zero or less gives a
// card without files.
VirtualLogbookCard::VirtualLogbookCard(uint16_t version, int files, uint8_t lifeCycle)
    : version_(version), lifeCycle_(lifeCycle) {
  for (int i = 0; i < files && i < 8; ++i) files_[static_cast<uint16_t>(kFirstFile + i)] = FreshFile();
}

std::vector<uint8_t> VirtualLogbookCard::FreshFile() {
  std::vector<uint8_t> f(kFileSize, 0);
  // A valid header for a file without records, in the layout CardFileBuilder::Build writes:
  // version 0x0100 and used length 0x001C, the 28 header bytes. The sum in front is 0x01 + 0x1C =
  // 0x1D, so changing any of these bytes means changing the sum too.
  const uint8_t head[] = {0x00, 0x1D, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0x00, 0x1C};
  std::copy(std::begin(head), std::end(head), f.begin());
  return f;
}

// The low half of 0x8A states the number of historical bytes, ten here, so it must change along
// with the text or version bytes.
std::vector<uint8_t> VirtualLogbookCard::Atr() const {
  // T=1 only, ten historical bytes naming the card and its OS version.
  std::vector<uint8_t> atr = {0x3B,
                              0x8A,
                              0x80,
                              0x01,
                              'L',
                              'O',
                              'G',
                              'B',
                              'O',
                              'O',
                              'K',
                              0x00,
                              static_cast<uint8_t>(version_ >> 8),
                              static_cast<uint8_t>(version_ & 0xFF)};
  uint8_t tck = 0;
  // The check byte is the XOR of everything after the first byte, which the standard leaves out,
  // so the loop starts at 1.
  for (size_t i = 1; i < atr.size(); ++i) tck ^= atr[i];
  atr.push_back(tck);
  return atr;
}

// Counts from kFirstFile up to the first gap. With the first, second and fourth ids present the
// result is 2, and Image leaves out the fourth as well.
int VirtualLogbookCard::FileCount() const {
  int n = 0;
  while (n < 8 && HasFile(static_cast<uint16_t>(kFirstFile + n))) ++n;
  return n;
}

std::vector<uint8_t> VirtualLogbookCard::Image() const {
  std::vector<uint8_t> img;
  const int files = FileCount();
  img.reserve(size_t(files) * kFileSize);
  for (int i = 0; i < files; ++i) {
    const auto& f = File(static_cast<uint16_t>(kFirstFile + i));
    img.insert(img.end(), f.begin(), f.end());
  }
  return img;
}

// Replaces every file on the card, including those with other ids. An empty image is accepted and
// leaves no files. The selection is kept, and the read and update handlers look its id up again.
void VirtualLogbookCard::SetImage(const std::vector<uint8_t>& image) {
  if (image.size() % kFileSize != 0 || image.size() > 8u * kFileSize)
    throw std::invalid_argument("card image size");
  files_.clear();
  for (size_t i = 0; i * kFileSize < image.size(); ++i)
    files_[static_cast<uint16_t>(kFirstFile + i)] =
        std::vector<uint8_t>(image.begin() + static_cast<long>(i * kFileSize),
                             image.begin() + static_cast<long>((i + 1) * kFileSize));
}

void VirtualLogbookCard::Insert() {
  present_ = true;
  // The removal point is compared with the running command count, which is not reset here. Left in
  // place, it would pull the card again on the next command.
  removeAfter_.reset();
  selected_.reset();
}

void VirtualLogbookCard::Sw(uint16_t sw) {
  answer_.clear();
  EndSw(sw);
}

// Appends the status behind whatever data is already in answer_, whereas Sw drops the data first.
void VirtualLogbookCard::EndSw(uint16_t sw) {
  answer_.push_back(static_cast<uint8_t>(sw >> 8));
  answer_.push_back(static_cast<uint8_t>(sw & 0xFF));
}

// The returned span points into answer_, so its contents last only until the next call. An empty
// span means that the card gave no answer at all, not even a status.
std::span<const uint8_t> VirtualLogbookCard::Exchange(const uint8_t* apdu, size_t n) {
  answer_.clear();
  if (!present_ || apdu == nullptr) return {};
  ++counters_.commands;
  if (logging_) log_.emplace_back(apdu, apdu + n);
  // Decided before the command is handled but carried out at the end, so the command that reaches
  // the limit is still processed. With a limit of 5 the fifth command is answered and the sixth
  // meets an absent card.
  const bool pullAfter = removeAfter_ && counters_.commands >= *removeAfter_;
  // A silent card still counts and logs commands, but the fault counters below do not advance.
  if (mute_) {
    if (pullAfter) present_ = false;
    return {};
  }

  const uint8_t ins = n >= 2 ? apdu[1] : 0xFF;
  const Fault* hit = nullptr;
  // Each fault keeps its own count of matching commands, so the loop must not stop at the first
  // hit. An ins of 0xFF matches every command and an nth of 0 fires every time. With ins 0xB0 and
  // nth 2, only the second read is hit. If several fire at once, the last one wins.
  for (auto& fs : faults_) {
    if (fs.fault.ins != 0xFF && fs.fault.ins != ins) continue;
    ++fs.seen;
    if (fs.fault.nth == 0 || fs.fault.nth == fs.seen) hit = &fs.fault;
  }

  // A mute or status fault skips Answer, so the command changes nothing on the card: an update hit
  // this way writes no bytes.
  if (hit && hit->mute) {
    answer_.clear();
  } else if (hit && hit->status) {
    Sw(*hit->status);
  } else {
    Answer(apdu, n);
    // Changes only the data length and puts the original status back at the end. With 16 data
    // bytes, a delta of -3 leaves 13, and a cut larger than the data leaves the status alone. A
    // positive delta adds the bytes A5, A4, A7 and so on.
    if (hit && hit->lengthDelta != 0 && answer_.size() >= 2) {
      const uint16_t sw = Be16(&answer_[answer_.size() - 2]);
      answer_.resize(answer_.size() - 2);
      if (hit->lengthDelta < 0) {
        answer_.resize(answer_.size() - std::min(answer_.size(), static_cast<size_t>(-hit->lengthDelta)));
      } else {
        for (int i = 0; i < hit->lengthDelta; ++i) answer_.push_back(static_cast<uint8_t>(0xA5 ^ i));
      }
      EndSw(sw);
    }
  }
  if (pullAfter) present_ = false;
  return answer_;
}

// Expects at least the four header bytes, which the handlers then read without checking again. The
// class byte is tested first, so the personalisation classes never reach the switch.
void VirtualLogbookCard::Answer(const uint8_t* apdu, size_t n) {
  if (n < 4) return Sw(kSwWrongLength);
  if (apdu[0] == 0x80 || apdu[0] == 0x84 || apdu[0] == 0xD0) {
    ++counters_.other;
    return Personalise(apdu, n);
  }
  if (apdu[0] != 0x00) {
    ++counters_.other;
    return Sw(kSwClaNotSupported);
  }
  switch (apdu[1]) {
    case 0xCA:
      ++counters_.getData;
      if (!getDataSupported_) return Sw(kSwInsNotSupported);
      if (n != 5) return Sw(kSwWrongLength);
      return GetData(apdu[2], apdu[3], apdu[4]);
    case 0xA4:
      ++counters_.select;
      return Select(apdu, n);
    case 0xB0:
      ++counters_.readBinary;
      return ReadBinary(apdu, n);
    case 0xD6:
      ++counters_.updateBinary;
      return UpdateBinary(apdu, n);
    case 0xE0:
      ++counters_.other;
      return CreateFile(apdu, n);
    default:
      ++counters_.other;
      return Sw(kSwInsNotSupported);
  }
}

void VirtualLogbookCard::GetData(uint8_t p1, uint8_t p2, size_t le) {
  if (p1 != 0x01) return Sw(kSwWrongP1P2);
  answer_.clear();
  switch (p2) {
    case 0x82:
      answer_ = {static_cast<uint8_t>(version_ >> 8), static_cast<uint8_t>(version_)};
      break;
    case 0x83:
      answer_ = {lifeCycle_};
      break;
    case 0x85:
      answer_ = {static_cast<uint8_t>(availableMemory_ >> 8), static_cast<uint8_t>(availableMemory_)};
      break;
    default:
      return Sw(kSwWrongP1P2);
  }
  (void)le;  // the card answers its data whatever length was asked for
  EndSw(kSwOk);
}

// The id must exist, as at() throws otherwise. In the tagged form, 0x0E is the number of bytes
// after it (4 + 3 + 4 + 3 = 14) and has to follow any change to the fields. Other versions answer
// with a fixed 22 bytes.
void VirtualLogbookCard::SelectAnswer(uint16_t id) {
  const auto size = static_cast<uint16_t>(files_.at(id).size());
  const uint8_t sh = static_cast<uint8_t>(size >> 8), sl = static_cast<uint8_t>(size);
  const uint8_t ih = static_cast<uint8_t>(id >> 8), il = static_cast<uint8_t>(id);
  if (version_ == 0xC806 || version_ == 0xC80B) {
    // File control parameters: size (80), transparent (82), id (83).
    answer_ = {0x62, 0x0E, 0x80, 0x02, sh, sl, 0x82, 0x01, 0x01, 0x83, 0x02, ih, il, 0x8A, 0x01, 0x05};
    return;
  }
  answer_ = {0x00, sh, sl, ih, il, 0x01};
  answer_.insert(answer_.end(), 9, 0xFF);
  answer_.insert(answer_.end(), 7, 0x00);
}

void VirtualLogbookCard::Select(const uint8_t* apdu, size_t n) {
  const uint8_t p1 = apdu[2], p2 = apdu[3];
  if (n == 4) {  // the master file, no answer
    if (p1 != 0x00) return Sw(kSwWrongLength);
    selected_.reset();
    return Sw(kSwOk);
  }
  const size_t lc = apdu[4];
  if (n != 5 + lc && n != 6 + lc) return Sw(kSwWrongLength);
  // File data is returned only if the command carries a trailing length byte and P2 does not rule
  // it out. A 7-byte select gets just the status, and an 8-byte one can get the data.
  const bool wantAnswer = (p2 & 0x0C) == 0x00 && n == 6 + lc;
  if ((p1 != 0x00 && p1 != 0x08) || lc != 2) return Sw(kSwFileNotFound);
  const uint16_t id = Be16(apdu + 5);
  if (id == 0x3F00) {
    selected_.reset();
    return Sw(kSwOk);
  }
  // A failed select returns before selected_ is touched, so the earlier selection stays in force.
  if (!HasFile(id)) return Sw(kSwFileNotFound);
  selected_ = id;
  if (!wantAnswer) return Sw(kSwOk);
  SelectAnswer(id);
  EndSw(kSwOk);
}

void VirtualLogbookCard::ReadBinary(const uint8_t* apdu, size_t n) {
  if (n != 5) return Sw(kSwWrongLength);
  // With the top bit refused, P1 and P2 form a plain offset of at most 0x7FFF.
  if (apdu[2] & 0x80) return Sw(kSwWrongP1P2);
  const auto it = selected_ ? files_.find(*selected_) : files_.end();
  if (it == files_.end()) return Sw(kSwNoFileSelected);
  const auto& f = it->second;
  const size_t off = Be16(apdu + 2);
  // A length byte of 0 asks for 256 bytes.
  const size_t le = apdu[4] == 0 ? 256 : apdu[4];
  if (off >= f.size()) return Sw(kSwWrongOffset);
  // A read across the end returns what is left with the end-of-file status. In a 7768-byte file,
  // offset 7680 with length 0 yields 88 bytes, while offset 7768 is refused.
  const size_t got = std::min(le, f.size() - off);
  answer_.assign(f.begin() + static_cast<long>(off), f.begin() + static_cast<long>(off + got));
  counters_.bytesRead += got;
  EndSw(got < le ? kSwEndOfFile : kSwOk);
}

void VirtualLogbookCard::UpdateBinary(const uint8_t* apdu, size_t n) {
  if (n < 5 || apdu[4] == 0 || n != 5u + apdu[4]) return Sw(kSwWrongLength);
  if (apdu[2] & 0x80) return Sw(kSwWrongP1P2);
  const auto it = selected_ ? files_.find(*selected_) : files_.end();
  if (it == files_.end()) return Sw(kSwNoFileSelected);
  auto& f = it->second;
  const size_t off = Be16(apdu + 2);
  const size_t lc = apdu[4];
  // Unlike a read, an update that runs past the end is refused whole, before any byte is copied.
  // In a 7768-byte file, 8 bytes at offset 7760 fit and 9 do not.
  if (off + lc > f.size()) return Sw(kSwWrongOffset);
  std::copy(apdu + 5, apdu + 5 + lc, f.begin() + static_cast<long>(off));
  counters_.bytesWritten += lc;
  Sw(kSwOk);
}

// Only the class and instruction bytes decide the outcome. From state 0x30, a D0 E0 command leads
// to 0x10 and an activation step then to 0x20, where further steps change nothing. The 84 06
// command sets 0x34 from any state, and one activation step leads back to 0x10. The remaining
// accepted commands leave the state alone.
void VirtualLogbookCard::Personalise(const uint8_t* apdu, size_t n) {
  const uint8_t cla = apdu[0], ins = apdu[1];
  if (logging_) personalisation_.emplace_back(apdu, apdu + n);
  if (cla == 0x80 && ins == 0x10) {  // activation step
    if (lifeCycle_ == 0x10)
      lifeCycle_ = 0x20;
    else if (lifeCycle_ == 0x34)
      lifeCycle_ = 0x10;
    return Sw(kSwOk);
  }
  if (cla == 0x84 && ins == 0x06) {
    lifeCycle_ = 0x34;
    return Sw(kSwOk);
  }
  if (cla == 0xD0 && ins == 0xE0) {  // key object: leaves the initial state
    if (lifeCycle_ == 0x30) lifeCycle_ = 0x10;
    return Sw(kSwOk);
  }
  if ((cla == 0x84 && (ins == 0x20 || ins == 0x24 || ins == 0x40)) || (cla == 0xD0 && ins == 0x10))
    return Sw(kSwOk);
  Sw(kSwInsNotSupported);
}

void VirtualLogbookCard::CreateFile(const uint8_t* apdu, size_t n) {
  if (n < 5 || n != 5u + apdu[4]) return Sw(kSwWrongLength);
  const uint8_t* d = apdu + 5;
  const size_t lc = apdu[4];
  uint16_t id = 0, size = 0;
  if (lc >= 2 && d[0] == 0x62) {
    // File control parameters: 80 size, 83 id.
    for (size_t i = 2; i + 1 < lc;) {
      // Walks tag, length and value from behind the outer tag and its length byte, bounded by lc.
      // Unknown tags are skipped, and the check below must precede the reads of the value bytes.
      const uint8_t tag = d[i], len = d[i + 1];
      if (i + 2 + len > lc) return Sw(kSwWrongLength);
      if (tag == 0x80 && len == 2) size = static_cast<uint16_t>((d[i + 2] << 8) | d[i + 3]);
      if (tag == 0x83 && len == 2) id = static_cast<uint16_t>((d[i + 2] << 8) | d[i + 3]);
      i += 2u + len;
    }
  } else if (lc >= 5) {
    size = static_cast<uint16_t>((d[1] << 8) | d[2]);
    id = static_cast<uint16_t>((d[3] << 8) | d[4]);
  }
  // An id of 0 means that neither layout supplied one.
  if (id == 0) return Sw(kSwWrongLength);
  if (HasFile(id)) return Sw(0x6A89);
  // The new file is all zeros, without the header FreshFile writes, and is empty if no size was
  // given. It becomes the selected file, so an update can follow without a select.
  files_[id] = std::vector<uint8_t>(size, 0);
  selected_ = id;
  Sw(kSwOk);
}

}  // namespace mxtest
