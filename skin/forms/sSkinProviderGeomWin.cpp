// Frame geometry of a skinned form and the provider's title layout: the
// snapshot of the form, its window and the skin goes to the portable
// geometry (sFrameGeometry), which decides every size.
#include "skin/forms/sSkinProviderWin.h"

#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/acTitleBarWin.h"
#include "skin/forms/sBorderFormWin.h"
#include "skin/forms/sFrameGeometryWin.h"
#include "skin/forms/sSysMenuWin.h"

using Sframegeometry::TacButtonRec;
using Sframegeometry::TacFormBorder;
using Sframegeometry::TacFrameInput;
using Sframegeometry::TacTitleButtons;
using Sframegeometry::TacTitleLayout;
using Sframegeometry::TacUserButton;

namespace {

bool IsToolStyle(TFormBorderStyle s) {
  return s == bsToolWindow || s == bsSizeToolWin;
}

// The cast maps by ordinal, so TFormBorderStyle and TacFormBorder must list their styles in the
// same order. Reordering or inserting in one alone would still compile and pick the wrong border.
TacFormBorder FormBorderOf(TFormBorderStyle s) {
  return static_cast<TacFormBorder>(s);
}

// The snapshot of a bare window: style, state and system metrics.
TacFrameInput WindowInput(HWND wnd, TacBorderForm* borderWin) {
  // Only facts the window, the system and the skin can give are filled in. The form's own
  // properties (border style, border icons, menu height) keep the record's defaults, so callers
  // that need those go through FrameInputOf instead.
  TacFrameInput f;
  // Asked about the border window alone: its owner's window tells.
  if (!wnd && borderWin) wnd = borderWin->OwnerHandle();
  // With neither a handle nor a border window to supply one, the window fields keep their defaults
  // and only the system metrics are real.
  if (wnd) ReadWindow(f, wnd);
  ReadSystemMetrics(f);
  f.ExtBorders = borderWin != nullptr;
  if (f.ExtBorders) {
    // The owner's own manager wins over the program's default one. Only when both are missing is
    // HasManager cleared, and the two skin sizes then stay at their defaults.
    TsSkinManager* own = borderWin->Owner() ? borderWin->Owner()->Manager() : nullptr;
    if (TsSkinManager* m = own ? own : Sskinmanager::DefaultManager) {
      f.SkinBorderWidth = m->CompanionSkinData.FrameWidth;
      f.TitleHeight = m->CompanionSkinData.FrameTitleHeight;
    } else {
      f.HasManager = false;
    }
  }
  return f;
}

// The title and border differences need the owner's border style and
// taller maximized title, which the bare window does not tell.
TacFrameInput OwnerInput(TacBorderForm* borderWin) {
  TacFrameInput f;
  if (borderWin->Owner() && borderWin->Owner()->FrameInput(f)) {
    // Asked while the border window is being made, before the owner holds it.
    f.ExtBorders = true;
    return f;
  }
  return WindowInput(nullptr, borderWin);
}

// Copies the four fields the portable geometry works on. Animation and mouse state, such as
// ButtonState and GlowIdent, stays behind in the caption button.
TacButtonRec RecOf(const TsCaptionButton& b) {
  TacButtonRec r;
  r.ImageIndex = b.SkinImageIndex;
  r.BigImage = b.BigImage;
  r.Rect = b.ButtonRect;
  r.HitTestCode = b.HitTestCode;
  return r;
}

// The reverse of RecOf, and it must cover the same fields: one added there but not here would be
// computed and then lost. Fields outside the four are left alone, so a new layout does not disturb
// a button that is hot or pressed.
void Store(TsCaptionButton& b, const TacButtonRec& r) {
  b.SkinImageIndex = r.ImageIndex;
  b.BigImage = r.BigImage;
  b.ButtonRect = r.Rect;
  b.HitTestCode = r.HitTestCode;
}

}  // namespace

