// Every feature that reads the CT volume, run on the demo phantom in both forms the series reader
// gives it: signed (HU) and, from an unsigned series with Rescale Intercept 0, unsigned with
// every value 1000 higher. Each feature's result must agree between the two forms up to that
// shift; air stands for whatever lies outside the volume in either form.
#include "panorama/AxialSlabPlanes.h"

#include "implant/VolumeSegmenter.h"
#include "measure/RegionClasses.h"
#include "measure/RegionCut.h"
#include "panorama/ArchDetection.h"
#include "panorama/CurvedImageSampler.h"
#include "panorama/NerveOverlays.h"
#include "panorama/ThickPanLayers.h"
#include "print/FilmCompose.h"
#include "print/compose/FilmComposer.h"
#include "print/compose/FilmComposerFakes.h"
#include "tools/PhantomMaterial.h"
#include "tools/PhantomModel.h"
#include "views/ViewIds.h"
#include "views/volume/VolumeThresholds.h"
#include "workspaces/ct/PanoramaEnhancement.h"
#include "workspaces/ct/SliceGeometry.h"
#include "workspaces/slab/HistogramStatistics.h"
#include "workspaces/slab/MagnifierRegion.h"
#include "workspaces/slab/SlabMean.h"

#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkImageReslice.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProbeFilter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kShift = -kPhantomRescaleInterceptHu;  // unsigned value = HU + 1000
constexpr double kAir = kPhantomMinimumHu;
constexpr double kLevel = -15;  // the arch slab's level (mm)

/// One form of the volume: its image and how far its values lie above HU.
struct Form {
  vtkSmartPointer<vtkImageData> volume;
  int shift = 0;
};

/// The demo phantom's slices from 25 mm below to 10 mm above the origin (the teeth, the airway
/// and the arch level), on the demo grid, as the reader fills a volume of either form.
Form PhantomForm(const PhantomModel& model, bool unsignedForm) {
  const PhantomGrid& grid = model.Grid();
  int first = grid.slices, last = -1;
  for (int k = 0; k < grid.slices; ++k)
    if (grid.ZMm(k) >= -25 && grid.ZMm(k) <= 10) first = std::min(first, k), last = k;
  Form form{vtkSmartPointer<vtkImageData>::New(), unsignedForm ? kShift : 0};
  vtkImageData* volume = form.volume;
  volume->SetDimensions(grid.columns, grid.rows, last - first + 1);
  volume->SetSpacing(grid.spacingMm, grid.spacingMm, grid.spacingMm);
  volume->SetOrigin(grid.XMm(0), grid.YMm(0), grid.ZMm(first));
  volume->AllocateScalars(unsignedForm ? VTK_UNSIGNED_SHORT : VTK_SHORT, 1);
  std::vector<std::int16_t> hu(static_cast<size_t>(grid.VoxelsPerSlice()));
  for (int k = first; k <= last; ++k) {
    model.FillAxialSlice(k, hu.data());
    auto* slice = static_cast<std::uint16_t*>(volume->GetScalarPointer(0, 0, k - first));
    for (size_t i = 0; i < hu.size(); ++i)
      slice[i] = static_cast<std::uint16_t>(hu[i] + form.shift);
  }
  return form;
}

/// The values of an image back in HU (a feature that sums `scale` volume values shifts by
/// scale x shift), air below: what lies outside the volume is air in either form.
std::vector<double> InHu(vtkImageData* image, const Form& form, double scale = 1) {
  std::vector<double> values;
  vtkDataArray* scalars = image ? image->GetPointData()->GetScalars() : nullptr;
  if (!scalars) return values;
  for (vtkIdType i = 0; i < scalars->GetNumberOfTuples(); ++i)
    values.push_back(std::max(scalars->GetTuple1(i) - form.shift * scale, kAir * scale));
  return values;
}

SlabPlanes SlabAlong(int axis, vtkImageData* volume) {
  SlabPlanes planes;
  const double* spacing = volume->GetSpacing();
  double centre[3];
  volume->GetCenter(centre);
  const int u = (axis + 1) % 3, v = (axis + 2) % 3;
  planes.x[0] = planes.y[1] = planes.z[2] = 0;
  planes.x[u] = 1;
  planes.y[v] = 1;
  planes.z[axis] = 1;
  planes.count = 16;
  for (int r = 0; r < 3; ++r) {
    planes.step[r] = r == axis ? spacing[r] : 0;
    planes.start[r] = centre[r] - (planes.count - 1) * planes.step[r] / 2;
  }
  planes.extentMax = 511;
  return planes;
}

