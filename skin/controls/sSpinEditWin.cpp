/*
 * Puts windows around the spin rules: an edit holds a narrow pair of up and down buttons, and a
 * held button repeats its click on a timer. A click goes from the button to the pair, whose
 * OnUpClick or OnDownClick leads back into the edit, which computes a new value and writes its
 * text. The integer edit keeps its value in the text alone, the decimal edit keeps a number beside
 * the text, and the time picker copies text and selection into a model before an operation and
 * back after it. A value set during loading waits for Loaded, since limits may be read after it.
 * Skin painting goes through cache bitmaps, and a disabled or inactive edit draws the buttons into
 * its own.
 */
#include "skin/controls/sSpinEditWin.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Forms.h"
#include "classlib/win/MessageViews.h"
#include "classlib/win/Messages.h"
#include "classlib/win/PublishFamilies.h"
#include "skin/core/Smessages.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtilsWin.h"

using Smessages::SM_ALPHACMD;

namespace Sspinedit {

namespace {

bool Bordered(const TCustomEdit* e) {
  return e->BorderStyle() == bsSingle;
}

// The frame's width inside the edit: Ctl3D + 1 with a border, else 0.
Integer FrameOf(const TCustomEdit* e) {
  return Bordered(e) ? (e->Ctl3D() ? 2 : 1) : 0;
}

// BeginPaint and EndPaint with nothing between them clear the update region; without that Windows
// would go on sending WM_PAINT for the same area.
void ValidateOnly(HWND h) {
  PAINTSTRUCT ps{};
  BeginPaint(h, &ps);
  EndPaint(h, &ps);
}

void SendFadeEnded(TControl* c) {
  c->Perform(SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accStopFade), 0);
}

}  // namespace

// ---------------------------------------------------------------------------
TacRepeatTimer::TacRepeatTimer(TComponent* AOwner) : TacClockTimer(AOwner) {
  // The timer starts switched off; MouseDown sets the interval first and enables it afterwards.
  TTimer::SetEnabled(false);
}

// pair_ is null when the owner is not a TsSpinButton, so the drawing code tests it before asking
// for the edit.
TsTimerSpeedButton::TsTimerSpeedButton(TComponent* AOwner)
    : TsSpeedButton(AOwner), pair_(dynamic_cast<TsSpinButton*>(AOwner)) {}

TsTimerSpeedButton::~TsTimerSpeedButton() {
  // Freed here, while this class's part of the object still exists, because the timer's handler is
  // a method of this class.
  System::Free(repeatTimer_);
}

// Starts the repeat for buttons that carry tbAllowTimer. The timer is made at the first press and
// reused later. A button held for 700 ms clicks at about 400, 500, 600 and 700 ms.
void TsTimerSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TsSpeedButton::MouseDown(Button, Shift, X, Y);
  SetDown(true);
  if (!TimeBtnState.Contains(tbAllowTimer)) return;
  if (!repeatTimer_) {
    repeatTimer_ = new TacRepeatTimer(this);
    repeatTimer_->SetOnTimer(System::MethodOf<&TsTimerSpeedButton::TimerExpired>(this));
  }
  // Switched off before the interval changes, so a new press waits the whole FirstRepeatMs and
  // does not carry on with the short interval left by the last press.
  repeatTimer_->Enable(false);
  repeatTimer_->SetInterval(FirstRepeatMs);
  repeatTimer_->Enable(true);
}

void TsTimerSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  SetDown(false);
  TsSpeedButton::MouseUp(Button, Shift, X, Y);
  if (repeatTimer_) repeatTimer_->Enable(false);
}

void TsTimerSpeedButton::TimerExpired(TObject*) {
  // Set at each tick, but only the first one after a press changes anything, from 400 to 100 ms.
  repeatTimer_->SetInterval(RepeatMs);
  // A tick that arrives when the button no longer holds the mouse must not change the value.
  if (!MouseCapture()) return;
  try {
    Click();
  } catch (...) {
    // A click handler that throws would otherwise be called again at the next tick, raising the
    // same error every 100 ms.
    repeatTimer_->Enable(false);
    throw;
  }
}

// Lends the button a related section when the skin has no PairSection: SPEEDBUTTON is tried first,
// then BUTTON, and the index, border and textures of the first one found are copied into the skin
// data. Nothing happens without an active skin, when the index is already valid or when the button
// was given another section name. If neither is found the index stays invalid, which PrepareCache
// handles.
void TsTimerSpeedButton::TakeKinSection() {
  TsCommonData* d = SkinData();
  TsSkinManager* m = d->GetSkinManager();
  if (!m || !m->Active() || m->IsValidSkinIndex(d->SectionIndex) || d->SkinSection() != PairSection) return;
  for (const char* kin : {"SPEEDBUTTON", "BUTTON"}) {
    const Integer i = m->GetSkinIndex(kin);
    if (!m->IsValidSkinIndex(i)) continue;
    d->SectionIndex = i;
    d->BorderMaskIndex = m->Sections[size_t(i)].BorderImage;
    d->TextureIndex = m->GetTextureIndex(i, kin, "PATTERN");
    d->HotTextureIndex = m->GetTextureIndex(i, kin, "HOTPATTERN");
    // The cache may have been painted without this section, so it has to be built again.
    d->BackgroundStale = true;
    return;
  }
}

// Returns the first candidate whose contrast with Face is at least 3, in the order preferred
// colour, own font, own hot font, the edit's font, global font. When none reaches it, black or
// white is taken, whichever contrasts more, and black wins a tie.
TColor TsTimerSpeedButton::ReadableArrow(TColor Preferred, TColor Face) {
  constexpr double readable = 3.0;
  std::vector<TColor> choices{Preferred};
  TsCommonData* d = SkinData();
  TsSkinManager* m = d->GetSkinManager();
  if (m && m->IsValidSkinIndex(d->SectionIndex)) {
    const TsGeneralData& own = m->Sections[size_t(d->SectionIndex)];
    choices.push_back(own.FontColor.Color);
    choices.push_back(own.HotFontColor.Color);
    TsBaseSpinEdit* edit = pair_ ? pair_->OwnerEdit() : nullptr;
    if (edit && m->IsValidSkinIndex(edit->SkinData()->SectionIndex))
      choices.push_back(m->Sections[size_t(edit->SkinData()->SectionIndex)].FontColor.Color);
    choices.push_back(m->GetGlobalFontColor());
  }
  for (TColor c : choices) {
    // clNone stands for no colour and cannot be measured. The others may be system colour
    // constants, so they are turned into plain RGB before the contrast is taken.
    if (c == clNone) continue;
    c = Graphics::ColorToRGB(c);
    if (Sgraphutils::ColourContrast(c, Face) >= readable) return c;
  }
  return Sgraphutils::ColourContrast(0, Face) >= Sgraphutils::ColourContrast(0xFFFFFF, Face)
             ? TColor(0)
             : TColor(0xFFFFFF);
}

bool TsTimerSpeedButton::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  // Taken before the base handling so that it works with a valid index, and once more after it in
  // case the command has reset the index. The second call returns at once if the index is still
  // valid.
  TakeKinSection();
  const bool r = TsSpeedButton::CtlSkinCommand(Step, Message);
  TakeKinSection();
  return r;
}

