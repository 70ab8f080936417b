/*
 * Runs and paints two kinds of button: a windowless one that draws from its own state, and a
 * system button that is owner-drawn from the flags Windows passes in. Both end in DrawButtonFace,
 * which places the glyph and caption. The speed button holds its lasting position in down_ and its
 * current look in state_; the mouse handlers, group messages and enabling change these and ask for
 * a repaint, and Paint reads them. Buttons of one group under the same parent settle who is down
 * through a broadcast message. Checkerboard bitmaps are shared by colour pair until Finalization.
 */
#include "classlib/win/Buttons.h"

#include <algorithm>
#include <vector>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Forms.h"
#include "classlib/win/PublishFamilies.h"

namespace Buttons {

// Measures glyph and caption, places them as one block along the layout's axis, then draws. A
// negative Margin centres the block; otherwise Margin is its distance from the left or top edge,
// even when the caption comes first. With blGlyphLeft, a width of 100, a glyph of 16, spacing 4
// and text 40 wide, the total is 60, so the glyph starts at 20 and the text at 40.
void DrawButtonFace(TCanvas* Canvas, const TRect& Client, TBitmap* Glyph, Integer NumGlyphs,
                    TButtonState State, const AnsiString& Caption, TFont* Font, TButtonLayout Layout,
                    Integer Margin, Integer Spacing) {
  Integer gw = 0, gh = 0;
  bool hasGlyph = Glyph && !Glyph->Empty();
  // At least 1, so the division below cannot be by zero; at most 4, one image per button state.
  NumGlyphs = std::clamp<Integer>(NumGlyphs, 1, 4);
  if (hasGlyph) {
    // The width of one image: a 64 pixel strip of 4 gives 16. A strip with fewer pixels than
    // images gives 0 and its glyph is not drawn.
    gw = Glyph->Width() / NumGlyphs;
    gh = Glyph->Height();
    if (gw <= 0) hasGlyph = false;
  }
  // Must come before measuring, since DT_CALCRECT uses the font of the device context.
  Canvas->Font()->Assign(Font);
  RECT tr{0, 0, Client.Width(), 0};
  AnsiString text = Caption;
  // DT_CALCRECT draws nothing and just sets tr to the text's size. An ampersand is taken as the
  // accelerator mark here and in the drawing calls, so the measured and drawn widths agree.
  if (!text.empty()) DrawTextA(Canvas->Handle(), text.c_str(), -1, &tr, DT_CALCRECT | DT_SINGLELINE);
  Integer tw = text.empty() ? 0 : tr.right, th = text.empty() ? 0 : tr.bottom;
  // The gap counts when both parts are there; otherwise a lone glyph or caption would sit off
  // centre.
  Integer spacing = (hasGlyph && tw > 0) ? Spacing : 0;
  bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
  Integer total = horizontal ? gw + spacing + tw : gh + spacing + th;
  Integer avail = horizontal ? Client.Width() : Client.Height();
  Integer start = Margin < 0 ? (avail - total) / 2 : Margin;
  TPoint gp, tp;
  switch (Layout) {
    case blGlyphLeft:
      gp = {Client.Left + start, Client.Top + (Client.Height() - gh) / 2};
      tp = {gp.X + gw + spacing, Client.Top + (Client.Height() - th) / 2};
      break;
    case blGlyphRight:
      tp = {Client.Left + start, Client.Top + (Client.Height() - th) / 2};
      gp = {tp.X + tw + spacing, Client.Top + (Client.Height() - gh) / 2};
      break;
    case blGlyphTop:
      gp = {Client.Left + (Client.Width() - gw) / 2, Client.Top + start};
      tp = {Client.Left + (Client.Width() - tw) / 2, gp.Y + gh + spacing};
      break;
    case blGlyphBottom:
      tp = {Client.Left + (Client.Width() - tw) / 2, Client.Top + start};
      gp = {Client.Left + (Client.Width() - gw) / 2, tp.Y + th + spacing};
      break;
  }
  // One pixel right and down, so that the content seems to sink with the face.
  if (State == bsDown || State == bsExclusive) {
    ++gp.X;
    ++gp.Y;
    ++tp.X;
    ++tp.Y;
  }
  if (hasGlyph) {
    // A short strip falls back to an image it does have: with 3 images bsExclusive uses the down
    // image 2, and with 2 images a pressed button uses image 0.
    Integer index = 0;
    switch (State) {
      case bsDisabled:
        index = NumGlyphs > 1 ? 1 : 0;
        break;
      case bsDown:
        index = NumGlyphs > 2 ? 2 : 0;
        break;
      case bsExclusive:
        index = NumGlyphs > 3 ? 3 : (NumGlyphs > 2 ? 2 : 0);
        break;
      default:
        break;
    }
    // The colour of the strip's bottom-left pixel is transparent.
    HDC src = Glyph->Canvas()->Handle();
    // Read from the first image whichever one is drawn, so the whole strip shares one transparent
    // colour.
    COLORREF tc = GetPixel(src, 0, gh - 1);
    TransparentBlt(Canvas->Handle(), gp.X, gp.Y, gw, gh, src, index * gw, 0, gw, gh, tc);
  }
  if (tw > 0) {
    SetBkMode(Canvas->Handle(), TRANSPARENT);
    RECT r{tp.X, tp.Y, tp.X + tw, tp.Y + th};
    if (State == bsDisabled) {
      // Disabled text looks engraved: a highlight copy one pixel right and down, then the shadow
      // colour over it at the proper place. The order matters, as the second copy must lie on top.
      OffsetRect(&r, 1, 1);
      SetTextColor(Canvas->Handle(), static_cast<COLORREF>(Graphics::ColorToRGB(clBtnHighlight)));
      DrawTextA(Canvas->Handle(), text.c_str(), -1, &r, DT_SINGLELINE);
      OffsetRect(&r, -1, -1);
      SetTextColor(Canvas->Handle(), static_cast<COLORREF>(Graphics::ColorToRGB(clBtnShadow)));
    } else {
      SetTextColor(Canvas->Handle(), static_cast<COLORREF>(Graphics::ColorToRGB(Font->Color())));
    }
    DrawTextA(Canvas->Handle(), text.c_str(), -1, &r, DT_SINGLELINE);
  }
}

}  // namespace Buttons

