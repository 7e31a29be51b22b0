#pragma once
// Moves the test process into a network namespace of its own with only the loopback device
// up, so that servers binding every interface (dcmprscp) can run without reaching any
// network. Call it before the process starts threads.
#include <string>
#include <vector>

/// True when the process now has its own network namespace with loopback up (done once per
/// process); false with the reason when namespaces are refused here.
bool EnterPrivateNetwork(std::string* reason);

/// A TCP socket of this network namespace, as /proc/self/net/tcp and tcp6 list it.
struct TcpSocket {
  int localPort = 0;
  int remotePort = 0;   ///< 0 for a listening socket
  int state = 0;        ///< the kernel's TCP state number (TcpState)
  unsigned long unread = 0;  ///< bytes received and not read yet
};
enum TcpState { kTcpEstablished = 1, kTcpSynSent = 2, kTcpListen = 10 };
std::vector<TcpSocket> TcpSockets();
/// Connections begun in this network namespace so far (its TCP ActiveOpens): every connect,
/// answered or not; -1 when the counter cannot be read.
long TcpConnectionsBegun();
