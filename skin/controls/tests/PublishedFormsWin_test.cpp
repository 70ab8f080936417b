// The skinned controls as a form file lays them out: what a text form sets
// reaches the control, events the library never fires still load and save,
// and the published defaults are what a new control holds, so a saved form
// reloads with the values it was saved with.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "classlib/rtl/Filer.h"
#include "classlib/rtl/FormStream.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"
#include "skin/calls/acSkinCallsWin.h"
#include "skin/controls/sCheckBoxWin.h"
#include "skin/controls/sComboBoxWin.h"
#include "skin/controls/sComboBoxesWin.h"
#include "skin/controls/sEditWin.h"
#include "skin/controls/sLabelWin.h"
#include "skin/controls/sPanelWin.h"
#include "skin/controls/sRadioButtonWin.h"
#include "skin/controls/sSpinEditWin.h"
#include "skin/controls/sSplitterWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "testing/skintest/SkinWinTest.h"
#include "testing/wintest/Input.h"

namespace {

// A form with handlers for the events the library holds but never calls.
class TPublishedHost : public TForm {
  MX_CLASS(TPublishedHost, TForm)
 public:
  explicit TPublishedHost(TComponent* owner) : TForm(owner, 1) {}
  void StartDock(TObject*, TDragDockObject*&) {}
  void StartDrag(TObject*, TDragObject*&) {}
  void EndDrag(TObject*, TObject*, Integer, Integer) {}
  void DragDrop(TObject*, TObject*, Integer, Integer) {}
  void DragOver(TObject*, TObject*, Integer, Integer, TDragState, bool&) {}
  void ContextPopup(TObject*, TPoint, bool&) {}
  void Clicked(TObject*) { ++clicks; }
  int clicks = 0;
};

void RegisterHost() {
  Typinfo::Register<TPublishedHost>()
      .Method<&TPublishedHost::StartDock>("StartDock")
      .Method<&TPublishedHost::StartDrag>("StartDrag")
      .Method<&TPublishedHost::EndDrag>("EndDrag")
      .Method<&TPublishedHost::DragDrop>("DragDrop")
      .Method<&TPublishedHost::DragOver>("DragOver")
      .Method<&TPublishedHost::ContextPopup>("ContextPopup")
      .Method<&TPublishedHost::Clicked>("Clicked");
}

// Reads `text` into a new host: the reader's error, if any, fails the test.
TPublishedHost* Reload(const std::string& text) {
  RegisterHost();
  auto* host = Forms::Create<TPublishedHost>(nullptr);
  Formstream::Bytes bin = Formstream::ObjectTextToBinary(text);
  TReader reader(bin.data(), bin.size());
  try {
    reader.ReadRootComponent(host);
  } catch (const Exception& e) {
    delete host;
    ADD_FAILURE() << e.Message() << "\n" << text;
    return nullptr;
  }
  return host;
}

// Loads `object Host: TPublishedHost` holding `children` (form text).
TPublishedHost* LoadHost(const std::string& children) {
  RegisterHost();
  auto* host = Forms::Create<TPublishedHost>(nullptr);
  Formstream::Bytes bin =
      Formstream::ObjectTextToBinary("object Host: TPublishedHost\n" + children + "end\n");
  TReader reader(bin.data(), bin.size());
  reader.ReadRootComponent(host);
  return host;
}

std::string WriteText(TComponent* root) {
  TWriter writer;
  writer.WriteRootComponent(root);
  return Formstream::ObjectBinaryToText(writer.Data());
}

template <class C>
C* Child(TComponent* host, const char* name) {
  auto* c = dynamic_cast<C*>(host->FindComponent(name));
  EXPECT_NE(c, nullptr) << name;
  return c;
}

class PublishedFormsTest : public skintest::ActestFormTest {};

// The check state streams as State: Checked is taken only after loading.
TEST_F(PublishedFormsTest, ACheckBoxFromTextHoldsWhatTheFormSets) {
  TPublishedHost* host = LoadHost(R"(  object Box: TsCheckBox
    Caption = 'x'
    Checked = True
    State = cbChecked
    VerticalAlign = vaTop
    Action = nil
    Align = alBottom
  end
  object Alone: TsCheckBox
    OnClick = Clicked
    Checked = True
  end
  object Radio: TsRadioButton
    Checked = True
    TabStop = True
    VerticalAlign = vaBottom
  end
  object Combo: TsComboBox
    Style = csDropDownList
    CharCase = ecUpperCase
    OnChange = nil
  end
)");
  auto* box = Child<TsCheckBox>(host, "Box");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Caption(), "x");
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(box->State(), cbChecked);
  EXPECT_EQ(box->VerticalAlign(), vaTop);
  EXPECT_EQ(box->Align(), alBottom);
  // Checked alone, and shown by the skinned window.
  auto* alone = Child<TsCheckBox>(host, "Alone");
  ASSERT_NE(alone, nullptr);
  EXPECT_EQ(alone->State(), cbChecked);
  // Loading is no click.
  EXPECT_EQ(host->clicks, 0);
  alone->SetParent(form);
  EXPECT_EQ(SendMessageA(alone->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
  auto* radio = Child<TsRadioButton>(host, "Radio");
  ASSERT_NE(radio, nullptr);
  EXPECT_TRUE(radio->Checked());
  EXPECT_TRUE(radio->TabStop());
  EXPECT_EQ(radio->VerticalAlign(), vaBottom);
  auto* combo = Child<TsComboBox>(host, "Combo");
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->Style(), csDropDownList);
  // The combo box's case reaches its window.
  combo->SetParent(form);
  combo->HandleNeeded();
  EXPECT_NE(GetWindowLongA(combo->Handle(), GWL_STYLE) & CBS_UPPERCASE, 0);
  delete host;
}

// What a hand-written form gives before the line it depends on is kept: a
// bound label's font and skin colour listed before Active, a check box's
// size listed before AutoSize = False (its margin does not size it while it
// loads). An empty spin edit stays empty, so a second save writes the same.
TEST(PublishedForms, ValuesListedBeforeTheLineTheyDependOnAreKept) {
  TPublishedHost* host = LoadHost(R"(  object Edit: TsEdit
    BoundLabel.Font.Color = clRed
    BoundLabel.UseSkinColor = False
    BoundLabel.Active = True
  end
  object Box: TsCheckBox
    Width = 90
    Height = 22
    Margin = 1
    AutoSize = False
    Caption = 'A check box caption'
  end
  object Spin: TsSpinEdit
    Increment = 2
  end
)");
  std::string written;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    auto* edit = Child<TsEdit>(host, "Edit");
    ASSERT_NE(edit, nullptr);
    TsBoundLabel* bound = edit->BoundLabel();
    ASSERT_NE(bound->FLabel, nullptr);
    EXPECT_EQ(bound->FLabel->Font()->Color(), clRed);
    EXPECT_FALSE(bound->UseSkinColor());
    auto* box = Child<TsCheckBox>(host, "Box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Width(), 90);
    EXPECT_EQ(box->Height(), 22);
    auto* spin = Child<TsSpinEdit>(host, "Spin");
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->Text(), "");
    const std::string again = WriteText(host);
    if (round > 0) {
      EXPECT_EQ(again, written);
    }
    written = again;
    delete host;
    host = Reload(written);
    ASSERT_NE(host, nullptr);
  }
  delete host;
}

