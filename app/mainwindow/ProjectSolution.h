#pragma once
// The implant project of the loaded data set as the main window runs it: loaded on
// UM_LOAD_SOLUTION, saved when the user quits with saving. The models are the pages' (the
// CT page's panoramic curves and positions) and the window's nerve and implant managers; a
// model that does not exist yet is left out.
#include <filesystem>

class CTolvaneDlg;

/// The local archive of the loaded data set's project (StudyInfo's series and patient), in
/// the install root's CT-DATA/solution; whether or not it exists.
std::filesystem::path ProjectArchivePath();

/// Loads the project into the models, then lets the CT page show the current curve.
void LoadProjectSolution(CTolvaneDlg& mainWindow);
/// Saves the models into the project archive; failures are shown to the user.
void SaveProjectSolution(CTolvaneDlg& mainWindow);
