// Decisions of a skinned form's mouse and size handling that need no window:
// screen snapping, the maximised placement of a skinned frame, the work
// rectangle of a monitor, the border-drag ("rmBorder") frame arithmetic and
// the hot/pressed machine of the title elements. The Windows part of the
// provider feeds these from the window and acts on the answers.
#pragma once

#include <functional>

#include "classlib/rtl/System.h"
#include "skin/forms/sFrameGeometry.h"

namespace Sformsizing {

namespace Ht = Sframegeometry::Ht;

inline bool IsSizingCode(Integer Code) { return Code >= Ht::Left && Code <= Ht::BottomRight; }
// Codes that light up under the mouse: system and MDI child buttons, user
// title buttons and title-bar items.
bool IsHotCode(Integer Code);

// ---------------------------------------------------------------------------
// Hit test of a skinned frame: the title elements through the slot code,
// then the sizing edges, the title band, the menu lines, the grip and the
// client area. Points and rectangles are relative to the painted frame's
// top-left corner; the window side fills the sizes from the provider.
struct THitInput {
  Sframegeometry::TacSlotInput Slots;
  Sframegeometry::TacSlotState SlotState;
  bool HasSlots = true;  // a system-menu object and no border window
  Integer Width = 0;     // the window
  Integer Height = 0;
  bool Sizable = false;         // WS_THICKFRAME, not maximised, no border window
  Integer EdgeWidth = 0;        // SysBorderWidth(True)
  Integer EdgeTop = 0;          // SysBorderHeight(False)
  Integer BandBorder = 0;       // SysBorderHeight(True)
  Integer SysCaptHeight = 0;    // the system caption of this kind of window
  Integer CaptionHeightSys = 0; // CaptionHeight(False)
  Integer MenuHeight = 0;       // 0 without a menu line
  Integer MenuLines = 0;
  TRect TitleIconRect;
  bool MdiButtons = false;  // the maximised MDI child's buttons are in the menu line
  TPoint ChildShift;        // where the child buttons' rectangles lie relative to P
  TRect ChildClose, ChildRestore, ChildMin;
  bool GripShown = false;  // a grip is painted (gmRightBottom, sizeable, not maximised)
  bool GripValid = false;  // the skin has a grip image
  TPoint GripCorner;       // the grip image's top-left corner
  TRect SizeBox;           // the emulated scroll bars' size box; empty without
};
Integer HitTestAt(const THitInput& In, TPoint P);
// P lies below and right of the grip image's top-left corner while a grip
// shows (or, with AlsoSizeBox, while P lies in the scroll bars' size box).
bool InGripCorner(const THitInput& In, TPoint P, bool AlsoSizeBox);
// Top-left corner of the grip image at the bottom-right of the cache bitmap
// (inside the border and the shadow margin).
TPoint GripPoint(Integer CacheWidth, Integer CacheHeight, TSize Image, Integer Border, const TRect& Shadow);

// ---------------------------------------------------------------------------
// System commands of a skinned MDI child that never reach the system: the
// keyboard menu (the main form's menu line handles it) and a restore while a
// new child is created maximised. A close is always passed on, also when the
// main form is not skinned.
bool MdiChildDropsCommand(Integer Command, bool NewChildMaximized);

// ---------------------------------------------------------------------------
// Snapping and placement.

// Pos moves onto Edge - Offset when Pos + Offset lies closer than Buffer to
// Edge.
void SnapEdge(Integer& Pos, Integer Edge, Integer Buffer, Integer Offset);

// A form of Size moving to Pos snaps to the edges of Work. Grow widens the
// frame on the left, right and bottom (the part of an extended border that
// lies outside the window), TopOffset on the top.
TPoint SnapToWork(TPoint Pos, TPoint Size, const TRect& Work, Integer Buffer, Integer Grow,
                  Integer TopOffset);

// Where a title button's hint of Size goes: below and right of the cursor
// by (8, 16), moved left and up to stay inside Work, then 4 pixels taller.
TRect TitleHintRect(TPoint Cursor, TSize Size, const TRect& Work);

// The rectangle a form may occupy on its monitor: the whole monitor for a
// stay-on-top form, else the monitor's work area.
TRect WorkRectOf(const TRect& MonitorBounds, const TRect& MonitorWork, bool StayOnTop);

struct TMaxPlacementIn {
  TRect Work;                     // acWorkRect of the form
  Integer Border = 0;             // system border width of the window
  bool ExtendedTitle = false;     // extended borders on a window with a caption
  bool Zoomed = false;
  Integer ActualTitleHeight = 0;  // skin's maximised title height
  Integer SysCaptHeight = 0;
};
struct TMaxPlacement {
  TPoint MaxPosition;
  TPoint MaxSize;
  bool MaxTitleTaller = false;  // meaningful only with ExtendedTitle
};
// Where a skinned frame goes when maximised: its system borders hang outside
// the work area and a skin title taller than the system caption + 4 takes
// the difference from the top.
TMaxPlacement MaxPlacement(const TMaxPlacementIn& In);

// ---------------------------------------------------------------------------
// Border drag: moving and sizing draw a frame and move the form once at the
// end. One drag at a time in the whole program.
struct TBorderDrag {
  bool InProcess = false;  // a drag runs
  bool Moving = false;     // True moving, False sizing
  bool Capture = false;    // captured, no mouse move seen yet
  Integer Top = 0, Left = 0, Bottom = 0, Right = 0;  // the dragged frame (screen)
  Integer X = 0, Y = 0;                              // last mouse position
  Integer Direction = 0;                             // sizing code of the grabbed edge; 0 bottom-right
  Integer MinWidth = 0, MinHeight = 0;
  bool Anchored = false;  // X, Y hold where the button went down

