// The program a sequence plays on, the steps' meaning and the checks after
// every step.
//
// Steps run one a tick from a thread timer, so they go on inside any loop
// that holds the thread (a menu, a modal form, a move loop); input is sent
// with a marker key behind it, and the next tick waits until the thread has
// read the marker. Checks after a step: no freed read, no capture with no
// button down, the hints as the program set them, no speed button drawn down
// and no click or splitter move without the control's own press. At the
// end: as many Escapes as menu levels are open close them all; after the
// frees no window, GDI object or timer is left and the desktop is clean.
#include "testing/sequences/SeqRunWin.h"

#include "classlib/rtl/Win32.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>

#include "classlib/win/Buttons.h"
#include "classlib/win/ComCtrls.h"
#include "classlib/win/ComCtrlsViews.h"
#include "classlib/win/ExtCtrls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"
#include "classlib/win/StdCtrls.h"
#include "skin/composite/sCurrEditWin.h"
#include "skin/composite/sListViewWin.h"
#include "skin/composite/sTooleditWin.h"
#include "skin/controls/sComboBoxWin.h"
#include "skin/controls/sComboBoxesWin.h"
#include "skin/controls/sSpeedButtonWin.h"
#include "skin/controls/sSplitterWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/acTitleBarWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "testing/skinhost/DialogScenes.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/wintest/FreedReads.h"
#include "testing/wintest/GdiCount.h"
#include "testing/wintest/Input.h"

namespace freedreads {
extern int g_count;
}

namespace seqrun {

namespace {

using seqmodel::TStep;

constexpr UINT kTickMs = 25;
constexpr DWORD kMarkerWaitMs = 1500;
const char* const kSkins[] = {"FORMS", "DARKFORMS", "EXFORMS"};

// ---------------------------------------------------------------------------
// What lives: every object an event may free is followed by a free
// notification, so a step never reaches a freed one through our lists.
class TLiveSet : public TComponent {
  MX_CLASS(TLiveSet, TComponent)
 public:
  using TComponent::TComponent;
  std::vector<TComponent*> Items;
  void Follow(TComponent* c) {
    if (!c) return;
    Items.push_back(c);
    c->FreeNotification(this);
  }
  template <class T>
  std::vector<T*> All() const {
    std::vector<T*> out;
    for (TComponent* c : Items)
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }
  bool Has(TComponent* c) const {
    for (TComponent* x : Items)
      if (x == c) return true;
    return false;
  }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    for (size_t i = 0; i < Items.size();)
      if (Items[i] == AComponent)
        Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(i));
      else
        ++i;
  }
};

// The state of the running sequence.
struct TRun {
  uint64_t Seed = 0;
  std::vector<TStep> Steps;
  size_t Next = 0;
  TOutcome Out;
  bool Finished = false;
  int Phase = 0;  // 0 steps, 1 escapes sent, 2 unwinding
  int EscapesSent = 0;
  DWORD PhaseStart = 0;
  bool WaitMarker = false;
  DWORD MarkerSent = 0;
  bool LeftDown = false, RightDown = false;
  POINT LastClick{0, 0};
  bool Hints = true;
  int Depth = 0;  // our own modal forms and popups running
  // The control that took the last left press, while its window keeps the
  // capture: a click or splitter move comes only from it.
  TControl* PressOn = nullptr;
  HWND PressWnd = nullptr;
  bool Releasing = false;  // a left release is being dispatched
  std::set<HMENU> OpenMenus;
  wintest::FreedReadWatch* Watch = nullptr;
  TTimer* EventTimer = nullptr;
  std::vector<TStep> TimerEvents;
  std::vector<TStep> ArmedControl, ArmedItem;
  bool InHandler = false;
};

TRun* gRun = nullptr;
std::atomic<unsigned> gProgress{0};
std::atomic<int> gWatchStep{-1};
std::string gWatchSteps;
std::atomic<uint64_t> gWatchSeed{0};
HWND gCaptureWnd = nullptr;
TForm* gFrame = nullptr;  // the application's main form: the MDI frame
bool gMarkerTaken = false;

void Fail(const std::string& kind, const std::string& detail) {
  if (!gRun || !gRun->Out.Ok) return;
  gRun->Out.Ok = false;
  gRun->Out.Kind = kind;
  gRun->Out.Detail = detail;
  gRun->Out.Step = static_cast<int>(gRun->Next) - 1;
}

// ---------------------------------------------------------------------------
// The program of one sequence.
class TEvents;

struct TWorld {
  TLiveSet* Live = nullptr;  // forms, controls, menus, items, popups
  TsSkinManager* Manager = nullptr;
  std::string SkinName;
  TsSkinProvider* FrameProvider = nullptr;
  TForm* FormA = nullptr;
  TForm* FormB = nullptr;
  TForm* FormC = nullptr;
  HWND Dialog = nullptr;
  TEvents* Handlers = nullptr;
  int Made = 0;  // names for new items
  BOOL FullDragWas = FALSE;
};

TWorld* gWorld = nullptr;

void RunEvent(const TStep& s, TObject* sender);

// The program's handlers: every control's and item's event goes here, and
// runs the events armed for it.
class TEvents : public TComponent {
  MX_CLASS(TEvents, TComponent)
 public:
  using TComponent::TComponent;
  void Fire(TObject* sender, bool item) {
    if (!gRun) return;
    auto& list = item ? gRun->ArmedItem : gRun->ArmedControl;
    if (list.empty()) return;
    std::vector<TStep> now;
    now.swap(list);
    for (const TStep& s : now) RunEvent(s, sender);
  }
  void Click(TObject* sender) {
    if (gRun && (dynamic_cast<TSpeedButton*>(sender)) && gRun->PressOn != sender)
      Fail("click without its press",
           std::string(sender->ClassName()) + " clicked without a press of its own");
    Fire(sender, false);
  }
  void ItemClick(TObject* sender) { Fire(sender, true); }
  void Moved(TObject* sender) {
    if (gRun && gRun->PressOn != sender)
      Fail("splitter moved without its press", std::string(sender->ClassName()) + " moved its panel");
    Fire(sender, false);
  }
  void Down(TObject* sender, TMouseButton b, TShiftState, Integer, Integer) {
    if (gRun && b == mbLeft) {
      gRun->PressOn = dynamic_cast<TControl*>(sender);
      gRun->PressWnd = GetCapture();
    }
    Fire(sender, false);
  }
  void Change(TObject* sender) { Fire(sender, false); }
  void Timer(TObject*) {
    if (!gRun) return;
    gRun->EventTimer->SetEnabled(false);
    std::vector<TStep> now;
    now.swap(gRun->TimerEvents);
    for (const TStep& s : now) RunEvent(s, nullptr);
  }
};

