#include "data/clientlibs/SmbClient.h"

#include "data/clientlibs/ClientLibrary.h"
#include "data/clientlibs/SharedLibrary.h"

namespace {
ClientLibrary<SmbClientApi>& Process() {
  static ClientLibrary<SmbClientApi> library(L"SMB client", kSmbClientLibrary,
                                             &LoadSmbClientApi);
  return library;
}
}  // namespace

std::unique_ptr<const SmbClientApi> LoadSmbClientApi(const char* fileName, std::string& error) {
  auto library = std::make_unique<SharedLibrary>(std::initializer_list<const char*>{fileName});
  auto api = std::make_unique<SmbClientApi>();
  bool complete = library->IsOpen();
#define TOLVANE_SMBCLIENT_RESOLVE(name) complete = complete && library->Resolve(#name, api->name);
  TOLVANE_SMBCLIENT_FUNCTIONS(TOLVANE_SMBCLIENT_RESOLVE)
#undef TOLVANE_SMBCLIENT_RESOLVE
  if (!complete) {
    error = library->Error();
    return nullptr;
  }
  library.release();  // stays loaded for the process (see SharedLibrary.h)
  return api;
}

const SmbClientApi* SmbClient() { return Process().Get(); }
std::wstring SmbClientMissingText() { return Process().MissingText(); }
void UseSmbClientLibraryForTests(const char* fileName) { Process().UseFile(fileName); }