namespace Sframegeometry {

// Takes a fresh snapshot on each call and caches nothing, so a size asked for after a style, state
// or skin change is current. The buttons flag says whether the title's buttons and icon matter:
// with false they all count as hidden and disabled, which suits the sizes that do not depend on
// them. The provider must not be null, though its form, window, skin data and manager may be.
TacFrameInput FrameInputOf(TsSkinProvider* p, bool buttons) {
  TacFrameInput f;
  TCustomForm* form = p->Form();
  HWND wnd = p->FormHandle();
  if (wnd) ReadWindow(f, wnd);
  ReadSystemMetrics(f);
  if (form) {
    f.BorderStyle = FormBorderOf(form->BorderStyle());
    f.WindowStateMinimized = form->WindowState() == wsMinimized;
    f.MdiChild = form->FormStyle() == fsMDIChild;
    f.MdiForm = form->FormStyle() == fsMDIForm;
    f.MainForm = Forms::Application && Forms::Application->MainForm() == form;
    f.FormWidth = form->Width();
    f.FormHeight = form->Height();
    // BorderWidth is a non-client border the frame paints.
    f.FormBorderWidth = form->BorderWidth();
    const TBorderIcons icons = form->BorderIcons();
    f.BiSystemMenu = icons.Contains(biSystemMenu);
    f.BiMinimize = icons.Contains(biMinimize);
    f.BiMaximize = icons.Contains(biMaximize);
    f.BiHelp = icons.Contains(biHelp);
  }
  f.SkinDataSkinned = p->SkinData && p->SkinData->Skinned();
  f.ExtBorders = p->BorderWindow != nullptr;
  f.MaxTitleTaller = p->MaxTitleTaller;
  f.MenuHeight = p->MenuHeight();
  // Lines are counted only for a menu that has height; a form without one gets 0 and GetLinesCount
  // is not called.
  f.MenuLines = f.MenuHeight > 0 ? p->GetLinesCount() : 0;
  f.HasSysMenuObject = p->SysMenu != nullptr;
  // The button states come from the SysMenu object, so before it exists the snapshot shows no
  // buttons even when they were asked for. TitleSlotsOf therefore prepares the form before it
  // takes its snapshot.
  if (buttons && p->SysMenu && form) {
    f.VisibleClose = p->SysMenu->VisibleClose();
    f.VisibleMax = p->SysMenu->VisibleMax();
    f.VisibleMin = p->SysMenu->VisibleMin();
    f.EnabledMax = p->SysMenu->EnabledMax();
    f.EnabledMin = p->SysMenu->EnabledMin();
    f.EnabledRestore = p->SysMenu->EnabledRestore();
  } else {
    f.VisibleClose = f.VisibleMax = f.VisibleMin = false;
    f.EnabledMax = f.EnabledMin = f.EnabledRestore = false;
  }
  f.GripRightBottom = p->GripMode == gmRightBottom;
  if (p->TitleIcon) {
    f.TitleIconWidth = p->TitleIcon->Width;
    f.TitleIconHeight = p->TitleIcon->Height;
  }
  f.IconVisible = buttons && p->IconVisible();
  TsSkinManager* m = p->Manager();
  f.HasManager = m != nullptr;
  if (m) {
    f.ManagerDesigning = m->ComponentState().Contains(csDesigning);
    ReadSkinValues(f, m->Tables, buttons);
  } else {
    // Tells the geometry that no skin values were read; UpdateIconsIndexes leaves the stored image
    // indexes as they are in this case.
    f.GlobalInfoValid = false;
  }
  return f;
}

// The result is a copy: changes the geometry makes to it reach the provider only through
// StoreButtons.
TacTitleButtons ButtonsOf(const TsSkinProvider* p) {
  TacTitleButtons b;
  b.Min = RecOf(p->ButtonMin);
  b.Max = RecOf(p->ButtonMax);
  b.Close = RecOf(p->ButtonClose);
  b.Help = RecOf(p->ButtonHelp);
  b.ChildMin = RecOf(p->ChildMinButton);
  b.ChildMax = RecOf(p->ChildMaxButton);
  b.ChildClose = RecOf(p->ChildCloseButton);
  return b;
}

void StoreButtons(TsSkinProvider* p, const TacTitleButtons& b) {
  Store(p->ButtonMin, b.Min);
  Store(p->ButtonMax, b.Max);
  Store(p->ButtonClose, b.Close);
  Store(p->ButtonHelp, b.Help);
  Store(p->ChildMinButton, b.ChildMin);
  Store(p->ChildMaxButton, b.ChildMax);
  Store(p->ChildCloseButton, b.ChildClose);
}

// Entry i always describes title button i, hidden and disabled ones included. CalcItems writes the
// rectangles back by that index, so skipping an entry here would shift the results onto the wrong
// buttons.
std::vector<TacUserButton> UserButtonsOf(const TsSkinProvider* p) {
  std::vector<TacUserButton> users;
  if (!p->TitleButtons) return users;
  for (Integer i = 0; i < p->TitleButtons->Count(); ++i) {
    const TsTitleButton* t = p->TitleButtons->Item(i);
    TacUserButton u;
    u.Visible = t->Visible;
    u.Enabled = t->Enabled;
    u.UseSkinData = t->UseSkinData;
    // A missing or empty glyph counts as width 0; UserButtonWidth measures by the same rule.
    u.GlyphWidth = t->Glyph && !t->Glyph->Empty() ? t->Glyph->Width() : 0;
    u.Rec = RecOf(t->BtnData);
    users.push_back(u);
  }
  return users;
}

// The title elements a provider's own title shows, false when its title
// has none to test.
static bool TitleSlotsOf(TsSkinProvider* p, TacFrameInput& f, TacSlotInput& in) {
  // The border window tests its own title.
  if (p->BorderWindow) return false;
  // PrepareForm may create the system menu, but need not, hence the second test. A hit test can
  // therefore prepare the form as a side effect.
  if (!p->SysMenu) p->PrepareForm();
  if (!p->SysMenu) return false;
  f = FrameInputOf(p, true);
  in = SlotInputOf(f, ButtonsOf(p), UserButtonsOf(p), Sskinprovider::TitleBarItemsOf(p));
  return true;
}

// Returns the hit-test code of the title element at pt, or -1 when the title cannot be tested or
// no element answers. A code of 0 or below from SlotCode is folded into the same -1, so callers
// need only one test.
Integer TitleCodeAt(TsSkinProvider* p, TPoint pt) {
  TacFrameInput f;
  TacSlotInput in;
  if (!TitleSlotsOf(p, f, in)) return -1;
  TacSlotState st;
  st.CloseCode = HaveSysMenu(f) ? Ht::Close : Ht::Nowhere;
  st.EnabledMax = f.EnabledMax;
  st.EnabledMin = f.EnabledMin;
  st.EnabledRestore = f.EnabledRestore;
  st.Iconic = f.Iconic;
  const Integer code = SlotCode(TitleSlotAt(in, pt), in, st);
  return code > 0 ? code : -1;
}

}  // namespace Sframegeometry

