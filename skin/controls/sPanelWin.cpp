/*
 * Paints skinned panels and turns window messages into cache rebuilds and repaints. A message goes
 * from WndProc through Acctlprotocol::Dispatch to the Ctl hooks, which split it into the unskinned
 * path and the skinned one; what neither settles ends in General, where the class library gets it.
 * Painting meets in OurPaint, which copies a prepared bitmap or draws straight onto the DC. Both
 * ways share the state in skinData_: BackgroundStale says that the bitmap no longer fits,
 * UpdatingFlag that painting has to wait for the parent. A panel that has painted tells its
 * children with SetParentUpdated, so backgrounds settle from the outside in. The drag bar, grip
 * and swatch panel hook into this path and add their own part after or in place of the panel's.
 */
#include "skin/controls/sPanelWin.h"

#include <algorithm>
#include <memory>

#include "classlib/rtl/Filer.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/controls/sPanel.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sMaskData.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtils.h"
#include "skin/graphics/sGraphUtilsWin.h"

using namespace Smessages;

namespace {

bool Has(TComponent* c, TComponentStateItem f) {
  return c->ComponentState().Contains(f);
}

// The cast relies on both enumerations listing the bevel kinds in the same order; a change to one
// must be made in the other.
Spanel::TacBevel BevelOf(TBevelCut b) {
  return Spanel::TacBevel(b);
}

Acctlprotocol::TacProtocolTraits PanelTraits() {
  Acctlprotocol::TacProtocolTraits t;
  t.SilentKillFocusWhileDestroying = false;
  t.OwnsPainting = true;
  t.UnskinnedHover = false;
  t.FadeSteps = false;
  // A new skin reaches the children before the panel takes it, a removed
  // skin and a refresh after; another manager's go to them as well.
  t.Container = true;
  t.LoadedPassAt = Acctlprotocol::TacPassAt::BeforeCommon;
  t.UnloadedPassAt = Acctlprotocol::TacPassAt::AfterOwn;
  t.RefreshPassAt = Acctlprotocol::TacPassAt::AfterOwn;
  t.PassesForeignOn = true;
  return t;
}

// One constant object serves every panel, because CtlTraits returns a reference to it. It must
// outlive the panels and can't hold anything that differs between instances.
const Acctlprotocol::TacProtocolTraits kPanelTraits = PanelTraits();

}  // namespace

// The skin data belongs to the panel and is freed in the destructor. KindCode is only a starting
// value: a derived constructor may replace it, as TsDragBar does, since the skin data's Loaded
// runs later, in AfterConstruction.
TsPanel::TsPanel(TComponent* AOwner) : TPanel(AOwner) {
  skinData_ = new TsCtrlSkinData(this, true);
  skinData_->KindCode = 51;
}

TsPanel::~TsPanel() {
  System::Free(skinData_);
}

void TsPanel::AfterConstruction() {
  TPanel::AfterConstruction();
  skinData_->Loaded();
}

const Acctlprotocol::TacProtocolTraits& TsPanel::CtlTraits() const {
  return kPanelTraits;
}

// The bevel read from the form is recorded as the starting point. Without that, the first
// Invalidate would compare it with the initial bvRaised and take a streamed bevel for a change
// made at run time.
void TsPanel::Loaded() {
  TPanel::Loaded();
  skinData_->Loaded();
  lastBevel_ = BevelOuter();
}

Integer TsPanel::Inset() const {
  return Spanel::ClientInset(BorderWidth(), BevelWidth(), BevelOf(BevelInner()), BevelOf(BevelOuter()));
}

// A panel with its own colour is drawn directly, unless an animation is running: that forces the
// cache for every panel, whatever its colour. The answer can therefore change between two calls,
// and callers ask again each time.
bool TsPanel::Cached() {
  return (Scommondata::IsCached(skinData_) && !skinData_->CustomColor()) || Svclutils::InAnimationProcess;
}

// Painting ------------------------------------------------------------------
bool TsPanel::PrepareCache() {
  // False here means that there is no picture to prepare, not that painting failed.
  // BackgroundStale keeps its value on this way out.
  if (!Cached()) return false;
  Scommondata::InitCacheBmp(skinData_);
  TBitmap* bmp = skinData_->CacheBitmap;
  if (!Sgraphutils::PaintSkinControl(skinData_, Parent(), true, 0, Rect(0, 0, Width(), Height()),
                                     TPoint{Left(), Top()}, bmp, true))
    return false;
  TRect r = ClientRect();
  const Integer i = Inset();
  // The caption area is the client area less border and bevels on each side: with a client area of
  // 100 by 40 and an inset of 2 it runs from (2, 2) to (98, 38).
  r = Rect(r.Left + i, r.Top + i, r.Right - i, r.Bottom - i);
  WriteText(r, bmp->Canvas());
  if (OnPaint) OnPaint(this, bmp->Canvas());
  // The mark is cleared only after background, caption and OnPaint are all in the bitmap. If
  // PaintSkinControl fails above, the picture stays stale and a later paint tries again.
  skinData_->BackgroundStale = false;
  return true;
}

