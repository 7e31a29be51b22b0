/*
 * Splits a pass into numbered blocks and runs them on the calling thread together with a pool that
 * is built on the first parallel call. Each such call makes a shared Job, posts it to the pool,
 * drains it on its own thread and then waits until the done count equals the block count. Threads
 * claim blocks by raising one atomic counter, so a slow or late helper costs nothing but its own
 * share.
 */
#include "print/FilmRowWorkers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Threads.h"

namespace {

// Held by shared_ptr, because a helper may wake after the call has returned: it then finds `next`
// past `blocks` and touches only the counters.
struct Job {
  const std::function<void(int)>* work = nullptr;
  int blocks = 0;
  std::atomic<int> next{0};
  std::atomic<int> done{0};
  std::atomic<int> helperSlots{0};
  std::mutex mutex;
  std::condition_variable finished;

  // Takes blocks until none is left. A block index is only taken while the job runs, so
  // `work` is never used after RunFilmRowBlocks has returned.
  void Drain() {
    for (int block = next++; block < blocks; block = next++) {
      (*work)(block);
      // Whoever finishes the last block notifies under the mutex, so the signal cannot fall
      // between the waiter's test of `done` and its going to sleep.
      if (++done == blocks) {
        std::lock_guard<std::mutex> lock(mutex);
        finished.notify_all();
      }
    }
  }
};

class RowWorkers {
 public:
  // One thread fewer than the usable CPUs, since the caller works too; with one CPU the pool is
  // empty.
  RowWorkers() {
    const int count = std::max(0, plat::UsableCpuCount() - 1);
    for (int i = 0; i < count; ++i) threads_.push_back(plat::StartThread([this] { Serve(); }));
  }
  ~RowWorkers() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  int Size() const { return static_cast<int>(threads_.size()); }

  // Replaces the posted job. A helper that missed the older one skips it, and that job still
  // finishes because its own caller drains it.
  void Post(const std::shared_ptr<Job>& job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job_ = job;
      ++generation_;
    }
    wake_.notify_all();
  }

 private:
  void Serve() {
    unsigned long seen = 0;
    for (;;) {
      std::shared_ptr<Job> job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        job = job_;
      }
      // With 2 slots the first two helpers read 2 and 1 and join in; later ones read 0 or less and
      // go back to waiting.
      if (job && job->helperSlots-- > 0) job->Drain();
    }
  }

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::shared_ptr<Job> job_;
  unsigned long generation_ = 0;
  bool stop_ = false;
};

RowWorkers& Workers() {
  static RowWorkers workers;
  return workers;
}

}  // namespace

void RunFilmRowBlocks(int blocks, int helpers, const std::function<void(int)>& work) {
  if (blocks <= 0) return;
  // The caller takes a share itself, so 3 blocks use at most 2 helpers.
  helpers = std::min(helpers, blocks - 1);
  if (helpers <= 0) {
    for (int block = 0; block < blocks; ++block) work(block);
    return;
  }
  RowWorkers& workers = Workers();
  auto job = std::make_shared<Job>();
  job->work = &work;
  job->blocks = blocks;
  job->helperSlots = std::min(helpers, workers.Size());
  workers.Post(job);
  job->Drain();
  std::unique_lock<std::mutex> lock(job->mutex);
  job->finished.wait(lock, [&] { return job->done == job->blocks; });
}
