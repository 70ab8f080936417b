/*
 * Paints the skinned single-line, masked and multi-line edits and answers their messages. Each
 * WndProc passes its messages to Acctlprotocol::Dispatch, with the control's own answers in
 * CtlMessage and CtlSkinCommand, and afterwards lets the bound label follow. The two single-line
 * edits build background, frame and text in the skin data's CacheBitmap and copy from there;
 * BackgroundStale asks for a rebuild, and UpdatingFlag holds painting back until the parent is
 * ready. The memo builds no such picture: it takes the section's colours, leaves the client to the
 * native control and looks after a scroll wrapper.
 */
#include "skin/controls/sEditWin.h"

#include <functional>
#include <vector>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Messages.h"
#include "classlib/win/Publish.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "skin/hooks/acEditWndWin.h"
#include "skin/hooks/acScrollWin.h"

using Acctlprotocol::Designing;
using Smessages::SM_ALPHACMD;

namespace {

Acctlprotocol::TacProtocolTraits EditTraits() {
  Acctlprotocol::TacProtocolTraits t;
  t.SilentKillFocusWhileDestroying = false;
  t.OwnsPainting = true;
  t.UnskinnedHover = false;
  return t;
}

// One constant record serves all three controls: their CtlTraits hand out a reference to it, so it
// has to outlive them.
const Acctlprotocol::TacProtocolTraits kEditTraits = EditTraits();

const TsCorners kAllCorners{scLeftTop, scLeftBottom, scRightTop, scRightBottom};

bool Bordered(const TCustomEdit* e) {
  return e->BorderStyle() == bsSingle;
}

bool Loading(const TComponent* c) {
  return c->ComponentState().Contains(csLoading);
}

// BeginPaint and EndPaint with nothing in between clear the update region. Without them Windows
// would go on sending WM_PAINT to a window that chose to draw nothing.
void Validate(HWND h) {
  PAINTSTRUCT ps{};
  BeginPaint(h, &ps);
  EndPaint(h, &ps);
}

// RDW_FRAME takes the border in as well. There is no RDW_UPDATENOW, so this call only marks the
// window and the painting comes later.
void RedrawWhole(HWND h) {
  RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_ERASE | RDW_INVALIDATE);
}

// SendMessage returns after the border has been handled, so a caller can rely on the order of
// frame and client. A control without a window is skipped.
void SendNCPaint(TWinControl* c) {
  if (c->HandleAllocated()) SendMessageA(c->Handle(), WM_NCPAINT, 0, 0);
}

HDC CacheDC(TsCommonData* d) {
  return d->CacheBitmap->Canvas()->Handle();
}

// The active state's border image over the cache's normal picture.
void LayActiveFrame(TCustomEdit* e, TsCommonData* d, TCacheInfo ci) {
  TsSkinManager* m = d->GetSkinManager();
  if (!m || !m->IsValidImgIndex(d->BorderMaskIndex)) return;
  // ci is a copy, so the shift stays local. The cache begins at the control's own corner while the
  // offsets count from the parent: with offsets of 0, an edit at (10, 5) looks up its background
  // at (10, 5).
  ci.OffsetX += e->Left();
  ci.OffsetY += e->Top();
  Salphagraph::DrawSkinRect(d->CacheBitmap, Rect(0, 0, e->Width(), e->Height()), ci,
                            m->Images[size_t(d->BorderMaskIndex)], 1, false, m);
}

// The cache of both edits: the parent's background under the item (with
// its frame when bordered), the text, the disabled look. The masked edit
// without a skin fills its colour and draws its text only. Face and text
// keep the normal state's colours: the focused edit's client is the
// system's, in the edit's colour, and the frame's inner edge lies beside it
// (a hot face of another shade, white when the skin gives none, rings it).
// The active state shows in the frame alone.
bool BuildCache(TCustomEdit* e, TsCommonData* d, bool active, TsDisabledKind kind, bool fillUnskinned,
                const std::function<void()>& paintText) {
  TacBGInfo info;
  Sgraphutils::GetBGInfo(info, e->Parent(), false);
  // A parent that is not ready ends the build before the bitmap is touched. The old picture and
  // BackgroundStale stay as they were, and the caller decides whether to wait or to use what is
  // there.
  if (info.Kind == btNotReady) return false;
  Scommondata::InitCacheBmp(d);
  TBitmap* bmp = d->CacheBitmap;
  if (!bmp) return false;
  const TRect r = Rect(0, 0, e->Width(), e->Height());
  if (fillUnskinned && !d->Skinned()) {
    Sgraphutils::FillDC(bmp->Canvas()->Handle(), r, e->Color());
    paintText();
    return true;
  }
  const TCacheInfo ci = Sgraphutils::BGInfoToCI(info);
  const TPoint pos{e->Left(), e->Top()};
  if (Bordered(e)) {
    Sgraphutils::PaintItem(d, ci, true, 0, r, pos, bmp, false);
    if (active && e->Enabled()) LayActiveFrame(e, d, ci);
  } else {
    Sgraphutils::PaintItemBG(d, ci, 0, r, pos, bmp);
  }
  // The text comes after face and frame, which would cover it, and before the disabled look, which
  // has to work on the text too. BackgroundStale is cleared only once the picture is complete.
  paintText();
  if (!e->Enabled()) Salphagraph::BmpDisabledKind(bmp, kind, e->Parent(), ci, pos);
  d->BackgroundStale = false;
  return true;
}

}  // namespace