// Draws the caption on the canvas given, or on a temporary canvas around DC when there is none;
// with neither it does nothing. The text is measured first and then drawn in a rectangle of just
// that height, because DrawText centres vertically only single-line text and this caption may
// wrap.
void TsPanel::WriteText(TRect R, TCanvas* ACanvas, HDC DC) {
  std::unique_ptr<TCanvas> own;
  if (!ACanvas) {
    if (!DC) return;
    own.reset(new TCanvas());
    own->SetHandle(DC);
    ACanvas = own.get();
  }
  ACanvas->Font()->Assign(Font());
  const UINT flags = Svclutils::GetStringFlags(this, Alignment());
  // DT_CALCRECT changes the rectangle it is given instead of drawing, so the measuring works on a
  // copy and R keeps the full area for the placement below.
  TRect m = R;
  Sgraphutils::acDrawText(ACanvas->Handle(), Caption(), m, flags | DT_CALCRECT | DT_WORDBREAK);
  const Integer h = m.Height();
  TRect t = R;
  t.Top = Spanel::CaptionTop(R.Height(), h, BorderWidth());
  t.Bottom = t.Top + h;
  Sgraphutils::acWriteTextEx(ACanvas, Caption().c_str(), Enabled(), t, flags | DT_WORDBREAK, skinData_, false,
                             skinData_->GetSkinManager());
  // The DC belongs to the caller, so it is detached before the temporary canvas is destroyed.
  if (own) own->SetHandle(nullptr);
}

void TsPanel::Paint() {
  TPanel::Paint();
  if (OnPaint && Showing()) OnPaint(this, Canvas());
}

// The class library paints first, and with it Paint and its OnPaint; the skinned picture then goes
// on top. That first step is left out only for a skinned panel asked for a paint copy. Without a
// skin OurPaint returns at once, and the class library's picture stands.
void TsPanel::PaintWindow(HDC DC) {
  if (!ControlState().Contains(csPaintCopy) || !skinData_->Skinned()) TPanel::PaintWindow(DC);
  OurPaint(DC, true);
}

// The single entry for skinned painting; a null DC means the panel's own canvas. SendUpdated is
// false where the children must not be told to repaint, as for WM_PRINT, and a paint copy doesn't
// tell them either.
void TsPanel::OurPaint(HDC DC, bool SendUpdated) {
  if (!Showing() || !skinData_->Skinned()) return;
  HDC dc = DC ? DC : Canvas()->Handle();
  if (Cached())
    CachedPaint(dc);
  else
    UncachedPaint(dc);
  if (SendUpdated && !ControlState().Contains(csPaintCopy)) Svclutils::SetParentUpdated(this);
}

void TsPanel::CachedPaint(HDC DC) {
  RECT clip;
  if (GetClipBox(DC, &clip) == ERROR) return;
  Scommondata::InUpdating(skinData_);
  // A picture of another size is stale too: painted during WM_SIZE, before
  // the class library takes the new size, it kept the old one.
  TBitmap* cache = skinData_->CacheBitmap;
  // Taken before PartlyVisible is replaced below: a picture last painted while the panel was
  // partly covered has to be rebuilt now, even if nothing else changed.
  const bool changed = skinData_->PartlyVisible || skinData_->BackgroundStale || !cache ||
                       cache->Width() != Width() || cache->Height() != Height();
  const TRect whole = Rect(0, 0, Width(), Height());
  const bool moved = skinData_->RepaintIfMoved();
  // The clip box has to cover the whole panel for it to count as fully visible. For a panel of 100
  // by 50, a clip from (0, 0) to (60, 50) fails because 60 < 100, so a panel that RepaintIfMoved
  // reports is marked and rebuilt at its next paint.
  skinData_->PartlyVisible =
      moved && !(clip.left <= 0 && clip.top <= 0 && clip.right >= Width() && clip.bottom >= Height());
  // PaintUrgently takes the bitmap as it stands, even a stale one. Otherwise a failed rebuild ends
  // the paint here, so that no outdated picture is copied.
  if (changed && !skinData_->PaintUrgently && !PrepareCache()) return;
  Scommondata::CopyWinControlCache(this, skinData_, whole, whole, DC, false, 0, 0);
  Svclutils::PaintControls(DC, this, changed && moved, TPoint{0, 0});
}

