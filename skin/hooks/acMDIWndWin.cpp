/*
 * Wraps the client window of an MDI form and paints its wall and frame from the form's own
 * picture. Messages enter through acWndProc; while the provider's skin data is set they go to
 * ClientMessage first, and what that does not finish goes on to the base wrapper. For the paint
 * messages Facts collects the current state, the Acmdiwnd functions choose an action, and
 * PaintArea or PaintFrame carries it out. The picture belongs to the form's provider, so messages
 * that change the layout only mark it stale, and PaintArea has it painted again when next needed.
 */
#include "skin/hooks/acMDIWndWin.h"

#include "classlib/win/Forms.h"
#include "classlib/win/Graphics.h"
#include "skin/core/Smessages.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sConst.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinRoles.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/forms/sMDIFormWin.h"
#include "skin/forms/sSkinMenusWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/forms/sSysMenuWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "skin/hooks/SkinHooksHelpersWin.h"
#include "skin/hooks/acDialsWin.h"
#include "skin/hooks/acScrollMachine.h"

using Acmdiwnd::TacClientPaint;
using Acmdiwnd::TacWallFill;
using Skinhookshelpers::CacheDC;
using Smessages::SM_ALPHACMD;

namespace {

// The client tells its frame about a change of its scroll bars.
constexpr UINT kScrollStyleChanged = 0x3F;

}  // namespace

TacMDIWnd::TacMDIWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                     const std::string& ASection, bool Repaint)
    : TacBaseWnd(AHandle, ASkinData, ASkinManager, ASection, Repaint) {
  // SkinData has to be set by the base constructor before this line, as MakeClientWrapper passes
  // none in.
  SkinData->UpdateIndexes();
}

TacMDIWnd::~TacMDIWnd() {
  // Both pointers are borrowed from the form's provider, so they are cleared and not freed.
  ClientSkinData = nullptr;
  FormProvider = nullptr;
}

bool TacMDIWnd::Skinning() const {
  // The wrapper also works without a skin section of its own, as long as the form's provider is
  // skinned. OwnSkinned tells the two cases apart and so decides who draws the scroll bars.
  return TacBaseWnd::Skinning() || (!Detached && ClientSkinData && ClientSkinData->Skinned(false));
}

bool TacMDIWnd::OwnSkinned() const {
  return SkinData && SkinData->Skinned(false);
}

bool TacMDIWnd::MaximizedChild() const {
  TCustomForm* child = ParentForm ? ParentForm->ActiveMDIChild() : nullptr;
  return child && child->HandleAllocated() && IsZoomed(child->Handle());
}

Acmdiwnd::TacClientFacts TacMDIWnd::Facts(WPARAM WParam) const {
  Acmdiwnd::TacClientFacts f;
  f.ClientSkinData = ClientSkinData != nullptr;
  f.Skinned = ClientSkinData && ClientSkinData->Skinned();
  f.DrawWall = Sconst::DrawSkinnedMDIWall;
  f.DrawScrolls = Sconst::DrawSkinnedMDIScrolls;
  // Only meaningful for WM_ERASEBKGND and WM_PRINT, whose wParam is a DC; the decisions for the
  // other messages do not look at it.
  f.HasDC = WParam != 0;
  f.Animating = Svclutils::InAnimationProcess;
  f.MaximizedChild = MaximizedChild();
  f.BorderWindow = FormProvider && FormProvider->BorderWindow;
  return f;
}

TRect TacMDIWnd::ClientInImage() const {
  Acmdiwnd::TacClientPlace p;
  // Without a form handle f stays zero, and the result is then the client's plain screen
  // rectangle.
  RECT c{}, f{};
  GetWindowRect(WindowHandle, &c);
  if (HWND fh = FormProvider ? FormProvider->FormHandle() : nullptr) GetWindowRect(fh, &f);
  p.ClientWindow = Rect(c.left, c.top, c.right, c.bottom);
  p.FormOrigin = Point(f.left, f.top);
  if (FormProvider && FormProvider->BorderWindow) {
    p.BorderWindow = true;
    p.Shadow = FormProvider->ShadowSize();
    p.DiffBorder = Sskinprovider::DiffBorder(FormProvider->BorderWindow);
    p.DiffTitle = Sskinprovider::DiffTitle(FormProvider->BorderWindow);
  }
  return Acmdiwnd::ClientInImage(p);
}

bool TacMDIWnd::HasMDIArea() const {
  TsSkinManager* m = FormProvider ? FormProvider->Manager() : nullptr;
  return m && m->GetSkinIndex("MDIAREA") >= 0;
}

