/*
 * Moves bytes between files, memory blocks, strings and resources through one stream interface.
 * The base class builds exact transfers, copying and size queries on the virtual Read, Write and
 * Seek, so a derived stream supplies those three and overrides the rest where it can do better.
 * Each stream advances its own position as it transfers. Memory streams share a pointer and size
 * that the owner of the bytes must publish again whenever its storage moves. Resource streams get
 * their bytes from a replaceable source and hold on to it while they exist.
 */
#include "classlib/rtl/Streams.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "classlib/rtl/SysUtils.h"

#ifdef _WIN32
#include "classlib/rtl/Win32.h"
#endif

// ---------------------------------------------------------------------------
// TStream

void TStream::ReadBuffer(void* Buffer, Integer Count) {
  // A short transfer is an error here and is not retried, though the bytes that did arrive have
  // been consumed. A Count of 0 succeeds without calling Read, so Buffer is not touched.
  if (Count < 0 || (Count != 0 && Read(Buffer, Count) != Count)) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, Integer Count) {
  if (Count < 0 || (Count != 0 && Write(Buffer, Count) != Count)) throw EWriteError("Stream write error");
}

Int64 TStream::CopyFrom(TStream* Source, Int64 Count) {
  if (!Source) throw EStreamError("No source stream");
  // Zero means the whole source, which is rewound first; the destination keeps writing at its
  // current position. An empty source leaves Count at 0, so nothing is copied and 0 is returned.
  if (Count == 0) {
    Source->SetPosition(0);
    Count = Source->Size();
  }
  // Also catches a Size() of -1 from a source that cannot seek.
  if (Count < 0) throw EReadError("Stream read error");
  // Saved now because the loop counts Count down to 0.
  const Int64 result = Count;
  constexpr Integer kChunk = 0xF000;
  // One buffer serves all rounds and is no larger than needed. A Count of 100000 is copied as
  // 61440 and then 38560 bytes.
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min<Int64>(Count, kChunk)) + 1);
  while (Count > 0) {
    Integer n = static_cast<Integer>(std::min<Int64>(Count, kChunk));
    Source->ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    Count -= n;
  }
  return result;
}

Int64 TStream::Size() {
  // The size is found by moving to the end, so the old position is saved and restored; otherwise
  // asking for the size would disturb the next read.
  Int64 pos = Seek(0, soCurrent);
  Int64 end = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return end;
}

// By default a size request is ignored without an error; streams that can be resized override
// this.
void TStream::SetSize(Int64) {}

// ---------------------------------------------------------------------------
// THandleStream, TFileStream

THandleStream::THandleStream(std::unique_ptr<Filesystem::FileHandle> Handle) : handle_(std::move(Handle)) {}

Integer THandleStream::Read(void* Buffer, Integer Count) {
  if (!handle_ || Count <= 0) return 0;
  Int64 n = handle_->Read(Buffer, Count);
  if (n < 0) {
    // After a failed transfer the real file position is unknown. Marking it -1 makes the next
    // position query go to the handle instead of returning a stale number.
    position_ = -1;
    return 0;
  }
  if (position_ >= 0) position_ += n;
  return static_cast<Integer>(n);
}

Integer THandleStream::Write(const void* Buffer, Integer Count) {
  if (!handle_ || Count <= 0) return 0;
  Int64 n = handle_->Write(Buffer, Count);
  if (n < 0) {
    position_ = -1;
    return 0;
  }
  if (position_ >= 0) position_ += n;
  return static_cast<Integer>(n);
}

Int64 THandleStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  if (!handle_) return -1;
  // Answers Position() from the tracked value. Every other seek, and any query after a failure,
  // goes to the handle and refreshes position_, which becomes -1 again if that seek fails.
  if (Origin == soCurrent && Offset == 0 && position_ >= 0) return position_;
  position_ = handle_->Seek(Offset, static_cast<int>(Origin));
  return position_;
}

Int64 THandleStream::Size() {
  const Int64 known = handle_ ? handle_->Size() : -1;
  // A negative size from the handle means it does not know, so the seeking version of the base
  // class is used.
  return known >= 0 ? known : TStream::Size();
}

