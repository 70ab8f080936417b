/*
 * Checks run-time property access by name: small classes are registered with a builder, then their
 * properties are read, written and compared on live objects through string paths such as
 * "Font.Size". The fixture registers everything again before each test and finalizes the class
 * layer afterwards, while the shared widget supplies the object under test. A name or dotted path
 * passes from the registered class record to an accessor pair or a plain field, so most tests
 * check both the named route and the object itself. Two outcomes are kept apart throughout: a path
 * that leads nowhere reads as an empty result and swallows writes, whereas a property of the wrong
 * kind raises EPropertyError.
 */
#include "classlib/rtl/TypInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace typinfo_test {

using namespace Typinfo;

namespace {

// Declaration order matters: the name list given to RegisterEnum in SetUp is matched to these
// values by position.
enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = Set<TFontStyle>;
// Values run from alNone = 0 to alClient = 5, so 6 and -1 are the nearest ordinals outside the
// range and serve as the rejected cases.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = Set<TAnchorKind>;

class TFont : public TPersistent {
  MX_CLASS(TFont, TPersistent)
 public:
  AnsiString Name = "Tahoma";
  int Size = 8;
  TFontStyles Style;
  TNotifyEvent OnChange;
  // Copies the three values but leaves OnChange alone, so assigning a font never moves an event
  // handler to another object. A null source or one that is not a TFont fails the cast and goes to
  // the inherited Assign. Writing an object property named "Font" ends up here through
  // TWidget::SetFont.
  void Assign(TPersistent* Source) override {
    if (auto* f = dynamic_cast<TFont*>(Source)) {
      Name = f->Name;
      Size = f->Size;
      Style = f->Style;
      return;
    }
    TPersistent::Assign(Source);
  }
};

class TWidget : public TComponent {
  MX_CLASS(TWidget, TComponent)
 public:
  explicit TWidget(TComponent* AOwner) : TComponent(AOwner) {}
  // Only the font is owned. The buddy is a plain reference whose lifetime belongs to whoever
  // created it.
  ~TWidget() override { delete font_; }

  const AnsiString& GetCaption() const { return caption_; }
  // The counter goes up on every call, even when the text is unchanged, which lets a test prove
  // that one write by name runs the setter exactly once.
  void SetCaption(const AnsiString& v) {
    caption_ = v;
    ++captionSets;
  }
  // Evaluated on the live object at each query, so the stored state of Caption changes as soon as
  // the text becomes or stops being "auto".
  bool IsCaptionStored() const { return caption_ != "auto"; }
  Integer GetWidth() const { return width_; }
  void SetWidth(Integer v) { width_ = v; }
  bool GetVisible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }
  TAlign GetAlign() const { return align_; }
  void SetAlign(TAlign v) { align_ = v; }
  TAnchors GetAnchors() const { return anchors_; }
  void SetAnchors(TAnchors v) { anchors_ = v; }
  double GetRatio() const { return ratio_; }
  void SetRatio(double v) { ratio_ = v; }
  TFont* GetFont() const { return font_; }
  // Copies into the existing font instead of taking the pointer. The caller keeps ownership of v,
  // and GetFont returns the same address before and after.
  void SetFont(TFont* v) { font_->Assign(v); }
  TWidget* GetBuddy() const { return buddy_; }
  void SetBuddy(TWidget* v) { buddy_ = v; }
  // Has no matching setter and is registered with a null one, which makes Handle the read-only
  // case.
  Integer GetHandle() const { return 4711; }

  // OnClick, Big and Precise are registered as member pointers, covering fields that have no
  // accessor functions.
  TNotifyEvent OnClick;
  Int64 Big = 0;
  Extended Precise = 0;
  int captionSets = 0;

 private:
  AnsiString caption_;
  // The initial values of width, visibility, alignment and anchors have to agree with the Default
  // calls in SetUp. The registered default is only compared against, not applied: a new TFancy
  // starts at 75 although its declared default is 100.
  Integer width_ = 75;
  bool visible_ = true;
  TAlign align_ = alNone;
  TAnchors anchors_{akLeft, akTop};
  double ratio_ = 0;
  // Created with the object and never replaced, so SetFont and nested "Font." paths can rely on it
  // being non-null.
  TFont* font_ = new TFont;
  // Starts null, which makes "Buddy.Width" a path that stops halfway.
  TWidget* buddy_ = nullptr;
};

