// Tab and page control wrappers: a native tab control's strip and page
// frame painted from the skin into the cache with the selected tab drawn
// last, on top; the arrows it shows when its tabs do not fit get an
// up-down wrapper; a page control also wraps each page, whose background
// then comes from the tab control's.
#pragma once

#include "classlib/rtl/Win32.h"

#include <vector>

#include "skin/hooks/acSBUtilsWin.h"

class TacSpinWnd;
class TTabSheet;
class TBitmap;
class TControl;
struct TCacheInfo;

class TacTabControlWnd : public TacMainWnd {
  MX_CLASS(TacTabControlWnd, TacMainWnd)
 public:
  // An empty section means "PAGECONTROL".
  TacTabControlWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                   const std::string& ASection, bool Repaint = true);
  ~TacTabControlWnd() override;
  void acWndProc(TMessage& Message) override;

  // The display area, two rows lower at the top.
  virtual TRect ClientRect();
  virtual TRect PageRect();
  TRect TabsRect();
  Integer TabCount() const;
  Integer ActiveTabIndex() const;
  TRect TabRect(Integer Index) const;
  TRect SkinTabRect(Integer Index, bool Active);
  Integer TabRow(Integer Index);
  Integer TabPosition() const;
  Integer Style() const;

  void DrawSkinTabs(const TCacheInfo& CI);
  // Offset is where the control's origin lies in Bmp.
  void DrawSkinTab(Integer Index, Integer State, TBitmap* Bmp, TPoint Offset);
  void DrawSkinTab(Integer Index, Integer State, HDC DC);
  void AC_WMPaint(TMessage& Message);
  // Wraps the control's up-down child; an unchanged one keeps its wrapper.
  void CheckUpDown();

  TacSpinWnd* UpDownWrapper = nullptr;

 protected:
  bool SameManager(const TMessage& Message) const;
  void PassOn(TMessage& Message);
  void DrawContent(Integer Index, Integer State, TBitmap* Bmp, TRect R2, bool Active);
};

class TacPageControlWnd : public TacTabControlWnd {
  MX_CLASS(TacPageControlWnd, TacTabControlWnd)
 public:
  using TacTabControlWnd::TacTabControlWnd;
  void AfterConstruction() override;
  void acWndProc(TMessage& Message) override;
  TRect ClientRect() override { return TacTabControlWnd::ClientRect(); }
  TRect PageRect() override { return TacTabControlWnd::PageRect(); }
  // Wraps every page that is not skinned yet.
  void InitPages();
};

class TacPageWnd : public TacMainWnd {
  MX_CLASS(TacPageWnd, TacMainWnd)
 public:
  TacPageWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const std::string& ASection,
             bool Repaint = true);
  void acWndProc(TMessage& Message) override;
  void AC_WMEraseBKGnd(TMessage& Message);
  Integer TabPosition() const;
  void PrepareCache() {}

  // The page of a page control of ours, or null for a window found among
  // the tab control's children.
  TTabSheet* Sheet = nullptr;

 protected:
  bool Skinning() const override;
};

namespace Actabwnd {
// One tab's face into Bmp (Offset: where the control's origin lies in it)
// from the section of the style and position over the control's cache:
// the selected tab (Selected) over the cache under it, others with the page
// frame Page kept over them at the top and left. Nothing while the skin's
// "TABTOP" is its first section or the tab section has no border image.
void PaintTabFace(TsSkinManager* m, Integer Style, Integer Position, TBitmap* Cache, const TRect& R2,
                  Integer State, bool Selected, TBitmap* Bmp, TPoint Offset, const TRect& Page);
// The tab's caption and image as the native control Wnd holds them, into
// its rectangle R2 of Bmp in the font of Owner (may be null), turned for
// side tabs, in the tab section's colours for the state.
void DrawTabContent(HWND Wnd, TControl* Owner, TsSkinManager* m, Integer Style, Integer Position,
                    Integer Index, Integer State, TBitmap* Bmp, TRect R2, bool Active);
// The page wrappers made so far; each goes with its window.
const std::vector<TacPageWnd*>& PageWrappers();
// Registers the tab-control kind; the shut-down frees the page wrappers.
void Initialization();
void Finalization();
}  // namespace Actabwnd

namespace Acsbutils {
using Actabwnd::PageWrappers;
}  // namespace Acsbutils
