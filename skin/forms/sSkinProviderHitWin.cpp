// Hit testing, title buttons and rmBorder dragging of a skinned form.
#include "skin/forms/sSkinProviderWin.h"

#include <utility>

#include "classlib/win/Controls.h"
#include "skin/core/AcntutilsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/forms/SkinFormsHelpersWin.h"
#include "skin/forms/acTitleBarWin.h"
#include "skin/forms/sAnimationsWin.h"
#include "skin/forms/sBlendMoveWin.h"
#include "skin/forms/sBorderFormWin.h"
#include "skin/forms/sFormSizing.h"
#include "skin/forms/sFrameGeometry.h"
#include "skin/forms/sFramePaint.h"
#include "skin/forms/sSkinMenusWin.h"
#include "skin/forms/sSysMenuWin.h"
#include "skin/forms/sTitleFade.h"
#include "skin/graphics/acGlowWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraph.h"

using Skinformshelpers::IsMdiChild;

namespace Fs = Sformsizing;
namespace Ht = Sframegeometry::Ht;
using Sskinprovider::TitleBtnDown;

namespace {

// The glow round a title button goes, if it has one.
void HideButtonGlow(TsCaptionButton& rec) {
  if (rec.GlowIdent >= 0) Acglow::HideGlow(rec.GlowIdent);
  rec.GlowIdent = -1;
}

// The element the left button went down on, and on which form (one mouse
// for the program).
Integer PressedCode = 0;
const TsSkinProvider* PressedBy = nullptr;
// The border drag counts from where the button went down.
bool DragAnchored = false;
// The provider whose form the border drag runs on: the drag ends with it.
const TsSkinProvider* DragOwner = nullptr;
// The window the drag took the capture for.
HWND DragWnd = nullptr;
// The border drag's arithmetic runs on the portable record; the unit's
// drag state (read by the frame drawing) follows it.
Fs::TBorderDrag LoadDrag() {
  const Sskinprovider::TacBorderDrag& b = Sskinprovider::BorderDrag;
  Fs::TBorderDrag d;
  d.InProcess = b.bInProcess;
  d.Capture = b.bCapture;
  d.Moving = b.bMode;
  d.Direction = b.nDirection;
  d.Left = b.nleft;
  d.Top = b.ntop;
  d.Right = b.nright;
  d.Bottom = b.nbottom;
  d.X = b.nX;
  d.Y = b.nY;
  d.MinWidth = b.nMinWidth;
  d.MinHeight = b.nMinHeight;
  d.Anchored = DragAnchored;
  return d;
}

void StoreDrag(const Fs::TBorderDrag& d) {
  Sskinprovider::TacBorderDrag& b = Sskinprovider::BorderDrag;
  b.bInProcess = d.InProcess;
  b.bCapture = d.Capture;
  b.bMode = d.Moving;
  b.nDirection = d.Direction;
  b.nleft = d.Left;
  b.ntop = d.Top;
  b.nright = d.Right;
  b.nbottom = d.Bottom;
  b.nX = d.X;
  b.nY = d.Y;
  b.nMinWidth = d.MinWidth;
  b.nMinHeight = d.MinHeight;
  DragAnchored = d.Anchored;
}

// A point packed into lParam, each half signed (screens left of and above
// the primary one have negative coordinates).
TPoint MsgPoint(const TMessage& M) {
  return {int16_t(LOWORD(DWORD(M.LParam))), int16_t(HIWORD(DWORD(M.LParam)))};
}

TPoint ClientToScreenPt(HWND h, TPoint p) {
  POINT q{p.X, p.Y};
  ClientToScreen(h, &q);
  return {q.x, q.y};
}

TsCaptionButton* SysRecord(TsSkinProvider* P, Integer Code) {
  switch (Code) {
    case Ht::MinButton:
      return &P->ButtonMin;
    case Ht::MaxButton:
      return &P->ButtonMax;
    case Ht::Close:
      return &P->ButtonClose;
    case Ht::Help:
      return &P->ButtonHelp;
    case Ht::ChildClose:
      return &P->ChildCloseButton;
    case Ht::ChildRestore:
      return &P->ChildMaxButton;
    case Ht::ChildMin:
      return &P->ChildMinButton;
    default:
      return nullptr;
  }
}

TsTitleButton* UserButton(TsSkinProvider* P, Integer Code) {
  if (!P->TitleButtons || Code < Ht::UserButton || Code >= Ht::BarItem) return nullptr;
  const Integer i = Code - Ht::UserButton;
  return i < P->TitleButtons->Count() ? P->TitleButtons->Item(i) : nullptr;
}

TsCaptionButton* Record(TsSkinProvider* P, Integer Code) {
  if (TsCaptionButton* r = SysRecord(P, Code)) return r;
  if (TsTitleButton* b = UserButton(P, Code)) return &b->BtnData;
  return nullptr;
}

// Maximize acts when enabled, or as restore on a maximised form.
bool MaxCanAct(TsSkinProvider* P) {
  if (!P->SysMenu) return false;
  HWND h = P->FormHandle();
  return P->SysMenu->EnabledMax() || (h && IsZoomed(h) && P->SysMenu->EnabledRestore());
}

// The pointer is on the title element Code of the form now.
bool PointerStaysOn(TsSkinProvider* P, Integer Code) {
  HWND h = P->FormHandle();
  if (!h || !Fs::IsHotCode(Code)) return false;
  POINT c{};
  if (!GetCursorPos(&c)) return false;
  TMessage m{};
  m.Msg = WM_NCHITTEST;
  m.LParam = MAKELPARAM(c.x, c.y);
  return P->HTProcess(m) == Code;
}

Fs::TTitleMouse Machine(TsSkinProvider* P) {
  Fs::TTitleSink sink;
  sink.SetState = [P](Integer code, Integer state) {
    if (TsCaptionButton* r = Record(P, code)) r->ButtonState = state;
    if (code >= Ht::BarItem) P->SetItemState(code, state);
    // A user button shows its hint while hot, not while pressed.
    if (TsTitleButton* b = UserButton(P, code)) {
      if (state == 1)
        Sskinprovider::ShowTitleButtonHint(b);
      else
        Sskinprovider::HideTitleButtonHint(b);
    }
  };
  sink.Repaint = [P](Integer code) { P->RepaintButton(code); };
  sink.CanPress = [P](Integer code) {
    if (code == Ht::MaxButton) return MaxCanAct(P);
    if (code == Ht::ChildRestore) return P->SysMenu && P->SysMenu->EnabledMax();
    // A tab switches on the press and holds nothing.
    if (TacTitleBarItem* item = P->TitleBarItem(code)) return item->Style != bsTab;
    return true;
  };
  // Another form's pressed element is none of this form's.
  static Integer noneHere;
  noneHere = 0;
  return Fs::TTitleMouse(P->HotHitCode, TitleBtnDown, PressedBy == P ? PressedCode : noneHere, sink);
}

void EndPress() {
  TitleBtnDown = false;
  PressedCode = 0;
  PressedBy = nullptr;
}

LRESULT SysCommand(HWND h, WPARAM cmd, LPARAM lp = 0) {
  return SendMessageA(h, WM_SYSCOMMAND, cmd, lp);
}

HWND ActiveMdiChildWnd() {
  TsSkinProvider* main = Sskinprovider::MDIProvider();
  if (!main || !main->Form()) return nullptr;
  TCustomForm* child = main->Form()->ActiveMDIChild();
  return child && child->HandleAllocated() ? child->Handle() : nullptr;
}

// The hit-test input of a provider at its present size and state.
Fs::THitInput HitInput(TsSkinProvider* P) {
  Fs::THitInput in;
  HWND h = P->FormHandle();
  TCustomForm* form = P->Form();
  TacBorderForm* bw = P->BorderWindow;
  RECT wr{};
  GetWindowRect(h, &wr);
  in.Width = wr.right - wr.left;
  in.Height = wr.bottom - wr.top;
  const LONG style = GetWindowLongA(h, GWL_STYLE);
  in.Sizable = !IsZoomed(h) && (style & WS_THICKFRAME) != 0 && !bw;
  in.EdgeWidth = Sskinprovider::SysBorderWidth(h, bw, true);
  in.EdgeTop = Sskinprovider::SysBorderHeight(h, bw, false);
  in.BandBorder = Sskinprovider::SysBorderHeight(h, bw, true);
  in.SysCaptHeight = Sskinprovider::SysCaptHeight(form);
  in.CaptionHeightSys = P->CaptionHeight(false);
  in.MenuHeight = P->MenuHeight();
  in.MenuLines = in.MenuHeight > 0 ? P->GetLinesCount() : 0;
  in.TitleIconRect = P->TitleIconRect;

  // Title elements: the border window tests its own title.
  if (!bw && !P->SysMenu) P->PrepareForm();
  in.HasSlots = !bw && P->SysMenu;
  if (in.HasSlots) {
    Sframegeometry::TacSlotInput& s = in.Slots;
    s.HasSysMenu = P->HaveSysMenu();
    s.ShowsMax = s.HasSysMenu && P->SysMenu->VisibleMax();
    s.ShowsMin = s.HasSysMenu && P->SysMenu->VisibleMin();
    s.ShowsHelp = s.HasSysMenu && form->BorderIcons().Contains(biHelp);
    s.Close = P->ButtonClose.ButtonRect;
    s.Max = P->ButtonMax.ButtonRect;
    s.Min = P->ButtonMin.ButtonRect;
    s.Help = P->ButtonHelp.ButtonRect;
    if (P->TitleButtons)
      for (Integer i = 0; i < P->TitleButtons->Count(); ++i) {
        TsTitleButton* b = P->TitleButtons->Item(i);
        Sframegeometry::TacUserButton u;
        u.Visible = b->Visible;
        u.Enabled = b->Enabled;
        u.Rec.Rect = b->BtnData.ButtonRect;
        s.Users.push_back(u);
      }
    s.Items = Sskinprovider::TitleBarItemsOf(P);
    in.SlotState.CloseCode = Ht::Close;
    in.SlotState.EnabledMax = P->SysMenu->EnabledMax();
    in.SlotState.EnabledMin = P->SysMenu->EnabledMin();
    in.SlotState.EnabledRestore = P->SysMenu->EnabledRestore();
    in.SlotState.Iconic = IsIconic(h) != 0;
  }

  if (in.MenuLines > 0 && P->MDIButtonsNeeded()) {
    const TRect sh = P->ShadowSize();
    in.MdiButtons = true;
    in.ChildShift = {sh.Left + Sskinprovider::DiffBorder(bw), sh.Top + Sskinprovider::DiffTitle(bw)};
    in.ChildClose = P->ChildCloseButton.ButtonRect;
    in.ChildRestore = P->ChildMaxButton.ButtonRect;
    in.ChildMin = P->ChildMinButton.ButtonRect;
  }

  // The grip (and the emulated scroll bars' size box, once the form has
  // them: they come with the scroll-bar wrapper).
  in.GripShown = Sskinprovider::IsGripVisible(P);
  TsSkinManager* m = P->Manager();
  const Integer grip = m ? m->FixedIndexes.GripImage : -1;
  in.GripValid = m && m->IsValidImgIndex(grip);
  if (in.GripValid) {
    TPoint g = P->RBGripPoint(grip);
    if (bw) {
      const TRect sh = P->ShadowSize();
      g.Y -= Sskinprovider::DiffTitle(bw) + sh.Top;
      g.X -= Sskinprovider::DiffBorder(bw) + sh.Left;
    }
    in.GripCorner = g;
  }
  return in;
}

// Where the system menu drops from the title icon.
TPoint SysMenuPoint(TsSkinProvider* P, bool Skinned) {
  HWND h = P->FormHandle();
  const TPoint lt = P->FormLeftTop();
  const Integer iconH = P->TitleIconRect.Height();
  if (IsMdiChild(P) && Sskinprovider::MDIProvider()) {
    if (Skinned) {
      Integer y = lt.Y + Sskinprovider::SysCaptHeight(P->Form()) + 4;
      if (IsIconic(h)) y -= 16;
      return {lt.X, y};
    }
    return {lt.X, lt.Y + P->CaptionHeight(true) + 4};
  }
  const Integer x = lt.X + Sskinprovider::SysBorderWidth(h, P->BorderWindow, !Skinned);
  return {x,
          lt.Y + P->BorderHeight(true) + iconH + Sskinprovider::SysBorderHeight(h, P->BorderWindow, false)};
}

}  // namespace

