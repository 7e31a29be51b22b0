#include "app/crash/CrashArchivePath.h"

#include <cstring>

void CrashArchivePath::Set(const std::string& path) {
  const std::lock_guard lock(setting_);
  if (claimed_.load()) return;
  const int next = 1 - published_.load();
  const size_t n = path.size() < kRoom ? path.size() : 0;
  std::memcpy(slots_[next], path.data(), n);
  slots_[next][n] = 0;
  published_.store(next);
}

const char* CrashArchivePath::Claim() {
  // Sequentially consistent both: a setter that misses the claim published before this load
  // or writes the other slot.
  claimed_.store(true);
  return slots_[published_.load()];
}
