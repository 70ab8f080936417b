/*
 * Paints passive windows in the skin: text and image statics, edges, links, size grips and tab
 * windows. The static family shares one path: AC_WMPaint gets a DC, PrepareStaticCache sizes the
 * cache bitmap and fills in the background, PaintText adds the content, and the result is copied
 * if PaintText returns true. Icons and links bring their own PaintText, while the edge copies just
 * a border. The size grip composes in a bitmap of its own, and the tab window copies strips of its
 * cache around the display area. After a message has gone to the previous procedure, Detached must
 * be checked before the wrapper paints again.
 */
#include "skin/hooks/acStaticWndWin.h"

#include <algorithm>

#include "classlib/win/Forms.h"
#include "classlib/win/Graphics.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/acWrapperKindsWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sMaskData.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraph.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "skin/hooks/SkinHooksHelpersWin.h"
#include "skin/hooks/acStaticWnd.h"

using Skinhookshelpers::StyleOf;
using Skinhookshelpers::Visible;

namespace {

uint32_t ExStyleOf(HWND h) {
  return uint32_t(GetWindowLongA(h, GWL_EXSTYLE));
}

// The window's font (InitWndFont) as the canvas's own: the text painter
// draws with the canvas font, not with what is selected into its DC.
TFont* WndFont(TacMainWnd* w) {
  Acsbutils::InitWndFont(w);
  // The cache bitmap must exist by now, so PrepareStaticCache has to run before any text is drawn.
  TFont* font = w->SkinData->CacheBitmap->Canvas()->Font();
  // A window with no owning control is asked for its font. A null answer leaves the canvas font as
  // it was.
  if (!w->OwnerControl())
    if (auto f = reinterpret_cast<HFONT>(SendMessageA(w->WindowHandle, WM_GETFONT, 0, 0))) font->SetHandle(f);
  return font;
}

void WriteWndText(TacMainWnd* w, const std::string& text, Integer width, Integer height, uint32_t flags) {
  TCanvas* canvas = w->SkinData->CacheBitmap->Canvas();
  // A clear brush keeps the text from filling its background over the skin already in the cache.
  canvas->Brush()->SetStyle(bsClear);
  TRect r = Rect(0, 0, width, height);
  Sgraphutils::acWriteTextEx(canvas, text.c_str(), true, r, flags, w->SkinData->SectionIndex, false,
                             w->SkinData->GetSkinManager());
}

// The section's indexes from the start: a wrapper skins only a section the
// skin has.
void IndexSection(TsCommonData* d) {
  if (d->GetSkinManager()) d->UpdateIndexes();
}

}  // namespace

// ---------------------------------------------------------------------------
TacStaticWnd::TacStaticWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                           const std::string& ASection, bool Repaint)
    : TacMainWnd(AHandle, ASkinData, ASkinManager, ASection, Repaint) {
  // Runs for the icon wrapper too, before its own members are set.
  IndexSection(SkinData);
}

TacSizerWnd::TacSizerWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                         const std::string& ASection, bool Repaint)
    : TacMainWnd(AHandle, ASkinData, ASkinManager, ASection, Repaint) {
  IndexSection(SkinData);
}

TacTabWnd::TacTabWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                     const std::string& ASection, bool Repaint)
    : TacMainWnd(AHandle, ASkinData, ASkinManager, ASection, Repaint) {
  IndexSection(SkinData);
}

