#pragma once
// Folders that tell a running owner from a killed one: the owner holds an flock on the
// folder itself, which the kernel drops when the process ends, however it ends. A folder of
// ours that nobody holds is a killed run's leftover and may go.
#include <filesystem>
#include <string>
#include <string_view>

namespace plat {

/// A new private (mode 0700) folder "<parent>/<prefix>XXXXXX", held while the object lives
/// and removed with everything in it on destruction. Path() is empty when it cannot be made.
/// Where the file system has no flock the folder is made all the same, only never held.
class HeldFolder {
 public:
  HeldFolder(const std::filesystem::path& parent, std::string_view prefix);
  ~HeldFolder();
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

/// Removes every folder of parent named prefix plus six characters (as HeldFolder makes them)
/// that no running process holds; anything else is kept. The number removed.
int RemoveAbandonedFolders(const std::filesystem::path& parent, std::string_view prefix);

/// An flock on a folder for the object's life. Shared: taken waiting for an exclusive holder
/// (several shared holders at once). Exclusive: taken only when nobody holds the folder, not
/// waiting. Held() is false when it was not taken (or the file system has no flock).
class FolderLock {
 public:
  enum class Kind { Shared, ExclusiveIfFree };
  FolderLock(const std::filesystem::path& folder, Kind kind);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace plat