// ---------------------------------------------------------------------------

namespace Sskinprovider {

void ShowTitleButtonHint(TsTitleButton* Item) {
  if (!Item || Item->Hint.empty() || Item->HintWnd || !Forms::Application) return;
  auto* owner = dynamic_cast<TsTitleButtons*>(Item->Collection());
  TCustomForm* form = owner && owner->Provider ? owner->Provider->Form() : nullptr;
  // The button alone frees it: owned by the application too, it was freed
  // twice when the program ended with a hint shown.
  auto* hint = new THintWindow(nullptr);
  hint->SetColor(clInfoBk);
  const TRect size = hint->CalcHintRect(800, Item->Hint);
  POINT c{};
  GetCursorPos(&c);
  TRect work;
  acWorkRect(form, work);
  Item->HintWnd = hint;
  Actitlebar::ActivateTitleHint(hint, Fs::TitleHintRect({c.x, c.y}, {size.Width(), size.Height()}, work),
                                Item->Hint);
}

void HideTitleButtonHint(TsTitleButton* Item) {
  if (Item) System::FreeAndNil(Item->HintWnd);
}

}  // namespace Sskinprovider

// ---------------------------------------------------------------------------

TPoint TsSkinProvider::CursorToPoint(Integer X, Integer Y) {
  const TPoint lt = FormLeftTop();
  return {X - lt.X, Y - lt.Y};
}

