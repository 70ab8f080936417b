#include "skin/composite/sDialogsWin.h"

#include "skin/core/Acntutils.h"
#include "skin/hooks/acDialsWin.h"

namespace Sdialogs {

TacShowBox ShowBox;

namespace {
// The sink in place before ours, put back at shut-down.
Acntutils::TacMessageSink previousSink;
}  // namespace

namespace {

uint16_t ButtonBits(TMsgDlgButtons b) {
  return uint16_t(b.Bits());
}

// The box's Help button and F1.
thread_local Integer g_helpContext = 0;

void CALLBACK HelpCallback(LPHELPINFO) {
  if (g_helpContext != 0 && Forms::Application) Forms::Application->HelpCommand(HELP_CONTEXT, g_helpContext);
}

int DefaultBox(MSGBOXPARAMSA& p) {
  if (Forms::MessageSinkInstalled())
    return Forms::ShowMessageBox(p.lpszText ? p.lpszText : "", p.lpszCaption ? p.lpszCaption : "", p.dwStyle);
  return MessageBoxIndirectA(&p);
}

// The place handed to the creation hook goes back to the system's on every
// path out.
struct PlaceGuard {
  PlaceGuard(Integer x, Integer y) {
    Acdials::DlgLeft = x;
    Acdials::DlgTop = y;
  }
  ~PlaceGuard() {
    Acdials::DlgLeft = -1;
    Acdials::DlgTop = -1;
  }
};

}  // namespace

Integer sMessageDlgPosHelp(const AnsiString& Caption, const AnsiString& Msg, TMsgDlgType DlgType,
                           TMsgDlgButtons Buttons, Integer HelpCtx, Integer X, Integer Y, const AnsiString&) {
  const std::string caption = BoxCaption(Caption, int(DlgType));
  PlaceGuard place(X, Y);
  MSGBOXPARAMSA p{};
  p.cbSize = sizeof p;
  p.hwndOwner = Forms::Application ? Forms::Application->Handle() : nullptr;
  p.lpszText = Msg.c_str();
  p.lpszCaption = caption.c_str();
  p.dwStyle = BoxStyle(int(DlgType), ButtonBits(Buttons));
  p.dwContextHelpId = DWORD_PTR(HelpCtx);
  p.lpfnMsgBoxCallback = HelpCallback;
  const Integer savedHelp = g_helpContext;
  g_helpContext = HelpCtx;
  const HWND active = GetActiveWindow();
  const std::vector<HWND> disabled = Forms::DisableTaskWindows(nullptr);
  int result = 0;
  try {
    result = ShowBox ? ShowBox(p) : DefaultBox(p);
  } catch (...) {
    Forms::EnableTaskWindows(disabled);
    g_helpContext = savedHelp;
    throw;
  }
  Forms::EnableTaskWindows(disabled);
  g_helpContext = savedHelp;
  if (active && IsWindow(active)) {
    SetFocus(nullptr);
    SetFocus(active);
  }
  return result;
}

Integer sMessageDlg(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx) {
  return sMessageDlgPosHelp("", Msg, DlgType, Buttons, HelpCtx, -1, -1, "");
}

Integer sMessageDlg(const AnsiString& Caption, const AnsiString& Msg, TMsgDlgType DlgType,
                    TMsgDlgButtons Buttons, Integer HelpCtx) {
  return sMessageDlgPosHelp(Caption, Msg, DlgType, Buttons, HelpCtx, -1, -1, "");
}

Integer sMessageDlgPos(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx,
                       Integer X, Integer Y) {
  return sMessageDlgPosHelp("", Msg, DlgType, Buttons, HelpCtx, X, Y, "");
}

Integer sMessageDlgPos(const AnsiString& Caption, const AnsiString& Msg, TMsgDlgType DlgType,
                       TMsgDlgButtons Buttons, Integer HelpCtx, Integer X, Integer Y) {
  return sMessageDlgPosHelp(Caption, Msg, DlgType, Buttons, HelpCtx, X, Y, "");
}

void sShowMessagePos(const AnsiString& Msg, Integer X, Integer Y) {
  sMessageDlgPos(Msg, mtCustom, TMsgDlgButtons{mbOK}, 0, X, Y);
}

void sShowMessagePos(const AnsiString& Caption, const AnsiString& Msg, Integer X, Integer Y) {
  sMessageDlgPos(Caption, Msg, mtCustom, TMsgDlgButtons{mbOK}, 0, X, Y);
}

void sShowMessage(const AnsiString& Msg) {
  sShowMessagePos(Msg, -1, -1);
}

void sShowMessage(const AnsiString& Caption, const AnsiString& Msg) {
  sShowMessagePos(Caption, Msg, -1, -1);
}

bool sInputQuery(const AnsiString& ACaption, const AnsiString& APrompt, AnsiString& Value) {
  return Dialogs::InputQuery(ACaption, APrompt, Value);
}

AnsiString sInputBox(const AnsiString& ACaption, const AnsiString& APrompt, const AnsiString& ADefault) {
  AnsiString result = ADefault;
  sInputQuery(ACaption, APrompt, result);
  return result;
}

TForm* sCreateMessageDialog(const AnsiString& Caption, const AnsiString& Msg, TMsgDlgType DlgType,
                            TMsgDlgButtons Buttons) {
  TForm* f = Dialogs::CreateMessageDialog(Msg, DlgType, Buttons);
  // Never a box without a title: the given caption, else the type's, else
  // the application's.
  std::string caption = BoxCaption(Caption, int(DlgType));
  if (caption.empty() && Forms::Application) caption = Forms::Application->Title();
  if (!caption.empty()) f->SetCaption(caption);
  return f;
}

void Initialization() {
  ShowBox = DefaultBox;
  previousSink = Acntutils::MessageSink();
  // The engine's own boxes (confirmations, warnings, errors) come here.
  Acntutils::SetMessageSink([](const std::string& text, Acntutils::TacMsgKind kind, int buttons) -> Integer {
    const TMsgDlgButtons set = buttons == 1 ? TMsgDlgButtons{mbYes, mbNo} : TMsgDlgButtons{mbOK};
    return sMessageDlg(text, TMsgDlgType(kind), set, 0);
  });
}

void Finalization() {
  Acntutils::SetMessageSink(std::move(previousSink));
  previousSink = nullptr;
  ShowBox = nullptr;
}

}  // namespace Sdialogs
