/*
 * Puts skin wrappers on windows as the system creates or activates them. SkinHookCBT hands
 * candidates to AddSupportedForm, which gathers facts, asks DecideSupportedForm and makes a
 * TacProvider; that gives a form a skin provider, or a system dialog a frame plus wrappers for its
 * children. The providers are kept in acSupportedList, whose slots are set to null rather than
 * erased, so walks over it must allow for null. The hook does nothing until CreateSupportedList
 * has run, and Finalization takes the hook off before the lists go.
 */
#include "skin/hooks/acDialsWin.h"

#include <algorithm>
#include <cctype>

#include "classlib/rtl/SysUtils.h"
#include "classlib/win/Controls.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/StdCtrls.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/core/Smessages.h"
#include "skin/core/acWrapperKindsWin.h"
#include "skin/core/sCommonDataWin.h"
#include "skin/core/sConst.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/core/sVclUtilsWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "skin/graphics/acGlowWin.h"
#include "skin/hooks/acSBUtilsWin.h"
#include "skin/hooks/sThirdParty.h"

using Acskincalls::Calls;
using Smessages::MakeAlphaWParam;
using Smessages::SM_ALPHACMD;

namespace Acdials {

std::vector<TacProvider*>* acSupportedList = nullptr;
std::vector<TacMainWnd*> MnuArray;
Integer DlgLeft = -1;
Integer DlgTop = -1;

namespace {

// While Create is empty, dialogs get a TacPlainDialogWnd instead.
TacDialogFrameEntry g_frame;
TacMenuWrapperFactory g_menuFactory = nullptr;

bool AppDestroying() {
  return Forms::Application && Forms::Application->ComponentState().Contains(csDestroying);
}

std::string Lower(std::string s) {
  // The cast matters: a plain char above 127 may be negative, and std::tolower is undefined for
  // such values.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TsSkinManager* ActiveDefault() {
  TsSkinManager* m = Sskinmanager::DefaultManager;
  return m && m->Active() ? m : nullptr;
}

// The frame a dialog gets while the skinned frame's unit is not there: it
// keeps the system's look and picks the dialog's children up once they
// exist (at the first erase, and when asked to re-scan).
class TacPlainDialogWnd : public TacMainWnd {
  MX_CLASS(TacPlainDialogWnd, TacMainWnd)
 public:
  TacPlainDialogWnd(HWND Dialog, TsSkinManager* Manager, TacProvider* Owner)
      : TacMainWnd(Dialog, nullptr, Manager, "DIALOG", false), owner_(Owner) {}
  // It picks children up whatever the skin.
  void Unskinned(TMessage& M) override { acWndProc(M); }
  void acWndProc(TMessage& M) override {
    if (M.Msg == WM_ERASEBKGND && !scanned_) {
      // Set before the scan, so an erase that arrives while children are being wrapped does not
      // start a second one.
      scanned_ = true;
      if (owner_) owner_->InitHwndControls(WindowHandle);
    } else if (M.Msg == SM_ALPHACMD && Smessages::AlphaCode(M.WParam) == 28 && owner_) {
      // A re-scan ignores scanned_. Children that already answer as skinned are passed over by
      // AddControl, so asking repeatedly adds no second wrapper.
      owner_->InitHwndControls(WindowHandle);
      M.Result = 0;
      return;
    } else if (M.Msg == WM_PRINT) {
      // The system paints this frame: its own printing stays.
      M.Result = CallPrevWndProc(WindowHandle, M.Msg, M.WParam, M.LParam);
      return;
    }
    TacMainWnd::acWndProc(M);
  }

