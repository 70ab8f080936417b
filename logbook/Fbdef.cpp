#include "logbook/Fbdef.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

#include "appcore/Globals.h"
#include "appcore/Log.h"
#include "appcore/Translator.h"
#include "classlib/rtl/FileSystem.h"
#include "classlib/rtl/Streams.h"
#include "logbook/CardUi.h"
#include "logbook/Cardfunc.h"

using Translator::FormatText;

namespace Fbdef {

uint8_t CardImage[kImageSize];
int32_t anzfiles = 0;

namespace {

bool lastReadForeign = false;
constexpr size_t kLineLimit = 199;    // the listing line buffer of 200 bytes
constexpr size_t kDriverLimit = 255;  // the driver line buffer of 256 bytes

void Swap16At(uint8_t* p) { std::swap(p[0], p[1]); }
void Swap32At(uint8_t* p) {
  std::swap(p[0], p[3]);
  std::swap(p[1], p[2]);
}

uint16_t SumBytes(const uint8_t* p, size_t n, uint16_t start = 0) {
  uint16_t s = start;
  for (size_t i = 0; i < n; ++i) s = static_cast<uint16_t>(s + p[i]);
  return s;
}

void PutHost16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void PutCard16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}

// Trip layout: 16-bit at 0, 8, 10, 12; 32-bit at 16, 20, 24.
void ConvertTrip(uint8_t* t) {
  for (size_t at : {0, 8, 10, 12}) Swap16At(t + at);
  for (size_t at : {16, 20, 24}) Swap32At(t + at);
}

void ReportCardError(const KardError& e) {
  // The access has ended: the busy window must not stay behind the report.
  Cardfunc::EndCardAccess();
  Cardui::SetCursor(Cardui::kCursorDefault);
  Cardui::HideCardStatus(true);
  Cardui::MessageById(0, 0x10, e.textId);
}

}  // namespace

uint16_t Host16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Host32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Card16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t Card32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

bool CheckHeaderSum(const uint8_t* header) {
  return SumBytes(header + 2, 26) == Host16(header);
}

void SetHeaderSum(uint8_t* header) { PutHost16(header, SumBytes(header + 2, 26)); }

bool LastReadWasForeign() { return lastReadForeign; }

}  // namespace Fbdef

using namespace Fbdef;

KardError::KardError(int32_t c, int32_t id)
    : Exception("KardError " + std::to_string(c)), code(c), textId(id) {}

// ---- THeaderC ----------------------------------------------------------------

bool THeaderC::Convert(const uint8_t*) {
  Finish(0);
  return true;
}
int THeaderC::RecordSize() { return 28; }
uint8_t* THeaderC::NextRecord() { return data_ + RecordSize(); }
int THeaderC::ShowRecord() { return 0; }
bool THeaderC::Confirmed() { return confirmed_; }
bool THeaderC::Counts() { return true; }

void THeaderC::Finish(uint16_t start) {
  const uint16_t sum = SumBytes(data_ + 2, 26, start);
  if (cardOrder_)
    PutHost16(data_, sum);
  else
    PutCard16(data_, sum);
  cardOrder_ = !cardOrder_;
}

bool THeaderC::Fits(const uint8_t* end, size_t size) const {
  return end >= data_ && static_cast<size_t>(end - data_) >= size;
}

std::string THeaderC::ListingLine(int textId) const {
  std::string line = FormatText(LoadText(800), {Host32(data_ + 4)}, kLineLimit);
  line += FormatText(LoadText(textId), {}, kLineLimit);
  if (line.size() > kLineLimit) line.resize(kLineLimit);
  return line;
}

namespace {

int BySub(uint8_t sub, int zero, int one, int other) {
  return sub == 0 ? zero : sub == 1 ? one : other;
}

}  // namespace

// ---- THeaderOpen -------------------------------------------------------------

THeaderC* THeaderOpen::Attach(uint8_t* record, bool cardOrder) {
  data_ = record;
  bodyPtr = record + 4;
  cardOrder_ = cardOrder;
  return this;
}

