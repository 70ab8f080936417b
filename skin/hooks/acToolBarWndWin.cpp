/*
 * Paints a native tool bar window from a skinned cache bitmap instead of letting the control draw
 * itself. acWndProc routes the messages: size and position changes mark the cache stale, painting
 * and printing rebuild it when needed, draw the buttons over a copy and blit the client part, and
 * WM_NCPAINT blits the frame alone. The cache covers the whole window while the control reports
 * buttons in client coordinates, so ClientOffset, set by PrepareCache, must be current before
 * DrawButtons runs. Button states, images and texts are asked from the control at each paint and
 * not stored here.
 */
#include "skin/hooks/acToolBarWndWin.h"

#include <memory>

#include "classlib/win/Graphics.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/acWrapperKindsWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sMaskData.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraph.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtils.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "skin/hooks/SkinHooksHelpersWin.h"
#include "skin/hooks/acToolBarWnd.h"

using Actoolbarwnd::TacToolBtnLook;
using Skinhookshelpers::Moved;

namespace {

// Right and bottom edges count as outside, so a point on the border of two adjacent buttons
// belongs to one of them only.
bool Inside(const TRect& r, const POINT& p) {
  return p.x >= r.Left && p.x < r.Right && p.y >= r.Top && p.y < r.Bottom;
}

// The button's text: its length asked first, so that no text is cut.
std::string ButtonText(HWND h, int Command) {
  // With a null buffer the control answers the length without the terminator, or -1 on failure;
  // hence the extra byte allocated below.
  const auto n = SendMessageA(h, TB_GETBUTTONTEXTA, WPARAM(Command), 0);
  if (n <= 0) return {};
  std::string s(size_t(n) + 1, '\0');
  const auto got = SendMessageA(h, TB_GETBUTTONTEXTA, WPARAM(Command), reinterpret_cast<LPARAM>(s.data()));
  // A second answer outside 1..n is treated as no text, which also trims the terminator's byte
  // from a good one.
  s.resize(got > 0 && got <= n ? size_t(got) : 0);
  return s;
}

void Copy(HDC dst, const TRect& r, HDC src, Integer sx, Integer sy) {
  BitBlt(dst, r.Left, r.Top, r.Width(), r.Height(), src, sx, sy, SRCCOPY);
}

}  // namespace

TacToolBarWnd::TacToolBarWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                             const std::string& ASection, bool Repaint)
    : TacMainWnd(AHandle, ASkinData, ASkinManager, ASection, Repaint) {
  if (SkinData->GetSkinManager()) SkinData->UpdateIndexes();
}

Integer TacToolBarWnd::Count() const {
  return Integer(SendMessageA(WindowHandle, TB_BUTTONCOUNT, 0, 0));
}

bool TacToolBarWnd::GetButtonRect(Integer Index, TRect& R) const {
  RECT r{};
  const bool ok =
      SendMessageA(WindowHandle, TB_GETITEMRECT, WPARAM(Index), reinterpret_cast<LPARAM>(&r)) != 0;
  R = TRect(r.left, r.top, r.right, r.bottom);
  return ok;
}

TRect TacToolBarWnd::ButtonRect(Integer Index) const {
  TRect r;
  // A refusal gives an empty rectangle, which DrawBtn then skips for its zero width.
  return GetButtonRect(Index, r) ? r : TRect();
}

bool TacToolBarWnd::Updating() {
  const bool parent = ParentHandle && Smessages::WindowAnswerTrue(
                                          Svclutils::SendAMessage(ParentHandle, Smessages::accQueryStale));
  // The parent's answer is folded into the skin data's own flag before that flag is read back.
  // AC_WMPaint and AC_WMNCPaint draw nothing while the result is true.
  SkinData->SetUpdating(parent || SkinData->GetUpdating());
  return SkinData->UpdatingFlag;
}

