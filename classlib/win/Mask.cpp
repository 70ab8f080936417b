/*
 * Runs an edit control under a mask by keeping two texts apart: the edit text in the window, with
 * literals and blanks, and the Text derived from it by the mask. Each key, paste or deletion
 * follows one path: State reads text and selection, a Maskutils function changes that copy, and
 * Apply writes it back. Without a mask the inherited edit does the work. Entering the control
 * records the text Reset returns to, and leaving it validates, raising an exception while a
 * changed text is incomplete.
 */
#include "classlib/win/Mask.h"

#include "classlib/win/PublishFamilies.h"

using Maskutils::TMaskEditState;

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

AnsiString TCustomMaskEdit::EditText() const {
  return TCustomEdit::GetText();
}

void TCustomMaskEdit::SetEditText(const AnsiString& v) {
  // v is brought into the mask's form before the comparison, so a text that normalises to the
  // present one causes no change message.
  const AnsiString e = IsMasked() ? mask_.Normalize(v) : v;
  if (EditText() == e) return;
  TCustomEdit::SetTextImpl(e);
  Perform(CM_TEXTCHANGED, 0, 0);
}

AnsiString TCustomMaskEdit::GetText() const {
  if (!IsMasked()) return TCustomEdit::GetText();
  return mask_.TextFromEdit(EditText());
}

void TCustomMaskEdit::SetTextImpl(const AnsiString& v) {
  TCustomEdit::SetTextImpl(IsMasked() ? mask_.EditFromText(v) : v);
}

void TCustomMaskEdit::SetEditMask(const AnsiString& v) {
  if (v == editMask_) return;
  // Has to be read before mask_ is replaced: GetText extracts the entered characters with the mask
  // that is in force.
  const AnsiString old = GetText();
  editMask_ = v;
  mask_ = Maskutils::TEditMask(v);
  TCustomEdit::SetTextImpl(IsMasked() ? mask_.EditFromText(old) : old);
  // The old value was laid out for the former mask, so Reset needs a new starting point.
  oldValue_ = EditText();
  ApplyLimit();
  if (handle_) SendMessageA(handle_, EM_SETSEL, 0, 0);
}

void TCustomMaskEdit::ApplyLimit() {
  // A masked edit never holds more than its mask.
  if (handle_)
    SendMessageA(handle_, EM_LIMITTEXT, IsMasked() ? static_cast<WPARAM>(mask_.Length()) : maxLength_, 0);
}

void TCustomMaskEdit::CreateWnd() {
  TCustomEdit::CreateWnd();
  ApplyLimit();
}

void TCustomMaskEdit::DestroyWnd() {
  // The buffer keeps the edit text, not the Text the getter gives.
  const AnsiString e = EditText();
  TCustomEdit::DestroyWnd();
  // Runs after the inherited call, so that the edit text is what stays in the buffer for the next
  // window.
  SetTextBuf(e);
}

TMaskEditState TCustomMaskEdit::State() {
  TMaskEditState s;
  s.Text = EditText();
  if (handle_) {
    DWORD b = 0, e = 0;
    SendMessageA(handle_, EM_GETSEL, reinterpret_cast<WPARAM>(&b), reinterpret_cast<LPARAM>(&e));
    s.SelStart = b;
    s.SelLength = e > b ? e - b : 0;
  }
  return s;
}

void TCustomMaskEdit::Apply(const TMaskEditState& S) {
  if (S.Text != EditText()) {
    // S.Text is already edit text, so the inherited setter is called; the override here would put
    // it through the mask a second time.
    TCustomEdit::SetTextImpl(S.Text);
    SetModified(true);
  }
  if (handle_) {
    SendMessageA(handle_, EM_SETSEL, S.SelStart, static_cast<LPARAM>(S.SelStart + S.SelLength));
    SendMessageA(handle_, EM_SCROLLCARET, 0, 0);
  }
}

void TCustomMaskEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomEdit::KeyDown(Key, Shift);
  // A Key of 0 means the inherited handler has consumed it. The cases below set it to 0 for the
  // same reason.
  if (!IsMasked() || Key == 0) return;
  TMaskEditState s = State();
  const bool plain = !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
  switch (Key) {
    case VK_DELETE:
      if (Shift.Contains(ssShift)) {
        Perform(WM_CUT, 0, 0);
      } else if (!readOnly_) {
        Maskutils::DeleteKey(mask_, s);
        Apply(s);
      }
      Key = 0;
      break;
    case VK_LEFT:
      if (!plain) return;
      Maskutils::CaretLeft(mask_, s);
      Apply(s);
      Key = 0;
      break;
    case VK_RIGHT:
      if (!plain) return;
      Maskutils::CaretRight(mask_, s);
      Apply(s);
      Key = 0;
      break;
    case VK_HOME:
      if (!plain) return;
      Maskutils::CaretHome(mask_, s);
      Apply(s);
      Key = 0;
      break;
    case VK_END:
      if (!plain) return;
      Maskutils::CaretEnd(mask_, s);
      Apply(s);
      Key = 0;
      break;
    default:
      break;
  }
}