TMenuItem* NewItem(TComponent* owner, const std::string& caption) {
  auto* it = new TMenuItem(owner);
  it->SetCaption(caption);
  it->OnClick = System::MethodOf<&TEvents::ItemClick>(gWorld->Handlers);
  gWorld->Live->Follow(it);
  return it;
}

// A drop-down of a few items, one with a sub-menu.
void FillMenu(TComponent* owner, TMenuItem* root, const std::string& stem, int n) {
  for (int i = 0; i < n; ++i) {
    TMenuItem* it = NewItem(owner, stem + std::to_string(i));
    root->Add(it);
    if (i == 1)
      for (int k = 0; k < 3; ++k) it->Add(NewItem(owner, stem + std::to_string(i) + "." + std::to_string(k)));
  }
}

TPopupMenu* NewPopup(TComponent* owner, const std::string& stem) {
  auto* p = new TPopupMenu(owner);
  gWorld->Live->Follow(p);
  FillMenu(owner, p->Items(), stem, 4);
  return p;
}

TForm* NewForm(const std::string& caption, int x, int y, int w, int h) {
  auto* f = new TForm(Forms::Application, 1);
  f->AfterConstruction();
  f->SetCaption(caption);
  f->SetBounds(x, y, w, h);
  f->OnResize = System::MethodOf<&TEvents::Change>(gWorld->Handlers);
  gWorld->Live->Follow(f);
  return f;
}

template <class T>
T* Put(TForm* f, TWinControl* parent, int x, int y, int w, int h) {
  auto* c = System::Create<T>(f);
  c->SetParent(parent);
  c->SetBounds(x, y, w, h);
  gWorld->Live->Follow(c);
  return c;
}

TsSkinProvider* Skin(TForm* f, TsResizeMode mode) {
  auto* p = System::Create<TsSkinProvider>(f);
  p->ResizeMode = mode;
  return p;
}

// Speed buttons and a splitter beside a panel: the class library's or the
// skin's.
template <class TSpeed, class TSplit>
void PressControls(TForm* f, int x, int y) {
  auto* b = Put<TSpeed>(f, f, x, y, 70, 26);
  b->SetCaption("Speed");
  b->OnClick = System::MethodOf<&TEvents::Click>(gWorld->Handlers);
  b->OnMouseDown = System::MethodOf<&TEvents::Down>(gWorld->Handlers);
  auto* panel = Put<TPanel>(f, f, 0, 0, 60, 60);
  panel->SetAlign(alLeft);
  auto* split = Put<TSplit>(f, f, 60, 0, 5, 60);
  split->SetAlign(alLeft);
  split->OnMoved = System::MethodOf<&TEvents::Moved>(gWorld->Handlers);
  split->OnMouseDown = System::MethodOf<&TEvents::Down>(gWorld->Handlers);
}

INT_PTR CALLBACK SeqDialogProc(HWND w, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
    DestroyWindow(w);
    return TRUE;
  }
  return FALSE;
}

void MakeManager() {
  if (gWorld->Manager) return;
  gWorld->Manager = Skinhost::MakeManager("variants/" + gWorld->SkinName);
  if (!gWorld->Manager) return;
  gWorld->Manager->ThirdPartyClassLists[size_t(tpSpeedButton)]->SetText("");
}

void BuildWorld(uint64_t seed) {
  const seqmodel::TShape shape = seqmodel::ShapeOf(seed);
  gWorld = new TWorld;
  gWorld->Live = new TLiveSet(nullptr);
  gWorld->Handlers = new TEvents(nullptr);
  gWorld->SkinName = kSkins[shape.Skin];
  SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &gWorld->FullDragWas, 0);
  SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, shape.FullDrag, nullptr, 0);
  // The manager first: its menu painter is among the blocks the freed-read
  // watch guards.
  MakeManager();
  if (std::getenv("MX_SEQ_DEBUG")) std::printf("guarded after the manager: %d\n", freedreads::g_count);
  if (gWorld->Manager) {
    gWorld->Manager->SetExtendedBorders(shape.Extended);
    gWorld->Manager->SetSkinnedPopups(shape.SkinnedPopups);
  }

  // The frame: a main menu whose children merge theirs.
  auto* frameMenu = new TMainMenu(gFrame);
  gWorld->Live->Follow(frameMenu);
  for (const char* top : {"File", "Edit", "Window"}) {
    TMenuItem* it = NewItem(gFrame, top);
    frameMenu->Items()->Add(it);
    FillMenu(gFrame, it, std::string(top) + "-", 3);
  }
  frameMenu->Items()->Items(1)->SetGroupIndex(2);
  frameMenu->Items()->Items(2)->SetGroupIndex(9);
  gFrame->SetMenu(frameMenu);
  gWorld->FrameProvider = Skin(gFrame, rmStandard);
  gFrame->SetBounds(20, 20, 560, 380);
  gFrame->Show();

  // Form A: title bar with a menu item, a popup, drop-downs, a list view.
  TForm* a = gWorld->FormA = NewForm("A", 600, 20, 400, 330);
  a->SetPopupMenu(NewPopup(a, "A"));
  PressControls<TsSpeedButton, TsSplitter>(a, 80, 10);
  auto* drop = Put<TsSpeedButton>(a, a, 160, 10, 70, 26);
  drop->SetCaption("Drop");
  drop->SetButtonStyle(tbsDropDown);
  // Made at run time without an owner, as a program may.
  drop->SetDropdownMenu(NewPopup(nullptr, "D"));
  auto* combo = Put<TsComboBox>(a, a, 80, 46, 120, 24);
  for (const char* s : {"one", "two", "three"}) combo->Items()->Add(s);
  combo->OnChange = System::MethodOf<&TEvents::Change>(gWorld->Handlers);
  Put<TsDateEdit>(a, a, 210, 46, 120, 24);
  Put<TsCalcEdit>(a, a, 80, 80, 120, 24);
  Put<TsColorBox>(a, a, 210, 80, 120, 24);
  auto* list = Put<TsListView>(a, a, 80, 114, 250, 120);
  list->SetViewStyle(vsReport);
  list->Columns()->Add()->SetCaption("Name");
  for (int i = 0; i < 40; ++i) list->Items()->Add()->SetCaption("row " + std::to_string(i));
  list->SetPopupMenu(NewPopup(nullptr, "L"));
  list->OnClick = System::MethodOf<&TEvents::Change>(gWorld->Handlers);
  auto* bar = new TsTitleBar(a);
  TacTitleBarItem* mi = bar->Items->Add();
  mi->Style = bsMenu;
  mi->Caption = "Menu";
  mi->SetDropdownMenu(NewPopup(a, "T"));
  TacTitleBarItem* bi = bar->Items->Add();
  bi->Style = bsButton;
  bi->Caption = "Go";
  bi->OnClick = System::MethodOf<&TEvents::Change>(gWorld->Handlers);
  Skin(a, rmStandard)->SetTitleBar(bar);

  // Form B: the class library's presses, border drags drawn by the skin.
  TForm* b = gWorld->FormB = NewForm("B", 600, 370, 400, 200);
  PressControls<TSpeedButton, TSplitter>(b, 80, 10);
  auto* button = Put<TButton>(b, b, 80, 50, 80, 26);
  button->SetCaption("Button");
  button->OnClick = System::MethodOf<&TEvents::Change>(gWorld->Handlers);
  Skin(b, rmBorder);

  // Form C: no provider; its popup is the application's own.
  TForm* c = gWorld->FormC = NewForm("C", 20, 420, 300, 160);
  c->SetPopupMenu(NewPopup(c, "C"));
  PressControls<TSpeedButton, TSplitter>(c, 80, 10);

  for (TForm* f : {a, b, c}) f->Show();

  // A system dialog: with extended borders it gets a border window.
  Skinhost::DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, "dialog", 120, 50);
  t.Add({"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0, "OK", 60, 30, 50, 14, IDOK});
  gWorld->Dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), t.Get(), nullptr, SeqDialogProc, 0);
  if (gWorld->Dialog)
    SetWindowPos(gWorld->Dialog, HWND_TOP, 340, 440, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);

  gRun->EventTimer = new TTimer(gWorld->Handlers);
  gRun->EventTimer->SetEnabled(false);
  gRun->EventTimer->SetOnTimer(System::MethodOf<&TEvents::Timer>(gWorld->Handlers));
  Forms::Application->SetShowHint(true);
}

