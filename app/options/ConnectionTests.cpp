/*
 * Makes one connection attempt per call and reduces the outcome to true or false. The database
 * test calls the client library through a table of functions; the share test leaves the work to a
 * temporary ShareSolutionStore.
 */
#include "app/options/ConnectionTests.h"

#include <memory>

#include "data/archive/ShareSolutionStore.h"
#include "data/clientlibs/MariaDbClient.h"
#include "platform/core/TextCodec.h"

bool TestDatabaseConnection(const std::wstring& host, unsigned port, const std::wstring& user,
                            const std::wstring& password) {
  const MariaDbApi* client = MariaDbClient();
  // No client library gives the same false as a refused connection.
  if (!client) return false;
  // The library's own mysql_close is the deleter, so the handle is released on every return, also
  // after a failed connect.
  std::unique_ptr<MYSQL, decltype(client->mysql_close)> db(client->mysql_init(nullptr),
                                                           client->mysql_close);
  if (!db) return false;
  const unsigned int connectTimeoutS = 10;
  // Must be set before mysql_real_connect, which reads it to limit the wait for the server.
  client->mysql_options(db.get(), MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeoutS);
  // The account is sent as the project store sends it, so a test that passes means the
  // store connects too.
  const std::string hostText = plat::WideToUtf8(host);
  const std::string userText = plat::WideToUtf8(user);
  const std::string passwordText = plat::WideToUtf8(password);
  return client->mysql_real_connect(db.get(), hostText.c_str(), userText.c_str(),
                                    passwordText.c_str(), nullptr, port, nullptr,
                                    CLIENT_MYSQL) != nullptr;
}

bool TestShareConnection(const SolutionStoreConfig& config) {
  return ShareSolutionStore(config).CanConnect();
}
