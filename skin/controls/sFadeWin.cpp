/*
 * Runs the fades between two looks of a skinned control. DoChangePaint either repaints at once or
 * hands over to AnimChange, which keeps the old cache as the start picture, has the control build
 * the new one and starts the timer. Each drawn tick blends the two into a 32-bit frame, passes it
 * to the control by SM_ALPHACMD and raises the level; past the last level the control is told to
 * stop. The animation timer follows the same scheme but asks the control to redraw its own frame.
 */
#include "skin/controls/sFadeWin.h"

#include <cstring>

#include "classlib/win/Forms.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sStyleSimplyWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/acRasterWin.h"

using Smessages::SM_ALPHACMD;

namespace {

bool Going(const TComponent* c) {
  return c->ComponentState().Contains(csDestroying);
}

TsSkinManager* ManagerOf(TsCommonData* d) {
  return d ? d->GetSkinManager() : nullptr;
}

// Null without skin data, a manager or a valid section index; the callers then treat fading as off
// and take the default count.
const TsGeneralData* SectionOf(TsCommonData* d) {
  TsSkinManager* m = ManagerOf(d);
  if (!m || !m->IsValidSkinIndex(d->SectionIndex)) return nullptr;
  return &m->Sections[size_t(d->SectionIndex)];
}

LRESULT Command(TControl* c, uint16_t code, LPARAM lParam = 0) {
  return c->Perform(SM_ALPHACMD, Smessages::MakeAlphaWParam(code), lParam);
}

// The magnifier shows the screen: it refreshes after every frame.
void RefreshMagnifier() {
  auto* magnifier = dynamic_cast<TControl*>(Sconst::acMagnForm);
  if (!magnifier) return;
  auto* w = dynamic_cast<TWinControl*>(magnifier);
  if (w && w->HandleAllocated())
    SendMessageA(w->Handle(), SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accSkinRefresh), 0);
  else
    Command(magnifier, Smessages::accSkinRefresh);
}

// The picture's pixels copied into a 32-bit DIB that is kept for the fade's
// life: a new bitmap a frame cost a kernel mapping and a fill, many times
// the blend itself. The target is made again only when the size changes.
void CopyInto32(TBitmap* source, TBitmap* target) {
  // An empty source has no pixels to map, so the target simply becomes empty too.
  if (source->Empty()) {
    target->Assign(source);
    return;
  }
  TacRaster from = Acraster::Bits32(source);
  if (target->Width() != from.Width() || target->Height() != from.Height() ||
      target->PixelFormat() != pf32bit || target->HandleType() != bmDIB) {
    target->SetHandle(nullptr);
    target->SetPixelFormat(pf32bit);
    target->SetHandleType(bmDIB);
    target->SetSize(from.Width(), from.Height());
  }
  TacRaster to = Acraster::Bits32(target);
  const size_t bytes = size_t(from.Width()) * 4;
  // Copied row by row through ScanLine, so the two pictures need not store their rows in the same
  // order.
  for (int32_t y = 0; y < from.Height(); ++y) std::memcpy(to.ScanLine(y), from.ScanLine(y), bytes);
}

}  // namespace

// ---------------------------------------------------------------------------
TacFadeTimerBase::TacFadeTimerBase(TComponent* AOwner) : TacClockTimer(AOwner), startPicture_(new TBitmap) {
  // Counts the living fade timers; the destructor takes this one off again.
  ++Sconst::acAnimCount;
  TTimer::SetEnabled(false);
  SetOnTimer(System::MethodOf<&TacFadeTimerBase::TimerAction>(this));
}

TacFadeTimerBase::~TacFadeTimerBase() {
  // Stopped before the picture is freed, so no later tick can blend from it.
  Enable(false);
  System::Free(startPicture_);
  --Sconst::acAnimCount;
}

// The owner control if it can still take commands: null without owner data, while the control is
// being destroyed and once the application has terminated.
TControl* TacFadeTimerBase::LiveOwner() const {
  TControl* c = ownerData_ ? ownerData_->HostControl : nullptr;
  if (!c || Going(c)) return nullptr;
  if (Forms::Application && Forms::Application->Terminated()) return nullptr;
  return c;
}

// ---------------------------------------------------------------------------
TsFadeTimer::TsFadeTimer(TComponent* AOwner) : TacFadeTimerBase(AOwner) {}

TsFadeTimer::~TsFadeTimer() {
  System::Free(frame_);
}

void TsFadeTimer::SetDirection(TFadeDirection Value) {
  state_.SetDirection(Value);
  Enable(Value != fdNone);
}

