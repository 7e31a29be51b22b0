#pragma once
// Running another program (the 7-Zip command-line program) and waiting for it.
#include <string>
#include <vector>

/// Wait time meaning "until the program ends".
constexpr int kInfiniteWait = -1;

/// Starts program with arguments (argv[1..]; never through a shell). An empty program makes
/// the first argument the program. workingFolder empty: the caller's. hidden: no terminal.
/// Waits up to waitMs (kInfiniteWait: until it ends; 0: no wait). Returns false only when the
/// program could not be started (a missing program fails at once). exitCode, when given,
/// receives the exit status of a program that ended within the wait, else -1.
[[nodiscard]] bool RunProcessAndWait(const std::wstring& program,
                                     const std::vector<std::wstring>& arguments,
                                     const std::wstring& workingFolder, bool hidden, int waitMs,
                                     int* exitCode = nullptr);
