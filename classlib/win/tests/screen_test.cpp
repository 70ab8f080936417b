// The screen object's form lists in z-order, its active form and control
// with their change events, and its cursor table.
#include <gtest/gtest.h>

#include <string>

#include "classlib/win/Forms.h"
#include "classlib/win/StdCtrls.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

// Real forms are shown, focused and freed, and after each step the tests compare what the one
// global Forms::Screen reports. The change handlers ask Screen for the active form or control and
// append "F" plus caption or "C" plus name, with "-" for none. The space after each entry ends it,
// so a search for "FA " cannot match a longer caption. Screen outlives the log, so the handlers
// must be taken off before the test returns.
struct ScreenLog {
  std::string log;
  void FormChange(TObject*) {
    TCustomForm* f = Forms::Screen->ActiveForm();
    log += "F" + (f ? f->Caption() : std::string("-")) + " ";
  }
  void ControlChange(TObject*) {
    TWinControl* c = Forms::Screen->ActiveControl();
    log += "C" + (c ? c->Name() : std::string("-")) + " ";
  }
};

// The edit is named after the caption, "EditA" for form "A", so a test can find it with
// FindComponent. The form owns it, and the caller frees the form.
TForm* NewForm(const char* caption, int x) {
  auto* f = Forms::Create<TForm>(nullptr);
  f->SetCaption(caption);
  f->SetBounds(x, 40, 200, 120);
  auto* e = new TEdit(f);
  e->SetName(std::string("Edit") + caption);
  e->SetParent(f);
  e->SetBounds(8, 8, 100, 21);
  return f;
}

TEST(ScreenObject, FormsAreListedInZOrderWithTheActiveFormAndControl) {
  TScreen* s = Forms::Screen;
  ScreenLog log;
  TForm* a = NewForm("A", 40);
  TForm* b = NewForm("B", 260);
  auto* bare = new TCustomForm(nullptr, 1);
  // Called by hand because this form is made with plain new and not through Forms::Create.
  bare->AfterConstruction();
  const Integer custom = s->CustomFormCount(), forms = s->FormCount();
  // The two counts are compared with each other and not with fixed numbers, as forms made
  // elsewhere may also be listed.
  EXPECT_EQ(custom, forms + 1);  // Forms lists only TForm descendants
  bool bareListed = false;
  for (Integer i = 0; i < s->CustomFormCount(); ++i) bareListed |= s->CustomForms(i) == bare;
  EXPECT_TRUE(bareListed);
  for (Integer i = 0; i < s->FormCount(); ++i) EXPECT_NE(static_cast<TCustomForm*>(s->Forms(i)), bare);

  s->OnActiveFormChange = System::MethodOf<&ScreenLog::FormChange>(&log);
  s->OnActiveControlChange = System::MethodOf<&ScreenLog::ControlChange>(&log);
  a->Show();
  wintest::Pump();
  b->Show();
  wintest::Pump();
  EXPECT_EQ(s->ActiveForm(), b);
  EXPECT_EQ(s->CustomForms(0), b);
  EXPECT_EQ(s->CustomForms(1), a);
  EXPECT_EQ(s->Forms(0), b);
  EXPECT_EQ(s->ActiveControl(), b->FindComponent("EditB"));

  log.log.clear();
  // Focusing a control on the other form must activate that form and bring it to the front.
  static_cast<TEdit*>(a->FindComponent("EditA"))->SetFocus();
  wintest::Pump();
  EXPECT_EQ(s->ActiveForm(), a);
  EXPECT_EQ(s->ActiveControl(), a->FindComponent("EditA"));
  EXPECT_EQ(s->CustomForms(0), a);
  EXPECT_EQ(s->CustomForms(1), b);
  // Searched for, not compared whole, since further changes may be reported on the way.
  EXPECT_NE(log.log.find("FA "), std::string::npos) << log.log;
  EXPECT_NE(log.log.find("CEditA "), std::string::npos) << log.log;

  // The focused control goes: no stale pointer.
  TComponent* editA = a->FindComponent("EditA");
  System::Free(editA);
  // Only the addresses are compared; editA no longer points to an object.
  EXPECT_NE(s->ActiveControl(), editA);
  // The active form goes: neither.
  System::Free(a);
  EXPECT_NE(s->ActiveForm(), a);
  EXPECT_NE(s->ActiveControl(), a);
  EXPECT_EQ(s->CustomFormCount(), custom - 1);
  // Both handlers are bound to the local log, and the freeing below can change the active form
  // again.
  s->OnActiveFormChange = {};
  s->OnActiveControlChange = {};
  System::Free(b);
  System::Free(bare);
  wintest::Pump();
}

TEST(ScreenObject, CursorsComeFromTheSystemOrTheTable) {
  TScreen* s = Forms::Screen;
  EXPECT_EQ(s->Cursors(crHourGlass), LoadCursorA(nullptr, IDC_WAIT));
  EXPECT_EQ(s->Cursors(crHandPoint), LoadCursorA(nullptr, IDC_HAND));
  EXPECT_EQ(s->Cursors(crDefault), LoadCursorA(nullptr, IDC_ARROW));
  // A copy has a handle of its own, different from the shared system cursor, so entry 7 can only
  // be found through the table.
  HCURSOR own = CopyCursor(LoadCursorA(nullptr, IDC_CROSS));
  s->SetCursors(7, own);
  EXPECT_EQ(s->Cursors(7), own);
}

}  // namespace