void TsFadeTimer::SetOwnerData(TsCommonData* Data) {
  ownerData_ = Data;
  if (!Data) return;
  // A stale cache that still has a picture is left alone, because it holds the old look the fade
  // starts from. Only when there is no picture at all is the control asked to build one first.
  if (Data->BackgroundStale && (!Data->CacheBitmap || Data->CacheBitmap->Empty()) && Data->HostControl)
    Svclutils::SendAMessage(Data->HostControl, Smessages::accPrepareCache);
  if (Data->CacheBitmap) startPicture_->Assign(Data->CacheBitmap);
  SetInterval(Sfade::FadeIntervalMs);
  state_.TakeIterations(Sfade::FadingIterations(Data));
}

// Without a live owner it drops the direction, which stops the timer, and returns false; Timer
// then finds neither up nor down and draws nothing. After the stop command no member is touched.
bool TsFadeTimer::ToEnd() {
  TControl* c = LiveOwner();
  if (!c) {
    SetDirection(fdNone);
    return false;
  }
  if (!state_.PastEnd()) return false;
  Command(c, Smessages::accStopFade);
  return true;
}

void TsFadeTimer::Timer() {
  // While fading is forbidden the level stands still, so the fade goes on from the same frame
  // afterwards.
  if (!ownerData_ || Going(this) || ToEnd() || Sconst::FadingForbidden) return;
  if (state_.Direction == fdUp || state_.Direction == fdDown) Change();
}

void TsFadeTimer::Change() {
  TControl* c = ownerData_ ? ownerData_->HostControl : nullptr;
  if (!c || Going(c) || state_.Iterations == 0 || Sconst::FadingForbidden) return;
  // A control disabled during its fade gets no more frames: the timer stops, zero iterations keep
  // Change from drawing, and the control is invalidated to show its present look.
  if (!c->Enabled()) {
    Enable(false);
    state_.Iterations = 0;
    ownerData_->Invalidate();
    return;
  }
  if (state_.Step() != Sfade::TacFadeStep::Frame) return;
  if (!frame_) frame_ = new TBitmap;
  TBitmap* frame = frame_;
  CopyInto32(startPicture_, frame);
  if (ownerData_->CacheBitmap) {
    TacRaster target = Acraster::Bits32(frame);
    TacRaster source = Acraster::Bits32(ownerData_->CacheBitmap);
    // The alpha is the share of the start picture: with 5 iterations level 1 keeps 204 of 255, and
    // level 5 keeps 0, leaving the new cache alone.
    Sgraphutils::SumBitmaps(target, source, Sfade::FrameAlpha(state_.Level, state_.Iterations));
  }
  auto* w = dynamic_cast<TWinControl*>(c);
  if (w && w->HandleAllocated()) {
    HDC dc = GetDC(w->Handle());
    const int saved = SaveDC(dc);
    // A result of 0 means that the control has not painted the frame itself, so it is copied over
    // the window from the top left corner.
    if (Command(c, Smessages::accFadePaint, reinterpret_cast<LPARAM>(frame)) == 0)
      BitBlt(dc, 0, 0, frame->Width(), frame->Height(), frame->Canvas()->Handle(), 0, 0, SRCCOPY);
    RestoreDC(dc, saved);
    ReleaseDC(w->Handle(), dc);
  } else {
    // Without a window there is no device context to copy to, so the control has to paint the
    // frame on its own.
    Command(c, Smessages::accFadePaint, reinterpret_cast<LPARAM>(frame));
  }
  RefreshMagnifier();
  // With 5 iterations levels 1 to 5 are drawn, and the tick that finds level 6 sends the stop
  // command.
  state_.Advance();
}

// ---------------------------------------------------------------------------
TsAnimTimer::TsAnimTimer(TComponent* AOwner) : TacFadeTimerBase(AOwner), framePicture_(new TBitmap) {}

TsAnimTimer::~TsAnimTimer() {
  Enable(false);
  System::Free(framePicture_);
}

// Leaves the start picture and the level as they are; null data gives the default count.
void TsAnimTimer::SetOwnerData(TsCommonData* Data) {
  ownerData_ = Data;
  SetInterval(Sfade::FadeIntervalMs);
  state_.Iterations = Sfade::FadingIterations(Data);
}

bool TsAnimTimer::ToEnd() {
  TControl* c = LiveOwner();
  // Counts as the end so that Timer skips the frame; there is nobody to send the stop command to.
  if (!c) return true;
  if (!state_.PastEnd()) return false;
  Command(c, Smessages::accStopFade);
  return true;
}

