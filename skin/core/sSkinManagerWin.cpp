/*
 * Drives a skin manager component: it chooses a skin source, loads it into tables, and tells the
 * application's windows to take up, drop or repaint the skin. A new name or activation goes
 * through SetSkinName, which runs Request, ChooseSkinSource and LoadChoice and ends in SendNewSkin
 * or SendRemoveSkin. Hue, saturation and border changes reload through ReloadForSetter instead.
 * The first manager constructed becomes DefaultManager, and only a default manager installs the
 * thread's CBT hook. Painting, menu and animation work is reached through the Calls table, whose
 * entries are tested before use. The end publishes the properties and their defaults.
 */
#include "skin/core/sSkinManagerWin.h"

#include <algorithm>

#include "classlib/rtl/FileSystem.h"
#include "classlib/rtl/Filer.h"
#include "classlib/rtl/Streams.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/TypInfo.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/Acntutils.h"
#include "skin/core/Smessages.h"
#include "skin/core/sStyleSimplyWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/graphics/acGlowWin.h"
#include "skin/graphics/acPNGTrans.h"
#include "skin/graphics/acPNGWin.h"
#include "skin/graphics/acRasterWin.h"
#include "skin/graphics/sGraphUtilsWin.h"

using namespace Sysutils;
using Acskincalls::Calls;
using Graphics::ColorToRGB;
using Smessages::SM_ALPHACMD;

namespace Sskinmanager {
// Claimed by the first manager constructed or by SetIsDefault, and cleared when that manager is
// destroyed. It can therefore be null while other managers still exist.
TsSkinManager* DefaultManager = nullptr;
// ReceiveData creates this list for the span of one skin change and frees it afterwards. While it
// is set, Request copies its lines into the load request.
TStringList* acMemSkinFile = nullptr;
// Request passes this on to the choice of source. ReceiveData turns it on before it applies the
// skin it was sent.
bool UnPackedFirst = false;
OSVERSIONINFOA OSVerInfo{};
// While this is false, the manager's constructor does not hook the main window.
bool IsNT = false;
// CheckShadows falls back on this pair when the skin has no border image of its own, and only if
// both are set.
TGraphic* DefaultActiveShadow = nullptr;
TGraphic* DefaultInactiveShadow = nullptr;
// Null both when no hook is installed and when Windows refused it, so UnInstallHook tests it apart
// from HookInstalled.
HHOOK HookCallback = nullptr;
}  // namespace Sskinmanager

using namespace Sskinmanager;

namespace {

bool Has(const TComponent* c, TComponentStateItem s) {
  return c->ComponentState().Contains(s);
}

// Restores a flag on every way out of a scope.
template <class T>
class Restore {
 public:
  // The value given here is what gets written back, not what the variable held. Callers pass false
  // to end with the flag cleared, or the variable itself to keep its present value.
  Restore(T& var, T value) : var_(var), value_(value) {}
  ~Restore() { var_ = value_; }
  // A copy would write the variable back a second time, at the end of another scope.
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  T& var_;
  T value_;
};

// Stands in when Calls supplies no CBT procedure, so that the other hooks in the chain still see
// each event.
LRESULT CALLBACK PassOnCBT(int code, WPARAM w, LPARAM l) {
  return CallNextHookEx(HookCallback, code, w, l);
}

// Only the parameters are lowered, so value must already be in lower case: "/ACTEST" on the
// command line matches "/actest". Counting starts at 1 because parameter 0 is the program itself.
bool HasLowerParam(const char* value) {
  for (Integer i = 1; i <= ParamCount(); ++i)
    if (LowerCase(ParamStr(i)) == value) return true;
  return false;
}

}  // namespace

// ------------------------------------------------------------ options

bool TacSkinEffects::GetAllowGlowing() const {
  if (!AllowGlowing) return false;
  // Manager is null until a skin manager links itself in, and such an object counts as not
  // designing.
  bool designing = Manager && Has(Manager, csDesigning);
  // Design time makes up for missing layered windows, but x64woAero rules glowing out in both
  // cases.
  return (Sgraphutils::acLayered() || designing) && !Sconst::x64woAero;
}

// The nine effect objects are owned here and live as long as this one. The Manager links are not
// set yet; the TsSkinManager constructor fills them in.
TacAnimEffects::TacAnimEffects()
    : Buttons(new TacBtnEffects),
      DialogShow(new TacDialogShow),
      FormShow(new TacFormShow),
      FormHide(new TacFormHide),
      DialogHide(new TacFormHide),
      Minimizing(new TacMinimizing),
      PageChange(new TacPageChange),
      SkinChanging(new TacSkinChanging),
      BlendOnMoving(new TacBlendOnMoving) {}

TacAnimEffects::~TacAnimEffects() {
  // An effect added to the constructor has to be added to this list too, or it is never freed.
  for (TObject* o : std::initializer_list<TObject*>{Buttons, DialogShow, FormShow, FormHide, DialogHide,
                                                    Minimizing, PageChange, SkinChanging, BlendOnMoving})
    System::Free(o);
}

// An index outside 0 to acThirdCount - 1 gives an empty string instead of reading past the array.
std::string ThirdPartyList::GetString(Integer index) const {
  return index >= 0 && index < acThirdCount ? lists_[size_t(index)] : std::string();
}

// An index out of range is ignored without a sign to the caller.
void ThirdPartyList::SetString(Integer index, const std::string& value) {
  if (index >= 0 && index < acThirdCount) lists_[size_t(index)] = value;
}

// The item owns this bitmap from construction to destruction. Assign and the published setter copy
// into it and never take over the caller's pointer.
TsStoredSkin::TsStoredSkin(TCollection* c) : TCollectionItem(c), MasterBitmap(new TBitmap) {}

TsStoredSkin::~TsStoredSkin() {
  delete MasterBitmap;
}

void TsStoredSkin::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TsStoredSkin*>(Source)) {
    Name = s->Name;
    MasterBitmap->Assign(s->MasterBitmap);
    Shadow1Color = s->Shadow1Color;
    Shadow1Offset = s->Shadow1Offset;
    Shadow1Blur = s->Shadow1Blur;
    Shadow1Transparency = s->Shadow1Transparency;
    BorderColor = s->BorderColor;
    Version = s->Version;
    Author = s->Author;
    Description = s->Description;
    Data = s->Data;
    return;
  }
  // Reached only when the source is not a TsStoredSkin; the base class decides what to do with it.
  TCollectionItem::Assign(Source);
}

void TsStoredSkin::DefineProperties(TFiler* Filer) {
  // The skin's bytes are streamed as a binary property of their own, which is why RegisterClasses
  // does not list Data. An empty skin writes no such property.
  Filer->DefineBinaryProperty(
      "Data", [this](TStream& s) { ReadData(&s); }, [this](TStream& s) { WriteData(&s); }, !Data.empty());
}

void TsStoredSkin::ReadData(TStream* s) {
  // Takes everything from the current position to the end, so the stream must hold nothing after
  // this data. With size 100 and position 20, 80 bytes are read. A position past the end gives a
  // negative count, which the next line turns into 0 before the cast to an unsigned size.
  Int64 n = s->Size() - s->Position();
  Data.assign(size_t(std::max<Int64>(0, n)), 0);
  if (!Data.empty()) s->ReadBuffer(Data.data(), Integer(Data.size()));
}

void TsStoredSkin::WriteData(TStream* s) {
  // No length goes in front of the bytes, because ReadData works the count out from the size of
  // the stream.
  if (!Data.empty()) s->WriteBuffer(Data.data(), Integer(Data.size()));
}

