#include "app/crash/CrashHelper.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "app/crash/BoundedChild.h"
#include "app/crash/CrashArchiveAside.h"
#include "app/crash/CrashRestartMark.h"
#include "app/crash/DisplayProbe.h"

namespace {

// A display answers a connection in milliseconds; one that does not within this is unusable.
constexpr std::chrono::seconds kDisplayProbeLimit{5};
// Well inside the crashed process's wait for the helper, which keeps its windows on screen.
constexpr std::chrono::seconds kScreenshotLimit{15};

const char* SignalName(int signalNumber) {
  switch (signalNumber) {
    case 0: return "std::terminate";
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
  }
}

/// True while the process exists and is not a zombie waiting to be reaped.
bool ProcessAlive(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return false;
  const auto close = text.rfind(')');
  if (close == std::string::npos || close + 2 >= text.size()) return false;
  const char state = text[close + 2];
  return state != 'Z' && state != 'X';
}

/// The executable files mapped into the crashed process (the dump's module list).
std::string ModuleList(const std::string& pid) {
  std::ifstream maps("/proc/" + pid + "/maps");
  std::string line, modules;
  while (std::getline(maps, line))
    if (line.find(" r-xp ") != std::string::npos && line.find('/') != std::string::npos)
      modules += line + "\n";
  return modules;
}

void WriteDump(const std::string& path, const std::string& pid, int signalNumber,
               const std::string& stem, const std::string& backtrace, const std::string& restart,
               const std::string& archive) {
  std::ofstream dump(path, std::ios::trunc);
  if (!dump) return;
  std::string executable(4096, '\0');
  const ssize_t n =
      readlink(("/proc/" + pid + "/exe").c_str(), executable.data(), executable.size() - 1);
  executable.resize(n > 0 ? static_cast<size_t>(n) : 0);
  dump << "Tolvane crash dump\n"
       << "time: " << stem.substr(std::string("ZE_Tolvane_").size()) << "\n"
       << "process: " << pid << "\n"
       << "executable: " << executable << "\n"
       << "signal: " << signalNumber << " (" << SignalName(signalNumber) << ")\n"
       << "restart: " << restart << "\n"
       << "project archive: " << archive << "\n"
       << "\nbacktrace of the crashing thread:\n"
       << backtrace << "\nmodules:\n"
       << ModuleList(pid);
}

/// True when the X display answers; a display that refuses, is missing or hangs does not
/// take the helper down (the probe runs in a bounded child).
bool DisplayUsable() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return false;
  return RunInBoundedChild(XDisplayAnswers, kDisplayProbeLimit);
}

/// Why the crashed program is not started again; empty when it is. A restart that crashes
/// again at once (a fault at start-up, a display gone with the session) would otherwise
/// restart itself forever, and a GUI program cannot start without a display.
std::string RestartWithheldReason(const std::string& program, long long restartTime,
                                  long long crashTime, bool display) {
  if (program.empty()) return "none asked";
  if (CrashedSoonAfterRestart(restartTime, crashTime))
    return "crashed " + std::to_string(crashTime - restartTime) + " s after its crash restart";
  if (!display) return "no usable X display";
  return {};
}

/// Starts program with no arguments, detached, once the crashed process has gone. The
/// program gets the restart mark, so a crash soon after its start is not restarted again.
void RestartAfter(const std::string& pid, const std::string& program) {
  const pid_t intermediate = fork();
  if (intermediate != 0) {
    if (intermediate > 0) waitpid(intermediate, nullptr, 0);
    return;
  }
  setsid();
  if (fork() != 0) _exit(0);
  // The crashed process may still hold the single-instance lock: wait for its end (bounded).
  for (int i = 0; i < 300 && ProcessAlive(pid); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  setenv(kCrashRestartTimeVariable, std::to_string(static_cast<long long>(time(nullptr))).c_str(),
         1);
  char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
  execv(program.c_str(), argv);
  _exit(127);
}

}  // namespace

std::string CrashFileStem(long long epochSeconds) {
  const time_t t = static_cast<time_t>(epochSeconds);
  tm local{};
  localtime_r(&t, &local);
  char text[64];
  strftime(text, sizeof text, "ZE_Tolvane_%Y%m%d_%H%M%S", &local);
  return text;
}

int RunCrashHelper(int argc, char** argv,
                   const std::function<bool(const std::string&)>& saveScreen) {
  if (argc < 8) return 2;
  const std::string pid = argv[2];
  const int signalNumber = std::atoi(argv[3]);
  const long long crashTime = std::atoll(argv[4]);
  const std::string stem = CrashFileStem(crashTime);
  const std::string archive = argv[5];
  const std::string dumpFolder = argv[6];
  const std::string restartProgram = argv[7];
  const long long restartTime = argc > 8 ? std::atoll(argv[8]) : 0;
  const std::string backtrace((std::istreambuf_iterator<char>(std::cin.rdbuf())),
                              std::istreambuf_iterator<char>());

  // Kept for diagnosis and for the dentist, never deleted, but not under the name the restarted
  // program loads: the plan it crashed with could crash it again.
  const std::string archiveFate =
      SetArchiveAside(archive, stem.substr(std::string("ZE_Tolvane_").size()));

  const bool display = DisplayUsable();
  const std::string withheld =
      RestartWithheldReason(restartProgram, restartTime, crashTime, display);

  if (!dumpFolder.empty()) {
    mkdir(dumpFolder.c_str(), 0755);
    const std::string base = dumpFolder + "/" + stem;
    WriteDump(base + ".dmp", pid, signalNumber, stem, backtrace,
              withheld.empty() ? "yes" : "no, " + withheld, archiveFate);
    // The grab opens the display: a crash or hang there must not end or stall the helper.
    const std::string screenshot = base + ".bmp";
    if (display && saveScreen &&
        !RunInBoundedChild([&] { return saveScreen(screenshot); }, kScreenshotLimit))
      unlink(screenshot.c_str());
  }
  if (withheld.empty()) RestartAfter(pid, restartProgram);
  return 0;
}
