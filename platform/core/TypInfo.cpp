/*
 * Keeps the process-wide tables that map names and C++ types to class descriptions, enumeration
 * value names and identifier converters, and builds access to properties by name on top of them. A
 * class description is filled first from its parent's lists and then with its own members, is
 * entered in the tables, and only then runs its deferred steps, which register the classes it
 * refers to. Access by name goes from the object to its class description, to the property,
 * through a check of its kind, and ends in the accessor function kept in the property. The tables
 * share one lock, but the pointers they hand out are used after it is released; that works because
 * entries are added or updated and not removed.
 */
#include "platform/core/TypInfo.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>

namespace {

// Class, enumeration and identifier registries, made on first use so that registrations from
// static initializers of any unit find them ready.
struct ClassRegistry {
  // Recursive because registry code re-enters itself on one thread: GetClassInfo calls GetClass
  // with the lock held, and the deferred steps of RunDeferred register further classes under it.
  std::recursive_mutex lock;
  // Owns the descriptions; byName and byType only point into it. Nothing is taken out, so a
  // pointer from GetClass stays good even after the same class is entered again.
  std::vector<std::unique_ptr<TClassInfo>> classes;
  std::map<String, const TClassInfo*> byName;  // upper-case names
  std::unordered_map<std::type_index, const TClassInfo*> byType;
  std::unordered_map<std::type_index, std::unique_ptr<TEnumNames>> enums;
  struct Idents {
    TIdentToInt toInt;
    TIntToIdent toIdent;
  };
  std::map<String, Idents> idents;  // upper-case type names
};

ClassRegistry& Registry() {
  static ClassRegistry registry;
  return registry;
}

[[noreturn]] void PropertyError(const String& message) { throw EInvalidOperation(message); }

// A null instance or an object of an unregistered class has no class description, so it ends in
// the same "does not exist" error as a misspelt name. The reference points into the class
// description and stays valid after the call.
const TPropInfo& RequireProp(const TObject* instance, const String& name) {
  const TPropInfo* prop = GetPropInfo(instance, name);
  if (prop == nullptr) PropertyError("Property " + name + " does not exist");
  return *prop;
}

// The gate for typed access: a caller may use the accessors of the listed kinds without asking
// again which group of functions was filled in. PropertyError does not return, so falling out of
// the loop needs no return value.
const TPropInfo& RequireKind(const TObject* instance, const String& name,
                             std::initializer_list<TPropKind> kinds, const char* what) {
  const TPropInfo& prop = RequireProp(instance, name);
  for (TPropKind k : kinds)
    if (prop.Kind == k) return prop;
  PropertyError("Property " + name + " is not " + what);
}

}  // namespace

String PropKindName(TPropKind kind) {
  switch (kind) {
    case pkInteger: return "Integer";
    case pkInt64: return "Int64";
    case pkFloat: return "Float";
    case pkBoolean: return "Boolean";
    case pkEnumeration: return "enumeration";
    case pkSet: return "set";
    case pkString: return "string";
    case pkObject: return "object";
    case pkComponent: return "component reference";
    case pkEvent: return "event";
    case pkBinary: return "binary data";
    case pkCollection: return "collection";
    case pkStrings: return "string list";
  }
  // Reached only by a value that is none of the enumerators.
  return "unknown";
}

namespace {

// The demangler allocates its result with malloc, hence std::free as the deleter. If it fails, the
// mangled name is used instead of raising an error. "a::b::TItem" gives "TItem"; a name without
// "::" is returned whole.
String Demangle(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  String name = status == 0 && demangled ? demangled.get() : mangled;
  // Template arguments would confuse the namespace cut; none of our published types has them.
  auto colon = name.rfind("::");
  return colon == String::npos ? name : name.substr(colon + 2);
}

}  // namespace

String DemangledTypeName(const std::type_info& type) { return Demangle(type.name()); }