// Draws background, border and caption straight onto the DC. The cache bitmap serves here only as
// a scratch surface for the border, which is why it is sized on demand and never marked as a
// finished picture.
void TsPanel::UncachedPaint(HDC DC) {
  TRect r = Rect(0, 0, Width(), Height());
  skinData_->SetUpdating(false);
  const Integer b = Scommondata::SkinBorderMaxWidth(skinData_);
  // Every way out after this has to restore the DC, as the early return for a parent that isn't
  // ready does.
  const int saved = SaveDC(DC);
  Sgraphutils::ExcludeControls(DC, this, 0, 0);
  TacBGInfo bg;
  // An own colour needs nothing from the parent. Otherwise the parent is asked for what lies under
  // the panel, and the answer is either a colour or a place in the parent's bitmap.
  if (skinData_->CustomColor()) {
    bg.Kind = btFill;
    bg.BackColor = Color();
  } else {
    bg.Origin = TPoint{Left(), Top()};
    bg.Area = r;
    Sgraphutils::GetBGInfo(bg, Parent(), false);
    // The parent has no background to give yet. The panel marks itself as updating and draws
    // nothing; the parent's later accParentUpdated brings it to EndOfUpdate, which repaints it.
    if (bg.Kind == btNotReady) {
      skinData_->SetUpdating(true);
      RestoreDC(DC, saved);
      return;
    }
  }
  if (!skinData_->CacheBitmap) Scommondata::InitCacheBmp(skinData_);
  TBitmap* cache = skinData_->CacheBitmap;
  // An empty bitmap gets one pixel, so that its canvas has something to draw on before ensureCache
  // gives it the full size.
  if (cache->Empty()) cache->SetSize(1, 1);
  TsSkinManager* m = skinData_->GetSkinManager();
  const TsGeneralData& s = m->Sections[size_t(skinData_->SectionIndex)];
  auto ensureCache = [&] {
    if (cache->Width() != Width() || cache->Height() != Height()) cache->SetSize(Width(), Height());
  };
  // A fully transparent section over a parent with a bitmap needs no blending: the parent's pixels
  // are copied as they are, and only the border is composed in the scratch bitmap.
  if (s.Transparency == 100 && bg.Kind == btCache && bg.Bitmap) {
    skinData_->SetUpdating(skinData_->GetUpdating());
    if (!skinData_->UpdatingFlag) {
      HDC src = bg.Bitmap->Canvas()->Handle();
      if (b == 0) {
        BitBlt(DC, 0, 0, Width(), Height(), src, bg.Origin.X, bg.Origin.Y, SRCCOPY);
      } else {
        ensureCache();
        const TRect inner = Sborders::PaintBorderFast(cache->Canvas()->Handle(), r, b, skinData_, 0);
        Sgraphutils::FillDC(cache->Canvas()->Handle(), inner, bg.BackColor);
        Sgraphutils::BitBltBorder(DC, 0, 0, Width(), Height(), cache->Canvas()->Handle(), 0, 0, b);
        // The interior comes from the parent's picture, shifted by the border: with an origin of
        // (10, 20) and a border of 3 it is read from (13, 23), so the pattern runs on without a
        // seam.
        BitBlt(DC, inner.Left, inner.Top, inner.Width(), inner.Height(), src, bg.Origin.X + b,
               bg.Origin.Y + b, SRCCOPY);
      }
    }
  } else {
    const TColor own = skinData_->CustomColor() ? Color() : s.Color;
    // The section's colour, or the panel's own, is combined with the background colour according
    // to the transparency. Bitmap patterns play no part in this branch, only colours.
    const TColor fill = Spanel::UncachedFill(s.Transparency, own, bg.BackColor);
    if (b == 0) {
      Sgraphutils::FillDC(DC, r, fill);
    } else {
      ensureCache();
      const bool border = skinData_->BorderMaskIndex >= 0 && m->IsValidImgIndex(skinData_->BorderMaskIndex) &&
                          !(m->Images[size_t(skinData_->BorderMaskIndex)].PaintMode & 4);
      // The border is drawn in the scratch bitmap and copied as a frame, while the interior is
      // filled directly on the DC. A fully transparent section without a usable border mask goes
      // the other way: the whole bitmap is copied.
      if (s.Transparency != 100 || border) {
        const TRect inner = Sborders::PaintBorderFast(cache->Canvas()->Handle(), r, b, skinData_, 0);
        Sgraphutils::FillDC(DC, inner, fill);
        Sgraphutils::BitBltBorder(DC, 0, 0, Width(), Height(), cache->Canvas()->Handle(), 0, 0, b);
      } else {
        Sborders::PaintBorderFast(cache->Canvas()->Handle(), r, 0, skinData_, 0);
        BitBlt(DC, 0, 0, Width(), Height(), cache->Canvas()->Handle(), 0, 0, SRCCOPY);
      }
    }
  }
  TRect cr = ClientRect();
  const Integer i = Inset();
  cr = Rect(cr.Left + i, cr.Top + i, cr.Right - i, cr.Bottom - i);
  std::unique_ptr<TCanvas> tmp;
  TCanvas* c = Canvas();
  // Caption and OnPaint get a canvas bound to the DC being painted, which need not be the one
  // behind Canvas(). The clear brush keeps the text from filling its background.
  if (DC) {
    tmp.reset(new TCanvas());
    tmp->SetHandle(DC);
    tmp->Font()->Assign(Font());
    tmp->Brush()->SetStyle(bsClear);
    c = tmp.get();
  }
  WriteText(cr, c);
  if (OnPaint) OnPaint(this, c);
  if (tmp) tmp->SetHandle(nullptr);
  tmp.reset();
  skinData_->BackgroundStale = false;
  // This ends any clipping that ExcludeControls set up, so it has to come before PaintControls
  // draws the controls on the panel.
  RestoreDC(DC, saved);
  Svclutils::PaintControls(DC, this, true, TPoint{0, 0});
}

// Messages ------------------------------------------------------------------
void TsPanel::RedrawNow() {
  if (HandleAllocated())
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
}

void TsPanel::Invalidate() {
  // The class library's invalidation sends no message: the bevel is
  // followed here.
  if (Svclutils::ControlIsReady(this) && skinData_->Skinned(true)) FollowBevel();
  TPanel::Invalidate();
}

// Moves the panel to the section that matches a changed BevelOuter. SectionAfterBevel gets the
// current section with the old and the new bevel, and the section is set only when the result
// differs.
void TsPanel::FollowBevel() {
  if (BevelOuter() == lastBevel_) return;
  // An empty section name stands for the default of the panel's KindCode, so the comparison needs
  // that name spelled out.
  const std::string section = skinData_->SkinSection().empty()
                                  ? Scommondata::DefaultSection(skinData_->KindCode)
                                  : skinData_->SkinSection();
  const std::string next = Spanel::SectionAfterBevel(section, BevelOf(lastBevel_), BevelOf(BevelOuter()));
  // Recorded before the section is set: if setting it invalidates the panel, the nested
  // FollowBevel finds no change and returns.
  lastBevel_ = BevelOuter();
  if (next != section) skinData_->SetSkinSection(next);
}

