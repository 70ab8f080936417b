/*
 * Implements the standard controls as wrappers round the system's window classes, apart from the
 * label and the group box, which paint themselves. CreateParams turns properties into window
 * styles, CreateWnd sends the remaining state once the window exists, and a property that is tied
 * to a style recreates the window. The list and combo boxes keep their items in the window while
 * it exists and in saved_ otherwise; DestroyWnd and CreateWnd carry them across. Notifications
 * come back through the CN and CM methods, which call the virtual event methods. Initialization
 * registers the classes and their published properties.
 */
#include "classlib/win/StdCtrls.h"

#include <algorithm>
#include <cstring>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/PublishFamilies.h"

namespace {

// Valid indexes run from 0 to Count - 1, so with a count of 0 every index raises.
void CheckListIndex(Integer Index, Integer Count) {
  if (Index < 0 || Index >= Count)
    throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
}

// One line as the ANSI procedure below the front holds it, read into a
// buffer of its own length; false for a line that is not there.
bool ReadLine(WNDPROC below, HWND wnd, WPARAM index, std::string& line) {
  const LRESULT len = CallWindowProcA(below, wnd, LB_GETTEXTLEN, index, 0);
  if (len < 0) return false;
  // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes, hence the extra byte.
  line.assign(static_cast<size_t>(len) + 1, '\0');
  const LRESULT n = CallWindowProcA(below, wnd, LB_GETTEXT, index, reinterpret_cast<LPARAM>(line.data()));
  // The length asked for is an upper limit, so the line is cut to the count really copied; an
  // error code, being negative, is clamped to an empty line.
  line.resize(static_cast<size_t>(std::clamp<LRESULT>(n, 0, len)));
  return n >= 0;
}

std::wstring Widened(const std::string& s) {
  // MultiByteToWideChar fails for a length of 0, so empty text is answered here.
  if (s.empty()) return {};
  // The first call counts the UTF-16 units and the second fills a string of just that size. Since
  // the length is passed, the count covers no terminator.
  const int n = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(std::max(n, 0)), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

}  // namespace

// Screen readers and test drivers read the lines from other processes, in
// UTF-16. Handed to the ANSI procedure, the system converts such a read
// through a buffer of fixed size that long lines overrun; the front answers
// them itself from the line read whole. Everything else goes on converted
// as before. The procedure below it is the list box's own (a window
// property would cost a server round trip at every message).
LRESULT CALLBACK TCustomListBox::WideFrontProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The record keeps its object until the window's WM_NCDESTROY is through.
  auto* list = dynamic_cast<TCustomListBox*>(Controls::FindControl(wnd));
  // The handle check keeps the front from using the saved procedure for a window that is not this
  // list's present one.
  WNDPROC below = list && list->handle_ == wnd ? list->wideBelow_ : nullptr;
  if (!below) return DefWindowProcW(wnd, msg, wp, lp);
  // Without LBS_HASSTRINGS an item holds a plain value instead of text, so there is no line to
  // convert.
  if ((msg == LB_GETTEXT || msg == LB_GETTEXTLEN) && (GetWindowLongPtrW(wnd, GWL_STYLE) & LBS_HASSTRINGS)) {
    std::string line;
    if (!ReadLine(below, wnd, wp, line)) return LB_ERR;
    const std::wstring wide = Widened(line);
    if (msg == LB_GETTEXT) {
      if (!lp) return LB_ERR;
      // Copies the terminator too. The caller sizes its buffer from LB_GETTEXTLEN, which passes
      // through the same conversion here, so the length told and the length written agree.
      std::memcpy(reinterpret_cast<wchar_t*>(lp), wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    }
    return static_cast<LRESULT>(wide.size());
  }
  // This is the window's last message. The field is cleared before passing it on, as the object
  // may be gone afterwards; the local copy still serves the call.
  if (msg == WM_NCDESTROY) list->wideBelow_ = nullptr;
  return CallWindowProcW(below, wnd, msg, wp, lp);
}

// ---------------------------------------------------------------------------
TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  controlStyle_ += {csOpaque, csReplicatable};
  width_ = 65;
  height_ = 17;
  autoSize_ = true;
}

void TCustomLabel::SetAlignment(TAlignment v) {
  if (alignment_ == v) return;
  alignment_ = v;
  Invalidate();
}
void TCustomLabel::SetLayout(TTextLayout v) {
  if (layout_ == v) return;
  layout_ = v;
  Invalidate();
}
void TCustomLabel::SetWordWrap(bool v) {
  if (wordWrap_ == v) return;
  wordWrap_ = v;
  // Wrapping changes the measured size, so an auto-sized label is measured again.
  AdjustBounds();
  Invalidate();
}
// Transparency is kept as the absence of csOpaque in the control style, not in a field of its own.
void TCustomLabel::SetTransparent(bool v) {
  if (Transparent() == v) return;
  if (v)
    controlStyle_.Exclude(csOpaque);
  else
    controlStyle_.Include(csOpaque);
  Invalidate();
}
void TCustomLabel::SetShowAccelChar(bool v) {
  if (showAccelChar_ == v) return;
  showAccelChar_ = v;
  AdjustBounds();
  Invalidate();
}
// The free notification lets Notification clear the pointer when the target is destroyed. The old
// target is released first, so setting the same control twice leaves one registration.
void TCustomLabel::SetFocusControl(TWinControl* v) {
  if (focusControl_) focusControl_->RemoveFreeNotification(this);
  focusControl_ = v;
  if (v) v->FreeNotification(this);
}
void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == focusControl_) focusControl_ = nullptr;
}
void TCustomLabel::SetAutoSize(bool v) {
  TGraphicControl::SetAutoSize(v);
  AdjustBounds();
}
void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  // AdjustBounds does nothing while csLoading is set, so the measuring skipped during loading is
  // made up here, after the base call.
  AdjustBounds();
}

