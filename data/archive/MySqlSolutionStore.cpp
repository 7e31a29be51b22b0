/*
 * Keeps whole archive files as blobs in one MySQL table, one row per name. Storing and fetching
 * each open their own connection, which also creates the database and table when missing, and then
 * run prepared statements with the name and blob bound as raw bytes. Storing tries an insert and
 * falls back to an update; fetching asks for the blob's length, then its bytes, and puts the file
 * in place through a temporary one. Smart pointers own the handles, so early returns release them,
 * a statement before its connection.
 */
#include "data/archive/MySqlSolutionStore.h"

#include "data/clientlibs/MariaDbClient.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"

namespace fs = std::filesystem;

namespace {

struct MysqlCloser {
  void operator()(MYSQL* handle) const { MariaDb().mysql_close(handle); }
};
using MysqlPtr = std::unique_ptr<MYSQL, MysqlCloser>;

struct StmtCloser {
  void operator()(MYSQL_STMT* stmt) const { MariaDb().mysql_stmt_close(stmt); }
};
using StmtPtr = std::unique_ptr<MYSQL_STMT, StmtCloser>;

// The bind keeps pointers to bytes and length instead of copies, so both must outlive the
// execution. The const_cast only satisfies the buffer's type: a parameter is read, not written.
MYSQL_BIND BytesBind(enum enum_field_types type, const std::string& bytes, unsigned long* length) {
  MYSQL_BIND bind;
  std::memset(&bind, 0, sizeof bind);
  bind.buffer_type = type;
  bind.buffer = const_cast<char*>(bytes.data());
  bind.buffer_length = *length = static_cast<unsigned long>(bytes.size());
  bind.length = length;
  return bind;
}

/// Runs a prepared statement with the given parameters; the matched row count, -1 on failure.
long long Execute(MYSQL* db, const char* sql, std::vector<MYSQL_BIND>& params) {
  StmtPtr stmt(MariaDb().mysql_stmt_init(db));
  if (!stmt || MariaDb().mysql_stmt_prepare(stmt.get(), sql, std::strlen(sql)) != 0) return -1;
  if (MariaDb().mysql_stmt_bind_param(stmt.get(), params.data()) != 0) return -1;
  if (MariaDb().mysql_stmt_execute(stmt.get()) != 0) return -1;
  // The client library reports an error as an all-ones unsigned value, which the cast turns into
  // -1.
  return static_cast<long long>(MariaDb().mysql_stmt_affected_rows(stmt.get()));
}

}  // namespace

namespace {

/// Connects, switches to gbk, and creates database and table when missing. Failures go to
/// showError where it is given (a missing client, a failed CREATE DATABASE), and all of them to
/// `reason`.
MysqlPtr Connect(const SolutionStoreConfig& config,
                 const std::function<void(const std::wstring&)>& showError,
                 std::wstring* reason = nullptr) {
  const auto fail = [&](const std::wstring& why, bool shown) -> MysqlPtr {
    if (shown && showError) showError(why);
    if (reason) *reason = why;
    return nullptr;
  };
  if (!MariaDbClient()) return fail(MariaDbClientMissingText(), true);
  MysqlPtr db(MariaDb().mysql_init(nullptr));
  if (!db) return fail(L"mysql_init", false);
  const unsigned int connectTimeoutS = 10;
  MariaDb().mysql_options(db.get(), MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeoutS);
  const std::string host = plat::WideToUtf8(config.serverHost);
  const std::string user = plat::WideToUtf8(config.serverUser);
  const std::string password = plat::WideToUtf8(config.serverPassword);
  // No database is named, because it may not exist until the statement below creates it.
  // CLIENT_FOUND_ROWS makes an UPDATE count matched rows: storing identical bytes again gives 1
  // instead of 0, and Store takes 1 as success.
  if (!MariaDb().mysql_real_connect(db.get(), host.c_str(), user.c_str(), password.c_str(), nullptr,
                                    static_cast<unsigned int>(config.serverPort), nullptr,
                                    CLIENT_FOUND_ROWS))
    return fail(plat::Utf8ToWide(MariaDb().mysql_error(db.get())), false);
  MariaDb().mysql_set_character_set(db.get(), "gbk");
  if (MariaDb().mysql_query(db.get(), "CREATE DATABASE IF NOT EXISTS kvt;") != 0)
    return fail(plat::Utf8ToWide(MariaDb().mysql_error(db.get())), true);
  MariaDb().mysql_query(db.get(), "USE kvt;");
  // The primary key makes a second INSERT of the same name fail, which is what sends Store on to
  // its UPDATE.
  MariaDb().mysql_query(db.get(),
                        "CREATE TABLE IF NOT EXISTS solution (name char(255) NOT NULL,implantsln "
                        "mediumblob,PRIMARY KEY (name)) ENGINE=InnoDB DEFAULT CHARSET=gbk;");
  return db;
}

}  // namespace

