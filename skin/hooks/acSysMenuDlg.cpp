/*
 * Tells the system menu what each item sends and how it should look; ItemStates combines the local
 * size and move rules with the button queries of Acdlgframe.
 */
#include "skin/hooks/acSysMenuDlg.h"

namespace Acsysmenudlg {

namespace D = Acdlgframe;
using Sframegeometry::TacFormBorder;

const TacSysItemDef& ItemDef(TacSysItem Item) {
  static const std::array<TacSysItemDef, siCount> defs{{
      {"miRestore", D::Sc::Restore, true},
      {"miMove", D::Sc::Move, false},
      {"miSize", D::Sc::Size, false},
      {"miMinimize", D::Sc::Minimize, false},
      {"miMaximize", D::Sc::Maximize, true},
      {"miClose", D::Sc::Close, false},
  }};
  // The rows must stay in enum order, since Item is the index; a value out of range gets Close.
  return defs[Item < siCount ? Item : siClose];
}

bool VisibleSize(const D::TacDlgFacts& f) {
  const TacFormBorder b = f.Border();
  return b != TacFormBorder::Dialog && b != TacFormBorder::None && b != TacFormBorder::ToolWindow;
}

// A Single border leaves Size visible but disabled, as VisibleSize lets it through.
bool EnabledSize(const D::TacDlgFacts& f) {
  return f.Border() != TacFormBorder::Single && !f.Iconic();
}

bool EnabledMove(const D::TacDlgFacts& f) {
  return !f.Zoomed();
}

TacItemStates ItemStates(const D::TacDlgFacts& f) {
  TacItemStates s;
  s[siRestore] = {D::VisibleRestore(f), D::EnabledRestore(f)};
  s[siMove] = {true, EnabledMove(f)};
  s[siSize] = {VisibleSize(f), EnabledSize(f)};
  s[siMinimize] = {D::VisibleMin(f), D::EnabledMin(f)};
  s[siMaximize] = {D::VisibleMax(f), D::EnabledMax(f)};
  s[siClose] = {D::VisibleClose(f), true};
  return s;
}

}  // namespace Acsysmenudlg
