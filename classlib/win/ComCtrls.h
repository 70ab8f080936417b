// Common controls: the comctl32 controls superclassed under our own class
// names, and what they share (custom draw, start-up of the common controls).
#pragma once

#include "classlib/rtl/Win32.h"

#include <functional>
#include <optional>
#include <vector>

#include "classlib/rtl/Strings.h"
#include "classlib/win/Controls.h"
#include "classlib/win/ImgList.h"
#include "classlib/win/Menus.h"
#include "classlib/win/StdCtrls.h"

// ---------------------------------------------------------------------------
// Custom draw (NM_CUSTOMDRAW).
enum TCustomDrawTarget { dtControl, dtItem, dtSubItem };
// Counted from 0 in the order of CDDS_PREPAINT (1) to CDDS_POSTERASE (4), so a stage is one less
// than its native value and can't be cast. The item bits have to go first: CDDS_ITEMPOSTPAINT is
// 0x10002, without CDDS_ITEM it is 2, which gives cdPostPaint (1).
enum TCustomDrawStage { cdPrePaint, cdPostPaint, cdPreErase, cdPostErase };
// In the order of the CDIS_ bits: flag N is bit N of the item state.
enum TCustomDrawStateFlag {
  // Bit 0, CDIS_SELECTED. The order is the mapping: an item state of 0x11 has bits 0 and 4 and
  // means cdsSelected with cdsFocused. A flag put in between would shift the meaning of those
  // after it.
  cdsSelected,
  cdsGrayed,
  cdsDisabled,
  cdsChecked,
  cdsFocused,
  cdsDefault,
  cdsHot,
  cdsMarked,
  // Bit 8, CDIS_INDETERMINATE (0x100), so an item state does not fit in one byte.
  cdsIndeterminate
};
using TCustomDrawState = Set<TCustomDrawStateFlag>;

namespace Comctrls {

// The item state of an NMCUSTOMDRAW (CDIS_*) as a set.
TCustomDrawState CustomDrawState(UINT ItemState);
// The stage of a draw stage (CDDS_*), whatever its item bits.
TCustomDrawStage CustomDrawStage(DWORD DrawStage);
// The target of a draw stage: control, item (CDDS_ITEM) or subitem.
TCustomDrawTarget CustomDrawTarget(DWORD DrawStage);

// What a control tells the custom-draw dispatcher. IsCustomDrawn says which
// targets and stages have a handler; Control and Item run them and return
// DefaultDraw. Item gets the notification as the control sent it (cast it to
// the control's own NM*CUSTOMDRAW) and may add the control's own CDRF_/
// TBCDRF_ flags to Result.
struct TCustomDrawHandlers {
  // Asked apart from the handlers because the reply to CDDS_PREPAINT settles, through
  // CDRF_NOTIFYITEMDRAW and CDRF_NOTIFYPOSTPAINT, whether the control sends the later
  // notifications at all. A handler for an item or a post-paint stage must therefore be reported
  // here before its stage comes.
  std::function<bool(TCustomDrawTarget Target, TCustomDrawStage Stage)> IsCustomDrawn;
  // A false result means that the handler has drawn the control itself and the native drawing is
  // to be left out.
  std::function<bool(const TRect& ARect, TCustomDrawStage Stage)> Control;
  // The cast of CD works because the native NM*CUSTOMDRAW structures begin with an NMCUSTOMDRAW;
  // it must be the type of the very control that sent it. Result goes in and out, so add flags to
  // it with |= and keep what is already there.
  std::function<bool(NMCUSTOMDRAW& CD, TCustomDrawTarget Target, TCustomDrawState State,
                     TCustomDrawStage Stage, LRESULT& Result)>
      Item;
};

// Answers NM_CUSTOMDRAW for one control. While a handler runs, Canvas draws
// on the notification's DC with the control's font and brush; a font a
// handler changed for an item stays selected for the control to draw the
// item with (CDRF_NEWFONT). One per control: it keeps that font alive.
class TCustomDrawDispatcher {
 public:
  // Has to be spelled out: declaring the copy constructor, even as deleted, stops the compiler
  // from supplying a default one.
  TCustomDrawDispatcher() = default;
  ~TCustomDrawDispatcher();
  // Two copies would hold the same TFont pointers. A class with a dispatcher as a member, such as
  // TToolBar, can't be copied either.
  TCustomDrawDispatcher(const TCustomDrawDispatcher&) = delete;
  TCustomDrawDispatcher& operator=(const TCustomDrawDispatcher&) = delete;

  // The LRESULT for the control's NM_CUSTOMDRAW. Font and Brush are the
  // control's; a handler's exception passes after the canvas lets the DC go.
  LRESULT Notify(NMCUSTOMDRAW& CD, TCanvas* Canvas, TFont* Font, TBrush* Brush,
                 const TCustomDrawHandlers& Handlers);
  // Whether the last item handler changed the canvas font or brush colour.
  bool CanvasChanged() const { return canvasChanged_; }

 private:
  // Plain pointers, which the vector does not delete by itself. The fonts must outlive the Notify
  // call, since the control draws with the selected font after it has the reply.
  std::vector<TFont*> itemFonts_;
  TFont* itemFont_ = nullptr;
  TColor itemColor_ = clBlack;
  // Speaks of the last item handler, so the answer has to be read before the next item
  // notification replaces it.
  bool canvasChanged_ = false;
};

// InitCommonControlsEx for every class of this unit; runs once.
void InitCommonControls();

void Initialization();
void Finalization();

}  // namespace Comctrls

// ---------------------------------------------------------------------------
// Tab controls and page controls.
enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };
// In comctl32 TCS_FLATBUTTONS has an effect only together with TCS_BUTTONS, so tsFlatButtons needs
// both style bits.
enum TTabStyle { tsTabs, tsButtons, tsFlatButtons };

