/*
 * Keeps one selected colour in step across the field, the strip, the edits and the palettes of the
 * dialog. Edits, palettes, strip and screen picker go through SetCurrentColor, which derives the
 * rest from a finished colour; the field goes through SetInternalColor, which changes hue and
 * saturation and reads the colour off the strip at the row in GradY. Both raise ColorChanging, so
 * the change handlers of the edits they write return at once. The drag state lives in namespace
 * variables, and ReleaseConfinement ends a press however it stops. FormCreate has to run first,
 * because it binds the controls the other methods dereference.
 */
#include "skin/composite/sColorDialogWin.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/TypInfo.h"
#include "skin/composite/SkinCompositeHelpersWin.h"
#include "skin/core/sConst.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/forms/sSkinProviderWin.h"

namespace Scolordialog {

TsColorDialogForm* sColorDialogForm = nullptr;
// The field's colour at full brightness, the middle of the strip; 0xFF is pure red.
TColor InternalColor = 0xFF;
THsvRec SelectedHsv;
// The ring's centre in ColorPanel's coordinates, painted from here only while UseCoords is set.
TPoint ColorCoord{0, 0};
// The strip row of the selected colour, where the indicator stands. SetMarker recomputes it by
// search; a strip drag sets it from the mouse.
Integer GradY = 0;
bool ExPressed = false;
bool GradPressed = false;
// Set while the mouse drives the colour. SetCurrentColor then keeps hue, saturation and
// InternalColor, which could not be recovered from the black or white at the strip's ends.
bool UseCoords = false;
Integer CurrCustomIndex = 0;
TColor PickColor = 0;
// Up while the form itself writes the edits; their change handlers test it first.
bool ColorChanging = false;
// This flag and the next three each stand for a group of edits being typed in. SetCurrentColor
// skips that group, so the user's text isn't rewritten while typing.
bool HexChanging = false;
bool DecChanging = false;
bool HsvChanging = false;
bool RgbChanging = false;
// Takes a rectangle in screen coordinates and returns a bitmap that the caller deletes. Null turns
// the screen picker off.
TacScreenCapture ScreenCapture;

namespace {

// A flag set for a scope, cleared on every way out.
struct Raise {
  // The destructor sets false and does not restore the earlier value, so two of these must not be
  // nested on the same flag.
  explicit Raise(bool& f) : flag(f) { flag = true; }
  ~Raise() { flag = false; }
  bool& flag;
};

// The device context of the whole screen takes screen coordinates, so m can lie on any monitor.
// The caller owns the bitmap.
TBitmap* CaptureScreen(const TRect& m) {
  auto* b = new TBitmap();
  b->SetPixelFormat(pf32bit);
  b->SetWidth(m.Right - m.Left);
  b->SetHeight(m.Bottom - m.Top);
  const HDC screen = GetDC(nullptr);
  BitBlt(b->Canvas()->Handle(), 0, 0, b->Width(), b->Height(), screen, m.Left, m.Top, SRCCOPY);
  ReleaseDC(nullptr, screen);
  return b;
}

Integer EditInt(TsCurrencyEdit* e) {
  return e ? e->GetAsInteger() : 0;
}

// An edit that shows the value already is left as it is: writing it again
// would only paint the edit once more (a drag keeps the brightness, say).
void ShowInt(TsCurrencyEdit* e, Integer v) {
  // The comparison is on text, formatted with the edit's own decimal places, so a value typed in
  // another form is written again.
  if (!e || e->EditText() == Scurredit::ValueText(v, Integer(e->DecimalPlaces()))) return;
  e->SetValue(v);
}

}  // namespace

void Initialization() {
  ScreenCapture = CaptureScreen;
  TsColorDialogForm::RegisterClass();
}

void Finalization() {
  ScreenCapture = nullptr;
  sColorDialogForm = nullptr;
}

}  // namespace Scolordialog

using namespace Scolordialog;
using Skincompositehelpers::Bind;

TsColorDialogForm::TsColorDialogForm(TComponent* AOwner) : TForm(AOwner) {}

// FormDestroy may already have freed the bitmaps; it nulls the pointers, so deleting them again
// here does nothing.
TsColorDialogForm::~TsColorDialogForm() {
  ReleaseConfinement();
  delete extBmp_;
  delete stripBmp_;
  if (sColorDialogForm == this) sColorDialogForm = nullptr;
}

bool TsColorDialogForm::Skinned() const {
  return sSkinProvider1 && sSkinProvider1->SkinData && sSkinProvider1->SkinData->Skinned();
}

// Can be called repeatedly. The cursor's clipping is lifted only when a press was under way, so a
// stray message doesn't remove a clip this form didn't set.
void TsColorDialogForm::ReleaseConfinement() {
  if (ExPressed || GradPressed) {
    ClipCursor(nullptr);
    // A press ended without its mouse-up: the next change comes from the edits again.
    UseCoords = false;
  }
  ExPressed = false;
  GradPressed = false;
}

