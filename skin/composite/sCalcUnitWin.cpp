/*
 * Puts a window around the calculator engine. Buttons and typed characters become keys for
 * CalcKey, which lets the engine work and then carries out the effects it returns: clipboard,
 * transfer to the linked edit, focus and closing. Text changes come back through the engine's
 * OnTextChanged hook to the display panel, while the memory label is updated by the button
 * handlers. Initialization must run before a form is created, since it sets the hints and the
 * clipboard functions and registers the handler names.
 */
#include "skin/composite/sCalcUnitWin.h"

#include <cstdio>

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Clipbrd.h"
#include "skin/composite/SkinCompositeHelpersWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"

namespace Scalcunit {

std::string CloseHint;
std::string MinimizeHint;
// Shared by all calculator forms, so it is refilled right before each use in WndProc.
TAOR ArOR;
TacCalcClipboard Clipboard;

namespace {

// Gives an empty string when the resource is missing, and cuts a text longer than the buffer at
// 255 characters.
std::string ResString(HMODULE m, UINT id) {
  char buf[256] = {};
  const int n = LoadStringA(m, id, buf, sizeof buf);
  return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

TacCalcClipboard SystemClipboard() {
  TacCalcClipboard c;
  // The leading :: is needed, as the variable Clipboard of this namespace hides the global
  // function.
  c.HasText = [] { return ::Clipboard()->HasFormat(CF_TEXT); };
  c.GetText = [] { return std::string(::Clipboard()->AsText()); };
  c.SetText = [](const std::string& s) { ::Clipboard()->SetAsText(s); };
  return c;
}

}  // namespace

void Initialization() {
  // The system's texts where it has them (Wine has neither).
  CloseHint = "Close";
  MinimizeHint = "Minimize";
  if (HMODULE m = LoadLibraryA("User32")) {
    const std::string close = ResString(m, 905), minimize = ResString(m, 900);
    // Only a text that was found replaces the default set above.
    if (!close.empty()) CloseHint = close;
    if (!minimize.empty()) MinimizeHint = minimize;
    FreeLibrary(m);
  }
  Clipboard = SystemClipboard();
  TsCalcForm::RegisterClass();
}

void Finalization() {
  ArOR.clear();
  CloseHint.clear();
  MinimizeHint.clear();
  // With empty functions Copy and Paste do nothing, as both test them first.
  Clipboard = {};
}

}  // namespace Scalcunit

using Skincompositehelpers::Bind;

TsCalcForm::TsCalcForm(TComponent* AOwner) : TForm(AOwner) {
  engine_.OnTextChanged = [this] { TextChanged(); };
}

TsCalcForm::~TsCalcForm() {
  // Unhooks the form first, so that no text change can call into it while it is being destroyed.
  engine_.OnTextChanged = nullptr;
}

void TsCalcForm::AfterConstruction() {
  Inherited::AfterConstruction();
}

// Form creation ------------------------------------------------------------
void TsCalcForm::FormCreate(TObject*) {
  // Links each field to the component of that name in the form's resource; the names must match
  // it.
  Bind(this, FMainPanel, "FMainPanel");
  Bind(this, sDragBar1, "sDragBar1");
  Bind(this, sToolButton3, "sToolButton3");
  Bind(this, sToolButton1, "sToolButton1");
  Bind(this, FCalculatorPanel, "FCalculatorPanel");
  Bind(this, FDisplayPanel, "FDisplayPanel");
  Bind(this, FCalcPanel, "FCalcPanel");
  // The array counts from 0 and the names from 1: Buttons[0] is sSpeedButton1 and Buttons[25] is
  // sSpeedButton26.
  for (size_t i = 0; i < Buttons.size(); ++i) Bind(this, Buttons[i], "sSpeedButton" + std::to_string(i + 1));
  Bind(this, PopupMenu1, "PopupMenu1");
  Bind(this, N1, "N1");
  Bind(this, N2, "N2");
  Bind(this, OK1, "OK1");
  Bind(this, Cancel1, "Cancel1");
  sToolButton1->SetHint(Scalcunit::CloseHint);
  sToolButton3->SetHint(Scalcunit::MinimizeHint);
  AddShadow();
  engine_.SetText("0");
  // The engine already starts with "0", so SetText raises no event; this call puts the first
  // caption on the panel.
  TextChanged();
}

void TsCalcForm::AddShadow() {
  // The class is this form class's own: no other form gets the shadow.
  const ULONG_PTR style = GetClassLongPtrA(Handle(), GCL_STYLE);
  // The style belongs to the window class and outlasts a single window, so it is written only when
  // the bit is missing.
  if (!(style & CS_DROPSHADOW)) SetClassLongPtrA(Handle(), GCL_STYLE, LONG_PTR(style | CS_DROPSHADOW));
}

void TsCalcForm::CreateParams(TCreateParams& Params) {
  Inherited::CreateParams(Params);
  // Added after the inherited call has filled the record. A popup window is not clipped to a
  // parent, so it can drop below its edit.
  Params.Style |= WS_POPUP;
}

void TsCalcForm::CreateWnd() {
  Inherited::CreateWnd();
  // Repeated for each new window, because the shadow is set through a window handle.
  AddShadow();
}

void TsCalcForm::FormShow(TObject*) {
  // Takes up the edit's current value at each show; without an edit the last display stays.
  if (editor_) SetDisplay(editor_->CalcValue());
  TsSkinManager* m = Sskinmanager::DefaultManager;
  SetColor(m && m->Active() ? m->GetGlobalColor() : clBtnFace);
}

void TsCalcForm::FormDeactivate(TObject*) {
  // Losing the activation closes the calculator, as a click outside does with a drop-down list.
  Close();
}

// The engine ---------------------------------------------------------------
void TsCalcForm::CalcKey(char Key) {
  const char upper = char(std::toupper(uint8_t(Key)));
  const Scalcunit::TacCalcEffect e = engine_.CalcKey(Key, editor_ != nullptr);
  if (e.Copy) Copy();
  if (e.Paste) Paste();
  // The transfer comes before any closing. The engine asks for none while an error shows, so the 0
  // that GetDisplay returns for an error never reaches the edit.
  if (e.Transfer && editor_) {
    editor_->CalcTransfer(engine_.GetDisplay());
    // '=' closes only a drop-down; a calculator that is not the edit's popup stays open for more
    // work. Enter closes through the Close effect below.
    if (upper == '=' && editor_->CalcIsPopup(this)) Close();
  }
  // The edit gets the focus before the form closes.
  if (e.FocusEdit && editor_) editor_->CalcFocus();
  if (e.Close) Close();
}

// From here to SetText the calls go straight to the engine; a changed text reaches the panel
// through TextChanged.
void TsCalcForm::CheckFirst() {
  engine_.CheckFirst();
}

void TsCalcForm::Clear() {
  engine_.Clear();
}

void TsCalcForm::Error() {
  engine_.Error();
}

Extended TsCalcForm::GetDisplay() const {
  return engine_.GetDisplay();
}

void TsCalcForm::SetDisplay(Extended Value) {
  engine_.SetDisplay(Value);
}

void TsCalcForm::SetText(const std::string& S) {
  engine_.SetText(S);
}

void TsCalcForm::TextChanged() {
  // The engine's hook is set in the constructor, before FormCreate has bound the panel.
  if (!FDisplayPanel) return;
  // The added space is for the caption only; Copy takes the engine's text without it.
  FDisplayPanel->SetCaption(engine_.Text() + " ");
  FDisplayPanel->SkinData()->BackgroundStale = true;
}

void TsCalcForm::UpdateMemoryLabel() {
  // Memory changes raise no event, so each handler that changes the memory must call this. A
  // stored 0 shows no "M".
  if (FCalcPanel) FCalcPanel->SetCaption(engine_.Memory() != 0 ? "M" : "");
}

void TsCalcForm::Copy() {
  if (Scalcunit::Clipboard.SetText) Scalcunit::Clipboard.SetText(engine_.Text());
}

void TsCalcForm::Paste() {
  // GetText is called without a test of its own, so whoever sets HasText must set GetText too.
  if (!Scalcunit::Clipboard.HasText || !Scalcunit::Clipboard.HasText()) return;
  engine_.PasteText(Scalcunit::Clipboard.GetText(), Sysutils::CurrencyString);
}

Variant TsCalcForm::GetValue() {
  return Variant(0);
}

void TsCalcForm::SetValue(const Variant&) {
  SetDisplay(0);
}

void TsCalcForm::FormKeyPress(TObject*, char& Key) {
  // Windows delivers Ctrl+C as character 3, Ctrl+V as 22, Backspace as 8, Enter as 13 and Esc as
  // 27, the codes that the engine expects.
  CalcKey(Key);
}

void TsCalcForm::PopupMenu1Popup(TObject*) {
  // Checked at each opening of the menu, since the clipboard can change at any time.
  N2->SetEnabled(Scalcunit::Clipboard.HasText && Scalcunit::Clipboard.HasText());
}

// Buttons ------------------------------------------------------------------
void TsCalcForm::sSpeedButton22Click(TObject* Sender) {
  // All digit buttons share this handler and differ by Tag, which must be 0 to 9: a Tag of 7 sends
  // '7'.
  if (auto* b = dynamic_cast<TComponent*>(Sender)) CalcKey(char('0' + b->Tag()));
}

void TsCalcForm::sSpeedButton3Click(TObject*) {
  engine_.MemoryClear();
  UpdateMemoryLabel();
}

void TsCalcForm::sSpeedButton15Click(TObject*) {
  // On an error the memory stays as it was, so the label needs no update.
  if (engine_.Status() == csError) return;
  engine_.MemoryStore();
  UpdateMemoryLabel();
}

void TsCalcForm::sSpeedButton21Click(TObject*) {
  if (engine_.Status() == csError) return;
  engine_.MemoryAdd();
  UpdateMemoryLabel();
}

void TsCalcForm::sSpeedButton9Click(TObject*) {
  // The memory itself does not change here, and the display follows through the engine's hook.
  engine_.MemoryRecall();
}

void TsCalcForm::sSpeedButton1Click(TObject*) {
  // This and the button handlers below send the same keys as typing, so both ways have the same
  // effects.
  CalcKey(8);
}
void TsCalcForm::sSpeedButton2Click(TObject*) {
  CalcKey('C');
}
void TsCalcForm::sSpeedButton7Click(TObject*) {
  CalcKey('/');
}
void TsCalcForm::sSpeedButton8Click(TObject*) {
  // Q takes the square root; a negative display gives an error.
  CalcKey('Q');
}
void TsCalcForm::sSpeedButton13Click(TObject*) {
  CalcKey('*');
}
void TsCalcForm::sSpeedButton14Click(TObject*) {
  CalcKey('%');
}
void TsCalcForm::sSpeedButton19Click(TObject*) {
  CalcKey('-');
}
void TsCalcForm::sSpeedButton20Click(TObject*) {
  // R is the reciprocal: 4 becomes 0.25, and 0 gives an error.
  CalcKey('R');
}
void TsCalcForm::sSpeedButton23Click(TObject*) {
  // Changes the sign but leaves the status, so an entry can go on: 5, sign, 3 gives -53.
  CalcKey('_');
}
void TsCalcForm::sSpeedButton24Click(TObject*) {
  // The engine puts in the system's decimal separator, whichever it is, and only once per number.
  CalcKey('.');
}
void TsCalcForm::sSpeedButton25Click(TObject*) {
  CalcKey('+');
}
void TsCalcForm::sSpeedButton26Click(TObject*) {
  CalcKey('=');
}

void TsCalcForm::OK1Click(TObject*) {
  // Rewrites the display from its number, so that "5." becomes "5". On an error GetDisplay gives
  // 0, which would overwrite the message, hence the test.
  if (engine_.Status() != csError) SetDisplay(GetDisplay());
}

void TsCalcForm::Cancel1Click(TObject*) {}

void TsCalcForm::N1Click(TObject*) {
  // Calls Copy directly, as the engine drops key 3 during an error; from the menu the text "Error"
  // can be copied too.
  Copy();
}

void TsCalcForm::N2Click(TObject*) {
  Paste();
}

void TsCalcForm::sToolButton3Click(TObject*) {
  // Minimizes the whole application, not just this form.
  if (Forms::Application) Forms::Application->Minimize();
}

void TsCalcForm::sToolButton1Click(TObject*) {
  Close();
}

// Window -------------------------------------------------------------------
TsSkinManager* TsCalcForm::ActiveManager() const {
  // Only a linked edit supplies a manager here, so a calculator without one gets no window region.
  TsSkinManager* m = editor_ ? editor_->CalcSkinManager() : nullptr;
  return m && m->Active() ? m : nullptr;
}

void TsCalcForm::FillArOR() {
  // Cleared before the tests, so that an early return leaves no corners from another form or size.
  Scalcunit::ArOR.clear();
  TsSkinManager* m = ActiveManager();
  if (!m || !FMainPanel) return;
  const Integer mask = FMainPanel->SkinData()->BorderMaskIndex;
  if (!m->IsValidImgIndex(mask)) return;
  const TsMaskData& md = m->Images[size_t(mask)];
  Sgraphutils::AddRgn(Scalcunit::ArOR, Width(), md, 0, false);
  // The bottom corners are offset to where the lower border begins: a height of 200 with a border
  // of 5 starts them at 195.
  Sgraphutils::AddRgn(Scalcunit::ArOR, Width(), md, Height() - m->MaskWidthBottom(mask), true);
}

// Starts from the full window and cuts out each rectangle; (0, 0, 2, 1) removes the first two
// pixels of the top row. The caller owns the returned region.
HRGN TsCalcForm::GetRgnFromArOR() {
  HRGN rgn = CreateRectRgn(0, 0, Width(), Height());
  for (const TRect& r : Scalcunit::ArOR) {
    HRGN cut = CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
    CombineRgn(rgn, rgn, cut, RGN_DIFF);
    // CombineRgn has copied the shape, so each cut can go at once; otherwise every paint would
    // leak handles.
    DeleteObject(cut);
  }
  return rgn;
}

void TsCalcForm::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCPAINT:
      if (ActiveManager() && HandleAllocated()) {
        FillArOR();
        // FALSE asks for no redraw, which would bring another WM_NCPAINT and repeat this without
        // end.
        SetWindowRgn(Handle(), GetRgnFromArOR(), FALSE);  // the window owns the region
      }
      break;
    case WM_ERASEBKGND:
      if (Sskinmanager::DefaultManager && Sskinmanager::DefaultManager->Active()) {
        // A result of 1 tells Windows that the background is done. Returning here skips the plain
        // fill, which would flicker under the skin.
        Message.Result = 1;
        return;
      }
      break;
    default:
      break;
  }
  Inherited::WndProc(Message);
}

