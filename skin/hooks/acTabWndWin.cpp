/*
 * Paints native tab controls, page controls and their pages with the skin by wrapping their
 * windows and answering their messages. For the tab controls the drawing happens on erase and
 * print messages: strip, unselected tabs and page frame are composed in the cache bitmap, which is
 * copied to the target DC around the selected tab, and that tab is then drawn into the gap. A page
 * paints its background from what GetBGInfo reports for its parent, and answers such queries
 * itself with its own position added. Page wrappers stand in one global list, which a page leaves
 * when its window is destroyed and which Finalization clears.
 */
#include "skin/hooks/acTabWndWin.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "classlib/win/ComCtrls.h"
#include "classlib/win/Graphics.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/acWrapperKindsWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sGraphUtils.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "skin/hooks/SkinHooksHelpersWin.h"
#include "skin/hooks/acDialsWin.h"
#include "skin/hooks/acSpinWndWin.h"
#include "skin/hooks/acTabWnd.h"

using Skinhookshelpers::Moved;
using Skinhookshelpers::Visible;
using Smessages::SM_ALPHACMD;

namespace {

// Null until Pages is first called and again after Finalization; a later call of Pages would start
// a new list.
std::vector<TacPageWnd*>* g_pageWrappers = nullptr;

std::vector<TacPageWnd*>& Pages() {
  if (!g_pageWrappers) g_pageWrappers = new std::vector<TacPageWnd*>;
  return *g_pageWrappers;
}

// Does not create the list when there is none, and a wrapper that is not in it changes nothing.
void ForgetPage(TacPageWnd* w) {
  if (!g_pageWrappers) return;
  auto& v = *g_pageWrappers;
  v.erase(std::remove(v.begin(), v.end(), w), v.end());
}

// A font selected into a DC for a while, selected out and (when made here)
// deleted again on every path.
class TSelectedFont {
 public:
  TSelectedFont(HDC dc, HFONT f, bool owned) : dc_(dc), f_(f), owned_(owned) {
    // Without a DC or a font old_ stays null, and the destructor then selects nothing back.
    if (dc_ && f_) old_ = SelectObject(dc_, f_);
  }
  ~TSelectedFont() {
    // The old font must go back before the deletion, because a font must not be deleted while it
    // is selected into a DC.
    if (old_) SelectObject(dc_, old_);
    if (owned_ && f_) DeleteObject(f_);
  }
  TSelectedFont(const TSelectedFont&) = delete;
  TSelectedFont& operator=(const TSelectedFont&) = delete;

 private:
  HDC dc_;
  HFONT f_;
  bool owned_;
  HGDIOBJ old_ = nullptr;
};

// Side captions: the DC's font turned by Angle (tenths of a degree), never
// bold; the bitmap face of old systems has no turned form.
HFONT RotatedFont(HDC dc, Integer Angle) {
  LOGFONTA lf{};
  auto cur = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
  // On failure the caller gets null, and TSelectedFont then leaves the DC's upright font in place.
  if (!cur || !GetObjectA(cur, sizeof lf, &lf)) return nullptr;
  // Width 0 lets the system choose the width that suits the height instead of keeping the one of
  // the upright font.
  lf.lfWidth = 0;
  // Escapement turns the line and orientation the single characters; in the default graphics mode
  // both must have the same value.
  lf.lfEscapement = lf.lfOrientation = Angle;
  lf.lfWeight = FW_NORMAL;
  lf.lfOutPrecision = 0;
  lf.lfClipPrecision = 0;
  lf.lfQuality = 0;
  lf.lfPitchAndFamily = 0;
  if (std::strcmp(lf.lfFaceName, "MS Sans Serif") == 0) std::strcpy(lf.lfFaceName, "Arial");
  return CreateFontIndirectA(&lf);
}

}  // namespace