 private:
  TacProvider* owner_;
  bool scanned_ = false;
};

TacMainWnd* CreateFrame(HWND dlg, TsSkinManager* m, TacProvider* p) {
  if (g_frame.Create) return g_frame.Create(dlg, m, p);
  return System::Create<TacPlainDialogWnd>(dlg, m, p);
}

// Empties the slot and leaves the vector's size alone, because CleanArray may be walking it by
// index while a provider's destructor calls this.
void ClearEntryOf(TacProvider* p) {
  if (!acSupportedList) return;
  for (TacProvider*& e : *acSupportedList)
    if (e == p) e = nullptr;
}

// panels
bool TabWrapperTakesUpDown(HWND UpDown) {
  HWND tab = GetParent(UpDown);
  if (!tab || Lower(GetWndClassName(tab)) != "systabcontrol32") return false;
  // A tab control that is already wrapped keeps its arrows. For one not wrapped yet, the code
  // below works out what AddControl would do with it: with style bit 0x2000, or with no factory
  // registered for the kind, the tab gets no wrapper and the arrows get their own.
  if (Svclutils::GetBoolMsg(tab, Smessages::accQuerySkinned)) return true;
  const TacWrapperChoice c =
      ChooseWrapper("systabcontrol32", uint32_t(GetWindowLongA(tab, GWL_STYLE)),
                    uint32_t(GetWindowLongA(tab, GWL_EXSTYLE)), IsWindowVisible(tab) != FALSE);
  return c.Kind == tpTabControl && Acwrapperkinds::Factories(c.Kind).Dialog;
}
// end of panels

TsSkinManager* ActiveDefaultManager() {
  return ActiveDefault();
}

// Brings Frame in line with the manager's state. With an active manager a detached frame is
// replaced and a live one kept; without one the frame is freed and flat scroll bars are
// initialized again. Frame is the caller's own pointer and is changed in place.
void InitDialog(HWND Handle, TacMainWnd*& Frame, TacProvider* Owner) {
  if (TsSkinManager* m = ActiveDefault()) {
    if (Acsbutils::Ac_UninitializeFlatSB) Acsbutils::Ac_UninitializeFlatSB(Handle);
    if (Frame && Frame->Detached) System::FreeAndNil(Frame);
    if (Frame) return;
    Frame = CreateFrame(Handle, m, Owner);
    if (Frame) Frame->WindowHandle = Handle;
  } else {
    System::FreeAndNil(Frame);
    if (Acsbutils::Ac_InitializeFlatSB) Acsbutils::Ac_InitializeFlatSB(Handle);
  }
}

// Like the two helpers after it, this does nothing without a registered Create: the frame is then
// the plain one, which the entry's functions were not registered for.
void FrameInitParams(TacMainWnd* frame) {
  if (frame && g_frame.Create && g_frame.InitParams) g_frame.InitParams(frame);
}

void FrameClearPaintBlock(TacMainWnd* frame) {
  if (frame && g_frame.Create && g_frame.ClearPaintBlock) g_frame.ClearPaintBlock(frame);
}

bool FrameHasCache(TacMainWnd* frame) {
  return frame && g_frame.Create && g_frame.HasCache && g_frame.HasCache(frame);
}

// Without a list the provider is not recorded and stays with the caller, so AddSupportedForm
// checks for the list before it creates one.
void AddEntry(TacProvider* p) {
  if (acSupportedList) acSupportedList->push_back(p);
}

bool IsDetached(TacMainWnd* frame) {
  return frame && frame->Detached;
}

}  // namespace

void RegisterDialogFrame(const TacDialogFrameEntry& Entry) {
  g_frame = Entry;
}

void RegisterMenuWrapper(TacMenuWrapperFactory Factory) {
  g_menuFactory = Factory;
}

// ---------------------------------------------------------------------------
std::wstring GetWndText(HWND Handle) {
  if (!Handle) return {};
  const int n = GetWindowTextLengthW(Handle);
  if (n <= 0) return {};
  // One place more than the length, for the terminator: five characters need a buffer of six. The
  // string is then built from the count really copied, as the text may have changed since its
  // length was asked.
  std::vector<wchar_t> buf(size_t(n) + 1, L'\0');
  const int got = GetWindowTextW(Handle, buf.data(), n + 1);
  return std::wstring(buf.data(), size_t(got > 0 ? got : 0));
}

// Gives at most 127 characters, the last place being the terminator's, and an empty string when
// the call fails.
std::string GetWndClassName(HWND Handle) {
  char buf[128] = {};
  const int n = GetClassNameA(Handle, buf, sizeof buf);
  return std::string(buf, size_t(n > 0 ? n : 0));
}

// ---------------------------------------------------------------------------
LRESULT CALLBACK SkinHookCBT(int Code, WPARAM WParam, LPARAM LParam) {
  // The next hook is called first and its result is returned on all paths, so this hook does not
  // itself veto a window.
  const LRESULT result = CallNextHookEx(Sskinmanager::HookCallback, Code, WParam, LParam);
  // Outside the hook's span (its lists gone) it only passes on.
  if (!acSupportedList || AppDestroying()) return result;
  try {
    switch (Code) {
      case HCBT_CREATEWND: {
        auto wnd = reinterpret_cast<HWND>(WParam);
        auto* cbt = reinterpret_cast<CBT_CREATEWNDA*>(LParam);
        if (!wnd || !cbt || !cbt->lpcs) break;
        // lpszClass holds either a pointer or, when the value fits in 16 bits, a class atom. 32768
        // is the system's menu class and 32770 its dialog class; above 0xFFFF it is a pointer to a
        // name.
        const auto cls = reinterpret_cast<uintptr_t>(cbt->lpcs->lpszClass);
        if (cls == 32768) {
          TsSkinManager* m = Sskinmanager::DefaultManager;
          if (m && m->SkinnedPopups() && g_menuFactory &&
              !Svclutils::GetBoolMsg(wnd, Smessages::accQuerySkinned))
            if (TacMainWnd* w = g_menuFactory(wnd, m)) {
              MnuArray.push_back(w);
              w->WindowHandle = wnd;
            }
        } else if (cls == 32770) {
          AddSupportedForm(wnd, nullptr);
        } else if (cls > 0xFFFF) {
          if (GetWndClassName(wnd) == Controls::UtilWindowClass) break;
          if (!cbt->lpcs->dwExStyle || !cbt->lpcs->style) break;
          TCustomForm* main = Forms::Application ? Forms::Application->MainForm() : nullptr;
          // While the main form has no window, others are left alone; asking for its Handle here
          // would create it. The main form's own window is not taken at creation either, but can
          // be when it is activated.
          if (main && !main->HandleAllocated()) break;
          if ((!main || main->Handle() != wnd) && !GetParent(wnd)) AddSupportedForm(wnd, nullptr);
        }
        break;
      }
      case HCBT_DESTROYWND:
        // This code arrives before the window is gone, so IsWindow still holds for it. Unless its
        // frame is already detached, its provider is freed by a later call.
        if (!Acglow::bGlowingDestroying) CleanArray();
        break;
      case HCBT_ACTIVATE:
        // A second chance for windows turned away at creation. The skinned query and
        // FindFormInList keep repeated activations from adding another provider.
        AddSupportedForm(reinterpret_cast<HWND>(WParam), nullptr);
        break;
      default:
        break;
    }
  } catch (...) {
    // Nothing may leave a hook; the window stays as the system made it.
  }
  return result;
}

// True means the window has been dealt with, which includes a form still loading, a dialog vetoed
// by OnSysDlgInit and one whose InitSkin failed. False means it is no candidate or there is no
// list to hold its provider.
bool AddSupportedForm(HWND Window, const CREATESTRUCTA* CreateStruct) {
  TsSkinManager* m = Sskinmanager::DefaultManager;
  TacFormFacts f;
  f.HasDefaultManager = m != nullptr;
  f.AppDestroying = AppDestroying();
  if (!f.HasDefaultManager || f.AppDestroying || !Window) return false;
  f.AlreadySkinned = Svclutils::GetBoolMsg(Window, Smessages::accQuerySkinned);
  if (f.AlreadySkinned) return false;
  // The name is read from CreateStruct only if it is a real, non-empty string; an atom cannot be
  // read as one, so the window is asked instead.
  if (CreateStruct && reinterpret_cast<uintptr_t>(CreateStruct->lpszClass) > 0xFFFF &&
      CreateStruct->lpszClass[0])
    f.ClassName = CreateStruct->lpszClass;
  else
    f.ClassName = GetWndClassName(Window);
  f.Style = uint32_t(GetWindowLongA(Window, GWL_STYLE));
  f.InSupportedList = FindFormInList(Window) != nullptr;
  TCustomForm* form = f.InSupportedList ? nullptr : FindFormOnScreen(Window);
  f.IsForm = form != nullptr;
  if (form) {
    // From here the name is the form's class, not its window class. The skip list and the
    // TMessageForm rule compare against this one.
    f.ClassName = form->ClassName();
    f.Tag = Integer(form->Tag());
    f.Loading = form->ComponentState().Contains(csLoading);
    f.MDIChild = form->FormStyle() == fsMDIChild;
    for (const std::string& s : Sthirdparty::ThirdPartySkipForms())
      if (lstrcmpA(f.ClassName.c_str(), s.c_str()) == 0) f.InSkipList = true;
  }
  f.HasParent = GetParent(Window) != nullptr;
  f.RuleStdForms = m->SkinningRules().Contains(srStdForms);
  f.RuleStdDialogs = m->SkinningRules().Contains(srStdDialogs);
  f.VisibleDialogs = VisibleDlgCount();
  f.DialogsLevel = Sconst::ac_DialogsLevel;
  // Passed as a function because ControlExists walks the whole child tree, which is wasted work
  // when the dialog level already lets the window in.
  f.HasToolBar = [Window] { return ControlExists(Window, "toolbarwindow32"); };
  switch (DecideSupportedForm(f)) {
    case TacFormAction::NotCandidate:
      return false;
    case TacFormAction::LeaveAlone:
      return true;
    case TacFormAction::FormProvider: {
      // Without the list (no hook) nothing would free the provider's
      // entry; the form is skinned once the hook is there.
      if (!acSupportedList) return false;
      // InitForm sets no DlgHandle, so FindFormInList does not find this provider. What prevents a
      // second one for the form is its answer to accQuerySkinned.
      auto* p = System::Create<TacProvider>(form);
      AddEntry(p);
      p->InitForm(form);
      // Child forms that already exist get providers of their own, unless they answer as skinned.
      if (form->FormStyle() == fsMDIForm)
        for (Integer i = 0; i < form->MDIChildCount(); ++i) {
          TCustomForm* child = form->MDIChildren(i);
          if (!child || Svclutils::GetBoolMsg(child->Handle(), Smessages::accQuerySkinned)) continue;
          auto* cp = System::Create<TacProvider>(child);
          AddEntry(cp);
          cp->InitForm(child);
        }
      return true;
    }
    case TacFormAction::DialogProvider: {
      if (m->OnSysDlgInit) {
        bool allow = true;
        m->OnSysDlgInit(TacSysDlgData{Window}, allow);
        if (!allow) return true;
      }
      if (!acSupportedList) return false;
      // Has no owner, so the list is what frees it later. It is added only after InitSkin
      // succeeds; on failure or an exception it is freed here, and the exception goes on to the
      // caller.
      auto* p = System::Create<TacProvider>(nullptr);
      bool done = false;
      try {
        done = p->InitSkin(Window);
      } catch (...) {
        System::Free(p);
        throw;
      }
      if (!done)
        System::Free(p);
      else
        AddEntry(p);
      return true;
    }
  }
  return false;
}

// Counts dialogs that have a frame and are visible now. Providers of forms have no DlgHandle and
// are left out, so open forms do not use up the dialog level.
Integer VisibleDlgCount() {
  Integer n = 0;
  if (acSupportedList)
    for (TacProvider* p : *acSupportedList)
      if (p && p->DlgHandle && p->DialogFrame && IsWindowVisible(p->DialogFrame->WindowHandle)) ++n;
  return n;
}

// Searches depth first through all descendants. ClassName must be in lower case, since only the
// window's name is lowered before the comparison.
bool ControlExists(HWND Window, const std::string& ClassName) {
  for (HWND c = GetTopWindow(Window); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (Lower(GetWndClassName(c)) == ClassName) return true;
    if (ControlExists(c, ClassName)) return true;
  }
  return false;
}

TacProvider* FindFormInList(HWND Window) {
  if (!acSupportedList || !Window || (Forms::Application && Forms::Application->Terminated())) return nullptr;
  for (TacProvider* p : *acSupportedList)
    if (p && p->DlgHandle == Window) return p;
  return nullptr;
}

TCustomForm* FindFormOnScreen(HWND Window) {
  if (!Forms::Screen || !Window) return nullptr;
  for (Integer i = Forms::Screen->CustomFormCount() - 1; i >= 0; --i) {
    TCustomForm* f = Forms::Screen->CustomForms(i);
    if (!f || f->ComponentState().Contains(csDestroying)) continue;
    // Only forms that have a window: asking for one would create it.
    if (f->HandleAllocated() && f->Handle() == Window) return f;
    // Child forms are also looked up through their MDI parent, with the same rule that they must
    // already have a window.
    if (f->FormStyle() == fsMDIForm && f->HandleAllocated())
      for (Integer j = 0; j < f->MDIChildCount(); ++j) {
        TCustomForm* c = f->MDIChildren(j);
        if (c && c->HandleAllocated() && c->Handle() == Window) return c;
      }
  }
  return nullptr;
}

void BroadCastHwnd(HWND Handle, const TMessage& Message) {
  for (HWND c = GetTopWindow(Handle); c; c = GetWindow(c, GW_HWNDNEXT))
    SendMessageA(c, Message.Msg, Message.WParam, Message.LParam);
}

void CleanArray() {
  if (!acSupportedList) return;
  // Freeing a provider detaches wrappers, which can end in this hook again.
  for (size_t i = 0; i < acSupportedList->size(); ++i) {
    TacProvider* p = (*acSupportedList)[i];
    // The slot is emptied before the provider is freed, so a nested call cannot free it twice. The
    // list itself may vanish meanwhile, hence the test afterwards and the size read again on each
    // round.
    if (p && p->DlgHandle && (IsDetached(p->DialogFrame) || !IsWindow(p->DlgHandle))) {
      (*acSupportedList)[i] = nullptr;
      System::Free(p);
      if (!acSupportedList) return;
    }
  }
}

void ClearMnuArray() {
  std::vector<TacMainWnd*> menus;
  // Swapped out first: code that runs while a wrapper is freed finds MnuArray empty, not a vector
  // under iteration.
  menus.swap(MnuArray);
  for (TacMainWnd* w : menus) System::Free(w);
}

void CreateSupportedList() {
  if (!acSupportedList) acSupportedList = new std::vector<TacProvider*>;
}

void FreeSupportedList() {
  std::vector<TacProvider*>* list = acSupportedList;
  // Gone first: a provider freed below finds no list to touch.
  acSupportedList = nullptr;
  if (!list) return;
  // With the global pointer null, ClearEntryOf returns at once, so the destructors leave the
  // vector being walked unchanged.
  for (TacProvider* p : *list)
    if (p) System::Free(p);
  delete list;
}

namespace {

void SupportedWindows(std::vector<HWND>& windows) {
  if (!acSupportedList) return;
  for (TacProvider* p : *acSupportedList) {
    if (!p) continue;
    // A dialog is known by its handle, a form's provider by its owner. A form without a window is
    // skipped, not given one.
    if (p->DlgHandle)
      windows.push_back(p->DlgHandle);
    else if (auto* f = dynamic_cast<TCustomForm*>(p->Owner()); f && f->HandleAllocated())
      windows.push_back(f->Handle());
  }
}

}  // namespace

void Initialization() {
  Calls.SkinHookCBT = SkinHookCBT;
  Calls.CreateSupportedList = CreateSupportedList;
  Calls.FreeSupportedList = FreeSupportedList;
  Calls.ClearMnuArray = ClearMnuArray;
  Calls.SupportedWindows = SupportedWindows;
  // Wrapped in a lambda because the slot takes the window alone, and a function pointer does not
  // carry default arguments.
  Calls.AddSupportedForm = [](HWND w) { return AddSupportedForm(w); };
}

void Finalization() {
  // The hook goes before the lists it reads.
  if (Sskinmanager::HookCallback) {
    UnhookWindowsHookEx(Sskinmanager::HookCallback);
    Sskinmanager::HookCallback = nullptr;
    if (Sskinmanager::DefaultManager) Sskinmanager::DefaultManager->HookInstalled = false;
  }
  Calls.SkinHookCBT = nullptr;
  Calls.CreateSupportedList = nullptr;
  Calls.FreeSupportedList = nullptr;
  Calls.ClearMnuArray = nullptr;
  Calls.SupportedWindows = nullptr;
  Calls.AddSupportedForm = nullptr;
  // Called directly, since the entries in Calls are already null. The menu wrappers go first, then
  // the providers.
  ClearMnuArray();
  FreeSupportedList();
  DlgLeft = DlgTop = -1;
}

}  // namespace Acdials

