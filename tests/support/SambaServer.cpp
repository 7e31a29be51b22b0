/*
 * Runs a throwaway smbd whose configuration, password database, state and share all live in one
 * scratch folder. Start writes smb.conf, has pdbedit add the account, launches smbd through
 * ServerProcess and polls its port; the order matters because both programs read that file. Each
 * failure leaves a text for Error(). The destructor stops the server before the members go, so the
 * folder is removed only after smbd has ended.
 */
#include "support/SambaServer.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

extern char** environ;

namespace fs = std::filesystem;

namespace {

/// Runs argv with `input` on its stdin; true on exit status 0.
bool RunWithInput(const std::vector<std::string>& argv, const std::string& input) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  // The child must not keep the write end, or its own copy would stop it from ever seeing end of
  // input.
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn returns its error number directly, and args[0] must be a full path because PATH is
  // not searched.
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[0]);
  if (rc == 0) (void)!write(fds[1], input.data(), input.size());
  // Closing the last write end gives the child end of input; this has to come before waitpid, or a
  // child reading to the end would never exit.
  close(fds[1]);
  if (rc != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool SambaServer::Start(const std::string& password) {
  const auto smbd = FindSystemProgram("smbd");
  const auto pdbedit = FindSystemProgram("pdbedit");
  if (smbd.empty() || pdbedit.empty()) {
    error_ = "smbd or pdbedit not installed";
    return false;
  }
  if (geteuid() != 0) {
    error_ = "smbd needs root";
    return false;
  }
  // Samba accounts in this database need a matching Unix user, so the one running the test is
  // taken; given the check above, that is the name of uid 0.
  const passwd* account = getpwuid(geteuid());
  if (!account) {
    error_ = "no user name";
    return false;
  }
  user_ = account->pw_name;
  const fs::path d = folder_.Path();
  std::error_code ec;
  for (const char* sub : {"private", "lock", "state", "cache", "pid", "ncalrpc", "share"})
    fs::create_directories(d / sub, ec);
  // A port is chosen at each Start, so Port() has to be read again after a restart.
  port_ = FindFreeLoopbackPort();
  const fs::path conf = d / "smb.conf";
  {
    std::ofstream out(conf);
    out << "[global]\n"
        << "  server role = standalone server\n"
        << "  interfaces = 127.0.0.1\n"
        << "  bind interfaces only = yes\n"
        << "  smb ports = " << port_ << "\n"
        << "  disable netbios = yes\n"
        << "  private dir = " << (d / "private").string() << "\n"
        << "  lock directory = " << (d / "lock").string() << "\n"
        << "  state directory = " << (d / "state").string() << "\n"
        << "  cache directory = " << (d / "cache").string() << "\n"
        << "  pid directory = " << (d / "pid").string() << "\n"
        << "  ncalrpc dir = " << (d / "ncalrpc").string() << "\n"
        << "  log file = " << (d / "log.%m").string() << "\n"
        << "  passdb backend = tdbsam:" << (d / "private" / "passdb.tdb").string() << "\n"
        << "  map to guest = never\n"
        << "  load printers = no\n"
        << "  printing = bsd\n"
        << "  printcap name = /dev/null\n"
        << "  disable spoolss = yes\n"
        << "  server min protocol = SMB2\n"
        << "[" << ShareName() << "]\n"
        << "  path = " << ShareFolder().string() << "\n"
        << "  read only = no\n"
        << "  guest ok = no\n";
    if (!out) {
      error_ = "cannot write smb.conf";
      return false;
    }
  }
  // With -t pdbedit takes the new password and its repetition from stdin, hence the two equal
  // lines; -s points it at the private passdb.tdb instead of the system's.
  if (!RunWithInput({pdbedit.string(), "-s", conf.string(), "-a", "-u", user_, "-t"},
                    password + "\n" + password + "\n")) {
    error_ = "pdbedit failed";
    return false;
  }
  // In the foreground smbd stays the direct child, so the pid that ServerProcess holds is the
  // server's. It already leads its own process group, so it need not make one.
  if (!process_.Start({smbd.string(), "--foreground", "--no-process-group", "--debug-stdout", "-s",
                       conf.string()},
                      d / "smbd.log")) {
    error_ = "smbd could not be started";
    return false;
  }
  // The wait also ends when smbd dies, so a rejected configuration fails at the next poll and not
  // after 30 seconds. The second Running() tells the two outcomes apart, and also rejects a port
  // that some other process answers.
  if (!WaitUntil([this] { return !process_.Running() || LoopbackPortAccepts(port_); },
                 std::chrono::seconds(30)) ||
      !process_.Running()) {
    error_ = "smbd did not become ready";
    process_.Stop();
    return false;
  }
  return true;
}

void SambaServer::Stop() { process_.Stop(std::chrono::seconds(20)); }
