// The protocol of the skinned window controls on the window: each control
// of this folder implements IacSkinnedCtl (its painting, its own messages,
// its fade) and hands its window procedure to Acctlprotocol::Dispatch, which
// answers the skin commands, gives the class-library ancestor everything
// while the control is not ready or not skinned, paints, prints and erases
// from the cache, and ends in the common tail.
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/win/Controls.h"
#include "classlib/win/ImgList.h"
#include "skin/controls/acCtlProtocol.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sMaskData.h"

class IacSkinnedCtl {
 public:
  virtual ~IacSkinnedCtl() = default;

  virtual TWinControl* CtlControl() = 0;
  virtual TsCommonData* CtlSkinData() = 0;
  virtual const Acctlprotocol::TacProtocolTraits& CtlTraits() const;
  // The class library's handling of the control's ancestor.
  virtual void CtlAncestor(TMessage& Message) = 0;
  // Builds the picture in the skin data's cache; false while the parent's
  // background is not ready.
  virtual bool CtlPrepareCache() = 0;
  // Paints into DC (0: the window's own painting).
  virtual void CtlPaint(HDC DC) = 0;

  // A fade is showing frames (the cache must not be copied meanwhile).
  virtual bool CtlFadeRunning() { return false; }
  virtual void CtlStopFading() {}
  // The own manager's new skin (1), removed skin (2) or refresh (3).
  virtual void CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message);
  // After the common handling of a removed skin (2) or a refresh (3), before
  // the repaint: the control lets go of its window region.
  virtual void CtlForgetRegion() {}
  // Sub-command 24: a fade frame is about to be painted.
  virtual void CtlFrameComing() {}
  // The mouse entered or left while the control is not skinned.
  virtual void CtlHoverEvent(bool Entered) { (void)Entered; }
  // A skin command the skeleton's first step passed on (1-3 of another
  // manager included), before the readiness and skinned tests: true when
  // the control answered it whatever its state.
  virtual bool CtlCommandAnyState(uint16_t Code, TMessage& Message) {
    (void)Code;
    (void)Message;
    return false;
  }
  // The control's own handling while skinned; true when it ended the
  // message, false for the common tail.
  virtual bool CtlMessage(TMessage& Message) {
    (void)Message;
    return false;
  }
};

// The window region of a button whose border image has key-coloured
// corners: made while the cache is painted, handed to the window when the
// cache is copied (the window owns it from then on).
class TacButtonRegion {
 public:
  TacButtonRegion() = default;
  TacButtonRegion(const TacButtonRegion&) = delete;
  TacButtonRegion& operator=(const TacButtonRegion&) = delete;
  ~TacButtonRegion() { Drop(); }
  // A region waiting to be handed over.
  bool Real() const { return reinterpret_cast<uintptr_t>(region_) > 1; }
  // Nothing made since the control was created.
  bool NoneYet() const { return region_ == kNoneYet; }
  void Drop();
  // A fresh W x H region that the border cuts its corners out of.
  HRGN Renew(Integer W, Integer H);
  HRGN Handle() const { return Real() ? region_ : nullptr; }
  void Forget() {
    if (NoneYet()) region_ = nullptr;
  }
  // Gives the region to the window (not while printing or aligning); what
  // the old, larger corners covered in the parent is invalidated.
  void HandTo(TWinControl* C, TsCommonData* D, HDC DC, bool Redraw);

 private:
  static inline const HRGN kNoneYet = reinterpret_cast<HRGN>(uintptr_t(1));
  HRGN region_ = kNoneYet;
  TRect lastBounds_;
};

namespace Acctlprotocol {

// The whole window procedure of a skinned control.
void Dispatch(IacSkinnedCtl& C, TMessage& Message);
// The common tail: the skin data's handling, the ancestor, then what every
// control does after a font, visibility, enabling or action change.
void CommonTail(IacSkinnedCtl& C, TMessage& Message);

// Helpers the controls share.
bool Designing(TControl* C);
bool Destroying(TControl* C);
// Visible, or designing.
bool Shown(TControl* C);
// Sets the background-changed flag and repaints now.
void RepaintStale(IacSkinnedCtl& C);
// Redraw off round the ancestor's handling of a message, so only our
// painting shows.
void QuietAncestor(IacSkinnedCtl& C, TMessage& Message);
void HideGlow(TsCommonData* D);

// Asks the parent for the background and makes the cache bitmap ready:
// null while the background is not ready (the skin data then updating) or
// without a cache.
TBitmap* BeginCache(TsCommonData* D, TWinControl* Parent, TCacheInfo& Ci);

// The skin data's section and border image, null without them.
const TsGeneralData* SectionOf(TsCommonData* D);
const TsMaskData* BorderOf(TsCommonData* D);
// The border image's corners cut the window's region.
bool RegionCorners(const TsMaskData* Md);

// A button's border in its cache: with region corners (and the region
// allowed) renewed and cut into the region, else drawn over the whole
// cache; a border image whose normal state is not drawn (draw mode bit 1)
// leaves state 0 alone.
enum class TacBorderStep : uint8_t { RenewAndPaint, RenewOnly, PaintOnly };
void PaintButtonBorder(TsCommonData* D, TacButtonRegion& R, TBitmap* Bmp, const TCacheInfo& Ci, TPoint Pos,
                       Integer State, bool RegionAllowed, TacBorderStep Step);
// A button's window from its cache: with region corners the cache is
// rebuilt, the border strips copied and the region handed over; otherwise
// the cache is rebuilt when stale (or Rebuild). Nothing while updating or
// fading.
void PaintButtonWindow(IacSkinnedCtl& C, TacButtonRegion& R, HDC DC, Integer State, bool Rebuild);

// The application's hints off while a mouse button is held on a button,
// back when released (only what was stored is given back).
void SaveHints();
void RestoreHints();

// An image list property set: change notices and free notification move
// from the old list to the new one.
void LinkImages(TComponent* Owner, TCustomImageList*& Field, TCustomImageList* Value, TChangeLink* Link);

}  // namespace Acctlprotocol
