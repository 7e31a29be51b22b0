/*
 * Runs the film page's file and printer buttons as short sequences of host calls: ask for a path,
 * let the FilmPage or a reader do the work, then report through a box. A cancelled dialog ends a
 * command without a message, and a missing page is reported like a failed operation. DICOM
 * printing spans two calls: DicomPrint starts the job and marks the page busy, and PrintResult
 * later lifts that mark.
 */
#include "print/FilmPageCommands.h"

#include <cwctype>

#include "basics/FilmPrintSettings.h"
#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "platform/core/PrivateMessages.h"
#include "print/FilmDicomImport.h"
#include "print/FilmImageItem.h"
#include "print/FilmLayoutFile.h"
#include "print/FilmPage.h"
#include "print/FilmPrintJob.h"

namespace {

// Compares the tails character by character in lower case, so "Film.BMP" ends with ".bmp"; the
// size check keeps the index from running below zero.
bool EndsWithIgnoringCase(const std::wstring& text, const std::wstring& ending) {
  if (text.size() < ending.size()) return false;
  for (std::size_t i = 0; i < ending.size(); ++i)
    if (std::towlower(text[text.size() - ending.size() + i]) != std::towlower(ending[i]))
      return false;
  return true;
}

}  // namespace

FilmExportKind FilmExportKindOf(const std::wstring& path) {
  if (EndsWithIgnoringCase(path, L".bmp")) return FilmExportKind::Bmp;
  if (EndsWithIgnoringCase(path, L".dcm")) return FilmExportKind::Dicom;
  return FilmExportKind::None;
}

// The host is held by reference and must outlive this object; a null job selects the process-wide
// one, so job_ is never null.
FilmPageCommands::FilmPageCommands(FilmCommandHost& host, FilmPrintJob* job)
    : host_(host), job_(job ? job : &TheFilmPrintJob()) {}

void FilmPageCommands::ImportLayout() {
  const std::optional<std::wstring> path = host_.AskLayoutFile();
  if (!path) return;
  FilmPage* page = host_.Canvas();
  const LayoutImport imported = page ? page->ImportLayoutFile(*path) : LayoutImport::Unreadable;
  if (imported != LayoutImport::Imported) {
    host_.Warn(LoadLangString(imported == LayoutImport::NoCell ? L"IDD207_0013" : L"IDD207_0006"));
    return;
  }
  const std::wstring name = LayoutNameFromPath(*path);
  // The name has to be in the list before the question, since a yes makes the host search that
  // list for it.
  host_.AppendLayoutName(name);
  if (!host_.AskYesNo(LoadLangString(L"IDD207_0004"))) return;
  if (host_.SelectLayoutStartingWith(name))
    host_.Adjust();
  else
    host_.ShowText(LoadLangString(L"IDD207_0005"));
}

void FilmPageCommands::Export() {
  const std::optional<std::wstring> path = host_.AskExportFile(StudyInfo.PatientName);
  if (!path) return;
  const FilmPage* page = host_.Canvas();
  bool written = false;
  switch (FilmExportKindOf(*path)) {
    case FilmExportKind::Bmp: written = page && page->ExportBmp(*path); break;
    case FilmExportKind::Dicom: written = page && page->ExportDicom(*path, host_.FilmFile()); break;
    case FilmExportKind::None: break;  // no writer for it: reported like a failure
  }
  if (written)
    host_.OpenWithDesktop(*path);
  else
    host_.Warn(LoadLangString(L"IDD207_0012"));
}

void FilmPageCommands::Print() { host_.PrintToPrinter(); }

void FilmPageCommands::ImportDicom() {
  const std::optional<std::wstring> path = host_.AskDicomFile();
  if (!path) return;
  // The item below is built from a pointer into this image's pixels, so the image must stay alive
  // until AddFilmImage has returned.
  const FilmDicomImage image = ReadFilmDicomImage(*path);
  if (!image.error.empty()) {
    host_.ShowText(image.error);
    return;
  }
  const std::wstring info = FilmPatientInfoText(image);
  host_.SetInfoText(info);
  host_.SetHeader(host_.TitleText(), info);
  const FilmImageItem item(image.pixels.data(), image.windowWidth, image.windowCenter,
                           image.columns, image.rows);
  host_.AddFilmImage(item);  // a refused image is not reported
}

void FilmPageCommands::DicomPrint() {
  const std::wstring filmFile = host_.FilmFile();
  const FilmPage* page = host_.Canvas();
  // The film file is written first because the job started below is given its path.
  if (!page || !page->WriteFilmDicom(filmFile)) {
    host_.Warn(LoadLangString(L"IDD207_0008"));
    return;
  }
  FilmPrintSettings& settings = host_.Settings();
  const int printer = host_.SelectedPrinter();
  // The choice is stored before the job is filled, so it stays in the settings even when the start
  // fails.
  settings.CURRENT_PRINTER_ID = printer;
  // Start runs only after Fill succeeded; either failure gives the same warning and leaves the
  // page usable.
  if (!job_->Fill(settings, printer, host_.FilmKind()) ||
      !job_->Start(filmFile, host_.PageWindow(), UM_DICOM_PRINT_DONE)) {
    host_.Warn(LoadLangString(L"IDD207_0009"));
    return;
  }
  // Set only once the job has started: after a failed start no result would arrive to lift it.
  host_.SetFilmBusy(true);
}

// The page is released before the box is shown, whatever the result; 0 is success, and any other
// value is shown as a warning.
void FilmPageCommands::PrintResult(int result) {
  host_.SetFilmBusy(false);
  if (result == 0)
    host_.Inform(DicomPrintResultText(result));
  else
    host_.Warn(DicomPrintResultText(result));
}
