/*
 * Skins edits and list boxes from within their window procedure. A message enters
 * TacEditWnd::acWndProc, which answers the skin's commands, paints and erases itself, or hands the
 * rest to Tail; Tail runs the base classes and then does what AfterMessage says. Frame and border
 * come from the skin data's cache bitmap: BackgroundStale asks for a new one, and the updating
 * flag holds drawing back. A message passed down may leave the wrapper detached, hence the tests
 * of Detached after such calls. Initialization registers the wrapper's factories and the refresh
 * entry, and Finalization takes them out.
 */
#include "skin/hooks/acEditWndWin.h"

#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/ComCtrlsViews.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "classlib/win/StdCtrls.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/Smessages.h"
#include "skin/core/acWrapperKindsWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "skin/hooks/SkinHooksHelpersWin.h"
#include "skin/hooks/acDialsWin.h"
#include "skin/hooks/acEditWnd.h"

using Skinhookshelpers::Visible;
using Smessages::SM_ALPHACMD;

namespace E = Aceditwnd;

namespace {

constexpr char kFocusColor[] = "FocusColor";

// The bars painted within a paint that has just asked the parent whether it
// is being updated take that answer: nothing of the parent's came between.
class TUpdatingAnswered {
 public:
  // The earlier value is kept, so an inner scope that ends hands back the outer scope's answer
  // instead of clearing it.
  explicit TUpdatingAnswered(TacScrollWnd* w) : w_(w), was_(w->UpdatingAnswered) {
    w->UpdatingAnswered = true;
  }
  ~TUpdatingAnswered() { w_->UpdatingAnswered = was_; }
  // A copy would put the flag back a second time, at the end of its own life.
  TUpdatingAnswered(const TUpdatingAnswered&) = delete;
  TUpdatingAnswered& operator=(const TUpdatingAnswered&) = delete;

