// The skinned list view: the class library's list view painting its border
// and emulated scroll bars through the edit wrapper of the hooks, its
// column header section by section from "COLHEADER" (the header window
// taken over through the library's subclass chain), and its items through
// its own custom-draw handlers (sListViewItemsWin.cpp), which it swaps in
// while skinned and out again with the skin, keeping the user's. Without a
// skin it is the class library's list view. ListViewToCSV writes its texts
// as comma-separated lines.
#pragma once

#include <memory>
#include <vector>

#include "classlib/rtl/Win32.h"

#include "classlib/win/ComCtrlsViews.h"
#include "skin/composite/sListView.h"
#include "skin/controls/acCtlProtocolWin.h"
#include "skin/core/sBoundLabelWin.h"
#include "skin/core/sCommonDataWin.h"

class TacEditWnd;

using TColumnResizeEvent = Event<void(TCustomListView* Sender, Integer ColumnIndex, Integer ColumnWidth)>;
using TMeasureItemEvent = Event<void(TWinControl* Control, Integer Index, Integer& Height)>;
enum TListHotTrackStyle { htHandPoint, htUnderlineCold, htUnderlineHot };
using TListHotTrackStyles = Set<TListHotTrackStyle>;
enum TItemState { isNone, isCut, isDropHilited, isFocused, isSelected, isActivating };
using TItemStates = Set<TItemState>;
using TLVColumnRClickEvent = Event<void(TObject* Sender, TListColumn* Column, TPoint Point)>;
using TLVDataStateChangeEvent = Event<void(TObject* Sender, Integer StartIndex, Integer EndIndex,
                                           TItemStates OldState, TItemStates NewState)>;
using TLVSubItemImageEvent =
    Event<void(TObject* Sender, TListItem* Item, Integer SubItem, Integer& ImageIndex)>;

// Access to the item list's protected members; nothing creates one.
class TsHackedListItems : public TListItems {
  MX_CLASS(TsHackedListItems, TListItems)
 public:
  using TListItems::TListItems;
};

class TsCustomListView : public TCustomListView, public IacSkinnedCtl {
  MX_CLASS(TsCustomListView, TCustomListView)
 public:
  explicit TsCustomListView(TComponent* AOwner);
  ~TsCustomListView() override;
  void AfterConstruction() override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;

  TsCommonData* SkinData() const { return skinData_; }
  TsBoundLabel* BoundLabel() const { return boundLabel_; }
  bool HighlightHeaders() const { return highlightHeaders_; }
  void SetHighlightHeaders(bool v) { highlightHeaders_ = v; }
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TMeasureItemEvent OnMeasureItem;
  TColumnResizeEvent OnBeginColumnResize;
  TColumnResizeEvent OnColumnResize;
  TColumnResizeEvent OnEndColumnResize;

  // The list view's published extras. Hot-track styles and the hover time
  // reach the window; ShowWorkAreas and the four events below are kept for
  // form files only (no work areas, no column drag, header right-click,
  // owner-data state or sub-item image notifications are handled).
  TListHotTrackStyles HotTrackStyles() const { return hotTrackStyles_; }
  void SetHotTrackStyles(TListHotTrackStyles Value);
  Integer HoverTime() const { return hoverTime_; }
  void SetHoverTime(Integer Value);
  bool ShowWorkAreas = false;
  TNotifyEvent OnColumnDragged;
  TLVColumnRClickEvent OnColumnRightClick;
  TLVDataStateChangeEvent OnDataStateChange;
  TLVSubItemImageEvent OnGetSubItemImage;

  virtual void DoBeginColumnResize(Integer ColumnIndex, Integer ColumnWidth);
  virtual void DoEndColumnResize(Integer ColumnIndex, Integer ColumnWidth);
  virtual void DoColumnResize(Integer ColumnIndex, Integer ColumnWidth);
  // LargeImages in the icon view, SmallImages in the others.
  virtual TCustomImageList* GetImageList();
  // Installs (true) or removes the own custom-draw handlers.
  virtual void InitControl(bool Skinned);

  void PaintHeader();
  TRect GetHeaderColumnRect(Integer Index);
  // One header section into R (Index -1: the filler).
  void ColumnSkinPaint(const TRect& R, Integer Index);
  void PrepareCache();
  bool FullRepaint() { return false; }
  void InvalidateSmooth(bool Always);
  void SelectItem(Integer Index);
  // Changes the view style with the skin's updates held (the published
  // ViewStyle goes through here as well).
  void SetViewStyle(TViewStyle Value) override;
  Integer AllColWidth();
  Integer ColumnLeft(Integer Count);
  void InitSkinParams();
  Integer FindColumnIndex(const NMHEADERA* Header);
  Integer FindColumnWidth(const NMHEADERA* Header);
  HIMAGELIST MakeDragImage(TMessage& Message);
  void HeaderWndProc(TMessage& Message);

  // The item painter (sListViewItemsWin.cpp).
  void NewAdvancedCustomDraw(TCustomListView* Sender, const TRect& ARect, TCustomDrawStage Stage,
                             bool& DefaultDraw);
  void NewAdvancedCustomDrawItem(TCustomListView* Sender, TListItem* Item, TCustomDrawState State,
                                 TCustomDrawStage Stage, bool& DefaultDraw);
  void NewAdvancedCustomDrawSubItem(TCustomListView* Sender, TListItem* Item, Integer SubItem,
                                    TCustomDrawState State, TCustomDrawStage Stage, bool& DefaultDraw,
                                    TBitmap* Bmp);