// Named ahead because the event types, TTabStrings and TTabSheet use these classes by pointer
// before their definitions.
class TCustomTabControl;
class TPageControl;
class TTabSheet;

using TTabChangingEvent = Event<void(TObject* Sender, bool& AllowChange)>;
using TDrawTabEvent =
    Event<void(TCustomTabControl* Control, Integer TabIndex, const TRect& Rect, bool Active)>;
using TTabGetImageEvent = Event<void(TObject* Sender, Integer TabIndex, Integer& ImageIndex)>;

// The tabs of a tab control: kept here and mirrored into the control.
class TTabStrings : public TStrings {
  MX_CLASS(TTabStrings, TStrings)
 public:
  explicit TTabStrings(TCustomTabControl* Control) : control_(Control) {}
  AnsiString Get(Integer Index) const override;
  Integer GetCount() const override { return static_cast<Integer>(items_.size()); }
  TObject* GetObject(Integer Index) const override;
  void PutObject(Integer Index, TObject* AObject) override;
  void Put(Integer Index, const AnsiString& S) override;
  void Insert(Integer Index, const AnsiString& S) override;
  void Delete(Integer Index) override;
  void Clear() override;

 private:
  // These friends can reach items_ directly. A change made that way goes round Put, Insert and
  // Delete, so the one who makes it must also bring the native tabs up to date.
  friend class TCustomTabControl;
  friend class TPageControl;
  friend class TTabSheet;
  void CheckIndex(Integer Index) const;
  TCustomTabControl* control_;
  // Text and object of the tab at the same index. The list does not depend on a window handle, so
  // the tabs survive when the window is made anew and its native tabs are lost. The objects are
  // plain pointers that the vector does not free.
  std::vector<std::pair<AnsiString, TObject*>> items_;
};

class TCustomTabControl : public TWinControl {
  MX_CLASS(TCustomTabControl, TWinControl)
 public:
  explicit TCustomTabControl(TComponent* AOwner);
  ~TCustomTabControl() override;
  void Loaded() override;

  TStrings* Tabs() const { return tabs_; }
  // Hands the contents to the existing list; tabs_ itself is not replaced, so a pointer got from
  // Tabs() stays good and v remains the caller's.
  void SetTabs(TStrings* v) { tabs_->Assign(v); }
  Integer TabIndex();
  // While loading the index waits for the tabs a form may list after it.
  void SetTabIndex(Integer v);
  TTabPosition TabPosition() const { return tabPosition_; }
  void SetTabPosition(TTabPosition v);
  TTabStyle Style() const { return style_; }
  void SetStyle(TTabStyle v);
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool v);
  bool HotTrack() const { return hotTrack_; }
  void SetHotTrack(bool v);
  bool OwnerDraw() const { return ownerDraw_; }
  void SetOwnerDraw(bool v);
  Integer TabHeight() const { return tabHeight_; }
  void SetTabHeight(Integer v);
  Integer TabWidth() const { return tabWidth_; }
  void SetTabWidth(Integer v);
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* v);
  TCanvas* Canvas() const { return canvas_; }
  // Tab under the client point, or -1.
  Integer IndexOfTabAt(Integer X, Integer Y);
  TRect TabRect(Integer Index);
  // The client area less the tabs.
  TRect DisplayRect();
  void ChangeScale(Integer M, Integer D) override;
  // images_ points to a component that may be destroyed before this control. Its removal is
  // announced here, the moment to drop the pointer before it dangles.
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TNotifyEvent OnChange;
  // AllowChange goes by reference and a handler refuses the change by clearing it. The native
  // TCN_SELCHANGING has the opposite sense: there a TRUE reply prevents the change. It is not sent
  // for a selection made with TCM_SETCURSEL.
  TTabChangingEvent OnChanging;
  TDrawTabEvent OnDrawTab;
  TTabGetImageEvent OnGetImageIndex;

 protected:
  friend class TTabStrings;
  void CreateParams(TCreateParams& Params) override;
  // Tabs, image list, tab size and selection are state of the native window and are gone with it,
  // so a new window has to get them again from the fields of this class.
  void CreateWnd() override;
  // The last chance to read what only the window knows, which must happen before the inherited
  // call takes the handle away.
  void DestroyWnd() override;
  void AdjustClientRect(TRect& Rect) override;
  // Asked before a change of tab, with Change following once it is made. Both are virtual, and
  // TPageControl overrides the two of them to tie its pages to the tabs.
  virtual bool CanChange();
  virtual void Change();
  virtual void DrawTab(Integer TabIndex, const TRect& Rect, bool Active);
  virtual Integer GetImageIndex(Integer TabIndex);
  // Puts the tabs into the window again (after tabs or images changed).
  void UpdateTabs();
  void UpdateTab(Integer Index);
  void ApplyTabSize();
  void ImageListChange(TObject* Sender);
  void CNNotify(TMessage& M);
  void CNDrawItem(TMessage& M);
  void WMSize(TMessage& M);
  void CMFontChanged(TMessage& M);
  // Windows sends WM_NOTIFY and WM_DRAWITEM to the parent of a control. The CN_ messages are the
  // same ones handed back by the parent to the control they concern, so this class can answer them
  // itself.
  MX_MESSAGE_MAP(MX_MSG(CN_NOTIFY, CNNotify), MX_MSG(CN_DRAWITEM, CNDrawItem), MX_MSG(WM_SIZE, WMSize),
                 MX_MSG(CM_FONTCHANGED, CMFontChanged))

  TTabStrings* tabs_;
  TControlCanvas* canvas_;
  TChangeLink* imageLink_;
  // Not owned; null means tabs without images.
  TCustomImageList* images_ = nullptr;
  // -1 means that no tab is selected, the same value TCM_GETCURSEL uses.
  Integer tabIndex_ = -1;
  // An optional and not a marker value, since -1 is itself a valid index (no tab). If a form gives
  // index 2 ahead of its tabs, items_ is still empty and 2 would be out of range, so it is held
  // here.
  std::optional<Integer> loadedTabIndex_;  // a form's, until Loaded
  TTabPosition tabPosition_ = tpTop;
  TTabStyle style_ = tsTabs;
  bool multiLine_ = false;
  bool hotTrack_ = false;
  bool ownerDraw_ = false;
  Integer tabHeight_ = 0;
  Integer tabWidth_ = 0;
};

