#pragma once
// A volume holding a horseshoe of bone and teeth in every axial slice: the automatic arch
// finds a panoramic curve in it.
#include <algorithm>

#include <opencv2/imgproc.hpp>
#include <vtkImageData.h>
#include <vtkSmartPointer.h>

namespace ctpagetest {

constexpr int kSide = 256;
constexpr int kSlices = 96;  // z within +-23.75 mm: the slab about -15 lies inside
constexpr double kSpacing = 0.5;

/// kSide x kSide x kSlices voxels of kSpacing mm centred on the origin. Every axial slice holds
/// the same horseshoe (bone with a band of teeth), its front towards -y, as the axial view
/// shows it: front at the slab's larger rows.
inline vtkSmartPointer<vtkImageData> ArchVolume() {
  cv::Mat slab(kSide, kSide, CV_16SC1, cv::Scalar(0));
  const cv::Point centre(kSide / 2, 70);
  const cv::Size radii(80, 120);
  cv::ellipse(slab, centre, radii, 0, 0, 180, 1200, 36);
  cv::ellipse(slab, centre, radii, 0, 0, 180, 2000, 14);
  cv::Mat slice;
  cv::flip(slab, slice, 0);  // slab row r is volume row kSide - 1 - r
  auto volume = vtkSmartPointer<vtkImageData>::New();
  volume->SetDimensions(kSide, kSide, kSlices);
  volume->SetSpacing(kSpacing, kSpacing, kSpacing);
  volume->SetOrigin(-0.5 * (kSide - 1) * kSpacing, -0.5 * (kSide - 1) * kSpacing,
                    -0.5 * (kSlices - 1) * kSpacing);
  volume->AllocateScalars(VTK_SHORT, 1);
  auto* voxels = static_cast<short*>(volume->GetScalarPointer());
  for (int k = 0; k < kSlices; ++k)
    std::copy(slice.begin<short>(), slice.end<short>(), voxels + k * kSide * kSide);
  return volume;
}

}  // namespace ctpagetest
