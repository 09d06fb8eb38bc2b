// The demo program as scripts/demo.sh builds it for a user (not a test build), driven over its
// own sample table: printing from the corner menu to the private print queue, restoring the
// maximised window, the field viewer typed into and read back from the SQLite file, its dialogs
// opened and closed many times, and a soak of random real input.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "tests/realwindow/cases/CaseSupport.h"
#include "tests/support/PdfText.h"
#include "tests/support/TempFolder.h"

using namespace rw;

namespace {

const char* const kTitle = "TVelmora V2.4 Demo";

// The titles of the windows on the screen, for failure messages.
std::string VisibleWindowNames() {
  std::string names;
  if (FILE* pipe = popen("xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null", "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) names += buffer;
    pclose(pipe);
  }
  return names;
}

std::string Downs(int count) {
  std::string keys = "key";
  for (int i = 0; i < count; ++i) keys += " Down";
  return keys;
}

class ShippedDemoTest : public RealWindowTest {
 protected:
  void SetUp() override {
    RealWindowTest::SetUp();
    if (IsSkipped()) return;
    const char* demo = std::getenv("VELMORA_SHIPPED_DEMO");
    const char* sample = std::getenv("VELMORA_SHIPPED_SAMPLE");
    ASSERT_TRUE(demo && sample) << "scripts/realwindow.sh names the shipped demo";
    FDemo = demo;
    setenv("VELMORA_DB_CONFIG", FFolder.File("aliases.ini").c_str(), 1);
    const std::string make = std::string(sample) + " " + FDatabase + " >/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
  }
  void TearDown() override { unsetenv("VELMORA_DB_CONFIG"); }

  // The main window, open and painted.
  std::optional<WindowGeometry> Started(Program& program) {
    auto w = WaitForWindow(kTitle);
    if (!w) return w;
    WaitForScreen([&](const Screenshot& s) { return s.At(w->x + w->width / 2, w->y + 60) != 0; });
    return w;
  }
  // The grid's corner cell opens its built-in menu; `downs` entries on, Return chooses.
  static void Choose(const WindowGeometry& w, int downs) {
    Xdo(MoveTo(w, 5, 5) + " click 1");
    const uint32_t menu = Rgb(clMenu);
    const int probeX = w.x + 5 + 40, probeY = w.y + 5 + 60;
    WaitForScreen([&](const Screenshot& s) { return s.At(probeX, probeY) == menu; });
    Xdo(Downs(downs) + " Return");
  }
  // The middle of the current cell: the highlight's navy in the grid's part of the window (the
  // panel's colour picker below shows navy too).
  static std::optional<std::pair<int, int>> CurrentCell(const Screenshot& s, const WindowGeometry& w) {
    const uint32_t navy = Rgb(clNavy);
    int left = w.x + w.width, top = w.y + w.height, right = -1, bottom = -1;
    for (int y = w.y; y < w.y + w.height - 200; ++y)
      for (int x = w.x; x < w.x + w.width; ++x)
        if (s.At(x, y) == navy) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    // A cell's solid highlight, not the navy specks of the fish pictures.
    if (right - left < 25 || bottom - top < 8) return std::nullopt;
    int filled = 0;
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) filled += s.At(x, y) == navy;
    if (filled * 2 < (right - left + 1) * (bottom - top + 1)) return std::nullopt;
    return std::pair<int, int>{(left + right) / 2, (top + bottom) / 2};
  }
  // Puts the current cell on the Notes column of a data row and double-clicks it: the viewer.
  std::optional<WindowGeometry> OpenNotes(const WindowGeometry& w) {
    Xdo(MoveTo(w, 200, 62) + " click 1 key End Left");
    Screenshot s = WaitForScreen([&](const Screenshot& shot) {
      auto cell = CurrentCell(shot, w);
      return cell && cell->first > w.x + 400;
    });
    auto cell = CurrentCell(s, w);
    if (!cell || cell->first <= w.x + 400) {
      s.Save("shipped_no_notes_cell");
      return std::nullopt;
    }
    FNotesX = cell->first;
    FNotesY = cell->second;
    Xdo("mousemove " + std::to_string(FNotesX) + " " + std::to_string(FNotesY) + " click --repeat 2 --delay 80 1");
    return WaitForWindow("Field: Notes");
  }
  // A viewer that a double click opened where a step did not expect it (on a picture, or late)
  // is cancelled.
  static void CloseStrayViewers() {
    for (const char* kind : {"Field: Notes", "Field: Picture - Bitmap Image", "Field: Picture - Jpeg Image"})
      if (WaitForWindow(kind, 300)) {
        Xdo("key alt+c");
        EXPECT_TRUE(WaitForNoWindow(kind)) << kind;
      }
  }
  std::string Sql(const std::string& query) const { return SqliteText(FDatabase, query); }

  vtest::TempFolder FFolder{"velmora-rw-shipped"};
  std::string FDatabase = FFolder.File("dbdemos.sqlite");
  std::string FDemo;
  int FNotesX = 0, FNotesY = 0;  // a Notes cell on the screen
};

// "Print Grid" and "Print DataSet" open the preview; its Print button sends the pages to the
// default queue, whose stored document is read back.
TEST_F(ShippedDemoTest, PrintGridAndPrintDataSetReachThePrintQueue) {
  const char* output = std::getenv("VELMORA_CUPS_OUTPUT");
  if (!std::getenv("CUPS_SERVER") || !output) GTEST_SKIP() << "needs the private print scheduler of scripts/test.sh";
  Program program(FDemo);
  auto w = Started(program);
  ASSERT_TRUE(w) << program.Log();
  struct Entry {
    const char* name;
    int downs;        // entries before it that are not separators, and one
    const char* column;  // a column's title
  };
  for (const Entry& entry : {Entry{"Print Grid", 12, "Common Name"}, Entry{"Print DataSet", 13, "Common Name"}}) {
    std::remove(output);
    Choose(*w, entry.downs);
    auto preview = WaitForWindow("TVelmora v2.0 Demo", 30000);
    ASSERT_TRUE(preview) << entry.name << ": " << program.Log();
    Xdo(MoveTo(*preview, 584, 16) + " click 1");  // the tool bar's Print button
    auto dialog = WaitForWindow("Print");
    ASSERT_TRUE(dialog) << entry.name << ": " << program.Log();
    ASSERT_TRUE(WaitForFocus(dialog->id)) << entry.name;
    Xdo("key Return");
    ASSERT_TRUE(WaitForNoWindow("Print")) << entry.name;
    std::string text;
    for (int i = 0; i < 300 && text.find(entry.column) == std::string::npos; ++i) {
      if (access(output, R_OK) == 0) text = vtest::PdfText(output);
      if (text.find(entry.column) == std::string::npos) usleep(100000);
    }
    EXPECT_NE(text.find("TVelmora v2.0 Demo"), std::string::npos) << entry.name << ": " << text.substr(0, 400);
    EXPECT_NE(text.find(entry.column), std::string::npos) << entry.name << ": " << text.substr(0, 400);
    EXPECT_NE(text.find("Queen Angelfish"), std::string::npos) << entry.name;
    EXPECT_GE(std::atoi(vtest::PdfInfo(output, "Pages").c_str()), 1) << entry.name;
    ASSERT_TRUE(WaitForFocus(preview->id)) << entry.name << ": the preview is active again";
    Xdo("key Escape");
    ASSERT_TRUE(WaitForNoWindow("TVelmora v2.0 Demo")) << entry.name;
  }
  EXPECT_TRUE(program.Running()) << program.Log();
}

// The window opens maximised; a window manager's restore gives the form's own size.
TEST_F(ShippedDemoTest, RestoringTheMaximisedWindowGivesTheFormsOwnSize) {
  if (!HasWindowManager()) GTEST_SKIP() << "only a window manager restores a window a user maximised";
  Program program(FDemo);
  auto w = Started(program);
  ASSERT_TRUE(w) << program.Log();
  ASSERT_GT(w->width, 900);
  RequestRestore(w->id);
  std::optional<WindowGeometry> restored;
  for (int i = 0; i < 200; ++i) {
    restored = WaitForWindow(kTitle);
    if (restored && restored->width < 900) break;
    usleep(50000);
  }
  ASSERT_TRUE(restored);
  // 800 x 600 as the form has it, less at most the frame a window manager draws around it.
  EXPECT_LE(restored->width, 800);
  EXPECT_GE(restored->width, 780);
  EXPECT_LE(restored->height, 600);
  EXPECT_GE(restored->height, 540);
  const uint32_t green = Rgb(clGreen);
  Screenshot shot = WaitForScreen([&](const Screenshot& s) {
    return s.CountOther(restored->x, restored->y, restored->x + restored->width, restored->y + 200, green) <
           restored->width * 200 - 500;
  });
  shot.Save("shipped_restored");
  EXPECT_TRUE(program.Running()) << program.Log();
}

// Text typed into the viewer's memo reaches the record's Notes in the file once the record is
// left, and no other record changes.
TEST_F(ShippedDemoTest, TheViewersTextReachesTheFile) {
  // Every record's Notes but the edited one, in record order.
  const auto othersThan = [&](const std::string& rowid) {
    return Sql("SELECT group_concat(ifnull(Notes, ''), char(30)) FROM (SELECT Notes FROM BioLife WHERE rowid <> " +
               rowid + " ORDER BY rowid)");
  };
  // The viewer opens on the third record (the row the click lands on).
  const std::string before = othersThan("3");
  Program program(FDemo);
  auto w = Started(program);
  ASSERT_TRUE(w) << program.Log();
  auto viewer = OpenNotes(*w);
  ASSERT_TRUE(viewer) << program.Log();
  ASSERT_TRUE(WaitForFocus(viewer->id));
  Xdo("type --delay 15 'Reef log one '");
  Xdo("key alt+o");
  ASSERT_TRUE(WaitForNoWindow("Field: Notes")) << program.Log();
  Xdo("key Down");  // leaving the record posts it
  std::string notes;
  for (int i = 0; i < 100 && notes.empty(); ++i) {
    notes = Sql("SELECT Notes FROM BioLife WHERE Notes LIKE 'Reef log one %'");
    if (notes.empty()) usleep(50000);
  }
  EXPECT_FALSE(notes.empty()) << program.Log();
  EXPECT_EQ(Sql("SELECT count(*) FROM BioLife WHERE Notes LIKE '%Reef log%'"), "1");
  EXPECT_EQ(Sql("SELECT rowid FROM BioLife WHERE Notes LIKE 'Reef log one %'"), "3");
  EXPECT_EQ(othersThan("3"), before) << "every other record keeps its Notes";
  EXPECT_EQ(Sql("SELECT count(*) FROM BioLife"), "35");
  EXPECT_EQ(Sql("PRAGMA integrity_check"), "ok");
  EXPECT_TRUE(program.Running()) << program.Log();
}

// Each dialog opened and closed many times: the program keeps running and answering, and its
// memory stays within a few megabytes.
class ShippedDialogTest : public ShippedDemoTest {
 protected:
  void OpenAndClose(Program& program, const char* title, const std::function<void()>& open, const char* close) {
    long settled = 0;
    for (int i = 0; i < 200; ++i) {
      open();
      auto shown = WaitForWindow(title);
      ASSERT_TRUE(shown) << title << " opening " << i << ": " << program.Log();
      ASSERT_TRUE(WaitForFocus(shown->id)) << title << " opening " << i;
      Xdo(std::string("key --delay 1 ") + close);
      ASSERT_TRUE(WaitForNoWindow(title)) << title << " closing " << i;
      if (i == 19) settled = program.ResidentKb();
    }
    ASSERT_TRUE(program.Running()) << program.Log();
    EXPECT_LT(program.ResidentKb() - settled, 4096) << title << ": kB more after 180 further openings";
    EXPECT_EQ(Sql("PRAGMA integrity_check"), "ok");
  }
};

TEST_F(ShippedDialogTest, TheFieldViewerOpensAndClosesTwoHundredTimes) {
  Program program(FDemo);
  auto w = Started(program);
  ASSERT_TRUE(w) << program.Log();
  auto first = OpenNotes(*w);
  ASSERT_TRUE(first) << program.Log();
  Xdo("key alt+c");
  ASSERT_TRUE(WaitForNoWindow("Field: Notes"));
  const std::string at = "mousemove " + std::to_string(FNotesX) + " " + std::to_string(FNotesY);
  OpenAndClose(program, "Field: Notes", [&] { Xdo(at + " click --repeat 2 --delay 80 1"); }, "alt+c");
}

TEST_F(ShippedDialogTest, TheColumnChooserOpensAndClosesTwoHundredTimes) {
  Program program(FDemo);
  auto w = Started(program);
  ASSERT_TRUE(w) << program.Log();
  // "Customize", the last entry, chosen once the menu is up.
  const uint32_t menu = Rgb(clMenu);
  int opening = 0;
  OpenAndClose(program, "Customize", [&] {
    // Two points of the corner cell by turns, so that no two clicks make a double click.
    const int x = 3 + 5 * (opening % 2), y = 4 + 8 * (opening++ % 2);
    ASSERT_TRUE(WaitForFocus(w->id)) << "the main window has the keyboard again";
    Xdo(MoveTo(*w, x, y) + " click 1");
    const int probeX = w->x + x + 40, probeY = w->y + y + 60;
    Screenshot shot = WaitForScreen([&](const Screenshot& s) { return s.At(probeX, probeY) == menu; });
    if (shot.At(probeX, probeY) != menu) {
      shot.Save("shipped_no_menu");
      ADD_FAILURE() << "no menu after the click on the corner cell, opening " << opening << "; windows: " << VisibleWindowNames();
    }
    Xdo(Downs(17) + " Return");
  }, "Escape");
}

// Random real input for a while: keys, clicks and the wheel over the grid, the corner menu's
// toggles, and the viewer opened, typed into and closed with OK or Cancel. Afterwards the
// program answers, the file is sound and every text confirmed with OK is in it.
TEST_F(ShippedDemoTest, ASoakOfRandomInputLeavesTheProgramAnsweringAndTheFileWhole) {
  Program program(FDemo);
  auto w = Started(program);
  ASSERT_TRUE(w) << program.Log();
  std::mt19937 random(20261218);
  const std::vector<std::string> keys{"Down", "Up", "Next", "Prior", "Home", "End", "Left", "Right", "Tab", "ctrl+Home"};
  std::vector<std::string> confirmed;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int step = 0; std::chrono::steady_clock::now() < end; ++step) {
    switch (random() % 5) {
      case 0: Xdo("key " + keys[random() % keys.size()]); break;
      case 1: Xdo(MoveTo(*w, 30 + random() % (w->width - 60), 30 + random() % (w->height - 250)) + " click 1"); break;
      case 2: Xdo(MoveTo(*w, 30 + random() % (w->width - 60), 30 + random() % (w->height - 250)) +
                  (random() % 2 ? " click 4 click 4" : " click 5 click 5"));
        break;
      case 3:  // the corner menu opened, walked and left
        Xdo(MoveTo(*w, 5, 5) + " click 1 key --delay 5 " + Downs(1 + random() % 20).substr(4) + " Escape");
        break;
      case 4: {
        auto viewer = OpenNotes(*w);
        // Wheel and clicks may have scrolled the Notes cell of the current row out of view, and
        // the double click found a picture instead.
        if (!viewer) {
          CloseStrayViewers();
          continue;
        }
        ASSERT_TRUE(WaitForFocus(viewer->id)) << "step " << step;
        const std::string mark = "soak" + std::to_string(step) + "x";
        Xdo("type --delay 10 '" + mark + " '");
        const bool ok = random() % 2;
        Xdo(ok ? "key alt+o" : "key alt+c");
        ASSERT_TRUE(WaitForNoWindow("Field: Notes")) << "step " << step << ": " << program.Log();
        if (ok) confirmed.push_back(mark);
        Xdo("key Down");  // leaving the record posts it
        break;
      }
    }
    ASSERT_TRUE(program.Running()) << "step " << step << ": " << program.Log();
  }
  CloseStrayViewers();
  Xdo("key Down");
  Xdo(MoveTo(*w, 200, 62) + " click 1 key ctrl+Home");
  EXPECT_TRUE(program.Running()) << program.Log();
  Screenshot::Take().Save("shipped_soak_end");
  RequestClose(w->id);
  auto status = program.WaitForExit(20000);
  ASSERT_TRUE(status) << "windows: " << VisibleWindowNames() << program.Log();
  EXPECT_EQ(*status, 0) << program.Log();
  EXPECT_EQ(Sql("PRAGMA integrity_check"), "ok");
  // Down on the last record appends one, which a text confirmed in it keeps.
  EXPECT_EQ(Sql("SELECT count(*) FROM BioLife WHERE \"Species No\" IS NOT NULL"), "35");
  for (const std::string& mark : confirmed)
    EXPECT_EQ(Sql("SELECT count(*) FROM BioLife WHERE Notes LIKE '%" + mark + " %'"), "1") << mark;
  EXPECT_GT(confirmed.size(), 0u);
}

}  // namespace
