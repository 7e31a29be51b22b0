#pragma once
// The program as users have it, laid out in a folder of the test's: Bin/tolvane (the launcher)
// and Bin/tolvane-app, Config/ with the shipped settings (more than one instance allowed) and
// language files, Resource/ with the icons and 3D presets. It runs as a process of its own with
// the start-up trace on, its file associations kept in the folder. The test reaps every process
// the program starts (a child subreaper): a restart is seen, and nothing is left behind.
#include <sys/types.h>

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

  // The waits below have no bound of their own: a sanitized program on a busy machine may take
  // minutes for what must come. Each minute stderr says what is awaited; the test's time-out
  // ends a wait for what never comes.

  /// Waits until the start-up trace holds one of the markers: the first found, or empty when
  /// every process of the program (a crash restart included) has ended without it.
  std::string WaitForTrace(const std::vector<std::string>& markers) const;
  /// Waits until the trace holds marker count times, whichever run wrote them (a crash restart
  /// writes into the same trace); false when every process of the program has ended first.
  bool WaitForTraceCount(const std::string& marker, size_t count) const;
  /// Waits for the program's end: its wait status (-1 when it was reaped before).
  int WaitForEnd();
  /// Waits until every process the program started has ended.
  void WaitForDescendants() const;
  /// The arguments of a running process the program started whose first argument is
  /// firstArgument (its pid in *pid); empty when the program ended first.
  std::vector<std::string> WaitForChild(const std::string& firstArgument, pid_t* pid) const;

  std::string Trace() const;
  /// What the program wrote on standard output and standard error.
  std::string Output() const;

 private:
  std::filesystem::path root_;
  std::filesystem::path trace_;
  std::filesystem::path output_;
  pid_t pid_ = -1;
};