// Adds just a class name and a public constructor; the behaviour is that of TCustomTabControl,
// which TPageControl shares.
class TTabControl : public TCustomTabControl {
  MX_CLASS(TTabControl, TCustomTabControl)
 public:
  explicit TTabControl(TComponent* AOwner) : TCustomTabControl(AOwner) {}
};

// One page, linked both ways: pageControl_ here and an entry in pages_ there, which have to change
// together. PageIndex and TabIndex count differently: of three pages with the middle tab hidden,
// the third has PageIndex 2 but TabIndex 1, and the middle one has PageIndex 1 and TabIndex -1.
class TTabSheet : public TWinControl {
  MX_CLASS(TTabSheet, TWinControl)
 public:
  explicit TTabSheet(TComponent* AOwner);
  // The page control refers to its sheets by plain pointers, so a sheet must be out of pages_, and
  // no longer be activePage_, before its memory goes.
  ~TTabSheet() override;
  TPageControl* PageControl() const { return pageControl_; }
  void SetPageControl(TPageControl* v);
  // Position among all pages; TabIndex among the visible tabs (-1: none).
  Integer PageIndex() const;
  void SetPageIndex(Integer v);
  Integer TabIndex() const;
  bool TabVisible() const { return tabVisible_; }
  // Hiding or showing a tab renumbers the TabIndex of the pages behind it, while their PageIndex
  // stays as it is.
  void SetTabVisible(bool v);
  Integer ImageIndex() const { return imageIndex_; }
  void SetImageIndex(Integer v);
  bool Highlighted() const { return highlighted_; }
  void SetHighlighted(bool v);
  // A sheet can come to a page control by this call or by SetPageControl. Either way must end with
  // the same pageControl_ and a single entry in pages_.
  void SetParent(TWinControl* AParent) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  // The tab shows a copy of the sheet's caption, so a new caption has to be carried over to the
  // tab; a sheet with a hidden tab has none to change.
  void CMTextChanged(TMessage& M);
  MX_MESSAGE_MAP(MX_MSG(CM_TEXTCHANGED, CMTextChanged))

 private:
  friend class TPageControl;
  TPageControl* pageControl_ = nullptr;
  bool tabVisible_ = true;
  bool highlighted_ = false;
  Integer imageIndex_ = -1;
};

// The pages are the source and the tabs follow from them. As hidden pages have no tab, an index
// into tabs_ is not an index into pages_: a tab number from the native control has to go through
// PageForTab, and a page is turned into a tab number by its TabIndex.
class TPageControl : public TCustomTabControl {
  MX_CLASS(TPageControl, TCustomTabControl)
 public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;
  Integer PageCount() const { return static_cast<Integer>(pages_.size()); }
  TTabSheet* Pages(Integer Index) const;
  TTabSheet* ActivePage() const { return activePage_; }
  void SetActivePage(TTabSheet* v);
  Integer ActivePageIndex() const;
  void SetActivePageIndex(Integer v);
  // The next (or previous) page after CurPage, wrapping; with CheckTabVisible
  // only pages that show a tab. Null when there is none.
  TTabSheet* FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible);
  // FindNextPage may give null, so there may be nothing to select. By default pages without a tab
  // are passed over.
  void SelectNextPage(bool GoForward, bool CheckTabVisible = true);
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

 protected:
  friend class TTabSheet;
  bool CanChange() override;
  void Change() override;
  // The number that comes in counts the visible tabs, while the image belongs to the sheet (its
  // imageIndex_), so the sheet has to be found first.
  Integer GetImageIndex(Integer TabIndex) override;
  virtual void UpdateActivePage();
  // Inserting, removing or moving a page can shift the tab numbers of other pages, so after each
  // of these the native tabs and the selected tab must be brought in line with pages_.
  void InsertPage(TTabSheet* Page);
  void RemovePage(TTabSheet* Page);
  void MovePage(TTabSheet* Page, Integer NewIndex);
  // Tabs again from the pages that show one.
  void UpdatePageTabs();
  // The reverse of TTabSheet::TabIndex. With pages A, B and C and the tab of B hidden, tab 1 is C,
  // though pages_[1] is B.
  TTabSheet* PageForTab(Integer TabIndex) const;
  void ShowPage(TTabSheet* Page);
  void CMDialogKey(TMessage& M);
  MX_MESSAGE_MAP(MX_MSG(CM_DIALOGKEY, CMDialogKey))

 private:
  // In the order of PageIndex, pages with a hidden tab included.
  std::vector<TTabSheet*> pages_;
  // Null when no page is active. It may be a page without a tab, in which case there is no tab to
  // select for it.
  TTabSheet* activePage_ = nullptr;
  // Tells the teardown of the whole control from the removal of a single page, after which another
  // page and new tabs are wanted.
  bool destroying_ = false;
};

// ---------------------------------------------------------------------------
// Status bar.
enum TStatusPanelStyle { psText, psOwnerDraw };
// Not the order or values of the native flags: a status bar draws a part lowered when no flag is
// given, SBT_NOBORDERS stands for pbNone and SBT_POPOUT for pbRaised.
enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };

class TStatusBar;

