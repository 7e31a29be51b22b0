/*
 * Keeps one loader for the whole process, which the public functions at the end share.
 */
#include "data/clientlibs/MariaDbClient.h"

#include "data/clientlibs/ClientLibrary.h"

namespace {
ClientLibrary<MariaDbApi>& Process() {
  // Construction only stores the names and the loader; the library is opened by the first Get().
  static ClientLibrary<MariaDbApi> library(L"MariaDB client", kMariaDbClientLibrary,
                                           &LoadMariaDbApi);
  return library;
}
}  // namespace

std::unique_ptr<const MariaDbApi> LoadMariaDbApi(const char* fileName, std::string& error) {
  return LoadClientApi<MariaDbApi>(fileName, error, [](SharedLibrary& library, MariaDbApi& api) {
// Each name becomes a Resolve call joined by &&, so the first missing function ends the chain and
// its error is the one reported.
#define TOLVANE_RESOLVE(name) library.Resolve(#name, api.name)&&
    return TOLVANE_MARIADB_FUNCTIONS(TOLVANE_RESOLVE) true;
#undef TOLVANE_RESOLVE
  });
}

const MariaDbApi* MariaDbClient() { return Process().Get(); }
std::wstring MariaDbClientMissingText() { return Process().MissingText(); }
void UseMariaDbClientLibraryForTests(const char* fileName) { Process().UseFile(fileName); }
