/*
 * Paints the skinned splitter and follows its mouse drag. Messages enter through WndProc, pass the
 * shared protocol dispatcher and come back to the Ctl hooks, which mark the background stale, keep
 * the focus and hover flags and repaint. Paint takes the first route that applies: the splitter's
 * own skin section, the parent's skinned background, or the ancestor's drawing with glyph or dots
 * on top. A drag sets sizing_ in MouseDown and clears it in MouseUp; when the capture is lost
 * without a release, a button-up message is sent so that the same ending runs.
 */
#include "skin/controls/sSplitterWin.h"

#include <memory>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "classlib/win/Publish.h"
#include "skin/controls/sSplitter.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sMaskData.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraph.h"
#include "skin/graphics/sGraphUtilsWin.h"

using namespace Smessages;

namespace {

Acctlprotocol::TacProtocolTraits SplitterTraits() {
  Acctlprotocol::TacProtocolTraits t;
  t.SilentKillFocusWhileDestroying = false;
  t.OwnsPainting = true;
  t.UnskinnedHover = false;
  t.FadeSteps = false;
  return t;
}

// CtlTraits returns a reference to this object, so it has to live as long as the program's
// splitters do.
const Acctlprotocol::TacProtocolTraits kSplitterTraits = SplitterTraits();

bool Has(const TComponent* c, TComponentStateItem f) {
  return c->ComponentState().Contains(f);
}

}  // namespace

TsSplitter::TsSplitter(TComponent* AOwner) : TSplitter(AOwner) {
  skinData_ = new TsCtrlSkinData(this, false);
  skinData_->KindCode = 75;
  glyph_ = new TBitmap();
  // csOpaque promises that Paint covers the whole client area; the skinned routes keep that
  // promise by copying a bitmap of the full size.
  controlStyle_ = {csAcceptsControls, csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks};
  SetWidth(6);
}

TsSplitter::~TsSplitter() {
  // A splitter destroyed between press and release never reaches the RestoreHints in MouseUp, so
  // its hold on the hints ends here.
  Acctlprotocol::ReleaseHints(this);
  System::Free(skinData_);
  System::Free(glyph_);
}

void TsSplitter::AfterConstruction() {
  TSplitter::AfterConstruction();
  // A splitter created in code gets no Loaded call, so the skin data is set up here; one read from
  // a form passes through Loaded as well, once its properties are in.
  skinData_->Loaded();
}

void TsSplitter::Loaded() {
  TSplitter::Loaded();
  skinData_->Loaded();
}

const Acctlprotocol::TacProtocolTraits& TsSplitter::CtlTraits() const {
  return kSplitterTraits;
}

void TsSplitter::SetGlyph(TBitmap* Value) {
  glyph_->Assign(Value);
  Repaint();
}

void TsSplitter::SetShowGrip(bool Value) {
  if (Acctlprotocol::Store(showGrip_, Value)) Repaint();
}

// Painting ------------------------------------------------------------------
void TsSplitter::DrawDots(HDC DC) {
  const TRect grip = Ssplitter::GripRect(Vertical(), Width(), Height());
  // No bounds check is needed, as GDI ignores pixels outside the clipping region: on a vertical
  // bar 3 wide the grip starts at x = 0 and its black dots at x = 3 are dropped.
  for (const Ssplitter::TacDot& d : Ssplitter::DotPattern(grip))
    SetPixel(DC, d.X, d.Y, d.White ? RGB(255, 255, 255) : RGB(0, 0, 0));
}

void TsSplitter::DrawGlyphOver(TBitmap* Target, const TCacheInfo& CI) {
  // Both values turn negative for a glyph larger than the bar, which then shows its middle part:
  // 16 pixels on a width of 6 start at -5.
  const Integer x = Ssplitter::Centred(Width(), glyph_->Width()),
                y = Ssplitter::Centred(Height(), glyph_->Height());
  if (glyph_->PixelFormat() == pf32bit) {
    Sgraphutils::CopyByMask(Rect(x, y, x + glyph_->Width(), y + glyph_->Height()),
                            Rect(0, 0, glyph_->Width(), glyph_->Height()), Target, glyph_, CI, false);
  } else {
    glyph_->SetTransparent(true);
    Target->Canvas()->Draw(x, y, glyph_);
  }
}

