// Size, position, system-command and MDI messages of a skinned form.
#include "skin/forms/sSkinProviderWin.h"

#include "classlib/win/Controls.h"
#include "skin/core/AcntutilsWin.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinRoles.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/forms/SkinFormsHelpersWin.h"
#include "skin/forms/sAnimationsWin.h"
#include "skin/forms/sBlendMoveWin.h"
#include "skin/forms/sBorderFormWin.h"
#include "skin/forms/sFormSizing.h"
#include "skin/forms/sMDIFormWin.h"
#include "skin/forms/sMinAnimWin.h"
#include "skin/forms/sSkinMenusWin.h"
#include "skin/forms/sSysMenuWin.h"
#include "skin/graphics/acGlowWin.h"
#include "skin/graphics/sGraphUtilsWin.h"

using Skinformshelpers::IsMdiChild;
using Skinformshelpers::WithoutSystemAnimation;

namespace {

bool IsMdiForm(TsSkinProvider* P) {
  return P->Form() && P->Form()->FormStyle() == fsMDIForm;
}

// The provider of the MDI main form, while it and its form live.
TsSkinProvider* LiveMainProvider() {
  // Provider and form are tested separately because either can already be in destruction while the
  // other still looks alive. Callers treat nullptr as "no main form to update" and carry on.
  TsSkinProvider* main = Sskinprovider::MDIProvider();
  if (!main || main->ComponentState().Contains(csDestroying)) return nullptr;
  TCustomForm* f = main->Form();
  if (!f || f->ComponentState().Contains(csDestroying)) return nullptr;
  return main;
}

void FreeCaptionGlows(TsSkinProvider* P) {
  System::Free(P->ActiveTextGlow);
  // The pointer is nulled along with the free, so a further size change or an UpdateMainForm call
  // before the next caption paint finds no stale object.
  P->ActiveTextGlow = nullptr;
  System::Free(P->InactiveTextGlow);
  P->InactiveTextGlow = nullptr;
}

void MarkChanged(TsSkinProvider* P) {
  // This sets a flag and paints nothing. Callers that need the result on screen at once follow it
  // with WM_NCPAINT or RedrawWindow.
  if (P->SkinData) P->SkinData->BackgroundStale = true;
}

bool Updating(TsSkinProvider* P) {
  return P->SkinData && P->SkinData->GetUpdating();
}

// Step 2-3 of WM_SIZE: the grip and the right-hand border corners of the
// old and new client rectangle get repainted.
void InvalidateGripAreas(TsSkinProvider* P, const TRect& Client) {
  HWND h = P->FormHandle();
  TsSkinManager* m = P->Manager();
  if (!m) return;
  const bool cached = P->SkinData && Scommondata::IsCached(P->SkinData);
  // OnSize calls this before it overwrites PrevClientRect, so this is still the old client area.
  // Storing the new size first would make both comparisons below false.
  const TRect& prev = P->PrevClientRect;
  // Both flags can hold at once: going from 300 x 200 to 350 x 150 grows in width and shrinks in
  // height.
  const bool grew = Client.Right > prev.Right || Client.Bottom > prev.Bottom;
  const bool shrank = Client.Right < prev.Right || Client.Bottom < prev.Bottom;
  auto block = [](const TRect& r, Integer w, Integer ht) {
    // The block sits in the bottom right corner of r: for a 400 x 300 client and a 16 x 16 image
    // it is 384, 284, 400, 300.
    return RECT{r.Right - w, r.Bottom - ht, r.Right, r.Bottom};
  };
  const Integer grip = m->FixedIndexes.GripImage;
  if (Sskinprovider::IsGripVisible(P) && m->IsValidImgIndex(grip)) {
    const TsMaskData& md = m->Images[size_t(grip)];
    // A state count of zero or less counts as one, which keeps the division below defined.
    const Integer count = md.StateCount > 0 ? md.StateCount : 1;
    // The source rectangle is a grid of StateCount columns and MaskKind + 1 rows, and one cell is
    // the size on screen. With 3 states and MaskKind 1, a 48 x 32 source gives 16 x 16.
    const Integer w = md.SourceRect.Width() / count, ht = md.SourceRect.Height() / (md.MaskKind + 1);
    // After growing, the old grip lies inside the client area and has to be erased. An empty
    // previous rectangle means no size was recorded yet, so there is nothing to wipe.
    if (grew && !cached && !prev.IsEmpty()) {
      RECT r = block(prev, w, ht);
      InvalidateRect(h, &r, TRUE);
    }
    // After shrinking, the grip lands where other content was drawn. The background is erased only
    // without a cache.
    if (shrank) {
      RECT r = block(Client, w, ht);
      InvalidateRect(h, &r, !cached);
    }
  }
  if ((shrank || prev.IsEmpty()) && P->SkinData) {
    const Integer section = P->SkinData->SectionIndex;
    for (const char* name : {"IMGTOPRIGHT", "IMGBTMRIGHT"}) {
      const Integer i =
          m->IsValidSkinIndex(section) ? m->GetMaskIndex(section, P->SkinData->SkinSection(), name) : -1;
      if (!m->IsValidImgIndex(i)) continue;
      const TsMaskData& md = m->Images[size_t(i)];
      const Integer count = md.StateCount > 0 ? md.StateCount : 1;
      RECT r = block(prev, md.SourceRect.Width() / count, md.SourceRect.Height() / (md.MaskKind + 1));
      InvalidateRect(h, &r, !cached);
    }
  }
}

// After the size change is passed on: repaint the frame and cut the region
// at the new size, unless the cache still fits.
void SizeFollowUp(TsSkinProvider* P, const TRect& client, const TRect& prev) {
  HWND h = P->FormHandle();
  TCustomForm* form = P->Form();
  // While an animation runs, nothing is painted or cut here; only the new client rectangle is
  // recorded at the end.
  if (!P->AnimationActive) {
    const bool showing = form->Showing();
    // A form that is not showing is just marked stale, so its picture is rebuilt when it is
    // painted later.
    if (!showing) {
      MarkChanged(P);
    } else if (!P->FormChanged() || (IsIconic(h) && P->AeroAtStart)) {
      // The size still matches the cache here, so the region stays as it is. Just a cached MDI
      // main form or an MDI child gets its frame painted again.
      if ((IsMdiForm(P) && P->SkinData && Scommondata::IsCached(P->SkinData)) || IsMdiChild(P))
        P->ProcessMessage(WM_NCPAINT, 0, 0);
    } else {
      // UpdateRgn rebuilds the corner list only when this flag is set, and the bottom corners
      // depend on the height. It must therefore be set before the UpdateRgn call below.
      P->RegionDirty = true;
      MarkChanged(P);
      TBitmap* cache = P->SkinData ? P->SkinData->CacheBitmap : nullptr;
      const bool largerCache = cache && Scommondata::IsCached(P->SkinData) &&
                               (cache->Width() > form->Width() || cache->Height() > form->Height());
      if (P->DrawNonClientArea()) {
        P->ProcessMessage(WM_NCPAINT, 0, 0);
        // Painting the frame can leave the skin data in an update; the broadcast, the redraw and
        // the region are then skipped.
        if (Updating(P)) return;
        // Children whose background follows the form's size hear of it.
        if (P->SkinData) {
          const int16_t kind = P->SkinData->BackgroundKind;
          // Bit 4 of the kind reacts to the height and bit 2 to the width. Going from 400 x 300 to
          // 500 x 300 notifies the children for kind 2 or 6, but not for kind 4.
          if (((kind & 4) && client.Bottom != prev.Bottom) || ((kind & 2) && client.Right != prev.Right)) {
            TMessage cmd{Smessages::SM_ALPHACMD,
                         Smessages::MakeAlphaWParam(Smessages::accBackgroundChanged, uint16_t(1)), 0, 0};
            Svclutils::AlphaBroadCast(form, cmd);
          }
        }
        // The frame was painted by WM_NCPAINT above, so this redraws the client area alone, at
        // once and without erasing it first, which avoids a flash of background.
        RedrawWindow(h, nullptr, nullptr, RDW_NOFRAME | RDW_UPDATENOW | RDW_NOERASE | RDW_INVALIDATE);
        // The region is cut after the new picture is on screen, and without asking for another
        // repaint.
        Sskinprovider::UpdateRgn(P, false);
        Svclutils::SetParentUpdated(form);
      } else if (largerCache) {
        // The system draws this frame. A cache larger than the form still covers the client area,
        // so it is invalidated without an erase.
        InvalidateRect(h, nullptr, FALSE);
      }
    }
  }
  P->PrevClientRect = client;
}

// A size change whose follow-up waits for the form's bounds: the class
// library takes the window's new bounds only after WM_SIZE, on the
// WM_WINDOWPOSCHANGED that sent it, and the frame is measured by them.
struct TPendingSize {
  TsSkinProvider* Provider = nullptr;
  // Prev is carried along because OnSize has already replaced PrevClientRect by the time the
  // follow-up runs.
  TRect Client, Prev;
};
// One slot serves all providers: Provider tells whose size is waiting, and nullptr means none is.
TPendingSize PendingSize;

void OnSize(TsSkinProvider* P, TMessage& M) {
  HWND h = P->FormHandle();
  TCustomForm* form = P->Form();
  RECT cr{};
  GetClientRect(h, &cr);
  const TRect client{0, 0, cr.right, cr.bottom};
  const TRect prev = P->PrevClientRect;
  // During an update of the skin data the change is only noted: the picture and the region are
  // marked stale, the message goes on, and the new size is stored for the next comparison.
  if (Updating(P)) {
    MarkChanged(P);
    P->RegionDirty = true;
    P->CallPrevWndProc(M);
    P->PrevClientRect = client;
    return;
  }
  InvalidateGripAreas(P, client);
  FreeCaptionGlows(P);
  // The menu can wrap differently at another width, so the cached value is dropped.
  P->MenuLinesCache = -1;
  if (P->FormState & Formstate::BlendMoving)
    Sskinprovider::FinishBlendOnMoving(Sskinprovider::AnimHost(P).get());

  const bool lock = !form->Parent() && P->DrawClientArea && P->SkinData;
  // The lock holds back skin updates while the earlier window procedure lays out the children. It
  // has to end before SizeFollowUp, which stops after the frame paint if an update is still open.
  if (lock) P->SkinData->BeginUpdate();
  P->CallPrevWndProc(M);
  if (lock) P->SkinData->EndUpdate(false);

  // If the window is already 640 x 480 while the form still reports 600 x 480, the follow-up waits
  // in PendingSize for OnWindowPosChanged. A minimised window is excluded, as its size says
  // nothing about the form's bounds.
  if (!IsIconic(h) && (form->Width() != Sskinprovider::GetWindowWidth(h) ||
                       form->Height() != Sskinprovider::GetWindowHeight(h))) {
    PendingSize = {P, client, prev};
    // Stored right away, so another WM_SIZE arriving before the follow-up compares with this size
    // and not with an older one.
    P->PrevClientRect = client;
    return;
  }
  SizeFollowUp(P, client, prev);
}

void OnWindowPosChanging(TsSkinProvider* P, TMessage& M) {
  WINDOWPOS* wp = reinterpret_cast<WINDOWPOS*>(M.LParam);
  HWND h = P->FormHandle();
  TCustomForm* form = P->Form();
  const bool loading = P->ComponentState().Contains(csLoading);
  // Setting a window region sends this message too; RegionBusy, which UpdateRgn holds meanwhile,
  // keeps that from being taken for a drag. Maximised or loading forms and a target of exactly 0,
  // 0 are also left alone.
  if (wp && !P->RegionBusy && !loading && !IsZoomed(h) && !(wp->flags & SWP_NOMOVE) &&
      (wp->x != 0 || wp->y != 0)) {
    if (P->ScreenSnap && form->Showing()) {
      TRect work;
      Sskinprovider::acWorkRect(form, work);
      // Without SWP_NOSIZE the new size counts, else the present one.
      RECT wr{};
      GetWindowRect(h, &wr);
      const TPoint size =
          (wp->flags & SWP_NOSIZE) ? TPoint{wr.right - wr.left, wr.bottom - wr.top} : TPoint{wp->cx, wp->cy};
      const TPoint p = Sformsizing::SnapToWork({wp->x, wp->y}, size, work, P->SnapBuffer, 0, 0);
      // Windows reads the structure back after this message, so changing it in place is what moves
      // the form to the snapped position.
      wp->x = p.X;
      wp->y = p.Y;
    }
    const unsigned stretched = Formstate::StretchedHeight | Formstate::StretchedWidth;
    if (P->FormState & stretched) {
      // A form stretched by a border double-click gets its size back when
      // it is dragged away.
      // Each stretched direction gets its own saved size back; a move
      // without a size of its own takes the form's present one.
      const TRect& ext = P->RestoreExtent;  // Left, Right: left and width; Top, Bottom: top and height
      // Windows ignores cx and cy while SWP_NOSIZE is set. The present size is filled in and the
      // flag cleared, so a direction that was not stretched keeps its extent.
      if (wp->flags & SWP_NOSIZE) {
        wp->cx = form->Width();
        wp->cy = form->Height();
        wp->flags &= ~SWP_NOSIZE;
      }
      if (P->FormState & Formstate::StretchedWidth) wp->cx = ext.Right;
      if (P->FormState & Formstate::StretchedHeight) {
        // With an unchanged top the bottom edge stays put: from top 0 and height 1040, a saved top
        // of 100 gives y 100 and height 940. With a changed top, y is kept and the saved height is
        // used as it is.
        if (wp->y == form->Top()) {
          wp->cy -= ext.Top - form->Top();
          wp->y = ext.Top;
        } else {
          wp->cy = ext.Bottom;
        }
      }
      // Clearing the flags makes the size come back once; later moves of the same drag pass
      // through normally. The message ends here and does not reach the earlier window procedure.
      P->FormState &= ~stretched;
      M.Result = 0;
      return;
    }
  }
  // A form about to be hidden leaves its picture behind for the hide
  // animation (on the border window or a layered cover).
  TsSkinManager* m = P->Manager();
  // The picture has to be taken now, before the message is passed on and the window disappears.
  // Show action 2, which OnWindowPosChanged treats as minimising, is left out.
  if (wp && m && Sgraphutils::acLayered() && P->DrawNonClientArea() && !P->NoAnimation &&
      (wp->flags & SWP_HIDEWINDOW) && P->SkinData && P->SkinData->CacheBitmap && !IsIconic(h) &&
      m->PendingShowAction != 2 && Sskinprovider::HideAnimationWanted(P))
    Sskinprovider::PrepareHideImage(P);
  P->CallPrevWndProc(M);
}

void OnWindowPosChanged(TsSkinProvider* P, TMessage& M) {
  HWND h = P->FormHandle();
  if (P->DrawNonClientArea() && P->Manager()) {
    // The title must exceed the system caption by more than 4 pixels: with a caption of 23, a
    // title of 28 sets the flag and one of 27 does not.
    P->MaxTitleTaller = P->BorderWindow && IsZoomed(h) &&
                        P->ActualTitleHeight() > Sskinprovider::SysCaptHeight(P->Form()) + 4;
  }
  const WINDOWPOS* wp = reinterpret_cast<const WINDOWPOS*>(M.LParam);
  // A pure move, or a message without a structure, reaches FollowExBorders as false.
  const bool sized = wp && !(wp->flags & SWP_NOSIZE);
  TsSkinManager* m = P->Manager();
  // Hidden or minimised under the mouse: no element stays hot, and the
  // hints (windows of their own) go with the form; the frame is painted
  // anew when it is back.
  if (wp && ((wp->flags & SWP_HIDEWINDOW) || IsIconic(h)) && P->HotHitCode > 0) {
    P->SetHotHT(-1, false);
    if (P->SkinData) P->SkinData->BackgroundStale = true;
  }
  if (wp && (wp->flags & SWP_HIDEWINDOW) && m && Sgraphutils::acLayered() && P->DrawNonClientArea() &&
      !P->NoAnimation && P->SkinData && P->SkinData->CacheBitmap && !IsIconic(h)) {
    TApplication* app = Forms::Application;
    const bool minimizing = m->PendingShowAction == 2;
    // The main form being minimised takes the else branch. Any other hide either plays the hide
    // animation or just releases the border window.
    if (!(minimizing && app && app->MainForm() == P->Form())) {
      if (!minimizing && Sskinprovider::HideAnimationWanted(P)) {
        const bool aero = Sskinprovider::AeroIsEnabled();
        if (aero) Sskinprovider::DoLayered(h, true, 1);
        P->CallPrevWndProc(M);
        // AnimHideForm can cause more position messages for this form. The flag keeps them out of
        // this branch and out of the picture taking in OnWindowPosChanging.
        P->NoAnimation = true;
        Svclutils::AnimHideForm(P);
        if (app && app->Terminated()) return;
        if (aero) Sskinprovider::DoLayered(h, false, 1);
        P->NoAnimation = false;
        return;
      }
      if (P->BorderWindow) P->BorderWindow->FreeWindow();
    } else if (m->AnimEffects && m->AnimEffects->Minimizing->Active) {
      P->CallPrevWndProc(M);
      P->FormAnimating = false;
      return;
    }
  }
  P->CallPrevWndProc(M);
  if (PendingSize.Provider == P) {
    // The slot is copied and emptied before the follow-up runs, because painting and cutting the
    // region can send this message again and would otherwise repeat the same follow-up. The form's
    // bounds are current by now, since the message has been passed on.
    const TPendingSize s = PendingSize;
    PendingSize = {};
    if (!Updating(P)) SizeFollowUp(P, s.Client, s.Prev);
  }
  P->FollowExBorders(sized);
}

void OnGetMinMaxInfo(TsSkinProvider* P, TMessage& M) {
  // The skin fills in its numbers first, so the earlier window procedure sees them and can still
  // adjust them.
  P->AC_WMGetMinMaxInfo(M);
  P->CallPrevWndProc(M);
}

// Commands of an MDI child.
void MdiChildCommand(TsSkinProvider* P, TMessage& M) {
  HWND h = P->FormHandle();
  // Windows uses the low four bits of a system command internally, so they are masked off: 0xF012
  // becomes 0xF010, which is SC_MOVE.
  const WPARAM cmd = M.WParam & 0xFFF0;
  TsSkinProvider* main = LiveMainProvider();
  if (Sformsizing::MdiChildDropsCommand(Integer(M.WParam), Sskinprovider::NewChildMaximized)) return;
  // p tells whether the command affects what the main form shows. Closing a maximised child sets
  // it, closing a normal one does not, and restoring a minimised child sets it below.
  bool p = IsZoomed(h) && cmd != SC_MAXIMIZE;
  if (cmd == SC_RESTORE && IsIconic(h)) p = true;
  const bool lock = p && main && main->SkinData;
  if (lock) main->SkinData->BeginUpdate();
  auto unlock = [&] {
    // The update may have been ended while the command ran, so it is closed only if it is still
    // open.
    if (lock && main->SkinData->GetUpdating()) main->SkinData->EndUpdate(false);
  };
  const bool support = main && main->MDISupport;
  switch (cmd) {
    case SC_MINIMIZE:
      P->CallPrevWndProc(M);
      unlock();
      if (p) Sskinprovider::UpdateMainForm(true);
      if (P->SysMenu) P->SysMenu->UpdateItems(true);
      MarkChanged(P);
      Sskinprovider::UpdateMainForm(true);
      return;
    case SC_MAXIMIZE: {
      Sskinprovider::MaxChildProvider = P;
      const LONG style = GetWindowLongA(h, GWL_STYLE);
      // Without WS_VISIBLE the steps of maximising are not drawn. Afterwards the style is read
      // anew, because the command has changed it, and only the saved visibility bit is added: a
      // hidden child stays hidden.
      SetWindowLongA(h, GWL_STYLE, style & ~WS_VISIBLE);
      P->CallPrevWndProc(M);
      SetWindowLongA(h, GWL_STYLE, GetWindowLongA(h, GWL_STYLE) | (style & WS_VISIBLE));
      unlock();
      RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_ERASE | RDW_INTERNALPAINT);
      if (support) Sskinprovider::UpdateMainForm(true);
      if (P->SysMenu) P->SysMenu->UpdateItems(true);
      return;
    }
    case SC_CLOSE: {
      // Also without a skinned main form the child closes.
      if (main && support && p) Sskinprovider::UpdateMainForm(true);
      if (main) main->MenuLoopActive = true;
      // Closing can destroy the provider, so the weak reference is asked before P is touched
      // again.
      System::TWeakObject self(P);
      P->CallPrevWndProc(M);
      unlock();
      if (self.Get() && !P->ComponentState().Contains(csDestroying) && P->Form() &&
          !P->Form()->ComponentState().Contains(csDestroying))
        P->SetHotHT(0, false);
      // The main provider is looked up again because the close can take it along, and the old
      // pointer must not be used for resetting the flag.
      if ((main = LiveMainProvider())) {
        main->MenuLoopActive = false;
        if (main->MDISupport && p) Sskinprovider::UpdateMainForm(true);
      }
      return;
    }
    case SC_RESTORE: {
      P->CallPrevWndProc(M);
      unlock();
      MarkChanged(P);
      // Restoring can leave WS_SYSMENU set, with which the system would draw caption buttons of
      // its own.
      if (P->DrawNonClientArea()) SetWindowLongA(h, GWL_STYLE, GetWindowLongA(h, GWL_STYLE) & ~WS_SYSMENU);
      RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
      // Other maximised children go back to normal.
      if (main && main->Form()) {
        TForm* mf = dynamic_cast<TForm*>(main->Form());
        if (mf)
          for (Integer i = 0; i < mf->MDIChildCount(); ++i) {
            TCustomForm* c = mf->MDIChildren(i);
            // HandleAllocated comes before Handle, because reading Handle would create a window
            // for a child that has none.
            if (c == P->Form() || !c->HandleAllocated() || !IsZoomed(c->Handle())) continue;
            c->SetWindowState(wsNormal);
            RedrawWindow(c->Handle(), nullptr, nullptr,
                         RDW_FRAME | RDW_UPDATENOW | RDW_ERASE | RDW_INTERNALPAINT);
          }
      }
      if (p) Sskinprovider::UpdateMainForm(true);
      if (P->SysMenu) P->SysMenu->UpdateItems(true);
      return;
    }
    default:
      P->CallPrevWndProc(M);
      unlock();
      return;
  }
}

