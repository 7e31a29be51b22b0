// The arch detection on hand-made masks and skeletons, on synthetic slabs and on the demo
// phantom's 13 mm axial slab. OpenCV's own Otsu threshold and, when present, the contrib
// module's Zhang-Suen thinning serve as oracles.
#include "panorama/ArchDetection.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkParametricSpline.h>
#include <vtkPoints.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#ifdef TOLVANE_HAVE_XIMGPROC
#include <opencv2/ximgproc.hpp>
#endif

#include "tools/PhantomModel.h"
#include "tests/panorama/AxialSlabPlanes.h"
#include "workspaces/slab/SlabMean.h"

namespace {

cv::Mat Blank(int rows, int cols, int value = 0) {
  return cv::Mat(rows, cols, CV_8UC1, cv::Scalar(value));
}

/// A gray image from a histogram: value -> count, row after row.
cv::Mat FromCounts(std::initializer_list<std::pair<int, int>> counts) {
  std::vector<uchar> pixels;
  for (const auto& [value, count] : counts) pixels.insert(pixels.end(), count, static_cast<uchar>(value));
  // A Mat built from a vector is one column, and reshape turns it into one row. The true flag
  // copies the pixels, because the vector dies on return.
  return cv::Mat(pixels, true).reshape(1, 1);
}

vtkSmartPointer<vtkImageData> ShortImage(int cols, int rows, const std::vector<short>& values) {
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(cols, rows, 1);
  image->AllocateScalars(VTK_SHORT, 1);
  auto* out = static_cast<short*>(image->GetScalarPointer());
  // values must hold exactly cols * rows entries: the copy runs to the vector's end without a
  // check, and a shorter list would leave the last pixels undefined.
  std::copy(values.begin(), values.end(), out);
  return image;
}

bool SameImage(const cv::Mat& a, const cv::Mat& b) {
  // Size and type come first because comparing mats of different shapes throws; && stops before
  // that.
  return a.size() == b.size() && a.type() == b.type() && cv::countNonZero(a != b) == 0;
}

/// Zhang-Suen written plainly from its rule (a full scan per sub-iteration on a copy), to hold
/// the pass limit against.
cv::Mat PlainThinning(const cv::Mat& mask, int maxPasses) {
  // The comparison yields 0 or 255; dividing brings the foreground to 1, so that the neighbours
  // can be summed below.
  cv::Mat image = (mask != 0) / 255;
  for (int pass = 0; pass < maxPasses; ++pass) {
    bool changed = false;
    for (int sub = 0; sub < 2; ++sub) {
      // A sub-iteration judges each pixel by the state before it began. Reading from image itself
      // would let a removal earlier in the scan change the verdict on the next pixel.
      const cv::Mat before = image.clone();
      // The outermost rows and columns are left out, since their pixels lack some of the eight
      // neighbours; they keep their value.
      for (int i = 1; i < image.rows - 1; ++i)
        for (int j = 1; j < image.cols - 1; ++j) {
          if (!before.at<uchar>(i, j)) continue;
          // Neighbours run clockwise from the pixel above: p[0] above, p[2] right, p[4] below,
          // p[6] left, with the diagonals at the odd places. The conditions below depend on this
          // order.
          const int p[8] = {before.at<uchar>(i - 1, j),     before.at<uchar>(i - 1, j + 1),
                            before.at<uchar>(i, j + 1),     before.at<uchar>(i + 1, j + 1),
                            before.at<uchar>(i + 1, j),     before.at<uchar>(i + 1, j - 1),
                            before.at<uchar>(i, j - 1),     before.at<uchar>(i - 1, j - 1)};
          int b = 0, a = 0;
          for (int k = 0; k < 8; ++k) {
            b += p[k];
            // a counts the steps from 0 to 1 around the closed ring, p[7] to p[0] included.
            // Exactly one step means that the set neighbours form a single run, so removing the
            // pixel does not cut the shape in two.
            a += p[k] == 0 && p[(k + 1) % 8] == 1;
          }
          // The first half takes pixels that are open on the right or below, or both above and on
          // the left; the second half is its mirror image. Taking both sides at once would erase a
          // line two pixels wide, whose upper and lower rows are each open on one side.
          const bool side = sub == 0 ? p[0] * p[2] * p[4] == 0 && p[2] * p[4] * p[6] == 0
                                     : p[0] * p[2] * p[6] == 0 && p[0] * p[4] * p[6] == 0;
          // A pixel with fewer than 2 neighbours is a line's end or stands alone and has to stay;
          // one with 7 or 8 lies inside the shape, and taking it would dig into the solid part.
          if (a == 1 && b >= 2 && b <= 6 && side) {
            image.at<uchar>(i, j) = 0;
            changed = true;
          }
        }
    }
    // Once neither half removes a pixel, further passes would see the same image and change
    // nothing.
    if (!changed) break;
  }
  return image * 255;
}

/// Masks the thinning must handle: solid blocks, round and banded shapes, shapes on the border,
/// one-pixel lines and random blobs.
std::vector<std::pair<std::string, cv::Mat>> ThinningMasks() {
  std::vector<std::pair<std::string, cv::Mat>> masks;
  cv::Mat rectangle = Blank(60, 90);
  cv::rectangle(rectangle, cv::Rect(10, 12, 63, 31), 255, cv::FILLED);
  masks.emplace_back("rectangle", rectangle);
  cv::Mat disc = Blank(80, 80);
  cv::circle(disc, {40, 39}, 30, 255, cv::FILLED);
  masks.emplace_back("disc", disc);
  cv::Mat ring = Blank(120, 120);
  cv::circle(ring, {60, 60}, 45, 255, 14);
  masks.emplace_back("ring", ring);
  cv::Mat horseshoe = Blank(200, 260);
  cv::ellipse(horseshoe, {130, 40}, {100, 130}, 0, 10, 170, 255, 24);
  masks.emplace_back("horseshoe", horseshoe);
  cv::Mat onBorder = Blank(50, 70);
  cv::rectangle(onBorder, cv::Rect(0, 0, 40, 25), 255, cv::FILLED);
  // The centre is the image's last column and row, so just a quarter of the disc is drawn, cut off
  // by two borders.
  cv::circle(onBorder, {69, 49}, 15, 255, cv::FILLED);
  masks.emplace_back("touching the border", onBorder);
  cv::Mat framed = Blank(40, 40, 255);
  // Clearing columns and rows 1 to 38 leaves a frame one pixel wide on the border, which thinning
  // has to keep whole while it peels the block inside.
  cv::rectangle(framed, cv::Rect(1, 1, 38, 38), 0, cv::FILLED);
  cv::rectangle(framed, cv::Rect(8, 8, 20, 14), 255, cv::FILLED);
  masks.emplace_back("border all set", framed);
  cv::Mat lines = Blank(40, 40);
  cv::line(lines, {3, 3}, {35, 20}, 255, 1);
  cv::line(lines, {5, 30}, {30, 30}, 255, 1);
  masks.emplace_back("thin lines", lines);
  // The fixed seed brings a failing mask back on the next run of the same build.
  std::mt19937 random(7);
  for (int n = 0; n < 3; ++n) {
    cv::Mat blobs = Blank(100, 140);
    for (int k = 0; k < 12; ++k)
      cv::ellipse(blobs, {static_cast<int>(random() % 140), static_cast<int>(random() % 100)},
                  {static_cast<int>(3 + random() % 25), static_cast<int>(3 + random() % 25)},
                  random() % 180, 0, 360, 255, cv::FILLED);
    masks.emplace_back("random blobs " + std::to_string(n), blobs);
  }
  return masks;
}

}  // namespace