void TsCalcForm::RegisterClass() {
  // The resource refers to its handlers by these strings, so a renamed or new handler needs its
  // entry here as well.
  Typinfo::Register<TsCalcForm>()
      .Method<&TsCalcForm::FormCreate>("FormCreate")
      .Method<&TsCalcForm::FormShow>("FormShow")
      .Method<&TsCalcForm::FormDeactivate>("FormDeactivate")
      .Method<&TsCalcForm::FormKeyPress>("FormKeyPress")
      .Method<&TsCalcForm::PopupMenu1Popup>("PopupMenu1Popup")
      .Method<&TsCalcForm::sSpeedButton22Click>("sSpeedButton22Click")
      .Method<&TsCalcForm::sSpeedButton3Click>("sSpeedButton3Click")
      .Method<&TsCalcForm::sSpeedButton15Click>("sSpeedButton15Click")
      .Method<&TsCalcForm::sSpeedButton21Click>("sSpeedButton21Click")
      .Method<&TsCalcForm::sSpeedButton9Click>("sSpeedButton9Click")
      .Method<&TsCalcForm::sSpeedButton1Click>("sSpeedButton1Click")
      .Method<&TsCalcForm::sSpeedButton2Click>("sSpeedButton2Click")
      .Method<&TsCalcForm::sSpeedButton7Click>("sSpeedButton7Click")
      .Method<&TsCalcForm::sSpeedButton8Click>("sSpeedButton8Click")
      .Method<&TsCalcForm::sSpeedButton13Click>("sSpeedButton13Click")
      .Method<&TsCalcForm::sSpeedButton14Click>("sSpeedButton14Click")
      .Method<&TsCalcForm::sSpeedButton19Click>("sSpeedButton19Click")
      .Method<&TsCalcForm::sSpeedButton20Click>("sSpeedButton20Click")
      .Method<&TsCalcForm::sSpeedButton23Click>("sSpeedButton23Click")
      .Method<&TsCalcForm::sSpeedButton24Click>("sSpeedButton24Click")
      .Method<&TsCalcForm::sSpeedButton25Click>("sSpeedButton25Click")
      .Method<&TsCalcForm::sSpeedButton26Click>("sSpeedButton26Click")
      .Method<&TsCalcForm::OK1Click>("OK1Click")
      .Method<&TsCalcForm::Cancel1Click>("Cancel1Click")
      .Method<&TsCalcForm::N1Click>("N1Click")
      .Method<&TsCalcForm::N2Click>("N2Click")
      .Method<&TsCalcForm::sToolButton3Click>("sToolButton3Click")
      .Method<&TsCalcForm::sToolButton1Click>("sToolButton1Click");
}
