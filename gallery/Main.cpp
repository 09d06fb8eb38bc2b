// velmora-gallery: opens the gallery window on the desktop (SDL).

#include "gallery/GalleryForm.h"

int main() {
  Application->Initialize();
  Application->SetTitle("Velmora gallery");
  TGalleryForm* form = nullptr;
  Application->CreateForm(form);
  Application->Run();
  return 0;
}
