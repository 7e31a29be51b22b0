/*
 * Drives an external 7-Zip for packing and for two kinds of unpacking, and turns its outcome into
 * a SevenZipResult. Both unpackers list the archive first, refuse it on a link or an escaping
 * path, extract, and then inspect what really landed on disk. Unpack takes chosen plain names
 * only, while UnpackTree takes the whole tree with a password and a shared time limit. Every run
 * passes through Launch, and the target folder should start empty because the final inspection
 * covers everything in it.
 */
#include "data/archive/SevenZipArchiver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <system_error>
#include <utility>

#include "data/archive/PrivateFolder.h"
#include "platform/core/Paths.h"

namespace fs = std::filesystem;

namespace {

/// The first executable named `name` on PATH; empty when none.
fs::path FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  // An unset PATH becomes an empty text, so the loop does not run and the result is empty.
  std::stringstream folders(path ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty()) continue;
    const auto candidate = fs::path(folder) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

struct ListedEntry {
  std::string path;
  std::string attributes;
};

/// Parses the "Path = " / "Attributes = " blocks of "7zz l -slt -ba".
std::vector<ListedEntry> ParseListing(const std::string& listing) {
  // A Path line opens an entry and a later Attributes line fills the newest one; Attributes before
  // the first Path are dropped. The offsets 7 and 13 are the lengths of the two prefixes.
  std::vector<ListedEntry> entries;
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("Path = ", 0) == 0)
      entries.push_back({line.substr(7), {}});
    else if (line.rfind("Attributes = ", 0) == 0 && !entries.empty())
      entries.back().attributes = line.substr(13);
  }
  return entries;
}

bool IsLink(const ListedEntry& e) {
  // Unix mode text follows the Windows attribute letters: "A lrwxrwxrwx".
  const auto blank = e.attributes.find(' ');
  // In "A lrwxrwxrwx" the blank is at 1 and the 'l' at 2. Attributes without a blank carry no mode
  // text and count as no link.
  return blank != std::string::npos && blank + 1 < e.attributes.size() &&
         e.attributes[blank + 1] == 'l';
}

// Both slashes separate parts, whatever the platform. "a/../b", "/a", "C:\a" and an empty path
// escape; "..a/b" does not, since only a part that is exactly ".." counts.
bool Escapes(const std::string& path) {
  if (path.empty() || path[0] == '/' || path[0] == '\\') return true;
  if (path.size() > 1 && path[1] == ':') return true;
  std::string part;
  // The added slash closes the last part, so that "a/.." is caught too.
  for (char c : path + "/") {
    if (c == '/' || c == '\\') {
      if (part == "..") return true;
      part.clear();
    } else {
      part += c;
    }
  }
  return false;
}

}  // namespace

fs::path SevenZipArchiver::FindProgram(const fs::path& binFolder) {
  const fs::path installed = binFolder / "7z";
  // With an empty binFolder the candidate would be a bare "7z" in the current folder, hence the
  // first test.
  if (!binFolder.empty() && access(installed.c_str(), X_OK) == 0) return installed;
  for (const char* name : {"7zz", "7z"})
    if (auto found = FindOnPath(name); !found.empty()) return found;
  return {};
}

plat::ProcessResult SevenZipArchiver::Run(const std::vector<std::string>& arguments,
                                          const fs::path& workFolder, bool captureOutput,
                                          int waitMs) const {
  return Launch(arguments, workFolder, captureOutput, {}, waitMs);
}

plat::ProcessResult SevenZipArchiver::Launch(const std::vector<std::string>& arguments,
                                             const fs::path& workFolder, bool captureOutput,
                                             plat::ProcessOptions options, int waitMs) const {
  std::vector<std::wstring> wide;
  for (const auto& a : arguments) wide.push_back(plat::WidePath(a));
  // These three fields are set here for every run and overwrite what the caller put in options;
  // input and endAtTimeout pass through unchanged.
  options.hidden = true;
  options.captureOutput = captureOutput;
  options.workingFolder = plat::WidePath(workFolder.string());
  return plat::RunProcess(plat::WidePath(program_.string()), wide, options, waitMs);
}

SevenZipResult SevenZipArchiver::Pack(const fs::path& archive,
                                      const std::vector<fs::path>& members) const {
  if (program_.empty()) return SevenZipResult::NotStarted;
  // The work folder lies beside the archive so that the final rename stays within one file system.
  // Being new, it also holds no older archive that the "a" command would add to.
  PrivateFolder work(archive.parent_path());
  if (!work.Valid()) return SevenZipResult::Failed;
  const fs::path fresh = work.Path() / archive.filename();
  // "--" ends the switches, so a file name starting with '-' is not read as one.
  std::vector<std::string> arguments{"a", "-y", "-t7z", "-bd", "--", fresh.string()};
  for (const auto& m : members) arguments.push_back(m.string());
  const auto run = Run(arguments);
  if (!run.started) return SevenZipResult::NotStarted;
  std::error_code ec;
  if (run.exitCode != 0 || !fs::is_regular_file(fresh, ec) || fs::file_size(fresh, ec) == 0)
    return SevenZipResult::Failed;
  // The old archive is replaced only here, in one step, after the new one has proved to be a
  // non-empty file.
  fs::rename(fresh, archive, ec);
  return ec ? SevenZipResult::Failed : SevenZipResult::Ok;
}

