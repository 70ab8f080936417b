// Published properties by name: per class, its properties in order (name,
// kind, getter, setter, default, stored), enumeration and set names, the
// class factory and the event handlers a form publishes by method name.
//
// Registration (from a unit's Initialization, never from static constructors):
//
//   Typinfo::RegisterEnum<TAlign>("TAlign", {"alNone", "alTop", ...});
//   Typinfo::Register<TButton>()                     // name, parent: MX_CLASS
//       .Prop("Caption", &TButton::GetCaption, &TButton::SetCaption)
//       .Prop("Default", &TButton::GetDefault, &TButton::SetDefault).Default(0)
//       .Prop("Font", &TButton::GetFont, &TButton::SetFont)
//       .Prop("OnClick", &TButton::OnClick)          // a data member: get and set
//       .Inherit("TabStop").Default(1);              // redeclared inherited one
//   Typinfo::Register<TFM_Kennwort>()
//       .Method<&TFM_Kennwort::Bt_OkClick>("Bt_OkClick");
//
// Register from a static member function (or a friend) of the class when the
// accessors are private. The value type of a property comes from its getter: bool, integers, enums,
// Set<E>, floating point, AnsiString, pointers to TObject classes, Event<Sig>.
// Properties of parents come through the parent's registration; look-up is
// case-insensitive. A missing property reads as -1 / "" / 0 / nil and writing
// it does nothing. Paths reach nested objects: "Font.Style".
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "classlib/rtl/Classes.h"
#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/System.h"

namespace Typinfo {

enum TTypeKind {
  tkUnknown,
  tkInteger,
  tkChar,
  tkEnumeration,
  tkFloat,
  tkString,
  tkSet,
  tkClass,
  tkMethod,
  tkInt64
};

enum TFloatType { ftSingle, ftDouble, ftExtended };

struct TTypeInfo {
  TTypeKind Kind = tkUnknown;
  AnsiString Name;
  // tkEnumeration: value MinValue + i is named EnumNames[i].
  std::vector<AnsiString> EnumNames;
  Integer MinValue = 0;
  // tkSet: the element type.
  const TTypeInfo* (*CompTypeFn)() = nullptr;
  const TTypeInfo* CompType() const { return CompTypeFn ? CompTypeFn() : nullptr; }
  // tkClass
  TClass ClassType = nullptr;
  // tkMethod: identity of the handler signature.
  const void* MethodSignature = nullptr;
  // tkFloat
  TFloatType FloatType = ftDouble;
  // tkInteger/tkChar: whether the ordinal is unsigned.
  bool Unsigned = false;

  Integer MaxValue() const { return MinValue + static_cast<Integer>(EnumNames.size()) - 1; }
};

using PTypeInfo = const TTypeInfo*;

// Marks an ordinal property without default: always stored.
inline constexpr Int64 NoDefault = INT64_MIN;

// A property accessor: a small trivially copyable callable kept in place.
// Registration makes hundreds of these per unit; std::function's per-type
// manager (copy, destroy, type query) made up much of the generated code.
template <class Sig>
class TPropFn;

template <class R, class... A>
class TPropFn<R(A...)> {
 public:
  TPropFn() = default;
  TPropFn(std::nullptr_t) {}
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TPropFn> &&
                                              !std::is_same_v<std::decay_t<F>, std::nullptr_t>>>
  TPropFn(F f) {
    static_assert(std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>,
                  "accessor must be trivially copyable");
    static_assert(sizeof(F) <= sizeof(store_) && alignof(F) <= alignof(Store), "accessor too large");
    new (store_) F(f);
    call_ = [](const void* self, A... args) -> R {
      return (*static_cast<const F*>(self))(static_cast<A>(args)...);
    };
  }
  TPropFn& operator=(std::nullptr_t) {
    call_ = nullptr;
    return *this;
  }
  explicit operator bool() const { return call_ != nullptr; }
  R operator()(A... args) const { return call_(store_, static_cast<A>(args)...); }

