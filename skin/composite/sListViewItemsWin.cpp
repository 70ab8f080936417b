// The skinned list view's item painter: its custom-draw handlers for the
// whole control, one item and one sub-item. Selected and hot items take the
// skin's "SELECTION" (the highlight colours without it); a selected row of a
// row-select report is composed in one bitmap and copied once.
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "classlib/rtl/SysUtils.h"
#include "classlib/win/ImgList.h"
#include "skin/composite/sListViewWin.h"
#include "skin/core/Acntutils.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sGraphUtils.h"
#include "skin/graphics/sGraphUtilsWin.h"

namespace {

// Decides below whether items light up under the mouse, and how the selection, check boxes and
// images are placed.
bool Windows6() {
  return Sysutils::Win32MajorVersion >= 6;
}

// The message reads the wanted part (LVIR_BOUNDS, LVIR_ICON) from the left member and overwrites
// it with the answer. A failed call gives an empty rectangle, which the painters treat as nothing
// to draw.
TRect ItemRect(HWND h, Integer index, int code) {
  RECT r{};
  r.left = code;
  if (!SendMessageA(h, LVM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r))) return {};
  return {r.left, r.top, r.right, r.bottom};
}

// Selecting a font costs the system a lookup even when the DC holds it
// already (every cell of every row would pay it).
void SelectFont(HDC dc, HFONT font) {
  if (GetCurrentObject(dc, OBJ_FONT) != font) SelectObject(dc, font);
}

TRect Offset(const TRect& r, Integer dx, Integer dy) {
  return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

// A cell of the canvas composed in a bitmap (what lies under it first, or
// a fill colour) and copied back.
template <class Draw>
void ThroughBitmap(TCanvas* canvas, const TRect& cell, const TColor* fill, Draw draw) {
  if (cell.IsEmpty()) return;
  // The bitmap's origin is the cell's top left corner, so draw has to work from 0, 0 and not in
  // the canvas's coordinates.
  std::unique_ptr<TBitmap> bmp(Sgraphutils::CreateBmp32(cell.Width(), cell.Height()));
  if (!bmp) return;
  HDC b = bmp->Canvas()->Handle();
  if (fill) {
    bmp->Canvas()->Brush()->SetColor(*fill);
    bmp->Canvas()->FillRect({0, 0, cell.Width(), cell.Height()});
  } else {
    // What the canvas shows already goes in first, so it stays visible wherever draw leaves pixels
    // alone.
    BitBlt(b, 0, 0, cell.Width(), cell.Height(), canvas->Handle(), cell.Left, cell.Top, SRCCOPY);
  }
  draw(bmp.get());
  BitBlt(canvas->Handle(), cell.Left, cell.Top, cell.Width(), cell.Height(), b, 0, 0, SRCCOPY);
}

}  // namespace

// Opens and closes the paint's cache. The pre-paint stage records cursor, capture and focus, which
// ItemBounds, ColumnWidth, CaptureWindow and FocusedNow rely on while painting_ is set; a call for
// another stage ends that, and they ask the system again.
void TsCustomListView::NewAdvancedCustomDraw(TCustomListView* Sender, const TRect& ARect,
                                             TCustomDrawStage Stage, bool& DefaultDraw) {
  painting_ = Stage == cdPrePaint;
  // Widths and items can change between paints, so nothing is carried over from the last one.
  paintWidths_.clear();
  paintItem_ = nullptr;
  if (painting_) {
    // Off the list the mouse lights no row: a place no row reaches.
    paintCursor_ = mouseOver_ ? CursorInClient() : POINT{INT_MIN / 2, INT_MIN / 2};
    // Capture and focus in one read of the thread's input state: each of
    // GetCapture and GetFocus alone is a server round trip under Wine.
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    if (GetGUIThreadInfo(GetCurrentThreadId(), &gui)) {
      paintCapture_ = gui.hwndCapture;
      // Handle() would create the window if there were none, so HandleAllocated is asked first.
      paintFocused_ = HandleAllocated() && gui.hwndFocus == Handle();
    } else {
      paintCapture_ = GetCapture();
      paintFocused_ = Focused();
    }
    // Makes ItemBounds fetch its reference row afresh in this paint.
    paintRowIndex_ = -1;
  }
  // A handler in savedDraw_ takes over the whole stage. It runs after the cache is filled, so the
  // helpers work for it too.
  if (!Designing() && savedDraw_) {
    savedDraw_(Sender, ARect, Stage, DefaultDraw);
    return;
  }
  DefaultDraw = false;
  if (styleChanging_ || Stage == cdPostPaint || Stage == cdPostErase) return;
  DefaultDraw = true;
  if (Skinned()) {
    // Read afresh at each call; while it is set, the cached background is not rebuilt.
    skinData_->UpdatingFlag = skinData_->GetUpdating();
    if (skinData_->UpdatingFlag) return;
    if (skinData_->BackgroundStale) PrepareCache();
  }
  // The list never erases its background itself.
  if (Stage == cdPreErase) DefaultDraw = false;
}

