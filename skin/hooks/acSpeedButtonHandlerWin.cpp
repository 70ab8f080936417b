/*
 * Paints a speed button from the skin by standing in front of its window procedure. The
 * constructor saves that procedure and installs the handler's own; messages then reach acWndProc,
 * which answers skin commands, paints, tracks the mouse and forwards the rest to the saved
 * procedure. A paint builds the whole picture in the skin data's cache bitmap and copies it to the
 * given DC in one go. The handler leaves the chain when its skin is unloaded or the control gets
 * WM_DESTROY, at the latest in its destructor. Form skinning creates and queries handlers through
 * the entries set by Initialization.
 */
#include "skin/hooks/acSpeedButtonHandlerWin.h"

#include <algorithm>

#include "classlib/win/Buttons.h"
#include "classlib/win/Graphics.h"
#include "skin/core/Smessages.h"
#include "skin/core/sCmdOriginWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sConst.h"
#include "skin/core/sGraphUtilsBGWin.h"
#include "skin/core/sGraphUtilsItemsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinPaintManagerWin.h"
#include "skin/forms/sCtrlAdapterWin.h"
#include "skin/graphics/sAlphaGraphWin.h"
#include "skin/graphics/sGraphUtilsWin.h"
#include "skin/hooks/SkinHooksHelpersWin.h"
#include "skin/hooks/acSBUtilsWin.h"
#include "skin/hooks/acSpeedButtonHandler.h"

using Skinhookshelpers::kAllCorners;

using namespace Smessages;

namespace {

TSpeedButton* SpeedButtonOf(TControl* c) {
  return dynamic_cast<TSpeedButton*>(c);
}

}  // namespace

TacSpeedButtonHandler::TacSpeedButtonHandler(TControl* AControl, TsCommonData* ASkinData,
                                             TsSkinManager* ASkinManager, const std::string& ASection, bool)
    : Control(AControl), Marker(true), SkinData(ASkinData) {
  SkinManager = ASkinManager ? ASkinManager : (SkinData ? SkinData->GetSkinManager() : nullptr);
  // A section already set on the skin data wins; ASection only fills an empty one.
  if (SkinData && SkinData->SkinSection().empty()) SkinData->SetSkinSection(ASection);
  if (Control) {
    // Release and Redraw go through this weak reference, so a control that is already gone is not
    // touched.
    control_ = System::TWeakObject(Control);
    // Saved before it is replaced: CallPrevWndProc forwards to this value and Release puts it
    // back.
    PrevWndProc = Control->WindowProc;
    Control->WindowProc = System::MethodOf<&TacSpeedButtonHandler::Entry>(this);
  }
  ServeSection();
}

// A skin without the button's section would leave it to paint itself in
// the system's colours, black text on whatever the skin's form is; its
// nearest kin gives it the skin's face and text colours. The section asked
// for is kept, so a later skin that has it gets it back.
void TacSpeedButtonHandler::ServeSection() {
  if (!SkinData || !SkinManager || SkinManager->Sections.empty()) return;
  const std::string now = SkinData->SkinSection();
  // A section that differs from the one served last was set from outside and becomes the new wish.
  // With SPEEDBUTTON_SMALL wanted and a skin that has only BUTTON, served_ becomes BUTTON; at the
  // next load the section still equals served_, so wanted_ stays SPEEDBUTTON_SMALL and is looked
  // up first again.
  if (now != served_) wanted_ = now;
  TsSkinManager* m = SkinManager;
  served_ = Acspeedbuttonhandler::KinSection(wanted_,
                                             [m](const std::string& s) { return m->GetSkinIndex(s) >= 0; });
  if (served_ != now) SkinData->SetSkinSection(served_);
}

// The procedure is restored before the skin data goes, because messages arriving here use that
// data. After WM_DESTROY Released is already set, so nothing is restored a second time. The skin
// data is freed only when TakeSkinData made the handler its owner.
TacSpeedButtonHandler::~TacSpeedButtonHandler() {
  if (!Released && Control && Marker) Release();
  SkinManager = nullptr;
  if (heldSkinData_) System::Free(SkinData);
  SkinData = nullptr;
}

// Ownership passes at most once, and only for the very data this handler paints with. On true the
// destructor frees it, so the caller must not; on false nothing has changed hands.
bool TacSpeedButtonHandler::TakeSkinData(TsCommonData* Data) {
  if (!Data || Data != SkinData || heldSkinData_ || !System::InUse(this)) return false;
  heldSkinData_ = true;
  Data->HostObject = Data->HostControl;
  return true;
}

void TacSpeedButtonHandler::Release() {
  // The saved value names this handler's link: it comes off wherever it
  // sits, once.
  if (auto* c = static_cast<TControl*>(control_.Get())) c->WindowProc = PrevWndProc;
  Released = true;
}

