/*
 * Gives panels and group boxes, also those in dialogs, a skinned look by taking over their paint
 * messages. Painting reads the window's geometry, has the skin section and any caption drawn into
 * the cache bitmap of the skin data, and copies from there to the window; BackgroundStale records
 * that the bitmap is out of date. Geometry has to come first, since sizes and parent offsets are
 * taken from it. Messages a wrapper does not settle go on to TacMainWnd, and as the wrapper may be
 * taken off during that call, Detached is tested in several places afterwards. Three of the
 * classes are registered here by control kind.
 */
#include "skin/hooks/acPanelWndWin.h"

#include <algorithm>
#include <memory>
#include <typeinfo>

#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Graphics.h"
#include "skin/core/Smessages.h"
#include "skin/core/acWrapperKindsWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "skin/hooks/SkinHooksHelpersWin.h"
#include "skin/hooks/acDialsWin.h"
#include "skin/hooks/acTabWnd.h"

using Skinhookshelpers::kExRtlReading;
using Skinhookshelpers::Visible;
using Smessages::SM_ALPHACMD;

namespace {

TCacheInfo ParentCI(HWND h) {
  TacBGInfo info;
  info.PaintNow = false;
  Sgraphutils::GetBGInfo(info, GetParent(h), false);
  return Sgraphutils::BGInfoToCI(info);
}

// Gives 0, 1 or 2, the number of bevels PrepareCache keeps the text clear of.
Integer Bevels(const TCustomPanel* p) {
  return (p->BevelInner() != bvNone ? 1 : 0) + (p->BevelOuter() != bvNone ? 1 : 0);
}

}  // namespace

// ---------------------------------------------------------------------------
TacPanelWnd::TacPanelWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                         const std::string& ASection, bool Repaint)
    : TacMainWnd(AHandle, ASkinData, ASkinManager, ASection, Repaint) {}

void TacPanelWnd::AfterConstruction() {
  TacMainWnd::AfterConstruction();
  // OwnerPanel stays null for a window without a TCustomPanel behind it, and the later code then
  // does without bevels and alignment. The bevels choose the section just when none was set.
  OwnerPanel = dynamic_cast<TCustomPanel*>(OwnerControl());
  if (OwnerPanel && SkinData->SkinSection().empty()) {
    SkinData->BeginUpdate();
    SkinData->SetSkinSection(Actabwnd::PanelSection(OwnerPanel->BevelOuter(), OwnerPanel->BevelInner(),
                                                    OwnerPanel->BorderStyle() != bsNone));
    SkinData->EndUpdate();
  }
  if (SkinData->GetSkinManager()) SkinData->UpdateIndexes();
}

bool TacPanelWnd::SeeThrough() const {
  TsSkinManager* m = SkinData->GetSkinManager();
  const Integer i = SkinData->SectionIndex;
  return m && m->IsValidSkinIndex(i) && m->Sections[size_t(i)].Transparency != 0;
}

bool TacPanelWnd::Skinning() const {
  // A container with skin commands to answer, skinned or not.
  TControl* c = SkinData ? SkinData->HostControl : nullptr;
  return !Detached && c && c->ControlStyle().Contains(csAcceptsControls);
}

void TacPanelWnd::Unskinned(TMessage& Message) {
  // Kept apart, because the base gets the message by reference and may change it. The border is
  // redrawn at once on a position change.
  const UINT msg = Message.Msg;
  TacMainWnd::acWndProc(Message);
  if (!Detached && msg == WM_WINDOWPOSCHANGING) SendMessageA(WindowHandle, WM_NCPAINT, 0, 0);
}

void TacPanelWnd::WriteText(TRect R) {
  if (WndText.empty() || !SkinData->CacheBitmap) return;
  TCanvas* canvas = SkinData->CacheBitmap->Canvas();
  // The font goes in before the measuring, as the height of "W" places the line.
  Acsbutils::InitWndFont(this);
  HDC dc = canvas->Handle();
  SetBkMode(dc, TRANSPARENT);
  SIZE w{};
  GetTextExtentPoint32A(dc, "W", 1, &w);
  // Narrows the rectangle to one text line in its middle: 40 pixels from top 0 with 16 pixel text
  // gives 12 to 28.
  R = Rect(R.Left, R.Top + (R.Height() - w.cy) / 2, R.Right, R.Top + (R.Height() - w.cy) / 2 + w.cy);
  Cardinal flags = DT_VCENTER;
  if (OwnerPanel)
    flags |= Svclutils::GetStringFlags(OwnerPanel, OwnerPanel->Alignment()) | DT_WORDBREAK;
  else
    flags |= DT_CENTER;
  TControl* c = OwnerControl();
  Sgraphutils::acWriteTextEx(canvas, WndText.c_str(), c ? c->Enabled() : true, R, flags,
                             SkinData->SectionIndex, false, SkinData->GetSkinManager());
}

