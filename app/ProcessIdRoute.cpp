// The program's own getpid: exported by the executable (see CMakeLists.txt), it comes before the
// C library's for every library of the process and answers from plat::process_id (main
// initialises it). The C library's own calls do not come here.
#include <sys/types.h>

#include "platform/core/ProcessIdCache.h"

extern "C" __attribute__((visibility("default"))) pid_t getpid() {
  return plat::process_id::Get();
}