namespace Actabwnd {

// R2 and Page are in the control's coordinates, and Offset moves them into Bmp. The cache must
// already hold what lies behind the tab, since both branches take the background from there.
// Without a cache or a valid border mask no face is painted, and the caller still draws the
// caption.
void PaintTabFace(TsSkinManager* m, Integer style, Integer pos, TBitmap* cache, const TRect& R2,
                  Integer State, bool Selected, TBitmap* Bmp, TPoint Offset, const TRect& Page) {
  HDC dc = Bmp->Canvas()->Handle();
  const char* name = Actabwnd::TabSection(style, pos);
  Integer section = -1, mask = -1;
  // Plain tabs use the indexes the skin manager keeps ready, while the button styles look theirs
  // up by name at each call. The tables are indexed unchecked, so pos must be 0 to 3, which is
  // what TabPosition returns.
  if (style == 0) {
    const auto& f = m->FixedIndexes;
    const int16_t sections[] = {f.TabTopSection, f.TabBottomSection, f.TabLeftSection, f.TabRightSection};
    const int16_t borders[] = {f.TabTopBorder, f.TabBottomBorder, f.TabLeftBorder, f.TabRightBorder};
    section = sections[pos];
    mask = borders[pos];
  } else {
    section = m->GetSkinIndex(name);
    mask = m->GetMaskIndex(section, name, "BORDERSMASK");
  }
  // The test for the top tab section applies to the button styles too.
  if (m->FixedIndexes.TabTopSection > 0 && m->IsValidImgIndex(mask) && cache) {
    const Integer w = std::max<Integer>(0, R2.Width()), h = std::max<Integer>(0, R2.Height());
    std::unique_ptr<TBitmap> work(Sgraphutils::CreateBmp32(w, h));
    HDC wdc = work->Canvas()->Handle();
    // The selected face is painted straight to 0,0 of Bmp with the copied background as its
    // source. This branch therefore needs a Bmp that holds just this tab and an Offset of minus
    // its top left corner, as the overload taking a DC passes them.
    if (Selected) {
      BitBlt(wdc, 0, 0, w, h, cache->Canvas()->Handle(), R2.Left, R2.Top, SRCCOPY);
      BitBlt(dc, R2.Left + Offset.X, R2.Top + Offset.Y, w, h, wdc, 0, 0, SRCCOPY);
      Sgraphutils::PaintItem(section, name, Acntutils::MakeCacheInfo(work.get(), 0, 0), true, 2,
                             Rect(0, 0, w, h), TPoint{0, 0}, Bmp, m);
    } else {
      // Here Bmp may be the cache itself, as it is in DrawSkinTabs. The face is therefore built in
      // the work bitmap from the cache's pixels at R2 and copied back in one step, which also lets
      // the clip region below act on the copy.
      Sgraphutils::PaintItem(section, name, Acntutils::MakeCacheInfo(cache, 0, 0), true, State,
                             Rect(0, 0, w, h), R2.TopLeft(), work.get(), m);
      const int saved = SaveDC(dc);
      // The page frame stays over the tabs that reach under it.
      if (pos == 0 || pos == 2) {
        const TRect p = Moved(Page, Offset);
        ExcludeClipRect(dc, p.Left, p.Top, p.Right, p.Bottom);
      }
      // The copy has to come between SaveDC and RestoreDC: the excluded page area must hold for
      // this tab and must not stay in the bitmap's DC for the next one.
      BitBlt(dc, R2.Left + Offset.X, R2.Top + Offset.Y, w, h, wdc, 0, 0, SRCCOPY);
      RestoreDC(dc, saved);
    }
  }
}

// R2 is already in Bmp's coordinates. Top and bottom captions are written by the skin's text
// routine; side captions need a turned font and are put out directly with their own colour.
void DrawTabContent(HWND Wnd, TControl* Owner, TsSkinManager* m, Integer Style, Integer pos, Integer Index,
                    Integer State, TBitmap* Bmp, TRect R2, bool Active) {
  char text[4096] = {};
  TCITEMA item{};
  item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_STATE;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  // The preset -1 means no icon when the control does not fill in an image.
  item.iImage = -1;
  // A failed query gives an empty caption instead of whatever was left in the buffer.
  if (!SendMessageA(Wnd, TCM_GETITEMA, WPARAM(Index), reinterpret_cast<LPARAM>(&item))) text[0] = 0;
  TCanvas* canvas = Bmp->Canvas();
  HDC dc = canvas->Handle();
  // An owner's font replaces the one the caller selected; without an owner the font from
  // WM_GETFONT, selected in DrawSkinTab, stays in use.
  if (TControl* c = Owner) {
    canvas->Font()->Assign(c->Font());
    SelectObject(dc, canvas->Font()->Handle());
  }
  auto il = reinterpret_cast<HIMAGELIST>(SendMessageA(Wnd, TCM_GETIMAGELIST, 0, 0));
  int cx = 0, cy = 0;
  // All three tests must hold before cx and cy are used; otherwise the tab is laid out as one
  // without an icon.
  const bool icon = il && item.iImage >= 0 && ImageList_GetIconSize(il, &cx, &cy);
  const Integer section = m->GetSkinIndex(Actabwnd::TabSection(Style, pos));
  const size_t len = std::strlen(text);
  if (pos < 2) {
    if (icon) {
      SIZE t{};
      GetTextExtentPoint32A(dc, text, int(len), &t);
      const Actabwnd::TacTabContent c = Actabwnd::FlatTabContent(R2, t.cx, cx, cy);
      ImageList_Draw(il, item.iImage, dc, c.Icon.X, c.Icon.Y, ILD_NORMAL);
      // The caption is then centred in the box without the icon's width, not in the whole tab.
      R2 = c.Box;
    }
    SetBkMode(dc, TRANSPARENT);
    Sgraphutils::acWriteTextEx(canvas, text, true, R2, DT_CENTER | DT_VCENTER | DT_SINGLELINE, section,
                               State != 0, m);
    return;
  }
  const bool left = pos == 2;
  // Angles count counter-clockwise in tenths of a degree: -2700 is the same as +900, so left
  // captions run upward, and -900 makes right captions run downward. The font belongs to this
  // object and is deleted when the function ends.
  TSelectedFont turned(dc, RotatedFont(dc, left ? -2700 : -900), true);
  SetBkMode(dc, TRANSPARENT);
  if (m->IsValidSkinIndex(section)) {
    const TsGeneralData& s = m->Sections[size_t(section)];
    // A section with a single state has no second colour set, so a hot or selected tab falls back
    // to entry 0.
    const TsGenState& st = s.StateProps[State != 0 && s.StateCount > 1 ? 1 : 0];
    SetTextColor(dc, COLORREF(Graphics::ColorToRGB(st.FontColors.Color)));
  }
  // The extent of turned text is measured along it.
  SIZE t{};
  GetTextExtentPoint32A(dc, text, int(len), &t);
  const Actabwnd::TacTabContent c =
      Actabwnd::SideTabContent(R2, left, t.cx, t.cy, icon ? cx : 0, icon ? cy : 0, Active);
  if (icon) ImageList_Draw(il, item.iImage, dc, c.Icon.X, c.Icon.Y, ILD_TRANSPARENT);
  // For side tabs the box serves as the clip rectangle, so a caption longer than the tab is cut
  // off at its ends.
  RECT clip{c.Box.Left, c.Box.Top, c.Box.Right, c.Box.Bottom};
  ExtTextOutA(dc, c.Text.X, c.Text.Y, ETO_CLIPPED, &clip, text, UINT(len), nullptr);
}

}  // namespace Actabwnd

