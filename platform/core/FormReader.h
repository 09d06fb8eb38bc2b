#pragma once
// Reading a form description into a root component (a form, a data module).
//
// The components are created in their stored order, owned by the root, nested under the
// component whose block holds them (SetParentComponent) and bound to the root's published
// field of the same name. Their properties are applied in stored order, through the writer
// where the property has one, into the objects the component already owns for object
// properties. Component references are resolved once everything is read, events are bound
// by name to the root's published methods. The root and every component read are in the
// loading state throughout; at the end Loaded runs for the root and then for each component in
// creation order. A bad description raises EFormReadError ("Line N: ...") and the components
// made for it are freed again, their fields cleared.

#include "platform/core/FormParser.h"
#include "platform/core/TypInfo.h"

class TFormReader {
 public:
  // Reads into Root, whose registered class must be the description's class.
  explicit TFormReader(TComponent* Root);
  void Read(const String& text);
  void Read(const TFormObject& description);

 private:
  struct TPendingReference {
    TObject* Instance;
    const TPropInfo* Prop;
    String Name;
    String Context;
    int Line;
  };
  struct TBoundField {
    const TFieldInfo* Field;
  };

  void ReadChild(const TFormObject& node, TComponent* parent);
  void ApplyProperties(TObject* instance, const std::vector<TFormProperty>& props, const String& context);
  void ApplyProperty(TObject* instance, const TFormProperty& prop, const String& context);
  void SetValue(TObject* instance, const TPropInfo& prop, const TFormValue& value, const String& context);
  void ReadCollection(TCollection* collection, const TFormValue& value, const String& context);
  void ReadStrings(TStrings* strings, const TFormValue& value, const String& context);
  Int64 OrdinalValue(const TPropInfo& prop, const TFormValue& value, const String& context);
  void ResolveReferences();
  void Rollback();
  [[noreturn]] void Fail(int line, const String& context, const String& what) const;

  TComponent* FRoot;
  const TClassInfo* FRootClass = nullptr;
  std::vector<TComponent*> FCreated;
  std::vector<TBoundField> FBoundFields;
  std::vector<TPendingReference> FReferences;
};

// Reads Text into Root (see TFormReader).
void ReadComponentFromText(const String& Text, TComponent* Root);
// Makes the root from the description's own class, owned by AOwner, and reads it.
TComponent* CreateComponentFromText(const String& Text, TComponent* AOwner);
