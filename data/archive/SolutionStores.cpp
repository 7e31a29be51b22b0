/*
 * Sends the archive file to the stores the mode selects, or brings it back from them. Both
 * directions form the same local path from folder and name, and build a store object for each use
 * from the shared configuration and error callback.
 */
#include "data/archive/SolutionStores.h"

#include "platform/core/Paths.h"
#include "data/archive/MySqlSolutionStore.h"
#include "data/archive/ShareSolutionStore.h"

namespace {
bool UsesShare(int mode) {
  return mode == kSolutionStoreShare || mode == kSolutionStoreShareAndServer;
}
bool UsesServer(int mode) {
  return mode == kSolutionStoreServer || mode == kSolutionStoreShareAndServer;
}
}  // namespace

SolutionStoreOutcome SolutionStores::Store(const std::filesystem::path& folder,
                                           const std::wstring& name) const {
  SolutionStoreOutcome outcome;
  const auto local = folder / plat::NativePath(name);
  if (UsesShare(config_.mode))
    outcome.shareFailed = !ShareSolutionStore(config_, showServerError_)
                               .CopyToShare(local, name, &outcome.shareFailure);
  // Runs even when the share copy failed, so the two results in the outcome are independent.
  if (UsesServer(config_.mode))
    outcome.serverFailed =
        !MySqlSolutionStore(config_, showServerError_).Store(local, name, &outcome.serverFailure);
  return outcome;
}

bool SolutionStores::Fetch(const std::filesystem::path& folder, const std::wstring& name) const {
  const auto local = folder / plat::NativePath(name);
  if (UsesShare(config_.mode) &&
      ShareSolutionStore(config_, showServerError_).CopyFromShare(name, local))
    return true;
  // In mode 3 this is reached only after the share gave nothing, so the server alone decides the
  // result.
  if (UsesServer(config_.mode))
    return MySqlSolutionStore(config_, showServerError_).Fetch(name, local);
  return false;
}
