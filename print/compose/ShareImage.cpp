/*
 * Turns a composed image into a DICOM file built on the loaded series' header, adds a JPEG
 * thumbnail when a size is set, and has the database insert both. ShareImageToDatabase works in a
 * fixed order and stops at the first failure: connect, load the header, put the image's values,
 * save, draw the thumbnail, insert. Window, spacing and patient data come from the globals
 * StudyInfo and CurrentWindowLevel, so these must stay on the same study during the call.
 */
#include "print/compose/ShareImage.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <dcmtk/dcmdata/dcuid.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>

#include "basics/AppGlobals.h"
#include "basics/AppSettings.h"
#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "data/CImgInDB.h"
#include "data/CZeDcm.h"
#include "data/DcmCodes.h"
#include "print/FilmFiles.h"
#include "print/compose/FilmText.h"
#include "platform/core/FileBytes.h"
#include "platform/core/Paths.h"

namespace {
// The generated text is plain ASCII digits and dots, so widening it char by char loses nothing.
std::wstring NewUid() {
  char uid[100];
  dcmGenerateUniqueIdentifier(uid, SITE_INSTANCE_UID_ROOT);
  return std::wstring(uid, uid + std::strlen(uid));
}

/// The image's own values and description into the loaded data set; false at the first
/// element that cannot be put.
bool PutImage(zect::zd::CZeDcm& dcm, const ShareImage& image, double windowWidth,
              double windowCentre) {
  const double spacing = StudyInfo.PixelSpacing[0];
  const std::wstring spacingText = FilmText(L"%.4f", spacing);
  const struct {
    std::uint32_t tag;
    std::wstring value;
  } elements[] = {
      {0x00280011, std::to_wstring(image.columns)},
      {0x00280010, std::to_wstring(image.rows)},
      {0x00281051, FilmText(L"%.2f", windowWidth)},
      {0x00281050, FilmText(L"%.2f", windowCentre)},
      {0x00180050, spacingText},
      {0x00280030, spacingText + L"\\" + spacingText},
      // A new image: its own identifiers (not the slice's), and the film pixels' description
      // (signed 16-bit values without rescaling).
      {0x0020000E, NewUid()},
      {0x00080018, NewUid()},
      {0x00280002, L"1"},
      {0x00280004, L"MONOCHROME2"},
      {0x00280100, L"16"},
      {0x00280101, L"16"},
      {0x00280102, L"15"},
      {0x00280103, L"1"},
      {0x00281053, L"1"},
      {0x00281052, L"0"},
  };
  for (const auto& element : elements)
    if (dcm.PutWideString(element.tag, element.value.c_str()) != 0) return false;
  // Widened before multiplying, so that a large image does not overflow int.
  const unsigned long count =
      static_cast<unsigned long>(image.columns) * static_cast<unsigned long>(image.rows);
  return dcm.PutPixelDataS16(image.pixels, count) == 0;
}
}  // namespace

bool WriteShareThumbnail(const ShareImage& image, int width, int height, double windowWidth,
                         double windowCentre, const std::wstring& jpegPath) {
  const int columns = image.columns, rows = image.rows;
  if ((width <= 0 && height <= 0) || columns < 1 || rows < 1 || !image.pixels) return false;
  // s is thumbnail pixels per image pixel. With one side set the other follows: 512 x 256 at width
  // 128 gives s = 0.25 and height 64. With both set the smaller ratio wins, so the whole image
  // fits and the rest stays black.
  double s = 0;
  if (width <= 0) {
    s = static_cast<double>(height) / rows;
    width = static_cast<int>(columns * s);
  } else if (height <= 0) {
    s = static_cast<double>(width) / columns;
    height = static_cast<int>(rows * s);
  } else {
    s = std::min(static_cast<double>(width) / columns, static_cast<double>(height) / rows);
  }
  // A derived side can be cut to 0: 1000 x 5 at width 100 gives s = 0.1 and height 0, which no
  // picture can have.
  if (width < 1 || height < 1 || !(s > 0)) return false;
  QImage thumb(width, height, QImage::Format_RGB32);
  thumb.fill(Qt::black);
  // Half the unused space goes before the image: 512 x 256 in 128 x 128 has s = 0.25, ox = 0 and
  // oy = 32.
  const int ox = static_cast<int>((width - columns * s) / 2);
  const int oy = static_cast<int>((height - rows * s) / 2);
  const double ww = windowWidth != 0 ? windowWidth : 1;
  auto at = [&](int x, int y) {
    x = std::clamp(x, 0, columns - 1);
    y = std::clamp(y, 0, rows - 1);
    return static_cast<double>(image.pixels[static_cast<std::size_t>(y) * columns + x]);
  };
  // With oy = 0 the first bound still admits y = height, one past the last line; the second stops
  // it.
  for (int y = oy; y <= height - oy && y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(thumb.scanLine(y));
    // Back from thumbnail to image rows, held to rows - 2 so that y0 + 1 is a row too; a single
    // row gives 0, and at() clamps its neighbour.
    const double fy = std::max(0.0, std::min((y - oy) / s, rows - 2.0));
    const int y0 = static_cast<int>(fy);
    const double ty = fy - y0;
    for (int x = ox; x <= width - ox && x < width; ++x) {
      const double fx = std::max(0.0, std::min((x - ox) / s, columns - 2.0));
      const int x0 = static_cast<int>(fx);
      const double tx = fx - x0;
      const double value = (at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx) * (1 - ty) +
                           (at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx) * ty;
      // Window to grey: with centre 40 and width 400, a value of 240 gives 200.5 * 0.64 = 128,
      // plus 127 is 255, and -160 gives 0; values beyond are clamped.
      const int g = std::clamp(static_cast<int>((value + 0.5 - windowCentre) * 256 / ww) + 127, 0, 255);
      line[x] = qRgb(g, g, g);
    }
  }
  // Written here: Qt takes file names as text and loses the bytes of a folder name that is not
  // UTF-8.
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  if (!buffer.open(QIODevice::WriteOnly) || !thumb.save(&buffer, "JPG")) return false;
  return plat::ReplaceFileContents(plat::NativePath(jpegPath), jpeg.toStdString());
}