// Creation -------------------------------------------------------------------
void TsColorDialogForm::FormCreate(TObject*) {
  // The bindings come first, since everything below, CreateExtBmp included, uses the bound
  // controls.
  Bind(this, sLabel1, "sLabel1");
  Bind(this, sLabel2, "sLabel2");
  Bind(this, sLabel4, "sLabel4");
  Bind(this, sLabel5, "sLabel5");
  Bind(this, sLabel6, "sLabel6");
  Bind(this, sSpeedButton1, "sSpeedButton1");
  Bind(this, sBitBtn1, "sBitBtn1");
  Bind(this, sBitBtn2, "sBitBtn2");
  Bind(this, sBitBtn3, "sBitBtn3");
  Bind(this, sBitBtn4, "sBitBtn4");
  Bind(this, sBitBtn5, "sBitBtn5");
  Bind(this, ColorPanel, "ColorPanel");
  Bind(this, GradPanel, "GradPanel");
  Bind(this, SelectedPanel, "SelectedPanel");
  Bind(this, sHEdit, "sHEdit");
  Bind(this, sSEdit, "sSEdit");
  Bind(this, sVEdit, "sVEdit");
  Bind(this, sREdit, "sREdit");
  Bind(this, sGEdit, "sGEdit");
  Bind(this, sBEdit, "sBEdit");
  Bind(this, sEditDecimal, "sEditDecimal");
  Bind(this, sEditHex, "sEditHex");
  Bind(this, MainPal, "MainPal");
  Bind(this, AddPal, "AddPal");
  // The provider is made here with the settings the form's table gives it.
  sSkinProvider1 = System::Create<TsSkinProvider>(this);
  sSkinProvider1->SetName("sSkinProvider1");
  sSkinProvider1->SetCaptionAlignment(taCenter);
  sSkinProvider1->SkinData->SetSkinSection("DIALOG");
  sSkinProvider1->ScreenSnap = true;
  sSkinProvider1->SetShowAppIcon(false);
  sHEdit->BoundLabel()->SetText("H :");
  sSEdit->BoundLabel()->SetText("S :");
  sVEdit->BoundLabel()->SetText("B :");
  for (TsCurrencyEdit* e : {sHEdit, sSEdit, sVEdit, sREdit, sGEdit, sBEdit, sEditDecimal}) {
    e->BoundLabel()->SetActive(true);
    e->SetDecimalPlaces(0);
    e->SetDisplayFormat("0");
  }
  sEditHex->BoundLabel()->SetActive(true);
  // Without the bitmap resource the button keeps the glyph it has.
  if (HBITMAP glyph = LoadBitmapA(GetModuleHandleA(nullptr), "ACPIPETTE")) {
    sSpeedButton1->Glyph()->SetHandle(glyph);
  }
  // The old window procedures are saved before they are replaced, because the new ones forward
  // each message to them.
  colorPanelProc_ = ColorPanel->WindowProc;
  ColorPanel->WindowProc = System::MethodOf<&TsColorDialogForm::ColorPanelWndProc>(this);
  gradPanelProc_ = GradPanel->WindowProc;
  GradPanel->WindowProc = System::MethodOf<&TsColorDialogForm::GradPanelWndProc>(this);
  CurrCustomIndex = 0;
  CreateExtBmp();
}

