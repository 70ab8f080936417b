/*
 * Flies a layered picture of a form to the taskbar and back, and serves the same picture to the
 * taskbar as thumbnail and live preview. StartMinimizing and StartRestoring set a direction bit in
 * the provider's state and enable the TacMinTimer kept in its AnimationTimer slot. Each tick reads
 * those bits, advances the schedule, composes a frame in WorkBmp from SavedImage and puts it on
 * the animation window. Meanwhile the real form stays in place with zero alpha, until a finish
 * routine, or an aborted flight, takes its layered style off again.
 */
#include "skin/forms/sMinAnimWin.h"

#include <cstring>
#include <memory>

#include "skin/core/AcntutilsWin.h"
#include "skin/core/acAnimClock.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/SkinFormsHelpersWin.h"
#include "skin/forms/sBorderFormWin.h"
#include "skin/forms/sDwmApiWin.h"
#include "skin/forms/sFormState.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sGraphUtils.h"
#include "skin/graphics/sGraphUtilsWin.h"

using Skinformshelpers::MajorVersion;
using Skinformshelpers::WithoutSystemAnimation;
using Sminanim::Clock;

namespace {

constexpr UINT kNoMoveSize = SWP_NOSIZE | SWP_NOMOVE;
// No size, no move, no redraw, no activation, owner's order kept, no
// WM_WINDOWPOSCHANGING.
constexpr UINT kQuietPos =
    kNoMoveSize | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING;

TsSkinManager* ManagerOf(TacMinAnimHost* P) {
  return P ? P->Manager() : nullptr;
}

// Also false without a provider, a manager or an effects object, so callers need no checks of
// their own.
bool MinimizingActive(TacMinAnimHost* P) {
  TsSkinManager* m = ManagerOf(P);
  return m && m->AnimEffects && m->AnimEffects->Minimizing->Active;
}

// The slot can hold a timer of another kind. The cast gives null for that, for an empty slot and
// for a null provider, and callers treat all three as no minimize animation.
TacMinTimer* MinTimerOf(TacMinAnimHost* P) {
  return P ? dynamic_cast<TacMinTimer*>(P->AnimationTimer()) : nullptr;
}

// Writes the style only when the bit changes. A window without the bit ignores the alpha set for
// it, so taking the bit off is what makes a hidden form visible again.
void SetLayered(HWND h, bool on) {
  const LONG_PTR ex = GetWindowLongPtrA(h, GWL_EXSTYLE);
  const LONG_PTR want = on ? ex | WS_EX_LAYERED : ex & ~LONG_PTR(WS_EX_LAYERED);
  if (want != ex) SetWindowLongPtrA(h, GWL_EXSTYLE, want);
}

// The form stays where it is but shows nothing.
void MakeInvisible(HWND h) {
  SetLayered(h, true);
  // With LWA_ALPHA alone only the alpha of 0 counts; the colour argument has no effect without
  // LWA_COLORKEY.
  if (Sgraphutils::SetLayeredWindowAttributes)
    Sgraphutils::SetLayeredWindowAttributes(h, 0x1FFFFFFF, 0, LWA_ALPHA);
}

// The form's border object when the border window stands in for the cover.
TacBorderForm* BorderOf(TacMinAnimHost* P) {
  return P ? P->BorderForm() : nullptr;
}

// Back among the ordinary windows. Some systems do not re-stack an owned
// window that lies right above its owner: it is let go of its owner for the
// move.
void DropTopmost(HWND w) {
  if (!(GetWindowLongPtrA(w, GWL_EXSTYLE) & WS_EX_TOPMOST)) return;
  // For a top-level window this slot holds the owner, not a parent.
  const LONG_PTR owner = GetWindowLongPtrA(w, GWLP_HWNDPARENT);
  if (owner) SetWindowLongPtrA(w, GWLP_HWNDPARENT, 0);
  SetWindowPos(w, HWND_NOTOPMOST, 0, 0, 0, 0, kQuietPos);
  if (owner) SetWindowLongPtrA(w, GWLP_HWNDPARENT, owner);
}

// Above every window, no region: the whole picture shows while it flies.
void RaiseForFlight(HWND w) {
  SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0,
               kNoMoveSize | SWP_NOREDRAW | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
}

}  // namespace

// ---------------------------------------------------------------------------
// TacMinTimer

TacMinTimer::TacMinTimer(TComponent* Owner) : TacThreadedTimer(Owner) {}

// Starts disabled: StartMinimizing enables it once the picture is taken and the form hidden. The
// empty SavedImage stands in until then, and the drawing code skips it.
TacMinTimer::TacMinTimer(TComponent* Owner, bool UseTimeHandler) : TacThreadedTimer(Owner, UseTimeHandler) {
  SetEnabled(false);
  InitData();
  if (!SavedImage) SavedImage = new TBitmap;
}

