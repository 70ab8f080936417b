// Entry point of the card tool: switches from the command line, the
// language table, the long-lived forms in their order, the message loop.
#include "classlib/rtl/Win32.h"

#include <string>

#include "app/Auswahlform.h"
#include "app/Cardfm.h"
#include "app/Cardstat.h"
#include "app/Cardwait.h"
#include "app/Dmmirobex.h"
#include "app/FormClasses.h"
#include "app/Info.h"
#include "app/Kennwort.h"
#include "app/Mbmain.h"
#include "app/Message.h"
#include "app/Msg.h"
#include "app/StartupTrace.h"
#include "appcore/Log.h"
#include "appcore/Translator.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/Trace.h"
#include "classlib/win/Forms.h"
#include "classlib/win/WinUnits.h"
#include "logbook/CardUi.h"
#include "reader/Cardterm.h"
#include "reader/Readerseams.h"
#include "skin/composite/SkinCompositeUnitsWin.h"
#include "skin/controls/SkinControlsUnitsWin.h"
#include "skin/core/SkinCoreUnitsWin.h"
#include "skin/forms/SkinFormsUnitsWin.h"
#include "skin/graphics/SkinGraphicsUnitsWin.h"
#include "skin/hooks/SkinHooksUnitsWin.h"

// Directory of the executable, without a trailing backslash.
std::string ExeDir;

namespace {

using Forms::Application;
using Forms::Screen;

// The text is passed as an argument and not as the format, so percent signs in it are logged as
// they are.
void ReaderLogLine(const std::string& text) { Log::LogPrintf("%s", text); }

// The windows as the card layers and the reader terminal see them.
void BindSeams() {
  // The form's modal result becomes the return value of the Msg functions, so their callers see 1
  // for Ok up to 7 for Nein.
  Msg::SetPresenter([](const std::string& text, const std::string& caption, int flags) {
    // A caller's hourglass survives the message.
    const TCursor saved = Screen->Cursor();
    const int result = Message::ShowMessageForm(text, caption, flags);
    Screen->SetCursor(saved);
    return result;
  });

  // ui is local to this function, so all its members are filled in before Bind receives it.
  Cardui::TCardUi ui;
  ui.MessageById = [](int captionId, unsigned flags, int textId, const std::vector<Translator::FmtArg>& args) {
    return Msg::MessageByIdArgs(captionId, static_cast<int>(flags), textId, args);
  };
  ui.ShowCardError = Cardstat::ShowCardError;
  ui.ShowCardErrorById = Cardstat::ShowCardErrorById;
  ui.ShowCardWaitById = Cardstat::ShowCardWaitById;
  ui.HideCardStatus = Cardstat::HideCardStatus;
  ui.ShowCardWindow = [](const std::string& text) {
    // WinMain binds these hooks before it creates the forms, so F_ChipCard is tested on each call,
    // and a call without the form does nothing.
    if (F_ChipCard) F_ChipCard->ShowCardWindow(text);
  };
  ui.ListClear = [] {
    if (F_ChipCard) F_ChipCard->ListBox1->Items()->Clear();
  };
  ui.ListAdd = [](const std::string& line) {
    if (F_ChipCard) F_ChipCard->ListBox1->Items()->Add(line);
  };
  // Looks the button up at call time instead of storing pointers now, because the form is created
  // only after the binding. A null result means no form or an unlisted value, and both users below
  // test for it.
  auto button = [](Cardui::CardButton b) -> TSpeedButton* {
    if (!F_ChipCard) return nullptr;
    switch (b) {
      case Cardui::CardButton::WriteToFile: return F_ChipCard->BT_WriteToFile;
      case Cardui::CardButton::WriteToChi: return F_ChipCard->BT_WriteToChi;
      case Cardui::CardButton::DeleteData: return F_ChipCard->BT_DeleteData;
    }
    return nullptr;
  };
  // The lookup is captured by value, since the local variable is gone once BindSeams has returned.
  ui.SetButtonEnabled = [button](Cardui::CardButton b, bool on) {
    if (TSpeedButton* sb = button(b)) sb->SetEnabled(on);
  };
  ui.SetButtonVisible = [button](Cardui::CardButton b, bool on) {
    if (TSpeedButton* sb = button(b)) sb->SetVisible(on);
  };
  ui.ShowBusy = Cardwait::ShowBusy;
  ui.SetCursor = [](int cursor) { Screen->SetCursor(cursor); };
  ui.SaveDialog = Dmmirobex::RunSaveDialog;
  ui.OpenDialog = Dmmirobex::RunOpenDialog;
  Cardui::Bind(ui);

  Auswahlform::BindReaderChooser();
  Readerseams::LoadText = LoadText;
  Readerseams::LogLine = ReaderLogLine;
}

// Creates a form through Application and times it under the given name. The trace scope lives
// until the function returns, so it covers the whole creation, the form's own construction
// included.
template <class T>
void CreateForm(T*& form, const char* name) {
  System::TTraceScope trace("create", name);
  Application->CreateForm(form);
}

}  // namespace

