#pragma once
// The class registry and published properties: what form descriptions read and write.
//
// A class publishes its properties in a public static DeclareProperties whose parameter names
// the class and its parent. The properties come after the parent's, in the order declared;
// declaring a parent's property again replaces it in the parent's position (new default,
// reader or writer). The kind follows from the C++ type of the value:
//   bool -> Boolean; an enum -> enumeration (value names from RegisterEnumNames); TSet<E> -> set;
//   integers -> Integer (Int64 -> Int64); double -> Float; String -> string; TEvent<Sig> ->
//   event; a pointer to a TComponent -> component reference; a TCollection, TStrings or other
//   TPersistent (by pointer, unique_ptr or as a member held by value) -> collection, string
//   list or object property, stored as its sub-properties ("Font.Height = -11").
// Readers and writers are fields (member pointers), methods (getter; Set method taking the
// value) or lambdas taking the object ([](TVelmora& g) { ... }, [](TVelmora& g, bool v) { ... }).
// An object property is read into the object its field holds; its writer (Assign-like) serves
// SetObjectProp-style callers only.
// Storage: with a Default, stored only when the value differs; without, always; events only
// when bound to a published method; references when set; collections and string lists when
// not empty; Stored(false) or Stored(&C::IsXStored) to decide otherwise. Give strings
// Default("") to store them only when not empty.
// Integers narrower than their type (sizes, font heights) say so with Range(min, max): a form
// description holding a value outside is a read error naming the line.
// Integers whose text is an identifier (TColor, TCursor, charsets) say so with Ident("TColor");
// the layer that owns the type registers the names once:
//   RegisterIntegerConsts("TColor", ColorToIdent, IdentToColor);   // or a {value, name} table
//
//   // Header: enums, the class, and the declaration of its published section.
//   enum TExportDelimiter : Byte { Pipe, Comma, Quote };
//   class TVelmora : public TDBGrid {
//    public:
//     explicit TVelmora(TComponent* AOwner);
//     String ClassName() const override { return "TVelmora"; }
//     static void DeclareProperties(TPublished<TVelmora, TDBGrid>& P);
//     ...
//   };
//
//   // Source file:
//   void TVelmora::DeclareProperties(TPublished<TVelmora, TDBGrid>& P) {
//     RegisterEnumNames<TExportDelimiter>({"Pipe", "Comma", "Quote"});
//     P.Property("ScrollBars", &TVelmora::GetScrollBars, &TVelmora::SetScrollBars).Default(ssBoth);
//     P.Property("DefaultDrawing", &TVelmora::FDefaultDrawing).Default(false);  // again: keeps its place
//     P.Property("EditColor", &TVelmora::FEditColor).Ident("TColor");           // no default: always stored
//     P.Property("DefaultRowHeight", &TVelmora::GetDefaultRowHeight, &TVelmora::SetDefaultRowHeight);
//     P.Property("RowSizingAllowed", &TVelmora::FRowSizingAllowed, &TVelmora::SetRowSizingAllowed)
//         .Default(false);
//     P.Property("OnApplyCellAttribute", &TVelmora::FOnApplyCellAttribute);
//     P.Property("LockedFont", &TVelmora::FLockedFont, &TVelmora::SetLockedFont);  // sub-properties
//     P.Property("ExportDelimiter", &TVelmora::FExportDelimiter).Default(Pipe);
//   }
//   VELMORA_REGISTER_CLASS(TVelmora)  // FindClass("TVelmora"), creation by name
//
//   // A form publishes its component fields and its handlers the same way:
//   void TForm1::DeclareProperties(TPublished<TForm1, TForm>& P) {
//     P.Field("Velmora1", &TForm1::Velmora1);   // registers TVelmora too
//     P.Method("FormCreate", &TForm1::FormCreate);
//   }
//
// Binary data (a bitmap's pixels) is a property with a stream reader and writer:
//   P.Binary("Data", &TBitmap::ReadData, &TBitmap::WriteData, &TBitmap::HasData);
//
// Registration: classes named by published fields and the classes of object properties are
// registered with the class that names them; register the rest (collection item classes,
// components made only by name) with VELMORA_REGISTER_CLASS in their source file. A class
// with no DeclareProperties of its own has its parent's published section. Class names are
// the C++ names without namespaces.

