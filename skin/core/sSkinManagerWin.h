// The skin manager component: owns the application's current skin, chooses
// where it comes from, has it loaded into fresh tables and swaps them in
// only when the whole load succeeded, announces every change to all windows
// with the skin command message, installs the per-thread creation hook and
// the main-window hook, and answers a skin editor's WM_COPYDATA preview.
#pragma once

#include "classlib/rtl/Win32.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "classlib/rtl/Classes.h"
#include "classlib/rtl/Strings.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Graphics.h"
#include "classlib/win/Menus.h"
#include "skin/core/acWrapperKinds.h"
#include "skin/core/sConst.h"
#include "skin/core/sSkinManager.h"

class TsSkinManager;

class TacSkinEffects : public TPersistent {
  MX_CLASS(TacSkinEffects, TPersistent)
 public:
  TsSkinManager* Manager = nullptr;
  bool AllowGlowing = true;
  bool AllowAeroBluring = true;
  bool GetAllowGlowing() const;
};

class TacBtnEffects : public TPersistent {
  MX_CLASS(TacBtnEffects, TPersistent)
 public:
  TsSkinManager* Manager = nullptr;
  TacBtnEvents Events{beMouseEnter, beMouseLeave, beMouseDown, beMouseUp};
};

class TacFormAnimation : public TPersistent {
  MX_CLASS(TacFormAnimation, TPersistent)
 public:
  TacFormAnimation() = default;
  bool Active = true;
  Word Time = 0;
  TacAnimType Mode = atAero;
};
class TacFormShow : public TacFormAnimation {
  MX_CLASS(TacFormShow, TacFormAnimation)
};
class TacFormHide : public TacFormAnimation {
  MX_CLASS(TacFormHide, TacFormAnimation)
};
class TacDialogShow : public TacFormAnimation {
  MX_CLASS(TacDialogShow, TacFormAnimation)
};
class TacPageChange : public TacFormAnimation {
  MX_CLASS(TacPageChange, TacFormAnimation)
};
class TacSkinChanging : public TacFormAnimation {
  MX_CLASS(TacSkinChanging, TacFormAnimation)
 public:
  TacSkinChanging() {
    Time = 100;
    Mode = atFading;
  }
};
class TacMinimizing : public TacFormAnimation {
  MX_CLASS(TacMinimizing, TacFormAnimation)
 public:
  TacMinimizing() { Time = 200; }
};
class TacBlendOnMoving : public TacFormAnimation {
  MX_CLASS(TacBlendOnMoving, TacFormAnimation)
 public:
  TacBlendOnMoving() {
    Active = false;
    Time = 1000;
  }
  Byte BlendValue = 170;
};

class TacAnimEffects : public TPersistent {
  MX_CLASS(TacAnimEffects, TPersistent)
 public:
  TacAnimEffects();
  ~TacAnimEffects() override;
  TsSkinManager* Manager = nullptr;
  TacBtnEffects* Buttons;
  TacDialogShow* DialogShow;
  TacFormShow* FormShow;
  TacFormHide* FormHide;
  TacFormHide* DialogHide;
  TacMinimizing* Minimizing;
  TacPageChange* PageChange;
  TacSkinChanging* SkinChanging;
  TacBlendOnMoving* BlendOnMoving;
};

// Class-name lists by property (ThirdEdits .. ThirdScrollBar).
class ThirdPartyList : public TPersistent {
  MX_CLASS(ThirdPartyList, TPersistent)
 public:
  // By the kind's ordinal; other ordinals read "" and write nothing.
  std::string GetString(Integer index) const;
  void SetString(Integer index, const std::string& value);

 private:
  // In property order, ThirdEdits first.
  std::array<std::string, acThirdCount> lists_;
};

class TacMenuSupport : public TPersistent {
  MX_CLASS(TacMenuSupport, TPersistent)
 public:
  std::string IcoLineSkin;
  bool UseExtraLine = false;
  // skinned menus: popup opacity (255 opaque), the extra line's width and
  // the font of its caption (owned).
  TacMenuSupport() : ExtraLineFont(new TFont) {}
  ~TacMenuSupport() override { System::FreeAndNil(ExtraLineFont); }
  TacMenuSupport(const TacMenuSupport&) = delete;
  TacMenuSupport& operator=(const TacMenuSupport&) = delete;
  Byte AlphaBlend = 255;
  Integer ExtraLineWidth = 32;
  TFont* ExtraLineFont;
  TFont* GetExtraLineFont() const { return ExtraLineFont; }
  void SetExtraLineFont(TFont* Value) { ExtraLineFont->Assign(Value); }
  // end skinned menus
};

