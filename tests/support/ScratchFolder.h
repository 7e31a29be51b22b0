#pragma once
// A temporary folder for one test, removed with its contents at the end.
#include <filesystem>
#include <string>

class ScratchFolder {
 public:
  /// Creates a new folder under $TMPDIR (or /tmp) whose name starts with prefix.
  explicit ScratchFolder(const std::string& prefix = "tolvane-test");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};
