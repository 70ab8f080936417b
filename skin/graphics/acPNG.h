// PNG picture class of the skin library and the colour manager that turns
// decoded PNG rows into bitmap scan lines. Decoding is portable; drawing on
// a canvas and the "png" registration with TPicture live in the Windows part.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/Streams.h"
#include "skin/graphics/acRaster.h"
#include "skin/graphics/acZLibEx.h"

MX_DECLARE_EXCEPTION(EColorConversionError, Exception)
MX_DECLARE_EXCEPTION(EGraphicCompression, Exception)

enum TColorScheme {
  csUnknown,
  csIndexed,
  csG,
  csGA,
  csRGB,
  csRGBA,
  csBGR,
  csBGRA,
  csCMY,
  csCMYK,
  csCIELab,
  csYCbCr,
  csPhotoYCC
};

enum TConvertOption { coAlpha, coApplyGamma, coNeedByteSwap, coLabByteRange, coLabChromaOffset };

// A small set of TConvertOption.
class TConvertOptions {
 public:
  constexpr TConvertOptions() = default;
  constexpr TConvertOptions(std::initializer_list<TConvertOption> l) {
    for (auto o : l) bits_ |= uint8_t(1u << o);
  }
  constexpr bool Has(TConvertOption o) const { return (bits_ >> o) & 1; }
  constexpr void Include(TConvertOption o) { bits_ |= uint8_t(1u << o); }
  constexpr void Exclude(TConvertOption o) { bits_ &= uint8_t(~(1u << o)); }
  friend constexpr bool operator==(TConvertOptions, TConvertOptions) = default;

 private:
  uint8_t bits_ = 0;
};

enum TRawPaletteFormat {
  pfInterlaced8Triple,
  pfInterlaced8Quad,
  pfPlane8Triple,
  pfPlane8Quad,
  pfInterlaced16Triple,
  pfInterlaced16Quad,
  pfPlane16Triple,
  pfPlane16Quad
};

namespace Acpng {
// first * second div third, product in 32 bits, quotient cut to 16 bits.
uint16_t MulDiv16(uint16_t a, uint16_t b, uint16_t c);
uint8_t ClampByte(int32_t v);
// Reverses the bytes of count consecutive 32-bit values in place.
void SwapLong(void* p, uint32_t count);
extern bool UseACPng;
extern const uint8_t PNGMagic[8];
class TChunkSource;  // the stream's bytes as the reader takes them (acPNG.cpp)
}  // namespace Acpng

class TColorManager {
 public:
  TColorManager();

  uint8_t SourceBitsPerSample() const { return FSourceBPS; }
  uint8_t TargetBitsPerSample() const { return FTargetBPS; }
  uint8_t SourceSamplesPerPixel() const { return FSourceSPP; }
  uint8_t TargetSamplesPerPixel() const { return FTargetSPP; }
  TColorScheme SourceColorScheme() const { return FSourceScheme; }
  TColorScheme TargetColorScheme() const { return FTargetScheme; }
  void SetSourceBitsPerSample(uint8_t v);
  void SetTargetBitsPerSample(uint8_t v);
  void SetSourceSamplesPerPixel(uint8_t v);
  void SetTargetSamplesPerPixel(uint8_t v);
  void SetSourceColorScheme(TColorScheme v);
  void SetTargetColorScheme(TColorScheme v);
  TConvertOptions SourceOptions() const { return FSourceOptions; }
  TConvertOptions TargetOptions() const { return FTargetOptions; }
  void SetSourceOptions(TConvertOptions o);
  void SetTargetOptions(TConvertOptions o);

  void SetGamma(float mainGamma, float displayGamma);
  const uint8_t* GammaTable() const { return FGammaTable; }
  float MainGamma() const { return FMainGamma; }
  float DisplayGamma() const { return FDisplayGamma; }

  Acraster::TPixelFormat GetPixelFormat(int index) const;
  // source: one pointer for interleaved samples, or one per sample plane.
  void ConvertRow(const void* const* source, int sourceCount, void* target, uint32_t count, uint8_t mask);
  std::vector<TPaletteEntry> CreateColorPalette(const void* const* data, int dataCount,
                                                TRawPaletteFormat format, uint32_t colorCount, bool rgb);
  std::vector<TPaletteEntry> CreateGrayscalePalette(bool minimumIsWhite) const;
  void CreateYCbCrLookup();

