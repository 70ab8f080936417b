// Native tool bar wrapper: a tool bar window of a skinned system dialog
// (the file dialogs' one) never paints itself; the wrapper lays the
// section's background into the cache and paints every button over it
// from the skin's "TOOLBUTTON" and "DIVIDER" sections, asking the tool bar
// for its buttons.
#pragma once

#include "classlib/rtl/Win32.h"

#include "skin/hooks/acSBUtilsWin.h"

class TBitmap;

class TacToolBarWnd : public TacMainWnd {
  MX_CLASS(TacToolBarWnd, TacMainWnd)
 public:
  TacToolBarWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                const std::string& ASection, bool Repaint = true);
  void acWndProc(TMessage& Message) override;
  void Unskinned(TMessage& Message) override;

  Integer Count() const;
  // In client coordinates; empty when the tool bar refuses.
  TRect ButtonRect(Integer Index) const;
  bool GetButtonRect(Integer Index, TRect& R) const;
  void AC_WMNCPaint();
  void PrepareCache();
  void AC_WMPaint(TMessage& Message);
  void AC_WMPrint(TMessage& Message);
  // Every button into the bitmap (the cache's size and place).
  void DrawButtons(TBitmap* Bmp);
  // One button into the DC at R (in the cache's coordinates).
  void DrawBtn(Integer Index, const TRect& R, HDC DC);

  TRect ClientRect{};
  Integer BorderWidth = 0;
  // Where the client area starts in the window: a bar with its divider has
  // a frame along its top edge only.
  TPoint ClientOffset{};

 private:
  // The parent is updating or the skin data is.
  bool Updating();
};

namespace Actoolbarwnd {
// Registers the tool bar kind with the dialog provider.
void Initialization();
void Finalization();
}  // namespace Actoolbarwnd