void TsSplitter::SkinnedPaint() {
  Scommondata::InitCacheBmp(skinData_);
  TBitmap* cache = skinData_->CacheBitmap;
  const TRect r = Rect(0, 0, Width(), Height());
  const Integer state =
      Ssplitter::SplitterState(Scommondata::ControlIsActive(skinData_), sizing_, ResizeStyle() == rsUpdate);
  // The origin is the splitter's place in its parent, so the parent's background continues under
  // the bar without a seam.
  TacBGInfo info;
  info.Origin = TPoint{Left(), Top()};
  info.Area = r;
  Sgraphutils::GetBGInfo(info, Parent(), false);
  const TCacheInfo ci = Sgraphutils::BGInfoToCI(info);
  Sgraphutils::PaintItem(skinData_, ci, true, state, r, TPoint{Left(), Top()}, cache, true);
  TsSkinManager* m = skinData_->GetSkinManager();
  // A glyph replaces the grip altogether. Without one the skin's grip image is used, and the dots
  // stand in when the skin has no valid image for this direction.
  if (!glyph_->Empty()) {
    DrawGlyphOver(cache, Sconst::EmptyCI);
  } else if (showGrip_ && m) {
    const Integer image = Vertical() ? m->FixedIndexes.GripVertImage : m->FixedIndexes.GripHorzImage;
    if (!m->IsValidImgIndex(image)) {
      DrawDots(cache->Canvas()->Handle());
    } else {
      const TsMaskData& md = m->Images[size_t(image)];
      const TPoint at{Ssplitter::Centred(Width(), Smaskdata::WidthOfImage(md)),
                      Ssplitter::Centred(Height(), Smaskdata::HeightOfImage(md))};
      TacRaster target = Acraster::RasterOf(cache);
      TacRaster holder;
      // The cache is both target and background here, so the grip image blends with the bar that
      // PaintItem has just drawn. This step must therefore follow PaintItem.
      const TacBGRaster bg = Sgraphutils::BGOf(Acntutils::MakeCacheInfo(cache, 0, 0), holder);
      Salphagraph::DrawSkinGlyph(target, at, state, 1, Skinpaintmanager::ImageOfOwner(md), bg);
    }
  }
  BitBlt(Canvas()->Handle(), 0, 0, Width(), Height(), cache->Canvas()->Handle(), 0, 0, SRCCOPY);
  // The cache lives for a single paint. The pointer is cleared with it so that nothing later
  // reaches the freed bitmap.
  System::Free(skinData_->CacheBitmap);
  skinData_->CacheBitmap = nullptr;
  // The design frame goes straight to the canvas after the copy, which would otherwise cover it.
  if (Has(this, csDesigning)) {
    TCanvas* c = Canvas();
    c->Pen()->SetStyle(psDot);
    c->Pen()->SetMode(pmXor);
    c->Pen()->SetColor(TColor(16767182));
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(0, 0, ClientWidth(), ClientHeight());
  }
  if (OnPaint) OnPaint(this);
}

// A skin without the splitter's section: the bar shows what lies under it
// (its parent's skinned background) with its grip, not the system's face,
// which stands out as a light strip among skinned panels.
bool TsSplitter::ParentPaint() {
  TsSkinManager* m = skinData_->GetSkinManager();
  // Returning false leaves the drawing to the ancestor in Paint, so each of these tests has to
  // come before anything is put on the canvas.
  if (skinData_->SkinSection().empty() || !m || !m->Active() || !Parent() || !Parent()->HandleAllocated() ||
      Width() < 1 || Height() < 1)
    return false;
  TacBGInfo info;
  info.Origin = TPoint{Left(), Top()};
  info.Area = Rect(0, 0, Width(), Height());
  Sgraphutils::GetBGInfo(info, Parent(), false);
  if (info.Kind == btNotReady) return false;
  const TCacheInfo ci = Sgraphutils::BGInfoToCI(info);
  std::unique_ptr<TBitmap> bmp(Sgraphutils::CreateBmp32(Width(), Height()));
  HDC dc = bmp->Canvas()->Handle();
  // The parent's bitmap is read at the splitter's position plus the cache offset: with Left 40 and
  // OffsetX 2, column 0 of the bar comes from column 42. Without a bitmap the parent's plain
  // colour fills the bar.
  if (ci.Ready && ci.Bitmap)
    BitBlt(dc, 0, 0, Width(), Height(), ci.Bitmap->Canvas()->Handle(), Left() + ci.OffsetX,
           Top() + ci.OffsetY, SRCCOPY);
  else
    Sgraphutils::FillDC(dc, Rect(0, 0, Width(), Height()), ci.BackColor);
  // This route doesn't look for a grip image in the skin; the grip is drawn as dots.
  if (!glyph_->Empty())
    DrawGlyphOver(bmp.get(), Sconst::EmptyCI);
  else if (showGrip_)
    DrawDots(dc);
  BitBlt(Canvas()->Handle(), 0, 0, Width(), Height(), dc, 0, 0, SRCCOPY);
  if (OnPaint) OnPaint(this);
  return true;
}