// Builds the whole bitmap anew: the section over the parent's background, then the text. An empty
// size or a missing bitmap returns early and leaves BackgroundStale as it was.
void TacPanelWnd::PrepareCache() {
  Scommondata::InitCacheBmp(SkinData);
  TBitmap* bmp = SkinData->CacheBitmap;
  TControl* c = OwnerControl();
  const Integer w = c ? c->Width() : WindowExtent.cx, h = c ? c->Height() : WindowExtent.cy;
  if (!bmp || w <= 0 || h <= 0) return;
  bmp->SetSize(w, h);
  TCacheInfo ci;
  if (c)
    Scommondata::GetParentCache(SkinData, ci);
  else
    Scommondata::GetParentCacheHwnd(WindowHandle, ci);
  // Size, parent cache and position come from the control when there is one, otherwise from the
  // window, so the three fit together.
  const TPoint at = c ? TPoint{c->Left(), c->Top()} : PosInParent;
  Sgraphutils::PaintItem(SkinData, ci, true, 0, Rect(0, 0, w, h), at, bmp, false);
  RECT cr{};
  GetClientRect(WindowHandle, &cr);
  const Integer bw = OwnerPanel ? OwnerPanel->BorderWidth() : 0,
                bv = OwnerPanel ? OwnerPanel->BevelWidth() : 0;
  const TRect client = Rect(cr.left, cr.top, cr.right, cr.bottom);
  // A border of 2 with two bevels of width 1 gives 2 + 1 * 2 = 4, and the text keeps 4 pixels from
  // each client edge.
  const Integer d = bw + bv * (OwnerPanel ? Bevels(OwnerPanel) : 0);
  WriteText(Rect(client.Left + d, client.Top + d, client.Right - d, client.Bottom - d));
  SkinData->BackgroundStale = false;
}

void TacPanelWnd::AC_WMPaint(HDC DC) {
  TControl* c = OwnerControl();
  if (SkinData->UpdatingFlag || (c && c->ComponentState().Contains(csDestroying))) return;
  Acsbutils::InitCtrlData(WindowHandle, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent,
                          PosInParent);
  Acraster::TWndDC dc(WindowHandle, true, DC);
  if (!dc.Handle()) return;
  if (SkinData->BackgroundStale || SkinData->PartlyVisible) {
    PrepareCache();
    // Only a panel showing its parent through and painted in part has to
    // be made again at the next paint.
    RECT clip{};
    GetClipBox(dc.Handle(), &clip);
    // A clip 50 pixels wide on a window of 200 sets PartlyVisible when RepaintIfMoved holds; the
    // next paint then rebuilds the cache though nothing marked it stale.
    SkinData->PartlyVisible = SkinData->RepaintIfMoved() && (clip.right - clip.left != WindowExtent.cx ||
                                                             clip.bottom - clip.top != WindowExtent.cy);
  }
  RECT cr{};
  GetClientRect(WindowHandle, &cr);
  const Integer b = std::max<Integer>(0, (WindowExtent.cx - cr.right) / 2);
  if (TBitmap* bmp = SkinData->CacheBitmap)
    BitBlt(dc.Handle(), b, b, WindowExtent.cx - 2 * b, WindowExtent.cy - 2 * b, bmp->Canvas()->Handle(), b, b,
           SRCCOPY);
  if (auto* owner = dynamic_cast<TWinControl*>(c)) {
    Svclutils::PaintControls(dc.Handle(), owner, true, TPoint{0, 0});
    Svclutils::SetParentUpdated(owner);
  }
}