 private:
  struct alignas(alignof(std::max_align_t)) Store {
    unsigned char bytes[4 * sizeof(void*)];
  };
  alignas(Store) unsigned char store_[sizeof(Store)] = {};
  R (*call_)(const void*, A...) = nullptr;
};

struct TPropInfo {
  AnsiString Name;
  const TTypeInfo* (*TypeFn)() = nullptr;
  TClass DeclaringClass = nullptr;
  Int64 Default = NoDefault;
  // The value the constructor gives where it is not Default's 0 / "": the
  // writer leaves out only that value (an emptied string or a zero is then
  // stored). The functions give it per instance (a font whose owner makes it
  // bold, a filter made from the picture formats registered).
  const char* DefaultText = nullptr;
  Extended DefaultFloat = 0;
  bool StoredConst = true;
  TPropFn<AnsiString(TObject*)> DefaultTextOf;
  TPropFn<Int64(TObject*)> DefaultOrdOf;
  TPropFn<bool(TObject*)> StoredProc;

  TPropFn<Int64(TObject*)> GetOrd;
  TPropFn<void(TObject*, Int64)> SetOrd;
  TPropFn<Extended(TObject*)> GetFloat;
  TPropFn<void(TObject*, Extended)> SetFloat;
  TPropFn<AnsiString(TObject*)> GetStr;
  TPropFn<void(TObject*, const AnsiString&)> SetStr;
  TPropFn<TObject*(TObject*)> GetObj;
  TPropFn<void(TObject*, TObject*)> SetObj;
  TPropFn<TMethod(TObject*)> GetMeth;
  TPropFn<void(TObject*, const TMethod&)> SetMeth;

  const TTypeInfo* PropType() const { return TypeFn ? TypeFn() : nullptr; }
  TTypeKind Kind() const;
  bool Writable() const { return SetOrd || SetFloat || SetStr || SetObj || SetMeth; }
  bool HasDefault() const { return Default != NoDefault; }
};

using PPropInfo = const TPropInfo*;

struct TMethodEntry {
  AnsiString Name;
  const TMethodCode* Code;
  void* (*Adjust)(TObject*);  // the object as the handler's class, for TMethod::Data
};

using TComponentFactory = TComponent* (*)(TComponent* owner);
using TItemFactory = TCollectionItem* (*)(TCollection* collection);
using TObjectFactory = TObject* (*)();

struct TClassData {
  TClass Class = nullptr;
  std::vector<std::unique_ptr<TPropInfo>> Props;  // own and redeclared, in order
  std::vector<TMethodEntry> Methods;
  TComponentFactory ComponentFactory = nullptr;
  TItemFactory ItemFactory = nullptr;
  TObjectFactory ObjectFactory = nullptr;
};

// ---------------------------------------------------------------------------
// Type information for C++ types.
template <class T, class = void>
struct TypeInfoOf;

template <class T>
const TTypeInfo* TypeInfo() {
  return TypeInfoOf<std::remove_cv_t<T>>::Get();
}

namespace detail {
const TTypeInfo* BooleanType();
const TTypeInfo* StringType();
template <class E>
TTypeInfo& EnumStorage() {
  static TTypeInfo info{tkEnumeration, "", {}, 0, nullptr, nullptr, nullptr, ftDouble, false};
  return info;
}
}  // namespace detail

template <>
struct TypeInfoOf<bool> {
  static const TTypeInfo* Get() { return detail::BooleanType(); }
};
template <>
struct TypeInfoOf<AnsiString> {
  static const TTypeInfo* Get() { return detail::StringType(); }
};
template <class T>
struct TypeInfoOf<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static const TTypeInfo* Get() {
    static const TTypeInfo info{std::is_same_v<T, char> ? tkChar
                                : sizeof(T) > 4         ? tkInt64
                                                        : tkInteger,
                                std::is_same_v<T, char> ? "Char"
                                : sizeof(T) > 4         ? "Int64"
                                                        : "Integer",
                                {},
                                0,
                                nullptr,
                                nullptr,
                                nullptr,
                                ftDouble,
                                std::is_unsigned_v<T>};
    return &info;
  }
};
template <class T>
struct TypeInfoOf<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static const TTypeInfo* Get() {
    static const TTypeInfo info{
        tkFloat, sizeof(T) == sizeof(float) ? "Single" : sizeof(T) == sizeof(double) ? "Double" : "Extended",
        {},      0,
        nullptr, nullptr,
        nullptr, sizeof(T) == sizeof(float) ? ftSingle : sizeof(T) == sizeof(double) ? ftDouble : ftExtended,
        false};
    return &info;
  }
};
template <class E>
struct TypeInfoOf<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const TTypeInfo* Get() { return &detail::EnumStorage<E>(); }
};
template <class E>
struct TypeInfoOf<Set<E>> {
  static const TTypeInfo* Get() {
    static const TTypeInfo info{tkSet, "", {}, 0, &TypeInfo<E>, nullptr, nullptr, ftDouble, false};
    return &info;
  }
};
template <class C>
struct TypeInfoOf<C*, std::enable_if_t<std::is_base_of_v<TObject, C>>> {
  static const TTypeInfo* Get() {
    static const TTypeInfo info{
        tkClass, C::StaticClass()->Name, {}, 0, nullptr, C::StaticClass(), nullptr, ftDouble, false};
    return &info;
  }
};
template <class Sig>
struct TypeInfoOf<Event<Sig>> {
  static const TTypeInfo* Get() {
    static const TTypeInfo info{tkMethod, "",   {}, 0, nullptr, nullptr, Event<Sig>::SignatureId(),
                                ftDouble, false};
    return &info;
  }
};

