// Records of a loaded skin: one per image (TsMaskData), per large JPEG
// texture (TsPatternData) and per section (TsGeneralData with its two
// states). Portable: images are rasters, textures keep their encoded bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classlib/rtl/System.h"
#include "skin/core/sConst.h"
#include "skin/graphics/acPaintTypes.h"
#include "skin/graphics/acRaster.h"
#include "skin/graphics/sGradient.h"

class TsSkinManager;

struct TsMaskData {
  // Own 32-bit image, or null: the image is SourceRect of the master bitmap.
  std::shared_ptr<TacRaster> Bitmap;
  std::string SectionName;
  std::string ImageName;
  TRect SourceRect;
  int16_t StateCount = 0;
  int16_t MaskKind = 0;
  int16_t CommonBorder = 0;
  int16_t PaintMode = 0;
  TacImgType ImageKind = itisaBorder;
  const void* Owner = nullptr;  // the manager (or table set) that loaded it
  int16_t BorderLeft = 0;
  int16_t BorderTop = 0;
  int16_t BorderRight = 0;
  int16_t BorderBottom = 0;
  int16_t CornerKey = 0;
};
using TsMaskArray = std::vector<TsMaskData>;

// A JPEG picture kept encoded: textures of 900000 pixels and more.
struct TacEncodedPicture {
  std::vector<uint8_t> Bytes;
  int32_t Width = 0;
  int32_t Height = 0;
};

struct TsPatternData {
  std::shared_ptr<TacEncodedPicture> Picture;
  std::string SectionName;
  std::string ImageName;
};
using TsPatternArray = std::vector<TsPatternData>;

// Font colour, then the left, top, right and bottom contour colours.
struct TsFontColor {
  TColor Color = 0;
  TColor Left = -1;
  TColor Top = -1;
  TColor Right = -1;
  TColor Bottom = -1;
  friend bool operator==(const TsFontColor&, const TsFontColor&) = default;
};

// Gradient pieces shared between the flat fields and a state record:
// changing a piece in place changes both.
using TsGradRef = std::shared_ptr<TsGradArray>;

struct TsGenState {
  TColor Color = 0xFFFFFF;
  TsFontColor FontColors;
  Integer GradientPercent = 0;
  std::string GradientText;
  TsGradRef Gradient = std::make_shared<TsGradArray>();
  Integer ImagePercent = 0;
  Integer Texture = -1;
  TColor GlowColor = 0xFFFFFF;
  uint8_t GlowSize = 0;
  Integer Transparency = 0;
};
using TsProps = TsGenState[2];

struct TsGeneralData {
  std::string ParentSection;
  std::string SectionName;
  Integer StateCount = 3;
  TsProps StateProps;
  bool GiveOwnFont = false;
  bool ReservedBoolean = false;
  bool ShowFocus = false;
  Integer OuterGlow = 0;
  Integer OuterGlowMargin = 0;
  Integer BorderImage = -1;
  Integer CornerTopLeft = -1;
  Integer CornerTopRight = -1;
  Integer CornerBottomLeft = -1;
  Integer CornerBottomRight = -1;
  Integer TextureImage = -1;
  // Normal state as read.
  TColor Color = 0xFFFFFF;
  Integer Transparency = 0;
  Integer GradientPercent = 0;
  std::string GradientText = " ";
  TsGradRef Gradient = std::make_shared<TsGradArray>();
  Integer ImagePercent = 0;
  TsFontColor FontColor;
  // Hot state as read.
  TColor HotColor = 0xFFFFFF;
  Integer HotTransparency = 0;
  Integer HotGradientPercent = 0;
  std::string HotGradientText;
  TsGradRef HotGradient = std::make_shared<TsGradArray>();
  Integer HotImagePercent = 0;
  TsFontColor HotFontColor;
  bool FadingEnabled = false;
  Integer FadingSteps = 5;
  TColor HotGlowColor = 0xFFFFFF;
  TColor GlowColor = 0xFFFFFF;
  uint8_t HotGlowSize = 0;
  uint8_t GlowSize = 0;
};
using TsGeneralDataArray = std::vector<TsGeneralData>;

namespace Smaskdata {
// Width and height of one state of an image.
Integer WidthOfImage(const TsMaskData& md);
Integer HeightOfImage(const TsMaskData& md);
// The image as the painters see it: its own bitmap or master.
TacSkinImage ImageOf(const TsMaskData& md, const TacRaster* master);
// 1 when a corner of a border image's first state holds key pixels
// (0x00FF00FF) of bmp (its own bitmap or the master), 2 for the huge
// button's mask, else 0.
int16_t CornerKeyOf(const TsMaskData& md, const TacRaster& bmp);
}  // namespace Smaskdata
