/*
 * Ties a control or form to its skin: a section name is resolved into indexes of the manager in
 * use, the need for a cache is decided, and window messages become state changes. A new manager or
 * section first renews the indexes and then reaches the host as SM_ALPHACMD, which CommonWndProc
 * hands to CommonMessage. Focus, mouse, size and move messages go through TraitsOf and FeedState,
 * and Act carries out the decision on the windows. These paths share StateBits, BackgroundStale
 * and UpdatingFlag. The indexes have a meaning just for the manager GetSkinManager returns, so a
 * change of manager has to renew them.
 */
#include "skin/core/sCommonDataWin.h"

#include <algorithm>
#include <cmath>
#include <utility>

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
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/acGlowWin.h"
#include "skin/graphics/sGraphUtils.h"

using namespace Sysutils;
using Acskincalls::Calls;
using Graphics::ColorToRGB;
using Smessages::SM_ALPHACMD;

// Helpers the unit's files share.
namespace Scommondata::detail {

// The code goes into the high word and the flag into the low one: code 3 with flag 1 gives
// 0x30001.
WPARAM CodeParam(Integer code, uint16_t flag) {
  return WPARAM((uint32_t(code) << 16) + flag);
}

// Null without a manager or a valid section. The pointer leads into the manager's own list, so
// fetch it anew rather than keep it over a change of skin.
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

void EmptyCache(TsCommonData* d) {
  // The bitmap object stays and just loses its pixels, so tests of CacheBitmap still hold and
  // InitCacheBmp can size it again.
  if (d->CacheBitmap) d->CacheBitmap->SetSize(0, 0);
}

TWinControl* Windowed(TControl* c) {
  return dynamic_cast<TWinControl*>(c);
}

// Per channel p * t / 100 + s * (100 - t) / 100, top byte from p.
TColor Mix(TColor p, TColor s, Integer t) {
  // With t 25, a channel of 200 in p and 100 in s gives 50 + 75 = 125.
  return Sgraphutils::MixColors(p, s, t / 100.0);
}

}  // namespace Scommondata::detail

using namespace Scommondata::detail;

namespace {

bool ManagerUsable(const TsSkinManager* m) {
  return m && !Has(m, csDestroying);
}

// -1 stands for no glow. Setting it back at once keeps a second call from hiding the same handle
// again.
void HideShownGlow(TsCommonData* d) {
  if (d->GlowHandle >= 0) {
    Acglow::HideGlow(d->GlowHandle);
    d->GlowHandle = -1;
  }
}

}  // namespace

// The skin data is no component: this one is told when the stored manager
// goes, whoever owns it, and the skin data lets go of it.
class TsManagerWatch : public TComponent {
  MX_CLASS(TsManagerWatch, TComponent)
 public:
  // It has no owner component; the skin data creates it when a manager is first stored and frees
  // it in its destructor.
  explicit TsManagerWatch(TsCommonData* data) : TComponent(nullptr), data_(data) {}

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // The manager is half destroyed: compared by address only.
    if (Operation == opRemove && data_->manager_ && AComponent == static_cast<TComponent*>(data_->manager_))
      data_->ManagerFreed();
  }

 private:
  TsCommonData* data_;
};

// ------------------------------------------------------------- TsCommonData

TsCommonData::TsCommonData(TObject* owner, bool createCacheBmp) {
  // Null when the owner is no control, as with a form's skin provider. The methods then go by
  // HostObject and ProviderForm.
  HostControl = dynamic_cast<TControl*>(owner);
  HostObject = owner;
  if (createCacheBmp) Scommondata::InitCacheBmp(this);
  Scommondata::WatchCommandOrigin();
}

TsCommonData::~TsCommonData() {
  // The links are cut before anything is freed, so that code reached during the teardown finds
  // neither a section nor a host.
  SectionIndex = BorderMaskIndex = TextureIndex = HotTextureIndex = -1;
  HostControl = nullptr;
  HostObject = nullptr;
  // The manager may live on and must not keep the address of a watch that is freed two lines
  // below.
  if (managerWatch_ && manager_) managerWatch_->RemoveFreeNotification(manager_);
  manager_ = nullptr;
  System::Free(managerWatch_);
  if (CacheBitmap) System::Free(CacheBitmap);
  CacheBitmap = nullptr;
  HideShownGlow(this);
}

