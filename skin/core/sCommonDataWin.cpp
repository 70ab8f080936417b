#include "skin/core/sCommonDataWin.h"

#include <algorithm>
#include <cmath>

#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/ComCtrls.h"
#include "classlib/win/ExtCtrls.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/sCmdOriginWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sSkinRoles.h"
#include "skin/core/sStyleSimplyWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/acGlowWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sGraphUtils.h"

using namespace Sysutils;
using Acskincalls::Calls;
using Graphics::ColorToRGB;
using Smessages::SM_ALPHACMD;

namespace {

// Rounded borders show the parent behind all four corners.
const TsCorners AllCorners{scLeftTop, scLeftBottom, scRightTop, scRightBottom};

WPARAM CodeParam(Integer code, uint16_t flag = 0) {
  return WPARAM((uint32_t(code) << 16) + flag);
}

bool Has(const TComponent* c, TComponentStateItem s) {
  return c && c->ComponentState().Contains(s);
}

bool ManagerUsable(const TsSkinManager* m) {
  return m && !Has(m, csDestroying);
}

const TsGeneralData* SectionOf(const TsCommonData* d) {
  TsSkinManager* m = d->GetSkinManager();
  if (!m || !m->IsValidSkinIndex(d->SectionIndex)) return nullptr;
  return &m->Sections[size_t(d->SectionIndex)];
}

const TsMaskData* BorderMaskOf(const TsCommonData* d) {
  TsSkinManager* m = d->GetSkinManager();
  if (!m || !m->IsValidImgIndex(d->BorderMaskIndex)) return nullptr;
  return &m->Images[size_t(d->BorderMaskIndex)];
}

void HideShownGlow(TsCommonData* d) {
  if (d->GlowHandle >= 0) {
    Acglow::HideGlow(d->GlowHandle);
    d->GlowHandle = -1;
  }
}

void EmptyCache(TsCommonData* d) {
  if (d->CacheBitmap) d->CacheBitmap->SetSize(0, 0);
}

TWinControl* Windowed(TControl* c) {
  return dynamic_cast<TWinControl*>(c);
}

// Per channel p * t / 100 + s * (100 - t) / 100, top byte from p.
TColor Mix(TColor p, TColor s, Integer t) {
  return Sgraphutils::MixColors(p, s, t / 100.0);
}

}  // namespace

// ------------------------------------------------------------- TsCommonData

TsCommonData::TsCommonData(TObject* owner, bool createCacheBmp) {
  HostControl = dynamic_cast<TControl*>(owner);
  HostObject = owner;
  if (createCacheBmp) Scommondata::InitCacheBmp(this);
  Scommondata::WatchCommandOrigin();
}

TsCommonData::~TsCommonData() {
  SectionIndex = BorderMaskIndex = TextureIndex = HotTextureIndex = -1;
  HostControl = nullptr;
  HostObject = nullptr;
  manager_ = nullptr;
  if (CacheBitmap) System::Free(CacheBitmap);
  CacheBitmap = nullptr;
  HideShownGlow(this);
}

TsSkinManager* TsCommonData::GetSkinManager() const {
  return manager_ ? manager_ : Sskinmanager::DefaultManager;
}

bool TsCommonData::OwnerIsProvider() const {
  return HasRole<IacFormSkinner>(HostObject);
}

TCustomForm* TsCommonData::ProviderForm() const {
  if (!OwnerIsProvider()) return nullptr;
  auto* c = dynamic_cast<TComponent*>(HostObject);
  return c ? dynamic_cast<TCustomForm*>(c->Owner()) : nullptr;
}

void TsCommonData::SetSkinManager(TsSkinManager* value) {
  if (value == manager_) return;
  manager_ = value == Sskinmanager::DefaultManager ? nullptr : value;
  if (Has(HostControl, csLoading)) return;
  bool loaded = value && !value->Sections.empty();
  if (loaded)
    UpdateIndexes();
  else
    SectionIndex = -1;
  if (OwnerIsProvider() || !HostControl || !HostControl->Parent() || Has(HostControl, csDestroying)) return;
  bool refresh = loaded && value->IsValidSkinIndex(SectionIndex);
  HostControl->Perform(SM_ALPHACMD,
                       CodeParam(refresh ? Smessages::accSkinRefresh : Smessages::accSkinUnloaded),
                       reinterpret_cast<LPARAM>(value));
}

void TsCommonData::SetSkinSection(const std::string& value) {
  if (SkinSection_ == value) return;
  SkinSection_ = value.empty() ? "UNKNOWN" : UpperCase(value);
  TsSkinManager* m = GetSkinManager();
  bool loaded = m && !m->Sections.empty();
  if (loaded)
    UpdateIndexes();
  else
    SectionIndex = -1;
  if (HostControl && !Has(HostControl, csLoading) && !Has(HostControl, csReading) &&
      !Has(HostControl, csDestroying) && HostControl->Parent()) {
    if (!UpdatingFlag) {
      bool refresh = loaded && m->IsValidSkinIndex(SectionIndex);
      HostControl->Perform(SM_ALPHACMD,
                           CodeParam(refresh ? Smessages::accSkinRefresh : Smessages::accSkinUnloaded),
                           reinterpret_cast<LPARAM>(m));
    }
    HideShownGlow(this);
    return;
  }
  if (OwnerIsProvider()) BackgroundStale = true;
}

void TsCommonData::SetCustomColor(bool value) {
  if (CustomColor_ == value) return;
  CustomColor_ = value;
  if (HostControl && !Has(HostControl, csLoading)) ApplySkinColors(true);
}

void TsCommonData::SetCustomFont(bool value) {
  if (CustomFont_ == value) return;
  CustomFont_ = value;
  if (HostControl && !Has(HostControl, csLoading)) ApplySkinColors(true);
}

void TsCommonData::SetHUEOffset(Integer value) {
  if (HUEOffset_ == value) return;
  HUEOffset_ = value;
  Loaded();
  Invalidate(false);
}

void TsCommonData::SetSaturation(Integer value) {
  if (Saturation_ == value) return;
  Saturation_ = value;
  Loaded();
  Invalidate(false);
}

bool TsCommonData::Skinned(bool checkActive) const {
  try {
    if (SkinSection_.empty()) return false;
    TsSkinManager* m = GetSkinManager();
    if (!ManagerUsable(m) || !m->IsValidSkinIndex(SectionIndex)) return false;
    if (auto* c = dynamic_cast<TComponent*>(HostObject); c && Has(c, csDestroying)) return false;
    return checkActive ? m->Active() : true;
  } catch (...) {
    return false;
  }
}