// A panel knows only its collection. A changed property travels from the item to
// TStatusPanels::Update and from there to the status bar, which alone talks to the window.
class TStatusPanel : public TCollectionItem {
  MX_CLASS(TStatusPanel, TCollectionItem)
 public:
  explicit TStatusPanel(TCollection* Collection);
  AnsiString Text() const { return text_; }
  void SetText(const AnsiString& v);
  Integer Width() const { return width_; }
  void SetWidth(Integer v);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  TStatusPanelBevel Bevel() const { return bevel_; }
  void SetBevel(TStatusPanelBevel v);
  TStatusPanelStyle Style() const { return style_; }
  void SetStyle(TStatusPanelStyle v);
  void Assign(TPersistent* Source) override;
  // A panel without text has an empty display name; there is no fallback.
  AnsiString GetDisplayName() override { return text_; }

 private:
  AnsiString text_;
  // A width, whereas SB_SETPARTS wants the right edge of each part, so the widths have to be
  // summed: panels of 50, 80 and 40 end at 50, 130 and 170. An edge of -1 stands for the right
  // border of the bar.
  Integer width_ = 50;
  TAlignment alignment_ = taLeftJustify;
  TStatusPanelBevel bevel_ = pbLowered;
  TStatusPanelStyle style_ = psText;
};

class TStatusPanels : public TCollection {
  MX_CLASS(TStatusPanels, TCollection)
 public:
  explicit TStatusPanels(TStatusBar* StatusBar);
  // The cast is unchecked here and in Items. It holds as long as the collection creates its items
  // as TStatusPanel.
  TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }
  TStatusPanel* Items(Integer Index) const { return static_cast<TStatusPanel*>(TCollection::Items(Index)); }
  TPersistent* GetOwner() override;
  // The bar has UpdatePanel for one index and UpdatePanels for the whole row. A new width concerns
  // more than its own panel, because the right edges of the panels behind it move too.
  void Update(TCollectionItem* Item) override;

 private:
  TStatusBar* statusBar_;
};

using TDrawPanelEvent = Event<void(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

class TStatusBar : public TWinControl {
  MX_CLASS(TStatusBar, TWinControl)
 public:
  explicit TStatusBar(TComponent* AOwner);
  ~TStatusBar() override;
  TStatusPanels* Panels() const { return panels_; }
  void SetPanels(TStatusPanels* v) { panels_->Assign(v); }
  bool SimplePanel() const { return simplePanel_; }
  // Simple mode (SB_SIMPLE) shows one text across the bar in place of the parts. simpleText_ and
  // panels_ are separate, so switching back needs no rebuilding of the panels' texts from the
  // simple one.
  void SetSimplePanel(bool v);
  AnsiString SimpleText() const { return simpleText_; }
  void SetSimpleText(const AnsiString& v);
  bool SizeGrip() const { return sizeGrip_; }
  void SetSizeGrip(bool v);
  bool AutoHint() const { return autoHint_; }
  // Just stores the flag; nothing has to be sent to the window or painted again.
  void SetAutoHint(bool v) { autoHint_ = v; }
  TCanvas* Canvas() const { return canvas_; }
  // Overridden because the panel widths are not part of the control's bounds, which is what the
  // inherited scaling knows about.
  void ChangeScale(Integer M, Integer D) override;
  TDrawPanelEvent OnDrawPanel;

 protected:
  friend class TStatusPanels;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  virtual void DrawPanel(TStatusPanel* Panel, const TRect& Rect);
  void UpdatePanels();
  void UpdatePanel(Integer Index);
  // For a status bar the itemID of the DRAWITEMSTRUCT is the index of the part. Its DC is valid
  // only while the message is handled, so the canvas must not keep it afterwards.
  void CNDrawItem(TMessage& M);
  void WMSize(TMessage& M);
  MX_MESSAGE_MAP(MX_MSG(CN_DRAWITEM, CNDrawItem), MX_MSG(WM_SIZE, WMSize))

  TStatusPanels* panels_;
  TControlCanvas* canvas_;
  bool simplePanel_ = false;
  AnsiString simpleText_;
  bool sizeGrip_ = true;
  bool autoHint_ = false;
};

// ---------------------------------------------------------------------------
// Tool bars.
enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };
// In the order of the BF_ bits of DrawEdge: BF_LEFT is 1, BF_TOP 2, BF_RIGHT 4 and BF_BOTTOM 8.
// Left and bottom together, positions 0 and 3, make 9.
enum TEdgeBorder { ebLeft, ebTop, ebRight, ebBottom };
using TEdgeBorders = Set<TEdgeBorder>;
enum TEdgeStyle { esNone, esRaised, esLowered };
// In the order of the TBCDRF_ bits, which start at bit 16: flag N is bit 16 + N. tbNoMark is 3 and
// so stands for 0x00080000, TBCDRF_NOMARK.
enum TTBCustomDrawFlag { tbNoEdges, tbHiliteHotTrack, tbNoOffset, tbNoMark, tbNoEtchedEffect };
using TTBCustomDrawFlags = Set<TTBCustomDrawFlag>;

class TToolBar;
class TToolButton;

using TTBCustomDrawEvent = Event<void(TToolBar* Sender, const TRect& ARect, bool& DefaultDraw)>;
using TTBCustomDrawBtnEvent =
    Event<void(TToolBar* Sender, TToolButton* Button, TCustomDrawState State, bool& DefaultDraw)>;
using TTBAdvancedCustomDrawEvent =
    Event<void(TToolBar* Sender, const TRect& ARect, TCustomDrawStage Stage, bool& DefaultDraw)>;
using TTBAdvancedCustomDrawBtnEvent =
    Event<void(TToolBar* Sender, TToolButton* Button, TCustomDrawState State, TCustomDrawStage Stage,
               TTBCustomDrawFlags& Flags, bool& DefaultDraw)>;

