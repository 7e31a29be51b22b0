/*
 * Writes the finished page to disk as a BMP of what is shown, as the complete DICOM film, or as a
 * DICOM image without the bands. Each export refuses an empty path or page and leaves the page
 * unchanged.
 */
#include <new>

#include "print/FilmFiles.h"
#include "print/FilmGrey.h"
#include "print/FilmPage.h"

bool FilmPage::ExportBmp(const std::wstring& path) const {
  if (path.empty() || page_.empty() || colorLayer_.empty()) return false;
  std::vector<std::uint8_t> buffer;
  // Four bytes per pixel make about 343 MB for a page of 8400 x 10200, so running out of memory is
  // reported as a failed export.
  try {
    buffer.resize(page_.size() * 4);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (std::size_t i = 0; i < page_.size(); ++i) ShownPixel(i, buffer.data() + i * 4);
  return WriteBmp32(path, buffer.data(), width_, height_);
}

bool FilmPage::WriteFilmDicom(const std::wstring& path) const {
  if (path.empty() || page_.empty()) return false;
  return WriteFilmDicomFile(path, page_.data(), kFilmWindowWidth, kFilmWindowCenter, width_,
                            height_);
}

bool FilmPage::ExportDicom(const std::wstring& path, const std::wstring& studyTemplate) const {
  if (path.empty() || page_.empty()) return false;
  const int first = FilmHeaderRows(height_);
  const int rows = height_ - FilmFooterRows(height_) - first;
  if (rows <= 0) return false;
  // An export never takes the patient and study of a file it replaces: it is always a new
  // image, of the loaded study.
  return WriteNewFilmDicomFile(path, page_.data() + PixelIndex(0, first), kFilmWindowWidth,
                               kFilmWindowCenter, width_, rows, studyTemplate);
}
