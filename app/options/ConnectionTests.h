#pragma once
// The two connection tests of the Network options page. Each only tries and reports;
// nothing is stored and no error detail is kept.
#include <string>

#include "data/archive/SolutionStoreConfig.h"

/// True when a MySQL/MariaDB connection without a database opens at host:port with the
/// account; the connection is closed again.
[[nodiscard]] bool TestDatabaseConnection(const std::wstring& host, unsigned port,
                                          const std::wstring& user, const std::wstring& password);

/// True when the share of config (server, share name, user, password, port) can be opened.
[[nodiscard]] bool TestShareConnection(const SolutionStoreConfig& config);
