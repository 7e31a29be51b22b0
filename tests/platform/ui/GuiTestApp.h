#pragma once
// The QApplication of a GUI test program. Linking the object library
// platform_ui_testapp creates it before the first test (with the program's
// OpenGL format) and installs a QtMessageBus; it is destroyed after the last test.
#include <functional>

namespace plat::test {

/// Processes UI events until done() holds or timeoutMs has passed; returns done(). The default
/// is generous: a loaded machine (or a sanitized build) may take seconds where a quiet one
/// takes milliseconds, and a condition that holds returns at once.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 60000);
/// Processes UI events until done() holds, with no bound of its own: for what must come (a
/// window set up, a worker's result) however slow a sanitized build on a loaded machine is.
/// The test's time-out ends a wait for what never comes; each minute of waiting, stderr says
/// what it waits for.
void WaitFor(const std::function<bool()>& done, const char* what);
/// Processes UI events for ms milliseconds, and at least for a few rounds (a chain of posted
/// messages a few deep).
void PumpEventsFor(int ms);
/// True when windows render through X (the VTK tests need it).
bool RendersThroughX();

}  // namespace plat::test
