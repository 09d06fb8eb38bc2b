/*
 * Builds live components from a parsed form description. Read checks the root's class, then walks
 * the object tree depth first: ReadChild creates, names, binds and parents a component,
 * ApplyProperty follows a dotted path to the property it names, and SetValue converts the value by
 * the property's kind. A component reference may name something further down the text, so it waits
 * in FReferences until the walk is done. FCreated and FBoundFields record what Rollback has to
 * undo if a step of the walk throws. The Loaded calls come last, outside the reach of that
 * rollback.
 */
#include "platform/core/FormReader.h"

#include <algorithm>

#include "platform/core/ScopeGuard.h"

namespace {

// Compares addresses only and never looks inside component, so Rollback can ask about a pointer
// whose object an earlier delete may have freed.
bool Owns(const TComponent* owner, const TComponent* component) {
  for (Integer i = 0; i < owner->ComponentCount(); ++i)
    if (owner->Components(i) == component) return true;
  return false;
}

// The index counts from 0: context "Grid1.Columns" and index 2 give "Grid1.Columns[2]".
String ItemContext(const String& context, size_t index) { return context + "[" + IntToStr(static_cast<Int64>(index)) + "]"; }

}  // namespace

TFormReader::TFormReader(TComponent* Root) : FRoot(Root) {}

void TFormReader::Fail(int line, const String& context, const String& what) const {
  throw EFormReadError(line, context.empty() ? what : "Error reading " + context + ": " + what);
}

// The whole text is parsed before the root is touched, so a syntax error leaves the root as it
// was.
void TFormReader::Read(const String& text) {
  TFormObject description = TFormParser(text).Parse();
  Read(description);
}

void TFormReader::Read(const TFormObject& description) {
  FRootClass = GetClassInfo(FRoot);
  if (FRootClass == nullptr)
    Fail(description.Line, String(), "Class " + FRoot->ClassName() + " is not registered");
  // The names must match apart from case; a description written for an ancestor of the root's
  // class is refused too. Both class checks stand before BeginLoading, so failing here needs no
  // rollback.
  if (!SameText(FRootClass->Name(), description.ClassName))
    Fail(description.Line, String(),
         "The description is of class " + description.ClassName + ", not " + FRootClass->Name());
  FCreated.clear();
  // A successful Read leaves its entries in this list. Without the clear, a later failing Read on
  // the same reader would also reset the fields the earlier one had bound.
  FBoundFields.clear();
  FReferences.clear();

  // From here on csReading and csLoading have to be cleared on every way out: Rollback does it on
  // failure, the code after the catch on success.
  FRoot->BeginLoading();
  try {
    // A root that already has the stored name is left alone. Otherwise the search below would find
    // the root itself in its owner and rename it to Form1_1 for no reason.
    if (!description.Name.empty() && !SameText(FRoot->Name(), description.Name)) {
      // A second instance of a form takes the next free name, as Form1_1.
      String name = description.Name;
      TComponent* owner = FRoot->Owner();
      // With Form1 and Form1_1 both taken, n = 1 tries Form1_1, n = 2 tries Form1_2, and the loop
      // stops there. A root without an owner has nothing to collide with and takes the stored name
      // unchanged.
      for (int n = 1; owner != nullptr && owner->FindComponent(name) != nullptr; ++n)
        name = description.Name + "_" + IntToStr(n);
      try {
        FRoot->SetName(name);
      } catch (const Exception& e) {
        Fail(description.Line, String(), e.Message());
      }
    }
    // Taken after the renaming, so messages show the name the root really has.
    String rootContext = FRoot->Name().empty() ? FRootClass->Name() : FRoot->Name();
    ApplyProperties(FRoot, description.Properties, rootContext);
    for (const TFormObject& child : description.Children) ReadChild(child, FRoot);
    // Still inside the try block: a reference that cannot be resolved undoes the whole read.
    ResolveReferences();
  } catch (...) {
    Rollback();
    throw;
  }

  // csReading is cleared on the whole tree before the first Loaded runs, so a Loaded that looks at
  // another component of this read finds it no longer marked as reading.
  FRoot->SetComponentState(TComponentStateItem::csReading, false);
  for (TComponent* c : FCreated) c->SetComponentState(TComponentStateItem::csReading, false);
  // Every component gets its Loaded even when one fails; the first failure is reported.
  std::exception_ptr failure;
  // An exception is kept instead of passed on, so the loop over the components goes on. csLoading
  // is cleared whether Loaded returned or threw.
  auto load = [&](TComponent* c) {
    try {
      c->Loaded();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
    c->SetComponentState(TComponentStateItem::csLoading, false);
  };
  load(FRoot);
  // The loop runs over a local list, so nothing done to FCreated meanwhile can disturb it. The
  // clear that follows gives the moved-from vector a definite empty state.
  std::vector<TComponent*> created = std::move(FCreated);
  FCreated.clear();
  for (TComponent* c : created) load(c);
  // Thrown outside the try block, so Rollback does not run: after a failing Loaded the components
  // stay in place and the root stays filled.
  if (failure) std::rethrow_exception(failure);
}

// Undoes the components and field bindings of this read. Property values and a name already given
// to the root stay as they are. Fields are reset before anything is deleted, so no bound field is
// left pointing at a freed component.
void TFormReader::Rollback() {
  for (const TBoundField& bound : FBoundFields) bound.Field->Bind(FRoot, nullptr);
  FBoundFields.clear();
  // Newest first: children go before the containers that might free them.
  for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it)
    if (Owns(FRoot, *it)) delete *it;
  FCreated.clear();
  FReferences.clear();
  // The root outlives the failed read, so its two state flags are cleared here; the created
  // components take theirs with them.
  FRoot->SetComponentState(TComponentStateItem::csReading, false);
  FRoot->SetComponentState(TComponentStateItem::csLoading, false);
}

