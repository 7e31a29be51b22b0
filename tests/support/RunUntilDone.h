#pragma once
// A wait on this thread's messages for what must come, as plat::test::WaitFor waits on the UI
// thread's events.
#include <cstdio>
#include <functional>

#include "platform/core/ThreadMessageBus.h"

namespace testsupport {

/// Handles this thread's messages until done() holds, with no bound of its own: for what must
/// come (a worker's result) however slow a sanitized build on a loaded machine is. The test's
/// time-out ends a wait for what never comes; each minute of waiting, stderr says what it waits
/// for.
inline void RunUntilDone(const std::function<bool()>& done, const char* what) {
  for (int minutes = 1; !plat::RunUntil(done, 60000); ++minutes)
    std::fprintf(stderr, "still waiting after %d min for %s\n", minutes, what);
}

}  // namespace testsupport