// Serves both for drawing and, with DT_CALCRECT, for measuring, where the text's size comes back
// in Rect.
void TCustomLabel::DoDrawText(TRect& Rect, UINT Flags) {
  AnsiString text = GetText();
  // When measuring, text that would show nothing gets a space so that the result still has the
  // height of a line. A lone "&" is such a text, as it merely marks an accelerator.
  if ((Flags & DT_CALCRECT) && (text.empty() || (showAccelChar_ && text == "&"))) text += " ";
  if (!showAccelChar_) Flags |= DT_NOPREFIX;
  TCanvas* c = Canvas();
  c->Font()->Assign(font_);
  RECT r{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  // Disabled text looks engraved: a light copy one pixel right and down, then the dark copy over
  // it. The colours are set on the canvas font, so font_ keeps its own.
  if (!enabled_) {
    OffsetRect(&r, 1, 1);
    c->Font()->SetColor(clBtnHighlight);
    DrawTextA(c->Handle(), text.c_str(), static_cast<int>(text.size()), &r, Flags);
    OffsetRect(&r, -1, -1);
    c->Font()->SetColor(clBtnShadow);
  }
  c->Handle();  // selects the font with its colour
  DrawTextA(c->Handle(), text.c_str(), static_cast<int>(text.size()), &r, Flags);
  Rect = {r.left, r.top, r.right, r.bottom};
}

void TCustomLabel::Paint() {
  TCanvas* c = Canvas();
  if (!Transparent()) {
    c->Brush()->SetColor(color_);
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(ClientRect());
  }
  // With a clear brush the text is drawn without a background box, so what lies behind a
  // transparent label stays visible.
  c->Brush()->SetStyle(bsClear);
  TRect r = ClientRect();
  // Indexed by alignment_, so the entries must follow the order of TAlignment: left, right,
  // centre.
  static const UINT align[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  UINT flags = DT_EXPANDTABS | align[alignment_] | (wordWrap_ ? DT_WORDBREAK : 0);
  if (layout_ != tlTop) {
    TRect calc = r;
    DoDrawText(calc, flags | DT_CALCRECT);
    // The text is measured first, as DrawText aligns several lines only at the top. With a label
    // 40 high and text 17 high, the offset is 23 for the bottom and (40 - 17) / 2 = 11 for the
    // centre.
    Integer off = layout_ == tlBottom ? r.Height() - calc.Height() : (r.Height() - calc.Height()) / 2;
    r.Top += off;
  }
  DoDrawText(r, flags);
}

// Measures the text on a screen DC, so it works for a label that has no window to paint on yet.
void TCustomLabel::AdjustBounds() {
  if (ComponentState().Contains(csLoading) || !autoSize_) return;
  HDC dc = GetDC(nullptr);
  TCanvas c;
  c.SetHandle(dc);
  c.Font()->Assign(font_);
  AnsiString text = GetText();
  if (text.empty()) text = " ";
  // For wrapped text the present width is the limit at which lines break; otherwise the rectangle
  // starts at 0 and DT_CALCRECT widens it to the text.
  RECT r{0, 0, wordWrap_ ? width_ : 0, 0};
  UINT flags =
      DT_CALCRECT | DT_EXPANDTABS | (wordWrap_ ? DT_WORDBREAK : 0) | (showAccelChar_ ? 0 : DT_NOPREFIX);
  DrawTextA(c.Handle(), text.c_str(), static_cast<int>(text.size()), &r, flags);
  // The canvas lets go of the DC before it is released, so that it does not keep a dead handle.
  c.SetHandle(nullptr);
  ReleaseDC(nullptr, dc);
  Integer x = left_;
  // Right-aligned text keeps its right edge: a label at 10 with width 65 whose text measures 40
  // moves to 10 + 65 - 40 = 35, and both end at 75.
  if (alignment_ == taRightJustify) x = left_ + width_ - r.right;
  SetBounds(x, top_, r.right, r.bottom);
}

void TCustomLabel::CMTextChanged(TMessage&) {
  Invalidate();
  AdjustBounds();
}
void TCustomLabel::CMFontChanged(TMessage& M) {
  MX_INHERITED(M);
  AdjustBounds();
}
// A label cannot take the focus, so its accelerator moves the focus to the linked control. The
// result 1 reports the key as used.
void TCustomLabel::CMDialogChar(TMessage& M) {
  if (focusControl_ && enabled_ && showAccelChar_ && Menus::IsAccel(static_cast<Word>(M.WParam), GetText()) &&
      focusControl_->CanFocus()) {
    focusControl_->SetFocus();
    M.Result = 1;
  }
}

// ---------------------------------------------------------------------------
TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  controlStyle_ = {csClickEvents, csSetCaption, csDoubleClicks};
  width_ = 121;
  height_ = 21;
  tabStop_ = true;
  color_ = clWindow;
  parentColor_ = false;
  brush_->SetColor(clWindow);
}

void TCustomEdit::CreateParams(TCreateParams& P) {
  TWinControl::CreateParams(P);
  CreateSubClass(P, "EDIT");
  P.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL;
  if (borderStyle_ == bsSingle) P.ExStyle |= WS_EX_CLIENTEDGE;
  if (passwordChar_) P.Style |= ES_PASSWORD;
  if (readOnly_) P.Style |= ES_READONLY;
  if (!hideSelection_) P.Style |= ES_NOHIDESEL;
  if (oemConvert_) P.Style |= ES_OEMCONVERT;
  if (charCase_ == ecUpperCase) P.Style |= ES_UPPERCASE;
  if (charCase_ == ecLowerCase) P.Style |= ES_LOWERCASE;
}

void TCustomEdit::CreateWnd() {
  // While creating_ is set, CNCommand keeps EN_CHANGE to itself, so filling the new window does
  // not fire OnChange. It must be reset on an exception too, or later edits would go unreported.
  creating_ = true;
  try {
    TWinControl::CreateWnd();
  } catch (...) {
    creating_ = false;
    throw;
  }
  creating_ = false;
  // A limit of 0 asks the edit window for its own largest limit, so 0 means no limit of ours.
  SendMessageA(handle_, EM_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
  // The cast to unsigned char keeps characters above 127 from being sign-extended into a huge
  // value.
  SendMessageA(handle_, EM_SETPASSWORDCHAR, static_cast<unsigned char>(passwordChar_), 0);
  if (!TextBuf().empty() && GetWindowTextLengthA(handle_) == 0) {
    // Made without its text (a memo's): no change to report.
    creating_ = true;
    SetWindowTextA(handle_, TextBuf().c_str());
    creating_ = false;
  }
  // Comes after the text has been put back, since setting text clears the window's modify flag.
  if (modified_) SendMessageA(handle_, EM_SETMODIFY, 1, 0);
}

void TCustomEdit::SetMaxLength(Integer v) {
  maxLength_ = v;
  if (handle_) SendMessageA(handle_, EM_LIMITTEXT, static_cast<WPARAM>(v), 0);
}
void TCustomEdit::SetPasswordChar(char v) {
  if (passwordChar_ == v) return;
  passwordChar_ = v;
  if (handle_) {
    SendMessageA(handle_, EM_SETPASSWORDCHAR, static_cast<unsigned char>(v), 0);
    SetTextBuf(GetText());
    Invalidate();
  }
}
void TCustomEdit::SetReadOnly(bool v) {
  readOnly_ = v;
  if (handle_) SendMessageA(handle_, EM_SETREADONLY, v, 0);
}
// The border, like the character case, selection hiding and OEM conversion below, is a style read
// in CreateParams, so a change takes effect by building the window again.
void TCustomEdit::SetBorderStyle(TBorderStyle v) {
  if (borderStyle_ == v) return;
  borderStyle_ = v;
  RecreateWnd();
}
void TCustomEdit::SetCharCase(TEditCharCase v) {
  if (charCase_ == v) return;
  charCase_ = v;
  RecreateWnd();
}
void TCustomEdit::SetHideSelection(bool v) {
  if (hideSelection_ == v) return;
  hideSelection_ = v;
  RecreateWnd();
}
void TCustomEdit::SetOEMConvert(bool v) {
  if (oemConvert_ == v) return;
  oemConvert_ = v;
  RecreateWnd();
}
// While a window exists its own flag is the true one, because typing changes it without passing
// through SetModified.
bool TCustomEdit::Modified() const {
  if (handle_) return SendMessageA(handle_, EM_GETMODIFY, 0, 0) != 0;
  return modified_;
}
void TCustomEdit::SetModified(bool v) {
  modified_ = v;
  if (handle_) SendMessageA(handle_, EM_SETMODIFY, v, 0);
}
Integer TCustomEdit::SelStart() {
  DWORD s = 0, e = 0;
  SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  return static_cast<Integer>(s);
}
// Start and end are the same, so this drops any selection and just places the caret.
void TCustomEdit::SetSelStart(Integer v) {
  SendMessageA(Handle(), EM_SETSEL, static_cast<WPARAM>(v), v);
}
Integer TCustomEdit::SelLength() {
  DWORD s = 0, e = 0;
  SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  return static_cast<Integer>(e - s);
}
// Keeps the start and moves the end: with the start at 3 and a length of 4 the selection becomes 3
// to 7. Set SelStart first, since that call empties the selection.
void TCustomEdit::SetSelLength(Integer v) {
  DWORD s = 0, e = 0;
  SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  SendMessageA(handle_, EM_SETSEL, s, static_cast<LPARAM>(s + static_cast<DWORD>(v)));
  SendMessageA(handle_, EM_SCROLLCARET, 0, 0);
}
AnsiString TCustomEdit::SelText() {
  Integer s = SelStart(), n = SelLength();
  AnsiString t = GetText();
  // substr throws for a start behind the end of the text, so that case gives an empty string.
  if (s < 0 || static_cast<size_t>(s) > t.size()) return "";
  return t.substr(static_cast<size_t>(s), static_cast<size_t>(std::max(0, n)));
}
void TCustomEdit::SelectAll() {
  if (handle_) SendMessageA(handle_, EM_SETSEL, 0, -1);
}
void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}
void TCustomEdit::CNCommand(TMessage& M) {
  // The high word of WParam carries the notification code.
  if (HIWORD(M.WParam) == EN_CHANGE && !creating_) Change();
}
void TCustomEdit::CMEnter(TMessage& M) {
  // A negative key state means the button is down. A click sets the caret itself, so all text is
  // selected only when the focus comes by keyboard or code, and not in a multi-line edit.
  if (autoSelect_ && !(GetKeyState(VK_LBUTTON) < 0) &&
      !(GetWindowLongPtrA(Handle(), GWL_STYLE) & ES_MULTILINE))
    SelectAll();
  MX_INHERITED(M);
}

// ---------------------------------------------------------------------------
namespace {
// Calls Line(from, to) for each line of T until it returns false: CR LF and
// LF end a line, as in the edit window; a lone CR is a character of its line
// there, and so here. A final break ends the last line rather than starting
// one.
template <class F>
void ForEachLine(const AnsiString& T, F Line) {
  // For "a\r\nb\n" the calls are Line(0, 1) and Line(3, 4), and the final break adds no third
  // line. "a\n\nb" gives an empty line (2, 2) in the middle, and empty text gives no call at all.
  size_t start = 0;
  for (size_t i = 0; i < T.size(); ++i) {
    const bool crlf = T[i] == '\r' && i + 1 < T.size() && T[i + 1] == '\n';
    if (crlf || T[i] == '\n') {
      if (!Line(start, i)) return;
      // Steps over the LF of the pair, which would otherwise count as a second break.
      if (crlf) ++i;
      start = i + 1;
    }
  }
  if (start < T.size()) Line(start, T.size());
}
}  // namespace

// Line breaks are not part of the results. Put, Insert and Delete all work on this copy and write
// it back with Join.
std::vector<AnsiString> TMemoStrings::Split() const {
  std::vector<AnsiString> out;
  const AnsiString t = memo_->GetText();
  ForEachLine(t, [&](size_t From, size_t To) {
    out.push_back(t.substr(From, To - From));
    return true;
  });
  return out;
}

// Replaces the whole text, with CR LF between the lines whatever breaks it had before. For {"a",
// ""} the result is "a\r\n\r\n", which Split reads as two lines again; without the extra break the
// empty one would be lost.
void TMemoStrings::Join(const std::vector<AnsiString>& lines) {
  AnsiString t;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) t += "\r\n";
    t += lines[i];
  }
  // A final line break ends the last line rather than starting one (Split,
  // the window's count): an empty last line needs a break of its own.
  if (!lines.empty() && lines.back().empty()) t += "\r\n";
  memo_->SetText(t);
}

// The lines of the text, not the window's display lines: a word-wrapping
// window breaks a long line into several. A form writer asks for each line
// in turn: no list of lines is made for it.
Integer TMemoStrings::GetCount() const {
  Integer n = 0;
  ForEachLine(memo_->GetText(), [&n](size_t, size_t) {
    ++n;
    return true;
  });
  return n;
}

