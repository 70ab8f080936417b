// MDI support of an MDI main form's skin provider: keeps the MDI client
// wrapper on the form's MDI client window while the provider is skinned,
// refreshes the menu line that shows a maximised child's icon, and holds the
// click handlers of that child's buttons. The wrapper belongs to the window
// hooks: their start-up registers its factory here (RegisterClientWrapper);
// without one no wrapper is made.
#pragma once

#include "classlib/rtl/Win32.h"

#include <string>

#include "classlib/rtl/Classes.h"

class TCustomForm;
class TsCommonData;
class TsSkinManager;
class TsMDIForm;

// What MDI support asks of the provider that owns it.
class TacMDIHost {
 public:
  virtual ~TacMDIHost() = default;
  virtual TCustomForm* Form() const = 0;
  virtual TsCommonData* FormSkinData() const = 0;
  // Paints the menu line (with the maximised child's icon) anew.
  virtual void RepaintMenu() = 0;
};

class TsMDIForm : public TPersistent {
  MX_CLASS(TsMDIForm, TPersistent)
 public:
  // AOwner is the provider (a TacMDIHost); its form's window is made at
  // once so that the MDI client exists.
  explicit TsMDIForm(TPersistent* AOwner);
  ~TsMDIForm() override;
  // Attaches the wrapper unless one exists (nothing in the designer).
  void ConnectToClient();
  // A new wrapper, or none while the provider is not skinned.
  void RefreshMDIScrolls();
  void DestroyScrolls();
  // Repaints the menu line with the maximised child's icon.
  void UpdateMDIIconItem();
  void MakeChildIconItem() {}
  // The active child's close, minimize and restore buttons.
  void CloseClick(TObject* Sender);
  void MinClick(TObject* Sender);
  void RestoreClick(TObject* Sender);

  TCustomForm* Form = nullptr;
  TObject* Wrapper = nullptr;  // owned
  TacMDIHost* Provider = nullptr;

 private:
  void SendToActiveChild(WPARAM Command);
};

namespace Smdiform {

// The wrapper's maker and remover on the MDI client window, set by the
// hooks' start-up. Make gets the support object whose form, provider and
// skin data the wrapper keeps.
struct TacClientWrapperEntries {
  TObject* (*Make)(TsMDIForm* Support, HWND Client, TsSkinManager* Manager, const std::string& Section,
                   bool Repaint) = nullptr;
  void (*Free)(TObject* Wrapper) = nullptr;
};
void RegisterClientWrapper(const TacClientWrapperEntries& Entries);

}  // namespace Smdiform