namespace {
// Messages that can end a press without a mouse-up reaching the panel.
bool EndsPress(UINT msg) {
  return msg == WM_CAPTURECHANGED || msg == WM_CANCELMODE || msg == WM_DESTROY;
}

// A frameless panel ready to paint: its client is the whole window.
bool PlainClient(TsPanel* p) {
  const TComponentState st = p->ComponentState();
  if (!p->HandleAllocated() || st.Contains(csDestroying) || st.Contains(csLoading) ||
      !Svclutils::ControlIsReady(p))
    return false;
  RECT w{}, c{};
  GetWindowRect(p->Handle(), &w);
  GetClientRect(p->Handle(), &c);
  // A client rectangle starts at 0, so its right and bottom are its size; equal sizes mean there
  // is no border.
  return w.right - w.left == c.right && w.bottom - w.top == c.bottom;
}

// Skinned, the field and the strip are painted into their panel's cache: a
// plain invalidation would copy the old picture again. A panel without a
// frame is not sent a frame paint for nothing at every drag step.
void RepaintPanel(TsPanel* p) {
  if (!PlainClient(p)) {
    p->SkinData()->Invalidate();
    return;
  }
  p->SkinData()->BackgroundStale = true;
  // The paint is only queued, not forced, so several drag steps can merge into one.
  RedrawWindow(p->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}
}  // namespace

// The press is ended before the message is forwarded, so the panel's own procedure already runs
// with the confinement gone.
void TsColorDialogForm::ColorPanelWndProc(TMessage& M) {
  if (EndsPress(M.Msg)) ReleaseConfinement();
  colorPanelProc_(M);
}

void TsColorDialogForm::GradPanelWndProc(TMessage& M) {
  if (EndsPress(M.Msg)) ReleaseConfinement();
  gradPanelProc_(M);
}

void TsColorDialogForm::FormDestroy(TObject*) {
  ReleaseConfinement();
  // The saved procedure is put back only if ours is still installed; otherwise a later replacement
  // would be cut out.
  if (ColorPanel && ColorPanel->WindowProc == System::MethodOf<&TsColorDialogForm::ColorPanelWndProc>(this))
    ColorPanel->WindowProc = colorPanelProc_;
  if (GradPanel && GradPanel->WindowProc == System::MethodOf<&TsColorDialogForm::GradPanelWndProc>(this))
    GradPanel->WindowProc = gradPanelProc_;
  delete extBmp_;
  extBmp_ = nullptr;
  delete stripBmp_;
  stripBmp_ = nullptr;
}

// Dereferences the bound controls without a test, so it may run only after FormCreate.
void TsColorDialogForm::InitLngCaptions() {
  sBitBtn1->SetCaption(Sconst::acs_MsgDlgOK);
  sBitBtn2->SetCaption(Sconst::acs_MsgDlgCancel);
  sBitBtn3->SetCaption(Sconst::acs_ColorDlgAdd);
  sBitBtn4->SetCaption(Sconst::acs_ColorDlgDefine);
  sBitBtn5->SetCaption(Sconst::acs_MsgDlgHelp);
  sLabel1->SetCaption(Sconst::acs_ColorDlgMainPal);
  sLabel2->SetCaption(Sconst::acs_ColorDlgAddPal);
  SetCaption(Sconst::acs_ColorDlgTitle);
  sREdit->BoundLabel()->SetText(Sconst::acs_ColorDlgRed);
  sGEdit->BoundLabel()->SetText(Sconst::acs_ColorDlgGreen);
  sBEdit->BoundLabel()->SetText(Sconst::acs_ColorDlgBlue);
  sEditHex->BoundLabel()->SetText(Sconst::acs_ColorDlgHex);
  sEditDecimal->BoundLabel()->SetText(Sconst::acs_ColorDlgDecimal);
}

// The picture takes the panel's size at the time of this call and replaces any earlier one.
void TsColorDialogForm::CreateExtBmp() {
  delete extBmp_;
  extBmp_ = new TBitmap();
  extBmp_->SetPixelFormat(pf32bit);
  const Integer w = ColorPanel->Width(), h = ColorPanel->Height();
  extBmp_->SetWidth(w);
  extBmp_->SetHeight(h);
  // Written into the section's rows: a call into GDI for each of the field's
  // pixels made the form slow to open.
  for (Integer y = 0; y < h; ++y) {
    auto* row = static_cast<uint32_t*>(extBmp_->ScanLine(y));
    for (Integer x = 0; x < w; ++x) {
      const TColor c = FieldColor(x, y, w, h);
      // A 32-bit bitmap row has blue in the low byte where TColor has red, so red 0x0000FF is
      // stored as 0xFF0000.
      row[x] = uint32_t(RedOf(c)) << 16 | uint32_t(GreenOf(c)) << 8 | uint32_t(BlueOf(c));
    }
  }
}

void TsColorDialogForm::FormShow(TObject*) {
  // The owner's colour is the starting one; without an owner the colour already in SelectedPanel
  // is kept. ColorToRGB turns a system colour into real channels, which the HSV and hex
  // conversions need.
  TColor c = Owner_ ? Owner_->Color() : SelectedPanel->Brush()->Color();
  SetCurrentColor(TColor(Graphics::ColorToRGB(c)));
}

// The colour in step everywhere ---------------------------------------------
void TsColorDialogForm::SetCurrentColor(TColor Value) {
  // Makes Value the selected colour and rewrites the edits from it, except the group whose flag is
  // up. The order matters: the brush and InternalColor are set before SetMarker, which searches
  // the strip with both.
  Raise changing(ColorChanging);
  SelectedPanel->Brush()->SetColor(Value);
  // When the mouse isn't driving, hue, saturation and the strip's middle colour all follow from
  // Value. During a strip drag they stay as they were, so passing through black doesn't lose the
  // hue.
  if (!UseCoords) {
    SelectedHsv = HsvOf(Value);
    InternalColor = HsvToColor(SelectedHsv.h, SelectedHsv.s, 1);
  }
  const Integer h = GradPanel->Height();
  const double half = h / 2.0;
  if (!HsvChanging) {
    ShowInt(sHEdit, SelectedHsv.h);
    // On a strip drag the percentages come from the row. With height 260 and full saturation, row
    // 64 gives S = 100 * 2 * 65 / 260 = 50; in the lower half row 195 gives B = (1 - 65 / 130) *
    // 100 = 50.
    if (UseCoords) {
      if (GradY < half)
        ShowInt(sSEdit, ClampPercent(Integer(std::lround(SelectedHsv.s * 100 * 2 * (GradY + 1) / h))));
      else
        ShowInt(sVEdit, ClampPercent(Integer(std::lround((1 - std::fabs(half - GradY) / half) * 100))));
    } else {
      ShowInt(sSEdit, Integer(std::lround(SelectedHsv.s * 100)));
      ShowInt(sVEdit, Integer(std::lround(SelectedHsv.v * 100)));
    }
  }
  if (!RgbChanging) {
    ShowInt(sREdit, RedOf(Value));
    ShowInt(sGEdit, GreenOf(Value));
    ShowInt(sBEdit, BlueOf(Value));
  }
  if (!DecChanging) ShowInt(sEditDecimal, Value & 0xFFFFFF);
  if (!HexChanging) sEditHex->SetText(HexText(Value));
  if (!UseCoords)
    ColorCoord = FieldPoint(SelectedHsv.h, SelectedHsv.s, ColorPanel->Width(), ColorPanel->Height());
  // Comes after the edits, because they read the mouse's row from GradY and this call replaces it
  // with the row found by search.
  SetMarker();
  if (sSkinProvider1 && sSkinProvider1->SkinData) sSkinProvider1->SkinData->BackgroundStale = true;
  if (HandleAllocated()) {
    const TRect r = MarkerRect();
    RECT rr{r.Left, r.Top, r.Right, r.Bottom};
    InvalidateRect(Handle(), &rr, FALSE);
  }
  ExitPanels();
}

// Used while the mouse is in the field: the strip row stays put and only the colour under it
// changes. The selected colour is therefore the new strip's colour at GradY, not simply the
// field's pixel.
void TsColorDialogForm::SetInternalColor(Integer Hue, double Sat) {
  Raise changing(ColorChanging);
  SelectedHsv.h = Hue;
  SelectedHsv.s = Sat;
  InternalColor = HsvToColor(Hue, Sat, 1);
  const double half = GradPanel->Height() / 2.0;
  ShowInt(sHEdit, ClampHue(Hue));
  ShowInt(sSEdit, ClampPercent(Integer(std::lround(Sat * 100))));
  // The upper half runs from white to the full colour, so brightness stays at 100 there. Below it
  // falls: with height 260, row 195 gives 50.
  ShowInt(sVEdit, GradY < half ? 100 : ClampPercent(Integer(std::lround((1 - (GradY - half) / half) * 100))));
  ShowStrip();
  // Reads InternalColor, so it must follow the assignment above.
  const TColor c = GradToColor(GradY);
  ShowInt(sREdit, RedOf(c));
  ShowInt(sGEdit, GreenOf(c));
  ShowInt(sBEdit, BlueOf(c));
  ShowInt(sEditDecimal, c & 0xFFFFFF);
  sEditHex->SetText(HexText(c));
  SelectedPanel->Brush()->SetColor(c);
  ColorCoord = FieldPoint(ClampHue(Hue), Sat, ColorPanel->Width(), ColorPanel->Height());
  ExitPanels();
}

// The common end of the edit handlers. GroupFlag names the group being typed in and stays up for
// the whole update. SetCurrentColor repaints the strip but not the field, so the field is
// repainted here to move its ring.
void TsColorDialogForm::SetColorFromEdit(TColor Value, bool& GroupFlag) {
  if (ColorChanging) return;
  Raise group(GroupFlag);
  SetCurrentColor(Value);
  MainPal->SetItemIndex(-1);
  RepaintPanel(ColorPanel);
}

// The member hides the namespace function of the same name, hence the qualified call; without it
// this would call itself.
TColor TsColorDialogForm::GradToColor(Integer Y) {
  return Scolordialog::GradToColor(Y, GradPanel->Height(), InternalColor);
}

Integer TsColorDialogForm::GetColorCoord(TColor C) {
  return Scolordialog::GetColorCoord(C, GradPanel->Height(), InternalColor);
}

// The column right of the strip, where the indicator is drawn. The 4 extra pixels at the bottom
// hold the arrow's lower half when it stands on the last row.
TRect TsColorDialogForm::MarkerRect() {
  return TRect{GradPanel->Left() + GradPanel->Width(), 0, ClientWidth(),
               GradPanel->Top() + GradPanel->Height() + 4};
}

void TsColorDialogForm::SetMarker() {
  RepaintPanel(GradPanel);
  // A colour that isn't on the strip puts the indicator at row 0. The column is then invalidated
  // with erasing, which removes the arrow from its old place.
  GradY = GetColorCoord(SelectedPanel->Brush()->Color());
  if (HandleAllocated()) {
    const TRect r = MarkerRect();
    RECT rr{r.Left, r.Top, r.Right, r.Bottom};
    InvalidateRect(Handle(), &rr, TRUE);
  }
}

void TsColorDialogForm::PaintCursor() {
  RepaintPanel(ColorPanel);
}

// Drops a palette selection whose colour is no longer the selected one.
void TsColorDialogForm::ExitPanels() {
  if (MainPal->ItemIndex() >= 0 && MainPal->ColorValue() != SelectedPanel->Brush()->Color())
    MainPal->SetItemIndex(-1);
  if (AddPal->ItemIndex() >= 0 && AddPal->ColorValue() != SelectedPanel->Brush()->Color()) {
    // The custom slot just left is remembered, so the next addition without a selection goes
    // there.
    CurrCustomIndex = AddPal->ItemIndex();
    AddPal->SetItemIndex(-1);
  }
}

// Painting -------------------------------------------------------------------
void TsColorDialogForm::DrawIndicator(TCanvas* C, Integer X, Integer Y) {
  const TColor ink = Skinned() && Sskinmanager::DefaultManager
                         ? Sskinmanager::DefaultManager->GetGlobalFontColor()
                         : clBlack;
  for (Integer k = -4; k <= 4; ++k)
    for (Integer x = X + 1 + std::abs(k); x <= X + 5; ++x) C->SetPixel(x, Y + k, ink);
}

// Every move invalidates the indicator's column with its background, so the
// form's own erase (the skin's current look, active or not) lies under the
// indicator; a column kept from an earlier look would bring that look back.
void TsColorDialogForm::FormPaint(TObject*) {
  DrawIndicator(Canvas(), GradPanel->Left() + GradPanel->Width(), GradPanel->Top() + GradY);
}

void TsColorDialogForm::ColorPanelPaint(TObject*, TCanvas* C) {
  if (extBmp_) C->Draw(0, 0, extBmp_);
  // No ring is drawn during a press in the field, so a drag step there needs no repaint of the
  // field.
  if (ExPressed) return;
  // The clear brush keeps the ellipse unfilled, so the field shows through the ring.
  C->Brush()->SetStyle(bsClear);
  C->Pen()->SetColor(clBlack);
  const TPoint p = UseCoords
                       ? ColorCoord
                       : FieldPoint(SelectedHsv.h, SelectedHsv.s, ColorPanel->Width(), ColorPanel->Height());
  C->Ellipse(p.X - 5, p.Y - 5, p.X + 5, p.Y + 5);
}

// The rows are written into a kept bitmap's memory and reach the canvas in
// one copy: a line per row cost a new pen and two drawing calls each.
void TsColorDialogForm::GradPanelPaint(TObject*, TCanvas* C) {
  if (TBitmap* b = StripPicture()) C->Draw(0, 0, b);
}

// Rebuilds the picture only when the panel's size or InternalColor has changed. The form keeps
// ownership of the bitmap; null means the panel has no area.
TBitmap* TsColorDialogForm::StripPicture() {
  const Integer h = GradPanel->Height(), w = GradPanel->Width();
  if (w <= 0 || h <= 0) return nullptr;
  if (!stripBmp_ || stripBmp_->Width() != w || stripBmp_->Height() != h || stripColor_ != InternalColor) {
    if (!stripBmp_) {
      stripBmp_ = new TBitmap();
      stripBmp_->SetPixelFormat(pf32bit);
    }
    stripBmp_->SetWidth(w);
    stripBmp_->SetHeight(h);
    TRaster rows = stripBmp_->Raster();
    for (Integer y = 0; y < h; ++y) {
      const TColor c = StripColor(y, h, InternalColor);
      const uint32_t px = uint32_t(RedOf(c)) << 16 | uint32_t(GreenOf(c)) << 8 | uint32_t(BlueOf(c));
      auto* row = reinterpret_cast<uint32_t*>(rows.ScanLine(y));
      std::fill(row, row + w, px);
    }
    stripColor_ = InternalColor;
  }
  return stripBmp_;
}

// The strip's picture covers the whole frameless panel and is opaque:
// nothing of the panel's own shows beside it, so a drag step puts it on the
// screen at once instead of an invalidation and a paint of the panel (six
// round trips to the window system). The panel's cache is marked stale for
// its next paint.
void TsColorDialogForm::ShowStrip() {
  // During an animation, on a hidden panel or on one with a frame, drawing straight to the window
  // is ruled out and the ordinary repaint is used.
  TBitmap* b = Svclutils::InAnimationProcess || !GradPanel->Showing() || !PlainClient(GradPanel)
                   ? nullptr
                   : StripPicture();
  if (!b) {
    RepaintPanel(GradPanel);
    return;
  }
  GradPanel->SkinData()->BackgroundStale = true;
  const HWND h = GradPanel->Handle();
  const HDC dc = GetDC(h);
  BitBlt(dc, 0, 0, b->Width(), b->Height(), b->Canvas()->Handle(), 0, 0, SRCCOPY);
  ReleaseDC(h, dc);
}

// The mouse --------------------------------------------------------------------
void TsColorDialogForm::ColorPanelMouseDown(TObject*, TMouseButton, TShiftState, Integer X, Integer Y) {
  if (ColorPanel->CanFocus()) ColorPanel->SetFocus();
  // Both flags go up before the colour changes; ExPressed also lets ReleaseConfinement lift the
  // clip set at the end.
  ExPressed = true;
  UseCoords = true;
  const Integer w = ColorPanel->Width(), h = ColorPanel->Height();
  // X is clamped because positions outside the panel can arrive. On a width of 260, X = 130 gives
  // hue 180, and X = 260 gives 360, which the remainder turns into 0. On a height of 260, Y = 65
  // gives saturation 0.75.
  SetInternalColor(Integer(std::lround(double(std::clamp<Integer>(X, 0, w)) * 360 / w)) % 360,
                   1 - double(std::clamp<Integer>(Y, 0, h)) / h);
  // SetInternalColor has just stored a point computed from hue and saturation; the mouse's own
  // point replaces it.
  ColorCoord = TPoint{X, Y};
  RepaintPanel(ColorPanel);
  // ClipCursor takes screen coordinates, so the panel's origin is converted first.
  const TPoint tl = ColorPanel->ClientToScreen(TPoint{0, 0});
  RECT r{tl.X, tl.Y, tl.X + w, tl.Y + h};
  ClipCursor(&r);
}

void TsColorDialogForm::ColorPanelMouseMove(TObject*, TShiftState, Integer X, Integer Y) {
  if (!ExPressed) return;
  const Integer w = ColorPanel->Width(), h = ColorPanel->Height();
  SetInternalColor(Integer(std::lround(double(std::clamp<Integer>(X, 0, w)) * 360 / w)) % 360,
                   1 - double(std::clamp<Integer>(Y, 0, h)) / h);
  ColorCoord = TPoint{X, Y};
}

void TsColorDialogForm::ColorPanelMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  // Ends the press before the repaint; with ExPressed still set the ring would not come back.
  ReleaseConfinement();
  UseCoords = false;
  RepaintPanel(ColorPanel);
}