TsSkinManager* TsCommonData::GetSkinManager() const {
  // An empty manager_ means the default one, whichever that is at the time of the call, so the
  // result can change without SetSkinManager and may be null.
  return manager_ ? manager_ : Sskinmanager::DefaultManager;
}

bool TsCommonData::OwnerIsProvider() const {
  return HasRole<IacFormSkinner>(HostObject);
}

TCustomForm* TsCommonData::ProviderForm() const {
  if (!OwnerIsProvider()) return nullptr;
  auto* c = dynamic_cast<TComponent*>(HostObject);
  // The form is the owner of the provider component, not the provider itself.
  return c ? dynamic_cast<TCustomForm*>(c->Owner()) : nullptr;
}

// Moves the free notification from the old manager to the new one, renews the indexes and then
// tells the host. The default manager is stored as null, so that the skin data goes on following
// the default.
void TsCommonData::SetSkinManager(TsSkinManager* value) {
  if (value == manager_) return;
  if (manager_ && managerWatch_) managerWatch_->RemoveFreeNotification(manager_);
  manager_ = value == Sskinmanager::DefaultManager ? nullptr : value;
  if (manager_) {
    if (!managerWatch_) managerWatch_ = new TsManagerWatch(this);
    manager_->FreeNotification(managerWatch_);
  }
  // While the control is being read its kind and section may not be complete; Loaded resolves the
  // indexes later.
  if (Has(HostControl, csLoading)) return;
  bool loaded = value && !value->Sections.empty();
  if (loaded)
    UpdateIndexes();
  else
    SectionIndex = -1;
  // A form's provider is not told from here, nor is a control without a parent or one being
  // destroyed.
  if (OwnerIsProvider() || !HostControl || !HostControl->Parent() || Has(HostControl, csDestroying)) return;
  // A skin that lacks this section counts as unloaded for this control, which then goes back to
  // system colours.
  bool refresh = loaded && value->IsValidSkinIndex(SectionIndex);
  HostControl->Perform(SM_ALPHACMD,
                       CodeParam(refresh ? Smessages::accSkinRefresh : Smessages::accSkinUnloaded),
                       reinterpret_cast<LPARAM>(value));
}

// The stored manager is being freed: its indexes mean nothing now and the
// owner is told as when the manager is taken away.
void TsCommonData::ManagerFreed() {
  BorderMaskIndex = SectionIndex = TextureIndex = HotTextureIndex = -1;
  EmptyCache(this);
  SetSkinManager(nullptr);
}

// Names are kept in upper case, and an empty one becomes UNKNOWN, so a section once set is not
// empty again and UpdateData won't replace it with the default for the kind.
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
    // During an update the host isn't told, but the indexes are already the new ones. A glow is
    // hidden in either case, since it was drawn for the old section.
    if (!UpdatingFlag) {
      bool refresh = loaded && m->IsValidSkinIndex(SectionIndex);
      HostControl->Perform(SM_ALPHACMD,
                           CodeParam(refresh ? Smessages::accSkinRefresh : Smessages::accSkinUnloaded),
                           reinterpret_cast<LPARAM>(m));
    }
    HideShownGlow(this);
    return;
  }
  // No message goes to the form; the mark makes its next painting build the background anew.
  if (OwnerIsProvider()) BackgroundStale = true;
}

// Turning the flag on leaves the present colour in place, because ApplySkinColors then passes it
// by; turning it off brings the section's colour back.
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
  // Loaded sets the control's colours again through the new hue shift before the repaint is asked
  // for; SetSaturation does the same.
  Loaded();
  Invalidate(false);
}

