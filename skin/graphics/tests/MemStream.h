// A memory stream filled from bytes, with its contents readable as bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "classlib/rtl/Streams.h"

class TestMemoryStream : public TMemoryStream {
 public:
  TestMemoryStream() = default;
  explicit TestMemoryStream(const std::vector<uint8_t>& bytes) {
    if (!bytes.empty()) WriteBuffer(bytes.data(), Integer(bytes.size()));
    SetPosition(0);
  }
  std::vector<uint8_t> Data() {
    const auto* p = static_cast<const uint8_t*>(Memory());
    return p ? std::vector<uint8_t>(p, p + Size()) : std::vector<uint8_t>{};
  }
};
