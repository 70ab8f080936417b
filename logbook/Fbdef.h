// The logbook data model: the card image, reading and checking the card
// files, the record views that convert and list each record, card files
// (".CHI") and emptying a card.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "classlib/rtl/Exceptions.h"

namespace Fbdef {

constexpr int kFileSize = 7768;
constexpr int kMaxFiles = 8;
constexpr int kImageSize = kFileSize * kMaxFiles;

extern uint8_t CardImage[kImageSize];
extern int32_t anzfiles;

}  // namespace Fbdef

// Error of the card data: a code (above 99: format errors) and the
// resource id of the text that reports it.
class KardError : public Exception {
 public:
  KardError(int32_t code, int32_t textId);
  const char* ClassName() const override { return "KardError"; }
  int32_t code;
  int32_t textId;
};

// ---- Record views ------------------------------------------------------------
// A view lies over one record of the working buffer; fields are converted
// in place from card order (big-endian) to host order, which in the working
// buffer is always little-endian, read with explicit helpers.

class THeaderC {
 public:
  virtual ~THeaderC() = default;
  virtual THeaderC* Attach(uint8_t* record, bool cardOrder) = 0;
  // `end`: first byte after the used part of the file; never before the
  // record start.
  virtual bool Convert(const uint8_t* end);
  virtual int RecordSize();
  virtual uint8_t* NextRecord();
  virtual int ShowRecord();
  virtual bool Confirmed();
  virtual bool Counts();

  uint8_t* Data() const { return data_; }
  bool CardOrder() const { return cardOrder_; }

 protected:
  // Sum of record bytes 2..27 plus `start`, stored in the target order; the
  // card-order flag is toggled.
  void Finish(uint16_t start);
  // Room for `size` bytes from the record start up to `end`.
  bool Fits(const uint8_t* end, size_t size) const;
  // The listing line: text 800 with the value at offset 4, then `textId`.
  std::string ListingLine(int textId) const;

  uint8_t* data_ = nullptr;
  bool cardOrder_ = true;
  bool confirmed_ = false;
};

class THeaderOpen : public THeaderC {
 public:
  THeaderC* Attach(uint8_t* record, bool cardOrder) override;
  bool Convert(const uint8_t* end) override;
  int ShowRecord() override;
  uint8_t body[24] = {};
  uint8_t* bodyPtr = nullptr;
};

class THeaderClose : public THeaderC {
 public:
  THeaderC* Attach(uint8_t* record, bool cardOrder) override;
  bool Convert(const uint8_t* end) override;
  int ShowRecord() override;
  uint8_t body[24] = {};
  uint8_t* bodyPtr = nullptr;
};

class THeaderFahrt : public THeaderC {
 public:
  THeaderC* Attach(uint8_t* record, bool cardOrder) override;
  bool Convert(const uint8_t* end) override;
  int RecordSize() override;
  int ShowRecord() override;
  uint8_t* header = nullptr;
  uint16_t trips = 0;
};

class THeaderSave : public THeaderC {
 public:
  THeaderC* Attach(uint8_t* record, bool cardOrder) override;
  bool Convert(const uint8_t* end) override;
  int RecordSize() override;
  int ShowRecord() override;
  uint8_t body[24] = {};
  uint8_t* bodyPtr = nullptr;
  uint16_t entries = 0;
};

class THeaderParam : public THeaderC {
 public:
  THeaderC* Attach(uint8_t* record, bool cardOrder) override;
  bool Convert(const uint8_t* end) override;
  int ShowRecord() override;
  uint8_t body[24] = {};
  uint8_t* bodyPtr = nullptr;
};

class THeaderParam2 : public THeaderC {
 public:
  THeaderC* Attach(uint8_t* record, bool cardOrder) override;
  bool Convert(const uint8_t* end) override;
  int RecordSize() override;
  int ShowRecord() override;
  uint8_t copy[112] = {};
  uint8_t* recordPtr = nullptr;
};

class THeaderDummy : public THeaderC {
 public:
  THeaderC* Attach(uint8_t* record, bool cardOrder) override;
  bool Convert(const uint8_t* end) override;
  int ShowRecord() override;
  bool Counts() override;
};

class THeaderError : public THeaderC {
 public:
  THeaderC* Attach(uint8_t* record, bool cardOrder) override;
  bool Convert(const uint8_t* end) override;
};

// ---- The logbook data object -------------------------------------------------

class TFahrtenbuchDaten {
 public:
  TFahrtenbuchDaten();
  virtual ~TFahrtenbuchDaten();
  TFahrtenbuchDaten(const TFahrtenbuchDaten&) = delete;
  TFahrtenbuchDaten& operator=(const TFahrtenbuchDaten&) = delete;

  bool ReadCardContents();
  void ReadCardHeader(int fileIndex);
  void ValidateCardHeader();
  virtual THeaderC* SelectRecordView(uint8_t* record, bool cardOrder);
  bool EraseCardData();
  bool ResetCardData(bool write);
  bool InitCardImage(bool write, const uint8_t* header);
  bool WriteCardImage();
  void HandleCardError(const KardError& error);
  // Checks one card file (7768 bytes in card order) as a reading checks a
  // file of the card, listing nothing; throws the KardError a reading
  // would report.
  static void CheckCardFile(const uint8_t* file);

  int32_t imageSize = -1;
  uint8_t* cardHeader = nullptr;
  THeaderC* current = nullptr;
  std::vector<uint8_t> buffer;

 private:
  struct Quiet {};
  // For checks: leaves the card window's list alone.
  explicit TFahrtenbuchDaten(Quiet) {}
  void EnsureBuffer();
  // Converts the records of the file in the buffer up to the paragraph
  // count within the used length; `show` lists and logs them.
  void WalkRecords(uint16_t used, uint16_t count, bool show);
  THeaderOpen open_;
  THeaderClose close_;
  THeaderFahrt fahrt_;
  THeaderSave save_;
  THeaderParam param_;
  THeaderParam2 param2_;
  THeaderDummy dummy_;
  THeaderError error_;
};

namespace Fbdef {

bool ReadAndShowCard();
int OpenTheCard();
bool CheckHeaderSum(const uint8_t* header);
void SetHeaderSum(uint8_t* header);
bool SaveCardToFile();
bool LoadFileToCard();
bool ClearCard();
// The last reading found no logbook file on the card (a foreign card).
bool LastReadWasForeign();

// Helpers of the card files.
std::string ProposedFileName();
std::string ChiFilter();
std::string ChiPath(const std::string& chosen);

// Little-endian reads of converted (host-order) fields in the working
// buffer, big-endian reads of card-order bytes.
uint16_t Host16(const uint8_t* p);
uint32_t Host32(const uint8_t* p);
uint16_t Card16(const uint8_t* p);
uint32_t Card32(const uint8_t* p);

}  // namespace Fbdef
