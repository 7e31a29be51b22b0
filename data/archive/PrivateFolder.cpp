/*
 * Sweeps leftover folders by the prefix the constructor gives new ones.
 */
#include "data/archive/PrivateFolder.h"

int PrivateFolder::RemoveAbandoned(const std::filesystem::path& parent) {
  return plat::RemoveAbandonedFolders(parent, kPrefix);
}
