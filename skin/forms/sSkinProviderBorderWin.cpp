// The provider as the owner of its form's extended-border window: what the
// border window asks of its owner, answered from the provider, and the
// window's life with the provider.
#include "classlib/win/Forms.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/acTitleBarWin.h"
#include "skin/forms/sAnimationsWin.h"
#include "skin/forms/sBlendMoveWin.h"
#include "skin/forms/sBorderFormWin.h"
#include "skin/forms/sFormImageWin.h"
#include "skin/forms/sFrameGeometryWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/forms/sTitleFadeWin.h"

namespace {

// ----- the provider as owner

class ProviderOwnerImpl final : public TacBorderOwner {
 public:
  // The provider is pointed to, not owned. InitExBorders gives one instance to the border window
  // and StartSBAnimation makes others for button fades, so anything that must be shared belongs in
  // the provider, not here.
  explicit ProviderOwnerImpl(TsSkinProvider* p) : p_(p) {}
  HWND Handle() override { return p_->FormHandle(); }
  TsCommonData* SkinData() override { return p_->SkinData; }
  TsSkinManager* Manager() override { return p_->Manager(); }
  // A reference, so bits changed by the border window are changed in the provider itself.
  unsigned& State() override { return p_->FormState; }

  Sborderform::TacBorderInput ZoneInput(TSize window) override {
    using namespace Sframegeometry;
    const TacFrameInput f = FrameInputOf(p_, true);
    TsSkinManager* m = p_->Manager();
    const int32_t align = m ? m->CompanionSkinData.FrameAlignOffset : 0;
    Sborderform::TacBorderInput in = Sborderform::ProviderBorderInput(
        f, ButtonsOf(p_), UserButtonsOf(p_), Sskinprovider::TitleBarItemsOf(p_), align, window);
    // The fields from here on are filled in after ProviderBorderInput has built the rest from the
    // frame, the buttons and the title-bar items.
    in.OwnerEnabled = IsWindowEnabled(Handle()) != 0;
    in.IconRect = p_->TitleIconRect;
    return in;
  }

  Sborderform::TacOffsetInput OffsetInput() override {
    return Sborderform::ProviderOffsetInput(Sframegeometry::FrameInputOf(p_, false));
  }

  // Gives the previous client size along with the coming window size. The minimum sizes are filled
  // in only if the form has constraints; otherwise they keep the structure's own values.
  Sborderform::TacHoleInput HoleInput(TSize newSize) override {
    Sborderform::TacHoleInput h = Sborderform::ProviderHoleInput(Sframegeometry::FrameInputOf(p_, false));
    TCustomForm* form = p_->Form();
    h.BeingShown = form && form->FormState().Contains(fsShowing);
    h.LastClientWidth = p_->PrevClientRect.Width();
    h.LastClientHeight = p_->PrevClientRect.Height();
    h.NewWidth = newSize.cx;
    h.NewHeight = newSize.cy;
    if (form && form->Constraints()) {
      h.MinWidth = form->Constraints()->MinWidth();
      h.MinHeight = form->Constraints()->MinHeight();
    }
    return h;
  }

  // Returns the window to stack the border window after: null (the same value as HWND_TOP) for a
  // stay-on-top form, HWND_TOPMOST for a form that is topmost by its extended style, else the form
  // itself, which puts the border directly behind it.
  HWND StackingTarget() override {
    HWND h = Handle();
    const UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING;
    // A stay-on-top form is raised in its band when active; its border
    // window then goes to the top.
    if (TCustomForm* form = p_->Form(); form && form->FormStyle() == fsStayOnTop) {
      // An inactive stay-on-top form is not raised, so it does not jump over the others in its
      // band.
      if (GetActiveWindow() == h) SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, flags);
      return nullptr;
    }
    if (GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_TOPMOST) {
      SetWindowPos(h, HWND_TOPMOST, 0, 0, 0, 0, flags);
      return HWND_TOPMOST;
    }
    return h;
  }
  bool FrameInput(Sframegeometry::TacFrameInput& f) override {
    f = Sframegeometry::FrameInputOf(p_, false);
    return true;
  }
  int32_t SysBorderWidth() override {
    return Sskinprovider::SysBorderWidth(Handle(), p_->BorderWindow, false);
  }
  int32_t DiffBorder() override { return Sskinprovider::DiffBorder(p_->BorderWindow); }

