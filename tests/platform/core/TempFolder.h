/*
 * Holds one test's scratch files and moves their raw bytes in binary mode, so line ends and bytes
 * that are not UTF-8 reach the disk as written.
 */
#pragma once
// A private folder for one test, removed with everything in it afterwards.
#include <fstream>
#include <string>

#include "support/ScratchFolder.h"

class TempFolder {
 public:
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(File(name), std::ios::binary) << bytes;
    return File(name);
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  ScratchFolder folder_;
  // Initialised from folder_, so it must stay declared below it.
  std::string path_ = folder_.Path().string();
};
