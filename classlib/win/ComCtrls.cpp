#include "classlib/win/ComCtrls.h"

#include <algorithm>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Publish.h"

// ---------------------------------------------------------------------------
namespace Comctrls {

TCustomDrawState CustomDrawState(UINT ItemState) {
  return TCustomDrawState::FromBits(ItemState & ((1u << (cdsIndeterminate + 1)) - 1));
}

TCustomDrawStage CustomDrawStage(DWORD DrawStage) {
  switch (DrawStage & 0xFFFF) {
    case CDDS_POSTPAINT:
      return cdPostPaint;
    case CDDS_PREERASE:
      return cdPreErase;
    case CDDS_POSTERASE:
      return cdPostErase;
    default:
      return cdPrePaint;
  }
}

TCustomDrawTarget CustomDrawTarget(DWORD DrawStage) {
  if (DrawStage & CDDS_SUBITEM) return dtSubItem;
  if (DrawStage & CDDS_ITEM) return dtItem;
  return dtControl;
}

TCustomDrawDispatcher::~TCustomDrawDispatcher() {
  delete itemFont_;
}

namespace {
// Lends the DC to the canvas with the control's font and brush for the
// lifetime of the object.
class CanvasLoan {
 public:
  CanvasLoan(TCanvas* canvas, HDC dc, TFont* font, TBrush* brush) : canvas_(canvas) {
    canvas_->Lock();
    canvas_->SetHandle(dc);
    if (font) canvas_->Font()->Assign(font);
    if (brush) canvas_->Brush()->Assign(brush);
  }
  ~CanvasLoan() {
    canvas_->SetHandle(nullptr);
    canvas_->Unlock();
  }
  CanvasLoan(const CanvasLoan&) = delete;
  CanvasLoan& operator=(const CanvasLoan&) = delete;

 private:
  TCanvas* canvas_;
};

bool CustomDrawnAt(const TCustomDrawHandlers& h, TCustomDrawTarget t, TCustomDrawStage s) {
  return h.IsCustomDrawn && h.IsCustomDrawn(t, s);
}
}  // namespace

LRESULT TCustomDrawDispatcher::Notify(NMCUSTOMDRAW& CD, TCanvas* Canvas, TFont* Font, TBrush* Brush,
                                      const TCustomDrawHandlers& H) {
  const TCustomDrawTarget target = CustomDrawTarget(CD.dwDrawStage);
  const TCustomDrawStage stage = CustomDrawStage(CD.dwDrawStage);
  LRESULT result = CDRF_DODEFAULT;
  if (target == dtControl) {
    if (CustomDrawnAt(H, dtControl, stage) && H.Control) {
      bool defaultDraw;
      {
        CanvasLoan loan(Canvas, CD.hdc, Font, Brush);
        TRect r{CD.rc.left, CD.rc.top, CD.rc.right, CD.rc.bottom};
        defaultDraw = H.Control(r, stage);
      }
      if (!defaultDraw) return CDRF_SKIPDEFAULT;
    }
    if (stage == cdPrePaint) {
      for (TCustomDrawTarget t : {dtItem, dtSubItem})
        for (TCustomDrawStage s : {cdPrePaint, cdPostPaint, cdPreErase, cdPostErase})
          if (CustomDrawnAt(H, t, s)) result |= CDRF_NOTIFYITEMDRAW;
      if (CustomDrawnAt(H, dtControl, cdPostPaint)) result |= CDRF_NOTIFYPOSTPAINT;
      if (CustomDrawnAt(H, dtControl, cdPostErase)) result |= CDRF_NOTIFYPOSTERASE;
    }
    return result;
  }
  if (CustomDrawnAt(H, target, stage) && H.Item) {
    bool defaultDraw;
    canvasChanged_ = false;
    {
      CanvasLoan loan(Canvas, CD.hdc, Font, Brush);
      TColor brushColor = Canvas->Brush()->Color();
      defaultDraw = H.Item(CD, target, CustomDrawState(CD.uItemState), stage, result);
      canvasChanged_ = (Font && !Canvas->Font()->Equals(*Font)) || Canvas->Brush()->Color() != brushColor;
      if (defaultDraw && canvasChanged_ && stage == cdPrePaint) {
        // The canvas deselects its font with the DC; the control draws the
        // item with a copy of it that outlives this notification.
        if (!itemFont_) itemFont_ = new TFont;
        itemFont_->Assign(Canvas->Font());
      }
    }
    if (!defaultDraw) return result | CDRF_SKIPDEFAULT;
    if (canvasChanged_ && stage == cdPrePaint) {
      SelectObject(CD.hdc, itemFont_->Handle());
      SetTextColor(CD.hdc, static_cast<COLORREF>(Graphics::ColorToRGB(itemFont_->Color())));
      result |= CDRF_NEWFONT;
    }
  }
  if (stage == cdPrePaint) {
    if (CustomDrawnAt(H, target, cdPostPaint)) result |= CDRF_NOTIFYPOSTPAINT;
    if (CustomDrawnAt(H, target, cdPostErase)) result |= CDRF_NOTIFYPOSTERASE;
    if (target == dtItem)
      for (TCustomDrawStage s : {cdPrePaint, cdPostPaint, cdPreErase, cdPostErase})
        if (CustomDrawnAt(H, dtSubItem, s)) result |= CDRF_NOTIFYSUBITEMDRAW;
  }
  return result;
}

void InitCommonControls() {
  static bool done = false;
  if (done) return;
  INITCOMMONCONTROLSEX icc{};
  icc.dwSize = sizeof icc;
  icc.dwICC = ICC_WIN95_CLASSES | ICC_COOL_CLASSES | ICC_USEREX_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES |
              ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES;
  done = InitCommonControlsEx(&icc) != FALSE;
}

void Initialization() {
  InitCommonControls();
  Typinfo::RegisterEnum<TCustomDrawTarget>("TCustomDrawTarget", {"dtControl", "dtItem", "dtSubItem"});
  Typinfo::RegisterEnum<TCustomDrawStage>("TCustomDrawStage",
                                          {"cdPrePaint", "cdPostPaint", "cdPreErase", "cdPostErase"});
  Typinfo::RegisterEnum<TCustomDrawStateFlag>(
      "TCustomDrawStateFlag", {"cdsSelected", "cdsGrayed", "cdsDisabled", "cdsChecked", "cdsFocused",
                               "cdsDefault", "cdsHot", "cdsMarked", "cdsIndeterminate"});
}

void Finalization() {}

}  // namespace Comctrls