void FreeWorld() {
  if (gWorld->Dialog && IsWindow(gWorld->Dialog)) DestroyWindow(gWorld->Dialog);
  // One at a time: a free takes what it owns along, and the list follows.
  for (bool more = true; more;) {
    more = false;
    for (TComponent* c : gWorld->Live->Items)
      if (c != gFrame && (dynamic_cast<TForm*>(c) || c->Owner() == gFrame ||
                          (!c->Owner() && dynamic_cast<TPopupMenu*>(c)))) {
        System::Free(c);
        more = true;
        break;
      }
  }
  for (Integer i = gFrame->ComponentCount() - 1; i >= 0; --i)
    if (auto* p = dynamic_cast<TsSkinProvider*>(gFrame->Components(i))) System::Free(p);
  gFrame->SetMenu(nullptr);
  gFrame->Hide();
  System::Free(gWorld->Manager);
  gWorld->Manager = nullptr;
  System::Free(gWorld->Handlers);
  System::Free(gWorld->Live);
  SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, gWorld->FullDragWas, nullptr, 0);
  delete gWorld;
  gWorld = nullptr;
}

// ---------------------------------------------------------------------------
// Picking what a step acts on.

std::vector<TForm*> Forms_() {
  std::vector<TForm*> out{gFrame};
  for (TForm* f : gWorld->Live->All<TForm>())
    if (f != gFrame) out.push_back(f);
  return out;
}

bool Shown(TForm* f) {
  return f->HandleAllocated() && IsWindowVisible(f->Handle()) && !IsIconic(f->Handle());
}

// Enumeration callbacks (the platform's calling convention, which a lambda
// does not have on 32-bit).
BOOL CALLBACK CollectMenuWindow(HWND h, LPARAM lp) {
  char cls[16] = {};
  GetClassNameA(h, cls, sizeof cls);
  if (std::string(cls) == "#32768" && IsWindowVisible(h))
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
  return TRUE;
}

BOOL CALLBACK CollectChildWindow(HWND h, LPARAM lp) {
  reinterpret_cast<std::set<HWND>*>(lp)->insert(h);
  return TRUE;
}

BOOL CALLBACK CollectThreadWindow(HWND h, LPARAM lp) {
  reinterpret_cast<std::set<HWND>*>(lp)->insert(h);
  EnumChildWindows(h, CollectChildWindow, lp);
  return TRUE;
}

BOOL CALLBACK NoteShownWindow(HWND h, LPARAM lp) {
  if (IsWindowVisible(h)) *reinterpret_cast<bool*>(lp) = true;
  return TRUE;
}

std::vector<HWND> MenuWindows() {
  std::vector<HWND> out;
  EnumThreadWindows(GetCurrentThreadId(), CollectMenuWindow, reinterpret_cast<LPARAM>(&out));
  return out;
}

// The screen points of one kind of target.
enum TKind { kControl, kTitle, kBorder, kMenuBar, kTitleItem, kSplitter, kThumb, kMenuRow, kKinds };

POINT Center(TControl* c) {
  TPoint p = c->ClientToScreen({c->Width() / 2, c->Height() / 2});
  return {p.X, p.Y};
}

// The first point along a line whose window answers the hit code.
bool Probe(POINT from, int dx, int dy, int n, LRESULT code, POINT& out) {
  for (int i = 0; i < n; ++i) {
    POINT p{from.x + dx * i, from.y + dy * i};
    HWND w = WindowFromPoint(p);
    if (!w || GetWindowThreadProcessId(w, nullptr) != GetCurrentThreadId()) continue;
    DWORD_PTR r = 0;
    if (!SendMessageTimeoutA(w, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y), SMTO_NORMAL, 500, &r)) continue;
    if (static_cast<LRESULT>(r) == code) {
      out = p;
      return true;
    }
  }
  return false;
}