namespace Sskinprovider {

// Gives the element's slot number, where TitleCodeAt gives its hit-test code, and does not look at
// enabled states. A title that cannot be tested gives 0.
Integer TitleElementAt(TsSkinProvider* AProvider, TPoint P) {
  Sframegeometry::TacFrameInput f;
  Sframegeometry::TacSlotInput in;
  if (!Sframegeometry::TitleSlotsOf(AProvider, f, in)) return 0;
  return Sframegeometry::TitleSlotAt(in, P).Number;
}

// A null Handle with a border window measures the owner's window; a Handle that is given takes
// precedence over it.
Integer SysBorderWidth(HWND Handle, TacBorderForm* BorderWin, bool UseSkin) {
  return Sframegeometry::SysBorderWidth(WindowInput(Handle, BorderWin), UseSkin);
}

Integer SysBorderHeight(HWND Handle, TacBorderForm* BorderWin, bool UseSkin) {
  return Sframegeometry::SysBorderHeight(WindowInput(Handle, BorderWin), UseSkin);
}

Integer SysCaptHeight(TCustomForm* Form) {
  // The metrics the frame layout reads: read once for good, they would
  // outlive a change of the title font.
  TacFrameInput f;
  Sframegeometry::ReadSystemMetrics(f);
  // A tool window has the small caption, except while minimised, when it gets the normal one. A
  // form whose handle is not allocated yet counts as not minimised.
  if (Form && IsToolStyle(Form->BorderStyle()) && !(Form->HandleAllocated() && IsIconic(Form->Handle())))
    return f.CySmCaption;
  return f.CyCaption;
}

Integer SkinTitleHeight(TacBorderForm* BorderWin) {
  return Sframegeometry::SkinTitleHeight(WindowInput(nullptr, BorderWin));
}

Integer SkinBorderWidth(TacBorderForm* BorderWin) {
  return Sframegeometry::SkinBorderWidth(WindowInput(nullptr, BorderWin));
}

// Measured on the border window's owner; without a border window both
// differences are 0.
Integer DiffTitle(TacBorderForm* BorderWin) {
  // OwnerInput dereferences the border window, so the null test has to come first.
  return BorderWin ? Sframegeometry::DiffTitle(OwnerInput(BorderWin)) : 0;
}
Integer DiffBorder(TacBorderForm* BorderWin) {
  return BorderWin ? Sframegeometry::DiffBorder(OwnerInput(BorderWin)) : 0;
}

TPoint SkinMenuOffset(TsSkinProvider* AProvider) {
  return Sframegeometry::SkinMenuOffset(Sframegeometry::FrameInputOf(AProvider, false));
}

// A negative index means there is no mask, which counts as unchanged. An index of 0 or more must
// be valid in the manager and its image must have exactly one state: a StateCount of 1 gives true
// and 2 gives false. A missing manager or an invalid index also gives false.
bool IsBorderUnchanged(Integer ImageMaskIndex, TsSkinManager* AManager) {
  if (ImageMaskIndex < 0) return true;
  return AManager && AManager->IsValidImgIndex(ImageMaskIndex) &&
         AManager->Images[ImageMaskIndex].StateCount == 1;
}

bool HaveBorder(TsSkinProvider* AProvider) {
  return Sframegeometry::HaveBorder(Sframegeometry::FrameInputOf(AProvider, false));
}

bool IsGripVisible(TsSkinProvider* AProvider) {
  return Sframegeometry::IsGripVisible(Sframegeometry::FrameInputOf(AProvider, false));
}

// The difference holds on screens with negative coordinates: a window from -1280 to 0 is 1280
// wide. If the call fails, as it does for a null or destroyed window, the width is 0.
Integer GetWindowWidth(HWND Handle) {
  RECT r{};
  return GetWindowRect(Handle, &r) ? r.right - r.left : 0;
}

Integer GetWindowHeight(HWND Handle) {
  RECT r{};
  return GetWindowRect(Handle, &r) ? r.bottom - r.top : 0;
}

Integer GetClientWidth(HWND Handle) {
  RECT r{};
  return GetClientRect(Handle, &r) ? r.right - r.left : 0;
}

Integer GetClientHeight(HWND Handle) {
  RECT r{};
  return GetClientRect(Handle, &r) ? r.bottom - r.top : 0;
}

}  // namespace Sskinprovider