// A button of a tool bar: a windowless control that follows the native
// button's rectangle; the tool bar's window draws it.
class TToolButton : public TGraphicControl {
  MX_CLASS(TToolButton, TGraphicControl)
 public:
  explicit TToolButton(TComponent* AOwner);
  ~TToolButton() override;
  TToolButtonStyle Style() const { return style_; }
  void SetStyle(TToolButtonStyle v);
  bool Grouped() const { return grouped_; }
  void SetGrouped(bool v);
  // Not a plain read of down_ like Marked(): a click on a native check button toggles it without
  // going through SetDown, so the field alone may be behind the window.
  bool Down() const;
  void SetDown(bool v);
  bool Marked() const { return marked_; }
  void SetMarked(bool v);
  bool Indeterminate() const { return indeterminate_; }
  void SetIndeterminate(bool v);
  bool Wrap() const { return wrap_; }
  void SetWrap(bool v);
  bool AllowAllUp() const { return allowAllUp_; }
  // Matters for grouped check buttons. A native check group keeps its pressed button down until
  // another one is pressed, so a state with none down needs handling of its own.
  void SetAllowAllUp(bool v);
  Integer ImageIndex() const { return imageIndex_; }
  void SetImageIndex(Integer v);
  TPopupMenu* DropdownMenu() const { return dropdownMenu_; }
  void SetDropdownMenu(TPopupMenu* v);
  // The button takes the item's caption, state and image; a click runs it.
  TMenuItem* MenuItem() const { return menuItem_; }
  void SetMenuItem(TMenuItem* v);
  // Position among the tool bar's buttons.
  Integer Index() const;
  // Opens DropdownMenu under the button; false when there is none.
  virtual bool CheckMenuDropdown();
  void Click() override;
  void SetParent(TWinControl* AParent) override;
  // The native tool bar lays out its buttons, so a button's bounds are a result of that layout. A
  // size set from outside concerns the tool bar and not this control alone.
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The button has no window and its picture comes from the tool bar's window, so that is where
  // the repaint has to be asked for.
  void Invalidate() override;

 protected:
  friend class TToolBar;
  // Empty on purpose: the native tool bar has drawn the button already, and anything painted here
  // would go over it.
  void Paint() override {}
  // Caption, enabled and visible are kept by the base classes. These three messages are how the
  // button learns of a change that the native button has to follow.
  void CMTextChanged(TMessage& M);
  void CMEnabledChanged(TMessage& M);
  void CMVisibleChanged(TMessage& M);
  MX_MESSAGE_MAP(MX_MSG(CM_TEXTCHANGED, CMTextChanged), MX_MSG(CM_ENABLEDCHANGED, CMEnabledChanged),
                 MX_MSG(CM_VISIBLECHANGED, CMVisibleChanged))
  void UpdateButton();

 private:
  // Null while the button is on no tool bar. The properties can be set in that state too; they
  // then wait in the fields until a native button is made from them.
  TToolBar* toolBar_ = nullptr;
  TToolButtonStyle style_ = tbsButton;
  bool grouped_ = false;
  bool down_ = false;
  bool marked_ = false;
  bool indeterminate_ = false;
  bool wrap_ = false;
  bool allowAllUp_ = false;
  Integer imageIndex_ = -1;
  TPopupMenu* dropdownMenu_ = nullptr;
  TMenuItem* menuItem_ = nullptr;
};

// Draws its edges in the non-client area. WM_NCCALCSIZE takes their width off the client area and
// WM_NCPAINT fills the strip left free, so both must reckon with the same borders and styles.
// Otherwise the edges would overlap the contents or leave a gap.
class TToolWindow : public TWinControl {
  MX_CLASS(TToolWindow, TWinControl)
 public:
  explicit TToolWindow(TComponent* AOwner);
  TEdgeBorders EdgeBorders() const { return edgeBorders_; }
  void SetEdgeBorders(TEdgeBorders v);
  TEdgeStyle EdgeInner() const { return edgeInner_; }
  void SetEdgeInner(TEdgeStyle v);
  TEdgeStyle EdgeOuter() const { return edgeOuter_; }
  void SetEdgeOuter(TEdgeStyle v);

 protected:
  void WMNCCalcSize(TMessage& M);
  void WMNCPaint(TMessage& M);
  // A repaint alone does not bring a new WM_NCCALCSIZE. After a change of the edges the frame has
  // to be recalculated as well, or the client area keeps its old size.
  MX_MESSAGE_MAP(MX_MSG(WM_NCCALCSIZE, WMNCCalcSize), MX_MSG(WM_NCPAINT, WMNCPaint))
  void EdgesChanged();

  // Empty at first, so no edge shows whatever the two styles say.
  TEdgeBorders edgeBorders_{};
  // Raised inside and lowered outside together make the etched line of DrawEdge: BDR_RAISEDINNER
  // (4) with BDR_SUNKENOUTER (2) is EDGE_ETCHED (6).
  TEdgeStyle edgeInner_ = esRaised;
  TEdgeStyle edgeOuter_ = esLowered;
};