// Names the values MinValue.. of an enumeration; names are its identifiers.
template <class E>
const TTypeInfo* RegisterEnum(const char* typeName, std::initializer_list<const char*> names,
                              Integer minValue = 0) {
  TTypeInfo& info = detail::EnumStorage<E>();
  info.Name = typeName;
  info.EnumNames.assign(names.begin(), names.end());
  info.MinValue = minValue;
  return &info;
}

// ---------------------------------------------------------------------------
// Registry access
TClassData& ClassDataFor(TMetaClass* cls);  // creates the record
const TClassData* GetClassData(TClass cls);
// Forgets every registration (class names, factories, properties, handlers).
void ClearRegistry();
// Every class that has a record, in the order of registration.
std::vector<TClass> RegisteredClasses();

// All properties of a class, inherited ones first, redeclared ones in the
// place of the inherited one.
std::vector<PPropInfo> GetPropList(TClass cls);
std::vector<PPropInfo> GetPropList(const TObject* Instance);
PPropInfo GetPropInfo(TClass cls, const AnsiString& PropName);
// Instance variant: PropName may be a path ("Font.Style").
PPropInfo GetPropInfo(const TObject* Instance, const AnsiString& PropName);
bool HasProperty(const TObject* Instance, const AnsiString& PropName);
inline bool IsPublishedProp(const TObject* Instance, const AnsiString& PropName) {
  return HasProperty(Instance, PropName);
}
// tkUnknown for a missing property.
TTypeKind PropType(const TObject* Instance, const AnsiString& PropName);
bool PropIsType(const TObject* Instance, const AnsiString& PropName, TTypeKind Kind);

// The overloads taking a PPropInfo need an Instance of the class the record
// belongs to (EPropertyError otherwise); a null record acts as missing.

// Ordinal: integer, char, enumeration, Boolean, set (bits). Missing: -1.
Int64 GetOrdProp(TObject* Instance, const AnsiString& PropName);
void SetOrdProp(TObject* Instance, const AnsiString& PropName, Int64 Value);
Int64 GetOrdProp(TObject* Instance, PPropInfo PropInfo);
void SetOrdProp(TObject* Instance, PPropInfo PropInfo, Int64 Value);

// Enumeration by identifier. Missing property: "". Unknown identifier:
// EPropertyError.
AnsiString GetEnumProp(TObject* Instance, const AnsiString& PropName);
void SetEnumProp(TObject* Instance, const AnsiString& PropName, const AnsiString& Value);

// Set as "elem1,elem2" (Brackets: "[elem1,elem2]"). Missing property: "".
AnsiString GetSetProp(TObject* Instance, const AnsiString& PropName, bool Brackets = false);
void SetSetProp(TObject* Instance, const AnsiString& PropName, const AnsiString& Value);
// Set membership by element name. Missing property or element: false /
// nothing.
bool SetPropContains(TObject* Instance, const AnsiString& PropName, const AnsiString& Element);
void IncludeSetElement(TObject* Instance, const AnsiString& PropName, const AnsiString& Element);
void ExcludeSetElement(TObject* Instance, const AnsiString& PropName, const AnsiString& Element);

AnsiString GetStrProp(TObject* Instance, const AnsiString& PropName);
void SetStrProp(TObject* Instance, const AnsiString& PropName, const AnsiString& Value);
AnsiString GetStrProp(TObject* Instance, PPropInfo PropInfo);
void SetStrProp(TObject* Instance, PPropInfo PropInfo, const AnsiString& Value);