// ---- gray image ----

TEST(ArchDetection, SliceToGrayMatScalesTheRangeRowByRow) {
  // Rows in the VTK image's order: the first row holds -100 and 0.
  const vtkSmartPointer<vtkImageData> ramp = ShortImage(2, 3, {-100, 0, 100, 199, 200, 300});
  cv::Mat gray;
  ASSERT_TRUE(SliceToGrayMat(ramp, gray));
  ASSERT_EQ(gray.rows, 3);
  ASSERT_EQ(gray.cols, 2);
  // (v + 100) * 255 / 400, truncated.
  const int expected[3][2] = {{0, 63}, {127, 190}, {191, 255}};
  // For the value 0 this is 100 * 255 / 400 = 63.75, cut to 63, and for 199 it is 190.6, cut to
  // 190. Rounding would give 64 and 191, so these entries tell the two apart.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c) EXPECT_EQ(gray.at<uchar>(r, c), expected[r][c]) << r << "," << c;

  // With all values equal, the divisor of the scaling, maximum minus minimum, is 0, so this input
  // needs a result of its own.
  ASSERT_TRUE(SliceToGrayMat(ShortImage(3, 2, std::vector<short>(6, 555)), gray));
  EXPECT_EQ(cv::countNonZero(gray), 0) << "a constant image is all 0";

  // The 9 is a marker: both refused inputs must return before anything is written to the output.
  cv::Mat untouched = Blank(1, 1, 9);
  EXPECT_FALSE(SliceToGrayMat(nullptr, untouched));
  auto noScalars = vtkSmartPointer<vtkImageData>::New();
  noScalars->SetDimensions(4, 4, 1);
  EXPECT_FALSE(SliceToGrayMat(noScalars, untouched));
  EXPECT_EQ(untouched.at<uchar>(0, 0), 9);
}

