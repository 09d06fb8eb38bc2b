// The desktop clipboard for real: a program on the SDL backend, on a virtual X display of the
// test's own, trades a picture and a text with xclip, as with any other program of the desktop.

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/graphics/Graphics.h"
#include "tests/support/TempFolder.h"

namespace {

// The exit status of `command -v` tells whether the shell finds the tool. The name goes into the
// command unquoted, so pass a plain program name.
bool HaveTool(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// A file that cannot be opened reads as an empty string, so a missing result fails the comparison
// with the expected text instead of stopping the test here.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives the colour as 0xRRGGBB with the top byte masked off. When the file cannot be loaded the
// result is 0xDEADBEEF, which no masked pixel can equal, and `width` is left as it was. The caller
// must keep x and y inside the image.
uint32_t PngPixel(const std::string& path, int x, int y, int* width = nullptr) {
  cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
  uint32_t pixel = 0xDEADBEEF;
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    if (width) *width = cairo_image_surface_get_width(image);
    // The stride counts bytes and may exceed the visible width, so the row is found in bytes
    // before the cast to 32-bit pixels.
    const auto* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
    pixel = reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
  }
  cairo_surface_destroy(image);
  return pixel;
}

// What the other program does, one step after another; the picture program waits for its files.
const char* const kScript = R"(prog="$1"; dir="$2"
clip() { timeout 10 xclip -selection clipboard "$@"; }
"$prog" "$dir" & pid=$!
for i in $(seq 200); do [ -f "$dir/copied" ] && break; sleep 0.05; done
clip -t TARGETS -o > "$dir/targets-picture.txt"
clip -t image/png -o > "$dir/copied.png"
clip -t image/bmp -o > "$dir/copied.bmp"
clip -t image/png -i "$dir/source.png"
# xclip serves from a child of its own, which takes the clipboard a moment later.
for i in $(seq 200); do clip -t image/png -o 2>/dev/null | cmp -s - "$dir/source.png" && break; sleep 0.05; done
touch "$dir/paste"
for i in $(seq 200); do [ -f "$dir/texted" ] && break; sleep 0.05; done
clip -o > "$dir/text.txt"
clip -t TARGETS -o > "$dir/targets-text.txt"
touch "$dir/quit"
wait $pid; echo $? > "$dir/status"
)";

}  // namespace

TEST(SdlClipboard, PicturesAndTextGoBothWaysWithAnotherProgram) {
  if (!HaveTool("xvfb-run") || !HaveTool("xclip")) GTEST_SKIP() << "needs xvfb-run and xclip";
  vtest::TempFolder folder("velmora-clipboard");
  const std::string dir = folder.Path();
  // The unnamed stream is destroyed at the end of this statement, which closes the file before the
  // shell reads it.
  std::ofstream(dir + "/run.sh") << kScript;
  {
    // The picture another program puts on the clipboard: three pixels.
    cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 3, 1);
    auto* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(source));
    // An RGB24 pixel is a 32-bit word with red in bits 16 to 23, so 0x123456 is red 0x12, green
    // 0x34, blue 0x56. With a single row, no stride is needed.
    pixels[0] = 0x123456;
    pixels[1] = 0xABCDEF;
    pixels[2] = 0x00FF00;
    // Cairo has to be told of pixels written behind its back before it uses the surface again.
    cairo_surface_mark_dirty(source);
    ASSERT_EQ(cairo_surface_write_to_png(source, (dir + "/source.png").c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(source);
  }
  std::ostringstream command;
  // The search for a free display starts between 300 and 499, depending on the process id; a run
  // with id 1234 starts at 334.
  command << "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -n " << 300 + getpid() % 200
          << " -s '-screen 0 320x240x24' sh " << dir << "/run.sh \"" << CLIPBOARD_SMOKE_PROGRAM << "\" " << dir
          << " > " << dir << "/log.txt 2>&1";
  // The script ends with the `echo` that writes the status file, so success here says nothing
  // about the program itself; its own exit code is checked on the next line, with the newline
  // `echo` adds.
  ASSERT_EQ(std::system(command.str().c_str()), 0) << FileText(dir + "/log.txt");
  ASSERT_EQ(FileText(dir + "/status"), "0\n") << FileText(dir + "/log.txt");

  const std::string offered = FileText(dir + "/targets-picture.txt");
  EXPECT_NE(offered.find("image/png"), std::string::npos) << offered;
  EXPECT_NE(offered.find("image/bmp"), std::string::npos) << offered;
  int width = 0;
  // Red at the left, blue third and black in the lower row together show that neither the colour
  // channels nor the rows were swapped.
  EXPECT_EQ(PngPixel(dir + "/copied.png", 0, 0, &width), 0xFF0000u);
  EXPECT_EQ(width, 4);
  EXPECT_EQ(PngPixel(dir + "/copied.png", 2, 0), 0x0000FFu);
  EXPECT_EQ(PngPixel(dir + "/copied.png", 1, 1), 0x000000u);
  TBitmap copied;
  copied.LoadFromFile(dir + "/copied.bmp");
  EXPECT_EQ(copied.Width(), 4);
  EXPECT_EQ(copied.Canvas()->Pixels(1, 0), clLime);

  TBitmap pasted;
  pasted.LoadFromFile(dir + "/pasted.bmp");
  ASSERT_EQ(pasted.Width(), 3);
  // RGB puts red in the lowest byte, so the source pixel 0x123456 is compared as 0x563412.
  EXPECT_EQ(pasted.Canvas()->Pixels(0, 0), static_cast<TColor>(RGB(0x12, 0x34, 0x56)));
  EXPECT_EQ(pasted.Canvas()->Pixels(1, 0), static_cast<TColor>(RGB(0xAB, 0xCD, 0xEF)));

  EXPECT_EQ(FileText(dir + "/text.txt"), "words");
  EXPECT_EQ(FileText(dir + "/targets-text.txt").find("image/png"), std::string::npos)
      << "the text took the picture's place";
}
