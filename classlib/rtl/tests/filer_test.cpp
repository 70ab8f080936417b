/*
 * Checks that component trees survive the way from form text to binary, through TReader into live
 * objects, and back through TWriter. The classes at the top form a small control library with the
 * property kinds the stream knows, and they record what the reader did to them: who the parent
 * was, which state flags were set and in what order Loaded ran. The fixture registers these
 * classes with their properties and defaults, which the reader needs to find names and the writer
 * to leave out unchanged values. Most tests read a short form text or write a tree built by hand
 * and compare objects, text or bytes. The others feed in broken input and check the error message
 * and what remains of the tree.
 */
#include "classlib/rtl/Filer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/rtl/FormStream.h"
#include "classlib/rtl/Streams.h"
#include "classlib/rtl/TypInfo.h"

namespace {

// Streamed by name, not by number. The name lists given to RegisterEnum in the fixture must keep
// the same order.
enum TFilerAlign { faNone, faTop, faClient };
enum TFilerStyle { fyBold, fyItalic, fyUnderline };
using TFilerStyles = Set<TFilerStyle>;

// Names in the order in which Loaded was called, across all controls. Global, so the fixture
// clears it before each test.
std::vector<std::string> g_loadOrder;

class TFilerFont : public TPersistent {
  MX_CLASS(TFilerFont, TPersistent)
 public:
  // The initial values here match the defaults registered in the fixture. If they differed, a
  // value left out as default would come back as something else.
  Integer Size = 8;
  TFilerStyles Style;
  Byte Charset = 1;
};

// A list streamed through DefineProperties, as string lists are.
class TFilerLines : public TPersistent {
  MX_CLASS(TFilerLines, TPersistent)
 public:
  std::vector<AnsiString> Items;
  // One definition serves both directions: the filer picks the reading or the writing function.
  // The last argument tells whether there is anything to store, so an empty list leaves no trace
  // in the stream.
  void DefineProperties(TFiler* Filer) override {
    Filer->DefineProperty(
        "Strings",
        [this](TReader* r) {
          Items.clear();
          // The list has no count in front; the end marker alone stops the loop, so both markers
          // must be consumed here as they are written below.
          r->ReadListBegin();
          while (!r->EndOfList()) Items.push_back(r->ReadString());
          r->ReadListEnd();
        },
        [this](TWriter* w) {
          w->WriteListBegin();
          for (const auto& s : Items) w->WriteString(s);
          w->WriteListEnd();
        },
        !Items.empty());
  }
};

class TFilerItem : public TCollectionItem {
  MX_CLASS(TFilerItem, TCollectionItem)
 public:
  // The collection is passed on to the base class, through which the new item joins it.
  explicit TFilerItem(TCollection* c) : TCollectionItem(c) {}
  Integer Width = 0;
  AnsiString Title;
};

class TFilerPanel;

class TFilerControl : public TComponent {
  MX_CLASS(TFilerControl, TComponent)
 public:
  explicit TFilerControl(TComponent* AOwner) : TComponent(AOwner) {}
  // Defined further down, because it uses TFilerPanel, which is only declared at this point.
  ~TFilerControl() override;

  // Registered with a null setter: the reader fills the object that exists instead of replacing
  // it.
  TFilerFont* GetFont() const { return Font; }
  TFilerLines* GetLines() const { return Lines; }
  TCollection* GetItems() const { return Items; }

  Integer Left = 0;
  bool Visible = true;
  TFilerAlign Align = faNone;
  AnsiString Caption;
  double Ratio = 0;
  float Scale = 0;
  Int64 Big = 0;
  Integer Color = 0;
  // Not owned. In a form it may name a component that appears later, so the reader can set it only
  // after the whole tree has been read.
  TFilerControl* Partner = nullptr;
  TNotifyEvent OnClick;
  // This and the next two objects are made with the control and freed in its destructor.
  TFilerFont* Font = new TFilerFont;
  TFilerLines* Lines = new TFilerLines;
  TCollection* Items = System::Create<TCollection>(TFilerItem::StaticClass());
  std::vector<std::uint8_t> Data;

  // What the reader showed us.
  TFilerControl* ParentCtl = nullptr;
  TFilerPanel* Holder = nullptr;  // the panel that frees this one
  bool LoadingInLoaded = false, ReadingInLoaded = false;
  TFilerControl* PartnerInLoaded = nullptr;
  int LoadedCalls = 0;

  void ReadState(TReader* Reader) override;
  // Takes the flags and the reference before the base call, because TComponent::Loaded clears
  // csLoading and the tests want the state on entry.
  void Loaded() override {
    ++LoadedCalls;
    LoadingInLoaded = ComponentState().Contains(csLoading);
    ReadingInLoaded = ComponentState().Contains(csReading);
    PartnerInLoaded = Partner;
    g_loadOrder.push_back(Name());
    TComponent::Loaded();
  }
  void DefineProperties(TFiler* Filer) override {
    // Lets the base class define its own entries before the extra one.
    TComponent::DefineProperties(Filer);
    Filer->DefineBinaryProperty(
        "Data",
        [this](TStream& s) {
          // The stream holds exactly this block, so its size is the length of the data. The old
          // contents are replaced.
          Data.resize(static_cast<std::size_t>(s.Size()));
          if (!Data.empty()) s.ReadBuffer(Data.data(), static_cast<Integer>(Data.size()));
        },
        [this](TStream& s) {
          if (!Data.empty()) s.WriteBuffer(Data.data(), static_cast<Integer>(Data.size()));
        },
        !Data.empty());
  }
  // Children: the root's components placed on this one.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override {
    // Ownership is flat, with the root owning the controls, while the nesting in the text comes
    // from ParentCtl. So the root's whole list is searched for those placed on this control.
    for (Integer i = 0; i < Root->ComponentCount(); ++i)
      if (auto* c = dynamic_cast<TFilerControl*>(Root->Components(i)); c && c->ParentCtl == this) Proc(c);
  }
};

