// Push-button and check-box wrappers: a "button" window of a system dialog
// or a foreign control painted whole from its skin section into the cache
// and copied to the window; its own painting never runs while skinned.
#pragma once

#include "classlib/rtl/Win32.h"

#include "skin/hooks/acSBUtilsWin.h"

class TBitBtn;
struct TCacheInfo;

class TacBtnWnd : public TacMainWnd {
  MX_CLASS(TacBtnWnd, TacMainWnd)
 public:
  // An empty section means "BUTTON".
  TacBtnWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const std::string& ASection,
            bool Repaint = true);
  void acWndProc(TMessage& Message) override;

  virtual void DrawCaption();
  virtual void DrawGlyph() {}
  virtual TSize GlyphSize() { return TSize{0, 0}; }
  virtual void DoDrawText(TRect& R, Cardinal Flags);
  virtual TRect CaptionRect();
  virtual Integer MaxCaptionWidth();
  virtual TSize TextRectSize();
  virtual void PrepareCache();

  // 0 normal, 1 hot, focused or default, 2 pressed.
  Integer CurrentState();
  uint32_t CtrlStyle() const;
  bool Down() const;
  void Repaint();

 protected:
  void AC_WMPaint(TMessage& Message);
  void MouseEntered(TMessage& Message);
  void MouseLeft();
  void TrackMouse();
  void GuardedBase(TMessage& Message);
  // The section lets the background through (in the current state).
  bool SeeThrough() const;

 private:
  // The state while one cache is prepared (-1 outside): its parts ask it
  // several times, and each answer asks the system for the focus.
  Integer preparedState_ = -1;
  // The window's BM_GETSTATE, read once while one cache is prepared.
  LRESULT WindowState() const;
  LRESULT heldWindowState_ = 0;
  bool windowStateHeld_ = false;
};

// A bitmap button: the window's BM_GETIMAGE bitmap left of the caption.
class TacBitBtnWnd : public TacBtnWnd {
  MX_CLASS(TacBitBtnWnd, TacBtnWnd)
 public:
  using TacBtnWnd::TacBtnWnd;
  void DrawGlyph() override;
  TSize GlyphSize() override;
  TRect CaptionRect() override;
  Integer MaxCaptionWidth() override;
  TRect GlyphRect();
  // The bitmap button of ours that owns the window, or null (a bare
  // window: its BM_GETIMAGE bitmap is the glyph).
  TBitBtn* OwnerButton() const;
};

// Check boxes, three-state boxes and radio buttons: the section's
// background, the caption and the skin's check image for the state.
class TacCheckBoxWnd : public TacMainWnd {
  MX_CLASS(TacCheckBoxWnd, TacMainWnd)
 public:
  // An empty section means "CHECKBOX".
  TacCheckBoxWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const std::string& ASection,
                 bool Repaint = true);
  void acWndProc(TMessage& Message) override;

  // 0 unchecked, 1 checked, 2 grayed.
  Integer State() const;
  // The state image: 2 pressed, 1 focused or hot, else 0.
  Integer CtlState() const;
  Integer GlyphMaskIndex(Integer CheckState) const;
  Integer SkinGlyphWidth(Integer Index) const;
  Integer SkinGlyphHeight(Integer Index) const;
  TRect SkinCheckRect(Integer Index) const;
  TRect CheckRect() const;

  // Owner-drawn buttons keep their own painting.
  bool OwnerDraw = false;

 private:
  void AC_WMPaint(TMessage& Message);
  void PrepareCache();
  // Active: the control is active (focused or under the mouse), asked once
  // per cache.
  void DrawCheckText(bool Active);
  void DrawSkinGlyph(Integer Index);
  void EraseOwnerDrawn(TMessage& Message);
  // The window's BM_GETSTATE, read once while one cache is prepared.
  LRESULT WindowState() const;
  LRESULT heldWindowState_ = 0;
  bool windowStateHeld_ = false;
};

namespace Acbuttonwnd {
// A disabled control shows 40 % of what lies under it (the cache of the
// skin data, w x h, at pos in the background), or 40 % of its colour.
void Dim(TsCommonData* d, const TCacheInfo& ci, const TPoint& pos, Integer w, Integer h);
// Registers the button and check-box kinds with the dialog provider.
void Initialization();
void Finalization();
}  // namespace Acbuttonwnd
