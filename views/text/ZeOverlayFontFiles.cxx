/*
 * Finds the font files for overlay text by probing fixed places on disk. OverlayFontFileName gives
 * the name that ResolveOverlayFontFile turns into a path, and that path then goes to
 * OverlayFallbackFontFile. Nothing is cached, so each call looks at the disk again.
 */
#include "views/text/ZeOverlayFontFiles.h"

#include <filesystem>
#include <initializer_list>
#include <system_error>

namespace {

const char* const kKaitiGb = "/usr/share/fonts/truetype/arphic-gkai00mp/gkai00mp.ttf";
const char* const kUKai = "/usr/share/fonts/truetype/arphic/ukai.ttc";
const char* const kLiberationSans =
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

bool IsRegularFile(const std::string& path) {
  // The error_code overload reports an unreadable path as false instead of throwing.
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// The order of the candidates is the order of preference.
std::string FirstExisting(std::initializer_list<const char*> candidates) {
  for (const char* candidate : candidates) {
    if (IsRegularFile(candidate)) {
      return candidate;
    }
  }
  return {};
}

}  // namespace

std::string OverlayFontFileName(int languageIndex) {
  return languageIndex == 0 ? "simfang.ttf" : "arial.ttf";
}

std::string ResolveOverlayFontFile(const std::string& fileName, const std::string& installRoot) {
  // An empty root would give a path relative to the working directory, so it is skipped.
  if (!installRoot.empty()) {
    const std::string shipped = (std::filesystem::path(installRoot) / "Fonts" / fileName).string();
    if (IsRegularFile(shipped)) {
      return shipped;
    }
  }
  if (fileName == "simfang.ttf") {
    return FirstExisting({kKaitiGb, kUKai});
  }
  if (fileName == "arial.ttf") {
    return FirstExisting({kLiberationSans});
  }
  return {};
}

std::string OverlayFallbackFontFile(const std::string& primaryPath) {
  std::string fallback = FirstExisting({kUKai, kKaitiGb});
  // Paths are compared as text, so primaryPath should be the string ResolveOverlayFontFile
  // returned.
  return fallback == primaryPath ? std::string() : fallback;
}