void TsCommonData::UpdateIndexes() {
  auto* comp = dynamic_cast<TComponent*>(HostObject);
  if (comp && Has(comp, csDesigning) && Svclutils::GetOwnerFrame(comp)) {
    SectionIndex = -1;
  } else {
    BackgroundStale = true;
    TsSkinManager* m = GetSkinManager();
    SectionIndex = m && m->Active() ? m->GetSkinIndex(SkinSection_) : -1;
    UpdateBackgroundKind();
    StateBits = 2;
    if (SectionIndex >= 0) {
      BorderMaskIndex = m->Sections[size_t(SectionIndex)].BorderImage;
      TextureIndex = m->GetTextureIndex(SectionIndex, SkinSection_, "PATTERN");
      HotTextureIndex = m->GetTextureIndex(SectionIndex, SkinSection_, "HOTPATTERN");
      Scommondata::UpdateSkinState(this, false);
      return;
    }
  }
  TextureIndex = HotTextureIndex = -1;
}

void TsCommonData::Loaded() {
  Scommondata::UpdateData(this);
  if (Skinned() && HostControl && HostControl->Parent() && !Has(HostControl, csLoading)) {
    if (auto* w = Windowed(HostControl)) Svclutils::AddToAdapter(w);
    ApplySkinColors(false);
  }
}

void TsCommonData::ApplySkinColors(bool repaint) {
  if (!Skinned() || !Sconst::sEditCtrls.Contains(KindCode)) return;
  auto* w = Windowed(HostControl);
  if (!w || !w->HandleAllocated()) return;
  const TsGeneralData& s = *SectionOf(this);
  auto transform = [this](TColor c) {
    c = Sgraphutils::ChangeHue(HUEOffset_, c);
    return Sgraphutils::ChangeSaturation(c, Saturation_);
  };
  if (!CustomColor_) {
    TColor c = transform(s.Color);
    if (w->Color() != c) w->SetColor(c);
  }
  if (!CustomFont_) {
    TColor c = transform(s.FontColor.Color);
    if (w->Font()->Color() != c) w->Font()->SetColor(c);
  }
  if (repaint) Invalidate(false);
}

void TsCommonData::UpdateBackgroundKind() {
  BackgroundKind = 0;
  const TsGeneralData* s = SectionOf(this);
  if (!s) return;
  if (s->ImagePercent != 0) BackgroundKind |= 4;
  if (s->GradientPercent != 0 && s->Gradient && !s->Gradient->empty()) {
    switch ((*s->Gradient)[0].Mode) {
      case 0:
        BackgroundKind += 2;
        break;
      case 1:
        BackgroundKind += 1;
        break;
      case 2:
        BackgroundKind += 3;
        break;
      default:
        break;
    }
  }
}

namespace {
void SendUpdateCode(TsCommonData* d, Integer code) {
  if (d->HostControl) {
    d->HostControl->Perform(SM_ALPHACMD, CodeParam(code), 0);
  } else if (TCustomForm* f = d->ProviderForm(); f && f->HandleAllocated()) {
    SendMessageA(f->Handle(), SM_ALPHACMD, CodeParam(code), 0);
  }
}
}  // namespace

void TsCommonData::BeginUpdate() {
  ++UpdateDepth;
  UpdatingFlag = true;
  StateBits |= 0x800;
  SendUpdateCode(this, Smessages::accUpdateBegun);
}

void TsCommonData::EndUpdate(bool repaint) {
  --UpdateDepth;
  UpdatingFlag = false;
  StateBits &= uint16_t(~0x800u);
  if (UpdateDepth > 0) return;
  SendUpdateCode(this, Smessages::accUpdateEnded);
  if (repaint) Invalidate(false);
}

bool TsCommonData::GetUpdating() {
  TsSkinManager* m = GetSkinManager();
  if (!m || Has(m, csDesigning)) return false;
  if (!Scommondata::IsCached(this)) return UpdatingFlag;
  if (HostControl) {
    if (Has(HostControl, csDestroying) || UpdatingFlag || !HostControl->Parent()) return UpdatingFlag;
    return Svclutils::GetBoolMsg(HostControl->Parent(), Smessages::accQueryStale);
  }
  if (OwnerIsProvider()) {
    TCustomForm* f = ProviderForm();
    if (!f || !f->Parent()) return false;
    return Svclutils::GetBoolMsg(f->Parent(), Smessages::accQueryStale);
  }
  return false;
}

