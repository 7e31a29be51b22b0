#pragma once
// What the 2D contrast enhancement reaches of the program's main window.
#include "app/mainwindow/ContrastEnhancement.h"

class CTolvaneDlg;

/// The main window, its 2D page, its tool panel and the window/level slider's interval; the
/// configuration file stays the default.
ContrastEnhancement::Links MainWindowContrastLinks(CTolvaneDlg& window);
