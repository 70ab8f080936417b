// The extended-border window. Every decision (zones, offsets, region,
// flags) is sBorderForm's; this file makes the window, the handles and the
// calls, and carries the owner's mouse messages over.
#include "skin/forms/sBorderFormWin.h"

#include "classlib/win/Forms.h"
#include "classlib/win/Graphics.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sConst.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sStyleSimplyWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/forms/sFormImageWin.h"
#include "skin/forms/sFrameGeometryWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraph.h"
#include "skin/graphics/sGraphUtilsWin.h"

namespace Bf = Sborderform;

namespace {

constexpr char kClassName[] = "TacBorderWindow";
constexpr LRESULT kHtObject = 19;  // non-client, but the system does nothing with it

ATOM RegisterBorderClass() {
  static ATOM atom = 0;
  if (atom) return atom;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = DefWindowProcA;  // replaced per window
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  wc.lpszClassName = kClassName;
  atom = RegisterClassExA(&wc);
  return atom;
}

TPoint LParamPoint(LPARAM lp) {
  return {static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))};
}

LPCSTR CursorId(Bf::TacCursor c) {
  switch (c) {
    case Bf::TacCursor::Arrow:
      return MAKEINTRESOURCEA(32512);  // IDC_ARROW
    case Bf::TacCursor::SizeWE:
      return MAKEINTRESOURCEA(32644);
    case Bf::TacCursor::SizeNS:
      return MAKEINTRESOURCEA(32645);
    case Bf::TacCursor::SizeNWSE:
      return MAKEINTRESOURCEA(32642);
    case Bf::TacCursor::SizeNESW:
      return MAKEINTRESOURCEA(32643);
    case Bf::TacCursor::None:
      break;
  }
  return nullptr;
}

// Wine restacks its X windows only when one becomes the top window: a
// border window put after its owner stays where X had it, over a window
// raised since or under its own owner. With the owner on top (and no other
// window being activated, which comes to the top next) the border window
// goes to the top itself, over its owner, as an owned window stands. The
// owner is raised first when it is not the top window itself: the system
// raised the border window with it, or activated it by a click without
// moving it up the window order (Wine raises it on the display only).
// Windows the owner owns keep their place above it.
HWND FollowTarget(HWND border, HWND owner, HWND target) {
  // The active window as the last update of any border window saw it: an
  // owner active now and not then was activated since.
  static HWND seen = nullptr;
  HWND active = GetActiveWindow();
  const bool activated = active == owner && seen != owner;
  seen = active;
  if (target != owner) return target;
  if (active && active != owner) return target;
  bool below = false;
  for (HWND w = GetWindow(owner, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV)) {
    if (w == border || !IsWindowVisible(w) || (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST)) continue;
    if (!activated || GetWindow(w, GW_OWNER) == owner) return target;
    below = true;
  }
  if (below || GetWindow(owner, GW_HWNDPREV) == border)
    SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
  return HWND_TOP;
}

}  // namespace

// ---------------------------------------------------------------------------

TsCaptionButton TacBorderOwner::Button(Integer Code) {
  const Sframegeometry::TacSlotInput s = ZoneInput({}).Slots;
  TsCaptionButton b;
  b.SkinImageIndex = -1;
  b.HitTestCode = Code;
  switch (Code) {
    case Sframegeometry::Ht::Close:
      b.ButtonRect = s.Close;
      break;
    case Sframegeometry::Ht::MaxButton:
      b.ButtonRect = s.Max;
      break;
    case Sframegeometry::Ht::MinButton:
      b.ButtonRect = s.Min;
      break;
    case Sframegeometry::Ht::Help:
      b.ButtonRect = s.Help;
      break;
    default:
      b.HitTestCode = 0;
      break;
  }
  return b;
}

// ---------------------------------------------------------------------------

TacBorderForm::TacBorderForm(std::unique_ptr<TacBorderOwner> owner) : owner_(std::move(owner)) {
  CreateNewForm();
}

TacBorderForm::~TacBorderForm() {
  if (owner_) KillAnimations();
  FreeWindow();
}

