// The fade window of a title button and its timer on the fade clock.
#include "skin/forms/sTitleFadeWin.h"

#include "skin/core/sCommonDataWin.h"
#include "skin/core/sConst.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraph.h"
#include "skin/graphics/sGraphUtilsWin.h"

namespace Tf = Stitlefade;

namespace {

// Runs a title button's fade by turning the counter's requests into a layered window over the
// button. StartButtonFade attaches one TacSBAnimation to a button record, and later calls for that
// button redirect it. Each timer tick goes through Counter.Tick, which calls back Show, Poll or
// Free on the same object, and Sync then sets the timer from Counter.Enabled. Show builds the
// image and window when they are absent and hands them to ShowFadeWindow with the step's alpha.
// After a fade-out both are gone, but the object stays on the button for the next fade.
constexpr const char* kGlobalInfo = "GLOBALINFO";

TsSkinManager* ManagerOfData(TsCommonData* d) {
  return d ? d->GetSkinManager() : nullptr;
}

bool AllowGlowing(TsSkinManager* m) {
  return m && m->Effects && m->Effects->GetAllowGlowing();
}

}  // namespace

using Tf::WindowOrigin;

// ---------------------------------------------------------------------------

TacSBAnimation::TacSBAnimation(TComponent* AOwner) : TacFadeTimer(AOwner) {
  SetOnTimer(System::MethodOf<&TacSBAnimation::OnAnimTimer>(this));
}

// The timer stops before the window and image it draws go. AnimButton is dereferenced here, so the
// button record must outlive its fade unless AnimButton was cleared. Its back pointer is cleared
// when it still names this object; KillButtonFade has already cleared it.
TacSBAnimation::~TacSBAnimation() {
  Enable(false);
  System::FreeAndNil(FadeForm);
  System::FreeAndNil(FadeImage);
  if (AnimButton && AnimButton->FadeAnimation == this) AnimButton->FadeAnimation = nullptr;
}

// Host is a plain pointer to either this owned object or a shared one set directly, so code that
// reads Host need not know which. A second call destroys the host owned before.
void TacSBAnimation::SetHost(std::unique_ptr<TacBorderOwner> Value) {
  ownedHost_ = std::move(Value);
  Host = ownedHost_.get();
}

void TacSBAnimation::StartAnimation(Integer State, bool FadeIn) {
  Counter.StartAnimation(State, FadeIn, *this);
  Sync();
}

void TacSBAnimation::ChangeState(Integer, bool FadeIn) {
  Counter.ChangeState(FadeIn);
  Sync();
}

// On a fade-out the counter leaves AnimState as it was, so the image and the glow bounds of the
// state being left stay in use until Free.
void TacSBAnimation::Redirect(Integer State, Integer Steps, bool FadeIn) {
  Counter.Redirect(State, Steps, FadeIn, *this);
  Sync();
}

// Sync comes after Tick because Tick can end the fade, or Poll can turn it round, and both change
// Counter.Enabled.
void TacSBAnimation::OnAnimTimer(TObject*) {
  if (!Running()) return;
  Counter.Tick(*this);
  Sync();
}

void TacSBAnimation::Free() {
  System::FreeAndNil(FadeImage);
  System::FreeAndNil(FadeForm);
}

void TacSBAnimation::Remake() {
  Free();
  MakeForm();
  MakeImg();
}

// Glow margin for the current state, 0 when the button does not glow. A null manager makes
// AllowGlowing false, so m can be dereferenced past the test. Glows admits codes 8, 9 and 20,
// which leaves 20 for the default case.
Integer TacSBAnimation::Offset() {
  TsSkinManager* m = ManagerOfData(SkinData);
  if (!AnimButton || !Tf::Glows(AllowGlowing(m), Counter.AnimState, AnimButton->HitTestCode)) return 0;
  const TsSkinData& sd = m->CompanionSkinData;
  switch (AnimButton->HitTestCode) {
    case 8:
      return sd.MinGlowMargin;
    case 9:
      return sd.MaxGlowMargin;
    default:
      return sd.CloseGlowMargin;
  }
}

