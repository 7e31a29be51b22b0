/*
 * Lets a test name paths under its own folder with the / operator and write or read whole files
 * byte for byte.
 */
#pragma once
// A scratch folder for the shell's tests, with small file helpers.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/ScratchFolder.h"

class AppTestFolder : public ScratchFolder {
 public:
  AppTestFolder() : ScratchFolder("tolvane-app") {}

  std::filesystem::path operator/(const std::string& name) const { return Path() / name; }

  static void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    // An ofstream creates no folders, so the parents must exist first.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  // A file that cannot be opened gives an empty string.
  static std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};