namespace Sedit {

// Reports whether the cache must be rebuilt, and renews PartlyVisible only after using its old
// value. An edit with Left 90 and Width 40 in a client 100 wide reaches to 130, so the flag is
// set; the next call then reports stale even if the edit has moved fully into view, because the
// picture was made while it was cut off.
bool StaleForPaint(TWinControl* e, TsCommonData* d) {
  TWinControl* p = e->Parent();
  d->BackgroundStale = d->BackgroundStale || d->PartlyVisible ||
                       (p && Svclutils::GetBoolMsg(p, Smessages::accQueryPartVisible));
  d->PartlyVisible = p && !Acntutils::RectInRect(p->ClientRect(), e->BoundsRect());
  return d->BackgroundStale;
}

// The validation stands in for BeginPaint, so no EndPaint belongs to it. The DC starts at the
// window's corner, as the cache does, and the caller has to give it back with ReleaseDC.
HDC BeginWholePaint(HWND h) {
  // NOFRAME with VALIDATE drops a pending frame paint: the picture covers it.
  RedrawWindow(h, nullptr, nullptr, RDW_VALIDATE | RDW_NOFRAME | RDW_NOERASE | RDW_NOCHILDREN);
  return GetWindowDC(h);
}

}  // namespace Sedit

namespace {

// The window of either edit from its cache. plainEdit: the updating flag
// is refreshed from the skin data and urgent painting keeps the cache.
// unfocused: the window is known not to have the focus.
template <class E>
void PaintFromCache(E& e, HDC DC, Integer state, bool plainEdit, bool unfocused = false) {
  TsCommonData* d = e.SkinData();
  const HWND h = e.Handle();
  // Without the focus there is no caret, and the picture covers the whole
  // window: painted through the window's DC after the update is validated,
  // without BeginPaint's caret round trips and the system's background.
  if (unfocused && !plainEdit && !DC && !Svclutils::InAnimationProcess && !Scommondata::InUpdating(d) &&
      (!Sedit::StaleForPaint(&e, d) || e.PrepareCache()) && d->CacheBitmap) {
    // The rebuild already ran inside the condition, so the update is validated only when there is
    // a picture to copy. If the rebuild fails, the update region is untouched and the longer way
    // below deals with it.
    const HDC dc = Sedit::BeginWholePaint(h);
    Salphagraph::UpdateCorners(d, state, kAllCorners);
    e.ExcludeChildControls(dc);
    BitBlt(dc, 0, 0, e.Width(), e.Height(), CacheDC(d), 0, 0, SRCCOPY);
    ReleaseDC(h, dc);
    return;
  }
  PAINTSTRUCT ps{};
  // The answer is kept in a variable because EndPaint must be called exactly when BeginPaint was.
  const bool began = !Svclutils::InAnimationProcess;
  if (began) BeginPaint(h, &ps);
  const bool own = !DC;
  // The DC that BeginPaint returns is not used: it covers only the invalid part of the client
  // area, while the cache pictures the whole window with its frame.
  const HDC dc = own ? GetWindowDC(h) : DC;
  // A DC of our own goes back as it came: its state needs no keeping.
  const int saved = own ? 0 : SaveDC(dc);
  bool updating;
  if (plainEdit) {
    d->SetUpdating(d->GetUpdating());
    updating = d->UpdatingFlag;
  } else {
    updating = Scommondata::InUpdating(d);
  }
  if (!updating) {
    bool ready = true;
    // StaleForPaint stands first because it also renews the partly visible state. When the plain
    // edit paints urgently, a stale picture is then shown as it is instead of being rebuilt.
    if (Sedit::StaleForPaint(&e, d) && !(plainEdit && d->PaintUrgently)) ready = e.PrepareCache();
    if (!ready) {
      // Nothing is copied when the cache could not be built. The flag records the missed paint,
      // and the accParentUpdated branch of CtlMessage clears it and asks for the paint again.
      d->SetUpdating(true);
    } else if (d->CacheBitmap) {
      Salphagraph::UpdateCorners(d, state, kAllCorners);
      // The children's areas must leave the clip region before the copy, which would otherwise
      // paint over them.
      e.ExcludeChildControls(dc);
      BitBlt(dc, 0, 0, e.Width(), e.Height(), CacheDC(d), 0, 0, SRCCOPY);
    }
  }
  if (own)
    ReleaseDC(h, dc);
  else
    RestoreDC(dc, saved);
  if (began) EndPaint(h, &ps);
}

// The frame of width n from the cache into dc, the cache rebuilt first
// when stale; false when it could not be.
template <class E>
bool CopyFrame(E& e, HDC dc, Integer state, Integer n, bool needReady) {
  TsCommonData* d = e.SkinData();
  // needReady decides what a failed rebuild means. The plain edit passes true and gives up; the
  // masked edit passes false and still copies the frame of the older bitmap, if there is one.
  if (d->BackgroundStale && !e.PrepareCache() && needReady) return false;
  if (!d->CacheBitmap) return false;
  Salphagraph::UpdateCorners(d, state, kAllCorners);
  Sgraphutils::BitBltBorder(dc, 0, 0, e.Width(), e.Height(), CacheDC(d), 0, 0, n);
  return true;
}

// Child bounds count from the client area, the DC from the window's corner, so both corners move
// by shift. With a bordered Ctl3D edit the shift is 3 - 1 = 2, and a child at (0, 0, 10, 10) is
// cut out at (2, 2, 12, 12).
void ExcludeChildren(TWinControl* c, HDC DC, Integer shift) {
  for (Integer i = 0; i < c->ControlCount(); ++i) {
    const TRect b = c->Controls(i)->BoundsRect();
    ExcludeClipRect(DC, b.Left + shift, b.Top + shift, b.Right + shift, b.Bottom + shift);
  }
}

// The text in the cache in the skin's normal colours (BuildCache).
void WriteText(TsCommonData* d, TFont* font, const AnsiString& text, TRect r, uint32_t flags) {
  TCanvas* c = d->CacheBitmap->Canvas();
  c->Font()->Assign(font);
  // A clear brush keeps the text from filling a box over the background already in the cache.
  c->Brush()->SetStyle(bsClear);
  Sgraphutils::acWriteTextEx(c, text.c_str(), true, r, flags, d, false, d->GetSkinManager());
}

}  // namespace