#include <any>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Classes.h"

enum TPropKind {
  pkInteger, pkInt64, pkFloat, pkBoolean, pkEnumeration, pkSet, pkString,
  pkObject, pkComponent, pkEvent, pkBinary, pkCollection, pkStrings
};
String PropKindName(TPropKind kind);  // "Integer", "enumeration" ... for messages

class TClassInfo;

// The value names of an enumeration, in ordinal order (also the element names of its sets).
struct TEnumNames {
  String TypeName;
  std::vector<String> Names;
  // The ordinal of Name (case-insensitive), or -1.
  Int64 ValueOf(const String& Name) const;
};
void RegisterEnumNames(std::type_index type, const String& typeName, std::vector<String> names);
const TEnumNames* FindEnumNames(std::type_index type);

// Identifiers of integer values: colour names, cursor names, charsets. Registered by the
// layer that owns the type, looked up by the type's name.
struct TIdentMapEntry {
  Int64 Value;
  String Name;
};
using TIntToIdent = std::function<bool(Int64 value, String& ident)>;
using TIdentToInt = std::function<bool(const String& ident, Int64& value)>;
void RegisterIntegerConsts(const String& typeName, TIdentToInt identToInt, TIntToIdent intToIdent);
void RegisterIntegerConsts(const String& typeName, std::vector<TIdentMapEntry> map);
bool IdentToInt(const String& typeName, const String& ident, Int64& value);
bool IntToIdent(const String& typeName, Int64 value, String& ident);

// A published method of a class (an event handler a form description can name).
struct TMethodInfo {
  String Name;
  std::type_index Signature = typeid(void);
  std::any Binder;  // std::function<TEvent<Sig>(TObject* instance)>
};

// A published component field of a class (a form's `Velmora1`).
struct TFieldInfo {
  String Name;
  String ClassName;
  // Points the field of Instance at Component; false when Component is of another class.
  std::function<bool(TObject* Instance, TComponent* Component)> Bind;
  std::function<TComponent*(TObject* Instance)> Get;
};

// Clears Owner's published fields that hold Component; TComponent::RemoveComponent calls it,
// so a form's field never outlives the component it names.
void ClearPublishedFields(TComponent* Owner, TComponent* Component);

class TPropInfo {
 public:
  TPropInfo(String name, TPropKind kind) : Name(std::move(name)), Kind(kind) {}

  // Storage: Default(v) stores only values other than v; Stored(false) never; Stored(pred)
  // asks the object (the framework's `stored IsXStored`).
  template <class V>
  TPropInfo& Default(V value);
  TPropInfo& NoDefault();
  TPropInfo& Stored(bool value);
  template <class C>
  TPropInfo& Stored(bool (C::*pred)() const) {
    StoredProc = [pred](TObject* o) { return (static_cast<C*>(o)->*pred)(); };
    return *this;
  }
  TPropInfo& Stored(std::function<bool(TObject*)> pred);
  // Integer values written as identifiers of this type when they have one ("clNavy").
  TPropInfo& Ident(const String& identType);
  // Integers the property takes from a form description, within its type's range; values
  // outside are a read error ("sizes 0 to 32767").
  TPropInfo& Range(Int64 min, Int64 max);
  bool HasRange() const { return Ranged; }

  bool HasDefault() const { return OrdDefault || FloatDefault || StrDefault; }
  // EInvalidOperation when a default of the wrong kind is declared (text for a number ...).
  void RequireDefaultKind(bool fits) const;
  // The storage rule for this object's value.
  bool IsStored(TObject* Instance) const;
  bool IsWritable() const;

  String Name;
  TPropKind Kind;
  String TypeName;                       // "Integer", "TColor", "TFont", "TNotifyEvent" ...
  const TEnumNames* Enum = nullptr;      // enumerations and sets
  String IdentType;                      // integers with identifiers
  Int64 MinValue = std::numeric_limits<Int64>::min();
  Int64 MaxValue = std::numeric_limits<Int64>::max();
  bool Ranged = false;  // MinValue and MaxValue narrowed by Range

