/*
 * Each record method fills a byte vector, stores the byte sum in its first two bytes and passes it
 * to Append, which extends body_ and tracks the last record's start and the paragraph count. Dummy
 * and Raw records go in without a computed sum. The damage methods then edit the last record in
 * place, so they must follow the record they are meant for. Build leaves the builder unchanged: it
 * writes a 28-byte header from the collected state and copies body_ behind it, leaving the rest of
 * the fixed-size file zero.
 */
#include "testing/logbookcard/CardImageBuilder.h"

#include <stdexcept>

namespace mxtest {

// Stores the high byte first, so 0x1234 becomes 12 34. The buffer must already be long enough, as
// at() throws std::out_of_range instead of growing it.
void PutBe16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b.at(at) = static_cast<uint8_t>(v >> 8);
  b.at(at + 1) = static_cast<uint8_t>(v);
}

void PutBe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  PutBe16(b, at, static_cast<uint16_t>(v >> 16));
  PutBe16(b, at + 2, static_cast<uint16_t>(v));
}

uint16_t GetBe16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>((b.at(at) << 8) | b.at(at + 1));
}

uint32_t GetBe32(const std::vector<uint8_t>& b, size_t at) {
  return (static_cast<uint32_t>(GetBe16(b, at)) << 16) | GetBe16(b, at + 2);
}

// Passing an earlier result as start carries one sum across several buffers, as Save and TripBlock
// do. It wraps at 16 bits: 0xFFFF plus a byte of 2 gives 1.
uint16_t ByteSum(const std::vector<uint8_t>& b, size_t from, size_t to, uint16_t start) {
  uint16_t s = start;
  for (size_t i = from; i < to; ++i) s = static_cast<uint16_t>(s + b.at(i));
  return s;
}

// The entry has no sum field of its own. The record that holds it adds these 28 bytes to its own
// sum.
std::vector<uint8_t> Trip::Bytes() const {
  std::vector<uint8_t> t(28, 0);
  PutBe16(t, 0, lnr);
  t[2] = kennung;
  t[3] = year;
  t[4] = month;
  t[5] = day;
  t[6] = hour;
  t[7] = minute;
  PutBe16(t, 8, dauer);
  PutBe16(t, 10, gpsKm);
  PutBe16(t, 12, anzGRec);
  t[14] = zweck;
  t[15] = kostenstelle;
  PutBe32(t, 16, lat);
  PutBe32(t, 20, lon);
  PutBe32(t, 24, word);
  return t;
}

CardFileBuilder::CardFileBuilder() = default;

// Bytes 0 and 1 stay zero for the sum, which the caller writes after its last change to the
// record. The filler depends on seed_ and on the current body size, so the same calls in the same
// order give the same bytes.
std::vector<uint8_t> CardFileBuilder::Record(uint8_t type, uint8_t sub, uint32_t value) const {
  std::vector<uint8_t> r(28, 0);
  r[2] = type;
  r[3] = sub;
  PutBe32(r, 4, value);
  // Fill the remaining fields with varied, reproducible bytes so byte order
  // mistakes show.
  uint32_t x = seed_ ^ (static_cast<uint32_t>(body_.size()) * 2654435761u);
  for (size_t i = 8; i < r.size(); ++i) {
    x = x * 1103515245u + 12345u;
    // Takes the byte from bits 16 to 23 because the low bits of this kind of generator repeat
    // after a short period.
    r[i] = static_cast<uint8_t>(x >> 16);
  }
  return r;
}

void CardFileBuilder::Append(std::vector<uint8_t> rec, bool paragraph) {
  // Must be read before the insert, while the body size is still the offset where the new record
  // starts.
  lastRecord_ = body_.size();
  body_.insert(body_.end(), rec.begin(), rec.end());
  if (paragraph) ++paragraphs_;
  // The header's 28 bytes count too, so the records may take 7768 - 28 = 7740 bytes. Build relies
  // on this limit when it copies body_.
  if (28 + body_.size() > kCardFileSize) throw std::length_error("card file overflow");
}

CardFileBuilder& CardFileBuilder::Open(uint8_t sub, uint32_t value, uint8_t attached) {
  auto r = Record(1, sub, value);
  // Replaces a filler byte, so it has to happen before the sum is taken.
  r[14] = attached;
  PutBe16(r, 0, ByteSum(r, 2, 28));
  Append(std::move(r), true);
  return *this;
}

