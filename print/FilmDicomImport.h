#pragma once
// Reading a DICOM image from disk as a film image: its 16-bit values, window, size and the
// patient line for the film header. Each failure has its fixed message.
#include <cstdint>
#include <string>
#include <vector>

struct FilmDicomImage {
  std::wstring error;  ///< the fixed message of the failed step; empty on success
  std::vector<std::int16_t> pixels;  ///< columns x rows, top row first
  int windowWidth = 0;
  int windowCenter = 0;
  int columns = 0;
  int rows = 0;
  std::wstring patientName;
  std::wstring patientId;
  std::wstring patientSex;
  std::wstring examDate;  ///< Series Date, else Study Date; 8 characters become YYYY-MM-DD
  std::wstring accessionNumber;
};

/// Reads path. 8-bit values are widened by their pixel representation, 16-bit ones taken
/// as stored; the window is converted into stored values through Rescale Slope and
/// Intercept (RescaleOf: an unreadable one reads as 1 and 0); unsigned 16-bit values above
/// 32767 move down by 32768 with the window.
FilmDicomImage ReadFilmDicomImage(const std::wstring& path);

/// The patient line: "name/", "id/" (each only when not empty), the sex, " \r\nExamDate:"
/// and the date (only with a date), " \r\nNo.:", the number and " " (only with a number).
std::wstring FilmPatientInfoText(const FilmDicomImage& image);