void TsColorDialogForm::GradPanelMouseDown(TObject*, TMouseButton, TShiftState, Integer, Integer Y) {
  if (GradPanel->CanFocus()) GradPanel->SetFocus();
  GradPressed = true;
  // Stored before the call below, which takes both the colour and the edits' percentages from this
  // row.
  GradY = std::clamp<Integer>(Y, 0, GradPanel->Height() - 1);
  UseCoords = true;
  SetCurrentColor(GradToColor(GradY));
  // SetCurrentColor has replaced GradY with the first row that matches the colour. On a strip with
  // a white middle a press at row 100 would come back as row 0, so the mouse's row is put back.
  GradY = std::clamp<Integer>(Y, 0, GradPanel->Height() - 1);
  Invalidate();
}

void TsColorDialogForm::GradPanelMouseMove(TObject*, TShiftState, Integer, Integer Y) {
  if (!GradPressed) return;
  GradY = std::clamp<Integer>(Y, 0, GradPanel->Height() - 1);
  UseCoords = true;
  SetCurrentColor(GradToColor(GradY));
  // Put back for the same reason as on the mouse-down, or the indicator could jump away from the
  // mouse.
  GradY = std::clamp<Integer>(Y, 0, GradPanel->Height() - 1);
  Invalidate();
}

