#pragma once
// Where project archives are kept besides the local folder; filled by the caller from
// AppSettings (SAVE_SOLUTION_IN_SERVER, NET_*, the MySQL account keys).
#include <string>

/// The SolutionStoreMode values of AppSettings (key SAVE_SOLUTION_IN_SERVER); any other value
/// acts as Local. Unnamed, so this header and the settings header can be included together.
enum : int {
  kSolutionStoreLocal = 0,
  kSolutionStoreShare = 1,
  kSolutionStoreServer = 2,
  kSolutionStoreShareAndServer = 3,
};

struct SolutionStoreConfig {
  int mode = kSolutionStoreLocal;
  // MySQL server (NET_IP_ADDRESS, NET_IP_PORT, MYSQL_USER, MYSQL_PASSWORD).
  std::wstring serverHost;
  int serverPort = 3306;
  std::wstring serverUser = L"root";
  std::wstring serverPassword = L"zj";
  // Network share (NET_SHARE_IP_ADDRESS, NET_SHARE_HOST_DIR, NET_SHARE_USER, NET_SHARE_PWD).
  std::wstring shareServer;
  std::wstring shareName;
  std::wstring shareUser;         ///< empty: the caller's own credentials
  std::wstring sharePassword;     ///< empty: none given
  int sharePort = 0;              ///< 0: the standard SMB port
  std::wstring shareDriveLetter;  ///< NET_SHARE_LOCAL_DIRVER; kept, not needed on Linux
};
