// Item painting of the skinned menus: popup items over the menu's cached
// background, dividers, caption items and the form's menu-line items.
#include <algorithm>

#include "classlib/rtl/SysUtils.h"
#include "classlib/win/Forms.h"
#include "classlib/win/ImgList.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/sConst.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sMaskData.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/forms/sSkinMenusWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sAlphaGraph.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtils.h"
#include "skin/graphics/sGraphUtilsWin.h"

using Sskinmenus::TabTextRect;
using Sskinmenus::TacCaptionParts;
using Sskinmenus::TacGapCopy;
using Sskinmenus::TacPopupItemInput;
using Sskinmenus::TacPopupTextLayout;
using Sskinmenus::TacStrip;

namespace {

// Folds a null manager and an invalid index into -1, so callers can test for >= 0 and take another
// look otherwise.
Integer SectionIndex(TsSkinManager* m, const std::string& name) {
  Integer i = m ? m->GetSkinIndex(name) : -1;
  return m && m->IsValidSkinIndex(i) ? i : -1;
}

// The item bitmap of a W x H item; negative sizes count as 0.
TBitmap* ItemBitmap(Integer w, Integer h) {
  return Acraster::NewBmp32(std::max(w, 0), std::max(h, 0));
}

// Frees the bitmap at the end of the scope, whatever happens.
struct TBmpGuard {
  TBitmap* b;
  ~TBmpGuard() { System::Free(b); }
};

// Takes raw results of size arithmetic: a zero or negative width or height, or a null source,
// copies nothing.
void Blt(HDC dst, Integer x, Integer y, Integer w, Integer h, TBitmap* src, Integer sx, Integer sy) {
  if (w > 0 && h > 0 && src) BitBlt(dst, x, y, w, h, src->Canvas()->Handle(), sx, sy, SRCCOPY);
}

// A skin without an item section: the item takes the system's menu
// colours (the highlight when hot), so its text stays readable.
void PlainItem(TBitmap* b, Integer W, Integer H, bool hot) {
  TacRaster t = Acraster::Bits32(b);
  Salphagraph::FillRect32(t, TRect{0, 0, W, H}, Graphics::ColorToRGB(hot ? clHighlight : clMenu), 255);
}
void PlainItemText(TCanvas* c, bool hot) {
  c->Font()->SetColor(Graphics::ColorToRGB(hot ? clHighlightText : clMenuText));
}

// The text of a menu-line item at rest on the form's own background: the
// skin's general text colour where it reads there (3:1), else black or
// white, whichever reads better.
TColor LineText(TsSkinManager* m, TColor band) {
  constexpr double readable = 3.0;
  const TColor skin = m->GetGlobalFontColor();
  // A skin colour of 0xFF00FF is passed over whatever its contrast. In the choice between black
  // and white a tie goes to black.
  if (skin != TColor(0xFF00FF) && Sgraphutils::ColourContrast(skin, band) >= readable) return skin;
  return Sgraphutils::ColourContrast(0, band) >= Sgraphutils::ColourContrast(0xFFFFFF, band)
             ? TColor(0)
             : TColor(0xFFFFFF);
}

void MenuFont(TCanvas* c, TMenuItem* item, bool bold) {
  TFont* f = Sskinmenus::CustomMenuFont ? Sskinmenus::CustomMenuFont
             : Forms::Screen            ? Forms::Screen->MenuFont()
                                        : nullptr;
  // Assign replaces the whole font, so charset and style have to be set after it. SetStyle then
  // drops whatever style the assigned font had: the text is either bold or plain. Without a custom
  // font or a Screen the canvas keeps its current typeface.
  if (f) c->Font()->Assign(f);
  TMenu* menu = item->GetParentMenu();
  if (TCustomForm* form = menu ? Svclutils::GetOwnerForm(menu) : nullptr)
    c->Font()->SetCharset(form->Font()->Charset());
  c->Font()->SetStyle(bold ? TFontStyles{fsBold} : TFontStyles{});
}

}  // namespace

