// Grid wrappers: the edit wrapper's frame and emulated bars for grids of
// any class; the cells are the grid's, recoloured through the published
// properties it has and given their colours back when the skin goes. Data
// grids move to the record under a dragged thumb; a printed grid paints its
// cells inside the skinned frame. The recolouring is Acgridwnd's.
#pragma once

#include "classlib/rtl/Win32.h"

#include <string>

#include "skin/hooks/acEditWndWin.h"
#include "skin/hooks/acGridWnd.h"

class TacGridWnd : public TacEditWnd {
  MX_CLASS(TacGridWnd, TacEditWnd)
 public:
  using TacEditWnd::TacEditWnd;
  void SaveStdParams() override;
  void RestoreStdParams() override;
  void SetSkinParams() override;
  void acWndProc(TMessage& Message) override;
  // The cells are the grid's own painting, in its own style.
  bool KeepsVisualStyle() const override { return true; }

  // The sixteen colours the grid had (and the Eh grid's own).
  Acgridwnd::TacGridSaved Saved;

 protected:
  // The skin's colours for the grid.
  Acgridwnd::TacGridSkin SkinColours();
  virtual bool IsEh() const { return false; }

 private:
  void ThumbTrack(TMessage& Message);
  void Print(TMessage& Message);
};

class TacGridEhWnd : public TacGridWnd {
  MX_CLASS(TacGridEhWnd, TacGridWnd)
 public:
  using TacGridWnd::TacGridWnd;
  void SaveStdParams() override;
  void RestoreStdParams() override;
  void SetSkinParams() override;
  void acWndProc(TMessage& Message) override;

 protected:
  bool IsEh() const override { return true; }
};

namespace Acgridwnd {
// Registers the grid kinds with the control adapter.
void Initialization();
void Finalization();
}  // namespace Acgridwnd
