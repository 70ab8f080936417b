/*
 * Keeps a run-time record for each registered class and uses those records to read, write, list
 * and test properties by name, and to turn handler names into method pointers and back.
 * Registration fills a TClassData hung on the class's TMetaClass, and lookups walk from an
 * object's class up through Parent, so the nearest declaration wins. The by-name accessors go
 * through Resolve to find the object and record a dotted path ends at, then call the record
 * overload, which checks class and kind before using the accessor. A name that leads nowhere gives
 * a neutral result or no action, while a wrong kind raises EPropertyError. ClearRegistry
 * invalidates the records handed out before it.
 */
#include "classlib/rtl/TypInfo.h"

#include <set>
#include <string>

namespace Typinfo {

namespace {

// Folds ASCII letters only, so 'a' (97) becomes 65. Accented Windows-1252 bytes stay as they are
// and must match exactly, whatever the locale.
unsigned char Fold(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 32) : u;
}

bool SameIdent(const std::string& a, const std::string& b) {
  // Sizes must agree before the loop, which indexes b with a's length.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

// Strips spaces and control bytes. The unsigned casts keep bytes from 128 up from counting as
// negative and being cut off. A string of blanks makes b meet e and comes back empty.
std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// Owns the class records. The second list remembers which metaclasses point into the first, so
// that ClearRegistry can reset them.
struct Registry {
  std::vector<std::unique_ptr<TClassData>> records;
  std::vector<TMetaClass*> classes;  // whose Data points into records
};

// Built on first use, so a registration can come before any unit's Initialization has run.
Registry& Reg() {
  static Registry r;
  return r;
}

bool IsOrdinalKind(TTypeKind k) {
  return k == tkInteger || k == tkChar || k == tkEnumeration || k == tkSet || k == tkInt64;
}

// Being noreturn, it can end a function that returns a value, as in GetOrdProp, without a dummy
// return after it.
[[noreturn]] void InvalidType(const TPropInfo* p) {
  throw EPropertyError("Invalid property type: " + p->Name);
}

// A property record used with an object of another class would call its
// accessors on the wrong type.
bool Usable(const TObject* instance, PPropInfo prop) {
  // A null object or record is not an error: the caller returns its neutral value or does nothing.
  if (!instance || !prop) return false;
  // A record without a DeclaringClass skips this test and is accepted for any object.
  if (prop->DeclaringClass && !instance->InheritsFrom(prop->DeclaringClass))
    throw EPropertyError("Property " + prop->Name + " does not belong to class " + instance->ClassName());
  return true;
}

// Finds the object that holds the last property of a path ("Font.Style").
struct Target {
  TObject* obj = nullptr;
  PPropInfo prop = nullptr;
  explicit operator bool() const { return prop != nullptr; }
};

// Walks a path one name at a time. For "Font.Style" the first dot is at 4, so "Font" is looked up
// and its object fetched; start becomes 5, no dot follows, and the result is the Font object with
// its Style record. A missing name, a step that is not a readable object property, or a null
// object on the way gives an empty Target.
Target Resolve(const TObject* instance, const AnsiString& path) {
  TObject* cur = const_cast<TObject*>(instance);
  std::size_t start = 0;
  while (cur) {
    std::size_t dot = path.find('.', start);
    std::string name = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // The lookup uses the run-time class of the object reached so far, so a path can name
    // properties that a derived class adds.
    PPropInfo prop = GetPropInfo(cur->ClassType(), name);
    if (!prop) return {};
    if (dot == std::string::npos) return {cur, prop};
    if (prop->Kind() != tkClass || !prop->GetObj) return {};
    cur = prop->GetObj(cur);
    start = dot + 1;
  }
  return {};
}

// Gives the enumeration behind a set type and returns other types unchanged, so SetToString and
// StringToSet take either the set type or its element type.
const TTypeInfo* ElementType(PTypeInfo info) {
  if (info && info->Kind == tkSet) return info->CompType();
  return info;
}

}  // namespace

// A property whose type function gives null counts as tkUnknown. The typed accessors then reject
// it and IsDefaultPropValue reports it as default.
TTypeKind TPropInfo::Kind() const {
  const TTypeInfo* t = PropType();
  return t ? t->Kind : tkUnknown;
}

namespace detail {

const TTypeInfo* BooleanType() {
  static const TTypeInfo info{tkEnumeration, "Boolean", {"False", "True"}, 0,    nullptr,
                              nullptr,       nullptr,   ftDouble,          false};
  return &info;
}

const TTypeInfo* StringType() {
  static const TTypeInfo info{tkString, "AnsiString", {}, 0, nullptr, nullptr, nullptr, ftDouble, false};
  return &info;
}

void CheckEnumRange(const TTypeInfo* info, Int64 value, const char* propName) {
  // A type without a name list has no known bounds, so any value passes.
  if (info->EnumNames.empty()) return;
  if (value < info->MinValue || value > info->MaxValue()) OrdOutOfRange(propName);
}

void OrdOutOfRange(const char* propName) {
  throw EPropertyError(std::string("Value out of range for property ") + propName);
}

// Returns a pointer that stays valid until the process ends: the set is never deleted, and a
// std::set does not move its elements on insertion. Equal names share one pointer. The name is cut
// at its first zero byte, because it is copied through c_str().
const char* InternName(const AnsiString& name) {
  static std::set<std::string>* names = new std::set<std::string>;
  return names->insert(std::string(name.c_str())).first->c_str();
}

// Value must not be null, since its class name goes into the message.
void WrongObjectClass(const char* propName, const TObject* value) {
  throw EPropertyError("Invalid class " + value->ClassName() + " for property " + propName);
}

void WrongMethodSignature(const char* propName) {
  throw EPropertyError(std::string("Handler does not match event ") + propName);
}

// Duplicates are looked for in this class alone, so a property may carry the name of an inherited
// one and then hides it in lookups. Each record is held by its own unique_ptr, so the returned
// pointer survives later growth of Props.
TPropInfo* AddProp(TClassData& data, const char* name) {
  for (auto& p : data.Props)
    if (SameIdent(p->Name, name)) throw EPropertyError(std::string("Duplicate property ") + name);
  auto prop = std::make_unique<TPropInfo>();
  prop->Name = name;
  prop->DeclaringClass = data.Class;
  data.Props.push_back(std::move(prop));
  return data.Props.back().get();
}

// Qualifiers apply to the property added last, so they must follow it directly, before the next
// AddProp or InheritProp.
TPropInfo& LastProp(TClassData& data) {
  if (data.Props.empty()) throw EPropertyError("No property to qualify");
  return *data.Props.back();
}

// Redeclares a property of an ancestor in this class by copying its record. Later qualifiers then
// change the copy and leave the ancestor's record alone.
void InheritProp(TClassData& data, const char* name) {
  PPropInfo inherited = data.Class->Parent ? GetPropInfo(data.Class->Parent, name) : nullptr;
  if (!inherited) throw EPropertyError(std::string("No inherited property ") + name);
  TPropInfo* prop = AddProp(data, name);
  *prop = *inherited;
  // The assignment above also copied the ancestor's DeclaringClass, so it is set back to this
  // class here. Usable then refuses the copy for objects of the ancestor itself.
  prop->DeclaringClass = data.Class;
}

void RegisterClassName(TClass cls) {
  Classes::RegisterClass(cls);
}

}  // namespace detail

// Creates the record on first request and returns the same one afterwards, until ClearRegistry.
// The reference stays valid while other classes are added, because the vector holds pointers to
// the records.
TClassData& ClassDataFor(TMetaClass* cls) {
  if (!cls->Data) {
    auto rec = std::make_unique<TClassData>();
    rec->Class = cls;
    cls->Data = rec.get();
    Reg().records.push_back(std::move(rec));
    Reg().classes.push_back(cls);
  }
  return *cls->Data;
}

// Looks at the class's own record and not at its ancestors'; null means the class has none.
const TClassData* GetClassData(TClass cls) {
  return cls ? cls->Data : nullptr;
}

std::vector<TClass> RegisteredClasses() {
  return {Reg().classes.begin(), Reg().classes.end()};
}

void ClearRegistry() {
  // The Data pointers are reset while the list of classes still exists and before the records are
  // destroyed. Metaclasses are static and outlive the records, so they would otherwise keep
  // dangling pointers.
  for (TMetaClass* c : Reg().classes) c->Data = nullptr;
  Reg().classes.clear();
  Reg().records.clear();
  Classes::UnRegisterAllClasses();
}

// Lists ancestors' properties first. A redeclared property takes the place of the inherited one
// and keeps its position: with A, B from the parent and A, C declared here, the result is the new
// A, then B, then C.
std::vector<PPropInfo> GetPropList(TClass cls) {
  std::vector<PPropInfo> list;
  if (!cls) return list;
  list = GetPropList(cls->Parent);
  // A class without a record adds nothing but still passes on what its ancestors declared.
  if (!cls->Data) return list;
  for (auto& p : cls->Data->Props) {
    bool replaced = false;
    for (auto& q : list)
      if (SameIdent(q->Name, p->Name)) {
        q = p.get();
        replaced = true;
        break;
      }
    if (!replaced) list.push_back(p.get());
  }
  return list;
}

std::vector<PPropInfo> GetPropList(const TObject* Instance) {
  return Instance ? GetPropList(Instance->ClassType()) : std::vector<PPropInfo>{};
}

// Searches from the class upwards, so a redeclaration is found before the record it was copied
// from. Classes without a record are stepped over.
PPropInfo GetPropInfo(TClass cls, const AnsiString& PropName) {
  for (TClass c = cls; c; c = c->Parent) {
    if (!c->Data) continue;
    for (auto& p : c->Data->Props)
      if (SameIdent(p->Name, PropName)) return p.get();
  }
  return nullptr;
}

PPropInfo GetPropInfo(const TObject* Instance, const AnsiString& PropName) {
  // For a dotted path the record belongs to the inner object, not to Instance. Passing it on
  // together with Instance can make Usable raise, so such paths are better given to the by-name
  // accessors.
  return Resolve(Instance, PropName).prop;
}

bool HasProperty(const TObject* Instance, const AnsiString& PropName) {
  return Resolve(Instance, PropName).prop != nullptr;
}

TTypeKind PropType(const TObject* Instance, const AnsiString& PropName) {
  Target t = Resolve(Instance, PropName);
  return t ? t.prop->Kind() : tkUnknown;
}

bool PropIsType(const TObject* Instance, const AnsiString& PropName, TTypeKind Kind) {
  return PropType(Instance, PropName) == Kind;
}

// --- ordinal ---------------------------------------------------------------

Int64 GetOrdProp(TObject* Instance, PPropInfo PropInfo) {
  // The -1 for a null argument, and for an unknown name in the overload below, cannot be told from
  // a property whose value is -1.
  if (!Usable(Instance, PropInfo)) return -1;
  TTypeKind k = PropInfo->Kind();
  if (IsOrdinalKind(k) && PropInfo->GetOrd) return PropInfo->GetOrd(Instance);
  // An object property is returned as its address, which SetOrdProp turns back into a pointer.
  if (k == tkClass && PropInfo->GetObj)
    return static_cast<Int64>(reinterpret_cast<std::intptr_t>(PropInfo->GetObj(Instance)));
  InvalidType(PropInfo);
}

void SetOrdProp(TObject* Instance, PPropInfo PropInfo, Int64 Value) {
  if (!Usable(Instance, PropInfo)) return;
  TTypeKind k = PropInfo->Kind();
  if (IsOrdinalKind(k)) {
    // A property without a setter is read-only, and writing to it is silently ignored. The other
    // typed setters do the same, whereas a missing getter raises.
    if (PropInfo->SetOrd) PropInfo->SetOrd(Instance, Value);
    return;
  }
  if (k == tkClass) {
    if (PropInfo->SetObj)
      PropInfo->SetObj(Instance, reinterpret_cast<TObject*>(static_cast<std::intptr_t>(Value)));
    return;
  }
  InvalidType(PropInfo);
}

Int64 GetOrdProp(TObject* Instance, const AnsiString& PropName) {
  Target t = Resolve(Instance, PropName);
  return t ? GetOrdProp(t.obj, t.prop) : -1;
}

void SetOrdProp(TObject* Instance, const AnsiString& PropName, Int64 Value) {
  Target t = Resolve(Instance, PropName);
  if (t) SetOrdProp(t.obj, t.prop, Value);
}

AnsiString GetEnumProp(TObject* Instance, const AnsiString& PropName) {
  Target t = Resolve(Instance, PropName);
  if (!t) return {};
  if (t.prop->Kind() != tkEnumeration) InvalidType(t.prop);
  return GetEnumName(t.prop->PropType(), GetOrdProp(t.obj, t.prop));
}

void SetEnumProp(TObject* Instance, const AnsiString& PropName, const AnsiString& Value) {
  Target t = Resolve(Instance, PropName);
  if (!t) return;
  if (t.prop->Kind() != tkEnumeration) InvalidType(t.prop);
  Int64 v = GetEnumValue(t.prop->PropType(), Value);
  // A negative result can mean "not found" or be a real element of an enumeration that starts
  // below zero. Turning v back into a name settles it: with MinValue -1, the first element gives
  // -1 and its name matches Value, so it is accepted, while an unknown name does not match and
  // raises.
  if (v < 0 && !SameIdent(GetEnumName(t.prop->PropType(), v), Value))
    throw EPropertyError("Invalid property value " + Value + " for " + t.prop->Name);
  SetOrdProp(t.obj, t.prop, v);
}

// --- sets ------------------------------------------------------------------

AnsiString GetSetProp(TObject* Instance, const AnsiString& PropName, bool Brackets) {
  Target t = Resolve(Instance, PropName);
  if (!t) return {};
  if (t.prop->Kind() != tkSet) InvalidType(t.prop);
  // The set travels as an Int64 whose bit n stands for the element with ordinal n, the same layout
  // as Set::Bits.
  return SetToString(t.prop->PropType(), GetOrdProp(t.obj, t.prop), Brackets);
}

void SetSetProp(TObject* Instance, const AnsiString& PropName, const AnsiString& Value) {
  Target t = Resolve(Instance, PropName);
  if (!t) return;
  if (t.prop->Kind() != tkSet) InvalidType(t.prop);
  SetOrdProp(t.obj, t.prop, StringToSet(t.prop->PropType(), Value));
}

namespace {

// Bit of the element named Element in the set property, or -1.
int SetElementBit(const Target& t, const AnsiString& Element) {
  if (!t || t.prop->Kind() != tkSet) return -1;
  Int64 v = GetEnumValue(ElementType(t.prop->PropType()), Element);
  // An ordinal outside 0..63 has no bit in the mask, and shifting by it would be undefined.
  // Callers read -1 as "no such element" and do nothing.
  return (v >= 0 && v < 64) ? static_cast<int>(v) : -1;
}

}  // namespace

bool SetPropContains(TObject* Instance, const AnsiString& PropName, const AnsiString& Element) {
  Target t = Resolve(Instance, PropName);
  int bit = SetElementBit(t, Element);
  if (bit < 0) return false;
  return (static_cast<UInt64>(GetOrdProp(t.obj, t.prop)) >> bit) & 1u;
}

// Reads the whole set, adds one bit and writes it back through the property's setter, which is
// called even if the element was already in. With bits 0 and 2 set (5), including element 1 gives
// 5 | 2 = 7.
void IncludeSetElement(TObject* Instance, const AnsiString& PropName, const AnsiString& Element) {
  Target t = Resolve(Instance, PropName);
  int bit = SetElementBit(t, Element);
  if (bit < 0) return;
  UInt64 v = static_cast<UInt64>(GetOrdProp(t.obj, t.prop));
  // The 1 must be 64 bits wide, as a plain int could not be shifted to the elements from 32 up.
  SetOrdProp(t.obj, t.prop, static_cast<Int64>(v | (UInt64{1} << bit)));
}

void ExcludeSetElement(TObject* Instance, const AnsiString& PropName, const AnsiString& Element) {
  Target t = Resolve(Instance, PropName);
  int bit = SetElementBit(t, Element);
  if (bit < 0) return;
  UInt64 v = static_cast<UInt64>(GetOrdProp(t.obj, t.prop));
  // Clears the one bit and keeps the rest: 7 & ~2 = 5 for element 1.
  SetOrdProp(t.obj, t.prop, static_cast<Int64>(v & ~(UInt64{1} << bit)));
}

// --- strings ---------------------------------------------------------------

AnsiString GetStrProp(TObject* Instance, PPropInfo PropInfo) {
  if (!Usable(Instance, PropInfo)) return {};
  // A string property without a getter is treated like a wrong kind and raises, since there is no
  // value to return.
  if (PropInfo->Kind() != tkString || !PropInfo->GetStr) InvalidType(PropInfo);
  return PropInfo->GetStr(Instance);
}

void SetStrProp(TObject* Instance, PPropInfo PropInfo, const AnsiString& Value) {
  if (!Usable(Instance, PropInfo)) return;
  if (PropInfo->Kind() != tkString) InvalidType(PropInfo);
  if (PropInfo->SetStr) PropInfo->SetStr(Instance, Value);
}

AnsiString GetStrProp(TObject* Instance, const AnsiString& PropName) {
  Target t = Resolve(Instance, PropName);
  return t ? GetStrProp(t.obj, t.prop) : AnsiString();
}

void SetStrProp(TObject* Instance, const AnsiString& PropName, const AnsiString& Value) {
  Target t = Resolve(Instance, PropName);
  if (t) SetStrProp(t.obj, t.prop, Value);
}

// --- floats ----------------------------------------------------------------

Extended GetFloatProp(TObject* Instance, PPropInfo PropInfo) {
  if (!Usable(Instance, PropInfo)) return 0;
  if (PropInfo->Kind() != tkFloat || !PropInfo->GetFloat) InvalidType(PropInfo);
  return PropInfo->GetFloat(Instance);
}

void SetFloatProp(TObject* Instance, PPropInfo PropInfo, Extended Value) {
  if (!Usable(Instance, PropInfo)) return;
  if (PropInfo->Kind() != tkFloat) InvalidType(PropInfo);
  if (PropInfo->SetFloat) PropInfo->SetFloat(Instance, Value);
}

Extended GetFloatProp(TObject* Instance, const AnsiString& PropName) {
  Target t = Resolve(Instance, PropName);
  return t ? GetFloatProp(t.obj, t.prop) : 0;
}

void SetFloatProp(TObject* Instance, const AnsiString& PropName, Extended Value) {
  Target t = Resolve(Instance, PropName);
  if (t) SetFloatProp(t.obj, t.prop, Value);
}

// --- objects ---------------------------------------------------------------

TObject* GetObjectProp(TObject* Instance, PPropInfo PropInfo) {
  if (!Usable(Instance, PropInfo)) return nullptr;
  if (PropInfo->Kind() != tkClass || !PropInfo->GetObj) InvalidType(PropInfo);
  // Null is a normal result here and means that the property holds no object.
  return PropInfo->GetObj(Instance);
}

void SetObjectProp(TObject* Instance, PPropInfo PropInfo, TObject* Value) {
  if (!Usable(Instance, PropInfo)) return;
  if (PropInfo->Kind() != tkClass) InvalidType(PropInfo);
  if (PropInfo->SetObj) PropInfo->SetObj(Instance, Value);
}

TObject* GetObjectProp(TObject* Instance, const AnsiString& PropName) {
  Target t = Resolve(Instance, PropName);
  return t ? GetObjectProp(t.obj, t.prop) : nullptr;
}

void SetObjectProp(TObject* Instance, const AnsiString& PropName, TObject* Value) {
  Target t = Resolve(Instance, PropName);
  if (t) SetObjectProp(t.obj, t.prop, Value);
}

// --- methods ---------------------------------------------------------------

TMethod GetMethodProp(TObject* Instance, PPropInfo PropInfo) {
  if (!Usable(Instance, PropInfo)) return {};
  if (PropInfo->Kind() != tkMethod || !PropInfo->GetMeth) InvalidType(PropInfo);
  // The returned method may be unassigned, so test it before use.
  return PropInfo->GetMeth(Instance);
}

void SetMethodProp(TObject* Instance, PPropInfo PropInfo, const TMethod& Value) {
  if (!Usable(Instance, PropInfo)) return;
  if (PropInfo->Kind() != tkMethod) InvalidType(PropInfo);
  if (PropInfo->SetMeth) PropInfo->SetMeth(Instance, Value);
}

TMethod GetMethodProp(TObject* Instance, const AnsiString& PropName) {
  Target t = Resolve(Instance, PropName);
  return t ? GetMethodProp(t.obj, t.prop) : TMethod{};
}

void SetMethodProp(TObject* Instance, const AnsiString& PropName, const TMethod& Value) {
  Target t = Resolve(Instance, PropName);
  if (t) SetMethodProp(t.obj, t.prop, Value);
}

// --- storing ---------------------------------------------------------------

bool IsStoredProp(TObject* Instance, PPropInfo PropInfo) {
  if (!Usable(Instance, PropInfo)) return false;
  // A per-object StoredProc takes precedence over the fixed StoredConst flag.
  return PropInfo->StoredProc ? PropInfo->StoredProc(Instance) : PropInfo->StoredConst;
}

// NoDefault marks a property without a default. Otherwise a default computed for this object comes
// before the constant in the record.
Int64 DefaultOrd(TObject* Instance, PPropInfo PropInfo) {
  if (!Usable(Instance, PropInfo) || !PropInfo->HasDefault()) return NoDefault;
  return PropInfo->DefaultOrdOf ? PropInfo->DefaultOrdOf(Instance) : PropInfo->Default;
}

AnsiString DefaultText(TObject* Instance, PPropInfo PropInfo) {
  if (!Usable(Instance, PropInfo)) return {};
  if (PropInfo->DefaultTextOf) return PropInfo->DefaultTextOf(Instance);
  // A null DefaultText means an empty default; the fallback is needed because a string must not be
  // built from a null pointer.
  return PropInfo->DefaultText ? PropInfo->DefaultText : "";
}

// Tells whether the current value equals the default. An ordinal property without a declared
// default is never at its default, so even 0 counts as changed. A string without one is compared
// with the empty text, and object and method properties are at their default when null or
// unassigned.
bool IsDefaultPropValue(TObject* Instance, PPropInfo PropInfo) {
  if (!Usable(Instance, PropInfo)) return true;
  switch (PropInfo->Kind()) {
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkSet:
    case tkInt64:
      return PropInfo->HasDefault() && GetOrdProp(Instance, PropInfo) == DefaultOrd(Instance, PropInfo);
    case tkFloat:
      // The comparison is exact, with no tolerance for rounding.
      return GetFloatProp(Instance, PropInfo) == PropInfo->DefaultFloat;
    case tkString:
      return GetStrProp(Instance, PropInfo) == DefaultText(Instance, PropInfo);
    case tkClass:
      return GetObjectProp(Instance, PropInfo) == nullptr;
    case tkMethod:
      return !GetMethodProp(Instance, PropInfo);
    default:
      return true;
  }
}

// --- enumeration and set names ---------------------------------------------

AnsiString GetEnumName(PTypeInfo TypeInfo, Int64 Value) {
  if (!TypeInfo) return {};
  // Integer types have no names, so the decimal text stands in for one.
  if (TypeInfo->Kind == tkInteger || TypeInfo->Kind == tkInt64) return std::to_string(Value);
  if (TypeInfo->Kind != tkEnumeration) return {};
  // Names are stored from MinValue on, so with MinValue 1 the value 3 is found at index 2. Values
  // outside the list give an empty string.
  Int64 i = Value - TypeInfo->MinValue;
  if (i < 0 || i >= static_cast<Int64>(TypeInfo->EnumNames.size())) return {};
  return TypeInfo->EnumNames[static_cast<std::size_t>(i)];
}

// Ignores ASCII case. The result is the ordinal, not the index in the list. Since -1 also means
// "not found", callers whose enumeration may go below zero need a further test, as in SetEnumProp.
Int64 GetEnumValue(PTypeInfo TypeInfo, const AnsiString& Name) {
  if (!TypeInfo || TypeInfo->Kind != tkEnumeration) return -1;
  for (std::size_t i = 0; i < TypeInfo->EnumNames.size(); ++i)
    if (SameIdent(TypeInfo->EnumNames[i], Name)) return TypeInfo->MinValue + static_cast<Int64>(i);
  return -1;
}

// Writes elements in ordinal order: bits 5 with the names ssShift, ssAlt, ssCtrl give
// "[ssShift,ssCtrl]" with brackets. Bits that have no name are left out.
AnsiString SetToString(PTypeInfo TypeInfo, Int64 Value, bool Brackets) {
  const TTypeInfo* elem = ElementType(TypeInfo);
  AnsiString out;
  UInt64 bits = static_cast<UInt64>(Value);
  if (elem) {
    for (std::size_t i = 0; i < elem->EnumNames.size(); ++i) {
      Int64 v = elem->MinValue + static_cast<Int64>(i);
      // The range tests come first because a shift by a negative count or by 64 and more is
      // undefined.
      if (v < 0 || v >= 64 || !((bits >> v) & 1u)) continue;
      if (!out.empty()) out += ',';
      out += elem->EnumNames[i];
    }
  }
  return Brackets ? "[" + out + "]" : out;
}

// Reads what SetToString writes, with or without brackets and with blanks around names. "[ssShift,
// ssCtrl]" becomes 1 | 4 = 5, and "" or "[]" gives the empty set. Repeated names do no harm, as
// their bits are or-ed.
Int64 StringToSet(PTypeInfo TypeInfo, const AnsiString& Value) {
  const TTypeInfo* elem = ElementType(TypeInfo);
  std::string s = Trim(Value);
  if (!s.empty() && s.front() == '[') {
    if (s.back() != ']') throw EPropertyError("Invalid set value: " + Value);
    s = s.substr(1, s.size() - 2);
  }
  UInt64 bits = 0;
  std::size_t start = 0;
  // The bound includes s.size(), so an empty text and the part after a final comma still get one
  // pass. An empty part raises when a comma follows it (",a"), but is accepted at the end ("a,").
  while (start <= s.size()) {
    std::size_t comma = s.find(',', start);
    std::string name = Trim(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!name.empty()) {
      Int64 v = GetEnumValue(elem, name);
      if (v < 0 || v >= 64) throw EPropertyError("Invalid property element: " + name);
      bits |= UInt64{1} << v;
    } else if (comma != std::string::npos) {
      throw EPropertyError("Invalid set value: " + Value);
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return static_cast<Int64>(bits);
}

// --- handlers --------------------------------------------------------------

TMethod MethodAddress(TObject* Instance, const AnsiString& Name) {
  if (!Instance) return {};
  for (TClass c = Instance->ClassType(); c; c = c->Parent) {
    if (!c->Data) continue;
    for (const TMethodEntry& m : c->Data->Methods)
      if (SameIdent(m.Name, Name)) return TMethod{m.Code, m.Adjust(Instance)};
  }
  return {};
}

// The reverse of MethodAddress. It compares Code and ignores Data, so a handler bound to another
// object is still named if Instance's class or an ancestor registered that function.
AnsiString MethodName(const TObject* Instance, const TMethod& Method) {
  if (!Instance || !Method.Code) return {};
  for (TClass c = Instance->ClassType(); c; c = c->Parent) {
    if (!c->Data) continue;
    for (const TMethodEntry& m : c->Data->Methods)
      if (m.Code == Method.Code) return m.Name;
  }
  return {};
}

// Nothing to prepare, since the registry comes into being on first use.
void Initialization() {}

void Finalization() {
  // From here on, property records obtained earlier must not be used, and lookups find nothing
  // until classes are registered again.
  ClearRegistry();
}

}  // namespace Typinfo
