// Dialogs: the message dialog form and the input query form.
#include <algorithm>

#include "classlib/win/Clipbrd.h"
#include "classlib/win/Dialogs.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/StdCtrls.h"

namespace {

// Indexed directly by the TMsgDlgType value in DialogCaption, so the order must follow that enum.
const char* const kCaptions[] = {"Warning", "Error", "Information", "Confirm", ""};
// The three button tables run in parallel, indexed by TMsgDlgBtn from mbYes to mbHelp. An entry
// added or moved in one must be added or moved in the others, or a button gets another's caption
// or result.
const char* const kButtonNames[] = {"Yes",    "No",  "OK",      "Cancel",   "Abort", "Retry",
                                    "Ignore", "All", "NoToAll", "YesToAll", "Help"};
const char* const kButtonCaptions[] = {"&Yes",    "&No",  "OK",         "Cancel",      "&Abort", "&Retry",
                                       "&Ignore", "&All", "N&o to All", "Yes to &All", "&Help"};
// Help carries mrNone, which does not end a modal loop: the dialog stays open while its OnClick
// handler shows the help.
const TModalResult kModalResults[] = {mrYes,    mrNo,  mrOk,      mrCancel,   mrAbort, mrRetry,
                                      mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrNone};

// Average character size of Font: the dialog unit base.
struct TTextMeasure {
  // Measures in a memory DC, so no window has to exist yet. The font is only borrowed and must
  // outlive this object.
  explicit TTextMeasure(TFont* Font) : dc_(CreateCompatibleDC(nullptr)) {
    old_ = SelectObject(dc_, Font->Handle());
    SIZE s{};
    static const char abc[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    GetTextExtentPoint32A(dc_, abc, 52, &s);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc_, &tm);
    // The 52 letters' width divided by 26 is twice the average width; adding 1 before halving
    // rounds it. A width of 338 gives 13, then 14 / 2 = 7. The floor of 1 keeps later sizes from
    // collapsing to zero if measuring fails.
    unitX = std::max<Integer>(1, (s.cx / 26 + 1) / 2);
    unitY = std::max<Integer>(1, tm.tmHeight);
  }
  ~TTextMeasure() {
    // The old object goes back in first, because a font must not stay selected in a DC when it is
    // deleted by its owner.
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  // A copy would delete the same DC a second time.
  TTextMeasure(const TTextMeasure&) = delete;
  TTextMeasure& operator=(const TTextMeasure&) = delete;
  // Horizontal and vertical dialog units to pixels.
  Integer X(Integer du) const { return MulDiv(du, unitX, 4); }
  // A vertical unit is an eighth of the character height, a horizontal one a quarter of the
  // average width. MulDiv rounds to nearest: with unitY 13, Y(14) is 182 / 8 = 22.75, so 23.
  Integer Y(Integer du) const { return MulDiv(du, unitY, 8); }
  Integer Width(const AnsiString& s) const {
    SIZE sz{};
    GetTextExtentPoint32A(dc_, s.c_str(), static_cast<int>(s.size()), &sz);
    return sz.cx;
  }
  // DT_CALCRECT draws nothing and only sizes the rectangle to the wrapped text. A single word
  // wider than maxWidth still widens it. DT_NOPREFIX measures ampersands as plain characters,
  // matching the label that later shows the text.
  TRect Wrap(const AnsiString& s, Integer maxWidth) const {
    RECT r{0, 0, maxWidth, 0};
    DrawTextA(dc_, s.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    return {r.left, r.top, r.right, r.bottom};
  }
  Integer unitX = 6, unitY = 13;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// The results are resource identifiers in pointer form, fit for LoadIconA but not to be read as
// strings. Null means a dialog without an icon, and the layout then reserves no room for one.
LPCSTR IconId(TMsgDlgType t) {
  switch (t) {
    case mtWarning:
      return IDI_EXCLAMATION;
    case mtError:
      return IDI_HAND;
    case mtInformation:
      return IDI_ASTERISK;
    case mtConfirmation:
      return IDI_QUESTION;
    default:
      return nullptr;
  }
}

// A custom dialog takes the application's title; without an application object it falls back to
// the table.
AnsiString DialogCaption(TMsgDlgType DlgType) {
  return DlgType == mtCustom && Forms::Application ? Forms::Application->Title() : kCaptions[DlgType];
}

}  // namespace

// ---------------------------------------------------------------------------
TMessageForm::TMessageForm(TComponent* AOwner) : TForm(AOwner, 0) {
  SetBorderStyle(bsDialog);
  // The focus sits on a button, so the form must preview keys for KeyDown to see the copy
  // shortcut.
  SetKeyPreview(true);
}

// Rebuilds the dialog as plain text from its live controls. Buttons come out in creation order,
// which is also left to right, and the text is found through the label name "Message", so that
// name must match the one CreateMessageDialog sets.
AnsiString TMessageForm::GetFormText() {
  const AnsiString line = "---------------------------";
  AnsiString buttons;
  for (Integer i = 0; i < ComponentCount(); ++i)
    if (auto* b = dynamic_cast<TButton*>(Components(i))) buttons += Menus::StripHotkey(b->Caption()) + "   ";
  AnsiString msg;
  if (auto* l = dynamic_cast<TLabel*>(FindComponent("Message"))) msg = l->Caption();
  return line + "\r\n" + Caption() + "\r\n" + line + "\r\n" + msg + "\r\n" + line + "\r\n" + buttons +
         "\r\n" + line + "\r\n";
}

void TMessageForm::KeyDown(Word& Key, TShiftState Shift) {
  // The shift state must be exactly Ctrl, so Ctrl+Shift+C does not copy. Zeroing Key marks the
  // stroke as handled before the inherited method sees it.
  if (Shift == TShiftState{ssCtrl} && (Key == 'C' || Key == VK_INSERT)) {
    Clipboard()->SetAsText(GetFormText());
    Key = 0;
  }
  TForm::KeyDown(Key, Shift);
}

void TMessageForm::DoShow() {
  // The default button has the focus.
  for (Integer i = 0; i < ComponentCount(); ++i)
    if (auto* b = dynamic_cast<TButton*>(Components(i)))
      if (b->Default() && b->CanFocus()) SetActiveControl(b);
  TForm::DoShow();
}

void TMessageForm::HelpButtonClick(TObject*) {
  // The form's Tag holds the help context, which MessageDlgPosHelp stores there before showing the
  // dialog.
  if (Forms::Application) Forms::Application->HelpCommand(HELP_CONTEXT, Tag());
}

// The input query's form: the edit has the focus.
class TInputQueryForm : public TForm {
 public:
  explicit TInputQueryForm(TComponent* AOwner) : TForm(AOwner, 0) {}
  // Set by InputQuery once the edit exists and owned by the form as its component; null until
  // then, hence the test in DoShow.
  TEdit* edit = nullptr;

 protected:
  void DoShow() override {
    if (edit && edit->CanFocus()) SetActiveControl(edit);
    TForm::DoShow();
  }
};

namespace Dialogs {

TForm* CreateMessageDialog(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  // If none of OK, Yes and Retry is present, mbRetry matches no button and the dialog has no
  // default: Abort with Ignore is such a set.
  TMsgDlgBtn def = Buttons.Contains(mbOK) ? mbOK : Buttons.Contains(mbYes) ? mbYes : mbRetry;
  return CreateMessageDialog(Msg, DlgType, Buttons, def);
}

TForm* CreateMessageDialog(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                           TMsgDlgBtn DefaultButton) {
  auto* f = new TMessageForm(Forms::Application);
  // The caller gets the form only on return, so a failure in any step frees it here, together with
  // the controls it owns, before the exception goes on.
  try {
    f->AfterConstruction();
    f->SetCaption(DialogCaption(DlgType));
    // Scoped inside the try block so that the measuring DC lets go of the form's font before the
    // handler can free the form.
    TTextMeasure m(f->Font());
    const Integer horzMargin = m.X(8), vertMargin = m.Y(8), horzSpacing = m.X(10), vertSpacing = m.Y(10);
    const Integer buttonHeight = m.Y(14), buttonSpacing = m.X(4);
    Integer buttonWidth = m.X(50);
    Integer count = 0;
    // The first pass finds one width for all buttons: 50 units or the widest caption plus 8
    // pixels. With 75 pixels as the base, a 70 pixel caption makes every button 78 wide.
    for (int b = mbYes; b <= mbHelp; ++b)
      if (Buttons.Contains(static_cast<TMsgDlgBtn>(b))) {
        ++count;
        buttonWidth = std::max(buttonWidth, m.Width(Menus::StripHotkey(kButtonCaptions[b])) + 8);
      }
    Integer screenWidth = Forms::Screen ? Forms::Screen->Width() : 640;
    // The rectangle starts at 0, 0, so Right and Bottom serve as the text's width and height.
    TRect text = m.Wrap(Msg, screenWidth / 2);
    Integer iconTextWidth = text.Right, iconTextHeight = text.Bottom;
    LPCSTR iconId = IconId(DlgType);
    if (iconId) {
      iconTextWidth += 32 + horzSpacing;
      iconTextHeight = std::max<Integer>(32, iconTextHeight);
    }
    // Gaps lie only between buttons: three of 75 with gaps of 6 take 225 + 12 = 237. With no
    // buttons the formula would give a negative width, hence the zero.
    Integer groupWidth = count ? buttonWidth * count + buttonSpacing * (count - 1) : 0;
    Integer clientWidth = std::max(iconTextWidth, groupWidth) + horzMargin * 2;
    Integer clientHeight = iconTextHeight + buttonHeight + vertSpacing + vertMargin * 2;
    // The client size comes first, since centring needs the outer Width and Height that result
    // from it.
    f->SetClientSize(clientWidth, clientHeight);
    f->SetLeft((screenWidth - f->Width()) / 2);
    f->SetTop(((Forms::Screen ? Forms::Screen->Height() : 480) - f->Height()) / 2);

    if (iconId) {
      auto* image = new TImage(f);
      image->SetName("Image");
      image->SetParent(f);
      // LoadIconA returns a shared system icon that must not be destroyed, so the picture is given
      // a copy.
      image->Picture()->Icon()->SetHandle(CopyIcon(LoadIconA(nullptr, iconId)));
      image->SetBounds(horzMargin, vertMargin, 32, 32);
    }
    auto* label = new TLabel(f);
    label->SetName("Message");
    label->SetParent(f);
    label->SetShowAccelChar(false);
    label->SetWordWrap(true);
    label->SetCaption(Msg);
    // The difference is 0 without an icon and 32 + horzSpacing with one, which moves the text to
    // the icon's right.
    label->SetBounds(iconTextWidth - text.Right + horzMargin, vertMargin, text.Width(), text.Height());

    // Escape answers with Cancel, else No, else OK. If none of these is present, no button is
    // marked.
    TMsgDlgBtn cancel = Buttons.Contains(mbCancel) ? mbCancel : Buttons.Contains(mbNo) ? mbNo : mbOK;
    Integer x = (clientWidth - groupWidth) / 2;
    Integer y = iconTextHeight + vertMargin + vertSpacing;
    for (int b = mbYes; b <= mbHelp; ++b) {
      auto btn = static_cast<TMsgDlgBtn>(b);
      if (!Buttons.Contains(btn)) continue;
      auto* button = new TButton(f);
      button->SetName(kButtonNames[b]);
      button->SetParent(f);
      button->SetCaption(kButtonCaptions[b]);
      button->SetModalResult(kModalResults[b]);
      if (btn == DefaultButton) button->SetDefault(true);
      if (btn == cancel) button->SetCancel(true);
      if (btn == mbHelp) button->OnClick = System::MethodOf<&TMessageForm::HelpButtonClick>(f);
      button->SetBounds(x, y, buttonWidth, buttonHeight);
      x += buttonWidth + buttonSpacing;
    }
  } catch (...) {
    System::Free(f);
    throw;
  }
  return f;
}

Integer MessageDlgPos(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx,
                      Integer X, Integer Y) {
  return MessageDlgPosHelp(Msg, DlgType, Buttons, HelpCtx, X, Y, "");
}

Integer MessageDlgPosHelp(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx,
                          Integer X, Integer Y, const AnsiString& HelpFileName) {
  // With a sink installed the message goes through ShowMessageBox instead of a form, and the
  // position and help arguments play no part. The cursor is set to the default for the box and put
  // back afterwards.
  if (Forms::MessageSinkInstalled()) {
    TCursor saved = Forms::Screen ? Forms::Screen->Cursor() : crDefault;
    if (Forms::Screen) Forms::Screen->SetCursor(crDefault);
    int r =
        Forms::ShowMessageBox(Msg, DialogCaption(DlgType), MessageDlgFlags(DlgType, Buttons) | MB_TASKMODAL);
    if (Forms::Screen) Forms::Screen->SetCursor(saved);
    return r;
  }
  TForm* f = CreateMessageDialog(Msg, DlgType, Buttons);
  AnsiString savedHelp = Forms::Application ? Forms::Application->HelpFile() : AnsiString();
  Integer r = mrNone;
  try {
    f->SetTag(HelpCtx);
    // A negative coordinate keeps the centred position on that axis: X = -1 with Y = 100 moves the
    // dialog only vertically.
    if (X >= 0) f->SetLeft(X);
    if (Y >= 0) f->SetTop(Y);
    if (!HelpFileName.empty() && Forms::Application) Forms::Application->SetHelpFile(HelpFileName);
    r = f->ShowModal();
  } catch (...) {
    if (!HelpFileName.empty() && Forms::Application) Forms::Application->SetHelpFile(savedHelp);
    System::Free(f);
    throw;
  }
  // The help file is swapped for this dialog alone, so it is restored on the normal path as well
  // as in the handler.
  if (!HelpFileName.empty() && Forms::Application) Forms::Application->SetHelpFile(savedHelp);
  System::Free(f);
  return r;
}

// Value is the initial text and is overwritten only when the dialog ends with mrOk; a cancel
// leaves it as it was and returns false.
bool InputQuery(const AnsiString& ACaption, const AnsiString& APrompt, AnsiString& Value) {
  auto* f = new TInputQueryForm(Forms::Application);
  bool ok = false;
  try {
    f->AfterConstruction();
    f->SetBorderStyle(bsDialog);
    f->SetCaption(ACaption);
    TTextMeasure m(f->Font());
    f->SetClientSize(m.X(180), m.Y(63));
    f->SetPosition(poScreenCenter);
    auto* prompt = new TLabel(f);
    prompt->SetName("Prompt");
    prompt->SetParent(f);
    prompt->SetCaption(APrompt);
    prompt->SetBounds(m.X(8), m.Y(8), m.X(164), m.unitY);
    auto* edit = f->edit = new TEdit(f);
    edit->SetName("Edit");
    edit->SetParent(f);
    edit->SetBounds(m.X(8), m.Y(19), m.X(164), m.Y(12));
    edit->SetMaxLength(255);
    edit->SetText(Value);
    edit->SelectAll();
    prompt->SetFocusControl(edit);
    // In dialog units the buttons span 38 to 88 and 92 to 142 of a 180 wide client, leaving 38 on
    // both sides and a gap of 4.
    Integer buttonTop = m.Y(41), buttonWidth = m.X(50), buttonHeight = m.Y(14);
    auto* okButton = new TButton(f);
    okButton->SetName("OK");
    okButton->SetParent(f);
    okButton->SetCaption("OK");
    okButton->SetModalResult(mrOk);
    okButton->SetDefault(true);
    okButton->SetBounds(m.X(38), buttonTop, buttonWidth, buttonHeight);
    auto* cancelButton = new TButton(f);
    cancelButton->SetName("Cancel");
    cancelButton->SetParent(f);
    cancelButton->SetCaption("Cancel");
    cancelButton->SetModalResult(mrCancel);
    cancelButton->SetCancel(true);
    cancelButton->SetBounds(m.X(92), buttonTop, buttonWidth, buttonHeight);
    if (f->ShowModal() == mrOk) {
      // The text must be read before the form is freed, because the edit goes with it.
      Value = edit->Text();
      ok = true;
    }
  } catch (...) {
    System::Free(f);
    throw;
  }
  System::Free(f);
  return ok;
}

AnsiString InputBox(const AnsiString& ACaption, const AnsiString& APrompt, const AnsiString& ADefault) {
  // A cancelled query leaves v alone, so the default comes back; the caller cannot tell that from
  // accepting the default.
  AnsiString v = ADefault;
  InputQuery(ACaption, APrompt, v);
  return v;
}

}  // namespace Dialogs