// ---- Otsu threshold ----

TEST(ArchDetection, OtsuThresholdTable) {
  // threshold is the last gray value of the dark class, so the foreground lies strictly above it.
  // An empty image gives -1, whereas an image with no pixel left after ignoring black gives 0.
  struct Case {
    const char* name;
    cv::Mat image;
    bool ignoreBlack;
    int threshold;
  } cases[] = {
      {"empty", cv::Mat(), false, -1},
      {"two values: the first of the tied splits", FromCounts({{10, 30}, {200, 70}}), false, 10},
      {"black counts", FromCounts({{0, 50}, {100, 25}, {200, 25}}), false, 0},
      {"black ignored", FromCounts({{0, 50}, {100, 25}, {200, 25}}), true, 100},
      {"three clusters", FromCounts({{20, 40}, {30, 40}, {180, 20}}), false, 30},
      {"one value: nothing lies above it", FromCounts({{77, 12}}), false, 77},
      {"one value besides black", FromCounts({{0, 40}, {90, 3}}), true, 90},
      {"all black, ignored", FromCounts({{0, 10}}), true, 0},
  };
  // The split with the largest between-class variance wins. For "black counts", splitting after 0
  // gives 0.5 * 0.5 * 150^2 = 5625 and splitting after 100 gives 0.75 * 0.25 * 166.7^2 = 5208, so
  // the answer is 0. For "three clusters", the split after 20 gives 864 and the one after 30 gives
  // 3844.
  for (const Case& c : cases)
    EXPECT_EQ(ArchOtsuThreshold(c.image, c.ignoreBlack), c.threshold) << c.name;
}

