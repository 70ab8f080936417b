/*
 * Reads and writes the packed container: DecodeContainer turns its bytes into a convertor's
 * Options and Files, and WritePackData builds the same layout from a list of entries. Decoding
 * carries one position through ReadU32 and InflateEntry, so an entry starts where the zlib stream
 * before it ended. Faults in the bytes surface as EacSkinError, whereas UnpackSkinFile answers a
 * foreign file or an unusable name with a warning and false. LoadSkinFromFile stores the bytes in
 * PackedData before ExtractPackedData decodes them, and a failed decode leaves the caller with a
 * null convertor.
 */
#include "skin/core/acSkinPack.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "classlib/rtl/Streams.h"
#include "classlib/rtl/SysUtils.h"

using namespace Sysutils;
#include "skin/core/Acntutils.h"
#include "skin/graphics/acZLibEx.h"

// PackedData goes too, so this must not run while DecodeContainer still reads from it. Image bytes
// are shared: another holder of an item's Data keeps them alive.
void TacSkinConvertor::Clear() {
  while (!Files.empty()) Files.pop_back();
  ImageCount = 0;
  Options.reset();
  PackedData.reset();
}

// Only the stored name is upper-cased, so the caller passes capitals: "LOGO.BMP" finds "logo.bmp",
// while "logo.bmp" finds nothing.
const TacImageItem* TacSkinConvertor::FindUpper(const std::string& name) const {
  for (const TacImageItem& f : Files)
    if (UpperCase(f.Name) == name) return &f;
  return nullptr;
}

