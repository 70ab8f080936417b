// The packed skin container (".asz" files and internal skins): "ASzf", the
// entry count, then per entry the name's length, the name, the inflated
// size and one zlib stream. Containers are outside input: every length is
// checked against the bytes that remain before anything is allocated.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classlib/rtl/System.h"
#include "skin/core/acSkinIni.h"

using TacBytes = std::vector<uint8_t>;

struct TacImageItem {
  std::string Name;  // as stored
  bool IsBitmap = false;
  std::shared_ptr<TacBytes> Data;
};
using TacImageItems = std::vector<TacImageItem>;

class TacSkinConvertor {
 public:
  Integer ImageCount = 0;
  TacImageItems Files;
  std::unique_ptr<TacBytes> Options;     // the "Options.dat" entry, null when missing
  std::unique_ptr<TacBytes> PackedData;  // the whole container while it is decoded

  void Clear();
  // First entry whose upper-cased name equals name; null when none.
  const TacImageItem* FindUpper(const std::string& name) const;
};

namespace Acskinpack {

constexpr char Magic[4] = {'A', 'S', 'z', 'f'};
constexpr uint32_t MaxNameLength = 260;
// Longest file name and longest path (with its terminating zero) the
// system creates.
constexpr size_t MaxFileNameLength = 255;
constexpr size_t MaxPathLength = 260;
// Smallest entry: two lengths and an empty zlib stream.
constexpr uint32_t MinEntrySize = 16;
// Largest expansion deflate reaches, per input byte.
constexpr uint64_t MaxInflateRatio = 1032;

// Decodes Convertor.PackedData. A container that is not one, or is
// truncated or corrupt, clears Convertor, sets it to null and raises
// EacSkinError with the reason.
void ExtractPackedData(std::unique_ptr<TacSkinConvertor>& Convertor);

// Names of a folder's files in packing order: *.dat, *.bmp, *.png, *.jpg.
std::vector<std::string> CollectPackFiles(const std::string& SourceDir);
struct TacPackEntry {
  std::string Name;
  TacBytes Data;
};
// Decodes container bytes into an existing convertor (cleared first);
// ordered, when given, receives every entry in container order.
void DecodeContainer(const uint8_t* data, size_t size, TacSkinConvertor& out,
                     std::vector<TacPackEntry>* ordered = nullptr);
TacBytes WritePackData(const std::vector<TacPackEntry>& entries);
// Packs a skin folder; no file is written when the folder has no files.
// True when a container was written.
bool PackDir(const std::string& SourceDir, const std::string& FileName);
// Writes a container's entries into DestDir. The whole container is decoded
// first: a damaged one, or one with an entry name that could leave the
// folder ("\", "/", ":" or "..") or is too long for a file there, writes
// nothing. False after a warning.
bool UnpackSkinFile(const std::string& FileName, const std::string& DestDir);
// Reads a container file; a missing file leaves Convertor as it is.
void LoadSkinFromFile(const std::string& FileName, std::unique_ptr<TacSkinConvertor>& Convertor,
                      bool FreePackedData);
// True when the name may become a file in the unpacking folder.
bool SafeEntryName(const std::string& name);

}  // namespace Acskinpack