void OnSysCommand(TsSkinProvider* P, TMessage& M) {
  HWND h = P->FormHandle();
  TCustomForm* form = P->Form();
  const WPARAM cmd = M.WParam & 0xFFF0;
  TsSkinManager* m = P->Manager();
  const bool minimizeAnim = m && m->AnimEffects && m->AnimEffects->Minimizing->Active;
  if (!IsMdiChild(P)) {
    // This compares the full value, since cmd would be 0xF010 for its neighbours too. The form is
    // repainted and the command then continues on the normal path below.
    if (M.WParam == 0xF012) {
      form->Repaint();
    } else if (cmd == SC_RESTORE && (P->FormState & Formstate::HideImageTaken)) {
      P->FormState &= ~Formstate::HideImageTaken;
      // The border window is unlocked before the restore is passed on, so it can follow the form
      // again.
      if (P->BorderWindow) P->BorderWindow->Locked = false;
      WithoutSystemAnimation([&] { P->CallPrevWndProc(M); });
      return;
    } else if (minimizeAnim && !IsMdiForm(P)) {
      // minimize animation: the picture flies instead of the system's one
      const bool iconic = IsIconic(h);
      if (cmd == SC_MINIMIZE && !iconic) {
        WithoutSystemAnimation([&] {
          // This runs while the window still has its normal size on screen; after the command is
          // passed on it is iconic.
          Sskinprovider::StartMinimizing(P);
          P->CallPrevWndProc(M);
        });
        return;
      }
      // If StartRestoring returns false, the command falls through to the ordinary handling below
      // with the system's own animation.
      if (iconic && (cmd == SC_RESTORE || (cmd == SC_MAXIMIZE && !form->Parent())) &&
          Sskinprovider::StartRestoring(P)) {
        WithoutSystemAnimation([&] { P->CallPrevWndProc(M); });
        return;
      }
    }
  }
  if (IsMdiChild(P)) {
    MdiChildCommand(P, M);
    return;
  }
  if (IsMdiForm(P)) {
    P->CallPrevWndProc(M);
    if (M.WParam == SC_MINIMIZE || M.WParam == SC_MAXIMIZE || M.WParam == SC_RESTORE) {
      if (TsSkinProvider* main = LiveMainProvider()) {
        MarkChanged(main);
        main->MenuLinesCache = -1;
        SendMessageA(main->FormHandle(), WM_NCPAINT, 0, 0);
      }
    }
  } else {
    P->CallPrevWndProc(M);
    if (M.WParam == SC_MAXIMIZE || M.WParam == SC_RESTORE) {
      // A visible maximize button goes back to normal.
      if (P->SysMenu && P->SysMenu->VisibleMax()) P->HotHitCode = Sframegeometry::Ht::MaxButton;
      P->SetHotHT(0, true);
      if (M.WParam == SC_RESTORE) {
        MarkChanged(P);
        if (P->DrawNonClientArea()) {
          RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_INVALIDATE);
        } else {
          // A null region removes the window region, giving the window back its plain outline.
          SetWindowRgn(h, nullptr, TRUE);
        }
      }
    } else if (cmd == SC_KEYMENU && LOWORD(M.LParam) == ' ' && P->HaveSysMenu() && P->DrawNonClientArea()) {
      const TPoint lt = P->FormLeftTop();
      Integer y = lt.Y + P->BorderHeight(true) + P->TitleIconRect.Height();
      if (IsIconic(h)) y -= 16;
      P->DropSysMenu(lt.X + Sskinprovider::SysBorderWidth(h, P->BorderWindow, true), y);
    }
  }
  // SC_MINIMIZE gets this far only for the MDI main form or a form that is already iconic; the
  // others returned after StartMinimizing.
  if (LOWORD(M.WParam) == SC_MINIMIZE && minimizeAnim) P->FormAnimating = false;
}

