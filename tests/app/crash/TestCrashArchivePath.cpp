// The project archive the crash handler takes: what was set last, none for an empty or an
// overlong path, and a text that other threads' later settings never change.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/crash/CrashArchivePath.h"

namespace {

TEST(CrashArchivePath, ClaimGivesThePathLastSet) {
  const std::string longest(CrashArchivePath::kRoom - 1, 'a');
  struct {
    const char* name;
    std::vector<std::string> set;
    std::string claimed;
  } cases[] = {
      {"never set", {}, ""},
      {"the last of several", {"/a/first", "/a/second", "/a/third"}, "/a/third"},
      {"emptied", {"/a/first", ""}, ""},
      {"longest kept", {"/a/first", longest}, longest},
      // A cut path could name another file.
      {"too long", {"/a/first", longest + "a"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CrashArchivePath path;
    for (const std::string& p : c.set) path.Set(p);
    EXPECT_EQ(std::string(path.Claim()), c.claimed);
  }
}

TEST(CrashArchivePath, SettingsAfterTheClaimChangeNothing) {
  CrashArchivePath path;
  path.Set("/a/crashed");
  const char* claimed = path.Claim();
  path.Set("/a/later");
  path.Set("/a/latest");
  EXPECT_STREQ(claimed, "/a/crashed");
  EXPECT_STREQ(path.Claim(), "/a/crashed");
}

// Two threads keep setting paths, each one new and of its own length, while the crash takes
// one: the text taken is one of them whole, and it stays so while both threads set more.
TEST(CrashArchivePath, TheClaimedTextStaysWhileOtherThreadsSetNewPaths) {
  constexpr int kThreads = 2;
  constexpr int kSetsAfterClaim = 2000;
  const auto pathOf = [](int thread, int i) {
    return "/plans/" + std::to_string(thread) + "-" + std::to_string(i) + "/" +
           std::string(static_cast<size_t>(i % 97) * 13, 'x') + "/end";
  };
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    CrashArchivePath path;
    std::atomic<bool> claimed{false};
    std::atomic<int> started{0};
    std::vector<std::thread> setters;
    for (int t = 0; t < kThreads; ++t)
      setters.emplace_back([&, t] {
        ++started;
        int afterClaim = 0;
        for (int i = 0; afterClaim < kSetsAfterClaim; ++i) {
          path.Set(pathOf(t, i));
          if (claimed.load()) ++afterClaim;
        }
      });
    while (started.load() < kThreads) std::this_thread::yield();
    const char* text = path.Claim();
    const std::string first = text;
    claimed = true;
    for (std::thread& setter : setters) setter.join();

    EXPECT_EQ(std::string(text), first);
    if (first.empty()) continue;  // claimed before the first setting
    const size_t dash = first.find('-');
    ASSERT_NE(dash, std::string::npos) << first;
    const int thread = std::stoi(first.substr(7, dash - 7));
    const int i = std::stoi(first.substr(dash + 1));
    EXPECT_EQ(first, pathOf(thread, i));
  }
}

}  // namespace