TacMinTimer::~TacMinTimer() {
  // Ticks stop before the windows and pictures they use go.
  SetEnabled(false);
  FreeAnimForm();
  delete SavedImage;
  delete WorkBmp;
  SavedImage = WorkBmp = nullptr;
}

// The member is cleared before the form is freed, so code running during the destruction gets null
// from AnimWindow and not a dying window.
void TacMinTimer::FreeAnimForm() {
  if (!AnimForm) return;
  TForm* f = AnimForm;
  AnimForm = nullptr;
  System::Free(f);
}

void TacMinTimer::Stop() {
  SetEnabled(false);
  FreeAnimForm();
  // Must come before UseBorder is cleared, because Border() answers null from then on and the
  // border would stay locked.
  if (TacBorderForm* b = Border()) b->Locked = false;
  UseBorder = false;
}

TacBorderForm* TacMinTimer::Border() const {
  return UseBorder ? BorderOf(Provider) : nullptr;
}

HWND TacMinTimer::AnimWindow() const {
  if (UseBorder) return Border() ? Border()->Window() : nullptr;
  return AnimForm && AnimForm->HandleAllocated() ? AnimForm->Handle() : nullptr;
}

void TacMinTimer::Abandon() {
  SetEnabled(false);
  if (TacBorderForm* b = Border()) b->Locked = false;
  if (FormWnd && IsWindow(FormWnd)) SetLayered(FormWnd, false);
  if (TacMinAnimHost* p = Provider) {
    // Both direction bits go, since either flight may have been under way. A bit left behind would
    // make the next StartMinimizing or StartRestoring return early.
    p->SetFormAnimating(false);
    p->State() &= ~(Formstate::Minimizing | Formstate::Restoring);
  }
}

// Runs in the constructor and again for each minimize that reuses a resting timer. Measurements
// and schedule are therefore renewed, while FormWnd and WorkBmp are kept once they exist.
void TacMinTimer::InitData() {
  SetInterval(Acanimclock::Clock().TickInterval(Sminanim::TickMs));
  Provider = dynamic_cast<TacMinAnimHost*>(OwnerComponent());
  if (!Provider) return;
  if (!FormWnd) FormWnd = Provider->FormHandle();
  TsSkinManager* m = ManagerOf(Provider);
  Schedule.Prepare(m && m->AnimEffects ? Integer(m->AnimEffects->Minimizing->Time) : 0);
  // Settled before AnimWindow() is asked below, because it decides which window that returns.
  UseBorder = BorderOf(Provider) != nullptr;
  if (Schedule.NeedsRects()) {
    // The picture is what the screen shows of the form: with extended
    // borders the border window, shadow included.
    RECT r{};
    HWND from = AnimWindow() ? AnimWindow() : FormWnd;
    if (from) GetWindowRect(from, &r);
    Schedule.SetStart(Rect(r.left, r.top, r.right, r.bottom));
    UpdateDstRect();
  } else {
    Schedule.StartAtDestination();
  }
  const TRect& s = Schedule.StartRect;
  if (!WorkBmp)
    WorkBmp = Acraster::NewBmp32(s.Width(), s.Height());
  else if (WorkBmp->Width() != s.Width() || WorkBmp->Height() != s.Height()) {
    WorkBmp->SetWidth(s.Width());
    WorkBmp->SetHeight(s.Height());
  }
  // A cover left from an earlier flight goes in both modes: the border window needs none, and
  // otherwise a new one is made below.
  FreeAnimForm();
  if (UseBorder) return;
  if (FormWnd && IsWindow(FormWnd)) {
    AnimForm = Sskinprovider::MakeCoverForm(FormWnd);
    if (AnimForm) SetWindowRgn(AnimForm->Handle(), nullptr, FALSE);
  }
}

void TacMinTimer::UpdateDstRect() {
  Schedule.SetDestination(GetRectTo());
}

// Prefers the form's own taskbar button, which is searched for only while AeroIsEnabled() is
// false. Without a usable button the target is worked out from the taskbar's rectangle, and
// without a taskbar it is empty.
TRect TacMinTimer::GetRectTo() {
  HWND tray = Sskinprovider::ShellTrayWnd();
  if (!tray) return {};
  if (!Sskinprovider::AeroIsEnabled()) {
    TRect b;
    // The button may belong to the application's window and not to the form's, so either one
    // counts. A button of zero width falls through to the taskbar's edge.
    HWND app = Forms::Application ? Forms::Application->Handle() : nullptr;
    if (Sskinprovider::FindTaskbarButton(FormWnd, app, b) && b.Width() != 0) return b;
  }
  RECT t{};
  GetWindowRect(tray, &t);
  const TRect tr = Rect(t.left, t.top, t.right, t.bottom);
  TaskbarPos = Sminanim::TaskbarPos(tr);
  return Sminanim::EdgeTarget(tr, Schedule.StartCX, Schedule.StartCY);
}

