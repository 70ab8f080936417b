// Builds PNG files chunk by chunk for tests, including damaged ones.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pngtest {

using Bytes = std::vector<uint8_t>;

// PNG stores its integers with the highest byte first, whatever the byte order of the machine.
inline void PutBE32(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v >> 24));
  b.push_back(uint8_t(v >> 16));
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}

// compressBound gives the worst-case size for the buffer; compress2 then writes the real length
// into size, and the tail is cut off so that it does not end up in the IDAT chunk.
inline Bytes Deflate(const Bytes& raw, int level = 6) {
  uLongf size = compressBound(uLong(raw.size()));
  Bytes out(size);
  compress2(out.data(), &size, raw.data(), uLong(raw.size()), level);
  out.resize(size);
  return out;
}

class PngBuilder {
 public:
  PngBuilder() { bytes_ = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}; }
  PngBuilder& Chunk(const std::string& type, const Bytes& data, bool badCrc = false) {
    return ChunkWithLength(type, data, uint32_t(data.size()), badCrc);
  }
  // A chunk whose length field may lie about its data.
  PngBuilder& ChunkWithLength(const std::string& type, const Bytes& data, uint32_t length,
                              bool badCrc = false) {
    PutBE32(bytes_, length);
    Bytes td(type.begin(), type.end());
    td.insert(td.end(), data.begin(), data.end());
    bytes_.insert(bytes_.end(), td.begin(), td.end());
    // The CRC covers type and data but not the length field, so a chunk with a false length still
    // carries a matching CRC. A reader's length checks and CRC checks can thus be tested
    // separately.
    uint32_t crc = uint32_t(crc32(0, td.data(), uInt(td.size())));
    if (badCrc) crc ^= 1;
    PutBE32(bytes_, crc);
    return *this;
  }
  PngBuilder& IHDR(uint32_t w, uint32_t h, uint8_t depth, uint8_t colorType, uint8_t interlace = 0,
                   uint8_t compression = 0) {
    Bytes d;
    PutBE32(d, w);
    PutBE32(d, h);
    // With the two sizes this makes the 13 bytes of IHDR. The fixed 0 is the filter method, and
    // interlace comes last in the file although it precedes compression in the parameters.
    d.insert(d.end(), {depth, colorType, compression, 0, interlace});
    return Chunk("IHDR", d);
  }
  PngBuilder& IDAT(const Bytes& zdata) { return Chunk("IDAT", zdata); }
  PngBuilder& IEND() { return Chunk("IEND", {}); }
  const Bytes& Data() const { return bytes_; }

 private:
  Bytes bytes_;
};

// Filtered rows (filter byte 0) of a non-interlaced image from raw row bytes.
inline Bytes RowsNoFilter(const std::vector<Bytes>& rows) {
  // Rows must already be packed to the image's bit depth; neither their length nor their number is
  // compared with the header.
  Bytes out;
  for (const Bytes& r : rows) {
    out.push_back(0);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

// A complete small PNG: IHDR, optional extra chunks before IDAT, one IDAT.
inline Bytes SimplePng(uint32_t w, uint32_t h, uint8_t depth, uint8_t colorType,
                       const std::vector<Bytes>& rows,
                       const std::vector<std::pair<std::string, Bytes>>& before = {}) {
  PngBuilder b;
  b.IHDR(w, h, depth, colorType);
  for (const auto& c : before) b.Chunk(c.first, c.second);
  b.IDAT(Deflate(RowsNoFilter(rows)));
  b.IEND();
  return b.Data();
}

}  // namespace pngtest