// Creates one component and, by recursion, everything nested in it. The class and name checks come
// before creation, so a fault found there leaves no half-made component behind.
void TFormReader::ReadChild(const TFormObject& node, TComponent* parent) {
  String context = node.Name.empty() ? node.ClassName : node.Name;
  const TClassInfo* info = GetClass(node.ClassName);
  if (info == nullptr) Fail(node.Line, String(), "Class " + node.ClassName + " not found");
  if (!info->CanCreate()) Fail(node.Line, String(), "Class " + node.ClassName + " cannot be created");
  // The name must differ from the root's and from that of every component the root can find,
  // including ones its constructor made. Unnamed nodes skip the check, so several may exist.
  if (!node.Name.empty() && (FRoot->FindComponent(node.Name) != nullptr || SameText(node.Name, FRoot->Name())))
    Fail(node.Line, String(), "A component named " + node.Name + " already exists");

  TComponent* component = nullptr;
  try {
    // The owner is the root at every depth; only the parent follows the nesting. A Button1 inside
    // Panel1 on Form1 is owned by Form1, which is why a lookup in the root can find nested
    // components.
    component = info->CreateComponent(FRoot);
  } catch (const Exception& e) {
    Fail(node.Line, String(), "Cannot create " + context + ": " + e.Message());
  }
  // Recorded before the steps below get a chance to fail, so that Rollback knows about the
  // component.
  FCreated.push_back(component);
  component->BeginLoading();
  try {
    component->SetName(node.Name);
  } catch (const Exception& e) {
    Fail(node.Line, String(), e.Message());
  }
  if (!node.Name.empty()) {
    // Having no published field of that name is no error; the component is then simply not bound.
    // A field that exists but cannot hold this class is one. The binding is recorded only once
    // Bind has succeeded.
    if (const TFieldInfo* field = FRootClass->FindField(node.Name)) {
      if (!field->Bind(FRoot, component))
        Fail(node.Line, String(),
             "Field " + FRootClass->Name() + "." + field->Name + " is a " + field->ClassName +
                 ", not a " + info->Name());
      FBoundFields.push_back({field});
    }
  }
  try {
    // The parent is set before the properties are applied, so their writers run on a component
    // that already has its place in the tree.
    component->SetParentComponent(parent);
  } catch (const Exception& e) {
    Fail(node.Line, context, e.Message());
  }
  ApplyProperties(component, node.Properties, context);
  // Children come after the component's own properties and get this component as their parent.
  for (const TFormObject& child : node.Children) ReadChild(child, component);
}

void TFormReader::ApplyProperties(TObject* instance, const std::vector<TFormProperty>& props,
                                  const String& context) {
  for (const TFormProperty& prop : props) ApplyProperty(instance, prop, context);
}