POINT TsCustomListView::CursorInClient() {
  POINT p{};
  GetCursorPos(&p);
  ::ScreenToClient(Handle(), &p);
  return p;
}

// A report's rows are all as high as one: within a paint each row's bounds
// follow from the first row asked, instead of the system's item rectangle
// per row (which reads both scroll positions at every ask).
TRect TsCustomListView::ItemBounds(Integer Index) {
  // In the other views an item's place does not follow from its index alone, so each is asked for.
  if (!painting_ || ViewStyle() != vsReport) return ItemRect(Handle(), Index, LVIR_BOUNDS);
  if (paintRowIndex_ < 0) {
    const TRect b = ItemRect(Handle(), Index, LVIR_BOUNDS);
    // Returned but not kept as the reference, because the bounds of the later rows would be
    // derived from it.
    if (b.IsEmpty() || uint32_t(b.Left) == 0x80000023u) return b;
    paintRowIndex_ = Index;
    paintRowBounds_ = b;
    return b;
  }
  // With row 10 at top 100 and 17 high, row 13 starts at 100 + 3 * 17 = 151. Rows above the
  // reference work as well, the difference then being negative.
  return Offset(paintRowBounds_, 0, (Index - paintRowIndex_) * paintRowBounds_.Height());
}

HWND TsCustomListView::CaptureWindow() const {
  return painting_ ? paintCapture_ : GetCapture();
}

bool TsCustomListView::FocusedNow() const {
  return painting_ ? paintFocused_ : Focused();
}

// During a paint the first call reads the widths of the whole list of columns, and later calls
// answer from that. Outside a paint the window is asked each time.
Integer TsCustomListView::ColumnWidth(Integer Index) {
  if (!painting_) return Integer(SendMessageA(Handle(), LVM_GETCOLUMNWIDTH, WPARAM(Index), 0));
  // Column 0 gets an entry even in a list without columns, since the item painter asks for its
  // width in every view.
  if (paintWidths_.empty())
    for (Integer i = 0, n = std::max<Integer>(Columns()->Count(), 1); i < n; ++i)
      paintWidths_.push_back(Integer(SendMessageA(Handle(), LVM_GETCOLUMNWIDTH, WPARAM(i), 0)));
  if (Index >= 0 && size_t(Index) < paintWidths_.size()) return paintWidths_[size_t(Index)];
  return Integer(SendMessageA(Handle(), LVM_GETCOLUMNWIDTH, WPARAM(Index), 0));
}

// Mixes the cached background half and half over the finished selection, so a hot item looks
// fainter than a selected one. At is where the item lies in the list; Shift is the border's share
// the callers add to find the same spot in the cache. With no cache the selection stays at full
// strength.
void TsCustomListView::BlendHot(TBitmap* Bmp, const TRect& At, Integer Shift) {
  TBitmap* cache = skinData_->CacheBitmap;
  if (!cache || cache->Empty()) return;
  TacRaster target = Acraster::RasterOf(Bmp);
  const TacRaster source = Acraster::RasterOf(cache);
  Sgraphutils::BlendTransRectangle(target, 0, 0, source, Offset(At, Shift, Shift), 0.5, TColor(0xFF00FF));
}