void THandleStream::SetSize(Int64 NewSize) {
  // The file is cut at the current position, so the seek must come first, and the stream is left
  // standing at the new end. Without a handle Seek returns -1, which differs from NewSize, so
  // handle_ is not dereferenced.
  if (NewSize < 0 || Seek(NewSize, soBeginning) != NewSize || !handle_->Truncate())
    throw EStreamError("Stream size could not be changed");
}

TFileStream::TFileStream(const AnsiString& FileName, Word Mode) : fileName_(FileName) {
  Filesystem::IFileSystem& fs = Filesystem::Current();
  // All bits of fmCreate must be set. The share mode sits in bits 4 to 7, apart from the access
  // mode in the low two bits: fmOpenRead | fmShareDenyWrite is 0x20, giving Read access and share
  // value 0x20.
  if ((Mode & fmCreate) == fmCreate) {
    handle_ = fs.OpenFile(FileName, Filesystem::OpenMode::Create, Mode & 0xF0);
    if (!handle_) throw EFCreateError("Cannot create file \"" + FileName + "\"");
    position_ = 0;
    return;
  }
  Filesystem::OpenMode m = Filesystem::OpenMode::Read;
  switch (Mode & 3) {
    case fmOpenWrite:
      m = Filesystem::OpenMode::Write;
      break;
    case fmOpenReadWrite:
      m = Filesystem::OpenMode::ReadWrite;
      break;
    default:
      m = Filesystem::OpenMode::Read;
      break;
  }
  handle_ = fs.OpenFile(FileName, m, Mode & 0xF0);
  if (!handle_) throw EFOpenError("Cannot open file \"" + FileName + "\"");
  position_ = 0;  // a file opens at its start
}

// ---------------------------------------------------------------------------
// memory streams

namespace {
// Memory streams stay below 2 GiB: every count is an Integer.
constexpr Int64 kMaxMemory = std::numeric_limits<Integer>::max();
}  // namespace

// Only records the block; ownership stays with the derived class, which must call this again after
// its storage moves or changes size.
void TCustomMemoryStream::SetPointer(void* Ptr, Int64 Size) {
  memory_ = Ptr;
  size_ = Size;
}

Integer TCustomMemoryStream::Read(void* Buffer, Integer Count) {
  if (Count <= 0 || position_ < 0 || position_ >= size_) return 0;
  // Position is below size_ here, so the difference is positive: with 10 bytes and position 7, a
  // request for 8 returns 3.
  Int64 n = std::min<Int64>(Count, size_ - position_);
  std::memcpy(Buffer, static_cast<const uint8_t*>(memory_) + position_, static_cast<size_t>(n));
  position_ += n;
  return static_cast<Integer>(n);
}

Int64 TCustomMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  Int64 base = Origin == soBeginning ? 0 : Origin == soCurrent ? position_ : size_;
  // Adding a positive Offset could overflow, so that is tested by subtraction before the sum is
  // formed. A refused seek leaves the position as it was.
  if ((Offset > 0 && base > std::numeric_limits<Int64>::max() - Offset) || base + Offset < 0) return -1;
  position_ = base + Offset;
  return position_;
}

void TCustomMemoryStream::SaveToStream(TStream* Stream) {
  // Writes the whole block whatever the current position is, and does not move it. The cast fits
  // because the derived streams here keep their size within an Integer.
  if (size_ > 0) Stream->WriteBuffer(memory_, static_cast<Integer>(size_));
}

void TCustomMemoryStream::SaveToFile(const AnsiString& FileName) {
  TFileStream f(FileName, fmCreate);
  SaveToStream(&f);
}

// Changes the actual size, not just the capacity. Resizing may move the bytes, so the pointer is
// published again at once. The range is checked first, so a refused size leaves the content
// unchanged.
void TMemoryStream::Reserve(Int64 NewSize) {
  if (NewSize < 0 || NewSize > kMaxMemory) throw EStreamError("Out of memory while expanding memory stream");
  data_.resize(static_cast<size_t>(NewSize));
  SetPointer(data_.empty() ? nullptr : data_.data(), NewSize);
}

