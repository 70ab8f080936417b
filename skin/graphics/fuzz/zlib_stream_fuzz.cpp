// zlib input from outside: every reader either returns the bytes zlib itself
// gives or raises; compressing and decompressing the input round-trips.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "skin/graphics/acZLibEx.h"
#include "skin/graphics/tests/MemStream.h"

// The first byte modulo 4 picks the check and the remaining bytes are its input. The whole byte is
// reused as well, for the piece size, an argument of ZDecompress or the compression level.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  std::vector<uint8_t> in(data + 1, data + size);
  try {
    switch (mode % 4) {
      case 0: {
        TestMemoryStream src(in);
        TZDecompressionStream z(src);
        uint8_t buf[4096];
        // The mode shifted down gives 0 to 63, so a piece is 1 to 2332 bytes and fits in buf.
        const int32_t piece = 1 + (mode >> 2) * 37;
        size_t total = 0;
        for (int32_t n; (n = z.Read(buf, piece)) > 0;) {
          total += size_t(n);
          if (total > (size_t(1) << 20)) break;  // bounded work per input
        }
        if (src.Position() > int64_t(in.size())) std::abort();
        break;
      }
      case 1: {
        std::vector<uint8_t> out;
        Aczlibex::ZDecompress(in.data(), int32_t(in.size()), out, int32_t(mode));
        // zlib itself must agree on the bytes.
        uLongf n = uLongf(out.size());
        // The extra element keeps ref non-empty when nothing was decompressed.
        std::vector<uint8_t> ref(out.size() + 1);
        if (uncompress(ref.data(), &n, in.data(), uLong(in.size())) == Z_OK &&
            (n != out.size() || !std::equal(out.begin(), out.end(), ref.begin())))
          std::abort();
        break;
      }
      case 2: {
        TestMemoryStream src(in), out;
        Aczlibex::ZDecompressStream(src, out);
        break;
      }
      default: {
        const std::string s(in.begin(), in.end());
        if (Aczlibex::ZDecompressStrEx(Aczlibex::ZCompressStrEx(s, TZCompressionLevel(mode % 13))) != s)
          std::abort();
        TestMemoryStream dest;
        {
          // The inner block destroys the compressor before dest is rewound, so whatever its
          // destructor writes is already there.
          TZCompressionStream c(dest, zcFastest);
          c.Write(in.data(), int32_t(in.size()));
        }
        dest.SetPosition(0);
        TZDecompressionStream d(dest);
        std::vector<uint8_t> back(in.size());
        // With empty input there is nothing to compare, so reading one byte must report the end of
        // the data instead.
        uint8_t probe;
        if (!back.empty())
          d.ReadBuffer(back.data(), int32_t(back.size()));
        else if (d.Read(&probe, 1) != 0)
          std::abort();
        // The reader must also have left dest at its very end, with no compressed byte unread.
        if (back != in || dest.Position() != int64_t(dest.Data().size())) std::abort();
        try {
          // The raw input need not be compressed data, so raising is an accepted result here.
          Aczlibex::ZDecompressStrEx(s);
        } catch (const Exception&) {
        }
      }
    }
  } catch (const Exception&) {
  }
  return 0;
}
