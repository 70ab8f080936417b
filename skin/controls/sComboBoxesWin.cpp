/*
 * Skins an extended combo box, an outer window around an inner combo that the user sees. The face,
 * button and edit part are painted into one cached bitmap, which is copied to the window. WndProc
 * deals with owner drawing and read-only input, then hands over to the shared dispatcher, with
 * CtlMessage and CtlSkinCommand giving this control's answers; ComboWndProc does the same for the
 * child windows. Changes of state set BackgroundStale and redraw, and the next WMPaint rebuilds
 * the cache. The list's scroll wrapper is made when the list first asks for its colours and must
 * go before the window does.
 */
#include "skin/controls/sComboBoxesWin.h"

#include <algorithm>
#include <memory>

#include "classlib/rtl/Filer.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Graphics.h"
#include "classlib/win/Messages.h"
#include "classlib/win/PublishFamilies.h"
#include "skin/controls/acColorPickerWin.h"
#include "skin/controls/sComboBox.h"
#include "skin/controls/sComboBoxWin.h"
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
#include "skin/graphics/sGraphUtils.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "skin/hooks/acComboWndWin.h"
#include "skin/hooks/acEditWndWin.h"
#include "skin/hooks/acScrollWin.h"

using Scomboboxes::TacExStyle;
using Smessages::SM_ALPHACMD;

// The two enumerations must keep the same numbers so that a style can pass between them by a plain
// cast; renumbering either one stops the build here.
static_assert(int(TacExStyle::DropDown) == csExDropDown && int(TacExStyle::Simple) == csExSimple &&
              int(TacExStyle::DropDownList) == csExDropDownList);

namespace {

Acctlprotocol::TacProtocolTraits ComboExTraits() {
  Acctlprotocol::TacProtocolTraits t;
  t.SilentKillFocusWhileDestroying = false;
  // The inner combo paints the box; the box's own painting is the ancestor's.
  t.OwnsPainting = true;
  t.UnskinnedHover = false;
  return t;
}

// CtlTraits returns a reference to this object, so it has to live as long as the controls do and
// is shared by them.
const Acctlprotocol::TacProtocolTraits kComboExTraits = ComboExTraits();

const TsCorners kAllCorners{scLeftTop, scLeftBottom, scRightTop, scRightBottom};

// The skin state's bit that keeps focus messages the ancestor causes from
// coming round again.
constexpr uint16_t kFocusGuard = 0x1000;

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
      // Key presses are judged one by one, so a key the rule does not name still reaches the
      // control. Typed characters below are dropped without a look at which they are.
      return Scomboboxes::ReadOnlyKeySwallowed(uint32_t(m.WParam));
    case WM_CHAR:
      return true;
    default:
      return false;
  }
}

// ... the notifications it answers 1 to.
bool ReadOnlyNotice(const TMessage& m) {
  return (m.Msg == WM_COMMAND || m.Msg == CN_COMMAND) && Scomboboxes::ReadOnlyNotification(HIWORD(m.WParam));
}

// ... and its children's.
bool ReadOnlyChildSwallows(UINT msg) {
  // Cut, paste, clear and undo are listed because an edit window can receive them without a key
  // press, from its context menu for instance. WM_COPY is not in the list, so copying the text
  // stays possible.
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

}  // namespace

// ---------------------------------------------------------------------------
TsCustomComboBoxEx::TsCustomComboBoxEx(TComponent* AOwner) : TCustomComboBoxEx(AOwner) {
  // The skin data comes first because the label is built on it; the destructor frees the two in
  // the opposite order.
  skinData_ = new TsCtrlSkinData(this, true);
  skinData_->KindCode = 1;
  if (skinData_->SkinSection().empty()) skinData_->SetSkinSection("COMBOBOX");
  boundLabel_ = new TsBoundLabel(this, skinData_);
}

TsCustomComboBoxEx::~TsCustomComboBoxEx() {
  // The wrapper goes while the list window may still exist, so that the window's own style can be
  // put back.
  FreeListWrapper();
  System::Free(boundLabel_);
  System::Free(skinData_);
}

void TsCustomComboBoxEx::AfterConstruction() {
  TCustomComboBoxEx::AfterConstruction();
  // A control created in code is never streamed and so gets no Loaded call; this gives its skin
  // data the same start. A streamed control passes through both.
  skinData_->Loaded();
}

void TsCustomComboBoxEx::Loaded() {
  TCustomComboBoxEx::Loaded();
  skinData_->Loaded();
}

const Acctlprotocol::TacProtocolTraits& TsCustomComboBoxEx::CtlTraits() const {
  return kComboExTraits;
}

void TsCustomComboBoxEx::SetDisabledKind(TsDisabledKind v) {
  if (Acctlprotocol::Store(disabledKind_, v)) skinData_->Invalidate(false);
}

void TsCustomComboBoxEx::SetShowButton(bool v) {
  if (Acctlprotocol::Store(showButton_, v)) skinData_->Invalidate(false);
}

void TsCustomComboBoxEx::CreateParams(TCreateParams& Params) {
  TCustomComboBoxEx::CreateParams(Params);
  // Owner drawing makes Windows send WM_DRAWITEM for the items, which is how DrawSkinItem comes to
  // paint them.
  Params.Style |= CBS_OWNERDRAWFIXED;
}

