// The print job's TCP connections: the small pieces of each PDU neither wait for the peer's
// ACK (Nagle) nor hold the peer's next piece back behind a delayed ACK.
#include <gtest/gtest.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmnet/dcmtrans.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "print/dicom/PrintConnection.h"

namespace {

int Option(int socket, int option) {
  int value = -1;
  socklen_t length = sizeof value;
  return getsockopt(socket, IPPROTO_TCP, option, &value, &length) == 0 ? value : -1;
}

// A connected pair of loopback TCP sockets; the client end goes to the connection under test.
struct LoopbackPair {
  LoopbackPair() {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        listen(listener, 1) == 0 &&
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      client = socket(AF_INET, SOCK_STREAM, 0);
      if (connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        server = accept(listener, nullptr, nullptr);
    }
    close(listener);
  }
  ~LoopbackPair() {
    if (server >= 0) close(server);
  }
  int client = -1;  // closed by the connection that takes it
  int server = -1;
};

}  // namespace

TEST(PrintConnection, SendsAndAcknowledgesEachPieceAtOnce) {
  LoopbackPair pair;
  ASSERT_GE(pair.server, 0);
  DicomPrintCancel cancel;
  CancellableTransport transport(cancel);
  std::unique_ptr<DcmTransportConnection> connection(
      transport.createConnection(pair.client, OFFalse));
  EXPECT_EQ(Option(pair.client, TCP_NODELAY), 1) << "Nagle's algorithm is on";

  // Requests that follow replies put the socket into delayed ACKs, as a print job's do.
  char byte = 'x';
  for (int exchange = 0; exchange < 4; ++exchange) {
    ASSERT_EQ(send(pair.server, &byte, 1, 0), 1);
    ASSERT_EQ(connection->read(&byte, 1), 1);
    ASSERT_EQ(connection->write(&byte, 1), 1);
    ASSERT_EQ(recv(pair.server, &byte, 1, 0), 1);
  }
  ASSERT_EQ(send(pair.server, &byte, 1, 0), 1);
  if (Option(pair.client, TCP_QUICKACK) != 0)
    GTEST_SKIP() << "this kernel keeps quick ACKs through an exchange";
  // The next reply is read with quick ACKs.
  ASSERT_EQ(connection->read(&byte, 1), 1);
  EXPECT_EQ(Option(pair.client, TCP_QUICKACK), 1) << "the reply's ACK is delayed";
}
