/*
 * Builds a modeless dialog from a list of item descriptions, and supplies one such list that runs
 * through many control classes and styles. MakeAll lays that list out in rows and AllControlsItems
 * hands it out; CreateSceneDialog packs the list it is given into a DialogTemplate and has Windows
 * create the dialog with SceneDlgProc.
 */
#include "testing/skinhost/DialogScenes.h"

#include "classlib/rtl/Win32.h"

namespace Skinhost {

namespace {

// TRUE for WM_INITDIALOG lets Windows set the default focus; FALSE for the rest leaves them to the
// default dialog handling.
INT_PTR CALLBACK SceneDlgProc(HWND, UINT msg, WPARAM, LPARAM) {
  return msg == WM_INITDIALOG;
}

std::vector<DlgItem> MakeAll() {
  std::vector<DlgItem> items;
  WORD id = 1000;
  short x = 2, y = 2;
  auto add = [&](const char* cls, DWORD style, DWORD ex, const char* text, short cx, short cy) {
    // Starts a new row when the item would pass 395: the 46-wide buttons step by 48, so the eighth
    // ends at 384 and the ninth moves to x 2, y 24.
    if (x + cx > 395) {
      x = 2;
      y = short(y + 22);
    }
    items.push_back({cls, style, ex, text, x, y, cx, cy, id++});
    x = short(x + cx + 2);
  };
  for (DWORD t = 0; t <= 0xF; ++t) add("BUTTON", t, 0, "button", 46, 14);
  for (DWORD t = 0; t <= 0x12; ++t) add("STATIC", t, 0, "static", 30, 14);
  add("STATIC", SS_ICON, WS_EX_STATICEDGE, "", 20, 20);
  add("STATIC", SS_BITMAP, WS_EX_STATICEDGE, "", 20, 20);
  add("EDIT", WS_BORDER | ES_AUTOHSCROLL, 0, "edit", 60, 14);
  add("EDIT", WS_BORDER | WS_VSCROLL | ES_MULTILINE, 0, "memo", 60, 30);
  add("LISTBOX", WS_BORDER | WS_VSCROLL, 0, "", 50, 30);
  add("COMBOBOX", CBS_DROPDOWN | WS_VSCROLL, 0, "", 60, 60);
  add("COMBOBOX", CBS_SIMPLE, 0, "", 60, 40);
  add("ComboBoxEx32", CBS_DROPDOWNLIST, 0, "", 60, 60);
  add("SCROLLBAR", SBS_SIZEGRIP, 0, "", 10, 10);
  add("SCROLLBAR", SBS_HORZ, 0, "", 60, 10);
  add("SysTabControl32", 0, 0, "", 60, 30);
  add("SysTabControl32", TCS_OWNERDRAWFIXED, 0, "", 60, 30);
  add("SysListView32", WS_BORDER | LVS_REPORT, 0, "", 60, 30);
  add("msctls_updown32", 0, 0, "", 10, 14);
  add("msctls_trackbar32", 0, 0, "", 60, 14);
  add("SysLink", 0, 0, "<a>link</a>", 40, 14);
  add("ToolbarWindow32", TBSTYLE_WRAPABLE | CCS_NORESIZE | CCS_NOPARENTALIGN, 0, "", 60, 16);
  add("ToolbarWindow32", CCS_NORESIZE | CCS_NOPARENTALIGN, 0, "", 60, 16);
  add("SysTreeView32", WS_BORDER, 0, "", 60, 30);
  return items;
}

}  // namespace

const std::vector<DlgItem>& AllControlsItems() {
  static const std::vector<DlgItem> items = MakeAll();
  return items;
}

HWND CreateSceneDialog(const char* title, const std::vector<DlgItem>& items, short cx, short cy) {
  // The common control classes have to be registered before the dialog is made, as its creation
  // fails on an unknown class.
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_USEREX_CLASSES | ICC_LINK_CLASS};
  InitCommonControlsEx(&icc);
  DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME, title, cx, cy);
  for (const DlgItem& i : items) t.Add(i);
  return CreateDialogIndirectParamA(GetModuleHandleA(nullptr), t.Get(), nullptr, SceneDlgProc, 0);
}

}  // namespace Skinhost
