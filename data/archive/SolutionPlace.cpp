/*
 * Combines the install root and the data set's identity into paths, computed anew on each call.
 */
#include "data/archive/SolutionPlace.h"

#include "platform/core/Paths.h"
#include "data/archive/SolutionArchiveName.h"

std::wstring SolutionPlace::ArchiveName() const {
  return SolutionArchiveName(seriesInstanceUid, patientName);
}

std::filesystem::path SolutionPlace::Folder() const { return SolutionFolder(installRoot); }

std::filesystem::path SolutionPlace::ArchivePath() const {
  return Folder() / plat::NativePath(ArchiveName());
}

// The leading :: is needed because the member hides the free function of the same name.
std::filesystem::path SolutionPlace::DefaultPanFolder() const {
  return ::DefaultPanFolder(installRoot);
}