// The bound label follows its control after each message.
void Sedit::FollowControl(TWinControl* c, TsBoundLabel* b, TsDisabledKind kind, UINT msg) {
  if (!b || !b->FLabel) return;
  TCustomLabel* l = b->FLabel;
  // Only the messages listed reach AlignLabel; the default case returns. Size and position changes
  // need no property copied, just the new alignment.
  switch (msg) {
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
      break;
    case CM_VISIBLECHANGED:
      l->SetVisible(c->Visible());
      break;
    case CM_ENABLEDCHANGED:
      l->SetEnabled(Sedit::LabelEnabled(c->Enabled(), kind.Contains(dkBlended)));
      break;
    case CM_BIDIMODECHANGED:
      l->SetBiDiMode(c->BiDiMode());
      break;
    default:
      return;
  }
  b->AlignLabel();
}

using Acctlprotocol::Store;

// ---------------------------------------------------------------------------
TsEdit::TsEdit(TComponent* AOwner) : TacSkinnedEdit(AOwner) {
  skinData_ = new TsCtrlSkinData(this, true);
  skinData_->KindCode = 3;
  boundLabel_ = new TsBoundLabel(this, skinData_);
}

TsEdit::~TsEdit() {
  // The label was given the skin data's pointer at construction, so it is freed before the skin
  // data.
  System::Free(boundLabel_);
  System::Free(skinData_);
}

// A control created in code gets no Loaded call, so the skin data is told here as well as in
// Loaded.
void TsEdit::AfterConstruction() {
  TEdit::AfterConstruction();
  skinData_->Loaded();
}

void TsEdit::Loaded() {
  TEdit::Loaded();
  skinData_->Loaded();
}

void TsEdit::CreateParams(TCreateParams& Params) {
  TEdit::CreateParams(Params);
}

const Acctlprotocol::TacProtocolTraits& TsEdit::CtlTraits() const {
  return kEditTraits;
}

Integer TsEdit::FrameWidth() const {
  return Sedit::FrameWidth(Bordered(this), Ctl3D());
}

void TsEdit::RefreshUpdating() {
  skinData_->SetUpdating(skinData_->GetUpdating());
}

bool TsEdit::PrepareCache() {
  return BuildCache(this, skinData_, Scommondata::ControlIsActive(skinData_), disabledKind_, false,
                    [this] { PaintText(); });
}

void TsEdit::PaintText() {
  if (!skinData_->CacheBitmap) return;
  skinData_->CacheBitmap->Canvas()->Font()->Assign(Font());
  const AnsiString text = Text();
  if (text.empty()) return;
  const bool rtl = UseRightToLeftReading();
  WriteText(skinData_, Font(), Sedit::ShownText(text, PasswordChar()),
            Sedit::EditTextRect(Width(), Height(), Bordered(this), Ctl3D(), rtl), Sedit::EditTextFlags(rtl));
}

void TsEdit::ExcludeChildControls(HDC DC) {
  ExcludeChildren(this, DC, Sedit::ChildExcludeShift(Bordered(this), Ctl3D()));
}

void TsEdit::OurPaintHandler(HDC DC) {
  PaintFromCache(*this, DC, Scommondata::ControlIsActive(skinData_) ? 1 : 0, true);
}

