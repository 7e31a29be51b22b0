#include "app/crash/CrashHelper.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/crash/BoundedChild.h"
#include "app/crash/CrashArchiveAside.h"
#include "app/crash/CrashDumpFile.h"
#include "app/crash/CrashFrames.h"
#include "app/crash/CrashRestartMark.h"
#include "app/crash/DisplayProbe.h"
#include "app/crash/RenameWithoutReplacing.h"
#include "platform/core/FileBytes.h"

namespace {

// A display answers a connection in milliseconds; one that does not within this is unusable.
constexpr std::chrono::seconds kDisplayProbeLimit{5};
// Well inside the crashed process's wait for the helper, which keeps its windows on screen.
constexpr std::chrono::seconds kScreenshotLimit{15};
// The handler writes its frames at once; one that has not by then is stuck.
constexpr std::chrono::seconds kFramesLimit{10};
// A crashed process still there this long after its crash is stuck in its handler...
constexpr std::chrono::seconds kEndLimit{60};
// ...and any gets this long after the hand-over to end by itself (a core dump takes time).
constexpr std::chrono::seconds kEndGrace{5};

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
std::string ModuleList(const std::string& maps) {
  std::istringstream lines(maps);
  std::string modules;
  for (std::string line; std::getline(lines, line);)
    if (line.find(" r-xp ") != std::string::npos && line.find('/') != std::string::npos)
      modules += line + "\n";
  return modules;
}

/// What the crashed thread handed over on stdin: its frame addresses, complete once it closed
/// the pipe (or ended). A handler that hangs before that costs the dump its frames only.
struct HandedFrames {
  std::string text;
  bool complete = false;
};

HandedFrames ReadFrames(std::chrono::milliseconds limit) {
  HandedFrames frames;
  const auto end = std::chrono::steady_clock::now() + limit;
  char buffer[4096];
  // 64 frames of "0x" and 16 digits; more is no handler's.
  while (frames.text.size() < 64 * 1024) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    pollfd input{0, POLLIN, 0};
    const int ready = poll(&input, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return frames;
    const ssize_t n = read(0, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    frames.text.append(buffer, static_cast<size_t>(n));
  }
  frames.complete = true;
  return frames;
}

std::string DumpText(const std::string& pid, int signalNumber, const std::string& stem,
                     const HandedFrames& frames, const std::string& maps,
                     const std::string& restart, const std::string& archive) {
  std::string executable(4096, '\0');
  const ssize_t n =
      readlink(("/proc/" + pid + "/exe").c_str(), executable.data(), executable.size() - 1);
  executable.resize(n > 0 ? static_cast<size_t>(n) : 0);
  std::ostringstream dump;
  dump << "Tolvane crash dump\n"
       << "time: " << stem.substr(std::string("ZE_Tolvane_").size()) << "\n"
       << "process: " << pid << "\n"
       << "executable: " << executable << "\n"
       << "signal: " << signalNumber << " (" << SignalName(signalNumber) << ")\n"
       << "restart: " << restart << "\n"
       << "project archive: " << archive << "\n"
       << "\nbacktrace of the crashing thread:\n"
       << NameFrames(ParseFrameAddresses(frames.text), maps);
  if (!frames.complete) dump << "(not handed over whole within " << kFramesLimit.count() << " s)\n";
  dump << "\nmodules:\n" << ModuleList(maps);
  return dump.str();
}

/// Writes the screenshot beside its dump; what is there already is never replaced.
void SaveScreenshot(const std::function<bool(const std::string&)>& saveScreen,
                    const std::string& base) {
  const std::string partial = base + ".bmp.part";
  // The grab opens the display: a crash or hang there must not end or stall the helper.
  if (RunInBoundedChild([&] { return saveScreen(partial); }, kScreenshotLimit) &&
      RenameWithoutReplacing(partial, base + ".bmp") == 0)
    return;
  unlink(partial.c_str());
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

/// Seconds from now until the crashed process has had its time to end: kEndLimit after the
/// crash, but never less than kEndGrace from now nor more than kEndLimit.
int SecondsLeftToEnd(long long crashTime) {
  const long long left = crashTime + kEndLimit.count() - static_cast<long long>(time(nullptr));
  return static_cast<int>(std::clamp<long long>(left, kEndGrace.count(), kEndLimit.count()));
}

/// Waits for the crashed process to end and kills it when it does not in time (a handler
/// stuck in the process must not keep its windows, a frozen copy of the plan and the
/// single-instance lock); notes that in the dump. Then starts program (unless empty) with no
/// arguments, with the restart mark, so a crash soon after its start is not restarted again.
/// Runs detached: the crashed process waits for this helper's end before it ends itself.
void EndThenRestart(int process, const std::string& pid, long long crashTime,
                    const std::string& dumpPath, const std::string& program) {
  const pid_t intermediate = fork();
  if (intermediate != 0) {
    if (intermediate > 0) waitpid(intermediate, nullptr, 0);
    return;
  }
  setsid();
  if (fork() != 0) _exit(0);
  const int seconds = SecondsLeftToEnd(crashTime);
  if (process >= 0) {
    pollfd ended{process, POLLIN, 0};
    int ready = 0;
    while ((ready = poll(&ended, 1, seconds * 1000)) < 0 && errno == EINTR) {
    }
    if (ready == 0 && syscall(SYS_pidfd_send_signal, process, SIGKILL, nullptr, 0) == 0) {
      if (!dumpPath.empty())
        std::ofstream(dumpPath, std::ios::app)
            << "\nend: the crashed process had not ended " << seconds
            << " s after the hand-over and was killed\n";
      poll(&ended, 1, 10'000);
    }
  } else {
    for (int i = 0; i < seconds * 10 && ProcessAlive(pid); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (program.empty()) _exit(0);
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
  // Taken while the crashed process surely waits for us: a handle that cannot come to mean
  // another process once it has ended and its pid is reused.
  const int process = static_cast<int>(syscall(SYS_pidfd_open, std::atoi(pid.c_str()), 0));

  // Kept for diagnosis and for the dentist, never deleted, but not under the name the restarted
  // program loads: the plan it crashed with could crash it again. First, before anything that
  // waits on the crashed process.
  const std::string archiveFate =
      SetArchiveAside(archive, stem.substr(std::string("ZE_Tolvane_").size()));
  const HandedFrames frames = ReadFrames(kFramesLimit);
  const std::string maps = plat::ReadFileBytes("/proc/" + pid + "/maps").value_or("");

  const bool display = DisplayUsable();
  const std::string withheld =
      RestartWithheldReason(restartProgram, restartTime, crashTime, display);

  std::string dumpPath;
  if (!dumpFolder.empty()) {
    mkdir(dumpFolder.c_str(), 0755);
    NewDumpFile dump(dumpFolder, stem);
    if (dump.Open()) {
      dumpPath = dump.Path();
      (void)dump.Write(DumpText(pid, signalNumber, stem, frames, maps,
                                withheld.empty() ? "yes" : "no, " + withheld, archiveFate));
      if (display && saveScreen) SaveScreenshot(saveScreen, dump.Base());
    }
  }
  EndThenRestart(process, pid, crashTime, dumpPath,
                 withheld.empty() ? restartProgram : std::string());
  return 0;
}