void OnMdiActivate(TsSkinProvider* P, TMessage& M) {
  P->CallPrevWndProc(M);
  if (!IsMdiChild(P)) return;
  TsSkinProvider* main = LiveMainProvider();
  if (main) {
    HWND mh = main->FormHandle();
    // A maximised child shares the main form's menu line, so the whole main form is refreshed. For
    // a normal child it is enough to rebuild the menu line and paint the frame.
    if (IsZoomed(P->FormHandle())) {
      MarkChanged(main);
      SendMessageA(mh, WM_NCPAINT, 0, 0);
      Sskinprovider::UpdateMainForm(true);
    } else {
      P->MenusReady = false;
      main->MenuLineDirty = true;
      MarkChanged(main);
      main->MenuLinesCache = -1;
      SendMessageA(mh, WM_NCPAINT, 0, 0);
    }
  }
  // Set for the child whether or not it is maximised, and also without a live main provider.
  Sskinprovider::MaxChildProvider = P;
}

void OnChildActivate(TsSkinProvider* P, TMessage& M) {
  P->CallPrevWndProc(M);
  P->UpdateMenu();
  TsSkinProvider* main = LiveMainProvider();
  if (!main || !main->Form()) return;
  // The question goes to the main form's active child, which need not be the form of P.
  TCustomForm* child = main->Form()->ActiveMDIChild();
  if (!child) return;
  if (child->HandleAllocated() && IsZoomed(child->Handle())) {
    if (main->MDISupport) main->MDISupport->UpdateMDIIconItem();
  } else {
    P->CheckSysMenu(true);
  }
}

}  // namespace

