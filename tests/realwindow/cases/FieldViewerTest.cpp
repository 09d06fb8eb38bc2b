// The field viewer's picture through the X clipboard: "Copy..." offers it to other programs as
// the JPEG it is and as a PNG, "Paste..." takes a PNG another program put there, and OK writes
// the pasted picture to the field as a bitmap.

#include <cairo.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/realwindow/cases/CaseSupport.h"
#include "tests/support/TempFolder.h"

using namespace rw;

namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// xclip's output for a target of the clipboard.
std::string ClipboardData(const std::string& target, const std::string& file) {
  std::system(("timeout 10 xclip -selection clipboard -t " + target + " -o > " + file + " 2>/dev/null").c_str());
  return FileText(file);
}

// Chooses the popup menu's entry `index` (counted without the separators) from the keyboard.
void ChooseFromPopup(const WindowGeometry& dialog, int index) {
  std::string keys;
  for (int i = 0; i <= index; ++i) keys += " Down";
  const int x = dialog.x + dialog.width / 2, y = dialog.y + dialog.height / 3;
  Xdo(MoveTo(dialog, dialog.width / 2, dialog.height / 3) + " click 3");
  // The keys go to the menu once it is open under the mouse.
  EXPECT_TRUE(WaitFor([&] { return WindowTypeAt(x + 8, y + 8) == "_NET_WM_WINDOW_TYPE_POPUP_MENU"; }))
      << "no popup menu under the mouse";
  Xdo("key" + keys + " Return");
}

}  // namespace

class FieldViewerTest : public RealWindowTest {};

TEST_F(FieldViewerTest, APictureGoesToAndComesFromOtherPrograms) {
  vtest::TempFolder folder("velmora-rw-viewer");
  const std::string jpeg = std::string(VELMORA_TEST_DATA) + "/graphics/sample_quadrants.jpg";
  Program program("FieldViewer", {jpeg, folder.Path()});
  auto dialog = WaitForWindow("Field: Photo - Jpeg Image");
  ASSERT_TRUE(dialog) << program.Log();
  WaitForScreen([&](const Screenshot& s) { return s.At(dialog->x + 4, dialog->y + 4) == Rgb(clWindow); })
      .Save("field_viewer_jpeg");

  ChooseFromPopup(*dialog, 3);  // Open, Save, Cut, Copy...
  std::string copied;
  for (int i = 0; i < 100 && copied.empty(); ++i) {
    copied = ClipboardData("image/jpeg", folder.File("copied.jpg"));
    if (copied.empty()) usleep(50000);
  }
  EXPECT_EQ(copied, FileText(jpeg)) << "the JPEG data as loaded";
  ClipboardData("image/png", folder.File("copied.png"));
  cairo_surface_t* png = cairo_image_surface_create_from_png(folder.File("copied.png").c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 32);
  cairo_surface_destroy(png);

  // Another program's picture: 5 x 3 pixels of green.
  cairo_surface_t* green = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 5, 3);
  cairo_t* cr = cairo_create(green);
  cairo_set_source_rgb(cr, 0, 1, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  const std::string source = folder.File("green.png");
  ASSERT_EQ(cairo_surface_write_to_png(green, source.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(green);
  ASSERT_EQ(std::system(("timeout 10 xclip -selection clipboard -t image/png -i " + source + " > /dev/null 2>&1 < /dev/null").c_str()), 0);
  for (int i = 0; i < 100 && ClipboardData("image/png", folder.File("probe.png")) != FileText(source); ++i)
    usleep(50000);

  ChooseFromPopup(*dialog, 4);  // Paste...
  const int cx = dialog->x + dialog->width / 2, cy = dialog->y + (dialog->height - 29) / 2;
  Screenshot pasted = WaitForScreen([&](const Screenshot& s) { return s.At(cx, cy) == 0x00FF00; });
  pasted.Save("field_viewer_pasted");
  EXPECT_EQ(pasted.At(cx, cy), 0x00FF00u) << "the pasted picture, centred";

  Xdo("key alt+o");
  EXPECT_TRUE(program.WaitForLine("result=6")) << program.Log();
  ASSERT_TRUE(program.WaitForLine("stored")) << program.Log();
  const std::string stored = FileText(folder.File("stored.bin"));
  ASSERT_GE(stored.size(), 26u);
  EXPECT_EQ(stored.substr(0, 2), "BM") << "stored as a bitmap";
  EXPECT_EQ(static_cast<unsigned char>(stored[18]), 5u) << "5 pixels wide";
}

// The memo view has the keyboard: typed letters reach the memo (never the buttons' accelerator
// letters, never the grid behind), and OK writes them to that record alone.
TEST_F(FieldViewerTest, TypingGoesIntoTheMemoAndReachesTheFileForThatRecordAlone) {
  vtest::TempFolder folder("velmora-rw-memo");
  const std::string file = folder.File("notes.sqlite");
  Program program("MemoViewer", {file});
  auto dialog = WaitForWindow("Field: Notes");
  ASSERT_TRUE(dialog) << program.Log();
  ASSERT_TRUE(WaitForFocus(dialog->id)) << program.Log();
  Xdo("type --delay 20 'Hello, cod world '");
  // The memo shows what was typed before OK is pressed.
  const auto typedText = [&](const Screenshot& s) {
    return s.CountOther(dialog->x, dialog->y, dialog->x + 200, dialog->y + 20, Rgb(clWindow));
  };
  Screenshot typed = WaitForScreen([&](const Screenshot& s) { return typedText(s) > 60; });
  typed.Save("memo_viewer_typed");
  EXPECT_GT(typedText(typed), 60) << "the typed text in the memo";
  EXPECT_TRUE(program.Running());
  EXPECT_TRUE(program.Lines().empty() || program.LastValue("result") == std::nullopt)
      << "no letter pressed a button: " << program.Log();
  Xdo("key alt+o");
  ASSERT_TRUE(program.WaitForLine("result=6")) << program.Log();
  ASSERT_TRUE(program.WaitForLine("posted")) << program.Log();
  auto form = WaitForWindow("rw memo viewer");
  ASSERT_TRUE(form);
  RequestClose(form->id);
  ASSERT_EQ(program.WaitForExit(), 0) << program.Log();
  EXPECT_EQ(SqliteText(file, "SELECT Notes FROM Notes WHERE Name = 'First'"), "Hello, cod world First notes");
  EXPECT_EQ(SqliteText(file, "SELECT Notes FROM Notes WHERE Name = 'Second'"), "Second notes");
}