// This and the sizes below each build a whole snapshot, window and skin reads included. Code that
// needs several of them at once does better to take one FrameInputOf and ask the geometry
// directly, as CalcItems does.
Integer TsSkinProvider::BorderWidth(bool UseSkin) {
  return Sframegeometry::BorderWidth(Sframegeometry::FrameInputOf(this, false), UseSkin);
}

Integer TsSkinProvider::BorderHeight(bool UseSkin) {
  return Sframegeometry::BorderHeight(Sframegeometry::FrameInputOf(this, false), UseSkin);
}

Integer TsSkinProvider::CaptionHeight(bool UseSkin) {
  return Sframegeometry::CaptionHeight(Sframegeometry::FrameInputOf(this, false), UseSkin);
}

Integer TsSkinProvider::ActualTitleHeight() {
  return Sframegeometry::ActualTitleHeight(Sframegeometry::FrameInputOf(this, false));
}

Integer TsSkinProvider::ExtraTitleHeight() {
  return Sframegeometry::ExtraTitleHeight(Sframegeometry::FrameInputOf(this, false));
}

Integer TsSkinProvider::HeaderHeight() {
  return Sframegeometry::HeaderHeight(Sframegeometry::FrameInputOf(this, false));
}

Integer TsSkinProvider::CaptionWidth() {
  return Sframegeometry::CaptionWidth(Sframegeometry::FrameInputOf(this, false));
}

