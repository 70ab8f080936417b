/*
 * Puts a skin on the native Win32 list view and on the header window inside it. Each message
 * enters WndProc, passes through the shared protocol dispatcher and comes back through the Ctl
 * callbacks, where SkinnedMessage settles the special cases and Tail handles the rest. The header
 * is a window of its own, so it is subclassed when the list reports its creation, and its columns
 * are composed in bitmaps. The header is drawn only once the skin data holds a cache bitmap, which
 * WM_NCPAINT rebuilds when it is stale. The hovered and pressed column numbers link the header's
 * mouse handling to its painting. A CSV export and the registration of the published properties
 * close the code.
 */
#include "skin/composite/sListViewWin.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/ImgList.h"
#include "classlib/win/Messages.h"
#include "classlib/win/PublishFamilies.h"
#include "skin/composite/acNativeViewTraits.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sMaskData.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/graphics/acPNGWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraph.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "skin/hooks/SkinHooksHelpersWin.h"
#include "skin/hooks/acEditWndWin.h"
#include "skin/hooks/acListViewWnd.h"
#include "skin/hooks/acSBUtilsWin.h"
#include "skin/hooks/acScrollWin.h"

using Smessages::SM_ALPHACMD;
using Skinhookshelpers::PointOf;

namespace {

// The class name is compared without regard to case. A null or dead handle gives no name and so
// counts as no header.
bool IsHeaderClass(HWND h) {
  char cls[96] = {};
  return h && GetClassNameA(h, cls, sizeof cls) > 0 && lstrcmpiA(cls, "SysHeader32") == 0;
}

// A null handle counts as zero sections, so the loops over the header do nothing while none is
// hooked.
Integer HeaderCount(HWND h) {
  return h ? Integer(SendMessageA(h, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

TRect ToRect(const RECT& r) {
  return {r.left, r.top, r.right, r.bottom};
}

// The view is ready from the moment its window is no longer being created,
// and a usable manager's section is enough to be skinned.
Acctlprotocol::TacProtocolTraits ListTraits() {
  Acctlprotocol::TacProtocolTraits t = Acnativeviewtraits::NativeViewTraits();
  t.SkinnedNeedsActiveManager = false;
  t.ReadyUnlessCreating = true;
  return t;
}

// Built once at start-up and shared by the list views, so CtlTraits can hand out a reference that
// stays valid.
const Acctlprotocol::TacProtocolTraits kListTraits = ListTraits();

}  // namespace

// ---------------------------------------------------------------------------
TsCustomListView::TsCustomListView(TComponent* AOwner) : TCustomListView(AOwner) {
  // The skin data has to exist before the bound label, which is given the pointer.
  skinData_ = new TsCommonData(this, true);
  skinData_->KindCode = 10;
  // Starting as stale makes the first skinned WM_NCPAINT build the background cache.
  skinData_->BackgroundStale = true;
  boundLabel_ = new TsBoundLabel(this, skinData_);
}

// The scroll wrapper and the header hook go while the window can still exist, since the hook calls
// a method of this object. The skin data goes last, because the bound label was built on it.
TsCustomListView::~TsCustomListView() {
  FreeScrollWnd();
  SetSmallImages(nullptr);
  SetLargeImages(nullptr);
  UnhookHeader();
  System::Free(boundLabel_);
  InitControl(false);
  System::Free(skinData_);
}

// While loading_ is set, the refresh branch of CtlSkinCommand takes no section colours and
// attaches no scroll bars. Loaded clears it.
void TsCustomListView::AfterConstruction() {
  TCustomListView::AfterConstruction();
  loading_ = true;
}

void TsCustomListView::Loaded() {
  // Set again before the inherited call, so that skin commands arriving during that call are still
  // held back.
  loading_ = true;
  TCustomListView::Loaded();
  loading_ = false;
}

// Missing skin data counts as not skinned, so this can be asked before the constructor has created
// it.
bool TsCustomListView::Skinned() const {
  return skinData_ && skinData_->Skinned();
}

bool TsCustomListView::Designing() const {
  return ComponentState().Contains(csDesigning);
}

// The field is cleared before the teardown starts, so messages sent by the teardown find no
// wrapper instead of one that is half destroyed.
void TsCustomListView::FreeScrollWnd() {
  if (!scrollWnd_) return;
  TacScrollWnd* w = scrollWnd_;
  scrollWnd_ = nullptr;
  Acsbutils::UninitializeACScroll(w->WindowHandle, true, false, w);
}

// Copies the section's colours into the control unless the skin data marks them as custom.
// skinColors_ remembers that a skin was applied, and the SkinRemoved step relies on it to decide
// whether the window colours come back.
void TsCustomListView::TakeSectionColors() {
  TsSkinManager* m = skinData_->GetSkinManager();
  if (!m || !m->IsValidSkinIndex(skinData_->SectionIndex)) return;
  const TsGeneralData& s = m->Sections[size_t(skinData_->SectionIndex)];
  skinColors_ = true;
  if (!skinData_->CustomColor()) SetColor(s.Color);
  if (!skinData_->CustomFont()) Font()->SetColor(s.FontColor.Color);
}

// The native list keeps colours of its own: it fills what no row covers
// with them and draws the rows that no handler of ours paints.
void TsCustomListView::TellNativeColors() {
  if (!HandleAllocated()) return;
  // System colours such as clWindow are indexes, not RGB values, and must be resolved before the
  // native control can use them. The same value goes to the text background, so that cells do not
  // stand out as patches.
  const COLORREF back = COLORREF(Graphics::ColorToRGB(Color()));
  SendMessageA(Handle(), LVM_SETBKCOLOR, 0, LPARAM(back));
  SendMessageA(Handle(), LVM_SETTEXTBKCOLOR, 0, LPARAM(back));
  SendMessageA(Handle(), LVM_SETTEXTCOLOR, 0, LPARAM(COLORREF(Graphics::ColorToRGB(Font()->Color()))));
}

void TsCustomListView::InitSkinParams() {
  // Section indexes belong to the skin that is loaded, so the lookup is repeated at each refresh.
  // Without a manager the index is -1.
  TsSkinManager* m = skinData_->GetSkinManager();
  selectionIndex_ = m ? m->GetSkinIndex("SELECTION") : -1;
}

// Handlers ------------------------------------------------------------------
void TsCustomListView::InitControl(bool Skinned) {
  // At design time the events are left alone, so the handlers set there remain the form's own.
  if (Designing()) return;
  const TLVAdvancedCustomDrawEvent own = System::MethodOf<&TsCustomListView::NewAdvancedCustomDraw>(this);
  const TLVAdvancedCustomDrawItemEvent ownItem =
      System::MethodOf<&TsCustomListView::NewAdvancedCustomDrawItem>(this);
  if (Skinned) {
    // Three cases: a foreign handler is saved, our own means the hook is already in place, and an
    // empty event clears what was saved. Without the comparison, a second call on a list with no
    // handler would save ours as the program's, and unhooking would then put ours back instead of
    // clearing the event.
    if (OnAdvancedCustomDraw && !(OnAdvancedCustomDraw == own)) {
      if (!savedDraw_) savedDraw_ = OnAdvancedCustomDraw;
    } else if (!OnAdvancedCustomDraw) {
      savedDraw_ = nullptr;
    }
    OnAdvancedCustomDraw = own;
    // A program that draws its items through OnDrawItem keeps the item event to itself. The same
    // test guards the restoring part below.
    if (!OnDrawItem) {
      if (OnAdvancedCustomDrawItem && !(OnAdvancedCustomDrawItem == ownItem)) {
        if (!savedItemDraw_) savedItemDraw_ = OnAdvancedCustomDrawItem;
      } else if (!OnAdvancedCustomDrawItem) {
        savedItemDraw_ = nullptr;
      }
      OnAdvancedCustomDrawItem = ownItem;
    }
    return;
  }
  // With nothing saved, the event is cleared only while it still holds our handler, so one that
  // the program has assigned in the meantime survives.
  if (savedDraw_) {
    OnAdvancedCustomDraw = savedDraw_;
    savedDraw_ = nullptr;
  } else if (OnAdvancedCustomDraw == own) {
    OnAdvancedCustomDraw = nullptr;
  }
  if (!OnDrawItem) {
    if (savedItemDraw_) {
      OnAdvancedCustomDrawItem = savedItemDraw_;
      savedItemDraw_ = nullptr;
    } else if (OnAdvancedCustomDrawItem == ownItem) {
      OnAdvancedCustomDrawItem = nullptr;
    }
  }
}

void TsCustomListView::CreateWnd() {
  TCustomListView::CreateWnd();
  try {
    // An error while the skin data starts up is handled here, so the rest of the window setup
    // still runs.
    skinData_->Loaded();
  } catch (...) {
    Controls::HandleCurrentException(this);
  }
  if (Skinned()) {
    TakeSectionColors();
    InitControl(true);
  }
  // These settings live in the native window, so each newly created handle has to be given them
  // again.
  ApplyHotTrackStyles();
  // A divider drag must not repaint the columns all the way.
  if (HWND header = GetWindow(Handle(), GW_CHILD)) {
    const LONG_PTR style = GetWindowLongPtrA(header, GWL_STYLE);
    if (style & HDS_FULLDRAG) SetWindowLongPtrA(header, GWL_STYLE, style & ~LONG_PTR(HDS_FULLDRAG));
  }
}

// Column resize events ------------------------------------------------------
void TsCustomListView::DoBeginColumnResize(Integer ColumnIndex, Integer ColumnWidth) {
  if (OnBeginColumnResize) OnBeginColumnResize(this, ColumnIndex, ColumnWidth);
}

void TsCustomListView::DoEndColumnResize(Integer ColumnIndex, Integer ColumnWidth) {
  if (OnEndColumnResize) OnEndColumnResize(this, ColumnIndex, ColumnWidth);
}

void TsCustomListView::DoColumnResize(Integer ColumnIndex, Integer ColumnWidth) {
  if (OnColumnResize) OnColumnResize(this, ColumnIndex, ColumnWidth);
}

// The large images serve the icon view alone. Small icon, list and report views share the small
// ones.
TCustomImageList* TsCustomListView::GetImageList() {
  return ViewStyle() == vsIcon ? LargeImages() : SmallImages();
}

// Maps a header notification to an index in Columns by comparing captions, and gives -1 when
// nothing matches.
Integer TsCustomListView::FindColumnIndex(const NMHEADERA* Header) {
  if (!Header) return -1;
  // The header gives no length: a text that fills the buffer may be cut,
  // so ask again with twice the room until it ends short of the end.
  AnsiString caption;
  for (int room = 128;; room *= 2) {
    // One zeroed byte more than the header is told about keeps the text terminated even if it
    // fills the whole room.
    std::vector<char> text(size_t(room) + 1, '\0');
    HDITEMA item{};
    item.mask = HDI_TEXT;
    item.pszText = text.data();
    item.cchTextMax = room;
    if (!SendMessageA(Header->hdr.hwndFrom, HDM_GETITEMA, WPARAM(Header->iItem),
                      reinterpret_cast<LPARAM>(&item)))
      break;
    const size_t len = strnlen(text.data(), size_t(room));
    // With room for 128, a text of 126 characters is accepted (127 < 128), while one of 127 might
    // have been cut and is read again with 256. The upper bound ends the doubling at 1048576,
    // where the text is taken as it is.
    if (len + 1 < size_t(room) || room >= (1 << 20)) {
      caption.assign(text.data(), len);
      break;
    }
  }
  const Integer n = Columns()->Count();
  // The header's own position is tried first, which settles duplicate captions. With "Size",
  // "Name", "Size" and item 2, this gives 2, where the plain search below would stop at 0.
  if (Header->iItem >= 0 && Header->iItem < n && Column(Header->iItem)->Caption() == caption)
    return Header->iItem;
  for (Integer i = 0; i < n; ++i)
    if (Column(i)->Caption() == caption) return i;
  return -1;
}

// The item pointer may be null, and cxy has a meaning only when the mask names it. Otherwise the
// width is reported as -1.
Integer TsCustomListView::FindColumnWidth(const NMHEADERA* Header) {
  if (Header && Header->pitem && (Header->pitem->mask & HDI_WIDTH)) return Header->pitem->cxy;
  return -1;
}

void TsCustomListView::WMNotify(TMessage& Message) {
  MX_INHERITED(Message);
  // WM_NOTIFY data begins with an NMHDR, so the code can be read before the real type is known.
  // The header fields behind it are touched only in the header cases.
  const auto* h = reinterpret_cast<const NMHEADERA*>(Message.LParam);
  if (!h) return;
  switch (h->hdr.code) {
    // A header sends its track notifications during a drag only without HDS_FULLDRAG, which
    // CreateWnd removes. Both the ANSI and the wide codes are taken, as either can arrive.
    case HDN_TRACKA:
    case HDN_TRACKW:
      DoColumnResize(FindColumnIndex(h), FindColumnWidth(h));
      break;
    case HDN_ENDTRACKA:
    case HDN_ENDTRACKW:
      DoEndColumnResize(FindColumnIndex(h), FindColumnWidth(h));
      break;
    case HDN_BEGINTRACKA:
    case HDN_BEGINTRACKW:
      DoBeginColumnResize(FindColumnIndex(h), FindColumnWidth(h));
      break;
    default:
      break;
  }
}

// Columns -------------------------------------------------------------------
Integer TsCustomListView::AllColWidth() {
  std::vector<Integer> widths;
  for (Integer i = 0, n = Columns()->Count(); i < n; ++i)
    widths.push_back(Integer(SendMessageA(Handle(), LVM_GETCOLUMNWIDTH, WPARAM(i), 0)));
  return Aclistviewwnd::AllColWidth(widths);
}

// Adds the widths of the first Count columns, which gives the left edge of column Count before
// scrolling. Widths of 50, 80 and 60 with a Count of 2 give 130, and a Count of 0 gives 0.
Integer TsCustomListView::ColumnLeft(Integer Count) {
  Integer sum = 0;
  for (Integer i = 0; i < Count; ++i) sum += ColumnWidth(i);
  return sum;
}

// An index out of range is ignored. Other selected rows are not deselected here, and passing false
// to MakeVisible asks for the whole row to be in view, not just a part of it.
void TsCustomListView::SelectItem(Integer Index) {
  if (Index < 0 || Index >= Items()->Count()) return;
  TListItem* item = Items()->Item(Index);
  item->SetSelected(true);
  item->SetFocused(true);
  item->MakeVisible(false);
}

void TsCustomListView::InvalidateSmooth(bool Always) {
  // A smooth repaint needs FullRepaint, which this control never asks for.
  (void)Always;
}

void TsCustomListView::SetViewStyle(TViewStyle Value) {
  // The flag blocks re-entry. While it is set, PaintHeader also draws no columns and WM_ERASEBKGND
  // is not redirected to a print target, as the layout is between two views.
  if (styleChanging_) return;
  // Without a window the inherited setter is all that is needed, since there is nothing to arrange
  // or repaint.
  if (!HandleAllocated()) {
    TCustomListView::SetViewStyle(Value);
    return;
  }
  styleChanging_ = true;
  skinData_->BeginUpdate();
  TCustomListView::SetViewStyle(Value);
  styleChanging_ = false;
  // Arranging waits until the new view is in place, so that the items are laid out by its rules.
  SendMessageA(Handle(), LVM_ARRANGE, LVA_DEFAULT, 0);
  skinData_->EndUpdate(false);
  if (Skinned()) {
    RedrawWindow(Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    // The header is a separate window and is painted directly, after the list has been redrawn.
    if (ViewStyle() == vsReport) PaintHeader();
  }
}

// The cache covers the whole control including its frame, which is why PrintReport takes the
// border off again.
void TsCustomListView::PrepareCache() {
  Scommondata::InitCacheBmp(skinData_);
  TBitmap* cache = skinData_->CacheBitmap;
  if (!cache) return;
  cache->SetSize(Width(), Height());
  // The stale mark is cleared only when the painting succeeds, so a failed attempt is repeated at
  // the next WM_NCPAINT.
  if (Sgraphutils::PaintSkinControl(skinData_, Parent(), true, 0, TRect{0, 0, Width(), Height()},
                                    TPoint{Left(), Top()}, cache, false))
    skinData_->BackgroundStale = false;
}

// Builds the drag image from the pixels the item shows on the screen at the moment. Whoever sent
// LVM_CREATEDRAGIMAGE owns the returned list and has to destroy it.
HIMAGELIST TsCustomListView::MakeDragImage(TMessage& Message) {
  RECT r{};
  // LVM_GETITEMRECT reads the kind of rectangle wanted from the left field, which it then
  // overwrites with the answer.
  r.left = LVIR_BOUNDS;
  if (!SendMessageA(Handle(), LVM_GETITEMRECT, Message.WParam, reinterpret_cast<LPARAM>(&r))) return nullptr;
  const Integer w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return nullptr;
  // The list starts empty and grows by AllocBy images. A value below 1 is raised to 1.
  HIMAGELIST list = ImageList_Create(w, h, ILC_COLOR32, 0, std::max<Integer>(AllocBy(), 1));
  std::unique_ptr<TBitmap> bmp(Sgraphutils::CreateBmp32(w, h));
  if (!list || !bmp) return list;
  HDC dc = GetDC(Handle());
  BitBlt(bmp->Canvas()->Handle(), 0, 0, w, h, dc, r.left, r.top, SRCCOPY);
  ReleaseDC(Handle(), dc);
  if (HICON icon = Acpng::MakeIcon32(bmp.get(), true)) {
    // The image list keeps its own copy of the picture, so the icon must be destroyed here.
    ImageList_AddIcon(list, icon);
    DestroyIcon(icon);
  }
  return list;
}

// Window procedure ----------------------------------------------------------
const Acctlprotocol::TacProtocolTraits& TsCustomListView::CtlTraits() const {
  return kListTraits;
}

bool TsCustomListView::CtlPrepareCache() {
  // The answer is true even if no bitmap could be made, because PaintHeader tests the cache for
  // itself.
  PrepareCache();
  return true;
}

void TsCustomListView::CtlPaint(HDC DC) {
  // The device context travels in WPARAM, and sending the message takes it along the full route
  // through WndProc.
  if (HandleAllocated()) SendMessageA(Handle(), WM_PAINT, WPARAM(DC), 0);
}

void TsCustomListView::WndProc(TMessage& Message) {
  // The number is copied first, because a handler may change Message while AfterMessage has to
  // judge what came in.
  const UINT msg = Message.Msg;
  // The control's own enter and leave.
  if ((msg == CM_MOUSEENTER || msg == CM_MOUSELEAVE) && Message.LParam == 0) {
    mouseOver_ = msg == CM_MOUSEENTER;
    const TNotifyEvent& e = msg == CM_MOUSEENTER ? OnMouseEnter : OnMouseLeave;
    if (e) e(this);
  }
  // A move proves that the pointer is over the list, even when no enter message was seen.
  if (msg == WM_MOUSEMOVE) mouseOver_ = true;
  Acctlprotocol::Dispatch(*this, Message);
  AfterMessage(msg, Message);
}

void TsCustomListView::AfterMessage(UINT Msg, TMessage& Message) {
  // A paint stopped before the control's post-paint leaves nothing kept.
  if (Msg == WM_PAINT) painting_ = false;
  // SetColor and the font setter raise these messages, so the colours chosen in TakeSectionColors
  // reach the native control from here.
  if ((Msg == CM_COLORCHANGED || Msg == CM_FONTCHANGED) && Skinned()) TellNativeColors();
  // The bound label.
  if (boundLabel_ && boundLabel_->FLabel) {
    switch (Msg) {
      case WM_SIZE:
      case WM_WINDOWPOSCHANGED:
        boundLabel_->AlignLabel();
        break;
      case CM_VISIBLECHANGED:
        boundLabel_->FLabel->SetVisible(Visible());
        boundLabel_->AlignLabel();
        break;
      case CM_BIDIMODECHANGED:
        boundLabel_->FLabel->SetBiDiMode(BiDiMode());
        boundLabel_->AlignLabel();
        break;
      default:
        break;
    }
  }
  // Row heights of the owner-drawn report.
  if ((Msg == WM_MEASUREITEM || Msg == CN_MEASUREITEM) && OnMeasureItem && ViewStyle() == vsReport) {
    auto* ms = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
    // The handler starts from the height already in the structure and may change it. The result is
    // written back in place, where the sender reads it, and 1 marks the message as handled.
    Integer h = Integer(ms->itemHeight);
    OnMeasureItem(this, Integer(ms->itemID), h);
    ms->itemHeight = UINT(h);
    Message.Result = 1;
  }
}

void TsCustomListView::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  using Acctlprotocol::TacCmdStep;
  switch (Step) {
    case TacCmdStep::NewSkin:
      // The shared handler runs first, so that the Skinned calls below already see the new skin.
      Scommondata::CommonWndProc(Message, skinData_);
      if (Skinned()) skinColors_ = true;
      InitControl(Skinned());
      return;
    case TacCmdStep::SkinRemoved:
      // Holds back the item repaints while colours, scroll bars and frame change one after the
      // other.
      Items()->BeginUpdate();
      Scommondata::CommonWndProc(Message, skinData_);
      FreeScrollWnd();
      // SWP_FRAMECHANGED makes Windows work out the frame again without moving or resizing the
      // window. It comes after the scroll wrapper is gone, so the native frame is what gets
      // measured.
      if (HandleAllocated())
        SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
      // The window colours return only where a skin had taken them: a list
      // view that was never skinned (told so when its section is first
      // named) keeps the colours its form gave.
      if (!skinData_->CustomColor() && skinColors_) {
        SetColor(clWindow);
        if (HandleAllocated()) {
          const COLORREF c = COLORREF(Graphics::ColorToRGB(clWindow));
          SendMessageA(Handle(), LVM_SETBKCOLOR, 0, LPARAM(c));
          SendMessageA(Handle(), LVM_SETTEXTBKCOLOR, 0, LPARAM(c));
        }
      }
      if (!skinData_->CustomFont() && skinColors_) {
        Font()->SetColor(clWindowText);
        if (HandleAllocated())
          SendMessageA(Handle(), LVM_SETTEXTCOLOR, 0, LPARAM(COLORREF(Graphics::ColorToRGB(clWindowText))));
      }
      // Cleared once the window colours are back, so a second removal does not overwrite colours
      // the program has set since.
      skinColors_ = false;
      Items()->EndUpdate();
      // The program's handlers are restored before the redraw, which then paints through them.
      InitControl(false);
      if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_ERASE | RDW_INVALIDATE);
      return;
    default:
      Items()->BeginUpdate();
      InitControl(true);
      Scommondata::CommonWndProc(Message, skinData_);
      // Nothing is taken from the skin while the control is still loading.
      if (Skinned() && !loading_) {
        TakeSectionColors();
        // Ac_UninitializeFlatSB is a function pointer that may be empty, hence the test before the
        // call.
        if (HandleAllocated() && Acsbutils::Ac_UninitializeFlatSB) Acsbutils::Ac_UninitializeFlatSB(Handle());
        Acsbutils::RefreshEditScrolls(skinData_, scrollWnd_);
        InitSkinParams();
        if (HandleAllocated())
          RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_INVALIDATE);
      }
      Items()->EndUpdate();
      return;
  }
}

// A result of true means that the command is fully answered here. False leaves it to the usual
// handling.
bool TsCustomListView::CtlCommandFirst(TMessage& Message) {
  const uint16_t Code = Smessages::AlphaCode(Message.WParam);
  using namespace Smessages;
  switch (Code) {
    case accParentUpdated:
      if (skinData_->UpdatingFlag) return false;
      // ColumnSkinPaint prefers this target over the window, so it is dropped for the header to
      // appear on the screen.
      skinData_->PrintTargetDC = nullptr;
      skinData_->UpdatingFlag = false;
      PaintHeader();
      return true;
    case accBeforeScroll:
      Message.Result = 1;
      return true;
    case accQueryStale:
      Message.Result = skinData_->UpdatingFlag ? 1 : 0;
      return true;
    default:
      return false;
  }
}

bool TsCustomListView::CtlMessage(TMessage& Message) {
  // SkinnedMessage returns true when the message is finished. Otherwise Tail passes it to the
  // shared handler and to the inherited procedure.
  if (!SkinnedMessage(Message)) Tail(Message);
  return true;
}

bool TsCustomListView::SkinnedMessage(TMessage& Message) {
  // A case that returns true has to call the inherited procedure itself if the native control
  // needs the message. A case that returns false may first adjust the message or the cache and
  // then lets Tail carry it on.
  switch (Message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      // Drawing is off while the native control changes focus, and afterwards just the first
      // selected row is redrawn. With nothing selected the search gives -1 and no row is touched.
      SendMessageA(Handle(), WM_SETREDRAW, 0, 0);
      TCustomListView::WndProc(Message);
      SendMessageA(Handle(), WM_SETREDRAW, 1, 0);
      const Integer first = Integer(SendMessageA(Handle(), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
      if (first >= 0) SendMessageA(Handle(), LVM_REDRAWITEMS, WPARAM(first), LPARAM(first));
      return true;
    }
    case WM_ERASEBKGND:
      if (skinData_->PrintTargetDC && !styleChanging_) {
        // WM_ERASEBKGND carries its device context in WPARAM, so replacing it sends the background
        // to the print target.
        Message.WParam = reinterpret_cast<WPARAM>(skinData_->PrintTargetDC);
        TCustomListView::WndProc(Message);
        return true;
      }
      skinData_->UpdatingFlag = skinData_->GetUpdating();
      // During an update a result of 1 claims that the background is erased, so the native control
      // leaves the pixels alone.
      if (skinData_->UpdatingFlag) {
        Message.Result = 1;
        return true;
      }
      return false;
    case WM_NCPAINT:
      // The cache must be current before Tail goes on, since Tail paints the header after this
      // message and needs the bitmap for it.
      if (skinData_->BackgroundStale) PrepareCache();
      return false;
    case WM_HSCROLL:
      switch (LOWORD(Message.WParam)) {
        case SB_LINELEFT:
        case SB_LINERIGHT:
          TCustomListView::WndProc(Message);
          return true;
        case SB_THUMBTRACK:
          ThumbScroll(Message, false);
          return true;
        default:
          return false;
      }
    case WM_VSCROLL:
      // The bars are painted once, by their wrapper after the list has
      // scrolled; painted here they would show the old position first.
      if (LOWORD(Message.WParam) == SB_THUMBTRACK) {
        ThumbScroll(Message, true);
      } else {
        // A zero LParam means the window's own scroll bar and not a separate scroll bar control.
        Message.LParam = 0;
        TCustomListView::WndProc(Message);
      }
      return true;
    case WM_PRINT:
      // The list prints itself first. The skinned header is then drawn over its place.
      TCustomListView::WndProc(Message);
      PrintReport(Message);
      return true;
    case LVM_SETCOLUMNA:
    case LVM_INSERTCOLUMNA:
      // An image index of -1 stands for none, so the mask bit goes and the native control does not
      // take the field as an image. The caller's structure is changed in place, and Tail then
      // passes it on.
      if (auto* col = reinterpret_cast<LVCOLUMNA*>(Message.LParam); col && col->iImage == -1)
        col->mask &= ~UINT(LVCF_IMAGE);
      return false;
    case LVM_CREATEDRAGIMAGE:
      Message.Result = reinterpret_cast<LRESULT>(MakeDragImage(Message));
      return true;
    case CM_UIACTIVATE:
      Message.Result = 1;
      return true;
    default:
      return false;
  }
}

// Turns a thumb position into a distance from the last known one and moves the list by that much.
void TsCustomListView::ThumbScroll(TMessage& Message, bool Vertical) {
  const Integer pos = Aclistviewwnd::ThumbPos(uintptr_t(Message.WParam), intptr_t(Message.LParam));
  RECT item0{};
  item0.left = LVIR_BOUNDS;
  // Item 0 supplies the row size. In an empty list the request fails and the rectangle stays zero,
  // so a delta scaled by it is zero too.
  SendMessageA(Handle(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item0));
  if (!Vertical) {
    Integer delta = pos - Acsbutils::nLastSBPos;
    if (ViewStyle() == vsList) delta *= item0.right - item0.left;
    SendMessageA(Handle(), LVM_SCROLL, WPARAM(delta), 0);
    // The header has to follow the columns sideways.
    PaintHeader();
    return;
  }
  if (pos == Acsbutils::nLastSBPos) return;
  Integer delta = pos - Acsbutils::nLastSBPos;
  // In a report the bar counts rows, but LVM_SCROLL wants pixels. From position 10 to 13 with rows
  // 17 high, the delta is 3 * 17 = 51. The icon views use the difference as it is.
  if (ViewStyle() == vsReport) delta *= item0.bottom - item0.top;
  if (ViewStyle() == vsList) {
    SendMessageA(Handle(), LVM_SCROLL, 0, LPARAM(delta));
    return;
  }
  // The list scrolls with drawing off. Afterwards the strip computed for this delta is repainted
  // at once, child windows included.
  SendMessageA(Handle(), WM_SETREDRAW, 0, 0);
  SendMessageA(Handle(), LVM_SCROLL, 0, LPARAM(delta));
  SendMessageA(Handle(), WM_SETREDRAW, 1, 0);
  RECT client{};
  GetClientRect(Handle(), &client);
  const TRect strip = Slistview::ScrolledInStrip(ToRect(client), delta);
  const RECT s{strip.Left, strip.Top, strip.Right, strip.Bottom};
  RedrawWindow(Handle(), &s, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Prints the header by sending HeaderWndProc a WM_PRINT of its own. It needs the report view, the
// scroll wrapper for the border size, and the cache for the outer size.
void TsCustomListView::PrintReport(TMessage& Message) {
  if (ViewStyle() != vsReport || !scrollWnd_) return;
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  TBitmap* cache = skinData_->CacheBitmap;
  if (!dc || !cache) return;
  const int saved = SaveDC(dc);
  const Integer border = scrollWnd_->EdgeLeft;
  // A negative window origin moves the point 0,0 to the inner corner of the border, so header
  // coordinates can be used unchanged.
  OffsetWindowOrgEx(dc, -border, -border, nullptr);
  // What remains is the client area. A cache 300 wide with a border of 2 leaves 296, and a visible
  // vertical bar of 17 leaves 279. Clipping to it keeps the columns off the bars.
  Integer w = cache->Width() - 2 * border, h = cache->Height() - 2 * border;
  if (scrollWnd_->VertBar && scrollWnd_->VertBar->BarVisible)
    w -= Acsbutils::GetScrollMetric(scrollWnd_->VertBar, 1, true);
  if (scrollWnd_->HorzBar && scrollWnd_->HorzBar->BarVisible)
    h -= Acsbutils::GetScrollMetric(scrollWnd_->HorzBar, 1, true);
  IntersectClipRect(dc, 0, 0, w, h);
  // While this is set, ColumnSkinPaint copies into the given context and not to the window. It is
  // cleared afterwards, so later paints go to the screen again.
  skinData_->PrintTargetDC = dc;
  TMessage m{};
  m.Msg = WM_PRINT;
  m.WParam = Message.WParam;
  m.LParam = Message.LParam;
  HeaderWndProc(m);
  skinData_->PrintTargetDC = nullptr;
  RestoreDC(dc, saved);
}

void TsCustomListView::Tail(TMessage& Message) {
  Scommondata::CommonWndProc(Message, skinData_);
  TCustomListView::WndProc(Message);
  // Asked after both handlers have run, because the follow-up work below depends on the state they
  // leave.
  if (!Skinned()) return;
  switch (Message.Msg) {
    case WM_MOVE:
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED:
      // Performing WM_NCPAINT rebuilds the cache if it is stale and repaints the header. A control
      // being destroyed is left out.
      if (!ComponentState().Contains(csDestroying) && HandleAllocated()) Perform(WM_NCPAINT, 0, 0);
      break;
    case WM_STYLECHANGED:
      if (!ComponentState().Contains(csReading)) {
        SendMessageA(Handle(), LVM_SCROLL, 0, 0);
        Acsbutils::UpdateScrolls(scrollWnd_, true);
      }
      break;
    case WM_NCPAINT:
      PaintHeader();
      break;
    case WM_MOUSEMOVE: {
      if (Sysutils::Win32MajorVersion < 6) break;
      LVHITTESTINFO hit{};
      hit.pt = POINT{PointOf(Message.LParam).X, PointOf(Message.LParam).Y};
      const Integer item = Integer(SendMessageA(Handle(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
      // When the pointer has reached another row, the former hot row is invalidated and forgotten.
      // The check against Count covers rows deleted since, and a pointer over empty space changes
      // nothing.
      if (item >= 0 && hotItem_ >= 0 && hotItem_ < Items()->Count() && hotItem_ != item) {
        RECT r{};
        r.left = LVIR_BOUNDS;
        if (SendMessageA(Handle(), LVM_GETITEMRECT, WPARAM(hotItem_), reinterpret_cast<LPARAM>(&r)))
          InvalidateRect(Handle(), &r, TRUE);
        hotItem_ = -1;
      }
      break;
    }
    case LVM_INSERTITEMA:
    case LVM_DELETEITEM:
    case LVM_UPDATE:
      // During an update the bars are left alone, so a long series of inserts does not recompute
      // them each time.
      if (!skinData_->UpdatingFlag) Acsbutils::UpdateScrolls(scrollWnd_, true);
      break;
    case CM_SHOWINGCHANGED:
      if (HandleAllocated() && Acsbutils::Ac_UninitializeFlatSB) Acsbutils::Ac_UninitializeFlatSB(Handle());
      Acsbutils::RefreshEditScrolls(skinData_, scrollWnd_);
      InitSkinParams();
      break;
    default:
      break;
  }
}

// Hover and pressed columns -------------------------------------------------
void TsCustomListView::WMHitTest(TMessage& Message) {
  MX_INHERITED(Message);
  // A hit test on the list itself means that the pointer has left the header, so its highlighted
  // column goes out.
  if (Skinned() && hoverColumn_ >= 0 && highlightHeaders_) {
    hoverColumn_ = Slistview::NoHover;
    PaintHeader();
  }
}

void TsCustomListView::CMMouseLeave(TMessage& Message) {
  if (Skinned() && ViewStyle() == vsReport) {
    POINT p{};
    GetCursorPos(&p);
    RECT r{};
    if (HandleAllocated()) GetWindowRect(Handle(), &r);
    if (!PtInRect(&r, p)) MX_INHERITED(Message);
  }
  // Both marks are dropped together, and the header is repainted only if one of them was set.
  if (hoverColumn_ != Slistview::NoHover || pressedColumn_ != Slistview::NoPressed) {
    hoverColumn_ = Slistview::NoHover;
    pressedColumn_ = Slistview::NoPressed;
    PaintHeader();
  }
  MX_INHERITED(Message);
}

// Finds the column under a screen point, using the same rectangles as the painter.
Integer TsCustomListView::HeaderSectionAt(LPARAM ScreenPoint) {
  POINT p{PointOf(ScreenPoint).X, PointOf(ScreenPoint).Y};
  // Section rectangles count from the start of the header, which slides left as the list scrolls.
  // At a scroll position of 100, a point 20 from the list's left edge lies at 120 in the header.
  if (scrollWnd_ && scrollWnd_->HorzBar) p.x += scrollWnd_->HorzBar->Info.nPos;
  ::ScreenToClient(Handle(), &p);
  std::vector<TRect> rects;
  std::vector<Integer> items;
  for (Integer i = 0, n = HeaderCount(headerWnd_); i < n; ++i) {
    rects.push_back(GetHeaderColumnRect(i));
    // The rectangles come in display order, so a header whose columns can be dragged needs each
    // position turned into an item index. Otherwise position and index agree.
    items.push_back(FullDrag() ? Integer(SendMessageA(headerWnd_, HDM_ORDERTOINDEX, WPARAM(i), 0)) : i);
  }
  return Slistview::SectionAt(rects, items, {p.x, p.y});
}

// The header ----------------------------------------------------------------
void TsCustomListView::WMParentNotify(TMessage& Message) {
  try {
    const UINT event = LOWORD(Message.WParam);
    auto* child = reinterpret_cast<HWND>(Message.LParam);
    if ((event == WM_CREATE || event == WM_DESTROY) && IsHeaderClass(child)) {
      // The former hook is released first, as the fields can hold only one header. After a destroy
      // notice the header is hooked again, and the WM_NCDESTROY that follows clears the fields in
      // HeaderWndProc.
      UnhookHeader();
      HookHeader(child);
    }
  } catch (...) {
    Controls::HandleCurrentException(this);
  }
  MX_INHERITED(Message);
}

void TsCustomListView::HookHeader(HWND Header) {
  headerWnd_ = Header;
  headerHook_ = Controls::SubclassWindow(Header, System::MethodOf<&TsCustomListView::HeaderWndProc>(this));
}

void TsCustomListView::UnhookHeader() {
  // The header may already be gone, hence the IsWindow test. With the fields cleared,
  // HeaderWndProc returns at once for any late call.
  if (headerWnd_ && headerHook_ && IsWindow(headerWnd_)) Controls::RemoveSubclass(headerWnd_, headerHook_);
  headerWnd_ = nullptr;
  headerHook_ = 0;
}

void TsCustomListView::HeaderWndProc(TMessage& Message) {
  // Copies are kept because the fields can be cleared or replaced while the previous procedure
  // runs.
  const HWND hdr = headerWnd_;
  const Controls::TSubclassId id = headerHook_;
  if (!hdr || !id) return;
  auto prev = [&] { Controls::CallPreviousProc(hdr, id, Message); };
  try {
    // Outside a skinned report the native header works unchanged, but its destruction still has to
    // clear the fields.
    if (ViewStyle() != vsReport || !Skinned()) {
      prev();
      if (Message.Msg == WM_NCDESTROY) headerWnd_ = nullptr, headerHook_ = 0;
      return;
    }
    if (Message.Msg == SM_ALPHACMD) {
      if (Smessages::AlphaCode(Message.WParam) == Smessages::accMouseLeave) {
        hoverColumn_ = Slistview::NoHover;
        PaintHeader();
      }
      // The skin's own command message is never passed to the native header.
      return;
    }
    switch (Message.Msg) {
      case WM_PAINT:
        PaintHeader();
        return;
      case WM_ERASEBKGND:
        // PaintHeader covers the columns and the free area, so erasing first would only cause
        // flicker.
        Message.Result = 1;
        return;
      case WM_NCDESTROY:
        prev();
        headerWnd_ = nullptr;
        headerHook_ = 0;
        return;
      // Hover is tracked here because Windows sends a hit test with mouse moves and gives the
      // point in screen coordinates. The previous procedure runs first to supply the result, and
      // the header is repainted only when the column changes.
      case WM_NCHITTEST:
        if (!ColumnClick()) break;
        prev();
        if (highlightHeaders_) {
          const Integer at = HeaderSectionAt(Message.LParam);
          if (at != hoverColumn_) {
            hoverColumn_ = at;
            if (TsSkinManager* m = skinData_->GetSkinManager()) m->SetActiveControl(hdr);
            PaintHeader();
          }
        }
        return;
      case WM_LBUTTONUP:
        if (ColumnClick()) {
          // The press is cleared before the previous procedure runs, so a repaint it causes shows
          // the column released.
          pressedColumn_ = Slistview::NoPressed;
          headerMouseDown_ = false;
        }
        break;
      case WM_PRINT:
        PaintHeader();
        break;
      default:
        break;
    }
    prev();
    switch (Message.Msg) {
      case WM_MOUSEMOVE:
        // With the button held the user may be resizing a column, so the scroll bars are brought
        // up to date with each move.
        if (headerMouseDown_) Acsbutils::UpdateScrolls(scrollWnd_, true);
        // The pointer may leave in one move to where no window of ours
        // would take the hot mark over: the header asks to hear of it.
        if (highlightHeaders_ && ColumnClick()) {
          // A leave request is used up by one notification, so it is renewed on each move.
          TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, hdr, 0};
          TrackMouseEvent(&t);
        }
        break;
      case WM_MOUSELEAVE:
        if (hoverColumn_ != Slistview::NoHover) {
          TsSkinManager* m = skinData_->GetSkinManager();
          // Gives up the hot mark only while the header still holds it, as another control may
          // have taken it over.
          if (m && m->HotWindow == hdr) m->SetActiveControl(nullptr);
          hoverColumn_ = Slistview::NoHover;
          PaintHeader();
        }
        break;
      case WM_LBUTTONDOWN:
        if (!ColumnClick()) break;
        headerMouseDown_ = true;
        {
          HDHITTESTINFO hit{};
          const TPoint p = PointOf(Message.LParam);
          hit.pt = POINT{p.X, p.Y};
          SendMessageA(hdr, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
          // A press on a divider starts a resize, so no column is shown as pressed.
          pressedColumn_ = (hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) ? Slistview::NoPressed : hit.iItem;
        }
        InvalidateRect(hdr, nullptr, TRUE);
        break;
      default:
        break;
    }
  } catch (...) {
    Controls::HandleCurrentException(this);
  }
}

// Index is a position from left to right, not a column number. With the order 2, 0, 1, index 0
// gives the rectangle of item 2. If the order cannot be read the index is used as it stands, and a
// failed rectangle request gives an empty result.
TRect TsCustomListView::GetHeaderColumnRect(Integer Index) {
  if (!headerWnd_) return {};
  Integer item = Index;
  if (FullDrag()) {
    const Integer n = HeaderCount(headerWnd_);
    // At least one element is kept, so the buffer is never empty even for a header without
    // sections.
    std::vector<int> order(size_t(std::max<Integer>(n, 1)));
    if (n > 0 &&
        SendMessageA(headerWnd_, HDM_GETORDERARRAY, WPARAM(n), reinterpret_cast<LPARAM>(order.data())) &&
        Index >= 0 && Index < n)
      item = order[size_t(Index)];
  }
  RECT r{};
  if (!SendMessageA(headerWnd_, HDM_GETITEMRECT, WPARAM(item), reinterpret_cast<LPARAM>(&r))) return {};
  return ToRect(r);
}

void TsCustomListView::PaintHeader() {
  const HWND hdr = headerWnd_;
  if (!hdr) return;
  PAINTSTRUCT ps{};
  // BeginPaint marks the header as painted, without which WM_PAINT would keep coming back. The
  // drawing itself does not use this context, so calls from outside WM_PAINT also draw the full
  // header.
  BeginPaint(hdr, &ps);
  if (skinData_->CacheBitmap && !skinData_->CacheBitmap->Empty() && !styleChanging_) {
    std::vector<TRect> rects;
    for (Integer i = 0, n = HeaderCount(hdr); i < n; ++i) {
      const TRect r = GetHeaderColumnRect(i);
      rects.push_back(r);
      // The rectangle was found by position, while text and state belong to a column, so the
      // position is translated.
      if (!r.IsEmpty()) ColumnSkinPaint(r, Integer(SendMessageA(hdr, HDM_ORDERTOINDEX, WPARAM(i), 0)));
    }
    RECT wr{};
    GetWindowRect(hdr, &wr);
    // The area no column covers is painted as a section without text, so the skin reaches the
    // header's end.
    const TRect filler = Aclistviewwnd::EmptyArea(rects, wr.right - wr.left, wr.bottom - wr.top);
    if (!filler.IsEmpty()) ColumnSkinPaint(filler, Slistview::FillerIndex);
  }
  EndPaint(hdr, &ps);
}

void TsCustomListView::ColumnSkinPaint(const TRect& R, Integer Index) {
  // Errors are caught for each section, so a failing column does not keep PaintHeader from the
  // others or from EndPaint.
  try {
    TsSkinManager* m = skinData_->GetSkinManager();
    const Integer w = R.Width(), h = R.Height();
    if (!m || w <= 0 || h <= 0) return;
    // The section is composed off screen and copied in one step, which avoids flicker.
    std::unique_ptr<TBitmap> bmp(Sgraphutils::CreateBmp32(w, h));
    if (!bmp) return;
    const Integer state = Slistview::ColumnState(Index, pressedColumn_, hoverColumn_);
    // The section index returned here is used again for the text and the system arrow, so their
    // colours match the background that was really painted.
    const Integer sec =
        Sgraphutils::PaintSection(bmp.get(), "COLHEADER", "BUTTON", state, m, R.TopLeft(), Color());
    TCanvas* c = bmp->Canvas();
    // The font must be set before the caption is measured below, or the layout would work with the
    // wrong width.
    c->SetFont(Font());
    c->Brush()->SetStyle(bsClear);
    char text[129] = {};
    HDITEMA item{};
    item.mask = HDI_TEXT | HDI_FORMAT | HDI_BITMAP | HDI_IMAGE;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    if (Index >= 0 &&
        SendMessageA(headerWnd_, HDM_GETITEMA, WPARAM(Index), reinterpret_cast<LPARAM>(&item))) {
      // A caption that fills the buffer might lack its end, so the last byte is forced to zero and
      // at most 128 characters are shown.
      text[sizeof text - 1] = 0;
      const uint32_t fmt = uint32_t(item.fmt);
      Slistview::TacHeaderTextIn in;
      in.SectionWidth = w;
      in.SectionHeight = h;
      in.Format = fmt;
      in.TextWidth = Sgraphutils::acTextWidth(c, text);
      const bool image = Slistview::HeaderImageShown(fmt, SmallImages() != nullptr);
      // The image is followed by a gap of 4, so an image 16 wide moves the text by 20.
      in.ImageOffset = image ? SmallImages()->Width() + 4 : 0;
      Integer arrow = -1;
      const std::string arrowSection = Slistview::SortArrowSection(fmt);
      if (!arrowSection.empty())
        arrow = m->GetMaskIndex(m->GetSkinIndex(arrowSection), arrowSection, "GLYPHMASK");
      // The index is used to reach into Images, so one that is not valid is turned into -1, the
      // mark for no glyph.
      if (!m->IsValidImgIndex(arrow)) arrow = -1;
      // A skin without the sort glyph still shows the sort: the system's
      // arrow, in the box it is centred in.
      const bool systemArrow = !arrowSection.empty() && arrow < 0;
      if (arrow >= 0) {
        in.ArrowImageWidth = Smaskdata::WidthOfImage(m->Images[size_t(arrow)]);
        in.ArrowImageHeight = Smaskdata::HeightOfImage(m->Images[size_t(arrow)]);
      } else if (systemArrow) {
        in.ArrowImageWidth = Slistview::SystemArrowWidth;
        in.ArrowImageHeight = Slistview::SystemArrowHeight;
      }
      // State 2 is the pressed look. It affects both the text layout and the height at which the
      // image is drawn.
      in.Pressed = state == 2;
      const Slistview::TacHeaderTextOut out = Slistview::HeaderTextLayout(in);
      if (arrow >= 0) {
        TacRaster target = Acraster::RasterOf(bmp.get());
        TacRaster holder;
        const TacBGRaster bg = Salphagraph::BGOf(Acntutils::MakeCacheInfo(bmp.get(), 0, 0), holder);
        Salphagraph::DrawSkinGlyph(target, out.Arrow, state, 1,
                                   Skinpaintmanager::ImageOfOwner(m->Images[size_t(arrow)]), bg);
      } else if (systemArrow) {
        const TRect box(out.Arrow.X, out.Arrow.Y, out.Arrow.X + Slistview::SystemArrowWidth,
                        out.Arrow.Y + Slistview::SystemArrowHeight);
        Sgraphutils::DrawSystemArrow(
            c, box,
            (fmt & Slistview::fmtSortDown) ? Sgraphutils::TacArrowDir::Down : Sgraphutils::TacArrowDir::Up,
            Sgraphutils::SectionTextColor(m, sec, state, Graphics::ColorToRGB(clBtnText)));
      }
      Cardinal flags = DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS | DT_END_ELLIPSIS;
      if (UseRightToLeftReading()) flags |= DT_RTLREADING;
      TRect t = out.Text;
      Sgraphutils::acWriteTextEx(c, text, true, t, flags, sec, state != 0, m);
      if (image)
        SmallImages()->Draw(c, out.ImageLeft,
                            Slistview::HeaderImageTop(out.Text.Height(), SmallImages()->Height(), state == 2),
                            item.iImage, Enabled());
    }
    // R is in header coordinates for both targets, since PrintReport has already shifted the
    // origin of the print context.
    if (HDC print = skinData_->PrintTargetDC) {
      BitBlt(print, R.Left, R.Top, w, h, c->Handle(), 0, 0, SRCCOPY);
    } else if (HDC dc = GetDC(headerWnd_)) {
      BitBlt(dc, R.Left, R.Top, w, h, c->Handle(), 0, 0, SRCCOPY);
      ReleaseDC(headerWnd_, dc);
    }
  } catch (...) {
    Controls::HandleCurrentException(this);
  }
}

void TsCustomListView::SetHotTrackStyles(TListHotTrackStyles Value) {
  if (hotTrackStyles_ == Value) return;
  hotTrackStyles_ = Value;
  ApplyHotTrackStyles();
}

void TsCustomListView::SetHoverTime(Integer Value) {
  if (hoverTime_ == Value) return;
  hoverTime_ = Value;
  ApplyHotTrackStyles();
}

void TsCustomListView::ApplyHotTrackStyles() {
  // Without a window the values just stay in the fields, and CreateWnd applies them later.
  if (!HandleAllocated()) return;
  DWORD ex = 0;
  if (hotTrackStyles_.Contains(htHandPoint)) ex |= LVS_EX_ONECLICKACTIVATE;
  if (hotTrackStyles_.Contains(htUnderlineCold)) ex |= LVS_EX_UNDERLINECOLD;
  if (hotTrackStyles_.Contains(htUnderlineHot)) ex |= LVS_EX_UNDERLINEHOT;
  // The mask limits the change to these three bits. Chosen styles are set and the others of the
  // three cleared, while extended styles such as grid lines stay as they are.
  const DWORD mask = LVS_EX_ONECLICKACTIVATE | LVS_EX_UNDERLINECOLD | LVS_EX_UNDERLINEHOT;
  SendMessageA(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, mask, ex);
  // A hover time of -1 selects the system's default.
  SendMessageA(Handle(), LVM_SETHOVERTIME, 0, LPARAM(DWORD(hoverTime_)));
}

// Export --------------------------------------------------------------------
void ListViewToCSV(TsListView* ListView, const AnsiString& FileName) {
  // Collects the column captions and then one record for each item, and leaves the formatting and
  // writing to WriteCsv.
  std::vector<AnsiString> columns;
  for (Integer i = 0, n = ListView->Columns()->Count(); i < n; ++i)
    columns.push_back(ListView->Column(i)->Caption());
  std::vector<Slistview::TacCsvItem> items;
  for (Integer i = 0, n = ListView->Items()->Count(); i < n; ++i) {
    TListItem* it = ListView->Items()->Item(i);
    // An item's caption is its first column. SubItems begin with the second, so together they line
    // up with the captions.
    items.push_back({it->Caption(), it->SubItems()});
  }
  Slistview::WriteCsv(columns, items, FileName);
}

// Start-up ------------------------------------------------------------------
namespace Slistview {

// Registers the published members of both classes, with the general ones on TsCustomListView and
// the list's own on TsListView. A null setter marks a property that cannot be replaced as a whole.
void Initialization() {
  Typinfo::Register<TsCustomListView>()
      .Prop("SkinData", &TsCustomListView::SkinData, nullptr)
      .Prop("BoundLabel", &TsCustomListView::BoundLabel, nullptr)
      .Prop("HighlightHeaders", &TsCustomListView::HighlightHeaders, &TsCustomListView::SetHighlightHeaders)
      .Default(1)
      .Prop("OnMouseEnter", &TsCustomListView::OnMouseEnter)
      .Prop("OnMouseLeave", &TsCustomListView::OnMouseLeave)
      .Prop("OnMeasureItem", &TsCustomListView::OnMeasureItem)
      .Prop("OnBeginColumnResize", &TsCustomListView::OnBeginColumnResize)
      .Prop("OnColumnResize", &TsCustomListView::OnColumnResize)
      .Prop("OnEndColumnResize", &TsCustomListView::OnEndColumnResize);
  auto l = Typinfo::Register<TsListView>();
  Publish::ListView(l);
  Publish::Common(l, {"BorderWidth"});
  Publish::Redefault(l, "Color", clWindow);
  // The names are given in the order of the enumeration's values, so both have to change together.
  Typinfo::RegisterEnum<TListHotTrackStyle>("TListHotTrackStyle",
                                            {"htHandPoint", "htUnderlineCold", "htUnderlineHot"});
  l.Prop("HotTrackStyles", &TsListView::HotTrackStyles, &TsListView::SetHotTrackStyles)
      .Default(0)
      .Prop("HoverTime", &TsListView::HoverTime, &TsListView::SetHoverTime)
      .Default(-1)
      .Prop("Items", &TsListView::Items, nullptr)
      .Prop("ShowWorkAreas", &TsListView::ShowWorkAreas)
      .Default(0)
      .Prop("OnColumnDragged", &TsListView::OnColumnDragged)
      .Prop("OnColumnRightClick", &TsListView::OnColumnRightClick)
      .Prop("OnDataStateChange", &TsListView::OnDataStateChange)
      .Prop("OnGetSubItemImage", &TsListView::OnGetSubItemImage);
}

void Finalization() {}

}  // namespace Slistview
