// Multi-byte numbers in outside bytes (files, card answers, streams) read
// and written byte by byte in the order the format fixes, whatever the
// machine's own order. The caller has checked that the bytes are there.
#pragma once

#include <cstdint>
#include <vector>

namespace Byteorder {

constexpr uint16_t Le16(const uint8_t* p) {
  return uint16_t(p[0] | (p[1] << 8));
}
constexpr uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
constexpr uint16_t Be16(const uint8_t* p) {
  return uint16_t((p[0] << 8) | p[1]);
}
constexpr uint32_t Be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

inline void AppendLe16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
inline void AppendLe32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}

}  // namespace Byteorder