  // Access, by kind. Ordinals (integers, Booleans, enumerations, sets as their bits):
  std::function<Int64(TObject*)> GetOrd;
  std::function<void(TObject*, Int64)> SetOrd;
  std::function<double(TObject*)> GetFloat;
  std::function<void(TObject*, double)> SetFloat;
  std::function<String(TObject*)> GetStr;
  std::function<void(TObject*, const String&)> SetStr;
  // Objects, collections, string lists and component references:
  std::function<TObject*(TObject*)> GetObject;
  std::function<void(TObject*, TObject*)> SetObject;  // the writer; check AcceptsObject first
  std::function<bool(TObject*)> AcceptsObject;        // whether a value has the property's class
  // Events: the bound method's name ("" when unassigned or bound to no published method).
  std::function<bool(TObject*)> IsAssigned;
  std::function<String(TObject*)> GetMethodName;
  // Binds Instance's event to Root's published method; false when the signatures differ.
  std::function<bool(TObject* Instance, TObject* Root, const TMethodInfo&)> SetMethod;
  std::function<void(TObject*)> ClearMethod;
  // Binary data:
  std::function<void(TObject*, TStream*)> ReadData;
  std::function<void(TObject*, TStream*)> WriteData;
  std::function<bool(TObject*)> HasData;

  std::optional<Int64> OrdDefault;
  std::optional<double> FloatDefault;
  std::optional<String> StrDefault;
  bool StoredFlag = true;
  std::function<bool(TObject*)> StoredProc;
};

class TClassInfo {
 public:
  TClassInfo(String name, std::type_index type) : FName(std::move(name)), FType(type) {}
  TClassInfo(const TClassInfo&) = delete;
  TClassInfo& operator=(const TClassInfo&) = delete;

  const String& Name() const { return FName; }
  std::type_index Type() const { return FType; }
  const TClassInfo* Parent() const { return FParent; }
  bool InheritsFrom(const TClassInfo* other) const;

  // Every published property, the inherited ones first, in stored order.
  const std::vector<const TPropInfo*>& Properties() const { return FProperties; }
  const TPropInfo* FindProperty(const String& name) const;  // case-insensitive
  const std::vector<const TMethodInfo*>& Methods() const { return FMethods; }
  const TMethodInfo* FindMethod(const String& name) const;
  const std::vector<const TFieldInfo*>& Fields() const { return FFields; }
  const TFieldInfo* FindField(const String& name) const;

  bool CanCreate() const { return static_cast<bool>(FFactory); }
  // A new component of this class owned by AOwner; EInvalidOperation if it cannot be made.
  TComponent* CreateComponent(TComponent* AOwner) const;

  // Building (used by TPublished and the registry).
  void InheritFrom(const TClassInfo& parent);
  TPropInfo& AddProperty(std::unique_ptr<TPropInfo> prop);
  void AddMethod(std::unique_ptr<TMethodInfo> method);
  void AddField(std::unique_ptr<TFieldInfo> field);
  void SetFactory(std::function<TComponent*(TComponent*)> factory) { FFactory = std::move(factory); }
  void AddDeferred(std::function<void()> step) { FDeferred.push_back(std::move(step)); }
  void RunDeferred();

 private:
  String FName;
  std::type_index FType;
  const TClassInfo* FParent = nullptr;
  std::vector<std::unique_ptr<TPropInfo>> FOwnProperties;
  std::vector<const TPropInfo*> FProperties;
  std::vector<std::unique_ptr<TMethodInfo>> FOwnMethods;
  std::vector<const TMethodInfo*> FMethods;
  std::vector<std::unique_ptr<TFieldInfo>> FOwnFields;
  std::vector<const TFieldInfo*> FFields;
  std::function<TComponent*(TComponent*)> FFactory;
  std::vector<std::function<void()>> FDeferred;
  bool FDeferredDone = false;
};

// The registry --------------------------------------------------------------------------------