// Draws through the window's own DC, because the border lies outside the client area that the item
// canvas covers; that DC starts at the window's top left corner, so source and target places
// agree. r stays in menu canvas coordinates, and BorderStrips adds the border width itself. Hidden
// items are not painted, so the first and last item are sought among the visible ones.
void TsSkinableMenus::CopyBorderStrips(HWND wnd, TBitmap* bg, TMenuItem* item, const TRect& r,
                                       Integer extra) {
  TMenuItem* p = item->Parent();
  TMenuItem *firstVisible = nullptr, *lastVisible = nullptr;
  for (Integer i = 0; p && i < p->Count(); ++i)
    if (p->Items(i)->Visible()) {
      if (!firstVisible) firstVisible = p->Items(i);
      lastVisible = p->Items(i);
    }
  HDC dc = GetWindowDC(wnd);
  if (!dc) return;
  for (const TacStrip& s :
       Sskinmenus::BorderStrips(bg->Width(), bg->Height(), borderWidth_, GetSkinBorderWidth(), extra, r,
                                item == firstVisible, item == lastVisible))
    Blt(dc, s.X, s.Y, s.W, s.H, bg, s.X, s.Y);
  ReleaseDC(wnd, dc);
}

// Composes a normal popup item in a bitmap of its own and copies it to the menu in one step. The
// layers go on in a fixed order: skin section or plain fill, glyph, text, the OnDrawItem event,
// then the blending of a disabled item. Dividers and captions branch off to PaintDivider and
// PaintCaption.
void TsSkinableMenus::sAdvancedDrawItem(TObject* Sender, TCanvas* ACanvas, TRect ARect,
                                        TOwnerDrawState State) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  TsSkinManager* m = Owner();
  if (!item || !ACanvas || !m || !m->Active()) return;
  // The application's events below may free the manager, and this painter
  // with it: it goes when the paint is over.
  System::TEntryGuard running(this);
  const bool rtl = Sskinmenus::PopupRightToLeft(item);
  const bool broken = Sskinmenus::Breaked(item);
  // A speed button that dropped this menu down no longer has the mouse.
  if (TControl* dropper = Sconst::TempControl) {
    // The store ends here: an item that switches hints is not undone later.
    if (Sconst::ShowHintStored && Forms::Application &&
        Forms::Application->ShowHintSets() == Sconst::HintSetsAtStore)
      Forms::Application->SetShowHint(Sconst::AppShowHint);
    Sconst::ShowHintStored = false;
    Svclutils::SendAMessage(dropper, Smessages::accMouseLeave);
    Sconst::TempControl = nullptr;
  }
  ACanvas->Lock();
  // Runs on each way out below, early returns included, so the item's own handler draws over the
  // finished item and the Lock above is matched. Declared after running, it is destroyed before
  // it, so the handler runs while the painter is still held. The handler's exceptions stop here,
  // since one leaving a destructor would end the program.
  struct TEnd {
    TMenuItem* item;
    TCanvas* canvas;
    TRect r;
    TOwnerDrawState st;
    ~TEnd() {
      if (item->OnDrawItem) {
        try {
          item->OnDrawItem(item, canvas, r, st.Contains(odSelected));
        } catch (...) {
        }
      }
      canvas->Unlock();
    }
  } end{item, ACanvas, ARect, State};

  const Integer W = ARect.Width(), H = ARect.Height();
  // WindowFromDC gives null for a memory DC; the popup's size is then added up from its items,
  // plus the border on both sides.
  HWND wnd = Sskinmanager::IsNT ? WindowFromDC(ACanvas->Handle()) : nullptr;
  Integer ww, wh;
  if (wnd) {
    RECT wr{};
    GetWindowRect(wnd, &wr);
    ww = wr.right - wr.left;
    wh = wr.bottom - wr.top;
  } else {
    ww = ParentWidth(ACanvas, item) + 2 * borderWidth_;
    wh = ParentHeight(ACanvas, item) + 2 * borderWidth_;
  }
  TacMenuInfo info = GetMenuInfo(item, ww, wh, wnd);
  TBitmap* bg = info.Bmp;
  const Integer extra = broken ? 0 : ExtraWidth(info);
  if (wnd && bg && bg->Canvas()->Handle()) CopyBorderStrips(wnd, bg, item, ARect, extra);
  if (!wnd && Forms::Application && Forms::Application->Handle()) {
    MSG msg;
    HWND app = Forms::Application->Handle();
    // Peeks without removing: a message of this range that is still waiting keeps another from
    // being posted, so painting a long menu does not fill the queue.
    if (!PeekMessageA(&msg, app, 0xBCB3, 0xBCB4, PM_NOREMOVE))
      PostMessageA(app, 0xBCB3, 0, reinterpret_cast<LPARAM>(item));
  }
  // By the rule of Sskinmenus::IsDivText a lone "-" is a caption too, so dividers are taken out
  // first.
  if (item->IsLine()) {
    PaintDivider(ACanvas, ARect, item, bg, info);
    return;
  }
  if (IsDivText(item)) {
    PaintCaption(ACanvas, ARect, item, bg, GetMenuInfo(item, ww, wh, wnd));
    return;
  }
  Sskinmenus::CurrentItemType = smNormal;
  if (!bg) return;

  // Gaps of multi-column menus.
  TMenuItem* p = item->Parent();
  const Integer idx = item->MenuIndex();
  const bool isLast = idx == p->Count() - 1;
  const bool nextBreaks = !isLast && p->Items(idx + 1)->Break() != mbNone;
  for (const TacGapCopy& g :
       Sskinmenus::ColumnGaps(ARect, bg->Height(), isLast, nextBreaks, item->Break() != mbNone))
    Blt(ACanvas->Handle(), g.Target.X, g.Target.Y, g.Target.W, g.Target.H, bg, g.SourceX, g.SourceY);

  // The bitmap leaves out the extra line: x in it is ARect.Left + extra + x on the menu canvas.
  // From here on bw is the width to use, since a negative W - extra has become 0.
  TBmpGuard guard{ItemBitmap(W - extra, H)};
  TBitmap* b = guard.b;
  const Integer bw = b->Width();
  const bool enabled = item->Enabled();
  // hot also covers odHotLight and goes to PaintGlyph and the text, while the item's face follows
  // selected alone. A disabled item is neither.
  const bool hot = enabled && (State.Contains(odSelected) || State.Contains(odHotLight));
  const Integer itemSec = SectionIndex(m, "MENUITEM");
  const bool selected = enabled && State.Contains(odSelected);
  // The menu canvas begins at (3, 3) of the background, so an item at (0, 22) with no extra line
  // takes its backdrop from (3, 25).
  if (itemSec >= 0)
    Sgraphutils::PaintItem(itemSec, "MENUITEM", Acntutils::MakeCacheInfo(bg, 3, 3), true, selected ? 1 : 0,
                           TRect{0, 0, bw, H}, TPoint{extra + ARect.Left, ARect.Top}, b, m);
  else
    PlainItem(b, bw, H, selected);
  PaintGlyph(b, item, ARect, State, extra, rtl, hot);

  // Text.
  MenuFont(b->Canvas(), item, State.Contains(odDefault));
  if (itemSec < 0) PlainItemText(b->Canvas(), selected);
  Integer textSec = itemSec;
  if (m->OnGetPopupItemData) {
    // When the handler changes the font colour, the text goes on with section -1, as on plain
    // items, instead of the skin's section. Setting the colour it already had counts as no change.
    const TColor before = b->Canvas()->Font()->Color();
    m->OnGetPopupItemData(item, State, {b->Canvas()->Font()});
    if (b->Canvas()->Font()->Color() != before) textSec = -1;
  }
  PaintItemText(b, item, ARect, State, extra, rtl, textSec, hot);

  if (OnDrawItem) OnDrawItem(item, b->Canvas(), TRect{0, 0, bw, H}, State, Sskinmenus::CurrentItemType);
  // Comes after OnDrawItem, so what that event drew is blended too. r is the item's place in the
  // background, where the menu canvas is offset by the border.
  if (!enabled) {
    TacRaster t = Acraster::Bits32(b);
    TacRaster s = Acraster::Bits32(bg);
    const TRect r{ARect.Left + extra + borderWidth_, ARect.Top + borderWidth_,
                  ARect.Right + extra + borderWidth_, ARect.Bottom + borderWidth_};
    Sgraphutils::BlendTransRectangle(t, 0, 0, s, r, 0.4, 0xFF00FF);
  }
  Blt(ACanvas->Handle(), ARect.Left + extra, ARect.Top, bw, H, b, 0, 0);
  // The extra line runs beside the whole first column, so it is copied at full height along with
  // the item of index 0 rather than piece by piece.
  if (idx == 0 && extra > 0 && (!Sskinmanager::IsNT || Sysutils::Win32MajorVersion >= 6))
    Blt(ACanvas->Handle(), 0, 0, extra, bg->Height(), bg, 3, 3);
}

