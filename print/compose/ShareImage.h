#pragma once
// Sharing a composed view image with the image database: the loaded series' DICOM file with
// the image's pixels and geometry (and new instance identifiers), a JPEG thumbnail, and one
// row of the shared image table.
#include <cstdint>
#include <ctime>
#include <string>

#include "data/CImgInDB.h"

struct AppSettings;

/// The image: columns x rows signed 16-bit values, top row first.
struct ShareImage {
  const std::int16_t* pixels = nullptr;
  int columns = 0;
  int rows = 0;
  std::wstring label;  ///< the view, such as "[Axial]"
  bool is3D = false;   ///< the 3D capture's fixed window
};

/// Where the share comes from and goes to.
struct ShareContext {
  std::wstring seriesFile;  ///< the loaded data set's first DICOM file
  std::wstring dataClass;   ///< "CT", "PART_CT", "PAN" or "CEPH"
  std::wstring dataFolder;  ///< sharedata.dcm and sharedata.jpg are written here
  const AppSettings* settings = nullptr;
  std::tm now{};  ///< local time of the share (the row's description)
  /// For connecting to the server and for each of its answers.
  int timeoutSeconds = kImageDatabaseTimeoutSeconds;
};

/// Writes sharedata.dcm (and, with a thumbnail size set, sharedata.jpg) and inserts the row.
/// False, with the table untouched, when sharing is off, the server refuses or does not
/// answer, the series file cannot be read or a file cannot be written; then `why` (when
/// given) says what the server did, or stays empty.
bool ShareImageToDatabase(const ShareImage& image, const ShareContext& context,
                          std::wstring* why = nullptr);

/// The thumbnail (32-bit, grey) of the image at width x height as the settings give them (0
/// or less: not set); false, with nothing written, when neither is set or saving fails.
bool WriteShareThumbnail(const ShareImage& image, int width, int height, double windowWidth,
                         double windowCentre, const std::wstring& jpegPath);
