// A table of 1,000,000 records, each side in the same process against the sqlite3 C API doing the
// same work:
// - opening it and going to its last record, against opening the file, reading the column list
//   and stepping the last row;
// - walking it from First to Eof reading every field as text (AsString), against stepping the
//   same SELECT reading every column as stored (the floor) and reading every column as text;
// - the same walk ordered by an unindexed field, against the unordered walk and against the
//   C API stepping the SELECT ordered by that field (values as stored);
// And a data grid over it against one over 1,000 of its records (the first thousand, the last):
// opening the table with the first page painted, and going to the last record with its page
// painted (the work of one screen each, the same screen on both sides).
// Rounds alternate the two sides; each line is the median of the rounds. The last line prints
// "walk ratio: <our walk over the C API reading values as stored>".

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

#include "BenchCatchTable.h"
#include "BenchSupport.h"
#include "platform/controls/Forms.h"
#include "platform/data/DBTables.h"
#include "platform/grids/DBGrids.h"
#include "platform/os/backend/headless/Headless.h"

namespace {

constexpr int kRecords = 1000000;
constexpr int kSmallRecords = 1000;
constexpr int kRounds = 5;
constexpr const char* kSelect = "SELECT rowid, ID, Name, Length, Count, Caught FROM Catch ORDER BY rowid";
constexpr const char* kSelectByName =
    "SELECT rowid, ID, Name, Length, Count, Caught FROM Catch ORDER BY Name, rowid";

String databaseFile;

int CountRecords(const String& file) {
  sqlite3* db = nullptr;
  int count = -1;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM Catch", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      count = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return count;
}

// A table of the records from `first` on, each as the million-record table has it (the small
// tables show the same pages as the large one). It is built once and kept in the temporary
// folder; a half-built file never takes its name.
String CreateData(const String& alias, const String& fileName, int records, int first = 1) {
  const String folder = bench::CacheFolder("velmora-bench-data-table");
  const String file = folder + "/" + fileName;
  if (std::filesystem::exists(file) && CountRecords(file) == records) {
    Session().AddStandardAlias(alias, file);
    return file;
  }
  const String building = folder + "/building.sqlite";
  std::filesystem::remove(building);
  Session().AddStandardAlias("BENCH_BUILD", building);
  bench::CreateCatchTable("BENCH_BUILD", false);
  // Names in an order of their own, so ordering by Name really sorts.
  bench::FillTable(building, "INSERT INTO Catch (ID, Name, Length, Count, Caught) VALUES (?, ?, ?, ?, ?)", records,
                   [first](sqlite3_stmt* insert, int record) {
                     const int i = first - 1 + record;
                     char name[64], day[16];
                     std::snprintf(name, sizeof name, "Fish number %d", static_cast<int>(int64_t{i} * 7919 % kRecords));
                     std::snprintf(day, sizeof day, "2024-%02d-%02d", 1 + i % 12, 1 + i % 28);
                     sqlite3_bind_int(insert, 1, i);
                     sqlite3_bind_text(insert, 2, name, -1, SQLITE_TRANSIENT);
                     sqlite3_bind_double(insert, 3, i * 0.25);
                     sqlite3_bind_int(insert, 4, i % 1000);
                     sqlite3_bind_text(insert, 5, day, -1, SQLITE_TRANSIENT);
                   });
  std::filesystem::rename(building, file);
  Session().AddStandardAlias(alias, file);
  return file;
}

void CreateData() {
  databaseFile = CreateData("BENCH", "bench.sqlite", kRecords);
  CreateData("BENCH_FIRST", "bench-first-1k.sqlite", kSmallRecords);
  CreateData("BENCH_LAST", "bench-last-1k.sqlite", kSmallRecords, kRecords - kSmallRecords + 1);
}

double PeakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
  }
}

// Our side ------------------------------------------------------------------------------------

Integer OpenAndLast() {
  TTable table(nullptr);
  table.SetDatabaseName("BENCH");
  table.SetTableName("Catch");
  table.Open();
  table.Last();
  return table.FieldByName("ID")->AsInteger();
}

// The grid's side: a shown form with a data grid over the table, closed. Times opening it with
// the first page painted, then (once the idle queue has had its turn, as it has before a user's
// next key) going to the last record with its page painted.
struct GridTimes {
  double open = 0, last = 0;
};

