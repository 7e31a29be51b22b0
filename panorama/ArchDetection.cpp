/*
 * Finds three points along a dental arch in a gray slice, and the axial level at which to take
 * such a slice. DetectArchPoints thresholds the picture into a filled mask, thins that to a
 * skeleton, takes the leftmost and rightmost skeleton ends, looks for a front point below them and
 * pushes both ends upwards. FindArchAxialLevel turns a sagittal slab into a gray image and maps
 * the first row of its large bright contours to a height in the volume. Both rest on the same Otsu
 * threshold and contour helpers, and the steps pass their results on only through cv::Mat images
 * and point lists.
 */
#include "panorama/ArchDetection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include <opencv2/imgproc.hpp>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkType.h>

// ---- gray image ----

namespace {

// Maps minimum..maximum linearly to 0..255 and drops the fraction: with -1000..3000, the value
// 1000 gives 2000 * 255 / 4000 = 127.5, stored as 127. An image of one single value becomes all 0
// instead of dividing by zero. Only the first of stride components is read.
template <typename T>
void ScaleToGray(const T* values, int stride, double minimum, double maximum, cv::Mat& gray) {
  const double range = maximum - minimum;
  for (int row = 0; row < gray.rows; ++row) {
    uchar* out = gray.ptr<uchar>(row);
    // The product is formed in ptrdiff_t, so a large image does not overflow int.
    const T* in = values + static_cast<std::ptrdiff_t>(row) * gray.cols * stride;
    for (int col = 0; col < gray.cols; ++col)
      out[col] = range > 0 ? static_cast<uchar>((in[col * stride] - minimum) * 255.0 / range) : 0;
  }
}

}  // namespace

bool SliceToGrayMat(vtkImageData* image, cv::Mat& gray) {
  if (!image) return false;
  vtkDataArray* scalars = image->GetPointData()->GetScalars();
  int dims[3];
  image->GetDimensions(dims);
  // The scaling reads dims[0] * dims[1] tuples, so fewer would run past the array. Of an image
  // with several slices, only the first is used.
  if (!scalars || dims[0] <= 0 || dims[1] <= 0 ||
      scalars->GetNumberOfTuples() < static_cast<vtkIdType>(dims[0]) * dims[1])
    return false;
  double range[2];
  scalars->GetRange(range, 0);
  if (range[0] > range[1]) return false;
  // Filled apart from gray, so the caller's image stays untouched when the scalar type is not
  // supported.
  cv::Mat out(dims[1], dims[0], CV_8UC1);
  const int stride = scalars->GetNumberOfComponents();
  switch (scalars->GetDataType()) {
    vtkTemplateMacro(ScaleToGray(static_cast<const VTK_TT*>(scalars->GetVoidPointer(0)), stride,
                                 range[0], range[1], out));
    default:
      return false;
  }
  gray = out;
  return true;
}

// ---- Otsu threshold ----

int ArchOtsuThreshold(const cv::Mat& gray, bool ignoreBlack) {
  // Returns -1 for an image it cannot read; otherwise the largest value of the lower class, so the
  // upper class is what lies strictly above it.
  if (gray.empty() || gray.type() != CV_8UC1) return -1;
  std::array<std::int64_t, 256> counts{};
  for (int row = 0; row < gray.rows; ++row) {
    const uchar* p = gray.ptr<uchar>(row);
    for (int col = 0; col < gray.cols; ++col) ++counts[p[col]];
  }
  // The pixel total keeps the black pixels even when they leave the histogram.
  const double total = static_cast<double>(gray.total());
  // Without its black pixels a masked image is split by the values inside the mask alone. Dividing
  // by the full total merely scales every score by the same factor, so the best threshold stays
  // the same.
  if (ignoreBlack) counts[0] = 0;

  std::int64_t countAll = 0, sumAll = 0;
  for (int k = 0; k < 256; ++k) {
    countAll += counts[k];
    sumAll += k * counts[k];
  }
  // Class sizes are counted, not summed probabilities, so an empty class is exactly empty.
  std::int64_t count0 = 0, sum0 = 0;
  int best = -1;
  double bestScore = 0;
  for (int t = 0; t < 256; ++t) {
    count0 += counts[t];
    sum0 += t * counts[t];
    const std::int64_t count1 = countAll - count0;
    // An empty class has no mean; skipping it also avoids dividing by zero below.
    if (count0 == 0 || count1 == 0) continue;
    const double w0 = count0 / total, w1 = count1 / total;
    const double m0 = sum0 / total, m1 = (sumAll - sum0) / total;
    const double gap = m0 / w0 - m1 / w1;
    const double score = w0 * w1 * gap * gap;
    // On equal scores the lowest threshold wins. With 10 pixels of 50 and 10 of 200, every t from
    // 50 to 199 scores 0.5 * 0.5 * 150 * 150 = 5625, and 50 is returned.
    if (best < 0 || score > bestScore) {
      best = t;
      bestScore = score;
    }
  }
  if (best >= 0) return best;
  // One value (or none): thresholding at the largest keeps nothing above it.
  for (int k = 255; k > 0; --k)
    if (counts[k] > 0) return k;
  // Reached when every counted pixel is black or nothing was counted.
  return 0;
}

