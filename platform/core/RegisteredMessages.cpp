/*
 * Hands out message numbers from one process-wide table, keyed by the name in ASCII lower case.
 */
#include "platform/core/RegisteredMessages.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace plat {

UINT RegisterWindowMessage(std::wstring_view name) {
  if (name.empty()) return 0;
  static std::mutex mutex;
  static std::unordered_map<std::wstring, UINT> numbers;
  static UINT next = 0xC000;
  std::wstring key(name);
  for (auto& c : key)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
  std::lock_guard lock(mutex);
  auto it = numbers.find(key);
  if (it != numbers.end()) return it->second;
  // The table is searched first, so known names keep their numbers after the range is used up.
  if (next > 0xFFFF) return 0;
  return numbers[key] = next++;
}

}  // namespace plat
