/*
 * Runs the program's message loop and the life of its forms, from reading the form resource to
 * showing, focus, modal loops and closing. TApplication takes messages from the queue and offers
 * keys to shortcuts and controls before it dispatches them. TScreen keeps the forms in focus
 * order, and forms and data modules enter and leave its lists in their constructors and
 * destructors. Initialization must run first: it makes the two globals and installs the hooks
 * through which the lower units reach them. Finalization undoes this, the application before the
 * screen.
 */
#include "classlib/win/Forms.h"

#include <algorithm>
#include <exception>

#include "classlib/rtl/Filer.h"
#include "classlib/rtl/Trace.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Menus.h"
#include "classlib/win/Threads.h"

namespace Forms::detail {
void RegisterScrolling();  // FormsScrolling.cpp
}  // namespace Forms::detail

namespace Forms {
// Both are null before Initialization and after Finalization, which is why much of the code here
// tests them before use.
TApplication* Application = nullptr;
TScreen* Screen = nullptr;
}  // namespace Forms

using Forms::Application;
using Forms::Screen;

namespace {

// When set, it receives the message boxes in place of the screen, and its return value stands for
// the button pressed.
Forms::TMessageSink g_sink;
Forms::TInitComponentProc g_initProc = nullptr;

void AppExceptionHandler(TObject* Sender) {
  if (Application) Application->HandleException(Sender);
}

HCURSOR ScreenCursorHandle(TCursor c) {
  return Screen ? Screen->Cursors(c) : LoadCursor(nullptr, IDC_ARROW);
}
TCursor ScreenCursor() {
  return Screen ? Screen->Cursor() : crDefault;
}

// Reads the form resources of the instance's classes below RootAncestor,
// the oldest first (an inherited form adds to its ancestor's layout).
bool ReadFormResources(TComponent* Instance, TClass RootAncestor) {
  std::vector<TClass> chain;
  // The walk goes from the class up to, but not including, RootAncestor, and the reading below
  // goes backwards. For TChildForm derived from TBaseForm derived from TForm the chain is
  // TChildForm, TBaseForm, and TBaseForm's resource is read first.
  for (TClass c = Instance->ClassType(); c && c != RootAncestor; c = c->Parent) chain.push_back(c);
  bool any = false;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    AnsiString name = (*it)->Name;
    // Resources are looked up under the class name in capitals: TMainForm becomes TMAINFORM. Only
    // the letters a to z change.
    for (char& ch : name)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
    try {
      System::TTraceScope trace("form", name.c_str());
      Filer::ReadComponentRes(name, Instance);
    } catch (const EResNotFound&) {
      continue;
    }
    any = true;
  }
  return any;
}

BOOL CALLBACK DisableProc(HWND w, LPARAM lp) {
  auto* data = reinterpret_cast<std::pair<HWND, std::vector<HWND>*>*>(lp);
  // Only windows that were visible and enabled are listed, so EnableTaskWindows later leaves alone
  // those that were disabled for another reason.
  if (w != data->first && IsWindowVisible(w) && IsWindowEnabled(w)) {
    data->second->push_back(w);
    EnableWindow(w, FALSE);
  }
  return TRUE;
}

}  // namespace

