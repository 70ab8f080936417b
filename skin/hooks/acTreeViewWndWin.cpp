/*
 * Gives two kinds of tree the skin's look. The common tree view is coloured through a window
 * message and its owner's font, while the virtual tree is reached through published properties
 * looked up by name. For the virtual tree, SaveStdParams has to run before SetSkinParams, because
 * RestoreStdParams puts back what was saved and unhooks the header events. Its frame, print and
 * scroll messages are handled here, and its header calls back into AdvancedHeaderDraw for each
 * item. RefreshTreeScrolls creates or removes the tree view wrapper as skinning goes on or off.
 */
#include "skin/hooks/acTreeViewWndWin.h"

#include <algorithm>
#include <memory>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/ComCtrlsViews.h"
#include "classlib/win/Graphics.h"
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
#include "skin/hooks/acScrollWin.h"

using Actreeviewwnd::TacTreeApply;
using Actreeviewwnd::TacTreeColours;
using Actreeviewwnd::TreeApply;
using Graphics::ColorToRGB;
using Skinhookshelpers::Visible;

namespace {

void RedrawAll(HWND h) {
  // RDW_FRAME takes in the non-client area, where a virtual tree has its header, and RDW_UPDATENOW
  // paints before the call returns.
  RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

// Published properties by name; a name the object lacks is skipped.
TObject* Sub(TObject* o, const char* name) {
  // A null object gives null, so calls can be nested, as in the font of a header that may not
  // exist.
  return o && Typinfo::HasProperty(o, name) ? Typinfo::GetObjectProp(o, name) : nullptr;
}
TColor GetColour(TObject* o, const char* name) {
  // A missing property reads as 0, which is also black; the caller cannot tell the two apart.
  return o && Typinfo::HasProperty(o, name) ? TColor(Typinfo::GetOrdProp(o, name)) : TColor(0);
}
void SetColour(TObject* o, const char* name, TColor c) {
  if (o && Typinfo::HasProperty(o, name)) Typinfo::SetOrdProp(o, name, c);
}

}  // namespace

// ---------------------------------------------------------------------------
TacTreeViewWnd::TacTreeViewWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                               const std::string& ASection, bool Repaint)
    : TacEditWnd(AHandle, ASkinData, ASkinManager, ASection, Repaint) {}

void TacTreeViewWnd::SetSkinParams() {
  // Set before the early exits, so PrepareFrame does not call again just because nothing could be
  // written.
  SkinParamsSet = true;
  if (Detached || !IsWindow(WindowHandle)) return;
  Actreeviewwnd::TacTreeColourFacts f;
  f.DialogMode = InDialogMode;
  f.HasSkinData = SkinData != nullptr;
  f.WindowColor = TColor(GetSysColor(COLOR_WINDOW));
  TsSkinManager* m = SkinData ? SkinData->GetSkinManager() : nullptr;
  if (!InDialogMode) {
    // Outside a dialog the colours come from the section, so without a valid one the tree keeps
    // what it has.
    if (!m || !m->IsValidSkinIndex(SkinData->SectionIndex)) return;
    const TsGeneralData& sec = m->Sections[size_t(SkinData->SectionIndex)];
    f.StateCount = sec.StateCount;
    // The normal state always: the colours are given once (the first paint,
    // a refresh), and a focus or hover of that moment would stay.
    f.Active = false;
    f.Color = sec.Color;
    f.HotColor = sec.HotColor;
    f.FontColor = sec.FontColor.Color;
    f.HotFontColor = sec.HotFontColor.Color;
  }
  const TacTreeColours c = TreeColours(f);
  if (!c.Known) return;
  TControl* owner = OwnerControl();
  const TacTreeApply a =
      TreeApply(owner != nullptr, SkinData && SkinData->CustomColor(), SkinData && SkinData->CustomFont(),
                owner ? owner->Color() : TColor(0), c.Back);
  if (a.SetFont && owner) owner->Font()->SetColor(c.Font);
  // The message takes a plain RGB value, while a TColor may stand for a system colour, so it is
  // resolved first.
  if (a.SetBack) SendMessageA(WindowHandle, TVM_SETBKCOLOR, 0, LPARAM(ColorToRGB(c.Back)));
}