SevenZipResult SevenZipArchiver::Unpack(
    const fs::path& archive, const fs::path& into,
    const std::function<bool(const std::string&)>& isExpected) const {
  if (program_.empty()) return SevenZipResult::NotStarted;
  const auto listing = Run({"l", "-slt", "-ba", "--", archive.string()}, {}, true);
  if (!listing.started) return SevenZipResult::NotStarted;
  if (listing.exitCode != 0) return SevenZipResult::Failed;

  std::vector<std::string> wanted;
  for (const auto& entry : ParseListing(listing.output)) {
    // One bad entry refuses the archive before anything is extracted, even if that entry would not
    // have been wanted.
    if (IsLink(entry) || Escapes(entry.path)) return SevenZipResult::Refused;
    const bool plainName = entry.path.find_first_of("/\\") == std::string::npos;
    if (plainName && isExpected(entry.path)) wanted.push_back(entry.path);
  }
  // Without names 7-Zip would extract every entry, so this return is needed. Ok can therefore mean
  // that nothing was extracted, and the caller has to look for the files it needs.
  if (wanted.empty()) return SevenZipResult::Ok;

  // "e" drops folder paths, and "-spd" turns wildcards off so that a name holding '*' matches only
  // itself.
  std::vector<std::string> arguments{
      "e", "-y", "-bd", "-spd", "-o" + into.string(), "--", archive.string()};
  arguments.insert(arguments.end(), wanted.begin(), wanted.end());
  // This run works inside `into`, so both paths should be absolute: a relative one would be
  // resolved from there, unlike in the listing.
  const auto run = Run(arguments, into);
  if (!run.started) return SevenZipResult::NotStarted;
  if (run.exitCode != 0) return SevenZipResult::Failed;

  // Whatever 7-Zip made, only regular files with expected names may be there.
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(into, ec)) {
    // lstat looks at the entry itself; stat would follow a link and report its target as a regular
    // file.
    struct stat st {};
    if (lstat(item.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        !isExpected(item.path().filename().string()))
      return SevenZipResult::Refused;
  }
  return ec ? SevenZipResult::Failed : SevenZipResult::Ok;
}

namespace {

/// Moves every regular file whose name holds '\\' to the folders the name stands for;
/// false when a name escapes the tree or a move fails.
bool SplitBackslashNames(const fs::path& root) {
  // Paths are gathered before any move, because renaming during the walk would change the tree
  // under the iterator.
  std::vector<fs::path> named;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->path().filename().string().find('\\') != std::string::npos) named.push_back(it->path());
  if (ec) return false;
  for (const fs::path& file : named) {
    std::string relative = fs::relative(file, root, ec).string();
    // Checked while the backslashes are still in the name: "a\..\..\b" is one file name on disk
    // but would climb out once split.
    if (ec || Escapes(relative)) return false;
    for (char& c : relative)
      if (c == '\\') c = '/';
    // A file named "lib\a\b.stl" directly in root ends up as root/lib/a/b.stl.
    const fs::path target = root / relative;
    fs::create_directories(target.parent_path(), ec);
    if (ec) return false;
    fs::rename(file, target, ec);
    if (ec) return false;
  }
  return true;
}

/// True when everything below root is a folder or a regular file (no links, no devices).
bool OnlyFoldersAndFiles(const fs::path& root) {
  std::error_code ec;
  // The walk does not descend into linked folders by default, and lstat then reports the link
  // itself, which fails the test.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    struct stat st {};
    if (lstat(it->path().c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
      return false;
  }
  return !ec;
}

}  // namespace

plat::ProcessResult SevenZipArchiver::RunWithPassword(const std::vector<std::string>& arguments,
                                                      const fs::path& workFolder,
                                                      bool captureOutput,
                                                      const std::string& password,
                                                      int waitMs) const {
  plat::ProcessOptions options;
  // Without -p 7-Zip asks for the password on its standard input: a command line can be
  // read by every user of the machine, a pipe cannot.
  options.input = password;
  // Unlike a plain Run, a program still busy when the wait ends is stopped, so it cannot go on
  // writing into the folder.
  options.endAtTimeout = true;
  return Launch(arguments, workFolder, captureOutput, std::move(options), waitMs);
}


SevenZipResult SevenZipArchiver::UnpackTree(const fs::path& archive, const fs::path& into,
                                            const std::string& password, int waitMs) const {
  if (program_.empty()) return SevenZipResult::NotStarted;
  // The listing and the extraction share the wait: either may hang on a damaged archive.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
  // With a limit of 10000 ms and a listing that took 3000, the extraction gets about 7000. Waiting
  // forever bypasses the deadline.
  const auto waitLeft = [&] {
    return waitMs == plat::kWaitForever ? waitMs : plat::MillisecondsLeft(deadline);
  };
  const auto listing =
      RunWithPassword({"l", "-slt", "-ba", "--", archive.string()}, {}, true, password, waitLeft());
  if (!listing.started) return SevenZipResult::NotStarted;
  // Tested ahead of the general failure check, so that a run ended for time is told apart from one
  // that failed.
  if (listing.endedAtTimeout) return SevenZipResult::TimedOut;
  if (!listing.finished || listing.exitCode != 0) return SevenZipResult::Failed;
  for (const auto& entry : ParseListing(listing.output))
    if (IsLink(entry) || Escapes(entry.path)) return SevenZipResult::Refused;

  // Half an extraction is no library: a 7-Zip still running at the time-out is ended and
  // nothing is merged.
  const auto run = RunWithPassword({"x", "-y", "-bd", "-o" + into.string(), "--", archive.string()},
                                   into, false, password, waitLeft());
  if (!run.started) return SevenZipResult::NotStarted;
  if (run.endedAtTimeout) return SevenZipResult::TimedOut;
  if (!run.finished || run.exitCode != 0) return SevenZipResult::Failed;
  // Links must be ruled out before names are split, since creating folders and moving files could
  // otherwise pass through a link to a place outside the tree.
  if (!OnlyFoldersAndFiles(into)) return SevenZipResult::Refused;
  return SplitBackslashNames(into) ? SevenZipResult::Ok : SevenZipResult::Refused;
}
