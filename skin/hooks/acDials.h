// Decisions of the creation hook and the dialog provider that need no
// window: which wrapper a child window of a system dialog gets, and whether
// a new top-level window is skinned and how.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "classlib/rtl/System.h"
#include "skin/core/acWrapperKinds.h"

namespace Acdials {

// The wrapper a dialog child gets: a kind of the one kind table, made by the
// dialog factory its unit registered (none registered: no wrapper).
struct TacWrapperChoice {
  int Kind = Acwrapperkinds::kNone;
  const char* Section = "";
  bool DialogMode = false;      // the wrapper's InDialogMode
  bool RepaintIfFramed = false;  // repaint only when the frame has a cache
  bool ClearPaintBlock = false;  // the frame's client-painting block goes first
  Integer LeftInset = 0;
  // The owner control of a panel is looked up and its children visited.
  bool VisitPanelChildren = false;
  bool ClearPanelText = false;
};

// ClassName in lower case; Visible only matters for edits.
TacWrapperChoice ChooseWrapper(const std::string& ClassName, uint32_t Style, uint32_t ExStyle, bool Visible);

// What the hook knows of a top-level window when it decides.
struct TacFormFacts {
  bool HasDefaultManager = false;
  bool AppDestroying = false;
  bool AlreadySkinned = false;  // answers skin command 7
  std::string ClassName;
  uint32_t Style = 0;
  bool InSupportedList = false;
  // A form of ours.
  bool IsForm = false;
  Integer Tag = 0;
  bool Loading = false;
  bool MDIChild = false;
  bool InSkipList = false;
  // Raw windows.
  bool HasParent = false;
  // Rules of the default manager.
  bool RuleStdForms = true;
  bool RuleStdDialogs = true;
  Integer VisibleDialogs = 0;
  Integer DialogsLevel = 2;
  // Asked only when the dialog level is reached.
  std::function<bool()> HasToolBar;
};

enum class TacFormAction : uint8_t {
  NotCandidate,    // false, nothing done
  LeaveAlone,      // true, nothing done (still loading)
  FormProvider,    // a provider with a run-time skin provider
  DialogProvider,  // ask the veto, then a dialog provider
};

TacFormAction DecideSupportedForm(const TacFormFacts& Facts);

}  // namespace Acdials
