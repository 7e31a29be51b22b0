#pragma once
// The program as users have it, laid out in a folder of the test's: Bin/tolvane (the launcher)
// and Bin/tolvane-app, Config/ with the shipped settings (more than one instance allowed) and
// language files, Resource/ with the icons and 3D presets. It runs as a process of its own with
// the start-up trace on, its file associations kept in the folder. The test reaps every process
// the program starts (a child subreaper): a restart is seen, and nothing is left behind.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

class InstalledProgram {
 public:
  /// Installs into root (made with its parents).
  explicit InstalledProgram(const std::filesystem::path& root);
  /// Ends the program and whatever it started.
  ~InstalledProgram();
  InstalledProgram(const InstalledProgram&) = delete;
  InstalledProgram& operator=(const InstalledProgram&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  /// The crash handler's dump folder.
  std::filesystem::path DumpFolder() const { return root_ / "Bin" / "dump"; }

  /// Starts Bin/tolvane with the arguments and "NAME=value" entries added to the environment.
  /// False when it cannot be started.
  bool Start(const std::vector<std::string>& arguments,
             const std::vector<std::string>& environment = {});
  pid_t Pid() const { return pid_; }

  /// Waits until the start-up trace holds one of the markers: the first found, or empty when the
  /// program ended first or the limit passed.
  std::string WaitForTrace(const std::vector<std::string>& markers, std::chrono::seconds limit);
  /// Waits until the trace holds marker count times, whichever run wrote them (a crash restart
  /// writes into the same trace); false at the limit.
  bool WaitForTraceCount(const std::string& marker, size_t count, std::chrono::seconds limit) const;
  /// Waits for the program's end: its wait status, or -1 when it still ran at the limit.
  int WaitForEnd(std::chrono::seconds limit);
  /// Waits until every process the program started has ended (bounded); false when some were
  /// still running then (they are killed).
  bool WaitForDescendants(std::chrono::seconds limit);
  /// The arguments of a running process the program started whose first argument is
  /// firstArgument (its pid in *pid), waited for at most limit; empty when none came before
  /// the program ended.
  std::vector<std::string> WaitForChild(const std::string& firstArgument,
                                        std::chrono::seconds limit, pid_t* pid);

  std::string Trace() const;
  /// What the program wrote on standard output and standard error.
  std::string Output() const;

 private:
  std::filesystem::path root_;
  std::filesystem::path trace_;
  std::filesystem::path output_;
  pid_t pid_ = -1;
};