// Frees the controls placed on it, as a windowed control does, and may drop
// them again once loaded (a control rebuilding its contents).
class TFilerPanel : public TFilerControl {
  MX_CLASS(TFilerPanel, TFilerControl)
 public:
  explicit TFilerPanel(TComponent* AOwner) : TFilerControl(AOwner) {}
  // Runs while Kids still exists. Afterwards a child's destructor would reach into a destroyed
  // vector through Holder.
  ~TFilerPanel() override { FreeKids(); }
  // The loop ends because each child removes itself from Kids in its destructor. Without that step
  // it would free the same pointer again.
  void FreeKids() {
    while (!Kids.empty()) System::Free(Kids.back());
  }
  void Loaded() override {
    // The base call comes first, so the panel is recorded and its load is finished before its
    // controls disappear.
    TFilerControl::Loaded();
    if (DropKidsOnLoad) FreeKids();
  }
  // The panel frees these although the form owns them as components. A child enters the list in
  // ReadState, so controls placed by hand are not in it.
  std::vector<TFilerControl*> Kids;
  bool DropKidsOnLoad = false;
};

TFilerControl::~TFilerControl() {
  // Takes the pointer out of the panel's list first, both for FreeKids and for a control that is
  // freed on its own.
  if (Holder) std::erase(Holder->Kids, this);
  delete Font;
  delete Lines;
  System::Free(Items);
}

void TFilerControl::ReadState(TReader* Reader) {
  // Null for the root, which has no parent. A parent of some other class gives null too.
  ParentCtl = dynamic_cast<TFilerControl*>(Reader->Parent());
  if (auto* panel = dynamic_cast<TFilerPanel*>(ParentCtl)) {
    Holder = panel;
    // Done before the base call, so the panel knows the control even if reading its contents
    // fails.
    panel->Kids.push_back(this);
  }
  TComponent::ReadState(Reader);
}

class TFilerEdit : public TFilerControl {
  // Adds a one-character property, which the fixture registers without a default.
  MX_CLASS(TFilerEdit, TFilerControl)
 public:
  explicit TFilerEdit(TComponent* AOwner) : TFilerControl(AOwner) {}
  char PasswordChar = 0;
};

class TFilerForm : public TFilerControl {
  MX_CLASS(TFilerForm, TFilerControl)
 public:
  explicit TFilerForm(TComponent* AOwner) : TFilerControl(AOwner) {}
  // Counts and keeps the sender, to show that the event reached this form and with which control.
  void Bt_OkClick(TObject* Sender) {
    ++Clicks;
    LastSender = Sender;
  }
  // Has the right signature but is not registered as a method, so a form text cannot name it and
  // the writer cannot store it.
  void Unpublished(TObject*) {}
  int Clicks = 0;
  TObject* LastSender = nullptr;
};

// A frame whose constructor made its own component, as reading its own
// resource would.
class TFilerFrame : public TFilerControl {
  MX_CLASS(TFilerFrame, TFilerControl)
 public:
  explicit TFilerFrame(TComponent* AOwner) : TFilerControl(AOwner) {
    // Owned by the frame, not by the form. Its name therefore lives in the frame's scope and
    // cannot clash with a name in the form.
    auto* inner = new TFilerControl(this);
    inner->SetName("Inner");
    inner->Caption = "original";
  }
};

// Returns true and sets v for a known name. False means unknown, and v is left alone.
bool ColorIdents(const AnsiString& id, Int64& v) {
  if (id == "clRed") return v = 0xFF, true;
  // Brings the value into the signed 32-bit range: 0x8000000F less 2^32 is -2147483633, which fits
  // an Integer property.
  if (id == "clBtnFace") return v = static_cast<Int64>(0x8000000F) - 0x100000000LL, true;
  return false;
}

// Registers all the classes and clears the load order before each test.
class FilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Classes::Initialization();
    Filer::Initialization();
    // The position in the list is the ordinal, so faTop has to stay second to match its value 1.
    Typinfo::RegisterEnum<TFilerAlign>("TFilerAlign", {"faNone", "faTop", "faClient"});
    Typinfo::RegisterEnum<TFilerStyle>("TFilerStyle", {"fyBold", "fyItalic", "fyUnderline"});
    // Each Default belongs to the Prop right before it. Where the value equals it, the writer
    // stores nothing.
    Typinfo::Register<TFilerFont>()
        .Prop("Size", &TFilerFont::Size)
        .Default(8)
        .Prop("Style", &TFilerFont::Style)
        .Default(0)
        .Prop("Charset", &TFilerFont::Charset)
        .Default(1);
    Typinfo::Register<TFilerLines>();
    Typinfo::Register<TFilerItem>()
        .Prop("Width", &TFilerItem::Width)
        .Default(0)
        .Prop("Title", &TFilerItem::Title);
    // The writer goes through the properties in this order, so the texts expected below depend on
    // it.
    Typinfo::Register<TFilerControl>()
        .Prop("Left", &TFilerControl::Left)
        .Default(0)
        .Prop("Visible", &TFilerControl::Visible)
        .Default(1)
        .Prop("Align", &TFilerControl::Align)
        .Default(faNone)
        .Prop("Caption", &TFilerControl::Caption)
        .Prop("Ratio", &TFilerControl::Ratio)
        .Prop("Scale", &TFilerControl::Scale)
        .Prop("Big", &TFilerControl::Big)
        .Default(0)
        .Prop("Color", &TFilerControl::Color)
        .Default(0)
        .Prop("Partner", &TFilerControl::Partner)
        .Prop("Font", &TFilerControl::GetFont, nullptr)
        .Prop("Lines", &TFilerControl::GetLines, nullptr)
        .Prop("Items", &TFilerControl::GetItems, nullptr)
        .Prop("OnClick", &TFilerControl::OnClick);
    // Makes the method known under its name, which both directions need: the reader to bind a
    // handler and the writer to name it.
    Typinfo::Register<TFilerForm>().Method<&TFilerForm::Bt_OkClick>("Bt_OkClick");
    Typinfo::Register<TFilerFrame>();
    Typinfo::Register<TFilerPanel>().Prop("DropKidsOnLoad", &TFilerPanel::DropKidsOnLoad).Default(0);
    // Always stored, so #0 is written too.
    Typinfo::Register<TFilerEdit>().Prop("PasswordChar", &TFilerEdit::PasswordChar).NoDefault();
    Filer::RegisterIntegerConsts(&ColorIdents);
    g_loadOrder.clear();
  }
  // The conversion function is registered globally and would otherwise stay in force for later
  // tests.
  void TearDown() override { Filer::UnregisterIntegerConsts(&ColorIdents); }

  // Goes through the binary form, so errors raised on this way cannot tell the line of the text.
  static void Read(TComponent* root, const std::string& text) {
    const Formstream::Bytes bin = Formstream::ObjectTextToBinary(text);
    TReader r(bin.data(), bin.size());
    r.ReadRootComponent(root);
  }
  // Null if nothing by that name is owned directly by root, or if it is not a TFilerControl.
  static TFilerControl* Ctl(TComponent* root, const char* name) {
    return dynamic_cast<TFilerControl*>(root->FindComponent(name));
  }
};