void TsColorDialogForm::GradPanelMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  ReleaseConfinement();
  UseCoords = false;
  Invalidate();
}

// The indicator's column works as part of the strip: a press there is passed on in strip
// coordinates, with Y = 0 at the strip's top.
void TsColorDialogForm::FormMouseDown(TObject* S, TMouseButton B, TShiftState Sh, Integer X, Integer Y) {
  const TRect r = MarkerRect();
  if (X >= r.Left && X < r.Right && Y >= GradPanel->Top() && Y < GradPanel->Top() + GradPanel->Height())
    GradPanelMouseDown(S, B, Sh, X - r.Left, Y - GradPanel->Top());
}

void TsColorDialogForm::FormMouseMove(TObject* S, TShiftState Sh, Integer X, Integer Y) {
  // No range test is needed, since the strip's handler clamps Y.
  if (GradPressed) GradPanelMouseMove(S, Sh, X - MarkerRect().Left, Y - GradPanel->Top());
}

void TsColorDialogForm::FormMouseUp(TObject* S, TMouseButton B, TShiftState Sh, Integer X, Integer Y) {
  if (GradPressed) GradPanelMouseUp(S, B, Sh, X - MarkerRect().Left, Y - GradPanel->Top());
}

void TsColorDialogForm::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    // The confinement never outlives the press: lost capture, deactivation
    // and closing end it too.
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
    case WM_CLOSE:
    case WM_DESTROY:
      ReleaseConfinement();
      break;
    case WM_ACTIVATE:
      // The low word holds the activation state; only losing activation ends the press.
      if (LOWORD(Message.WParam) == WA_INACTIVE) ReleaseConfinement();
      break;
    case CM_CANCELMODE:
      ReleaseConfinement();
      break;
    default:
      break;
  }
  // Each message still goes to the base class, after the confinement is gone.
  Inherited::WndProc(Message);
}