// Copies just the border out of the cache, after asking for a current bitmap by a skin command
// sent to its own window. Without a border nothing is drawn.
void TacPanelWnd::AC_WMNCPaint(HDC DC) {
  if (SkinData->UpdatingFlag) return;
  Acsbutils::InitCtrlData(WindowHandle, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent,
                          PosInParent);
  SendMessageA(WindowHandle, SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accPrepareCache), 0);
  RECT cr{};
  GetClientRect(WindowHandle, &cr);
  const Integer b = (WindowExtent.cx - cr.right) / 2;
  TBitmap* bmp = SkinData->CacheBitmap;
  if (b <= 0 || !bmp) return;
  Acraster::TWndDC dc(WindowHandle, true, DC);
  if (!dc.Handle()) return;
  const Integer w = WindowExtent.cx, h = WindowExtent.cy;
  HDC src = bmp->Canvas()->Handle();
  // Top and bottom run the full width, the sides fill what is between: at 100 by 40 with a border
  // of 2, strips of 100 by 2 and 2 by 36. The client is left untouched.
  BitBlt(dc.Handle(), 0, 0, w, b, src, 0, 0, SRCCOPY);
  BitBlt(dc.Handle(), 0, h - b, w, b, src, 0, h - b, SRCCOPY);
  BitBlt(dc.Handle(), 0, b, b, h - 2 * b, src, 0, b, SRCCOPY);
  BitBlt(dc.Handle(), w - b, b, b, h - 2 * b, src, w - b, b, SRCCOPY);
}

void TacPanelWnd::acWndProc(TMessage& Message) {
  const HWND h = WindowHandle;
  TControl* owner = OwnerControl();
  if (Message.Msg == SM_ALPHACMD) {
    auto inherited = [&] { TacMainWnd::acWndProc(Message); };
    // False means the base still has to run; the callback lets ContainerCommand run it at a point
    // of its own.
    if (!ContainerCommand(Message, owner, inherited)) inherited();
    return;
  }
  // A case that breaks out of this switch, like any message to an unskinned panel, ends in
  // Unskinned; one that returns has done its whole work.
  if (SkinData->Skinned(false)) {
    switch (Message.Msg) {
      case WM_SETTEXT:
        if (!Visible(h)) break;
        // Drawing is off while the base stores the text, so the unskinned text does not flash up.
        SendMessageA(h, WM_SETREDRAW, 0, 0);
        TacMainWnd::acWndProc(Message);
        if (Detached) return;
        SendMessageA(h, WM_SETREDRAW, 1, 0);
        // The text is part of the cached bitmap, so the flag must be set before the painting is
        // sent.
        SkinData->BackgroundStale = true;
        SendMessageA(h, WM_PAINT, 0, 0);
        return;
      case WM_PAINT: {
        // The client is drawn in WM_ERASEBKGND. Invalidating with TRUE makes the next BeginPaint
        // send that message.
        InvalidateRect(h, nullptr, TRUE);
        Acsbutils::EmptyPaint(h);
        Message.Result = 0;
        return;
      }
      case WM_ERASEBKGND:
        AC_WMPaint(reinterpret_cast<HDC>(Message.WParam));
        Message.Result = 1;
        return;
      case WM_NCPAINT:
        AC_WMNCPaint(nullptr);
        Message.Result = 0;
        return;
      case WM_UPDATEUISTATE:
        Message.Result = 1;
        return;
      case WM_PRINT:
        AC_WMPaint(reinterpret_cast<HDC>(Message.WParam));
        AC_WMNCPaint(reinterpret_cast<HDC>(Message.WParam));
        return;
      case CM_TEXTCHANGED:
        SkinData->BackgroundStale = true;
        break;
      case WM_WINDOWPOSCHANGING:
      case WM_WINDOWPOSCHANGED:
        // What shows through a see-through section changes with the place.
        if (SeeThrough()) SkinData->BackgroundStale = true;
        break;
      case CM_SHOWINGCHANGED:
        // Children shown with the panel take the skin it has now.
        if (owner && owner->Visible()) {
          if (auto* w = dynamic_cast<TWinControl*>(owner)) Svclutils::AddToAdapter(w);
          const LPARAM m = reinterpret_cast<LPARAM>(SkinData->GetSkinManager());
          const uint32_t codes[] = {Smessages::accSkinLoaded, Smessages::accSkinRefresh};
          for (const uint32_t code : codes) {
            // A fresh message for each code, so that what a receiver writes into the first does
            // not reach the second. Loading goes before refreshing.
            TMessage cmd{SM_ALPHACMD, Smessages::MakeAlphaWParam(code), m, 0};
            Acsbutils::AlphaBroadCastCheck(owner, h, cmd);
            if (Detached) return;
          }
        }
        break;
      case WM_PARENTNOTIFY:
        if (LOWORD(Message.WParam) == WM_CREATE || LOWORD(Message.WParam) == WM_DESTROY) {
          TacMainWnd::acWndProc(Message);
          if (LOWORD(Message.WParam) == WM_CREATE)
            if (auto* w = dynamic_cast<TWinControl*>(owner)) Svclutils::AddToAdapter(w);
          return;
        }
        break;
      default:
        break;
    }
  }
  Unskinned(Message);
}

