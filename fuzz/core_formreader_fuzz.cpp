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
    P.Property("Color", &TFuzzFont::FColor).Ident("TColor").Default(0);
    P.Property("Height", &TFuzzFont::FHeight).Default(-11);
    P.Property("Name", &TFuzzFont::FName);
    P.Property("Style", &TFuzzFont::FStyle).Default(TSet<TFuzzStyle>{});
  }
  Integer FColor = 0;
  Integer FHeight = -11;
  String FName = "Tahoma";
  TSet<TFuzzStyle> FStyle;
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
    FBytes.resize(size);
    s->ReadBuffer(FBytes.data(), size);
  }
  void WriteData(TStream* s) const {
    auto size = static_cast<uint32_t>(FBytes.size());
    s->WriteBuffer(&size, sizeof size);
    s->WriteBuffer(FBytes.data(), size);
  }
  bool HasData() const { return !FBytes.empty(); }
  std::vector<uint8_t> FBytes;
};

class TFuzzItem : public TCollectionItem {
 public:
  using TCollectionItem::TCollectionItem;
  String ClassName() const override { return "TFuzzItem"; }
  static void DeclareProperties(TPublished<TFuzzItem, TCollectionItem>& P) {
    P.Property("FieldName", &TFuzzItem::FFieldName);
    P.Property("Width", &TFuzzItem::FWidth).Default(64);
    P.Property("Font", &TFuzzItem::FFont);
  }
  String FFieldName;
  Integer FWidth = 64;
  TFuzzFont FFont;
};
VELMORA_REGISTER_CLASS(TFuzzItem)

class TFuzzControl : public TComponent {
 public:
  using TComponent::TComponent;
  ~TFuzzControl() override {
    Destroying();
    for (TFuzzControl* c : FChildren) c->FParent = nullptr;
    SetParentComponent(nullptr);
  }
  String ClassName() const override { return "TFuzzControl"; }
  static void DeclareProperties(TPublished<TFuzzControl, TComponent>& P) {
    RegisterEnumNames<TFuzzAlign>({"faNone", "faTop", "faClient"});
    P.Property("Align", &TFuzzControl::FAlign).Default(faNone);
    P.Property("Left", &TFuzzControl::FLeft);
    P.Property("Caption", &TFuzzControl::FCaption).Default("");
    P.Property("Ratio", &TFuzzControl::FRatio).Default(0.0);
    P.Property("Font", &TFuzzControl::FFont);
    P.Property("Picture", &TFuzzControl::FPicture);
    P.Property("Items", &TFuzzControl::FItems);
    P.Property("Lines", &TFuzzControl::FLines);
    P.Property("Link", &TFuzzControl::FLink, &TFuzzControl::SetLink);
    P.Property("OnClick", &TFuzzControl::FOnClick);
    P.Property("Big", &TFuzzControl::FBig).Default(0);
    P.Property("Small", &TFuzzControl::FSmall).Default(0);
  }
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override { return FParent; }
  void SetParentComponent(TComponent* value) override {
    if (FParent != nullptr) std::erase(FParent->FChildren, this);
    FParent = dynamic_cast<TFuzzControl*>(value);
    if (FParent != nullptr) FParent->FChildren.push_back(this);
  }
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override {
    for (TFuzzControl* c : FChildren)
      if (c->Owner() == Root) Proc(c);
    if (Root == this) TComponent::GetChildren(Proc, Root);
  }
  void SetLink(TFuzzControl* value) {
    if (FLink != nullptr) FLink->RemoveFreeNotification(this);
    FLink = value;
    if (value != nullptr) value->FreeNotification(this);
  }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FLink) FLink = nullptr;
  }

  TFuzzAlign FAlign = faNone;
  Integer FLeft = 0;
  String FCaption;
  double FRatio = 0;
  TFuzzFont FFont;
  TFuzzData FPicture;
  TCollection FItems{TCollection::ItemsOf<TFuzzItem>(), this};
  TStringList FLines;
  TFuzzControl* FLink = nullptr;
  TNotifyEvent FOnClick;
  Int64 FBig = 0;
  Byte FSmall = 0;
  TFuzzControl* FParent = nullptr;
  std::vector<TFuzzControl*> FChildren;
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
