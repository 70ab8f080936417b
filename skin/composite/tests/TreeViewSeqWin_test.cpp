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

namespace treeviewseq_test {

using namespace Smessages;
using namespace skintest::ctlseq;

// Another manager's announcements reach the native control unchanged; the
// own manager's removal takes the emulated scroll bars off (the frame
// changes twice), gives the window the system's text colour and repaints
// (erased again while painting); the refresh repaints with a cache made
// while painting (23); the end of an update repaints at once.
std::vector<skintest::CtlExpected> Skinned() {
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS), DefCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS), DefCmd(accSkinUnloaded)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS), DefCmd(accSkinRefresh)}},
      {"own manager's removal (2)",
       {CtlCmd(accSkinUnloaded, kS),
        CtlAny(WM_WINDOWPOSCHANGING, kS | kD),
        DefAny(WM_WINDOWPOSCHANGING),
        CtlAny(WM_NCPAINT, kS | kD),
        CtlAny(WM_WINDOWPOSCHANGED, kS | kD),
        DefAny(WM_WINDOWPOSCHANGED),
        CtlAny(WM_WINDOWPOSCHANGING, kS | kD),
        DefAny(WM_WINDOWPOSCHANGING),
        CtlAny(WM_NCPAINT, kS | kD),
        DefAny(WM_NCPAINT),
        CtlAny(WM_ERASEBKGND, kS | kD),
        DefAny(WM_ERASEBKGND),
        CtlAny(WM_WINDOWPOSCHANGED, kS | kD),
        DefAny(WM_WINDOWPOSCHANGED),
        CtlAny(WM_NCPAINT, kS | kD),
        DefAny(WM_NCPAINT),
        CtlAny(WM_PAINT, kS),
        DefAny(WM_PAINT),
        CtlAny(WM_ERASEBKGND, kS | kD | kB),
        DefAny(WM_ERASEBKGND)}},
      {"own manager's refresh (3)",
       {CtlCmd(accSkinRefresh, kS), CtlAny(WM_PAINT, kS | kD), CtlCmd(accPrepareCache, kS | kD | kB),
        DefAny(WM_PAINT), CtlAny(WM_NCPAINT, kS | kD)}},
      {"end of an update (6)",
       {CtlCmd(accParentUpdated, kS), CtlAny(WM_PAINT, kS | kD), DefAny(WM_PAINT),
        CtlAny(WM_NCPAINT, kS | kD | kB), CtlAny(WM_ERASEBKGND, kS | kD | kB), DefCmd(accParentUpdated)}},
      {"repaint", {CtlAny(WM_PAINT, kS), DefAny(WM_PAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"mouse enter",
       {Ctl(CM_MOUSEENTER, 0, kP), CtlCmd(accMouseEnter, kS | kD), DefCmd(accMouseEnter),
        CtlAny(WM_NCPAINT, kS | kD), Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave", {Ctl(CM_MOUSELEAVE, 0, kP), CtlAny(WM_NCPAINT, kS | kD), Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS)}},
      {"focus",
       {Ctl(WM_SETFOCUS, 0, kS), CtlCmd(accPrepareCache, kS | kD), Def(WM_SETFOCUS, 0),
        CtlAny(WM_NCPAINT, kS | kD), CtlAny(WM_PAINT, kS), DefAny(WM_PAINT), CtlAny(WM_NCPAINT, kS | kD | kB),
        CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"focus lost",
       {Ctl(WM_KILLFOCUS, 0, kS), Def(WM_KILLFOCUS, 0), CtlAny(WM_PAINT, kS | kD),
        CtlCmd(accPrepareCache, kS | kD | kB), DefAny(WM_PAINT), CtlAny(WM_NCPAINT, kS | kD | kB),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), CtlAny(WM_NCPAINT, kS | kD)}},
  };
}

// Without a skin the skin commands but the standard answers reach the
// native control, the own manager's are kept; painting, erasing and focus
// are the native control's.
std::vector<skintest::CtlExpected> Unskinned() {
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS), DefCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS), DefCmd(accSkinUnloaded)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS), DefCmd(accSkinRefresh)}},
      {"own manager's removal (2)", {CtlCmd(accSkinUnloaded, kS)}},
      {"own manager's refresh (3)", {CtlCmd(accSkinRefresh, kS)}},
      {"end of an update (6)", {CtlCmd(accParentUpdated, kS), DefCmd(accParentUpdated)}},
      {"repaint",
       {CtlAny(WM_PAINT, kS), DefAny(WM_PAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), DefAny(WM_ERASEBKGND)}},
      {"mouse enter", {Ctl(CM_MOUSEENTER, 0, kP), Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave", {Ctl(CM_MOUSELEAVE, 0, kP), Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS), DefAny(WM_ERASEBKGND)}},
      {"focus",
       {Ctl(WM_SETFOCUS, 0, kS), Def(WM_SETFOCUS, 0), CtlAny(WM_PAINT, kS), DefAny(WM_PAINT),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), DefAny(WM_ERASEBKGND)}},
      {"focus lost",
       {Ctl(WM_KILLFOCUS, 0, kS), Def(WM_KILLFOCUS, 0), CtlAny(WM_PAINT, kS | kD), DefAny(WM_PAINT),
        CtlAny(WM_ERASEBKGND, kS | kD | kB), DefAny(WM_ERASEBKGND)}},
  };
}

class TreeViewSeqTest : public skintest::CtlSeqTest {};

}  // namespace treeviewseq_test

using treeviewseq_test::TreeViewSeqTest;

TEST_F(TreeViewSeqTest, Table) {
  Both(skintest::MakeSeq<skintest::TSeqDefault<TsTreeView>>, true, treeviewseq_test::Skinned(),
       treeviewseq_test::Unskinned(), nullptr, Rect(20, 20, 160, 120));
}
