#pragma once
// GL entry points by name, each looked up once per process. The GL dispatch library answers
// glXGetProcAddress with a context-independent stub, but checks for a fork (a getpid system call)
// on every question, and VTK (through GLEW) and Qt ask for thousands of names for every context
// they make: some 10 ms per view on a virtual machine. The program routes those questions here.
#include <mutex>
#include <string>
#include <unordered_map>

namespace plat {

class GlProcAddressCache {
 public:
  using Proc = void (*)();
  using Lookup = Proc (*)(const unsigned char* name);

  /// What `lookup` answers for the name, asked at the first question only (a null answer, a
  /// name the driver does not know, is kept as well). Safe from any thread.
  Proc Resolve(const unsigned char* name, Lookup lookup);

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, Proc> procs_;
};

}  // namespace plat