// Walks the text just as far as the line asked for, without building a list.
AnsiString TMemoStrings::Get(Integer Index) const {
  const AnsiString t = memo_->GetText();
  AnsiString line;
  Integer n = 0;
  bool found = false;
  ForEachLine(t, [&](size_t From, size_t To) {
    if (n++ != Index) return true;
    line = t.substr(From, To - From);
    found = true;
    return false;
  });
  // When the walk ended without a hit, n is the full line count, and the index is either negative
  // or at least n, so the check raises.
  if (!found) CheckListIndex(Index, n);
  return line;
}

void TMemoStrings::Put(Integer Index, const AnsiString& S) {
  auto lines = Split();
  CheckListIndex(Index, static_cast<Integer>(lines.size()));
  lines[static_cast<size_t>(Index)] = S;
  Join(lines);
}

void TMemoStrings::Insert(Integer Index, const AnsiString& S) {
  auto lines = Split();
  // An index equal to the count is allowed and appends, which CheckListIndex would refuse.
  if (Index < 0 || Index > static_cast<Integer>(lines.size()))
    throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
  lines.insert(lines.begin() + Index, S);
  Join(lines);
}

void TMemoStrings::Delete(Integer Index) {
  auto lines = Split();
  CheckListIndex(Index, static_cast<Integer>(lines.size()));
  lines.erase(lines.begin() + Index);
  Join(lines);
}

void TMemoStrings::Clear() {
  memo_->SetText("");
}
AnsiString TMemoStrings::GetTextStr() const {
  return memo_->GetText();
}
void TMemoStrings::SetTextStr(const AnsiString& Value) {
  memo_->SetText(Value);
}

// The memo owns lines_; the strings object keeps no text but works on that of the memo.
TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), lines_(new TMemoStrings(this)) {
  width_ = 185;
  height_ = 89;
  autoSelect_ = false;
}
TCustomMemo::~TCustomMemo() {
  delete lines_;
}

void TCustomMemo::SetLines(TStrings* v) {
  // Copies the contents; v stays with the caller.
  lines_->Assign(v);
}

void TCustomMemo::CreateParams(TCreateParams& P) {
  TCustomEdit::CreateParams(P);
  // A long text as the window's name makes CreateWindowEx fail: CreateWnd
  // sets it once the window exists.
  P.Caption.clear();
  // The single-line base class sets both scrolling styles, so they are taken off and added again
  // as the memo needs. A multi-line edit wraps its lines when ES_AUTOHSCROLL is missing.
  P.Style &= ~static_cast<DWORD>(ES_AUTOHSCROLL | ES_AUTOVSCROLL);
  P.Style |= ES_MULTILINE | ES_AUTOVSCROLL;
  if (wantReturns_) P.Style |= ES_WANTRETURN;
  if (!wordWrap_) P.Style |= ES_AUTOHSCROLL;
  if (scrollBars_ == ssVertical || scrollBars_ == ssBoth) P.Style |= WS_VSCROLL;
  // Wrapped lines never run past the right edge, so the horizontal bar is left out with word wrap.
  if ((scrollBars_ == ssHorizontal || scrollBars_ == ssBoth) && !wordWrap_) P.Style |= WS_HSCROLL;
  // Indexed by alignment_ in the order left, right, centre, like the table in TCustomLabel::Paint.
  static const DWORD align[] = {ES_LEFT, ES_RIGHT, ES_CENTER};
  P.Style |= align[alignment_];
}

void TCustomMemo::SetWordWrap(bool v) {
  if (wordWrap_ == v) return;
  wordWrap_ = v;
  RecreateWnd();
}
void TCustomMemo::SetScrollBars(TScrollStyle v) {
  if (scrollBars_ == v) return;
  scrollBars_ = v;
  RecreateWnd();
}
void TCustomMemo::SetAlignment(TAlignment v) {
  if (alignment_ == v) return;
  alignment_ = v;
  RecreateWnd();
}

void TCustomMemo::WMGetDlgCode(TMessage& M) {
  // The window's own answer has to be in M.Result before single bits are changed.
  DefaultHandler(M);
  if (wantTabs_)
    M.Result |= DLGC_WANTTAB;
  else
    M.Result &= ~static_cast<LRESULT>(DLGC_WANTTAB);
  // Without DLGC_WANTALLKEYS the Enter key is left to the form, where it can press the default
  // button.
  if (!wantReturns_) M.Result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
}

// ---------------------------------------------------------------------------
void TListBoxStrings::CheckIndex(Integer Index) const {
  CheckListIndex(Index, GetCount());
}

// The window is the one store while it exists, and saved_ is the store without it. The other
// methods make the same choice, so an index means the same in both states.
Integer TListBoxStrings::GetCount() const {
  if (listBox_->HandleAllocated())
    return static_cast<Integer>(SendMessageA(listBox_->handle_, LB_GETCOUNT, 0, 0));
  return static_cast<Integer>(saved_.size());
}

AnsiString TListBoxStrings::Get(Integer Index) const {
  CheckIndex(Index);
  if (listBox_->HandleAllocated()) {
    // Our own reads go below the wide front: an ANSI read through it would
    // be converted through the system's fixed buffer.
    std::string line;
    // wideBelow_ is null until CreateWnd has put the front on; until then the plain messages below
    // are used.
    if (WNDPROC below = listBox_->wideBelow_)
      return ReadLine(below, listBox_->handle_, static_cast<WPARAM>(Index), line) ? line : "";
    auto len = SendMessageA(listBox_->handle_, LB_GETTEXTLEN, static_cast<WPARAM>(Index), 0);
    if (len < 0) return "";
    std::string s(static_cast<size_t>(len) + 1, '\0');
    auto n = SendMessageA(listBox_->handle_, LB_GETTEXT, static_cast<WPARAM>(Index),
                          reinterpret_cast<LPARAM>(s.data()));
    // An error code is negative and gives an empty string; otherwise the spare terminator byte is
    // cut off.
    s.resize(static_cast<size_t>(std::max<LRESULT>(0, n)));
    return s;
  }
  return saved_[static_cast<size_t>(Index)].first;
}

// The pointer travels in the item data of the window. The list only stores it and does not delete
// the object.
TObject* TListBoxStrings::GetObject(Integer Index) const {
  CheckIndex(Index);
  if (listBox_->HandleAllocated())
    return reinterpret_cast<TObject*>(
        SendMessageA(listBox_->handle_, LB_GETITEMDATA, static_cast<WPARAM>(Index), 0));
  return saved_[static_cast<size_t>(Index)].second;
}

void TListBoxStrings::PutObject(Integer Index, TObject* AObject) {
  CheckIndex(Index);
  if (listBox_->HandleAllocated())
    SendMessageA(listBox_->handle_, LB_SETITEMDATA, static_cast<WPARAM>(Index),
                 reinterpret_cast<LPARAM>(AObject));
  else
    saved_[static_cast<size_t>(Index)].second = AObject;
}

// A list box has no message for changing a line, so the line is deleted and inserted again. The
// object and the index are fetched first, as deleting the line loses both.
void TListBoxStrings::Put(Integer Index, const AnsiString& S) {
  TObject* o = GetObject(Index);
  Integer sel = listBox_->ItemIndex();
  Delete(Index);
  InsertObject(Index, S, o);
  if (sel == Index) listBox_->SetItemIndex(sel);
}

void TListBoxStrings::Insert(Integer Index, const AnsiString& S) {
  Integer n = GetCount();
  if (Index < 0 || Index > n)
    throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
  Integer at = Index;
  if (listBox_->HandleAllocated()) {
    // A sorted list ignores Index: LB_ADDSTRING finds the place by sorting, whereas
    // LB_INSERTSTRING would put the line at Index unsorted.
    LRESULT r = listBox_->sorted_
                    ? SendMessageA(listBox_->handle_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(S.c_str()))
                    : SendMessageA(listBox_->handle_, LB_INSERTSTRING, static_cast<WPARAM>(Index),
                                   reinterpret_cast<LPARAM>(S.c_str()));
    if (r < 0) throw EOutOfResources("Insufficient space in the list");
    // The window tells where the line really went, and ItemInserted below must get that position.
    at = static_cast<Integer>(r);
  } else {
    if (listBox_->sorted_) {
      // Without a window the sorted place is found by a walk past all lines that are not greater.
      // Inserting "c" into "b", "d" stops at 1, and a line equal to others goes behind them.
      at = 0;
      while (at < n && CompareStrings(saved_[static_cast<size_t>(at)].first, S) <= 0) ++at;
    }
    saved_.insert(saved_.begin() + at, {S, nullptr});
  }
  listBox_->ItemInserted(at);
}

void TListBoxStrings::Delete(Integer Index) {
  CheckIndex(Index);
  if (listBox_->HandleAllocated())
    SendMessageA(listBox_->handle_, LB_DELETESTRING, static_cast<WPARAM>(Index), 0);
  else
    saved_.erase(saved_.begin() + Index);
  // Called after the line is gone, so an override sees the new count.
  listBox_->ItemDeleted(Index);
}

void TListBoxStrings::Clear() {
  if (listBox_->HandleAllocated()) SendMessageA(listBox_->handle_, LB_RESETCONTENT, 0, 0);
  saved_.clear();
  listBox_->ItemsCleared();
}