// ---------------------------------------------------------------------------
TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), glyph_(new TBitmap) {
  glyph_->OnChange = System::MethodOf<&TSpeedButton::GlyphChanged>(this);
  width_ = 23;
  height_ = 22;
  // With the mouse captured, moves and the release still arrive when the pointer has left the
  // button; MouseMove and MouseUp test for such points.
  controlStyle_ = {csCaptureMouse, csDoubleClicks};
  parentFont_ = true;
  color_ = clBtnFace;
  parentColor_ = false;
}

TSpeedButton::~TSpeedButton() {
  delete glyph_;
}

void TSpeedButton::GlyphChanged(TObject*) {
  Invalidate();
}

// Works out the state afresh from enabled_ and down_, so the order in which loading set them does
// not matter.
void TSpeedButton::Loaded() {
  TGraphicControl::Loaded();
  state_ = enabled_ ? (down_ ? bsExclusive : bsUp) : bsDisabled;
}

void TSpeedButton::SetAllowAllUp(bool v) {
  if (allowAllUp_ == v) return;
  allowAllUp_ = v;
  UpdateExclusive();
}
// The broadcast goes out under the new index: if this button is down, one that is down in the
// group it joins comes up.
void TSpeedButton::SetGroupIndex(Integer v) {
  if (groupIndex_ == v) return;
  groupIndex_ = v;
  UpdateExclusive();
}
void TSpeedButton::SetDown(bool v) {
  // Without a group a button cannot be put down for good; it springs back on release.
  if (groupIndex_ == 0) v = false;
  if (v == down_) return;
  if (down_ && !allowAllUp_) return;  // the last one down of a group stays down
  down_ = v;
  if (v) {
    // During a mouse press the state is bsDown, not bsUp, and MouseUp does the repaint after this
    // call.
    if (state_ == bsUp) Invalidate();
    state_ = bsExclusive;
  } else {
    state_ = bsUp;
    Repaint();
  }
  // Must follow the change of down_, because the receivers read it from the sender. Coming up
  // concerns no other button, so it sends nothing.
  if (v) UpdateExclusive();
}
void TSpeedButton::SetFlat(bool v) {
  if (flat_ == v) return;
  flat_ = v;
  Invalidate();
}
void TSpeedButton::SetNumGlyphs(TNumGlyphs v) {
  v = std::clamp<Integer>(v, 1, 4);
  if (numGlyphs_ == v) return;
  numGlyphs_ = v;
  Invalidate();
}
void TSpeedButton::SetLayout(TButtonLayout v) {
  if (layout_ == v) return;
  layout_ = v;
  Invalidate();
}
void TSpeedButton::SetMargin(Integer v) {
  // The lowest value let in is -1, which centres the content.
  if (margin_ == v || v < -1) return;
  margin_ = v;
  Invalidate();
}
void TSpeedButton::SetSpacing(Integer v) {
  if (spacing_ == v) return;
  spacing_ = v;
  Invalidate();
}
void TSpeedButton::SetTransparent(bool v) {
  if (transparent_ == v) return;
  transparent_ = v;
  // csOpaque claims that the control covers its whole area, which a transparent flat button does
  // not do while it is up.
  if (v)
    controlStyle_.Exclude(csOpaque);
  else
    controlStyle_.Include(csOpaque);
  Invalidate();
}