bool THeaderOpen::Convert(const uint8_t* end) {
  if (!Fits(end, 28)) return false;
  for (size_t at : {4, 8, 16, 20, 24}) Swap32At(data_ + at);
  Swap16At(data_ + 12);
  Finish(0);
  const size_t n = data_[14];
  if (n == 0) return true;
  if (!Fits(end, 56 + 28 * n)) return false;
  for (size_t k = 0; k < n; ++k) {
    uint8_t* e = data_ + 56 + 28 * k;
    PutCard16(e, SumBytes(e + 2, 26));
    if (e[2] != 0 && e[2] != 0x70) return false;
    for (size_t at : {12, 16, 20}) Swap32At(e + at);
  }
  return true;
}

int THeaderOpen::ShowRecord() {
  const std::string line = ListingLine(BySub(data_[3], 808, 809, 810));
  std::memcpy(body, bodyPtr, sizeof body);
  Cardui::ListAdd(line);
  return 0;
}

// ---- THeaderClose ------------------------------------------------------------

THeaderC* THeaderClose::Attach(uint8_t* record, bool cardOrder) {
  data_ = record;
  bodyPtr = record + 4;
  cardOrder_ = cardOrder;
  return this;
}

bool THeaderClose::Convert(const uint8_t* end) {
  if (!Fits(end, 28)) return false;
  for (size_t at : {4, 8, 12}) Swap32At(data_ + at);
  Finish(0);
  return true;
}

int THeaderClose::ShowRecord() {
  const std::string line = ListingLine(BySub(data_[3], 805, 806, 807));
  std::memcpy(body, bodyPtr, sizeof body);
  Cardui::ListAdd(line);
  return 0;
}

// ---- THeaderParam ------------------------------------------------------------

THeaderC* THeaderParam::Attach(uint8_t* record, bool cardOrder) {
  data_ = record;
  bodyPtr = record + 4;
  cardOrder_ = cardOrder;
  return this;
}

bool THeaderParam::Convert(const uint8_t* end) {
  if (!Fits(end, 28)) return false;
  for (size_t at : {4, 8, 20}) Swap32At(data_ + at);
  for (size_t at : {14, 16, 24, 26}) Swap16At(data_ + at);
  Finish(0);
  return true;
}

int THeaderParam::ShowRecord() {
  const std::string line = ListingLine(BySub(data_[3], 811, 812, 813));
  std::memcpy(body, bodyPtr, sizeof body);
  Cardui::ListAdd(line);
  return 0;
}

// ---- THeaderSave -------------------------------------------------------------

THeaderC* THeaderSave::Attach(uint8_t* record, bool cardOrder) {
  data_ = record;
  bodyPtr = record + 4;
  cardOrder_ = cardOrder;
  return this;
}

bool THeaderSave::Convert(const uint8_t* end) {
  // The body lies within the first 28 bytes; they must be there before
  // anything is touched.
  if (!Fits(end, 28)) return false;
  for (size_t at : {4, 8, 16}) Swap32At(data_ + at);
  for (size_t at : {12, 14}) Swap16At(data_ + at);
  entries = data_[3] == 1 ? Host16(data_ + 14) : 0;
  if (!Fits(end, 28 + 28 * static_cast<size_t>(entries))) return false;
  uint16_t s = 0;
  for (size_t k = 0; k < entries; ++k) {
    uint8_t* e = data_ + 28 + 28 * k;
    s = SumBytes(e, 28, s);
    ConvertTrip(e);
  }
  Finish(s);
  return true;
}

int THeaderSave::RecordSize() { return 28 + 28 * entries; }

int THeaderSave::ShowRecord() {
  const uint8_t sub = data_[3];
  const int id = sub == 0 ? 802 : (sub == 1 || sub == 4) ? 803 : 804;
  const std::string line = ListingLine(id);
  std::memcpy(body, bodyPtr, sizeof body);
  Cardui::ListAdd(line);
  return 0;
}

// ---- THeaderParam2 -----------------------------------------------------------

THeaderC* THeaderParam2::Attach(uint8_t* record, bool cardOrder) {
  data_ = record;
  recordPtr = record;
  cardOrder_ = cardOrder;
  return this;
}

bool THeaderParam2::Convert(const uint8_t* end) {
  if (!Fits(end, 112)) return false;
  for (size_t at : {0, 101}) Swap16At(data_ + at);
  for (size_t at : {4, 8, 104, 108}) Swap32At(data_ + at);
  for (size_t block : {14, 27, 40, 53, 66})
    for (size_t at : {0, 4, 9}) Swap32At(data_ + block + at);
  return Host16(data_) == SumBytes(data_ + 2, 110);
}