std::vector<POINT> Targets(int kind) {
  std::vector<POINT> out;
  for (TForm* f : Forms_()) {
    if (!Shown(f)) continue;
    RECT r{};
    GetWindowRect(f->Handle(), &r);
    POINT p{};
    switch (kind) {
      case kControl:
        for (TControl* c : gWorld->Live->All<TControl>())
          if (dynamic_cast<TForm*>(c) == nullptr && c->Visible() && c->Owner() == f) out.push_back(Center(c));
        break;
      case kTitle:
        if (Probe({r.left + (r.right - r.left) / 3, r.top - 6}, 0, 1, 50, HTCAPTION, p)) out.push_back(p);
        break;
      case kBorder:
        if (Probe({r.right + 8, (r.top + r.bottom) / 2}, -1, 0, 20, HTRIGHT, p)) out.push_back(p);
        if (Probe({r.right + 8, r.bottom + 8}, -1, -1, 20, HTBOTTOMRIGHT, p)) out.push_back(p);
        if (Probe({(r.left + r.right) / 2, r.bottom + 8}, 0, -1, 20, HTBOTTOM, p)) out.push_back(p);
        break;
      case kMenuBar:
        // The system's rectangles of the bar's items: where a click opens
        // that item, whoever draws the line.
        if (HMENU bar = GetMenu(f->Handle())) {
          const size_t had = out.size();
          for (int i = 0; i < GetMenuItemCount(bar); ++i) {
            RECT ir{};
            if (GetMenuItemRect(f->Handle(), bar, static_cast<UINT>(i), &ir) && ir.right > ir.left)
              out.push_back({(ir.left + ir.right) / 2, (ir.top + ir.bottom) / 2});
          }
          if (out.size() > had) break;
        }
        if (Probe({r.left + 20, r.top}, 0, 1, 80, HTMENU, p))
          for (int i = 0; i < 3; ++i) out.push_back({p.x + 4 + 40 * i, p.y + 2});
        break;
      case kTitleItem:
        for (Integer i = 0; i < f->ComponentCount(); ++i)
          if (auto* bar = dynamic_cast<TsTitleBar*>(f->Components(i)))
            for (Integer k = 0; k < bar->Items->Count(); ++k) {
              TacTitleBarItem* it = bar->Items->GetItem(k);
              RECT o = r;
              if (it->OriginForm) GetWindowRect(it->OriginForm, &o);
              if (it->ItemRect.Width() > 0)
                out.push_back({o.left + (it->ItemRect.Left + it->ItemRect.Right) / 2,
                               o.top + (it->ItemRect.Top + it->ItemRect.Bottom) / 2});
            }
        break;
      case kSplitter:
        for (TSplitter* s : gWorld->Live->All<TSplitter>())
          if (s->Owner() == f && s->Visible()) out.push_back(Center(s));
        break;
      case kThumb:
        for (TsListView* l : gWorld->Live->All<TsListView>())
          if (l->Owner() == f && l->Visible() && l->HandleAllocated()) {
            RECT lr{};
            GetWindowRect(l->Handle(), &lr);
            out.push_back({lr.right - 9, lr.top + 30});
          }
        break;
      default:
        break;
    }
  }
  if (kind == kMenuRow)
    for (HWND m : MenuWindows()) {
      HMENU h = reinterpret_cast<HMENU>(SendMessageA(m, 0x01E1 /* MN_GETHMENU */, 0, 0));
      const int n = h ? GetMenuItemCount(h) : 0;
      for (int i = 0; i < n; ++i) {
        RECT ir{};
        if (GetMenuItemRect(nullptr, h, static_cast<UINT>(i), &ir))
          out.push_back({(ir.left + ir.right) / 2, (ir.top + ir.bottom) / 2});
      }
    }
  return out;
}

// The rows of open menus that have a sub-menu.
std::vector<POINT> SubMenuRows() {
  std::vector<POINT> out;
  for (HWND m : MenuWindows()) {
    HMENU h = reinterpret_cast<HMENU>(SendMessageA(m, 0x01E1 /* MN_GETHMENU */, 0, 0));
    const int n = h ? GetMenuItemCount(h) : 0;
    for (int i = 0; i < n; ++i) {
      RECT ir{};
      if (GetSubMenu(h, i) && GetMenuItemRect(nullptr, h, static_cast<UINT>(i), &ir))
        out.push_back({(ir.left + ir.right) / 2, (ir.top + ir.bottom) / 2});
    }
  }
  return out;
}

bool InMenuMode();

// A shown form with a menu bar, made active for the keyboard (outside any
// loop: inside one the keys go to the loop).
HWND MenuBarForm(int b) {
  std::vector<HWND> hs;
  for (TForm* f : Forms_())
    if (Shown(f) && GetMenu(f->Handle())) hs.push_back(f->Handle());
  if (hs.empty()) return nullptr;
  HWND h = hs[static_cast<size_t>(b) % hs.size()];
  if (!InMenuMode()) {
    SetForegroundWindow(h);
    SetActiveWindow(h);
  }
  return h;
}

// a picks the kind (falling back to any control), b the point.
bool Pick(int a, int b, POINT& p, int kind = -1) {
  std::vector<POINT> pts = Targets(kind >= 0 ? kind : a % kKinds);
  if (pts.empty()) pts = Targets(kControl);
  if (pts.empty()) return false;
  p = pts[static_cast<size_t>(b) % pts.size()];
  return true;
}

// ---------------------------------------------------------------------------
// The user's acts: input sent with the marker behind it.

