/*
 * Paints a combo box from its skin and routes its messages. WndProc filters what a read-only box
 * must not see and hands the rest to the shared protocol, which comes back through the Ctl
 * methods; CtlMessage then updates the focus, hover and dropped flags and marks the cache stale.
 * OurPaintHandler rebuilds a stale cache through PrepareCache and copies the parts that the style
 * calls for. DrawItem serves both that cache and the list rows, in each case through canvas_,
 * which must be pointed at a device context first. The drop-down list gets a scroll wrapper that
 * lives no longer than the list's window.
 */
#include "skin/controls/sComboBoxWin.h"

#include <memory>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Graphics.h"
#include "classlib/win/Messages.h"
#include "classlib/win/PublishFamilies.h"
#include "skin/controls/sEditWin.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sMaskData.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/acGlowWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraph.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "skin/hooks/acComboWndWin.h"
#include "skin/hooks/acScrollWin.h"

using Scombobox::TacComboStyle;
using Smessages::SM_ALPHACMD;

// A style's number must mean the same style in both enumerations; a change of order in either one
// stops the build here.
static_assert(int(TacComboStyle::DropDown) == csDropDown && int(TacComboStyle::Simple) == csSimple &&
              int(TacComboStyle::DropDownList) == csDropDownList &&
              int(TacComboStyle::OwnerDrawFixed) == csOwnerDrawFixed &&
              int(TacComboStyle::OwnerDrawVariable) == csOwnerDrawVariable);