// Runs on the tick that ends the flight down. The timer is disabled but not freed, because
// StartRestoring needs its schedule and SavedImage.
void TacMinTimer::FinishMinimize(HWND anim) {
  TacMinAnimHost* p = Provider;
  SetEnabled(false);
  p->SetFormAnimating(false);
  p->SetHotHT(0, true);
  p->State() &= ~Formstate::Minimizing;
  SetLayered(FormWnd, false);
  if (TacBorderForm* b = Border()) {
    // The minimised form has no frame to show; restoring makes it again.
    b->FreeWindow();
    b->Locked = false;
    b->UpdateExBordersPos(true, 255);
  } else {
    // The cover is only hidden, so that StartRestoring can use it again. Its alpha goes to 0
    // first, which leaves nothing of the last frame on it.
    Sskinprovider::SetFormBlendValue(anim, WorkBmp, 0, nullptr);
    ShowWindow(anim, SW_HIDE);
    p->ProcessMessage(WM_NCPAINT, 0, 0);
  }
}

// The order hides the swap: the full picture is put at the start position, the form is shown
// beneath it, made opaque and painted at once, and only then does the cover go. Removing the cover
// earlier would bare an unpainted form.
void TacMinTimer::FinishRestore(HWND anim) {
  TacMinAnimHost* p = Provider;
  HWND form = FormWnd;
  SetEnabled(false);
  const TPoint at = Schedule.StartRect.TopLeft();
  if (SavedImage && !SavedImage->Empty())
    Sskinprovider::SetFormBlendValue(anim, SavedImage, Schedule.InitialAlpha, &at);
  // The system's own animation is held off, as it would play on top of this one.
  WithoutSystemAnimation([&] { ShowWindow(form, IsZoomed(form) ? SW_SHOWMAXIMIZED : SW_SHOWNOACTIVATE); });
  SetWindowPos(anim, HWND_TOP, 0, 0, 0, 0, kQuietPos);
  SetLayered(form, false);
  p->SetFormAnimating(false);
  p->State() &= ~Formstate::Restoring;
  // Fetched while UseBorder is still set; the code after the repaint clears the flag but still
  // needs the object.
  TacBorderForm* border = Border();
  if (border) border->Locked = false;
  // Marked before the redraw below, so that the paint it forces already sees the mark.
  if (!UseBorder && p->Form() && p->Form()->Menu() && Sskinprovider::AeroIsEnabled() && p->FormSkinData())
    p->FormSkinData()->BackgroundStale = true;
  // Erased too: the paints while the form was see-through took the erase
  // without drawing, and a form painted simply draws its client on erase.
  RedrawWindow(form, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_INTERNALPAINT | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
  if (UseBorder) {
    // The border window stays the form's frame: no longer above every
    // window (placing it by the form does not take that away), and round
    // the form again.
    UseBorder = false;
    // A form that is topmost itself keeps its border window topmost as well.
    if (HWND w = border ? border->Window() : nullptr;
        w && !(GetWindowLongPtrA(form, GWL_EXSTYLE) & WS_EX_TOPMOST))
      DropTopmost(w);
    if (border) border->UpdateExBordersPos(true, 255);
  } else {
    // The cover goes behind the form, which now shows itself, and away.
    SetWindowPos(anim, form, 0, 0, 0, 0, kQuietPos);
    FreeAnimForm();
  }
  Acanimclock::Clock().Sleep(Sminanim::RestoreSettleMs);
  SetFocus(form);
  // The handler runs last, when the form is painted and no longer marked as animating.
  if (Forms::Application && Forms::Application->OnRestore) Forms::Application->OnRestore(Forms::Application);
}

// One step of the flight. The direction is read from the state bits each time, so a command given
// in mid-flight takes effect at the next tick. When Tick() returns true the flight has arrived and
// a finish routine replaces the frame.
void TacMinTimer::TimeHandler() {
  TacMinAnimHost* p = Provider;
  if (!p) {
    SetEnabled(false);
    return;
  }
  Schedule.Turn(p->State() & Formstate::Minimizing, p->State() & Formstate::Restoring);
  HWND anim = AnimWindow();
  // With the form's window gone there is nothing to give back, so the ticks just stop. If only the
  // animation window is gone, Abandon makes the form visible again.
  if (!FormWnd || !IsWindow(FormWnd)) {
    SetEnabled(false);
    return;
  }
  if (!anim) {
    Abandon();
    return;
  }
  // Repeated on each tick because Border() looks the object up anew and may return another one
  // than last time.
  if (TacBorderForm* b = Border()) b->Locked = true;
  if (!Schedule.Minimized) {
    TacRaster r = Acraster::RasterOf(WorkBmp);
    // The picture shrinks from tick to tick, so the remains of the larger one before it must be
    // wiped. Four zero bytes a pixel clear the alpha too.
    for (int32_t y = 0; y < r.Height(); ++y) memset(r.ScanLine(y), 0, size_t(r.Width()) * 4);
    if (Schedule.Tick()) {
      FinishMinimize(anim);
      return;
    }
  } else {
    if (Schedule.Tick()) {
      FinishRestore(anim);
      return;
    }
    // A region on the window would clip the growing picture.
    SetWindowRgn(anim, nullptr, FALSE);
  }
  const Integer W = WorkBmp->Width(), H = WorkBmp->Height();
  const Sminanim::TacMinFrame f = Schedule.Frame(W, H);
  // An empty source or a picture without width or height skips only the drawing; the window is
  // still moved and faded below.
  if (SavedImage && !SavedImage->Empty() && f.Picture.Width() > 0 && f.Picture.Height() > 0)
    StretchBlt(WorkBmp->Canvas()->Handle(), f.Picture.Left, f.Picture.Top, f.Picture.Width(),
               f.Picture.Height(), SavedImage->Canvas()->Handle(), 0, 0, SavedImage->Width(),
               SavedImage->Height(), SRCCOPY);
  Sskinprovider::SetFormBlendValue(anim, WorkBmp, Schedule.Alpha, &f.WindowPos);
  // Placed directly below the taskbar, so the picture passes under it. Showing comes after the
  // blend call, so a hidden cover appears with its new frame. Without a taskbar the null handle
  // means HWND_TOP.
  SetWindowPos(anim, Sskinprovider::ShellTrayWnd(), 0, 0, 0, 0, kQuietPos | SWP_SHOWWINDOW);
}

namespace Sskinprovider {

TacMinAnimHost* (*MinAnimHostOf)(TCustomForm* Form) = nullptr;

// ---------------------------------------------------------------------------
// Start and stop

void StartMinimizing(TacMinAnimHost* AProvider) {
  TacMinAnimHost* p = AProvider;
  HWND h = p ? p->FormHandle() : nullptr;
  if (!h) return;
  // With the effect switched off no flight starts and no state bit changes; only the preview calls
  // at the end run.
  if (MinimizingActive(p)) {
    p->KillAnimations();
    if (p->State() & Formstate::Minimizing) return;
    p->State() |= Formstate::Minimizing;
    p->SetFormAnimating(true);
    // A timer of another kind makes room. A minimize timer is kept together with its picture and
    // schedule.
    if (p->AnimationTimer() && !MinTimerOf(p)) {
      System::Free(p->AnimationTimer());
      p->AnimationTimer() = nullptr;
    }
    // A new timer runs InitData in its constructor, and a resting one runs it here. If a restore
    // is under way the schedule is left alone, so the flight turns round and does not start over.
    if (!p->AnimationTimer())
      p->AnimationTimer() = new TacMinTimer(dynamic_cast<TComponent*>(p), true);
    else if (!(p->State() & Formstate::Restoring))
      MinTimerOf(p)->InitData();
    // Cleared only now, because the test above has to know whether a restore was interrupted.
    p->State() &= ~Formstate::Restoring;
    TacMinTimer* t = MinTimerOf(p);
    // A lower alpha means an interrupted restore. With a StartAlpha of 255, an Alpha of 120 skips
    // this block and the flight goes on with the picture it already has.
    if (t->Schedule.Alpha >= t->Schedule.StartAlpha) {
      // Nothing half done: a new picture of the form. With extended borders
      // it is the border window's picture with the client painted in.
      TacBorderForm* b = t->Border();
      if (b) {
        b->UpdateExBordersPos(false, 255);
        if (HWND w = b->Window()) BlurBehind(w, false, nullptr);
      }
      // If no picture can be made, the previous one stays in use.
      if (TBitmap* img = GetFormImage(p, false)) {
        delete t->SavedImage;
        t->SavedImage = img;
      }
      if (b) {
        // The lock holds until a finish routine, Stop or Abandon releases it.
        b->Locked = true;
        if (HWND w = b->Window()) {
          RaiseForFlight(w);
          SetWindowRgn(w, nullptr, FALSE);
        }
      }
    }
    // Hidden last, just before the ticks start, so the form stays on the screen while its picture
    // is made.
    MakeInvisible(h);
    t->SetEnabled(true);
  }
  Sskinmanager::UpdatePreview(h, true);
  DwmInvalidateIconicBitmaps(h);
}

bool StartRestoring(TacMinAnimHost* AProvider) {
  TacMinAnimHost* p = AProvider;
  TacMinTimer* t = MinTimerOf(p);
  HWND h = p ? p->FormHandle() : nullptr;
  // False means that nothing was changed and the caller has to show the form itself: there is no
  // minimize timer or window, the effect is off, or a restore is already running.
  if (!t || !h || !MinimizingActive(p) || (p->State() & Formstate::Restoring)) return false;
  p->State() &= ~Formstate::Minimizing;
  p->State() |= Formstate::Restoring;
  p->SetFormAnimating(true);
  if (TacBorderForm* b = p->BorderForm()) {
    // The border window was freed at the end of minimizing: made again,
    // shown empty until the first frame.
    t->UseBorder = true;
    // A cover remains here when the form was minimized without a border object and has gained one
    // since.
    t->FreeAnimForm();
    b->Locked = true;
    if (!b->Window()) {
      b->CreateNewForm();
      if (HWND w = b->Window()) SetFormBlendValue(w, t->WorkBmp, 0, nullptr);
    }
    if (HWND w = b->Window()) RaiseForFlight(w);
    MakeInvisible(h);
    t->SetEnabled(true);
    p->RepaintRestored();
  } else {
    // The cover may have gone with a skin change while minimized, or the
    // border window the animation started with.
    t->UseBorder = false;
    if (!t->AnimForm) {
      t->AnimForm = MakeCoverForm(h);
      if (t->AnimForm) SetFormBlendValue(t->AnimForm->Handle(), t->WorkBmp, 0, nullptr);
    }
    MakeInvisible(h);
    t->SetEnabled(true);
  }
  Sskinmanager::UpdatePreview(h, false);
  return true;
}

void StopMinimizing(TacMinAnimHost* AProvider) {
  TacMinTimer* t = MinTimerOf(AProvider);
  if (!t) return;
  // Ticks stop before the direction bits go, so no tick is started with neither direction set. The
  // timer object itself stays in its slot.
  t->Stop();
  AProvider->State() &= ~(Formstate::Minimizing | Formstate::Restoring);
  AProvider->SetFormAnimating(false);
}

bool DropRunningMinTimer(TacMinAnimHost* AProvider) {
  TacMinTimer* t = MinTimerOf(AProvider);
  // Only a ticking timer is a flight. A resting one must survive, as it holds the picture for
  // restoring a minimized form.
  if (!t || !t->Enabled()) return false;
  const HWND form = t->FormWnd;
  StopMinimizing(AProvider);
  // Made see-through for the flight; shown now, it must be seen.
  if (form && IsWindow(form)) SetLayered(form, false);
  // The slot is emptied before the timer is freed, so nothing can reach the timer through it
  // during destruction.
  AProvider->AnimationTimer() = nullptr;
  System::Free(t);
  return true;
}

bool MinTargetMoved(TacMinAnimHost* AProvider) {
  TacMinTimer* t = MinTimerOf(AProvider);
  if (!t || !t->Enabled()) return false;
  t->UpdateDstRect();
  Sminanim::TacMinSchedule& s = t->Schedule;
  s.Left = s.DstRect.Left;
  s.Top = s.DstRect.Top;
  s.Right = s.DstRect.Right;
  s.Bottom = s.DstRect.Bottom;
  return true;
}

// ---------------------------------------------------------------------------
// Taskbar

HWND ShellTrayWnd() {
  return FindWindowA("Shell_TrayWnd", nullptr);
}

namespace {

using TIsWow64Process = BOOL(WINAPI*)(HANDLE, PBOOL);

TIsWow64Process IsWow64Entry() {
  static TIsWow64Process fn = reinterpret_cast<TIsWow64Process>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "IsWow64Process")));
  return fn;
}

