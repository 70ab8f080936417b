/*
 * Runs a tab control whose tabs can also be buttons or menu openers, together with its pages and
 * close buttons. Messages of control and page pass through a shared dispatcher into their
 * CtlMessage, which answers them or hands them to the ancestor. AcPaint builds the picture in a
 * cache kept by skinData_ whenever BackgroundStale is set, and pages copy their background from
 * it. RepaintTab draws single tabs straight on the window, going by curItem_, pressedTab_ and
 * close_. Which page may be chosen is left to the Spagecontrol functions, fed by Facts(). Event
 * handlers may remove pages, so indexes are checked again after several of them.
 */
#include "skin/composite/sPageControlWin.h"

#include <algorithm>
#include <memory>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Forms.h"
#include "classlib/win/MessageViews.h"
#include "classlib/win/Messages.h"
#include "skin/composite/SkinCompositeHelpersWin.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/forms/sAnimationsWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "skin/hooks/SkinHooksHelpersWin.h"
#include "skin/hooks/acSBUtilsWin.h"
#include "skin/hooks/acSpinWndWin.h"

using namespace Smessages;

using Skincompositehelpers::Has;
using Skinhookshelpers::PointOf;

namespace {

// The page control and its pages handle every message themselves once the
// protocol's first steps have passed it on: painting, and also without a
// skin (the control draws its own tabs).
Acctlprotocol::TacProtocolTraits PageTraits() {
  Acctlprotocol::TacProtocolTraits t;
  t.SilentKillFocusWhileDestroying = false;
  t.OwnsPainting = true;
  t.UnskinnedHover = false;
  return t;
}

// Both classes return a reference to this one constant from CtlTraits, so it has to live as long
// as the program does.
const Acctlprotocol::TacProtocolTraits kPageTraits = PageTraits();

}  // namespace

// ---------------------------------------------------------------------------
// The close button class.
TsTabBtn::TsTabBtn(TComponent* AOwner) : TsSpeedButton(AOwner) {
  SetFlat(true);
  Font()->SetStartStyle(TFontStyles{fsBold});
  UpdateGlyph();
}

// Sets caption, style and colour together, so calling it again restores the red bold X whatever
// was changed in between.
void TsTabBtn::UpdateGlyph() {
  SetCaption("X");
  Font()->SetStyle(TFontStyles{fsBold});
  Font()->SetColor(clRed);
}

void TsTabBtn::Paint() {
  TsSpeedButton::Paint();
}

// ---------------------------------------------------------------------------
// The page.
TsTabSheet::TsTabSheet(TComponent* AOwner) : TTabSheet(AOwner), skinData_(new TsTabSkinData) {}

TsTabSheet::~TsTabSheet() {
  System::Free(skinData_);
}