void TsCommonData::Invalidate(bool updateNow) {
  if (HostControl) {
    if (Has(HostControl, csDestroying) || Has(HostControl, csLoading)) return;
    BackgroundStale = true;
    if (!Svclutils::ControlIsReady(HostControl)) return;
    if (auto* w = Windowed(HostControl)) {
      if (w->HandleAllocated())
        RedrawWindow(
            w->Handle(), nullptr, nullptr,
            RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME | (updateNow ? RDW_UPDATENOW : 0));
    } else {
      HostControl->Repaint();
    }
  } else if (OwnerIsProvider()) {
    BackgroundStale = true;
    if (TCustomForm* f = ProviderForm(); f && f->HandleAllocated())
      RedrawWindow(f->Handle(), nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
  }
}

bool TsCommonData::RepaintIfMoved() {
  if (PaintUrgently || !Skinned() || !HostControl || HasRole<IacTabPage>(HostControl) ||
      !HostControl->Enabled())
    return true;
  if (SectionOf(this)->Transparency <= 0) return false;
  TWinControl* p = HostControl->Parent();
  if (p && p->HandleAllocated()) return Svclutils::GetBoolMsg(p->Handle(), Smessages::accQueryTextured);
  return false;
}

// ------------------------------------------------------------- functions

namespace Scommondata {

std::string DefaultSection(Integer k) {
  if ((k >= 2 && k <= 8) || k == 10 || k == 41 || k == 76 || k == 78 || (k >= 83 && k <= 85) || k == 96 ||
      k == 131 || k == 140 || k == 230)
    return "EDIT";
  if ((k >= 11 && k <= 18) || k == 81 || k == 82) return "COMBOBOX";
  switch (k) {
    case 19:
      return "BAR";
    case 20:
      return "BARTITLE";
    case 32:
    case 33:
    case 152:
      return "CHECKBOX";
    case 51:
    case 59:
    case 68:
    case 73:
      return "PANEL";
    case 52:
    case 58:
      return "PANEL_LOW";
    case 53:
    case 54:
    case 60:
      return "TOOLBAR";
    case 56:
      return "DRAGBAR";
    case 57:
      return "TABSHEET";
    case 74:
    case 226:
      return "GROUPBOX";
    case 75:
      return "SPLITTER";
    case 92:
    case 95:
      return "SPEEDBUTTON";
    case 93:
    case 94:
      return "BUTTON";
    case 98:
      return "TOOLBUTTON";
    case 141:
    case 143:
      return "PAGECONTROL";
    case 151:
      return "STATUSBAR";
    case 161:
      return "GAUGE";
    case 165:
      return "TRACKBAR";
    default:
      return std::string();
  }
}

bool IsCached(TsCommonData* d) {
  return (d->StateBits & 1) == 0 || ControlIsActive(d);
}

bool InUpdating(TsCommonData* d, bool recheck) {
  if (recheck) d->UpdatingFlag = false;
  if (d->GetUpdating()) d->UpdatingFlag = true;
  return false;
}

bool ControlIsActive(TsCommonData* d) {
  TControl* c = d->HostControl;
  if (!c || Has(c, csDestroying) || !c->Enabled() || Has(c, csDesigning)) return false;
  if (d->HasFocus) return true;
  if (auto* w = Windowed(c); w && w->HandleAllocated() && w->Handle() == GetFocus())
    return !dynamic_cast<TCustomPanel*>(c);
  if (!d->MouseOver) return false;
  return !Sconst::sForbidMouse.Contains(d->KindCode);
}

void UpdateData(TsCommonData* d) {
  if (!d->SkinSection_.empty()) {
    d->UpdateIndexes();
    return;
  }
  std::string s = DefaultSection(d->KindCode);
  if (s.empty() && d->HostObject) s = d->HostObject->ClassName();
  d->SetSkinSection(s);
}

void UpdateSkinState(TsCommonData* d, bool children) {
  d->StateBits &= uint16_t(~1u);
  TControl* c = d->HostControl;
  if (c) {
    if (dynamic_cast<TFrame*>(c) || dynamic_cast<TPanel*>(c) || dynamic_cast<TScrollingWinControl*>(c) ||
        dynamic_cast<TPageControl*>(c)) {
      Integer r = IsCacheRequired(d);
      if (r == 2) return;
      if (r & 1)
        d->StateBits |= 1;
      else
        d->StateBits &= uint16_t(~1u);
      d->StateBits &= uint16_t(~2u);
    }
    if (children) {
      if (auto* w = Windowed(c))
        for (Integer i = 0; i < w->ControlCount(); ++i)
          Svclutils::SendAMessage(w->Controls(i), Smessages::accSkinState, 1);
    }
  } else if (d->OwnerIsProvider()) {
    Integer r = IsCacheRequired(d);
    if (r != 2 && (r & 1)) {
      TCustomForm* f = d->ProviderForm();
      if (!(f && f->FormStyle() == fsMDIForm)) d->StateBits |= 1;
      d->StateBits &= uint16_t(~2u);
    }
  }
}

Integer IsCacheRequired(TsCommonData* d) {
  TsSkinManager* m = d->GetSkinManager();
  if (!m || d->SectionIndex < 0 || !m->IsValidSkinIndex(d->SectionIndex)) return 1;
  if (const TsMaskData* b = BorderMaskOf(d)) {
    if ((b->PaintMode & 4) || b->BorderLeft + b->BorderRight > 30 || b->BorderTop + b->BorderBottom > 30)
      return 0;
  }
  const TsGeneralData& s = m->Sections[size_t(d->SectionIndex)];
  if (s.Transparency == 100) {
    if (m->IsValidImgIndex(d->TextureIndex)) {
      Integer mode = m->Images[size_t(d->TextureIndex)].PaintMode;
      if (mode >= 0 && mode < 15 && Sconst::acFillModes[mode] == fmDisTiled) return 0;
    }
    if (d->HostControl && d->HostControl->Parent()) {
      TWinControl* p = d->HostControl->Parent();
      if (p->HandleAllocated())
        return Integer(Svclutils::SendAMessage(p->Handle(), Smessages::accSkinState, 0));
      return 2;
    }
    return 0;
  }
  if (s.Transparency != 0 || s.ImagePercent != 0 || s.GradientPercent != 0) return 0;
  if (d->OwnerIsProvider()) {
    // A form with its own painting needs the cache.
    TCustomForm* f = d->ProviderForm();
    if (f && Typinfo::IsPublishedProp(f, "OnPaint") && Typinfo::GetMethodProp(f, "OnPaint").Code) return 0;
  }
  if (m->IsValidImgIndex(s.CornerTopLeft) || m->IsValidImgIndex(s.CornerTopRight) ||
      m->IsValidImgIndex(s.CornerBottomLeft) || m->IsValidImgIndex(s.CornerBottomRight))
    return 0;
  return 1;
}

void InitCacheBmp(TsCommonData* d) {
  if (!d->CacheBitmap) {
    d->CacheBitmap = new TBitmap();
    d->CacheBitmap->SetPixelFormat(pf32bit);
  }
  if (d->CacheBitmap->HandleType() != bmDIB) d->CacheBitmap->SetHandleType(bmDIB);
  if (d->HostControl) {
    Integer w = std::max(0, d->HostControl->Width()), h = std::max(0, d->HostControl->Height());
    if (d->CacheBitmap->Width() != w || d->CacheBitmap->Height() != h) d->CacheBitmap->SetSize(w, h);
  }
}

Integer SkinBorderMaxWidth(TsCommonData* d) {
  const TsMaskData* b = BorderMaskOf(d);
  if (!b || (b->PaintMode & 2)) return 0;
  return std::max({b->BorderLeft, b->BorderTop, b->BorderRight, b->BorderBottom});
}

bool FullRepaintOnly(TsCommonData*, TScrollStyle style) {
  return style != ssNone;
}

namespace {
Integer FontIndexFrom(TControl* control, TControl* recurseWith, Integer s, Integer def, TsSkinManager* m,
                      Integer state) {
  const TsGeneralData& g = m->Sections[size_t(s)];
  Integer k = std::min(state > 0 ? 1 : 0, std::max(0, g.StateCount - 1));
  (void)control;
  if (g.StateProps[k].Transparency > 50 && recurseWith) return GetFontIndex(recurseWith, def, m, 0);
  return g.GiveOwnFont ? s : def;
}
}  // namespace

Integer GetFontIndex(TControl* control, Integer def, TsSkinManager* m, Integer state) {
  if (!control || !control->Parent() || !m) return def;
  TWinControl* parent = control->Parent();
  TObject* data =
      Typinfo::IsPublishedProp(parent, "SkinData") ? Typinfo::GetObjectProp(parent, "SkinData") : nullptr;
  if (auto* sd = dynamic_cast<TsCommonData*>(data)) {
    if (sd->SectionIndex >= 0 && m->IsValidSkinIndex(sd->SectionIndex))
      return FontIndexFrom(control, parent->Parent(), sd->SectionIndex, def, m, state);
    return def;
  }
  if (!parent->HandleAllocated()) return def;
  TacSectionInfo info;
  SendMessageA(parent->Handle(), SM_ALPHACMD, CodeParam(Smessages::accQuerySectionIndex),
               reinterpret_cast<LPARAM>(&info.SkinIndex));
  if (m->IsValidSkinIndex(info.SkinIndex))
    return FontIndexFrom(control, parent, info.SkinIndex, def, m, state);
  return def;
}

// -------------------------------------------------- background protocol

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
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  HBRUSH b = CreateSolidBrush(COLORREF(ColorToRGB(c)));
  FillRect(dc, &rc, b);
  DeleteObject(b);
}

}  // namespace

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
      if (info->Kind != btCache) return;
    } else if (!handle) {
      info->Kind = btFill;
      TsSkinManager* dm = Sskinmanager::DefaultManager;
      info->BackColor = dm ? dm->GetGlobalColor() : clBtnFace;
      return;
    } else {
      HWND parent = GetParent(handle);
      Sgraphutils::GetBGInfo(*info, parent, false);
      if (info->Kind != btCache) return;
      RECT wr;
      GetWindowRect(handle, &wr);
      POINT p{wr.left, wr.top};
      ScreenToClient(parent, &p);
      offset = {p.x, p.y};
    }
    info->Origin.X += offset.X;
    info->Origin.Y += offset.Y;
    return;
  }
  info->Kind = btCache;
  if (info->PaintNow) {
    BitBlt(info->TargetDC, info->Area.Left, info->Area.Top, info->Area.Width(), info->Area.Height(),
           cache->Canvas()->Handle(), info->Origin.X, info->Origin.Y, SRCCOPY);
  } else {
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
  Integer k = state > 0 && s.StateCount > 1 ? 1 : 0;
  Integer t = k ? s.HotTransparency : s.Transparency;
  TColor sc = k ? s.HotColor : s.Color;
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
  if (!p || !p->HandleAllocated()) return false;
  return Svclutils::GetBoolMsg(p->Handle(), Smessages::accQueryTextured);
}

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

