#include "platform/ui/GlProcAddressCache.h"

namespace plat {

GlProcAddressCache::Proc GlProcAddressCache::Resolve(const unsigned char* name, Lookup lookup) {
  if (!name || !lookup) return nullptr;
  std::string key(reinterpret_cast<const char*>(name));
  // Held while asking: two threads asking one new name ask once, and new names are rare.
  std::lock_guard lock(mutex_);
  if (const auto known = procs_.find(key); known != procs_.end()) return known->second;
  const Proc proc = lookup(name);
  procs_.emplace(std::move(key), proc);
  return proc;
}

}  // namespace plat
