// Form translation: every caption, item list and title of a form is looked
// up under "<form>/<component>/<class suffix>", keeping the design text when
// the key is missing. Components are reached through the published-property
// registry, so this code knows the classes by name only.
#include <cctype>
#include <string>

#include "appcore/Translator.h"
#include "classlib/rtl/Classes.h"
#include "classlib/rtl/Strings.h"
#include "classlib/rtl/TypInfo.h"

namespace {

// Goes up the Parent chain by name, the class itself included, so a form class derived from
// TCustomForm matches at its ancestor. A null class gives false.
bool InheritsFromName(TClass cls, const char* name) {
  for (; cls; cls = cls->Parent)
    if (std::string(cls->Name) == name) return true;
  return false;
}

// A second instance of a form ("FM_Message_2") uses the keys of the first.
std::string KeyPrefix(const std::string& formName) {
  std::string name = formName;
  const auto cut = name.rfind('_');
  // The underscore needs text on both sides: "FM_Message_2" is cut at index 10 to "FM_Message",
  // while "FM_Test_" and "_2" keep their whole name.
  if (cut != std::string::npos && cut > 0 && cut + 1 < name.size()) {
    bool digits = true;
    for (size_t i = cut + 1; i < name.size(); ++i)
      if (!std::isdigit(static_cast<unsigned char>(name[i]))) digits = false;
    if (digits) name.resize(cut);
  }
  return name + "/";
}

// Translates the parts of one form under one prefix. It keeps only a reference to the table, so it
// must not outlive it.
class FormTranslation {
 public:
  FormTranslation(const HashVcl& table, const std::string& prefix) : table_(table), prefix_(prefix) {}

  void Text(TObject* obj, const char* prop, const std::string& key) {
    const std::string old = Typinfo::GetStrProp(obj, prop);
    // The present text goes in as the default, so a missing key gives it back and nothing is
    // written. A key with an empty text does blank the property.
    const std::string now = table_.LookupKey(key, old);
    if (now != old) Typinfo::SetStrProp(obj, prop, now);
  }

  // A string list as one text; the change event stays detached meanwhile.
  void List(TComponent* c, const char* prop, const std::string& key, bool detachChange) {
    // A null object, or one that is no TStrings, ends the call with the property untouched.
    auto* list = dynamic_cast<TStrings*>(Typinfo::GetObjectProp(c, prop));
    if (!list) return;
    // Stays empty unless a handler is really taken off, so the tests below put back only what was
    // removed.
    TMethod change;
    if (detachChange) {
      change = Typinfo::GetMethodProp(c, "OnChange");
      if (change) Typinfo::SetMethodProp(c, "OnChange", TMethod{});
    }
    // The handler has to return on both ways out; without the catch a throwing list would leave
    // the control without its OnChange for good.
    try {
      const std::string old = list->Text();
      const std::string now = table_.LookupKey(key, old);
      // The whole list is replaced, so the translation may have another number of lines than the
      // design.
      if (now != old) list->SetText(now);
    } catch (...) {
      if (change) Typinfo::SetMethodProp(c, "OnChange", change);
      throw;
    }
    if (change) Typinfo::SetMethodProp(c, "OnChange", change);
  }

  std::string Key(const TComponent* c, const std::string& suffix) const {
    return prefix_ + c->Name() + "/" + suffix;
  }

