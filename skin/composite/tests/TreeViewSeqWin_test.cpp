// The skinned tree view's message-sequence table, run by the shared loop of
// testing/skintest/CtlSeq.h: the protocol's skin commands, a repaint and an
// erase, focus and hover, skinned and unskinned. The tree view has no
// ancestor hook: "default" is what reached the class library's default
// handling (the native tree view).
#include <gtest/gtest.h>

#include <vector>

#include "classlib/win/Messages.h"
#include "skin/composite/sTreeViewWin.h"
#include "skin/core/Smessages.h"
#include "testing/skintest/CtlSeq.h"

namespace treeviewseq {

using namespace Smessages;
using namespace skintest::ctlseq;

// Another manager's announcements reach the native control unchanged; the
// own manager's removal takes the emulated scroll bars off (the frame
// changes twice) and repaints; the refresh repaints with a cache made
// while painting (23); the end of an update repaints at once.
std::vector<skintest::CtlExpected> Skinned() {
  return {
      {"skinned? (7)", {CtlCmd(7, kS)}},
      {"application (60)", {CtlCmd(60, kS)}},
      {"another manager's new skin (1)", {CtlCmd(1, kS), DefCmd(1)}},
      {"another manager's removal (2)", {CtlCmd(2, kS), DefCmd(2)}},
      {"another manager's refresh (3)", {CtlCmd(3, kS), DefCmd(3)}},
      {"own manager's removal (2)",
       {CtlCmd(2, kS), CtlAny(WM_WINDOWPOSCHANGING, kS | kD), DefAny(WM_WINDOWPOSCHANGING),
        CtlAny(WM_NCPAINT, kS | kD), CtlAny(WM_WINDOWPOSCHANGED, kS | kD), DefAny(WM_WINDOWPOSCHANGED),
        CtlAny(WM_WINDOWPOSCHANGING, kS | kD), DefAny(WM_WINDOWPOSCHANGING), CtlAny(WM_NCPAINT, kS | kD),
        DefAny(WM_NCPAINT), CtlAny(WM_ERASEBKGND, kS | kD), DefAny(WM_ERASEBKGND),
        CtlAny(WM_WINDOWPOSCHANGED, kS | kD), DefAny(WM_WINDOWPOSCHANGED), CtlAny(WM_NCPAINT, kS | kD),
        DefAny(WM_NCPAINT), CtlAny(WM_PAINT, kS), DefAny(WM_PAINT)}},
      {"own manager's refresh (3)",
       {CtlCmd(3, kS), CtlAny(WM_PAINT, kS | kD), CtlCmd(23, kS | kD | kB), DefAny(WM_PAINT),
        CtlAny(WM_NCPAINT, kS | kD)}},
      {"end of an update (6)",
       {CtlCmd(6, kS), CtlAny(WM_PAINT, kS | kD), DefAny(WM_PAINT), CtlAny(WM_NCPAINT, kS | kD | kB),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), DefCmd(6)}},
      {"repaint", {CtlAny(WM_PAINT, kS), DefAny(WM_PAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"mouse enter",
       {Ctl(CM_MOUSEENTER, 0x0, kP), CtlCmd(29, kS | kD), DefCmd(29), CtlAny(WM_NCPAINT, kS | kD),
        Par(CM_MOUSEENTER, 0x0, kP)}},
      {"mouse leave",
       {Ctl(CM_MOUSELEAVE, 0x0, kP), CtlAny(WM_NCPAINT, kS | kD), Par(CM_MOUSELEAVE, 0x0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS)}},
      {"focus",
       {Ctl(WM_SETFOCUS, 0x0, kS), CtlCmd(23, kS | kD), Def(WM_SETFOCUS, 0x0), CtlAny(WM_NCPAINT, kS | kD),
        CtlAny(WM_PAINT, kS), DefAny(WM_PAINT), CtlAny(WM_NCPAINT, kS | kD | kB),
        CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"focus lost",
       {Ctl(WM_KILLFOCUS, 0x0, kS), Def(WM_KILLFOCUS, 0x0), CtlAny(WM_PAINT, kS | kD),
        CtlCmd(23, kS | kD | kB), DefAny(WM_PAINT), CtlAny(WM_NCPAINT, kS | kD | kB),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), CtlAny(WM_NCPAINT, kS | kD)}},
  };
}

// Without a skin the skin commands but the standard answers reach the
// native control, the own manager's are kept; painting, erasing and focus
// are the native control's.
std::vector<skintest::CtlExpected> Unskinned() {
  return {
      {"skinned? (7)", {CtlCmd(7, kS)}},
      {"application (60)", {CtlCmd(60, kS)}},
      {"another manager's new skin (1)", {CtlCmd(1, kS), DefCmd(1)}},
      {"another manager's removal (2)", {CtlCmd(2, kS), DefCmd(2)}},
      {"another manager's refresh (3)", {CtlCmd(3, kS), DefCmd(3)}},
      {"own manager's removal (2)", {CtlCmd(2, kS)}},
      {"own manager's refresh (3)", {CtlCmd(3, kS)}},
      {"end of an update (6)", {CtlCmd(6, kS), DefCmd(6)}},
      {"repaint",
       {CtlAny(WM_PAINT, kS), DefAny(WM_PAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), DefAny(WM_ERASEBKGND)}},
      {"mouse enter", {Ctl(CM_MOUSEENTER, 0x0, kP), Par(CM_MOUSEENTER, 0x0, kP)}},
      {"mouse leave", {Ctl(CM_MOUSELEAVE, 0x0, kP), Par(CM_MOUSELEAVE, 0x0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS), DefAny(WM_ERASEBKGND)}},
      {"focus",
       {Ctl(WM_SETFOCUS, 0x0, kS), Def(WM_SETFOCUS, 0x0), CtlAny(WM_PAINT, kS), DefAny(WM_PAINT),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), DefAny(WM_ERASEBKGND)}},
      {"focus lost",
       {Ctl(WM_KILLFOCUS, 0x0, kS), Def(WM_KILLFOCUS, 0x0), CtlAny(WM_PAINT, kS | kD), DefAny(WM_PAINT),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), DefAny(WM_ERASEBKGND)}},
  };
}

class TreeViewSeqTest : public skintest::CtlSeqTest {};

}  // namespace treeviewseq

using treeviewseq::TreeViewSeqTest;

TEST_F(TreeViewSeqTest, Table) {
  Both(skintest::MakeSeq<skintest::TSeqDefault<TsTreeView>>, true, treeviewseq::Skinned(),
       treeviewseq::Unskinned(), nullptr, Rect(20, 20, 160, 120));
}
