// The dialog frame's side of its border window: the owner the border window
// asks, answered from the frame's host interface.
#include "skin/hooks/acDialogBorderWin.h"

#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sBorderFormWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/hooks/acSBUtilsWin.h"

namespace {

class DialogOwnerImpl final : public TacBorderOwner {
 public:
  explicit DialogOwnerImpl(TacDialogBorderHost* d) : d_(d), w_(d->BorderWrapper()) {}
  HWND Handle() override {
    HWND h = w_->WindowHandle;
    return h && IsWindow(h) ? h : nullptr;
  }
  TsCommonData* SkinData() override { return w_->SkinData; }
  TsSkinManager* Manager() override { return w_->SkinManager; }
  unsigned& State() override { return d_->BorderFormState(); }

  Sborderform::TacBorderInput ZoneInput(TSize window) override {
    TsSkinManager* m = w_->SkinManager;
    const int32_t align = m ? m->CompanionSkinData.FrameAlignOffset : 0;
    HWND h = Handle();
    return Acdlgframe::BorderZoneInput(d_->Facts(), d_->BorderButtons(), align, window,
                                       h && IsWindowEnabled(h));
  }

  Sborderform::TacOffsetInput OffsetInput() override { return Acdlgframe::BorderOffsetInput(d_->Facts()); }

  Sborderform::TacHoleInput HoleInput(TSize newSize) override {
    TBitmap* cache = w_->SkinData ? w_->SkinData->CacheBitmap : nullptr;
    const TRect last = d_->BorderLastClient();
    return Acdlgframe::BorderHoleInput(d_->Facts(), cache ? cache->Height() : 0,
                                       {last.Width(), last.Height()}, newSize);
  }

  int32_t SysBorderWidth() override { return Acdlgframe::SysBorderWidth(d_->Facts(), false); }
  int32_t DiffBorder() override { return Acdlgframe::DiffBorder(d_->Facts()); }

  bool Followable() override {
    return !w_->Detached && w_->SkinData && w_->SkinManager && w_->SkinManager->Active();
  }
  bool Destroying() override { return Handle() == nullptr; }
  // The move loop of blend on moving runs inside the border window's
  // procedure and reads the frame after it: the frame's free waits for it.
  TObject* Keeper() override { return w_; }

  Integer PaintAll() override {
    d_->PaintAll();
    return w_->SkinData && w_->SkinData->CacheBitmap ? 1 : 0;
  }

  void TakeClient() override {
    HWND h = Handle();
    TBitmap* cache = w_->SkinData ? w_->SkinData->CacheBitmap : nullptr;
    if (!h || !cache) return;
    const Acdlgframe::TacDlgFacts f = d_->Facts();
    Sborderform::CopyClientToCache(h, cache, Point(Acdlgframe::OffsetX(f), Acdlgframe::OffsetY(f)));
  }

  void SetHotHT(Integer code) override { d_->SetHotHT(code, true); }

  // The dialog decides a double click on its title as it does without a
  // border window (maximize or restore on the caption, close on the icon).
  void TitleDoubleClick(Integer code) override {
    if (HWND h = Handle()) SendMessageA(h, WM_NCLBUTTONDBLCLK, WPARAM(code), LPARAM(GetMessagePos()));
  }

  // The animations' questions.
  TacBorderForm* OwnerBorderForm() override { return d_->AnimBorderForm(); }
  void FreeOwnerBorderForm() override { d_->FreeAnimBorderForm(); }
  TForm* TakeHideCover() override { return d_->TakeAnimHideCover(); }
  TPoint ClientOffset() override {
    const Acdlgframe::TacDlgFacts f = d_->Facts();
    return {Acdlgframe::OffsetX(f), Acdlgframe::OffsetY(f)};
  }
  // The border window's picture: the shadow and the skinned title's extra
  // height above the dialog's window, the skinned border's extra width left.
  TPoint AnimOffset() override {
    TacBorderForm* bf = d_->AnimBorderForm();
    HWND h = Handle();
    if (!bf || !h) return {};
    const TRect sh = bf->ShadowSize();
    const Integer sys = Sskinprovider::SysBorderWidth(h, bf, false);
    return {
        Sskinprovider::SkinBorderWidth(bf) + sh.Left - sys,
        sh.Top + Sskinprovider::SkinTitleHeight(bf) - Acdlgframe::CaptionHeight(d_->Facts(), false) - sys};
  }
  void PrintClient(HDC dc) override { d_->PrintAnimClient(dc); }
  void UpdateOwnerRgn() override { d_->UpdateAnimRgn(); }
  bool StartBlend() override { return d_->StartBlendFromBorder(); }

 private:
  TacDialogBorderHost* d_;
  TacMainWnd* w_;
};

}  // namespace

namespace Acdialogborder {

std::unique_ptr<TacBorderOwner> DialogOwner(TacDialogBorderHost* Frame) {
  return std::make_unique<DialogOwnerImpl>(Frame);
}

}  // namespace Acdialogborder