void TsStoredSkins::Update(TCollectionItem* Item) {
  TOwnedCollection::Update(Item);
  // The cast gives null when the collection belongs to something other than a manager, and then no
  // event is raised.
  auto* manager = dynamic_cast<TsSkinManager*>(GetOwner());
  if (manager && manager->OnSkinListChanged) manager->OnSkinListChanged(manager);
}

// The comparison is exact, including case. With duplicate names the first one wins, and -1 means
// not found.
Integer TsStoredSkins::IndexOf(const std::string& Name) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Name == Name) return i;
  return -1;
}

// Names and bytes are copied, so later edits to the collection do not reach a request already
// built. The price is a full copy of each stored skin's data.
std::vector<TacStoredSkinData> TsStoredSkins::Snapshot() const {
  std::vector<TacStoredSkinData> v;
  for (Integer i = 0; i < Count(); ++i) v.push_back({Items(i)->Name, Items(i)->Data});
  return v;
}

// ------------------------------------------------------------ manager

TsSkinManager::TsSkinManager(TComponent* AOwner) : TComponent(AOwner) {
  Effects = new TacSkinEffects;
  Effects->Manager = this;
  ThirdParty = new ThirdPartyList;
  // Has to be read before DefaultManager is claimed further down, or it would be false for the
  // first manager as well.
  isDefault_ = DefaultManager == nullptr;
  for (auto& l : ThirdPartyClassLists) {
    l = new TStringList;
    l->SetCaseSensitive(true);
  }
  CompanionSkinData.Loaded = false;
  // The manager is passed as owner because TsStoredSkins::Update finds it again through GetOwner.
  InternalSkins = new TsStoredSkins(this);
  CommonSections = new TStringList;
  CommonSections->SetCaseSensitive(true);
  MenuSupport = new TacMenuSupport;
  if (Calls.CreateSkinnableMenus) SkinnableMenus = Calls.CreateSkinnableMenus(this);
  AnimEffects = new TacAnimEffects;
  AnimEffects->Manager = this;
  AnimEffects->Buttons->Manager = this;
  if (!DefaultManager) {
    DefaultManager = this;
    // A designer process keeps its own main window free of this hook. mainHooked_ records that the
    // hook was really set, so the destructor removes only what was added.
    if (IsNT && !Has(this, csDesigning) && Forms::Application) {
      Forms::Application->HookMainWindow(System::MethodOf<&TsSkinManager::MainWindowHook>(this));
      mainHooked_ = true;
    }
  }
}

TsSkinManager::~TsSkinManager() {
  try {
    // Comes first because it broadcasts the unload, removes the CBT hook and may run OnDeactivate,
    // all of which need the members freed below. Exceptions are swallowed, since one that left a
    // destructor would end the program.
    SetActive(false);
  } catch (...) {
  }
  extendedBorders_ = false;
  System::Free(AnimEffects);
  System::Free(InternalSkins);
  System::Free(Effects);
  if (ActiveShadowTemplate) System::Free(ActiveShadowTemplate);
  if (InactiveShadowTemplate) System::Free(InactiveShadowTemplate);
  System::Free(CommonSections);
  System::Free(MenuSupport);
  System::Free(SkinnableMenus);
  // Other methods take a non-null pointer for a live menu object.
  SkinnableMenus = nullptr;
  Tables.Clear();
  if (DefaultManager == this) {
    if (mainHooked_ && Forms::Application)
      Forms::Application->UnhookMainWindow(System::MethodOf<&TsSkinManager::MainWindowHook>(this));
    DefaultManager = nullptr;
  }
  // Copies the class lists back into ThirdParty, so it has to run before either of them is freed.
  UpdateThirdNames(this);
  for (auto& l : ThirdPartyClassLists) System::Free(l);
  System::Free(ThirdParty);
}

void TsSkinManager::AfterConstruction() {
  TComponent::AfterConstruction();
  // With overwrite false only empty entries get their default; names already set are kept.
  LoadThirdNames(this, false);
  if (skinDirectory_.empty()) skinDirectory_ = "c:\\Skins";
  // For a component that is being streamed in, this call is left to Loaded, when the name and the
  // active state are known.
  if (!Has(this, csLoading) && !Has(this, csReading) && Calls.InitDevEx)
    Calls.InitDevEx(active_ && !skinName_.empty());
}

void TsSkinManager::Loaded() {
  TComponent::Loaded();
  if (skinDirectory_.empty()) skinDirectory_ = "c:\\Skins";
  // A stream may have emptied the name, so the default is put back here.
  if (MenuSupport->IcoLineSkin.empty()) MenuSupport->IcoLineSkin = "ICOLINE";
  // Repeated after AfterConstruction because streaming may have changed or emptied the names since
  // then, and the class lists must follow.
  LoadThirdNames(this, false);
  // SendNewSkin returns at once while the component is being read, so a skin loaded during
  // streaming is announced only here.
  if (active_ && !skinName_.empty()) SendNewSkin(false);
  UpdateCommonDlgs(this);
  if (!Has(this, csLoading) && !Has(this, csReading) && Calls.InitDevEx)
    Calls.InitDevEx(active_ && !skinName_.empty());
  if (OnActivate && active_ && !Has(this, csDesigning)) OnActivate(this);
}

void TsSkinManager::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
}

// The result points into memLines_ and internal_, which belong to the manager. It is valid only
// until the next call of Request and while the manager lives.
Sskinmanager::TacSkinRequest TsSkinManager::Request() const {
  TacSkinRequest r;
  r.SkinDirectory = skinDirectory_;
  r.SkinName = skinName_;
  r.UnPackedFirst = UnPackedFirst;
  if (acMemSkinFile) {
    memLines_.clear();
    for (Integer i = 0; i < acMemSkinFile->Count(); ++i) memLines_.push_back((*acMemSkinFile)[i]);
    r.MemSkinFile = &memLines_;
  }
  internal_ = InternalSkins->Snapshot();
  r.InternalSkins = &internal_;
  r.AppPath = Acntutils::GetAppPath();
  return r;
}

TacSkinLoadOptions TsSkinManager::LoadOptions() const {
  TacSkinLoadOptions o;
  // The system's sizing frame width serves as the default frame width of the load.
  o.FrameWidthDefault = GetSystemMetrics(SM_CXFRAME);
  for (Integer i = 0; i < CommonSections->Count(); ++i) o.CommonSections.push_back((*CommonSections)[i]);
  o.Owner = this;
  o.UpdateTransPixels = [](TacRaster& r) { Acpng::UpdateTransPixels(r); };
  return o;
}

void TsSkinManager::LoadChoice(const TacSkinChoice& choice, const TacSkinRequest& request) {
  // Everything up to the swap works on separate tables, so an exception from here leaves the
  // manager as it was.
  std::unique_ptr<TacSkinTables> t = LoadSkin(choice, request, LoadOptions());
  // The offsets are applied to freshly loaded colours each time, so they do not add up: going from
  // a hue of 30 to 40 reloads and shifts by 40, not by 70.
  ChangeSkinHue(*t, hueOffset_);
  ChangeSkinSaturation(*t, saturation_);
  // Internal skins count as packed too; other sources give false.
  t->PackedSource = choice.Source == TacSkinSource::Packed || choice.Source == TacSkinSource::Internal;
  // Swapped only now: a failed load leaves the previous skin in place. A
  // reload by a setter keeps the skin announced.
  const bool loaded = CompanionSkinData.Loaded;
  Tables = std::move(*t);
  CompanionSkinData.Loaded = loaded;
  // The chosen name can differ from the one asked for, as when ReloadDirect falls back to the
  // first internal skin.
  skinName_ = choice.SkinName;
  // Runs after the swap because it reads the border image index and skin version of the new
  // tables.
  CheckShadows();
  CheckVersion();
}

