/*
 * Turns a component tree into description text by recursion. WriteComponent emits the object line,
 * the stored properties and then the children, and everything reaches FOut through Line, which
 * indents two spaces per level. WriteProperty lays out the kinds that span several lines or hold
 * further objects; ValueText gives the others as a single value. FRoot, set by Write, is the root
 * handed to GetChildren and the base for naming references.
 */
#include "platform/core/FormWriter.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/ScopeGuard.h"

namespace {

String FloatText(double value) {
  if (value == 0) return "0";  // also -0, which the text cannot tell from 0
  char buf[40];
  // The shortest form that reads back as the same number.
  for (int precision = 15; precision <= 17; ++precision) {
    // 0.1 is settled at 15 digits, while 1.0 / 3 needs 16; 17 digits are enough for any finite
    // double.
    std::snprintf(buf, sizeof buf, "%.*g", precision, value);
    if (std::strtod(buf, nullptr) == value) break;
  }
  return buf;
}

// 32 bytes make 64 hex digits on a line.
constexpr size_t kBytesPerLine = 32;

// The length of the UTF-8 sequence starting at i, or 0 when the bytes there are not one.
size_t Utf8Length(const String& s, size_t i) {
  auto lead = static_cast<unsigned char>(s[i]);
  size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
  // The length test comes before the loop, so a sequence cut off at the end of the string is not
  // read past it. The bytes C3 A9 give 2; a lone A9 gives 0.
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

}  // namespace

String FormatFormString(const String& value) {
  // The loop would write nothing for an empty string, and the property would be left without a
  // value.
  if (value.empty()) return "''";
  String out;
  bool quoted = false;
  // Writes a quote mark only when the state changes, so neighbouring characters share one pair:
  // ab, CR, LF, cd becomes 'ab'#13#10'cd'.
  auto quote = [&](bool on) {
    if (quoted != on) out += '\'';
    quoted = on;
  };
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    auto u = static_cast<unsigned char>(c);
    if (u >= 32 && u < 127) {
      quote(true);
      // A quote inside the text is doubled: it's becomes 'it''s'.
      if (c == '\'') out += '\'';
      out += c;
    } else if (size_t n = u >= 0x80 ? Utf8Length(value, i) : 0) {
      // Text in our code page stays readable; the bytes read back unchanged.
      quote(true);
      out.append(value, i, n);
      // The loop's own ++i steps over the last byte of the sequence.
      i += n - 1;
    } else {
      // The # codes stand outside the quotes, so an open run is closed first. Byte 127 becomes
      // #127.
      quote(false);
      out += '#' + IntToStr(u);
    }
  }
  quote(false);
  return out;
}

String WriteComponentToText(TComponent* Root) { return TFormWriter().Write(Root); }

String TFormWriter::Write(TComponent* Root) {
  FRoot = Root;
  // Allows a writer to be used again, also after a Write that threw halfway.
  FOut.clear();
  WriteComponent(Root, 0);
  return std::move(FOut);
}

void TFormWriter::Line(int depth, const String& text) {
  FOut.append(static_cast<size_t>(depth) * 2, ' ');
  FOut += text;
  FOut += '\n';
}

void TFormWriter::WriteComponent(TComponent* component, int depth) {
  const TClassInfo* info = GetClassInfo(component);
  if (info == nullptr) throw EWriteError("Class " + component->ClassName() + " is not registered");
  // The earlier state is remembered, so a component that was already being written is not taken
  // out of csWriting when this call ends or throws.
  bool wasWriting = component->ComponentState().Contains(TComponentStateItem::csWriting);
  component->SetComponentState(TComponentStateItem::csWriting, true);
  TScopeExit restore([&] { component->SetComponentState(TComponentStateItem::csWriting, wasWriting); });
  // An unnamed component is written with its class alone, as in "object TLabel".
  Line(depth, "object " + (component->Name().empty() ? info->Name() : component->Name() + ": " + info->Name()));
  WriteProperties(component, String(), depth + 1);
  component->GetChildren([&](TComponent* child) { WriteComponent(child, depth + 1); }, FRoot);
  Line(depth, "end");
}

void TFormWriter::WriteProperties(TObject* instance, const String& prefix, int depth) {
  const TClassInfo* info = GetClassInfo(instance);
  if (info == nullptr) throw EWriteError("Class " + instance->ClassName() + " is not registered");
  // Read-only properties are left out because TFormReader refuses to set them.
  for (const TPropInfo* prop : info->Properties())
    if (prop->IsWritable() && prop->IsStored(instance)) WriteProperty(instance, *prop, prefix, depth);
}

