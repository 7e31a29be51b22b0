/*
 * Ties the SMB function list to one process-wide loader that the public functions share.
 */
#include "data/clientlibs/SmbClient.h"

#include "data/clientlibs/ClientLibrary.h"

namespace {
ClientLibrary<SmbClientApi>& Process() {
  // A function static is built once even when threads race here; opening the library waits for
  // Get().
  static ClientLibrary<SmbClientApi> library(L"SMB client", kSmbClientLibrary, &LoadSmbClientApi);
  return library;
}
}  // namespace

std::unique_ptr<const SmbClientApi> LoadSmbClientApi(const char* fileName, std::string& error) {
  const auto resolveAll = [](SharedLibrary& library, SmbClientApi& api) {
// The trailing && chains the lookups and the final true closes the chain, which stops at the first
// missing function.
#define TOLVANE_RESOLVE(name) library.Resolve(#name, api.name)&&
    return TOLVANE_SMBCLIENT_FUNCTIONS(TOLVANE_RESOLVE) true;
#undef TOLVANE_RESOLVE
  };
  return LoadClientApi<SmbClientApi>(fileName, error, resolveAll);
}

const SmbClientApi* SmbClient() { return Process().Get(); }
std::wstring SmbClientMissingText() { return Process().MissingText(); }
void UseSmbClientLibraryForTests(const char* fileName) { Process().UseFile(fileName); }