void Send(std::vector<INPUT> in) {
  in.push_back(wintest::input_detail::Key(VK_F24, false));
  in.push_back(wintest::input_detail::Key(VK_F24, true));
  gMarkerTaken = false;
  gRun->WaitMarker = true;
  gRun->MarkerSent = GetTickCount();
  SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

INPUT MouseAt(DWORD flags, POINT p) {
  return wintest::input_detail::Mouse(flags | MOUSEEVENTF_MOVE, p);
}

void Key(std::vector<INPUT>& in, WORD vk) {
  in.push_back(wintest::input_detail::Key(vk, false));
  in.push_back(wintest::input_detail::Key(vk, true));
}

void RunAct(const TStep& s) {
  TRun& r = *gRun;
  std::vector<INPUT> in;
  POINT p{};
  const std::string& op = s.Op;
  if (op == "press") {
    if (!Pick(s.A, s.B, p)) return;
    in.push_back(MouseAt(0, p));
    in.push_back(MouseAt(MOUSEEVENTF_LEFTDOWN, p));
    r.LeftDown = true;
  } else if (op == "move") {
    if (!Pick(s.A, s.B, p)) return;
    in.push_back(MouseAt(0, p));
  } else if (op == "release") {
    if (!r.LeftDown && !r.RightDown) return;
    if (!Pick(s.A, s.B, p)) GetCursorPos(&p);
    in.push_back(MouseAt(0, p));
    in.push_back(MouseAt(r.LeftDown ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP, p));
    r.LeftDown = r.RightDown = false;
  } else if (op == "click" || op == "dblclick" || op == "click2" || op == "rclick") {
    if (op == "click2")
      p = r.LastClick;
    else if (!Pick(s.A, s.B, p))
      return;
    const bool right = op == "rclick";
    if (r.LeftDown || r.RightDown)
      in.push_back(MouseAt(r.LeftDown ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP, p));
    r.LeftDown = r.RightDown = false;
    in.push_back(MouseAt(0, p));
    for (int i = 0; i < (op == "dblclick" ? 2 : 1); ++i) {
      in.push_back(MouseAt(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN, p));
      in.push_back(MouseAt(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP, p));
    }
    r.LastClick = p;
  } else if (op == "drag") {
    static const int kinds[] = {kBorder, kTitle, kSplitter, kThumb};
    if (!Pick(0, s.B, p, kinds[s.A % 4])) return;
    const int dx = s.C % 61 - 30, dy = (s.C / 61) % 41 - 20;
    in.push_back(MouseAt(0, p));
    in.push_back(MouseAt(MOUSEEVENTF_LEFTDOWN, p));
    for (int i = 1; i <= 3; ++i) in.push_back(MouseAt(0, {p.x + dx * i / 3, p.y + dy * i / 3}));
    in.push_back(MouseAt(MOUSEEVENTF_LEFTUP, {p.x + dx, p.y + dy}));
    r.LeftDown = r.RightDown = false;
  } else if (op == "escape") {
    Key(in, VK_ESCAPE);
  } else if (op == "alt") {
    Key(in, VK_MENU);
  } else if (op == "arrow") {
    static const WORD arrows[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};
    Key(in, arrows[s.A % 4]);
  } else if (op == "enter") {
    Key(in, VK_RETURN);
  } else if (op == "tab") {
    Key(in, VK_TAB);
  } else if (op == "elsewhere") {
    p = {GetSystemMetrics(SM_CXSCREEN) - 12 - s.B % 20, GetSystemMetrics(SM_CYSCREEN) - 12};
    in.push_back(MouseAt(0, p));
    in.push_back(MouseAt(MOUSEEVENTF_LEFTDOWN, p));
    in.push_back(MouseAt(MOUSEEVENTF_LEFTUP, p));
    r.LeftDown = r.RightDown = false;
  } else if (op == "f10") {
    if (!MenuBarForm(s.B)) return;
    Key(in, VK_F10);
    if (s.C % 2) Key(in, VK_DOWN);
  } else if (op == "altkey") {
    // Alt with the first letter of one of the bar's items.
    HWND h = MenuBarForm(s.B);
    HMENU bar = h ? GetMenu(h) : nullptr;
    const int n = bar ? GetMenuItemCount(bar) : 0;
    if (n <= 0) return;
    char text[64] = {};
    GetMenuStringA(bar, static_cast<UINT>(s.C % n), text, sizeof text, MF_BYPOSITION);
    char letter = text[0] == '&' ? text[1] : text[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= '0' && letter <= '9'))) return;
    in.push_back(wintest::input_detail::Key(VK_MENU, false));
    Key(in, static_cast<WORD>(letter));
    in.push_back(wintest::input_detail::Key(VK_MENU, true));
  } else if (op == "submenu") {
    // Onto a row of an open menu that has a sub-menu, then Right (or a
    // click) to open it.
    const std::vector<POINT> rows = SubMenuRows();
    if (rows.empty()) return;
    p = rows[static_cast<size_t>(s.B) % rows.size()];
    in.push_back(MouseAt(0, p));
    if (s.C % 3 == 2) {
      in.push_back(MouseAt(MOUSEEVENTF_LEFTDOWN, p));
      in.push_back(MouseAt(MOUSEEVENTF_LEFTUP, p));
      r.LeftDown = r.RightDown = false;
    } else {
      Key(in, VK_RIGHT);
    }
  } else if (op == "menurow") {
    if (!Pick(0, s.B, p, kMenuRow)) return;
    in.push_back(MouseAt(0, p));
    in.push_back(MouseAt(MOUSEEVENTF_LEFTDOWN, p));
    in.push_back(MouseAt(MOUSEEVENTF_LEFTUP, p));
    r.LeftDown = r.RightDown = false;
  }
  if (!in.empty()) Send(std::move(in));
}

// ---------------------------------------------------------------------------
// The program's events.

template <class T>
T* Nth(const std::vector<T*>& v, int i) {
  return v.empty() ? nullptr : v[static_cast<size_t>(i) % v.size()];
}

std::vector<TMenuItem*> Items(bool withChildren) {
  std::vector<TMenuItem*> out;
  for (TMenuItem* it : gWorld->Live->All<TMenuItem>())
    if (!withChildren || it->Count() > 0) out.push_back(it);
  // the roots of the menus
  for (TMenu* m : gWorld->Live->All<TMenu>())
    if (withChildren) out.push_back(m->Items());
  return out;
}

// Half the time an item of a menu the user has open: that is what the
// user is looking at when the program changes it.
TMenuItem* PickParent(int a) {
  std::vector<TMenuItem*> all = Items(true);
  if (all.empty()) return nullptr;
  if (a % 2 && !gRun->OpenMenus.empty()) {
    std::vector<TMenuItem*> open;
    for (TMenuItem* it : all)
      if (gRun->OpenMenus.count(it->Handle())) open.push_back(it);
    if (!open.empty()) return Nth(open, a / 2);
  }
  return Nth(all, a / 2);
}

TMenuItem* PickItem(int a) {
  TMenuItem* parent = PickParent(a);
  if (!parent || parent->Count() == 0) return nullptr;
  return parent->Items((a / 7) % parent->Count());
}

void Modal(TObject*) {
  TForm* m = NewForm("modal", 200, 200, 240, 140);
  auto* cancel = Put<TButton>(m, m, 80, 60, 80, 26);
  cancel->SetCaption("Cancel");
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  ++gRun->Depth;
  m->ShowModal();
  --gRun->Depth;
  if (gWorld && gWorld->Live->Has(m)) System::Free(m);
}

TForm* PickForm(int a, bool frameToo) {
  std::vector<TForm*> fs = Forms_();
  if (!frameToo) fs.erase(fs.begin());
  return Nth(fs, a);
}

