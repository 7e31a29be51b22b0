#pragma once
// A private (mode 0700) temporary folder, removed with everything in it on destruction.
// It is held while it lives (see plat::HeldFolder): a killed run's folders are told from a
// running one's and removed by RemoveAbandoned.
#include <filesystem>

#include "platform/core/HeldFolder.h"

class PrivateFolder {
 public:
  /// Creates a new folder inside parent (which must exist); Path() is empty on failure.
  explicit PrivateFolder(const std::filesystem::path& parent) : folder_(parent, kPrefix) {}

  const std::filesystem::path& Path() const { return folder_.Path(); }
  bool Valid() const { return !Path().empty(); }

  /// Removes the private folders in parent that no running process holds (a killed run's);
  /// the number removed.
  static int RemoveAbandoned(const std::filesystem::path& parent);

 private:
  static constexpr const char* kPrefix = ".tolvane-";
  plat::HeldFolder folder_;
};