TPoint TsSkinProvider::RBGripPoint(Integer ImageIndex) {
  TsSkinManager* m = Manager();
  TSize image;
  if (m && m->IsValidImgIndex(ImageIndex)) {
    const TacSkinImage img = Skinpaintmanager::ImageOfOwner(m->Images[size_t(ImageIndex)]);
    image = {img.StateWidth(), img.ImageHeight()};
  }
  HWND h = FormHandle();
  const TRect sh = ShadowSize();
  Integer cw = CaptionWidth();
  Integer ch = Sskinprovider::GetWindowHeight(h) + sh.Top + sh.Bottom;
  if (SkinData && SkinData->CacheBitmap && SkinData->CacheBitmap->Width() > 0) {
    cw = SkinData->CacheBitmap->Width();
    ch = SkinData->CacheBitmap->Height();
  }
  return Fs::GripPoint(cw, ch, image, Sskinprovider::SysBorderWidth(h, BorderWindow, true), sh);
}

Integer TsSkinProvider::HTProcess(TMessage& Message) {
  HWND h = FormHandle();
  if (!h) return HTNOWHERE;
  const TPoint s = MsgPoint(Message);
  return Fs::HitTestAt(HitInput(this), CursorToPoint(s.X, s.Y));
}

void TsSkinProvider::SetHotHT(Integer Code, bool Repaint) {
  if (Code == HotHitCode || !DrawNonClientArea()) return;
  Machine(this).SetHot(Code, Repaint);
}

void TsSkinProvider::SetPressedHT(Integer Code) {
  PressedBy = this;
  if (!Machine(this).SetPressed(Code)) PressedBy = nullptr;
}

