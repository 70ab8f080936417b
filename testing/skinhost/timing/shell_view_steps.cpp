// The shell views over a temporary folder of 10,000 files: the skinned
// shell list in report view populated (sorted) to its first paint, against
// the same folder read by FindFirstFile into an unskinned owner-data list
// view; type-ahead over those rows, each key to the row shown, and the
// search alone on a list just populated; a page scroll of the shell list
// with its details (the skinned list view's own page scroll is
// listview_steps'); a shell tree node of 1,000 folders expanded to its
// paint, against the same FindFirstFile listing put into an unskinned tree
// view.
#include "classlib/rtl/Win32.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "classlib/win/Forms.h"
#include "skin/composite/SkinCompositeUnitsWin.h"
#include "skin/composite/acShellListViewWin.h"
#include "skin/composite/acShellTreeViewWin.h"
#include "skin/controls/SkinControlsUnitsWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/hooks/SkinHooksUnitsWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skinhost/timing/FormTiming.h"
#include "testing/skinhost/timing/StepClock.h"

namespace {

const int kFiles = 10000;
const int kFolders = 1000;

// The composite units, started as the program's start-up does (hooks and
// controls first); once a process.
void StartUnits() {
  static bool started = false;
  if (started) return;
  started = true;
  Skinhooksunits::RegisterUnits();
  Skincontrolsunits::RegisterUnits();
  Skincompositeunits::RegisterUnits();
  System::InitializeUnits();
}

// The folders, made once a process and removed at its end. Names start
// with every letter, so that type-ahead jumps across the list.
const char* const kWords[] = {"alpha",  "bravo",   "charlie", "delta",  "echo",   "foxtrot", "golf",
                              "hotel",  "india",   "juliet",  "kilo",   "lima",   "mike",    "november",
                              "oscar",  "papa",    "quebec",  "romeo",  "sierra", "tango",   "uniform",
                              "victor", "whiskey", "xray",    "yankee", "zulu"};
const char* const kExts[] = {".txt", ".dat", ".log", ".ini"};

std::string FileName(int i) {
  return std::string(kWords[i % 26]) + " " + std::to_string(i) + kExts[i % 4];
}

struct TTree {
  std::string Root, Files, Tree, Big;
  TTree() {
    char tmp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, tmp);
    Root = std::string(tmp) + "skinhost_timing_shell";
    Files = Root + "\\files";
    Tree = Root + "\\tree";
    Big = Tree + "\\big";
    for (const std::string& d : {Root, Files, Tree, Big}) CreateDirectoryA(d.c_str(), nullptr);
    for (int i = 0; i < kFiles; ++i) {
      HANDLE f = CreateFileA((Files + "\\" + FileName(i)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             0, nullptr);
      if (f == INVALID_HANDLE_VALUE) continue;
      DWORD put = 0;
      WriteFileBytes(f, i, &put);
      CloseHandle(f);
    }
    for (int i = 0; i < kFolders; ++i)
      CreateDirectoryA((Big + "\\folder " + std::to_string(i)).c_str(), nullptr);
  }
  ~TTree() {
    for (int i = 0; i < kFiles; ++i) DeleteFileA((Files + "\\" + FileName(i)).c_str());
    for (int i = 0; i < kFolders; ++i) RemoveDirectoryA((Big + "\\folder " + std::to_string(i)).c_str());
    for (const std::string& d : {Big, Tree, Files, Root}) RemoveDirectoryA(d.c_str());
  }
  // Sizes differ from file to file.
  static void WriteFileBytes(HANDLE f, int i, DWORD* put) {
    const std::string text(size_t(i % 97), 'x');
    WriteFile(f, text.data(), DWORD(text.size()), put, nullptr);
  }
};

const TTree& Folders() {
  static TTree tree;
  return tree;
}

Formtiming::TStepClock gPart;
TsSkinManager* gManager = nullptr;
TForm* gForm = nullptr;
TsShellListView* gList = nullptr;
TsShellTreeView* gTree = nullptr;
TTreeNode* gBig = nullptr;
bool gDown = true;
int gRun = 0;

void OpenForm() {
  StartUnits();
  Folders();
  gManager = Skinhost::MakeManager("ACTEST");
  gForm = new TForm(Forms::Application, 1);
  gForm->AfterConstruction();
  gForm->SetBounds(40, 40, 620, 460);
}

void CloseForm() {
  System::Free(gForm);
  gForm = nullptr;
  gList = nullptr;
  gTree = nullptr;
  gBig = nullptr;
  if (gManager) System::Free(gManager);
  gManager = nullptr;
  Skinhost::Pump();
}

// The skinned shell list ---------------------------------------------------------
void OpenList() {
  OpenForm();
  gList = System::Create<TsShellListView>(gForm);
  gList->SetParent(gForm);
  gList->SetBounds(10, 10, 580, 400);
  gList->SetViewStyle(vsReport);
  gList->SetRoot(Folders().Files);
  gForm->Show();
  Skinhost::Pump();
  if (gList->Items()->Count() != kFiles) std::abort();  // not the folder: nothing to time
  SetForegroundWindow(gForm->Handle());
  gList->SetFocus();
  Skinhost::Pump();
  gDown = true;
  gRun = 0;
}

HWND ListWindow() {
  return gList ? gList->Handle() : nullptr;
}

void PopulateList() {
  gList->Populate();
  RedrawWindow(gList->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
}

void PageScroll() {
  SendMessageA(gList->Handle(), WM_VSCROLL, gDown ? SB_PAGEDOWN : SB_PAGEUP, 0);
  gDown = !gDown;
  UpdateWindow(gList->Handle());
}

// One key a run, the first letter of another group of names: the row
// found is made the selected one and shown. The list's search forgets the
// typed text after half a second of no keys, so every key starts afresh.
void TypeAhead() {
  const char key = kWords[(gRun * 7 + 3) % 26][0];
  ++gRun;
  gPart.Start();
  // A key's repeat count of 1, as a key typed brings it.
  SendMessageA(gList->Handle(), WM_CHAR, WPARAM(static_cast<unsigned char>(key)), 1);
  UpdateWindow(gList->Handle());
  gPart.Stop(gList->Handle());
  const Integer at = gList->ItemIndex();
  if (at < 0 || gList->GetFolder(at)->DisplayName(seShow)[0] != key)
    std::fprintf(stderr, "type-ahead: '%c' went to row %d\n", key, int(at));
  Sleep(600);
}

// The list's search alone, on a list just populated (no name asked yet):
// the last group of names, from the top, as the list view asks it.
void FindFromTheTop() {
  gList->Populate();
  Skinhost::Pump();
  LVFINDINFOA fi{};
  fi.flags = LVFI_PARTIAL | LVFI_STRING | LVFI_WRAP;
  fi.psz = "zulu";
  gPart.Start();
  const int row =
      int(SendMessageA(gList->Handle(), LVM_FINDITEMA, WPARAM(-1), reinterpret_cast<LPARAM>(&fi)));
  gPart.Stop(gList->Handle());
  if (row < 0 || gList->GetFolder(row)->DisplayName(seShow).compare(0, 4, "zulu") != 0) std::abort();
}

// The skinned shell tree -----------------------------------------------------
void OpenTree() {
  OpenForm();
  gTree = System::Create<TsShellTreeView>(gForm);
  gTree->SetParent(gForm);
  gTree->SetBounds(10, 10, 300, 400);
  gTree->SetRoot(Folders().Tree);
  gForm->Show();
  Skinhost::Pump();
  TTreeNode* top = gTree->Items()->GetFirstNode();
  gBig = top ? top->GetFirstChild() : nullptr;
  if (!gBig) std::abort();
}

void ExpandTree() {
  gBig->Collapse(false);
  gBig->DeleteChildren();
  gBig->SetHasChildren(true);
  Skinhost::Pump();
  gPart.Start();
  gBig->Expand(false);
  UpdateWindow(gTree->Handle());
  gPart.Stop(gTree->Handle());
  if (gBig->Count() != kFolders) std::abort();
}

HWND TreeWindow() {
  return gTree ? gTree->Handle() : nullptr;
}

// The unskinned peers: a window of our own with a system list or tree view,
// no skin manager.
struct TEntry {
  std::string Name;
  WIN32_FIND_DATAA Data;
};

bool FoldersFirst(const TEntry& a, const TEntry& b) {
  const bool fa = a.Data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
  const bool fb = b.Data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
  if (fa != fb) return fa;
  return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.Name.c_str(), -1, b.Name.c_str(), -1) ==
         CSTR_LESS_THAN;
}

std::vector<TEntry> List(const std::string& folder, bool foldersOnly) {
  std::vector<TEntry> r;
  WIN32_FIND_DATAA d{};
  HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &d);
  if (h == INVALID_HANDLE_VALUE) return r;
  do {
    if (!std::strcmp(d.cFileName, ".") || !std::strcmp(d.cFileName, "..")) continue;
    if (foldersOnly && !(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    r.push_back({d.cFileName, d});
  } while (FindNextFileA(h, &d));
  FindClose(h);
  std::sort(r.begin(), r.end(), FoldersFirst);
  return r;
}

HWND gHost = nullptr;
HWND gPlain = nullptr;
HTREEITEM gPlainBig = nullptr;
std::vector<TEntry> gRows;
char gCell[64];

// The row whose name starts with `text` (case ignored), from `start` on and
// then, where the list view asks it, from the top.
int FindPlainRow(const std::string& text, int start, bool wrap) {
  const int n = int(gRows.size());
  if (start < 0 || start >= n) start = 0;
  for (int k = 0; k < n; ++k) {
    const int row = start + k < n ? start + k : start + k - n;
    if (start + k >= n && !wrap) break;
    if (_strnicmp(gRows[size_t(row)].Name.c_str(), text.c_str(), text.size()) == 0) return row;
  }
  return -1;
}

LRESULT CALLBACK HostProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  const UINT code = m == WM_NOTIFY ? reinterpret_cast<NMHDR*>(lp)->code : 0;
  if (code == LVN_ODFINDITEMA || code == LVN_ODFINDITEMW) {
    const auto* f = reinterpret_cast<NMLVFINDITEMA*>(lp);
    if (!(f->lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) || !f->lvfi.psz) return -1;
    std::string text;
    if (code == LVN_ODFINDITEMW) {
      char buf[MAX_PATH] = {};
      WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(f->lvfi.psz), -1, buf, sizeof buf,
                          nullptr, nullptr);
      text = buf;
    } else {
      text = f->lvfi.psz;
    }
    return FindPlainRow(text, f->iStart, (f->lvfi.flags & LVFI_WRAP) != 0);
  }
  if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == LVN_GETDISPINFOA) {
    LVITEMA& it = reinterpret_cast<NMLVDISPINFOA*>(lp)->item;
    if ((it.mask & LVIF_TEXT) && it.iItem >= 0 && size_t(it.iItem) < gRows.size()) {
      const TEntry& e = gRows[size_t(it.iItem)];
      switch (it.iSubItem) {
        case 0:
          it.pszText = const_cast<char*>(e.Name.c_str());
          return 0;
        case 1:
          std::snprintf(gCell, sizeof gCell, "%lu KB", (e.Data.nFileSizeLow + 1023) / 1024);
          break;
        case 2: {
          const size_t dot = e.Name.rfind('.');
          std::snprintf(gCell, sizeof gCell, "%s File",
                        dot == std::string::npos ? "" : e.Name.substr(dot + 1).c_str());
          break;
        }
        default: {
          SYSTEMTIME st{};
          FileTimeToSystemTime(&e.Data.ftLastWriteTime, &st);
          std::snprintf(gCell, sizeof gCell, "%02d/%02d/%04d %02d:%02d", st.wMonth, st.wDay, st.wYear,
                        st.wHour, st.wMinute);
        }
      }
      it.pszText = gCell;
    }
    return 0;
  }
  return DefWindowProcA(w, m, wp, lp);
}

