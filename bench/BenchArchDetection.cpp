// The arch detection on the demo phantom (512 x 512 x 400, 0.25 mm): the 13 mm axial slab at
// z = -15 turned into three arch points. Ours (SliceToGrayMat + DetectArchPoints: our Otsu
// thresholds and our candidate-list thinning) beside the same steps in plain OpenCV (min-max
// normalisation, THRESH_OTSU (the second over the non-black pixels), the contrib module's Zhang-Suen thinning, end points by a
// neighbour-count filter); and the CT page's command, from the command to the rendered
// panorama (BM_ArchCommand needs an X display: xvfb-run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <opencv2/imgproc.hpp>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#ifdef TOLVANE_HAVE_XIMGPROC
#include <opencv2/ximgproc.hpp>
#endif

#include "bench/BenchCtPage.h"
#include "bench/BenchPhantomVolume.h"
#include "panorama/ArchDetection.h"
#include "tests/panorama/AxialSlabPlanes.h"
#include "workspaces/slab/SlabMean.h"

namespace {

constexpr double kLevel = -15;

/// The axial view's 13 mm slab of the demo phantom at kLevel (axes x, -y, -z), made once.
vtkImageData* DemoAxialSlab() {
  static const vtkSmartPointer<vtkImageData> slab = [] {
    auto image = vtkSmartPointer<vtkImageData>::New();
    ComputeSlabMean(benchdata::DemoPhantomVolume(),
                    AxialSlabPlanes(benchdata::kDemoGrid.spacingMm, kLevel), image);
    return image;
  }();
  return slab;
}

void BM_ArchDetect_Ours(benchmark::State& state) {
  vtkImageData* slab = DemoAxialSlab();
  for (auto _ : state) {
    cv::Mat gray;
    std::vector<cv::Point> points;
    if (!SliceToGrayMat(slab, gray) || !DetectArchPoints(gray, points))
      state.SkipWithError("no arch found");
    benchmark::DoNotOptimize(points.data());
  }
}
BENCHMARK(BM_ArchDetect_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef TOLVANE_HAVE_XIMGPROC
/// THRESH_OTSU over the non-black pixels only (OpenCV's Otsu takes no mask).
double PlainOtsuIgnoringBlack(const cv::Mat& gray) {
  std::vector<uchar> values;
  values.reserve(gray.total());
  for (int row = 0; row < gray.rows; ++row)
    for (const uchar* p = gray.ptr<uchar>(row); p != gray.ptr<uchar>(row) + gray.cols; ++p)
      if (*p) values.push_back(*p);
  cv::Mat ignored;
  return values.empty() ? 0
                        : cv::threshold(cv::Mat(values).reshape(1, 1), ignored, 0, 255,
                                        cv::THRESH_BINARY | cv::THRESH_OTSU);
}

/// End points of a skeleton the usual OpenCV way: a 3 x 3 neighbour count.
std::vector<cv::Point> PlainEndPoints(const cv::Mat& skeleton) {
  cv::Mat ones = skeleton / 255;
  cv::Mat neighbours;
  cv::filter2D(ones, neighbours, CV_8U, cv::Mat::ones(3, 3, CV_8UC1), cv::Point(-1, -1), 0,
               cv::BORDER_CONSTANT);
  cv::Mat ends = (neighbours == 2) & (skeleton != 0);
  std::vector<cv::Point> points;
  cv::findNonZero(ends, points);
  return points;
}
#endif

void BM_ArchDetect_PlainOpenCv(benchmark::State& state) {
#ifdef TOLVANE_HAVE_XIMGPROC
  vtkImageData* slab = DemoAxialSlab();
  int dims[3];
  slab->GetDimensions(dims);
  for (auto _ : state) {
    const cv::Mat values(dims[1], dims[0], CV_16SC1, slab->GetScalarPointer());
    cv::Mat gray, binary, opened, masked, bright, closed, skeleton;
    cv::normalize(values, gray, 0, 255, cv::NORM_MINMAX, CV_8U);
    cv::threshold(gray, binary, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    cv::morphologyEx(binary, opened, cv::MORPH_OPEN, cv::Mat::ones(7, 7, CV_8UC1));
    cv::bitwise_and(gray, opened, masked);
    cv::threshold(masked, bright, PlainOtsuIgnoringBlack(masked), 255, cv::THRESH_BINARY);
    cv::morphologyEx(bright, closed, cv::MORPH_CLOSE, cv::Mat::ones(31, 31, CV_8UC1));
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(closed, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    cv::Mat filled = cv::Mat::zeros(closed.size(), CV_8UC1);
    cv::drawContours(filled, contours, -1, cv::Scalar(255), cv::FILLED);
    cv::ximgproc::thinning(filled, skeleton, cv::ximgproc::THINNING_ZHANGSUEN);
    std::vector<cv::Point> ends = PlainEndPoints(skeleton);
    std::stable_sort(ends.begin(), ends.end(),
                     [](const cv::Point& a, const cv::Point& b) { return a.x < b.x; });
    cv::Point front;
    if (ends.size() < 2 || !FindArchFrontPoint(skeleton, ends.front(), ends.back(), front))
      state.SkipWithError("no arch found");
    std::vector<cv::Point> points = {ExtendArchEnd(skeleton, ends.front(), +1), front,
                                     ExtendArchEnd(skeleton, ends.back(), -1)};
    benchmark::DoNotOptimize(points.data());
  }
#else
  state.SkipWithError("needs libopencv-contrib-dev (ximgproc)");
#endif
}
BENCHMARK(BM_ArchDetect_PlainOpenCv)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The command on the CT page holding the demo phantom: slab, detection, the panorama layout
/// and the new curve's panorama generated and rendered (the level is cached by a first,
/// untimed run). The curve is deleted again between runs, outside the timing.
void BM_ArchCommand(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs an X display");
    return;
  }
  StudyInfo.PixelSpacing[0] = StudyInfo.PixelSpacing[1] = benchdata::kDemoGrid.spacingMm;
  StudyInfo.Settings.SLICE_LENGTH = 30;
  StudyInfo.Settings.SLICE_SPACEBETWEEN = 2;
  StudyInfo.Settings.PAN_PROCESSED = false;
  benchpage::CtPageRig rig(1700, 1000);
  rig.Load(benchdata::DemoPhantomVolume());
  C3DDialog& page = rig.Page();
  vtkMFCWindowZE* panorama = page.GetViewWindow(IDC_VIEW_PANORAMA);
  // Once untimed: the first layout switch renders the views for the first time.
  page.AutoDetectArchCurve();
  plat::SendMessage(page.GetSafeHwnd(), UM_PAN_DELETE, 0, 0);
  QCoreApplication::processEvents();
  for (auto _ : state) {
    page.AutoDetectArchCurve();
    if (!page.IsAutoArchCurve()) {
      state.SkipWithError("no arch found");
      break;
    }
    panorama->Render();
    state.PauseTiming();
    plat::SendMessage(page.GetSafeHwnd(), UM_PAN_DELETE, 0, 0);
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ArchCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

}  // namespace
