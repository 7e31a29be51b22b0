#pragma once
// Work that may crash or hang (opening a display, grabbing the screen) run where neither can
// take the crash helper down with it.
#include <chrono>
#include <functional>

/// Runs work in a forked child and waits for it at most limit; a child still running then is
/// killed. True only when work returned true in the child. Call while the process has one
/// thread (the child is a copy of it).
[[nodiscard]] bool RunInBoundedChild(const std::function<bool()>& work,
                                     std::chrono::milliseconds limit);
