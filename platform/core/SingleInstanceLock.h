#pragma once
// The per-user single-instance lock standing in for the named mutex "Tolvane":
// an flock on "<name>.lock" in $XDG_RUNTIME_DIR, or in /tmp/tolvane-<uid> when
// that is not set. The kernel releases it when the holding process ends, however
// it ends; programs started by the holder do not inherit it.
#include <string>

namespace plat {

enum class InstanceLockResult {
  Acquired,       ///< this process is the first instance
  HeldByAnother,  ///< another process of this user holds the lock
  Unavailable,    ///< the lock file cannot be made; callers go on as a first instance
};

class SingleInstanceLock {
 public:
  explicit SingleInstanceLock(std::string name = "Tolvane");
  ~SingleInstanceLock();  ///< releases the lock
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  /// Takes the lock without waiting; Acquired again when this object holds it.
  [[nodiscard]] InstanceLockResult TryAcquire();
  bool Held() const { return fd_ >= 0; }
  /// Full path of the lock file; empty when no private folder can be made.
  std::string LockFilePath() const;

 private:
  std::string name_;
  int fd_ = -1;
};

}  // namespace plat