void TsTimerSpeedButton::Paint() {
  if (ComponentState().Contains(csDestroying) || Loading()) return;
  TakeKinSection();
  TsSpeedButton::Paint();
  if (!TimeBtnState.Contains(tbFocusRect)) return;
  TRect r = Rect(3, 3, Width() - 3, Height() - 3);
  // The focus rectangle moves with the pressed face: on an 18 by 10 button it is 3, 3, 15, 7 at
  // rest and 4, 4, 16, 8 when down.
  if (Down()) r = Rect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
  Canvas()->DrawFocusRect(r);
}

// A button with its own glyph is left to the base class; an empty glyph means an arrow. Its colour
// is chosen in steps: the button's font or grey, then a skin colour, and last, for an enabled
// button, a check against the face really painted.
void TsTimerSpeedButton::DrawGlyph() {
  if (!Glyph()->Empty()) {
    TsSpeedButton::DrawGlyph();
    return;
  }
  TsBaseSpinEdit* edit = pair_ ? pair_->OwnerEdit() : nullptr;
  TsCommonData* d = SkinData();
  TsSkinManager* m = d->GetSkinManager();
  TColor c = Enabled() ? Font()->Color() : TColor(clGrayText);
  const bool skinned = Skinned();
  // An edit with a custom font keeps the skin's colours out, so the arrow stays in the button's
  // own font colour.
  if (skinned && m && m->IsValidSkinIndex(d->SectionIndex) && edit && !edit->SkinData()->CustomFont()) {
    const Integer state = CurrentState();
    const TsGeneralData& own = m->Sections[size_t(d->SectionIndex)];
    // At rest the arrow takes the text colour of the edit, so that both look alike. In the other
    // states it takes the button's own hot colour, or its normal one if the section has just one
    // state.
    if (state == 0) {
      const Integer es = edit->SkinData()->SectionIndex;
      if (m->IsValidSkinIndex(es)) c = m->Sections[size_t(es)].FontColor.Color;
    } else {
      c = own.StateCount > 1 ? own.HotFontColor.Color : own.FontColor.Color;
    }
  }
  // The arrow goes into the cache in a skinned paint and straight to the button otherwise. The
  // face pixel below must be read from the same canvas, before the arrow covers the centre.
  TCanvas* canvas = skinned && d->CacheBitmap ? d->CacheBitmap->Canvas() : Canvas();
  // The face under the arrow as painted: a skin's text colour may not show
  // on a face of another section or on the system's.
  if (Enabled()) {
    const COLORREF face = GetPixel(canvas->Handle(), Width() / 2, Height() / 2);
    // GetPixel gives CLR_INVALID when the point lies outside the clipping region; the colour
    // chosen so far is then used unchecked.
    if (face != CLR_INVALID) c = ReadableArrow(Graphics::ColorToRGB(c), TColor(face));
  }
  Sgraphutils::DrawSystemArrow(canvas, Rect(0, 0, Width(), Height()),
                               Upper ? Sgraphutils::TacArrowDir::Up : Sgraphutils::TacArrowDir::Down, c);
}

// Returns false when no cache bitmap could be started, and leaves BackgroundStale as it was in
// that case.
bool TsTimerSpeedButton::PrepareCache() {
  TakeKinSection();
  TsCommonData* d = SkinData();
  TsSkinManager* m = d->GetSkinManager();
  if (m && m->IsValidSkinIndex(d->SectionIndex)) return TsSpeedButton::PrepareCache();
  // A skin without the buttons' section: the system's push button, not an
  // empty (black) cache with the arrow lost on it.
  TCacheInfo ci;
  TBitmap* bmp = Acctlprotocol::BeginCache(d, Parent(), ci);
  if (!bmp) return false;
  RECT r{0, 0, Width(), Height()};
  DrawFrameControl(bmp->Canvas()->Handle(), &r, DFC_BUTTON, DFCS_BUTTONPUSH | (Down() ? DFCS_PUSHED : 0));
  // The arrow is drawn here in system colours to match the system face, and not through DrawGlyph.
  // With a glyph set, DrawGlyph goes straight to the base drawing.
  if (Glyph()->Empty()) {
    const TColor c = Enabled() ? TColor(clBtnText) : TColor(clGrayText);
    Sgraphutils::DrawSystemArrow(bmp->Canvas(), Rect(0, 0, Width(), Height()),
                                 Upper ? Sgraphutils::TacArrowDir::Up : Sgraphutils::TacArrowDir::Down, c);
  } else {
    DrawGlyph();
  }
  d->BackgroundStale = false;
  return true;
}

// Copies the button into a foreign DC at P, which is how the edit gets the pair into its own
// cache. The cache is prepared again on each call, and nothing is copied if there is still no
// bitmap.
void TsTimerSpeedButton::PaintTo(HDC DC, TPoint P) {
  PrepareCache();
  if (TBitmap* b = SkinData()->CacheBitmap)
    BitBlt(DC, P.X, P.Y, Width(), Height(), b->Canvas()->Handle(), 0, 0, SRCCOPY);
}

// ---------------------------------------------------------------------------
TsSpinButton::TsSpinButton(TComponent* AOwner) : TWinControl(AOwner) {
  // Null when the pair stands on a form by itself; the skin and message handling below tests for
  // that and then works without an edit.
  ownerEdit_ = dynamic_cast<TsBaseSpinEdit*>(AOwner);
  SetControlStyle(ControlStyle() - TControlStyle{csAcceptsControls, csSetCaption});
  upButton_ = CreateButton(true);
  downButton_ = CreateButton(false);
  DefaultGlyphs();
  SetWidth(PairWidth);
  focusedButton_ = upButton_;
  SetTabStop(false);
}

TsTimerSpeedButton* TsSpinButton::CreateButton(bool Up) {
  auto* b = new TsTimerSpeedButton(this);
  // A C++ new does not run AfterConstruction, so the creator has to call it.
  b->AfterConstruction();
  b->Upper = Up;
  b->SkinData()->SetSkinSection(PairSection);
  b->OnClick = System::MethodOf<&TsSpinButton::BtnClick>(this);
  b->OnMouseDown = System::MethodOf<&TsSpinButton::BtnMouseDown>(this);
  b->SetNumGlyphs(1);
  b->SetVisible(true);
  b->SetEnabled(true);
  b->SetFlat(false);
  b->SetTransparent(true);
  // This flag is what lets MouseDown start the repeat timer.
  b->TimeBtnState = TTimeBtnState{tbAllowTimer};
  b->SetParent(this);
  return b;
}

// Assigning null empties a glyph, and an empty glyph is what makes DrawGlyph paint the arrow.
void TsSpinButton::DefaultGlyphs() {
  if (upButton_) upButton_->Glyph()->Assign(nullptr);
  if (downButton_) downButton_->Glyph()->Assign(nullptr);
}

void TsSpinButton::SetUpGlyph(TBitmap* Value) {
  upButton_->SetGlyph(Value);
}

void TsSpinButton::SetDownGlyph(TBitmap* Value) {
  downButton_->SetGlyph(Value);
}