// Enumerations and identifiers ---------------------------------------------------------------

Int64 TEnumNames::ValueOf(const String& Name) const {
  // The position in the list is the ordinal, so names must be listed from 0 without gaps. With
  // duplicate names the first one wins.
  for (size_t i = 0; i < Names.size(); ++i)
    if (SameText(Names[i], Name)) return static_cast<Int64>(i);
  return -1;
}

// Must run before a property of this enumeration is declared: the declaration fails without an
// entry, and it takes the property's upper bound from the number of names at that moment.
void RegisterEnumNames(std::type_index type, const String& typeName, std::vector<String> names) {
  ClassRegistry& r = Registry();
  std::lock_guard<std::recursive_mutex> guard(r.lock);
  auto& slot = r.enums[type];
  if (!slot) slot = std::make_unique<TEnumNames>();
  // Property infos keep a pointer to the entry, so a second registration updates it in place.
  slot->TypeName = typeName;
  slot->Names = std::move(names);
}

const TEnumNames* FindEnumNames(std::type_index type) {
  ClassRegistry& r = Registry();
  std::lock_guard<std::recursive_mutex> guard(r.lock);
  auto it = r.enums.find(type);
  return it == r.enums.end() ? nullptr : it->second.get();
}

// Called while a property is being declared, so a forgotten registration shows up when the class
// is built and not at the first read or write. The class and property names serve only the
// message.
const TEnumNames* RequireEnumNamesFor(std::type_index type, const String& className, const String& prop) {
  const TEnumNames* names = FindEnumNames(type);
  if (names == nullptr)
    throw EInvalidOperation("Property " + className + "." + prop + ": enumeration " +
                            Demangle(type.name()) +
                            " has no registered value names (RegisterEnumNames)");
  return names;
}

// The key is upper-cased here and in both lookups, so the type name matches in any case.
// Registering a type again replaces both converters.
void RegisterIntegerConsts(const String& typeName, TIdentToInt identToInt, TIntToIdent intToIdent) {
  ClassRegistry& r = Registry();
  std::lock_guard<std::recursive_mutex> guard(r.lock);
  r.idents[UpperCase(typeName)] = {std::move(identToInt), std::move(intToIdent)};
}

void RegisterIntegerConsts(const String& typeName, std::vector<TIdentMapEntry> map) {
  // Both converters hold the same table through the shared pointer, which keeps it alive as long
  // as either exists. Searches take the first match: with {0, "A"} and {0, "B"} both names read as
  // 0, but 0 is written as "A".
  auto shared = std::make_shared<std::vector<TIdentMapEntry>>(std::move(map));
  RegisterIntegerConsts(
      typeName,
      [shared](const String& ident, Int64& value) {
        for (const auto& e : *shared)
          if (SameText(e.Name, ident)) { value = e.Value; return true; }
        return false;
      },
      [shared](Int64 value, String& ident) {
        for (const auto& e : *shared)
          if (e.Value == value) { ident = e.Name; return true; }
        return false;
      });
}

bool IdentToInt(const String& typeName, const String& ident, Int64& value) {
  ClassRegistry& r = Registry();
  std::lock_guard<std::recursive_mutex> guard(r.lock);
  auto it = r.idents.find(UpperCase(typeName));
  // An unknown type, an empty converter and an unknown identifier all give false. The converter
  // runs with the registry lock held; it may use the registry itself, since the lock is recursive.
  return it != r.idents.end() && it->second.toInt && it->second.toInt(ident, value);
}

bool IntToIdent(const String& typeName, Int64 value, String& ident) {
  ClassRegistry& r = Registry();
  std::lock_guard<std::recursive_mutex> guard(r.lock);
  auto it = r.idents.find(UpperCase(typeName));
  return it != r.idents.end() && it->second.toIdent && it->second.toIdent(value, ident);
}