void TsSkinProvider::RepaintButton(Integer Code) {
  HWND h = FormHandle();
  if (!h || !SkinData || !SkinData->CacheBitmap) return;
  TsSkinManager* m = Manager();
  if (!m) return;
  const bool child = Code == Ht::ChildClose || Code == Ht::ChildRestore || Code == Ht::ChildMin;
  if (child && !MDIButtonsNeeded()) return;
  if (Code >= Ht::BarItem) {
    RepaintTitleItem(Code);
    return;
  }
  TsCaptionButton* rec = SysRecord(this, Code);
  TsTitleButton* user = UserButton(this, Code);
  if (user && !user->Visible) return;
  if (user) rec = &user->BtnData;
  if (!rec) return;
  if (rec->ButtonState == -1) {
    HideButtonGlow(*rec);
    return;
  }
  // A button of a top form fades while the form is idle, with glowing or
  // a border window.
  TCustomForm* form = Form();
  if (!child && ((m->Effects && m->Effects->GetAllowGlowing()) || BorderWindow) && FormState == 0 && form &&
      !form->Parent() && !IsMdiChild(this)) {
    const Integer state = rec->ButtonState;
    // A user button fades the skin's title-button image, when it uses one.
    if (user) rec->SkinImageIndex = user->UseSkinData ? UserButtonImageIndex : -1;
    const Integer steps = state == 2   ? Stitlefade::PressedSteps
                          : state == 1 ? Stitlefade::HotSteps
                                       : Stitlefade::NormalSteps;
    Sskinprovider::StartSBAnimation(rec, state, steps, state != 0, this, nullptr);
    return;
  }
  if (rec->ButtonRect.Left <= TitleIconRect.Right) return;

  // The image: restore, iconic and disabled looks of the system buttons.
  const bool zoomed = IsZoomed(h) != 0, iconic = IsIconic(h) != 0;
  Integer image = user ? UserButtonImageIndex : rec->SkinImageIndex;
  bool enabled = user ? user->Enabled : true;
  if (Code == Ht::MaxButton && zoomed && rec->BigImage && m->IsValidImgIndex(m->FixedIndexes.NormBtnImage)) {
    image = m->FixedIndexes.NormBtnImage;
  } else if (Code == Ht::ChildRestore) {
    TsSkinProvider* maxChild = Sskinprovider::MaxChildProvider;
    const Integer small = m->FixedIndexes.SmallNormBtnImage;
    if (maxChild && maxChild->Form() && IsZoomed(maxChild->FormHandle()))
      image = m->IsValidImgIndex(small) ? small : m->FixedIndexes.NormBtnImage;
    if (maxChild && maxChild->SysMenu && !maxChild->SysMenu->EnabledRestore()) enabled = false;
  } else if (Code == Ht::ChildMin) {
    TsSkinProvider* maxChild = Sskinprovider::MaxChildProvider;
    if (maxChild && maxChild->SysMenu && !maxChild->SysMenu->EnabledMin()) return;
  } else if (iconic && (Code == Ht::MinButton || Code == Ht::MaxButton)) {
    if (Code == Ht::MinButton) {
      image = m->FixedIndexes.NormBtnImage;
    } else {
      image = m->FixedIndexes.MaxBtnImage;
      if (SysMenu && !SysMenu->EnabledMax()) enabled = false;
    }
  }
  if (!user && SysMenu) {
    if (Code == Ht::MaxButton && !MaxCanAct(this)) enabled = false;
    if (Code == Ht::MinButton && !SysMenu->EnabledMin()) enabled = false;
  }

  TBitmap* cache = SkinData->CacheBitmap;
  const TRect r = rec->ButtonRect;
  // The title behind the button, kept when the title was painted.
  if (ButtonsBackground && ButtonsBackground->Width() > 0) {
    const Integer bx = CaptionWidth() - ButtonsBackground->Width() - 1;
    const Integer w = user ? UserButtonWidth(user) : SysButtonWidth(*rec);
    BitBlt(cache->Canvas()->Handle(), r.Left, r.Top, w, ButtonHeight(), ButtonsBackground->Canvas()->Handle(),
           r.Left - bx, r.Top, SRCCOPY);
  }
  if (m->IsValidImgIndex(image) && (!user || user->UseSkinData)) {
    const Sframepaint::TacButtonLook look =
        Sframepaint::ButtonLook(image, rec->ButtonState, false, FormIsActive, enabled);
    if (look.Draw) {
      if (cache->PixelFormat() != Acraster::pf32bit) cache->SetPixelFormat(Acraster::pf32bit);
      TacRaster t = Acraster::RasterOf(cache);
      const TacBGRaster self{&t, 0, 0, 0, true};
      Salphagraph::DrawSkinGlyph(t, r.TopLeft(), look.State, look.Mode,
                                 Skinpaintmanager::ImageOfOwner(m->Images[size_t(image)]), self);
    }
  }

  // Onto the window.
  TPoint at = r.TopLeft();
  if (BorderWindow) {
    const TRect sh = ShadowSize();
    at.X -= Sskinprovider::DiffBorder(BorderWindow) + sh.Left;
    at.Y -= Sskinprovider::DiffTitle(BorderWindow) + sh.Top;
  }
  if (HDC dc = GetWindowDC(h)) {
    BitBlt(dc, at.X, at.Y, r.Width(), r.Height(), cache->Canvas()->Handle(), r.Left, r.Top, SRCCOPY);
    ReleaseDC(h, dc);
  }

  // Glow round a hot minimize, maximize or close button of a top form, when
  // the skin gives that button a glow.
  const TsSkinData& sd = m->CompanionSkinData;
  const Integer glowSize = Code == Ht::Close       ? sd.CloseGlow
                           : Code == Ht::MaxButton ? sd.MaxGlow
                           : Code == Ht::MinButton ? sd.MinGlow
                                                   : 0;
  const Integer glowMargin = Code == Ht::Close       ? sd.CloseGlowMargin
                             : Code == Ht::MaxButton ? sd.MaxGlowMargin
                                                     : sd.MinGlowMargin;
  if (glowSize > 0 && rec->ButtonState == 1 && m->Effects && m->Effects->AllowGlowing && !IsMdiChild(this) &&
      !(Form() && Form()->Parent()) && m->IsValidImgIndex(image)) {
    if (rec->GlowIdent < 0 || !Acglow::Glow(rec->GlowIdent)) {
      RECT wr{};
      GetWindowRect(h, &wr);
      const TRect sr{r.Left + wr.left, r.Top + wr.top, r.Right + wr.left, r.Bottom + wr.top};
      rec->GlowIdent = Acglow::ShowGlow(sr, sr, "GLOBALINFO", m->Images[size_t(image)].ImageName + "GLOW",
                                        glowMargin, 255, h, m);
    }
  } else {
    HideButtonGlow(*rec);
  }
}

void TsSkinProvider::AC_NCMouseMove(TMessage& Message) {
  const Integer code = HTProcess(Message);
  Message.WParam = WPARAM(code);
  if (Fs::IsHotCode(code)) {
    SetHotHT(code, true);
    Message.Result = 0;
    return;
  }
  SetHotHT(0, true);
  CallPrevWndProc(Message);
}

void TsSkinProvider::DropSysMenu(Integer X, Integer Y) {
  if (!SysMenu) PrepareForm();
  if (!SysMenu) return;
  HWND h = FormHandle();
  TsSkinManager* m = Manager();
  if (m && m->SkinnedPopups()) {
    SysMenu->UpdateItems();
    if (MakeSkinMenu && SysMenu->Items()->Count() > 0 &&
        SysMenu->Items()->Items(0)->Name() == "SkinSelectItem") {
      TMenuItem* item = SysMenu->Items()->Items(0);
      SysMenu->Items()->Delete(0);
      System::Free(item);
      SysMenu->MakeSkinItems();
    }
    // A chosen item (a skin switched off) may free the menu.
    auto* menu = SysMenu;
    const System::TWeakObject menuRef(menu);
    menu->SetWindowHandle(h);
    menu->Popup(X, Y);
    if (menuRef.Get()) menu->SetWindowHandle(nullptr);
    return;
  }
  // The system's own menu, its items set as the skinned title shows them.
  const LONG style = GetWindowLongA(h, GWL_STYLE);
  SetWindowLongA(h, GWL_STYLE, style & ~WS_VISIBLE);
  HMENU menu = GetSystemMenu(h, FALSE);
  auto enable = [menu](UINT cmd, bool on) {
    EnableMenuItem(menu, cmd, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
  };
  const bool iconic = IsIconic(h) != 0;
  enable(SC_RESTORE, SysMenu->VisibleRestore() && SysMenu->EnabledRestore());
  enable(SC_MOVE, SysMenu->EnabledMove() && !iconic);
  enable(SC_SIZE, SysMenu->VisibleSize() && SysMenu->EnabledSize() && Form()->WindowState() == wsNormal);
  enable(SC_MINIMIZE, SysMenu->VisibleMin() && SysMenu->EnabledMin());
  enable(SC_MAXIMIZE, SysMenu->VisibleMax() && SysMenu->EnabledMax());
  enable(SC_CLOSE, SysMenu->VisibleClose());
  SetWindowLongA(h, GWL_STYLE, GetWindowLongA(h, GWL_STYLE) | WS_VISIBLE);
  const UINT cmd = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, X, Y, 0, h, nullptr));
  if (cmd != 0) PostMessageA(h, WM_SYSCOMMAND, cmd, 0);
}