  // Without a handler, or if the handler sets no result, this is 0, which is HTNOWHERE.
  LRESULT ExtHitTest(LPARAM lp) override {
    if (!p_->OnExtHitTest) return 0;
    TMessage m{WM_NCHITTEST, 0, lp, 0};
    p_->OnExtHitTest(m);
    return m.Result;
  }

  // False while the skin data is updating, while an animation runs, or when the provider does not
  // draw the frame.
  bool Followable() override {
    TsCommonData* d = p_->SkinData;
    return d && !d->GetUpdating() && !Sskinprovider::InAnimation(p_) && p_->DrawNonClientArea();
  }

  // A provider whose form is already gone counts as being destroyed.
  bool Destroying() override {
    TCustomForm* form = p_->Form();
    return p_->ComponentState().Contains(csDestroying) || !form ||
           form->ComponentState().Contains(csDestroying);
  }

  Integer PaintAll() override { return p_->PaintAll(); }
  Integer CaptionHeight(bool UseSkin) override { return p_->CaptionHeight(UseSkin); }
  Integer MenuHeight() override { return p_->MenuHeight(); }
  TRect IconRect() override { return p_->TitleIconRect; }
  // The button is returned by value, so changing the result does not change the provider's button.
  // Other codes go to the base class.
  TsCaptionButton Button(Integer Code) override {
    switch (Code) {
      case Sframegeometry::Ht::Close:
        return p_->ButtonClose;
      case Sframegeometry::Ht::MaxButton:
        return p_->ButtonMax;
      case Sframegeometry::Ht::MinButton:
        return p_->ButtonMin;
      case Sframegeometry::Ht::Help:
        return p_->ButtonHelp;
      default:
        return TacBorderOwner::Button(Code);
    }
  }
  void TakeClient() override {
    TsCommonData* sd = p_->SkinData;
    HWND h = Handle();
    if (!sd || !sd->CacheBitmap || !h) return;
    RECT wr{};
    GetWindowRect(h, &wr);
    // Stays empty without a host form, so a window reaching right of or below the screen origin is
    // then painted, not copied. With a work area ending at 1920, a window ending at 1950 is
    // painted too.
    TRect work{};
    if (p_->HostForm) Sskinprovider::acWorkRect(p_->HostForm, work);
    // Painted rather than copied where the screen does not show the form.
    if (Sskinprovider::InAnimation(p_) || wr.right > work.Right || wr.bottom > work.Bottom) {
      if (TBitmap* image = Sskinprovider::GetFormImage(p_, true)) sd->CacheBitmap = image;
      return;
    }
    Sborderform::CopyClientToCache(h, sd->CacheBitmap, Point(p_->OffsetX(), p_->OffsetY()));
  }
  void KillAnimations() override { p_->KillAnimations(); }
  void SetHotHT(Integer code) override { p_->SetHotHT(code, true); }

  // The form's own blending wins over the value asked for: with AlphaBlend on and a value of 200,
  // 255 becomes 200.
  Byte BlendValue(Byte alpha) override {
    TCustomForm* form = p_->Form();
    return form && form->AlphaBlend() ? form->AlphaBlendValue() : alpha;
  }

