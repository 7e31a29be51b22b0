#pragma once
// The values of an image index row that come from the picture's file name and the kind.
// Callers name pictures "%d-%d-%d_%d-%d-%d.%d.bmp" (date, underscore, time, milliseconds).
#include <string>

struct ImageFileDateTime {
  std::wstring date;  ///< "YYYY-MM-DD" (day and month made two digits)
  std::wstring time;  ///< "HH:MM:SS"
};

/// Date and time taken from the picture path: the extension and the milliseconds are cut
/// off; the time is the text after the last '_' with '-' turned into ':', the date the
/// file name before that '_'; short parts get a leading "0".
ImageFileDateTime ImageDateTimeFromPath(const std::wstring& picturePath);

/// The Mode column for a kind: 0 "CT", 1 "PAN", 2 "PART_CT", 3 "CEPH", 4 "ELSE"; empty for
/// any other kind (the column is then not written).
std::wstring ImageModeText(int kind);

/// Kinds 0 to 3 take ExplorerTime from the series time instead of the file name.
constexpr bool ImageKindUsesSeriesTime(int kind) { return kind >= 0 && kind <= 3; }
