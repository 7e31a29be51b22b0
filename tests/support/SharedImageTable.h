#pragma once
// The shared image table qzv.file4pad as the image database holds it, on a test server.
#include <string>

#include "support/MariaDbServer.h"

/// Starts the server, adds the account and creates database qzv with table file4pad. Returns
/// the error, empty on success.
inline std::string StartSharedImageServer(MariaDbServer& server, const std::string& user,
                                          const std::string& password) {
  if (!server.Start() || !server.CreateAccount(user, password) ||
      !server.Execute("CREATE DATABASE qzv") ||
      !server.Execute(
          "CREATE TABLE qzv.file4pad (id INT AUTO_INCREMENT PRIMARY KEY, flag CHAR(1), "
          "name VARCHAR(64), pid VARCHAR(64), sex CHAR(1), seriesTime VARCHAR(32), "
          "dataClass VARCHAR(16), dicom LONGBLOB, dicomType VARCHAR(16), "
          "uploadTime VARCHAR(32), jpeg LONGBLOB, jpegType VARCHAR(16)) CHARSET utf8"))
    return server.Error().empty() ? "qzv.file4pad not created" : server.Error();
  return std::string();
}
