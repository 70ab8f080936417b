#include "testing/skinhost/SkinHost.h"

#include "classlib/win/Menus.h"
#include "skin/core/Smessages.h"
#include "skin/core/sSkinManager.h"
#include "skin/core/sVclUtilsWin.h"
#include "testing/skinhost/DialogScenes.h"

namespace Skinhost {

// extended borders: the scene dialog closes itself on OK and Cancel
namespace {
INT_PTR CALLBACK ExDialogProc(HWND w, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
    DestroyWindow(w);
    return TRUE;
  }
  return FALSE;
}
}  // namespace
// end extended borders

std::string SkinsDir() {
  std::string s = "Z:" + std::string(MX_TEST_SKINS);
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

std::string SkinsPath(const std::string& rel) {
  return SkinsDir() + "\\" + rel;
}

void Pump() {
  Forms::Application->ProcessMessages();
}

LRESULT AskSkinned(TWinControl* c) {
  return Svclutils::SendAMessage(c->Handle(), Smessages::accQuerySkinned);
}

bool PumpUntil(bool (*done)(void*), void* arg, DWORD ms) {
  DWORD start = GetTickCount();
  while (!done(arg)) {
    if (GetTickCount() - start > ms) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    Pump();
  }
  return true;
}

std::string SkinPath(const std::string& skin) {
  std::string path = skin;
  for (char& c : path)
    if (c == '/') c = '\\';
  while (path.size() > 1 && path.back() == '\\') path.pop_back();  // a folder given with its slash
  const bool drive = path.size() >= 2 && path[1] == ':';
  // A host path ("/home/me/skins/Mine") is drive Z: under Wine.
  if (!skin.empty() && skin[0] == '/') return "Z:" + path;
  if (drive || path.rfind("\\\\", 0) == 0) return path;
  // A relative path that names a folder or a packed skin from the current
  // folder is taken from there; otherwise it is below the test skins.
  if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES ||
      GetFileAttributesA((path + ".asz").c_str()) != INVALID_FILE_ATTRIBUTES) {
    char full[MAX_PATH] = {};
    const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    if (n > 0 && n < MAX_PATH) return full;
  }
  return SkinsPath(path);
}

TsSkinManager* MakeManager(const std::string& skin) {
  auto* m = new TsSkinManager(Forms::Application);
  m->AfterConstruction();
  // "variants/FORMS": a skin in a folder below the test skins; an absolute
  // path: a skin of one's own.
  const std::string path = SkinPath(skin);
  const size_t slash = path.find_last_of('\\');
  const std::string dir = path.substr(0, slash), name = path.substr(slash + 1);
  m->SetSkinDirectory(dir);
  m->SetSkinName(name);
  if (!m->Active()) {
    System::Free(m);
    return nullptr;
  }
  return m;
}

std::string SkinPathProblem(const std::string& path) {
  const DWORD folder = GetFileAttributesA(path.c_str());
  const std::string packed = path + ".asz";
  if (folder != INVALID_FILE_ATTRIBUTES && (folder & FILE_ATTRIBUTE_DIRECTORY)) {
    if (GetFileAttributesA((path + "\\Options.dat").c_str()) == INVALID_FILE_ATTRIBUTES)
      return "not a skin: the folder " + path + " has no Options.dat";
    return "";
  }
  const std::string file = folder != INVALID_FILE_ATTRIBUTES ? path : packed;
  HANDLE h = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "not found: " + path + " (neither a skin folder nor " + packed + ")";
  char magic[4] = {};
  DWORD got = 0;
  ReadFile(h, magic, 4, &got, nullptr);
  CloseHandle(h);
  if (got != 4 || std::string(magic, 4) != "ASzf") return "not a skin: " + file + " is not a packed skin";
  return "";
}

namespace {

struct TUpperScene {
  std::string Name;
  TSceneFill Fill;
  TSceneCheck Check;
};

std::vector<TUpperScene>& UpperScenes() {
  static std::vector<TUpperScene> scenes;
  return scenes;
}

const TUpperScene* FindUpperScene(const std::string& name) {
  for (const auto& s : UpperScenes())
    if (s.Name == name) return &s;
  return nullptr;
}

std::vector<TSceneDef>& SceneList() {
  static const TBorderIcons all{biSystemMenu, biMinimize, biMaximize};
  static const TBorderIcons help{biSystemMenu, biMinimize, biHelp};
  static const TBorderIcons sys{biSystemMenu};
  static std::vector<TSceneDef> scenes = {
      {"sizeable", bsSizeable, all, wsNormal, fsNormal},
      {"sizeable-max", bsSizeable, all, wsMaximized, fsNormal},
      {"sizeable-min", bsSizeable, all, wsMinimized, fsNormal},
      {"sizeable-help", bsSizeable, help, wsNormal, fsNormal},
      {"single", bsSingle, all, wsNormal, fsNormal},
      {"dialog", bsDialog, sys, wsNormal, fsNormal},
      {"toolwindow", bsToolWindow, sys, wsNormal, fsNormal},
      {"sizetoolwin", bsSizeToolWin, sys, wsNormal, fsNormal},
      {"none", bsNone, sys, wsNormal, fsNormal},
      {"noicons", bsSizeable, TBorderIcons{}, wsNormal, fsNormal},
      {"mdi", bsSizeable, all, wsNormal, fsMDIForm},
      // menu line
      {"menuline", bsSizeable, all, wsNormal, fsNormal},
      // end menu line
      // control adapter
      {"adapter", bsSizeable, all, wsNormal, fsNormal},
      // extended borders
      {"exborders", bsSizeable, all, wsNormal, fsNormal},
      // end extended borders
      // tool, status and track bars
      {"bars", bsSizeable, all, wsNormal, fsNormal},
      // end tool, status and track bars
  };
  return scenes;
}

}  // namespace