// Covers the value kinds in one form: a negative and a 64-bit integer, a character code, a float
// marked as single, a set, a string list, collection items and binary data. Partner names Bt_Ok,
// which comes further down and one level deeper, while Bt_Ok names the root.
const char kForm[] =
    "object FM_Main: TFilerForm\n"
    "  Left = -300\n"
    "  Visible = False\n"
    "  Align = faClient\n"
    "  Caption = 'Fahrtenbuch '#246\n"
    "  Ratio = 0.5\n"
    "  Scale = 1.25s\n"
    "  Big = 5000000000\n"
    "  Color = clBtnFace\n"
    "  Tag = 7\n"
    "  Font.Size = 10\n"
    "  Font.Style = [fyBold, fyUnderline]\n"
    "  Lines.Strings = (\n"
    "    'eins'\n"
    "    'zwei')\n"
    "  Items = <\n"
    "    item\n"
    "      Width = 10\n"
    "      Title = 'A'\n"
    "    end\n"
    "    item [5]\n"
    "      Width = 20\n"
    "    end>\n"
    "  Data = {\n"
    "    00FF10}\n"
    "  Partner = Bt_Ok\n"
    "  object Panel: TFilerControl\n"
    "    Color = clRed\n"
    "    object Bt_Ok: TFilerControl\n"
    "      Caption = '&OK'\n"
    "      Partner = FM_Main\n"
    "      OnClick = Bt_OkClick\n"
    "    end\n"
    "  end\n"
    "  object Other: TFilerControl\n"
    "    Partner = Panel\n"
    "  end\n"
    "end\n";

}  // namespace

TEST_F(FilerTest, ReadsAFormIntoItsRoot) {
  TFilerForm form(nullptr);
  Read(&form, kForm);

  EXPECT_EQ(form.Name(), "FM_Main");
  EXPECT_EQ(form.Left, -300);
  EXPECT_FALSE(form.Visible);
  EXPECT_EQ(form.Align, faClient);
  // The text gives the last character as #246, which is the single byte 0xF6.
  EXPECT_EQ(form.Caption, "Fahrtenbuch \xF6");
  EXPECT_EQ(form.Ratio, 0.5);
  EXPECT_EQ(form.Scale, 1.25f);
  EXPECT_EQ(form.Big, 5000000000LL);
  // The text says clBtnFace, which the registered function turns into the negative number with
  // these bits.
  EXPECT_EQ(form.Color, static_cast<Integer>(0x8000000F));
  EXPECT_EQ(form.Tag(), 7);
  EXPECT_EQ(form.Font->Size, 10);
  EXPECT_EQ(form.Font->Style, (TFilerStyles{fyBold, fyUnderline}));
  EXPECT_EQ(form.Lines->Items, (std::vector<AnsiString>{"eins", "zwei"}));
  // An ASSERT, since the items are fetched by index below.
  ASSERT_EQ(form.Items->Count(), 2);
  EXPECT_EQ(static_cast<TFilerItem*>(form.Items->Items(0))->Width, 10);
  EXPECT_EQ(static_cast<TFilerItem*>(form.Items->Items(0))->Title, "A");
  // The text marks this item with [5], yet it ends up at index 1, in order of appearance.
  EXPECT_EQ(static_cast<TFilerItem*>(form.Items->Items(1))->Width, 20);
  EXPECT_EQ(form.Data, (std::vector<std::uint8_t>{0x00, 0xFF, 0x10}));

  // Components belong to the root and know the component they sit on.
  ASSERT_EQ(form.ComponentCount(), 3);
  // All three are found directly on the form, including Bt_Ok, which the text nests inside Panel.
  TFilerControl* panel = Ctl(&form, "Panel");
  TFilerControl* ok = Ctl(&form, "Bt_Ok");
  TFilerControl* other = Ctl(&form, "Other");
  ASSERT_TRUE(panel && ok && other);
  EXPECT_EQ(ok->Owner(), &form);
  EXPECT_EQ(panel->ParentCtl, &form);
  EXPECT_EQ(ok->ParentCtl, panel);
  EXPECT_EQ(other->ParentCtl, &form);
  EXPECT_EQ(form.ParentCtl, nullptr);
  EXPECT_EQ(panel->Color, 0xFF);
  EXPECT_EQ(ok->Caption, "&OK");

  // References, forward ones and the root itself, are there before Loaded.
  EXPECT_EQ(form.Partner, ok);
  EXPECT_EQ(ok->Partner, &form);
  EXPECT_EQ(other->Partner, panel);
  // Loaded must run once for each component, with csLoading still set and csReading already
  // cleared. The reference noted there must equal the final one, so all references were resolved
  // before the first call.
  for (TFilerControl* c : {static_cast<TFilerControl*>(&form), panel, ok, other}) {
    SCOPED_TRACE(c->Name());
    EXPECT_EQ(c->LoadedCalls, 1);
    EXPECT_TRUE(c->LoadingInLoaded);
    EXPECT_FALSE(c->ReadingInLoaded);
    EXPECT_EQ(c->PartnerInLoaded, c->Partner);
    EXPECT_FALSE(c->ComponentState().Contains(csLoading));
    EXPECT_FALSE(c->ComponentState().Contains(csReading));
  }
  // A parent comes before its children and siblings follow the order of the text.
  EXPECT_EQ(g_loadOrder, (std::vector<std::string>{"FM_Main", "Panel", "Bt_Ok", "Other"}));

  // The handler is bound to the root.
  ASSERT_TRUE(ok->OnClick);
  // The handler name was read on Bt_Ok, but the method belongs to the form, so the form counts the
  // click.
  ok->OnClick(ok);
  EXPECT_EQ(form.Clicks, 1);
  EXPECT_EQ(form.LastSender, ok);
}

