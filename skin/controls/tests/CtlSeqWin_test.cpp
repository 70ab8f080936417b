// One message-sequence table per skinned control of this folder, run by the
// shared loop of testing/skintest/CtlSeq.h: the protocol's skin commands
// (the standard answers, another manager's announcements passed by, the
// own manager's removal and refresh, the end of an update), a repaint and
// an erase, focus and hover, skinned and unskinned. A row shows the message,
// what the class-library ancestor got of it and of what followed (for the
// panel and the label, which have no ancestor hook, what reached the class
// library's default handling), the repaint it caused and what the parent
// heard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/controls/sBitBtnWin.h"
#include "skin/controls/sButtonWin.h"
#include "skin/controls/sCheckBoxWin.h"
#include "skin/controls/sEditWin.h"
#include "skin/controls/sLabelWin.h"
#include "skin/controls/sPanelWin.h"
#include "skin/controls/sRadioButtonWin.h"
#include "skin/core/Smessages.h"
#include "testing/skintest/CtlSeq.h"

namespace ctlseqwin_test {

namespace ctlseqtest {

using namespace Smessages;
using namespace skintest::ctlseq;

// The push button: another manager's announcements reach the ancestor and
// nothing else; the own manager's removal and refresh let go of the window
// region (its position messages, inside the command) before the repaint,
// and after the removal the ancestor paints; focus reaches the ancestor
// with redrawing off around it, then the button repaints once; hover
// repaints at once. Unskinned, the ancestor gets every message.
std::vector<skintest::CtlExpected> ButtonSkinned() {
  // Entries stand in the order the messages arrive, so a step moved in the button's code shows up
  // as a moved entry. The two rows for the own manager part after the position messages: after a
  // removal WM_PAINT and WM_ERASEBKGND each go on to the ancestor, after a refresh neither does.
  // On mouse enter the repaint comes before accMouseEnter and before the ancestor hears of the
  // hover; mouse leave has no such command. The end of an update stays with the button, which
  // repaints instead of passing accParentUpdated on.
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS), AncCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS), AncCmd(accSkinUnloaded)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS), AncCmd(accSkinRefresh)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kS), CtlAny(WM_WINDOWPOSCHANGING, kS | kD), AncAny(WM_WINDOWPOSCHANGING),
        CtlAny(WM_WINDOWPOSCHANGED, kS | kD), AncAny(WM_WINDOWPOSCHANGED), CtlAny(WM_PAINT, kS | kD),
        AncAny(WM_PAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"own manager's refresh (3)",
       {CtlCmd(accSkinRefresh, kS), CtlAny(WM_WINDOWPOSCHANGING, kS | kD), AncAny(WM_WINDOWPOSCHANGING),
        CtlAny(WM_WINDOWPOSCHANGED, kS | kD), AncAny(WM_WINDOWPOSCHANGED), CtlAny(WM_PAINT, kS | kD),
        CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"end of an update (6)",
       {CtlCmd(accParentUpdated, kS), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"repaint", {CtlAny(WM_PAINT, kS), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"mouse enter",
       {Ctl(CM_MOUSEENTER, 0, kP), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_ERASEBKGND, kS | kD | kB),
        CtlCmd(accMouseEnter, kS | kD), AncCmd(accMouseEnter), Anc(CM_MOUSEENTER, 0),
        Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave",
       {Ctl(CM_MOUSELEAVE, 0, kP), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_ERASEBKGND, kS | kD | kB),
        Anc(CM_MOUSELEAVE, 0), Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS)}},
      {"focus",
       {Ctl(WM_SETFOCUS, 0, kS), Ctl(WM_SETREDRAW, 0, kS | kD), Anc(WM_SETREDRAW, 0), Anc(WM_SETFOCUS, 0),
        Ctl(WM_SETREDRAW, 1, kS | kD), Anc(WM_SETREDRAW, 1), CtlAny(WM_PAINT, kS),
        CtlAny(WM_NCPAINT, kS | kD | kB), AncAny(WM_NCPAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"focus lost",
       {Ctl(WM_KILLFOCUS, 0, kS), Ctl(WM_SETREDRAW, 0, kS | kD), Anc(WM_SETREDRAW, 0), Anc(WM_KILLFOCUS, 0),
        Ctl(WM_SETREDRAW, 1, kS | kD), Anc(WM_SETREDRAW, 1), CtlAny(WM_PAINT, kS),
        CtlAny(WM_NCPAINT, kS | kD | kB), AncAny(WM_NCPAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
  };
}
// The push button without a skin. Questions 7 and 60 still end at the button itself, and so do the
// own manager's removal and refresh commands; what goes on to the ancestor in those two rows is
// the position and paint messages the commands cause.
std::vector<skintest::CtlExpected> ButtonUnskinned() {
  // Against the skinned table: mouse enter raises no accMouseEnter, no WM_SETREDRAW stands around
  // the focus messages, and the end of an update goes to the ancestor without a repaint. A refresh
  // still lets go of the region and repaints, but here the ancestor does the painting and erasing.
  // Gaining the focus brings WM_PAINT, WM_NCPAINT and WM_ERASEBKGND, losing it a bare WM_PAINT, so
  // the two focus rows cannot be copied from each other.
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS), AncCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS), AncCmd(accSkinUnloaded)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS), AncCmd(accSkinRefresh)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kS), CtlAny(WM_WINDOWPOSCHANGING, kS | kD), AncAny(WM_WINDOWPOSCHANGING),
        CtlAny(WM_WINDOWPOSCHANGED, kS | kD), AncAny(WM_WINDOWPOSCHANGED), CtlAny(WM_PAINT, kS | kD),
        AncAny(WM_PAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"own manager's refresh (3)",
       {CtlCmd(accSkinRefresh, kS), CtlAny(WM_WINDOWPOSCHANGING, kS | kD), AncAny(WM_WINDOWPOSCHANGING),
        CtlAny(WM_WINDOWPOSCHANGED, kS | kD), AncAny(WM_WINDOWPOSCHANGED), CtlAny(WM_PAINT, kS | kD),
        AncAny(WM_PAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"end of an update (6)", {CtlCmd(accParentUpdated, kS), AncCmd(accParentUpdated)}},
      {"repaint",
       {CtlAny(WM_PAINT, kS), AncAny(WM_PAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"mouse enter",
       {Ctl(CM_MOUSEENTER, 0, kP), CtlAny(WM_PAINT, kS | kD), AncAny(WM_PAINT),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND), Anc(CM_MOUSEENTER, 0),
        Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave",
       {Ctl(CM_MOUSELEAVE, 0, kP), CtlAny(WM_PAINT, kS | kD), AncAny(WM_PAINT),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND), Anc(CM_MOUSELEAVE, 0),
        Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS), AncAny(WM_ERASEBKGND)}},
      {"focus",
       {Ctl(WM_SETFOCUS, 0, kS), Anc(WM_SETFOCUS, 0), CtlAny(WM_PAINT, kS), AncAny(WM_PAINT),
        CtlAny(WM_NCPAINT, kS | kD | kB), AncAny(WM_NCPAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB),
        AncAny(WM_ERASEBKGND)}},
      {"focus lost",
       {Ctl(WM_KILLFOCUS, 0, kS), Anc(WM_KILLFOCUS, 0), CtlAny(WM_PAINT, kS), AncAny(WM_PAINT)}},
  };
}

// The bit button: the push button's protocol.
std::vector<skintest::CtlExpected> BitButtonSkinned() {
  // Row for row the same sequences as in ButtonSkinned. The two tables share no code, so a change
  // to the protocol of both buttons has to be entered in each of them, or one of the two tests
  // fails.
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS), AncCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS), AncCmd(accSkinUnloaded)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS), AncCmd(accSkinRefresh)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kS), CtlAny(WM_WINDOWPOSCHANGING, kS | kD), AncAny(WM_WINDOWPOSCHANGING),
        CtlAny(WM_WINDOWPOSCHANGED, kS | kD), AncAny(WM_WINDOWPOSCHANGED), CtlAny(WM_PAINT, kS | kD),
        AncAny(WM_PAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"own manager's refresh (3)",
       {CtlCmd(accSkinRefresh, kS), CtlAny(WM_WINDOWPOSCHANGING, kS | kD), AncAny(WM_WINDOWPOSCHANGING),
        CtlAny(WM_WINDOWPOSCHANGED, kS | kD), AncAny(WM_WINDOWPOSCHANGED), CtlAny(WM_PAINT, kS | kD),
        CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"end of an update (6)",
       {CtlCmd(accParentUpdated, kS), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"repaint", {CtlAny(WM_PAINT, kS), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"mouse enter",
       {Ctl(CM_MOUSEENTER, 0, kP), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_ERASEBKGND, kS | kD | kB),
        CtlCmd(accMouseEnter, kS | kD), AncCmd(accMouseEnter), Anc(CM_MOUSEENTER, 0),
        Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave",
       {Ctl(CM_MOUSELEAVE, 0, kP), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_ERASEBKGND, kS | kD | kB),
        Anc(CM_MOUSELEAVE, 0), Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS)}},
      {"focus",
       {Ctl(WM_SETFOCUS, 0, kS), Ctl(WM_SETREDRAW, 0, kS | kD), Anc(WM_SETREDRAW, 0), Anc(WM_SETFOCUS, 0),
        Ctl(WM_SETREDRAW, 1, kS | kD), Anc(WM_SETREDRAW, 1), CtlAny(WM_PAINT, kS),
        CtlAny(WM_NCPAINT, kS | kD | kB), AncAny(WM_NCPAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"focus lost",
       {Ctl(WM_KILLFOCUS, 0, kS), Ctl(WM_SETREDRAW, 0, kS | kD), Anc(WM_SETREDRAW, 0), Anc(WM_KILLFOCUS, 0),
        Ctl(WM_SETREDRAW, 1, kS | kD), Anc(WM_SETREDRAW, 1), CtlAny(WM_PAINT, kS),
        CtlAny(WM_NCPAINT, kS | kD | kB), AncAny(WM_NCPAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
  };
}
// The bit button without a skin, which parts from ButtonUnskinned in the two hover rows alone: the
// push button repaints there through its ancestor, the bit button does not repaint at all.
std::vector<skintest::CtlExpected> BitButtonUnskinned() {
  // Mouse enter and mouse leave are three entries each: the control gets the message, passes it to
  // its ancestor, and the parent hears of it. A WM_PAINT turning up in either row means that the
  // bit button has begun to repaint on hover without a skin.
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS), AncCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS), AncCmd(accSkinUnloaded)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS), AncCmd(accSkinRefresh)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kS), CtlAny(WM_WINDOWPOSCHANGING, kS | kD), AncAny(WM_WINDOWPOSCHANGING),
        CtlAny(WM_WINDOWPOSCHANGED, kS | kD), AncAny(WM_WINDOWPOSCHANGED), CtlAny(WM_PAINT, kS | kD),
        AncAny(WM_PAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"own manager's refresh (3)",
       {CtlCmd(accSkinRefresh, kS), CtlAny(WM_WINDOWPOSCHANGING, kS | kD), AncAny(WM_WINDOWPOSCHANGING),
        CtlAny(WM_WINDOWPOSCHANGED, kS | kD), AncAny(WM_WINDOWPOSCHANGED), CtlAny(WM_PAINT, kS | kD),
        AncAny(WM_PAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"end of an update (6)", {CtlCmd(accParentUpdated, kS), AncCmd(accParentUpdated)}},
      {"repaint",
       {CtlAny(WM_PAINT, kS), AncAny(WM_PAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"mouse enter", {Ctl(CM_MOUSEENTER, 0, kP), Anc(CM_MOUSEENTER, 0), Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave", {Ctl(CM_MOUSELEAVE, 0, kP), Anc(CM_MOUSELEAVE, 0), Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS), AncAny(WM_ERASEBKGND)}},
      {"focus",
       {Ctl(WM_SETFOCUS, 0, kS), Anc(WM_SETFOCUS, 0), CtlAny(WM_PAINT, kS), AncAny(WM_PAINT),
        CtlAny(WM_NCPAINT, kS | kD | kB), AncAny(WM_NCPAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB),
        AncAny(WM_ERASEBKGND)}},
      {"focus lost",
       {Ctl(WM_KILLFOCUS, 0, kS), Anc(WM_KILLFOCUS, 0), CtlAny(WM_PAINT, kS), AncAny(WM_PAINT)}},
  };
}

// The check box: the own manager's refresh sizes it again (its position
// messages, the parent erasing and painting what it uncovers); gaining the
// focus reaches the ancestor as it is and repaints twice, losing it comes
// with redrawing off around it.
std::vector<skintest::CtlExpected> CheckBoxSkinned() {
  // Unlike the push button, the check box has no position messages on a removal, only on a
  // refresh. There the parent's WM_ERASEBKGND falls between WM_WINDOWPOSCHANGING and
  // WM_WINDOWPOSCHANGED, and its WM_PAINT comes last, after the check box has painted itself. At
  // the end of an update the check box repaints first and then still passes accParentUpdated to
  // the ancestor, which the skinned push button does not. On losing the focus its WM_NCPAINT stops
  // at the control, where the push button hands it on.
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS), AncCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS), AncCmd(accSkinUnloaded)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS), AncCmd(accSkinRefresh)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kS), CtlAny(WM_PAINT, kS | kD), AncAny(WM_PAINT),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"own manager's refresh (3)",
       {CtlCmd(accSkinRefresh, kS), CtlAny(WM_WINDOWPOSCHANGING, kS | kD), AncAny(WM_WINDOWPOSCHANGING),
        ParAny(WM_ERASEBKGND, kS), CtlAny(WM_WINDOWPOSCHANGED, kS | kD), AncAny(WM_WINDOWPOSCHANGED),
        CtlAny(WM_PAINT, kS | kD), CtlAny(WM_ERASEBKGND, kS | kD | kB), ParAny(WM_PAINT, kS)}},
      {"end of an update (6)",
       {CtlCmd(accParentUpdated, kS), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_ERASEBKGND, kS | kD | kB),
        AncCmd(accParentUpdated)}},
      {"repaint", {CtlAny(WM_PAINT, kS), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"mouse enter",
       {Ctl(CM_MOUSEENTER, 0, kP), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_ERASEBKGND, kS | kD | kB),
        CtlCmd(accMouseEnter, kS | kD), AncCmd(accMouseEnter), Anc(CM_MOUSEENTER, 0),
        Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave",
       {Ctl(CM_MOUSELEAVE, 0, kP), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_ERASEBKGND, kS | kD | kB),
        Anc(CM_MOUSELEAVE, 0), Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS)}},
      {"focus",
       {Ctl(WM_SETFOCUS, 0, kS), Anc(WM_SETFOCUS, 0), CtlAny(WM_PAINT, kS | kD),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"focus lost",
       {Ctl(WM_KILLFOCUS, 0, kS), Ctl(WM_SETREDRAW, 0, kS | kD), Anc(WM_SETREDRAW, 0), Anc(WM_KILLFOCUS, 0),
        Ctl(WM_SETREDRAW, 1, kS | kD), Anc(WM_SETREDRAW, 1), CtlAny(WM_PAINT, kS),
        CtlAny(WM_NCPAINT, kS | kD | kB), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
  };
}
// The check box without a skin: a refresh from the own manager sizes it again here too, so the
// parent erases and paints as in the skinned table, while the painting of the check box itself
// goes to the ancestor.
std::vector<skintest::CtlExpected> CheckBoxUnskinned() {
  // Gaining the focus brings no repaint at all, against two of them with a skin; losing it brings
  // one WM_PAINT, with neither an erase nor redrawing switched off around it. Hover does repaint,
  // through the ancestor, and the parent hears of it last.
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS), AncCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS), AncCmd(accSkinUnloaded)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS), AncCmd(accSkinRefresh)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kS), CtlAny(WM_PAINT, kS | kD), AncAny(WM_PAINT),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"own manager's refresh (3)",
       {CtlCmd(accSkinRefresh, kS), CtlAny(WM_WINDOWPOSCHANGING, kS | kD), AncAny(WM_WINDOWPOSCHANGING),
        ParAny(WM_ERASEBKGND, kS), CtlAny(WM_WINDOWPOSCHANGED, kS | kD), AncAny(WM_WINDOWPOSCHANGED),
        CtlAny(WM_PAINT, kS | kD), AncAny(WM_PAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB),
        AncAny(WM_ERASEBKGND), ParAny(WM_PAINT, kS)}},
      {"end of an update (6)", {CtlCmd(accParentUpdated, kS), AncCmd(accParentUpdated)}},
      {"repaint",
       {CtlAny(WM_PAINT, kS), AncAny(WM_PAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"mouse enter",
       {Ctl(CM_MOUSEENTER, 0, kP), CtlAny(WM_PAINT, kS | kD), AncAny(WM_PAINT),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND), Anc(CM_MOUSEENTER, 0),
        Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave",
       {Ctl(CM_MOUSELEAVE, 0, kP), CtlAny(WM_PAINT, kS | kD), AncAny(WM_PAINT),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND), Anc(CM_MOUSELEAVE, 0),
        Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS), AncAny(WM_ERASEBKGND)}},
      {"focus", {Ctl(WM_SETFOCUS, 0, kS), Anc(WM_SETFOCUS, 0)}},
      {"focus lost",
       {Ctl(WM_KILLFOCUS, 0, kS), Anc(WM_KILLFOCUS, 0), CtlAny(WM_PAINT, kS), AncAny(WM_PAINT)}},
  };
}

