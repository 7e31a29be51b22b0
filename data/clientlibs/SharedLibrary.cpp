/*
 * Opens the first loadable file of a list and looks up its symbols, keeping the loader's text for
 * failures.
 */
#include "data/clientlibs/SharedLibrary.h"

#include <dlfcn.h>

SharedLibrary::SharedLibrary(std::initializer_list<const char*> fileNames) {
  for (const char* name : fileNames) {
    if (fileName_.empty()) fileName_ = name;
    // Drops any older loader error, so the text read below belongs to this attempt.
    dlerror();
    handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (handle_) {
      fileName_ = name;
      error_.clear();
      return;
    }
    // Keeps the first failure, matching the name in fileName_.
    if (error_.empty()) {
      const char* why = dlerror();
      error_ = why ? why : std::string(name) + ": cannot be loaded";
    }
  }
}

void* SharedLibrary::Symbol(const char* name) {
  if (!handle_) return nullptr;
  dlerror();
  void* symbol = dlsym(handle_, name);
  if (!symbol) {
    const char* why = dlerror();
    error_ = why ? why : fileName_ + ": no function " + name;
  }
  return symbol;
}
