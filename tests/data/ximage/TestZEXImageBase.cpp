// The exported image filter class: input and output conversion, the OpenCV filters,
// the GPU members without a device, copies, and the GPU against its CPU reference
// where a device exists.
#include "data/gpu/GpuFilterReference.h"
#include "data/ximage/CZEXImageBase.h"
#include "data/ximage/PixelConversion.h"

#include <opencv2/imgproc/types_c.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Copies the output, so later filters on the image don't alter the returned values. GetOutput
// returns an untyped pointer, so T must match the pixel type the image was made with. A null
// output becomes an empty vector. The call isn't neutral: it also changes what a later null input
// restores.
template <typename T>
std::vector<T> Output(CZEXImageBase& image) {
  const auto* values = static_cast<const T*>(image.GetOutput());
  if (!values) return {};
  return std::vector<T>(values, values + image.GetImageWidth() * image.GetImageHeigth());
}

// Gives repeatable values from -100 to 599, negative ones included: index 0 is -100, index 1 is
// -47 and index 14 wraps to 742 % 700 - 100 = -58. Neighbours differ, so sharpening visibly
// changes the image.
std::vector<std::int16_t> Ramp(int count) {
  std::vector<std::int16_t> values(count);
  for (int i = 0; i < count; ++i) values[i] = static_cast<std::int16_t>((i * 53) % 700 - 100);
  return values;
}

}  // namespace

TEST(ZEXImageBase, StoringAWorkValueKeepsTheLow16BitsOfItsTruncation) {
  struct Case {
    float value;
    std::int16_t asSigned;
    std::uint16_t asUnsigned;
  } cases[] = {{40000.7f, -25536, 40000}, {-0.9f, 0, 0},         {-1.5f, -1, 65535},
               {65536.9f, 0, 0},          {1000.5f, 1000, 1000}, {-32769.0f, 32767, 32767}};
  for (const Case& c : cases) {
    // The fraction is dropped first, then the low 16 bits are kept: 40000.7 becomes 40000, which
    // read as signed is 40000 - 65536 = -25536. Likewise -1.5 becomes -1, whose bits read as
    // unsigned are 65535, and -32769 wraps to 32767.
    const std::uint16_t bits = zect::ximage::Low16Bits(c.value);
    std::int16_t asSigned;
    // Copying the bytes reads the same bits as a signed number without converting the value.
    std::memcpy(&asSigned, &bits, sizeof bits);
    EXPECT_EQ(asSigned, c.asSigned) << c.value;
    EXPECT_EQ(bits, c.asUnsigned) << c.value;
  }
}

TEST(ZEXImageBase, OutputTruncatesTowardZeroAndWrapsWithoutClamping) {
  // A 3 x 1 box sum of 20000s is 60000: type 1 keeps it, type 0 wraps to -5536.
  const std::vector<std::uint16_t> unsignedInput{20000, 20000, 20000};
  CZEXImageBase image(3, 1, CZEXImageBase::kUnsigned16);
  image.SetInput(unsignedInput.data());
  image.cvSmoothImage(3, 1, 0, 0, CV_BLUR_NO_SCALE);
  // The end pixels reach 60000 as well, so the border is filled from image values and not with
  // zeros.
  EXPECT_EQ(Output<std::uint16_t>(image), (std::vector<std::uint16_t>{60000, 60000, 60000}));

  const std::vector<std::int16_t> signedInput{20000, 20000, 20000};
  CZEXImageBase wraps(3, 1, CZEXImageBase::kSigned16);
  wraps.SetInput(signedInput.data());
  wraps.cvSmoothImage(3, 1, 0, 0, CV_BLUR_NO_SCALE);
  EXPECT_EQ(Output<std::int16_t>(wraps), (std::vector<std::int16_t>{-5536, -5536, -5536}));

  // The mean -1/3 truncates toward zero, not down.
  const std::vector<std::int16_t> small{-1, 0, 0, 0, 0};
  CZEXImageBase mean(5, 1, CZEXImageBase::kSigned16);
  mean.SetInput(small.data());
  mean.cvSmoothImage(3, 1, 0, 0, CV_BLUR);
  // Pixel 1 is checked because its window covers pixels 0 to 2, exactly one -1 and no border.
  // Rounding down would give -1 here.
  EXPECT_EQ(Output<std::int16_t>(mean)[1], 0);
}

