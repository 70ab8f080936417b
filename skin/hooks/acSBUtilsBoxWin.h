// The scroll box wrapper: a scrolling container of ours that is not a
// skinned control itself gets its client background from the skin (laid
// over its parent's), its windowless children painted over it, emulated
// scroll bars and a border ring copied from the cache into its frame; new
// children are handed to the form's control adapter.
#pragma once

#include "skin/hooks/acScrollWin.h"

class TacScrollBoxWnd : public TacScrollWnd {
  MX_CLASS(TacScrollBoxWnd, TacScrollWnd)
 public:
  using TacScrollWnd::TacScrollWnd;
  void PrepareCache();
  // DC 0: the owner control's window DC.
  void AC_WMPaint(HDC DC);
  // DC 0: the wrapped window's window DC.
  void AC_WMNCPaint(HDC DC);
  void acWndProc(TMessage& Message) override;

 protected:
  bool Skinning() const override;
  void Unskinned(TMessage& Message) override;

 private:
  // The container this wrapper serves, or null (then it is a plain scroll
  // wrapper).
  TWinControl* Container() const;
  void Tail(TMessage& Message);
  void FramePaint(TMessage& Message);
};

// Registers the scroll-control kind's wrapper.
namespace Acsbutilsbox {
void Initialization();
void Finalization();
}  // namespace Acsbutilsbox
