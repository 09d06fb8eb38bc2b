// Mouse moves through the whole input path: the input queue, retrieval as WM_MOUSEMOVE for the
// window under the mouse, the application's dispatch (mouse tracking included), the control's
// WndProc and its OnMouseMove. 100,000 moves; the figure is the cost per message. Against the
// window system alone (the same moves retrieved and dispatched to a bare window procedure),
// both in one process in alternating rounds; the last line prints the median of
// "full dispatch over the window system ratio".

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "BenchSupport.h"
#include "platform/controls/Forms.h"
#include "platform/os/backend/headless/Headless.h"

// Every allocation of the program is counted, so the benchmark can show that steady-state
// dispatch allocates nothing.
static std::atomic<long> allocations{0};
void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class TTarget : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  long Moves = 0;

 protected:
  void MouseMove(TShiftState, int, int) override { ++Moves; }
};

struct Scene {
  Scene() {
    os::UseHeadlessBackend();
    form = new TForm(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 400, 300);
    target = new TTarget(form);
    target->SetParent(form);
    target->SetAlign(alClient);
    form->Show();
    Application->ProcessMessages();
  }
  ~Scene() { Application->ResetForTests(); }
  TForm* form;
  TTarget* target;
};

void BM_MouseMoveThroughTheQueue(benchmark::State& state) {
  Scene scene;
  // Warm up: the queues grow to their working size once.
  for (int w = 0; w < 100; ++w) {
    os::headless::MoveMouse(300, 10 + w);
    Application->ProcessMessages();
  }
  scene.target->Moves = 0;
  long before = allocations.load();
  int i = 0;
  for (auto _ : state) {
    os::headless::MoveMouse(10 + (i & 63), 10 + ((i >> 6) & 63));
    ++i;
    Application->ProcessMessages();
  }
  state.counters["allocations_per_message"] =
      static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
  state.counters["ns_per_message"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  if (scene.target->Moves != state.iterations()) state.SkipWithError("a move did not arrive");
}
BENCHMARK(BM_MouseMoveThroughTheQueue)->Iterations(100000)->Unit(benchmark::kNanosecond);

// A control marked invalid and repainted through WM_PAINT: the paint cycle's cost, and what it
// allocates (the device context and the drawing library's own state).
void BM_RepaintOneControl(benchmark::State& state) {
  Scene scene;
  for (int w = 0; w < 10; ++w) {
    scene.target->Invalidate();
    Application->ProcessMessages();
  }
  long before = allocations.load();
  for (auto _ : state) {
    scene.target->Invalidate();
    Application->ProcessMessages();
  }
  state.counters["allocations_per_paint"] =
      static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RepaintOneControl)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The window system alone, for comparison: the same moves retrieved and dispatched to a bare
// window procedure.
long rawMoves = 0;
LRESULT CountingProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_MOUSEMOVE) ++rawMoves;
  return DefWindowProcA(hwnd, msg, w, l);
}

void BM_MouseMoveWindowSystemOnly(benchmark::State& state) {
  os::UseHeadlessBackend();
  WNDCLASSA wc;
  wc.lpfnWndProc = CountingProc;
  wc.lpszClassName = "BenchWindow";
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowExA(0, "BenchWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                              nullptr, nullptr);
  os::headless::PumpMessages();
  int i = 0;
  rawMoves = 0;
  for (auto _ : state) {
    os::headless::MoveMouse(10 + (i & 63), 10 + ((i >> 6) & 63));
    ++i;
    os::headless::PumpMessages();
  }
  state.SetItemsProcessed(state.iterations());
  if (rawMoves != state.iterations()) state.SkipWithError("a move did not arrive");
  DestroyWindow(hwnd);
  os::ShutdownWindowSystem();
}
BENCHMARK(BM_MouseMoveWindowSystemOnly)->Iterations(100000)->Unit(benchmark::kNanosecond);

// The form of the full path on the left of the screen, a bare window beside it; each side's
// moves stay over its own window.
void PrintRatio() {
  Scene scene;
  WNDCLASSA wc{};
  wc.lpfnWndProc = CountingProc;
  wc.lpszClassName = "BenchBareWindow";
  RegisterClassA(&wc);
  HWND bare = CreateWindowExA(0, "BenchBareWindow", "", WS_POPUP | WS_VISIBLE, 500, 0, 400, 300, nullptr, nullptr,
                              nullptr, nullptr);
  Application->ProcessMessages();
  scene.target->Moves = 0;
  rawMoves = 0;
  constexpr int kMoves = 20000;
  int i = 0, j = 0;
  const double ratio = bench::MedianRatio(
      9,
      [&] {
        for (int n = 0; n < kMoves; ++n, ++i) {
          os::headless::MoveMouse(10 + (i & 63), 10 + ((i >> 6) & 63));
          Application->ProcessMessages();
        }
      },
      [&] {
        for (int n = 0; n < kMoves; ++n, ++j) {
          os::headless::MoveMouse(510 + (j & 63), 10 + ((j >> 6) & 63));
          os::headless::PumpMessages();
        }
      });
  DestroyWindow(bare);
  // Each side's moves must have reached its own window, or the figure compares nothing.
  if (scene.target->Moves < 9L * kMoves || rawMoves < 9L * kMoves) {
    std::fprintf(stderr, "moves went astray: %ld to the control, %ld to the bare window\n", scene.target->Moves, rawMoves);
    std::exit(1);
  }
  std::printf("full dispatch over the window system ratio: %.2f\n", ratio);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintRatio();
  return 0;
}