void TsEdit::PaintBorder() {
  if (Svclutils::InAnimationProcess) return;
  RefreshUpdating();
  if (skinData_->UpdatingFlag) return;
  const HWND h = Handle();
  const HDC dc = GetWindowDC(h);
  // A frame that could not be rebuilt marks the edit as updating, so that accParentUpdated later
  // repaints client and border. The DC is released on both outcomes.
  if (!CopyFrame(*this, dc, Scommondata::ControlIsActive(skinData_) ? 1 : 0, FrameWidth(), true))
    skinData_->SetUpdating(true);
  ReleaseDC(h, dc);
}

void TsEdit::WndProc(TMessage& Message) {
  if (Message.Msg == SM_ALPHACMD) {
    switch (Smessages::AlphaCode(Message.WParam)) {
      case Smessages::accQueryTextured:
        // Moving never asks for a repaint.
        Message.LParam = 0;
        Message.Result = 0;
        return;
      case Smessages::accQueryBGColor:
        // Without a skin the edit answers with its own colour, resolved to RGB. With a skin the
        // query goes on to the dispatch.
        if (!skinData_->Skinned()) {
          Message.Result = LRESULT(Graphics::ColorToRGB(Color()));
          return;
        }
        break;
      default:
        break;
    }
  }
  // The label follows after the dispatch, so it reads Visible, Enabled and the bounds as the
  // message left them.
  Acctlprotocol::Dispatch(*this, Message);
  Sedit::FollowControl(this, boundLabel_, disabledKind_, Message.Msg);
}

void TsEdit::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  // The skin data takes the command before the redraw, so the painting already works with the new
  // state.
  Scommondata::CommonWndProc(Message, skinData_);
  if (Step == Acctlprotocol::TacCmdStep::Refresh && !Svclutils::InAnimationProcess && HandleAllocated() &&
      Visible())
    RedrawWhole(Handle());
}

bool TsEdit::CtlMessage(TMessage& Message) {
  const bool animating = Svclutils::InAnimationProcess;
  if (Message.Msg == SM_ALPHACMD && Smessages::AlphaCode(Message.WParam) == Smessages::accParentUpdated) {
    CtlAncestor(Message);
    if (skinData_->Skinned() && skinData_->UpdatingFlag) {
      // The flag is cleared first and the state then asked anew. If GetUpdating still says true,
      // nothing is repainted here.
      skinData_->SetUpdating(false);
      if (!skinData_->GetUpdating()) {
        Repaint();
        SendNCPaint(this);
      }
    }
    return true;
  }
  switch (Message.Msg) {
    case WM_PAINT: {
      RefreshUpdating();
      // The focus read once, also for the frame BeginPaint paints: each read
      // is a round trip to the window system.
      Svclutils::TacFocusPass pass;
      const bool active = Scommondata::ControlIsActive(skinData_);
      switch (Sedit::EditClientPaint(animating, skinData_->UpdatingFlag, Enabled(), active)) {
        case Sedit::TacClientPaint::ValidateOnly:
          Validate(Handle());
          break;
        case Sedit::TacClientPaint::Native:
          // The native edit paints only its client; the border comes separately through WM_NCPAINT
          // and PaintBorder.
          CtlAncestor(Message);
          break;
        case Sedit::TacClientPaint::FromCache:
          PaintFromCache(*this, reinterpret_cast<HDC>(Message.WParam), active ? 1 : 0, true);
          break;
      }
      return true;
    }
    case WM_ERASEBKGND:
    case CN_DRAWITEM:
      if (animating) return true;
      RefreshUpdating();
      // A disabled edit is not erased: its client comes from the cache as a whole, and the native
      // background would show for a moment before the copy.
      if (!skinData_->UpdatingFlag && Enabled()) CtlAncestor(Message);
      return true;
    case WM_NCPAINT:
      RefreshUpdating();
      if (!skinData_->UpdatingFlag && !animating) PaintBorder();
      return true;
    case WM_PRINT: {
      const HDC dc = reinterpret_cast<HDC>(Message.WParam);
      skinData_->SetUpdating(false);
      if (!PrepareCache() || !dc) return true;
      const Integer n = FrameWidth();
      const Integer cw = skinData_->CacheBitmap->Width(), ch = skinData_->CacheBitmap->Height();
      Salphagraph::UpdateCorners(skinData_, Scommondata::ControlIsActive(skinData_) ? 1 : 0, kAllCorners);
      Sgraphutils::BitBltBorder(dc, 0, 0, cw, ch, CacheDC(skinData_), 0, 0, n);
      OurPaintHandler(dc);
      // The native client prints inside the frame; the caller gets its DC
      // back as it gave it.
      SaveDC(dc);
      POINT org{};
      GetWindowOrgEx(dc, &org);
      // Lowering the window origin moves drawing right and down. With n = 2 and an origin of (0,
      // 0) it becomes (-2, -2), so the native client's corner lands at (2, 2), just inside the
      // frame. The clip then limits a control 100 wide to 96 pixels, which keeps the client off
      // the right edge of the frame.
      SetWindowOrgEx(dc, org.x - n, org.y - n, nullptr);
      IntersectClipRect(dc, 0, 0, cw - 2 * n, ch - 2 * n);
      break;  // the general path, then the DC comes back
    }
    case CM_COLORCHANGED:
      if (skinData_->CustomColor()) skinData_->BackgroundStale = true;
      break;
    default:
      break;
  }
  // The general path.
  if (Scommondata::CommonWndProc(Message, skinData_)) return true;
  CtlAncestor(Message);
  switch (Message.Msg) {
    case WM_PRINT:
      // The -1 brings back the state saved last, the one WM_PRINT stored before it moved the
      // origin and the clip. A print that ended early for want of a cache or a DC saved nothing
      // and does not get here.
      RestoreDC(reinterpret_cast<HDC>(Message.WParam), -1);
      break;
    case WM_SIZE:
      SendNCPaint(this);
      break;
    case WM_KILLFOCUS:
    case CM_EXIT:
      skinData_->HasFocus = false;
      skinData_->MouseOver = false;
      // While the edit was active the native control painted the typing, so the cache may hold an
      // older text and the active frame. Marking it stale makes the next paint take in the current
      // text and the normal frame.
      skinData_->BackgroundStale = true;
      if (Visible()) Repaint();
      break;
    case WM_SETTEXT:
    case WM_SETFONT:
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
      if (Loading(this) || animating) break;
      // The mark has to precede both calls: Repaint and the border painting each look at it before
      // they copy from the cache.
      skinData_->BackgroundStale = true;
      Repaint();
      SendNCPaint(this);
      break;
    default:
      break;
  }
  return true;
}