void TsSpinButton::SetFocusControl(TWinControl* Value) {
  focusControl_ = Value;
  // Asks to be told when the control is destroyed. Notification then clears the pointer, which
  // BtnMouseDown would otherwise use after the control is gone.
  if (Value) Value->FreeNotification(this);
}

void TsSpinButton::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == focusControl_) focusControl_ = nullptr;
}

// Raises W to at least MinPairWidth and stacks the two buttons; H is never changed. With H 21 the
// upper button gets 10 and the lower one starts at y 10. While loading, without both buttons or at
// height 0 nothing is laid out and both sizes pass through as they came.
void TsSpinButton::AdjustSize(Integer& W, Integer& H) {
  if (!upButton_ || !downButton_ || ComponentState().Contains(csLoading) || H == 0) return;
  W = std::max(W, MinPairWidth);
  const TacPairSplit s = SplitPair(H);
  upButton_->SetBounds(0, 0, W, s.Upper);
  downButton_->SetBounds(0, s.Upper, W, s.Lower);
}

void TsSpinButton::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // The sizes are corrected before the base call, so the window never gets a width below the
  // minimum.
  AdjustSize(AWidth, AHeight);
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TsSpinButton::Loaded() {
  TWinControl::Loaded();
  Integer w = Width(), h = Height();
  // SetBounds skipped the layout during loading, so it is made up for here. The base SetBounds is
  // then called by name, as the buttons are already in place.
  AdjustSize(w, h);
  if (w != Width() || h != Height()) TWinControl::SetBounds(Left(), Top(), w, h);
  // Only a spin edit's pair takes its owner's manager.
  if (ownerEdit_) {
    TsSkinManager* m = ownerEdit_->SkinData()->GetSkinManager();
    upButton_->SkinData()->SetSkinManager(m);
    downButton_->SkinData()->SetSkinManager(m);
  }
}

// A left press decides where the focus goes. If the pair is a tab stop, the pressed button becomes
// its focused one. The focus then moves to focusControl_ if that is a tab stop, else to the pair
// itself. Inside an edit the pair starts with TabStop off and the edit as focusControl_, so
// pressing an arrow puts the focus into the edit.
void TsSpinButton::BtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState, Integer, Integer) {
  if (Button != mbLeft) return;
  auto* b = dynamic_cast<TsTimerSpeedButton*>(static_cast<TComponent*>(Sender));
  if (b && b != focusedButton_ && TabStop() && CanFocus()) {
    focusedButton_->TimeBtnState -= TTimeBtnState{tbFocusRect};
    focusedButton_ = b;
    // If the pair has no focus yet, the flag is left to WM_SETFOCUS, which sets it on the button
    // chosen here.
    if (Focused()) {
      focusedButton_->TimeBtnState += TTimeBtnState{tbFocusRect};
      Invalidate();
    }
  }
  if (focusControl_ && focusControl_->TabStop() && focusControl_->CanFocus() && !focusControl_->Focused())
    focusControl_->SetFocus();
  else if (TabStop() && !Focused() && CanFocus())
    SetFocus();
}

void TsSpinButton::BtnClick(TObject* Sender) {
  if (Sender == upButton_ && OnUpClick) OnUpClick(this);
  if (Sender == downButton_ && OnDownClick) OnDownClick(this);
}

void TsSpinButton::PaintTo(HDC DC, TPoint P) {
  upButton_->PaintTo(DC, P);
  downButton_->PaintTo(DC, TPoint(P.X, P.Y + upButton_->Height()));
}

void TsSpinButton::WndProc(TMessage& Message) {
  Acctlprotocol::Dispatch(static_cast<IacSkinnedGraphic&>(*this), Message);
}

TsSkinManager* TsSpinButton::CtlManager() {
  return ownerEdit_ ? ownerEdit_->SkinData()->GetSkinManager() : nullptr;
}

bool TsSpinButton::CtlSkinned() {
  return ownerEdit_ && ownerEdit_->SkinData()->Skinned();
}

bool TsSpinButton::CtlSkinCommand(Acctlprotocol::TacCmdStep, TMessage& Message) {
  // The owner edit passes its commands on to the buttons itself.
  CtlAncestor(Message);
  return true;
}

// Answers some skin commands before the common handling; true means the command is done.
// accParentUpdated is ended here without any work, because the edit repaints the pair itself when
// it gets that command.
bool TsSpinButton::CtlCommandFirst(TMessage& Message) {
  switch (Smessages::AlphaCode(Message.WParam)) {
    case Smessages::accParentUpdated:
      return true;
    case Smessages::accQueryStale:
      Message.Result = ownerEdit_ && ownerEdit_->SkinData()->UpdatingFlag ? 1 : 0;
      return true;
    case Smessages::accQueryBGInfo: {
      auto* info = reinterpret_cast<PacBGInfo>(Message.LParam);
      if (!ownerEdit_ || !info) return true;
      TsCommonData* d = ownerEdit_->SkinData();
      const Integer e = FrameOf(ownerEdit_);
      info->Kind = btCache;
      info->BackColor =
          TColor(ownerEdit_->Perform(SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accQueryBGColor), 0));
      info->Bitmap = d->CacheBitmap;
      // Left and Top count from the edit's client area, while its cache covers the whole window
      // with the frame. With a 3D border and Left 78 the frame is 2 and the origin's X is 80.
      info->Origin = TPoint(Left() + e, Top() + e);
      return true;
    }
    default:
      return false;
  }
}

// The pair's own messages, shared by the skinned and the unskinned path. True means the message is
// finished; where the ancestor must see it too, it is called first.
bool TsSpinButton::PairMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE: {
      CtlAncestor(Message);
      Integer w = Width(), h = Height();
      AdjustSize(w, h);
      // Setting only a size that differs keeps WM_SIZE from setting itself off without end: on the
      // second pass the width is already 15 or more and nothing changes.
      if (w != Width() || h != Height()) TWinControl::SetBounds(Left(), Top(), w, h);
      Message.Result = 0;
      return true;
    }
    case WM_SETFOCUS:
      CtlAncestor(Message);
      focusedButton_->TimeBtnState += TTimeBtnState{tbFocusRect};
      focusedButton_->Invalidate();
      return true;
    case WM_KILLFOCUS:
      CtlAncestor(Message);
      focusedButton_->TimeBtnState -= TTimeBtnState{tbFocusRect};
      focusedButton_->Invalidate();
      return true;
    case WM_GETDLGCODE:
      // Claims the arrow keys, which a dialog would otherwise use to move between controls.
      Message.Result = DLGC_WANTARROWS;
      return true;
    case WM_ERASEBKGND:
      if (ownerEdit_ && !ownerEdit_->Enabled()) {
        // A result of 1 tells Windows the background is already erased, so nothing is wiped under
        // a disabled edit's buttons.
        Message.Result = 1;
        return true;
      }
      return false;
    case CM_ENABLEDCHANGED:
      CtlAncestor(Message);
      // A form reader sets Enabled after the glyphs it has just read.
      if (!ComponentState().Contains(csLoading)) DefaultGlyphs();
      return true;
    default:
      return false;
  }
}

