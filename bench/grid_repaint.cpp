// Full repaints of a maximised grid (1600 x 900, 40 data rows shown) over a table with text,
// number, Boolean and memo fields, with and without a column of JPEG pictures. Nothing is cached
// between paints, so each repaint reads and decodes every visible picture again. The picture
// column's own cost (with less without) is set against libjpeg-turbo decoding the same pictures
// at the reduced scale it offers and Cairo scaling them into cells of the same size. Rounds
// interleave the three; each line is the median of the rounds. Before them, one 5792 x 5792
// picture decoded whole against libjpeg-turbo decoding it into one buffer, in time and in peak
// memory ("large JPEG decode memory ratio"). Prints "JPEG column repaint ratio: <with pictures
// over without>" last.

#include <benchmark/benchmark.h>

#include <cairo.h>
#include <jpeglib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "BenchSupport.h"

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
    os::headless::SetScreenSize(1920, 1080);  // the whole 1600 x 900 window can be seen
    FFolder = std::filesystem::temp_directory_path() / "velmora-bench-grid";
    std::filesystem::remove_all(FFolder);
    std::filesystem::create_directories(FFolder);
    Session().LoadConfigFile((FFolder / "none.ini").string());
    Session().AddStandardAlias("BENCH_GRID", (FFolder / "grid.sqlite").string());

    FForm = new TForm(Application);
    FForm->SetBorderStyle(bsNone);
    FForm->SetBounds(0, 0, 1600, 900);
    FForm->Show();
    FTable = new TTable(FForm);
    FTable->SetDatabaseName("BENCH_GRID");
    FTable->SetTableName("Stock");
    FTable->FieldDefs().Add("Name", ftString, 30);
    FTable->FieldDefs().Add("Count", ftInteger);
    FTable->FieldDefs().Add("Price", ftFloat);
    FTable->FieldDefs().Add("Active", ftBoolean);
    FTable->FieldDefs().Add("Notes", ftMemo);
    FTable->FieldDefs().Add("Photo", ftGraphic);
    FTable->CreateTable();
    FTable->Open();
    FPhoto = PhotoBytes();
    const String& photo = FPhoto;
    for (int i = 1; i <= 60; ++i) {
      FTable->Append();
      FTable->FieldByName("Name")->SetAsString("Article number " + std::to_string(i));
      FTable->FieldByName("Count")->SetAsInteger(i * 7);
      FTable->FieldByName("Price")->SetAsFloat(i * 1.25);
      FTable->FieldByName("Active")->SetAsBoolean(i % 3 == 0);
      FTable->FieldByName("Notes")->SetAsString("A note on article " + std::to_string(i) + " & its stock");
      static_cast<TBlobField*>(FTable->FieldByName("Photo"))->SetBlobData(photo);
      FTable->Post();
    }
    FTable->First();
    auto* source = new TDataSource(FForm);
    source->SetDataSet(FTable);
    FGrid = new TVelmora(FForm);
    FGrid->SetParent(FForm);
    FGrid->SetAlign(alClient);
    FGrid->SetDataSource(source);
    FGrid->SetDefaultRowHeight(20);
    for (Integer i = 0; i < FGrid->Columns()->Count(); ++i) FGrid->Columns()->Items(i)->SetWidth(250);
    Application->ProcessMessages();
  }
  ~GridScene() {
    Application->ResetForTests();
    std::error_code ignored;
    std::filesystem::remove_all(FFolder, ignored);
  }

  void ShowPictures(bool on) {
    for (Integer i = 0; i < FGrid->Columns()->Count(); ++i)
      if (FGrid->Columns()->Items(i)->FieldName() == "Photo") FGrid->Columns()->Items(i)->SetVisible(on);
    Application->ProcessMessages();
  }
  void Repaint() { FGrid->Repaint(); }
  const String& Photo() const { return FPhoto; }
  Integer VisibleRows() const { return FGrid->VisibleRowCount(); }

 private:
  std::filesystem::path FFolder;
  TForm* FForm = nullptr;
  TTable* FTable = nullptr;
  TVelmora* FGrid = nullptr;
  String FPhoto;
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

