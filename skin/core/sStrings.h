// The resource strings of the skin-selection dialogs: their ids in the
// program's string table (resources/SkinCore.rc holds the texts; the
// shared texts of sConst are filled from them at start-up).
#pragma once

#include "classlib/rtl/SysUtils.h"

namespace Sstrings {

// "Root :"
inline constexpr Sysutils::TResStringRec _s_Root{nullptr, 65520};
// "Directory with skins :"
inline constexpr Sysutils::TResStringRec _s_DirWithSkins{nullptr, 65521};
// "Select skin"
inline constexpr Sysutils::TResStringRec _s_SelectSkinTitle{nullptr, 65522};
// "Skin preview"
inline constexpr Sysutils::TResStringRec _s_SkinPreview{nullptr, 65523};

}  // namespace Sstrings
