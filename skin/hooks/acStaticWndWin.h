// Wrappers of the passive children of skinned system dialogs: text statics,
// icon and bitmap statics (with and without a static edge), link windows
// and size boxes; and a tab window wrapper that only keeps its cache sized
// and copies the frame round the display area in dialog mode. The dialog
// provider makes all but the tab window's, which nothing makes by itself.
#pragma once

#include "classlib/rtl/Win32.h"

#include <memory>

#include "skin/hooks/acSBUtilsWin.h"

class TBitmap;

// A text static: the section's background with the window text on it.
class TacStaticWnd : public TacMainWnd {
  MX_CLASS(TacStaticWnd, TacMainWnd)
 public:
  TacStaticWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
               const std::string& ASection, bool Repaint = true);
  void acWndProc(TMessage& Message) override;
  // Paints into the message's DC (wParam) or else the window DC.
  virtual void AC_WMPaint(TMessage& Message);
  // Draws the content into the cache; false leaves the window as it is.
  virtual bool PaintText();

 protected:
  // The cache holds the section background in the window's size; false
  // when there is no cache to paint.
  bool PrepareStaticCache();
  // RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE.
  void RedrawNow();
};

// An icon or bitmap static without a static edge.
class TacIconWnd : public TacStaticWnd {
  MX_CLASS(TacIconWnd, TacStaticWnd)
 public:
  TacIconWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const std::string& ASection,
             bool Repaint = true);
  ~TacIconWnd() override;
  bool PaintText() override;

  // Shows a bitmap rather than an icon.
  const bool IsBitmap;
  // Wraps the window's image without owning it; made at the first paint.
  std::unique_ptr<TBitmap> Bitmap;

 private:
  HBITMAP wrapped_ = nullptr;
};

// An icon or bitmap static with a static edge: the window paints itself,
// the wrapper the edge.
class TacEdgeWnd : public TacStaticWnd {
  MX_CLASS(TacEdgeWnd, TacStaticWnd)
 public:
  using TacStaticWnd::TacStaticWnd;
  void acWndProc(TMessage& Message) override;
  void AC_WMPaint(TMessage& Message) override;
};

// A link window: its text without the anchor tags, underlined, painted on
// erase.
class TacLinkWnd : public TacStaticWnd {
  MX_CLASS(TacLinkWnd, TacStaticWnd)
 public:
  using TacStaticWnd::TacStaticWnd;
  void acWndProc(TMessage& Message) override;
  bool PaintText() override;
};

// A size box: the skin's grip image on the parent's background.
class TacSizerWnd : public TacMainWnd {
  MX_CLASS(TacSizerWnd, TacMainWnd)
 public:
  TacSizerWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const std::string& ASection,
              bool Repaint = true);
  void acWndProc(TMessage& Message) override;
  void AC_WMPaint();
};

// A tab window: the cache follows the window's size; in dialog mode the
// frame strips above and left of the display area come from it.
class TacTabWnd : public TacMainWnd {
  MX_CLASS(TacTabWnd, TacMainWnd)
 public:
  TacTabWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const std::string& ASection,
            bool Repaint = true);
  void acWndProc(TMessage& Message) override;
  void PrepareCache();
  void AC_WMPaint();
  void AC_WMNCPaint();
  // The client rectangle adjusted to the display area, two rows lower.
  TRect DisplayRect();
};

namespace Acstaticwnd {
// Registers the static, icon, edge, link and sizer kinds (dialog path).
void Initialization();
void Finalization();
}  // namespace Acstaticwnd