TEST(ZEXImageBase, SharpeningAFlatImageGivesZeroAndANullInputRestores) {
  const std::vector<std::int16_t> flat(9, 1000);
  CZEXImageBase image(3, 3, CZEXImageBase::kSigned16);
  image.SetInput(flat.data());
  image.cvSharpenImage();
  // The result is 0 and not 1000: the filter yields only the differences from the neighbours and
  // doesn't add them to the original.
  EXPECT_EQ(Output<std::int16_t>(image), std::vector<std::int16_t>(9, 0));

  const std::vector<std::int16_t> ramp = Ramp(64);
  CZEXImageBase restore(8, 8, CZEXImageBase::kSigned16);
  restore.SetInput(ramp.data());
  restore.cvSharpenImage();
  // The cast selects the overload, as a bare nullptr would fit several pointer types. No output
  // has been fetched since the ramp was set, so the kept copy still holds it.
  restore.SetInput(static_cast<const std::int16_t*>(nullptr));
  EXPECT_EQ(Output<std::int16_t>(restore), ramp);
  // GetOutput writes into the kept copy, so from then on that is what a null input restores.
  restore.cvSharpenImage();
  const std::vector<std::int16_t> sharpened = Output<std::int16_t>(restore);
  // If the two were equal, the last check couldn't tell which of them was restored.
  ASSERT_NE(sharpened, ramp);
  restore.SetInput(static_cast<const std::int16_t*>(nullptr));
  EXPECT_EQ(Output<std::int16_t>(restore), sharpened);
}

TEST(ZEXImageBase, FloatInputComesBackAsFloat) {
  const std::vector<float> input{1.25f, -2.5f, 40000.7f, 0.0f};
  CZEXImageBase image(2, 2, CZEXImageBase::kFloat);
  image.SetInput(input.data());
  // The comparison is exact: 40000.7 keeps its fraction, so the 16-bit truncation doesn't apply to
  // float images.
  EXPECT_EQ(Output<float>(image), input);
}

TEST(ZEXImageBase, WithoutSizeOrInputNothingHappens) {
  CZEXImageBase empty;
  EXPECT_EQ(empty.GetImageWidth(), 0);
  const std::vector<std::int16_t> ramp = Ramp(16);
  empty.SetInput(ramp.data());
  empty.cvSharpenImage();
  EXPECT_EQ(empty.GetOutput(), nullptr);

  CZEXImageBase noInput(4, 4, CZEXImageBase::kSigned16);
  noInput.SetInput(static_cast<const std::int16_t*>(nullptr));  // nothing to restore from
  noInput.cvSharpenImage();
  EXPECT_EQ(noInput.GetOutput(), nullptr);

  // A non-positive size keeps the previous one; a new size needs new data.
  CZEXImageBase resized(4, 4, CZEXImageBase::kSigned16);
  // One bad dimension is enough for the refusal: the height of 9 is valid, but the width of 0
  // leaves the old width of 4 in place.
  resized.SetImageInfo(0, 9, CZEXImageBase::kFloat);
  EXPECT_EQ(resized.GetImageWidth(), 4);
  resized.SetInput(ramp.data());
  resized.SetImageInfo(8, 8, CZEXImageBase::kSigned16);
  resized.SetInput(static_cast<const std::int16_t*>(nullptr));
  // The kept copy has 16 values where 64 are needed, so restoring it would read past its end.
  EXPECT_EQ(resized.GetOutput(), nullptr) << "the kept 4 x 4 copy does not fill 8 x 8";
}

