/*
 * Paints a status bar from a cached bitmap in place of the system's drawing. acWndProc answers the
 * paint, erase, print and frame messages itself and passes the rest to the base class. WM_PAINT
 * only provokes an erase; the erase reaches WMPaint, which rebuilds the cache through PrepareCache
 * and copies it out in one blit. PrepareCache lays down the background first, then PaintPanels
 * draws frame or divider and text on top, part by part. WMNCPaint copies just the border and
 * reuses the cache unless BackgroundStale is set or there is no bitmap.
 */
#include "skin/hooks/acStatusBarWndWin.h"

#include "classlib/win/ComCtrls.h"
#include "classlib/win/Graphics.h"
#include "skin/core/Acntutils.h"
#include "skin/core/acWrapperKindsWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sConst.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sMaskData.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "skin/hooks/acStatusBarWnd.h"

using Acstatusbarwnd::TacPartText;

TacStatusBarWnd::TacStatusBarWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                                 const std::string& ASection, bool Repaint)
    : TacMainWnd(AHandle, ASkinData, ASkinManager, ASection.empty() ? std::string("STATUSBAR") : ASection,
                 Repaint) {
  // The skin data may come with a section of its own, which is kept; the indexes are looked up
  // only after the name is settled.
  if (SkinData->SkinSection().empty()) SkinData->SetSkinSection("STATUSBAR");
  if (SkinData->GetSkinManager()) SkinData->UpdateIndexes();
  // Null for an owner of another type; the panels then get no text.
  StatusBar = dynamic_cast<TStatusBar*>(OwnerControl());
}

bool TacStatusBarWnd::SimplePanel() const {
  return SendMessageA(WindowHandle, SB_ISSIMPLE, 0, 0) == 1;
}

Integer TacStatusBarWnd::PartsCount() const {
  return Integer(SendMessageA(WindowHandle, SB_GETPARTS, 0, 0));
}

void TacStatusBarWnd::PartRect(Integer Index, TRect& R) const {
  RECT r{};
  SendMessageA(WindowHandle, SB_GETRECT, WPARAM(Index), reinterpret_cast<LPARAM>(&r));
  R = TRect(r.left, r.top, r.right, r.bottom);
}

AnsiString TacStatusBarWnd::PartText(Integer Index) const {
  const Integer panels = StatusBar ? StatusBar->Panels()->Count() : 0;
  switch (Acstatusbarwnd::PartTextSource(PartsCount(), SimplePanel(), StatusBar != nullptr, panels)) {
    case TacPartText::None:
      return {};
    case TacPartText::WindowText: {
      const auto n = SendMessageA(WindowHandle, WM_GETTEXTLENGTH, 0, 0);
      if (n <= 0) return {};
      // One byte extra for the terminating null that WM_GETTEXT writes; the resize below cuts it
      // off again, and a count outside 1 to n gives an empty string.
      std::string s(size_t(n) + 1, '\0');
      const auto got =
          SendMessageA(WindowHandle, WM_GETTEXT, WPARAM(s.size()), reinterpret_cast<LPARAM>(s.data()));
      s.resize(size_t(got > 0 && got <= n ? got : 0));
      return s;
    }
    case TacPartText::SimpleText:
      return StatusBar->SimpleText();
    case TacPartText::PanelText:
      // The bar can report more parts than the control has panels; the surplus gets no text.
      return Index >= 0 && Index < panels ? StatusBar->Panels()->Items(Index)->Text() : AnsiString();
  }
  return {};
}

void TacStatusBarWnd::DoDrawText(const AnsiString& Text, TRect& R, Cardinal Flags) {
  TCanvas* canvas = SkinData->CacheBitmap->Canvas();
  if (StatusBar) canvas->SetFont(StatusBar->Font());
  Sgraphutils::acWriteTextEx(canvas, Text.c_str(), true, R, Flags | DT_SINGLELINE | DT_VCENTER, SkinData,
                             false, SkinData->GetSkinManager());
}

void TacStatusBarWnd::DrawPanel(Integer Index, const TRect& R) {
  InternalDrawPanel(Index, Acstatusbarwnd::PanelRect(R));
}

