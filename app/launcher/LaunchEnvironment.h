#pragma once
// The environment the launcher starts the program with: glibc's malloc tuned for a program that
// allocates and frees many buffers of a few MB (frame buffers, slices, textures) and a volume of
// hundreds. On a virtual machine each first touch of a 4 KB page can cost ~10 us, and the start
// touches some 100 MB: transparent huge pages, buffers up to 32 MB taken from the heap (reused,
// not mapped and faulted anew each time) and the heap grown 4 MB at a time. The user's own
// setting is kept aside so that the program gives its children the environment it was started
// with.
#include <string>

namespace launch {

/// The program the launcher starts, beside it in the same folder.
inline constexpr const char* kProgramName = "tolvane-app";
/// The launcher: what users, the desktop entry and the file association start.
inline constexpr const char* kLauncherName = "tolvane";

inline constexpr const char* kTunablesVariable = "GLIBC_TUNABLES";
/// Each "name=value"; a name the user set keeps the user's value.
inline constexpr const char* kLaunchTunables[] = {"glibc.malloc.hugetlb=1",
                                                  "glibc.malloc.mmap_threshold=33554432",
                                                  "glibc.malloc.top_pad=4194304"};
/// The user's GLIBC_TUNABLES while the launcher's is in force: "=" and the value, or "" when the
/// user had none.
inline constexpr const char* kSavedTunablesVariable = "TOLVANE_SAVED_GLIBC_TUNABLES";

/// The user's tunables (null: none) with the launcher's added.
std::string LaunchTunables(const char* userTunables);
/// Sets the launcher's tunables and keeps the user's aside.
void SetLaunchTunables();
/// Puts the user's tunables back (nothing when the launcher did not start this process). Call
/// first in main, before any thread exists: glibc read the tunables at the process start.
void RestoreUserTunables();

}  // namespace launch