void TsAnimTimer::Timer() {
  if (!Going(this) && !ToEnd()) DoFade();
}

void TsAnimTimer::DoFade() {
  TControl* c = LiveOwner();
  if (c && state_.FrameDue()) {
    // Guards against a tick that arrives while the control redraws: it draws no second frame into
    // the shared picture.
    state_.Busy = true;
    CopyInto32(startPicture_, framePicture_);
    if (ownerData_->CacheBitmap) {
      TacRaster target = Acraster::Bits32(framePicture_);
      TacRaster source = Acraster::Bits32(ownerData_->CacheBitmap);
      Sgraphutils::SumBitmaps(target, source, Sfade::FrameAlpha(state_.Level, state_.Iterations));
    }
    Repaint();
    RefreshMagnifier();
    state_.Busy = false;
  }
  // Raised outside the test, so the counter also runs out when nothing is drawn. From level 0 with
  // zero iterations, the second tick is already past the end.
  ++state_.Level;
}

void TsAnimTimer::Repaint() {
  TControl* c = ownerData_ ? ownerData_->HostControl : nullptr;
  if (!c) return;
  c->Perform(SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accSetUpdating, uint16_t(0)), 0);
  Command(c, Smessages::accRedrawFrame);
}

// ---------------------------------------------------------------------------
namespace Sfade {

bool EventEnabled(TacAnimatEvent Event, TacAnimatEvents Events, TsSkinManager* Manager) {
  // Falls back to the default manager. If there is none, or it has no button effects, the set
  // stays empty and the control's own events decide.
  if (!Manager) Manager = Sskinmanager::DefaultManager;
  TacBtnEvents managerEvents;
  if (Manager && Manager->AnimEffects && Manager->AnimEffects->Buttons)
    managerEvents = Manager->AnimEffects->Buttons->Events;
  return EventEnabledBy(Event, Events, managerEvents);
}

bool FadingEnabled(TsCommonData* SkinData) {
  const TsGeneralData* s = SectionOf(SkinData);
  return s && s->FadingEnabled;
}

Integer FadingIterations(TsCommonData* SkinData) {
  const TsGeneralData* s = SectionOf(SkinData);
  return s ? s->FadingSteps : DefaultIterations;
}

void StopFading(TsFadeTimer*& Timer, TsCommonData*) {
  if (!Timer || Going(Timer)) return;
  Timer->Enable(false);
  Timer->SetDirection(fdNone);
  TsFadeTimer* t = Timer;
  // The caller's pointer is cleared before the timer is freed, so code reached from the destructor
  // finds no timer there.
  Timer = nullptr;
  System::Free(t);
}

// The order matters: SetOwnerData copies the old cache before the prepare command replaces it, and
// SetDirection comes last because it starts the ticking. Start therefore still sees the direction
// of the previous fade, or none for a new timer, where a count of 6 gives 6 frames, or 3 when
// clicked.
void AnimChange(TsFadeTimer*& Timer, TsCommonData* SkinData, bool Clicked, TFadeDirection Direction) {
  if (!FadingEnabled(SkinData)) return;
  TControl* c = SkinData->HostControl;
  const bool running = Timer != nullptr;
  if (!Timer) Timer = new TsFadeTimer(c);
  Timer->SetOwnerData(SkinData);
  Timer->State().Start(running, FadingIterations(SkinData), Clicked);
  if (c) Command(c, Smessages::accPrepareCache);
  Timer->SetDirection(Direction);
}

void DoChangePaint(TsFadeTimer*& Timer, TsCommonData* SkinData, bool Clicked, bool Animate,
                   TFadeDirection Direction) {
  if (!SkinData || !SkinData->Skinned()) return;
  // Decided before the cache is marked stale below, since a fade needs a cache that was still
  // valid as its start picture.
  const bool fade = Animate && !Sstylesimply::aSkinChanging && FadingEnabled(SkinData) &&
                    !Sconst::FadingForbidden && SkinData->CacheBitmap && !SkinData->BackgroundStale;
  SkinData->BackgroundStale = true;
  if (fade) {
    AnimChange(Timer, SkinData, Clicked, Direction);
  } else {
    // Any running fade ends first, so none of its frames can be drawn over the fresh paint.
    StopFading(Timer, SkinData);
    if (SkinData->HostControl) SkinData->HostControl->Repaint();
  }
  Scommondata::ShowGlowingIfNeeded(SkinData, Clicked);
}

}  // namespace Sfade
