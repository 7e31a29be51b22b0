#pragma once
// Copies project archives to and from the root of an SMB share (libsmbclient).
#include <filesystem>
#include <string>

#include "data/archive/SolutionStoreConfig.h"

class ShareSolutionStore {
 public:
  explicit ShareSolutionStore(const SolutionStoreConfig& config) : config_(config) {}

  /// Copies the local file to smb://server/share/<name>, overwriting; false on any failure.
  [[nodiscard]] bool CopyToShare(const std::filesystem::path& localFile,
                                 const std::wstring& name) const;
  /// Copies smb://server/share/<name> to localFile; the local file is replaced only when the
  /// whole copy arrived.
  [[nodiscard]] bool CopyFromShare(const std::wstring& name,
                                   const std::filesystem::path& localFile) const;
  /// True when the share can be opened with the configured account (the options page test).
  [[nodiscard]] bool CanConnect() const;

 private:
  std::string Url(const std::wstring& name) const;

  SolutionStoreConfig config_;
};
