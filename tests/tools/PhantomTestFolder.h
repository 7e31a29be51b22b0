/*
 * Gives a test its own uniquely named directory and ties the directory's life to one object that
 * cannot be copied, so it is deleted once.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

/// A private temporary folder, removed with everything in it when the object goes.
class PhantomTestFolder {
public:
  PhantomTestFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tolvane-phantom-XXXXXX").string();
    // mkdtemp fills in the X's in place. If it fails, path_ stays empty and the destructor removes
    // nothing.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~PhantomTestFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  PhantomTestFolder(const PhantomTestFolder&) = delete;
  PhantomTestFolder& operator=(const PhantomTestFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

private:
  std::filesystem::path path_;
};