// ---------------------------------------------------------------------------
void TacStaticWnd::RedrawNow() {
  // RDW_ERASE matters for links, which draw their text during WM_ERASEBKGND.
  RedrawWindow(WindowHandle, nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

void TacStaticWnd::acWndProc(TMessage& Message) {
  const HWND h = WindowHandle;
  // The styles are read again for each message, so a change of style takes effect at once.
  if (Acstaticwnd::PassesAll(StyleOf(h), ExStyleOf(h))) {
    TacMainWnd::acWndProc(Message);
    return;
  }
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      if (!Visible(h)) break;
      // Reports the background as erased. The paint covers the whole window from the cache, and a
      // separate erase would flicker.
      Message.Result = 1;
      return;
    case WM_MOVE:
    case WM_ENABLE:
      if (!Visible(h)) break;
      // A move puts the window over another part of the parent, so the cached background no longer
      // fits.
      SkinData->BackgroundStale = true;
      Message.Result = CallPrevWndProc(h, Message.Msg, Message.WParam, Message.LParam);
      if (!Detached) RedrawNow();
      return;
    case WM_SETTEXT:
      if (!Visible(h)) break;
      // A static draws its new text straight away while handling WM_SETTEXT. With redraw off, that
      // unskinned text does not appear before the skinned one.
      SendMessageA(h, WM_SETREDRAW, 0, 0);
      Message.Result = CallPrevWndProc(h, Message.Msg, Message.WParam, Message.LParam);
      if (Detached) return;
      // PaintText draws from this copy, so it is read back once the window has stored the new
      // text.
      WndText = Acsbutils::GetWndTextA(h);
      SkinData->BackgroundStale = true;
      SendMessageA(h, WM_SETREDRAW, 1, 0);
      RedrawNow();
      return;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint runs for a hidden window as well: it validates the update region, and without
      // it WM_PAINT would keep coming.
      BeginPaint(h, &ps);
      if (Visible(h)) AC_WMPaint(Message);
      EndPaint(h, &ps);
      Message.Result = 0;
      return;
    }
    case WM_PRINT:
      // WM_PRINT carries the target DC in WParam, where AC_WMPaint looks for it.
      AC_WMPaint(Message);
      return;
    case WM_NCPAINT:
      Message.Result = 0;
      return;
    default:
      break;
  }
  TacMainWnd::acWndProc(Message);
}

// Returns false when there is no bitmap or the window is empty, and the callers then leave the
// window as it is. The size must be set before the background is filled in.
bool TacStaticWnd::PrepareStaticCache() {
  Acsbutils::InitCtrlData(WindowHandle, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent,
                          PosInParent);
  SkinData->BackgroundStale = true;
  Scommondata::InitCacheBmp(SkinData);
  TBitmap* bmp = SkinData->CacheBitmap;
  if (!bmp || WindowExtent.cx <= 0 || WindowExtent.cy <= 0) return false;
  bmp->SetSize(WindowExtent.cx, WindowExtent.cy);
  Acsbutils::PrepareCache(SkinData, WindowHandle, false);
  return true;
}

void TacStaticWnd::AC_WMPaint(TMessage& Message) {
  Acraster::TWndDC dc(WindowHandle, true, reinterpret_cast<HDC>(Message.WParam));
  if (!dc.Handle() || !PrepareStaticCache()) return;
  // A false answer means that there is no image to show, and the window keeps what it has.
  if (PaintText())
    BitBlt(dc.Handle(), 0, 0, WindowExtent.cx, WindowExtent.cy, SkinData->CacheBitmap->Canvas()->Handle(), 0,
           0, SRCCOPY);
}

bool TacStaticWnd::PaintText() {
  // Empty text still counts as painted, so the bare background is copied and wipes out the former
  // text.
  if (WndText.empty()) return true;
  WndFont(this);
  const bool rtl = Forms::Application && Forms::Application->BiDiMode() == bdRightToLeft;
  WriteWndText(this, WndText, WindowExtent.cx, WindowExtent.cy,
               Acstaticwnd::TextFlags(StyleOf(WindowHandle), ExStyleOf(WindowHandle), rtl));
  return true;
}

// ---------------------------------------------------------------------------
TacIconWnd::TacIconWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                       const std::string& ASection, bool Repaint)
    : TacStaticWnd(AHandle, ASkinData, ASkinManager, ASection, Repaint),
      IsBitmap(Acstaticwnd::IconWndIsBitmap(StyleOf(AHandle))) {}

// The image stays the window's: the wrapping object only lets go of it.
TacIconWnd::~TacIconWnd() = default;

