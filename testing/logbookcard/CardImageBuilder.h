// Builds logbook card files and card images in card (big-endian) order for
// tests and sample cards: card header, every record type, trip blocks with
// trips, dummies, correct sums, and deliberate damage on request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mxtest {

constexpr size_t kCardFileSize = 7768;

void PutBe16(std::vector<uint8_t>& b, size_t at, uint16_t v);
void PutBe32(std::vector<uint8_t>& b, size_t at, uint32_t v);
uint16_t GetBe16(const std::vector<uint8_t>& b, size_t at);
uint32_t GetBe32(const std::vector<uint8_t>& b, size_t at);
// Unsigned byte sum of b[from, to) into 16 bits.
uint16_t ByteSum(const std::vector<uint8_t>& b, size_t from, size_t to, uint16_t start = 0);

// One trip or event entry (28 bytes).
struct Trip {
  uint16_t lnr = 1;
  uint8_t kennung = 0x04;  // trip kind "T"
  uint8_t year = 26, month = 1, day = 1, hour = 8, minute = 0;
  uint16_t dauer = 0, gpsKm = 0, anzGRec = 0;
  uint8_t zweck = 0, kostenstelle = 0;
  uint32_t lat = 0, lon = 0, word = 0;
  std::vector<uint8_t> Bytes() const;
};

class CardFileBuilder {
 public:
  CardFileBuilder();

  // Card header.
  CardFileBuilder& Version(uint16_t v) { version_ = v; return *this; }
  CardFileBuilder& Driver(uint32_t d) { driver_ = d; return *this; }
  CardFileBuilder& Full(uint8_t f) { full_ = f; return *this; }
  CardFileBuilder& Flags(uint8_t f) { flags_ = f; return *this; }
  // Overrides of what Build() computes.
  CardFileBuilder& UsedLength(uint16_t n) { usedOverride_ = n; return *this; }
  CardFileBuilder& ParagraphCount(uint16_t n) { countOverride_ = n; return *this; }
  CardFileBuilder& BadHeaderSum() { badHeaderSum_ = true; return *this; }

  // Records, appended in order; each gets its correct sum.
  CardFileBuilder& Open(uint8_t sub, uint32_t value, uint8_t attached = 0);
  CardFileBuilder& Close(uint8_t sub, uint32_t value);
  CardFileBuilder& Save(uint8_t sub, uint32_t value, const std::vector<Trip>& entries = {},
                        std::optional<uint16_t> entryCount = std::nullopt);
  CardFileBuilder& Param(uint8_t sub, uint32_t value);
  CardFileBuilder& Param2(uint8_t sub, uint32_t value);
  CardFileBuilder& TripBlock(uint32_t fbId, uint32_t fzId, uint32_t endLnr,
                             const std::vector<Trip>& trips, bool cardFull = false,
                             uint8_t type = 0x80, uint32_t lat = 0, uint32_t lon = 0);
  CardFileBuilder& Dummy(uint8_t sub = 0);
  // Any bytes as a record; `paragraph` tells whether it counts.
  CardFileBuilder& Raw(std::vector<uint8_t> bytes, bool paragraph = true);
  // Damage the sum of the last record.
  CardFileBuilder& BreakLastSum();
  // Change one byte of the last record (no sum update).
  CardFileBuilder& PokeLast(size_t offset, uint8_t value);

  // The 7768-byte file; the used length and paragraph count follow the
  // records unless overridden.
  std::vector<uint8_t> Build() const;
  uint16_t Used() const;
  uint16_t Paragraphs() const { return paragraphs_; }

 private:
  std::vector<uint8_t> Record(uint8_t type, uint8_t sub, uint32_t value) const;
  void Append(std::vector<uint8_t> rec, bool paragraph);

  uint16_t version_ = 0x0100;
  uint32_t driver_ = 0;
  uint8_t full_ = 0, flags_ = 0;
  std::optional<uint16_t> usedOverride_, countOverride_;
  bool badHeaderSum_ = false;
  std::vector<uint8_t> body_;
  size_t lastRecord_ = 0;
  uint16_t paragraphs_ = 0;
  uint32_t seed_ = 0x1234;
};

// The card image: files joined in order.
std::vector<uint8_t> JoinFiles(const std::vector<std::vector<uint8_t>>& files);

// A realistic card of three files: parameters, open/close, saves with
// entries, trip blocks with trips of every kind and events, dummies.
std::vector<std::vector<uint8_t>> SampleCardFiles();

}  // namespace mxtest