int THeaderParam2::RecordSize() { return 112; }

int THeaderParam2::ShowRecord() {
  const std::string line = ListingLine(BySub(data_[3], 1431, 1432, 1433));
  std::memcpy(copy, recordPtr, sizeof copy);
  Cardui::ListAdd(line);
  return 0;
}

// ---- THeaderFahrt ------------------------------------------------------------

THeaderC* THeaderFahrt::Attach(uint8_t* record, bool cardOrder) {
  data_ = record;
  header = record + 4;
  cardOrder_ = cardOrder;
  return this;
}

bool THeaderFahrt::Convert(const uint8_t* end) {
  if (!Fits(end, 28)) return false;
  for (size_t at : {0, 4, 8, 12, 16}) Swap32At(header + at);
  Swap16At(header + 20);
  trips = Host16(header + 20) & 0x7FFF;
  if (!Fits(end, 28 + 28 * static_cast<size_t>(trips))) return false;
  uint16_t s = 0;
  for (size_t k = 0; k < trips; ++k) s = SumBytes(data_ + 28 + 28 * k, 28, s);
  Finish(s);
  return true;
}

int THeaderFahrt::RecordSize() { return 28 + 28 * trips; }

int THeaderFahrt::ShowRecord() {
  const std::string line = ListingLine(801);
  LogHexDump("TFahrtHeader", header, 24, false);
  const uint16_t anz = Host16(header + 20);
  LogPrintf(
      "TFahrtHeader:\r\nSeriennummer (FbId)=%d\r\nFahrzeugNummer(FzId)=%d\r\n"
      "Letzte Fahrt im Fb. (endLNr)=%d\r\nBreitengrad=%u, L\xE4ngengrad=%u\r\n"
      "Eintr\xE4ge /Fahrten im Absatz(AnzFahrt)=%u, Die Karte ist voll=%d\r\n",
      Host32(header), Host32(header + 4), Host32(header + 8), Host32(header + 12),
      Host32(header + 16), static_cast<uint32_t>(anz & 0x7FFF), (anz & 0x8000) ? 1 : 0);
  Cardui::ListAdd(line);
  for (int t = 1; t <= trips; ++t) {
    uint8_t* trip = data_ + 28 * t;
    LogPrintf("----------------Fahrt %d / %d-----------------", t, static_cast<int>(trips));
    LogHexDump("TFBFahrt.SN", trip, 28, false);
    ConvertTrip(trip);
    LogPrintf("LnrL=%u", Host16(trip));
    const uint8_t k = trip[2];
    if ((k & 0x80) == 0) {
      const int kind = (k >> 1) & 3;
      std::string letters = kind == 2 ? "T" : kind == 0 ? "D" : "P";
      if (k & 1) letters += "F";
      letters += " (Fahrt)";
      LogPrintf("KennungPD=%s\r\n", letters);
      LogPrintf("Jahr=%02u, Monat=%02u, Tag=%02u,  Stunde=%02u Minute=%02u", trip[3], trip[4],
                trip[5], trip[6], trip[7]);
      LogPrintf("Dauer=%u", Host16(trip + 8));
      LogPrintf("GPSkm=%u", Host16(trip + 10));
      LogPrintf("AnzGRec=%u", Host16(trip + 12));
      LogPrintf("Breitengrad=%u, L\xE4ngengrad=%u", Host32(trip + 16), Host32(trip + 20));
      LogPrintf("Zweck=%u, Kostenstelle=%u", trip[14], trip[15]);
    } else {
      const char* text = "Ereignis";
      switch (k & 0xE0) {
        case 0x80: text = "Stand mit laufendem Motor"; break;
        case 0xA0: text = "Tracking"; break;
        case 0xC0: text = "Zeitstempel"; break;
        default: break;
      }
      LogPrintf("KennungPD=%u (%s)\r\n", k, text);
    }
  }
  return 0;
}

// ---- THeaderDummy, THeaderError ----------------------------------------------

THeaderC* THeaderDummy::Attach(uint8_t* record, bool) {
  data_ = record;
  return this;
}
bool THeaderDummy::Convert(const uint8_t*) { return true; }
int THeaderDummy::ShowRecord() { return 0; }
bool THeaderDummy::Counts() { return false; }