class TFancy : public TWidget {
  MX_CLASS(TFancy, TWidget)
 public:
  using TWidget::TWidget;
  Byte Glow = 3;
};

class TFormX : public TComponent {
  MX_CLASS(TFormX, TComponent)
 public:
  using TComponent::TComponent;
  std::vector<std::string> calls;
  // The downcast is unchecked, so Sender must be a TComponent. The recorded name shows that the
  // sender reached the handler intact.
  void Bt_OkClick(TObject* Sender) { calls.push_back("Bt_OkClick " + static_cast<TComponent*>(Sender)->Name()); }
  void FontChange(TObject*) { calls.push_back("FontChange"); }
  // Its parameters differ from those of a notify event, so binding it to OnClick must be refused.
  void FormKey(TObject*, Word& Key, TShiftState) { Key = 0; }
};

// Adds one handler below TFormX, so lookups can be tested in both directions: a derived form finds
// inherited handlers, a parent form does not find this one.
class TFormY : public TFormX {
  MX_CLASS(TFormY, TFormX)
 public:
  using TFormX::TFormX;
  void Bt_CancelClick(TObject*) { calls.push_back("Bt_CancelClick"); }
};

// The widget member is built before SetUp runs and destroyed after TearDown, so constructing and
// destroying a TWidget must work outside the span between Initialization and Finalization.
class TypInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Classes::Initialization();
    // Names are paired with ordinals from 0 upward, for example "fsUnderline" with 2. A missing or
    // swapped entry would shift the text of the values after it.
    RegisterEnum<TFontStyle>("TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"});
    RegisterEnum<TAlign>("TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"});
    RegisterEnum<TAnchorKind>("TAnchorKind", {"akLeft", "akTop", "akRight", "akBottom"});
    // Default and Stored apply to the property named just before them in the chain, so moving a
    // line here can silently attach a default to another property.
    Register<TFont>()
        .Prop("Name", &TFont::Name)
        .Prop("Size", &TFont::Size)
        .Default(8)
        .Prop("Style", &TFont::Style)
        .Default(0)
        .Prop("OnChange", &TFont::OnChange);
    // Defaults are given as ordinals, hence 1 for true and Bits() for the anchor set. Big
    // deliberately has none, unlike Width, and the default-value test depends on that difference.
    Register<TWidget>()
        .Prop("Caption", &TWidget::GetCaption, &TWidget::SetCaption)
        .Stored(&TWidget::IsCaptionStored)
        .Prop("Width", &TWidget::GetWidth, &TWidget::SetWidth)
        .Default(75)
        .Prop("Visible", &TWidget::GetVisible, &TWidget::SetVisible)
        .Default(1)
        .Prop("Align", &TWidget::GetAlign, &TWidget::SetAlign)
        .Default(alNone)
        .Prop("Anchors", &TWidget::GetAnchors, &TWidget::SetAnchors)
        .Default(TAnchors{akLeft, akTop}.Bits())
        .Prop("Ratio", &TWidget::GetRatio, &TWidget::SetRatio)
        .Prop("Font", &TWidget::GetFont, &TWidget::SetFont)
        .Prop("Buddy", &TWidget::GetBuddy, &TWidget::SetBuddy)
        .Prop("OnClick", &TWidget::OnClick)
        .Prop("Big", &TWidget::Big)
        .Prop("Precise", &TWidget::Precise)
        .Prop("Handle", &TWidget::GetHandle, nullptr);
    // Inherit takes over the Width accessors of TWidget and lets this class give its own default.
    // It raises when no such inherited property exists, so TWidget has to be registered first.
    Register<TFancy>().Inherit("Width").Default(100).Prop("Glow", &TFancy::Glow);
    Register<TFormX>()
        .Method<&TFormX::Bt_OkClick>("Bt_OkClick")
        .Method<&TFormX::FontChange>("FontChange")
        .Method<&TFormX::FormKey>("FormKey");
    Register<TFormY>().Method<&TFormY::Bt_CancelClick>("Bt_CancelClick");
    w.SetName("Widget1");
  }
  void TearDown() override { Classes::Finalization(); }

  TWidget w{nullptr};
};

