/*
 * Paints a class-library tool bar from the skin by taking over its two custom-draw events and
 * answering its window messages. The bar's background and frame are built once into the cache
 * bitmap and rebuilt when that is missing or stale; the bar handler copies the client part, the
 * non-client paint copies the frame, and the button handler composes each button in a bitmap of
 * its own over a piece of the cache. Messages pass through the wrapper's own cases first, then the
 * common skin handling, then the base class, and last the hot and dropped-button tracking. While
 * the skin is off, the custom-draw handlers pass the events on to the application's saved ones.
 * HotIndex and DroppedButton are shared by tracking and painting, so they must be updated before a
 * button is repainted.
 */
#include "skin/hooks/acToolBarVCLWndWin.h"

#include <algorithm>
#include <memory>

#include "classlib/win/ImgList.h"
#include "classlib/win/Messages.h"
#include "skin/core/Acntutils.h"
#include "skin/core/AcntutilsWin.h"
#include "skin/core/Smessages.h"
#include "skin/core/acWrapperKindsWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sConst.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraph.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "skin/hooks/SkinHooksHelpersWin.h"
#include "skin/hooks/sThirdPartyWin.h"

using Skinhookshelpers::CacheDC;
using Skinhookshelpers::kAllCorners;
using Smessages::SM_ALPHACMD;

namespace {

constexpr char kButtonSection[] = "TOOLBUTTON";

// Counts the drawn edges, 0 to 2; BackgroundOffset adds this number on the sides where an edge
// border is set.
Integer EdgeCount(TToolBar* b) {
  return (b->EdgeInner() != esNone ? 1 : 0) + (b->EdgeOuter() != esNone ? 1 : 0);
}

}  // namespace

TacToolBarVCLWnd::TacToolBarVCLWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                                   const std::string& ASection, bool Repaint)
    : TacMainWnd(AHandle, ASkinData, ASkinManager, ASection, Repaint) {
  // If the wrapped window does not belong to a TToolBar, ToolBar stays null, no events are hooked
  // and the methods that need the bar return early.
  ToolBar = dynamic_cast<TToolBar*>(OwnerControl());
  if (!ToolBar) return;
  barRef_ = System::TWeakObject(ToolBar);
  HookEvents();
  if (ASection.empty() && SkinData) SkinData->SetSkinSection("TOOLBAR");
}

TacToolBarVCLWnd::~TacToolBarVCLWnd() {
  // The bar may be gone before its wrapper, so it is reached through the weak reference first; the
  // raw ToolBar pointer is used by UnhookEvents only once that check has passed. A bar already
  // being destroyed keeps its handlers as they are.
  auto* bar = static_cast<TToolBar*>(barRef_.Get());
  if (bar && !bar->ComponentState().Contains(csDestroying)) UnhookEvents();
  ToolBar = nullptr;
}

// May run repeatedly: the constructor and each skin load call it. Comparing with the wrapper's own
// handler first keeps that handler from being saved as the application's, which would make the
// unskinned path call itself without end.
void TacToolBarVCLWnd::HookEvents() {
  if (!ToolBar) return;
  const TTBAdvancedCustomDrawEvent bar = System::MethodOf<&TacToolBarVCLWnd::OurAdvancedCustomDraw>(this);
  const TTBAdvancedCustomDrawBtnEvent button =
      System::MethodOf<&TacToolBarVCLWnd::OurAdvancedCustomDrawButton>(this);
  if (!(ToolBar->OnAdvancedCustomDraw == bar)) {
    AppCustomDraw = ToolBar->OnAdvancedCustomDraw;
    ToolBar->OnAdvancedCustomDraw = bar;
  }
  if (!(ToolBar->OnAdvancedCustomDrawButton == button)) {
    AppCustomDrawButton = ToolBar->OnAdvancedCustomDrawButton;
    ToolBar->OnAdvancedCustomDrawButton = button;
  }
}