void TacBorderForm::CreateNewForm() {
  if (wnd_) return;
  HWND owner = owner_->Handle();
  if (!owner || !RegisterBorderClass()) return;
  // Owned by the form: it follows the form's z-order and minimises with it.
  wnd_ = CreateWindowExA(WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW, kClassName, "", WS_POPUP, 0, 0,
                         0, 0, owner, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!wnd_) return;
  SetWindowLongPtrA(wnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrA(wnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TacBorderForm::WndProc));
}

void TacBorderForm::FreeWindow() {
  if (!wnd_) return;
  HWND w = wnd_;
  wnd_ = nullptr;
  // No message of the dying window reaches this object any more.
  SetWindowLongPtrA(w, GWLP_USERDATA, 0);
  DestroyWindow(w);
  rgnChanged_ = false;
}

HWND TacBorderForm::ForgetWindow() {
  HWND w = wnd_;
  wnd_ = nullptr;
  rgnChanged_ = false;
  if (w) {
    SetWindowLongPtrA(w, GWLP_USERDATA, 0);
    SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcA));
    // Owned by the form it would go with it: a form freed while shown
    // fades on this window after its own is gone.
    SetWindowLongPtrA(w, GWLP_HWNDPARENT, 0);
  }
  return w;
}

TSize TacBorderForm::WindowSize() const {
  RECT r{};
  if (!wnd_ || !GetWindowRect(wnd_, &r)) return {};
  return {r.right - r.left, r.bottom - r.top};
}

TPoint TacBorderForm::WindowOrigin() const {
  RECT r{};
  if (!wnd_ || !GetWindowRect(wnd_, &r)) return {};
  return {r.left, r.top};
}

TRect TacBorderForm::ShadowSize() {
  TsSkinManager* m = owner_->Manager();
  return m ? m->ShadowMargins : TRect{};
}

Integer TacBorderForm::OffsetX() {
  return Bf::OffsetX(owner_->OffsetInput());
}

Integer TacBorderForm::OffsetY() {
  return Bf::OffsetY(owner_->OffsetInput());
}

Integer TacBorderForm::Ex_WMNCHitTest(TPoint screen) {
  if (const LRESULT r = owner_->ExtHitTest(MAKELPARAM(screen.X, screen.Y))) return Integer(r);
  if (!wnd_) return -1;
  const TPoint o = WindowOrigin();
  return Bf::HitTest(owner_->ZoneInput(WindowSize()), {screen.X - o.X, screen.Y - o.Y});
}

bool TacBorderForm::MouseAboveTheShadow(TPoint p) {
  UpdateRgn();
  TsSkinManager* m = owner_->Manager();
  if (!wnd_ || !owner_->SkinData() || !m || !m->Active()) return false;
  if (!Bf::OverShadow(owner_->ZoneInput(WindowSize()), p)) return false;
  // The mouse left the frame: no title button stays lit behind it.
  SetHotHT(-1);
  return true;
}

bool TacBorderForm::MouseAboveTheShadow(const TWMMouse& Message) {
  return MouseAboveTheShadow(Bf::MessagePoint(Message.Msg, Message.Pos(), WindowOrigin()));
}

bool TacBorderForm::Ex_WMSetCursor(const TWMSetCursor& Message) {
  POINT c{};
  GetCursorPos(&c);
  const Integer code = Ex_WMNCHitTest({c.x, c.y});
  Message.SetHitTest(SmallInt(code));
  const TPoint o = WindowOrigin();
  if (MouseAboveTheShadow({c.x - o.X, c.y - o.Y})) return false;
  LPCSTR id = CursorId(Bf::CursorFor(code));
  if (!id) return false;
  SetCursor(LoadCursorA(nullptr, id));
  return true;
}

Bf::TacBorderRgn TacBorderForm::MakeRgn(Integer NewWidth, Integer NewHeight) {
  Bf::TacRgnInput in;
  in.HasWindow = wnd_ != nullptr;
  if (!in.HasWindow) return {};
  const TSize size = WindowSize();
  in.Width = size.cx;
  in.Height = size.cy;
  in.Shadow = ShadowSize();
  in.SysBorderWidth = owner_->SysBorderWidth();
  in.DiffBorder = owner_->DiffBorder();
  HWND h = owner_->Handle();
  in.Maximized = h && IsZoomed(h);
  in.State = FormState();
  in.Hole = owner_->HoleInput({NewWidth, NewHeight});
  return Bf::MakeRgn(in);
}

