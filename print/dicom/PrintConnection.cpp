#include "print/dicom/PrintConnection.h"

#include <dcmtk/dcmnet/dcmtrans.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

// DCMTK writes every PDU in pieces (PDU and PDV header, then the rest), and so does the
// printer. With Nagle's algorithm a piece waits for the ACK of the one before, which the
// other side delays by 40 ms; each request and each reply would wait so. Our pieces go at
// once, and what the printer sends is acknowledged at once so that its next piece goes.
class CancellableConnection : public DcmTCPConnection {
 public:
  CancellableConnection(DcmNativeSocketType socket, DicomPrintCancel& cancel)
      : DcmTCPConnection(socket), socket_(socket), cancel_(cancel) {
    SetOption(TCP_NODELAY);
    cancel_.Attach(socket_);
  }
  ~CancellableConnection() override { cancel_.Detach(socket_); }
  ssize_t read(void* buffer, size_t bytes) override {
    // The kernel goes back to delayed ACKs once it sees a reply follow a read; so before each.
    SetOption(TCP_QUICKACK);
    return ::recv(socket_, buffer, bytes, 0);
  }
  ssize_t write(void* buffer, size_t bytes) override {
    return ::send(socket_, buffer, bytes, MSG_NOSIGNAL);
  }
  void close() override {
    cancel_.Detach(socket_);
    DcmTCPConnection::close();
  }
  void closeTransportConnection() override {
    cancel_.Detach(socket_);
    DcmTCPConnection::closeTransportConnection();
  }

 private:
  // Only speed depends on the option: a socket that refuses it still carries the job.
  void SetOption(int option) {
    const int on = 1;
    (void)::setsockopt(socket_, IPPROTO_TCP, option, &on, sizeof on);
  }

  DcmNativeSocketType socket_;
  DicomPrintCancel& cancel_;
};

}  // namespace

DcmTransportConnection* CancellableTransport::createConnection(DcmNativeSocketType socket,
                                                               OFBool) {
  return new CancellableConnection(socket, cancel_);
}
