// The common window procedure acting on the per-control state: what an
// edit-like control redraws on hover and focus, and what others leave alone.
#include <gtest/gtest.h>

#include <string>

#include "classlib/rtl/Win32.h"

#include "skin/core/tests/WinCoreTestUtil.h"

using namespace skinwin;

namespace {

// Adds a second panel that can take the focus away from the one under test. It is a tab stop like
// the tested panels and stands at x = 200, clear of their area from 5 to 125.
class StateTest : public ActestFormTest {
 protected:
  void SetUp() override {
    ActestFormTest::SetUp();
    other = new TTestPanel(form);
    other->SetBounds(200, 5, 40, 40);
    other->SetTabStop(true);
    other->SetParent(form);
  }
  // Shows the form and pumps before returning, so the first paints are over when a test starts
  // recording. The caller frees the panel.
  TTestPanel* Add(Integer kind, const char* section) {
    auto* p = new TTestPanel(form, kind);
    p->SkinData->SetSkinSection(section);
    p->SetBounds(5, 5, 120, 60);
    p->SetTabStop(true);
    p->SetParent(form);
    form->Show();
    Pump();
    return p;
  }
  TTestPanel* other = nullptr;
};

TEST_F(StateTest, HoverAndFocusRedrawTheFrameOfEditLikeControlsOnly) {
  const struct {
    const char* what;
    Integer kind;
    const char* section;
    bool editFrame;  // edit-like with a hot state: its frame follows
    bool hotByMouse;
  } rows[] = {
      {"edit-like, four states", 3, "BUTTON", true, true},
      {"panel", 51, "BUTTON", false, false},
      {"check box", 32, "BUTTON", false, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    TTestPanel* c = Add(r.kind, r.section);
    TsCommonData* d = c->SkinData;
    ASSERT_TRUE(d->Skinned());
    wintest::MsgSeq seq;
    seq.WatchControl(c, "c");
    seq.OnlyRange(WM_NCPAINT, WM_NCPAINT);
    static const wintest::MsgEntry framed[] = {{WM_NCPAINT, wintest::sent, 0, 0, "c"}, {0, 0}};
    static const wintest::MsgEntry none[] = {{0, 0}};
    const wintest::MsgEntry* frame = r.editFrame ? framed : none;

    // Flag and log are reset before each step, so every check sees the effect of that step alone.
    d->BackgroundStale = false;
    seq.Clear();
    c->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_EQ(d->MouseOver, r.hotByMouse);
    EXPECT_EQ(d->BackgroundStale, r.editFrame);
    EXPECT_TRUE(seq.Matches(frame, "enter"));

    d->BackgroundStale = false;
    seq.Clear();
    c->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(d->MouseOver);
    EXPECT_EQ(d->BackgroundStale, r.editFrame);
    EXPECT_TRUE(seq.Matches(frame, "leave"));

    d->BackgroundStale = false;
    seq.Clear();
    SetFocus(c->Handle());
    EXPECT_TRUE(d->HasFocus);
    // Unlike hovering, a focus change makes the cache stale for all three kinds. The flag is read
    // before Pump, since painting may clear it.
    EXPECT_TRUE(d->BackgroundStale);
    Pump();
    EXPECT_TRUE(seq.Matches(frame, "focus"));

    d->BackgroundStale = false;
    seq.Clear();
    SetFocus(other->Handle());
    EXPECT_FALSE(d->HasFocus);
    EXPECT_TRUE(d->BackgroundStale);
    Pump();
    EXPECT_TRUE(seq.Matches(frame, "focus lost"));

    // Disabling drops the hot state.
    c->Perform(CM_MOUSEENTER, 0, 0);
    c->SetEnabled(false);
    EXPECT_FALSE(d->MouseOver);
    // Unwatched before it is freed, so the recorder doesn't keep a dead control.
    seq.Unwatch(c);
    System::Free(c);
  }
}

}  // namespace
