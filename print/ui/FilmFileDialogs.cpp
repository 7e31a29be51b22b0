/*
 * Turns each film file question into one open or save dialog with its own filter and hands the
 * dialog's answer straight back.
 */
#include "print/ui/FilmFileDialogs.h"

std::optional<std::wstring> AskFilmFile(QWidget* parent, FilmFileQuestion question,
                                        const std::wstring& proposedName) {
  switch (question) {
    case FilmFileQuestion::Layout:
      return AskOpenFile(parent, L"Layout Files (*.fpl)|*.fpl||");
    case FilmFileQuestion::Export:
      return AskSaveFile(parent, L"BMP file (*.bmp)|*.bmp|DICOM file (*.dcm)|*.dcm||", L".bmp",
                         proposedName);
    case FilmFileQuestion::Dicom:
      return AskOpenFile(parent, L"DICOM file (*.dcm)|*.dcm||", L".dcm", L"*.dcm");
  }
  // Reached only by a value outside the three questions, which then reads as cancelled.
  return std::nullopt;
}
