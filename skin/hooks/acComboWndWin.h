// Combo-box wrapper: the combo paints its own text and list, the wrapper
// lays the skinned frame and a skinned drop-down button over it and wraps
// the drop-down list (TacComboListWnd) the first time the list asks for its
// colours. The layouts are Accombownd's.
#pragma once

#include "classlib/win/Win32.h"

#include <string>

#include "skin/hooks/acEditWndWin.h"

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

  HWND DropListWnd = nullptr;
  TacComboListWnd* DropListWrapper = nullptr;
  bool InListInit = false;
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

namespace Accombownd {
// True between a CBN_DROPDOWN and the next CBN_CLOSEUP any combo wrapper saw.
extern bool ComboDropped;
}  // namespace Accombownd

namespace Accombowndwin {
// Registers the combo-box and combo-list kinds with the dialog provider.
void Initialization();
void Finalization();
}  // namespace Accombowndwin
