// The colour combo box (declared in sComboBoxesWin.h).
#include <memory>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Graphics.h"
#include "classlib/win/Messages.h"
#include "skin/controls/acColorPickerWin.h"
#include "skin/controls/sComboBoxesWin.h"
#include "skin/core/Smessages.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/sGraphUtilsWin.h"

namespace {

// Data must point at exactly the vector type named in the cast. PopulateList passes the address of
// src.Table, and the pairs land there in the order GetColorValues delivers them.
void AddColorValue(const AnsiString& Name, void* Data) {
  auto* table = static_cast<std::vector<std::pair<std::string, TColor>>*>(Data);
  table->push_back({Name, Graphics::StringToColor(Name)});
}

// Going through uint32_t keeps the value from being sign-extended: on a 64-bit build 0xFF000005 is
// stored as 0x00000000FF000005. FromData drops the upper half again, so a colour comes back
// unchanged.
void* AsData(TColor c) {
  return reinterpret_cast<void*>(static_cast<intptr_t>(static_cast<uint32_t>(c)));
}

TColor FromData(void* p) {
  return TColor(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)));
}

}  // namespace

TsCustomColorBox::TsCustomColorBox(TComponent* AOwner) : TsCustomComboBoxEx(AOwner) {
  // Named through the base class because this class has its own SetStyle, which takes the set of
  // colour groups and hides the combo style's setter.
  TsCustomComboBoxEx::SetStyle(csExDropDownList);
  SkinData()->KindCode = 9;
}

// PopulateList puts its work off while there is no window, so each newly created window fills the
// list here and has the stored selection applied to it.
void TsCustomColorBox::CreateWnd() {
  TsCustomComboBoxEx::CreateWnd();
  PopulateList();
}

Integer TsCustomColorBox::GetItemHt() {
  return TsCustomComboBoxEx::GetItemHt();
}

void TsCustomColorBox::WndProc(TMessage& Message) {
  // The shared picker's saved colours may have changed since the last fill, so the list is rebuilt
  // before the base class handles the drop-down notification.
  if (Message.Msg == CN_COMMAND && HIWORD(Message.WParam) == CBN_DROPDOWN && Has(Scomboboxes::cbSavedColors))
    PopulateList();
  TsCustomComboBoxEx::WndProc(Message);
}

// Properties ----------------------------------------------------------------
void TsCustomColorBox::SetStyle(TsColorBoxStyle v) {
  if (!Acctlprotocol::Store(style_, v)) return;
  PopulateList();
  SkinData()->Invalidate(false);
}

void TsCustomColorBox::SetMargin(Integer v) {
  // Clamped before the comparison, so an oversized margin set twice counts as unchanged the second
  // time. The limit is the height at the moment of the call.
  v = Scomboboxes::ClampMargin(v, Height());
  if (Acctlprotocol::Store(margin_, v)) SkinData()->Invalidate(false);
}

void TsCustomColorBox::SetShowColorName(bool v) {
  if (Acctlprotocol::Store(showColorName_, v)) SkinData()->Invalidate(false);
}

void TsCustomColorBox::SetDefaultColorColor(TColor v) {
  if (Acctlprotocol::Store(defaultColorColor_, v)) SkinData()->Invalidate(false);
}

void TsCustomColorBox::SetNoneColorColor(TColor v) {
  if (Acctlprotocol::Store(noneColorColor_, v)) SkinData()->Invalidate(false);
}

TColor TsCustomColorBox::GetColor(Integer Index) {
  // An index outside the list gives clNone, a value an item can hold too. A caller that must tell
  // the two apart has to check the index itself.
  if (Index < 0 || Index >= ItemsEx()->Count()) return clNone;
  return FromData(ItemsEx()->Items(Index)->Data());
}

AnsiString TsCustomColorBox::GetColorName(Integer Index) {
  if (Index < 0 || Index >= ItemsEx()->Count()) return AnsiString();
  return ItemsEx()->Items(Index)->Caption();
}

void TsCustomColorBox::SetItemColor(Integer Index, TColor Value) {
  // Replaces the colour alone: the caption stays and nothing is redrawn here, so the caller sees
  // to the repaint. An index outside the list is ignored.
  if (Index >= 0 && Index < ItemsEx()->Count()) ItemsEx()->Items(Index)->SetData(AsData(Value));
}