TRect TsSkinProvider::ShadowSize() {
  return Sframegeometry::ShadowSize(Sframegeometry::FrameInputOf(this, false));
}

Integer TsSkinProvider::OffsetX() {
  return Sframegeometry::OffsetX(Sframegeometry::FrameInputOf(this, false));
}

Integer TsSkinProvider::OffsetY() {
  return Sframegeometry::OffsetY(Sframegeometry::FrameInputOf(this, false));
}

TPoint TsSkinProvider::FormLeftTop() {
  return Sframegeometry::FormLeftTop(Sframegeometry::FrameInputOf(this, false));
}

// The close button's record stands in for the whole row, so the height follows its image.
Integer TsSkinProvider::ButtonHeight() {
  return Sframegeometry::ButtonHeight(Sframegeometry::FrameInputOf(this, true), RecOf(ButtonClose));
}

Integer TsSkinProvider::SysButtonsCount() {
  return Sframegeometry::SysButtonsCount(Sframegeometry::FrameInputOf(this, true));
}

Integer TsSkinProvider::SysButtonWidth(const TsCaptionButton& Btn) {
  return Sframegeometry::SysButtonWidth(Sframegeometry::FrameInputOf(this, true), RecOf(Btn));
}

// Only the glyph width is passed on; the rest of the record keeps its defaults. A null Btn is
// measured like a button without a glyph.
Integer TsSkinProvider::UserButtonWidth(TsTitleButton* Btn) {
  TacUserButton u;
  if (Btn) u.GlyphWidth = Btn->Glyph && !Btn->Glyph->Empty() ? Btn->Glyph->Width() : 0;
  return Sframegeometry::UserButtonWidth(Sframegeometry::FrameInputOf(this, true), u);
}

Integer TsSkinProvider::TitleBtnsWidth() {
  return Sframegeometry::TitleBtnsWidth(Sframegeometry::FrameInputOf(this, true),
                                        Sframegeometry::ButtonsOf(this), Sframegeometry::UserButtonsOf(this));
}

Integer TsSkinProvider::BarWidth(Integer ImageMaskIndex) {
  const TacFrameInput f = Sframegeometry::FrameInputOf(this, true);
  // Stays 0 when there is no manager or the index is invalid, so the bar is then measured without
  // an image.
  Integer imageWidth = 0;
  if (TsSkinManager* m = Manager(); m && m->IsValidImgIndex(ImageMaskIndex))
    imageWidth = Sframegeometry::MaskSizeOf(m->Images[ImageMaskIndex], ImageMaskIndex).ImageWidth();
  return Sframegeometry::BarWidth(f, imageWidth, Sframegeometry::ButtonsOf(this),
                                  Sframegeometry::UserButtonsOf(this));
}

// The MDI child's close button serves as the measure for the small buttons, here and in
// SmallButtonHeight.
Integer TsSkinProvider::SmallButtonWidth() {
  return Sframegeometry::SmallButtonWidth(Sframegeometry::FrameInputOf(this, true), RecOf(ChildCloseButton));
}

Integer TsSkinProvider::SmallButtonHeight() {
  return Sframegeometry::SmallButtonHeight(Sframegeometry::FrameInputOf(this, true), RecOf(ChildCloseButton));
}

// Looks at the form's border icons alone, not at the window's real system menu or at the SysMenu
// object, either of which may be missing while this is true.
bool TsSkinProvider::HaveSysMenu() {
  return HostForm && HostForm->BorderIcons().Contains(biSystemMenu);
}