// Keeps the order of the list, since the tests compare positions as well as names.
std::vector<std::string> Names(const std::vector<PPropInfo>& list) {
  std::vector<std::string> out;
  for (auto* p : list) out.push_back(p->Name);
  return out;
}

// --- registry -------------------------------------------------------------------

TEST_F(TypInfoTest, PropertiesInOrderWithInheritedOnesFirst) {
  // Name and Tag come from the ancestor and lead the list; the twelve properties registered for
  // TWidget follow in the order of their Prop calls.
  EXPECT_EQ(Names(GetPropList(TWidget::StaticClass())),
            (std::vector<std::string>{"Name", "Tag", "Caption", "Width", "Visible", "Align", "Anchors",
                                      "Ratio", "Font", "Buddy", "OnClick", "Big", "Precise", "Handle"}));
  auto fancy = GetPropList(TFancy::StaticClass());
  // Fourteen from TWidget plus Glow gives 15. The redeclared Width adds no entry but replaces the
  // one at index 3, after Name, Tag and Caption.
  EXPECT_EQ(Names(fancy).size(), 15u);
  EXPECT_EQ(fancy[3]->Name, "Width");  // redeclared in place
  EXPECT_EQ(fancy[3]->Default, 100);
  EXPECT_EQ(fancy[3]->DeclaringClass, TFancy::StaticClass());
  // The parent's record must keep 75 after the descendant sets 100. The lower-case name also shows
  // that lookup ignores case.
  EXPECT_EQ(GetPropInfo(TWidget::StaticClass(), "width")->Default, 75);
  EXPECT_EQ(fancy.back()->Name, "Glow");
}

TEST_F(TypInfoTest, KindsComeFromTheGetterType) {
  struct Case {
    const char* prop;
    TTypeKind kind;
    // Null skips the name check. The kind expected for Tag depends on the platform, because
    // NativeInt is wider than four bytes on 64-bit targets.
    const char* typeName;
  } cases[] = {
      {"Name", tkString, "AnsiString"},   {"Tag", sizeof(NativeInt) > 4 ? tkInt64 : tkInteger, nullptr},
      {"Width", tkInteger, "Integer"},    {"Visible", tkEnumeration, "Boolean"},
      {"Align", tkEnumeration, "TAlign"}, {"Anchors", tkSet, nullptr},
      {"Ratio", tkFloat, "Double"},       {"Font", tkClass, "TFont"},
      {"Buddy", tkClass, "TWidget"},      {"OnClick", tkMethod, nullptr},
      {"Big", tkInt64, "Int64"},          {"Precise", tkFloat, "Extended"},
      {"Font.Style", tkSet, nullptr},     {"Font.OnChange", tkMethod, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PropType(&w, c.prop), c.kind) << c.prop;
    EXPECT_TRUE(PropIsType(&w, c.prop, c.kind)) << c.prop;
    if (c.typeName) {
      EXPECT_EQ(GetPropInfo(&w, c.prop)->PropType()->Name, c.typeName) << c.prop;
    }
  }
  EXPECT_EQ(GetPropInfo(&w, "Anchors")->PropType()->CompType()->Name, "TAnchorKind");
  EXPECT_EQ(GetPropInfo(&w, "Font")->PropType()->ClassType, TFont::StaticClass());
}

TEST_F(TypInfoTest, BuilderRefusesDuplicatesAndUnknownInheritedProperties) {
  EXPECT_THROW(Register<TFancy>().Prop("Glow", &TFancy::Glow).Prop("glow", &TFancy::Glow), EPropertyError);
  EXPECT_THROW(Register<TFancy>().Inherit("Nothing"), EPropertyError);
  // A new Register chain starts without a current property, so a Default before any Prop or
  // Inherit has nothing to attach to and raises.
  EXPECT_THROW(Register<TFancy>().Default(3), EPropertyError);
}