Integer TListBoxStrings::IndexOf(const AnsiString& S) const {
  return TStrings::IndexOf(S);
}

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner), items_(new TListBoxStrings(this)), canvas_(new TControlCanvas) {
  canvas_->SetControl(this);
  controlStyle_ = {csSetCaption, csDoubleClicks};
  width_ = 121;
  height_ = 97;
  tabStop_ = true;
  color_ = clWindow;
  parentColor_ = false;
  brush_->SetColor(clWindow);
}

TCustomListBox::~TCustomListBox() {
  // The window goes first: while it exists, its draw messages use canvas_ and DestroyWnd reads
  // items_.
  if (handle_) DestroyHandle();
  delete items_;
  delete canvas_;
}

void TCustomListBox::SetItems(TStrings* v) {
  items_->Assign(v);
}

void TCustomListBox::CreateParams(TCreateParams& P) {
  TWinControl::CreateParams(P);
  CreateSubClass(P, "LISTBOX");
  // LBS_HASSTRINGS makes the window keep the text for owner-drawn styles too; reading lines back,
  // here and in the wide front, relies on it. LBS_NOTIFY brings the clicks to CNCommand.
  P.Style |= LBS_NOTIFY | WS_VSCROLL | LBS_HASSTRINGS;
  if (sorted_) P.Style |= LBS_SORT;
  if (multiSelect_) P.Style |= LBS_EXTENDEDSEL;
  if (!integralHeight_) P.Style |= LBS_NOINTEGRALHEIGHT;
  if (style_ == lbOwnerDrawFixed) P.Style |= LBS_OWNERDRAWFIXED;
  if (style_ == lbOwnerDrawVariable) P.Style |= LBS_OWNERDRAWVARIABLE;
  if (borderStyle_ == bsSingle) P.ExStyle |= WS_EX_CLIENTEDGE;
  // Drops the class styles that repaint the whole window at each change of size.
  P.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

void TCustomListBox::CreateWnd() {
  TWinControl::CreateWnd();
  // The wide front goes on before anybody else subclasses the window.
  wideBelow_ = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(handle_, GWLP_WNDPROC));
  SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WideFrontProc));
  if (style_ == lbStandard) {
    // The system measures the items itself.
  } else if (style_ == lbOwnerDrawFixed) {
    SendMessageA(handle_, LB_SETITEMHEIGHT, 0, itemHeight_);
  }
  // The lines are moved out and saved_ is emptied explicitly, as a moved-from vector has no
  // promised content. From now on the window holds them.
  auto saved = std::move(items_->saved_);
  items_->saved_.clear();
  for (auto& e : saved) {
    // An index of -1 appends, which keeps the saved order in an unsorted list.
    LRESULT i = sorted_ ? SendMessageA(handle_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.first.c_str()))
                        : SendMessageA(handle_, LB_INSERTSTRING, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(e.first.c_str()));
    // The object is attached at the returned index, since sorting may have put the line somewhere
    // else.
    if (i >= 0)
      SendMessageA(handle_, LB_SETITEMDATA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(e.second));
  }
  if (savedIndex_ >= 0) SendMessageA(handle_, LB_SETCURSEL, static_cast<WPARAM>(savedIndex_), 0);
}

void TCustomListBox::DestroyWnd() {
  // Keep the items while there is no window.
  std::vector<std::pair<AnsiString, TObject*>> saved;
  Integer n = items_->GetCount();
  // The lines are read from the window, so this has to come before the base call destroys it.
  for (Integer i = 0; i < n; ++i) saved.push_back({items_->Get(i), items_->GetObject(i)});
  savedIndex_ = ItemIndex();
  TWinControl::DestroyWnd();
  // Cleared after the base call, because the front still needs the procedure for the messages sent
  // during destruction.
  wideBelow_ = nullptr;
  items_->saved_ = std::move(saved);
}

Integer TCustomListBox::ItemIndex() {
  if (!handle_) return savedIndex_;
  // In a multi-select list several lines may be selected, so the one with the focus counts as the
  // current one.
  if (multiSelect_) return static_cast<Integer>(SendMessageA(handle_, LB_GETCARETINDEX, 0, 0));
  return static_cast<Integer>(SendMessageA(handle_, LB_GETCURSEL, 0, 0));
}

void TCustomListBox::SetItemIndex(Integer v) {
  if (!handle_) {
    // Kept for CreateWnd, which selects the line once the window exists.
    savedIndex_ = v;
    return;
  }
  if (multiSelect_)
    SendMessageA(handle_, LB_SETCARETINDEX, static_cast<WPARAM>(v), 0);
  else
    SendMessageA(handle_, LB_SETCURSEL, static_cast<WPARAM>(v), 0);
}

void TCustomListBox::SetItemHeight(Integer v) {
  if (v <= 0 || itemHeight_ == v) return;
  itemHeight_ = v;
  // Standard lists are measured by the system, so for them the value is just remembered.
  if (handle_ && style_ != lbStandard) RecreateWnd();
}

// This and the setters below change styles read in CreateParams, so the window is built again;
// lines, objects and the current index travel through DestroyWnd and CreateWnd.
void TCustomListBox::SetStyle(TListBoxStyle v) {
  if (style_ == v) return;
  style_ = v;
  RecreateWnd();
}
void TCustomListBox::SetSorted(bool v) {
  if (sorted_ == v) return;
  sorted_ = v;
  RecreateWnd();
}
void TCustomListBox::SetMultiSelect(bool v) {
  if (multiSelect_ == v) return;
  multiSelect_ = v;
  RecreateWnd();
}
void TCustomListBox::SetBorderStyle(TBorderStyle v) {
  if (borderStyle_ == v) return;
  borderStyle_ = v;
  RecreateWnd();
}
void TCustomListBox::SetIntegralHeight(bool v) {
  if (integralHeight_ == v) return;
  integralHeight_ = v;
  RecreateWnd();
}
bool TCustomListBox::Selected(Integer Index) {
  CheckListIndex(Index, items_->Count());
  // LB_GETSEL gives a positive value for a selected line; an error is negative and so counts as
  // not selected.
  return SendMessageA(Handle(), LB_GETSEL, static_cast<WPARAM>(Index), 0) > 0;
}
// In a single-select list, deselecting a line has an effect only if it is the current one; an
// index of -1 then clears the selection.
void TCustomListBox::SetSelected(Integer Index, bool v) {
  CheckListIndex(Index, items_->Count());
  if (multiSelect_)
    SendMessageA(Handle(), LB_SETSEL, v, Index);
  else if (v)
    SetItemIndex(Index);
  else if (ItemIndex() == Index)
    SetItemIndex(-1);
}
Integer TCustomListBox::SelCount() {
  // The system counts selections for multi-select lists only, so -1 marks the question as not
  // applicable.
  if (!multiSelect_) return -1;
  return static_cast<Integer>(SendMessageA(Handle(), LB_GETSELCOUNT, 0, 0));
}
Integer TCustomListBox::TopIndex() {
  return static_cast<Integer>(SendMessageA(Handle(), LB_GETTOPINDEX, 0, 0));
}
void TCustomListBox::SetTopIndex(Integer v) {
  SendMessageA(Handle(), LB_SETTOPINDEX, static_cast<WPARAM>(v), 0);
}
Integer TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) {
  Integer n = items_->Count();
  // Starts at the first visible line, as a point in the window cannot hit a line scrolled off
  // above it.
  for (Integer i = TopIndex(); i < n; ++i) {
    TRect r = ItemRect(i);
    if (r.IsEmpty()) break;
    if (r.Contains(Pos)) return i;
  }
  // Below the last line the answer is -1, or the count when Existing is false, which suits a
  // caller looking for an insert position.
  return Existing ? -1 : n;
}
TRect TCustomListBox::ItemRect(Integer Index) {
  RECT r{};
  if (SendMessageA(Handle(), LB_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&r)) ==
      LB_ERR)
    return {};
  return {r.left, r.top, r.right, r.bottom};
}

void TCustomListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  // A handler takes over the whole drawing, background included. Without one the line is painted
  // as plain text, two pixels in.
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  canvas_->FillRect(Rect);
  if (Index >= 0 && Index < items_->Count()) canvas_->TextOut(Rect.Left + 2, Rect.Top, items_->Get(Index));
}