Integer TMemoryStream::Write(const void* Buffer, Integer Count) {
  if (Count <= 0 || position_ < 0) return 0;
  Int64 end = position_ + Count;
  // With 4 bytes and position 10, writing 2 gives an end of 12; the resize zeroes bytes 4 to 9
  // before the copy. A write that ends inside the data leaves the size alone.
  if (end > Size()) Reserve(end);
  std::memcpy(data_.data() + position_, Buffer, static_cast<size_t>(Count));
  position_ = end;
  return Count;
}

void TMemoryStream::SetSize(Int64 NewSize) {
  Reserve(NewSize);
  if (position_ > NewSize) position_ = NewSize;
}

void TMemoryStream::Clear() {
  data_.clear();
  data_.shrink_to_fit();
  SetPointer(nullptr, 0);
  position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
  Stream->SetPosition(0);
  Int64 n = Stream->Size();
  // Sizing comes first so the read has room, and it rejects a negative or oversized source. This
  // stream's own position is not rewound; it is only pulled back if it lies past the new end.
  SetSize(n);
  if (n > 0) Stream->ReadBuffer(data_.data(), static_cast<Integer>(n));
}

void TMemoryStream::LoadFromFile(const AnsiString& FileName) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&f);
}

// ---------------------------------------------------------------------------
// resources

TResourceId::TResourceId(const char* name) {
  uintptr_t v = reinterpret_cast<uintptr_t>(name);
  // Tests the pointer's value without reading through it, so a null pointer becomes the number 0
  // rather than a string.
  if (v < 0x10000) {
    isId_ = true;
    id_ = static_cast<Word>(v);
  } else {
    name_ = name;
  }
}

AnsiString TResourceId::Text() const {
  return isId_ ? "#" + std::to_string(id_) : name_;
}

bool TResourceId::operator==(const TResourceId& other) const {
  // A number and a string never match, even when Text() gives "#10" for both.
  if (isId_ != other.isId_) return false;
  return isId_ ? id_ == other.id_ : Sysutils::AnsiSameText(name_, other.name_);
}

namespace Streams {

void ResourceTable::Add(const TResourceId& Name, const TResourceId& Type, std::vector<uint8_t> Data) {
  for (Entry& e : entries_) {
    // Replacing the data of an existing pair keeps each name and type unique, so the first match
    // in Lookup is the only one.
    if (e.name == Name && e.type == Type) {
      e.data = std::move(Data);
      return;
    }
  }
  entries_.push_back({Name, Type, std::move(Data)});
}

const void* ResourceTable::Lookup(const void*, const TResourceId& Name, const TResourceId& Type,
                                  Int64& Size) {
  static const uint8_t kEmpty = 0;
  for (const Entry& e : entries_) {
    if (e.name == Name && e.type == Type) {
      Size = static_cast<Int64>(e.data.size());
      // Null means not found, so an empty resource needs some other address; its Size of 0 keeps
      // the byte from being read.
      return e.data.empty() ? &kEmpty : e.data.data();
    }
  }
  return nullptr;
}

namespace {

#ifdef _WIN32
class Win32Resources : public ResourceSource {
 public:
  const void* Lookup(const void* Instance, const TResourceId& Name, const TResourceId& Type,
                     Int64& Size) override {
    HMODULE module = static_cast<HMODULE>(const_cast<void*>(Instance));
    LPCSTR name = Name.IsId() ? MAKEINTRESOURCEA(Name.Id()) : Name.Name().c_str();
    LPCSTR type = Type.IsId() ? MAKEINTRESOURCEA(Type.Id()) : Type.Name().c_str();
    HRSRC info = FindResourceA(module, name, type);
    if (!info) return nullptr;
    HGLOBAL h = LoadResource(module, info);
    if (!h) return nullptr;
    const void* p = LockResource(h);
    if (!p) return nullptr;
    Size = SizeofResource(module, info);
    return p;
  }
};
#endif

// The static is created on first use, which makes it usable from other static initialisers.
std::shared_ptr<ResourceSource>& Slot() {
  static std::shared_ptr<ResourceSource> s;
  return s;
}

}  // namespace

void SetResourceSource(std::shared_ptr<ResourceSource> Source) {
  Slot() = std::move(Source);
}

std::shared_ptr<ResourceSource> CurrentResourceSource() {
  auto& s = Slot();
  // The default is made on demand, so setting a null source takes effect here at the next request.
  // Off Windows that is a new, empty table.
  if (!s) {
#ifdef _WIN32
    s = std::make_shared<Win32Resources>();
#else
    s = std::make_shared<ResourceTable>();
#endif
  }
  return s;
}

}  // namespace Streams

