// Portable core of the skin manager: the tables of a loaded skin and the
// loader that fills them from "Options.dat" and the skin's images, where a
// skin comes from (memory text, folder, packed file, internal skin), the
// listing of a skin directory, the look-ups and colour queries, and the
// parser of the skin preview's WM_COPYDATA record. The component, its
// announcements and hooks are the Windows part.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classlib/rtl/Strings.h"
#include "skin/core/acSkinIni.h"
#include "skin/core/acSkinPack.h"
#include "skin/core/sMaskData.h"
#include "skin/core/sStyleSimply.h"
#include "skin/graphics/acSkinImages.h"

// The loaded skin. A load builds a new one; the manager swaps it in only
// when the whole load succeeded.
class TacSkinTables {
 public:
  TsSkinData CompanionSkinData;
  TsGeneralDataArray Sections;
  TsMaskArray Images;
  TsPatternArray Textures;
  TConstantSkinData FixedIndexes;
  std::shared_ptr<TacRaster> MasterBitmap = std::make_shared<TacRaster>();
  bool PackedSource = false;
  // Shadow sizes round a form with extended borders (left, top, right,
  // bottom); all 0 while they are off.
  TRect ShadowMargins{};

  Integer GetSkinIndex(const std::string& SectionName) const;
  // With the parent fallback; a parent chain that loops answers -1.
  Integer GetMaskIndex(Integer SkinIndex, const std::string& SectionName, const std::string& ImageName) const;
  // The exact pair only.
  Integer GetMaskIndex(const std::string& SectionName, const std::string& ImageName) const;
  Integer GetPatternIndex(Integer SkinIndex, const std::string& SectionName,
                          const std::string& ImageName) const;
  Integer GetTextureIndex(Integer SkinIndex, const std::string& SectionName,
                          const std::string& ImageName) const;
  bool IsValidImgIndex(Integer Index) const { return Index >= 0 && size_t(Index) < Images.size(); }
  bool IsValidSkinIndex(Integer Index) const { return Index >= 0 && size_t(Index) < Sections.size(); }
  void GetSkinSections(TStrings& List) const;

  Integer MaskWidthLeft(Integer Index) const;
  Integer MaskWidthTop(Integer Index) const;
  Integer MaskWidthRight(Integer Index) const;
  Integer MaskWidthBottom(Integer Index) const;

  TColor GetGlobalColor() const;
  TColor GetGlobalFontColor() const;
  TColor GetActiveEditColor() const;
  TColor GetActiveEditFontColor() const;
  TColor GetHighLightColor(bool Focused) const;
  TColor GetHighLightFontColor(bool Focused) const;

  // Fixed indexes of the loaded tables (every field -1 without sections),
  // then the per-section image indexes.
  void InitConstantIndexes();
  void InitMaskIndexes();
  // ShadowMargins for a manager whose extended borders are Enabled (active
  // and on). A skin without an EXBORDER image uses the default shadow
  // pictures, 9 on each side when they exist (DefaultShadows); one with it
  // takes FORMOFFSET on each side when BORDERMODE is not 0, else the
  // image's borders less FORMOFFSET. No side is negative.
  void CheckShadowMargins(bool Enabled, bool DefaultShadows);
  // The shadow template of an active or inactive form cut from the EXBORDER
  // image (its own bitmap or its master-bitmap rectangle) as a 32-bit
  // raster of one state: state 0 for inactive forms, state 1 for active
  // ones when there are two or more states. Empty without an EXBORDER image.
  TacRaster ShadowTemplateRaster(bool ActiveForm) const;
  // Drops every image and the master bitmap (FreeBitmaps), every JPEG
  // texture (FreeJpegs).
  void FreeBitmaps();
  void FreeJpegs();
  // Drops everything (the skin was removed).
  void Clear();
};

struct TacStoredSkinData {
  std::string Name;
  TacBytes Data;  // one whole container
};

// What a load reads besides the ini text.
struct TacSkinLoadOptions {
  TacImageDecoder* Decoder = nullptr;  // null: the default decoders
  // The system's sizing-frame width (FORMOFFSET's default).
  Integer FrameWidthDefault = 4;
  // Extra sections as ini text (the manager's CommonSections).
  std::vector<std::string> CommonSections;
  const void* Owner = nullptr;
  // Transparent-pixel conversion of PNG images of skins before 7.45 (the
  // skin graphics supply it); null leaves them as decoded.
  std::function<void(TacRaster&)> UpdateTransPixels;
};

