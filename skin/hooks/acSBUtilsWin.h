// Window wrappers: an object attached to one window that the library does
// not paint itself (a standard control, a child of a system dialog, a plain
// control of ours) and makes it look skinned. It takes the window's
// messages over, answers the skin commands skinned windows exchange and lets
// a derived class paint from a skin section.
//
// Taking over goes through the class library's chains only: a raw window
// through Controls::SubclassWindow, a control through its WindowProc, a
// form's provider through the form's WindowProc. Both chains let links come
// off in any order; a link that cannot come off (somebody subclassed above
// it) stays as a forwarding tombstone and the wrapper stays not Detached.
// Wrappers are made with System::Create and freed with System::Free: one
// freed inside its own window procedure goes when that procedure returns.
#pragma once

#include "classlib/rtl/Win32.h"

#include <functional>
#include <string>

#include "classlib/rtl/System.h"
#include "classlib/win/Controls.h"
#include "skin/core/Smessages.h"

class TsCommonData;
class TsSkinManager;
class TCanvas;
class TComponent;

class TacMainWnd : public TObject {
  MX_CLASS(TacMainWnd, TObject)
 public:
  // The constructor only records; AfterConstruction (System::Create calls
  // it) saves the standard parameters and attaches, so that the virtual
  // operations of the derived class run from the first message on.
  TacMainWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const std::string& ASection,
             bool Repaint = true);
  ~TacMainWnd() override;
  void AfterConstruction() override;
  // Detaches while the whole object still answers its virtual operations
  // (System::Free calls it before the destructors run).
  void BeforeDestruction() override;

  virtual void SaveStdParams() {}
  virtual void RestoreStdParams() {}
  virtual void SetSkinParams() { SkinParamsSet = true; }
  // The wrapper's own handling of a message while it is Skinning (after the
  // protocol of WndProcEntry); the base's is also what an unskinning
  // wrapper does: it keeps the text and hot control and passes on.
  virtual void acWndProc(TMessage& Message);
  // Puts the wrapper on its window: InitializeACWnd here; the scrolled
  // wrappers attach with their bars instead.
  virtual void AttachWindow(bool Repaint);

  // The procedure below the wrapper: Result of the window's own handling.
  LRESULT CallPrevWndProc(HWND Handle, UINT Msg, WPARAM WParam, LPARAM& LParam);
  // Gives the window procedure back (the link of either chain). True when
  // nothing of the wrapper is left on the window; false when another
  // procedure sits above it (the link stays and only forwards).
  bool ReleaseWindowProc();
  // A procedure of the wrapper is on the window (either chain).
  bool HasSavedProc() const { return SubclassId != 0 || WindowProcHooked; }
  // The owner control of the skin data, or null.
  TControl* OwnerControl() const;
  // The owner of Data (the skin data given to the constructor) frees it
  // right after freeing this wrapper: while the wrapper's procedure runs its
  // free waits, and the wrapper keeps Data until its own end. True then.
  bool TakeSkinData(TsCommonData* Data);
  // Wrappers that paint their window whole keep its visual style (the
  // popup menu's).
  virtual bool KeepsVisualStyle() const { return false; }
  // The window keeps the style it has when the wrapper is freed (a list
  // view under desktop composition).
  bool KeepsStyleAfterDetach() const;
  // The window's own visual style back (the system's theme).
  void GiveVisualStyleBack();

  // The two ways on (InitializeACWnd and the scrolled wrappers use them).
  void HookWindowProc(TControl* Control);
  void SubclassHandle(HWND Handle);
  // The entry both chains call, the protocol every message passes: a skin
  // command carrying an address is refused unless it comes from the
  // window's own thread; an unskinning wrapper goes to Unskinned; a
  // skinning one answers the standard queries itself (StdAnswer) and hands
  // the rest to acWndProc.
  void WndProcEntry(TMessage& Message);

  bool InDialogMode = false;
  std::string WndText;
  TRect WindowScreenRect{};
  TSize WindowExtent{};
  TPoint PosInParent{};
  TRect ParentScreenRect{};
  HWND ParentHandle = nullptr;
  TControlStyle SavedControlStyle;
  // Control and provider path: the place in the control's WindowProc chain
  // the wrapper passes on to.
  TWindowProc SavedWindowProc;
  bool WindowProcHooked = false;
  // Raw window path: the wrapper's link on the window (0 without).
  Controls::TSubclassId SubclassId = 0;
  HWND WindowHandle = nullptr;
  TsSkinManager* SkinManager = nullptr;
  TsCommonData* SkinData = nullptr;
  bool InScrollMessage = false;
  bool SkinParamsSet = false;
  TColor SavedColor = 0;
  TColor SavedFontColor = 0;
  bool Detached = false;
  bool OwnsSkinData = false;
  // Repaint as the constructor got it (the scrolled wrappers use it).
  bool CreateRepaint = true;

 protected:
  // A list view: the skin data's control-type code, or the list view
  // wrapper on skin data it was given.
  virtual bool ListKind() const;
  // The wrapper skins its window now: attached, with skin data whose
  // section is in the skin.
  virtual bool Skinning() const;
  // What the wrapper does with a message while it is not Skinning.
  virtual void Unskinned(TMessage& Message) { TacMainWnd::acWndProc(Message); }
  // The skin commands of a wrapper whose window holds skinned children (a
  // panel, a scroll box): a new or refreshed skin goes on to them, an
  // unloaded one leaves the container its own background, the cache is
  // not the wrapper's to prepare. Inherited is the next handling. True
  // when the command was handled.
  template <class F>
  bool ContainerCommand(TMessage& Message, TControl* Container, F&& Inherited);

 private:
  void ContainerSkinUnloaded(TControl* Container);
  void ContainerBroadcast(TControl* Container, TMessage& Message);

  // The control whose WindowProc the wrapper replaced.
  System::TWeakObject hookedControl_;
  // The section and dialog mode allow switching the visual style off.
  bool mayDropStyle_ = false;
  // Taken over from its owner (TakeSkinData): freed with the wrapper.
  bool heldSkinData_ = false;
};

