#pragma once
// Stores project archives as rows of table kvt.solution on a MySQL/MariaDB server.
#include <filesystem>
#include <functional>
#include <string>

#include "data/archive/SolutionStoreConfig.h"

class MySqlSolutionStore {
 public:
  /// showError receives the server's error text where a failure is shown to the user
  /// (a failed CREATE DATABASE or SELECT); may be empty.
  MySqlSolutionStore(const SolutionStoreConfig& config,
                     std::function<void(const std::wstring&)> showError = {})
      : config_(config), showError_(std::move(showError)) {}

  /// Inserts or replaces the row `name` (key bytes in GBK) with the file's bytes. On failure
  /// `reason` (when given) gets why, the server's or client's words where they have some.
  [[nodiscard]] bool Store(const std::filesystem::path& localFile, const std::wstring& name,
                           std::wstring* reason = nullptr) const;
  /// Writes the blob of row `name` to localFile; false when there is no such row. The local
  /// file is replaced only when the whole blob arrived.
  [[nodiscard]] bool Fetch(const std::wstring& name, const std::filesystem::path& localFile) const;

  static constexpr const char* kDatabase = "kvt";
  static constexpr const char* kTable = "solution";

 private:
  SolutionStoreConfig config_;
  std::function<void(const std::wstring&)> showError_;
};
