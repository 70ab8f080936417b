// The skin engine's message boxes and dialog components. The boxes are the
// system's (MessageBoxIndirectA): with an active skin the creation hook
// skins them and moves them to DlgLeft/DlgTop. The components are the class
// library's common dialogs; the colour dialog shows the skinned colour form
// while a skin manager exists.
#pragma once

#include "classlib/rtl/Win32.h"

#include <functional>

#include "classlib/rtl/SysUtils.h"
#include "classlib/win/Dialogs.h"
#include "classlib/win/ExtDlgs.h"
#include "skin/composite/sDialogs.h"

namespace Sdialogs {

// The box itself: by default the class library's message sink when one is
// installed (tests), else MessageBoxIndirectA.
using TacShowBox = std::function<int(MSGBOXPARAMSA& Params)>;
extern TacShowBox ShowBox;

Integer sMessageDlgPosHelp(const AnsiString& Caption, const AnsiString& Msg, TMsgDlgType DlgType,
                           TMsgDlgButtons Buttons, Integer HelpCtx, Integer X, Integer Y,
                           const AnsiString& HelpFileName);
Integer sMessageDlg(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx);
Integer sMessageDlg(const AnsiString& Caption, const AnsiString& Msg, TMsgDlgType DlgType,
                    TMsgDlgButtons Buttons, Integer HelpCtx);
Integer sMessageDlgPos(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx,
                       Integer X, Integer Y);
Integer sMessageDlgPos(const AnsiString& Caption, const AnsiString& Msg, TMsgDlgType DlgType,
                       TMsgDlgButtons Buttons, Integer HelpCtx, Integer X, Integer Y);
void sShowMessage(const AnsiString& Msg);
void sShowMessage(const AnsiString& Caption, const AnsiString& Msg);
void sShowMessagePos(const AnsiString& Msg, Integer X, Integer Y);
void sShowMessagePos(const AnsiString& Caption, const AnsiString& Msg, Integer X, Integer Y);
template <class... A>
void sShowMessageFmt(const AnsiString& Format, const A&... Args) {
  sShowMessage(Sysutils::Format(Format, Args...));
}
template <class... A>
void sShowMessageFmt(const AnsiString& Caption, const AnsiString& Format, const A&... Args) {
  sShowMessage(Caption, Sysutils::Format(Format, Args...));
}
bool sInputQuery(const AnsiString& ACaption, const AnsiString& APrompt, AnsiString& Value);
AnsiString sInputBox(const AnsiString& ACaption, const AnsiString& APrompt, const AnsiString& ADefault);
// The class library's message dialog form, with a caption of its own (the
// given one, else the type's).
TForm* sCreateMessageDialog(const AnsiString& Caption, const AnsiString& Msg, TMsgDlgType DlgType,
                            TMsgDlgButtons Buttons);

void Initialization();
void Finalization();

}  // namespace Sdialogs
