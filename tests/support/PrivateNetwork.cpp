/*
 * Isolates the process in a network namespace with a working loopback device and reads the
 * kernel's tables under /proc/self/net to report TCP activity there. EnterPrivateNetwork tries a
 * plain unshare, falls back to a user namespace, then brings lo up. The two readers describe
 * whatever namespace the process is in, so they are confined to the test's own traffic only after
 * that call has succeeded.
 */
#include "support/PrivateNetwork.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// The flush hands the buffered text to the kernel, so a write that /proc refuses shows in the
// result.
bool WriteFile(const char* path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  return static_cast<bool>(out.flush());
}

// Without the right to make a network namespace, a user namespace (where we are root)
// can hold one.
bool UnshareAsUser(std::string* reason) {
  // Both ids are read before unshare, because inside the new user namespace they appear as the
  // overflow id until the maps are written.
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
    *reason = std::string("unshare(CLONE_NEWUSER | CLONE_NEWNET): ") + std::strerror(errno);
    return false;
  }
  // The kernel accepts gid_map from an unprivileged process only once setgroups is denied, so this
  // write comes first.
  WriteFile("/proc/self/setgroups", "deny");
  if (!WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
      !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n")) {
    *reason = "cannot map the user into the new user namespace";
    return false;
  }
  return true;
}

bool LoopbackUp(std::string* reason) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *reason = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
  if (up) {
    // SIOCSIFFLAGS replaces the whole set, so IFF_UP is added to the flags just read.
    request.ifr_flags |= IFF_UP;
    up = ioctl(fd, SIOCSIFFLAGS, &request) == 0;
  }
  if (!up) *reason = std::string("cannot set lo up: ") + std::strerror(errno);
  close(fd);
  return up;
}

}  // namespace

bool EnterPrivateNetwork(std::string* reason) {
  static std::string failure;
  // The initialiser runs on the first call only; later calls return the same result and reason
  // without another unshare.
  static const bool entered = [] {
    if (unshare(CLONE_NEWNET) != 0) {
      const std::string direct = std::string("unshare(CLONE_NEWNET): ") + std::strerror(errno);
      std::string second;
      if (!UnshareAsUser(&second)) {
        failure = direct + "; " + second;
        return false;
      }
    }
    return LoopbackUp(&failure);
  }();
  if (reason) *reason = failure;
  return entered;
}

namespace {

// The port of an address as the tables write it ("0100007F:2715"), hexadecimal.
int PortOf(const std::string& address) {
  const auto colon = address.rfind(':');
  // "0100007F:2715" gives 0x2715 = 10005; text without a colon gives 0.
  return colon == std::string::npos ? 0 : std::stoi(address.substr(colon + 1), nullptr, 16);
}

}  // namespace

std::vector<TcpSocket> TcpSockets() {
  std::vector<TcpSocket> sockets;
  for (const char* table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // the column names
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues;
      if (!(fields >> slot >> local >> remote >> state >> queues)) continue;
      TcpSocket socket;
      socket.localPort = PortOf(local);
      socket.remotePort = PortOf(remote);
      socket.state = std::stoi(state, nullptr, 16);
      // The field holds the send queue, a colon and the receive queue in hexadecimal:
      // 00000000:0000000A gives 10.
      socket.unread = std::stoul(queues.substr(queues.find(':') + 1), nullptr, 16);
      sockets.push_back(socket);
    }
  }
  return sockets;
}

long TcpConnectionsBegun() {
  // Two "Tcp:" lines: the counters' names, then their values.
  std::ifstream in("/proc/self/net/snmp");
  std::string names, values;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Tcp:", 0) != 0) continue;
    if (names.empty()) {
      names = line;
    } else {
      values = line;
      break;
    }
  }
  // Names and values are read in step, so a value is found by its name's position, whatever other
  // counters the kernel lists.
  std::istringstream name(names), value(values);
  for (std::string n, v; name >> n && value >> v;)
    if (n == "ActiveOpens") return std::stol(v);
  return -1;
}
