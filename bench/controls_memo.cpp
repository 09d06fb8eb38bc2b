// The memo with a long text, as one line of 100,000 characters and as the same text broken into
// lines of 80 to 90 characters: typing one character at the end of the text (edit, relayout of
// its line, repaint), the repaint alone, and laying out the whole text from scratch. Widths are
// the real font's: the layout measures through the memo's font on a device context, as the memo
// does. Rounds alternate the two texts; the median of "long line over short lines layout ratio"
// (the whole text laid out) is printed, and last the median of "long line over short lines
// keystroke ratio": a key typed at the end of the long line over one at the end of the short ones.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "BenchSupport.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/Graphics.h"
#include "platform/os/backend/headless/Headless.h"

namespace {

constexpr const char* kSentence = "The quick brown fox jumps over the lazy dog. ";

String LongLine() {
  String text;
  while (text.size() < 100000) text += kSentence;
  return text;
}

// The same words, a line break whenever a line has reached 80 characters (so 80 to 90).
String ShortLines() {
  String text, line;
  const String words = LongLine();
  size_t at = 0;
  while (at < words.size()) {
    size_t end = words.find(' ', at);
    if (end == String::npos) end = words.size();
    line += words.substr(at, end - at) + " ";
    at = end + 1;
    if (line.size() >= 80) {
      text += line + "\r\n";
      line.clear();
    }
  }
  return text + line;
}

// A shown memo holding text, the caret in the middle of it.
struct MemoScene {
  explicit MemoScene(const String& text) {
    os::UseHeadlessBackend();
    form = new TForm(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 400, 300);
    memo = new TMemo(form);
    memo->SetParent(form);
    memo->SetAlign(alClient);
    memo->SetScrollBars(ssVertical);
    memo->SetText(text);
    form->Show();
    Application->ProcessMessages();
    memo->SetFocus();
    const auto end = static_cast<WPARAM>(memo->Text().size());
    SendMessageA(memo->Handle(), EM_SETSEL, end, static_cast<LPARAM>(end));
  }
  // One key typed at the caret, and the repaint it causes.
  void Key() {
    SendMessageA(memo->Handle(), WM_CHAR, 'x', 0);
    UpdateWindow(memo->Handle());
  }
  ~MemoScene() { Application->ResetForTests(); }
  TForm* form;
  TMemo* memo;
};

void TypeInto(benchmark::State& state, const String& text) {
  MemoScene scene(text);
  for (auto _ : state) scene.Key();
}

void RepaintOnly(benchmark::State& state, const String& text) {
  MemoScene scene(text);
  for (auto _ : state) {
    InvalidateRect(scene.memo->Handle(), nullptr, TRUE);
    UpdateWindow(scene.memo->Handle());
  }
}

void BM_MemoTypeIntoLongLine(benchmark::State& state) { TypeInto(state, LongLine()); }
void BM_MemoTypeIntoShortLines(benchmark::State& state) { TypeInto(state, ShortLines()); }
void BM_MemoRepaintLongLine(benchmark::State& state) { RepaintOnly(state, LongLine()); }
void BM_MemoRepaintShortLines(benchmark::State& state) { RepaintOnly(state, ShortLines()); }
BENCHMARK(BM_MemoTypeIntoLongLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemoTypeIntoShortLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemoRepaintLongLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemoRepaintShortLines)->Unit(benchmark::kMicrosecond);

// A layout of the text measured with the memo's default font, wrapped as the 400-pixel memo wraps.
class Layout {
 public:
  explicit Layout(const String& text) {
    FBuffer.SetText(text);
    FBitmap.SetSize(1, 1);
    TCanvas* canvas = FBitmap.Canvas();
    canvas->Font()->SetName("MS Sans Serif");
    canvas->Font()->SetHeight(-11);
    FLayout.SetMetrics([canvas](std::string_view run) { return canvas->TextWidth(String(run)); },
                       canvas->TextHeight("Wg"));
    FLayout.SetWrapWidth(380);
  }
  Integer Rebuild() {
    FLayout.Rebuild(FBuffer);
    return FLayout.RowCount();
  }

 private:
  TTextBuffer FBuffer;
  TBitmap FBitmap;
  TTextLayout FLayout;
};

void BM_LayoutLongLine(benchmark::State& state) {
  Layout layout(LongLine());
  for (auto _ : state) benchmark::DoNotOptimize(layout.Rebuild());
}
void BM_LayoutShortLines(benchmark::State& state) {
  Layout layout(ShortLines());
  for (auto _ : state) benchmark::DoNotOptimize(layout.Rebuild());
}
BENCHMARK(BM_LayoutLongLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutShortLines)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Layout longLine(LongLine()), shortLines(ShortLines());
  longLine.Rebuild();
  shortLines.Rebuild();
  const double ratio = bench::MedianRatio(
      15, [&] { benchmark::DoNotOptimize(longLine.Rebuild()); }, [&] { benchmark::DoNotOptimize(shortLines.Rebuild()); });
  std::printf("long line over short lines layout ratio: %.2f\n", ratio);
  // Twenty keys a round, so a round is long enough to time.
  MemoScene longScene(LongLine());
  MemoScene shortScene(ShortLines());
  const double keys = bench::MedianRatio(
      15, [&] { for (int i = 0; i < 20; ++i) longScene.Key(); }, [&] { for (int i = 0; i < 20; ++i) shortScene.Key(); });
  std::printf("long line over short lines keystroke ratio: %.2f\n", keys);
  return 0;
}