enum TacSkinningRule { srStdForms, srStdDialogs, srThirdParty };
using TacSkinningRules = Set<TacSkinningRule>;

// One skin stored with the component (its whole container).
class TsStoredSkin : public TCollectionItem {
  MX_CLASS(TsStoredSkin, TCollectionItem)
 public:
  explicit TsStoredSkin(TCollection* c);
  ~TsStoredSkin() override;
  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;
  // Only Name and Data are read by a load; the rest is stored and copied.
  std::string Name;
  TBitmap* MasterBitmap;  // owned; stored and copied, not read by a load
  TColor Shadow1Color = 0;
  Integer Shadow1Offset = 0;
  Integer Shadow1Blur = -1;
  Integer Shadow1Transparency = 0;
  TColor BorderColor = 0xFF00FF;
  double Version = 0;
  std::string Author;
  std::string Description;
  TacBytes Data;

 private:
  void ReadData(TStream* s);
  void WriteData(TStream* s);
};

class TsStoredSkins : public TOwnedCollection {
  MX_CLASS(TsStoredSkins, TOwnedCollection)
 public:
  explicit TsStoredSkins(TPersistent* owner) : TOwnedCollection(owner, TsStoredSkin::StaticClass()) {}
  TsStoredSkin* Items(Integer i) const { return static_cast<TsStoredSkin*>(TCollection::Items(i)); }
  TsStoredSkin* GetItem(Integer Index) const { return Items(Index); }
  // A changed list of internal skins is a changed skin list.
  void Update(TCollectionItem* Item) override;
  // The first skin of that name (exact), else -1.
  Integer IndexOf(const std::string& Name) const;
  std::vector<TacStoredSkinData> Snapshot() const;
};

// The loaded skin's VERSION as the published SkinInfo shows it.
using TacSkinInfo = std::string;

// A popup menu item's font, which a handler may change.
struct TacMenuItemData {
  TFont* Font = nullptr;
};
// The system dialog about to be skinned.
struct TacSysDlgData {
  HWND Window = nullptr;
};
// The extra line of popup menus: its section, caption, glyph and whether
// it shows.
using TacGetExtraLineData = Event<void(TMenuItem* FirstItem, AnsiString& SkinSection, AnsiString& Caption,
                                       TBitmap*& Glyph, bool& LineVisible)>;
using TacGetPopupItemData = Event<void(TMenuItem* Item, TOwnerDrawState State, TacMenuItemData ItemData)>;
// Clearing AllowSkinning leaves the dialog unskinned.
using TacSysDlgInit = Event<void(TacSysDlgData DlgData, bool& AllowSkinning)>;

class TsSkinManager : public TComponent {
  MX_CLASS(TsSkinManager, TComponent)
 public:
  explicit TsSkinManager(TComponent* AOwner);
  ~TsSkinManager() override;
  void AfterConstruction() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // Published.
  TacSkinEffects* Effects;
  bool ExtendedBorders() const { return GetExtendedBorders(); }
  void SetExtendedBorders(bool value);
  bool GetExtendedBorders() const;
  bool SkinnedPopups() const { return skinnedPopups_; }
  void SetSkinnedPopups(bool value);
  TacAnimEffects* AnimEffects;
  bool IsDefault() const { return GetIsDefault(); }
  bool GetIsDefault() const;
  void SetIsDefault(bool value);
  bool Active() const { return active_; }
  void SetActive(bool value);
  TStringList* CommonSections;
  void SetCommonSections(TStrings* value);
  Integer Saturation() const { return saturation_; }
  void SetSaturation(Integer value);
  Integer HueOffset() const { return hueOffset_; }
  void SetHueOffset(Integer value);
  TsStoredSkins* InternalSkins;
  void SetBuiltInSkins(TsStoredSkins* value) { InternalSkins->Assign(value); }
  TacMenuSupport* MenuSupport;
  const std::string& SkinDirectory() const { return skinDirectory_; }
  void SetSkinDirectory(const std::string& value);
  const std::string& SkinName() const { return skinName_; }
  void SetSkinName(const std::string& value);
  TacSkinInfo GetSkinInfo() const;
  void SetSkinInfo(const std::string&) {}
  TacSkinningRules SkinningRules() const { return skinningRules_; }
  void SetFSkinningRules(TacSkinningRules value);
  ThirdPartyList* ThirdParty;
  std::string GetVersion() const { return "8.20"; }
  void SetVersion(const std::string&) {}
  TNotifyEvent OnActivate, OnAfterChange, OnBeforeChange, OnDeactivate, OnSkinListChanged;
  // Asked by the menu painter and the dialog skinning.
  TacGetExtraLineData OnGetMenuExtraLineData;
  TacGetPopupItemData OnGetPopupItemData;
  TacSysDlgInit OnSysDlgInit;

