// Leak-checked runs only. Mesa unloads its GL driver when the display closes; blocks the driver
// keeps until process end are then reported from an unmapped module, which no suppression can
// name. Loading the driver once more with RTLD_NODELETE keeps it mapped until the leak check.
#include <dlfcn.h>

#include <cstdio>

namespace {

struct KeepGlDriverMapped {
  KeepGlDriverMapped() {
    if (!dlopen(TOLVANE_GL_DRIVER_PATH, RTLD_LAZY | RTLD_NODELETE))
      std::fprintf(stderr, "GL driver not kept mapped: %s\n", dlerror());
  }
};

const KeepGlDriverMapped keepGlDriverMapped;

}  // namespace
