// The extended combo box's protocol message sequences, shared by the boxes
// built on it (they answer the protocol as it does).
#pragma once

#include <vector>

#include "skin/core/Smessages.h"
#include "testing/skintest/CtlSeq.h"

namespace ctlseqtest {
using namespace Smessages;
using namespace skintest::ctlseq;

// Skinned, the box paints nothing itself (its inner combo shows the cache):
// its own WM_PAINT is the ancestor's and erasing is answered; the own
// manager's removal gives the box the window colours (an erase and a new
// height for the font) and repaints it and its children, a refresh and the
// end of an update repaint them; hover marks the box and goes on to the
// ancestor (the class library tells the parent); focus changes run under
// the guard and reach the ancestor once.
inline std::vector<skintest::CtlExpected> Skinned() {
  const std::vector<MsgEntry> repaint = {CtlAny(WM_PAINT, kS | kD), AncAny(WM_PAINT)};
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS), AncCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS), AncCmd(accSkinUnloaded)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS), AncCmd(accSkinRefresh)}},
      {"own manager's removal (2)",
       Seq({{CtlCmd(accSkinUnloaded, kS), CtlAny(WM_ERASEBKGND, kS | kD), AncAny(WM_ERASEBKGND),
             CtlAny(WM_WINDOWPOSCHANGING, kS | kD), AncAny(WM_WINDOWPOSCHANGING)},
            repaint,
            {CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}})},
      {"own manager's refresh (3)", Seq({{CtlCmd(accSkinRefresh, kS)}, repaint})},
      {"end of an update (6)", Seq({{CtlCmd(accParentUpdated, kS)}, repaint})},
      {"repaint", {CtlAny(WM_PAINT, kS), AncAny(WM_PAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB)}},
      {"mouse enter", {Ctl(CM_MOUSEENTER, 0, kP), Anc(CM_MOUSEENTER, 0), Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave", {Ctl(CM_MOUSELEAVE, 0, kP), Anc(CM_MOUSELEAVE, 0), Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS)}},
      {"focus", {Ctl(WM_SETFOCUS, 0, kS), Anc(WM_SETFOCUS, 0)}},
      {"focus lost", {Ctl(WM_KILLFOCUS, 0, kS), Anc(WM_KILLFOCUS, 0)}},
  };
}

// Unskinned the ancestor gets everything; the own manager's removal and
// refresh still repaint the box.
inline std::vector<skintest::CtlExpected> Unskinned() {
  const std::vector<MsgEntry> repaint = {CtlAny(WM_PAINT, kS | kD), AncAny(WM_PAINT)};
  return {
      {"skinned? (7)", {CtlCmd(accQuerySkinned, kS)}},
      {"application (60)", {CtlCmd(accQueryApplication, kS)}},
      {"another manager's new skin (1)", {CtlCmd(accSkinLoaded, kS), AncCmd(accSkinLoaded)}},
      {"another manager's removal (2)", {CtlCmd(accSkinUnloaded, kS), AncCmd(accSkinUnloaded)}},
      {"another manager's refresh (3)", {CtlCmd(accSkinRefresh, kS), AncCmd(accSkinRefresh)}},
      {"own manager's removal (2)", Seq({{CtlCmd(accSkinUnloaded, kS)}, repaint})},
      {"own manager's refresh (3)", Seq({{CtlCmd(accSkinRefresh, kS)}, repaint})},
      {"end of an update (6)", {CtlCmd(accParentUpdated, kS), AncCmd(accParentUpdated)}},
      {"repaint",
       {CtlAny(WM_PAINT, kS), AncAny(WM_PAINT), CtlAny(WM_ERASEBKGND, kS | kD | kB), AncAny(WM_ERASEBKGND)}},
      {"mouse enter", {Ctl(CM_MOUSEENTER, 0, kP), Anc(CM_MOUSEENTER, 0), Par(CM_MOUSEENTER, 0, kP)}},
      {"mouse leave", {Ctl(CM_MOUSELEAVE, 0, kP), Anc(CM_MOUSELEAVE, 0), Par(CM_MOUSELEAVE, 0, kP)}},
      {"erase", {CtlAny(WM_ERASEBKGND, kS), AncAny(WM_ERASEBKGND)}},
      {"focus", {Ctl(WM_SETFOCUS, 0, kS), Anc(WM_SETFOCUS, 0)}},
      {"focus lost", {Ctl(WM_KILLFOCUS, 0, kS), Anc(WM_KILLFOCUS, 0)}},
  };
}
}  // namespace ctlseqtest
