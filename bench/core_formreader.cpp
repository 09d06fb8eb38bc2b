// Reading a form description whose binary data is the size of the demo's background bitmap,
// against one an eighth of that size: reading is linear when the cost per byte stays the same
// (large-per-byte over small-per-byte). And the large one against a plain decode of the same
// text's hex digits into bytes, the least any reader of it must do; rounds alternate the two,
// and the last line prints the median of "reader over hex decode ratio".

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <vector>

#include "BenchSupport.h"

#include "platform/core/FormReader.h"
#include "platform/core/FormWriter.h"

namespace {

class TBenchPicture : public TPersistent {
 public:
  String ClassName() const override { return "TBenchPicture"; }
  static void DeclareProperties(TPublished<TBenchPicture, TPersistent>& P) {
    P.Binary("Data", &TBenchPicture::ReadData, &TBenchPicture::WriteData);
  }
  void ReadData(TStream* s) { Bytes = s->ReadAll(); }
  void WriteData(TStream* s) const { s->WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size())); }
  std::vector<uint8_t> Bytes;
};

class TBenchForm : public TComponent {
 public:
  using TComponent::TComponent;
  String ClassName() const override { return "TBenchForm"; }
  static void DeclareProperties(TPublished<TBenchForm, TComponent>& P) {
    P.Property("Picture", &TBenchForm::Picture);
  }
  TBenchPicture Picture;
};

String Description(size_t bytes) {
  RegisterClass<TBenchForm>();
  TBenchForm form(nullptr);
  form.SetName("Form1");
  form.Picture.Bytes.resize(bytes);
  for (size_t i = 0; i < bytes; ++i) form.Picture.Bytes[i] = static_cast<uint8_t>(i * 31);
  return WriteComponentToText(&form);
}

void ReadOnce(const String& text) {
  TBenchForm form(nullptr);
  ReadComponentFromText(text, &form);
  benchmark::DoNotOptimize(form.Picture.Bytes.data());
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

// Every pair of hex digits between the text's braces as a byte; line breaks are passed over.
std::vector<uint8_t> HexDecode(const String& text) {
  static const auto table = [] {
    std::array<int8_t, 256> digits{};
    digits.fill(-1);
    for (int i = 0; i < 10; ++i) digits['0' + i] = static_cast<int8_t>(i);
    for (int i = 0; i < 6; ++i) digits['A' + i] = digits['a' + i] = static_cast<int8_t>(10 + i);
    return digits;
  }();
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  int high = -1;
  const size_t open = text.find('{'), close = text.find('}', open);
  for (unsigned char c : std::string_view(text).substr(open + 1, close - open - 1)) {
    const int digit = table[c];
    if (digit < 0) continue;
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<uint8_t>(high << 4 | digit));
      high = -1;
    }
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("large/small per-byte read time ratio: %.2f\n", SecondsPerByte(kLarge) / SecondsPerByte(kSmall));
  const String text = Description(kLarge);
  if (HexDecode(text).size() != kLarge) return 1;
  const double ratio = bench::MedianRatio(
      9, [&] { ReadOnce(text); }, [&] { benchmark::DoNotOptimize(HexDecode(text).data()); });
  std::printf("reader over hex decode ratio: %.2f\n", ratio);
  return 0;
}