// ---------------------------------------------------------------------------
TacTabControlWnd::TacTabControlWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                                   const std::string& ASection, bool Repaint)
    : TacMainWnd(AHandle, ASkinData, ASkinManager, ASection.empty() ? std::string("PAGECONTROL") : ASection,
                 Repaint) {
  // Skin data that comes with a section keeps it; the default is filled in only when it is empty.
  // The indexes depend on the section and are therefore updated afterwards.
  if (SkinData->SkinSection().empty()) SkinData->SetSkinSection(ASection.empty() ? "PAGECONTROL" : ASection);
  if (SkinData->GetSkinManager()) SkinData->UpdateIndexes();
}

TacTabControlWnd::~TacTabControlWnd() {
  // The member is cleared before the teardown, so nothing that runs during it can reach the dying
  // wrapper through UpDownWrapper.
  if (UpDownWrapper) {
    TacMainWnd* w = UpDownWrapper;
    UpDownWrapper = nullptr;
    Acsbutils::UninitializeACWnd(w->WindowHandle, true, false, w);
  }
}

Integer TacTabControlWnd::TabCount() const {
  return Integer(SendMessageA(WindowHandle, TCM_GETITEMCOUNT, 0, 0));
}

Integer TacTabControlWnd::ActiveTabIndex() const {
  return Integer(SendMessageA(WindowHandle, TCM_GETCURSEL, 0, 0));
}

TRect TacTabControlWnd::TabRect(Integer Index) const {
  // If the control does not answer, the rectangle stays all zero; SkinTabRect then returns it
  // ungrown and TabRow gives 1.
  RECT r{};
  SendMessageA(WindowHandle, TCM_GETITEMRECT, WPARAM(Index), reinterpret_cast<LPARAM>(&r));
  return TRect(r.left, r.top, r.right, r.bottom);
}

Integer TacTabControlWnd::TabPosition() const {
  return Actabwnd::TabPosition(uint32_t(GetWindowLongA(WindowHandle, GWL_STYLE)));
}

Integer TacTabControlWnd::Style() const {
  return Actabwnd::TabStyle(uint32_t(GetWindowLongA(WindowHandle, GWL_STYLE)));
}