// Start-up goes in stages: units are registered and initialised, switches read, the language
// loaded, the hooks bound and the forms created. Run then holds control until the program ends,
// and the teardown follows.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR cmdLine, int) {
  // Comes first so that the trace measures from the entry and catches the steps timed below.
  Startuptrace::Start();
  Winunits::RegisterUnits();
  System::RegisterUnit("MirobexForms", Formclasses::RegisterAll, nullptr);
  // The skin units start after the tool's own units.
  Skingraphicsunits::RegisterUnits();
  Skincoreunits::RegisterUnits();
  Skinformsunits::RegisterUnits();
  Skinhooksunits::RegisterUnits();
  Skincontrolsunits::RegisterUnits();
  Skincompositeunits::RegisterUnits();
  System::InitializeUnits();

  // The line is lowercased, so the switches match in any case. They are searched for as plain
  // substrings: the word "export" turns logging on wherever it stands, even inside a longer
  // argument. A null command line counts as empty.
  const std::string line = Sysutils::AnsiLowerCase(cmdLine ? cmdLine : "");
  Log::LogEnabled = line.find("export") != std::string::npos;
  Cardterm::ReaderTraceEnabled = line.find("quendary") != std::string::npos;
  // The reader's lines go out through Log, so tracing the reader switches logging on as well.
  if (Cardterm::ReaderTraceEnabled) Log::LogEnabled = true;

  try {
    ExeDir = Sysutils::ExtractFileDir(Application->ExeName());
    Application->Initialize();
    {
      // The language has to be loaded before forms exist, because a form such as TFM_Message
      // translates its components while it is being created.
      System::TTraceScope trace("step", "language file");
      Translator::Translator.LoadLanguage("");
    }
    Application->SetTitle("  ");
    BindSeams();
    CreateForm(FM_Mirobex, "TFM_Mirobex");
    CreateForm(FM_CardStat, "TFM_CardStat");
    CreateForm(FM_CardWrite, "TFM_CardWrite");
    CreateForm(F_ChipCard, "TF_ChipCard");
    CreateForm(DM_mirobex, "TDM_mirobex");
    CreateForm(FM_Auswahl, "TFM_Auswahl");
    Startuptrace::BeforeLoop();
    Application->Run();
  } catch (const Exception& e) {
    // An Exception from initialisation, form creation or the loop is shown here, and the teardown
    // below still runs.
    Application->ShowException(e);
  }

  Cardui::Unbind();
  // From here on a message raised during finalisation opens no form and is answered with 1.
  Msg::SetPresenter(nullptr);
  System::FinalizeUnits();
  Translator::Translator.Release();
  // The exit code is 0 even after an exception was shown above.
  return 0;
}