// Only what the wrapper set goes: the application's handlers come back.
void TacToolBarVCLWnd::UnhookEvents() {
  if (!ToolBar) return;
  if (ToolBar->OnAdvancedCustomDraw ==
      TTBAdvancedCustomDrawEvent(System::MethodOf<&TacToolBarVCLWnd::OurAdvancedCustomDraw>(this)))
    ToolBar->OnAdvancedCustomDraw = AppCustomDraw;
  if (ToolBar->OnAdvancedCustomDrawButton ==
      TTBAdvancedCustomDrawBtnEvent(System::MethodOf<&TacToolBarVCLWnd::OurAdvancedCustomDrawButton>(this)))
    ToolBar->OnAdvancedCustomDrawButton = AppCustomDrawButton;
}

bool TacToolBarVCLWnd::NotFlat() const {
  return ToolBar && !ToolBar->Flat() && !ToolBar->ComponentState().Contains(csDesigning);
}

// Gives the client area in window coordinates, found by mapping the window's corner into client
// coordinates and negating it. With a frame of 2 pixels the corner maps to (-2, -2) and a client
// 100 wide gives Left 2 and Right 102. A window without a frame gives a rectangle at (0, 0).
TRect TacToolBarVCLWnd::DisplayRect() {
  RECT c{}, w{};
  GetClientRect(WindowHandle, &c);
  GetWindowRect(WindowHandle, &w);
  if (c.right == w.right - w.left && c.bottom == w.bottom - w.top) return Rect(0, 0, c.right, c.bottom);
  POINT origin{w.left, w.top};
  ScreenToClient(WindowHandle, &origin);
  return Rect(-origin.x, -origin.y, c.right - origin.x, c.bottom - origin.y);
}

void TacToolBarVCLWnd::GetButtonRect(Integer Index, TRect& R) {
  // Starts as zeros, so without a bar the result is an empty rectangle, which the button handler
  // skips.
  RECT r{};
  if (ToolBar) ToolBar->Perform(TB_GETITEMRECT, WPARAM(Index), LPARAM(&r));
  R = Rect(r.left, r.top, r.right, r.bottom);
}

Integer TacToolBarVCLWnd::IndexByMouse(TPoint P) {
  if (!ToolBar) return -1;
  return Actoolbarvclwnd::ButtonAt(ToolBar, P, [this](Integer i, TRect& r) { GetButtonRect(i, r); });
}

void TacToolBarVCLWnd::PrepareCache() {
  // The window's extent and its place in the parent are refreshed first, because the bitmap's size
  // and the piece of the parent's background painted into it both come from them. The stale flag
  // is cleared last, after the cache has been painted; without a bitmap it stays set.
  Acsbutils::InitCtrlData(WindowHandle, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent,
                          PosInParent);
  Scommondata::InitCacheBmp(SkinData);
  TBitmap* bmp = SkinData->CacheBitmap;
  if (!bmp) return;
  bmp->SetSize(WindowExtent.cx, WindowExtent.cy);
  TCacheInfo ci;
  Scommondata::GetParentCache(SkinData, ci);
  Sgraphutils::PaintItem(SkinData, ci, false, 0, Rect(0, 0, WindowExtent.cx, WindowExtent.cy), PosInParent,
                         bmp, false);
  SkinData->BackgroundStale = false;
}

void TacToolBarVCLWnd::CopyFrame(HDC DC, const TRect& CR) {
  // Without a cache DC nothing is drawn. Source and target places are equal, so DC must have its
  // origin at the window's corner, not the client's.
  HDC src = CacheDC(SkinData);
  if (!src) return;
  for (const TRect& s : Actoolbarvclwnd::FrameStrips(CR, WindowExtent.cx, WindowExtent.cy))
    if (!s.IsEmpty()) BitBlt(DC, s.Left, s.Top, s.Width(), s.Height(), src, s.Left, s.Top, SRCCOPY);
}

