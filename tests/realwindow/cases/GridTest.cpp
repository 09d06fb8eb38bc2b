// The system's grid on a real X display over a real SQLite file: clicks, typing, the clipboard
// through xclip, paging and the wheel, a column border dragged, a cell hint and the corner menu.

#include <unistd.h>

#include <array>
#include <cstdio>
#include <memory>
#include <sstream>
#include <tuple>

#include "tests/realwindow/cases/CaseSupport.h"
#include "tests/support/TempFolder.h"

// After the test headers: Xlib's macros (None, Bool ...) would break theirs.
#include <X11/XKBlib.h>

using namespace rw;
using namespace rwapp;

namespace {

class GridTest : public RealWindowTest {
 protected:
  void SetUp() override {
    RealWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    FRunning = std::make_unique<rw::Program>("Grid", std::vector<std::string>{FFile});
    FForm = WaitForForm("rw grid", kYellow, 300, kGridHeight + 20);
    ASSERT_TRUE(FForm) << Program().Log();
    ASSERT_TRUE(Program().WaitForLine("ready=1")) << Program().Log();
    // With a window manager the first click must not be the one that gives the form the focus.
    ASSERT_TRUE(WaitForFocus(FForm->id));
  }
  // A reported point "x,y" of the form's client area, on the screen where X has the form now.
  std::pair<int, int> Point(const std::string& key) {
    auto value = Program().LastValue(key);
    EXPECT_TRUE(value) << key << "\n" << Program().Log();
    int x = 0, y = 0;
    if (value) std::sscanf(value->c_str(), "%d,%d", &x, &y);
    return At(*FForm, x, y);
  }
  // A reported cell rectangle "x,y,w,h", its corner placed as Point places it.
  std::array<int, 4> Rect(const std::string& key) {
    auto value = Program().LastValue(key);
    EXPECT_TRUE(value) << key << "\n" << Program().Log();
    std::array<int, 4> r{};
    if (value) std::sscanf(value->c_str(), "%d,%d,%d,%d", &r[0], &r[1], &r[2], &r[3]);
    std::tie(r[0], r[1]) = At(*FForm, r[0], r[1]);
    return r;
  }
  static bool SameArea(const Screenshot& a, const Screenshot& b, const std::array<int, 4>& r) {
    for (int y = r[1]; y < r[1] + r[3]; ++y)
      for (int x = r[0]; x < r[0] + r[2]; ++x)
        if (a.At(x, y) != b.At(x, y)) return false;
    return true;
  }
  static std::string Move(const std::pair<int, int>& p) {
    return "mousemove " + std::to_string(p.first) + " " + std::to_string(p.second);
  }
  // The first column of the first row, read by the sqlite3 shell as another program would.
  std::string Sql(const std::string& query) const {
    const std::string command = "sqlite3 '" + FFile + "' \"" + query + "\" 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[256];
      while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
      pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }
  bool WaitForSql(const std::string& query, const std::string& expected) {
    for (int i = 0; i < 100; ++i) {
      if (Sql(query) == expected) return true;
      usleep(50000);
    }
    return false;
  }
  rw::Program& Program() { return *FRunning; }
  bool WaitForName(const std::string& name) { return Program().WaitForLine("name=" + name); }

