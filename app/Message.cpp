/*
 * Runs a modal message box whose buttons, icon and text colour come from one flags integer.
 * ShowMessageForm creates the form, Prepare decodes the flags, fills shown_ and count_ and places
 * the controls, and ShowModal returns the number set by the clicked button's handler. shown_ and
 * count_ are the state Prepare shares with the keyboard code: Tab moves the down state among the
 * shown buttons, and Enter clicks the one that is down. Prepare has to run before the form is
 * shown, because until then count_ is 0 and the keys find no button.
 */
#include "app/Message.h"

#include "classlib/rtl/Win32.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/Colors.h"
#include "app/Formbind.h"
#include "appcore/Translator.h"
#include "classlib/rtl/TypInfo.h"

TFM_Message::TFM_Message(TComponent* AOwner) : TForm(AOwner) {}

void TFM_Message::AfterConstruction() {
  Inherited::AfterConstruction();
  Formbind::Bind(this, IM_Error, "IM_Error");
  Formbind::Bind(this, IM_Info, "IM_Info");
  Formbind::Bind(this, IM_Quest, "IM_Quest");
  Formbind::Bind(this, IM_Warn, "IM_Warn");
  Formbind::Bind(this, Bt_Ok, "Bt_Ok");
  Formbind::Bind(this, Bt_Ja, "Bt_Ja");
  Formbind::Bind(this, Bt_Nein, "Bt_Nein");
  Formbind::Bind(this, Bt_Cancel, "Bt_Cancel");
  Formbind::Bind(this, Bt_Abort, "Bt_Abort");
  Formbind::Bind(this, Bt_Retry, "Bt_Retry");
  Formbind::Bind(this, Bt_Ignor, "Bt_Ignor");
  Formbind::Bind(this, Memo1, "Memo1");
  Translator::Translator.TranslateComponent(this);
  // Memo1 is used without a null test from here on, so its Bind call has to come first.
  Memo1->SetColor(Colors::MessageColor);
  SetColor(Colors::MessageColor);
  count_ = 0;
  // The old window procedure is saved before it is replaced, because MemoWndProc hands it every
  // message that is not swallowed.
  memoWndProc_ = Memo1->WindowProc;
  Memo1->WindowProc = System::MethodOf<&TFM_Message::MemoWndProc>(this);
}

void TFM_Message::BeforeDestruction() {
  // The old procedure goes back only while the memo still has this form's hook, so a hook set
  // later by other code is not overwritten. The null test covers a memo that was never bound.
  if (Memo1 && Memo1->WindowProc == System::MethodOf<&TFM_Message::MemoWndProc>(this))
    Memo1->WindowProc = memoWndProc_;
  Inherited::BeforeDestruction();
}

void TFM_Message::MemoWndProc(TMessage& M) {
  if (Message::MemoSwallows(M.Msg)) {
    M.Result = 1;
    return;
  }
  memoWndProc_(M);
}

void TFM_Message::WndProc(TMessage& M) {
  // Tab acts when the key is released, and the message ends here even if there is only one button
  // to choose from.
  if (M.Msg == WM_KEYUP && M.WParam == VK_TAB) {
    M.Result = 1;
    if (count_ > 1) {
      const int down = DownIndex();
      // With no button down the count starts from the last index, so the first button is next: for
      // two buttons NextOnTab(1, 2) gives (1 + 1) % 2 = 0.
      const int next = Message::NextOnTab(down < 0 ? count_ - 1 : down, count_);
      if (down >= 0) shown_[down]->SetDown(false);
      shown_[next]->SetDown(true);
    }
    return;
  }
  Inherited::WndProc(M);
}

// Returns the first shown button that is down, or -1 if none is; test for -1 before using the
// result as an index into shown_.
int TFM_Message::DownIndex() const {
  for (int i = 0; i < count_; ++i)
    if (shown_[i]->Down()) return i;
  return -1;
}

TSpeedButton* TFM_Message::ButtonOf(Message::Button b) const {
  using B = Message::Button;
  switch (b) {
    case B::Ok: return Bt_Ok;
    case B::Ja: return Bt_Ja;
    case B::Nein: return Bt_Nein;
    case B::Cancel: return Bt_Cancel;
    case B::Abort: return Bt_Abort;
    case B::Retry: return Bt_Retry;
    case B::Ignor: return Bt_Ignor;
  }
  return Bt_Ok;
}

TImage* TFM_Message::ImageOf(Message::Icon i) const {
  using I = Message::Icon;
  switch (i) {
    case I::Error: return IM_Error;
    case I::Quest: return IM_Quest;
    case I::Warn: return IM_Warn;
    case I::Info: return IM_Info;
    case I::None: break;
  }
  // Icon::None ends here, and Prepare then makes no image visible.
  return nullptr;
}

namespace {
// The lines an edit window shows, wrapped ones included; an empty line after
// a final break is not one.
std::vector<std::string> DisplayLines(HWND h) {
  auto n = static_cast<LRESULT>(SendMessageA(h, EM_GETLINECOUNT, 0, 0));
  // EM_LINELENGTH takes a character position, not a line number, so EM_LINEINDEX first finds where
  // the last line starts.
  if (n > 0 && SendMessageA(h, EM_LINELENGTH, SendMessageA(h, EM_LINEINDEX, n - 1, 0), 0) == 0) --n;
  std::vector<std::string> out;
  for (LRESULT i = 0; i < n; ++i) {
    const LRESULT start = SendMessageA(h, EM_LINEINDEX, static_cast<WPARAM>(i), 0);
    // A negative start must not reach EM_LINELENGTH, which gives -1 a meaning of its own tied to
    // the selection; such a line counts as empty.
    const LRESULT len = start < 0 ? 0 : SendMessageA(h, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
    // The buffer has at least 3 bytes, even for an empty line, so the two size bytes written below
    // fit.
    std::string buf(static_cast<size_t>(std::max<LRESULT>(len, 1)) + 2, '\0');
    // EM_GETLINE takes the buffer size in its first word.
    const auto size = static_cast<WORD>(std::min<size_t>(buf.size(), 0xFFFF));
    buf[0] = static_cast<char>(size & 0xFF);
    buf[1] = static_cast<char>(size >> 8);
    const LRESULT got = SendMessageA(h, EM_GETLINE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf.data()));
    // Cutting to the copied count drops the padding and, on an empty line, the size bytes too.
    buf.resize(static_cast<size_t>(std::max<LRESULT>(0, std::min(got, len))));
    out.push_back(std::move(buf));
  }
  return out;
}
}  // namespace