template <class C>
const TClassInfo& ClassInfoOf();
// Makes the class known by name (FindClass) and by type (GetClassInfo of its objects).
template <class C>
const TClassInfo* RegisterClass() { return &ClassInfoOf<C>(); }
#define VELMORA_REGISTER_CLASS_CAT2(a, b) a##b
#define VELMORA_REGISTER_CLASS_CAT(a, b) VELMORA_REGISTER_CLASS_CAT2(a, b)
#define VELMORA_REGISTER_CLASS(C)                                                         \
  static const TClassInfo* const VELMORA_REGISTER_CLASS_CAT(VelmoraRegistered_, __LINE__) = \
      RegisterClass<C>();

const TClassInfo* GetClass(const String& name);   // nullptr when unknown
const TClassInfo* FindClass(const String& name);  // EClassNotFound "Class X not found"
// The class of an object: its own registered class, else the one registered under its
// ClassName; nullptr when neither is registered.
const TClassInfo* GetClassInfo(const TObject* Instance);
// A new component of a registered class (EClassNotFound when unknown).
TComponent* CreateComponentByName(const String& className, TComponent* AOwner);

// Access by property name. A missing or read-only property, or one of another kind, raises
// EInvalidOperation ("Property X does not exist"); a value out of its range EConvertError.
const TPropInfo* GetPropInfo(const TObject* Instance, const String& PropName);
bool IsPublishedProp(const TObject* Instance, const String& PropName);
Int64 GetOrdProp(TObject* Instance, const String& PropName);
void SetOrdProp(TObject* Instance, const String& PropName, Int64 Value);
String GetStrProp(TObject* Instance, const String& PropName);
void SetStrProp(TObject* Instance, const String& PropName, const String& Value);
double GetFloatProp(TObject* Instance, const String& PropName);
void SetFloatProp(TObject* Instance, const String& PropName, double Value);
TObject* GetObjectProp(TObject* Instance, const String& PropName);
// Enumerations by value name, sets as "[a,b]".
String GetEnumProp(TObject* Instance, const String& PropName);
void SetEnumProp(TObject* Instance, const String& PropName, const String& Value);
String GetSetProp(TObject* Instance, const String& PropName);
void SetSetProp(TObject* Instance, const String& PropName, const String& Value);
// Names of an enumeration value / set value and back (EConvertError when a name is unknown).
String GetEnumName(const TEnumNames& names, Int64 value);
Int64 GetEnumValue(const TEnumNames& names, const String& name);
String SetToString(const TEnumNames& names, Int64 bits, bool brackets = true);
Int64 StringToSet(const TEnumNames& names, const String& text);

// The type name of a C++ type, without namespaces ("TVelmora").
String DemangledTypeName(const std::type_info& type);

template <class E>
void RegisterEnumNames(std::vector<String> names, const String& typeName = {}) {
  static_assert(std::is_enum_v<E>, "RegisterEnumNames takes an enumeration type");
  RegisterEnumNames(typeid(E), typeName.empty() ? DemangledTypeName(typeid(E)) : typeName,
                    std::move(names));
}

// Declaration machinery -------------------------------------------------------------------------

namespace typinfo_detail {

template <class T> struct IsTSet : std::false_type {};
template <class E> struct IsTSet<TSet<E>> : std::true_type { using Element = E; };
template <class T> struct IsEvent : std::false_type {};
template <class S> struct IsEvent<TEvent<S>> : std::true_type {};

template <class T> struct IsUniquePtr : std::false_type {};
template <class T, class D> struct IsUniquePtr<std::unique_ptr<T, D>> : std::true_type {};

// Owned objects held by unique_ptr read as plain pointers; everything else as a copy.
template <class T>
auto Unwrap(const T& value) {
  if constexpr (IsUniquePtr<T>::value) return value.get();
  else return T(value);
}

template <class T>
using PointeeOf = std::remove_cv_t<std::remove_pointer_t<T>>;

template <class V>
constexpr TPropKind KindOf() {
  using P = PointeeOf<V>;
  if constexpr (std::is_same_v<V, bool>) return pkBoolean;
  else if constexpr (std::is_enum_v<V>) return pkEnumeration;
  else if constexpr (IsTSet<V>::value) return pkSet;
  else if constexpr (std::is_same_v<V, Int64> || std::is_same_v<V, uint64_t>) return pkInt64;
  else if constexpr (std::is_integral_v<V>) return pkInteger;
  else if constexpr (std::is_floating_point_v<V>) return pkFloat;
  else if constexpr (std::is_same_v<V, String>) return pkString;
  else if constexpr (IsEvent<V>::value) return pkEvent;
  else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<TComponent, P>) return pkComponent;
  else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<TCollection, P>) return pkCollection;
  else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<TStrings, P>) return pkStrings;
  else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<TPersistent, P>) return pkObject;
  else static_assert(sizeof(V) == 0, "this type cannot be a published property");
}

