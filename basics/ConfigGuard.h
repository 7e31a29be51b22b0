#pragma once
// The guard of a configuration file: restore a missing or damaged file from the dated
// daily backups beside it, keep today's backup and remove old ones.
#include <chrono>
#include <filesystem>

/// Backup name for a date: "<folder>/<name before the last '.'>_YYYYMMDD.cfg".
std::filesystem::path ConfigBackupPath(const std::filesystem::path& file,
                                       std::chrono::year_month_day date);

/// True when fewer than a quarter of the file's bytes are non-zero (an empty file is sound).
/// A file that cannot be read is not called damaged.
bool IsConfigFileDamaged(const std::filesystem::path& file);

/// Runs the guard for `file` as if the local date were `today`:
/// 1. missing file: copy the newest sound backup of the 30 days before today to it;
/// 2. damaged file: overwrite it with the newest sound backup of those days;
///    each backup name tried is traced, newest first;
/// 3. with writeDailyBackup: copy the file to today's backup unless that exists, then delete
///    the backups dated 30 to 395 days ago.
/// Failures are ignored. Files created here are readable by the owner only.
void GuardConfigFile(const std::filesystem::path& file, bool writeDailyBackup,
                     std::chrono::year_month_day today);

/// Today's date on the local clock.
std::chrono::year_month_day LocalToday();
