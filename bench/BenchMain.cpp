// Google Benchmark's main, with the objects the benchmarks kept for the whole run ended before
// main returns (BenchMain.h).
#include "bench/BenchMain.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace benchmain {
namespace {

std::vector<std::shared_ptr<void>>& Kept() {
  static std::vector<std::shared_ptr<void>> kept;
  return kept;
}

void EndKept() {
  auto& kept = Kept();
  while (!kept.empty()) kept.pop_back();
}

}  // namespace

void KeepUntilMainEnds(std::shared_ptr<void> object) { Kept().push_back(std::move(object)); }

}  // namespace benchmain

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  benchmain::EndKept();
  return 0;
}