// The radio button: the check box's protocol.
std::vector<skintest::CtlExpected> RadioButtonSkinned() {
  // One row differs from CheckBoxSkinned: at the end of an update the radio button passes
  // accParentUpdated to its ancestor and does not repaint, where the check box repaints before
  // passing it on. The double repaint on gaining the focus and the redraw switching on losing it
  // are the same in both tables.
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS), AncCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS), AncCmd(accSkinUnloaded)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS), AncCmd(accSkinRefresh)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kS), CtlAny(WM_PAINT, kS | kD), AncAny(WM_PAINT),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"own manager's refresh (3)",
       {CtlCmd(accSkinRefresh, kS), CtlAny(WM_WINDOWPOSCHANGING, kS | kD), AncAny(WM_WINDOWPOSCHANGING),
        ParAny(WM_ERASEBKGND, kS), CtlAny(WM_WINDOWPOSCHANGED, kS | kD), AncAny(WM_WINDOWPOSCHANGED),
        CtlAny(WM_PAINT, kS | kD), CtlAny(WM_ERASEBKGND, kS | kD | kB), ParAny(WM_PAINT, kS)}},
      {"end of an update (6)", {CtlCmd(accParentUpdated, kS), AncCmd(accParentUpdated)}},
      {"repaint", {CtlAny(WM_PAINT, kS), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"mouse enter",
       {Ctl(CM_MOUSEENTER, 0, kP), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_ERASEBKGND, kS | kD | kB),
        CtlCmd(accMouseEnter, kS | kD), AncCmd(accMouseEnter), Anc(CM_MOUSEENTER, 0),
        Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave",
       {Ctl(CM_MOUSELEAVE, 0, kP), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_ERASEBKGND, kS | kD | kB),
        Anc(CM_MOUSELEAVE, 0), Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS)}},
      {"focus",
       {Ctl(WM_SETFOCUS, 0, kS), Anc(WM_SETFOCUS, 0), CtlAny(WM_PAINT, kS | kD),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"focus lost",
       {Ctl(WM_KILLFOCUS, 0, kS), Ctl(WM_SETREDRAW, 0, kS | kD), Anc(WM_SETREDRAW, 0), Anc(WM_KILLFOCUS, 0),
        Ctl(WM_SETREDRAW, 1, kS | kD), Anc(WM_SETREDRAW, 1), CtlAny(WM_PAINT, kS),
        CtlAny(WM_NCPAINT, kS | kD | kB), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
  };
}
// The radio button without a skin, with the same sequences as CheckBoxUnskinned in every row. As
// with the two buttons, the table is a copy, so a change to one does not reach the other.
std::vector<skintest::CtlExpected> RadioButtonUnskinned() {
  // The end of an update reads the same here as in RadioButtonSkinned: the command goes to the
  // ancestor and nothing is repainted. The erase and repaint rows do differ, since without a skin
  // WM_PAINT and WM_ERASEBKGND are both passed on.
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS), AncCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS), AncCmd(accSkinUnloaded)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS), AncCmd(accSkinRefresh)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kS), CtlAny(WM_PAINT, kS | kD), AncAny(WM_PAINT),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"own manager's refresh (3)",
       {CtlCmd(accSkinRefresh, kS), CtlAny(WM_WINDOWPOSCHANGING, kS | kD), AncAny(WM_WINDOWPOSCHANGING),
        ParAny(WM_ERASEBKGND, kS), CtlAny(WM_WINDOWPOSCHANGED, kS | kD), AncAny(WM_WINDOWPOSCHANGED),
        CtlAny(WM_PAINT, kS | kD), AncAny(WM_PAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB),
        AncAny(WM_ERASEBKGND), ParAny(WM_PAINT, kS)}},
      {"end of an update (6)", {CtlCmd(accParentUpdated, kS), AncCmd(accParentUpdated)}},
      {"repaint",
       {CtlAny(WM_PAINT, kS), AncAny(WM_PAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"mouse enter",
       {Ctl(CM_MOUSEENTER, 0, kP), CtlAny(WM_PAINT, kS | kD), AncAny(WM_PAINT),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND), Anc(CM_MOUSEENTER, 0),
        Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave",
       {Ctl(CM_MOUSELEAVE, 0, kP), CtlAny(WM_PAINT, kS | kD), AncAny(WM_PAINT),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND), Anc(CM_MOUSELEAVE, 0),
        Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS), AncAny(WM_ERASEBKGND)}},
      {"focus", {Ctl(WM_SETFOCUS, 0, kS), Anc(WM_SETFOCUS, 0)}},
      {"focus lost",
       {Ctl(WM_KILLFOCUS, 0, kS), Anc(WM_KILLFOCUS, 0), CtlAny(WM_PAINT, kS), AncAny(WM_PAINT)}},
  };
}

