#include "InstalledProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "platform/core/Trace.h"

namespace fs = std::filesystem;
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// A file of /proc: what could be read, empty when the process is gone. Not read through a
/// stream: a process that ends during the read fails it with ESRCH, which libstdc++'s file
/// buffer throws as an exception.
std::string ProcText(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return text;
}

fs::path SourceFolder() {
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  if (!source) throw std::runtime_error("TOLVANE_SOURCE_DIR not set");
  return source;
}

/// The shipped settings with one line changed: more than one instance (other tests' programs
/// may run beside).
void WriteSettings(const fs::path& from, const fs::path& to) {
  std::string settings = FileText(from);
  const std::string single = "ONLY_ONE_INSTANCE=1";
  if (const auto at = settings.find(single); at != std::string::npos)
    settings.replace(at, single.size(), "ONLY_ONE_INSTANCE=0");
  std::ofstream(to, std::ios::binary) << settings;
}

/// The parent pid of a process, or -1 when it is gone.
pid_t ParentOf(pid_t pid) {
  const std::string stat = ProcText("/proc/" + std::to_string(pid) + "/stat");
  const auto close = stat.rfind(')');
  char state = 0;
  int parent = -1;
  if (close == std::string::npos ||
      std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2 || state == 'Z')
    return -1;
  return parent;
}

std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    if (ParentOf(pid) == parent) children.push_back(pid);
  }
  return children;
}

std::vector<std::string> Arguments(pid_t pid) {
  const std::string text = ProcText("/proc/" + std::to_string(pid) + "/cmdline");
  std::vector<std::string> arguments;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\0', start);
    arguments.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return arguments;
}

/// Reaps this process's ended children; true when it has none left.
bool ReapEnded() {
  for (;;) {
    const pid_t pid = waitpid(-1, nullptr, WNOHANG);
    if (pid < 0 && errno == ECHILD) return true;
    if (pid <= 0) return false;
  }
}

/// True when every process the program started has ended: this process adopts every orphan
/// below it, so while one runs, one of its own children does.
bool AllEnded() { return ChildrenOf(getpid()).empty(); }

/// Looks until done() holds, or over() did when looked at just before: true when done. No
/// bound of its own; each minute stderr says what is awaited.
bool LookUntil(const std::function<bool()>& done, const std::function<bool()>& over,
               const std::string& what) {
  const auto start = Clock::now();
  for (int minutes = 0;;) {
    const bool ended = over();  // asked first: what came before the end is still seen
    if (done()) return true;
    if (ended) return false;
    if (Clock::now() - start >= std::chrono::minutes(minutes + 1))
      std::fprintf(stderr, "still waiting after %d min for %s\n", ++minutes, what.c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool Never() { return false; }

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

/// Kills what the program left running, and their children (adopted here as their parents
/// end) after them.
void KillDescendants() {
  for (int round = 0; round < 100 && !ReapEnded(); ++round) {
    for (pid_t child : ChildrenOf(getpid())) kill(child, SIGKILL);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

InstalledProgram::InstalledProgram(const fs::path& root)
    : root_(root), trace_(root / "start-up.trace"), output_(root / "output.txt") {
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  const fs::path source = SourceFolder();
  fs::create_directories(root_ / "Bin");
  fs::copy_file(TOLVANE_LAUNCHER, root_ / "Bin" / "tolvane");
  fs::copy_file(TOLVANE_PROGRAM, root_ / "Bin" / "tolvane-app");
  fs::create_directories(root_ / "Config");
  WriteSettings(source / "res/Config/Tolvane.cfg", root_ / "Config/Tolvane.cfg");
  fs::copy(source / "res/Config/Language", root_ / "Config/Language");
  fs::copy(source / "res/Resource", root_ / "Resource", fs::copy_options::recursive);
  for (const char* folder : {"CT-DATA/SLC", "CT-DATA/solution", "Print/CT", "Implant", "home"})
    fs::create_directories(root_ / folder);
}

InstalledProgram::~InstalledProgram() {
  if (pid_ > 0) kill(pid_, SIGKILL);
  KillDescendants();
}

bool InstalledProgram::Start(const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment) {
  const std::string program = (root_ / "Bin" / "tolvane").string();
  std::vector<std::string> env = environment;
  env.push_back(std::string(plat::kStartupTraceVariable) + "=" + trace_.string());
  // The ".dcm" association goes into the folder, not into the user's desktop.
  env.push_back("XDG_DATA_HOME=" + (root_ / "home/data").string());
  env.push_back("XDG_CONFIG_HOME=" + (root_ / "home/config").string());
  for (char** e = environ; *e; ++e) env.emplace_back(*e);  // the first of a name counts
  std::vector<char*> envp, argv{const_cast<char*>(program.c_str())};
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  const int spawned =
      posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) pid_ = -1;
  return spawned == 0;
}

std::string InstalledProgram::WaitForTrace(const std::vector<std::string>& markers) const {
  std::string found, what = "the start-up trace to show";
  for (size_t i = 0; i < markers.size(); ++i) what += (i ? " or \"" : " \"") + markers[i] + "\"";
  LookUntil(
      [&] {
        const std::string trace = Trace();
        for (const std::string& marker : markers)
          if (trace.find(marker) != std::string::npos) {
            found = marker;
            return true;
          }
        return false;
      },
      AllEnded, what);
  return found;
}

bool InstalledProgram::WaitForTraceCount(const std::string& marker, size_t count) const {
  return LookUntil([&] { return Count(Trace(), marker) >= count; }, AllEnded,
                   "the start-up trace to show \"" + marker + "\"" +
                       (count > 1 ? " " + std::to_string(count) + " times" : ""));
}

int InstalledProgram::WaitForEnd() {
  int status = 0;
  LookUntil(
      [&] {
        const pid_t ended = waitpid(pid_, &status, WNOHANG);
        if (ended < 0) status = -1;  // no child of this process's
        return ended != 0;
      },
      Never, "the end of the program (process " + std::to_string(pid_) + ")");
  pid_ = -1;
  return status;
}

void InstalledProgram::WaitForDescendants() const {
  LookUntil(ReapEnded, Never, "the end of every process the program started");
}

std::vector<std::string> InstalledProgram::WaitForChild(const std::string& firstArgument,
                                                        pid_t* pid) const {
  std::vector<std::string> found;
  LookUntil(
      [&] {
        for (pid_t child : ChildrenOf(pid_)) {
          std::vector<std::string> arguments = Arguments(child);
          if (arguments.size() > 1 && arguments[1] == firstArgument) {
            *pid = child;
            found = std::move(arguments);
            return true;
          }
        }
        return false;
      },
      [this] { return ParentOf(pid_) < 0; },
      "a process of the program's with first argument \"" + firstArgument + "\"");
  return found;
}

std::string InstalledProgram::Trace() const { return FileText(trace_); }

std::string InstalledProgram::Output() const { return FileText(output_); }