void TsSkinManager::LoadAllMasks() {
  // Works only while a skin file is held; without one the call does nothing. LoadAllPatterns
  // follows the same rule.
  if (SkinFile) Sskinmanager::LoadAllMasks(Tables, *SkinFile, sc, LoadOptions());
}

void TsSkinManager::LoadAllPatterns() {
  if (SkinFile) Sskinmanager::LoadAllPatterns(Tables, *SkinFile, sc, LoadOptions());
}

void TsSkinManager::LoadAllGeneralData() {
  if (!SkinFile) return;
  // Data read again from the file comes without the colour offsets, so both are applied once more,
  // in the same order as in LoadChoice.
  Sskinmanager::LoadAllGeneralData(Tables, *SkinFile, LoadOptions());
  ChangeSkinHue(Tables, hueOffset_);
  ChangeSkinSaturation(Tables, saturation_);
}

std::string TsSkinManager::GetFullSkinDirectory() const {
  return Sskinmanager::GetFullSkinDirectory(skinDirectory_, Acntutils::GetAppPath());
}

std::string TsSkinManager::GetExternalSkinNames(TStrings* List, TacSkinTypes SkinTypes) {
  return Sskinmanager::GetExternalSkinNames(GetFullSkinDirectory(), *List, SkinTypes);
}

std::string TsSkinManager::GetSkinNames(TStrings* List, TacSkinTypes SkinTypes) {
  std::vector<std::string> internal;
  for (Integer i = 0; i < InternalSkins->Count(); ++i) internal.push_back(InternalSkins->Items(i)->Name);
  return Sskinmanager::GetSkinNames(GetFullSkinDirectory(), internal, *List, SkinTypes);
}

std::string TsSkinManager::GetRandomSkin() {
  TStringList names;
  GetSkinNames(&names, stAllSkins);
  // Without any skin the caller gets an empty name, and no index is drawn from an empty list.
  if (names.Count() == 0) return std::string();
  System::Randomize();
  return names[System::Random(names.Count())];
}

void TsSkinManager::InitConstantIndexes() {
  // CheckShadows tests the index of the border image, so the indexes must be set up first.
  Tables.InitConstantIndexes();
  CheckShadows();
}

void TsSkinManager::CheckShadows() {
  const bool on = active_ && GetExtendedBorders();
  const bool defaults = DefaultActiveShadow && DefaultInactiveShadow;
  // Called even when borders are off, so the margins follow a switch-off. The shadow templates are
  // left as they are in that case.
  Tables.CheckShadowMargins(on, defaults);
  if (!on) return;
  auto* active = new Acpng::TPNGGraphic;
  auto* inactive = new Acpng::TPNGGraphic;
  if (ActiveShadowTemplate) System::Free(ActiveShadowTemplate);
  if (InactiveShadowTemplate) System::Free(InactiveShadowTemplate);
  ActiveShadowTemplate = active;
  InactiveShadowTemplate = inactive;
  // The skin's own border image comes first, then the global default pair. With neither, both
  // templates stay as newly created.
  if (Tables.IsValidImgIndex(FixedIndexes.ExtBorderImage)) {
    Acraster::AssignRaster(inactive, Tables.ShadowTemplateRaster(false));
    Acraster::AssignRaster(active, Tables.ShadowTemplateRaster(true));
  } else if (defaults) {
    active->Assign(DefaultActiveShadow);
    inactive->Assign(DefaultInactiveShadow);
  }
  // Skins up to and including version 7.6 get this extra pass over their pixels: 7.5 does, 7.7
  // does not.
  if (CompanionSkinData.SkinVersion <= 7.6) {
    for (Acpng::TPNGGraphic* png : {active, inactive}) {
      TacRaster r = png->Raster();
      Acpng::UpdateTransPixels(r);
    }
  }
}

void TsSkinManager::SetSkinName(const std::string& value) {
  // Kept so that a failed load can put the previous name back.
  std::string old = skinName_;
  skinName_ = value;
  // An inactive manager only remembers the name; SetActive(true) calls this method again to load
  // it.
  if (!active_) {
    UpdateCommonDlgs(this);
    return;
  }
  // Clears the flag even if a handler or the loader throws something that the catch below does not
  // take.
  Restore<bool> changing(Sstylesimply::aSkinChanging, false);
  Restore<bool> inAnim(Svclutils::InAnimationProcess, Svclutils::InAnimationProcess);
  if (OnBeforeChange) OnBeforeChange(this);
  bool copied = false;
  // Has to happen before anything of the old skin changes. A locked update takes no copies because
  // SendNewSkin is then skipped, and the failure and removal paths drop the copies they find.
  if (GetExtendedBorders() && !UpdateLocked && AnimEffects->SkinChanging->Active) {
    Sstylesimply::CopyExForms(this);
    copied = true;
  }
  Sstylesimply::aSkinChanging = true;
  // LoadChoice carries the Loaded flag over unchanged, so it stays false until SendNewSkin sets
  // it. The old value is needed only when the load fails.
  bool wasLoaded = CompanionSkinData.Loaded;
  CompanionSkinData.Loaded = false;
  // The extension is cut whatever its case: "Blue.ASZ" becomes "Blue". The test for more than four
  // characters leaves a bare ".asz" alone, so the name cannot become empty here.
  if (skinName_.size() > 4 && SameText(skinName_.substr(skinName_.size() - 4), ".asz"))
    skinName_.resize(skinName_.size() - 4);

  TacSkinRequest request = Request();
  // The choice of source gets the name as it was passed, extension included. After a successful
  // load LoadChoice takes the final name from the choice.
  request.SkinName = value;
  TacSkinChoice choice = ChooseSkinSource(request);
  if (choice.Source == TacSkinSource::None) {
    // Finding no source switches the manager off, which leads to SendRemoveSkin below.
    active_ = false;
  } else {
    try {
      LoadChoice(choice, request);
    } catch (const Exception& e) {
      // The previous skin stays, under its name; nothing is announced.
      skinName_ = old;
      CompanionSkinData.Loaded = wasLoaded;
      if (copied) Sstylesimply::DropExForms(this);
      Sstylesimply::aSkinChanging = false;
      Acntutils::ShowError(e.Message());
      UpdateCommonDlgs(this);
      return;
    }
  }
  if (active_) {
    // Under BeginUpdate the tables are already new but the windows have not been told; EndUpdate
    // makes up for that.
    if (!UpdateLocked) SendNewSkin(true);
    if (OnActivate && !Has(this, csDesigning) && !Has(this, csLoading)) OnActivate(this);
  } else {
    SendRemoveSkin();
    if (copied) Sstylesimply::DropExForms(this);
    if (OnActivate && !Has(this, csDesigning)) OnActivate(this);
  }
  // Cleared before OnAfterChange, so that the handler sees the change as finished.
  Sstylesimply::aSkinChanging = false;
  if (OnAfterChange) OnAfterChange(this);
  UpdateCommonDlgs(this);
}

