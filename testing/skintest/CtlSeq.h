// Message-sequence tables of the skinned controls, run by one loop: each
// row sends one message or skin command to a fresh control on a scripted
// parent (TBackgroundParent) and compares what followed, in order, across
// the control ("ctl", its WindowProc), what its class-library ancestor got
// ("ancestor", the protocol's CtlAncestor; "default" for a control without
// it: what the class library hands to its default handling) and what the
// parent got ("parent", its WindowProc). Any paint the row left pending is
// done before the comparison, so a row also shows whether the control
// repainted. Header only.
#pragma once

#include "classlib/rtl/Win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "classlib/win/Controls.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Messages.h"
#include "skin/core/Smessages.h"
#include "skin/core/sConst.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skintest/ControlsVariant.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/MsgSeq.h"

namespace skintest {

// The recorder of the running row; the watched classes below note into it.
inline wintest::MsgSeq*& CtlSeqRecorder() {
  static wintest::MsgSeq* running = nullptr;
  return running;
}

inline void NoteInSeq(const char* who, const TMessage& m) {
  if (wintest::MsgSeq* s = CtlSeqRecorder()) s->Add(who, m.Msg, m.WParam, m.LParam);
}

// Every recording wrapper has one class name whatever it wraps, and a window
// class is registered under a control's class name once per process: a
// wrapped tree view made after a wrapped calendar would get a calendar's
// window. A windowed wrapper's window class carries the wrapped class too.
template <class T, bool = std::is_base_of_v<TWinControl, T>>
class TSeqWindow : public T {
 public:
  using T::T;
};
template <class T>
class TSeqWindow<T, true> : public T {
 public:
  using T::T;
  void CreateParams(TCreateParams& P) override {
    T::CreateParams(P);
    P.WinClassName = this->ClassName() + "." + T::StaticClass()->Name;
  }
};

// A control of the protocol (IacSkinnedCtl) whose ancestor's share is
// recorded as "ancestor".
template <class T>
class TSeqAncestor : public TSeqWindow<T> {
  MX_CLASS(TSeqAncestor, T)
 public:
  using TSeqWindow<T>::TSeqWindow;
  void CtlAncestor(TMessage& m) override {
    NoteInSeq("ancestor", m);
    T::CtlAncestor(m);
  }
};

// A control outside the protocol: what its class library hands to the
// default handling (the window's own procedure) is recorded as "default".
template <class T>
class TSeqDefault : public TSeqWindow<T> {
  MX_CLASS(TSeqDefault, T)
 public:
  using TSeqWindow<T>::TSeqWindow;
  void DefaultHandler(TMessage& m) override {
    NoteInSeq("default", m);
    T::DefaultHandler(m);
  }
};

template <class T>
TControl* MakeSeq(TComponent* owner) {
  return System::Create<T>(owner);
}

namespace ctlseq {

using wintest::MsgEntry;

// A message `who` got, wParam compared.
inline MsgEntry At(const char* who, UINT msg, WPARAM wp = 0, unsigned extra = 0) {
  return {msg, wintest::wparam | extra, wp, 0, who};
}
// ... parameters not compared (a DC made by BeginPaint, say).
inline MsgEntry AtAny(const char* who, UINT msg, unsigned extra = 0) {
  return {msg, extra, 0, 0, who};
}
// The skin command `code` as `who` got it.
inline MsgEntry Cmd(const char* who, uint16_t code, unsigned extra = 0) {
  return At(who, Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(code), extra);
}

// Sequences that come up in many rows.
inline std::vector<MsgEntry> Seq(std::initializer_list<std::vector<MsgEntry>> parts) {
  std::vector<MsgEntry> v;
  for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
  return v;
}

}  // namespace ctlseq

class CtlSeqTest;

// A row's expected sequence, by the row's name.
struct CtlExpected {
  const char* what;
  std::vector<wintest::MsgEntry> out;
};

struct CtlRow {
  const char* what;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
  std::vector<wintest::MsgEntry> out;  // in order, across ctl, ancestor/default and parent
  std::optional<LRESULT> result = {};  // the answer, where it is fixed
  // Through the object's WindowProc (Perform) rather than its window.
  bool perform = false;
  // What the row does instead of sending the message (a repaint, say).
  std::function<LRESULT(CtlSeqTest&)> act = {};
  // Before the row is recorded (the control is placed and painted).
  std::function<void(CtlSeqTest&)> before = {};
  // After the comparison: what the row leaves behind.
  std::function<void(CtlSeqTest&)> after = {};
};

// A skin command row.
inline CtlRow SkinCmdRow(const char* what, uint16_t code, LPARAM lp, std::vector<wintest::MsgEntry> out,
                         std::optional<LRESULT> result = {}) {
  return {what, Smessages::SM_ALPHACMD, Smessages::MakeAlphaWParam(code), lp, std::move(out), result};
}

// A form under a test skin (ACTEST unless UseSkin says), shown, with the
// scripted parent at (10, 10) on it; fading is off, so that no frame of an
// animation comes between the rows.
class CtlSeqTest : public ControlsFormTest {
 public:
  void SetUp() override { UseSkin("ACTEST"); }
  void TearDown() override {
    CtlSeqRecorder() = nullptr;
    seq.reset();
    ControlsFormTest::TearDown();
    Sconst::FadingForbidden = false;
  }
  void UseSkin(const std::string& skin) {
    if (manager) ControlsFormTest::TearDown();
    Load(skin);
    ASSERT_NE(manager, nullptr);
    Sconst::FadingForbidden = true;
    form->SetBounds(0, 0, 320, 240);
    parent = new TBackgroundParent(form);
    parent->SetParent(form);
    parent->SetBounds(10, 10, 280, 180);
    parent->SetCaption("");
    parent->Fill = clWhite;
    form->Show();
    // The pointer away from the form: no hover of its own between the rows.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    Pump();
  }
  void Unskin() {
    manager->SetActive(false);
    Pump();
  }

