// The extended-border window: a layered, non-activating tool window owned by
// the form (or dialog) it serves, larger than it by the shadow margins. It
// shows the owner's cache bitmap with per-pixel alpha, has a hole over the
// owner's client area, lets the mouse fall through over the shadow, works
// out the frame's hit zones itself (sBorderForm) and passes the non-client
// mouse messages on to the owner, and moves, sizes and stacks with it.
//
// The owner is reached through TacBorderOwner, so that the form provider
// and the dialog frame (skin/hooks) can both use the window without this
// folder knowing the hooks.
#pragma once

#include "classlib/rtl/Win32.h"

#include <functional>
#include <memory>

#include "classlib/rtl/Classes.h"
#include "classlib/win/MessageViews.h"
#include "skin/forms/sBorderForm.h"
#include "skin/forms/sFrameGeometryWin.h"

class TsCommonData;
class TsSkinManager;
class TBitmap;
class TForm;
class TacBorderForm;
class TGraphic;

// What the border window asks of its owner.
class TacBorderOwner {
 public:
  virtual ~TacBorderOwner() = default;
  // The owner's window, or null while it has none.
  virtual HWND Handle() = 0;
  virtual TsCommonData* SkinData() = 0;
  virtual TsSkinManager* Manager() = 0;
  // The owner's state word (the Formstate bits).
  virtual unsigned& State() = 0;
  // The zone input for a border window of that size (title slots, edges).
  virtual Sborderform::TacBorderInput ZoneInput(TSize window) = 0;
  virtual Sborderform::TacOffsetInput OffsetInput() = 0;
  // The client hole's facts; newSize: the size a leading resize asks for.
  virtual Sborderform::TacHoleInput HoleInput(TSize newSize) = 0;
  virtual int32_t SysBorderWidth() = 0;  // the real system border
  virtual int32_t DiffBorder() = 0;
  // The owner's whole frame snapshot (border style, taller maximized title),
  // when it has one: the title and border differences are measured on it.
  virtual bool FrameInput(Sframegeometry::TacFrameInput&) { return false; }
  // The window the border window is stacked after (null: the top); an owner
  // that must be raised first does so here.
  virtual HWND StackingTarget() {
    HWND h = Handle();
    return (GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_TOPMOST) ? HWND_TOPMOST : h;
  }
  // Answers the provider's OnExtHitTest (0: not answered).
  virtual LRESULT ExtHitTest(LPARAM) { return 0; }
  // False while the owner is not to be followed now (updates, animations,
  // no frame drawn).
  virtual bool Followable() = 0;
  // The owner is going away: it frees this object; nothing may follow.
  virtual bool Destroying() { return false; }
  // The object whose free waits while the window's procedure runs (a drag's
  // message loop runs inside it, where the owner may be released).
  virtual TObject* Keeper() { return nullptr; }
  virtual Integer PaintAll() = 0;
  // The owner's title as it names it. The defaults read the zone and offset
  // snapshots, which hold the same metrics; a dialog has no menu line.
  virtual Integer CaptionHeight(bool UseSkin) {
    return UseSkin ? ZoneInput({}).CaptionHeightSkin : OffsetInput().CaptionHeightSys;
  }
  virtual Integer MenuHeight() { return 0; }
  virtual TRect IconRect() { return ZoneInput({}).IconRect; }
  // A copy of the owner's record of a system button (code 8, 9, 20 or 21);
  // the default knows only where the button lies.
  virtual TsCaptionButton Button(Integer Code);
  // Puts the owner's client, as it shows now, into the cache: while an
  // animation or a skin change holds the owner still, the picture carries it.
  virtual void TakeClient() {}
  virtual void KillAnimations() {}
  virtual void SetHotHT(Integer code) = 0;
  // The constant alpha the window is shown with (the form's own blend).
  virtual Byte BlendValue(Byte alpha) { return alpha; }
  // A double click in the title or on the system icon (provider only).
  virtual void TitleDoubleClick(Integer) {}
  virtual bool Modal() { return false; }
  // The owner is the application's main form (the system may hide its frame).
  virtual bool MainForm() { return false; }
  // A press on the title: the owner's blend on moving, when it has it on
  // (true: the drag ran).
  virtual bool StartBlend() { return false; }
  // The main form is being hidden: true when the owner took its hide
  // picture onto the border window (the hide is then the animation's).
  virtual bool HideByAnimation() { return false; }
  // What a dialog frame's show and hide animations ask (a form's provider
  // answers its animations itself): its border object (null without
  // extended borders), the cover laid over it (handed over), the client's
  // offsets in the cache, how far the border window's picture lies left
  // and up of the window, the children printed into a DC, and the region
  // set anew.
  virtual TacBorderForm* OwnerBorderForm() { return nullptr; }
  virtual void FreeOwnerBorderForm() {}
  virtual TForm* TakeHideCover() { return nullptr; }
  virtual TPoint ClientOffset() { return {}; }
  virtual TPoint AnimOffset() { return {}; }
  virtual void PrintClient(HDC) {}
  virtual void UpdateOwnerRgn() {}
  // Title-button fades (sTitleFadeWin): whether the owner is a form's
  // provider, and a user title button's glyph (the border window is
  // OwnerBorderForm).
  virtual bool FormProvider() { return false; }
  virtual TBitmap* UserButtonGlyph(Integer /*Code*/) { return nullptr; }
};

class TacBorderForm : public TPersistent {
  MX_CLASS(TacBorderForm, TPersistent)
 public:
  explicit TacBorderForm(std::unique_ptr<TacBorderOwner> owner);
  ~TacBorderForm() override;
  TacBorderForm(const TacBorderForm&) = delete;
  TacBorderForm& operator=(const TacBorderForm&) = delete;