// Picks one source, in this order: the skin's check mark for a checked item without a picture, the
// item's bitmap, its image list, then the symbols of a system menu. A checked item with a picture
// shows its state by a pressed frame instead of a mark. Coordinates are those of the item bitmap,
// which starts right of the extra line.
void TsSkinableMenus::PaintGlyph(TBitmap* b, TMenuItem* item, const TRect& ARect, TOwnerDrawState State,
                                 Integer extra, bool rtl, bool hot) {
  TsSkinManager* m = Owner();
  const Integer H = b->Height(), bw = b->Width();
  const bool enabled = item->Enabled();
  TCustomImageList* list = item->GetImageList();
  TBitmap* bmp = item->Bitmap();
  const bool hasBitmap = bmp && !bmp->Empty();
  const bool hasImage = list && item->ImageIndex() >= 0;
  // Has to run before the picture is drawn, as it paints under it and one pixel beyond on each
  // side. The item bitmap serves as its own backdrop, so the frame sits on the face already
  // painted.
  auto pressedFrame = [&](const TRect& g) {
    const Integer sec = SectionIndex(m, "SPEEDBUTTON_SMALL");
    if (sec >= 0 && State.Contains(odChecked))
      Sgraphutils::PaintItem(sec, "SPEEDBUTTON_SMALL", Acntutils::MakeCacheInfo(b, 0, 0), true, 2,
                             TRect{g.Left - 1, g.Top - 1, g.Right + 1, g.Bottom + 1},
                             TPoint{g.Left - 1, g.Top - 1}, b, m);
  };
  if (State.Contains(odChecked) && !hasBitmap && !hasImage) {
    const Integer gi = m->GetSkinIndex("GLOBALINFO");
    Integer mask = m->GetMaskIndex(gi, "GLOBALINFO", item->RadioItem() ? "RADIOCHECKED" : "CHECK");
    // A skin without the specific mark falls back to BOXCHECKED; if that is missing as well, the
    // item shows no mark.
    if (!m->IsValidImgIndex(mask)) mask = m->GetMaskIndex(gi, "GLOBALINFO", "BOXCHECKED");
    if (!m->IsValidImgIndex(mask)) return;
    const TsMaskData& md = m->Images[size_t(mask)];
    const TRect r =
        CheckGlyphRect(Metrics(), bw, H, Smaskdata::WidthOfImage(md), Smaskdata::HeightOfImage(md), rtl);
    TacRaster target = Acraster::Bits32(b);
    TacRaster holder;
    const TacBGRaster bg = Salphagraph::BGOf(Acntutils::MakeCacheInfo(b, 0, 0), holder);
    Salphagraph::DrawSkinGlyph(target, r.TopLeft(), enabled && State.Contains(odSelected) ? 1 : 0, 1,
                               Skinpaintmanager::ImageOfOwner(md), bg);
  } else if (hasBitmap) {
    const Integer top = (H - bmp->Height()) / 2;
    const Integer left = Sskinmenus::PictureLeft(top, bmp->Width(), ARect.Right - extra, rtl);
    const TRect g{left, top, left + bmp->Width(), top + bmp->Height()};
    pressedFrame(g);
    if (bmp->PixelFormat() == pf32bit)
      Sgraphutils::CopyByMask(g, TRect{0, 0, bmp->Width(), bmp->Height()}, b, bmp, Sconst::EmptyCI, false);
    else
      b->Canvas()->Draw(left, top, bmp);
  } else if (hasImage) {
    const Integer top = (H - list->Height()) / 2;
    const Integer left = Sskinmenus::PictureLeft(top, list->Width(), bw, rtl);
    pressedFrame(TRect{left, top, left + list->Width(), top + list->Height()});
    list->Draw(b->Canvas(), left, top, item->ImageIndex(), true);
  } else if (TMenu* menu = item->GetParentMenu(); menu && menu->Name().rfind("acSysMenu", 0) == 0) {
    const char* sym = item->Tag() == SC_MINIMIZE   ? "0"
                      : item->Tag() == SC_MAXIMIZE ? "1"
                      : item->Tag() == SC_CLOSE    ? "r"
                      : item->Tag() == SC_RESTORE  ? "2"
                                                   : nullptr;
    if (!sym) return;
    TCanvas* c = b->Canvas();
    // Overwrites the item bitmap's font. MenuFont, which sAdvancedDrawItem calls after this
    // method, is what brings the menu's font back, so those two calls must keep their order.
    c->Font()->SetName("Webdings");
    c->Font()->SetSize(10);
    c->Font()->SetStyle(TFontStyles{});
    const Integer th = Sgraphutils::acTextHeight(c, sym);
    TRect r{4, (H - th) / 2, th + 14, (H - th) / 2 + th};
    Cardinal flags = DT_LEFT;
    if (rtl) {
      r.Right = ARect.Right - 4;
      r.Left = r.Right - th;
      flags = DT_RIGHT;
    }
    Sgraphutils::acWriteTextEx(c, sym, true, r, flags, SectionIndex(m, "MENUITEM"), hot, m);
  }
}