void TacMDIWnd::PaintArea(HDC DC, bool Printing) {
  TsSkinProvider* p = FormProvider;
  // While the form animates nothing is drawn, and the provider is not made to repaint its picture.
  if (!p || !p->SkinData || p->FormAnimating) return;
  const TRect r = ClientInImage();
  RECT own{};
  GetClientRect(WindowHandle, &own);
  if (Acmdiwnd::WallFill(Scommondata::IsCached(p->SkinData), HasMDIArea()) == TacWallFill::FormColor) {
    Sgraphutils::FillDC(DC, Rect(0, 0, own.right, own.bottom), p->FormColor());
    return;
  }
  // The picture must be brought up to date before its DC is fetched, or an old background would be
  // copied into the client.
  if (!p->SkinData->CacheBitmap || p->SkinData->BackgroundStale) p->PaintAll();
  HDC src = CacheDC(p->SkinData);
  if (!src) return;
  // The rectangle r starts at the window's corner, but an erase DC starts inside the client edge.
  // With r.Left 10 and a client edge the copy therefore reads from 12, so the wall continues the
  // form's picture without a jump.
  const Integer b = Acmdiwnd::BorderOffset(Printing, uint32_t(GetWindowLongPtrA(WindowHandle, GWL_EXSTYLE)));
  BitBlt(DC, 0, 0, r.Width(), r.Height(), src, r.Left + b, r.Top + b, SRCCOPY);
}

void TacMDIWnd::PaintFrame(HDC DC) {
  HDC src = CacheDC(ClientSkinData);
  if (!src || !FormProvider) return;
  const TRect r = ClientInImage();
  if (Scommondata::IsCached(FormProvider->SkinData) || HasMDIArea()) {
    // The DC here is a window DC whose origin is the window's corner, so the source needs no
    // border offset, unlike in PaintArea.
    Sgraphutils::BitBltBorder(DC, 0, 0, r.Width(), r.Height(), src, r.Left, r.Top, 2);
    return;
  }
  // Without a client edge b is 0 and the border to fill has no width.
  const Integer b = Acmdiwnd::BorderOffset(false, uint32_t(GetWindowLongPtrA(WindowHandle, GWL_EXSTYLE)));
  Sgraphutils::FillDCBorder(DC, Rect(0, 0, r.Width(), r.Height()), b, b, b, b, FormProvider->FormColor());
}

void TacMDIWnd::UpdateGraphControls() {
  // Needed only under a maximized child: the erase then paints no wall, but the splitters on the
  // form still need their background.
  if (!ParentForm || ParentForm->MDIChildCount() == 0 || !MaximizedChild() || !ParentForm->HandleAllocated())
    return;
  for (Integer i = 0; i < ParentForm->ControlCount(); ++i) {
    TControl* c = ParentForm->Controls(i);
    if (!HasRole<IacSplitter>(c)) continue;
    TacBGInfo bg;
    bg.Kind = btUnknown;
    bg.PaintNow = true;
    bg.Area = Bounds(c->Left(), c->Top(), c->Width(), c->Height());
    bg.TargetDC = ParentForm->Canvas() ? ParentForm->Canvas()->Handle() : nullptr;
    // The form paints the background into bg.TargetDC while it handles this message. SendMessageA
    // returns only after that, so bg can live on the stack.
    SendMessageA(ParentForm->Handle(), SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accQueryBGInfo),
                 LPARAM(&bg));
  }
}

// Tile and cascade: the form's frame, menu line and system menu follow.
void TacMDIWnd::Arranged() {
  TsSkinProvider* p = FormProvider;
  if (!p) return;
  // The children have moved, so the form's picture and the number of menu lines (-1 means not
  // known) are to be worked out again at the next use.
  if (p->SkinData) p->SkinData->BackgroundStale = true;
  p->MenuLinesCache = -1;
  TCustomForm* f = p->Form();
  if (f && f->FormStyle() == fsMDIForm)
    if (TCustomForm* child = f->ActiveMDIChild(); child && child->HandleAllocated())
      SetWindowLongA(child->Handle(), GWL_STYLE,
                     LONG(Acmdiwnd::TiledChildStyle(uint32_t(GetWindowLongA(child->Handle(), GWL_STYLE)))));
  if (p->MDISupport) p->MDISupport->UpdateMDIIconItem();
  InvalidateRect(WindowHandle, nullptr, TRUE);
  // The changed child style becomes visible only when the frames are drawn again, hence RDW_FRAME
  // together with RDW_ALLCHILDREN.
  if (f && f->ClientHandle())
    RedrawWindow(f->ClientHandle(), nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_INVALIDATE);
  if (p->SysMenu) p->SysMenu->UpdateItems(false);
}

