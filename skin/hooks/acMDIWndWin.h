// The MDI client wrapper: the client window of a skinned MDI main form
// paints its wall and frame from the form's picture (its provider's cache),
// gets emulated scroll bars, forwards its children's background queries to
// the form and keeps the form's title, menu line and system menu in step
// with tiling, cascading and new children. The form's MDI support object
// (sMDIFormWin) makes it through the entries this unit registers.
#pragma once

#include "classlib/rtl/Win32.h"

#include "skin/hooks/acEditWndWin.h"
#include "skin/hooks/acMDIWnd.h"

class TCustomForm;
class TsSkinProvider;

class TacMDIWnd : public TacBaseWnd {
  MX_CLASS(TacMDIWnd, TacBaseWnd)
 public:
  // Without skin data of its own: the wrapper's own data (its section
  // "CHECKBOX") is looked up in the skin at once.
  TacMDIWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const std::string& ASection,
            bool Repaint = true);
  ~TacMDIWnd() override;
  void acWndProc(TMessage& Message) override;
  // The wall and frame follow the form's skin data: a skin without the
  // wrapper's own section still paints them.
  bool Skinning() const override;
  // The splitters of the form get their background while the active
  // child is maximized (the wall is hidden then).
  void UpdateGraphControls();

  TCustomForm* ParentForm = nullptr;
  TsCommonData* ClientSkinData = nullptr;  // the provider's
  TsSkinProvider* FormProvider = nullptr;

 private:
  Acmdiwnd::TacClientFacts Facts(WPARAM WParam) const;
  bool MaximizedChild() const;
  // The wrapper's own section is in the skin (its emulated bars).
  bool OwnSkinned() const;
  TRect ClientInImage() const;
  bool HasMDIArea() const;
  void PaintArea(HDC DC, bool Printing);
  void PaintFrame(HDC DC);
  bool ClientMessage(TMessage& Message);
  void Arranged();
};

namespace Acmdiwnd {
// Registers the wrapper's entries with the MDI support of form skinning.
void Initialization();
void Finalization();
}  // namespace Acmdiwnd