void TacToolBarVCLWnd::WMNCPaint(HDC DC) {
  const TRect cr = Svclutils::ACClientRect(WindowHandle);
  // Leaves early while the skin data is updating or when the client fills the window, so no cache
  // is built for a frame that would not show.
  if (Scommondata::InUpdating(SkinData) || Actoolbarvclwnd::NoFrame(cr, WindowExtent.cx, WindowExtent.cy))
    return;
  if (!SkinData->CacheBitmap || SkinData->BackgroundStale) PrepareCache();
  HDC dc = DC ? DC : GetWindowDC(WindowHandle);
  if (!dc) return;
  const int saved = SaveDC(dc);
  // The client is cut out of the clip so that copying the frame cannot touch what the bar has
  // painted there.
  ExcludeClipRect(dc, cr.Left, cr.Top, cr.Right, cr.Bottom);
  CopyFrame(dc, cr);
  RestoreDC(dc, saved);
  // A DC passed in stays the caller's; only one obtained here is released.
  if (!DC) ReleaseDC(WindowHandle, dc);
}

// Paints one button at once, without invalidating it, by running the button handler on a window DC
// lent to the bar's canvas. The state passed is empty: the handler adds the hot flag itself from
// HotIndex, so the caller must have set that before. An index out of range or a hidden button is
// ignored.
void TacToolBarVCLWnd::RepaintButton(Integer Index) {
  if (!ToolBar || Index < 0 || Index >= ToolBar->ButtonCount()) return;
  TToolButton* b = ToolBar->Buttons(Index);
  if (!b || !b->Visible()) return;
  HDC dc = GetWindowDC(WindowHandle);
  if (!dc) return;
  const int saved = SaveDC(dc);
  const TRect d = DisplayRect();
  // A window DC starts at the window's corner while the handler draws in client coordinates. With
  // a frame of 2 the origin becomes -2, so client 0 lands on window pixel 2.
  SetWindowOrgEx(dc, -d.Left, -d.Top, nullptr);
  ToolBar->Canvas()->SetHandle(dc);
  TTBCustomDrawFlags flags{tbNoEdges, tbNoEtchedEffect};
  bool defaultDraw = true;
  OurAdvancedCustomDrawButton(ToolBar, b, TCustomDrawState{}, cdPrePaint, flags, defaultDraw);
  // The canvas must let go of the handle before the DC is released, or it would go on drawing with
  // a dead one.
  ToolBar->Canvas()->SetHandle(nullptr);
  RestoreDC(dc, saved);
  ReleaseDC(WindowHandle, dc);
}

