// The program's own glXGetProcAddress(ARB): exported by the executable (see CMakeLists.txt), it
// comes before the GL dispatch library's for every library of the process (GLEW in VTK, Qt), and
// answers from a cache in front of the library's own function.
#include <dlfcn.h>

#include "platform/ui/GlProcAddressCache.h"

namespace {

using Proc = plat::GlProcAddressCache::Proc;

Proc AskDispatchLibrary(const unsigned char* name) {
  // The next definition after this program's: the dispatch library's.
  static const auto next =
      reinterpret_cast<plat::GlProcAddressCache::Lookup>(dlsym(RTLD_NEXT, "glXGetProcAddressARB"));
  return next ? next(name) : nullptr;
}

Proc Resolve(const unsigned char* name) {
  static plat::GlProcAddressCache cache;
  return cache.Resolve(name, AskDispatchLibrary);
}

}  // namespace

extern "C" {
__attribute__((visibility("default"))) Proc glXGetProcAddressARB(const unsigned char* name) {
  return Resolve(name);
}
__attribute__((visibility("default"))) Proc glXGetProcAddress(const unsigned char* name) {
  return Resolve(name);
}
}
