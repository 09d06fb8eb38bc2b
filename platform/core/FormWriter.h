#pragma once
// Writing a component tree as a form description: each component as an object block with its
// stored published properties in declared order (inherited first) and, inside it, the
// components its GetChildren lists. Reading the text back gives the same values.

#include "platform/core/TypInfo.h"

class TFormWriter {
 public:
  String Write(TComponent* Root);

 private:
  void WriteComponent(TComponent* component, int depth);
  void WriteProperties(TObject* instance, const String& prefix, int depth);
  void WriteProperty(TObject* instance, const TPropInfo& prop, const String& prefix, int depth);
  String ValueText(TObject* instance, const TPropInfo& prop) const;
  String ReferenceText(TComponent* component) const;
  void Line(int depth, const String& text);

  TComponent* FRoot = nullptr;
  String FOut;
};

String WriteComponentToText(TComponent* Root);
// A string as the description writes it: 'quoted' (UTF-8 text included), with #nn for
// control characters and bytes that are not UTF-8.
String FormatFormString(const String& value);
