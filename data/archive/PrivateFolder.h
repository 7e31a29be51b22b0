#pragma once
// A private (mode 0700) temporary folder, removed with everything in it on destruction.
#include <filesystem>

class PrivateFolder {
 public:
  /// Creates a new folder inside parent (which must exist); Path() is empty on failure.
  explicit PrivateFolder(const std::filesystem::path& parent);
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  bool Valid() const { return !path_.empty(); }

 private:
  std::filesystem::path path_;
};