void TsCustomComboBoxEx::CreateWnd() {
  TCustomComboBoxEx::CreateWnd();
  skinData_->Loaded();
  // The outer window's first child is the combo that does the real work. It is looked up again for
  // each new window, since the old handle dies with the old one.
  innerCombo_ = GetWindow(Handle(), GW_CHILD);
  if (!skinData_->Skinned()) return;
  TsSkinManager* m = skinData_->GetSkinManager();
  if (!m || !m->IsValidSkinIndex(skinData_->SectionIndex)) return;
  const TsGeneralData& s = m->Sections[size_t(skinData_->SectionIndex)];
  // The skin's colours go into the control's own properties, but not over a colour or font marked
  // as custom.
  if (!skinData_->CustomColor()) SetColor(s.Color);
  if (!skinData_->CustomFont()) Font()->SetColor(s.FontColor.Color);
}

void TsCustomComboBoxEx::DestroyWnd() {
  // Done before the ancestor destroys the windows: the wrapper still has a live list to let go of,
  // and no later redraw finds a dead inner handle.
  FreeListWrapper();
  innerCombo_ = nullptr;
  TCustomComboBoxEx::DestroyWnd();
}

Integer TsCustomComboBoxEx::GetItemHt() {
  if (!HandleAllocated()) return TCustomComboBoxEx::GetItemHt();
  // The control itself is asked once it exists. A first argument of 0 asks for the height of the
  // list items; -1 would ask for that of the edit part.
  return Integer(Perform(CB_GETITEMHEIGHT, 0, 0));
}

TComboExItem* TsCustomComboBoxEx::GetSelectedItem() {
  const Integer i = ItemIndex();
  return i >= 0 && i < ItemsEx()->Count() ? ItemsEx()->Items(i) : nullptr;
}

bool TsCustomComboBoxEx::Focused() {
  if (HandleAllocated()) {
    const HWND f = GetFocus();
    // The keyboard focus normally sits in the inner combo or its edit window, so a focused child
    // counts as the box being focused. HasFocus covers the moments when Windows reports neither.
    if (f && (f == Handle() || IsChild(Handle(), f))) return true;
  }
  return skinData_->HasFocus;
}

bool TsCustomComboBoxEx::SkinnedNow() {
  return skinData_->Skinned() && !Acctlprotocol::Destroying(this);
}

void TsCustomComboBoxEx::RedrawInner(bool children) {
  if (innerCombo_ && IsWindow(innerCombo_))
    RedrawWindow(innerCombo_, nullptr, nullptr,
                 RDW_INVALIDATE | (children ? RDW_ALLCHILDREN : RDW_UPDATENOW));
}

TRect TsCustomComboBoxEx::ButtonRect() {
  return Scomboboxes::ButtonRect(Width(), Height(), ExStyle(), showButton_, UseRightToLeftAlignment(),
                                 GetSystemMetrics(SM_CXVSCROLL));
}

Integer TsCustomComboBoxEx::ButtonHeight() {
  TsSkinManager* m = skinData_->Skinned() ? skinData_->GetSkinManager() : nullptr;
  const Integer i = m ? Integer(m->FixedIndexes.ComboGlyphImage) : -1;
  // A skin without a usable arrow image falls back to the plain height, which also keeps the index
  // below from running outside Images.
  if (!m || !m->IsValidImgIndex(i)) return Scombobox::ButtonHeight(false, 0);
  return Scombobox::ButtonHeight(true, Smaskdata::HeightOfImage(m->Images[size_t(i)]));
}

void TsCustomComboBoxEx::FreeListWrapper() {
  if (listHandle_ && IsWindow(listHandle_)) {
    const LONG style = GetWindowLongA(listHandle_, GWL_STYLE);
    // Puts the list's frame back to a plain border: the sizing frame bit is cleared and the border
    // bit set, with the other style bits left alone.
    SetWindowLongA(listHandle_, GWL_STYLE, (style & ~WS_THICKFRAME) | WS_BORDER);
  }
  if (listWrapper_) {
    TacScrollWnd* w = listWrapper_;
    // Cleared before the unhooking, so that a message arriving meanwhile does not find a wrapper
    // that is being taken down.
    listWrapper_ = nullptr;
    Acsbutils::UninitializeACScroll(IsWindow(listHandle_) ? listHandle_ : nullptr, true, false, w);
  }
  // With the handle forgotten, the next WM_CTLCOLORLISTBOX builds a fresh wrapper.
  listHandle_ = nullptr;
}

void TsCustomComboBoxEx::ColorListWrapper() {
  // The cast also gives null when there is no wrapper yet, so this can be called at any time.
  auto* w = dynamic_cast<TacEditWnd*>(listWrapper_);
  if (!w) return;
  if (w->SkinData) w->SkinData->SetCustomColor(true);
  TsSkinManager* m = skinData_->GetSkinManager();
  // The same colour that DrawSkinItem uses as its fill for a skinned row, so the empty space below
  // the items matches them unless the box has its own colour.
  w->BgColor = skinData_->CustomColor() || !m ? Color() : m->GetActiveEditColor();
}

