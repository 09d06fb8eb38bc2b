// Reading a form description whose binary data is the size of the demo's background bitmap,
// against one an eighth of that size: reading is linear when the cost per byte stays the same
// (large-per-byte over small-per-byte). And the large one against a plain decode of the same
// text's hex digits into bytes (a digit table, whole pairs, one buffer), the least any reader of
// it must do; rounds alternate the two in processor time, and the last line prints the median
// of "reader over hex decode ratio".

#include <benchmark/benchmark.h>

#include <array>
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

// Processor time, like the ratio below: the wall clock of a shared machine measures the others.
double SecondsPerByte(size_t bytes) {
  String text = Description(bytes);
  ReadOnce(text);
  const int rounds = 5;
  const double took = bench::Seconds([&] {
    for (int i = 0; i < rounds; ++i) ReadOnce(text);
  });
  return took / rounds / static_cast<double>(bytes);
}

// Every pair of hex digits between the text's braces as a byte; line breaks are passed over.
// A tight decode: a digit table, whole pairs at a time, into a buffer sized once.
std::vector<uint8_t> HexDecode(const String& text) {
  static const auto table = [] {
    std::array<int8_t, 256> digits{};
    digits.fill(-1);
    for (int i = 0; i < 10; ++i) digits['0' + i] = static_cast<int8_t>(i);
    for (int i = 0; i < 6; ++i) digits['A' + i] = digits['a' + i] = static_cast<int8_t>(10 + i);
    return digits;
  }();
  const size_t open = text.find('{'), close = text.find('}', open);
  const char* p = text.data() + open + 1;
  const char* const end = text.data() + close;
  std::vector<uint8_t> bytes(static_cast<size_t>(end - p) / 2);
  uint8_t* out = bytes.data();
  while (p < end) {
    while (end - p >= 2) {
      const int high = table[static_cast<unsigned char>(p[0])];
      const int low = table[static_cast<unsigned char>(p[1])];
      if ((high | low) < 0) break;
      *out++ = static_cast<uint8_t>(high << 4 | low);
      p += 2;
    }
    ++p;  // a line break or indentation; the writer never splits a pair
  }
  bytes.resize(static_cast<size_t>(out - bytes.data()));
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("large/small per-byte read time ratio: %.2f\n", SecondsPerByte(kLarge) / SecondsPerByte(kSmall));
  const String text = Description(kLarge);
  {
    TBenchForm form(nullptr);
    ReadComponentFromText(text, &form);
    if (HexDecode(text) != form.Picture.Bytes) return 1;
  }
  // Each round reads the text several times, so that a round outlasts the busy machine's
  // scheduling noise.
  constexpr int kReadsPerRound = 5;
  const double ratio = bench::MedianRatio(
      21,
      [&] {
        for (int i = 0; i < kReadsPerRound; ++i) ReadOnce(text);
      },
      [&] {
        for (int i = 0; i < kReadsPerRound; ++i) benchmark::DoNotOptimize(HexDecode(text).data());
      });
  std::printf("reader over hex decode ratio: %.2f\n", ratio);
  return 0;
}
