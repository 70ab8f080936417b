// Edit-like wrappers: a standard edit or list box, a control of ours with an
// edit or list inside, or a foreign control the adapter treats as an edit
// takes its colours from the skin section (normally "EDIT"), gets its
// border ring from the cache and emulated scroll bars that follow every
// message that may scroll the content. The decisions are the portable
// acEditWnd.
#pragma once

#include "classlib/rtl/Win32.h"

#include "skin/hooks/acEditWnd.h"
#include "skin/hooks/acScrollWin.h"

// Emulated bars kept up to date, the cache prepared on request. Base of
// the edit-like wrappers and of the MDI client's.
class TacBaseWnd : public TacScrollWnd {
  MX_CLASS(TacBaseWnd, TacScrollWnd)
 public:
  using TacScrollWnd::TacScrollWnd;
  void acWndProc(TMessage& Message) override;
};

class TacEditWnd : public TacBaseWnd {
  MX_CLASS(TacEditWnd, TacBaseWnd)
 public:
  // An empty section means "EDIT".
  TacEditWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const std::string& ASection,
             bool Repaint = true);
  void AfterConstruction() override;
  void SaveStdParams() override;
  void RestoreStdParams() override;
  void SetSkinParams() override;
  void acWndProc(TMessage& Message) override;
  // On skin data it was given, a list view on Windows 6 or later and a
  // control that chooses its visual style itself keep theirs.
  bool KeepsVisualStyle() const override;

  // The client rectangle in window coordinates, computed once.
  TRect ClientRect();

  TRect CachedClientRect{-1, -1, -1, -1};
  bool IsSingleLine = false;
  TColor BgColor = 0;
  Integer SavedFocusColor = 0;
  TColor EdgeColor = 0;
  bool RescanChildren = false;

 private:
  void Tail(TMessage& Message);
  bool EmptyClip(HDC DC) const;
  Aceditwnd::TacEditPaintFacts PaintFacts(HDC DC) const;
  void PaintBorderRing(HDC DC);
  void WMPaint(TMessage& Message, bool BarsShown);
  bool WMEraseBkgnd(TMessage& Message);
  void WMNCPaint(TMessage& Message);
  void WMPrint(TMessage& Message);
  // A list view's bars as its frame's paint has just drawn them: they stand
  // until the window handles anything but its erase, so the client's paint
  // that follows does not draw them again.
  bool barsShown_ = false;
};

namespace Acsbutils {

// Keeps an edit wrapper on the skin data's control in step with the skin:
// skinned, a released wrapper is freed and a missing one made; not
// skinned, the wrapper is freed.
void RefreshEditScrolls(TsCommonData* SkinData, TacEditWnd*& Wrapper);

}  // namespace Acsbutils

namespace Aceditwnd {
// Registers the edit and list-box kinds with the dialog provider.
void Initialization();
void Finalization();
}  // namespace Aceditwnd