void TsSkinProvider::StartMove(Integer X, Integer Y) {
  HWND h = FormHandle();
  if (ResizeMode != rmBorder || !h || !IsWindowEnabled(h)) return;
  Sskinprovider::TacBorderDrag& b = Sskinprovider::BorderDrag;
  b.deskwnd = GetDesktopWindow();
  b.formDC = GetWindowDC(b.deskwnd);
  b.nDC = reinterpret_cast<HDC>(static_cast<INT_PTR>(SaveDC(b.formDC)));
  SetROP2(b.formDC, R2_NOT);
  RECT wr{};
  GetWindowRect(h, &wr);
  Fs::TBorderDrag d = LoadDrag();
  TSizeConstraints* c = Form()->Constraints();
  d.Start({wr.left, wr.top, wr.right, wr.bottom}, {X, Y}, c ? c->MinWidth() : 0, c ? c->MinHeight() : 0);
  StoreDrag(d);
  if (d.Moving)
    DrawFormBorder(d.Left, d.Top);
  else
    DrawFormBorder(0, 0);
}

void TsSkinProvider::StopMove(Integer, Integer) {
  if (ResizeMode != rmBorder) return;
  HWND h = FormHandle();
  Fs::TBorderDrag d = LoadDrag();
  Sskinprovider::TacBorderDrag& b = Sskinprovider::BorderDrag;
  // Erase the frame, give the desktop DC back.
  if (b.formDC) {
    Sskinprovider::EraseBorderFrame();
    RestoreDC(b.formDC, static_cast<int>(reinterpret_cast<INT_PTR>(b.nDC)));
    ReleaseDC(b.deskwnd, b.formDC);
    b.formDC = nullptr;
  }
  RECT wr{};
  GetWindowRect(h, &wr);
  TRect target;
  const bool moves = d.Stop({wr.left, wr.top, wr.right, wr.bottom}, target);
  StoreDrag(d);
  DragOwner = nullptr;
  DragWnd = nullptr;
  // The drag is over before the capture goes: its loss has nothing to end.
  ReleaseCapture();
  if (moves && h) {
    // A child window moves in its parent's coordinates.
    POINT tl{target.Left, target.Top};
    if (HWND parent = GetParent(h); parent && (GetWindowLongA(h, GWL_STYLE) & WS_CHILD))
      ScreenToClient(parent, &tl);
    MoveWindow(h, tl.x, tl.y, target.Width(), target.Height(), TRUE);
  }
}

// ---------------------------------------------------------------------------
// The non-client mouse messages.