bool TsSpinButton::CtlUnskinned(TMessage& Message) {
  return PairMessage(Message);
}

bool TsSpinButton::CtlMessage(TMessage& Message) {
  if (Message.Msg == WM_PAINT && ownerEdit_ && !ownerEdit_->Enabled()) {
    // The disabled edit shows the buttons in its own cache.
    ValidateOnly(Handle());
    return true;
  }
  return PairMessage(Message);
}

void TsSpinButton::CtlAfterTail(TMessage&) {}

// ---------------------------------------------------------------------------
TsBaseSpinEdit::TsBaseSpinEdit(TComponent* AOwner) : TsEdit(AOwner) {
  // csAcceptsControls is on only while the pair is put into the edit; the last line of the
  // constructor takes it away again, so the finished edit does not accept other controls in a
  // designer.
  SetControlStyle(ControlStyle() - TControlStyle{csSetCaption} + TControlStyle{csAcceptsControls});
  button_ = new TsSpinButton(this);
  button_->AfterConstruction();
  button_->SetVisible(false);
  button_->SetParent(this);
  button_->SetFocusControl(this);
  button_->OnUpClick = System::MethodOf<&TsBaseSpinEdit::UpThunk>(this);
  button_->OnDownClick = System::MethodOf<&TsBaseSpinEdit::DownThunk>(this);
  button_->DefaultGlyphs();
  button_->SetVisible(true);
  SetControlStyle(ControlStyle() - TControlStyle{csAcceptsControls});
}

TsBaseSpinEdit::~TsBaseSpinEdit() {
  // Freed with the owned components.
  button_ = nullptr;
}

// Drops pointers to components that are going away. button_ can therefore be null while the edit
// still lives, which is why so many methods here test it.
void TsBaseSpinEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TsEdit::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == button_) button_ = nullptr;
  if (AComponent == nextTabControl_) nextTabControl_ = nullptr;
  if (AComponent == prevTabControl_) prevTabControl_ = nullptr;
}

// Reports no children, so a form writer does not store the inner pair as a control of its own.
void TsBaseSpinEdit::GetChildren(TGetChildProc, TComponent*) {}

void TsBaseSpinEdit::Beep() {
  Sysutils::Beep();
}

void TsBaseSpinEdit::CreateParams(TCreateParams& Params) {
  TsEdit::CreateParams(Params);
  // Indexed by alignment_, so the order must follow TAlignment: left, right, centre.
  static const DWORD kAlign[] = {ES_LEFT, ES_RIGHT, ES_CENTER};
  // ES_MULTILINE is needed because Windows honours EM_SETRECTNP only in multiline edits, and
  // SetEditRect depends on it. WS_CLIPCHILDREN keeps the edit from painting over the pair.
  Params.Style |= ES_MULTILINE | WS_CLIPCHILDREN | kAlign[alignment_];
}

void TsBaseSpinEdit::CreateWnd() {
  TsEdit::CreateWnd();
  // A new window starts with the default text rectangle, so it has to be set after each creation,
  // also after the one SetAlignment causes.
  SetEditRect();
}

void TsBaseSpinEdit::Loaded() {
  TsEdit::Loaded();
  if (button_) {
    button_->SetVisible(showSpinButtons_);
    button_->DefaultGlyphs();
  }
  SetEditRect();
}

void TsBaseSpinEdit::SetAlignment(TAlignment Value) {
  if (!Acctlprotocol::Store(alignment_, Value)) return;
  // The alignment is a window style that only CreateParams applies, so an existing window must be
  // made anew.
  if (HandleAllocated()) RecreateWnd();
}

void TsBaseSpinEdit::SetShowSpinButtons(bool Value) {
  showSpinButtons_ = Value;
  if (button_) button_->SetVisible(Value);
  SetEditRect();
  skinData_->Invalidate();
}

