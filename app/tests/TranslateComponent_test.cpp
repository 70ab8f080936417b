// Form translation against stand-in classes that carry the class library's
// names and publish the properties the translator reaches by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "appcore/Translator.h"
#include "classlib/rtl/Classes.h"
#include "classlib/rtl/Strings.h"
#include "classlib/rtl/TypInfo.h"
#include "tools/langc/LangCompiler.h"

namespace fake {

class TCustomForm : public TComponent {
  MX_CLASS(TCustomForm, TComponent)
 public:
  using TComponent::TComponent;
  AnsiString Caption;
};

class TFM_Test : public TCustomForm {
  MX_CLASS(TFM_Test, TCustomForm)
 public:
  using TCustomForm::TCustomForm;
};

// Has a Caption like a form, so the last test shows that modules are skipped for their ancestry
// and not for want of the property.
class TDataModule : public TComponent {
  MX_CLASS(TDataModule, TComponent)
 public:
  using TComponent::TComponent;
  AnsiString Caption;
};

class TLabel : public TComponent {
  MX_CLASS(TLabel, TComponent)
 public:
  using TComponent::TComponent;
  AnsiString Caption;
};

// Inherits the Caption of TLabel but reports another class name, and the translator compares exact
// names.
class TMyLabel : public TLabel {
  MX_CLASS(TMyLabel, TLabel)
 public:
  using TLabel::TLabel;
};

class TSpeedButton : public TComponent {
  MX_CLASS(TSpeedButton, TComponent)
 public:
  using TComponent::TComponent;
  AnsiString Caption;
};

class TMenuItem : public TComponent {
  MX_CLASS(TMenuItem, TComponent)
 public:
  using TComponent::TComponent;
  AnsiString Caption;
};

// A list control whose list reports its changes through OnChange, as a
// memo or combo box does.
class TMemo : public TComponent {
  MX_CLASS(TMemo, TComponent)
 public:
  explicit TMemo(TComponent* owner) : TComponent(owner) {
    // Every change of the list goes through LinesChanged to the control's own OnChange. lines_ has
    // its initializer below, so it exists before this body runs.
    lines_->OnChange = System::MethodOf<&TMemo::LinesChanged>(this);
  }
  TStringList* Lines() const { return lines_.get(); }
  void LinesChanged(TObject*) {
    if (OnChange) OnChange(this);
  }
  TNotifyEvent OnChange;
  AnsiString Text;

 private:
  std::unique_ptr<TStringList> lines_ = std::make_unique<TStringList>();
};

// A TMemo in C++ only to share its list; the translator sees the name TComboBox and takes that
// branch. The list is published once more as "Items" in RegisterFakes.
class TComboBox : public TMemo {
  MX_CLASS(TComboBox, TMemo)
 public:
  using TMemo::TMemo;
};

class TListBox : public TMemo {
  MX_CLASS(TListBox, TMemo)
 public:
  using TMemo::TMemo;
};

class TRadioGroup : public TMemo {
  MX_CLASS(TRadioGroup, TMemo)
 public:
  using TMemo::TMemo;
  AnsiString Caption;
};

// Counts change events the translator should have kept detached.
struct TWatcher : TObject {
  int changes = 0;
  void Changed(TObject*) { ++changes; }
};

void RegisterFakes() {
  // SetUp runs before each test, but the registry lasts for the whole process, so the classes are
  // entered once.
  static bool done = false;
  if (done) return;
  done = true;
  Typinfo::Register<TCustomForm>().Prop("Caption", &TCustomForm::Caption);
  // No properties of its own: Caption is expected to be found through the parent class.
  Typinfo::Register<TFM_Test>();
  Typinfo::Register<TDataModule>().Prop("Caption", &TDataModule::Caption);
  Typinfo::Register<TLabel>().Prop("Caption", &TLabel::Caption);
  Typinfo::Register<TMyLabel>();
  Typinfo::Register<TSpeedButton>().Prop("Caption", &TSpeedButton::Caption);
  Typinfo::Register<TMenuItem>().Prop("Caption", &TMenuItem::Caption);
  Typinfo::Register<TMemo>()
      .Prop("Lines", &TMemo::Lines, nullptr)
      .Prop("OnChange", &TMemo::OnChange)
      .Prop("Text", &TMemo::Text);
  // No setter, hence the nullptr: the translator gets the list object and changes its content in
  // place.
  Typinfo::Register<TComboBox>().Prop("Items", &TComboBox::Lines, nullptr);
  Typinfo::Register<TListBox>().Prop("Items", &TListBox::Lines, nullptr);
  Typinfo::Register<TRadioGroup>()
      .Prop("Items", &TRadioGroup::Lines, nullptr)
      .Prop("Caption", &TRadioGroup::Caption);
}

}  // namespace fake