// Fills in the TacBGInfo that a child passes by pointer in LParam. The result is a colour, a place
// in the panel's bitmap, or btNotReady when the child has to wait. Without a valid section it
// refuses, and CtlCommandFirst lets the command go on.
bool TsPanel::AnswerBackground(TMessage& Message) {
  TsSkinManager* m = skinData_->GetSkinManager();
  if (!m || !m->IsValidSkinIndex(skinData_->SectionIndex)) return false;
  auto* info = reinterpret_cast<PacBGInfo>(Message.LParam);
  Scommondata::InitBGInfo(skinData_, info, 0);
  if (info->Kind == btFill) return true;
  TBitmap* cache = skinData_->CacheBitmap;
  const bool wrongSize = !cache || cache->Width() != Width() || cache->Height() != Height();
  // A stale bitmap of the wrong size can't be cut for a child. The panel reports that it isn't
  // ready and marks itself updating, but only if it isn't waiting already and either has no parent
  // window or has a parent that answers as skinned.
  if (skinData_->BackgroundStale && wrongSize && !skinData_->GetUpdating() &&
      (!Parent() || !Parent()->HandleAllocated() || Svclutils::GetBoolMsg(Parent(), accQuerySkinned))) {
    info->Kind = btNotReady;
    // When the client area is narrower than the panel, a child's coordinates start inside the
    // border, so the origin moves in by the inset: (0, 0) becomes (2, 2) with an inset of 2.
    skinData_->SetUpdating(true);
  } else if (ClientWidth() != Width() && info->Kind == btCache && !info->PaintNow) {
    const Integer i = Inset();
    info->Origin.X += i;
    info->Origin.Y += i;
  }
  return true;
}

// Answers the parent's notice that its picture is finished. A waiting panel drops its flag, asks
// GetUpdating whether it still has to wait and redraws if not; that paint then informs the
// children. A panel that wasn't waiting refreshes a stale cache and passes the notice on itself.
void TsPanel::EndOfUpdate() {
  if (skinData_->UpdatingFlag) {
    skinData_->SetUpdating(false);
    skinData_->SetUpdating(skinData_->GetUpdating());
    if (!skinData_->UpdatingFlag) RedrawNow();
    return;
  }
  if (skinData_->BackgroundStale) PrepareCache();
  Svclutils::SetParentUpdated(this);
}

// The common way for what the skinned handling hasn't ended. The class library goes before the
// switch, because Width, Height and the font have their new values only after it has handled the
// message.
void TsPanel::General(TMessage& Message) {
  if (Scommondata::CommonWndProc(Message, skinData_)) return;
  TPanel::WndProc(Message);
  switch (Message.Msg) {
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
      // WM_SIZE was marked stale in Skinned, and a move marks a see-through panel in
      // WM_WINDOWPOSCHANGING. An opaque panel that only moves therefore isn't repainted here.
      if (skinData_->BackgroundStale) Repaint();
      break;
    case WM_SETFONT:
      if (!Caption().empty()) {
        skinData_->BackgroundStale = true;
        Repaint();
      }
      break;
    case CM_ENABLEDCHANGED:
      skinData_->Invalidate();
      break;
    default:
      break;
  }
}

// Without a skin (or not ready); true when the message ended here.
bool TsPanel::Unskinned(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      // With OnPaint assigned the background isn't erased at all, so the handler has to cover the
      // whole area.
      if (!OnPaint) TPanel::WndProc(Message);
      return true;
    case WM_PRINT:
      if (OnPaint) {
        OnPaint(this, Canvas());
        if (Message.WParam)
          BitBlt(reinterpret_cast<HDC>(Message.WParam), 0, 0, Width(), Height(), Canvas()->Handle(), 0, 0,
                 SRCCOPY);
      }
      return true;
    default:
      TPanel::WndProc(Message);
      return false;
  }
}