void TacToolBarWnd::PrepareCache() {
  Acsbutils::InitCtrlData(WindowHandle, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent,
                          PosInParent);
  // The window's rectangles above are refreshed on every call, but the bitmap is rebuilt only when
  // it is stale or does not exist yet.
  if (!SkinData->BackgroundStale && SkinData->CacheBitmap) return;
  RECT c{};
  GetClientRect(WindowHandle, &c);
  ClientRect = TRect(c.left, c.top, c.right, c.bottom);
  // A missing bitmap can lead here with the flag clear, so it is raised before the shared helpers
  // run and lowered only once the corners and offsets are done.
  SkinData->BackgroundStale = true;
  Acsbutils::PrepareCache(SkinData, WindowHandle, false);
  Acsbutils::UpdateWndCorners(SkinData, 0, this);
  BorderWidth = (WindowExtent.cy - ClientRect.Height()) / 2;
  // The offset is measured, not derived from a border width, so it holds for uneven frames: a
  // client starting at screen (100, 202) in a window at (100, 200) gives (0, 2).
  POINT o{0, 0};
  ClientToScreen(WindowHandle, &o);
  ClientOffset = TPoint(o.x - WindowScreenRect.Left, o.y - WindowScreenRect.Top);
  SkinData->BackgroundStale = false;
}

