#pragma once
// The crash helper's screenshot: the whole screen of the X display as a BMP file.
#include <string>

/// Opens the display (DISPLAY), grabs the primary screen and writes it to bmpPath;
/// false without a display or when the file cannot be written.
bool SaveCrashScreenshot(const std::string& bmpPath);
