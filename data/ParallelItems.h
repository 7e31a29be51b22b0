#pragma once
// Runs fn(item) for items 0..count-1 on up to `threads` threads; items are taken
// in increasing order. Each thread calls makeWorker() once to get its own state.
#include <algorithm>
#include <atomic>

#include "platform/core/Threads.h"

namespace zect::zd {

/// Threads to use for `count` independent file reads: no more than the CPUs this process may
/// use.
inline int ReadThreadCount(int count) {
  return std::max(1, std::min({count, plat::UsableCpuCount(), 16}));
}

template <typename MakeWorker, typename Fn>
void ForEachItemInParallel(int count, int threads, MakeWorker makeWorker, Fn fn) {
  std::atomic<int> next{0};
  plat::RunOnThreads(threads, [&] {
    auto worker = makeWorker();
    for (int item = next++; item < count; item = next++) fn(worker, item);
  });
}

}  // namespace zect::zd
