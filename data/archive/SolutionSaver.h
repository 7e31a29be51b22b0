#pragma once
// Saves the implant project of the loaded data set: member files, 7-Zip, then the stores.
#include "data/archive/SolutionPlace.h"
#include "data/archive/SolutionStoreConfig.h"

class SolutionUi;
struct SolutionSources;

enum class SolutionSaveResult : int {
  Saved = 0,          ///< the local archive was replaced (and the stores took it)
  NothingToSave = 1,  ///< no member: the old archive was removed
  PackFailed = 2,     ///< 7-Zip failed or could not start: the old archive stays
  StoreFailed = 3,    ///< saved locally, but a share or server copy failed
};

class SolutionSaver {
 public:
  SolutionSaver(SolutionPlace place, SolutionStoreConfig stores, SolutionUi& ui)
      : place_(std::move(place)), stores_(std::move(stores)), ui_(ui) {}

  /// Writes the default curves, packs the project's members into the archive, and copies it to
  /// the stores of the mode. Failures are shown through the ui and returned.
  [[nodiscard]] SolutionSaveResult Save(const SolutionSources& models);

 private:
  SolutionPlace place_;
  SolutionStoreConfig stores_;
  SolutionUi& ui_;
};