THeaderC* THeaderError::Attach(uint8_t*, bool cardOrder) {
  cardOrder_ = cardOrder;
  return this;
}
bool THeaderError::Convert(const uint8_t*) { return false; }

// ---- TFahrtenbuchDaten -------------------------------------------------------

TFahrtenbuchDaten::TFahrtenbuchDaten() { Cardui::ListClear(); }

TFahrtenbuchDaten::~TFahrtenbuchDaten() {
  if (imageSize >= 0) {
    imageSize = -1;
    Cardfunc::EndCardAccess();
  }
}

void TFahrtenbuchDaten::EnsureBuffer() {
  if (buffer.size() >= static_cast<size_t>(imageSize)) return;
  try {
    buffer.clear();
    buffer.shrink_to_fit();
    buffer.resize(static_cast<size_t>(imageSize));
  } catch (const std::bad_alloc&) {
    throw KardError(1, 203);
  }
}

THeaderC* TFahrtenbuchDaten::SelectRecordView(uint8_t* record, bool cardOrder) {
  const uint8_t type = record[2];
  THeaderC* v;
  if (type & 0x80)
    v = &fahrt_;
  else if (type == 1)
    v = &open_;
  else if (type == 2)
    v = &close_;
  else if (type == 3)
    v = &save_;
  else if (type == 4)
    v = &param_;
  else if (type == 5)
    v = &param2_;
  else if (type == 0x70)
    v = &dummy_;
  else
    v = &error_;
  return v->Attach(record, cardOrder);
}

void TFahrtenbuchDaten::ReadCardHeader(int i) {
  if (imageSize <= 0) throw KardError(2, 353);
  EnsureBuffer();
  if (!Cardfunc::CardReadFile(static_cast<uint16_t>(0x0101 + i), buffer.data(), 28))
    throw KardError(2, 353);
  ValidateCardHeader();
}

void TFahrtenbuchDaten::ValidateCardHeader() {
  if (buffer.empty() || imageSize < 0) throw KardError(101, 350);
  cardHeader = buffer.data();
  LogHexDump("Kartenkopf:", cardHeader, 28, false);
  Cardfunc::SwapCardHeader(cardHeader);
  const uint16_t version = Host16(cardHeader + 2);
  LogPrintf("Version= x%04X (%u)", version, version);
  if (!CheckHeaderSum(cardHeader)) throw KardError(103, 352);
}

bool TFahrtenbuchDaten::ReadCardContents() {
  using Cardui::CardButton;
  Cardui::SetButtonEnabled(CardButton::WriteToFile, false);
  Cardui::SetButtonEnabled(CardButton::WriteToChi, false);
  Cardui::SetButtonVisible(CardButton::DeleteData, false);
  LogPrintf("============= Neue Karte wurde eingesteckt =====================");
  try {
    if (imageSize < 0) {
      imageSize = OpenTheCard();
      if (imageSize < 0) return false;
    }
    if (anzfiles == 0) {
      // No logbook file: a foreign card, or one that went away while it
      // was opened (already reported). An empty listing would look like a
      // successful reading.
      if (Cardfunc::CardLost()) return false;
      lastReadForeign = true;
      Cardui::HideCardStatus(true);
      Cardui::ShowCardErrorById(357);
      return false;
    }
    Cardui::SetButtonEnabled(CardButton::WriteToChi, true);
    for (int i = 0; i < anzfiles; ++i) {
      LogPrintf("-------------------------Filenummer=%d------------------------", i + 1);
      ReadCardHeader(i);
      const uint32_t driver = Host32(cardHeader + 4);
      std::string name, driverLine;
      if (driver != 0) {
        name = std::to_string(static_cast<int32_t>(driver));
        driverLine = FormatText(LoadText(820), {name}, kDriverLimit);
      } else {
        name = driverLine = LoadText(821);
      }
      LogPrintf("Fahrer= %s", name);
      const std::string full = LoadText(cardHeader[14] != 0 ? 822 : 823);
      const std::string flag = LoadText((cardHeader[16] & 1) ? 826 : 825);
      const std::string separator(50, '-');
      if (i == 0) {
        Cardui::ListAdd(driverLine);
        Cardui::ListAdd(full);
        Cardui::ListAdd(flag);
        Cardui::ListAdd(separator);
      }
      Log::LogPrintfArgs(full, {});
      Log::LogPrintfArgs(flag, {});
      Log::LogPrintfArgs(separator, {});
      const uint16_t used = Host16(cardHeader + 10);
      const uint16_t count = Host16(cardHeader + 12);
      // The used length must cover the header and stay within the file.
      if (used > kFileSize || used < 28) throw KardError(103, 356);
      if (used == 28) {
        const std::string empty = LoadText(824);
        if (i == 0) Cardui::ListAdd(empty);
        Log::LogPrintfArgs(empty, {});
        Cardui::SetButtonEnabled(CardButton::WriteToChi, true);
        Cardui::SetButtonEnabled(CardButton::WriteToFile, true);
        continue;
      }
      if (!Cardfunc::CardReadFile(static_cast<uint16_t>(0x0101 + i), buffer.data(), used))
        throw KardError(3, 354);
      ValidateCardHeader();
      WalkRecords(used, count, true);
    }
    Cardui::SetButtonEnabled(CardButton::WriteToFile, true);
    return true;
  } catch (const KardError& e) {
    HandleCardError(e);
    imageSize = -1;
    return false;
  }
}