void TacStatusBarWnd::InternalDrawPanel(Integer Index, const TRect& R) {
  TsSkinManager* m = SkinData->GetSkinManager();
  TBitmap* bmp = SkinData->CacheBitmap;
  if (!m || !bmp) return;
  const bool simple = SimplePanel();
  if (m->IsValidSkinIndex(SkinData->SectionIndex)) {
    const Integer mask = m->GetMaskIndex(SkinData->SectionIndex, SkinData->SkinSection(), "STATUSPANELMASK");
    if (m->IsValidImgIndex(mask)) {
      // In simple mode the frame covers the whole window, not just R.
      const TRect r = simple ? Rect(0, 0, WindowExtent.cx, WindowExtent.cy) : R;
      Salphagraph::DrawSkinRect(bmp, r, Sconst::EmptyCI, m->Images[size_t(mask)], 0, true, m);
    } else if (Acstatusbarwnd::DrawsDivider(false, simple, Index, PartsCount())) {
      const Integer div = m->GetSkinIndex("DIVIDER");
      const Integer border = div >= 0 ? m->GetMaskIndex(div, "DIVIDER", "BORDERSMASK") : -1;
      if (m->IsValidImgIndex(border)) {
        // Border widths of 0 and 1 still give 2; with a panel ending at 99 and a bar 22 high the
        // divider is (97, 1, 99, 21).
        const Integer w = Acstatusbarwnd::DividerWidth(m->MaskWidthLeft(border), m->MaskWidthRight(border));
        const TRect d = Acstatusbarwnd::DividerRect(R, w, WindowExtent.cy);
        // A bar 2 or fewer rows high leaves no room for a divider.
        if (d.Height() > 0) {
          // The divider is composed on a copy of the pixels it will cover, then copied back over
          // them.
          std::unique_ptr<TBitmap> piece(Sgraphutils::CreateBmp32(w, d.Height()));
          BitBlt(piece->Canvas()->Handle(), 0, 0, w, d.Height(), bmp->Canvas()->Handle(), d.Left, d.Top,
                 SRCCOPY);
          Sgraphutils::PaintItem(div, "DIVIDER", Acntutils::MakeCacheInfo(bmp), true, 0,
                                 Rect(0, 0, w, d.Height()), d.TopLeft(), piece.get(), m);
          BitBlt(bmp->Canvas()->Handle(), d.Left, d.Top, w, d.Height(), piece->Canvas()->Handle(), 0, 0,
                 SRCCOPY);
        }
      }
    }
  }
  const Integer panels = StatusBar ? StatusBar->Panels()->Count() : 0;
  if (StatusBar && Index >= 0 && Index < panels) {
    TStatusPanel* panel = StatusBar->Panels()->Items(Index);
    if (panel->Style() == psOwnerDraw && StatusBar->OnDrawPanel.Assigned()) {
      // The bar's canvas borrows the cache's DC during the event, so what the handler draws lands
      // in the cache; the text below is then skipped.
      TCanvas* canvas = StatusBar->Canvas();
      const HDC old = canvas->HandleAllocated() ? canvas->Handle() : nullptr;
      canvas->SetHandle(bmp->Canvas()->Handle());
      StatusBar->OnDrawPanel(StatusBar, panel, R);
      canvas->SetHandle(old);
      return;
    }
  }
  // Font, flags and alignment come from the control, so without it a panel stays without text.
  if (!StatusBar) return;
  TRect t = Acstatusbarwnd::PanelTextRect(R);
  const AnsiString text = Sgraphutils::CutText(bmp->Canvas(), PartText(Index), t.Width());
  const TAlignment align = Acstatusbarwnd::UsesPanelAlignment(StatusBar->SimplePanel(), Index, panels)
                               ? StatusBar->Panels()->Items(Index)->Alignment()
                               : taLeftJustify;
  DoDrawText(text, t, Svclutils::GetStringFlags(StatusBar, align));
}

void TacStatusBarWnd::PaintPanels() {
  if (SimplePanel()) {
    // Index -1 matches no panel, so owner drawing is skipped and the text is left-justified.
    InternalDrawPanel(-1, Acstatusbarwnd::SimplePanelRect(WindowExtent.cx, WindowExtent.cy));
    return;
  }
  const Integer n = PartsCount();
  for (Integer i = 0; i < n; ++i) {
    TRect r;
    PartRect(i, r);
    // The system keeps a border above its parts for its own painting, which
    // never runs here: the panels take the bar's height, as the dividers do,
    // or a bar of the font's height cuts its texts at the bottom.
    r.Top = 0;
    r.Bottom = WindowExtent.cy;
    DrawPanel(i, r);
  }
}

