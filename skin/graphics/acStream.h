// Byte-stream interface the zlib streams and the PNG reader work against
// until the run-time layer's TStream takes its place.
#pragma once

#include <cstdint>
#include <vector>

#include "classlib/rtl/System.h"

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TacStream : public TObject {
  MX_CLASS(TacStream, TObject)

 public:
  ~TacStream() override = default;
  virtual int32_t Read(void* buffer, int32_t count) = 0;
  virtual int32_t Write(const void* buffer, int32_t count) = 0;
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t p) { Seek(p, soBeginning); }
  int64_t Size();
  // Raise EReadError / EWriteError on a short transfer.
  void ReadBuffer(void* buffer, int32_t count);
  void WriteBuffer(const void* buffer, int32_t count);
};

class TacMemoryStream : public TacStream {
  MX_CLASS(TacMemoryStream, TacStream)

 public:
  TacMemoryStream() = default;
  explicit TacMemoryStream(std::vector<uint8_t> data) : data_(std::move(data)) {}
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  const std::vector<uint8_t>& Data() const { return data_; }
  std::vector<uint8_t>& Data() { return data_; }

 private:
  std::vector<uint8_t> data_;
  int64_t pos_ = 0;
};
