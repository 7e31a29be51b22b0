/*
 * Makes a uniquely named folder with mkdtemp and deletes its tree on destruction; if creation
 * fails, Path() stays empty and nothing is removed.
 */
#include "support/ScratchFolder.h"

#include <cstdlib>
#include <system_error>

ScratchFolder::ScratchFolder(const std::string& prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      (std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / (prefix + "-XXXXXX")).string();
  if (mkdtemp(pattern.data())) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}