// The client's own messages; true when handled.
bool TacMDIWnd::ClientMessage(TMessage& M) {
  const HWND h = WindowHandle;
  LPARAM lp = M.LParam;
  switch (M.Msg) {
    case WM_PAINT:
      if (PaintAction(Facts(M.WParam)) != TacClientPaint::Swallow) return false;
      // A swallowed paint still has to go through EmptyPaint: Windows repeats WM_PAINT for as long
      // as the update region is not validated.
      Acsbutils::EmptyPaint(h);
      M.Result = 0;
      return true;
    case WM_ERASEBKGND:
      switch (EraseAction(Facts(M.WParam))) {
        case TacClientPaint::PassOn:
          return false;
        case TacClientPaint::Splitters:
          UpdateGraphControls();
          break;
        case TacClientPaint::Wall: {
          HDC dc = reinterpret_cast<HDC>(M.WParam);
          // The DC belongs to the sender, so whatever PaintArea changes in it is undone
          // afterwards.
          const int saved = SaveDC(dc);
          PaintArea(dc, false);
          RestoreDC(dc, saved);
          break;
        }
        default:
          break;
      }
      // Tells Windows that the background is done, also when an animation made the erase paint
      // nothing.
      M.Result = 1;
      return true;
    case WM_NCPAINT:
      switch (NCPaintAction(Facts(M.WParam))) {
        case TacClientPaint::PassOn:
          return false;
        case TacClientPaint::Wall:
          // Without a section of its own the wrapper has no emulated bars:
          // the system draws the frame and its bars, the wall's frame goes
          // over that frame.
          if (!OwnSkinned()) CallPrevWndProc(h, M.Msg, M.WParam, lp);
          // The order matters: the frame goes over what the system drew, and the emulated bars
          // come last so that the frame does not cover them.
          if (HDC dc = GetWindowDC(h)) {
            PaintFrame(dc);
            ReleaseDC(h, dc);
          }
          if (OwnSkinned()) Acsbutils::Ac_NCDraw(this, h);
          break;
        default:
          break;
      }
      M.Result = 1;
      return true;
    case WM_PRINT:
      switch (PrintAction(Facts(M.WParam))) {
        case TacClientPaint::PassOn:
          return false;
        case TacClientPaint::Wall: {
          HDC dc = reinterpret_cast<HDC>(M.WParam);
          const int saved = SaveDC(dc);
          PaintArea(dc, true);
          // The emulated bars are drawn into the print DC after the wall, inside the same saved
          // state.
          if (OwnSkinned()) Acsbutils::Ac_NCDraw(this, h, dc);
          RestoreDC(dc, saved);
          break;
        }
        default:
          break;
      }
      M.Result = 0;
      return true;
    case WM_WINDOWPOSCHANGING:
      if (TsSkinProvider* mdi = Sskinprovider::MDIProvider(); mdi && mdi->SkinData)
        mdi->SkinData->BackgroundStale = true;
      // The message is only noted here; returning false lets the base handle it as usual.
      return false;
    case WM_WINDOWPOSCHANGED:
      if (FormProvider)
        if (HWND fh = FormProvider->FormHandle())
          RedrawWindow(fh, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      return false;
    case WM_STYLECHANGED:
      // Goes straight to the previous window procedure; returning true keeps the base wrapper from
      // seeing the message.
      M.Result = CallPrevWndProc(h, M.Msg, M.WParam, lp);
      return true;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      const WORD code = LOWORD(M.WParam);
      if (code == SB_THUMBTRACK) {
        // Dragging alone does not scroll the client; the move is made once, when the thumb is
        // released and SB_THUMBPOSITION arrives.
        M.Result = 0;
        return true;
      }
      if (code != SB_THUMBPOSITION) return false;
      SCROLLINFO si{};
      si.cbSize = sizeof(si);
      si.fMask = 0x17;  // SIF_ALL
      GetScrollInfo(h, M.Msg == WM_HSCROLL ? SB_HORZ : SB_VERT, &si);
      const Integer d = Acmdiwnd::ThumbScroll(si.nPos, si.nMin, Acsbutils::nLastSBPos);
      if (M.Msg == WM_HSCROLL)
        ScrollWindow(h, d, 0, nullptr, nullptr);
      else
        ScrollWindow(h, 0, d, nullptr, nullptr);
      M.Result = 0;
      return true;
    }
    case WM_MDICREATE:
      M.Result = CallPrevWndProc(h, M.Msg, M.WParam, lp);
      // The result is the new child's window handle, 0 when creation failed, so only a child that
      // exists is registered. The call has to come first for that reason.
      if (M.Result) Acdials::AddSupportedForm(reinterpret_cast<HWND>(M.Result));
      return true;
    case WM_MDITILE:
    case WM_MDICASCADE:
      // The children are arranged first, so that Arranged works on their final places and on the
      // child that is active afterwards.
      M.Result = CallPrevWndProc(h, M.Msg, M.WParam, lp);
      Arranged();
      return true;
    case WM_MDISETMENU:
      M.Result = CallPrevWndProc(h, M.Msg, M.WParam, lp);
      if (TsSkinProvider* mdi = Sskinprovider::MDIProvider()) {
        // Another menu can take another number of lines, which moves the client within the form,
        // so the picture, the menu line and the cached line count all lose their value.
        if (mdi->SkinData) mdi->SkinData->BackgroundStale = true;
        mdi->MenuLineDirty = true;
        mdi->MenuLinesCache = -1;
      }
      return true;
    default:
      return false;
  }
}

