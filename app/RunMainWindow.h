#pragma once
// The main window's run, the last step of the start-up.

/// Constructs the main window, makes it the application's main window and runs it
/// modally; returns when it has closed.
void RunMainWindow();