  // One sample in, one out: the row converters and the palette builder pick
  // one of these per row by the byte-swap and gamma options.
  uint8_t ComponentNoConvert8(uint8_t v) const { return v; }
  uint16_t ComponentNoConvert16(uint16_t v) const { return v; }
  uint8_t ComponentGammaConvert(uint8_t v) const { return FGammaTable[v]; }
  uint8_t ComponentScaleConvert(uint16_t v) const;
  uint8_t ComponentScaleGammaConvert(uint16_t v) const;
  uint16_t ComponentSwapConvert(uint16_t v) const;
  uint8_t ComponentSwapScaleConvert(uint16_t v) const;
  uint8_t ComponentSwapScaleGammaConvert(uint16_t v) const;

 private:
  using TConversionMethod = void (TColorManager::*)(const void* const*, int, void*, uint32_t, uint8_t);
  [[noreturn]] void Error(const char* message) const;
  void PrepareConversion();
  uint8_t Component8(uint16_t v16, bool swap, bool gamma) const;

  void RowConvertIndexed8(const void* const*, int, void*, uint32_t, uint8_t);
  void RowConvertIndexedSource16(const void* const*, int, void*, uint32_t, uint8_t);
  void RowConvertIndexedTarget16(const void* const*, int, void*, uint32_t, uint8_t);
  void RowConvertIndexedBoth16(const void* const*, int, void*, uint32_t, uint8_t);
  void RowConvertGray(const void* const*, int, void*, uint32_t, uint8_t);
  void RowConvertRGB2BGR(const void* const*, int, void*, uint32_t, uint8_t);
  void RowConvertRGB2RGB(const void* const*, int, void*, uint32_t, uint8_t);
  void RowConvertBGR2RGB(const void* const*, int, void*, uint32_t, uint8_t);
  void RowConvertBGR2BGR(const void* const*, int, void*, uint32_t, uint8_t);
  void RowConvertCMYK2BGR(const void* const*, int, void*, uint32_t, uint8_t);
  void RowConvertCMYK2RGB(const void* const*, int, void*, uint32_t, uint8_t);
  void RowConvertCIELAB2BGR(const void* const*, int, void*, uint32_t, uint8_t);
  void RowConvertCIELAB2RGB(const void* const*, int, void*, uint32_t, uint8_t);
  void RowConvertYCbCr2BGR(const void* const*, int, void*, uint32_t, uint8_t);
  void RowConvertYCbCr2RGB(const void* const*, int, void*, uint32_t, uint8_t);
  void RowConvertPhotoYCC2BGR(const void* const*, int, void*, uint32_t, uint8_t);
  void RowConvertPhotoYCC2RGB(const void* const*, int, void*, uint32_t, uint8_t);

  void ConvertRGBLike(const void* const* source, int sourceCount, void* target, uint32_t count, uint8_t mask,
                      bool swapOrder);
  enum class Kind { CMYK, Lab, YCC };
  void ConvertToRGBLike(const void* const* source, int sourceCount, void* target, uint32_t count,
                        uint8_t mask, Kind kind, bool toBGR);

  bool FChanged = true;
  uint8_t FSourceBPS = 8, FTargetBPS = 8, FSourceSPP = 3, FTargetSPP = 3;
  TColorScheme FSourceScheme = csRGB, FTargetScheme = csBGR;
  TConvertOptions FSourceOptions, FTargetOptions;
  float FMainGamma = 1.0f, FDisplayGamma = 2.2f;
  uint8_t FGammaTable[256] = {};
  float FYCbCrCoefficients[3] = {0.299f, 0.587f, 0.114f};
  int32_t FCrToRedTable[256] = {}, FCbToBlueTable[256] = {}, FCrToGreenTable[256] = {},
          FCbToGreenTable[256] = {};
  TConversionMethod FRowConversion = nullptr;
};

enum TImageOption { ioTiled, ioBigEndian, ioMinIsWhite, ioReversed, ioUseGamma };
using TImageOptions = Set<TImageOption>;
enum TCompressionType { ctUnknown, ctNone, ctLZ77 };

// A chunk's four type characters and its header, the length in host order.
using TChunkType = std::array<char, 4>;
struct TPNGChunkHeader {
  uint32_t Length = 0;
  TChunkType ChunkType{};
};

struct TImageProperties {
  TImageOptions Options;
  uint32_t Width = 0, Height = 0;
  TColorScheme ColorScheme = csUnknown;
  uint8_t BitsPerSample = 0, SamplesPerPixel = 0, BitsPerPixel = 0;
  TCompressionType Compression = ctUnknown;
  float FileGamma = 1.0f;
  bool Interlaced = false, HasAlpha = false;
  uint8_t FilterMode = 0;
  bool Has(TImageOption o) const { return Options.Contains(o); }
};

class TPNGGraphic;
using TProgressEvent = void (*)(void* data, TPNGGraphic* sender, TProgressStage stage, uint8_t percentDone,
                                bool redrawNow, const TRect& r, const std::string& msg);