void TFahrtenbuchDaten::WalkRecords(uint16_t used, uint16_t count, bool show) {
  uint8_t* const base = buffer.data();
  const uint8_t* const end = cardHeader + used;
  size_t pos = 28;
  uint16_t k = 0;
  while (pos < used && k < count) {
    if (show)
      LogPrintf("..........Absatz %u / %u ..............", static_cast<unsigned>(k + 1),
                static_cast<unsigned>(count));
    // The record head must lie within the used part before its type
    // byte is looked at.
    if (used - pos < 4) throw KardError(104, 355);
    THeaderC* view = SelectRecordView(base + pos, true);
    current = view;
    if (!view->Counts()) --k;
    if (!view->Convert(end)) throw KardError(104, 355);
    if (show) view->ShowRecord();
    pos += static_cast<size_t>(view->RecordSize());
    ++k;
  }
  if (k != count) throw KardError(103, 356);
}

void TFahrtenbuchDaten::CheckCardFile(const uint8_t* file) {
  TFahrtenbuchDaten d{Quiet{}};
  d.buffer.assign(file, file + kFileSize);
  d.cardHeader = d.buffer.data();
  Cardfunc::SwapCardHeader(d.cardHeader);
  if (!CheckHeaderSum(d.cardHeader)) throw KardError(103, 352);
  const uint16_t used = Host16(d.cardHeader + 10);
  const uint16_t count = Host16(d.cardHeader + 12);
  if (used > kFileSize || used < 28) throw KardError(103, 356);
  if (used > 28) d.WalkRecords(used, count, false);
}

void TFahrtenbuchDaten::HandleCardError(const KardError& e) {
  // Format errors are reported only; the card is never rewritten here.
  ReportCardError(e);
}

bool TFahrtenbuchDaten::EraseCardData() {
  Cardfunc::OperationGuard guard;
  try {
    if (imageSize < 0) {
      imageSize = OpenTheCard();
      if (imageSize < 0) return false;
    }
    ReadCardHeader(0);
    return ResetCardData(true);
  } catch (const KardError& e) {
    HandleCardError(e);
    imageSize = -1;
    return false;
  }
}

bool TFahrtenbuchDaten::ResetCardData(bool write) {
  uint8_t keep[28] = {};
  if (cardHeader != nullptr) {
    std::memcpy(keep, cardHeader, 28);
  } else {
    PutHost16(keep + 2, 0x0100);
  }
  return InitCardImage(write, keep);
}

bool TFahrtenbuchDaten::InitCardImage(bool write, const uint8_t* header) {
  try {
    if (imageSize < 0) {
      imageSize = OpenTheCard();
      if (imageSize < 0) return false;
    }
    if (imageSize == 0) return false;
    EnsureBuffer();
  } catch (const KardError& e) {
    HandleCardError(e);
    imageSize = -1;
    return false;
  }
  uint8_t keep[28];
  if (header != nullptr) std::memcpy(keep, header, 28);
  cardHeader = buffer.data();
  std::fill(buffer.begin(), buffer.begin() + imageSize, 0);
  if (header != nullptr)
    std::memcpy(cardHeader, keep, 28);
  else
    PutHost16(cardHeader + 2, 0x0100);
  PutHost16(cardHeader + 10, 28);
  PutHost16(cardHeader + 12, 0);
  PutHost16(cardHeader + 8, 0);
  return write ? WriteCardImage() : true;
}

