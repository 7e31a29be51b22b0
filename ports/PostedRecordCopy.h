#pragma once
// A record (such as a view's pick information) posted with a message travels as a copy
// that the receiver owns, never as the address of the sender's own record: the sender
// may change or lose its record before the posted message is handled. A receiver that
// does not handle the message, or a window gone before it arrives, drops the copy
// (MessagePayloads.h).
#include <memory>

#include "platform/core/MessageBus.h"
#include "platform/core/MessagePayloads.h"

/// Frees the copy that travelled in wParam.
template <class Record>
void DropRecordCopy(WPARAM wParam) {
  delete reinterpret_cast<Record*>(wParam);
}

/// Posts message with a heap copy of record in wParam; the copy is freed here when the
/// post fails. The receiver takes it with TakeRecordCopy exactly once. A message carries
/// one record type: posting another one with it is refused.
template <class Record>
bool PostRecordCopy(HWND target, UINT message, const Record& record, LPARAM lParam) {
  if (!plat::RegisterPayloadMessage(message, &DropRecordCopy<Record>)) return false;
  auto copy = std::make_unique<Record>(record);
  if (!plat::PostMessage(target, message, reinterpret_cast<WPARAM>(copy.get()), lParam))
    return false;
  copy.release();  // now owned by the message
  return true;
}

/// Sends message with a heap copy of record in wParam: the receiver takes it with
/// TakeRecordCopy exactly once, or drops it unhandled. Returns the receiver's answer.
template <class Record>
LRESULT SendRecordCopy(HWND target, UINT message, const Record& record, LPARAM lParam) {
  if (!target || !plat::RegisterPayloadMessage(message, &DropRecordCopy<Record>)) return 0;
  return plat::SendMessage(target, message, reinterpret_cast<WPARAM>(new Record(record)), lParam);
}

/// Takes over the copy that travelled in wParam (null for 0).
template <class Record>
std::unique_ptr<Record> TakeRecordCopy(WPARAM wParam) {
  return std::unique_ptr<Record>(reinterpret_cast<Record*>(wParam));
}