// Inflate of the PNG image data over zlib.
class TLZ77Decoder {
 public:
  TLZ77Decoder(int flushMode, bool autoReset);
  ~TLZ77Decoder();
  TLZ77Decoder(const TLZ77Decoder&) = delete;
  TLZ77Decoder& operator=(const TLZ77Decoder&) = delete;
  void DecodeInit();
  void Decode(const uint8_t*& source, uint8_t*& dest, uint32_t packedSize, uint32_t unpackedSize);
  void DecodeEnd();
  void Encode() {}
  uint32_t GetAvailableInput() const { return FStream.avail_in; }
  uint32_t GetAvailableOutput() const { return FStream.avail_out; }
  int ZLibResult() const { return FZLibResult; }

 private:
  TZStreamRec FStream{};
  int FZLibResult = 0;
  int FFlushMode;
  bool FAutoReset;
  bool FInitialised = false;
};

class TPNGGraphic : public TacRaster {
 public:
  TPNGGraphic();
  ~TPNGGraphic() override;
  TPNGGraphic(const TPNGGraphic&) = delete;
  TPNGGraphic& operator=(const TPNGGraphic&) = delete;

  // Decodes one PNG from the stream's position; on success the stream stands
  // after the IEND chunk. A bad file raises and leaves the picture empty.
  // The pixels live in memory the picture keeps for its next load (a raster
  // moved out of the picture still points into it).
  virtual void LoadFromStream(TStream& stream);
  // Drops the image and the pixel memory kept for the next load.
  void ReleaseImage();
  virtual void Assign(const TacRaster& source);
  static bool CanLoad(const std::string& fileName);
  static bool CanLoad(TStream& stream);
  bool ReadImageProperties(TStream& stream, uint32_t imageIndex);

  const TImageProperties& ImageProperties() const { return FImageProperties; }
  TColorManager& ColorManager() { return *FColorManager; }
  bool Reflected = false;
  // Inherited bitmap state the loader sets.
  bool Transparent = false;
  TColor TransparentColor = Acraster::clNone;
  TProgressEvent OnProgress = nullptr;
  void* OnProgressData = nullptr;

 private:
  bool IsChunk(const char* type) const;
  uint32_t LoadAndSwapHeader();
  void ReadDataAndCheckCRC();
  uint32_t SetupColorDepth(uint8_t colorType, uint8_t bitDepth);
  void LoadIDAT(const uint8_t* ihdr);
  void LoadBackgroundColor(const uint8_t* ihdr);
  void LoadTransparency(const uint8_t* ihdr);
  void ReadRow(uint8_t* buffer, uint32_t bytes);
  void ApplyFilter(uint8_t filter, uint8_t* line, const uint8_t* prevLine, uint8_t* target, uint32_t bpp,
                   uint32_t bytesPerRow);
  void Progress(TProgressStage stage, const std::string& msg);
  [[noreturn]] void GraphicError(const std::string& message) const;
  void Load(TStream& stream);
  void Decode(Acpng::TChunkSource& source);
  bool ReadHeaderProperties();
  bool ReadGammaAhead();
  void FinishLookAhead();

  std::unique_ptr<TColorManager> FColorManager;
  TImageProperties FImageProperties;
  bool ReadProperties();
  void AllocatePixels(uint32_t width, uint32_t height);

  // Pixel memory the raster wraps; kept between loads.
  std::unique_ptr<uint8_t[]> FPixels;
  size_t FPixelCapacity = 0;
  // Load state.
  Acpng::TChunkSource* FSource = nullptr;
  // Where a load stands in the walk for the file gamma (FinishLookAhead).
  enum class TLookAhead { Off, Walking, GammaToCheck, Done };
  TLookAhead FAhead = TLookAhead::Off;
  int64_t FAheadAt = 0;         // where the rest of the walk starts
  bool FAheadHeaderOk = false;  // false: the header there failed the walk's own checks
  TPNGChunkHeader FHeader;
  uint32_t FCurrentCRC = 0;
  // Data of the chunk read last; valid while the next chunk's header is read.
  const uint8_t* FChunkData = nullptr;
  const uint8_t* FCurrentSource = nullptr;
  uint32_t FIDATSize = 0;
  uint32_t FSourceBPP = 0;
  std::vector<TPaletteEntry> FPalette;
  bool FHasPalette = false;
  TColor FBackgroundColor = 0xFFFFFF;
  TColor FTransparentColor = Acraster::clNone;
  std::unique_ptr<TLZ77Decoder> FDecoder;
  TRect FProgressRect;
};
