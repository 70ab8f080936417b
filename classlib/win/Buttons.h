// Speed buttons (windowless, painted by the library) and bitmap buttons.
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/win/Controls.h"
#include "classlib/win/StdCtrls.h"

// The side of the caption on which the glyph stands. Left and right share out the width, top and
// bottom the height.
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
// The values match the order of the images in a full strip; DrawButtonFace chooses another image
// when the strip is shorter.
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };
// SetKind uses these values as indexes, so adding or moving one means changing its two tables too.
enum TBitBtnKind {
  bkCustom,
  bkOK,
  bkCancel,
  bkHelp,
  bkYes,
  bkNo,
  bkClose,
  bkAbort,
  bkRetry,
  bkIgnore,
  bkAll
};
using TNumGlyphs = Integer;

// Has no window and so cannot hold the keyboard focus; accelerators reach it through
// CM_DIALOGCHAR. It owns its glyph bitmap.
class TSpeedButton : public TGraphicControl {
  MX_CLASS(TSpeedButton, TGraphicControl)
 public:
  explicit TSpeedButton(TComponent* AOwner);
  ~TSpeedButton() override;

  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool v);
  Integer GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(Integer v);
  bool Down() const { return down_; }
  // In a group, going down sends CM_BUTTONPRESSED so the others come up.
  void SetDown(bool v);
  bool Flat() const { return flat_; }
  void SetFlat(bool v);
  // A strip of NumGlyphs images: up, disabled, down, exclusive.
  TBitmap* Glyph() const { return glyph_; }
  // The button keeps its own bitmap object and takes over the content of v, which stays the
  // caller's.
  void SetGlyph(TBitmap* v) { glyph_->Assign(v); }
  TNumGlyphs NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(TNumGlyphs v);
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout v);
  Integer Margin() const { return margin_; }
  void SetMargin(Integer v);
  Integer Spacing() const { return spacing_; }
  void SetSpacing(Integer v);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  bool MouseInControl() const { return mouseInControl_; }
  TButtonState State() const { return state_; }
  void Click() override;
  void Loaded() override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void CMButtonPressed(TMessage& M);
  void CMDialogChar(TMessage& M);
  void CMMouseEnter(TMessage& M);
  void CMMouseLeave(TMessage& M);
  void CMEnabledChanged(TMessage& M);
  void CMTextChanged(TMessage& M);
  MX_MESSAGE_MAP(MX_MSG(CM_BUTTONPRESSED, CMButtonPressed), MX_MSG(CM_DIALOGCHAR, CMDialogChar),
                 MX_MSG(CM_MOUSEENTER, CMMouseEnter), MX_MSG(CM_MOUSELEAVE, CMMouseLeave),
                 MX_MSG(CM_ENABLEDCHANGED, CMEnabledChanged), MX_MSG(CM_TEXTCHANGED, CMTextChanged))

  void UpdateExclusive();
  void GlyphChanged(TObject*);

  // The look that Paint draws. bsDown lasts for a press, bsExclusive for as long as the button is
  // down in its group.
  TButtonState state_ = bsUp;
  // Lets a click raise the group's down button so that none is down. Members copy it from
  // whichever button sent the last broadcast.
  bool allowAllUp_ = false;
  // 0 means no group.
  Integer groupIndex_ = 0;
  bool down_ = false;
  // True from a left press until its release; without it MouseMove and MouseUp leave the state
  // alone.
  bool dragging_ = false;
  bool flat_ = false;
  TBitmap* glyph_;
  TNumGlyphs numGlyphs_ = 1;
  TButtonLayout layout_ = blGlyphLeft;
  // -1 centres glyph and caption together; 0 or more is the distance in pixels from the edge.
  Integer margin_ = -1;
  // Pixels between glyph and caption, used when both are present.
  Integer spacing_ = 4;
  // Paint looks at this for flat buttons; a raised one fills its face regardless.
  bool transparent_ = true;
  bool mouseInControl_ = false;
};

// A real system button: Windows tracks the press and the focus, and this class takes over the
// drawing through CN_DRAWITEM. It owns its glyph bitmap.
class TBitBtn : public TButton {
  MX_CLASS(TBitBtn, TButton)
 public:
  explicit TBitBtn(TComponent* AOwner);
  ~TBitBtn() override;
  TBitmap* Glyph() const { return glyph_; }
  void SetGlyph(TBitmap* v) { glyph_->Assign(v); }
  TNumGlyphs NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(TNumGlyphs v);
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout v);
  Integer Margin() const { return margin_; }
  void SetMargin(Integer v);
  Integer Spacing() const { return spacing_; }
  void SetSpacing(Integer v);
  TBitBtnKind Kind() const { return kind_; }
  void SetKind(TBitBtnKind v);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void SetButtonStyle(bool ADefault) override;
  void CNDrawItem(TMessage& M);
  MX_MESSAGE_MAP(MX_MSG(CN_DRAWITEM, CNDrawItem))

 private:
  void GlyphChanged(TObject*) { Invalidate(); }
  TBitmap* glyph_;
  TNumGlyphs numGlyphs_ = 1;
  TButtonLayout layout_ = blGlyphLeft;
  Integer margin_ = -1;
  Integer spacing_ = 4;
  TBitBtnKind kind_ = bkCustom;
  // The default look asked for through SetButtonStyle. The keyboard focus itself is read from the
  // draw message.
  bool isFocused_ = false;
};

namespace Buttons {
// Paints a glyph strip entry and caption the way both button kinds do.
void DrawButtonFace(TCanvas* Canvas, const TRect& Client, TBitmap* Glyph, Integer NumGlyphs,
                    TButtonState State, const AnsiString& Caption, TFont* Font, TButtonLayout Layout,
                    Integer Margin, Integer Spacing);
// An 8x8 checkerboard of the two colours for the face of a button that is
// down in its group; one per colour pair, kept until shut-down.
TBitmap* AllocPatternBitmap(TColor BkColor, TColor FgColor);
void Initialization();
void Finalization();
}  // namespace Buttons