void TFormWriter::WriteProperty(TObject* instance, const TPropInfo& prop, const String& prefix, int depth) {
  String name = prefix + prop.Name;
  switch (prop.Kind) {
    case pkObject:
      // The object gets no line of its own. Its properties follow at the same depth with a longer
      // prefix, as in "Font.Height = -11".
      WriteProperties(prop.GetObject(instance), name + ".", depth);
      return;
    case pkStrings: {
      auto* strings = static_cast<TStrings*>(prop.GetObject(instance));
      if (strings->Count() == 0) {
        // An empty list is written too, so that reading it clears whatever the list held before.
        Line(depth, name + ".Strings = ()");
        return;
      }
      Line(depth, name + ".Strings = (");
      for (Integer i = 0; i < strings->Count(); ++i)
        Line(depth + 1, FormatFormString(strings->Strings(i)) + (i + 1 == strings->Count() ? ")" : ""));
      return;
    }
    case pkCollection: {
      auto* collection = static_cast<TCollection*>(prop.GetObject(instance));
      if (collection->Count() == 0) {
        Line(depth, name + " = <>");
        return;
      }
      Line(depth, name + " = <");
      for (Integer i = 0; i < collection->Count(); ++i) {
        Line(depth + 1, "item");
        WriteProperties(collection->Items(i), String(), depth + 2);
        // The closing bracket goes on the last item's end, as the empty collection above has it on
        // its only line.
        Line(depth + 1, i + 1 == collection->Count() ? "end>" : "end");
      }
      return;
    }
    case pkBinary: {
      TMemoryStream data;
      prop.WriteData(instance, &data);
      const std::vector<uint8_t>& bytes = data.Data();
      static const char digits[] = "0123456789ABCDEF";
      Line(depth, name + " = {");
      String hex;
      for (size_t i = 0; i < bytes.size(); i += kBytesPerLine) {
        hex.clear();
        for (size_t j = i; j < bytes.size() && j < i + kBytesPerLine; ++j) {
          hex += digits[bytes[j] >> 4];
          hex += digits[bytes[j] & 15];
        }
        // Marks the last line: 40 bytes give a line of 32 and one of 8, and only the second gets
        // the brace.
        if (i + kBytesPerLine >= bytes.size()) hex += '}';
        Line(depth + 1, hex);
      }
      // With no bytes the loop never runs, so the brace is written here.
      if (bytes.empty()) Line(depth + 1, "}");
      return;
    }
    case pkComponent: {
      String ref = ReferenceText(static_cast<TComponent*>(prop.GetObject(instance)));
      // Without a name to write, the whole line is dropped, and a later read leaves the property
      // as it finds it.
      if (!ref.empty()) Line(depth, name + " = " + ref);
      return;
    }
    default:
      Line(depth, name + " = " + ValueText(instance, prop));
  }
}

String TFormWriter::ReferenceText(TComponent* component) const {
  if (component == nullptr || component->Name().empty()) return String();
  // A bare name is enough here, since ResolveReferences looks such names up in the root.
  if (component == FRoot || component->Owner() == FRoot) return component->Name();
  TComponent* owner = component->Owner();
  if (owner != nullptr && !owner->Name().empty()) return owner->Name() + "." + component->Name();
  return component->Name();
}

String TFormWriter::ValueText(TObject* instance, const TPropInfo& prop) const {
  switch (prop.Kind) {
    case pkInteger:
    case pkInt64: {
      Int64 v = prop.GetOrd(instance);
      String ident;
      // A known constant is written by name, such as clNavy; other values fall through to the
      // plain number.
      if (!prop.IdentType.empty() && IntToIdent(prop.IdentType, v, ident)) return ident;
      return IntToStr(v);
    }
    case pkBoolean:
      return prop.GetOrd(instance) ? "True" : "False";
    case pkEnumeration: {
      Int64 v = prop.GetOrd(instance);
      // A value is an index into Names, counted from 0. One outside stops the writing, as there is
      // no name the reader could turn back into it.
      if (v < 0 || v >= static_cast<Int64>(prop.Enum->Names.size()))
        throw EWriteError("Property " + prop.Name + " holds " + IntToStr(v) + ", which is not a value of " +
                          prop.Enum->TypeName);
      return prop.Enum->Names[static_cast<size_t>(v)];
    }
    case pkSet: {
      auto bits = static_cast<uint64_t>(prop.GetOrd(instance));
      String out = "[";
      // Bit i stands for Names[i], the reverse of OrdinalValue: 9, which is 1 + 8, lists the names
      // at 0 and 3.
      for (size_t i = 0; i < 64; ++i) {
        if (!((bits >> i) & 1)) continue;
        if (i >= prop.Enum->Names.size())
          throw EWriteError("Property " + prop.Name + " holds element " + IntToStr(static_cast<Int64>(i)) +
                            ", which is not a value of " + prop.Enum->TypeName);
        // out starts as "[" with size 1, so the comma appears only from the second element on.
        if (out.size() > 1) out += ", ";
        out += prop.Enum->Names[i];
      }
      return out + "]";
    }
    case pkFloat:
      return FloatText(prop.GetFloat(instance));
    case pkString:
      return FormatFormString(prop.GetStr(instance));
    case pkEvent:
      return prop.GetMethodName(instance);
    default:
      return String();
  }
}