// False as well when the entry point is missing or the call fails.
bool IsWow64(HANDLE process) {
  BOOL wow = FALSE;
  TIsWow64Process fn = IsWow64Entry();
  return fn && fn(process, &wow) && wow;
}

// A 64-bit build can only run on a 64-bit system; a 32-bit one learns it by asking whether it runs
// under WOW64.
bool SystemIs64() {
  return sizeof(void*) == 8 || IsWow64(GetCurrentProcess());
}

// The shell's process with the rights the search needs and no more; the
// handle, the remote page and everything else go with the object.
class TShellMemory {
 public:
  explicit TShellMemory(DWORD pid) {
    constexpr DWORD kVm = PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE;
    // Its bitness needs a query right: the limited one where it exists.
    process_ = OpenProcess(kVm | 0x1000 /* PROCESS_QUERY_LIMITED_INFORMATION */, FALSE, pid);
    if (!process_) process_ = OpenProcess(kVm | PROCESS_QUERY_INFORMATION, FALSE, pid);
    // The toolbar messages make the shell write its answer to an address in its own process. The
    // buffer has to be allocated there and copied back with ReadProcessMemory.
    if (process_) page_ = VirtualAllocEx(process_, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE);
  }
  ~TShellMemory() {
    // The page goes before the handle that is needed to free it. MEM_RELEASE requires a size of 0.
    if (page_) VirtualFreeEx(process_, page_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  // A copy would free the same page and close the same handle a second time.
  TShellMemory(const TShellMemory&) = delete;
  TShellMemory& operator=(const TShellMemory&) = delete;
  bool Ready() const { return page_ != nullptr; }
  HANDLE Process() const { return process_; }
  LPARAM Page() const { return reinterpret_cast<LPARAM>(page_); }
  bool Read(uint64_t at, void* out, size_t n) const {
    // A 64-bit shell can hand out addresses that a 32-bit build cannot express: 0x100000010 is
    // refused here, where a plain cast would cut it to 0x10. A short read also counts as failure.
    if (at > uint64_t(UINTPTR_MAX)) return false;  // out of our reach
    SIZE_T got = 0;
    return ReadProcessMemory(process_, reinterpret_cast<LPCVOID>(uintptr_t(at)), out, n, &got) && got == n;
  }
  bool ReadPage(void* out, size_t n) const { return Read(uint64_t(uintptr_t(page_)), out, n); }

 private:
  HANDLE process_ = nullptr;
  void* page_ = nullptr;
};

}  // namespace

bool FindTaskbarButton(HWND Window, HWND Other, TRect& Out) {
  return FindTaskbarButtonIn(FindWindowExA(nullptr, nullptr, "Shell_TrayWnd", nullptr), Window, Other, Out);
}

// Goes down from the tray to the task toolbar by window class, then through its buttons. A button
// matches when the window handle stored in the shell's record for it is Window or Other. A taskbar
// without this chain of windows gives false at once.
bool FindTaskbarButtonIn(HWND Tray, HWND Window, HWND Other, TRect& Out) {
  Out = {};
  HWND w = Tray ? FindWindowExA(Tray, nullptr, "ReBarWindow32", nullptr) : nullptr;
  if (w) w = FindWindowExA(w, nullptr, "MSTaskSwWClass", nullptr);
  HWND tb = w ? FindWindowExA(w, nullptr, "ToolbarWindow32", nullptr) : nullptr;
  if (!tb) return false;
  const LRESULT n = SendMessageA(tb, TB_BUTTONCOUNT, 0, 0);
  if (n < 1) return false;
  DWORD pid = 0;
  GetWindowThreadProcessId(tb, &pid);
  if (!pid) return false;
  TShellMemory mem(pid);
  if (!mem.Ready()) return false;
  // The record's layout follows the shell's bitness, not this program's. A TBBUTTON takes 20 bytes
  // in a 32-bit process and 32 in a 64-bit one, so the buffer below holds either.
  const bool shell64 = Sminanim::ShellIs64(SystemIs64(), IsWow64(mem.Process()));
  const size_t size = Sminanim::TbLayout(shell64).Size;
  Byte rec[32] = {};
  for (LRESULT i = 0; i < n; ++i) {
    // A button that cannot be read is passed over, since a later one may still match.
    if (!SendMessageA(tb, TB_GETBUTTON, WPARAM(i), mem.Page()) || !mem.ReadPage(rec, size)) continue;
    Sminanim::TacTbButton b;
    if (!Sminanim::ReadTbButton(rec, size, shell64, b) || Sminanim::SkipTbButton(b) || !b.Data) continue;
    uint32_t owner = 0;
    // Data is an address in the shell's process. Four bytes are enough for the handle, because
    // window handles have 32 significant bits in 64-bit processes too.
    if (!mem.Read(b.Data, &owner, sizeof owner)) continue;
    if (!Sminanim::SameWindow(owner, uintptr_t(Window)) &&
        !(Other && Sminanim::SameWindow(owner, uintptr_t(Other))))
      continue;
    RECT r{};
    // The page is reused, as the button record has already been copied out. A failure ends the
    // search: this was the right button.
    if (!SendMessageA(tb, TB_GETITEMRECT, WPARAM(i), mem.Page()) || !mem.ReadPage(&r, sizeof r)) return false;
    RECT tr{};
    GetWindowRect(tb, &tr);
    // The rectangle is relative to the toolbar. A button from 10 to 60 in a toolbar whose left
    // edge is at 100 becomes 110 to 160 on the screen.
    Out = Rect(r.left + tr.left, r.top + tr.top, r.right + tr.left, r.bottom + tr.top);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Desktop composition

namespace {

using TBlurBehind = HRESULT(WINAPI*)(HWND, const void*);
using TSetIconicThumbnail = HRESULT(WINAPI*)(HWND, HBITMAP, DWORD);
using TSetIconicLivePreview = HRESULT(WINAPI*)(HWND, HBITMAP, POINT*, DWORD);

template <class T>
T Entry(const char* name) {
  return hDWMAPI ? reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(hDWMAPI, name))) : nullptr;
}

// Passed untyped to DwmEnableBlurBehindWindow, so the order and types of the fields must stay
// those of DWM_BLURBEHIND.
struct TBlurBehindRec {
  DWORD Flags;
  BOOL Enable;
  HRGN Region;
  BOOL TransitionOnMaximized;
};

// The picture the taskbar gets: the saved one while minimized by the
// animation, else the form's cache (then a fresh picture of the whole form
// is made from it).
TBitmap* ThumbSource(TacMinAnimHost* P, bool& fromCache) {
  // The bitmap returned still belongs to the timer or the skin data, so callers must not free it.
  fromCache = false;
  TacMinTimer* t = MinTimerOf(P);
  if (t && t->Schedule.Minimized) return t->SavedImage;
  fromCache = true;
  TsCommonData* sd = P ? P->FormSkinData() : nullptr;
  return sd ? sd->CacheBitmap : nullptr;
}

// A new 32-bit bitmap of w x h with the source filtered into it; null when
// the source is too small to filter.
TBitmap* Stretched(TBitmap* src, Integer w, Integer h) {
  // The filter works on rasters and the bitmap is made only after it succeeds, so a failure leaves
  // nothing to free. The caller owns the result.
  TacRaster from = Acraster::Bits32(src);
  TacRaster to;
  try {
    Sgraphutils::Stretch(from, to, w, h, ftTriangle);
  } catch (...) {
    return nullptr;
  }
  if (to.Width() != w || to.Height() != h) return nullptr;
  TBitmap* b = Acraster::NewBmp32(w, h);
  Acraster::AssignRaster(b, to);
  return b;
}

void FollowBorder(TacMinAnimHost* P) {
  if (TacBorderForm* b = BorderOf(P)) b->UpdateExBordersPos(false, 255);
}

}  // namespace

void BlurBehind(HWND Handle, bool Enable, HRGN Region) {
  static bool looked = false;
  static TBlurBehind fn = nullptr;
  // Tested before the lookup is marked as done, so a call made while the library is not loaded
  // does not use up the single lookup.
  if (!hDWMAPI) return;
  if (!looked) {
    looked = true;
    fn = Entry<TBlurBehind>("DwmEnableBlurBehindWindow");
  }
  if (!fn) return;
  // Flag 0x1 makes the Enable field count and 0x2 the Region field: 1 without a region, 3 with
  // one.
  TBlurBehindRec r{0x1 | (Region ? 0x2u : 0u), Enable ? BOOL(-1) : FALSE, Region, FALSE};
  fn(Handle, &r);
}

bool SetThumbIcon(HWND Window, TacMinAnimHost* AProvider, Integer Width, Integer Height) {
  // Version 6 alone is not enough, because the thumbnail function came with Windows 7; the pointer
  // is tested as well.
  if (MajorVersion() < 6 || Width == 0 || Height == 0) return false;
  InitDwmApi();
  static HMODULE lookedIn = nullptr;
  static TSetIconicThumbnail fn = nullptr;
  // Looked up again whenever the module handle changes, so a pointer into a library since unloaded
  // is not used.
  if (lookedIn != hDWMAPI) {
    lookedIn = hDWMAPI;
    fn = Entry<TSetIconicThumbnail>("DwmSetIconicThumbnail");
  }
  if (!fn) return false;
  bool fromCache = false;
  TBitmap* src = ThumbSource(AProvider, fromCache);
  if (!src || src->Empty()) return false;
  std::unique_ptr<TBitmap> whole;
  if (fromCache) {
    // The cache holds the frame only: the picture of the whole form.
    whole.reset(GetFormImage(AProvider, false));
    // If the whole picture cannot be made, the cache itself is sent.
    if (whole) src = whole.get();
  }
  const Sminanim::TacSize s = Sminanim::FitThumb(Width, Height, src->Width(), src->Height());
  if (s.cx == 0) return false;
  AProvider->State() |= Formstate::Previews;
  std::unique_ptr<TBitmap> thumb(Stretched(src, s.cx, s.cy));
  // The call does not take over the bitmap, so the smart pointer frees it afterwards.
  const bool ok = thumb && fn(Window, thumb->Handle(), 0) == S_OK;
  // Painting the whole form may have disturbed the border window.
  if (ok && fromCache) FollowBorder(AProvider);
  AProvider->State() &= ~Formstate::Previews;
  return ok;
}

bool SetPreviewBmp(HWND Window, TacMinAnimHost* AProvider) {
  if (MajorVersion() < 6) return false;
  InitDwmApi();
  static HMODULE lookedIn = nullptr;
  static TSetIconicLivePreview fn = nullptr;
  if (lookedIn != hDWMAPI) {
    lookedIn = hDWMAPI;
    fn = Entry<TSetIconicLivePreview>("DwmSetIconicLivePreviewBitmap");
  }
  if (!fn) return false;
  bool fromCache = false;
  TBitmap* src = ThumbSource(AProvider, fromCache);
  if (!src || src->Empty() || src->Width() == 0 || src->Height() == 0) return false;
  AProvider->State() |= Formstate::Previews;
  POINT origin{0, 0};
  HRESULT hr;
  if (fromCache) {
    // Sent unscaled and, unlike the thumbnail, without falling back on the cache. A missing
    // picture becomes E_FAIL, so the Previews bit is still cleared below.
    std::unique_ptr<TBitmap> whole(GetFormImage(AProvider, false));
    hr = whole ? fn(Window, whole->Handle(), &origin, 1 /* DWM_SIT_DISPLAYFRAME */) : E_FAIL;
    FollowBorder(AProvider);
  } else {
    hr = fn(Window, src->Handle(), &origin, 1);
  }
  AProvider->State() &= ~Formstate::Previews;
  return hr == S_OK;
}

// ---------------------------------------------------------------------------
// The manager's main-window hook

namespace {

TacMinAnimHost* MainProvider() {
  TApplication* app = Forms::Application;
  TCustomForm* f = app ? app->MainForm() : nullptr;
  return f && MinAnimHostOf ? MinAnimHostOf(f) : nullptr;
}

}  // namespace

bool AnimateMinimize(TsSkinManager*) {
  TApplication* app = Forms::Application;
  TacMinAnimHost* p = MainProvider();
  if (!app || !p || !p->Form()->Visible() || !p->FormHandle() || IsIconic(p->FormHandle())) return false;
  if (!MinimizingActive(p) || !p->DrawNonClientArea()) return false;
  StartMinimizing(p);
  // In this case the flight has been started but the application is not minimized here. True is
  // returned only after app->Minimize() has run.
  if (AeroIsEnabled()) return false;
  WithoutSystemAnimation([&] { app->Minimize(); });
  return true;
}

bool AnimateRestore(TsSkinManager*) {
  TApplication* app = Forms::Application;
  TacMinAnimHost* p = MainProvider();
  if (!app || !p) return false;
  HWND h = p->FormHandle();
  // Works once: the bit is cleared and the application restored without a flight.
  if (p->State() & Formstate::HideImageTaken) {
    p->State() &= ~Formstate::HideImageTaken;
    WithoutSystemAnimation([&] { app->Restore(); });
    return false;
  }
  if (MinimizingActive(p) && p->Form()->Visible()) {
    if (!p->DrawNonClientArea()) return false;
    // No flight could start, so the form is shown and repainted directly.
    if (!StartRestoring(p) && h) {
      ShowWindow(h, SW_RESTORE);
      RedrawWindow(h, nullptr, nullptr,
                   RDW_FRAME | RDW_ALLCHILDREN | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    if (AeroIsEnabled()) return false;
    WithoutSystemAnimation([&] { app->Restore(); });
    return true;
  }
  if (!AeroIsEnabled()) return false;
  WithoutSystemAnimation([&] { app->Restore(); });
  if (h)
    RedrawWindow(h, nullptr, nullptr,
                 RDW_FRAME | RDW_ALLCHILDREN | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  return true;
}

bool ThumbnailMessage(TsSkinManager*, TMessage& Message) {
  TacMinAnimHost* p = MainProvider();
  HWND app = Forms::Application ? Forms::Application->Handle() : nullptr;
  Message.Result = 0;
  if (!p || !app) return false;
  if (Message.Msg == 0x323) {  // WM_DWMSENDICONICTHUMBNAIL
    // The width is in the high word and the height in the low one: 0x00C80078 asks for 200 by 120.
    const Integer w = HIWORD(Message.LParam), h = LOWORD(Message.LParam);
    if (w == 0 || h == 0) return false;
    // The thumbnail is set on the application's window, while the picture comes from the main
    // form's provider.
    return SetThumbIcon(app, p, w, h);
  }
  if (Message.Msg == 0x326) return SetPreviewBmp(app, p);  // WM_DWMSENDICONICLIVEPREVIEWBITMAP
  return false;
}

}  // namespace Sskinprovider
