// Tree wrappers. TacTreeViewWnd: the system's tree view takes its
// background and font colours from the section and is erased with the
// section colour. TacVirtualTreeViewWnd: another vendor's virtual tree,
// recoloured through its published properties, its column header painted
// through two of its header events, and printed with the header inside the
// skinned frame. The decisions are Actreeviewwnd's.
#pragma once

#include "classlib/rtl/Win32.h"

#include <string>

#include "skin/hooks/acEditWndWin.h"
#include "skin/hooks/acTreeViewWnd.h"

namespace Typinfo {
struct TPropInfo;
}

class TacTreeViewWnd : public TacEditWnd {
  MX_CLASS(TacTreeViewWnd, TacEditWnd)
 public:
  // An empty section means "EDIT".
  TacTreeViewWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                 const std::string& ASection, bool Repaint = true);
  void RestoreStdParams() override;
  void SetSkinParams() override;
  void acWndProc(TMessage& Message) override;

 private:
  void EraseBkgnd(TMessage& Message);
};

class TacVirtualTreeViewWnd : public TacEditWnd {
  MX_CLASS(TacVirtualTreeViewWnd, TacEditWnd)
 public:
  TacVirtualTreeViewWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                        const std::string& ASection, bool Repaint = true);
  void SaveStdParams() override;
  void RestoreStdParams() override;
  void SetSkinParams() override;
  void acWndProc(TMessage& Message) override;
  // The tree paints itself, header included, in its own style.
  bool KeepsVisualStyle() const override { return true; }

  void AdvancedHeaderDraw(TPersistent* Sender, THeaderPaintInfo& PaintInfo, THeaderPaintElements Elements);
  void HeaderDrawQueryElements(TPersistent* Sender, THeaderPaintInfo& PaintInfo,
                               THeaderPaintElements& Elements);
  TSize GetBorderDimensions();

  TColor SavedCompressedTextColor = 0, SavedFileTextColor = 0, SavedFolderTextColor = 0;
  bool SavedOwnerDraw = false;
  // The event property SetSkinParams looked up last.
  const Typinfo::TPropInfo* EventProp = nullptr;

 private:
  void NCPaint(TMessage& Message);
  void Print(TMessage& Message);
  void ThumbTrack(TMessage& Message);
  void PrepareFrame();
};

namespace Acsbutils {

// Keeps a tree-view wrapper on the skin data's control in step with the
// skin: skinned, a released wrapper is freed and a missing one made; not
// skinned, the wrapper is freed.
void RefreshTreeScrolls(TsCommonData* SkinData, TacScrollWnd*& ListSW);

}  // namespace Acsbutils

namespace Actreeviewwnd {
// Registers the tree kinds with the control adapter and the dialog path.
void Initialization();
void Finalization();
}  // namespace Actreeviewwnd