  TacBorderOwner* Owner() const { return owner_.get(); }
  HWND OwnerHandle() const { return owner_->Handle(); }
  // The border window, or null between uses.
  HWND Window() const { return wnd_; }
  // Creates the window (hidden) when missing; frees it.
  void CreateNewForm();
  void FreeWindow();
  // Hands the window over (an animation takes it and destroys it); this
  // object forgets it and no message of it reaches here any more.
  HWND ForgetWindow();
  // The window's region as MakeRgn gives it.
  void ApplyOwnRgn() { ApplyRgn(MakeRgn()); }

  TRect ShadowSize();
  Integer OffsetX();
  Integer OffsetY();

  // The hit code at a screen position (-1: nothing to say).
  Integer Ex_WMNCHitTest(TPoint screen);
  Integer Ex_WMNCHitTest(const TWMNCHitTest& Message) { return Ex_WMNCHitTest(Message.Pos()); }
  // True when it set the cursor for the point under the mouse; the hit code
  // goes into the message either way.
  bool Ex_WMSetCursor(const TWMSetCursor& Message);
  // True over the shadow; first closes a hole cut before. The point is in
  // the border window's coordinates.
  bool MouseAboveTheShadow(TPoint p);
  // The same for a mouse message (client or non-client).
  bool MouseAboveTheShadow(const TWMMouse& Message);
  // The region as rectangles (sizes of a leading resize; 0: none asked).
  Sborderform::TacBorderRgn MakeRgn(Integer NewWidth = 0, Integer NewHeight = 0);
  // Closes a hole cut under the mouse.
  void UpdateRgn();
  // Places, sizes and (with Repaint or a size change) repaints the window.
  void UpdateExBordersPos(bool Repaint = true, Byte Alpha = 255);
  // The border window's window procedure.
  void BorderProc(TMessage& Message);

  // The owner's, passed through.
  unsigned FormState() { return owner_->State(); }
  Integer CaptionHeight(bool UseSkin = true) { return owner_->CaptionHeight(UseSkin); }
  Integer MenuHeight() { return owner_->MenuHeight(); }
  TRect IconRect() { return owner_->IconRect(); }
  Integer PaintAll() { return owner_->PaintAll(); }
  void KillAnimations() { owner_->KillAnimations(); }
  // Always with a repaint: the window shows the owner's cache, which only a
  // repainted button changes.
  void SetHotHT(Integer Code, bool /*Repaint*/ = true) { owner_->SetHotHT(Code); }
  TsCaptionButton ButtonClose() { return owner_->Button(Sframegeometry::Ht::Close); }
  TsCaptionButton ButtonHelp() { return owner_->Button(Sframegeometry::Ht::Help); }
  TsCaptionButton ButtonMax() { return owner_->Button(Sframegeometry::Ht::MaxButton); }
  TsCaptionButton ButtonMin() { return owner_->Button(Sframegeometry::Ht::MinButton); }

  // While set, UpdateExBordersPos does nothing (moves the owner makes).
  bool Locked = false;
  // The shadow image the owner painted with last (the manager's; not owned).
  TGraphic* ShadowTemplate = nullptr;
  Integer LastLeft = 0, LastTop = 0;

 private:
  static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
  TSize WindowSize() const;
  TPoint WindowOrigin() const;
  // Sets the window's region to r; a region the window refuses is deleted.
  void ApplyRgn(const Sborderform::TacBorderRgn& r);
  void CutHole(TPoint p);
  // Blur behind the frame when the skin and the manager ask for it, else off.
  void UpdateBlur(TBitmap* cache);

  std::unique_ptr<TacBorderOwner> owner_;
  HWND wnd_ = nullptr;
  bool holeCutting_ = false;
  bool rgnChanged_ = false;
};

namespace Sborderform {

// The window class of border windows.
const char* WindowClassName();
// What the shadow step reads of its owner (the provider or a dialog frame).
struct TacShadowOwner {
  TsSkinManager* Manager = nullptr;
  TBitmap* Cache = nullptr;
  bool Active = true;  // the owner is painted active: the active template
  TRect Shadow;        // the shadow margins
  TRect Frame;         // F in the cache
  Integer CaptionHeight = 0;
  Integer BorderWidth = 0;       // the skin border width
  Integer FormMaskIndex = -1;    // the owner section's border mask
  Integer TitleMaskIndex = -1;   // the title section's border mask
};
// The shadow and extended-border frame step over the owner's cache. With
// BORDERMODE 1 the template carries the frame and title() paints the title
// over it before the old-skin correction. Answers the template used, null
// when the manager has none (nothing painted).
TGraphic* PaintShadowStep(const TacShadowOwner& o, const std::function<void()>& title);
// Blur behind a window, lent by the provider's desktop-composition services
// at start-up (no blur without it).
extern void (*BlurBehindEntry)(HWND Handle, bool Enable, HRGN Region);
// HRGN of a region's rectangles moved by (dx, dy); null for an empty list.
HRGN RgnOf(const Sborderform::TRects& rects, int32_t dx = 0, int32_t dy = 0);
// Frees an owner's border window (when there is one): the owner's frame and
// region are painted anew without it.
void FreeBorderWindow(TacBorderForm*& Window, bool& RegionDirty, TsCommonData* SkinData);
// Copies the window's client, as it shows now, into the cache at the given
// place and makes it opaque there.
void CopyClientToCache(HWND h, TBitmap* cache, TPoint at);

}  // namespace Sborderform