bool TacIconWnd::PaintText() {
  HDC cache = SkinData->CacheBitmap->Canvas()->Handle();
  // IsBitmap was settled from the style at construction. A later change of style does not alter
  // it.
  if (!IsBitmap) {
    auto icon = reinterpret_cast<HICON>(SendMessageA(WindowHandle, STM_GETICON, 0, 0));
    if (!icon) return false;
    // Zero width and height without DI_DEFAULTSIZE draw the icon at its actual size.
    DrawIconEx(cache, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    return true;
  }
  // A new image replaces (and frees) the one wrapped before.
  auto image = reinterpret_cast<HBITMAP>(SendMessageA(WindowHandle, STM_GETIMAGE, IMAGE_BITMAP, 0));
  // The wrapping object is kept from paint to paint as long as the static reports the same handle.
  // A null handle gives an empty bitmap, and the method then returns false below.
  if (!Bitmap || image != wrapped_) {
    Bitmap = std::make_unique<TBitmap>();
    if (image) Bitmap->SetHandle(image, false);
    wrapped_ = image;
  }
  if (Bitmap->Empty()) return false;
  const Integer bw = Bitmap->Width(), bh = Bitmap->Height();
  if (Bitmap->PixelFormat() == pf32bit) {
    Sgraphutils::CopyBmp32(Rect(0, 0, WindowExtent.cx, WindowExtent.cy), Rect(0, 0, bw, bh),
                           SkinData->CacheBitmap, Bitmap.get(),
                           Acntutils::MakeCacheInfo(SkinData->CacheBitmap), false, clNone, 0, false);
  } else {
    // The image is cut to the window and not stretched. A 32 x 32 image in a 100 x 20 window
    // copies 32 x 20 pixels at the top left, and the rest stays background.
    BitBlt(cache, 0, 0, std::min<Integer>(WindowExtent.cx, bw), std::min<Integer>(WindowExtent.cy, bh),
           Bitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
  }
  // The static selects its image into a DC of its own when it paints.
  Bitmap->Dormant();
  return true;
}

// ---------------------------------------------------------------------------
void TacEdgeWnd::acWndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT:
      // The static paints its image; the edge goes round it after.
      Message.Result = CallPrevWndProc(WindowHandle, Message.Msg, Message.WParam, Message.LParam);
      // The order matters: painting the edge first would let the static's image cover it.
      if (!Detached) AC_WMPaint(Message);
      return;
    case WM_ERASEBKGND:
    case WM_NCPAINT:
      Message.Result = 0;
      return;
    default:
      TacStaticWnd::acWndProc(Message);
  }
}

void TacEdgeWnd::AC_WMPaint(TMessage& Message) {
  constexpr Integer kEdge = 2;
  Acraster::TWndDC dc(WindowHandle, true, reinterpret_cast<HDC>(Message.WParam));
  if (!dc.Handle() || !PrepareStaticCache()) return;
  // The cache holds the skinned background here. Just a border kEdge pixels wide is taken from it,
  // so the image inside stays untouched.
  Sgraphutils::BitBltBorder(dc.Handle(), 0, 0, WindowExtent.cx, WindowExtent.cy,
                            SkinData->CacheBitmap->Canvas()->Handle(), 0, 0, kEdge);
}

// ---------------------------------------------------------------------------
void TacLinkWnd::acWndProc(TMessage& Message) {
  const HWND h = WindowHandle;
  // The static wrapper's PassesAll tests the same style bit, so such a link ends up wholly with
  // the base wrapper.
  if (ExStyleOf(h) & WS_EX_STATICEDGE) {
    TacStaticWnd::acWndProc(Message);
    return;
  }
  switch (Message.Msg) {
    case WM_MOVE:
      // Unlike the static wrapper, this does not test for visibility first.
      SkinData->BackgroundStale = true;
      Message.Result = CallPrevWndProc(h, Message.Msg, Message.WParam, Message.LParam);
      if (!Detached) RedrawNow();
      return;
    case WM_SETTEXT:
      Message.Result = CallPrevWndProc(h, Message.Msg, Message.WParam, Message.LParam);
      if (Detached) return;
      WndText = Acsbutils::GetWndTextA(h);
      SkinData->BackgroundStale = true;
      RedrawNow();
      return;
    case WM_PAINT:
      // The text comes with the erase.
      Acsbutils::EmptyPaint(h);
      Message.Result = 0;
      return;
    case WM_ERASEBKGND:
      if (!Visible(h)) break;
      // WM_ERASEBKGND has its DC in WParam, so the text is drawn into the DC of the erase.
      AC_WMPaint(Message);
      Message.Result = 1;
      return;
    case WM_NCPAINT:
      Message.Result = 0;
      return;
    default:
      break;
  }
  TacStaticWnd::acWndProc(Message);
}

