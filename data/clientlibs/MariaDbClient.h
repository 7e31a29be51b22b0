#pragma once
// The MariaDB client library (libmariadb), loaded on first use. Most installations never talk
// to a MySQL server; they start without the library and never load it.
#include <mysql.h>

#include <memory>
#include <string>

// The client functions the program calls.
// clang-format off
#define TOLVANE_MARIADB_FUNCTIONS(X)                                                        \
  X(mysql_init) X(mysql_close) X(mysql_options) X(mysql_real_connect)                       \
  X(mysql_set_character_set) X(mysql_query) X(mysql_error) X(mysql_stmt_init)               \
  X(mysql_stmt_close) X(mysql_stmt_prepare) X(mysql_stmt_bind_param) X(mysql_stmt_execute)  \
  X(mysql_stmt_affected_rows) X(mysql_stmt_error) X(mysql_stmt_bind_result)                 \
  X(mysql_stmt_store_result) X(mysql_stmt_fetch) X(mysql_stmt_fetch_column)
// clang-format on

/// The client's functions, under their own names.
struct MariaDbApi {
#define TOLVANE_MARIADB_MEMBER(name) decltype(&::name) name = nullptr;
  TOLVANE_MARIADB_FUNCTIONS(TOLVANE_MARIADB_MEMBER)
#undef TOLVANE_MARIADB_MEMBER
};

/// The library file the program loads.
inline constexpr const char* kMariaDbClientLibrary = "libmariadb.so.3";

/// Loads the client from `fileName`; nullptr, with `error` saying why, when the library or one
/// of its functions is missing.
std::unique_ptr<const MariaDbApi> LoadMariaDbApi(const char* fileName, std::string& error);

/// The process's client, loaded at the first call from any thread; nullptr when missing.
const MariaDbApi* MariaDbClient();
/// The user's message for a missing client, naming the library and the loader's reason
/// ("" while the client is there). Traced once, when the client is first found missing.
std::wstring MariaDbClientMissingText();

/// Loads the process's client from another file (tests: a library that is not there). Only
/// before the first MariaDbClient call.
void UseMariaDbClientLibraryForTests(const char* fileName);

/// The loaded client, where a handle it gave shows that it is there.
inline const MariaDbApi& MariaDb() { return *MariaDbClient(); }
