// The dialog frame's side of its border window: the owner the border window
// asks, answered from the frame's host interface.
#include "skin/hooks/acDialogBorderWin.h"

#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sBorderFormWin.h"
#include "skin/hooks/acSBUtilsWin.h"

namespace D = Acdlgframe;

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
    return D::BorderZoneInput(d_->Facts(), d_->BorderButtons(), align, window, h && IsWindowEnabled(h));
  }

  Sborderform::TacOffsetInput OffsetInput() override { return D::BorderOffsetInput(d_->Facts()); }

  Sborderform::TacHoleInput HoleInput(TSize newSize) override {
    TBitmap* cache = w_->SkinData ? w_->SkinData->CacheBitmap : nullptr;
    const TRect last = d_->BorderLastClient();
    return D::BorderHoleInput(d_->Facts(), cache ? cache->Height() : 0, {last.Width(), last.Height()}, newSize);
  }

  int32_t SysBorderWidth() override { return D::SysBorderWidth(d_->Facts(), false); }
  int32_t DiffBorder() override { return D::DiffBorder(d_->Facts()); }

  bool Followable() override {
    return !w_->Detached && w_->SkinData && w_->SkinManager && w_->SkinManager->Active();
  }
  bool Destroying() override { return Handle() == nullptr; }

  Integer PaintAll() override {
    d_->PaintAll();
    return w_->SkinData && w_->SkinData->CacheBitmap ? 1 : 0;
  }

  void TakeClient() override {
    HWND h = Handle();
    TBitmap* cache = w_->SkinData ? w_->SkinData->CacheBitmap : nullptr;
    if (!h || !cache) return;
    const D::TacDlgFacts f = d_->Facts();
    Sborderform::CopyClientToCache(h, cache, Point(D::OffsetX(f), D::OffsetY(f)));
  }

  void SetHotHT(Integer code) override { d_->SetHotHT(code, true); }
  TacBorderForm* BorderWindow() override { return d_->BorderForm(); }

  // The dialog decides a double click on its title as it does without a
  // border window (maximize or restore on the caption, close on the icon).
  void TitleDoubleClick(Integer code) override {
    if (HWND h = Handle()) SendMessageA(h, WM_NCLBUTTONDBLCLK, WPARAM(code), LPARAM(GetMessagePos()));
  }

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