namespace {

// Loads a language table the way the program does: a file beside the
// executable, named by the system language.
class TranslateComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::RegisterFakes();
    dir_ = ::testing::TempDir() + "translate_component";
    std::filesystem::create_directories(dir_);
    Translator::SetExePath(dir_ + "/Prog.exe");
    // 0x07 goes with the .DEU suffix that Load writes; the two have to be changed together.
    Translator::SetSystemLanguageId(0x07);
  }
  void TearDown() override {
    Translator::Translator.Release();
    Translator::SetSystemLanguageId(-1);
    std::filesystem::remove_all(dir_);
  }
  // The table is built by the language compiler and read back from disk, so the tests also depend
  // on its file format. The file is closed with the statement that writes it, before LoadLanguage
  // opens it.
  void Load(const Langc::Entries& entries) {
    const auto bytes = Langc::BuildLanguageFile(entries);
    std::ofstream(dir_ + "/Prog.DEU", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Translator::Translator.Release();
    Translator::Translator.LoadLanguage("");
    ASSERT_NE(Translator::Translator.Table(), nullptr);
  }
  std::string dir_;
};

// The form and a few components, owned by the form in this order.
struct TestForm {
  // The name can be chosen so that numbered instances such as "FM_Test_2" are built with the same
  // components.
  explicit TestForm(const char* name = "FM_Test") {
    form->SetName(name);
    form->Caption = "Entwurf";
    label->SetName("Label1");
    label->Caption = "Etikett";
    button->SetName("Bt_Weiter");
    button->Caption = "&Weiter";
    item->SetName("Beenden1");
    item->Caption = "&Beenden";
    derived->SetName("Label2");
    derived->Caption = "Abgeleitet";
    memo->SetName("Memo1");
    memo->Lines()->SetText("eins\r\nzwei\r\n");
  }
  // Freeing the form frees the components it owns, so they are not deleted one by one.
  ~TestForm() { System::Free(form); }
  // Must stay the first member: members are initialized in the order of declaration, and the
  // components below take the form as their owner.
  fake::TFM_Test* form = new fake::TFM_Test(nullptr);
  fake::TLabel* label = new fake::TLabel(form);
  fake::TSpeedButton* button = new fake::TSpeedButton(form);
  fake::TMenuItem* item = new fake::TMenuItem(form);
  fake::TMyLabel* derived = new fake::TMyLabel(form);
  fake::TMemo* memo = new fake::TMemo(form);
};

TEST_F(TranslateComponentTest, CaptionsOfTheKnownClassesFollowTheKeys) {
  Load({{"FM_Test/Fo", "Test form"},
        {"FM_Test/Label1/La", "Label"},
        {"FM_Test/Bt_Weiter/Ds", "&Next"},
        {"FM_Test/Beenden1/MNi", "E&xit"},
        {"FM_Test/Label2/La", "derived classes never match"}});
  TestForm f;
  Translator::Translator.TranslateComponent(f.form);
  EXPECT_EQ(f.form->Caption, "Test form");
  EXPECT_EQ(f.label->Caption, "Label");
  EXPECT_EQ(f.button->Caption, "&Next");
  EXPECT_EQ(f.item->Caption, "E&xit");
  // The key for Label2 exists in the table, so the design text can only have stayed because
  // TMyLabel is not TLabel.
  EXPECT_EQ(f.derived->Caption, "Abgeleitet");
}

TEST_F(TranslateComponentTest, MissingKeysKeepTheDesignTextAndEmptyTextsBlankIt) {
  // An empty text is a translation like any other, unlike a key that is not there: the label is
  // blanked, while form and button keep their captions.
  Load({{"FM_Test/Label1/La", ""}});
  TestForm f;
  Translator::Translator.TranslateComponent(f.form);
  EXPECT_EQ(f.form->Caption, "Entwurf");
  EXPECT_EQ(f.label->Caption, "");
  EXPECT_EQ(f.button->Caption, "&Weiter");
}

