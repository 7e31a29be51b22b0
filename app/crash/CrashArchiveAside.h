#pragma once
// Where a crash moves the project archive: beside it, under a name the program does not load.
#include <cstddef>
#include <string>

/// The set-aside file name for archiveName (a file name, UTF-8), the crash time stamp
/// ("YYYYmmdd_HHMMSS") and the attempt (1 first, then 2, 3, ... while a name is taken):
/// "<archiveName>.crashed-<stamp>", with "-<attempt>" after the stamp from the second attempt.
/// When that is longer than nameMax bytes, archiveName is cut at a character boundary and
/// "~" and a hash of the whole name (8 hex digits) follow it: the result fits in nameMax bytes,
/// and two long names with the same beginning still differ.
std::string CrashAsideName(const std::string& archiveName, const std::string& stamp, size_t nameMax,
                           int attempt = 1);

/// Moves archive (a path) aside to the first CrashAsideName in its folder that no file holds
/// (the folder's name limit, 255 when it cannot be read), never replacing a file. Returns what
/// the dump says of it: "moved to <new path>", "none" for an empty path, or the archive with
/// why it stays ("(no file there)", "(not moved: <reason>)").
std::string SetArchiveAside(const std::string& archive, const std::string& stamp);
