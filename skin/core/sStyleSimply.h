// Skin-wide values of a loaded skin (TsSkinData) and the indexes of the
// sections and images that painting code needs most (TConstantSkinData).
// The form registry and locking of this unit belong to its Windows part.
#pragma once

#include <cstdint>
#include <string>

#include "classlib/rtl/System.h"
#include "skin/graphics/acRaster.h"

// Plain values with a default for each number, so an instance can be read before anything has
// filled it in; Loaded tells whether the rest came from a skin or is still the defaults. It holds
// only strings and numbers and owns no handles, so copying it copies everything.
struct TsSkinData {
  std::string SkinFolder;
  bool Loaded = false;
  double SkinVersion = 0;
  std::string SkinAuthor;
  std::string SkinDescription;
  // Zero is also plain black, so a colour field that still holds its default looks the same as one
  // set to black; test Loaded, not the colour.
  TColor ShadowColor = 0;
  int16_t ShadowOffset = 0;
  // Starts at -1 where its neighbours start at 0, which keeps a blur of 0 distinct from a value
  // that was never set.
  int16_t ShadowBlur = -1;
  int16_t ShadowTransparency = 0;
  // This width and the title height below start above zero, so frame arithmetic done before a skin
  // is loaded still gets a usable size.
  int16_t FrameWidth = 4;
  int16_t FrameTitleHeight = 30;
  int16_t FrameMaxTitleHeight = 0;
  int16_t FrameContentOffset = 0;
  int16_t FrameAlignOffset = 0;
  int16_t FrameCenterOffset = 0;
  int16_t FrameMode = 0;
  int32_t Reserved = 0;  // not filled from the skin
  TColor FrameColor = 0;
  int16_t TitleBtnSpacing = 0;
  int16_t TitleBtnVAlign = 0;
  int16_t TitleBtnRight = 0;
  int16_t TitleBtnLeft = 0;
  int16_t TitleBtnTop = 0;
  int16_t TitleBtnKeepHue = 0;
  int16_t CloseGlow = 0, CloseGlowMargin = 0;
  int16_t MaxGlow = 0, MaxGlowMargin = 0;
  int16_t MinGlow = 0, MinGlowMargin = 0;
  bool AeroBlur = false;
  TColor ExtShadow = 0;
};

// Every field is an index into the sections or images; -1 means absent.
struct TConstantSkinData {
  // Index 0 is a valid entry, so presence has to be tested against -1 and never by truth. The
  // 16-bit fields can hold indexes up to 32767.
  int16_t GlobalSection = -1;
  int16_t ExtBorderImage = -1;
  int16_t TabTopSection = -1, TabBottomSection = -1, TabLeftSection = -1, TabRightSection = -1;
  int16_t TabTopBorder = -1, TabBottomBorder = -1, TabLeftBorder = -1, TabRightBorder = -1;
  int16_t ScrollBtnTopSection = -1, ScrollBtnBottomSection = -1, ScrollBtnLeftSection = -1,
          ScrollBtnRightSection = -1;
  int16_t ScrollBtnTopBorder = -1, ScrollBtnBottomBorder = -1, ScrollBtnLeftBorder = -1,
          ScrollBtnRightBorder = -1;
  int16_t ScrollBtnTopTexture = -1, ScrollBtnBottomTexture = -1, ScrollBtnLeftTexture = -1,
          ScrollBtnRightTexture = -1;
  int16_t ScrollBtnTopHotTexture = -1, ScrollBtnBottomHotTexture = -1, ScrollBtnLeftHotTexture = -1,
          ScrollBtnRightHotTexture = -1;
  int16_t CloseBtnImage = -1, CloseAloneBtnImage = -1, MaxBtnImage = -1, NormBtnImage = -1, MinBtnImage = -1,
          HelpBtnImage = -1;
  int16_t SmallCloseBtnImage = -1, SmallMaxBtnImage = -1, SmallNormBtnImage = -1, SmallMinBtnImage = -1,
          SmallHelpBtnImage = -1;
  int16_t ScrollBtnTopGlyph = -1, ScrollBtnBottomGlyph = -1, ScrollBtnLeftGlyph = -1,
          ScrollBtnRightGlyph = -1;
  int16_t SliderVSection = -1, SliderHSection = -1;
  int16_t SliderVBorder = -1, SliderHBorder = -1;
  int16_t SliderVGlyph = -1, SliderHGlyph = -1;
  int16_t SliderHTexture = -1, SliderHHotTexture = -1, SliderVTexture = -1, SliderVHotTexture = -1;
  int16_t ScrollBar1HSection = -1, ScrollBar1VSection = -1, ScrollBar2HSection = -1, ScrollBar2VSection = -1;
  int16_t ScrollBar1HBorder = -1, ScrollBar1VBorder = -1, ScrollBar2HBorder = -1, ScrollBar2VBorder = -1;
  int16_t ScrollBar1HTexture = -1, ScrollBar1VTexture = -1, ScrollBar2HTexture = -1, ScrollBar2VTexture = -1;
  int16_t ScrollBar1HHotTexture = -1, ScrollBar1VHotTexture = -1, ScrollBar2HHotTexture = -1,
          ScrollBar2VHotTexture = -1;
  int16_t BoxCheckedImage = -1, BoxUncheckedImage = -1, BoxGrayedImage = -1;
  int16_t RadioCheckedImage = -1, RadioUncheckedImage = -1, RadioGrayedImage = -1;
  int16_t SmallCheckedImage = -1, SmallUncheckedImage = -1, SmallGrayedImage = -1;
  // From here on the indexes are 32 bits wide. The 76 narrow fields before this one take 152
  // bytes, a multiple of four, so no padding falls between the two groups.
  int32_t ComboBtnSection = -1;
  int32_t ComboBtnBorderImage = -1;
  int32_t ComboBtnTexture = -1;
  int32_t ComboBtnHotTexture = -1;
  int32_t ComboGlyphImage = -1;
  int32_t GripImage = -1;
  int32_t GripHorzImage = -1;
  int32_t GripVertImage = -1;
  int32_t WebButtonSection = -1;
};
// Pins the layout at 152 + 36 = 188 bytes. Adding a field, or changing the width of one, stops the
// build until the counts here are brought into line; one more 16-bit field would also bring in two
// bytes of padding.
static_assert(sizeof(TConstantSkinData) == 76 * 2 + 9 * 4);