namespace {

Acctlprotocol::TacProtocolTraits ComboTraits() {
  Acctlprotocol::TacProtocolTraits t;
  t.SilentKillFocusWhileDestroying = false;
  // The box paints in its own handling: its edit child paints itself while
  // the box is being edited.
  t.OwnsPainting = true;
  t.UnskinnedHover = false;
  return t;
}

const Acctlprotocol::TacProtocolTraits kComboTraits = ComboTraits();

const TsCorners kAllCorners{scLeftTop, scLeftBottom, scRightTop, scRightBottom};

// Clears the window's update region without drawing. If a WM_PAINT were swallowed without this,
// Windows would keep sending it.
void Validate(HWND h) {
  PAINTSTRUCT ps{};
  BeginPaint(h, &ps);
  EndPaint(h, &ps);
}

bool Loading(const TComponent* c) {
  return c->ComponentState().Contains(csLoading);
}

// A read-only box's own messages that never reach the native control.
bool ReadOnlySwallows(const TMessage& m) {
  switch (m.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_SYSCHAR:
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
    case CN_SYSCHAR:
      return Scombobox::ReadOnlyKeySwallowed(uint32_t(m.WParam));
    case WM_CHAR:
      return true;
    // Of the notifications just the opening of the list is held back; closing and selection
    // changes still pass.
    case WM_COMMAND:
    case CN_COMMAND:
      return HIWORD(m.WParam) == CBN_DROPDOWN;
    default:
      return false;
  }
}

// ... and its children's (copying passes).
bool ReadOnlyChildSwallows(UINT msg) {
  switch (msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYUP:
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO:
    case CN_KEYDOWN:
    case CN_CHAR:
    case CN_SYSKEYDOWN:
    case CN_SYSCHAR:
      return true;
    default:
      return false;
  }
}

// Answers true when the value really changed, so that setters repaint for a change and not for an
// equal value.
template <class T>
bool Store(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
TsCustomComboBox::TsCustomComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {
  // The same 16 is registered as the default of DropDownCount in Initialization. The two must stay
  // equal, because a value equal to the registered default is not streamed.
  dropDownCount_ = 16;
  skinData_ = new TsCtrlSkinData(this, true);
  skinData_->KindCode = 3;
  if (skinData_->SkinSection().empty()) skinData_->SetSkinSection("COMBOBOX");
  // The label is handed the skin data, so that has to exist by now; the destructor frees the two
  // in the reverse order.
  boundLabel_ = new TsBoundLabel(this, skinData_);
}

TsCustomComboBox::~TsCustomComboBox() {
  FreeListWrapper();
  System::Free(boundLabel_);
  System::Free(skinData_);
}

void TsCustomComboBox::AfterConstruction() {
  TCustomComboBox::AfterConstruction();
  skinData_->Loaded();
}

// Runs for a box read from a form stream; one created in code gets the same call on its skin data
// from AfterConstruction.
void TsCustomComboBox::Loaded() {
  TCustomComboBox::Loaded();
  skinData_->Loaded();
}

const Acctlprotocol::TacProtocolTraits& TsCustomComboBox::CtlTraits() const {
  return kComboTraits;
}

void TsCustomComboBox::SetDisabledKind(TsDisabledKind v) {
  if (Store(disabledKind_, v)) skinData_->Invalidate(false);
}

void TsCustomComboBox::SetAlignment(TAlignment v) {
  if (Store(alignment_, v)) skinData_->Invalidate(false);
}

void TsCustomComboBox::SetShowButton(bool v) {
  if (Store(showButton_, v)) skinData_->Invalidate(false);
}

void TsCustomComboBox::SetDropDownCount(Integer v) {
  if (v != DropDownCount()) TCustomComboBox::SetDropDownCount(v);
}

// An owner-draw style alone is not enough, a handler must be assigned too. Where this holds,
// DrawItemSkinned leaves the text to the handler, PrepareCache skips the disabled look, and the
// cache is rebuilt at each paint, since what the handler draws can change unnoticed.
bool TsCustomComboBox::UserDrawn() const {
  return Scombobox::IsOwnerDraw(StyleOf()) && bool(OnDrawItem);
}

// The added style makes Windows ask for item sizes and drawing, which arrive in CNMeasureItem and
// CNDrawItem. A simple box is left as the class library set it up.
void TsCustomComboBox::CreateParams(TCreateParams& Params) {
  TCustomComboBox::CreateParams(Params);
  // The items are ours to draw, skinned or not.
  if (Style() == csDropDown || Style() == csDropDownList) Params.Style |= CBS_OWNERDRAWFIXED;
}

void TsCustomComboBox::CreateWnd() {
  TCustomComboBox::CreateWnd();
  skinData_->Loaded();
}

void TsCustomComboBox::DestroyWnd() {
  // The list goes with the window; a new one gets a new wrapper.
  FreeListWrapper();
  TCustomComboBox::DestroyWnd();
}

Integer TsCustomComboBox::GetItemHt() {
  if (Scombobox::IsOwnerDraw(StyleOf()) || !HandleAllocated()) return TCustomComboBox::GetItemHt();
  // Index 0 asks for the height of the list's items; -1 would ask for that of the selection field.
  return Integer(SendMessageA(Handle(), CB_GETITEMHEIGHT, 0, 0));
}

// Successive scalings are kept as one fraction for CNMeasureItem: 3/2 followed by 4/3 gives 12/6,
// twice the size. Windows asks for a fixed item height when the window is created, hence the new
// window after a real change.
void TsCustomComboBox::ChangeScale(Integer M, Integer D) {
  scaleNum_ *= M;
  scaleDen_ *= D;
  TCustomComboBox::ChangeScale(M, D);
  if (M != D && HandleAllocated()) RecreateWnd();
}

bool TsCustomComboBox::Focused() {
  if (HandleAllocated()) {
    const HWND f = GetFocus();
    // The focus window must be non-null before the comparison. A box without an edit child may
    // have a null handle there, which would otherwise match when no window of the thread has the
    // focus.
    if (f && (f == EditHandle() || f == ListHandle())) return true;
  }
  return skinData_->HasFocus;
}

void TsCustomComboBox::Invalidate() {
  // This only switches the flag on, for the case that a child window took the focus; switching it
  // off is left to the WM_KILLFOCUS and CM_EXIT handling.
  if (Focused()) skinData_->HasFocus = true;
  TCustomComboBox::Invalidate();
}

TRect TsCustomComboBox::ButtonRect() {
  return Scombobox::ButtonRect(Width(), Height(), StyleOf(), showButton_, UseRightToLeftAlignment(),
                               GetSystemMetrics(SM_CXVSCROLL));
}

Integer TsCustomComboBox::ButtonHeight() {
  TsSkinManager* m = skinData_->Skinned() ? skinData_->GetSkinManager() : nullptr;
  // Without a skin the index is -1 and the height falls back to 16, the same as for a skin that
  // has no arrow image.
  const Integer i = m ? Integer(m->FixedIndexes.ComboGlyphImage) : -1;
  if (!m || !m->IsValidImgIndex(i)) return Scombobox::ButtonHeight(false, 0);
  return Scombobox::ButtonHeight(true, Smaskdata::HeightOfImage(m->Images[size_t(i)]));
}

Integer TsCustomComboBox::IndexOf(const AnsiString& S) {
  for (Integer i = 0; i < Items()->Count(); ++i)
    if (Items()->Get(i) == S) return i;
  return -1;
}

void TsCustomComboBox::FreeListWrapper() {
  // The list may already be destroyed when this runs, so its handle is tested before its frame
  // style is put back to a plain border.
  if (listHandle_ && IsWindow(listHandle_)) {
    const LONG style = GetWindowLongA(listHandle_, GWL_STYLE);
    SetWindowLongA(listHandle_, GWL_STYLE, (style & ~WS_THICKFRAME) | WS_BORDER);
  }
  if (listWrapper_) {
    TacScrollWnd* w = listWrapper_;
    // The field is cleared before the wrapper is taken down, so a message arriving meanwhile finds
    // no wrapper to use. With listHandle_ null as well, the next WM_CTLCOLORLISTBOX can attach a
    // new one, and a second call here does nothing.
    listWrapper_ = nullptr;
    Acsbutils::UninitializeACScroll(IsWindow(listHandle_) ? listHandle_ : nullptr, true, false, w);
  }
  listHandle_ = nullptr;
}

// Painting ------------------------------------------------------------------
void TsCustomComboBox::PrepareCache() {
  // Builds the picture from back to front: the skinned face over the parent's background, the
  // selected item, the button, and last the disabled look over all of it. A simple box gets the
  // face without item and button, since its edit and list paint themselves.
  TsCommonData* d = skinData_;
  Scommondata::InitCacheBmp(d);
  TBitmap* cache = d->CacheBitmap;
  if (!cache) return;
  const TacComboStyle s = StyleOf();
  const Integer w = Width(), ch = Scombobox::CacheHeight(s, Height(), ItemHeight());
  if (cache->Width() != w || cache->Height() != ch) cache->SetSize(w, ch);
  TCacheInfo ci;
  Scommondata::GetParentCache(d, ci);
  const TPoint pos{Left(), Top()};
  Sgraphutils::PaintItem(d, ci, true, Scommondata::ControlIsActive(d) ? 1 : 0, Rect(0, 0, w, ch), pos, cache,
                         false);
  if (s != TacComboStyle::Simple) {
    const TRect r = Scombobox::EditPartRect(w, ch, ButtonRect(), UseRightToLeftAlignment());
    TOwnerDrawState state{odComboBoxEdit};
    if (Scombobox::EditPartHighlighted(s, Focused() || d->HasFocus))
      state = state + TOwnerDrawState{odSelected, odFocused};
    TCanvas* cc = cache->Canvas();
    cc->Lock();
    // DrawItem draws on canvas_, so canvas_ borrows the cache's device context for this call. The
    // lock holds that context in place meanwhile, and the handle is given back before the unlock.
    canvas_->SetHandle(cc->Handle());
    DrawItem(ItemIndex(), r, state);
    canvas_->SetHandle(nullptr);
    cc->Unlock();
    if (showButton_) PaintButton();
  }
  if (!Enabled() && !UserDrawn()) Salphagraph::BmpDisabledKind(cache, disabledKind_, Parent(), ci, pos);
  d->BackgroundStale = false;
}

// Returns the section whose text colour suits the face now under the arrow: the button's own
// section if its face was painted, the box's if that face still shows. PaintButton needs this when
// it has to draw the arrow itself.
Integer Scombobox::PaintButtonFace(TsSkinManager* m, TBitmap* cache, const TRect& r, Integer state,
                                   Integer boxSection) {
  const auto& f = m->FixedIndexes;
  if (!m->IsValidSkinIndex(f.ComboBtnSection)) return boxSection;
  const TsGeneralData& b = m->Sections[size_t(f.ComboBtnSection)];
  // Active (1) and dropped (2) share the second look, where the section has one; the face of a
  // section with a single state does not change.
  const Integer s = state > 0 && b.StateCount > 1 ? 1 : 0;
  const TsGenState& look = b.StateProps[size_t(s)];
  // Plain means that nothing but the colour would be seen: no gradient, image or transparency, and
  // no texture for this look.
  const bool plain = look.GradientPercent == 0 && look.ImagePercent == 0 && look.Transparency == 0 &&
                     (s == 0 ? f.ComboBtnTexture : f.ComboBtnHotTexture) < 0;
  const TCacheInfo self = Acntutils::MakeCacheInfo(cache, 0, 0);
  if (m->IsValidSkinIndex(boxSection) &&
      ButtonShowsBoxFace(look.Color, plain, Acraster::ColorToRGB(m->Sections[size_t(boxSection)].Color))) {
    // The box's face is already under r: only the button's frame goes over it.
    if (m->IsValidImgIndex(b.BorderImage))
      Salphagraph::DrawSkinRect(cache, r, self, m->Images[size_t(b.BorderImage)], state, true, m);
    return boxSection;
  }
  // The position is r's own in the cache it stands on.
  Sgraphutils::PaintItem(f.ComboBtnSection, "COMBOBTN", self, true, state, r, r.TopLeft(), cache, m,
                         f.ComboBtnTexture, f.ComboBtnHotTexture);
  return f.ComboBtnSection;
}

void TsCustomComboBox::PaintButton() {
  TBitmap* cache = skinData_->CacheBitmap;
  TsSkinManager* m = skinData_->GetSkinManager();
  const TRect r = ButtonRect();
  if (!cache || cache->Empty() || !m || r.IsEmpty()) return;
  // The state picks the face and the arrow alike, so both change together when the list drops or
  // the pointer enters.
  const Integer state = Scombobox::ButtonState(dropped_, Scommondata::ControlIsActive(skinData_));
  const auto& f = m->FixedIndexes;
  const TCacheInfo self = Acntutils::MakeCacheInfo(cache, 0, 0);
  const Integer inkSection = Scombobox::PaintButtonFace(m, cache, r, state, skinData_->SectionIndex);
  if (!m->IsValidImgIndex(f.ComboGlyphImage)) {
    // No arrow image in the skin: the drop button still shows its arrow.
    const TColor c = Sgraphutils::SectionTextColor(m, inkSection, state, clWindowText);
    Sgraphutils::DrawSystemArrow(cache->Canvas(), r, Sgraphutils::TacArrowDir::Down, c);
    return;
  }
  const TsMaskData& md = m->Images[size_t(f.ComboGlyphImage)];
  const TPoint p = Scombobox::GlyphPos(r, Height(), Smaskdata::WidthOfImage(md), ButtonHeight());
  TacRaster target = Acraster::RasterOf(cache);
  TacRaster holder;
  const TacBGRaster bg = Salphagraph::BGOf(self, holder);
  Salphagraph::DrawSkinGlyph(target, p, state, 1, Skinpaintmanager::ImageOfOwner(md), bg);
}

// A null DC means painting straight to the window: one is fetched here and released at the end.
// The early return stands before the fetch, so there is nothing to release on that way out.
void TsCustomComboBox::OurPaintHandler(HDC DC) {
  if (!Showing() || !HandleAllocated()) return;
  TsCommonData* d = skinData_;
  const HWND h = Handle();
  const bool own = !DC;
  const HDC dc = own ? GetDC(h) : DC;
  const TRect button = ButtonRect();
  d->SetUpdating(d->GetUpdating());
  // While an animation runs with a print target set, painting to another device context is held
  // back, so the half-finished state does not reach the screen.
  const bool animationBlocks = Svclutils::InAnimationProcess && d->PrintTargetDC && dc != d->PrintTargetDC;
  if (!d->UpdatingFlag && !animationBlocks) {
    TWinControl* p = Parent();
    // PartlyVisible still holds the last pass's answer here and is renewed below. A box that was
    // cut off last time is thus rebuilt once more when it comes fully into view.
    d->BackgroundStale = d->BackgroundStale || d->PartlyVisible ||
                         (p && Svclutils::GetBoolMsg(p, Smessages::accQueryPartVisible)) || UserDrawn();
    d->PartlyVisible = p && !Acntutils::RectInRect(p->ClientRect(), BoundsRect());
    if (d->BackgroundStale) PrepareCache();
    // The corners go into the cache after a rebuild, which would paint over them, and before the
    // copy.
    Salphagraph::UpdateCorners(d, Scommondata::ControlIsActive(d) ? 1 : 0, kAllCorners);
    if (TBitmap* cache = d->CacheBitmap) {
      const HDC src = cache->Canvas()->Handle();
      const Integer w = Width(), ch = cache->Height();
      // A focused drop-down box gets its 3-pixel border and the button's rectangle; copying the
      // middle as well would wipe out the text that the edit child has painted there.
      switch (Scombobox::CopyPlan(StyleOf(), Focused())) {
        case Scombobox::TacComboCopy::FrameAndButton:
          Sgraphutils::BitBltBorder(dc, 0, 0, w, ch, src, 0, 0, 3);
          BitBlt(dc, button.Left, button.Top, button.Width(), button.Height(), src, button.Left, button.Top,
                 SRCCOPY);
          break;
        case Scombobox::TacComboCopy::FrameOnly:
          Sgraphutils::BitBltBorder(dc, 0, 0, w, ch, src, 0, 0, 3);
          break;
        case Scombobox::TacComboCopy::CacheHeight:
          BitBlt(dc, 0, 0, w, ch, src, 0, 0, SRCCOPY);
          break;
        case Scombobox::TacComboCopy::Whole:
          BitBlt(dc, 0, 0, w, Height(), src, 0, 0, SRCCOPY);
          canvas_->SetHandle(nullptr);
          break;
      }
    }
  }
  if (own) ReleaseDC(h, dc);
}

// Items ---------------------------------------------------------------------
void TsCustomComboBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  if (skinData_->Skinned())
    DrawItemSkinned(Index, Rect, State);
  else
    DrawItemUnskinned(Index, Rect, State);
}

void TsCustomComboBox::DrawItemSkinned(Integer Index, const TRect& Rect, TOwnerDrawState State) {
  const Integer w = Rect.Width(), h = Rect.Height();
  if (w <= 0 || h <= 0) return;
  TsSkinManager* m = skinData_->GetSkinManager();
  // The item is composed in a bitmap of its own size and copied in one go at the end, which avoids
  // flicker. Coordinates inside it start at 0,0, whereas Rect keeps the item's place on canvas_.
  std::unique_ptr<TBitmap> bmp(Sgraphutils::CreateBmp32(w, h));
  if (!bmp) return;
  TCanvas* bc = bmp->Canvas();
  bc->Font()->Assign(Font());
  const bool editPart = State.Contains(odComboBoxEdit);
  const TBitmap* cache = skinData_->CacheBitmap;
  // The parameter Rect hides the function of that name, hence the leading colons.
  const TRect whole = ::Rect(0, 0, w, h);
  Integer section = -1;
  TColor fontColor;
  if (State.Contains(odSelected)) {
    // A negative index means that the skin has no selection section. The highlight colour then
    // fills the item, and further down the text and the focus rectangle are drawn in the ordinary
    // way.
    section = m->GetSkinIndex("SELECTION");
    bc->Brush()->SetColor(m->GetHighLightColor(true));
    if (section < 0) {
      Sgraphutils::FillDC(bc->Handle(), whole, m->GetHighLightColor(true));
    } else {
      TCacheInfo ci;
      if (editPart && cache) {
        ci = Acntutils::MakeCacheInfo(const_cast<TBitmap*>(cache), 0, 0);
      } else {
        // A list row has no cache behind it, so the box's colour stands in for the background.
        ci.Ready = false;
        ci.BackColor = Color();
      }
      Sgraphutils::PaintItem(section, "SELECTION", ci, true, 1, whole, Rect.TopLeft(), bmp.get(), m, -1, -1);
    }
    fontColor = m->GetHighLightFontColor(true);
  } else {
    const TColor c = editPart ? Color() : m->GetActiveEditColor();
    if (editPart && cache)
      BitBlt(bc->Handle(), 0, 0, w, h, const_cast<TBitmap*>(cache)->Canvas()->Handle(), Rect.Left, Rect.Top,
             SRCCOPY);
    else
      Sgraphutils::FillDC(bc->Handle(), whole, c);
    bc->Brush()->SetColor(c);
    fontColor = editPart ? Font()->Color() : m->GetActiveEditFontColor();
  }
  if (!UserDrawn()) {
    const uint32_t flags = Scombobox::ItemTextFlags(UseRightToLeftAlignment(), UseRightToLeftReading());
    bc->Brush()->SetStyle(bsClear);
    // The text of a drop-down box can be typed and match no item, so it is taken from Text() and
    // not looked up by Index.
    if (editPart && Style() == csDropDown) {
      TRect r = whole;
      bc->Font()->SetColor(fontColor);
      Sgraphutils::acDrawText(bc->Handle(), Text(), r, flags);
    } else if (Index >= 0 && Index < Items()->Count()) {
      TRect r = ::Rect(2, 0, w - 2, h);
      if (section < 0) {
        bc->Font()->SetColor(fontColor);
        Sgraphutils::acDrawText(bc->Handle(), Items()->Get(Index), r, flags);
      } else {
        Sgraphutils::acWriteTextEx(bc, Items()->Get(Index).c_str(), true, r, flags, section, true, m);
      }
    }
    if (State.Contains(odFocused) && section < 0) {
      const RECT fr{0, 0, w, h};
      DrawFocusRect(bc->Handle(), &fr);
    }
  } else if (Index >= 0 && Index < Items()->Count()) {
    const HDC keep = canvas_->HandleAllocated() ? canvas_->Handle() : nullptr;
    canvas_->SetHandle(bc->Handle());
    POINT old{};
    // The handler draws at the item's own coordinates. For an item at 3,48 the origin moves there,
    // so that point lands on pixel 0,0 of the bitmap; without the shift the drawing would fall
    // outside it.
    SetWindowOrgEx(bc->Handle(), Rect.Left, Rect.Top, &old);
    OnDrawItem(this, Index, Rect, State);
    SetWindowOrgEx(bc->Handle(), old.x, old.y, nullptr);
    // The handle must be back before the last copy, whose target is canvas_ again.
    canvas_->SetHandle(keep);
  }
  BitBlt(canvas_->Handle(), Rect.Left, Rect.Top, w, h, bc->Handle(), 0, 0, SRCCOPY);
}

void TsCustomComboBox::DrawItemUnskinned(Integer Index, TRect Rect, TOwnerDrawState State) {
  TCanvas* c = canvas_;
  c->Font()->Assign(Font());
  const bool selected = State.Contains(odSelected);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(selected ? clHighlight : Color());
  c->Font()->SetColor(selected ? clHighlightText : Font()->Color());
  c->FillRect(Rect);
  // An index out of range, such as -1 with nothing selected, leaves the filled background and no
  // text.
  if (Index < 0 || Index >= Items()->Count()) return;
  Rect.Left += 2;
  Rect.Right -= 2;
  if (UserDrawn()) {
    OnDrawItem(this, Index, Rect, State);
  } else {
    c->Brush()->SetStyle(bsClear);
    Sgraphutils::acDrawText(c->Handle(), Items()->Get(Index), Rect, Scombobox::ItemTextBase);
  }
  if (State.Contains(odFocused)) {
    // Rect was narrowed by 2 pixels a side for the text; the focus rectangle takes them back and
    // surrounds the full item.
    const RECT fr{Rect.Left - 2, Rect.Top, Rect.Right + 2, Rect.Bottom};
    DrawFocusRect(c->Handle(), &fr);
  }
}

void TsCustomComboBox::CNMeasureItem(TMessage& Message) {
  if (Scombobox::IsOwnerDraw(StyleOf())) {
    MX_INHERITED(Message);
    return;
  }
  auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
  const Integer th = Sgraphutils::GetStringSize(Font()->Handle(), "A").cy;
  // A negative height would become a huge number as UINT, so it is raised to 0 first.
  mi->itemHeight = UINT(std::max<Integer>(0, Scombobox::MeasuredItemHeight(th, scaleNum_, scaleDen_)));
  Message.Result = 1;
}

void TsCustomComboBox::CNDrawItem(TMessage& Message) {
  const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
  // The ODS_ bits are in TOwnerDrawState's order (combo-box edit and
  // default included).
  const TOwnerDrawState st = TOwnerDrawState::FromBits(d->itemState & 0x13FFu);
  canvas_->Lock();
  canvas_->SetHandle(d->hDC);
  // For an empty box Windows sends the item number as all ones, which the cast turns into -1;
  // DrawItem then paints the background without item text.
  DrawItem(Integer(int(d->itemID)), TRect{d->rcItem.left, d->rcItem.top, d->rcItem.right, d->rcItem.bottom},
           st);
  canvas_->SetHandle(nullptr);
  canvas_->Unlock();
  Message.Result = 1;
}

void TsCustomComboBox::WMLButtonDown(TMessage& Message) {
  // The native handling would open the list, so a read-only box takes the focus and stops there.
  if (readOnly_) {
    SetFocus();
    return;
  }
  MX_INHERITED(Message);
}

void TsCustomComboBox::WMLButtonDblClk(TMessage& Message) {
  if (readOnly_) {
    SetFocus();
    DblClick();
    return;
  }
  MX_INHERITED(Message);
}

// Children ------------------------------------------------------------------
void TsCustomComboBox::ComboWndProc(TMessage& Message, HWND ComboWnd) {
  if (readOnly_ && ReadOnlyChildSwallows(Message.Msg)) return;
  const bool skinned = skinData_->Skinned() && !Acctlprotocol::Destroying(this);
  // Either sign of focus counts, since the flag can be set before Windows reports the edit child
  // as focused.
  const bool editMode = Scombobox::EditMode(Focused() || skinData_->HasFocus, Enabled(), readOnly_);
  // Destroying is already part of skinned, so the parameter for it is passed as false.
  if (Scombobox::ChildPaintSuppressed(skinned, false, StyleOf(), editMode)) {
    switch (Message.Msg) {
      case WM_PAINT:
        Validate(ComboWnd);
        return;
      case WM_ERASEBKGND:
      case WM_NCPAINT:
        // A result of 1 tells Windows that the background is done, so it does not erase over the
        // skinned picture.
        Message.Result = 1;
        return;
      default:
        break;
    }
  }
  TCustomComboBox::ComboWndProc(Message, ComboWnd);
}

// Messages ------------------------------------------------------------------
void TsCustomComboBox::WndProc(TMessage& Message) {
  if (Message.Msg == SM_ALPHACMD) {
    switch (Smessages::AlphaCode(Message.WParam)) {
      case Scombobox::accQueryDroppedDown:
        Scommondata::CommonWndProc(Message, skinData_);
        CtlAncestor(Message);
        // The result is set after the ancestor has run, so nothing there can overwrite the answer.
        Message.Result = DroppedDown() ? 1 : 0;
        return;
      case Smessages::accMouseLeave:
        // The command becomes an ordinary leave message, so MouseHover clears the hover state in
        // one place; the command itself then goes on through the protocol.
        Perform(CM_MOUSELEAVE, 0, 0);
        break;
      default:
        break;
    }
  }
  if (readOnly_ && ReadOnlySwallows(Message)) return;
  // Taken before the dispatch, because the message may change it. A skinned box handles
  // CM_FONTCHANGED in GeneralPath, and this test keeps the other path for boxes without a skin.
  const bool skinned = Svclutils::ControlIsReady(this) && skinData_->Skinned(true);
  Acctlprotocol::Dispatch(*this, Message);
  if (!skinned && Message.Msg == CM_FONTCHANGED && !Loading(this)) FontChanged();
  Sedit::FollowControl(this, boundLabel_, disabledKind_, Message.Msg);
}

void TsCustomComboBox::FontChanged() {
  // The height the window reports is set again as the item height, so that the box follows its
  // list items.
  if (Visible()) SetItemHeight(GetItemHt());
  Invalidate();
}

void TsCustomComboBox::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  using Acctlprotocol::TacCmdStep;
  switch (Step) {
    case TacCmdStep::NewSkin:
      Scommondata::CommonWndProc(Message, skinData_);
      // The list is a window of its own, so a new skin has to be passed on to it; a wrapper whose
      // list is gone gets nothing.
      if (listWrapper_ && IsWindow(listHandle_))
        SendMessageA(listHandle_, Message.Msg, Message.WParam, Message.LParam);
      break;
    case TacCmdStep::SkinRemoved:
      Scommondata::CommonWndProc(Message, skinData_);
      // The system colours return only where the user set none of his own.
      if (!skinData_->CustomColor()) SetColor(clWindow);
      if (!skinData_->CustomFont()) Font()->SetColor(clWindowText);
      FreeListWrapper();
      Repaint();
      break;
    default: {
      // Closing the list can change the selection, so the index is noted first and put back if it
      // moved.
      const Integer index = ItemIndex();
      if (HandleAllocated()) SendMessageA(Handle(), CB_SHOWDROPDOWN, FALSE, 0);
      if (ItemIndex() != index) SetItemIndex(index);
      Scommondata::CommonWndProc(Message, skinData_);
      Repaint();
      break;
    }
  }
}

