// Panel and group-box wrappers: a panel window painted from its section
// with its caption, a dialog inside a dialog showing its parent's
// background, and a group box with a skinned frame whose line the caption
// interrupts.
#pragma once

#include "classlib/rtl/Win32.h"

#include "skin/hooks/acSBUtilsWin.h"

class TCustomPanel;

// A panel of ours in a dialog ("tpanel"); without an owner control it is
// the base wrapper.
class TacPanelWnd : public TacMainWnd {
  MX_CLASS(TacPanelWnd, TacMainWnd)
 public:
  TacPanelWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const std::string& ASection,
              bool Repaint = true);
  void AfterConstruction() override;
  void acWndProc(TMessage& Message) override;
  virtual void PrepareCache();
  virtual void AC_WMPaint(HDC DC);
  void AC_WMNCPaint(HDC DC);
  void WriteText(TRect R);

  TCustomPanel* OwnerPanel = nullptr;

 private:
  bool Handles() const;
  // The section lets the parent show through.
  bool SeeThrough() const;
};

// A panel window of a dialog: its frame and background come from the
// cache, its own procedure paints the inside 6 pixels in. Nothing here
// makes one; it serves a panel window a program puts it on.
class TacDlgPanelWnd : public TacMainWnd {
  MX_CLASS(TacDlgPanelWnd, TacMainWnd)
 public:
  // The section follows the panel of ours found for the window: "CHECKBOX"
  // for a plain TPanel (which takes the skin's colour), else "GROUPBOX".
  TacDlgPanelWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const std::string& ASection,
                 bool Repaint = true);
  void SetSkinParams() override;
  void acWndProc(TMessage& Message) override;
  virtual void PrepareCache();
  // A DC of 0: the window's own, released again.
  void AC_WMPaint(HDC DC);
  void AC_WMNCPaint(HDC DC);

  // The panel of ours whose window this is, or null.
  TWinControl* DialogPanel = nullptr;

 private:
  // DialogPanel while it lives.
  TWinControl* Panel() const;
  void PanelColor(TColor Color);
  System::TWeakObject panel_;
};

// A dialog inside a skinned dialog: its parent's background shows.
class TacTransPanelWnd : public TacMainWnd {
  MX_CLASS(TacTransPanelWnd, TacMainWnd)
 public:
  TacTransPanelWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const std::string& ASection,
                   bool Repaint = true);
  void acWndProc(TMessage& Message) override;
  virtual void AC_WMPaint(TMessage& Message);
};

class TacGroupBoxWnd : public TacMainWnd {
  MX_CLASS(TacGroupBoxWnd, TacMainWnd)
 public:
  // An empty section means "GROUPBOX".
  TacGroupBoxWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const std::string& ASection,
                 bool Repaint = true);
  void acWndProc(TMessage& Message) override;
  TRect CaptionRect();
  void PrepareCache();
  void WriteText(const TRect& Q);
  void AC_WMPaint(TMessage& Message);

 private:
  // The parent's background under R of the window, or its colour.
  void ParentBackground(const TRect& R);
  void Redraw();
};

namespace Acpanelwnd {
// Registers the panel, transparent panel and group-box kinds.
void Initialization();
void Finalization();
}  // namespace Acpanelwnd
