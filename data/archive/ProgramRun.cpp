/*
 * Spawns a child with its standard streams redirected, drains its output through a pipe when
 * asked, then reaps it and turns the wait status into a result. RunProgram takes argv[0] as a path
 * and does no PATH search, so a bare program name goes through FindOnPath first.
 */
#include "data/archive/ProgramRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

extern char** environ;

ProgramRunResult RunProgram(const std::vector<std::string>& argv,
                            const std::filesystem::path& workFolder, bool captureOutput) {
  ProgramRunResult result;
  if (argv.empty()) return result;
  int pipeFds[2] = {-1, -1};
  if (captureOutput && pipe2(pipeFds, O_CLOEXEC) != 0) return result;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (captureOutput)
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // 7-Zip gets nothing of ours beyond the three standard streams.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (!workFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workFolder.c_str());

  // The pointers borrow from argv, which outlives the spawn; the array must end with a null
  // pointer.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to drop its write end, or the read loop would never see the end of the output.
  if (captureOutput) close(pipeFds[1]);
  if (rc != 0) {
    if (captureOutput) close(pipeFds[0]);
    return result;
  }
  if (captureOutput) {
    char buffer[4096];
    ssize_t n;
    // Output is drained before waitpid: a child blocked on a full pipe would never exit. A read
    // interrupted by a signal is repeated.
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
      if (n > 0) result.output.append(buffer, n);
    close(pipeFds[0]);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // posix_spawn reports an exec failure as exit status 127 of the child.
  result.started = !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::filesystem::path FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // An empty PATH element, as in "/bin::/usr/bin", is skipped and not taken as the current
    // folder.
    if (folder.empty()) continue;
    const auto candidate = std::filesystem::path(folder) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}