// Sends the group index and this button's address to the parent's controls. Without a group or a
// parent there is nobody to tell.
void TSpeedButton::UpdateExclusive() {
  if (groupIndex_ == 0 || !parent_) return;
  TMessage m{CM_BUTTONPRESSED, static_cast<WPARAM>(groupIndex_), reinterpret_cast<LPARAM>(this), 0};
  parent_->Broadcast(m);
}

// Receives the broadcast in the other buttons of the group; the sender gets it too and drops it.
// If A is down and B goes down, A finds both down_ flags set and comes up. A sender that is up, as
// after a change of AllowAllUp, raises nobody but still passes its setting on.
void TSpeedButton::CMButtonPressed(TMessage& M) {
  if (static_cast<Integer>(M.WParam) != groupIndex_) return;
  auto* sender = reinterpret_cast<TSpeedButton*>(M.LParam);
  if (sender == this) return;
  if (sender->down_ && down_) {
    // Set directly, since SetDown refuses to raise a down button while allowAllUp_ is false.
    down_ = false;
    state_ = bsUp;
    Invalidate();
  }
  allowAllUp_ = sender->allowAllUp_;
  groupIndex_ = sender->groupIndex_;
}

void TSpeedButton::Click() {
  TGraphicControl::Click();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  // OnMouseDown may have ended the press (a modal form took the mouse).
  if (Button == mbLeft && enabled_ && controlState_.Contains(csLButtonDown)) {
    // A button that is down in its group keeps its look during the press; dragging_ is set either
    // way so that the release is handled.
    if (!down_) {
      state_ = bsDown;
      Invalidate();
    }
    dragging_ = true;
  }
}

void TSpeedButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!dragging_) return;
  // Outside the bounds the button looks released, but the press goes on: moving back in shows it
  // pressed again. A button down in its group stays bsExclusive throughout.
  TButtonState want = down_ ? bsExclusive : bsUp;
  if (X >= 0 && X < width_ && Y >= 0 && Y < height_) want = down_ ? bsExclusive : bsDown;
  if (want != state_) {
    state_ = want;
    Invalidate();
  }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!dragging_) return;
  // Cleared before the click runs, so a move arriving while a handler is busy is not taken as part
  // of this press.
  dragging_ = false;
  bool inside = X >= 0 && X < width_ && Y >= 0 && Y < height_;
  if (groupIndex_ == 0) {
    state_ = bsUp;
    mouseInControl_ = mouseInControl_ && inside;
    Invalidate();
  } else if (inside) {
    // Pressing the group's down button again raises it if allowAllUp_ is set; otherwise SetDown
    // leaves it down. The click follows in both cases.
    SetDown(!down_);
    if (down_) Repaint();
  } else {
    state_ = down_ ? bsExclusive : bsUp;
    Invalidate();
  }
  // Comes last, so a click handler finds the new down position in place. A release outside the
  // button ends the press without a click.
  if (inside) Click();
}

// Runs the click when the character is the caption's accelerator and the button can be seen and
// used. It calls Click directly, so the down position of a group button stays as it was.
void TSpeedButton::CMDialogChar(TMessage& M) {
  if (Menus::IsAccel(static_cast<Word>(M.WParam), GetText()) && enabled_ && visible_ && parent_ &&
      parent_->Showing()) {
    Click();
    M.Result = 1;
  }
}

void TSpeedButton::CMMouseEnter(TMessage& M) {
  MX_INHERITED(M);
  if (!enabled_) return;
  mouseInControl_ = true;
  // A flat button that is up shows its raised edge just while the mouse is over it.
  if (flat_ && !down_) Invalidate();
}

void TSpeedButton::CMMouseLeave(TMessage& M) {
  MX_INHERITED(M);
  if (!mouseInControl_) return;
  mouseInControl_ = false;
  if (flat_ && !down_) Invalidate();
}