// The glow image is found by name: the button image's own name with GLOW0 appended, looked up in
// the GLOBALINFO section.
Integer TacSBAnimation::GlowIndex(Integer Image) {
  TsSkinManager* m = ManagerOfData(SkinData);
  if (!m || !m->IsValidImgIndex(Image)) return -1;
  return m->GetMaskIndex(m->GetSkinIndex(kGlobalInfo), kGlobalInfo,
                         m->Images[size_t(Image)].ImageName + "GLOW0");
}

HWND TacSBAnimation::ReferenceWindow() const {
  return BorderWindow && BorderWindow->Window() ? BorderWindow->Window() : OwnerHandle;
}

// A margin counts when the glow image exists too. With the window at (100, 50), a 20x18 button at
// (300, 4), margin 5 and a 30x28 glow, the result is (395, 49)-(425, 77); without the glow image
// it is (400, 54)-(420, 72).
TRect TacSBAnimation::GetFormBounds() {
  if (!AnimButton) return {};
  const Integer margin = Offset();
  TSize glow;
  bool hasGlow = false;
  if (margin != 0) {
    const Integer g = GlowIndex(AnimButton->SkinImageIndex);
    if (g >= 0) {
      const TRect sr = ManagerOfData(SkinData)->Images[size_t(g)].SourceRect;
      glow = {sr.Width(), sr.Height()};
      hasGlow = true;
    }
  }
  return Tf::FadeBounds(WindowOrigin(ReferenceWindow()), AnimButton->ButtonRect, margin, hasGlow, glow);
}

void TacSBAnimation::MakeForm() {
  if (FadeForm) return;
  FadeForm = Tf::MakeFadeForm(BorderWindow && BorderWindow->Window() &&
                              (GetWindowLongPtrA(BorderWindow->Window(), GWL_EXSTYLE) & WS_EX_TOPMOST));
}

void TacSBAnimation::MakeImg() {
  if (!AnimButton) return;
  // In the normal state an existing image is kept, so the look already on screen is what fades.
  if (Counter.AnimState == 0 && FadeImage) return;
  TsSkinManager* m = ManagerOfData(SkinData);
  const TRect b = GetFormBounds();
  const Integer code = AnimButton->HitTestCode;
  bool glow = Tf::Glows(AllowGlowing(m), Counter.AnimState, code);
  Integer image = AnimButton->SkinImageIndex;
  if (code == 8 && Host && Host->FormProvider() && OwnerHandle && IsIconic(OwnerHandle) && m)
    image = m->GetMaskIndex(m->GetSkinIndex(kGlobalInfo), kGlobalInfo, "BICONNORM");
  if (image < 0) glow = false;
  Integer glowIndex = -1;
  if (glow) {
    glowIndex = GlowIndex(image);
    glow = glowIndex >= 0;
  }
  // Recorded so that UpdateForm can tell when a fade-in needs another state's image.
  ImageState = Counter.AnimState;
  if (!FadeImage)
    FadeImage = Sgraphutils::CreateBmp32(std::max<Integer>(b.Width(), 0), std::max<Integer>(b.Height(), 0));
  TacRaster t = Acraster::RasterOf(FadeImage);
  // A glow image replaces the whole picture. Its pixels are copied with their alpha, clipped to
  // the smaller of the two sizes, and no user glyph is added.
  if (glow) {
    if (m->IsValidImgIndex(glowIndex)) {
      const TacSkinImage g = Skinpaintmanager::ImageOfOwner(m->Images[size_t(glowIndex)]);
      if (g.Source) {
        const TRect& sr = g.SourceRect;
        for (Integer y = 0; y < sr.Height() && y < t.Height(); ++y)
          for (Integer x = 0; x < sr.Width() && x < t.Width(); ++x)
            t.Row32(y)[x] = g.Source->Row32(sr.Top + y)[sr.Left + x];
      }
    }
    return;
  }
  const TRect whole{0, 0, t.Width(), t.Height()};
  Salphagraph::FillRect32(t, whole, 0, 255);
  Salphagraph::FillAlphaRect(t, whole, 0);
  const bool valid = m && m->IsValidImgIndex(image);
  if (valid) {
    const TacBGRaster self{&t, 0, 0, 0, true};
    Salphagraph::DrawSkinGlyph(t, {0, 0}, AnimButton->ButtonState, 1,
                               Skinpaintmanager::ImageOfOwner(m->Images[size_t(image)]), self);
  }
  // The test of valid comes first, so m and Images are read with a usable index.
  if (!BorderWindow && (!valid || m->Images[size_t(image)].MaskKind == 0))
    for (Integer y = 0; y < t.Height(); ++y)
      for (TRasterPixel* p = t.Row32(y); p != t.Row32(y) + t.Width(); ++p)
        if (p->C() == 0x00FF00FF) p->A = 255;

  // A user title button's glyph over its image.
  TBitmap* glyph = Host && Host->FormProvider() ? Host->UserButtonGlyph(code) : nullptr;
  if (!glyph || glyph->Empty()) return;
  const TSize gs{glyph->Width(), glyph->Height()};
  // A 32-bit glyph is centred in the fade image; other formats are centred in the button rectangle
  // and take their bottom-left pixel as the transparent colour. A 10x10 glyph in a 20x18 area
  // lands at (5, 4), or (6, 5) while pressed.
  if (glyph->PixelFormat() == pf32bit) {
    const TPoint at = Tf::GlyphOrigin({FadeImage->Width(), FadeImage->Height()}, gs, AnimButton->ButtonState);
    Sgraphutils::CopyByMask(Bounds(at.X, at.Y, gs.cx, gs.cy), Rect(0, 0, gs.cx, gs.cy), FadeImage, glyph,
                            Sconst::EmptyCI, false);
  } else {
    const TRect& br = AnimButton->ButtonRect;
    const TPoint at = Tf::GlyphOrigin({br.Width(), br.Height()}, gs, AnimButton->ButtonState);
    const TsColor key = TsColor::FromC(uint32_t(glyph->Canvas()->Pixels(0, gs.cy - 1)));
    Sgraphutils::CopyTransBitmaps(FadeImage, glyph, at.X, at.Y, key);
  }
}