bool TFahrtenbuchDaten::WriteCardImage() {
  cardHeader = buffer.data();
  SetHeaderSum(cardHeader);
  Cardfunc::SwapCardHeader(cardHeader);
  int written = 0, failed = 0;
  for (int i = 0; i < anzfiles; ++i) {
    if (Cardfunc::CardWriteFile(static_cast<uint16_t>(0x0101 + i), cardHeader, kFileSize))
      ++written;
    else
      ++failed;
  }
  Cardfunc::SwapCardHeader(cardHeader);
  // A card left half emptied must not pass as emptied.
  if (failed > 0) {
    Cardui::MessageById(0, 0x10, 358);
    return false;
  }
  return written > 0;
}

// ---- Free operations ---------------------------------------------------------

namespace Fbdef {

int OpenTheCard() {
  anzfiles = 0;
  while (anzfiles < kMaxFiles) {
    char line[48];
    std::snprintf(line, sizeof line, "OpenTheCard anzfiles=%d", static_cast<int>(anzfiles));
    Cardui::DebugTrace(line);
    const auto id = static_cast<uint16_t>(0x0101 + anzfiles);
    if (Cardfunc::CardOpen(id) != kFileSize) {
      // Only a file the card refuses ends the list; a card that went away
      // (already reported) must not pass for a card with fewer files.
      if (Cardfunc::LastOpenResult() != 2) {
        Cardfunc::EndCardAccess();
        return -1;
      }
      break;
    }
    if (!Cardfunc::CardReadFile(id, CardImage + anzfiles * kFileSize, kFileSize)) {
      // The read decided whether the card went away (reported then);
      // only a card still there is a read error.
      if (Cardfunc::LastAccessLostCard()) {
        Cardfunc::EndCardAccess();
        return -1;
      }
      throw KardError(100, 544);
    }
    ++anzfiles;
  }
  return anzfiles * kFileSize;
}

bool ReadAndShowCard() {
  Cardfunc::OperationGuard guard;
  std::memset(CardImage, 0, sizeof CardImage);
  lastReadForeign = false;
  Cardfunc::CardChanged = false;
  TFahrtenbuchDaten* d = new (std::nothrow) TFahrtenbuchDaten();
  if (d == nullptr) {
    Cardui::MessageById(0, 0x10, 203);
    return false;
  }
  const bool r = d->ReadCardContents();
  delete d;
  return r;
}

std::string ProposedFileName() {
  const Cardui::LocalTime t = Cardui::Now();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d%02d%02d%02d_", t.year % 100, t.month % 100,
                t.day % 100, t.hour % 100, t.minute % 100, t.second % 100);
  return buf;
}

std::string ChiFilter() { return LoadText(1404) + "(*" + ".CHI" + ")|*" + ".CHI"; }

std::string ChiPath(const std::string& chosen) {
  const size_t sep = chosen.find_last_of("\\/");
  std::string dir = sep == std::string::npos ? std::string() : chosen.substr(0, sep + 1);
  std::string name = sep == std::string::npos ? chosen : chosen.substr(sep + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.resize(dot);
  return dir + name + ".CHI";
}

namespace {

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::path(path), ec);
}