void TsSkinManager::ReloadDirect() {
  TacSkinRequest request = Request();
  TacSkinChoice choice;
  choice.SkinName = skinName_;
  std::string full = Sskinmanager::GetFullSkinDirectory(skinDirectory_, request.AppPath);
  // The packed path goes straight to the .asz file without a choice of source; a missing file
  // shows up as a failed load.
  if (PackedSource) {
    choice.Source = TacSkinSource::Packed;
    choice.Path = Acntutils::NormalDir(skinDirectory_) + skinName_ + ".asz";
  } else {
    request.UnPackedFirst = true;
    request.SkinDirectory = skinDirectory_;
    choice = ChooseSkinSource(request);
    if (choice.Source == TacSkinSource::Packed) {
      // Not a packed skin this time: the folder, or the internal skins.
      choice.Source = FileExists(full + "\\" + skinName_ + "\\Options.dat") ? TacSkinSource::Folder
                      : InternalSkins->Count() > 0                          ? TacSkinSource::Internal
                                                                            : TacSkinSource::None;
      choice.Path = full + "\\" + skinName_ + "\\";
      if (choice.Source == TacSkinSource::Internal) {
        // Index 0 stays in force when no internal skin has the current name. The first one is then
        // loaded, and the manager takes over its name.
        choice.InternalIndex = 0;
        for (Integer i = 0; i < InternalSkins->Count(); ++i)
          if (InternalSkins->Items(i)->Name == skinName_) {
            choice.InternalIndex = i;
            break;
          }
        choice.SkinName = InternalSkins->Items(choice.InternalIndex)->Name;
      }
    }
  }
  if (choice.Source == TacSkinSource::None) {
    active_ = false;
    return;
  }
  // Nothing is caught here, so a failed load reaches the caller of the reload. The Restore objects
  // on the way still clear aSkinChanging.
  LoadChoice(choice, request);
}

// Replaces the tables from the folder or the internal skins but neither announces nor repaints.
// ReloadForSetter does the repainting after this.
void TsSkinManager::ReloadSkin() {
  if (!active_) return;
  Restore<bool> changing(Sstylesimply::aSkinChanging, false);
  Sstylesimply::aSkinChanging = true;
  PackedSource = false;
  ReloadDirect();
}

void TsSkinManager::ReloadPackedSkin() {
  if (!active_) return;
  Restore<bool> changing(Sstylesimply::aSkinChanging, false);
  Sstylesimply::aSkinChanging = true;
  // Has to be set before ReloadDirect, which picks its source by it.
  PackedSource = true;
  ReloadDirect();
}

void TsSkinManager::CheckVersion() {
  double v = CompanionSkinData.SkinVersion;
  switch (VersionClass(v)) {
    case 1: {
      // The rule for standard dialogs is taken out while the warning box is up, and put back only
      // if it was there before.
      bool had = skinningRules_.Contains(srStdDialogs);
      skinningRules_.Exclude(srStdDialogs);
      Acntutils::ShowWarning(
          "This version of the skin have not complete support by used Vellumark Controls package release.\r\n"
          "Components must be updated up to latest version for using this skin.");
      if (had) skinningRules_.Include(srStdDialogs);
      break;
    }
    case -1:
      // Users of a finished program do not see this message unless it was started with /actest.
      if (Has(this, csDesigning) || HasLowerParam("/actest"))
        Acntutils::ShowInformation(
            "You are using an old version of the \"" + skinName_ +
            "\" skin. Please, update a skins to latest or link with the Vellumark Controls "
            "support for upgrading of existing skin.\r\n\r\n"
            "This notification occurs in design-time only for your information and will "
            "not occur in real-time.");
      break;
    default:
      break;
  }
}

void TsSkinManager::Broadcast(Integer code, LPARAM lParam, bool designSkipDocks) {
  TMessage m;
  m.Msg = SM_ALPHACMD;
  m.WParam = Smessages::MakeAlphaWParam(uint32_t(code));
  m.LParam = lParam;
  // At run time one call covers the forms and the hooked windows. The loop below is for design
  // time, when the screen also lists the forms of the development environment.
  if (!Has(this, csDesigning)) {
    Sstylesimply::AppBroadCastS(m);
    return;
  }
  if (TScreen* screen = Forms::Screen) {
    for (Integer i = 0; i < screen->FormCount(); ++i) {
      TCustomForm* f = screen->Forms(i);
      const std::string& n = f->Name();
      // Unnamed forms and these two windows of the development environment are passed over, so
      // that it does not receive skin messages.
      if (n.empty() || n == "AppBuilder" || n == "PropertyInspector") continue;
      // Only the unload broadcast from SendRemoveSkin asks for this; the other broadcasts reach
      // editor windows and dock sites too.
      if (designSkipDocks &&
          (n.find("EditWindow_") != std::string::npos || n.find("DockSite") != std::string::npos))
        continue;
      // Reading Handle would create a missing window, hence the test. The form's controls are
      // still reached by the next call.
      if (f->HandleAllocated()) SendMessageA(f->Handle(), m.Msg, m.WParam, m.LParam);
      Svclutils::AlphaBroadCast(f, m);
    }
  }
  Sstylesimply::SendToHooked(m);
}

void TsSkinManager::SendNewSkin(bool Repaint) {
  // While the component is being streamed the properties may be incomplete; Loaded calls again
  // when they are all there.
  if (Has(this, csLoading) || Has(this, csReading)) return;
  Acglow::ClearGlows(false);
  // The matching unlock is in RepaintForms, which is called at the end with false because the
  // forms are already locked.
  if (Repaint && !Has(this, csDesigning)) Sstylesimply::LockForms(this);
  if (Calls.ResetMenuBorderCache) Calls.ResetMenuBorderCache(this);
  CompanionSkinData.Loaded = false;
  {
    // The block ends before the repaint, so drawing is barred only while the indexes are rebuilt
    // and the windows take note of the skin.
    Restore<bool> restrict(Sconst::RestrictDrawing, false);
    Sconst::RestrictDrawing = true;
    InitConstantIndexes();
    Broadcast(Smessages::accSkinLoaded, reinterpret_cast<LPARAM>(this), false);
  }
  // Has to be true before the hook is installed and the forms are repainted.
  CompanionSkinData.Loaded = true;
  if (GetIsDefault() && !HookInstalled) InstallHook();
  if (Calls.InitDevEx) Calls.InitDevEx(true);
  if (Calls.RefreshDevEx) Calls.RefreshDevEx();
  if (Repaint) RepaintForms(false);
}

void TsSkinManager::SendRemoveSkin() {
  if (GetIsDefault() && Calls.InitDevEx) Calls.InitDevEx(false);
  Restore<bool> removing(Removing, false);
  Removing = true;
  Acglow::ClearGlows(false);
  // Taken out before the broadcast, so the CBT hook does not act on windows while the skin is
  // being removed.
  UnInstallHook();
  // Receivers of the unload message already find the skin marked as not loaded.
  CompanionSkinData.Loaded = false;
  Broadcast(Smessages::accSkinUnloaded, reinterpret_cast<LPARAM>(this), true);
  // Menus the forms' providers do not own (a control's, a drop-down
  // button's) are given back by the painter itself.
  if (SkinnableMenus && Calls.UpdateMenus) Calls.UpdateMenus(this);
  // The folder also comes from SetSkinDirectory and describes the setting, not the loaded skin, so
  // it is carried over the clearing. The tables go last because the broadcast and the menu update
  // above may still read them.
  std::string folder = CompanionSkinData.SkinFolder;
  Tables.Clear();
  CompanionSkinData.SkinFolder = folder;
}