// The order of steps matters: the memo gets its wrap width, then the text, and only then are the
// wrapped lines read back and measured. ComputeLayout works from those measurements, and the memo
// takes its final size last.
void TFM_Message::Prepare(const std::string& text, const std::string& caption, int flags) {
  const Message::TBoxKind kind = Message::DecodeFlags(flags);
  if (TImage* image = ImageOf(kind.icon)) {
    image->SetLeft(16);
    image->SetTop(16);
    image->SetVisible(true);
  }
  Memo1->Font()->SetColor(kind.textColor);
  count_ = static_cast<int>(kind.buttons.size());
  for (int i = 0; i < count_; ++i) shown_[i] = ButtonOf(kind.buttons[static_cast<size_t>(i)]);

  Message::TLayoutInput in;
  in.buttonCount = count_;
  // shown_[0] exists because DecodeFlags gives one to three buttons, which is also why three slots
  // are enough.
  in.buttonWidth = shown_[0]->Width();
  in.buttonHeight = shown_[0]->Height();
  RECT work{};
  // If the call fails, workAreaWidth stays 0, which WrapWidth and ComputeLayout both take as no
  // bound.
  if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) in.workAreaWidth = work.right - work.left;
  // The text wraps at the memo's width only once the memo has its window.
  Memo1->HandleNeeded();
  Memo1->SetWidth(Message::WrapWidth(in.workAreaWidth, Memo1->Left()));
  Memo1->SetText(text);
  // The box is sized by the lines the memo shows, wrapped ones included;
  // Lines holds the text's own lines.
  const std::vector<std::string> shownLines = DisplayLines(Memo1->Handle());
  in.lineCount = static_cast<Integer>(shownLines.size());
  in.captionWidth = Canvas()->TextWidth(caption);
  SetCaption(caption);
  in.widestLine = 0;
  for (const std::string& line : shownLines) in.widestLine = std::max(in.widestLine, Canvas()->TextWidth(line));
  in.textHeight = Canvas()->TextHeight("M");
  in.memoLeft = Memo1->Left();
  in.memoTop = Memo1->Top();
  const Message::TLayout l = Message::ComputeLayout(in);

  Memo1->SetWidth(l.memoWidth);
  Memo1->SetHeight(l.memoHeight);
  SetWidth(l.formWidth);
  SetHeight(l.formHeight);
  for (int i = 0; i < count_; ++i) {
    shown_[i]->SetLeft(l.buttonLeft[static_cast<size_t>(i)]);
    shown_[i]->SetTop(l.buttonTop);
    shown_[i]->SetVisible(true);
  }
  // DecodeFlags keeps defaultIndex below the button count, so this slot is filled.
  shown_[kind.defaultIndex]->SetDown(true);
}

// These numbers must stay equal to those ResultOf gives for the same buttons.
void TFM_Message::Bt_OkClick(TObject*) { SetModalResult(1); }
void TFM_Message::Bt_CancelClick(TObject*) { SetModalResult(2); }
void TFM_Message::Bt_AbortClick(TObject*) { SetModalResult(3); }
void TFM_Message::Bt_RetryClick(TObject*) { SetModalResult(4); }
void TFM_Message::Bt_IgnorClick(TObject*) { SetModalResult(5); }
void TFM_Message::Bt_JaClick(TObject*) { SetModalResult(6); }
void TFM_Message::Bt_NeinClick(TObject*) { SetModalResult(7); }

void TFM_Message::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

void TFM_Message::FormKeyPress(TObject*, char& Key) {
  if (Key != 13) return;
  // The key is cleared so that Enter is not processed further as a typed character.
  Key = 0;
  const int down = DownIndex();
  if (down >= 0) shown_[down]->Click();
}

void TFM_Message::RegisterClass() {
  Typinfo::Register<TFM_Message>()
      .Method<&TFM_Message::Bt_OkClick>("Bt_OkClick")
      .Method<&TFM_Message::Bt_CancelClick>("Bt_CancelClick")
      .Method<&TFM_Message::Bt_AbortClick>("Bt_AbortClick")
      .Method<&TFM_Message::Bt_RetryClick>("Bt_RetryClick")
      .Method<&TFM_Message::Bt_IgnorClick>("Bt_IgnorClick")
      .Method<&TFM_Message::Bt_JaClick>("Bt_JaClick")
      .Method<&TFM_Message::Bt_NeinClick>("Bt_NeinClick")
      .Method<&TFM_Message::FormClose>("FormClose")
      .Method<&TFM_Message::FormKeyPress>("FormKeyPress");
}

namespace Message {

int ShowMessageForm(const std::string& text, const std::string& caption, int flags) {
  TFM_Message* form = Forms::Create<TFM_Message>(nullptr);
  form->Prepare(text, caption, flags);
  // The form must not be touched after this call, since FormClose asks for it to be freed.
  return form->ShowModal();
}

}  // namespace Message
