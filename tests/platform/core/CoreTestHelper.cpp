// A small program the platform tests start: it reports what it received and
// holds the single-instance lock on request.
#include "platform/core/Process.h"
#include "platform/core/SingleInstanceLock.h"
#include "platform/core/TextCodec.h"

#include "platform/core/Trace.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

void WriteFileAtomically(const std::string& path, const std::string& text) {
  const std::string temp = path + ".part";
  std::ofstream(temp, std::ios::binary) << text;
  std::filesystem::rename(temp, path);
}

void WaitForFile(const std::string& path) {
  for (int i = 0; i < 3000 && !std::filesystem::exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

const char* ResultName(plat::InstanceLockResult result) {
  switch (result) {
    case plat::InstanceLockResult::Acquired: return "acquired";
    case plat::InstanceLockResult::HeldByAnother: return "held";
    default: return "unavailable";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 100;
  const std::string mode = argv[1];
  if (mode == "exit" && argc == 3) return std::atoi(argv[2]);
  if (mode == "abort") std::abort();
  if (mode == "sleep" && argc == 3) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
    return 0;
  }
  if (mode == "args" && argc >= 3) {
    std::string all;
    for (int i = 3; i < argc; ++i) all += std::string(argv[i]) + '\0';
    WriteFileAtomically(argv[2], all);
    return 0;
  }
  // trace <text>...: each text as a trace line (the start-up trace test sets its variable)
  if (mode == "trace") {
    for (int i = 2; i < argc; ++i) plat::TraceUtf8(argv[i]);
    return 0;
  }
  // print <text> <times>: the text repeated on stdout, a line on stderr, exit status 3
  if (mode == "print" && argc == 4) {
    for (int i = std::atoi(argv[3]); i > 0; --i) std::fputs(argv[2], stdout);
    std::fputs("to stderr\n", stderr);
    return 3;
  }
  if (mode == "pwd" && argc == 3) {
    WriteFileAtomically(argv[2], std::filesystem::current_path().string());
    return 0;
  }
  if (mode == "fds" && argc == 3) {
    std::string targets;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code ignored;
      targets += std::filesystem::read_symlink(entry.path(), ignored).string() + '\n';
    }
    WriteFileAtomically(argv[2], targets);
    return 0;
  }
  // hold-lock <name> <status file> <release file> [spawn-sleeper]
  if (mode == "hold-lock" && argc >= 5) {
    plat::SingleInstanceLock lock(argv[2]);
    std::string status = ResultName(lock.TryAcquire());
    if (argc == 6) {
      // A child started while holding the lock must not keep it alive.
      plat::ProcessOptions hidden;
      hidden.hidden = true;
      const auto child =
          plat::RunProcess(plat::Utf8ToWide(argv[0]), {L"sleep", L"20000"}, hidden, 0);
      status += " " + std::to_string(child.processId);
    }
    WriteFileAtomically(argv[3], status);
    WaitForFile(argv[4]);
    return 0;
  }
  return 101;
}