void TsCustomComboBox::MouseHover(TMessage& Message) {
  const bool enter = Message.Msg == CM_MOUSEENTER;
  // While the list is down the hover state is frozen and the button keeps its look.
  if (DroppedDown()) {
    CtlAncestor(Message);
    return;
  }
  // Moving onto the edit child also counts as leaving the box. The pointer is therefore checked
  // against the window rectangle, right and bottom edges excluded, and a leave from within is
  // dropped.
  if (!enter && HandleAllocated()) {
    RECT wr{};
    GetWindowRect(Handle(), &wr);
    const TPoint p = Svclutils::acMousePos();
    if (p.X >= wr.left && p.X < wr.right && p.Y >= wr.top && p.Y < wr.bottom) return;
  }
  if (enter) {
    // A second enter without a leave between them would repaint and start the glow again for
    // nothing.
    if (skinData_->MouseOver) return;
    if (TsSkinManager* m = skinData_->GetSkinManager(); m && HandleAllocated()) m->SetActiveControl(Handle());
  }
  skinData_->MouseOver = enter;
  skinData_->BackgroundStale = true;
  Repaint();
  CtlAncestor(Message);
  Acctlprotocol::HideGlow(skinData_);
  if (enter)
    Scommondata::ShowGlowingIfNeeded(skinData_);
  else
    Acglow::ClearGlows(false);
}