void TacToolBarVCLWnd::OurAdvancedCustomDraw(TToolBar* Sender, const TRect& ARect, TCustomDrawStage Stage,
                                             bool& DefaultDraw) {
  if (!SkinData || !SkinData->Skinned(true)) {
    if (AppCustomDraw)
      AppCustomDraw(Sender, ARect, Stage, DefaultDraw);
    else
      DefaultDraw = true;
    return;
  }
  const bool updating = SkinData->GetUpdating();
  // Later stages only switch the default drawing off, since the work is done before painting.
  if (Stage != cdPrePaint) {
    DefaultDraw = false;
    return;
  }
  if (updating || !ToolBar) return;
  if (!SkinData->CacheBitmap || SkinData->BackgroundStale) PrepareCache();
  if (!SkinData->CacheBitmap) return;
  SkinData->CacheBitmap->Canvas()->Font()->Assign(ToolBar->Font());
  const TRect cr = Svclutils::ACClientRect(WindowHandle);
  // The canvas handle here is the DC of the paint in progress, so the clip changes that follow are
  // saved and undone before the child controls are painted.
  HDC dc = ToolBar->Canvas()->Handle();
  const int saved = SaveDC(dc);
  Salphagraph::UpdateCorners(SkinData, 0, kAllCorners);
  IntersectClipRect(dc, ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
  const bool designing = ToolBar->ComponentState().Contains(csDesigning);
  // Visible children that overlap the painted area are cut out of the clip, so the background copy
  // does not flash over them. Graphic controls stay in the clip when StdTransparency is set, as do
  // tool buttons at design time; a windowed control without csOpaque is cut out only while
  // designing.
  for (Integer i = 0; i < ToolBar->ControlCount(); ++i) {
    TControl* c = ToolBar->Controls(i);
    if (!c->Visible()) continue;
    const TRect b = Bounds(c->Left(), c->Top(), c->Width(), c->Height());
    if (b.Right <= ARect.Left || b.Left >= ARect.Right || b.Bottom <= ARect.Top || b.Top >= ARect.Bottom)
      continue;
    const bool graphic = dynamic_cast<TGraphicControl*>(c) != nullptr;
    if (designing && dynamic_cast<TToolButton*>(c)) continue;
    if (graphic && Sconst::StdTransparency) continue;
    if (c->ControlStyle().Contains(csOpaque) || graphic || designing)
      ExcludeClipRect(dc, b.Left, b.Top, b.Right, b.Bottom);
  }
  BitBlt(dc, ARect.Left, ARect.Top, ARect.Width(), ARect.Height(), CacheDC(SkinData), cr.Left, cr.Top,
         SRCCOPY);
  // Restoring first lifts the exclusions; otherwise PaintControls would be clipped away at the
  // very places it has to draw.
  RestoreDC(dc, saved);
  Svclutils::PaintControls(dc, ToolBar, true, Point(0, 0));
  Svclutils::SetParentUpdated(ToolBar);
  // The frame may come from a cache that has just been rebuilt, so it is painted again along with
  // the client.
  if (!Actoolbarvclwnd::NoFrame(cr, WindowExtent.cx, WindowExtent.cy))
    SendMessageA(WindowHandle, WM_NCPAINT, 0, 0);
}

// Draws a whole button before the native painting: cache background, skin border, caption, glyph,
// then the arrow part, the disabled blend and one copy to the bar. Composing in a bitmap avoids
// flicker, and the order matters because each step draws over the one before.
void TacToolBarVCLWnd::OurAdvancedCustomDrawButton(TToolBar* Sender, TToolButton* Button,
                                                   TCustomDrawState State, TCustomDrawStage Stage,
                                                   TTBCustomDrawFlags& Flags, bool& DefaultDraw) {
  if (!SkinData || !SkinData->Skinned(true)) {
    if (AppCustomDrawButton)
      AppCustomDrawButton(Sender, Button, State, Stage, Flags, DefaultDraw);
    else
      DefaultDraw = true;
    return;
  }
  DefaultDraw = false;
  if (Stage != cdPrePaint || !ToolBar || !Button) return;
  const Integer index = Button->Index();
  // The native control reports no hot state for a bar that is not flat, so the index kept by the
  // mouse tracking stands in for it. This must come before the facts are gathered, or the button
  // would count as stateless.
  if (NotFlat() && index == HotIndex) State.Include(cdsHot);
  Flags.Include(tbNoEdges);
  Flags.Include(tbNoEtchedEffect);
  TRect r;
  GetButtonRect(index, r);
  if (r.Width() <= 0 || r.Height() <= 0) return;
  std::unique_ptr<TBitmap> bmp(Sgraphutils::CreateBmp32(r.Width(), r.Height()));
  bmp->Canvas()->Font()->Assign(ToolBar->Font());
  TsSkinManager* m = SkinData->GetSkinManager();
  if (!m) return;
  if (!SkinData->CacheBitmap || SkinData->BackgroundStale) PrepareCache();

  Actoolbarvclwnd::TacButtonFacts facts;
  facts.NoState = State.Empty() || State == TCustomDrawState{cdsDisabled};
  facts.SelectedOrChecked = State.Contains(cdsSelected) || State.Contains(cdsChecked);
  facts.Marked = Button->Marked();
  facts.Indeterminate = Button->Indeterminate();
  const Integer st = Actoolbarvclwnd::ButtonState(facts);

  // The button's background is the bar's cache under it.
  const TPoint off = Actoolbarvclwnd::BackgroundOffset(ToolBar->EdgeBorders().Contains(ebLeft),
                                                       ToolBar->EdgeBorders().Contains(ebTop),
                                                       EdgeCount(ToolBar), ToolBar->BorderWidth());
  TCacheInfo ci = Acntutils::MakeCacheInfo(SkinData->CacheBitmap, off.X, off.Y);
  const Integer section = m->GetSkinIndex(kButtonSection);
  const TRect whole = Rect(0, 0, r.Width(), Button->Height());
  // This call takes the button's place as a separate point, so the cache info still holds only the
  // offset of the bar's edges and border.
  Sgraphutils::PaintItemBG(section, kButtonSection, ci, st, whole, Point(Button->Left(), Button->Top()),
                           bmp.get(), m, -1, -1, 0xFF00FF);
  // From here the offset includes the button's place, because the border drawing gets no separate
  // point. With a left edge count of 2, a border width of 1 and a button at 23, OffsetX goes from
  // 4 to 27.
  ci.OffsetX += Button->Left();
  ci.OffsetY += Button->Top();
  // An unknown section gives -1 and the button is drawn without a border.
  const Integer border = section >= 0 ? m->GetMaskIndex(section, kButtonSection, "BORDERSMASK") : -1;
  if (border >= 0 && m->IsValidImgIndex(border))
    Salphagraph::DrawSkinRect(bmp.get(), Rect(0, 0, r.Width(), r.Height()), ci, m->Images[size_t(border)], st,
                              true, m);

  const bool dropDown = Button->Style() == tbsDropDown;
  // With a vertical scroll bar 17 wide the arrow part takes 15, so a drop-down button 38 wide
  // keeps 23 for its caption; other buttons keep their full width.
  const Integer aw = dropDown ? GetSystemMetrics(SM_CXVSCROLL) - 2 : 0;
  const Integer pw = Actoolbarvclwnd::ButtonPartWidth(Button->Width(), dropDown, aw);
  const AnsiString caption = Button->Caption();
  if (ToolBar->ShowCaptions() && !caption.empty()) {
    Actoolbarvclwnd::TacCaptionInput in;
    in.ButtonWidth = Button->Width();
    in.ButtonHeight = Button->Height();
    in.DropDown = dropDown;
    in.ArrowSpace = aw;
    in.List = ToolBar->List();
    in.HasImages = ToolBar->Images() != nullptr;
    in.HasImage = in.HasImages && Button->ImageIndex() >= 0;
    if (in.HasImages) {
      in.ImagesWidth = ToolBar->Images()->Width();
      in.ImagesHeight = ToolBar->Images()->Height();
    }
    in.TextWidth = bmp->Canvas()->TextWidth(caption);
    in.TextHeight = bmp->Canvas()->TextHeight("A");
    in.State = st;
    TRect box = Actoolbarvclwnd::CaptionRect(in);
    Sgraphutils::acWriteTextEx(bmp->Canvas(), caption.c_str(), true, box,
                               DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                               Scommondata::GetFontIndex(Button, section, m, st), st > 0, m);
  }
  if (ToolBar->Images()) Sthirdparty::CopyToolBtnGlyph(ToolBar, Button, State, Stage, Flags, bmp.get());

  const Integer arrow = m->Tables.FixedIndexes.ScrollBtnBottomGlyph;
  if (dropDown && arrow >= 0 && m->IsValidImgIndex(arrow)) {
    // The arrow part has a state of its own: an open menu shows it pressed while the rest of the
    // button may be only hot or normal. The border is drawn a second time over this part to show
    // the difference.
    const Integer as = Actoolbarvclwnd::ArrowState(Button == DroppedButton, Button->DropdownMenu() != nullptr,
                                                   Button->Down(), State.Contains(cdsHot));
    if (border >= 0 && m->IsValidImgIndex(border))
      Salphagraph::DrawSkinRect(bmp.get(), Rect(pw, 0, Button->Width(), r.Height()), ci,
                                m->Images[size_t(border)], as, true, m);
    const TsMaskData& md = m->Images[size_t(arrow)];
    // The source rectangle holds the states side by side: 48 pixels with 3 states give an arrow 16
    // wide. A state count of 0 is taken as 1 to avoid dividing by zero, and the height is halved
    // when MaskKind is above 0.
    const Integer w = Acntutils::WidthOf(md.SourceRect) / std::max<Integer>(1, md.StateCount);
    const Integer h = Acntutils::HeightOf(md.SourceRect) / (md.MaskKind > 0 ? 2 : 1);
    TacRaster target = Acraster::RasterOf(bmp.get());
    TacRaster holder;
    const TacBGRaster bg = Salphagraph::BGOf(Acntutils::MakeCacheInfo(bmp.get(), 0, 0), holder);
    Salphagraph::DrawSkinGlyph(target, Actoolbarvclwnd::ArrowPoint(aw, w, h, pw, ToolBar->ButtonHeight()), as,
                               1, Skinpaintmanager::ImageOfOwner(md), bg);
  }
  // Blends the finished picture with the parent's background, so the point is the button's place
  // in the parent: the bar's position plus the button's. It has to follow the caption, glyph and
  // arrow so that they fade too.
  if (!Button->Enabled() || Button->Indeterminate()) {
    TCacheInfo pci;
    Scommondata::GetParentCache(SkinData, pci);
    Salphagraph::BmpDisabledKind(bmp.get(), TsDisabledKind{dkBlended}, ToolBar->Parent(), pci,
                                 Point(ToolBar->Left() + Button->Left(), ToolBar->Top() + Button->Top()));
  }
  BitBlt(ToolBar->Canvas()->Handle(), Button->Left(), Button->Top(), r.Width(), r.Height(),
         bmp->Canvas()->Handle(), 0, 0, SRCCOPY);
}

// Handles skin notices first, then the messages a skinned bar answers itself. A case that returns
// ends the message here; one that breaks lets it go on to the common handling, the base class and,
// if the wrapper is still attached and skinned, AfterBase.
void TacToolBarVCLWnd::acWndProc(TMessage& Message) {
  const HWND h = WindowHandle;
  const LPARAM mgr = LPARAM(SkinData ? SkinData->GetSkinManager() : nullptr);
  if (Message.Msg == SM_ALPHACMD) {
    switch (Smessages::AlphaCode(Message.WParam)) {
      case Smessages::accSkinLoaded:
        HookEvents();
        break;
      case Smessages::accSkinUnloaded:
        // Skin notices carry the manager they concern in LParam; those of another manager must not
        // unhook this bar.
        if (Message.LParam == mgr) {
          UnhookEvents();
          DroppedButton = nullptr;
        }
        break;
      case Smessages::accSkinRefresh:
        if (Message.LParam == mgr) DroppedButton = nullptr;
        break;
      case Smessages::accQueryBGInfo:
        if (SkinData) {
          Acsbutils::InitCtrlData(h, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent,
                                  PosInParent);
          auto* info = reinterpret_cast<PacBGInfo>(Message.LParam);
          Scommondata::InitBGInfo(SkinData, info, 0, h);
          // The background is asked for in client coordinates while the cache starts at the
          // window's corner, so the frame's width and height are added to the origin.
          const TRect d = DisplayRect();
          info->Origin.X += d.Left;
          info->Origin.Y += d.Top;
          return;
        }
        break;
      default:
        break;
    }
  }
  const bool skinned = SkinData && SkinData->Skinned();
  if (skinned) {
    switch (Message.Msg) {
      case WM_PAINT:
        // While updating, the paint is answered empty. Otherwise it goes on to the native control,
        // whose custom drawing calls the two handlers.
        if (!SkinData->GetUpdating()) break;
        Acsbutils::EmptyPaint(h);
        Message.Result = 0;
        return;
      case WM_ERASEBKGND:
        // Reports the background as erased; the bar handler fills it from the cache, and a
        // separate erase would only flicker.
        Message.Result = 1;
        return;
      case WM_NCPAINT:
        if (!Svclutils::InAnimationProcess) WMNCPaint(nullptr);
        Message.Result = 0;
        return;
      case WM_PRINT: {
        HDC dc = reinterpret_cast<HDC>(Message.WParam);
        const TRect cr = Svclutils::ACClientRect(h);
        // Updating is ended first, since the WM_PAINT sent below would otherwise be swallowed by
        // the case above. The frame is copied in window coordinates before the origin is moved to
        // the client's corner for that paint.
        SkinData->SetUpdating(false);
        if (!SkinData->CacheBitmap || SkinData->BackgroundStale) PrepareCache();
        CopyFrame(dc, cr);
        const int saved = SaveDC(dc);
        SetWindowOrgEx(dc, -cr.Left, -cr.Top, nullptr);
        IntersectClipRect(dc, 0, 0, cr.Width(), cr.Height());
        SendMessageA(h, WM_PAINT, WPARAM(dc), 0);
        RestoreDC(dc, saved);
        return;
      }
      case CN_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
        if (!hdr || !ToolBar) break;
        if (hdr->code == UINT(TBN_DELETINGBUTTON)) {
          // Drops a hot index that lies beyond the bar's current count of buttons.
          if (HotIndex >= ToolBar->ButtonCount()) HotIndex = -1;
          ForgetGoneDropped();
        } else if (hdr->code == UINT(TBN_DROPDOWN)) {
          auto* tb = reinterpret_cast<NMTOOLBARA*>(Message.LParam);
          TBBUTTON button{};
          // The notice names the button by its command, while TB_GETBUTTON wants a position, so it
          // is translated first; -1 means no such button. The item's dwData holds the address of
          // the class-library button.
          const Integer pos = Integer(ToolBar->Perform(TB_COMMANDTOINDEX, WPARAM(tb->iItem), 0));
          if (pos >= 0 && ToolBar->Perform(TB_GETBUTTON, WPARAM(pos), LPARAM(&button)))
            if (auto* b = reinterpret_cast<TToolButton*>(button.dwData)) {
              DroppedButton = b;
              b->Repaint();
            }
        }
        break;
      }
      default:
        break;
    }
  }
  if (SkinData && Scommondata::CommonWndProc(Message, SkinData)) return;
  // The message number is kept because the base class handles the message by reference and may
  // change it, and AfterBase must act on the one that came in.
  const UINT msg = Message.Msg;
  TacMainWnd::acWndProc(Message);
  // The base class may have detached the wrapper or ended the skinning during the message, so both
  // are checked again before the state is used.
  if (Detached || !SkinData || !SkinData->Skinned()) return;
  AfterBase(Message, msg);
}