void TCustomMaskEdit::KeyPress(char& Key) {
  TCustomEdit::KeyPress(Key);
  if (!IsMasked() || Key == 0) return;
  // Unsigned, so that characters from 0x80 up do not turn negative and fall under the
  // control-character test below.
  const auto k = static_cast<unsigned char>(Key);
  if (k == VK_ESCAPE) {
    // Escape abandons the changes; unchanged, it goes on (to a dialog).
    if (Modified()) {
      Reset();
      Key = 0;
    }
    return;
  }
  if (k == 0x16) {  // Ctrl+V
    Perform(WM_PASTE, 0, 0);
    Key = 0;
    return;
  }
  if (k == 0x18) {  // Ctrl+X
    Perform(WM_CUT, 0, 0);
    Key = 0;
    return;
  }
  if (k == VK_BACK) {
    if (!readOnly_) {
      TMaskEditState s = State();
      Maskutils::Backspace(mask_, s);
      Apply(s);
    }
    Key = 0;
    return;
  }
  if (k < 0x20) return;  // Enter, Tab, Ctrl+C: the edit's own
  if (!readOnly_) {
    TMaskEditState s = State();
    if (Maskutils::InputChar(mask_, s, Key))
      Apply(s);
    else
      MessageBeep(0);
  }
  Key = 0;
}

void TCustomMaskEdit::WMPaste(TMessage& M) {
  if (!IsMasked() || readOnly_) {
    MX_INHERITED(M);
    return;
  }
  std::string value;
  if (OpenClipboard(handle_)) {
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
      if (auto* p = static_cast<const char*>(GlobalLock(h))) {
        // The clipboard's block may be larger than its text; read up to the
        // terminator within the block only.
        const size_t cap = GlobalSize(h);
        size_t n = 0;
        while (n < cap && p[n]) ++n;
        value.assign(p, n);
        GlobalUnlock(h);
      }
    }
    CloseClipboard();
  }
  TMaskEditState s = State();
  // The state is applied even after a refused paste, so the window always ends up with what Paste
  // left in s.
  if (!Maskutils::Paste(mask_, s, value)) MessageBeep(0);
  Apply(s);
}

void TCustomMaskEdit::WMCut(TMessage& M) {
  if (!IsMasked()) {
    MX_INHERITED(M);
    return;
  }
  // Cutting is copy followed by clear. In a read-only edit the copy still happens, and WMClear
  // then returns without a change.
  Perform(WM_COPY, 0, 0);
  Perform(WM_CLEAR, 0, 0);
}

void TCustomMaskEdit::WMClear(TMessage& M) {
  if (!IsMasked()) {
    MX_INHERITED(M);
    return;
  }
  if (readOnly_) return;
  TMaskEditState s = State();
  Maskutils::DeleteSelection(mask_, s);
  Apply(s);
}

void TCustomMaskEdit::Reset() {
  if (!Modified()) return;
  TCustomEdit::SetTextImpl(IsMasked() ? mask_.Normalize(oldValue_) : oldValue_);
  SetModified(false);
}

void TCustomMaskEdit::ValidateError() {
  MessageBeep(0);
  throw EDBEditError("Invalid input value.  Use escape key to abandon changes");
}

void TCustomMaskEdit::ValidateEdit() {
  if (!IsMasked() || !Modified()) return;
  const size_t err = mask_.FirstError(EditText());
  if (err == Maskutils::npos) return;
  if (!ComponentState().Contains(csDesigning) && CanFocus()) {
    // Focus comes back; the re-entry keeps the value Escape returns to.
    reEnter_ = true;
    // May bring CM_ENTER, where CMEnter sees reEnter_ and leaves oldValue_ alone; otherwise the
    // incomplete text would become the one Reset restores.
    SetFocus();
  }
  // Start and end are equal, which places the caret at the faulty position without selecting
  // anything.
  if (handle_) SendMessageA(handle_, EM_SETSEL, err, static_cast<LPARAM>(err));
  ValidateError();
}

void TCustomMaskEdit::CMEnter(TMessage& M) {
  if (IsMasked()) {
    if (!reEnter_) oldValue_ = EditText();
    reEnter_ = false;
  }
  MX_INHERITED(M);
}

void TCustomMaskEdit::CMExit(TMessage& M) {
  // A form that is going away takes its unfinished edits with it.
  TCustomForm* form = Controls::GetParentForm(this);
  const bool closing =
      ComponentState().Contains(csDestroying) || (form && form->ComponentState().Contains(csDestroying));
  // ValidateEdit throws on an incomplete text, and the inherited handling of the exit is then not
  // reached.
  if (IsMasked() && !closing && !ComponentState().Contains(csDesigning)) ValidateEdit();
  MX_INHERITED(M);
}

// ---------------------------------------------------------------------------
namespace Mask {

void Initialization() {
  Typinfo::Register<TCustomMaskEdit>();
  auto e = Typinfo::Register<TMaskEdit>();
  Publish::MaskEdit(e);
}

void Finalization() {}

}  // namespace Mask