// Writes up to three pieces into the item bitmap: the caption, the shortcut and the text after a
// tab. A section of -1 means the text belongs to no skin section and the caller has set the font's
// colour beforehand.
void TsSkinableMenus::PaintItemText(TBitmap* b, TMenuItem* item, const TRect& ARect, TOwnerDrawState State,
                                    Integer extra, bool rtl, Integer section, bool hot) {
  TsSkinManager* m = Owner();
  TCanvas* c = b->Canvas();
  const TacCaptionParts parts = Sskinmenus::SplitCaption(item->Caption());
  TacPopupItemInput in;
  in.Item = ARect;
  in.ExtraWidth = extra;
  in.GlyphWidth = Sskinmenus::GlyphSize(item, false).X;
  in.RightToLeft = rtl;
  in.AlignmentFlag = alignment_ == taRightJustify ? DT_RIGHT : alignment_ == taCenter ? DT_CENTER : DT_LEFT;
  in.MultiLine = parts.Text.find('\r') != std::string::npos;
  in.NoAccel = State.Contains(odNoAccel);
  TacPopupTextLayout l = PopupCaptionLayout(Metrics(), in, parts);
  SetBkMode(c->Handle(), TRANSPARENT);
  Sgraphutils::acWriteTextEx(c, parts.Text.c_str(), true, l.Caption, l.CaptionFlags, section, hot, m);
  TRect t = l.Caption;
  const AnsiString sc = Menus::ShortCutToText(item->ShortCut());
  if (!sc.empty()) {
    // DT_CALCRECT draws nothing and writes the text's extent into r. The font is selected by hand
    // because the measuring goes through the bare DC, and the old one is put back afterwards.
    TRect r{0, 0, 1, 0};
    {
      HGDIOBJ old = SelectObject(c->Handle(), c->Font()->Handle());
      Sgraphutils::acDrawText(c->Handle(), sc, r, DT_CALCRECT | DT_EXPANDTABS | DT_SINGLELINE);
      SelectObject(c->Handle(), old);
    }
    t = ShortcutRect(in, r.Width());
    Sgraphutils::acWriteTextEx(c, sc.c_str(), true, t, DT_SINGLELINE | DT_VCENTER, section, hot, m);
  }
  if (parts.HasTab) {
    t = TabTextRect(in, t);
    Sgraphutils::acWriteTextEx(c, parts.TabText.c_str(), true, t, DT_SINGLELINE | DT_VCENTER | DT_RIGHT,
                               section, hot, m);
  }
}

