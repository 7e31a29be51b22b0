#pragma once
// Threads made ahead of their work. The C library makes a thread's TLS under the loader's lock,
// which a library load (dlopen) holds while it relocates: a thread started during the GL
// driver's load waits for the whole load. A spare thread made before the load starts at once.
#include <functional>
#include <thread>

namespace plat {

/// Keeps `count` idle threads for RunOnSpareThread until it is destroyed; the ones not taken
/// then end and are joined. Several sets may exist; a thread is taken from any of them.
class SpareThreads {
 public:
  explicit SpareThreads(int count);
  ~SpareThreads();
  SpareThreads(const SpareThreads&) = delete;
  SpareThreads& operator=(const SpareThreads&) = delete;

  int Left() const;  ///< spare threads of this set not yet taken
};

/// Runs `body` on a spare thread and hands that thread over (joinable), or returns an empty
/// std::thread when none is left; the caller then makes a thread of its own.
std::thread RunOnSpareThread(std::function<void()> body);

}  // namespace plat
