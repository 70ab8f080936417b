/*
 * Skins combo boxes, their lists and a foreign combo edit by handling their window messages. On a
 * paint the previous window procedure runs first, then a skinned ring and the button are laid over
 * it from a cached bitmap; a print is drawn whole from that cache. The combo learns its list's
 * handle from a colour request, gives the list its own wrapper there and releases it later. The
 * foreign edit also wraps a list box found among its control's children. BackgroundStale links
 * these paths: changes of state set it, and preparing a cache clears it.
 */
#include "skin/hooks/acComboWndWin.h"

#include <algorithm>
#include <memory>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Graphics.h"
#include "classlib/win/Messages.h"
#include "classlib/win/StdCtrls.h"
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
#include "skin/graphics/sGraphUtilsWin.h"
#include "skin/hooks/SkinHooksHelpersWin.h"
#include "skin/hooks/acComboWnd.h"
#include "skin/hooks/acDialsWin.h"
#include "skin/hooks/acScrollMachine.h"

using Graphics::ColorToRGB;
using Skinhookshelpers::kExRtlReading;
using Skinhookshelpers::Visible;
using Smessages::SM_ALPHACMD;

namespace Acsbutils {
// One flag for all combo wrappers: the CBN_DROPDOWN and CBN_CLOSEUP branches of
// TacComboBoxWnd::acWndProc set and clear it, so DroppedDown answers for whichever combo is open,
// not just for the one asked.
bool ComboDropped = false;
}  // namespace Acsbutils

namespace {

// The wrapper whose list set ComboDropped: going while its list is down, it
// takes the flag down with it.
const TacComboBoxWnd* gDroppedBy = nullptr;

// The list's window procedure sets Tracking on the first and clears it on the second; between the
// two, a printed list keeps its own frame.
constexpr UINT kStartTrack = 0x1AE, kEndTrack = 0x1AF;
constexpr UINT kCnCommand = 0xBD11;

// Size of the whole window, frame included, to match the window coordinates that GetWindowDC draws
// in.
TSize WindowSize(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return TSize{r.right - r.left, r.bottom - r.top};
}

// The text of a combo's selected item; empty when the combo cannot give it.
std::string SelectedText(HWND h) {
  const LRESULT sel = SendMessageA(h, CB_GETCURSEL, 0, 0);
  // A negative index means that no item is selected. The window's own text is used then, which for
  // a combo with an edit field is what the user typed.
  if (sel < 0) return Acsbutils::GetWndTextA(h);
  const LRESULT len = SendMessageA(h, CB_GETLBTEXTLEN, WPARAM(sel), 0);
  if (len < 0) return std::string();
  // Items without strings answer their data, pointer sized.
  std::string buf(size_t(std::max<LRESULT>(len, LRESULT(sizeof(void*)))) + 1, '\0');
  // The buffer holds at least a pointer plus one byte: with 8-byte pointers a 3-character item
  // gets max(3, 8) + 1 = 9 bytes, so an answer of item data cannot run past the end.
  const LRESULT got = SendMessageA(h, CB_GETLBTEXT, WPARAM(sel), reinterpret_cast<LPARAM>(buf.data()));
  if (got < 0) return std::string();
  // Cuts the padding off. In the 9-byte case an answer of 3 leaves 3 characters, and an answer
  // above 8 is held to 8, so the resize cannot grow the string.
  buf.resize(std::min<size_t>(size_t(got), buf.size() - 1));
  return buf;
}

}  // namespace

// ---------------------------------------------------------------------------
TacComboBoxWnd::TacComboBoxWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                               const std::string& ASection, bool Repaint)
    : TacEditWnd(AHandle, ASkinData, ASkinManager, ASection.empty() ? std::string("COMBOBOX") : ASection,
                 Repaint) {
  // An extended combo is a shell around a real combo box, and this message returns the handle of
  // that inner window. For other classes ExInner is not set here.
  if (AHandle && Accombownd::IsExComboClass(Acdials::GetWndClassName(AHandle)))
    ExInner = reinterpret_cast<HWND>(SendMessageA(AHandle, CBEM_GETCOMBOCONTROL, 0, 0));
}

// Worked out afresh at every call, because the inner window or its wrapper can go while this one
// lives. Without a live inner wrapper of the combo kind, the extended combo paints itself as
// usual.
bool TacComboBoxWnd::InnerPaints() const {
  return ExInner && IsWindow(ExInner) && dynamic_cast<TacComboBoxWnd*>(Acsbutils::WrapperOf(ExInner));
}

TacComboBoxWnd::~TacComboBoxWnd() {
  if (gDroppedBy == this) {
    gDroppedBy = nullptr;
    Accombownd::ComboDropped = false;
  }
  FreeDropList();
  FreeListBrush();
}

// Read from the window each time, so a style changed at run time takes effect at the next call.
uint32_t TacComboBoxWnd::Style() const {
  return uint32_t(GetWindowLongA(WindowHandle, GWL_STYLE));
}

bool TacComboBoxWnd::DroppedDown() const {
  return Accombownd::ComboDropped;
}

TRect TacComboBoxWnd::ButtonRect() {
  const TSize s = WindowSize(WindowHandle);
  return Accombownd::ButtonRect(s.cx, s.cy, Style(), uint32_t(GetWindowLongA(WindowHandle, GWL_EXSTYLE)),
                                GetSystemMetrics(SM_CXVSCROLL));
}