TEST_F(TypInfoTest, FactoriesComeWithRegistration) {
  TComponent owner(nullptr);
  TComponent* c = Classes::CreateComponent(Classes::FindClass("TFancy"), &owner);
  EXPECT_EQ(c->ClassName(), "TFancy");
  EXPECT_EQ(c->Owner(), &owner);
  TObject* font = Classes::CreateObject(Classes::FindClass("TFont"));
  EXPECT_EQ(font->ClassName(), "TFont");
  // The font has no owner and must be freed by hand, while the component above belongs to the
  // owner passed at creation.
  System::Free(font);
}

// --- ordinal, string and float access by name -----------------------------------

TEST_F(TypInfoTest, OrdinalPropertiesReadAndWriteThroughAccessors) {
  // The rows share one widget, so each "before" value is the initial state of a property that no
  // earlier row has touched. The value 1 << 40 does not fit in 32 bits and would expose a
  // truncated Big.
  struct Case {
    const char* prop;
    Int64 before;
    Int64 after;
  } cases[] = {
      {"Width", 75, 120},
      {"Visible", 1, 0},
      {"Align", alNone, alClient},
      {"Anchors", static_cast<Int64>(TAnchors{akLeft, akTop}.Bits()), static_cast<Int64>(TAnchors{akRight}.Bits())},
      {"Tag", 0, -5},
      {"Big", 0, Int64{1} << 40},
      {"font.size", 8, 12},  // nested and case-insensitive
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetOrdProp(&w, c.prop), c.before) << c.prop;
    SetOrdProp(&w, c.prop, c.after);
    EXPECT_EQ(GetOrdProp(&w, c.prop), c.after) << c.prop;
  }
  // Reads through the typed getters, because a named read and write could agree with each other
  // without ever reaching the object.
  EXPECT_EQ(w.GetWidth(), 120);
  EXPECT_FALSE(w.GetVisible());
  EXPECT_EQ(w.GetAlign(), alClient);
  EXPECT_EQ(w.GetAnchors(), TAnchors{akRight});
  EXPECT_EQ(w.GetFont()->Size, 12);
}

TEST_F(TypInfoTest, StringAndFloatProperties) {
  SetStrProp(&w, "Caption", "&Ok");
  EXPECT_EQ(w.GetCaption(), "&Ok");
  EXPECT_EQ(w.captionSets, 1);
  EXPECT_EQ(GetStrProp(&w, "Caption"), "&Ok");
  EXPECT_EQ(GetStrProp(&w, "Name"), "Widget1");
  SetStrProp(&w, "Font.Name", "Arial");
  EXPECT_EQ(w.GetFont()->Name, "Arial");
  // The setter's own checks still apply.
  EXPECT_THROW(SetStrProp(&w, "Name", "no good"), EComponentError);

  // 1.25 is exact in binary, so it compares equal as double and as long double.
  SetFloatProp(&w, "Ratio", 1.25);
  EXPECT_EQ(w.GetRatio(), 1.25);
  EXPECT_EQ(GetFloatProp(&w, "Ratio"), 1.25L);
  // One third is not exact. Where long double is wider than double, equality holds only if the
  // value is never narrowed on its way to the field.
  SetFloatProp(&w, "Precise", 1.0L / 3);
  EXPECT_EQ(w.Precise, 1.0L / 3);
}