void CopyWinControlCache(TWinControl* control, TsCommonData* d, const TRect& source, const TRect& target,
                         HDC dc, bool updateCorners, Integer ox, Integer oy) {
  if (!d->CacheBitmap) return;
  if (updateCorners) Salphagraph::UpdateCorners(d, 0, AllCorners);
  int saved = SaveDC(dc);
  IntersectClipRect(dc, target.Left, target.Top, target.Right, target.Bottom);
  for (Integer i = 0; i < control->ControlCount(); ++i) {
    TControl* c = control->Controls(i);
    bool graphic = dynamic_cast<TGraphicControl*>(c) != nullptr;
    if ((graphic && Sconst::StdTransparency) || HasRole<IacSplitter>(c) || !c->Visible()) continue;
    if (c->Left() >= target.Right || c->Top() >= target.Bottom || c->Left() + c->Width() <= target.Left ||
        c->Top() + c->Height() <= target.Top)
      continue;
    if (Has(c, csDesigning) || c->ControlStyle().Contains(csOpaque) || graphic)
      ExcludeClipRect(dc, c->Left() + ox, c->Top() + oy, c->Left() + c->Width() + ox,
                      c->Top() + c->Height() + oy);
  }
  BitBlt(dc, target.Left, target.Top, target.Width(), target.Height(), d->CacheBitmap->Canvas()->Handle(),
         source.Left, source.Top, SRCCOPY);
  RestoreDC(dc, saved);
}

void CopyHwndCache(HWND handle, TsCommonData* d, const TRect& source, const TRect& target, HDC dc,
                   bool updateCorners, Integer ox, Integer oy) {
  // Nothing to copy without a cache.
  if (!d || !d->CacheBitmap) return;
  if (updateCorners) Salphagraph::UpdateCorners(d, 0, AllCorners);
  int saved = SaveDC(dc);
  IntersectClipRect(dc, target.Left, target.Top, target.Right, target.Bottom);
  RECT hr;
  GetWindowRect(handle, &hr);
  for (HWND w = GetTopWindow(handle); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (!IsWindowVisible(w)) continue;
    RECT r;
    GetWindowRect(w, &r);
    OffsetRect(&r, -hr.left - ox, -hr.top - oy);
    LONG_PTR style = GetWindowLongPtrA(w, GWL_STYLE), ex = GetWindowLongPtrA(w, GWL_EXSTYLE);
    if ((style & 7) != BS_GROUPBOX || (ex & WS_EX_CLIENTEDGE)) {
      ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
      continue;
    }
    TsSkinManager* m = Sskinmanager::DefaultManager;
    if (!m) continue;
    Integer mask = m->GetMaskIndex(m->GetSkinIndex("GROUPBOX"), "GROUPBOX", "BORDERSMASK");
    Integer caption = Integer(Svclutils::SendAMessage(w, Smessages::accQueryWrapperData));
    ExcludeClipRect(dc, r.left, r.top, r.right, r.top + caption);
    ExcludeClipRect(dc, r.left, r.top, r.left + m->MaskWidthLeft(mask), r.bottom);
    ExcludeClipRect(dc, r.right - m->MaskWidthRight(mask), r.top, r.right, r.bottom);
    ExcludeClipRect(dc, r.left, r.bottom - m->MaskWidthBottom(mask), r.right, r.bottom);
  }
  BitBlt(dc, target.Left, target.Top, target.Width(), target.Height(), d->CacheBitmap->Canvas()->Handle(),
         source.Left, source.Top, SRCCOPY);
  RestoreDC(dc, saved);
}