// ---------------------------------------------------------------------------
TsMaskEdit::TsMaskEdit(TComponent* AOwner) : TacSkinnedEdit(AOwner) {
  SetControlStyle(ControlStyle() - TControlStyle{csSetCaption});
  skinData_ = new TsCtrlSkinData(this, true);
  skinData_->KindCode = 3;
  // "EDIT" is only a fallback; a section that is already set stays.
  if (skinData_->SkinSection().empty()) skinData_->SetSkinSection("EDIT");
  boundLabel_ = new TsBoundLabel(this, skinData_);
}

TsMaskEdit::~TsMaskEdit() {
  System::Free(boundLabel_);
  System::Free(skinData_);
}

void TsMaskEdit::AfterConstruction() {
  TMaskEdit::AfterConstruction();
  skinData_->Loaded();
}

void TsMaskEdit::Loaded() {
  TMaskEdit::Loaded();
  skinData_->Loaded();
}

const Acctlprotocol::TacProtocolTraits& TsMaskEdit::CtlTraits() const {
  return kEditTraits;
}

// Gives 3 for a bordered Ctl3D edit, 2 for a flat bordered one and 0 without a border. The text
// inset and the frame copied for WM_PRINT use it; PaintBorder copies MaskFrameWidth instead.
Integer TsMaskEdit::BorderWidth() const {
  return Sedit::MaskBorderWidth(Bordered(this), Ctl3D());
}

void TsMaskEdit::Change() {
  // Text set while the control is being loaded does not count as a change, so the ancestor's
  // notification is held back.
  if (!Loading(this)) TMaskEdit::Change();
}

bool TsMaskEdit::IsActive() {
  return ControlActiveNow();
}

bool TsMaskEdit::FocusedNow() {
  // Reads the flag that WndProc keeps instead of asking the window system. It is right only as
  // long as the focus messages and WM_NCDESTROY pass through WndProc.
  return HandleAllocated() && hasFocus_;
}

bool TsMaskEdit::ControlActiveNow() {
  return Scommondata::ControlIsActive(skinData_, FocusedNow());
}

bool TsMaskEdit::PrepareCache() {
  return BuildCache(this, skinData_, IsActive(), disabledKind_, true, [this] { PaintText(); });
}

void TsMaskEdit::PaintText() {
  if (!skinData_->CacheBitmap) return;
  const AnsiString text = EditText();
  if (text.empty()) return;
  TCanvas* c = skinData_->CacheBitmap->Canvas();
  // WriteText sets the font again, but acTextHeight measures with the canvas's font and so needs
  // it now. Text 13 pixels high with an inset of 3 in a control 100 wide gives the rectangle (3,
  // 3, 97, 18).
  c->Font()->Assign(Font());
  const bool password = PasswordChar() != 0;
  const TRect r = Sedit::MaskTextRect(Width(), BorderWidth(), Sgraphutils::acTextHeight(c, text));
  const uint32_t flags = Sedit::MaskTextFlags(Svclutils::GetStringFlags(this, taLeftJustify), password);
  AnsiString shown = text;
  if (password) Acntutils::acFillString(shown, Integer(text.size()), PasswordChar());
  WriteText(skinData_, Font(), shown, r, flags);
}

void TsMaskEdit::ExcludeChildControls(HDC DC) {
  ExcludeChildren(this, DC, Sedit::ChildExcludeShift(Bordered(this), Ctl3D()));
}