// ---------------------------------------------------------------------------

namespace Sskinprovider {

void UpdateMainForm(bool Repaint) {
  TsSkinProvider* P = Sskinprovider::MDIProvider();
  if (!P || !P->Form() || !P->Form()->HandleAllocated()) return;
  HWND h = P->FormHandle();
  if (!P->DrawNonClientArea()) {
    RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_INVALIDATE);
    return;
  }
  // The flags change under a lock that ends before the redraws, so the painting finds an open
  // cache and a complete set of stale marks.
  if (P->SkinData) P->SkinData->BeginUpdate();
  if (P->MDISupport) P->MDISupport->UpdateMDIIconItem();
  MarkChanged(P);
  FreeCaptionGlows(P);
  P->MenuLineDirty = true;
  P->MenuLinesCache = -1;
  if (P->SkinData) P->SkinData->EndUpdate(false);
  if (HWND client = P->Form()->ClientHandle())
    RedrawWindow(client, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ERASE | RDW_FRAME | (Repaint ? RDW_UPDATENOW : 0));
  RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void SnapEdge(Integer& Pos, Integer Edge, Integer Buffer, Integer Offset) {
  Sformsizing::SnapEdge(Pos, Edge, Buffer, Offset);
}

void acWorkRect(TCustomForm* Form, TRect& R) {
  TMonitor* mon = Form ? Form->Monitor() : nullptr;
  // Falls back from the form's monitor to the primary one, and then to the system work area. A
  // null Form is therefore allowed.
  if (!mon && Forms::Screen) mon = Forms::Screen->PrimaryMonitor();
  if (!mon) {
    RECT r{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
    R = {r.left, r.top, r.right, r.bottom};
    return;
  }
  R = Sformsizing::WorkRectOf(mon->BoundsRect(), mon->WorkareaRect(),
                              Form && Form->FormStyle() == fsStayOnTop);
}

}  // namespace Sskinprovider

void TsSkinProvider::AC_WMGetMinMaxInfo(TMessage& Message) {
  TCustomForm* form = Form();
  HWND h = FormHandle();
  // In these cases the structure stays untouched and the system's own limits hold.
  if (!DrawNonClientArea() || !form || !h || form->BorderStyle() == bsNone || IsMdiChild(this) ||
      form->Parent())
    return;
  MINMAXINFO* mmi = reinterpret_cast<MINMAXINFO*>(Message.LParam);
  if (!mmi) return;
  Sformsizing::TMaxPlacementIn in;
  Sskinprovider::acWorkRect(form, in.Work);
  in.Border = Sskinprovider::SysBorderWidth(h, nullptr, false);
  // WS_CAPTION consists of two bits, one of them WS_BORDER. A plain nonzero test would also accept
  // a window that has just a border.
  in.ExtendedTitle = BorderWindow && (GetWindowLongA(h, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
  in.Zoomed = IsZoomed(h) != 0;
  in.ActualTitleHeight = in.ExtendedTitle ? ActualTitleHeight() : 0;
  in.SysCaptHeight = Sskinprovider::SysCaptHeight(form);
  const Sformsizing::TMaxPlacement r = Sformsizing::MaxPlacement(in);
  if (in.ExtendedTitle) MaxTitleTaller = r.MaxTitleTaller;
  mmi->ptMaxPosition = {r.MaxPosition.X, r.MaxPosition.Y};
  mmi->ptMaxSize = {r.MaxSize.X, r.MaxSize.Y};
  Message.Result = 0;
}

void TsSkinProvider::AC_CMMouseWheel(TMessage& Message) {
  static bool busy = false;
  // The flag is static and so shared by all providers: a wheel message raised from within
  // DoMouseWheel returns here at once. A nonzero result means a control has already used the turn.
  if (busy || Message.Result != 0 || !Form()) return;
  // Cleared on every way out: a handler that raises would otherwise keep
  // every later wheel turn from the scroll boxes.
  busy = true;
  struct Guard {
    ~Guard() { busy = false; }
  } guard;
  // The scroll box under the cursor, searched down through windowed
  // controls.
  POINT c{};
  GetCursorPos(&c);
  TWinControl* at = Form();
  TWinControl* answer = nullptr;
  IacScrollBox* box = nullptr;
  // Each round goes one windowed control deeper, for example form, panel, scroll box. The
  // outermost scroll box wins, and the search ends without one when the cursor is over no windowed
  // control.
  while (at) {
    const TPoint local = at->ScreenToClient({c.x, c.y});
    TControl* ctl = at->ControlAtPos(local, false, true);
    TWinControl* win = dynamic_cast<TWinControl*>(ctl);
    if (!win) break;
    if ((box = dynamic_cast<IacScrollBox*>(win))) {
      answer = win;
      break;
    }
    at = win;
  }
  if (answer && box->AutoMouseWheel()) {
    const TShiftState shift = TShiftState::FromBits(Message.WParam & 0xFF);
    // The high word is signed: 0xFF88 is -120, one notch towards the user.
    const Integer delta = SmallInt(HIWORD(Message.WParam));
    // The coordinates are signed as well, since a monitor left of or above the primary one has
    // negative positions: 0xFFF6 is -10.
    const TPoint pos{int16_t(LOWORD(DWORD(Message.LParam))), int16_t(HIWORD(DWORD(Message.LParam)))};
    Message.Result = answer->DoMouseWheel(shift, delta, pos) ? 1 : 0;
  }
}

// True means the message is finished, including any call of the earlier window procedure, so the
// caller must not pass it on again. False leaves it to the caller.
bool TsSkinProvider::SizeMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      OnSize(this, Message);
      return true;
    case WM_MOVE:
      KillAnimations();
      Acglow::ClearGlows(false);
      CallPrevWndProc(Message);
      return true;
    case WM_WINDOWPOSCHANGING:
      OnWindowPosChanging(this, Message);
      return true;
    case WM_WINDOWPOSCHANGED:
      OnWindowPosChanged(this, Message);
      return true;
    case WM_SIZING:
      CallPrevWndProc(Message);
      FollowExBorders(false);
      return true;
    case WM_EXITSIZEMOVE:
      CallPrevWndProc(Message);
      return true;
    case WM_GETMINMAXINFO:
      OnGetMinMaxInfo(this, Message);
      return true;
    case WM_SYSCOMMAND:
      OnSysCommand(this, Message);
      return true;
    case WM_CHILDACTIVATE:
      OnChildActivate(this, Message);
      return true;
    case WM_MDIACTIVATE:
    case WM_MDIRESTORE:
      OnMdiActivate(this, Message);
      return true;
    case CM_MOUSEWHEEL:
      // The earlier window procedure goes first, so a control that handles the wheel sets the
      // result and the search for a scroll box is skipped.
      CallPrevWndProc(Message);
      AC_CMMouseWheel(Message);
      return true;
    default:
      return false;
  }
}

// Unlike SizeMessage, this neither passes the message on nor reports back; it just adds its own
// work for the two messages.
void TsSkinProvider::SizeMessageUnskinned(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEWHEEL:
      AC_CMMouseWheel(Message);
      break;
    case WM_NCDESTROY: {
      if (!IsMdiChild(this)) break;
      TsSkinProvider* main = LiveMainProvider();
      if (!main || !main->MDISupport || !main->SkinData || !main->SkinData->Skinned()) break;
      main->RepaintMenu();
      // With no active child left, the MDI client area is repainted at once, so nothing of the
      // destroyed child stays visible.
      if (!main->Form()->ActiveMDIChild())
        if (HWND client = main->Form()->ClientHandle())
          RedrawWindow(client, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
      break;
    }
    default:
      break;
  }
}
