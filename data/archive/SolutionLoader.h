#pragma once
// Loads the implant project of the loaded data set into the models.
#include "data/archive/SolutionPlace.h"
#include "data/archive/SolutionStoreConfig.h"

class SolutionUi;
struct SolutionSinks;

enum class SolutionLoadResult : int {
  NoArchive = 0,  ///< CT data set without an archive: only the default curves were loaded
  Loaded = 1,     ///< the load ran to its end (parts that were damaged were reported and left out)
};

class SolutionLoader {
 public:
  SolutionLoader(SolutionPlace place, SolutionStoreConfig stores, SolutionUi& ui)
      : place_(std::move(place)), stores_(std::move(stores)), ui_(ui) {}

  /// Fetches the archive by the store mode, unpacks it into a private folder and hands every
  /// checked record with its polydata to the models. dataKind 0 (CT) loads curves, nerves,
  /// implants and positions; every kind loads measurements. A kind whose members are missing
  /// or damaged is left out whole (measurements: from the first damaged one on) and reported
  /// with ID_MSG_LOAD_SOLUTION_FAIL; the archive itself is never changed.
  SolutionLoadResult Load(const SolutionSinks& models, int dataKind);

 private:
  SolutionPlace place_;
  SolutionStoreConfig stores_;
  SolutionUi& ui_;
};