// buttons_ holds the truth and the native buttons are made from it. The way back is the layout:
// the native control decides the rectangles, and UpdateButtonBounds carries them over to the
// TToolButton controls.
class TToolBar : public TToolWindow {
  MX_CLASS(TToolBar, TToolWindow)
 public:
  explicit TToolBar(TComponent* AOwner);
  ~TToolBar() override;
  Integer ButtonCount() const { return static_cast<Integer>(buttons_.size()); }
  TToolButton* Buttons(Integer Index) const;
  Integer ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(Integer v);
  Integer ButtonHeight() const { return buttonHeight_; }
  void SetButtonHeight(Integer v);
  bool Flat() const { return flat_; }
  void SetFlat(bool v);
  bool List() const { return list_; }
  void SetList(bool v);
  bool ShowCaptions() const { return showCaptions_; }
  void SetShowCaptions(bool v);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  bool Wrapable() const { return wrapable_; }
  void SetWrapable(bool v);
  Integer Indent() const { return indent_; }
  void SetIndent(Integer v);
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* v);
  TCustomImageList* HotImages() const { return hotImages_; }
  void SetHotImages(TCustomImageList* v);
  TCustomImageList* DisabledImages() const { return disabledImages_; }
  void SetDisabledImages(TCustomImageList* v);
  TCanvas* Canvas() const { return canvas_; }
  void ChangeScale(Integer M, Integer D) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;

  // The plain pair of events gets no stage. A handler that has to tell the stages apart, say to
  // draw over a finished button, needs the advanced pair below, whose button event can also set
  // flags.
  TTBCustomDrawEvent OnCustomDraw;
  TTBCustomDrawBtnEvent OnCustomDrawButton;
  TTBAdvancedCustomDrawEvent OnAdvancedCustomDraw;
  TTBAdvancedCustomDrawBtnEvent OnAdvancedCustomDrawButton;

 protected:
  friend class TToolButton;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  // This and the two methods below match the three functions of TCustomDrawHandlers, through which
  // customDraw_ reaches them. A descendant that draws at a further stage must override this one as
  // well, or the notifications for that stage may not be requested.
  virtual bool IsCustomDrawn(TCustomDrawTarget Target, TCustomDrawStage Stage);
  virtual bool CustomDraw(const TRect& ARect, TCustomDrawStage Stage);
  // Flags goes in and out; what is set in it belongs, as TBCDRF_ bits, in the Result of the Item
  // handler.
  virtual bool CustomDrawButton(TToolButton* Button, TCustomDrawState State, TCustomDrawStage Stage,
                                TTBCustomDrawFlags& Flags);
  void InsertButton(TToolButton* Button);
  void RemoveButton(TToolButton* Button);
  // The native buttons again from buttons_, then the buttons' bounds.
  void RecreateButtons();
  // Changes one native button in place, which is cheaper than RecreateButtons but needs the native
  // buttons to be in step with buttons_.
  void UpdateButton(TToolButton* Button);
  void UpdateButtonBounds();
  void ApplyImages();
  TToolButton* ButtonForCommand(WPARAM Id) const;
  void ImageListChange(TObject* Sender);
  void CNCommand(TMessage& M);
  void CNNotify(TMessage& M);
  void WMSize(TMessage& M);
  MX_MESSAGE_MAP(MX_MSG(CN_COMMAND, CNCommand), MX_MSG(CN_NOTIFY, CNNotify), MX_MSG(WM_SIZE, WMSize))

 private:
  // In the order of TToolButton::Index. Plain pointers, so a button has to be taken out before it
  // is destroyed.
  std::vector<TToolButton*> buttons_;
  TControlCanvas* canvas_;
  TChangeLink* imageLink_;
  // A member and not a local of the notify handler, because a font chosen for an item must still
  // exist when the native control draws with it after the handler has returned.
  Comctrls::TCustomDrawDispatcher customDraw_;
  Integer buttonWidth_ = 23;
  Integer buttonHeight_ = 22;
  bool flat_ = false;
  bool list_ = false;
  bool showCaptions_ = false;
  bool transparent_ = false;
  bool wrapable_ = true;
  Integer indent_ = 0;
  TCustomImageList* images_ = nullptr;
  TCustomImageList* hotImages_ = nullptr;
  TCustomImageList* disabledImages_ = nullptr;
  // Marks the time in which the tool bar itself moves the buttons. SetBounds can then tell such a
  // move from one made outside, which would otherwise lead to a new layout and again to SetBounds.
  bool updatingBounds_ = false;
  bool destroying_ = false;
};

// ---------------------------------------------------------------------------
// Up-down buttons.
enum TUDAlignButton { udLeft, udRight };
enum TUDOrientation { udHorizontal, udVertical };
enum TUDBtnType { btNext, btPrev };
enum TUpDownDirection { updNone, updUp, updDown };

using TUDClickEvent = Event<void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = Event<void(TObject* Sender, bool& AllowChange)>;
using TUDChangingEventEx =
    Event<void(TObject* Sender, bool& AllowChange, SmallInt NewValue, TUpDownDirection Direction)>;

class TCustomUpDown : public TWinControl {
  MX_CLASS(TCustomUpDown, TWinControl)
 public:
  explicit TCustomUpDown(TComponent* AOwner);
  TWinControl* Associate() const { return associate_; }
  void SetAssociate(TWinControl* v);
  TUDAlignButton AlignButton() const { return alignButton_; }
  void SetAlignButton(TUDAlignButton v);
  Integer Min() const { return min_; }
  void SetMin(Integer v);
  Integer Max() const { return max_; }
  void SetMax(Integer v);
  Integer Position();
  void SetPosition(Integer v);
  Integer Increment() const { return increment_; }
  void SetIncrement(Integer v);
  TUDOrientation Orientation() const { return orientation_; }
  void SetOrientation(TUDOrientation v);
  bool Wrap() const { return wrap_; }
  // With Min 0, Max 100 and Increment 1, a step up from 100 goes to 0 when wrapping and stays at
  // 100 when not.
  void SetWrap(bool v);
  bool ArrowKeys() const { return arrowKeys_; }
  void SetArrowKeys(bool v);
  bool Thousands() const { return thousands_; }
  // The native style bit has the opposite sense: UDS_NOTHOUSANDS must be present when this is
  // false.
  void SetThousands(bool v);
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TUDClickEvent OnClick;
  TUDChangingEvent OnChanging;
  TUDChangingEventEx OnChangingEx;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  virtual bool CanChange();
  // UDN_DELTAPOS carries the present position and the step, not the outcome: position 10 with a
  // delta of -1 proposes 9. The value is a SmallInt, here and in OnChangingEx, so what can be
  // reported lies between -32768 and 32767.
  virtual bool DoCanChange(SmallInt NewVal, SmallInt Delta);
  virtual void Click(TUDBtnType Button);
  void CNNotify(TMessage& M);
  void CNScroll(TMessage& M);
  void WMHScroll(TMessage& M);
  void WMVScroll(TMessage& M);
  // The native control sends its scroll messages to its parent: WM_HSCROLL when horizontal,
  // WM_VSCROLL when vertical. They come back as CN_ messages and share one handler. The WM_
  // entries are for scroll messages addressed to this window itself.
  MX_MESSAGE_MAP(MX_MSG(CN_NOTIFY, CNNotify), MX_MSG(CN_HSCROLL, CNScroll), MX_MSG(CN_VSCROLL, CNScroll),
                 MX_MSG(WM_HSCROLL, WMHScroll), MX_MSG(WM_VSCROLL, WMVScroll))
  void AttachBuddy(TWinControl* Value);
  // An up-down control that aligns itself to its buddy makes the buddy narrower to gain room. Kept
  // is the rectangle the buddy is to have again, so that attaching it repeatedly does not shrink
  // it further each time.
  void UndoAutoResizing(TWinControl* Value, const TRect& Kept);
  // The range has to be in place before the position, since UDM_SETPOS moves a value outside the
  // range to the nearest limit: 150 set under a range of 0 to 100 ends as 100.
  void ApplyRange();

