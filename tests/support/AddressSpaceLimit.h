#pragma once
// Leaves the calling process only so much more address space than it has (ulimit -v): the
// next mappings beyond it (a thread's stack, a heap of its own) fail. For a child process.
#include <sys/resource.h>

#include <cstddef>
#include <fstream>
#include <string>

inline bool LimitAddressSpaceToCurrentPlus(std::size_t bytes) {
  std::ifstream status("/proc/self/status");
  unsigned long long sizeKb = 0;
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) sizeKb = std::stoull(line.substr(7));
  const auto limit = static_cast<rlim_t>(sizeKb * 1024 + bytes);
  const rlimit both{limit, limit};
  return sizeKb > 0 && setrlimit(RLIMIT_AS, &both) == 0;
}
