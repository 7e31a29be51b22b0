#include "data/archive/PrivateFolder.h"

#include <cstdlib>
#include <string>
#include <system_error>

PrivateFolder::PrivateFolder(const std::filesystem::path& parent) {
  std::string pattern = (parent / ".tolvane-XXXXXX").string();
  if (mkdtemp(pattern.data())) path_ = pattern;
}

PrivateFolder::~PrivateFolder() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}