void TacToolBarWnd::AC_WMNCPaint() {
  Acsbutils::InitCtrlData(WindowHandle, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent,
                          PosInParent);
  // Any frame, not only a client edge: the divider a bar keeps along its
  // top edge is frame too, and left to the system it stays unpainted.
  RECT c{};
  GetClientRect(WindowHandle, &c);
  if (!(GetWindowLongA(WindowHandle, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) && c.right >= WindowExtent.cx &&
      c.bottom >= WindowExtent.cy)
    return;
  if (Updating()) return;
  PrepareCache();
  TBitmap* bmp = SkinData->CacheBitmap;
  if (!bmp) return;
  HDC dc = GetWindowDC(WindowHandle);
  const int saved = SaveDC(dc);
  // The whole cache is blitted below, so the client is clipped out first; otherwise the bare
  // background would cover the buttons. RestoreDC removes the clip before the DC is released.
  ExcludeClipRect(dc, ClientOffset.X, ClientOffset.Y, ClientOffset.X + ClientRect.Width(),
                  ClientOffset.Y + ClientRect.Height());
  BitBlt(dc, 0, 0, WindowExtent.cx, WindowExtent.cy, bmp->Canvas()->Handle(), 0, 0, SRCCOPY);
  RestoreDC(dc, saved);
  ReleaseDC(WindowHandle, dc);
}

void TacToolBarWnd::AC_WMPaint(TMessage& Message) {
  PAINTSTRUCT ps;
  // BeginPaint validates the update region even when drawing is skipped for an update; without it
  // the system would keep sending WM_PAINT. Its DC is not used: AC_WMPrint takes the one in WParam
  // or gets its own, which is not limited to the update region.
  BeginPaint(WindowHandle, &ps);
  Acsbutils::InitCtrlData(WindowHandle, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent,
                          PosInParent);
  if (!Updating()) AC_WMPrint(Message);
  EndPaint(WindowHandle, &ps);
  Message.Result = 0;
}

void TacToolBarWnd::AC_WMPrint(TMessage& Message) {
  PrepareCache();
  TBitmap* cache = SkinData->CacheBitmap;
  if (!cache || cache->Width() <= 0 || cache->Height() <= 0) return;
  // Buttons go into a copy, so the cache keeps the bare background that later paints and DrawBtn
  // read from, and the window receives the finished picture in one blit.
  std::unique_ptr<TBitmap> all(Sgraphutils::CreateBmp32(cache->Width(), cache->Height()));
  Copy(all->Canvas()->Handle(), Rect(0, 0, cache->Width(), cache->Height()), cache->Canvas()->Handle(), 0, 0);
  DrawButtons(all.get());
  auto* given = reinterpret_cast<HDC>(Message.WParam);
  // A DC passed in WParam belongs to the caller and is not released; only one obtained here is.
  HDC dc = given ? given : GetDC(WindowHandle);
  if (!dc) return;
  // The client's own part of the cache, wherever the frame leaves it.
  BitBlt(dc, 0, 0, ClientRect.Width(), ClientRect.Height(), all->Canvas()->Handle(), ClientOffset.X,
         ClientOffset.Y, SRCCOPY);
  if (!given) ReleaseDC(WindowHandle, dc);
  Message.Result = 0;
}

void TacToolBarWnd::DrawButtons(TBitmap* Bmp) {
  const Integer n = Count();
  for (Integer i = 0; i < n; ++i) {
    // Moves the button from client to cache coordinates: with ClientOffset (0, 2), a button at (0,
    // 0, 23, 22) is drawn at (0, 2, 23, 24).
    DrawBtn(i, Moved(ButtonRect(i), ClientOffset.X, ClientOffset.Y), Bmp->Canvas()->Handle());
  }
}

void TacToolBarWnd::DrawBtn(Integer Index, const TRect& R, HDC DC) {
  TBBUTTON b{};
  if (!SendMessageA(WindowHandle, TB_GETBUTTON, WPARAM(Index), reinterpret_cast<LPARAM>(&b))) return;
  TsSkinManager* m = Sskinmanager::DefaultManager;
  TBitmap* cache = SkinData->CacheBitmap;
  // Runs before any bitmap is made, so a button without an area costs nothing and never reaches
  // CreateBmp32.
  if (!m || !cache || R.Width() <= 0 || R.Height() <= 0) return;
  std::unique_ptr<TBitmap> btn(Sgraphutils::CreateBmp32(R.Width(), R.Height()));
  HDC bdc = btn->Canvas()->Handle();
  const TCacheInfo ci = Acntutils::MakeCacheInfo(cache, 0, 0);
  if (Actoolbarwnd::IsSeparator(b.fsStyle)) {
    const Integer div = m->GetSkinIndex("DIVIDER");
    const Integer mask = div >= 0 ? m->GetMaskIndex(div, "DIVIDER", "BORDERSMASK") : -1;
    // Without a divider image the separator is left as it is in the target, which already holds
    // the bar's background.
    if (!m->IsValidImgIndex(mask)) return;
    // The divider covers only part of the separator, so the background is laid in first. For an 8
    // x 22 separator, DividerRect gives (3, 2, 7, 20), and the same offset added to R tells
    // PaintItem which part of the cache lies beneath.
    Copy(bdc, Rect(0, 0, R.Width(), R.Height()), cache->Canvas()->Handle(), R.Left, R.Top);
    const TRect d = Actoolbarwnd::DividerRect(R.Width(), R.Height());
    Sgraphutils::PaintItem(div, "DIVIDER", ci, true, 0, d, TPoint(R.Left + d.Left, R.Top + d.Top), btn.get(),
                           m);
    Copy(DC, R, bdc, 0, 0);
    return;
  }
  POINT cursor{};
  GetCursorPos(&cursor);
  // R counts from the window's corner, so adding the window's screen position makes it comparable
  // with the cursor. Hotness thus follows the real cursor position, not the control's own hot
  // item.
  const TacToolBtnLook look = Actoolbarwnd::ButtonLook(
      b.fsState, Inside(Moved(R, WindowScreenRect.Left, WindowScreenRect.Top), cursor));
  const Integer p = look.Press;
  const Integer section = m->GetSkinIndex("TOOLBUTTON");
  Sgraphutils::PaintItem(section, "TOOLBUTTON", ci, true, look.State, Rect(0, 0, R.Width(), R.Height()),
                         R.TopLeft(), btn.get(), m);
  // The icon.
  int cx = 0, cy = 0;
  auto* images = reinterpret_cast<HIMAGELIST>(SendMessageA(WindowHandle, TB_GETIMAGELIST, 0, 0));
  const bool icon = images && b.iBitmap >= 0;
  if (icon) {
    // Without an icon cx and cy stay 0, and TextRect then starts the text near the top of the
    // button.
    ImageList_GetIconSize(images, &cx, &cy);
    // With a background colour set, ILD_NORMAL would fill the icon's transparent parts with it and
    // hide the skin. The setting stays on the control's own image list.
    ImageList_SetBkColor(images, CLR_NONE);
  }
  TPoint at = Actoolbarwnd::IconPos(R.Width(), cx, p);
  // The arrow reuses the skin's glyph for a scroll bar's bottom button. Its width is taken off the
  // room for the icon, which is then centred again: in a 40-pixel button a 16-pixel icon moves
  // from 12 to 8 beside an 8-pixel arrow. Without a valid glyph the first position stands.
  if (b.fsStyle & Actoolbarwnd::BTNS_WHOLEDROPDOWN_) {
    const Integer arrow = m->FixedIndexes.ScrollBtnBottomGlyph;
    if (m->IsValidImgIndex(arrow)) {
      const TsMaskData& md = m->Images[size_t(arrow)];
      const Integer aw = Smaskdata::WidthOfImage(md), ah = Smaskdata::HeightOfImage(md);
      TacRaster target = Acraster::RasterOf(btn.get());
      TacRaster holder;
      // The glyph's background is the button bitmap itself, so the arrow is combined with the face
      // just painted, not with the bare bar.
      const TacBGRaster bg = Salphagraph::BGOf(Acntutils::MakeCacheInfo(btn.get(), 0, 0), holder);
      Salphagraph::DrawSkinGlyph(target, Actoolbarwnd::ArrowPos(R.Width(), R.Height(), aw, ah, p), look.State,
                                 1, Skinpaintmanager::ImageOfOwner(md), bg);
      at = Actoolbarwnd::IconPos(R.Width(), cx, p, aw);
    }
  }
  if (icon) ImageList_Draw(images, b.iBitmap, bdc, at.X, at.Y, ILD_NORMAL);
  // The text.
  const std::string text = ButtonText(WindowHandle, b.idCommand);
  if (!text.empty()) {
    TCanvas* canvas = btn->Canvas();
    if (auto f = reinterpret_cast<HFONT>(SendMessageA(WindowHandle, WM_GETFONT, 0, 0)))
      canvas->Font()->SetHandle(f);
    canvas->Brush()->SetStyle(bsClear);
    TRect t = Actoolbarwnd::TextRect(R.Width(), R.Height(), cy, p);
    // State 0 text, idle or disabled, takes the bar's own section when that section brings its own
    // font settings; hot and pressed text stays with "TOOLBUTTON".
    Integer textSection = section;
    if (look.State == 0 && m->IsValidSkinIndex(SkinData->SectionIndex) &&
        m->Sections[size_t(SkinData->SectionIndex)].GiveOwnFont)
      textSection = SkinData->SectionIndex;
    const bool hot = look.State != 0;
    std::string line1, line2;
    if (Actoolbarwnd::SplitCaption(text, line1, line2)) {
      // The first line gets exactly one text height and the second the rest: with t.Top 20 and a
      // height of 13, they meet at 33.
      const Integer th = Sgraphutils::acTextHeight(canvas, text);
      TRect r1 = Rect(t.Left, t.Top, t.Right, t.Top + th);
      TRect r2 = Rect(t.Left, t.Top + th, t.Right, t.Bottom);
      Sgraphutils::acWriteTextEx(canvas, line1.c_str(), true, r1, DT_CENTER, textSection, hot, m);
      Sgraphutils::acWriteTextEx(canvas, line2.c_str(), true, r2, DT_END_ELLIPSIS, textSection, hot, m);
    } else {
      Sgraphutils::acWriteTextEx(canvas, text.c_str(), true, t,
                                 DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_END_ELLIPSIS, textSection, hot,
                                 m);
    }
  }
  // ButtonLook gives disabled and idle buttons the same state, so the difference is made here: the
  // finished button, with icon and text, is blended with the bar's background at the same place.
  // It must therefore come after all other drawing.
  if (!(b.fsState & Actoolbarwnd::TBSTATE_ENABLED_)) {
    TacRaster target = Acraster::RasterOf(btn.get());
    const TacRaster source = Acraster::RasterOf(cache);
    Sgraphutils::BlendTransRectangle(target, 0, 0, source, R, 0.4, TColor(0xFF00FF));
  }
  Copy(DC, R, bdc, 0, 0);
}

void TacToolBarWnd::Unskinned(TMessage& Message) {
  // The system's bar leaves its erasing to a class brush it does not have:
  // unskinned (no skin, or one without the bar's section) it shows the
  // system's face under its buttons, not what the screen held before.
  if (Message.Msg == WM_ERASEBKGND && Message.WParam &&
      !(GetWindowLongA(WindowHandle, GWL_STYLE) & TBSTYLE_TRANSPARENT)) {
    // Reached only with a DC to fill and a bar that is not transparent; a transparent one goes to
    // the base class, since its parent's background is meant to show.
    RECT r{};
    GetClientRect(WindowHandle, &r);
    FillRect(reinterpret_cast<HDC>(Message.WParam), &r, GetSysColorBrush(COLOR_BTNFACE));
    // Non-zero tells the system that the background has been erased.
    Message.Result = 1;
    return;
  }
  TacMainWnd::Unskinned(Message);
}

void TacToolBarWnd::acWndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED: {
      // Marked before the base class runs, so a paint triggered during that call already rebuilds
      // the cache for the new size.
      SkinData->BackgroundStale = true;
      TacMainWnd::acWndProc(Message);
      // Tested after the base call, so a wrapper detached during it asks for no frame.
      if (!Detached) SendMessageA(WindowHandle, WM_NCPAINT, 0, 0);
      return;
    }
    case WM_PAINT:
      if (IsWindowVisible(WindowHandle)) {
        AC_WMPaint(Message);
        return;
      }
      break;
    case WM_ERASEBKGND:
      // Nothing is erased because AC_WMPrint covers the whole client in one blit; erasing first
      // would only flicker.
      Message.Result = 0;
      return;
    case WM_NCPAINT:
      AC_WMNCPaint();
      Message.Result = 0;
      return;
    case WM_PRINT:
      AC_WMPrint(Message);
      return;
    case WM_MOUSEMOVE: {
      // The control handles the move first; the skin manager then learns which control is active,
      // except at design time or when the bar is disabled.
      TacMainWnd::acWndProc(Message);
      TsSkinManager* m = Sskinmanager::DefaultManager;
      if (!Detached && m && !m->ComponentState().Contains(csDesigning) && IsWindowEnabled(WindowHandle))
        m->SetActiveControl(WindowHandle);
      return;
    }
    default:
      break;
  }
  TacMainWnd::acWndProc(Message);
}

// ---------------------------------------------------------------------------
namespace Actoolbarwnd {

// The tool bar kind's adapter path is the class-library tool bar's wrapper:
// only the dialog path is this unit's.
void Initialization() {
  Acwrapperkinds::Register(tpToolBar, {Acwrapperkinds::Factories(tpToolBar).Adapter,
                                       Acwrapperkinds::DialogWrapper<TacToolBarWnd>});
}

void Finalization() {
  // Registering replaces both entries, so the current adapter is read and passed back, and only
  // the dialog entry is cleared.
  Acwrapperkinds::Register(tpToolBar, {Acwrapperkinds::Factories(tpToolBar).Adapter, nullptr});
}

}  // namespace Actoolbarwnd
