/*
 * Checks that one thread can take the volume lock twice, while another thread gets it only after
 * the outer guard has gone.
 */
#include "platform/core/VolumeLock.h"

#include <gtest/gtest.h>

#include <future>

namespace {

using namespace plat;

bool OtherThreadCanLock() {
  // The owner's own try_lock would succeed, so the probe needs another thread.
  return std::async(std::launch::async,
                    [] {
                      if (!VolumeLock().try_lock()) return false;
                      VolumeLock().unlock();
                      return true;
                    })
      .get();
}

TEST(VolumeLock, RecursiveOnOneThreadExclusiveAcrossThreads) {
  {
    VolumeLockGuard outer;
    {
      VolumeLockGuard inner;  // the pipeline code re-enters while holding it
      EXPECT_FALSE(OtherThreadCanLock());
    }
    EXPECT_FALSE(OtherThreadCanLock());
  }
  EXPECT_TRUE(OtherThreadCanLock());
}

}  // namespace
