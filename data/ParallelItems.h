#pragma once
// Runs fn(item) for items 0..count-1 on up to `threads` threads; items are taken
// in increasing order. Each thread calls makeWorker() once to get its own state.
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace zect::zd {

/// Threads to use for `count` independent file reads.
inline int ReadThreadCount(int count) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return std::max(1, std::min({count, cores, 16}));
}

template <typename MakeWorker, typename Fn>
void ForEachItemInParallel(int count, int threads, MakeWorker makeWorker, Fn fn) {
  std::atomic<int> next{0};
  auto run = [&] {
    auto worker = makeWorker();
    for (int item = next++; item < count; item = next++) fn(worker, item);
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(run);
  run();
  for (std::thread& thread : pool) thread.join();
}

}  // namespace zect::zd
