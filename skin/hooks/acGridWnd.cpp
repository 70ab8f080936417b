/*
 * Recolours a grid through whatever properties a TacPropBag reports, and later puts back the
 * colours noted beforehand. SaveGrid has to run first, on the untouched grid: the TacGridSaved it
 * returns feeds both the row decision in ApplyGridEh and the restore functions. Colour reads and
 * writes ask Has first, so one list of paths serves grids with quite different properties. The Eh
 * functions do the common work first and then add their own paths.
 */
#include "skin/hooks/acGridWnd.h"

#include "skin/graphics/sGraphUtils.h"

namespace Acgridwnd {

namespace {

constexpr TColor kNone = TColor(0x1FFFFFFF), kBtnFace = TColor(0x8000000F), kWindow = TColor(0x80000005);
constexpr TColor kBlack = 0, kWhite = 0xFFFFFF;

TColor Mix(TColor a, TColor b, double p) {
  return Sgraphutils::MixColors(a, b, p);
}

// A colour read as RGB; missing: 0; "none": the given stand-in as it is.
TColor Read(const TacPropBag& Bag, const std::string& Path, TColor NoneAs = kNone) {
  if (!Bag.Has(Path)) return 0;
  // The raw value is compared, before any conversion to RGB. An EvenRowColor of 0x1FFFFFFF read
  // with kWindow gives 0x80000005, unconverted.
  if (NoneAs != kNone && Bag.Get(Path, false) == kNone) return NoneAs;
  return Bag.Get(Path, true);
}
void Write(TacPropBag& Bag, const std::string& Path, TColor Value) {
  if (Bag.Has(Path)) Bag.Set(Path, Value);
}
// The grid's title font: its fixed font where it has a look of its own.
std::string FontPath(const TacPropBag& Bag) {
  // SaveGrid and RestoreGrid both choose through here, so the single TitleFont field goes back to
  // the path it was read from.
  return Bag.Has("ControlLook") ? "FixedFont.Color" : "TitleFont.Color";
}

}  // namespace

TacGridSaved SaveGrid(const TacPropBag& Bag, bool Eh, bool OldWindows) {
  TacGridSaved s;
  s.Fixed = Read(Bag, "FixedColor");
  s.Footer = Read(Bag, "FooterColor");
  s.FooterCell = Read(Bag, "FooterCellColor");
  // The font's colour is kept as the font holds it.
  const std::string font = FontPath(Bag);
  s.TitleFont = Bag.Has(font) ? Bag.Get(font, false) : 0;
  s.Title = Read(Bag, "TitleColor");
  s.IndicatorIcon = Read(Bag, "IndicatorIconColor");
  s.Selection = Read(Bag, "SelectionColor");
  s.SelectionText = Read(Bag, "SelectionTextColor");
  s.GridLine = Read(Bag, "GridLineColor");
  s.GridFixedLine = Read(Bag, "GridFixedLineColor");
  s.GradientFrom = Read(Bag, "ControlLook.FixedGradientFrom", kBtnFace);
  s.GradientTo = Read(Bag, "ControlLook.FixedGradientTo", kBtnFace);
  s.GradientMirrorFrom = Read(Bag, "ControlLook.FixedGradientMirrorFrom", kBtnFace);
  s.GradientMirrorTo = Read(Bag, "ControlLook.FixedGradientMirrorTo", kBtnFace);
  // These paths share the gradient fields with ControlLook; RestoreGrid writes the same two fields
  // to both sets.
  if (Bag.Has("GridStyle.Title")) {
    s.GradientFrom = Read(Bag, "GridStyle.Title.StartColor", kBtnFace);
    s.GradientTo = Read(Bag, "GridStyle.Title.EndColor", kBtnFace);
  }
  // Where LineColors exists, its values replace the two line colours read above.
  if (Bag.Has("LineColors")) {
    s.GridLine = Read(Bag, "LineColors.DataColor");
    s.GridFixedLine = Read(Bag, "LineColors.FixedColor");
  }
  // For other grids the Eh fields keep their defaults, with EvenRow and OddRow both 0.
  if (!Eh) return s;
  if (OldWindows && Bag.Has("OptionsEh")) s.Fixed3D = Bag.Contains("OptionsEh", "dghFixed3D");
  s.EvenRow = Read(Bag, "EvenRowColor", kWindow);
  s.OddRow = Read(Bag, "OddRowColor", kWindow);
  s.Bright = Read(Bag, "GridLineParams.BrightColor");
  s.DataHorz = Read(Bag, "GridLineParams.DataHorzColor");
  s.DataVert = Read(Bag, "GridLineParams.DataVertColor");
  s.Dark = Read(Bag, "GridLineParams.DarkColor");
  s.RowDetail = Read(Bag, "RowDetailPanel.Color");
  return s;
}

// Every colour comes from Skin, none from what the grid holds now, so applying again after a skin
// change does not build on the earlier result.
void ApplyGrid(TacPropBag& Bag, const TacGridSkin& Skin) {
  const TColor g = Skin.Global;
  Write(Bag, "FixedColor", g);
  Write(Bag, "TitleFont.Color", Skin.GlobalFont);
  // Selection and plain grid line colours are changed only for a grid with ControlLook; other
  // grids keep theirs.
  if (Bag.Has("ControlLook")) {
    Write(Bag, "FixedFont.Color", Skin.GlobalFont);
    Write(Bag, "GridFixedLineColor", Skin.Border);
    Write(Bag, "GridLineColor", Mix(Skin.Edit, Skin.EditFont, 0.7));
    Write(Bag, "SelectionColor", Skin.Highlight);
    Write(Bag, "SelectionTextColor", Skin.HighlightFont);
  }
  Write(Bag, "ControlLook.FixedGradientFrom", Mix(g, Skin.OwnEdit, 0.5));
  Write(Bag, "ControlLook.FixedGradientTo", g);
  Write(Bag, "ControlLook.FixedGradientMirrorFrom", Mix(g, kBlack, 0.95));
  Write(Bag, "ControlLook.FixedGradientMirrorTo", Mix(g, kWhite, 0.9));
  Write(Bag, "GridStyle.Title.StartColor", Mix(g, Skin.OwnEdit, 0.5));
  Write(Bag, "GridStyle.Title.EndColor", g);
  Write(Bag, "LineColors.FixedColor", Skin.Border);
  Write(Bag, "LineColors.DataColor", Mix(Skin.Edit, Skin.EditFont, 0.8));
  Write(Bag, "LineColors.ShadowColor", Mix(Skin.Edit, Skin.EditFont, 0.8));
  for (const char* p : {"FooterColor", "FooterCellColor", "TitleColor"}) Write(Bag, p, Skin.GlobalSection);
  Write(Bag, "IndicatorIconColor", Skin.SectionFont);
}

void ApplyGridEh(TacPropBag& Bag, const TacGridSkin& Skin, const TacGridSaved& Saved, bool OldWindows) {
  ApplyGrid(Bag, Skin);
  if (OldWindows && Bag.Has("OptionsEh")) Bag.Include("OptionsEh", "dghFixed3D", false);
  // Striped rows stay striped; a grid of one row colour stays so.
  if (Saved.EvenRow != Saved.OddRow) {
    // The saved colours are compared because after a first run the bag already holds the skin's.
    // Rows saved as 0xFFFFFF and 0xFFFFFF are left alone; 0xFFFFFF and 0xF0F0F0 both get new
    // colours.
    Write(Bag, "EvenRowColor", Mix(Skin.OwnEditFont, Skin.OwnEdit, 0.1));
    Write(Bag, "OddRowColor", Skin.OwnEdit);
  }
  Write(Bag, "GridLineParams.BrightColor", Mix(kWhite, Skin.OwnEdit, 0.2));
  Write(Bag, "GridLineParams.DataHorzColor", Mix(Skin.OwnEditFont, Skin.OwnEdit, 0.2));
  Write(Bag, "GridLineParams.DataVertColor", Mix(Skin.OwnEditFont, Skin.OwnEdit, 0.2));
  Write(Bag, "GridLineParams.DarkColor", Mix(kBlack, Skin.Global, 0.3));
  Write(Bag, "RowDetailPanel.Color", Skin.Global);
}

// Saved must come from SaveGrid on the same grid. Fields of properties the grid lacks hold 0 and
// are dropped by Write, but a default-made Saved would turn every property found here to 0, black.
void RestoreGrid(TacPropBag& Bag, const TacGridSaved& Saved) {
  Write(Bag, "FixedColor", Saved.Fixed);
  Write(Bag, "FooterColor", Saved.Footer);
  Write(Bag, "FooterCellColor", Saved.FooterCell);
  Write(Bag, FontPath(Bag), Saved.TitleFont);
  Write(Bag, "TitleColor", Saved.Title);
  Write(Bag, "IndicatorIconColor", Saved.IndicatorIcon);
  Write(Bag, "SelectionColor", Saved.Selection);
  Write(Bag, "SelectionTextColor", Saved.SelectionText);
  Write(Bag, "GridLineColor", Saved.GridLine);
  Write(Bag, "GridFixedLineColor", Saved.GridFixedLine);
  // A gradient end that held kNone was saved as kBtnFace, so 0x8000000F is what returns here.
  Write(Bag, "ControlLook.FixedGradientFrom", Saved.GradientFrom);
  Write(Bag, "ControlLook.FixedGradientTo", Saved.GradientTo);
  Write(Bag, "ControlLook.FixedGradientMirrorFrom", Saved.GradientMirrorFrom);
  Write(Bag, "ControlLook.FixedGradientMirrorTo", Saved.GradientMirrorTo);
  Write(Bag, "GridStyle.Title.StartColor", Saved.GradientFrom);
  Write(Bag, "GridStyle.Title.EndColor", Saved.GradientTo);
  Write(Bag, "LineColors.DataColor", Saved.GridLine);
  Write(Bag, "LineColors.FixedColor", Saved.GridFixedLine);
  Write(Bag, "LineColors.ShadowColor", Saved.GridLine);
}

void RestoreGridEh(TacPropBag& Bag, const TacGridSaved& Saved, bool OldWindows) {
  RestoreGrid(Bag, Saved);
  // OldWindows must match the value given to SaveGrid; otherwise Fixed3D is still its default
  // false and would clear the grid's option.
  if (OldWindows && Bag.Has("OptionsEh")) Bag.Include("OptionsEh", "dghFixed3D", Saved.Fixed3D);
  Write(Bag, "EvenRowColor", Saved.EvenRow);
  Write(Bag, "OddRowColor", Saved.OddRow);
  Write(Bag, "GridLineParams.BrightColor", Saved.Bright);
  Write(Bag, "GridLineParams.DataHorzColor", Saved.DataHorz);
  Write(Bag, "GridLineParams.DataVertColor", Saved.DataVert);
  Write(Bag, "GridLineParams.DarkColor", Saved.Dark);
  Write(Bag, "RowDetailPanel.Color", Saved.RowDetail);
}

}  // namespace Acgridwnd