TEST_F(FilerTest, UnknownNamesAreReadErrorsThatNameThem) {
  const struct {
    // Placed inside an otherwise empty form. The second field has to appear in the error message.
    const char* body;
    const char* name;
  } cases[] = {
      {"  object X: TNoSuchClass\n  end\n", "TNoSuchClass"},
      {"  Colour = 1\n", "Colour"},
      {"  Font.Weight = 1\n", "Font.Weight"},
      {"  Fnt.Size = 1\n", "Fnt.Size"},
      {"  OnClick = Bt_CancelClick\n", "Bt_CancelClick"},
      {"  OnClick = Unpublished\n", "Unpublished"},
      {"  Align = faLeft\n", "faLeft"},
      {"  Font.Style = [fyBold, fyShadow]\n", "fyShadow"},
      {"  Color = clNoSuchColor\n", "clNoSuchColor"},
      {"  Partner = Nobody\n", "Nobody"},
      {"  Left = 'text'\n", "String"},
      {"  Caption = 12\n", "String expected"},
      {"  Left = 5000000000\n", "Left"},
      {"  Left = 'x'\n", "Left"},
      {"  Strings = ('a')\n", "Strings"},
      {"  Data = 'not binary'\n", "Data"},
      {"  Items = <\n    item\n      Height = 1\n    end>\n", "Height"},
      {"  inherited Missing: TFilerControl\n  end\n", "Missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // A new form for each case, because a failed load may leave things behind in its root.
    TFilerForm form(nullptr);
    try {
      Read(&form, std::string("object FM_Main: TFilerForm\n") + c.body + "end\n");
      // Does not end the test, so the state flags below are still checked for this case.
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      EXPECT_NE(e.Message().find(c.name), std::string::npos) << e.Message();
    }
    // The form outlives the failed read and must not be left in a loading state.
    EXPECT_FALSE(form.ComponentState().Contains(csLoading));
    EXPECT_FALSE(form.ComponentState().Contains(csReading));
  }
}

TEST_F(FilerTest, AFailedComponentIsFreedAndWhatStaysIsLoaded) {
  // What stays with the caller's root ends its load as after a whole one,
  // so no value kept for Loaded outlives the failed load; the failed
  // component is freed unloaded.
  TFilerForm form(nullptr);
  EXPECT_THROW(Read(&form,
                    "object FM_Main: TFilerForm\n"
                    "  object A: TFilerControl\n  end\n"
                    "  object B: TFilerControl\n    Colour = 1\n  end\n"
                    "end\n"),
               EReadError);
  // B had already been created when its property failed, so the reader has to free it and take it
  // out of the form.
  EXPECT_EQ(form.FindComponent("B"), nullptr);
  EXPECT_EQ(g_loadOrder, (std::vector<std::string>{"FM_Main", "A"}));
}

TEST_F(FilerTest, EveryTruncationOfAFormIsAReadError) {
  const Formstream::Bytes bin = Formstream::ObjectTextToBinary(kForm);
  // Runs over each shorter length from 0 on. The full length is left out because it reads without
  // error.
  for (std::size_t n = 0; n < bin.size(); ++n) {
    TFilerForm form(nullptr);
    // The reader is told of n bytes only, so running past them must be noticed by its own checks.
    TReader r(bin.data(), n);
    EXPECT_THROW(r.ReadRootComponent(&form), EReadError) << "length " << n;
  }
}

TEST_F(FilerTest, InlineFramesKeepTheirOwnComponents) {
  // The word inherited in the text below means that Inner is looked up in the frame, whose
  // constructor made it, and is changed, not created.
  TFilerForm form(nullptr);
  Read(&form,
       "object FM_Main: TFilerForm\n"
       "  inline Frame1: TFilerFrame\n"
       "    Left = 5\n"
       "    inherited Inner: TFilerControl\n"
       "      Caption = 'changed'\n"
       "      Partner = Inner\n"
       "      OnClick = Bt_OkClick\n"
       "    end\n"
       "  end\n"
       "end\n");
  TFilerControl* frame = Ctl(&form, "Frame1");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Left, 5);
  EXPECT_TRUE(frame->ComponentState().Contains(csInline));
  // Inner is owned by the frame, so the form does not know the name.
  EXPECT_EQ(form.FindComponent("Inner"), nullptr);
  TFilerControl* inner = Ctl(frame, "Inner");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->Caption, "changed");
  // The name was looked up in the frame. A search in the form would not have found it.
  EXPECT_EQ(inner->Partner, inner);
  EXPECT_EQ(inner->ParentCtl, frame);
  EXPECT_EQ(inner->LoadedCalls, 1);
  ASSERT_TRUE(inner->OnClick);
  inner->OnClick(inner);
  EXPECT_EQ(form.Clicks, 1);  // handlers are the form's

  // Written back, the frame is inline again and what it makes for itself is
  // found again, with what the form changed in it.
  TWriter w;
  w.WriteRootComponent(&form);
  const std::string text = Formstream::ObjectBinaryToText(w.Data());
  EXPECT_NE(text.find("  inline Frame1: TFilerFrame\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    inherited Inner: TFilerControl\n"), std::string::npos) << text;
  EXPECT_NE(text.find("      OnClick = Bt_OkClick\n"), std::string::npos) << text;
  TFilerForm again(nullptr);
  Read(&again, text);
  TFilerControl* inner2 = Ctl(Ctl(&again, "Frame1"), "Inner");
  ASSERT_NE(inner2, nullptr);
  EXPECT_EQ(inner2->Caption, "changed");
  EXPECT_EQ(inner2->Partner, inner2);
  // Still one: reading the written text changed the existing Inner and did not add a second.
  EXPECT_EQ(Ctl(&again, "Frame1")->ComponentCount(), 1);
}