void TsSplitter::Paint() {
  if (skinData_->Skinned()) {
    SkinnedPaint();
    return;
  }
  if (ParentPaint()) return;
  TSplitter::Paint();
  if (glyph_->Empty()) {
    if (showGrip_) DrawDots(Canvas()->Handle());
    return;
  }
  const Integer x = Ssplitter::Centred(Width(), glyph_->Width()),
                y = Ssplitter::Centred(Height(), glyph_->Height());
  if (glyph_->PixelFormat() != pf32bit) {
    glyph_->SetTransparent(true);
    Canvas()->Draw(x, y, glyph_);
    return;
  }
  // A 32-bit glyph is blended over what the canvas shows under it.
  std::unique_ptr<TBitmap> tmp(new TBitmap());
  tmp->SetPixelFormat(pf32bit);
  tmp->SetSize(glyph_->Width(), glyph_->Height());
  // The ancestor has already painted, so this copy picks up its face as the background of the
  // blend.
  BitBlt(tmp->Canvas()->Handle(), 0, 0, tmp->Width(), tmp->Height(), Canvas()->Handle(), x, y, SRCCOPY);
  Sgraphutils::CopyByMask(Rect(0, 0, tmp->Width(), tmp->Height()),
                          Rect(0, 0, glyph_->Width(), glyph_->Height()), tmp.get(), glyph_, Sconst::EmptyCI,
                          false);
  BitBlt(Canvas()->Handle(), x, y, tmp->Width(), tmp->Height(), tmp->Canvas()->Handle(), 0, 0, SRCCOPY);
}

// Mouse ---------------------------------------------------------------------
void TsSplitter::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  Acctlprotocol::SaveHints(this);
  // The ancestor looks for the control to resize right beside the splitter. A control snapped to
  // zero size is therefore moved to the splitter's edge before the ancestor's MouseDown, so that
  // it can be found and pulled open again.
  if (AutoSnap() && Parent()) {
    for (Integer i = 0; i < Parent()->ControlCount(); ++i) {
      TControl* c = Parent()->Controls(i);
      if (Align() == alTop && c->Height() == 0) c->SetTop(Top());
      if (Align() == alLeft && c->Width() == 0) c->SetLeft(Left());
    }
  }
  // Read before the ancestor runs, so that a capture lost during the call can be told from a press
  // that never had it.
  const bool captured = Button == mbLeft && MouseCapture();
  System::TWeakObject self(this);
  TSplitter::MouseDown(Button, Shift, X, Y);
  // An OnMouseDown handler may destroy the splitter; the weak reference is then null and no member
  // may be touched any more.
  if (!self.Get()) return;
  sizing_ = true;
  if (ResizeStyle() == rsUpdate) Repaint();
  // The capture went while the drag began (OnMouseDown opened a modal form,
  // another window took the mouse): the drag ends now.
  if (captured && !MouseCapture()) EndDragWithoutRelease();
}

void TsSplitter::EndDragWithoutRelease() {
  // With no drag under way there is nothing to finish, and just the hold on the hints is given up.
  if (!sizing_) {
    Acctlprotocol::ReleaseHints(this);
    return;
  }
  // The message leads to MouseUp, which clears sizing_ and restores the hints as after a real
  // release. The point (-1, -1) lies outside the client area, so the release doesn't count as a
  // click.
  Perform(WM_LBUTTONUP, 0, PointToLParam(-1, -1));
}

void TsSplitter::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TSplitter::MouseUp(Button, Shift, X, Y);
  // Cleared after the ancestor has finished the drag but before the repaint, which would otherwise
  // still show the pressed state.
  sizing_ = false;
  if (ResizeStyle() == rsUpdate) Repaint();
  // Only what a press stored is given back.
  Acctlprotocol::RestoreHints();
}

// Messages ------------------------------------------------------------------
bool TsSplitter::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  // The skin data takes the command first, so that the repaint below already works with its
  // updated state.
  Scommondata::CommonWndProc(Message, skinData_);
  if (Step != Acctlprotocol::TacCmdStep::NewSkin) Repaint();
  return true;
}

