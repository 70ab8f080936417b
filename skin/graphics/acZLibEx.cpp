/*
 * Wraps zlib's deflate and inflate for whole buffers, strings, stream-to-stream copies and
 * incremental streams. Each route first sets up a zlib record through the init functions, which
 * clear it and install the allocator, then feeds input and drains output until zlib reports the
 * end of the stream. Negative zlib results become exceptions, and the buffer and copy loops
 * release zlib's state before passing an exception on. The incremental streams keep their record
 * and one buffer as members and remember the position they expect in the underlying stream, so
 * they can go back to it when other code has moved it.
 */
#include "skin/graphics/acZLibEx.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

const char* const kInvalidOp = "Invalid ZStream operation!";

// Multiplies in 64 bits, where two 32-bit factors cannot overflow. A null result makes zlib report
// insufficient memory, which the check functions turn into an exception.
voidpf ZAlloc(voidpf, uInt items, uInt size) {
  const uint64_t bytes = uint64_t(items) * uint64_t(size);
  if (bytes == 0 || bytes > std::numeric_limits<size_t>::max() / 2) return Z_NULL;
  return std::malloc(size_t(bytes));
}

// Must stay the counterpart of the malloc in ZAlloc.
void ZFree(voidpf, voidpf address) {
  std::free(address);
}

// Wipes the whole record, so buffer pointers and counts have to be set after the init call, not
// before. zlib reads the allocator fields during init.
void PrepareRec(TZStreamRec& s) {
  std::memset(&s, 0, sizeof(s));
  s.zalloc = ZAlloc;
  s.zfree = ZFree;
  s.opaque = Z_NULL;
}

}  // namespace

EZLibError::EZLibError(int code) : Exception(Aczlibex::ZErrorMessage(code)), code_(code) {}
// Maps the enum onto zlib's negative codes: zeError (0) gives -1, zeDataError (2) gives -3,
// zeVersionError (5) gives -6.
EZLibError::EZLibError(TZError error) : EZLibError(-1 - int(error)) {}

