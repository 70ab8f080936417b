// The skinned colour dialog's form (resource TSCOLORDIALOGFORM): a main
// palette and custom colours, a hue/saturation field with a value strip, the
// colour's edits (hue, saturation, brightness, red, green, blue, decimal,
// hex), a preview swatch and a screen picker, all kept in step. The dialog
// component (sDialogsWin) fills and shows it.
#pragma once

#include "classlib/rtl/Win32.h"

#include <vector>

#include "classlib/win/Dialogs.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "skin/composite/sColorDialog.h"
#include "skin/composite/sCurrencyEditWin.h"
#include "skin/controls/sBitBtnWin.h"
#include "skin/controls/sEditWin.h"
#include "skin/controls/sLabelWin.h"
#include "skin/controls/sPanelWin.h"
#include "skin/controls/sSpeedButtonWin.h"

class TsSkinProvider;

class TAccessPanel : public TPanel {
  MX_CLASS(TAccessPanel, TPanel)
 public:
  using TPanel::Canvas;
  using TPanel::TPanel;
};

using TColorArray = std::vector<TColor>;

class TsColorDialogForm : public TForm {
  MX_CLASS(TsColorDialogForm, TForm)
 public:
  explicit TsColorDialogForm(TComponent* AOwner);
  ~TsColorDialogForm() override;
  static void RegisterClass();

  TsLabel* sLabel1 = nullptr;
  TsLabel* sLabel2 = nullptr;
  TsLabel* sLabel4 = nullptr;
  TsLabel* sLabel5 = nullptr;
  TsLabel* sLabel6 = nullptr;
  TsSpeedButton* sSpeedButton1 = nullptr;
  TsBitBtn* sBitBtn1 = nullptr;
  TsBitBtn* sBitBtn2 = nullptr;
  TsBitBtn* sBitBtn3 = nullptr;
  TsBitBtn* sBitBtn4 = nullptr;
  TsBitBtn* sBitBtn5 = nullptr;
  TsPanel* ColorPanel = nullptr;
  TsPanel* GradPanel = nullptr;
  TShape* SelectedPanel = nullptr;
  TsCurrencyEdit* sHEdit = nullptr;
  TsCurrencyEdit* sSEdit = nullptr;
  TsCurrencyEdit* sVEdit = nullptr;
  TsCurrencyEdit* sREdit = nullptr;
  TsCurrencyEdit* sGEdit = nullptr;
  TsCurrencyEdit* sBEdit = nullptr;
  TsCurrencyEdit* sEditDecimal = nullptr;
  TsMaskEdit* sEditHex = nullptr;
  TsColorsPanel* MainPal = nullptr;
  TsColorsPanel* AddPal = nullptr;
  TsSkinProvider* sSkinProvider1 = nullptr;
  // The dialog that shows the form (its colour and help context).
  TColorDialog* Owner_ = nullptr;

  void InitLngCaptions();
  void SetCurrentColor(TColor Value);
  void SetInternalColor(Integer Hue, double Sat);
  void SetColorFromEdit(TColor Value, bool& GroupFlag);
  TColor GradToColor(Integer Y);
  Integer GetColorCoord(TColor C);
  void CreateExtBmp();
  void SetMarker();
  TRect MarkerRect();
  void PaintCursor();
  void ExitPanels();
  // The mouse confinement to the colour field goes.
  void ReleaseConfinement();

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormPaint(TObject* Sender);
  void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void FormMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
  void FormMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void ColorPanelPaint(TObject* Sender, TCanvas* Canvas);
  void ColorPanelMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void ColorPanelMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
  void ColorPanelMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void GradPanelPaint(TObject* Sender, TCanvas* Canvas);
  void GradPanelMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void GradPanelMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
  void GradPanelMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void MainPalChange(TObject* Sender);
  void MainPalDblClick(TObject* Sender);
  void AddPalDblClick(TObject* Sender);
  void sEditHexChange(TObject* Sender);
  void sEditHexKeyPress(TObject* Sender, char& Key);
  void sEditDecimalChange(TObject* Sender);
  void sHEditChange(TObject* Sender);
  void sREditChange(TObject* Sender);
  void sBitBtn1Click(TObject* Sender);
  void sBitBtn2Click(TObject* Sender);
  void sBitBtn3Click(TObject* Sender);
  void sBitBtn4Click(TObject* Sender);
  void sBitBtn5Click(TObject* Sender);
  void sSpeedButton1Click(TObject* Sender);
  void PickFormPaint(TObject* Sender);
  void PickFormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void PickFormMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
  void PickFormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

  TBitmap* ExtBmp() const { return extBmp_; }

 protected:
  void WndProc(TMessage& Message) override;

 private:
  void DrawIndicator(TCanvas* C, Integer X, Integer Y);
  // The field's and the strip's procedures, wrapped: a lost capture ends
  // the confinement.
  void ColorPanelWndProc(TMessage& M);
  void GradPanelWndProc(TMessage& M);
  TWindowProc colorPanelProc_;
  TWindowProc gradPanelProc_;
  bool Skinned() const;
  // The strip's picture for the current colour, made when it changed.
  TBitmap* StripPicture();
  // The strip's new picture onto the screen during a field drag.
  void ShowStrip();
  TBitmap* extBmp_ = nullptr;
  // The value strip's picture and the colour it was made for.
  TBitmap* stripBmp_ = nullptr;
  TColor stripColor_ = 0;
  TPanel* pickPanel_ = nullptr;
  TForm* pickForm_ = nullptr;
  TBitmap* pickBmp_ = nullptr;
};

namespace Scolordialog {

// All of the one form shown at a time.
extern TsColorDialogForm* sColorDialogForm;
extern TColor InternalColor;
extern THsvRec SelectedHsv;
extern TPoint ColorCoord;
extern Integer GradY;
extern bool ExPressed;
extern bool GradPressed;
extern bool UseCoords;
extern Integer CurrCustomIndex;
extern TColor PickColor;
extern bool ColorChanging;
extern bool HexChanging;
extern bool DecChanging;
extern bool HsvChanging;
extern bool RgbChanging;

// The screen copy the picker shows (tests give their own).
using TacScreenCapture = std::function<TBitmap*(const TRect& Monitor)>;
extern TacScreenCapture ScreenCapture;

void Initialization();
void Finalization();

}  // namespace Scolordialog