vtkSmartPointer<vtkImageData> AxialArchSlab(const Form& form) {
  auto slab = vtkSmartPointer<vtkImageData>::New();
  if (!ComputeSlabMean(form.volume, AxialSlabPlanes(0.25, kLevel), slab)) return nullptr;
  return slab;
}

/// The phantom's arch line at height z, from one side to the other.
vtkSmartPointer<vtkPoints> ArchLine(const PhantomModel& model, double d, double z) {
  auto points = vtkSmartPointer<vtkPoints>::New();
  for (double s = -40; s <= 40; s += 1) {
    double x = 0, y = 0;
    model.ArchToPlane(s, d, x, y);
    points->InsertNextPoint(x, y, z);
  }
  return points;
}

/// The cross-section of the volume at point k of the curve, as the cross-section cells cut it.
vtkSmartPointer<vtkImageData> CrossSection(const Form& form, vtkPoints* curve, int k,
                                           const double normal[3]) {
  double frame[16];
  if (!CrossSectionFrame(curve, k, normal, frame)) return nullptr;
  vtkSmartPointer<vtkImageReslice> reslice = ctslices::NewViewReslice();
  vtkNew<vtkMatrix4x4> axes;
  axes->DeepCopy(frame);
  reslice->SetInputData(form.volume);
  reslice->SetResliceAxes(axes);
  reslice->Update();
  auto section = vtkSmartPointer<vtkImageData>::New();
  section->DeepCopy(reslice->GetOutput());
  return section;
}

vtkSmartPointer<vtkPolyData> Loop(std::initializer_list<std::array<double, 2>> corners) {
  auto loop = vtkSmartPointer<vtkPolyData>::New();
  vtkNew<vtkPoints> points;
  vtkNew<vtkCellArray> lines;
  lines->InsertNextCell(static_cast<int>(corners.size()) + 1);
  for (const auto& c : corners) lines->InsertCellPoint(points->InsertNextPoint(c[0], c[1], 0));
  lines->InsertCellPoint(0);
  loop->SetPoints(points);
  loop->SetLines(lines);
  return loop;
}

/// A thick panorama of four layers along the arch at the slab level, linearly weighted.
struct ThickPanorama {
  vtkSmartPointer<vtkImageData> pan, max;
  double weightSum = 0;  ///< the pan holds this many volume values' worth
};

ThickPanorama MakeThickPanorama(const PhantomModel& model, const Form& form) {
  std::vector<vtkSmartPointer<vtkImageData>> layers;
  std::vector<vtkImageData*> outputs;
  std::vector<vtkSmartPointer<vtkPoints>> curves;
  std::vector<vtkPoints*> curvePointers;
  for (double d : {-1.5, -0.5, 0.5, 1.5}) {
    layers.push_back(vtkSmartPointer<vtkImageData>::New());
    outputs.push_back(layers.back());
    curves.push_back(ArchLine(model, d, kLevel));
    curvePointers.push_back(curves.back());
  }
  const double n[3] = {0, 0, 1};
  double p[3];
  form.volume->GetCenter(p);
  ThickPanorama thick;
  if (!SampleCurvedImages(form.volume, outputs, curvePointers, n, p, 1.0)) return thick;
  thick.pan = vtkSmartPointer<vtkImageData>::New();
  thick.max = vtkSmartPointer<vtkImageData>::New();
  thick.pan->DeepCopy(layers[0]);
  thick.max->DeepCopy(layers[0]);
  CombineThickLayers(outputs, true, thick.pan, thick.max);
  for (float w : LinearLayerWeights(4)) thick.weightSum += w;
  return thick;
}

/// What one feature gives for one form, in comparable numbers; empty when it did not run.
struct Feature {
  std::string name;
  std::function<std::vector<double>(const Form&)> run;
  double tolerance = 0;      ///< per value
  double strayFraction = 0;  ///< of values allowed beyond it (a threshold's edge voxels)
};

}  // namespace

