#pragma once
// Finding the dental arch on an axial slab image without user drawing: 8-bit images, Otsu
// thresholds, morphology, filled contours and a thinned skeleton whose ends and front-most
// pixel become the three nodes of a panoramic curve. Also the axial level the slab is taken at,
// from the sagittal reference slab. Pixel points are (column x, row y); row 0 is the first row
// of the VTK image (its lowest y).
#include <vector>

#include <opencv2/core.hpp>

class vtkImageData;

using ArchContours = std::vector<std::vector<cv::Point>>;

/// World z (mm) the detection falls back to when no level is found.
constexpr double kArchFallbackLevel = -15;
/// Millimetres added to the first filled row's height.
constexpr double kArchLevelRaise = 30;
/// Thickness (mm) of the axial slab the arch is detected on.
constexpr double kArchSlabThickness = 13;
/// Pass limit of the arch skeleton's thinning.
constexpr int kArchThinningPasses = 100;
/// Rows each end is pushed further back along the arch.
constexpr int kArchEndExtension = 80;

/// gray := the first slice of a one-component image scaled from its scalar range [min, max] to
/// 0..255, (v - min) * 255 / (max - min) truncated; a constant image gives all 0. False (gray
/// untouched) for a missing image or one without values.
bool SliceToGrayMat(vtkImageData* image, cv::Mat& gray);

/// Otsu threshold of an 8-bit one-channel image: the first t with the largest between-class
/// score for the classes <= t and > t. ignoreBlack drops value 0 from the histogram (not from
/// the pixel total). When no t splits the values, the largest value present (0 when none).
/// -1 for an empty image or one that is not 8-bit one-channel.
int ArchOtsuThreshold(const cv::Mat& gray, bool ignoreBlack);

/// Orders contours by descending point count with an exchange sort (its order on ties).
void SortContoursBySize(ArchContours& contours);

/// filled := every external contour of mask drawn filled (255) on zeros.
void FillExternalContours(const cv::Mat& mask, cv::Mat& filled);

/// filled := up to three external contours of mask, largest first, that start in the left half
/// (first point x < cols / 2) and have more than 100 points, drawn filled on zeros. Returns how
/// many were drawn.
int FillUpperContours(const cv::Mat& mask, cv::Mat& filled);

/// Zhang-Suen thinning of a mask (non-zero = foreground) into skeleton (0 / 255). Each pass
/// runs both sub-iterations, each deciding on the image as it was before it; border rows and
/// columns keep their value. Stops after a pass that changed nothing or after maxPasses passes;
/// returns the passes run. A mask that is not 8-bit one-channel gives an empty skeleton, 0.
int ThinBinaryImage(const cv::Mat& mask, cv::Mat& skeleton, int maxPasses);

/// End points of a skeleton: non-border foreground pixels with exactly one foreground pixel
/// among their 8 neighbours, in row order, then column order.
std::vector<cv::Point> CollectSkeletonPoints(const cv::Mat& skeleton);

/// The front point of a skeleton: among its pixels on every tenth column (x = 0, 10, ...) in
/// front of both ends (larger row), the one seen from the ends' midpoint most nearly square to
/// the line through the ends (none straight ahead of the midpoint); with the ends on one row
/// the steepest one, |slope| above 1, straight ahead first. False when there is none.
bool FindArchFrontPoint(const cv::Mat& skeleton, cv::Point left, cv::Point right,
                        cv::Point& front);

/// An end pushed kArchEndExtension rows back along the line from the nearest skeleton pixel
/// (within 100 rows, the first on ties) of the column 5 inwards (inward +1 for the left end,
/// -1 for the right), clamped to 0..cols and 0..rows. Without that pixel the end goes
/// straight back; a pixel on the end's own row sends it to column 0 or cols.
cv::Point ExtendArchEnd(const cv::Mat& skeleton, cv::Point end, int inward);

/// The filled mask DetectArchPoints thins: above Otsu, opened 7 x 7, the part of gray under it
/// above its own Otsu (black ignored), closed 31 x 31, external contours filled.
void ArchToothMask(const cv::Mat& gray, cv::Mat& filled);

/// Three arch points of a gray slab image: the left end, the front point and the right end,
/// each end pushed kArchEndExtension rows back along the arch and clamped to the image
/// (0..cols, 0..rows). False for an empty image, a skeleton without two ends in different
/// columns, or no skeleton pixel in front of both ends.
bool DetectArchPoints(const cv::Mat& gray, std::vector<cv::Point>& points);

/// Axial level (world z, mm) for the detection from the sagittal reference slab (columns along
/// y, rows along z) of volume: the first row of the filled upper contours, mapped to z and
/// raised by kArchLevelRaise. kArchFallbackLevel when nothing is found, the level leaves the
/// volume's z bounds, or either image is missing.
double FindArchAxialLevel(vtkImageData* sagittalSlab, vtkImageData* volume);