void TsCustomComboBox::GeneralPath(TMessage& Message) {
  // A message that the skin data has settled ends here. Otherwise the native control goes first,
  // so that the repaint below shows the new selection, text or font.
  if (Scommondata::CommonWndProc(Message, skinData_)) return;
  CtlAncestor(Message);
  switch (Message.Msg) {
    case WM_SETFONT:
    case CM_ENABLEDCHANGED:
      Repaint();
      break;
    case CB_SETCURSEL:
    case CM_TEXTCHANGED:
    case CM_CHANGED:
      Acctlprotocol::RepaintStale(*this);
      break;
    case CM_FONTCHANGED:
      FontChanged();
      break;
    default:
      break;
  }
}

bool TsCustomComboBox::CtlMessage(TMessage& Message) {
  TsCommonData* d = skinData_;
  if (Message.Msg == SM_ALPHACMD) {
    // Painting was held back while the parent updated; now the flag is cleared and the box is
    // drawn for the first time since.
    if (Smessages::AlphaCode(Message.WParam) == Smessages::accParentUpdated && d->UpdatingFlag) {
      d->SetUpdating(false);
      Repaint();
      return true;
    }
    GeneralPath(Message);
    return true;
  }
  switch (Message.Msg) {
    case WM_SETFOCUS:
    case CM_ENTER:
      // A box that cannot take the focus leaves its flags alone and goes the general way.
      if (!CanFocus()) break;
      d->HasFocus = true;
      d->MouseOver = false;
      d->BackgroundStale = true;
      CtlAncestor(Message);
      Repaint();
      return true;
    case WM_KILLFOCUS:
    case CM_EXIT:
      // The list is closed while the box still counts as focused; the flags change afterwards and
      // the repaint shows the final state.
      if (HandleAllocated()) SendMessageA(Handle(), CB_SHOWDROPDOWN, FALSE, 0);
      d->HasFocus = false;
      d->MouseOver = false;
      d->BackgroundStale = true;
      CtlAncestor(Message);
      Repaint();
      return true;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      // The pair around the painting clears the update region. The painting itself uses the
      // message's DC or, without one, a DC of the whole window, so the complete box is copied and
      // not just the damaged part.
      BeginPaint(Handle(), &ps);
      if (!Svclutils::InAnimationProcess) OurPaintHandler(reinterpret_cast<HDC>(Message.WParam));
      EndPaint(Handle(), &ps);
      return true;
    }
    case WM_NCPAINT:
      if (Svclutils::InAnimationProcess) OurPaintHandler(nullptr);
      return true;
    case WM_PRINT: {
      d->SetUpdating(false);
      auto* dc = reinterpret_cast<HDC>(Message.WParam);
      OurPaintHandler(dc);
      // Printing needs the full picture, but a focused drop-down box has copied just its frame and
      // button, so the whole cache goes over them.
      if (Style() == csDropDown && d->HasFocus && d->CacheBitmap)
        BitBlt(dc, 0, 0, Width(), Height(), d->CacheBitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
      return true;
    }
    case WM_SETFONT:
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_MOUSEWHEEL:
      d->BackgroundStale = true;
      break;
    case WM_COMMAND:
      if (readOnly_) return true;
      dropped_ = false;
      d->BackgroundStale = true;
      // Painted at once and not by invalidation, so the button comes up as soon as the list is
      // gone.
      OurPaintHandler(nullptr);
      break;
    case CN_COMMAND:
      if (HIWORD(Message.WParam) == CBN_DROPDOWN) {
        // The button shows pressed from the next paint on.
        dropped_ = true;
        d->BackgroundStale = true;
      } else if (HIWORD(Message.WParam) == CBN_CLOSEUP) {
        dropped_ = false;
        d->BackgroundStale = true;
        OurPaintHandler(nullptr);
      }
      break;
    case WM_CTLCOLORLISTBOX:
      // The list's handle becomes known when it first asks for its colours, and the wrapper is
      // attached then. The handle also serves as the mark that this is done, as the message comes
      // again with each painting of the list.
      if (!Loading(this) && !listHandle_) {
        listHandle_ = reinterpret_cast<HWND>(Message.LParam);
        listWrapper_ = System::Create<TacComboListWnd>(listHandle_, nullptr, d->GetSkinManager(), "EDIT",
                                                       true, Style() == csSimple);
      }
      break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      if (Acctlprotocol::Designing(this)) break;
      MouseHover(Message);
      return true;
    default:
      break;
  }
  GeneralPath(Message);
  return true;
}

// Start-up ------------------------------------------------------------------
namespace Scombobox {

void Initialization() {
  using C = TsCustomComboBox;
  // The shared properties are registered on the base class; TsComboBox adds the published ones of
  // an ordinary combo box. DropDownCount is named in that second call because it is already
  // registered here with its own default.
  auto c = Typinfo::Register<C>();
  Publish::Common(c, {"Align", "Anchors"});
  c.Prop("SkinData", &C::SkinData, nullptr)
      .Prop("BoundLabel", &C::BoundLabel, nullptr)
      .Prop("DisabledKind", &C::DisabledKind, &C::SetDisabledKind)
      .Default(Int64(1) << dkBlended)
      .Prop("Alignment", &C::Alignment, &C::SetAlignment)
      .Prop("ReadOnly", &C::ReadOnly, &C::SetReadOnly)
      .Default(0)
      .Prop("DropDownCount", &C::DropDownCount, &C::SetDropDownCount)
      .Default(16);
  auto b = Typinfo::Register<TsComboBox>();
  Publish::ComboBox(b, {"DropDownCount"});
  Publish::Common(b, {"ImeMode"});
  Publish::Redefault(b, "Color", clWindow);
}

void Finalization() {}

}  // namespace Scombobox