// Writes the caption in one of two ways. Without a skin section (S is -1), with a custom font or
// without a manager, the colour is chosen here and the text drawn plainly; otherwise acWriteTextEx
// writes it for section S. RowPainting tells DrawRow's calls from DrawItemCell's.
void TsCustomListView::DrawCaption(TCanvas* C, const AnsiString& Text, TRect& T, uint32_t Flags, Integer S,
                                   bool Selected, bool Hot, bool RowPainting) {
  TsSkinManager* m = skinData_->GetSkinManager();
  const bool customFont = skinData_->CustomFont();
  const bool focusedState = FocusedNow();
  if (S == -1 || customFont || !m) {
    if (RowPainting) {
      // The text goes on transparently (below): the list's own canvas keeps
      // its brush, which the next row and the sub-items fill with.
      if (C != Canvas()) C->Brush()->SetStyle(bsClear);
      if (!customFont && m) {
        // The font colour that came with the colour the row is filled
        // with (the section's, or its hot ones while the list is active).
        const TColor sectionFont = Font()->Color();
        C->Font()->SetColor(Selected && !Hot ? m->GetHighLightFontColor(focusedState) : sectionFont);
      }
    } else {
      C->Font()->SetColor((!Selected || customFont || !m) ? Font()->Color()
                                                          : m->GetHighLightFontColor(focusedState));
    }
    const HDC dc = C->Handle();
    // acDrawText gets the bare DC, so background mode, font and colour are set on it directly.
    SetBkMode(dc, TRANSPARENT);
    SelectFont(dc, C->Font()->Handle());
    SetTextColor(dc, COLORREF(Graphics::ColorToRGB(C->Font()->Color())));
    Sgraphutils::acDrawText(C->Handle(), Text, T, Flags);
    return;
  }
  Sgraphutils::acWriteTextEx(C, Text.c_str(), true, T, Flags, S, FocusedNow() && !Hot, m);
  // Here the canvas is the list's own, so its font colour is put back for whatever is drawn next.
  if (!RowPainting) C->Font()->SetColor(Font()->Color());
}

// Settles what the item looks like, then passes it on: DrawRow paints the rows of a row-select
// report, DrawItemCell everything else. An item without usable bounds is left alone.
void TsCustomListView::NewAdvancedCustomDrawItem(TCustomListView* Sender, TListItem* Item,
                                                 TCustomDrawState State, TCustomDrawStage Stage,
                                                 bool& DefaultDraw) {
  if (Designing() || !Canvas()->HandleAllocated()) return;
  // A handler in savedItemDraw_ replaces the painting below entirely.
  if (savedItemDraw_) {
    savedItemDraw_(Sender, Item, State, Stage, DefaultDraw);
    return;
  }
  if (Stage != cdPrePaint && Stage != cdPostPaint) return;
  const Integer index = Item->Index();
  const TRect b = ItemBounds(index);
  if (b.IsEmpty() || uint32_t(b.Left) == 0x80000023u) return;
  const Integer w0 = ColumnWidth(0);
  // Lets the sub-item painter reuse these bounds instead of asking for them again per cell.
  if (painting_) {
    paintItem_ = Item;
    paintItemBounds_ = b;
  }
  // With HideSelection on, a selected item shows as such only while the list has the focus.
  bool selected = Item->Selected() && (!HideSelection() || FocusedNow());
  bool hot = false;
  // A selected item never turns hot, and nothing lights up while a window holds the capture, as
  // during a drag.
  if (!selected && Windows6() && !CaptureWindow()) {
    const POINT p = painting_ ? paintCursor_ : CursorInClient();
    const TPoint at{p.x, p.y};
    // The client and clip boxes are asked for only under the mouse's row.
    auto underMouse = [&] {
      RECT client{};
      GetClientRect(Handle(), &client);
      const TRect clip = Canvas()->ClipRect();
      const TRect inClip{std::max(b.Left, clip.Left), std::max(b.Top, clip.Top),
                         std::min(b.Right, clip.Right), std::min(b.Bottom, clip.Bottom)};
      return PtInRect(&client, p) && inClip.Contains(at);
    };
    if (b.Contains(at) && underMouse()) {
      // The row lit before has to be painted again without its light. Its index is checked against
      // the count because items may have been deleted since.
      if (hotItem_ >= 0 && hotItem_ < Items()->Count() && hotItem_ != index) {
        const TRect old = ItemRect(Handle(), hotItem_, LVIR_BOUNDS);
        const RECT r{old.Left, old.Top, old.Right, old.Bottom};
        InvalidateRect(Handle(), &r, TRUE);
      }
      hotItem_ = index;
      // A hot item takes the selected look; the separate flag makes the painters blend it.
      hot = selected = true;
    }
  }
  // From here on -1 means that no skin section applies: a selected item is then filled with a
  // highlight colour.
  const Integer s = selected ? selectionIndex_ : -1;
  if (ViewStyle() == vsReport && RowSelect())
    DrawRow(Item, State, Stage, b, w0, selected, hot, s, DefaultDraw);
  else
    DrawItemCell(Item, State, Stage, b, w0, selected, hot, s, DefaultDraw);
}