// The edit: hover repaints its frame only; the native edit gets focus,
// erasing and painting and tells the parent (EN_SETFOCUS, EN_KILLFOCUS).
std::vector<skintest::CtlExpected> EditSkinned() {
  // With a skin WM_PAINT and WM_ERASEBKGND take different ways: in the repaint row the edit keeps
  // the paint to itself but still passes the erase to the ancestor. The paint reaches the ancestor
  // in two rows, after the own manager's removal and on gaining the focus. The parent's WM_COMMAND
  // follows the ancestor's focus message, because the native edit sends it while handling that
  // message. At the end of an update the frame is painted by a WM_NCPAINT of its own, after the
  // paint and the erase.
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS), AncCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS), AncCmd(accSkinUnloaded)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS), AncCmd(accSkinRefresh)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kS), CtlAny(WM_PAINT, kS), AncAny(WM_PAINT), CtlAny(WM_NCPAINT, kS | kD | kB),
        AncAny(WM_NCPAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"own manager's refresh (3)",
       {CtlCmd(accSkinRefresh, kS), CtlAny(WM_PAINT, kS), CtlAny(WM_NCPAINT, kS | kD | kB),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"end of an update (6)",
       {CtlCmd(accParentUpdated, kS), AncCmd(accParentUpdated), CtlAny(WM_PAINT, kS | kD),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND), CtlAny(WM_NCPAINT, kS | kD)}},
      {"repaint", {CtlAny(WM_PAINT, kS), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"mouse enter",
       {Ctl(CM_MOUSEENTER, 0, kP), CtlCmd(accMouseEnter, kS | kD), AncCmd(accMouseEnter),
        CtlAny(WM_NCPAINT, kS | kD), Anc(CM_MOUSEENTER, 0), Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave",
       {Ctl(CM_MOUSELEAVE, 0, kP), CtlAny(WM_NCPAINT, kS | kD), Anc(CM_MOUSELEAVE, 0),
        Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS), AncAny(WM_ERASEBKGND)}},
      {"focus",
       {Ctl(WM_SETFOCUS, 0, kS), Anc(WM_SETFOCUS, 0), ParAny(WM_COMMAND, kS), CtlAny(WM_PAINT, kS),
        AncAny(WM_PAINT), CtlAny(WM_NCPAINT, kS | kD | kB)}},
      {"focus lost",
       {Ctl(WM_KILLFOCUS, 0, kS), Anc(WM_KILLFOCUS, 0), ParAny(WM_COMMAND, kS), CtlAny(WM_PAINT, kS | kD),
        CtlAny(WM_NCPAINT, kS | kD | kB), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
  };
}
// The edit without a skin: hover repaints nothing, not even the frame, and the focus rows hold
// just the focus message, its way to the ancestor and the WM_COMMAND to the parent.
std::vector<skintest::CtlExpected> EditUnskinned() {
  // The own manager's two rows are not alike: the refresh ends with a WM_ERASEBKGND that goes to
  // the ancestor, while the removal ends with WM_NCPAINT and has no erase. In the skinned table
  // the removal has that erase as well, so the row cannot be shared between the two states.
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS), AncCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS), AncCmd(accSkinUnloaded)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS), AncCmd(accSkinRefresh)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kS), CtlAny(WM_PAINT, kS), AncAny(WM_PAINT), CtlAny(WM_NCPAINT, kS | kD | kB),
        AncAny(WM_NCPAINT)}},
      {"own manager's refresh (3)",
       {CtlCmd(accSkinRefresh, kS), CtlAny(WM_PAINT, kS), AncAny(WM_PAINT), CtlAny(WM_NCPAINT, kS | kD | kB),
        AncAny(WM_NCPAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"end of an update (6)", {CtlCmd(accParentUpdated, kS), AncCmd(accParentUpdated)}},
      {"repaint",
       {CtlAny(WM_PAINT, kS), AncAny(WM_PAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"mouse enter", {Ctl(CM_MOUSEENTER, 0, kP), Anc(CM_MOUSEENTER, 0), Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave", {Ctl(CM_MOUSELEAVE, 0, kP), Anc(CM_MOUSELEAVE, 0), Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS), AncAny(WM_ERASEBKGND)}},
      {"focus", {Ctl(WM_SETFOCUS, 0, kS), Anc(WM_SETFOCUS, 0), ParAny(WM_COMMAND, kS)}},
      {"focus lost", {Ctl(WM_KILLFOCUS, 0, kS), Anc(WM_KILLFOCUS, 0), ParAny(WM_COMMAND, kS)}},
  };
}

// The panel: another manager's announcements are for its children (none
// here), not for the class library; the own manager's removal and refresh
// and the end of an update repaint it; focus is the class library's.
std::vector<skintest::CtlExpected> PanelSkinned() {
  // In place of ancestor entries this table has Def entries, for what reached the class library's
  // default handling. The panel does its own WM_PAINT and WM_ERASEBKGND, so neither has a Def
  // entry, whereas WM_NCPAINT is passed on. The frame is painted again after a refresh and at the
  // end of an update but not after a removal. On mouse enter accMouseEnter runs through to the
  // default handling before the parent hears of the hover.
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kS), CtlAny(WM_PAINT, kS), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"own manager's refresh (3)",
       {CtlCmd(accSkinRefresh, kS), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_NCPAINT, kS | kD | kB),
        DefAny(WM_NCPAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"end of an update (6)",
       {CtlCmd(accParentUpdated, kS), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_NCPAINT, kS | kD | kB),
        DefAny(WM_NCPAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"repaint", {CtlAny(WM_PAINT, kS), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"mouse enter",
       {Ctl(CM_MOUSEENTER, 0, kP), CtlCmd(accMouseEnter, kS | kD), DefCmd(accMouseEnter),
        Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave", {Ctl(CM_MOUSELEAVE, 0, kP), Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS)}},
      {"focus", {Ctl(WM_SETFOCUS, 0, kS), Def(WM_SETFOCUS, 0)}},
      {"focus lost", {Ctl(WM_KILLFOCUS, 0, kS), Def(WM_KILLFOCUS, 0)}},
  };
}
// The panel without a skin. It paints and erases itself in this state too, so the removal,
// refresh, repaint and erase rows are the same as with a skin.
std::vector<skintest::CtlExpected> PanelUnskinned() {
  // Two rows part from PanelSkinned: the end of an update goes to the default handling with no
  // repaint, and mouse enter raises no accMouseEnter.
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kS), CtlAny(WM_PAINT, kS), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"own manager's refresh (3)",
       {CtlCmd(accSkinRefresh, kS), CtlAny(WM_PAINT, kS | kD), CtlAny(WM_NCPAINT, kS | kD | kB),
        DefAny(WM_NCPAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"end of an update (6)", {CtlCmd(accParentUpdated, kS), DefCmd(accParentUpdated)}},
      {"repaint", {CtlAny(WM_PAINT, kS), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"mouse enter", {Ctl(CM_MOUSEENTER, 0, kP), Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave", {Ctl(CM_MOUSELEAVE, 0, kP), Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS)}},
      {"focus", {Ctl(WM_SETFOCUS, 0, kS), Def(WM_SETFOCUS, 0)}},
      {"focus lost", {Ctl(WM_KILLFOCUS, 0, kS), Def(WM_KILLFOCUS, 0)}},
  };
}

// The label: no window; everything comes by Perform and its repaint is
// its parent's (which asks for the label's section index on the way).
std::vector<skintest::CtlExpected> LabelSkinned() {
  // There are no erase and focus rows, since a control without a window gets neither. Another
  // manager's new skin and refresh go on to the default handling, but its removal ends at the
  // label. The own manager's removal is the one command here that leads to a repaint: the label
  // gets WM_WINDOWPOSCHANGED, then the parent paints and erases, and the label's WM_PAINT comes
  // from within that painting. The own manager's refresh is merely passed on, just like another
  // manager's.
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kP), DefCmd(accQuerySkinned)}},
      {"application (60)", {CtlCmd(accQueryApplication, kP), DefCmd(accQueryApplication)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kP), DefCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kP)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kP), DefCmd(accSkinRefresh)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kP), CtlAny(WM_WINDOWPOSCHANGED, kP | kD), DefAny(WM_WINDOWPOSCHANGED),
        ParAny(WM_PAINT, kS), ParAny(WM_ERASEBKGND, kS | kD | kB), CtlAny(WM_PAINT, kP),
        ParCmd(accQuerySectionIndex, kS | kD | kB)}},
      {"own manager's refresh (3)", {CtlCmd(accSkinRefresh, kP), DefCmd(accSkinRefresh)}},
      {"end of an update (6)", {CtlCmd(accParentUpdated, kP), DefCmd(accParentUpdated)}},
      {"repaint",
       {ParAny(WM_PAINT, kS), ParAny(WM_ERASEBKGND, kS | kD | kB), CtlAny(WM_PAINT, kP),
        ParCmd(accQuerySectionIndex, kS | kD | kB)}},
      {"mouse enter", {Ctl(CM_MOUSEENTER, 0, kP), Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave", {Ctl(CM_MOUSELEAVE, 0, kP), Par(CM_MOUSELEAVE, 0, kP)}},
  };
}
// The label without a skin, parting from LabelSkinned in two rows, the own manager's removal and
// the repaint.
std::vector<skintest::CtlExpected> LabelUnskinned() {
  // With no skin to lose, the own manager's removal ends at the label and brings no repaint, as
  // another manager's does. In the repaint row the parent still paints and then the label, but
  // accQuerySectionIndex is not asked, because the label looks for a section only when it is
  // skinned.
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kP), DefCmd(accQuerySkinned)}},
      {"application (60)", {CtlCmd(accQueryApplication, kP), DefCmd(accQueryApplication)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kP), DefCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kP)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kP), DefCmd(accSkinRefresh)}},
      {"own manager's removal (2)", {CtlCmd(accSkinUnloaded, kP)}},
      {"own manager's refresh (3)", {CtlCmd(accSkinRefresh, kP), DefCmd(accSkinRefresh)}},
      {"end of an update (6)", {CtlCmd(accParentUpdated, kP), DefCmd(accParentUpdated)}},
      {"repaint", {ParAny(WM_PAINT, kS), ParAny(WM_ERASEBKGND, kS | kD | kB), CtlAny(WM_PAINT, kP)}},
      {"mouse enter", {Ctl(CM_MOUSEENTER, 0, kP), Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave", {Ctl(CM_MOUSELEAVE, 0, kP), Par(CM_MOUSELEAVE, 0, kP)}},
  };
}