const std::vector<TSceneDef>& Scenes() {
  return SceneList();
}

void RegisterScene(const TSceneDef& def, TSceneFill fill, TSceneCheck check) {
  if (FindScene(def.Name)) return;
  SceneList().push_back(def);
  UpperScenes().push_back({def.Name, fill, check});
}

bool CheckScene(const std::string& name, const TScene& scene) {
  const TUpperScene* s = FindUpperScene(name);
  return !s || !s->Check || s->Check(scene);
}

const TSceneDef* FindScene(const std::string& name) {
  for (const auto& s : Scenes())
    if (name == s.Name) return &s;
  return nullptr;
}

TScene MakeScene(const TSceneDef& def, bool show, TRect bounds) {
  TScene sc;
  if (def.FormStyle == fsMDIForm && !Forms::Application->MainForm()) {
    // An MDI child lives in the client of the application's main form.
    Forms::Application->CreateForm(sc.Form);
  } else {
    sc.Form = new TForm(Forms::Application, 1);
    sc.Form->AfterConstruction();
  }
  sc.Form->SetCaption(def.Name);
  sc.Form->SetBorderStyle(def.BorderStyle);
  sc.Form->SetBorderIcons(def.BorderIcons);
  sc.Form->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  if (def.FormStyle == fsMDIForm) sc.Form->SetFormStyle(fsMDIForm);
  // extended borders: the manager shows the frame in a border window (best
  // with the skin variants/EXFORMS, which has a shadow image)
  if (std::string(def.Name) == "exborders" && Sskinmanager::DefaultManager)
    Sskinmanager::DefaultManager->SetExtendedBorders(true);
  if (std::string(def.Name) == "exborders" && show) {
    DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, "exborders dialog",
                     160, 60);
    t.Add({"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0, "OK", 100, 40, 50, 14, IDOK});
    t.Add({"EDIT", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 0, "edit", 8, 8, 80, 14, 1000});
    sc.Dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), t.Get(), nullptr, ExDialogProc, 0);
    if (sc.Dialog)
      SetWindowPos(sc.Dialog, HWND_BOTTOM, bounds.Left, bounds.Bottom + 40, 0, 0,
                   SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
  // end extended borders
  // menu line: a main menu of a few items, one with a drop-down
  if (std::string(def.Name) == "menuline") {
    auto* menu = new TMainMenu(sc.Form);
    for (const char* caption : {"&File", "&Edit", "&View", "&Help"}) {
      auto* item = new TMenuItem(sc.Form);
      item->SetCaption(caption);
      menu->Items()->Add(item);
    }
    auto* open = new TMenuItem(sc.Form);
    open->SetCaption("&Open");
    menu->Items()->Items(0)->Add(open);
    sc.Form->SetMenu(menu);
  }
  // end menu line
  // control adapter
  if (std::string(def.Name) == "adapter") {
    SetAdapterLists(Sskinmanager::DefaultManager);
    AddAdapterControls(sc.Form);
  }
  // tool, status and track bars
  if (std::string(def.Name) == "bars") {
    SetBarsLists(Sskinmanager::DefaultManager);
    AddBarsControls(sc.Form);
  }
  // end tool, status and track bars
  if (const TUpperScene* upper = FindUpperScene(def.Name))
    if (upper->Fill) upper->Fill(sc, show);
  // A form laid out by a form file brings its own provider.
  for (Integer i = 0; i < sc.Form->ComponentCount() && !sc.Provider; ++i)
    sc.Provider = dynamic_cast<TsSkinProvider*>(sc.Form->Components(i));
  if (!sc.Provider) {
    sc.Provider = new TsSkinProvider(sc.Form);
    sc.Provider->AfterConstruction();
  }
  if (show) {
    sc.Form->Show();
    if (def.WindowState != wsNormal) sc.Form->SetWindowState(def.WindowState);
    // The dialog forms the scene opened stand over the form that opened
    // them, as a form's dialogs do.
    for (Integer i = 0; i < sc.Form->ComponentCount(); ++i)
      if (auto* f = dynamic_cast<TCustomForm*>(sc.Form->Components(i));
          f && f->HandleAllocated() && f->Visible())
        SetWindowPos(f->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // tool, status and track bars: the dialog comes from the shown form
    if (std::string(def.Name) == "bars") sc.Dialog = MakeBarsDialog(sc.Form->Handle());
  }
  if (def.FormStyle == fsMDIForm && show) {
    sc.Child = new TForm(Forms::Application, 1);
    sc.Child->AfterConstruction();
    sc.Child->SetCaption("child");
    sc.Child->SetBounds(10, 10, 300, 200);
    sc.ChildProvider = new TsSkinProvider(sc.Child);
    sc.ChildProvider->AfterConstruction();
    sc.Child->SetFormStyle(fsMDIChild);
  }
  Pump();
  return sc;
}

void FreeScene(TScene& scene) {
  // extended borders
  if (scene.Dialog && IsWindow(scene.Dialog)) DestroyWindow(scene.Dialog);
  // end extended borders
  if (scene.Child) System::Free(scene.Child);
  if (scene.Form) System::Free(scene.Form);
  scene = TScene();
  Pump();
}

}  // namespace Skinhost
