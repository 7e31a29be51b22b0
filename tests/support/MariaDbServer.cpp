/*
 * Runs a private MariaDB server whose data, socket and logs lie in a scratch folder. The first
 * successful installation fixes the data folder and the port, and later starts reuse both, so a
 * stopped server can come back with its contents. Start polls Execute until a query succeeds and
 * leaves the reason in error_ when it fails. Execute and QueryValue each open a short connection
 * of their own as root through the Unix socket, whereas CreateAccount makes users for clients on
 * 127.0.0.1.
 */
#include "support/MariaDbServer.h"

#include <mysql.h>
#include <unistd.h>

#include <chrono>
#include <vector>

namespace {
// Linux limits a socket path to about 108 bytes, and the folder's own path counts towards that.
std::filesystem::path SocketPath(const std::filesystem::path& folder) { return folder / "sock"; }
}  // namespace

MariaDbServer::MariaDbServer() = default;
MariaDbServer::~MariaDbServer() { Stop(); }

bool MariaDbServer::Start() {
  const auto server = FindSystemProgram("mariadbd");
  const auto installer = FindSystemProgram("mariadb-install-db");
  if (server.empty() || installer.empty()) {
    error_ = "mariadbd or mariadb-install-db not installed";
    return false;
  }
  const auto data = folder_.Path() / "data";
  // A private temporary folder: servers bootstrapping at once in the shared /tmp collide
  // on their temporary table names and the install fails.
  const auto tmp = folder_.Path() / "tmp";
  std::filesystem::create_directories(tmp);
  // A failed installation leaves the flag unset, so the next Start tries it again.
  if (!initialised_) {
    std::vector<std::string> installArgs{installer.string(),
                                         "--no-defaults",
                                         "--datadir=" + data.string(),
                                         "--tmpdir=" + tmp.string(),
                                         "--auth-root-authentication-method=normal",
                                         "--skip-test-db"};
    if (geteuid() == 0) installArgs.push_back("--user=root");
    ServerProcess install;
    if (!install.Start(installArgs, folder_.Path() / "install.log") ||
        install.WaitForExit(std::chrono::seconds(120)) != 0) {
      error_ = "mariadb-install-db failed";
      return false;
    }
    initialised_ = true;
    port_ = FindFreeLoopbackPort();
  }
  std::vector<std::string> serverArgs{server.string(),
                                      "--no-defaults",
                                      "--datadir=" + data.string(),
                                      "--tmpdir=" + tmp.string(),
                                      "--socket=" + SocketPath(folder_.Path()).string(),
                                      "--port=" + std::to_string(port_),
                                      "--bind-address=127.0.0.1",
                                      "--skip-name-resolve",
                                      "--innodb-buffer-pool-size=16M",
                                      "--innodb-log-file-size=8M",
                                      "--pid-file=" + (folder_.Path() / "mariadbd.pid").string(),
                                      "--log-error=" + (folder_.Path() / "error.log").string()};
  // mariadbd refuses to run as root unless told to.
  if (geteuid() == 0) serverArgs.push_back("--user=root");
  if (!process_.Start(serverArgs, folder_.Path() / "out.log")) {
    error_ = "mariadbd could not be started";
    return false;
  }
  // A server that dies during startup ends the wait at once instead of using up the 60 seconds;
  // the second Running() check tells that case from readiness.
  if (!WaitUntil([this] { return !process_.Running() || Execute("SELECT 1"); },
                 std::chrono::seconds(60)) ||
      !process_.Running()) {
    error_ = "mariadbd did not become ready";
    process_.Stop();
    return false;
  }
  return true;
}

void MariaDbServer::Stop() { process_.Stop(std::chrono::seconds(30)); }

// Returns false when the connection or the statement fails, which is how Start notices that the
// server is not ready yet. Root has no password because of the installer's "normal" authentication
// method.
bool MariaDbServer::Execute(const std::string& sql) {
  MYSQL* db = mysql_init(nullptr);
  if (!db) return false;
  bool ok = mysql_real_connect(db, nullptr, "root", nullptr, nullptr, 0,
                               SocketPath(folder_.Path()).c_str(), 0) != nullptr &&
            mysql_query(db, sql.c_str()) == 0;
  if (ok) {
    // Statements without rows, such as GRANT, give a null result here, and that is not treated as
    // an error.
    if (MYSQL_RES* result = mysql_store_result(db)) mysql_free_result(result);
  }
  mysql_close(db);
  return ok;
}

// Replacing an existing user also drops its privileges, so the grant has to follow. The host is
// written as an address because the server runs with --skip-name-resolve and does not match host
// names.
bool MariaDbServer::CreateAccount(const std::string& user, const std::string& password) {
  // Test-owned names and passwords only; nothing from outside reaches this text.
  return Execute("CREATE OR REPLACE USER '" + user + "'@'127.0.0.1' IDENTIFIED BY '" + password +
                 "'") &&
         Execute("GRANT ALL PRIVILEGES ON *.* TO '" + user + "'@'127.0.0.1'");
}

// Gives the first column of the first row. An empty string can mean a failed query, no rows, SQL
// NULL or a value that is really empty.
std::string MariaDbServer::QueryValue(const std::string& sql) {
  MYSQL* db = mysql_init(nullptr);
  if (!db) return {};
  std::string value;
  if (mysql_real_connect(db, nullptr, "root", nullptr, nullptr, 0,
                         SocketPath(folder_.Path()).c_str(), 0) &&
      mysql_query(db, sql.c_str()) == 0) {
    if (MYSQL_RES* result = mysql_store_result(db)) {
      MYSQL_ROW row = mysql_fetch_row(result);
      // The lengths belong to the row just fetched and are null without one, so row is tested
      // before they are used. Assigning by length keeps zero bytes inside a value.
      unsigned long* lengths = mysql_fetch_lengths(result);
      if (row && row[0]) value.assign(row[0], lengths[0]);
      mysql_free_result(result);
    }
  }
  mysql_close(db);
  return value;
}
