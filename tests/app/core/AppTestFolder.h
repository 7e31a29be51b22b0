/*
 * Makes a uniquely named directory on construction and deletes its tree on destruction; static
 * helpers write and read whole files as raw bytes.
 */
#pragma once
// A private temporary folder for one test, removed with everything in it afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class AppTestFolder {
public:
  AppTestFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-app-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real name; on failure path_
    // stays empty.
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~AppTestFolder() {
    // With an error_code, a failed removal doesn't throw from the destructor.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  // A copy's destructor would delete the folder while the other object still uses it.
  AppTestFolder(const AppTestFolder&) = delete;
  AppTestFolder& operator=(const AppTestFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  static void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the file can be read back right
    // after.
    std::ofstream(file, std::ios::binary) << bytes;
  }
  static std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

private:
  std::filesystem::path path_;
};