// Edits and palettes ---------------------------------------------------------
// While the form writes the edits itself their changes are its own: the
// handlers return before reading their group's edits back.
void TsColorDialogForm::sEditHexChange(TObject*) {
  if (ColorChanging) return;
  // Half-typed text takes effect at once: "FF" reads as 0000FF, which is blue.
  SetColorFromEdit(HexToColor(sEditHex->GetText()), HexChanging);
}

void TsColorDialogForm::sEditHexKeyPress(TObject*, char& Key) {
  // A zero key drops the keystroke.
  if (!HexKeyAccepted(Key)) Key = 0;
}

// Text that can't be read as a number counts as 0, black. The value is clamped as 64 bits before
// it is narrowed, so 20000000 becomes 16777215. The number is the TColor itself: 255 is pure red.
void TsColorDialogForm::sEditDecimalChange(TObject*) {
  if (ColorChanging) return;
  int64_t v = 0;
  try {
    v = int64_t(sEditDecimal->GetValue());
  } catch (...) {
    v = 0;
  }
  SetColorFromEdit(TColor(ClampDecimal(v)), DecChanging);
}

void TsColorDialogForm::sHEditChange(TObject*) {
  if (ColorChanging) return;
  // The three edits are read together, whichever changed. Dividing by 100.0 keeps the fraction: 50
  // becomes 0.5.
  SetColorFromEdit(HsvToColor(ClampHue(EditInt(sHEdit)), ClampPercent(EditInt(sSEdit)) / 100.0,
                              ClampPercent(EditInt(sVEdit)) / 100.0),
                   HsvChanging);
}

