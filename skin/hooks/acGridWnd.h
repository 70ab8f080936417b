// Decisions of the grid wrappers, free of windows: a grid of any class is
// recoloured through the published properties it has, found by name (a
// name it lacks is skipped), and gets every colour back when the skin goes.
// The properties come through a bag the Windows half fills from the
// control's published properties; tests use a bag of their own.
#pragma once

#include <string>

#include "classlib/rtl/Raster.h"
#include "classlib/rtl/System.h"

namespace Acgridwnd {

// A control's published properties by path ("ControlLook.FixedGradientTo").
class TacPropBag {
 public:
  virtual ~TacPropBag() = default;
  virtual bool Has(const std::string& Path) const = 0;
  // AsRgb: a system colour read as the colour it shows.
  virtual TColor Get(const std::string& Path, bool AsRgb) const = 0;
  virtual void Set(const std::string& Path, TColor Value) = 0;
  // A set property's element.
  virtual bool Contains(const std::string& Path, const std::string& Element) const = 0;
  virtual void Include(const std::string& Path, const std::string& Element, bool On) = 0;
};

// The grid's colours as the wrapper found them, in the wrapper's order.
struct TacGridSaved {
  TColor EvenRow = 0, OddRow = 0;  // the Eh grid's
  TColor Fixed = 0, Footer = 0, FooterCell = 0, TitleFont = 0, Title = 0, IndicatorIcon = 0;
  TColor Selection = 0, SelectionText = 0, GridLine = 0, GridFixedLine = 0;
  TColor GradientFrom = 0, GradientTo = 0, GradientMirrorFrom = 0, GradientMirrorTo = 0;
  // The Eh grid's own.
  bool Fixed3D = false;
  TColor Bright = 0, DataHorz = 0, DataVert = 0, Dark = 0, RowDetail = 0;
};

// The skin's colours a grid takes.
struct TacGridSkin {
  TColor Global = 0;              // the manager's global colour (G)
  TColor GlobalFont = 0;          // its global font colour
  TColor Border = 0;              // the skin's border colour
  TColor Edit = 0, EditFont = 0;  // the default manager's active edit colours (E, EF)
  TColor OwnEdit = 0;             // the wrapper's own manager's active edit colour
  TColor OwnEditFont = 0;         // and font colour
  TColor Highlight = 0, HighlightFont = 0;
  TColor GlobalSection = 0;  // GLOBALINFO's COLOR
  TColor SectionFont = 0;    // the wrapper's section's FONTCOLOR
};

// Reads what the grid has; Eh: the Eh grid's own colours too (OldWindows:
// its 3D fixed cells are a setting of its own before Windows 6).
TacGridSaved SaveGrid(const TacPropBag& Bag, bool Eh, bool OldWindows);
void ApplyGrid(TacPropBag& Bag, const TacGridSkin& Skin);
void ApplyGridEh(TacPropBag& Bag, const TacGridSkin& Skin, const TacGridSaved& Saved, bool OldWindows);
void RestoreGrid(TacPropBag& Bag, const TacGridSaved& Saved);
void RestoreGridEh(TacPropBag& Bag, const TacGridSaved& Saved, bool OldWindows);

}  // namespace Acgridwnd