void TSpeedButton::CMEnabledChanged(TMessage&) {
  state_ = enabled_ ? (down_ ? bsExclusive : bsUp) : bsDisabled;
  Invalidate();
}

void TSpeedButton::CMTextChanged(TMessage&) {
  Invalidate();
}

void TSpeedButton::Paint() {
  TCanvas* c = Canvas();
  // Brings state_ back in line with enabled_, since SetDown can write an up or down state on a
  // disabled button. An unfinished press is dropped as well.
  if (!enabled_) {
    state_ = bsDisabled;
    dragging_ = false;
  } else if (state_ == bsDisabled) {
    state_ = down_ && groupIndex_ != 0 ? bsExclusive : bsUp;
  }
  TRect r = ClientRect();
  RECT rr{r.Left, r.Top, r.Right, r.Bottom};
  bool pressed = state_ == bsDown || state_ == bsExclusive;
  if (!flat_) {
    // DFCS_ADJUSTRECT shrinks rr to the area inside the frame, so the fills below leave the edges
    // alone.
    UINT flags = DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (pressed ? DFCS_PUSHED : 0);
    DrawFrameControl(c->Handle(), &rr, DFC_BUTTON, flags);
    c->Brush()->SetColor(color_);
    c->Brush()->SetStyle(bsSolid);
    c->FillRect({rr.left, rr.top, rr.right, rr.bottom});
  } else {
    // A transparent flat button lets its background show through until it is pressed.
    if (!transparent_ || pressed) {
      c->Brush()->SetColor(color_);
      c->Brush()->SetStyle(bsSolid);
      c->FillRect(r);
    }
    if (pressed || (mouseInControl_ && state_ != bsDisabled)) {
      DrawEdge(c->Handle(), &rr, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    }
    // Done even when no edge was drawn, so the content does not move as the edge comes and goes.
    InflateRect(&rr, -1, -1);
  }
  if (state_ == bsExclusive && (!flat_ || !mouseInControl_)) {
    // Down in its group: the face is a checkerboard of face and highlight.
    c->Brush()->SetBitmap(Buttons::AllocPatternBitmap(clBtnFace, clBtnHighlight));
    c->FillRect({rr.left, rr.top, rr.right, rr.bottom});
    // Takes the shared pattern out of the brush again; the bitmap stays with the cache.
    c->Brush()->SetBitmap(nullptr);
    c->Brush()->SetColor(color_);
  }
  Buttons::DrawButtonFace(c, {rr.left, rr.top, rr.right, rr.bottom}, glyph_, numGlyphs_, state_, GetText(),
                          font_, layout_, margin_, spacing_);
}

// ---------------------------------------------------------------------------
TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner), glyph_(new TBitmap) {
  glyph_->OnChange = System::MethodOf<&TBitBtn::GlyphChanged>(this);
  controlStyle_.Include(csReflector);
}
TBitBtn::~TBitBtn() {
  // The window goes while glyph_ still exists, so a message sent during its destruction cannot
  // meet a deleted bitmap.
  if (handle_) DestroyHandle();
  delete glyph_;
}
void TBitBtn::CreateParams(TCreateParams& P) {
  TButton::CreateParams(P);
  // The low four bits hold one button type, not separate flags, so the old type is cleared before
  // the new one goes in.
  P.Style = (P.Style & ~static_cast<DWORD>(0x0F)) | BS_OWNERDRAW;
}
// An owner-drawn button has no room in its type bits for the default style, so the request is kept
// in isFocused_ and CNDrawItem draws it as a frame.
void TBitBtn::SetButtonStyle(bool ADefault) {
  if (ADefault != isFocused_) {
    isFocused_ = ADefault;
    Invalidate();
  }
}
void TBitBtn::SetNumGlyphs(TNumGlyphs v) {
  numGlyphs_ = std::clamp<Integer>(v, 1, 4);
  Invalidate();
}
void TBitBtn::SetLayout(TButtonLayout v) {
  layout_ = v;
  Invalidate();
}
void TBitBtn::SetMargin(Integer v) {
  margin_ = v;
  Invalidate();
}
void TBitBtn::SetSpacing(Integer v) {
  spacing_ = v;
  Invalidate();
}
void TBitBtn::SetKind(TBitBtnKind v) {
  if (kind_ == v) return;
  kind_ = v;
  // Both tables are indexed by TBitBtnKind and must follow its order: bkYes is 4 and finds mrYes
  // and "&Yes".
  static const TModalResult results[] = {mrNone, mrOk,    mrCancel, mrNone,   mrYes, mrNo,
                                         mrNone, mrAbort, mrRetry,  mrIgnore, mrAll};
  static const char* captions[] = {"",       "OK",    "Cancel", "&Help",   "&Yes", "&No",
                                   "&Close", "Abort", "&Retry", "&Ignore", "&All"};
  // bkCustom leaves the modal result and caption of the previous kind in place.
  if (v != bkCustom) {
    SetModalResult(results[v]);
    SetCaption(captions[v]);
    if (v == bkOK || v == bkYes) SetDefault(true);
    if (v == bkCancel || v == bkNo) SetCancel(true);
  }
}
// Paints from the DRAWITEMSTRUCT of the message: selected means pressed, while the enabled flag
// comes from the control itself.
void TBitBtn::CNDrawItem(TMessage& M) {
  const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(M.LParam);
  TCanvas c;
  c.SetHandle(d->hDC);
  RECT r = d->rcItem;
  bool pressed = (d->itemState & ODS_SELECTED) != 0;
  bool focused = (d->itemState & ODS_FOCUS) != 0 || isFocused_;
  if (focused || default_) {
    c.Brush()->SetColor(clWindowFrame);
    c.FrameRect({r.left, r.top, r.right, r.bottom});
    // The frame takes one pixel on each side, and the button is drawn inside it.
    InflateRect(&r, -1, -1);
  }
  DrawFrameControl(d->hDC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (pressed ? DFCS_PUSHED : 0));
  c.Brush()->SetColor(clBtnFace);
  c.FillRect({r.left, r.top, r.right, r.bottom});
  TButtonState st = !enabled_ ? bsDisabled : pressed ? bsDown : bsUp;
  Buttons::DrawButtonFace(&c, {r.left, r.top, r.right, r.bottom}, glyph_, numGlyphs_, st, GetText(), font_,
                          layout_, margin_, spacing_);
  // Follows the real keyboard focus, not isFocused_, which can be set without it.
  if (d->itemState & ODS_FOCUS) {
    InflateRect(&r, -2, -2);
    DrawFocusRect(d->hDC, &r);
  }
  // The device context belongs to the system, so the canvas lets go of it before it is destroyed.
  c.SetHandle(nullptr);
  M.Result = 1;
}