// The mask type passed on is 0, which makes the divisor 1: the height given by HeightOfImage is
// used undivided. Without a manager or a valid image the answer is the fixed 16.
Integer TacComboBoxWnd::ButtonHeight() {
  TsSkinManager* m = SkinData->GetSkinManager();
  const Integer i = m ? Integer(m->FixedIndexes.ComboGlyphImage) : -1;
  if (!m || !m->IsValidImgIndex(i)) return Accombownd::ButtonHeight(false, 0, 0);
  const TsMaskData& md = m->Images[size_t(i)];
  return Accombownd::ButtonHeight(true, Smaskdata::HeightOfImage(md), 0);
}

Integer TacComboBoxWnd::ButtonState() {
  const HWND h = WindowHandle;
  // The list may not have asked for its colours yet: the combo knows.
  const bool shown = Visible(DropListWnd) || SendMessageA(h, CB_GETDROPPEDSTATE, 0, 0) != 0;
  // In a combo with an edit field the focus sits in the child edit and not in the combo, so a
  // focused child counts as active too.
  const HWND focus = GetFocus();
  const bool active = Scommondata::ControlIsActive(SkinData) || (focus && (focus == h || IsChild(h, focus)));
  const bool hot = Sskinmanager::DefaultManager && Sskinmanager::DefaultManager->HotWindow == h;
  return Accombownd::ButtonState(shown, active, hot);
}

// Draws the button over a copy of the cache and sends just the button's rectangle to DC. DC must
// have its origin at the window's corner, as a window DC has, because ButtonRect is in window
// coordinates. Without a cache, a manager or a button area nothing is drawn.
void TacComboBoxWnd::PaintButton(HDC DC) {
  TBitmap* cache = SkinData->CacheBitmap;
  TsSkinManager* m = SkinData->GetSkinManager();
  const TRect r = ButtonRect();
  if (!DC || !cache || cache->Width() < 1 || !m || r.IsEmpty()) return;
  const Integer state = ButtonState();
  // A scratch copy keeps the cache free of the button. Drawn into the cache itself, a pressed or
  // hot button would stay there and show through under the next state.
  std::unique_ptr<TBitmap> work(Sgraphutils::CreateBmp32(cache->Width(), cache->Height()));
  if (!work) return;
  HDC wdc = work->Canvas()->Handle();
  BitBlt(wdc, 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0, SRCCOPY);
  const auto& f = m->FixedIndexes;
  if (f.ComboBtnSection >= 0)
    Sgraphutils::PaintItem(f.ComboBtnSection, "COMBOBTN", Acntutils::MakeCacheInfo(work.get(), 0, 0), true,
                           state, r, r.TopLeft(), work.get(), m, f.ComboBtnTexture, f.ComboBtnHotTexture);
  if (m->IsValidImgIndex(f.ComboGlyphImage)) {
    const TsMaskData& md = m->Images[size_t(f.ComboGlyphImage)];
    // Centred by the same ButtonHeight that the layout uses. In a button from 81 to 98 a 9-pixel
    // arrow starts at 81 + (17 - 9) / 2 = 85.
    const TPoint p = Accombownd::ArrowPos(r, cache->Height(), Smaskdata::WidthOfImage(md), ButtonHeight());
    TacRaster target = Acraster::RasterOf(work.get());
    TacRaster holder;
    const TacBGRaster bg = Salphagraph::BGOf(Acntutils::MakeCacheInfo(work.get(), 0, 0), holder);
    Salphagraph::DrawSkinGlyph(target, p, state, 1, Skinpaintmanager::ImageOfOwner(md), bg);
  } else {
    // No arrow image in the skin: the drop button still shows its arrow.
    const TColor c = Sgraphutils::SectionTextColor(
        m, f.ComboBtnSection >= 0 ? f.ComboBtnSection : SkinData->SectionIndex, state, clWindowText);
    Sgraphutils::DrawSystemArrow(work->Canvas(), r, Sgraphutils::TacArrowDir::Down, c);
  }
  // Source and target positions are the same, so the button lands where it was drawn and the rest
  // of the window is left alone.
  BitBlt(DC, r.Left, r.Top, r.Width(), r.Height(), wdc, r.Left, r.Top, SRCCOPY);
}

// Redraws the button alone, for changes of focus, mouse or list that leave the rest as it is. It
// uses the cache as it stands; if none has been prepared yet, PaintButton returns without drawing.
// An extended combo leaves the work to its inner combo, and a simple combo has no button.
void TacComboBoxWnd::RepaintButton() {
  if (Detached || InnerPaints() || !Visible(WindowHandle) || Accombownd::IsSimple(Style())) return;
  HDC dc = GetWindowDC(WindowHandle);
  if (!dc) return;
  PaintButton(dc);
  ReleaseDC(WindowHandle, dc);
}