  TWinControl* associate_ = nullptr;
  TUDAlignButton alignButton_ = udRight;
  Integer min_ = 0;
  Integer max_ = 100;
  Integer position_ = 0;
  Integer increment_ = 1;
  TUDOrientation orientation_ = udVertical;
  bool wrap_ = false;
  bool arrowKeys_ = true;
  bool thousands_ = true;
  // The scroll message that follows UDN_DELTAPOS tells the new position but no direction, so the
  // direction has to be remembered from the delta.
  Integer lastDelta_ = 0;
};

class TUpDown : public TCustomUpDown {
  MX_CLASS(TUpDown, TCustomUpDown)
 public:
  explicit TUpDown(TComponent* AOwner) : TCustomUpDown(AOwner) {}
};

// ---------------------------------------------------------------------------
// Extended combo boxes (items with images and indent).
enum TComboBoxExStyle { csExDropDown, csExSimple, csExDropDownList };
// Not in the order of the CBES_EX_ bits, so each flag needs its own mapping: csExCaseSensitive is
// 0 here but CBES_EX_CASESENSITIVE is 0x10, while csExNoEditImage is 1 and its bit is 0x01.
enum TComboBoxExStyleEx {
  csExCaseSensitive,
  csExNoEditImage,
  csExNoEditImageIndent,
  csExNoSizeLimit,
  csExPathWordBreak
};
using TComboBoxExStyles = Set<TComboBoxExStyleEx>;

class TCustomComboBoxEx;

class TComboExItem : public TCollectionItem {
  MX_CLASS(TComboExItem, TCollectionItem)
 public:
  explicit TComboExItem(TCollection* Collection) : TCollectionItem(Collection) {}
  AnsiString Caption() const { return caption_; }
  void SetCaption(const AnsiString& v);
  Integer ImageIndex() const { return imageIndex_; }
  void SetImageIndex(Integer v);
  Integer SelectedImageIndex() const { return selectedImageIndex_; }
  void SetSelectedImageIndex(Integer v);
  Integer OverlayImageIndex() const { return overlayImageIndex_; }
  void SetOverlayImageIndex(Integer v);
  Integer Indent() const { return indent_; }
  void SetIndent(Integer v);
  void* Data() const { return data_; }
  // Just stores the pointer, as nothing the box shows depends on it. The item does not own what it
  // points to.
  void SetData(void* v) { data_ = v; }
  void Assign(TPersistent* Source) override;
  AnsiString GetDisplayName() override { return caption_; }

 private:
  AnsiString caption_;
  Integer imageIndex_ = -1;
  Integer selectedImageIndex_ = -1;
  Integer overlayImageIndex_ = -1;
  Integer indent_ = 0;
  void* data_ = nullptr;
};

class TComboExItems : public TCollection {
  MX_CLASS(TComboExItems, TCollection)
 public:
  explicit TComboExItems(TCustomComboBoxEx* Combo);
  TComboExItem* Add() { return static_cast<TComboExItem*>(TCollection::Add()); }
  TComboExItem* Insert(Integer Index) { return static_cast<TComboExItem*>(TCollection::Insert(Index)); }
  TComboExItem* Items(Integer Index) const { return static_cast<TComboExItem*>(TCollection::Items(Index)); }
  TComboExItem* AddItem(const AnsiString& Caption, Integer ImageIndex, Integer SelectedImageIndex,
                        Integer OverlayImageIndex, Integer Indent, void* Data);
  TPersistent* GetOwner() override;
  void Update(TCollectionItem* Item) override;

 private:
  TCustomComboBoxEx* combo_;
};

