#include "skin/forms/sAnimationsWin.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "skin/core/Smessages.h"
#include "skin/core/acAnimClock.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sConst.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/forms/sBorderFormWin.h"
#include "skin/forms/sDwmApiWin.h"
#include "skin/forms/sFormState.h"
#include "skin/graphics/acGlowWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraph.h"
#include "skin/graphics/sGraphUtils.h"
#include "skin/graphics/sGraphUtilsWin.h"

using Sanimations::TacFrame;
using Sanimations::TacShowSchedule;

namespace {

constexpr COLORREF kNoKey = 0x1FFFFFFF;
constexpr UINT kShowPos =
    SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOCOPYBITS | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING;
constexpr UINT kBehind =
    SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING;
constexpr UINT kRedrawAll = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME;
constexpr Cardinal kAeroSettleMs = 48;

void MakeOpaque(TBitmap* b) {
  TacRaster r = Acraster::Bits32(b);
  if (!r.Empty()) Salphagraph::FillAlphaRect(r, TRect{0, 0, b->Width(), b->Height()}, 255);
}

TBitmap* CopyOf(TBitmap* src) {
  TBitmap* b = Acraster::NewBmp32(src->Width(), src->Height());
  BitBlt(b->Canvas()->Handle(), 0, 0, src->Width(), src->Height(), src->Canvas()->Handle(), 0, 0, SRCCOPY);
  return b;
}

// OnAfterAnimation(aeHiding) of the form of that window; false when it has
// no handler.
bool RaiseHidden(HWND Window) {
  if (!Window || !IsWindow(Window) || !Svclutils::AnimHostOf) return false;
  auto* p = reinterpret_cast<TObject*>(Svclutils::SendAMessage(Window, Smessages::accQueryProvider));
  std::unique_ptr<TacAnimHost> host = p ? Svclutils::AnimHostOf(p) : nullptr;
  return host && host->AfterAnimation(true);
}

void AddExStyle(HWND h, LONG_PTR bits) {
  const LONG_PTR ex = GetWindowLongPtrA(h, GWL_EXSTYLE);
  if ((ex & bits) != bits) SetWindowLongPtrA(h, GWL_EXSTYLE, ex | bits);
}

bool Topmost(HWND h) {
  return (GetWindowLongPtrA(h, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

void Layered(HWND h, bool on, Byte alpha) {
  if (!h) return;
  const LONG_PTR ex = GetWindowLongPtrA(h, GWL_EXSTYLE);
  if (on) {
    if (!(ex & WS_EX_LAYERED)) SetWindowLongPtrA(h, GWL_EXSTYLE, ex | WS_EX_LAYERED);
    if (Sgraphutils::SetLayeredWindowAttributes)
      Sgraphutils::SetLayeredWindowAttributes(h, kNoKey, alpha, LWA_ALPHA);
  } else if (ex & WS_EX_LAYERED) {
    SetWindowLongPtrA(h, GWL_EXSTYLE, ex & ~LONG_PTR(WS_EX_LAYERED));
  }
}

void LayeredUpdate(HWND w, HDC screen, TBitmap* picture, Byte alpha) {
  if (!w || !Sgraphutils::UpdateLayeredWindow) return;
  SIZE size{picture->Width(), picture->Height()};
  POINT src{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
  Sgraphutils::UpdateLayeredWindow(w, screen, nullptr, &size, picture->Canvas()->Handle(), &src, kNoKey,
                                   &blend, ULW_ALPHA);
}

// Draws the picture into the frame bitmap as the frame says: once for the
// fading kind, stretched into the frame's rectangle for the aero kind.
void DrawFrame(TBitmap* frame, TBitmap* picture, const TacFrame& f, bool fading, bool& copied) {
  HDC dst = frame->Canvas()->Handle();
  HDC src = picture->Canvas()->Handle();
  const Integer w = picture->Width(), h = picture->Height();
  if (fading) {
    if (!copied) BitBlt(dst, 0, 0, w, h, src, 0, 0, SRCCOPY);
    copied = true;
    return;
  }
  if (f.Scaled) {
    // Transparent black around the stretched picture.
    TacRaster r = Acraster::Bits32(frame);
    for (int32_t y = 0; y < r.Height(); ++y) std::fill_n(r.Row32(y), r.Width(), TRasterPixel{});
    const int old = SetStretchBltMode(dst, COLORONCOLOR);
    StretchBlt(dst, f.Rect.Left, f.Rect.Top, f.Rect.Width(), f.Rect.Height(), src, 0, 0, w, h, SRCCOPY);
    SetStretchBltMode(dst, old);
  } else {
    BitBlt(dst, 0, 0, w, h, src, 0, 0, SRCCOPY);
  }
}

// The z position a new animation window takes: over a topmost form, else
// right behind the window before the form.
HWND ZOrderFor(HWND form, TForm* anim) {
  if (Topmost(form)) {
    if (anim) anim->SetFormStyle(fsStayOnTop);
    return HWND_TOPMOST;
  }
  HWND prev = GetWindow(form, GW_HWNDPREV);
  return prev ? prev : HWND_TOP;
}

TForm* NewAnimForm() {
  auto* f = System::Create<TForm>(static_cast<TComponent*>(Forms::Application), 0);
  f->SetTag(-98);
  f->SetBorderStyle(bsNone);
  f->SetVisible(false);
  AddExStyle(f->Handle(), WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);
  return f;
}

// Registers the class of plain popups that only show a layered picture.
ATOM RegisterPictureClass(const char* name) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  wc.lpszClassName = name;
  return RegisterClassExA(&wc);
}

// The window of the fade of a form whose own window is being destroyed: a
// plain layered popup where the form was, above the others as a hide cover
// is. A cover form copied the screen where the form no longer shows, and
// made a form, for a picture the fade replaces at once.
HWND NewGoneFormWindow(HWND form) {
  RECT r{};
  if (!GetWindowRect(form, &r)) return nullptr;
  static ATOM atom = 0;
  if (!atom) atom = RegisterPictureClass("TacHideCover");
  return CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOPMOST, "TacHideCover",
                         "", WS_POPUP, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// Shows picture P on window W at Bounds as an animation starts: layered, not
// activating, at the first opacity.
void ShowAnimWindow(HWND w, HWND z, const TRect& bounds, TBitmap* p, HDC screen, Byte alpha) {
  AddExStyle(w, WS_EX_LAYERED | WS_EX_NOACTIVATE);
  LayeredUpdate(w, screen, p, alpha);
  ShowWindow(w, SW_SHOWNOACTIVATE);
  SetWindowPos(w, z, bounds.Left, bounds.Top, bounds.Width(), bounds.Height(), kShowPos);
}

TacFormAnimation* FormHideOf(TsSkinManager* m) {
  return m && m->AnimEffects ? m->AnimEffects->FormHide : nullptr;
}

void SettleUnderComposition() {
  if (Sskinprovider::AeroIsEnabled()) Acanimclock::Clock().Sleep(kAeroSettleMs);
}

}  // namespace

// ---------------------------------------------------------------------------
// TOutputWindow

TOutputWindow::TOutputWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  SetText("acOutputWindow");
  SetVisible(false);
  SetColor(TColor(0xFF00FF));
  SetTag(-98);
}

TOutputWindow::~TOutputWindow() {
  // Freed with its owner, the control, while still the current cover.
  if (Svclutils::ow == this) Svclutils::ow = nullptr;
}

void TOutputWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (Parent()) return;
  Params.Style = WS_POPUP;
  auto* owner = dynamic_cast<TWinControl*>(Owner());
  if (owner && owner->HandleAllocated() && Topmost(owner->Handle())) Params.ExStyle |= WS_EX_TOPMOST;
  if (Forms::Application) Params.WndParent = Forms::Application->Handle();
}

void TOutputWindow::WndProc(TMessage& Message) {
  // Nothing of its own is drawn: the screen under it stays until the fade
  // draws into its window DC.
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  if (Message.Msg == WM_NCPAINT) {
    Message.Result = 0;
    return;
  }
  TCustomControl::WndProc(Message);
}

// ---------------------------------------------------------------------------
// TacHideTimer

TacHideTimer::TacHideTimer(TComponent* AOwner) : TacThreadedTimer(AOwner) {
  Window = nullptr;
  EventCalled = false;
}

TacHideTimer::~TacHideTimer() {
  // A hide started from the event below takes a timer of its own.
  if (Svclutils::acHideTimer == this) Svclutils::acHideTimer = nullptr;
  SetEnabled(false);
  delete SrcBmp;
  delete DstBmp;
  SrcBmp = DstBmp = nullptr;
  // The hidden form hears of the end before the windows go.
  TakeEnded().Finish();
}

HWND TacHideTimer::AnimWindow() const {
  if (Form) return Form->HandleAllocated() ? Form->Handle() : nullptr;
  return BareWindow;
}

void TacHideTimer::FreeWindow() {
  if (Form) {
    System::Free(Form);
    Form = nullptr;
  }
  if (BareWindow) {
    if (IsWindow(BareWindow)) DestroyWindow(BareWindow);
    BareWindow = nullptr;
  }
}

TacHideTimer::TEnded::TEnded(TEnded&& o) noexcept : Window(o.Window), Form(o.Form), BareWindow(o.BareWindow) {
  o.Window = nullptr;
  o.Form = nullptr;
  o.BareWindow = nullptr;
}

void TacHideTimer::TEnded::Finish() {
  if (HWND w = Window) {
    Window = nullptr;
    RaiseHidden(w);
  }
  TForm* f = Form;
  Form = nullptr;
  System::Free(f);
  if (HWND b = BareWindow) {
    BareWindow = nullptr;
    if (IsWindow(b)) DestroyWindow(b);
  }
}

TacHideTimer::TEnded TacHideTimer::TakeEnded() {
  TEnded e;
  if (!EventCalled) e.Window = Window;
  e.Form = Form;
  e.BareWindow = BareWindow;
  Window = nullptr;
  EventCalled = true;
  Form = nullptr;
  BareWindow = nullptr;
  return e;
}

void TacHideTimer::Anim_Init() {
  Schedule.Init(StepCount, StartAlpha, AnimType, Size.cx, Size.cy);
}

void TacHideTimer::Anim_DoNext() {
  const TacFrame f = Schedule.DoNext();
  Blend.SourceConstantAlpha = f.Alpha;
  if (!SrcBmp || !DstBmp) return;
  bool copied = !f.CopyWhole;
  if (AnimType == atFading) {
    if (f.CopyWhole) DrawFrame(DstBmp, SrcBmp, f, true, copied);
  } else {
    DrawFrame(DstBmp, SrcBmp, f, false, copied);
  }
}

void TacHideTimer::Anim_GoToNext() {
  Schedule.GoToNext();
}

void TacHideTimer::CallEvent() {
  if (EventCalled || !Window) return;
  EventCalled = true;
  if (!RaiseHidden(Window)) EventCalled = false;
}

void TacHideTimer::OnTimerProc(TObject*) {
  HWND w = AnimWindow();
  if (!w) return;
  if (StepNumber > StepCount) {
    SetInterval(65535);
    SetOnTimer(TNotifyEvent());
    SetEnabled(false);
    delete SrcBmp;
    delete DstBmp;
    SrcBmp = DstBmp = nullptr;
    // Last: the form's event may start another hide on this timer.
    TakeEnded().Finish();
    return;
  }
  Anim_DoNext();
  if (DstBmp && Sgraphutils::UpdateLayeredWindow) {
    DC = GetDC(nullptr);
    Sgraphutils::UpdateLayeredWindow(w, DC, nullptr, &Size, DstBmp->Canvas()->Handle(), &Source, kNoKey,
                                     &Blend, ULW_ALPHA);
    ReleaseDC(nullptr, DC);
    DC = nullptr;
  }
  Anim_GoToNext();
  ++StepNumber;
}

// ---------------------------------------------------------------------------

namespace Svclutils {

TacHideTimer* acHideTimer = nullptr;
TWinControl* ow = nullptr;
std::unique_ptr<TacAnimHost> (*AnimHostOf)(TObject* Provider) = nullptr;

namespace {

// The snapshot of the screen under a control, taken by PrepareForAnimation.
TBitmap* gSnapshot = nullptr;

// Forms shown again after a skin change fade together: while a batch is
// open each form only prepares its fade (pictures, window); PlayChangeFades
// then runs them all on one clock. One after another, 50 forms took 50 times
// the animation's time.
struct TacPendingFade {
  TacShowSchedule Schedule;
  std::function<void(const TacFrame&)> Draw;
  std::function<void()> Finish;
  Integer Drawn = -1;
};
std::vector<TacPendingFade>* gChangeFades = nullptr;

// The forms of a batch that fade by the fading kind share one cover: a
// layered window per form cost more to make and show than the whole fade
// may take. Each form waits frozen on its old look until the cover, copied
// from the screen in one piece, lies over all of them.
struct TacCoveredForm {
  HWND Handle;
  TWinControl* Form;
};
struct TacChangeCover {
  std::vector<TacCoveredForm> Forms;
  std::optional<TacShowSchedule> Schedule;
};
TacChangeCover* gChangeCover = nullptr;

// Plays now, or keeps for the batch when one is open.
void PlayOrKeep(const TacShowSchedule& schedule, std::function<void(const TacFrame&)> draw,
                std::function<void()> finish) {
  if (gChangeFades) {
    gChangeFades->push_back({schedule, std::move(draw), std::move(finish)});
    return;
  }
  schedule.Play(draw);
  finish();
}

// What a show leaves behind on any way out: the busy flag, the provider's
// animation state and the form's redrawing.
struct TShowScope {
  TacAnimHost* host;
  HWND form;
  bool done = false;
  void Finish() {
    if (done) return;
    done = true;
    if (host) host->LeaveAnimation();
    if (form) SendMessageA(form, WM_SETREDRAW, 1, 0);
    InAnimationProcess = false;
  }
  ~TShowScope() { Finish(); }
};

}  // namespace

void AnimShowForm(TacAnimHost* P, Word Time, Integer MaxAlpha, TacAnimType Mode) {
  TsCommonData* sd = P ? P->FormSkinData() : nullptr;
  TCustomForm* form = P ? P->Form() : nullptr;
  HWND h = P ? P->FormHandle() : nullptr;
  if (!sd || !form || !h) return;
  InAnimationProcess = true;
  TShowScope scope{P, h};

  // 2. The window: the border window, or a new borderless form.
  TacBorderForm* border = P->BorderForm();
  std::unique_ptr<TForm, void (*)(TForm*)> own(nullptr, [](TForm* f) { System::Free(f); });
  HWND anim = nullptr;
  if (border) {
    border->CreateNewForm();
    anim = border->Window();
    if (anim) SetWindowRgn(anim, nullptr, FALSE);
    P->PaintAll();
  } else {
    P->PaintAll();
    own.reset(NewAnimForm());
    anim = own->Handle();
  }
  // 3. Nothing more without the cache.
  TBitmap* cache = sd->CacheBitmap;
  if (!anim || !cache || cache->Empty()) return;
  std::unique_ptr<TBitmap> pic(Acraster::NewBmp32(cache->Width(), cache->Height()));
  pic->Canvas()->Lock();
  SkinPaintTo(pic.get(), form, 0, 0, static_cast<TacFormImageHost*>(P));
  pic->Canvas()->Unlock();
  if (!border) MakeOpaque(pic.get());

  // 4.-7. The window over the form at the first opacity.
  const TacShowSchedule schedule(Time, MaxAlpha, Mode, pic->Width(), pic->Height());
  const Byte first = Byte(schedule.Frames() > 0 ? 0 : MaxAlpha);
  RECT wr{};
  GetWindowRect(h, &wr);
  const TPoint off = border ? P->BorderOffset(true) : TPoint{0, 0};
  const TRect base =
      border ? TRect{form->Left(), form->Top(), form->Left() + form->Width(), form->Top() + form->Height()}
             : TRect{wr.left, wr.top, wr.right, wr.bottom};
  const TRect bounds{base.Left - off.X, base.Top - off.Y, base.Left - off.X + pic->Width(),
                     base.Top - off.Y + pic->Height()};
  HDC screen = GetDC(nullptr);
  ShowAnimWindow(anim, ZOrderFor(h, own.get()), bounds, pic.get(), screen, first);

  // 8. The frames, then the picture itself at MaxAlpha.
  std::unique_ptr<TBitmap> frame(Acraster::NewBmp32(pic->Width(), pic->Height()));
  bool copied = false;
  schedule.Play([&](const TacFrame& f) {
    DrawFrame(frame.get(), pic.get(), f, Mode != atAero, copied);
    LayeredUpdate(anim, screen, frame.get(), f.Alpha);
  });
  SetWindowPos(anim, nullptr, bounds.Left, bounds.Top, bounds.Width(), bounds.Height(),
               kShowPos | SWP_NOZORDER);
  LayeredUpdate(anim, screen, pic.get(), Byte(MaxAlpha));

  // 9. The form takes over below the picture.
  ReleaseDC(nullptr, screen);
  P->LeaveAnimation();
  SetWindowPos(h, anim, 0, 0, 0, 0, kBehind);
  scope.Finish();
  RedrawWindow(h, nullptr, nullptr, kRedrawAll | RDW_ERASENOW);
  pic.reset();
  // 10.-11.
  SettleUnderComposition();
  SetWindowPos(anim, h, 0, 0, 0, 0, kBehind);
  // Read again: the form's painting (the program's code) ran in between.
  if (border && P->BorderForm() == border) {
    border->ApplyOwnRgn();
    TsSkinManager* m = P->Manager();
    if (m && m->CompanionSkinData.AeroBlur) border->UpdateExBordersPos(true, 255);
  }
  own.reset();
  // 12.
  P->AfterAnimation(false);
}

void FreeHideTimer() {
  if (!acHideTimer) return;
  TacHideTimer* t = acHideTimer;
  acHideTimer = nullptr;
  System::Free(t);
}

void StartHiding(TForm* Form, HWND Bare, TBitmap* S, Integer Time, HWND Hidden, TacAnimType Mode,
                 Integer StartAlpha) {
  // 1. An earlier hide's window goes; its form hears of the end first, once
  // this hide holds the timer (when the scope ends): a hide started from
  // that event replaces this one as any later hide does. The one timer
  // takes every hide: one per hide stayed with the application.
  TacHideTimer::TEnded ended = acHideTimer ? acHideTimer->TakeEnded() : TacHideTimer::TEnded();
  // 2.
  const Integer steps = Sanimations::StepCount(Time);
  if (steps == 0 || !S) {
    System::Free(Form);
    if (Bare && IsWindow(Bare)) DestroyWindow(Bare);
    delete S;
    return;
  }
  // 3.
  if (!acHideTimer) {
    acHideTimer = System::Create<TacHideTimer>(static_cast<TComponent*>(Forms::Application));
    acHideTimer->SetEnabled(false);
  }
  TacHideTimer* t = acHideTimer;
  t->Window = Hidden;
  t->EventCalled = false;
  t->StepNumber = 0;
  delete t->SrcBmp;
  t->SrcBmp = S;
  t->Form = Form;
  t->BareWindow = Form ? nullptr : Bare;
  t->StartAlpha = StartAlpha;
  t->AnimType = Mode;
  t->SetInterval(Acanimclock::Clock().TickInterval(Sanimations::TickMs));
  t->Delay = Sanimations::TickMs;
  t->StepCount = steps;
  t->Size = SIZE{S->Width(), S->Height()};
  t->Source = POINT{0, 0};
  t->Blend = BLENDFUNCTION{AC_SRC_OVER, 0, Byte(StartAlpha), AC_SRC_ALPHA};
  // 4.
  HWND w = t->AnimWindow();
  if (!w) return;
  AddExStyle(w, WS_EX_LAYERED | WS_EX_NOACTIVATE);
  HDC screen = GetDC(nullptr);
  LayeredUpdate(w, screen, S, Byte(StartAlpha));
  ReleaseDC(nullptr, screen);
  ShowWindow(w, SW_SHOWNOACTIVATE);
  RECT r{};
  GetWindowRect(w, &r);
  const UINT flags = SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOCOPYBITS | SWP_NOOWNERZORDER;
  if (Topmost(w))
    SetWindowPos(w, HWND_TOPMOST, r.left, r.top, S->Width(), S->Height(), flags);
  else
    SetWindowPos(w, nullptr, r.left, r.top, S->Width(), S->Height(), flags | SWP_NOZORDER);
  // 5.
  delete t->DstBmp;
  t->DstBmp = Acraster::NewBmp32(S->Width(), S->Height());
  t->Anim_Init();
  // 6.
  if (Forms::Application && Forms::Application->Terminated()) {
    ended.Finish();
    while (t == acHideTimer && t->StepNumber <= t->StepCount) {
      t->OnTimerProc(t);
      Acanimclock::Clock().Sleep(Sanimations::TickMs);
    }
    return;
  }
  t->SetOnTimer(System::MethodOf<&TacHideTimer::OnTimerProc>(t));
  t->StepNumber = 0;
  t->OnTimerProc(t);
  t->SetEnabled(true);
}

void AnimHideForm(TObject* FormSkinProvider) {
  Acglow::ClearGlows(true);
  std::unique_ptr<TacAnimHost> P = FormSkinProvider && AnimHostOf ? AnimHostOf(FormSkinProvider) : nullptr;
  TCustomForm* form = P ? P->Form() : nullptr;
  TsCommonData* sd = P ? P->FormSkinData() : nullptr;
  HWND h = P ? P->FormHandle() : nullptr;
  if (!form || !h || form->FormStyle() == fsMDIChild || !sd || !sd->CacheBitmap || sd->CacheBitmap->Empty())
    return;
  InAnimationProcess = true;
  // A form whose window is being destroyed was last seen as its cache shows
  // it (its own deactivation on the way out is not painted): that picture
  // fades, and the form, hidden already, needs no layering to vanish.
  const bool going = form->ComponentState().Contains(csDestroying);
  if (!(P->State() & Formstate::HideImageTaken) && !going) P->PaintAll();
  TBitmap* cache = sd->CacheBitmap;
  if (!cache || cache->Empty()) {
    InAnimationProcess = false;
    return;
  }
  TForm* cover = nullptr;
  HWND bare = nullptr;
  TBitmap* S = nullptr;
  TacBorderForm* border = P->BorderForm();
  if (border) {
    border->CreateNewForm();
    S = CopyOf(cache);
    bare = border->ForgetWindow();
    if (!going) Layered(h, true, 1);
  } else {
    cover = P->TakeHideCover();
    if (!cover && going)
      bare = NewGoneFormWindow(h);
    else if (!cover)
      cover = Sskinprovider::MakeCoverForm(h);
    if (!going) Layered(h, true, 1);
    S = CopyOf(cache);
    MakeOpaque(S);
  }
  TacFormAnimation* hide = FormHideOf(P->Manager());
  StartHiding(cover, bare, S, hide ? hide->Time : 0, h, hide ? hide->Mode : atFading, 255);
  if (!going) Layered(h, false, 255);
  if (border) {
    if (Forms::Application && Forms::Application->Terminated())
      P->FreeBorderForm();
    else if (TacBorderForm* b = P->BorderForm())
      b->FreeWindow();
  }
  InAnimationProcess = false;
}

namespace {

TacFormAnimation* DialogHideOf(TsSkinManager* m) {
  return m && m->AnimEffects ? m->AnimEffects->DialogHide : nullptr;
}

// The client rectangle at the frame's offsets inside a bitmap, made opaque.
void OpaqueClient(TBitmap* b, TPoint at, Integer w, Integer h) {
  TacRaster r = Acraster::Bits32(b);
  if (r.Empty()) return;
  TRect c{std::max<Integer>(at.X, 0), std::max<Integer>(at.Y, 0), std::min<Integer>(at.X + w, b->Width()),
          std::min<Integer>(at.Y + h, b->Height())};
  if (c.Right > c.Left && c.Bottom > c.Top) Salphagraph::FillAlphaRect(r, c, 255);
}

// The dialog's children printed into the bitmap at the client's place.
void PrintDlgControls(TacBorderOwner* D, TBitmap* b) {
  HWND h = D->Handle();
  RECT cr{};
  GetClientRect(h, &cr);
  const TPoint at = D->ClientOffset();
  HDC dc = b->Canvas()->Handle();
  b->Canvas()->Lock();
  const int saved = SaveDC(dc);
  OffsetViewportOrgEx(dc, at.X, at.Y, nullptr);
  IntersectClipRect(dc, 0, 0, cr.right, cr.bottom);
  D->PrintClient(dc);
  RestoreDC(dc, saved);
  b->Canvas()->Unlock();
}

}  // namespace

void AnimShowDlg(TacBorderOwner* D, Word Time, Integer MaxAlpha, TacAnimType Mode) {
  HWND h = D ? D->Handle() : nullptr;
  TsCommonData* sd = D ? D->SkinData() : nullptr;
  if (!h || !sd) return;
  InAnimationProcess = true;
  TShowScope scope{nullptr, h};
  TacBorderForm* border = D->OwnerBorderForm();
  std::unique_ptr<TForm, void (*)(TForm*)> own(nullptr, [](TForm* f) { System::Free(f); });
  HWND anim = nullptr;
  if (border) {
    border->CreateNewForm();
    anim = border->Window();
  } else {
    own.reset(NewAnimForm());
    anim = own->Handle();
  }
  D->PaintAll();
  TBitmap* cache = sd->CacheBitmap;
  if (!anim || !cache || cache->Empty()) return;
  std::unique_ptr<TBitmap> pic(CopyOf(cache));
  PrintDlgControls(D, pic.get());
  RECT cr{};
  GetClientRect(h, &cr);
  if (border)
    OpaqueClient(pic.get(), D->ClientOffset(), cr.right, cr.bottom);
  else
    MakeOpaque(pic.get());

  const TPoint off = border ? D->AnimOffset() : TPoint{0, 0};
  RECT wr{};
  GetWindowRect(h, &wr);
  const TRect bounds{wr.left - off.X, wr.top - off.Y, wr.left - off.X + pic->Width(),
                     wr.top - off.Y + pic->Height()};
  const TacShowSchedule schedule(Time, MaxAlpha, Mode, pic->Width(), pic->Height(), true);
  HDC screen = GetDC(nullptr);
  ShowAnimWindow(anim, ZOrderFor(h, own.get()), bounds, pic.get(), screen,
                 schedule.Frames() > 0 ? 0 : MaxAlpha);
  std::unique_ptr<TBitmap> frame(Acraster::NewBmp32(pic->Width(), pic->Height()));
  bool copied = false;
  schedule.Play([&](const TacFrame& f) {
    DrawFrame(frame.get(), pic.get(), f, Mode != atAero, copied);
    LayeredUpdate(anim, screen, frame.get(), f.Alpha);
  });
  SetWindowRgn(anim, nullptr, FALSE);
  SetWindowPos(anim, HWND_TOP, 0, 0, 0, 0, kBehind);
  LayeredUpdate(anim, screen, pic.get(), Byte(MaxAlpha));
  frame.reset();
  ReleaseDC(nullptr, screen);
  D->UpdateOwnerRgn();
  scope.Finish();
  SettleUnderComposition();
  RedrawWindow(h, nullptr, nullptr, kRedrawAll);
  // Read again: the dialog's own painting ran in between.
  if (border && D->OwnerBorderForm() == border) {
    D->UpdateOwnerRgn();
    border->UpdateExBordersPos(true, 255);
  }
  SetWindowPos(anim, h, 0, 0, 0, 0, kBehind);
}

void AnimHideDlg(TacBorderOwner* D) {
  HWND h = D ? D->Handle() : nullptr;
  TsCommonData* sd = D ? D->SkinData() : nullptr;
  if (!h || !sd || !sd->CacheBitmap || sd->CacheBitmap->Empty()) return;
  InAnimationProcess = true;
  Acglow::ClearGlows(false);
  TForm* cover = nullptr;
  HWND bare = nullptr;
  TacBorderForm* border = D->OwnerBorderForm();
  if (border) {
    border->CreateNewForm();
    bare = border->ForgetWindow();
  } else {
    cover = D->TakeHideCover();
    if (!cover) cover = Sskinprovider::MakeCoverForm(h);
  }
  TacFormAnimation* hide = DialogHideOf(D->Manager());
  StartHiding(cover, bare, CopyOf(sd->CacheBitmap), hide ? hide->Time : 0, nullptr,
              hide ? hide->Mode : atFading, 255);
  if (border) D->FreeOwnerBorderForm();
  InAnimationProcess = false;
}

void PrintDlgClient(TacBorderOwner* D, TBitmap* ABitmap, bool FromScreen) {
  HWND h = D ? D->Handle() : nullptr;
  if (!h || !ABitmap) return;
  RECT cr{};
  GetClientRect(h, &cr);
  const TPoint at = D->ClientOffset();
  if (!FromScreen) {
    PrintDlgControls(D, ABitmap);
    return;
  }
  // The client as the screen shows it, in window coordinates.
  RECT wr{};
  GetWindowRect(h, &wr);
  POINT origin{0, 0};
  ClientToScreen(h, &origin);
  HDC wdc = GetWindowDC(h);
  BitBlt(ABitmap->Canvas()->Handle(), at.X, at.Y, cr.right, cr.bottom, wdc, origin.x - wr.left,
         origin.y - wr.top, SRCCOPY);
  ReleaseDC(h, wdc);
  OpaqueClient(ABitmap, at, cr.right, cr.bottom);
}

void PrepareForAnimation(TWinControl* AControl) {
  if (!AControl || !AControl->HandleAllocated()) return;
  if (ow && ow->Owner() != AControl) DropControlFade();
  HWND h = AControl->Handle();
  RECT wr{};
  GetWindowRect(h, &wr);
  const Integer w = wr.right - wr.left, ht = wr.bottom - wr.top;
  // The fade blends only pictures of one size: a snapshot of another size
  // (another control, or this one before a resize) is taken anew.
  if (gSnapshot && (gSnapshot->Width() != w || gSnapshot->Height() != ht)) {
    delete gSnapshot;
    gSnapshot = nullptr;
  }
  if (!gSnapshot) gSnapshot = Acraster::NewBmp32(w, ht);
  HDC screen = GetDC(nullptr);
  BitBlt(gSnapshot->Canvas()->Handle(), 0, 0, w, ht, screen, wr.left, wr.top, SRCCOPY);
  ReleaseDC(nullptr, screen);
  if (!ow) ow = System::Create<TOutputWindow>(static_cast<TComponent*>(AControl));
  if (TWinControl* parent = AControl->Parent()) {
    ow->SetParent(parent);
    const TRect b = AControl->BoundsRect();
    ow->SetBounds(b.Left, b.Top, b.Width(), b.Height());
    // Right above the control among its siblings, so it covers it (a
    // window placed after the control lies under it and shows nothing).
    HWND above = GetWindow(h, GW_HWNDPREV);
    if (above != ow->Handle())
      SetWindowPos(ow->Handle(), above ? above : HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(ow->Handle(), SW_SHOWNA);
  } else {
    ow->SetBounds(wr.left, wr.top, w, ht);
    SetWindowPos(ow->Handle(), GetWindow(h, GW_HWNDPREV), 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
  }
}

void DropControlFade() {
  TWinControl* o = ow;
  ow = nullptr;
  System::Free(o);
  delete gSnapshot;
  gSnapshot = nullptr;
}

namespace {

// The form path of a cross-fade without extended borders: the new look fades
// in over the frozen old one on a borderless layered form.
// False when there was nothing to fade.
bool CrossFadeForm(TacAnimHost* P, TCustomForm* form, HWND h, Word Time, Integer MaxAlpha, TacAnimType Mode) {
  delete P->TakeCoverBitmap();
  P->PaintAll();
  TsCommonData* sd = P->FormSkinData();
  TBitmap* cache = sd ? sd->CacheBitmap : nullptr;
  if (!cache || cache->Empty()) return false;
  std::shared_ptr<TBitmap> pic(Acraster::NewBmp32(cache->Width(), cache->Height()));
  pic->Canvas()->Lock();
  SkinPaintTo(pic.get(), form, 0, 0, static_cast<TacFormImageHost*>(P));
  pic->Canvas()->Unlock();
  MakeOpaque(pic.get());
  TForm* f = NewAnimForm();
  ow = f;
  f->SetBounds(form->Left(), form->Top(), form->Width(), form->Height());
  const TacShowSchedule schedule(Time, MaxAlpha, Mode, pic->Width(), pic->Height());
  const TRect bounds{form->Left(), form->Top(), form->Left() + pic->Width(), form->Top() + pic->Height()};
  HDC screen = GetDC(nullptr);
  ShowAnimWindow(f->Handle(), ZOrderFor(h, f), bounds, pic.get(), screen,
                 schedule.Frames() > 0 ? 0 : MaxAlpha);
  ReleaseDC(nullptr, screen);
  if (gChangeFades) {
    // A batch may hold several of these windows: none is "the" cross-fade.
    ow = nullptr;
    // The form stays frozen on its old look under the fade: its caller's
    // repaint would otherwise paint the new look at once, before the fade,
    // and the end of the fade paints it again.
    SendMessageA(h, WM_SETREDRAW, 0, 0);
  }
  std::shared_ptr<TBitmap> frame(Acraster::NewBmp32(pic->Width(), pic->Height()));
  auto copied = std::make_shared<bool>(false);
  HWND fw = f->Handle();
  PlayOrKeep(
      schedule,
      [=](const TacFrame& fr) {
        DrawFrame(frame.get(), pic.get(), fr, Mode != atAero, *copied);
        HDC dc = GetDC(nullptr);
        LayeredUpdate(fw, dc, frame.get(), fr.Alpha);
        ReleaseDC(nullptr, dc);
      },
      [=] {
        InAnimationProcess = false;
        SendMessageA(h, WM_SETREDRAW, 1, 0);
        if (IsWindow(h) && !form->Visible())
          // Hidden while frozen in a batch: the hiding left it on the screen.
          ShowWindow(h, SW_HIDE);
        else
          RedrawWindow(h, nullptr, nullptr, kRedrawAll);
        if (ow == f) ow = nullptr;
        System::Free(f);
      });
  return true;
}

// The fading kind inside a change batch: the form only joins the batch's
// cover (PlayChangeFades lays it and paints the form under it). False when
// there is nothing to fade.
bool CoverFadeForm(TacAnimHost* P, TWinControl* form, HWND h, Word Time, Integer MaxAlpha) {
  delete P->TakeCoverBitmap();
  P->PaintAll();
  TsCommonData* sd = P->FormSkinData();
  TBitmap* cache = sd ? sd->CacheBitmap : nullptr;
  if (!cache || cache->Empty()) return false;
  const TacShowSchedule schedule(Time, MaxAlpha, atFading, 0, 0);
  if (schedule.Frames() == 0) return false;
  std::optional<TacShowSchedule>& batch = gChangeCover->Schedule;
  if (!batch || schedule.Frames() > batch->Frames()) batch = schedule;
  gChangeCover->Forms.push_back({h, form});
  // Frozen until the cover lies over it: the caller's repaint paints nothing.
  SendMessageA(h, WM_SETREDRAW, 0, 0);
  return true;
}

// The form path with extended borders: the border window showing the old
// look stays while a new one fades the new look in over the form; the old
// one fades out within the first third.
bool CrossFadeExBorders(TacAnimHost* P, TCustomForm* form, HWND h, Word Time, Integer MaxAlpha,
                        TacAnimType Mode) {
  TacBorderForm* border = P->BorderForm();
  TsCommonData* sd = P->FormSkinData();
  if (!border || !sd) return false;
  std::shared_ptr<TBitmap> old(P->TakeCoverBitmap());
  if (!old && sd->CacheBitmap && !sd->CacheBitmap->Empty()) old.reset(CopyOf(sd->CacheBitmap));
  P->PaintAll();
  TBitmap* cache = sd->CacheBitmap;
  if (!cache || cache->Empty()) return false;
  std::shared_ptr<TBitmap> pic(Acraster::NewBmp32(cache->Width(), cache->Height()));
  pic->Canvas()->Lock();
  SkinPaintTo(pic.get(), form, 0, 0, static_cast<TacFormImageHost*>(P));
  pic->Canvas()->Unlock();
  // The window showing the old look is handed over; the border object makes
  // the one of the new look. The old one goes when the fade ends, whichever
  // way it ends.
  border->CreateNewForm();
  struct TOldWindow {
    HWND w;
    ~TOldWindow() {
      if (w && IsWindow(w)) DestroyWindow(w);
    }
  };
  auto oldScope = std::make_shared<TOldWindow>(TOldWindow{border->ForgetWindow()});
  HWND oldWnd = oldScope->w;
  border->CreateNewForm();
  HWND anim = border->Window();
  if (!anim) return false;
  const TPoint off = P->CrossFadeOffset();
  RECT wr{};
  GetWindowRect(h, &wr);
  const TRect bounds{wr.left - off.X, wr.top - off.Y, wr.left - off.X + pic->Width(),
                     wr.top - off.Y + pic->Height()};
  const TacShowSchedule schedule(Time, MaxAlpha, Mode, pic->Width(), pic->Height());
  HWND prev = GetWindow(h, GW_HWNDPREV);
  HDC screen = GetDC(nullptr);
  ShowAnimWindow(anim, prev ? prev : HWND_TOP, bounds, pic.get(), screen,
                 schedule.Frames() > 0 ? 0 : MaxAlpha);
  ReleaseDC(nullptr, screen);
  std::shared_ptr<TBitmap> frame(Acraster::NewBmp32(pic->Width(), pic->Height()));
  auto copied = std::make_shared<bool>(false);
  PlayOrKeep(
      schedule,
      [=](const TacFrame& f) {
        DrawFrame(frame.get(), pic.get(), f, Mode != atAero, *copied);
        HDC dc = GetDC(nullptr);
        LayeredUpdate(anim, dc, frame.get(), f.Alpha);
        ReleaseDC(nullptr, dc);
        if (oldWnd && old)
          Sskinprovider::SetFormBlendValue(oldWnd, old.get(), Sanimations::OldPictureAlpha(MaxAlpha, f.Alpha),
                                           nullptr);
      },
      [=]() mutable {
        InAnimationProcess = false;
        SendMessageA(h, WM_SETREDRAW, 1, 0);
        RedrawWindow(h, nullptr, nullptr, kRedrawAll);
        border->ApplyOwnRgn();
        border->UpdateExBordersPos(false, 255);
        oldScope.reset();
      });
  return true;
}

// The caller froze the control for the change: without a fade it must not
// stay frozen (a hidden one is left hidden: redraw on shows a window).
void Unfreeze(TWinControl* AControl, HWND h) {
  if (!AControl->Visible()) return;
  SendMessageA(h, WM_SETREDRAW, 1, 0);
  RedrawWindow(h, nullptr, nullptr, kRedrawAll);
}

// The batch form highest in the z order (a topmost one when there is one).
HWND HighestOf(const std::vector<HWND>& forms) {
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
    if (std::find(forms.begin(), forms.end(), w) != forms.end()) return w;
  return forms.empty() ? nullptr : forms.front();
}

// Opaque inside the region, transparent black outside it: only the forms'
// old looks cover anything.
void KeepOnly(TBitmap* b, HRGN inside) {
  TacRaster r = Acraster::Bits32(b);
  if (r.Empty()) return;
  const DWORD size = GetRegionData(inside, 0, nullptr);
  std::vector<char> data(size);
  auto* rd = reinterpret_cast<RGNDATA*>(data.data());
  if (!size || !GetRegionData(inside, size, rd)) return;
  std::vector<uint8_t> in(size_t(r.Width()) * size_t(r.Height()), 0);
  const RECT* rects = reinterpret_cast<const RECT*>(rd->Buffer);
  for (DWORD k = 0; k < rd->rdh.nCount; ++k) {
    const RECT& q = rects[k];
    for (LONG y = std::max<LONG>(q.top, 0); y < std::min<LONG>(q.bottom, r.Height()); ++y) {
      TRasterPixel* row = r.Row32(y);
      for (LONG x = std::max<LONG>(q.left, 0); x < std::min<LONG>(q.right, r.Width()); ++x) {
        row[x].A = 255;
        in[size_t(y) * size_t(r.Width()) + size_t(x)] = 1;
      }
    }
  }
  for (int32_t y = 0; y < r.Height(); ++y) {
    TRasterPixel* row = r.Row32(y);
    const uint8_t* mark = &in[size_t(y) * size_t(r.Width())];
    for (int32_t x = 0; x < r.Width(); ++x)
      if (!mark[x]) row[x] = TRasterPixel{};
  }
}

// The change cover's window, kept hidden between changes: making and
// freeing a top-level window at every change cost about as much as all the
// rest of a one-form change's fade besides its frames. A plain layered popup
// (not a form: broadcasts and the form lists never see it), on the thread
// that made it.
constexpr char kCoverClass[] = "TacChangeCover";
HWND gCoverWnd = nullptr;

HWND CoverWindow() {
  if (gCoverWnd && IsWindow(gCoverWnd) &&
      GetWindowThreadProcessId(gCoverWnd, nullptr) == GetCurrentThreadId())
    return gCoverWnd;
  static ATOM atom = 0;
  if (!atom) atom = RegisterPictureClass(kCoverClass);
  // Clicks pass through to the forms under it.
  gCoverWnd =
      CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TRANSPARENT, kCoverClass,
                      "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  return gCoverWnd;
}

// Lays the batch's one cover over its forms still shown, copied from the
// screen while they show their old looks, and lets them paint their new
// looks under it; the cover's fade joins the others.
void LayCover(TacChangeCover& c, std::vector<TacPendingFade>& fades) {
  std::vector<HWND> shown;
  HRGN all = CreateRectRgn(0, 0, 0, 0);
  for (const TacCoveredForm& f : c.Forms) {
    if (!IsWindow(f.Handle) || !f.Form->Visible() || IsIconic(f.Handle)) continue;
    RECT r{};
    GetWindowRect(f.Handle, &r);
    HRGN one = CreateRectRgnIndirect(&r);
    CombineRgn(all, all, one, RGN_OR);
    DeleteObject(one);
    shown.push_back(f.Handle);
  }
  const int vx = GetSystemMetrics(SM_XVIRTUALSCREEN), vy = GetSystemMetrics(SM_YVIRTUALSCREEN);
  HRGN screenRgn = CreateRectRgn(vx, vy, vx + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                                 vy + GetSystemMetrics(SM_CYVIRTUALSCREEN));
  CombineRgn(all, all, screenRgn, RGN_AND);
  DeleteObject(screenRgn);
  RECT box{};
  const bool any = GetRgnBox(all, &box) != NULLREGION && c.Schedule;
  std::shared_ptr<TBitmap> old;
  HWND cw = nullptr;
  if (any) {
    const Integer w = box.right - box.left, ht = box.bottom - box.top;
    old.reset(Acraster::NewBmp32(w, ht));
    HDC screen = GetDC(nullptr);
    BitBlt(old->Canvas()->Handle(), 0, 0, w, ht, screen, box.left, box.top, SRCCOPY);
    OffsetRgn(all, -box.left, -box.top);
    KeepOnly(old.get(), all);
    cw = CoverWindow();
    HWND highest = HighestOf(shown);
    // Over a topmost form; else right behind the window before the highest
    // (the cover itself may be that window, left there by the last change).
    HWND z = HWND_TOPMOST;
    if (!Topmost(highest)) {
      z = GetWindow(highest, GW_HWNDPREV);
      if (z == cw) z = GetWindow(cw, GW_HWNDPREV);
      if (!z) z = HWND_TOP;
    }
    if (z != HWND_TOPMOST && Topmost(cw)) SetWindowPos(cw, HWND_NOTOPMOST, 0, 0, 0, 0, kBehind);
    ShowAnimWindow(cw, z, TRect{box.left, box.top, box.right, box.bottom}, old.get(), screen, 255);
    ReleaseDC(nullptr, screen);
  }
  DeleteObject(all);
  for (const TacCoveredForm& f : c.Forms) {
    if (!IsWindow(f.Handle)) continue;
    if (!f.Form->Visible()) {
      // Hidden while frozen: hiding a window whose redrawing is off leaves
      // it on the screen.
      SendMessageA(f.Handle, WM_SETREDRAW, 1, 0);
      ShowWindow(f.Handle, SW_HIDE);
      continue;
    }
    Unfreeze(f.Form, f.Handle);
  }
  if (!cw) return;
  std::vector<TacCoveredForm> forms = c.Forms;
  const Integer maxAlpha = c.Schedule->Frame(c.Schedule->Frames() - 1).Alpha;
  fades.push_back({*c.Schedule,
                   [=](const TacFrame& fr) {
                     if (fr.Alpha >= maxAlpha) {
                       // Fully faded out: the forms themselves show.
                       ShowWindow(cw, SW_HIDE);
                       return;
                     }
                     HDC dc = GetDC(nullptr);
                     LayeredUpdate(cw, dc, old.get(), Byte(255 - fr.Alpha));
                     ReleaseDC(nullptr, dc);
                   },
                   [=] {
                     InAnimationProcess = false;
                     // Kept for the next change.
                     ShowWindow(cw, SW_HIDE);
                     // What the cover hid is shown again now, not at the
                     // next pump.
                     for (const TacCoveredForm& f : forms)
                       if (IsWindow(f.Handle) && IsWindowVisible(f.Handle))
                         RedrawWindow(f.Handle, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
                   }});
}

}  // namespace

void FreeChangeCover() {
  if (gCoverWnd && IsWindow(gCoverWnd) &&
      GetWindowThreadProcessId(gCoverWnd, nullptr) == GetCurrentThreadId())
    DestroyWindow(gCoverWnd);
  gCoverWnd = nullptr;
}

void BeginChangeFades() {
  if (!gChangeFades) gChangeFades = new std::vector<TacPendingFade>;
  if (!gChangeCover) gChangeCover = new TacChangeCover;
}

void PlayChangeFades() {
  std::unique_ptr<std::vector<TacPendingFade>> fades(gChangeFades);
  std::unique_ptr<TacChangeCover> cover(gChangeCover);
  gChangeFades = nullptr;
  gChangeCover = nullptr;
  if (!fades) return;
  if (cover) LayCover(*cover, *fades);
  // Frames follow the clock, not a count: each fade shows the frame due when
  // its turn comes, so a round over many forms that is late (even the first)
  // skips ahead, and each fade ends on its last frame.
  Acanimclock::TacAnimClock& clock = Acanimclock::Clock();
  const uint64_t start = clock.NowMs();
  for (;;) {
    bool more = false;
    for (TacPendingFade& f : *fades) {
      const Integer due = Integer((clock.NowMs() - start) / Sanimations::TickMs);
      const Integer last = f.Schedule.Frames() - 1;
      const Integer i = std::min(due, last);
      if (i > f.Drawn) {
        f.Draw(f.Schedule.Frame(i));
        f.Drawn = i;
      }
      more = more || i < last;
    }
    if (!more) break;
    // Until the next frame is due, no longer: a late round sleeps less.
    const uint64_t next =
        start + uint64_t(Integer((clock.NowMs() - start) / Sanimations::TickMs) + 1) * Sanimations::TickMs;
    const uint64_t now = clock.NowMs();
    if (next > now) clock.Sleep(Cardinal(next - now));
  }
  for (TacPendingFade& f : *fades) f.Finish();
}

void AnimShowControl(TWinControl* AControl, Word Time, Integer MaxAlpha, TacAnimType Mode) {
  if (!AControl || !AControl->HandleAllocated()) return;
  InAnimationProcess = true;
  HWND h = AControl->Handle();
  std::unique_ptr<TacAnimHost> P;
  if (auto* form = dynamic_cast<TCustomForm*>(AControl)) {
    auto* p = reinterpret_cast<TObject*>(SendAMessage(h, Smessages::accQueryProvider));
    if (p && AnimHostOf) P = AnimHostOf(p);
    if (P && Sgraphutils::acLayered()) {
      const bool faded = P->BorderForm() ? CrossFadeExBorders(P.get(), form, h, Time, MaxAlpha, Mode)
                         : gChangeCover && Mode != atAero
                             ? CoverFadeForm(P.get(), form, h, Time, MaxAlpha)
                             : CrossFadeForm(P.get(), form, h, Time, MaxAlpha, Mode);
      InAnimationProcess = false;
      if (!faded) Unfreeze(AControl, h);
      return;
    }
  }
  // The control path. A cover left by another control is not this one's.
  if (ow && ow->Owner() != AControl) DropControlFade();
  if (!ow) PrepareForAnimation(AControl);
  if (!ow || !gSnapshot) {
    InAnimationProcess = false;
    Unfreeze(AControl, h);
    return;
  }
  const Integer w = AControl->Width(), ht = AControl->Height();
  std::unique_ptr<TBitmap> pic(Acraster::NewBmp32(w, ht));
  pic->Canvas()->Lock();
  const int saved = SaveDC(pic->Canvas()->Handle());
  SkinPaintTo(pic.get(), AControl, 0, 0);
  RestoreDC(pic->Canvas()->Handle(), saved);
  pic->Canvas()->Unlock();
  std::unique_ptr<TBitmap> frame(Acraster::NewBmp32(w, ht));
  HDC dc = GetWindowDC(ow->Handle());
  const Integer n = Sanimations::StepCount(Time);
  auto refreshMagnifier = [] {
    if (auto* m = dynamic_cast<TWinControl*>(Sconst::acMagnForm); m && m->HandleAllocated())
      SendAMessage(m->Handle(), Smessages::accSkinRefresh);
  };
  if (n > 0) {
    TacRaster snap = Acraster::Bits32(gSnapshot), now = Acraster::Bits32(pic.get()),
              out = Acraster::Bits32(frame.get());
    for (Integer i = 0; i <= n; ++i) {
      if (i > 0) Acanimclock::Clock().Sleep(Sanimations::TickMs);
      if (!snap.Empty() && !now.Empty() && !out.Empty())
        Sgraphutils::SumBitmapsByMask(out, snap, now, nullptr, uint16_t(Sanimations::CrossFadeWeight(i, n)));
      BitBlt(dc, 0, 0, w, ht, frame->Canvas()->Handle(), 0, 0, SRCCOPY);
      refreshMagnifier();
    }
  }
  BitBlt(dc, 0, 0, w, ht, pic->Canvas()->Handle(), 0, 0, SRCCOPY);
  refreshMagnifier();
  InAnimationProcess = false;
  if (AControl->Visible()) {
    SendMessageA(h, WM_SETREDRAW, 1, 0);
    if (LOBYTE(LOWORD(GetVersion())) >= 6) RedrawWindow(h, nullptr, nullptr, kRedrawAll);
    const bool layeredForm =
        dynamic_cast<TCustomForm*>(AControl) && (GetWindowLongPtrA(h, GWL_EXSTYLE) & WS_EX_LAYERED);
    if (!layeredForm)
      SetWindowPos(ow->Handle(), nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  }
  ReleaseDC(ow->Handle(), dc);
  TWinControl* o = ow;
  ow = nullptr;
  System::Free(o);
  delete gSnapshot;
  gSnapshot = nullptr;
}

}  // namespace Svclutils
