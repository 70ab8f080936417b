/*
 * Ties the recolouring in Acgridwnd to live controls and adapts the edit wrapper's message
 * handling to grids. SaveStdParams fills Saved, SetSkinParams recolours from SkinColours and
 * RestoreStdParams writes Saved back, so the save has to come before the first recolouring.
 * Messages enter at acWndProc, which answers the erase itself, hands vertical scrolling and
 * printing to helpers, and lets the edit wrapper handle the rest before its own follow-up. The Eh
 * wrapper builds on that path and adds the skinning of newly created child windows.
 */
#include "skin/hooks/acGridWndWin.h"

#include <algorithm>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Graphics.h"
#include "classlib/win/Grids.h"
#include "skin/core/Smessages.h"
#include "skin/core/acWrapperKindsWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/hooks/acScrollWin.h"

using Acgridwnd::TacGridSkin;
using Acgridwnd::TacPropBag;

namespace {

// Windows before 6 keep the Eh grid's 3D fixed cells as a setting.
constexpr bool kOldWindows = false;

// The published properties of a control.
class TPublishedBag : public TacPropBag {
 public:
  // The control is borrowed, not owned. Has answers false for a null one; the other methods rely
  // on the caller having asked Has first.
  explicit TPublishedBag(TObject* Control) : c_(Control) {}
  bool Has(const std::string& Path) const override { return c_ && Typinfo::HasProperty(c_, Path); }
  TColor Get(const std::string& Path, bool AsRgb) const override {
    const TColor v = TColor(Typinfo::GetOrdProp(c_, Path));
    return AsRgb ? TColor(Graphics::ColorToRGB(v)) : v;
  }
  void Set(const std::string& Path, TColor Value) override { Typinfo::SetOrdProp(c_, Path, Value); }
  bool Contains(const std::string& Path, const std::string& Element) const override {
    return Typinfo::SetPropContains(c_, Path, Element);
  }
  void Include(const std::string& Path, const std::string& Element, bool On) override {
    // Leaving early when the state is already as asked also keeps an element from being appended
    // twice.
    if (Contains(Path, Element) == On) return;
    std::string s = Typinfo::GetSetProp(c_, Path);
    if (On) {
      s += s.empty() ? Element : "," + Element;
    } else {
      std::string out;
      size_t from = 0;
      // Rebuilds the comma list without Element. Removing "b" from "a,b,c" reads items at 0, 2 and
      // 4; the last find fails, min turns that into the length 5, and from = 6 ends the loop with
      // "a,c".
      while (from <= s.size()) {
        const size_t to = std::min(s.find(',', from), s.size());
        const std::string e = s.substr(from, to - from);
        if (!e.empty() && e != Element) out += (out.empty() ? "" : ",") + e;
        from = to + 1;
      }
      s = out;
    }
    Typinfo::SetSetProp(c_, Path, s);
  }

 private:
  TObject* c_;
};

// Null counts as not being destroyed, so callers test for null themselves.
bool Destroying(TControl* c) {
  return c && c->ComponentState().Contains(csDestroying);
}

}  // namespace

TacGridSkin TacGridWnd::SkinColours() {
  TacGridSkin s;
  TsSkinManager* m = SkinData->GetSkinManager();
  // d falls back to m, so once m has passed the null check below, d is set too.
  TsSkinManager* d = Sskinmanager::DefaultManager ? Sskinmanager::DefaultManager : m;
  if (!m) return s;
  s.Global = m->GetGlobalColor();
  s.GlobalFont = m->GetGlobalFontColor();
  s.Border = m->CompanionSkinData.FrameColor;
  s.Edit = d->GetActiveEditColor();
  s.EditFont = d->GetActiveEditFontColor();
  s.OwnEdit = m->GetActiveEditColor();
  s.OwnEditFont = m->GetActiveEditFontColor();
  s.Highlight = m->GetHighLightColor(true);
  s.HighlightFont = m->GetHighLightFontColor(true);
  const Integer global = m->GetSkinIndex("GLOBALINFO");
  // Without a valid GLOBALINFO section the manager's global colour stands in.
  s.GlobalSection = m->IsValidSkinIndex(global) ? m->Sections[size_t(global)].Color : s.Global;
  if (m->IsValidSkinIndex(SkinData->SectionIndex))
    s.SectionFont = m->Sections[size_t(SkinData->SectionIndex)].FontColor.Color;
  return s;
}