template <class V>
Int64 ToOrd(const V& v) {
  if constexpr (IsTSet<V>::value) return static_cast<Int64>(v.Bits());
  else return static_cast<Int64>(v);
}

template <class V>
V FromOrd(Int64 v) {
  if constexpr (IsTSet<V>::value) return V::FromBits(static_cast<uint64_t>(v));
  else if constexpr (std::is_same_v<V, bool>) return v != 0;
  else return static_cast<V>(v);
}

// Reads the property's value from an object of class C through a field, a getter or a lambda.
template <class C, class R>
auto MakeGetter(R read) {
  if constexpr (std::is_member_object_pointer_v<R>) {
    using M = std::remove_cvref_t<decltype(std::declval<C&>().*read)>;
    if constexpr (std::is_base_of_v<TPersistent, M>)
      return [read](TObject* o) { return &(static_cast<C*>(o)->*read); };  // an object held by value
    else
      return [read](TObject* o) { return Unwrap(static_cast<C*>(o)->*read); };
  } else if constexpr (std::is_member_function_pointer_v<R>) {
    return [read](TObject* o) { return Unwrap((static_cast<C*>(o)->*read)()); };
  } else {
    return [read](TObject* o) { return Unwrap(read(*static_cast<C*>(o))); };
  }
}

// Writes it through a field, a Set method or a lambda; empty for read-only properties.
template <class C, class V, class W>
std::function<void(TObject*, V)> MakeSetter(W write) {
  if constexpr (std::is_null_pointer_v<W>) {
    return {};
  } else if constexpr (std::is_member_object_pointer_v<W>) {
    using M = std::remove_reference_t<decltype(std::declval<C&>().*write)>;
    if constexpr (std::is_assignable_v<M&, V>) {
      return [write](TObject* o, V v) { static_cast<C*>(o)->*write = std::move(v); };
    } else {
      return {};  // an owned object held by unique_ptr: read into, never replaced
    }
  } else if constexpr (std::is_member_function_pointer_v<W>) {
    return [write](TObject* o, V v) { (static_cast<C*>(o)->*write)(std::move(v)); };
  } else {
    return [write](TObject* o, V v) { write(*static_cast<C*>(o), std::move(v)); };
  }
}

template <class T> struct DeclTraits;
template <class X, class P>
struct DeclTraits<void (*)(TPublished<X, P>&)> {
  using Owner = X;
  using Parent = P;
};

template <class C>
concept HasDeclareProperties = requires { &C::DeclareProperties; };

const TClassInfo* RegisterClassInfo(std::unique_ptr<TClassInfo> info);

}  // namespace typinfo_detail

template <class V>
TPropInfo& TPropInfo::Default(V value) {
  if constexpr (std::is_same_v<V, String> || std::is_convertible_v<V, const char*>) {
    RequireDefaultKind(Kind == pkString);
    StrDefault = String(value);
  } else if constexpr (std::is_arithmetic_v<V>) {
    RequireDefaultKind(Kind != pkString && Kind < pkObject);
    if (Kind == pkFloat) FloatDefault = static_cast<double>(value);
    else OrdDefault = typinfo_detail::ToOrd(value);
  } else {
    RequireDefaultKind(Kind == pkEnumeration || Kind == pkSet || Kind == pkInteger);
    OrdDefault = typinfo_detail::ToOrd(value);
  }
  return *this;
}

// The builder a class's DeclareProperties receives.
template <class C, class Parent>
class TPublished {
 public:
  explicit TPublished(TClassInfo& info) : FInfo(info) {}

  // A property read and written through the same field, or read-only through a getter.
  template <class R>
  TPropInfo& Property(const String& name, R read) {
    if constexpr (std::is_member_object_pointer_v<R>) return Property(name, read, read);
    else return Property(name, read, nullptr);
  }