TEST_F(FilerTest, DeepComponentNestingIsAReadError) {
  // Built by hand from the low-level writer: 200 components, each inside the one before.
  Formstream::TValueWriter w;
  w.WriteSignature();
  for (int i = 0; i < 200; ++i) {
    w.WriteStr("TFilerControl");
    w.WriteStr("C" + std::to_string(i));
    // Ends the properties and leaves the list of children open, so the next component becomes a
    // child of this one.
    w.WriteListEnd();  // no properties
  }
  // More end markers than the 200 open lists need. The input is not cut short, so the error must
  // come from the depth.
  for (int i = 0; i < 400; ++i) w.WriteListEnd();
  TFilerForm form(nullptr);
  TReader r(w.Data().data(), w.Data().size());
  EXPECT_THROW(r.ReadRootComponent(&form), EReadError);
  // The components made before the limit was reached are freed again.
  EXPECT_EQ(form.ComponentCount(), 0);
}

TEST_F(FilerTest, WritesOnlyNonDefaultValuesAndReadsBackTheSame) {
  TFilerForm form(nullptr);
  form.SetName("FM_Test");
  form.Caption = "Titel";
  form.Visible = false;
  form.Font->Style = {fyItalic};
  form.Lines->Items = {"x"};
  form.Data = {1, 2, 3};
  static_cast<TFilerItem*>(form.Items->Add())->Width = 3;
  // An item with nothing but default values. It must still be written, as an empty item, or the
  // count would be wrong after reading.
  form.Items->Add();
  auto* panel = new TFilerControl(&form);
  panel->SetName("Panel");
  panel->ParentCtl = &form;
  panel->Align = faTop;
  panel->Ratio = 1.5;
  panel->Scale = 0.5f;
  auto* ok = new TFilerControl(&form);
  ok->SetName("Bt_Ok");
  // Owned by the form but placed on the panel, so it has to appear inside Panel in the text.
  ok->ParentCtl = panel;
  ok->Left = 300;
  ok->Partner = panel;
  ok->OnClick = System::MethodOf<&TFilerForm::Bt_OkClick>(&form);
  auto* hidden = new TFilerControl(&form);
  hidden->SetName("Stray");
  hidden->ParentCtl = &form;  // its handler is not published: not written
  hidden->OnClick = System::MethodOf<&TFilerForm::Unpublished>(&form);

  TWriter w;
  w.WriteRootComponent(&form);
  const std::string text = Formstream::ObjectBinaryToText(w.Data());
  // Font.Size is missing because it is still 8, and so are the other values equal to their
  // default. Properties come first, then the binary data, then the children.
  EXPECT_EQ(text,
            "object FM_Test: TFilerForm\n"
            "  Visible = False\n"
            "  Caption = 'Titel'\n"
            "  Font.Style = [fyItalic]\n"
            "  Lines.Strings = (\n"
            "    'x')\n"
            "  Items = <\n"
            "    item\n"
            "      Width = 3\n"
            "    end\n"
            "    item\n"
            "    end>\n"
            "  Data = {\n"
            "    010203}\n"
            "  object Panel: TFilerControl\n"
            "    Align = faTop\n"
            "    Ratio = 1.5\n"
            "    Scale = 0.5s\n"
            "    object Bt_Ok: TFilerControl\n"
            "      Left = 300\n"
            "      Partner = Panel\n"
            "      OnClick = Bt_OkClick\n"
            "    end\n"
            "  end\n"
            "  object Stray: TFilerControl\n"
            "  end\n"
            "end\n");

  // Reads the same bytes into an empty form and writes that again. Equal bytes show that nothing
  // was lost or added on the way.
  TFilerForm copy(nullptr);
  TReader r(w.Data().data(), w.Data().size());
  r.ReadRootComponent(&copy);
  TWriter w2;
  w2.WriteRootComponent(&copy);
  EXPECT_EQ(w2.Data(), w.Data());
}

TEST_F(FilerTest, StreamsAndResources) {
  // A reader leaves the stream right behind the form.
  const Formstream::Bytes bin = Formstream::ObjectTextToBinary("object F: TFilerForm\n  Left = 1\nend\n");
  TMemoryStream ms;
  ms.WriteBuffer(bin.data(), static_cast<Integer>(bin.size()));
  // Four bytes that do not belong to the form. They must still be unread afterwards.
  ms.WriteBuffer("tail", 4);
  ms.SetPosition(0);
  TFilerForm a(nullptr);
  // The reader is a temporary, gone at the end of this statement. The position checked below is
  // therefore what it left behind after its destruction.
  TReader(&ms).ReadRootComponent(&a);
  EXPECT_EQ(a.Left, 1);
  EXPECT_EQ(ms.Position(), static_cast<Int64>(bin.size()));

  // The form's own resource, found by class name.
  auto table = std::make_shared<Streams::ResourceTable>();
  // The entry with the null name ends the table. The resource is named after the class, in
  // capitals.
  const Formstream::TFormResource forms[] = {{"TFILERFORM", bin.data(), bin.size()}, {nullptr, nullptr, 0}};
  Filer::AddFormResources(*table, forms);
  Streams::SetResourceSource(table);
  TFilerForm b(nullptr);
  Filer::ReadComponentRes(&b);
  EXPECT_EQ(b.Left, 1);
  TFilerControl c(nullptr);
  // No resource carries the name of this class.
  EXPECT_THROW(Filer::ReadComponentRes(&c), EResNotFound);
  // The source is set for the whole program, so it is taken out again for later tests.
  Streams::SetResourceSource(nullptr);
}

