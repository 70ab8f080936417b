// The drop-down calculator: a form read from its resource (TSCALCFORM) with
// a display, a memory indicator and 26 speed buttons around the engine of
// sCalcUnit. A numeric edit links itself and takes the result through
// IacCalcEditor; keys come from the buttons, the form's key preview and the
// edit while the calculator is shown. Closing hides the form.
#pragma once

#include "classlib/rtl/Win32.h"

#include <array>
#include <functional>
#include <string>

#include "classlib/rtl/Variants.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"
#include "skin/composite/sCalcUnit.h"
#include "skin/controls/sPanelWin.h"
#include "skin/controls/sSpeedButtonWin.h"
#include "skin/graphics/Sborders.h"

class TsSkinManager;

// The edit a calculator writes its result into.
class IacCalcEditor {
 public:
  virtual ~IacCalcEditor() = default;
  // The value through the edit's range rule, the focus, the selection and
  // its change event.
  virtual void CalcTransfer(Extended Value) = 0;
  virtual Extended CalcValue() = 0;
  virtual void CalcFocus() = 0;
  // The calculator is the edit's drop-down.
  virtual bool CalcIsPopup(TCustomForm* Form) = 0;
  virtual TsSkinManager* CalcSkinManager() = 0;
};

class TsCalcForm : public TForm {
  MX_CLASS(TsCalcForm, TForm)
 public:
  explicit TsCalcForm(TComponent* AOwner);
  ~TsCalcForm() override;
  void AfterConstruction() override;
  static void RegisterClass();

  // From the resource.
  TsPanel* FMainPanel = nullptr;
  TsDragBar* sDragBar1 = nullptr;
  TsSpeedButton* sToolButton3 = nullptr;
  TsSpeedButton* sToolButton1 = nullptr;
  TsPanel* FCalculatorPanel = nullptr;
  TsPanel* FDisplayPanel = nullptr;
  TsPanel* FCalcPanel = nullptr;
  std::array<TsSpeedButton*, 26> Buttons{};  // sSpeedButton1 .. sSpeedButton26
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* N1 = nullptr;
  TMenuItem* N2 = nullptr;
  TMenuItem* OK1 = nullptr;
  TMenuItem* Cancel1 = nullptr;

  void CalcKey(char Key);
  void CheckFirst();
  void Clear();
  void Error();
  Extended GetDisplay() const;
  void SetDisplay(Extended Value);
  void SetText(const std::string& S);
  virtual void TextChanged();
  void UpdateMemoryLabel();
  void Copy();
  void Paste();
  Variant GetValue();
  void SetValue(const Variant& V);

  const std::string& DisplayText() const { return engine_.Text(); }
  TsCalcState Status() const { return engine_.Status(); }
  void SetPrecision(uint8_t P) { engine_.SetPrecision(P); }
  uint8_t Precision() const { return engine_.Precision(); }
  IacCalcEditor* Editor() const { return editor_; }
  void SetEditor(IacCalcEditor* E) { editor_ = E; }
  const Scalcunit::TacCalcEngine& Engine() const { return engine_; }

  // Handlers named in the resource.
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormDeactivate(TObject* Sender);
  void FormKeyPress(TObject* Sender, char& Key);
  void PopupMenu1Popup(TObject* Sender);
  void sSpeedButton22Click(TObject* Sender);  // every digit
  void sSpeedButton3Click(TObject* Sender);   // MC
  void sSpeedButton15Click(TObject* Sender);  // MS
  void sSpeedButton21Click(TObject* Sender);  // MP
  void sSpeedButton9Click(TObject* Sender);   // MR
  void sSpeedButton1Click(TObject* Sender);
  void sSpeedButton2Click(TObject* Sender);
  void sSpeedButton7Click(TObject* Sender);
  void sSpeedButton8Click(TObject* Sender);
  void sSpeedButton13Click(TObject* Sender);
  void sSpeedButton14Click(TObject* Sender);
  void sSpeedButton19Click(TObject* Sender);
  void sSpeedButton20Click(TObject* Sender);
  void sSpeedButton23Click(TObject* Sender);
  void sSpeedButton24Click(TObject* Sender);
  void sSpeedButton25Click(TObject* Sender);
  void sSpeedButton26Click(TObject* Sender);
  void OK1Click(TObject* Sender);
  void Cancel1Click(TObject* Sender);
  void N1Click(TObject* Sender);
  void N2Click(TObject* Sender);
  void sToolButton3Click(TObject* Sender);
  void sToolButton1Click(TObject* Sender);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  // The main panel's border mask's transparent corners (top and bottom).
  void FillArOR();
  HRGN GetRgnFromArOR();

 private:
  // Adds CS_DROPSHADOW to this form class's window class.
  void AddShadow();
  TsSkinManager* ActiveManager() const;
  Scalcunit::TacCalcEngine engine_;
  IacCalcEditor* editor_ = nullptr;
};

namespace Scalcunit {

// The title buttons' hints: the system's close and minimize texts, our own
// where the system has none.
extern std::string CloseHint;
extern std::string MinimizeHint;
// The rectangles the window region leaves out.
extern TAOR ArOR;

// The clipboard as the calculator uses it (tests put their own).
struct TacCalcClipboard {
  std::function<bool()> HasText;
  std::function<std::string()> GetText;
  std::function<void(const std::string&)> SetText;
};
extern TacCalcClipboard Clipboard;

void Initialization();
void Finalization();

}  // namespace Scalcunit