void TacSBAnimation::UpdateForm(Integer Alpha) {
  // A fade in shows the state it goes to: the image of another (a press
  // fading out when the pointer came back) is drawn again.
  if (FadeImage && Counter.FadingIn && ImageState != Counter.AnimState) System::FreeAndNil(FadeImage);
  if (!FadeImage) MakeImg();
  if (!FadeForm) MakeForm();
  Tf::ShowFadeWindow(FadeForm, FadeImage, GetFormBounds(), ReferenceWindow(), Alpha);
}

// ButtonRect is relative to the window's corner, so the cursor is moved by that origin before the
// test. The counter polls on each tick once its steps are used up, so this runs for as long as the
// image is held.
void TacSBAnimation::CheckMouseLeave() {
  if (!AnimButton) return;
  const TPoint c = Svclutils::acMousePos();
  const TPoint o = WindowOrigin(ReferenceWindow());
  if (AnimButton->ButtonRect.Contains({c.X - o.X, c.Y - o.Y})) return;
  // Both are stopped before the message is sent, since SendMessageA returns after the owner has
  // handled it: stopping afterwards would halt the fade-out just started.
  Counter.Enabled = false;
  Enable(false);
  // Last: the owner answers by starting the fade-out on this object.
  if (OwnerHandle) SendMessageA(OwnerHandle, WM_MOUSELEAVE, 0, 0);
}

// ---------------------------------------------------------------------------

