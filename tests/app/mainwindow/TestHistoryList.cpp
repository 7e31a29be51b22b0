/*
 * Checks the index rules of a fixed-capacity text list: Add takes indexes from 0 to capacity - 1,
 * Remove only those below the current count, and refused calls report false. Reading a place
 * without an entry gives an empty string.
 */
#include <gtest/gtest.h>

#include "app/mainwindow/HistoryList.h"

TEST(HistoryList, AddRefusesIndexesOutsideTheCapacity) {
  HistoryList list(10);
  struct {
    int index;
    bool accepted;
  } cases[] = {{-1, false}, {0, true}, {9, true}, {10, false}, {11, false}, {1000, false}};
  for (auto c : cases) EXPECT_EQ(list.Add(c.index, L"x"), c.accepted) << c.index;
  // Entries at 0 and 9 count as 2, so the count is not the highest index plus one.
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Entry(10), L"");
}

TEST(HistoryList, CountNeverExceedsCapacity) {
  HistoryList list(3);
  // The indexes run 0, 1, 2, 0, 1, so the last two adds hit places already filled.
  for (int i = 0; i < 5; ++i) list.Add(i % 3, L"e" + std::to_wstring(i));
  EXPECT_EQ(list.Count(), 3);
}

TEST(HistoryList, RemoveMovesLaterEntriesDown) {
  HistoryList list(30);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(list.Add(i, L"e" + std::to_wstring(i)));
  ASSERT_TRUE(list.Remove(1));
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Entry(0), L"e0");
  EXPECT_EQ(list.Entry(1), L"e2");
  EXPECT_EQ(list.Entry(2), L"e3");
  EXPECT_EQ(list.Entry(3), L"");
}

TEST(HistoryList, RemoveOutsideTheCountChangesNothing) {
  HistoryList list(10);
  list.Add(0, L"a");
  list.Add(1, L"b");
  for (int index : {-1, 2, 9, 10, 50}) {
    EXPECT_FALSE(list.Remove(index)) << index;
    EXPECT_EQ(list.Count(), 2) << index;
    EXPECT_EQ(list.Entry(1), L"b") << index;
  }
  // The last entry can go; then the list is empty and refuses further removals.
  EXPECT_TRUE(list.Remove(1));
  EXPECT_TRUE(list.Remove(0));
  EXPECT_FALSE(list.Remove(0));
  EXPECT_EQ(list.Count(), 0);
}
