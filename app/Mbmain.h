// The main window: the reader name, the menu and the program's one timer,
// which drives the card session. It owns the life of the reader terminal.
#pragma once

#include <string>

#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"
#include "classlib/win/StdCtrls.h"

namespace Mbmain {
// Version suffix of the main window's caption and the about box.
extern const std::string VersionText;
}  // namespace Mbmain

class TFM_Mirobex : public TForm {
  MX_CLASS(TFM_Mirobex, TForm)
 public:
  explicit TFM_Mirobex(TComponent* AOwner);
  void AfterConstruction() override;
  static void RegisterClass();

  TPanel* Panel1 = nullptr;
  TImage* Image1 = nullptr;
  TLabel* _LB_CardName = nullptr;
  TTimer* Timer1 = nullptr;
  TMainMenu* MainMenu1 = nullptr;
  TMenuItem* Datei1 = nullptr;
  TMenuItem* Kennwortsetzen1 = nullptr;
  TMenuItem* MN_FindLeser = nullptr;
  TMenuItem* N1 = nullptr;
  TMenuItem* Beenden1 = nullptr;
  TMenuItem* Hilfe1 = nullptr;
  TMenuItem* Index1 = nullptr;
  TMenuItem* Info1 = nullptr;

  void FormShow(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormDestroy(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void Kennwortsetzen1Click(TObject* Sender);
  void MN_FindLeserClick(TObject* Sender);
  void Beenden1Click(TObject* Sender);
  void Index1Click(TObject* Sender);
  void Info1Click(TObject* Sender);

  bool CreateSmartCardTerminal();
  bool CreateClipCardTerminal();
  void InitTerminal();
};

extern TFM_Mirobex* FM_Mirobex;
