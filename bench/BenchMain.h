#pragma once
// The benchmarks' own main (BenchMain.cpp) runs Google Benchmark and then ends, before it
// returns, whatever the benchmarks handed to it: Qt's application and the windows made once for
// every run must end while Qt and the X connection still work, not among exit's handlers after
// Qt's thread storage is gone.
#include <memory>
#include <utility>

namespace benchmain {

/// Runs end before main returns, the last kept first.
void KeepUntilMainEnds(std::shared_ptr<void> object);

/// Makes a T kept until main ends (arguments forwarded) and returns it.
template <typename T, typename... Args>
T& MakeKept(Args&&... args) {
  auto object = std::make_shared<T>(std::forward<Args>(args)...);
  T& kept = *object;
  KeepUntilMainEnds(std::move(object));
  return kept;
}

}  // namespace benchmain
