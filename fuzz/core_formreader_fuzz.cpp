// libFuzzer target for the form description reader: any text either reads or raises a read
// error, and a failed read leaves the root without components. Seeds: tests/data/core/bad-forms
// and the descriptions the tests write.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/core/FormReader.h"
#include "platform/core/FormWriter.h"

namespace {

enum TFuzzStyle { fzBold, fzItalic };
enum TFuzzAlign { faNone, faTop, faClient };

class TFuzzFont : public TPersistent {
 public:
  String ClassName() const override { return "TFuzzFont"; }
  static void DeclareProperties(TPublished<TFuzzFont, TPersistent>& P) {
    RegisterEnumNames<TFuzzStyle>({"fzBold", "fzItalic"});
    P.Property("Color", &TFuzzFont::Color).Ident("TColor").Default(0);
    P.Property("Height", &TFuzzFont::Height).Default(-11);
    P.Property("Name", &TFuzzFont::Name);
    P.Property("Style", &TFuzzFont::Style).Default(TSet<TFuzzStyle>{});
  }
  Integer Color = 0;
  Integer Height = -11;
  String Name = "Tahoma";
  TSet<TFuzzStyle> Style;
};

class TFuzzData : public TPersistent {
 public:
  String ClassName() const override { return "TFuzzData"; }
  static void DeclareProperties(TPublished<TFuzzData, TPersistent>& P) {
    P.Binary("Data", &TFuzzData::ReadData, &TFuzzData::WriteData, &TFuzzData::HasData);
  }
  void ReadData(TStream* s) {
    uint32_t size = 0;
    s->ReadBuffer(&size, sizeof size);
    if (size > 1 << 20) throw EReadError("Bitmap data too large");
    Bytes.resize(size);
    s->ReadBuffer(Bytes.data(), size);
  }
  void WriteData(TStream* s) const {
    auto size = static_cast<uint32_t>(Bytes.size());
    s->WriteBuffer(&size, sizeof size);
    s->WriteBuffer(Bytes.data(), size);
  }
  bool HasData() const { return !Bytes.empty(); }
  std::vector<uint8_t> Bytes;
};

class TFuzzItem : public TCollectionItem {
 public:
  using TCollectionItem::TCollectionItem;
  String ClassName() const override { return "TFuzzItem"; }
  static void DeclareProperties(TPublished<TFuzzItem, TCollectionItem>& P) {
    P.Property("FieldName", &TFuzzItem::FieldName);
    P.Property("Width", &TFuzzItem::Width).Default(64);
    P.Property("Font", &TFuzzItem::Font);
  }
  String FieldName;
  Integer Width = 64;
  TFuzzFont Font;
};
VELMORA_REGISTER_CLASS(TFuzzItem)

class TFuzzControl : public TComponent {
 public:
  using TComponent::TComponent;
  ~TFuzzControl() override {
    Destroying();
    for (TFuzzControl* c : Children) c->Parent = nullptr;
    SetParentComponent(nullptr);
  }
  String ClassName() const override { return "TFuzzControl"; }
  static void DeclareProperties(TPublished<TFuzzControl, TComponent>& P) {
    RegisterEnumNames<TFuzzAlign>({"faNone", "faTop", "faClient"});
    P.Property("Align", &TFuzzControl::Align).Default(faNone);
    P.Property("Left", &TFuzzControl::Left);
    P.Property("Caption", &TFuzzControl::Caption).Default("");
    P.Property("Ratio", &TFuzzControl::Ratio).Default(0.0);
    P.Property("Font", &TFuzzControl::Font);
    P.Property("Picture", &TFuzzControl::Picture);
    P.Property("Items", &TFuzzControl::Items);
    P.Property("Lines", &TFuzzControl::Lines);
    P.Property("Link", &TFuzzControl::Link, &TFuzzControl::SetLink);
    P.Property("OnClick", &TFuzzControl::OnClick);
    P.Property("Big", &TFuzzControl::Big).Default(0);
    P.Property("Small", &TFuzzControl::Small).Default(0);
  }
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override { return Parent; }
  void SetParentComponent(TComponent* value) override {
    if (Parent != nullptr) std::erase(Parent->Children, this);
    Parent = dynamic_cast<TFuzzControl*>(value);
    if (Parent != nullptr) Parent->Children.push_back(this);
  }
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override {
    for (TFuzzControl* c : Children)
      if (c->Owner() == Root) Proc(c);
    if (Root == this) TComponent::GetChildren(Proc, Root);
  }
  void SetLink(TFuzzControl* value) {
    if (Link != nullptr) Link->RemoveFreeNotification(this);
    Link = value;
    if (value != nullptr) value->FreeNotification(this);
  }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == Link) Link = nullptr;
  }

  TFuzzAlign Align = faNone;
  Integer Left = 0;
  String Caption;
  double Ratio = 0;
  TFuzzFont Font;
  TFuzzData Picture;
  TCollection Items{TCollection::ItemsOf<TFuzzItem>(), this};
  TStringList Lines;
  TFuzzControl* Link = nullptr;
  TNotifyEvent OnClick;
  Int64 Big = 0;
  Byte Small = 0;
  TFuzzControl* Parent = nullptr;
  std::vector<TFuzzControl*> Children;
};

class TFuzzForm : public TFuzzControl {
 public:
  using TFuzzControl::TFuzzControl;
  String ClassName() const override { return "TFuzzForm"; }
  static void DeclareProperties(TPublished<TFuzzForm, TFuzzControl>& P) {
    P.Field("Control1", &TFuzzForm::Control1);
    P.Field("Control2", &TFuzzForm::Control2);
    P.Method("Control1Click", &TFuzzForm::Control1Click);
    P.Method("OtherKind", &TFuzzForm::OtherKind);
  }
  void Control1Click(TObject*) {}
  void OtherKind(TObject*, Integer) {}
  TFuzzControl* Control1 = nullptr;
  TFuzzControl* Control2 = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    RegisterIntegerConsts("TColor", {{0x800000, "clNavy"}, {0xFFFFFF, "clWhite"}});
    RegisterClass<TFuzzForm>();
    return true;
  }();
  (void)registered;

  String text(reinterpret_cast<const char*>(data), size);
  TFuzzForm form(nullptr);
  try {
    ReadComponentFromText(text, &form);
  } catch (const EReadError&) {
    if (form.ComponentCount() != 0 || form.Control1 != nullptr || form.Control2 != nullptr) std::abort();
    return 0;
  } catch (const Exception&) {
    return 0;  // a writer's own refusal reached through Loaded
  }
  // What was read writes and reads back the same.
  String written = WriteComponentToText(&form);
  TFuzzForm back(nullptr);
  ReadComponentFromText(written, &back);
  if (WriteComponentToText(&back) != written) std::abort();
  return 0;
}