// Writes the selected text into the cache. WMPrint needs this because it does not call the
// previous window procedure, which draws the text during a normal paint. The cache must be
// prepared beforehand, or the text would be lost under the new background.
void TacComboBoxWnd::PaintText() {
  TBitmap* cache = SkinData->CacheBitmap;
  if (!cache || cache->Width() < 1) return;
  const HWND h = WindowHandle;
  HDC dc = cache->Canvas()->Handle();
  const bool rtl = (GetWindowLongA(h, GWL_EXSTYLE) & kExRtlReading) != 0;
  TRect r = Accombownd::TextRect(WindowExtent.cx, WindowExtent.cy, ButtonRect(), rtl);
  if (r.IsEmpty()) return;
  const std::string text = SelectedText(h);
  const bool list = Accombownd::IsDropDownList(Style());
  // Just the drop-down list shows a highlighted selection here: it has no edit child, so the combo
  // window itself holds the focus.
  const bool focused = list && GetFocus() == h;
  // The font selected below belongs to the combo. Restoring the DC at the end takes it out of the
  // cache's canvas again, along with the colours and the background mode.
  const int saved = SaveDC(dc);
  if (auto* font = reinterpret_cast<HFONT>(SendMessageA(h, WM_GETFONT, 0, 0))) SelectObject(dc, font);
  TsSkinManager* m = SkinData->GetSkinManager();
  // The system's text colour is the fallback; a valid skin section replaces it, and the highlight
  // of a focused list replaces both.
  COLORREF colour = GetSysColor(COLOR_WINDOWTEXT);
  if (m && m->IsValidSkinIndex(SkinData->SectionIndex))
    colour = COLORREF(ColorToRGB(m->Sections[size_t(SkinData->SectionIndex)].FontColor.Color));
  RECT rr{r.Left, r.Top, r.Right, r.Bottom};
  if (focused) {
    FillRect(dc, &rr, GetSysColorBrush(COLOR_HIGHLIGHT));
    colour = GetSysColor(COLOR_HIGHLIGHTTEXT);
  }
  SetTextColor(dc, colour);
  SetBkMode(dc, TRANSPARENT);
  // A drop-down list's text is moved in by one pixel. The clip rectangle stays where it was, so
  // long text is still cut at the button.
  const Integer d = list ? 1 : 0;
  ExtTextOutA(dc, r.Left + d, r.Top + d, ETO_CLIPPED, &rr, text.data(), UINT(text.size()), nullptr);
  if (focused) DrawFocusRect(dc, &rr);
  RestoreDC(dc, saved);
}

// Prepares a cache for the edit line of a simple combo and not for the whole window, since the
// permanent list below has a wrapper of its own.
void TacComboBoxWnd::PrepareSimple() {
  Scommondata::InitCacheBmp(SkinData);
  TBitmap* cache = SkinData->CacheBitmap;
  if (!cache) return;
  // An index of -1 asks for the height of the selection field, not of a list item. A height of 16
  // gives a cache 16 + 8 = 24 pixels tall; a failed call answers -1, which is raised to 0 below
  // and gives 8.
  const auto item = Integer(SendMessageA(WindowHandle, CB_GETITEMHEIGHT, WPARAM(-1), 0));
  const TSize s = Accombownd::SimpleCacheSize(WindowExtent.cx, std::max<Integer>(item, 0));
  cache->SetSize(s.cx, s.cy);
  TsSkinManager* m = SkinData->GetSkinManager();
  // This colour value doubles as the mark for "no frame colour": with it, or without a manager,
  // even a combo in dialog mode takes the skinned branch.
  const TColor border = m ? m->Tables.CompanionSkinData.FrameColor : TColor(0xFF00FF);
  if (InDialogMode && border != TColor(0xFF00FF)) {
    HDC dc = cache->Canvas()->Handle();
    RECT r{0, 0, s.cx, s.cy};
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
    if (HBRUSH b = CreateSolidBrush(COLORREF(ColorToRGB(border)))) {
      FrameRect(dc, &r, b);
      DeleteObject(b);
    }
  } else {
    // The section is painted over the parent's cached background, taken at PosInParent. That
    // position must therefore be current, which is why WMPaint and WMPrint call InitCtrlData
    // first.
    TCacheInfo ci;
    Scommondata::GetParentCacheHwnd(WindowHandle, ci);
    Sgraphutils::PaintItem(SkinData, ci, true, Scommondata::ControlIsActive(SkinData) ? 1 : 0,
                           Rect(0, 0, s.cx, s.cy), PosInParent, cache, true);
  }
  SkinData->BackgroundStale = false;
}

// Lets go of the list window and of the wrapper made for it, if there is one. It does nothing when
// no list is known, so the unload branch and the destructor can both call it.
void TacComboBoxWnd::FreeDropList() {
  // The list gets its plain border back with its own procedure.
  if (DropListWnd && IsWindow(DropListWnd)) {
    const LONG style = GetWindowLongA(DropListWnd, GWL_STYLE);
    SetWindowLongA(DropListWnd, GWL_STYLE, (style & ~WS_THICKFRAME) | WS_BORDER);
  }
  if (DropListWrapper) {
    TacScrollWnd* w = DropListWrapper;
    // The member is cleared before the wrapper is taken down, so a message that comes back to the
    // combo meanwhile does not find a wrapper that is half gone. The window handle is passed on
    // only if it still names a window.
    DropListWrapper = nullptr;
    Acsbutils::UninitializeACScroll(IsWindow(DropListWnd) ? DropListWnd : nullptr, true, false, w);
  }
  DropListWnd = nullptr;
}

// The brush is owned here, although its handle is given to the list as a message result. Windows
// does not delete such a brush, so it goes when the colour changes, on a skin refresh or unload,
// and with the wrapper.
void TacComboBoxWnd::FreeListBrush() {
  if (ListBrush) DeleteObject(ListBrush);
  ListBrush = nullptr;
}

