#pragma once
// The project archive a crash moves aside. Any thread sets it while the data set changes; the
// crash handler takes it inside a signal handler, on any thread, at any moment: no lock and no
// allocation there, and the text it took is never written while the process lives.
#include <atomic>
#include <climits>
#include <cstddef>
#include <mutex>
#include <string>

class CrashArchivePath {
 public:
  static constexpr size_t kRoom = PATH_MAX;

  /// The archive (UTF-8); empty for none. A path too long to keep counts as none: a cut one
  /// could name another file. Ignored once Claim has run (the process is ending).
  void Set(const std::string& path);

  /// The path last set, for the crash. Async-signal-safe; the text stays as it is from now on.
  const char* Claim();

 private:
  // Set writes the slot Claim cannot be reading and then publishes it. A setter that saw no
  // claim may still be writing when Claim runs, but into the slot not published; one that comes
  // after the claim writes nothing.
  char slots_[2][kRoom] = {};
  std::atomic<int> published_{0};
  std::atomic<bool> claimed_{false};
  std::mutex setting_;  ///< one setter at a time; never taken by Claim
};