// Skinned and ready; true when the message ended here.
bool TsPanel::Skinned(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PRINT: {
      // A print request can't wait for the parent, so the updating flag is dropped first. For an
      // uncached panel PrepareCache returns without effect and OurPaint draws directly into the DC
      // given.
      skinData_->SetUpdating(false);
      if (!Svclutils::ControlIsReady(this)) return true;
      if (!Cached() && !skinData_->CacheBitmap) Scommondata::InitCacheBmp(skinData_);
      PrepareCache();
      OurPaint(reinterpret_cast<HDC>(Message.WParam), false);
      return true;
    }
    case WM_PAINT: {
      if (!Visible() && !Has(this, csDesigning)) break;
      PAINTSTRUCT ps{};
      // BeginPaint and EndPaint run even when the drawing goes to another DC: they validate the
      // update region, and without them Windows would go on sending WM_PAINT.
      BeginPaint(Handle(), &ps);
      skinData_->SetUpdating(skinData_->GetUpdating());
      if (Cached() && !skinData_->UpdatingFlag) {
        auto* given = reinterpret_cast<HDC>(Message.WParam);
        // BeginPaint's DC is clipped to the update region, GetDC's to the visible client area. On
        // the latter the whole picture is copied, and the clip box in CachedPaint tells how much
        // of the panel is visible, not how much was invalid.
        HDC dc = given ? given : GetDC(Handle());
        const int saved = SaveDC(dc);
        controlState_.Include(csCustomPaint);
        Canvas()->Lock();
        Canvas()->SetHandle(dc);
        OurPaint(dc, true);
        Canvas()->SetHandle(nullptr);
        Canvas()->Unlock();
        RestoreDC(dc, saved);
        controlState_.Exclude(csCustomPaint);
        // Only a DC obtained here is released; one passed in WParam stays with its sender.
        if (!given) ReleaseDC(Handle(), dc);
      } else {
        OurPaint(ps.hdc, true);
      }
      EndPaint(Handle(), &ps);
      Message.Result = 0;
      return true;
    }
    case WM_ERASEBKGND: {
      auto* dc = reinterpret_cast<HDC>(Message.WParam);
      // The same DC in both parameters marks an erase sent by code that wants the background in
      // that DC, so the finished picture is delivered at once. An ordinary erase takes the other
      // branch, where a cached panel draws nothing and leaves the work to WM_PAINT.
      if (Message.WParam == WPARAM(Message.LParam)) {
        if (dc) {
          if (skinData_->BackgroundStale) PrepareCache();
          if (!skinData_->BackgroundStale) {
            if (Cached())
              BitBlt(dc, 0, 0, Width(), Height(), skinData_->CacheBitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
            else
              Sgraphutils::FillDC(dc, Rect(0, 0, Width(), Height()), Svclutils::GetControlColor(Handle()));
          }
        }
      } else {
        skinData_->SetUpdating(skinData_->GetUpdating());
        if (!Cached() && !skinData_->UpdatingFlag)
          OurPaint(dc, true);
        else if (Has(this, csDesigning))
          TPanel::WndProc(Message);
      }
      // Tells Windows that the background is done, so that it isn't filled again at BeginPaint.
      Message.Result = 1;
      return true;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Focus messages go straight to the class library and never reach CommonWndProc in General.
      TPanel::WndProc(Message);
      return true;
    case CM_TEXTCHANGED:
      if (Parent()) skinData_->Invalidate();
      return true;
    case CM_VISIBLECHANGED:
      skinData_->BackgroundStale = true;
      skinData_->SetUpdating(false);
      if (Visible()) {
        // The picture is made before the class library shows the window, and the children hear of
        // it only afterwards, when they can fetch their background from it.
        PrepareCache();
        TPanel::WndProc(Message);
        Svclutils::SetParentUpdated(this);
      } else {
        TPanel::WndProc(Message);
      }
      return false;
    case WM_SIZE:
      skinData_->BackgroundStale = true;
      break;
    case CM_COLORCHANGED:
      if (skinData_->CustomColor()) skinData_->BackgroundStale = true;
      break;
    case WM_WINDOWPOSCHANGING: {
      TsSkinManager* m = skinData_->GetSkinManager();
      // Any transparency lets the parent show through, so a move changes what the panel looks like
      // even at the same size.
      if (m && m->IsValidSkinIndex(skinData_->SectionIndex) &&
          m->Sections[size_t(skinData_->SectionIndex)].Transparency != 0)
        skinData_->BackgroundStale = true;
      break;
    }
    case CM_SHOWINGCHANGED:
      if (Sconst::ac_OptimizeMemory && Visible()) skinData_->SetUpdating(false);
      break;
    default:
      break;
  }
  General(Message);
  return false;
}

void TsPanel::SkinnedCommand(TMessage& Message) {
  const uint16_t code = AlphaCode(Message.WParam);
  if (code == accParentUpdated) {
    EndOfUpdate();
    return;
  }
  // Reports 1 when the panel paints through the cache but has no bitmap of its present size: a
  // bitmap of 100 by 40 for a panel now 120 by 40 gives 1. A stale bitmap of the right size gives
  // 0.
  if (code == accQueryStale) {
    Scommondata::InUpdating(skinData_);
    TBitmap* cache = skinData_->CacheBitmap;
    Message.Result = Cached() && (!cache || cache->Width() != Width() || cache->Height() != Height()) ? 1 : 0;
    return;
  }
  if (Scommondata::CommonMessage(Message, skinData_)) return;
  General(Message);
}

void TsPanel::MouseEvents(const TMessage& Message) {
  if (Message.Msg == CM_MOUSEENTER && OnMouseEnter) OnMouseEnter(this);
  if (Message.Msg == CM_MOUSELEAVE && OnMouseLeave) OnMouseLeave(this);
}

// Takes only the background query, before the general handling of skin commands. False, also when
// AnswerBackground refuses, lets the command go its normal way.
bool TsPanel::CtlCommandFirst(TMessage& Message) {
  return AlphaCode(Message.WParam) == accQueryBGInfo && AnswerBackground(Message);
}

bool TsPanel::CtlUnskinned(TMessage& Message) {
  if (!Unskinned(Message)) MouseEvents(Message);
  return true;
}

bool TsPanel::CtlMessage(TMessage& Message) {
  if (Message.Msg == SM_ALPHACMD)
    SkinnedCommand(Message);
  else if (!Skinned(Message))
    MouseEvents(Message);
  return true;
}

void TsPanel::CtlSkinChanging(Acctlprotocol::TacCmdStep Step, bool Own, TMessage& Message) {
  (void)Own, (void)Message;
  // Gaining or losing a skin changes how the panel covers its area, so csOpaque goes in both
  // cases; a refresh leaves the style alone.
  if (Step != Acctlprotocol::TacCmdStep::Refresh) controlStyle_.Exclude(csOpaque);
}

bool TsPanel::CtlSkinChanged(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  (void)Message;
  switch (Step) {
    case Acctlprotocol::TacCmdStep::SkinRemoved:
      Invalidate();
      return true;
    case Acctlprotocol::TacCmdStep::Refresh:
      // A panel not shown keeps its refresh from the children.
      if (!HandleAllocated() || Has(this, csLoading) || !Visible()) return false;
      RedrawNow();
      return true;
    default:
      return true;
  }
}

void TsPanel::WndProc(TMessage& Message) {
  Acctlprotocol::Dispatch(*this, Message);
}

// The drag bar ------------------------------------------------------------------
TsDragBar::TsDragBar(TComponent* AOwner) : TsPanel(AOwner) {
  skinData_->KindCode = 56;
  SetCaption(" ");
  SetAlign(alTop);
  SetHeight(20);
  Font()->SetStartStyle(TFontStyles{fsBold});
  Font()->SetColor(clCaptionText);
  SetColor(clActiveCaption);
  SetCursor(crHandPoint);
}

// The bar doesn't own the control. It asks to be notified when the control is freed, and
// Notification then clears the pointer; the old control's registration is withdrawn first, so that
// only the current one reports here.
void TsDragBar::SetDraggedControl(TControl* v) {
  if (draggedControl_ == v) return;
  if (draggedControl_) draggedControl_->RemoveFreeNotification(this);
  draggedControl_ = v;
  if (draggedControl_) draggedControl_->FreeNotification(this);
}

void TsDragBar::Notification(TComponent* AComponent, TOperation Operation) {
  TsPanel::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == draggedControl_) draggedControl_ = nullptr;
}

