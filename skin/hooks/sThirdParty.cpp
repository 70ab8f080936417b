/*
 * Pure arithmetic and flag tests behind glyph painting, with no drawing and no window access, so
 * the painters pass in sizes and states and get back columns, blends, modes and rectangles.
 */
#include "skin/hooks/sThirdParty.h"

#include <algorithm>

namespace Sthirdparty {

const std::vector<std::string>& ThirdPartySkipForms() {
  static const std::vector<std::string> forms = {"TApplication", "TfcPopup"};
  return forms;
}

bool GlyphGreyed(Integer State, bool Grayed, bool Enabled, bool DisabledGrayed) {
  return (State == 0 && Grayed) || (!Enabled && DisabledGrayed);
}

TRect GlyphColumn(Integer RectWidth, Integer GlyphHeight, Integer State, Integer NumGlyphs) {
  // States past the last cell share it: width 16, 2 glyphs and state 3 give 16 to 32. NumGlyphs
  // must be at least 1, or the column turns negative.
  const Integer left = RectWidth * std::min(State, NumGlyphs - 1);
  return Rect(left, 0, left + RectWidth, GlyphHeight);
}

Integer ListGlyphBlend(Integer Blend, Integer State, bool Enabled, bool DisabledBlended) {
  return std::max(State == 0 ? Blend : 0, !Enabled && DisabledBlended ? 50 : 0);
}

// Unlike ListGlyphBlend, a disabled button in state 1 gets 0 here, not 50.
Integer AlphaGlyphBlend(Integer Blend, Integer State, bool Enabled, bool DisabledBlended) {
  if (!Enabled && DisabledBlended) Blend = std::max(50, Blend);
  return State == 0 ? Blend : 0;
}

bool GlyphNeedsCheck(bool DeviceDependent, bool Enabled, bool CheckEmptyAlpha, bool Is32) {
  return DeviceDependent || !Enabled || (CheckEmptyAlpha && Is32);
}

bool AlphaIsEmpty(const TacRaster& Bmp) {
  if (Bmp.BitsPerPixel() != 32) return false;
  for (int32_t y = 0; y < Bmp.Height(); ++y) {
    const uint8_t* row = Bmp.ScanLine(y);
    for (int32_t x = 0; x < Bmp.Width(); ++x)
      if (row[x * 4 + 3] != 0) return false;
  }
  return true;
}

Integer ToolBtnGlyphMode(bool NoState, bool SelectedOrChecked) {
  if (NoState) return 0;
  return SelectedOrChecked ? 2 : 1;
}

TRect ToolBtnGlyphRect(const TacToolGlyphInput& In) {
  Integer left, top;
  if (In.List) {
    left = 5;
    top = (In.ButtonHeight - In.ImgHeight) / 2;
  } else {
    left = (In.ButtonWidth - In.ImgWidth) / 2 + 1 - (In.DropDown ? 8 : 0);
    // With captions, a 40 high button, a 16 high image and 13 high text give (40 - 16 - 16) / 2 =
    // 4.
    top = (In.ButtonHeight - In.ImgHeight - (In.TextHeight + 3) * (In.ShowCaptions ? 1 : 0)) / 2;
  }
  if (In.Mode == 2) {
    ++left;
    ++top;
  }
  return Bounds(left, top, In.ImgWidth, In.ImgHeight);
}

}  // namespace Sthirdparty
