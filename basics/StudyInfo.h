#pragma once
// The one record of the loaded data set, with the settings record inside it.
#include <string>

#include "basics/AppSettings.h"

/// Values of StudyInfoRecord::DataKind.
constexpr int kDataKindUnknown = -1;  ///< Modality not recognised: shown as a 2D image ("PAN")
constexpr int kDataKindCT = 0;        ///< CT, full or partial field of view (also at start)
constexpr int kDataKindPanoramic = 1;
constexpr int kDataKindCephalometric = 2;

/// Language index (key LANGUAGE): 0 Simplified Chinese, 1 English, 2 Japanese,
/// 3 Traditional Chinese.
constexpr int kLanguageChineseSimplified = 0;
constexpr int kLanguageEnglish = 1;
constexpr int kLanguageJapanese = 2;
constexpr int kLanguageChineseTraditional = 3;

/// The loaded data set and the language index. The data-set fields are written by the
/// series reader without a lock; the UI thread reads them only after the reader's last
/// posted message. Everything is zero or empty at process start.
struct StudyInfoRecord {
  int LANGUAGE = 0;                 ///< key LANGUAGE of section Initialize
  int DataKind = kDataKindCT;       ///< kDataKind... values
  double CameraScale2D = 0;         ///< parallel scale of the 2D views' camera
  std::wstring PatientName;         ///< (0010,0010)
  std::wstring PatientSex;          ///< (0010,0040)
  std::wstring PatientID;           ///< (0010,0020)
  std::wstring SeriesInstanceUID;   ///< (0020,000E)
  std::wstring BirthDate;           ///< (0010,0030)
  int Columns = 0;                  ///< (0028,0011)
  int Rows = 0;                     ///< (0028,0010)
  int SliceCount = 0;               ///< number of slices read
  double PixelSpacing[2] = {0, 0};  ///< x, y in mm
  double SliceThickness = 0;        ///< mm
  std::wstring KVP;                 ///< (0018,0060)
  std::wstring TubeCurrent;         ///< (0018,1151)
  std::wstring SeriesDate;          ///< Series Date, else Study Date
  std::wstring SeriesTime;          ///< Series Time, else Study Time
  AppSettings Settings;             ///< the configuration (AppSettings), film settings inside
};

/// The process-wide study record.
extern StudyInfoRecord StudyInfo;