TEST(PublishedForms, EventsTheLibraryNeverFiresStillLoadAndSave) {
  TPublishedHost* host = LoadHost(R"(  object Combo: TsComboBox
    OnContextPopup = ContextPopup
    OnDragDrop = DragDrop
    OnDragOver = DragOver
    OnEndDock = EndDrag
    OnEndDrag = EndDrag
    OnStartDock = StartDock
    OnStartDrag = StartDrag
  end
  object Label: TsLabel
    OnStartDock = StartDock
    OnContextPopup = ContextPopup
  end
)");
  auto* combo = Child<TsComboBox>(host, "Combo");
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(combo->OnStartDock);
  EXPECT_TRUE(combo->OnDragOver);
  EXPECT_TRUE(combo->OnContextPopup);
  const std::string text = WriteText(host);
  for (const char* line :
       {"OnContextPopup = ContextPopup", "OnDragDrop = DragDrop", "OnDragOver = DragOver",
        "OnEndDock = EndDrag", "OnEndDrag = EndDrag", "OnStartDock = StartDock", "OnStartDrag = StartDrag"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  delete host;
}

// Defaults a new control really holds: a control saved with another value
// stores it, and one saved with this value stores nothing.
TEST(PublishedForms, PublishedDefaultsAreWhatANewControlHolds) {
  struct Case {
    const char* cls;
    const char* prop;
    Int64 value;
  };
  const Case cases[] = {
      {"TsWebLabel", "Cursor", crHandPoint},
      {"TsDragBar", "Align", alTop},
      {"TsDragBar", "Color", clActiveCaption},
      {"TsPanel", "Color", clBtnFace},
      {"TsSplitter", "Width", 6},
      {"TsRadioButton", "TabStop", 0},
      {"TsSpinEdit", "MinValue", 0},
      {"TsSpinEdit", "MaxValue", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + "." + c.prop);
    TClass cls = Classes::GetClass(c.cls);
    ASSERT_NE(cls, nullptr);
    Typinfo::PPropInfo p = Typinfo::GetPropInfo(cls, c.prop);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->HasDefault());
    EXPECT_EQ(p->Default, c.value);
    TComponent* obj = Typinfo::GetClassData(cls)->ComponentFactory(nullptr);
    EXPECT_EQ(Typinfo::GetOrdProp(obj, p), c.value);
    EXPECT_TRUE(Typinfo::IsDefaultPropValue(obj, p));
    delete obj;
  }
}

TEST(PublishedForms, AControlSavedWithTheLibraryDefaultReloadsWithIt) {
  TPublishedHost* host = LoadHost(R"(  object Web: TsWebLabel
    Cursor = crDefault
  end
  object Bar: TsDragBar
    Align = alNone
  end
)");
  const std::string text = WriteText(host);
  delete host;
  auto* again = Reload(text);
  ASSERT_NE(again, nullptr);
  auto* web = Child<TsWebLabel>(again, "Web");
  auto* bar = Child<TsDragBar>(again, "Bar");
  ASSERT_TRUE(web && bar);
  EXPECT_EQ(web->Cursor(), crDefault) << text;
  EXPECT_EQ(bar->Align(), alNone) << text;
  delete again;
}

TEST_F(PublishedFormsTest, AWebLabelKeepsTheFontAndShowModeItsFormSets) {
  TPublishedHost* host = LoadHost(R"(  object Web: TsWebLabel
    Caption = 'link'
    Font.Color = clRed
    Font.Height = -27
    ParentFont = False
    ShowMode = soMaximize
    UseSkinColor = False
  end
)");
  auto* web = Child<TsWebLabel>(host, "Web");
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->ShowMode(), soMaximize);
  EXPECT_EQ(web->NormalFont()->Color(), clRed);
  EXPECT_EQ(web->NormalFont()->Height(), -27);
  // Loaded and painting hand the normal font to the working one.
  EXPECT_EQ(web->Font()->Color(), clRed);
  web->SetParent(form);
  form->Show();
  web->Repaint();
  EXPECT_EQ(web->Font()->Color(), clRed);
  EXPECT_EQ(web->Font()->Height(), -27);
  delete host;
}