CardFileBuilder& CardFileBuilder::Close(uint8_t sub, uint32_t value) {
  auto r = Record(2, sub, value);
  PutBe16(r, 0, ByteSum(r, 2, 28));
  Append(std::move(r), true);
  return *this;
}

// Entries are written only for sub 1, but the count in bytes 14 and 15 is set for every sub.
// Save(2, v, {}, 5) therefore gives a 28-byte record that states 5 entries, while sub 1 with two
// entries gives 28 + 2 * 28 = 84 bytes. The sum covers the entries and is stored last.
CardFileBuilder& CardFileBuilder::Save(uint8_t sub, uint32_t value, const std::vector<Trip>& entries,
                                       std::optional<uint16_t> entryCount) {
  auto r = Record(3, sub, value);
  PutBe16(r, 14, entryCount.value_or(static_cast<uint16_t>(entries.size())));
  uint16_t s = ByteSum(r, 2, 28);
  if (sub == 1) {
    for (const auto& e : entries) {
      auto b = e.Bytes();
      s = ByteSum(b, 0, b.size(), s);
      r.insert(r.end(), b.begin(), b.end());
    }
  }
  PutBe16(r, 0, s);
  Append(std::move(r), true);
  return *this;
}

CardFileBuilder& CardFileBuilder::Param(uint8_t sub, uint32_t value) {
  auto r = Record(4, sub, value);
  PutBe16(r, 0, ByteSum(r, 2, 28));
  Append(std::move(r), true);
  return *this;
}

// This record is 112 bytes long, so it does its own filling instead of using Record, which makes
// 28.
CardFileBuilder& CardFileBuilder::Param2(uint8_t sub, uint32_t value) {
  std::vector<uint8_t> r(112, 0);
  r[2] = 5;
  r[3] = sub;
  PutBe32(r, 4, value);
  uint32_t x = seed_ + static_cast<uint32_t>(body_.size());
  for (size_t i = 8; i < r.size(); ++i) {
    x = x * 1103515245u + 12345u;
    r[i] = static_cast<uint8_t>(x >> 16);
  }
  PutBe16(r, 0, ByteSum(r, 2, 112));
  Append(std::move(r), true);
  return *this;
}

CardFileBuilder& CardFileBuilder::TripBlock(uint32_t fbId, uint32_t fzId, uint32_t endLnr,
                                            const std::vector<Trip>& trips, bool cardFull,
                                            uint8_t type, uint32_t lat, uint32_t lon) {
  std::vector<uint8_t> r(28, 0);
  r[2] = type;
  r[3] = 0;
  PutBe32(r, 4, fbId);
  PutBe32(r, 8, fzId);
  PutBe32(r, 12, endLnr);
  PutBe32(r, 16, lat);
  PutBe32(r, 20, lon);
  // The low 15 bits hold the trip count and the top bit the card-full mark: 3 trips give 0x0003,
  // and 2 trips on a full card give 0x8002.
  PutBe16(r, 24, static_cast<uint16_t>((trips.size() & 0x7FFF) | (cardFull ? 0x8000 : 0)));
  r[26] = 0x5A;
  r[27] = 0xC3;
  uint16_t s = ByteSum(r, 2, 28);
  for (const auto& t : trips) {
    auto b = t.Bytes();
    s = ByteSum(b, 0, b.size(), s);
    r.insert(r.end(), b.begin(), b.end());
  }
  PutBe16(r, 0, s);
  Append(std::move(r), true);
  return *this;
}

// Adds 28 bytes to the used length but does not raise the paragraph count, and its sum field stays
// zero.
CardFileBuilder& CardFileBuilder::Dummy(uint8_t sub) {
  std::vector<uint8_t> r(28, 0);
  r[2] = 0x70;
  r[3] = sub;
  Append(std::move(r), false);
  return *this;
}

CardFileBuilder& CardFileBuilder::Raw(std::vector<uint8_t> bytes, bool paragraph) {
  Append(std::move(bytes), paragraph);
  return *this;
}

CardFileBuilder& CardFileBuilder::BreakLastSum() {
  // Flips the lowest bit of the sum's low byte, so a second call restores it. Without records,
  // at() throws.
  body_.at(lastRecord_ + 1) ^= 0x01;
  return *this;
}