// Works in two ways. With a border mask the divider is built in a bitmap, in item coordinates;
// without one the background and a line one pixel high go straight to the canvas, which is why d
// is shifted by R.Left there.
void TsSkinableMenus::PaintDivider(TCanvas* Canvas, const TRect& R, TMenuItem*, TBitmap* ABitmap,
                                   const TacMenuInfo& MenuInfo) {
  TsSkinManager* m = Owner();
  if (!m || !Canvas) return;
  const Integer W = R.Width(), H = R.Height();
  const Integer e = ExtraWidth(MenuInfo);
  const TRect d = DividerRect(Metrics(), W, H, e, iconColumnWidth_);
  const Integer sec = m->GetSkinIndex("DIVIDERV");
  const Integer mask = m->GetMaskIndex(sec, "DIVIDERV", "BORDERSMASK");
  if (m->IsValidImgIndex(mask)) {
    TBmpGuard g{ItemBitmap(W, H)};
    if (ABitmap) Blt(g.b->Canvas()->Handle(), 0, 0, W, H, ABitmap, R.Left + 3, R.Top + 3);
    Salphagraph::DrawSkinRect(g.b, d, Acntutils::MakeCacheInfo(g.b, 0, 0), m->Images[size_t(mask)], 0, true,
                              m);
    Blt(Canvas->Handle(), R.Left, R.Top, W, H, g.b, 0, 0);
    return;
  }
  if (ABitmap) Blt(Canvas->Handle(), R.Left, R.Top, W, H, ABitmap, R.Left + 3, R.Top + 3);
  TColor color = m->CompanionSkinData.FrameColor;
  if (color == TColor(0xFF00FF)) color = clBtnShadow;
  Sgraphutils::FillDC(Canvas->Handle(), TRect{R.Left + d.Left, R.Top, R.Left + d.Right, R.Top + 1}, color);
}