void TsCommonData::SetSaturation(Integer value) {
  if (Saturation_ == value) return;
  Saturation_ = value;
  Loaded();
  Invalidate(false);
}

// A valid section index, a manager that isn't being destroyed and a host that isn't either are
// needed. With checkActive false a manager switched off still counts. An exception on the way is
// answered as not skinned, so callers needn't guard the question.
bool TsCommonData::Skinned(bool checkActive) const {
  try {
    if (SkinSection_.empty()) return false;
    TsSkinManager* m = GetSkinManager();
    if (!ManagerUsable(m) || !m->IsValidSkinIndex(SectionIndex)) return false;
    // The class library's own class test: asked for every message of a
    // skinned control, where a dynamic_cast walks the class names.
    if (HostObject && HostObject->Is<TComponent>() && Has(static_cast<TComponent*>(HostObject), csDestroying))
      return false;
    return checkActive ? m->Active() : true;
  } catch (...) {
    return false;
  }
}

// Turns the section name into indexes of the current manager and then decides on the cache. It has
// to run after a change of name, manager or skin.
void TsCommonData::UpdateIndexes() {
  auto* comp = dynamic_cast<TComponent*>(HostObject);
  // Inside a frame at design time the control gets no section and so stays unskinned.
  if (comp && Has(comp, csDesigning) && Svclutils::GetOwnerFrame(comp)) {
    SectionIndex = -1;
  } else {
    BackgroundStale = true;
    TsSkinManager* m = GetSkinManager();
    // An inactive manager gives no section, even if it knows the name.
    SectionIndex = m && m->Active() ? m->GetSkinIndex(SkinSection_) : -1;
    // An incomplete skin: a section it lacks takes its nearest kin rather
    // than leaving a system-grey hole among skinned controls. Dialogs are
    // framed as forms; a bar (the path dialog's root bar, a wrapping tool
    // bar of a system dialog) looks like the lowered panel a scroll box is.
    static constexpr std::pair<const char*, const char*> kKin[] = {{"DIALOG", "FORM"}, {"BAR", "PANEL_LOW"}};
    if (SectionIndex < 0 && m && m->Active())
      for (const auto& [missing, kin] : kKin)
        if (SkinSection_ == missing) SectionIndex = m->GetSkinIndex(kin);
    // Reads the section, so SectionIndex has to be final here.
    UpdateBackgroundKind();
    // Bit 2 means that the need for a cache isn't decided. UpdateSkinState clears it for
    // containers, or leaves it when the parent can't answer yet, and a later accSkinState query
    // tries again.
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

// The indexes come before the Skinned test, which depends on them. CM_SHOWINGCHANGED calls this
// again for a visible control, so it has to bear being repeated.
void TsCommonData::Loaded() {
  Scommondata::UpdateData(this);
  if (Skinned() && HostControl && HostControl->Parent() && !Has(HostControl, csLoading)) {
    if (auto* w = Windowed(HostControl)) Svclutils::AddToAdapter(w);
    ApplySkinColors(false);
  }
}

// Touches just the kinds in sEditCtrls, and those only once they have a window. Custom colour and
// custom font each keep their part out.
void TsCommonData::ApplySkinColors(bool repaint) {
  if (!Skinned() || !Sconst::sEditCtrls.Contains(KindCode)) return;
  auto* w = Windowed(HostControl);
  if (!w || !w->HandleAllocated()) return;
  const TsGeneralData& s = *SectionOf(this);
  // Hue first, then saturation, the same for background and text.
  auto transform = [this](TColor c) {
    c = Sgraphutils::ChangeHue(HUEOffset_, c);
    return Sgraphutils::ChangeSaturation(c, Saturation_);
  };
  if (!CustomColor_) {
    TColor c = transform(s.Color);
    // Set only on a difference, which spares the control a change of colour that changes nothing.
    if (w->Color() != c) w->SetColor(c);
  }
  if (!CustomFont_) {
    TColor c = transform(s.FontColor.Color);
    if (w->Font()->Color() != c) w->Font()->SetColor(c);
  }
  if (repaint) Invalidate(false);
}

// The image adds 4 and the gradient 1 to 3, so the two can be told apart in one number: an image
// with a gradient of mode 1 gives 5. Just the first entry of the gradient counts, and an unknown
// mode adds nothing.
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
// A control gets the code through Perform and needs no handle; a provider's form is told only if
// its window exists.
void SendUpdateCode(TsCommonData* d, Integer code) {
  if (d->HostControl) {
    d->HostControl->Perform(SM_ALPHACMD, CodeParam(code), 0);
  } else if (TCustomForm* f = d->ProviderForm(); f && f->HandleAllocated()) {
    SendMessageA(f->Handle(), SM_ALPHACMD, CodeParam(code), 0);
  }
}
}  // namespace

// Calls nest: UpdateDepth counts them, and each one needs its EndUpdate.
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
  // After two calls of BeginUpdate the first EndUpdate brings the depth to 1 and stops here; the
  // second tells the host and repaints.
  if (UpdateDepth > 0) return;
  SendUpdateCode(this, Smessages::accUpdateEnded);
  if (repaint) Invalidate(false);
}