TEST(VolumeForms, EveryFeatureAgreesOnSignedAndUnsignedVolumes) {
  const PhantomModel model(PhantomGrid{512, 512, 400, 0.25}, 1);
  const Form forms[2] = {PhantomForm(model, false), PhantomForm(model, true)};
  ASSERT_EQ(forms[1].volume->GetScalarType(), VTK_UNSIGNED_SHORT);
  const double n[3] = {0, 0, 1};
  double p[3];  // the panorama's rows span the volume
  forms[0].volume->GetCenter(p);

  std::vector<Feature> features = {
      {"thick slab, axial arch slab", [](const Form& f) { return InHu(AxialArchSlab(f), f); }, 1},
      {"arch detection",
       [](const Form& f) {
         std::vector<double> nodes;
         cv::Mat gray;
         std::vector<cv::Point> points;
         vtkSmartPointer<vtkImageData> slab = AxialArchSlab(f);
         if (slab && SliceToGrayMat(slab, gray) && DetectArchPoints(gray, points))
           for (const cv::Point& point : points)
             nodes.insert(nodes.end(), {1. * point.x, 1. * point.y});
         return nodes;
       },
       2},
      {"thin panorama",
       [&](const Form& f) {
         vtkNew<vtkImageData> pan;
         SampleCurvedImage(f.volume, pan, ArchLine(model, 0, kLevel), n, p, 0);
         return InHu(pan, f);
       },
       0},
      {"thin panorama, probed",
       [&](const Form& f) {
         vtkNew<vtkImageData> pan;
         ProbeCurvedImage(f.volume, pan, ArchLine(model, 0, kLevel), n, p);
         // Rows past the volume's last voxel are 0, as the probe filter gives them, in either
         // form: only the rows inside compare.
         std::vector<double> values = InHu(pan, f);
         const int w = pan->GetDimensions()[0];
         if (values.size() < 2u * w) return std::vector<double>{};
         return std::vector<double>(values.begin() + w, values.end() - w);
       },
       1},
      {"thick panorama",
       [&](const Form& f) {
         const ThickPanorama thick = MakeThickPanorama(model, f);
         std::vector<double> values = InHu(thick.pan, f, thick.weightSum);
         const std::vector<double> maxima = InHu(thick.max, f);
         values.insert(values.end(), maxima.begin(), maxima.end());
         return thick.pan ? values : std::vector<double>{};
       },
       4},
      {"thick panorama, contrast processed",
       [&](const Form& f) {
         const ThickPanorama thick = MakeThickPanorama(model, f);
         if (!thick.pan) return std::vector<double>{};
         // The maximum image: the same values in both forms, but for the shift.
         int dims[3];
         thick.max->GetDimensions(dims);
         void* pixels = thick.max->GetScalarPointer();
         if (f.shift == 0)
           panenhance::EnhancePixels(static_cast<std::int16_t*>(pixels), dims[0], dims[1], false,
                                     4000, 1000);
         else
           panenhance::EnhancePixels(static_cast<std::uint16_t*>(pixels), dims[0], dims[1], false,
                                     4000, 1000 + f.shift);
         return InHu(panenhance::UnsharpMask(thick.max), f);
       },
       // The smoothing's integer passes truncate toward zero: negative (signed) values round
       // the other way, and the mask triples the detail.
       16},
      {"cross-sections",
       [&](const Form& f) {
         std::vector<double> values;
         vtkSmartPointer<vtkPoints> curve = ArchLine(model, 0, 0);
         for (int k : {10, 40, 70}) {
           vtkSmartPointer<vtkImageData> section = CrossSection(f, curve, k, n);
           if (!section) return std::vector<double>{};
           const std::vector<double> cut = InHu(section, f);
           values.insert(values.end(), cut.begin(), cut.end());
         }
         return values;
       },
       1},
      {"cross-sections on a film page, one cell empty",
       [&](const Form& f) {
         // Three sections on a 2 x 2 grid; the fourth cell's section lies past the curve's end.
         vtkSmartPointer<vtkPoints> curve = ArchLine(model, 0, 0);
         std::vector<vtkSmartPointer<vtkImageData>> sections;
         for (int k : {10, 40, 70}) {
           sections.push_back(CrossSection(f, curve, k, n));
           if (!sections.back()) return std::vector<double>{};
         }
         sections.push_back(nullptr);
         PanCurveModel curveModel;
         FakeCtPage ct;
         ct.panModel = &curveModel;
         FakeCrossGrid grid;
         grid.ShowSections(ct, curveModel, 2, 2, sections, 0);
         RecordingFilm film;
         FilmComposer composer(FilmComposerLinks{[&] { return &film; }, [&] { return &ct; }});
         composer.SendViewToFilm(IDC_VIEW_CROSS_CELL, false);
         std::vector<double> values;
         if (film.images.size() != 1) return values;
         for (std::int16_t v : film.images[0].pixels)
           values.push_back(std::max<double>(v - f.shift, kAir));
         return values;
       },
       1},
      {"airway",
       [](const Form& f) {
         const volume3d::VolumeThresholds thresholds = volume3d::ComputeVolumeThresholds(f.volume);
         VolumeSegmenter segmenter(f.volume);
         segmenter.PrepareExtraction();
         const double seed[3] = {0, 40, -15};
         vtkImageData* region =
             segmenter.ExtractFromSeed(seed, 1, static_cast<int>(f.volume->GetScalarRange()[0]),
                                       static_cast<int>(thresholds.softTissue), 1200);
         std::vector<double> filled;
         if (!region) return filled;
         for (vtkIdType i = 0; i < region->GetNumberOfPoints(); ++i)
           filled.push_back(region->GetPointData()->GetScalars()->GetTuple1(i) == 1200);
         if (std::count(filled.begin(), filled.end(), 1.0) < 100) filled.clear();
         return filled;
       },
       0, 0.01},
      {"3D thresholds",
       [](const Form& f) {
         const volume3d::VolumeThresholds t = volume3d::ComputeVolumeThresholds(f.volume);
         return std::vector<double>{t.softTissue - f.shift, t.bone - f.shift};
       },
       10},
      {"region and bone density",
       [](const Form& f) {
         vtkSmartPointer<vtkImageData> slab = AxialArchSlab(f);
         if (!slab) return std::vector<double>{};
         const double bounds[6] = {0, 127.75, 0, 127.75, 0, 0};
         vtkSmartPointer<vtkImageData> cut =
             CutRegion(slab, Loop({{50, 20}, {80, 20}, {80, 40}, {50, 40}}), bounds);
         RegionClasses classes;
         if (!cut || !classes.Classify(cut, RegionClasses::kStartColours))
           return std::vector<double>{};
         std::vector<double> values;
         for (vtkIdType i = 0; i < cut->GetNumberOfPoints(); ++i) {
           const double v = cut->GetPointData()->GetScalars()->GetTuple1(i);
           values.push_back(v == RegionClasses::kOutside ? v : v - f.shift);
         }
         return values;
       },
       1},
      {"histogram along a curve",
       [&](const Form& f) {
         vtkSmartPointer<vtkImageData> slab = AxialArchSlab(f);
         vtkNew<vtkPolyData> samples;
         vtkNew<vtkPoints> points;
         for (int i = 0; i < 50; ++i) points->InsertNextPoint(-30 + i, 10, 0);
         samples->SetPoints(points);
         vtkNew<vtkProbeFilter> probe;
         const HistogramStatistics s = ProbeCurveStatistics(probe, samples, slab);
         return std::vector<double>{s.minimum - f.shift, s.maximum - f.shift, s.mean - f.shift};
       },
       1},
      {"magnifier at the slab's edge",
       [](const Form& f) {
         vtkSmartPointer<vtkImageData> slab = AxialArchSlab(f);
         MagnifierPicture picture;
         const int ij[2] = {5, 256};
         std::vector<double> greys;
         if (slab && ComputeMagnifierRegion(slab, ij, 1000 + f.shift, 4000, picture) > 1)
           for (std::uint32_t pixel : picture.pixels) greys.push_back(pixel & 0xff);
         return greys;
       },
       2},
      {"film composition and export",
       [](const Form& f) {
         vtkSmartPointer<vtkImageData> slab = AxialArchSlab(f);
         std::vector<double> values;
         if (!slab) return values;
         const FilmViewPixels grey = FilmPixelsOfImage(slab, 2000, f.shift, false);
         const FilmViewPixels stored = FilmPixelsOfImage(slab, 0, 0, true);
         for (unsigned char c : grey.colours.pixels) values.push_back(c);
         for (std::int16_t v : stored.pixels) values.push_back(v - f.shift);
         return values;
       },
       1},
  };

  // The sagittal and coronal views' slabs, partly outside the volume.
  for (int axis : {0, 1})
    features.push_back({"thick slab, normal " + std::to_string(axis),
                        [axis](const Form& f) {
                          vtkNew<vtkImageData> slab;
                          if (!ComputeSlabMean(f.volume, SlabAlong(axis, f.volume), slab))
                            return std::vector<double>{};
                          return InHu(slab, f);
                        },
                        1});

  for (const Feature& feature : features) {
    SCOPED_TRACE(feature.name);
    const std::vector<double> signedResult = feature.run(forms[0]);
    const std::vector<double> unsignedResult = feature.run(forms[1]);
    EXPECT_FALSE(signedResult.empty()) << "the signed volume gave nothing";
    EXPECT_FALSE(unsignedResult.empty()) << "the unsigned volume gave nothing";
    EXPECT_EQ(unsignedResult.size(), signedResult.size());
    if (signedResult.empty() || unsignedResult.size() != signedResult.size()) continue;
    size_t strays = 0;
    double worst = 0;
    for (size_t i = 0; i < signedResult.size(); ++i) {
      const double gap = std::fabs(unsignedResult[i] - signedResult[i]);
      worst = std::max(worst, gap);
      strays += gap > feature.tolerance;
    }
    EXPECT_LE(strays, feature.strayFraction * signedResult.size())
        << strays << " of " << signedResult.size() << " values differ, the worst by " << worst;
  }
}