// Adds nothing to the shared fixture; it gives the tests below a suite of their own name.
// GoogleTest wants one fixture class for all tests of a suite, so a test added here has to use
// this class and not the base directly.
class CtlSeqTest : public skintest::CtlSeqTest {};

}  // namespace ctlseqtest

using ctlseqtest::CtlSeqTest;

// The own manager's removal and refresh: the fade stopped, the common
// handling, the window region let go (SetWindowRgn(null): the window's
// position messages, inside the command), then the repaint (after a
// removal already unskinned: the ancestor paints).
TEST_F(CtlSeqTest, Button) {
  // The skinned table goes first and the unskinned one second. Both have the same type, so the
  // compiler does not notice if they are swapped; the rows then fail at run time. TSeqAncestor
  // wraps the control so that what its ancestor gets can be set against the Anc entries.
  Both(skintest::MakeSeq<skintest::TSeqAncestor<TsButton>>, true, ctlseqtest::ButtonSkinned(),
       ctlseqtest::ButtonUnskinned());
}

// The bit button is run against tables of its own because without a skin it does not repaint on
// hover as the push button does.
TEST_F(CtlSeqTest, BitButton) {
  Both(skintest::MakeSeq<skintest::TSeqAncestor<TsBitBtn>>, true, ctlseqtest::BitButtonSkinned(),
       ctlseqtest::BitButtonUnskinned());
}