TRect TacTabControlWnd::ClientRect() {
  RECT r{0, 0, WindowExtent.cx, WindowExtent.cy};
  // With FALSE the message turns the window's rectangle into the display area. The top is moved
  // down by 2 here and up by 4 in TabsRect and PageRect, so a display top of 30 puts the edge
  // between strip and page at 28.
  SendMessageA(WindowHandle, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  return TRect(r.left, r.top + 2, r.right, r.bottom);
}

TRect TacTabControlWnd::TabsRect() {
  return Actabwnd::TabsRect(WindowExtent.cx, WindowExtent.cy, ClientRect(), TabPosition(), TabCount() > 0);
}

TRect TacTabControlWnd::PageRect() {
  return Actabwnd::PageRect(WindowExtent.cx, WindowExtent.cy, ClientRect(), TabPosition(), TabCount() > 0);
}

TRect TacTabControlWnd::SkinTabRect(Integer Index, bool Active) {
  // Covers the -1 of a control without a selection as well as an index that is past the last tab.
  if (Index < 0 || Index >= TabCount()) return Rect(0, 0, 0, 0);
  return Actabwnd::SkinTabRect(TabRect(Index), Active, Style(), TabPosition());
}

Integer TacTabControlWnd::TabRow(Integer Index) {
  const Integer rows = Integer(SendMessageA(WindowHandle, TCM_GETROWCOUNT, 0, 0));
  return Actabwnd::TabRow(TabRect(Index), TabsRect(), rows, TabPosition());
}

void TacTabControlWnd::DrawSkinTabs(const TCacheInfo& CI) {
  TBitmap* cache = SkinData->CacheBitmap;
  const TRect r = TabsRect();
  HDC dc = cache->Canvas()->Handle();
  // The strip shows what lies behind the control: the parent's bitmap at the control's place in
  // it, or the plain colour when the parent has no bitmap ready. The size is limited to that of
  // the bitmap.
  if (CI.Ready && CI.Bitmap)
    BitBlt(dc, r.Left, r.Top, std::min(r.Width(), CI.Bitmap->Width()),
           std::min(r.Height(), CI.Bitmap->Height()), CI.Bitmap->Canvas()->Handle(),
           CI.OffsetX + PosInParent.X + r.Left, CI.OffsetY + PosInParent.Y + r.Top, SRCCOPY);
  else
    Sgraphutils::FillDC(dc, r, CI.BackColor);
  // At least one pass is made even if the control reports no rows, since TabRow gives 1 for such
  // tabs.
  const Integer rows = std::max<Integer>(1, Integer(SendMessageA(WindowHandle, TCM_GETROWCOUNT, 0, 0)));
  const Integer active = ActiveTabIndex(), count = TabCount();
  // Row 1 is the farthest from the page, so later rows are painted over the parts that reach into
  // them. The selected tab is left out because AC_WMPaint draws it last, straight onto the target.
  for (Integer row = 1; row <= rows; ++row)
    for (Integer i = 0; i < count; ++i)
      if (i != active && TabRow(i) == row) DrawSkinTab(i, 0, cache, TPoint{0, 0});
}

// State 0 is the normal look and 2 the selected one, but 2 counts as selected only when Index is
// the current tab. Offset moves the control's coordinates into Bmp: zero for the cache, minus the
// tab's corner for a bitmap of its own.
void TacTabControlWnd::DrawSkinTab(Integer Index, Integer State, TBitmap* Bmp, TPoint Offset) {
  TsSkinManager* m = SkinData->GetSkinManager();
  if (Index < 0 || !Bmp || !m) return;
  HDC dc = Bmp->Canvas()->Handle();
  // The window owns this font, so it is only selected out again and not deleted.
  TSelectedFont tabFont(dc, reinterpret_cast<HFONT>(SendMessageA(WindowHandle, WM_GETFONT, 0, 0)), false);
  const Integer active = ActiveTabIndex();
  const TRect r1 = SkinTabRect(Index, Index == active);
  // With State 1 a tab that begins left of the control's edge, for example one partly scrolled
  // away, is not drawn.
  if (State == 1 && r1.Left < 0) return;
  TRect r2 = SkinTabRect(Index, State == 2 && Index == active);
  Actabwnd::PaintTabFace(m, Style(), TabPosition(), SkinData->CacheBitmap, r2, State,
                         State == 2 && Index == active, Bmp, Offset, PageRect());
  // Face and item are compared while both are in the control's coordinates; the result is moved
  // afterwards. Moving r2 earlier would mix two coordinate systems.
  const TRect caption =
      Moved(Actabwnd::CaptionRect(r2, TabRect(Index), State == 2 && Index == active, Style(), TabPosition()),
            Offset);
  r2 = Moved(r2, Offset);
  // The page control's canvas is lent the bitmap's DC for the time of the event, so the handler
  // draws over the skinned face at the moved rectangle. It replaces the standard caption and icon,
  // hence the return.
  if (auto* pc = dynamic_cast<TPageControl*>(OwnerControl()); pc && pc->OwnerDraw() && pc->OnDrawTab) {
    TCanvas* c = pc->Canvas();
    c->SetHandle(dc);
    pc->OnDrawTab(pc, Index, r2, State == 2);
    c->SetHandle(nullptr);
    return;
  }
  DrawContent(Index, State, Bmp, caption, Index == active);
}

void TacTabControlWnd::DrawContent(Integer Index, Integer State, TBitmap* Bmp, TRect R2, bool Active) {
  Actabwnd::DrawTabContent(WindowHandle, OwnerControl(), SkinData->GetSkinManager(), Style(), TabPosition(),
                           Index, State, Bmp, R2, Active);
}

// Draws one tab through a bitmap of its own size, so it appears on the DC in a single copy. State
// 2 is meant for the current tab only: here State alone decides the size, while the overload above
// also compares the index.
void TacTabControlWnd::DrawSkinTab(Integer Index, Integer State, HDC DC) {
  if (Index < 0 || !DC) return;
  const TRect r = SkinTabRect(Index, State == 2);
  const Integer w = std::max<Integer>(0, r.Width()), h = std::max<Integer>(0, r.Height());
  std::unique_ptr<TBitmap> bmp(Sgraphutils::CreateBmp32(w, h));
  // A tab at (50,2) gets the offset (-50,-2) and so lands at 0,0 of the bitmap.
  DrawSkinTab(Index, State, bmp.get(), TPoint{-r.Left, -r.Top});
  BitBlt(DC, r.Left, r.Top, w, h, bmp->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TacTabControlWnd::AC_WMPaint(TMessage& Message) {
  const HWND h = WindowHandle;
  // Position and size are read afresh first, because every rectangle below is derived from
  // WindowExtent and PosInParent.
  Acsbutils::InitCtrlData(h, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent, PosInParent);
  SkinData->SetUpdating(SkinData->GetUpdating());
  TsSkinManager* m = SkinData->GetSkinManager();
  // Nothing is painted while an update is pending. The skin refresh and accParentUpdated end that
  // state and invalidate the window, which brings the painting back.
  if (SkinData->UpdatingFlag || !m) return;
  // A print request and the animations hand their DC over; otherwise the
  // window's own.
  const bool givenDC = Message.Msg == WM_PRINT || Message.LParam == 1 || Svclutils::InAnimationProcess ||
                       (SkinData->StateBits & 0x200) != 0;
  HDC dc = givenDC ? reinterpret_cast<HDC>(Message.WParam) : nullptr;
  std::unique_ptr<Acraster::TWndDC> own;
  // Also reached when a DC was to be handed over but the parameter is null.
  if (!dc) {
    own = std::make_unique<Acraster::TWndDC>(h, false);
    dc = own->Handle();
  }
  if (!dc) return;
  // Stays set until the cache is complete, so an early return below leaves the background marked
  // as stale.
  SkinData->BackgroundStale = true;
  const Integer count = TabCount();
  // Chosen again at each paint, since the first tab added or the last one removed switches between
  // the tab frame and "CHECKBOX".
  const std::string section = Actabwnd::FrameSection(SkinData->SkinSection(), count > 0, TabPosition());
  SkinData->SectionIndex = m->GetSkinIndex(section);
  TCacheInfo ci;
  Scommondata::GetParentCacheHwnd(h, ci);
  Scommondata::InitCacheBmp(SkinData);
  TBitmap* cache = SkinData->CacheBitmap;
  const Integer w = WindowExtent.cx, hh = WindowExtent.cy;
  if (!cache || w <= 0 || hh <= 0) return;
  cache->SetSize(w, hh);
  // The order matters: the tabs come first, then the page frame covers the parts of them that
  // reach under it.
  if (count > 0) DrawSkinTabs(ci);
  const TRect page = PageRect();
  Sgraphutils::PaintItem(SkinData->SectionIndex, section, ci, false, 0, page,
                         TPoint(PosInParent.X + page.Left, PosInParent.Y + page.Top), cache, m);
  SkinData->BackgroundStale = false;
  const Integer active = ActiveTabIndex();
  const bool onTop = count > 0 && active >= 0;
  const int saved = SaveDC(dc);
  if (onTop) {
    // The selected tab's area is kept out of the copy, so the target does not show it empty for a
    // moment before the tab is drawn.
    const TRect a = SkinTabRect(active, true);
    ExcludeClipRect(dc, a.Left, a.Top, a.Right, a.Bottom);
  }
  BitBlt(dc, 0, 0, w, hh, cache->Canvas()->Handle(), 0, 0, SRCCOPY);
  RestoreDC(dc, saved);
  if (onTop) {
    if (own && Message.LParam != 1) own->Reset();
    DrawSkinTab(active, 2, dc);
  }
  if (auto* owner = dynamic_cast<TWinControl*>(OwnerControl()))
    Svclutils::PaintControls(dc, owner, true, TPoint{0, 0});
}

// The control scrolls tabs that do not fit with an up-down child, which it can create and destroy
// at any time. This is therefore called again on erase, print, resize and child changes, and
// brings the wrapper in line with the window found.
void TacTabControlWnd::CheckUpDown() {
  if (!SkinData->Skinned(false)) return;
  HWND ud = FindWindowExA(WindowHandle, nullptr, "msctls_updown32", nullptr);
  // The same up-down window keeps its wrapper: making a new one at every
  // erase only churns.
  if (ud && UpDownWrapper && UpDownWrapper->WindowHandle == ud && !UpDownWrapper->Detached) return;
  // Reached when the child is gone, was replaced by another window, or its wrapper was detached;
  // the old wrapper goes before a new one is made.
  if (UpDownWrapper) {
    TacMainWnd* w = UpDownWrapper;
    UpDownWrapper = nullptr;
    Acsbutils::UninitializeACWnd(w->WindowHandle, true, false, w);
  }
  // One wrapper per window: an up-down somebody else wraps stays theirs.
  if (!ud || Acsbutils::WrapperOf(ud)) return;
  UpDownWrapper = System::Create<TacSpinWnd>(ud, nullptr, SkinManager, "UPDOWNBTN", true);
  Acsbutils::InitCtrlData(ud, UpDownWrapper->ParentHandle, UpDownWrapper->WindowScreenRect,
                          UpDownWrapper->ParentScreenRect, UpDownWrapper->WindowExtent,
                          UpDownWrapper->PosInParent);
}

// The skin commands carry their manager in LParam. It is only compared here, not dereferenced, so
// this may be called for a command of a different manager.
bool TacTabControlWnd::SameManager(const TMessage& Message) const {
  return reinterpret_cast<TsSkinManager*>(Message.LParam) == SkinData->GetSkinManager();
}

void TacTabControlWnd::PassOn(TMessage& Message) {
  Acsbutils::AlphaBroadCastCheck(OwnerControl(), WindowHandle, Message);
}

void TacTabControlWnd::acWndProc(TMessage& Message) {
  const HWND h = WindowHandle;
  if (Message.Msg == SM_ALPHACMD) {
    switch (Smessages::AlphaCode(Message.WParam)) {
      case Smessages::accSkinLoaded:
        if (SameManager(Message)) {
          SkinData->UpdateIndexes();
          SkinData->BackgroundStale = true;
        }
        // Passed on even when the manager is a different one, because controls inside may belong
        // to that manager.
        PassOn(Message);
        return;
      case Smessages::accSkinUnloaded:
        if (SameManager(Message)) {
          RestoreStdParams();
          CheckUpDown();
          PassOn(Message);
          InvalidateRect(h, nullptr, TRUE);
          RedrawWindow(h, nullptr, nullptr, 0x787);
        } else {
          PassOn(Message);
        }
        return;
      case Smessages::accSkinRefresh:
        if (SameManager(Message)) {
          SkinData->UpdateIndexes();
          SkinData->BackgroundStale = true;
          SkinData->SetUpdating(false);
          InvalidateRect(h, nullptr, TRUE);
          CheckUpDown();
        }
        PassOn(Message);
        return;
      case Smessages::accParentUpdated:
        SkinData->UpdatingFlag = false;
        InvalidateRect(h, nullptr, TRUE);
        return;
      case Smessages::accQueryStale:
        Message.Result = SkinData->UpdatingFlag ? 1 : 0;
        return;
      case Smessages::accQueryWrapperData:
        // FindPage relies on this answer: pages found as plain child windows get the same manager
        // as their tab control.
        Message.Result = reinterpret_cast<LRESULT>(SkinManager);
        return;
      default:
        break;
    }
    TacMainWnd::acWndProc(Message);
    return;
  }
  switch (Message.Msg) {
    case WM_PAINT:
      if (Message.WParam) break;  // a print through the window's painting
      {
        // The whole window is invalidated with erasing on, because the drawing is done under
        // WM_ERASEBKGND and not here.
        InvalidateRect(h, nullptr, TRUE);
        Acsbutils::EmptyPaint(h);
        Message.Result = 0;
      }
      return;
    case WM_ERASEBKGND:
      if (!Visible(h)) break;
      if (!Svclutils::InAnimationProcess) AC_WMPaint(Message);
      CheckUpDown();
      Message.Result = 0;
      return;
    case WM_NCPAINT:
      // The base procedure does not see this message, so no native border is drawn around the
      // skin.
      Message.Result = 0;
      return;
    case WM_PRINT:
      CheckUpDown();
      AC_WMPaint(Message);
      return;
    case TCM_SETCURSEL:
      // With redraw off the native control cannot paint its own tabs while the selection moves.
      SendMessageA(h, WM_SETREDRAW, 0, 0);
      TacMainWnd::acWndProc(Message);
      // The handlers run by the message may detach this wrapper, and then it must not go on
      // working on the window.
      if (Detached) return;
      SendMessageA(h, WM_SETREDRAW, 1, 0);
      // Redraw was off while the selection moved: show it now.
      InvalidateRect(h, nullptr, TRUE);
      return;
    default:
      break;
  }
  const UINT msg = Message.Msg;
  // The size is kept from before the base procedure runs, since that may renew WindowExtent.
  const TSize before = WindowExtent;
  TacMainWnd::acWndProc(Message);
  if (Detached || !SkinData->Skinned(false)) return;
  if (msg == WM_SIZE) {
    CheckUpDown();
    RECT r{};
    GetWindowRect(h, &r);
    // Only shrinking needs the forced redraw, for example from 300 to 280 wide.
    if (r.right - r.left < before.cx || r.bottom - r.top < before.cy)
      RedrawWindow(h, nullptr, nullptr, 0x471);
  } else if (msg == CM_CONTROLLISTCHANGE) {
    CheckUpDown();
  }
}

// ---------------------------------------------------------------------------
void TacPageControlWnd::AfterConstruction() {
  TacTabControlWnd::AfterConstruction();
  InitPages();
}

namespace {

struct TPageSearch {
  HWND Tab;
  TacPageControlWnd* Owner;
};

BOOL CALLBACK FindPage(HWND Wnd, LPARAM Data) {
  auto* s = reinterpret_cast<TPageSearch*>(Data);
  // EnumChildWindows also visits grandchildren, and only direct children of the tab control can be
  // pages. TRUE keeps the enumeration going.
  if (GetParent(Wnd) != s->Tab) return TRUE;
  auto* m = reinterpret_cast<TsSkinManager*>(
      SendMessageA(s->Tab, SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accQueryWrapperData), 0));
  if (m && !Svclutils::GetBoolMsg(Wnd, Smessages::accQuerySkinned))
    Pages().push_back(System::Create<TacPageWnd>(Wnd, nullptr, m, "CHECKBOX", true));
  return TRUE;
}

}  // namespace

// May be called as often as wanted, since pages that already answer as skinned are passed over.
// With a page control as owner its sheets are walked; otherwise the child windows are searched.
void TacPageControlWnd::InitPages() {
  if (auto* pc = dynamic_cast<TPageControl*>(OwnerControl())) {
    for (Integer i = 0; i < pc->PageCount(); ++i) {
      TTabSheet* sheet = pc->Pages(i);
      // A sheet without a window yet is skipped, not created; a later call picks it up once it has
      // one.
      if (!sheet || !sheet->HandleAllocated() ||
          Svclutils::GetBoolMsg(sheet->Handle(), Smessages::accQuerySkinned))
        continue;
      auto* w = System::Create<TacPageWnd>(sheet->Handle(), nullptr, SkinManager, "CHECKBOX", true);
      // Only pages made here know their sheet, so the page's code has to test Sheet before using
      // it.
      w->Sheet = sheet;
      Pages().push_back(w);
    }
    return;
  }
  TPageSearch s{WindowHandle, this};
  EnumChildWindows(WindowHandle, FindPage, reinterpret_cast<LPARAM>(&s));
}

void TacPageControlWnd::acWndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      if (!Visible(WindowHandle)) break;
      if (!Svclutils::InAnimationProcess) AC_WMPaint(Message);
      Message.Result = 1;
      return;
    case WM_NCPAINT:
      // Serves as a further chance to find new pages; the native frame is not drawn.
      InitPages();
      return;
    case WM_PARENTNOTIFY:
      // The low word holds the event, so windows that come and go lead to a new search while
      // clicks in children do not.
      if (LOWORD(Message.WParam) == WM_CREATE || LOWORD(Message.WParam) == WM_DESTROY) InitPages();
      break;
    case WM_PRINT:
      CheckUpDown();
      InitPages();
      AC_WMPaint(Message);
      return;
    case TCM_SETCURSEL:
      if (auto* owner = dynamic_cast<TWinControl*>(OwnerControl())) {
        // The pages are wrapped before the base procedure changes the selection, so a sheet shown
        // for the first time is already skinned when it paints.
        InitPages();
        Svclutils::AddToAdapter(owner);
      }
      break;
    default:
      break;
  }
  TacTabControlWnd::acWndProc(Message);
}