namespace Stitlefade {

// FadeIn matters when an existing fade is redirected; a new one starts with true. Shared takes
// precedence over MakeHost, and without a host no fade is created.
void StartButtonFade(PsCaptionButton Button, Integer State, Integer Steps, bool FadeIn, TComponent* AnimOwner,
                     TacBorderOwner* Shared, const TacHostMaker& MakeHost) {
  if (!Button) return;
  if (TacSBAnimation* a = Button->FadeAnimation) {
    a->Redirect(State, Steps, FadeIn);
    return;
  }
  std::unique_ptr<TacBorderOwner> own = Shared ? nullptr : (MakeHost ? MakeHost() : nullptr);
  TacBorderOwner* host = Shared ? Shared : own.get();
  if (!host) return;
  auto* a = new TacSBAnimation(AnimOwner);
  if (own)
    a->SetHost(std::move(own));
  else
    a->Host = host;
  a->BorderWindow = host->OwnerBorderForm();
  a->OwnerHandle = host->Handle();
  a->SkinData = host->SkinData();
  Button->FadeAnimation = a;
  a->SetEnabled(false);
  a->AnimButton = Button;
  // Must precede StartAnimation, which divides 255 by it: 10 steps give a first alpha of 25, while
  // 1 step gives 255 at once and leaves the timer off.
  a->Counter.StepTotal = Steps;
  a->SetInterval(IntervalMs);
  a->StartAnimation(State, true);
}

// The record is detached before the fade is freed, so code run during destruction finds no fade on
// the button.
void KillButtonFade(TsCaptionButton& Button) {
  TacSBAnimation* a = Button.FadeAnimation;
  Button.FadeAnimation = nullptr;
  System::Free(a);
}

// The form has no owner component, so the caller must free it. The extended styles are set on the
// window handle, which is why Handle is requested first.
TForm* MakeFadeForm(bool Topmost) {
  auto* f = System::Create<TForm>(static_cast<TComponent*>(nullptr), 0);
  f->SetTag(-98);
  f->SetVisible(false);
  f->SetBorderStyle(bsNone);
  HWND h = f->Handle();
  LONG_PTR ex = GetWindowLongPtrA(h, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE;
  if (Topmost) ex |= WS_EX_TOPMOST;
  SetWindowLongPtrA(h, GWL_EXSTYLE, ex);
  return f;
}

void ShowFadeWindow(TForm* Form, TBitmap* Image, const TRect& Bounds, HWND Reference, Integer Alpha) {
  if (!Image || !Form || !Sgraphutils::UpdateLayeredWindow) return;
  const TSize size{Image->Width(), Image->Height()};
  const TRect r = ShownBounds(Bounds, size);
  // SetWindowPos puts a window behind the one it is given, so passing the window just above
  // Reference places the fade between the two. If nothing is above, GetWindow gives null, which
  // equals HWND_TOP.
  HWND after = (Reference && (GetWindowLongPtrA(Reference, GWL_EXSTYLE) & WS_EX_TOPMOST))
                   ? HWND_TOPMOST
                   : GetWindow(Reference, GW_HWNDPREV);
  Form->SetBounds(r.Left, r.Top, size.cx, size.cy);
  HWND h = Form->Handle();
  SetWindowPos(h, after, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
  // WS_EX_LAYERED has to be on the window before UpdateLayeredWindow will accept it.
  SetWindowLongPtrA(h, GWL_EXSTYLE,
                    GetWindowLongPtrA(h, GWL_EXSTYLE) | WS_EX_LAYERED | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT);
  HDC screen = GetDC(nullptr);
  SIZE sz{size.cx, size.cy};
  POINT src{0, 0};
  // The constant alpha multiplies each pixel's own alpha: at step alpha 25, a pixel of alpha 128
  // is blended with about 13.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, BYTE(std::clamp<Integer>(Alpha, 0, 255)), AC_SRC_ALPHA};
  // The null position keeps the place set by SetBounds. The colour key argument has no effect
  // because ULW_ALPHA is the sole flag.
  Sgraphutils::UpdateLayeredWindow(h, screen, nullptr, &sz, Image->Canvas()->Handle(), &src, 0x1FFFFFFF,
                                   &blend, ULW_ALPHA);
  ReleaseDC(nullptr, screen);
  ShowWindow(h, SW_SHOWNOACTIVATE);
}

// Gives the corner of the whole window, frame included, which is what ButtonRect is measured from.
// The zeroed rectangle also yields (0, 0) if GetWindowRect fails.
TPoint WindowOrigin(HWND Window) {
  RECT r{};
  if (Window) GetWindowRect(Window, &r);
  return {r.left, r.top};
}

}  // namespace Stitlefade
