// A grid report from end to end as a user gets one: the report builder's grid mode over a shown
// grid, the preparation of every page (page header with the title, column header, one detail
// line per record with AutoStretch texts, page footer with the page number) and the preview
// window showing the pages as they come, until it is closed. Over a table of 10,000 records and
// one of 1,000,000, each run in a child process of its own, so that its processor time and its
// peak memory are its own; rounds alternate the two sizes.
// It prints the cost per record and the peak memory of each size, then
// "report preview memory ratio: <peak memory at 1,000,000 over 10,000>", and last
// "report per-record ratio: <cost per record at 1,000,000 over 10,000>".

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "BenchGridScene.h"
#include "BenchSupport.h"
#include "grid/Velmora.h"
#include "platform/controls/Forms.h"
#include "platform/data/DBTables.h"
#include "platform/os/backend/headless/Headless.h"
#include "platform/reporting/QRPreview.h"
#include "report/UnitReport.h"

namespace {

constexpr int kSmall = 10000;
constexpr int kLarge = 1000000;
constexpr int kRounds = 3;

int CountRecords(const String& file, const char* table) {
  sqlite3* db = nullptr;
  int count = -1;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    const String sql = String("SELECT count(*) FROM ") + table;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      count = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return count;
}

void CreateTable(const String& file, const char* name, int records) {
  TTable table(nullptr);
  table.SetDatabaseName("BENCHREPORT_BUILD");
  table.SetTableName(name);
  table.FieldDefs().Add("ID", ftAutoInc);
  table.FieldDefs().Add("Name", ftString, 30);
  table.FieldDefs().Add("Length", ftFloat);
  table.FieldDefs().Add("Count", ftInteger);
  table.CreateTable();
  bench::FillTable(file, String("INSERT INTO ") + name + " (Name, Length, Count) VALUES (?, ?, ?)", records,
                   [](sqlite3_stmt* insert, int i) {
                     char text[64];
                     // Every seventh name needs two lines in its column.
                     std::snprintf(text, sizeof text, i % 7 ? "Fish %d" : "Long finned deep water fish %d", i);
                     sqlite3_bind_text(insert, 1, text, -1, SQLITE_TRANSIENT);
                     sqlite3_bind_double(insert, 2, i + 0.5);
                     sqlite3_bind_int(insert, 3, i % 1000);
                   });
}

// The tables are built once and kept in the temporary folder; a half-built file never takes its name.
void CreateData() {
  const String folder = bench::CacheFolder("velmora-bench-report");
  const String file = folder + "/report.sqlite";
  if (!std::filesystem::exists(file) || CountRecords(file, "Small") != kSmall ||
      CountRecords(file, "Large") != kLarge) {
    const String building = folder + "/building.sqlite";
    std::filesystem::remove(building);
    Session().AddStandardAlias("BENCHREPORT_BUILD", building);
    CreateTable(building, "Small", kSmall);
    CreateTable(building, "Large", kLarge);
    std::filesystem::rename(building, file);
  }
  Session().AddStandardAlias("BENCHREPORT", file);
}

struct RunResult {
  double secondsPerRecord = 0;
  double peakMegabytes = 0;
};

void ClosePreview() {
  for (Integer i = 0; i < Screen->FormCount(); ++i)
    if (auto* preview = dynamic_cast<TQRPreviewForm*>(Screen->Forms(i)); preview && preview->Visible()) {
      if (preview->Preparing() || preview->PageCount() == 0) throw std::runtime_error("The preview closed unprepared");
      preview->Close();
    }
}

// In the child: a shown grid over the table, the grid report previewed and closed once the
// preview has all its pages. Only the report is timed; the scene is what any program has open.
[[noreturn]] void ReportInChild(const char* tableName, int writeEnd) {
  double seconds = -1;
  {
    bench::GridScene<TVelmora> scene("BENCHREPORT", tableName, 800, 600);
    Application->ProcessMessages();
    Application->QueueTestStep(ClosePreview);
    const double start = bench::ProcessSeconds();
    PreviewGridReport(scene.grid, "Benchmark");
    seconds = bench::ProcessSeconds() - start;
    // The walk went over every record.
    if (!scene.table->Eof()) _exit(1);
  }
  if (write(writeEnd, &seconds, sizeof seconds) != sizeof seconds) _exit(1);
  _exit(0);
}

RunResult Run(const char* tableName, int records) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::runtime_error("Cannot make a pipe");
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    ReportInChild(tableName, pipeEnds[1]);
  }
  close(pipeEnds[1]);
  double seconds = -1;
  const bool read = ::read(pipeEnds[0], &seconds, sizeof seconds) == sizeof seconds;
  close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || seconds <= 0)
    throw std::runtime_error(String("The report over ") + tableName + " failed");
  return RunResult{seconds / records, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  os::UseHeadlessBackend();
  CreateData();
  std::vector<double> smallTimes, largeTimes, smallPeaks, largePeaks;
  for (int round = 0; round < kRounds; ++round) {
    // Which size goes first alternates, so neither always finds the caches warmed by the other.
    const bool smallFirst = round % 2 == 0;
    RunResult small, large;
    if (smallFirst) small = Run("Small", kSmall);
    large = Run("Large", kLarge);
    if (!smallFirst) small = Run("Small", kSmall);
    smallTimes.push_back(small.secondsPerRecord);
    largeTimes.push_back(large.secondsPerRecord);
    smallPeaks.push_back(small.peakMegabytes);
    largePeaks.push_back(large.peakMegabytes);
    std::printf(
        "round %d: 10,000 records %.1f us per record, peak %.1f MB; 1,000,000 records %.1f us per record, peak %.1f "
        "MB\n",
        round + 1, small.secondsPerRecord * 1e6, small.peakMegabytes, large.secondsPerRecord * 1e6,
        large.peakMegabytes);
  }
  std::printf("report end to end, 1,000,000 records: %.1f us per record\n", Median(largeTimes) * 1e6);
  std::printf("report preview memory ratio: %.2f\n", Median(largePeaks) / Median(smallPeaks));
  std::printf("report per-record ratio: %.2f\n", Median(largeTimes) / Median(smallTimes));
  return 0;
}