TEST(ArchDetection, OtsuThresholdMatchesOpenCvOnNaturalImages) {
  std::mt19937 random(11);
  for (int n = 0; n < 5; ++n) {
    cv::Mat image = Blank(64, 64);
    // The background's mean climbs from 60 to 140 while the brighter disc grows from radius 10 to
    // 22, so the two classes differ in overlap and in share from round to round.
    cv::randn(image, 60 + 20 * n, 15);
    cv::Mat bright = Blank(64, 64);
    cv::randn(bright, 180, 25);
    cv::circle(image, {32, 32}, 10 + 3 * n, 0, cv::FILLED);
    cv::Mat disc = Blank(64, 64);
    cv::circle(disc, {32, 32}, 10 + 3 * n, 255, cv::FILLED);
    bright.copyTo(image, disc);
    cv::Mat ignored;
    // With THRESH_OTSU, OpenCV disregards the 0 passed as threshold and returns the one it chose;
    // the thresholded image itself is not used.
    const double theirs = cv::threshold(image, ignored, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    EXPECT_EQ(ArchOtsuThreshold(image, false), static_cast<int>(theirs)) << n;
  }
}

// ---- contours ----

TEST(ArchDetection, SortContoursBySizeIsAnExchangeSort) {
  // Point counts 1, 2, 1, 3, tagged by their first x: the exchange sort swaps the two 1s.
  auto contour = [](int tag, int size) { return std::vector<cv::Point>(size, cv::Point(tag, 0)); };
  ArchContours contours = {contour(0, 1), contour(1, 2), contour(2, 1), contour(3, 3)};
  SortContoursBySize(contours);
  // The first place swaps with tag 1 (1 < 2 points) and then with tag 3 (2 < 3), leaving 3, 0, 2,
  // 1. The second place then swaps tag 0 with tag 1, which gives 3, 1, 2, 0. A stable sort would
  // give 3, 1, 0, 2, so replacing the algorithm changes which of two equal contours comes first.
  const int tags[] = {3, 1, 2, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(contours[i].front().x, tags[i]) << i;
}

TEST(ArchDetection, FillUpperContoursTakesThreeLargeOnesOnTheLeft) {
  // Discs (many contour points) by radius; centres in the left half unless said otherwise.
  struct Disc {
    int x, y, radius;
  };
  // filled is the expected number of contours, while inside and outside list disc centres that
  // must be 255 or 0 in the result.
  struct Case {
    const char* name;
    std::vector<Disc> discs;
    int filled;
    std::vector<cv::Point> inside, outside;
  } cases[] = {
      // A disc of radius 40 has 116 contour points, of radius 35 exactly 100.
      {"one large on the left", {{60, 60, 40}}, 1, {{60, 60}}, {}},
      {"100 points are not more than 100", {{60, 60, 35}}, 0, {}, {{60, 60}}},
      {"on the right half", {{300, 60, 40}}, 0, {}, {{300, 60}}},
      // Radii 41, 46, 43, 54, 70: 116, 148, 116, 164, 196 points.
      {"the three with most points of five",
       {{60, 60, 41}, {60, 200, 46}, {180, 60, 43}, {180, 200, 54}, {120, 330, 70}},
       3,
       {{120, 330}, {180, 200}, {60, 200}},
       {{60, 60}, {180, 60}}},
  };
  for (const Case& c : cases) {
    // With 500 columns the left half ends at column 250, and the disc at column 300 starts at 260,
    // wholly beyond it. Discs of one case must not touch, or they would form a single contour:
    // radius 54 at row 200 ends at row 254, and radius 70 at row 330 starts at row 260.
    cv::Mat mask = Blank(420, 500);
    for (const Disc& d : c.discs) cv::circle(mask, {d.x, d.y}, d.radius, 255, cv::FILLED);
    cv::Mat filled;
    EXPECT_EQ(FillUpperContours(mask, filled), c.filled) << c.name;
    // The centre is far from the contour itself, so it shows that the area was filled and not just
    // outlined.
    for (const cv::Point& p : c.inside) EXPECT_EQ(filled.at<uchar>(p), 255) << c.name;
    for (const cv::Point& p : c.outside) EXPECT_EQ(filled.at<uchar>(p), 0) << c.name;
  }
}

TEST(ArchDetection, FillExternalContoursFillsHoles) {
  cv::Mat mask = Blank(100, 100);
  // A stroke of 6 about radius 30 leaves everything nearer to the centre than about 27 at 0, so
  // pixel (50, 50) can turn 255 only through filling.
  cv::circle(mask, {50, 50}, 30, 255, 6);
  cv::rectangle(mask, cv::Rect(5, 5, 10, 10), 255, cv::FILLED);
  cv::Mat filled;
  FillExternalContours(mask, filled);
  EXPECT_EQ(filled.at<uchar>(50, 50), 255) << "the ring's hole";
  EXPECT_EQ(filled.at<uchar>(10, 10), 255);
  EXPECT_EQ(filled.at<uchar>(95, 95), 0);
}

// ---- thinning ----

#ifdef TOLVANE_HAVE_XIMGPROC
TEST(ArchDetection, ThinningEqualsOpenCvContribZhangSuen) {
  // OpenCV's thinning runs until nothing changes and has no pass limit. The two can agree only as
  // long as each mask settles within kArchThinningPasses, which a new mask has to respect as well.
  for (const auto& [name, mask] : ThinningMasks()) {
    cv::Mat ours, theirs;
    ThinBinaryImage(mask, ours, kArchThinningPasses);
    cv::ximgproc::thinning(mask, theirs, cv::ximgproc::THINNING_ZHANGSUEN);
    EXPECT_TRUE(SameImage(ours, theirs)) << name;
  }
}
#endif

TEST(ArchDetection, ThinningStopsAtThePassLimit) {
  for (const auto& [name, mask] : ThinningMasks())
    for (int limit : {1, 2, 5}) {
      cv::Mat ours;
      ThinBinaryImage(mask, ours, limit);
      EXPECT_TRUE(SameImage(ours, PlainThinning(mask, limit))) << name << ", " << limit;
    }
  // Peeling a solid 240 x 240 block takes more than 100 passes.
  cv::Mat block = Blank(250, 250);
  cv::rectangle(block, cv::Rect(5, 5, 240, 240), 255, cv::FILLED);
  cv::Mat limited, full;
  // The return value is the number of passes run; here it equals the limit because the block is
  // not yet thin when the limit cuts the work off.
  EXPECT_EQ(ThinBinaryImage(block, limited, kArchThinningPasses), kArchThinningPasses);
  EXPECT_TRUE(SameImage(limited, PlainThinning(block, kArchThinningPasses)));
  const int passes = ThinBinaryImage(block, full, 1000);
  EXPECT_GT(passes, kArchThinningPasses);
  EXPECT_LT(passes, 1000);
  // Shows that the limit really alters the outcome for this block, so the checks above do not
  // compare two finished skeletons.
  EXPECT_FALSE(SameImage(limited, full));
  cv::Mat again;
  // The pass that finds nothing to remove is counted too, hence 1 and not 0 for an image that is
  // already thin.
  EXPECT_EQ(ThinBinaryImage(full, again, 1000), 1) << "a skeleton stays as it is";
  EXPECT_TRUE(SameImage(again, full));
}

TEST(ArchDetection, ThinningKeepsTheBorderAndTakesAnyNonZeroAsForeground) {
  cv::Mat mask = Blank(30, 40);
  mask.row(0).setTo(255);
  mask.col(39).setTo(255);
  // The block begins at column 0, so its left side, rows 5 to 16, lies on the border and must
  // survive while the interior is peeled.
  cv::rectangle(mask, cv::Rect(0, 5, 25, 12), 255, cv::FILLED);
  cv::Mat skeleton;
  ThinBinaryImage(mask, skeleton, kArchThinningPasses);
  EXPECT_TRUE(SameImage(skeleton.row(0), mask.row(0)));
  EXPECT_TRUE(SameImage(skeleton.row(29), mask.row(29)));
  EXPECT_TRUE(SameImage(skeleton.col(0), mask.col(0)));
  EXPECT_TRUE(SameImage(skeleton.col(39), mask.col(39)));
  // Without this, a thinning that returned its input unchanged would pass the four border checks.
  EXPECT_LT(cv::countNonZero(skeleton), cv::countNonZero(mask));

  cv::Mat faint = mask.clone();
  // The same shape is drawn with 1 and, at one pixel of the block, 128. A test for 255 or for the
  // upper half of the range would lose foreground here and give another skeleton.
  faint.setTo(1, mask == 255);
  faint.at<uchar>(10, 10) = 128;
  cv::Mat fromFaint;
  ThinBinaryImage(faint, fromFaint, kArchThinningPasses);
  EXPECT_TRUE(SameImage(fromFaint, skeleton));
}

TEST(ArchDetection, SkeletonEndPointsInRowOrder) {
  cv::Mat skeleton = Blank(20, 20);
  cv::line(skeleton, {3, 12}, {15, 12}, 255, 1);         // ends (3, 12), (15, 12)
  cv::line(skeleton, {8, 3}, {8, 8}, 255, 1);            // ends (8, 3), (8, 8)
  skeleton.at<uchar>(16, 12) = 255;                       // alone: no neighbour
  cv::line(skeleton, {0, 17}, {4, 17}, 255, 1);          // from the border: one end (4, 17)
  // The order is by row and then by column, so the two ends on row 12 come as 3, 15. Neither the
  // lone pixel at (12, 16) nor the border pixel (0, 17) may appear.
  const std::vector<cv::Point> expected = {{8, 3}, {8, 8}, {3, 12}, {15, 12}, {4, 17}};
  EXPECT_EQ(CollectSkeletonPoints(skeleton), expected);
}

// ---- arch points ----

namespace {

/// A skeleton image with the given pixels set.
cv::Mat Skeleton(int rows, int cols, std::initializer_list<cv::Point> pixels) {
  cv::Mat skeleton = Blank(rows, cols);
  for (const cv::Point& p : pixels) skeleton.at<uchar>(p) = 255;
  return skeleton;
}

}  // namespace

// B is the slope, rows per column, from the midpoint of the ends to a pixel, and G the slope
// between the ends. In the first case (40, 60) gives 10 / -10 = -1, (30, 90) gives -2, (60, 70)
// gives 2 and (70, 100) gives 50 / 20 = 2.5, the steepest. With sloped ends (40, 115) gives 60 /
// -10 = -6, which is -1 / G, while (60, 90) gives 3.5 and (30, 110) gives -2.75.
TEST(ArchDetection, FrontPointTable) {
  struct Case {
    const char* name;
    cv::Point left, right;
    std::vector<cv::Point> pixels;
    bool found;
    cv::Point front;
  } cases[] = {
      // Ends on one row (midpoint (50, 50)): the steepest pixel; |B| = 1 never wins, nor does
      // a tie.
      {"level ends: steepest", {20, 50}, {80, 50}, {{40, 60}, {30, 90}, {60, 70}, {70, 100}},
       true, {70, 100}},
      {"level ends: straight ahead of the midpoint", {20, 50}, {80, 50},
       {{30, 90}, {50, 55}, {50, 80}, {70, 100}}, true, {50, 55}},
      {"level ends: only shallow pixels", {20, 50}, {80, 50}, {{30, 55}, {70, 52}}, false, {}},
      // G = 1/6: square to the ends' line is B = -6, at (40, 115) from the midpoint (50, 55).
      {"sloped ends: square to their line", {20, 50}, {80, 60},
       {{50, 100}, {40, 115}, {60, 90}, {30, 110}}, true, {40, 115}},
      {"sloped ends: straight ahead is skipped", {20, 50}, {80, 60}, {{50, 100}}, false, {}},
      {"pixels behind an end or off the tenth columns do not count", {20, 50}, {80, 60},
       {{30, 60}, {41, 115}, {60, 55}}, false, {}},
  };
  for (const Case& c : cases) {
    cv::Mat skeleton = Blank(200, 120);
    for (const cv::Point& p : c.pixels) skeleton.at<uchar>(p) = 255;
    // The start value lies outside the image. The point is compared just for the cases that expect
    // one, as the others have no meaningful front in the table.
    cv::Point front(-1, -1);
    EXPECT_EQ(FindArchFrontPoint(skeleton, c.left, c.right, front), c.found) << c.name;
    if (c.found) EXPECT_EQ(front, c.front) << c.name;
  }
}

TEST(ArchDetection, EndExtensionTable) {
  struct Case {
    const char* name;
    cv::Point end;
    // The column direction towards the middle of the arch. The neighbour is looked for 5 columns
    // that way: -1 takes the right end at 100 to column 95, +1 takes the left end at 40 to column
    // 45.
    int inward;
    std::vector<cv::Point> pixels;
    cv::Point pushed;
  } cases[] = {
      // Right end (100, 150), neighbour (95, 160): x = 100 - 5 * 80 / -10 = 140.
      {"along the arm", {100, 150}, -1, {{95, 160}}, {140, 70}},
      {"left end along the arm", {40, 150}, +1, {{45, 170}}, {20, 70}},
      {"nearest neighbour row wins, the first on a tie", {100, 150}, -1,
       {{95, 140}, {95, 160}, {95, 200}}, {60, 70}},
      {"end within 80 rows of row 0", {100, 50}, -1, {{95, 60}}, {140, 0}},
      {"no neighbour within 100 rows: straight back", {100, 150}, -1, {{95, 250}}, {100, 70}},
      {"neighbour column outside the image: straight back", {2, 150}, -1, {{0, 151}}, {2, 70}},
      {"neighbour on the end's row, right end", {100, 150}, -1, {{95, 150}}, {0, 70}},
      {"neighbour on the end's row, left end", {40, 150}, +1, {{45, 150}}, {180, 70}},
      {"far out: clamped to the columns", {170, 150}, -1, {{165, 151}}, {180, 70}},
  };
  // The left end works like the right: 40 - (-5 * 80 / -20) = 20, on row 150 - 80 = 70. The
  // far-out case gives 170 - 5 * 80 / -1 = 570, held at 180, which is the column count and not the
  // last column. A neighbour exactly 100 rows away, 250 against 150, no longer counts.
  for (const Case& c : cases) {
    cv::Mat skeleton = Blank(300, 180);
    for (const cv::Point& p : c.pixels) skeleton.at<uchar>(p) = 255;
    EXPECT_EQ(ExtendArchEnd(skeleton, c.end, c.inward), c.pushed) << c.name;
  }
}

namespace {

/// A synthetic axial slab: soft tissue, a horseshoe of bone with a brighter band of teeth
/// along its middle, open towards row 0 (the back), its front at larger rows.
cv::Mat SyntheticArch(int rows, int cols, cv::Point apex, cv::Size radii) {
  cv::Mat gray = Blank(rows, cols, 50);
  // The centre sits radii.height rows above the apex, so the curve's lowest point is the apex
  // itself. Angles 0 to 180 draw the half at larger rows, because image rows grow downwards. The
  // bone has to be drawn first, or it would cover the narrower band of teeth.
  cv::ellipse(gray, {apex.x, apex.y - radii.height}, radii, 0, 0, 180, 130, 36);
  cv::ellipse(gray, {apex.x, apex.y - radii.height}, radii, 0, 0, 180, 230, 14);
  return gray;
}

}  // namespace

TEST(ArchDetection, DetectArchPointsOnASyntheticArch) {
  const cv::Point apex(200, 330);
  const cv::Size radii(140, 220);
  const cv::Mat gray = SyntheticArch(400, 400, apex, radii);
  std::vector<cv::Point> points;
  ASSERT_TRUE(DetectArchPoints(gray, points));
  ASSERT_EQ(points.size(), 3u);
  const cv::Point left = points[0], front = points[1], right = points[2];
  EXPECT_NEAR(front.x, apex.x, 10);
  EXPECT_NEAR(front.y, apex.y, 4);
  // The arms end on row 110 (the ellipse's centre row); pushed 80 rows back, near their line.
  for (const cv::Point& end : {left, right}) EXPECT_NEAR(end.y, 110 - kArchEndExtension, 6);
  // The middles of the arms end at columns 200 - 140 = 60 and 200 + 140 = 340. The ellipse runs
  // straight up there, so pushing the ends back along the arms should hardly move their columns.
  EXPECT_NEAR(left.x, apex.x - radii.width, 12);
  EXPECT_NEAR(right.x, apex.x + radii.width, 12);

  // The three channels carry the same gray, so the colour input must lead to exactly the same
  // points, without a tolerance.
  cv::Mat colour;
  cv::cvtColor(gray, colour, cv::COLOR_GRAY2BGR);
  std::vector<cv::Point> fromColour;
  ASSERT_TRUE(DetectArchPoints(colour, fromColour));
  EXPECT_EQ(fromColour, points);
}

TEST(ArchDetection, DetectArchPointsFailsWithoutTwoEnds) {
  struct Case {
    const char* name;
    cv::Mat gray;
  } cases[] = {{"empty", cv::Mat()}, {"constant", Blank(200, 200, 90)}};
  for (const Case& c : cases) {
    // The list starts with an entry, but just the return value is checked; what a failed call
    // leaves in the list is not settled here.
    std::vector<cv::Point> points = {{1, 1}};
    EXPECT_FALSE(DetectArchPoints(c.gray, points)) << c.name;
  }
}

// ---- axial level ----

namespace {

/// A volume of dims (4, dy, dz), z from zmin in steps of zSpacing; no scalars needed.
vtkSmartPointer<vtkImageData> VolumeGeometry(int dy, int dz, double zmin, double zSpacing = 1) {
  auto volume = vtkSmartPointer<vtkImageData>::New();
  volume->SetDimensions(4, dy, dz);
  volume->SetSpacing(1, 1, zSpacing);
  volume->SetOrigin(0, 0, zmin);
  return volume;
}

/// A sagittal slab (cols x rows) with a bone disc holding a brighter core disc of radius
/// coreRadius at centre.
vtkSmartPointer<vtkImageData> SagittalSlab(int cols, int rows, cv::Point centre, int coreRadius) {
  cv::Mat slab(rows, cols, CV_16SC1, cv::Scalar(-1000));
  // The bone reaches 15 rows further up than the core, so a search that stopped at bone would give
  // another level: in the first table case it would start from slab row 15 in place of 30.
  cv::circle(slab, centre, coreRadius + 15, 1200, cv::FILLED);
  cv::circle(slab, centre, coreRadius, 2500, cv::FILLED);
  // The iterators walk the mat row by row, which is the order ShortImage writes into the VTK
  // image.
  std::vector<short> values(slab.begin<short>(), slab.end<short>());
  return ShortImage(cols, rows, values);
}

}  // namespace

TEST(ArchDetection, AxialLevelTable) {
  // dz = 140 rows centred in a 180-row slab: roi rows 20 .. 159.
  struct Case {
    const char* name;
    cv::Point centre;  // in slab pixels
    double zSpacing;   // z from -50
    double level;
  } cases[] = {
      // The core's first row is slab row 70 - 40 = 30, roi row 10: z = -50 + 10 + 30.
      {"first core row raised by 30", {60, 70}, 1, -10},
      {"another height", {60, 100}, 1, 20},
      {"finer slices", {60, 100}, 0.5, -50 + 20 + 30},
      // -50 + 10 * 0.1 + 30 lies above the upper bound -50 + 139 * 0.1.
      {"above the upper bound", {60, 70}, 0.1, kArchFallbackLevel},
      {"core in the right half only", {150, 70}, 1, kArchFallbackLevel},
  };
  for (const Case& c : cases) {
    // For a centre on row 100 the core starts at slab row 60, roi row 40, and the level is -50 +
    // 40 + 30 = 20. The disc at column 150 has its core in columns 110 to 190, but its bone
    // reaches back to column 95, so bone alone in the left half of the 200 columns must not count.
    const auto slab = SagittalSlab(200, 180, c.centre, 40);
    EXPECT_DOUBLE_EQ(FindArchAxialLevel(slab, VolumeGeometry(200, 140, -50, c.zSpacing)), c.level)
        << c.name;
  }
  const auto slab = SagittalSlab(200, 180, {60, 100}, 40);
  EXPECT_EQ(FindArchAxialLevel(slab, VolumeGeometry(200, 1, -50)), kArchFallbackLevel)
      << "one slice: no z extent";
  // A missing input yields the fallback level as an ordinary number, so the caller gets no
  // separate sign of failure.
  EXPECT_EQ(FindArchAxialLevel(nullptr, VolumeGeometry(200, 140, -50)), kArchFallbackLevel);
  EXPECT_EQ(FindArchAxialLevel(slab, nullptr), kArchFallbackLevel);
}

// ---- the demo phantom ----

namespace {

// World z in mm. The cut-out volume and the slab's planes are both centred on it, and they must
// share it, or the slab would run out of the slices that were filled.
constexpr double kPhantomLevel = -15;

/// The demo phantom's slices about kPhantomLevel (enough for a 13 mm slab), on the demo grid.
vtkSmartPointer<vtkImageData> PhantomSlabVolume(const PhantomModel& model) {
  const PhantomGrid& grid = model.Grid();
  // The loop relies on z growing with k: first ends one past the last slice below the window, last
  // on the final slice within it. The 8 mm to each side exceed the 6.5 mm that half a 13 mm slab
  // needs.
  int first = 0, last = 0;
  for (int k = 0; k < grid.slices; ++k) {
    if (grid.ZMm(k) < kPhantomLevel - 8) first = k + 1;
    if (grid.ZMm(k) <= kPhantomLevel + 8) last = k;
  }
  auto volume = vtkSmartPointer<vtkImageData>::New();
  volume->SetDimensions(grid.columns, grid.rows, last - first + 1);
  volume->SetSpacing(grid.spacingMm, grid.spacingMm, grid.spacingMm);
  // The origin is the position of the first slice kept, so the cut-out stays at the phantom's own
  // world coordinates and kPhantomLevel remains valid in it.
  volume->SetOrigin(grid.XMm(0), grid.YMm(0), grid.ZMm(first));
  volume->AllocateScalars(VTK_SHORT, 1);
  auto* voxels = static_cast<std::int16_t*>(volume->GetScalarPointer());
  // The model counts slices over the whole grid, but the buffer begins at slice first, hence the
  // shifted offset.
  for (int k = first; k <= last; ++k)
    model.FillAxialSlice(k, voxels + (k - first) * grid.VoxelsPerSlice());
  return volume;
}

/// The axial view's 13 mm slab at kPhantomLevel as the thick-slab model builds it.
vtkSmartPointer<vtkImageData> AxialSlab(vtkImageData* volume, double spacing) {
  auto slab = vtkSmartPointer<vtkImageData>::New();
  // At a spacing of 0.25 this is 52 planes, from z = -15 + 51 * 0.25 / 2 = -8.625 down to -21.375.
  // EXPECT is needed because the ASSERT macros do not compile in a function that returns a value.
  EXPECT_TRUE(ComputeSlabMean(volume, AxialSlabPlanes(spacing, kPhantomLevel), slab));
  return slab;
}

}  // namespace

TEST(ArchDetection, FindsThePhantomArch) {
  const PhantomModel model(PhantomGrid{512, 512, 400, 0.25}, 1);
  const vtkSmartPointer<vtkImageData> volume = PhantomSlabVolume(model);
  // The spacing must repeat the one given to the grid above, since the planes' number and step are
  // derived from it.
  const vtkSmartPointer<vtkImageData> slab = AxialSlab(volume, 0.25);
  cv::Mat gray;
  ASSERT_TRUE(SliceToGrayMat(slab, gray));
  cv::Mat binary;
  EXPECT_EQ(ArchOtsuThreshold(gray, false),
            static_cast<int>(cv::threshold(gray, binary, 0, 255, cv::THRESH_OTSU)));
  std::vector<cv::Point> points;
  ASSERT_TRUE(DetectArchPoints(gray, points));
  // Stops the test here on a wrong count, because the node with index 1 is read below as the front
  // point.
  ASSERT_EQ(points.size(), 3u);

  // Slab pixel -> reslice plane -> world: x stays, y turns over. The curve through the three
  // nodes follows the phantom's arch line.
  const double* spacing = slab->GetSpacing();
  const double* origin = slab->GetOrigin();
  vtkNew<vtkPoints> nodes;
  // The minus undoes the slab's y axis, which AxialSlabPlanes points along world -y. The nodes
  // keep the order left, front, right, so the spline runs along the arch from one end to the
  // other.
  for (const cv::Point& p : points)
    nodes->InsertNextPoint(p.x * spacing[0] + origin[0], -(p.y * spacing[1] + origin[1]), 0);
  double front[3];
  nodes->GetPoint(1, front);
  EXPECT_LT(std::fabs(model.PlaneToArch(front[0], front[1]).d), 1.5) << "the front point";
  vtkNew<vtkParametricSpline> curve;
  curve->SetPoints(nodes);
  constexpr int kSamples = 101;
  double sum = 0;
  for (int i = 0; i < kSamples; ++i) {
    // u runs from 0 to 1 in steps of 0.01, both end nodes included. Evaluate also writes
    // derivatives, so it needs the array although nothing reads it.
    double u[3] = {i / (kSamples - 1.0), 0, 0}, x[3], derivatives[9];
    curve->Evaluate(u, x, derivatives);
    // d can have either sign, and without fabs deviations to the two sides of the arch line would
    // cancel in the mean.
    sum += std::fabs(model.PlaneToArch(x[0], x[1]).d);
  }
  EXPECT_LT(sum / kSamples, 3.0) << "mean distance of the curve from the arch line, mm";

#ifdef TOLVANE_HAVE_XIMGPROC
  // The skeleton the detection thins: the same as the contrib module's.
  cv::Mat filled, ours, theirs;
  ArchToothMask(gray, filled);
  const int passes = ThinBinaryImage(filled, ours, kArchThinningPasses);
  // Fewer passes than the limit means that the thinning settled by itself; only then can it be
  // expected to equal OpenCV's, which has no limit.
  EXPECT_LT(passes, kArchThinningPasses);
  cv::ximgproc::thinning(filled, theirs, cv::ximgproc::THINNING_ZHANGSUEN);
  EXPECT_TRUE(SameImage(ours, theirs)) << passes << " passes";
#endif
}