void OpenHost() {
  StartUnits();
  Folders();
  static bool registered = false;
  if (!registered) {
    registered = true;
    WNDCLASSA c{};
    c.lpfnWndProc = HostProc;
    c.hInstance = GetModuleHandleA(nullptr);
    c.hCursor = LoadCursor(nullptr, IDC_ARROW);
    c.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    c.lpszClassName = "SkinhostTimingPlainHost";
    RegisterClassA(&c);
  }
  gHost = CreateWindowExA(0, "SkinhostTimingPlainHost", "plain", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                          620, 460, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

void OpenPlainList() {
  OpenHost();
  gPlain = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "",
                           WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS, 10, 10,
                           580, 400, gHost, nullptr, GetModuleHandleA(nullptr), nullptr);
  SendMessageA(gPlain, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  const struct {
    const char* caption;
    int width, format;
  } columns[] = {{"Name", 200, LVCFMT_LEFT},
                 {"Size", 90, LVCFMT_RIGHT},
                 {"Type", 120, LVCFMT_LEFT},
                 {"Modified", 140, LVCFMT_LEFT}};
  for (int i = 0; i < 4; ++i) {
    LVCOLUMNA c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    c.pszText = const_cast<char*>(columns[i].caption);
    c.cx = columns[i].width;
    c.fmt = columns[i].format;
    SendMessageA(gPlain, LVM_INSERTCOLUMNA, WPARAM(i), reinterpret_cast<LPARAM>(&c));
  }
  Skinhost::Pump();
}

void PopulatePlainList() {
  gRows = List(Folders().Files, false);
  SendMessageA(gPlain, LVM_SETITEMCOUNT, WPARAM(gRows.size()), 0);
  RedrawWindow(gPlain, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
}

// The list view's own type-ahead on the peer, keyed as the shell list's
// step is.
void OpenPlainTypeAhead() {
  OpenPlainList();
  PopulatePlainList();
  Skinhost::Pump();
  SetForegroundWindow(gHost);
  SetFocus(gPlain);
  Skinhost::Pump();
  gRun = 0;
}

void PlainTypeAhead() {
  const char key = kWords[(gRun * 7 + 3) % 26][0];
  ++gRun;
  gPart.Start();
  SendMessageA(gPlain, WM_CHAR, WPARAM(static_cast<unsigned char>(key)), 1);
  UpdateWindow(gPlain);
  gPart.Stop(gPlain);
  const int at = int(SendMessageA(gPlain, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
  if (at < 0 || size_t(at) >= gRows.size() || gRows[size_t(at)].Name[0] != key)
    std::fprintf(stderr, "plain type-ahead: '%c' went to row %d\n", key, at);
  Sleep(600);
}

void OpenPlainTree() {
  OpenHost();
  gPlain = CreateWindowExA(WS_EX_CLIENTEDGE, WC_TREEVIEWA, "",
                           WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 10, 10,
                           300, 400, gHost, nullptr, GetModuleHandleA(nullptr), nullptr);
  TVINSERTSTRUCTA in{};
  in.hParent = TVI_ROOT;
  in.hInsertAfter = TVI_LAST;
  in.item.mask = TVIF_TEXT | TVIF_CHILDREN;
  in.item.pszText = const_cast<char*>("big");
  in.item.cChildren = 1;
  gPlainBig =
      reinterpret_cast<HTREEITEM>(SendMessageA(gPlain, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&in)));
  Skinhost::Pump();
}

// The children made by the listing, as the shell tree makes them on
// expanding; each says whether it has folders in it, as the shell tree
// asks the shell.
void ExpandPlainTree() {
  SendMessageA(gPlain, TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET, reinterpret_cast<LPARAM>(gPlainBig));
  Skinhost::Pump();
  gPart.Start();
  SendMessageA(gPlain, WM_SETREDRAW, FALSE, 0);
  const std::string big = Folders().Big;
  for (const TEntry& e : List(big, true)) {
    TVINSERTSTRUCTA in{};
    in.hParent = gPlainBig;
    in.hInsertAfter = TVI_LAST;
    in.item.mask = TVIF_TEXT | TVIF_CHILDREN;
    in.item.pszText = const_cast<char*>(e.Name.c_str());
    in.item.cChildren = List(big + "\\" + e.Name, true).empty() ? 0 : 1;
    SendMessageA(gPlain, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&in));
  }
  SendMessageA(gPlain, WM_SETREDRAW, TRUE, 0);
  SendMessageA(gPlain, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(gPlainBig));
  InvalidateRect(gPlain, nullptr, TRUE);
  UpdateWindow(gPlain);
  gPart.Stop(gPlain);
}

void ClosePlain() {
  DestroyWindow(gHost);
  gHost = gPlain = nullptr;
  gPlainBig = nullptr;
  gRows.clear();
  Skinhost::Pump();
}

HWND PlainWindow() {
  return gPlain;
}

Formtiming::TRegistrar steps({
    {"shell-list-populate", "10,000 files, skinned shell list, report, sorted", OpenList, PopulateList,
     CloseForm, ListWindow},
    {"shell-list-populate", "10,000 files, FindFirstFile into an unskinned owner-data list", OpenPlainList,
     PopulatePlainList, ClosePlain, PlainWindow},
    {"shell-list-type-ahead", "one key (whole run, 0.6 s wait included)", OpenList, TypeAhead,
     [] {
       gPart.Print("shell-list-type-ahead/one key to the row shown");
       CloseForm();
     },
     ListWindow},
    {"shell-list-type-ahead", "FindFirstFile peer, unskinned owner-data list, one key (whole run)",
     OpenPlainTypeAhead, PlainTypeAhead,
     [] {
       gPart.Print("shell-list-type-ahead/FindFirstFile peer, one key to the row shown");
       ClosePlain();
     },
     PlainWindow},
    {"shell-list-find", "\"zulu\" from the top of a list just populated (whole run, populate included)",
     OpenList, FindFromTheTop,
     [] {
       gPart.Print("shell-list-find/the search alone");
       CloseForm();
     },
     ListWindow},
    {"shell-list-page-scroll", "10,000 files, report with details, skinned", OpenList, PageScroll, CloseForm,
     ListWindow},
    {"shell-tree-expand", "1,000 folders, skinned shell tree (whole run: collapse, delete, expand)", OpenTree,
     ExpandTree,
     [] {
       gPart.Print("shell-tree-expand/skinned shell tree, expand to paint");
       CloseForm();
     },
     TreeWindow},
    {"shell-tree-expand", "1,000 folders, FindFirstFile into an unskinned tree (whole run)", OpenPlainTree,
     ExpandPlainTree,
     [] {
       gPart.Print("shell-tree-expand/FindFirstFile into an unskinned tree, expand to paint");
       ClosePlain();
     },
     PlainWindow},
});

}  // namespace