void RunEventNow(const TStep& s, TObject* sender) {
  TWorld& w = *gWorld;
  const std::string& op = s.Op;
  if (op == "skin-off") {
    if (w.Manager) w.Manager->SetActive(false);
  } else if (op == "skin-on") {
    if (w.Manager) w.Manager->SetActive(true);
  } else if (op == "skin-change") {
    if (w.Manager) w.Manager->SetSkinName(kSkins[s.A % 3]);
  } else if (op == "manager-free") {
    TsSkinManager* m = w.Manager;
    w.Manager = nullptr;
    System::Free(m);
  } else if (op == "manager-make") {
    MakeManager();
  } else if (op == "form-hide") {
    if (TForm* f = PickForm(s.A, true)) f->Hide();
  } else if (op == "form-free") {
    if (TForm* f = PickForm(s.A, false)) System::Free(f);
  } else if (op == "form-release") {
    if (TForm* f = PickForm(s.A, false)) f->Release();
  } else if (op == "form-min") {
    if (TForm* f = PickForm(s.A, true)) f->SetWindowState(wsMinimized);
  } else if (op == "form-restore") {
    if (TForm* f = PickForm(s.A, true)) {
      f->Show();
      f->SetWindowState(wsNormal);
    }
  } else if (op == "modal") {
    Modal(sender);
  } else if (op == "capture") {
    SetCapture(gCaptureWnd);
    if (!(GetAsyncKeyState(VK_LBUTTON) & 0x8000) && !(GetAsyncKeyState(VK_RBUTTON) & 0x8000))
      ReleaseCapture();
  } else if (op == "hints") {
    gRun->Hints = s.A % 2 == 0;
    Forms::Application->SetShowHint(gRun->Hints);
  } else if (op == "item-insert") {
    if (TMenuItem* p = PickParent(s.A))
      p->Insert(s.B % (p->Count() + 1), NewItem(p->Owner(), "new" + std::to_string(++w.Made)));
  } else if (op == "item-remove") {
    if (TMenuItem* it = PickItem(s.A)) it->Parent()->Remove(it);
  } else if (op == "item-move") {
    if (TMenuItem* it = PickItem(s.A)) it->SetMenuIndex(s.B % it->Parent()->Count());
  } else if (op == "item-hide") {
    if (TMenuItem* it = PickItem(s.A)) it->SetVisible(false);
  } else if (op == "item-show") {
    if (TMenuItem* it = PickItem(s.A)) it->SetVisible(true);
  } else if (op == "item-free") {
    if (TMenuItem* it = PickItem(s.A)) System::Free(it);
  } else if (op == "item-other") {
    TMenuItem* it = PickItem(s.A);
    TMenuItem* to = PickParent(s.B);
    if (it && to && to != it) {
      bool inside = false;
      for (TMenuItem* x = to; x; x = x->Parent()) inside |= x == it;
      if (!inside) {
        it->Parent()->Remove(it);
        to->Add(it);
      }
    }
  } else if (op == "items-clear") {
    if (TMenuItem* p = PickParent(s.A)) p->Clear();
  } else if (op == "item-rename") {
    if (TMenuItem* it = PickItem(s.A)) it->SetCaption("renamed" + std::to_string(++w.Made));
  } else if (op == "menu-rebuild") {
    // A popup made anew where it was held (a recent-files list).
    TPopupMenu* old = Nth(w.Live->All<TPopupMenu>(), s.A);
    if (!old) return;
    TComponent* owner = old->Owner();
    TPopupMenu* fresh = NewPopup(owner, "R" + std::to_string(++w.Made));
    for (TControl* c : w.Live->All<TControl>())
      if (c->PopupMenu() == old) c->SetPopupMenu(fresh);
    for (TsSpeedButton* b : w.Live->All<TsSpeedButton>())
      if (b->DropdownMenu() == old) b->SetDropdownMenu(fresh);
    for (TForm* f : Forms_())
      for (Integer i = 0; i < f->ComponentCount(); ++i)
        if (auto* bar = dynamic_cast<TsTitleBar*>(f->Components(i)))
          for (Integer k = 0; k < bar->Items->Count(); ++k)
            if (bar->Items->GetItem(k)->DropdownMenu() == old) bar->Items->GetItem(k)->SetDropdownMenu(fresh);
    System::Free(old);
  } else if (op == "mdi-open") {
    TForm* c = NewForm("child" + std::to_string(++w.Made), 10, 10, 240, 160);
    auto* menu = new TMainMenu(c);
    w.Live->Follow(menu);
    for (int g : {1, 2, 5}) {
      TMenuItem* it = NewItem(c, "C" + std::to_string(g));
      it->SetGroupIndex(static_cast<Byte>(g));
      menu->Items()->Add(it);
      FillMenu(c, it, "C" + std::to_string(g) + "-", 3);
    }
    c->SetMenu(menu);
    if (w.Manager) Skin(c, rmStandard);
    c->SetFormStyle(fsMDIChild);
  } else if (op == "mdi-close") {
    std::vector<TForm*> kids;
    for (TForm* f : w.Live->All<TForm>())
      if (f->FormStyle() == fsMDIChild) kids.push_back(f);
    if (TForm* k = Nth(kids, s.A)) System::Free(k);
  } else if (op == "control-free") {
    TControl* c = dynamic_cast<TControl*>(sender);
    if (!c || dynamic_cast<TForm*>(c)) c = Nth(w.Live->All<TControl>(), s.A);
    if (c && !dynamic_cast<TForm*>(c)) System::Free(c);
  } else if (op == "popup") {
    if (TPopupMenu* p = Nth(w.Live->All<TPopupMenu>(), s.A)) {
      POINT at{};
      GetCursorPos(&at);
      ++gRun->Depth;
      p->Popup(at.x, at.y);
      --gRun->Depth;
    }
  }
}

void RunEvent(const TStep& s, TObject* sender) {
  if (!gWorld || !gRun) return;
  RunEventNow(s, sender);
}

// Where the event runs from.
void ArmEvent(const TStep& s) {
  switch (s.C % 4) {
    case 0:
      RunEvent(s, nullptr);
      break;
    case 1:
      gRun->TimerEvents.push_back(s);
      gRun->EventTimer->SetInterval(static_cast<Cardinal>(1 + (s.B % 4) * 15));
      gRun->EventTimer->SetEnabled(true);
      break;
    case 2:
      gRun->ArmedControl.push_back(s);
      break;
    default:
      gRun->ArmedItem.push_back(s);
      break;
  }
}

// ---------------------------------------------------------------------------
// The checks after a step.

bool InMenuMode() {
  GUITHREADINFO g{};
  g.cbSize = sizeof g;
  return GetGUIThreadInfo(GetCurrentThreadId(), &g) && (g.flags & (GUI_INMENUMODE | GUI_INMOVESIZE));
}

// A dropped list or popup of a control holds the mouse while it is open.
bool DroppedWindow(HWND h) {
  char cls[32] = {};
  GetClassNameA(h, cls, sizeof cls);
  if (std::string(cls) == "ComboLBox") return true;
  const LONG_PTR style = GetWindowLongPtrA(h, GWL_STYLE);
  if (!(style & WS_POPUP) || !IsWindowVisible(h)) return false;
  for (TForm* f : Forms_())
    if (f->HandleAllocated() && f->Handle() == h) return false;
  return true;
}