  LPARAM Own() const { return reinterpret_cast<LPARAM>(manager); }
  LPARAM Other() const { return reinterpret_cast<LPARAM>(&other_); }
  static LRESULT App() { return reinterpret_cast<LRESULT>(static_cast<TObject*>(Forms::Application)); }
  HWND Wnd() const {
    auto* w = dynamic_cast<TWinControl*>(ctl);
    return w && w->HandleAllocated() ? w->Handle() : nullptr;
  }

  using Maker = std::function<TControl*(TComponent*)>;

  // Each row on a fresh control of `make` at `bounds` on the parent.
  void Run(const Maker& make, const std::vector<CtlRow>& rows, TRect bounds = Rect(20, 20, 120, 50)) {
    for (const CtlRow& row : rows) {
      SCOPED_TRACE(row.what);
      ctl = make(form);
      ctl->SetParent(parent);
      ctl->SetBoundsRect(bounds);
      if (auto* w = dynamic_cast<TWinControl*>(ctl)) w->HandleNeeded();
      Settle();
      if (row.before) row.before(*this);
      Settle();
      seq = std::make_unique<wintest::MsgSeq>();
      seq->OnlyMessages(Watched(rows));
      seq->WatchControl(ctl, "ctl");
      seq->WatchControl(parent, "parent");
      CtlSeqRecorder() = seq.get();
      const LRESULT r = Send(row);
      Settle(false);
      DropQuestions(row);
      std::vector<wintest::MsgEntry> want = row.out;
      want.push_back({0, 0});
      EXPECT_TRUE(seq->Matches(want.data(), row.what));
      if (row.result) {
        EXPECT_EQ(r, *row.result);
      }
      if (row.after) row.after(*this);
      CtlSeqRecorder() = nullptr;
      seq.reset();
      System::Free(ctl);
      ctl = nullptr;
      Pump();
    }
  }

  LRESULT Send(const CtlRow& row) {
    if (row.act) return row.act(*this);
    HWND h = Wnd();
    if (row.perform || !h) return ctl->Perform(row.msg, row.wp, row.lp);
    return SendMessageA(h, row.msg, row.wp, row.lp);
  }

