#pragma once
// Serial numbers that tell objects apart over their lifetimes: an address may be reused by the
// next object, a serial never is.
#include <atomic>
#include <cstdint>

namespace plat {

/// A number no earlier call returned (any thread); never 0.
inline uint64_t NextObjectSerial() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

}  // namespace plat
