#pragma once
// Folder helpers shared by the project store, the crash handler and the snapshots.
#include <string>

/// Deletes the folder with everything in it (symbolic links are removed, not followed);
/// with recreate, makes it again, empty. False for an empty or missing path, a path that is
/// not a folder, a path longer than 32765 characters, a protected folder (IsProtectedFolder),
/// or a failed deletion or re-creation. A trailing separator makes no difference.
[[nodiscard]] bool DeleteDirectoryContents(const std::wstring& folder, bool recreate);

/// True for folders no caller may empty: the file system root, the user's home folder and the
/// install root itself (however spelled: "..", doubled separators, links to them).
bool IsProtectedFolder(const std::wstring& folder);

/// Missing folder: creates it (one level; the parent must exist). Existing folder: true at
/// once with keepExisting, else emptied as DeleteDirectoryContents with re-create. False for
/// an empty path, a path that is a file, or a failed creation.
[[nodiscard]] bool CreateOrEmptyDirectory(const std::wstring& folder, bool keepExisting);