// For "Font.Height" the first pass finds Font and moves target to the object it holds; the second
// finds Height there and sets it. The loop ends only through a return or Fail.
void TFormReader::ApplyProperty(TObject* instance, const TFormProperty& prop, const String& context) {
  TObject* target = instance;
  String where = context;
  size_t start = 0;
  while (true) {
    size_t dot = prop.Path.find('.', start);
    // In "Font.Height" the dot is at 4, giving "Font"; start then becomes 5, no further dot is
    // found, and the rest, "Height", is the last segment.
    String segment = prop.Path.substr(start, dot == String::npos ? String::npos : dot - start);
    // A string list is stored as its one property, Strings.
    if (dot == String::npos && SameText(segment, "Strings") && dynamic_cast<TStrings*>(target)) {
      // For "Lines.Strings" the first pass has already stepped into the list. This test stands
      // before the GetClassInfo lookup, so the list's class need not be registered.
      ReadStrings(static_cast<TStrings*>(target), prop.Value, where);
      return;
    }
    const TClassInfo* info = GetClassInfo(target);
    if (info == nullptr) Fail(prop.Line, where, "Class " + target->ClassName() + " is not registered");
    const TPropInfo* p = info->FindProperty(segment);
    if (p == nullptr) Fail(prop.Line, where + "." + segment, "Property " + segment + " does not exist");
    where += "." + p->Name;
    if (dot == String::npos) {
      SetValue(target, *p, prop.Value, where);
      return;
    }
    // Only these two kinds can be stepped into. Items of a collection are not reached by a path
    // but through the collection's value.
    if (p->Kind != pkObject && p->Kind != pkStrings)
      Fail(prop.Line, where, "Property " + p->Name + " has no sub-properties");
    // The path leads into an object the property already holds; none is created on the way, so a
    // null one ends the read.
    target = p->GetObject(target);
    if (target == nullptr) Fail(prop.Line, where, "Property " + p->Name + " holds no object");
    start = dot + 1;
  }
}

// Brings every ordinal kind to one Int64, so that SetValue needs a single SetOrd call for all of
// them.
Int64 TFormReader::OrdinalValue(const TPropInfo& prop, const TFormValue& value, const String& context) {
  // Always throws; the Int64 return type only lets callers write "return invalid()". For
  // enumerations and sets the message names the enumeration, whose value names the text has to
  // use.
  auto invalid = [&]() -> Int64 {
    Fail(value.Line, context, "Invalid property value " + value.Describe() + " (" +
                                  (prop.Kind == pkEnumeration || prop.Kind == pkSet ? prop.Enum->TypeName
                                                                                    : prop.TypeName) +
                                  " expected)");
  };
  switch (prop.Kind) {
    case pkInteger:
    case pkInt64: {
      Int64 v = 0;
      // A name such as clNavy is accepted only when the property has an IdentType that knows it.
      // IdentToInt stores the number in v within the condition, so that branch has an empty body.
      if (value.Kind == TFormValue::vaInteger) v = value.Integer;
      else if (value.Kind == TFormValue::vaIdent && !prop.IdentType.empty() &&
               IdentToInt(prop.IdentType, value.Text, v)) {
      } else return invalid();
      // Applies to named constants as well as to numbers. With a declared range of 0 to 10, the
      // value 12 is refused with both bounds in the message; without one the message names the
      // type.
      if (!InReadRange(v, prop.MinValue, prop.MaxValue)) {
        if (prop.HasRange())
          Fail(value.Line, context, "Value " + IntToStr(v) + " is out of range for " + prop.Name + " (" +
                                        IntToStr(prop.MinValue) + " to " + IntToStr(prop.MaxValue) + ")");
        Fail(value.Line, context, "Value " + IntToStr(v) + " is out of range for " + prop.TypeName);
      }
      return v;
    }
    case pkBoolean:
      // Only the two words count, in any case; the numbers 1 and 0 are refused.
      if (value.Kind == TFormValue::vaIdent && SameText(value.Text, "True")) return 1;
      if (value.Kind == TFormValue::vaIdent && SameText(value.Text, "False")) return 0;
      return invalid();
    case pkEnumeration: {
      if (value.Kind != TFormValue::vaIdent) return invalid();
      Int64 v = prop.Enum->ValueOf(value.Text);
      return v < 0 ? invalid() : v;
    }
    case pkSet: {
      if (value.Kind != TFormValue::vaSet) return invalid();
      uint64_t bits = 0;
      for (const String& item : value.SetItems) {
        Int64 v = prop.Enum->ValueOf(item);
        // The mask has 64 bits, so an element's value must lie in 0 to 63; shifting by more would
        // be undefined. A negative value means the name is unknown.
        if (v < 0 || v >= 64)
          Fail(value.Line, context, "Invalid set element " + item + " (" + prop.Enum->TypeName + " expected)");
        // Elements with values 0 and 3 give 1 | 8 = 9. An element listed twice sets the same bit
        // again, and an empty set gives 0.
        bits |= uint64_t{1} << v;
      }
      return static_cast<Int64>(bits);
    }
    default:
      return invalid();
  }
}

