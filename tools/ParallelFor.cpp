/*
 * Shares out indices through one atomic counter, so a thread that finishes early takes the next
 * index. The caller works too, and the joins keep the captured locals alive until the helpers are
 * done.
 */
#include "tools/ParallelFor.h"

#include "platform/core/Threads.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

void RunInParallel(int count, const std::function<void(int)>& work, int threadCount) {
  if (count <= 0) return;
  if (threadCount <= 0) threadCount = plat::UsableCpuCount();
  threadCount = std::min(threadCount, count);
  std::atomic<int> next{0};
  auto drain = [&] {
    for (int index = next++; index < count; index = next++) work(index);
  };
  std::vector<std::thread> threads;
  threads.reserve(static_cast<size_t>(threadCount - 1));
  for (int t = 1; t < threadCount; ++t) threads.emplace_back(drain);
  drain();
  for (std::thread& thread : threads) thread.join();
}