// ---------------------------------------------------------------------------
namespace {
// The inside a dialog panel's own procedure paints starts this far in.
constexpr Integer kDlgPanelInset = 6;

// The border round the client: half what the window is wider.
Integer BorderOf(HWND h) {
  // A client rectangle starts at 0, so its right edge is its width: 300 outside and 296 inside
  // give a border of 2.
  RECT wr{}, cr{};
  GetWindowRect(h, &wr);
  GetClientRect(h, &cr);
  return std::max<Integer>(0, ((wr.right - wr.left) - cr.right) / 2);
}
}  // namespace

TacDlgPanelWnd::TacDlgPanelWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                               const std::string& ASection, bool Repaint)
    : TacMainWnd(AHandle, ASkinData, ASkinManager, ASection, Repaint) {
  // After construction the raw pointer is read through Panel(), and the weak reference beside it
  // tells when the control has gone.
  DialogPanel = dynamic_cast<TWinControl*>(Acsbutils::FindWinControlByHandle(AHandle, Forms::Application));
  if (DialogPanel) panel_ = System::TWeakObject(DialogPanel);
  // A plain panel takes the skin's colour at once; a panel class of the
  // program's own keeps its look until it is painted.
  const bool plain = DialogPanel && typeid(*DialogPanel) == typeid(TPanel);
  TsSkinManager* m = SkinData->GetSkinManager();
  if (plain && m) DialogPanel->SetColor(m->GetGlobalColor());
  SkinData->SetSkinSection(plain ? "CHECKBOX" : "GROUPBOX");
  if (m) SkinData->UpdateIndexes();
}

// Null once the control is freed or when there never was one, so callers test the result.
TWinControl* TacDlgPanelWnd::Panel() const {
  return panel_.Get() ? DialogPanel : nullptr;
}

// Runs at each WM_PAINT with a manager, so an equal colour is left alone rather than set anew.
void TacDlgPanelWnd::PanelColor(TColor Color) {
  if (TWinControl* p = Panel(); p && p->Color() != Color) p->SetColor(Color);
}

void TacDlgPanelWnd::SetSkinParams() {
  TacMainWnd::SetSkinParams();
  if (TsSkinManager* m = SkinData->GetSkinManager()) PanelColor(m->GetGlobalColor());
}

// Reads the geometry itself, rebuilds the bitmap at each call whatever BackgroundStale says, and
// writes no text.
void TacDlgPanelWnd::PrepareCache() {
  Acsbutils::InitCtrlData(WindowHandle, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent,
                          PosInParent);
  Scommondata::InitCacheBmp(SkinData);
  TBitmap* bmp = SkinData->CacheBitmap;
  const Integer w = WindowExtent.cx, h = WindowExtent.cy;
  if (!bmp || w <= 0 || h <= 0) return;
  bmp->SetSize(w, h);
  TCacheInfo ci;
  Scommondata::GetParentCacheHwnd(WindowHandle, ci);
  Sgraphutils::PaintItem(SkinData, ci, true, 0, Rect(0, 0, w, h), PosInParent, bmp, false);
  SkinData->BackgroundStale = false;
}

void TacDlgPanelWnd::AC_WMNCPaint(HDC DC) {
  Acsbutils::InitCtrlData(WindowHandle, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent,
                          PosInParent);
  // The frame reaches into the client as far as the inside starts.
  const Integer b = BorderOf(WindowHandle) + kDlgPanelInset;
  SkinData->BackgroundStale = true;
  PrepareCache();
  TBitmap* bmp = SkinData->CacheBitmap;
  if (!bmp || bmp->Empty()) return;
  Acraster::TWndDC dc(WindowHandle, true, DC);
  if (!dc.Handle()) return;
  Sgraphutils::BitBltBorder(dc.Handle(), 0, 0, WindowExtent.cx, WindowExtent.cy, bmp->Canvas()->Handle(), 0,
                            0, b);
}

