// Reading a form description whose binary data is the size of the demo's background bitmap,
// against one an eighth of that size. Reading is linear when the cost per byte stays the same:
// the last line prints large-per-byte over small-per-byte.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "platform/core/FormReader.h"
#include "platform/core/FormWriter.h"

namespace {

class TBenchPicture : public TPersistent {
 public:
  String ClassName() const override { return "TBenchPicture"; }
  static void DeclareProperties(TPublished<TBenchPicture, TPersistent>& P) {
    P.Binary("Data", &TBenchPicture::ReadData, &TBenchPicture::WriteData);
  }
  void ReadData(TStream* s) { FBytes = s->ReadAll(); }
  void WriteData(TStream* s) const { s->WriteBuffer(FBytes.data(), static_cast<Int64>(FBytes.size())); }
  std::vector<uint8_t> FBytes;
};

class TBenchForm : public TComponent {
 public:
  using TComponent::TComponent;
  String ClassName() const override { return "TBenchForm"; }
  static void DeclareProperties(TPublished<TBenchForm, TComponent>& P) {
    P.Property("Picture", &TBenchForm::FPicture);
  }
  TBenchPicture FPicture;
};

String Description(size_t bytes) {
  RegisterClass<TBenchForm>();
  TBenchForm form(nullptr);
  form.SetName("Form1");
  form.FPicture.FBytes.resize(bytes);
  for (size_t i = 0; i < bytes; ++i) form.FPicture.FBytes[i] = static_cast<uint8_t>(i * 31);
  return WriteComponentToText(&form);
}

void ReadOnce(const String& text) {
  TBenchForm form(nullptr);
  ReadComponentFromText(text, &form);
  benchmark::DoNotOptimize(form.FPicture.FBytes.data());
}

constexpr size_t kLarge = 787510;  // the demo's bitmap file
constexpr size_t kSmall = kLarge / 8;

void BM_ReadBinaryDescription(benchmark::State& state) {
  String text = Description(static_cast<size_t>(state.range(0)));
  for (auto _ : state) ReadOnce(text);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadBinaryDescription)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

double SecondsPerByte(size_t bytes) {
  String text = Description(bytes);
  ReadOnce(text);
  const int rounds = 5;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) ReadOnce(text);
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return took.count() / rounds / static_cast<double>(bytes);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("large/small per-byte read time ratio: %.2f\n", SecondsPerByte(kLarge) / SecondsPerByte(kSmall));
  return 0;
}
