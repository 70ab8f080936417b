/*
 * Paints an up-down's two buttons from the skin and follows the mouse over them. WndProc hands
 * each message to the controls' protocol, which calls back into CtlMessage or CtlUnskinned; both
 * use Track to move the drawing state through the rules in Supdown. A changed state repaints, and
 * PaintButtons then draws first one button and then the other through a single bitmap. That order
 * matters, because the second button's size is worked out from the first's.
 */
#include "skin/controls/sUpDownWin.h"

#include <memory>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Messages.h"
#include "classlib/win/PublishFamilies.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sMaskData.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sSkinRoles.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraph.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtilsWin.h"

using namespace Supdown;

namespace {

Acctlprotocol::TacProtocolTraits UpDownTraits() {
  Acctlprotocol::TacProtocolTraits t;
  t.SilentKillFocusWhileDestroying = false;
  t.OwnsPainting = true;
  t.UnskinnedHover = false;
  // No fade of its own: 16, 23 and 24 reach the ancestor.
  t.FadeSteps = false;
  return t;
}

// CtlTraits returns a reference to this object, so it has to outlive the controls.
const Acctlprotocol::TacProtocolTraits kUpDownTraits = UpDownTraits();

// These sections serve as the fallback for ButtonSkin and as the place where the arrow mask is
// looked up.
const char* SectionName(TsBtnKind k) {
  switch (k) {
    case sbkTop:
      return "SCROLLBTNTOP";
    case sbkLeft:
      return "SCROLLBTNLEFT";
    case sbkBottom:
      return "SCROLLBTNBOTTOM";
    case sbkRight:
      return "SCROLLBTNRIGHT";
  }
  return "SCROLLBTNTOP";
}

bool SkinActive() {
  TsSkinManager* m = Sskinmanager::DefaultManager;
  return m && m->Active();
}

}  // namespace

TsUpDown::TsUpDown(TComponent* AOwner) : TCustomUpDown(AOwner) {
  // Without this style the second of two quick clicks counts as another press, not as a double
  // click.
  SetControlStyle(ControlStyle() - TControlStyle{csDoubleClicks});
}

const Acctlprotocol::TacProtocolTraits& TsUpDown::CtlTraits() const {
  return kUpDownTraits;
}

// A fresh snapshot at each call, so a Position changed by the ancestor's handling is seen by the
// next decision.
TacUpDownFacts TsUpDown::Facts() {
  TacUpDownFacts f;
  f.Width = Width(), f.Height = Height();
  f.Vertical = Orientation() == udVertical;
  f.Min = Min(), f.Max = Max(), f.Position = Position();
  f.ShowInaccessibility = showInaccessibility_;
  return f;
}

TRect TsUpDown::BtnRect() {
  return Supdown::BtnRect(Width(), Height(), Orientation() == udVertical);
}

void TsUpDown::SetShowInaccessibility(bool Value) {
  if (Acctlprotocol::Store(showInaccessibility_, Value)) Repaint();
}

void TsUpDown::SetDisabledKind(TsDisabledKind Value) {
  if (Acctlprotocol::Store(disabledKind_, Value)) Repaint();
}

void TsUpDown::SetButtonSkin(const std::string& Value) {
  // Invalidate leaves the painting to the next WM_PAINT, while the other setters repaint at once.
  if (Acctlprotocol::Store(buttonSkin_, Value)) Invalidate();
}

void TsUpDown::SetDrawingState(TsDrawingState Value) {
  if (Acctlprotocol::Store(drawingState_, Value)) Repaint();
}

// Looks at the direct parent only. The result can be null, which DrawBtn checks before painting.
TsSkinManager* TsUpDown::Manager() {
  if (auto* pc = dynamic_cast<IacPageSkinManager*>(Parent())) return pc->PageSkinManager();
  return Sskinmanager::DefaultManager;
}