namespace {

bool OnNCHitTest(TsSkinProvider* P, TMessage& M) {
  if (P->CreatedAtRunTime) {
    P->CreatedAtRunTime = false;
    P->LoadInit();
  }
  if (P->CaptionHeight(true) == 0 || !P->DrawNonClientArea()) {
    P->CallPrevWndProc(M);
    return true;
  }
  const Integer code = P->HTProcess(M);
  if (IsMdiChild(P) && (code == Ht::MinButton || code == Ht::MaxButton || code == Ht::Close))
    P->CheckSysMenu(true);
  const bool system =
      code == HTNOWHERE || code == HTCLIENT || code == HTCAPTION || code == HTMENU || Fs::IsSizingCode(code);
  if (!system) {
    M.Result = code;
    return true;
  }
  const TPoint s = MsgPoint(M);
  if (Fs::InGripCorner(HitInput(P), P->CursorToPoint(s.X, s.Y), false)) {
    M.Result = HTBOTTOMRIGHT;
    return true;
  }
  P->CallPrevWndProc(M);
  return true;
}

void OnNCLButtonDown(TsSkinProvider* P, TMessage& M) {
  HWND h = P->FormHandle();
  Integer code = Integer(M.WParam);
  TsSkinManager* m = P->Manager();
  if (!P->DrawNonClientArea()) {
    if (code == HTSYSMENU) {
      P->SetHotHT(0, true);
      EndPress();
      const TPoint at = SysMenuPoint(P, false);
      P->DropSysMenu(at.X, at.Y);
      return;
    }
    P->CallPrevWndProc(M);
    return;
  }
  switch (code) {
    case HTSYSMENU: {
      M.Result = 0;
      P->CallPrevWndProc(M);
      if (M.Result != 0) return;
      P->SetHotHT(0, true);
      EndPress();
      if (!(m && m->SkinnedPopups())) {
        Acntutils::Delay(200);
        if (P->SkinData && P->SkinData->GetUpdating()) return;
      }
      const TPoint at = SysMenuPoint(P, true);
      P->DropSysMenu(at.X, at.Y);
      return;
    }
    case HTMENU:
      P->CallPrevWndProc(M);
      return;
    case Ht::MinButton:
    case Ht::MaxButton:
    case Ht::Close:
    case Ht::Help:
    case Ht::ChildClose:
    case Ht::ChildRestore:
    case Ht::ChildMin: {
      TsSkinProvider* maxChild = Sskinprovider::MaxChildProvider;
      if (maxChild && maxChild->SysMenu) {
        if (code == Ht::ChildMin && !maxChild->SysMenu->EnabledMin()) return;
        if (code == Ht::ChildRestore && !maxChild->SysMenu->EnabledRestore()) return;
      }
      P->SetPressedHT(code);
      return;
    }
    default:
      break;
  }
  if (TsTitleButton* b = UserButton(P, code)) {
    P->SetPressedHT(code);
    POINT c{};
    GetCursorPos(&c);
    b->MouseDown(code - Ht::UserButton, mbLeft, TShiftState(), c.x, c.y);
    return;
  }
  if (P->TitleBarItem(code)) {
    P->SetPressedHT(code);
    // The press may have dropped or freed items: the code names the live one.
    if (TacTitleBarItem* item = P->TitleBarItem(code)) {
      POINT c{};
      GetCursorPos(&c);
      item->DoMouseDown(mbLeft, TShiftState(), c.x, c.y);
    }
    return;
  }
  if (IsIconic(h)) {
    P->Form()->Perform(WM_SYSCOMMAND, 0xF012, 0);
    return;
  }
  P->SetHotHT(0, true);
  if (IsZoomed(h)) {
    RECT wr{};
    GetWindowRect(h, &wr);
    const TPoint s = MsgPoint(M);
    if (s.Y - wr.top < Sskinprovider::SysBorderHeight(h, P->BorderWindow, true) + P->CaptionHeight(true)) {
      if (!P->Form()->Active() && IsWindowEnabled(h)) P->Form()->SetFocus();
      return;
    }
  }
  BOOL fullDrag = FALSE;
  SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &fullDrag, 0);
  if (fullDrag && P->ResizeMode == rmBorder && IsWindowEnabled(h) && code != HTMENU) {
    if (code == HTCAPTION) P->CallPrevWndProc(M);
    const bool moving = !Fs::IsSizingCode(code);
    SysCommand(h, moving ? SC_MOVE : SC_SIZE);
    // The edge grabbed is the one the drag sizes, from where the button
    // went down (the cursor may have moved on since).
    const TPoint down = MsgPoint(M);
    Fs::TBorderDrag d = LoadDrag();
    d.SetDirection(code);
    if (!moving) d.Anchor(down);
    StoreDrag(d);
    P->StartMove(down.X, down.Y);
    // A release queued before the capture was taken went to the window
    // under the mouse then: none comes here, the drag ends now.
    const int left = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    if (Sskinprovider::BorderDrag.bInProcess && !(GetAsyncKeyState(left) & 0x8000)) {
      POINT c{};
      GetCursorPos(&c);
      P->StopMove(c.x, c.y);
      EndPress();
    }
    return;
  }
  TsSkinManager* bm = P->Manager();
  const TacBlendOnMoving* blend = bm && bm->AnimEffects ? bm->AnimEffects->BlendOnMoving : nullptr;
  if (fullDrag && code == HTCAPTION && !IsMdiChild(P) && blend && blend->Active && blend->BlendValue < 255 &&
      P->AllowBlendOnMoving && !IsIconic(h)) {
    if (!P->FormIsActive) {
      P->FormIsActive = true;
      if (P->SkinData) P->SkinData->BackgroundStale = true;
    }
    SetFocus(h);
    Sskinprovider::StartBlendOnMoving(Sskinprovider::AnimHost(P).get());
    return;
  }
  P->CallPrevWndProc(M);
}

void DropDrag(TsSkinProvider* P, bool FormGoes);