TEST_F(FilerTest, RootCreatedByClassNameAndNameKeptUnique) {
  TComponent owner(nullptr);
  auto* first = new TFilerForm(&owner);
  Read(first, "object FM_Main: TFilerForm\nend\n");
  auto* second = new TFilerForm(&owner);
  Read(second, "object FM_Main: TFilerForm\nend\n");
  EXPECT_EQ(first->Name(), "FM_Main");
  // Both forms ask for the same name under one owner, where names must be unique. The second gets
  // a suffix instead of an error.
  EXPECT_EQ(second->Name(), "FM_Main_1");

  const Formstream::Bytes bin = Formstream::ObjectTextToBinary("object F: TFilerForm\n  Left = 4\nend\n");
  TReader r(bin.data(), bin.size());
  // With no root given, the reader makes one from the class name in the stream. The caller then
  // owns it and frees it below.
  TComponent* made = r.ReadRootComponent(nullptr);
  ASSERT_NE(dynamic_cast<TFilerForm*>(made), nullptr);
  EXPECT_EQ(static_cast<TFilerForm*>(made)->Left, 4);
  System::Free(made);
}

TEST_F(FilerTest, ControlsFreedWithTheirParentLeaveTheReader) {
  // The edit fails; the panel is freed for it and frees the label read
  // before, whose reference to the panel is still waiting for the fixups.
  TFilerForm form(nullptr);
  try {
    Read(&form,
         "object FM_Main: TFilerForm\n"
         "  object Panel: TFilerPanel\n"
         "    object Label: TFilerControl\n"
         "      Partner = Panel\n"
         "    end\n"
         "    object Edit: TFilerEdit\n"
         "      Colour = 1\n"
         "    end\n"
         "  end\n"
         "end\n");
    ADD_FAILURE() << "no error";
  } catch (const EReadError& e) {
    EXPECT_NE(e.Message().find("Colour"), std::string::npos) << e.Message();
  }
  // Label, Edit and Panel are all gone, and none of them was freed twice or left in the form.
  EXPECT_EQ(form.ComponentCount(), 0);
  // The form alone finishes its load; the freed controls must not be called.
  EXPECT_EQ(g_loadOrder, std::vector<std::string>{"FM_Main"});
  EXPECT_FALSE(form.ComponentState().Contains(csLoading));

  // A panel dropping its controls in Loaded: theirs is not called any more.
  g_loadOrder.clear();
  TFilerForm second(nullptr);
  Read(&second,
       "object FM_Main: TFilerForm\n"
       "  object Panel: TFilerPanel\n"
       "    DropKidsOnLoad = True\n"
       "    object Label: TFilerControl\n"
       "    end\n"
       "  end\n"
       "  object After: TFilerControl\n"
       "  end\n"
       "end\n");
  EXPECT_EQ(second.FindComponent("Label"), nullptr);
  // Label is freed during Panel's Loaded, while the reader still has calls to make. It must skip
  // the freed control and go on to After.
  EXPECT_EQ(g_loadOrder, (std::vector<std::string>{"FM_Main", "Panel", "After"}));
}

