/*
 * Pure decision functions: the window layer passes in facts as plain values and gets back a
 * section, a plan, a set of colours or a rectangle. Nothing here touches a window or keeps state,
 * so an answer depends on the arguments alone. In the paint and erase plans several conditions can
 * hold at once, and the order of the tests is their priority.
 */
#include "skin/hooks/acEditWnd.h"

namespace Aceditwnd {

std::string SectionOf(const std::string& Section) {
  return Section.empty() ? std::string("EDIT") : Section;
}

bool IsSingleLine(bool IsEdit, uint32_t Style) {
  constexpr uint32_t kMultiLine = 0x4;  // ES_MULTILINE
  return IsEdit && !(Style & kMultiLine);
}

Integer ColourState(bool ControlActive, Integer StateCount) {
  return ControlActive && StateCount > 1 ? 1 : 0;
}

TacEditColours EditColours(const TacEditColourFacts& F) {
  TacEditColours c;
  // With an owner SetEdge stays false, so the caller keeps the edge colour it has.
  if (F.HasOwner) {
    c.SetBack = !F.CustomColor;
    c.Back = F.StateBack;
    c.SetFont = !F.CustomFont;
    c.Font = F.State ? F.HotFontColor : F.FontColor;
    return c;
  }
  c.SetBack = !F.CustomColor;
  c.Back = F.DialogMode ? clWindow : F.SectionColor;
  c.SetEdge = true;
  c.Edge = F.FrameColor;
  return c;
}

TacEditPaint PaintPlan(const TacEditPaintFacts& F) {
  // Tested before the updating flag, so a disabled single-line edit is copied from its cache even
  // while updates are held; ErasePlan ranks the two the other way round.
  if (F.SingleLine && !F.Enabled) return TacEditPaint::Cache;
  if (F.Updating || (F.Animating && !F.Printing)) return TacEditPaint::Empty;
  return TacEditPaint::Skinned;
}

TacEditErase ErasePlan(const TacEditPaintFacts& F) {
  if (F.Updating) return TacEditErase::Answer0;
  if (F.SingleLine && !F.Enabled) return TacEditErase::Answer1;
  if (F.Animating && !F.ToPrintTarget) return TacEditErase::Answer1;
  return TacEditErase::PassOn;
}

TacEditAfter AfterMessage(TacEditMsg Kind, bool InScrollMessage, bool ThirdParty) {
  TacEditAfter a;
  switch (Kind) {
    case TacEditMsg::Size:
      a.Frame = true;
      break;
    case TacEditMsg::Input:
      a.Scrolls = !InScrollMessage;
      break;
    case TacEditMsg::ContentChanged:
      a.Scrolls = true;
      break;
    case TacEditMsg::ListTopIndex:
      a.ListTop = true;
      break;
    case TacEditMsg::MouseMove:
      a.HotTrack = true;
      break;
    case TacEditMsg::ChildCreated:
      a.Rescan = ThirdParty;
      break;
    case TacEditMsg::ControlListChange:
      a.Rescan = true;
      break;
    case TacEditMsg::Other:
      break;
  }
  return a;
}

int64_t ListTopIndex(int64_t Result, bool IsList, Integer Count) {
  return IsList && Result == 0 && Count == 0 ? -1 : Result;
}

TRect PrintClip(Integer CacheWidth, Integer CacheHeight, Integer Edge, Integer VertBar, Integer HorzBar) {
  // A cache of 100 by 60 with edge 2, a vertical bar of 17 and no horizontal bar gives w 79 and h
  // 56, so the rectangle 2, 2, 81, 58.
  const Integer w = CacheWidth - 2 * Edge - VertBar, h = CacheHeight - 2 * Edge - HorzBar;
  return Rect(Edge, Edge, Edge + w, Edge + h);
}

bool PrintsClient(bool IsList, Integer Count) {
  return !(IsList && Count == 0);
}

}  // namespace Aceditwnd