void TacBorderForm::ApplyRgn(const Bf::TacBorderRgn& r) {
  if (!wnd_) return;
  if (r.None) {
    SetWindowRgn(wnd_, nullptr, TRUE);
    return;
  }
  HRGN rgn = r.Rects.empty() ? CreateRectRgn(0, 0, 0, 0) : Sborderform::RgnOf(r.Rects);
  if (rgn && !SetWindowRgn(wnd_, rgn, TRUE)) DeleteObject(rgn);
}

void TacBorderForm::UpdateRgn() {
  if (!rgnChanged_) return;
  rgnChanged_ = false;
  ApplyRgn(MakeRgn());
}

void TacBorderForm::CutHole(TPoint p) {
  if (!wnd_) return;
  const TSize size = WindowSize();
  const Bf::TacBorderRgn cut = Bf::CutHole(MakeRgn(), size.cx, size.cy, p);
  holeCutting_ = true;
  // A modal form keeps its shadow whole: the window below is disabled.
  if (!owner_->Modal()) ApplyRgn(cut);
  rgnChanged_ = true;
  holeCutting_ = false;
}

void TacBorderForm::UpdateExBordersPos(bool Repaint, Byte Alpha) {
  if (Locked) return;
  HWND h = owner_->Handle();
  RECT ownerRect{};
  if (!h || !GetWindowRect(h, &ownerRect)) return;
  if (Svclutils::InAnimationProcess) return;
  if (!owner_->Followable() || owner_->Destroying()) return;
  unsigned& state = owner_->State();
  const bool idle = state == 0 || state == Bf::Bits::NCActivating;
  // A hidden or minimised owner takes its frame along; the window comes
  // back on the next call.
  if ((!IsWindowVisible(h) || IsIconic(h)) && idle) {
    FreeWindow();
    if (TsCommonData* d = owner_->SkinData()) d->BackgroundStale = true;
    return;
  }
  if (!wnd_) CreateNewForm();
  if (!wnd_) return;
  Locked = true;
  HWND target = owner_->StackingTarget();

  TsCommonData* sd = owner_->SkinData();
  if (sd->BackgroundStale) {
    PaintAll();
    Repaint = true;
  }
  if ((state & (Bf::Bits::BlendMoving | Bf::Bits::Minimizing | Bf::Bits::SkinChange)) ||
      Sstylesimply::aSkinChanging)
    owner_->TakeClient();
  TBitmap* cache = sd->CacheBitmap;
  if (!cache || cache->Empty()) {
    Locked = false;
    return;
  }
  const TSize wanted{cache->Width(), cache->Height()};
  const TPoint pos = Bf::WindowPos(owner_->OffsetInput(), {ownerRect.left, ownerRect.top});
  if (target == h && (IsIconic(h) || (state & Bf::Bits::LeadingResize))) target = GetWindow(h, GW_HWNDPREV);
  target = FollowTarget(wnd_, h, target);
  const Bf::TacPlace place = Bf::PlaceFlags({Repaint, WindowSize(), wanted, state});

  if (place.SizeChanged && !holeCutting_) {
    if (!(WindowSize() == wanted))
      SetWindowPos(wnd_, nullptr, pos.X, pos.Y, wanted.cx, wanted.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOREDRAW);
    UpdateBlur(cache);
    if (state & Bf::Bits::BlendMoving) ApplyRgn(MakeRgn());
    BLENDFUNCTION blend{AC_SRC_OVER, 0, owner_->BlendValue(Alpha), AC_SRC_ALPHA};
    POINT dst{pos.X, pos.Y};
    SIZE size{wanted.cx, wanted.cy};
    POINT src{0, 0};
    const unsigned anim = state & (Bf::Bits::BlendMoving | Bf::Bits::Minimizing | Bf::Bits::SkinChange);
    // Wine shapes the window by its picture's alpha, not by its region: the
    // hole over the owner's client is transparent in what is shown.
    std::unique_ptr<TBitmap> shown;
    if (anim != Bf::Bits::BlendMoving) {
      const Bf::TacBorderRgn r = MakeRgn();
      if (!r.None && !r.Rects.empty()) {
        HRGN g = Sborderform::RgnOf(r.Rects);
        shown.reset(Sskinprovider::PictureInRgn(cache, g));
        if (g) DeleteObject(g);
      }
    }
    HDC screen = GetDC(nullptr);
    UpdateLayeredWindow(wnd_, screen, &dst, &size, (shown ? shown.get() : cache)->Canvas()->Handle(), &src, 0,
                        &blend, ULW_ALPHA);
    ReleaseDC(nullptr, screen);
    if (anim != Bf::Bits::BlendMoving) ApplyRgn(MakeRgn());
    if (IsWindowVisible(wnd_)) {
      SetWindowPos(wnd_, target, 0, 0, 0, 0, place.Flags | SWP_NOSIZE | SWP_NOMOVE);
    } else {
      // Shown without a paint of the owner: a transparent start must not
      // flash the owner's frame, so the owner is hidden around it.
      const LONG style = GetWindowLongA(h, GWL_STYLE);
      if (Alpha == 0) SetWindowLongA(h, GWL_STYLE, style & ~WS_VISIBLE);
      SetWindowPos(wnd_, target, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
      if (Alpha == 0) SetWindowLongA(h, GWL_STYLE, style);
    }
  } else {
    SetWindowPos(wnd_, target, pos.X, pos.Y, 0, 0, place.Flags | SWP_NOSIZE);
  }
  Locked = false;
}

void TacBorderForm::UpdateBlur(TBitmap* cache) {
  TsSkinManager* m = owner_->Manager();
  const bool wanted = m && m->Effects && m->Effects->AllowAeroBluring && m->CompanionSkinData.AeroBlur;
  if (!wanted || !cache || cache->Empty()) {
    if (Sborderform::BlurBehindEntry) Sborderform::BlurBehindEntry(wnd_, false, nullptr);
    return;
  }
  GdiFlush();
  std::function<bool(int32_t, int32_t)> black;
  if (cache->PixelFormat() == pf32bit)
    black = [cache](int32_t x, int32_t y) {
      const auto* row = static_cast<const uint32_t*>(cache->ScanLine(y));
      return (row[x] & 0xFFFFFF) == 0;  // alpha does not count
    };
  const Bf::TRects rects = Bf::BlurRects(cache->Width(), cache->Height(), ShadowSize(),
                                         m->CompanionSkinData.FrameContentOffset, black);
  HRGN rgn = rects.empty() ? CreateRectRgn(0, 0, 0, 0) : Sborderform::RgnOf(rects);
  if (Sborderform::BlurBehindEntry) Sborderform::BlurBehindEntry(wnd_, true, rgn);
  // The system copies the region; ours goes on every path.
  if (rgn) DeleteObject(rgn);
}

LRESULT CALLBACK TacBorderForm::WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<TacBorderForm*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
  if (!self || self->wnd_ != wnd) return DefWindowProcA(wnd, msg, wp, lp);
  // A free of the owner asked for meanwhile happens when this returns.
  System::TEntryGuard keep(self->owner_->Keeper());
  TMessage m{msg, wp, lp, 0};
  self->BorderProc(m);
  return m.Result;
}