// ---------------------------------------------------------------------------
namespace Buttons {

namespace {
// A cache entry: the colours are resolved RGB values, and the bitmap is owned by the cache and
// lent to callers.
struct Pattern {
  TColor bk, fg;
  TBitmap* bitmap;
};
std::vector<Pattern> g_patterns;
}  // namespace

TBitmap* AllocPatternBitmap(TColor BkColor, TColor FgColor) {
  // System colours are resolved now: a changed scheme gets a new pattern.
  TColor bk = Graphics::ColorToRGB(BkColor), fg = Graphics::ColorToRGB(FgColor);
  for (const Pattern& p : g_patterns)
    if (p.bk == bk && p.fg == fg) return p.bitmap;
  auto* b = new TBitmap;
  b->SetWidth(8);
  b->SetHeight(8);
  TCanvas* c = b->Canvas();
  // Odd x + y takes the foreground, so neighbouring pixels differ. As 8 is even, repeated tiles
  // join without a seam.
  for (Integer y = 0; y < 8; ++y)
    for (Integer x = 0; x < 8; ++x) c->SetPixel(x, y, (x + y) % 2 ? fg : bk);
  g_patterns.push_back({bk, fg, b});
  return b;
}

void Initialization() {
  Typinfo::RegisterEnum<TButtonLayout>("TButtonLayout",
                                       {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"});
  // The names stand in the order of the enum, so a name's position equals its value: bsDown is at
  // 2.
  Typinfo::RegisterEnum<TButtonState>("TButtonState", {"bsUp", "bsDisabled", "bsDown", "bsExclusive"});
  Typinfo::RegisterEnum<TBitBtnKind>(
      "TBitBtnKind", {"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose", "bkAbort",
                      "bkRetry", "bkIgnore", "bkAll"});
  {
    auto s = Typinfo::Register<TSpeedButton>();
    Publish::SpeedButton(s);
  }
  {
    auto b = Typinfo::Register<TBitBtn>();
    Publish::BitBtn(b);
  }
}

// Pointers handed out by AllocPatternBitmap are dead after this, so no button may paint with them
// any more.
void Finalization() {
  for (Pattern& p : g_patterns) delete p.bitmap;
  g_patterns.clear();
}

}  // namespace Buttons