  template <class R, class W>
  TPropInfo& Property(const String& name, R read, W write) {
    using namespace typinfo_detail;
    auto get = MakeGetter<C>(read);
    using V = std::decay_t<decltype(get(std::declval<TObject*>()))>;
    constexpr TPropKind kind = KindOf<V>();
    // Owned objects are read into, never replaced through their field.
    constexpr bool ownedObject = kind == pkObject || kind == pkCollection || kind == pkStrings;
    std::function<void(TObject*, V)> set;
    if constexpr (!(ownedObject && std::is_member_object_pointer_v<W>)) set = MakeSetter<C, V>(write);
    auto prop = std::make_unique<TPropInfo>(name, kind);
    if constexpr (kind == pkBoolean) prop->TypeName = "Boolean";
    else if constexpr (kind == pkInteger) prop->TypeName = "Integer";
    else if constexpr (kind == pkInt64) prop->TypeName = "Int64";
    else if constexpr (kind == pkFloat) prop->TypeName = "Float";
    else if constexpr (kind == pkString) prop->TypeName = "string";
    else prop->TypeName = DemangledTypeName(typeid(std::remove_pointer_t<V>));
    if constexpr (kind == pkBoolean || kind == pkEnumeration || kind == pkSet || kind == pkInteger ||
                  kind == pkInt64) {
      prop->GetOrd = [get](TObject* o) { return ToOrd(get(o)); };
      if (set) prop->SetOrd = [set](TObject* o, Int64 v) { set(o, FromOrd<V>(v)); };
      if constexpr (kind == pkInteger) {
        prop->MinValue = std::numeric_limits<V>::min();
        prop->MaxValue = static_cast<Int64>(std::numeric_limits<V>::max());
      }
      if constexpr (kind == pkBoolean) {
        prop->MinValue = 0;
        prop->MaxValue = 1;
      }
      if constexpr (kind == pkEnumeration) {
        prop->Enum = RequireEnumNames(typeid(V), name);
        prop->MinValue = 0;
        prop->MaxValue = static_cast<Int64>(prop->Enum->Names.size()) - 1;
      }
      if constexpr (kind == pkSet) {
        prop->Enum = RequireEnumNames(typeid(typename IsTSet<V>::Element), name);
        prop->TypeName = "set of " + prop->Enum->TypeName;
      }
    } else if constexpr (kind == pkFloat) {
      prop->GetFloat = [get](TObject* o) { return static_cast<double>(get(o)); };
      if (set) prop->SetFloat = [set](TObject* o, double v) { set(o, static_cast<V>(v)); };
    } else if constexpr (kind == pkString) {
      prop->GetStr = [get](TObject* o) { return get(o); };
      if (set) prop->SetStr = [set](TObject* o, const String& v) { set(o, v); };
    } else if constexpr (kind == pkEvent) {
      prop->TypeName = "method";
      prop->IsAssigned = [get](TObject* o) { return get(o).Assigned(); };
      prop->GetMethodName = [get](TObject* o) {
        V event = get(o);
        return event.Assigned() ? event.MethodName() : String();
      };
      if (set) {
        prop->SetMethod = [set](TObject* o, TObject* root, const TMethodInfo& method) {
          auto* binder = std::any_cast<std::function<V(TObject*)>>(&method.Binder);
          if (binder == nullptr) return false;
          set(o, (*binder)(root));
          return true;
        };
        prop->ClearMethod = [set](TObject* o) { set(o, V()); };
      }
    } else {
      using T = PointeeOf<V>;
      prop->GetObject = [get](TObject* o) -> TObject* { return get(o); };
      prop->AcceptsObject = [](TObject* v) { return v == nullptr || dynamic_cast<T*>(v) != nullptr; };
      if (set)
        prop->SetObject = [set](TObject* o, TObject* v) { set(o, dynamic_cast<T*>(v)); };
      // The class of the value must be known for its sub-properties; register it once this
      // class is complete (it may refer back to us).
      if constexpr (!std::is_same_v<T, C> && std::is_class_v<T>)
        FInfo.AddDeferred([] { RegisterClass<T>(); });
    }
    return FInfo.AddProperty(std::move(prop));
  }