String GetEnumName(const TEnumNames& names, Int64 value) {
  // Checked while still signed, before the cast to an index: with three names 0 to 2 pass, while
  // -1 and 3 raise the error.
  if (value < 0 || value >= static_cast<Int64>(names.Names.size()))
    throw EConvertError(IntToStr(value) + " is not a value of " + names.TypeName);
  return names.Names[static_cast<size_t>(value)];
}

Int64 GetEnumValue(const TEnumNames& names, const String& name) {
  // Blanks around the name are ignored, but the message quotes the text as it was given.
  Int64 v = names.ValueOf(Trim(name));
  if (v < 0) throw EConvertError("'" + name + "' is not a value of " + names.TypeName);
  return v;
}

// Bit i stands for the name at index i. With the names Pipe, Comma, Quote the value 5 (bits 0 and
// 2) becomes "[Pipe,Quote]", and 0 becomes "[]", or "" without brackets. Bits that have no name
// are left out of the text.
String SetToString(const TEnumNames& names, Int64 bits, bool brackets) {
  String out;
  auto u = static_cast<uint64_t>(bits);
  for (size_t i = 0; i < names.Names.size() && i < 64; ++i) {
    if ((u >> i) & 1) {
      if (!out.empty()) out += ',';
      out += names.Names[i];
    }
  }
  return brackets ? "[" + out + "]" : out;
}

// The reverse of SetToString, with or without brackets: "[Pipe, Quote]" sets bits 0 and 2 and
// gives 5. Empty text and "[]" both give the empty set, and a repeated name changes nothing.
Int64 StringToSet(const TEnumNames& names, const String& text) {
  String t = Trim(text);
  if (!t.empty() && t.front() == '[') {
    // A lone "[" fails here, because its last character is not "]". Past this test the text has at
    // least two characters, so size() - 2 below cannot wrap around.
    if (t.back() != ']') throw EConvertError("'" + text + "' is not a valid set of " + names.TypeName);
    t = t.substr(1, t.size() - 2);
  }
  uint64_t bits = 0;
  size_t start = 0;
  while (start <= t.size()) {
    size_t comma = t.find(',', start);
    String item = Trim(t.substr(start, comma == String::npos ? String::npos : comma - start));
    // An empty item is accepted only at the end of the text, which is how "" and "[]" get through;
    // in ",Pipe" or "Pipe,,Quote" a comma follows the empty item and the text is refused.
    if (!item.empty()) bits |= uint64_t{1} << GetEnumValue(names, item);
    else if (comma != String::npos) throw EConvertError("'" + text + "' is not a valid set of " + names.TypeName);
    if (comma == String::npos) break;
    start = comma + 1;
  }
  return static_cast<Int64>(bits);
}

// TPropInfo ------------------------------------------------------------------------------------

void TPropInfo::RequireDefaultKind(bool fits) const {
  if (!fits)
    throw EInvalidOperation("Property " + Name + ": a default of another kind for a " + PropKindName(Kind) +
                            " property");
}

// With nothing to compare against, IsStored writes ordinals, floats and strings whatever their
// value, unless Stored says otherwise.
TPropInfo& TPropInfo::NoDefault() {
  OrdDefault.reset();
  FloatDefault.reset();
  StrDefault.reset();
  return *this;
}

TPropInfo& TPropInfo::Stored(bool value) {
  StoredFlag = value;
  // Drops an earlier predicate, so that Stored(true) means unconditional again.
  StoredProc = nullptr;
  return *this;
}

TPropInfo& TPropInfo::Stored(std::function<bool(TObject*)> pred) {
  // IsStored looks at the flag first; left false by an earlier Stored(false), it would keep the
  // predicate from ever being asked.
  StoredFlag = true;
  StoredProc = std::move(pred);
  return *this;
}

// IdentType is the key for IdentToInt and IntToIdent; TypeName changes with it, so the property no
// longer calls itself a plain "Integer".
TPropInfo& TPropInfo::Ident(const String& identType) {
  IdentType = identType;
  TypeName = identType;
  return *this;
}