void TacSpeedButtonHandler::Redraw() {
  if (auto* c = static_cast<TControl*>(control_.Get())) c->Repaint();
}

// Sends a copy of the message, then writes its LParam back, so a change made by the control's own
// handling reaches the caller. Without a saved procedure the answer is 0.
LRESULT TacSpeedButtonHandler::CallPrevWndProc(TControl*, UINT Msg, LPARAM& LParam, WPARAM WParam) {
  if (!PrevWndProc) return 0;
  TMessage m{Msg, WParam, LParam, 0};
  PrevWndProc(m);
  LParam = m.LParam;
  return m.Result;
}

AnsiString TacSpeedButtonHandler::Caption() const {
  return Control ? Control->Caption() : AnsiString();
}

// Down wins over hot, and a control that is not a speed button can only be normal or hot.
Integer TacSpeedButtonHandler::CurrentState() const {
  TSpeedButton* b = SpeedButtonOf(Control);
  const bool down = b && (b->State() == bsDown || b->State() == bsExclusive);
  return Acspeedbuttonhandler::CurrentState(down, SkinData && Scommondata::ControlIsActive(SkinData));
}

Integer TacSpeedButtonHandler::GlyphWidth() const {
  TSpeedButton* b = SpeedButtonOf(Control);
  if (!b || b->Glyph()->Empty()) return 0;
  // The bitmap holds its images side by side: 64 pixels with 4 glyphs give 16 each. The lower
  // bound of 1 keeps a count of 0 from dividing by zero.
  return b->Glyph()->Width() / std::max<Integer>(1, b->NumGlyphs());
}

Integer TacSpeedButtonHandler::GlyphHeight() const {
  TSpeedButton* b = SpeedButtonOf(Control);
  return b && !b->Glyph()->Empty() ? b->Glyph()->Height() : 0;
}

TSize TacSpeedButtonHandler::TextRectSize() {
  const AnsiString text = Caption();
  if (text.empty() || !SkinData->CacheBitmap) return TSize{0, 0};
  // DT_CALCRECT measures without drawing. Lines wrap at 255 pixels whatever the button's width,
  // and the height grows with the lines. The measuring uses the cache canvas, which is why
  // PrepareCache and DrawCaption give it the control's font beforehand.
  TRect r = Rect(0, 0, 255, 0);
  Sgraphutils::acDrawText(SkinData->CacheBitmap->Canvas()->Handle(), text, r,
                          DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK);
  return TSize{r.Width(), r.Height()};
}

namespace {

// Gathers the input for both layout functions. A control that is not a speed button keeps the
// defaults: glyph on the left, margin -1 and spacing 4.
Acspeedbuttonhandler::TacBtnFacts FactsOf(TacSpeedButtonHandler* h) {
  Acspeedbuttonhandler::TacBtnFacts f;
  f.Width = h->Control->Width();
  f.Height = h->Control->Height();
  if (TSpeedButton* b = SpeedButtonOf(h->Control)) {
    // The cast holds only while TacBtnLayout lists its values in the same order as the class
    // library's enum.
    f.Layout = Acspeedbuttonhandler::TacBtnLayout(b->Layout());
    f.Margin = b->Margin();
    f.Spacing = b->Spacing();
  }
  f.Glyph = TSize{h->GlyphWidth(), h->GlyphHeight()};
  f.Text = h->TextRectSize();
  f.HasCaption = !h->Caption().empty();
  f.State = h->CurrentState();
  return f;
}

}  // namespace

TRect TacSpeedButtonHandler::ImgRect() {
  return Acspeedbuttonhandler::ImgRect(FactsOf(this));
}

TRect TacSpeedButtonHandler::CaptionRect() {
  return Acspeedbuttonhandler::CaptionRect(FactsOf(this));
}

void TacSpeedButtonHandler::DoDrawText(const AnsiString& Text, TRect& R, Cardinal Flags) {
  TCanvas* canvas = SkinData->CacheBitmap->Canvas();
  canvas->SetFont(Control->Font());
  // DT_SINGLELINE is taken out because the caption was measured with word wrap and may need
  // several lines. Down counts as hot here: any state but 0 selects the hot text.
  Sgraphutils::acWriteTextEx(canvas, Text.c_str(), true, R,
                             Control->DrawTextBiDiModeFlags(Flags) & ~DT_SINGLELINE, SkinData,
                             CurrentState() != 0, SkinManager);
}