Extended GetFloatProp(TObject* Instance, const AnsiString& PropName);
void SetFloatProp(TObject* Instance, const AnsiString& PropName, Extended Value);
Extended GetFloatProp(TObject* Instance, PPropInfo PropInfo);
void SetFloatProp(TObject* Instance, PPropInfo PropInfo, Extended Value);

// Missing property: nil. Setting an object of the wrong class raises
// EPropertyError.
TObject* GetObjectProp(TObject* Instance, const AnsiString& PropName);
void SetObjectProp(TObject* Instance, const AnsiString& PropName, TObject* Value);
TObject* GetObjectProp(TObject* Instance, PPropInfo PropInfo);
void SetObjectProp(TObject* Instance, PPropInfo PropInfo, TObject* Value);

// Method (event) properties. Missing: an empty TMethod. Setting a handler of
// another signature raises EPropertyError; an empty TMethod clears.
TMethod GetMethodProp(TObject* Instance, const AnsiString& PropName);
void SetMethodProp(TObject* Instance, const AnsiString& PropName, const TMethod& Value);
TMethod GetMethodProp(TObject* Instance, PPropInfo PropInfo);
void SetMethodProp(TObject* Instance, PPropInfo PropInfo, const TMethod& Value);

// Whether the writer should store the property (its stored flag or function).
bool IsStoredProp(TObject* Instance, PPropInfo PropInfo);
// Whether the current value equals the registered default (ordinals with a
// default, strings equal to their default text or empty, zero floats, nil
// objects and methods).
bool IsDefaultPropValue(TObject* Instance, PPropInfo PropInfo);
// The default of Instance's property (DefaultOf, else the registered one);
// an ordinal without a default gives NoDefault.
Int64 DefaultOrd(TObject* Instance, PPropInfo PropInfo);
AnsiString DefaultText(TObject* Instance, PPropInfo PropInfo);

// Enumerations. GetEnumName of a value out of range gives ""; GetEnumValue
// of an unknown name gives -1 (names compare case-insensitively).
AnsiString GetEnumName(PTypeInfo TypeInfo, Int64 Value);
Int64 GetEnumValue(PTypeInfo TypeInfo, const AnsiString& Name);
// Sets: TypeInfo is the set type (or its element type).
AnsiString SetToString(PTypeInfo TypeInfo, Int64 Value, bool Brackets = false);
// Accepts "a,b", "[a, b]", "[]"; an unknown element raises EPropertyError.
Int64 StringToSet(PTypeInfo TypeInfo, const AnsiString& Value);

// Event handlers published by name (form methods). MethodAddress gives the
// handler bound to Instance, or an empty TMethod. MethodName gives the name
// under which Instance's class (or a parent) publishes Method.Code, or "".
TMethod MethodAddress(TObject* Instance, const AnsiString& Name);
AnsiString MethodName(const TObject* Instance, const TMethod& Method);

// ---------------------------------------------------------------------------
// Registration builder.
namespace detail {

template <class V>
struct PropKind {
  static constexpr bool Ordinal = std::is_integral_v<V> || std::is_enum_v<V> || IsSet<V>::value;
  static constexpr bool Float = std::is_floating_point_v<V>;
  static constexpr bool String = std::is_same_v<V, AnsiString>;
  static constexpr bool Object = std::is_pointer_v<V> && std::is_base_of_v<TObject, std::remove_pointer_t<V>>;
  static constexpr bool Method = IsEvent<V>::value;
};

template <class V>
Int64 ToOrd(const V& v) {
  if constexpr (IsSet<V>::value)
    return static_cast<Int64>(v.Bits());
  else
    return static_cast<Int64>(v);
}

void CheckEnumRange(const TTypeInfo* info, Int64 value, const char* propName);
[[noreturn]] void OrdOutOfRange(const char* propName);
// The name kept for the life of the process: accessors carry it for errors.
const char* InternName(const AnsiString& name);

template <class V>
V FromOrd(Int64 v, const char* propName) {
  if constexpr (IsSet<V>::value) {
    return V::FromBits(static_cast<UInt64>(v));
  } else if constexpr (std::is_same_v<V, bool>) {
    return v != 0;
  } else if constexpr (std::is_enum_v<V>) {
    CheckEnumRange(TypeInfo<V>(), v, propName);
    return static_cast<V>(v);
  } else if constexpr (sizeof(V) < 4 && !std::is_same_v<V, char>) {
    // A byte or word property does not take a value it would cut short.
    if (v < std::numeric_limits<V>::min() || v > std::numeric_limits<V>::max()) OrdOutOfRange(propName);
    return static_cast<V>(v);
  } else {
    return static_cast<V>(v);
  }
}

[[noreturn]] void WrongObjectClass(const char* propName, const TObject* value);
[[noreturn]] void WrongMethodSignature(const char* propName);

template <class T, class V, class S>
void CallSetter(const S& setter, TObject* obj, V&& value) {
  T* self = static_cast<T*>(obj);
  if constexpr (std::is_member_object_pointer_v<S>)
    std::invoke(setter, self) = std::forward<V>(value);
  else
    std::invoke(setter, self, std::forward<V>(value));
}

}  // namespace detail

