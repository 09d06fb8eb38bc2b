// The memo with a long text: typing one character (edit, relayout of its line, repaint) and
// laying out 100,000 characters from scratch.

#include <benchmark/benchmark.h>

#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/os/backend/headless/Headless.h"

namespace {

String LongText() {
  String text;
  while (text.size() < 100000) text += "The quick brown fox jumps over the lazy dog. ";
  return text;
}

void BM_MemoTypeIntoLongText(benchmark::State& state) {
  os::UseHeadlessBackend();
  auto* form = new TForm(Application);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 400, 300);
  auto* memo = new TMemo(form);
  memo->SetParent(form);
  memo->SetAlign(alClient);
  memo->SetScrollBars(ssVertical);
  memo->SetText(LongText());
  form->Show();
  Application->ProcessMessages();
  memo->SetFocus();
  SendMessageA(memo->Handle(), EM_SETSEL, 50000, 50000);
  for (auto _ : state) {
    SendMessageA(memo->Handle(), WM_CHAR, 'x', 0);
    UpdateWindow(memo->Handle());
  }
  Application->ResetForTests();
}
BENCHMARK(BM_MemoTypeIntoLongText)->Unit(benchmark::kMicrosecond);

void BM_LayoutHundredThousandCharacters(benchmark::State& state) {
  TTextBuffer buffer;
  buffer.SetText(LongText());
  TTextLayout layout;
  layout.SetMetrics([](std::string_view text) { return 7 * static_cast<int>(text.size()); }, 13);
  layout.SetWrapWidth(380);
  for (auto _ : state) {
    layout.Rebuild(buffer);
    benchmark::DoNotOptimize(layout.RowCount());
  }
}
BENCHMARK(BM_LayoutHundredThousandCharacters)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
