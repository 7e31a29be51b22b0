#include "app/RunMainWindow.h"

// Stand-in until the main window exists: start-up ends here without a window.
void RunMainWindow() {}