// The release of the left button over a title element (or, for
// WM_LBUTTONUP, over none).
void OnLButtonUp(TsSkinProvider* P, TMessage& M, bool NonClient) {
  HWND h = P->FormHandle();
  if (!P->DrawNonClientArea() || !IsWindowEnabled(h)) {
    P->CallPrevWndProc(M);
    return;
  }
  const Integer code = NonClient ? Integer(M.WParam) : HTCLIENT;
  Fs::TTitleMouse machine = Machine(P);
  const bool acts = machine.ReleaseActs(code);
  if (NonClient) switch (code) {
      case Ht::MinButton:
        if (acts) {
          EndPress();
          P->SetHotHT(0, true);
          if (Forms::Application && Forms::Application->MainForm() == P->Form()) {
            P->NoAnimation = true;
            SysCommand(h, SC_MINIMIZE);
            P->NoAnimation = false;
          } else {
            SysCommand(h, IsIconic(h) ? SC_RESTORE : SC_MINIMIZE);
          }
          if (P->SkinData) P->SkinData->BackgroundStale = true;
          return;
        }
        EndPress();
        P->SetHotHT(0, true);
        P->CallPrevWndProc(M);
        return;
      case Ht::MaxButton:
        if (!MaxCanAct(P)) {
          EndPress();
          return;
        }
        EndPress();
        P->SetHotHT(0, true);
        if (acts) {
          if (IsMdiChild(P)) Sskinprovider::MaxChildProvider = nullptr;
          SysCommand(h, IsZoomed(h) ? SC_RESTORE : SC_MAXIMIZE);
          if (P->SysMenu) P->SysMenu->UpdateItems(false);
        } else {
          P->CallPrevWndProc(M);
        }
        return;
      case Ht::Close:
        EndPress();
        if (acts) {
          P->ButtonClose.ButtonState = 0;
          System::TWeakObject self(P);
          SysCommand(h, SC_CLOSE);
          // The close may have freed the form and its provider.
          if (!self.Get() || !IsWindow(h)) return;
          if (P->ComponentState().Contains(csDestroying)) return;
          P->KillAnimations();
          if (IsWindowVisible(h) && P->SkinData) {
            P->SkinData->BackgroundStale = true;
            P->SetHotHT(0, true);
          }
        } else {
          P->SetHotHT(0, true);
        }
        return;
      case Ht::Help:
        EndPress();
        P->SetHotHT(0, true);
        if (acts) {
          SysCommand(h, SC_CONTEXTHELP);
          if (P->SysMenu) P->SysMenu->UpdateItems(false);
          SendMessageA(h, WM_NCPAINT, 0, 0);
        }
        return;
      case Ht::ChildClose:
        EndPress();
        if (acts)
          if (HWND c = ActiveMdiChildWnd()) SysCommand(c, SC_CLOSE);
        P->SetHotHT(0, false);
        return;
      case Ht::ChildRestore:
        EndPress();
        if (acts)
          if (HWND c = ActiveMdiChildWnd()) SysCommand(c, SC_RESTORE);
        P->SetHotHT(0, false);
        return;
      case Ht::ChildMin:
        EndPress();
        if (acts) {
          if (TsSkinProvider* main = Sskinprovider::MDIProvider(); main && main->SkinData)
            main->SkinData->BeginUpdate();
          if (HWND c = ActiveMdiChildWnd()) SysCommand(c, SC_MINIMIZE);
        }
        P->SetHotHT(0, true);
        return;
      default:
        if (TsTitleButton* b = UserButton(P, code)) {
          EndPress();
          if (acts) {
            POINT c{};
            GetCursorPos(&c);
            b->MouseUp(code - Ht::UserButton, mbLeft, TShiftState(), c.x, c.y);
          }
          P->SetHotHT(0, true);
          return;
        }
        if (code >= Ht::BarItem && P->TitleBar()) {
          const bool down = TitleBtnDown;
          EndPress();
          if (TacTitleBarItem* item = P->TitleBarItem(code); item && down) {
            POINT c{};
            GetCursorPos(&c);
            item->DoMouseUp(mbLeft, TShiftState(), c.x, c.y);
          }
          // Back to hot when the item is still there under the mouse.
          if (TacTitleBarItem* item = P->TitleBarItem(code); item && P->HotHitCode == code) {
            item->SetState(Actitlebar::StHot);
            P->RepaintButton(code);
          } else {
            P->SetHotHT(code, true);
          }
          return;
        }
        break;
    }
  if (IsIconic(h) && Sskinprovider::MDIProvider()) {
    EndPress();
    POINT c{};
    GetCursorPos(&c);
    P->DropSysMenu(P->FormLeftTop().X + c.x, c.y);
    return;
  }
  if (P->ResizeMode == rmBorder && !IsZoomed(h) && Sskinprovider::BorderDrag.bInProcess) {
    TPoint s = MsgPoint(M);
    if (!NonClient) s = ClientToScreenPt(h, s);
    P->StopMove(s.X, s.Y);
    ReleaseCapture();
    EndPress();
    return;
  }
  // A move or size the system command armed but no press started (the
  // system's full-window dragging off, or the command from the keyboard):
  // the release gives the mouse back.
  DropDrag(P, false);
  EndPress();
  P->CallPrevWndProc(M);
}

void OnNCLButtonDblClk(TsSkinProvider* P, TMessage& M) {
  HWND h = P->FormHandle();
  if (P->ResizeMode == rmBorder && Sskinprovider::BorderDrag.bInProcess) {
    const TPoint s = MsgPoint(M);
    P->StopMove(s.X, s.Y);
    ReleaseCapture();
    Sskinprovider::BorderDrag.bInProcess = false;
  }
  Sskinprovider::BorderDrag.DoStartMove = false;
  const Integer code = Integer(M.WParam);
  if (code == HTCAPTION) {
    const bool iconic = IsIconic(h) != 0;
    const bool canMax = P->SysMenu && (P->SysMenu->EnabledMax() || P->SysMenu->EnabledRestore());
    if ((P->HaveSysMenu() && canMax) || (!P->DrawNonClientArea() && iconic)) {
      SysCommand(h, IsZoomed(h) || iconic ? SC_RESTORE : SC_MAXIMIZE);
      if (P->SysMenu) P->SysMenu->UpdateItems(false);
    } else if (iconic) {
      SysCommand(h, SC_RESTORE);
      if (P->SysMenu) P->SysMenu->UpdateItems(false);
    }
    return;
  }
  if (code == HTSYSMENU) {
    TsSkinManager* m = P->Manager();
    if (!(m && m->SkinnedPopups()) && P->SkinData) P->SkinData->BeginUpdate();
    P->Form()->Close();
    return;
  }
  P->CallPrevWndProc(M);
}

void OnNCRButtonUp(TsSkinProvider* P, TMessage& M) {
  if (!P->DrawNonClientArea() || !P->SkinData || !P->SkinData->Skinned()) {
    P->CallPrevWndProc(M);
    return;
  }
  const Integer code = P->HTProcess(M);
  if (code == HTCAPTION || code == HTSYSMENU) {
    P->SetHotHT(0, true);
    EndPress();
    const TPoint s = MsgPoint(M);
    P->DropSysMenu(s.X, s.Y);
  }
}

void OnMouseMove(TsSkinProvider* P, TMessage& M) {
  P->CallPrevWndProc(M);
  // The mouse is over the client now: the title's hot element goes.
  if (TsSkinManager* dm = Sskinmanager::DefaultManager; dm && !dm->ComponentState().Contains(csDesigning))
    dm->SetActiveControl(nullptr);
  HWND h = P->FormHandle();
  if (P->ResizeMode != rmBorder || !h || !IsWindowEnabled(h)) return;
  Fs::TBorderDrag d = LoadDrag();
  if (!d.InProcess && !d.Capture) return;
  const TPoint s = ClientToScreenPt(h, MsgPoint(M));
  RECT wr{};
  GetWindowRect(h, &wr);
  if (d.InProcess) Sskinprovider::EraseBorderFrame();
  const bool drawn = d.MoveTo(s, {wr.left, wr.top, wr.right, wr.bottom});
  StoreDrag(d);
  if (drawn) {
    if (d.Moving)
      P->DrawFormBorder(d.Left, d.Top);
    else
      P->DrawFormBorder(0, 0);
  }
}

