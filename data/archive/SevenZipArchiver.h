#pragma once
// Packs and unpacks the project archive with the external 7-Zip program.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Process.h"

/// Result codes of the archiver.
enum class SevenZipResult {
  Ok = 0,
  NotStarted = 1,  ///< the program could not be started
  Failed = 2,      ///< it ran but failed, or left no archive
  Refused = 3,     ///< the archive holds a link or an entry that escapes the folder
  TimedOut = 4,    ///< it was still running when its wait ran out, and was ended
};

class SevenZipArchiver {
 public:
  /// program: the 7-Zip executable (see FindProgram).
  explicit SevenZipArchiver(std::filesystem::path program) : program_(std::move(program)) {}

  /// binFolder/"7z" when executable there, else "7zz" or "7z" on PATH; empty when none.
  static std::filesystem::path FindProgram(const std::filesystem::path& binFolder);

  /// Packs the member files (stored by file name) into a new archive beside `archive` and
  /// replaces `archive` with it only when 7-Zip succeeded; on failure `archive` is untouched.
  [[nodiscard]] SevenZipResult Pack(const std::filesystem::path& archive,
                                    const std::vector<std::filesystem::path>& members) const;

  /// Extracts into the (empty, private) folder `into` the entries whose plain file name
  /// satisfies isExpected; other plain names are skipped. An archive holding a link, an
  /// absolute path or a ".." part is refused whole, and so is anything but a regular file
  /// found in `into` afterwards.
  [[nodiscard]] SevenZipResult Unpack(
      const std::filesystem::path& archive, const std::filesystem::path& into,
      const std::function<bool(const std::string&)>& isExpected) const;

  /// Extracts the whole tree of a password-protected archive ("x -y") into the (empty,
  /// private) folder `into`, the listing and the extraction together waiting at most waitMs
  /// (plat::kWaitForever: no limit). A 7-Zip still running then is ended and the unpack
  /// gives TimedOut. The password goes to 7-Zip's standard input, never on its command line. An
  /// entry that is a link, an absolute path or has a ".." part refuses the archive whole, and so
  /// does anything but a folder or a regular file found afterwards; a '\' in an entry's name
  /// separates folders. The password is never traced.
  [[nodiscard]] SevenZipResult UnpackTree(const std::filesystem::path& archive,
                                          const std::filesystem::path& into,
                                          const std::string& password, int waitMs) const;

  /// Runs the program hidden with these arguments (an argument vector, no shell) and waits
  /// up to waitMs; a program still running then keeps running (its id is in the result).
  [[nodiscard]] plat::ProcessResult Run(const std::vector<std::string>& arguments,
                                        const std::filesystem::path& workFolder = {},
                                        bool captureOutput = false,
                                        int waitMs = plat::kWaitForever) const;

 private:
  /// Run, hidden, with the password on the program's standard input; a program still
  /// running when waitMs ends is ended.
  [[nodiscard]] plat::ProcessResult RunWithPassword(const std::vector<std::string>& arguments,
                                                    const std::filesystem::path& workFolder,
                                                    bool captureOutput, const std::string& password,
                                                    int waitMs) const;

  /// Runs the program hidden with these arguments and the given options besides.
  [[nodiscard]] plat::ProcessResult Launch(const std::vector<std::string>& arguments,
                                           const std::filesystem::path& workFolder,
                                           bool captureOutput, plat::ProcessOptions options,
                                           int waitMs) const;

  std::filesystem::path program_;
};
