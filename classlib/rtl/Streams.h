// Byte streams: the abstract TStream, memory streams, file streams over the
// file-system seam and read-only resource streams.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/FileSystem.h"
#include "classlib/rtl/System.h"

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

// TFileStream modes: one access mode, optionally or-ed with one share mode.
constexpr Word fmCreate = 0xFF00;
constexpr Word fmOpenRead = 0x0000;
constexpr Word fmOpenWrite = 0x0001;
constexpr Word fmOpenReadWrite = 0x0002;
constexpr Word fmShareCompat = 0x0000;
constexpr Word fmShareExclusive = 0x0010;
constexpr Word fmShareDenyWrite = 0x0020;
constexpr Word fmShareDenyRead = 0x0030;
constexpr Word fmShareDenyNone = 0x0040;

class TStream : public TObject {
  MX_CLASS(TStream, TObject)
 public:
  ~TStream() override = default;

  // Transfer up to Count bytes; the result is the number transferred (0 at
  // the end of the stream or for Count <= 0).
  virtual Integer Read(void* Buffer, Integer Count) = 0;
  virtual Integer Write(const void* Buffer, Integer Count) = 0;
  // New position, or -1 when the stream cannot move there.
  virtual Int64 Seek(Int64 Offset, TSeekOrigin Origin) = 0;

  // Exactly Count bytes or EReadError / EWriteError.
  void ReadBuffer(void* Buffer, Integer Count);
  void WriteBuffer(const void* Buffer, Integer Count);
  // Copies Count bytes from Source (Count = 0: all of Source, from its start).
  // Returns the number of bytes copied; a short source raises EReadError.
  Int64 CopyFrom(TStream* Source, Int64 Count);

  Int64 Position() { return Seek(0, soCurrent); }
  void SetPosition(Int64 Pos) { Seek(Pos, soBeginning); }
  virtual Int64 Size();
  virtual void SetSize(Int64 NewSize);
};

// A stream over an open file of the file-system seam. The stream follows its
// own position, so asking for it costs no system call; moving the handle
// other than through the stream is not seen.
class THandleStream : public TStream {
  MX_CLASS(THandleStream, TStream)
 public:
  explicit THandleStream(std::unique_ptr<Filesystem::FileHandle> Handle);
  ~THandleStream() override = default;
  Integer Read(void* Buffer, Integer Count) override;
  Integer Write(const void* Buffer, Integer Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  // The handle's size when it knows it (a file opened for reading), else by
  // seeking.
  Int64 Size() override;
  void SetSize(Int64 NewSize) override;  // EStreamError when the file refuses
  Filesystem::FileHandle* Handle() const { return handle_.get(); }

 protected:
  THandleStream() = default;
  std::unique_ptr<Filesystem::FileHandle> handle_;
  Int64 position_ = -1;  // -1: ask the handle
};

class TFileStream : public THandleStream {
  MX_CLASS(TFileStream, THandleStream)
 public:
  // fmCreate creates or truncates (EFCreateError); otherwise the file must
  // exist (EFOpenError).
  TFileStream(const AnsiString& FileName, Word Mode);
  ~TFileStream() override = default;
  const AnsiString& FileName() const { return fileName_; }

 private:
  AnsiString fileName_;
};

// Memory given by a derived class; reading and seeking only.
class TCustomMemoryStream : public TStream {
  MX_CLASS(TCustomMemoryStream, TStream)
 public:
  // Partial reads at the end; positions past the end read nothing.
  Integer Read(void* Buffer, Integer Count) override;
  // Any position >= 0 is allowed, also past the end; -1 for a negative one.
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  Int64 Size() override { return size_; }
  void* Memory() const { return memory_; }
  void SaveToStream(TStream* Stream);
  void SaveToFile(const AnsiString& FileName);

 protected:
  void SetPointer(void* Ptr, Int64 Size);
  Int64 position_ = 0;