// A refresh sizes the check box again, so these tables also hold what the parent erases and
// paints; a change to how the control measures itself can therefore break the refresh row without
// any change to its message handling.
TEST_F(CtlSeqTest, CheckBox) {
  Both(skintest::MakeSeq<skintest::TSeqAncestor<TsCheckBox>>, true, ctlseqtest::CheckBoxSkinned(),
       ctlseqtest::CheckBoxUnskinned());
}

// Needs its own skinned table for the end of an update, where the radio button does not repaint
// and the check box does.
TEST_F(CtlSeqTest, RadioButton) {
  Both(skintest::MakeSeq<skintest::TSeqAncestor<TsRadioButton>>, true, ctlseqtest::RadioButtonSkinned(),
       ctlseqtest::RadioButtonUnskinned());
}

// The one control of this suite whose parent gets a WM_COMMAND in the focus rows, in both the
// skinned and the unskinned state.
TEST_F(CtlSeqTest, Edit) {
  Both(skintest::MakeSeq<skintest::TSeqAncestor<TsEdit>>, true, ctlseqtest::EditSkinned(),
       ctlseqtest::EditUnskinned());
}

// Another manager's announcements go to the panel's children only.
TEST_F(CtlSeqTest, Panel) {
  // The panel has no ancestor hook, so it is wrapped in TSeqDefault and its tables use Def
  // entries. With TSeqAncestor in its place, those entries would have nothing to match.
  Both(skintest::MakeSeq<skintest::TSeqDefault<TsPanel>>, true, ctlseqtest::PanelSkinned(),
       ctlseqtest::PanelUnskinned());
}