TEST_F(TypInfoTest, EnumerationsByIdentifier) {
  EXPECT_EQ(GetEnumProp(&w, "Align"), "alNone");
  SetEnumProp(&w, "Align", "ALLEFT");
  EXPECT_EQ(w.GetAlign(), alLeft);
  EXPECT_EQ(GetEnumProp(&w, "Visible"), "True");
  SetEnumProp(&w, "Visible", "false");
  EXPECT_FALSE(w.GetVisible());
  EXPECT_THROW(SetEnumProp(&w, "Align", "alMiddle"), EPropertyError);
  // One past alClient and one below alNone: the ordinal route checks the range too, and the final
  // check shows that alLeft survives all three refused writes.
  EXPECT_THROW(SetOrdProp(&w, "Align", 6), EPropertyError);
  EXPECT_THROW(SetOrdProp(&w, "Align", -1), EPropertyError);
  EXPECT_EQ(w.GetAlign(), alLeft);

  PTypeInfo align = TypeInfo<TAlign>();
  EXPECT_EQ(GetEnumName(align, alClient), "alClient");
  EXPECT_EQ(GetEnumName(align, 6), "");
  EXPECT_EQ(GetEnumName(align, -1), "");
  EXPECT_EQ(GetEnumValue(align, "alnone"), alNone);
  // Case is ignored but blanks are not trimmed, so the trailing space makes the name unknown and
  // gives -1.
  EXPECT_EQ(GetEnumValue(align, "alRight "), -1);
  EXPECT_EQ(GetEnumValue(TypeInfo<bool>(), "TRUE"), 1);
  // An integer type has no identifiers, so its values come back as decimal text.
  EXPECT_EQ(GetEnumName(TypeInfo<int>(), 42), "42");
}

TEST_F(TypInfoTest, EnumerationsWithAnOffset) {
  enum TLevel { lvLow = 2, lvMid, lvHigh };
  // The last argument is the ordinal of the first name. lvHigh is 4, so its name is entry 4 - 2 =
  // 2, and 1 lies below the range.
  PTypeInfo t = RegisterEnum<TLevel>("TLevel", {"lvLow", "lvMid", "lvHigh"}, 2);
  EXPECT_EQ(GetEnumName(t, lvHigh), "lvHigh");
  EXPECT_EQ(GetEnumName(t, 1), "");
  EXPECT_EQ(GetEnumValue(t, "lvMid"), lvMid);
}

// --- sets -----------------------------------------------------------------------

TEST_F(TypInfoTest, SetsAsTextAndByElementName) {
  EXPECT_EQ(GetSetProp(&w, "Anchors"), "akLeft,akTop");
  EXPECT_EQ(GetSetProp(&w, "Anchors", true), "[akLeft,akTop]");
  // Parsing accepts blanks around elements and any case; brackets may be present or left out, but
  // must be closed once opened.
  SetSetProp(&w, "Anchors", "[ akRight , AKBOTTOM ]");
  EXPECT_EQ(w.GetAnchors(), (TAnchors{akRight, akBottom}));
  SetSetProp(&w, "Anchors", "[]");
  EXPECT_TRUE(w.GetAnchors().Empty());
  // The text must be parsed in full before the setter runs: akLeft is valid here, yet the set is
  // still empty after all three failures.
  EXPECT_THROW(SetSetProp(&w, "Anchors", "[akLeft,akMiddle]"), EPropertyError);
  EXPECT_THROW(SetSetProp(&w, "Anchors", "[akLeft"), EPropertyError);
  EXPECT_THROW(SetSetProp(&w, "Anchors", "akLeft,,akTop"), EPropertyError);
  EXPECT_TRUE(w.GetAnchors().Empty());

  EXPECT_FALSE(SetPropContains(&w, "Font.Style", "fsBold"));
  IncludeSetElement(&w, "Font.Style", "fsBold");
  IncludeSetElement(&w, "Font.Style", "fsUnderline");
  IncludeSetElement(&w, "Font.Style", "fsBlinking");  // unknown: nothing
  EXPECT_TRUE(SetPropContains(&w, "Font.Style", "FSBOLD"));
  EXPECT_EQ(w.GetFont()->Style, (TFontStyles{fsBold, fsUnderline}));
  ExcludeSetElement(&w, "Font.Style", "fsBold");
  EXPECT_EQ(w.GetFont()->Style, TFontStyles{fsUnderline});
  EXPECT_FALSE(SetPropContains(&w, "Font.Style", "fsBlinking"));
  EXPECT_FALSE(SetPropContains(&w, "Width", "fsBold"));  // not a set
  // Element helpers ignore a property that is not a set, whereas GetSetProp raises for one. The
  // width must stay at 75.
  IncludeSetElement(&w, "Width", "fsBold");
  EXPECT_EQ(w.GetWidth(), 75);
}

