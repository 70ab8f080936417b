// Card files (".CHI") from the fuzzer written back onto a card of two files:
// whatever the file holds, only a file that reads back as a sound card may
// reach the card. The file is served from memory through the run-time
// layer's file system: no disk file per input.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "classlib/rtl/FileSystem.h"
#include "logbook/Cardfunc.h"
#include "logbook/Fbdef.h"
#include "logbook/tests/CardTestSupport.h"

namespace {

constexpr const char* kCardFile = "C:\\fuzz.CHI";

class MemoryFile final : public Filesystem::FileHandle {
 public:
  MemoryFile(const uint8_t* data, size_t size) : data_(data), size_(static_cast<int64_t>(size)) {}
  int64_t Read(void* buffer, int64_t count) override {
    const int64_t n = std::min(count, size_ - pos_);
    if (n <= 0) return 0;
    std::memcpy(buffer, data_ + pos_, static_cast<size_t>(n));
    pos_ += n;
    return n;
  }
  int64_t Write(const void*, int64_t) override { return -1; }
  int64_t Seek(int64_t offset, int origin) override {
    const int64_t base = origin == 0 ? 0 : origin == 1 ? pos_ : size_;
    if (base + offset < 0) return -1;
    return pos_ = base + offset;
  }
  bool Truncate() override { return false; }
  int64_t Size() override { return size_; }

 private:
  const uint8_t* data_;
  int64_t size_;
  int64_t pos_ = 0;
};

// One read-only file, the current input; nothing else exists.
class OneFileSystem final : public Filesystem::IFileSystem {
 public:
  const uint8_t* data = nullptr;
  size_t size = 0;

  bool FileExists(const std::string& name) override { return name == kCardFile; }
  bool DirectoryExists(const std::string& name) override { return name == "C:\\"; }
  bool CreateDir(const std::string&) override { return false; }
  bool RemoveDir(const std::string&) override { return false; }
  bool RemoveFile(const std::string&) override { return false; }
  bool RenameFile(const std::string&, const std::string&) override { return false; }
  std::string GetCurrentDir() override { return "C:\\"; }
  bool SetCurrentDir(const std::string&) override { return false; }
  std::unique_ptr<Filesystem::FindHandle> FindFirst(const std::string&, Filesystem::FindEntry&) override {
    return nullptr;
  }
  std::unique_ptr<Filesystem::FileHandle> OpenFile(const std::string& name, Filesystem::OpenMode mode,
                                                   int) override {
    if (name != kCardFile || mode != Filesystem::OpenMode::Read) return nullptr;
    return std::make_unique<MemoryFile>(data, size);
  }
};

// The card's files equal the fresh card's: compared in place, no image copied.
bool SameFiles(const mxtest::VirtualLogbookCard& a, const mxtest::VirtualLogbookCard& b) {
  for (uint16_t id = mxtest::VirtualLogbookCard::kFirstFile; id <= mxtest::VirtualLogbookCard::kLastFile;
       ++id) {
    if (a.HasFile(id) != b.HasFile(id)) return false;
    if (a.HasFile(id) && a.File(id) != b.File(id)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static cardtest::UiRecorder* ui = [] {
    auto* r = new cardtest::UiRecorder();
    r->Bind();
    return r;
  }();
  static OneFileSystem* files = [] {
    auto fs = std::make_shared<OneFileSystem>();
    Filesystem::SetCurrent(fs);
    return fs.get();
  }();
  files->data = data;
  files->size = size;
  // Every input starts on a fresh card. Assigning the fresh one over the
  // card of the last input reuses its files' memory instead of allocating
  // and clearing two new files per input.
  static const mxtest::VirtualLogbookCard fresh = [] {
    mxtest::VirtualLogbookCard c(0xC806, 2);
    c.SetLogging(false);
    return c;
  }();
  static mxtest::VirtualLogbookCard card = fresh;
  card = fresh;
  auto* term = new cardtest::CardTerminalDouble(card);
  Cardterm::CardTerminal = term;
  term->PollState();
  Cardfunc::ClearFileCache();
  ui->calls.clear();
  ui->dialogAnswers = {kCardFile, ""};
  const bool written = Fbdef::LoadFileToCard();
  if (!written && !SameFiles(card, fresh)) std::abort();  // refused, yet written
  // A file is written only when it passes the checks of a reading.
  if (written && !Fbdef::ReadAndShowCard()) std::abort();
  delete Cardterm::CardTerminal;
  Cardterm::CardTerminal = nullptr;
  // What this input left in the recorder and the file cache is freed by this
  // input: one whose allocations outlive it is run again to look for a leak.
  Cardfunc::ClearFileCache();
  ui->calls.clear();
  ui->list.clear();
  ui->dialogAnswers.clear();
  ui->messageAnswers.clear();
  return 0;
}