TPropInfo& TPropInfo::Range(Int64 min, Int64 max) {
  if (Kind != pkInteger && Kind != pkInt64) throw EInvalidOperation("Property " + Name + " is not an integer");
  // Ranges only narrow, starting from the limits of the C++ type: Range(0, 32767) followed by
  // Range(-5, 100) leaves 0 to 100. Two ranges that do not overlap leave the minimum above the
  // maximum, and SetOrdProp then refuses every value.
  MinValue = std::max(MinValue, min);
  MaxValue = std::min(MaxValue, max);
  Ranged = true;
  return *this;
}

// A read-only property is declared with its writer function left empty, so whether that function
// exists is the test.
bool TPropInfo::IsWritable() const {
  switch (Kind) {
    case pkInteger: case pkInt64: case pkBoolean: case pkEnumeration: case pkSet: return static_cast<bool>(SetOrd);
    case pkFloat: return static_cast<bool>(SetFloat);
    case pkString: return static_cast<bool>(SetStr);
    case pkComponent: return static_cast<bool>(SetObject);
    case pkEvent: return static_cast<bool>(SetMethod);
    case pkBinary: return static_cast<bool>(ReadData);
    // Read into the object the property holds.
    case pkObject: case pkCollection: case pkStrings: return static_cast<bool>(GetObject);
  }
  return false;
}

// The conditions add up: the flag, then the predicate, then the rule for the kind. A predicate
// that answers true does not force storage; an integer with Default(0) that holds 0 is still left
// out.
bool TPropInfo::IsStored(TObject* Instance) const {
  if (!StoredFlag) return false;
  if (StoredProc && !StoredProc(Instance)) return false;
  switch (Kind) {
    case pkInteger: case pkInt64: case pkBoolean: case pkEnumeration: case pkSet:
      return !OrdDefault || GetOrd(Instance) != *OrdDefault;
    case pkFloat:
      // An exact comparison, so a value that differs from the default only by rounding is stored.
      return !FloatDefault || GetFloat(Instance) != *FloatDefault;
    case pkString:
      return !StrDefault || GetStr(Instance) != *StrDefault;
    case pkEvent:
      // A handler without a method name, such as a lambda, is assigned but cannot be named in a
      // form description, so it is not stored.
      return IsAssigned(Instance) && !GetMethodName(Instance).empty();
    case pkComponent:
      return GetObject(Instance) != nullptr;
    case pkObject:
      return GetObject(Instance) != nullptr;
    case pkCollection: {
      // A null object stays null through the cast and counts as not stored, just like an empty
      // collection.
      auto* c = dynamic_cast<TCollection*>(GetObject(Instance));
      return c != nullptr && c->Count() > 0;
    }
    case pkStrings: {
      auto* s = dynamic_cast<TStrings*>(GetObject(Instance));
      return s != nullptr && s->Count() > 0;
    }
    case pkBinary:
      return !HasData || HasData(Instance);
  }
  return true;
}

// TClassInfo -----------------------------------------------------------------------------------

bool TClassInfo::InheritsFrom(const TClassInfo* other) const {
  // A class counts as inheriting from itself. Descriptions are compared by address, not by name,
  // and a null argument gives false.
  for (const TClassInfo* c = this; c != nullptr; c = c->FParent)
    if (c == other) return true;
  return false;
}

const TPropInfo* TClassInfo::FindProperty(const String& name) const {
  // The list already holds inherited properties, so there is no walk up the parents; a redeclared
  // property sits in its ancestor's slot, so the class's own version is the one found.
  for (const TPropInfo* p : FProperties)
    if (SameText(p->Name, name)) return p;
  return nullptr;
}

const TMethodInfo* TClassInfo::FindMethod(const String& name) const {
  for (const TMethodInfo* m : FMethods)
    if (SameText(m->Name, name)) return m;
  return nullptr;
}