// For a second button, Bitmap must arrive with the first button's size, since the rest is computed
// from it.
void TsUpDown::DrawBtn(TBitmap* Bitmap, TsBtnKind Kind) {
  TsSkinManager* m = Manager();
  if (!m) return;
  Integer section = buttonSkin_.empty() ? -1 : m->GetSkinIndex(buttonSkin_);
  std::string name = buttonSkin_;
  // An empty or unknown ButtonSkin falls back to the kind's own section; name changes along with
  // the index so that PaintItem gets a matching pair.
  if (!m->IsValidSkinIndex(section)) {
    name = SectionName(Kind);
    section = m->GetSkinIndex(name);
  }
  const TacUpDownFacts f = Facts();
  // With a control height of 25 the first button is 12 high, so the bitmap grows to 25 - 12 = 13
  // and the offset below becomes 25 - 13 = 12.
  if (Kind == sbkBottom) Bitmap->SetHeight(Height() - Bitmap->Height());
  if (Kind == sbkRight) Bitmap->SetWidth(Width() - Bitmap->Width());
  const TPoint offset = Kind == sbkBottom  ? TPoint(0, Height() - Bitmap->Height())
                        : Kind == sbkRight ? TPoint(Width() - Bitmap->Width(), 0)
                                           : TPoint(0, 0);
  const Integer state = StateOf(Kind, drawingState_);
  const Integer w = Bitmap->Width(), h = Bitmap->Height();
  TCacheInfo ci;
  Scommondata::GetParentCacheHwnd(Handle(), ci);
  // The position is in the parent's coordinates, to match the parent cache in ci that shows
  // through the button.
  const TPoint pos(Left() + offset.X, Top() + offset.Y);
  Sgraphutils::PaintItem(section, name, ci, true, state, Rect(0, 0, w, h), pos, Bitmap, m, -1, -1);
  // The arrow comes from the kind's scroll-button section even when ButtonSkin supplies the
  // background.
  const Integer arrowSection = m->GetSkinIndex(SectionName(Kind));
  const Integer mask =
      m->IsValidSkinIndex(arrowSection) ? m->GetMaskIndex(arrowSection, SectionName(Kind), "GLYPHMASK") : -1;
  if (m->IsValidImgIndex(mask)) {
    const TsMaskData& md = m->Images[size_t(mask)];
    TacArrowFacts a;
    a.OwnBitmap = md.Bitmap != nullptr;
    a.Width = a.OwnBitmap ? md.Bitmap->Width() : md.SourceRect.Width();
    a.Height = a.OwnBitmap ? md.Bitmap->Height() : md.SourceRect.Height();
    a.ImageCount = md.StateCount > 0 ? md.StateCount : 1;
    a.MaskKind = md.MaskKind;
    TPoint p;
    if (!ArrowPos(a, w, h, p)) return;
    TacRaster target = Acraster::RasterOf(Bitmap);
    TacRaster holder;
    const TacBGRaster bg = Salphagraph::BGOf(Acntutils::MakeCacheInfo(Bitmap, 0, 0), holder);
    Salphagraph::DrawSkinGlyph(target, p, state, 1, Skinpaintmanager::ImageOfOwner(md), bg);
  } else {
    // No arrow image in the skin: each half still shows which way it goes.
    const Sgraphutils::TacArrowDir dir = Kind == sbkTop      ? Sgraphutils::TacArrowDir::Up
                                         : Kind == sbkBottom ? Sgraphutils::TacArrowDir::Down
                                         : Kind == sbkLeft   ? Sgraphutils::TacArrowDir::Left
                                                             : Sgraphutils::TacArrowDir::Right;
    Sgraphutils::DrawSystemArrow(Bitmap->Canvas(), Rect(0, 0, w, h), dir,
                                 Sgraphutils::SectionTextColor(m, section, state, clBtnText));
  }
  // The disabled look goes on last so that it covers the arrow as well as the background.
  if (!LooksDisabled(Kind, f, Enabled())) return;
  // Without a ready parent cache there is no image to blend with, so the button fades towards the
  // parent's plain colour.
  if (ci.Ready)
    Salphagraph::BmpDisabledKind(Bitmap, disabledKind_, Parent(), ci, pos);
  else if (Parent())
    Sgraphutils::FadeBmp(Bitmap, FadeRect(w, h), 60,
                         TsColor::FromC(uint32_t(Graphics::ColorToRGB(Parent()->Color()))), 0, 0);
}

bool TsUpDown::SkinPaintsButtons() {
  TsSkinManager* m = Sskinmanager::DefaultManager;
  const bool vertical = Orientation() == udVertical;
  return m && m->GetSkinIndex(SectionName(FirstKind(vertical))) >= 0 &&
         m->GetSkinIndex(SectionName(SecondKind(vertical))) >= 0;
}

// The section check comes before BeginPaint, because BeginPaint validates the update region and
// the ancestor would then have nothing left to paint after a false. A DC passed in belongs to the
// caller: it is restored but not ended.
bool TsUpDown::PaintButtons(HDC DC) {
  if (!SkinPaintsButtons()) return false;
  const bool vertical = Orientation() == udVertical;
  const TsBtnKind first = FirstKind(vertical), second = SecondKind(vertical);
  PAINTSTRUCT ps{};
  const HDC dc = DC ? DC : BeginPaint(Handle(), &ps);
  const int saved = SaveDC(dc);
  const TRect r = BtnRect();
  std::unique_ptr<TBitmap> bmp(Sgraphutils::CreateBmp32(r.Width(), r.Height()));
  DrawBtn(bmp.get(), first);
  BitBlt(dc, 0, 0, bmp->Width(), bmp->Height(), bmp->Canvas()->Handle(), 0, 0, SRCCOPY);
  // Reuses the bitmap at the first button's size, which DrawBtn turns into the second's.
  DrawBtn(bmp.get(), second);
  BitBlt(dc, vertical ? 0 : r.Width(), vertical ? r.Height() : 0, bmp->Width(), bmp->Height(),
         bmp->Canvas()->Handle(), 0, 0, SRCCOPY);
  RestoreDC(dc, saved);
  if (!DC) EndPaint(Handle(), &ps);
  return true;
}