TEST_F(TypInfoTest, SetToStringAndBack) {
  PTypeInfo setType = TypeInfo<TFontStyles>();
  PTypeInfo elemType = TypeInfo<TFontStyle>();
  // Each row is converted in both directions, with the set type and with its element type, since
  // either is accepted. The empty set gives "" without brackets and "[]" with them.
  struct Case {
    TFontStyles value;
    const char* text;
  } cases[] = {
      {{}, ""},
      {{fsBold}, "fsBold"},
      {{fsBold, fsItalic, fsUnderline, fsStrikeOut}, "fsBold,fsItalic,fsUnderline,fsStrikeOut"},
      {{fsItalic, fsStrikeOut}, "fsItalic,fsStrikeOut"},
  };
  for (const Case& c : cases) {
    auto bits = static_cast<Int64>(c.value.Bits());
    EXPECT_EQ(SetToString(setType, bits), c.text);
    EXPECT_EQ(SetToString(elemType, bits, true), std::string("[") + c.text + "]");
    EXPECT_EQ(StringToSet(setType, c.text), bits) << c.text;
    EXPECT_EQ(StringToSet(elemType, std::string("[") + c.text + "]"), bits) << c.text;
  }
  EXPECT_THROW(StringToSet(setType, "fsBold,fsHuge"), EPropertyError);
}

// --- objects --------------------------------------------------------------------

TEST_F(TypInfoTest, ObjectPropertiesAndReferences) {
  EXPECT_EQ(GetObjectProp(&w, "Font"), w.GetFont());
  TFont other;
  other.Size = 20;
  SetObjectProp(&w, "Font", &other);  // the setter assigns
  EXPECT_NE(w.GetFont(), &other);
  EXPECT_EQ(w.GetFont()->Size, 20);

  TWidget buddy(nullptr);
  buddy.SetWidth(33);
  SetObjectProp(&w, "Buddy", &buddy);
  EXPECT_EQ(w.GetBuddy(), &buddy);
  EXPECT_EQ(GetOrdProp(&w, "Buddy.Width"), 33);
  // The new object is owned by the local buddy widget, not by w, so replacing or clearing the
  // property does not free it.
  SetObjectProp(&w, "Buddy", new TFancy(&buddy));  // a descendant is fine
  EXPECT_EQ(w.GetBuddy()->ClassName(), "TFancy");
  // The value is checked against the class of the property: a TFont is not a TWidget, so the write
  // is refused.
  EXPECT_THROW(SetObjectProp(&w, "Buddy", &other), EPropertyError);
  // Read as an ordinal, an object property yields the address of the object.
  EXPECT_EQ(GetOrdProp(&w, "Buddy"), static_cast<Int64>(reinterpret_cast<std::intptr_t>(w.GetBuddy())));
  // Clears the reference before the local buddy and the component it owns are destroyed at the end
  // of the test.
  SetObjectProp(&w, "Buddy", nullptr);
  EXPECT_EQ(w.GetBuddy(), nullptr);
}

// --- methods --------------------------------------------------------------------