// ---------------------------------------------------------------------------
namespace Forms {

void SetMessageSink(TMessageSink Sink) {
  g_sink = std::move(Sink);
}

bool MessageSinkInstalled() {
  return static_cast<bool>(g_sink);
}

int ShowMessageBox(const AnsiString& Text, const AnsiString& Caption, UINT Flags) {
  // The sink comes before the search for an owner window, so with one installed no window is
  // touched.
  if (g_sink) return g_sink(Text, Caption, Flags);
  HWND owner = Application ? Application->ActiveFormHandle() : nullptr;
  return MessageBoxA(owner, Text.c_str(), Caption.c_str(), Flags);
}

void SetInitComponentProc(TInitComponentProc Proc) {
  g_initProc = Proc;
}

bool InitInheritedComponent(TComponent* Instance, TClass RootAncestor) {
  if (!g_initProc) return false;
  bool ok = g_initProc(Instance, RootAncestor);
  // The root class itself may go without a resource, and false is returned for it. A derived class
  // must have at least one in its chain, or the construction fails here.
  if (!ok && Instance->ClassType() != RootAncestor)
    throw EResNotFound("Resource " + Instance->ClassName() + " not found");
  return ok;
}

// Disables the current thread's top-level windows except ActiveWindow and returns those it
// changed. The list belongs to one later call of EnableTaskWindows; a null ActiveWindow spares
// none.
std::vector<HWND> DisableTaskWindows(HWND ActiveWindow) {
  std::vector<HWND> list;
  std::pair<HWND, std::vector<HWND>*> data{ActiveWindow, &list};
  EnumThreadWindows(GetCurrentThreadId(), DisableProc, reinterpret_cast<LPARAM>(&data));
  return list;
}

void EnableTaskWindows(const std::vector<HWND>& List) {
  // A window may have been destroyed since it was disabled, so each handle is tested before use.
  for (HWND w : List)
    if (IsWindow(w)) EnableWindow(w, TRUE);
}

TCustomForm* GetParentForm(TControl* Control) {
  return Controls::GetParentForm(Control);
}

void Initialization() {
  // The names must stand in the order of the enum's values, since the list carries no numbers.
  Typinfo::RegisterEnum<TFormStyle>("TFormStyle", {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"});
  Typinfo::RegisterEnum<TBorderIcon>("TBorderIcon", {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"});
  Typinfo::RegisterEnum<TPosition>(
      "TPosition", {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
                    "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"});
  Typinfo::RegisterEnum<TWindowState>("TWindowState", {"wsNormal", "wsMinimized", "wsMaximized"});
  Typinfo::RegisterEnum<TTileMode>("TTileMode", {"tbHorizontal", "tbVertical"});
  Typinfo::RegisterEnum<TCloseAction>("TCloseAction", {"caNone", "caHide", "caFree", "caMinimize"});
  detail::RegisterScrolling();
  Typinfo::Register<TCustomForm>();
  // A minimised or maximised form keeps its restored bounds.
  Typinfo::Register<TForm>()
      .Prop(
          "Left", [](TCustomForm* f) { return f->RestoredBounds().Left; }, &TCustomForm::SetLeft)
      .Prop(
          "Top", [](TCustomForm* f) { return f->RestoredBounds().Top; }, &TCustomForm::SetTop)
      .Prop(
          "Width", [](TCustomForm* f) { return f->RestoredBounds().Width(); }, &TCustomForm::SetWidth)
      .Prop(
          "Height", [](TCustomForm* f) { return f->RestoredBounds().Height(); }, &TCustomForm::SetHeight)
      .Prop("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl)
      .Prop("AlphaBlend", &TCustomForm::AlphaBlend, &TCustomForm::SetAlphaBlend)
      .Default(0)
      .Prop("AlphaBlendValue", &TCustomForm::AlphaBlendValue, &TCustomForm::SetAlphaBlendValue)
      .Default(255)
      .Prop("AutoScroll", &TCustomForm::AutoScroll, &TCustomForm::SetAutoScroll)
      .Default(0)
      .Prop("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons)
      .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize}.Bits())
      .Prop("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle)
      .Default(bsSizeable)
      .Prop("BorderWidth", &TCustomForm::BorderWidth, &TCustomForm::SetBorderWidth)
      .Default(0)
      .Prop("Caption", &TCustomForm::Caption, &TCustomForm::SetCaption)
      .Prop(
          "ClientHeight", [](TCustomForm* f) { return f->RestoredClientSize().Y; },
          &TCustomForm::SetClientHeight)
      .Prop(
          "ClientWidth", [](TCustomForm* f) { return f->RestoredClientSize().X; },
          &TCustomForm::SetClientWidth)
      .Prop("Color", &TCustomForm::Color, &TCustomForm::SetColor)
      .Default(clBtnFace)
      .Prop("Constraints", &TCustomForm::Constraints, &TCustomForm::SetConstraints)
      .Prop("Enabled", &TCustomForm::Enabled, &TCustomForm::SetEnabled)
      .Default(1)
      .Prop("Font", &TCustomForm::Font, &TCustomForm::SetFont)
      .Prop("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle)
      .Default(fsNormal)
      .Prop("HorzScrollBar", &TCustomForm::HorzScrollBar, &TCustomForm::SetHorzScrollBar)
      .Prop("Icon", &TCustomForm::Icon, &TCustomForm::SetIcon)
      .Prop("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview)
      .Default(0)
      .Prop("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu)
      .Prop("OldCreateOrder", &TCustomForm::OldCreateOrder, &TCustomForm::SetOldCreateOrder)
      .Default(0)
      .Prop("ParentFont", &TCustomForm::ParentFont, &TCustomForm::SetParentFont)
      .Default(0)
      .Prop("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch)
      .Prop("PopupMenu", &TCustomForm::PopupMenu, &TCustomForm::SetPopupMenu)
      .Prop("Position", &TCustomForm::Position, &TCustomForm::SetPosition)
      .Default(poDesigned)
      .Prop("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled)
      .Default(1)
      .Prop("ShowHint", &TCustomForm::ShowHint, &TCustomForm::SetShowHint)
      .Prop("TextHeight", &TCustomForm::TextHeight, &TCustomForm::SetTextHeight)
      .Prop("TileMode", &TCustomForm::TileMode, &TCustomForm::SetTileMode)
      .Default(tbHorizontal)
      .Prop("VertScrollBar", &TCustomForm::VertScrollBar, &TCustomForm::SetVertScrollBar)
      .Prop("Visible", &TCustomForm::Visible, &TCustomForm::SetVisible)
      .Default(0)
      .Prop("WindowMenu", &TCustomForm::WindowMenu, &TCustomForm::SetWindowMenu)
      .Prop("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState)
      .Default(wsNormal)
      .Prop("OnActivate", &TCustomForm::OnActivate)
      .Prop("OnClick", &TCustomForm::OnClick)
      .Prop("OnClose", &TCustomForm::OnClose)
      .Prop("OnCloseQuery", &TCustomForm::OnCloseQuery)
      .Prop("OnCreate", &TCustomForm::OnCreate)
      .Prop("OnDblClick", &TCustomForm::OnDblClick)
      .Prop("OnDeactivate", &TCustomForm::OnDeactivate)
      .Prop("OnDestroy", &TCustomForm::OnDestroy)
      .Prop("OnHide", &TCustomForm::OnHide)
      .Prop("OnKeyDown", &TCustomForm::OnKeyDown)
      .Prop("OnKeyPress", &TCustomForm::OnKeyPress)
      .Prop("OnKeyUp", &TCustomForm::OnKeyUp)
      .Prop("OnMouseDown", &TCustomForm::OnMouseDown)
      .Prop("OnMouseMove", &TCustomForm::OnMouseMove)
      .Prop("OnMouseUp", &TCustomForm::OnMouseUp)
      .Prop("OnMouseWheel", &TCustomForm::OnMouseWheel)
      .Prop("OnMouseWheelDown", &TCustomForm::OnMouseWheelDown)
      .Prop("OnMouseWheelUp", &TCustomForm::OnMouseWheelUp)
      .Prop("OnPaint", &TCustomForm::OnPaint)
      .Prop("OnResize", &TCustomForm::OnResize)
      .Prop("OnShow", &TCustomForm::OnShow);
  Typinfo::Register<TCustomDockForm>();
  Typinfo::Register<TDataModule>()
      .Prop("OldCreateOrder", &TDataModule::OldCreateOrder, &TDataModule::SetOldCreateOrder)
      .Default(0)
      .Prop("OnCreate", &TDataModule::OnCreate)
      .Prop("OnDestroy", &TDataModule::OnDestroy);
  Typinfo::Register<TScreen>();
  Typinfo::Register<TApplication>();

  // A reader installed before this point is kept. The tests here also let a second call leave the
  // existing objects in place.
  if (!g_initProc) g_initProc = ReadFormResources;
  if (!Screen) Screen = new TScreen(nullptr);
  if (!Application) Application = new TApplication(nullptr);
  Controls::SetExceptionHandler(AppExceptionHandler);
  // WM_NULL does nothing in itself, but it ends the WaitMessage in Idle, and TApplication::WndProc
  // answers it by running the queued requests.
  Threads::SetWakeMainThread([] {
    if (Application && Application->Handle()) PostMessageA(Application->Handle(), WM_NULL, 0, 0);
  });
  Controls::SetCursorProvider(ScreenCursorHandle);
  Controls::SetScreenCursorFn(ScreenCursor);
}

void Finalization() {
  // The application goes first, because the forms it owns take themselves off the screen's lists
  // in their destructors. The global is cleared only after the object is freed, so those
  // destructors still find Application set.
  if (Application) {
    TApplication* a = Application;
    System::Free(a);
    Application = nullptr;
  }
  if (Screen) {
    TScreen* s = Screen;
    System::Free(s);
    Screen = nullptr;
  }
  // The hooks are taken out last, since freeing the forms above can still raise errors or ask for
  // a cursor.
  Controls::SetExceptionHandler(nullptr);
  Controls::SetCursorProvider(nullptr);
  Controls::SetScreenCursorFn(nullptr);
}

}  // namespace Forms

// ---------------------------------------------------------------------------
LRESULT CALLBACK MxAppWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Messages sent while the window is being created arrive before handle_ is set, and those sent
  // while it is destroyed arrive after it was cleared. Both go straight to the default procedure.
  if (!Application || Application->handle_ != wnd) return DefWindowProcA(wnd, msg, wp, lp);
  TMessage m{msg, wp, lp, 0};
  // Windows is the caller, so an exception is reported here and not allowed to unwind through it.
  try {
    Application->WndProc(m);
  } catch (...) {
    Application->HandleException(Application);
  }
  return m.Result;
}

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner), icon_(new TIcon) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  AnsiString p = path;
  // The first title is the program's file name without path and extension: C:\Apps\Editor.exe
  // gives Editor. A name without a dot is taken whole.
  size_t slash = p.find_last_of('\\');
  AnsiString name = slash == AnsiString::npos ? p : p.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  title_ = dot == AnsiString::npos ? name : name.substr(0, dot);

  // The program's icon resource "MAINICON" is the application's icon, and
  // through it every form's that has none of its own.
  HINSTANCE instance = GetModuleHandleA(nullptr);
  if (HANDLE icon = LoadImageA(instance, "MAINICON", IMAGE_ICON, 0, 0, LR_DEFAULTSIZE))
    icon_->SetHandle(static_cast<HICON>(icon));
  WNDCLASSA wc{};
  // The window class is registered once per module; a later application object finds it and goes
  // on to create its window.
  if (!GetClassInfoA(instance, "TApplication", &wc)) {
    wc.lpfnWndProc = MxAppWndProc;
    wc.hInstance = instance;
    // A shared icon: the class outlives this object.
    wc.hIcon = LoadIconA(instance, "MAINICON");
    if (!wc.hIcon) wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "TApplication";
    RegisterClassA(&wc);
  }
  // A window of no size, created without WS_VISIBLE. It serves as the owner window of the forms
  // (see CreateParams) and as the target for messages that wake the main thread.
  handle_ = CreateWindowExA(WS_EX_TOOLWINDOW, "TApplication", title_.c_str(),
                            WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0,
                            nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

TApplication::~TApplication() {
  CancelHint();
  UpdateState(csDestroying, true);
  // Cleared before the components go, so that code run by their destruction finds no main form
  // that is half freed.
  mainForm_ = nullptr;
  // The forms go before the window below, since Windows destroys owned windows together with their
  // owner.
  DestroyComponents();
  if (handle_) {
    HWND h = handle_;
    // Cleared before DestroyWindow, so that MxAppWndProc no longer passes messages to this object.
    handle_ = nullptr;
    DestroyWindow(h);
  }
  delete icon_;
}

void TApplication::Initialize() {}

void TApplication::FormCreated(TComponent* inst) {
  // The first form created becomes the main form and gets its window at once. A data module
  // created before it does not count.
  if (!mainForm_)
    if (auto* f = dynamic_cast<TCustomForm*>(inst)) {
      mainForm_ = f;
      f->HandleNeeded();
    }
}

void TApplication::CreateForm(TClass InstanceClass, TComponent*& Reference) {
  TComponent* inst = Classes::CreateComponent(InstanceClass, this);
  // Reference is written only when the construction is complete: code run during it does not see
  // the new object there, and if it throws, the old value stays.
  Reference = inst;
  FormCreated(inst);
}

void TApplication::Run() {
  if (mainForm_ && showMainForm_) {
    mainForm_->SetVisible(true);
  }
  while (!terminated_) HandleMessage();
}

void TApplication::Terminate() {
  // The flag ends the loops that test it, and the quit message wakes one that is waiting. Further
  // calls post no second message.
  if (!terminated_) PostQuitMessage(0);
  terminated_ = true;
}

// Offers a keyboard message to the program before its normal dispatch, first as a shortcut of the
// form and then to the control itself. True means the key was used up, and ProcessMessage then
// neither translates nor dispatches it.
bool TApplication::IsKeyMsg(MSG& Msg) {
  if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return false;
  HWND wnd = GetCapture();
  // Keys read by our loop while the thread is in a menu loop come from a
  // loop run inside the menu's (a modal form shown from a timer): the menu
  // keeps the capture until its own loop runs again, and the keys are for
  // the window they were sent to.
  GUITHREADINFO gui{};
  gui.cbSize = sizeof gui;
  if (!wnd || (GetGUIThreadInfo(GetCurrentThreadId(), &gui) && (gui.flags & GUI_INMENUMODE))) wnd = Msg.hwnd;
  TWinControl* c = Controls::FindVCLWindow(wnd);
  // A window that belongs to none of our controls gets its keys by the normal way.
  if (!c) return false;
  if (Msg.message == WM_KEYDOWN || Msg.message == WM_SYSKEYDOWN) {
    // Menu shortcuts of the form's main menu.
    // Shortcuts of the form's main menu and action lists.
    if (TCustomForm* f = Controls::GetParentForm(c))
      if (f->IsShortCut(static_cast<Word>(Msg.wParam), KeyDataToShiftState(Msg.lParam))) return true;
  }
  // The control gets the message shifted by CN_BASE, so it can tell this early offer from the real
  // message that may follow. A result other than 0 claims the key.
  TMessage m{CN_BASE + Msg.message, Msg.wParam, Msg.lParam, 0};
  c->WindowProc(m);
  if (m.Result != 0) return true;
  // The control may have replaced the key, and the normal dispatch then goes on with the new one.
  Msg.wParam = m.WParam;
  return false;
}

bool TApplication::ProcessMessage(MSG& Msg) {
  // True means that a message was taken from the queue, even if it was the quit message; false
  // means that the queue was empty.
  if (!PeekMessageA(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (Msg.message == WM_QUIT) {
    terminated_ = true;
    return true;
  }
  HintMessage(Msg);
  if (!IsKeyMsg(Msg) && !IsMDIMsg(Msg)) {
    TranslateMessage(&Msg);
    DispatchMessageA(&Msg);
  }
  return true;
}

void TApplication::Idle() {
  HintIdle();
  // If queued requests were run, more work may be waiting, so this round does not sleep and the
  // loop looks at the queue again.
  bool done = !Threads::CheckSynchronize();
  try {
    if (OnIdle) OnIdle(this);
    DoActionIdle();
  } catch (...) {
    HandleException(this);
  }
  // Sleeps until new input comes. The flag is tested after the handlers, since one of them may
  // have ended the program.
  if (done && !terminated_) WaitMessage();
}

void TApplication::HandleMessage() {
  MSG msg;
  if (!ProcessMessage(msg)) Idle();
}

void TApplication::ProcessMessages() {
  MSG msg;
  // Empties the queue and returns. Unlike HandleMessage it does not idle or wait, so it can be
  // called in the middle of long work.
  while (ProcessMessage(msg)) {
  }
}

void TApplication::HandleException(TObject* Sender) {
  // Works on the exception now being handled, so it must be called from inside a catch block.
  // Outside one the throw below would end the program, and the test prevents that.
  if (!std::current_exception()) return;
  try {
    // Thrown again to sort it by type. EAbort stands before Exception and is dropped without a
    // message: it ends an action silently.
    throw;
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    // An error raised while reporting an error is dropped, since the callers include window
    // procedures, which no exception may leave.
    try {
      if (OnException)
        OnException(Sender, e);
      else
        ShowException(e);
    } catch (...) {
    }
  } catch (const std::exception& e) {
    // Wrapped in our own type, so that OnException handles both kinds alike.
    Exception x(e.what());
    try {
      if (OnException)
        OnException(Sender, x);
      else
        ShowException(x);
    } catch (...) {
    }
  } catch (...) {
    try {
      ShowException(Exception("Unknown error"));
    } catch (...) {
    }
  }
}

void TApplication::ShowException(const Exception& E) {
  AnsiString msg = E.Message();
  // Adds a full stop after a last character above '.' in the code table, which takes in letters
  // and digits: File not found becomes File not found. with a stop, while a text that ends in '!'
  // or '.' stays. The cast makes characters from 128 up count as above it too.
  if (!msg.empty() && static_cast<unsigned char>(msg.back()) > '.') msg += '.';
  MessageBox(msg, Title(), MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const AnsiString& Text, const AnsiString& Caption, UINT Flags) {
  return Forms::ShowMessageBox(Text, Caption, Flags);
}

HWND TApplication::ActiveFormHandle() {
  // The thread's active window is the best owner for a message box, then the main form, and last
  // the application's own window. The main form's window is not created just for this.
  HWND w = GetActiveWindow();
  if (w) return w;
  if (mainForm_ && mainForm_->HandleAllocated()) return mainForm_->Handle();
  return handle_;
}

AnsiString TApplication::Title() const {
  return title_;
}

void TApplication::SetTitle(const AnsiString& v) {
  title_ = v;
  if (handle_) SetWindowTextA(handle_, v.c_str());
}

AnsiString TApplication::ExeName() const {
  char path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return AnsiString(path, n);
}

bool TApplication::HelpCommand(Word Command, NativeInt Data) {
  if (OnHelp) {
    bool callHelp = true;
    bool r = OnHelp(Command, Data, callHelp);
    // The handler's result counts only if it cleared callHelp. Otherwise the help file is opened
    // as if there were no handler.
    if (!callHelp) return r;
  }
  if (helpFile_.empty()) return false;
  HWND owner = mainForm_ && mainForm_->HandleAllocated() ? mainForm_->Handle() : handle_;
  return WinHelpA(owner, helpFile_.c_str(), Command, static_cast<ULONG_PTR>(Data)) != 0;
}

void TApplication::HookMainWindow(TWindowHook Hook) {
  // A hook is kept once however often it is added, so a single UnhookMainWindow is enough.
  if (std::find(hooks_.begin(), hooks_.end(), Hook) == hooks_.end()) hooks_.push_back(Hook);
}

void TApplication::UnhookMainWindow(TWindowHook Hook) {
  hooks_.erase(std::remove(hooks_.begin(), hooks_.end(), Hook), hooks_.end());
}

void TApplication::Minimize() {
  // Without a main form window nothing is minimised, but the event is still raised.
  if (mainForm_ && mainForm_->HandleAllocated()) ShowWindow(mainForm_->Handle(), SW_MINIMIZE);
  if (OnMinimize) OnMinimize(this);
}

void TApplication::Restore() {
  if (mainForm_ && mainForm_->HandleAllocated() && IsIconic(mainForm_->Handle()))
    ShowWindow(mainForm_->Handle(), SW_RESTORE);
  if (OnRestore) OnRestore(this);
}

void TApplication::BringToFront() {
  if (mainForm_ && mainForm_->HandleAllocated()) SetForegroundWindow(mainForm_->Handle());
}

void TApplication::WndProc(TMessage& M) {
  // Hooks see everything first; a copy, since a hook may unhook itself.
  std::vector<TWindowHook> hooks = hooks_;
  for (auto& h : hooks)
    if (h(M)) return;
  switch (M.Msg) {
    // Closing is the main form's decision, through its CloseQuery. The application window is not
    // destroyed by this message.
    case WM_CLOSE:
      if (mainForm_) mainForm_->Close();
      return;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of the command itself, so they are masked off before the
      // comparison.
      switch (M.WParam & 0xFFF0) {
        case SC_MINIMIZE:
          Minimize();
          return;
        case SC_RESTORE:
          Restore();
          return;
        default:
          break;
      }
      break;
    case WM_ACTIVATEAPP:
      // Set before the handlers run, so that they read the new state; the message then goes on to
      // the default procedure.
      active_ = M.WParam != 0;
      if (active_ && OnActivate) OnActivate(this);
      if (!active_ && OnDeactivate) OnDeactivate(this);
      break;
    case WM_NULL:
      // A thread queued a Synchronize request.
      Threads::CheckSynchronize();
      return;
    case WM_ENDSESSION:
      // The parameter is 0 when the end of the session was called off, and the program then runs
      // on.
      if (M.WParam) Terminate();
      return;
    default:
      break;
  }
  M.Result = DefWindowProcA(handle_, M.Msg, M.WParam, M.LParam);
}

void TApplication::SetBiDiMode(TBiDiMode v) {
  if (biDiMode_ == v) return;
  biDiMode_ = v;
  if (Screen)
    for (Integer i = 0; i < Screen->CustomFormCount(); ++i)
      Screen->CustomForms(i)->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
}

// ---------------------------------------------------------------------------
TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner), menuFont_(new TFont) {
  NONCLIENTMETRICSA ncm{};
  ncm.cbSize = sizeof ncm;
  // If the query fails, the menu font stays as TFont's constructor made it.
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0)) {
    HFONT f = CreateFontIndirectA(&ncm.lfMenuFont);
    menuFont_->SetHandle(f);
    DeleteObject(f);
  }
}

TScreen::~TScreen() {
  for (TMonitor* m : monitors_) delete m;
  delete menuFont_;
  // The cursors given to SetCursors belong to the screen; the stock ones are not in this list and
  // are not destroyed.
  for (auto& c : cursors_) DestroyCursor(c.second);
}

void TScreen::SetCursor(TCursor v) {
  if (cursor_ == v) return;
  cursor_ = v;
  if (v == crDefault) {
    // Let the window under the mouse choose its own cursor again.
    POINT p;
    GetCursorPos(&p);
    HWND w = WindowFromPoint(p);
    // Only a window of this thread is asked, so the call cannot hang on another program. The
    // message has the form of a mouse move over the client area, on which the window sets its own
    // cursor.
    if (w && GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId())
      SendMessageA(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w), MAKELONG(HTCLIENT, WM_MOUSEMOVE));
  } else {
    ::SetCursor(Cursors(v));
  }
}

HCURSOR TScreen::Cursors(TCursor Index) {
  // A cursor set by the program comes before the system's one of the same number. A number that is
  // known to neither gives the arrow, and crNone gives null, which shows no cursor.
  for (auto& c : cursors_)
    if (c.first == Index) return c.second;
  LPCSTR id = IDC_ARROW;
  switch (Index) {
    case crNone:
      return nullptr;
    case crCross:
      id = IDC_CROSS;
      break;
    case crIBeam:
      id = IDC_IBEAM;
      break;
    case crSizeNESW:
      id = IDC_SIZENESW;
      break;
    case crSizeNS:
      id = IDC_SIZENS;
      break;
    case crSizeNWSE:
      id = IDC_SIZENWSE;
      break;
    case crSizeWE:
      id = IDC_SIZEWE;
      break;
    case crUpArrow:
      id = IDC_UPARROW;
      break;
    case crHourGlass:
      id = IDC_WAIT;
      break;
    case crNo:
      id = IDC_NO;
      break;
    case crAppStart:
      id = IDC_APPSTARTING;
      break;
    case crHelp:
      id = IDC_HELP;
      break;
    case crHandPoint:
      id = IDC_HAND;
      break;
    case crSizeAll:
      id = IDC_SIZEALL;
      break;
    default:
      break;
  }
  return LoadCursorA(nullptr, id);
}

void TScreen::SetCursors(TCursor Index, HCURSOR Handle) {
  for (auto& c : cursors_)
    if (c.first == Index) {
      // The screen takes over Handle and destroys the one it replaces, so the caller must not go
      // on using either as its own.
      DestroyCursor(c.second);
      c.second = Handle;
      return;
    }
  cursors_.push_back({Index, Handle});
}

Integer TScreen::Width() const {
  return GetSystemMetrics(SM_CXSCREEN);
}
Integer TScreen::Height() const {
  return GetSystemMetrics(SM_CYSCREEN);
}
Integer TScreen::DesktopLeft() const {
  return DesktopRect().Left;
}
Integer TScreen::DesktopTop() const {
  return DesktopRect().Top;
}
Integer TScreen::DesktopWidth() const {
  return DesktopRect().Width();
}
Integer TScreen::DesktopHeight() const {
  return DesktopRect().Height();
}
Integer TScreen::PixelsPerInch() const {
  return Graphics::ScreenPixelsPerInch();
}
Integer TScreen::FormCount() const {
  Integer n = 0;
  // The list also holds forms that derive from TCustomForm but not from TForm, so this count can
  // be smaller than CustomFormCount.
  for (TCustomForm* f : forms_)
    if (f->Is<TForm>()) ++n;
  return n;
}
TForm* TScreen::Forms(Integer Index) const {
  Integer n = Index;
  if (Index >= 0)
    for (TCustomForm* f : forms_)
      if (f->Is<TForm>() && n-- == 0) return static_cast<TForm*>(f);
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}
TCustomForm* TScreen::CustomForms(Integer Index) const {
  if (Index < 0 || Index >= CustomFormCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return forms_[static_cast<size_t>(Index)];
}
void TScreen::MoveFormToFocusFront(TCustomForm* Form) {
  auto it = std::find(forms_.begin(), forms_.end(), Form);
  // An unknown form is not added here: forms enter the list in their constructor only.
  if (it == forms_.end() || it == forms_.begin()) return;
  forms_.erase(it);
  forms_.insert(forms_.begin(), Form);
}
void TScreen::SetActiveForm(TCustomForm* Form) {
  // The order is updated even if the form is already the active one. Null means that no form is
  // active and leaves the order as it is.
  if (Form) MoveFormToFocusFront(Form);
  if (activeForm_ == Form) return;
  activeForm_ = Form;
  if (OnActiveFormChange) OnActiveFormChange(this);
}
void TScreen::SetActiveControl(TWinControl* Control) {
  if (activeControl_ == Control) return;
  activeControl_ = Control;
  if (OnActiveControlChange) OnActiveControlChange(this);
}
void TScreen::FormGone(TCustomForm* Form) {
  // Called by the form's destructor, so nothing in the screen may point to the form or its
  // controls afterwards.
  forms_.erase(std::remove(forms_.begin(), forms_.end(), Form), forms_.end());
  if (activeControl_ && (activeControl_ == Form || Form->ContainsControl(activeControl_)))
    activeControl_ = nullptr;
  if (activeForm_ == Form) {
    activeForm_ = nullptr;
    // The event tells that no form is active now. It is not raised while the screen itself is
    // being destroyed.
    if (!ComponentState().Contains(csDestroying) && OnActiveFormChange) OnActiveFormChange(this);
  }
}
TDataModule* TScreen::DataModules(Integer Index) const {
  if (Index < 0 || Index >= DataModuleCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return dataModules_[static_cast<size_t>(Index)];
}

// ---------------------------------------------------------------------------
TCustomForm::TCustomForm(TComponent* AOwner)
    : TScrollingWinControl(AOwner), canvas_(new TControlCanvas), icon_(new TIcon) {
  controlStyle_ = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  visible_ = false;
  autoScroll_ = false;
  color_ = clBtnFace;
  parentColor_ = false;
  brush_->SetColor(color_);
  parentFont_ = false;
  canvas_->SetControl(this);
  width_ = 320;
  height_ = 240;
  // Stays set until AfterConstruction has read the resource; ReadEnded and SetFormStyle test it to
  // hold back the showing.
  formState_ = {fsCreating};
  pixelsPerInch_ = Graphics::ScreenPixelsPerInch();
  if (Application) biDiMode_ = Application->BiDiMode();
  // A new form joins at the end, behind the forms that have had the focus.
  if (Screen) Screen->forms_.push_back(this);
}

// The int has no meaning as a value: it selects the constructor for a form built in code, for
// which AfterConstruction reads no resource.
TCustomForm::TCustomForm(TComponent* AOwner, int) : TCustomForm(AOwner) {
  createNew_ = true;
}

TCustomForm::~TCustomForm() {
  // Freed by delete, the form still has its windows here: destroying a
  // focused child gives the form the focus, which must not make a form on
  // its way out the screen's active one again.
  leaving_ = true;
  if (handle_) DestroyHandle();
  // The window is gone by now, so no message can bring the form back into the screen's fields
  // after this call.
  if (Screen) Screen->FormGone(this);
  if (Application && Application->mainForm_ == this) Application->mainForm_ = nullptr;
  delete canvas_;
  canvas_ = nullptr;
  delete icon_;
}

void TCustomForm::AfterConstruction() {
  TScrollingWinControl::AfterConstruction();
  if (!createNew_ && !resourceRead_) {
    // Set before the reading starts, because ReadEnded tests it while the resource is being read.
    resourceRead_ = true;
    Forms::InitInheritedComponent(this, TForm::StaticClass());
  }
  // The form counts as made before OnCreate runs, so a change of style in the handler takes effect
  // at once.
  formState_.Exclude(fsCreating);
  // An error in the handler is reported, and the form lives on as far as it was set up.
  try {
    if (OnCreate) OnCreate(this);
  } catch (...) {
    if (Application) Application->HandleException(this);
  }
  // MDI children always show; so does a form its resource made visible.
  if (formStyle_ == fsMDIChild && !visible_)
    SetVisible(true);
  else if (visible_ && !showing_)
    UpdateControlState();
}

void TCustomForm::GetChildren(TGetChildProc Proc, TComponent* Root) {
  TScrollingWinControl::GetChildren(Proc, Root);
  // The inherited call passes on the child controls; this adds the owned components that have no
  // parent, such as menus and timers.
  Forms::OwnedWithoutParent(this, Proc, Root);
}

void TCustomForm::ReadEnded() {
  // Being made from its resource: it shows after OnCreate (AfterConstruction).
  if (formState_.Contains(fsCreating) && resourceRead_) return;
  TScrollingWinControl::ReadEnded();
}

void Forms::OwnedWithoutParent(TComponent* Instance, TGetChildProc Proc, TComponent* Root) {
  // Only the root lists its parentless components. A form nested in another one being streamed
  // would otherwise add its own to the outer stream.
  if (Instance != Root) return;
  for (Integer i = 0; i < Instance->ComponentCount(); ++i) {
    TComponent* c = Instance->Components(i);
    if (!c->HasParent()) Proc(c);
  }
}

void TCustomForm::BeforeDestruction() {
  try {
    // Raised before the destructor starts, while the form, its controls and its window can still
    // be used.
    if (OnDestroy) OnDestroy(this);
  } catch (...) {
    if (Application) Application->HandleException(this);
  }
  TScrollingWinControl::BeforeDestruction();
}

void TCustomForm::SetClientSize(Integer W, Integer H) {
  // While loading, the size is applied now and also remembered, because properties read later,
  // such as the menu, can change the frame. Loaded applies it again.
  if (ComponentState().Contains(csLoading)) {
    pendingClientWidth_ = W;
    pendingClientHeight_ = H;
  }
  TScrollingWinControl::SetClientSize(W, H);
}

void TCustomForm::Loaded() {
  if (pendingClientWidth_ >= 0) {
    // The menu is known now: it takes its share of the height.
    Integer w = pendingClientWidth_, h = pendingClientHeight_;
    // Back to -1, which means that no size is waiting, so that a later load does not apply an old
    // one.
    pendingClientWidth_ = pendingClientHeight_ = -1;
    TScrollingWinControl::SetClientSize(w, h);
  }
  TScrollingWinControl::Loaded();
  // SetActiveControl accepts a control unchecked while loading, as its parent may not be set yet.
  // The check is made up for here.
  if (activeControl_ && !ContainsControl(activeControl_)) activeControl_ = nullptr;
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TScrollingWinControl::Notification(AComponent, Operation);
  // These pointers do not own what they point to, so each is cleared when its component goes. For
  // the menus the setters also update the window.
  if (Operation == opRemove) {
    if (AComponent == menu_) SetMenu(nullptr);
    if (AComponent == windowMenu_) SetWindowMenu(nullptr);
    if (AComponent == activeControl_) activeControl_ = nullptr;
    if (AComponent == focusedControl_) focusedControl_ = nullptr;
  }
}

void TCustomForm::CreateParams(TCreateParams& P) {
  TScrollingWinControl::CreateParams(P);
  // The inherited style is that of a child control. A form starts as a top-level window, and the
  // MDI and docked cases below turn it back into a child.
  P.Style &= ~static_cast<DWORD>(WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP);
  P.Style |= WS_CLIPCHILDREN;
  P.ExStyle = 0;
  // For a top-level window this is the owner: the form stays above the application window and is
  // destroyed with it.
  P.WndParent = Application ? Application->Handle() : nullptr;
  switch (borderStyle_) {
    case bsNone:
      P.Style |= WS_POPUP;
      break;
    case bsSingle:
    case bsToolWindow:
      P.Style |= WS_CAPTION | WS_BORDER;
      break;
    case bsSizeable:
    case bsSizeToolWin:
      P.Style |= WS_CAPTION | WS_THICKFRAME;
      break;
    case bsDialog:
      P.Style |= WS_POPUP | WS_CAPTION;
      P.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      break;
  }
  if (borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin) P.ExStyle |= WS_EX_TOOLWINDOW;
  if (borderStyle_ != bsNone) {
    if (borderIcons_.Contains(biSystemMenu)) P.Style |= WS_SYSMENU;
    // Of the framed styles only bsSingle and bsSizeable get the minimise and maximise boxes.
    if (borderStyle_ != bsDialog && borderStyle_ != bsToolWindow && borderStyle_ != bsSizeToolWin) {
      if (borderIcons_.Contains(biMinimize)) P.Style |= WS_MINIMIZEBOX;
      if (borderIcons_.Contains(biMaximize)) P.Style |= WS_MAXIMIZEBOX;
    }
    if (borderIcons_.Contains(biHelp)) P.ExStyle |= WS_EX_CONTEXTHELP;
  }
  if (formStyle_ == fsStayOnTop) P.ExStyle |= WS_EX_TOPMOST;
  // Windows sends double-click messages only to classes with this style.
  P.WindowClass.style = CS_DBLCLKS;
  if (formStyle_ == fsMDIChild) {
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    // An MDI child needs a main form of style fsMDIForm that is not the child itself, or the
    // window cannot be created.
    if (!main || main->FormStyle() != fsMDIForm || main == this)
      throw EInvalidOperation("No MDI forms are currently active");
    // The client window, the parent of the children, is made in the main form's CreateWnd, so that
    // window must exist first.
    main->HandleNeeded();
    if (!main->ClientHandle()) throw EInvalidOperation("No MDI forms are currently active");
    P.Style = (P.Style & ~static_cast<DWORD>(WS_POPUP)) | WS_CHILD | WS_CLIPSIBLINGS;
    P.ExStyle |= WS_EX_MDICHILD;
    P.WndParent = main->ClientHandle();
    // The system places or sizes the child only where Position leaves it open; the other values
    // keep the form's own numbers.
    if (position_ == poDefault || position_ == poDefaultPosOnly) P.X = P.Y = CW_USEDEFAULT;
    if (position_ == poDefault || position_ == poDefaultSizeOnly) P.Width = P.Height = CW_USEDEFAULT;
  } else if (parent_) {
    // Docked (or placed) in another control: a child window there.
    P.Style = (P.Style & ~static_cast<DWORD>(WS_POPUP)) | WS_CHILD | WS_CLIPSIBLINGS;
    P.ExStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
    P.WndParent = parent_->Handle();
  }
}

void TCustomForm::CreateWnd() {
  TScrollingWinControl::CreateWnd();
  // Dialog frames show no icon.
  if (borderStyle_ != bsDialog)
    SendMessageA(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(GetIconHandle()));
  if (menu_) {
    menu_->SetWindowHandle(handle_);
    // A child window has no menu bar: an MDI child's menu is merged.
    if (formStyle_ != fsMDIChild) ::SetMenu(handle_, menu_->Handle());
  }
  if (formStyle_ == fsMDIForm) CreateClient();
  // The layered style is not part of CreateParams, so each new window gets it here.
  if (alphaBlend_) SetAlphaBlend(true);
}

HICON TCustomForm::GetIconHandle() const {
  // The form's own icon comes first, then the application's, then the system's stock icon, so the
  // result does not depend on an icon being set.
  if (icon_->Handle()) return icon_->Handle();
  if (Application && Application->Icon()->Handle()) return Application->Icon()->Handle();
  return LoadIcon(nullptr, IDI_APPLICATION);
}

void TCustomForm::SetIcon(TIcon* v) {
  icon_->Assign(v);
  if (handle_ && borderStyle_ != bsDialog)
    SendMessageA(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(GetIconHandle()));
}

bool TCustomForm::WindowHasMenu() const {
  // A menu with no items shows no bar and takes no height, and an MDI child has none of its own.
  return formStyle_ != fsMDIChild && menu_ != nullptr && menu_->Items()->Count() > 0;
}

void TCustomForm::SetBorderStyle(TFormBorderStyle v) {
  if (borderStyle_ == v) return;
  borderStyle_ = v;
  // The frame styles are chosen in CreateParams, so the change takes effect through a new window.
  RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons v) {
  if (borderIcons_ == v) return;
  borderIcons_ = v;
  RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle v) {
  if (formStyle_ == v) return;
  bool wasTop = formStyle_ == fsStayOnTop;
  bool mdi = v == fsMDIChild || v == fsMDIForm || formStyle_ == fsMDIChild || formStyle_ == fsMDIForm;
  formStyle_ = v;
  frameKnown_ = false;
  if (mdi) {
    // The window is of another kind now.
    // Made a child at run time, it is placed by the system; a form file
    // says its own Position (poDesigned is left out of it), in any order.
    if (v == fsMDIChild && position_ == poDesigned && !ComponentState().Contains(csLoading))
      position_ = poDefault;
    RecreateWnd();
    // MDI children always show.
    if (v == fsMDIChild && !ComponentState().Contains(csLoading) && !formState_.Contains(fsCreating))
      SetVisible(true);
    return;
  }
  // Staying on top can be switched on a living window. If neither the old nor the new style is
  // fsStayOnTop, there is nothing to change.
  if (handle_ && (wasTop || v == fsStayOnTop))
    SetWindowPos(handle_, v == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

TWindowState TCustomForm::WindowState() const {
  // The user can minimise or maximise the window without passing through SetWindowState, so the
  // window is asked first and the field is only the fallback.
  if (handle_) {
    if (IsIconic(handle_)) return wsMinimized;
    if (IsZoomed(handle_)) return wsMaximized;
    // A window not shown yet takes its state when it shows.
    if (showing_) return wsNormal;
  }
  return windowState_;
}

TRect TCustomForm::RestoredBounds() {
  TRect r = BoundsRect();
  if (!handle_ || (!IsIconic(handle_) && !IsZoomed(handle_))) return r;
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  if (!GetWindowPlacement(handle_, &wp)) return r;
  r = {wp.rcNormalPosition.left, wp.rcNormalPosition.top, wp.rcNormalPosition.right,
       wp.rcNormalPosition.bottom};
  // A top-level window's placement counts from the work area.
  const LONG_PTR ex = GetWindowLongPtrA(handle_, GWL_EXSTYLE);
  if (!(GetWindowLongPtrA(handle_, GWL_STYLE) & WS_CHILD) && !(ex & WS_EX_TOOLWINDOW)) {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (GetMonitorInfoA(MonitorFromWindow(handle_, MONITOR_DEFAULTTONEAREST), &mi)) {
      // With a taskbar 40 pixels high at the top of the screen, rcWork.top is 40 and rcMonitor.top
      // is 0. A stored top of 100 then means 140 on the screen.
      const Integer dx = mi.rcWork.left - mi.rcMonitor.left, dy = mi.rcWork.top - mi.rcMonitor.top;
      r = {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
    }
  }
  return r;
}

TPoint TCustomForm::RestoredClientSize() {
  if (!handle_ || (!IsIconic(handle_) && !IsZoomed(handle_))) return {ClientWidth(), ClientHeight()};
  // The frame of the window as restored: its style without the state.
  RECT frame{0, 0, 0, 0};
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(handle_, GWL_STYLE)) &
                      ~static_cast<DWORD>(WS_MINIMIZE | WS_MAXIMIZE);
  // Adjusting an empty rectangle gives the frame alone. If it comes back as -8, -31, 8, 8, the
  // frame takes 16 by 39, and restored bounds of 416 by 339 leave a client area of 400 by 300.
  AdjustWindowRectEx(&frame, style, !(style & WS_CHILD) && ::GetMenu(handle_) != nullptr,
                     static_cast<DWORD>(GetWindowLongPtrA(handle_, GWL_EXSTYLE)));
  const TRect r = RestoredBounds();
  return {std::max<Integer>(0, r.Width() - (frame.right - frame.left)),
          std::max<Integer>(0, r.Height() - (frame.bottom - frame.top))};
}

void TCustomForm::SetWindowState(TWindowState v) {
  windowState_ = v;
  if (handle_ && showing_) {
    // Indexed by TWindowState, so the commands must stand in the order normal, minimised,
    // maximised. Before the form shows, only the field is set and CMShowingChanged uses it.
    static const int cmd[] = {SW_SHOWNORMAL, SW_MINIMIZE, SW_SHOWMAXIMIZED};
    ShowWindow(handle_, cmd[v]);
  }
}

void TCustomForm::SetMenu(TMainMenu* v) {
  frameKnown_ = false;  // the menu bar is part of the frame
  if (menu_ == v) return;
  // The old menu stops reporting its end to this form before the new one starts, so Notification
  // hears only of the menu in use.
  if (menu_) menu_->RemoveFreeNotification(this);
  menu_ = v;
  if (v) v->FreeNotification(this);
  if (v) v->SetWindowHandle(handle_);
  // An MDI child has no menu bar; its menu appears in the main form's, and only while the child is
  // the active one.
  if (handle_ && formStyle_ == fsMDIChild) {
    if (active_) MergeMenu(true);
  } else if (handle_ && !(v && MDISetMenu(v->Handle()))) {
    if (!v) MDIBarGoes(GetMenu(handle_));
    ::SetMenu(handle_, v ? v->Handle() : nullptr);
    DrawMenuBar(handle_);
  }
}

void TCustomForm::SetAlphaBlend(bool v) {
  alphaBlend_ = v;
  if (!handle_) return;
  LONG_PTR ex = GetWindowLongPtrA(handle_, GWL_EXSTYLE);
  if (v) {
    // The window must have the layered style before it accepts an alpha value.
    SetWindowLongPtrA(handle_, GWL_EXSTYLE, ex | WS_EX_LAYERED);
    SetLayeredWindowAttributes(handle_, 0, alphaBlendValue_, LWA_ALPHA);
  } else if (ex & WS_EX_LAYERED) {
    SetWindowLongPtrA(handle_, GWL_EXSTYLE, ex & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
  }
}

void TCustomForm::SetAlphaBlendValue(Byte v) {
  alphaBlendValue_ = v;
  if (alphaBlend_ && handle_) SetLayeredWindowAttributes(handle_, 0, v, LWA_ALPHA);
}

void TCustomForm::SetActiveControl(TWinControl* v) {
  if (activeControl_ == v) return;
  // Not even from a form file: the form would hand the focus to itself.
  if (v == this) throw EInvalidOperation("A form cannot be its own active control");
  // While loading, the control may not yet have its parent or window, so the checks wait. Later a
  // control must be inside this form and able to take the focus, or the old one stays and an error
  // is raised.
  if (v && !ComponentState().Contains(csLoading)) {
    if (v == this || !ContainsControl(v) || !v->CanFocus())
      throw EInvalidOperation("Cannot focus a disabled or invisible window");
  }
  activeControl_ = v;
  // Before the form shows, the choice is only remembered; CMShowingChanged and WMActivate give it
  // the focus later.
  if (v && showing_ && !ComponentState().Contains(csLoading)) SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* Control) {
  if (!Control->CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  if (Control != this) activeControl_ = Control;
  if (showing_) {
    if (Control == this) {
      ::SetFocus(handle_);
      if (GetFocus() == handle_) Perform(CM_UIACTIVATE, 0, 0);
    } else {
      SetWindowFocus();
    }
  }
}

void TCustomForm::SetWindowFocus() {
  // If the chosen control is disabled or hidden, the form itself takes the focus, so that keys
  // still arrive in this window.
  TWinControl* c = activeControl_ && activeControl_->CanFocus() ? activeControl_ : this;
  HWND h = c->Handle();
  ::SetFocus(h);
  // Windows may refuse the focus, or a handler may move it on, so the control is told only if it
  // really has it.
  if (GetFocus() == h) c->Perform(CM_UIACTIVATE, 0, 0);
}

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  TWinControl* old = focusedControl_;
  focusedControl_ = Control;
  if (Control != this) activeControl_ = Control;
  // A form in its destructor still records its own fields but no longer touches the screen's.
  if (Screen && !leaving_) {
    Screen->SetActiveForm(this);
    Screen->SetActiveControl(Control);
  }
  // The order is fixed: the old control drops what it has open, then it is left, then the new one
  // is entered, and last the change is announced. focusedControl_ already holds the new control
  // while these handlers run. The form itself gets neither CM_EXIT for its children nor CM_ENTER
  // here.
  if (old != Control) {
    if (old && old != this && ContainsControl(old))
      old->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Control));
    if (old && ContainsControl(old)) old->Perform(CM_EXIT, 0, 0);
    if (Control && Control != this) Control->Perform(CM_ENTER, 0, 0);
    // The form first (a scrolling form brings the control into view), then
    // down the tree.
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
  }
  return true;
}

void TCustomForm::ControlRemoved(TControl* Control) {
  // Walks up through the parents, so removing a panel also clears a pointer to an edit that sits
  // on it. The parent links must still be in place when this runs.
  auto inside = [Control](TControl* c) {
    for (; c; c = c->Parent())
      if (c == Control) return true;
    return false;
  };
  if (activeControl_ && inside(activeControl_)) activeControl_ = nullptr;
  if (focusedControl_ && inside(focusedControl_)) focusedControl_ = nullptr;
  if (Screen && Screen->activeControl_ && inside(Screen->activeControl_)) Screen->activeControl_ = nullptr;
}

bool TCustomForm::CanFocus() {
  return visible_ && enabled_;
}

void TCustomForm::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  SetWindowFocus();
}

void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
}

void TCustomForm::ApplyPosition() {
  if (positioned_) return;
  // Position is applied once, at the first showing. After that the form stays where the user or
  // the program put it.
  positioned_ = true;
  switch (position_) {
    case poScreenCenter:
    case poDesktopCenter: {
      TRect wa = Screen ? Screen->WorkAreaRect() : TRect{0, 0, 800, 600};
      // In a work area of 1920 by 1040 at 0, 0 a form of 400 by 300 goes to 760, 370.
      SetBounds(wa.Left + (wa.Width() - width_) / 2, wa.Top + (wa.Height() - height_) / 2, width_, height_);
      break;
    }
    case poMainFormCenter:
    case poOwnerFormCenter: {
      TCustomForm* ref = nullptr;
      // An owner that is not a form gives null here, and the main form is used in its place. A
      // form with neither, or the main form itself, keeps its position.
      if (position_ == poOwnerFormCenter) ref = dynamic_cast<TCustomForm*>(Owner());
      if (!ref && Application) ref = Application->MainForm();
      if (ref && ref != this)
        SetBounds(ref->Left() + (ref->Width() - width_) / 2, ref->Top() + (ref->Height() - height_) / 2,
                  width_, height_);
      break;
    }
    default:
      break;
  }
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}
void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}
void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}
void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

void TCustomForm::PaintWindow(HDC DC) {
  // The canvas may hold a device context of its own from drawing outside a paint message; it is
  // let go before the one for this painting is set.
  canvas_->FreeHandle();
  canvas_->Lock();
  canvas_->SetHandle(DC);
  try {
    Paint();
  } catch (...) {
    // DC is valid only during this call, so the canvas must forget it, and the lock must be
    // released, on both ways out.
    canvas_->SetHandle(nullptr);
    canvas_->Unlock();
    throw;
  }
  canvas_->SetHandle(nullptr);
  canvas_->Unlock();
}

void TCustomForm::CMShowingChanged(TMessage&) {
  // Changing Visible in OnShow or OnHide would lead back into this method, with the window in
  // neither state.
  if (formState_.Contains(fsShowing)) throw EInvalidOperation("Cannot change Visible in OnShow or OnHide");
  formState_.Include(fsShowing);
  try {
    if (showing_) {
      try {
        // OnShow runs before the form is placed and visible, so a size set in the handler is the
        // one that gets centred. An error in it does not stop the showing.
        DoShow();
      } catch (...) {
        if (Application) Application->HandleException(this);
      }
      ApplyPosition();
      static const int cmd[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
      HWND client = formStyle_ == fsMDIChild ? GetParent(handle_) : nullptr;
      if (client) {
        // Beside a maximised child a new one comes maximised too.
        auto active = reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
        if (active && active != handle_ && IsZoomed(active)) windowState_ = wsMaximized;
      }
      ShowWindow(handle_, cmd[windowState_]);
      // Showing does not activate a child window: the client does.
      if (client) {
        SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(handle_), 0);
        SendMessageA(client, WM_MDIREFRESHMENU, 0, 0);
      }
      if (formStyle_ == fsStayOnTop) SetWindowPos(handle_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      if (activeControl_ && activeControl_->CanFocus()) {
        SetWindowFocus();
      } else if (TWinControl* first = FindNextControl(nullptr, true, true, false)) {
        ::SetFocus(first->Handle());
      }
    } else {
      try {
        DoHide();
      } catch (...) {
        if (Application) Application->HandleException(this);
      }
      // Hidden, it keeps the state it had and shows in it again.
      if (handle_)
        windowState_ = IsIconic(handle_) ? wsMinimized : IsZoomed(handle_) ? wsMaximized : wsNormal;
      ShowWindow(handle_, SW_HIDE);
    }
  } catch (...) {
    // The mark must go on this way too, or the form could never be shown or hidden again.
    formState_.Exclude(fsShowing);
    throw;
  }
  formState_.Exclude(fsShowing);
}

bool TCustomForm::CloseQuery() {
  bool can = true;
  if (OnCloseQuery) OnCloseQuery(this, can);
  return can;
}

void TCustomForm::SetModalResult(TModalResult v) {
  modalResult_ = v;
  WakeModalLoop();
}

void TCustomForm::WakeModalLoop() {
  // Set while handling a message another thread or program sent, the result
  // is seen only when the modal loop's next wait ends; a posted message ends
  // it, or the form stays up until the next input.
  if (modalResult_ != mrNone && formState_.Contains(fsModal) && handle_) PostMessageA(handle_, WM_NULL, 0, 0);
}

void TCustomForm::Close() {
  // A modal form is not hidden from here. The result ends the wait, and the loop in ShowModal then
  // asks CloseQuery and OnClose.
  if (formState_.Contains(fsModal)) {
    modalResult_ = mrCancel;
    WakeModalLoop();
    return;
  }
  if (!CloseQuery()) return;
  // Closing an MDI child frees it, as closing the main form does.
  TCloseAction action = formStyle_ == fsMDIChild ? caFree : caHide;
  bool isMain = Application && Application->MainForm() == this;
  // OnClose sees caFree as the proposal for the main form. Unless it sets caNone, the program
  // ends, whatever other action it chose.
  if (isMain) action = caFree;
  DoClose(action);
  if (action == caNone) return;
  if (isMain) {
    Application->Terminate();
  } else if (action == caHide) {
    Hide();
  } else if (action == caMinimize) {
    SetWindowState(wsMinimized);
  } else {
    Release();
  }
}

void TCustomForm::Release() {
  // Posted and not done at once, since the call often comes from one of the form's own handlers,
  // which must return before the object goes. Handle() makes a window if there is none, so that
  // the message has a target.
  PostMessageA(Handle(), CM_RELEASE, 0, 0);
}

void TCustomForm::CMRelease(TMessage&) {
  System::Free(this);
}

TModalResult TCustomForm::ShowModal() {
  // The loop below shows and hides the form itself, so it must start hidden, enabled and not
  // already in such a loop.
  if (visible_ || !enabled_ || formState_.Contains(fsModal) || formStyle_ == fsMDIChild)
    throw EInvalidOperation("Cannot make a visible window modal");
  // A drag or an open menu in another window holds the mouse and would keep it from the modal
  // form.
  if (HWND cap = GetCapture()) SendMessageA(cap, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  formState_.Include(fsModal);
  HWND activeWindow = GetActiveWindow();
  TCursor saveCursor = Screen ? Screen->Cursor() : crDefault;
  if (Screen) Screen->SetCursor(crDefault);
  // The form is still hidden and DisableProc passes over hidden windows, so it stays enabled
  // although null spares none.
  std::vector<HWND> disabled = Forms::DisableTaskWindows(nullptr);
  TModalResult result = mrNone;
  // Runs on both ways out. The windows are enabled before the old one is activated, so that it can
  // take input at once.
  auto restore = [&]() {
    Forms::EnableTaskWindows(disabled);
    if (activeWindow && IsWindow(activeWindow)) SetActiveWindow(activeWindow);
    formState_.Exclude(fsModal);
    if (Screen) Screen->SetCursor(saveCursor);
  };
  try {
    Show();
    try {
      SendMessageA(handle_, CM_ACTIVATE, 0, 0);
      // A result set before this point, in OnShow too, is dropped, and the loop runs at least
      // once.
      modalResult_ = mrNone;
      do {
        Application->HandleMessage();
        if (Application->Terminated()) {
          // When the program is ending the form is not asked, so CloseQuery cannot hold it up.
          modalResult_ = mrCancel;
        } else if (modalResult_ != mrNone) {
          // A button or Close asked to end the loop: ask the form.
          TCloseAction action = caNone;
          // A button that sets mrOk arrives here. If OnCloseQuery refuses or OnClose chooses
          // caNone, the result goes back to mrNone and the form stays open; otherwise the caller
          // gets mrOk.
          if (CloseQuery()) {
            action = caHide;
            DoClose(action);
          }
          if (action == caNone)
            modalResult_ = mrNone;
          else if (action == caFree)
            Release();
        }
      } while (modalResult_ == mrNone);
      result = modalResult_;
      SendMessageA(handle_, CM_DEACTIVATE, 0, 0);
      // If another window became active meanwhile, the user's choice stands and the earlier window
      // is not brought back.
      if (GetActiveWindow() != handle_) activeWindow = nullptr;
    } catch (...) {
      Hide();
      throw;
    }
    // Hidden while the other windows are still disabled; restore then enables them.
    Hide();
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return result;
}

void TCustomForm::WMClose(TMessage&) {
  Close();
}

void TCustomForm::WMCommand(TMessage& M) {
  // With no control handle in LParam, a high word of 0 means a menu and 1 an accelerator key.
  // Other commands come from controls and go to the inherited handler.
  if (M.LParam == 0 && HIWORD(M.WParam) <= 1) {
    if (Menus::DispatchCommand(LOWORD(M.WParam))) return;
  }
  MX_INHERITED(M);
}

void TCustomForm::WMDrawItem(TMessage& M) {
  const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(M.LParam);
  // Windows sends the drawing of owner-drawn menu items to the window that owns the menu. Only
  // those go to Menus; controls are handled by the inherited code.
  if (d && d->CtlType == ODT_MENU && Menus::DrawItem(*d)) {
    M.Result = 1;
    return;
  }
  MX_INHERITED(M);
}

void TCustomForm::WMMeasureItem(TMessage& M) {
  auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(M.LParam);
  if (mi && mi->CtlType == ODT_MENU && Menus::MeasureItem(*mi)) {
    M.Result = 1;
    return;
  }
  MX_INHERITED(M);
}

void TCustomForm::WMInitMenuPopup(TMessage& M) {
  Menus::DispatchPopup(reinterpret_cast<HMENU>(M.WParam));
  DefaultHandler(M);
}

void TCustomForm::WMSysCommand(TMessage& M) {
  DefaultHandler(M);
}

void TCustomForm::WMActivate(TMessage& M) {
  active_ = LOWORD(M.WParam) != WA_INACTIVE;
  if (active_) {
    if (Screen && !leaving_) Screen->SetActiveForm(this);
    // Only a control that already has its window is focused here, so activation creates none.
    if (activeControl_ && activeControl_->CanFocus() && activeControl_->HandleAllocated()) {
      SetWindowFocus();
      M.Result = 0;
      if (OnActivate) OnActivate(this);
      // The default handling of this message would give the focus to the form's own window and
      // take it from the control just focused, so it is left out.
      return;
    }
    if (OnActivate) OnActivate(this);
  } else if (OnDeactivate && !ComponentState().Contains(csDestroying)) {
    // A form being freed loses the activation after its OnDestroy, with its
    // children's windows already gone: a handler (one that hides the form)
    // would make them again only to have them destroyed.
    OnDeactivate(this);
  }
  DefaultHandler(M);
}

void TCustomForm::CMActivate(TMessage&) {}

void TCustomForm::CMBiDiModeChanged(TMessage& M) {
  MX_INHERITED(M);
  if (menu_) menu_->ParentBiDiModeChanged();
}

void TCustomForm::CMDeactivate(TMessage&) {}

void TCustomForm::CMDialogKey(TMessage& M) {
  // GetKeyState is negative while a key is down, so this whole block applies only with Alt up.
  if (GetKeyState(VK_MENU) >= 0) {
    switch (M.WParam) {
      case VK_TAB:
        if (GetKeyState(VK_CONTROL) >= 0) {
          // Tab goes forward through the form's controls, Shift+Tab backward. Ctrl+Tab is left to
          // the inherited handler.
          SelectNext(activeControl_, GetKeyState(VK_SHIFT) >= 0, true);
          M.Result = 1;
          return;
        }
        break;
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN:
        if (activeControl_ && activeControl_->Parent()) {
          // The arrows move among the controls of the same parent, such as the radio buttons of a
          // group: right and down go forward, left and up back.
          activeControl_->Parent()->SelectNext(activeControl_, M.WParam == VK_RIGHT || M.WParam == VK_DOWN,
                                               false);
          M.Result = 1;
          return;
        }
        break;
      default:
        break;
    }
  }
  MX_INHERITED(M);
}

// ---------------------------------------------------------------------------
TDataModule::TDataModule(TComponent* AOwner) : TComponent(AOwner) {
  if (Screen) Screen->dataModules_.push_back(this);
}

// As with the forms, the int selects the constructor that reads no resource.
TDataModule::TDataModule(TComponent* AOwner, int) : TDataModule(AOwner) {
  createNew_ = true;
}

TDataModule::~TDataModule() {
  if (Screen) {
    auto& d = Screen->dataModules_;
    // Without this the screen would go on listing a data module that is gone.
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
  }
}

void TDataModule::AfterConstruction() {
  TComponent::AfterConstruction();
  // Done before OnCreate, so that the handler finds the components of the resource in place.
  if (!createNew_) Forms::InitInheritedComponent(this, TDataModule::StaticClass());
  try {
    if (OnCreate) OnCreate(this);
  } catch (...) {
    if (Application) Application->HandleException(this);
  }
}

void TDataModule::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // A data module has no child controls, so the owned components without a parent are what it
  // streams.
  Forms::OwnedWithoutParent(this, Proc, Root);
}

void TDataModule::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  // A data module has no window; the two numbers are only kept so that they can be written back as
  // read. A size of 0 is not written.
  Filer->DefineProperty(
      "Height", [this](TReader* Reader) { designSize_.Y = Reader->ReadInteger(); },
      [this](TWriter* Writer) { Writer->WriteInteger(designSize_.Y); }, designSize_.Y != 0);
  Filer->DefineProperty(
      "Width", [this](TReader* Reader) { designSize_.X = Reader->ReadInteger(); },
      [this](TWriter* Writer) { Writer->WriteInteger(designSize_.X); }, designSize_.X != 0);
}

void TDataModule::BeforeDestruction() {
  try {
    // Runs while the owned components still exist; an error in it is reported and the destruction
    // goes on.
    if (OnDestroy) OnDestroy(this);
  } catch (...) {
    if (Application) Application->HandleException(this);
  }
  TComponent::BeforeDestruction();
}
