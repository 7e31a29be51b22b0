#include "data/clientlibs/MariaDbClient.h"

#include "data/clientlibs/ClientLibrary.h"
#include "data/clientlibs/SharedLibrary.h"

namespace {
ClientLibrary<MariaDbApi>& Process() {
  static ClientLibrary<MariaDbApi> library(L"MariaDB client", kMariaDbClientLibrary,
                                           &LoadMariaDbApi);
  return library;
}
}  // namespace

std::unique_ptr<const MariaDbApi> LoadMariaDbApi(const char* fileName, std::string& error) {
  auto library = std::make_unique<SharedLibrary>(std::initializer_list<const char*>{fileName});
  auto api = std::make_unique<MariaDbApi>();
  bool complete = library->IsOpen();
#define TOLVANE_MARIADB_RESOLVE(name) complete = complete && library->Resolve(#name, api->name);
  TOLVANE_MARIADB_FUNCTIONS(TOLVANE_MARIADB_RESOLVE)
#undef TOLVANE_MARIADB_RESOLVE
  if (!complete) {
    error = library->Error();
    return nullptr;
  }
  library.release();  // stays loaded for the process (see SharedLibrary.h)
  return api;
}

const MariaDbApi* MariaDbClient() { return Process().Get(); }
std::wstring MariaDbClientMissingText() { return Process().MissingText(); }
void UseMariaDbClientLibraryForTests(const char* fileName) { Process().UseFile(fileName); }
