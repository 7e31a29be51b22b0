/*
 * Copies the packaged Access database into the test's folder and unpacks the copy with gzip, so
 * the installed original stays untouched.
 */
#include "support/AccessFixture.h"

#include "platform/core/Process.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kAccessFixture =
    "/usr/share/doc/fp-units-db/3.2.2/examples/odbc/testodbc.mdb.gz";
}

fs::path UnpackAccessFixture(const fs::path& folder, const std::string& name) {
  if (!fs::exists(kAccessFixture)) return {};
  const fs::path packed = folder / (name + ".gz");
  fs::copy_file(kAccessFixture, packed, fs::copy_options::overwrite_existing);
  plat::ProcessOptions options;
  options.hidden = true;
  // -d drops the suffix, so a.mdb.gz becomes a.mdb; -f replaces a file left from an earlier call.
  const plat::ProcessResult run = plat::RunProcess(L"gzip", {L"-df", packed.wstring()}, options);
  if (!run.finished || run.exitCode != 0) return {};
  return folder / name;
}