template <class F>
bool TacMainWnd::ContainerCommand(TMessage& Message, TControl* Container, F&& Inherited) {
  switch (Smessages::AlphaCode(Message.WParam)) {
    case Smessages::accSkinLoaded:
    case Smessages::accSkinRefresh:
      Inherited();
      if (!Detached) ContainerBroadcast(Container, Message);
      return true;
    case Smessages::accSkinUnloaded:
      ContainerSkinUnloaded(Container);
      Inherited();
      return true;
    case Smessages::accPrepareCache:
      return true;
    default:
      return false;
  }
}

namespace Acsbutils {

// Set while the dialog provider wraps one child of a system dialog:
// wrappers made then keep the window's visual style.
extern bool acDlgMode;

// The optional system entry points looked up at start-up (null without);
// comctl32's two flat scroll-bar entries at their first call.
using TGetScrollBarInfo = BOOL(WINAPI*)(HWND, LONG, PSCROLLBARINFO);
using TFlatSBProc = BOOL(WINAPI*)(HWND);
extern HMODULE hUser32Lib;
extern HMODULE hComCtl32Lib;
extern TGetScrollBarInfo Ac_GetScrollBarInfo;
extern TFlatSBProc Ac_UninitializeFlatSB;
extern TFlatSBProc Ac_InitializeFlatSB;

void InitializeACWnd(TacMainWnd* Wrapper, HWND Handle);
// Detaches and, with FreeWnd, frees the wrapper (Wrapper becomes null).
void UninitializeACWnd(HWND Handle, bool FreeWnd, bool Repaint, TacMainWnd*& Wrapper);
// Frame changed: the frame is recalculated (SWP_FRAMECHANGED); otherwise
// only repainted (WM_NCPAINT).
void Ac_RedrawNonClient(HWND Handle, bool FrameChanged);
void PrepareCache(TsCommonData* SkinData, HWND Handle, bool Simple);
void AlphaBroadCastCheck(TControl* Control, HWND Handle, TMessage& Message);
// At a skin unload the control paints its own background again.
void DropOpaque(TControl* Control);
// WM_PAINT, or printing into the DC in wParam, of a wrapper painted wholly
// from its cache: Draw(the given DC or null) runs unless the skin data is
// updating; WM_PAINT's update region is validated.
void PaintFromCache(HWND Handle, TsCommonData* SkinData, TMessage& Message,
                    const std::function<void(HDC)>& Draw);
// The messages such a wrapper that the left button presses (spin, track
// bar) takes first: WM_PAINT goes to Paint, erasing and the frame end with
// 0, the left button sets or clears Pressed. True when the message ended.
template <class F>
bool PressablePaintStep(TMessage& Message, bool& Pressed, F&& Paint) {
  switch (Message.Msg) {
    case WM_PAINT:
      Paint(Message);
      return true;
    case WM_ERASEBKGND:
    case WM_NCPAINT:
      Message.Result = 0;
      return true;
    case WM_LBUTTONDOWN:
      Pressed = true;
      return false;
    case WM_LBUTTONUP:
      Pressed = false;
      return false;
    default:
      return false;
  }
}
// Validates the window without drawing in it (its look comes from the erase
// or stays as it is).
void EmptyPaint(HWND Handle);
bool MayBeHot(TsCommonData* SkinData);
void InitCtrlData(HWND Handle, HWND& ParentHandle, TRect& WindowScreenRect, TRect& ParentScreenRect,
                  TSize& WindowExtent, TPoint& PosInParent);
void UpdateWndCorners(TsCommonData* SkinData, Integer State, TacMainWnd* Wrapper);
LRESULT SendToTopParent(HWND Handle);
// The wrapper on a window ("ACSBSC"), or null.
TacMainWnd* WrapperOf(HWND Handle);
// The window's text: its wide text converted to ANSI.
std::string GetWndTextA(HWND Handle);
// Non-client metrics font 1..5 (caption, small caption, menu, status,
// message); 0 when the system call fails. The caller deletes it.
HFONT GetNCMetricsFont(Integer Index);
void SetNCMetricsFont(TCanvas* Canvas, Integer Index);
void InitWndFont(TacMainWnd* Wrapper);
void SetIntPropSafe(TObject* Obj, const std::string& PropName, Integer Value);
TColor GetColorPropSafe(TObject* Obj, const std::string& PropName);
TComponent* FindWinControlByHandle(HWND Handle, TComponent* Root);

// The unit's start-up and shut-down.
void Initialization();
void Finalization();

}  // namespace Acsbutils

// The property every wrapped window carries; its value is the wrapper.
inline constexpr char acWrapperProp[] = "ACSBSC";