// A name that opens a device whatever extension follows it (NUL.CHI is
// the null device): the card file would go nowhere.
bool IsDeviceName(const std::string& path) {
  const size_t sep = path.find_last_of("\\/:");
  std::string stem = path.substr(sep == std::string::npos ? 0 : sep + 1);
  stem.resize(std::min(stem.size(), stem.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const char* name : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"})
    if (stem == name) return true;
  if (stem.size() != 4 || (stem.compare(0, 3, "COM") != 0 && stem.compare(0, 3, "LPT") != 0)) return false;
  const auto d = static_cast<unsigned char>(stem[3]);
  return (d >= '0' && d <= '9') || d == 0xB9 || d == 0xB2 || d == 0xB3;  // also superscript 1, 2, 3
}

// A file name (without its folder and extension) of blanks only: no name a
// card file could be found by again.
bool BlankName(const std::string& chosen) {
  const size_t sep = chosen.find_last_of("\\/");
  std::string name = sep == std::string::npos ? chosen : chosen.substr(sep + 1);
  name.resize(std::min(name.size(), name.find_last_of('.')));
  return !name.empty() && name.find_first_not_of(' ') == std::string::npos;
}

// Nothing there yet, or a regular file (not a device, pipe or folder).
bool FileOrNothing(const std::string& path) {
  std::error_code ec;
  const auto type = std::filesystem::status(std::filesystem::path(path), ec).type();
  return type == std::filesystem::file_type::not_found || type == std::filesystem::file_type::regular;
}

// The file holds exactly these bytes.
bool ReadsBack(Filesystem::IFileSystem& fs, const std::string& path, const uint8_t* bytes, size_t n) {
  auto f = fs.OpenFile(path, Filesystem::OpenMode::Read, fmShareDenyWrite);
  if (f == nullptr) return false;
  std::vector<uint8_t> got(n + 1);
  size_t have = 0;
  while (have < got.size()) {
    const int64_t r = f->Read(got.data() + have, static_cast<int64_t>(got.size() - have));
    if (r < 0) return false;
    if (r == 0) break;
    have += static_cast<size_t>(r);
  }
  return have == n && std::memcmp(got.data(), bytes, n) == 0;
}

// A name beside `path` that is not taken: the card file is written there
// first. It is never longer than the card file's own name (".CHI" at the
// least), so a path the system takes gives a temporary name it takes too.
std::string FreeNameBeside(Filesystem::IFileSystem& fs, const std::string& path) {
  const std::string dir = path.substr(0, path.find_last_of("\\/:") + 1);
  for (int i = 0; i < 1000; ++i) {
    const std::string name = dir + "~" + std::to_string(i);
    if (!fs.FileExists(name) && !fs.DirectoryExists(name)) return name;
  }
  return std::string();
}

// NotReplaced: written and proven, but the older file could not be
// replaced (held open by another program); the older file is kept.
enum class Written { Proven, NotOpened, NotProven, NotReplaced };

// Writes the card file; proven only when it reads back as written, since
// the card is emptied after it. It is written under a free name in the same
// folder and put in the place of `path` only once proven, so a full disk
// leaves an older card file of that name as it was; what failed is removed,
// so no partial card file stays behind to be taken for a saved card.
Written WriteProvenFile(const std::string& path, const uint8_t* bytes, size_t n) {
  Filesystem::IFileSystem& fs = Filesystem::Current();
  const std::string temp = FreeNameBeside(fs, path);
  if (temp.empty()) return Written::NotOpened;
  bool written = false;
  {
    auto f = fs.OpenFile(temp, Filesystem::OpenMode::Create, fmShareExclusive);
    if (f == nullptr) return Written::NotOpened;
    written = f->Write(bytes, static_cast<int64_t>(n)) == static_cast<int64_t>(n);
  }
  const bool proven = written && ReadsBack(fs, temp, bytes, n);
  if (proven && fs.RenameReplacing(temp, path)) return Written::Proven;
  fs.RemoveFile(temp);
  return proven ? Written::NotReplaced : Written::NotProven;
}

// Opening the card for a card-file operation; a KardError is reported here.
bool OpenForFileOperation(int& size) {
  try {
    size = OpenTheCard();
  } catch (const KardError& e) {
    ReportCardError(e);
    Cardfunc::EndCardAccess();
    return false;
  }
  return size >= 0;
}

}  // namespace

bool SaveCardToFile() {
  Cardfunc::OperationGuard guard;
  int size = anzfiles * kFileSize;
  if (anzfiles == 0 && !OpenForFileOperation(size)) return false;
  if (size == 0) {
    // Nothing to save: no logbook file on this card.
    Cardfunc::EndCardAccess();
    Cardui::MessageById(0, 0x10, 357);
    return false;
  }
  const std::string filter = ChiFilter();
  for (;;) {
    std::string name = ProposedFileName();
    if (!Cardui::SaveDialog(filter, name)) return false;
    if (BlankName(name)) {
      Cardui::MessageById(0, 0x10, 251, {name});
      continue;
    }
    const std::string path = ChiPath(name);
    // A device is never written to: the card would be emptied with its
    // data gone nowhere.
    if (IsDeviceName(path) || !FileOrNothing(path)) {
      Cardui::MessageById(0, 0x10, 252, {path});
      continue;
    }
    int kept = -1;
    if (Exists(path)) {
      if (Cardui::MessageById(0, 0x124, 1405, {path}) != 6) continue;
      kept = Globals::SavedAttributes(path);
      Globals::MakeWritable(path);
    }
    const Written w = WriteProvenFile(path, CardImage, static_cast<size_t>(size));
    if (w != Written::Proven) {
      // The older file stays as it was, read-only or hidden included.
      Globals::RestoreAttributes(path, kept);
      // 252 says a written file is incomplete: only for the bytes that did
      // not land.
      Cardui::MessageById(0, 0x10, w == Written::NotProven ? 252 : 251, {path});
      continue;
    }
    return true;
  }
}

namespace {

// Reads a card file whole: false when it cannot be read.
// Read through the run-time layer's file system, so the reading works on
// any file system the process installs, not only the disk.
bool ReadChiFile(const std::string& path, std::vector<uint8_t>& out, bool& opened) {
  opened = false;
  auto f = Filesystem::Current().OpenFile(path, Filesystem::OpenMode::Read, fmShareDenyNone);
  if (f == nullptr) return false;
  opened = true;
  out.clear();
  uint8_t chunk[4096];
  // The reading stops within one chunk after the largest image.
  const int64_t known = f->Size();
  if (known >= 0) out.reserve(static_cast<size_t>(std::min<int64_t>(known, kImageSize + sizeof chunk)));
  // One byte more than the largest image tells a file that is too long.
  while (out.size() <= static_cast<size_t>(kImageSize)) {
    const int64_t got = f->Read(chunk, sizeof chunk);
    if (got < 0) return false;
    if (got == 0) break;
    out.insert(out.end(), chunk, chunk + got);
  }
  return true;
}

// A card file fits the card: as many files as the card has, each passing
// the checks a reading of the card applies.
bool ChiFileFits(const std::vector<uint8_t>& bytes) {
  if (bytes.empty() || bytes.size() % kFileSize != 0) return false;
  if (bytes.size() / kFileSize != static_cast<size_t>(anzfiles)) return false;
  for (int i = 0; i < anzfiles; ++i) {
    try {
      TFahrtenbuchDaten::CheckCardFile(bytes.data() + static_cast<size_t>(i) * kFileSize);
    } catch (const KardError&) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool LoadFileToCard() {
  Cardfunc::OperationGuard guard;
  const std::string filter = ChiFilter();
  for (;;) {
    std::string name;
    if (!Cardui::OpenDialog(filter, name)) return false;
    const std::string path = ChiPath(name);
    int size = 0;
    if (!OpenForFileOperation(size)) return false;
    std::vector<uint8_t> bytes;
    bool opened = false;
    const bool read = ReadChiFile(path, bytes, opened);
    if (!opened) {
      Cardfunc::EndCardAccess();
      Cardui::MessageById(0, 0x10, 251, {path});
      continue;
    }
    if (!read || !ChiFileFits(bytes)) {
      // Nothing goes to the card from a file that does not fit it.
      Cardfunc::EndCardAccess();
      Cardui::MessageById(0, 0x10, 1407, {path});
      continue;
    }
    std::memset(CardImage, 0, sizeof CardImage);
    std::memcpy(CardImage, bytes.data(), std::min<size_t>(bytes.size(), static_cast<size_t>(size)));
    for (int i = 0; i < anzfiles; ++i) {
      if (!Cardfunc::CardWriteFile(static_cast<uint16_t>(0x0101 + i), CardImage + i * kFileSize,
                                   kFileSize)) {
        Cardfunc::EndCardAccess();
        Cardui::MessageById(0, 0x10, 358);
        return false;
      }
    }
    Cardfunc::EndCardAccess();
    return true;
  }
}

bool ClearCard() {
  Cardfunc::OperationGuard guard;
  TFahrtenbuchDaten* d = new (std::nothrow) TFahrtenbuchDaten();
  if (d == nullptr) {
    Cardui::MessageById(0, 0x10, 203);
    return false;
  }
  const bool r = d->ResetCardData(true);
  delete d;
  return r;
}

}  // namespace Fbdef
