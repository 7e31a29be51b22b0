/*
 * Holds the process-wide factory pointer, which is null until one is installed.
 */
#include "views/ui/PaneTools.h"

namespace {
PaneToolFactory* gFactory = nullptr;
}

void SetPaneToolFactory(PaneToolFactory* factory) { gFactory = factory; }
PaneToolFactory* GetPaneToolFactory() { return gFactory; }