template <class T>
class TClassBuilder {
 public:
  explicit TClassBuilder(TClassData& data) : data_(&data) {}

  // Property with getter and setter. Each may be a member function, a data
  // member or a callable taking T*; the setter may be nullptr (read-only).
  template <class G, class S>
  TClassBuilder& Prop(const char* name, G getter, S setter) {
    using V = std::remove_cvref_t<std::invoke_result_t<const G&, T*>>;
    using K = detail::PropKind<V>;
    static_assert(K::Ordinal || K::Float || K::String || K::Object || K::Method, "unsupported property type");
    auto prop = NewProp(name);
    prop->TypeFn = &TypeInfo<V>;
    constexpr bool hasSetter = !std::is_same_v<S, std::nullptr_t>;
    if constexpr (K::Ordinal) {
      prop->GetOrd = [getter](TObject* o) {
        return detail::ToOrd<V>(std::invoke(getter, static_cast<T*>(o)));
      };
      if constexpr (hasSetter)
        prop->SetOrd = [setter, pname = detail::InternName(prop->Name)](TObject* o, Int64 v) {
          detail::CallSetter<T>(setter, o, detail::FromOrd<V>(v, pname));
        };
    } else if constexpr (K::Float) {
      prop->GetFloat = [getter](TObject* o) {
        return static_cast<Extended>(std::invoke(getter, static_cast<T*>(o)));
      };
      if constexpr (hasSetter)
        prop->SetFloat = [setter](TObject* o, Extended v) {
          detail::CallSetter<T>(setter, o, static_cast<V>(v));
        };
    } else if constexpr (K::String) {
      prop->GetStr = [getter](TObject* o) -> AnsiString { return std::invoke(getter, static_cast<T*>(o)); };
      if constexpr (hasSetter)
        prop->SetStr = [setter](TObject* o, const AnsiString& v) {
          detail::CallSetter<T>(setter, o, AnsiString(v));
        };
    } else if constexpr (K::Object) {
      using C = std::remove_pointer_t<V>;
      prop->GetObj = [getter](TObject* o) -> TObject* { return std::invoke(getter, static_cast<T*>(o)); };
      if constexpr (hasSetter)
        prop->SetObj = [setter, pname = detail::InternName(prop->Name)](TObject* o, TObject* v) {
          if (v && !v->InheritsFrom(C::StaticClass())) detail::WrongObjectClass(pname, v);
          detail::CallSetter<T>(setter, o, static_cast<C*>(v));
        };
    } else {
      prop->GetMeth = [getter](TObject* o) -> TMethod {
        return std::invoke(getter, static_cast<T*>(o)).Method();
      };
      if constexpr (hasSetter)
        prop->SetMeth = [setter, pname = detail::InternName(prop->Name)](TObject* o, const TMethod& m) {
          if (!V::Accepts(m)) detail::WrongMethodSignature(pname);
          detail::CallSetter<T>(setter, o, V::FromMethod(m));
        };
    }
    return *this;
  }

  // Property read and written through one data member.
  template <class M, class C>
  TClassBuilder& Prop(const char* name, M C::*field) {
    static_assert(!std::is_function_v<M>, "use Prop(name, getter, setter)");
    return Prop(name, field, field);
  }

