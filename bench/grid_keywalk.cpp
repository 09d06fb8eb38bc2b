// Down pressed through the window system across 10,000 records of a 1,000,000-record table and of
// a 1,000-record one (walked ten times), on a maximised grid (1600 x 900) that repaints after
// every key; then mouse moves with cell hints over the same grid. A key must cost the same
// whatever the table's size. Times are the thread's processor time, so a busy machine does not
// blur the comparison. Prints the time per hover move, then
// "key walk ratio: <large table over small table>" last.

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "grid/Velmora.h"
#include "platform/controls/Forms.h"
#include "platform/data/DBTables.h"
#include "platform/os/backend/headless/Headless.h"

namespace {

// The thread's own processor time: what a key costs the program, however busy the machine is.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

constexpr int kLargeRecords = 1000000;
constexpr int kSmallRecords = 1000;
constexpr int kKeys = 10000;

void FillStock(const std::string& file, int records) {
  bench::FillTable(file, "INSERT INTO Stock (Name, Count, Price, Active) VALUES (?, ?, ?, ?)", records,
                   [](sqlite3_stmt* insert, int record) {
                     const std::string name = "Article number " + std::to_string(record);
                     sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
                     sqlite3_bind_int(insert, 2, record * 7);
                     sqlite3_bind_double(insert, 3, record * 1.25);
                     sqlite3_bind_int(insert, 4, record % 3 == 0);
                   });
}

class KeyWalkScene {
 public:
  KeyWalkScene() {
    os::UseHeadlessBackend();
    os::headless::SetScreenSize(1920, 1080);  // the whole 1600 x 900 window can be seen
    FFolder = bench::MakeScratchFolder("velmora-bench-keywalk");
    Session().LoadConfigFile(FFolder + "/none.ini");
    FForm = new TForm(Application);
    FForm->SetBorderStyle(bsNone);
    FForm->SetBounds(0, 0, 1600, 900);
    FForm->Show();
    FLarge = MakeTable("LARGE", kLargeRecords);
    FSmall = MakeTable("SMALL", kSmallRecords);
    FSource = new TDataSource(FForm);
    FGrid = new TVelmora(FForm);
    FGrid->SetParent(FForm);
    FGrid->SetAlign(alClient);
    FGrid->SetAllowAutoAppend(false);
    FGrid->SetDefaultRowHeight(20);
    Application->ProcessMessages();
  }
  ~KeyWalkScene() {
    Application->ResetForTests();
    std::error_code ignored;
    std::filesystem::remove_all(FFolder, ignored);
  }

  void Show(bool large) {
    FSource->SetDataSet(large ? FLarge : FSmall);
    if (!FGrid->DataSource()) FGrid->SetDataSource(FSource);
    for (Integer i = 0; i < FGrid->Columns()->Count(); ++i) FGrid->Columns()->Items(i)->SetWidth(300);
    (large ? FLarge : FSmall)->First();
    FGrid->SetFocus();
    Application->ProcessMessages();
  }
  TTable* Current() const { return static_cast<TTable*>(FSource->DataSet()); }
  TVelmora* Grid() const { return FGrid; }

  // One keystroke through the input queue, with the repaint it causes.
  static void PressDown() {
    os::headless::KeyStroke(VK_DOWN);
    Application->ProcessMessages();
  }
  static void MoveMouse(int x, int y) {
    os::headless::MoveMouse(x, y);
    Application->ProcessMessages();
  }

 private:
  TTable* MakeTable(const String& alias, int records) {
    const std::string file = FFolder + "/" + alias + ".sqlite";
    Session().AddStandardAlias(alias, file);
    auto* table = new TTable(FForm);
    table->SetDatabaseName(alias);
    table->SetTableName("Stock");
    table->FieldDefs().Add("Name", ftString, 30);
    table->FieldDefs().Add("Count", ftInteger);
    table->FieldDefs().Add("Price", ftFloat);
    table->FieldDefs().Add("Active", ftBoolean);
    table->CreateTable();
    FillStock(file, records);
    table->Open();
    return table;
  }

  std::string FFolder;
  TForm* FForm = nullptr;
  TTable* FLarge = nullptr;
  TTable* FSmall = nullptr;
  TDataSource* FSource = nullptr;
  TVelmora* FGrid = nullptr;
};

std::unique_ptr<KeyWalkScene> scene;

KeyWalkScene& Scene() {
  if (!scene) scene = std::make_unique<KeyWalkScene>();
  return *scene;
}

double largePerKey = 0, smallPerKey = 0, perHoverMove = 0;

void WalkDown(benchmark::State& state, bool large, double& perKey) {
  KeyWalkScene& scene = Scene();
  scene.Show(large);
  double total = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    KeyWalkScene::PressDown();
    total += ThreadSeconds() - start;
    if (scene.Current()->Eof()) {
      // The small table is walked again from its top; the jump is not a key of the walk.
      state.PauseTiming();
      scene.Current()->First();
      Application->ProcessMessages();
      state.ResumeTiming();
    }
  }
  perKey = total / static_cast<double>(state.iterations());
  state.counters["records"] = large ? kLargeRecords : kSmallRecords;
}

void BM_DownThroughLargeTable(benchmark::State& state) { WalkDown(state, true, largePerKey); }
void BM_DownThroughSmallTable(benchmark::State& state) { WalkDown(state, false, smallPerKey); }

// The mouse sweeps the rows of narrow columns, so most moves stay in a cell and every few cross
// into the next one, whose hint then moves.
void BM_HoverWithCellHints(benchmark::State& state) {
  KeyWalkScene& scene = Scene();
  scene.Show(false);
  TVelmora* grid = scene.Grid();
  grid->SetCellHints(true);
  for (Integer i = 0; i < grid->Columns()->Count(); ++i) grid->Columns()->Items(i)->SetWidth(40);
  Application->ProcessMessages();
  const int width = grid->ClientWidth() - 1, height = grid->ClientHeight() - 1;
  int step = 0;
  double total = 0;
  for (auto _ : state) {
    const int x = 15 + (step * 7) % (width - 15);
    const int y = 25 + ((step * 7) / (width - 15) * 11) % (height - 25);
    const double start = ThreadSeconds();
    KeyWalkScene::MoveMouse(x, y);
    total += ThreadSeconds() - start;
    ++step;
  }
  perHoverMove = total / static_cast<double>(state.iterations());
  grid->SetCellHints(false);
}

BENCHMARK(BM_DownThroughLargeTable)->Iterations(kKeys)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DownThroughSmallTable)->Iterations(kKeys)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverWithCellHints)->Iterations(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  scene.reset();
  std::printf("hover move over a 1600 x 900 grid: %.1f us\n", perHoverMove * 1e6);
  std::printf("down key: %.1f us on %d records, %.1f us on %d records\n", largePerKey * 1e6, kLargeRecords,
              smallPerKey * 1e6, kSmallRecords);
  if (smallPerKey > 0) std::printf("key walk ratio: %.2f\n", largePerKey / smallPerKey);
  return 0;
}