void TCustomListBox::MeasureItem(Integer Index, Integer& Height) {
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

void TCustomListBox::CNCommand(TMessage& M) {
  switch (HIWORD(M.WParam)) {
    case LBN_SELCHANGE:
      Click();
      break;
    case LBN_DBLCLK:
      DblClick();
      break;
    default:
      break;
  }
}

void TCustomListBox::CNDrawItem(TMessage& M) {
  const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(M.LParam);
  TOwnerDrawState st;
  if (d->itemState & ODS_SELECTED) st.Include(odSelected);
  if (d->itemState & ODS_FOCUS) st.Include(odFocused);
  if (d->itemState & ODS_DISABLED) st.Include(odDisabled);
  if (d->itemState & ODS_CHECKED) st.Include(odChecked);
  canvas_->FreeHandle();
  canvas_->SetHandle(d->hDC);
  canvas_->Font()->Assign(font_);
  canvas_->Brush()->Assign(brush_);
  // The colours are changed on the canvas's copies, so font_ and brush_ stay as they are.
  if (st.Contains(odSelected)) {
    canvas_->Brush()->SetColor(clHighlight);
    canvas_->Font()->SetColor(clHighlightText);
  }
  TRect r{d->rcItem.left, d->rcItem.top, d->rcItem.right, d->rcItem.bottom};
  // An empty list that gets the focus sends an item number of -1 in an unsigned field; the cast
  // through int brings the sign back. In that case just the background and the focus frame are
  // drawn.
  auto index = static_cast<Integer>(static_cast<int>(d->itemID));
  try {
    if (index >= 0)
      DrawItem(index, r, st);
    else
      canvas_->FillRect(r);
    if (st.Contains(odFocused)) DrawFocusRect(d->hDC, &d->rcItem);
  } catch (...) {
    // The DC belongs to the message and is valid during it, so the canvas must give it up on the
    // exception path as well.
    canvas_->SetHandle(nullptr);
    throw;
  }
  canvas_->SetHandle(nullptr);
  M.Result = 1;
}

void TCustomListBox::CNMeasureItem(TMessage& M) {
  auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(M.LParam);
  Integer h = itemHeight_;
  // The handler is asked for variable heights only; fixed ones use itemHeight_. The result is kept
  // at 1 or more, so a line cannot vanish.
  if (style_ == lbOwnerDrawVariable) MeasureItem(static_cast<Integer>(mi->itemID), h);
  mi->itemHeight = static_cast<UINT>(std::max(1, h));
  M.Result = 1;
}

// ---------------------------------------------------------------------------
Integer TComboBoxStrings::GetCount() const {
  // As with the list box, the window holds the items while it exists and saved_ holds them
  // otherwise.
  if (combo_->HandleAllocated())
    return static_cast<Integer>(SendMessageA(combo_->handle_, CB_GETCOUNT, 0, 0));
  return static_cast<Integer>(saved_.size());
}
AnsiString TComboBoxStrings::Get(Integer Index) const {
  CheckListIndex(Index, GetCount());
  if (combo_->HandleAllocated()) {
    auto len = SendMessageA(combo_->handle_, CB_GETLBTEXTLEN, static_cast<WPARAM>(Index), 0);
    if (len < 0) return "";
    std::string s(static_cast<size_t>(len) + 1, '\0');
    auto n = SendMessageA(combo_->handle_, CB_GETLBTEXT, static_cast<WPARAM>(Index),
                          reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(std::max<LRESULT>(0, n)));
    return s;
  }
  return saved_[static_cast<size_t>(Index)].first;
}
TObject* TComboBoxStrings::GetObject(Integer Index) const {
  CheckListIndex(Index, GetCount());
  if (combo_->HandleAllocated())
    return reinterpret_cast<TObject*>(
        SendMessageA(combo_->handle_, CB_GETITEMDATA, static_cast<WPARAM>(Index), 0));
  return saved_[static_cast<size_t>(Index)].second;
}
void TComboBoxStrings::PutObject(Integer Index, TObject* AObject) {
  CheckListIndex(Index, GetCount());
  if (combo_->HandleAllocated())
    SendMessageA(combo_->handle_, CB_SETITEMDATA, static_cast<WPARAM>(Index),
                 reinterpret_cast<LPARAM>(AObject));
  else
    saved_[static_cast<size_t>(Index)].second = AObject;
}
void TComboBoxStrings::Insert(Integer Index, const AnsiString& S) {
  Integer n = GetCount();
  if (Index < 0 || Index > n)
    throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
  if (combo_->HandleAllocated()) {
    // In a sorted box the window chooses the place and Index is ignored; without a window the walk
    // below does the same on saved_.
    LRESULT r = combo_->sorted_
                    ? SendMessageA(combo_->handle_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(S.c_str()))
                    : SendMessageA(combo_->handle_, CB_INSERTSTRING, static_cast<WPARAM>(Index),
                                   reinterpret_cast<LPARAM>(S.c_str()));
    if (r < 0) throw EOutOfResources("Insufficient space in the list");
  } else {
    Integer at = Index;
    if (combo_->sorted_) {
      at = 0;
      while (at < n && CompareStrings(saved_[static_cast<size_t>(at)].first, S) <= 0) ++at;
    }
    saved_.insert(saved_.begin() + at, {S, nullptr});
  }
}
void TComboBoxStrings::Delete(Integer Index) {
  CheckListIndex(Index, GetCount());
  if (combo_->HandleAllocated())
    SendMessageA(combo_->handle_, CB_DELETESTRING, static_cast<WPARAM>(Index), 0);
  else
    saved_.erase(saved_.begin() + Index);
}
void TComboBoxStrings::Clear() {
  if (combo_->HandleAllocated()) {
    // CB_RESETCONTENT also empties the edit field, so the text the user typed is taken before and
    // put back after.
    AnsiString t = combo_->GetText();
    SendMessageA(combo_->handle_, CB_RESETCONTENT, 0, 0);
    SetWindowTextA(combo_->handle_, t.c_str());
  }
  saved_.clear();
}

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TWinControl(AOwner), items_(new TComboBoxStrings(this)), canvas_(new TControlCanvas) {
  canvas_->SetControl(this);
  controlStyle_ = {csCaptureMouse, csSetCaption, csDoubleClicks, csFixedHeight};
  width_ = 145;
  height_ = 21;
  tabStop_ = true;
  color_ = clWindow;
  parentColor_ = false;
  brush_->SetColor(clWindow);
}
TCustomComboBox::~TCustomComboBox() {
  // Destroyed before its helpers are deleted, since DestroyWnd still reads items_ and drawing uses
  // canvas_.
  if (handle_) DestroyHandle();
  delete items_;
  delete canvas_;
}
void TCustomComboBox::SetItems(TStrings* v) {
  items_->Assign(v);
}
void TCustomComboBox::CreateParams(TCreateParams& P) {
  TWinControl::CreateParams(P);
  CreateSubClass(P, "COMBOBOX");
  P.Style |= WS_VSCROLL | CBS_HASSTRINGS | CBS_AUTOHSCROLL;
  // Indexed by style_, so the order must be that of TComboBoxStyle: drop-down, simple, drop-down
  // list, then the two owner-drawn kinds, which are drop-down lists as well.
  static const DWORD styles[] = {CBS_DROPDOWN, CBS_SIMPLE, CBS_DROPDOWNLIST,
                                 CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                                 CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE};
  // For styles that drop down, the height below covers the closed box and its list: a box 21 high
  // with 8 items of 16 asks for 21 + 128 + 2 = 151.
  P.Style |= styles[style_];
  if (sorted_) P.Style |= CBS_SORT;
  if (charCase_ == ecUpperCase) P.Style |= CBS_UPPERCASE;
  if (charCase_ == ecLowerCase) P.Style |= CBS_LOWERCASE;
  // The drop-down list's height comes from the window height.
  if (style_ != csSimple) P.Height = height_ + itemHeight_ * dropDownCount_ + 2;
}
void TCustomComboBox::CreateWnd() {
  // Taken before the window exists, so that later steps cannot change the text that is restored at
  // the end.
  AnsiString text = TextBuf();
  TWinControl::CreateWnd();
  COMBOBOXINFO ci{};
  ci.cbSize = sizeof ci;
  if (GetComboBoxInfo(handle_, &ci)) {
    // A combo box without an edit field can report no item window, or itself; neither may be
    // hooked as an edit, so editHandle_ then stays null.
    if (ci.hwndItem && ci.hwndItem != handle_) {
      editHandle_ = ci.hwndItem;
      editLink_ =
          Controls::SubclassWindow(editHandle_, System::MethodOf<&TCustomComboBox::EditWndProc>(this));
    }
    if (ci.hwndList) {
      listHandle_ = ci.hwndList;
      listLink_ =
          Controls::SubclassWindow(listHandle_, System::MethodOf<&TCustomComboBox::ListWndProc>(this));
    }
  }
  auto saved = std::move(items_->saved_);
  items_->saved_.clear();
  for (auto& e : saved) {
    LRESULT i = sorted_ ? SendMessageA(handle_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.first.c_str()))
                        : SendMessageA(handle_, CB_INSERTSTRING, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(e.first.c_str()));
    // As in the list box, the object follows the index the window reports, because sorting may
    // move the item.
    if (i >= 0)
      SendMessageA(handle_, CB_SETITEMDATA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(e.second));
  }
  if (maxLength_) SendMessageA(handle_, CB_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
  // Selecting an item also sets the text, so the old text is written back only when nothing was
  // selected and the style has an edit field to show it.
  if (savedIndex_ >= 0)
    SendMessageA(handle_, CB_SETCURSEL, static_cast<WPARAM>(savedIndex_), 0);
  else if (style_ == csDropDown || style_ == csSimple)
    SetWindowTextA(handle_, text.c_str());
}
// Takes our procedures off the two child windows. Windows that are already gone are skipped, and
// the cleared fields make a second call harmless.
void TCustomComboBox::UnhookChildren() {
  if (editLink_ && IsWindow(editHandle_)) Controls::RemoveSubclass(editHandle_, editLink_);
  if (listLink_ && IsWindow(listHandle_)) Controls::RemoveSubclass(listHandle_, listLink_);
  editHandle_ = listHandle_ = nullptr;
  editLink_ = listLink_ = 0;
}
void TCustomComboBox::DestroyWnd() {
  // The hooks come off first, while the child windows still exist.
  UnhookChildren();
  std::vector<std::pair<AnsiString, TObject*>> saved;
  Integer n = items_->GetCount();
  for (Integer i = 0; i < n; ++i) saved.push_back({items_->Get(i), items_->GetObject(i)});
  savedIndex_ = ItemIndex();
  TWinControl::DestroyWnd();
  items_->saved_ = std::move(saved);
}
Integer TCustomComboBox::ItemIndex() {
  if (!handle_) return savedIndex_;
  return static_cast<Integer>(SendMessageA(handle_, CB_GETCURSEL, 0, 0));
}
void TCustomComboBox::SetItemIndex(Integer v) {
  if (!handle_) {
    savedIndex_ = v;
    // Without a window nothing else would bring the text in line with the chosen item.
    if (v >= 0 && v < items_->Count()) SetTextBuf(items_->Get(v));
    return;
  }
  SendMessageA(handle_, CB_SETCURSEL, static_cast<WPARAM>(v), 0);
}
void TCustomComboBox::SetStyle(TComboBoxStyle v) {
  if (style_ == v) return;
  style_ = v;
  RecreateWnd();
}
void TCustomComboBox::SetSorted(bool v) {
  if (sorted_ == v) return;
  sorted_ = v;
  RecreateWnd();
}
void TCustomComboBox::SetCharCase(TEditCharCase v) {
  if (charCase_ == v) return;
  charCase_ = v;
  RecreateWnd();
}
void TCustomComboBox::SetMaxLength(Integer v) {
  // Negative limits become 0, which leaves the window its own limit; CreateWnd sends nothing for
  // 0.
  maxLength_ = std::max(0, v);
  if (handle_) SendMessageA(handle_, CB_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
}
bool TCustomComboBox::DroppedDown() {
  return handle_ && SendMessageA(handle_, CB_GETDROPPEDSTATE, 0, 0) != 0;
}
void TCustomComboBox::SetDroppedDown(bool v) {
  SendMessageA(Handle(), CB_SHOWDROPDOWN, v, 0);
}
HWND TCustomComboBox::EditHandle() {
  // The child handles are found in CreateWnd, so the window is made first. The result may still be
  // null for a style without an edit field.
  HandleNeeded();
  return editHandle_;
}
HWND TCustomComboBox::ListHandle() {
  HandleNeeded();
  return listHandle_;
}
void TCustomComboBox::EditWndProc(TMessage& M) {
  ComboWndProc(M, editHandle_);
}
void TCustomComboBox::ListWndProc(TMessage& M) {
  ComboWndProc(M, listHandle_);
}
// Both child windows come here. A return before CallPreviousProc swallows the message, so a key
// used by a handler does not reach the window.
void TCustomComboBox::ComboWndProc(TMessage& M, HWND ComboWnd) {
  // Worked out before the message is passed on, because the handles may be cleared while it is
  // handled.
  const bool edit = ComboWnd == editHandle_;
  const Controls::TSubclassId link = edit ? editLink_ : listLink_;
  switch (M.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (edit && DoKeyDown(M)) return;
      break;
    case WM_CHAR:
      if (DoKeyPress(M)) return;
      // With the list open, Enter and Escape close it and go no further.
      if ((M.WParam == VK_RETURN || M.WParam == VK_ESCAPE) && DroppedDown()) {
        SetDroppedDown(false);
        return;
      }
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (edit && DoKeyUp(M)) return;
      break;
    default:
      break;
  }
  Controls::CallPreviousProc(ComboWnd, link, M);
  // The edit has done its own work by now, so the mouse events are reported after it.
  if (edit) EditMouse(M);
  if (M.Msg == WM_NCDESTROY) {
    // The window went with its combo box; nothing of ours is left on it.
    if (edit) {
      editHandle_ = nullptr;
      editLink_ = 0;
    } else {
      listHandle_ = nullptr;
      listLink_ = 0;
    }
  }
}
void TCustomComboBox::EditMouse(const TMessage& M) {
  // Filters for mouse movement and the left, right and middle buttons, and drops messages that
  // arrive when either window is gone.
  if (M.Msg < WM_MOUSEFIRST || M.Msg > WM_MBUTTONDBLCLK || !editHandle_ || !handle_) return;
  // The edit keeps its own handling (caret, selection, capture); the combo
  // box hears the mouse as if over itself.
  POINT p{static_cast<short>(LOWORD(M.LParam)), static_cast<short>(HIWORD(M.LParam))};
  // The events speak in the combo box's coordinates. The casts to short above keep positions left
  // of or above the edit negative while the mouse is captured.
  MapWindowPoints(editHandle_, handle_, &p, 1);
  const TShiftState shift = KeysToShiftState(static_cast<UINT>(M.WParam));
  if (M.Msg == WM_MOUSEMOVE) {
    MouseMove(shift, p.x, p.y);
    return;
  }
  // From WM_LBUTTONDOWN on, three messages a button: down, up, double click.
  const UINT step = M.Msg - WM_LBUTTONDOWN;
  // WM_RBUTTONUP lies 4 behind WM_LBUTTONDOWN: 4 / 3 = 1 is the second button, the right one, and
  // 4 % 3 = 1 is the release. TMouseButton must therefore run left, right, middle.
  const auto button = static_cast<TMouseButton>(step / 3);
  switch (step % 3) {
    case 0:
      MouseDown(button, shift, p.x, p.y);
      break;
    case 1:
      MouseUp(button, shift, p.x, p.y);
      break;
    default:
      // A double click is reported as one more press, marked with ssDouble.
      MouseDown(button, shift + TShiftState{ssDouble}, p.x, p.y);
      break;
  }
}
void TCustomComboBox::SetItemHeight(Integer v) {
  if (v <= 0 || v == itemHeight_) return;
  itemHeight_ = v;
  if (style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable) RecreateWnd();
}
Integer TCustomComboBox::GetItemHt() {
  // For owner-drawn styles the stored height is what CNMeasureItem hands out; otherwise the window
  // knows the height it took from its font.
  if (style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable || !HandleAllocated()) return itemHeight_;
  return static_cast<Integer>(SendMessageA(handle_, CB_GETITEMHEIGHT, 0, 0));
}
void TCustomComboBox::ChangeScale(Integer M, Integer D) {
  // Scaling 16 by 120 / 96 gives 20. A divisor of 0 or equal factors leave the height alone.
  if (M != D && D != 0) itemHeight_ = MulDiv(itemHeight_, M, D);
  TWinControl::ChangeScale(M, D);
  // Owner-drawn heights are asked for when the window is made, so the new value needs a new
  // window.
  if (handle_ && (style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable)) RecreateWnd();
}
void TCustomComboBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  canvas_->FillRect(Rect);
  if (Index >= 0 && Index < items_->Count()) canvas_->TextOut(Rect.Left + 2, Rect.Top, items_->Get(Index));
}
void TCustomComboBox::MeasureItem(Integer Index, Integer& Height) {
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}
void TCustomComboBox::CNDrawItem(TMessage& M) {
  const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(M.LParam);
  // The ODS_ bits are in TOwnerDrawState's order.
  TOwnerDrawState st = TOwnerDrawState::FromBits(d->itemState & 0x13FFu);
  auto index = static_cast<Integer>(static_cast<int>(d->itemID));
  // The lock is held while the canvas works on the message's DC. Both ways out have to give up the
  // DC first and unlock after it.
  canvas_->Lock();
  canvas_->SetHandle(d->hDC);
  canvas_->Font()->Assign(font_);
  canvas_->Brush()->Assign(brush_);
  // The field of an empty box comes with a negative index and keeps its normal colours even when
  // it is marked as selected.
  if (index >= 0 && st.Contains(odSelected)) {
    canvas_->Brush()->SetColor(clHighlight);
    canvas_->Font()->SetColor(clHighlightText);
  }
  TRect r{d->rcItem.left, d->rcItem.top, d->rcItem.right, d->rcItem.bottom};
  try {
    if (index >= 0)
      DrawItem(index, r, st);
    else
      canvas_->FillRect(r);
    if (st.Contains(odFocused)) DrawFocusRect(d->hDC, &d->rcItem);
  } catch (...) {
    canvas_->SetHandle(nullptr);
    canvas_->Unlock();
    throw;
  }
  canvas_->SetHandle(nullptr);
  canvas_->Unlock();
  M.Result = 1;
}
void TCustomComboBox::CNMeasureItem(TMessage& M) {
  auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(M.LParam);
  Integer h = itemHeight_;
  // An item number of -1 asks for the height of the selection field; the cast keeps it negative
  // for the handler.
  if (style_ == csOwnerDrawVariable) MeasureItem(static_cast<Integer>(static_cast<int>(mi->itemID)), h);
  mi->itemHeight = static_cast<UINT>(std::max(0, h));
  M.Result = 1;
}
// Finds the first item that begins with AnItem and makes it current. True tells KeyPress that the
// typed key has been dealt with; empty text clears the selection and gives false.
bool TCustomComboBox::SelectItem(const AnsiString& AnItem) {
  if (AnItem.empty()) {
    SetItemIndex(-1);
    Change();
    return false;
  }
  auto idx = static_cast<Integer>(SendMessageA(Handle(), CB_FINDSTRING, static_cast<WPARAM>(-1),
                                               reinterpret_cast<LPARAM>(AnItem.c_str())));
  if (idx == CB_ERR) return false;
  // Compared before the selection is set, as afterwards the two would always match.
  bool changed = idx != ItemIndex();
  SendMessageA(handle_, CB_SETCURSEL, static_cast<WPARAM>(idx), 0);
  if (style_ == csDropDown || style_ == csSimple) {
    // The typed part is kept as typed and the rest comes from the item: "ap" with the item "Apple"
    // gives "apple", with characters 2 to 5 selected so that the next key replaces them.
    AnsiString full = AnItem + items_->Get(idx).substr(std::min(AnItem.size(), items_->Get(idx).size()));
    SetWindowTextA(handle_, full.c_str());
    SendMessageA(handle_, CB_SETEDITSEL, 0, MAKELPARAM(AnItem.size(), full.size()));
  } else {
    filter_ = AnItem;
  }
  // CB_SETCURSEL sends no CBN_SELCHANGE, so the events are raised here, and only for a real
  // change.
  if (changed) {
    Click();
    Select();
  }
  return true;
}
// Runs the auto-completion. The user's handler comes first and can cancel the key by setting it to
// 0.
void TCustomComboBox::KeyPress(char& Key) {
  TWinControl::KeyPress(Key);
  if (!autoComplete_ || !Key || !HandleAllocated()) return;
  if (style_ == csDropDown || style_ == csSimple) {
    // With an edit field the prefix is the text in it; a drop-down list has none, so filter_
    // itself collects the letters.
    filter_ = GetText();
  } else {
    // Letters typed in a drop-down list build a prefix for half a second.
    if (GetTickCount() - lastTime_ >= 500) filter_.clear();
    lastTime_ = GetTickCount();
  }
  DWORD start = 0, end = 0;
  SendMessageA(handle_, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // Usually the selected part is the completion that SelectItem added behind the typed letters.
  const bool selected = end > start;
  switch (Key) {
    case VK_ESCAPE:
      return;
    case VK_TAB:
      if (autoDropDown_ && DroppedDown()) SetDroppedDown(false);
      return;
    case VK_BACK:
      if (style_ == csDropDown || style_ == csSimple) {
        // Backspace takes the selected completion, else the character
        // before the caret.
        AnsiString text = GetText();
        // For "apple" with 2 to 5 selected, cut is 2 and from is 5, leaving "ap". With no
        // selection and the caret at 3, cut is 2 and from is 3, leaving "aple". At the start of
        // the text nothing is removed.
        size_t cut = selected ? start : (start > 0 ? start - 1 : 0);
        size_t from = selected ? end : start;
        // substr throws for a start behind the end, so both positions are held to the text's
        // length.
        if (cut > text.size()) cut = text.size();
        if (from > text.size()) from = text.size();
        SetWindowTextA(handle_, (text.substr(0, cut) + text.substr(from)).c_str());
        SendMessageA(handle_, CB_SETEDITSEL, 0, MAKELPARAM(cut, cut));
        filter_ = GetText();
      } else if (!filter_.empty()) {
        filter_.pop_back();
      }
      // The deletion is already done, so the key must not reach the edit field as well.
      Key = 0;
      Change();
      return;
    default:
      break;
  }
  // Other control characters add nothing to a prefix. The cast keeps characters above 127, which
  // may be negative as char, from being taken for them.
  if (static_cast<unsigned char>(Key) < 32) return;
  if (autoDropDown_ && !DroppedDown()) SetDroppedDown(true);
  // A key replaces the selected completion: "apple" with 2 to 5 selected and the key "r" gives
  // "apr". Otherwise the key is added to the prefix.
  AnsiString typed = selected && (style_ == csDropDown || style_ == csSimple) ? filter_.substr(0, start) + Key
                                                                              : filter_ + Key;
  // Without a matching item the key stays as it is, and the edit field inserts it in the usual
  // way.
  if (SelectItem(typed)) Key = 0;
}
void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}
void TCustomComboBox::Select() {
  // A selection without an OnSelect handler is reported through Change instead, so one of the two
  // runs.
  if (OnSelect)
    OnSelect(this);
  else
    Change();
}
void TCustomComboBox::DropDown() {
  if (OnDropDown) OnDropDown(this);
}
void TCustomComboBox::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}
void TCustomComboBox::CNCommand(TMessage& M) {
  switch (HIWORD(M.WParam)) {
    case CBN_DBLCLK:
      DblClick();
      break;
    case CBN_EDITCHANGE:
      Change();
      break;
    case CBN_DROPDOWN:
      DropDown();
      break;
    case CBN_SELCHANGE: {
      Integer i = ItemIndex();
      // The notification arrives before the edit field shows the new choice. Writing the text now
      // lets handlers that read it see the chosen item.
      if (i >= 0) SetWindowTextA(handle_, items_->Get(i).c_str());
      Click();
      Select();
      break;
    }
    case CBN_CLOSEUP:
      CloseUp();
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {}

void TButtonControl::SetWordWrap(bool v) {
  if (wordWrap_ == v) return;
  wordWrap_ = v;
  RecreateWnd();
}

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) {
  controlStyle_ = {csSetCaption, csDoubleClicks};
  width_ = 75;
  height_ = 25;
  tabStop_ = true;
  color_ = clBtnFace;
  parentColor_ = false;
  brush_->SetColor(clBtnFace);
}

void TButton::CreateParams(TCreateParams& P) {
  TButtonControl::CreateParams(P);
  CreateSubClass(P, "BUTTON");
  P.Style |= (default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  if (wordWrap_) P.Style |= BS_MULTILINE;
  P.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
  // A new window starts from the default setting; CMFocusChanged adapts active_ as the focus
  // moves.
  active_ = default_;
}

void TButton::SetDefault(bool v) {
  if (default_ == v) return;
  default_ = v;
  if (handle_) {
    TCustomForm* f = Controls::GetParentForm(this);
    TWinControl* focused = f ? f->FocusedControl() : nullptr;
    // While a button has the focus, that button answers Enter, so a new default button does not
    // become active yet. The focused button itself keeps the default look either way.
    active_ = v && !::Is<TButton>(focused);
    SetButtonStyle(active_ || focused == this);
  }
}

void TButton::SetButtonStyle(bool ADefault) {
  if (!handle_) return;
  // The low four bits of a button's style hold its kind. Comparing first saves a message and a
  // repaint when nothing changes.
  LONG_PTR style = GetWindowLongPtrA(handle_, GWL_STYLE) & 0x0F;
  LONG_PTR want = ADefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
  if (style != want) SendMessageA(handle_, BM_SETSTYLE, static_cast<WPARAM>(want), 1);
}

void TButton::Click() {
  if (TCustomForm* f = Controls::GetParentForm(this))
    if (modalResult_ != mrNone) f->SetModalResult(modalResult_);
  TButtonControl::Click();
}

void TButton::CNCommand(TMessage& M) {
  if (HIWORD(M.WParam) == BN_CLICKED) Click();
}

void TButton::CMDialogKey(TMessage& M) {
  // Enter belongs to the active button and Escape to the cancel button, both without Shift, Ctrl
  // or Alt. The key goes on to the base class when the button does not use it or cannot take the
  // focus.
  if (((M.WParam == VK_RETURN && active_) || (M.WParam == VK_ESCAPE && cancel_)) &&
      KeyDataToShiftState(M.LParam).Empty() && CanFocus()) {
    Click();
    M.Result = 1;
    return;
  }
  MX_INHERITED(M);
}

void TButton::CMDialogChar(TMessage& M) {
  if (Menus::IsAccel(static_cast<Word>(M.WParam), GetText()) && CanFocus()) {
    Click();
    M.Result = 1;
    return;
  }
  MX_INHERITED(M);
}

// Moves the default look with the focus: the focused button takes it, the others give it up, and
// when the focus goes to a control that is not a button it returns to the one with default_ set.
void TButton::CMFocusChanged(TMessage& M) {
  auto* focused = reinterpret_cast<TWinControl*>(M.LParam);
  if (focused == this)
    active_ = true;
  else if (::Is<TButton>(focused))
    active_ = false;
  else
    active_ = default_;
  SetButtonStyle(active_);
  MX_INHERITED(M);
}

// ---------------------------------------------------------------------------
TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
  controlStyle_ = {csSetCaption, csDoubleClicks};
  width_ = 97;
  height_ = 17;
  tabStop_ = true;
  color_ = clBtnFace;
  parentColor_ = true;
}

void TCustomCheckBox::CreateParams(TCreateParams& P) {
  TButtonControl::CreateParams(P);
  CreateSubClass(P, "BUTTON");
  // This kind does not change its mark by itself. A click just sends BN_CLICKED, and Toggle
  // decides on the next state, so state_ and the window stay together.
  P.Style |= BS_3STATE;
  if (alignment_ == taLeftJustify) P.Style |= BS_LEFTTEXT;
  if (wordWrap_) P.Style |= BS_MULTILINE;
  P.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

void TCustomCheckBox::CreateWnd() {
  TButtonControl::CreateWnd();
  // The check mark is not a window style, so it has to be sent to each new window.
  SendMessageA(handle_, BM_SETCHECK, static_cast<WPARAM>(state_), 0);
}

void TCustomCheckBox::SetState(TCheckBoxState v) {
  if (state_ == v) return;
  state_ = v;
  if (handle_) SendMessageA(handle_, BM_SETCHECK, static_cast<WPARAM>(state_), 0);
  // A change made by code raises the click as well, unless clicksDisabled_ is set. Setting the
  // present state raises nothing.
  if (!clicksDisabled_) Click();
}

void TCustomCheckBox::SetAlignment(TAlignment v) {
  if (alignment_ == v) return;
  alignment_ = v;
  RecreateWnd();
}

// With allowGrayed_ the order is unchecked, grayed, checked and round again; without it, unchecked
// and checked take turns, and a grayed box becomes checked.
void TCustomCheckBox::Toggle() {
  switch (state_) {
    case cbUnchecked:
      SetState(allowGrayed_ ? cbGrayed : cbChecked);
      break;
    case cbChecked:
      SetState(cbUnchecked);
      break;
    case cbGrayed:
      SetState(cbChecked);
      break;
  }
}

void TCustomCheckBox::CNCommand(TMessage& M) {
  if (HIWORD(M.WParam) == BN_CLICKED) Toggle();
}

void TCustomCheckBox::CMDialogChar(TMessage& M) {
  if (Menus::IsAccel(static_cast<Word>(M.WParam), GetText()) && CanFocus()) {
    SetFocus();
    // The focus may be refused or moved on by a handler; the box changes only if it really
    // arrived.
    if (Focused()) Toggle();
    M.Result = 1;
    return;
  }
  MX_INHERITED(M);
}

// ---------------------------------------------------------------------------
TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) {
  controlStyle_ = {csSetCaption, csDoubleClicks};
  width_ = 113;
  height_ = 17;
  color_ = clBtnFace;
}

void TRadioButton::CreateParams(TCreateParams& P) {
  TButtonControl::CreateParams(P);
  CreateSubClass(P, "BUTTON");
  // Not the automatic kind, so the window leaves both its own mark and its neighbours to
  // SetChecked.
  P.Style |= BS_RADIOBUTTON;
  if (alignment_ == taLeftJustify) P.Style |= BS_LEFTTEXT;
  P.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

void TRadioButton::CreateWnd() {
  TButtonControl::CreateWnd();
  SendMessageA(handle_, BM_SETCHECK, checked_, 0);
}

void TRadioButton::SetChecked(bool v) {
  if (checked_ == v) return;
  checked_ = v;
  // The checked button is the one the Tab key stops at, so a group is entered at its current
  // choice.
  SetTabStop(v);
  if (handle_) SendMessageA(handle_, BM_SETCHECK, v, 0);
  if (v) {
    // Buttons with the same parent form a group. Each of the others is unchecked through this
    // method, which returns at once if it was not checked and does not walk the group for false,
    // so the recursion ends there.
    if (parent_)
      for (Integer i = 0; i < parent_->ControlCount(); ++i)
        if (auto* r = dynamic_cast<TRadioButton*>(parent_->Controls(i)); r && r != this) r->SetChecked(false);
    // The click comes last, when the rest of the group is already unchecked; unchecking raises no
    // click.
    if (!clicksDisabled_) Click();
  }
}

void TRadioButton::CNCommand(TMessage& M) {
  // Clicking a button that is already checked changes nothing and raises no click, since
  // SetChecked returns early.
  if (HIWORD(M.WParam) == BN_CLICKED)
    SetChecked(true);
  else if (HIWORD(M.WParam) == BN_DOUBLECLICKED)
    DblClick();
}

void TRadioButton::CMDialogChar(TMessage& M) {
  if (Menus::IsAccel(static_cast<Word>(M.WParam), GetText()) && CanFocus()) {
    SetFocus();
    if (Focused()) SetChecked(true);
    M.Result = 1;
    return;
  }
  MX_INHERITED(M);
}

// ---------------------------------------------------------------------------
TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
  controlStyle_ = {csAcceptsControls, csCaptureMouse, csClickEvents,
                   csSetCaption,      csDoubleClicks, csReplicatable};
  width_ = 185;
  height_ = 105;
  color_ = clBtnFace;
}

// Leaves room for the caption line at the top and one pixel for the frame on the other sides.
void TCustomGroupBox::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font_->Handle());
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  // The old font goes back in before the DC is released, so that our font is not left selected in
  // it.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  Rect.Top += tm.tmHeight;
  Rect.Left += 1;
  Rect.Right -= 1;
  Rect.Bottom -= 1;
  // A box lower than its caption would give a rectangle turned upside down: at height 10 with a
  // line of 16, Bottom is 9 and Top is 16, so Bottom becomes 16 and the area is empty.
  if (Rect.Bottom < Rect.Top) Rect.Bottom = Rect.Top;
}

