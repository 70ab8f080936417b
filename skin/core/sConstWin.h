// The shared types of the engine that need the window class library.
#pragma once

#include "classlib/win/Controls.h"
#include "classlib/win/Graphics.h"
#include "classlib/win/ImgList.h"

// Any control seen as a plain TControl: the engine casts controls of every
// class to it to reach what TControl keeps protected. It adds no fields.
class TsHackedControl : public TControl {
  MX_CLASS(TsHackedControl, TControl)
};

// Painting hooks of controls that let the application draw on their canvas
// or bitmap.
using TPaintEvent = Event<void(TObject* Sender, TCanvas* Canvas)>;
using TBmpPaintEvent = Event<void(TObject* Sender, TBitmap* Bmp)>;

// A canvas-like persistent the engine hands to painting code.
class TAccessCanvas : public TPersistent {
  MX_CLASS(TAccessCanvas, TPersistent)
};

namespace Sconst {

// The shell's system image lists (large and small icons), shared with the
// system (never destroyed by us); null until InitShellImageLists.
extern TImageList* LargeShellImages;
extern TImageList* SmallShellImages;
// Creates each list once; the two flags are not consulted.
void InitShellImageLists(bool Large, bool Small);
// Shut-down of the Windows half: frees both lists.
void WinFinalization();

}  // namespace Sconst
