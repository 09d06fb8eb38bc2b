// The SDL backend for real: a program opens a window on a virtual X display of its own, and a
// screenshot of that display shows what the program painted.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

std::string Output(const std::string& name) { return std::string(VELMORA_TEST_OUTPUT) + "/" + name; }

bool HaveTool(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// A display number to start looking from, apart for each test and each run, so that tests
// running side by side do not race for the same free display.
std::string XvfbRun(int base) {
  return "xvfb-run -a -n " + std::to_string(base + static_cast<int>(getpid() % 200)) + " ";
}

// The child programs' own leak reports would only describe the X libraries.
const char* kChildEnv = "ASAN_OPTIONS=detect_leaks=0 ";

// A shell loop that screenshots the display into `shot` until the pixel at (x, y) has the colour
// `rgb` ("RRGGBB", as ImageMagick writes it), for at most 15 s: the window is shown once it does.
std::string ScreenshotOnceShown(const std::string& shot, int x, int y, const std::string& rgb) {
  return "for i in $(seq 150); do import -window root \"" + shot + "\"; case $(convert \"" + shot +
         "\" -format \"%[hex:p{" + std::to_string(x) + "," + std::to_string(y) + "}]\" info:) in " + rgb +
         "*) break;; esac; sleep 0.1; done; ";
}

struct Screenshot {
  explicit Screenshot(const std::string& path) : image(cairo_image_surface_create_from_png(path.c_str())) {}
  ~Screenshot() { cairo_surface_destroy(image); }
  bool Ok() const { return cairo_surface_status(image) == CAIRO_STATUS_SUCCESS; }
  uint32_t At(int x, int y) const {
    cairo_surface_flush(image);
    auto* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    return reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0x00FFFFFF;
  }
  cairo_surface_t* image;
};

}  // namespace

TEST(SdlWindow, ARealWindowShowsWhatWasPainted) {
  if (!HaveTool("xvfb-run") || !HaveTool("import")) GTEST_SKIP() << "needs xvfb-run and ImageMagick's import";
  std::string ready = Output("sdl_smoke.ready");
  std::string shot = Output("sdl_smoke_screenshot.png");
  std::remove(ready.c_str());
  std::remove(shot.c_str());
  std::ostringstream script;
  script << kChildEnv << XvfbRun(100) << "-s '-screen 0 640x480x24' sh -c '"
         << "\"" << SDL_SMOKE_PROGRAM << "\" \"" << ready << "\" & pid=$!; "
         << "for i in $(seq 150); do [ -f \"" << ready << "\" ] && break; sleep 0.1; done; "
         << ScreenshotOnceShown(shot, 240, 100, "0000FF") << "kill $pid; wait $pid; exit 0' "
         << "> \"" << Output("sdl_smoke.log") << "\" 2>&1";
  ASSERT_EQ(std::system(script.str().c_str()), 0);
  Screenshot screen(shot);
  ASSERT_TRUE(screen.Ok()) << "no screenshot at " << shot;
  EXPECT_EQ(screen.At(40, 100), 0xFF0000u) << "the red left half";
  EXPECT_EQ(screen.At(240, 100), 0x0000FFu) << "the blue square";
  EXPECT_EQ(screen.At(180, 20), 0xFFFFFFu) << "the white form";
  EXPECT_EQ(screen.At(500, 400), 0x000000u) << "the empty screen around it";
}

TEST(SdlWindow, WithoutADisplayTheProgramStopsWithAClearMessage) {
  std::string log = Output("sdl_smoke_nodisplay.log");
  std::string command = std::string(kChildEnv) + "env -u DISPLAY -u WAYLAND_DISPLAY \"" + SDL_SMOKE_PROGRAM +
                        "\" > \"" + log + "\" 2>&1";
  int status = std::system(command.c_str());
  EXPECT_NE(status, 0);
  std::ifstream in(log);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Cannot open a window: no display is available"), std::string::npos) << text;
}

TEST(SdlWindow, TheGalleryOpensAndPaints) {
  if (!HaveTool("xvfb-run") || !HaveTool("import")) GTEST_SKIP() << "needs xvfb-run and ImageMagick's import";
  std::string shot = Output("gallery_screenshot.png");
  std::remove(shot.c_str());
  // Centred 940 x 640 (outer) on 1024 x 768, its client area inside the 4-pixel border and the
  // 19-pixel caption: the header band is navy, the colour list white.
  int left = (1024 - 940) / 2 + 4, top = (768 - 640) / 2 + 4 + 19;
  std::ostringstream script;
  script << kChildEnv << XvfbRun(400) << "-s '-screen 0 1024x768x24' sh -c '"
         << "\"" << GALLERY_PROGRAM << "\" & pid=$!; " << ScreenshotOnceShown(shot, left + 900, top + 5, "000080")
         << "kill $pid; wait $pid; exit 0' "
         << "> \"" << Output("gallery.log") << "\" 2>&1";
  ASSERT_EQ(std::system(script.str().c_str()), 0);
  Screenshot screen(shot);
  ASSERT_TRUE(screen.Ok());
  EXPECT_EQ(screen.At(left + 900, top + 5), 0x000080u) << "header band";
  EXPECT_EQ(screen.At(left + 180, top + 60), 0xFFFFFFu) << "colour list";
  EXPECT_EQ(screen.At(5, 5), 0x000000u) << "outside the window";
}
