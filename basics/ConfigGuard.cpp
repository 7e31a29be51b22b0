/*
 * Keeps a configuration file recoverable through dated copies in its own folder. GuardConfigFile
 * first repairs the file if it is missing or damaged, then saves today's copy, then deletes old
 * ones. The date is passed in, so names and age limits follow from the caller's day. Errors land
 * in an error_code that no caller sees.
 */
#include "basics/ConfigGuard.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/core/Trace.h"

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

constexpr int kRestoreDays = 30;     // a restore looks back 1..30 days
constexpr int kDeleteFirstDay = 30;  // backups 30..395 days old are removed
constexpr int kDeleteLastDay = 395;

// Going through sys_days makes the subtraction cross months and leap days: 1 March 2024 less 1 day
// is 29 February 2024.
year_month_day DaysBefore(year_month_day today, int days) {
  return year_month_day{sys_days{today} - std::chrono::days{days}};
}

void MakeOwnerOnly(const fs::path& file) {
  std::error_code ec;
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace,
                  ec);
}

/// Copies the newest sound backup of the days 1..30 before today to `file`; true on success.
/// A damaged backup (kept on a day the file was already damaged) is passed over.
bool RestoreFromBackup(const fs::path& file, year_month_day today, bool overwrite) {
  for (int n = 1; n <= kRestoreDays; ++n) {
    const fs::path backup = ConfigBackupPath(file, DaysBefore(today, n));
    plat::TraceUtf8(backup.string());
    std::error_code ec;
    if (!fs::is_regular_file(backup, ec) || IsConfigFileDamaged(backup)) continue;
    // Without the overwrite option copy_file fails when the target exists, so a file that appeared
    // in the meantime is kept.
    const auto option = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
    // A failed copy does not end the search; the next older day is tried.
    if (fs::copy_file(backup, file, option, ec) && !ec) {
      MakeOwnerOnly(file);
      return true;
    }
  }
  return false;
}

}  // namespace

fs::path ConfigBackupPath(const fs::path& file, year_month_day date) {
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, "_%04d%02d%02d.cfg", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  // The name before its last '.', or the whole name when it has none.
  const std::string name = file.filename().string();
  // Only the last dot counts: "a.b.cfg" on 5 March 2024 gives "a.b_20240305.cfg".
  const auto dot = name.rfind('.');
  const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  return file.parent_path() / (base + suffix);
}

bool IsConfigFileDamaged(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::size_t length = 0;
  std::size_t nonZero = 0;
  char buffer[65536];
  // The last, partly filled block makes read() fail, yet gcount() is above 0, so its bytes are
  // still counted.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    const auto got = static_cast<std::size_t>(in.gcount());
    length += got;
    for (std::size_t i = 0; i < got; ++i) nonZero += buffer[i] != 0;
  }
  // Of 100 bytes, 24 non-zero ones mean damaged and 25 mean sound. For an empty file 0 < 0 is
  // false.
  return static_cast<double>(nonZero) < 0.25 * static_cast<double>(length);
}

void GuardConfigFile(const fs::path& file, bool writeDailyBackup, year_month_day today) {
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    RestoreFromBackup(file, today, false);
  } else if (IsConfigFileDamaged(file)) {
    RestoreFromBackup(file, today, true);
  }
  if (!writeDailyBackup) return;

  const fs::path todayBackup = ConfigBackupPath(file, today);
  // An existing copy is left alone, so it holds the state of the day's first guarded run,
  // including a restore made just above.
  if (fs::is_regular_file(file, ec) && !fs::exists(todayBackup, ec)) {
    if (fs::copy_file(file, todayBackup, fs::copy_options::none, ec) && !ec)
      MakeOwnerOnly(todayBackup);
  }
  // Day 30 is also the last day a restore may use, so this loop has to stay after the restore.
  for (int n = kDeleteFirstDay; n <= kDeleteLastDay; ++n)
    fs::remove(ConfigBackupPath(file, DaysBefore(today, n)), ec);
}

year_month_day LocalToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0: 124 and 2 become March 2024.
  return year_month_day{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
                        day{static_cast<unsigned>(local.tm_mday)}};
}
