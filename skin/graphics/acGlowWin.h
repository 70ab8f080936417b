// Glow windows: a soft image round a control, shown in a borderless layered
// top-level window just above the control in the z-order, transparent to
// the mouse and never activated. Each glow has an id (its index in one list)
// that the caller hands back to hide it. Where the glow lies is worked out
// by Acglow::GlowGeometry. The image comes from the skin manager through the
// call table (GlowImage), which also says when a manager is being destroyed.
#pragma once

#include <vector>

#include "classlib/win/Forms.h"
#include "skin/graphics/acGlow.h"
#include "skin/graphics/acPaintTypes.h"

class TsSkinManager;

namespace Acglow {

// True while this unit destroys a glow window.
extern bool bGlowingDestroying;

class TacGlowEffect : public TObject {
  MX_CLASS(TacGlowEffect, TObject)
 public:
  TacGlowEffect() = default;
  ~TacGlowEffect() override;

  TsSkinManager* SkinManager = nullptr;
  TacSkinImage Image;  // the glow image (its borders frame the control)
  Integer Margin = 0;
  TForm* GlowWindow() const { return glowWindow_; }

  // Paints the glow image into a new width x height bitmap.
  void CreateAlphaBmp(Integer Width, Integer Height);
  // Creates, places and shows the window; false when the size came out
  // empty (nothing is created then).
  bool Show(const TRect& R, const TRect& Visible, Integer Alpha, HWND Wnd);
  void NewWndProc(TMessage& Message);
  Integer IntBorderWidth() const { return 2; }
  // Destroys the window now (free set) or by Release.
  void ReleaseWindow(bool Free);

 private:
  TForm* glowWindow_ = nullptr;
  TBitmap* glowBmp_ = nullptr;
  TWindowProc oldWndProc_;
};

// The glows by id; a hidden glow leaves an empty slot.
using TacGlowEffects = std::vector<TacGlowEffect*>;

// The id of a new glow round R (screen coordinates; Visible: the part of R
// that glows, in R's coordinates) from the image Name + "0" of the section,
// or -1 without layered windows, without the image, or for an empty size.
// Manager null: the default manager. Alpha is not used.
Integer ShowGlow(const TRect& R, const TRect& Visible, const AnsiString& Section, const AnsiString& Name,
                 Integer Margin, Integer Alpha, HWND Wnd, TsSkinManager* Manager = nullptr);
// Destroys the glow and sets the id to -1; unknown ids are left alone.
void HideGlow(Integer& Id);
// Destroys every glow (windows at once with FreeWindows) and empties the list.
void ClearGlows(bool FreeWindows);
// The list of glows (shown or hidden slots).
const TacGlowEffects& Glows();
Integer GlowCount();
TacGlowEffect* Glow(Integer Id);

void Initialization();
void Finalization();

}  // namespace Acglow