// ---------------------------------------------------------------------------
TacPageWnd::TacPageWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                       const std::string& ASection, bool Repaint)
    : TacMainWnd(AHandle, ASkinData, ASkinManager, ASection, Repaint) {
  if (SkinData->GetSkinManager()) SkinData->UpdateIndexes();
  Acsbutils::InitCtrlData(AHandle, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent,
                          PosInParent);
}

Integer TacPageWnd::TabPosition() const {
  // The parent is the tab control, and its style tells at which side of the page the tabs lie.
  return Actabwnd::TabPosition(uint32_t(GetWindowLongA(GetParent(WindowHandle), GWL_STYLE)));
}

// Fills the page from its parent's background and then paints the sheet's controls into the same
// DC. The early returns leave Result untouched, so it says erased only when something was painted.
void TacPageWnd::AC_WMEraseBKGnd(TMessage& Message) {
  const HWND h = WindowHandle;
  Acsbutils::InitCtrlData(h, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent, PosInParent);
  auto* dc = reinterpret_cast<HDC>(Message.WParam);
  if (!dc) return;
  TacBGInfo info;
  info.PaintNow = false;
  Sgraphutils::GetBGInfo(info, GetParent(h), false);
  const Integer W = WindowExtent.cx, H = WindowExtent.cy;
  const TPoint p = PosInParent;
  if (info.Kind == btCache && info.Bitmap) {
    // An empty cache means the parent has not painted yet, so it is asked to paint now into the
    // cache's own DC.
    if (info.Bitmap->Empty())
      SendMessageA(GetParent(h), WM_PAINT, reinterpret_cast<WPARAM>(info.Bitmap->Canvas()->Handle()), 0);
    // The parent could not paint: the page stays as it is.
    if (info.Bitmap->Empty()) return;
    // A page at (4,26) in a parent whose origin is (10,20) copies from (14,46).
    BitBlt(dc, 0, 0, W, H, info.Bitmap->Canvas()->Handle(), p.X + info.Origin.X, p.Y + info.Origin.Y,
           SRCCOPY);
  } else {
    // A page found among the children has no sheet but still needs its
    // background: it gets the colour.
    Sgraphutils::FillDC(dc, Rect(0, 0, W, H), info.BackColor);
    if (Sheet && Sheet->PageControl() && SendMessageA(GetParent(h), TCM_GETITEMCOUNT, 0, 0) > 0 &&
        info.Bitmap && !info.Bitmap->Empty()) {
      HDC src = info.Bitmap->Canvas()->Handle();
      const Integer ox = info.Origin.X, oy = info.Origin.Y;
      // The colour has covered the whole page, so the 3 pixels next to the tabs are taken from the
      // parent's bitmap again. With bottom tabs and H 200 these are the rows 197 to 199.
      switch (TabPosition()) {
        case 0:
          BitBlt(dc, 0, 0, W, 3, src, p.X + ox, p.Y + oy, SRCCOPY);
          break;
        case 1:
          BitBlt(dc, 0, H - 3, W, 3, src, p.X, p.Y + H - 3, SRCCOPY);
          break;
        case 2:
          BitBlt(dc, 0, 0, 3, H, src, p.X, p.Y, SRCCOPY);
          break;
        default:
          BitBlt(dc, W - 3, 0, 3, H, src, p.X + W - 3, p.Y, SRCCOPY);
          break;
      }
    }
  }
  if (Sheet) {
    Svclutils::PaintControls(dc, Sheet, true, TPoint{0, 0}, h);
    Svclutils::SetParentUpdated(Sheet);
  }
  Message.Result = 1;
}

