/*
 * Paints controls and whole forms into bitmaps and shows bitmaps as layered windows. Both
 * SkinPaintTo overloads and GetFormImage go through PaintControl, which sets origin and clip and
 * lets PaintInto descend through the windowed children. GDI drawing does not supply usable alpha,
 * so the opaque parts get theirs in a separate pass after painting. SetFormBlendValue puts a
 * finished picture on a window, and MakeCoverForm uses it to lay a copy of a window over the
 * original.
 */
#include "skin/forms/sFormImageWin.h"

#include <algorithm>
#include <memory>

#include "skin/core/Smessages.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sGraphUtilsBGWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/forms/SkinFormsHelpersWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraph.h"
#include "skin/graphics/sGraphUtilsWin.h"

using Skinformshelpers::kNoKey;

namespace Sskinprovider {

namespace {

void MakeOpaque(TBitmap* b) {
  TacRaster r = Acraster::Bits32(b);
  if (!r.Empty()) Salphagraph::FillAlphaRect(r, TRect{0, 0, b->Width(), b->Height()}, 255);
}

// The parent's background under a hidden control.
void PaintParentBackground(HDC dc, TControl* c, Integer left, Integer top) {
  TacBGInfo bg;
  bg.PaintNow = false;
  Sgraphutils::GetBGInfo(bg, c->Parent(), false);
  if (bg.Kind == btCache && bg.Bitmap) {
    // The source point is the parent's origin in its cache plus the control's position: origin (5,
    // 30) and a control at (10, 20) read from (15, 50). Without a cache bitmap the area is filled
    // with the plain background colour below.
    BitBlt(dc, left, top, c->Width(), c->Height(), bg.Bitmap->Canvas()->Handle(), bg.Origin.X + c->Left(),
           bg.Origin.Y + c->Top(), SRCCOPY);
    return;
  }
  HBRUSH br = CreateSolidBrush(Graphics::ColorToRGB(bg.BackColor));
  RECT r{left, top, left + c->Width(), top + c->Height()};
  FillRect(dc, &r, br);
  DeleteObject(br);
}

// Where the client area starts inside the window (children are placed from
// there).
TPoint ClientOffset(HWND h) {
  // The client origin in screen coordinates less the window's corner: a window at (100, 100) whose
  // client starts at (108, 131) gives (8, 31).
  RECT wr;
  POINT p{0, 0};
  if (!h || !GetWindowRect(h, &wr) || !ClientToScreen(h, &p)) return {};
  return {p.x - wr.left, p.y - wr.top};
}

// The provider whose form shows its frame in a border window, or null.
TacFormImageHost* ExBordered(TacFormImageHost* provider) {
  return provider && provider->HasBorderWindow() ? provider : nullptr;
}

// Draws one control at the DC's current origin, then calls itself for its windowed children.
// Callers set the origin and clip beforehand and restore them afterwards.
void PaintInto(HDC dc, TControl* c, TacFormImageHost* provider) {
  auto* wc = dynamic_cast<TWinControl*>(c);
  if (!wc) {
    Svclutils::SendAMessage(c, Smessages::accPrintDC, reinterpret_cast<LPARAM>(dc));
    c->Perform(WM_PRINT, reinterpret_cast<WPARAM>(dc), 0);
    // The 0 takes the DC back, as it is meant only for this one painting.
    Svclutils::SendAMessage(c, Smessages::accPrintDC, 0);
    return;
  }
  // A control without a window has no window content to print and no child windows to visit, so
  // its whole branch is left out.
  if (!wc->HandleAllocated()) return;
  HWND h = wc->Handle();
  if (Svclutils::GetBoolMsg(wc, Smessages::accQuerySkinned)) {
    Svclutils::SendAMessage(c, Smessages::accPrintDC, reinterpret_cast<LPARAM>(dc));
    SendMessageA(h, WM_PRINT, reinterpret_cast<WPARAM>(dc), 0);
    Svclutils::SendAMessage(c, Smessages::accPrintDC, 0);
  } else {
    c->PaintTo(dc, 0, 0);
  }
  // With a border window the picture is the border window's: the client
  // lies at the provider's offsets, shadow included.
  TacFormImageHost* ex = ExBordered(provider);
  const TPoint client = ex ? TPoint{ex->OffsetX(), ex->OffsetY()} : ClientOffset(h);
  // Ascending order lets later children paint over earlier ones where they overlap. Children
  // without a window fail the cast and are not painted by this loop.
  for (Integer i = 0; i < wc->ControlCount(); ++i) {
    auto* child = dynamic_cast<TWinControl*>(wc->Controls(i));
    if (!child || !child->Visible() || !child->HandleAllocated()) continue;
    // The saved state undoes both offset and clip before the next sibling. Offsets add up on the
    // way down: with a client at (8, 31), a child at (10, 20) is drawn at (18, 51) from its
    // parent's corner.
    const int saved = SaveDC(dc);
    // A form without a Parent has screen coordinates in Left and Top, so they must not be added to
    // the origin here.
    const bool ownWindow = dynamic_cast<TCustomForm*>(child) && !child->Parent();
    if (!ownWindow) OffsetViewportOrgEx(dc, client.X + child->Left(), client.Y + child->Top(), nullptr);
    // Must follow the offset, because the rectangle is taken relative to the new origin. It can
    // only narrow the clip inherited from the parent.
    IntersectClipRect(dc, 0, 0, child->Width(), child->Height());
    // The host is not passed on: its offsets describe the form's own client area, and each child
    // measures its own.
    PaintInto(dc, child, nullptr);
    RestoreDC(dc, saved);
  }
}

}  // namespace

// asForm: the control is the provider's form (Host: the provider as a
// picture host, when it is one).
void PaintControl(TBitmap* Bitmap, TControl* Control, Integer Left, Integer Top, bool asForm,
                  TacFormImageHost* Host) {
  if (!Bitmap || !Control) return;
  HDC dc = Bitmap->Canvas()->Handle();
  // A hidden control shows what its parent would show there. A form painted as such is exempt and
  // is drawn even while hidden.
  if (!Control->Visible() && Control->Parent() && !asForm) {
    PaintParentBackground(dc, Control, Left, Top);
    return;
  }
  TacFormImageHost* ex = ExBordered(Host);
  const int saved = SaveDC(dc);
  OffsetViewportOrgEx(dc, Left, Top, nullptr);
  // A border window's picture is larger than the form by the shadow.
  if (!ex) IntersectClipRect(dc, 0, 0, Control->Width(), Control->Height());
  PaintInto(dc, Control, Host);
  RestoreDC(dc, saved);
  if (TCustomForm* form = ex ? ex->Form() : nullptr) {
    // The frame keeps the cache's alpha; the client painted through GDI
    // has none and is made opaque.
    TacRaster r = Acraster::Bits32(Bitmap);
    if (r.Empty()) return;
    const Integer x = Left + ex->OffsetX(), y = Top + ex->OffsetY();
    // With Left and Top 0, offsets (12, 40) and a client of 300 x 200, this is (12, 40, 312, 240).
    // It is then cut to the bitmap, since a picture smaller than the form would otherwise be
    // written past its edge.
    TRect c{x, y, x + form->ClientWidth(), std::min<Integer>(y + form->ClientHeight(), Bitmap->Height())};
    c.Left = std::max<Integer>(c.Left, 0);
    c.Top = std::max<Integer>(c.Top, 0);
    c.Right = std::min<Integer>(c.Right, Bitmap->Width());
    if (c.Right > c.Left && c.Bottom > c.Top) Salphagraph::FillAlphaRect(r, c, 255);
  }
}

TBitmap* PictureInRgn(TBitmap* Picture, HRGN Rgn) {
  if (!Picture || !Rgn) return nullptr;
  const Integer w = Picture->Width(), h = Picture->Height();
  TBitmap* out = Acraster::NewBmp32(w, h);
  HDC dc = out->Canvas()->Handle();
  // BLACKNESS clears all four bytes of a pixel, alpha included. The copy below is clipped to the
  // region and brings the source alpha along, so only pixels outside stay transparent.
  PatBlt(dc, 0, 0, w, h, BLACKNESS);
  const int saved = SaveDC(dc);
  SelectClipRgn(dc, Rgn);
  BitBlt(dc, 0, 0, w, h, Picture->Canvas()->Handle(), 0, 0, SRCCOPY);
  RestoreDC(dc, saved);
  // GDI may batch its drawing; the flush completes it before anyone reads the pixels directly.
  GdiFlush();
  return out;
}

// Value is cut to a byte, so callers keep it within 0 to 255. It scales the picture's own alpha:
// 128 shows an opaque pixel at about half strength. The picture's colours are expected
// premultiplied by their alpha.
void SetFormBlendValue(HWND Window, TBitmap* Picture, Integer Value, const TPoint* Location) {
  if (!Window || !Sgraphutils::UpdateLayeredWindow) return;
  std::unique_ptr<TBitmap> own;
  if (!Picture) {
    RECT r{};
    GetWindowRect(Window, &r);
    own.reset(Acraster::NewBmp32(r.right - r.left, r.bottom - r.top));
    Picture = own.get();
  }
  // Wine shapes a layered window by its picture's alpha, not by its region:
  // what the region leaves out must be transparent in the picture too.
  std::unique_ptr<TBitmap> inRgn;
  if (HRGN rgn = CreateRectRgn(0, 0, 0, 0)) {
    // ERROR means that the window has no region, and the picture is used whole. Otherwise a masked
    // copy takes its place, leaving the caller's bitmap unchanged; inRgn keeps that copy alive
    // until the update is done.
    if (GetWindowRgn(Window, rgn) != ERROR) {
      inRgn.reset(PictureInRgn(Picture, rgn));
      Picture = inRgn.get();
    }
    DeleteObject(rgn);
  }
  const LONG_PTR ex = GetWindowLongPtrA(Window, GWL_EXSTYLE);
  // UpdateLayeredWindow fails on a window without this style, so it has to be set first.
  if (!(ex & WS_EX_LAYERED)) SetWindowLongPtrA(Window, GWL_EXSTYLE, ex | WS_EX_LAYERED);
  HDC screen = GetDC(nullptr);
  SIZE size{Picture->Width(), Picture->Height()};
  POINT src{0, 0};
  POINT at{};
  if (Location) at = {Location->X, Location->Y};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, BYTE(Value), AC_SRC_ALPHA};
  Sgraphutils::UpdateLayeredWindow(Window, screen, Location ? &at : nullptr, &size,
                                   Picture->Canvas()->Handle(), &src, kNoKey, &blend, ULW_ALPHA);
  ReleaseDC(nullptr, screen);
}