void TFormReader::SetValue(TObject* instance, const TPropInfo& prop, const TFormValue& value,
                           const String& context) {
  // Asked only of the last property in a path; object properties passed on the way there need not
  // be writable.
  if (!prop.IsWritable()) Fail(value.Line, context, "Property " + prop.Name + " is read-only");
  // Always throws, so the cases below need no return after calling it: the code that follows runs
  // only with a value of the right kind.
  auto wrongKind = [&](const String& expected) {
    Fail(value.Line, context, "Invalid property value " + value.Describe() + " (" + expected + " expected)");
  };
  try {
    switch (prop.Kind) {
      case pkInteger: case pkInt64: case pkBoolean: case pkEnumeration: case pkSet:
        prop.SetOrd(instance, OrdinalValue(prop, value, context));
        return;
      case pkFloat:
        // Whole numbers must be accepted too: TFormWriter writes 2.0 as "2", which comes back as
        // an integer.
        if (value.Kind == TFormValue::vaFloat) prop.SetFloat(instance, value.Float);
        else if (value.Kind == TFormValue::vaInteger) prop.SetFloat(instance, static_cast<double>(value.Integer));
        else wrongKind("number");
        return;
      case pkString:
        if (value.Kind != TFormValue::vaString) wrongKind("string");
        prop.SetStr(instance, value.Text);
        return;
      case pkComponent:
        if (value.Kind != TFormValue::vaIdent) wrongKind("component name");
        // nil names no component and is set at once. Any other name waits for ResolveReferences,
        // as its component may not exist yet; the instance and the property info must stay valid
        // until then.
        if (SameText(value.Text, "nil")) prop.SetObject(instance, nullptr);
        else FReferences.push_back({instance, &prop, value.Text, context, value.Line});
        return;
      case pkEvent: {
        // Handlers are looked up in the root's class, whichever component has the event, so a
        // dotted name has no meaning here.
        if (value.Kind != TFormValue::vaIdent || value.Text.find('.') != String::npos) wrongKind("method name");
        if (SameText(value.Text, "nil")) {
          prop.ClearMethod(instance);
          return;
        }
        const TMethodInfo* method = FRootClass->FindMethod(value.Text);
        if (method == nullptr)
          Fail(value.Line, context, "Method " + value.Text + " not found in " + FRootClass->Name());
        if (!prop.SetMethod(instance, FRoot, *method))
          Fail(value.Line, context,
               "Method " + FRootClass->Name() + "." + method->Name + " does not match the type of " + prop.Name);
        return;
      }
      case pkBinary: {
        if (value.Kind != TFormValue::vaBinary) wrongKind("binary data");
        // The stream lives only until the end of this case, so ReadData must take what it needs
        // before it returns.
        TMemoryStream data(value.Bytes);
        prop.ReadData(instance, &data);
        return;
      }
      case pkCollection: {
        auto* collection = dynamic_cast<TCollection*>(prop.GetObject(instance));
        if (collection == nullptr) Fail(value.Line, context, "Property " + prop.Name + " holds no collection");
        ReadCollection(collection, value, context);
        return;
      }
      // Reached when the text gives the list directly, as "Lines = (...)"; "Lines.Strings = (...)"
      // is handled in ApplyProperty.
      case pkStrings: {
        auto* strings = dynamic_cast<TStrings*>(prop.GetObject(instance));
        if (strings == nullptr) Fail(value.Line, context, "Property " + prop.Name + " holds no string list");
        ReadStrings(strings, value, context);
        return;
      }
      case pkObject:
        // For "Font = 5" the message asks for "Font.X =", since an object property is set through
        // its parts.
        wrongKind("sub-properties, as " + prop.Name + ".X =");
    }
  } catch (const EFormReadError&) {
    // These already carry the line of the actual fault, perhaps deep in a collection. Wrapping
    // them below would add a second "Line N:" and an outer context.
    throw;
  } catch (const Exception& e) {
    // The writer refused the value: the message says why.
    Fail(value.Line, context, e.Message());
  }
}