void TsSkinableMenus::PaintCaption(TCanvas* Canvas, const TRect& R, TMenuItem* Item, TBitmap* ABitmap,
                                   const TacMenuInfo& MenuInfo) {
  TsSkinManager* m = Owner();
  if (!m || !Canvas || !Item) return;
  const Integer W = R.Width(), H = R.Height();
  const Integer e = ExtraWidth(MenuInfo);
  TBmpGuard g{ItemBitmap(W, H)};
  TBitmap* cb = g.b;
  std::string name = "MENUCAPTION";
  Integer sec = SectionIndex(m, name);
  if (sec < 0) {
    name = "TOOLBAR";
    sec = SectionIndex(m, name);
  }
  if (ABitmap) {
    // Columns 0 to e are copied, hence e + 1: the caption's section begins at column e + 1.
    // BitBltBorder then fills the one-pixel rim that the section leaves free.
    if (e > 0) Blt(cb->Canvas()->Handle(), 0, 0, e + 1, H, ABitmap, R.Left + 3, R.Top + 3);
    Sgraphutils::BitBltBorder(cb->Canvas()->Handle(), 0, 0, W, H, ABitmap->Canvas()->Handle(), R.Left + 3,
                              R.Top + 3, 1);
  }
  // The offset is 4 and not 3 because the section starts one pixel inside the item: with R.Top 40
  // its first row is canvas row 41, which is background row 44.
  if (sec >= 0)
    Sgraphutils::PaintItem(sec, name, ABitmap ? Acntutils::MakeCacheInfo(ABitmap, 4, 4) : Sconst::EmptyCI,
                           true, 0, Sskinmenus::CaptionInnerRect(W, H, e), TPoint{e + R.Left, R.Top}, cb, m);
  cb->Canvas()->Font()->Assign(captionFont_);
  TRect t = CaptionTextRect(Metrics(), W, H, e);
  SetBkMode(cb->Canvas()->Handle(), TRANSPARENT);
  Sgraphutils::acWriteTextEx(cb->Canvas(), Sskinmenus::CaptionTitle(Item->Caption()).c_str(), true, t,
                             DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_HIDEPREFIX, sec, false, nullptr);
  Blt(Canvas->Handle(), R.Left, R.Top, W, H, cb, 0, 0);
}

