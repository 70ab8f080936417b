// The wrapper of a popup menu window ("#32768"), put on by the creation hook
// while popup menus are skinned. The skinned menus paint the items; this
// paints what they leave: the window's 3-pixel frame, the background behind
// the items, and the window's opacity. A menu window stays invisible from
// the moment it is about to show until its first frame painting gives it
// the configured opacity. Everything else goes to the scroll wrapper.
#pragma once

#include "classlib/rtl/Win32.h"

#include <string>
#include <vector>

#include "skin/hooks/acScrollWin.h"

// The wrappers of the skinned popup-menu windows (Acdials::MnuArray).
using TacMnuArray = std::vector<TacMainWnd*>;

class TacMnuWnd : public TacScrollWnd {
  MX_CLASS(TacMnuWnd, TacScrollWnd)
 public:
  TacMnuWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const std::string& ASection,
            bool Repaint = true);
  ~TacMnuWnd() override;
  void acWndProc(TMessage& Message) override;
  // The menu paints its items itself.
  bool KeepsVisualStyle() const override { return true; }

  // Paints the section into the cache when the background changed.
  void PrepareCache();

  // The frame has been painted once.
  bool Shown = false;
  // 1 while the skinned menus' region and border stand since the last
  // background painting (skin commands 8 and 14 ask and tell).
  Integer RgnIsReady = 0;
  // The window is gone; the wrapper waits in the list for the last menu.
  bool Destroyed = false;

 protected:
  // The menu window's procedure sorts its states itself.
  bool Skinning() const override { return true; }

 private:
  void WindowGone(TMessage& Message);
  void PaintFrame();
  void EraseBackground(TMessage& Message);
  void HideUntilPainted(const WINDOWPOS* Pos);
  void ApplyOpacity();
};

namespace Acmnuwnd {

// The skin commands of the region hand-shake with the skinned menus.
inline constexpr uint16_t accQueryRgnSet = 8;
inline constexpr uint16_t accRgnSet = 14;

// The unit's start-up: the creation hook wraps popup menus with this.
void Initialization();
void Finalization();

}  // namespace Acmnuwnd
