#pragma once
// Copies the local project archive out to, or in from, the stores SolutionStoreMode names.
#include <filesystem>
#include <functional>
#include <string>

#include "data/archive/SolutionStoreConfig.h"

/// Result of sending the archive out: which configured store failed, if any.
struct SolutionStoreOutcome {
  bool shareFailed = false;
  bool serverFailed = false;
  std::wstring shareFailure;   ///< the share and why it did not take it (the SMB client's words)
  std::wstring serverFailure;  ///< why the server did not take it (the server's words)
  bool AnyFailed() const { return shareFailed || serverFailed; }
};

class SolutionStores {
 public:
  SolutionStores(const SolutionStoreConfig& config,
                 std::function<void(const std::wstring&)> showServerError = {})
      : config_(config), showServerError_(std::move(showServerError)) {}

  /// Mode 1: share; 2: server; 3: share, then server; other: nothing.
  SolutionStoreOutcome Store(const std::filesystem::path& folder, const std::wstring& name) const;
  /// Mode 1: share; 2: server; 3: share, and the server only when the share copy failed.
  /// True when a copy arrived in folder/name.
  bool Fetch(const std::filesystem::path& folder, const std::wstring& name) const;

 private:
  SolutionStoreConfig config_;
  std::function<void(const std::wstring&)> showServerError_;
};
