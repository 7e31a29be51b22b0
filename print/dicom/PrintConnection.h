#pragma once
// The TCP connections of a DICOM print job's associations. DCMTK makes each connection through
// the network's transport layer; the print handler treats a layer it is given as a secure
// one, which to a plain TCP connection (its handshake does nothing) makes no odds.
#include <dcmtk/config/osconfig.h>

#include <dcmtk/dcmnet/dcmlayer.h>

#include "print/DicomPrintClient.h"

/// Each connection is known to the job's cancel while it is open, is written without SIGPIPE
/// once a cancel has shut it down, and sends and acknowledges the small pieces of every PDU
/// at once (no Nagle or delayed-ACK waits between them).
class CancellableTransport : public DcmTransportLayer {
 public:
  explicit CancellableTransport(DicomPrintCancel& cancel) : cancel_(cancel) {}
  DcmTransportConnection* createConnection(DcmNativeSocketType socket, OFBool) override;

 private:
  DicomPrintCancel& cancel_;
};
