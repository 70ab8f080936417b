// The glyph painting the skinned buttons share, in its window-free
// decisions (which column of a glyph strip a state shows, when a glyph is
// greyed, how much it is blended, when a 32-bit glyph is taken for 24-bit),
// and the classes of forms the creation hook never skins on its own: the
// application's hidden window and a known foreign popup, in sorted order.
#pragma once

#include <string>
#include <vector>

#include "classlib/rtl/System.h"
#include "skin/graphics/acRaster.h"

namespace Sthirdparty {

const std::vector<std::string>& ThirdPartySkipForms();

// A glyph is greyed in the normal state of a grayed button, and when the
// button is disabled with the grey disabled look.
bool GlyphGreyed(Integer State, bool Grayed, bool Enabled, bool DisabledGrayed);
// The state's column of a glyph strip of NumGlyphs cells of RectWidth.
TRect GlyphColumn(Integer RectWidth, Integer GlyphHeight, Integer State, Integer NumGlyphs);
// The blend of an image-list glyph: the button's blend in the normal state,
// at least 50 when disabled with the blended look.
Integer ListGlyphBlend(Integer Blend, Integer State, bool Enabled, bool DisabledBlended);
// The blend of a 32-bit glyph drawn outside the cache: at least 50 when
// disabled with the blended look; it applies in the normal state only.
Integer AlphaGlyphBlend(Integer Blend, Integer State, bool Enabled, bool DisabledBlended);
// A glyph is looked at again before drawing when it is device-dependent,
// the button is disabled, or empty alpha is checked and it is 32-bit.
bool GlyphNeedsCheck(bool DeviceDependent, bool Enabled, bool CheckEmptyAlpha, bool Is32);
// A 32-bit picture whose alpha bytes are all 0 carries no alpha: it is
// drawn as a 24-bit one.
bool AlphaIsEmpty(const TacRaster& Bmp);

// A tool button's glyph: its mode (0 normal: no state or only disabled; 2
// selected or checked; else 1), and where its image of ImgW x ImgH goes in
// the button's picture (TextHeight: of "A", counted only with captions
// shown under the image).
Integer ToolBtnGlyphMode(bool NoState, bool SelectedOrChecked);
struct TacToolGlyphInput {
  bool List = false;
  bool DropDown = false;
  bool ShowCaptions = false;
  Integer ButtonWidth = 0, ButtonHeight = 0;
  Integer ImgWidth = 0, ImgHeight = 0;
  Integer TextHeight = 0;
  Integer Mode = 0;
};
TRect ToolBtnGlyphRect(const TacToolGlyphInput& In);

}  // namespace Sthirdparty
