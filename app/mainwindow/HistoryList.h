#pragma once
// The drop-down history list of a tool button: a fixed number of named entries and the
// count of those in use.
#include <string>
#include <vector>

class HistoryList {
 public:
  /// capacity: 10 for pan curves and nerves, 30 for implants.
  explicit HistoryList(int capacity) : entries_(capacity) {}

  int Capacity() const { return static_cast<int>(entries_.size()); }
  int Count() const { return count_; }
  /// The entry's name; empty outside the list.
  std::wstring Entry(int index) const;

  /// Names entry index and counts it. Refused (false, nothing changes) for a negative
  /// index or one at or beyond the capacity.
  bool Add(int index, const std::wstring& name);
  /// Removes entry index and moves the entries behind it down by one. Refused (false,
  /// nothing changes) unless 0 <= index < Count().
  bool Remove(int index);

 private:
  std::vector<std::wstring> entries_;
  int count_ = 0;
};