TColor TsCustomColorBox::GetSelected() {
  // Without a window there is no item index to ask, so the colour last given to SetSelected stands
  // in for it.
  if (!HandleAllocated()) return storedSelection_;
  const Integer i = ItemIndex();
  return i < 0 ? Scomboboxes::NoColorSelected : GetColor(i);
}

TColor TsCustomColorBox::SelectedToStore() {
  // With no item selected the colour given stays while the list cannot show
  // it (not filled yet, or a colour it does not hold); one it holds and
  // does not select was cleared: none is stored.
  const TColor c = GetSelected();
  if (c != Scomboboxes::NoColorSelected || needsPopulate_)
    return c == Scomboboxes::NoColorSelected ? storedSelection_ : c;
  // Here c is NoColorSelected, so finding the stored colour in the list returns "nothing selected"
  // rather than that colour.
  for (Integer i = 0; i < ItemsEx()->Count(); ++i)
    if (GetColor(i) == storedSelection_) return c;
  return storedSelection_;
}

void TsCustomColorBox::SetSelected(TColor v) {
  // Stored before the window check, so a colour set early is kept until CreateWnd fills the list
  // and PopulateList hands it back to this method.
  storedSelection_ = v;
  if (!HandleAllocated()) return;
  std::vector<TColor> colors;
  // Collected in item order, so the index SelectColor answers with can be used directly as the
  // item index.
  for (Integer i = 0; i < ItemsEx()->Count(); ++i) colors.push_back(GetColor(i));
  const Scomboboxes::TacColorSelect s = Scomboboxes::SelectColor(colors, v, Has(Scomboboxes::cbCustomColor));
  // Item 0 is the custom colour's place. It takes the new value before it is selected, so the
  // redraw below already shows it.
  if (s.CustomTakes) SetItemColor(0, v);
  SetItemIndex(s.Index);
  Svclutils::SendAMessage(Handle(), Smessages::accRedrawFrame);
}

TRect TsCustomColorBox::ColorRect(TRect Rect, uint32_t State) {
  return Scomboboxes::ColorRect(Rect, State & Scomboboxes::stEdit, showColorName_, ShowButton(),
                                ButtonRect().Width(), margin_);
}

// The list ------------------------------------------------------------------
void TsCustomColorBox::PopulateList() {
  // needsPopulate_ also tells SelectedToStore that the list cannot confirm the stored colour yet,
  // so that colour is written to the form as it is.
  if (!HandleAllocated() || Acctlprotocol::Destroying(this)) {
    needsPopulate_ = true;
    return;
  }
  needsPopulate_ = false;
  Scomboboxes::TacColorSources src;
  Graphics::GetColorValues(AddColorValue, &src.Table);
  if (OnColorName) src.NameHook = [this](TColor value, std::string& name) { OnColorName(this, value, name); };
  // The custom colour lives in item 0's data and nowhere else in this class, so it is read before
  // Clear below throws the items away.
  if (Has(Scomboboxes::cbCustomColor) && ItemsEx()->Count() > 0) src.Custom = GetColor(0);
  if (IacColorPicker* p = Accolorpicker::Shared()) {
    src.HaveDialog = true;
    src.Saved = p->PickerCustomColors();
  }
  // Copied because the event handlers called below may set Selected themselves; the rebuilt list
  // still gets the colour that was stored when filling began.
  const TColor keep = storedSelection_;
  Scomboboxes::TacColorList list = Scomboboxes::BuildColorList(style_, src);
  // The handler may add, remove, rename or reorder entries, and the list is then rebuilt wholly
  // from what it leaves. The attached objects are colour values cast to pointers, so a handler
  // must neither dereference nor free them.
  if (Has(Scomboboxes::cbCustomColors) && OnGetColors) {
    std::unique_ptr<TStringList> items(new TStringList);
    for (const auto& i : list) items->AddObject(i.Name, static_cast<TObject*>(AsData(i.Value)));
    OnGetColors(this, items.get());
    list.clear();
    for (Integer i = 0; i < items->Count(); ++i)
      list.push_back({items->Get(i), FromData(items->GetObject(i))});
  }
  ItemsEx()->BeginUpdate();
  ItemsEx()->Clear();
  for (const auto& i : list) ItemsEx()->AddItem(i.Name, -1, -1, -1, 0, AsData(i.Value));
  ItemsEx()->EndUpdate();
  // The items were replaced, so the old index means nothing any more; the selection is found again
  // by colour.
  SetSelected(keep);
}

