/*
 * Tests the views that TFahrtenbuchDaten lays over a raw card record. SelectRecordView picks a
 * view by the type byte, and Convert checks the record against the end of the used bytes and turns
 * it into host order in place; for a closing record a second Convert turns it back. RecordSize
 * then tells the walk how far to go on. The tests build records by hand or cut them out of a built
 * file behind its 28-byte header.
 */
#include <cstring>

#include "logbook/tests/CardFixture.h"

namespace recordview_test {

using namespace cardtest;
using mxtest::ByteSum;
using mxtest::GetBe16;
using mxtest::PutBe16;
using mxtest::PutBe32;

namespace {

class RecordViewTest : public CardFixture {
 protected:
  // A record in a buffer of its own, followed by `room` spare bytes.
  uint8_t* Place(const std::vector<uint8_t>& rec, size_t used) {
    // The whole record is copied even when `used` is shorter, so a failure comes from the limit in
    // `end` and not from missing data. `rec` may be at most 64 bytes longer than `used`. Each call
    // refills the buffer, so views and pointers from an earlier call must not be used again.
    buf.assign(used + 64, 0xCC);
    std::copy(rec.begin(), rec.end(), buf.begin());
    end = buf.data() + used;
    return buf.data();
  }
  std::vector<uint8_t> buf;
  const uint8_t* end = nullptr;
  TFahrtenbuchDaten data;
};

// Bytes 0 and 1, the sum, stay zero. The filler puts 14 * 13 = 182 into byte 14 and 0x3845 into
// bytes 24 and 25, so tests must clear these where they serve as entry counts.
std::vector<uint8_t> Rec(uint8_t type, uint8_t sub, uint32_t value, size_t size = 28) {
  std::vector<uint8_t> r(size, 0);
  r[2] = type;
  r[3] = sub;
  PutBe32(r, 4, value);
  for (size_t i = 8; i < size; ++i) r[i] = static_cast<uint8_t>(i * 13);
  return r;
}

// A set top bit makes a trip block whatever the other bits are. Type 0x70 converts but is left out
// of the paragraph count; 0x71, 0x06 and 0x00 count but cannot be converted.
TEST_F(RecordViewTest, TypeByteChoosesTheView) {
  struct Case {
    uint8_t type;
    int size;  // after Convert; 0 = cannot convert
    bool counts;
  } cases[] = {{0x80, 28, true}, {0x85, 28, true}, {0xFF, 28, true}, {0x01, 28, true},
               {0x02, 28, true}, {0x04, 28, true}, {0x70, 28, false}, {0x71, 0, true},
               {0x06, 0, true},  {0x00, 0, true}};
  for (const auto& c : cases) {
    auto r = Rec(c.type, 0, 1);
    if (c.type & 0x80) PutBe16(r, 24, 0);
    if (c.type == 1) r[14] = 0;  // no attached entries
    THeaderC* v = data.SelectRecordView(Place(r, 200), true);
    EXPECT_EQ(v->Counts(), c.counts) << int(c.type);
    EXPECT_EQ(v->Convert(end), c.size != 0) << int(c.type);
    if (c.size) {
      EXPECT_EQ(v->RecordSize(), c.size) << int(c.type);
    }
  }
}

// A closing record is not refused for its sum; conversion puts the right one in its place. The
// second parameter record below is treated more strictly.
TEST_F(RecordViewTest, CloseWithAWrongSumConvertsAndCarriesTheRightOne) {
  auto r = Rec(2, 0, 77);
  PutBe16(r, 0, 0xBEEF);
  uint8_t* p = Place(r, 28);
  THeaderC* v = data.SelectRecordView(p, true);
  ASSERT_TRUE(v->Convert(end));
  EXPECT_FALSE(v->CardOrder());
  const uint16_t want = ByteSum(r, 2, 28);
  EXPECT_EQ(Fbdef::Host16(p), want);
  EXPECT_EQ(Fbdef::Host32(p + 4), 77u);
  // Converting back gives the card's bytes with the sum in card order.
  ASSERT_TRUE(v->Convert(end));
  EXPECT_EQ(GetBe16(std::vector<uint8_t>(p, p + 2), 0), want);
  EXPECT_EQ(0, std::memcmp(p + 2, r.data() + 2, 26));
}

TEST_F(RecordViewTest, RecordPastTheUsedLengthFails) {
  for (uint8_t type : {1, 2, 3, 4, 0x80}) {
    auto r = Rec(type, 0, 5);
    // With no trips in the block, the one missing byte is the only reason left for the failure.
    if (type == 0x80) PutBe16(r, 24, 0);
    THeaderC* v = data.SelectRecordView(Place(r, 27), true);
    EXPECT_FALSE(v->Convert(end)) << int(type);
  }
  THeaderC* v = data.SelectRecordView(Place(Rec(5, 0, 5, 112), 111), true);
  EXPECT_FALSE(v->Convert(end));
}

TEST_F(RecordViewTest, SecondParameterRecordChecksItsSum) {
  mxtest::CardFileBuilder b;
  b.Param2(0, 9);
  const auto file = b.Build();
  // Skips the file header, leaving the 112-byte record.
  std::vector<uint8_t> r(file.begin() + 28, file.begin() + 140);
  THeaderC* v = data.SelectRecordView(Place(r, 112), true);
  EXPECT_TRUE(v->Convert(end));
  EXPECT_EQ(v->RecordSize(), 112);
  r[50] ^= 0x40;
  v = data.SelectRecordView(Place(r, 112), true);
  EXPECT_FALSE(v->Convert(end));
}

TEST_F(RecordViewTest, SaveEntriesExistOnlyForSubTypeOne) {
  auto r = Rec(3, 3, 1);
  // A count of 10 would mean 28 + 10 * 28 = 308 bytes. Subtype 3 ignores it, so the size stays 28.
  PutBe16(r, 14, 10);
  THeaderC* v = data.SelectRecordView(Place(r, 28), true);
  ASSERT_TRUE(v->Convert(end));
  EXPECT_EQ(v->RecordSize(), 28);

  mxtest::Trip t;
  t.lnr = 0x0102;
  t.dauer = 0x0304;
  t.lat = 0x05060708;
  mxtest::CardFileBuilder b;
  b.Save(1, 2, {t, t});
  const auto file = b.Build();
  std::vector<uint8_t> s(file.begin() + 28, file.begin() + 28 + 84);
  uint8_t* p = Place(s, 84);
  v = data.SelectRecordView(p, true);
  ASSERT_TRUE(v->Convert(end));
  EXPECT_EQ(v->RecordSize(), 84);
  EXPECT_EQ(Fbdef::Host16(p), GetBe16(s, 0));  // the builder's sum is right
  // The entries begin at 28, so 56 is the second one, which shows that conversion does not stop
  // after the first.
  EXPECT_EQ(Fbdef::Host16(p + 56), 0x0102);  // entries converted
  EXPECT_EQ(Fbdef::Host32(p + 56 + 16), 0x05060708u);
  // The same record one byte short of its entries fails.
  v = data.SelectRecordView(Place(s, 83), true);
  EXPECT_FALSE(v->Convert(end));
}

TEST_F(RecordViewTest, TripBlockCountWithoutTheFullBit) {
  mxtest::CardFileBuilder b;
  b.TripBlock(1, 2, 3, {mxtest::Trip{}, mxtest::Trip{}}, true);
  const auto file = b.Build();
  std::vector<uint8_t> r(file.begin() + 28, file.begin() + 28 + 84);
  uint8_t* p = Place(r, 84);
  THeaderC* v = data.SelectRecordView(p, true);
  ASSERT_TRUE(v->Convert(end));
  EXPECT_EQ(v->RecordSize(), 84);
  // The top bit marks the full card and stays in the converted word; only the remaining 2 counts,
  // giving 28 + 2 * 28 = 84 bytes.
  EXPECT_EQ(Fbdef::Host16(p + 24), 0x8002);
  EXPECT_EQ(Fbdef::Host16(p), GetBe16(r, 0));
}

// The attached entries lie behind the record that follows the opening one, so with two of them
// they start at 56 and 84 and end at 112. Type 5 is refused there, while 0x70 and 0 are accepted.
TEST_F(RecordViewTest, OpenRecordChecksItsAttachedEntries) {
  auto r = Rec(1, 0, 1, 28 * 4);
  r[14] = 2;
  r[56 + 2] = 0x70;
  r[84 + 2] = 5;
  THeaderC* v = data.SelectRecordView(Place(r, 112), true);
  EXPECT_FALSE(v->Convert(end));
  r[84 + 2] = 0;
  uint8_t* p = Place(r, 112);
  v = data.SelectRecordView(p, true);
  ASSERT_TRUE(v->Convert(end));
  EXPECT_EQ(v->RecordSize(), 28);  // the walk meets the entries itself
  std::vector<uint8_t> e(p + 56, p + 84);
  // The entry gets its right sum but stays in card order, because the walk converts it later.
  EXPECT_EQ(GetBe16(e, 0), ByteSum(e, 2, 28));
  v = data.SelectRecordView(Place(r, 111), true);
  EXPECT_FALSE(v->Convert(end));  // the entries reach past the used length
}

TEST_F(RecordViewTest, ListingLinesAreBounded) {
  LoadTestLanguage({{"MRC_Msg0", std::string(300, 'x') + "%u%s%s%n"}, {"MRC_Msg5", "%s%d"}});
  auto r = Rec(2, 0, 77);
  THeaderC* v = data.SelectRecordView(Place(r, 28), true);
  ASSERT_TRUE(v->Convert(end));
  v->ShowRecord();
  ASSERT_EQ(ui.list.size(), 1u);
  // A line is cut to 199 characters, however long the language text is.
  EXPECT_EQ(ui.list[0], std::string(199, 'x'));
}

}  // namespace

}  // namespace recordview_test