  vtest::TempFolder FFolder{"velmora-rw-grid"};
  std::string FFile = FFolder.File("grid.sqlite");
  std::unique_ptr<rw::Program> FRunning;
  std::optional<WindowGeometry> FForm;
};

TEST_F(GridTest, ABooleanClickReachesTheFile) {
  ASSERT_EQ(Sql("SELECT Active FROM Items WHERE Count = 7"), "1");
  Xdo(Move(Point("cell_Active_1")) + " click 1");
  Screenshot::Take().Save("grid_boolean_clicked");
  Xdo("key Down");
  ASSERT_TRUE(WaitForName("Item 2")) << Program().Log();
  EXPECT_TRUE(WaitForSql("SELECT Active FROM Items WHERE Count = 7", "0")) << Sql("SELECT Active FROM Items");
}

TEST_F(GridTest, TypedTextReachesTheFileAfterEnterAndAMove) {
  // The current cell: a click opens its editor with the text selected.
  Xdo(Move(Point("cell_Name_1")) + " click 1");
  Xdo("type Perch");
  Xdo("key Return");
  Screenshot::Take().Save("grid_typed");
  Xdo("key Down");
  EXPECT_TRUE(WaitForSql("SELECT Name FROM Items WHERE Count = 7", "Perch")) << Program().Log();
}

// Bells rung on the display, as another program hears them (XKB bell notices).
class BellListener {
 public:
  BellListener() : FDisplay(XOpenDisplay(nullptr)) {
    int major = XkbMajorVersion, minor = XkbMinorVersion, opcode = 0, error = 0;
    if (!FDisplay || !XkbQueryExtension(FDisplay, &opcode, &FEventBase, &error, &major, &minor)) return;
    XkbSelectEvents(FDisplay, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    XSync(FDisplay, False);
    FListening = true;
  }
  ~BellListener() {
    if (FDisplay) XCloseDisplay(FDisplay);
  }
  BellListener(const BellListener&) = delete;
  BellListener& operator=(const BellListener&) = delete;
  bool Listening() const { return FListening; }
  // The bells heard so far, waiting up to `ms` for the first one when none has come yet.
  int Heard(int ms) {
    for (int waited = 0;; waited += 20) {
      XSync(FDisplay, False);
      while (XPending(FDisplay)) {
        XEvent event;
        XNextEvent(FDisplay, &event);
        if (event.type == FEventBase && reinterpret_cast<XkbEvent*>(&event)->any.xkb_type == XkbBellNotify) ++FBells;
      }
      if (FBells > 0 || waited >= ms) return FBells;
      usleep(20000);
    }
  }

 private:
  Display* FDisplay;
  int FEventBase = 0, FBells = 0;
  bool FListening = false;
};

// The Name field holds twenty characters: twenty accented letters typed through X go in and reach
// the file; the twenty-first is refused with the X bell, which other programs hear.
TEST_F(GridTest, TwentyAccentedLettersFitTheNameAndOneMoreRingsTheBell) {
  BellListener bells;
  ASSERT_TRUE(bells.Listening());
  std::string twenty;
  for (int i = 0; i < 20; ++i) twenty += "\xC3\xB1";  // n with a tilde
  Xdo(Move(Point("cell_Name_1")) + " click 1");
  Xdo("type --delay 30 " + twenty + "x");
  EXPECT_GE(bells.Heard(5000), 1) << Program().Log();
  Xdo("key Return key Down");
  EXPECT_TRUE(WaitForSql("SELECT Name FROM Items WHERE Count = 7", twenty))
      << Sql("SELECT Name FROM Items WHERE Count = 7") << "\n" << Program().Log();
  EXPECT_EQ(bells.Heard(0), 1) << "only the twenty-first letter is refused";
}

TEST_F(GridTest, CtrlCPutsTheFieldsValueOnTheXClipboard) {
  Xdo(Move(Point("cell_Count_1")) + " click 1");
  Xdo("key ctrl+c");
  std::string text;
  for (int i = 0; i < 100 && text != "7"; ++i, usleep(50000)) text = ClipboardText();
  EXPECT_EQ(text, "7");
}

TEST_F(GridTest, CtrlVWritesTheXClipboardsTextIntoTheEditedRecord) {
  // The Boolean click puts the record in edit; the paste goes to the Remark beside it.
  Xdo(Move(Point("cell_Active_1")) + " click 1");
  ASSERT_TRUE(SetClipboardText("Pasted by xclip"));
  Xdo("key Right");
  const auto cell = Rect("rect_Remark_1");
  const uint32_t selected = Rgb(clHighlight);
  const Screenshot before =
      WaitForScreen([&](const Screenshot& s) { return s.At(cell[0] + 2, cell[1] + 2) == selected; });
  ASSERT_EQ(before.At(cell[0] + 2, cell[1] + 2), selected) << "the Remark cell current";
  Xdo("key ctrl+v");
  ASSERT_TRUE(Program().WaitForLine("remark=Pasted by xclip")) << Program().Log();
  const Screenshot pasted = WaitForScreen([&](const Screenshot& s) { return !SameArea(before, s, cell); });
  pasted.Save("grid_pasted");
  EXPECT_FALSE(SameArea(before, pasted, cell)) << "the cell shows the pasted text";
  Xdo("key Down");
  ASSERT_TRUE(WaitForName("Item 2")) << Program().Log();
  EXPECT_TRUE(WaitForSql("SELECT Remark || '|' || Active FROM Items WHERE Count = 7", "Pasted by xclip|0"))
      << Sql("SELECT Remark, Active FROM Items WHERE Count = 7") << "\n" << Program().Log();
}

TEST_F(GridTest, PageDownAndTheWheelMoveThroughTheRecords) {
  Xdo(Move(Point("cell_Count_1")) + " click 1");
  Xdo("key Next");
  auto paged = Program().WaitForValue("name", [](const std::string& v) { return v != "Item 1"; });
  ASSERT_TRUE(paged) << Program().Log();
  Screenshot::Take().Save("grid_paged");
  Xdo(Move(Point("cell_Count_2")) + " click 5");
  auto wheeled = Program().WaitForValue("name", [&](const std::string& v) { return v != *paged; });
  EXPECT_TRUE(wheeled) << Program().Log();
}

TEST_F(GridTest, DraggingTheNamesBorderWidensTheColumn) {
  const auto border = Point("border_Name");
  Xdo(Move(border) + " mousedown 1");
  Xdo("mousemove " + std::to_string(border.first + 40) + " " + std::to_string(border.second) + " mouseup 1");
  EXPECT_TRUE(Program().WaitForLine("namewidth=160")) << Program().Log();
  Screenshot::Take().Save("grid_border_dragged");
}

TEST_F(GridTest, ATruncatedCellShowsItsHintOverTheCell) {
  const auto [x, y, w, h] = Rect("rect_Remark_2");
  Xdo(Move(Point("cell_Remark_2")));
  // The hint is wider than the narrow column: its colour shows beyond the column's right edge.
  const uint32_t hint = Rgb(clInfoBk);
  auto beyond = [&](const Screenshot& s) {
    int count = 0;
    for (int dx = 4; dx < 40; ++dx) count += s.At(x + w + dx, y + 1) == hint;
    return count > 30;
  };
  Screenshot shot = WaitForScreen(beyond);
  shot.Save("grid_cell_hint");
  EXPECT_TRUE(beyond(shot)) << "the hint beside the cell";
  EXPECT_NE(shot.At(x + w + 20, y + h + 20), hint) << "and not below it";
}

TEST_F(GridTest, ARightClickOnTheCornerCellOpensTheMenuAtTheMouse) {
  const auto corner = Point("corner");
  Xdo(Move(corner) + " click 3");
  // The menu runs below the short grid and the form, over the empty screen.
  const uint32_t menu = Rgb(clMenu);
  const int below = FForm->y + FForm->height + 20;
  Screenshot shot = WaitForScreen([&](const Screenshot& s) { return s.At(corner.first + 30, below) == menu; });
  shot.Save("grid_corner_menu");
  EXPECT_EQ(shot.At(corner.first + 30, below), menu);
  EXPECT_NE(shot.At(corner.first - 10, below), menu) << "its left edge at the mouse";
  Xdo("key Escape");
}

}  // namespace
