#pragma once
// Whether the X display the program would open answers at all.

/// True when DISPLAY names an X display that accepts a connection (authorisation included).
/// False without DISPLAY. Connecting may block on a display that does not answer: run it in a
/// bounded child.
bool XDisplayAnswers();
