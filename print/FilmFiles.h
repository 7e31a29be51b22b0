#pragma once
// The files a film page is written to: a 32-bit BMP and a DICOM image of 16-bit values.
#include <cstdint>
#include <string>

/// Writes a 32-bit BMP showing the buffer (blue, green, red, 0 per pixel, top row first)
/// upright. False for a missing argument or size, or when the file cannot be written (an
/// existing file is replaced).
bool WriteBmp32(const std::wstring& path, const std::uint8_t* buffer, int width, int height);

namespace zect::zd {
class CZeDcm;
}

/// Reads the header of the DICOM file at path as the start of a new single-frame image of its
/// patient and study: without its pixel data (and their offset tables), icon, frame count and
/// functional groups. A file that held frames becomes a Secondary Capture (its class needs
/// them). False when the file cannot be read as DICOM.
bool LoadImageTemplate(zect::zd::CZeDcm& dcm, const std::wstring& path);

/// The study template: the header of `source` (LoadImageTemplate) written to `target` in
/// explicit VR little endian. When that fails, whatever lay at target is removed, so that no
/// earlier study's template stays behind; false then.
bool WriteStudyTemplate(const std::wstring& source, const std::wstring& target);

/// Writes columns x rows values with their window, in explicit VR little endian. A DICOM file
/// that loads at the path (the study template) keeps its other attributes and class and gets
/// the pixels, size, window, patient, new series and instance identifiers and the film's
/// pixel description; otherwise a new image is written.
bool WriteFilmDicomFile(const std::wstring& path, const std::int16_t* pixels, int windowWidth,
                        int windowCenter, int columns, int rows);

/// Writes a new single-frame Secondary Capture of the values, replacing whatever is at the
/// path. Patient and study values come from the study template (a DICOM file of the loaded
/// study; none when empty or unreadable), else from the loaded study's record; the fixed
/// values of a film only where neither has one.
bool WriteNewFilmDicomFile(const std::wstring& path, const std::int16_t* pixels, int windowWidth,
                           int windowCenter, int columns, int rows,
                           const std::wstring& studyTemplate = std::wstring());