  // The cases are tried in order: system menu icon, edges, title-bar items, then the caption.
  // Codes that match none are ignored.
  void TitleDoubleClick(Integer code) override {
    HWND h = Handle();
    if (!h) return;
    if (code == Sframegeometry::Ht::SysMenu) {
      // SendMessage returns only after the close has been handled, when the form may be gone, so
      // nothing is touched afterwards.
      SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
      return;
    }
    if (code == Sframegeometry::Ht::Left || code == Sframegeometry::Ht::Right ||
        code == Sframegeometry::Ht::Top || code == Sframegeometry::Ht::Bottom) {
      StretchToWorkArea(code == Sframegeometry::Ht::Left || code == Sframegeometry::Ht::Right);
      return;
    }
    // A double click on a title-bar item clicks it.
    if (TacTitleBarItem* item = p_->TitleBarItem(code)) {
      System::FreeAndNil(item->HoverAnimation);
      p_->SetHotHT(code, true);
      p_->SetPressedHT(code);
      // Looked up again by its code, because the hot and pressed changes above may have removed
      // the item.
      if (TacTitleBarItem* live = p_->TitleBarItem(code)) live->DoClick();
      return;
    }
    if (code != Sframegeometry::Ht::Caption) return;
    TsSystemMenu* menu = p_->SysMenu;
    // Resizing needs a system menu that allows maximizing or restoring, or a minimized form
    // without a skinned border. A minimized form that fails this test is still restored below.
    const bool sizes = (p_->HaveSysMenu() && menu && (menu->EnabledMax() || menu->EnabledRestore())) ||
                       (!Sskinprovider::HaveBorder(p_) && IsIconic(h));
    if (sizes)
      SendMessageA(h, WM_SYSCOMMAND, IsZoomed(h) || IsIconic(h) ? SC_RESTORE : SC_MAXIMIZE, 0);
    else if (IsIconic(h))
      SendMessageA(h, WM_SYSCOMMAND, SC_RESTORE, 0);
    // The command may have freed the provider (a form closed by it): only
    // a provider still holding a system menu updates it.
  }

  // A double click on a side edge stretches a sizeable form across the
  // work area (less the skin's wider border), a second one gives the saved
  // extent back; the top and bottom edges do the same with the height.
  void StretchToWorkArea(bool across) {
    TCustomForm* form = p_->Form();
    if (!form || form->BorderStyle() != bsSizeable) return;
    TRect& saved = p_->RestoreExtent;  // Left, Right: left and width; Top, Bottom: top and height
    // Width and height have separate bits and use separate halves of RestoreExtent, so each can be
    // stretched and given back without the other.
    const unsigned bit = across ? Formstate::StretchedWidth : Formstate::StretchedHeight;
    TRect work;
    Sskinprovider::acWorkRect(form, work);
    const Integer d = Sskinprovider::DiffBorder(p_->BorderWindow);
    const Integer t = Sskinprovider::DiffTitle(p_->BorderWindow);
    if (p_->FormState & bit) {
      // Cleared first: the position handler would otherwise undo the stretch itself.
      p_->FormState &= ~bit;
      if (across)
        form->SetBounds(saved.Left, form->Top(), saved.Right, form->Height());
      else
        form->SetBounds(form->Left(), saved.Top, form->Width(), saved.Bottom);
      return;
    }
    if (across) {
      saved.Left = form->Left();
      saved.Right = form->Width();
      // The border difference is taken off both sides: a work area from 0 to 1920 with a
      // difference of 4 gives left 4 and width 1912.
      form->SetBounds(work.Left + d, form->Top(), work.Width() - 2 * d, form->Height());
    } else {
      saved.Top = form->Top();
      saved.Bottom = form->Height();
      // The top loses the title difference and the bottom the border difference: a height of 1040
      // with 10 and 4 gives top 10 and height 1026.
      form->SetBounds(form->Left(), work.Top + t, form->Width(), work.Height() - t - d);
    }
    // Set only after SetBounds, so the position handler does not meet the bit during the stretch's
    // own move.
    p_->FormState |= bit;
  }

  TObject* Keeper() override { return p_; }
  TacBorderForm* OwnerBorderForm() override { return p_->BorderWindow; }
  bool FormProvider() override { return true; }
  TBitmap* UserButtonGlyph(Integer Code) override {
    // User buttons are numbered from the UserButton code: that code plus 2 is item 2. Codes
    // outside the list give null.
    const Integer i = Code - Sframegeometry::Ht::UserButton;
    TsTitleButtons* b = p_->TitleButtons;
    return b && i >= 0 && i < b->Count() ? b->Item(i)->Glyph : nullptr;
  }

