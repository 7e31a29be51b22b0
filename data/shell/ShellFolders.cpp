/*
 * Empties, deletes and creates folders, refusing to delete a few that must survive.
 * CreateOrEmptyDirectory hands an existing folder to DeleteDirectoryContents, which asks
 * IsProtectedFolder before it touches the disk. Paths are compared in canonical form, but deletion
 * works on the path as given, so that a link is seen as a link. Errors come back as false; the
 * protected-folder refusal and failed deletions or re-creations are also traced.
 */
#include "data/shell/ShellFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/core/Paths.h"
#include "platform/core/Trace.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kLongestFolderPath = 32765;

// The final separator has to go because "link/" would resolve to the link's target, whereas "link"
// names the link itself. A lone "/" stays the root.
fs::path FolderPath(std::wstring folder) {
  if (folder.size() > 1 && folder.back() == L'/') {
    folder.pop_back();
  }
  return fs::path(plat::NativePath(folder));
}

// Links are resolved for the part of the path that exists and the rest is normalised as text; if
// resolving fails, the whole path is handled as text. The loop stops at the root, which has no
// file name either.
fs::path Canonical(const fs::path& path) {
  std::error_code error;
  fs::path canonical = fs::weakly_canonical(path, error);
  if (error) canonical = path.lexically_normal();
  // "a/b/.." of a missing "b" normalises to "a/": the same folder as "a".
  while (!canonical.has_filename() && canonical != canonical.root_path())
    canonical = canonical.parent_path();
  return canonical;
}

}  // namespace

// The match is for equality, so folders below the home folder or the install root may still be
// emptied.
bool IsProtectedFolder(const std::wstring& folder) {
  const fs::path path = Canonical(FolderPath(folder));
  if (path == path.root_path()) return true;
  std::vector<fs::path> protectedFolders;
  // HOME can differ from the home folder in the user database, so both are protected.
  if (const char* home = std::getenv("HOME"); home && *home) protectedFolders.emplace_back(home);
  if (const passwd* user = getpwuid(getuid()); user && user->pw_dir)
    protectedFolders.emplace_back(user->pw_dir);
  if (const std::wstring root = plat::InstallRoot(); !root.empty())
    protectedFolders.push_back(FolderPath(root));
  for (const fs::path& candidate : protectedFolders)
    if (path == Canonical(candidate)) return true;
  return false;
}

bool DeleteDirectoryContents(const std::wstring& folder, bool recreate) {
  if (folder.empty() || folder.size() > kLongestFolderPath) {
    return false;
  }
  if (IsProtectedFolder(folder)) {
    plat::OutputDebugStringW(L"DeleteDirectoryContents: refused a protected folder " + folder);
    return false;
  }
  const fs::path path = FolderPath(folder);
  std::error_code error;
  // symlink_status does not follow links, so a link to a folder is refused here.
  if (!fs::is_directory(fs::symlink_status(path, error))) {
    return false;
  }
  fs::remove_all(path, error);
  if (error) {
    plat::OutputDebugStringW(L"DeleteDirectoryContents: cannot delete " + folder);
    return false;
  }
  // create_directory also returns false when the folder already exists, so one made by somebody
  // else in the meantime counts as a failure.
  if (recreate && !fs::create_directory(path, error)) {
    plat::OutputDebugStringW(L"DeleteDirectoryContents: cannot re-create " + folder);
    return false;
  }
  return true;
}

bool CreateOrEmptyDirectory(const std::wstring& folder, bool keepExisting) {
  if (folder.empty()) {
    return false;
  }
  const fs::path path = FolderPath(folder);
  std::error_code error;
  // This status follows links: a link to a folder is accepted with keepExisting, but without it
  // DeleteDirectoryContents refuses the link.
  const fs::file_status status = fs::status(path, error);
  if (fs::exists(status)) {
    if (!fs::is_directory(status)) {
      return false;
    }
    return keepExisting ? true : DeleteDirectoryContents(folder, true);
  }
  return fs::create_directory(path, error) && !error;
}