// Painting ------------------------------------------------------------------
void TsCustomComboBoxEx::PrepareCache() {
  TsCommonData* d = skinData_;
  Scommondata::InitCacheBmp(d);
  TBitmap* cache = d->CacheBitmap;
  if (!cache) return;
  const Integer w = Width();
  Integer h = Height();
  // A simple combo shows its list permanently, so the cache covers the part above it. With the
  // list's top at screen row 323 and the box's at 300, listTop is 23; -1 says that the list is not
  // known.
  if (ExStyle() == TacExStyle::Simple) {
    Integer listTop = -1;
    if (listHandle_ && IsWindow(listHandle_) && HandleAllocated()) {
      RECT lr{}, cr{};
      GetWindowRect(listHandle_, &lr);
      GetWindowRect(Handle(), &cr);
      listTop = lr.top - cr.top;
    }
    h = Scomboboxes::SimpleCacheHeight(listTop, ItemHeight());
  }
  if (cache->Width() != w || cache->Height() != h) cache->SetSize(w, h);
  TCacheInfo ci;
  Scommondata::GetParentCache(d, ci);
  // The box's place in its parent, so that a see-through face picks up the right piece of the
  // parent's background.
  const TPoint pos{Left(), Top()};
  Sgraphutils::PaintItem(d, ci, true, Scommondata::ControlIsActive(d) ? 1 : 0, Rect(0, 0, w, h), pos, cache,
                         false);
  // The face must be in the cache by now: the edit part copies its own background from there. The
  // null DC passed below sends the result back into the same bitmap.
  if (ExStyle() != TacExStyle::Simple) {
    if (showButton_) PaintButton();
    const TRect r = Scomboboxes::EditPartRect(w, h, ButtonRect(), UseRightToLeftAlignment());
    // GetFocus returns null while no window of this thread has the focus, so a HasFocus left set
    // does not draw the box as focused then.
    const bool focused = GetFocus() && (Focused() || d->HasFocus);
    DrawSkinItem(ItemIndex(), r, Scomboboxes::EditPartState(focused, ExStyle(), Enabled()), nullptr);
  }
  // Blended last so that it covers the button and the text as well as the face.
  if (!Enabled()) Salphagraph::BmpDisabledKind(cache, disabledKind_, Parent(), ci, pos);
  // Cleared at the end. The early return above, taken when there is no bitmap, leaves the mark set
  // and the next paint tries again.
  d->BackgroundStale = false;
}

void TsCustomComboBoxEx::PaintButton() {
  TBitmap* cache = skinData_->CacheBitmap;
  TsSkinManager* m = skinData_->GetSkinManager();
  const TRect r = ButtonRect();
  if (!cache || cache->Empty() || !m || r.IsEmpty()) return;
  // An open list and a hovered or focused box give the button its state, and the face and arrow
  // below are drawn from that one value.
  const Integer state = Scombobox::ButtonState(dropped_, Scommondata::ControlIsActive(skinData_));
  const auto& f = m->FixedIndexes;
  const TCacheInfo self = Acntutils::MakeCacheInfo(cache, 0, 0);
  // The face painter answers with the section it settled on, and the fallback arrow takes its
  // colour from that section so that the two fit together.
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

void TsCustomComboBoxEx::WMPaint(TMessage& Message) {
  if (!HandleAllocated()) return;
  TsCommonData* d = skinData_;
  // Repeated paints cost one copy; the bitmap is rebuilt after something has marked it stale.
  if (d->BackgroundStale) PrepareCache();
  Salphagraph::UpdateCorners(d, Scommondata::ControlIsActive(d) ? 1 : 0, kAllCorners);
  TBitmap* cache = d->CacheBitmap;
  if (!cache) return;
  // A caller such as CtlPaint or WM_PRINT supplies its DC in WParam and keeps it. A DC fetched
  // here is released at the end.
  const HDC given = reinterpret_cast<HDC>(Message.WParam);
  const HDC dc = given ? given : GetDC(Handle());
  const HDC src = cache->Canvas()->Handle();
  // While the list is open the button alone is copied and the rest of the box keeps what it
  // already shows.
  if (dropped_) {
    const TRect b = ButtonRect();
    BitBlt(dc, b.Left, b.Top, b.Width(), b.Height(), src, b.Left, b.Top, SRCCOPY);
  } else {
    BitBlt(dc, 0, 0, Width(), Height(), src, 0, 0, SRCCOPY);
  }
  if (!given) ReleaseDC(Handle(), dc);
}

void TsCustomComboBoxEx::CtlPaint(HDC DC) {
  TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(DC), 0, 0};
  WMPaint(m);
}

// Items ---------------------------------------------------------------------
void TsCustomComboBoxEx::WMDrawItem(TMessage& Message) {
  // Result stays untouched, so WndProc sees no 1 from here and passes the item on for the normal
  // drawing.
  if (!skinData_->Skinned()) return;
  const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
  const TRect r{di->rcItem.left, di->rcItem.top, di->rcItem.right, di->rcItem.bottom};
  Message.Result =
      DrawSkinItem(Integer(int(di->itemID)), r, Scomboboxes::ItemState(di->itemState), di->hDC) ? 1 : 0;
}