// The native extended combo is a container around an ordinary combo box, which may in turn hold an
// edit. Focus and keys go to those inner windows, so this class subclasses them to see their
// messages. The items live in itemsEx_ and are put into the window from there.
class TCustomComboBoxEx : public TWinControl {
  MX_CLASS(TCustomComboBoxEx, TWinControl)
 public:
  explicit TCustomComboBoxEx(TComponent* AOwner);
  ~TCustomComboBoxEx() override;
  void Loaded() override;
  TComboExItems* ItemsEx() const { return itemsEx_; }
  void SetItemsEx(TComboExItems* v) { itemsEx_->Assign(v); }
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* v);
  TComboBoxExStyle Style() const { return style_; }
  void SetStyle(TComboBoxExStyle v);
  TComboBoxExStyles StyleEx() const { return styleEx_; }
  void SetStyleEx(TComboBoxExStyles v);
  Integer ItemIndex();
  void SetItemIndex(Integer v);
  Integer DropDownCount() const { return dropDownCount_; }
  // No window call is made, so a list that is already open keeps its height.
  void SetDropDownCount(Integer v) { dropDownCount_ = v; }
  bool DroppedDown();
  void SetDroppedDown(bool v);
  // The combo box inside the extended one.
  HWND ComboHandle();
  // The edit of csExDropDown and csExSimple boxes (null for a drop-down
  // list). The inner combo and the edit are subclassed through
  // ComboWndProc while the box has its window.
  HWND EditHandle();
  // Goes through the virtual GetItemHt, so a descendant can supply another height than
  // itemHeight_.
  Integer ItemHeight() { return GetItemHt(); }
  void SetItemHeight(Integer v);
  Integer MaxLength() const { return maxLength_; }
  void SetMaxLength(Integer v);
  // The edit's text; for a drop-down list the selected item's caption
  // (setting it selects the first item of that caption).
  AnsiString GetText() const override;
  void ChangeScale(Integer M, Integer D) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnBeginEdit;
  TNotifyEvent OnEndEdit;

 protected:
  friend class TComboExItems;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  // The inner windows die with the box, so their subclassing has to come off and the handles must
  // be forgotten before that.
  void DestroyWnd() override;
  virtual void Change();
  virtual void Select();
  virtual void DropDown();
  virtual void CloseUp();
  void UpdateItems();
  void ImageListChange(TObject* Sender);
  void SetTextImpl(const AnsiString& v) override;
  // Every message of the inner combo and its edit comes here first; what is
  // passed on to the inherited ComboWndProc reaches the window's own
  // procedure (their keys reach the box's OnKeyDown, OnKeyPress and
  // OnKeyUp first). ComboWnd is the inner combo or the edit.
  virtual void ComboWndProc(TMessage& Message, HWND ComboWnd);
  virtual Integer GetItemHt();
  void CNCommand(TMessage& M);
  void CNNotify(TMessage& M);
  void WMGetDlgCode(TMessage& M);
  // The inner combo's CBN_ codes arrive as commands, whereas the start and end of editing are
  // notifications (CBEN_BEGINEDIT, CBEN_ENDEDIT); hence both kinds are handled.
  MX_MESSAGE_MAP(MX_MSG(CN_COMMAND, CNCommand), MX_MSG(CN_NOTIFY, CNNotify),
                 MX_MSG(WM_GETDLGCODE, WMGetDlgCode))

  TComboExItems* itemsEx_;
  TChangeLink* imageLink_;
  TCustomImageList* images_ = nullptr;
  TComboBoxExStyle style_ = csExDropDown;
  TComboBoxExStyles styleEx_{};
  Integer itemIndex_ = -1;
  Integer dropDownCount_ = 8;
  Integer itemHeight_ = 16;
  // 0 stands for no limit of its own, as CB_LIMITTEXT also reads a zero.
  Integer maxLength_ = 0;

 private:
  // A TMessage does not say which window it was meant for. With one procedure for each inner
  // window, ComboWndProc can be given the right handle.
  void ComboProc(TMessage& M);
  void EditProc(TMessage& M);
  void UnhookChildren();
  // Null, like the links at 0, while no inner window is hooked. editHandle_ also stays null for a
  // drop-down list, which has no edit.
  HWND comboHandle_ = nullptr;
  HWND editHandle_ = nullptr;
  Controls::TSubclassId comboLink_ = 0;
  Controls::TSubclassId editLink_ = 0;
};

class TComboBoxEx : public TCustomComboBoxEx {
  MX_CLASS(TComboBoxEx, TCustomComboBoxEx)
 public:
  explicit TComboBoxEx(TComponent* AOwner) : TCustomComboBoxEx(AOwner) {}
};

// ---------------------------------------------------------------------------
// Progress bars.
enum TProgressBarOrientation { pbHorizontal, pbVertical };

class TProgressBar : public TWinControl {
  MX_CLASS(TProgressBar, TWinControl)
 public:
  explicit TProgressBar(TComponent* AOwner);
  // A form sets the properties one by one: Position 150 may come before Max 200, when max_ is
  // still 100. The values can be judged against each other only when all of them are in.
  void Loaded() override;
  Integer Min() const { return min_; }
  void SetMin(Integer v);
  Integer Max() const { return max_; }
  void SetMax(Integer v);
  Integer Position();
  void SetPosition(Integer v);
  Integer Step() const { return step_; }
  void SetStep(Integer v);
  TProgressBarOrientation Orientation() const { return orientation_; }
  void SetOrientation(TProgressBarOrientation v);
  bool Smooth() const { return smooth_; }
  void SetSmooth(bool v);
  // The native messages differ at the end of the range. With Max 100 and Step 10, PBM_STEPIT from
  // 95 starts over at the beginning, while PBM_DELTAPOS stops at the limit.
  void StepIt();
  void StepBy(Integer Delta);

 protected:
  // Orientation and Smooth are window styles (PBS_VERTICAL, PBS_SMOOTH) and belong to the creation
  // of the window. Range, step and position are set by messages and need the finished window, so
  // they wait for CreateWnd.
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;

 private:
  Integer min_ = 0;
  Integer max_ = 100;
  Integer position_ = 0;
  Integer step_ = 10;
  TProgressBarOrientation orientation_ = pbHorizontal;
  bool smooth_ = false;
};

// ---------------------------------------------------------------------------
// Cool bars (rebar): only the class and its window so far.
class TCoolBar : public TToolWindow {
  MX_CLASS(TCoolBar, TToolWindow)
 public:
  explicit TCoolBar(TComponent* AOwner);

 protected:
  // The edges and their non-client handling come from TToolWindow; what differs here is the window
  // that gets created.
  void CreateParams(TCreateParams& Params) override;
};

// ===========================================================================
// The list view, tree view and their item classes live in their own header.
#include "classlib/win/ComCtrlsViews.h"
// ===========================================================================
