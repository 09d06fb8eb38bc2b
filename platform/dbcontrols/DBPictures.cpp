#include "platform/dbcontrols/DBPictures.h"

#include "platform/data/Db.h"
#include "platform/graphics/Graphics.h"

namespace {

bool ReadBitmap(TStream* source, TPersistent* dest) {
  TBitmap* bitmap = dynamic_cast<TBitmap*>(dest);
  if (auto* picture = dynamic_cast<TPicture*>(dest)) {
    // Read into a bitmap of its own first, so that bad data leaves the picture as it was.
    TBitmap loaded;
    loaded.LoadFromStream(source);
    picture->SetGraphic(&loaded);
    picture->Bitmap();  // an empty bitmap stays a bitmap, not an empty picture
    return true;
  }
  if (!bitmap) return false;
  bitmap->LoadFromStream(source);
  return true;
}

bool WriteBitmap(TPersistent* source, TStream* dest) {
  TBitmap* bitmap = dynamic_cast<TBitmap*>(source);
  if (auto* picture = dynamic_cast<TPicture*>(source)) bitmap = dynamic_cast<TBitmap*>(picture->Graphic());
  if (!bitmap) return false;
  bitmap->SaveToStream(dest);
  return true;
}

}  // namespace

void RegisterBlobPictures() {
  static const bool registered = [] {
    RegisterBlobGraphicReader(ReadBitmap);
    RegisterBlobGraphicWriter(WriteBitmap);
    return true;
  }();
  (void)registered;
}
