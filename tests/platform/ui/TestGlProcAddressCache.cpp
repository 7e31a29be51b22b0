// GL entry points asked once per name, from any thread; what the lookup answered, null included.
#include "platform/ui/GlProcAddressCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Checks that the cache calls the lookup it is handed once per name and gives that same answer
// from then on, be it a function or null. Both tests reset the shared counter first, hand in the
// counting lookup and compare the count with the number of distinct names, the second one from
// eight threads at once.
std::atomic<int> lookups{0};

void First() {}
void Second() {}

plat::GlProcAddressCache::Proc CountingLookup(const unsigned char* name) {
  ++lookups;
  const std::string text(reinterpret_cast<const char*>(name));
  if (text == "glFirst") return First;
  if (text == "glSecond") return Second;
  return nullptr;  // a name the driver does not know
}

const unsigned char* Name(const char* text) { return reinterpret_cast<const unsigned char*>(text); }

}  // namespace

TEST(GlProcAddressCache, EachNameIsAskedOnceAndAnsweredAsTheLookupDid) {
  lookups = 0;
  plat::GlProcAddressCache cache;
  const struct {
    const char* name;
    plat::GlProcAddressCache::Proc expected;
  } cases[] = {{"glFirst", First}, {"glSecond", Second}, {"glUnknown", nullptr}};
  for (int round = 0; round < 3; ++round)
    for (const auto& c : cases)
      EXPECT_EQ(cache.Resolve(Name(c.name), CountingLookup), c.expected) << c.name;
  // Three names over three rounds make nine calls but only three lookups, so the null for
  // glUnknown is remembered as well.
  EXPECT_EQ(lookups.load(), 3);
  EXPECT_EQ(cache.Resolve(nullptr, CountingLookup), nullptr);
  // Without a lookup the answer is null even for glFirst, which the rounds above have already
  // resolved.
  EXPECT_EQ(cache.Resolve(Name("glFirst"), nullptr), nullptr);
  EXPECT_EQ(lookups.load(), 3);
}

TEST(GlProcAddressCache, ThreadsAskingAtOnceShareOneLookupPerName) {
  lookups = 0;
  plat::GlProcAddressCache cache;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        if (cache.Resolve(Name("glFirst"), CountingLookup) != First) ++wrong;
        if (cache.Resolve(Name("glSecond"), CountingLookup) != Second) ++wrong;
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(lookups.load(), 2);
}