void TsSkinManager::RepaintForms(bool LockForms) {
  std::vector<HWND> redrawn;
  TMessage m;
  m.Msg = SM_ALPHACMD;
  m.LParam = reinterpret_cast<LPARAM>(this);
  if (!Has(this, csDesigning)) {
    m.WParam = Smessages::MakeAlphaWParam(Smessages::accStopFade);
    Sstylesimply::AppBroadCastS(m);
  }
  m.WParam = Smessages::MakeAlphaWParam(Smessages::accSkinRefresh);
  if (Has(this, csDesigning)) {
    Broadcast(Smessages::accSkinRefresh, m.LParam, false);
  } else if (Has(this, csLoading)) {
    Sstylesimply::AppBroadCastS(m);
  } else {
    if (LockForms) Sstylesimply::LockForms(this);
    Sstylesimply::AppBroadCastS(m);
    // Called whether or not this method locked the forms, because SendNewSkin locks them itself
    // and passes false.
    Sstylesimply::UnLockForms(this, true);
    // Remembers what the unlock has just painted, so that the last loop does not paint those
    // windows twice.
    redrawn = Sstylesimply::TakeRedrawnForms();
  }
  if (auto* magnifier = dynamic_cast<TControl*>(Sconst::acMagnForm)) {
    // A windowed control with a handle gets a real window message. Anything else is called
    // directly, without a handle being created for it.
    auto* w = dynamic_cast<TWinControl*>(magnifier);
    if (w && w->HandleAllocated())
      SendMessageA(w->Handle(), SM_ALPHACMD, m.WParam, m.LParam);
    else
      magnifier->Perform(SM_ALPHACMD, m.WParam, m.LParam);
  }
  if (Calls.SupportedWindows) {
    std::vector<HWND> windows;
    Calls.SupportedWindows(windows);
    for (HWND w : windows)
      // A form the unlock redrew just now, the same way, is not redrawn again.
      if (IsWindowVisible(w) && std::find(redrawn.begin(), redrawn.end(), w) == redrawn.end())
        RedrawWindow(w, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
}

void TsSkinManager::UpdateSkin(bool Repaint) {
  if (active_) SendNewSkin(Repaint);
}

void TsSkinManager::UpdateSkinSection(const std::string& Section) {
  // The message carries no section, so the name travels in this global and must be set before the
  // broadcast.
  Sstylesimply::GlobalSectionName = UpperCase(Section);
  Broadcast(Smessages::accSectionRepaint, 0, false);
}

void TsSkinManager::BeginUpdate() {
  // This is a flag and not a counter: after two nested calls the first EndUpdate already unlocks.
  UpdateLocked = true;
}

void TsSkinManager::EndUpdate(bool Repaint, bool AllowAnimation) {
  // Has to come first, since the setting is tested during the changes that follow.
  UpdateLocked = false;
  if (AllowAnimation) {
    UpdateSkin(Repaint);
    return;
  }
  // The reference is to the user's own setting. Restore takes a copy of its value before it is set
  // to false, so animation is off for this one update only.
  bool& active = AnimEffects->SkinChanging->Active;
  Restore<bool> keep(active, active);
  active = false;
  UpdateSkin(Repaint);
}

void TsSkinManager::InstallHook() {
  if (!GetIsDefault() || Has(this, csDesigning) || HookInstalled) return;
  // Set even if Windows then refuses the hook, so the supported list is created once and
  // UnInstallHook still frees it.
  HookInstalled = true;
  if (Calls.CreateSupportedList) Calls.CreateSupportedList();
  // A null module with the current thread's id hooks this thread only, so the call must come from
  // the thread that owns the windows.
  HookCallback = SetWindowsHookExA(WH_CBT, Calls.SkinHookCBT ? Calls.SkinHookCBT : PassOnCBT, nullptr,
                                   GetCurrentThreadId());
}

void TsSkinManager::UnInstallHook() {
  if (!GetIsDefault() || Has(this, csDesigning) || !HookInstalled) return;
  if (Calls.ClearMnuArray) Calls.ClearMnuArray();
  if (HookCallback) UnhookWindowsHookEx(HookCallback);
  if (Calls.FreeSupportedList) Calls.FreeSupportedList();
  HookInstalled = false;
  HookCallback = nullptr;
}

void TsSkinManager::ExtractInternalSkin(const std::string& Name, const std::string& Directory) {
  bool found = false;
  for (Integer i = 0; i < InternalSkins->Count(); ++i) {
    if (InternalSkins->Items(i)->Name != Name) continue;
    found = true;
    // The directory must already exist here, although ExtractByIndex would create it when called
    // directly.
    if (DirectoryExists(Directory))
      ExtractByIndex(i, Directory);
    else
      Acntutils::ShowError("Directory does not exists.");
  }
  if (!found) Acntutils::ShowError("Skin does not exists.");
}

void TsSkinManager::ExtractByIndex(Integer Index, const std::string& Directory) {
  std::string d = Acntutils::NormalDir(Directory);
  if (!DirectoryExists(d) && !ForceDirectories(d)) {
    Acntutils::ShowError("Directory " + d + " creation error.");
    return;
  }
  // Index is not checked, so it must lie between 0 and Count() - 1.
  TsStoredSkin* s = InternalSkins->Items(Index);
  // A skin named "Blue" is written to "Blue extracted.asz", and an existing file of that name is
  // replaced. A skin without data leaves an empty file.
  TFileStream f(d + s->Name + " extracted.asz", fmCreate);
  if (!s->Data.empty()) f.WriteBuffer(s->Data.data(), Integer(s->Data.size()));
}

void TsSkinManager::SetActiveGraphControl(TGraphicControl* Control) {
  if (Control == HotGraphicControl) return;
  // A graphic control still under the mouse keeps the hot state.
  if (!Control && HotGraphicControl && Calls.MouseOverControl && Calls.MouseOverControl(HotGraphicControl))
    return;
  // The old control hears of the leave while it is still the hot one.
  if (TControl* old = HotGraphicControl)
    old->Perform(SM_ALPHACMD, Smessages::MakeAlphaWParam(Smessages::accMouseLeave),
                 reinterpret_cast<LPARAM>(this));
  HotGraphicControl = Control;
  // Passing null leaves HotWindow alone, which SetActiveControl relies on when it clears the
  // graphic control first.
  if (Control) HotWindow = nullptr;
}

void TsSkinManager::SetActiveControl(HWND wnd) {
  if (wnd == HotWindow) return;
  if (HotWindow && HotGraphicControl) {
    SetActiveGraphControl(nullptr);
    // Still set means the mouse is over the graphic control and it kept the hot state; the change
    // of window is then dropped.
    if (HotGraphicControl) return;
  }
  HWND old = HotWindow;
  // Updated before the messages go out, so a handler that calls back with the same window returns
  // at once.
  HotWindow = wnd;
  if (old) Svclutils::SendAMessage(old, Smessages::accMouseLeave, reinterpret_cast<LPARAM>(this));
  if (wnd) Svclutils::SendAMessage(wnd, Smessages::accMouseEnter, reinterpret_cast<LPARAM>(this));
}

// ------------------------------------------------------------ setters

void TsSkinManager::SetSkinDirectory(const std::string& value) {
  if (skinDirectory_ == value) return;
  skinDirectory_ = value;
  // Only the folder and the list of skins change here. The current skin stays until SetSkinName is
  // called.
  CompanionSkinData.SkinFolder = Sskinmanager::GetFullSkinDirectory(value, Acntutils::GetAppPath());
  if (OnSkinListChanged) OnSkinListChanged(this);
}

void TsSkinManager::SetActive(bool value) {
  if (active_ == value) return;
  // Must be set before SetSkinName, which only stores the name while inactive. If no source is
  // found there, the manager ends up inactive again.
  active_ = value;
  if (value) {
    SetSkinName(skinName_);
    return;
  }
  if (!Has(this, csLoading)) SendRemoveSkin();
  // Runs with active_ false, so it resets the indexes and margins to the state without a skin.
  InitConstantIndexes();
  UpdateCommonDlgs(this);
  if (OnDeactivate && !Has(this, csDesigning)) OnDeactivate(this);
}

bool TsSkinManager::GetIsDefault() const {
  return DefaultManager == this;
}

void TsSkinManager::SetIsDefault(bool value) {
  // Passing false still makes this manager the default when there is none. A manager that is the
  // default cannot give the role up this way: the last branch sets its flag back to true.
  if (value || !DefaultManager) {
    isDefault_ = true;
    DefaultManager = this;
    // The windows now follow this manager, so its state is announced either way, skin or no skin.
    if (active_)
      SendNewSkin(true);
    else
      SendRemoveSkin();
  } else {
    isDefault_ = DefaultManager == this;
  }
}

void TsSkinManager::SetSkinnedPopups(bool value) {
  if (skinnedPopups_ == value) return;
  skinnedPopups_ = value;
  // Menus are updated only when the setting is turned on; turning it off just stores the value.
  if (!Has(this, csDesigning) && value && SkinnableMenus && GetIsDefault() && Calls.UpdateMenus)
    Calls.UpdateMenus(this);
}

void TsSkinManager::SetCommonSections(TStrings* value) {
  CommonSections->Assign(value);
  for (Integer i = 0; i < CommonSections->Count(); ++i) {
    std::string s = (*CommonSections)[i];
    // Blank lines and lines starting with a semicolon keep their spaces; in the others "Key =
    // Value" becomes "Key=Value".
    if (s.empty() || s[0] == ';') continue;
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    CommonSections->Put(i, s);
  }
  // Setting the same name again reloads the skin, because the sections enter only through
  // LoadOptions during a load.
  SetSkinName(skinName_);
}

void TsSkinManager::SetHueOffset(Integer value) {
  if (hueOffset_ == value) return;
  hueOffset_ = value;
  // The offset is not applied to the colours in memory, which already carry the old one; they are
  // loaded afresh.
  ReloadForSetter(false);
}

void TsSkinManager::SetSaturation(Integer value) {
  if (saturation_ == value) return;
  saturation_ = value;
  ReloadForSetter(false);
}

void TsSkinManager::ReloadForSetter(bool shadows) {
  // During streaming the new value is just stored, and the load that follows picks it up.
  if (!active_ || Has(this, csLoading) || Has(this, csReading)) return;
  if (shadows && !CompanionSkinData.Loaded) return;
  Restore<bool> changing(Sstylesimply::aSkinChanging, false);
  Sstylesimply::aSkinChanging = true;
  // A packed file next to the folder wins, whichever of the two the current skin came from.
  bool packed = FileExists(Acntutils::NormalDir(skinDirectory_) + skinName_ + ".asz");
  if (packed)
    ReloadPackedSkin();
  else
    ReloadSkin();
  // Cleared already here, so the repaint below does not run as part of the change.
  Sstylesimply::aSkinChanging = false;
  // A border change repaints at run time even inside a locked update, while a colour change waits
  // for EndUpdate.
  if (shadows) {
    if (!Has(this, csDesigning)) RepaintForms(true);
  } else if (!UpdateLocked) {
    RepaintForms(true);
  }
}

void TsSkinManager::SetExtendedBorders(bool value) {
  if (extendedBorders_ == value) return;
  extendedBorders_ = value;
  if (CompanionSkinData.Loaded) ReloadForSetter(true);
}

bool TsSkinManager::GetExtendedBorders() const {
  // The stored setting may be on while this gives false, where layered windows are not available.
  // The setting itself is kept.
  return extendedBorders_ && Sgraphutils::UpdateLayeredWindow != nullptr;
}

TacSkinInfo TsSkinManager::GetSkinInfo() const {
  // Filled sections are enough, so the version also shows after a load inside a locked update,
  // when Loaded is still false.
  return CompanionSkinData.Loaded || !Sections.empty() ? FormatSkinVersion(CompanionSkinData.SkinVersion)
                                                       : "N/A";
}

void TsSkinManager::SetFSkinningRules(TacSkinningRules value) {
  skinningRules_ = value;
  UpdateCommonDlgs(this);
}

// ------------------------------------------------------- main-window hook

bool TsSkinManager::MainWindowHook(TMessage& m) {
  // Returning true marks the message as handled, so the application does not process it further.
  switch (m.Msg) {
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(m.LParam);
      TApplication* app = Forms::Application;
      // Only the hiding of the window matters here, and only where layered windows are available.
      if (!wp || !app || !Sgraphutils::acLayered() || !(wp->flags & SWP_HIDEWINDOW)) break;
      if (!AnimEffects->FormHide->Active || AnimEffects->FormHide->Time == 0) break;
      // The animation belongs to closing the program: it needs a terminated application whose main
      // form is still visible and not minimized.
      if (IsIconic(app->Handle()) || !app->Terminated() || !app->MainForm() || !app->MainForm()->Visible())
        break;
      if (!Calls.AnimateHideMainForm) break;
      Calls.AnimateHideMainForm(this);
      // The animation runs synchronously; should it not end, stop waiting.
      DWORD start = ::GetTickCount();
      while (Svclutils::InAnimationProcess && ::GetTickCount() - start < HideAnimationWaitMs) ::Sleep(5);
      Svclutils::InAnimationProcess = false;
      break;
    }
    case WM_SYSCOMMAND:
      if (!CompanionSkinData.Loaded) break;
      if (m.WParam == SC_MINIMIZE) {
        // Records the pending action even when no animation is available: 2 for minimize, 1 for
        // restore, 0 for other commands.
        PendingShowAction = 2;
        if (Calls.AnimateMinimize) return Calls.AnimateMinimize(this);
      } else if (m.WParam == SC_RESTORE) {
        PendingShowAction = 1;
        if (Calls.AnimateRestore) return Calls.AnimateRestore(this);
      } else {
        PendingShowAction = 0;
      }
      break;
    case 0x31A:  // WM_THEMECHANGED
      return true;
    case 0x323:  // WM_DWMSENDICONICTHUMBNAIL
    case 0x326:  // WM_DWMSENDICONICLIVEPREVIEWBITMAP
      if (Sconst::ac_ChangeThumbPreviews && Forms::Application && Forms::Application->MainForm() &&
          Calls.ThumbnailMessage)
        return Calls.ThumbnailMessage(this, m);
      break;
    case 0xB000:
      // Counting down keeps the index valid if a form leaves the list while it handles the
      // message.
      if (TScreen* s = Forms::Screen)
        for (Integer i = s->FormCount() - 1; i >= 0; --i)
          if (s->Forms(i)->HandleAllocated()) Svclutils::SendAMessage(s->Forms(i)->Handle(), 18);
      break;
    case 0xBCB3:
      if (!skinnedPopups_) break;
      // Here LParam is an object, while in the next case it is a window handle; DrawMenuBorder
      // gets null for the one that does not apply.
      if (m.LParam && Calls.DrawMenuBorder)
        Calls.DrawMenuBorder(this, nullptr, reinterpret_cast<TObject*>(m.LParam));
      return true;
    case 0xBCB4:
      if (!skinnedPopups_) break;
      if (m.LParam) {
        HWND w = reinterpret_cast<HWND>(m.LParam);
        // "#32768" is the system's class for menu windows. Longer class names are cut to 15
        // characters, which cannot make them equal to it.
        char cls[16] = {};
        GetClassNameA(w, cls, sizeof cls);
        if (std::string(cls) == "#32768" && Calls.DrawMenuBorder) Calls.DrawMenuBorder(this, w, nullptr);
      }
      return true;
    default:
      break;
  }
  return false;
}

// ------------------------------------------------------------ unit

namespace Sskinmanager {

// This and the two functions below change the tables in memory and ignore a null manager. The
// manager's stored offsets stay as they are, so the next load drops the change, and repainting is
// left to the caller.
void ChangeSkinHue(TsSkinManager* manager, Integer angle) {
  if (manager) ChangeSkinHue(manager->Tables, angle);
}

void ChangeSkinSaturation(TsSkinManager* manager, Integer amount) {
  if (manager) ChangeSkinSaturation(manager->Tables, amount);
}

void ChangeSkinBrightness(TsSkinManager* manager, Integer amount) {
  if (manager) ChangeSkinBrightness(manager->Tables, amount);
}

bool ChangeImageInSkin(const std::string& SkinSection, const std::string& ImageName,
                       const std::string& FileName, TsSkinManager* Manager) {
  // A null manager gives false and the image is not touched.
  return Manager && ChangeImageInSkin(SkinSection, ImageName, FileName, Manager->Tables, Manager);
}

void LoadThirdNames(TsSkinManager* manager, bool overwrite) {
  for (int i = 0; i < acThirdCount; ++i) {
    if (overwrite || manager->ThirdParty->GetString(i).empty())
      manager->ThirdParty->SetString(i, Sdefaults::acThirdNames[i]);
    // The class list is rebuilt from the text even if the name was kept, so both hold the same
    // names afterwards.
    manager->ThirdPartyClassLists[size_t(i)]->SetText(manager->ThirdParty->GetString(i));
  }
}

// The way back from LoadThirdNames: the class lists overwrite the stored names, including entries
// that are empty.
void UpdateThirdNames(TsSkinManager* manager) {
  for (int i = 0; i < acThirdCount; ++i)
    manager->ThirdParty->SetString(i, manager->ThirdPartyClassLists[size_t(i)]->Text());
}

void UpdateCommonDlgs(TsSkinManager*) {}

void ReceiveData(TMessage& m, TsSkinManager* manager) {
  if (m.WParam != CopyDataWParam || !manager || !m.LParam) return;
  const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(m.LParam);
  TacCopyDataSkin rec;
  if (!ParseCopyData(m.WParam, cds->lpData, cds->cbData, rec)) return;
  UnPackedFirst = true;
  // Holds back the announcement until directory and name are both in place.
  manager->BeginUpdate();
  // Frees the list on every way out and sets the global to null, so that later requests do not
  // point at freed lines. It stays alive through EndUpdate.
  struct MemText {
    MemText() { acMemSkinFile = new TStringList; }
    ~MemText() {
      System::Free(acMemSkinFile);
      acMemSkinFile = nullptr;
    }
  } mem;
  // Must be filled before SetSkinName, which reads it through Request.
  acMemSkinFile->SetText(rec.IniText);
  manager->SetSkinDirectory(rec.SkinDirectory);
  manager->SetSkinName(rec.SkinName);
  // Announces and repaints once, without the animation for a changed skin.
  manager->EndUpdate(true, false);
  m.Result = 1;
}

void UpdatePreview(HWND wnd, bool enable) {
  if (!Sconst::ac_ChangeThumbPreviews || !Calls.DwmSetWindowAttribute) return;
  // The call is given the size of the value, which has to be a four-byte BOOL and not a C++ bool.
  BOOL v = enable ? TRUE : FALSE;
  // The second attribute is set only if the first call returned 0, which means success.
  if (Calls.DwmSetWindowAttribute(wnd, 10, &v, sizeof v) == 0)
    Calls.DwmSetWindowAttribute(wnd, 7, &v, sizeof v);
  if (Calls.DwmInvalidateIconicBitmaps) Calls.DwmInvalidateIconicBitmaps(wnd);
}

}  // namespace Sskinmanager

namespace Sdefaults {
// Indexed by the kind of control, not by published order. A single space is not empty, so
// LoadThirdNames does not take such an entry for an unset one.
const char* const acThirdNames[acThirdCount] = {" ", "TButton", " ", " ", " ", " ", " ", " ", " ", " ", " ",
                                                " ", " ",       " ", " ", " ", " ", " ", " ", " ", " "};
const char* const acThirdCaptions[acThirdCount] = {
    "Edit",       "Button",  "BitBtn",    "CheckBox",    "ComboBox",      "Grid",        "GroupBox",
    "ListView",   "Panel",   "TreeView",  "wwEdit",      "GridEh",        "VirtualTree", "PageControl",
    "TabControl", "ToolBar", "StatusBar", "SpeedButton", "ScrollControl", "UpDownBtn",   "ScrollBar"};
void Initialization() {}
void Finalization() {}
}  // namespace Sdefaults

// ------------------------------------------------------- published

namespace Sskinmanager {

void RegisterClasses() {
  using Typinfo::Register;
  Typinfo::RegisterEnum<TacAnimType>("TacAnimType", {"atFading", "atAero"});
  Typinfo::RegisterEnum<TacBtnEvent>("TacBtnEvent",
                                     {"beMouseEnter", "beMouseLeave", "beMouseDown", "beMouseUp"});
  Typinfo::RegisterEnum<TacSkinningRule>("TacSkinningRule", {"srStdForms", "srStdDialogs", "srThirdParty"});

  Register<TacSkinEffects>()
      .Prop("AllowGlowing", &TacSkinEffects::AllowGlowing)
      .Default(1)
      .Prop("AllowAeroBluring", &TacSkinEffects::AllowAeroBluring)
      .Default(1);
  Register<TacBtnEffects>()
      .Prop("Events", &TacBtnEffects::Events)
      .Default(TacBtnEvents{beMouseEnter, beMouseLeave, beMouseDown, beMouseUp}.Bits());
  // Gives an animation class its shared properties. Mode is published only where asked for, and
  // the builder is returned so that a class can add more, as TacBlendOnMoving does.
  auto animation = [](auto b, int time, bool mode, TacAnimType modeDefault, bool active = true) {
    b.Prop("Active", &TacFormAnimation::Active).Default(active ? 1 : 0);
    b.Prop("Time", &TacFormAnimation::Time).Default(time);
    if (mode) b.Prop("Mode", &TacFormAnimation::Mode).Default(modeDefault);
    return b;
  };
  animation(Register<TacFormAnimation>(), 0, false, atAero);
  animation(Register<TacFormShow>(), 0, true, atAero);
  animation(Register<TacFormHide>(), 0, true, atAero);
  animation(Register<TacDialogShow>(), 0, true, atAero);
  animation(Register<TacPageChange>(), 0, false, atAero);
  animation(Register<TacSkinChanging>(), 100, true, atFading);
  animation(Register<TacMinimizing>(), 200, false, atAero);
  // Unlike the animations above, this one is off by default.
  animation(Register<TacBlendOnMoving>(), 1000, false, atAero, false)
      .Prop("BlendValue", &TacBlendOnMoving::BlendValue)
      .Default(170);
  // Makes a getter for an object member. The setter beside it is null, so the object cannot be
  // replaced, only its own properties changed.
  auto sub = [](auto field) { return [field](TacAnimEffects* a) { return a->*field; }; };
  Register<TacAnimEffects>()
      .Prop("Buttons", sub(&TacAnimEffects::Buttons), nullptr)
      .Prop("DialogShow", sub(&TacAnimEffects::DialogShow), nullptr)
      .Prop("FormShow", sub(&TacAnimEffects::FormShow), nullptr)
      .Prop("FormHide", sub(&TacAnimEffects::FormHide), nullptr)
      .Prop("DialogHide", sub(&TacAnimEffects::DialogHide), nullptr)
      .Prop("Minimizing", sub(&TacAnimEffects::Minimizing), nullptr)
      .Prop("PageChange", sub(&TacAnimEffects::PageChange), nullptr)
      .Prop("SkinChanging", sub(&TacAnimEffects::SkinChanging), nullptr)
      .Prop("BlendOnMoving", sub(&TacAnimEffects::BlendOnMoving), nullptr);
  {
    // The lists in published order; their names are the kind table's.
    static const TacThirdPartyTypes kinds[acThirdCount] = {
        tpEdit,       tpButton,   tpBitBtn,    tpCheckBox,    tpGroupBox,      tpListView,  tpPanel,
        tpGrid,       tpTreeView, tpComboBox,  tpwwEdit,      tpVirtualTree,   tpGridEh,    tpPageControl,
        tpTabControl, tpToolBar,  tpStatusBar, tpSpeedButton, tpScrollControl, tpUpDownBtn, tpScrollBar};
    auto b = Register<ThirdPartyList>();
    for (int i = 0; i < acThirdCount; ++i) {
      // Translates the published position into the index under which the list is stored: position
      // 4 reads and writes the tpGroupBox list. The lambdas copy k, so each property keeps its own
      // index.
      int k = kinds[i];
      b.Prop(
           Acwrapperkinds::Kinds[size_t(k)].ListProperty,
           [k](ThirdPartyList* l) { return AnsiString(l->GetString(k)); },
           [k](ThirdPartyList* l, const AnsiString& v) { l->SetString(k, v); })
          // An emptied list is refilled when the manager loads: the refill is the default.
          .DefaultText(Sdefaults::acThirdNames[k]);
    }
  }
  // "ICOLINE" repeats the value that Loaded puts in for an empty name; the two have to be changed
  // together.
  Register<TacMenuSupport>()
      .Prop("AlphaBlend", &TacMenuSupport::AlphaBlend)
      .Default(255)
      .Prop("IcoLineSkin", &TacMenuSupport::IcoLineSkin)
      .DefaultText("ICOLINE")
      .Prop("UseExtraLine", &TacMenuSupport::UseExtraLine)
      .Default(0)
      .Prop("ExtraLineWidth", &TacMenuSupport::ExtraLineWidth)
      .Default(32)
      .Prop("ExtraLineFont", &TacMenuSupport::GetExtraLineFont, &TacMenuSupport::SetExtraLineFont);
  Register<TsStoredSkin>()
      .Prop("Name", &TsStoredSkin::Name)
      .Prop(
          "MasterBitmap", [](TsStoredSkin* s) { return s->MasterBitmap; },
          [](TsStoredSkin* s, TBitmap* v) { s->MasterBitmap->Assign(v); })
      .Prop("Shadow1Color", &TsStoredSkin::Shadow1Color)
      .Prop("Shadow1Offset", &TsStoredSkin::Shadow1Offset)
      .Prop("Shadow1Blur", &TsStoredSkin::Shadow1Blur)
      .Default(-1)
      .Prop("Shadow1Transparency", &TsStoredSkin::Shadow1Transparency)
      .Prop("BorderColor", &TsStoredSkin::BorderColor)
      .Default(0xFF00FF)
      .Prop("Version", &TsStoredSkin::Version)
      .Prop("Author", &TsStoredSkin::Author)
      .Prop("Description", &TsStoredSkin::Description);
  Register<TsStoredSkins>();

  auto obj = [](auto field) { return [field](TsSkinManager* m) { return m->*field; }; };
  // The default directory repeats the one filled in by AfterConstruction and Loaded. SkinInfo is
  // worked out from the loaded skin and is therefore not stored.
  Register<TsSkinManager>()
      .Prop("Effects", obj(&TsSkinManager::Effects), nullptr)
      .Prop("ExtendedBorders", &TsSkinManager::ExtendedBorders, &TsSkinManager::SetExtendedBorders)
      .Default(0)
      .Prop("SkinnedPopups", &TsSkinManager::SkinnedPopups, &TsSkinManager::SetSkinnedPopups)
      .Default(1)
      .Prop("AnimEffects", obj(&TsSkinManager::AnimEffects), nullptr)
      .Prop("IsDefault", &TsSkinManager::IsDefault, &TsSkinManager::SetIsDefault)
      .Default(1)
      .Prop("Active", &TsSkinManager::Active, &TsSkinManager::SetActive)
      .Default(1)
      .Prop("CommonSections", obj(&TsSkinManager::CommonSections), nullptr)
      .Prop("Saturation", &TsSkinManager::Saturation, &TsSkinManager::SetSaturation)
      .Default(0)
      .Prop("HueOffset", &TsSkinManager::HueOffset, &TsSkinManager::SetHueOffset)
      .Default(0)
      .Prop("InternalSkins", obj(&TsSkinManager::InternalSkins), nullptr)
      .Prop("MenuSupport", obj(&TsSkinManager::MenuSupport), nullptr)
      .Prop(
          "SkinDirectory", [](TsSkinManager* m) { return AnsiString(m->SkinDirectory()); },
          [](TsSkinManager* m, const AnsiString& v) { m->SetSkinDirectory(v); })
      .DefaultText("c:\\Skins")
      .Prop(
          "SkinName", [](TsSkinManager* m) { return AnsiString(m->SkinName()); },
          [](TsSkinManager* m, const AnsiString& v) { m->SetSkinName(v); })
      .Prop("SkinInfo", &TsSkinManager::GetSkinInfo, &TsSkinManager::SetSkinInfo)
      .Stored(false)
      .Prop("SkinningRules", &TsSkinManager::SkinningRules, &TsSkinManager::SetFSkinningRules)
      .Default(TacSkinningRules{srStdForms, srStdDialogs, srThirdParty}.Bits())
      .Prop("ThirdParty", obj(&TsSkinManager::ThirdParty), nullptr)
      .Prop("Version", &TsSkinManager::GetVersion, &TsSkinManager::SetVersion)
      .Stored(false)
      .Prop("OnActivate", &TsSkinManager::OnActivate)
      .Prop("OnAfterChange", &TsSkinManager::OnAfterChange)
      .Prop("OnBeforeChange", &TsSkinManager::OnBeforeChange)
      .Prop("OnDeactivate", &TsSkinManager::OnDeactivate)
      .Prop("OnSkinListChanged", &TsSkinManager::OnSkinListChanged)
      .Prop("OnGetMenuExtraLineData", &TsSkinManager::OnGetMenuExtraLineData)
      .Prop("OnGetPopupItemData", &TsSkinManager::OnGetPopupItemData)
      .Prop("OnSysDlgInit", &TsSkinManager::OnSysDlgInit);
}

}  // namespace Sskinmanager