void CheckStep() {
  TRun& r = *gRun;
  if (r.Watch && r.Watch->Reads() > 0) {
    Fail("freed read", std::to_string(r.Watch->Reads()) + " read(s) of freed blocks");
    return;
  }
  const bool button = r.LeftDown || r.RightDown;
  if (button || InMenuMode()) return;
  if (HWND cap = GetCapture(); cap && !DroppedWindow(cap)) {
    char cls[64] = {}, text[64] = {};
    GetClassNameA(cap, cls, sizeof cls);
    GetWindowTextA(cap, text, sizeof text);
    Fail("capture without a button", std::string("capture held by a ") + cls + " window \"" + text + "\"");
    return;
  }
  if (Forms::Application->ShowHint() != r.Hints) {
    Fail("hints", r.Hints ? "hints left off" : "hints switched on again");
    return;
  }
  for (TSpeedButton* b : gWorld->Live->All<TSpeedButton>())
    if (b->State() == bsDown && !b->Down()) {
      Fail("press drawn down",
           std::string(b->ClassName()) + " on form " + b->Parent()->Caption() + " left down");
      return;
    }
}

// ---------------------------------------------------------------------------
// The tick: wait for the last step's input, check, run the next step.

void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD);

void Arm(UINT ms) {
  SetTimer(nullptr, 0, ms, Tick);
}

void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  ++gProgress;
  if (!gRun || gRun->Finished) return;
  TRun& r = *gRun;
  if (r.WaitMarker && !gMarkerTaken && GetTickCount() - r.MarkerSent < kMarkerWaitMs) {
    Arm(10);
    return;
  }
  r.WaitMarker = false;
  if (r.Phase == 0) {
    CheckStep();
    if (!r.Out.Ok || r.Next >= r.Steps.size()) {
      // Nothing armed fires any more: what is open now is what the
      // Escapes must close.
      r.EventTimer->SetEnabled(false);
      r.TimerEvents.clear();
      r.ArmedControl.clear();
      r.ArmedItem.clear();
      // As many Escapes as menu levels are open.
      std::vector<INPUT> in;
      if (r.LeftDown || r.RightDown) {
        POINT p{};
        GetCursorPos(&p);
        in.push_back(MouseAt(r.LeftDown ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP, p));
        r.LeftDown = r.RightDown = false;
      }
      r.EscapesSent = static_cast<int>(MenuWindows().size());
      for (int i = 0; i < r.EscapesSent; ++i) Key(in, VK_ESCAPE);
      Send(std::move(in));
      r.Phase = 1;
      r.PhaseStart = GetTickCount();
      Arm(kTickMs);
      return;
    }
    const TStep s = r.Steps[r.Next++];
    gWatchStep = static_cast<int>(r.Next) - 1;
    // The next tick first: the step may open a loop of its own.
    Arm(kTickMs);
    if (seqmodel::IsEvent(s.Op))
      ArmEvent(s);
    else
      RunAct(s);
    return;
  }
  if (r.Phase == 1) {
    // Menu windows may take a moment to go after their Escape.
    if (!MenuWindows().empty() && GetTickCount() - r.PhaseStart < 600) {
      Arm(kTickMs);
      return;
    }
    if (!MenuWindows().empty())
      Fail("menu stays open", std::to_string(MenuWindows().size()) + " menu window(s) after " +
                                  std::to_string(r.EscapesSent) + " Escape(s)");
    r.Phase = 2;
    r.PhaseStart = GetTickCount();
  }
  // Unwinding: every loop of ours ends, so that the outer pump gets back.
  EndMenu();
  if (gWorld)
    for (TForm* f : gWorld->Live->All<TForm>())
      if (f->FormState().Contains(fsModal)) f->SetModalResult(mrCancel);
  if (r.Depth == 0 && !InMenuMode()) {
    r.Finished = true;
    return;
  }
  if (GetTickCount() - r.PhaseStart > 5000) {
    Fail("loop does not end", "a menu or modal loop still runs 5 s after the sequence");
    r.Finished = true;
    return;
  }
  Arm(kTickMs);
}

// ---------------------------------------------------------------------------
// Hooks of the thread: the marker key and the menus that open and close.

LRESULT CALLBACK KeyHook(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION && wp == VK_F24 && (lp & 0x80000000)) gMarkerTaken = true;
  return CallNextHookEx(nullptr, code, wp, lp);
}

LRESULT CALLBACK CallHook(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION && gRun) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
    if (m->message == WM_INITMENUPOPUP) gRun->OpenMenus.insert(reinterpret_cast<HMENU>(m->wParam));
    if (m->message == WM_UNINITMENUPOPUP) gRun->OpenMenus.erase(reinterpret_cast<HMENU>(m->wParam));
    if (m->message == WM_EXITMENULOOP) gRun->OpenMenus.clear();
    // A press lasts while its window keeps the capture (its own release
    // gives the capture back before the control hears of it).
    if (m->message == WM_CAPTURECHANGED && m->hwnd == gRun->PressWnd && !gRun->Releasing) {
      gRun->PressOn = nullptr;
      gRun->PressWnd = nullptr;
    }
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

// Which mouse message the thread took last: a new press forgets the old one.
LRESULT CALLBACK GetMsgHook(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION && wp == PM_REMOVE && gRun) {
    const auto* m = reinterpret_cast<const MSG*>(lp);
    if (m->message == WM_LBUTTONDOWN || m->message == WM_LBUTTONDBLCLK || m->message == WM_NCLBUTTONDOWN) {
      gRun->PressOn = nullptr;
      gRun->PressWnd = nullptr;
    }
    gRun->Releasing = m->message == WM_LBUTTONUP;
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

LRESULT CALLBACK CaptureProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if ((msg == WM_LBUTTONUP || msg == WM_RBUTTONUP) && GetCapture() == h) ReleaseCapture();
  return DefWindowProcA(h, msg, wp, lp);
}

// The watchdog: a thread that sees no tick for this long takes it for a
// hang, prints the sequence and ends the process.
DWORD WINAPI Watchdog(LPVOID) {
  unsigned seen = gProgress;
  DWORD since = GetTickCount();
  for (;;) {
    Sleep(500);
    const unsigned now = gProgress;
    if (now != seen) {
      seen = now;
      since = GetTickCount();
      continue;
    }
    if (GetTickCount() - since > 15000) {
      std::string line = "HANG seed " + std::to_string(gWatchSeed.load()) + " after step " +
                         std::to_string(gWatchStep.load()) + ": the thread answers nothing for 15 s\nSTEPS " +
                         gWatchSteps + "\n";
      DWORD written = 0;
      WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written,
                nullptr);
      TerminateProcess(GetCurrentProcess(), 3);
    }
  }
}

