// Full repaints of a maximised grid (1600 x 900, 40 data rows shown) over a table with text,
// number, Boolean and memo fields, with and without a column of JPEG pictures. Nothing is cached
// between paints, so each repaint decodes every visible picture again. Prints
// "JPEG column repaint ratio: <with pictures over without>" last.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "grid/Velmora.h"
#include "platform/controls/Forms.h"
#include "platform/data/DBTables.h"
#include "platform/graphics/Jpeg.h"
#include "platform/os/backend/headless/Headless.h"

namespace {

String PhotoBytes() {
  TBitmap bitmap;
  bitmap.SetSize(160, 120);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x) bitmap.ScanLine(y)[x] = 0xFF000000u | ((x * 255 / 160) << 16) | ((y * 2) << 8) | 0x60;
  TJPEGImage jpeg;
  jpeg.CompressBitmap(&bitmap, 85);
  TMemoryStream stream;
  jpeg.SaveToStream(&stream);
  String bytes(static_cast<size_t>(stream.Size()), '\0');
  stream.SetPosition(0);
  stream.ReadBuffer(bytes.data(), stream.Size());
  return bytes;
}

class GridScene {
 public:
  GridScene() {
    os::UseHeadlessBackend();
    folder_ = std::filesystem::temp_directory_path() / "velmora-bench-grid";
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    Session().LoadConfigFile((folder_ / "none.ini").string());
    Session().AddStandardAlias("BENCH_GRID", (folder_ / "grid.sqlite").string());

    form_ = new TForm(Application);
    form_->SetBorderStyle(bsNone);
    form_->SetBounds(0, 0, 1600, 900);
    form_->Show();
    table_ = new TTable(form_);
    table_->SetDatabaseName("BENCH_GRID");
    table_->SetTableName("Stock");
    table_->FieldDefs().Add("Name", ftString, 30);
    table_->FieldDefs().Add("Count", ftInteger);
    table_->FieldDefs().Add("Price", ftFloat);
    table_->FieldDefs().Add("Active", ftBoolean);
    table_->FieldDefs().Add("Notes", ftMemo);
    table_->FieldDefs().Add("Photo", ftGraphic);
    table_->CreateTable();
    table_->Open();
    const String photo = PhotoBytes();
    for (int i = 1; i <= 60; ++i) {
      table_->Append();
      table_->FieldByName("Name")->SetAsString("Article number " + std::to_string(i));
      table_->FieldByName("Count")->SetAsInteger(i * 7);
      table_->FieldByName("Price")->SetAsFloat(i * 1.25);
      table_->FieldByName("Active")->SetAsBoolean(i % 3 == 0);
      table_->FieldByName("Notes")->SetAsString("A note on article " + std::to_string(i) + " & its stock");
      static_cast<TBlobField*>(table_->FieldByName("Photo"))->SetBlobData(photo);
      table_->Post();
    }
    table_->First();
    auto* source = new TDataSource(form_);
    source->SetDataSet(table_);
    grid_ = new TVelmora(form_);
    grid_->SetParent(form_);
    grid_->SetAlign(alClient);
    grid_->SetDataSource(source);
    grid_->SetDefaultRowHeight(20);
    for (Integer i = 0; i < grid_->Columns()->Count(); ++i) grid_->Columns()->Items(i)->SetWidth(250);
    Application->ProcessMessages();
  }
  ~GridScene() {
    Application->ResetForTests();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  void ShowPictures(bool on) {
    for (Integer i = 0; i < grid_->Columns()->Count(); ++i)
      if (grid_->Columns()->Items(i)->FieldName() == "Photo") grid_->Columns()->Items(i)->SetVisible(on);
    Application->ProcessMessages();
  }
  void Repaint() { grid_->Repaint(); }
  Integer VisibleRows() const { return grid_->VisibleRowCount(); }

 private:
  std::filesystem::path folder_;
  TForm* form_ = nullptr;
  TTable* table_ = nullptr;
  TVelmora* grid_ = nullptr;
};

std::unique_ptr<GridScene> scene;

GridScene& Scene() {
  if (!scene) scene = std::make_unique<GridScene>();
  return *scene;
}

double withPerRun = 0, withoutPerRun = 0;

void RunRepaints(benchmark::State& state, bool pictures, double& perRun) {
  GridScene& scene = Scene();
  scene.ShowPictures(pictures);
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    scene.Repaint();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  perRun = total / static_cast<double>(state.iterations());
  state.counters["rows"] = scene.VisibleRows();
}

void BM_FullRepaintWithJpegColumn(benchmark::State& state) { RunRepaints(state, true, withPerRun); }
void BM_FullRepaintWithoutJpegColumn(benchmark::State& state) { RunRepaints(state, false, withoutPerRun); }

BENCHMARK(BM_FullRepaintWithJpegColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaintWithoutJpegColumn)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  scene.reset();
  if (withoutPerRun > 0) std::printf("JPEG column repaint ratio: %.2f\n", withPerRun / withoutPerRun);
  return 0;
}