void TacGridWnd::SaveStdParams() {
  TacEditWnd::SaveStdParams();
  // IsEh is virtual, so this call also reads the Eh fields for TacGridEhWnd. Without an owner
  // control Saved stays as it was.
  if (TControl* c = OwnerControl()) Saved = Acgridwnd::SaveGrid(TPublishedBag(c), IsEh(), kOldWindows);
}

void TacGridWnd::RestoreStdParams() {
  TacEditWnd::RestoreStdParams();
  TControl* c = OwnerControl();
  // A control being destroyed gets no property writes, since its setters might use parts already
  // gone.
  if (!c || Destroying(c)) return;
  TPublishedBag bag(c);
  RestoreGrid(bag, Saved);
}

void TacGridWnd::SetSkinParams() {
  TacEditWnd::SetSkinParams();
  TControl* c = OwnerControl();
  if (!c || Detached) return;
  TPublishedBag bag(c);
  ApplyGrid(bag, SkinColours());
}

// The extra message sent on SB_ENDSCROLL carries SB_THUMBPOSITION, so if it comes back through
// here it is not sent again.
void TacGridWnd::ThumbTrack(TMessage& Message) {
  TControl* c = OwnerControl();
  if (c && VertBar && Typinfo::HasProperty(c, "DataSource")) {
    const Integer code = LOWORD(Message.WParam);
    Acsbutils::TacScrollData& info = VertBar->Info;
    // info refers to the emulated bar's own data. After a drag from 10 to 40, nPos becomes 40 here
    // and SetScrollInfo passes 40 to the window's real bar; FALSE keeps that bar from being
    // redrawn.
    if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) info.nPos = info.nTrackPos;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
    si.nMin = info.nMin;
    si.nMax = info.nMax;
    si.nPage = info.nPage;
    si.nPos = info.nPos;
    si.nTrackPos = info.nTrackPos;
    SetScrollInfo(WindowHandle, SB_VERT, &si, FALSE);
    // The data set moves to the record under the thumb.
    if (code == SB_ENDSCROLL && c->ClassName() != "TwwDBGrid")
      Acsbutils::SendScrollMessage(WindowHandle, WM_VSCROLL, SB_THUMBPOSITION, info.nTrackPos);
  }
  TacEditWnd::acWndProc(Message);
}

void TacGridWnd::Print(TMessage& Message) {
  TacEditWnd::acWndProc(Message);
  auto* dc = reinterpret_cast<HDC>(Message.WParam);
  TBitmap* cache = SkinData->CacheBitmap;
  if (!dc || !cache || Detached) return;
  const int saved = SaveDC(dc);
  // Puts the grid's point 0,0 at EdgeLeft on the DC, the same inset across and down.
  OffsetWindowOrgEx(dc, -EdgeLeft, -EdgeLeft, nullptr);
  // With a 200 by 100 cache, EdgeLeft 2 and a visible vertical bar 17 wide, w is 179 and h is 96,
  // so the clip runs from 2 to 181 across and 2 to 98 down.
  Integer w = cache->Width() - 2 * EdgeLeft, h = cache->Height() - 2 * EdgeLeft;
  if (VertBar && VertBar->BarVisible) w -= Acsbutils::GetScrollMetric(VertBar, 1, true);
  if (HorzBar && HorzBar->BarVisible) h -= Acsbutils::GetScrollMetric(HorzBar, 1, true);
  // The clip is in device units: the cells' room inside the frame.
  if (HRGN clip = CreateRectRgn(EdgeLeft, EdgeLeft, EdgeLeft + std::max(0, w), EdgeLeft + std::max(0, h))) {
    // RGN_AND keeps within any clip the caller had set. The DC takes a copy, so the region can be
    // deleted at once.
    ExtSelectClipRgn(dc, clip, RGN_AND);
    DeleteObject(clip);
  }
  // The DC travels in WParam, the VCL way to have a control paint on a given DC. Origin and clip
  // must still be in force here, so RestoreDC comes after.
  SendMessageA(WindowHandle, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  RestoreDC(dc, saved);
}

void TacGridWnd::acWndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      // The cells cover the grid.
      SkinData->SetUpdating(SkinData->GetUpdating());
      // Nonzero tells Windows the background is done; the edit wrapper's own erase is not reached.
      Message.Result = 1;
      return;
    case WM_VSCROLL:
      ThumbTrack(Message);
      return;
    case WM_PRINT:
      Print(Message);
      return;
    default:
      break;
  }
  // Copied first, because Message is passed by reference and its handlers may change it.
  const UINT msg = Message.Msg;
  const WPARAM wp = Message.WParam;
  const LPARAM lp = Message.LParam;
  TacEditWnd::acWndProc(Message);
  if (Detached) return;
  switch (msg) {
    case WM_PAINT:
      Acsbutils::UpdateScrolls(this, true);
      break;
    case WM_WINDOWPOSCHANGED:
      if (IsWindowVisible(WindowHandle)) SendMessageA(WindowHandle, WM_NCPAINT, 0, 0);
      break;
    default:
      break;
  }
  // The skin went: the grid makes its own bars again.
  if (msg == Smessages::SM_ALPHACMD && Smessages::AlphaCode(wp) == Smessages::accSkinUnloaded &&
      reinterpret_cast<TsSkinManager*>(lp) == SkinData->GetSkinManager()) {
    auto* grid = dynamic_cast<TCustomGrid*>(OwnerControl());
    if (grid && Typinfo::HasProperty(grid, "ScrollBars")) {
      const Int64 bars = Typinfo::GetOrdProp(grid, "ScrollBars");
      // Going through ssNone makes the second write a real change, although it ends on the value
      // just read. Writing that value alone could leave the bars as they are.
      Typinfo::SetOrdProp(grid, "ScrollBars", ssNone);
      Typinfo::SetOrdProp(grid, "ScrollBars", bars);
    }
  }
}

