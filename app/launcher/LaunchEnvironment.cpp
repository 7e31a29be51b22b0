/*
 * Builds the GLIBC_TUNABLES value for the started program and later undoes it. SetLaunchTunables
 * saves the user's value in a second variable before replacing it, and RestoreUserTunables in the
 * new process reads that variable back.
 */
#include "app/launcher/LaunchEnvironment.h"

#include <cstdlib>
#include <algorithm>
#include <string_view>

namespace launch {

namespace {

bool Names(std::string_view tunables, std::string_view name) {
  size_t from = 0;
  while (from <= tunables.size()) {
    // The last item has no colon, so the end is the text's size. In "a=1:b=2" the items start at 0
    // and 4, then from becomes 8, past the size 7, and the loop ends.
    const size_t end = std::min(tunables.find(':', from), tunables.size());
    const std::string_view item = tunables.substr(from, end - from);
    if (item.substr(0, item.find('=')) == name) return true;
    from = end + 1;
  }
  return false;
}

}  // namespace

std::string LaunchTunables(const char* userTunables) {
  const std::string_view user = userTunables ? userTunables : "";
  std::string tunables(user);
  for (std::string_view tunable : kLaunchTunables) {
    if (Names(user, tunable.substr(0, tunable.find('=')))) continue;
    if (!tunables.empty()) tunables += ':';
    tunables += tunable;
  }
  return tunables;
}

void SetLaunchTunables() {
  const char* user = std::getenv(kTunablesVariable);
  const std::string saved = user ? std::string("=") + user : std::string();
  // Built before the setenv calls, since user points into the environment they change.
  const std::string tunables = LaunchTunables(user);
  setenv(kSavedTunablesVariable, saved.c_str(), 1);
  setenv(kTunablesVariable, tunables.c_str(), 1);
}

void RestoreUserTunables() {
  const char* saved = std::getenv(kSavedTunablesVariable);
  if (!saved) return;
  if (*saved == '=')
    setenv(kTunablesVariable, saved + 1, 1);
  else
    unsetenv(kTunablesVariable);
  unsetenv(kSavedTunablesVariable);
}

}  // namespace launch