void TsMaskEdit::OurPaintHandler(HDC DC) {
  // The last argument opens the short way through the window's DC. A caller's DC, as from
  // WM_PRINT, still takes the longer way, because the short one requires a null DC.
  PaintFromCache(*this, DC, IsActive() ? 1 : 0, false, !FocusedNow());
}

void TsMaskEdit::PaintBorder(HDC DC) {
  if (!Parent() || !Visible() || !Parent()->Visible() || ControlState().Contains(csCreating) ||
      !Bordered(this) || skinData_->GetUpdating())
    return;
  // A DC passed in, as from WM_NCPAINT, stays the caller's and gets its state back; for null, as
  // after the native painting, one is fetched and released here.
  const bool own = !DC;
  const HDC dc = own ? GetWindowDC(Handle()) : DC;
  const int saved = SaveDC(dc);
  CopyFrame(*this, dc, IsActive() ? 1 : 0, Sedit::MaskFrameWidth, false);
  RestoreDC(dc, saved);
  if (own) ReleaseDC(Handle(), dc);
}

bool TsMaskEdit::PaintWithGraphicChildren(TMessage& Message) {
  // A false result leaves WM_PAINT to the usual route and must come before BeginPaint, which would
  // use up the update region. That covers a focused edit, one without a window and one without
  // graphic children.
  if (Message.Msg != WM_PAINT || Focused() || !HandleAllocated()) return false;
  std::vector<TControl*> kids;
  for (Integer i = 0; i < ControlCount(); ++i)
    if (dynamic_cast<TGraphicControl*>(Controls(i))) kids.push_back(Controls(i));
  if (kids.empty()) return false;
  const HWND h = Handle();
  PAINTSTRUCT ps{};
  BeginPaint(h, &ps);
  // One cache for all children: each child paints over the same picture.
  if (PrepareCache() && skinData_->CacheBitmap) {
    TCanvas* c = skinData_->CacheBitmap->Canvas();
    const Integer f = Bordered(this) ? 2 : 0;
    for (TControl* k : kids) {
      const HDC cdc = c->Handle();
      const int saved = SaveDC(cdc);
      // Lets each child draw as if its own corner were (0, 0). With f = 2, a child at (5, 4) gets
      // the origin (-7, -6), so its corner lands on (7, 6) in the cache. RestoreDC undoes this
      // before the next child.
      SetWindowOrgEx(cdc, -(k->Left() + f), -(k->Top() + f), nullptr);
      k->Perform(WM_PAINT, reinterpret_cast<WPARAM>(cdc), 0);
      RestoreDC(cdc, saved);
    }
    const HDC dc = GetWindowDC(h);
    // Only the inside of the frame is copied: with f = 2, a control 100 wide copies 96 pixels, and
    // the outer two on each side are left alone.
    BitBlt(dc, f, f, Width() - 2 * f, Height() - 2 * f, c->Handle(), f, f, SRCCOPY);
    ReleaseDC(h, dc);
  }
  EndPaint(h, &ps);
  return true;
}

void TsMaskEdit::Invalidate() {
  // Set only while the CM_TEXTCHANGED that directly follows a WM_SETTEXT is handled. The native
  // edit has shown the text by then, so another paint would add nothing.
  if (!textShownByEdit_) TacSkinnedEdit<TMaskEdit>::Invalidate();
}

void TsMaskEdit::WndProc(TMessage& Message) {
  // The flag changes before the dispatch, so that painting caused by the message already sees the
  // new focus. WM_NCDESTROY clears it too, or a window created later would start out as focused.
  switch (Message.Msg) {
    case WM_SETFOCUS:
      hasFocus_ = true;
      break;
    case WM_KILLFOCUS:
    case WM_NCDESTROY:
      hasFocus_ = false;
      break;
    default:
      break;
  }
  if (Message.Msg == WM_PAINT && !(Svclutils::ControlIsReady(this) && skinData_->Skinned(true)) &&
      PaintWithGraphicChildren(Message))
    return;
  // The class library sets a text by WM_SETTEXT and tells it by
  // CM_TEXTCHANGED at once; only that message is spared the invalidation.
  const bool shownByEdit = textSetNatively_ && Message.Msg == CM_TEXTCHANGED;
  // The mark lasts for one message: if anything else comes between WM_SETTEXT and CM_TEXTCHANGED,
  // the usual invalidation takes place.
  textSetNatively_ = false;
  // The destructor puts the former value back on leaving WndProc, so a nested message cannot clear
  // the flag for the outer one, and an exception cannot leave it set.
  struct TKeep {
    bool& flag;
    const bool was;
    ~TKeep() { flag = was; }
  } keep{textShownByEdit_, textShownByEdit_};
  if (shownByEdit) textShownByEdit_ = true;
  Acctlprotocol::Dispatch(*this, Message);
  Sedit::FollowControl(this, boundLabel_, disabledKind_, Message.Msg);
  if (Message.Msg == WM_SETTEXT && HandleAllocated() && !Designing(this)) textSetNatively_ = true;
}

