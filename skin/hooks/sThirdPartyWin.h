// Glyph painting of the skinned buttons: the button's own bitmap glyph or
// its image-list picture for its state, blended, greyed, mirrored or with
// its disabled look, into its cache or onto a canvas; and the image count
// of any image list. A button takes part by implementing the glyph source
// (the buttons live above this layer).
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/win/ComCtrls.h"
#include "classlib/win/Controls.h"
#include "classlib/win/Graphics.h"
#include "classlib/win/ImgList.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/hooks/sThirdParty.h"

// What the glyph painter needs of a button, gathered when it paints.
struct TacGlyphParams {
  TCustomImageList* Images = nullptr;
  TBitmap* Glyph = nullptr;  // null for buttons without a bitmap glyph
  Integer ImageIndex = -1;
  TsCommonData* SkinData = nullptr;
  TRect Rect;  // target in the control
  Integer NumGlyphs = 1;
  bool Enabled = true;
  Integer Blend = 0;  // percent of transparency
  bool Down = false;
  bool Grayed = false;
  Integer State = 0;
  TsDisabledGlyphKind DisabledKind{dgBlended};
  bool Reflected = false;
};

class IacGlyphSource {
 public:
  virtual ~IacGlyphSource() = default;
  virtual TacGlyphParams GlyphParams() = 0;
};

// A skinned tool bar (a class above this layer) as its buttons' glyph
// painter sees it: the bar, and the canvas of its skin cache, which
// measures the caption under the image.
class IacSkinToolBar {
 public:
  virtual ~IacSkinToolBar() = default;
  virtual TToolBar* GlyphToolBar() = 0;
  virtual TCanvas* GlyphCacheCanvas() = 0;
};

namespace Sthirdparty {

// 0 for none; a virtual list's own count; else the list's count.
Integer GetImageCount(TCustomImageList* ImageList);
// Paints the glyph of a control that is a glyph source (others are left
// alone); a nil canvas means the cache of its skin data.
void DrawBtnGlyph(TControl* Control, TCanvas* Canvas = nullptr);
// The same with the parameters given.
void DrawBtnGlyph(TControl* Control, const TacGlyphParams& P, TCanvas* Canvas);

// The parameters of a button with the glyph properties of the skinned
// buttons, as it stands now.
template <class TButton>
TacGlyphParams GlyphParamsOf(TButton& B) {
  TacGlyphParams p;
  p.Images = B.Images();
  p.Glyph = B.Glyph();
  p.ImageIndex = B.ImageIndex();
  p.SkinData = B.SkinData();
  p.Rect = B.ImgRect();
  p.NumGlyphs = B.NumGlyphs();
  p.Enabled = B.Enabled();
  p.Blend = B.Blend();
  p.Down = B.Down();
  p.Grayed = B.Grayed();
  p.State = B.CurrentState();
  p.DisabledKind = B.DisabledGlyphKind();
  p.Reflected = B.Reflected();
  return p;
}

// The image of a tool button into Bmp, its picture in the button's own
// coordinates. Stage and Flags are not used. The form of the class
// library's bar (the tool-bar wrapper's) draws alpha lists by their own
// painter and others through a key-coloured copy; the skinned bar's draws
// with the list's own Draw.
void CopyToolBtnGlyph(TToolBar* ToolBar, TToolButton* Button, TCustomDrawState State, TCustomDrawStage& Stage,
                      TTBCustomDrawFlags Flags, TBitmap* Bmp);
void CopyToolBtnGlyph(IacSkinToolBar* ToolBar, TToolButton* Button, TCustomDrawState State,
                      TCustomDrawStage& Stage, TTBCustomDrawFlags Flags, TBitmap* Bmp);

}  // namespace Sthirdparty