bool TacLinkWnd::PaintText() {
  TFont* font = WndFont(this);
  // This is a copy of the style set, so it has to be written back with SetStyle to take effect.
  TFontStyles style = font->Style();
  style.Include(fsUnderline);
  font->SetStyle(style);
  // The text gets 4 pixels more than the window has, 104 for a window of 100. The link flags
  // include word break, and the extra room keeps a text that just fits from wrapping.
  WriteWndText(this, Acstaticwnd::StripLinkTags(WndText), WindowExtent.cx + 4, WindowExtent.cy,
               Acstaticwnd::LinkTextFlags);
  return true;
}

// ---------------------------------------------------------------------------
void TacSizerWnd::acWndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT:
      AC_WMPaint();
      Message.Result = 0;
      return;
    case WM_ERASEBKGND:
    case WM_NCPAINT:
      Message.Result = 0;
      return;
    default:
      break;
  }
  // Kept apart because the base procedure gets Message by reference.
  const UINT msg = Message.Msg;
  TacMainWnd::acWndProc(Message);
  if (msg != WM_NCHITTEST || Detached) return;
  TsSkinManager* m = SkinData->GetSkinManager();
  // Hit tests come as the mouse moves over the grip, so a control that was still hot gives that up
  // here.
  if (m && IsWindowEnabled(WindowHandle)) m->SetActiveControl(nullptr);
  // Overrides the base's answer, so Windows treats a drag on the grip as sizing by the
  // bottom-right corner.
  Message.Result = HTBOTTOMRIGHT;
}

void TacSizerWnd::AC_WMPaint() {
  const HWND h = WindowHandle;
  Acsbutils::InitCtrlData(h, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent, PosInParent);
  PAINTSTRUCT ps;
  // Called before the checks, so that the paint request is met even when the skin has no grip
  // image.
  BeginPaint(h, &ps);
  const Integer w = WindowExtent.cx, ht = WindowExtent.cy;
  TsSkinManager* m = SkinData->GetSkinManager();
  // Without a manager the index is -1 and nothing is drawn.
  const Integer grip = m ? Integer(m->FixedIndexes.GripImage) : -1;
  if (w > 0 && ht > 0 && m && m->IsValidImgIndex(grip)) {
    Acraster::TWndDC dc(h, false);
    // The picture is put together off screen and copied once, so the background does not flash
    // before the grip.
    std::unique_ptr<TBitmap> bmp(Sgraphutils::CreateBmp32(w, ht));
    if (dc.Handle() && bmp) {
      HDC bdc = bmp->Canvas()->Handle();
      TacBGInfo info;
      info.TargetDC = bdc;
      info.Area = Rect(0, 0, w, ht);
      // Starts the parent's background at the window's place in it. It must be in the bitmap
      // before the grip is drawn over it.
      info.Origin = PosInParent;
      Sgraphutils::GetBGInfo(info, ParentHandle, true);
      const TsMaskData& md = m->Images[size_t(grip)];
      const Integer gw = Smaskdata::WidthOfImage(md), gh = Smaskdata::HeightOfImage(md);
      TacRaster target = Acraster::RasterOf(bmp.get());
      TacRaster holder;
      const TacBGRaster bg = Salphagraph::BGOf(Acntutils::MakeCacheInfo(bmp.get(), 0, 0), holder);
      // A 16 x 16 grip in a 20 x 20 window goes to (4, 4). In a 12 x 12 window it goes to (0, 0)
      // and its right and bottom parts are cut off.
      Salphagraph::DrawSkinGlyph(target, Acstaticwnd::GripPos(w, ht, gw, gh), 0, 1,
                                 Skinpaintmanager::ImageOfOwner(md), bg);
      BitBlt(dc.Handle(), 0, 0, w, ht, bdc, 0, 0, SRCCOPY);
    }
  }
  EndPaint(h, &ps);
}

