// One step of the streak field on a 1920 × 1080 image, at the settings' defaults and at the
// heaviest settings the dialog allows.
#include <benchmark/benchmark.h>

#include "image_canvas.h"
#include "platform/core/random.h"
#include "saver/streaks.h"

namespace {

constexpr FieldSize kScreen{1920, 1080};

void Step(benchmark::State& state, FieldSettings settings) {
  ImageCanvas canvas(kScreen.W, kScreen.H);
  Generator random(20240601);
  InitializeField(settings.Number, random, kScreen);
  // Run past the first Length frames, whose erase strokes are still zero-length.
  for (int i = 0; i < 200; ++i)
    StepField(settings, canvas, random, kScreen);

  for (auto _ : state) {
    StepField(settings, canvas, random, kScreen);
    benchmark::DoNotOptimize(canvas.Pixels().data());
  }
  benchmark::ClobberMemory();
}

void BM_StepDefaults(benchmark::State& state) {
  Step(state, FieldSettings{15, 10, 1, false});
}
BENCHMARK(BM_StepDefaults);

void BM_StepHeaviest(benchmark::State& state) {
  Step(state, FieldSettings{29, 50, 3, true});
}
BENCHMARK(BM_StepHeaviest);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
