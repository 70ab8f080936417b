/*
 * Wraps a list view and its column header so that both are painted from the skin. The list's
 * messages arrive in acWndProc and the header's in HeaderWndProc, which is hooked at construction
 * or when the list creates a header later. Both share HotColumn and DownColumn, which hold item
 * indexes: the mouse messages set them and invalidate the header, and the next paint reads them.
 * Painting runs from PaintHeader or PrintHeaderInto through PrintHeader to ColumnSkinPaint, one
 * section at a time. The header must be unhooked before the wrapper goes away, because the
 * subclass calls back into this object.
 */
#include "skin/hooks/acListViewWndWin.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "classlib/win/ComCtrlsViews.h"
#include "classlib/win/Graphics.h"
#include "classlib/win/Messages.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/acWrapperKindsWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sMaskData.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraph.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "skin/hooks/SkinHooksHelpersWin.h"
#include "skin/hooks/acDialsWin.h"
#include "skin/hooks/acListViewWnd.h"

using Graphics::ColorToRGB;
using Skinhookshelpers::Visible;
using Skinhookshelpers::XOf;
using Skinhookshelpers::YOf;
using Smessages::SM_ALPHACMD;

namespace {

// The comparison ignores case. A class name too long for the buffer is cut to 15 characters, so it
// cannot be mistaken for the 11 characters looked for.
bool IsHeaderClass(HWND h) {
  char cls[16] = {};
  return h && GetClassNameA(h, cls, sizeof cls) > 0 && lstrcmpiA(cls, "SysHeader32") == 0;
}

// Signed coordinates packed in an lParam.
Integer HeaderCount(HWND hdr) {
  return hdr ? Integer(SendMessageA(hdr, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
TacListViewWnd::TacListViewWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                               const std::string& ASection, bool Repaint)
    : TacEditWnd(AHandle, ASkinData, ASkinManager, ASection, Repaint) {}

TacListViewWnd::~TacListViewWnd() {
  // The subclass holds a method bound to this object; left in place, the header's next message
  // would reach a destroyed wrapper.
  UnhookHeader();
}

void TacListViewWnd::AfterConstruction() {
  TacEditWnd::AfterConstruction();
  HotColumn = DownColumn = -1;
  // A list may have no header yet, in which case FindWindowExA gives null and HookHeader does
  // nothing. The WM_PARENTNOTIFY case of acWndProc then catches the header when it is created.
  if (!Detached && !HeaderWnd) HookHeader(FindWindowExA(WindowHandle, nullptr, "SysHeader32", nullptr));
}

void TacListViewWnd::HookHeader(HWND Header) {
  // headerFreed_ is set once by RestoreStdParams and keeps a header created after that from being
  // hooked again.
  if (!Header || headerFreed_) return;
  HeaderWnd = Header;
  HeaderSubclass = Controls::SubclassWindow(Header, System::MethodOf<&TacListViewWnd::HeaderWndProc>(this));
}

void TacListViewWnd::UnhookHeader() {
  if (HeaderWnd && HeaderSubclass) Controls::RemoveSubclass(HeaderWnd, HeaderSubclass);
  // Cleared even when nothing was removed, so a second call does nothing and HeaderWndProc takes
  // the header for gone.
  HeaderWnd = nullptr;
  HeaderSubclass = 0;
}

Integer TacListViewWnd::ViewStyle() const {
  // A list without view messages answers 0: its style bits number the
  // views the same way.
  LRESULT v = SendMessageA(WindowHandle, LVM_GETVIEW, 0, 0);
  if (v == 0) v = GetWindowLongA(WindowHandle, GWL_STYLE) & LVS_TYPEMASK;
  return Aclistviewwnd::ViewStyleOf(intptr_t(v));
}

Integer TacListViewWnd::AllColWidth() const {
  auto* list = dynamic_cast<TCustomListView*>(OwnerControl());
  if (!list) return 0;
  std::vector<Integer> widths;
  for (Integer i = 0; i < list->Columns()->Count(); ++i)
    widths.push_back(Integer(SendMessageA(WindowHandle, LVM_GETCOLUMNWIDTH, WPARAM(i), 0)));
  return Aclistviewwnd::AllColWidth(widths);
}

void TacListViewWnd::SaveStdParams() {
  TacEditWnd::SaveStdParams();
  if (!IsWindow(WindowHandle)) return;
  // These have to be read before SetSkinParams sends the skin's colours, otherwise
  // RestoreStdParams would put the skin's colours back as the list's own.
  SavedColor = TColor(SendMessageA(WindowHandle, LVM_GETBKCOLOR, 0, 0));
  SavedFontColor = TColor(SendMessageA(WindowHandle, LVM_GETTEXTCOLOR, 0, 0));
}

void TacListViewWnd::RestoreStdParams() {
  // Unhooking comes first, so that repaints caused by the colour messages below no longer reach
  // the skinned header painting.
  UnhookHeader();
  headerFreed_ = true;
  // A window without an owner control gets back the colours read in SaveStdParams. One with a
  // control only has its text colour set here, to the system's window text colour.
  if (IsWindow(WindowHandle) && !OwnerControl()) {
    SendMessageA(WindowHandle, LVM_SETBKCOLOR, 0, LPARAM(SavedColor));
    SendMessageA(WindowHandle, LVM_SETTEXTBKCOLOR, 0, LPARAM(SavedColor));
    SendMessageA(WindowHandle, LVM_SETTEXTCOLOR, 0, LPARAM(SavedFontColor));
  } else if (IsWindow(WindowHandle)) {
    SendMessageA(WindowHandle, LVM_SETTEXTCOLOR, 0, LPARAM(GetSysColor(COLOR_WINDOWTEXT)));
  }
  TacEditWnd::RestoreStdParams();
}

void TacListViewWnd::SetSkinParams() {
  TacEditWnd::SetSkinParams();
  const HWND h = WindowHandle;
  if (Detached || !IsWindow(h)) return;
  COLORREF back, text;
  if (InDialogMode) {
    back = GetSysColor(COLOR_WINDOW);
    text = GetSysColor(COLOR_WINDOWTEXT);
  } else {
    TsSkinManager* m = SkinData->GetSkinManager();
    // Without a valid section there is no colour to take, and the list keeps the colours it has.
    if (!m || !m->IsValidSkinIndex(SkinData->SectionIndex)) return;
    const TsGeneralData& sec = m->Sections[size_t(SkinData->SectionIndex)];
    back = COLORREF(ColorToRGB(sec.Color));
    text = COLORREF(ColorToRGB(sec.FontColor.Color));
  }
  SendMessageA(h, LVM_SETBKCOLOR, 0, LPARAM(back));
  // The text background is set along with the list's background; otherwise item captions would
  // stand in boxes of the old colour.
  SendMessageA(h, LVM_SETTEXTBKCOLOR, 0, LPARAM(back));
  SendMessageA(h, LVM_SETTEXTCOLOR, 0, LPARAM(text));
}

TRect TacListViewWnd::GetHeaderColumnRect(Integer Position) const {
  const HWND hdr = HeaderWnd;
  const Integer n = HeaderCount(hdr);
  if (Position < 0 || Position >= n) return TRect{};
  // The item shown there: a reordered header shows another item's rectangle
  // at each position, with full drag or without.
  Integer item = Position;
  // The array maps display position to item. With the third column dragged to the front it reads
  // 2, 0, 1, so position 0 gives the rectangle of item 2. If the header does not answer, the
  // position itself serves as the item.
  std::vector<int> order(size_t(n), 0);
  if (SendMessageA(hdr, HDM_GETORDERARRAY, WPARAM(n), reinterpret_cast<LPARAM>(order.data())))
    item = order[size_t(Position)];
  RECT r{};
  if (!SendMessageA(hdr, HDM_GETITEMRECT, WPARAM(item), reinterpret_cast<LPARAM>(&r))) return TRect{};
  return Rect(r.left, r.top, r.right, r.bottom);
}

void TacListViewWnd::ColumnSkinPaint(const TRect& R, Integer Index, HDC DC) {
  if (!DC) {
    // Straight onto the header.
    const HWND hdr = HeaderWnd;
    // With no DC given, the method calls itself once with the header's own DC and releases it
    // afterwards, so the drawing code below can rely on a DC.
    if (HDC own = hdr ? GetDC(hdr) : nullptr) {
      ColumnSkinPaint(R, Index, own);
      ReleaseDC(hdr, own);
    }
    return;
  }
  const Integer w = std::max<Integer>(0, R.Width()), h = std::max<Integer>(0, R.Height());
  TsSkinManager* m = SkinData->GetSkinManager();
  if (w == 0 || h == 0 || !m) return;
  // The section is composed in a bitmap of its own size and copied to DC in one step at the end,
  // so the half-drawn stages never show. Coordinates from here on are relative to the section, not
  // to the header.
  std::unique_ptr<TBitmap> bmp(Sgraphutils::CreateBmp32(w, h));
  if (!bmp) return;
  // HeaderHitTest stores -2 in HotColumn when the mouse is right of the sections, the same value
  // that names the empty area. Without the test for Index >= 0 that area would be drawn hot.
  const Integer state = Index >= 0 ? Aclistviewwnd::ColumnState(Index, DownColumn, HotColumn) : 0;
  TControl* c = OwnerControl();
  const TColor back = c ? c->Color() : TColor(GetSysColor(COLOR_WINDOW));
  const Integer sec =
      Sgraphutils::PaintSection(bmp.get(), "COLHEADER", "BUTTON", state, m, Point(0, 0), back);
  HDC bdc = bmp->Canvas()->Handle();
  // Saved so that RestoreDC takes the list's font out of the DC again before the bitmap is
  // destroyed; the font belongs to the list and is not deleted here.
  const int saved = SaveDC(bdc);
  if (auto* font = reinterpret_cast<HFONT>(SendMessageA(WindowHandle, WM_GETFONT, 0, 0)))
    SelectObject(bdc, font);
  SetBkMode(bdc, TRANSPARENT);
  char text[129] = {};
  HDITEMA item{};
  item.mask = HDI_TEXT | HDI_FORMAT | HDI_BITMAP | HDI_IMAGE | HDI_ORDER;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  // The empty area has no item behind it, so it gets the section's background and skips caption
  // and arrow.
  if (Index >= 0 && SendMessageA(HeaderWnd, HDM_GETITEMA, WPARAM(Index), reinterpret_cast<LPARAM>(&item))) {
    // Forces an end on the text, so that lstrlenA and DrawTextA stay inside the buffer; at most
    // 128 characters are shown.
    text[sizeof text - 1] = 0;
    const auto& f = m->FixedIndexes;
    Integer arrow = -1;
    const Aclistviewwnd::TacSortArrow sort = Aclistviewwnd::SortArrowOf(uint32_t(item.fmt));
    switch (sort) {
      case Aclistviewwnd::TacSortArrow::Down:
        arrow = f.ScrollBtnBottomGlyph;
        break;
      case Aclistviewwnd::TacSortArrow::Up:
        arrow = f.ScrollBtnTopGlyph;
        break;
      default:
        break;
    }
    // A glyph index the manager does not accept becomes -1, which is what the tests below read as
    // "no glyph".
    if (!m->IsValidImgIndex(arrow)) arrow = -1;
    // A skin without the glyph still shows the sort: the system's arrow, in
    // the box it is centred in.
    const bool systemArrow = sort != Aclistviewwnd::TacSortArrow::None && arrow < 0;
    SIZE ext{};
    GetTextExtentPoint32A(bdc, text, lstrlenA(text), &ext);
    Aclistviewwnd::TacHeaderItemFacts facts;
    facts.Width = w, facts.Height = h, facts.Format = uint32_t(item.fmt), facts.TextWidth = ext.cx;
    // The arrow's size has to be known before the layout, which reserves room for it beside a
    // right-aligned or centred caption.
    if (arrow >= 0) {
      facts.ArrowWidth = Smaskdata::WidthOfImage(m->Images[size_t(arrow)]);
      facts.ArrowHeight = Smaskdata::HeightOfImage(m->Images[size_t(arrow)]);
    } else if (systemArrow) {
      facts.ArrowWidth = Aclistviewwnd::SystemArrowWidth;
      facts.ArrowHeight = Aclistviewwnd::SystemArrowHeight;
    }
    facts.Pressed = state == 2;
    const Aclistviewwnd::TacHeaderItemLayout l = Aclistviewwnd::HeaderItemLayout(facts, 0);
    if (arrow >= 0) {
      TacRaster target = Acraster::RasterOf(bmp.get());
      TacRaster holder;
      // The glyph's background is the bitmap just painted, so the arrow is drawn over the section
      // as it looks in its current state.
      const TacBGRaster bg = Salphagraph::BGOf(Acntutils::MakeCacheInfo(bmp.get(), 0, 0), holder);
      Salphagraph::DrawSkinGlyph(target, l.Arrow, state, 1,
                                 Skinpaintmanager::ImageOfOwner(m->Images[size_t(arrow)]), bg);
    }
    if (m->IsValidSkinIndex(sec)) {
      const TsGeneralData& s = m->Sections[size_t(sec)];
      // Hot and pressed columns share the hot font colour. It must be set before the system arrow
      // is drawn, since that reads the colour back from the DC.
      SetTextColor(bdc, COLORREF(ColorToRGB(state != 0 ? s.HotFontColor.Color : s.FontColor.Color)));
    }
    if (systemArrow) {
      const TRect box(l.Arrow.X, l.Arrow.Y, l.Arrow.X + Aclistviewwnd::SystemArrowWidth,
                      l.Arrow.Y + Aclistviewwnd::SystemArrowHeight);
      // In the caption's colour.
      Sgraphutils::DrawSystemArrow(bmp->Canvas(), box,
                                   sort == Aclistviewwnd::TacSortArrow::Down ? Sgraphutils::TacArrowDir::Down
                                                                             : Sgraphutils::TacArrowDir::Up,
                                   TColor(GetTextColor(bdc)));
    }
    RECT t{l.Text.Left, l.Text.Top, l.Text.Right, l.Text.Bottom};
    DrawTextA(bdc, text, -1, &t, DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  RestoreDC(bdc, saved);
  BitBlt(DC, R.Left, R.Top, w, h, bdc, 0, 0, SRCCOPY);
}

void TacListViewWnd::PrintHeader(HDC DC) {
  const HWND hdr = HeaderWnd;
  const Integer n = HeaderCount(hdr);
  std::vector<TRect> rects;
  for (Integer i = 0; i < n; ++i) {
    const TRect r = GetHeaderColumnRect(i);
    rects.push_back(r);
    // The loop runs over display positions, but ColumnSkinPaint needs the item index, for the
    // caption as well as for the comparison with HotColumn and DownColumn. Empty rectangles stay
    // in the list, where EmptyArea skips them.
    if (!r.IsEmpty()) ColumnSkinPaint(r, Integer(SendMessageA(hdr, HDM_ORDERTOINDEX, WPARAM(i), 0)), DC);
  }
  RECT wr{};
  GetWindowRect(hdr, &wr);
  // The strip right of the last section is painted too, because HeaderWndProc answers
  // WM_ERASEBKGND without erasing anything.
  const TRect rest = Aclistviewwnd::EmptyArea(rects, wr.right - wr.left, wr.bottom - wr.top);
  if (!rest.IsEmpty()) ColumnSkinPaint(rest, -2, DC);
}

void TacListViewWnd::PaintHeader(HDC DC) {
  if (!HeaderWnd || ViewStyle() != 3) return;
  if (DC) {
    PrintHeader(DC);
    return;
  }
  // BeginPaint and EndPaint validate the header's update region; without them Windows would keep
  // sending WM_PAINT. EndPaint therefore runs even when no DC came back.
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(HeaderWnd, &ps);
  if (dc) PrintHeader(dc);
  EndPaint(HeaderWnd, &ps);
}

void TacListViewWnd::HeaderHitTest(LPARAM ScreenPoint) {
  const HWND hdr = HeaderWnd;
  RECT wr{};
  GetWindowRect(hdr, &wr);
  // WM_NCHITTEST carries screen coordinates, while the section rectangles are relative to the
  // header, so the header's window origin is taken off first.
  const TPoint p = Point(XOf(ScreenPoint) - wr.left, YOf(ScreenPoint) - wr.top);
  std::vector<TRect> rects;
  for (Integer i = 0, n = HeaderCount(hdr); i < n; ++i) rects.push_back(GetHeaderColumnRect(i));
  const Integer pos = Aclistviewwnd::PositionAt(rects, p);
  const Integer item = pos >= 0 ? Integer(SendMessageA(hdr, HDM_ORDERTOINDEX, WPARAM(pos), 0)) : pos;
  // Invalidates only when another column becomes hot, as hit tests come with practically every
  // mouse move.
  if (item != HotColumn) {
    HotColumn = item;
    InvalidateRect(hdr, nullptr, FALSE);
  }
}

void TacListViewWnd::HeaderWndProc(TMessage& Message) {
  // Handle and subclass id are copied because the previous procedure may lead to UnhookHeader,
  // which clears the members while the call is still running.
  const HWND hdr = HeaderWnd;
  const Controls::TSubclassId id = HeaderSubclass;
  auto prev = [&] { Controls::CallPreviousProc(hdr, id, Message); };
  if (!hdr || !id) return;
  // Handled ahead of the skin tests, so that the members are cleared in whatever state the wrapper
  // is when the header dies. The header gets the message first, while its subclass id is still
  // known.
  if (Message.Msg == WM_NCDESTROY) {
    prev();
    HeaderWnd = nullptr;
    HeaderSubclass = 0;
    HotColumn = DownColumn = -1;
    return;
  }
  // A detached or unskinned wrapper, or a list in another view, leaves the header entirely to its
  // previous procedure.
  if (Detached || !SkinData || !SkinData->Skinned(false) || ViewStyle() != 3) {
    prev();
    return;
  }
  try {
    switch (Message.Msg) {
      case WM_PAINT:
        PaintHeader(reinterpret_cast<HDC>(Message.WParam));
        Message.Result = 0;
        return;
      case WM_ERASEBKGND:
        Message.Result = 1;
        return;
      case WM_WINDOWPOSCHANGING:
        if (Visible(WindowHandle)) SendMessageA(WindowHandle, WM_NCPAINT, 0, 0);
        prev();
        return;
      case WM_NCHITTEST:
        prev();
        HeaderHitTest(Message.LParam);
        return;
      case WM_LBUTTONUP:
        // Cleared before the header handles the release, so a paint during that call already shows
        // the column unpressed.
        DownColumn = -1;
        prev();
        return;
      case WM_LBUTTONDOWN: {
        prev();
        HDHITTESTINFO hit{};
        hit.pt.x = XOf(Message.LParam);
        hit.pt.y = YOf(Message.LParam);
        SendMessageA(hdr, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        // A press on a divider starts a resize, not a click, so no column is shown pressed.
        // Outside the items iItem is -1, which also means none.
        DownColumn = (hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) ? -1 : hit.iItem;
        RedrawWindow(hdr, nullptr, nullptr, RDW_INVALIDATE);
        return;
      }
      default:
        prev();
        return;
    }
  } catch (...) {
    // An exception must not leave a window procedure and unwind through the system's code that
    // called it, so it is reported here.
    Controls::HandleCurrentException(nullptr);
  }
}

void TacListViewWnd::ThumbTrack(TMessage& Message, bool Vertical) {
  const HWND h = WindowHandle;
  const Integer pos = Aclistviewwnd::ThumbPos(uintptr_t(Message.WParam), intptr_t(Message.LParam));
  // The distance is measured from where the list's bar stands now, not from where the drag began,
  // so each message scrolls only what is still missing.
  const Integer last = GetScrollPos(h, Vertical ? SB_VERT : SB_HORZ);
  const Integer view = ViewStyle();
  RECT item{};
  // LVM_GETITEMRECT reads the kind of rectangle wanted from the left field before it fills the
  // structure. Item 0 stands for all items; an empty list leaves extent at 0, and then views that
  // scroll by whole items do not move.
  item.left = LVIR_BOUNDS;
  Integer extent = 0;
  if (SendMessageA(h, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item)))
    extent = Vertical ? item.bottom - item.top : item.right - item.left;
  const Integer d = Aclistviewwnd::ThumbScrollDelta(Vertical, pos, last, view, extent);
  if (d != 0) SendMessageA(h, LVM_SCROLL, Vertical ? 0 : WPARAM(d), Vertical ? LPARAM(d) : 0);
  Message.Result = 0;
}

void TacListViewWnd::acWndProc(TMessage& Message) {
  const HWND h = WindowHandle;
  const UINT msg = Message.Msg;
  if (msg == SM_ALPHACMD) {
    switch (Smessages::AlphaCode(Message.WParam)) {
      case Smessages::accSkinRefresh:
        // A refresh meant for another skin manager skips the header repaint but still goes to the
        // base below.
        if (reinterpret_cast<TsSkinManager*>(Message.LParam) == SkinData->GetSkinManager()) {
          TacEditWnd::acWndProc(Message);
          if (!Detached && HeaderWnd) InvalidateRect(HeaderWnd, nullptr, FALSE);
          return;
        }
        break;
      case Smessages::accBeforeScroll:
        // The thumb's position is the list's to set (by LVM_SCROLL).
        Message.Result = 1;
        return;
      default:
        break;
    }
    TacEditWnd::acWndProc(Message);
    return;
  }
  switch (msg) {
    case WM_PAINT:
      if (!SkinParamsSet) SetSkinParams();
      break;
    case WM_NCHITTEST:
      // A hit test on the list itself shows that the mouse is no longer over the header, so the
      // hot or pressed column is dropped and the header repainted.
      if (HotColumn >= 0 || DownColumn >= 0) {
        HotColumn = DownColumn = -1;
        if (HeaderWnd) InvalidateRect(HeaderWnd, nullptr, FALSE);
      }
      break;
    case WM_NCPAINT:
      Message.Result = 0;
      break;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      // A list that scrolled repaints itself during the message, and the
      // bars come with that paint at their new place (the list has set
      // them before it scrolls): painted again here they would be the same.
      const Cardinal barPaints = BarPaints;
      if (LOWORD(Message.WParam) == SB_THUMBTRACK) {
        ThumbTrack(Message, msg == WM_VSCROLL);
      } else {
        // Other codes carry a position (or nothing) there, not a bar's
        // window: the list would take it for a scroll-bar control.
        Message.LParam = 0;
        Message.Result = CallPrevWndProc(h, msg, Message.WParam, Message.LParam);
      }
      // An unchanged counter means that no bar paint came during the message, and only then does
      // the second argument ask for one. Detached is tested after the call, as the message may
      // have changed it.
      if (!Detached && !InScrollMessage) Acsbutils::UpdateScrolls(this, BarPaints == barPaints);
      return;
    }
    default:
      break;
  }
  TacEditWnd::acWndProc(Message);
  if (Detached) return;
  switch (msg) {
    case WM_STYLECHANGED:
    case LVM_ARRANGE:
    case LVM_INSERTITEMA:
    case LVM_INSERTITEMW:
      // New items, another arrangement or another style can change the scroll range, so the bars
      // are brought up to date once the list has handled the message.
      if (!SkinData->UpdatingFlag) Acsbutils::UpdateScrolls(this, true);
      break;
    case WM_LBUTTONUP:
      // A click that ended on the list leaves no capture behind.
      if (GetCapture() == h) ReleaseCapture();
      break;
    case WM_PARENTNOTIFY:
      if (LOWORD(Message.WParam) == WM_CREATE) {
        auto* child = reinterpret_cast<HWND>(Message.LParam);
        // One header is tracked at a time: the old one is unhooked before the new one replaces it
        // in HeaderWnd.
        if (IsHeaderClass(child) && child != HeaderWnd) {
          UnhookHeader();
          HookHeader(child);
        }
      }
      break;
    case WM_PRINT:
      // Comes after the base has handled the print, so the header lands on top of the printed
      // list.
      if (ViewStyle() == 3) PrintHeaderInto(reinterpret_cast<HDC>(Message.WParam));
      break;
    default:
      break;
  }
}

void TacListViewWnd::PrintHeaderInto(HDC DC) {
  if (!DC || !HeaderWnd || !Visible(HeaderWnd)) return;
  const int saved = SaveDC(DC);
  TBitmap* cache = SkinData->CacheBitmap;
  if (cache && HorzBar && VertBar) {
    // The clip is the cache's size less the frame on both sides and less each visible bar. With a
    // cache 200 wide, EdgeLeft 2 and a vertical bar of 17, w is 179 and the header is kept between
    // x 2 and 181.
    Integer w = cache->Width() - 2 * EdgeLeft, hh = cache->Height() - 2 * EdgeLeft;
    if (VertBar->BarVisible) w -= Acsbutils::GetScrollMetric(VertBar, 1, true);
    if (HorzBar->BarVisible) hh -= Acsbutils::GetScrollMetric(HorzBar, 1, true);
    if (HRGN clip = CreateRectRgn(EdgeLeft, EdgeLeft, EdgeLeft + w, EdgeLeft + hh)) {
      // The DC takes a copy of the region, so it can be deleted at once. A clip region is in
      // device units and is not moved by the origin shift below.
      ExtSelectClipRgn(DC, clip, RGN_AND);
      DeleteObject(clip);
    }
  }
  // The header's place in the list's client area.
  POINT at{0, 0};
  MapWindowPoints(HeaderWnd, WindowHandle, &at, 1);
  // A negative window origin moves the drawing right and down. In a list scrolled 30 pixels
  // sideways at.x is -30; with EdgeLeft 2 the header then starts at -28 and the clip cuts off what
  // lies left of the frame.
  OffsetWindowOrgEx(DC, -(EdgeLeft + at.x), -(EdgeLeft + at.y), nullptr);
  PrintHeader(DC);
  RestoreDC(DC, saved);
}

// ---------------------------------------------------------------------------
namespace Aclistviewwnd {

void Initialization() {
  Acwrapperkinds::Register(tpListView, Acwrapperkinds::BothPaths<TacListViewWnd>());
}

void Finalization() {
  // An empty entry replaces the one from Initialization, so no more wrappers of this class are
  // made for the list-view kind.
  Acwrapperkinds::Register(tpListView, {});
}

}  // namespace Aclistviewwnd
