// Cold start: from starting the installed program to its three slice views showing the demo
// phantom, beside a minimal Qt + VTK program that shows one slice of the same folder in one
// 800 x 800 view. Each run is a new process with the start-up trace on; the time ends when the
// trace file gets the line that says the slices are shown, and the process is then ended.
// The installation (cmake --install of this build) and the phantom are made once, in a
// private temporary folder removed at the end. Needs an X display (xvfb-run).
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Trace.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

int Run(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {}) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envText(extraEnv);
  for (char** e = environ; *e; ++e) envText.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  // Standard output is the benchmark's JSON: whatever the child prints (the installation's
  // log, the program's messages) goes to standard error.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

int Wait(int pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A folder of this run's own (mode 0700), removed with everything in it when the run ends:
// other users' runs on the same machine neither see nor share it.
class PrivateFolder {
 public:
  PrivateFolder() {
    std::string pattern = (fs::temp_directory_path() / "tolvane-bench-cold-start-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a private folder");
    path_ = pattern;
  }
  ~PrivateFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

const PrivateFolder& Scratch() {
  static const PrivateFolder folder;
  return folder;
}

// The installation with the demo phantom, made at the first use.
const fs::path& InstallRoot() {
  static const fs::path root = [] {
    const fs::path root = Scratch().Path() / "root";
    const fs::path slices = root / "CT-DATA" / "SLC";
    if (Wait(Run({TOLVANE_CMAKE, "--install", TOLVANE_BUILD_DIR, "--prefix", root.string()})) != 0)
      throw std::runtime_error("cmake --install failed");
    // Other instances of the program may run on this machine: this one must not stop at the
    // single-instance message.
    const fs::path config = root / "Config" / "Tolvane.cfg";
    std::ifstream in(config);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::string settings = text.str();
    const std::string single = "ONLY_ONE_INSTANCE=1";
    if (const auto at = settings.find(single); at != std::string::npos) {
      settings.replace(at, single.size(), "ONLY_ONE_INSTANCE=0");
      std::ofstream(config, std::ios::binary | std::ios::trunc) << settings;
    }
    if (!fs::exists(slices) || fs::is_empty(slices)) {
      fs::create_directories(slices);
      if (Wait(Run({TOLVANE_PHANTOM, "--out", slices.string()})) != 0)
        throw std::runtime_error("tolvane-phantom failed");
    }
    return root;
  }();
  return root;
}

bool TraceHas(const fs::path& trace, const std::string& marker) {
  std::ifstream in(trace);
  std::stringstream text;
  text << in.rdbuf();
  return text.str().find(marker) != std::string::npos;
}

// Seconds from the start of the process to the marker in its start-up trace.
double SecondsToMarker(const std::vector<std::string>& args, const std::string& marker) {
  const fs::path trace = Scratch().Path() / "start-up.trace";
  fs::remove(trace);
  const auto start = Clock::now();
  const int pid = Run(args, {std::string(plat::kStartupTraceVariable) + "=" + trace.string()});
  if (pid <= 0) throw std::runtime_error("cannot start " + args.front());
  bool seen = false;
  while (!(seen = TraceHas(trace, marker)) && Clock::now() - start < std::chrono::minutes(2)) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) break;  // ended before showing anything
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  fs::remove(trace);
  if (!seen) throw std::runtime_error(args.front() + " never traced \"" + marker + "\"");
  return seconds;
}

void BM_ColdStart_Program(benchmark::State& state) {
  const fs::path& root = InstallRoot();
  for (auto _ : state)
    state.SetIterationTime(SecondsToMarker({(root / "Bin" / "tolvane").string()},
                                           "CT page: the three first slices are shown"));
}

void BM_ColdStart_MinimalQtVtk(benchmark::State& state) {
  const fs::path& root = InstallRoot();
  for (auto _ : state)
    state.SetIterationTime(SecondsToMarker(
        {TOLVANE_COLD_START_MINIMAL, (root / "CT-DATA" / "SLC").string()}, "minimal: slice shown"));
}

BENCHMARK(BM_ColdStart_MinimalQtVtk)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ColdStart_Program)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
