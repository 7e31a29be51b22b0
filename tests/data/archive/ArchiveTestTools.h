#pragma once
// Shared helpers of the archive tests: a scratch install root, listing and building archives.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/archive/SImplantData.h"
#include "data/archive/SevenZipArchiver.h"
#include "data/archive/SolutionPlace.h"
#include "support/ScratchFolder.h"

/// (name, size) of each entry of an archive, in archive order.
inline std::vector<std::pair<std::string, long>> ListArchive(const std::filesystem::path& archive) {
  const auto run = SevenZipArchiver(SevenZipArchiver::FindProgram({}))
                       .Run({"l", "-slt", "-ba", archive.string()}, {}, true);
  std::vector<std::pair<std::string, long>> entries;
  size_t pos = 0;
  while ((pos = run.output.find("Path = ", pos)) != std::string::npos) {
    const size_t end = run.output.find('\n', pos);
    entries.push_back({run.output.substr(pos + 7, end - pos - 7), -1});
    const size_t size = run.output.find("Size = ", end);
    if (size != std::string::npos) entries.back().second = std::stol(run.output.substr(size + 7));
    pos = end;
  }
  return entries;
}

/// Runs 7-Zip with the given arguments in `folder`; true on exit status 0.
inline bool RunSevenZip(const std::vector<std::string>& arguments,
                        const std::filesystem::path& folder) {
  return SevenZipArchiver(SevenZipArchiver::FindProgram({})).Run(arguments, folder).exitCode == 0;
}

/// An implant record of sizes that make a body (a default record's sizes are 0).
inline SImplantData SoundImplant() {
  SImplantData implant;
  implant.OcclusalDiameter = 4.1;
  implant.ApicalDiameter = 3.2;
  implant.ImplantLength = 10;
  return implant;
}

/// A scratch install root with the place of one data set in it.
struct ArchiveSandbox {
  ScratchFolder root{"tolvane-archive"};
  SolutionPlace place{root.Path(), root.Path() / "Bin", L"1.2.840.99", L"Li/Wei?"};
  ArchiveSandbox() { std::filesystem::create_directories(place.binFolder); }
};