void TsColorDialogForm::sREditChange(TObject*) {
  if (ColorChanging) return;
  // Values above 255 are held by RgbToColor, so 300 counts as 255.
  SetColorFromEdit(RgbToColor(EditInt(sREdit), EditInt(sGEdit), EditInt(sBEdit)), RgbChanging);
}

void TsColorDialogForm::MainPalChange(TObject* Sender) {
  auto* pal = dynamic_cast<TsColorsPanel*>(Sender);
  // Clearing a selection sets the index to -1; there is no colour to take then.
  if (!pal || pal->ItemIndex() < 0) return;
  // A custom slot that still holds the empty mark leaves the selected colour alone.
  if (pal == AddPal && pal->ItemIndex() < pal->Colors()->Count() &&
      pal->Colors()->Strings(pal->ItemIndex()) == EmptySlot)
    return;
  SetCurrentColor(pal->ColorValue());
  RepaintPanel(ColorPanel);
}

void TsColorDialogForm::MainPalDblClick(TObject*) {
  sBitBtn1Click(this);
}

void TsColorDialogForm::AddPalDblClick(TObject*) {
  sBitBtn1Click(this);
}

// Buttons --------------------------------------------------------------------
void TsColorDialogForm::sBitBtn1Click(TObject*) {
  // The chosen colour stays in SelectedPanel's brush for whoever opened the dialog.
  SetModalResult(mrOk);
}

void TsColorDialogForm::sBitBtn2Click(TObject*) {
  SetModalResult(mrCancel);
}

void TsColorDialogForm::sBitBtn3Click(TObject*) {
  // The list is first filled up to CustomSlots entries, so both Put calls below find their index.
  TStrings* colors = AddPal->Colors();
  while (colors->Count() < CustomSlots) colors->Add(EmptySlot);
  const std::string hex = HexText(SelectedPanel->Brush()->Color());
  // Without a selected slot the colour goes to CurrCustomIndex, which then advances; a selected
  // slot is overwritten and the index stays.
  if (AddPal->ItemIndex() < 0) {
    colors->Put(CurrCustomIndex, hex);
    CurrCustomIndex = NextCustomIndex(CurrCustomIndex);
  } else {
    colors->Put(AddPal->ItemIndex(), hex);
  }
  // The swatches are regenerated from the changed strings before the palette is repainted.
  AddPal->GenerateColors();
  AddPal->Invalidate();
}

void TsColorDialogForm::sBitBtn4Click(TObject*) {
  // Widens the form to show the field, then disables the button, as there is nothing more to open.
  SetWidth(FullWidth);
  sBitBtn4->SetEnabled(false);
}

void TsColorDialogForm::sBitBtn5Click(TObject*) {
  if (Forms::Application && Owner_) Forms::Application->HelpCommand(HELP_CONTEXT, Owner_->HelpContext());
}

// The screen picker ----------------------------------------------------------
void TsColorDialogForm::sSpeedButton1Click(TObject*) {
  // Picks from a still picture: the monitor holding the dialog is captured and shown in a
  // borderless form of the same size, and the mouse reads pixels from that picture.
  HMONITOR mon = MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoA(mon, &mi);
  const TRect m{mi.rcMonitor.left, mi.rcMonitor.top, mi.rcMonitor.right, mi.rcMonitor.bottom};
  // Captured before the pick form exists, so the form isn't in its own picture.
  pickBmp_ = ScreenCapture ? ScreenCapture(m) : nullptr;
  if (!pickBmp_) return;
  const TColor before = SelectedPanel->Brush()->Color();
  PickColor = before;
  pickForm_ = System::Create<TForm>(static_cast<TComponent*>(Forms::Application), 0);
  try {
    pickForm_->SetTag(-98);
    pickForm_->SetBorderStyle(bsNone);
    pickForm_->SetDoubleBuffered(true);
    pickForm_->SetBounds(m.Left, m.Top, m.Right - m.Left, m.Bottom - m.Top);
    pickForm_->SetCursor(crCross);
    pickForm_->OnPaint = System::MethodOf<&TsColorDialogForm::PickFormPaint>(this);
    pickForm_->OnMouseDown = System::MethodOf<&TsColorDialogForm::PickFormMouseDown>(this);
    pickForm_->OnMouseMove = System::MethodOf<&TsColorDialogForm::PickFormMouseMove>(this);
    pickForm_->OnKeyDown = System::MethodOf<&TsColorDialogForm::PickFormKeyDown>(this);
    pickPanel_ = System::Create<TPanel>(pickForm_);
    pickPanel_->SetParent(pickForm_);
    pickPanel_->SetBevelOuter(bvNone);
    pickPanel_->SetBorderStyle(bsSingle);
    pickPanel_->SetCtl3D(false);
    const TPoint at = SelectedPanel->ClientToScreen(TPoint{0, 0});
    // The preview panel lies exactly over SelectedPanel. Subtracting the monitor's origin turns
    // screen into form coordinates: 2000 on a monitor starting at 1920 becomes 80.
    pickPanel_->SetBounds(at.X - m.Left, at.Y - m.Top, SelectedPanel->Width(), SelectedPanel->Height());
    pickPanel_->SetColor(before);
    pickForm_->ShowModal();
  } catch (...) {
    // The same clean-up as after a normal end, then the exception goes on to the caller.
    System::Free(pickForm_);
    pickForm_ = nullptr;
    pickPanel_ = nullptr;
    delete pickBmp_;
    pickBmp_ = nullptr;
    throw;
  }
  // The form goes before the bitmap, because its paint handler draws from it. The pointers are
  // nulled since the pick handlers test them.
  System::Free(pickForm_);
  pickForm_ = nullptr;
  pickPanel_ = nullptr;
  delete pickBmp_;
  pickBmp_ = nullptr;
}