  void Component(TComponent* c) {
    // The match is on the exact class name: a class derived from TLabel is not translated, and a
    // class without a branch here is passed over. A new class needs its own suffix.
    const std::string cls = c->ClassName();
    if (cls == "TLabel") {
      Text(c, "Caption", Key(c, "La"));
    } else if (cls == "TAction") {
      Text(c, "Caption", Key(c, "Act"));
    } else if (cls == "TButton") {
      Text(c, "Caption", Key(c, "Bu"));
    } else if (cls == "TSpeedButton") {
      Text(c, "Caption", Key(c, "Ds"));
    } else if (cls == "TCheckBox") {
      Text(c, "Caption", Key(c, "Cb"));
    } else if (cls == "TRadioButton") {
      Text(c, "Caption", Key(c, "Rb"));
    } else if (cls == "TGroupBox") {
      Text(c, "Caption", Key(c, "RGb"));
    } else if (cls == "TPanel") {
      Text(c, "Caption", Key(c, "Pan"));
    } else if (cls == "TMenuItem") {
      Text(c, "Caption", Key(c, "MNi"));
    } else if (cls == "TTabSheet") {
      Text(c, "Caption", Key(c, "TSc"));
    } else if (cls == "TQuickRep") {
      Text(c, "ReportTitle", Key(c, "QRt"));
    } else if (cls == "TQRLabel") {
      Text(c, "Caption", Key(c, "QLc"));
    } else if (cls == "TListBox") {
      List(c, "Items", Key(c, "LBi"), false);
    } else if (cls == "TCheckListBox") {
      List(c, "Items", Key(c, "CLi"), false);
    } else if (cls == "TMemo") {
      List(c, "Lines", Key(c, "MLi"), true);
    } else if (cls == "TTabControl") {
      List(c, "Tabs", Key(c, "Tct"), true);
    } else if (cls == "TComboBox") {
      ComboBox(c);
    } else if (cls == "TRadioGroup") {
      RadioGroup(c);
    } else if (cls == "TDBGrid") {
      Grid(c);
    }
  }

 private:
  // The event is detached here, around both writes, and List is told to leave it alone. If List
  // did it, the handler would be back before Text is written.
  void ComboBox(TComponent* c) {
    const TMethod change = Typinfo::GetMethodProp(c, "OnChange");
    if (change) Typinfo::SetMethodProp(c, "OnChange", TMethod{});
    try {
      List(c, "Items", Key(c, "CBi"), false);
      Text(c, "Text", Key(c, "CBt"));
    } catch (...) {
      if (change) Typinfo::SetMethodProp(c, "OnChange", change);
      throw;
    }
    if (change) Typinfo::SetMethodProp(c, "OnChange", change);
  }

  // Items are looked up one by one by their index from 0, so "Ri1" is the second. One item can be
  // translated while its neighbours keep the design text, and the number of items stays as
  // designed.
  void RadioGroup(TComponent* c) {
    Text(c, "Caption", Key(c, "RGc"));
    auto* items = dynamic_cast<TStrings*>(Typinfo::GetObjectProp(c, "Items"));
    if (!items) return;
    for (Integer k = 0; k < items->Count(); ++k) {
      const std::string old = items->Strings(k);
      const std::string now = table_.LookupKey(Key(c, "Ri" + std::to_string(k)), old);
      if (now != old) items->Put(k, now);
    }
  }

  void Grid(TComponent* c) {
    auto* columns = dynamic_cast<TCollection*>(Typinfo::GetObjectProp(c, "Columns"));
    if (!columns) return;
    for (Integer i = 0; i < columns->Count(); ++i) {
      TCollectionItem* column = columns->Items(i);
      std::string field = Typinfo::GetStrProp(column, "FieldName");
      // Columns are keyed by field name and so keep their text when they are reordered. One
      // without a field falls back to its position from 0, as in "<form>/<grid>/2/DGt" for the
      // third.
      if (field.empty()) field = std::to_string(i);
      TObject* title = Typinfo::GetObjectProp(column, "Title");
      if (title) Text(title, "Caption", prefix_ + c->Name() + "/" + field + "/DGt");
    }
  }

  const HashVcl& table_;
  const std::string prefix_;
};

}  // namespace

void TTranslator::TranslateComponent(TComponent* component) {
  if (!table_ || !table_->Loaded() || !component) return;
  // Data modules and other owners that are no forms are left out here, together with their
  // components.
  if (!InheritsFromName(component->ClassType(), "TCustomForm")) return;
  FormTranslation t(*table_, KeyPrefix(component->Name()));
  t.Text(component, "Caption", KeyPrefix(component->Name()) + "Fo");
  // Only components the form itself owns are visited; there is no descent into what those own in
  // turn.
  for (Integer i = 0; i < component->ComponentCount(); ++i) t.Component(component->Components(i));
}