void TacTreeViewWnd::RestoreStdParams() {
  TacEditWnd::RestoreStdParams();
  // The background is set to the system's window colour as it is at this moment, not to a saved
  // one.
  if (Visible(WindowHandle)) SendMessageA(WindowHandle, TVM_SETBKCOLOR, 0, LPARAM(GetSysColor(COLOR_WINDOW)));
}

void TacTreeViewWnd::EraseBkgnd(TMessage& Message) {
  const HWND h = WindowHandle;
  auto* tree = dynamic_cast<TCustomTreeView*>(OwnerControl());
  if (tree && tree->OnAdvancedCustomDraw) {
    // The application draws the tree itself: it erases as it always did.
    Message.Result = CallPrevWndProc(h, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  TsSkinManager* m = SkinData->GetSkinManager();
  if (!m) {
    TacEditWnd::acWndProc(Message);
    return;
  }
  // The flag is brought up to date before it is tested on the next line.
  SkinData->SetUpdating(SkinData->GetUpdating());
  // During an update nothing is filled, yet the message still counts as handled and does not reach
  // the tree.
  if (!SkinData->UpdatingFlag) {
    if (SkinData->BackgroundStale) Acsbutils::PrepareCache(SkinData, h, InDialogMode);
    // This default holds in dialog mode and when the section is not valid.
    TColor c = TColor(GetSysColor(COLOR_WINDOW));
    if (!InDialogMode && m->IsValidSkinIndex(SkinData->SectionIndex))
      c = TColor(ColorToRGB(m->Sections[size_t(SkinData->SectionIndex)].Color));
    auto* given = reinterpret_cast<HDC>(Message.WParam);
    // The erase message carries its device context in WParam; one is fetched, and later released,
    // only when that is null.
    HDC dc = given ? given : GetWindowDC(h);
    if (dc) {
      RECT r{0, 0, WindowExtent.cx, WindowExtent.cy};
      // WindowExtent is empty until the window has been measured, so the client rectangle stands
      // in for it.
      if (r.right <= 0 || r.bottom <= 0) GetClientRect(h, &r);
      HBRUSH b = CreateSolidBrush(COLORREF(c));
      FillRect(dc, &r, b);
      DeleteObject(b);
      if (!given) ReleaseDC(h, dc);
    }
  }
  Message.Result = 0;
}

void TacTreeViewWnd::acWndProc(TMessage& Message) {
  // EraseBkgnd uses SkinData without a test, so a wrapper without it must not get that far.
  if (!SkinData) {
    TacEditWnd::acWndProc(Message);
    return;
  }
  if (Message.Msg == WM_ERASEBKGND) {
    EraseBkgnd(Message);
    return;
  }
  // Kept aside because the base handler receives Message by reference and may change it.
  const UINT msg = Message.Msg;
  TacEditWnd::acWndProc(Message);
  // The tree keeps the capture of a click on an item's button otherwise.
  if (msg == WM_LBUTTONUP && !Detached && GetCapture() == WindowHandle) ReleaseCapture();
}

// ---------------------------------------------------------------------------
TacVirtualTreeViewWnd::TacVirtualTreeViewWnd(HWND AHandle, TsCommonData* ASkinData,
                                             TsSkinManager* ASkinManager, const std::string& ASection,
                                             bool Repaint)
    : TacEditWnd(AHandle, ASkinData, ASkinManager, ASection, Repaint) {}

void TacVirtualTreeViewWnd::SaveStdParams() {
  TacEditWnd::SaveStdParams();
  TControl* c = OwnerControl();
  if (TObject* vet = Sub(c, "VETColors")) {
    SavedCompressedTextColor = GetColour(vet, "CompressedTextColor");
    SavedFileTextColor = GetColour(vet, "FileTextColor");
    SavedFolderTextColor = GetColour(vet, "FolderTextColor");
  }
  TObject* header = Sub(c, "Header");
  // Without a header or its options this is false; RestoreStdParams makes the same two tests
  // before it uses the value.
  SavedOwnerDraw = header && Typinfo::HasProperty(header, "Options") &&
                   Typinfo::SetPropContains(header, "Options", "hoOwnerDraw");
}

void TacVirtualTreeViewWnd::SetSkinParams() {
  TacEditWnd::SetSkinParams();
  TControl* c = OwnerControl();
  TsSkinManager* m = SkinData ? SkinData->GetSkinManager() : nullptr;
  if (!c || !m) return;
  if (TObject* vet = Sub(c, "VETColors")) {
    const TColor font = m->IsValidSkinIndex(SkinData->SectionIndex)
                            ? m->Sections[size_t(SkinData->SectionIndex)].FontColor.Color
                            : 0;
    for (const char* name : {"CompressedTextColor", "FileTextColor", "FolderTextColor"})
      SetColour(vet, name, font);
  }
  TObject* header = Sub(c, "Header");
  EventProp = Typinfo::GetPropInfo(c, "OnAdvancedHeaderDraw");
  // The event is taken only while it is free. If the application has its own handler, that stays,
  // and neither the query event nor hoOwnerDraw is touched.
  if (EventProp && EventProp->Kind() == Typinfo::tkMethod && !Typinfo::GetMethodProp(c, EventProp)) {
    Typinfo::SetMethodProp(c, EventProp, System::MethodOf<&TacVirtualTreeViewWnd::AdvancedHeaderDraw>(this));
    EventProp = Typinfo::GetPropInfo(c, "OnHeaderDrawQueryElements");
    if (EventProp && EventProp->Kind() == Typinfo::tkMethod) {
      if (!Typinfo::GetMethodProp(c, EventProp))
        Typinfo::SetMethodProp(c, EventProp,
                               System::MethodOf<&TacVirtualTreeViewWnd::HeaderDrawQueryElements>(this));
      // The virtual tree raises its header drawing events only with hoOwnerDraw set, so the
      // handlers alone would do nothing.
      if (header && Typinfo::HasProperty(header, "Options") &&
          !Typinfo::SetPropContains(header, "Options", "hoOwnerDraw"))
        Typinfo::SetSetProp(
            header, "Options",
            Typinfo::GetSetProp(header, "Options") +
                (Typinfo::GetSetProp(header, "Options").empty() ? "hoOwnerDraw" : ",hoOwnerDraw"));
    }
  }
  // The info column also marks the trees whose header colours are changed; others keep theirs.
  if (TObject* column = Sub(c, "PaintInfoColumn")) {
    SetColour(column, "Color", m->GetGlobalColor());
    if (Typinfo::HasProperty(column, "Style")) Typinfo::SetOrdProp(column, "Style", 1);
    SetColour(header, "Color", m->GetActiveEditColor());
    SetColour(Sub(header, "Font"), "Color", m->GetGlobalFontColor());
    // Asking a control for its handle can create the window, so HandleAllocated is tested first.
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->HandleAllocated()) RedrawAll(w->Handle());
  }
}

void TacVirtualTreeViewWnd::RestoreStdParams() {
  TacEditWnd::RestoreStdParams();
  TControl* c = OwnerControl();
  if (!c) return;
  if (TObject* vet = Sub(c, "VETColors")) {
    SetColour(vet, "CompressedTextColor", SavedCompressedTextColor);
    SetColour(vet, "FileTextColor", SavedFileTextColor);
    SetColour(vet, "FolderTextColor", SavedFolderTextColor);
  }
  for (const char* name : {"OnAdvancedHeaderDraw", "OnHeaderDrawQueryElements"}) {
    const Typinfo::TPropInfo* p = Typinfo::GetPropInfo(c, name);
    // Only a handler that points at this wrapper is cleared. One the application has set stays,
    // and none is left calling an object that is gone.
    if (p && p->Kind() == Typinfo::tkMethod && Typinfo::GetMethodProp(c, p).Object() == this)
      Typinfo::SetMethodProp(c, p, TMethod{});
  }
  TObject* header = Sub(c, "Header");
  if (header && Typinfo::HasProperty(header, "Options")) {
    std::string opts = Typinfo::GetSetProp(header, "Options");
    const bool has = Typinfo::SetPropContains(header, "Options", "hoOwnerDraw");
    // The options are written only if the flag differs from the saved one, so other changes made
    // meanwhile survive.
    if (has != SavedOwnerDraw) {
      if (SavedOwnerDraw) {
        opts += opts.empty() ? "hoOwnerDraw" : ",hoOwnerDraw";
      } else {
        // Reached only when the flag is present, so the search finds it.
        const size_t at = opts.find("hoOwnerDraw");
        opts.erase(at, std::string("hoOwnerDraw").size());
        // Cutting a name from the middle leaves two commas: "hoA,hoOwnerDraw,hoB" becomes
        // "hoA,,hoB" and then "hoA,hoB". The two lines after this drop a comma left at the start
        // or the end.
        opts.erase(std::unique(opts.begin(), opts.end(), [](char a, char b) { return a == ',' && b == ','; }),
                   opts.end());
        if (!opts.empty() && opts.front() == ',') opts.erase(0, 1);
        if (!opts.empty() && opts.back() == ',') opts.pop_back();
      }
      Typinfo::SetSetProp(header, "Options", opts);
    }
  }
  if (TObject* column = Sub(c, "PaintInfoColumn")) {
    if (Typinfo::HasProperty(c, "Themed")) Typinfo::SetOrdProp(c, "Themed", 1);
    // SaveStdParams keeps no copy of these colours, so the system's button colours are written.
    SetColour(column, "Color", clBtnFace);
    SetColour(header, "Color", clBtnFace);
    SetColour(Sub(header, "Font"), "Color", clBtnText);
  }
}

TSize TacVirtualTreeViewWnd::GetBorderDimensions() {
  return Actreeviewwnd::BorderDimensions(
      uint32_t(GetWindowLongA(WindowHandle, GWL_STYLE)), uint32_t(GetWindowLongA(WindowHandle, GWL_EXSTYLE)),
      TSize{GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME)},
      TSize{GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE)});
}

