/*
 * Runs a program through plat::RunProcess and keeps two answers apart: the return value says
 * whether it started, exitCode how it ended. A program that ran and failed therefore still gives
 * true.
 */
#include "data/shell/ShellProcess.h"

#include "platform/core/Process.h"
#include "platform/core/TextCodec.h"
#include "platform/core/Trace.h"

bool RunProcessAndWait(const std::wstring& program, const std::vector<std::wstring>& arguments,
                       const std::wstring& workingFolder, bool hidden, int waitMs, int* exitCode) {
  // Set first, so that a failed start or an expired wait leaves -1.
  if (exitCode) {
    *exitCode = -1;
  }
  std::wstring programPath = program;
  std::vector<std::wstring> programArguments = arguments;
  if (programPath.empty()) {
    if (programArguments.empty()) {
      plat::OutputDebugStringW(L"RunProcessAndWait: no program given");
      return false;
    }
    // With no program, arguments {"7z", "x", "a.zip"} run "7z" with {"x", "a.zip"}.
    programPath = programArguments.front();
    programArguments.erase(programArguments.begin());
  }

  plat::ProcessOptions options;
  options.workingFolder = workingFolder;
  options.hidden = hidden;
  // Any negative wait, not just kInfiniteWait, waits until the end.
  const plat::ProcessResult result = plat::RunProcess(programPath, programArguments, options,
                                                      waitMs < 0 ? plat::kWaitForever : waitMs);
  if (!result.started) {
    plat::OutputDebugStringW(L"RunProcessAndWait: cannot start " + programPath + L" (errno " +
                             std::to_wstring(result.startError) + L")");
    return false;
  }
  if (exitCode && result.finished) {
    *exitCode = result.exitCode;
  }
  return true;
}
