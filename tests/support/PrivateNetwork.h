#pragma once
// Moves the test process into a network namespace of its own with only the loopback device
// up, so that servers binding every interface (dcmprscp) can run without reaching any
// network. Call it before the process starts threads.
#include <string>

/// True when the process now has its own network namespace with loopback up (done once per
/// process); false with the reason when namespaces are refused here.
bool EnterPrivateNetwork(std::string* reason);
