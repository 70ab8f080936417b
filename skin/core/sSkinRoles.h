// Roles the engine asks of skinned classes that live above the core (form
// skinning, the skinned controls). Each such class implements its role's
// interface; the core and form skinning find the role by dynamic_cast and
// never by the class's name, so a new class takes part by implementing it.
#pragma once

class TsCommonData;
class TsSkinManager;
class TsTitleBar;

// A skinned window control with skin data of its own (every control on the
// controls' protocol): the core reads a parent's section from it.
class IacSkinDataOwner {
 public:
  virtual ~IacSkinDataOwner() = default;
  virtual TsCommonData* CtlSkinData() = 0;
};

// The component that skins a form (TsSkinProvider): the per-control data it
// owns stands for the form's frame and client.
class IacFormSkinner {
 public:
  virtual ~IacFormSkinner() = default;
};

// A form's title bar (TsTitleBar): the form's provider keeps it and lays out
// its items in the title.
class IacTitleBar {
 public:
  virtual ~IacTitleBar() = default;
  virtual TsTitleBar* TitleBarObject() = 0;
};

// A page of a page control (TsTabSheet): repainted whole after a scroll or a
// move of its parent, whatever its transparency.
class IacTabPage {
 public:
  virtual ~IacTabPage() = default;
};

// A splitter (TsSplitter): never copied into its parent's cached picture.
class IacSplitter {
 public:
  virtual ~IacSplitter() = default;
};

// A skinned speed button (TsSpeedButton): when the mouse enters its windowed
// parent, a hot one leaves its hot look.
class IacSpeedButton {
 public:
  virtual ~IacSpeedButton() = default;
};

// A scroll box that may scroll by the wheel itself (TsScrollBox): the
// form's wheel goes to the innermost one under the cursor while it takes
// the wheel itself.
class IacScrollBox {
 public:
  virtual ~IacScrollBox() = default;
  virtual bool AutoMouseWheel() const = 0;
};

// A label that takes the skin by itself (TsCustomLabel).
class IacSkinLabel {
 public:
  virtual ~IacSkinLabel() = default;
};

// A label whose font colour may follow the skin (TsLabel): a bound label
// passes its own choice on to it.
class IacSkinColorLabel {
 public:
  virtual ~IacSkinColorLabel() = default;
  virtual bool UseSkinColor() const = 0;
  virtual void SetUseSkinColor(bool Value) = 0;
};

// A popup menu shown as an action bar that may carry a popup menu of its
// own: a speed button dropping it down does not glow while it does.
class IacActionBarPopup {
 public:
  virtual ~IacActionBarPopup() = default;
  virtual bool CarriesPopupMenu() const = 0;
};

// A page control (TsPageControl): the skin manager a control on it paints
// with when it has no skin data of its own (the up-down).
class IacPageSkinManager {
 public:
  virtual ~IacPageSkinManager() = default;
  virtual TsSkinManager* PageSkinManager() = 0;
};

// True when obj plays the role Role.
template <class Role, class T>
bool HasRole(const T* obj) {
  return dynamic_cast<const Role*>(obj) != nullptr;
}