// Keeps the text from running under the pair by narrowing the edit's formatting rectangle.
// EM_SETRECTNP does this without a repaint. Before the window exists the call does nothing, and
// CreateWnd makes it again.
void TsBaseSpinEdit::SetEditRect() {
  if (!HandleAllocated() || !button_) return;
  RECT r{};
  SendMessageA(Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  r = RECT{0, 0, EditRectRight(Width(), button_->Width(), button_->Visible()), ClientHeight() + 1};
  SendMessageA(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
  SendMessageA(Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
}

Integer TsBaseSpinEdit::Inset() const {
  return FrameOf(this);
}

// The base class sees the key first and may clear it. Up and Down step the value. Tab and Enter go
// to nextTabControl_, or with Shift to prevTabControl_, if one is set. Without a target Tab asks
// the form for its next or previous control, and Enter goes on as an ordinary key.
void TsBaseSpinEdit::KeyDown(Word& Key, TShiftState Shift) {
  TsEdit::KeyDown(Key, Shift);
  if (Key == VK_UP) UpClick(this);
  if (Key == VK_DOWN) DownClick(this);
  if (Key == VK_TAB || Key == VK_RETURN) {
    const bool back = Shift.Contains(ssShift);
    TWinControl* target = back ? prevTabControl_ : nextTabControl_;
    if (target) {
      Key = 0;
      target->SetFocus();
    } else if (Key == VK_TAB) {
      if (TCustomForm* f = Controls::GetParentForm(this))
        if (f->HandleAllocated()) SendMessageA(f->Handle(), WM_NEXTDLGCTL, back ? 1 : 0, 0);
      return;
    }
  }
  if (Key != 0) SetEditRect();
}

void TsBaseSpinEdit::KeyPress(char& Key) {
  // The check runs on a copy because IsValidChar may clear its argument. A character that is valid
  // and not cleared goes to the base edit. A cleared one is swallowed. One that is refused but not
  // cleared beeps and stays in Key, so the window still types it.
  char copy = Key;
  const bool valid = IsValidChar(copy);
  if (valid && copy != 0) {
    TsEdit::KeyPress(Key);
    return;
  }
  if (copy == 0) Key = 0;
  if (!valid) Beep();
}

bool TsBaseSpinEdit::IsValidChar(char& Key) {
  const TacCharCheck c = BaseValidChar(Key, allowNegative_, editorEnabled_, Sysutils::DecimalSeparator);
  if (c.Cleared) Key = 0;
  return c.Valid;
}

// Composes the whole edit in the cache from back to front: background and frame, custom colour,
// text, buttons. The disabled effect comes last so that it covers all of them. False means the
// parent's background is not ready or there is no bitmap; the cache then still counts as stale.
bool TsBaseSpinEdit::PrepareCache() {
  TacBGInfo info;
  Sgraphutils::GetBGInfo(info, Parent(), false);
  if (info.Kind == btNotReady) return false;
  Scommondata::InitCacheBmp(skinData_);
  TBitmap* bmp = skinData_->CacheBitmap;
  if (!bmp) return false;
  const TCacheInfo ci = Sgraphutils::BGInfoToCI(info);
  const TPoint pos{Left(), Top()};
  const TRect r = Rect(0, 0, Width(), Height());
  const bool active = Scommondata::ControlIsActive(skinData_);
  if (Bordered(this))
    Sgraphutils::PaintItem(skinData_, ci, true, active ? 1 : 0, r, pos, bmp, false);
  else
    Sgraphutils::PaintItemBG(skinData_, ci, active ? 1 : 0, r, pos, bmp);
  const Integer d = Inset();
  // The fill stays d pixels inside the edges, so the painted frame remains visible.
  if (skinData_->CustomColor())
    Sgraphutils::FillDC(bmp->Canvas()->Handle(), Rect(d, d, Width() - d, Height() - d), Color());
  PaintText();
  if (!Enabled() || !active) {
    if (showSpinButtons_ && button_) {
      bmp->Canvas()->Lock();
      // The pair's position counts from the client area and the cache from the window's corner,
      // hence the added frame width.
      button_->PaintTo(bmp->Canvas()->Handle(), TPoint(button_->Left() + d, button_->Top() + d));
      bmp->Canvas()->Unlock();
    }
    if (!Enabled()) Salphagraph::BmpDisabledKind(bmp, disabledKind_, Parent(), ci, pos);
  }
  skinData_->BackgroundStale = false;
  return true;
}

void TsBaseSpinEdit::PaintText() {
  TBitmap* bmp = skinData_->CacheBitmap;
  if (!bmp) return;
  bmp->Canvas()->Font()->Assign(Font());
  const Integer d = Inset();
  // Room for the pair is kept at the right. An edit 100 wide with a 3D border and a pair of 18 has
  // d 2, so the text runs from 3 to 80.
  TRect r = Rect(d + 1, d + 1, Width() - d - (button_ ? button_->Width() : 0), Height() - d);
  AnsiString text = Text();
  // Masks a password with as many characters as the text has, so the real text never reaches the
  // bitmap.
  if (PasswordChar()) text = AnsiString(text.size(), PasswordChar());
  if (text.empty()) return;
  // DT_VCENTER is taken out so that the text keeps to the top of the rectangle, and DT_NOPREFIX
  // shows an ampersand as it is.
  const UINT flags =
      (Svclutils::GetStringFlags(this, alignment_) & ~UINT(DT_VCENTER)) | DT_SINGLELINE | DT_NOPREFIX;
  bmp->Canvas()->Brush()->SetStyle(bsClear);
  Sgraphutils::acWriteTextEx(bmp->Canvas(), text.c_str(), true, r, flags, skinData_,
                             Scommondata::ControlIsActive(skinData_), skinData_->GetSkinManager());
}

// Cuts the child controls out of the DC's clipping region so that painting the edit leaves them
// alone; the pair alone is not cut out.
void TsBaseSpinEdit::ExcludeChildControls(HDC DC) {
  const Integer e = Bordered(this) ? (Ctl3D() ? 2 : 1) : -1;
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c == button_) continue;
    const TRect b = c->BoundsRect();
    ExcludeClipRect(DC, b.Left + e, b.Top + e, b.Right + e, b.Bottom + e);
  }
}

// Marks both buttons' caches as outdated and stops their fades. With Stale, used when the mouse
// enters or leaves the edit, the hover state is dropped too and they repaint at once. After a
// WM_PAINT they are only marked.
void TsBaseSpinEdit::ButtonsRefresh(bool Stale) {
  if (!button_) return;
  for (TsTimerSpeedButton* b : {button_->UpButton(), button_->DownButton()}) {
    if (Stale) b->SkinData()->MouseOver = false;
    b->SkinData()->BackgroundStale = true;
    SendFadeEnded(b);
    if (Stale) b->Repaint();
  }
}

void TsBaseSpinEdit::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  using Acctlprotocol::TacCmdStep;
  TsEdit::CtlSkinCommand(Step, Message);
  if (!button_) return;
  // The pair does not pass skin commands on, so the edit sends them to both buttons directly,
  // after handling them itself.
  for (TsTimerSpeedButton* b : {button_->UpButton(), button_->DownButton()}) {
    b->Perform(Message.Msg, Message.WParam, Message.LParam);
    if (Step == TacCmdStep::NewSkin)
      b->SetEnabled(true);
    else
      b->Invalidate();
  }
  button_->DefaultGlyphs();
  SetEditRect();
}

// Answers background queries from the edit's own skin data; the pair asks for the colour this way
// when it describes its background. An unskinned edit returns false and leaves the query to the
// common handling.
bool TsBaseSpinEdit::CtlCommandFirst(TMessage& Message) {
  switch (Smessages::AlphaCode(Message.WParam)) {
    case Smessages::accQueryBGColor:
      if (!skinData_->Skinned()) return false;
      Message.Result = LRESULT(Scommondata::GetBGColor(skinData_, 0));
      return true;
    case Smessages::accQueryBGInfo:
      if (!skinData_->Skinned()) return false;
      Scommondata::InitBGInfo(skinData_, reinterpret_cast<PacBGInfo>(Message.LParam), 0);
      return true;
    default:
      return false;
  }
}

bool TsBaseSpinEdit::CtlMessage(TMessage& Message) {
  const bool ended = TsEdit::CtlMessage(Message);
  if (Message.Msg == SM_ALPHACMD && Smessages::AlphaCode(Message.WParam) == Smessages::accParentUpdated &&
      button_)
    button_->Repaint();
  if (Message.Msg == WM_PAINT) {
    // Works out UpdatingFlag afresh after the paint; the pair answers accQueryStale from the same
    // flag.
    skinData_->SetUpdating(skinData_->GetUpdating());
    if (!skinData_->UpdatingFlag && Enabled()) ButtonsRefresh(false);
  }
  return ended;
}

void TsBaseSpinEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PASTE:
    case WM_CUT:
      // Dropped before the window sees it, so neither paste nor cut can change a text the user may
      // not edit.
      if (!editorEnabled_ || ReadOnly()) return;
      break;
    default:
      break;
  }
  TsEdit::WndProc(Message);
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // A multiline edit claims all keys, Tab and Enter among them. Taking the flag out lets a
      // dialog treat them as it does for a single-line edit.
      Message.Result &= ~LRESULT(DLGC_WANTALLKEYS);
      break;
    case WM_SIZE:
      // Keeps the pair at the right edge after a resize. An edit of 100 by 21 with a pair 18 wide
      // puts it at 78, 0 with a height of 17.
      if (button_) button_->SetBounds(Width() - button_->Width() - 4, 0, button_->Width(), Height() - 4);
      SetEditRect();
      break;
    case CM_FONTCHANGED:
      SetEditRect();
      break;
    case WM_SETFOCUS:
      if (AutoSelect()) SelectAll();
      break;
    case CM_ENABLEDCHANGED:
      if (!button_) break;
      button_->SetEnabled(Enabled());
      if (skinData_->Skinned()) {
        // A disabled skinned edit paints the buttons into its cache.
        button_->SetVisible(Enabled() && showSpinButtons_);
      } else {
        button_->UpButton()->SetEnabled(Enabled());
        button_->DownButton()->SetEnabled(Enabled());
      }
      break;
    case CM_COLORCHANGED:
      // The custom colour is painted into the cache, so a new colour needs a new cache before the
      // redraw.
      if (skinData_->CustomColor()) PrepareCache();
      if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      ButtonsRefresh(true);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