  // SC_MOVE or SC_SIZE arrived: the mouse is captured. A size command from
  // the keyboard carries no edge: bottom-right.
  void Arm(bool AMoving);
  // The edge the left button went down on (recorded after Arm).
  void SetDirection(Integer HitCode) { Direction = IsSizingCode(HitCode) ? HitCode : 0; }
  // Where the button went down: sizing counts from there. Without it (a
  // size command from the keyboard) from the first mouse move.
  void Anchor(TPoint P) {
    X = P.X;
    Y = P.Y;
    Anchored = true;
  }
  void Start(const TRect& Form, TPoint Cursor, Integer AMinWidth, Integer AMinHeight);
  // A mouse move at screen point P; Form is the window's rectangle (it does
  // not move during the drag). False when nothing runs (no frame to redraw).
  bool MoveTo(TPoint P, const TRect& Form);
  TRect Frame() const { return {Left, Top, Right, Bottom}; }
  // End of the drag: where the form goes, or false when it stays (sizing
  // without any mouse move).
  bool Stop(const TRect& Form, TRect& Target);
};

// ---------------------------------------------------------------------------
// Hot and pressed title elements. The machine keeps the provider's hot code
// and the program-wide pressed flag (one mouse) by reference; the sink sets
// the painted state of an element (0 normal, 1 hot, 2 pressed) and repaints
// it.
struct TTitleSink {
  std::function<void(Integer Code, Integer State)> SetState;
  std::function<void(Integer Code)> Repaint;
  // A maximize button can be pressed (enabled, or restore enabled on a
  // maximised form); the MDI child restore button asks the same of its menu.
  std::function<bool(Integer Code)> CanPress;
};

class TTitleMouse {
 public:
  TTitleMouse(Integer& HotHitCode, bool& TitleBtnDown, Integer& PressedCode, TTitleSink Sink)
      : hot_(HotHitCode), down_(TitleBtnDown), pressed_(PressedCode), sink_(std::move(Sink)) {}

  // The element under the mouse (0 none, -1 the mouse left the window).
  void SetHot(Integer Code, bool Repaint);
  // Left button down on an element; false when it cannot be pressed.
  bool SetPressed(Integer Code);
  // Left button up over Code: true when the pressed element's command runs,
  // which is only over the element that was pressed.
  bool ReleaseActs(Integer Code) const;
  // The press is over (released, cancelled or the mouse left).
  void EndPress();

 private:
  void Normal(Integer Code, bool Repaint);
  Integer& hot_;
  bool& down_;
  Integer& pressed_;
  TTitleSink sink_;
};

}  // namespace Sformsizing
