/*
 * Creates a folder, or empties one by deleting its whole tree and making it again, with failure
 * reported as false. CreateOrEmptyDirectory decides what is at the path and leaves the emptying to
 * DeleteDirectoryContents.
 */
#include "app/shell/ShellFolders.h"

#include <filesystem>
#include <system_error>

#include "platform/core/Paths.h"
#include "platform/core/Trace.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kLongestFolderPath = 32765;

fs::path FolderPath(std::wstring folder) {
  if (folder.size() > 1 && folder.back() == L'/') {
    folder.pop_back();
  }
  return fs::path(plat::NativePath(folder));
}

}  // namespace

bool DeleteDirectoryContents(const std::wstring& folder, bool recreate) {
  if (folder.empty() || folder.size() > kLongestFolderPath) {
    return false;
  }
  const fs::path path = FolderPath(folder);
  std::error_code error;
  // symlink_status does not follow links, so a link to a folder is refused and its target keeps
  // its files.
  if (!fs::is_directory(fs::symlink_status(path, error))) {
    return false;
  }
  fs::remove_all(path, error);
  if (error) {
    plat::OutputDebugStringW(L"DeleteDirectoryContents: cannot delete " + folder);
    return false;
  }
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
  // status does follow links: a link to a folder is accepted with keepExisting, and otherwise
  // refused by DeleteDirectoryContents.
  const fs::file_status status = fs::status(path, error);
  if (fs::exists(status)) {
    if (!fs::is_directory(status)) {
      return false;
    }
    return keepExisting ? true : DeleteDirectoryContents(folder, true);
  }
  // Makes the last level only: with a missing parent folder the result is false.
  return fs::create_directory(path, error) && !error;
}