void TsMaskEdit::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  using Acctlprotocol::TacCmdStep;
  Scommondata::CommonWndProc(Message, skinData_);
  if (Step == TacCmdStep::SkinRemoved) Invalidate();
  if (Step == TacCmdStep::Refresh) {
    SendNCPaint(this);
    Repaint();
  }
}

bool TsMaskEdit::CtlMessage(TMessage& Message) {
  const bool animating = Svclutils::InAnimationProcess;
  // Taken only when a paint was held back. Otherwise the command goes on to the general path and
  // reaches the ancestor.
  if (Message.Msg == SM_ALPHACMD && Smessages::AlphaCode(Message.WParam) == Smessages::accParentUpdated &&
      skinData_->UpdatingFlag) {
    skinData_->SetUpdating(false);
    InvalidateRect(Handle(), nullptr, TRUE);
    SendNCPaint(this);
    return true;
  }
  switch (Message.Msg) {
    case WM_PAINT: {
      // The focus read once for the paint, also for the frame BeginPaint may
      // paint.
      Svclutils::TacFocusPass pass;
      if (FocusedNow()) {
        // The focused edit draws its own client. The frame is copied after it, so the native
        // painting cannot cover it.
        CtlAncestor(Message);
        PaintBorder(nullptr);
      } else {
        OurPaintHandler(reinterpret_cast<HDC>(Message.WParam));
      }
      return true;
    }
    case WM_ERASEBKGND:
    case CN_DRAWITEM:
      if (animating) return true;
      skinData_->SetUpdating(skinData_->GetUpdating());
      if (!skinData_->UpdatingFlag) CtlAncestor(Message);
      return true;
    case WM_NCPAINT: {
      if (animating) return true;
      skinData_->SetUpdating(skinData_->GetUpdating());
      if (skinData_->UpdatingFlag) return true;
      // The border keeps the DC's state itself.
      const HDC dc = GetWindowDC(Handle());
      PaintBorder(dc);
      ReleaseDC(Handle(), dc);
      return true;
    }
    case WM_PRINT: {
      const HDC dc = reinterpret_cast<HDC>(Message.WParam);
      skinData_->SetUpdating(false);
      // Unlike the plain edit, this one reuses a picture that is still current. With a null DC the
      // message does no more than bring the cache up to date.
      if (skinData_->BackgroundStale) PrepareCache();
      if (!dc || !skinData_->CacheBitmap) return true;
      Salphagraph::UpdateCorners(skinData_, IsActive() ? 1 : 0, kAllCorners);
      OurPaintHandler(dc);
      Sgraphutils::BitBltBorder(dc, 0, 0, Width(), Height(), CacheDC(skinData_), 0, 0, BorderWidth());
      return true;
    }
    case WM_SETTEXT:
      // In the designer the mark is set here directly; at run time it is left to EN_CHANGE below.
      if (Designing(this)) skinData_->BackgroundStale = true;
      break;
    case CM_COLORCHANGED:
    case CM_CHANGED:
      skinData_->BackgroundStale = true;
      break;
    case CN_COMMAND:
      // The cache holds the text: a new one, typed or set, makes it stale
      // (the class library's edit tells a change only this way).
      if (HIWORD(Message.WParam) == EN_CHANGE) skinData_->BackgroundStale = true;
      break;
    default:
      break;
  }
  // The general path: the skin data's handling, and the ancestor always.
  Scommondata::CommonWndProc(Message, skinData_);
  CtlAncestor(Message);
  switch (Message.Msg) {
    case WM_SETFOCUS:
      // Gaining the focus moves the client from the cached picture to native painting, which needs
      // a paint of its own.
      Invalidate();
      break;
    case WM_SETFONT:
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED:
      skinData_->Invalidate(false);
      break;
    default:
      break;
  }
  return true;
}

// ---------------------------------------------------------------------------
TsMemo::TsMemo(TComponent* AOwner) : TacSkinnedEdit(AOwner) {
  SetControlStyle(ControlStyle() - TControlStyle{csOpaque});
  skinData_ = new TsCtrlSkinData(this, true);
  skinData_->KindCode = 7;
  if (skinData_->SkinSection().empty()) skinData_->SetSkinSection("EDIT");
  boundLabel_ = new TsBoundLabel(this, skinData_);
}

TsMemo::~TsMemo() {
  // The scroll wrapper works with the skin data, so it goes first.
  FreeScrollWnd();
  System::Free(boundLabel_);
  System::Free(skinData_);
}

void TsMemo::AfterConstruction() {
  TMemo::AfterConstruction();
  skinData_->Loaded();
}

void TsMemo::Loaded() {
  TMemo::Loaded();
  skinData_->Loaded();
  // The scroll bars are refreshed last, since they take their look from the skin data loaded just
  // before.
  Acsbutils::RefreshEditScrolls(skinData_, scrollWnd_);
}

const Acctlprotocol::TacProtocolTraits& TsMemo::CtlTraits() const {
  return kEditTraits;
}