  // The loaded skin. The fields below name the parts of Tables; a load
  // swaps a whole new table set in, so they stay valid.
  TacSkinTables Tables;
  TsSkinData& CompanionSkinData = Tables.CompanionSkinData;
  TsGeneralDataArray& Sections = Tables.Sections;
  TsMaskArray& Images = Tables.Images;
  TsPatternArray& Textures = Tables.Textures;
  TConstantSkinData& FixedIndexes = Tables.FixedIndexes;
  std::shared_ptr<TacRaster>& MasterBitmap = Tables.MasterBitmap;
  bool& PackedSource = Tables.PackedSource;
  // Shadow pictures of active and inactive forms with extended borders
  // (null until the first CheckShadows that finds them on).
  TGraphic* ActiveShadowTemplate = nullptr;
  TGraphic* InactiveShadowTemplate = nullptr;
  TRect& ShadowMargins = Tables.ShadowMargins;
  std::array<TStringList*, acThirdCount> ThirdPartyClassLists{};
  TObject* SkinnableMenus = nullptr;  // the menu painter, set by its unit
  HWND HotWindow = nullptr;
  TControl* HotGraphicControl = nullptr;
  bool HookInstalled = false;
  bool UpdateLocked = false;
  Integer PendingShowAction = 0;
  bool Removing = false;

  // Loading and announcing.
  void ReloadSkin();
  void ReloadPackedSkin();
  void CheckVersion();
  void SendNewSkin(bool Repaint = true);
  void SendRemoveSkin();
  void RepaintForms(bool LockForms = true);
  void UpdateSkin(bool Repaint = true);
  void UpdateSkinSection(const std::string& Section);
  void BeginUpdate();
  void EndUpdate(bool Repaint = false, bool AllowAnimation = true);
  void InstallHook();
  void UnInstallHook();
  void ExtractInternalSkin(const std::string& Name, const std::string& Directory);
  void ExtractByIndex(Integer Index, const std::string& Directory);
  // The steps of a load, on the skin ini that is open (Sskinmanager::SkinFile
  // and sc); nothing outside a load. LoadAllGeneralData ends with the
  // manager's hue and saturation.
  void LoadAllMasks();
  void LoadAllPatterns();
  void LoadAllGeneralData();
  void FreeBitmaps() { Tables.FreeBitmaps(); }
  void FreeJpegs() { Tables.FreeJpegs(); }

  // Skins on offer: SkinDirectory made absolute against the executable's
  // folder, the names of its skins (sorted; the result is the first found),
  // with the internal skins, or one of them by chance ("" without any).
  std::string GetFullSkinDirectory() const;
  std::string GetExternalSkinNames(TStrings* List,
                                   Sskinmanager::TacSkinTypes SkinTypes = Sskinmanager::stAllSkins);
  std::string GetSkinNames(TStrings* List, Sskinmanager::TacSkinTypes SkinTypes = Sskinmanager::stAllSkins);
  std::string GetRandomSkin();
  // The loaded skin's section names (none before it is announced).
  void GetSkinSections(TStrings* List) const { Tables.GetSkinSections(*List); }