TsSpinEdit::TsSpinEdit(TComponent* AOwner) : TsBaseSpinEdit(AOwner) {}

TacTypingFacts TsSpinEdit::Typing() {
  TacTypingFacts f;
  f.Text = Text();
  // The selection is asked only of an existing window; before that the check sees a caret at 0
  // with nothing selected.
  if (HandleAllocated()) {
    f.SelStart = SelStart();
    f.SelLength = SelLength();
  }
  f.EditorEnabled = EditorEnabled();
  f.AllowNegative = AllowNegative();
  return f;
}

void TsSpinEdit::Loaded() {
  TsBaseSpinEdit::Loaded();
  // The form may give the limits after the value: check it against them now.
  // A text that already reads as the value stays as it is (an empty one for 0).
  const std::optional<Integer> loaded = std::exchange(loadedValue_, std::nullopt);
  const Integer shown = Value();
  const Integer v = loaded.value_or(shown);
  if (v != shown || CheckValue(v) != v) SetValue(v);
}

// Outside loading no number is stored: the text is read anew at each call.
Integer TsSpinEdit::Value() {
  if (loadedValue_) return *loadedValue_;
  return ReadInt(Text(), minValue_);
}

Integer TsSpinEdit::CheckValue(Integer NewValue) const {
  return Sspinedit::CheckValue(NewValue, TacIntLimits{minValue_, maxValue_, AllowNegative()});
}

void TsSpinEdit::SetValue(Integer Value) {
  if (Loading()) {
    loadedValue_ = Value;
    return;
  }
  loadedValue_.reset();
  // Without negative numbers a value below 0 becomes 0, or MinValue if that is higher: -5 gives 3
  // with MinValue 3, and 0 with MinValue -10.
  if (Value < 0 && !AllowNegative()) Value = std::max<Integer>(0, minValue_);
  SetText(Sysutils::IntToStr(CheckValue(Value)));
}

void TsSpinEdit::UpClick(TObject* Sender) {
  if (ReadOnly()) {
    Beep();
    return;
  }
  // A handler takes the place of the built-in step, so the value then changes only if the handler
  // changes it. Without one, 9 with increment 5 and limits 0 to 10 steps to 14 and is written as
  // 10.
  if (OnUpClick)
    OnUpClick(Sender);
  else
    SetValue(StepInt(Value(), increment_, 1));
}

void TsSpinEdit::DownClick(TObject* Sender) {
  if (ReadOnly()) {
    Beep();
    return;
  }
  if (OnDownClick)
    OnDownClick(Sender);
  else
    SetValue(StepInt(Value(), increment_, -1));
}

bool TsSpinEdit::IsValidChar(char& Key) {
  const TacCharCheck c = IntValidChar(Key, Typing(), minValue_);
  if (c.Cleared) Key = 0;
  return c.Valid;
}

