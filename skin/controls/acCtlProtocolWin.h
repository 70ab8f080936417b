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
#include "skin/core/sSkinRoles.h"

class IacSkinnedCtl : public IacSkinDataOwner {
 public:
  virtual TWinControl* CtlControl() = 0;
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
  // The control's own handling while skinned; true when it ended the
  // message, false for the common tail.
  virtual bool CtlMessage(TMessage& Message) {
    (void)Message;
    return false;
  }
  // A skin command the skeleton's first step passed on (1-3 of another
  // manager included), before readiness and skin are looked at: true when
  // the control answered it whatever its state.
  virtual bool CtlCommandFirst(TMessage& Message) {
    (void)Message;
    return false;
  }
  // Not ready or not skinned: the control's own handling; true when it
  // ended the message (no hover marks, no ancestor then).
  virtual bool CtlUnskinned(TMessage& Message) {
    (void)Message;
    return false;
  }

  // A container (TacProtocolTraits::Container) runs a new skin, a removed
  // skin or a refresh (Step NewSkin, SkinRemoved or Refresh, of any
  // manager) through these in the order ContainerSteps gives, the skin
  // data's handling and the passing on to its children between them: its
  // first part (any manager) ...
  virtual void CtlSkinChanging(Acctlprotocol::TacCmdStep Step, bool Own, TMessage& Message) {
    (void)Step, (void)Own, (void)Message;
  }
  // ... its part after the skin data's handling (own manager); false keeps
  // the command from the children ...
  virtual bool CtlSkinChanged(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
    (void)Step, (void)Message;
    return true;
  }
  // ... and its last part, after the children (any manager).
  virtual void CtlSkinPassed(Acctlprotocol::TacCmdStep Step, bool Own, TMessage& Message) {
    (void)Step, (void)Own, (void)Message;
  }
};

// The protocol of the skinned controls without a window (the speed button,
// the labels): the entry, the sender check and the command steps of the
// window controls, then the control's own handling, skinned or not. Their
// traits own the painting (no window paints); 16, 23 and 24 reach the
// control's own handling unless FadeSteps is set.
class IacSkinnedGraphic {
 public:
  virtual ~IacSkinnedGraphic() = default;

  virtual TControl* CtlControl() = 0;
  // A windowed control on this protocol (one without skin data of its own)
  // names its window for the sender check.
  virtual HWND CtlWindow() { return nullptr; }
  // Null for a control without skin data of its own (the labels).
  virtual TsCommonData* CtlSkinData() = 0;
  // The manager whose 1-3 are the control's own: its skin data's, without
  // skin data the default manager.
  virtual TsSkinManager* CtlManager();
  virtual const Acctlprotocol::TacProtocolTraits& CtlTraits() const;
  // The class library's handling of the control's ancestor.
  virtual void CtlAncestor(TMessage& Message) = 0;
  // Skinned once ready (false without skin data).
  virtual bool CtlSkinned();

  virtual void CtlStopFading() {}
  virtual bool CtlPrepareCache() { return false; }
  virtual void CtlFrameComing() {}
  // The own manager's new skin (1), removed skin (2, not while destroying)
  // or refresh (3); true when it ended the message, else it goes on as any
  // message.
  virtual bool CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message);
  // Any other skin command, before readiness and skin are looked at; true
  // when it ended the message.
  virtual bool CtlCommandFirst(TMessage& Message) {
    (void)Message;
    return false;
  }
  // Not ready or not skinned: the control's own handling; true when it
  // ended the message, else the ancestor takes it.
  virtual bool CtlUnskinned(TMessage& Message) {
    (void)Message;
    return false;
  }
  // Skinned: the control's own handling; true when it ended the message,
  // else the tail: the skin data's handling, the ancestor (also after the
  // skin data took the message) and CtlAfterTail.
  virtual bool CtlMessage(TMessage& Message) {
    (void)Message;
    return false;
  }
  virtual void CtlAfterTail(TMessage& Message) { (void)Message; }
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
// ... of a skinned control without a window.
void Dispatch(IacSkinnedGraphic& C, TMessage& Message);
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
// back when released (only what was stored is given back). A control that
// stored them and goes before the release gives them back as it goes
// (ReleaseHints with the By it stored them with).
void SaveHints(const void* By = nullptr);
void RestoreHints();
void ReleaseHints(const void* By);

// An image list property set: change notices and free notification move
// from the old list to the new one.
void LinkImages(TComponent* Owner, TCustomImageList*& Field, TCustomImageList* Value, TChangeLink* Link);

}  // namespace Acctlprotocol
