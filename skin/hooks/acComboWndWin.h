// Combo-box wrapper: the combo paints its own text and list, the wrapper
// lays the skinned frame and a skinned drop-down button over it and wraps
// the drop-down list (TacComboListWnd) the first time the list asks for its
// colours. The layouts are Accombownd's.
#pragma once

#include "classlib/rtl/Win32.h"

#include <string>

#include "skin/hooks/acEditWndWin.h"

class TCustomListBox;
class TWinControl;

// The list window of a combo box: like an edit, but made without repaint
// it keeps its visual style. A drop-down list gets a 1-pixel ring in the
// edge colour; a simple combo's permanent list also repaints the strip of
// the combo below itself.
class TacComboListWnd : public TacEditWnd {
  MX_CLASS(TacComboListWnd, TacEditWnd)
 public:
  TacComboListWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const std::string& ASection,
                  bool Repaint = true);
  // Simple: the permanent list of a simple combo box.
  TacComboListWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const std::string& ASection,
                  bool Repaint, bool Simple);
  bool KeepsVisualStyle() const override { return !CreateRepaint; }
  void AfterConstruction() override;
  void BeforeDestruction() override;
  void acWndProc(TMessage& Message) override;

  // Between the combo's start and end of a tracking drag over the list.
  bool Tracking = false;
  bool SimpleList = false;

 private:
  // The cache as the frame paints it: the framework's for a simple list,
  // else BgColor ringed with EdgeColor.
  void PrepareFrameCache();
  void PaintFrame();
  void PaintSimpleStrip();
  void WMPrint(TMessage& Message);
};

class TacComboBoxWnd : public TacEditWnd {
  MX_CLASS(TacComboBoxWnd, TacEditWnd)
 public:
  // An empty section means "COMBOBOX".
  TacComboBoxWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const std::string& ASection,
                 bool Repaint = true);
  ~TacComboBoxWnd() override;
  void acWndProc(TMessage& Message) override;

  // Window coordinates.
  virtual TRect ButtonRect();
  Integer ButtonHeight();
  // 2 while the drop-down list is shown, 1 active or hot, else 0.
  Integer ButtonState();
  void PaintButton(HDC DC);
  void RepaintButton();
  // The text into the cache, for printing the whole combo.
  void PaintText();
  void PrepareSimple();
  bool DroppedDown() const;
  // The window repaints itself; nothing to do here.
  void Invalidate() {}

  HWND DropListWnd = nullptr;
  TacComboListWnd* DropListWrapper = nullptr;
  bool InListInit = false;
  // The inner combo box when the wrapped window is an extended combo.
  HWND ExInner = nullptr;
  // The extended combo's inner combo box has a combo wrapper of its own:
  // that one shows the frame, the button and the list, and nothing is
  // painted over it. Without one (only the extended combo wrapped) this
  // wrapper paints as for any combo.
  bool InnerPaints() const;
  // The brush answered to the list's colour requests: one, remade only when
  // the colour changes, deleted with the skin and the wrapper.
  HBRUSH ListBrush = nullptr;
  TColor ListBrushColor = 0;

 private:
  void FreeDropList();
  void FreeListBrush();
  void CtlColorListBox(TMessage& Message);
  void WMPaint(TMessage& Message);
  void WMPrint(TMessage& Message);
  uint32_t Style() const;
};

// The combo edit of another vendor, reached only through its published
// properties: the button follows its "Style", its list box child gets
// emulated scroll bars. Made on the control itself.
class TacWWComboBoxWnd : public TacComboBoxWnd {
  MX_CLASS(TacWWComboBoxWnd, TacComboBoxWnd)
 public:
  TacWWComboBoxWnd(TWinControl* AControl, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                   const std::string& ASection, bool Repaint = true);
  ~TacWWComboBoxWnd() override;
  void acWndProc(TMessage& Message) override;
  TRect ButtonRect() override;

  static bool GetShowButton(TWinControl* Control);

  TCustomListBox* InnerListBox = nullptr;
  TacEditWnd* InnerListScroll = nullptr;
  TsCommonData* InnerListData = nullptr;
  bool ButtonShown = true;

 protected:
  void Unskinned(TMessage& Message) override;

 private:
  // Its own list box's colours and life, skinned or not, around Combo.
  template <class F>
  void AroundCombo(TMessage& Message, F&& Combo);
  void FindInnerList();
  void FreeInnerList();
  // Weak: the control frees its list box without telling the wrapper.
  System::TWeakObject innerListRef_;
};

namespace Acsbutils {
// True between a CBN_DROPDOWN and the next CBN_CLOSEUP any combo wrapper saw
// (or until the wrapper that saw the drop goes).
extern bool ComboDropped;
}  // namespace Acsbutils

namespace Accombownd {
using Acsbutils::ComboDropped;
}  // namespace Accombownd

namespace Accombownd {
// Registers the combo-box and combo-list kinds with the dialog provider.
void Initialization();
void Finalization();
}  // namespace Accombownd
