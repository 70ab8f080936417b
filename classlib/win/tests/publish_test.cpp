// Every published property of every registered class is reachable by name,
// as the skin engine reaches properties of controls it does not know by type:
// found by GetPropInfo (any spelling), read by its kind, sets by element
// name, nested objects by path, events got, set and cleared.
#include <gtest/gtest.h>

#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Controls.h"
#include "classlib/win/Forms.h"

namespace publish_test {

namespace {

using namespace Typinfo;

AnsiString Upper(AnsiString s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

void CheckProperty(TObject* obj, PPropInfo p) {
  SCOPED_TRACE(AnsiString(obj->ClassName()) + "." + p->Name);
  EXPECT_EQ(GetPropInfo(obj->ClassType(), Upper(p->Name)), p);
  EXPECT_EQ(GetPropInfo(obj, p->Name), p);
  EXPECT_TRUE(HasProperty(obj, p->Name));
  const PTypeInfo type = p->PropType();
  ASSERT_NE(type, nullptr);
  switch (p->Kind()) {
    case tkEnumeration: {
      const Int64 v = GetOrdProp(obj, p->Name);
      if (type->EnumNames.empty()) break;  // Boolean
      EXPECT_FALSE(GetEnumName(type, v).empty());
      EXPECT_EQ(GetEnumValue(type, GetEnumProp(obj, p->Name)), v);
      break;
    }
    case tkSet: {
      const Int64 v = GetOrdProp(obj, p->Name);
      EXPECT_EQ(StringToSet(type, GetSetProp(obj, p->Name, true)), v);
      const PTypeInfo elem = type->CompType();
      ASSERT_NE(elem, nullptr);
      ASSERT_FALSE(elem->EnumNames.empty());
      if (!p->SetOrd) break;
      const AnsiString first = elem->EnumNames.front();
      const bool had = SetPropContains(obj, p->Name, first);
      if (had)
        ExcludeSetElement(obj, p->Name, first);
      else
        IncludeSetElement(obj, p->Name, first);
      EXPECT_NE(SetPropContains(obj, p->Name, first), had);
      SetOrdProp(obj, p->Name, v);
      EXPECT_EQ(GetOrdProp(obj, p->Name), v);
      break;
    }
    case tkInteger:
    case tkChar:
    case tkInt64:
      GetOrdProp(obj, p->Name);
      break;
    case tkFloat:
      GetFloatProp(obj, p->Name);
      break;
    case tkString:
      GetStrProp(obj, p->Name);
      break;
    case tkClass: {
      TObject* sub = GetObjectProp(obj, p->Name);
      if (!sub) break;
      EXPECT_TRUE(sub->InheritsFrom(type->ClassType));
      for (PPropInfo q : GetPropList(sub)) {
        const AnsiString path = p->Name + "." + q->Name;
        EXPECT_EQ(GetPropInfo(obj, path), q) << path;
        EXPECT_EQ(PropType(obj, path), q->Kind()) << path;
      }
      break;
    }
    case tkMethod: {
      // A handler of the event's own signature (never called here).
      const TMethodCode code{type->MethodSignature, "Handler"};
      int target = 0;
      const TMethod handler{&code, &target};
      const TMethod before = GetMethodProp(obj, p->Name);
      SetMethodProp(obj, p->Name, handler);
      EXPECT_EQ(GetMethodProp(obj, p->Name), handler);
      SetMethodProp(obj, p->Name, TMethod{});
      EXPECT_FALSE(GetMethodProp(obj, p->Name));
      SetMethodProp(obj, p->Name, before);
      break;
    }
    default:
      ADD_FAILURE() << "property of unknown kind";
  }
}

TEST(PublishedProperties, EveryPropertyOfEveryRegisteredComponentIsReachableByName) {
  int components = 0;
  for (TClass cls : RegisteredClasses()) {
    const TClassData* data = GetClassData(cls);
    if (!data || !data->ComponentFactory) continue;
    SCOPED_TRACE(cls->Name);
    // Forms and data modules read their resource when made with an owner;
    // the library's own ones are made empty, the program's are skipped.
    TComponent* obj = nullptr;
    if (cls == TCustomForm::StaticClass() || cls == TForm::StaticClass())
      obj = new TForm(nullptr, 0);
    else if (cls == TDataModule::StaticClass())
      obj = new TDataModule(nullptr, 0);
    else if (cls->InheritsFrom(TCustomForm::StaticClass()) || cls->InheritsFrom(TDataModule::StaticClass()) ||
             (cls->InheritsFrom(TFrame::StaticClass()) && cls != TFrame::StaticClass()))
      continue;
    else
      obj = Classes::CreateComponent(cls, nullptr);
    ASSERT_NE(obj, nullptr);
    ++components;
    for (PPropInfo p : GetPropList(obj)) CheckProperty(obj, p);
    System::Free(obj);
  }
  // The walk reached the library's controls, not an empty registry.
  EXPECT_GT(components, 20);
}

}  // namespace

}  // namespace publish_test
