// Pictures of skinned forms for the animations: a window shown from a
// 32-bit picture with a blend value, a layered cover that hides a window's
// repainting, the whole skinned form painted into a bitmap, and the painting
// of a control with its children into a bitmap.
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/win/Controls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Graphics.h"

class TsCommonData;

// What the form's picture asks of the form's skin provider.
class TacFormImageHost {
 public:
  virtual ~TacFormImageHost() = default;
  virtual TCustomForm* Form() const = 0;
  // The provider's skin data: its cache bitmap is the frame's picture.
  virtual TsCommonData* FormSkinData() const = 0;
  // The frame is shown in a border window; the client then lies at the
  // offsets in the border window's picture, shadow included.
  virtual bool HasBorderWindow() const = 0;
  virtual Integer OffsetX() = 0;
  virtual Integer OffsetY() = 0;
};

namespace Sskinprovider {

// Shows the picture (null: a transparent one of the window's size) as the
// layered content of the window with this constant alpha; Location null
// keeps the window where it is. Adds WS_EX_LAYERED when missing.
void SetFormBlendValue(HWND Window, TBitmap* Picture, Integer Value, const TPoint* Location = nullptr);

// A new 32-bit copy of the picture, fully transparent outside the region
// (device coordinates); the caller frees it. Null without a picture or
// region.
TBitmap* PictureInRgn(TBitmap* Picture, HRGN Rgn);

// A topmost, non-activating layered copy of the window's current look over
// it; the caller frees it. Null without a window.
TForm* MakeCoverForm(HWND Window);

// The whole skinned form (frame, title and client) in a new 32-bit bitmap of
// the cache bitmap's size, opaque; the caller owns it. Null without a cache
// bitmap. FreeCache frees the provider's cache bitmap afterwards.
TBitmap* GetFormImage(TacFormImageHost* Provider, bool FreeCache);

}  // namespace Sskinprovider

namespace Svclutils {

// Paints the control and its windowed children into the bitmap with the
// control's top-left at (Left, Top). Provider: the form's provider when the
// control is that form (its picture host, if it is one).
void SkinPaintTo(TBitmap* Bitmap, TControl* Control, Integer Left, Integer Top, TComponent* Provider = nullptr);
// The same with the form's picture host.
void SkinPaintTo(TBitmap* Bitmap, TControl* Control, Integer Left, Integer Top, TacFormImageHost* Provider);

}  // namespace Svclutils