// The bar's buttons are taken out of its list before the window's are
// deleted: a dropped button no longer listed is gone (or going), compared by
// address only.
void TacToolBarVCLWnd::ForgetGoneDropped() {
  if (!DroppedButton || !ToolBar) return;
  for (Integer i = 0; i < ToolBar->ButtonCount(); ++i)
    if (ToolBar->Buttons(i) == DroppedButton) return;
  DroppedButton = nullptr;
}

void TacToolBarVCLWnd::Unskinned(TMessage& Message) {
  // The test is made before the base call, which may change the message. The events are hooked
  // only afterwards, and not if the base call detached the wrapper.
  const bool loaded =
      Message.Msg == SM_ALPHACMD && Smessages::AlphaCode(Message.WParam) == Smessages::accSkinLoaded;
  TacMainWnd::Unskinned(Message);
  if (loaded && !Detached) HookEvents();
}

void TacToolBarVCLWnd::AfterBase(TMessage& Message, UINT Msg) {
  const auto repaint = [this](Integer i) { RepaintButton(i); };
  switch (Msg) {
    case WM_SIZE:
      if (!SkinData->GetUpdating()) RedrawWindow(WindowHandle, nullptr, nullptr, RDW_INVALIDATE);
      break;
    case WM_MOUSEMOVE: {
      if (!NotFlat()) break;
      // The coordinates are signed: with the mouse captured, a point left of or above the bar is
      // negative and would turn into a large positive number without the casts.
      const Integer i = IndexByMouse(Point(short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam))));
      Actoolbarvclwnd::MoveHot(ToolBar, HotIndex, i, repaint);
      break;
    }
    case CN_DROPDOWNCLOSED:
      Actoolbarvclwnd::DropDownClosed(DroppedButton, HotIndex, repaint);
      break;
    case CM_MOUSELEAVE:
      // A button of the bar that the mouse leaves tells the bar too (its
      // lParam): only the bar's own leaving clears the hot button.
      if (Message.LParam != 0 && Message.LParam != LPARAM(ToolBar)) break;
      if (NotFlat()) Actoolbarvclwnd::LeaveHot(ToolBar, HotIndex, repaint);
      break;
    default:
      break;
  }
}

