#pragma once
// The study header: reads the first file of a series into the study record and
// the window/level, and decides the kind of data set.
struct StudyInfoRecord;
struct WindowLevel;

namespace zect::zd {

class CZeDcm;

/// Kinds named by "_type=<name>_" next to the token "_zect_" in a Series Description.
enum SeriesDescriptionKind : int {
  kDescriptionNone = 0,
  kDescriptionCT = 1,
  kDescriptionPartCT = 2,
  kDescriptionPan = 3,
  kDescriptionCeph = 4,
  kDescriptionTmj = 5,
};

/// The kind named in a Series Description; 0 for null text, no token or no pattern.
int ClassifySeriesDescription(const wchar_t* description);

/// Fills `study` and `windowLevel` from a loaded file and sets study.DataKind.
/// `partialFlag` is only ever set to 1 (partial CT). Returns 0 or a
/// SeriesReadError code (292, 332, 342, 359, 387, 399, 455); on failure the
/// fields of the earlier steps stay written.
[[nodiscard]] int ClassifyDicomImage(CZeDcm& file, unsigned char& partialFlag,
                                     StudyInfoRecord& study, WindowLevel& windowLevel);
/// The same on the process-wide StudyInfo and CurrentWindowLevel.
[[nodiscard]] int ClassifyDicomImage(CZeDcm& file, unsigned char& partialFlag);

}  // namespace zect::zd