  // Binary data read from and written to a stream; stored when HasData says so (always
  // without it).
  TPropInfo& Binary(const String& name, void (C::*read)(TStream*), void (C::*write)(TStream*) const,
                    bool (C::*hasData)() const = nullptr) {
    auto prop = std::make_unique<TPropInfo>(name, pkBinary);
    prop->TypeName = "binary";
    prop->ReadData = [read](TObject* o, TStream* s) { (static_cast<C*>(o)->*read)(s); };
    prop->WriteData = [write](TObject* o, TStream* s) { (static_cast<C*>(o)->*write)(s); };
    if (hasData) prop->HasData = [hasData](TObject* o) { return (static_cast<C*>(o)->*hasData)(); };
    return FInfo.AddProperty(std::move(prop));
  }

  // A published method that form descriptions name in event properties.
  template <class B, class R, class... A>
  void Method(const String& name, R (B::*method)(A...)) {
    static_assert(std::is_base_of_v<B, C>);
    auto info = std::make_unique<TMethodInfo>();
    info->Name = name;
    info->Signature = typeid(R(A...));
    info->Binder = std::function<TEvent<R(A...)>(TObject*)>([method, name](TObject* instance) {
      return TEvent<R(A...)>(static_cast<B*>(static_cast<C*>(instance)), method, name);
    });
    FInfo.AddMethod(std::move(info));
  }

  // A published component field: reading binds the component of that name to it.
  template <class B, class T>
  void Field(const String& name, T* B::*field) {
    static_assert(std::is_base_of_v<TComponent, T>, "published fields hold components");
    auto info = std::make_unique<TFieldInfo>();
    info->Name = name;
    info->ClassName = DemangledTypeName(typeid(T));
    info->Bind = [field](TObject* instance, TComponent* component) {
      T* typed = dynamic_cast<T*>(component);
      if (component != nullptr && typed == nullptr) return false;
      static_cast<C*>(instance)->*field = typed;
      return true;
    };
    info->Get = [field](TObject* instance) -> TComponent* { return static_cast<C*>(instance)->*field; };
    FInfo.AddField(std::move(info));
    if constexpr (!std::is_same_v<T, C>) FInfo.AddDeferred([] { RegisterClass<T>(); });
  }

  TClassInfo& Info() { return FInfo; }

 private:
  static const TEnumNames* RequireEnumNames(std::type_index type, const String& prop);
  TClassInfo& FInfo;
};

const TEnumNames* RequireEnumNamesFor(std::type_index type, const String& className, const String& prop);

template <class C, class Parent>
const TEnumNames* TPublished<C, Parent>::RequireEnumNames(std::type_index type, const String& prop) {
  return RequireEnumNamesFor(type, DemangledTypeName(typeid(C)), prop);
}

template <class C>
const TClassInfo& ClassInfoOf() {
  using namespace typinfo_detail;
  static const TClassInfo* info = [] {
    auto built = std::make_unique<TClassInfo>(DemangledTypeName(typeid(C)), std::type_index(typeid(C)));
    if constexpr (HasDeclareProperties<C>) {
      using Traits = DeclTraits<decltype(&C::DeclareProperties)>;
      using Owner = typename Traits::Owner;
      if constexpr (std::is_same_v<Owner, C>) {
        using P = typename Traits::Parent;
        static_assert(std::is_base_of_v<P, C>, "TPublished<C, Parent>: Parent must be C's base");
        if constexpr (!std::is_same_v<P, C>) built->InheritFrom(ClassInfoOf<P>());
        TPublished<C, P> builder(*built);
        C::DeclareProperties(builder);
      } else {
        built->InheritFrom(ClassInfoOf<Owner>());
      }
    }
    if constexpr (std::is_base_of_v<TComponent, C> && !std::is_abstract_v<C> &&
                  std::is_constructible_v<C, TComponent*>)
      built->SetFactory([](TComponent* owner) -> TComponent* { return new C(owner); });
    return RegisterClassInfo(std::move(built));
  }();
  const_cast<TClassInfo*>(info)->RunDeferred();
  return *info;
}
