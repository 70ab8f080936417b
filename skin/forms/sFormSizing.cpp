/*
 * Works out, from plain numbers, what a point on a skinned frame hits, where a moved or maximised
 * form goes, how a dragged border frame changes and which title element is lit. The free functions
 * keep no state. TBorderDrag expects Arm, then Start, then MoveTo calls and a final Stop, while
 * TTitleMouse shares its hot and pressed codes with its owner by reference and reports each change
 * through the sink.
 */
#include "skin/forms/sFormSizing.h"

#include <algorithm>
#include <cstdlib>

namespace Sformsizing {

bool IsHotCode(Integer Code) {
  switch (Code) {
    case Ht::MinButton:
    case Ht::MaxButton:
    case Ht::Close:
    case Ht::Help:
    case Ht::ChildClose:
    case Ht::ChildRestore:
    case Ht::ChildMin:
      return true;
    default:
      return (Code >= Ht::UserButton && Code <= Ht::UserButton + 100) ||
             (Code >= Ht::BarItem && Code <= Ht::BarItem + 100);
  }
}

// ---------------------------------------------------------------------------

namespace G = Sframegeometry;

// The first match wins, so the order is the priority: a title button near the top edge stays
// clickable because the slots are asked before the sizing edges. A slot whose code is negative
// falls through to the later tests.
Integer HitTestAt(const THitInput& In, TPoint P) {
  // Title elements.
  if (In.HasSlots) {
    G::TacSlot slot = G::TitleSlotAt(In.Slots, P);
    if (slot.Number > 0) {
      Integer code = G::SlotCode(slot, In.Slots, In.SlotState);
      if (code >= 0) return code;
    }
  }
  // Sizing edges.
  if (In.Sizable) {
    const Integer w = In.EdgeWidth;
    Integer code = 0;
    // The far sides use a strict comparison: with Height 100 and EdgeWidth 4, rows 97 and up are
    // the bottom edge and row 96 is not.
    if (P.Y < In.EdgeTop)
      code = Ht::Top;
    else if (P.Y > In.Height - w)
      code = Ht::Bottom;
    // The vertical result is still in code here, so a side hit turns Top or Bottom into the
    // matching corner and is a plain side otherwise.
    if (P.X < w)
      code = code == Ht::Top ? Ht::TopLeft : code == Ht::Bottom ? Ht::BottomLeft : Ht::Left;
    else if (P.X > In.Width - w)
      code = code == Ht::Top ? Ht::TopRight : code == Ht::Bottom ? Ht::BottomRight : Ht::Right;
    if (code != 0) return code;
  }
  // Title band, the top of the menu line inside it.
  const Integer band = In.SysCaptHeight + In.BandBorder;
  if (P.Y >= 0 && P.Y <= band) {
    const Integer menuTop = In.EdgeTop + In.SysCaptHeight;
    const Integer menuBottom = In.EdgeTop + In.CaptionHeightSys + In.MenuHeight;
    // Without a menu line the range is empty (its one row is title).
    if (In.MenuHeight > 0 && P.Y >= menuTop && P.Y <= menuBottom) return Ht::Menu;
    if (In.TitleIconRect.Contains(P)) return Ht::SysMenu;
    return Ht::Caption;
  }
  // Menu lines, with the maximised MDI child's buttons at their right end.
  if (P.Y <= band + In.MenuLines * In.MenuHeight) {
    if (In.MdiButtons) {
      const TPoint q{P.X + In.ChildShift.X, P.Y + In.ChildShift.Y};
      if (In.ChildClose.Contains(q)) return Ht::ChildClose;
      if (In.ChildRestore.Contains(q)) return Ht::ChildRestore;
      if (In.ChildMin.Contains(q)) return Ht::ChildMin;
    }
    return Ht::Menu;
  }
  if (InGripCorner(In, P, true)) return Ht::BottomRight;
  return Ht::Client;
}

bool InGripCorner(const THitInput& In, TPoint P, bool AlsoSizeBox) {
  if (!In.GripShown && !(AlsoSizeBox && In.SizeBox.Contains(P))) return false;
  // Without a valid grip image no point is in the corner, even when the size box let it through
  // the first test.
  return In.GripValid && P.Y > In.GripCorner.Y && P.X > In.GripCorner.X;
}

TPoint GripPoint(Integer CacheWidth, Integer CacheHeight, TSize Image, Integer Border, const TRect& Shadow) {
  // The border width serves both ways.
  return {CacheWidth - Image.cx - Border - Shadow.Right - 1, CacheHeight - Image.cy - Border - Shadow.Bottom - 1};
}

bool MdiChildDropsCommand(Integer Command, bool NewChildMaximized) {
  // The system keeps the low four bits of a system command for itself, so they are masked off
  // before comparing: 0xF122 is treated as 0xF120.
  const Integer cmd = Command & 0xFFF0;
  if (cmd == 0xF100) return true;                       // SC_KEYMENU
  if (cmd == 0xF120 && NewChildMaximized) return true;  // SC_RESTORE
  return false;
}

void SnapEdge(Integer& Pos, Integer Edge, Integer Buffer, Integer Offset) {
  // With Edge 1000, Offset 200 and Buffer 10, a Pos of 795 gives a distance of 5 and becomes 800;
  // a distance of exactly 10 does not snap.
  if (std::abs(Pos + Offset - Edge) < Buffer) Pos = Edge - Offset;
}

TPoint SnapToWork(TPoint Pos, TPoint Size, const TRect& Work, Integer Buffer, Integer Grow,
                  Integer TopOffset) {
  // Right and bottom go first, so for a form about as large as Work the left and top edges have
  // the last word.
  SnapEdge(Pos.X, Work.Right, Buffer, Size.X + Grow);
  SnapEdge(Pos.Y, Work.Bottom, Buffer, Size.Y + Grow);
  SnapEdge(Pos.X, Work.Left, Buffer, -Grow);
  SnapEdge(Pos.Y, Work.Top, Buffer, TopOffset);
  return Pos;
}

TRect TitleHintRect(TPoint Cursor, TSize Size, const TRect& Work) {
  TRect r{Cursor.X + 8, Cursor.Y + 16, Cursor.X + 8 + Size.cx, Cursor.Y + 16 + Size.cy};
  if (r.Right > Work.Right) {
    r.Left -= r.Right - Work.Right;
    r.Right = Work.Right;
  }
  if (r.Bottom > Work.Bottom) {
    r.Top -= r.Bottom - Work.Bottom;
    r.Bottom = Work.Bottom;
  }
  // Added after the clamping, so a hint pushed up from the bottom ends 4 pixels below Work.
  r.Bottom += 4;
  return r;
}

TRect WorkRectOf(const TRect& MonitorBounds, const TRect& MonitorWork, bool StayOnTop) {
  return StayOnTop ? MonitorBounds : MonitorWork;
}

TMaxPlacement MaxPlacement(const TMaxPlacementIn& In) {
  TMaxPlacement r;
  Integer extra = 0;
  if (In.ExtendedTitle) {
    r.MaxTitleTaller = In.Zoomed && In.ActualTitleHeight > In.SysCaptHeight + 4;
    extra = std::max<Integer>(0, In.ActualTitleHeight - In.SysCaptHeight - 4);
  }
  const Integer b = In.Border;
  // With Border 8, a work area of 1920 x 1040, a title of 40 and a system caption of 23, extra is
  // 13: the position is (-8, 5) and the size 1936 x 1043, so the bottom still hangs out by 8.
  r.MaxPosition = {-b, extra - b};
  r.MaxSize = {In.Work.Width() + 2 * b, In.Work.Height() + 2 * b - extra};
  return r;
}

// ---------------------------------------------------------------------------

void TBorderDrag::Arm(bool AMoving) {
  Capture = true;
  Moving = AMoving;
  Direction = 0;
  Anchored = false;
}

void TBorderDrag::Start(const TRect& Form, TPoint Cursor, Integer AMinWidth, Integer AMinHeight) {
  InProcess = true;
  Top = Form.Top;
  Left = Form.Left;
  // The minimum sizes are stored for sizing alone, and X and Y are set only for moving: sizing
  // takes them from Anchor or from the first MoveTo.
  if (Moving) {
    X = Cursor.X;
    Y = Cursor.Y;
    Right = Form.Right;
    Bottom = Form.Bottom;
  } else {
    MinHeight = AMinHeight;
    MinWidth = AMinWidth;
    Bottom = Form.Bottom;
    Right = Form.Right;
  }
}

bool TBorderDrag::MoveTo(TPoint P, const TRect& Form) {
  if (Moving) {
    Capture = false;
    if (!InProcess) return false;
    // Moving adds up steps: X and Y follow the cursor, so each call adds only the distance since
    // the last one. The size is taken from Form each time.
    Left += P.X - X;
    Top += P.Y - Y;
    Right = Left + Form.Width();
    Bottom = Top + Form.Height();
    X = P.X;
    Y = P.Y;
    return true;
  }
  if (Capture) {
    // Without an anchor the first move becomes the starting point, so that call yields a distance
    // of zero and the frame does not jump.
    if (!Anchored) {
      X = P.X;
      Y = P.Y;
    }
    Capture = false;
  }
  if (!InProcess) return false;
  // Sizing leaves X and Y where they are, so dx and dy are total distances and are applied to the
  // unchanged Form, not to the last frame.
  const Integer dx = P.X - X, dy = P.Y - Y;
  const bool left = Direction == Ht::Left || Direction == Ht::TopLeft || Direction == Ht::BottomLeft;
  const bool top = Direction == Ht::Top || Direction == Ht::TopLeft || Direction == Ht::TopRight;
  const bool right = Direction == Ht::Right || Direction == Ht::TopRight || Direction == Ht::BottomRight ||
                     !IsSizingCode(Direction);
  const bool bottom = Direction == Ht::Bottom || Direction == Ht::BottomLeft ||
                      Direction == Ht::BottomRight || !IsSizingCode(Direction);
  // The dragged edge stops at the minimum size while the opposite one stays put: Form.Left 100,
  // Right 300, MinWidth 120 and dx 100 give min(200, 180) = 180.
  if (left) Left = std::min(Form.Left + dx, Right - MinWidth);
  if (right) Right = std::max(Form.Right + dx, Form.Left + MinWidth);
  if (top) Top = std::min(Form.Top + dy, Bottom - MinHeight);
  if (bottom) Bottom = std::max(Form.Bottom + dy, Form.Top + MinHeight);
  return true;
}

bool TBorderDrag::Stop(const TRect& Form, TRect& Target) {
  InProcess = false;
  bool moves = true;
  if (Moving) {
    Target = Bounds(Left, Top, Form.Width(), Form.Height());
  } else {
    // Capture is cleared by the first MoveTo, so if it is still set the mouse never moved and the
    // form stays.
    moves = !Capture;
    Target = Frame();
  }
  Capture = false;
  return moves;
}

// ---------------------------------------------------------------------------

void TTitleMouse::Normal(Integer Code, bool Repaint) {
  if (Code < 1) return;
  if (sink_.SetState) sink_.SetState(Code, 0);
  if (Repaint && sink_.Repaint) sink_.Repaint(Code);
}

void TTitleMouse::SetHot(Integer Code, bool Repaint) {
  // Repeated moves over the same element end here and cause no repaint.
  if (Code == hot_) return;
  Normal(hot_, Repaint);
  hot_ = Code;
  if (Code < 1) return;
  Integer state = 1;
  if (down_) {
    // While the button is held only the pressed element lights up again
    // (pressed) when the mouse comes back over it: releasing there acts.
    if (Code != pressed_) return;
    state = 2;
  }
  if (sink_.SetState) sink_.SetState(Code, state);
  if (Repaint && sink_.Repaint) sink_.Repaint(Code);
}

bool TTitleMouse::SetPressed(Integer Code) {
  // The element left behind goes back to normal first, since hot_ is overwritten next and its code
  // would be lost.
  if (hot_ != 0 && Code != hot_) Normal(hot_, true);
  hot_ = Code;
  const bool item = Code >= Ht::BarItem;
  if (Code == Ht::MaxButton || item) {
    if (sink_.CanPress && !sink_.CanPress(Code)) {
      // A maximize button that cannot act is not pressed; a tab item of
      // the title bar switches on the press and holds nothing.
      if (item && sink_.SetState) sink_.SetState(Code, 2);
      // With -1 as the hot code, the next change has no element to reset, so the tab item keeps
      // the pressed state just set.
      hot_ = item ? -1 : 0;
      return false;
    }
    if (sink_.SetState) sink_.SetState(Code, 2);
  } else if (Code == Ht::ChildRestore) {
    if (!sink_.CanPress || sink_.CanPress(Code))
      if (sink_.SetState) sink_.SetState(Code, 2);
  } else if (Code > 0) {
    if (sink_.SetState) sink_.SetState(Code, 2);
  }
  down_ = true;
  pressed_ = Code;
  if (sink_.Repaint) sink_.Repaint(Code);
  return true;
}

// The test for a positive code keeps a press on no element from acting when the button is released
// over none.
bool TTitleMouse::ReleaseActs(Integer Code) const { return down_ && pressed_ > 0 && Code == pressed_; }

void TTitleMouse::EndPress() {
  down_ = false;
  pressed_ = 0;
}

}  // namespace Sformsizing