  // Look-ups on the loaded tables.
  Integer GetSkinIndex(const std::string& name) const { return Tables.GetSkinIndex(name); }
  Integer GetMaskIndex(Integer skinIndex, const std::string& section, const std::string& image) const {
    return Tables.GetMaskIndex(skinIndex, section, image);
  }
  Integer GetTextureIndex(Integer skinIndex, const std::string& section, const std::string& image) const {
    return Tables.GetTextureIndex(skinIndex, section, image);
  }
  Integer GetPatternIndex(Integer skinIndex, const std::string& section, const std::string& image) const {
    return Tables.GetPatternIndex(skinIndex, section, image);
  }
  bool IsValidSkinIndex(Integer i) const { return Tables.IsValidSkinIndex(i); }
  bool IsValidImgIndex(Integer i) const { return Tables.IsValidImgIndex(i); }
  Integer MaskWidthLeft(Integer i) const { return Tables.MaskWidthLeft(i); }
  Integer MaskWidthTop(Integer i) const { return Tables.MaskWidthTop(i); }
  Integer MaskWidthRight(Integer i) const { return Tables.MaskWidthRight(i); }
  Integer MaskWidthBottom(Integer i) const { return Tables.MaskWidthBottom(i); }
  TColor GetGlobalColor() const { return Tables.GetGlobalColor(); }
  TColor GetGlobalFontColor() const { return Tables.GetGlobalFontColor(); }
  TColor GetActiveEditColor() const { return Tables.GetActiveEditColor(); }
  TColor GetActiveEditFontColor() const { return Tables.GetActiveEditFontColor(); }
  TColor GetHighLightColor(bool Focused = true) const { return Tables.GetHighLightColor(Focused); }
  TColor GetHighLightFontColor(bool Focused = true) const { return Tables.GetHighLightFontColor(Focused); }
  void InitMaskIndexes() { Tables.InitMaskIndexes(); }
  // The fixed indexes, then the form shadows.
  void InitConstantIndexes();
  // ShadowMargins and, with extended borders on, both shadow templates:
  // states of the skin's EXBORDER image, or copies of the default shadows.
  void CheckShadows();
  // The hot window: the previous one hears sub-command 30, the new one 29.
  void SetActiveControl(HWND wnd);
  // The graphic control under the mouse: the previous one hears
  // sub-command 30; null keeps a control that still has the mouse.
  void SetActiveGraphControl(TGraphicControl* Control);

  bool MainWindowHook(TMessage& Message);

 private:
  void LoadChoice(const Sskinmanager::TacSkinChoice& choice, const Sskinmanager::TacSkinRequest& request);
  TacSkinLoadOptions LoadOptions() const;
  // The request of a load; valid until the next one.
  Sskinmanager::TacSkinRequest Request() const;
  void Broadcast(Integer code, LPARAM lParam, bool designSkipDocks);
  void ReloadDirect();
  // Hue, saturation and extended borders reload the skin directly.
  void ReloadForSetter(bool shadows);
  bool isDefault_ = true;
  bool active_ = true;
  bool skinnedPopups_ = true;
  bool extendedBorders_ = false;
  Integer saturation_ = 0;
  Integer hueOffset_ = 0;
  std::string skinDirectory_;
  std::string skinName_;
  TacSkinningRules skinningRules_{srStdForms, srStdDialogs, srThirdParty};
  bool mainHooked_ = false;
  // What the last request points to.
  mutable std::vector<std::string> memLines_;
  mutable std::vector<TacStoredSkinData> internal_;
};

namespace Sskinmanager {

extern TsSkinManager* DefaultManager;
// Ini text that replaces the skin's Options.dat (the preview); null normally.
extern TStringList* acMemSkinFile;
extern bool UnPackedFirst;
extern OSVERSIONINFOA OSVerInfo;
extern bool IsNT;
extern TGraphic* DefaultActiveShadow;
extern TGraphic* DefaultInactiveShadow;
// The hook handle of the creation hook.
extern HHOOK HookCallback;

// Recolour the manager's loaded skin in place (see the table forms).
void ChangeSkinHue(TsSkinManager* manager, Integer angle);
void ChangeSkinSaturation(TsSkinManager* manager, Integer amount);
void ChangeSkinBrightness(TsSkinManager* manager, Integer amount);
// Replaces one image or texture of the manager's loaded skin from a file
// (see the table form); the caller repaints.
bool ChangeImageInSkin(const std::string& SkinSection, const std::string& ImageName,
                       const std::string& FileName, TsSkinManager* Manager);

void LoadThirdNames(TsSkinManager* manager, bool overwrite);
void UpdateThirdNames(TsSkinManager* manager);
void UpdateCommonDlgs(TsSkinManager* manager);
// WM_COPYDATA of a skin editor; result 1 when the record was applied.
void ReceiveData(TMessage& message, TsSkinManager* manager);
void UpdatePreview(HWND wnd, bool enable);
// Publishes the manager's and the skin data's properties.
void RegisterClasses();

// Longest the main-window hook waits for a hide animation to end.
constexpr DWORD HideAnimationWaitMs = 2000;

void Initialization();
void Finalization();

}  // namespace Sskinmanager

namespace Sdefaults {
extern const char* const acThirdNames[acThirdCount];
extern const char* const acThirdCaptions[acThirdCount];
void Initialization();
void Finalization();
}  // namespace Sdefaults
