#pragma once
// Process-wide values that every part reads directly (besides StudyInfo, in StudyInfo.h).
#include <array>
#include <atomic>
#include <string>

/// Window centre and width of the data set; (-1, -1) before each read.
struct WindowLevel {
  double Center = 0;
  double Width = 0;
};

/// Written by the reading thread (no lock), later by the window/level controls.
extern WindowLevel CurrentWindowLevel;

/// The active view tool: 0 none, a tool or command id, or its negative while a view mode
/// button is pressed or a cross marker is dragged.
extern std::atomic<int> CurrentTool;

/// Full path of the active language file; empty until the first choice.
extern std::wstring LanguageFilePath;

/// The folder whose data set the main window reads at its first timer tick; empty: none.
extern std::wstring DataFolderPath;

/// Accession Number (0008,0050) of the loaded series.
extern std::wstring AccessionNumber;

/// Otsu thresholds of the loaded CT volume (grey values): soft tissue (read by the
/// segmentation) and bone (read by the surface model). 0 until the first volume's threshold
/// worker has finished; each later volume's worker overwrites them.
extern std::atomic<float> SoftTissueThreshold;
extern std::atomic<float> BoneThreshold;

/// 0 at start, 1 once the main window is initialised.
extern std::atomic<int> MainWindowReady;

/// The built-in film layouts, "columns X rows", listed before those loaded from files.
constexpr int kFilmLayoutNameCount = 15;
extern const std::array<std::wstring, kFilmLayoutNameCount> FilmLayoutNames;
