// TPicture: one graphic of any kind, loaded by file extension.

#include "platform/graphics/Graphics.h"
#include "platform/graphics/Jpeg.h"

#include <map>

namespace {

// Keeps one graphic of some kind and chooses its class from a file's extension. A table maps
// lower-case extensions to factories; loading takes an empty graphic from there, fills it and
// passes it to Adopt. Each replacement ends in Adopt, which routes the new graphic's change event
// to the picture and announces the swap. A graphic assigned from outside is copied first, so the
// source object stays with its owner.
struct FileFormat {
  String description;
  TPicture::TGraphicFactory factory;
};

// Extensions in lower case, without the dot.
std::map<String, FileFormat>& FileFormats() {
  static std::map<String, FileFormat> formats = {
      {"bmp", {"Bitmaps", [] { return std::make_unique<TBitmap>(); }}},
      {"jpg", {"JPEG Image File", [] { return std::make_unique<TJPEGImage>(); }}},
      {"jpeg", {"JPEG Image File", [] { return std::make_unique<TJPEGImage>(); }}},
  };
  return formats;
}

std::unique_ptr<TGraphic> GraphicForExtension(const String& fileName) {
  String ext = LowerCase(ExtractFileExt(fileName));
  // The extension arrives with its dot, so "Photo.JPG" is looked up as "jpg". An empty one is
  // passed as it is, because substr(1) would be out of range.
  auto found = FileFormats().find(ext.empty() ? ext : ext.substr(1));
  if (found == FileFormats().end()) throw EInvalidGraphic("Unknown picture file extension (" + ext + ")");
  return found->second.factory();
}

}  // namespace

void TPicture::RegisterFileFormat(const String& extension, const String& description, TGraphicFactory factory) {
  String ext = LowerCase(extension);
  if (!ext.empty() && ext[0] == '.') ext = ext.substr(1);
  FileFormats()[ext] = FileFormat{description, std::move(factory)};
}

TPicture::~TPicture() = default;

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}

void TPicture::Adopt(std::unique_ptr<TGraphic> graphic) {
  FGraphic = std::move(graphic);
  if (FGraphic) FGraphic->OnChange = [this](TObject*) { Changed(); };
  Changed();
}

void TPicture::SetGraphic(TGraphic* value) {
  if (value == FGraphic.get()) return;
  if (!value) {
    Adopt(nullptr);
    return;
  }
  // The copy has the source's own class and is finished before Adopt runs, so an exception in
  // Assign leaves the old graphic in place.
  std::unique_ptr<TGraphic> copy = value->NewEmpty();
  copy->Assign(value);
  Adopt(std::move(copy));
}

TBitmap* TPicture::Bitmap() {
  // A graphic of another kind is dropped for an empty bitmap, not converted, which makes the cast
  // below valid.
  if (!dynamic_cast<TBitmap*>(FGraphic.get())) Adopt(std::make_unique<TBitmap>());
  return static_cast<TBitmap*>(FGraphic.get());
}

void TPicture::LoadFromFile(const String& fileName) {
  std::unique_ptr<TGraphic> graphic = GraphicForExtension(fileName);
  graphic->LoadFromFile(fileName);
  Adopt(std::move(graphic));
}

void TPicture::SaveToFile(const String& fileName) {
  if (FGraphic && !FGraphic->Empty()) FGraphic->SaveToFile(fileName);
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    SetGraphic(nullptr);
    return;
  }
  if (auto* picture = dynamic_cast<TPicture*>(Source)) {
    if (picture != this) SetGraphic(picture->Graphic());
    return;
  }
  if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(graphic);
    return;
  }
  TPersistent::Assign(Source);
}

void TPicture::AssignTo(TPersistent* Dest) {
  if (auto* graphic = dynamic_cast<TGraphic*>(Dest); graphic && FGraphic) {
    graphic->Assign(FGraphic.get());
    return;
  }
  TPersistent::AssignTo(Dest);
}