void TsMemo::FreeScrollWnd() {
  if (!scrollWnd_) return;
  TacScrollWnd* w = scrollWnd_;
  // The member is cleared before the wrapper is taken down. Messages arriving meanwhile then find
  // no wrapper to update, and a second call returns at once.
  scrollWnd_ = nullptr;
  Acsbutils::UninitializeACScroll(w->WindowHandle, true, false, w);
}

void TsMemo::TakeSectionColors() {
  TsSkinManager* m = skinData_->GetSkinManager();
  // A memo with its own colour leaves here before the font is looked at, so its font colour stays
  // as well, whatever CustomFont says.
  if (skinData_->CustomColor() || !m || !m->IsValidSkinIndex(skinData_->SectionIndex)) return;
  const TsGeneralData& s = m->Sections[size_t(skinData_->SectionIndex)];
  // This method runs for each WM_PAINT, so a colour is set only when it differs; setting it
  // regardless could ask for another paint from within the paint.
  if (Color() != s.Color) SetColor(s.Color);
  // The user's font stays when the control keeps its own.
  if (!skinData_->CustomFont() && Font()->Color() != s.FontColor.Color) Font()->SetColor(s.FontColor.Color);
}

void TsMemo::WndProc(TMessage& Message) {
  Acctlprotocol::Dispatch(*this, Message);
  Sedit::FollowControl(this, boundLabel_, disabledKind_, Message.Msg);
}

void TsMemo::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  using Acctlprotocol::TacCmdStep;
  // On removal the wrapper goes while the skin data still knows the skin, and the window is
  // recreated only after the skin data has taken the command, so the new window starts without the
  // skin.
  if (Step == TacCmdStep::SkinRemoved) FreeScrollWnd();
  Scommondata::CommonWndProc(Message, skinData_);
  if (Step == TacCmdStep::SkinRemoved && HandleAllocated()) RecreateWnd();
  if (Step == TacCmdStep::Refresh) {
    Acsbutils::RefreshEditScrolls(skinData_, scrollWnd_);
    if (HandleAllocated() && Visible()) RedrawWhole(Handle());
  }
}

bool TsMemo::CtlMessage(TMessage& Message) {
  switch (Message.Msg) {
    case CM_FONTCHANGED:
      if (Showing() && HandleAllocated()) RedrawWhole(Handle());
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Focus changes go straight to the ancestor and bypass CommonWndProc, so the skin data gets
      // no word of them from here.
      CtlAncestor(Message);
      return true;
    case WM_PAINT:
      skinData_->SetUpdating(skinData_->GetUpdating());
      // The native control paints with Color and Font, so the section's colours must be in place
      // before the ancestor is called.
      TakeSectionColors();
      if (skinData_->UpdatingFlag)
        Validate(Handle());
      else
        CtlAncestor(Message);
      return true;
    default:
      break;
  }
  Scommondata::CommonWndProc(Message, skinData_);
  CtlAncestor(Message);
  // These steps follow the ancestor's handling, so that event handlers find the memo already
  // scrolled and the scroll bars are measured against the new text.
  switch (Message.Msg) {
    case WM_SETFONT:
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED:
      skinData_->Invalidate(false);
      break;
    case EM_SCROLLCARET:
      if (OnScrollCaret) OnScrollCaret(this);
      break;
    case WM_VSCROLL:
      if (OnVScroll) OnVScroll(this);
      break;
    case CM_TEXTCHANGED:
    case CM_CHANGED:
      if (scrollWnd_) Acsbutils::UpdateScrolls(scrollWnd_, true);
      break;
    case CM_SHOWINGCHANGED:
      Acsbutils::RefreshEditScrolls(skinData_, scrollWnd_);
      break;
    default:
      break;
  }
  return true;
}

// Start-up ------------------------------------------------------------------
namespace Sedit {

namespace {

template <class E>
Typinfo::TClassBuilder<E> RegisterEdit() {
  // The null setters make SkinData and BoundLabel read-only, since the control owns both objects.
  // The default of DisabledKind is written as the set's bit mask with only the dkBlended bit on.
  // The builder is returned so that the caller can add properties, as is done for the memo.
  return Typinfo::Register<E>()
      .Prop("SkinData", &E::SkinData, nullptr)
      .Prop("BoundLabel", &E::BoundLabel, nullptr)
      .Prop("DisabledKind", &E::DisabledKind, &E::SetDisabledKind)
      .Default(Int64(1) << dkBlended);
}

}  // namespace

void Initialization() {
  auto e = RegisterEdit<TsEdit>();
  Publish::Common(e, {"Align"});
  auto me = RegisterEdit<TsMaskEdit>();
  Publish::Common(me, {"Align"});
  auto m = RegisterEdit<TsMemo>();
  m.Prop("OnVScroll", &TsMemo::OnVScroll)
      .Prop("OnScrollCaret", &TsMemo::OnScrollCaret)
      .Prop("CharCase", &TsMemo::CharCase, &TsMemo::SetCharCase)
      .Default(ecNormal);
  Publish::Common(m, {"Text"});
}

void Finalization() {}

}  // namespace Sedit
