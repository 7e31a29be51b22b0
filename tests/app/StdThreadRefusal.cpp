// Preloaded into a program under test: pthread_create refuses (EAGAIN, as it does when the
// address space has no room left for another stack, ulimit -v) every thread that std::thread
// starts, and starts the others (Qt's, the GL driver's). The program's own threads all come from
// std::thread: the first it makes fails, wherever the start has got to, on any machine.
#include <dlfcn.h>
#include <pthread.h>

#include <cerrno>
#include <cstring>

namespace {

using CreateFunction = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

bool StartedByStdThread(void* (*start)(void*)) {
  Dl_info info{};
  return dladdr(reinterpret_cast<void*>(start), &info) != 0 && info.dli_fname &&
         std::strstr(info.dli_fname, "libstdc++") != nullptr;
}

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) {
  static const auto real = reinterpret_cast<CreateFunction>(dlsym(RTLD_NEXT, "pthread_create"));
  if (!real || StartedByStdThread(start)) return EAGAIN;
  return real(thread, attributes, start, argument);
}
