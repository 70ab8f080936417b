// A skin manager on a generated test skin and scenes of skinned forms, for
// the window tests, benchmarks and screenshots of form skinning.
#pragma once

#include "classlib/rtl/Win32.h"

#include <string>
#include <vector>

#include "classlib/win/Forms.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/sSkinProviderWin.h"

namespace Skinhost {

// "Z:\...\testing\skins" (the generated test skins) and a path below it.
std::string SkinsDir();
std::string SkinsPath(const std::string& rel);

// Pumps the thread's messages once / until done or a generous deadline.
void Pump();
bool PumpUntil(bool (*done)(void*), void* arg, DWORD ms = 30000);

// What the control answers when asked whether it is skinned (0: not).
LRESULT AskSkinned(TWinControl* c);

// Where a skin is: a relative path that exists from the current folder, a
// name or path below the test skins, or an absolute path (a host path "/..."
// is drive Z:; "C:\..." and UNC paths as they are).
std::string SkinPath(const std::string& skin);

// The test skin with the frame of a skinned form.
constexpr const char* FormsSkin = "variants/FORMS";
// A skin manager on a skin (as SkinPath finds it); it becomes the default
// manager. Null when the skin cannot be loaded.
TsSkinManager* MakeManager(const std::string& skin = FormsSkin);
// Why the skin at that path (as SkinPath gives it) would not load, as far
// as its files tell: "not found", "not a skin" with the reason, or empty.
std::string SkinPathProblem(const std::string& path);

// What one scene shows.
struct TSceneDef {
  const char* Name;
  TFormBorderStyle BorderStyle;
  TBorderIcons BorderIcons;
  TWindowState WindowState;
  TFormStyle FormStyle;  // fsMDIForm: a main form with one child
};

// Every border style, state and the MDI pair; later steps add theirs.
const std::vector<TSceneDef>& Scenes();
const TSceneDef* FindScene(const std::string& name);

// The forms of a shown scene: the form with its provider, and for an MDI
// scene the child with its own.
struct TScene {
  TForm* Form = nullptr;
  TsSkinProvider* Provider = nullptr;
  TForm* Child = nullptr;
  TsSkinProvider* ChildProvider = nullptr;
  // extended borders: the scene "exborders" also shows a small sizeable
  // system dialog below the form (its frame and border window come when the
  // program starts the window hooks' units)
  HWND Dialog = nullptr;
  // end extended borders
};

// Creates the scene's forms (800 x 600 at 40, 40 unless given) with their
// providers; shows them when Show is set.
TScene MakeScene(const TSceneDef& def, bool show = true, TRect bounds = TRect(40, 40, 840, 640));
// Frees the forms of a scene (the providers go with them).
void FreeScene(TScene& scene);

// control adapter: the scene "adapter" holds one control of every kind the
// adapter wraps (edit, memo, list box, button, bit button, check box, radio
// button, scroll box with an edit inside) and a label, and sets the
// manager's class-name lists for them. The wrappers come when the program
// starts the window hooks' units.
void SetAdapterLists(TsSkinManager* manager);
void AddAdapterControls(TForm* form);
// end control adapter

// tool, status and track bars: the scene "bars" holds a status bar with
// panels and two speed buttons, listed for the adapter, and a system dialog
// (the scene's Dialog) with a native tool bar and two track bars, made
// once the form is shown and placed beside it.
void SetBarsLists(TsSkinManager* manager);
void AddBarsControls(TForm* form);
HWND MakeBarsDialog(HWND form);
// end tool, status and track bars

// Scenes of the layers above the window hooks (skinned and composite
// controls) live in files of their own (library mx_skinhost_scenes, one line
// each in its scene list in CMakeLists.txt) and register here. Fill adds the scene's controls to its
// form before the provider comes (Show as given to MakeScene); Check says
// whether "skinhost --check" finds them skinned. A second registration of a
// name is ignored.
using TSceneFill = void (*)(TScene& scene, bool show);
using TSceneCheck = bool (*)(const TScene& scene);
void RegisterScene(const TSceneDef& def, TSceneFill fill, TSceneCheck check = nullptr);
// The registered check of the scene of that name (true without one).
bool CheckScene(const std::string& name, const TScene& scene);

}  // namespace Skinhost