void TCustomGroupBox::Paint() {
  TCanvas* c = Canvas();
  c->Font()->Assign(font_);
  Integer h = c->TextHeight("0");
  // The frame begins at half the text height, so its top line runs through the middle of the
  // caption. The height is taken from "0", so it does not depend on the caption.
  RECT r{0, h / 2, width_, height_};
  DrawEdge(c->Handle(), &r, EDGE_ETCHED, BF_RECT);
  AnsiString text = GetText();
  if (!text.empty()) {
    RECT t{8, 0, 0, h};
    // The first call only widens t to the caption, starting 8 pixels in.
    DrawTextA(c->Handle(), text.c_str(), -1, &t, DT_CALCRECT | DT_SINGLELINE);
    c->Brush()->SetColor(color_);
    // The text is drawn with a filled background, which covers the frame line behind the caption.
    SetBkMode(c->Handle(), OPAQUE);
    SetBkColor(c->Handle(), static_cast<COLORREF>(Graphics::ColorToRGB(color_)));
    DrawTextA(c->Handle(), text.c_str(), -1, &t, DT_SINGLELINE);
  }
}

void TCustomGroupBox::CMTextChanged(TMessage&) {
  Invalidate();
  Realign();
}

// ---------------------------------------------------------------------------
namespace Stdctrls {

// Registers the enumerations first and then the classes, with the custom base classes ahead of the
// classes built on them. The names in each enumeration are listed in the order of its values, so a
// new value needs its name at the same place.
void Initialization() {
  RegisterScrollBar();
  Typinfo::RegisterEnum<TTextLayout>("TTextLayout", {"tlTop", "tlCenter", "tlBottom"});
  Typinfo::RegisterEnum<TEditCharCase>("TEditCharCase", {"ecNormal", "ecUpperCase", "ecLowerCase"});
  Typinfo::RegisterEnum<TScrollStyle>("TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"});
  Typinfo::RegisterEnum<TListBoxStyle>(
      "TListBoxStyle",
      {"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable", "lbVirtual", "lbVirtualOwnerDraw"});
  Typinfo::RegisterEnum<TComboBoxStyle>("TComboBoxStyle", {"csDropDown", "csSimple", "csDropDownList",
                                                           "csOwnerDrawFixed", "csOwnerDrawVariable"});
  Typinfo::RegisterEnum<TCheckBoxState>("TCheckBoxState", {"cbUnchecked", "cbChecked", "cbGrayed"});