void TacDlgPanelWnd::AC_WMPaint(HDC DC) {
  if (!SkinData->Skinned(false)) return;
  Acraster::TWndDC dc(WindowHandle, true, DC);
  if (!dc.Handle()) return;
  if (!SkinData->GetUpdating()) {
    PrepareCache();
    const Integer b = BorderOf(WindowHandle);
    if (TBitmap* bmp = SkinData->CacheBitmap; bmp && !bmp->Empty())
      BitBlt(dc.Handle(), b, b, WindowExtent.cx - 2 * b, WindowExtent.cy - 2 * b, bmp->Canvas()->Handle(), b,
             b, SRCCOPY);
  }
}

void TacDlgPanelWnd::acWndProc(TMessage& Message) {
  const HWND h = WindowHandle;
  TsSkinManager* m = SkinData->GetSkinManager();
  if (Message.Msg == SM_ALPHACMD) {
    if (Smessages::AlphaCode(Message.WParam) == Smessages::accSkinLoaded)
      Acsbutils::AlphaBroadCastCheck(OwnerControl(), h, Message);
    TacMainWnd::acWndProc(Message);
    return;
  }
  switch (Message.Msg) {
    case WM_SETTEXT:
      if (!Visible(h)) break;
      SkinData->BackgroundStale = true;
      TacMainWnd::acWndProc(Message);
      return;
    case WM_PAINT:
      if (m) PanelColor(m->GetGlobalColor());
      Acsbutils::EmptyPaint(h);
      Message.Result = 0;
      return;
    case WM_ERASEBKGND: {
      auto* dc = reinterpret_cast<HDC>(Message.WParam);
      if (!dc) break;
      // Saves the origin and the clipping, which are both changed below; RestoreDC undoes that on
      // the caller's DC.
      const int saved = SaveDC(dc);
      // The erase DC starts at the client; the cache at the window.
      const Integer b = BorderOf(h);
      POINT old{};
      // With a border of 2 the origin moves by -2, so the copy AC_WMPaint makes at (2, 2) lands on
      // client (0, 0).
      OffsetViewportOrgEx(dc, -b, -b, &old);
      AC_WMPaint(dc);
      SetViewportOrgEx(dc, old.x, old.y, nullptr);
      RECT cr{};
      GetClientRect(h, &cr);
      // A client of 200 by 100 leaves 6 to 194 and 6 to 94 for the panel's own painting, which
      // then cannot overwrite the skinned edge.
      IntersectClipRect(dc, kDlgPanelInset, kDlgPanelInset, cr.right - kDlgPanelInset,
                        cr.bottom - kDlgPanelInset);
      LPARAM lp = 0;
      // Hands the erase DC to the wrapped procedure in WParam, so its painting goes on top of the
      // skinned background.
      CallPrevWndProc(h, WM_PAINT, reinterpret_cast<WPARAM>(dc), lp);
      RestoreDC(dc, saved);
      Message.Result = 1;
      return;
    }
    case WM_NCPAINT:
      AC_WMNCPaint(nullptr);
      Message.Result = 1;
      return;
    case WM_UPDATEUISTATE:
      Message.Result = 1;
      return;
    case WM_PARENTNOTIFY:
      if (LOWORD(Message.WParam) == WM_CREATE || LOWORD(Message.WParam) == WM_DESTROY) {
        TacMainWnd::acWndProc(Message);
        if (Detached) return;
        if (m) PanelColor(m->GetGlobalColor());
        if (LOWORD(Message.WParam) == WM_CREATE)
          if (auto* w = dynamic_cast<TWinControl*>(OwnerControl())) Svclutils::AddToAdapter(w);
        return;
      }
      break;
    case WM_PRINT:
      AC_WMPaint(reinterpret_cast<HDC>(Message.WParam));
      AC_WMNCPaint(reinterpret_cast<HDC>(Message.WParam));
      return;
    case WM_THEMECHANGED:
      // The system colour stands until the next WM_PAINT, which sets the skin's colour again if
      // there is a manager.
      PanelColor(clBtnFace);
      break;
    default:
      break;
  }
  TacMainWnd::acWndProc(Message);
}

