// The background protocol of the per-control skin data: what a control
// answers when a child asks for what lies behind it, its background colour,
// and the parent's cache as a child sees it.
#include "skin/core/sCommonDataWin.h"

#include "skin/core/Smessages.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sVclUtilsWin.h"

using Graphics::ColorToRGB;
using namespace Scommondata::detail;

namespace Scommondata {

namespace {

// T, G and I of the normal or the hot state.
struct StateLook {
  Integer T, G, I;
};
StateLook LookOf(const TsGeneralData& s, Integer state) {
  if (state != 0) return {s.HotTransparency, s.HotGradientPercent, s.HotImagePercent};
  return {s.Transparency, s.GradientPercent, s.ImagePercent};
}

void FillArea(HDC dc, const TRect& r, TColor c) {
  // GDI brushes take plain RGB values, so a system colour is resolved first. The brush is owned
  // here and deleted after the fill.
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  HBRUSH b = CreateSolidBrush(COLORREF(ColorToRGB(c)));
  FillRect(dc, &rc, b);
  DeleteObject(b);
}

}  // namespace

// Answers through info->Kind: btFill gives a colour, btCache gives pixels and btNotReady means
// that the cache has nothing to show yet. Opaque and partly transparent sections answer from their
// own cache or colour, while a fully transparent one may pass the question on to its parent.
void InitBGInfo(TsCommonData* d, PacBGInfo info, Integer state, HWND handle) {
  if (!d->Skinned() || d->CustomColor_) {
    info->Kind = btFill;
    if (d->HostControl)
      info->BackColor = d->HostControl->Color();
    else if (TCustomForm* f = d->ProviderForm())
      info->BackColor = f->Color();
    return;
  }
  TsSkinManager* m = d->GetSkinManager();
  StateLook l = LookOf(*SectionOf(d), state);
  TBitmap* cache = d->CacheBitmap;
  // Opaque, with no gradient or image: one colour describes the whole area, so the answer does not
  // depend on the cache being painted.
  if (l.T == 0 && l.G < 1 && l.I < 1) {
    info->Kind = btFill;
    info->Bitmap = cache;
    info->BackColor = GetBGColor(d, state, nullptr);
    if (info->PaintNow) FillArea(info->TargetDC, info->Area, info->BackColor);
    return;
  }
  if (l.T == 0) {
    info->BackColor = m->GetGlobalColor();
    if (!cache || cache->Empty()) {
      info->Kind = btNotReady;
      return;
    }
  } else if (l.T > 0 && l.T < 100) {
    if (!cache) {
      info->BackColor = 0xFF00FF;
      info->Kind = btFill;
      return;
    }
    if (cache->Empty()) {
      d->UpdatingFlag = true;
      info->Kind = btNotReady;
      return;
    }
  } else if ((d->StateBits & 1) || !cache || d->BackgroundStale) {
    // Fully transparent: whatever lies behind answers, moved by our place.
    TPoint offset;
    TControl* ancestor = nullptr;
    if (d->HostControl) {
      ancestor = d->HostControl->Parent();
      offset = {d->HostControl->Left(), d->HostControl->Top()};
    } else if (TCustomForm* f = d->ProviderForm()) {
      ancestor = f->Parent();
      offset = {f->Left(), f->Top()};
    }
    if (ancestor) {
      Sgraphutils::GetBGInfo(*info, ancestor, info->PaintNow);
      // A plain colour is the same at every place; only a cached bitmap needs the shift below.
      if (info->Kind != btCache) return;
    } else if (!handle) {
      info->Kind = btFill;
      TsSkinManager* dm = Sskinmanager::DefaultManager;
      info->BackColor = dm ? dm->GetGlobalColor() : clBtnFace;
      return;
    } else {
      // With only a window to go by, the offset is its screen corner converted to the parent's
      // client coordinates.
      HWND parent = GetParent(handle);
      Sgraphutils::GetBGInfo(*info, parent, false);
      if (info->Kind != btCache) return;
      RECT wr;
      GetWindowRect(handle, &wr);
      POINT p{wr.left, wr.top};
      ScreenToClient(parent, &p);
      offset = {p.x, p.y};
    }
    // If the parent answers with origin (10, 5) and the control sits at (20, 30), its background
    // starts at (30, 35) in the parent's bitmap. Nested transparent controls add up their offsets
    // this way.
    info->Origin.X += offset.X;
    info->Origin.Y += offset.Y;
    return;
  }
  info->Kind = btCache;
  if (info->PaintNow) {
    BitBlt(info->TargetDC, info->Area.Left, info->Area.Top, info->Area.Width(), info->Area.Height(),
           cache->Canvas()->Handle(), info->Origin.X, info->Origin.Y, SRCCOPY);
  } else {
    // The asker gets the bitmap from its top left corner and adds its own place.
    info->Bitmap = cache;
    info->Origin = {0, 0};
  }
}

TColor GetBGColor(TsCommonData* d, Integer state, HWND handle) {
  TColor f = clBtnFace;
  if (d->HostControl)
    f = d->HostControl->Color();
  else if (TCustomForm* form = d->ProviderForm())
    f = form->Color();
  if (!d->Skinned()) return f;
  const TsGeneralData& s = *SectionOf(d);
  // The hot values count only if the section has a second state; otherwise a state above 0 falls
  // back to the normal ones.
  Integer k = state > 0 && s.StateCount > 1 ? 1 : 0;
  Integer t = k ? s.HotTransparency : s.Transparency;
  TColor sc = k ? s.HotColor : s.Color;
  // A custom colour replaces the section's colour only when the section is opaque.
  if (t == 0) return d->CustomColor_ ? f : sc;
  TColor p;
  if (d->HostControl)
    p = Svclutils::GetControlColor(d->HostControl->Parent());
  else if (handle)
    p = Svclutils::GetControlColor(GetParent(handle));
  else
    return clBtnFace;
  if (t == 100) return p;
  return Mix(p, sc, t);
}

bool ParentTextured(TsCommonData* d) {
  if (!d->HostControl) return false;
  TWinControl* p = d->HostControl->Parent();
  // A parent without a window cannot be sent the query, so it counts as not textured.
  if (!p || !p->HandleAllocated()) return false;
  return Svclutils::GetBoolMsg(p->Handle(), Smessages::accQueryTextured);
}

// Asks the parent control, or the parent window if there is no such control. An unskinned control,
// or one with nobody to ask, gets its own background colour and Ready false.
void GetParentCache(TsCommonData* d, TCacheInfo& ci) {
  if (d->Skinned() && d->HostControl) {
    TacBGInfo info;
    info.TargetDC = nullptr;
    info.PaintNow = false;
    info.Kind = btUnknown;
    bool asked = true;
    if (TWinControl* p = d->HostControl->Parent())
      Sgraphutils::GetBGInfo(info, p, false);
    else if (auto* w = Windowed(d->HostControl); w && w->HandleAllocated())
      Sgraphutils::GetBGInfo(info, GetParent(w->Handle()), false);
    else
      asked = false;
    if (asked) {
      if (info.Kind == btNotReady) {
        // Ready false tells the caller that there is no bitmap to copy from yet.
        ci.BackColor = 0xFF00FF;
        ci.Ready = false;
      } else {
        ci = Sgraphutils::BGInfoToCI(info);
      }
      return;
    }
  }
  ci.OffsetX = ci.OffsetY = 0;
  ci.BackColor = GetBGColor(d, 0, nullptr);
  ci.Ready = false;
}

void GetParentCacheHwnd(HWND handle, TCacheInfo& ci) {
  ci.Ready = false;
  HWND parent = GetParent(handle);
  if (parent) {
    TacBGInfo info;
    Sgraphutils::GetBGInfo(info, parent, false);
    ci = Sgraphutils::BGInfoToCI(info);
  } else {
    ci = Sconst::EmptyCI;
  }
}

}  // namespace Scommondata

namespace Sgraphutils {

bool GetBGInfo(TacBGInfo& info, HWND handle, bool paintNow) {
  // Marks the question as unanswered. SendMessage returns only after the window has handled it, so
  // the local info stays valid meanwhile, and a kind still btUnknown afterwards means that the
  // window did not answer.
  info.Kind = btUnknown;
  info.PaintNow = paintNow;
  SendMessageA(handle, Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accQueryBGInfo),
               reinterpret_cast<LPARAM>(&info));
  if (info.Kind != btUnknown) return true;
  if (paintNow) {
    // A window that does not know the query is asked to paint itself into the target instead. The
    // result is still false and the kind stays btUnknown.
    if (info.TargetDC && handle && IsWindow(handle))
      PaintNowInto(info, [handle](UINT msg, WPARAM dc) { SendMessageA(handle, msg, dc, 0); });
    return false;
  }
  // Without painting, the caller still gets a usable fill colour; the false result tells that it
  // is a default and not the window's answer.
  info.Kind = btFill;
  TsSkinManager* m = Sskinmanager::DefaultManager;
  info.BackColor = m ? m->GetGlobalColor() : Graphics::ColorToRGB(clBtnFace);
  return false;
}

}  // namespace Sgraphutils