// The selected row's bitmap, kept between paints (a new one would cost a
// DIB, a DC, fresh pages and the font selected into that DC again): as a new
// one, cleared, its canvas's brush, pen and background mode at their
// defaults.
TBitmap* TsCustomListView::RowBitmap(Integer W, Integer H) {
  if (!rowBitmap_ || rowBitmap_->Width() != W || rowBitmap_->Height() != H) {
    // Replacing the bitmap frees the old one. If none can be made the result is null, and DrawRow
    // leaves the row unpainted.
    rowBitmap_.reset(Sgraphutils::CreateBmp32(W, H));
    return rowBitmap_.get();
  }
  TacRaster t = Acraster::RasterOf(rowBitmap_.get());
  // Cleared row by row, so the order of the rows in memory does not matter; a pixel takes 4 bytes.
  for (Integer y = 0; y < H; ++y) std::memset(static_cast<void*>(t.Row32(y)), 0, size_t(W) * 4);
  TCanvas* c = rowBitmap_->Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clWhite);
  c->Pen()->SetColor(clBlack);
  SetBkMode(c->Handle(), OPAQUE);
  return rowBitmap_.get();
}

// Paints a row from back to front: background, state image or check box, item image, caption, grid
// lines, sub-items. A selected row is built in the row bitmap, whose origin is the row's corner,
// and copied at the end; another row goes straight onto the list's canvas. surface, rowLeft,
// rowTop and text hold the target and its origin, so the later steps serve both cases.
void TsCustomListView::DrawRow(TListItem* Item, TCustomDrawState State, TCustomDrawStage Stage,
                               const TRect& B, Integer W0, bool Selected, bool Hot, Integer S,
                               bool& DefaultDraw) {
  const TRect r = B;
  if (r.IsEmpty()) return;
  TsSkinManager* m = skinData_->GetSkinManager();
  const uint32_t flags = Slistview::BaseTextFlags(UseRightToLeftReading()) | DT_END_ELLIPSIS;
  TCacheInfo ci;
  ci.Ready = false;
  ci.BackColor = Color();
  TBitmap* row = nullptr;
  TCanvas* surface = Canvas();
  Integer rowLeft = r.Left, rowTop = r.Top;
  TRect text = r;
  if (Selected) {
    row = RowBitmap(r.Width(), r.Height());
    if (!row) return;
    row->Canvas()->SetFont(Canvas()->Font());
    const TRect whole{0, 0, r.Width(), r.Height()};
    if (S == -1 || !m) {
      row->Canvas()->Brush()->SetColor(m ? m->GetHighLightColor(State.Contains(cdsFocused))
                                         : TColor(clHighlight));
      row->Canvas()->FillRect(whole);
    } else {
      // State 1 takes both the list's focus and the item's own; a selected row without them gets
      // state 0.
      Sgraphutils::PaintItem(S, "SELECTION", ci, true, (FocusedNow() && State.Contains(cdsFocused)) ? 1 : 0,
                             whole, r.TopLeft(), row, m);
    }
    if (Hot) BlendHot(row, r, BorderStyle() != bsNone ? 2 : 0);
    surface = row->Canvas();
    rowLeft = rowTop = 0;
    text = whole;
  } else {
    // Fills with the brush as it stands, which is why the painters keep the list's own brush in
    // order.
    Canvas()->FillRect(r);
    SetBkMode(Canvas()->Handle(), TRANSPARENT);
  }
  const Integer rowRight = row ? r.Width() : r.Right;
  const Integer rowBottom = rowTop + r.Height();
  // State image or check box.
  Integer w = rowLeft;
  const TColor back = Color();
  // A state image goes before a check box. An item whose state index is out of range falls through
  // to the check box.
  if (StateImages() && Item->StateIndex() >= 0 && Item->StateIndex() < StateImages()->Count()) {
    const Integer cellW = StateImages()->Width() + 2;
    // The row bitmap is not on the screen yet, so it can be drawn into directly. On the list's
    // canvas the cell goes through a bitmap of its own, so that it changes in one copy.
    if (row) {
      StateImages()->Draw(surface, 2, 0, Item->StateIndex());
    } else {
      ThroughBitmap(Canvas(), {2, rowTop, 2 + cellW, rowBottom}, &back,
                    [&](TBitmap* bmp) { StateImages()->Draw(bmp->Canvas(), 0, 0, Item->StateIndex()); });
    }
    w = cellW;
  } else if (Checkboxes()) {
    const TRect cell = Slistview::RowCheckCell(rowLeft, rowTop, rowBottom, Sgraphutils::CheckWidth(m));
    const TCheckBoxState st = Item->Checked() ? cbChecked : cbUnchecked;
    if (row) {
      Sgraphutils::acDrawCheck(cell, st, true, row, ci, m);
    } else {
      ThroughBitmap(Canvas(), cell, &back, [&](TBitmap* bmp) {
        Sgraphutils::acDrawCheck({0, 0, cell.Width(), cell.Height()}, st, true, bmp, ci, m);
      });
    }
    w = cell.Width();
  }
  // Item image.
  TRect icon{w, 0, w, 0};
  // Without small images icon stays empty at w, and the caption follows the check box or state
  // image directly.
  if (SmallImages()) {
    icon = ItemRect(Handle(), Item->Index(), LVIR_ICON);
    // The system answers in client coordinates: for a row at top 51 an icon at top 52 moves to 1
    // in the bitmap.
    if (row) icon = Offset(icon, -r.Left, -r.Top);
    const Integer idx = Item->ImageIndex();
    if (idx >= 0 && idx < SmallImages()->Count())
      SmallImages()->Draw(surface, icon.Left + (icon.Width() - SmallImages()->Width()) / 2,
                          icon.Top + (icon.Height() - SmallImages()->Height()) / 2, idx);
  }
  // Caption.
  TRect caption = text;
  caption.Left = icon.Right + 1;
  // The first column's width as the window has it (what Width() asks for
  // first), already read for this paint.
  const Integer col0 = Columns()->Count() > 0 ? (W0 > 0 ? W0 : Column(0)->Width()) : -1;
  caption.Right =
      Slistview::RowCaptionRight(headerWnd_ && CaptureWindow() == headerWnd_, W0, col0, rowLeft, rowRight);
  // A column too narrow for any text gets no caption.
  if (!caption.IsEmpty()) {
    caption.Left += 1;
    DrawCaption(surface, Item->Caption(), caption, flags, S, Selected, Hot, true);
  }
  // Grid lines.
  if (GridLines() && !CaptureWindow()) {
    surface->Pen()->SetColor(TColor(clBtnFace));
    surface->MoveTo(0, rowBottom - 1);
    surface->LineTo(Width(), rowBottom - 1);
    Integer x = 0;
    // The vertical lines stand at the running sum of the widths: 50, 30 and 40 give lines at 50
    // and 80, with none after the last column.
    for (Integer i = 1; i < Columns()->Count(); ++i) {
      x += Column(i - 1)->Width();
      surface->MoveTo(x, rowTop);
      surface->LineTo(x, rowBottom);
    }
  }
  // Sub-items.
  for (Integer i = 1; i < Columns()->Count(); ++i) {
    // Column i needs i sub-items. An item with fewer would raise an index error when its text is
    // fetched, so the cell is skipped.
    if (Item->SubItems()->Count() < i) continue;
    // Fresh for each cell, so a handler that clears it stops just that cell.
    bool dd = true;
    NewAdvancedCustomDrawSubItem(this, Item, i - 1, State, Stage, dd, row);
  }
  if (row)
    BitBlt(Canvas()->Handle(), r.Left, r.Top, r.Width(), r.Height(), row->Canvas()->Handle(), 0, 0, SRCCOPY);
  DefaultDraw = false;
}

