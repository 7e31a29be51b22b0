// A library whose constructor never returns: while it runs, the thread that opened it holds
// the dynamic loader's lock, as a plugin load that a crash meets does.
#include <unistd.h>

#include <cstdlib>

__attribute__((constructor)) static void NeverFinishLoading() {
  if (const char* fd = std::getenv("TOLVANE_CRASH_LOADING_FD")) {
    const char loading = 1;
    (void)!write(std::atoi(fd), &loading, 1);
  }
  for (;;) pause();
}