const TFieldInfo* TClassInfo::FindField(const String& name) const {
  for (const TFieldInfo* f : FFields)
    if (SameText(f->Name, name)) return f;
  return nullptr;
}

TComponent* TClassInfo::CreateComponent(TComponent* AOwner) const {
  // The factory is set only for non-abstract components that can be constructed from an owner;
  // other classes can be registered and looked up but not created here.
  if (!FFactory) throw EInvalidOperation("Cannot create an instance of " + FName);
  return FFactory(AOwner);
}

// Copies the lists of pointers, while the parent goes on owning what they point to, so the
// parent's description must outlive this one. Call it before adding members: it overwrites all
// three lists.
void TClassInfo::InheritFrom(const TClassInfo& parent) {
  FParent = &parent;
  FProperties = parent.FProperties;
  FMethods = parent.FMethods;
  FFields = parent.FFields;
}

TPropInfo& TClassInfo::AddProperty(std::unique_ptr<TPropInfo> prop) {
  // Taken before the pointer is moved away. The property itself stays put on the heap when the
  // vectors grow, so the caller can go on with .Default() or .Stored() on the returned reference.
  TPropInfo& added = *prop;
  auto same = [&](const TPropInfo* p) { return SameText(p->Name, added.Name); };
  // For a parent list of Name, Tag, declaring Tag again leaves Name, then the new Tag, whereas a
  // new property goes to the end. The parent's own list is untouched, since this one is a copy.
  auto it = std::find_if(FProperties.begin(), FProperties.end(), same);
  if (it != FProperties.end()) {
    // Declared again: an ancestor's property keeps its place; the class's own is a mistake.
    for (const auto& own : FOwnProperties)
      if (own.get() == *it) throw EInvalidOperation("Property " + FName + "." + added.Name + " is declared twice");
    *it = &added;
  } else {
    FProperties.push_back(&added);
  }
  FOwnProperties.push_back(std::move(prop));
  return added;
}

void TClassInfo::AddMethod(std::unique_ptr<TMethodInfo> method) {
  auto it = std::find_if(FMethods.begin(), FMethods.end(),
                         [&](const TMethodInfo* m) { return SameText(m->Name, method->Name); });
  if (it != FMethods.end()) *it = method.get();
  else FMethods.push_back(method.get());
  // Ownership moves last, because the search and the list above still use the pointer. Unlike
  // properties, a method declared twice in one class raises no error: the later one takes the
  // slot, and the earlier one stays owned but is no longer found.
  FOwnMethods.push_back(std::move(method));
}

void TClassInfo::AddField(std::unique_ptr<TFieldInfo> field) {
  auto it = std::find_if(FFields.begin(), FFields.end(),
                         [&](const TFieldInfo* f) { return SameText(f->Name, field->Name); });
  if (it != FFields.end()) *it = field.get();
  else FFields.push_back(field.get());
  FOwnFields.push_back(std::move(field));
}

// Called on each ClassInfoOf of the class, but only the first call does the work. By then the
// class is built and registered, so a step that leads back here, as when two classes publish each
// other, finds it complete.
void TClassInfo::RunDeferred() {
  std::lock_guard<std::recursive_mutex> guard(Registry().lock);
  if (FDeferredDone) return;
  // Set first: a deferred step may come back to this class.
  FDeferredDone = true;
  // Moved to a local list so that the loop does not run over a member that a step could change
  // through this object.
  auto steps = std::move(FDeferred);
  FDeferred.clear();
  for (auto& step : steps) step();
}

// The registry ---------------------------------------------------------------------------------

