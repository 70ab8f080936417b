// The control adapter of a skinned form: finds the form's controls that are
// not skinned controls themselves, decides by class name which wrapper each
// gets (the manager's ThirdParty lists) and keeps one item per control, so
// that nothing is wrapped twice and items whose window went are dropped.
// Plain labels become transparent in the skin's font colour.
//
// The wrappers live in the window hooks above this layer: their units
// register them by kind (skin/core/acWrapperKindsWin.h) at start-up. A kind
// without a wrapper (yet) gets none; a later scan picks it up once it has.
#pragma once

#include "classlib/rtl/Win32.h"

#include <algorithm>
#include <string>
#include <vector>

#include "classlib/rtl/Classes.h"
#include "skin/forms/sCtrlAdapter.h"

class TsCommonData;
class TCustomForm;
class TsSkinManager;
class TControl;
class TWinControl;
class TSpeedButton;
class TacCtrlAdapter;
struct TMessage;

// One hooked windowed control.
class TacAdapterItem : public TPersistent {
  MX_CLASS(TacAdapterItem, TPersistent)
 public:
  TacAdapterItem();
  ~TacAdapterItem() override;
  virtual void DoHook(TWinControl* Control);
  // The wrapper sits on a window that is gone.
  bool WrapperDetached() const;
  void FreeWrapper();

  TWinControl* Ctrl = nullptr;
  TsCommonData* SkinData = nullptr;  // owned
  TacCtrlAdapter* Adapter = nullptr;
  TObject* Wrapper = nullptr;  // owned; null while none is attached
  int Kind = -1;               // the kind it was wrapped as
};

// One hooked speed button.
class TacGraphItem : public TPersistent {
  MX_CLASS(TacGraphItem, TPersistent)
 public:
  TacGraphItem();
  ~TacGraphItem() override;
  virtual void DoHook(TControl* Control);
  bool HandlerDetached() const;
  void FreeHandler();

  TControl* Ctrl = nullptr;
  TsCommonData* SkinData = nullptr;  // owned
  TacCtrlAdapter* Adapter = nullptr;
  TObject* Handler = nullptr;  // owned; null while none
};

// The adapter's owned items: windowed controls and speed buttons.
using TacAdapterItems = std::vector<TacAdapterItem*>;
using TacGraphItems = std::vector<TacGraphItem*>;

// What an adapter asks of the form's provider that owns it.
class TacAdapterHost {
 public:
  virtual ~TacAdapterHost() = default;
  virtual TsSkinManager* Manager() const = 0;
  virtual TCustomForm* Form() const = 0;
  // The provider's OnSkinItem: CanBeAdded after the call (true unassigned).
  virtual void SkinItem(TComponent* Item, bool& CanBeAdded, std::string& SkinSection) = 0;
  // A form placed on the form gets a provider of its own, in that section.
  virtual void SkinNestedForm(TCustomForm* Form, const std::string& SkinSection) = 0;
};

class TacCtrlAdapter : public TPersistent {
  MX_CLASS(TacCtrlAdapter, TPersistent)
 public:
  explicit TacCtrlAdapter(TacAdapterHost* AProvider);
  ~TacCtrlAdapter() override;
  void AfterConstruction() override;

  virtual bool IsControlSupported(TComponent* Component);
  virtual TacAdapterItem* GetItem(Integer Index);
  virtual TsCommonData* GetCommonData(Integer Index);
  virtual void AddNewItem(TSpeedButton* SpeedButton);
  virtual void AddNewItem(TWinControl* Control);
  virtual void AddNewItem(TWinControl* Control, const std::string& SkinSection);
  virtual void RemoveItem(Integer Index);
  // Passes a message to every hooked control whose wrapper is live.
  virtual void WndProc(TMessage& Message);

  // Hooks every supported control of Control (null: the provider's form)
  // and of its windowed descendants.
  void AddAllItems(TWinControl* Control = nullptr);
  void CleanItems();
  void RemoveAllItems();
  // The skin is going: labels it made see-through that were opaque before
  // are opaque again.
  void GiveLabelsBack();
  // A control left the form: it is no longer the adapter's to give back.
  void ForgetLabel(const TControl* Control);
  Integer IndexOf(TWinControl* Control) const;
  Integer Count() const { return Integer(Items.size()); }

  std::string DefaultSection;
  TacAdapterItems Items;
  TacGraphItems GraphItems;
  TacAdapterHost* Provider = nullptr;

  TsSkinManager* Manager() const;
  // The manager's lists; read once per scan.
  const Sctrladapter::TacClassLists& Lists();

 private:
  Sctrladapter::TacClassLists lists_;
  bool listsHeld_ = false;
  // Weak: a label freed with its parent never reaches the form, and a new
  // label at its address is not it.
  std::vector<System::TWeakObject> opaqueLabels_;
  bool HoldsLabel(const TControl* Label) const;
  void SkinLabel(TControl* Label);
  // The provider's OnSkinItem: CanBeAdded after the call (true unassigned).
  bool AskItemEvent(TComponent* Item, std::string& Section);
};

namespace Sskinprovider {

// Shared by every adapter of the process: set while AddAllItems runs (a
// nested scan is dropped) and while RemoveAllItems runs (the wrappers then
// leave their windows as they are).
extern bool bFlag;
extern bool bRemoving;

}  // namespace Sskinprovider

namespace Sctrladapter {

// What the window hooks lend the adapter; every entry starts null and the
// hooks' start-up sets them.
struct TacAdapterEntries {
  // The handler of a speed button; null: speed buttons stay as they are.
  TObject* (*CreateSpeedButtonHandler)(TControl* Button, TsCommonData* SkinData, TsSkinManager* Manager,
                                       const std::string& Section) = nullptr;
  bool (*HandlerDetached)(TObject* Handler) = nullptr;
  // As Acwrapperkinds::HandDataOver, for a handler.
  bool (*HandlerTakesData)(TObject* Handler, TsCommonData* Data) = nullptr;
  // Puts a frame adapter (owned by the frame) on a nested frame; null: the
  // frame is left alone.
  void (*CreateFrameAdapter)(TWinControl* Frame) = nullptr;
};
extern TacAdapterEntries Entries;

// The control's window exists.
bool CtrlIsReadyForHook(TWinControl* Control);
// The manager's lists, in kind order.
TacClassLists ClassLists(TsSkinManager* Manager);

}  // namespace Sctrladapter