void TsDragBar::ReadState(TReader* Reader) {
  TsPanel::ReadState(Reader);
  // A bar that has no dragged control after reading its state takes the form it lies on, so
  // dropping one on a form is enough to move that form.
  if (!draggedControl_ && Reader->Parent())
    if (auto* c = dynamic_cast<TControl*>(Reader->Parent())) SetDraggedControl(Forms::GetParentForm(c));
}

bool TsDragBar::CtlUnskinned(TMessage& Message) {
  TsPanel::CtlUnskinned(Message);
  BarMessage(Message);
  return true;
}

bool TsDragBar::CtlMessage(TMessage& Message) {
  TsPanel::CtlMessage(Message);
  BarMessage(Message);
  return true;
}

void TsDragBar::CtlSkinPassed(Acctlprotocol::TacCmdStep Step, bool Own, TMessage& Message) {
  (void)Own, (void)Message;
  if (Step == Acctlprotocol::TacCmdStep::SkinRemoved) SetColor(clActiveCaption);
}

void TsDragBar::BarMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
      // A control without a window of its own can't take the system command, so the press does
      // nothing beyond the panel's handling.
      if (auto* w = dynamic_cast<TWinControl*>(draggedControl_); w && w->HandleAllocated()) {
        const TShiftState shift = KeysToShiftState(UINT(Message.WParam));
        // The coordinates are signed 16-bit values: a low word of 0xFFFB is -5, not 65531.
        const Integer x = Integer(int16_t(LOWORD(Message.LParam))),
                      y = Integer(int16_t(HIWORD(Message.LParam)));
        // The mouse capture taken by the press has to be given up before the window handles the
        // command. SendMessage returns only when it has done so; the click and mouse-up events
        // follow by hand, with the shift state and position of the original press.
        ReleaseCapture();
        SendMessageA(w->Handle(), WM_SYSCOMMAND, 0xF012, 0);
        if (OnClick) OnClick(this);
        if (OnMouseUp) OnMouseUp(this, mbLeft, shift, x, y);
      }
      break;
    case WM_ACTIVATEAPP:
      // The caption's text follows the application's activity.
      Font()->SetColor(Message.WParam ? clActiveCaption : clInactiveCaption);
      break;
    default:
      break;
  }
}

// The grip --------------------------------------------------------------------
TsGrip::TsGrip(TComponent* AOwner) : TsPanel(AOwner) {
  SetCaption(" ");
  skinData_->SetSkinSection("CHECKBOX");
  SetAlign(alNone);
  SetWidth(20);
  SetHeight(20);
}

void TsGrip::Paint() {
  if (!Svclutils::ControlIsReady(this)) return;
  skinData_->BackgroundStale = false;
  HDC dc = Canvas()->Handle();
  TacBGInfo info;
  info.Area = Rect(0, 0, Width(), Height());
  if (Transparent && LinkedControl) {
    info.Origin = TPoint{0, 0};
    Sgraphutils::GetBGInfo(info, LinkedControl, false);
    const TCacheInfo ci = Sgraphutils::BGInfoToCI(info);
    if (ci.Bitmap) {
      // The grip shows the bottom right corner of the linked control's picture: for a bitmap of
      // 300 by 200, no offset and a grip of 20 by 20, the copy starts at (280, 180).
      BitBlt(dc, 0, 0, Width(), Height(), ci.Bitmap->Canvas()->Handle(),
             ci.Bitmap->Width() + ci.OffsetX - Width(), ci.Bitmap->Height() + ci.OffsetY - Height(), SRCCOPY);
      return;
    }
    if (info.Kind != btFill) return;
    Sgraphutils::FillDC(dc, Rect(0, 0, Width(), Height()), info.BackColor);
    return;
  }
  // Otherwise the parent's background where the grip lies; a parent whose
  // section the skin lacks gives its own colour.
  info.Origin = TPoint{Left(), Top()};
  Sgraphutils::GetBGInfo(info, Parent(), false);
  if (info.Kind == btCache && info.Bitmap)
    BitBlt(dc, 0, 0, Width(), Height(), info.Bitmap->Canvas()->Handle(), info.Origin.X, info.Origin.Y,
           SRCCOPY);
  else
    Sgraphutils::FillDC(dc, Rect(0, 0, Width(), Height()), Graphics::ColorToRGB(info.BackColor));
  PaintGlyph(dc);
}

void TsGrip::OurPaint(HDC DC, bool SendUpdated) {
  TsPanel::OurPaint(DC, SendUpdated);
  // If the panel's painting had to wait for the parent, UpdatingFlag is set and the mark is left
  // out too; it would otherwise stand on an unpainted background.
  if (Has(this, csDestroying) || !skinData_ || !skinData_->Skinned() || skinData_->UpdatingFlag) return;
  if (!HandleAllocated() || !Svclutils::ControlIsReady(this)) return;
  PaintGlyph(DC ? DC : Canvas()->Handle());
}

