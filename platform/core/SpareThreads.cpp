#include "platform/core/SpareThreads.h"

#include "platform/core/ThreadQueue.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace plat {
namespace {

// What one spare thread waits for: a body to run, or the end of its set.
struct Slot {
  std::mutex mutex;
  std::condition_variable changed;
  std::function<void()> body;
  bool ready = false;  // its thread-local state is made
  bool given = false;

  void MarkReady() {
    {
      std::lock_guard lock(mutex);
      ready = true;
    }
    changed.notify_all();
  }

  void WaitReady() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return ready; });
  }

  void Give(std::function<void()> work) {
    {
      std::lock_guard lock(mutex);
      body = std::move(work);
      given = true;
    }
    changed.notify_all();
  }

  void Wait() {
    std::function<void()> work;
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [this] { return given; });
      work = std::move(body);
    }
    if (work) work();
  }
};

struct Spare {
  std::shared_ptr<Slot> slot;
  std::thread thread;
};

}  // namespace

struct SpareThreads::Pool {
  std::vector<Spare> spares;  // guarded by PoolsMutex()
};

namespace {

std::mutex& PoolsMutex() {
  static std::mutex mutex;
  return mutex;
}

// The sets in being, newest last.
std::vector<std::weak_ptr<SpareThreads::Pool>>& Pools() {
  static std::vector<std::weak_ptr<SpareThreads::Pool>> pools;
  return pools;
}

}  // namespace

SpareThreads::SpareThreads(int count) : pool_(std::make_shared<Pool>()) {
  for (int i = 0; i < count; ++i) {
    auto slot = std::make_shared<Slot>();
    std::thread thread([slot] {
      // The queue's thread-local entry is registered with the loader (under its lock), like
      // every thread-local with a destructor: made now, before a library load may hold it.
      CurrentThreadQueue();
      slot->MarkReady();
      slot->Wait();
    });
    pool_->spares.push_back(Spare{std::move(slot), std::move(thread)});
  }
  // Ready before this returns: a library load started next cannot hold them up.
  for (const Spare& spare : pool_->spares) spare.slot->WaitReady();
  std::lock_guard lock(PoolsMutex());
  Pools().push_back(pool_);
}

SpareThreads::~SpareThreads() {
  std::vector<Spare> left;
  {
    std::lock_guard lock(PoolsMutex());
    left.swap(pool_->spares);
    auto& pools = Pools();
    pools.erase(std::remove_if(pools.begin(), pools.end(),
                               [this](const std::weak_ptr<Pool>& pool) {
                                 return pool.expired() || pool.lock() == pool_;
                               }),
                pools.end());
  }
  for (Spare& spare : left) {
    spare.slot->Give({});
    spare.thread.join();
  }
}

int SpareThreads::Left() const {
  std::lock_guard lock(PoolsMutex());
  return static_cast<int>(pool_->spares.size());
}

std::thread RunOnSpareThread(std::function<void()> body) {
  Spare spare;
  {
    std::lock_guard lock(PoolsMutex());
    for (auto it = Pools().rbegin(); it != Pools().rend() && !spare.thread.joinable(); ++it) {
      const std::shared_ptr<SpareThreads::Pool> pool = it->lock();
      if (!pool || pool->spares.empty()) continue;
      spare = std::move(pool->spares.back());
      pool->spares.pop_back();
    }
  }
  if (!spare.thread.joinable()) return {};
  spare.slot->Give(std::move(body));
  return std::move(spare.thread);
}

}  // namespace plat