void TacMDIWnd::acWndProc(TMessage& Message) {
  const HWND h = WindowHandle;
  if (Message.Msg == SM_ALPHACMD) {
    switch (Smessages::AlphaCode(Message.WParam)) {
      case Smessages::accBeforeChildPaint:
        if (ParentForm)
          Message.Result =
              Svclutils::SendAMessage(ParentForm, Smessages::accBeforeChildPaint, Message.LParam);
        return;
      case Smessages::accQueryBGInfo:
        // The form answers its children's background queries.
        if (ParentForm && ParentForm->HandleAllocated())
          Message.Result = SendMessageA(ParentForm->Handle(), SM_ALPHACMD, Message.WParam, Message.LParam);
        return;
      case Smessages::accBeforeScroll:
        Message.Result = LOWORD(Message.LParam) == 4 || LOWORD(Message.LParam) == 5 ? 1 : 0;
        return;
      case Smessages::accAfterScroll:
        Acsbutils::UpdateScrolls(this, true);
        return;
      default:
        break;
    }
  } else if (ClientSkinData && ClientMessage(Message)) {
    return;
  }
  const UINT msg = Message.Msg;
  TacBaseWnd::acWndProc(Message);
  // The base may have detached the wrapper while handling the message; the bars must not be
  // touched after that.
  if (Detached) return;
  switch (msg) {
    case kScrollStyleChanged:
    case WM_PARENTNOTIFY: {
      // Windows switches the client's scroll styles on and off as children move or go, so the
      // emulated bars copy the style bits before they are updated.
      const LONG style = GetWindowLongA(h, GWL_STYLE);
      if (VertBar) VertBar->BarVisible = (style & WS_VSCROLL) != 0;
      if (HorzBar) HorzBar->BarVisible = (style & WS_HSCROLL) != 0;
      Acsbutils::UpdateScrolls(this, true);
      break;
    }
    case WM_MDIREFRESHMENU:
      if (FormProvider) Sskinprovider::UpdateSkinCaption(FormProvider);
      break;
    default:
      break;
  }
}

namespace {

TObject* MakeClientWrapper(TsMDIForm* Support, HWND Client, TsSkinManager* Manager,
                           const std::string& Section, bool Repaint) {
  auto* w = System::Create<TacMDIWnd>(Client, nullptr, Manager, Section, Repaint);
  // The links are set only after construction. Messages that arrive before ClientSkinData is set
  // skip ClientMessage, so the paint code does not run half connected.
  w->ParentForm = Support->Form;
  // Stays null when the provider is of another class; the methods that use FormProvider test for
  // that.
  w->FormProvider = dynamic_cast<TsSkinProvider*>(Support->Provider);
  w->ClientSkinData = Support->Provider ? Support->Provider->FormSkinData() : nullptr;
  return w;
}

void FreeClientWrapper(TObject* Wrapper) {
  auto* w = dynamic_cast<TacScrollWnd*>(Wrapper);
  if (!w) {
    System::Free(Wrapper);
    return;
  }
  // A scroll wrapper is still tied to its window and is taken down through the scroll-bar code,
  // given the handle and the wrapper; any other object is simply freed.
  Acsbutils::UninitializeACScroll(w->WindowHandle, true, true, w);
}

}  // namespace

namespace Acmdiwnd {

void Initialization() {
  Smdiform::RegisterClientWrapper({MakeClientWrapper, FreeClientWrapper});
}

void Finalization() {
  // An empty pair takes back both functions, so none of them is called once this unit has been
  // finalized.
  Smdiform::RegisterClientWrapper({});
}

}  // namespace Acmdiwnd