bool TsCustomComboBoxEx::DrawSkinItem(Integer Index, TRect Rect, uint32_t State, HDC DC) {
  TsSkinManager* m = skinData_->GetSkinManager();
  TBitmap* cache = skinData_->CacheBitmap;
  // Drawing goes to the caller's DC or, when that is null, into the cache. PrepareCache relies on
  // this for the edit part.
  const HDC target = DC ? DC : (cache ? cache->Canvas()->Handle() : nullptr);
  const Integer w = Rect.Width(), h = Rect.Height();
  if (!target || !m || w <= 0 || h <= 0) return false;
  const bool editPart = State & Scomboboxes::stEdit;
  const bool selected = State & Scomboboxes::stSelected;
  const TColor fill = m->GetActiveEditColor();
  Integer section = -1;
  switch (Scomboboxes::ItemSection(State, ExStyle())) {
    case Scomboboxes::TacItemSection::Selection:
      section = m->GetSkinIndex("SELECTION");
      break;
    case Scomboboxes::TacItemSection::Own:
      section = skinData_->SectionIndex;
      break;
    case Scomboboxes::TacItemSection::Edit:
      section = m->GetSkinIndex("EDIT");
      break;
  }
  std::unique_ptr<TBitmap> bmp(Sgraphutils::CreateBmp32(w, h));
  if (!bmp) return false;
  TCanvas* bc = bmp->Canvas();
  bc->Font()->Assign(Font());
  const HDC bdc = bc->Handle();
  const TRect whole = ::Rect(0, 0, w, h);
  // A missing item is allowed: with nothing selected the index is -1, and the edit part still
  // needs its background.
  TComboExItem* item = Index >= 0 && Index < ItemsEx()->Count() ? ItemsEx()->Items(Index) : nullptr;
  TCustomImageList* images = Images();
  const Integer imageWidth = images ? images->Width() : 0;
  const Scomboboxes::TacItemLayout l =
      Scomboboxes::ItemLayout(w, h, item ? item->Indent() : -1, editPart, imageWidth);
  // The edit part starts from the face already in the cache, at the same place, so that gradients
  // and borders run through; a list row starts from the flat fill.
  auto background = [&] {
    if (editPart && cache)
      BitBlt(bdc, 0, 0, w, h, cache->Canvas()->Handle(), Rect.Left, Rect.Top, SRCCOPY);
    else
      Sgraphutils::FillDC(bdc, whole, fill);
  };
  if (l.Strip > 0) Sgraphutils::FillDC(bdc, ::Rect(0, 0, l.Strip, h), fill);
  if (l.Empty) return true;  // nothing left of the item to show: left undrawn
  // The selection face is used if the skin has that section and it is not the box's own; otherwise
  // the skin's flat highlight colour marks the row.
  const bool selectionPainted = selected && section >= 0 && section != skinData_->SectionIndex;
  // The edit part is shown selected in the drop-down-list style alone. In the others an edit
  // window shows its own selection.
  if (selected && !(editPart && ExStyle() != TacExStyle::DropDownList)) {
    TCacheInfo ci;
    ci.Ready = false;
    ci.BackColor = fill;
    if (ExStyle() != TacExStyle::DropDown) {
      if (selectionPainted)
        Sgraphutils::PaintItem(section, "SELECTION", ci, true, 1, whole, Rect.TopLeft(), bmp.get(), m, -1,
                               -1);
      else
        Sgraphutils::FillDC(bdc, whole, m->GetHighLightColor(true));
    } else {
      Sgraphutils::FillDC(bdc, whole, fill);
      const AnsiString text = item ? item->Caption() : AnsiString();
      // In the editable drop-down style the mark is a box fitted to the image and the text, so the
      // row is filled first and its rest stays plain.
      const TRect box = Scomboboxes::SelectionBox(l.Work, h, imageWidth, Sgraphutils::acTextWidth(bc, text));
      if (selectionPainted)
        Sgraphutils::PaintItem(section, "SELECTION", ci, true, 1, box, Rect.TopLeft(), bmp.get(), m, -1, -1);
      else
        Sgraphutils::FillDC(bdc, whole, m->GetHighLightColor(true));
    }
  } else {
    background();
    if (l.Strip > 0) Sgraphutils::FillDC(bdc, ::Rect(0, 0, l.Strip, h), fill);
  }
  if (images && item) {
    const Integer img =
        editPart && item->SelectedImageIndex() >= 0 ? item->SelectedImageIndex() : item->ImageIndex();
    if (img >= 0 && img < images->Count()) {
      const TPoint p = Scomboboxes::ImagePos(l.Image, images->Height());
      images->Draw(bc, p.X, p.Y, img, true);
    }
  }
  bc->Brush()->SetStyle(bsClear);
  // The section's text as hot where it reads on what lies under it (the
  // edit part shows the control's face at rest), else as at rest, else
  // black or white.
  auto write = [&](const AnsiString& text, TRect r, Cardinal flags) {
    // Under the text itself: a selection drawn as a box round the text lies
    // on the list's face, which the rest of the row shows.
    TRect span = r;
    // With r from 20 to 200 and a text 50 wide the span ends at 70. An empty text gives an empty
    // span, and the whole of r is measured instead.
    span.Right = std::min<Integer>(r.Right, r.Left + Sgraphutils::acTextWidth(bc, text));
    const TColor under = Sgraphutils::MeanColour(bmp.get(), span.Right > span.Left ? span : r);
    const TColor hot = Sgraphutils::SectionTextColor(m, section, 1, clNone);
    const TColor rest = Sgraphutils::SectionTextColor(m, section, 0, clNone);
    // The candidates are listed by preference, the hot colour before the resting one. A result
    // equal to neither means that both were hard to read there.
    const TColor ink = under == clNone ? hot : Sgraphutils::ReadableOn({hot, rest}, under);
    if (ink == hot || ink == rest) {
      Sgraphutils::WriteTextEx(bc, text.c_str(), true, r, flags, section, ink == hot, m);
    } else {
      // Drawn on the raw DC: the canvas' clear brush has not reached it, and
      // an opaque text box would hide the face the ink was chosen for.
      bc->Font()->SetColor(ink);
      SetBkMode(bdc, TRANSPARENT);
      Sgraphutils::acDrawText(bdc, text, r, flags);
    }
  };
  if (editPart && ExStyle() == TacExStyle::DropDown) {
    // A shown edit window writes the text itself, a few pixels off this
    // place: written here too, it shows twice (the edge of its first letter
    // beside the edit). Shown is the edit's own flag: while the form is not
    // yet on the screen no window is visible, and the text written into the
    // cache then stayed.
    const HWND edit = HandleAllocated() ? EditHandle() : nullptr;
    if (!edit || !(GetWindowLongA(edit, GWL_STYLE) & WS_VISIBLE)) {
      // The rectangle is two pixels wider on either side than the item's text area and one pixel
      // shorter at top and bottom: a TextLeft of 6 gives a left edge of 4.
      TRect r = ::Rect(l.TextLeft - 2, 1, l.Work.Right + 2, h - 1);
      write(Text(), r, Scomboboxes::EditTextFlags);
    }
  } else if (item) {
    TRect r = ::Rect(l.TextLeft, 0, l.Work.Right, h);
    const AnsiString text = item->Caption();
    // With no section to take text colours from, the manager's highlight and edit font colours are
    // used, matching the flat fills above.
    if (section < 0) {
      bc->Font()->SetColor(selected ? m->GetHighLightFontColor(true) : m->GetActiveEditFontColor());
      Sgraphutils::acDrawText(bdc, text, r, Scomboboxes::ItemTextFlags);
    } else {
      write(text, r, Scomboboxes::ItemTextFlags);
    }
  }
  BitBlt(target, Rect.Left, Rect.Top, w, h, bdc, 0, 0, SRCCOPY);
  // Drawn straight on the target after the copy, and left out when a section was found, since the
  // skin's face then shows the state.
  if ((State & Scomboboxes::stFocused) && section < 0) {
    const RECT fr{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
    DrawFocusRect(target, &fr);
  }
  return true;
}

// The box's edit window asks its parent for its colours: it takes the box's
// (the section's once skinned), as the edit of a plain combo box does, not
// the system's white.
bool TsCustomComboBoxEx::EditColours(TMessage& Message) {
  const HWND edit = reinterpret_cast<HWND>(Message.LParam);
  // LParam names the window asking. A request from any other child gets false and goes on along
  // the normal path.
  if (!edit || !HandleAllocated() || edit != EditHandle()) return false;
  // Sends the request to the box in its reflected form, so the brush that comes back as Result is
  // the one the box itself would give.
  Message.Result = Perform(CN_CTLCOLOREDIT, Message.WParam, Message.LParam);
  return true;
}

// Children ------------------------------------------------------------------
void TsCustomComboBoxEx::ComboWndProc(TMessage& Message, HWND ComboWnd) {
  if (readOnly_) {
    // Owner drawing has to go on in a read-only box, so it is dealt with before input is filtered
    // out.
    if (Message.Msg == WM_DRAWITEM) {
      WMDrawItem(Message);
      if (Message.Result == 1) return;
    }
    if (ReadOnlyChildSwallows(Message.Msg)) return;
    // A click still brings the focus to a read-only box, but it is not passed on, so the list does
    // not open.
    if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) {
      if (!Focused() && CanFocus()) SetFocus();
      return;
    }
  }
  if (Message.Msg == SM_ALPHACMD && Smessages::AlphaCode(Message.WParam) == Smessages::accMouseLeave &&
      !Acctlprotocol::Designing(this))
    Perform(CM_MOUSELEAVE, 0, 0);
  if (SkinnedNow()) {
    switch (Message.Msg) {
      case WM_SETFOCUS:
      case WM_KILLFOCUS: {
        // Kept in a local because the ancestor may recreate the windows meanwhile; the IsWindow
        // check below guards the same case. Painting is switched off so that the native frame does
        // not flash at a change of focus.
        const HWND inner = innerCombo_;
        if (inner) SendMessageA(inner, WM_SETREDRAW, 0, 0);
        TCustomComboBoxEx::ComboWndProc(Message, ComboWnd);
        if (inner && IsWindow(inner)) SendMessageA(inner, WM_SETREDRAW, 1, 0);
        return;
      }
      case WM_PAINT:
        if (ComboWnd == innerCombo_) {
          if (Message.WParam) {
            WMPaint(Message);
          } else {
            PAINTSTRUCT ps{};
            // BeginPaint and EndPaint run even while the skin is updating and nothing is drawn.
            // Without them the window would stay invalid and WM_PAINT would keep coming.
            const HDC dc = BeginPaint(ComboWnd, &ps);
            if (!skinData_->UpdatingFlag) {
              TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
              WMPaint(m);
            }
            EndPaint(ComboWnd, &ps);
          }
        } else if (Enabled()) {
          TCustomComboBoxEx::ComboWndProc(Message, ComboWnd);
        } else {
          PAINTSTRUCT ps{};
          const HDC given = reinterpret_cast<HDC>(Message.WParam);
          const HDC dc = given ? given : BeginPaint(ComboWnd, &ps);
          TBitmap* cache = skinData_->CacheBitmap;
          if (cache && !skinData_->BackgroundStale) {
            RECT wr{}, cr{};
            GetWindowRect(ComboWnd, &wr);
            GetWindowRect(Handle(), &cr);
            // The child's place in the box is found from screen coordinates: a child at 303,304 in
            // a box at 300,300 copies from 3,4 of the cache.
            BitBlt(dc, 0, 0, wr.right - wr.left, wr.bottom - wr.top, cache->Canvas()->Handle(),
                   wr.left - cr.left, wr.top - cr.top, SRCCOPY);
          }
          if (!given) EndPaint(ComboWnd, &ps);
        }
        Message.Result = 0;
        return;
      case WM_CTLCOLOREDIT:
        if (EditColours(Message)) return;
        break;
      // Neither erasing nor frame painting reaches the native control, since the cached picture
      // covers both and a native pass would show through for a moment.
      case WM_ERASEBKGND:
        Message.Result = 0;
        return;
      case WM_NCPAINT:
        Message.Result = 1;
        return;
      case WM_MOUSEMOVE:
        if (!Acctlprotocol::Designing(this))
          if (TsSkinManager* m = skinData_->GetSkinManager(); m && innerCombo_ && m->HotWindow != innerCombo_)
            m->SetActiveControl(innerCombo_);
        break;
      default:
        break;
    }
  }
  TCustomComboBoxEx::ComboWndProc(Message, ComboWnd);
}

