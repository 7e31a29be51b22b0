#pragma once
// Messages whose wParam carries something owned: a counted volume reference (UM_DATA_LOADED), a
// posted record copy (PostRecordCopy). The receiver that handles such a message takes the
// payload over; every other end of the message drops it: a receiver that leaves the message to
// DefWindowProc, a target that has gone before delivery, a queue that is discarded with the
// message still in it. A sender whose post fails drops it itself.
#include "platform/core/WinTypes.h"

namespace plat {

using PayloadDrop = void (*)(WPARAM wParam);

/// Declares that message carries a payload in wParam and how it is dropped. A message has one
/// kind of payload: registering it again with another function is refused (false).
bool RegisterPayloadMessage(UINT message, PayloadDrop drop);
/// Drops the payload of message; nothing for a message without one or a wParam of 0.
void DropPayload(UINT message, WPARAM wParam);

}  // namespace plat
