#pragma once
// Whole-file reads and crash-safe whole-file writes. Paths are UTF-8.
#include <optional>
#include <cstddef>
#include <string>
#include <sys/types.h>

namespace plat {

/// Writes all size bytes to fd, again after a signal or a short write; false when a write
/// fails. Async-signal-safe.
[[nodiscard]] bool WriteAll(int fd, const char* bytes, size_t size);

/// The bytes of a file, or nullopt when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::string& path);

/// Writes a temporary file beside path and renames it over path, so readers see
/// the old or the new content, never a part. An existing file keeps its
/// permissions; a new one gets newFileMode less the umask. A symbolic link is
/// followed and its target replaced. False (path untouched) on any failure.
[[nodiscard]] bool ReplaceFileContents(const std::string& path, const std::string& bytes,
                                       mode_t newFileMode = 0666);

}  // namespace plat