  // Pending paints done, then (unless recording) what it left forgotten.
  void Settle(bool clear = true) {
    if (parent->HandleAllocated()) UpdateWindow(parent->Handle());
    if (HWND h = Wnd()) UpdateWindow(h);
    if (clear) {
      Pump();
      if (seq) seq->Clear();
    }
  }

  // The control invalidated (its background erased too) and painted now;
  // a control without a window is painted by its parent.
  LRESULT Repaint() {
    if (HWND h = Wnd()) {
      RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    } else {
      ctl->Invalidate();
      UpdateWindow(parent->Handle());
    }
    return 0;
  }

  // The messages a row shows: skin commands, painting, focus, hover, the
  // window's position (a region set or taken) and the parent's notices.
  static std::vector<UINT> Watched(const std::vector<CtlRow>& rows) {
    std::vector<UINT> m = {Smessages::SM_ALPHACMD,
                           WM_PAINT,
                           WM_ERASEBKGND,
                           WM_NCPAINT,
                           WM_PRINT,
                           WM_PRINTCLIENT,
                           WM_SETFOCUS,
                           WM_KILLFOCUS,
                           WM_SETREDRAW,
                           CM_MOUSEENTER,
                           CM_MOUSELEAVE,
                           WM_WINDOWPOSCHANGING,
                           WM_WINDOWPOSCHANGED,
                           WM_COMMAND};
    for (const CtlRow& r : rows)
      if (std::find(m.begin(), m.end(), r.msg) == m.end()) m.push_back(r.msg);
    return m;
  }

  // Painting asks the parent for its background, whether its picture is
  // stale and whether it is shown only in part as often as it likes:
  // questions, not what the row caused (unless the row is that question).
  void DropQuestions(const CtlRow& row) {
    const std::vector<wintest::MsgRecord> got = seq->Got();
    seq->Clear();
    const bool rowCmd = row.msg == Smessages::SM_ALPHACMD;
    for (const wintest::MsgRecord& r : got) {
      if (r.message == Smessages::SM_ALPHACMD && r.who == "parent") {
        const uint16_t code = Smessages::AlphaCode(r.wParam);
        const bool question = code == Smessages::accQueryBGInfo || code == Smessages::accQueryStale ||
                              code == Smessages::accQueryPartVisible;
        if (question && !(rowCmd && Smessages::AlphaCode(row.wp) == code)) continue;
      }
      seq->Add(r.who, r.message, r.wParam, r.lParam, r.flags);
    }
  }

  // The standard rows with the control's expected sequences, skinned, then
  // with the manager switched off; `adjust` changes the rows of both.
  void Both(const Maker& make, bool windowed, const std::vector<CtlExpected>& skinned,
            const std::vector<CtlExpected>& unskinned, void (*adjust)(std::vector<CtlRow>&) = nullptr,
            TRect bounds = Rect(20, 20, 120, 50));

  TBackgroundParent* parent = nullptr;
  TControl* ctl = nullptr;
  std::unique_ptr<wintest::MsgSeq> seq;