TEST_F(TypInfoTest, HandlersAreBoundByMethodName) {
  TFormY form(nullptr);
  // Owned by the form, so it is not deleted here.
  auto* button = new TWidget(&form);
  button->SetName("Bt_Ok");

  TMethod ok = MethodAddress(&form, "bt_okclick");  // inherited from TFormX
  ASSERT_TRUE(ok);
  // Data holds the form as the class that declares the handler, here TFormX, because that is the
  // object pointer the handler is called with.
  EXPECT_EQ(ok.Data, static_cast<void*>(static_cast<TFormX*>(&form)));
  SetMethodProp(button, "OnClick", ok);
  ASSERT_TRUE(button->OnClick);
  button->OnClick(button);
  EXPECT_EQ(form.calls, (std::vector<std::string>{"Bt_OkClick Bt_Ok"}));
  EXPECT_TRUE(GetMethodProp(button, "OnClick") == ok);
  // A handler bound by name must compare equal to one bound in code to the same method and object.
  EXPECT_TRUE(button->OnClick == System::MethodOf<&TFormX::Bt_OkClick>(&form));
  EXPECT_EQ(MethodName(&form, GetMethodProp(button, "OnClick")), "Bt_OkClick");

  SetMethodProp(button, "Font.OnChange", MethodAddress(&form, "FontChange"));
  button->GetFont()->OnChange(button);
  SetMethodProp(button, "OnClick", MethodAddress(&form, "Bt_CancelClick"));
  button->OnClick(button);
  EXPECT_EQ(form.calls, (std::vector<std::string>{"Bt_OkClick Bt_Ok", "FontChange", "Bt_CancelClick"}));

  // A handler of another signature is refused; an unknown name clears.
  EXPECT_THROW(SetMethodProp(button, "OnClick", MethodAddress(&form, "FormKey")), EPropertyError);
  // The refused write leaves the previous handler, Bt_CancelClick, in place.
  EXPECT_TRUE(button->OnClick);
  EXPECT_FALSE(MethodAddress(&form, "NoSuchHandler"));
  SetMethodProp(button, "OnClick", MethodAddress(&form, "NoSuchHandler"));
  EXPECT_FALSE(button->OnClick);

  // Handlers of a derived class are not visible from the parent class.
  TFormX base(nullptr);
  EXPECT_FALSE(MethodAddress(&base, "Bt_CancelClick"));
  // The reverse lookup searches the class of the object passed in, not that of the handler's
  // target, so a TFormX finds no name for a TFormY method.
  EXPECT_EQ(MethodName(&base, MethodAddress(&form, "Bt_CancelClick")), "");
}

// --- missing properties and wrong kinds --------------------------------------------

TEST_F(TypInfoTest, MissingPropertiesReadAsNothingAndIgnoreWrites) {
  TWidget* nil = nullptr;
  // Covers an unknown name at either step, a step through a string, a step through a null
  // reference, and empty parts before, after or without a dot.
  for (const char* path : {"Nope", "Font.Nope", "Nope.Size", "Caption.Size", "Buddy.Width", "Font.", ".Width", ""}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(HasProperty(&w, path));
    EXPECT_EQ(PropType(&w, path), tkUnknown);
    EXPECT_EQ(GetPropInfo(&w, path), nullptr);
    // Since Tag may hold negative numbers, -1 alone does not prove that a property is missing;
    // HasProperty does.
    EXPECT_EQ(GetOrdProp(&w, path), -1);
    EXPECT_EQ(GetStrProp(&w, path), "");
    EXPECT_EQ(GetFloatProp(&w, path), 0);
    EXPECT_EQ(GetObjectProp(&w, path), nullptr);
    EXPECT_FALSE(GetMethodProp(&w, path));
    EXPECT_EQ(GetEnumProp(&w, path), "");
    EXPECT_EQ(GetSetProp(&w, path), "");
    EXPECT_NO_THROW({
      SetOrdProp(&w, path, 1);
      SetStrProp(&w, path, "x");
      SetFloatProp(&w, path, 1);
      SetObjectProp(&w, path, &w);
      SetMethodProp(&w, path, TMethod{});
      SetEnumProp(&w, path, "alTop");
      SetSetProp(&w, path, "[akTop]");
    });
  }
  EXPECT_EQ(GetOrdProp(nil, "Width"), -1);
  EXPECT_FALSE(HasProperty(nil, "Width"));
  SetOrdProp(nil, "Width", 3);
  // None of the ignored writes, including the one through the null pointer, may have landed on
  // this widget.
  EXPECT_EQ(w.GetWidth(), 75);
  EXPECT_EQ(w.GetCaption(), "");
}

TEST_F(TypInfoTest, ReadOnlyPropertiesIgnoreWrites) {
  PPropInfo handle = GetPropInfo(&w, "Handle");
  ASSERT_NE(handle, nullptr);
  EXPECT_FALSE(handle->Writable());
  // The property exists but has no setter, so the write is dropped without an exception, just as
  // for a missing one.
  SetOrdProp(&w, "Handle", 1);
  EXPECT_EQ(GetOrdProp(&w, "Handle"), 4711);
}

