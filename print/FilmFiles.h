#pragma once
// The files a film page is written to: a 32-bit BMP and a DICOM image of 16-bit values.
#include <cstdint>
#include <string>

/// Writes a 32-bit BMP showing the buffer (blue, green, red, 0 per pixel, top row first)
/// upright. False for a missing argument or size, or when the file cannot be written (an
/// existing file is replaced).
bool WriteBmp32(const std::wstring& path, const std::uint8_t* buffer, int width, int height);

/// Writes columns x rows values with their window. A DICOM file that loads at the path (the
/// study template) keeps its other attributes and gets the pixels, size, window, patient
/// and the film's pixel description; otherwise a new image is written.
bool WriteFilmDicomFile(const std::wstring& path, const std::int16_t* pixels, int windowWidth,
                        int windowCenter, int columns, int rows);

/// Writes a new single-frame DICOM image of the values, replacing whatever is at the path.
bool WriteNewFilmDicomFile(const std::wstring& path, const std::int16_t* pixels,
                           int windowWidth, int windowCenter, int columns, int rows);