bool TacPageWnd::Skinning() const {
  // The page answers skin commands, skinned or not.
  return !Detached && SkinData;
}

void TacPageWnd::acWndProc(TMessage& Message) {
  const HWND h = WindowHandle;
  const bool skinned = SkinData->Skinned(false);
  // Has a meaning only for the skin commands; with other messages LParam holds something else,
  // which the plain comparison tolerates.
  const bool same = reinterpret_cast<TsSkinManager*>(Message.LParam) == SkinData->GetSkinManager();
  if (Message.Msg == SM_ALPHACMD) {
    switch (Smessages::AlphaCode(Message.WParam)) {
      case Smessages::accSkinLoaded:
        Acsbutils::AlphaBroadCastCheck(Sheet, h, Message);
        if (same) {
          SkinData->UpdateIndexes();
          SkinData->BackgroundStale = true;
        }
        return;
      case Smessages::accSkinUnloaded:
        if (same) InvalidateRect(h, nullptr, TRUE);
        Acsbutils::AlphaBroadCastCheck(Sheet, h, Message);
        // Unlike loading and refreshing, unloading goes on to the base procedure after the
        // children were told.
        break;
      case Smessages::accSkinRefresh:
        if (same) {
          SkinData->UpdateIndexes();
          SkinData->BackgroundStale = true;
          InvalidateRect(h, nullptr, TRUE);
        }
        Acsbutils::AlphaBroadCastCheck(Sheet, h, Message);
        return;
      case Smessages::accParentUpdated:
        // Children may report this repeatedly; only a page that was still waiting is invalidated.
        if (SkinData->GetUpdating()) {
          SkinData->UpdatingFlag = false;
          InvalidateRect(h, nullptr, TRUE);
        }
        return;
      case Smessages::accQueryStale:
        Message.Result = SkinData->UpdatingFlag ? 1 : 0;
        return;
      case Smessages::accQueryBGInfo:
        if (auto* info = reinterpret_cast<PacBGInfo>(Message.LParam)) {
          Sgraphutils::GetBGInfo(*info, GetParent(h), info->PaintNow);
          // The parent's origin is moved by the page's place in it: origin (0,0) and a page at
          // (4,26) give (4,26), so a child at (10,10) on the page reads its background from
          // (14,36).
          const TPoint d = Sheet ? TPoint{Sheet->Left(), Sheet->Top()} : PosInParent;
          info->Origin = TPoint{info->Origin.X + d.X, info->Origin.Y + d.Y};
        }
        return;
      default:
        break;
    }
    TacMainWnd::acWndProc(Message);
    return;
  }
  if (skinned) {
    switch (Message.Msg) {
      case WM_PAINT:
        // A hidden page is painted only when a DC was handed over, as in a print.
        if (!Visible(h) && !Message.WParam) break;
        {
          PAINTSTRUCT ps;
          const bool own = Message.WParam == 0;
          // BeginPaint also marks the window as painted; without it the system would keep sending
          // WM_PAINT.
          if (own) BeginPaint(h, &ps);
          // Painting into a given DC (a print) or the paint DC of the window.
          TMessage erase{WM_ERASEBKGND, own ? reinterpret_cast<WPARAM>(ps.hdc) : Message.WParam, 0, 0};
          AC_WMEraseBKGnd(erase);
          if (own) EndPaint(h, &ps);
        }
        Message.Result = 0;
        return;
      case WM_ERASEBKGND:
        if (!Visible(h)) break;
        AC_WMEraseBKGnd(Message);
        return;
      case WM_NCPAINT:
        Message.Result = 0;
        return;
      case WM_PRINT: {
        AC_WMEraseBKGnd(Message);
        SendMessageA(h, WM_PAINT, Message.WParam, Message.LParam);
        return;
      }
      default:
        break;
    }
  }
  // Message and parameter are copied first, because the base procedure may change the record.
  const UINT msg = Message.Msg;
  const WPARAM wp = Message.WParam;
  TacMainWnd::acWndProc(Message);
  if (msg == WM_DESTROY || msg == WM_NCDESTROY) {
    // The wrapper goes with its page (after this procedure returns).
    ForgetPage(this);
    System::Free(this);
    return;
  }
  if (Detached) return;
  if (msg == WM_PARENTNOTIFY && LOWORD(wp) == WM_CREATE) Acsbutils::SendToTopParent(h);
}