// ---------------------------------------------------------------------------
void TacGridEhWnd::SaveStdParams() {
  // The Eh colours are already covered by the inherited method through IsEh.
  TacGridWnd::SaveStdParams();
}

void TacGridEhWnd::SetSkinParams() {
  // Calls the edit wrapper directly, because ApplyGridEh includes ApplyGrid; going through
  // TacGridWnd would recolour the grid twice.
  TacEditWnd::SetSkinParams();
  TControl* c = OwnerControl();
  if (!c || Detached) return;
  TPublishedBag bag(c);
  ApplyGridEh(bag, SkinColours(), Saved, kOldWindows);
}

void TacGridEhWnd::RestoreStdParams() {
  // Skips TacGridWnd for the same reason: RestoreGridEh already runs RestoreGrid.
  TacEditWnd::RestoreStdParams();
  TControl* c = OwnerControl();
  if (!c || Destroying(c)) return;
  TPublishedBag bag(c);
  RestoreGridEh(bag, Saved, kOldWindows);
}

void TacGridEhWnd::acWndProc(TMessage& Message) {
  const UINT msg = Message.Msg;
  const WPARAM wp = Message.WParam;
  TacGridWnd::acWndProc(Message);
  // WM_PARENTNOTIFY names its event in the low word of WParam; WM_CREATE there means a child
  // window was just made.
  if (Detached || msg != WM_PARENTNOTIFY || LOWORD(wp) != WM_CREATE) return;
  // A new in-place editor is skinned with the grid.
  TsSkinManager* m = SkinData->GetSkinManager();
  // The whole grid control is handed to the adapter, not the new child, and only when the rules
  // allow third-party controls.
  if (m && m->SkinningRules().Contains(srThirdParty))
    if (auto* w = dynamic_cast<TWinControl*>(OwnerControl())) Svclutils::AddToAdapter(w);
}

// ---------------------------------------------------------------------------
namespace Acgridwnd {

void Initialization() {
  Acwrapperkinds::Register(tpGrid, {Acwrapperkinds::AdapterWrapper<TacGridWnd>, nullptr});
  Acwrapperkinds::Register(tpGridEh, {Acwrapperkinds::AdapterWrapper<TacGridEhWnd>, nullptr});
}

void Finalization() {
  // An empty entry takes the place of the wrapper registered for the kind.
  Acwrapperkinds::Register(tpGrid, {});
  Acwrapperkinds::Register(tpGridEh, {});
}

}  // namespace Acgridwnd
