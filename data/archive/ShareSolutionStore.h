#pragma once
// Copies project archives to and from the root of an SMB share (libsmbclient).
#include <filesystem>
#include <functional>
#include <string>

#include "data/archive/SolutionStoreConfig.h"

class ShareSolutionStore {
 public:
  /// showError receives the message when the SMB client library is missing; may be empty.
  explicit ShareSolutionStore(const SolutionStoreConfig& config,
                              std::function<void(const std::wstring&)> showError = {})
      : config_(config), showError_(std::move(showError)) {}

  /// Copies the local file to smb://server/share/<name>, overwriting; false on any failure,
  /// with `reason` (when given) naming the share and why (the SMB client's words).
  [[nodiscard]] bool CopyToShare(const std::filesystem::path& localFile, const std::wstring& name,
                                 std::wstring* reason = nullptr) const;
  /// Copies smb://server/share/<name> to localFile; the local file is replaced only when the
  /// whole copy arrived.
  [[nodiscard]] bool CopyFromShare(const std::wstring& name,
                                   const std::filesystem::path& localFile) const;
  /// True when the share can be opened with the configured account (the options page test).
  [[nodiscard]] bool CanConnect() const;

 private:
  std::string Url(const std::wstring& name) const;
  /// The share as the user names it, unencoded: smb://server[:port]/share.
  std::wstring ShareText() const;
  /// False (and the message shown) when the client library is missing.
  bool HaveClient() const;

  SolutionStoreConfig config_;
  std::function<void(const std::wstring&)> showError_;
};