void TFormReader::ReadCollection(TCollection* collection, const TFormValue& value, const String& context) {
  if (value.Kind != TFormValue::vaCollection)
    Fail(value.Line, context, "Invalid property value " + value.Describe() + " (collection expected)");
  // In its update state while it is read, errors included.
  collection->BeginUpdate();
  TScopeExit endUpdate([collection] { collection->EndUpdate(); });
  // The text replaces the contents: items present beforehand go, and "<>" leaves the collection
  // empty.
  collection->Clear();
  for (size_t i = 0; i < value.Items.size(); ++i) {
    TCollectionItem* item;
    try {
      // The text says only "item"; the collection itself decides what class to create.
      item = collection->Add();
    } catch (const Exception& e) {
      Fail(value.Items[i].Line, context, e.Message());
    }
    // Goes back through the same path as for components, so an item may hold sub-objects or
    // collections of its own. A fault then reads like "Grid1.Columns[0].Width".
    ApplyProperties(item, value.Items[i].Properties, ItemContext(context, i));
  }
}

void TFormReader::ReadStrings(TStrings* strings, const TFormValue& value, const String& context) {
  if (value.Kind != TFormValue::vaList)
    Fail(value.Line, context, "Invalid property value " + value.Describe() + " (list of strings expected)");
  strings->BeginUpdate();
  TScopeExit endUpdate([strings] { strings->EndUpdate(); });
  strings->Clear();
  for (const TFormValue& line : value.List) {
    if (line.Kind != TFormValue::vaString)
      Fail(line.Line, context, "Invalid list item " + line.Describe() + " (string expected)");
    strings->Add(line.Text);
  }
}

// Runs when every component exists and has its name, so forward references work like backward
// ones. The properties are set in the order in which the text gave them.
void TFormReader::ResolveReferences() {
  for (const TPendingReference& ref : FReferences) {
    TComponent* found = nullptr;
    String name = ref.Name;
    auto dot = name.find('.');
    if (dot != String::npos) {
      // Owner.Name: only the root is an owner a description can name.
      if (SameText(name.substr(0, dot), FRoot->Name())) found = FRoot->FindComponent(name.substr(dot + 1));
    } else if (SameText(name, FRoot->Name())) {
      found = FRoot;
    } else {
      found = FRoot->FindComponent(name);
    }
    if (found == nullptr) Fail(ref.Line, ref.Context, "Component " + name + " not found");
    // Checked before SetObject, so a component of the wrong class never reaches the property's
    // writer.
    if (!ref.Prop->AcceptsObject(found))
      Fail(ref.Line, ref.Context, "Component " + name + " is a " + found->ClassName() + ", not a " + ref.Prop->TypeName);
    try {
      ref.Prop->SetObject(ref.Instance, found);
    } catch (const Exception& e) {
      Fail(ref.Line, ref.Context, e.Message());
    }
  }
  FReferences.clear();
}

void ReadComponentFromText(const String& Text, TComponent* Root) { TFormReader(Root).Read(Text); }

TComponent* CreateComponentFromText(const String& Text, TComponent* AOwner) {
  // Parsed first, because the class to create is known only from the description.
  TFormObject description = TFormParser(Text).Parse();
  const TClassInfo* info = GetClass(description.ClassName);
  if (info == nullptr) throw EFormReadError(description.Line, "Class " + description.ClassName + " not found");
  if (!info->CanCreate())
    throw EFormReadError(description.Line, "Class " + description.ClassName + " cannot be created");
  // Owned from the start, so the name it reads is checked against its owner's others.
  std::unique_ptr<TComponent> root(info->CreateComponent(AOwner));
  // If this throws, the unique_ptr deletes the new root, so the caller never gets a partly read
  // one.
  TFormReader(root.get()).Read(description);
  return root.release();
}