// FrameInputOf calls this when it is asked for the buttons, so the answer must come from the form
// and window directly. Taking such a snapshot here would recurse without end.
bool TsSkinProvider::IconVisible() {
  if (!HostForm || !TitleIcon || !TitleIcon->Visible || !ShowAppIcon()) return false;
  if (HostForm->BorderStyle() != bsSingle && HostForm->BorderStyle() != bsSizeable) return false;
  HWND wnd = FormHandle();
  // FALSE fetches the window's menu without resetting it; a null result means the window has no
  // system menu, and then no icon shows.
  return wnd && GetSystemMenu(wnd, FALSE) != nullptr;
}

// True when the buttons of a maximised MDI child belong in this form's menu bar: the form must be
// the MDI parent and have a menu, and its active child must be maximised with a system menu icon.
// Hit testing and RepaintButton both ask this before they touch the child buttons.
bool TsSkinProvider::MDIButtonsNeeded() {
  if (!Sskinprovider::MaxChildProvider || !HostForm || HostForm->FormStyle() != fsMDIForm ||
      !HostForm->Menu())
    return false;
  TCustomForm* child = HostForm->ActiveMDIChild();
  return child && child->WindowState() == wsMaximized && child->BorderIcons().Contains(biSystemMenu);
}

Integer TsSkinProvider::GetTopCoord() {
  return Sframegeometry::GetTopCoord(Sframegeometry::FrameInputOf(this, false));
}

void TsSkinProvider::UpdateIconsIndexes() {
  // Set ahead of the early return, so it follows the border style even while no skin values are
  // available.
  UseBigButtons = HostForm && (HostForm->BorderStyle() == bsSingle || HostForm->BorderStyle() == bsSizeable);
  const TacFrameInput f = Sframegeometry::FrameInputOf(this, true);
  if (!f.GlobalInfoValid) return;
  TacTitleButtons b = Sframegeometry::ButtonsOf(this);
  Sframegeometry::UpdateIconsIndexes(f, b);
  StoreButtons(this, b);
  UserButtonImageIndex = Sframegeometry::UserButtonImageIndex(f);
}

// Lays out the title on copies of the button records, then writes the results back. The order
// matters: button rectangles and title lines first, then the title bar's limits, then the item
// sizes, and CalcSizes last, because it works from all of these.
void TsSkinProvider::CalcItems() {
  const TacFrameInput f = Sframegeometry::FrameInputOf(this, true);
  TacTitleButtons b = Sframegeometry::ButtonsOf(this);
  std::vector<TacUserButton> users = Sframegeometry::UserButtonsOf(this);
  const TacTitleLayout l = Sframegeometry::CalcItems(f, b, users, titleBar_ != nullptr);
  StoreButtons(this, b);
  // TitleButtons needs no null test: UserButtonsOf returns an empty list without it, and the loop
  // then does not run.
  for (size_t i = 0; i < users.size(); ++i) Store(TitleButtons->Item(Integer(i))->BtnData, users[i].Rec);
  TitleIconRect = l.TitleIconRect;
  TitleMiddleY = l.TitleMiddleY;
  TitleBottom = l.TitleBottom;
  if (titleBar_) {
    titleBar_->ButtonsRight = l.ButtonsRight;
    titleBar_->BarRect = l.BarRect;
    titleBar_->BarMiddleY = l.BarMiddleY;
    // Measured here, in the title font of now (the system's may have
    // changed), the layout gives each item the room it will paint in.
    for (Integer i = 0; i < titleBar_->Items->Count(); ++i) {
      TacTitleBarItem* it = titleBar_->Items->Item(i);
      // Auto-sized items are measured on every layout, fixed ones only while their content extent
      // is still 0. Hidden items are skipped and keep their old size until a layout finds them
      // visible.
      if (it->Visible && (it->AutoSize || it->ContentExtent.cx == 0)) it->UpdateSize(!it->AutoSize);
    }
    titleBar_->CalcSizes();
  }
}