// A form saved while shown holds Visible = True: read back (and read again
// from its save) it is on the screen, its spin edit's buttons where the same
// form made visible at run time has them.
TEST_F(PublishedFormsTest, AFormReadVisibleIsShownAsOneShownAtRunTime) {
  const std::string body =
      "  Left = 20\n  Top = 20\n  Width = 320\n  Height = 200\n"
      "  object D: TsDecimalSpinEdit\n    Left = 8\n    Top = 8\n    Width = 121\n    Height = 21\n  end\n";
  TPublishedHost* shown = Reload("object Host: TPublishedHost\n" + body + "end\n");
  ASSERT_NE(shown, nullptr);
  shown->Show();
  wintest::Pump();
  auto* want = Child<TsDecimalSpinEdit>(shown, "D");
  ASSERT_TRUE(want && want->Button());
  const TRect button = want->Button()->BoundsRect();
  EXPECT_GT(button.Left, 0);
  EXPECT_GT(button.Height(), 0);
  std::string text = "object Host: TPublishedHost\n  Visible = True\n" + body + "end\n";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(text);
    TPublishedHost* host = Reload(text);
    ASSERT_NE(host, nullptr);
    wintest::Pump();
    EXPECT_TRUE(host->Showing() && IsWindowVisible(host->Handle()));
    auto* d = Child<TsDecimalSpinEdit>(host, "D");
    ASSERT_TRUE(d && d->Button());
    EXPECT_TRUE(d->HandleAllocated() && IsWindowVisible(d->Handle()));
    const TRect got = d->Button()->BoundsRect();
    EXPECT_EQ(got.Left, button.Left);
    EXPECT_EQ(got.Top, button.Top);
    EXPECT_EQ(got.Width(), button.Width());
    EXPECT_EQ(got.Height(), button.Height());
    EXPECT_EQ(d->Button()->UpButton()->Height(), want->Button()->UpButton()->Height());
    text = WriteText(host);
    EXPECT_NE(text.find("\n  Visible = True\n"), std::string::npos);
    delete host;
  }
  delete shown;
}