GridTimes GridOpenAndLast(const char* alias, int records, Integer lastId) {
  GridTimes times;
  auto* form = new TForm(Application);
  TScopeExit freed([] { Application->ResetForTests(); });
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 1000, 700);
  form->Show();
  auto* table = new TTable(form);
  table->SetDatabaseName(alias);
  table->SetTableName("Catch");
  auto* source = new TDataSource(form);
  source->SetDataSet(table);
  auto* grid = new TDBGrid(form);
  grid->SetParent(form);
  grid->SetAlign(alClient);
  grid->SetDataSource(source);
  Application->ProcessMessages();
  times.open = bench::Seconds([&] {
    table->Open();
    grid->Update();
  });
  for (int i = 0; i < 200 && table->KnownRecordCount() < 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    Application->ProcessMessages();
  }
  times.last = bench::Seconds([&] {
    table->Last();
    grid->Update();
  });
  Check(table->FieldByName("ID")->AsInteger() == lastId && table->RecNo() == records, "the grid is not on the last record");
  return times;
}

// The median over rounds of the big table's figure over the small one's, the sides alternating;
// the small table holds the records of the page measured.
double MedianGridRatio(int rounds, double GridTimes::*figure, const char* smallAlias, Integer smallLastId) {
  return bench::MedianTimedRatio(
      rounds, [&] { return GridOpenAndLast("BENCH", kRecords, kRecords).*figure; },
      [&] { return GridOpenAndLast(smallAlias, kSmallRecords, smallLastId).*figure; });
}

// Every field of every record as text; the records walked.
int Walk(const String& order) {
  TTable table(nullptr);
  table.SetDatabaseName("BENCH");
  table.SetTableName("Catch");
  table.SetIndexFieldNames(order);
  table.Open();
  const Integer fields = table.FieldCount();
  size_t bytes = 0;
  int records = 0;
  for (table.First(); !table.Eof(); table.Next()) {
    for (Integer i = 0; i < fields; ++i) bytes += table.Fields(i)->AsString().size();
    ++records;
  }
  benchmark::DoNotOptimize(bytes);
  return records;
}

// The C API's side ----------------------------------------------------------------------------

struct Connection {
  Connection() {
    if (sqlite3_open_v2(databaseFile.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      throw std::runtime_error("Cannot open " + databaseFile);
  }
  ~Connection() { sqlite3_close(db); }
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db));
    return statement;
  }
  sqlite3* db = nullptr;
};

// What Open and Last need: the file, its column list, the last row.
Integer ReferenceOpenAndLast() {
  Connection connection;
  sqlite3_stmt* columns = connection.Prepare("PRAGMA table_info(Catch)");
  size_t names = 0;
  while (sqlite3_step(columns) == SQLITE_ROW) names += std::strlen(reinterpret_cast<const char*>(sqlite3_column_text(columns, 1)));
  sqlite3_finalize(columns);
  benchmark::DoNotOptimize(names);
  sqlite3_stmt* last = connection.Prepare("SELECT rowid, ID, Name, Length, Count, Caught FROM Catch ORDER BY rowid DESC LIMIT 1");
  Integer id = sqlite3_step(last) == SQLITE_ROW ? sqlite3_column_int(last, 1) : 0;
  sqlite3_finalize(last);
  return id;
}

// Steps the walk's SELECT (or `select`); asText reads every column as text, otherwise as stored.
int ReferenceWalk(bool asText, const char* select = kSelect) {
  Connection connection;
  sqlite3_stmt* statement = connection.Prepare(select);
  const int columns = sqlite3_column_count(statement);
  size_t bytes = 0;
  double sum = 0;
  int records = 0;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    for (int i = 1; i < columns; ++i) {
      if (asText) {
        sqlite3_column_text(statement, i);
        bytes += static_cast<size_t>(sqlite3_column_bytes(statement, i));
        continue;
      }
      switch (sqlite3_column_type(statement, i)) {
        case SQLITE_INTEGER: sum += static_cast<double>(sqlite3_column_int64(statement, i)); break;
        case SQLITE_FLOAT: sum += sqlite3_column_double(statement, i); break;
        case SQLITE_TEXT:
          sqlite3_column_text(statement, i);
          bytes += static_cast<size_t>(sqlite3_column_bytes(statement, i));
          break;
        default: break;
      }
    }
    ++records;
  }
  sqlite3_finalize(statement);
  benchmark::DoNotOptimize(bytes);
  benchmark::DoNotOptimize(sum);
  return records;
}

