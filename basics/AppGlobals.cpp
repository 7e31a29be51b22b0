/*
 * Gives the process-wide values their one definition; strings and the window level have no lock
 * here, unlike the atomics.
 */
#include "basics/AppGlobals.h"

#include "basics/StudyInfo.h"

StudyInfoRecord StudyInfo;
WindowLevel CurrentWindowLevel;
std::atomic<int> CurrentTool{0};
std::wstring LanguageFilePath;
std::wstring DataFolderPath;
std::wstring AccessionNumber;
std::atomic<int> MainWindowReady{0};
std::atomic<float> SoftTissueThreshold{0};
std::atomic<float> BoneThreshold{0};

// Fewer initialisers than kFilmLayoutNameCount would leave empty names at the end.
const std::array<std::wstring, kFilmLayoutNameCount> FilmLayoutNames = {
    L"1 X 1", L"1 X 2", L"2 X 2", L"2 X 3", L"2 X 4", L"3 X 3", L"3 X 4", L"3 X 5",
    L"4 X 4", L"4 X 5", L"4 X 6", L"5 X 5", L"5 X 7", L"6 X 6", L"6 X 8"};