// The engine's own run-time settings are not the user's: a popup menu it
// hooks (as on a context menu) is stored as the form set it.
TEST_F(PublishedFormsTest, MenusTheSkinHooksAreStoredAsTheFormSetThem) {
  TPublishedHost* host = LoadHost(R"(  object Provider: TsSkinProvider
  end
  object Menu: TPopupMenu
    object One: TMenuItem
      Caption = 'One'
    end
  end
  object Own: TPopupMenu
    OwnerDraw = True
    object Two: TMenuItem
      Caption = 'Two'
    end
  end
  object Box: TsCheckBox
    Caption = 'x'
    PopupMenu = Menu
  end
  object Label: TsLabel
    Caption = 'label'
  end
  object Web: TsWebLabel
    Caption = 'link'
  end
)");
  host->Show();
  skintest::Pump();
  for (const char* name : {"Label", "Web"}) {
    auto* l = Child<TControl>(host, name);
    ASSERT_NE(l, nullptr);
    l->Repaint();
    // Painting in the skin's font colour is no font of the user's.
    EXPECT_TRUE(l->ParentFont()) << name;
  }
  const std::string before = WriteText(host);
  auto* menu = Child<TPopupMenu>(host, "Menu");
  auto* own = Child<TPopupMenu>(host, "Own");
  ASSERT_TRUE(menu && own);
  ASSERT_NE(Acskincalls::Calls.HookPopupMenu, nullptr);
  Acskincalls::Calls.HookPopupMenu(menu, true);
  Acskincalls::Calls.HookPopupMenu(own, true);
  // The engine draws the items all the same.
  EXPECT_TRUE(menu->Items()->Items(0)->IsOwnerDrawn());
  EXPECT_EQ(WriteText(host), before);
  Acskincalls::Calls.HookPopupMenu(menu, false);
  Acskincalls::Calls.HookPopupMenu(own, false);
  EXPECT_TRUE(own->OwnerDraw());
  EXPECT_EQ(WriteText(host), before);
  // Freed while shown, a control of it focused: the next form's test must
  // not meet it.
  delete host;
}

// A form without a provider of its own is skinned by one the engine adds
// while it is shown: saved, the form holds only what its file made.
TEST_F(PublishedFormsTest, WhatTheSkinAddsToAShownFormIsNotStored) {
  TPublishedHost* host = LoadHost(R"(  object Box: TsCheckBox
    Caption = 'x'
    PopupMenu = Menu
  end
  object Menu: TPopupMenu
  end
)");
  host->Show();
  skintest::Pump();
  std::vector<std::string> made;
  for (Integer i = 0; i < host->ComponentCount(); ++i) {
    const std::string cls = host->Components(i)->ClassName();
    if (cls == "TacProvider" || cls == "TsSkinProvider") made.push_back(cls);
  }
  // The engine did skin the form.
  ASSERT_FALSE(made.empty());
  const std::string text = WriteText(host);
  EXPECT_EQ(text.find("Provider"), std::string::npos) << text;
  EXPECT_NE(text.find("  object Box: TsCheckBox\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    PopupMenu = Menu\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  object Menu: TPopupMenu\n"), std::string::npos) << text;
  host->Hide();
  skintest::Pump();
  delete host;
  TPublishedHost* copy = Reload(text);
  ASSERT_NE(copy, nullptr);
  copy->Show();
  skintest::Pump();
  EXPECT_EQ(WriteText(copy), text);
  copy->Hide();
  skintest::Pump();
  delete copy;
}