// ---- contours ----

void SortContoursBySize(ArchContours& contours) {
  // Puts the contours with the most points first. Size means the stored points, not the area: a
  // long straight edge adds few, as ExternalContours keeps only the ends of straight runs.
  const size_t n = contours.size();
  for (size_t i = 0; i + 1 < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (contours[j].size() > contours[i].size()) std::swap(contours[i], contours[j]);
}

namespace {

ArchContours ExternalContours(const cv::Mat& mask) {
  ArchContours contours;
  if (!mask.empty()) cv::findContours(mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
  return contours;
}

// A contour needs more than this many points; one with exactly 100 is passed over.
constexpr size_t kUpperContourMinPoints = 100;
constexpr int kUpperContourMaxCount = 3;

}  // namespace

// Only outer outlines are traced, so filling them also closes the holes inside each shape.
void FillExternalContours(const cv::Mat& mask, cv::Mat& filled) {
  const ArchContours contours = ExternalContours(mask);
  cv::Mat out = cv::Mat::zeros(mask.size(), CV_8UC1);
  if (!contours.empty()) cv::drawContours(out, contours, -1, cv::Scalar(255), cv::FILLED, cv::LINE_8);
  filled = out;
}

// Draws at most the three largest contours that qualify and returns how many were drawn; 0 tells
// the caller that none did.
int FillUpperContours(const cv::Mat& mask, cv::Mat& filled) {
  ArchContours contours = ExternalContours(mask);
  SortContoursBySize(contours);
  cv::Mat out = cv::Mat::zeros(mask.size(), CV_8UC1);
  int drawn = 0;
  for (size_t i = 0; i < contours.size() && drawn < kUpperContourMaxCount; ++i) {
    const std::vector<cv::Point>& contour = contours[i];
    // Judged by the contour's first point alone: in a mask 400 wide, x = 199 passes and x = 200
    // does not. A contour passed over here does not use up one of the three places.
    if (contour.size() <= kUpperContourMinPoints || contour.front().x >= mask.cols / 2) continue;
    cv::drawContours(out, contours, static_cast<int>(i), cv::Scalar(255), cv::FILLED, cv::LINE_8);
    ++drawn;
  }
  filled = out;
  return drawn;
}

// ---- thinning ----

namespace {

// Neighbour bits: P2 (north) is bit 0, then clockwise P3 .. P9 (north-west) as bits 1 .. 7.
struct ThinningTables {
  // Zhang-Suen removal rules worked out once per neighbourhood, as [sub-iteration][code]. Code 31
  // (P2 to P6 set) has five neighbours in one run: the first sub-iteration keeps it because P2, P4
  // and P6 are all set, the second removes it because P8 is clear.
  std::array<std::array<bool, 256>, 2> removable{};
  ThinningTables() {
    for (int code = 0; code < 256; ++code) {
      int p[8];
      int count = 0;
      for (int bit = 0; bit < 8; ++bit) count += p[bit] = (code >> bit) & 1;
      int transitions = 0;
      // Counts the steps from 0 to 1 around the ring; the modulo closes it from P9 back to P2.
      // Exactly one step means the neighbours form a single run, so the pixel does not link
      // separate parts.
      for (int bit = 0; bit < 8; ++bit) transitions += p[bit] == 0 && p[(bit + 1) % 8] == 1;
      const int p2 = p[0], p4 = p[2], p6 = p[4], p8 = p[6];
      // At least two neighbours are required so that the end of a line is not eaten away.
      const bool shape = transitions == 1 && count >= 2 && count <= 6;
      removable[0][code] = shape && p2 * p4 * p6 == 0 && p4 * p6 * p8 == 0;
      removable[1][code] = shape && p2 * p4 * p8 == 0 && p2 * p6 * p8 == 0;
    }
  }
};

const ThinningTables& Tables() {
  // Built at the first call and shared by all later ones.
  static const ThinningTables tables;
  return tables;
}

// A 0/1 image with the pixel offsets of its 8 neighbours, P2 .. P9.
struct ThinningImage {
  ThinningImage(const cv::Mat& mask) : width(mask.cols), height(mask.rows) {
    pixels.resize(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
      const uchar* in = mask.ptr<uchar>(row);
      uchar* out = pixels.data() + static_cast<size_t>(row) * width;
      for (int col = 0; col < width; ++col) out[col] = in[col] != 0;
    }
    const int w = width;
    // Offsets into the row-by-row pixel array: with a width of 10, north is -10 and north-east -9.
    // They hold only for inner pixels; from a border pixel they would leave the array or land in
    // another row.
    neighbours = {-w, -w + 1, 1, w + 1, w, w - 1, -1, -w - 1};
  }
  int Code(int index) const {
    int code = 0;
    // Relies on pixels being exactly 0 or 1, as the constructor stores them; any other value would
    // spill into higher bits.
    for (int bit = 0; bit < 8; ++bit) code |= pixels[index + neighbours[bit]] << bit;
    return code;
  }

  int width, height;
  std::vector<uchar> pixels;
  std::array<int, 8> neighbours;
};

// Only a pixel whose neighbourhood changed since it was last found to stay can go: each
// sub-iteration checks its candidates and the neighbours of what the one before removed.
class CandidateThinning {
 public:
  explicit CandidateThinning(ThinningImage& image)
      : image_(image), stamps_(image.pixels.size(), 0) {
    // Border pixels never change, so they never become candidates.
    for (int col = 0; col < image.width; ++col) {
      stamps_[col] = kFixed;
      stamps_[static_cast<size_t>(image.height - 1) * image.width + col] = kFixed;
    }
    for (int row = 0; row < image.height; ++row) {
      stamps_[static_cast<size_t>(row) * image.width] = kFixed;
      stamps_[static_cast<size_t>(row) * image.width + image.width - 1] = kFixed;
    }
    for (int row = 1; row < image.height - 1; ++row)
      for (int col = 1; col < image.width - 1; ++col) {
        const int index = row * image.width + col;
        // Seven or eight foreground neighbours never go until a neighbour has gone.
        if (image.pixels[index] && __builtin_popcount(image.Code(index)) <= 6)
          candidates_.push_back(index);
      }
  }

  /// One pass; false when it removed nothing.
  bool Pass() {
    // Runs both sub-iterations, then builds the candidates of the next pass from everything
    // removed in this one.
    std::vector<int> removedInPass;
    for (int sub = 0; sub < 2; ++sub) {
      const std::vector<int> removed = SubIteration(sub);
      // The earlier candidates stay in the list, because the second sub-iteration tests them by a
      // different rule; pixels beside fresh gaps join them.
      if (sub == 0) AddForegroundNeighbours(removed, candidates_);
      removedInPass.insert(removedInPass.end(), removed.begin(), removed.end());
    }
    // Whatever survived both rules with unchanged surroundings would be kept again, so only
    // neighbours of removed pixels are worth another look.
    candidates_.clear();
    AddForegroundNeighbours(removedInPass, candidates_);
    return !removedInPass.empty();
  }

 private:
  std::vector<int> SubIteration(int sub) {
    const std::array<bool, 256>& removable = Tables().removable[sub];
    std::vector<int> removed;
    // A candidate removed by the first sub-iteration is still listed in the second, hence the test
    // of the pixel itself.
    for (int index : candidates_)
      if (image_.pixels[index] && removable[image_.Code(index)]) removed.push_back(index);
    // Decisions above saw the image as it was; the removals follow them.
    for (int index : removed) image_.pixels[index] = 0;
    return removed;
  }

  /// Appends the inner foreground neighbours of the removed pixels not yet in list.
  void AddForegroundNeighbours(const std::vector<int>& removed, std::vector<int>& list) {
    // A new stamp makes all earlier marks stale at once, without clearing the array. Stamping the
    // present entries first keeps them from being added twice.
    ++stamp_;
    for (int index : list) stamps_[index] = stamp_;
    for (int index : removed)
      for (int offset : image_.neighbours) {
        const int neighbour = index + offset;
        if (!image_.pixels[neighbour] || stamps_[neighbour] == stamp_ ||
            stamps_[neighbour] == kFixed)
          continue;
        stamps_[neighbour] = stamp_;
        list.push_back(neighbour);
      }
  }

  // The largest value marks the border; stamp_ counts up from 0, two steps a pass, and must stay
  // below it.
  static constexpr unsigned kFixed = std::numeric_limits<unsigned>::max();
  ThinningImage& image_;
  std::vector<int> candidates_;
  std::vector<unsigned> stamps_;
  unsigned stamp_ = 0;
};

}  // namespace

// Returns the number of passes run, including a last one that found nothing to remove. Each
// non-zero pixel of the mask counts as foreground, and the skeleton is written as 0 and 255.
int ThinBinaryImage(const cv::Mat& mask, cv::Mat& skeleton, int maxPasses) {
  if (mask.empty() || mask.type() != CV_8UC1) {
    skeleton = cv::Mat();
    return 0;
  }
  ThinningImage image(mask);
  int passes = 0;
  // A smaller image consists of border alone, so it comes out unthinned.
  if (image.width > 2 && image.height > 2) {
    CandidateThinning thinning(image);
    while (passes < maxPasses) {
      ++passes;
      if (!thinning.Pass()) break;
    }
  }
  cv::Mat out(mask.rows, mask.cols, CV_8UC1);
  for (int row = 0; row < out.rows; ++row) {
    const uchar* in = image.pixels.data() + static_cast<size_t>(row) * image.width;
    uchar* dst = out.ptr<uchar>(row);
    for (int col = 0; col < out.cols; ++col) dst[col] = in[col] ? 255 : 0;
  }
  skeleton = out;
  return passes;
}

// Returns the end points only, not the whole skeleton: pixels with exactly one set neighbour, row
// by row from the top. Isolated pixels have none and are left out, as are those on the image
// border, whose neighbourhood is incomplete.
std::vector<cv::Point> CollectSkeletonPoints(const cv::Mat& skeleton) {
  std::vector<cv::Point> ends;
  if (skeleton.type() != CV_8UC1) return ends;
  for (int row = 1; row < skeleton.rows - 1; ++row) {
    const uchar* above = skeleton.ptr<uchar>(row - 1);
    const uchar* here = skeleton.ptr<uchar>(row);
    const uchar* below = skeleton.ptr<uchar>(row + 1);
    for (int col = 1; col < skeleton.cols - 1; ++col) {
      if (!here[col]) continue;
      const int neighbours = (above[col - 1] != 0) + (above[col] != 0) + (above[col + 1] != 0) +
                             (here[col - 1] != 0) + (here[col + 1] != 0) +
                             (below[col - 1] != 0) + (below[col] != 0) + (below[col + 1] != 0);
      if (neighbours == 1) ends.emplace_back(col, row);
    }
  }
  return ends;
}

// ---- arch points ----

namespace {

// Opening removes specks that cannot hold a 7 x 7 square; closing bridges gaps narrower than 31
// pixels.
constexpr int kOpenKernel = 7;
constexpr int kCloseKernel = 31;

/// 255 where the image lies above its Otsu threshold.
cv::Mat AboveOtsu(const cv::Mat& gray, bool ignoreBlack) {
  cv::Mat mask;
  cv::threshold(gray, mask, ArchOtsuThreshold(gray, ignoreBlack), 255, cv::THRESH_BINARY);
  return mask;
}

/// The image where mask is set, 0 elsewhere.
cv::Mat Masked(const cv::Mat& gray, const cv::Mat& mask) {
  cv::Mat masked;
  cv::bitwise_and(gray, mask, masked);
  return masked;
}

/// Opening or closing with a size x size kernel of ones (centre anchor, one iteration,
/// OpenCV's default constant border).
cv::Mat Morphology(const cv::Mat& mask, int operation, int size) {
  cv::Mat out;
  cv::morphologyEx(mask, out, operation, cv::Mat::ones(size, size, CV_8UC1));
  return out;
}
constexpr int kFrontColumnStep = 10;
constexpr int kEndColumnOffset = 5;
constexpr int kEndNeighbourRows = 100;

}  // namespace

// Searches below both ends for the skeleton pixel whose direction from their midpoint is closest
// to square to the line joining them. Equal x would make the slope a division by zero, so it is
// refused.
bool FindArchFrontPoint(const cv::Mat& skeleton, cv::Point left, cv::Point right, cv::Point& front) {
  if (left.x == right.x || skeleton.type() != CV_8UC1) return false;
  const float slope = static_cast<float>(right.y - left.y) / static_cast<float>(right.x - left.x);
  const int midX = static_cast<int>((left.x + right.x) * 0.5);
  const int midY = static_cast<int>((left.y + right.y) * 0.5);
  const int firstRow = std::max(left.y, right.y) + 1;
  bool found = false;
  // For a sloped line this is the largest deviation accepted, for a level one the least steepness:
  // a pixel must then lie at more than 45 degrees to the line.
  float best = slope != 0 ? 100.0f : 1.0f;
  // Only every tenth column is examined, so the column of the midpoint takes part only when midX
  // is a multiple of 10.
  for (int x = 0; x < skeleton.cols; x += kFrontColumnStep)
    for (int y = std::max(firstRow, 0); y < skeleton.rows; ++y) {
      if (!skeleton.at<uchar>(y, x)) continue;
      if (x == midX) {
        // Straight ahead of the midpoint: square to a sloped line only at infinity, the
        // steepest possible for a level one.
        if (slope != 0) continue;
        if (!found || best != std::numeric_limits<float>::infinity()) {
          best = std::numeric_limits<float>::infinity();
          front = {x, y};
          found = true;
        }
        continue;
      }
      const float seen = static_cast<float>(y - midY) / static_cast<float>(x - midX);
      if (slope != 0) {
        // Two directions are square when their slopes multiply to -1, so 0 is perfect. Ends (100,
        // 200) and (300, 240) give slope 0.2 and midpoint (200, 220); the pixel (180, 320) is seen
        // at 100 / -20 = -5, and -5 * 0.2 + 1 = 0.
        const float score = std::fabs(seen * slope + 1.0f);
        if (score < best) {
          best = score;
          front = {x, y};
          found = true;
        }
      } else if (std::fabs(seen) > best) {
        best = std::fabs(seen);
        front = {x, y};
        found = true;
      }
    }
  return found;
}

// Lengthens the skeleton beyond an end along its local direction. The direction comes from the
// skeleton pixel nearest in height in the column five pixels inwards, where inward is +1 for the
// left end and -1 for the right.
cv::Point ExtendArchEnd(const cv::Mat& skeleton, cv::Point end, int inward) {
  const int column = end.x + inward * kEndColumnOffset;
  bool found = false;
  cv::Point near;
  // A pixel 100 or more rows away is taken as not belonging to this end. If none is nearer, x
  // stays and the end only moves up.
  int nearest = kEndNeighbourRows;
  if (column >= 0 && column < skeleton.cols)
    for (int y = 0; y < skeleton.rows; ++y) {
      if (!skeleton.at<uchar>(y, column)) continue;
      const int distance = std::abs(end.y - y);
      if (distance < nearest) {
        nearest = distance;
        near = {column, y};
        found = true;
      }
    }
  const int cols = skeleton.cols, rows = skeleton.rows;
  float x = static_cast<float>(end.x);
  if (found) {
    const int run = (end.x - near.x) * kArchEndExtension;
    if (end.y == near.y)
      x = run > 0 ? 0.0f : static_cast<float>(cols);  // an infinite step, by its sign
    else
      x = static_cast<float>(end.x) - static_cast<float>(run) / static_cast<float>(end.y - near.y);
  }
  const int y = end.y - kArchEndExtension;
  cv::Point pushed;
  // Limited while still a float, because a nearly level direction can give an x too large for int.
  // The limits cols and rows themselves are allowed results.
  pushed.x = x <= 0 ? 0 : (x > cols ? cols : static_cast<int>(x));
  pushed.y = y <= 0 ? 0 : (y > rows ? rows : y);
  return pushed;
}

void ArchToothMask(const cv::Mat& gray, cv::Mat& filled) {
  const cv::Mat opened = Morphology(AboveOtsu(gray, false), cv::MORPH_OPEN, kOpenKernel);
  // The second threshold sees only what the first kept, with the blanked pixels out of its
  // histogram, so it separates the brightest part from the rest of the bright area.
  const cv::Mat teeth = AboveOtsu(Masked(gray, opened), true);
  // Closing first joins neighbouring pieces, so the filled outline can be thinned to one connected
  // line.
  FillExternalContours(Morphology(teeth, cv::MORPH_CLOSE, kCloseKernel), filled);
}

bool DetectArchPoints(const cv::Mat& input, std::vector<cv::Point>& points) {
  if (input.empty()) return false;
  cv::Mat gray;
  if (input.channels() == 3)
    cv::cvtColor(input, gray, cv::COLOR_BGR2GRAY);
  else if (input.channels() == 4)
    cv::cvtColor(input, gray, cv::COLOR_BGRA2GRAY);
  else
    gray = input;
  // Reached with another depth, such as 16 bits, or with two channels; the steps below read single
  // bytes.
  if (gray.type() != CV_8UC1) return false;

  cv::Mat filled;
  ArchToothMask(gray, filled);
  cv::Mat skeleton;
  ThinBinaryImage(filled, skeleton, kArchThinningPasses);

  std::vector<cv::Point> ends = CollectSkeletonPoints(skeleton);
  // Ordering by x puts the left end first and the right end last; ends in the same column keep
  // their order from top to bottom.
  std::stable_sort(ends.begin(), ends.end(),
                   [](const cv::Point& a, const cv::Point& b) { return a.x < b.x; });
  if (ends.size() < 2 || ends.front().x == ends.back().x) return false;
  const cv::Point left = ends.front(), right = ends.back();
  cv::Point front;
  if (!FindArchFrontPoint(skeleton, left, right, front)) return false;
  // Written only here, in the order left, front, right, so a failed detection leaves the caller's
  // points as they were.
  points = {ExtendArchEnd(skeleton, left, +1), front, ExtendArchEnd(skeleton, right, -1)};
  return true;
}

// ---- axial level ----

double FindArchAxialLevel(vtkImageData* sagittalSlab, vtkImageData* volume) {
  cv::Mat gray;
  if (!volume || !SliceToGrayMat(sagittalSlab, gray)) return kArchFallbackLevel;
  int dims[3], extent[6];
  double bounds[6];
  volume->GetDimensions(dims);
  volume->GetExtent(extent);
  volume->GetBounds(bounds);

  // Columns 0 .. dy - 1 and dz rows about the middle, kept within the image.
  const int firstRow = std::max((gray.rows - dims[2]) / 2, 0);
  // With 600 image rows and 400 slices the range is 100 to 500, end excluded. With 300 rows the
  // start of -50 is raised to 0 and the end of 350 lowered to 300.
  const int lastRow = std::min((gray.rows - dims[2]) / 2 + dims[2], gray.rows);
  const int columns = std::min(dims[1], gray.cols);
  if (lastRow <= firstRow || columns <= 0) return kArchFallbackLevel;
  const cv::Mat roi = gray(cv::Range(firstRow, lastRow), cv::Range(0, columns));

  // Two thresholds in turn, as in ArchToothMask but without opening or closing.
  const cv::Mat bone = AboveOtsu(Masked(roi, AboveOtsu(roi, false)), true);
  cv::Mat filled;
  if (FillUpperContours(bone, filled) == 0) return kArchFallbackLevel;

  int firstFilledRow = 0;
  // At least one contour was drawn, so the search for the topmost filled row finds one.
  for (int row = 0; row < filled.rows; ++row)
    if (cv::countNonZero(filled.row(row)) > 0) {
      firstFilledRow = row;
      break;
    }
  // A volume of a single slice has no height to interpolate over and would divide by zero.
  if (extent[5] == extent[4]) return kArchFallbackLevel;
  // The row is taken as a slice index and mapped linearly to the volume's height: with extent 0 to
  // 399 and bounds 0 to 199.5, row 100 lies at 50, to which kArchLevelRaise is added.
  const double level = bounds[4] +
                       (firstFilledRow - extent[4]) * (bounds[5] - bounds[4]) /
                           (extent[5] - extent[4]) +
                       kArchLevelRaise;
  // The raise can carry the level out of the volume; the fallback is returned then, not the
  // nearest bound.
  return level < bounds[4] || level > bounds[5] ? kArchFallbackLevel : level;
}