// ---------------------------------------------------------------------------
TacProvider::TacProvider(TComponent* AOwner) : TComponent(AOwner) {
  // The engine's own: a form that holds it is stored without it.
  SetTransient(true);
}

// A form's provider has just its list entry to clear. A dialog's provider frees the child wrappers
// before the frame, and swaps them out of WrapperList first so that FindCtrlInList finds none half
// destroyed.
TacProvider::~TacProvider() {
  if (!DlgHandle) {
    Acdials::ClearEntryOf(this);
  } else {
    if (WrapperList) {
      std::vector<TacMainWnd*> list;
      list.swap(*WrapperList);
      for (TacMainWnd* w : list) System::Free(w);
    }
    System::Free(DialogFrame);
    DialogFrame = nullptr;
    Acdials::ClearEntryOf(this);
  }
  delete WrapperList;
  WrapperList = nullptr;
}

// The order counts: the frame is made first, as AddControl takes the manager and cache state from
// it; then come the children, then the frame's parameters, and last the skin-loaded message with
// the manager in lParam. Without an active manager it returns true with no frame made, and the
// provider is kept.
bool TacProvider::InitSkin(HWND Handle) {
  DlgHandle = Handle;
  if (!WrapperList) WrapperList = new std::vector<TacMainWnd*>;
  TsSkinManager* m = Acdials::ActiveDefaultManager();
  if (DialogFrame || !m) return true;
  Sskinprovider::Style = uint32_t(GetWindowLongA(Handle, GWL_STYLE));
  LeftScrollBar = (GetWindowLongA(Handle, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) != 0;
  Acdials::InitDialog(Handle, DialogFrame, this);
  // Both values at -1 mean no placing. If one is set, both are used: DlgLeft 200 with DlgTop -1
  // moves the dialog to (200, -1).
  if (Acdials::DlgLeft != -1 || Acdials::DlgTop != -1)
    SetWindowPos(Handle, nullptr, Acdials::DlgLeft, Acdials::DlgTop, 0, 0,
                 SWP_NOSIZE | SWP_NOREDRAW | SWP_NOOWNERZORDER);
  if (!InitHwndControls(Handle)) {
    Acdials::ClearEntryOf(this);
    return false;
  }
  Acdials::FrameInitParams(DialogFrame);
  SendMessageA(Handle, SM_ALPHACMD, MakeAlphaWParam(Smessages::accSkinLoaded), reinterpret_cast<LPARAM>(m));
  return true;
}

void TacProvider::InitForm(TCustomForm* Form) {
  if (!Form) return;
  auto* sp = System::Create<TsSkinProvider>(Form, true);
  FormSkinProvider = sp;
  sp->SetUseGlobalColor(false);
  sp->HostForm = Form;
  // With no AeroIsEnabled registered the first branch is taken.
  const bool aero = !Calls.AeroIsEnabled || Calls.AeroIsEnabled();
  if (aero) {
    // Loaded is called by hand because a component made at run time is not read from a form file;
    // an existing CtrlAdapter shows that this step is not needed.
    if (!sp->CtrlAdapter) sp->Loaded();
    RedrawWindow(Form->Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    SendMessageA(Form->Handle(), WM_NCPAINT, 0, 0);
  } else {
    UpdateWindow(Form->Handle());
    RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
  }
  sp->MakeSkinMenu = false;
}

// Returns false for a null handle alone. A window that needs no wrapper, has one already or has no
// factory gives true, so InitHwndControls carries on with its siblings.
bool TacProvider::AddControl(HWND Handle) {
  if (!Handle) return false;
  if (Svclutils::GetBoolMsg(Handle, Smessages::accQuerySkinned)) return true;
  // The destructor below puts the old value back on early returns and exceptions too. It restores
  // what was there rather than false because AddControl calls itself for panel children, and the
  // outer call still needs the mode on.
  const bool savedMode = Acsbutils::acDlgMode;
  Acsbutils::acDlgMode = true;
  struct Restore {
    bool v;
    ~Restore() { Acsbutils::acDlgMode = v; }
  } restore{savedMode};
  const std::string cls = Acdials::Lower(Acdials::GetWndClassName(Handle));
  const auto style = uint32_t(GetWindowLongA(Handle, GWL_STYLE));
  const auto exStyle = uint32_t(GetWindowLongA(Handle, GWL_EXSTYLE));
  const Acdials::TacWrapperChoice c =
      Acdials::ChooseWrapper(cls, style, exStyle, IsWindowVisible(Handle) != FALSE);
  if (c.Kind == Acwrapperkinds::kNone) return true;
  // panels: the arrows of a tab control that has or gets a tab wrapper are
  // that wrapper's (it wraps them at its next erase): one wrapper a window.
  if (c.Kind == tpUpDownBtn && Acdials::TabWrapperTakesUpDown(Handle)) return true;
  // end of panels
  const Acwrapperkinds::TacDialogFactory make = Acwrapperkinds::Factories(c.Kind).Dialog;
  if (!make) return true;
  if (c.ClearPaintBlock) Acdials::FrameClearPaintBlock(DialogFrame);
  // Edits, list boxes and combo boxes differ here: only a choice with RepaintIfFramed asks for the
  // cache. An edit in a dialog with the plain frame is therefore wrapped without a repaint.
  const bool repaint = c.RepaintIfFramed ? Acdials::FrameHasCache(DialogFrame) : true;
  TsSkinManager* m = DialogFrame && DialogFrame->SkinData ? DialogFrame->SkinData->GetSkinManager()
                                                          : Sskinmanager::DefaultManager;
  TacMainWnd* w = make(Handle, m, c.Section, repaint);
  if (!w) return true;
  if (c.DialogMode) w->InDialogMode = true;
  if (!WrapperList) WrapperList = new std::vector<TacMainWnd*>;
  WrapperList->push_back(w);
  Acsbutils::InitCtrlData(Handle, w->ParentHandle, w->WindowScreenRect, w->ParentScreenRect, w->WindowExtent,
                          w->PosInParent);
  if (c.VisitPanelChildren || c.ClearPanelText) {
    // Null when the window is not one of the library's controls; HostControl is then null and the
    // steps below are skipped.
    TWinControl* panel = Controls::FindControl(Handle);
    w->SkinData->HostControl = panel;
    if (panel && c.ClearPanelText) {
      panel->SetText("");
      w->SkinData->BackgroundStale = true;
    } else if (panel && m) {
      for (Integer i = 0; i < panel->ControlCount(); ++i) {
        TControl* child = panel->Controls(i);
        // Labels have no window, so the walk over handles in InitHwndControls cannot reach them;
        // their colour and transparency are set directly.
        if (auto* label = dynamic_cast<TCustomLabel*>(child)) {
          label->Font()->SetColor(m->GetGlobalFontColor());
          label->SetTransparent(true);
        } else if (auto* wc = dynamic_cast<TWinControl*>(child); wc && wc->HandleAllocated()) {
          AddControl(wc->Handle());
        }
      }
      panel->SetColor(m->GetGlobalColor());
    }
  }
  return true;
}

// Works from the inside out: a window's descendants are wrapped before the window itself. One
// without WS_CHILD is not wrapped, but its descendants are still visited.
bool TacProvider::InitHwndControls(HWND Parent) {
  for (HWND c = GetTopWindow(Parent); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!InitHwndControls(c)) return false;
    if ((GetWindowLongA(c, GWL_STYLE) & WS_CHILD) && !AddControl(c)) return false;
  }
  return true;
}

TacMainWnd* TacProvider::FindCtrlInList(HWND Handle) const {
  if (WrapperList)
    for (TacMainWnd* w : *WrapperList)
      if (w && w->WindowHandle == Handle) return w;
  return nullptr;
}

bool TacProvider::PrintHwndControls(HWND Parent, HDC DC) {
  for (HWND c = GetTopWindow(Parent); c; c = GetWindow(c, GW_HWNDNEXT)) {
    // Saved and restored around each child, so its shift of origin does not reach its siblings.
    // Shifts do add up on the way down: a child at (10, 20) holding one at (5, 5) prints the inner
    // one at (15, 25).
    const int saved = SaveDC(DC);
    RECT r{};
    GetWindowRect(c, &r);
    POINT p{r.left, r.top};
    ScreenToClient(GetParent(c), &p);
    Controls::MoveWindowOrg(DC, p.x, p.y);
    const LONG style = GetWindowLongA(c, GWL_STYLE);
    if ((style & WS_CHILD) && (style & WS_VISIBLE)) {
      // The wrapper is given the DC before WM_PRINT and null after it, so it does not hold on to a
      // DC that belongs to the caller.
      Svclutils::SendAMessage(c, Smessages::accPrintDC, reinterpret_cast<LPARAM>(DC));
      SendMessageA(c, WM_PRINT, reinterpret_cast<WPARAM>(DC), 0);
      Svclutils::SendAMessage(c, Smessages::accPrintDC, 0);
    }
    PrintHwndControls(c, DC);
    RestoreDC(DC, saved);
  }
  return false;
}