// ----------------------------------------------------- common handling

void ShowGlowingIfNeeded(TsCommonData* d, bool hide, HWND handle) {
  TsSkinManager* m = d->GetSkinManager();
  if (!m || !m->Effects->GetAllowGlowing()) return;
  const TsGeneralData* s = SectionOf(d);
  if (!s || s->OuterGlow <= 0) return;
  RECT r{}, clip{};
  HWND owner = nullptr;
  if (TControl* c = d->HostControl) {
    bool lDown = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0 && d->MouseOver;
    if (!d->MouseOver || lDown || (hide && d->GlowHandle >= 0)) {
      HideShownGlow(d);
      return;
    }
    TCustomForm* form = Forms::GetParentForm(c);
    if (!form || !form->HandleAllocated()) return;
    owner = form->Parent() && form->Parent()->HandleAllocated() ? form->Parent()->Handle() : form->Handle();
    if (d->GlowHandle >= 0) return;
    if (auto* w = Windowed(c)) {
      if (!w->HandleAllocated() || !GetWindowRect(w->Handle(), &r)) return;
      HDC dc = GetWindowDC(w->Handle());
      if (!dc) return;
      int kind = GetClipBox(dc, &clip);
      ReleaseDC(w->Handle(), dc);
      if (kind == ERROR) return;
    } else {
      TPoint p = c->ClientToScreen({0, 0});
      r = {p.X, p.Y, p.X + c->Width(), p.Y + c->Height()};
      RECT pc{0, 0, c->Width(), c->Height()};
      if (TWinControl* parent = c->Parent(); parent && parent->HandleAllocated()) {
        HDC dc = GetDC(parent->Handle());
        GetClipBox(dc, &pc);
        ReleaseDC(parent->Handle(), dc);
        clip.left = c->Left() < 0 ? -c->Left() : 0;
        clip.top = c->Top() < 0 ? -c->Top() : 0;
        clip.right = pc.right - c->Left() < c->Width() ? pc.right - c->Left() : c->Width();
        clip.bottom = pc.bottom - c->Top() < c->Height() ? pc.bottom - c->Top() : c->Height();
      }
    }
  } else {
    if (!handle) return;
    GetWindowRect(handle, &r);
    HDC dc = GetWindowDC(handle);
    GetClipBox(dc, &clip);
    ReleaseDC(handle, dc);
    owner = Svclutils::GetParentFormHandle(handle);
  }
  d->GlowHandle = Acglow::ShowGlow(TRect{r.left, r.top, r.right, r.bottom},
                                   TRect{clip.left, clip.top, clip.right, clip.bottom}, d->SkinSection_,
                                   "GLOW", s->OuterGlowMargin, 255, owner, m);
}