void TacComboBoxWnd::CtlColorListBox(TMessage& Message) {
  // A request that arrives while another is being handled goes straight to the base class.
  // Otherwise, making the list's wrapper could lead back here and make a second one.
  if (InListInit) {
    TacEditWnd::acWndProc(Message);
    return;
  }
  InListInit = true;
  // Clears the flag on each way out of the function, the early returns included; left set, it
  // would switch off this handling for good.
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{InListInit};
  // The base class answers first. Its result stands whenever one of the checks below returns early
  // or no brush can be made.
  TacEditWnd::acWndProc(Message);
  if (Detached) return;
  if (!DropListWnd) {
    // For this message LParam is the list's handle. It is kept until FreeDropList clears it, so
    // the wrapper is made at the first request and not at every paint.
    DropListWnd = reinterpret_cast<HWND>(Message.LParam);
    // A list that has a wrapper already (the inner combo of an extended
    // combo made it) keeps that one.
    if (!DropListWrapper && IsWindow(DropListWnd) && !Acsbutils::WrapperOf(DropListWnd)) {
      // The mode is global, so it is switched to the combo's own for the time the list's wrapper
      // is being made and then put back. Left changed, it would reach wrappers made later for
      // other windows.
      const bool keep = Acsbutils::acDlgMode;
      if (!OwnerControl()) Acsbutils::acDlgMode = InDialogMode;
      DropListWrapper = System::Create<TacComboListWnd>(
          DropListWnd, nullptr, SkinData->GetSkinManager(), "EDIT",
          SendMessageA(WindowHandle, CB_GETCOUNT, 0, 0) > 0, Accombownd::IsSimple(Style()));
      Acsbutils::acDlgMode = keep;
    }
  }
  if (!DropListWnd || InDialogMode) return;
  // Stays -1 when the list does not answer the query; the base class's colours are then kept.
  Integer index = -1;
  SendMessageA(DropListWnd, SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accQuerySectionIndex),
               reinterpret_cast<LPARAM>(&index));
  TsSkinManager* m = SkinData->GetSkinManager();
  if (index < 0 || !m || !m->IsValidSkinIndex(index)) return;
  const TsGeneralData& sec = m->Sections[size_t(index)];
  auto* dc = reinterpret_cast<HDC>(Message.WParam);
  // A negative value is not taken as a skin colour: the text colour already set in the DC stays.
  if (sec.FontColor.Color >= 0) SetTextColor(dc, COLORREF(ColorToRGB(sec.FontColor.Color)));
  SetBkColor(dc, COLORREF(ColorToRGB(sec.Color)));
  // Asked at every paint of the list: one brush per colour, not per call.
  if (ListBrush && ListBrushColor != sec.Color) FreeListBrush();
  if (!ListBrush) {
    ListBrush = CreateSolidBrush(COLORREF(ColorToRGB(sec.Color)));
    ListBrushColor = sec.Color;
  }
  if (ListBrush) Message.Result = reinterpret_cast<LRESULT>(ListBrush);
}

// Lets the combo paint itself and then covers its frame and button with the skinned ones. The text
// and the rest of the client area stay as the previous procedure drew them.
void TacComboBoxWnd::WMPaint(TMessage& Message) {
  const HWND h = WindowHandle;
  if (!SkinParamsSet) SetSkinParams();
  Acsbutils::InitCtrlData(h, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent, PosInParent);
  // Has to come before the skinned parts, or the combo's own painting would cover them. It can
  // also change the wrapper's state, so Detached is checked after it.
  Message.Result = CallPrevWndProc(h, Message.Msg, Message.WParam, Message.LParam);
  if (Detached || SkinData->UpdatingFlag) return;
  auto* given = reinterpret_cast<HDC>(Message.WParam);
  // A caller may hand in a DC of its own in WParam. It is used as it is, and only a DC obtained
  // here is released at the end.
  HDC dc = given ? given : GetWindowDC(h);
  if (!dc) return;
  const bool simple = Accombownd::IsSimple(Style());
  if (simple) {
    PrepareSimple();
  } else {
    // Marked stale so that the request below builds the cache anew for the present size, focus and
    // mouse state.
    SkinData->BackgroundStale = true;
    SendMessageA(h, SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accPrepareCache), 0);
  }
  if (TBitmap* cache = SkinData->CacheBitmap; cache && !Detached) {
    // Copies a ring 3 pixels wide and leaves the inside alone. Copying the whole cache would wipe
    // out the text, which a normal paint does not put there.
    Sgraphutils::BitBltBorder(dc, 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0, 3);
    if (!simple) PaintButton(dc);
  }
  if (!given) ReleaseDC(h, dc);
}

// Draws a complete picture of the combo for whoever supplied the DC, without calling the previous
// window procedure. The order counts: background into the cache, then the text, then the cache to
// the DC, and last the button, which PaintButton draws on a copy of that cache.
void TacComboBoxWnd::WMPrint(TMessage& Message) {
  const HWND h = WindowHandle;
  Acsbutils::InitCtrlData(h, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent, PosInParent);
  if (!SkinParamsSet) SetSkinParams();
  Message.Result = 0;
  if (Detached) return;
  SkinData->SetUpdating(false);
  SkinData->BackgroundStale = true;
  if (Accombownd::IsSimple(Style()))
    PrepareSimple();
  else
    SendMessageA(h, SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accPrepareCache), 0);
  PaintText();
  auto* dc = reinterpret_cast<HDC>(Message.WParam);
  TBitmap* cache = SkinData->CacheBitmap;
  if (!dc || !cache) return;
  BitBlt(dc, 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0, SRCCOPY);
  PaintButton(dc);
}

