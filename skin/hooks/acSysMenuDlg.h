// The skinned dialog's own system menu without windows: its six commands in
// menu order, what each sends and whether the states are read again after
// it, and which of them show and are enabled for the dialog as it is now.
#pragma once

#include <array>
#include <cstdint>

#include "skin/hooks/acDialogFrame.h"

namespace Acsysmenudlg {

// Menu order; a separator follows Maximize.
enum TacSysItem : uint8_t { siRestore, siMove, siSize, siMinimize, siMaximize, siClose, siCount };

struct TacSysItemDef {
  const char* Name;  // component name
  uint32_t Command;  // WM_SYSCOMMAND sent to the dialog
  bool UpdateAfter;  // the states change with the command
};
const TacSysItemDef& ItemDef(TacSysItem Item);

// Close carries Alt+F4.
inline constexpr uint16_t CloseShortCut = 0x8073;

struct TacItemState {
  bool Visible = false;
  bool Enabled = false;
  friend bool operator==(const TacItemState&, const TacItemState&) = default;
};
using TacItemStates = std::array<TacItemState, siCount>;

bool VisibleSize(const Acdlgframe::TacDlgFacts& f);
bool EnabledSize(const Acdlgframe::TacDlgFacts& f);
bool EnabledMove(const Acdlgframe::TacDlgFacts& f);

// Visible and enabled per item, from the dialog's button queries.
TacItemStates ItemStates(const Acdlgframe::TacDlgFacts& f);

}  // namespace Acsysmenudlg
