// Windows part of the control utilities: the skin command message sent to
// one window or control, to the children of a control or window, the colour
// a control shows, the graphic children painted into a foreign DC, and the
// small helpers skinned controls use for their children and owners.
#pragma once

#include "classlib/rtl/Win32.h"

#include <optional>
#include <string>

#include "classlib/win/Controls.h"
#include "skin/core/Smessages.h"

class TCustomForm;
class TCustomEdit;

namespace Svclutils {

extern bool InAnimationProcess;
extern bool acGraphPainting;
extern UINT AlignToInt[3];
extern HMODULE uxthemeLib;
using TSetWindowTheme = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
extern TSetWindowTheme Ac_SetWindowTheme;

LRESULT SendAMessage(HWND handle, Integer code, LPARAM lParam = 0);
// 0 without sending for a windowed control being destroyed or without a
// handle; a graphic control gets it through Perform.
LRESULT SendAMessage(TControl* control, Integer code, LPARAM lParam = 0);
void SetBoolMsg(HWND handle, Integer code, bool value);
// Window form: true only for the answer 1; control form: the answer's low
// byte is not 0.
bool GetBoolMsg(HWND handle, Integer code);
bool GetBoolMsg(TWinControl* control, Integer code);
void BroadCastMsg(HWND handle, TMessage& message);
void AlphaBroadCast(TWinControl* control, TMessage& message);
void AlphaBroadCast(HWND handle, TMessage& message);

// The thread's focus read once for a pass of the engine over many controls
// (a form's refresh round, the forms' repaint after a skin change): each
// skinned control asked it at each paint, a round trip to the window system.
// Passes nest. A message that can move the focus, reaching a skinned window,
// drops the value read, and so does the end of the outermost pass.
class TacFocusPass {
 public:
  TacFocusPass();
  ~TacFocusPass();
  TacFocusPass(const TacFocusPass&) = delete;
  TacFocusPass& operator=(const TacFocusPass&) = delete;
};
// The focused window: GetFocus, read once while a pass is open.
HWND FocusedWindow();
// A skinned window's procedure calls this with each message it gets.
void FocusMayMove(UINT msg);
// How the focus is read (tests count the reads).
using TReadFocus = HWND(WINAPI*)();
extern TReadFocus ReadFocus;

struct TacRoundData;

// One delivery of a skin refresh to a form and what it holds. Several ways
// lead to the same window (the broadcast to the form's children, its
// control adapter, a wrapped container passing the command on); while a
// round is open each window takes the refresh once. A round for the same
// message joins the one open; other messages open none.
class TacRefreshRound {
 public:
  explicit TacRefreshRound(const TMessage& message);
  ~TacRefreshRound();
  TacRefreshRound(const TacRefreshRound&) = delete;
  TacRefreshRound& operator=(const TacRefreshRound&) = delete;

 private:
  TacRoundData* outer_ = nullptr;
  bool owns_ = false;
  std::optional<TacFocusPass> focus_;
};
// The window got this message in the open round already.
bool DeliveredInRound(HWND handle, const TMessage& message);
// The window gets the message now (nothing outside a round of it).
void NoteDelivery(HWND handle, const TMessage& message);

TColor GetControlColor(TControl* control);
TColor GetControlColor(HWND handle);
void PaintControls(HDC dc, TWinControl* owner, bool unused, TPoint offset, HWND unusedWnd = nullptr,
                   bool checkVisibility = true);

TPoint acMousePos();
// With normalAlignment: the control reads left to right or the system is not
// a Middle East one; without: the control reads right to left on a Middle
// East system.
bool LeftToRight(TControl* control, bool normalAlignment = true);
// The whole text of the edit is selected (EM_GETSEL).
bool AllEditSelected(TCustomEdit* edit);
void AddToAdapter(TWinControl* control);
void SetParentUpdated(TWinControl* control);
void SetParentUpdated(HWND handle);
bool ControlIsReady(TControl* control);
TCustomForm* GetOwnerForm(TComponent* component);
TComponent* GetOwnerFrame(TComponent* component);
void SetControlsEnabled(TWinControl* parent, bool value);
UINT GetStringFlags(TControl* control, TAlignment alignment);
void RepaintsControls(TWinControl* owner, bool unused);
Integer GetCtrlRange(TWinControl* owner, Integer direction);
TRect ACClientRect(HWND handle);
void TrySetSkinSection(TControl* control, const std::string& section);
Integer GetAlignShift(TWinControl* owner, TAlign align, bool graphicsToo = false);
HWND GetParentFormHandle(HWND handle);

void Initialization();
void Finalization();

}  // namespace Svclutils
