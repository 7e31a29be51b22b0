#pragma once
// An optional client library of the process: loaded by the first call from any thread, then
// kept. When it is missing the features that need it fail with a message that names it, and
// the rest of the program runs on.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "data/clientlibs/SharedLibrary.h"

/// "The <what> library (<file>) is not available: <reason>. Install it to use this feature."
std::wstring MissingClientLibraryText(std::wstring_view what, const std::string& file,
                                      const std::string& reason);
/// Writes that message to the trace.
void TraceMissingClientLibrary(std::wstring_view what, const std::string& file,
                               const std::string& reason);

/// Loads a client's functions from a file with resolveAll(library, api), true when all were
/// found; nullptr with `error` set otherwise. A complete library stays loaded.
template <typename Api, typename ResolveAll>
std::unique_ptr<const Api> LoadClientApi(const char* fileName, std::string& error,
                                         ResolveAll resolveAll) {
  // The library stays loaded after the object goes: SharedLibrary never closes it.
  SharedLibrary library{fileName};
  auto api = std::make_unique<Api>();
  if (!library.IsOpen() || !resolveAll(library, *api)) {
    error = library.Error();
    return nullptr;
  }
  return api;
}

template <typename Api>
class ClientLibrary {
 public:
  /// Loads the functions from a file; nullptr with `error` set when something is missing.
  using Loader = std::unique_ptr<const Api> (*)(const char* fileName, std::string& error);

  ClientLibrary(std::wstring_view what, std::string fileName, Loader load)
      : what_(what), fileName_(std::move(fileName)), load_(load) {}

  const Api* Get() {
    std::call_once(once_, [this] {
      api_ = load_(fileName_.c_str(), error_);
      if (!api_) TraceMissingClientLibrary(what_, fileName_, error_);
    });
    return api_.get();
  }
  std::wstring MissingText() {
    return Get() ? std::wstring() : MissingClientLibraryText(what_, fileName_, error_);
  }
  /// Another file to load (tests); only before the first Get.
  void UseFile(std::string fileName) { fileName_ = std::move(fileName); }

 private:
  std::once_flag once_;
  std::wstring what_;
  std::string fileName_;
  Loader load_;
  std::unique_ptr<const Api> api_;
  std::string error_;
};