void TacSpeedButtonHandler::DrawCaption() {
  const AnsiString text = Caption();
  if (text.empty()) return;
  TCanvas* canvas = SkinData->CacheBitmap->Canvas();
  canvas->SetFont(Control->Font());
  // A clear brush keeps the text from filling its background over the face already painted.
  canvas->Brush()->SetStyle(bsClear);
  TRect r = CaptionRect();
  // Tabs and word breaks are handled as in TextRectSize, so the text fits the rectangle measured
  // there.
  DoDrawText(text, r, DT_EXPANDTABS | DT_WORDBREAK | DT_CENTER);
}

void TacSpeedButtonHandler::DrawGlyph() {
  TSpeedButton* b = SpeedButtonOf(Control);
  if (!b || b->Glyph()->Empty()) return;
  TBitmap* glyph = b->Glyph();
  TBitmap* cache = SkinData->CacheBitmap;
  // This converts the button's own bitmap, not a copy, so the new format stays after the paint.
  if (glyph->PixelFormat() == pfDevice) glyph->SetPixelFormat(pf24bit);
  const TRect r = ImgRect();
  if (b->NumGlyphs() == 1 && glyph->PixelFormat() == pf32bit) {
    // Its own alpha.
    Sgraphutils::CopyByMask(r, Rect(0, 0, glyph->Width(), glyph->Height()), cache, glyph, Sconst::EmptyCI,
                            false);
    return;
  }
  TsDisabledGlyphKind kinds;
  kinds.Include(dgBlended);
  Sgraphutils::DrawGlyphEx(glyph, cache, r, b->NumGlyphs(), b->Enabled(), kinds, CurrentState(), 0, b->Down(),
                           false);
}

// Builds the picture from back to front: face on the parent's background, corners, caption, glyph
// and, for a disabled button, the blending. Later steps draw over earlier ones, so the order
// matters. It returns early without a cache bitmap or a parent, or while the parent's background
// is not ready, and then leaves BackgroundStale as it was.
void TacSpeedButtonHandler::PrepareCache() {
  Scommondata::InitCacheBmp(SkinData);
  TBitmap* bmp = SkinData->CacheBitmap;
  TWinControl* parent = Control->Parent();
  if (!bmp || !parent) return;
  bmp->Canvas()->SetFont(Control->Font());
  TacBGInfo info;
  info.PaintNow = false;
  Sgraphutils::GetBGInfo(info, parent, false);
  // The parent is not ready.
  if (info.Kind == btNotReady || (info.Kind == btCache && (!info.Bitmap || info.Bitmap->Width() == 0)))
    return;
  const TCacheInfo ci = Sgraphutils::BGInfoToCI(info);
  const Integer w = Control->Width(), h = Control->Height();
  bmp->SetSize(w, h);
  const Integer state = CurrentState();
  // A skin without the button's section paints nothing of it (the button
  // paints itself then): the cache shows the parent's background, not an
  // empty (black) bitmap.
  if (!SkinManager || !SkinManager->IsValidSkinIndex(SkinData->SectionIndex)) {
    // The button's place in the parent is moved by the cache's offset: a button at (10, 5) with
    // offsets (2, 3) copies from (12, 8). Without a ready bitmap the parent's plain colour is
    // used.
    if (ci.Ready && ci.Bitmap)
      BitBlt(bmp->Canvas()->Handle(), 0, 0, w, h, ci.Bitmap->Canvas()->Handle(), Control->Left() + ci.OffsetX,
             Control->Top() + ci.OffsetY, SRCCOPY);
    else
      Sgraphutils::FillDC(bmp->Canvas()->Handle(), Rect(0, 0, w, h), ci.BackColor);
  }
  Sgraphutils::PaintItem(SkinData, ci, true, state, Rect(0, 0, w, h), TPoint(Control->Left(), Control->Top()),
                         bmp, true);
  Salphagraph::UpdateCorners(SkinData, state, kAllCorners);
  DrawCaption();
  DrawGlyph();
  // Comes last, so that face, caption and glyph are blended together.
  if (!Control->Enabled()) {
    TCacheInfo pc;
    Scommondata::GetParentCache(SkinData, pc);
    TsDisabledKind kind;
    kind.Include(dkBlended);
    Salphagraph::BmpDisabledKind(bmp, kind, parent, pc, TPoint(Control->Left(), Control->Top()));
  }
  SkinData->BackgroundStale = false;
}

void TacSpeedButtonHandler::AC_WMPaint(TMessage& Message) {
  auto dc = reinterpret_cast<HDC>(Message.WParam);
  // The DC must come in WParam; without one nothing is painted.
  if (!dc || !Control) return;
  const int saved = SaveDC(dc);
  PrepareCache();
  Salphagraph::UpdateCorners(SkinData, 0, kAllCorners);
  if (TBitmap* bmp = SkinData->CacheBitmap)
    BitBlt(dc, 0, 0, Control->Width(), Control->Height(), bmp->Canvas()->Handle(), 0, 0, SRCCOPY);
  RestoreDC(dc, saved);
}