// Paints an item of the form's menu line. It first needs a host, which supplies the line's picture
// and the item's place in it; without a host, its form or its form cache nothing is painted. The
// rest is layered as for popup items: backdrop, glyph, text, event, blending when disabled, then a
// single copy.
void TsSkinableMenus::sAdvancedDrawLineItem(TObject* Sender, TCanvas* ACanvas, TRect ARect,
                                            TOwnerDrawState State) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  TsSkinManager* m = Owner();
  if (!item || !ACanvas || !m) return;
  TacMenuLineHost* P = nullptr;
  try {
    TMenu* menu = item->GetParentMenu();
    // The form's window answers with its provider, a class-library object.
    if (menu && menu->WindowHandle())
      P = dynamic_cast<TacMenuLineHost*>(reinterpret_cast<TObject*>(
          Svclutils::SendAMessage(menu->WindowHandle(), Smessages::accQueryProvider)));
  } catch (...) {
    P = nullptr;
  }
  if (!P) P = Sskinmenus::MDISkinProvider;
  if (!P || !P->FormCache() || !P->Form()) return;
  TBitmap* line = P->MenuLinePicture();
  const Integer W = ARect.Width(), H = ARect.Height();
  TBmpGuard guard{ItemBitmap(W, H)};
  TBitmap* b = guard.b;
  // The host is told whether the drawing goes to its own cache or to another DC. The origin it
  // returns is the item's place in the line picture and serves the backdrop and the blending
  // alike.
  const TPoint origin = P->MenuLineItemOrigin(ARect, ACanvas->Handle() == P->FormCache()->Canvas()->Handle());
  const Integer X = origin.X, Y = origin.Y;
  const bool enabled = item->Enabled();
  const bool hot = enabled && (State.Contains(odSelected) || State.Contains(odHotLight) || IsOpened(item));
  const Integer itemSec = SectionIndex(m, "MENUITEM");
  const TCacheInfo ci = line ? Acntutils::MakeCacheInfo(line, 0, 0) : Sconst::EmptyCI;
  // A skin without a line section leaves the form's background behind the
  // line: an item at rest shows it, only the hot item takes the item's look
  // (the item's normal look would make the line a band of its own, white
  // where the skin does not colour it).
  const Integer lineSec = SectionIndex(m, "MENULINE");
  const bool onForm = lineSec < 0 && line && !hot;
  if (onForm)
    BitBlt(b->Canvas()->Handle(), 0, 0, W, H, line->Canvas()->Handle(), X, Y, SRCCOPY);
  else if (itemSec >= 0)
    Sgraphutils::PaintItem(itemSec, "MENUITEM", ci, true, hot ? 1 : 0, TRect{0, 0, W, H}, TPoint{X, Y}, b, m);
  else
    PlainItem(b, W, H, hot);
  // Sampled before glyph and text are drawn, so the middle pixel still shows the form's
  // background, against which LineText measures contrast. Empty items have no pixel to sample.
  const TColor band =
      onForm && W > 0 && H > 0 ? TColor(GetPixel(b->Canvas()->Handle(), W / 2, H / 2)) : TColor(0);
  const bool rtl = Controls::SysLocaleMiddleEast() && item->GetParentMenu() &&
                   item->GetParentMenu()->BiDiMode() == bdRightToLeft;
  Integer glyphArea = 0;
  TBitmap* bmp = item->Bitmap();
  TCustomImageList* list = item->GetImageList();
  if (bmp && !bmp->Empty()) {
    const Integer top = (H - bmp->Height()) / 2;
    const Integer left = rtl ? b->Width() - bmp->Width() - 3 : 3;
    glyphArea = bmp->Width() + 3;
    if (enabled)
      b->Canvas()->Draw(left, top, bmp);
    else
      b->Canvas()->Draw(3, 1, bmp);
  } else if (list && item->ImageIndex() >= 0) {
    const Integer top = (H - list->Height()) / 2;
    const Integer left = rtl ? b->Width() - list->Width() - 3 : 3;
    glyphArea = list->Width() + 3;
    list->Draw(b->Canvas(), left, top, item->ImageIndex(), true);
  }
  MenuFont(b->Canvas(), item, State.Contains(odDefault));
  // A picture 16 wide takes 19, so the text begins at 21; read right to left, the same 19 come off
  // the right end instead.
  TRect t{2 + glyphArea, 0, W - 2 * Margin + 2, H};
  if (rtl) t = TRect{2, 0, W - 2 * Margin + 2 - glyphArea, H};
  Cardinal flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS | DT_NOCLIP;
  flags |= alignment_ == taRightJustify ? DT_RIGHT : alignment_ == taCenter ? DT_CENTER : DT_LEFT;
  if (P->Form()->UseRightToLeftReading()) flags |= DT_RTLREADING;
  if (State.Contains(odNoAccel)) flags |= DT_HIDEPREFIX;
  // The text in the colours of what it stands on: the line's section, the
  // form's background, the hot item's section or the plain item.
  Integer textSec = -1;
  // A skin with a line section but no item section ends in the last case: PlainItem painted the
  // face, so the system text colour that matches it is used.
  if (lineSec >= 0 && itemSec >= 0)
    textSec = lineSec;
  else if (onForm)
    b->Canvas()->Font()->SetColor(LineText(m, band));
  else if (itemSec >= 0 && lineSec < 0)
    textSec = itemSec;
  else if (itemSec < 0)
    PlainItemText(b->Canvas(), hot);
  SetBkMode(b->Canvas()->Handle(), TRANSPARENT);
  if (P->HasBorderWindow())
    Salphagraph::WriteText32(b, item->Caption().c_str(), true, t, flags, textSec, hot, m);
  else
    Sgraphutils::WriteTextEx(b->Canvas(), item->Caption().c_str(), enabled, t, flags, textSec, hot, m);
  if (OnDrawItem) OnDrawItem(item, b->Canvas(), TRect{0, 0, W, H}, State, smTopLine);
  // Blending follows the event, so what a handler drew is dimmed with the rest; without a line
  // picture there is nothing to blend with and the item stays as drawn.
  if (!enabled && line) {
    TacRaster tr = Acraster::Bits32(b);
    TacRaster sr = Acraster::Bits32(line);
    Sgraphutils::SumBmpRect(tr, sr, 102, TRect{X, Y, X + W, Y + H}, TPoint{0, 0});
  }
  Blt(ACanvas->Handle(), ARect.Left, ARect.Top, W, H, b, 0, 0);
}
