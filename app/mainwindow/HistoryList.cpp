/*
 * Edits a vector whose size is fixed at construction: names are overwritten, shifted or cleared,
 * and the storage never grows.
 */
#include "app/mainwindow/HistoryList.h"

#include <algorithm>

std::wstring HistoryList::Entry(int index) const {
  if (index < 0 || index >= Capacity()) return {};
  return entries_[index];
}

bool HistoryList::Add(int index, const std::wstring& name) {
  if (index < 0 || index >= Capacity()) return false;
  entries_[index] = name;
  count_ = std::min(count_ + 1, Capacity());
  return true;
}

bool HistoryList::Remove(int index) {
  if (index < 0 || index >= count_) return false;
  // With four entries, removing index 1 moves 2 and 3 down, then clears slot 3.
  std::move(entries_.begin() + index + 1, entries_.begin() + count_, entries_.begin() + index);
  entries_[count_ - 1].clear();
  --count_;
  return true;
}