const TClassInfo* typinfo_detail::RegisterClassInfo(std::unique_ptr<TClassInfo> info) {
  ClassRegistry& r = Registry();
  std::lock_guard<std::recursive_mutex> guard(r.lock);
  String key = UpperCase(info->Name());
  auto existing = r.byName.find(key);
  // The same name for another C++ type is refused before any table is touched, so a failed
  // registration leaves the registry as it was. Names that differ only in case or namespace count
  // as the same.
  if (existing != r.byName.end() && existing->second->Type() != info->Type())
    throw EFilerError("A class named " + info->Name() + " is already registered");
  const TClassInfo* added = info.get();
  r.classes.push_back(std::move(info));
  r.byName[key] = added;
  r.byType[added->Type()] = added;
  return added;
}

const TClassInfo* GetClass(const String& name) {
  ClassRegistry& r = Registry();
  std::lock_guard<std::recursive_mutex> guard(r.lock);
  auto it = r.byName.find(UpperCase(name));
  return it == r.byName.end() ? nullptr : it->second;
}

const TClassInfo* FindClass(const String& name) {
  const TClassInfo* info = GetClass(name);
  if (info == nullptr) throw EClassNotFound("Class " + name + " not found");
  return info;
}

const TClassInfo* GetClassInfo(const TObject* Instance) {
  // Needed before typeid below, which throws std::bad_typeid for a dereferenced null pointer.
  if (Instance == nullptr) return nullptr;
  ClassRegistry& r = Registry();
  std::lock_guard<std::recursive_mutex> guard(r.lock);
  // typeid on a polymorphic object gives its actual class, not the static TObject.
  auto it = r.byType.find(std::type_index(typeid(*Instance)));
  if (it != r.byType.end()) return it->second;
  // An unregistered subclass that does not override ClassName reports the name its base class
  // returns, and so gets the base's published section if that name is registered.
  return GetClass(Instance->ClassName());
}

TComponent* CreateComponentByName(const String& className, TComponent* AOwner) {
  return FindClass(className)->CreateComponent(AOwner);
}

void ClearPublishedFields(TComponent* Owner, TComponent* Component) {
  const TClassInfo* info = GetClassInfo(Owner);
  if (info == nullptr) return;
  // The loop does not stop at the first match, since several fields may hold the same component.
  // Component is only compared by address, and binding null succeeds for a field of any class.
  for (const TFieldInfo* field : info->Fields())
    if (field->Get(Owner) == Component) field->Bind(Owner, nullptr);
}

// Access by name -------------------------------------------------------------------------------

const TPropInfo* GetPropInfo(const TObject* Instance, const String& PropName) {
  const TClassInfo* info = GetClassInfo(Instance);
  return info == nullptr ? nullptr : info->FindProperty(PropName);
}

bool IsPublishedProp(const TObject* Instance, const String& PropName) {
  return GetPropInfo(Instance, PropName) != nullptr;
}

namespace {
constexpr std::initializer_list<TPropKind> kOrdinalKinds = {pkInteger, pkInt64, pkBoolean, pkEnumeration, pkSet};
}

Int64 GetOrdProp(TObject* Instance, const String& PropName) {
  return RequireKind(Instance, PropName, kOrdinalKinds, "an ordinal property").GetOrd(Instance);
}

void SetOrdProp(TObject* Instance, const String& PropName, Int64 Value) {
  const TPropInfo& p = RequireKind(Instance, PropName, kOrdinalKinds, "an ordinal property");
  // Tested here because calling an empty std::function would throw std::bad_function_call instead
  // of the documented error.
  if (!p.SetOrd) PropertyError("Property " + PropName + " is read-only");
  // A Boolean takes 0 to 1, and an enumeration with three names 0 to 2. A set is a bit mask, not
  // an ordinal, so bounds do not apply to it.
  if (p.Kind != pkSet && (Value < p.MinValue || Value > p.MaxValue))
    throw EConvertError(IntToStr(Value) + " is out of range for property " + PropName);
  p.SetOrd(Instance, Value);
}