  // State the tests and the shell list view read.
  TacEditWnd* ScrollWnd() const { return scrollWnd_; }
  HWND HeaderHandle() const { return headerWnd_; }
  Integer PressedColumn() const { return pressedColumn_; }
  Integer HoverColumn() const { return hoverColumn_; }
  Integer SelectionIndex() const { return selectionIndex_; }

  // IacSkinnedCtl
  TWinControl* CtlControl() override { return this; }
  TsCommonData* CtlSkinData() override { return skinData_; }
  const Acctlprotocol::TacProtocolTraits& CtlTraits() const override;
  void CtlAncestor(TMessage& Message) override { TCustomListView::WndProc(Message); }
  bool CtlPrepareCache() override;
  void CtlPaint(HDC DC) override;
  void CtlSkinCommand(Acctlprotocol::TacCmdStep Step, TMessage& Message) override;
  bool CtlCommandFirst(TMessage& Message) override;
  bool CtlMessage(TMessage& Message) override;

 protected:
  void CreateWnd() override;
  void CMMouseLeave(TMessage& Message);
  void WMHitTest(TMessage& Message);
  void WMParentNotify(TMessage& Message);
  void WMNotify(TMessage& Message);
  MX_MESSAGE_MAP(MX_MSG(CM_MOUSELEAVE, CMMouseLeave), MX_MSG(WM_NCHITTEST, WMHitTest),
                 MX_MSG(WM_PARENTNOTIFY, WMParentNotify), MX_MSG(WM_NOTIFY, WMNotify))

 private:
  bool Skinned() const;
  bool Designing() const;
  bool SkinnedMessage(TMessage& Message);
  // What follows every message, skinned or not.
  void AfterMessage(UINT Msg, TMessage& Message);
  void Tail(TMessage& Message);
  void FreeScrollWnd();
  void TakeSectionColors();
  void TellNativeColors();
  void HookHeader(HWND Header);
  void UnhookHeader();
  Integer HeaderSectionAt(LPARAM ScreenPoint);
  void ThumbScroll(TMessage& Message, bool Vertical);
  void PrintReport(TMessage& Message);
  // Item painting helpers (sListViewItemsWin.cpp).
  void DrawCaption(TCanvas* C, const AnsiString& Text, TRect& T, uint32_t Flags, Integer S, bool Selected,
                   bool Hot, bool RowPainting);
  void DrawRow(TListItem* Item, TCustomDrawState State, TCustomDrawStage Stage, const TRect& B, Integer W0,
               bool Selected, bool Hot, Integer S, bool& DefaultDraw);
  void DrawItemCell(TListItem* Item, TCustomDrawState State, TCustomDrawStage Stage, const TRect& B,
                    Integer W0, bool Selected, bool Hot, Integer S, bool& DefaultDraw);
  void BlendHot(TBitmap* Bmp, const TRect& At, Integer Shift);
  TBitmap* RowBitmap(Integer W, Integer H);
  POINT CursorInClient();
  TRect ItemBounds(Integer Index);
  Integer ColumnWidth(Integer Index);
  HWND CaptureWindow() const;
  bool FocusedNow() const;

  TsCommonData* skinData_ = nullptr;
  TsBoundLabel* boundLabel_ = nullptr;
  TacEditWnd* scrollWnd_ = nullptr;
  HWND headerWnd_ = nullptr;
  Controls::TSubclassId headerHook_ = 0;
  Integer pressedColumn_ = Slistview::NoPressed;
  Integer hoverColumn_ = Slistview::NoHover;
  Integer hotItem_ = -1;
  // The mouse has come onto the list (a move or an enter) and not left it:
  // only then is its place asked for at a paint (a round trip to the display).
  bool mouseOver_ = false;
  // Kept from the control's pre-paint to its post-paint: the mouse in client
  // coordinates, the capture, the focus, the column widths and the bounds of
  // the item being painted.
  // Each would otherwise be asked of the window (or the system) once per item
  // or sub-item, and none of them changes while the items are painted.
  bool painting_ = false;
  POINT paintCursor_{};
  HWND paintCapture_ = nullptr;
  bool paintFocused_ = false;
  std::vector<Integer> paintWidths_;
  TListItem* paintItem_ = nullptr;
  TRect paintItemBounds_;
  // The first row whose bounds were asked in this paint (-1: none yet).
  Integer paintRowIndex_ = -1;
  TRect paintRowBounds_;
  bool headerMouseDown_ = false;
  bool loading_ = true;
  // Colours taken from a skin, to be given back when the skin goes.
  bool skinColors_ = false;
  bool styleChanging_ = false;
  bool highlightHeaders_ = true;
  TListHotTrackStyles hotTrackStyles_;
  Integer hoverTime_ = -1;
  void ApplyHotTrackStyles();
  TLVAdvancedCustomDrawEvent savedDraw_;
  TLVAdvancedCustomDrawItemEvent savedItemDraw_;
  Integer selectionIndex_ = -1;
  std::unique_ptr<TBitmap> rowBitmap_;
};

class TsListView : public TsCustomListView {
  MX_CLASS(TsListView, TsCustomListView)
 public:
  explicit TsListView(TComponent* AOwner) : TsCustomListView(AOwner) {}
};

// The list's texts into FileName (".CSV" added unless the name holds
// ".csv"): the captions, then one line per item, columns from the last to
// the first.
void ListViewToCSV(TsListView* ListView, const AnsiString& FileName);

namespace Slistview {
// The list views' published properties.
void Initialization();
void Finalization();
}  // namespace Slistview
