// Skin items painted by skin manager and section: background (colour,
// texture, gradient, transparency over what lies behind), corner glyphs and
// border, for a section index, a control's skin data or a whole section.
// Compiled into the skin core's Windows library with the other painters by
// manager; the pixels are the portable item painters'.
#pragma once

#include <string>

#include "classlib/win/Controls.h"
#include "classlib/win/Graphics.h"
#include "skin/core/sConst.h"

class TsSkinManager;
class TsCommonData;

namespace Sgraphutils {

// The background of the section's item into r of bmp; p is the item's
// position in ci's bitmap. A nil manager is the default one; customColor
// 0xFF00FF means none.
void PaintItemBG(Integer section, const std::string& sectionName, const TCacheInfo& ci, Integer state,
                 const TRect& r, const TPoint& p, TBitmap* bmp, TsSkinManager* manager = nullptr,
                 Integer texture = -1, Integer hotTexture = -1, TColor customColor = 0xFF00FF);
// The background of a control: its section and texture indexes; its
// custom colour (the form's of a form's provider, else the control's).
void PaintItemBG(TsCommonData* data, const TCacheInfo& ci, Integer state, const TRect& r, const TPoint& p,
                 TBitmap* bmp, Integer texture = -1, Integer hotTexture = -1);
// The background with the given texture images and no look-ups.
void PaintItemBGFast(Integer section, Integer texture, Integer hotTexture, const std::string& sectionName,
                     const TCacheInfo& ci, Integer state, const TRect& r, const TPoint& p, TBitmap* bmp,
                     TsSkinManager* manager);

// Background, corner glyphs and border; nothing when r is not inside bmp.
void PaintItem(Integer section, const std::string& sectionName, const TCacheInfo& ci, bool filling,
               Integer state, const TRect& r, const TPoint& p, TBitmap* bmp, TsSkinManager* manager = nullptr,
               Integer texture = -1, Integer hotTexture = -1);
// The item painted through a bitmap of r's size and copied to dc at r; the
// DC's state comes back. Nothing for r empty or left of or above 0.
void PaintItem(Integer section, const std::string& sectionName, const TCacheInfo& ci, bool filling,
               Integer state, const TRect& r, const TPoint& p, HDC dc, TsSkinManager* manager = nullptr);
// The item of a control with its border mask, then its hue and saturation.
void PaintItem(TsCommonData* data, const TCacheInfo& ci, bool filling, Integer state, const TRect& r,
               const TPoint& p, TBitmap* bmp, bool updateCorners, Integer texture = -1,
               Integer hotTexture = -1);
// The fast background and the given border image; no corner glyphs.
void PaintItemFast(Integer section, Integer border, Integer texture, Integer hotTexture,
                   const std::string& sectionName, const TCacheInfo& ci, bool filling, Integer state,
                   const TRect& r, const TPoint& p, TBitmap* bmp, TsSkinManager* manager);
// The background and the section's border in the small nine-part form.
void PaintSmallItem(Integer section, const std::string& sectionName, const TCacheInfo& ci, bool filling,
                    Integer state, const TRect& r, const TPoint& p, TBitmap* bmp, TsSkinManager* manager);
// The section (or, when it has none, the second one) over the whole
// bitmap, over what parentDC shows at parentOffset or over backColor;
// returns the section index used.
Integer PaintSection(TBitmap* bmp, const std::string& sectionName, const std::string& secondName,
                     Integer state, TsSkinManager* manager, const TPoint& parentOffset, TColor backColor,
                     HDC parentDC = nullptr);
// The control's item over the background its parent reports; false when it
// could not paint (the parent not ready clears the data's UpdatingFlag).
bool PaintSkinControl(TsCommonData* data, TControl* parent, bool filling, Integer state, const TRect& r,
                      const TPoint& p, TBitmap* bmp, bool updateCorners, Integer texture = -1,
                      Integer hotTexture = -1);

// Where a skin lacks the glyph that shows a control's state (an arrow of a
// drop button, a spin or a scroll button), the control draws the system's
// arrow in its section's text colour instead of nothing.
enum class TacArrowDir { Up, Down, Left, Right };
// The small filled triangle (7 x 4, or 4 x 7 pointing sideways) centred in
// r of the canvas.
void DrawSystemArrow(TCanvas* canvas, const TRect& r, TacArrowDir dir, TColor color);
// The system's check box or radio glyph in r (13 x 13 at its top left):
// the frame, and the tick or the dot when checked (mark 1); mark 2 (grayed)
// a filled square.
void DrawSystemCheck(TCanvas* canvas, const TRect& r, bool radio, Integer mark, TColor color);
// The text colour of the section for a paint state (0 normal, above 0 hot
// when the section has a hot state); fallback for no such section.
TColor SectionTextColor(TsSkinManager* manager, Integer section, Integer state, TColor fallback);

}  // namespace Sgraphutils
