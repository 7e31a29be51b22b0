#pragma once
// A private mariadbd for tests: temporary data folder, 127.0.0.1, a free port.
#include <filesystem>
#include <memory>
#include <string>

#include "support/ScratchFolder.h"
#include "support/ServerProcess.h"

class MariaDbServer {
 public:
  MariaDbServer();
  ~MariaDbServer();

  /// Initialises the data folder and starts the server; waits (bounded) until it answers.
  /// False with Error() set when mariadbd is missing or does not come up.
  bool Start();
  /// Stops the server (bounded); the data folder stays until destruction, so Start() again
  /// brings the same data back on the same port.
  void Stop();
  /// Creates (or replaces) an account usable from 127.0.0.1 with all privileges.
  bool CreateAccount(const std::string& user, const std::string& password);
  /// Runs one statement as the local administrator; false on failure.
  bool Execute(const std::string& sql);
  /// The first column of the first row of a query as text; empty when none or on failure.
  std::string QueryValue(const std::string& sql);

  int Port() const { return port_; }
  const std::string& Error() const { return error_; }

 private:
  ScratchFolder folder_{"tolvane-mariadb"};
  ServerProcess process_;
  int port_ = -1;
  bool initialised_ = false;
  std::string error_;
};