// The engine draws a form's main menu line and hooked popup menus itself;
// the menus' OwnerDraw and MenuAnimation stay as the user set them, in the
// control and in the written form.
TEST_F(PublishedFormsTest, MenusKeepTheUsersSettingsUnderTheSkin) {
  struct Case {
    const char* mainLines;
    const char* popupLines;
    bool mainOwnerDraw, popupOwnerDraw;
    TMenuAnimations animation;
  };
  const Case cases[] = {
      {"", "", false, false, maNone},
      {"    OwnerDraw = True\n", "    MenuAnimation = maTopToBottom\n    OwnerDraw = True\n", true, true,
       maTopToBottom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mainLines) + c.popupLines);
    // The form's own provider draws the menu line.
    const std::string text = std::string("  Menu = Main\n") +
                             "  object Provider: TsSkinProvider\n"
                             "  end\n"
                             "  object Main: TMainMenu\n" +
                             c.mainLines +
                             "    object File: TMenuItem\n"
                             "      Caption = '&File'\n"
                             "      object Open: TMenuItem\n"
                             "        Caption = 'Open'\n"
                             "      end\n"
                             "    end\n"
                             "  end\n"
                             "  object Popup: TPopupMenu\n" +
                             c.popupLines +
                             "    object One: TMenuItem\n"
                             "      Caption = 'One'\n"
                             "    end\n"
                             "  end\n";
    TPublishedHost* host = LoadHost(text);
    auto* main = Child<TMainMenu>(host, "Main");
    auto* popup = Child<TPopupMenu>(host, "Popup");
    ASSERT_TRUE(main && popup);
    host->Show();
    skintest::Pump();
    auto* provider = Child<TsSkinProvider>(host, "Provider");
    ASSERT_NE(provider, nullptr);
    // The provider's hooking of the form's menus, as when the skin loads.
    provider->InitMenuItems(true);
    // What the engine asks for is in force...
    EXPECT_TRUE(main->OwnerDraw());
    EXPECT_EQ(popup->MenuAnimation(), maNone);
    EXPECT_TRUE(popup->Items()->Items(0)->IsOwnerDrawn());
    // ...and the user's settings are what a form stores.
    EXPECT_EQ(main->StoredOwnerDraw(), c.mainOwnerDraw);
    EXPECT_EQ(popup->StoredOwnerDraw(), c.popupOwnerDraw);
    EXPECT_EQ(popup->StoredMenuAnimation(), c.animation);
    const std::string written = WriteText(host);
    EXPECT_EQ(written.find("  object Main: TMainMenu\n    OwnerDraw = True\n") != std::string::npos,
              c.mainOwnerDraw)
        << written;
    // MenuAnimation has no default: always stored.
    const std::string popupHead = std::string("  object Popup: TPopupMenu\n") +
                                  (*c.popupLines ? c.popupLines : "    MenuAnimation = maNone\n") +
                                  "    object One: TMenuItem\n";
    EXPECT_NE(written.find(popupHead), std::string::npos) << written;
    // Unhooked, the user's settings are in force again.
    provider->InitMenuItems(false);
    EXPECT_EQ(main->OwnerDraw(), c.mainOwnerDraw);
    EXPECT_EQ(popup->OwnerDraw(), c.popupOwnerDraw);
    EXPECT_EQ(popup->MenuAnimation(), c.animation);
    host->Hide();
    skintest::Pump();
    delete host;
    TPublishedHost* copy = Reload(written);
    ASSERT_NE(copy, nullptr);
    copy->Show();
    skintest::Pump();
    auto* again = Child<TsSkinProvider>(copy, "Provider");
    ASSERT_NE(again, nullptr);
    again->InitMenuItems(true);
    EXPECT_EQ(WriteText(copy), written);
    again->InitMenuItems(false);
    copy->Hide();
    skintest::Pump();
    delete copy;
  }
}

std::string WindowText(TWinControl* c) {
  char text[64] = {};
  GetWindowTextA(c->Handle(), text, sizeof text);
  return text;
}

