// The dialog frame's side of its border window: the owner the border window
// asks, and creating, following and freeing it.
#include "skin/hooks/acDialogBorderWin.h"

#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sBorderFormWin.h"
#include "skin/forms/sFormImageWin.h"
#include "skin/hooks/acDialogWndWin.h"

namespace D = Acdlgframe;

namespace {

class DialogOwnerImpl final : public TacBorderOwner {
 public:
  explicit DialogOwnerImpl(TacDialogWnd* d) : d_(d) {}
  HWND Handle() override {
    HWND h = d_->WindowHandle;
    return h && IsWindow(h) ? h : nullptr;
  }
  TsCommonData* SkinData() override { return d_->SkinData; }
  TsSkinManager* Manager() override { return d_->SkinManager; }
  unsigned& State() override { return d_->FormState; }

  Sborderform::TacBorderInput ZoneInput(TSize window) override {
    TsSkinManager* m = d_->SkinManager;
    const int32_t align = m ? m->CompanionSkinData.FrameAlignOffset : 0;
    HWND h = Handle();
    return D::BorderZoneInput(d_->Facts(), d_->Buttons, align, window, h && IsWindowEnabled(h));
  }

  Sborderform::TacOffsetInput OffsetInput() override { return D::BorderOffsetInput(d_->Facts()); }

  Sborderform::TacHoleInput HoleInput(TSize newSize) override {
    TBitmap* cache = d_->SkinData ? d_->SkinData->CacheBitmap : nullptr;
    const TRect& last = d_->PrevClientRect;
    return D::BorderHoleInput(d_->Facts(), cache ? cache->Height() : 0, {last.Width(), last.Height()}, newSize);
  }

  int32_t SysBorderWidth() override { return D::SysBorderWidth(d_->Facts(), false); }
  int32_t DiffBorder() override { return D::DiffBorder(d_->Facts()); }

  bool Followable() override {
    return !d_->Detached && d_->SkinData && d_->SkinManager && d_->SkinManager->Active();
  }
  bool Destroying() override { return Handle() == nullptr; }

  Integer PaintAll() override {
    d_->PaintAll();
    return d_->SkinData && d_->SkinData->CacheBitmap ? 1 : 0;
  }

  void TakeClient() override {
    HWND h = Handle();
    TBitmap* cache = d_->SkinData ? d_->SkinData->CacheBitmap : nullptr;
    if (!h || !cache) return;
    const D::TacDlgFacts f = d_->Facts();
    Sborderform::CopyClientToCache(h, cache, Point(D::OffsetX(f), D::OffsetY(f)));
  }

  void SetHotHT(Integer code) override { d_->SetHotHT(code, true); }

  // The dialog decides a double click on its title as it does without a
  // border window (maximize or restore on the caption, close on the icon).
  void TitleDoubleClick(Integer code) override {
    if (HWND h = Handle()) SendMessageA(h, WM_NCLBUTTONDBLCLK, WPARAM(code), LPARAM(GetMessagePos()));
  }

 private:
  TacDialogWnd* d_;
};

}  // namespace

namespace Acdialogborder {

std::unique_ptr<TacBorderOwner> DialogOwner(TacDialogWnd* Frame) {
  return std::make_unique<DialogOwnerImpl>(Frame);
}

HWND BorderWindowOf(const TacDialogWnd* Frame) {
  return Frame && Frame->BorderWindow ? Frame->BorderWindow->Window() : nullptr;
}

}  // namespace Acdialogborder

// ---------------------------------------------------------------------------

void TacDialogWnd::InitExBorders(bool Active) {
  const bool designing = SkinManager && SkinManager->ComponentState().Contains(csDesigning);
  if (Active && !designing) {
    if (BorderWindow || !WindowHandle || !IsWindow(WindowHandle)) return;
    BorderWindow = new TacBorderForm(Acdialogborder::DialogOwner(this));
    RegionDirty = true;
    if (SkinData) SkinData->BackgroundStale = true;
    if (IsWindowVisible(WindowHandle)) BorderWindow->UpdateExBordersPos(true, 255);
    return;
  }
  Sborderform::FreeBorderWindow(BorderWindow, RegionDirty, SkinData);
}

void TacDialogWnd::FollowExBorders(bool Repaint) {
  if (BorderWindow && WindowHandle && IsWindowVisible(WindowHandle)) BorderWindow->UpdateExBordersPos(Repaint, 255);
}

void TacDialogWnd::ShowBorderPicture() {
  if (!BorderWindow || !BorderWindow->Window() || !SkinData || !SkinData->CacheBitmap) return;
  Sskinprovider::SetFormBlendValue(BorderWindow->Window(), SkinData->CacheBitmap, 255);
}