// Picking -------------------------------------------------------------------
bool TsCustomColorBox::PickCustomColor() {
  IacColorPicker* p = Accolorpicker::SharedNeeded();
  p->SetPickerColor(Graphics::ColorToRGB(GetColor(0)));
  // Cancelling leaves the list and the selection as they were. The false result lets Select stop
  // before it reports a choice.
  if (!p->PickerExecute()) return false;
  const HWND inner = InnerCombo();
  // Holds back the inner combo's painting while the list is cleared and refilled, so the
  // half-built state is not shown.
  if (inner) SendMessageA(inner, WM_SETREDRAW, 0, 0);
  // Has to come before the new colour is stored: the rebuild takes the custom entry from the old
  // item 0 and ends by selecting the old colour.
  if (Has(Scomboboxes::cbSavedColors)) PopulateList();
  if (inner) SendMessageA(inner, WM_SETREDRAW, 1, 0);
  const TColor c = p->PickerColor();
  SetItemColor(0, c);
  SetSelected(c);
  // Set last, so the custom item ends up selected whichever index SetSelected worked out for this
  // colour.
  SetItemIndex(0);
  Invalidate();
  // Turning WM_SETREDRAW on again does not repaint by itself, so what was held back is invalidated
  // here.
  if (inner) RedrawWindow(inner, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  return true;
}

void TsCustomColorBox::CloseUp() {
  TsCustomComboBoxEx::CloseUp();
  // Marks the next Select as coming from the closed list. KeyDown clears the mark and Select uses
  // it up, so stepping over item 0 with the arrow keys does not open the picker.
  listSelection_ = true;
}

void TsCustomColorBox::KeyDown(Word& Key, TShiftState Shift) {
  listSelection_ = false;
  TsCustomComboBoxEx::KeyDown(Key, Shift);
}

void TsCustomColorBox::KeyPress(char& Key) {
  TsCustomComboBoxEx::KeyPress(Key);
  // Tested after the base class has run, so a key handler that changes Key can prevent the picker.
  // Key is zeroed afterwards so that the Enter goes no further.
  if (Has(Scomboboxes::cbCustomColor) && Key == '\r' && ItemIndex() == 0) {
    PickCustomColor();
    Key = 0;
  }
}

void TsCustomColorBox::Select() {
  if (listSelection_) {
    listSelection_ = false;
    // When the picker is cancelled the base class's Select is skipped, and the choice is not
    // reported.
    if (Has(Scomboboxes::cbCustomColor) && ItemIndex() == 0 && !PickCustomColor()) return;
  }
  TsCustomComboBoxEx::Select();
}

// Drawing -------------------------------------------------------------------
void TsCustomColorBox::WMDrawItem(TMessage& Message) {
  const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
  const TRect r{di->rcItem.left, di->rcItem.top, di->rcItem.right, di->rcItem.bottom};
  // An itemID of 0xFFFFFFFF, which Windows sends for an empty combo, becomes -1 through the int
  // cast; DrawSkinItem refuses it and the result is 0.
  Message.Result =
      DrawSkinItem(Integer(int(di->itemID)), r, Scomboboxes::ItemState(di->itemState), di->hDC) ? 1 : 0;
}

bool TsCustomColorBox::DrawSkinItem(Integer Index, TRect Rect, uint32_t State, HDC DC) {
  if (Index < 0) return false;
  const bool skinned = SkinData()->Skinned();
  TBitmap* cache = SkinData()->CacheBitmap;
  // A null DC means the edit part is being drawn into the skin cache, as PrepareCache does.
  // Without a skin there is no such target and nothing is drawn.
  const HDC target = DC ? DC : (skinned && cache ? cache->Canvas()->Handle() : nullptr);
  const Integer w = Rect.Width(), h = Rect.Height();
  if (!target || w <= 0 || h <= 0) return false;
  TsSkinManager* m = skinned ? SkinData()->GetSkinManager() : nullptr;
  const bool editPart = State & Scomboboxes::stEdit;
  const bool selected = State & Scomboboxes::stSelected;
  const bool focused = State & Scomboboxes::stFocused;
  Integer section = -1;
  if (m)
    section = selected   ? m->GetSkinIndex("SELECTION")
              : editPart ? SkinData()->SectionIndex
                         : m->GetSkinIndex("EDIT");
  std::unique_ptr<TBitmap> bmp(Sgraphutils::CreateBmp32(w, h));
  if (!bmp) return false;
  TCanvas* bc = bmp->Canvas();
  bc->Font()->Assign(Font());
  const HDC bdc = bc->Handle();
  const TRect whole = ::Rect(0, 0, w, h);
  // An edit part that shows just the colour gets no selection face, since the colour itself fills
  // it when selected.
  const bool plain = !selected || (editPart && !showColorName_);
  if (plain) {
    if (m && editPart && cache)
      BitBlt(bdc, 0, 0, w, h, cache->Canvas()->Handle(), Rect.Left, Rect.Top, SRCCOPY);
    else
      Sgraphutils::FillDC(bdc, whole, Graphics::ColorToRGB(Color()));
  } else if (!m) {
    Sgraphutils::FillDC(bdc, whole, Graphics::ColorToRGB(clHighlight));
  } else if (section < 0) {
    Sgraphutils::FillDC(bdc, whole, m->GetHighLightColor(true));
  } else {
    TCacheInfo ci;
    ci.Ready = false;
    ci.BackColor = Color();
    Sgraphutils::PaintItem(section, "SELECTION", ci, true, 1, whole, Rect.TopLeft(), bmp.get(), m, -1, -1);
  }
  TColor color = GetColor(Index);
  // The order matters: if the colour set for clDefault is itself clNone, the next line turns it
  // into the colour set for clNone.
  if (color == clDefault) color = defaultColorColor_;
  if (color == clNone) color = noneColorColor_;
  const TColor rgb = Graphics::ColorToRGB(color);
  const TColor frame = Scomboboxes::SwatchFrame(rgb, selected);
  auto swatch = [&](const TRect& s) {
    Sgraphutils::FillDC(bdc, s, rgb);
    bc->Brush()->SetStyle(bsSolid);
    bc->Brush()->SetColor(frame);
    const RECT fr{s.Left, s.Top, s.Right, s.Bottom};
    FrameRect(bdc, &fr, bc->Brush()->Handle());
  };
  if (editPart && !showColorName_) {
    const Scomboboxes::TacSwatch sw = Scomboboxes::SwatchLayout(w, h, true, false, margin_);
    if (selected) {
      Sgraphutils::FillDC(bdc, whole, rgb);
      if (focused) {
        // DrawFocusRect works by XOR, so drawing the same rectangle a second time would erase it.
        const RECT fr{0, 0, w, h};
        DrawFocusRect(bdc, &fr);
      }
    } else {
      swatch(sw.Swatch);
    }
  } else {
    const Scomboboxes::TacSwatch sw = Scomboboxes::SwatchLayout(w, h, editPart, true, margin_);
    swatch(sw.Swatch);
    if (Index < ItemsEx()->Count()) {
      TRect r = ::Rect(sw.TextLeft, 0, w, h);
      const AnsiString name = GetColorName(Index);
      // The section's text where it reads on what lies under it (the box's
      // face in the edit part may not be the section's), else black or
      // white.
      const TColor own = Sgraphutils::SectionTextColor(m, section, selected ? 1 : 0, clNone);
      // Measured from the bitmap, so the background must be painted by now and the text must not
      // be.
      const TColor under = m && section >= 0 ? Sgraphutils::MeanColour(bmp.get(), r) : clNone;
      const TColor ink = under == clNone ? own : Sgraphutils::ReadableOn({own}, under);
      if (m && section >= 0 && ink == own) {
        Sgraphutils::WriteTextEx(bc, name.c_str(), true, r, Scomboboxes::ItemTextFlags, section, selected, m);
      } else if (m && section >= 0) {
        bc->Font()->SetColor(ink);
        SetBkMode(bdc, TRANSPARENT);
        Sgraphutils::acDrawText(bdc, name, r, Scomboboxes::ItemTextFlags);
      } else {
        bc->Brush()->SetStyle(bsClear);
        bc->Font()->SetColor(!selected ? Font()->Color()
                             : m       ? m->GetHighLightFontColor(true)
                                       : TColor(clHighlightText));
        // Through the canvas' handle, which takes the colour and the clear
        // brush just set: on the DC as it was, the name was written black
        // in an opaque box of the brush's white.
        Sgraphutils::acDrawText(bc->Handle(), name, r, Scomboboxes::ItemTextFlags);
        if (!m && focused) {
          const RECT fr{0, 0, w, h};
          DrawFocusRect(bdc, &fr);
        }
      }
    }
  }
  // The item was composed in its own bitmap from 0,0 and reaches the target in one copy, so no
  // intermediate step flickers.
  BitBlt(target, Rect.Left, Rect.Top, w, h, bdc, 0, 0, SRCCOPY);
  return true;
}