namespace {

LRESULT BGColorAnswer(TsCommonData* d) {
  TControl* c = d->HostControl;
  if (!d->Skinned()) return ColorToRGB(c->Color());
  const TsGeneralData& s = *SectionOf(d);
  if (s.Transparency == 0) return s.Color;
  TWinControl* p = c->Parent();
  TColor pc;
  if (p && p->HandleAllocated()) {
    pc = TColor(SendMessageA(p->Handle(), SM_ALPHACMD, CodeParam(Smessages::accQueryBGColor), 0));
    if (s.Transparency == 100) {
      if (pc == 0xFF00FF) pc = p->Color();
      return pc;
    }
  } else if (p) {
    pc = TColor(p->Perform(SM_ALPHACMD, CodeParam(Smessages::accQueryBGColor), 0));
    if (s.Transparency == 100) return pc == 0xFF00FF ? p->Color() : pc;
  } else {
    pc = ColorToRGB(c->Color());
    if (s.Transparency == 100) return pc;
  }
  return Mix(pc, s.Color, s.Transparency);
}

LRESULT TexturedAnswer(TsCommonData* d) {
  const TsGeneralData& s = *SectionOf(d);
  if (s.Transparency > 0 && d->HostControl && d->HostControl->Parent()) return ParentTextured(d) ? 1 : 0;
  if (s.GradientPercent + s.ImagePercent > 0 || d->RepaintIfMoved()) return 1;
  if (const TsMaskData* b = BorderMaskOf(d); b && (b->PaintMode & 4)) return 1;
  return 0;
}

HWND WindowOf(TsCommonData* d) {
  if (auto* w = Windowed(d->HostControl)) return w->HandleAllocated() ? w->Handle() : nullptr;
  if (TCustomForm* f = d->ProviderForm(); f && f->HandleAllocated()) return f->Handle();
  return nullptr;
}

// Does what a state decision asks of the control's windows.
void Act(TsCommonData* d, const TacCtlDecision& r) {
  TControl* c = d->HostControl;
  auto* w = Windowed(c);
  if (r.Background == TacBgNotice::Self && c) {
    c->Perform(SM_ALPHACMD, CodeParam(Smessages::accBackgroundChanged, 1), 0);
  } else if (r.Background == TacBgNotice::Children && w) {
    for (Integer i = 0; i < w->ControlCount(); ++i)
      if (!Has(w->Controls(i), csDestroying))
        w->Controls(i)->Perform(SM_ALPHACMD, CodeParam(Smessages::accBackgroundChanged, 1), 0);
  }
  if (r.Glow == TacGlowOrder::Hide)
    HideShownGlow(d);
  else if (r.Glow == TacGlowOrder::Show)
    ShowGlowingIfNeeded(d, false, nullptr);
  if (!w || !w->HandleAllocated()) return;
  if (r.Redraw == TacFrameRedraw::Frame)
    RedrawWindow(w->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  else if (r.Redraw == TacFrameRedraw::NonClient)
    SendMessageA(w->Handle(), WM_NCPAINT, 0, 0);
}

void DropCaches(TsCommonData* d) {
  if (auto* w = Windowed(d->HostControl))
    for (Integer i = 0; i < w->ControlCount(); ++i)
      if (auto* cw = Windowed(w->Controls(i)); cw && cw->HandleAllocated())
        Svclutils::SendAMessage(cw->Handle(), Smessages::accDropCaches);
  EmptyCache(d);
}

}  // namespace

bool CommonMessage(TMessage& m, TsCommonData* d) {
  if (!d || m.Msg != SM_ALPHACMD) return false;
  uint16_t code = Smessages::AlphaCode(m.WParam);
  // Every command is judged, so that what our own handling of it sends on
  // counts as ours; another thread's addresses are never followed.
  if (ForeignCommand(WindowOf(d), m)) return true;
  bool flag = Smessages::AlphaFlag(m.WParam);
  auto* mgr = reinterpret_cast<TsSkinManager*>(m.LParam);
  switch (code) {
    case Smessages::accSkinLoaded:
      if (mgr == d->GetSkinManager()) {
        d->UpdateIndexes();
        UpdateSkinState(d, false);
        RestrictDrawing = false;
      }
      return false;
    case Smessages::accSkinUnloaded:
      if (mgr == d->GetSkinManager()) {
        if (d->ManagerStored() && Has(mgr, csDestroying)) d->SetSkinManager(nullptr);
        d->BorderMaskIndex = d->SectionIndex = d->TextureIndex = d->HotTextureIndex = -1;
        d->UpdatingFlag = true;
        EmptyCache(d);
        if (auto* e = dynamic_cast<TCustomEdit*>(d->HostControl)) {
          if (!d->CustomColor_) e->SetColor(clWindow);
          if (!d->CustomFont_) e->Font()->SetColor(clWindowText);
          if (e->HandleAllocated()) RedrawWindow(e->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        } else if (auto* w = Windowed(d->HostControl)) {
          for (Integer i = 0; i < w->ControlCount(); ++i)
            if (auto* l = dynamic_cast<TLabel*>(w->Controls(i))) l->Font()->SetColor(clWindowText);
        }
      }
      return false;
    case Smessages::accSkinRefresh:
      if (mgr == d->GetSkinManager()) {
        FeedState(d, TacCtlEvent::SkinChanged, KindTraits(d->KindCode));
        d->UpdatingFlag = false;
        d->ApplySkinColors(true);
        UpdateSkinState(d, false);
      }
      return false;
    case Smessages::accQuerySkinned:
      return StandardAnswer(m);
    case Smessages::accSetUpdating:
      d->UpdatingFlag = flag;
      return false;
    case Smessages::accSetUrgent:
      d->PaintUrgently = flag;
      return false;
    case Smessages::accQueryStale:
      m.Result = d->BackgroundStale || d->UpdatingFlag ? 1 : 0;
      return true;
    case Smessages::accQueryPartVisible:
      m.Result = d->PartlyVisible ? 1 : 0;
      return true;
    case Smessages::accSectionRepaint:
      if (UpperCase(d->SkinSection_) == Sstylesimply::GlobalSectionName) {
        RestrictDrawing = false;
        d->Invalidate(false);
      }
      return false;
    case Smessages::accSetSection:
      if (m.LParam) d->SetSkinSection(reinterpret_cast<TacSectionInfo*>(m.LParam)->Name);
      return false;
    case Smessages::accSetStale:
      FeedState(d, TacCtlEvent::CacheInvalidated, KindTraits(d->KindCode));
      return false;
    case Smessages::accQueryTextured:
      if (d->SectionIndex < 0 || !SectionOf(d)) return false;
      m.Result = TexturedAnswer(d);
      m.LParam = m.Result;
      return true;
    case Smessages::accBackgroundChanged: {
      bool moved = d->RepaintIfMoved();
      if (moved) FeedState(d, TacCtlEvent::CacheInvalidated, KindTraits(d->KindCode));
      if (auto* w = Windowed(d->HostControl)) {
        if (flag && w->HandleAllocated())
          RedrawWindow(w->Handle(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_NOERASE | RDW_NOINTERNALPAINT | RDW_ALLCHILDREN);
        if (moved)
          for (Integer i = 0; i < w->ControlCount(); ++i)
            if (!Has(w->Controls(i), csDestroying))
              Svclutils::SendAMessage(w->Controls(i), Smessages::accBackgroundChanged);
      }
      return false;
    }
    case Smessages::accQueryBGColor:
      if (!d->HostControl) return false;
      m.Result = BGColorAnswer(d);
      return true;
    case Smessages::accSetPartVisible:
      d->PartlyVisible = true;
      return false;
    case Smessages::accQuerySectionIndex:
      if (m.LParam) *reinterpret_cast<int32_t*>(m.LParam) = d->SectionIndex;
      m.Result = 1;
      return true;
    case Smessages::accDropCaches:
      if (d->CacheBitmap) {
        DropCaches(d);
        FeedState(d, TacCtlEvent::CacheInvalidated, KindTraits(d->KindCode));
        d->UpdatingFlag = true;
      }
      return false;
    case Smessages::accQueryBGInfo:
      if (m.LParam) InitBGInfo(d, reinterpret_cast<PacBGInfo>(m.LParam), 0, nullptr);
      m.Result = 1;
      return true;
    case Smessages::accSkinState:
      if (m.LParam == 1) {
        UpdateSkinState(d, true);
      } else if (d->StateBits == 2) {
        UpdateSkinState(d, false);
      }
      m.Result = d->StateBits;
      return true;
    case Smessages::accQuerySkinData:
      m.Result = reinterpret_cast<LRESULT>(d);
      return true;
    case Smessages::accPrintDC:
      if (m.LParam)
        d->StateBits |= 0x200;
      else
        d->StateBits &= uint16_t(~0x200u);
      d->PrintTargetDC = reinterpret_cast<HDC>(m.LParam);
      m.Result = 1;
      return true;
    case Smessages::accQueryApplication:
      return StandardAnswer(m);
    default:
      return false;
  }
}

bool CommonWndProc(TMessage& m, TsCommonData* d) {
  if (!d) return false;
  if (m.Msg == SM_ALPHACMD) return CommonMessage(m, d);
  TControl* c = d->HostControl;
  switch (m.Msg) {
    case WM_MOVE:
      Act(d, FeedState(d, TacCtlEvent::Moved, TraitsOf(d, true)));
      break;
    case WM_SIZE:
      Act(d, FeedState(d, TacCtlEvent::Resized));
      break;
    case WM_SETFOCUS:
      Act(d, FeedState(d, TacCtlEvent::FocusSet));
      break;
    case WM_KILLFOCUS:
      Act(d, FeedState(d, TacCtlEvent::FocusKilled));
      break;
    case CM_ENABLEDCHANGED:
    case WM_FONTCHANGE:
      Act(d, FeedState(d, TacCtlEvent::EnabledChanged));
      break;
    case WM_CONTEXTMENU:
      if (c && c->PopupMenu() && d->GetSkinManager() && Calls.HookPopupMenu)
        Calls.HookPopupMenu(reinterpret_cast<TComponent*>(c->PopupMenu()), d->GetSkinManager()->Active());
      break;
    case WM_PARENTNOTIFY:
      if (LOWORD(m.WParam) == WM_CREATE)
        if (auto* w = Windowed(c)) Svclutils::AddToAdapter(w);
      break;
    case CM_VISIBLECHANGED:
      if (Sconst::ac_OptimizeMemory && c && !Has(c, csDestroying) && d->CacheBitmap) {
        if (m.WParam != 0) {
          d->UpdatingFlag = false;
        } else {
          EmptyCache(d);
          if (auto* w = Windowed(c))
            for (Integer i = 0; i < w->ControlCount(); ++i) {
              TControl* ch = w->Controls(i);
              auto* cw = Windowed(ch);
              if (cw && cw->HandleAllocated())
                Svclutils::SendAMessage(cw->Handle(), Smessages::accDropCaches);
              else if (!cw)
                ch->Perform(SM_ALPHACMD, CodeParam(Smessages::accDropCaches), 0);
            }
        }
        FeedState(d, TacCtlEvent::CacheInvalidated, KindTraits(d->KindCode));
      }
      break;
    case CM_MOUSEENTER: {
      TacCtlTraits t = TraitsOf(d);
      if (t.Designing || !t.Skinned) break;
      // Only a windowed control under a default manager takes over the hot
      // place from its speed buttons and tells the manager.
      auto* w = Windowed(c);
      bool tracked = t.Windowed && t.DefaultManager;
      if (tracked)
        for (Integer i = 0; i < w->ControlCount(); ++i) {
          TControl* ch = w->Controls(i);
          if (ch == c || ch == reinterpret_cast<TControl*>(m.LParam) || !HasRole<IacSpeedButton>(ch))
            continue;
          auto* sd = reinterpret_cast<TsCommonData*>(
              ch->Perform(SM_ALPHACMD, CodeParam(Smessages::accQuerySkinData), 0));
          if (sd && sd->MouseOver) ch->Perform(CM_MOUSELEAVE, 0, 0);
        }
      TacCtlDecision r = FeedState(d, TacCtlEvent::MouseEnter, t);
      if (tracked && w->HandleAllocated()) Sskinmanager::DefaultManager->SetActiveControl(w->Handle());
      Act(d, r);
      break;
    }
    case CM_MOUSELEAVE:
      Act(d, FeedState(d, TacCtlEvent::MouseLeave));
      break;
    case CM_SHOWINGCHANGED:
      if (c && c->Visible()) d->Loaded();
      break;
    default:
      break;
  }
  return false;
}

void Initialization() {
  using Typinfo::Register;
  Register<TsCommonData>()
      .Prop(
          "SkinSection", [](TsCommonData* d) { return AnsiString(d->SkinSection()); },
          [](TsCommonData* d, const AnsiString& v) { d->SetSkinSection(v); })
      .Prop("SkinManager", &TsCommonData::GetSkinManager, &TsCommonData::SetSkinManager)
      .Stored([](TsCommonData* d) { return d->ManagerStored(); })
      .Prop("CustomColor", &TsCommonData::CustomColor, &TsCommonData::SetCustomColor)
      .Default(0)
      .Prop("CustomFont", &TsCommonData::CustomFont, &TsCommonData::SetCustomFont)
      .Default(0);
  Register<TsCtrlSkinData>()
      .Prop(
          "SkinSection", [](TsCommonData* d) { return AnsiString(d->SkinSection()); },
          [](TsCommonData* d, const AnsiString& v) { d->SetSkinSection(v); })
      .Prop("SkinManager", &TsCommonData::GetSkinManager, &TsCommonData::SetSkinManager)
      .Stored([](TsCtrlSkinData* d) { return d->ManagerStored(); })
      .Prop("CustomColor", &TsCommonData::CustomColor, &TsCommonData::SetCustomColor)
      .Default(0)
      .Prop("CustomFont", &TsCommonData::CustomFont, &TsCommonData::SetCustomFont)
      .Default(0)
      .Prop("HUEOffset", &TsCommonData::HUEOffset, &TsCommonData::SetHUEOffset)
      .Default(0)
      .Prop("Saturation", &TsCommonData::Saturation, &TsCommonData::SetSaturation)
      .Default(0);
  // The manager asks whether a graphic control under the mouse keeps its
  // hot state.
  Calls.MouseOverControl = [](TControl* c) {
    auto* d = reinterpret_cast<TsCommonData*>(
        c->Perform(SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accQuerySkinData), 0));
    return d && d->MouseOver;
  };
}

void Finalization() {
  Calls.MouseOverControl = nullptr;
  UnwatchCommandOrigin();
}

// ---------------------------------------------------------------------------
// The control state fed with events
TacCtlTraits TraitsOf(TsCommonData* d, bool withMove) {
  TacCtlTraits t = KindTraits(d->KindCode);
  TControl* c = d->HostControl;
  t.Skinned = d->Skinned();
  t.Designing = c && c->ComponentState().Contains(csDesigning);
  auto* w = dynamic_cast<TWinControl*>(c);
  t.Windowed = w != nullptr;
  t.DefaultManager = Sskinmanager::DefaultManager != nullptr;
  t.Enabled = !c || c->Enabled();
  t.Visible = c && c->Visible();
  t.Focusable = w && w->CanFocus() && w->TabStop();
  if (t.Skinned) {
    const TsGeneralData& s = d->GetSkinManager()->Sections[size_t(d->SectionIndex)];
    t.StateCount = s.StateCount;
    t.Gradient = s.GradientPercent > 0;
  }
  if (withMove) t.MoveRepaints = d->RepaintIfMoved();
  return t;
}

TacCtlState StateOf(const TsCommonData* d) {
  TacCtlState s;
  s.MouseOver = d->MouseOver;
  s.HasFocus = d->HasFocus;
  s.Stale = d->BackgroundStale;
  s.GlowShown = d->GlowHandle >= 0;
  return s;
}

void KeepState(TsCommonData* d, const TacCtlState& s) {
  d->MouseOver = s.MouseOver;
  d->HasFocus = s.HasFocus;
  d->BackgroundStale = s.Stale;
}

TacCtlDecision FeedState(TsCommonData* d, TacCtlEvent e, const TacCtlTraits& t) {
  TacCtlState s = StateOf(d);
  TacCtlDecision r = s.Feed(e, t);
  KeepState(d, s);
  return r;
}

TacCtlDecision FeedState(TsCommonData* d, TacCtlEvent e) {
  return FeedState(d, e, TraitsOf(d));
}

}  // namespace Scommondata

namespace Sgraphutils {

bool GetBGInfo(TacBGInfo& info, HWND handle, bool paintNow) {
  info.Kind = btUnknown;
  info.PaintNow = paintNow;
  SendMessageA(handle, Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accQueryBGInfo),
               reinterpret_cast<LPARAM>(&info));
  if (info.Kind != btUnknown) return true;
  if (paintNow) {
    if (info.TargetDC && handle && IsWindow(handle))
      PaintNowInto(info, [handle](UINT msg, WPARAM dc) { SendMessageA(handle, msg, dc, 0); });
    return false;
  }
  info.Kind = btFill;
  TsSkinManager* m = Sskinmanager::DefaultManager;
  info.BackColor = m ? m->GetGlobalColor() : Graphics::ColorToRGB(clBtnFace);
  return false;
}

}  // namespace Sgraphutils

