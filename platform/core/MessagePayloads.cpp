/*
 * Keeps one process-wide, mutex-guarded table from message number to drop function; registration
 * fills it, and DropPayload looks a number up there to release what the message carries.
 */
#include "platform/core/MessagePayloads.h"

#include <mutex>
#include <unordered_map>

namespace plat {

namespace {

struct PayloadTable {
  std::mutex mutex;
  std::unordered_map<UINT, PayloadDrop> drops;
};

PayloadTable& Table() {
  static PayloadTable table;
  return table;
}

}  // namespace

bool RegisterPayloadMessage(UINT message, PayloadDrop drop) {
  if (!drop) return false;
  PayloadTable& table = Table();
  std::lock_guard lock(table.mutex);
  const auto [it, added] = table.drops.emplace(message, drop);
  // Repeating a registration with the same function succeeds: emplace keeps the first entry, and
  // drop is compared with that one.
  return added || it->second == drop;
}

void DropPayload(UINT message, WPARAM wParam) {
  if (wParam == 0) return;
  PayloadDrop drop = nullptr;
  {
    PayloadTable& table = Table();
    std::lock_guard lock(table.mutex);
    const auto it = table.drops.find(message);
    if (it == table.drops.end()) return;
    drop = it->second;
  }
  drop(wParam);  // outside the lock: dropping may free things that post messages
}

}  // namespace plat