void TsColorDialogForm::PickFormPaint(TObject*) {
  if (pickForm_ && pickBmp_) pickForm_->Canvas()->Draw(0, 0, pickBmp_);
}

void TsColorDialogForm::PickFormMouseMove(TObject*, TShiftState, Integer X, Integer Y) {
  if (!pickBmp_) return;
  // The picture is drawn at 0, 0, so mouse and bitmap coordinates agree.
  PickColor = TColor(pickBmp_->Canvas()->Pixels(X, Y) & 0xFFFFFF);
  if (pickPanel_) pickPanel_->SetColor(PickColor);
}

void TsColorDialogForm::PickFormMouseDown(TObject* S, TMouseButton, TShiftState Sh, Integer X, Integer Y) {
  // Reads the pixel under the click itself, in case no mouse move came before it.
  PickFormMouseMove(S, Sh, X, Y);
  SetCurrentColor(PickColor);
  if (pickForm_) pickForm_->SetModalResult(mrOk);
}

void TsColorDialogForm::PickFormKeyDown(TObject*, Word& Key, TShiftState) {
  // Esc closes the picker without SetCurrentColor, so the dialog keeps its colour.
  if (Key == VK_ESCAPE && pickForm_) pickForm_->SetModalResult(mrCancel);
}

void TsColorDialogForm::RegisterClass() {
  // Publishes the handlers under string names for lookup at run time; the strings must stay as
  // they are even if a method is renamed. The picker's handlers are missing from the list because
  // sSpeedButton1Click attaches them directly.
  Typinfo::Register<TsColorDialogForm>()
      .Method<&TsColorDialogForm::FormCreate>("FormCreate")
      .Method<&TsColorDialogForm::FormDestroy>("FormDestroy")
      .Method<&TsColorDialogForm::FormShow>("FormShow")
      .Method<&TsColorDialogForm::FormPaint>("FormPaint")
      .Method<&TsColorDialogForm::FormMouseDown>("FormMouseDown")
      .Method<&TsColorDialogForm::FormMouseMove>("FormMouseMove")
      .Method<&TsColorDialogForm::FormMouseUp>("FormMouseUp")
      .Method<&TsColorDialogForm::ColorPanelPaint>("ColorPanelPaint")
      .Method<&TsColorDialogForm::ColorPanelMouseDown>("ColorPanelMouseDown")
      .Method<&TsColorDialogForm::ColorPanelMouseMove>("ColorPanelMouseMove")
      .Method<&TsColorDialogForm::ColorPanelMouseUp>("ColorPanelMouseUp")
      .Method<&TsColorDialogForm::GradPanelPaint>("GradPanelPaint")
      .Method<&TsColorDialogForm::GradPanelMouseDown>("GradPanelMouseDown")
      .Method<&TsColorDialogForm::GradPanelMouseMove>("GradPanelMouseMove")
      .Method<&TsColorDialogForm::GradPanelMouseUp>("GradPanelMouseUp")
      .Method<&TsColorDialogForm::MainPalChange>("MainPalChange")
      .Method<&TsColorDialogForm::MainPalDblClick>("MainPalDblClick")
      .Method<&TsColorDialogForm::AddPalDblClick>("AddPalDblClick")
      .Method<&TsColorDialogForm::sEditHexChange>("sEditHexChange")
      .Method<&TsColorDialogForm::sEditHexKeyPress>("sEditHexKeyPress")
      .Method<&TsColorDialogForm::sEditDecimalChange>("sEditDecimalChange")
      .Method<&TsColorDialogForm::sHEditChange>("sHEditChange")
      .Method<&TsColorDialogForm::sREditChange>("sREditChange")
      .Method<&TsColorDialogForm::sBitBtn1Click>("sBitBtn1Click")
      .Method<&TsColorDialogForm::sBitBtn2Click>("sBitBtn2Click")
      .Method<&TsColorDialogForm::sBitBtn3Click>("sBitBtn3Click")
      .Method<&TsColorDialogForm::sBitBtn4Click>("sBitBtn4Click")
      .Method<&TsColorDialogForm::sBitBtn5Click>("sBitBtn5Click")
      .Method<&TsColorDialogForm::sSpeedButton1Click>("sSpeedButton1Click");
}