// The floor for the picture column: each visible row's picture decoded by libjpeg-turbo straight
// into an image at the largest reduction that still covers the picture's place in a 250 x 20
// cell, then scaled into that place by Cairo.
class JpegReference {
 public:
  JpegReference() {
    FSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1600, 900);
    FCr = cairo_create(FSurface);
  }
  ~JpegReference() {
    cairo_destroy(FCr);
    cairo_surface_destroy(FSurface);
  }
  void PaintColumn(const String& jpeg, Integer rows) {
    for (Integer row = 0; row < rows; ++row) PaintCell(jpeg, 1250, 20 + row * 21, 250, 20);
    cairo_surface_flush(FSurface);
  }

 private:
  void PaintCell(const String& jpeg, int left, int top, int width, int height) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    const double fit = std::min(double(width) / info.image_width, double(height) / info.image_height);
    const int fitWidth = static_cast<int>(info.image_width * fit + 0.5), fitHeight = static_cast<int>(info.image_height * fit + 0.5);
    info.scale_num = 1;
    info.scale_denom = 1;
    for (unsigned denom : {8u, 4u, 2u})
      if ((info.image_width + denom - 1) / denom >= unsigned(fitWidth) && (info.image_height + denom - 1) / denom >= unsigned(fitHeight)) {
        info.scale_denom = denom;
        break;
      }
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(info.output_width), int(info.output_height));
    unsigned char* pixels = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    while (info.output_scanline < info.output_height) {
      JSAMPROW line = pixels + size_t(info.output_scanline) * stride;
      jpeg_read_scanlines(&info, &line, 1);
    }
    cairo_surface_mark_dirty(picture);
    jpeg_finish_decompress(&info);
    cairo_save(FCr);
    cairo_translate(FCr, left + (width - fitWidth) / 2, top + (height - fitHeight) / 2);
    cairo_scale(FCr, double(fitWidth) / info.output_width, double(fitHeight) / info.output_height);
    cairo_set_source_surface(FCr, picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(FCr), CAIRO_FILTER_GOOD);
    cairo_rectangle(FCr, 0, 0, info.output_width, info.output_height);
    cairo_fill(FCr);
    cairo_restore(FCr);
    jpeg_destroy_decompress(&info);
    cairo_surface_destroy(picture);
  }

  cairo_surface_t* FSurface = nullptr;
  cairo_t* FCr = nullptr;
};

void BM_LibjpegTurboSamePictures(benchmark::State& state) {
  GridScene& scene = Scene();
  JpegReference reference;
  for (auto _ : state) reference.PaintColumn(scene.Photo(), scene.VisibleRows());
}
BENCHMARK(BM_LibjpegTurboSamePictures)->Unit(benchmark::kMillisecond);

// One large picture, 5792 x 5792 (128 MB of pixels), decoded whole: ours into its bitmap
// against libjpeg-turbo into one buffer of the same size, in time and in how far each lifts the
// process's resident memory above what it held before.
std::vector<uint8_t> LargePicture() {
  TBitmap bitmap;
  bitmap.SetSize(5792, 5792);
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint32_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) row[x] = 0xFF000000u | ((x & 0xFF) << 16) | ((y & 0xFF) << 8) | ((x ^ y) & 0xFF);
  }
  TJPEGImage jpeg;
  jpeg.CompressBitmap(&bitmap, 75);
  return jpeg.Data();
}

void DecodeWithLibjpegTurbo(const std::vector<uint8_t>& data) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  const size_t stride = size_t{info.output_width} * 4;
  std::unique_ptr<uint8_t[]> pixels(new uint8_t[stride * info.output_height]);
  while (info.output_scanline < info.output_height) {
    JSAMPROW line = pixels.get() + info.output_scanline * stride;
    jpeg_read_scanlines(&info, &line, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  benchmark::DoNotOptimize(pixels[stride * info.output_height / 2]);
}

void PrintLargePictureRatios() {
  const std::vector<uint8_t> data = LargePicture();
  auto ours = [&] {
    TJPEGImage jpeg;
    jpeg.LoadFromData(data);
    benchmark::DoNotOptimize(jpeg.Bitmap()->ScanLine(jpeg.Bitmap()->Height() / 2)[0]);
  };
  auto reference = [&] { DecodeWithLibjpegTurbo(data); };
  const double oursRise = bench::PeakRiseMegabytes(ours);
  const double referenceRise = bench::PeakRiseMegabytes(reference);
  std::printf("5792 x 5792 JPEG decode peak above baseline: %.0f MB, libjpeg-turbo into one buffer %.0f MB\n",
              oursRise, referenceRise);
  std::printf("large JPEG decode memory ratio: %.2f\n", oursRise / std::max(referenceRise, 1.0));
  std::printf("large JPEG decode ratio: %.2f\n", bench::MedianRatio(5, ours, reference));
}

// With, without and the reference in every round; the medians of the two ratios.
void PrintRatios() {
  GridScene& scene = Scene();
  JpegReference reference;
  std::vector<double> columnRatios, repaintRatios;
  for (int round = 0; round < 15; ++round) {
    scene.ShowPictures(true);
    const double with = bench::Seconds([&] { scene.Repaint(); });
    scene.ShowPictures(false);
    const double without = bench::Seconds([&] { scene.Repaint(); });
    const double floor = bench::Seconds([&] { reference.PaintColumn(scene.Photo(), scene.VisibleRows()); });
    columnRatios.push_back((with - without) / floor);
    repaintRatios.push_back(with / without);
  }
  auto median = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  };
  std::printf("picture column over libjpeg-turbo on the same pictures ratio: %.2f\n", median(columnRatios));
  std::printf("JPEG column repaint ratio: %.2f\n", median(repaintRatios));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintLargePictureRatios();
  PrintRatios();
  scene.reset();
  return 0;
}