TEST_F(FilerTest, CharPropertiesAreOneCharacterStrings) {
  // Written back byte for byte.
  const struct {
    // The spelling in the text, which the writer must reproduce exactly. The zero character is
    // included, since NoDefault makes the writer store it too.
    const char* value;
    char expected;
  } same[] = {{"'*'", '*'}, {"#0", '\0'}, {"#183", '\xB7'}, {"#39", '\''}, {"' '", ' '}};
  for (const auto& c : same) {
    SCOPED_TRACE(c.value);
    const std::string text =
        std::string("object FM_Main: TFilerForm\n  object Edit: TFilerEdit\n    PasswordChar = ") + c.value +
        "\n  end\nend\n";
    TFilerForm form(nullptr);
    Read(&form, text);
    auto* edit = dynamic_cast<TFilerEdit*>(form.FindComponent("Edit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->PasswordChar, c.expected);
    TWriter w;
    w.WriteRootComponent(&form);
    // Compares with the bytes made straight from the text, so the kind of value chosen must agree
    // as well as the character.
    EXPECT_EQ(w.Data(), Formstream::ObjectTextToBinary(text));
    EXPECT_EQ(Formstream::ObjectBinaryToText(w.Data()), text);
  }

  // Other spellings of a character.
  const struct {
    // A number counts as a character code, and a negative one as its signed byte: -73 + 256 = 183
    // = 0xB7. A Unicode character is turned into its Windows-1252 byte, so the bullet #8226
    // becomes 0x95.
    const char* value;
    char expected;
  } other[] = {{"42", '*'}, {"183", '\xB7'}, {"-73", '\xB7'}, {"#8226", '\x95'}, {"'\xC3\xA9'", '\xE9'}};
  for (const auto& c : other) {
    SCOPED_TRACE(c.value);
    TFilerEdit edit(nullptr);
    // The edit is itself the root here, so no form is needed.
    Read(&edit, std::string("object E: TFilerEdit\n  PasswordChar = ") + c.value + "\nend\n");
    EXPECT_EQ(edit.PasswordChar, c.expected);
  }
  // A wide string of one character.
  Formstream::TValueWriter bin;
  bin.WriteSignature();
  bin.WriteStr("TFilerEdit");
  bin.WriteStr("E");
  bin.WriteStr("PasswordChar");
  bin.WriteWideString(u"\u2022");
  // The first marker ends the properties, the second the empty list of children.
  bin.WriteListEnd();
  bin.WriteListEnd();
  TFilerEdit wide(nullptr);
  TReader(bin.Data().data(), bin.Data().size()).ReadRootComponent(&wide);
  EXPECT_EQ(wide.PasswordChar, '\x95');

  // An empty string, two characters, the first numbers outside -128 to 255 on either side, and
  // identifiers where a character is needed.
  for (const char* bad : {"''", "'ab'", "256", "-129", "faTop", "True"}) {
    SCOPED_TRACE(bad);
    TFilerEdit edit(nullptr);
    edit.PasswordChar = '#';
    try {
      Read(&edit, std::string("object E: TFilerEdit\n  PasswordChar = ") + bad + "\nend\n");
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      EXPECT_NE(e.Message().find("PasswordChar"), std::string::npos) << e.Message();
    }
    // The value set before the read is still there, so the refusal came before the assignment.
    EXPECT_EQ(edit.PasswordChar, '#');
  }
}

TEST_F(FilerTest, AReferenceIsWrittenAsANameTheReaderFinds) {
  // Partner points at: what the form then says (empty: no line at all).
  enum Target { kInnerOfM, kDeepOfM, kOwnerless, kOtherForm, kUnnamedOfRoot, kInnerOfPlainComponent };
  const struct {
    Target target;
    // The name after "Partner = ", or an empty string if the property must be missing.
    const char* written;
  } cases[] = {
      {kInnerOfM, "M"},              // an unnamed part stands as its named owner
      {kDeepOfM, "M.Deep"},          // a named one the reader finds through its owner
      {kOwnerless, ""},              // nobody can find it
      {kOtherForm, ""},              // another root's component
      {kUnnamedOfRoot, ""},          // nothing named stands for it
      {kInnerOfPlainComponent, ""},  // its owner does not fit the property
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    TFilerForm form(nullptr);
    form.SetName("FM_Ref");
    auto* m = new TFilerControl(&form);
    m->SetName("M");
    m->ParentCtl = &form;
    auto* inner = new TFilerControl(m);
    auto* deep = new TFilerControl(m);
    deep->SetName("Deep");
    TFilerControl ownerless(nullptr);
    ownerless.SetName("Alone");
    TFilerForm other(nullptr);
    other.SetName("FM_Other");
    auto* foreign = new TFilerControl(&other);
    foreign->SetName("X");
    auto* unnamed = new TFilerControl(&form);
    auto* plain = new TComponent(&form);
    plain->SetName("Plain");
    // Its owner Plain has a name but is a TComponent, which cannot be stored in a property of type
    // TFilerControl*.
    auto* innerOfPlain = new TFilerControl(plain);
    TFilerControl* targets[] = {inner, deep, &ownerless, foreign, unnamed, innerOfPlain};
    m->Partner = targets[c.target];

    TWriter w;
    w.WriteRootComponent(&form);
    // The text is already written. Some targets are destroyed before the form, so the pointer is
    // reset while they exist.
    m->Partner = nullptr;
    const std::string text = Formstream::ObjectBinaryToText(w.Data());
    const std::string line = std::string("Partner = ") + c.written + "\n";
    if (*c.written)
      EXPECT_NE(text.find(line), std::string::npos) << text;
    else
      EXPECT_EQ(text.find("Partner"), std::string::npos) << text;
    // The written name is the owner's, so reading gives M itself and not the unnamed part.
    if (c.target == kInnerOfM) {
      TFilerForm copy(nullptr);
      TReader r(w.Data().data(), w.Data().size());
      r.ReadRootComponent(&copy);
      ASSERT_NE(Ctl(&copy, "M"), nullptr);
      EXPECT_EQ(Ctl(&copy, "M")->Partner, Ctl(&copy, "M"));
    }
  }
}

TEST_F(FilerTest, ReadErrorsNameComponentPropertyAndLine) {
  const struct {
    // Line numbers count from the object line as 1, blank lines included.
    const char* text;
    const char* message;
  } cases[] = {
      {"object FM_Main: TFilerForm\n"
       "  Left = 1\n"
       "  object Box: TFilerControl\n"
       "    Caption = 'x'\n"
       "    Chekced = True\n"
       "  end\n"
       "end\n",
       "Error reading Box.Chekced on line 5: Property Chekced does not exist"},
      {"object FM_Main: TFilerForm\n"
       "  Left = 1\n"
       "  Partner = NoSuchMenu\n"
       "  object Box: TFilerControl\n"
       "  end\n"
       "end\n",
       "Error reading FM_Main.Partner on line 3: Component NoSuchMenu not found"},
      {"object FM_Main: TFilerForm\n"
       "  Items = <\n"
       "    item\n"
       "      Height = 1\n"
       "    end>\n"
       "end\n",
       "Error reading FM_Main.Items[0].Height on line 4: Property Height does not exist"},
      {"object FM_Main: TFilerForm\n"
       "  Font.Size = 'big'\n"
       "end\n",
       "Error reading FM_Main.Font.Size on line 2: "},
      {"object FM_Main: TFilerForm\n"
       "\n"
       "  object Box: TNoSuchClass\n"
       "  end\n"
       "end\n",
       "Error reading Box on line 3: Class TNoSuchClass not found"},
      // What the text says, not the stream's tags and byte offsets.
      {"object FM_Main: TFilerForm\n"
       "  Left = 'x'\n"
       "end\n",
       "Error reading FM_Main.Left on line 2: Integer expected, found a string (property Left)"},
      // Refusals of the component itself.
      {"object FM_Main: TFilerForm\n"
       "  object Box: TFilerControl\n"
       "  end\n"
       "  object Box: TFilerControl\n"
       "  end\n"
       "end\n",
       "Error reading Box on line 4: A component named Box already exists"},
      {"object FM_Main: TFilerForm\n"
       "  Font.Charset = 300\n"
       "end\n",
       "Error reading FM_Main.Font.Charset on line 2: Value out of range for property Charset"},
      {"object FM_Main: TFilerForm\n"
       "  Items = <\n"
       "    item\n"
       "      Width = 1\n"
       "    end\n"
       "    item\n"
       "      Title = 'b'\n"
       "      Width = 'x'\n"
       "    end>\n"
       "end\n",
       "Error reading FM_Main.Items[1].Width on line 8: Integer expected, found a string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TFilerForm form(nullptr);
    try {
      // Reads straight from text, which is what lets the errors carry a line. Even the missing
      // reference is reported on the line of its property, although it is looked up later.
      Filer::ReadComponentText(c.text, &form);
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      // The listed message must stand at the very start; what follows it is left open, so some
      // cases give just the beginning.
      EXPECT_EQ(e.Message().rfind(c.message, 0), 0u) << e.Message();
      EXPECT_EQ(e.Message().find("offset"), std::string::npos) << e.Message();
      EXPECT_EQ(e.Message().find(" va"), std::string::npos) << e.Message();
    }
  }
  // From a binary form the line is unknown; component and property are named.
  TFilerForm form(nullptr);
  try {
    Read(&form, "object FM_Main: TFilerForm\n  object Box: TFilerControl\n    Chekced = True\n  end\nend\n");
    ADD_FAILURE() << "no error";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "Error reading Box.Chekced: Property Chekced does not exist");
  }
}

namespace {
// The reverse of ColorIdents for a single value. On false the text is left untouched.
bool RedIdent(Int64 v, AnsiString& id) {
  return v == 0xFF ? (id = "clRed", true) : false;
}
}  // namespace

TEST_F(FilerTest, IntegersWithARegisteredNameAreWrittenByName) {
  // Properties whose name ends as registered get the name; others the number.
  Filer::RegisterIntegerConsts("Color", &ColorIdents, &RedIdent);
  TFilerForm form(nullptr);
  form.SetName("FM_Names");
  form.Color = 0xFF;
  // The same number in a property with another ending, which must come out as 255.
  form.Left = 0xFF;
  TWriter w;
  w.WriteRootComponent(&form);
  const std::string text = Formstream::ObjectBinaryToText(w.Data());
  EXPECT_NE(text.find("  Color = clRed\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  Left = 255\n"), std::string::npos) << text;
  TFilerForm copy(nullptr);
  TReader(w.Data().data(), w.Data().size()).ReadRootComponent(&copy);
  // The name in the stream is turned back into the number by the function from the fixture.
  EXPECT_EQ(copy.Color, 0xFF);
  // A value without a name stays a number.
  form.Color = 0x10;
  // RedIdent does not know 0x10, so the writer falls back to the plain number, 16.
  TWriter w2;
  w2.WriteRootComponent(&form);
  EXPECT_NE(Formstream::ObjectBinaryToText(w2.Data()).find("  Color = 16\n"), std::string::npos);
}

TEST_F(FilerTest, AnIntegerPropertyRegisteredByClassIsWrittenByName) {
  // Left of an edit holds such values though its name does not say so; Left
  // of any other class stays a number.
  Filer::RegisterIntegerConstProperty(TFilerEdit::StaticClass(), "Left", &RedIdent);
  TFilerForm form(nullptr);
  form.SetName("FM_Names");
  form.Left = 0xFF;
  auto* edit = new TFilerEdit(&form);
  edit->SetName("Ed");
  edit->ParentCtl = &form;
  edit->Left = 0xFF;
  TWriter w;
  w.WriteRootComponent(&form);
  // Done right after writing and before the checks, so a failing ASSERT cannot leave the
  // registration in force.
  Filer::UnregisterIntegerConstProperty(TFilerEdit::StaticClass(), "Left");
  const std::string text = Formstream::ObjectBinaryToText(w.Data());
  // The line break and the indentation tell the two apart: two blanks for the form's Left, four
  // for that of the edit.
  EXPECT_NE(text.find("\n  Left = 255\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n    Left = clRed\n"), std::string::npos) << text;
  TFilerForm copy(nullptr);
  TReader(w.Data().data(), w.Data().size()).ReadRootComponent(&copy);
  auto* copied = dynamic_cast<TFilerEdit*>(copy.FindComponent("Ed"));
  ASSERT_NE(copied, nullptr);
  // The registration is gone by now, but reading needs just the name-to-number function of the
  // fixture.
  EXPECT_EQ(copied->Left, 0xFF);
  // Unregistered, the number again.
  TWriter w2;
  w2.WriteRootComponent(&form);
  EXPECT_NE(Formstream::ObjectBinaryToText(w2.Data()).find("\n    Left = 255\n"), std::string::npos);
}

TEST_F(FilerTest, ComponentsTheProgramMadeForItselfAreNotWritten) {
  TFilerForm form(nullptr);
  form.SetName("FM_Own");
  auto* user = new TFilerControl(&form);
  user->SetName("Mine");
  user->ParentCtl = &form;
  auto* made = new TFilerControl(&form);
  made->SetName("Made");
  made->ParentCtl = &form;
  // Marks the control as made by the program. Except for this flag and the name it is set up like
  // Mine, which is written.
  made->SetTransient(true);
  auto* unnamed = new TFilerControl(&form);
  unnamed->ParentCtl = &form;
  unnamed->SetTransient(true);
  // Owned by the transient control and not marked itself; it stays out together with its owner.
  auto* inner = new TFilerControl(made);
  inner->SetName("Inner");
  // References to them go too: the reader could not resolve them.
  user->Partner = made;
  form.Partner = inner;
  TWriter w;
  w.WriteRootComponent(&form);
  const std::string text = Formstream::ObjectBinaryToText(w.Data());
  // Neither Partner line appears, neither for the transient control nor for the part inside it.
  EXPECT_EQ(text,
            "object FM_Own: TFilerForm\n"
            "  object Mine: TFilerControl\n"
            "  end\n"
            "end\n");
  TFilerForm copy(nullptr);
  TReader(w.Data().data(), w.Data().size()).ReadRootComponent(&copy);
  EXPECT_NE(copy.FindComponent("Mine"), nullptr);
  EXPECT_EQ(copy.ComponentCount(), 1);
}
