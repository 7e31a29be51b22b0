/*
 * Checks GuardConfigFile, which restores a missing or damaged configuration file from a dated
 * backup beside it and, if its second argument is true, also makes the day's backup and deletes
 * old ones. Today is passed in as a fixed date and backups are named by their age in days, so
 * limits can be tested to the exact day.
 */
#include <gtest/gtest.h>

#include "basics/AppTestFolder.h"
#include "basics/ConfigGuard.h"
#include "platform/core/Trace.h"

#include <sstream>

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

constexpr year_month_day kToday{year{2020}, month{3}, day{5}};

// Goes through sys_days so that month ends come out right: 5 days before 5 March 2020 is 29
// February.
year_month_day DaysAgo(int n) { return year_month_day{sys_days{kToday} - days{n}}; }

class ConfigGuardTest : public ::testing::Test {
 protected:
  fs::path Config() const { return folder_ / "Tolvane.cfg"; }
  fs::path Backup(int daysAgo) const { return ConfigBackupPath(Config(), DaysAgo(daysAgo)); }
  void WriteBackup(int daysAgo, const std::string& text) {
    AppTestFolder::WriteFile(Backup(daysAgo), text);
  }
  AppTestFolder folder_;
};

// The date goes before the last dot only, so an earlier dot stays part of the name.
TEST_F(ConfigGuardTest, BackupNameKeepsFolderAndNameBeforeLastDot) {
  EXPECT_EQ(ConfigBackupPath("/x/Config/Tolvane.cfg", kToday),
            fs::path("/x/Config/Tolvane_20200305.cfg"));
  EXPECT_EQ(ConfigBackupPath("/x/params.v2.cfg", kToday), fs::path("/x/params.v2_20200305.cfg"));
}

// The newest backup wins, so ages 3 and 7 restore "day3". Age 30 is still accepted and 31 is not.
TEST_F(ConfigGuardTest, MissingFileIsRestoredFromNewestBackupWithinThirtyDays) {
  struct Case {
    std::vector<int> backupDays;  // days ago, content "day<N>"
    std::string restored;         // empty: the file stays missing
  } cases[] = {
      {{1}, "day1"}, {{3, 7}, "day3"}, {{30}, "day30"},
      {{31}, ""},    {{0}, ""},  // today's own backup is never used for a restore
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps one case's backups and restored file out of the next.
    AppTestFolder local;
    const fs::path cfg = local / "Tolvane.cfg";
    for (int n : c.backupDays)
      AppTestFolder::WriteFile(ConfigBackupPath(cfg, DaysAgo(n)), "day" + std::to_string(n));
    GuardConfigFile(cfg, false, kToday);
    if (c.restored.empty()) {
      EXPECT_FALSE(fs::exists(cfg)) << c.backupDays[0];
    } else {
      EXPECT_EQ(AppTestFolder::ReadFile(cfg), c.restored) << c.backupDays[0];
      // The restored file may hold the share password.
      EXPECT_EQ(fs::status(cfg).permissions() & (fs::perms::group_all | fs::perms::others_all),
                fs::perms::none);
    }
  }
}

TEST_F(ConfigGuardTest, RestoreTracesEveryBackupNameItTries) {
  WriteBackup(3, "day3");
  const fs::path log = folder_ / "trace.log";
  ASSERT_TRUE(plat::SetTraceLogFile(log.wstring()));
  GuardConfigFile(Config(), false, kToday);
  (void)plat::SetTraceLogFile(L"");
  std::vector<std::string> lines;
  std::istringstream in(AppTestFolder::ReadFile(log));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Names are tried from yesterday backwards, one line each, and the search ends at the first that
  // can be restored. With a backup 3 days old, no fourth name appears.
  const std::vector<std::string> expected = {Backup(1).string(), Backup(2).string(),
                                             Backup(3).string()};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(AppTestFolder::ReadFile(Config()), "day3");
}

// The limit is strict: 24 non-zero bytes of 100 mean damaged, while exactly 25 leave the file
// alone.
TEST_F(ConfigGuardTest, DamagedFileIsReplacedWhenLessThanAQuarterIsNonZero) {
  struct Case {
    int nonZeroOf100;
    bool replaced;
  } cases[] = {{20, true}, {24, true}, {25, false}, {100, false}};
  for (const Case& c : cases) {
    AppTestFolder local;
    const fs::path cfg = local / "Tolvane.cfg";
    std::string bytes(100, '\0');
    for (int i = 0; i < c.nonZeroOf100; ++i) bytes[i] = 'a';
    AppTestFolder::WriteFile(cfg, bytes);
    AppTestFolder::WriteFile(ConfigBackupPath(cfg, DaysAgo(2)), "good");
    GuardConfigFile(cfg, false, kToday);
    EXPECT_EQ(AppTestFolder::ReadFile(cfg) == "good", c.replaced) << c.nonZeroOf100;
  }
}

// An empty file has no non-zero bytes either, yet it must not count as damaged, so the available
// backup stays unused.
TEST_F(ConfigGuardTest, EmptyFileIsSound) {
  AppTestFolder::WriteFile(Config(), "");
  WriteBackup(1, "backup");
  GuardConfigFile(Config(), false, kToday);
  EXPECT_EQ(AppTestFolder::ReadFile(Config()), "");
}

// Backups face a soundness check too, so one made only of zero bytes does not end the search.
TEST_F(ConfigGuardTest, DamagedBackupIsPassedOverForAnOlderSoundOne) {
  WriteBackup(1, std::string(40, '\0'));
  WriteBackup(2, "sound");
  GuardConfigFile(Config(), false, kToday);
  EXPECT_EQ(AppTestFolder::ReadFile(Config()), "sound");
}

// A later guard on the same day must not overwrite the backup, which therefore holds the day's
// first state, "first".
TEST_F(ConfigGuardTest, FirstGuardOfTheDayKeepsTodaysBackup) {
  AppTestFolder::WriteFile(Config(), "first");
  GuardConfigFile(Config(), true, kToday);
  AppTestFolder::WriteFile(Config(), "second");
  GuardConfigFile(Config(), true, kToday);
  EXPECT_EQ(AppTestFolder::ReadFile(Backup(0)), "first");
  const auto perms = fs::status(Backup(0)).permissions();
  EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

// Deletion covers a window of ages, here from 30 to 395 days. Younger backups are kept, and so are
// those of 396 days or more.
TEST_F(ConfigGuardTest, OldBackupsAreDeletedByAge) {
  struct Case {
    int daysAgo;
    bool kept;
  } cases[] = {{1, true},    {29, true},  {30, false}, {200, false},
               {395, false}, {396, true}, {800, true}};
  AppTestFolder::WriteFile(Config(), "cfg");
  for (const Case& c : cases) WriteBackup(c.daysAgo, "old");
  GuardConfigFile(Config(), true, kToday);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(Backup(c.daysAgo)), c.kept) << c.daysAgo;
}

TEST_F(ConfigGuardTest, WithoutDailyBackupNothingIsWrittenOrDeleted) {
  AppTestFolder::WriteFile(Config(), "cfg");
  // An age of 100 days lies inside the deletion window, so this backup would go if the second
  // argument were true.
  WriteBackup(100, "old");
  GuardConfigFile(Config(), false, kToday);
  EXPECT_FALSE(fs::exists(Backup(0)));
  EXPECT_TRUE(fs::exists(Backup(100)));
}

}  // namespace