// In the skin commands, return means the command ends here, while break passes it on to the
// control's saved procedure. Commands for loading, unloading and refreshing count only when LParam
// is this handler's skin manager; those of another manager are passed on.
void TacSpeedButtonHandler::acWndProc(TMessage& Message) {
  TControl* c = Control;
  if (Message.Msg == SM_ALPHACMD) {
    const bool same = Message.LParam == reinterpret_cast<LPARAM>(SkinManager);
    switch (AlphaCode(Message.WParam)) {
      case accSkinLoaded:
        if (!same) break;
        Scommondata::CommonWndProc(Message, SkinData);
        // Looked up again after the skin data has handled the load, since the new skin may have
        // the wanted section or lack the one in use.
        ServeSection();
        return;
      case accSkinUnloaded:
        if (!same || !c || c->ComponentState().Contains(csDestroying)) break;
        Scommondata::CommonWndProc(Message, SkinData);
        if (c->Visible()) Redraw();
        // The handler object outlives this call but is off the chain; Detached reports that
        // through Released.
        Release();
        return;
      case accSkinRefresh:
        if (!same) break;
        Scommondata::CommonWndProc(Message, SkinData);
        if (c && c->Visible()) Redraw();
        return;
      case accParentUpdated:
        if (!SkinData->UpdatingFlag) break;
        // Cleared before the redraw, so a repeated command does not paint again unless the flag
        // has been set anew.
        SkinData->UpdatingFlag = false;
        Redraw();
        return;
      case accQuerySkinned:
      case accQueryApplication:
        Scommondata::StandardAnswer(Message);
        return;
      case accRedrawFrame:
        SkinData->UpdatingFlag = false;
        SkinData->BackgroundStale = true;
        Redraw();
        break;
      default:
        break;
    }
    Message.Result = CallPrevWndProc(c, Message.Msg, Message.LParam, Message.WParam);
    return;
  }
  switch (Message.Msg) {
    case WM_DESTROY:
      if (!Released) {
        Release();
        // With Control null and Marker false, the destructor leaves the control alone.
        Control = nullptr;
        Marker = false;
        // Straight to what was below: the handler is off the chain now.
        if (PrevWndProc) PrevWndProc(Message);
        return;
      }
      break;
    case WM_PAINT:
      // A skin without the button's section does not serve it: the button
      // paints itself, face and all, as without a skin (and as a skinned
      // speed button does then), not a caption on no face.
      if (!SkinManager || !SkinManager->IsValidSkinIndex(SkinData->SectionIndex)) break;
      AC_WMPaint(Message);
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      // The hover flag changes before the control's own handling and the redraw follows it, so the
      // paint sees the result of both.
      SkinData->MouseOver = Message.Msg == CM_MOUSEENTER;
      SkinData->BackgroundStale = true;
      Message.Result = CallPrevWndProc(c, Message.Msg, Message.LParam, Message.WParam);
      Redraw();
      return;
    default:
      break;
  }
  Message.Result = CallPrevWndProc(c, Message.Msg, Message.LParam, Message.WParam);
}

// ---------------------------------------------------------------------------
namespace Acspeedbuttonhandler {

namespace {

TObject* Make(TControl* Button, TsCommonData* SkinData, TsSkinManager* Manager, const std::string& Section) {
  return System::Create<TacSpeedButtonHandler>(Button, SkinData, Manager, Section, true);
}

// A null handler, or an object of another class, counts as detached.
bool Detached(TObject* Handler) {
  auto* h = dynamic_cast<TacSpeedButtonHandler*>(Handler);
  return !h || h->Released;
}

bool TakesData(TObject* Handler, TsCommonData* Data) {
  auto* h = dynamic_cast<TacSpeedButtonHandler*>(Handler);
  return h && h->TakeSkinData(Data);
}

}  // namespace

// Until this has run, the call table has no way to create a speed button handler from here.
void Initialization() {
  Sctrladapter::Entries.CreateSpeedButtonHandler = Make;
  Sctrladapter::Entries.HandlerDetached = Detached;
  Sctrladapter::Entries.HandlerTakesData = TakesData;
}

// Clears the entries only; handlers already made stay on their controls.
void Finalization() {
  Sctrladapter::Entries.CreateSpeedButtonHandler = nullptr;
  Sctrladapter::Entries.HandlerDetached = nullptr;
  Sctrladapter::Entries.HandlerTakesData = nullptr;
}

}  // namespace Acspeedbuttonhandler