bool TsUpDown::CtlSkinned() {
  return SkinActive();
}

bool TsUpDown::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& /*Message*/) {
  // The own manager's removal and refresh only repaint it.
  if (Step == Acctlprotocol::TacCmdStep::NewSkin) return false;
  if (HandleAllocated()) Repaint();
  return true;
}

// On true the ancestor has already had the message, except for WM_PRINT, which is performed again
// as WM_PAINT. On false it has not, so the caller must still pass the message on.
bool TsUpDown::Track(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCHITTEST: {
      CtlAncestor(Message);
      if (Designing() || !HandleAllocated()) return true;
      // The coordinates are signed: a screen left of or above the primary one gives negative
      // values, which a plain LOWORD would turn into large positive ones.
      POINT p{SmallInt(LOWORD(Message.LParam)), SmallInt(HIWORD(Message.LParam))};
      ::ScreenToClient(Handle(), &p);
      const TRect b = BtnRect();
      // Right and bottom edges are exclusive, and a point outside the first button counts as the
      // second. At a height of 25, y = 11 is the first button and y = 12 the second.
      const bool first = p.x >= b.Left && p.x < b.Right && p.y >= b.Top && p.y < b.Bottom;
      SetDrawingState(AfterHitTest(drawingState_, first, pressed_, Facts()));
      return true;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDBLCLK:
      CtlAncestor(Message);
      if (Message.Msg == WM_LBUTTONDOWN && Designing()) return true;
      pressed_ = true;
      SetDrawingState(AfterButtonDown(drawingState_, Facts()));
      if (Message.Msg == WM_LBUTTONDOWN) Message.Result = 1;
      return true;
    case WM_LBUTTONUP:
      CtlAncestor(Message);
      // A release counts only after a press seen here, so one that began elsewhere or was ended by
      // the mouse leaving changes nothing.
      if (!pressed_ || Designing()) return true;
      pressed_ = false;
      SetDrawingState(AfterButtonUp(drawingState_, Facts()));
      Message.Result = 1;
      return true;
    case CM_MOUSELEAVE:
      CtlAncestor(Message);
      // Leaving drops the press too, or the next hit test would keep the old state instead of
      // turning hot.
      pressed_ = false;
      SetDrawingState(dsDefault);
      return true;
    case WM_PRINT:
      // WParam carries the target DC, which the WM_PAINT branch passes to PaintButtons, so
      // printing does not go through BeginPaint.
      Perform(WM_PAINT, Message.WParam, Message.LParam);
      return true;
    default:
      return false;
  }
}

// The state is followed without a skin as well; a false leaves the message to the protocol.
bool TsUpDown::CtlUnskinned(TMessage& Message) {
  return Track(Message);
}

bool TsUpDown::CtlMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT:
      if (!PaintButtons(reinterpret_cast<HDC>(Message.WParam))) CtlAncestor(Message);
      return true;
    case WM_ERASEBKGND:
      // The system's buttons leave a gap between them that only the erase
      // fills.
      if (!SkinPaintsButtons()) break;
      // The skinned buttons cover the whole client area, so erasing first would only add flicker.
      Message.Result = 1;
      return true;
    case WM_NCPAINT:
      return true;
    default:
      break;
  }
  // Track runs before the ancestor call because it makes that call itself; the other order would
  // handle a click twice.
  if (Track(Message)) return true;
  CtlAncestor(Message);
  return true;
}

void TsUpDown::WndProc(TMessage& Message) {
  Acctlprotocol::Dispatch(static_cast<IacSkinnedGraphic&>(*this), Message);
}

// Start-up ------------------------------------------------------------------
namespace Supdown {

void Initialization() {
  auto b = Typinfo::Register<TsUpDown>();
  Publish::UpDown(b);
  Publish::Redefault(b, "TabStop", 0);
  // The defaults given here match the field initialisers in the class and have to change together
  // with them. DisabledKind is a set, so its default is a bit mask with the dkBlended bit on.
  b.Prop("ShowInaccessibility", &TsUpDown::ShowInaccessibility, &TsUpDown::SetShowInaccessibility)
      .Default(1)
      .Prop("DisabledKind", &TsUpDown::DisabledKind, &TsUpDown::SetDisabledKind)
      .Default(Int64(1) << dkBlended)
      .Prop("ButtonSkin", &TsUpDown::ButtonSkin, &TsUpDown::SetButtonSkin);
}

void Finalization() {}

}  // namespace Supdown