namespace {

TObject* MakeToolBarWrapper(HWND Wnd, TWinControl*, TsCommonData* SkinData, TsSkinManager* Manager,
                            const std::string& Section) {
  return System::Create<TacToolBarVCLWnd>(Wnd, SkinData, Manager, Section, true);
}

}  // namespace

namespace Actoolbarvclwnd {

void Initialization() {
  // The factories already registered for the kind are read and written back with only Adapter
  // changed, so any others set for tool bars survive. Finalization does the same to clear it.
  Acwrapperkinds::TacWrapperFactories f = Acwrapperkinds::Factories(tpToolBar);
  f.Adapter = MakeToolBarWrapper;
  Acwrapperkinds::Register(tpToolBar, f);
}

void Finalization() {
  Acwrapperkinds::TacWrapperFactories f = Acwrapperkinds::Factories(tpToolBar);
  f.Adapter = nullptr;
  Acwrapperkinds::Register(tpToolBar, f);
}

// The first rectangle that contains the point decides, and the search ends there. Separators and
// dividers come last in the style order and give -1, as does a point outside the buttons.
Integer ButtonAt(TToolBar* Bar, TPoint P, const std::function<void(Integer, TRect&)>& RectOf) {
  for (Integer i = 0; i < Bar->ButtonCount(); ++i) {
    TRect r;
    RectOf(i, r);
    if (!r.Contains(P)) continue;
    TToolButton* b = Bar->Buttons(i);
    return b && b->Style() < tbsSeparator ? i : -1;
  }
  return -1;
}

void MoveHot(TToolBar* Bar, Integer& Hot, Integer Index, const TacButtonRepaint& Repaint) {
  const bool enabled = Index < 0 || Bar->Buttons(Index)->Enabled();
  // The old index may be out of date after buttons were deleted, so it is checked against the
  // count; Index is expected to come fresh from ButtonAt and is checked only for -1.
  const bool oldDown = Hot >= 0 && Hot < Bar->ButtonCount() && Bar->Buttons(Hot)->Down();
  const bool newDown = Index >= 0 && Bar->Buttons(Index)->Down();
  const TacHotMove move = HotMove(Hot, Index, enabled, oldDown, newDown);
  // Hot refers to the wrapper's HotIndex, which the painting reads, so it changes before any
  // repaint. Moving from button 2 to 4 sets it to 4; then 2 is painted normal and 4 hot.
  Hot = move.NewHot;
  for (Integer b : move.Repaint) Repaint(b);
}

void DropDownClosed(TToolButton*& Dropped, Integer& Hot, const TacButtonRepaint& Repaint) {
  if (!Dropped) return;
  // Both states are cleared before the repaint, so the button comes out neither hot nor open. Its
  // index has to be read before the pointer is set to null, since both names refer to the same
  // variable.
  Hot = -1;
  const Integer index = Dropped->Index();
  Dropped = nullptr;
  Repaint(index);
}

void LeaveHot(TToolBar* Bar, Integer& Hot, const TacButtonRepaint& Repaint) {
  const Integer old = Hot;
  Hot = -1;
  // A button that is down is not repainted, because its pressed look does not depend on being hot.
  if (old >= 0 && old < Bar->ButtonCount() && !Bar->Buttons(old)->Down()) Repaint(old);
}

}  // namespace Actoolbarvclwnd