TResourceStream::TResourceStream(const void* Instance, const TResourceId& ResName, const TResourceId& ResType)
    : source_(Streams::CurrentResourceSource()) {
  Int64 size = 0;
  const void* p = source_->Lookup(Instance, ResName, ResType, size);
  // A resource too large for Integer counts is reported as not found too.
  if (!p || size < 0 || size > kMaxMemory) throw EResNotFound("Resource " + ResName.Text() + " not found");
  SetPointer(const_cast<void*>(p), size);
}

Integer TResourceStream::Write(const void*, Integer) {
  throw EStreamError("Can't write to a read-only resource stream");
}

// ---------------------------------------------------------------------------
// TStringStream

Integer TStringStream::Read(void* Buffer, Integer Count) {
  if (Count <= 0 || position_ >= data_.size()) return 0;
  // Position never exceeds the size in this class, so the subtraction cannot wrap.
  const std::size_t n = std::min(static_cast<std::size_t>(Count), data_.size() - position_);
  std::memcpy(Buffer, data_.data() + position_, n);
  position_ += n;
  return static_cast<Integer>(n);
}

Integer TStringStream::Write(const void* Buffer, Integer Count) {
  if (Count <= 0) return 0;
  const std::size_t n = static_cast<std::size_t>(Count);
  // Compared by subtraction so that position plus length cannot overflow. Writing "XY" at position
  // 2 of "abcdef" gives "abXYef".
  if (n > data_.max_size() - position_) throw EStreamError("Stream too large");
  if (position_ + n > data_.size()) data_.resize(position_ + n);
  std::memcpy(&data_[position_], Buffer, n);
  position_ += n;
  return Count;
}

Int64 TStringStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  const Int64 size = Size();
  Int64 base = 0;
  if (Origin == soCurrent)
    base = static_cast<Int64>(position_);
  else if (Origin == soEnd)
    base = size;
  // Offset may be anything: clamp without overflowing.
  Int64 pos;
  // With size 10 and base 4, an Offset of 100 gives 10 and one of -5 gives 0. Unlike the memory
  // streams, this seek does not fail.
  if (Offset > 0)
    pos = Offset > size - base ? size : base + Offset;
  else
    pos = Offset < -base ? 0 : base + Offset;
  position_ = static_cast<std::size_t>(pos);
  return pos;
}

void TStringStream::SetSize(Int64 NewSize) {
  if (NewSize < 0 || static_cast<UInt64>(NewSize) > data_.max_size())
    throw EStreamError("Invalid stream size");
  data_.resize(static_cast<std::size_t>(NewSize));
  if (position_ > data_.size()) position_ = data_.size();
}

AnsiString TStringStream::ReadString(Integer Count) {
  if (Count <= 0 || position_ >= data_.size()) return AnsiString();
  const std::size_t n = std::min(static_cast<std::size_t>(Count), data_.size() - position_);
  AnsiString r = data_.substr(position_, n);
  position_ += n;
  return r;
}

void TStringStream::WriteString(const AnsiString& AString) {
  // Checked before the cast, which could otherwise turn a huge length into a wrong or negative
  // count.
  if (AString.size() > static_cast<std::size_t>(std::numeric_limits<Integer>::max()))
    throw EStreamError("String too long for a stream write");
  WriteBuffer(AString.data(), static_cast<Integer>(AString.size()));
}