void TacStatusBarWnd::PrepareCache() {
  Scommondata::InitCacheBmp(SkinData);
  TBitmap* bmp = SkinData->CacheBitmap;
  if (!bmp || WindowExtent.cx <= 0 || WindowExtent.cy <= 0) return;
  bmp->SetSize(WindowExtent.cx, WindowExtent.cy);
  TCacheInfo ci;
  Scommondata::GetParentCache(SkinData, ci);
  Sgraphutils::PaintItem(SkinData, ci, false, 0, Rect(0, 0, WindowExtent.cx, WindowExtent.cy), PosInParent,
                         bmp, false);
  PaintPanels();
  // Cleared only once the panels are in, since WMNCPaint takes a cache that is not stale as
  // finished.
  SkinData->BackgroundStale = false;
}

void TacStatusBarWnd::WMPaint(HDC DC) {
  // Must precede PrepareCache, which sizes the bitmap from WindowExtent and places the background
  // by PosInParent.
  Acsbutils::InitCtrlData(WindowHandle, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent,
                          PosInParent);
  HDC dc = DC ? DC : GetWindowDC(WindowHandle);
  if (!dc) return;
  PrepareCache();
  if (TBitmap* bmp = SkinData->CacheBitmap)
    BitBlt(dc, 0, 0, WindowExtent.cx, WindowExtent.cy, bmp->Canvas()->Handle(), 0, 0, SRCCOPY);
  // Only a DC fetched here is released; one passed in stays with its caller.
  if (!DC) ReleaseDC(WindowHandle, dc);
}

void TacStatusBarWnd::WMNCPaint(HDC DC) {
  Acsbutils::InitCtrlData(WindowHandle, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent,
                          PosInParent);
  if (!StatusBar) return;
  HDC dc = DC ? DC : GetWindowDC(WindowHandle);
  if (!dc) return;
  if (SkinData->BackgroundStale || !SkinData->CacheBitmap) PrepareCache();
  if (TBitmap* bmp = SkinData->CacheBitmap)
    Sgraphutils::BitBltBorder(dc, 0, 0, WindowExtent.cx, WindowExtent.cy, bmp->Canvas()->Handle(), 0, 0,
                              StatusBar->BorderWidth());
  if (!DC) ReleaseDC(WindowHandle, dc);
}

void TacStatusBarWnd::acWndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: {
      // The painting happens in the erase this brings.
      InvalidateRect(WindowHandle, nullptr, TRUE);
      // BeginPaint sends the erase and validates the window; without the pair WM_PAINT would keep
      // coming.
      PAINTSTRUCT ps;
      BeginPaint(WindowHandle, &ps);
      EndPaint(WindowHandle, &ps);
      Message.Result = 0;
      return;
    }
    case WM_ERASEBKGND:
    case WM_PRINT:
      // Both messages carry their DC in WParam; with none, WMPaint takes the window's.
      WMPaint(reinterpret_cast<HDC>(Message.WParam));
      Message.Result = 1;
      return;
    case WM_NCPAINT:
      if (!Svclutils::InAnimationProcess) WMNCPaint(nullptr);
      Message.Result = 0;
      return;
    default:
      break;
  }
  // Read before the call, because the base handler gets Message by reference and could change it.
  const UINT msg = Message.Msg;
  TacMainWnd::acWndProc(Message);
  // The panels depend on the bar's size, so the whole bar is invalidated, not just the strip
  // uncovered.
  if (msg == WM_SIZE && !Detached) RedrawWindow(WindowHandle, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE);
}

// ---------------------------------------------------------------------------
namespace Acstatusbarwnd {

void Initialization() {
  Acwrapperkinds::Register(tpStatusBar, {Acwrapperkinds::AdapterWrapper<TacStatusBarWnd>, nullptr});
}

void Finalization() {
  // An empty entry takes the wrapper's place.
  Acwrapperkinds::Register(tpStatusBar, {});
}

}  // namespace Acstatusbarwnd