// Sorts the messages in three steps: an extended combo with a skinned inner combo passes its paint
// messages on, skin commands come next, and then ordinary window messages. A case that ends in
// break goes on to TacEditWnd; one that returns has dealt with the message fully.
void TacComboBoxWnd::acWndProc(TMessage& Message) {
  if (ExInner && InnerPaints()) {
    switch (Message.Msg) {
      // The inner combo box paints the frame, the button and its list;
      // the extended combo's own pixels are all under it.
      case WM_PAINT:
      case WM_PRINT:
      case WM_PRINTCLIENT:
      case WM_ERASEBKGND:
      case WM_CTLCOLORLISTBOX:
        Message.Result = CallPrevWndProc(WindowHandle, Message.Msg, Message.WParam, Message.LParam);
        return;
      default:
        break;
    }
  }
  const HWND h = WindowHandle;
  if (Message.Msg == SM_ALPHACMD) {
    switch (Smessages::AlphaCode(Message.WParam)) {
      case Smessages::accSkinUnloaded:
        // The message names the manager whose skin is going. For another manager the list and the
        // brush are kept, and the base class gets the message below.
        if (reinterpret_cast<TsSkinManager*>(Message.LParam) == SkinData->GetSkinManager()) {
          TacEditWnd::acWndProc(Message);
          FreeDropList();
          FreeListBrush();
          return;
        }
        break;
      case Smessages::accSkinRefresh:
        // The list's colour may change with the skin.
        FreeListBrush();
        break;
      case Smessages::accMouseEnter:
      case Smessages::accMouseLeave:
        // The base class runs first, so that the button is redrawn with the hot state it leaves
        // behind.
        TacEditWnd::acWndProc(Message);
        RepaintButton();
        return;
      default:
        break;
    }
    TacEditWnd::acWndProc(Message);
    return;
  }
  switch (Message.Msg) {
    // These can change the focus or the list's visibility. The button is redrawn after the message
    // has been handled, because ButtonState asks the window for its state at that moment.
    case WM_SETFOCUS:
    case WM_LBUTTONUP:
    case CB_SHOWDROPDOWN:
      TacEditWnd::acWndProc(Message);
      RepaintButton();
      return;
    case WM_KILLFOCUS:
    case CM_EXIT: {
      auto* owner = dynamic_cast<TWinControl*>(OwnerControl());
      // Focus counts as kept only if it is on the owner control's own window. A combo without an
      // owner control is marked unfocused here.
      SkinData->HasFocus = owner && owner->HandleAllocated() && GetFocus() == owner->Handle();
      SkinData->BackgroundStale = true;
      Message.Result = CallPrevWndProc(h, Message.Msg, Message.WParam, Message.LParam);
      if (owner && Acsbutils::MayBeHot(SkinData) && owner->CanFocus() && owner->TabStop())
        SendMessageA(owner->Handle(), WM_NCPAINT, 0, 0);
      RepaintButton();
      return;
    }
    // Only the first enter marks the cache stale; repeated ones change nothing and go on to the
    // base class.
    case CM_MOUSEENTER:
      if (!SkinData->MouseOver) {
        SkinData->MouseOver = true;
        SkinData->BackgroundStale = true;
      }
      break;
    case CM_MOUSELEAVE:
      if (SkinData->MouseOver) {
        auto* owner = dynamic_cast<TWinControl*>(OwnerControl());
        if (owner && owner->Focused()) SkinData->HasFocus = true;
        RECT r{};
        GetWindowRect(h, &r);
        // The position is read from the screen and compared with the window rectangle, whose right
        // and bottom edges lie outside: with a right edge of 200, x = 199 is still inside and x =
        // 200 has left.
        const TPoint p = Svclutils::acMousePos();
        // Over the list or the button the mouse has not left the combo.
        if (p.X >= r.left && p.X < r.right && p.Y >= r.top && p.Y < r.bottom) return;
        SkinData->MouseOver = false;
        SkinData->BackgroundStale = true;
      }
      break;
    case WM_PAINT:
      if (Visible(h)) {
        WMPaint(Message);
        return;
      }
      break;
    case WM_ERASEBKGND:
      // The combo paints all of its client itself.
      Message.Result = 1;
      return;
    // Passed straight to the previous procedure, past the base class, so the drawing of items
    // stays with the control.
    case WM_DRAWITEM:
      Message.Result = CallPrevWndProc(h, Message.Msg, Message.WParam, Message.LParam);
      return;
    case WM_NCCALCSIZE:
      TacEditWnd::acWndProc(Message);
      EdgeLeft = 3;
      return;
    case WM_COMMAND:
    case kCnCommand:
      // WM_COMMAND counts for style 2 alone, because styles 1 and 3 both have the lowest bit set.
      // The other message is accepted whatever the style.
      if (Message.Msg == kCnCommand || !(Style() & 1)) {
        // The high word of WParam holds the notification code. Codes other than the two tested
        // here change nothing and go on to the base class.
        const WORD code = HIWORD(Message.WParam);
        if (code == CBN_DROPDOWN) {
          Accombownd::ComboDropped = true;
          gDroppedBy = this;
        } else if (code == CBN_CLOSEUP) {
          Accombownd::ComboDropped = false;
          gDroppedBy = nullptr;
          // The button leaves its pressed look when the list closes, so the cache is marked for
          // rebuilding and the button is redrawn at once.
          SkinData->BackgroundStale = true;
          RepaintButton();
        }
      }
      break;
    case WM_CTLCOLORLISTBOX:
      CtlColorListBox(Message);
      return;
    case WM_PRINT:
      WMPrint(Message);
      return;
    default:
      break;
  }
  TacEditWnd::acWndProc(Message);
}

// ---------------------------------------------------------------------------
TacComboListWnd::TacComboListWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                                 const std::string& ASection, bool Repaint)
    : TacEditWnd(AHandle, ASkinData, ASkinManager, ASection, Repaint) {}

