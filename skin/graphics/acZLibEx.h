// zlib wrapper of the skin library: deflating/inflating streams, one-call
// buffer, string and stream functions, checksums, and the errors that turn
// zlib's negative results into exceptions.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/Streams.h"

using TZStreamRec = z_stream;

// Position in this list indexes the table in ZLevel; a new value must be added in both places.
enum TZCompressionLevel {
  zcNone,
  zcFastest,
  zcDefault,
  zcMax,
  zcLevel1,
  zcLevel2,
  zcLevel3,
  zcLevel4,
  zcLevel5,
  zcLevel6,
  zcLevel7,
  zcLevel8,
  zcLevel9
};
// Passed to zlib by value, so the order must follow zlib's strategy constants.
enum TZStrategy { zsDefault, zsFiltered, zsHuffman, zsRLE, zsFixed };
// Converted to zlib codes by position, from -1 downwards; reordering would change the reported
// error.
enum TZError { zeError, zeStreamError, zeDataError, zeMemoryError, zeBufferError, zeVersionError };

// Base of both directions' errors, so one handler can catch either. The code is zlib's: usually
// negative, but 2 when a stream asks for a preset dictionary.
class EZLibError : public Exception {
 public:
  explicit EZLibError(int code);
  explicit EZLibError(TZError error);
  // Keeps the code but replaces zlib's text, as the streams do for calls they do not support.
  EZLibError(int code, std::string message) : Exception(std::move(message)), code_(code) {}
  int ErrorCode() const { return code_; }
  const char* ClassName() const override { return "EZLibError"; }

 private:
  int code_ = 0;
};

class EZCompressionError : public EZLibError {
 public:
  using EZLibError::EZLibError;
  const char* ClassName() const override { return "EZCompressionError"; }
};

class EZDecompressionError : public EZLibError {
 public:
  using EZLibError::EZLibError;
  const char* ClassName() const override { return "EZDecompressionError"; }
};

// Shared state of the two incremental streams. It refers to the underlying stream without owning
// it, so that stream must live longer; copying is barred because the zlib state belongs to one
// object.
class TCustomZStream : public TStream {
  MX_CLASS(TCustomZStream, TStream)

 public:
  static constexpr int32_t BufferSize = 65536;
  explicit TCustomZStream(TStream& stream);
  ~TCustomZStream() override = default;
  TCustomZStream(const TCustomZStream&) = delete;
  TCustomZStream& operator=(const TCustomZStream&) = delete;

  // Progress notification, empty by default.
  TNotifyEvent OnProgress;

 protected:
  // Runs after a full block was written or a new block was read, not for each call and not for the
  // final flush in the destructor.
  virtual void DoProgress();
  TStream& FStream;
  // Where the underlying stream is expected to stand; compared before each transfer and updated
  // after blocks are moved.
  int64_t FStreamPos;
  TZStreamRec FZStream{};
  // Compressed data in both directions: output waiting to be written, or input waiting to be
  // inflated.
  uint8_t FBuffer[BufferSize];
};

// Write-only: Read raises, and Seek only reports the position. The zlib stream is completed by
// destruction, there being no separate finish call.
class TZCompressionStream : public TCustomZStream {
  MX_CLASS(TZCompressionStream, TCustomZStream)

 public:
  TZCompressionStream(TStream& dest, TZCompressionLevel level = zcDefault);
  TZCompressionStream(TStream& dest, TZCompressionLevel level, int windowBits, int memLevel,
                      TZStrategy strategy);
  // Finishes the zlib stream into the destination.
  ~TZCompressionStream() override;
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  float GetCompressionRate() const;
};

// Read-only: Write raises. It reads the source in blocks but, on reaching the stream's end, puts
// the source back right behind it.
class TZDecompressionStream : public TCustomZStream {
  MX_CLASS(TZDecompressionStream, TCustomZStream)

 public:
  explicit TZDecompressionStream(TStream& source);
  TZDecompressionStream(TStream& source, int windowBits);
  ~TZDecompressionStream() override;
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;

 private:
  // Takes the last inflate result and updates it, so that Read can tell whether the end was
  // reached.
  void DriveToStreamEnd(int& result);
  bool RefillInput();
};

namespace Aczlibex {

int ZLevel(TZCompressionLevel level);
int ZStrategy(TZStrategy strategy);
// Message for a zlib result code.
const char* ZErrorMessage(int code);

// Non-negative results pass; negative ones raise.
int ZCompressCheck(int code);
// Differs from ZCompressCheck only in the exception type.
int ZDecompressCheck(int code);

// These four return zlib's raw code without raising, so callers wrap them in a check. After
// success the record must be released with deflateEnd or inflateEnd to match.
int DeflateInit(TZStreamRec& s, int level);
int DeflateInit2(TZStreamRec& s, int level, int method, int windowBits, int memLevel, int strategy);
int InflateInit(TZStreamRec& s);
int InflateInit2(TZStreamRec& s, int windowBits);

void ZCompress(const void* inBuffer, int32_t inSize, std::vector<uint8_t>& out,
               TZCompressionLevel level = zcDefault);
void ZCompress2(const void* inBuffer, int32_t inSize, std::vector<uint8_t>& out, TZCompressionLevel level,
                int windowBits, int memLevel, TZStrategy strategy);
// The estimate only guides allocation; a wrong one changes neither the result nor its length.
void ZDecompress(const void* inBuffer, int32_t inSize, std::vector<uint8_t>& out, int32_t outEstimate = 0);
void ZDecompress2(const void* inBuffer, int32_t inSize, std::vector<uint8_t>& out, int32_t outEstimate,
                  int windowBits);

std::string ZCompressStr(const std::string& s, TZCompressionLevel level = zcDefault);
// Pairs with ZDecompressStrEx, not ZDecompressStr, because of the four length bytes in front.
std::string ZCompressStrEx(const std::string& s, TZCompressionLevel level = zcDefault);
std::string ZCompressStr2(const std::string& s, TZCompressionLevel level, int windowBits, int memLevel,
                          TZStrategy strategy);
std::string ZCompressStrWeb(const std::string& s);
std::string ZDecompressStr(const std::string& s);
// Raises when the string is shorter than the four-byte length prefix.
std::string ZDecompressStrEx(const std::string& s);
// The window bits must suit the format the data was written with, negative ones for raw deflate.
std::string ZDecompressStr2(const std::string& s, int windowBits);

// The stream functions work from the current positions and do not rewind either stream.
void ZCompressStream(TStream& inStream, TStream& outStream, TZCompressionLevel level = zcDefault);
void ZCompressStream2(TStream& inStream, TStream& outStream, TZCompressionLevel level, int windowBits,
                      int memLevel, TZStrategy strategy);
void ZCompressStreamWeb(TStream& inStream, TStream& outStream);
// Leaves the input right behind the zlib data, which requires an input that can seek when more
// data follows.
void ZDecompressStream(TStream& inStream, TStream& outStream);
void ZDecompressStream2(TStream& inStream, TStream& outStream, int windowBits);

uint32_t ZAdler32(uint32_t adler, const void* buffer, int32_t size);
uint32_t ZCrc32(uint32_t crc, const void* buffer, int32_t size);

}  // namespace Aczlibex
