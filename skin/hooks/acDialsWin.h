// The window-creation hook and the dialog provider: while a skin is active,
// system dialogs and plain forms of the GUI thread are found as they are
// created and handed to a provider that skins them. A dialog provider puts
// a frame on the dialog and a wrapper on each child, chosen by the table of
// acDials; the wrappers come from factories their units register, so a kind
// whose unit is not there gets nothing.
#pragma once

#include "classlib/rtl/Win32.h"

#include <string>
#include <vector>

#include "classlib/rtl/Classes.h"
#include "skin/hooks/acDials.h"

class TacMainWnd;
class TsSkinManager;
class TCustomForm;
class TacProvider;
struct TMessage;

namespace Acdials {

// Makes the wrapper of one kind for a dialog child.
using TacWrapperFactory = TacMainWnd* (*)(HWND Wnd, TsSkinManager* Manager, const std::string& Section,
                                          bool Repaint);
// Null takes the kind's factory away again.
void RegisterWrapper(TacWrapperKind Kind, TacWrapperFactory Factory);
TacWrapperFactory WrapperFactory(TacWrapperKind Kind);

// The factory of a wrapper that needs nothing beyond its constructor.
template <class T>
TacMainWnd* MakeWrapper(HWND Wnd, TsSkinManager* Manager, const std::string& Section, bool Repaint) {
  return System::Create<T>(Wnd, nullptr, Manager, Section, Repaint);
}

// The skinned dialog frame, when its unit is there; without it a dialog
// gets a plain frame that only picks its children up.
struct TacDialogFrameEntry {
  TacMainWnd* (*Create)(HWND Dialog, TsSkinManager* Manager, TacProvider* Owner) = nullptr;
  // After the children are wrapped.
  void (*InitParams)(TacMainWnd* Frame) = nullptr;
  // Lets the dialog paint its client (edits, lists and combo boxes need it).
  void (*ClearPaintBlock)(TacMainWnd* Frame) = nullptr;
  // The frame's cache bitmap is not empty.
  bool (*HasCache)(TacMainWnd* Frame) = nullptr;
};
void RegisterDialogFrame(const TacDialogFrameEntry& Entry);

// The popup-menu window wrapper, when its unit is there.
using TacMenuWrapperFactory = TacMainWnd* (*)(HWND MenuWnd, TsSkinManager* Manager);
void RegisterMenuWrapper(TacMenuWrapperFactory Factory);

// The hook's lists exist only while the hook is installed.
extern std::vector<TacProvider*>* acSupportedList;
extern std::vector<TacMainWnd*> MnuArray;
extern Integer DlgLeft;
extern Integer DlgTop;

LRESULT CALLBACK SkinHookCBT(int Code, WPARAM WParam, LPARAM LParam);
bool AddSupportedForm(HWND Window, const CREATESTRUCTA* CreateStruct = nullptr);
Integer VisibleDlgCount();
bool ControlExists(HWND Window, const std::string& ClassName);
TacProvider* FindFormInList(HWND Window);
TCustomForm* FindFormOnScreen(HWND Window);
void BroadCastHwnd(HWND Handle, const TMessage& Message);
void CleanArray();
void ClearMnuArray();
void CreateSupportedList();
void FreeSupportedList();

// The window's text (its wide text converted to ANSI).
std::wstring GetWndText(HWND Handle);
std::string GetWndTextA(HWND Handle);
std::string GetWndClassName(HWND Handle);

void Initialization();
void Finalization();

}  // namespace Acdials

// Skins one window found by the hook: a system dialog (frame and child
// wrappers) or a plain form (a run-time skin provider).
class TacProvider : public TComponent {
  MX_CLASS(TacProvider, TComponent)
 public:
  explicit TacProvider(TComponent* AOwner);
  ~TacProvider() override;

  bool InitSkin(HWND Handle);
  void InitForm(TCustomForm* Form);
  bool AddControl(HWND Handle);
  bool InitHwndControls(HWND Parent);
  TacMainWnd* FindCtrlInList(HWND Handle) const;
  bool PrintHwndControls(HWND Parent, HDC DC);

  bool LeftScrollBar = false;
  HWND DlgHandle = nullptr;
  TObject* FormSkinProvider = nullptr;
  TacMainWnd* DialogFrame = nullptr;
  std::vector<TacMainWnd*>* WrapperList = nullptr;
};