TEST_F(TypInfoTest, WrongKindOfAccessRaises) {
  struct Case {
    const char* what;
    // Wrapped in a callable so that each access runs inside EXPECT_THROW and not while the table
    // is being built.
    std::function<void()> op;
  } cases[] = {
      {"GetOrdProp string", [&] { GetOrdProp(&w, "Caption"); }},
      {"SetOrdProp float", [&] { SetOrdProp(&w, "Ratio", 1); }},
      {"GetStrProp int", [&] { GetStrProp(&w, "Width"); }},
      {"SetStrProp set", [&] { SetStrProp(&w, "Anchors", "x"); }},
      {"GetFloatProp string", [&] { GetFloatProp(&w, "Caption"); }},
      {"GetObjectProp int", [&] { GetObjectProp(&w, "Width"); }},
      {"SetMethodProp string", [&] { SetMethodProp(&w, "Caption", TMethod{}); }},
      {"GetEnumProp set", [&] { GetEnumProp(&w, "Anchors"); }},
      {"GetSetProp enum", [&] { GetSetProp(&w, "Align"); }},
  };
  for (auto& c : cases) EXPECT_THROW(c.op(), EPropertyError) << c.what;
}

// --- stored and default -------------------------------------------------------------

TEST_F(TypInfoTest, StoredFlagsAndDefaults) {
  TFancy fancy(nullptr);
  auto prop = [&](TObject* o, const char* n) { return GetPropInfo(o, n); };
  EXPECT_FALSE(IsStoredProp(&w, prop(&w, "Name")));
  EXPECT_TRUE(IsStoredProp(&w, prop(&w, "Caption")));
  w.SetCaption("auto");
  EXPECT_FALSE(IsStoredProp(&w, prop(&w, "Caption")));

  EXPECT_TRUE(IsDefaultPropValue(&w, prop(&w, "Width")));
  // A new TFancy still has width 75, which differs from its own default of 100 although it equals
  // the parent's.
  EXPECT_FALSE(IsDefaultPropValue(&fancy, prop(&fancy, "Width")));  // default there is 100
  fancy.SetWidth(100);
  EXPECT_TRUE(IsDefaultPropValue(&fancy, prop(&fancy, "Width")));
  EXPECT_TRUE(IsDefaultPropValue(&w, prop(&w, "Anchors")));
  EXPECT_TRUE(IsDefaultPropValue(&w, prop(&w, "Tag")));
  // Big is 0 as well, but without a declared default an ordinal never counts as default. Ratio,
  // Buddy and OnClick also declare none, yet zero, null and an unbound handler do count.
  EXPECT_FALSE(IsDefaultPropValue(&w, prop(&w, "Big")));  // no default: always stored
  EXPECT_TRUE(IsDefaultPropValue(&w, prop(&w, "Ratio")));
  EXPECT_TRUE(IsDefaultPropValue(&w, prop(&w, "Buddy")));
  EXPECT_TRUE(IsDefaultPropValue(&w, prop(&w, "OnClick")));
  EXPECT_FALSE(IsDefaultPropValue(&w, prop(&w, "Caption")));
  // The record reached through the path describes a TFont, so it has to be used with the font
  // itself and not with the widget.
  EXPECT_TRUE(IsDefaultPropValue(w.GetFont(), prop(&w, "Font.Size")));
  // A record of one class used with an object of another is refused.
  EXPECT_THROW(IsDefaultPropValue(&w, prop(&w, "Font.Size")), EPropertyError);
  EXPECT_THROW(GetOrdProp(&w, prop(&w, "Font.Size")), EPropertyError);
  // Records work downward only: one declared by TFancy does not fit a plain TWidget, but the
  // TWidget record reads a TFancy, giving the 100 set above.
  EXPECT_THROW(GetOrdProp(&w, prop(&fancy, "Width")), EPropertyError);
  EXPECT_EQ(GetOrdProp(&fancy, prop(&w, "Width")), 100);
}

}  // namespace

}  // namespace typinfo_test