void TsTabSheet::CreateParams(TCreateParams& Params) {
  TTabSheet::CreateParams(Params);
  // With these class styles the system would invalidate the whole page at each change of its width
  // or height; without them only newly exposed parts are repainted on resizing.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

// Goes by the page control the sheet sits in, not by component ownership. Null while it sits in
// none, or in one of the plain class, so callers test it unless they run only for a skinned
// control.
TsPageControl* TsTabSheet::Owner() const {
  return dynamic_cast<TsPageControl*>(PageControl());
}

bool TsTabSheet::Skinned() const {
  TsPageControl* pc = Owner();
  return pc && pc->Skinned();
}

// A page has no common skin data of its own and answers with the control's, so its cache, update
// flag and section index are shared with the other pages of that control.
TsCommonData* TsTabSheet::CtlSkinData() {
  TsPageControl* pc = Owner();
  return pc ? pc->SkinData() : nullptr;
}

const Acctlprotocol::TacProtocolTraits& TsTabSheet::CtlTraits() const {
  return kPageTraits;
}

// A skin command carries its sending manager in LParam. A page without a page control or manager
// gives false, even when LParam is null.
bool TsTabSheet::OwnManager(const TMessage& Message) const {
  TsPageControl* pc = Owner();
  TsSkinManager* m = pc ? pc->SkinData()->GetSkinManager() : nullptr;
  return m && reinterpret_cast<TsSkinManager*>(Message.LParam) == m;
}

// A tab without a section gets the usual one for its new type, and going back to a normal tab
// clears the section, also one set by hand. Changing from button to menu keeps the section already
// there.
void TsTabSheet::SetTabType(TacTabType Value) {
  if (tabType_ == Value) return;
  tabType_ = Value;
  if (tabSkin_.empty()) {
    if (Value == ttButton) SetTabSkin("SPEEDBUTTON");
    if (Value == ttMenu) SetTabSkin("MENUBTN");
  } else if (Value == ttTab) {
    SetTabSkin("");
  }
  if (TsPageControl* pc = Owner()) {
    pc->UpdateBtnData();
    Perform(CM_TEXTCHANGED);
    // If the active page has just become a button or menu tab it may not stay active:
    // CheckActiveTab picks the page that takes over. For an active page that is still a normal tab
    // it leaves things as they are.
    if (TTabSheet* active = pc->TPageControl::ActivePage())
      pc->TPageControl::SetActivePage(pc->CheckActiveTab(active->PageIndex()));
  }
}

void TsTabSheet::SetTabSkin(const std::string& Value) {
  if (tabSkin_ == Value) return;
  tabSkin_ = Value;
  TsPageControl* pc = Owner();
  // Nothing to repaint while the control is loading, or for a page hidden at run time; the new
  // section is stored in either case.
  if (!pc || pc->Loading() || (!Visible() && !Has(this, csDesigning))) return;
  pc->SkinData()->BackgroundStale = true;
  pc->Redraw(RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

void TsTabSheet::SetButtonSkin(const std::string& Value) {
  if (buttonSkin_ == Value) return;
  buttonSkin_ = Value;
  if (TsPageControl* pc = Owner()) pc->SkinData()->Invalidate();
}

// The menu may belong to another form: it tells the page when it goes.
void TsTabSheet::SetTabMenu(TPopupMenu* Value) {
  if (tabMenu_ == Value) return;
  if (tabMenu_) tabMenu_->RemoveFreeNotification(this);
  tabMenu_ = Value;
  if (tabMenu_) tabMenu_->FreeNotification(this);
}

// Drops the pointer when the menu is destroyed before the page, so that a later click on the tab
// does not open a dead menu. SetTabMenu asked for this notice.
void TsTabSheet::Notification(TComponent* AComponent, TOperation Operation) {
  TTabSheet::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == tabMenu_) tabMenu_ = nullptr;
}

void TsTabSheet::SetUseCloseBtn(bool Value) {
  if (useCloseBtn_ == Value) return;
  useCloseBtn_ = Value;
  TsPageControl* pc = Owner();
  if (!pc || pc->Loading()) return;
  // Only this one tab is redrawn. The active page's tab has to be asked for in state 2, or it
  // would be drawn like a resting one.
  pc->RepaintTab(PageIndex(), pc->TPageControl::ActivePage() == this ? 2 : 0);
}

// The page's background is a piece of the control's cache, taken from inside the border: a page at
// (4, 24) with a border of 2 copies from (6, 26). The controls on it are painted next, and only
// then are the children told that their parent is up to date. Needs a page control; callers have
// checked for one.
void TsTabSheet::PaintFromCache(HDC DC) {
  TsPageControl* pc = Owner();
  TsCommonData* d = pc->SkinData();
  const TRect own = Rect(0, 0, Width(), Height());
  const TRect from = Bounds(Left() + BorderWidth(), Top() + BorderWidth(), Width(), Height());
  Scommondata::CopyWinControlCache(this, d, from, own, DC, false, 0, 0);
  Svclutils::PaintControls(DC, this, true, TPoint{0, 0});
  Svclutils::SetParentUpdated(this);
}

void TsTabSheet::CtlPaint(HDC DC) {
  if (DC) PaintFromCache(DC);
}

void TsTabSheet::WMEraseBkGnd(TMessage& Message) {
  TsPageControl* pc = Owner();
  if (Has(this, csDestroying) || !pc || Has(pc, csDestroying) || !pc->Skinned() || !Showing()) {
    TTabSheet::WndProc(Message);
    return;
  }
  TsCommonData* d = pc->SkinData();
  // Brings the update flag up to date before it is read below.
  d->SetUpdating(d->GetUpdating());
  auto dc = reinterpret_cast<HDC>(Message.WParam);
  if (!dc) return;
  // While state bit 0x200 is set, only the DC being printed to is served; an erase for another DC
  // is left alone.
  if ((d->StateBits & 0x200) && dc != d->PrintTargetDC) return;
  // During an update nothing is painted, yet the result still says the background was erased, so
  // the system does not fill it with the class brush in between.
  if (!d->UpdatingFlag) PaintFromCache(dc);
  Message.Result = 1;
}

// Draws the page's border band, which belongs to the window's frame and not to its client area.
// Runs with and without a skin: from the control's cache when there is one, else in the page's
// plain colour.
void TsTabSheet::WMNCPaint(TMessage& Message) {
  TsPageControl* pc = Owner();
  if (Has(this, csDestroying) || BorderWidth() == 0 || !Showing() || Svclutils::InAnimationProcess) return;
  const bool skinned = pc && pc->Skinned();
  TsCommonData* d = skinned ? pc->SkinData() : nullptr;
  if (d) {
    d->SetUpdating(d->GetUpdating());
    if (d->UpdatingFlag) {
      Message.Result = 1;
      return;
    }
  }
  auto given = reinterpret_cast<HDC>(Message.WParam);
  const bool printing = d && (d->StateBits & 0x200) && given == d->PrintTargetDC;
  // When printing, the DC given is the target and belongs to the sender. Otherwise a window DC is
  // taken, because a client DC cannot reach the frame, and that one alone is released below.
  HDC dc = printing ? given : GetWindowDC(Handle());
  const Integer b = BorderWidth();
  if (d && d->CacheBitmap)
    Sgraphutils::BitBltBorder(dc, 0, 0, Width(), Height(), d->CacheBitmap->Canvas()->Handle(), Left(), Top(),
                              b);
  else
    Sgraphutils::FillDCBorder(dc, Rect(0, 0, Width(), Height()), b, b, b, b, Color());
  if (!printing) ReleaseDC(Handle(), dc);
  Message.Result = 1;
}

// 1-3: the page repaints first (for its own manager), then its children
// hear, whichever manager sent it; the ancestor last.
void TsTabSheet::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  using Acctlprotocol::TacCmdStep;
  if (OwnManager(Message) && (Step == TacCmdStep::SkinRemoved ||
                              (Step == TacCmdStep::Refresh && (Visible() || Has(this, csDesigning)))))
    Invalidate();
  Svclutils::AlphaBroadCast(this, Message);
  CtlAncestor(Message);
}

// Answers skin commands on the page's behalf, mostly out of the control's data. True means
// answered; false makes CtlMessage pass the message on to the ancestor.
bool TsTabSheet::SkinCommand(TMessage& Message) {
  TsPageControl* pc = Owner();
  TsCommonData* d = pc->SkinData();
  TsSkinManager* m = d->GetSkinManager();
  const uint16_t code = AlphaCode(Message.WParam);
  switch (code) {
    case accSkinUnloaded:
    case accSkinRefresh:
    case accSkinLoaded:
      // Another manager's, or a removed skin while the page goes.
      CtlSkinCommand(Acctlprotocol::CommandStep(code, true, false), Message);
      return true;
    case accParentUpdated:
      if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
      Svclutils::SetParentUpdated(this);
      return true;
    case accQueryStale:
      if (!pc->Skinned()) return false;
      Message.Result = d->UpdatingFlag ? 1 : 0;
      return true;
    case accQueryTextured:
      if (!pc->Skinned()) return false;
      // Any gradient or image in the control's section makes the surface textured, and then
      // children cannot simply fill themselves with one colour. With an unknown section the result
      // is left as it came.
      if (m->IsValidSkinIndex(d->SectionIndex)) {
        const TsGeneralData& s = m->Sections[size_t(d->SectionIndex)];
        Message.Result = (s.GradientPercent + s.ImagePercent > 0 || d->RepaintIfMoved()) ? 1 : 0;
      }
      return true;
    case accQueryBGColor:
      if (!pc->Skinned()) return false;
      Message.Result = pc->Perform(SM_ALPHACMD, MakeAlphaWParam(accQueryBGColor), 0);
      return true;
    // Writes the page's own section index when that section is named and found in the skin, else
    // the control's, so a child learns which look it really lies on.
    case accQuerySectionIndex: {
      const Integer i = m ? m->GetSkinIndex(skinData_->SkinSection()) : -1;
      if (auto* p = reinterpret_cast<Integer*>(Message.LParam))
        *p = m && m->IsValidSkinIndex(i) && !skinData_->SkinSection().empty() ? i : d->SectionIndex;
      return true;
    }
    case accQueryBGInfo: {
      if (!pc->Skinned()) return false;
      auto* info = reinterpret_cast<PacBGInfo>(Message.LParam);
      if (!info) return true;
      // A page with its own section has been painted into the control's cache by AcPaint, so the
      // cache is handed out directly. Other pages let the control's data decide.
      if (!skinData_->SkinSection().empty() &&
          m->IsValidSkinIndex(m->GetSkinIndex(skinData_->SkinSection()))) {
        info->Kind = btCache;
        info->Bitmap = d->CacheBitmap;
        info->Origin = TPoint{0, 0};
      } else {
        Scommondata::InitBGInfo(d, info, 0);
      }
      // The cache has the control's origin but the asker counts from the page's client area, so
      // the page's position and border are added: page (4, 24), border 2 gives origin (6, 26).
      // Answers of another kind stay as they are.
      if (info->Kind == btCache && !info->PaintNow) {
        info->Origin.X += Left() + BorderWidth();
        info->Origin.Y += Top() + BorderWidth();
      }
      return true;
    }
    case accSkinState:
      // With LParam 1 the command is a push, passed on to each control on the page. Otherwise it
      // is a question, and the bits are recalculated first when bit 2 is set.
      if (Message.LParam == 1) {
        for (Integer i = 0; i < ControlCount(); ++i) Svclutils::SendAMessage(Controls(i), accSkinState, 1);
      } else {
        if (d->StateBits & 2) Scommondata::UpdateSkinState(d, false);
        Message.Result = d->StateBits;
      }
      return true;
    default:
      return false;
  }
}

void TsTabSheet::WndProc(TMessage& Message) {
  Acctlprotocol::Dispatch(*this, Message);
}

bool TsTabSheet::CtlMessage(TMessage& Message) {
  // Only a page of a skinned page control gets here (it has skin data).
  TsPageControl* pc = Owner();
  if (Message.Msg == SM_ALPHACMD) {
    if (!SkinCommand(Message)) CtlAncestor(Message);
    return true;
  }
  const bool skinned = pc->Skinned();
  if (skinned) {
    switch (Message.Msg) {
      case WM_ERASEBKGND:
        WMEraseBkGnd(Message);
        return true;
      case WM_NCPAINT:
        WMNCPaint(Message);
        return true;
      case WM_PAINT:
        // The drawing happens in the erase step: the whole client area is marked for erasing, and
        // BeginPaint then sends WM_ERASEBKGND, which copies from the cache. The empty BeginPaint
        // and EndPaint pair also validates the window, or WM_PAINT would keep coming.
        if (Visible() || Has(this, csDesigning)) {
          if (!Has(this, csDestroying) && Parent()) InvalidateRect(Handle(), nullptr, TRUE);
          PAINTSTRUCT ps;
          BeginPaint(Handle(), &ps);
          EndPaint(Handle(), &ps);
          Message.Result = 0;
          return true;
        }
        break;
      case WM_MOUSEMOVE:
        if (!Has(this, csDesigning) && Sskinmanager::DefaultManager &&
            !Has(Sskinmanager::DefaultManager, csDesigning))
          Sskinmanager::DefaultManager->SetActiveControl(Handle());
        break;
      case WM_PRINT:
        if (auto dc = reinterpret_cast<HDC>(Message.WParam)) PaintFromCache(dc);
        Message.Result = 0;
        return true;
      case CM_TEXTCHANGED:
        // The caption is part of the tab picture in the control's cache, so the cache must be
        // rebuilt. The message still goes on to the ancestor.
        pc->SkinData()->BackgroundStale = true;
        break;
      default:
        break;
    }
  } else if (Message.Msg == WM_NCPAINT) {
    WMNCPaint(Message);
    return true;
  } else if (Message.Msg == WM_ERASEBKGND && Message.WParam) {
    // Unskinned (no skin, or one without the page control's section) the
    // page shows its own colour, as the control's standard painting does
    // round it; the window's class erases nothing.
    RECT r{};
    GetClientRect(Handle(), &r);
    FillRect(reinterpret_cast<HDC>(Message.WParam), &r, Brush()->Handle());
    Message.Result = 1;
    return true;
  }
  // The ancestor acts first, so the steps below see the new visible or enabled state.
  CtlAncestor(Message);
  if (!skinned) return true;
  // When memory is to be saved, a page being hidden tells its child windows to drop their caches,
  // and one being shown tells them that their background is ready again.
  if (Message.Msg == CM_VISIBLECHANGED && Sconst::ac_OptimizeMemory && !Has(this, csDestroying) &&
      HandleAllocated()) {
    if (Visible())
      Svclutils::SetParentUpdated(Handle());
    else
      for (Integer i = 0; i < ControlCount(); ++i)
        if (auto* w = dynamic_cast<TWinControl*>(Controls(i)); w && w->HandleAllocated())
          Svclutils::SendAMessage(w->Handle(), accDropCaches);
  }
  // A disabled page's tab is drawn faded, so the tab picture in the cache no longer fits.
  if (Message.Msg == CM_ENABLEDCHANGED && !Has(this, csDestroying) && !Has(this, csLoading) && Parent()) {
    pc->SkinData()->BackgroundStale = true;
    pc->Redraw(RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
  }
  return true;
}

// ---------------------------------------------------------------------------
// The page control: life cycle and properties.
TsPageControl::TsPageControl(TComponent* AOwner) : TPageControl(AOwner) {
  skinData_ = new TsCtrlSkinData(this, true);
  // The kind code picks the default section: AcPaint uses it when no section is set by name.
  skinData_->KindCode = 141;
}

// Clears the global reference to this control before it goes, and releases the spin's wrapper
// while skinData_ is still there.
TsPageControl::~TsPageControl() {
  if (Sconst::TempControl == this) Sconst::TempControl = nullptr;
  FreeSpin();
  System::Free(skinData_);
}

void TsPageControl::AfterConstruction() {
  TPageControl::AfterConstruction();
  skinData_->Loaded();
}

TsSkinManager* TsPageControl::PageSkinManager() {
  return skinData_->GetSkinManager();
}

// Setters skip much of their work while loading, so it is caught up here. The stored active page
// may be a button or menu tab, and then CheckActiveTab puts another page in its place.
void TsPageControl::Loaded() {
  TPageControl::Loaded();
  skinData_->Loaded();
  if (TTabSheet* a = TPageControl::ActivePage()) {
    Svclutils::AddToAdapter(a);
    CheckUpDown();
    TPageControl::SetActivePage(CheckActiveTab(a->PageIndex()));
  }
}

// True only when the section is in use and a manager exists, so code behind this check may use the
// manager without testing it again.
bool TsPageControl::Skinned() const {
  return skinData_ && skinData_->Skinned() && skinData_->GetSkinManager();
}

bool TsPageControl::Designing() const {
  return Has(this, csDesigning);
}

bool TsPageControl::Loading() const {
  return Has(this, csLoading);
}

void TsPageControl::Redraw(UINT Flags) {
  if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, Flags);
}

TsTabSheet* TsPageControl::Page(Integer Index) const {
  return Index >= 0 && Index < PageCount() ? dynamic_cast<TsTabSheet*>(Pages(Index)) : nullptr;
}

// Taken anew for each decision, so pages added, removed or changed by a handler are seen at the
// next call. Entries are in page order, hence indexes in and out are page indexes. A sheet of the
// plain class counts as a normal tab.
Spagecontrol::TacPages TsPageControl::Facts() const {
  Spagecontrol::TacPages v;
  for (Integer i = 0; i < PageCount(); ++i) {
    TTabSheet* p = Pages(i);
    auto* s = dynamic_cast<TsTabSheet*>(p);
    v.push_back({p->TabVisible(), s ? s->TabType() : ttTab, p->Enabled()});
  }
  return v;
}

TsTabSheet* TsPageControl::GetActivePage() const {
  return dynamic_cast<TsTabSheet*>(TPageControl::ActivePage());
}

// A button or menu tab cannot become active: the page found by CheckActiveTab is activated in its
// place. Null leaves the control without an active page.
void TsPageControl::SetActivePage(TsTabSheet* Page) {
  if (!Page) {
    TPageControl::SetActivePage(nullptr);
    return;
  }
  TPageControl::SetActivePage(CheckActiveTab(Page->PageIndex()));
  if (!Page->TabVisible() && !skinData_->UpdatingFlag) Svclutils::SetParentUpdated(Page);
}

// Stricter than SetActivePage: a button or menu tab is refused and the active page stays, with no
// other page put in its place. An index out of range does nothing.
void TsPageControl::SetActivePageIndex(Integer Index) {
  if (Index < 0 || Index >= PageCount()) return;
  if (TsTabSheet* p = Page(Index); p && p->TabType() != ttTab) return;
  TPageControl::SetActivePageIndex(Index);
  if (!Pages(Index)->TabVisible()) Svclutils::SetParentUpdated(Pages(Index));
}

bool TsPageControl::IsSpecialTab(Integer PageIndex, bool MenuOnly) const {
  return Spagecontrol::IsSpecialTab(Facts(), PageIndex, MenuOnly);
}

TTabSheet* TsPageControl::CheckActiveTab(Integer PageIndex) const {
  const Integer i = Spagecontrol::CheckActiveTab(Facts(), PageIndex);
  return i >= 0 && i < PageCount() ? Pages(i) : nullptr;
}

Integer TsPageControl::VisibleTabsCount() const {
  return Spagecontrol::VisibleTabsCount(Facts());
}

Integer TsPageControl::PageIndexFromTabIndex(Integer TabIndex) const {
  return Spagecontrol::PageIndexFromTabIndex(Facts(), TabIndex);
}

// Index is the tab's position among the shown tabs, not the page index. A negative index, or a
// control without a window, gives an empty rectangle. Enlarge adds the overhang of the active tab,
// which the native control knows nothing of.
TRect TsPageControl::SkinTabRect(Integer Index, bool Enlarge) {
  if (Index < 0 || Index >= PageCount() || !HandleAllocated()) return TRect{};
  RECT r{};
  SendMessageA(Handle(), TCM_GETITEMRECT, WPARAM(Index), reinterpret_cast<LPARAM>(&r));
  const TRect n(r.left, r.top, r.right, r.bottom);
  return Enlarge ? Spagecontrol::EnlargedTabRect(n, Style()) : n;
}

// Returns a page index, or -1 over no tab. Pages whose tab has no index are passed over. The
// native rectangles are tested, so the active tab's overhang does not count as part of it.
Integer TsPageControl::GetTabUnderMouse(TPoint P) {
  for (Integer i = 0; i < PageCount(); ++i) {
    const Integer t = Pages(i)->TabIndex();
    if (t >= 0 && SkinTabRect(t, false).Contains(P)) return i;
  }
  return -1;
}

TRect TsPageControl::TabsRect() {
  TRect c = ClientRect();
  AdjustClientRect(c);
  return Spagecontrol::TabsRect(Width(), Height(), c, TabPosition(), VisibleTabsCount() > 0);
}

TRect TsPageControl::PageRect() {
  TRect c = ClientRect();
  AdjustClientRect(c);
  return Spagecontrol::PageRect(Width(), Height(), c, TabPosition(), VisibleTabsCount() > 0);
}

std::string TsPageControl::SpinSection() const {
  TsSkinManager* m = skinData_->GetSkinManager();
  return Spagecontrol::SpinSection([m](const std::string& n) { return m && m->GetSkinIndex(n) >= 0; });
}

// The member is cleared before the wrapper is taken down, so a message arriving meanwhile finds no
// half-dead wrapper to forward to.
void TsPageControl::FreeSpin() {
  if (!spinWrapper_) return;
  TacMainWnd* w = spinWrapper_;
  spinWrapper_ = nullptr;
  Acsbutils::UninitializeACWnd(w->WindowHandle, true, false, w);
}

// The native tab control creates its scroll arrows itself when the tabs do not fit, and removes
// them again, so this is called after whatever may have changed that. It finds the arrows' window
// and wraps it for the skin, or destroys it when they are unwanted. Without a skin the wrapper
// goes and the native arrows stay.
void TsPageControl::CheckUpDown() {
  if (Loading() || !HandleAllocated() || ControlState().Contains(csCreating)) return;
  if (!Skinned()) {
    FreeSpin();
    return;
  }
  HWND ud = FindWindowExA(Handle(), nullptr, "msctls_updown32", nullptr);
  if (!ud) return;
  if (!showUpDown_) {
    FreeSpin();
    DestroyWindow(ud);
    return;
  }
  // The same window is already wrapped, so there is nothing to do. A different handle means the
  // arrows were created anew, and the old wrapper is released first.
  if (spinWrapper_ && spinWrapper_->WindowHandle == ud) return;
  FreeSpin();
  // A window can already have a wrapper made elsewhere; a second one on top of it is avoided.
  if (Acsbutils::WrapperOf(ud)) return;
  spinWrapper_ = System::Create<TacSpinWnd>(ud, nullptr, skinData_->GetSkinManager(), SpinSection(), true);
  Acsbutils::InitCtrlData(ud, spinWrapper_->ParentHandle, spinWrapper_->WindowScreenRect,
                          spinWrapper_->ParentScreenRect, spinWrapper_->WindowExtent,
                          spinWrapper_->PosInParent);
}

// Finds the close button's picture and size, then sets the tab padding that makes room for it.
// Must run again after a change of skin, since closeImage_ is an index into that skin's lists.
// With a section of its own, or without a skin, the button stays 15 x 15; with a glyph it takes
// the glyph's size, at least 8 wide.
void TsPageControl::UpdateBtnData() {
  closeW_ = closeH_ = 15;
  closeImage_ = -1;
  TsSkinManager* m = skinData_->GetSkinManager();
  if (Skinned() && m) {
    if (!closeBtnSkin_.empty()) {
      closeImage_ = m->GetSkinIndex(closeBtnSkin_);
    } else {
      closeImage_ = m->GetMaskIndex(m->FixedIndexes.GlobalSection, "GLOBALINFO", "SICONCLOSE");
      // The small glyph is preferred, and the second name is tried only when the first is not in
      // the skin. If both are absent closeImage_ returns to -1 and PaintButton draws nothing.
      if (!m->IsValidImgIndex(closeImage_))
        closeImage_ = m->GetMaskIndex(m->FixedIndexes.GlobalSection, "GLOBALINFO", "BICONCLOSE");
      if (m->IsValidImgIndex(closeImage_)) {
        const TsMaskData& md = m->Images[size_t(closeImage_)];
        closeW_ = std::max<Integer>(Smaskdata::WidthOfImage(md), 8);
        closeH_ = Smaskdata::HeightOfImage(md);
      } else {
        closeImage_ = -1;
      }
    }
  }
  // Keeps a call that comes back here while the padding is being set from setting it again without
  // end.
  if (inBtnUpdate_) return;
  inBtnUpdate_ = true;
  SetPadding(showCloseBtns_);
  inBtnUpdate_ = false;
}

void TsPageControl::SetPadding(bool WithCloseBtns) {
  if (!HandleAllocated()) return;
  const uint16_t w = Spagecontrol::TabPaddingWidth(WithCloseBtns, closeW_, Images() != nullptr, tabPadding_);
  // The low word is the horizontal padding, the high word the vertical one, fixed at 3.
  SendMessageA(Handle(), TCM_SETPADDING, 0, MAKELPARAM(w, 3));
}

void TsPageControl::SetShowCloseBtns(bool Value) {
  if (showCloseBtns_ == Value) return;
  showCloseBtns_ = Value;
  UpdateBtnData();
  if (!HandleAllocated() || Loading()) return;
  // Padding alone does not move the tabs; the size message has the control lay them out again
  // before the repaint.
  Perform(WM_SIZE);
  if (Skinned()) Redraw(RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void TsPageControl::SetCloseBtnSkin(const std::string& Value) {
  if (closeBtnSkin_ == Value) return;
  closeBtnSkin_ = Value;
  skinData_->Invalidate();
}

void TsPageControl::SetShowUpDown(bool Value) {
  showUpDown_ = Value;
  if (Value) {
    // Arrows that were destroyed do not come back by themselves, so the whole window is made anew
    // and the native control decides afresh whether it needs them.
    if (!Loading() && HandleAllocated()) RecreateWnd();
    return;
  }
  if (spinWrapper_) {
    HWND ud = spinWrapper_->WindowHandle;
    // The wrapper has to go before its window does, which is why the handle is kept in ud first.
    FreeSpin();
    DestroyWindow(ud);
  } else if (HandleAllocated()) {
    if (HWND ud = FindWindowExA(Handle(), nullptr, "msctls_updown32", nullptr)) DestroyWindow(ud);
  }
}

void TsPageControl::SetTabPadding(Integer Value) {
  if (tabPadding_ == Value) return;
  tabPadding_ = Value;
  if (Loading()) return;
  // The padding goes first, then the size message lays the tabs out with it, and only then is the
  // picture invalidated.
  UpdateBtnData();
  if (HandleAllocated()) Perform(WM_SIZE);
  skinData_->Invalidate();
}

void TsPageControl::SetShowFocus(bool Value) {
  if (showFocus_ == Value) return;
  showFocus_ = Value;
  skinData_->Invalidate();
}

void TsPageControl::SetActiveIsBold(bool Value) {
  if (activeIsBold_ == Value) return;
  activeIsBold_ = Value;
  if (Loading() || (!Visible() && !Designing())) return;
  skinData_->BackgroundStale = true;
  Redraw(RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

void TsPageControl::SetRotateCaptions(bool Value) {
  if (rotateCaptions_ == Value) return;
  rotateCaptions_ = Value;
  if (Loading() || (!Visible() && !Designing())) return;
  ApplyRotation();
}

// Drawing is held back while width and height change, so the steps between are not seen. Turning
// it on again repaints nothing by itself, hence the full redraw at the end.
void TsPageControl::ApplyRotation() {
  if (HandleAllocated()) SendMessageA(Handle(), WM_SETREDRAW, 0, 0);
  if (rotateCaptions_) {
    // The first tab's present rectangle is the measure for all turned tabs; a control without
    // pages uses 24 x 24.
    const TRect ref = PageCount() > 0 ? SkinTabRect(0, false) : Rect(0, 0, 24, 24);
    const Spagecontrol::TacTabSize s = Spagecontrol::RotatedTabSize(ref, TabPosition());
    SetTabWidth(s.TabWidth);
    SetTabHeight(s.TabHeight);
  } else {
    // Zero for both hands the tab size back to the native control, which then fits it to the
    // captions.
    SetTabHeight(0);
    SetTabWidth(0);
  }
  skinData_->BackgroundStale = true;
  if (HandleAllocated()) SendMessageA(Handle(), WM_SETREDRAW, 1, 0);
  Redraw(RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// Closes the page that a close button component belongs to. The handler can refuse, or choose
// hiding instead of freeing. It is told the tab index here, while CloseTab passes the page index;
// the two differ as soon as a tab before it is hidden.
void TsPageControl::CloseClick(TObject* Sender) {
  auto* btn = dynamic_cast<TsTabBtn*>(Sender);
  if (!btn || !btn->Page) return;
  bool canClose = true;
  TacCloseAction action = acaFree;
  if (OnCloseBtnClick) OnCloseBtnClick(this, btn->Page->TabIndex(), canClose, action);
  if (!canClose) return;
  const Integer remembered = TPageControl::ActivePageIndex();
  if (action == acaFree) {
    TsTabSheet* p = btn->Page;
    // The button's link is cut before the page is freed, so the button is not left pointing at it.
    btn->Page = nullptr;
    System::Free(p);
  } else {
    btn->Page->SetTabVisible(false);
  }
  // Puts the former index back, not the former page: with page 2 of five active and closed, index
  // 2 is now the page that followed it.
  if (remembered != 0 && remembered < PageCount()) SetActivePageIndex(remembered);
  btn->SetVisible(false);
  Redraw(RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// ---------------------------------------------------------------------------
// Mouse and keys.
bool TsPageControl::PageChangeAllowed(Integer PageIndex) {
  // The fixed rules come first, so the handler is asked only about pages that could be chosen
  // anyway, and it can only forbid.
  if (!Spagecontrol::MayChangeTo(Facts(), PageIndex, accessibleDisabledPages_)) return false;
  bool allow = true;
  if (OnPageChanging) OnPageChanging(this, Page(PageIndex), allow);
  return allow;
}

// Repeats the drawing's layout to find where the button of a normal tab lies, in the control's
// coordinates. The active page uses state 2, since its tab is drawn enlarged and the button moves
// with it. Empty for a page without a shown tab.
TRect TsPageControl::CloseBtnRect(Integer PageIndex) {
  TsTabSheet* p = Page(PageIndex);
  if (!p || p->TabIndex() < 0) return TRect{};
  const Integer state = p == GetActivePage() ? 2 : 1;
  Spagecontrol::TacTabLayoutIn in = LayoutFacts(p, false, state);
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  TRect m = Rect(0, 0, 0, 0);
  Sgraphutils::acDrawText(c->Handle(), p->Caption(), m, DT_CALCRECT | DT_SINGLELINE);
  in.TextWidth = m.Width();
  in.TextHeight = m.Height();
  return Spagecontrol::CloseBtnRect(in, SkinTabRect(p->TabIndex(), false));
}

// Follows the pointer from tab to tab. The close button is dealt with first, then curItem_, the
// hot tab, is moved, with the leave event for the old tab before the enter event for the new one.
// Tabs of disabled pages are treated like empty space.
bool TsPageControl::MouseMove(TMessage& Message) {
  using Sskinmanager::DefaultManager;
  if (DefaultManager && !Has(DefaultManager, csDesigning)) DefaultManager->SetActiveControl(Handle());
  const TPoint pt = PointOf(Message.LParam);
  const Integer q = GetTabUnderMouse(pt);
  TsTabSheet* active = GetActivePage();
  if (q >= 0 && Pages(q)->Enabled()) {
    TPageControl::WndProc(Message);
    // The ancestor may have run the user's mouse handler, which can remove pages, so q is tested
    // before it is used again.
    if (q >= PageCount()) return true;
    TsTabSheet* p = Page(q);
    const Integer own = Pages(q) == TPageControl::ActivePage() ? 2 : 1;
    const Spagecontrol::TacCloseSpot spot =
        Spagecontrol::CloseSpot(showCloseBtns_, p ? p->TabType() : ttTab, p && p->UseCloseBtn(),
                                [&] { return CloseBtnRect(q).Contains(pt); });
    if (spot != Spagecontrol::TacCloseSpot::None) {
      const Integer prev = close_.Hovered();
      const bool on = spot == Spagecontrol::TacCloseSpot::On;
      // Move reports true only when the hovered button changes, so moving about within one button
      // causes no repaint.
      if (close_.Move(q, on)) {
        if (on && prev != -1 && prev != q) RepaintTab(prev, 0);
        RepaintTab(q, own);
      }
      // Over a button the tab's own hover handling is left out, and curItem_ keeps its value.
      if (on) return true;
    }
    if (curItem_ == q) return true;
    if (curItem_ >= 0 && curItem_ < PageCount()) {
      if (OnTabMouseLeave) OnTabMouseLeave(this, curItem_);
      // The handler may have removed pages.
      if (curItem_ >= PageCount() || q >= PageCount()) {
        curItem_ = -1;
        return true;
      }
      TsTabSheet* c = Page(curItem_);
      // The tab being left goes back to its resting look: state 2 for the active page, 0 for
      // another normal tab. A button or menu tab is redrawn through the window instead.
      if (Pages(curItem_) == TPageControl::ActivePage()) {
        RepaintTab(curItem_, 2);
      } else if (!c || c->TabType() == ttTab) {
        RepaintTab(curItem_, 0);
        curItem_ = q;
      } else {
        const TRect r = SkinTabRect(Pages(curItem_)->TabIndex(), false);
        // Has to change before the redraw below, which paints at once: the tab drawing reads
        // curItem_ and would otherwise show the tab as hot again.
        curItem_ = Pages(q) == TPageControl::ActivePage() ? -1 : q;
        RECT rr{r.Left, r.Top, r.Right, r.Bottom};
        RedrawWindow(Handle(), &rr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
      }
    }
    if (OnTabMouseEnter) OnTabMouseEnter(this, q);
    curItem_ = q;
    if (q < PageCount() && Pages(q) != TPageControl::ActivePage()) RepaintTab(q, 1);
    return true;
  }
  close_.Leave();
  if (curItem_ != -1) {
    const Integer c = curItem_;
    // Cleared before the repaint; the old index is kept in c to find the tab, which may be gone by
    // now.
    curItem_ = -1;
    RepaintTab(c, c < PageCount() && Pages(c) == active ? 2 : 0);
  }
  return true;
}

void TsPageControl::MouseLeave(TMessage& Message) {
  close_.Leave();
  if (curItem_ >= 0 && curItem_ < PageCount() && OnTabMouseLeave) OnTabMouseLeave(this, curItem_);
  // Checked again: the handler may have removed pages.
  const bool valid = curItem_ >= 0 && curItem_ < PageCount();
  // With a menu tab's popup open, pressedTab_ is set. The tab must then stay pressed although the
  // pointer has left for the menu, so no repaint is made.
  if (valid && pressedTab_ == -1) {
    const Integer c = curItem_;
    TsTabSheet* p = Page(c);
    if (Pages(c) == TPageControl::ActivePage()) {
      RepaintTab(c, 2);
    } else if (!p || p->TabType() == ttTab) {
      RepaintTab(c, 0);
    } else {
      // Cleared before the redraw, which paints at once and takes the hot tab from curItem_.
      curItem_ = -1;
      const TRect r = SkinTabRect(Pages(c)->TabIndex(), false);
      RECT rr{r.Left, r.Top, r.Right, r.Bottom};
      RedrawWindow(Handle(), &rr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    if (!Skinned()) TPageControl::WndProc(Message);
  } else {
    TPageControl::WndProc(Message);
  }
  curItem_ = -1;
}

// On the press it shows the tab's menu and stays here until the menu closes. After that, or on the
// release, it takes back the pressed state and repaints the control. While the menu is open
// pressedTab_ makes each repaint of the tab show it pressed.
void TsPageControl::MenuTab(Integer Q, bool Down) {
  TsTabSheet* p = Page(Q);
  if (Down && p && p->TabMenu()) {
    pressedTab_ = Q;
    RepaintTab(Q, 2);
    // The menu's code may free the sheet, the menu or this control: after
    // it, only what still lives is touched.
    TPopupMenu* menu = p->TabMenu();
    // Weak references turn null when their object is freed, which is how the code after Popup
    // learns what is left.
    const System::TWeakObject self(this), menuRef(menu);
    // Takes this control out of the global on every way out, including the early return and an
    // exception. It compares addresses only, so it also works once the control has been freed.
    struct TDropper {
      TControl* c;
      ~TDropper() {
        if (Sconst::TempControl == c) Sconst::TempControl = nullptr;
      }
    } dropper{this};
    Sconst::TempControl = this;
    menu->SetPopupComponent(this);
    const TRect n = SkinTabRect(p->TabIndex(), false);
    const TPoint at =
        Spagecontrol::MenuPopupPoint(n, Spagecontrol::VerticalCaption(TabPosition(), rotateCaptions_));
    const TPoint o = ClientToScreen(TPoint{0, 0});
    menu->Popup(o.X + at.X, o.Y + at.Y);
    // The menu can be shared, so it is released only if it is still alive and still tied to this
    // control.
    if (menuRef.Get() && menu->PopupComponent() == this) menu->SetPopupComponent(nullptr);
    if (!self.Get()) return;
  }
  pressedTab_ = -1;
  curItem_ = -1;
  RepaintTab(Q, 1);
  // Lifts an update state that may have set in while the menu was open, since AcPaint and
  // RepaintTab draw nothing during one.
  skinData_->SetUpdating(false);
  Redraw(RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
  Perform(WM_NCPAINT);
}

void TsPageControl::CloseTab(Integer Q) {
  bool canClose = true;
  TacCloseAction action = acaFree;
  if (OnCloseBtnClick) OnCloseBtnClick(this, Q, canClose, action);
  // The handler may have refused, or removed pages itself, after which Q may lie past the end.
  if (!canClose || Q >= PageCount()) return;
  const Integer remembered = TPageControl::ActivePageIndex();
  SendMessageA(Handle(), WM_SETREDRAW, 0, 0);
  if (action == acaFree)
    System::Free(Pages(Q));
  else
    Pages(Q)->SetTabVisible(false);
  // The former active index is kept within the pages left. With three pages and the last one
  // active and freed, min(2, 1) tries index 1; if the page was only hidden, the search starts at
  // its own index 2 and goes round.
  if (remembered >= 0 && PageCount() > 0) {
    // Not a disabled page or a button tab that moved into the closed one's place.
    SetActivePage(Page(Spagecontrol::CloseTarget(Facts(), std::min(remembered, PageCount() - 1))));
    if (OnChange) OnChange(this);
  }
  SendMessageA(Handle(), WM_SETREDRAW, 1, 0);
  skinData_->BackgroundStale = true;
  Redraw(RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
}

// True swallows the click; false lets the native control see it and change the page. Menu tabs,
// button tabs and close buttons are dealt with here and do not reach the native control, so they
// cannot select a page.
bool TsPageControl::MouseButton(TMessage& Message) {
  if (!Enabled()) return true;
  const bool down = Message.Msg == WM_LBUTTONDOWN;
  const TPoint pt = PointOf(Message.LParam);
  const Integer q = GetTabUnderMouse(pt);
  if (q < 0) return false;
  if (!accessibleDisabledPages_ && !Pages(q)->Enabled()) return true;
  TsTabSheet* p = Page(q);
  const TacTabType type = p ? p->TabType() : ttTab;
  if (type == ttMenu) {
    MenuTab(q, down);
    return true;
  }
  if (type == ttButton) {
    // A button tab acts on release, not on the press. The tab is redrawn first, because the
    // handler may free the page.
    if (!down) {
      RepaintTab(q, 1);
      if (p->OnClickBtn) p->OnClickBtn(p);
    }
    return true;
  }
  if (Spagecontrol::CloseSpot(showCloseBtns_, type, p && p->UseCloseBtn(), [&] {
        return CloseBtnRect(q).Contains(pt);
      }) == Spagecontrol::TacCloseSpot::On) {
    // The press only arms the button. The release closes the tab if it comes over the button that
    // was pressed, so a press can be called off by moving away before letting go.
    if (down) {
      close_.Down(q, true);
      RepaintTab(q, Pages(q) == TPageControl::ActivePage() ? 2 : 1);
    } else if (close_.Up(q, true)) {
      CloseTab(q);
    }
    return true;
  }
  if (!PageChangeAllowed(q)) return true;
  // A release on a tab but off its close button ends any press still pending, without closing
  // anything.
  if (!down) close_.Up(-1, false);
  return false;
}

// Does not change the page itself: it works out where the native arrow key would lead and swallows
// the key if that page is not allowed.
bool TsPageControl::KeyDown(TMessage& Message) {
  if ((Message.WParam != VK_LEFT && Message.WParam != VK_RIGHT) || !TPageControl::ActivePage()) return false;
  const Integer t =
      Spagecontrol::ArrowTarget(Facts(), TPageControl::ActivePageIndex(), Message.WParam == VK_RIGHT);
  return !PageChangeAllowed(t);
}

// Ctrl+Tab and Ctrl+Shift+Tab go round the pages a user can use: a
// disabled page, a button or menu tab, is passed over (the class library's
// step would stop on it, and on a button tab for good).
bool TsPageControl::DialogKey(TMessage& Message) {
  // GetKeyState is negative while a key is held, so >= 0 means it is up. The key is taken only
  // when the focus is on this control or somewhere inside it.
  if (Message.WParam != VK_TAB || GetKeyState(VK_CONTROL) >= 0 || !TPageControl::ActivePage() ||
      !HandleAllocated() || !(Focused() || IsChild(Handle(), GetFocus())))
    return false;
  const Integer t =
      Spagecontrol::CtrlTabTarget(Facts(), TPageControl::ActivePageIndex(), GetKeyState(VK_SHIFT) >= 0);
  // Marks the key as used even when there is no page to go to, so that nobody else acts on the
  // same key.
  Message.Result = 1;
  // Both checks can refuse the change. Change() then follows by hand, as the page is set from code
  // here and not by a click.
  if (t >= 0 && PageChangeAllowed(t) && CanChange()) {
    TPageControl::SetActivePage(Pages(t));
    Change();
  }
  return true;
}

// Over a tab the hint is the page's own; elsewhere the ancestor answers. It is placed half a
// cursor right and down: with a 32 x 32 cursor, screen point (100, 50) gives (116, 66).
void TsPageControl::CMHintShow(TMessage& Message) {
  auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
  const Integer q = info ? GetTabUnderMouse(info->CursorPos) : -1;
  if (q < 0) {
    TPageControl::WndProc(Message);
    return;
  }
  const TPoint s = ClientToScreen(info->CursorPos);
  info->HintPos = TPoint{s.X + GetSystemMetrics(SM_CXCURSOR) / 2, s.Y + GetSystemMetrics(SM_CYCURSOR) / 2};
  info->HintStr = Pages(q)->Hint();
  Message.Result = 0;
}

// ---------------------------------------------------------------------------
// Painting the whole control.
bool TsPageControl::PrintingTo(HDC DC) const {
  return DC && (skinData_->StateBits & 0x200) && DC == skinData_->PrintTargetDC;
}

// Puts the parent's picture behind the tabs, so the band looks transparent. The copy ends where
// the parent's bitmap does; without a ready bitmap the band is filled with the parent's back
// colour.
void TsPageControl::FillTabsBand(const TCacheInfo& Ci) {
  TBitmap* cache = skinData_->CacheBitmap;
  const TRect r = TabsRect();
  if (!cache || r.IsEmpty()) return;
  HDC dc = cache->Canvas()->Handle();
  if (Ci.Ready && Ci.Bitmap) {
    const Integer x = Ci.OffsetX + Left() + r.Left, y = Ci.OffsetY + Top() + r.Top;
    const Integer w = std::min(r.Width(), Ci.Bitmap->Width() - x),
                  h = std::min(r.Height(), Ci.Bitmap->Height() - y);
    if (w > 0 && h > 0) BitBlt(dc, r.Left, r.Top, w, h, Ci.Bitmap->Canvas()->Handle(), x, y, SRCCOPY);
  } else {
    Sgraphutils::FillDC(dc, r, Ci.BackColor);
  }
}

// Brings the cache up to date if needed and copies it to the window or to the DC given. It stops
// early during an update, and also asks the parent whether its picture is stale, because this one
// is painted on top of it. accParentUpdated later brings the repaint.
void TsPageControl::AcPaint(HDC GivenDC) {
  if ((Parent() && Has(Parent(), csDestroying)) || Loading()) return;
  if (!Scommondata::InUpdating(skinData_))
    skinData_->SetUpdating(Parent() && Parent()->HandleAllocated() &&
                           ControlAnswerTrue(Svclutils::SendAMessage(Parent(), accQueryStale)));
  if (skinData_->UpdatingFlag) return;
  TsSkinManager* m = skinData_->GetSkinManager();
  HDC dc = PrintingTo(GivenDC) || GivenDC ? GivenDC : nullptr;
  const bool own = !dc;
  if (own) dc = GetDC(Handle());
  const bool half = Parent() && ControlAnswerTrue(Svclutils::SendAMessage(Parent(), accQueryPartVisible));
  TBitmap* cache = skinData_->CacheBitmap;
  // Besides a stale mark or a changed size, a cache made while partly covered is also rebuilt,
  // since its background may have been incomplete.
  if (skinData_->BackgroundStale || skinData_->PartlyVisible || half || !cache || cache->Width() != Width() ||
      cache->Height() != Height()) {
    RECT clip{};
    GetClipBox(dc, &clip);
    skinData_->PartlyVisible =
        !(clip.left <= 0 && clip.top <= 0 && clip.right >= Width() && clip.bottom >= Height());
    const std::string own = skinData_->SkinSection().empty()
                                ? Scommondata::DefaultSection(skinData_->KindCode)
                                : skinData_->SkinSection();
    paintSection_ = Spagecontrol::PaintSection(own, TabPosition(),
                                               [m](const std::string& n) { return m->GetSkinIndex(n) >= 0; });
    // A section chosen for the tab position is not the one set on the control, so its indexes are
    // looked up here; otherwise the skin data refreshes its own.
    if (paintSection_ != own) {
      skinData_->SectionIndex = m->GetSkinIndex(paintSection_);
      skinData_->BorderMaskIndex = m->GetMaskIndex(skinData_->SectionIndex, paintSection_, "BORDERSMASK");
    } else {
      skinData_->UpdateIndexes();
    }
    Scommondata::InitCacheBmp(skinData_);
    cache = skinData_->CacheBitmap;
    cache->SetSize(Width(), Height());
    TCacheInfo ci;
    Scommondata::GetParentCache(skinData_, ci);
    const TRect page = PageRect();
    // The order matters, as each step covers part of the one before: the frame, the active page's
    // own section, the parent's picture in the tab band, and the tabs last. The active tab can so
    // overlap the frame and join its page.
    Sgraphutils::PaintItem(skinData_->SectionIndex, paintSection_, ci, true, 0, page,
                           TPoint{Left() + page.Left, Top() + page.Top}, cache, m);
    TsTabSheet* a = GetActivePage();
    if (a && !Has(a, csDestroying) && !a->SkinData()->SkinSection().empty()) {
      const Integer s = m->GetSkinIndex(a->SkinData()->SkinSection());
      if (m->IsValidSkinIndex(s))
        Sgraphutils::PaintItem(s, a->SkinData()->SkinSection(), Acntutils::MakeCacheInfo(cache, 0, 0), true,
                               0, a->BoundsRect(), a->BoundsRect().TopLeft(), cache, m);
    }
    FillTabsBand(ci);
    DrawSkinTabs();
    skinData_->BackgroundStale = false;
  }
  const int saved = SaveDC(dc);
  // Leaves out the tab whose menu is open, so the pressed look already on the window is not
  // painted over.
  if (pressedTab_ >= 0 && pressedTab_ < PageCount()) {
    const TRect r = SkinTabRect(Pages(pressedTab_)->TabIndex(), false);
    ExcludeClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
  }
  const TRect whole = Rect(0, 0, Width(), Height());
  Scommondata::CopyWinControlCache(this, skinData_, whole, whole, dc, false, 0, 0);
  RestoreDC(dc, saved);
  Svclutils::PaintControls(dc, this, true, TPoint{0, 0});
  if (TTabSheet* a = TPageControl::ActivePage()) {
    // The page's border lies in its frame area, which the copy above does not bring up to date, so
    // it is asked to draw it itself.
    if (a->BorderWidth() != 0 && a->HandleAllocated()) SendMessageA(a->Handle(), WM_NCPAINT, 0, 0);
    Svclutils::SetParentUpdated(a);
  }
  if (own) ReleaseDC(Handle(), dc);
  // UpdateActivePage compares this with the present count to see whether the band may have
  // changed.
  lastVisibleTabs_ = VisibleTabsCount();
}

// Draws the tabs into the cache, the active one last, because it is enlarged and must lie over its
// neighbours. Among the others an open menu's tab gets state 2 and the hot tab 1. An active page
// that is a button or menu tab gets no such place on top.
void TsPageControl::DrawSkinTabs() {
  if (Has(this, csDestroying) || !skinData_->CacheBitmap) return;
  HDC dc = skinData_->CacheBitmap->Canvas()->Handle();
  TsTabSheet* a = GetActivePage();
  const bool activeOnTop = a && a->TabVisible() && a->TabType() == ttTab;
  for (Integer i = 0; i < PageCount(); ++i) {
    if (!Pages(i)->TabVisible() || (activeOnTop && Pages(i) == a)) continue;
    DrawSkinTab(i, i == pressedTab_ ? 2 : i == curItem_ ? 1 : 0, dc);
  }
  if (activeOnTop) DrawSkinTab(a->PageIndex(), 2, dc);
}

void TsPageControl::DrawStdTabs(HDC DC) {
  TTabSheet* a = TPageControl::ActivePage();
  TsTabSheet* sa = GetActivePage();
  // Unlike in DrawSkinTabs, an active sheet of the plain class also counts as a normal tab and is
  // drawn on top.
  const bool activeOnTop = a && a->TabVisible() && (!sa || sa->TabType() == ttTab);
  for (Integer i = 0; i < PageCount(); ++i) {
    if (!Pages(i)->TabVisible() || (activeOnTop && Pages(i) == a)) continue;
    DrawStdTab(i, i == pressedTab_ ? 2 : i == curItem_ ? 1 : 0, DC);
  }
  if (activeOnTop) DrawStdTab(a->PageIndex(), 2, DC);
}

// Paints without a skin and without a cache, straight on DC: the ground, the raised page frame in
// tab style, then the tabs over it.
void TsPageControl::StdPaint(HDC DC) {
  if ((Parent() && Has(Parent(), csDestroying)) || Loading()) return;
  const int saved = SaveDC(DC);
  const TRect c = ClientRect();
  Sgraphutils::FillDC(DC, c, Color());
  if (Style() == tsTabs) {
    RECT p{};
    const TRect pr = PageRect();
    p = RECT{pr.Left, pr.Top, pr.Right, pr.Bottom};
    DrawEdge(DC, &p, EDGE_RAISED, BF_RECT);
  }
  DrawStdTabs(DC);
  RestoreDC(DC, saved);
  lastVisibleTabs_ = VisibleTabsCount();
}

// Draws one tab directly on the window, or on DC when given, and leaves the cache as it is. That
// makes it quick enough for hover changes, but a lasting change must also set BackgroundStale, or
// the next paint brings the old look back.
void TsPageControl::RepaintTab(Integer PageIndex, Integer State, HDC DC) {
  if (PageIndex < 0 || PageIndex >= PageCount() || skinData_->UpdatingFlag || !HandleAllocated()) return;
  const bool own = !DC;
  HDC dc = own ? GetDC(Handle()) : DC;
  const int saved = SaveDC(dc);
  TTabSheet* a = TPageControl::ActivePage();
  TsTabSheet* sa = GetActivePage();
  // The active tab overhangs its neighbours, so when another tab is drawn the active one's
  // enlarged rectangle is cut out of the clip. Without this each hover next to it would nibble at
  // its edge.
  if (a && Pages(PageIndex) != a && a->TabVisible() && (!sa || sa->TabType() == ttTab)) {
    const TRect r = Skinned() ? SkinTabRect(a->TabIndex(), true)
                              : Spagecontrol::EnlargedTabRect(SkinTabRect(a->TabIndex(), false), tsTabs);
    const TRect t = SkinTabRect(Pages(PageIndex)->TabIndex(), false);
    IntersectClipRect(dc, t.Left, t.Top, t.Right, t.Bottom);
    ExcludeClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
  }
  // An open menu's tab stays pressed whatever state the caller asks for.
  if (PageIndex == pressedTab_) State = 2;
  if (Skinned())
    DrawSkinTab(PageIndex, State, dc);
  else
    DrawStdTab(PageIndex, State, dc);
  RestoreDC(dc, saved);
  if (own) ReleaseDC(Handle(), dc);
}

void TsPageControl::RepaintTabs(HDC DC, Integer PageIndex) {
  (void)PageIndex;
  TsSkinManager* m = skinData_->GetSkinManager();
  // While the page-change fade covers the control nothing is drawn, as it would show through or be
  // lost.
  if (!Designing() && m && m->AnimEffects->PageChange->Active && Svclutils::ow) return;
  if (!skinData_->CacheBitmap) return;
  TCacheInfo ci;
  Scommondata::GetParentCache(skinData_, ci);
  FillTabsBand(ci);
  if (VisibleTabsCount() > 0) DrawSkinTabs();
  const TRect r = TabsRect();
  // Two rows more than the band are copied, to take along what the tabs drew just past its edge.
  BitBlt(DC, r.Left, r.Top, r.Width(), r.Height() + 2, skinData_->CacheBitmap->Canvas()->Handle(), r.Left,
         r.Top, SRCCOPY);
}

void TsPageControl::UpdateActivePage() {
  TPageControl::UpdateActivePage();
  TsSkinManager* m = skinData_->GetSkinManager();
  if (!Skinned() || !HandleAllocated() || skinData_->UpdatingFlag) return;
  if (m && m->AnimEffects->PageChange->Active && Svclutils::ow) {
    // The fade covers the control: nothing is painted now, but the cache
    // must show the new active tab when the fade prints the new look.
    skinData_->BackgroundStale = true;
    return;
  }
  // When tabs were shown or hidden the band may have come, gone or changed its size, and then the
  // page area moves as well. Everything is painted anew, not only the band.
  if (VisibleTabsCount() != lastVisibleTabs_) {
    Perform(WM_PAINT);
    if (TTabSheet* a = TPageControl::ActivePage()) a->Repaint();
    return;
  }
  if (TTabSheet* a = TPageControl::ActivePage()) {
    HDC dc = GetDC(Handle());
    // Only the band is refreshed now. The mark stays set, so the next full paint also rebuilds the
    // frame and the page's background.
    skinData_->BackgroundStale = true;
    RepaintTabs(dc, a->PageIndex());
    DrawSkinTab(a->PageIndex(), 2, dc);
    ReleaseDC(Handle(), dc);
  } else {
    skinData_->Invalidate();
  }
}

// ---------------------------------------------------------------------------
// The window procedure.
void TsPageControl::PageChangeNotify(TMessage& Message) {
  TsSkinManager* m = skinData_->GetSkinManager();
  auto* nm = reinterpret_cast<NMHDR*>(Message.LParam);
  const bool animate = Skinned() && !Designing() && m && m->AnimEffects->PageChange->Active && nm;
  if (!animate) {
    TPageControl::WndProc(Message);
    // Allowed while the fade was on, and turned off (or the skin) before the
    // change came: the cover prepared for it goes.
    if (nm && nm->code == UINT(TCN_SELCHANGE) && Svclutils::ow && Svclutils::ow->Owner() == this)
      Svclutils::DropControlFade();
    return;
  }
  // Before the change the old look is captured as a cover. If the change is refused, shown by
  // result 1, or no cover came about, drawing is switched on again and the cover dropped; the
  // mouse message then lets the hot tab be worked out anew.
  if (nm->code == UINT(TCN_SELCHANGING)) {
    Svclutils::PrepareForAnimation(this);
    TPageControl::WndProc(Message);
    if (Message.Result == 1 || !Svclutils::ow) {
      SendMessageA(Handle(), WM_SETREDRAW, 1, 0);
      Svclutils::DropControlFade();
      SendMessageA(Handle(), WM_MOUSEMOVE, 0, 0);
    }
    return;
  }
  TPageControl::WndProc(Message);
  // The page has changed beneath the cover, which now fades out over the new look. The page's
  // children are redrawn afterwards, as they may have missed painting while covered.
  if (nm->code == UINT(TCN_SELCHANGE) && Svclutils::ow) {
    Svclutils::AnimShowControl(this, m->AnimEffects->PageChange->Time, 255, atFading);
    if (TTabSheet* a = TPageControl::ActivePage(); a && a->HandleAllocated())
      RedrawWindow(a->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
}

// 1-3 of the own manager, each in its order: a new skin reaches the pages
// before the control takes it; a removed skin leaves the control first,
// then the pages, then the ancestor; a refresh reaches the scroller and
// then the pages after the control has repainted.
void TsPageControl::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  using Acctlprotocol::TacCmdStep;
  TsSkinManager* m = skinData_->GetSkinManager();
  // Commands of another manager concern neither this control nor its pages' skin, so they go to
  // the ancestor alone.
  if (!m || reinterpret_cast<TsSkinManager*>(Message.LParam) != m) {
    CtlAncestor(Message);
    return;
  }
  const bool showing = HandleAllocated() && Showing() && !Loading() && !Has(this, csDestroying);
  switch (Step) {
    case TacCmdStep::NewSkin:
      Svclutils::AlphaBroadCast(this, Message);
      Scommondata::CommonWndProc(Message, skinData_);
      UpdateBtnData();
      // Close button size and padding may differ in the new skin, so the tabs have to be laid out
      // again.
      if (!Loading()) Perform(WM_SIZE);
      return;
    case TacCmdStep::SkinRemoved:
      Scommondata::CommonWndProc(Message, skinData_);
      // Runs after the skin is gone, so it finds the control unskinned and releases the wrapper of
      // the scroll arrows.
      CheckUpDown();
      UpdateBtnData();
      Svclutils::AlphaBroadCast(this, Message);
      if (showing) Redraw(RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
      CtlAncestor(Message);
      return;
    default:
      Scommondata::CommonWndProc(Message, skinData_);
      UpdateBtnData();
      if (showing) Redraw(RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
      if (TTabSheet* a = TPageControl::ActivePage()) Svclutils::AddToAdapter(a);
      CheckUpDown();
      // The arrows are not one of the control's components, so the command is sent to their window
      // directly.
      if (spinWrapper_) SendMessageA(spinWrapper_->WindowHandle, Message.Msg, Message.WParam, Message.LParam);
      Svclutils::AlphaBroadCast(this, Message);
      return;
  }
}

// True ends the message here; false lets CtlMessage go on with it, down to the ancestor. Some
// cases do their part and still return false, so that later handling takes place.
bool TsPageControl::SkinCommand(TMessage& Message) {
  const uint16_t code = AlphaCode(Message.WParam);
  switch (code) {
    case accSkinLoaded:
    case accSkinUnloaded:
    case accSkinRefresh:
      // Another manager's (to the ancestor), or a removed skin while the
      // control goes.
      CtlSkinCommand(Acctlprotocol::CommandStep(code, true, false), Message);
      return true;
    case accParentUpdated:
      // Only a control that was waiting for its parent has to act. It leaves the update state, and
      // if the parent is no longer stale it repaints and passes the word to the active page, so
      // the update runs from the outside in.
      if (skinData_->UpdatingFlag) {
        skinData_->SetUpdating(false);
        if (!(Parent() && ControlAnswerTrue(Svclutils::SendAMessage(Parent(), accQueryStale)))) {
          Redraw(RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
          if (TTabSheet* a = TPageControl::ActivePage(); a && a->HandleAllocated())
            SendMessageA(a->Handle(), Message.Msg, Message.WParam, Message.LParam);
        }
      }
      return false;
    case accQueryStale:
      Message.Result = skinData_->UpdatingFlag ? 1 : 0;
      return true;
    case accPrepareCache:
      return false;
    case accMouseLeave:
      Perform(WM_MOUSELEAVE);
      return true;
    case accUpdateEnded:
      if (!skinData_->UpdatingFlag) {
        Redraw(RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        Svclutils::SetParentUpdated(this);
      }
      return false;
    case accSkinState:
      // With LParam 1 the state is recalculated and pushed to the controls on the active page;
      // otherwise the present bits are the answer.
      if (Message.LParam == 1 && Parent() && Parent()->HandleAllocated()) {
        Scommondata::UpdateSkinState(skinData_, false);
        if (TTabSheet* a = TPageControl::ActivePage())
          for (Integer i = 0; i < a->ControlCount(); ++i)
            Svclutils::SendAMessage(a->Controls(i), accSkinState, 1);
      } else {
        Message.Result = skinData_->StateBits;
      }
      return true;
    default:
      return Scommondata::CommonMessage(Message, skinData_);
  }
}

bool TsPageControl::SkinnedMessage(TMessage& Message) {
  if (Scommondata::CommonWndProc(Message, skinData_)) return true;
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      // The whole picture is painted in the erase step. The result claims the erase even when
      // nothing was painted, which avoids a flash of the plain background.
      if ((skinData_->StateBits & 1) && !Svclutils::InAnimationProcess)
        AcPaint(reinterpret_cast<HDC>(Message.WParam));
      Message.Result = 1;
      return true;
    case WM_STYLECHANGING:
    case WM_STYLECHANGED:
      if (!Loading()) skinData_->BackgroundStale = true;
      return false;
    case WM_NCPAINT:
      if (Svclutils::InAnimationProcess || (!Scommondata::IsCached(skinData_) && pressedTab_ < 0))
        return true;
      if (TTabSheet* a = TPageControl::ActivePage()) {
        if (skinData_->UpdatingFlag) return true;
        if (skinData_->CacheBitmap) {
          HDC dc = GetWindowDC(Handle());
          // Tab band, page and active tab are cut out, since each of them is painted elsewhere.
          // What remains is the frame round the page, which is copied from the cache.
          const TRect t = TabsRect(), b = a->BoundsRect(), at = SkinTabRect(a->TabIndex(), true);
          ExcludeClipRect(dc, t.Left, t.Top, t.Right, t.Bottom);
          ExcludeClipRect(dc, b.Left, b.Top, b.Right, b.Bottom);
          ExcludeClipRect(dc, at.Left, at.Top, at.Right, at.Bottom);
          BitBlt(dc, 0, 0, Width(), Height(), skinData_->CacheBitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
          ReleaseDC(Handle(), dc);
        }
      }
      if (spinWrapper_)
        RedrawWindow(spinWrapper_->WindowHandle, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
      Message.Result = 0;
      return false;
    case WM_HSCROLL:
      if (Loading()) return false;
      // The arrows have scrolled the tabs, so each lies in a new place and the cached band is
      // wrong.
      skinData_->BackgroundStale = true;
      TPageControl::WndProc(Message);
      Redraw(RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
      return true;
    case WM_PARENTNOTIFY:
      // Only the coming or going of a child window matters here: it may be the scroll arrows,
      // which the native control makes and removes by itself.
      if (Designing() || Loading() ||
          (LOWORD(Message.WParam) != WM_CREATE && LOWORD(Message.WParam) != WM_DESTROY))
        return false;
      TPageControl::WndProc(Message);
      CheckUpDown();
      return true;
    case WM_PRINT:
      CheckUpDown();
      // A print has to deliver a picture now, so a pending update is set aside; AcPaint would
      // otherwise return without drawing.
      skinData_->SetUpdating(false);
      AcPaint(reinterpret_cast<HDC>(Message.WParam));
      // The arrows are a window of their own and not part of the cache. The DC's origin is moved
      // to their place in the control, so that they paint themselves there, and is then restored.
      if (spinWrapper_ && IsWindowVisible(spinWrapper_->WindowHandle)) {
        auto dc = reinterpret_cast<HDC>(Message.WParam);
        RECT r{};
        GetWindowRect(spinWrapper_->WindowHandle, &r);
        POINT p{r.left, r.top};
        ::ScreenToClient(Handle(), &p);
        const int saved = SaveDC(dc);
        SetViewportOrgEx(dc, p.x, p.y, nullptr);
        SendMessageA(spinWrapper_->WindowHandle, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
        RestoreDC(dc, saved);
      }
      return true;
    case CM_CONTROLLISTCHANGE: {
      const Integer before = PageCount();
      TPageControl::WndProc(Message);
      if (PageCount() != before) CheckUpDown();
      return true;
    }
    default:
      return false;
  }
}

void TsPageControl::WndProc(TMessage& Message) {
  // Docking makes pages, skinned or not.
  if (Message.Msg == CM_DOCKCLIENT) {
    CMDockClient(Message);
    return;
  }
  Acctlprotocol::Dispatch(*this, Message);
}

void TsPageControl::CMDockClient(TMessage& Message) {
  Message.Result = 0;
  TDragDockObject* src = TCMDockClient(Message).DockSource();
  if (!src || !src->Control) return;
  TControl* client = src->Control;
  // Resets dockingPage_ however this method is left, by return or by exception, so that later
  // docking calls do not put a control on an old page.
  struct TClear {
    TsTabSheet*& page;
    ~TClear() { page = nullptr; }
  } clear{dockingPage_};
  // A control that already sits on one of the pages needs no new one: its page just moves to the
  // end.
  for (Integer i = 0; i < PageCount(); ++i)
    if (client->Parent() == Pages(i)) {
      Pages(i)->SetPageIndex(PageCount() - 1);
      return;
    }
  // Has to be set before Dock, which leads to DoAddDockClient, where the control is placed on this
  // page. If any step fails the new page is freed, so no empty tab is left behind.
  dockingPage_ = System::Create<TsTabSheet>(this);
  try {
    if (auto* f = dynamic_cast<TCustomForm*>(client)) dockingPage_->SetCaption(f->Caption());
    dockingPage_->SetPageControl(this);
    client->Dock(this, src->DockRect);
  } catch (...) {
    System::Free(dockingPage_);
    throw;
  }
  // The tab follows the docked control's visibility; a hidden one gets a hidden tab and does not
  // take over as the active page.
  dockingPage_->SetTabVisible(client->Visible());
  if (client->Visible()) SetActivePage(dockingPage_);
  client->SetAlign(alClient);
}

// During CMDockClient the control goes onto the page made for it; at other times the ancestor
// decides.
void TsPageControl::DoAddDockClient(TControl* Client, const TRect& ARect) {
  if (dockingPage_)
    Client->SetParent(dockingPage_);
  else
    TPageControl::DoAddDockClient(Client, ARect);
}

const Acctlprotocol::TacProtocolTraits& TsPageControl::CtlTraits() const {
  return kPageTraits;
}

// Works in three steps: messages handled the same with or without a skin, then skin commands and
// skinned handling, then the ancestor with some work after it. Mouse input, leaving and focus get
// their special handling only at run time, so the designer can still select and drag.
bool TsPageControl::CtlMessage(TMessage& Message) {
  const bool runtime = !Designing();
  switch (Message.Msg) {
    case WM_PAINT:
      if (Visible() || Designing()) {
        PAINTSTRUCT ps{};
        auto given = reinterpret_cast<HDC>(Message.WParam);
        // A DC in WParam comes from a caller who wants the picture there; BeginPaint is used, and
        // later ended, only without one.
        HDC dc = given ? given : BeginPaint(Handle(), &ps);
        if (Skinned()) {
          if ((Scommondata::IsCached(skinData_) && !Svclutils::InAnimationProcess) || Designing())
            AcPaint(dc);
        } else {
          StdPaint(dc);
        }
        if (!given) EndPaint(Handle(), &ps);
        Message.Result = 0;
        return true;
      }
      break;
    case WM_KEYDOWN:
      if (KeyDown(Message)) return true;
      break;
    case WM_MOUSEMOVE:
      if (runtime && MouseMove(Message)) return true;
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      if (runtime && MouseButton(Message)) return true;
      break;
    case WM_MOUSELEAVE:
    case CM_MOUSELEAVE:
      if (runtime) {
        MouseLeave(Message);
        return true;
      }
      break;
    case CM_DIALOGKEY:
      if (DialogKey(Message)) return true;
      break;
    case CM_HINTSHOW:
      CMHintShow(Message);
      return true;
    case TCM_SETIMAGELIST:
      TPageControl::WndProc(Message);
      // A new image list can change the size of the tabs, so they are laid out again and the
      // scroll arrows may be needed or not.
      if (HandleAllocated()) Perform(WM_SIZE);
      CheckUpDown();
      return true;
    case TCM_SETCURSEL:
      TPageControl::WndProc(Message);
      if (Skinned()) {
        skinData_->BackgroundStale = true;
        Redraw(RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
        if (!skinData_->UpdatingFlag) Svclutils::SetParentUpdated(this);
      } else {
        Redraw(RDW_INVALIDATE | RDW_FRAME);
      }
      return true;
    case CN_NOTIFY:
      PageChangeNotify(Message);
      return true;
    default:
      break;
  }
  if (Message.Msg == SM_ALPHACMD) {
    if (SkinCommand(Message)) return true;
  } else if (Skinned()) {
    if (Message.Msg == WM_SETFOCUS || Message.Msg == WM_KILLFOCUS) {
      if (runtime) {
        // The focus frame is part of the cached tab, so the cache is marked stale, while on the
        // window only the active tab is redrawn at once.
        skinData_->BackgroundStale = true;
        TPageControl::WndProc(Message);
        if (TTabSheet* a = TPageControl::ActivePage()) RepaintTab(a->PageIndex(), 2);
        return true;
      }
    } else if (Message.Msg == TCM_INSERTITEMA) {
      skinData_->BackgroundStale = true;
    }
    if (SkinnedMessage(Message)) return true;
  }
  CtlAncestor(Message);
  switch (Message.Msg) {
    case WM_CREATE:
      // Padding belongs to the window and is lost when it is made anew, so it is set for each new
      // handle. The tabs are then laid out and the scroll arrows looked for.
      if (HandleAllocated()) {
        UpdateBtnData();
        Perform(WM_SIZE);
        CheckUpDown();
      }
      break;
    case WM_STYLECHANGED:
      if (Skinned() && !Loading()) {
        UpdateBtnData();
        CheckUpDown();
      }
      break;
    case WM_LBUTTONDBLCLK:
      // Windows sends this message in place of the second button press, so a button tab would show
      // no press on a quick second click. It is drawn pressed here instead.
      if (curItem_ >= 0 && curItem_ < PageCount()) {
        TsTabSheet* p = Page(curItem_);
        if (Style() != tsTabs || (p && p->TabType() == ttButton)) RepaintTab(curItem_, 2);
      }
      if (OnDblClick) OnDblClick(this);
      break;
    case TCM_DELETEITEM:
      if (Skinned() && !skinData_->UpdatingFlag) skinData_->BackgroundStale = true;
      break;
    case CM_DIALOGCHAR:
      if (Skinned()) {
        skinData_->BackgroundStale = true;
        Redraw(RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
        Svclutils::SetParentUpdated(this);
      }
      break;
    case CM_ENABLEDCHANGED:
      // A disabled control draws its tabs faded, so the whole picture changes; while loading or
      // being destroyed there is no need for it.
      if (!Has(this, csDestroying) && !Loading()) skinData_->Invalidate();
      break;
    default:
      break;
  }
  return true;
}

// ---------------------------------------------------------------------------
namespace Spagecontrol {

// Moves the page one place toward the front before freeing it. The first page, index 0, and a page
// with a negative index are left alone.
void DeletePage(TTabSheet* Page) {
  if (!Page || Page->PageIndex() <= 0) return;
  Page->SetPageIndex(Page->PageIndex() - 1);
  System::Free(Page);
}

void Initialization() {
  using Typinfo::Register;
  // The names must stand in the order of the enum's values, so that ttButton is 0, ttMenu 1 and
  // ttTab 2. The defaults below have to agree with the members' starting values, or stored forms
  // would load differently.
  Typinfo::RegisterEnum<TacTabType>("TacTabType", {"ttButton", "ttMenu", "ttTab"});
  Register<TsTabSkinData>()
      .Prop("CustomColor", &TsTabSkinData::CustomColor, &TsTabSkinData::SetCustomColor)
      .Prop("CustomFont", &TsTabSkinData::CustomFont, &TsTabSkinData::SetCustomFont)
      .Prop("SkinSection", &TsTabSkinData::SkinSection, &TsTabSkinData::SetSkinSection);
  Register<TsTabSheet>()
      .Prop("ButtonSkin", &TsTabSheet::ButtonSkin, &TsTabSheet::SetButtonSkin)
      .Prop("TabType", &TsTabSheet::TabType, &TsTabSheet::SetTabType)
      .Default(ttTab)
      .Prop("TabMenu", &TsTabSheet::TabMenu, &TsTabSheet::SetTabMenu)
      .Prop("TabSkin", &TsTabSheet::TabSkin, &TsTabSheet::SetTabSkin)
      .Prop("SkinData", &TsTabSheet::SkinData, nullptr)
      .Prop("UseCloseBtn", &TsTabSheet::UseCloseBtn, &TsTabSheet::SetUseCloseBtn)
      .Default(1)
      .Prop("OnClickBtn", &TsTabSheet::OnClickBtn);
  Register<TsPageControl>()
      .Prop("AnimatEvents", &TsPageControl::AnimatEvents, &TsPageControl::SetAnimatEvents)
      .Default(Int64(1) << aeGlobalDef)
      .Prop("AccessibleDisabledPages", &TsPageControl::AccessibleDisabledPages,
            &TsPageControl::SetAccessibleDisabledPages)
      .Default(1)
      .Prop("ActiveIsBold", &TsPageControl::ActiveIsBold, &TsPageControl::SetActiveIsBold)
      .Default(0)
      .Prop("CloseBtnSkin", &TsPageControl::CloseBtnSkin, &TsPageControl::SetCloseBtnSkin)
      .Prop("RotateCaptions", &TsPageControl::RotateCaptions, &TsPageControl::SetRotateCaptions)
      .Default(0)
      .Prop("ShowCloseBtns", &TsPageControl::ShowCloseBtns, &TsPageControl::SetShowCloseBtns)
      .Default(0)
      .Prop("ShowFocus", &TsPageControl::ShowFocus, &TsPageControl::SetShowFocus)
      .Default(1)
      .Prop("SkinData", &TsPageControl::SkinData, nullptr)
      .Prop("TabPadding", &TsPageControl::TabPadding, &TsPageControl::SetTabPadding)
      .Default(0)
      .Prop("OnCloseBtnClick", &TsPageControl::OnCloseBtnClick)
      .Prop("OnDblClick", &TsPageControl::OnDblClick)
      .Prop("OnPageChanging", &TsPageControl::OnPageChanging)
      .Prop("OnTabMouseEnter", &TsPageControl::OnTabMouseEnter)
      .Prop("OnTabMouseLeave", &TsPageControl::OnTabMouseLeave);
  // Defaults: what the constructor starts it with.
  Register<TsTabBtn>()
      .Inherit("Caption")
      .DefaultText("X")
      .Inherit("Flat")
      .Default(1)
      .Inherit("ParentFont")
      .Default(0);
}

void Finalization() {}

}  // namespace Spagecontrol