TacComboListWnd::TacComboListWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                                 const std::string& ASection, bool Repaint, bool Simple)
    : TacComboListWnd(AHandle, ASkinData, ASkinManager, ASection, Repaint) {
  // Set once the base constructor has finished; code that runs during that constructor does not
  // see it yet.
  SimpleList = Simple;
}

// SWP_FRAMECHANGED makes Windows work out the non-client area again, now through this wrapper;
// without it the popup would keep its old frame measurements. Size, position, order and activation
// are left alone. A simple combo's list is not touched.
void TacComboListWnd::AfterConstruction() {
  TacEditWnd::AfterConstruction();
  Acsbutils::InitCtrlData(WindowHandle, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent,
                          PosInParent);
  // The skinned frame takes the place of the popup's own.
  if (!SimpleList && !Detached)
    SetWindowPos(WindowHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER |
                     SWP_FRAMECHANGED | SWP_NOSENDCHANGING);
}

void TacComboListWnd::BeforeDestruction() {
  // Read before the base class runs, so the test below tells whether the wrapper was already
  // detached on arrival, not whether this call detached it.
  const bool detached = Detached;
  TacEditWnd::BeforeDestruction();
  // The combo takes its list's wrapper off before freeing it: the list
  // gets its style back all the same.
  if (detached) GiveVisualStyleBack();
}

// Brings the cache up to the window's present size. A simple combo's list uses the ordinary cache
// request; a popup list gets a plain fill with a one-pixel edge. Callers must check Detached
// afterwards, because setting the skin parameters can end in detachment.
void TacComboListWnd::PrepareFrameCache() {
  const HWND h = WindowHandle;
  Acsbutils::InitCtrlData(h, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent, PosInParent);
  if (SimpleList) {
    SendMessageA(h, SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accPrepareCache), 0);
    return;
  }
  // Refreshed before the drawing below, which takes its fill and edge from BgColor and EdgeColor.
  SkinData->UpdateIndexes();
  SetSkinParams();
  if (Detached) return;
  Scommondata::InitCacheBmp(SkinData);
  if (TBitmap* cache = SkinData->CacheBitmap) {
    cache->SetSize(WindowExtent.cx, WindowExtent.cy);
    HDC cdc = cache->Canvas()->Handle();
    RECT r{0, 0, WindowExtent.cx, WindowExtent.cy};
    if (HBRUSH fill = CreateSolidBrush(COLORREF(ColorToRGB(BgColor)))) {
      FillRect(cdc, &r, fill);
      DeleteObject(fill);
    }
    // Drawn after the fill, which covers the same rectangle and would hide the edge.
    if (HBRUSH edge = CreateSolidBrush(COLORREF(ColorToRGB(EdgeColor)))) {
      FrameRect(cdc, &r, edge);
      DeleteObject(edge);
    }
  }
  SkinData->BackgroundStale = false;
}

// Paints the non-client part of the list: first the cache, then a ring 2 pixels wide, then
// Ac_NCDraw over it. For a simple combo it ends with the gap below the list, which belongs to the
// combo's window and not to the list's.
void TacComboListWnd::PaintFrame() {
  const HWND h = WindowHandle;
  PrepareFrameCache();
  if (Detached) return;
  if (!InDialogMode) Acsbutils::UpdateWndCorners(SkinData, 0, this);
  TBitmap* cache = SkinData->CacheBitmap;
  HDC dc = GetWindowDC(h);
  if (!dc) return;
  if (cache)
    Sgraphutils::BitBltBorder(dc, 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0, 2);
  Acsbutils::Ac_NCDraw(this, h, dc);
  ReleaseDC(h, dc);
  if (SimpleList) PaintSimpleStrip();
}