// Messages ------------------------------------------------------------------
void TsCustomComboBoxEx::WndProc(TMessage& Message) {
  const bool skinned = Svclutils::ControlIsReady(this) && skinData_->Skinned(true);
  if (Message.Msg == SM_ALPHACMD && Smessages::AlphaCode(Message.WParam) == Scombobox::accQueryDroppedDown) {
    Scommondata::CommonWndProc(Message, skinData_);
    CtlAncestor(Message);
    // Written last, because the two calls above may leave something else in Result.
    Message.Result = DroppedDown() ? 1 : 0;
    return;
  }
  // Held back while a skin is being applied. A result of 1 means that the item has been drawn;
  // otherwise the message takes the normal path and the ancestor draws it.
  if (Message.Msg == WM_DRAWITEM && !(skinned && skinData_->UpdatingFlag)) {
    WMDrawItem(Message);
    if (Message.Result == 1) return;
  }
  // Stands before the dispatch, so that no later handler sees a key or a notification the
  // read-only state blocks.
  if (readOnly_) {
    if (ReadOnlySwallows(Message)) return;
    if (ReadOnlyNotice(Message)) {
      Message.Result = 1;
      return;
    }
  }
  Acctlprotocol::Dispatch(*this, Message);
  // Runs after the control has handled the message, so the label follows the position and state
  // that are now in force. The early returns above skip it.
  Sedit::FollowControl(this, boundLabel_, disabledKind_, Message.Msg);
}