TForm* MakeCoverForm(HWND Window) {
  RECT r{};
  if (!Window || !GetWindowRect(Window, &r)) return nullptr;
  const Integer w = r.right - r.left, h = r.bottom - r.top;
  auto* cover = System::Create<TForm>(static_cast<TComponent*>(nullptr), 0);
  cover->SetTag(-98);
  // The cover stays hidden until its picture is in place; SetWindowPos at the end shows it without
  // taking the focus, so no empty window flashes up.
  cover->SetVisible(false);
  cover->SetBorderStyle(bsNone);
  cover->SetBounds(r.left, r.top, w, h);
  HWND c = cover->Handle();
  SetWindowLongPtrA(c, GWL_EXSTYLE, GetWindowLongPtrA(c, GWL_EXSTYLE) | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW);
  std::unique_ptr<TBitmap> pic(Acraster::NewBmp32(w, h));
  // The window DC includes the frame, which matches the size taken from GetWindowRect; a client DC
  // would miss the title and borders.
  HDC src = GetWindowDC(Window);
  BitBlt(pic->Canvas()->Handle(), 0, 0, w, h, src, 0, 0, SRCCOPY);
  ReleaseDC(Window, src);
  // Without this the copied pixels could carry alpha 0 and the cover would be invisible.
  MakeOpaque(pic.get());
  SetFormBlendValue(c, pic.get(), 255, nullptr);
  SetWindowPos(
      c, HWND_TOPMOST, r.left, r.top, 0, 0,
      SWP_NOSIZE | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
  return cover;
}

TBitmap* GetFormImage(TacFormImageHost* Provider, bool FreeCache) {
  TsCommonData* sd = Provider ? Provider->FormSkinData() : nullptr;
  if (!sd || !sd->CacheBitmap || !Provider->Form()) return nullptr;
  TBitmap* cache = sd->CacheBitmap;
  // The cache gives the size because, with a border window, it is larger than the form by the
  // shadow.
  TBitmap* out = Acraster::NewBmp32(cache->Width(), cache->Height());
  out->Canvas()->Lock();
  PaintControl(out, Provider->Form(), 0, 0, true, Provider);
  out->Canvas()->Unlock();
  // The frame is painted through GDI, which leaves alpha 0.
  if (!Provider->HasBorderWindow()) MakeOpaque(out);
  if (FreeCache) {
    delete sd->CacheBitmap;
    // Clearing the pointer makes a later call return null at the check above until a new cache
    // exists.
    sd->CacheBitmap = nullptr;
  }
  return out;
}

}  // namespace Sskinprovider

namespace Svclutils {

void SkinPaintTo(TBitmap* Bitmap, TControl* Control, Integer Left, Integer Top, TComponent* Provider) {
  // Any provider marks the control as a form, even one that is no picture host; the cast then
  // gives null and the border window's offsets are not used.
  Sskinprovider::PaintControl(Bitmap, Control, Left, Top, Provider != nullptr,
                              dynamic_cast<TacFormImageHost*>(Provider));
}

void SkinPaintTo(TBitmap* Bitmap, TControl* Control, Integer Left, Integer Top, TacFormImageHost* Provider) {
  Sskinprovider::PaintControl(Bitmap, Control, Left, Top, Provider != nullptr, Provider);
}

}  // namespace Svclutils
