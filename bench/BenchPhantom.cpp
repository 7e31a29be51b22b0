// Throughput of the synthetic phantom: one axial slice of the demo volume, the column set-up of
// the model, the whole volume on two threads and the panoramic projection.
#include "tools/PanoramaProjector.h"
#include "tools/ParallelFor.h"
#include "tools/PhantomModel.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const PhantomGrid kDemoGrid{512, 512, 400, 0.25};

const PhantomModel& DemoModel() {
  static const PhantomModel model(kDemoGrid, 1);
  return model;
}

void BM_PhantomAxialSlice(benchmark::State& state) {
  const PhantomModel& model = DemoModel();
  std::vector<std::int16_t> slice(static_cast<size_t>(kDemoGrid.VoxelsPerSlice()));
  // Through the teeth, the jaws and the canal in turn.
  const int slices[] = {88, 150, 187, 215, 259, 351};
  size_t next = 0;
  for (auto _ : state) {
    model.FillAxialSlice(slices[next++ % 6], slice.data());
    benchmark::DoNotOptimize(slice.data());
  }
  state.SetItemsProcessed(state.iterations() * kDemoGrid.VoxelsPerSlice());
}
BENCHMARK(BM_PhantomAxialSlice)->Unit(benchmark::kMillisecond);

void BM_PhantomModelSetUp(benchmark::State& state) {
  for (auto _ : state) {
    PhantomModel model(kDemoGrid, 1);
    benchmark::DoNotOptimize(&model);
  }
}
BENCHMARK(BM_PhantomModelSetUp)->Unit(benchmark::kMillisecond);

// The whole demo volume on two threads, as on the smallest supported machine.
void BM_PhantomDemoVolumeTwoThreads(benchmark::State& state) {
  const PhantomModel& model = DemoModel();
  for (auto _ : state) {
    RunInParallel(
        kDemoGrid.slices,
        [&](int k) {
          std::vector<std::int16_t> slice(static_cast<size_t>(kDemoGrid.VoxelsPerSlice()));
          model.FillAxialSlice(k, slice.data());
          benchmark::DoNotOptimize(slice.data());
        },
        2);
  }
  state.SetItemsProcessed(state.iterations() * kDemoGrid.VoxelsPerSlice() * kDemoGrid.slices);
}
BENCHMARK(BM_PhantomDemoVolumeTwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PhantomPanorama(benchmark::State& state) {
  const PhantomModel& model = DemoModel();
  for (auto _ : state) {
    PanoramaImage image = PanoramaProjector(model).Project();
    benchmark::DoNotOptimize(image.values.data());
  }
}
BENCHMARK(BM_PhantomPanorama)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