// Every branch that hands a message to the owner returns right after: the
// owner may free this object on it (a form closed from its title). What is
// not answered here goes to the system's procedure, as the message stands
// then.
void TacBorderForm::BorderProc(TMessage& Message) {
  HWND wnd = wnd_;
  const UINT msg = Message.Msg;
  const WPARAM wp = Message.WParam;
  const LPARAM lp = Message.LParam;
  LRESULT& result = Message.Result;
  if (!wnd) return;
  HWND owner = owner_->Handle();
  switch (msg) {
    case WM_ERASEBKGND:
    case WM_NCPAINT:
      result = 0;
      return;
    case WM_SHOWWINDOW:
      // Only the main form lets the system hide its frame with it; other
      // owners hide it themselves.
      if (!owner_->MainForm()) {
        result = 0;
        return;
      }
      // The system hides a minimized main form's owned windows, but this
      // one is what the minimize animation flies.
      if (wp == 0 && (lp == 0 || lp == SW_PARENTCLOSING) && Sgraphutils::acLayered() &&
          !Svclutils::InAnimationProcess && (FormState() & (Bf::Bits::Minimizing | Bf::Bits::Hiding))) {
        result = 0;
        return;
      }
      // The main form's hide animation shows its picture here instead.
      if (wp == 0 && (lp == 0 || lp == SW_PARENTCLOSING) && Sgraphutils::acLayered() &&
          !Svclutils::InAnimationProcess && owner_->HideByAnimation()) {
        result = 0;
        return;
      }
      break;
    case WM_SETCURSOR:
      if (Ex_WMSetCursor(TWMSetCursor(Message))) {
        result = TRUE;
        return;
      }
      break;
    case WM_MOUSEACTIVATE:
      if (owner && IsWindowEnabled(owner)) SetForegroundWindow(owner);
      result = MA_NOACTIVATE;
      return;
    case WM_WINDOWPOSCHANGED:
      KillAnimations();
      break;
    case WM_NCHITTEST: {
      const TPoint o = WindowOrigin();
      const TPoint s = LParamPoint(lp);
      result = DefWindowProcA(wnd, msg, wp, lp);
      if (!MouseAboveTheShadow({s.X - o.X, s.Y - o.Y})) result = kHtObject;
      return;
    }
    case WM_NCMOUSEMOVE: {
      if (TsSkinManager* dm = Sskinmanager::DefaultManager) dm->SetActiveControl(nullptr);
      const Integer code = Ex_WMNCHitTest(TWMNCHitTest(Message));
      SetHotHT(Bf::IsHotCode(code) ? code : 0, true);
      result = code;
      return;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP: {
      result = 0;
      if (MouseAboveTheShadow(TWMMouse(Message)) || !owner) return;
      const TPoint s = LParamPoint(lp);
      WPARAM code = static_cast<WPARAM>(-1);  // the owner asks Ex_WMNCHitTest
      if (msg == WM_NCLBUTTONDOWN) {
        Locked = false;
        const Integer hit = Ex_WMNCHitTest(s);
        if (hit == Sframegeometry::Ht::SysMenu) code = Sframegeometry::Ht::SysMenu;
        // The owner may be freed during the drag: nothing of this object
        // is touched after it.
        if (hit == Sframegeometry::Ht::Caption && owner_->StartBlend()) return;
      } else if (msg == WM_NCRBUTTONDOWN) {
        code = static_cast<WPARAM>(Ex_WMNCHitTest(s));
      }
      SendMessageA(owner, msg, code, lp);
      return;
    }
    case WM_NCLBUTTONDBLCLK: {
      result = 0;
      const Integer code = Ex_WMNCHitTest(TWMNCHitTest(Message));
      owner_->TitleDoubleClick(code);
      return;
    }
    default:
      if (msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK) {
        const TPoint p = Bf::MessagePoint(msg, LParamPoint(lp), WindowOrigin());
        if (MouseAboveTheShadow(p)) {
          if (TsSkinManager* dm = Sskinmanager::DefaultManager) dm->SetActiveControl(nullptr);
          CutHole(p);
          result = 0;
          return;
        }
      }
      break;
  }
  result = DefWindowProcA(wnd, Message.Msg, Message.WParam, Message.LParam);
}

// ---------------------------------------------------------------------------

namespace Sborderform {

void (*BlurBehindEntry)(HWND, bool, HRGN) = nullptr;

const char* WindowClassName() {
  return kClassName;
}

HRGN RgnOf(const Bf::TRects& rects, int32_t dx, int32_t dy) {
  HRGN out = nullptr;
  for (const TRect& r : rects) {
    HRGN part = CreateRectRgn(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy);
    if (!part) continue;
    if (!out) {
      out = part;
      continue;
    }
    CombineRgn(out, out, part, RGN_OR);
    DeleteObject(part);
  }
  return out;
}

void FreeBorderWindow(TacBorderForm*& Window, bool& RegionDirty, TsCommonData* SkinData) {
  if (!Window) return;
  // Taken off first: freeing it may reach the owner, which must not find it.
  TacBorderForm* b = Window;
  Window = nullptr;
  delete b;
  RegionDirty = true;
  if (SkinData) SkinData->BackgroundStale = true;
}

void CopyClientToCache(HWND h, TBitmap* cache, TPoint at) {
  RECT cr{};
  if (!cache || cache->Empty() || !GetClientRect(h, &cr) || cr.right <= 0 || cr.bottom <= 0) return;
  HDC dc = GetDC(h);
  if (!dc) return;
  BitBlt(cache->Canvas()->Handle(), at.X, at.Y, cr.right, cr.bottom, dc, 0, 0, SRCCOPY);
  ReleaseDC(h, dc);
  // GDI leaves the copied pixels without alpha.
  TacRaster r = Acraster::Bits32(cache);
  if (!r.Empty()) Salphagraph::FillAlphaRect(r, Rect(at.X, at.Y, at.X + cr.right, at.Y + cr.bottom), 255);
}

TGraphic* PaintShadowStep(const TacShadowOwner& o, const std::function<void()>& title) {
  TsSkinManager* m = o.Manager;
  TBitmap* cache = o.Cache;
  if (!m || !cache || cache->Empty()) return nullptr;
  TGraphic* picture = o.Active ? m->ActiveShadowTemplate : m->InactiveShadowTemplate;
  auto* shadow = dynamic_cast<TBitmap*>(picture);
  if (!shadow || shadow->Empty()) return nullptr;
  if (shadow->PixelFormat() != pf32bit) shadow->SetPixelFormat(pf32bit);

  auto maskOf = [&](Integer index) {
    Bf::TacShadowMask mask;
    if (!m->IsValidImgIndex(index)) return mask;
    const TsMaskData& md = m->Images[size_t(index)];
    mask.Index = index;
    mask.Borders = Rect(md.BorderLeft, md.BorderTop, md.BorderRight, md.BorderBottom);
    mask.Mode = md.PaintMode;
    return mask;
  };
  Bf::TacShadowInput in;
  in.Cache = {cache->Width(), cache->Height()};
  in.Shadow = o.Shadow;
  in.Frame = o.Frame;
  in.CaptionHeight = o.CaptionHeight;
  in.BorderWidth = o.BorderWidth;
  in.Image = {shadow->Width(), shadow->Height()};
  in.BorderMode1 = m->Tables.CompanionSkinData.FrameMode == 1;
  in.ExBorder = maskOf(m->FixedIndexes.ExtBorderImage);
  in.TitleMask = maskOf(o.TitleMaskIndex);
  in.FormMask = maskOf(o.FormMaskIndex);
  const Bf::TacShadowPlan plan = Bf::PlanShadow(in);

  // A skin without an EXBORDER image gives the band nothing: it is laid
  // clear, not with the default shadow's translucent black, which a system
  // that does not blend a layered window shows solid over what lies below.
  std::unique_ptr<TBitmap> clear;
  if (!in.ExBorder.Valid()) {
    clear.reset(Sgraphutils::CreateBmp32(in.Image.cx, in.Image.cy));
    shadow = clear.get();
  }
  Sgraphutils::PaintControlByTemplate(cache, shadow, Rect(0, 0, in.Cache.cx, in.Cache.cy),
                                      Rect(0, 0, in.Image.cx, in.Image.cy), plan.Margins, plan.Limits,
                                      plan.SideModes, false, false);
  for (const Bf::TacShadowCorner& c : plan.Corners)
    Salphagraph::FillTransPixels32(cache, shadow, c.Target, c.Source, c.MaskIndex, m, c.Code);
  if (!plan.Mode1) return picture;
  if (title) title();
  if (Bf::NeedsOldSkinCorrection(true, Sconst::x64woAero, m->Tables.CompanionSkinData.SkinVersion)) {
    GdiFlush();
    for (Integer y = 0; y < cache->Height(); ++y) {
      auto* row = static_cast<uint32_t*>(cache->ScanLine(y));
      for (Integer x = 0; x < cache->Width(); ++x) row[x] = Bf::CorrectOldSkinPixel(row[x]);
    }
  }
  return shadow;
}

}  // namespace Sborderform