CardFileBuilder& CardFileBuilder::PokeLast(size_t offset, uint8_t value) {
  body_.at(lastRecord_ + offset) = value;
  return *this;
}

uint16_t CardFileBuilder::Used() const {
  return usedOverride_.value_or(static_cast<uint16_t>(28 + body_.size()));
}

std::vector<uint8_t> CardFileBuilder::Build() const {
  std::vector<uint8_t> f(kCardFileSize, 0);
  PutBe16(f, 2, version_);
  PutBe32(f, 4, driver_);
  PutBe16(f, 10, Used());
  PutBe16(f, 12, countOverride_.value_or(paragraphs_));
  f[14] = full_;
  f[16] = flags_;
  // Taken after the overrides are in place, so a header with a forced length or count still has a
  // matching sum. Only BadHeaderSum makes it differ, by one.
  uint16_t sum = ByteSum(f, 2, 28);
  if (badHeaderSum_) sum = static_cast<uint16_t>(sum + 1);
  PutBe16(f, 0, sum);
  std::copy(body_.begin(), body_.end(), f.begin() + 28);
  return f;
}

std::vector<uint8_t> JoinFiles(const std::vector<std::vector<uint8_t>>& files) {
  std::vector<uint8_t> img;
  for (const auto& f : files) img.insert(img.end(), f.begin(), f.end());
  return img;
}

std::vector<std::vector<uint8_t>> SampleCardFiles() {
  std::vector<std::vector<uint8_t>> files;

  // Derives most fields from lnr so that entries differ in a predictable way: lnr 9 gives minute
  // 63 % 60 = 3 and dauer 24.
  auto trip = [](uint16_t lnr, uint8_t kennung, uint8_t day, uint8_t hour, uint16_t km) {
    Trip t;
    t.lnr = lnr;
    t.kennung = kennung;
    t.year = 26;
    t.month = 11;
    t.day = day;
    t.hour = hour;
    t.minute = static_cast<uint8_t>((lnr * 7) % 60);
    t.dauer = static_cast<uint16_t>(15 + lnr);
    t.gpsKm = km;
    t.anzGRec = static_cast<uint16_t>(lnr * 3);
    t.zweck = static_cast<uint8_t>(lnr % 4);
    t.kostenstelle = static_cast<uint8_t>(lnr % 3);
    t.lat = 48137154u + lnr;
    t.lon = 11576124u + lnr;
    t.word = 0xDEAD0000u + lnr;
    return t;
  };

  // The records add up to 616 bytes, so the used length is 644. The paragraph count is 8, as the
  // dummy is left out.
  CardFileBuilder f1;
  f1.Driver(4711).Flags(0x01)
      .Param(0, 100001)
      .Param2(1, 100002)
      .Open(0, 100003)
      .TripBlock(5550001, 77, 3,
                 {trip(1, 0x04, 2, 7, 23), trip(2, 0x05, 2, 17, 24), trip(3, 0x00, 3, 8, 112)})
      .Dummy()
      .Save(1, 100004, {trip(4, 0x02, 4, 9, 5), trip(5, 0x06, 4, 12, 8)})
      .TripBlock(5550001, 77, 7,
                 {trip(6, 0x03, 5, 6, 40), trip(7, 0x80, 5, 7, 0), trip(8, 0xB3, 5, 8, 0),
                  trip(9, 0xC0, 5, 9, 0), trip(10, 0xE1, 5, 10, 0)},
                 false, 0x85)
      .Close(1, 100005)
      .Save(2, 100006, {}, 5);
  files.push_back(f1.Build());

  CardFileBuilder f2;
  f2.Driver(0).Full(1)
      .Open(1, 200001)
      .Dummy(3)
      .TripBlock(5550002, 78, 12, {trip(11, 0x01, 6, 8, 3), trip(12, 0x07, 6, 9, 9)}, true, 0xFF)
      .Save(0, 200002)
      .Param(1, 200003)
      .Param2(0, 200004)
      .Close(0, 200005);
  files.push_back(f2.Build());

  CardFileBuilder f3;  // a file without records
  f3.Driver(0xFFFFFFFFu);
  files.push_back(f3.Build());
  return files;
}

}  // namespace mxtest
