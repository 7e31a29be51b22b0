#include "platform/core/SpareThreads.h"

#include "platform/core/ThreadQueue.h"

#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <memory>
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
  const SpareThreads* owner = nullptr;
  std::shared_ptr<Slot> slot;
  std::thread thread;
};

std::mutex& SparesMutex() {
  static std::mutex mutex;
  return mutex;
}

// The spares not taken, of every set in being; the newest last.
std::vector<Spare>& Spares() {
  static std::vector<Spare> spares;
  return spares;
}

}  // namespace

SpareThreads::SpareThreads(int count) {
  std::vector<Spare> made;
  for (int i = 0; i < count; ++i) {
    auto slot = std::make_shared<Slot>();
    std::thread thread([slot] {
      // The queue's thread-local entry is registered with the loader (under its lock), like
      // every thread-local with a destructor: made now, before a library load may hold it.
      CurrentThreadQueue();
      slot->MarkReady();
      slot->Wait();
    });
    made.push_back(Spare{this, std::move(slot), std::move(thread)});
  }
  // Ready before this returns: a library load started next cannot hold them up.
  for (const Spare& spare : made) spare.slot->WaitReady();
  std::lock_guard lock(SparesMutex());
  for (Spare& spare : made) Spares().push_back(std::move(spare));
}

SpareThreads::~SpareThreads() {
  std::vector<Spare> left;
  {
    std::lock_guard lock(SparesMutex());
    auto& spares = Spares();
    const auto mine = std::stable_partition(spares.begin(), spares.end(),
                                            [this](const Spare& s) { return s.owner != this; });
    std::move(mine, spares.end(), std::back_inserter(left));
    spares.erase(mine, spares.end());
  }
  for (Spare& spare : left) {
    spare.slot->Give({});
    spare.thread.join();
  }
}

int SpareThreads::Left() const {
  std::lock_guard lock(SparesMutex());
  const auto& spares = Spares();
  return static_cast<int>(std::count_if(spares.begin(), spares.end(),
                                        [this](const Spare& s) { return s.owner == this; }));
}

std::thread RunOnSpareThread(std::function<void()> body) {
  Spare spare;
  {
    std::lock_guard lock(SparesMutex());
    auto& spares = Spares();
    if (spares.empty()) return {};
    spare = std::move(spares.back());
    spares.pop_back();
  }
  spare.slot->Give(std::move(body));
  return std::move(spare.thread);
}

}  // namespace plat
