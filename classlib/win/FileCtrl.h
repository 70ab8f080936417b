// Choosing a directory: the shell's folder browser, or the simple form
// (path, subfolders, create on demand).
#pragma once

#include "classlib/rtl/Win32.h"

#include "classlib/rtl/Strings.h"
#include "classlib/win/Forms.h"

enum TSelectDirOpt { sdAllowCreate, sdPerformCreate, sdPrompt };
using TSelectDirOpts = Set<TSelectDirOpt>;

namespace Filectrl {

// The shell's folder browser, starting at Directory, below Root (empty:
// the desktop). True and the chosen folder in Directory on OK.
bool SelectDirectory(const AnsiString& Caption, const AnsiString& Root, AnsiString& Directory);
// The simple form. A folder that does not exist is accepted only with
// sdAllowCreate; sdPrompt asks first, sdPerformCreate creates it.
bool SelectDirectory(AnsiString& Directory, TSelectDirOpts Options, Integer HelpCtx);

void Initialization();
void Finalization();

}  // namespace Filectrl