 private:
  int other_ = 0;  // the address of "another manager"
};

namespace ctlseq {

constexpr unsigned kS = wintest::sent, kP = wintest::perform, kD = wintest::defwinproc,
                   kB = wintest::beginpaint;

// What the control ("ctl"), its ancestor, the class library's default
// handling and the parent got; Any: parameters not compared (DCs, window
// positions, a notice's control id).
inline MsgEntry Ctl(UINT m, WPARAM wp, unsigned f = 0) {
  return At("ctl", m, wp, f);
}
inline MsgEntry CtlAny(UINT m, unsigned f = 0) {
  return AtAny("ctl", m, f);
}
inline MsgEntry CtlCmd(uint16_t code, unsigned f = 0) {
  return Cmd("ctl", code, f);
}
inline MsgEntry Anc(UINT m, WPARAM wp) {
  return At("ancestor", m, wp);
}
inline MsgEntry AncAny(UINT m) {
  return AtAny("ancestor", m);
}
inline MsgEntry AncCmd(uint16_t code) {
  return Cmd("ancestor", code);
}
inline MsgEntry Def(UINT m, WPARAM wp) {
  return At("default", m, wp);
}
inline MsgEntry DefAny(UINT m) {
  return AtAny("default", m);
}
inline MsgEntry DefCmd(uint16_t code) {
  return Cmd("default", code);
}
inline MsgEntry Par(UINT m, WPARAM wp, unsigned f = 0) {
  return At("parent", m, wp, f);
}
inline MsgEntry ParAny(UINT m, unsigned f = 0) {
  return AtAny("parent", m, f);
}
inline MsgEntry ParCmd(uint16_t code, unsigned f = 0) {
  return Cmd("parent", code, f);
}

// The rows every table has, in this order.
inline std::vector<CtlRow> StandardRows(CtlSeqTest& t, bool windowed) {
  using namespace Smessages;
  std::vector<CtlRow> rows = {
      SkinCmdRow("skinned? (7)", accQuerySkinned, 0, {}, 1),
      SkinCmdRow("application (60)", accQueryApplication, 0, {}, t.App()),
      SkinCmdRow("another manager's new skin (1)", accSkinLoaded, t.Other(), {}),
      SkinCmdRow("another manager's removal (2)", accSkinUnloaded, t.Other(), {}),
      SkinCmdRow("another manager's refresh (3)", accSkinRefresh, t.Other(), {}),
      SkinCmdRow("own manager's removal (2)", accSkinUnloaded, t.Own(), {}),
      SkinCmdRow("own manager's refresh (3)", accSkinRefresh, t.Own(), {}),
      {"end of an update (6)",
       SM_ALPHACMD,
       MakeAlphaWParam(accParentUpdated),
       0,
       {},
       {},
       false,
       {},
       [](CtlSeqTest& t) {
         // The parent's picture is being made: it says so (8).
         t.ctl->Perform(SM_ALPHACMD, MakeAlphaWParam(accSetUpdating, true), 0);
       }},
      {"repaint", WM_PAINT, 0, 0, {}, {}, false, [](CtlSeqTest& t) { return t.Repaint(); }},
      {"mouse enter", CM_MOUSEENTER, 0, 0, {}, {}, true},
      {"mouse leave", CM_MOUSELEAVE, 0, 0, {}, {}, true},
  };
  if (windowed) {
    rows.push_back({"erase", WM_ERASEBKGND, 0, 0, {}});
    rows.push_back({"focus", WM_SETFOCUS, 0, 0, {}});
    rows.push_back({"focus lost", WM_KILLFOCUS, 0, 0, {}});
  }
  return rows;
}

// The rows with their expected sequences; every row has one.
inline std::vector<CtlRow> Table(std::vector<CtlRow> rows, const std::vector<CtlExpected>& expected) {
  EXPECT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size() && i < expected.size(); ++i) {
    EXPECT_STREQ(rows[i].what, expected[i].what);
    rows[i].out = expected[i].out;
  }
  return rows;
}

}  // namespace ctlseq

inline void CtlSeqTest::Both(const Maker& make, bool windowed, const std::vector<CtlExpected>& skinned,
                             const std::vector<CtlExpected>& unskinned, void (*adjust)(std::vector<CtlRow>&),
                             TRect bounds) {
  {
    SCOPED_TRACE("skinned");
    std::vector<CtlRow> rows = ctlseq::Table(ctlseq::StandardRows(*this, windowed), skinned);
    if (adjust) adjust(rows);
    Run(make, rows, bounds);
  }
  Unskin();
  {
    SCOPED_TRACE("unskinned");
    std::vector<CtlRow> rows = ctlseq::Table(ctlseq::StandardRows(*this, windowed), unskinned);
    if (adjust) adjust(rows);
    Run(make, rows, bounds);
  }
}

}  // namespace skintest