 private:
  void* memory_ = nullptr;
  Int64 size_ = 0;
};

class TMemoryStream : public TCustomMemoryStream {
  MX_CLASS(TMemoryStream, TCustomMemoryStream)
 public:
  TMemoryStream() = default;
  ~TMemoryStream() override = default;
  // Writing past the end grows the stream; a gap is filled with zeros.
  Integer Write(const void* Buffer, Integer Count) override;
  // Keeps the position unless it lies beyond the new end. EStreamError when
  // the size is negative or too large.
  void SetSize(Int64 NewSize) override;
  void Clear();
  void LoadFromStream(TStream* Stream);
  void LoadFromFile(const AnsiString& FileName);

 private:
  void Reserve(Int64 NewSize);
  std::vector<uint8_t> data_;
};

// A stream over a string's bytes; DataString is the whole content.
class TStringStream : public TStream {
  MX_CLASS(TStringStream, TStream)
 public:
  explicit TStringStream(const AnsiString& AString = AnsiString()) : data_(AString) {}
  ~TStringStream() override = default;
  Integer Read(void* Buffer, Integer Count) override;
  // Overwrites from the position and grows the string when it runs past the
  // end; what follows the written bytes stays.
  Integer Write(const void* Buffer, Integer Count) override;
  // Positions are clamped to 0 .. Size.
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  Int64 Size() override { return static_cast<Int64>(data_.size()); }
  // Cuts or pads with zeros; the position stays within the new size.
  void SetSize(Int64 NewSize) override;
  // Up to Count bytes from the position.
  AnsiString ReadString(Integer Count);
  void WriteString(const AnsiString& AString);
  const AnsiString& DataString() const { return data_; }

 private:
  AnsiString data_;
  std::size_t position_ = 0;
};

// A resource name or type: a string, or a 16-bit number (the Windows
// MAKEINTRESOURCE form, which a const char* below 0x10000 also means).
class TResourceId {
 public:
  TResourceId(const char* name);
  TResourceId(const AnsiString& name) : name_(name) {}
  TResourceId(int id) : id_(static_cast<Word>(id)), isId_(true) {}
  bool IsId() const { return isId_; }
  Word Id() const { return id_; }
  const AnsiString& Name() const { return name_; }
  // "#10" for numbers, the name otherwise.
  AnsiString Text() const;
  bool operator==(const TResourceId& other) const;

 private:
  AnsiString name_;
  Word id_ = 0;
  bool isId_ = false;
};

namespace Streams {

constexpr int rtRCData = 10;  // RT_RCDATA

// Where TResourceStream finds resources. Windows builds start with the
// module's own resources; natively the table is empty until a test or the
// program installs one.
class ResourceSource {
 public:
  virtual ~ResourceSource() = default;
  // Pointer to the bytes (valid while the source lives) and their size, or null.
  virtual const void* Lookup(const void* Instance, const TResourceId& Name, const TResourceId& Type,
                             Int64& Size) = 0;
};

// An in-memory table; names and types match case-insensitively.
class ResourceTable : public ResourceSource {
 public:
  void Add(const TResourceId& Name, const TResourceId& Type, std::vector<uint8_t> Data);
  const void* Lookup(const void* Instance, const TResourceId& Name, const TResourceId& Type,
                     Int64& Size) override;

 private:
  struct Entry {
    TResourceId name, type;
    std::vector<uint8_t> data;
  };
  std::vector<Entry> entries_;
};

// Null restores the default.
void SetResourceSource(std::shared_ptr<ResourceSource> Source);
std::shared_ptr<ResourceSource> CurrentResourceSource();

}  // namespace Streams

// Read-only view of a resource. EResNotFound when there is none.
class TResourceStream : public TCustomMemoryStream {
  MX_CLASS(TResourceStream, TCustomMemoryStream)
 public:
  TResourceStream(const void* Instance, const TResourceId& ResName, const TResourceId& ResType);
  ~TResourceStream() override = default;
  Integer Write(const void* Buffer, Integer Count) override;  // EStreamError

 private:
  std::shared_ptr<Streams::ResourceSource> source_;  // keeps the bytes alive
};