bool MySqlSolutionStore::Store(const fs::path& localFile, const std::wstring& name,
                               std::wstring* reason) const {
  std::ifstream in(localFile, std::ios::binary);
  if (!in) {
    if (reason) *reason = plat::WidePath(localFile.string());
    return false;
  }
  const std::string archive((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  MysqlPtr db = Connect(config_, showError_, reason);
  if (!db) return false;
  const std::string key = plat::WideToAnsi(name);
  unsigned long keyLength = 0, blobLength = 0;
  std::vector<MYSQL_BIND> insert{BytesBind(MYSQL_TYPE_STRING, key, &keyLength),
                                 BytesBind(MYSQL_TYPE_BLOB, archive, &blobLength)};
  if (Execute(db.get(), "INSERT INTO solution(name,implantsln) VALUES(?,?)", insert) == 1)
    return true;
  // The name exists already: replace its archive.
  std::vector<MYSQL_BIND> update{BytesBind(MYSQL_TYPE_BLOB, archive, &blobLength),
                                 BytesBind(MYSQL_TYPE_STRING, key, &keyLength)};
  // The blob is the first placeholder here and the key the second, the reverse of the INSERT, so
  // the parameters are bound anew.
  if (Execute(db.get(), "UPDATE solution SET implantsln=? WHERE name=? LIMIT 1", update) == 1)
    return true;
  if (reason) *reason = plat::Utf8ToWide(MariaDb().mysql_error(db.get()));
  return false;
}

bool MySqlSolutionStore::Fetch(const std::wstring& name, const fs::path& localFile) const {
  MysqlPtr db = Connect(config_, showError_);
  if (!db) return false;
  const std::string key = plat::WideToAnsi(name);
  unsigned long keyLength = 0;
  std::vector<MYSQL_BIND> params{BytesBind(MYSQL_TYPE_STRING, key, &keyLength)};
  const char* sql = "SELECT implantsln FROM solution WHERE name=?";
  StmtPtr stmt(MariaDb().mysql_stmt_init(db.get()));
  if (!stmt || MariaDb().mysql_stmt_prepare(stmt.get(), sql, std::strlen(sql)) != 0 ||
      MariaDb().mysql_stmt_bind_param(stmt.get(), params.data()) != 0 ||
      MariaDb().mysql_stmt_execute(stmt.get()) != 0) {
    // Without a statement handle the error text can only come from the connection.
    if (showError_)
      showError_(plat::Utf8ToWide(stmt ? MariaDb().mysql_stmt_error(stmt.get())
                                       : MariaDb().mysql_error(db.get())));
    return false;
  }
  unsigned long blobLength = 0;
  my_bool isNull = 0;
  MYSQL_BIND result;
  // With a null buffer of length 0, the fetch delivers no data but puts the blob's full size in
  // blobLength.
  std::memset(&result, 0, sizeof result);
  result.buffer_type = MYSQL_TYPE_BLOB;
  result.length = &blobLength;
  result.is_null = &isNull;
  if (MariaDb().mysql_stmt_bind_result(stmt.get(), &result) != 0 ||
      MariaDb().mysql_stmt_store_result(stmt.get()) != 0)
    return false;
  const int fetched = MariaDb().mysql_stmt_fetch(stmt.get());
  // Truncation is the expected result for a non-empty blob, given the zero-length buffer; a
  // missing row gives MYSQL_NO_DATA and ends here.
  if (fetched != 0 && fetched != MYSQL_DATA_TRUNCATED) return false;  // no row
  // The column allows NULL, so a row can exist without an archive.
  if (isNull) return false;
  std::vector<char> blob(blobLength);
  // An empty blob needs no second call and ends up as an empty file.
  if (blobLength > 0) {
    result.buffer = blob.data();
    result.buffer_length = blobLength;
    if (MariaDb().mysql_stmt_fetch_column(stmt.get(), &result, 0, 0) != 0) return false;
  }
  // The temporary file sits beside the target, so the rename stays within one directory.
  const fs::path partial = localFile.string() + ".part";
  bool written = false;
  {
    // The inner scope closes the stream before the rename, since Windows won't normally rename a
    // file that is still open.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(blob.data(), static_cast<std::streamsize>(blob.size()));
    written = static_cast<bool>(out);
  }
  std::error_code ec;
  if (written) fs::rename(partial, localFile, ec);
  // The rename is skipped after a failed write and ec then stays clear, so both conditions are
  // tested.
  if (!written || ec) {
    fs::remove(partial, ec);
    return false;
  }
  return true;
}