void TacVirtualTreeViewWnd::HeaderDrawQueryElements(TPersistent*, THeaderPaintInfo&,
                                                    THeaderPaintElements& Elements) {
  // The tree's set is replaced, not added to; the header glyph is not in it and stays with the
  // tree.
  Elements = Actreeviewwnd::QueriedElements;
}

// Draws one header item in steps: a call with the background element paints only that and returns,
// and a later call adds text, arrow or drop mark on top. Each step is built in a bitmap of the
// item's size and copied to the target in one go.
void TacVirtualTreeViewWnd::AdvancedHeaderDraw(TPersistent*, THeaderPaintInfo& PaintInfo,
                                               THeaderPaintElements Elements) {
  if (!SkinData || !SkinData->Skinned(false) || InScrollMessage || !PaintInfo.TargetCanvas) return;
  TsSkinManager* m = Sskinmanager::DefaultManager;
  if (!m) return;
  TCanvas* canvas = PaintInfo.TargetCanvas;
  const TRect pr = PaintInfo.PaintRectangle;
  if (!PaintInfo.Column) {
    // Right of the last column: the tree's own colour.
    if (SkinData->SectionIndex >= 0 && m->IsValidSkinIndex(SkinData->SectionIndex)) {
      HBRUSH b = CreateSolidBrush(COLORREF(ColorToRGB(m->Sections[size_t(SkinData->SectionIndex)].Color)));
      RECT r{pr.Left, pr.Top, pr.Right, pr.Bottom};
      FillRect(canvas->Handle(), &r, b);
      DeleteObject(b);
    }
    return;
  }
  // A skin without a header section lends its button look.
  const char* name = m->GetSkinIndex("COLHEADER") >= 0 ? "COLHEADER" : "BUTTON";
  const Integer section = m->GetSkinIndex(name);
  const Integer state = Actreeviewwnd::HeaderItemState(PaintInfo.IsDownIndex, PaintInfo.IsHoverIndex);
  // An inverted rectangle would give a negative size, so it counts as empty.
  const Integer w = std::max(0, pr.Width()), h = std::max(0, pr.Height());
  std::unique_ptr<TBitmap> bmp(Sgraphutils::CreateBmp32(w, h));
  const HDC target = canvas->Handle();
  if (Elements.Contains(hpeBackground)) {
    // The item's place in the tree is passed along so that the background behind it is taken from
    // the matching part of the cache.
    TCacheInfo ci = Acntutils::MakeCacheInfo(SkinData->CacheBitmap, pr.Left, pr.Top);
    Sgraphutils::PaintItem(section, name, ci, true, state, Rect(0, 0, w, h), Point(0, 0), bmp.get(), m);
    BitBlt(target, pr.Left, pr.Top, w, h, bmp->Canvas()->Handle(), 0, 0, SRCCOPY);
    return;
  }
  // Starts from what is already on the target, the background of the earlier step; otherwise the
  // final copy would wipe it out.
  BitBlt(bmp->Canvas()->Handle(), 0, 0, w, h, target, pr.Left, pr.Top, SRCCOPY);
  TObject* header = Sub(OwnerControl(), "Header");
  if (auto* font = dynamic_cast<TFont*>(Sub(header, "Font"))) bmp->Canvas()->Font()->Assign(font);
  const std::string text = Typinfo::HasProperty(PaintInfo.Column, "Text")
                               ? Typinfo::GetStrProp(PaintInfo.Column, "Text")
                               : std::string();
  TRect tr = PaintInfo.TextRectangle;
  // From the target's coordinates to the bitmap's: text starting at 106 in an item starting at 100
  // goes to 6.
  tr = Rect(tr.Left - pr.Left, tr.Top - pr.Top, tr.Right - pr.Left, tr.Bottom - pr.Top);
  // With a drop mark the caption is written further down with other flags, so it is left out here
  // to avoid drawing it twice.
  if (Elements.Contains(hpeText) && !Elements.Contains(hpeDropMark) && !text.empty())
    Sgraphutils::acWriteTextEx(bmp->Canvas(), text.c_str(), true, tr, 0, section, state != 0, m);
  if (Elements.Contains(hpeSortGlyph) && PaintInfo.ShowSortGlyph) {
    const Integer dir = header && Typinfo::HasProperty(header, "SortDirection")
                            ? Integer(Typinfo::GetOrdProp(header, "SortDirection"))
                            : 0;
    // Direction 0, also assumed when the header has no such property, takes the bar's first arrow
    // and any other value the second.
    const Acsbutils::TPieceSkin s = Acsbutils::PieceSkin(
        m, dir == 0 ? Acsbutils::TacBarPiece::FirstArrow : Acsbutils::TacBarPiece::SecondArrow, true);
    if (m->IsValidImgIndex(s.glyph)) {
      const TsMaskData& md = m->Images[size_t(s.glyph)];
      TacRaster raster = Acraster::RasterOf(bmp.get());
      TacRaster holder;
      const TacBGRaster bg = Salphagraph::BGOf(Acntutils::MakeCacheInfo(bmp.get()), holder);
      Salphagraph::DrawSkinGlyph(
          raster, Point(PaintInfo.SortGlyphPos.X - pr.Left, (h - Smaskdata::HeightOfImage(md)) / 2), state, 1,
          Skinpaintmanager::ImageOfOwner(md), bg);
    }
  }
  if (Elements.Contains(hpeDropMark) && !text.empty()) {
    const bool wrap = Typinfo::HasProperty(PaintInfo.Column, "Options") &&
                      Typinfo::SetPropContains(PaintInfo.Column, "Options", "coWrapCaption");
    Sgraphutils::acWriteTextEx(bmp->Canvas(), text.c_str(), true, tr, Actreeviewwnd::DropMarkTextFlags(wrap),
                               section, state != 0, m);
  }
  BitBlt(target, pr.Left, pr.Top, w, h, bmp->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TacVirtualTreeViewWnd::PrepareFrame() {
  // A cache that is still good is kept as it is. For a stale one the colours are written first, if
  // that has not been done yet.
  if (SkinData->BackgroundStale) {
    if (!SkinParamsSet) SetSkinParams();
    Acsbutils::PrepareCache(SkinData, WindowHandle, InDialogMode);
  }
}

void TacVirtualTreeViewWnd::NCPaint(TMessage& Message) {
  const HWND h = WindowHandle;
  // Set ahead of the early exits, so a hidden or updating window also answers 0.
  Message.Result = 0;
  if (!Visible(h)) return;
  Acsbutils::InitCtrlData(h, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent, PosInParent);
  SkinData->SetUpdating(SkinData->GetUpdating());
  if (SkinData->UpdatingFlag) return;
  PrepareFrame();
  Acsbutils::UpdateWndCorners(SkinData, 0, this);
  HDC dc = GetWindowDC(h);
  if (!dc) return;
  if (TBitmap* cache = SkinData->CacheBitmap)
    Sgraphutils::BitBltBorder(dc, 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0,
                              EdgeLeft);
  // The header lies in the tree's frame: its own painting, into the frame.
  LPARAM none = 0;
  // Goes straight to the previous window procedure; sent as an ordinary message it would come back
  // through acWndProc into Print.
  CallPrevWndProc(h, WM_PRINT, reinterpret_cast<WPARAM>(dc), none);
  // Drawn after the tree's own output so that it ends up on top.
  Acsbutils::Ac_NCDraw(this, h, dc);
  ReleaseDC(h, dc);
}

void TacVirtualTreeViewWnd::Print(TMessage& Message) {
  const HWND h = WindowHandle;
  if (!SkinData) return;
  // Printing must give a picture even in the middle of an update, so the updating state is lifted
  // first.
  SkinData->SetUpdating(false);
  PrepareFrame();
  auto* dc = reinterpret_cast<HDC>(Message.WParam);
  if (!dc) return;
  TObject* header = Sub(OwnerControl(), "Header");
  const bool headerShown = header && Typinfo::HasProperty(header, "Options") &&
                           Typinfo::SetPropContains(header, "Options", "hoVisible");
  const Integer headerHeight =
      header && Typinfo::HasProperty(header, "Height") ? Integer(Typinfo::GetOrdProp(header, "Height")) : 0;
  const TPoint at = Actreeviewwnd::PrintOrigin(EdgeLeft, headerShown, headerHeight);
  const int saved = SaveDC(dc);
  // A negative window origin moves drawing right and down: with at (2, 22), the client's corner
  // lands at (2, 22).
  OffsetWindowOrgEx(dc, -at.X, -at.Y, nullptr);
  LPARAM none = 0;
  CallPrevWndProc(h, WM_PRINTCLIENT, Message.WParam, none);
  // The shift has to be undone before the full print below, which counts from the window's corner.
  RestoreDC(dc, saved);
  Message.Result = CallPrevWndProc(h, Message.Msg, Message.WParam, Message.LParam);
  Acsbutils::UpdateWndCorners(SkinData, 0, this);
  // The border comes after both prints, since the tree's own frame would otherwise cover it.
  if (TBitmap* cache = SkinData->CacheBitmap)
    Sgraphutils::BitBltBorder(dc, 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0,
                              EdgeLeft);
  Acsbutils::Ac_NCDraw(this, h, dc);
}

// Brings the control's scroll data in line with the skinned bar before the tree handles the
// scroll, and keeps a vertical scroll from being painted in pieces.
void TacVirtualTreeViewWnd::ThumbTrack(TMessage& Message) {
  const bool vertical = Message.Msg == WM_VSCROLL;
  TacScrollBar* bar = vertical ? VertBar : HorzBar;
  // Only the low word holds the scroll code; the high word carries a position cut to 16 bits, so
  // the full value is taken from the bar.
  if (LOWORD(Message.WParam) == SB_THUMBTRACK && bar) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
    si.nMin = bar->Info.nMin;
    si.nMax = bar->Info.nMax;
    si.nPage = bar->Info.nPage;
    // SetScrollInfo ignores nTrackPos, so it is nPos that carries the dragged position to the
    // control.
    si.nPos = si.nTrackPos = bar->Info.nTrackPos;
    // FALSE keeps the control's own bar from being redrawn.
    SetScrollInfo(WindowHandle, vertical ? SB_VERT : SB_HORZ, &si, FALSE);
  }
  if (!vertical) {
    TacEditWnd::acWndProc(Message);
    return;
  }
  // Redrawing is off while the tree scrolls, so the rows and the frame then appear together.
  SendMessageA(WindowHandle, WM_SETREDRAW, 0, 0);
  TacEditWnd::acWndProc(Message);
  SendMessageA(WindowHandle, WM_SETREDRAW, 1, 0);
  // Turning redrawing back on paints nothing by itself, so the whole window is redrawn here.
  if (auto* w = dynamic_cast<TWinControl*>(OwnerControl()); w && w->HandleAllocated()) RedrawAll(w->Handle());
}

void TacVirtualTreeViewWnd::acWndProc(TMessage& Message) {
  // Without an active skin all messages go to the base class, including those handled below.
  if (SkinData && SkinData->Skinned(false)) {
    switch (Message.Msg) {
      case WM_NCPAINT:
        NCPaint(Message);
        return;
      case WM_PRINT:
        Print(Message);
        return;
      case WM_HSCROLL:
      case WM_VSCROLL:
        ThumbTrack(Message);
        return;
      // Dropped with Result as it came: neither the base class nor the tree gets to erase.
      case WM_ERASEBKGND:
        return;
      default:
        break;
    }
  }
  TacEditWnd::acWndProc(Message);
}

// ---------------------------------------------------------------------------
namespace Acsbutils {

void RefreshTreeScrolls(TsCommonData* SkinData, TacScrollWnd*& ListSW) {
  if (!SkinData) return;
  if (!SkinData->Skinned(false)) {
    // Without a skin the wrapper is taken down and no new one is made.
    if (ListSW) UninitializeACScroll(ListSW->WindowHandle, true, false, ListSW);
    return;
  }
  // A detached wrapper no longer serves the window, so it is removed first; a new one is made
  // below only if ListSW is null by then.
  if (ListSW && ListSW->Detached) UninitializeACScroll(ListSW->WindowHandle, true, false, ListSW);
  auto* c = dynamic_cast<TWinControl*>(SkinData->HostControl);
  // An existing wrapper is kept, and a host without a window waits for a later call, as a wrapper
  // needs a handle.
  if (ListSW || !c || !c->HandleAllocated()) return;
  ListSW = System::Create<TacTreeViewWnd>(c->Handle(), SkinData, SkinData->GetSkinManager(),
                                          SkinData->SkinSection(), true);
}

}  // namespace Acsbutils

namespace Actreeviewwnd {

void Initialization() {
  Acwrapperkinds::Register(tpTreeView, Acwrapperkinds::BothPaths<TacTreeViewWnd>());
  // The virtual tree is wrapped on the adapter path only, so its dialog slot stays empty, while
  // the common tree view uses both.
  Acwrapperkinds::Register(tpVirtualTree, {Acwrapperkinds::AdapterWrapper<TacVirtualTreeViewWnd>, nullptr});
}

void Finalization() {
  // An empty entry replaces each registration, so both kinds are left without a wrapper.
  Acwrapperkinds::Register(tpTreeView, {});
  Acwrapperkinds::Register(tpVirtualTree, {});
}

}  // namespace Actreeviewwnd