// ---------------------------------------------------------------------------
TacTransPanelWnd::TacTransPanelWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                                   const std::string& ASection, bool Repaint)
    : TacMainWnd(AHandle, ASkinData, ASkinManager, ASection, Repaint) {
  if (SkinData->GetSkinManager()) SkinData->UpdateIndexes();
}

// Marks the cache stale at each erase before asking for it, so the picture is not taken as
// current. The whole window is copied, not just the client.
void TacTransPanelWnd::AC_WMPaint(TMessage& Message) {
  const HWND h = WindowHandle;
  Acsbutils::InitCtrlData(h, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent, PosInParent);
  SkinData->BackgroundStale = true;
  SendMessageA(h, SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accPrepareCache), 0);
  Acraster::TWndDC dc(h, true, reinterpret_cast<HDC>(Message.WParam));
  if (dc.Handle() && SkinData->CacheBitmap)
    BitBlt(dc.Handle(), 0, 0, WindowExtent.cx, WindowExtent.cy, SkinData->CacheBitmap->Canvas()->Handle(), 0,
           0, SRCCOPY);
  Message.Result = 1;
}

void TacTransPanelWnd::acWndProc(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    AC_WMPaint(Message);
    return;
  }
  if (Message.Msg == WM_NCPAINT) {
    Message.Result = 0;
    return;
  }
  TacMainWnd::acWndProc(Message);
}

// ---------------------------------------------------------------------------
TacGroupBoxWnd::TacGroupBoxWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                               const std::string& ASection, bool Repaint)
    : TacMainWnd(AHandle, ASkinData, ASkinManager, ASection.empty() ? std::string("GROUPBOX") : ASection,
                 Repaint) {
  if (SkinData->SkinSection().empty()) SkinData->SetSkinSection(ASection.empty() ? "GROUPBOX" : ASection);
  if (SkinData->GetSkinManager()) SkinData->UpdateIndexes();
}

// Measures the caption on the cache's canvas, so the font must be set there first. An empty
// caption counts as 0 by 0. WindowExtent has to be current, since the width goes into the placing.
TRect TacGroupBoxWnd::CaptionRect() {
  Integer tw = 0, th = 0;
  Scommondata::InitCacheBmp(SkinData);
  if (!WndText.empty() && SkinData->CacheBitmap) {
    Acsbutils::InitWndFont(this);
    TRect r = Rect(0, 0, 0, 0);
    Sgraphutils::acDrawText(SkinData->CacheBitmap->Canvas()->Handle(), WndText, r, DT_CALCRECT | DT_CENTER);
    tw = r.Width();
    th = r.Height();
  }
  const bool rtl = (GetWindowLongA(WindowHandle, GWL_EXSTYLE) & kExRtlReading) != 0;
  return Actabwnd::GroupCaptionRect(WindowExtent.cx, tw, th, rtl);
}

// Needs a cache bitmap, which PrepareCache makes sure of before. Fills R with the parent's
// picture, or with its plain colour when the parent has no cached one.
void TacGroupBoxWnd::ParentBackground(const TRect& R) {
  HDC dc = SkinData->CacheBitmap->Canvas()->Handle();
  TacBGInfo info;
  info.PaintNow = false;
  Sgraphutils::GetBGInfo(info, GetParent(WindowHandle), false);
  if (info.Kind == btCache && info.Bitmap) {
    POINT p{0, 0};
    if (!ClientToScreen(WindowHandle, &p) || !ScreenToClient(GetParent(WindowHandle), &p)) return;
    RECT wr{};
    GetWindowRect(WindowHandle, &wr);
    // The window's corner in the parent's client coordinates. At (20, 30), with an Origin of (2,
    // 2), R's corner (0, 0) is read from (22, 32).
    POINT o{wr.left, wr.top};
    ScreenToClient(GetParent(WindowHandle), &o);
    BitBlt(dc, R.Left, R.Top, R.Width(), R.Height(), info.Bitmap->Canvas()->Handle(),
           o.x + info.Origin.X + R.Left, o.y + info.Origin.Y + R.Top, SRCCOPY);
  } else {
    Sgraphutils::FillDC(dc, R, info.BackColor);
  }
}

