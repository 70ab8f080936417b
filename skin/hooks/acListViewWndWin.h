// List-view wrapper: the edit wrapper's frame, colours and emulated bars,
// the list's colours from the skin, a dragged emulated thumb that scrolls
// the list by its own units, and the column header taken over (through the
// class library's subclass chain) and painted section by section from
// "COLHEADER" ("BUTTON" without it), with hot and pressed columns and sort
// arrows. The layouts are Aclistviewwnd's.
#pragma once

#include "classlib/rtl/Win32.h"

#include <string>

#include "classlib/win/Controls.h"
#include "skin/hooks/acEditWndWin.h"

class TacListViewWnd : public TacEditWnd {
  MX_CLASS(TacListViewWnd, TacEditWnd)
 public:
  // An empty section means "EDIT".
  TacListViewWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const std::string& ASection,
                 bool Repaint = true);
  ~TacListViewWnd() override;
  void AfterConstruction() override;
  void SaveStdParams() override;
  void RestoreStdParams() override;
  void SetSkinParams() override;
  void acWndProc(TMessage& Message) override;

 protected:
  // Given skin data, the wrapper marks it as a list view's.
  bool ListKind() const override { return !OwnsSkinData; }

 public:
  // 0 icon, 1 small icon, 2 list, 3 report.
  Integer ViewStyle() const;
  // Columns are always hot-tracked.
  bool HotTrack() const { return true; }
  // The widths of the owner list view's columns added up as the window
  // reports them; 0 without an owner list view.
  Integer AllColWidth() const;
  // The header item shown at a display position, in header coordinates.
  TRect GetHeaderColumnRect(Integer Position) const;
  // One item (Index -2: the empty area) into R of DC (0: the header's own).
  void ColumnSkinPaint(const TRect& R, Integer Index, HDC DC);
  // All items; DC 0 paints between BeginPaint and EndPaint of the header.
  void PaintHeader(HDC DC);
  void HeaderWndProc(TMessage& Message);

  HWND HeaderWnd = nullptr;
  Controls::TSubclassId HeaderSubclass = 0;
  Integer DownColumn = -1;
  Integer HotColumn = -1;

 private:
  void HookHeader(HWND Header);
  void UnhookHeader();
  void HeaderHitTest(LPARAM ScreenPoint);
  void ThumbTrack(TMessage& Message, bool Vertical);
  void PrintHeader(HDC DC);
  // The header into a printed list's DC, inside the frame and bars.
  void PrintHeaderInto(HDC DC);
  bool headerFreed_ = false;
};

namespace Aclistviewwnd {
// Registers the list-view kind with the dialog provider.
void Initialization();
void Finalization();
}  // namespace Aclistviewwnd
