// The forms the skin engine has taken over, the broadcasts to every form of
// the application, and the locking of forms around a skin change.
#pragma once

#include "classlib/rtl/Win32.h"

#include <string>
#include <vector>

#include "classlib/win/Forms.h"
#include "classlib/win/Graphics.h"

class TsSkinManager;

namespace Sstylesimply {

// True while a skin is being changed; painting code reads it.
extern bool aSkinChanging;
extern std::vector<TComponent*> HookedComponents;
extern std::string GlobalSectionName;
// The executable's small and large shell icons (null when the shell gives
// none), asked for at the first call: the shell's first icon query costs
// more than the rest of the program's start-up under Wine.
TIcon* AppIcon();
TIcon* AppIconLarge();

void IntSkinForm(TCustomForm* form);
void IntUnSkinForm(TCustomForm* form);

void AppBroadCastS(TMessage& message);
void SendToHooked(TMessage& message);

void CopyExForms(TsSkinManager* manager);
void LockForms(TsSkinManager* manager);
void UnLockForms(TsSkinManager* manager, bool animate = true);
// The forms the last UnLockForms redrew whole (frame, children, at once),
// handed over once.
std::vector<HWND> TakeRedrawnForms();
// A change that ends without announcing a skin gives up the images
// CopyExForms took: the forms leave their animation state.
void DropExForms(TsSkinManager* manager);

constexpr unsigned FormImageTaken = 0x1000;
constexpr unsigned FormLocked = 0x10000;

void Initialization();
void Finalization();

}  // namespace Sstylesimply