// The grip's mark in the bottom right corner: the skin's grip image, else
// the system's, so that the grip shows for what it is.
void TsGrip::PaintGlyph(HDC DC) {
  const Integer w = Width(), h = Height();
  if (w <= 0 || h <= 0) return;
  TsSkinManager* m = skinData_->GetSkinManager();
  const Integer grip = m && m->Active() ? Integer(m->FixedIndexes.GripImage) : -1;
  if (!m || !m->IsValidImgIndex(grip)) {
    const Integer side = std::min(w, h);
    // The system's grip is drawn in the largest square that fits the corner: a control of 20 by 30
    // gives (0, 10) to (20, 30).
    RECT r{LONG(w - side), LONG(h - side), LONG(w), LONG(h)};
    DrawFrameControl(DC, &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    return;
  }
  const TsMaskData& md = m->Images[size_t(grip)];
  const Integer gw = std::min(Smaskdata::WidthOfImage(md), w), gh = std::min(Smaskdata::HeightOfImage(md), h);
  if (gw <= 0 || gh <= 0) return;
  // Drawn over what lies there, through a 32-bit copy of it.
  std::unique_ptr<TBitmap> bmp(Sgraphutils::CreateBmp32(gw, gh));
  if (!bmp) return;
  HDC bdc = bmp->Canvas()->Handle();
  // The present pixels are copied out, the glyph is blended onto them and the result goes back to
  // the same place, so the background shows through wherever the image is transparent.
  BitBlt(bdc, 0, 0, gw, gh, DC, w - gw, h - gh, SRCCOPY);
  TacRaster target = Acraster::RasterOf(bmp.get());
  TacRaster holder;
  const TacBGRaster bg = Salphagraph::BGOf(Acntutils::MakeCacheInfo(bmp.get(), 0, 0), holder);
  Salphagraph::DrawSkinGlyph(target, TPoint{0, 0}, 0, 1, Skinpaintmanager::ImageOfOwner(md), bg);
  BitBlt(DC, w - gw, h - gh, gw, gh, bdc, 0, 0, SRCCOPY);
}

// The colour swatches ----------------------------------------------------------
TsColorsPanel::TsColorsPanel(TComponent* AOwner) : TsPanel(AOwner), colors_(new TStringList) {
  SetCaption(" ");
  SetWidth(140);
  SetHeight(60);
  GenerateColors();
}

TsColorsPanel::~TsColorsPanel() {
  System::Free(colors_);
}

void TsColorsPanel::AfterConstruction() {
  TsPanel::AfterConstruction();
  GenerateColors();
}

void TsColorsPanel::Loaded() {
  TsPanel::Loaded();
  GenerateColors();
}

// Brings swatches_ into line with the strings and the grid. It must run after every change to
// either, because ColorValue and PaintSelection index swatches_ with itemIndex_ and check only for
// a negative value.
void TsColorsPanel::GenerateColors() {
  // A selection the grid no longer has goes: no swatch is read or written
  // for it.
  itemIndex_ = Spanel::CellOrNone(itemIndex_, grid_.Cells());
  swatches_ = Spanel::GenerateSwatches(*colors_, grid_, itemIndex_);
}

TColor TsColorsPanel::ColorValue() const {
  return itemIndex_ < 0 ? clWhite : swatches_[size_t(itemIndex_)].Color;
}

Integer TsColorsPanel::GetItemByCoord(TPoint P) const {
  return Spanel::SwatchAt(swatches_, grid_.ItemMargin, P);
}

void TsColorsPanel::GridChanged() {
  GenerateColors();
  skinData_->Invalidate();
}

void TsColorsPanel::SetColors(TStrings* Value) {
  colors_->Assign(Value);
  GridChanged();
}

void TsColorsPanel::SetColCount(Integer Value) {
  // The value is bounded before it is compared, so a request that is cut back to the present count
  // causes no rebuild.
  Value = Spanel::TacSwatchGrid::Bounded(Value);
  if (Value == grid_.ColCount) return;
  grid_.ColCount = Value;
  GridChanged();
}

void TsColorsPanel::SetRowCount(Integer Value) {
  Value = Spanel::TacSwatchGrid::Bounded(Value);
  if (Value == grid_.RowCount) return;
  grid_.RowCount = Value;
  GridChanged();
}

void TsColorsPanel::SetItemWidth(Integer Value) {
  if (Value == grid_.ItemWidth) return;
  grid_.ItemWidth = Value;
  GridChanged();
}

void TsColorsPanel::SetItemHeight(Integer Value) {
  if (Value == grid_.ItemHeight) return;
  grid_.ItemHeight = Value;
  GridChanged();
}

void TsColorsPanel::SetItemMargin(Integer Value) {
  if (Value == grid_.ItemMargin) return;
  grid_.ItemMargin = Value;
  GridChanged();
}

void TsColorsPanel::SetItemIndex(Integer Value) {
  const Integer cells = Integer(swatches_.size());
  itemIndex_ = Spanel::CellOrNone(itemIndex_, cells);
  // An index outside the swatches means no selection: with 10 swatches, 12 clears it. A click
  // beside the swatches reaches this through MouseDown in the same way.
  Value = Spanel::CellOrNone(Value, cells);
  if (Value == itemIndex_) return;
  if (itemIndex_ >= 0) swatches_[size_t(itemIndex_)].Selected = false;
  oldSelected_ = itemIndex_;
  itemIndex_ = Value;
  if (itemIndex_ >= 0) swatches_[size_t(itemIndex_)].Selected = true;
  // The handler runs after index, previous index and both Selected marks are set, so it sees the
  // new state, but before the panel is repainted.
  if (OnChange) OnChange(this);
  Repaint();
}

void TsColorsPanel::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TsPanel::MouseDown(Button, Shift, X, Y);
  if (CanFocus()) SetFocus();
  SetItemIndex(GetItemByCoord(TPoint{X, Y}));
}

void TsColorsPanel::PaintColors(HDC DC) {
  for (const Spanel::TacSwatch& s : swatches_) Sgraphutils::FillDC(DC, s.R, s.Color);
}