void TsCustomComboBoxEx::CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) {
  using Acctlprotocol::TacCmdStep;
  switch (Step) {
    case TacCmdStep::NewSkin:
      Scommondata::CommonWndProc(Message, skinData_);
      // The list is a window of its own and does not get the message by itself, so it is passed on
      // by hand.
      if (listWrapper_ && IsWindow(listHandle_))
        SendMessageA(listHandle_, Message.Msg, Message.WParam, Message.LParam);
      break;
    case TacCmdStep::SkinRemoved:
      Scommondata::CommonWndProc(Message, skinData_);
      // Undoes what CreateWnd took from the skin: the standard window colours return unless the
      // user's own are set.
      if (!skinData_->CustomColor()) SetColor(clWindow);
      if (!skinData_->CustomFont()) Font()->SetColor(clWindowText);
      FreeListWrapper();
      if (HandleAllocated())
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      break;
    default: {
      // An open list is closed before the skin data changes, while the window and its wrapper
      // still agree.
      if (dropped_ && innerCombo_) SendMessageA(innerCombo_, CB_SHOWDROPDOWN, FALSE, 0);
      Scommondata::CommonWndProc(Message, skinData_);
      if (skinData_->Skinned()) {
        TsSkinManager* m = skinData_->GetSkinManager();
        if (m && m->IsValidSkinIndex(skinData_->SectionIndex)) {
          const TsGeneralData& s = m->Sections[size_t(skinData_->SectionIndex)];
          if (!skinData_->CustomColor()) SetColor(s.Color);
          if (!skinData_->CustomFont()) Font()->SetColor(Graphics::ColorToRGB(s.FontColor.Color));
        }
        // Comes after SetColor, because a box with its own colour hands that colour on to the
        // list.
        ColorListWrapper();
      }
      if (HandleAllocated())
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      break;
    }
  }
}

void TsCustomComboBoxEx::MouseHover(TMessage& Message) {
  const bool enter = Message.Msg == CM_MOUSEENTER;
  // With the list open the hover state is frozen and the message just passed on. Closing the list
  // sends a leave message, which catches up.
  if (DroppedDown()) {
    CtlAncestor(Message);
    return;
  }
  // Moving from the outer window to the inner one also counts as leaving, so a leave with the
  // mouse still inside is ignored. The right and bottom edges lie outside: in a box from 100 to
  // 250, x at 249 is in and 250 is out.
  if (!enter && HandleAllocated()) {
    RECT wr{};
    GetWindowRect(Handle(), &wr);
    const TPoint p = Svclutils::acMousePos();
    if (p.X >= wr.left && p.X < wr.right && p.Y >= wr.top && p.Y < wr.bottom) return;
  }
  if (enter) {
    if (skinData_->MouseOver) return;
    if (TsSkinManager* m = skinData_->GetSkinManager(); m && innerCombo_) m->SetActiveControl(innerCombo_);
  }
  skinData_->MouseOver = enter;
  // Marked before the redraw, which paints at once and would otherwise copy the old picture.
  skinData_->BackgroundStale = true;
  RedrawInner();
  CtlAncestor(Message);
  if (enter) {
    // An earlier glow is taken away first, so entering twice in quick succession does not leave
    // two on the screen.
    Acctlprotocol::HideGlow(skinData_);
    Scommondata::ShowGlowingIfNeeded(skinData_);
  } else if (skinData_->GlowHandle >= 0) {
    Acctlprotocol::HideGlow(skinData_);
    Acglow::ClearGlows(false);
  }
}

