// Preparing the pages of a report (page header with the title, column header, one detail line
// per record with AutoStretch texts, page footer with the page number) over a table of 10,000
// records and over one of 100,000. Each record costs its own layout and nothing more, so the
// cost per record must not grow with the table.
// The last line prints "report per-record ratio: <cost per record at 100,000 over 10,000>".

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "BenchSupport.h"
#include "platform/controls/Forms.h"
#include "platform/data/DBTables.h"
#include "platform/os/backend/headless/Headless.h"
#include "platform/reporting/QuickRpt.h"
#include "tests/support/ReportBands.h"

namespace {

// Mean seconds per record: index 0 for the 10,000-record table, index 1 for the 100,000-record
// one. An entry stays 0 when a benchmark filter leaves its run out.
double secondsPerRecord[2] = {0, 0};

// The TTable only defines the columns; the rows go in through one INSERT whose parameters 1 to 3
// follow its column list. ID is left out of that list, so the database numbers the records.
void CreateTable(const String& file, const char* name, int records) {
  TTable table(nullptr);
  table.SetDatabaseName("BENCHREPORT");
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
                     // SQLITE_TRANSIENT makes SQLite copy the text, because the local buffer is
                     // gone once the callback returns.
                     sqlite3_bind_text(insert, 1, text, -1, SQLITE_TRANSIENT);
                     sqlite3_bind_double(insert, 2, i + 0.5);
                     sqlite3_bind_int(insert, 3, i % 1000);
                   });
}

// A report laid out as the report builder lays one out.
struct ReportScene {
  explicit ReportScene(const char* tableName) {
    host = new TForm(Application);
    table = new TTable(host);
    table->SetDatabaseName("BENCHREPORT");
    table->SetTableName(tableName);
    // Opened before the layout loop below, which reads the fields and their display widths from
    // the table.
    table->Open();
    report = new TQuickRep(host);
    report->SetParent(host);
    report->Font()->SetName("Tahoma");
    report->Font()->SetSize(8);
    report->SetReportTitle("Benchmark");
    report->SetDataSet(table);
    TQRBand* detail = vtest::NewBand(report, rbDetail, 4);
    TQRBand* columns = vtest::NewBand(report, rbColumnHeader, 5);
    columns->Frame()->DrawBottom = true;
    TQRBand* header = vtest::NewBand(report, rbPageHeader, 8);
    TQRBand* footer = vtest::NewBand(report, rbPageFooter, 0);
    // Left edge of the next column, shared by its detail text and its title so that they line up.
    // A first field with display width 30 is cut to 25 and placed at 1, and the next column starts
    // at 1 + 25 + 3 = 29.
    double left = 1;
    for (Integer i = 0; i < table->FieldCount(); ++i) {
      TField* field = table->Fields()[i];
      const double width = std::min<double>(field->DisplayWidth(), 25);
      auto* data = detail->CreatePrintable<TQRDBText>();
      data->SetDataSet(table);
      data->SetAutoSize(false);
      data->SetAutoStretch(true);
      data->Size()->SetLeft(left);
      data->SetDataField(field->FieldName());
      data->Size()->SetWidth(width);
      auto* title = columns->CreatePrintable<TQRLabel>();
      title->SetAutoSize(false);
      title->Size()->SetLeft(left);
      title->Size()->SetWidth(width);
      title->SetCaption(field->DisplayLabel());
      left += width + 3;
    }
    auto* title = header->CreatePrintable<TQRLabel>();
    title->SetAutoSize(false);
    // The label spans the whole band, so centring its text centres it on the band.
    title->SetWidth(header->Width());
    title->SetCaption("Benchmark");
    title->SetAlignment(taCenter);
    auto* number = footer->CreatePrintable<TQRSysData>();
    number->SetData(qrsPageNumber);
    number->SetText("Page: ");
    number->SetAutoSize(false);
    number->SetWidth(footer->Width());
  }
  ~ReportScene() { Application->ResetForTests(); }
  TForm* host;
  TTable* table;
  TQuickRep* report;
};

// The scene is built once, outside the timed span, and the same report is prepared again in each
// iteration.
void Prepare(benchmark::State& state, const char* tableName, int records, int slot) {
  ReportScene scene(tableName);
  double total = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    scene.report->Prepare();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // Mean per run, then per record: 5 runs taking 2 s in total over 10,000 records give 2 / 5 /
  // 10,000 = 40 microseconds.
  secondsPerRecord[slot] = total / static_cast<double>(state.iterations()) / records;
  state.counters["pages"] = scene.report->PageCount();
  state.counters["us_per_record"] = secondsPerRecord[slot] * 1e6;
}

// The record count here is only the divisor, so it must match the number of rows main puts in the
// table of that name.
void BM_PrepareTenThousand(benchmark::State& state) { Prepare(state, "Small", 10000, 0); }
void BM_PrepareHundredThousand(benchmark::State& state) { Prepare(state, "Large", 100000, 1); }

BENCHMARK(BM_PrepareTenThousand)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PrepareHundredThousand)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  // The backend is chosen before any form exists, and the alias is added before CreateTable, whose
  // tables look their database up by it.
  os::UseHeadlessBackend();
  String folder = bench::MakeScratchFolder("velmora-bench-report");
  String file = folder + "/report.sqlite";
  Session().AddStandardAlias("BENCHREPORT", file);
  CreateTable(file, "Small", 10000);
  CreateTable(file, "Large", 100000);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // With an error code passed in, a failed removal doesn't throw and the ratio is still printed.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  // The check avoids dividing by zero when the small run was filtered out. Costs of 44 and 40
  // microseconds per record print 1.10; a cost independent of table size prints about 1.00.
  if (secondsPerRecord[0] > 0) std::printf("report per-record ratio: %.2f\n", secondsPerRecord[1] / secondsPerRecord[0]);
  return 0;
}
