#pragma once
// Where DICOM print jobs keep their working files (the film image among them): a held folder
// a job in the temporary folder. A killed job's folder is removed at the next job, and at the
// next start of the program (the print module is loaded only at the first print).
#include <cstdlib>
#include <filesystem>

#include "platform/core/HeldFolder.h"

namespace print_spool {

inline constexpr char kPrefix[] = "tolvane-print-";

inline std::filesystem::path Parent() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? std::filesystem::path(tmp) : std::filesystem::path("/tmp");
}

/// Removes the spool folders of jobs that no running process holds; the number removed.
inline int RemoveAbandoned() { return plat::RemoveAbandonedFolders(Parent(), kPrefix); }

}  // namespace print_spool