// A value a form sets alone (no companion line) reaches the control and its
// window, whatever order the lines come in; saved, reloaded and saved again
// the form reads the same.
TEST(PublishedForms, AValueSetAloneSurvivesTwoSaves) {
  struct Case {
    const char* cls;
    const char* body;
    std::function<void(TControl*)> check;
    const char* stored = nullptr;  // a line every written form holds
  };
  auto spin = [](Integer value) {
    return [value](TControl* c) {
      auto* e = dynamic_cast<TsSpinEdit*>(c);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->Value(), value);
      EXPECT_EQ(WindowText(e), std::to_string(value));
    };
  };
  auto time = [](const char* text) {
    return [text](TControl* c) {
      auto* t = dynamic_cast<TsTimePicker*>(c);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(WindowText(t), text);
      EXPECT_DOUBLE_EQ(t->Time(), 0.5625);
    };
  };
  auto webFont = [](TControl* c) {
    auto* web = dynamic_cast<TsWebLabel*>(c);
    ASSERT_NE(web, nullptr);
    EXPECT_FALSE(web->ParentFont());
    for (TFont* f : {web->NormalFont(), web->Font()}) {
      EXPECT_EQ(f->Color(), clGreen);
      EXPECT_EQ(f->Height(), -16);
      EXPECT_EQ(f->Style(), TFontStyles{fsBold});
    }
  };
  auto colorBox = [](bool listed) {
    return [listed](TControl* c) {
      auto* box = dynamic_cast<TsColorBox*>(c);
      ASSERT_NE(box, nullptr);
      box->HandleNeeded();
      const auto shown = Integer(SendMessageA(box->Handle(), CB_GETCURSEL, 0, 0));
      EXPECT_EQ(box->Selected(), listed ? clNone : TColor(0xFF000000));
      if (listed)
        EXPECT_EQ(box->GetColor(shown), clNone);
      else
        EXPECT_EQ(shown, -1);
    };
  };
  const Case cases[] = {
      // A colour the list does not hold reads as none selected, and the
      // form keeps the colour it set.
      {"TsColorBox", "Selected = clNone", colorBox(false), "Selected = clNone"},
      {"TsColorBox", "Selected = clRed",
       [](TControl* c) {
         auto* box = dynamic_cast<TsColorBox*>(c);
         ASSERT_NE(box, nullptr);
         EXPECT_EQ(box->Selected(), clRed);
       },
       "Selected = clRed"},
      {"TsColorBox", "Style = [cbStandardColors, cbSystemColors, cbIncludeNone]\nSelected = clNone",
       colorBox(true)},
      {"TsSpinEdit", "Value = 20", spin(20)},
      // An empty text reads as 0: a saved new edit reloads as it was.
      {"TsSpinEdit", "Value = 0",
       [](TControl* c) {
         auto* e = dynamic_cast<TsSpinEdit*>(c);
         ASSERT_NE(e, nullptr);
         EXPECT_EQ(e->Value(), 0);
         EXPECT_EQ(WindowText(e), "");
       }},
      {"TsSpinEdit", "MinValue = 5\nValue = 99\nMaxValue = 50", spin(50)},
      {"TsSpinEdit", "Value = 99\nMaxValue = 50\nMinValue = 5", spin(50)},
      {"TsSpinEdit", "Value = 1\nMinValue = 5", spin(5)},
      {"TsSpinEdit", "MinValue = 5", spin(5)},
      {"TsDecimalSpinEdit", "Value = 99.0\nMaxValue = 50.0\nMinValue = 5.0",
       [](TControl* c) {
         auto* e = dynamic_cast<TsDecimalSpinEdit*>(c);
         ASSERT_NE(e, nullptr);
         EXPECT_DOUBLE_EQ(e->Value(), 50.0);
         EXPECT_EQ(WindowText(e), Sysutils::FormatFloat("0.00", 50.0));
       }},
      {"TsTimePicker", "Time = 0.5625", time("13:30:00")},
      {"TsTimePicker", "Value = 0.5625", time("13:30:00")},
      {"TsTimePicker", "Date = 0.5625", time("13:30:00")},
      {"TsTimePicker", "Time = 0.5625\nShowSeconds = False", time("13:30")},
      {"TsTimePicker", "ShowSeconds = False\nTime = 0.5625", time("13:30")},
      {"TsCheckBox", "Checked = True",
       [](TControl* c) {
         auto* box = dynamic_cast<TsCheckBox*>(c);
         ASSERT_NE(box, nullptr);
         EXPECT_TRUE(box->Checked());
         EXPECT_EQ(box->State(), cbChecked);
         EXPECT_EQ(SendMessageA(box->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
       }},
      {"TsWebLabel", "Font.Color = clGreen\nFont.Height = -16\nFont.Style = [fsBold]", webFont},
      {"TsWebLabel", "Font.Style = [fsBold]\nFont.Height = -16\nFont.Color = clGreen\nParentFont = False",
       webFont},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + ": " + c.body);
    TPublishedHost* host = LoadHost("  object X: " + std::string(c.cls) + "\n" + c.body + "\n  end\n");
    std::string written;
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(round);
      auto* x = Child<TControl>(host, "X");
      ASSERT_NE(x, nullptr);
      c.check(x);
      const std::string again = WriteText(host);
      if (c.stored) {
        EXPECT_NE(again.find(std::string(" ") + c.stored + "\n"), std::string::npos) << again;
      }
      if (round > 0) {
        EXPECT_EQ(again, written);
      }
      written = again;
      delete host;
      host = Reload(written);
      ASSERT_NE(host, nullptr);
    }
    delete host;
  }
}

}  // namespace