// Paints an item outside row-select reports: the caption with its selection first, then state
// image or check box and the item image, and in a report the grid lines and sub-items last. It
// draws on the list's canvas throughout, using small bitmaps for the parts made of several steps.
void TsCustomListView::DrawItemCell(TListItem* Item, TCustomDrawState State, TCustomDrawStage Stage,
                                    const TRect& B, Integer W0, bool Selected, bool Hot, Integer S,
                                    bool& DefaultDraw) {
  TsSkinManager* m = skinData_->GetSkinManager();
  TCanvas* c = Canvas();
  const TViewStyle view = ViewStyle();
  const TRect l = Item->DisplayRect(drLabel), k = Item->DisplayRect(drBounds);
  TRect t = l;
  c->FillRect(B);
  uint32_t flags = Slistview::BaseTextFlags(UseRightToLeftReading());
  int saved = 0;
  if (view == vsIcon) {
    flags = Slistview::IconTextFlags(flags);
    if (Selected) {
      // DT_CALCRECT measures without drawing. The label shrinks to the wrapped text plus 2, so the
      // highlight ends below the last line, but it never grows past the label itself.
      RECT calc{t.Left, t.Top, t.Right, t.Bottom};
      DrawTextA(c->Handle(), Item->Caption().c_str(), -1, &calc, flags | DT_CALCRECT);
      t.Bottom = std::min<Integer>(calc.bottom + 2, t.Bottom);
    }
  } else if (view == vsReport) {
    flags |= DT_END_ELLIPSIS;
    // An item's bounds in a report span the whole row, so the clip keeps caption, check box and
    // image inside column 0. The saved state is restored before the sub-items.
    saved = SaveDC(c->Handle());
    IntersectClipRect(c->Handle(), k.Left, k.Top, k.Left + W0, k.Bottom);
  }
  TRect q = t;
  if (Selected) {
    q = Slistview::SelectionRect(t, Sgraphutils::acTextWidth(c, Item->Caption()), view == vsIcon);
    const TRect plain{t.Left, t.Top, std::min(t.Right, t.Left + q.Width()), t.Bottom};
    if (S == -1 || !m) {
      c->Brush()->SetColor(m ? m->GetHighLightColor(State.Contains(cdsFocused)) : TColor(clHighlight));
      c->FillRect(plain);
      // The next item clears its background with this brush, so the list's colour has to be back
      // in it.
      c->Brush()->SetColor(Color());
      SetBkMode(c->Handle(), TRANSPARENT);
    } else {
      TRect h = plain;
      // From version 6 on the skinned selection covers the whole item instead of the caption
      // alone, in a report cut to column 0.
      if (Windows6()) {
        h = B;
        if (view == vsReport) h.Right = h.Left + W0;
      }
      TCacheInfo ci;
      ci.Ready = false;
      ci.BackColor = Color();
      // No fill colour is given, so the selection is painted over what the canvas already holds.
      ThroughBitmap(c, h, nullptr, [&](TBitmap* bmp) {
        Sgraphutils::PaintItem(S, "SELECTION", ci, true, FocusedNow() ? 1 : 0, {0, 0, h.Width(), h.Height()},
                               TPoint{0, 0}, bmp, m);
        if (Hot) BlendHot(bmp, h, BorderStyle() != bsNone ? 1 + (Ctl3D() ? 1 : 0) : 0);
      });
    }
  } else {
    S = -1;
  }
  if (view != vsIcon) {
    t.Left += 2;
    t.Right -= 1;
  }
  AnsiString shown = Item->Caption();
  // Only icon captions wrap, so only they can grow too high. One that is selected and not hot
  // keeps its full text, cut by the drawing flags if need be.
  if (view == vsIcon && (!Selected || Hot)) {
    const Integer room = t.Height();
    // A text fits when its height, wrapped at the label's width, is no more than the label's.
    shown = Slistview::ShortenCaption(shown, [&](const AnsiString& s) {
      RECT calc{t.Left, t.Top, t.Right, t.Bottom};
      DrawTextA(c->Handle(), s.c_str(), -1, &calc, flags | DT_CALCRECT);
      return calc.bottom - calc.top <= room;
    });
  }
  DrawCaption(c, shown, t, flags, S, Selected, Hot, false);
  // The skin's selection shows the focus through its state, so the dotted frame is drawn only
  // without a section.
  if (Selected && FocusedNow() && S == -1) c->DrawFocusRect(q);
  // State image or check box.
  Integer w = 0;
  TCacheInfo ci;
  ci.Ready = false;
  ci.BackColor = Color();
  if (StateImages()) {
    // State images appear here in the list view only. Once the list has state images, no check box
    // is drawn in any view.
    if (view == vsList && Item->StateIndex() >= 0 && Item->StateIndex() < StateImages()->Count()) {
      const TRect cell{k.Left, k.Top, k.Left + StateImages()->Width() + 2, k.Bottom};
      ThroughBitmap(c, cell, nullptr,
                    [&](TBitmap* bmp) { StateImages()->Draw(bmp->Canvas(), 0, 0, Item->StateIndex()); });
      w = cell.Width();
    }
  } else if (Checkboxes()) {
    w = Sgraphutils::CheckWidth(m) + 2;
    TRect cell;
    if (view == vsIcon) {
      if (Item->ImageIndex() >= 0 && LargeImages()) {
        const TRect i = Item->DisplayRect(drIcon);
        // From version 6 on box and image are centred as a pair: in an icon cell 80 wide, with an
        // image of 32 and w = 15, the box starts at (80 - 32 - 15) / 2 = 16 and the image at 31.
        // Before that the image is centred alone at 24 and the box goes to its left, at 7.
        const Integer left = Windows6() ? i.Left + (i.Width() - LargeImages()->Width() - w) / 2
                                        : i.Left + (i.Width() - LargeImages()->Width()) / 2 - w - 2;
        cell = {left, i.Bottom - w, left + w, i.Bottom};
      } else {
        const Integer left = k.Left + (k.Width() - w - 2) / 2 - w;
        const Integer top = Windows6() ? k.Top + 4 : l.Top - w - 6;
        cell = {left, top, left + w, top + w};
      }
    } else {
      cell = {k.Left + 3, k.Top, k.Left + 3 + w, k.Bottom};
    }
    const TCheckBoxState st = Item->Checked() ? cbChecked : cbUnchecked;
    ThroughBitmap(c, cell, nullptr, [&](TBitmap* bmp) {
      Sgraphutils::acDrawCheck({0, 0, cell.Width(), cell.Height()}, st, true, bmp, ci, m);
    });
  }
  // Item image.
  TCustomImageList* images = GetImageList();
  const Integer idx = Item->ImageIndex();
  if (idx >= 0 && images && idx < images->Count()) {
    TRect j = Item->DisplayRect(drIcon);
    if (!j.IsEmpty()) {
      // The check box counts in the centring only from version 6 on and outside the list and
      // report views. This has to match the place given to the box above.
      if (!Windows6())
        j.Left += (j.Width() - images->Width()) / 2;
      else if (view == vsList || view == vsReport)
        j.Left += (j.Width() - images->Width()) / 2;
      else
        j.Left += (j.Width() - images->Width() - w) / 2 + w;
      j.Top += (j.Height() - images->Height()) / 2;
      if (!Selected) {
        c->Brush()->SetColor(Color());
        c->FillRect(j);
      }
      images->Draw(c, j.Left, j.Top, idx, Selected && FocusedNow() ? dsFocus : dsNormal, itImage, true);
    }
  }
  if (view == vsReport) {
    // The column 0 clip has to go first, or the grid lines and sub-items to its right would be cut
    // away.
    RestoreDC(c->Handle(), saved);
    if (GridLines() && !CaptureWindow()) {
      c->Pen()->SetColor(TColor(clBtnFace));
      c->MoveTo(0, B.Bottom - 1);
      c->LineTo(Width(), B.Bottom - 1);
      Integer x = 0;
      for (Integer i = 1; i < Columns()->Count(); ++i) {
        x += Column(i - 1)->Width();
        c->MoveTo(x, B.Top);
        c->LineTo(x, B.Bottom);
      }
    }
    for (Integer i = 1; i < Columns()->Count(); ++i) {
      if (Item->SubItems()->Count() < i) continue;
      bool dd = true;
      NewAdvancedCustomDrawSubItem(this, Item, i - 1, State, Stage, dd, nullptr);
    }
  }
  DefaultDraw = false;
}

