/*
 * Implements the stream helpers on top of the virtual Read, Write and Seek, and a growable
 * in-memory stream with one position for reading and writing.
 */
#include "skin/graphics/acStream.h"

#include <algorithm>
#include <cstring>

#include "classlib/rtl/Exceptions.h"

// Measures by seeking to the end, then puts the old position back.
int64_t TacStream::Size() {
  const int64_t pos = Seek(0, soCurrent);
  const int64_t size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

void TacStream::ReadBuffer(void* buffer, int32_t count) {
  // A zero count passes without a call; a short read raises after the position has already moved.
  if (count != 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TacStream::WriteBuffer(const void* buffer, int32_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

int32_t TacMemoryStream::Read(void* buffer, int32_t count) {
  if (count <= 0 || pos_ >= int64_t(data_.size())) return 0;
  const int64_t n = std::min<int64_t>(count, int64_t(data_.size()) - pos_);
  std::memcpy(buffer, data_.data() + pos_, size_t(n));
  pos_ += n;
  return int32_t(n);
}

int32_t TacMemoryStream::Write(const void* buffer, int32_t count) {
  if (count <= 0) return 0;
  const int64_t end = pos_ + count;
  // Writing past the end fills the gap with zeros: size 10, position 20 and 5 bytes give size 25.
  if (end > int64_t(data_.size())) data_.resize(size_t(end));
  std::memcpy(data_.data() + pos_, buffer, size_t(count));
  pos_ = end;
  return count;
}

int64_t TacMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  switch (origin) {
    case soBeginning:
      pos_ = offset;
      break;
    case soCurrent:
      pos_ += offset;
      break;
    case soEnd:
      pos_ = int64_t(data_.size()) + offset;
      break;
  }
  // Positions before the start become 0, while positions past the end are kept and read as empty.
  if (pos_ < 0) pos_ = 0;
  return pos_;
}