namespace Aczlibex {

int ZLevel(TZCompressionLevel level) {
  // Indexed by the enum, so both must keep the same order. zcDefault gives -1, zlib's own default
  // level; zcMax and zcLevel9 both give 9.
  static const int map[] = {0, 1, -1, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  return map[level];
}

int ZStrategy(TZStrategy strategy) {
  // The enum's order matches zlib's strategy constants 0 to 4, so the value passes through as it
  // is.
  return int(strategy);
}

const char* ZErrorMessage(int code) {
  // Code 2 also ends up in exceptions, because InflateStep raises when a dictionary is asked for.
  // Unknown codes give an empty text.
  switch (code) {
    case 2:
      return "need dictionary";
    case 1:
      return "stream end";
    case 0:
      return "ok";
    case -1:
      return "file error";
    case -2:
      return "stream error";
    case -3:
      return "data error";
    case -4:
      return "insufficient memory";
    case -5:
      return "buffer error";
    case -6:
      return "incompatible version";
    default:
      return "";
  }
}

int ZCompressCheck(int code) {
  if (code < 0) throw EZCompressionError(code);
  return code;
}

int ZDecompressCheck(int code) {
  if (code < 0) throw EZDecompressionError(code);
  return code;
}

namespace {
// A stream that asks for a preset dictionary can never go on (none is ever
// given): inflate would answer the same forever, so it is an error here.
int InflateStep(TZStreamRec& zs, int flush) {
  // The dictionary answer is positive, so the general check would let it pass; it needs its own
  // test first.
  const int r = inflate(&zs, flush);
  if (r == Z_NEED_DICT) throw EZDecompressionError(r);
  return ZDecompressCheck(r);
}
}  // namespace

// The record carries our allocator; the init calls pass this build's zlib
// version and the real record size.
int DeflateInit(TZStreamRec& s, int level) {
  PrepareRec(s);
  return deflateInit_(&s, level, ZLIB_VERSION, int(sizeof(z_stream)));
}

int DeflateInit2(TZStreamRec& s, int level, int method, int windowBits, int memLevel, int strategy) {
  PrepareRec(s);
  return deflateInit2_(&s, level, method, windowBits, memLevel, strategy, ZLIB_VERSION,
                       int(sizeof(z_stream)));
}

int InflateInit(TZStreamRec& s) {
  PrepareRec(s);
  return inflateInit_(&s, ZLIB_VERSION, int(sizeof(z_stream)));
}

int InflateInit2(TZStreamRec& s, int windowBits) {
  PrepareRec(s);
  return inflateInit2_(&s, windowBits, ZLIB_VERSION, int(sizeof(z_stream)));
}

namespace {

// Expects a record already set up for deflating and ends it on success and on failure alike. On
// failure the output is left empty.
void CompressBuffer(TZStreamRec& zs, const void* in, int32_t inSize, std::vector<uint8_t>& out) {
  if (inSize < 0) inSize = 0;
  // Input size plus a tenth plus 12, rounded up to a multiple of 256: 1000 bytes give 1367, cut to
  // 1280; empty input gives 256.
  size_t size = (size_t(inSize) + size_t(inSize) / 10 + 12 + 255) & ~size_t(255);
  out.assign(size, 0);
  zs.next_in = static_cast<Bytef*>(const_cast<void*>(in));
  zs.avail_in = uInt(inSize);
  zs.next_out = out.data();
  zs.avail_out = uInt(size);
  try {
    // With Z_FINISH, any result but the stream end means the output is full, so 256 bytes are
    // added and deflate goes on where it stopped.
    while (ZCompressCheck(deflate(&zs, Z_FINISH)) != Z_STREAM_END) {
      size += 256;
      out.resize(size);
      // The resize may have moved the vector, so the pointer is taken again from its start plus
      // the bytes already written.
      zs.next_out = out.data() + zs.total_out;
      zs.avail_out = 256;
    }
  } catch (...) {
    deflateEnd(&zs);
    out.clear();
    throw;
  }
  ZCompressCheck(deflateEnd(&zs));
  // The end call releases zlib's internal state but leaves total_out in the record, which gives
  // the true length.
  out.resize(zs.total_out);
}

// Expects a record already set up for inflating and ends it on every path. An estimate of 0 or
// less starts with the step size. Input that stops before the stream end brings inflate to a call
// without progress, whose Z_BUF_ERROR is raised, so the loop cannot spin on truncated data.
void DecompressBuffer(TZStreamRec& zs, const void* in, int32_t inSize, std::vector<uint8_t>& out,
                      int32_t estimate) {
  if (inSize < 0) inSize = 0;
  const size_t step = std::max<size_t>(256, (size_t(inSize) + 255) & ~size_t(255));
  // A deflate stream expands at most about 1032 : 1, so a larger estimate
  // (taken from outside data) is never needed up front.
  const uint64_t bound = uint64_t(inSize) * 1032 + 256;
  size_t size = estimate > 0 ? size_t(std::min<uint64_t>(uint64_t(estimate), bound)) : step;
  // The estimate may come from outside data: the output grows towards it by
  // doubling from a few times the input (deflate rarely does better than
  // 4 : 1 on real data) instead of being allocated and filled whole up
  // front, so a false estimate costs no more than the output itself. Past
  // the estimate it grows by the step.
  const size_t first = std::clamp<size_t>(4 * step, 4096, 65536);
  // size is the current target and room the part allocated so far. For 1000 input bytes and an
  // estimate of 100000, room goes 4096, 8192, 16384, 32768, 65536, 100000, and then 101024, one
  // step of 1024 past the estimate.
  size_t room = std::min(size, first);
  out.clear();
  zs.next_in = static_cast<Bytef*>(const_cast<void*>(in));
  zs.avail_in = uInt(inSize);
  try {
    for (;;) {
      if (zs.total_out == room) {
        if (room == size) {
          // The output may not grow beyond what a signed 32-bit length can hold; the sum is made
          // in 64 bits so that it cannot wrap first.
          if (uint64_t(size) + step > uint64_t(std::numeric_limits<int32_t>::max()))
            throw EZDecompressionError(Z_BUF_ERROR);
          size += step;
        }
        room = std::min(size, room * 2);
      }
      // Runs on each pass, also when room is unchanged; the output pointer has to be recomputed in
      // case the vector moved.
      out.resize(room);
      zs.next_out = out.data() + zs.total_out;
      zs.avail_out = uInt(room - zs.total_out);
      if (InflateStep(zs, Z_NO_FLUSH) == Z_STREAM_END) break;
    }
  } catch (...) {
    inflateEnd(&zs);
    out.clear();
    throw;
  }
  ZDecompressCheck(inflateEnd(&zs));
  out.resize(zs.total_out);
}

std::string ToStr(const std::vector<uint8_t>& v) {
  return std::string(v.begin(), v.end());
}

// Raises for a length beyond the int32_t range instead of shortening it, so no string is processed
// in part.
int32_t ClampSize(size_t n) {
  if (n > size_t(std::numeric_limits<int32_t>::max())) throw EZCompressionError(Z_BUF_ERROR);
  return int32_t(n);
}

}  // namespace

// Replaces what out held before; the same goes for the other buffer functions.
void ZCompress(const void* in, int32_t inSize, std::vector<uint8_t>& out, TZCompressionLevel level) {
  TZStreamRec zs;
  ZCompressCheck(DeflateInit(zs, ZLevel(level)));
  CompressBuffer(zs, in, inSize, out);
}

void ZCompress2(const void* in, int32_t inSize, std::vector<uint8_t>& out, TZCompressionLevel level,
                int windowBits, int memLevel, TZStrategy strategy) {
  TZStreamRec zs;
  ZCompressCheck(DeflateInit2(zs, ZLevel(level), Z_DEFLATED, windowBits, memLevel, ZStrategy(strategy)));
  CompressBuffer(zs, in, inSize, out);
}

void ZDecompress(const void* in, int32_t inSize, std::vector<uint8_t>& out, int32_t estimate) {
  TZStreamRec zs;
  ZDecompressCheck(InflateInit(zs));
  DecompressBuffer(zs, in, inSize, out, estimate);
}

void ZDecompress2(const void* in, int32_t inSize, std::vector<uint8_t>& out, int32_t estimate,
                  int windowBits) {
  TZStreamRec zs;
  ZDecompressCheck(InflateInit2(zs, windowBits));
  DecompressBuffer(zs, in, inSize, out, estimate);
}

std::string ZCompressStr(const std::string& s, TZCompressionLevel level) {
  std::vector<uint8_t> out;
  ZCompress(s.data(), ClampSize(s.size()), out, level);
  return ToStr(out);
}

std::string ZCompressStrEx(const std::string& s, TZCompressionLevel level) {
  const uint32_t n = uint32_t(ClampSize(s.size()));
  // Puts the uncompressed length in front as four bytes, lowest first: 1000 becomes E8 03 00 00.
  // ZDecompressStrEx reads it back in the same order.
  std::string prefix{char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char(n >> 24)};
  return prefix + ZCompressStr(s, level);
}

std::string ZCompressStr2(const std::string& s, TZCompressionLevel level, int windowBits, int memLevel,
                          TZStrategy strategy) {
  std::vector<uint8_t> out;
  ZCompress2(s.data(), ClampSize(s.size()), out, level, windowBits, memLevel, strategy);
  return ToStr(out);
}

std::string ZCompressStrWeb(const std::string& s) {
  // Negative window bits select raw deflate with a 32 KB window, without zlib header or checksum.
  // Reading it back therefore needs ZDecompressStr2 with -15; ZDecompressStr expects the header.
  return ZCompressStr2(s, zcFastest, -15, 9, zsDefault);
}

std::string ZDecompressStr(const std::string& s) {
  std::vector<uint8_t> out;
  // No length is known here, so the estimate is 0 and the output grows by steps.
  ZDecompress(s.data(), ClampSize(s.size()), out, 0);
  return ToStr(out);
}

std::string ZDecompressStrEx(const std::string& s) {
  // The length prefix must be there; a shorter string is truncated input.
  if (s.size() < 4) throw EZDecompressionError(Z_BUF_ERROR);
  // The casts to uint8_t stop bytes from 0x80 up from being sign-extended into the higher bytes.
  const uint32_t n = uint32_t(uint8_t(s[0])) | (uint32_t(uint8_t(s[1])) << 8) |
                     (uint32_t(uint8_t(s[2])) << 16) | (uint32_t(uint8_t(s[3])) << 24);
  // The prefix is only a hint for allocation: the real length comes from the stream, and a
  // mismatch raises nothing. A value beyond int32_t, such as FF FF FF FF, counts as no estimate.
  const int32_t estimate = n > uint32_t(std::numeric_limits<int32_t>::max()) ? 0 : int32_t(n);
  std::vector<uint8_t> out;
  ZDecompress(s.data() + 4, ClampSize(s.size() - 4), out, estimate);
  return ToStr(out);
}

std::string ZDecompressStr2(const std::string& s, int windowBits) {
  std::vector<uint8_t> out;
  ZDecompress2(s.data(), ClampSize(s.size()), out, 0, windowBits);
  return ToStr(out);
}

namespace {

constexpr int32_t kStreamBuf = 32768;

// Reads from the input's current position to its end. Like the buffer version, it takes over an
// initialised record and ends it on every path.
void CompressStreamBody(TZStreamRec& zs, TStream& in, TStream& out) {
  std::vector<uint8_t> inBuf(kStreamBuf), outBuf(kStreamBuf);
  try {
    int32_t n = in.Read(inBuf.data(), kStreamBuf);
    while (n > 0) {
      zs.next_in = inBuf.data();
      zs.avail_in = uInt(n);
      // One block of input can yield more than one block of output, so deflate is called until it
      // has taken all of the input; a call may also yield nothing while zlib gathers data.
      while (zs.avail_in > 0) {
        zs.next_out = outBuf.data();
        zs.avail_out = kStreamBuf;
        ZCompressCheck(deflate(&zs, Z_NO_FLUSH));
        out.WriteBuffer(outBuf.data(), kStreamBuf - int32_t(zs.avail_out));
      }
      n = in.Read(inBuf.data(), kStreamBuf);
    }
    int r;
    // Flushes what zlib still holds back. It runs for empty input too, which therefore still
    // produces a complete, empty stream.
    do {
      zs.next_out = outBuf.data();
      zs.avail_out = kStreamBuf;
      r = ZCompressCheck(deflate(&zs, Z_FINISH));
      out.WriteBuffer(outBuf.data(), kStreamBuf - int32_t(zs.avail_out));
    } while (r != Z_STREAM_END);
  } catch (...) {
    deflateEnd(&zs);
    throw;
  }
  ZCompressCheck(deflateEnd(&zs));
}

// Stops at the end of the zlib stream, not of the input, so data that follows it stays readable.
void DecompressStreamBody(TZStreamRec& zs, TStream& in, TStream& out) {
  std::vector<uint8_t> inBuf(kStreamBuf), outBuf(kStreamBuf);
  try {
    int r = Z_OK;
    int32_t n = in.Read(inBuf.data(), kStreamBuf);
    while (n > 0) {
      zs.next_in = inBuf.data();
      zs.avail_in = uInt(n);
      do {
        zs.next_out = outBuf.data();
        zs.avail_out = kStreamBuf;
        r = InflateStep(zs, Z_NO_FLUSH);
        out.WriteBuffer(outBuf.data(), kStreamBuf - int32_t(zs.avail_out));
      } while (r != Z_STREAM_END && zs.avail_in > 0);
      if (r == Z_STREAM_END) {
        // The last block may reach past the stream; the unread bytes are handed back by seeking,
        // so with 300 left over the input goes back by 300.
        if (zs.avail_in > 0) in.Seek(-int64_t(zs.avail_in), soCurrent);
        break;
      }
      n = in.Read(inBuf.data(), kStreamBuf);
    }
    // Input is used up but the end was not seen: this collects output zlib still holds. If the
    // data is truncated, inflate reports a buffer error, which is raised and ends the loop.
    while (r != Z_STREAM_END) {
      zs.next_out = outBuf.data();
      zs.avail_out = kStreamBuf;
      r = InflateStep(zs, Z_FINISH);
      out.WriteBuffer(outBuf.data(), kStreamBuf - int32_t(zs.avail_out));
    }
  } catch (...) {
    inflateEnd(&zs);
    throw;
  }
  ZDecompressCheck(inflateEnd(&zs));
}

}  // namespace

void ZCompressStream(TStream& in, TStream& out, TZCompressionLevel level) {
  TZStreamRec zs;
  ZCompressCheck(DeflateInit(zs, ZLevel(level)));
  CompressStreamBody(zs, in, out);
}

void ZCompressStream2(TStream& in, TStream& out, TZCompressionLevel level, int windowBits, int memLevel,
                      TZStrategy strategy) {
  TZStreamRec zs;
  ZCompressCheck(DeflateInit2(zs, ZLevel(level), Z_DEFLATED, windowBits, memLevel, ZStrategy(strategy)));
  CompressStreamBody(zs, in, out);
}

void ZCompressStreamWeb(TStream& in, TStream& out) {
  // The same raw format as ZCompressStrWeb; ZDecompressStream2 with -15 reads it back.
  ZCompressStream2(in, out, zcFastest, -15, 9, zsDefault);
}

void ZDecompressStream(TStream& in, TStream& out) {
  TZStreamRec zs;
  ZDecompressCheck(InflateInit(zs));
  DecompressStreamBody(zs, in, out);
}

void ZDecompressStream2(TStream& in, TStream& out, int windowBits) {
  TZStreamRec zs;
  ZDecompressCheck(InflateInit2(zs, windowBits));
  DecompressStreamBody(zs, in, out);
}

// Takes the running value, so data can be summed in pieces by passing the last result in; an
// Adler-32 starts at 1. A negative size counts as no data.
uint32_t ZAdler32(uint32_t adler, const void* buffer, int32_t size) {
  return uint32_t(adler32(uLong(adler), static_cast<const Bytef*>(buffer), uInt(std::max<int32_t>(size, 0))));
}

// Continues from the given value in the same way; a new CRC starts at 0.
uint32_t ZCrc32(uint32_t crc, const void* buffer, int32_t size) {
  return uint32_t(crc32(uLong(crc), static_cast<const Bytef*>(buffer), uInt(std::max<int32_t>(size, 0))));
}

}  // namespace Aczlibex

using namespace Aczlibex;

// Notes where the underlying stream stands now; the first transfer starts from there.
TCustomZStream::TCustomZStream(TStream& stream) : FStream(stream), FStreamPos(stream.Position()) {}

void TCustomZStream::DoProgress() {
  if (OnProgress) OnProgress(this);
}

TZCompressionStream::TZCompressionStream(TStream& dest, TZCompressionLevel level) : TCustomZStream(dest) {
  ZCompressCheck(DeflateInit(FZStream, ZLevel(level)));
  // Set after the init, which clears the record. Here FBuffer collects compressed output.
  FZStream.next_out = FBuffer;
  FZStream.avail_out = BufferSize;
}

TZCompressionStream::TZCompressionStream(TStream& dest, TZCompressionLevel level, int windowBits,
                                         int memLevel, TZStrategy strategy)
    : TCustomZStream(dest) {
  ZCompressCheck(
      DeflateInit2(FZStream, ZLevel(level), Z_DEFLATED, windowBits, memLevel, ZStrategy(strategy)));
  FZStream.next_out = FBuffer;
  FZStream.avail_out = BufferSize;
}

TZCompressionStream::~TZCompressionStream() {
  // A destructor must not throw: a failing finish leaves the data short,
  // which the reader then reports.
  try {
    // Write left next_in on the caller's buffer, which may be gone by now; there is no further
    // input.
    FZStream.next_in = nullptr;
    FZStream.avail_in = 0;
    if (FStream.Position() != FStreamPos) FStream.Seek(FStreamPos, soBeginning);
    // Each pass that does not reach the end has filled FBuffer, which is written out and reused.
    while (ZCompressCheck(deflate(&FZStream, Z_FINISH)) != Z_STREAM_END) {
      FStream.WriteBuffer(FBuffer, BufferSize - int32_t(FZStream.avail_out));
      FZStream.next_out = FBuffer;
      FZStream.avail_out = BufferSize;
    }
    // Writes the last, partly filled buffer. Until this point the destination lacks the end of the
    // stream, so it must outlive this object and be used only afterwards.
    if (FZStream.avail_out < uInt(BufferSize))
      FStream.WriteBuffer(FBuffer, BufferSize - int32_t(FZStream.avail_out));
  } catch (...) {
  }
  // Outside the try block, so zlib's memory is released even when finishing failed.
  deflateEnd(&FZStream);
}

int32_t TZCompressionStream::Read(void*, int32_t) {
  throw EZCompressionError(Z_STREAM_ERROR, kInvalidOp);
}

// Takes all of the caller's bytes before returning, so the buffer need not live longer than the
// call. Compressed bytes reach the destination only in full blocks of 65536; the rest waits for
// later writes or the destructor.
int32_t TZCompressionStream::Write(const void* buffer, int32_t count) {
  if (count <= 0) return 0;
  FZStream.next_in = static_cast<Bytef*>(const_cast<void*>(buffer));
  FZStream.avail_in = uInt(count);
  // Other code may have moved the destination since the last write; output has to continue where
  // it ended.
  if (FStream.Position() != FStreamPos) FStream.Seek(FStreamPos, soBeginning);
  while (FZStream.avail_in > 0) {
    ZCompressCheck(deflate(&FZStream, Z_NO_FLUSH));
    if (FZStream.avail_out == 0) {
      FStream.WriteBuffer(FBuffer, BufferSize);
      FZStream.next_out = FBuffer;
      FZStream.avail_out = BufferSize;
      FStreamPos = FStream.Position();
      DoProgress();
    }
  }
  return count;
}

int64_t TZCompressionStream::Seek(int64_t offset, TSeekOrigin origin) {
  // Only the query for the current position is answered, with the count of uncompressed bytes
  // taken so far.
  if (offset == 0 && origin == soCurrent) return int64_t(FZStream.total_in);
  throw EZCompressionError(Z_STREAM_ERROR, kInvalidOp);
}

// The share saved, in percent: 1000 bytes in and 250 out give 75. It is negative when the output
// is larger, and 0 before any input. Data zlib has not yet put out is not counted.
float TZCompressionStream::GetCompressionRate() const {
  if (FZStream.total_in == 0) return 0.0f;
  return float((1.0 - double(FZStream.total_out) / double(FZStream.total_in)) * 100.0);
}

TZDecompressionStream::TZDecompressionStream(TStream& source) : TCustomZStream(source) {
  ZDecompressCheck(InflateInit(FZStream));
  // Zero input bytes make the first Read fetch a block; nothing is read from the source during
  // construction.
  FZStream.next_in = FBuffer;
  FZStream.avail_in = 0;
}

TZDecompressionStream::TZDecompressionStream(TStream& source, int windowBits) : TCustomZStream(source) {
  ZDecompressCheck(InflateInit2(FZStream, windowBits));
  FZStream.next_in = FBuffer;
  FZStream.avail_in = 0;
}

TZDecompressionStream::~TZDecompressionStream() {
  inflateEnd(&FZStream);
}

// Called only when the previous block is used up, since it overwrites FBuffer. Returns false at
// the end of the source and then leaves the record as it was.
bool TZDecompressionStream::RefillInput() {
  const int32_t n = FStream.Read(FBuffer, BufferSize);
  if (n <= 0) return false;
  FZStream.next_in = FBuffer;
  FZStream.avail_in = uInt(n);
  // Records the position after the whole block, which lies ahead of what inflate has used.
  FStreamPos = FStream.Position();
  DoProgress();
  return true;
}

// Once the caller has all the bytes it asked for, the stream's closing bytes
// (end-of-block code, trailer) may still be unread; inflating them with no
// output room lets the source end up right after this stream, so a
// container can keep zlib streams back to back.
void TZDecompressionStream::DriveToStreamEnd(int& result) {
  // inflate refuses a null output pointer, so a dummy address is given although no byte may be
  // written to it.
  uint8_t dummy = 0;
  while (result != Z_STREAM_END) {
    if (FZStream.avail_in == 0 && !RefillInput()) return;
    FZStream.next_out = &dummy;
    FZStream.avail_out = 0;
    const int r = inflate(&FZStream, Z_NO_FLUSH);
    if (r == Z_BUF_ERROR) return;  // more output follows: the stream is not at its end
    if (r == Z_NEED_DICT) throw EZDecompressionError(r);
    result = ZDecompressCheck(r);
  }
}

int32_t TZDecompressionStream::Read(void* buffer, int32_t count) {
  if (count <= 0) return 0;
  FZStream.next_out = static_cast<Bytef*>(buffer);
  FZStream.avail_out = uInt(count);
  if (FStream.Position() != FStreamPos) FStream.Seek(FStreamPos, soBeginning);
  int result = Z_OK;
  while (FZStream.avail_out > 0 && result != Z_STREAM_END) {
    // A source that runs out gives a short count, not an exception.
    if (FZStream.avail_in == 0 && !RefillInput()) return count - int32_t(FZStream.avail_out);
    result = InflateStep(FZStream, Z_NO_FLUSH);
  }
  // Must be taken before DriveToStreamEnd, which overwrites avail_out.
  const int32_t produced = count - int32_t(FZStream.avail_out);
  DriveToStreamEnd(result);
  // Gives bytes beyond the stream back to the source. A Read after the end may fetch them again,
  // but inflate repeats Z_STREAM_END without using them, so they are returned once more and the
  // result is 0.
  if (result == Z_STREAM_END && FZStream.avail_in > 0) {
    FStream.Seek(-int64_t(FZStream.avail_in), soCurrent);
    FStreamPos = FStream.Position();
    FZStream.avail_in = 0;
  }
  return produced;
}

int32_t TZDecompressionStream::Write(const void*, int32_t) {
  throw EZDecompressionError(Z_STREAM_ERROR, kInvalidOp);
}

// Moves forward by inflating and discarding, and backward only to the very start. Other requests
// raise. The result is the position in the uncompressed data.
int64_t TZDecompressionStream::Seek(int64_t offset, TSeekOrigin origin) {
  auto skip = [this](int64_t distance) {
    uint8_t buf[8192];
    while (distance > 0) {
      const int32_t n = int32_t(std::min<int64_t>(distance, sizeof(buf)));
      ReadBuffer(buf, n);
      distance -= n;
    }
  };
  const int64_t total = int64_t(FZStream.total_out);
  if (offset == 0 && origin == soBeginning) {
    // The reset keeps the window bits chosen at construction, so raw streams stay raw.
    ZDecompressCheck(inflateReset(&FZStream));
    FZStream.next_in = FBuffer;
    FZStream.avail_in = 0;
    FStream.Seek(0, soBeginning);
    FStreamPos = 0;
  } else if ((offset >= 0 && origin == soCurrent) || (origin == soBeginning && offset > total)) {
    // With 1000 bytes already produced, seeking to 1500 from the beginning skips 500.
    skip(origin == soCurrent ? offset : offset - total);
  } else if (offset == 0 && origin == soEnd) {
    uint8_t buf[8192];
    // The total is unknown until everything has been inflated, so seeking to the end reads up to
    // it.
    while (Read(buf, sizeof(buf)) > 0) {
    }
  } else {
    throw EZDecompressionError(Z_STREAM_ERROR, kInvalidOp);
  }
  return int64_t(FZStream.total_out);
}