bool TsSplitter::CtlUnskinned(TMessage& Message) {
  // Enter is reported before the ancestor sees the message and leave after it. In the skinned
  // state the same two events are split between CtlMessage and CtlAfterTail.
  if (Message.Msg == CM_MOUSEENTER && OnMouseEnter) OnMouseEnter(this);
  CtlAncestor(Message);
  if (Message.Msg == CM_MOUSELEAVE && OnMouseLeave) OnMouseLeave(this);
  return true;
}

bool TsSplitter::CtlMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOVE:
    case WM_SIZE:
    case WM_MOUSEWHEEL:
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED:
      // The message isn't consumed: false lets it go on to its normal handling, with the
      // background already marked for rebuilding.
      skinData_->BackgroundStale = true;
      return false;
    case WM_ERASEBKGND:
    case WM_NCPAINT:
      // Erasing first would only flicker, since painting covers the whole bar; a nonzero result
      // tells Windows that the background is done.
      Message.Result = 1;
      return true;
    case CM_MOUSEENTER:
      if (OnMouseEnter) OnMouseEnter(this);
      return false;
    default:
      break;
  }
  if (Message.Msg == SM_ALPHACMD && AlphaCode(Message.WParam) == accParentUpdated &&
      skinData_->GetUpdating()) {
    // The updating flag is cleared before the repaint. A parent update that finds the flag unset
    // isn't consumed here.
    skinData_->SetUpdating(false);
    Repaint();
    return true;
  }
  return false;
}

void TsSplitter::CtlAfterTail(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CM_ENTER:
    case CM_EXIT:
      skinData_->HasFocus = Message.Msg == WM_SETFOCUS || Message.Msg == CM_ENTER;
      // Focus alone makes the bar active, so the hover flag starts afresh whenever the focus
      // changes.
      skinData_->MouseOver = false;
      skinData_->BackgroundStale = true;
      Repaint();
      break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      // A focused bar looks active with or without the mouse, so hover is followed only while it
      // has no focus, and not at design time.
      if (!skinData_->HasFocus && !Has(this, csDesigning)) {
        skinData_->MouseOver = Message.Msg == CM_MOUSEENTER;
        skinData_->BackgroundStale = true;
        Repaint();
      }
      if (Message.Msg == CM_MOUSELEAVE && OnMouseLeave) OnMouseLeave(this);
      break;
    default:
      break;
  }
}

void TsSplitter::WndProc(TMessage& Message) {
  // Cancel mode can take the capture away without a button-up message. The capture is read before
  // the dispatch, because afterwards a drag just cancelled looks the same as no drag.
  const bool held = Message.Msg == WM_CANCELMODE && MouseCapture();
  Acctlprotocol::Dispatch(*this, Message);
  if (held && !MouseCapture()) EndDragWithoutRelease();
}

namespace Ssplitter {

void Initialization() {
  auto b = Typinfo::Register<TsSplitter>();
  Publish::Common(b, {"Enabled", "ParentShowHint", "ShowHint", "OnClick", "OnDblClick", "OnMouseDown",
                      "OnMouseMove", "OnMouseUp", "OnResize"});
  // The default has to agree with SetWidth(6) in the constructor: a form doesn't store a width
  // equal to its default, so a mismatch would change the width on loading.
  b.Inherit("Width")
      .Default(6)
      .Prop("SkinData", &TsSplitter::SkinData, nullptr)
      .Prop("Glyph", &TsSplitter::Glyph, &TsSplitter::SetGlyph)
      .Prop("ShowGrip", &TsSplitter::ShowGrip, &TsSplitter::SetShowGrip)
      .Default(0)
      .Prop("AutoSnap", &TsSplitter::AutoSnap, &TsSplitter::SetAutoSnap)
      .Default(1)
      .Prop("MinSize", &TsSplitter::MinSize, &TsSplitter::SetMinSize)
      .Default(30)
      .Prop("ResizeStyle", &TsSplitter::ResizeStyle, &TsSplitter::SetResizeStyle)
      .Default(rsPattern)
      .Prop("OnMoved", &TsSplitter::OnMoved)
      .Prop("OnPaint", &TsSplitter::OnPaint)
      .Prop("OnMouseEnter", &TsSplitter::OnMouseEnter)
      .Prop("OnMouseLeave", &TsSplitter::OnMouseLeave);
}

void Finalization() {}

}  // namespace Ssplitter