// The capture went elsewhere mid-drag (another window took it, a dialog
// came up, the user switched away, the form's window went), or the drag's
// owner or skin went: the drag ends where it is, the form stays, and the
// next drag of the thread can start. The frame is erased from the points
// it was drawn with: the form may be half gone. Where the form's window
// goes (hidden, minimised or destroyed) what lies under it repaints, the
// frame's part there with it, whether before or after this erase: that part
// is left to the repaint, so the outcome does not hang on which comes first.
void DropDrag(TsSkinProvider* P, bool FormGoes) {
  Sskinprovider::TacBorderDrag& b = Sskinprovider::BorderDrag;
  if (DragOwner != P) return;
  DragOwner = nullptr;
  Fs::TBorderDrag d = LoadDrag();
  if (b.formDC) {
    const HWND h = P->FormHandle();
    RECT wr{};
    if (h && (FormGoes || !IsWindowVisible(h)) && GetWindowRect(h, &wr)) {
      // Only what the window covers repaints: the corners its region cuts
      // away show what lies behind, which the frame was drawn over too.
      HRGN covered = CreateRectRgn(0, 0, 0, 0);
      if (GetWindowRgn(h, covered) != ERROR)
        OffsetRgn(covered, wr.left, wr.top);
      else
        SetRectRgn(covered, wr.left, wr.top, wr.right, wr.bottom);
      ExtSelectClipRgn(b.formDC, covered, RGN_DIFF);
      DeleteObject(covered);
    }
    Sskinprovider::EraseBorderFrame();
    RestoreDC(b.formDC, static_cast<int>(reinterpret_cast<INT_PTR>(b.nDC)));
    ReleaseDC(b.deskwnd, b.formDC);
    b.formDC = nullptr;
  }
  d.InProcess = false;
  d.Capture = false;
  d.Anchored = false;
  StoreDrag(d);
  b.DoStartMove = false;
  // The drag took the capture with the platform's call, not the class
  // library's: it gives it back itself, unless another window has it now.
  if (HWND h = std::exchange(DragWnd, nullptr); h && GetCapture() == h) ReleaseCapture();
}

}  // namespace

void Sskinprovider::EndMouseAction(TsSkinProvider* P) {
  DropDrag(P, false);
  if (PressedBy == P) EndPress();
}

void Sskinprovider::EndBorderDrag(TsSkinProvider* P, bool FormGoes) {
  DropDrag(P, FormGoes);
}

void Sskinprovider::EndMouseActionWithSkin(TsSkinProvider* P) {
  // A title-bar item pressed on the form waits for no release any more.
  if (PressedBy == P && PressedCode >= Ht::BarItem)
    if (TacTitleBarItem* item = P->TitleBarItem(PressedCode)) item->PressPending = false;
  EndMouseAction(P);
  // The element that was pressed or hot shows normal when a skin comes back.
  Machine(P).SetHot(0, false);
}

bool TsSkinProvider::HitMessage(TMessage& Message) {
  // The border window passes its non-client mouse messages on with the
  // code left to the form: its own zones answer.
  if (BorderWindow && Message.WParam == static_cast<WPARAM>(-1) && Message.Msg >= WM_NCMOUSEMOVE &&
      Message.Msg <= WM_NCMBUTTONDBLCLK)
    Message.WParam = static_cast<WPARAM>(BorderWindow->Ex_WMNCHitTest(MsgPoint(Message)));
  switch (Message.Msg) {
    case WM_SYSCOMMAND: {
      // Border mode: moving and sizing only capture the mouse here; the drag
      // runs on the mouse messages.
      const WPARAM cmd = Message.WParam & 0xFFF0;
      HWND h = FormHandle();
      // Without full-window dragging the system's own loop moves the form.
      BOOL fullDrag = FALSE;
      SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &fullDrag, 0);
      if (ResizeMode != rmBorder || !h || !IsWindowEnabled(h) || Sskinprovider::BorderDrag.bInProcess ||
          (cmd != SC_MOVE && cmd != SC_SIZE) || !fullDrag)
        return false;
      if (Message.WParam == 0xF012 && !IsMdiChild(this)) Form()->Repaint();
      SetCapture(h);
      DragOwner = this;
      DragWnd = h;
      Fs::TBorderDrag d = LoadDrag();
      d.Arm(cmd == SC_MOVE);
      StoreDrag(d);
      return true;
    }
    case WM_NCHITTEST:
      return OnNCHitTest(this, Message);
    case WM_NCMOUSEMOVE:
      if (IsWindowEnabled(FormHandle())) {
        if (TsSkinManager* m = Manager()) m->SetActiveControl(FormHandle());
        AC_NCMouseMove(Message);
      } else {
        CallPrevWndProc(Message);
      }
      return true;
    case WM_NCLBUTTONDOWN:
      OnNCLButtonDown(this, Message);
      return true;
    case WM_NCLBUTTONUP:
      OnLButtonUp(this, Message, true);
      return true;
    case WM_LBUTTONUP:
      OnLButtonUp(this, Message, false);
      return true;
    case WM_NCLBUTTONDBLCLK:
      OnNCLButtonDblClk(this, Message);
      return true;
    case WM_NCRBUTTONDOWN:
      if (Message.WParam != HTCAPTION && Message.WParam != HTSYSMENU) CallPrevWndProc(Message);
      return true;
    case WM_NCRBUTTONUP:
      OnNCRButtonUp(this, Message);
      return true;
    case WM_MOUSEMOVE:
      OnMouseMove(this, Message);
      return true;
    case WM_MOUSELEAVE:
    case CM_MOUSELEAVE:
      // The client area is left as the pointer goes onto the title: the
      // element it came onto stays hot (no move tells it again).
      if ((HotHitCode < Ht::BarItem || !BorderWindow) &&
          (Message.LParam == Actitlebar::LeaveForgetsHot || !PointerStaysOn(this, HotHitCode)))
        SetHotHT(-1, true);
      EndPress();
      CallPrevWndProc(Message);
      return true;
    case 0x313: {
      POINT c{};
      GetCursorPos(&c);
      DropSysMenu(c.x, c.y);
      return true;
    }
    default:
      return false;
  }
}
