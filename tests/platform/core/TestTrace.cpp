#include "platform/core/Trace.h"

#include "platform/core/TextCodec.h"
#include "platform/core/TempFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using namespace plat;

TEST(Trace, LinesOfManyThreadsStayWhole) {
  TempFolder folder;
  ASSERT_TRUE(SetTraceLogFile(Utf8ToWide(folder.File("trace.log"))));
  SetTraceToStderr(false);
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([t] {
      for (int i = 0; i < 200; ++i)
        OutputDebugStringW(L"thread " + std::to_wstring(t) + L" line " + std::to_wstring(i) +
                           L" \u914D\u7F6E");
    });
  for (auto& writer : writers) writer.join();
  OutputDebugStringW(L"ends with a break\n");
  TraceUtf8("utf-8 \xE4\xB8\x80");
  ASSERT_TRUE(SetTraceLogFile(L""));
  SetTraceToStderr(true);

  std::istringstream lines(folder.Read("trace.log"));
  std::set<std::string> seen;
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    seen.insert(line);
  }
  EXPECT_EQ(count, 802);
  EXPECT_EQ(seen.size(), 802u);
  EXPECT_TRUE(seen.count("thread 3 line 199 \xE9\x85\x8D\xE7\xBD\xAE"));
  EXPECT_TRUE(seen.count("ends with a break"));
  EXPECT_TRUE(seen.count("utf-8 \xE4\xB8\x80"));
}

TEST(Trace, UnwritableLogFileIsRefused) {
  EXPECT_FALSE(SetTraceLogFile(L"/no/such/folder/trace.log"));
  OutputDebugStringW(L"still traced to stderr");
}

}  // namespace