String GetStrProp(TObject* Instance, const String& PropName) {
  return RequireKind(Instance, PropName, {pkString}, "a string property").GetStr(Instance);
}

void SetStrProp(TObject* Instance, const String& PropName, const String& Value) {
  const TPropInfo& p = RequireKind(Instance, PropName, {pkString}, "a string property");
  if (!p.SetStr) PropertyError("Property " + PropName + " is read-only");
  p.SetStr(Instance, Value);
}

double GetFloatProp(TObject* Instance, const String& PropName) {
  return RequireKind(Instance, PropName, {pkFloat}, "a floating point property").GetFloat(Instance);
}

void SetFloatProp(TObject* Instance, const String& PropName, double Value) {
  const TPropInfo& p = RequireKind(Instance, PropName, {pkFloat}, "a floating point property");
  if (!p.SetFloat) PropertyError("Property " + PropName + " is read-only");
  p.SetFloat(Instance, Value);
}

// The result may be null, for instance for a component reference that is not set.
TObject* GetObjectProp(TObject* Instance, const String& PropName) {
  return RequireKind(Instance, PropName, {pkObject, pkComponent, pkCollection, pkStrings}, "an object property")
      .GetObject(Instance);
}

String GetEnumProp(TObject* Instance, const String& PropName) {
  const TPropInfo& p = RequireKind(Instance, PropName, {pkEnumeration, pkBoolean}, "an enumeration property");
  Int64 v = p.GetOrd(Instance);
  // Booleans carry no TEnumNames entry, so they must be answered before Enum is dereferenced
  // below.
  if (p.Kind == pkBoolean) return v ? "True" : "False";
  return GetEnumName(*p.Enum, v);
}

void SetEnumProp(TObject* Instance, const String& PropName, const String& Value) {
  const TPropInfo& p = RequireKind(Instance, PropName, {pkEnumeration, pkBoolean}, "an enumeration property");
  Int64 v;
  if (p.Kind == pkBoolean) {
    if (SameText(Value, "True")) v = 1;
    else if (SameText(Value, "False")) v = 0;
    else throw EConvertError("'" + Value + "' is not a valid boolean value");
  } else {
    v = GetEnumValue(*p.Enum, Value);
  }
  // Passing the ordinal on to SetOrdProp applies the read-only and range checks in one place, at
  // the cost of a second lookup by name.
  SetOrdProp(Instance, PropName, v);
}

String GetSetProp(TObject* Instance, const String& PropName) {
  const TPropInfo& p = RequireKind(Instance, PropName, {pkSet}, "a set property");
  // Enum is never null for a set: declaring one fails unless its element names are registered.
  return SetToString(*p.Enum, p.GetOrd(Instance));
}

void SetSetProp(TObject* Instance, const String& PropName, const String& Value) {
  const TPropInfo& p = RequireKind(Instance, PropName, {pkSet}, "a set property");
  // Replaces the whole set instead of adding to it, so empty text clears it. The text is parsed
  // first, and an unknown name leaves the property unchanged.
  SetOrdProp(Instance, PropName, StringToSet(*p.Enum, Value));
}

// TComponent's published section ---------------------------------------------------------------

void TComponent::DeclareProperties(TPublished<TComponent, TPersistent>& P) {
  // Name can be read and set through the functions above, but IsStored is false for it whatever it
  // holds.
  P.Property("Name", [](const TComponent& c) { return c.Name(); },
             [](TComponent& c, const String& v) { c.SetName(v); })
      .Stored(false);
  // A Tag of 0 is left out and 5 is stored. Components that declare their own properties inherit
  // both entries, ahead of their own.
  P.Property("Tag", [](const TComponent& c) { return c.Tag(); },
             [](TComponent& c, Integer v) { c.SetTag(v); })
      .Default(0);
}

// Runs during static initialization and also builds the description of TPersistent, the declared
// parent, before that of TComponent.
VELMORA_REGISTER_CLASS(TComponent)
