#pragma once
// A private smbd for tests: one share and one account, 127.0.0.1 only, a free port, no nmbd.
#include <filesystem>
#include <string>

#include "support/ScratchFolder.h"
#include "support/ServerProcess.h"

class SambaServer {
 public:
  ~SambaServer() { Stop(); }

  /// Writes a private smb.conf, adds the current Unix user as the share's account with
  /// `password`, starts smbd and waits (bounded) until its port accepts. False with Error()
  /// set when smbd is missing or does not come up (it needs root to switch users).
  bool Start(const std::string& password);
  void Stop();

  int Port() const { return port_; }
  std::string ShareName() const { return "projects"; }
  std::string User() const { return user_; }
  /// The folder behind the share.
  std::filesystem::path ShareFolder() const { return folder_.Path() / "share"; }
  const std::string& Error() const { return error_; }

 private:
  ScratchFolder folder_{"tolvane-smbd"};
  ServerProcess process_;
  int port_ = -1;
  std::string user_;
  std::string error_;
};