// Tells whether painting should wait. An uncached control goes by its own flag, a cached one also
// waits while its parent is stale, since its picture may hold parts of the parent's.
bool TsCommonData::GetUpdating() {
  TsSkinManager* m = GetSkinManager();
  if (!m || Has(m, csDesigning)) return false;
  if (!Scommondata::IsCached(this)) return UpdatingFlag;
  if (HostControl) {
    // The own flag settles the matter without a message; without a parent there is nobody else to
    // wait for.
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

// Marks the background stale first and then asks for a repaint, so that a control that isn't
// ready, or a window without a handle, still rebuilds its picture when it is painted later.
void TsCommonData::Invalidate(bool updateNow) {
  if (HostControl) {
    if (Has(HostControl, csDestroying) || Has(HostControl, csLoading)) return;
    BackgroundStale = true;
    if (!Svclutils::ControlIsReady(HostControl)) return;
    if (auto* w = Windowed(HostControl)) {
      // The frame is included, since the skin also draws the border. updateNow has the painting
      // done before the call returns.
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

// True when a move alone makes the picture out of date. Hosts without a skin, disabled controls
// and tab pages count as such without a closer look.
bool TsCommonData::RepaintIfMoved() {
  if (PaintUrgently || !Skinned() || !HostControl || HasRole<IacTabPage>(HostControl) ||
      !HostControl->Enabled())
    return true;
  // Skinned was true above, so the section exists. An opaque one looks the same wherever it lies.
  if (SectionOf(this)->Transparency <= 0) return false;
  TWinControl* p = HostControl->Parent();
  // Over a plain colour a move changes nothing even for a transparent section; over a texture it
  // does, so the parent's answer decides.
  if (p && p->HandleAllocated()) return Svclutils::GetBoolMsg(p->Handle(), Smessages::accQueryTextured);
  return false;
}

// ------------------------------------------------------------- functions

namespace Scommondata {

// Maps a kind code to its section: kind 10 gives EDIT, kind 81 COMBOBOX. An unlisted kind gives an
// empty string, and UpdateData then uses the class name.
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

// Bit 1 of StateBits means that the control can be drawn without a cache. An active one uses the
// cache even so.
bool IsCached(TsCommonData* d) {
  return (d->StateBits & 1) == 0 || ControlIsActive(d);
}

bool InUpdating(TsCommonData* d, bool recheck) {
  if (recheck) d->UpdatingFlag = false;
  if (d->GetUpdating()) d->UpdatingFlag = true;
  return false;
}

namespace {
// known: -1 asks the window system, else whether the window has the focus.
bool ActiveBy(TsCommonData* d, int known) {
  TControl* c = d->HostControl;
  // These exclude activity outright, even with HasFocus or MouseOver still set.
  if (!c || Has(c, csDestroying) || !c->Enabled() || Has(c, csDesigning)) return false;
  if (d->HasFocus) return true;
  if (auto* w = Windowed(c);
      w && w->HandleAllocated() && (known < 0 ? w->Handle() == Svclutils::FocusedWindow() : known == 1))
    return !dynamic_cast<TCustomPanel*>(c);
  // The mouse counts last, and not for the kinds in sForbidMouse. A panel that has the focus
  // returned false above, whatever the mouse does.
  if (!d->MouseOver) return false;
  return !Sconst::sForbidMouse.Contains(d->KindCode);
}
}  // namespace

bool ControlIsActive(TsCommonData* d) {
  return ActiveBy(d, -1);
}

// For a caller that already knows about the focus, so the window system isn't asked again.
bool ControlIsActive(TsCommonData* d, bool focused) {
  return ActiveBy(d, focused ? 1 : 0);
}

// A named section is just resolved again. Without a name one is chosen by kind, or else by class
// name, and SetSkinSection resolves it, so the next call takes the short way.
void UpdateData(TsCommonData* d) {
  if (!d->SkinSection_.empty()) {
    d->UpdateIndexes();
    return;
  }
  std::string s = DefaultSection(d->KindCode);
  if (s.empty() && d->HostObject) s = d->HostObject->ClassName();
  d->SetSkinSection(s);
}

// Sets bit 1 of StateBits where no cache is needed. Only frames, panels, scrolling windows, page
// controls and provided forms can earn it; other controls keep it clear and stay cached.
void UpdateSkinState(TsCommonData* d, bool children) {
  d->StateBits &= uint16_t(~1u);
  TControl* c = d->HostControl;
  if (c) {
    if (dynamic_cast<TFrame*>(c) || dynamic_cast<TPanel*>(c) || dynamic_cast<TScrollingWinControl*>(c) ||
        dynamic_cast<TPageControl*>(c)) {
      Integer r = IsCacheRequired(d);
      // Undecided, because the parent has no window yet: bit 2 stays set for a later try, and the
      // children aren't told, since their answer may hang on this one.
      if (r == 2) return;
      if (r & 1)
        d->StateBits |= 1;
      else
        d->StateBits &= uint16_t(~1u);
      d->StateBits &= uint16_t(~2u);
    }
    if (children) {
      // The 1 makes a child decide anew and pass the order on to its own children.
      if (auto* w = Windowed(c))
        for (Integer i = 0; i < w->ControlCount(); ++i)
          Svclutils::SendAMessage(w->Controls(i), Smessages::accSkinState, 1);
    }
  } else if (d->OwnerIsProvider()) {
    Integer r = IsCacheRequired(d);
    if (r != 2 && (r & 1)) {
      TCustomForm* f = d->ProviderForm();
      // An MDI form keeps its cache whatever the skin says, but the question counts as decided.
      if (!(f && f->FormStyle() == fsMDIForm)) d->StateBits |= 1;
      d->StateBits &= uint16_t(~2u);
    }
  }
}

// 0 means that a cache is needed, 1 that it isn't and 2 that it can't be told yet. For a
// see-through control the result is the parent's whole StateBits, so test bit 1 and the exact
// value 2, as UpdateSkinState does, rather than compare with 1.
Integer IsCacheRequired(TsCommonData* d) {
  TsSkinManager* m = d->GetSkinManager();
  if (!m || d->SectionIndex < 0 || !m->IsValidSkinIndex(d->SectionIndex)) return 1;
  if (const TsMaskData* b = BorderMaskOf(d)) {
    // Wide borders need the cache: 16 left and 15 right make 31 and pass the limit, 15 and 15
    // don't.
    if ((b->PaintMode & 4) || b->BorderLeft + b->BorderRight > 30 || b->BorderTop + b->BorderBottom > 30)
      return 0;
  }
  const TsGeneralData& s = m->Sections[size_t(d->SectionIndex)];
  if (s.Transparency == 100) {
    if (m->IsValidImgIndex(d->TextureIndex)) {
      Integer mode = m->Images[size_t(d->TextureIndex)].PaintMode;
      // The range test has to come first, as mode indexes the table.
      if (mode >= 0 && mode < 15 && Sconst::acFillModes[mode] == fmDisTiled) return 0;
    }
    if (d->HostControl && d->HostControl->Parent()) {
      TWinControl* p = d->HostControl->Parent();
      // A fully transparent control shows its parent, so the parent's decision holds for it. The
      // query also makes an undecided parent decide first.
      if (p->HandleAllocated())
        return Integer(Svclutils::SendAMessage(p->Handle(), Smessages::accSkinState, 0));
      return 2;
    }
    return 0;
  }
  // Partial transparency, an image or a gradient can't be painted as one plain colour.
  if (s.Transparency != 0 || s.ImagePercent != 0 || s.GradientPercent != 0) return 0;
  if (d->OwnerIsProvider()) {
    // A form with its own painting needs the cache.
    TCustomForm* f = d->ProviderForm();
    // Whether the property is published is asked first, so GetMethodProp is not called for one
    // that isn't there.
    if (f && Typinfo::IsPublishedProp(f, "OnPaint") && Typinfo::GetMethodProp(f, "OnPaint").Code) return 0;
  }
  if (m->IsValidImgIndex(s.CornerTopLeft) || m->IsValidImgIndex(s.CornerTopRight) ||
      m->IsValidImgIndex(s.CornerBottomLeft) || m->IsValidImgIndex(s.CornerBottomRight))
    return 0;
  return 1;
}

// Can be called again at will: the bitmap is created once and resized only when the control's size
// differs, so an unchanged size keeps the picture.
void InitCacheBmp(TsCommonData* d) {
  if (!d->CacheBitmap) {
    d->CacheBitmap = new TBitmap();
    // UpdateCornersOver works on 32 bit pixels and leaves the corners of other formats alone.
    d->CacheBitmap->SetPixelFormat(pf32bit);
  }
  if (d->CacheBitmap->HandleType() != bmDIB) d->CacheBitmap->SetHandleType(bmDIB);
  if (d->HostControl) {
    // A negative width or height becomes 0, which gives an empty cache.
    Integer w = std::max(0, d->HostControl->Width()), h = std::max(0, d->HostControl->Height());
    if (d->CacheBitmap->Width() != w || d->CacheBitmap->Height() != h) d->CacheBitmap->SetSize(w, h);
  }
}

// The widest of the four sides: 3, 5, 3 and 4 give 5. Without a border mask, or with bit 2 in its
// PaintMode, the answer is 0.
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
  // Just a normal and a hot state matter here: state 3 becomes 1, or 0 if the section has a single
  // state.
  Integer k = std::min(state > 0 ? 1 : 0, std::max(0, g.StateCount - 1));
  (void)control;
  // Above 50 percent the background behind shows more than the section itself, so the font is
  // looked for further up, in the normal state. The climb ends at a control without a parent,
  // which gives def.
  if (g.StateProps[k].Transparency > 50 && recurseWith) return GetFontIndex(recurseWith, def, m, 0);
  return g.GiveOwnFont ? s : def;
}
}  // namespace

// Finds the section whose font suits text drawn on the parent of control. A parent that exposes
// its skin data is read directly, another is asked by message if it has a window, and def is
// returned whenever no valid section turns up.
Integer GetFontIndex(TControl* control, Integer def, TsSkinManager* m, Integer state) {
  if (!control || !control->Parent() || !m) return def;
  TWinControl* parent = control->Parent();
  auto* owner = dynamic_cast<IacSkinDataOwner*>(parent);
  if (TsCommonData* sd = owner ? owner->CtlSkinData() : nullptr) {
    if (sd->SectionIndex >= 0 && m->IsValidSkinIndex(sd->SectionIndex))
      return FontIndexFrom(control, parent->Parent(), sd->SectionIndex, def, m, state);
    return def;
  }
  if (!parent->HandleAllocated()) return def;
  TacSectionInfo info;
  // The parent writes the index straight into info through this address, so info has to live until
  // SendMessageA returns.
  SendMessageA(parent->Handle(), SM_ALPHACMD, CodeParam(Smessages::accQuerySectionIndex),
               reinterpret_cast<LPARAM>(&info.SkinIndex));
  if (m->IsValidSkinIndex(info.SkinIndex))
    return FontIndexFrom(control, parent, info.SkinIndex, def, m, state);
  return def;
}

// ----------------------------------------------------- common handling

void ShowGlowingIfNeeded(TsCommonData* d, bool hide, HWND handle) {
  // Shows the glow around a hot control, or hides it when the mouse has left, the left button is
  // down over it or hide is set. The control's rectangle goes along in screen coordinates, the
  // visible part in the control's own.
  TsSkinManager* m = d->GetSkinManager();
  if (!m || !m->Effects->GetAllowGlowing()) return;
  const TsGeneralData* s = SectionOf(d);
  if (!s || s->OuterGlow <= 0) return;
  RECT r{}, clip{};
  HWND owner = nullptr;
  if (TControl* c = d->HostControl) {
    // A button held down elsewhere doesn't count, only one pressed while the mouse is over this
    // control.
    bool lDown = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0 && d->MouseOver;
    if (!d->MouseOver || lDown || (hide && d->GlowHandle >= 0)) {
      HideShownGlow(d);
      return;
    }
    TCustomForm* form = Forms::GetParentForm(c);
    if (!form || !form->HandleAllocated()) return;
    // A form placed inside another window hands the glow to that window instead.
    owner = form->Parent() && form->Parent()->HandleAllocated() ? form->Parent()->Handle() : form->Handle();
    // A glow already shown is kept, so repeated mouse messages don't open a second one.
    if (d->GlowHandle >= 0) return;
    if (auto* w = Windowed(c)) {
      if (!w->HandleAllocated() || !GetWindowRect(w->Handle(), &r)) return;
      HDC dc = GetWindowDC(w->Handle());
      if (!dc) return;
      int kind = GetClipBox(dc, &clip);
      // Released before the result is judged, so the early return can't leave the device context
      // open.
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
        // A graphic control has no window of its own, so its visible part is worked out from the
        // parent's. At Left -5 the clip starts at 5; with the parent's clip ending at 100, a
        // control at Left 80 and Width 50 ends at 20.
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

// Does what a state decision asks of the control's windows.
void Act(TsCommonData* d, const TacCtlDecision& r) {
  TControl* c = d->HostControl;
  auto* w = Windowed(c);
  // The background notice goes out before the redraw, so caches are marked stale by the time the
  // windows paint. Its flag of 1 makes accBackgroundChanged redraw the receiver's window too.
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
  // A redraw needs a window; a graphic control or one without a handle is done here.
  if (!w || !w->HandleAllocated()) return;
  if (r.Redraw == TacFrameRedraw::Frame)
    RedrawWindow(w->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  else if (r.Redraw == TacFrameRedraw::NonClient)
    SendMessageA(w->Handle(), WM_NCPAINT, 0, 0);
}

}  // namespace

// True means that the message is finished, which only a skin command can bring about; after the
// others the control's own handling goes on.
bool CommonWndProc(TMessage& m, TsCommonData* d) {
  // Comes before the null test, so that focus changes are noticed for windows without skin data
  // too.
  Svclutils::FocusMayMove(m.Msg);
  if (!d) return false;
  if (m.Msg == SM_ALPHACMD) return CommonMessage(m, d);
  TControl* c = d->HostControl;
  switch (m.Msg) {
    case WM_MOVE:
      // Only a move asks for the extra trait, because it may send a query up to the parent.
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
      // A child window has just been created in this control, so the adapter is given the control
      // again.
      if (LOWORD(m.WParam) == WM_CREATE)
        if (auto* w = Windowed(c)) Svclutils::AddToAdapter(w);
      break;
    case CM_VISIBLECHANGED:
      // With the memory option on, hiding a control gives up its cache and those of its children;
      // showing it lifts the hold on painting. Either way the state is marked stale afterwards, so
      // the cache is built anew.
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
      // Taken once and used for both the tests here and the state, so the two can't disagree.
      TacCtlTraits t = TraitsOf(d);
      if (t.Designing || !t.Skinned) break;
      // Only a windowed control under a default manager takes over the hot
      // place from its speed buttons and tells the manager.
      auto* w = Windowed(c);
      bool tracked = t.Windowed && t.DefaultManager;
      if (tracked)
        for (Integer i = 0; i < w->ControlCount(); ++i) {
          TControl* ch = w->Controls(i);
          // LParam may name a child, which is spared the leave message.
          if (ch == c || ch == reinterpret_cast<TControl*>(m.LParam) || !HasRole<IacSpeedButton>(ch))
            continue;
          auto* sd = reinterpret_cast<TsCommonData*>(
              ch->Perform(SM_ALPHACMD, CodeParam(Smessages::accQuerySkinData), 0));
          // Speed buttons still hot are told to leave before this control becomes hot itself.
          if (sd && sd->MouseOver) ch->Perform(CM_MOUSELEAVE, 0, 0);
        }
      TacCtlDecision r = FeedState(d, TacCtlEvent::MouseEnter, t);
      // The state already says hot when the manager hears of it, and the glow and redraw follow
      // after that in Act.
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
  // The properties are bound to the setters, so a value set by name renews indexes and colours
  // just as one set in code.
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
    // A control that doesn't answer the query gives 0, which reads as null and so as not hot.
    auto* d = reinterpret_cast<TsCommonData*>(
        c->Perform(SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accQuerySkinData), 0));
    return d && d->MouseOver;
  };
}

void Finalization() {
  // The hook is taken back so that nothing calls into this unit after it has shut down.
  Calls.MouseOverControl = nullptr;
  UnwatchCommandOrigin();
}

// ---------------------------------------------------------------------------
// The control state fed with events
TacCtlTraits TraitsOf(TsCommonData* d, bool withMove) {
  // Starts from what the kind alone says and adds what holds at this moment. Build the traits anew
  // for each event, since focus, visibility and skin change in between.
  TacCtlTraits t = KindTraits(d->KindCode);
  TControl* c = d->HostControl;
  t.Skinned = d->Skinned();
  t.Designing = c && c->ComponentState().Contains(csDesigning);
  auto* w = dynamic_cast<TWinControl*>(c);
  t.Windowed = w != nullptr;
  t.DefaultManager = Sskinmanager::DefaultManager != nullptr;
  // Without a host control, as for a form's provider, the answers are enabled but not visible.
  t.Enabled = !c || c->Enabled();
  t.Visible = c && c->Visible();
  t.Focusable = w && w->CanFocus() && w->TabStop();
  if (t.Skinned) {
    // Skinned has proved the manager and the index valid, so the list can be read without another
    // test.
    const TsGeneralData& s = d->GetSkinManager()->Sections[size_t(d->SectionIndex)];
    t.StateCount = s.StateCount;
    t.Gradient = s.GradientPercent > 0;
  }
  if (withMove) t.MoveRepaints = d->RepaintIfMoved();
  return t;
}

// Gathers the few fields the state rules work on into a value of their own.
TacCtlState StateOf(const TsCommonData* d) {
  TacCtlState s;
  s.MouseOver = d->MouseOver;
  s.HasFocus = d->HasFocus;
  s.Stale = d->BackgroundStale;
  s.GlowShown = d->GlowHandle >= 0;
  return s;
}

// GlowShown isn't written back: GlowHandle changes only when Act really shows or hides the glow.
void KeepState(TsCommonData* d, const TacCtlState& s) {
  d->MouseOver = s.MouseOver;
  d->HasFocus = s.HasFocus;
  d->BackgroundStale = s.Stale;
}

// The new state is stored before the decision is returned. Act relies on that: ShowGlowingIfNeeded
// reads MouseOver from d and would hide the glow on entering if the old value were still there.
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