// ---------------------------------------------------------------------------
void TacTabWnd::acWndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT:
    case WM_PRINT:
      AC_WMPaint();
      Message.Result = 0;
      return;
    case WM_ERASEBKGND:
      Message.Result = 0;
      return;
    case WM_NCPAINT:
      // Outside dialog mode the frame is left to the base.
      if (!InDialogMode) break;
      // The strips are measured from WindowExtent, which may have changed since the last paint.
      Acsbutils::InitCtrlData(WindowHandle, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent,
                              PosInParent);
      AC_WMNCPaint();
      Message.Result = 0;
      return;
    default:
      break;
  }
  TacMainWnd::acWndProc(Message);
}

void TacTabWnd::PrepareCache() {
  Acsbutils::InitCtrlData(WindowHandle, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent,
                          PosInParent);
  Scommondata::InitCacheBmp(SkinData);
  // The cache has the size of the whole window, so a strip has the same coordinates in the bitmap
  // as in the window.
  if (TBitmap* bmp = SkinData->CacheBitmap) bmp->SetSize(WindowExtent.cx, WindowExtent.cy);
}

void TacTabWnd::AC_WMPaint() {
  const HWND h = WindowHandle;
  PAINTSTRUCT ps;
  BeginPaint(h, &ps);
  if (Visible(h)) {
    Acraster::TWndDC dc(h, true);
    PrepareCache();
  }
  EndPaint(h, &ps);
}

TRect TacTabWnd::DisplayRect() {
  RECT r{};
  GetClientRect(WindowHandle, &r);
  // With WParam 0 the tab control shrinks the given rectangle to its display area, in place.
  SendMessageA(WindowHandle, TCM_ADJUSTRECT, 0, reinterpret_cast<LPARAM>(&r));
  // Moves the top down by 2: if the control answers with a top of 24, the upper strip is 26 rows
  // high.
  return Rect(r.left, r.top + 2, r.right, r.bottom);
}

void TacTabWnd::AC_WMNCPaint() {
  SkinData->UpdatingFlag = SkinData->GetUpdating();
  TBitmap* bmp = SkinData->CacheBitmap;
  // While the skin data is updating, or before there is a cache, no strip is copied.
  if (SkinData->UpdatingFlag || !bmp) return;
  Acraster::TWndDC dc(WindowHandle, true);
  if (!dc.Handle()) return;
  HDC src = bmp->Canvas()->Handle();
  for (const TRect& r : Acstaticwnd::TabFrameStrips(WindowExtent.cx, WindowExtent.cy, DisplayRect()))
    if (!r.IsEmpty()) BitBlt(dc.Handle(), r.Left, r.Top, r.Width(), r.Height(), src, r.Left, r.Top, SRCCOPY);
}

// ---------------------------------------------------------------------------
namespace Acstaticwnd {

namespace {
// Finalization walks this list, so a kind added to Initialization must be added here too or its
// entry would stay registered.
const int kKinds[] = {Acwrapperkinds::dkStatic, Acwrapperkinds::dkIcon, Acwrapperkinds::dkEdge,
                      Acwrapperkinds::dkLink, Acwrapperkinds::dkSizer};
}

void Initialization() {
  using namespace Acwrapperkinds;
  // These kinds have no maker for the control adapter, hence the null first member. The second
  // makes the wrapper for a dialog's window.
  Register(dkStatic, {nullptr, DialogWrapper<TacStaticWnd>});
  Register(dkIcon, {nullptr, DialogWrapper<TacIconWnd>});
  Register(dkEdge, {nullptr, DialogWrapper<TacEdgeWnd>});
  Register(dkLink, {nullptr, DialogWrapper<TacLinkWnd>});
  Register(dkSizer, {nullptr, DialogWrapper<TacSizerWnd>});
}

void Finalization() {
  for (int kind : kKinds) Acwrapperkinds::Register(kind, {});
}

}  // namespace Acstaticwnd
