#pragma once
// Runs an external program from an argument vector (never through a shell) and waits.
#include <filesystem>
#include <string>
#include <vector>

/// Result of RunProgram: started tells whether the program could be started at all.
struct ProgramRunResult {
  bool started = false;
  int exitCode = -1;  ///< exit status; -1 when it died by a signal or did not start
  std::string output;  ///< stdout, when captured
};

/// Starts argv[0] with argv, in workFolder when not empty, stdin and stderr on /dev/null,
/// stdout captured when captureOutput (else /dev/null), and waits without a time limit.
ProgramRunResult RunProgram(const std::vector<std::string>& argv,
                            const std::filesystem::path& workFolder, bool captureOutput);

/// The first executable named `name` on PATH; empty when none.
std::filesystem::path FindOnPath(const std::string& name);