// ---------------------------------------------------------------------------
namespace Actabwnd {

// This is the live list, not a copy: it changes when pages are wrapped or destroyed, so do not
// send messages that could do either while iterating over it.
const std::vector<TacPageWnd*>& PageWrappers() {
  return Pages();
}

void Initialization() {
  Acwrapperkinds::Register(tpTabControl, Acwrapperkinds::BothPaths<TacTabControlWnd>());
  // Page controls are created through the adapter path alone; the second entry stays null.
  Acwrapperkinds::Register(tpPageControl, {Acwrapperkinds::AdapterWrapper<TacPageControlWnd>, nullptr});
}

void Finalization() {
  // The creators are taken out first, so these kinds make no new wrappers while the existing ones
  // are removed.
  Acwrapperkinds::Register(tpTabControl, {});
  Acwrapperkinds::Register(tpPageControl, {});
  if (!g_pageWrappers) return;
  std::vector<TacPageWnd*> left;
  // The pages are moved to a local list and the global one is dropped before the teardown. If a
  // page calls ForgetPage on its way out, that finds null and returns, and the loop's list does
  // not change under it.
  left.swap(*g_pageWrappers);
  delete g_pageWrappers;
  g_pageWrappers = nullptr;
  for (TacPageWnd* w : left) {
    TacMainWnd* m = w;
    Acsbutils::UninitializeACWnd(w->WindowHandle, true, false, m);
  }
}

}  // namespace Actabwnd
