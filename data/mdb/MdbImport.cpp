#include "data/mdb/MdbImport.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "data/mdb/MdbReaderExit.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/TextCodec.h"
#include "platform/core/Trace.h"

namespace {

constexpr wchar_t kReaderName[] = L"tolvane-mdbread";
// Names the reader a test built, which lives in no program's folder.
constexpr char kReaderVariable[] = "TOLVANE_MDBREAD";

bool IsProgram(const std::wstring& path) {
  return !path.empty() && ::access(plat::NativePath(path).c_str(), X_OK) == 0;
}

void Trace(const std::wstring& mdbPath, const std::wstring& why) {
  plat::OutputDebugStringW(L"Access import: " + mdbPath + L" " + why);
}

}  // namespace

std::wstring MdbReaderProgram() {
  if (const char* named = std::getenv(kReaderVariable); named && *named) {
    const std::wstring program = plat::WidePath(named);
    return IsProgram(program) ? program : std::wstring();
  }
  // Installed beside the program, and nowhere else.
  if (std::wstring beside = plat::ExecutableFolder() + kReaderName; IsProgram(beside))
    return beside;
  return {};
}

MdbImportResult ImportMdbTables(const std::wstring& mdbPath,
                                const std::vector<std::string>& tableNames,
                                const std::wstring& storePath, MdbKeyNumbers keys,
                                const MdbImportBounds& bounds) {
  const std::wstring program = MdbReaderProgram();
  if (program.empty()) {
    Trace(mdbPath, L"not read: the reader program is missing");
    return MdbImportResult::ReadFailed;
  }
  // The reader ends with this process: it checks that its parent is still the one named.
  std::vector<std::wstring> arguments{
      std::to_wstring(::getpid()), std::to_wstring(bounds.memoryBytes),
      keys == MdbKeyNumbers::NeverReuse ? L"never" : L"next", mdbPath, storePath};
  for (const std::string& table : tableNames) arguments.push_back(plat::Utf8ToWide(table));
  plat::ProcessOptions options;
  options.hidden = true;
  options.endAtTimeout = true;
  const plat::ProcessResult run =
      plat::RunProcess(program, arguments, options, std::max(1, bounds.timeoutMs));
  if (!run.started) {
    Trace(mdbPath, L"not read: the reader program did not start");
    return MdbImportResult::ReadFailed;
  }
  if (!run.finished) {
    // Ended mid-way: its part file is the only thing it may have left.
    std::error_code ignored;
    std::filesystem::remove(plat::NativePath(storePath) + ".part" + std::to_string(run.processId),
                            ignored);
    Trace(mdbPath, L"refused: still being read at the time-out");
    return run.endedAtTimeout ? MdbImportResult::TimedOut : MdbImportResult::ReadFailed;
  }
  switch (run.exitCode) {
    case kMdbReaderOk: return MdbImportResult::Ok;
    case kMdbReaderWriteFailed: return MdbImportResult::WriteFailed;
    case kMdbReaderReadFailed: return MdbImportResult::ReadFailed;
    default:
      // A crash, or the memory limit reached (the allocation aborts).
      Trace(mdbPath, L"refused: the reader ended with " + std::to_wstring(run.exitCode));
      return MdbImportResult::ReadFailed;
  }
}