// ---------------------------------------------------------------------------
// What is left after the frees.

std::set<HWND> ThreadWindows() {
  std::set<HWND> all;
  EnumThreadWindows(GetCurrentThreadId(), CollectThreadWindow, reinterpret_cast<LPARAM>(&all));
  return all;
}

// The classes of the windows made since.
std::string NewWindows(const std::set<HWND>& before) {
  std::string out;
  size_t n = 0;
  for (HWND h : ThreadWindows())
    if (!before.count(h)) {
      char cls[64] = {};
      GetClassNameA(h, cls, sizeof cls);
      out += std::string(n++ ? ", " : "") + cls;
    }
  return n ? std::to_string(n) + " window(s) left after the frees: " + out : "";
}

// A timer left behind ticks: any WM_TIMER in the next 150 ms.
bool TimerTicks() {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 150) {
    MSG m;
    if (PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) return true;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    wintest::Pump();
  }
  return false;
}

// With no window of ours shown, the screen is the desktop's one colour.
bool DesktopClean(std::string& what) {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, dib);
  BitBlt(mem, 0, 0, w, h, screen, 0, 0, SRCCOPY);
  GdiFlush();
  const auto* px = static_cast<const uint32_t*>(bits);
  const uint32_t desk = px[0] & 0xFFFFFF;
  int stray = 0;
  POINT first{-1, -1};
  for (int y = 0; y < h; y += 2)
    for (int x = 0; x < w; x += 2)
      if ((px[y * w + x] & 0xFFFFFF) != desk) {
        if (!stray++) first = {x, y};
      }
  SelectObject(mem, old);
  DeleteObject(dib);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  if (!stray) return true;
  what = std::to_string(stray) + " pixel(s) drawn on the empty desktop, first at " + std::to_string(first.x) +
         "," + std::to_string(first.y);
  return false;
}

bool OurWindowShown() {
  bool shown = false;
  EnumThreadWindows(GetCurrentThreadId(), NoteShownWindow, reinterpret_cast<LPARAM>(&shown));
  return shown;
}

}  // namespace

TOutcome PlayOnce(uint64_t seed, const std::vector<TStep>& steps, bool watched);

void StartProcess(bool Warm) {
  SetWindowsHookExA(WH_KEYBOARD, KeyHook, nullptr, GetCurrentThreadId());
  SetWindowsHookExA(WH_CALLWNDPROC, CallHook, nullptr, GetCurrentThreadId());
  SetWindowsHookExA(WH_GETMESSAGE, GetMsgHook, nullptr, GetCurrentThreadId());
  WNDCLASSA wc{};
  wc.lpfnWndProc = CaptureProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "SeqCaptureTaker";
  RegisterClassA(&wc);
  gCaptureWnd = CreateWindowExA(WS_EX_TOOLWINDOW, "SeqCaptureTaker", "", WS_POPUP, 0, 0, 1, 1, nullptr,
                                nullptr, wc.hInstance, nullptr);
  Forms::Application->CreateForm(gFrame);
  gFrame->SetCaption("frame");
  gFrame->SetFormStyle(fsMDIForm);
  CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr);
  // The window manager's cache of device contexts grows and never shrinks.
  wintest::FillDcCache();
  // What the process makes once and keeps (the frame's windows, the
  // library's utility window, each skin's caches) is made before the first
  // count: a program of every skin and border kind, built and freed.
  bool shown[3][2] = {};
  for (uint64_t seed = 0; seed < 200 && Warm; ++seed) {
    const seqmodel::TShape sh = seqmodel::ShapeOf(seed);
    if (shown[sh.Skin][sh.Extended]) continue;
    shown[sh.Skin][sh.Extended] = true;
    PlayOnce(seed, {}, false);
  }
}

TOutcome PlayOnce(uint64_t seed, const std::vector<TStep>& steps, bool watched) {
  TRun run;
  run.Seed = seed;
  run.Steps = steps;
  gWatchSeed = seed;
  gWatchSteps = seqmodel::Encode(steps);
  gWatchStep = -1;
  wintest::Pump();
  const std::set<HWND> windows0 = ThreadWindows();
  const size_t gdi0 = wintest::ProcessGdiObjects();
  const wintest::GdiTypeCounts types0 = wintest::ProcessGdiObjectsByType();
  {
    // Not while warming up: what the process keeps would fill the watch's
    // table before the sequence's own blocks come.
    std::optional<wintest::FreedReadWatch> watch;
    if (watched) watch.emplace();
    run.Watch = watch ? &*watch : nullptr;
    gRun = &run;
    BuildWorld(seed);
    wintest::Settle(100);
    Arm(kTickMs);
    while (!run.Finished) {
      ++gProgress;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
      wintest::Pump();
    }
    run.Watch = nullptr;
    const int before = watch ? watch->Reads() : 0;
    FreeWorld();
    wintest::Settle(50);
    if (run.Out.Ok && watch && watch->Reads() > before) {
      run.Out.Ok = false;
      run.Out.Kind = "freed read";
      run.Out.Detail = "while the program was freed";
    }
    gRun = nullptr;
  }
  TOutcome out = run.Out;
  if (!out.Ok) return out;
  if (TimerTicks()) return {false, "timer left", "a timer still ticks after the frees", -1};
  wintest::Settle(100);
  if (std::string left = NewWindows(windows0); !left.empty()) return {false, "window left", left, -1};
  if (size_t n = wintest::ProcessGdiObjects(); n > gdi0)
    return {false, "GDI objects left",
            std::to_string(n - gdi0) + " GDI object(s) left after the frees (" +
                wintest::GdiTypeDiff(types0, wintest::ProcessGdiObjectsByType()) + ")",
            -1};
  if (!OurWindowShown()) {
    std::string what;
    bool clean = false;
    for (int i = 0; i < 10 && !clean; ++i) {
      wintest::Settle(100);
      clean = DesktopClean(what);
    }
    if (!clean) return {false, "drawn on the desktop", what, -1};
  }
  return out;
}

// What a sequence leaves the first time may be a cache the process keeps
// (a font, a skin's picture made on first use): a leak is one that the same
// sequence leaves again.
TOutcome Play(uint64_t seed, const std::vector<TStep>& steps) {
  TOutcome o = PlayOnce(seed, steps, true);
  if (!o.Ok && (o.Kind == "window left" || o.Kind == "GDI objects left")) o = PlayOnce(seed, steps, true);
  return o;
}

}  // namespace seqrun
