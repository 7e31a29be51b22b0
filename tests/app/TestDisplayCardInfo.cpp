/*
 * Checks that a negative display memory setting gives way to the adapter's megabytes, or to 128
 * when those are 0, and that the amount is read from a DRM sysfs tree, imitated here in a
 * temporary folder.
 */
#include <gtest/gtest.h>

#include "app/DisplayCardInfo.h"
#include "basics/AppSettings.h"
#include "basics/AppTestFolder.h"

namespace {

TEST(DisplayCardInfo, NegativeSettingTakesTheAdapterElseTheFallback) {
  struct {
    int configured;
    std::int64_t adapterMB;
    int result;
  } cases[] = {{-1, 1024, 1024}, {-1, 0, 128},     {-1, 4096, 4096},  // 4 GiB is not "unknown"
               {-1, 2048, 2048}, {512, 1024, 512}, {0, 1024, 0}};
  for (auto c : cases) {
    AppSettings settings;
    settings.DISPLAY_MEMORY = c.configured;
    ApplyAdapterMemory(settings, c.adapterMB);
    EXPECT_EQ(settings.DISPLAY_MEMORY, c.result) << c.configured << " " << c.adapterMB;
  }
}

TEST(DisplayCardInfo, DrmSysfsReportsTheLastCardsVram) {
  AppTestFolder drm;
  // Bytes become megabytes: 536870912 / 1048576 = 512 and 8589934592 / 1048576 = 8192.
  AppTestFolder::WriteFile(drm / "card0/device/mem_info_vram_total", "536870912\n");
  AppTestFolder::WriteFile(drm / "card1/device/mem_info_vram_total", "8589934592\n");
  // A connector's folder, not a card's: taken as the last card, its 1 byte would give 0.
  AppTestFolder::WriteFile(drm / "card1-DP-1/device/mem_info_vram_total", "1\n");
  EXPECT_EQ(QueryDrmAdapterMemoryMB(drm.Path()), 8192);
  AppTestFolder empty;
  EXPECT_EQ(QueryDrmAdapterMemoryMB(empty.Path()), 0);
  EXPECT_EQ(QueryDrmAdapterMemoryMB(empty / "missing"), 0);
}

}  // namespace