// Paints one sub-item of a report. SubItem counts from 0 and belongs to column SubItem + 1, the
// number the handlers get. Bmp is the selected row's bitmap, with the row's corner as its origin,
// or null to draw on the list's canvas.
void TsCustomListView::NewAdvancedCustomDrawSubItem(TCustomListView* Sender, TListItem* Item, Integer SubItem,
                                                    TCustomDrawState State, TCustomDrawStage Stage,
                                                    bool& DefaultDraw, TBitmap* Bmp) {
  if (ViewStyle() != vsReport || Designing()) return;
  TCanvas* c = Canvas();
  // A handler or an earlier cell may have left another colour in the brush, and the cell is filled
  // with it below.
  c->Brush()->SetColor(Color());
  const bool rowBitmap = RowSelect() && Bmp;
  // Outside the row bitmap the program's handlers come first; either can clear DefaultDraw to keep
  // the cell for itself.
  if (!rowBitmap) {
    if (OnAdvancedCustomDrawSubItem)
      OnAdvancedCustomDrawSubItem(Sender, Item, SubItem + 1, State, Stage, DefaultDraw);
    if (!DefaultDraw) return;
    if (OnCustomDrawSubItem) OnCustomDrawSubItem(Sender, Item, SubItem + 1, State, DefaultDraw);
    if (!DefaultDraw) return;
  }
  if (!Skinned() || (Stage != cdPrePaint && Stage != cdPostPaint)) return;
  const TRect b =
      painting_ && Item == paintItem_ ? paintItemBounds_ : ItemRect(Handle(), Item->Index(), LVIR_BOUNDS);
  if (b.IsEmpty()) return;
  TsSkinManager* m = skinData_->GetSkinManager();
  // The cell follows horizontal scrolling through b.Left: with widths 50 and 30 and b.Left at -20,
  // sub-item 0 runs from 30 to 60.
  TRect cell = Slistview::SubItemCell(b, ColumnLeft(SubItem + 1), ColumnWidth(SubItem + 1));
  TCanvas* surface = c;
  if (rowBitmap) {
    cell = Offset(cell, -b.Left, -b.Top);
    surface = Bmp->Canvas();
  } else {
    c->FillRect(cell);
  }
  // Sub-item image.
  if (SmallImages()) {
    const Integer idx = Item->SubItemImages(SubItem);
    if (idx != -1 && idx >= 0 && idx < SmallImages()->Count()) {
      SmallImages()->Draw(surface, cell.Left + 1, cell.Top + (cell.Height() - SmallImages()->Height()) / 2,
                          idx);
      // The text starts after the image; without a valid image it keeps the cell's start.
      cell.Left += SmallImages()->Width() + 2;
    }
  }
  cell.Left += 3;
  // A sub-item past the last column has no alignment to ask for and is set to the left.
  const TAlignment align =
      SubItem + 1 < Columns()->Count() ? Column(SubItem + 1)->Alignment() : taLeftJustify;
  const uint32_t flags = Slistview::SubItemTextFlags(Svclutils::GetStringFlags(this, align));
  const AnsiString text = Item->SubItems()->Get(SubItem);
  // Without a bitmap or a skin section the text takes the list canvas's font colour; the other
  // branch uses the selection's text colour.
  if (!rowBitmap || selectionIndex_ == -1) {
    // A disabled list writes in the mean of its font and background colours.
    if (!Enabled()) surface->Font()->SetColor(Sgraphutils::AverageColor(Font()->Color(), Color()));
    if (surface != c) surface->Brush()->SetStyle(bsClear);
    SelectFont(surface->Handle(), c->Font()->Handle());
    SetTextColor(surface->Handle(),
                 COLORREF(Graphics::ColorToRGB(Enabled() ? c->Font()->Color() : surface->Font()->Color())));
    // A brush colour other than the list's, such as one set by a handler, becomes the background
    // behind the text.
    if (surface->Brush()->Style() == bsClear || surface->Brush()->Color() == Color()) {
      SetBkMode(surface->Handle(), TRANSPARENT);
    } else {
      SetBkMode(surface->Handle(), OPAQUE);
      SetBkColor(surface->Handle(), COLORREF(Graphics::ColorToRGB(surface->Brush()->Color())));
    }
    Sgraphutils::acDrawText(surface->Handle(), text, cell, flags);
  } else {
    TCanvas* bc = Bmp->Canvas();
    // A custom font keeps its own colour on the selection too.
    const TColor fc = skinData_->CustomFont() ? c->Font()->Color() : m->GetHighLightFontColor(FocusedNow());
    if (!skinData_->CustomFont() && OnCustomDrawSubItem) {
      // The handler draws on the list's canvas and knows nothing of the row bitmap, so that canvas
      // borrows the bitmap's DC for the call. The lock keeps the DC from being released meanwhile.
      bc->Lock();
      HDC dc = bc->Handle();
      const int saved = SaveDC(dc);
      HDC old = c->Handle();
      // Maps client height to the bitmap: what the handler draws at y = b.Top lands on the first
      // line.
      SetWindowOrgEx(dc, 0, b.Top, nullptr);
      // Given in the shifted coordinates, so it has to follow the change of origin.
      IntersectClipRect(dc, 0, b.Top, cell.Right + 4, b.Bottom);
      c->SetHandle(dc);
      OnCustomDrawSubItem(Sender, Item, SubItem + 1, State, DefaultDraw);
      // The list's canvas gets its own DC back before the bitmap's is restored, so later drawing
      // goes to the window again.
      c->SetHandle(old);
      // Undoes origin and clip; without it the text below would be shifted up by b.Top.
      RestoreDC(dc, saved);
      bc->Unlock();
      if (!DefaultDraw) return;
    }
    // Copied after the handler has run, so a font it set on the list's canvas shows in the text;
    // the colour still comes from fc.
    bc->Font()->Assign(c->Font());
    bc->Font()->SetColor(Enabled() ? fc : Sgraphutils::AverageColor(fc, Color()));
    bc->Brush()->SetStyle(bsClear);
    SetBkMode(bc->Handle(), TRANSPARENT);
    SelectFont(bc->Handle(), bc->Font()->Handle());
    SetTextColor(bc->Handle(), COLORREF(Graphics::ColorToRGB(bc->Font()->Color())));
    Sgraphutils::acDrawText(bc->Handle(), text, cell, flags);
  }
  DefaultDraw = false;
}
