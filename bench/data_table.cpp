// A table of 1,000,000 records, each side in the same process against the sqlite3 C API doing the
// same work:
// - opening it and going to its last record, against opening the file, reading the column list
//   and stepping the last row;
// - walking it from First to Eof reading every field as text (AsString), against stepping the
//   same SELECT reading every column as stored (the floor) and reading every column as text;
// - the same walk ordered by an unindexed field, against the unordered walk.
// Rounds alternate the two sides; each line is the median of the rounds. The last line prints
// "walk ratio: <our walk over the C API reading values as stored>".

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "BenchCatchTable.h"
#include "BenchSupport.h"
#include "platform/data/DBTables.h"

namespace {

constexpr int kRecords = 1000000;
constexpr int kRounds = 5;
constexpr const char* kSelect = "SELECT rowid, ID, Name, Length, Count, Caught FROM Catch ORDER BY rowid";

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

// The table is built once and kept in the temporary folder; a half-built file never takes its name.
void CreateData() {
  const String folder = bench::CacheFolder("velmora-bench-data-table");
  databaseFile = folder + "/bench.sqlite";
  if (std::filesystem::exists(databaseFile) && CountRecords(databaseFile) == kRecords) {
    Session().AddStandardAlias("BENCH", databaseFile);
    return;
  }
  const String building = folder + "/building.sqlite";
  std::filesystem::remove(building);
  Session().AddStandardAlias("BENCH_BUILD", building);
  bench::CreateCatchTable("BENCH_BUILD", false);
  // Names in an order of their own, so ordering by Name really sorts.
  bench::FillTable(building, "INSERT INTO Catch (Name, Length, Count, Caught) VALUES (?, ?, ?, ?)", kRecords,
                   [](sqlite3_stmt* insert, int i) {
                     char name[64], day[16];
                     std::snprintf(name, sizeof name, "Fish number %d", static_cast<int>(int64_t{i} * 7919 % kRecords));
                     std::snprintf(day, sizeof day, "2024-%02d-%02d", 1 + i % 12, 1 + i % 28);
                     sqlite3_bind_text(insert, 1, name, -1, SQLITE_TRANSIENT);
                     sqlite3_bind_double(insert, 2, i * 0.25);
                     sqlite3_bind_int(insert, 3, i % 1000);
                     sqlite3_bind_text(insert, 4, day, -1, SQLITE_TRANSIENT);
                   });
  std::filesystem::rename(building, databaseFile);
  Session().AddStandardAlias("BENCH", databaseFile);
}

double PeakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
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

// Steps the walk's SELECT; asText reads every column as text, otherwise as stored.
int ReferenceWalk(bool asText) {
  Connection connection;
  sqlite3_stmt* statement = connection.Prepare(kSelect);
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

void BM_ReferenceText(benchmark::State& state) {
  for (auto _ : state)
    if (ReferenceWalk(true) != kRecords) state.SkipWithError("the reference missed rows");
}

BENCHMARK(BM_OpenAndLast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceOpenAndLast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkEveryField)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_WalkOrderedByName)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ReferenceStoredValues)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ReferenceText)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  CreateData();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const double openAndLast = bench::MedianRatio(
      kRounds * 4, [] { Check(OpenAndLast() == kRecords, "Last is not the last record"); },
      [] { Check(ReferenceOpenAndLast() == kRecords, "the reference's last row is wrong"); });
  std::printf("open and go to last ratio: %.2f\n", openAndLast);
  const double ordered = bench::MedianRatio(
      3, [] { Check(Walk("Name") == kRecords, "the ordered walk missed records"); },
      [] { Check(Walk("") == kRecords, "the walk missed records"); });
  std::printf("walk ordered by an unindexed field over the unordered walk ratio: %.2f\n", ordered);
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