// Draws a white and a black frame outside the swatch, and a focus rectangle further out. A swatch
// from (10, 10) to (31, 31) gets frames from (9, 9) to (32, 32) and (8, 8) to (33, 33), and focus
// from (6, 6) to (35, 35). A small ItemMargin lets these run into the neighbours.
void TsColorsPanel::PaintSelection(HDC DC) {
  if (itemIndex_ < 0 || OnPaint) return;
  const TRect& s = swatches_[size_t(itemIndex_)].R;
  RECT r{s.Left, s.Top, s.Right, s.Bottom};
  InflateRect(&r, 1, 1);
  FrameRect(DC, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  InflateRect(&r, 1, 1);
  FrameRect(DC, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (Focused()) {
    InflateRect(&r, 2, 2);
    DrawFocusRect(DC, &r);
  }
}

// Replaces the panel's skinned painting: background and swatches go into the cache, which is then
// copied. With OnPaint assigned the handler draws in place of the swatches, and no selection is
// shown.
void TsColorsPanel::OurPaint(HDC DC, bool SendUpdated) {
  if (Has(this, csDestroying) || !skinData_) return;
  if (Parent() && Parent()->ControlState().Contains(csCreating)) return;
  HDC dc = DC ? DC : Canvas()->Handle();
  if (skinData_->Skinned()) {
    skinData_->SetUpdating(skinData_->GetUpdating());
    if (skinData_->UpdatingFlag) return;
    Scommondata::InitCacheBmp(skinData_);
    TBitmap* cache = skinData_->CacheBitmap;
    if (Parent()) {
      // The far corner on the parent's right or bottom edge counts as cut.
      const TRect pr = Parent()->ClientRect();
      skinData_->PartlyVisible =
          !(pr.Contains(TPoint{Left(), Top()}) && pr.Contains(TPoint{Left() + Width(), Top() + Height()}));
    }
    // An urgent paint reuses the bitmap as it is; otherwise it is rebuilt at every paint, whether
    // or not it was marked stale.
    if (!skinData_->PaintUrgently) {
      TCacheInfo ci;
      Scommondata::GetParentCache(skinData_, ci);
      Sgraphutils::PaintItem(skinData_, ci, false, 0, Rect(0, 0, Width(), Height()), TPoint{Left(), Top()},
                             cache, false);
      skinData_->BackgroundStale = false;
      if (!OnPaint) PaintColors(cache->Canvas()->Handle());
    }
    if (OnPaint) OnPaint(this, cache->Canvas());
    const TRect whole = Rect(0, 0, Width(), Height());
    Scommondata::CopyWinControlCache(this, skinData_, whole, whole, dc, false, 0, 0);
    Svclutils::PaintControls(dc, this, true, TPoint{0, 0});
    if (SendUpdated) Svclutils::SetParentUpdated(this);
  } else {
    TsPanel::OurPaint(DC, SendUpdated);
    if (HandleAllocated()) SendMessageA(Handle(), WM_NCPAINT, 1, 0);
    if (!OnPaint) PaintColors(dc);
  }
  // The selection goes onto the DC after the copy and never into the cache, so the frames and the
  // focus rectangle leave no trace in the stored picture.
  PaintSelection(dc);
}

void TsColorsPanel::WndProc(TMessage& Message) {
  TsPanel::WndProc(Message);
  // The focus rectangle is drawn only around a selected swatch, so without a selection a change of
  // focus needs no repaint.
  if ((Message.Msg == WM_SETFOCUS || Message.Msg == WM_KILLFOCUS) && itemIndex_ >= 0) Repaint();
}

namespace Spanel {

void Initialization() {
  Typinfo::Register<TsPanel>()
      .Prop("SkinData", &TsPanel::SkinData, nullptr)
      .Prop("OnPaint", &TsPanel::OnPaint)
      .Prop("OnMouseEnter", &TsPanel::OnMouseEnter)
      .Prop("OnMouseLeave", &TsPanel::OnMouseLeave)
      .Inherit("Color")
      .Default(clBtnFace);
  // Defaults: what the constructors start them with.
  Typinfo::Register<TsDragBar>()
      .Prop("DraggedControl", &TsDragBar::DraggedControl, &TsDragBar::SetDraggedControl)
      .Inherit("Align")
      .Default(alTop)
      .Inherit("Color")
      .Default(clActiveCaption)
      .Inherit("Caption")
      .DefaultText(" ")
      .Inherit("ParentFont")
      .Default(0)
      .Inherit("Cursor")
      .Default(crHandPoint);
  Typinfo::Register<TsContainer>();
  Typinfo::Register<TsGrip>().Inherit("Caption").DefaultText(" ");
  // The defaults repeat the starting values of the grid, of itemIndex_ and of the constructor's
  // width, height and caption; a change there has to be made here as well.
  Typinfo::Register<TsColorsPanel>()
      .Prop("Colors", &TsColorsPanel::Colors, &TsColorsPanel::SetColors)
      .Prop("ColCount", &TsColorsPanel::ColCount, &TsColorsPanel::SetColCount)
      .Default(5)
      .Prop("RowCount", &TsColorsPanel::RowCount, &TsColorsPanel::SetRowCount)
      .Default(2)
      .Prop("ItemWidth", &TsColorsPanel::ItemWidth, &TsColorsPanel::SetItemWidth)
      .Default(21)
      .Prop("ItemHeight", &TsColorsPanel::ItemHeight, &TsColorsPanel::SetItemHeight)
      .Default(21)
      .Prop("ItemMargin", &TsColorsPanel::ItemMargin, &TsColorsPanel::SetItemMargin)
      .Default(6)
      .Prop("ItemIndex", &TsColorsPanel::ItemIndex, &TsColorsPanel::SetItemIndex)
      .Default(-1)
      .Prop("OnChange", &TsColorsPanel::OnChange)
      .Inherit("Width")
      .Default(140)
      .Inherit("Height")
      .Default(60)
      .Inherit("Caption")
      .DefaultText(" ");
  Typinfo::Register<TsStdColorsPanel>();
}

void Finalization() {}

}  // namespace Spanel