TEST(ZEXImageBase, CopiesOwnTheirBuffers) {
  const std::vector<std::int16_t> first = Ramp(16), second(16, 7);
  CZEXImageBase original(4, 4, CZEXImageBase::kSigned16);
  original.SetInput(first.data());
  CZEXImageBase copy(original);
  CZEXImageBase assigned;
  // Assigning to an empty image must bring the size along with the pixels, as Output reads both.
  assigned = original;
  original.SetInput(second.data());
  // The original gets new input and is filtered after the copies were made, so a shared buffer
  // would show up in them as sevens or zeros.
  original.cvSharpenImage();
  EXPECT_EQ(Output<std::int16_t>(copy), first);
  EXPECT_EQ(Output<std::int16_t>(assigned), first);
  EXPECT_EQ(Output<std::int16_t>(original), std::vector<std::int16_t>(16, 0));
}

TEST(ZEXImageBase, KmeansSplitsTwoPairs) {
  // The labels start at -1, so one that is never written fails the last check. Which pair gets 0
  // and which gets 1 isn't fixed, so the checks compare labels with each other. The image needs no
  // size, as the data and labels are the caller's arrays.
  std::vector<float> data{0, 0, 100, 100}, labels(4, -1);
  CZEXImageBase image;
  image.cvKmeansImage(data.data(), labels.data(), 4, 2);
  EXPECT_EQ(labels[0], labels[1]);
  EXPECT_EQ(labels[2], labels[3]);
  EXPECT_NE(labels[0], labels[2]);
  for (float label : labels) EXPECT_TRUE(label == 0 || label == 1);
}

TEST(ZEXImageBase, WithoutADeviceConstructionIsSilentAndGpuFiltersDoNothing) {
  testing::internal::CaptureStdout();
  CZEXImageBase image(16, 8, CZEXImageBase::kSigned16);
  // The capture has to end before the skip, which returns from the test and would otherwise leave
  // stdout captured.
  const std::string printed = testing::internal::GetCapturedStdout();
  if (image.IsSupportCUDA()) GTEST_SKIP() << "a CUDA device is present";
  EXPECT_EQ(printed, "");
  const std::vector<std::int16_t> ramp = Ramp(128);
  image.SetInput(ramp.data());
  image.Sharpness(2, 3);
  image.FilterMiddle(2, 2);
  image.FilterSalt(1, 1, 1);
  // The ramp must come back unchanged after all three calls, so without a device they neither
  // alter the image nor clear it.
  EXPECT_EQ(Output<std::int16_t>(image), ramp);
}

TEST(ZEXImageBase, GpuSharpeningMatchesTheCpuReference) {
  CZEXImageBase image(600, 400, CZEXImageBase::kFloat);
  if (!image.IsSupportCUDA()) GTEST_SKIP() << "no CUDA device";
  std::vector<float> input(600 * 400);
  // The values are whole numbers from 0 to 4095, which a float holds exactly; index 1 gives 7919 -
  // 4096 = 3823.
  for (std::size_t i = 0; i < input.size(); ++i) input[i] = float((i * 7919) % 4096);
  // The lambdas capture nothing, so they convert to plain function pointers. Mind the size
  // arguments: the sharpening reference takes 600 before 400, the other two take 400 before 600.
  struct Run {
    const char* name;
    void (*gpu)(CZEXImageBase&);
    void (*cpu)(std::vector<float>&);
  } runs[] = {
      {"sharpen", [](CZEXImageBase& g) { g.Sharpness(2, 3); },
       [](std::vector<float>& c) { zect::gpu::SharpenOnCpu(c.data(), 600, 400, 2, 3); }},
      {"middle", [](CZEXImageBase& g) { g.FilterMiddle(2, 3); },
       [](std::vector<float>& c) { zect::gpu::FilterMiddleOnCpu(c.data(), 400, 600, 2, 3); }},
      {"salt", [](CZEXImageBase& g) { g.FilterSalt(2, 2, 2); },
       [](std::vector<float>& c) { zect::gpu::SaltFilterOnCpu(c.data(), 400, 600, 2, 2, 2); }},
  };
  for (const Run& run : runs) {
    // Each run needs the input set again, or it would filter the result of the run before it while
    // the reference starts from the original.
    image.SetInput(input.data());
    run.gpu(image);
    std::vector<float> expected = input;
    run.cpu(expected);
    // There is no tolerance: the GPU and its reference must agree in every pixel, borders
    // included.
    EXPECT_EQ(Output<float>(image), expected) << run.name;
  }
}
