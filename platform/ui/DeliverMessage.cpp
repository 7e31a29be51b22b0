/*
 * Calls the receiver's WindowProc directly on its own thread, and leaves targets of other threads
 * to SendMessage.
 */
#include "platform/ui/DeliverMessage.h"

namespace plat {

LRESULT DeliverMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
  if (TargetThread(target) == GetCurrentThreadId()) {
    MessageTarget* receiver = LookupTarget(target);
    return receiver ? receiver->WindowProc(message, wParam, lParam) : 0;
  }
  return SendMessage(target, message, wParam, lParam);
}

}  // namespace plat