namespace Sskinmanager {

// A skin directory made absolute against the executable's folder.
std::string GetFullSkinDirectory(const std::string& SkinDirectory, const std::string& AppPath);

enum TacSkinTypes { stUnpacked, stPacked, stAllSkins };
// Sorted names of the skins in a full skin directory; the result is the
// first name found in search order.
std::string GetExternalSkinNames(const std::string& FullDir, TStrings& List, TacSkinTypes SkinTypes);
std::string GetSkinNames(const std::string& FullDir, const std::vector<std::string>& InternalNames,
                         TStrings& List, TacSkinTypes SkinTypes);

enum class TacSkinSource { None, Memory, Folder, Packed, Internal };
struct TacSkinRequest {
  std::string SkinDirectory;
  std::string SkinName;  // as set, possibly with ".asz"
  bool UnPackedFirst = false;
  const std::vector<std::string>* MemSkinFile = nullptr;  // preview text, wins over everything
  const std::vector<TacStoredSkinData>* InternalSkins = nullptr;
  std::string AppPath;
};
struct TacSkinChoice {
  TacSkinSource Source = TacSkinSource::None;
  std::string SkinName;  // without ".asz"; an internal skin's name when it replaced an unknown one
  std::string Path;      // the folder (with "\") or the packed file
  Integer InternalIndex = -1;
};
TacSkinChoice ChooseSkinSource(const TacSkinRequest& Request);

// The ini text and the container of the skin being loaded; null outside a
// load (LoadSkinTables sets them while it runs).
extern const TacSkinIni* SkinFile;
extern const TacSkinConvertor* sc;

// The three steps of a load, on tables whose CompanionSkinData.SkinFolder
// names the skin's folder (empty for a container). LoadAllMasks: the master
// bitmap and the images, with the common sections' images after the skin's
// own; LoadAllPatterns: the JPEG textures (small ones become images);
// LoadAllGeneralData: GLOBALINFO, the sections with their parents, the
// common sections, then the per-section image indexes. Each starts by
// dropping what it fills.
void LoadAllMasks(TacSkinTables& Tables, const TacSkinIni& Ini, const TacSkinConvertor* Container,
                  const TacSkinLoadOptions& Options);
void LoadAllPatterns(TacSkinTables& Tables, const TacSkinIni& Ini, const TacSkinConvertor* Container,
                     const TacSkinLoadOptions& Options);
void LoadAllGeneralData(TacSkinTables& Tables, const TacSkinIni& Ini, const TacSkinLoadOptions& Options);

// Loads the chosen skin into new tables. Raises (EacSkinError,
// EConvertError, EInvalidGraphic, stream errors) with a message that names
// the file and the fault; nothing is shared with any previous tables.
std::unique_ptr<TacSkinTables> LoadSkin(const TacSkinChoice& Choice, const TacSkinRequest& Request,
                                        const TacSkinLoadOptions& Options);
// The loader itself, over an ini text and its image source: the three
// steps, then the fixed indexes.
std::unique_ptr<TacSkinTables> LoadSkinTables(const std::string& IniText, const std::string& SkinFolder,
                                              const TacSkinConvertor* Container,
                                              const TacSkinLoadOptions& Options);

// Recolouring of loaded tables in place; 0 changes nothing. The hue turns
// by an angle in degrees, keeping the title-button images that
// TitleBtnKeepHue names (1: all of them, 2: the close buttons) and their
// GLOW0 images. Saturation takes Amount mod 101 percent. Brightness changes
// the bitmaps and the sections' colour sets, not the state records.
// Colours of -1 (none) stay -1; key pixels 0x00FF00FF stay.
void ChangeSkinHue(TacSkinTables& Tables, Integer Angle);
void ChangeSkinSaturation(TacSkinTables& Tables, Integer Amount);
void ChangeSkinBrightness(TacSkinTables& Tables, Integer Amount);

// Replaces one image or texture of loaded tables from a file. PATTERN and
// HOTPATTERN take a bitmap (".BMP" in the name, any case) as an image, which
// drops a JPEG texture of the same names, or a JPEG as a texture, which
// drops such an image; any other image only takes a file whose name holds
// ".BMP" in capitals and must exist. A replaced or added image is 32-bit
// with its own bitmap and the whole bitmap as its rectangle. False, with the
// tables unchanged, when the skin is not loaded, a name is empty, the file
// is missing or cannot be decoded, or nothing matched. The tables' own
// indexes are refreshed; controls learn of the change when announced.
// Owner marks an added image as the loader does.
bool ChangeImageInSkin(const std::string& SkinSection, const std::string& ImageName,
                       const std::string& FileName, TacSkinTables& Tables, const void* Owner = nullptr,
                       TacImageDecoder* Decoder = nullptr);

// VERSION check: 0 supported, 1 newer than supported (8.99 and above),
// -1 older than 7 (also no VERSION).
int VersionClass(double SkinVersion);
// SkinInfo: the version with "." and up to 15 significant digits.
std::string FormatSkinVersion(double SkinVersion);

// The skin preview's WM_COPYDATA record.
constexpr uint32_t CopyDataMagic = 0xA400;
constexpr uintptr_t CopyDataWParam = 7;
constexpr size_t CopyDataSize = 30646;
struct TacCopyDataSkin {
  std::string SkinName;
  std::string SkinDirectory;
  std::string IniText;
};
// True only for wParam 7, a data block of at least 30646 bytes and the
// magic; each field ends at its first zero byte or its length.
bool ParseCopyData(uintptr_t WParam, const void* Data, size_t Size, TacCopyDataSkin& Out);

}  // namespace Sskinmanager