void TsCustomComboBoxEx::GeneralPath(TMessage& Message) {
  // A true result means that the message has been dealt with, and the ancestor does not see it.
  if (Scommondata::CommonWndProc(Message, skinData_)) return;
  CtlAncestor(Message);
  switch (Message.Msg) {
    case WM_SIZE:
    case CB_SETCURSEL:
    case CM_TEXTCHANGED:
    case CM_CHANGED:
      // These come after the ancestor's turn, so the rebuilt picture shows the new size, text or
      // selection.
      skinData_->BackgroundStale = true;
      RedrawInner();
      break;
    case CM_ENABLEDCHANGED:
      skinData_->BackgroundStale = true;
      // The edit window is included because ComboWndProc paints it from the cache while it is
      // disabled.
      RedrawInner(true);
      break;
    default:
      break;
  }
}

bool TsCustomComboBoxEx::GuardedFocus(TMessage& Message, bool gaining) {
  TsCommonData* d = skinData_;
  // The ancestor's handling causes further focus messages. Those find the bit set and get false,
  // and CtlMessage sends them along the general path instead of starting over.
  if (d->StateBits & kFocusGuard) return false;
  d->StateBits |= kFocusGuard;
  // The list is closed before HasFocus changes, while the box still counts as the focused one.
  if (!gaining && DroppedDown()) SetDroppedDown(false);
  d->HasFocus = gaining;
  d->MouseOver = false;
  d->BackgroundStale = true;
  CtlAncestor(Message);
  // The ancestor hands the focus on to the inner combo: the box stays
  // focused while its child has the focus.
  d->HasFocus = gaining;
  // Cleared after the ancestor has returned and before the repaint. A bit left set would disable
  // focus handling for good.
  d->StateBits &= uint16_t(~kFocusGuard);
  if (innerCombo_ && IsWindow(innerCombo_))
    RedrawWindow(innerCombo_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  return true;
}

bool TsCustomComboBoxEx::CtlMessage(TMessage& Message) {
  TsCommonData* d = skinData_;
  if (Message.Msg == SM_ALPHACMD) {
    switch (Smessages::AlphaCode(Message.WParam)) {
      case Smessages::accParentUpdated:
        // The parent has finished its own update, so painting that was held back is released and
        // done now, children included.
        if (d->UpdatingFlag) {
          d->SetUpdating(false);
          if (HandleAllocated())
            RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
          return true;
        }
        break;
      case Smessages::accRedrawFrame:
        d->BackgroundStale = true;
        if (HandleAllocated())
          RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        break;
      case Smessages::accMouseLeave:
        Perform(CM_MOUSELEAVE, 0, 0);
        break;
      default:
        break;
    }
    GeneralPath(Message);
    return true;
  }
  switch (Message.Msg) {
    case WM_SETFOCUS:
    case CM_ENTER:
      // A box that cannot take the focus is not drawn as focused; the message still goes along the
      // general path.
      if (Message.Msg == CM_ENTER && !CanFocus()) break;
      if (GuardedFocus(Message, true)) return true;
      break;
    case WM_KILLFOCUS:
    case CM_EXIT:
      if (GuardedFocus(Message, false)) return true;
      break;
    case WM_PAINT:
      CtlAncestor(Message);
      return true;
    case WM_ERASEBKGND:
      // Says that erasing is done, so Windows does not fill the box before the cached picture
      // arrives.
      Message.Result = 1;
      return true;
    case WM_NCPAINT:
      d->SetUpdating(d->GetUpdating());
      Message.Result = 0;
      return true;
    case WM_PRINT:
      // A print request needs its picture now, so the holding back is lifted and WMPaint copies
      // into the DC that came in WParam.
      d->SetUpdating(false);
      WMPaint(Message);
      return true;
    case WM_SETFONT:
    case CB_SETITEMHEIGHT:
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_MOUSEWHEEL:
      // The redraw is not forced here: the cache is marked before the general path runs, so a
      // paint caused there already rebuilds it.
      d->BackgroundStale = true;
      break;
    case WM_STYLECHANGED:
      // A style change can alter the list's frame, so the wrapper is dropped and made anew when
      // the list next asks for its colours.
      FreeListWrapper();
      break;
    case WM_COMMAND:
      if (HIWORD(Message.WParam) == CBN_CLOSEUP) {
        dropped_ = false;
        d->BackgroundStale = true;
        RedrawInner();
      }
      break;
    case WM_CTLCOLOREDIT:
      // Versions below 6 are those before Windows Vista. A null brush and transparent text let the
      // skinned face show behind the selected text.
      if (Sysutils::Win32MajorVersion < 6 && ExStyle() == TacExStyle::DropDownList) {
        SetBkMode(reinterpret_cast<HDC>(Message.WParam), TRANSPARENT);
        Message.Result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
        return true;
      }
      if (EditColours(Message)) return true;
      break;
    case WM_CTLCOLORLISTBOX:
      // The first request reveals the list's handle in LParam and the wrapper is made then; later
      // ones find the handle set and just refresh the colours. Nothing is wrapped while the form
      // is loading.
      if (!Loading(this) && !listHandle_) {
        listHandle_ = reinterpret_cast<HWND>(Message.LParam);
        listWrapper_ = System::Create<TacComboListWnd>(listHandle_, nullptr, d->GetSkinManager(), "EDIT",
                                                       true, ExStyle() == TacExStyle::Simple);
      }
      GeneralPath(Message);
      ColorListWrapper();
      return true;
    case CN_COMMAND:
      if (HIWORD(Message.WParam) == CBN_DROPDOWN) {
        // Set before the general path, so a paint during the ancestor's handling already shows the
        // button pressed.
        dropped_ = true;
        d->BackgroundStale = true;
      } else if (HIWORD(Message.WParam) == CBN_CLOSEUP) {
        d->BackgroundStale = true;
        dropped_ = false;
        // Sent once dropped_ is false: leave messages that came while the list was open changed
        // nothing, so the hover state is checked again now.
        Perform(CM_MOUSELEAVE, 0, 0);
        RedrawInner();
      }
      break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      // A box on the form designer shows no hover and takes the general path.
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
namespace Scomboboxes {

void Initialization() {
  // The names are matched to the values by position, so a new style has to be added at the same
  // place here as in the enumeration.
  Typinfo::RegisterEnum<TsColorBoxStyles>(
      "TsColorBoxStyles",
      {"cbStandardColors", "cbExtendedColors", "cbSystemColors", "cbIncludeNone", "cbIncludeDefault",
       "cbCustomColor", "cbPrettyNames", "cbCustomColors", "cbSavedColors"});
  using C = TsCustomComboBoxEx;
  // Registered on the base class, so the descendants share these properties. DisabledKind is a set
  // and its default is a bit mask: 1 shifted by dkBlended is the set holding dkBlended alone.
  Typinfo::Register<C>()
      .Prop("SkinData", &C::SkinData, nullptr)
      .Prop("BoundLabel", &C::BoundLabel, nullptr)
      .Prop("DisabledKind", &C::DisabledKind, &C::SetDisabledKind)
      .Default(Int64(1) << dkBlended)
      .Prop("ReadOnly", &C::ReadOnly, &C::SetReadOnly)
      .Default(0)
      .Prop("ShowButton", &C::ShowButton, &C::SetShowButton)
      .Default(1);
  {
    auto x = Typinfo::Register<TsComboBoxEx>();
    Publish::ComboBoxEx(x);
    Publish::Common(x, {"ImeMode"});
    // Follows Publish::Common because it changes the default of a property that must already be
    // published.
    Publish::Redefault(x, "Color", clWindow);
  }
  using B = TsCustomColorBox;
  // Style is shown as a set but kept as the enumeration's bits, so both accessors convert.
  // Selected has two readings: while a form is being written SelectedToStore decides, so a colour
  // the list cannot show is not lost; otherwise the live selection is given.
  Typinfo::Register<B>()
      .Prop("Margin", &B::Margin, &B::SetMargin)
      .Default(0)
      .Prop("ShowColorName", &B::ShowColorName, &B::SetShowColorName)
      .Default(1)
      .Prop("DefaultColorColor", &B::DefaultColorColor, &B::SetDefaultColorColor)
      .Default(0)
      .Prop("NoneColorColor", &B::NoneColorColor, &B::SetNoneColorColor)
      .Default(0)
      .Prop(
          "Style", [](B* c) { return TsColorBoxStyleSet::FromBits(c->Style()); },
          [](B* c, TsColorBoxStyleSet v) { c->SetStyle(static_cast<TsColorBoxStyle>(v.Bits())); })
      .Default(Scomboboxes::DefaultColorBoxStyle)
      .Prop(
          "Selected",
          [](B* c) { return c->ComponentState().Contains(csWriting) ? c->SelectedToStore() : c->Selected(); },
          &B::SetSelected)
      .Default(0)
      .Prop("OnColorName", &B::OnColorName)
      .Prop("OnGetColors", &B::OnGetColors);
  // A colour, though its name says not: a form writes it by name (clNone).
  Filer::RegisterIntegerConstProperty(B::StaticClass(), "Selected", Graphics::ColorIntToIdent);
  {
    auto x = Typinfo::Register<TsColorBox>();
    Publish::Common(x, {"Align",          "Anchors",     "BiDiMode",    "Color",
                        "Constraints",    "Ctl3D",       "Enabled",     "Font",
                        "ParentBiDiMode", "ParentColor", "ParentCtl3D", "ParentFont",
                        "ParentShowHint", "PopupMenu",   "ShowHint",    "TabOrder",
                        "TabStop",        "Visible",     "OnClick",     "OnDblClick",
                        "OnEnter",        "OnExit",      "OnKeyDown",   "OnKeyPress",
                        "OnKeyUp",        "OnMouseDown", "OnMouseUp",   MX_PUBLISH_DRAG_DOCK_EVENTS});
    // A property equal to its default is left out of the form file, so a default changed here also
    // changes what older forms load as.
    x.Prop("BevelEdges", &TsColorBox::BevelEdges, &TsColorBox::SetBevelEdges)
        .Default(TBevelEdges{beLeft, beTop, beRight, beBottom}.Bits())
        .Prop("BevelInner", &TsColorBox::BevelInner, &TsColorBox::SetBevelInner)
        .Default(bvRaised)
        .Prop("BevelKind", &TsColorBox::BevelKind, &TsColorBox::SetBevelKind)
        .Default(bkNone)
        .Prop("BevelOuter", &TsColorBox::BevelOuter, &TsColorBox::SetBevelOuter)
        .Default(bvLowered)
        .Prop("DropDownCount", &TsColorBox::DropDownCount, &TsColorBox::SetDropDownCount)
        .Default(8)
        .Prop("ItemHeight", &TsColorBox::ItemHeight, &TsColorBox::SetItemHeight)
        .Prop("OnChange", &TsColorBox::OnChange)
        .Prop("OnCloseUp", &TsColorBox::OnCloseUp)
        .Prop("OnDropDown", &TsColorBox::OnDropDown)
        .Prop("OnSelect", &TsColorBox::OnSelect);
  }
}

void Finalization() {
  // Undoes the registration made in Initialization, with the same class and property name.
  Filer::UnregisterIntegerConstProperty(TsCustomColorBox::StaticClass(), "Selected");
  // The dialog the colour boxes shared, before the class library goes.
  Accolorpicker::FreeShared();
}

}  // namespace Scomboboxes
