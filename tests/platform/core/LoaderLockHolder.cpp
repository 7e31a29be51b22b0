// A library whose constructor holds the loader's lock until the test lets it go: the constructor
// runs inside dlopen. It reports through one pipe that it runs and waits for a byte on another,
// both named by the environment of the process that loads it.
#include <cstdlib>

#include <unistd.h>

namespace {

int FdFrom(const char* name) {
  const char* text = std::getenv(name);
  return text ? std::atoi(text) : -1;
}

__attribute__((constructor)) void HoldLoaderLock() {
  const int entered = FdFrom("LOADER_LOCK_HOLDER_ENTERED_FD");
  const int release = FdFrom("LOADER_LOCK_HOLDER_RELEASE_FD");
  if (entered < 0 || release < 0) return;
  const char byte = 1;
  if (write(entered, &byte, 1) != 1) return;
  char answer = 0;
  while (read(release, &answer, 1) < 0) {
  }
}

}  // namespace