TEST_F(TranslateComponentTest, NumberedSecondInstancesUseTheKeysOfTheFirst) {
  // Only an all-digit tail is cut: "FM_Test_17" uses "FM_Test". "2a" is no number and the bare
  // underscore has nothing behind it, so both look under their full names.
  Load({{"FM_Test/Fo", "first"}, {"FM_Test_2a/Fo", "own"}, {"FM_Test_/Fo", "trailing"}});
  struct Case {
    const char* name;
    const char* caption;
  } cases[] = {{"FM_Test_2", "first"}, {"FM_Test_17", "first"}, {"FM_Test_2a", "own"}, {"FM_Test_", "trailing"}};
  for (const auto& c : cases) {
    TestForm f(c.name);
    Translator::Translator.TranslateComponent(f.form);
    EXPECT_EQ(f.form->Caption, c.caption) << c.name;
  }
}

TEST_F(TranslateComponentTest, ListsAreReplacedAsOneTextWithTheChangeEventDetached) {
  Load({{"FM_Test/Memo1/MLi", "one\r\ntwo\r\nthree"}});
  TestForm f;
  fake::TWatcher watcher;
  // Set after the design text went in through TestForm, so the count covers the translator's
  // changes alone.
  f.memo->OnChange = System::MethodOf<&fake::TWatcher::Changed>(&watcher);
  Translator::Translator.TranslateComponent(f.form);
  // Two design lines become three; the missing line break at the end costs no entry.
  ASSERT_EQ(f.memo->Lines()->Count(), 3);
  EXPECT_EQ(f.memo->Lines()->Strings(2), "three");
  EXPECT_EQ(watcher.changes, 0);
  // The handler must be back and be the same one; a count of zero alone would also fit an event
  // that was lost.
  EXPECT_TRUE(f.memo->OnChange == System::MethodOf<&fake::TWatcher::Changed>(&watcher));
  f.memo->Lines()->Add("four");  // the event is live again
  EXPECT_EQ(watcher.changes, 1);
}

TEST_F(TranslateComponentTest, ComboBoxesListBoxesAndRadioGroups) {
  Load({{"FM_Test/Combo/CBi", "a\r\nb\r\n"},
        {"FM_Test/Combo/CBt", "b"},
        {"FM_Test/List/LBi", "x\r\ny\r\n"},
        {"FM_Test/Group/RGc", "Group"},
        {"FM_Test/Group/Ri1", "Second"}});
  TestForm f;
  // Created after TestForm but owned by its form, so the translator reaches it as a further
  // component and the form frees it.
  auto* combo = new fake::TComboBox(f.form);
  combo->SetName("Combo");
  auto* list = new fake::TListBox(f.form);
  list->SetName("List");
  list->Lines()->SetText("1\r\n");
  auto* group = new fake::TRadioGroup(f.form);
  group->SetName("Group");
  group->Lines()->SetText("Erste\r\nZweite\r\nDritte\r\n");
  fake::TWatcher watcher;
  combo->OnChange = System::MethodOf<&fake::TWatcher::Changed>(&watcher);
  Translator::Translator.TranslateComponent(f.form);
  EXPECT_EQ(combo->Lines()->Text(), "a\r\nb\r\n");
  EXPECT_EQ(combo->Text, "b");
  EXPECT_EQ(watcher.changes, 0);
  EXPECT_EQ(list->Lines()->Text(), "x\r\ny\r\n");
  EXPECT_EQ(group->Caption, "Group");
  EXPECT_EQ(group->Lines()->Text(), "Erste\r\nSecond\r\nDritte\r\n");
}

TEST_F(TranslateComponentTest, NothingHappensWithoutATableOrForNonForms) {
  {
    TestForm f;
    // TearDown releases the table after each test, so none is loaded here and the call returns at
    // once.
    Translator::Translator.TranslateComponent(f.form);  // no table loaded
    EXPECT_EQ(f.form->Caption, "Entwurf");
  }
  // These keys fit the module and its label exactly, so only the check for a form class can keep
  // the texts as they were.
  Load({{"DM_Test/Fo", "x"}, {"DM_Test/Label1/La", "x"}});
  auto* dm = new fake::TDataModule(nullptr);
  dm->SetName("DM_Test");
  dm->Caption = "Modul";
  auto* label = new fake::TLabel(dm);
  label->SetName("Label1");
  label->Caption = "Etikett";
  Translator::Translator.TranslateComponent(dm);
  EXPECT_EQ(dm->Caption, "Modul");
  EXPECT_EQ(label->Caption, "Etikett");
  // The module has no owner and is freed by hand; the label goes with it.
  System::Free(dm);
}

}  // namespace