namespace Salphagraph {

void UpdateCorners(TsCommonData* D, Integer state, TsCorners corners) {
  if (!D || !D->CacheBitmap || !D->HostControl) return;
  TControl* host = D->HostControl;
  TacBGInfo info;
  if (host->Parent()) {
    Sgraphutils::GetBGInfo(info, host->Parent(), false);
  } else if (auto* w = dynamic_cast<TWinControl*>(host);
             w && w->HandleAllocated() && GetParent(w->Handle())) {
    Sgraphutils::GetBGInfo(info, GetParent(w->Handle()), false);
  } else {
    return;
  }
  UpdateCornersOver(D, state, corners, Sgraphutils::BGInfoToCI(info), TPoint{host->Left(), host->Top()},
                    host->Width(), host->Height());
}

void UpdateCornersOver(TsCommonData* D, Integer state, TsCorners corners, const TCacheInfo& parentCache,
                       TPoint posInParent, Integer W, Integer H) {
  if (!D || !D->CacheBitmap) return;
  TsSkinManager* m = D->GetSkinManager();
  if (!m || !m->IsValidImgIndex(D->BorderMaskIndex)) return;
  const TsMaskData& md = m->Images[size_t(D->BorderMaskIndex)];
  if (!md.Owner) return;
  TacBGInfo info;
  info.Kind = parentCache.Ready && parentCache.Bitmap ? btCache : btFill;
  info.Bitmap = parentCache.Bitmap;
  info.Origin = TPoint{parentCache.OffsetX, parentCache.OffsetY};
  info.BackColor = parentCache.BackColor;
  TacRaster parent;
  const bool fromCache = info.Kind == btCache && info.Bitmap;
  if (fromCache) {
    info.Origin.X += posInParent.X;
    info.Origin.Y += posInParent.Y;
    parent = Acraster::RasterOf(info.Bitmap);
  } else {
    info.BackColor = Graphics::ColorToRGB(info.BackColor);
  }
  TacSkinImage img = Smaskdata::ImageOf(md, m->Tables.MasterBitmap.get());
  if (img.StateCount == 0 && img.OwnBitmap && img.Source) {
    img.StateCount = 3;
    img.MaskKind = 1;
    img.SourceRect = TRect{0, 0, img.Source->Width(), img.Source->Height()};
  }
  if (!img.Source || img.StateCount <= 0) return;
  TBitmap* cacheBmp = D->CacheBitmap;
  if (cacheBmp->PixelFormat() != Acraster::pf32bit) return;
  TacRaster cache = Acraster::RasterOf(cacheBmp);
  const TacRaster& src = *img.Source;
  const Integer l = img.BorderLeft, t = img.BorderTop, r = img.BorderRight, b = img.BorderBottom;
  state = std::max(Integer(0), std::min(state, Integer(img.StateCount) - 1));
  const Integer sw = img.StateWidth(), ih = img.ImageHeight();
  const Integer sx = img.SourceRect.Left + state * sw, sy = img.SourceRect.Top;
  // The fill colour in pixel order, its top byte as alpha.
  const TsColor fill{uint8_t(info.BackColor >> 16), uint8_t(info.BackColor >> 8), uint8_t(info.BackColor),
                     uint8_t(uint32_t(info.BackColor) >> 24)};
  struct Piece {
    TsCorner corner;
    TRect source;
    TPoint target;
  } pieces[] = {{scLeftTop, TRect{sx, sy, sx + l, sy + t}, TPoint{0, 0}},
                {scLeftBottom, TRect{sx, sy + ih - b, sx + l, sy + ih}, TPoint{0, H - b}},
                {scRightBottom, TRect{sx + sw - r, sy + ih - b, sx + sw, sy + ih}, TPoint{W - r, H - b}},
                {scRightTop, TRect{sx + sw - r, sy, sx + sw, sy + t}, TPoint{W - r, 0}}};
  for (const Piece& p : pieces) {
    if (!corners.Contains(p.corner)) continue;
    const TRect target{p.target.X, p.target.Y, p.target.X + p.source.Width(), p.target.Y + p.source.Height()};
    const TacBlock blk =
        Acpaint::ClipBlock(target, p.source, cache.Width(), cache.Height(), src.Width(), src.Height());
    for (int32_t i = 0; i < blk.Height; ++i) {
      const TsColor* s = src.Row32(blk.SrcY + i) + blk.SrcX;
      TsColor* d = cache.Row32(blk.DstY + i) + blk.DstX;
      for (int32_t j = 0; j < blk.Width; ++j) {
        if (s[j].C() != 0x00FF00FF) continue;
        if (fromCache) {
          const int32_t px = blk.DstX + j + info.Origin.X, py = blk.DstY + i + info.Origin.Y;
          if (px >= parent.Width()) break;
          if (px < 0 || py < 0 || py >= parent.Height()) continue;
          const TsColor c = parent.Row32(py)[px];
          d[j].R = c.R, d[j].G = c.G, d[j].B = c.B;
        } else if (img.MaskKind != 0 || (uint32_t(info.BackColor) & 0xFFFFFF) != 0xFF00FF) {
          d[j] = fill;
        }
      }
    }
  }
}

}  // namespace Salphagraph