  Typinfo::Register<TCustomLabel>();
  {
    auto l = Typinfo::Register<TLabel>();
    Publish::Label(l);
  }
  Typinfo::Register<TCustomEdit>();
  {
    auto e = Typinfo::Register<TEdit>();
    Publish::Edit(e);
  }
  Typinfo::Register<TMemoStrings>();
  Typinfo::Register<TCustomMemo>();
  {
    auto m = Typinfo::Register<TMemo>();
    Publish::Memo(m);
  }
  Typinfo::Register<TListBoxStrings>();
  Typinfo::Register<TCustomListBox>();
  {
    auto l = Typinfo::Register<TListBox>();
    // These properties are picked by name from a common set; those special to the list box follow
    // with their own getters and setters.
    Publish::Common(
        l, {"Align",          "Anchors",     "BiDiMode",    "Color",      "Constraints",    "Ctl3D",
            "DragCursor",     "DragKind",    "DragMode",    "Enabled",    "Font",           "ImeName",
            "ParentBiDiMode", "ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint", "PopupMenu",
            "ShowHint",       "TabOrder",    "TabStop",     "Visible",    "OnClick",        "OnDblClick",
            "OnEnter",        "OnExit",      "OnKeyDown",   "OnKeyPress", "OnKeyUp",        "OnMouseDown",
            "OnMouseMove",    "OnMouseUp"});
    l.Prop("BorderStyle", &TListBox::BorderStyle, &TListBox::SetBorderStyle)
        .Default(bsSingle)
        .Prop("IntegralHeight", &TListBox::IntegralHeight, &TListBox::SetIntegralHeight)
        .Default(0)
        .Prop("ItemHeight", &TListBox::ItemHeight, &TListBox::SetItemHeight)
        .Prop("Items", &TListBox::Items, &TListBox::SetItems)
        .Prop("MultiSelect", &TListBox::MultiSelect, &TListBox::SetMultiSelect)
        .Default(0)
        .Prop("Sorted", &TListBox::Sorted, &TListBox::SetSorted)
        .Default(0)
        .Prop("Style", &TListBox::Style, &TListBox::SetStyle)
        .Default(lbStandard)
        .Prop("OnDrawItem", &TListBox::OnDrawItem)
        .Prop("OnMeasureItem", &TListBox::OnMeasureItem);
  }
  Typinfo::Register<TComboBoxStrings>();
  Typinfo::Register<TCustomComboBox>();
  {
    auto c = Typinfo::Register<TComboBox>();
    Publish::ComboBox(c);
  }
  Typinfo::Register<TButtonControl>();
  {
    auto b = Typinfo::Register<TButton>();
    Publish::Button(b);
  }
  Typinfo::Register<TCustomCheckBox>();
  {
    auto c = Typinfo::Register<TCheckBox>();
    Publish::CheckBox(c);
  }
  {
    auto r = Typinfo::Register<TRadioButton>();
    Publish::RadioButton(r);
  }
  Typinfo::Register<TCustomGroupBox>();
  {
    auto g = Typinfo::Register<TGroupBox>();
    Publish::GroupBox(g);
  }
}

void Finalization() {}

}  // namespace Stdctrls