 private:
  TacScrollWnd* w_;
  bool was_;
};

E::TacEditMsg KindOf(UINT Msg, WPARAM WParam) {
  switch (Msg) {
    case WM_SIZE:
      return E::TacEditMsg::Size;
    case WM_SETFONT:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_LBUTTONDOWN:
    case CN_KEYDOWN:
    case CN_KEYUP:
      return E::TacEditMsg::Input;
    case EM_REPLACESEL:
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_SETCURSEL:
    case LB_SETTOPINDEX:
    case EM_LINESCROLL:
    case EM_SCROLL:
    case EM_SCROLLCARET:
    case WM_SETTEXT:
      return E::TacEditMsg::ContentChanged;
    case LB_GETTOPINDEX:
      return E::TacEditMsg::ListTopIndex;
    case WM_MOUSEMOVE:
      return E::TacEditMsg::MouseMove;
    case WM_PARENTNOTIFY:
      // The low word of WParam names the child's event; others, such as WM_DESTROY, ask for no
      // rescan.
      return LOWORD(WParam) == WM_CREATE ? E::TacEditMsg::ChildCreated : E::TacEditMsg::Other;
    case CM_CONTROLLISTCHANGE:
      return E::TacEditMsg::ControlListChange;
    default:
      return E::TacEditMsg::Other;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
void TacBaseWnd::acWndProc(TMessage& Message) {
  const HWND h = WindowHandle;
  if (Message.Msg == SM_ALPHACMD) {
    switch (Smessages::AlphaCode(Message.WParam)) {
      case Smessages::accSkinRefresh:
        // A refresh meant for another manager takes the common path below and brings no frame
        // repaint.
        if (reinterpret_cast<TsSkinManager*>(Message.LParam) == SkinData->GetSkinManager()) {
          TacScrollWnd::acWndProc(Message);
          if (!Detached && Visible(h)) SendMessageA(h, WM_NCPAINT, 0, 0);
          return;
        }
        break;
      case Smessages::accPrepareCache:
        // The cache is built before the base classes see the command.
        Acsbutils::PrepareCache(SkinData, h, InDialogMode);
        break;
      default:
        break;
    }
    TacScrollWnd::acWndProc(Message);
    return;
  }
  const UINT msg = Message.Msg;
  switch (msg) {
    case WM_SIZE:
    case WM_EXITSIZEMOVE:
      // The cache was drawn for the old size. It is marked before the message goes down, so that a
      // frame paint sent while the base handles it already builds a new one.
      SkinData->BackgroundStale = true;
      break;
    case 0x2100:
      Message.Result = 0;
      return;
    default:
      break;
  }
  // Compared again after the call: an unchanged count means that no bar was painted within the
  // message.
  const Cardinal barPaints = BarPaints;
  TacScrollWnd::acWndProc(Message);
  if (Detached) return;
  switch (msg) {
    case WM_SIZE:
      if (!InScrollMessage) Acsbutils::UpdateScrolls(this, true);
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      // A list view sets its bars, scrolls and repaints itself within the
      // message, and the bars come with that paint at their new place:
      // painted again here they would be the same.
      if (!InScrollMessage)
        Acsbutils::UpdateScrolls(this, BarPaints == barPaints || !::Is<TCustomListView>(OwnerControl()));
      break;
    case WM_ENABLE:
    case CM_ENABLEDCHANGED:
      if (Visible(h)) SendMessageA(h, WM_NCPAINT, 0, 0);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
TacEditWnd::TacEditWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                       const std::string& ASection, bool Repaint)
    : TacBaseWnd(AHandle, ASkinData, ASkinManager, E::SectionOf(ASection), Repaint) {
  SkinData->KindCode = 231;
  // Only an empty section is filled; one the skin data already carries wins over ASection.
  if (SkinData->SkinSection().empty()) SkinData->SetSkinSection(E::SectionOf(ASection));
  // The framework stores the section without looking it up.
  if (SkinData->GetSkinManager()) SkinData->UpdateIndexes();
}

void TacEditWnd::AfterConstruction() {
  TControl* c = OwnerControl();
  TacBaseWnd::AfterConstruction();
  if (!c) {
    // Without a control of ours the window never counts as single-line, so PaintPlan cannot answer
    // Cache for it.
    IsSingleLine = false;
    return;
  }
  IsSingleLine = E::IsSingleLine(::Is<TCustomEdit>(c), uint32_t(GetWindowLongA(WindowHandle, GWL_STYLE)));
  // A list view paints its items over a background it erases itself.
  if (::Is<TCustomListView>(c)) c->SetControlStyle(SavedControlStyle);
}

// Answers no when the wrapper owns its skin data, yes for a list kind from Windows major version 6
// on, and otherwise yes only for a control that publishes UseXPThemes.
bool TacEditWnd::KeepsVisualStyle() const {
  if (OwnsSkinData) return false;
  if (ListKind() && Sysutils::Win32MajorVersion >= 6) return true;
  TControl* c = OwnerControl();
  return c && Typinfo::IsPublishedProp(c, "UseXPThemes");
}

TRect TacEditWnd::ClientRect() {
  // A Top of -1 marks the rectangle as not measured. Once measured it is reused, so whatever
  // changes the border has to set Top back to -1.
  if (CachedClientRect.Top == -1) CachedClientRect = Svclutils::ACClientRect(WindowHandle);
  return CachedClientRect;
}

void TacEditWnd::SaveStdParams() {
  TacBaseWnd::SaveStdParams();
  // These are the colours RestoreStdParams puts back. They must be read before SetSkinParams
  // changes the control, or the skin's colours would be saved as its own.
  if (TControl* c = OwnerControl()) {
    SavedColor = c->Color();
    SavedFontColor = c->Font()->Color();
    // FocusColor is reached by name through type information, as only some controls publish it.
    if (Typinfo::IsPublishedProp(c, kFocusColor))
      SavedFocusColor = Integer(Typinfo::GetOrdProp(c, kFocusColor));
  }
}

void TacEditWnd::RestoreStdParams() {
  TacBaseWnd::RestoreStdParams();
  // The size and place stay as they are; SWP_FRAMECHANGED makes Windows calculate the frame again,
  // now without the skin.
  if (Visible(WindowHandle))
    SetWindowPos(WindowHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
  TControl* c = OwnerControl();
  // A control that is being destroyed does not get its colours back.
  if (c && !c->ComponentState().Contains(csDestroying)) {
    c->SetColor(SavedColor);
    c->Font()->SetColor(SavedFontColor);
    if (Typinfo::IsPublishedProp(c, kFocusColor)) Typinfo::SetOrdProp(c, kFocusColor, SavedFocusColor);
  }
}

void TacEditWnd::SetSkinParams() {
  // Setting colours can send the control messages that lead back here, and the flag ends such a
  // nested call at once. While it is set, acWndProc also lets WM_PAINT, WM_ERASEBKGND and
  // WM_NCPAINT go to Tail instead of the skinned handlers.
  if (StyleSwap) return;
  SkinData->SetUpdating(true);
  StyleSwap = true;
  // Cleared on every way out. Updating left set without a valid skin would
  // keep a wrapper of a raw window from painting ever again.
  struct Guard {
    TacEditWnd* w;
    ~Guard() {
      w->StyleSwap = false;
      if (!w->Detached && w->SkinData) w->SkinData->SetUpdating(false);
    }
  } guard{this};
  TacBaseWnd::SetSkinParams();
  TsSkinManager* m = SkinData->GetSkinManager();
  const Integer i = SkinData->SectionIndex;
  // With no valid section there are no skin colours to give: the edge is reset, while the
  // control's colours and BgColor stay as they are.
  if (!m || !m->IsValidSkinIndex(i)) {
    EdgeColor = 0;
    return;
  }
  const TsGeneralData& sec = m->Sections[size_t(i)];
  TControl* c = OwnerControl();
  E::TacEditColourFacts f;
  f.HasOwner = c != nullptr;
  f.CustomColor = SkinData->CustomColor();
  f.CustomFont = SkinData->CustomFont();
  f.DialogMode = InDialogMode;
  // A list view's rows are painted in its colour: the hot face (white
  // where the skin gives none) would turn the whole list on focus, so it
  // keeps the normal state's face and text, as the skin's edits do.
  const bool keepsNormal = dynamic_cast<TCustomListView*>(c) != nullptr;
  // An active edit whose section has two states gets State 1, so EditColours picks the hot font
  // colour and the background of state 1. With a single state, or without an owner, it stays 0.
  f.State = c && !keepsNormal ? E::ColourState(Scommondata::ControlIsActive(SkinData), sec.StateCount) : 0;
  // Looked up only where EditColours will use it: a window without an owner takes the section's
  // colour or clWindow instead.
  if (c && !f.CustomColor) f.StateBack = Scommondata::GetBGColor(SkinData, f.State);
  f.SectionColor = sec.Color;
  f.FontColor = sec.FontColor.Color;
  f.HotFontColor = sec.HotFontColor.Color;
  f.FrameColor = m->Tables.CompanionSkinData.FrameColor;
  const E::TacEditColours colours = E::EditColours(f);
  if (colours.SetBack) {
    if (c) {
      const TColor v = colours.Back;
      // Where FocusColor is published it gets the same value as the face, so the control does not
      // switch to a focus colour of its own when it is entered.
      if (Typinfo::IsPublishedProp(c, kFocusColor)) {
        if (c->Color() != v) Typinfo::SetOrdProp(c, "Color", v);
        Typinfo::SetOrdProp(c, kFocusColor, v);
      } else if (c->Color() != v) {
        c->SetColor(v);
      }
    }
    BgColor = colours.Back;
  }
  if (colours.SetFont && c) {
    if (c->Font()->Color() != colours.Font) c->Font()->SetColor(colours.Font);
    // The font change runs the control's message handling, which may have detached the wrapper;
    // the skin data is then left alone.
    if (Detached) return;
  }
  if (colours.SetEdge) EdgeColor = colours.Edge;
  // The cache was drawn with the old colours, so the next frame paint has to build it again.
  SkinData->BackgroundStale = true;
}

bool TacEditWnd::EmptyClip(HDC DC) const {
  RECT r{};
  // A null DC counts as not empty, since an ordinary WM_PAINT brings none. The print target is not
  // tested either, and a failed GetClipBox returns ERROR, which is not NULLREGION, so painting
  // goes on.
  return DC && DC != SkinData->PrintTargetDC && GetClipBox(DC, &r) == NULLREGION;
}

Aceditwnd::TacEditPaintFacts TacEditWnd::PaintFacts(HDC DC) const {
  E::TacEditPaintFacts f;
  f.SingleLine = IsSingleLine;
  f.Enabled = IsWindowEnabled(WindowHandle) != FALSE;
  f.Updating = SkinData->UpdatingFlag;
  f.Animating = Svclutils::InAnimationProcess;
  f.Printing = SkinData->PrintTargetDC != nullptr;
  // For a WM_PAINT without a DC this can be null compared with null; PaintPlan does not read the
  // field, only ErasePlan does.
  f.ToPrintTarget = DC == SkinData->PrintTargetDC;
  return f;
}

void TacEditWnd::PaintBorderRing(HDC DC) {
  TBitmap* cache = SkinData->CacheBitmap;
  if (!cache || !DC) return;
  // The top offset of the client serves as the border's width on all four sides. At 0 there is no
  // border and nothing is copied.
  const Integer b = ClientRect().Top;
  if (b > 0)
    Sgraphutils::BitBltBorder(DC, 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0, b);
}

void TacEditWnd::WMPaint(TMessage& Message, bool BarsShown) {
  const HWND h = WindowHandle;
  auto* given = reinterpret_cast<HDC>(Message.WParam);
  if (EmptyClip(given)) {
    Message.Result = 0;
    return;
  }
  // PaintFacts reads the stored flag, so it is brought up to date first; an old value could leave
  // the window blank or draw it in the middle of an update.
  SkinData->SetUpdating(SkinData->GetUpdating());
  switch (E::PaintPlan(PaintFacts(given))) {
    case E::TacEditPaint::Cache: {
      // The cache holds the disabled text as well: nothing of the edit's own.
      PAINTSTRUCT ps;
      // BeginPaint also validates the update region, so it runs even when there is no cache to
      // copy; otherwise Windows would go on sending WM_PAINT.
      HDC dc = BeginPaint(h, &ps);
      if (TBitmap* cache = SkinData->CacheBitmap; cache && dc)
        BitBlt(dc, 0, 0, WindowExtent.cx, WindowExtent.cy, cache->Canvas()->Handle(), 0, 0, SRCCOPY);
      EndPaint(h, &ps);
      Message.Result = 0;
      return;
    }
    case E::TacEditPaint::Empty:
      Acsbutils::EmptyPaint(h);
      Message.Result = 0;
      return;
    case E::TacEditPaint::Skinned:
      break;
  }
  // A DC that came with the message, as from WMPrint, always gets the bars. An ordinary paint
  // leaves them out when the frame paint just before has drawn them.
  if (given || !BarsShown) {
    TUpdatingAnswered answered(this);
    Acsbutils::Ac_NCDraw(this, h, given);
  }
  if (!SkinParamsSet) SetSkinParams();
  // The control draws its own text or items here, after the bars.
  Tail(Message);
}

// True means that Message.Result holds the answer; on false acWndProc passes the message on to
// Tail, and the control erases.
bool TacEditWnd::WMEraseBkgnd(TMessage& Message) {
  auto* dc = reinterpret_cast<HDC>(Message.WParam);
  if (EmptyClip(dc)) {
    Message.Result = 0;
    return true;
  }
  SkinData->SetUpdating(SkinData->GetUpdating());
  const E::TacEditErase plan = E::ErasePlan(PaintFacts(dc));
  if (plan != E::TacEditErase::Answer0 && !SkinParamsSet) SetSkinParams();
  if (plan == E::TacEditErase::PassOn) return false;
  Message.Result = plan == E::TacEditErase::Answer1 ? 1 : 0;
  return true;
}

void TacEditWnd::WMNCPaint(TMessage& Message) {
  const HWND h = WindowHandle;
  Message.Result = 0;
  if (Svclutils::InAnimationProcess) return;
  // The window may have moved or changed its size since the last time, so the rectangles and the
  // extent are taken again before a cache is built.
  Acsbutils::InitCtrlData(h, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent, PosInParent);
  SkinData->SetUpdating(SkinData->GetUpdating());
  // BackgroundStale is left as it is, so a rebuild that was due still happens at the first frame
  // paint after the update.
  if (SkinData->UpdatingFlag) return;
  // From here on every way out has to release the DC.
  HDC dc = GetWindowDC(h);
  if (!dc) return;
  if (EmptyClip(dc)) {
    ReleaseDC(h, dc);
    return;
  }
  if (SkinData->BackgroundStale) {
    // The parameters come before the cache, which would otherwise be drawn without the skin's
    // colours.
    if (!SkinParamsSet) SetSkinParams();
    Acsbutils::PrepareCache(SkinData, h, InDialogMode);
  }
  const int saved = SaveDC(dc);
  {
    TUpdatingAnswered answered(this);
    Acsbutils::Ac_NCDraw(this, h, dc);
  }
  PaintBorderRing(dc);
  RestoreDC(dc, saved);
  ReleaseDC(h, dc);
  // Bars that could not be painted here cannot be in the client's paint
  // either: nothing the window handled came between.
  barsShown_ = ::Is<TCustomListView>(OwnerControl());
}

// Prints in layers: the control's own output, then the border ring and bars from a fresh cache,
// then the background and client again, moved inside the border and clipped clear of the bars.
void TacEditWnd::WMPrint(TMessage& Message) {
  const HWND h = WindowHandle;
  auto* dc = reinterpret_cast<HDC>(Message.WParam);
  {
    // The window's own printing may leave a clip of its own on the DC.
    const int kept = dc ? SaveDC(dc) : 0;
    Message.Result = CallPrevWndProc(h, Message.Msg, Message.WParam, Message.LParam);
    if (kept) RestoreDC(dc, kept);
  }
  // An answer of 2 ends the printing here, with nothing of the skin drawn on top.
  if (Message.Result == 2 || Detached) return;
  Acsbutils::InitCtrlData(h, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent, PosInParent);
  // The flag is cleared for the cache built below. The WM_ERASEBKGND and WM_PAINT sent further
  // down read it again through GetUpdating.
  SkinData->SetUpdating(false);
  SkinData->BackgroundStale = true;
  if (!SkinParamsSet) SetSkinParams();
  // Even without a DC the skin parameters are set and the cache is marked for the next paint.
  if (!dc) return;
  Acsbutils::PrepareCache(SkinData, h, InDialogMode);
  if (!InDialogMode) Acsbutils::UpdateWndCorners(SkinData, 0, this);
  PaintBorderRing(dc);
  Acsbutils::Ac_NCDraw(this, h, dc);
  const int saved = SaveDC(dc);
  // With EdgeLeft at 2 the logical point 0, 0 lands on device point 2, 2, so a client paint that
  // starts at its origin falls inside the border.
  OffsetWindowOrgEx(dc, -EdgeLeft, -EdgeLeft, nullptr);
  if (TBitmap* cache = SkinData->CacheBitmap; cache && HorzBar && VertBar) {
    const TRect r = E::PrintClip(cache->Width(), cache->Height(), EdgeLeft,
                                 VertBar->BarVisible ? Acsbutils::GetScrollMetric(VertBar, 1, true) : 0,
                                 HorzBar->BarVisible ? Acsbutils::GetScrollMetric(HorzBar, 1, true) : 0);
    // The clip region is in device units: the origin moved the drawing only.
    HRGN clip = CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
    if (clip) {
      // RGN_AND narrows the clip the DC came with instead of replacing it. Without this step the
      // client paint could run over the bars drawn above.
      ExtSelectClipRgn(dc, clip, RGN_AND);
      DeleteObject(clip);
    }
  }
  SendMessageA(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  auto* list = dynamic_cast<TCustomListBox*>(OwnerControl());
  // For an edit the list is null and the count 0, but PrintsClient looks at the count of a list
  // box only, so an edit's client is painted.
  if (E::PrintsClient(list != nullptr, list ? list->Items()->Count() : 0))
    SendMessageA(h, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  SendMessageA(h, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_OWNED);
  // Undoes the moved origin and the clip together, so the caller gets its DC back as it was before
  // both.
  RestoreDC(dc, saved);
}

void TacEditWnd::Tail(TMessage& Message) {
  // The kind is taken while the message still has the fields it was sent with.
  const E::TacEditMsg kind = KindOf(Message.Msg, Message.WParam);
  const HWND h = WindowHandle;
  TacBaseWnd::acWndProc(Message);
  if (Detached) return;
  bool thirdParty = false;
  // The manager's rules matter only for a new child, so other messages skip the lookup.
  if (kind == E::TacEditMsg::ChildCreated) {
    TsSkinManager* m = SkinData->GetSkinManager();
    thirdParty = m && m->SkinningRules().Contains(srThirdParty);
  }
  const E::TacEditAfter after = E::AfterMessage(kind, InScrollMessage, thirdParty);
  if (after.Frame && Visible(h)) SendMessageA(h, WM_NCPAINT, 0, 0);
  if (after.Scrolls) Acsbutils::UpdateScrolls(this, true);
  if (after.Rescan) RescanChildren = true;
  if (after.ListTop) {
    auto* list = dynamic_cast<TCustomListBox*>(OwnerControl());
    const Integer count = list ? list->Items()->Count() : 0;
    Message.Result = LRESULT(E::ListTopIndex(Message.Result, list != nullptr, count));
  }
  if (after.HotTrack) {
    TsSkinManager* m = Sskinmanager::DefaultManager;
    if (m && !m->ComponentState().Contains(csDesigning) && IsWindowEnabled(h)) {
      // Mouse moves come in great numbers; the comparison keeps those over the same window from
      // setting the hot control again.
      if (m->HotWindow != h) m->SetActiveControl(h);
      // During a drag selection the control holds the capture and can scroll without a scroll
      // message, so the bars are read again on such moves.
      if (!SkinData->UpdatingFlag && GetCapture()) Acsbutils::UpdateScrolls(this, true);
    }
  }
}

void TacEditWnd::acWndProc(TMessage& Message) {
  const HWND h = WindowHandle;
  // WMNCPaint sets the flag when it has drawn a list view's bars, and the next message other than
  // WM_ERASEBKGND clears it. In the run WM_NCPAINT, WM_ERASEBKGND, WM_PAINT the paint thus sees
  // true and leaves the bars alone; any message in between makes it draw them again.
  const bool barsShown = barsShown_;
  if (Message.Msg != WM_ERASEBKGND) barsShown_ = false;
  if (Message.Msg == SM_ALPHACMD) {
    switch (Smessages::AlphaCode(Message.WParam)) {
      case Smessages::accSkinRefresh:
        TacBaseWnd::acWndProc(Message);
        if (!Detached && SkinData) SetSkinParams();
        return;
      case Smessages::accParentUpdated:
        if (SkinData->UpdatingFlag) {
          // Cleared first, then asked again: if the parent is still updating, the flag is set once
          // more and nothing is drawn. Otherwise the whole window is redrawn at once, because
          // paints that came during the update were validated without drawing and Windows will not
          // repeat them.
          SkinData->SetUpdating(false);
          SkinData->SetUpdating(SkinData->GetUpdating());
          if (!SkinData->UpdatingFlag)
            RedrawWindow(h, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        }
        Tail(Message);
        return;
      case Smessages::accPrepareCache:
        Acsbutils::InitCtrlData(h, ParentHandle, WindowScreenRect, ParentScreenRect, WindowExtent,
                                PosInParent);
        Acsbutils::PrepareCache(SkinData, h, InDialogMode);
        Acsbutils::UpdateWndCorners(SkinData, 0, this);
        return;
      case Smessages::accQuerySectionIndex:
        // The index goes back through the pointer in LParam, not through Result.
        if (Message.LParam) *reinterpret_cast<Integer*>(Message.LParam) = SkinData->SectionIndex;
        return;
      case Smessages::accQueryBGInfo: {
        // The control is asked first. The wrapper fills the record only if its Kind is still
        // btUnknown, so an answer already given stands.
        Message.Result = CallPrevWndProc(h, Message.Msg, Message.WParam, Message.LParam);
        if (!Message.LParam) return;
        auto* info = reinterpret_cast<PacBGInfo>(Message.LParam);
        if (info->Kind != btUnknown) return;
        // A control that keeps its own colour reports a plain fill of that colour, so what asks
        // for the background does not get the skin's.
        if (SkinData->CustomColor()) {
          info->Kind = btFill;
          TControl* c = OwnerControl();
          info->BackColor = c ? c->Color() : BgColor;
        } else {
          Scommondata::InitBGInfo(SkinData, info, 0);
        }
        return;
      }
      case Smessages::accBeforeScroll:
        // With the bar on the left, redrawing is switched off for the length of the scroll, and
        // accAfterScroll switches it on again. The two have to come as a pair, or the window stays
        // frozen.
        if (GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) {
          SendMessageA(h, WM_SETREDRAW, 0, 0);
          Message.Result = 0;
          return;
        }
        TacBaseWnd::acWndProc(Message);
        return;
      case Smessages::accAfterScroll:
        if (GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) {
          SendMessageA(h, WM_SETREDRAW, 1, 0);
          // WM_SETREDRAW does not repaint what was missed, so the whole window is invalidated.
          InvalidateRect(h, nullptr, TRUE);
          return;
        }
        TacBaseWnd::acWndProc(Message);
        return;
      default:
        Tail(Message);
        return;
    }
  }
  switch (Message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      const bool focus = Message.Msg == WM_SETFOCUS;
      TacBaseWnd::acWndProc(Message);
      if (Detached) return;
      auto* wc = dynamic_cast<TWinControl*>(OwnerControl());
      // Focus changes the look only of a control the skin may show hot and that can be reached by
      // tabbing; for others the cache is kept.
      if (Acsbutils::MayBeHot(SkinData) && wc && wc->CanFocus() && wc->TabStop()) {
        SkinData->BackgroundStale = true;
        SkinData->HasFocus = focus;
        // Sent rather than left to come later: with BackgroundStale set, WMNCPaint builds the
        // cache for the new focus state at once.
        SendMessageA(wc->Handle(), WM_NCPAINT, 0, 0);
      }
      return;
    }
    case WM_SETREDRAW:
      // Children are scanned when redrawing is switched on again, so several changes made while it
      // was off cost a single scan.
      if (Message.WParam == 1 && RescanChildren) {
        if (auto* wc = dynamic_cast<TWinControl*>(OwnerControl())) Svclutils::AddToAdapter(wc);
        RescanChildren = false;
      }
      break;
    case WM_SETTEXT:
    case CM_ENABLEDCHANGED:
    case CM_FONTCHANGED:
      // The cache of a disabled single-line edit holds its text, so a new text, font or enabled
      // state makes it old. RedrawWindow without RDW_UPDATENOW only invalidates; the painting
      // follows after Tail has let the control take the change.
      SkinData->BackgroundStale = true;
      if (!SkinData->UpdatingFlag) RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
      break;
    case WM_PAINT:
      // A hidden window, or one whose colours are being set, goes on to Tail without the skinned
      // paint.
      if (Visible(h) && !StyleSwap) {
        WMPaint(Message, barsShown);
        return;
      }
      break;
    case WM_ERASEBKGND:
      if (Visible(h) && !StyleSwap && WMEraseBkgnd(Message)) return;
      break;
    case WM_NCPAINT:
      if (Visible(h) && !StyleSwap) {
        WMNCPaint(Message);
        return;
      }
      break;
    case WM_PRINT:
      // Printed whole: the base would paint the client again at the DC's
      // origin, over the border ring.
      WMPrint(Message);
      return;
    default:
      break;
  }
  Tail(Message);
}

// ---------------------------------------------------------------------------
namespace Acsbutils {

// Brings the wrapper in line with the skin data: creates it when the control is skinned, takes it
// down when it no longer is. Wrapper is the caller's own pointer and is updated in place.
void RefreshEditScrolls(TsCommonData* SkinData, TacEditWnd*& Wrapper) {
  if (!SkinData) return;
  if (SkinData->Skinned()) {
    // A detached wrapper is not used again; it is freed, and the code below makes a new one.
    if (Wrapper && Wrapper->Detached) {
      System::Free(Wrapper);
      Wrapper = nullptr;
    }
    auto* c = dynamic_cast<TWinControl*>(SkinData->HostControl);
    // A control without a window handle gets no wrapper yet; a later call, once the handle exists,
    // creates it.
    if (!Wrapper && c && c->HandleAllocated())
      Wrapper = System::Create<TacEditWnd>(c->Handle(), SkinData, SkinData->GetSkinManager(),
                                           SkinData->SkinSection(), true);
  } else if (Wrapper) {
    TacScrollWnd* w = Wrapper;
    // The caller's pointer is cleared before the teardown, so code that runs during it does not
    // find the wrapper there.
    Wrapper = nullptr;
    UninitializeACScroll(w->WindowHandle, true, false, w);
  }
}

}  // namespace Acsbutils

// ---------------------------------------------------------------------------
namespace Aceditwnd {

namespace {

void RefreshEditScrollsEntry(TsCommonData* SkinData, TacScrollWnd*& Wrapper) {
  auto* edit = dynamic_cast<TacEditWnd*>(Wrapper);
  // A wrapper of another class is left untouched: going on with a null edit would put a second
  // wrapper on the window and lose the first.
  if (Wrapper && !edit) return;
  Acsbutils::RefreshEditScrolls(SkinData, edit);
  // RefreshEditScrolls changed only the local pointer, so the result is written back, null
  // included.
  Wrapper = edit;
}

}  // namespace

void Initialization() {
  Acskincalls::Calls.RefreshEditScrolls = RefreshEditScrollsEntry;
  Acwrapperkinds::Register(tpEdit, Acwrapperkinds::BothPaths<TacEditWnd>());
  // The first of the two factories is null, so this kind is made through the dialog path alone.
  Acwrapperkinds::Register(Acwrapperkinds::dkListBox, {nullptr, Acwrapperkinds::DialogWrapper<TacEditWnd>});
}

void Finalization() {
  // Mirrors Initialization: empty entries take the place of the factories, so no wrapper of this
  // class is made through them afterwards.
  Acskincalls::Calls.RefreshEditScrolls = nullptr;
  Acwrapperkinds::Register(tpEdit, {});
  Acwrapperkinds::Register(Acwrapperkinds::dkListBox, {});
}

}  // namespace Aceditwnd