bool ShareImageToDatabase(const ShareImage& image, const ShareContext& context, std::wstring* why) {
  // The 3D window runs from 0 to 32768; the same pair is written to the DICOM file and used for
  // the thumbnail.
  const double windowWidth = image.is3D ? 32768 : CurrentWindowLevel.Width;
  const double windowCentre = image.is3D ? 16384 : CurrentWindowLevel.Center;
  const AppSettings* settings = context.settings;
  if (!settings || !settings->ENABLE_SHARE_DATA || !image.pixels || image.columns < 1 ||
      image.rows < 1)
    return false;
  // The server's own words, with where it was looked for.
  const auto failed = [&](const CImgInDB& db) {
    if (why)
      *why = LoadLangString(L"ID_MESSAGE_CONNECT_FAILED") + L" (" + settings->NET_IP_ADDRESS +
             L":" + std::to_wstring(settings->NET_IP_PORT) +
             (db.LastError().empty() ? L"" : L": " + db.LastError()) + L")";
    return false;
  };
  // Connecting comes first, so an unreachable server leaves the files of the last share as they
  // were.
  CImgInDB database(context.timeoutSeconds);
  if (!database.Connect(settings->NET_IP_ADDRESS.c_str(), settings->MYSQL_USER.c_str(),
                        settings->MYSQL_PASSWORD.c_str(), L"qzv", settings->NET_IP_PORT))
    return failed(database);
  // The series file's header only (one frame of the image's own pixels), written
  // uncompressed: its own syntax may be one the image cannot be encoded in again.
  zect::zd::CZeDcm dcm;
  if (!LoadImageTemplate(dcm, context.seriesFile)) return false;
  if (!PutImage(dcm, image, windowWidth, windowCentre)) return false;
  const std::wstring dicomPath = context.dataFolder + L"/sharedata.dcm";
  if (dcm.SaveFile(dicomPath.c_str(), zect::zd::kTsExplicitLittle) != 0) return false;

  std::wstring jpegPath, jpegKind;
  if (settings->SHARE_DATA_THUMB_W > 0 || settings->SHARE_DATA_THUMB_H > 0) {
    jpegPath = context.dataFolder + L"/sharedata.jpg";
    jpegKind = L"JPEG";
    if (!WriteShareThumbnail(image, settings->SHARE_DATA_THUMB_W, settings->SHARE_DATA_THUMB_H,
                             windowWidth, windowCentre, jpegPath))
      return false;
  }
  wchar_t when[64];
  std::wcsftime(when, 64, L"%Y-%m-%d %H:%M:%S ", &context.now);
  const std::wstring description = when + image.label;
  const std::wstring seriesTime = StudyInfo.SeriesDate + L" " + StudyInfo.SeriesTime;
  // failed runs only when the insert returns false, and then supplies both the text and the false
  // result.
  return database.InsertImage(dicomPath.c_str(), StudyInfo.PatientName.c_str(),
                              StudyInfo.PatientID.c_str(), StudyInfo.PatientSex.c_str(),
                              seriesTime.c_str(), context.dataClass.c_str(), L"DICOM",
                              description.c_str(), jpegPath.c_str(), jpegKind.c_str()) ||
         failed(database);
}
