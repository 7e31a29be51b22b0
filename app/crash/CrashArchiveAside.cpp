#include "app/crash/CrashArchiveAside.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/crash/RenameWithoutReplacing.h"

namespace {

constexpr size_t kFallbackNameMax = 255;
// Same-second crashes of one plan are rare; past this many taken names something else is wrong.
constexpr int kMaxAttempts = 100;

std::string HashHex(const std::string& text) {
  // FNV-1a: one name gives one mark in every run and build.
  std::uint32_t hash = 2166136261u;
  for (const unsigned char c : text) hash = (hash ^ c) * 16777619u;
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(hash));
  return hex;
}

/// The longest length up to length that ends at a UTF-8 character boundary of text.
size_t CharacterBoundary(const std::string& text, size_t length) {
  // A boundary is at most three continuation bytes back; bytes that are not UTF-8 are cut anywhere.
  for (size_t back = 0; back < 4 && back < length; ++back)
    if ((static_cast<unsigned char>(text[length - back]) & 0xC0) != 0x80) return length - back;
  return length;
}

size_t NameMax(const std::string& folder) {
  const long limit = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<size_t>(limit) : kFallbackNameMax;
}

}  // namespace

std::string CrashAsideName(const std::string& archiveName, const std::string& stamp, size_t nameMax,
                           int attempt) {
  const std::string suffix =
      ".crashed-" + stamp + (attempt > 1 ? "-" + std::to_string(attempt) : std::string());
  if (archiveName.size() + suffix.size() <= nameMax) return archiveName + suffix;
  const std::string mark = "~" + HashHex(archiveName);
  const size_t fixed = mark.size() + suffix.size();
  const size_t keep = nameMax > fixed ? std::min(nameMax - fixed, archiveName.size()) : 0;
  return archiveName.substr(0, CharacterBoundary(archiveName, keep)) + mark + suffix;
}

std::string SetArchiveAside(const std::string& archive, const std::string& stamp) {
  if (archive.empty()) return "none";
  struct stat st {};
  if (stat(archive.c_str(), &st) != 0) return archive + " (no file there)";
  const size_t slash = archive.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string() : archive.substr(0, slash + 1);
  const std::string name = archive.substr(folder.size());
  const size_t nameMax = NameMax(folder);
  int error = EEXIST;
  for (int attempt = 1; attempt <= kMaxAttempts && error == EEXIST; ++attempt) {
    const std::string aside = folder + CrashAsideName(name, stamp, nameMax, attempt);
    error = RenameWithoutReplacing(archive, aside);
    if (error == 0) return "moved to " + aside;
  }
  return archive + " (not moved: " + std::strerror(error) + ")";
}
