// Trades pictures with other programs through the desktop clipboard, driven by files in the
// folder named by its argument: puts a 4 x 2 picture (red, lime, blue, white over black) on the
// clipboard and writes "copied"; once "paste" appears, pastes the clipboard's picture into
// "pasted.bmp", puts the text "words" on the clipboard and writes "texted"; once "quit"
// appears, or after 20 seconds, it ends. It keeps handling messages, so that SDL answers for its
// text.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/controls/Clipbrd.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Graphics.h"

namespace {

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

void Touch(const std::string& path) {
  if (FILE* file = std::fopen(path.c_str(), "w")) std::fclose(file);
}

// Handles messages until `path` exists; false after the deadline.
bool WaitFor(const std::string& path, DWORD deadline) {
  while (!Exists(path)) {
    if (GetTickCount() > deadline) return false;
    Application->ProcessMessages();
    usleep(10000);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string folder = argv[1];
  Application->Initialize();
  const DWORD deadline = GetTickCount() + 20000;

  TBitmap bitmap;
  bitmap.SetSize(4, 2);
  const TColor colours[] = {clRed, clLime, clBlue, clWhite};
  for (int x = 0; x < 4; ++x) {
    bitmap.Canvas()->SetPixels(x, 0, colours[x]);
    bitmap.Canvas()->SetPixels(x, 1, clBlack);
  }
  TPicture picture;
  picture.SetGraphic(&bitmap);
  Clipboard()->Assign(&picture);
  Touch(folder + "/copied");

  if (!WaitFor(folder + "/paste", deadline)) return 3;
  TPicture pasted;
  pasted.Assign(Clipboard());
  pasted.SaveToFile(folder + "/pasted.bmp");
  Clipboard()->SetAsText("words");
  Touch(folder + "/texted");
  WaitFor(folder + "/quit", deadline);
  return 0;
}