void TacGroupBoxWnd::WriteText(const TRect& Q) {
  // The caption interrupts the frame line.
  ParentBackground(Q);
  TCanvas* canvas = SkinData->CacheBitmap->Canvas();
  SetBkMode(canvas->Handle(), TRANSPARENT);
  Cardinal flags = DT_CENTER | DT_SINGLELINE;
  if (GetWindowLongA(WindowHandle, GWL_EXSTYLE) & kExRtlReading) flags |= DT_RTLREADING;
  TRect r = Q;
  Sgraphutils::acWriteTextEx(canvas, WndText.c_str(), true, r, flags, SkinData->SectionIndex, false,
                             SkinData->GetSkinManager());
}

void TacGroupBoxWnd::PrepareCache() {
  Scommondata::InitCacheBmp(SkinData);
  TBitmap* bmp = SkinData->CacheBitmap;
  const Integer w = WindowExtent.cx, h = WindowExtent.cy;
  if (!bmp || w <= 0 || h <= 0) return;
  bmp->SetSize(w, h);
  Acsbutils::InitWndFont(this);
  const TRect q = CaptionRect();
  // PaintItem starts lower down, so the strip above the frame needs the parent's picture first.
  ParentBackground(Rect(0, 0, w, q.Bottom));
  const TCacheInfo ci = ParentCI(WindowHandle);
  // The frame line runs through the middle of the caption: a height of 14 starts the frame at 7,
  // and the position moves down by 7 as well to keep the parent's pattern in line.
  const Integer half = q.Height() / 2;
  Sgraphutils::PaintItem(SkinData, ci, true, 0, Rect(0, half, w, h),
                         TPoint(PosInParent.X, PosInParent.Y + half), bmp, false);
  // Last, because the caption wipes the frame line beneath it.
  if (!WndText.empty()) WriteText(q);
  SkinData->BackgroundStale = false;
}

// Serves WM_PAINT, WM_PRINT and, in dialog mode, WM_NCPAINT. BeginPaint and EndPaint belong to
// WM_PAINT alone and stay paired even when updating skips the drawing.
void TacGroupBoxWnd::AC_WMPaint(TMessage& Message) {
  const HWND h = WindowHandle;
  Acsbutils::InitCtrlData(h, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent, PosInParent);
  PAINTSTRUCT ps;
  const bool paintMsg = Message.Msg == WM_PAINT;
  if (paintMsg) BeginPaint(h, &ps);
  SkinData->SetUpdating(SkinData->GetUpdating());
  if (!SkinData->UpdatingFlag) {
    auto* given = reinterpret_cast<HDC>(Message.WParam);
    // WParam is taken as a DC just when LParam is 1, the mark the WM_PRINT case sets.
    Acraster::TWndDC dc(h, true, given && Message.LParam == 1 ? given : nullptr);
    if (dc.Handle()) {
      PrepareCache();
      if (InDialogMode) {
        // The dialog paints the inside of the frame.
        TsSkinManager* m = SkinData->GetSkinManager();
        const Integer b = SkinData->BorderMaskIndex;
        if (m && m->IsValidImgIndex(b)) {
          const Integer top = CaptionRect().Height();
          // With mask widths of 4 left and right and 5 below, a caption of 14 and a window of 200
          // by 100, the rectangle from (4, 14) to (196, 95) is kept out of the copy.
          ExcludeClipRect(dc.Handle(), m->MaskWidthLeft(b), top, WindowExtent.cx - m->MaskWidthRight(b),
                          WindowExtent.cy - m->MaskWidthBottom(b));
        }
      }
      if (TBitmap* bmp = SkinData->CacheBitmap)
        BitBlt(dc.Handle(), 0, 0, WindowExtent.cx, WindowExtent.cy, bmp->Canvas()->Handle(), 0, 0, SRCCOPY);
      if (auto* owner = dynamic_cast<TWinControl*>(OwnerControl()))
        Svclutils::PaintControls(dc.Handle(), owner, true, TPoint{0, 0});
    }
    Svclutils::SetParentUpdated(h);
  }
  if (paintMsg) EndPaint(h, &ps);
  Message.Result = 0;
}

// Without RDW_UPDATENOW the painting waits for the next paint messages, so several calls in a row
// can merge.
void TacGroupBoxWnd::Redraw() {
  SkinData->BackgroundStale = true;
  RedrawWindow(WindowHandle, nullptr, nullptr, RDW_FRAME | RDW_ERASE | RDW_INVALIDATE);
}

