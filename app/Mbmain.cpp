/*
 * Builds the main window, creates the reader terminal and drives the card session from a timer.
 * FormShow creates the terminal and then enables Timer1, whose ticks call Cardfunc::PollTick or,
 * while there is no terminal, repeat the search. The terminal sits in the global CardTerminal,
 * which is owned here: it is deleted before another is created and when the window closes. The
 * menu and close handlers stop the timer before they touch it, so that no tick meets a terminal
 * being replaced.
 */
#include "app/Mbmain.h"

#include "classlib/rtl/Win32.h"

#include "app/Colors.h"
#include "app/Formbind.h"
#include "app/Info.h"
#include "app/Kennwort.h"
#include "app/Msg.h"
#include "appcore/Translator.h"
#include "classlib/rtl/TypInfo.h"
#include "logbook/Cardfunc.h"
#include "reader/Cardterm.h"
#include "reader/ClipCardTerminal.h"

namespace Mbmain {
const std::string VersionText = " V.5.3";
}  // namespace Mbmain

TFM_Mirobex* FM_Mirobex = nullptr;

using Cardterm::CardTerminal;
using Forms::Application;
using Formbind::Bind;

TFM_Mirobex::TFM_Mirobex(TComponent* AOwner) : TForm(AOwner) {}

void TFM_Mirobex::AfterConstruction() {
  Inherited::AfterConstruction();
  Bind(this, Panel1, "Panel1");
  Bind(this, Image1, "Image1");
  Bind(this, _LB_CardName, "_LB_CardName");
  Bind(this, Timer1, "Timer1");
  Bind(this, MainMenu1, "MainMenu1");
  Bind(this, Datei1, "Datei1");
  Bind(this, Kennwortsetzen1, "Kennwortsetzen1");
  Bind(this, MN_FindLeser, "MN_FindLeser");
  Bind(this, N1, "N1");
  Bind(this, Beenden1, "Beenden1");
  Bind(this, Hilfe1, "Hilfe1");
  Bind(this, Index1, "Index1");
  Bind(this, Info1, "Info1");
  Translator::Translator.TranslateComponent(this);
  SetTop(0);
  SetLeft(0);
  SetColor(Colors::WindowColor);
  Panel1->SetColor(Colors::WindowColor);
  Application->SetHelpFile(Translator::ExeDir() + "\\mirobex.hlp");
}

void TFM_Mirobex::FormShow(TObject*) {
  SetCaption(Caption() + " " + Mbmain::VersionText);
  InitTerminal();
  Timer1->SetEnabled(true);
}

bool TFM_Mirobex::CreateSmartCardTerminal() {
  // The old terminal goes before the new one is made, so the two never hold the reader together,
  // and the global is null while the constructor runs.
  delete CardTerminal;
  CardTerminal = nullptr;
  TSmartCardTerminal* terminal = nullptr;
  try {
    terminal = new TSmartCardTerminal(0);
  } catch (...) {
    // After an exception CardTerminal stays null. Terminate only asks the message loop to end, so
    // the caller still runs on and needs the false.
    Application->Terminate();
    return false;
  }
  // The global takes ownership before the ready check, so a terminal that is not ready is still
  // deleted by the next search or on closing.
  CardTerminal = terminal;
  if (!terminal->IsReady()) return false;
  _LB_CardName->SetCaption(terminal->ReaderName());
  return true;
}

// Nothing in the program calls it; it stays as the PC/SC one's twin.
bool TFM_Mirobex::CreateClipCardTerminal() {
  delete CardTerminal;
  CardTerminal = nullptr;
  ClipCardTerminal* terminal = nullptr;
  try {
    terminal = new ClipCardTerminal(0);
  } catch (...) {
    Application->Terminate();
    return false;
  }
  CardTerminal = terminal;
  // Unlike its twin, this one leaves the reader name on the window as it was.
  return terminal->IsReady();
}

void TFM_Mirobex::InitTerminal() {
  if (!CreateSmartCardTerminal()) {
    Msg::MessageById(0, 0x30, 302);
    Application->Terminate();
  }
}

void TFM_Mirobex::Timer1Timer(TObject*) {
  // A tick from the loop of a card operation's message box (the reader-error
  // message among them) waits until the operation is over.
  if (Cardfunc::OperationRunning()) return;
  if (!CardTerminal) {
    // The reader search may show the selection form, whose modal loop keeps
    // dispatching ticks: with the timer running it would open inside itself.
    Timer1->SetEnabled(false);
    InitTerminal();
    // A failed search has already asked the program to end; further ticks would only start new
    // searches meanwhile.
    if (!Application->Terminated()) Timer1->SetEnabled(true);
    return;
  }
  Cardfunc::PollTick(Timer1->Interval());
}

// The dialog frees itself on closing through caFree, so it must not be deleted here.
void TFM_Mirobex::Kennwortsetzen1Click(TObject*) { Forms::Create<TFM_Kennwort>(this)->ShowModal(); }

void TFM_Mirobex::MN_FindLeserClick(TObject*) {
  // The search can show the modal selection form, whose loop would dispatch ticks. After a failure
  // the timer stays off because the program ends.
  Timer1->SetEnabled(false);
  if (CreateSmartCardTerminal()) {
    Timer1->SetEnabled(true);
  } else {
    Msg::MessageById(0, 0x30, 302);
    Application->Terminate();
  }
}

void TFM_Mirobex::Beenden1Click(TObject*) { Close(); }

void TFM_Mirobex::Index1Click(TObject*) { Application->HelpCommand(HELP_FINDER, 0); }

void TFM_Mirobex::Info1Click(TObject*) { Forms::Create<TA_FMInfo>(this)->ShowModal(); }

void TFM_Mirobex::FormCloseQuery(TObject*, bool& CanClose) {
  // The timer has to stop first: once CardTerminal is null, a tick would start a new reader search
  // during closing.
  Timer1->SetEnabled(false);
  delete CardTerminal;
  CardTerminal = nullptr;
  CanClose = true;
  Application->Terminate();
}

void TFM_Mirobex::FormDestroy(TObject*) {
  // Timer1 is null if the form is destroyed before AfterConstruction has bound it.
  if (Timer1) Timer1->SetEnabled(false);
  if (CardTerminal) {
    TCCardTerminal* t = CardTerminal;
    // The global is cleared before the delete, so code reached from the destructor finds null and
    // not an object half destroyed. After FormCloseQuery there is nothing left to delete.
    CardTerminal = nullptr;
    delete t;
  }
}

// The strings are the names by which the form resource refers to its handlers, so a renamed
// handler needs both changed.
void TFM_Mirobex::RegisterClass() {
  Typinfo::Register<TFM_Mirobex>()
      .Method<&TFM_Mirobex::FormShow>("FormShow")
      .Method<&TFM_Mirobex::FormCloseQuery>("FormCloseQuery")
      .Method<&TFM_Mirobex::FormDestroy>("FormDestroy")
      .Method<&TFM_Mirobex::Timer1Timer>("Timer1Timer")
      .Method<&TFM_Mirobex::Kennwortsetzen1Click>("Kennwortsetzen1Click")
      .Method<&TFM_Mirobex::MN_FindLeserClick>("MN_FindLeserClick")
      .Method<&TFM_Mirobex::Beenden1Click>("Beenden1Click")
      .Method<&TFM_Mirobex::Index1Click>("Index1Click")
      .Method<&TFM_Mirobex::Info1Click>("Info1Click");
}
