#pragma once
// The File menu's capture commands: the whole screen into the study's picture folder (32892)
// and arming the window capture, in which the next clicked view saves itself (32896).
#include <functional>
#include <string>

#include "platform/core/WinTypes.h"
#include "widgets/ToolTable.h"

struct SnapshotTime;

/// Command id of the screen capture (the window capture's is the tool table's).
constexpr unsigned kScreenCaptureCommand = 32892;

/// Saves the screen as <dataFolder>/Picture/<patient>/<series>/<time>.bmp (both names made
/// safe folder names first), records it in the image index of dataFolder (kind 4) and opens it.
/// A picture saved but not recorded is told in a box over owner, saying where it is and why.
/// Returns the path.
std::wstring CaptureScreenTo(const std::wstring& dataFolder, const std::wstring& patientId,
                             const std::wstring& seriesUid, const SnapshotTime& time,
                             const std::function<void(const std::wstring&)>& open, HWND owner);

/// Command 32892 for the loaded study, now; its boxes over owner.
void OnScreenCapture(HWND owner);
/// Command 32896.
void OnWindowCapture();