// Fills the part of the combo left free under its permanent list with the parent's background.
// With the combo from 100 to 200 on the screen and the list ending at 190, the strip runs from 90
// to 100 in the combo's coordinates.
void TacComboListWnd::PaintSimpleStrip() {
  const HWND combo = GetParent(WindowHandle);
  if (!combo) return;
  RECT cr{}, lr{};
  GetWindowRect(combo, &cr);
  GetWindowRect(WindowHandle, &lr);
  const TRect strip = Accombownd::SimpleStrip(cr.right - cr.left, cr.bottom - cr.top, lr.bottom - cr.top);
  if (strip.IsEmpty()) return;
  TacBGInfo info;
  // Asks for a description of the background and not for painting; the copy or fill is done below,
  // for the strip alone.
  info.PaintNow = false;
  const HWND parent = GetParent(combo);
  POINT p{cr.left + strip.Left, cr.top + strip.Top};
  if (parent) {
    Sgraphutils::GetBGInfo(info, parent, false);
    // Turns the strip's corner from screen into parent client coordinates. The background's origin
    // is added at the copy, so the piece taken is the one that lies behind the strip.
    ScreenToClient(parent, &p);
  } else {
    // Without a parent there is no background to ask for, so the strip gets the plain button face
    // colour.
    info.Kind = btFill;
    info.BackColor = clBtnFace;
  }
  // A background that is not ready would give wrong pixels; the strip is left as it is.
  if (info.Kind == btNotReady) return;
  HDC dc = GetWindowDC(combo);
  if (!dc) return;
  TBitmap* bg = info.Kind == btCache ? info.Bitmap : nullptr;
  if (bg && bg->Width() > 0) {
    BitBlt(dc, strip.Left, strip.Top, strip.Width(), strip.Height(), bg->Canvas()->Handle(),
           p.x + info.Origin.X, p.y + info.Origin.Y, SRCCOPY);
  } else if (HBRUSH b = CreateSolidBrush(COLORREF(ColorToRGB(info.BackColor)))) {
    RECT r{strip.Left, strip.Top, strip.Right, strip.Bottom};
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  ReleaseDC(combo, dc);
}

// Serves both print messages: the list prints its items itself, and for WM_PRINT the skinned frame
// is added on top. The cache is prepared first, because the frame is copied from it.
void TacComboListWnd::WMPrint(TMessage& Message) {
  const HWND h = WindowHandle;
  auto* dc = reinterpret_cast<HDC>(Message.WParam);
  Message.Result = 0;
  if (!dc || !Visible(h)) return;
  PrepareFrameCache();
  if (Detached) return;
  {
    // The list's own printing may leave a clip of its own on the DC.
    const int kept = SaveDC(dc);
    Message.Result = CallPrevWndProc(h, Message.Msg, Message.WParam, Message.LParam);
    RestoreDC(dc, kept);
  }
  // WM_PRINTCLIENT asks for the client area alone, so the frame is left out.
  if (Message.Msg != WM_PRINT || Detached) return;
  const bool items = SendMessageA(h, LB_GETCOUNT, 0, 0) > 0;
  if (!items) return;
  TBitmap* cache = SkinData->CacheBitmap;
  // While the combo tracks a drag over the list, or a bar is pressed, the
  // list's own frame stays.
  if (cache && Accombownd::ListPrintGetsFrame(items, Acsbutils::ScrollMachine().Pressing(), Tracking))
    Sgraphutils::BitBltBorder(dc, 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0, 1);
  Acsbutils::Ac_NCDraw(this, h, dc);
}

void TacComboListWnd::acWndProc(TMessage& Message) {
  const HWND h = WindowHandle;
  const UINT msg = Message.Msg;
  switch (msg) {
    case WM_ERASEBKGND:
      // The rectangle has the size of the whole window, which is at least that of the client area;
      // the DC clips the rest. Without a DC the previous procedure decides.
      if (Message.WParam) {
        RECT r{0, 0, WindowExtent.cx, WindowExtent.cy};
        if (HBRUSH b = CreateSolidBrush(COLORREF(ColorToRGB(BgColor)))) {
          FillRect(reinterpret_cast<HDC>(Message.WParam), &r, b);
          DeleteObject(b);
        }
        Message.Result = 1;
      } else {
        Message.Result = CallPrevWndProc(h, msg, Message.WParam, Message.LParam);
      }
      return;
    case WM_NCPAINT:
      // During a scroll message, or while the list is hidden, the base class handles the frame
      // instead.
      if (!InScrollMessage && Visible(h)) {
        PaintFrame();
        Message.Result = 0;
        return;
      }
      break;
    case WM_PRINT:
    case WM_PRINTCLIENT:
      WMPrint(Message);
      return;
    case kStartTrack:
      Tracking = true;
      break;
    case kEndTrack:
      Tracking = false;
      SkinData->BackgroundStale = true;
      break;
    default:
      break;
  }
  TacEditWnd::acWndProc(Message);
  // Done after the base class has taken in the new position and size, so the scroll bars are
  // updated for the window as it now is.
  if (!Detached && msg == WM_WINDOWPOSCHANGED) Acsbutils::UpdateScrolls(this, true);
}

// ---------------------------------------------------------------------------
TacWWComboBoxWnd::TacWWComboBoxWnd(TWinControl* AControl, TsCommonData* ASkinData,
                                   TsSkinManager* ASkinManager, const std::string& ASection, bool Repaint)
    : TacComboBoxWnd(AControl ? AControl->Handle() : nullptr, ASkinData, ASkinManager, ASection, Repaint) {
  // Worked out once, from the control's published style; ButtonRect then uses the stored answer,
  // so a style changed later has no effect on it.
  ButtonShown = GetShowButton(AControl);
}

TacWWComboBoxWnd::~TacWWComboBoxWnd() {
  FreeInnerList();
}

bool TacWWComboBoxWnd::GetShowButton(TWinControl* Control) {
  // A control without an enumeration property of this name passes an empty string and so shows a
  // button. A name such as "csSimple", which is not among the accepted ones, hides it.
  if (!Control || !Typinfo::PropIsType(Control, "Style", Typinfo::tkEnumeration))
    return Accombownd::ForeignShowsButton(std::string());
  return Accombownd::ForeignShowsButton(Typinfo::GetEnumProp(Control, "Style"));
}

// The foreign control's window style says nothing about its button, so a style value is made up
// from ButtonShown: 2 reserves the scroll bar's width, 1 gives an empty rectangle.
TRect TacWWComboBoxWnd::ButtonRect() {
  const TSize s = WindowSize(WindowHandle);
  // Style bits with and without a drop-down button.
  return Accombownd::ButtonRect(s.cx, s.cy, ButtonShown ? 2u : 1u,
                                uint32_t(GetWindowLongA(WindowHandle, GWL_EXSTYLE)),
                                GetSystemMetrics(SM_CXVSCROLL));
}

void TacWWComboBoxWnd::FreeInnerList() {
  // The scroll wrapper uses the skin data: it goes first.
  if (InnerListScroll) {
    TacScrollWnd* w = InnerListScroll;
    InnerListScroll = nullptr;
    HWND h = w->WindowHandle;
    Acsbutils::UninitializeACScroll(IsWindow(h) ? h : nullptr, true, false, w);
  }
  delete InnerListData;
  InnerListData = nullptr;
  InnerListBox = nullptr;
  innerListRef_ = System::TWeakObject();
}

// Looks for a list box among the owner control's children and wraps it. The loop does not stop at
// the first hit, so with several list boxes the last one is taken. If none is found, or its window
// does not exist yet, what is already wrapped stays.
void TacWWComboBoxWnd::FindInnerList() {
  auto* owner = dynamic_cast<TWinControl*>(OwnerControl());
  if (!owner) return;
  TCustomListBox* found = nullptr;
  for (Integer i = 0; i < owner->ControlCount(); ++i)
    if (auto* lb = dynamic_cast<TCustomListBox*>(owner->Controls(i))) found = lb;
  if (!found || !found->HandleAllocated()) return;
  // Another child was made: the list box already wrapped keeps its wrapper
  // and data (made again at every notification, they would pile up).
  const bool same = found == InnerListBox && innerListRef_.Get() == found;
  // The window handle is compared too, since a control can get a new window while the object stays
  // the same; the old wrapper would then sit on a dead handle.
  if (same && InnerListScroll && !InnerListScroll->Detached &&
      InnerListScroll->WindowHandle == found->Handle())
    return;
  FreeInnerList();
  InnerListBox = found;
  innerListRef_ = System::TWeakObject(found);
  InnerListData = new TsCommonData(found, true);
  if (TsSkinManager* m = SkinData->GetSkinManager()) InnerListData->SetSkinManager(m);
  InnerListData->SetSkinSection("EDIT");
  Acsbutils::RefreshEditScrolls(InnerListData, InnerListScroll);
  // A wrapper that comes back detached is of no use. It is removed and the refresh is run once
  // more, with the pointer cleared so that a new one can be made.
  if (InnerListScroll && InnerListScroll->Detached) {
    TacScrollWnd* w = InnerListScroll;
    InnerListScroll = nullptr;
    Acsbutils::UninitializeACScroll(nullptr, true, false, w);
    Acsbutils::RefreshEditScrolls(InnerListData, InnerListScroll);
  }
}

// Holds the work on the inner list that the skinned and the unskinned message paths share; Combo
// is the base class's handling that runs in the middle.
template <class F>
void TacWWComboBoxWnd::AroundCombo(TMessage& Message, F&& Combo) {
  // Copied beforehand, because Combo gets the message by reference and may change it before the
  // test at the end.
  const UINT msg = Message.Msg;
  const WPARAM wp = Message.WParam;
  if (msg == WM_CTLCOLORLISTBOX) {
    // The control's list box is a child of its own: no drop-down wrapper.
    Message.Result = CallPrevWndProc(WindowHandle, msg, wp, Message.LParam);
    return;
  }
  // A list box freed by its control leaves its wrapper detached and its
  // data pointing at nothing.
  if (InnerListBox && !innerListRef_.Get()) FreeInnerList();
  Combo();
  if (Detached) return;
  // The low word names the event, here a child window being created. The search runs after Combo,
  // and not if the wrapper was detached by it.
  if (msg == WM_PARENTNOTIFY && LOWORD(wp) == WM_CREATE && OwnerControl()) FindInnerList();
}

void TacWWComboBoxWnd::acWndProc(TMessage& Message) {
  AroundCombo(Message, [&] { TacComboBoxWnd::acWndProc(Message); });
}

// List boxes can come and go while the combo is unskinned as well, so this path keeps the inner
// list up to date in the same way.
void TacWWComboBoxWnd::Unskinned(TMessage& Message) {
  AroundCombo(Message, [&] { TacComboBoxWnd::Unskinned(Message); });
}

// ---------------------------------------------------------------------------
namespace Accombownd {

namespace {

// The permanent list of a simple combo is the combo's child.
// The foreign combo edit's wrapper is made on the control itself.
TObject* MakeWWCombo(HWND, TWinControl* Control, TsCommonData* SkinData, TsSkinManager* Manager,
                     const std::string& Section) {
  // The window argument is not used: the wrapper takes its handle from the control, and the style
  // property is read from it too.
  return System::Create<TacWWComboBoxWnd>(Control, SkinData, Manager, Section, true);
}

TacMainWnd* MakeComboList(HWND Wnd, TsSkinManager* Manager, const std::string& Section, bool Repaint) {
  HWND parent = GetParent(Wnd);
  // Room for 15 characters. A longer class name is cut and still cannot equal "ComboBox";
  // "ComboBoxEx32" fits and does not match either. The comparison ignores case.
  char cls[16] = {};
  const bool simple = parent && GetClassNameA(parent, cls, sizeof cls) > 0 &&
                      lstrcmpiA(cls, "ComboBox") == 0 &&
                      Accombownd::IsSimple(uint32_t(GetWindowLongA(parent, GWL_STYLE)));
  return System::Create<TacComboListWnd>(Wnd, nullptr, Manager, Section, Repaint, simple);
}

}  // namespace

// Tells the wrapper registry how to make each kind. The foreign edit can be made only from its
// control and the combo list only from a bare window, so the other maker is null for these two.
void Initialization() {
  Acwrapperkinds::Register(tpComboBox, Acwrapperkinds::BothPaths<TacComboBoxWnd>());
  Acwrapperkinds::Register(tpwwEdit, {MakeWWCombo, nullptr});
  Acwrapperkinds::Register(Acwrapperkinds::dkComboList, {nullptr, MakeComboList});
}

void Finalization() {
  // Registering an empty entry replaces the makers set in Initialization. The kinds are brought to
  // int so that one list can hold them.
  for (int kind : {int(tpComboBox), int(tpwwEdit), int(Acwrapperkinds::dkComboList)})
    Acwrapperkinds::Register(kind, {});
}

}  // namespace Accombownd
