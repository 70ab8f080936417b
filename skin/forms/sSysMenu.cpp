/*
 * Decides which system commands a form shows and enables, and lists the menu's items, from plain
 * values alone and with no state kept between calls. Generate lays out the standard commands in a
 * fixed order, taking captions from the window's entries where it can, then adds the entries
 * outside the standard range and fits the submenu in at its one position. Rules is applied
 * separately, so the list holds commands that may later be hidden.
 */
#include "skin/forms/sSysMenu.h"

namespace Ssysmenu {

TRules Rules(const TFacts& f) {
  TRules r{};
  const bool big = f.Border == bSingle || f.Border == bSizeable;
  const bool noFrameCmds = f.Border == bDialog || f.Border == bNone || f.Border == bToolWindow;
  r.VisibleClose = f.HaveSysMenu && f.HasCloseEntry;
  // An iconic form or an MDI child shows this even without BiMaximize, but EnabledMax still needs
  // it, so the item can be visible and disabled.
  r.VisibleMax = f.HaveSysMenu && (f.Iconic || f.MDIChild || (big && f.BiMaximize));
  r.VisibleMin = f.HaveSysMenu && (f.Iconic || f.MDIChild || (big && f.BiMinimize));
  r.VisibleRestore = f.HaveSysMenu && (f.MDIChild || !(noFrameCmds || f.Border == bSizeToolWin));
  r.VisibleSize = f.MDIChild || !noFrameCmds;
  r.EnabledMax = (f.MDIChild || big) && f.BiMaximize;
  r.EnabledMin = f.BiMinimize && (!f.Iconic || f.MainForm);
  r.EnabledMove = f.State != stMaximized;
  r.EnabledRestore = (f.BiMaximize && f.State != stNormal) || f.State == stMinimized;
  r.EnabledSize = f.Border != bSingle && !f.Iconic;
  return r;
}

// Splits at the first Tab. text must not be the same string as caption, which is overwritten
// before the shortcut is read from text.
void SplitTab(const std::string& text, std::string& caption, std::string& shortCut) {
  size_t tab = text.find('\t');
  if (tab == std::string::npos) {
    caption = text;
    shortCut.clear();
  } else {
    caption = text.substr(0, tab);
    shortCut = text.substr(tab + 1);
  }
}

namespace {

const TSysEntry* ByCommand(const std::vector<TSysEntry>& entries, uint32_t id) {
  for (const TSysEntry& e : entries)
    if (e.Id == id) return &e;
  return nullptr;
}

TItem Standard(const std::vector<TSysEntry>& entries, uint32_t id, const char* name, const std::string& fallback,
               bool withShortCut) {
  TItem it;
  it.Kind = ikCommand;
  it.Name = name;
  it.Tag = id;
  const TSysEntry* e = ByCommand(entries, id);
  if (e && !e->Text.empty()) {
    std::string sc;
    SplitTab(e->Text, it.Caption, sc);
    if (withShortCut) it.ShortCut = sc;
  } else {
    it.Caption = fallback;
  }
  return it;
}

TItem Separator(const char* name = "") {
  TItem it;
  it.Kind = ikSeparator;
  it.Name = name;
  return it;
}

// Generate calls this at all three places, and the Position test lets at most one of them add the
// submenu. The divider goes on the side facing the other items.
void AddSub(std::vector<TItem>& out, const TSubMenu& sub, TSubPos at) {
  if (!sub.Present || sub.Position != at || sub.Caption.empty()) return;
  if (at == spBottom) out.push_back(Separator("ac_BtmDiv"));
  TItem it;
  it.Kind = ikSubMenu;
  it.Name = "ac_SubMenu";
  it.Caption = sub.Caption;
  out.push_back(it);
  if (at != spBottom) out.push_back(Separator("ac_TopDiv"));
}

}  // namespace

std::vector<TItem> Generate(bool hasMenu, const std::vector<TSysEntry>& entries, const TSubMenu& sub,
                            const TFallbacks& fb) {
  std::vector<TItem> out;
  if (!hasMenu) return out;
  AddSub(out, sub, spTop);
  out.push_back(Standard(entries, scRestore, "acIR", fb.Restore, false));
  out.push_back(Standard(entries, scMove, "acIM", fb.Move, false));
  out.push_back(Standard(entries, scSize, "acIS", fb.Size, false));
  out.push_back(Standard(entries, scMinimize, "acIN", fb.Minimize, false));
  out.push_back(Standard(entries, scMaximize, "acIX", fb.Maximize, false));
  out.push_back(Separator());
  int extra = 0;
  for (const TSysEntry& e : entries) {
    // Ids 0xF000 to 0xF1FF are left to the fixed commands above, so 0xF120 (restore) is not listed
    // twice. Entries without text, separators included, are dropped.
    if (!(e.Id < 0xF000 || e.Id >= 0xF200) || e.Text.empty()) continue;
    TItem it;
    it.Kind = ikExtra;
    it.Tag = e.Id;
    SplitTab(e.Text, it.Caption, it.ShortCut);
    out.push_back(it);
    ++extra;
  }
  if (extra > 0) out.push_back(Separator());
  AddSub(out, sub, spBeforeClose);
  out.push_back(Standard(entries, scClose, "acIC", fb.Close, true));
  AddSub(out, sub, spBottom);
  return out;
}

std::string SkinNameFromCaption(const std::string& caption, const std::string& internalMark) {
  std::string s;
  for (char c : caption)
    if (c != '&') s += c;
  if (!internalMark.empty()) {
    size_t at = s.find(internalMark);
    // The mark itself stays in the name: "&Blue (int) x" with the mark "(int)" gives "Blue (int)".
    if (at != std::string::npos) s.resize(at + internalMark.size());
  }
  return s;
}

}  // namespace Ssysmenu
