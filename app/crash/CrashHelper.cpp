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

namespace {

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
               const std::string& stem, const std::string& backtrace) {
  std::ofstream dump(path, std::ios::trunc);
  if (!dump) return;
  std::string executable(4096, '\0');
  const ssize_t n = readlink(("/proc/" + pid + "/exe").c_str(), executable.data(), executable.size() - 1);
  executable.resize(n > 0 ? static_cast<size_t>(n) : 0);
  dump << "Tolvane crash dump\n"
       << "time: " << stem.substr(std::string("ZE_Tolvane_").size()) << "\n"
       << "process: " << pid << "\n"
       << "executable: " << executable << "\n"
       << "signal: " << signalNumber << " (" << SignalName(signalNumber) << ")\n"
       << "\nbacktrace of the crashing thread:\n"
       << backtrace << "\nmodules:\n"
       << ModuleList(pid);
}

/// Starts program with no arguments, detached, once the crashed process has gone.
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

int RunCrashHelper(int argc, char** argv, const std::function<bool(const std::string&)>& saveScreen) {
  if (argc < 8) return 2;
  const std::string pid = argv[2];
  const int signalNumber = std::atoi(argv[3]);
  const std::string stem = CrashFileStem(std::atoll(argv[4]));
  const std::string archive = argv[5];
  const std::string dumpFolder = argv[6];
  const std::string restartProgram = argv[7];
  const std::string backtrace((std::istreambuf_iterator<char>(std::cin.rdbuf())), std::istreambuf_iterator<char>());

  // The archive is kept for diagnosis under a name that says where it came from, so the
  // restarted program does not load the project that was open during the crash.
  struct stat st {};
  if (!archive.empty() && stat(archive.c_str(), &st) == 0)
    (void)!rename(archive.c_str(), (archive + ".crashed-" + stem.substr(11)).c_str());

  if (!dumpFolder.empty()) {
    mkdir(dumpFolder.c_str(), 0755);
    const std::string base = dumpFolder + "/" + stem;
    // The dump first: a display that cannot be opened must not cost the backtrace.
    WriteDump(base + ".dmp", pid, signalNumber, stem, backtrace);
    if (saveScreen) saveScreen(base + ".bmp");
  }
  if (!restartProgram.empty()) RestartAfter(pid, restartProgram);
  return 0;
}