  bool Modal() override { return p_->Form() && p_->Form()->FormState().Contains(fsModal); }
  bool MainForm() override {
    return Forms::Application && p_->Form() && Forms::Application->MainForm() == p_->Form();
  }
  // Refused for a maximized or minimized form. With Aero on, it is also refused for a blend value
  // of 255 or when the provider disallows it; without Aero those two are not looked at.
  bool StartBlend() override {
    TsSkinManager* m = p_->Manager();
    const TacBlendOnMoving* b = m && m->AnimEffects ? m->AnimEffects->BlendOnMoving : nullptr;
    HWND h = Handle();
    if (!b || !b->Active || !h || IsZoomed(h) || IsIconic(h)) return false;
    if (Sskinprovider::AeroIsEnabled() && (b->BlendValue == 255 || !p_->AllowBlendOnMoving)) return false;
    // The host is a temporary that is destroyed when this statement ends.
    Sskinprovider::StartBlendOnMoving(Sskinprovider::AnimHost(p_).get());
    return true;
  }
  bool HideByAnimation() override {
    TsSkinManager* m = p_->Manager();
    // MainForm comes first because it also proves there is a form, which HideAnimationWanted uses
    // untested.
    if (!MainForm() || !m || m->PendingShowAction == 2 || !Sskinprovider::HideAnimationWanted(p_))
      return false;
    Sskinprovider::PrepareHideImage(p_);
    return true;
  }

 private:
  TsSkinProvider* p_;
};

}  // namespace

// Creates or removes the border window to match the current conditions, so it can be called again
// after any of them changes. The maximized test applies only once the form has a handle.
void TsSkinProvider::InitExBorders(bool Active) {
  HWND h = FormHandle();
  const bool wanted = Active && HostForm && Sskinprovider::HaveBorder(this) && DrawNonClientArea_ &&
                      !HostForm->Parent() && HostForm->FormStyle() != fsMDIChild && AllowExtBorders_ &&
                      !(Sconst::ac_NoExtBordersIfMax && h && IsZoomed(h));
  if (wanted) {
    // An existing window is kept as it is, without repositioning or repainting.
    if (BorderWindow) return;
    // The border window takes ownership of the new owner object. The field must be set before
    // UpdateExBordersPos, since the owner's answers read BorderWindow from the provider.
    BorderWindow = new TacBorderForm(std::make_unique<ProviderOwnerImpl>(this));
    RegionDirty = true;
    if (SkinData) SkinData->BackgroundStale = true;
    BorderWindow->UpdateExBordersPos(true, 255);
    return;
  }
  Sborderform::FreeBorderWindow(BorderWindow, RegionDirty, SkinData);
}

void TsSkinProvider::FollowExBorders(bool Repaint) {
  if (BorderWindow) BorderWindow->UpdateExBordersPos(Repaint, 255);
}

namespace Sskinprovider {

// Null for a null provider or one without a border window object.
HWND BorderWindowOf(TsSkinProvider* p) {
  return p && p->BorderWindow ? p->BorderWindow->Window() : nullptr;
}

// The provider takes precedence if both are given, and with neither nothing starts. For a provider
// the fade gets a function that makes a fresh owner on each call; it captures the bare pointer, so
// it must not be called once the provider is gone.
void StartSBAnimation(PsCaptionButton Button, Integer State, Integer Steps, bool FadeIn,
                      TsSkinProvider* Provider, TacBorderOwner* Dialog) {
  if (Provider) {
    Stitlefade::StartButtonFade(Button, State, Steps, FadeIn, Provider, nullptr,
                                [Provider] { return std::make_unique<ProviderOwnerImpl>(Provider); });
    return;
  }
  if (Dialog) Stitlefade::StartButtonFade(Button, State, Steps, FadeIn, Forms::Application, Dialog);
}

}  // namespace Sskinprovider