// The single figures, for a look at one side alone ----------------------------------------------

void BM_OpenAndLast(benchmark::State& state) {
  for (auto _ : state)
    if (OpenAndLast() != kRecords) state.SkipWithError("Last is not the last record");
  state.counters["peak_rss_MB"] = PeakRssMegabytes();
}

void BM_ReferenceOpenAndLast(benchmark::State& state) {
  for (auto _ : state)
    if (ReferenceOpenAndLast() != kRecords) state.SkipWithError("the last row is not the last record");
}

void BM_WalkEveryField(benchmark::State& state) {
  for (auto _ : state)
    if (Walk("") != kRecords) state.SkipWithError("the walk missed records");
  state.counters["peak_rss_MB"] = PeakRssMegabytes();
}

void BM_WalkOrderedByName(benchmark::State& state) {
  for (auto _ : state)
    if (Walk("Name") != kRecords) state.SkipWithError("the ordered walk missed records");
  state.counters["peak_rss_MB"] = PeakRssMegabytes();
}

void BM_ReferenceStoredValues(benchmark::State& state) {
  for (auto _ : state)
    if (ReferenceWalk(false) != kRecords) state.SkipWithError("the reference missed rows");
}

void BM_ReferenceOrderedByName(benchmark::State& state) {
  for (auto _ : state)
    if (ReferenceWalk(false, kSelectByName) != kRecords) state.SkipWithError("the reference missed rows");
}

void BM_ReferenceText(benchmark::State& state) {
  for (auto _ : state)
    if (ReferenceWalk(true) != kRecords) state.SkipWithError("the reference missed rows");
}

BENCHMARK(BM_OpenAndLast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceOpenAndLast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkEveryField)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_WalkOrderedByName)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ReferenceStoredValues)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ReferenceOrderedByName)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ReferenceText)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  os::UseHeadlessBackend();
  os::headless::SetScreenSize(1024, 768);
  CreateData();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const double openAndLast = bench::MedianRatio(
      kRounds * 4, [] { Check(OpenAndLast() == kRecords, "Last is not the last record"); },
      [] { Check(ReferenceOpenAndLast() == kRecords, "the reference's last row is wrong"); });
  std::printf("open and go to last ratio: %.2f\n", openAndLast);
  std::printf("grid open and first paint at 1,000,000 over 1,000 records ratio: %.2f\n",
              MedianGridRatio(kRounds * 2, &GridTimes::open, "BENCH_FIRST", kSmallRecords));
  std::printf("grid go to last at 1,000,000 over 1,000 records ratio: %.2f\n",
              MedianGridRatio(kRounds * 2, &GridTimes::last, "BENCH_LAST", kRecords));
  const double ordered = bench::MedianRatio(
      3, [] { Check(Walk("Name") == kRecords, "the ordered walk missed records"); },
      [] { Check(Walk("") == kRecords, "the walk missed records"); });
  std::printf("walk ordered by an unindexed field over the unordered walk ratio: %.2f\n", ordered);
  const double orderedFloor = bench::MedianRatio(
      3, [] { Check(Walk("Name") == kRecords, "the ordered walk missed records"); },
      [] { Check(ReferenceWalk(false, kSelectByName) == kRecords, "the reference missed rows"); });
  std::printf("walk ordered by an unindexed field over the C API stepping ORDER BY of it ratio: %.2f\n",
              orderedFloor);
  const double text = bench::MedianRatio(
      kRounds, [] { Check(Walk("") == kRecords, "the walk missed records"); },
      [] { Check(ReferenceWalk(true) == kRecords, "the reference missed rows"); });
  std::printf("walk over the C API reading text ratio: %.2f\n", text);
  const double stored = bench::MedianRatio(
      kRounds, [] { Check(Walk("") == kRecords, "the walk missed records"); },
      [] { Check(ReferenceWalk(false) == kRecords, "the reference missed rows"); });
  std::printf("walk ratio: %.2f\n", stored);
  return 0;
}
