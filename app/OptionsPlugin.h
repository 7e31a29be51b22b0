#pragma once
// The options dialog as the main window's plug-in for command 32828.
#include <memory>

#include "ports/MainWindowPort.h"

/// Runs the options dialog on the program's settings (StudyInfo.Settings).
std::unique_ptr<IOptionsDialog> MakeOptionsPlugin();
