// Picture file dialogs: the file dialog with the registered picture
// formats as its filter and a preview panel beside the file list.
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/win/Dialogs.h"

class TPanel;
class TImage;
class TLabel;

class TOpenPictureDialog : public TOpenDialog {
  MX_CLASS(TOpenPictureDialog, TOpenDialog)
 public:
  explicit TOpenPictureDialog(TComponent* AOwner);
  ~TOpenPictureDialog() override;
  // The preview: a panel with the picture's size and the picture, shown
  // while the dialog is open (owned by the dialog component).
  TPanel* PicturePanel() const { return picturePanel_; }
  TLabel* PictureLabel() const { return pictureLabel_; }
  TImage* ImageCtrl() const { return imageCtrl_; }
  // The file the preview shows ("" for none).
  AnsiString PreviewFile() const { return previewFile_; }

 protected:
  void PrepareDialog(OPENFILENAMEA& Ofn) override;
  void DoSelectionChange() override;
  // Shows FileName (a file that cannot be read as a picture shows none).
  virtual void UpdatePreview(const AnsiString& FileName);

 private:
  friend UINT_PTR CALLBACK MxPictureDialogHook(HWND, UINT, WPARAM, LPARAM);
  void PlacePreview(HWND Dialog);
  void RemovePreview();
  TPanel* picturePanel_;
  TLabel* pictureLabel_;
  TImage* imageCtrl_;
  HWND dialog_ = nullptr;
  AnsiString previewFile_;
};

class TSavePictureDialog : public TOpenPictureDialog {
  MX_CLASS(TSavePictureDialog, TOpenPictureDialog)
 public:
  explicit TSavePictureDialog(TComponent* AOwner) : TOpenPictureDialog(AOwner) {}

 protected:
  bool IsSave() const override { return true; }
};

namespace Extdlgs {
void Initialization();
void Finalization();
}  // namespace Extdlgs