namespace Acskinpack {

namespace {

[[noreturn]] void Damaged(const std::string& why) {
  throw EacSkinError("Damaged skin container: " + why);
}

uint32_t ReadU32(const uint8_t* data, size_t size, size_t& pos, const char* what, uint32_t entry) {
  // Needs pos <= size, or the unsigned difference wraps. Comparing what remains, rather than pos +
  // 4 with size, cannot overflow.
  if (size - pos < 4) Damaged(std::string(what) + " of entry " + std::to_string(entry) + " is cut off");
  uint32_t v = uint32_t(data[pos]) | uint32_t(data[pos + 1]) << 8 | uint32_t(data[pos + 2]) << 16 |
               uint32_t(data[pos + 3]) << 24;
  pos += 4;
  return v;
}

// Lowest byte first, as ReadU32 expects: 260 is written as 04 01 00 00.
void PutU32(TacBytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Inflates one zlib stream from data[pos..] that must give exactly
// expected bytes; pos moves behind the stream's Adler-32 trailer.
TacBytes InflateEntry(const uint8_t* data, size_t size, size_t& pos, uint32_t expected, uint32_t entry) {
  z_stream z{};
  Aczlibex::ZDecompressCheck(Aczlibex::InflateInit(z));
  TacBytes out;
  // Grows with the data that really comes out, so a false size cannot make
  // a huge allocation.
  out.resize(std::min<size_t>(expected, 1u << 16));
  size_t have = 0;
  uint8_t probe[1];
  int rc = Z_OK;
  const size_t chunkMax = 1u << 30;
  while (rc != Z_STREAM_END) {
    // Doubles up to the expected size: 200000 bytes are reached through 65536, 131072 and 200000.
    if (have == out.size() && out.size() < expected) out.resize(std::min<size_t>(expected, out.size() * 2));
    size_t avail = size - pos;
    z.next_in = const_cast<Bytef*>(data + pos);
    // avail_in can be narrower than size_t, so a long input is fed in pieces of at most 1 GiB.
    z.avail_in = uInt(std::min(avail, chunkMax));
    // An expected size of 0 probes from the first round, so the empty stream is still read and pos
    // lands behind it.
    bool probing = have == expected;
    // With all expected bytes out, one spare byte shows whether the stream
    // holds more than it claims.
    z.next_out = probing ? probe : out.data() + have;
    z.avail_out = probing ? 1u : uInt(out.size() - have);
    uInt inBefore = z.avail_in, outBefore = z.avail_out;
    rc = inflate(&z, Z_NO_FLUSH);
    pos += inBefore - z.avail_in;
    size_t produced = outBefore - z.avail_out;
    if (probing && produced > 0) {
      // z_stream has no destructor, so inflateEnd has to come before Damaged throws.
      inflateEnd(&z);
      Damaged("entry " + std::to_string(entry) + " inflates to more than its size " +
              std::to_string(expected));
    }
    if (!probing) have += produced;
    if (rc == Z_STREAM_END) break;
    // No progress with the input used up means a truncated stream; with input left the loop goes
    // round again.
    if (rc == Z_BUF_ERROR && z.avail_in == 0) {
      inflateEnd(&z);
      Damaged("entry " + std::to_string(entry) + " is cut off");
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
      std::string msg = z.msg ? z.msg : Aczlibex::ZErrorMessage(rc);
      inflateEnd(&z);
      Damaged("entry " + std::to_string(entry) + ": " + msg);
    }
  }
  inflateEnd(&z);
  if (have != expected)
    Damaged("entry " + std::to_string(entry) + " inflates to " + std::to_string(have) + " bytes, not " +
            std::to_string(expected));
  out.resize(have);
  return out;
}

}  // namespace

void DecodeContainer(const uint8_t* data, size_t size, TacSkinConvertor& out,
                     std::vector<TacPackEntry>* ordered) {
  // Reset one by one instead of through Clear, since data may point into out.PackedData, as it
  // does when ExtractPackedData calls.
  out.Files.clear();
  out.Options.reset();
  out.ImageCount = 0;
  if (size < 8 || std::memcmp(data, Magic, 4) != 0)
    throw EacSkinError("Loaded data is not a packed Vellumark skin file");
  size_t pos = 4;
  uint32_t n = ReadU32(data, size, pos, "entry count", 0);
  // Bounds the count before the loop: a 40-byte container has 32 bytes after its header, so it may
  // claim at most 2 entries of 16.
  if (n > (size - pos) / MinEntrySize)
    Damaged("entry count " + std::to_string(n) + " does not fit in " + std::to_string(size) + " bytes");
  out.ImageCount = Integer(n) - 1;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t len = ReadU32(data, size, pos, "name length", i);
    if (len > MaxNameLength || len > size - pos)
      Damaged("name length " + std::to_string(len) + " of entry " + std::to_string(i));
    std::string name(reinterpret_cast<const char*>(data + pos), len);
    pos += len;
    uint32_t s = ReadU32(data, size, pos, "size", i);
    uint64_t left = size - pos;
    // With 100 bytes left, a claimed size above 103200 is refused before inflating; 64-bit
    // arithmetic keeps the product from wrapping.
    if (uint64_t(s) > left * MaxInflateRatio || uint64_t(s) > TacRaster::MaxBytes)
      Damaged("size " + std::to_string(s) + " of entry " + std::to_string(i) + " is impossible");
    auto bytes = std::make_shared<TacBytes>(InflateEntry(data, size, pos, s, i));
    // Has to copy before the Options branch moves the bytes away. A repeated Options.dat replaces
    // the earlier one, while repeated image names stay side by side in Files.
    if (ordered) ordered->push_back({name, *bytes});
    if (SameText(name, "Options.dat")) {
      out.Options = std::make_unique<TacBytes>(std::move(*bytes));
    } else {
      TacImageItem item;
      item.Name = name;
      item.IsBitmap = UpperCase(ExtractFileExt(name)) == ".BMP";
      item.Data = std::move(bytes);
      out.Files.push_back(std::move(item));
    }
  }
}

void ExtractPackedData(std::unique_ptr<TacSkinConvertor>& Convertor) {
  if (!Convertor) return;
  try {
    static const TacBytes none;
    // Missing PackedData is decoded as zero bytes, which DecodeContainer rejects, so it ends like
    // a damaged container.
    const TacBytes& packed = Convertor->PackedData ? *Convertor->PackedData : none;
    DecodeContainer(packed.data(), packed.size(), *Convertor);
  } catch (...) {
    Convertor->Clear();
    Convertor.reset();
    throw;
  }
}

std::vector<std::string> CollectPackFiles(const std::string& SourceDir) {
  std::vector<std::string> names;
  for (const char* mask : {"*.dat", "*.bmp", "*.png", "*.jpg"}) {
    TSearchRec sr;
    if (FindFirst(SourceDir + mask, Filesystem::faAnyFile, sr) == 0) {
      do {
        // In a do-while, continue jumps to the FindNext test, so a skipped entry does not end the
        // search. The leading dot also covers "." and "..".
        if ((sr.Attr & Filesystem::faDirectory) || sr.Name.empty() || sr.Name[0] == '.') continue;
        names.push_back(sr.Name);
      } while (FindNext(sr) == 0);
      FindClose(sr);
    }
  }
  return names;
}

// The compressed length is not stored: InflateEntry learns where the next entry begins from the
// end of the stream.
TacBytes WritePackData(const std::vector<TacPackEntry>& entries) {
  TacBytes out(Magic, Magic + 4);
  PutU32(out, uint32_t(entries.size()));
  for (const TacPackEntry& e : entries) {
    PutU32(out, uint32_t(e.Name.size()));
    out.insert(out.end(), e.Name.begin(), e.Name.end());
    PutU32(out, uint32_t(e.Data.size()));
    std::vector<uint8_t> z;
    Aczlibex::ZCompress(e.Data.data(), int32_t(e.Data.size()), z, zcDefault);
    out.insert(out.end(), z.begin(), z.end());
  }
  return out;
}

namespace {

TacBytes ReadWholeFile(const std::string& name) {
  TFileStream f(name, fmOpenRead | fmShareDenyWrite);
  Int64 size = f.Size();
  // The size is cast to Integer for ReadBuffer below, so larger files are refused first.
  if (size > Int64(INT32_MAX)) throw EacSkinError(name + " is too large");
  TacBytes b(static_cast<size_t>(size));
  if (size > 0) f.ReadBuffer(b.data(), Integer(size));
  return b;
}

}  // namespace

bool PackDir(const std::string& SourceDir, const std::string& FileName) {
  std::vector<std::string> names = CollectPackFiles(SourceDir);
  if (names.empty()) return false;
  std::vector<TacPackEntry> entries;
  for (const std::string& n : names)
    entries.push_back({n, ReadWholeFile(Acntutils::NormalDir(SourceDir) + n)});
  // Reading and packing finish in memory before fmCreate, so a source that cannot be read leaves
  // an existing FileName untouched.
  TacBytes packed = WritePackData(entries);
  TFileStream out(FileName, fmCreate);
  out.WriteBuffer(packed.data(), Integer(packed.size()));
  return true;
}

// ".." is refused anywhere in the name, so "a..b.bmp" fails as well.
bool SafeEntryName(const std::string& name) {
  return !name.empty() && name.find_first_of("\\/:") == std::string::npos &&
         name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

bool UnpackSkinFile(const std::string& FileName, const std::string& DestDir) {
  std::string d = Acntutils::NormalDir(DestDir);
  TacBytes packed = ReadWholeFile(FileName);
  // Tested ahead of DecodeContainer so that a foreign file gives a warning; damage found later
  // still raises.
  if (packed.size() < 4 || std::memcmp(packed.data(), Magic, 4) != 0) {
    Acntutils::ShowWarning(FileName + " is not packed Vellumark skin file");
    return false;
  }
  TacSkinConvertor c;
  std::vector<TacPackEntry> entries;
  // The entries list is what gets written, because c keeps Options.dat apart from the images and
  // without its stored name.
  DecodeContainer(packed.data(), packed.size(), c, &entries);
  for (const TacPackEntry& e : entries) {
    if (!SafeEntryName(e.Name)) {
      Acntutils::ShowWarning(FileName + ": entry name \"" + e.Name + "\" is not a plain file name");
      return false;
    }
    // With a folder of 200 characters a name of 59 passes; one of 60 makes 260 and leaves no room
    // for the terminating zero.
    if (e.Name.size() > MaxFileNameLength || d.size() + e.Name.size() >= MaxPathLength) {
      Acntutils::ShowWarning(FileName + ": entry name \"" + e.Name + "\" is too long for a file in " + d);
      return false;
    }
  }
  if (!DirectoryExists(d) && !ForceDirectories(d)) throw EacSkinError("Directory " + d + " creation error.");
  for (const TacPackEntry& e : entries) {
    std::string target = d + e.Name;
    if (FileExists(target)) DeleteFile(target);
    TFileStream out(target, fmCreate);
    // An empty entry still leaves an empty file behind.
    if (!e.Data.empty()) out.WriteBuffer(e.Data.data(), Integer(e.Data.size()));
  }
  return true;
}

void LoadSkinFromFile(const std::string& FileName, std::unique_ptr<TacSkinConvertor>& Convertor,
                      bool FreePackedData) {
  if (!FileExists(FileName)) return;
  // An existing convertor object is reused, so after a successful load pointers to it stay valid,
  // but not those to its former items.
  if (!Convertor)
    Convertor = std::make_unique<TacSkinConvertor>();
  else
    Convertor->Clear();
  Convertor->PackedData = std::make_unique<TacBytes>(ReadWholeFile(FileName));
  ExtractPackedData(Convertor);
  if (FreePackedData && Convertor) Convertor->PackedData.reset();
}

}  // namespace Acskinpack
