/*
 * Answers menu questions from plain snapshots, without touching a window. The presence and height
 * tests build on OwnLine, while PlanWindowMenu and ChildIndexOfTag share the tag format that links
 * a listed item to its child.
 */
#include "skin/forms/sMenuLine.h"

namespace Smenuline {

namespace {

bool OwnLine(const TMenuLineForm& f) {
  return f.HasMenu && !f.AutoMerge && !f.MDIChild && !f.Dialog;
}

}  // namespace

bool HasMenuLine(const TMenuLineForm& f) {
  return OwnLine(f) && f.ItemCount > 0;
}

bool MenuPresent(const TMenuLineForm& f) {
  if (!OwnLine(f)) return false;
  return f.AnyItemVisible || (f.MDIForm && f.ActiveChildItemVisible);
}

int MenuHeight(const TMenuLineForm& f, int cyMenu) {
  return HasMenuLine(f) ? cyMenu - 1 : 0;
}

int LinesCount(const TLinesInput& in) {
  const int limit = in.FormTop + in.FormHeight - in.ClientHeight - in.BorderHeight - in.HScrollHeight -
                    2 * in.FormBorderWidth;
  const int step = in.CyMenu - 2;
  // With CyMenu 20 a row is 18 pixels, so a limit 36 pixels below the first item's bottom gives 1
  // + 36 / 18 = 3 lines.
  int lines = 1;
  // A system without a usable menu height never divides by it.
  if (step > 0 && limit > in.FirstItemBottom) lines += (limit - in.FirstItemBottom) / step;
  return lines;
}

TWindowMenuPlan PlanWindowMenu(const TWindowMenuInput& in) {
  TWindowMenuPlan plan;
  if (!in.MDIForm || !in.HasWindowMenu || !in.PopupIsWindowMenu || in.Children.empty()) return plan;
  plan.Rebuild = true;
  // Nothing above the listing needs no separator either.
  plan.AddSeparator = !in.OwnItemIsLine.empty() && !in.OwnItemIsLine.back();
  for (size_t i = 0; i < in.Children.size(); ++i) {
    const TChildInfo& c = in.Children[i];
    // Skipped children still use up their index, so a tag addresses the full child list.
    if (!c.Visible) continue;
    plan.Items.push_back({c.Caption, intptr_t(i) | ChildItemBit, c.Active});
  }
  return plan;
}

bool RemoveNativeEntry(bool OwnItem, bool HasSubMenu) {
  return !OwnItem && !HasSubMenu;
}

int ChildIndexOfTag(intptr_t Tag, int ChildCount) {
  // Tag 0x203 becomes index 3, which yields -1 when only three children are left.
  const intptr_t i = Tag & ~ChildItemBit;
  return i >= 0 && i < ChildCount ? int(i) : -1;
}

}  // namespace Smenuline