void TacGroupBoxWnd::acWndProc(TMessage& Message) {
  const HWND h = WindowHandle;
  if (Message.Msg == SM_ALPHACMD) {
    const auto code = Smessages::AlphaCode(Message.WParam);
    if (code == Smessages::accSkinUnloaded) {
      Acsbutils::DropOpaque(OwnerControl());
    } else if (code == Smessages::accQueryWrapperData) {
      // The caption's place depends on the window's width, so the geometry is read first; the
      // answer is the caption height.
      Acsbutils::InitCtrlData(h, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent, PosInParent);
      Message.Result = CaptionRect().Height();
      return;
    }
    TacMainWnd::acWndProc(Message);
    return;
  }
  switch (Message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Keeps the wrapped procedure from drawing its own look on a focus change; Redraw follows
      // with one repaint.
      SendMessageA(h, WM_SETREDRAW, 0, 0);
      TacMainWnd::acWndProc(Message);
      if (Detached) return;
      SendMessageA(h, WM_SETREDRAW, 1, 0);
      Redraw();
      return;
    case WM_SETTEXT:
      TacMainWnd::acWndProc(Message);
      if (!Detached) Redraw();
      return;
    case WM_PAINT:
      // In dialog mode painting and erasing go to the base; the frame comes with WM_NCPAINT.
      if (InDialogMode) break;
      AC_WMPaint(Message);
      return;
    case WM_ERASEBKGND:
      if (InDialogMode) break;
      // Pixels are copied just when both parameters carry the DC. Otherwise the erase is reported
      // as done and WM_PAINT draws the box.
      if (Message.LParam == LPARAM(Message.WParam)) {
        if (SkinData->BackgroundStale) PrepareCache();
        if (!SkinData->BackgroundStale) {
          auto* dc = reinterpret_cast<HDC>(Message.WParam);
          if (SkinData->CacheBitmap)
            BitBlt(dc, 0, 0, WindowExtent.cx, WindowExtent.cy, SkinData->CacheBitmap->Canvas()->Handle(), 0,
                   0, SRCCOPY);
          else
            Sgraphutils::FillDC(dc, Rect(0, 0, WindowExtent.cx, WindowExtent.cy),
                                Svclutils::GetControlColor(h));
        }
      }
      Message.Result = 1;
      return;
    case WM_NCPAINT:
      if (!InDialogMode) break;
      {
        // WParam of WM_NCPAINT is a region handle, not a DC, so AC_WMPaint gets a message with
        // zeros.
        TMessage m{WM_NCPAINT, 0, 0, 0};
        AC_WMPaint(m);
      }
      Message.Result = 1;
      return;
    case WM_PARENTNOTIFY:
      if (LOWORD(Message.WParam) == WM_CREATE || LOWORD(Message.WParam) == WM_DESTROY) {
        TacMainWnd::acWndProc(Message);
        if (LOWORD(Message.WParam) == WM_CREATE)
          if (auto* w = dynamic_cast<TWinControl*>(OwnerControl())) Svclutils::AddToAdapter(w);
        return;
      }
      break;
    case WM_PRINT:
      SkinData->BackgroundStale = true;
      Message.LParam = 1;
      AC_WMPaint(Message);
      return;
    default:
      break;
  }
  TacMainWnd::acWndProc(Message);
}

// ---------------------------------------------------------------------------
namespace Acpanelwnd {

void Initialization() {
  Acwrapperkinds::Register(tpPanel, Acwrapperkinds::BothPaths<TacPanelWnd>());
  // The null first entry leaves this kind a dialog wrapper alone.
  Acwrapperkinds::Register(Acwrapperkinds::dkTransPanel,
                           {nullptr, Acwrapperkinds::DialogWrapper<TacTransPanelWnd>});
  Acwrapperkinds::Register(tpGroupBox, Acwrapperkinds::BothPaths<TacGroupBoxWnd>());
}

void Finalization() {
  // An empty entry takes the place of each of the three registered above.
  for (int kind : {int(tpPanel), int(Acwrapperkinds::dkTransPanel), int(tpGroupBox)})
    Acwrapperkinds::Register(kind, {});
}

}  // namespace Acpanelwnd