void TsSpinEdit::WndProc(TMessage& Message) {
  Integer before = 0;
  // Read before the base class lets the window paste, since the old text is gone afterwards.
  if (Message.Msg == WM_PASTE) before = Value();
  TsBaseSpinEdit::WndProc(Message);
  switch (Message.Msg) {
    case CM_EXIT: {
      const AnsiString t = Text();
      // Both can remain from unfinished typing. "-0" reads as 0 and could pass the limit check
      // below unchanged, so the text itself is replaced.
      if (t == "-0" || t == "-") SetText("0");
      const Integer v = Value();
      if (CheckValue(v) != v) SetValue(v);
      break;
    }
    case CM_MOUSEWHEEL: {
      // A result other than 0 means the wheel message has already been used.
      if (ReadOnly() || Message.Result != 0) break;
      const Integer steps = WheelSteps(TCMMouseWheel(Message).WheelDelta());
      // Less than a whole notch gives 0 steps and leaves the text alone, but the message still
      // counts as handled.
      if (steps != 0) SetValue(StepInt(Value(), increment_, steps));
      Message.Result = 1;
      break;
    }
    case WM_PASTE: {
      int v = 0;
      // The whole resulting text is judged, not just the pasted part: "ab" pasted behind "12"
      // gives "12ab", and 12 is written back. The limits are not applied until the focus leaves.
      if (EditorEnabled() && !ReadOnly() && !Sysutils::TryStrToInt(Text(), v))
        SetText(Sysutils::IntToStr(before));
      break;
    }
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
TsDecimalSpinEdit::TsDecimalSpinEdit(TComponent* AOwner) : TsBaseSpinEdit(AOwner) {}

void TsDecimalSpinEdit::Loaded() {
  TsBaseSpinEdit::Loaded();
  // The form may give the limits after the value.
  value_ = ClampWrite(value_, Limits());
  FormatText();
}

TacDecLimits TsDecimalSpinEdit::Limits() const {
  return TacDecLimits{minValue_, maxValue_, AllowNegative()};
}

Extended TsDecimalSpinEdit::CheckValue(Extended NewValue) const {
  return Sspinedit::CheckValue(NewValue, Limits());
}

// While TextChanged is at work the text is the newer source and is read, with 0 for a text that is
// no number. At other times value_ answers, which may hold more decimals than are shown.
Extended TsDecimalSpinEdit::Value() {
  if (!textEditing_) return value_;
  Extended v = 0;
  return Sysutils::TextToFloat(Text(), v) ? v : 0;
}

void TsDecimalSpinEdit::WriteText(const std::string& S) {
  if (HandleAllocated())
    Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(S.c_str()));
  else
    SetText(S);
}

void TsDecimalSpinEdit::SetValue(Extended Value) {
  // While loading the value waits for the limits a form may list after it
  // (Loaded checks it).
  value_ = Loading() ? Value : ClampWrite(Value, Limits());
  // Keeps TextChanged from reading the formatted text back into value_. With 2 places 1.239 shows
  // as 1.24, and the value must stay 1.239.
  valueWriting_ = true;
  // While the user types only the number is stored. Rewriting the text would turn a typed "1" into
  // "1.00" under the caret.
  if (!textEditing_) {
    WriteText(FormatDec(CheckValue(value_), decimalPlaces_));
    if (!Loading() && OnChange) OnChange(this);
  }
  valueWriting_ = false;
}

// Brings the text back to fixed format from value_, without changing the number or calling
// OnChange itself.
void TsDecimalSpinEdit::FormatText() {
  valueWriting_ = true;
  if (!textEditing_) WriteText(FormatDec(CheckValue(value_), decimalPlaces_));
  valueWriting_ = false;
}

void TsDecimalSpinEdit::SetDecimalPlaces(Integer Value) {
  if (!Acctlprotocol::Store(decimalPlaces_, Value)) return;
  // Writing the value again shows it with the new number of places. The parameter hides the method
  // Value, hence this->.
  SetValue(CheckValue(this->Value()));
}

void TsDecimalSpinEdit::UpClick(TObject* Sender) {
  if (ReadOnly()) {
    Beep();
    return;
  }
  const Extended v = Value();
  if (OnUpClick)
    OnUpClick(Sender);
  else
    SetValue(StepDec(v, increment_, 1));
}

void TsDecimalSpinEdit::DownClick(TObject* Sender) {
  if (ReadOnly()) {
    Beep();
    return;
  }
  const Extended v = Value();
  if (OnDownClick)
    OnDownClick(Sender);
  else
    SetValue(StepDec(v, increment_, -1));
}

bool TsDecimalSpinEdit::IsValidChar(char& Key) {
  TacDecTypingFacts f;
  f.Text = Text();
  if (HandleAllocated()) {
    f.SelStart = SelStart();
    f.SelLength = SelLength();
  }
  f.EditorEnabled = EditorEnabled();
  f.AllowNegative = AllowNegative();
  f.DecimalPlaces = decimalPlaces_;
  f.UseSystemDecSeparator = useSystemDecSeparator_;
  const TacCharCheck c = DecValidChar(Key, f, Sysutils::DecimalSeparator);
  if (c.Cleared) Key = 0;
  return c.Valid;
}

// Takes over what the user typed. textEditing_ tells SetValue to clamp and store the number but
// leave the text alone, so with 2 places a typed "2.5" stays "2.5" until the exit makes it "2.50".
// Writes by the class itself and changes during loading are ignored.
void TsDecimalSpinEdit::TextChanged() {
  if (Loading() || valueWriting_) return;
  textEditing_ = true;
  Extended v = 0;
  // A text that is no number (a lone "+", another separator) leaves the
  // value as it was.
  if (ParseDec(Text(), Sysutils::DecimalSeparator, v)) SetValue(v);
  textEditing_ = false;
}

void TsDecimalSpinEdit::Change() {
  // The value is updated before the base class reports the change, so a handler that reads Value
  // sees the new number.
  TextChanged();
  TsBaseSpinEdit::Change();
}

void TsDecimalSpinEdit::WndProc(TMessage& Message) {
  Extended before = 0;
  if (Message.Msg == WM_PASTE) before = Value();
  TsBaseSpinEdit::WndProc(Message);
  switch (Message.Msg) {
    case CM_EXIT: {
      const Extended v = Value();
      // The limits come first and the format second, so the text shown after the exit is that of
      // the corrected value.
      if (CheckValue(v) != v) SetValue(v);
      FormatText();
      break;
    }
    case CM_CHANGED:
      // The message names the control that changed; only the edit's own changes count.
      if (Message.LParam == reinterpret_cast<LPARAM>(static_cast<TObject*>(this))) TextChanged();
      break;
    case CM_MOUSEWHEEL: {
      if (ReadOnly() || Message.Result != 0) break;
      const Integer steps = WheelSteps(TCMMouseWheel(Message).WheelDelta());
      if (steps != 0) SetValue(StepDec(Value(), increment_, steps));
      Message.Result = 1;
      break;
    }
    case WM_PASTE: {
      Extended v = 0;
      // A pasted text that makes no number is replaced by the value from before the paste. It is
      // written unformatted here and gets its fixed places on exit.
      if (EditorEnabled() && !ReadOnly() && !Sysutils::TextToFloat(Text(), v))
        WriteText(Sysutils::FloatToStr(before));
      break;
    }
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
TsTimePicker::TsTimePicker(TComponent* AOwner) : TsBaseSpinEdit(AOwner) {}

// Loads the edit's text, selection and flags into model_. An operation on the text starts with it
// because the user may have typed or clicked since the last one. Caret, HourLimit and ShowSeconds
// live in the model alone and are left as they are.
void TsTimePicker::Pull() {
  model_.Text = Text();
  if (HandleAllocated()) {
    model_.SelStart = SelStart();
    model_.SelLength = SelLength();
  }
  model_.ReadOnly = ReadOnly();
  model_.EditorEnabled = EditorEnabled();
  model_.Loading = Loading();
  model_.CanHighlight = Visible() && !ComponentState().Contains(csDesigning);
}

// Writes back only what differs, the text before the selection, because setting a window's text
// resets its selection. Without a window only the text is written.
void TsTimePicker::Push() {
  if (Text() != model_.Text) SetText(model_.Text);
  if (!HandleAllocated()) return;
  if (SelStart() != model_.SelStart || SelLength() != model_.SelLength)
    SendMessageA(Handle(), EM_SETSEL, WPARAM(model_.SelStart), LPARAM(model_.SelStart + model_.SelLength));
}

TacTimePortion TsTimePicker::Portion() {
  Pull();
  return model_.Portion();
}

bool TsTimePicker::DecodeValue() {
  Pull();
  return model_.DecodeValue();
}

TDateTime TsTimePicker::GetValue() {
  // During loading the held time answers, because the text does not show it yet.
  if (loadedValue_) return *loadedValue_;
  Pull();
  return model_.GetValue();
}

void TsTimePicker::SetValue(TDateTime Value) {
  if (Loading()) {
    loadedValue_ = Value;
    return;
  }
  loadedValue_.reset();
  Pull();
  model_.SetValue(Value);
  Push();
}

void TsTimePicker::SetShowSeconds(bool Value) {
  if (model_.ShowSeconds == Value) return;
  // The time must be read while the model still has the old text length; only then is the flag
  // changed and the text written in the new form, "12:30:45" becoming "12:30".
  const TDateTime t = GetValue();
  model_.ShowSeconds = Value;
  SetValue(t);
  if (!Loading() && Visible()) Repaint();
}

// Only the hour limit changes; the text already shown is not rewritten here.
void TsTimePicker::SetUse12Hour(bool Value) {
  use12Hour_ = Value;
  model_.HourLimit = Value ? 12 : 24;
}

void TsTimePicker::SetPos(Integer P, bool Highlight) {
  Pull();
  model_.SetPos(P, Highlight);
  Push();
}

void TsTimePicker::HighlightPos(Integer P) {
  Pull();
  model_.HighlightPos(P);
  Push();
}

void TsTimePicker::IncPos() {
  Pull();
  model_.IncPos();
  Push();
}

void TsTimePicker::ReplaceAtPos(Integer P, char C) {
  Pull();
  model_.ReplaceAtPos(P, C);
  Push();
}

void TsTimePicker::Loaded() {
  TsBaseSpinEdit::Loaded();
  // The time waits for ShowSeconds, which the form may give after it.
  if (const std::optional<TDateTime> t = std::exchange(loadedValue_, std::nullopt)) SetValue(*t);
  Pull();
  // A fully selected text puts the caret behind the last digit, at 9 with seconds and 6 without.
  // Otherwise the first digit is highlighted.
  if (model_.AllSelected())
    model_.Caret = model_.TextLength() + 1;
  else
    model_.SetPos(1, true);
  if (model_.Text.empty()) model_.Text = model_.EmptyText();
  Push();
}

// The model is pushed back before the beep, and a refusal sounds only if doBeep_ is on.
void TsTimePicker::Step(bool Up) {
  Pull();
  const bool refused = model_.Step(Up);
  Push();
  if (refused && doBeep_) Beep();
}

// Unlike the number edits, the picker's two click methods step without looking for a handler in
// OnUpClick or OnDownClick.
void TsTimePicker::UpClick(TObject*) {
  Step(true);
}

void TsTimePicker::DownClick(TObject*) {
  Step(false);
}

bool TsTimePicker::IsValidChar(char& Key) {
  Pull();
  const bool valid = model_.IsValidChar(Key);
  Push();
  return valid;
}

void TsTimePicker::KeyPress(char& Key) {
  Pull();
  // The callback hands the key to the edit in the middle of the model's work. The window must show
  // the model's state before that, and the model must take in what the edit did after it. TsEdit
  // is called directly, as the model has already made the base edit's check.
  const Sspinedit::TacTimeKeyResult r = Sspinedit::TimeKeyPress(model_, Key, [this](char& k) {
    Push();
    TsEdit::KeyPress(k);
    Pull();
  });
  Push();
  // The base step's beep sounds whatever doBeep_ says; the picker's own depends on it.
  if (r.BaseBeep || (r.Beep && doBeep_)) Beep();
}

void TsTimePicker::KeyDown(Word& Key, TShiftState Shift) {
  Pull();
  bool beep = false;
  // The model goes first and clears the keys it takes, so the base KeyDown does not act on them a
  // second time.
  TimeKeyDown(model_, Key, Shift.Contains(ssShift), beep);
  Push();
  if (beep && doBeep_) Beep();
  TsBaseSpinEdit::KeyDown(Key, Shift);
}

void TsTimePicker::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The base class goes first, so the model reads the selection as the release left it.
  TsBaseSpinEdit::MouseUp(Button, Shift, X, Y);
  Pull();
  TimeMouseUp(model_);
  Push();
}

void TsTimePicker::Change() {
  TsBaseSpinEdit::Change();
}

void TsTimePicker::WndProc(TMessage& Message) {
  TsBaseSpinEdit::WndProc(Message);
  if (Message.Msg == CM_MOUSEWHEEL && !ReadOnly() && Message.Result == 0) {
    const Integer delta = TCMMouseWheel(Message).WheelDelta();
    // One step a message, whatever the delta.
    if (delta < 0) DownClick(this);
    if (delta > 0) UpClick(this);
  }
}

// Start-up ------------------------------------------------------------------
namespace {

// A form writer leaves out a property that equals its Default, so each default must match the
// value a new control starts with.
void RegisterBaseSpin() {
  using E = TsBaseSpinEdit;
  Typinfo::Register<E>()
      .Prop("Alignment", &E::Alignment, &E::SetAlignment)
      .Default(taLeftJustify)
      .Prop("EditorEnabled", &E::EditorEnabled, &E::SetEditorEnabled)
      .Default(1)
      .Prop("ShowSpinButtons", &E::ShowSpinButtons, &E::SetShowSpinButtons)
      .Default(1)
      .Prop("AllowNegative", &E::AllowNegative, &E::SetAllowNegative)
      .Default(1)
      .Prop("NextTabControl", &E::NextTabControl, &E::SetNextTabControl)
      .Prop("PrevTabControl", &E::PrevTabControl, &E::SetPrevTabControl)
      .Prop("OnUpClick", &E::OnUpClick)
      .Prop("OnDownClick", &E::OnDownClick);
}

}  // namespace

// Has to run before a form with these controls is read. The base edit is registered ahead of the
// three edits derived from it.
void Initialization() {
  auto sb = Typinfo::Register<TsSpinButton>();
  sb.Prop("UpGlyph", &TsSpinButton::UpGlyph, &TsSpinButton::SetUpGlyph)
      .Prop("DownGlyph", &TsSpinButton::DownGlyph, &TsSpinButton::SetDownGlyph)
      .Prop("FocusControl", &TsSpinButton::FocusControl, &TsSpinButton::SetFocusControl)
      .Prop("OnUpClick", &TsSpinButton::OnUpClick)
      .Prop("OnDownClick", &TsSpinButton::OnDownClick);
  Publish::Common(sb, {"Align",      "Anchors",   "Constraints", "Ctl3D",          "DragCursor", "DragKind",
                       "DragMode",   "Enabled",   "ParentCtl3D", "ParentShowHint", "PopupMenu",  "ShowHint",
                       "TabOrder",   "TabStop",   "Visible",     "OnEnter",        "OnExit",     "OnDragDrop",
                       "OnDragOver", "OnEndDock", "OnEndDrag",   "OnStartDock",    "OnStartDrag"});
  // Has to follow Common, which publishes TabStop; the default becomes 0 because the pair's
  // constructor switches TabStop off.
  Publish::Redefault(sb, "TabStop", 0);
  RegisterBaseSpin();
  Typinfo::Register<TsSpinEdit>()
      .Prop("Value", &TsSpinEdit::Value, &TsSpinEdit::SetValue)
      .Prop("MinValue", &TsSpinEdit::MinValue, &TsSpinEdit::SetMinValue)
      .Default(0)
      .Prop("MaxValue", &TsSpinEdit::MaxValue, &TsSpinEdit::SetMaxValue)
      .Default(0)
      .Prop("Increment", &TsSpinEdit::Increment, &TsSpinEdit::SetIncrement)
      .Default(1);
  Typinfo::Register<TsDecimalSpinEdit>()
      .Prop(
          "Value", [](TsDecimalSpinEdit* e) { return e->Value(); }, &TsDecimalSpinEdit::SetValue)
      .Prop("MinValue", &TsDecimalSpinEdit::MinValue, &TsDecimalSpinEdit::SetMinValue)
      .Prop("MaxValue", &TsDecimalSpinEdit::MaxValue, &TsDecimalSpinEdit::SetMaxValue)
      .Prop("Increment", &TsDecimalSpinEdit::Increment, &TsDecimalSpinEdit::SetIncrement)
      .DefaultFloat(1)
      .Prop("DecimalPlaces", &TsDecimalSpinEdit::DecimalPlaces, &TsDecimalSpinEdit::SetDecimalPlaces)
      .Default(2)
      .Prop("UseSystemDecSeparator", &TsDecimalSpinEdit::UseSystemDecSeparator,
            &TsDecimalSpinEdit::SetUseSystemDecSeparator)
      .Default(1)
      // The text shows Value: the form keeps the value.
      .Inherit("Text")
      .Stored(false);
  // The text is not stored with the form; Loaded writes it from the held time, or fills an empty
  // text with zeros.
  Typinfo::Register<TsTimePicker>()
      .Prop(
          "Value", [](TsTimePicker* e) { return e->Value(); }, &TsTimePicker::SetValue)
      .Prop(
          "Date", [](TsTimePicker* e) { return e->Date(); }, &TsTimePicker::SetDate)
      .Prop(
          "Time", [](TsTimePicker* e) { return e->Time(); }, &TsTimePicker::SetTime)
      .Prop("ShowSeconds", &TsTimePicker::ShowSeconds, &TsTimePicker::SetShowSeconds)
      .Default(1)
      .Prop("Use12Hour", &TsTimePicker::Use12Hour, &TsTimePicker::SetUse12Hour)
      .Default(0)
      .Prop("DoBeep", &TsTimePicker::DoBeep, &TsTimePicker::SetDoBeep)
      .Default(0)
      .Inherit("Text")
      .Stored(false);
}

void Finalization() {}

}  // namespace Sspinedit