  // Attributes of the property added last.
  TClassBuilder& Default(Int64 value) {
    Last().Default = value;
    return *this;
  }
  TClassBuilder& DefaultText(const char* text) {
    Last().DefaultText = text;
    return *this;
  }
  TClassBuilder& DefaultFloat(Extended value) {
    Last().DefaultFloat = value;
    return *this;
  }
  // The default of the instance: a string for a string property, else an ordinal.
  template <class F>
  TClassBuilder& DefaultOf(F defaultOf) {
    using V = std::remove_cvref_t<std::invoke_result_t<const F&, T*>>;
    if constexpr (std::is_same_v<V, AnsiString>)
      Last().DefaultTextOf = [defaultOf](TObject* o) -> AnsiString {
        return std::invoke(defaultOf, static_cast<T*>(o));
      };
    else
      Last().DefaultOrdOf = [defaultOf](TObject* o) -> Int64 {
        return detail::ToOrd<V>(std::invoke(defaultOf, static_cast<T*>(o)));
      };
    return *this;
  }
  TClassBuilder& NoDefault() {
    Last().Default = Typinfo::NoDefault;
    return *this;
  }
  TClassBuilder& Stored(bool stored) {
    Last().StoredConst = stored;
    Last().StoredProc = nullptr;
    return *this;
  }
  template <class F>
  TClassBuilder& Stored(F isStored) {
    Last().StoredProc = [isStored](TObject* o) -> bool { return std::invoke(isStored, static_cast<T*>(o)); };
    return *this;
  }

  // Redeclares an inherited property here (to change its default or stored
  // flag); raises EPropertyError if no parent has it.
  TClassBuilder& Inherit(const char* name);

  // Publishes an event handler by method name.
  template <auto Fn>
  TClassBuilder& Method(const char* name) {
    using C = typename System::detail::MemFn<decltype(Fn)>::Class;
    static_assert(std::is_base_of_v<C, T>, "handler of another class");
    data_->Methods.push_back({name, &System::detail::MethodThunk<Fn>::Code, [](TObject* o) -> void* {
                                return static_cast<void*>(static_cast<C*>(static_cast<T*>(o)));
                              }});
    return *this;
  }

  TClassData& Data() { return *data_; }

 private:
  TPropInfo* NewProp(const char* name);
  TPropInfo& Last();
  TClassData* data_;
};

namespace detail {
TPropInfo* AddProp(TClassData& data, const char* name);
TPropInfo& LastProp(TClassData& data);
void InheritProp(TClassData& data, const char* name);
void RegisterClassName(TClass cls);
}  // namespace detail

template <class T>
TPropInfo* TClassBuilder<T>::NewProp(const char* name) {
  return detail::AddProp(*data_, name);
}
template <class T>
TPropInfo& TClassBuilder<T>::Last() {
  return detail::LastProp(*data_);
}
template <class T>
TClassBuilder<T>& TClassBuilder<T>::Inherit(const char* name) {
  detail::InheritProp(*data_, name);
  return *this;
}

// Registers class T (which declares MX_CLASS(T, Parent)): name lookup,
// factory (a constructor taking TComponent* owner, TCollection* collection,
// or none) and, through the builder, its published properties and handlers.
// Registering a class again starts its record afresh.
template <class T>
TClassBuilder<T> Register() {
  static_assert(std::is_same_v<typename T::ThisClass_, T>, "class lacks MX_CLASS(Name, Parent)");
  TClassData& data = ClassDataFor(&T::ClassInfo);
  data.Props.clear();
  data.Methods.clear();
  data.ComponentFactory = nullptr;
  data.ItemFactory = nullptr;
  data.ObjectFactory = nullptr;
  if constexpr (!std::is_abstract_v<T>) {
    if constexpr (std::is_base_of_v<TComponent, T> && std::is_constructible_v<T, TComponent*>)
      data.ComponentFactory = [](TComponent* owner) -> TComponent* { return new T(owner); };
    else if constexpr (std::is_base_of_v<TCollectionItem, T> && std::is_constructible_v<T, TCollection*>)
      data.ItemFactory = [](TCollection* c) -> TCollectionItem* { return new T(c); };
    else if constexpr (std::is_default_constructible_v<T>)
      data.ObjectFactory = []() -> TObject* { return new T(); };
  }
  detail::RegisterClassName(&T::ClassInfo);
  return TClassBuilder<T>(data);
}

// Start-up list entries.
void Initialization();
void Finalization();

}  // namespace Typinfo