// The label has no window: everything comes by Perform, its repaint is its
// parent's. It answers neither 7 nor 60 itself: both reach the class
// library's default handling and are answered 0.
TEST_F(CtlSeqTest, Label) {
  // The flag is false here and true for the controls that have a window, in step with the erase
  // and focus rows missing from the label's tables. The function at the end changes the ready-made
  // rows to suit a control that can be reached by Perform alone.
  Both(skintest::MakeSeq<skintest::TSeqDefault<TsLabel>>, false, ctlseqtest::LabelSkinned(),
       ctlseqtest::LabelUnskinned(), [](std::vector<skintest::CtlRow>& rows) {
         // The rows are taken by reference, since a loop over copies would leave the vector
         // unchanged and the label would be run with the rows meant for a window.
         for (skintest::CtlRow& r : rows) {
           // Set on every row: there is no window handle to send a message to.
           r.perform = true;
           // Rows that already hold an answer to compare now look for 0, which is what the default
           // handling gives back for 7 and 60. The test in front leaves the remaining rows as they
           // are, so that no comparison is added to them.
           if (r.result) r.result = 0;
         }
       });
}

// A push button whose border cuts its corners out of the window region
// (variants/CONTROLS, BUTTON_HUGE) holds a region: the own manager's removal
// and refresh let go of it inside the command (the window's position
// messages of SetWindowRgn(null)) after the common handling and before the
// repaint; the repaint after a removal is the unskinned ancestor's and the
// window keeps no region, the repaint after a refresh hands a new one over.
namespace ctlseqtest {
// Notes whether the button was still skinned when the region was let go
// (the first position message its ancestor got).
class THugeButton : public skintest::TSeqAncestor<TsButton> {
  MX_CLASS(THugeButton, skintest::TSeqAncestor<TsButton>)
 public:
  using skintest::TSeqAncestor<TsButton>::TSeqAncestor;
  // Runs for each message on its way to the ancestor, which is early enough to see the button's
  // state while its region is being let go. The check comes before the message is handed on, so
  // nothing the ancestor does can change what is noted.
  void CtlAncestor(TMessage& m) override {
    // The test for a negative value keeps the first note. It matters on a refresh, where the
    // ancestor gets WM_WINDOWPOSCHANGING twice: once as the old region goes and once as the new
    // one is handed over during painting. Without it the second message would overwrite the answer
    // the test is after.
    if (m.Msg == WM_WINDOWPOSCHANGING && skinnedAtRegion < 0) skinnedAtRegion = SkinData()->Skinned() ? 1 : 0;
    // Has to be called for every message, noted or not: the base class takes it from here, and the
    // Anc entries in the rows depend on that.
    skintest::TSeqAncestor<TsButton>::CtlAncestor(m);
  }
  // Three states: -1 while no position message has come, 0 when the button was already unskinned
  // at the first one, 1 when it was still skinned. A row that never let go of a region would leave
  // -1 and so fail against both 0 and 1.
  int skinnedAtRegion = -1;
};
}  // namespace ctlseqtest

// Uses two rows of its own instead of the shared tables, because those do not look at the region
// itself. Each row first makes sure that a region is held, sends the command, compares the
// messages, and then looks at the region and at the state noted by THugeButton.
TEST_F(CtlSeqTest, ButtonLetsGoOfItsRegionBeforeTheRepaint) {
  // Comes before any control is made, as BUTTON_HUGE is a section of this skin.
  UseSkin("variants/CONTROLS");
  // Makes the button for the rows. The helpers below cast the control back to THugeButton, which
  // holds only as long as this function is the one handed to Run.
  auto huge = [](TComponent* o) -> TControl* {
    // Created with the given component as its owner, like the other controls of these tests.
    auto* b = System::Create<ctlseqtest::THugeButton>(o);
    // This section is what gives the button cut corners and with them a window region; without it
    // the check in holding fails before the command is tried.
    b->SkinData()->SetSkinSection("BUTTON_HUGE");
    return b;
  };
  // The common handling of a removal (the skin gone) comes first.
  auto skinnedAtRegion = [](skintest::CtlSeqTest& t) {
    // An unchecked cast, right because the control under test was made by huge.
    return static_cast<ctlseqtest::THugeButton*>(t.ctl)->skinnedAtRegion;
  };
  // Tells what kind of region the window has at the moment; ERROR stands for none.
  auto region = [](skintest::CtlSeqTest& t) {
    // GetWindowRgn copies into a region that must already exist, so an empty one is made to
    // receive the copy.
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    // The return value is all that is needed: ERROR when the window has no region, otherwise a
    // code for the shape of the region. The copied shape is not looked at.
    const int kind = GetWindowRgn(t.Wnd(), r);
    // The copy belongs to the caller, so deleting it frees the test's own object and leaves the
    // window's region alone.
    DeleteObject(r);
    return kind;
  };
  // Brings the button into the state the rows start from, a window that holds a region. Without
  // that, a removal row could end with no region simply because there had never been one.
  auto holding = [region](skintest::CtlSeqTest& t) {
    // The button hands its region to the window while it paints, so one full repaint has to be
    // over before the region is asked for.
    t.Repaint();
    // A failed ASSERT leaves just this lambda; the caller goes on with its next statement, so the
    // row is still run and may report further failures.
    ASSERT_NE(region(t), ERROR) << "no region to let go";
  };
  using namespace Smessages;
  using namespace skintest::ctlseq;
  // The four messages of letting the region go, shared by both rows because they are the same for
  // a removal and a refresh. They carry no kB, unlike the position messages at the end of the
  // refresh row, which belong to the painting.
  const std::vector<MsgEntry> letGo = {CtlAny(WM_WINDOWPOSCHANGING, kS | kD), AncAny(WM_WINDOWPOSCHANGING),
                                       CtlAny(WM_WINDOWPOSCHANGED, kS | kD), AncAny(WM_WINDOWPOSCHANGED)};
  // Each sequence is put together from three parts in the order of events: the command, the region
  // let go, the repaint. If the button repainted first, the paint entries would come ahead of
  // letGo and the row would fail. The order of the rows counts too, since the checks below are
  // attached by index: 0 is the removal, 1 the refresh.
  std::vector<skintest::CtlRow> rows = {
      skintest::SkinCmdRow("own manager's removal (2)", accSkinUnloaded, Own(),
                           Seq({{CtlCmd(accSkinUnloaded, kS)},
                                letGo,
                                {CtlAny(WM_PAINT, kS | kD), AncAny(WM_PAINT),
                                 CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}})),
      skintest::SkinCmdRow("own manager's refresh (3)", accSkinRefresh, Own(),
                           Seq({{CtlCmd(accSkinRefresh, kS)},
                                letGo,
                                {CtlAny(WM_PAINT, kS | kD), CtlAny(WM_ERASEBKGND, kS | kD | kB),
                                 // the new region handed over while painting
                                 CtlAny(WM_WINDOWPOSCHANGING, kS | kD | kB), AncAny(WM_WINDOWPOSCHANGING),
                                 CtlAny(WM_WINDOWPOSCHANGED, kS | kD | kB), AncAny(WM_WINDOWPOSCHANGED)}})),
  };
  // Both rows start alike. The note is set back to -1 after holding and not before it, because the
  // repaint in there can hand over a region and so send position messages of its own, which would
  // fill the note before the command is sent.
  rows[0].before = rows[1].before = [holding](skintest::CtlSeqTest& t) {
    holding(t);
    static_cast<ctlseqtest::THugeButton*>(t.ctl)->skinnedAtRegion = -1;
  };
  // After a removal two things must hold: no region is left on the window, and the skin was
  // already gone when the region went.
  rows[0].after = [region, skinnedAtRegion](skintest::CtlSeqTest& t) {
    // ERROR is the wanted answer here: the unskinned repaint that follows the removal must not
    // give the window a region again.
    EXPECT_EQ(region(t), ERROR);
    // 0 shows that the common handling, which drops the skin, ran ahead of letting the region go.
    // Were the two steps exchanged, the button would still be skinned at that point and the note
    // would be 1.
    EXPECT_EQ(skinnedAtRegion(t), 0);
  };
  // A refresh is the opposite case on both counts, as the skin stays and the repaint is the
  // button's own.
  rows[1].after = [region, skinnedAtRegion](skintest::CtlSeqTest& t) {
    // The old region was let go inside the command, so the one found here is the new region handed
    // over by the repaint.
    EXPECT_NE(region(t), ERROR);
    // 1, because a refresh keeps the skin throughout; only the first position message counts, not
    // the later one from the painting.
    EXPECT_EQ(skinnedAtRegion(t), 1);
  };
  // Run is given these two rows alone, with no unskinned table beside them: without the skin there
  // would be no BUTTON_HUGE border and no region to let go.
  Run(huge, rows);
}

}  // namespace ctlseqwin_test
