// The 2D contrast toggle on the phantom's panoramic image, and on cephalometric images.
#include <gtest/gtest.h>
#include <vtkImageData.h>
#include <vtkPointData.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "basics/AppGlobals.h"
#include "basics/AppTestFolder.h"
#include "basics/StudyInfo.h"
#include "app/mainwindow/ContrastEnhancement.h"
#include "data/CurrentVolume.h"
#include "data/DataReadJob.h"
#include "data/ReadDataInThread.h"
#include "data/XrayEnhancement.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/ThreadMessageBus.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/Window.h"
#include "tools/PanoramaProjector.h"
#include "tools/PhantomModel.h"
#include "tools/PhantomOptions.h"
#include "tools/PhantomPanoramaWriter.h"

namespace {

using zect::zd::GetCurrentVolume;

/// The 2D page as the enhancement sees it: records the windows it is given.
class PageDouble : public plat::Window, public I2DPage {
 public:
  // Pseudo colour is re-applied by a message to the page and not through I2DPage, so the double
  // maps UM_PSEUDO_COLOR and keeps each wParam for the tests to check.
  PageDouble() {
    MapMessage(UM_PSEUDO_COLOR, [this](WPARAM w, LPARAM) {
      pseudoMessages.push_back(static_cast<int>(w));
      return 1;
    });
  }
  void RenderViews() override {}
  // Appends rather than overwrites, so a test can check both the values of each call and how many
  // calls there were.
  void SetWindowLevel(double width, double centre) override { windows.push_back({width, centre}); }
  bool IsPseudoColorOn() const override { return pseudoOn; }
  // Within PageDouble this hides the name of the base class plat::Window, so windows holds width
  // and centre pairs.
  struct Window {
    double width, centre;
  };
  std::vector<Window> windows;
  std::vector<int> pseudoMessages;
  bool pseudoOn = false;
};

// Counts the slider set-ups that UM_APPLY_WINDOW_LEVEL asks for; the other panel calls do nothing.
class PanelDouble : public IToolPanel {
 public:
  void InitToolBar() override {}
  void InitGroups() override {}
  void ShowPanelGroups(int) override {}
  void ResetMeasureButtons() override {}
  void EnablePanelControls() override {}
  void InitWindowLevelSlider() override { ++inits; }
  int inits = 0;
};

// Takes the main window's place for the read job. The smart pointer keeps the image alive after
// the receiver itself is gone, once loaded_ has taken it.
class VolumeReceiver : public plat::MessageTarget {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override {
    if (message == UM_DATA_LOADED) volume = zect::zd::VolumeFromMessageParam(wParam);
    return 0;
  }
  vtkSmartPointer<vtkImageData> volume;
};

// Copies the first slice as raw 16-bit patterns, whatever the sign of the scalar type: a signed
// -1000 comes out as 64536. That suits exact before-and-after comparison but not ordering. The
// image must have one 16-bit component per pixel.
std::vector<uint16_t> Pixels(vtkImageData* image) {
  const auto* p = static_cast<const uint16_t*>(image->GetScalarPointer());
  int dims[3];
  image->GetDimensions(dims);
  return {p, p + static_cast<size_t>(dims[0]) * dims[1]};
}

// Holds one image for the whole suite and gives each test a deep copy as the current volume. The
// current volume, CurrentWindowLevel and StudyInfo are globals, so SetUp puts all that the tests
// change back to the loaded state.
class ContrastEnhancementTest : public ::testing::Test {
 protected:
  /// The phantom's panoramic file, read once the way the program reads it.
  static void SetUpTestSuite() {
    AppTestFolder folder;
    PhantomOptions options;
    options.grid = PhantomGrid{96, 96, 64, 0.5};
    options.panoramaFile = (folder / "pan.dcm").string();
    const PhantomModel model(options.grid, 1);
    ASSERT_EQ(PhantomPanoramaWriter(PanoramaProjector(model).Project(), options).Write(),
              PhantomWriteResult::Ok);
    // The read gets a message bus of its own. The inner block destroys the receiver while that bus
    // is still installed, and the previous bus goes back before the local one dies at the end of
    // this function.
    plat::MessageBus* previous = plat::CurrentMessageBus();
    plat::ThreadMessageBus bus;
    plat::InstallMessageBus(&bus);
    // Clears what an earlier test may have left, so that a leftover window cannot pass for the one
    // that belongs to this file.
    CurrentWindowLevel = {-1, -1};
    zect::zd::DataReadJob job;
    {
      VolumeReceiver receiver;
      job.ReadFolderPath = folder.Path().wstring();
      job.MainWindow = receiver.GetSafeHwnd();
      zect::zd::ReadDataInThread(job);
      // Delivers the messages queued during the read; receiver.volume is only meaningful after its
      // WindowProc has handled UM_DATA_LOADED.
      plat::PumpMessages();
      loaded_ = receiver.volume;
    }
    plat::InstallMessageBus(previous);
    loadedWindow_ = CurrentWindowLevel;
    loadedKind_ = StudyInfo.DataKind;
  }
  static void TearDownTestSuite() { loaded_ = nullptr; }

  void SetUp() override {
    // A failed assertion in SetUpTestSuite leaves loaded_ null, and this stops each test before it
    // copies a null image.
    ASSERT_TRUE(loaded_);
    ASSERT_EQ(loadedKind_, kDataKindPanoramic);
    // The command rewrites the current volume's pixels in place, so each test works on its own
    // copy and loaded_ keeps the values as read.
    auto copy = vtkSmartPointer<vtkImageData>::New();
    copy->DeepCopy(loaded_);
    zect::zd::SetCurrentVolume(copy);
    StudyInfo.DataKind = kDataKindPanoramic;
    CurrentWindowLevel = loadedWindow_;
  }
  void TearDown() override { zect::zd::SetCurrentVolume(nullptr); }

  // Writes the configuration text and wires the links to this fixture's window and page, so the
  // links must not outlive the test. A second call in the same test overwrites the same file. The
  // tool panel and slider links stay unset; the test that needs them adds them.
  ContrastEnhancement::Links LinksWith(const std::string& config) {
    AppTestFolder::WriteFile(folder_ / "Config" / "Tolvane.cfg", config);
    ContrastEnhancement::Links links;
    links.mainWindow = &mainWindow_;
    links.page2D = [this] { return static_cast<I2DPage*>(&page_); };
    links.configFile = [this] { return (folder_ / "Config" / "Tolvane.cfg").wstring(); };
    return links;
  }

  static vtkSmartPointer<vtkImageData> loaded_;
  static WindowLevel loadedWindow_;
  static int loadedKind_;
  AppTestFolder folder_;
  plat::Window mainWindow_;
  PageDouble page_;
};

vtkSmartPointer<vtkImageData> ContrastEnhancementTest::loaded_;
WindowLevel ContrastEnhancementTest::loadedWindow_;
int ContrastEnhancementTest::loadedKind_ = 0;

}  // namespace

TEST_F(ContrastEnhancementTest, WithoutSectionEnhancesWithDefaultsAndTwoPressesRestore) {
  ContrastEnhancement contrast(LinksWith("[Other]\nKey=1\n"));
  contrast.ReadPanContrastSettings();
  EXPECT_EQ(contrast.Settings().regions, 8);
  EXPECT_EQ(contrast.Settings().weightOriginal, 0.0f);
  EXPECT_EQ(contrast.Settings().windowAfter, 8000);
  EXPECT_EQ(contrast.Settings().levelAfter, 7250);
  EXPECT_FALSE(contrast.IsEnhanced());  // ContrastEnhanceFirst missing: not at load

  const std::vector<uint16_t> before = Pixels(GetCurrentVolume());
  // Writing through a raw scalar pointer does not change VTK's modification time, so a later stamp
  // shows that the image was also marked as modified.
  const vtkMTimeType stamp = GetCurrentVolume()->GetMTime();
  ASSERT_EQ(plat::SendMessage(mainWindow_.GetSafeHwnd(), UM_2D_ENHANCE, 0, 0), 1);
  EXPECT_TRUE(contrast.IsEnhanced());
  EXPECT_GT(GetCurrentVolume()->GetMTime(), stamp);  // the page sees new pixels

  // The pixels: the enhancement with 8 x 8 regions and weight 0, then v / 3.5 + 2000.
  int dims[3];
  GetCurrentVolume()->GetDimensions(dims);
  std::vector<uint16_t> expected = before;
  zect::zd::EnhanceXrayImage(expected.data(), dims[0], dims[1], 8, 8, 0.0f);
  // The cast drops the fraction. The results run from 2000 for 0 to 20724 for 65535 (18724.28 +
  // 2000), so they fit 16 bits.
  for (uint16_t& v : expected) v = static_cast<uint16_t>(v / 3.5 + 2000);
  // Pixels 1 and 2 carry fixed marks in place of image values. They are set after the mapping,
  // which would otherwise turn 32604 into 11315.
  expected[1] = 32604;
  expected[2] = 0;
  EXPECT_EQ(Pixels(GetCurrentVolume()), expected);
  EXPECT_EQ(CurrentWindowLevel.Center, 7250);
  EXPECT_EQ(CurrentWindowLevel.Width, 8000);
  ASSERT_EQ(page_.windows.size(), 1u);
  EXPECT_EQ(page_.windows[0].width, 8000);
  EXPECT_EQ(page_.windows[0].centre, 7250);

  ASSERT_EQ(plat::SendMessage(mainWindow_.GetSafeHwnd(), UM_2D_ENHANCE, 0, 0), 1);
  EXPECT_FALSE(contrast.IsEnhanced());
  const std::vector<uint16_t> after = Pixels(GetCurrentVolume());
  // The sizes must match before memcmp, which would otherwise read past the shorter buffer; each
  // pixel takes 2 bytes.
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(std::memcmp(after.data(), before.data(), before.size() * 2), 0);
  EXPECT_EQ(CurrentWindowLevel.Center, loadedWindow_.Center);
  EXPECT_EQ(CurrentWindowLevel.Width, loadedWindow_.Width);
  ASSERT_EQ(page_.windows.size(), 2u);
  // The page is given whole numbers, cut towards zero, while CurrentWindowLevel gets the loaded
  // values back with their fractions.
  EXPECT_EQ(page_.windows[1].width, std::trunc(loadedWindow_.Width));
  EXPECT_EQ(page_.windows[1].centre, std::trunc(loadedWindow_.Center));
  EXPECT_TRUE(page_.pseudoMessages.empty());
}

TEST_F(ContrastEnhancementTest, EnhanceFirstShowsItEnhancedAtLoad) {
  // The spelling "Arfter" belongs to the file format: the width of 9000 checked below is reached
  // only if the key is read under that name.
  ContrastEnhancement contrast(
      LinksWith("[PanContrast]\nContrastEnhanceFirst=1\nRadiusForContrastEnhance=4\n"
                "WinArfterContrastEnhance=9000\nLevelArfterContrastEnhance=0\nWeightOri=0.5\n"));
  // Taken before the settings are read, because ContrastEnhanceFirst=1 makes that read enhance the
  // pixels at once.
  const std::vector<uint16_t> before = Pixels(GetCurrentVolume());
  contrast.ReadPanContrastSettings();
  EXPECT_EQ(contrast.Settings().regions, 4);
  EXPECT_EQ(contrast.Settings().levelAfter, 7250);  // 0 takes the default
  EXPECT_FLOAT_EQ(contrast.Settings().weightOriginal, 0.5f);
  EXPECT_TRUE(contrast.IsEnhanced());
  EXPECT_EQ(CurrentWindowLevel.Width, 9000);
  EXPECT_EQ(Pixels(GetCurrentVolume())[1], 32604);

  // One press restores the loaded pixels and window exactly; pseudo colour re-applies.
  page_.pseudoOn = true;
  plat::SendMessage(mainWindow_.GetSafeHwnd(), UM_2D_ENHANCE, 0, 0);
  EXPECT_EQ(Pixels(GetCurrentVolume()), before);
  EXPECT_EQ(CurrentWindowLevel.Width, loadedWindow_.Width);
  EXPECT_EQ(CurrentWindowLevel.Center, loadedWindow_.Center);
  // The pseudo colour message may arrive after SendMessage has returned, hence the wait before its
  // value is checked.
  ASSERT_TRUE(plat::test::WaitUntil([&] { return page_.pseudoMessages.size() == 1; }));
  EXPECT_EQ(page_.pseudoMessages[0], 1);

  // Another kind of data set reads nothing.
  StudyInfo.DataKind = kDataKindCT;
  // The file asks for enhancement at load here too, so the false below comes from the data kind
  // alone.
  ContrastEnhancement other(LinksWith("[PanContrast]\nContrastEnhanceFirst=1\n"));
  other.ReadPanContrastSettings();
  EXPECT_FALSE(other.IsEnhanced());
}

TEST_F(ContrastEnhancementTest, CephalometricWindowsBySize) {
  // The square 2300 image gets its own window, while the same width with 100 more rows gets the
  // other. The 1 x 1 image has no pixels 1 and 2, so it also covers the case where the marks have
  // no place.
  struct {
    int width, height;
    double centre, window;
  } cases[] = {{2300, 2300, 19500, 23500}, {2300, 2400, 19000, 15000}, {1, 1, 19000, 15000}};
  for (const auto& c : cases) {
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(c.width, c.height, 1);
    image->AllocateScalars(VTK_SHORT, 1);
    auto* p = static_cast<uint16_t*>(image->GetScalarPointer());
    // Values stay between 0 and 3999, so they read the same as signed shorts and as uint16_t.
    for (int k = 0; k < c.width * c.height; ++k) p[k] = static_cast<uint16_t>((k * 7) % 4000);
    const std::vector<uint16_t> before = Pixels(image);
    zect::zd::SetCurrentVolume(image);
    StudyInfo.DataKind = kDataKindCephalometric;
    // The centre comes first, then the width, as the checks after the second press show.
    CurrentWindowLevel = {3000, 6000};
    // The page is shared by the cases; clearing it makes entry 0 this case's enhancement and entry
    // 1 its restore.
    page_.windows.clear();
    ContrastEnhancement contrast(LinksWith(""));
    contrast.ReadPanContrastSettings();  // not panoramic: nothing
    EXPECT_FALSE(contrast.IsEnhanced());
    plat::SendMessage(mainWindow_.GetSafeHwnd(), UM_2D_ENHANCE, 0, 0);
    EXPECT_EQ(CurrentWindowLevel.Center, c.centre) << c.width << "x" << c.height;
    EXPECT_EQ(CurrentWindowLevel.Width, c.window) << c.width << "x" << c.height;
    const std::vector<uint16_t> enhanced = Pixels(image);
    if (enhanced.size() > 2) {
      EXPECT_EQ(enhanced[1], 32500);
      EXPECT_EQ(enhanced[2], 0);
    }
    if (c.height > c.width) {  // portrait: the tiles leave it, the offset remains
      // Pixels 0 and 3 lie on either side of the marks. Here 0 becomes 5000 and 21 becomes 5021.
      EXPECT_EQ(enhanced[0], before[0] + 5000);
      EXPECT_EQ(enhanced[3], before[3] + 5000);
    }
    plat::SendMessage(mainWindow_.GetSafeHwnd(), UM_2D_ENHANCE, 0, 0);
    EXPECT_EQ(Pixels(image), before);
    EXPECT_EQ(CurrentWindowLevel.Center, 3000);
    ASSERT_EQ(page_.windows.size(), 2u);
    EXPECT_EQ(page_.windows[0].centre, c.centre);
    EXPECT_EQ(page_.windows[1].width, 6000);
  }
}

// The command reads the image in its own type: a signed X-ray's air (-1000) stays darker than
// its bone (1000) once enhanced instead of wrapping round 65536 above it, and unsigned images
// above 32767 keep their order; the offset of an image the tiles leave saturates. Two presses
// give the loaded values back.
TEST_F(ContrastEnhancementTest, SignedAndUnsignedImagesKeepTheirOrder) {
  // An airAfter of -1 means that only the order is checked. In the signed portrait case the
  // results equal the values lifted by 1000, so that air lies at 0, plus 5000: -1000 gives 5000
  // and 1000 gives 7000. In the unsigned one 40000 gives 45000, while 62000 + 5000 would be 67000
  // and stops at 65535.
  struct Case {
    const char* name;
    int kind;
    int type;
    int air, bone;  // left half, right half
    int width, height;
    int airAfter = -1, boneAfter = -1;  // exact values where the tiles leave the image
  } cases[] = {
      {"signed panoramic", kDataKindPanoramic, VTK_SHORT, -1000, 1000, 128, 64},
      {"signed cephalometric", kDataKindCephalometric, VTK_SHORT, -1000, 1000, 300, 150},
      {"signed portrait cephalometric", kDataKindCephalometric, VTK_SHORT, -1000, 1000, 40, 60,
       5000, 7000},
      {"unsigned panoramic above 32767", kDataKindPanoramic, VTK_UNSIGNED_SHORT, 40000, 60000,
       128, 64},
      {"unsigned cephalometric above 32767", kDataKindCephalometric, VTK_UNSIGNED_SHORT, 40000,
       60000, 300, 150},
      {"unsigned portrait cephalometric above 32767", kDataKindCephalometric, VTK_UNSIGNED_SHORT,
       40000, 62000, 40, 60, 45000, 65535},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(c.width, c.height, 1);
    image->AllocateScalars(c.type, 1);
    // Setting through a double stores each value in the image's own type, so one loop fills signed
    // and unsigned images alike.
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        image->SetScalarComponentFromDouble(x, y, 0, 0, x < c.width / 2 ? c.air : c.bone);
    const std::vector<uint16_t> before = Pixels(image);
    zect::zd::SetCurrentVolume(image);
    StudyInfo.DataKind = c.kind;
    ContrastEnhancement contrast(LinksWith(""));
    contrast.ReadPanContrastSettings();
    ASSERT_FALSE(contrast.IsEnhanced());
    plat::SendMessage(mainWindow_.GetSafeHwnd(), UM_2D_ENHANCE, 0, 0);
    ASSERT_TRUE(contrast.IsEnhanced());

    // Row 0 holds the markers.
    double airSum = 0, boneSum = 0;
    // Reads in the image's own type, unlike Pixels. The widths are even, so both halves have the
    // same number of pixels and their sums compare as their means would.
    for (int y = 1; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        (x < c.width / 2 ? airSum : boneSum) += image->GetScalarComponentAsDouble(x, y, 0, 0);
    EXPECT_LT(airSum, boneSum);
    EXPECT_GE(airSum, 0);
    if (c.airAfter >= 0) {
      EXPECT_EQ(image->GetScalarComponentAsDouble(0, 1, 0, 0), c.airAfter);
      EXPECT_EQ(image->GetScalarComponentAsDouble(c.width - 1, c.height - 1, 0, 0), c.boneAfter);
    }

    plat::SendMessage(mainWindow_.GetSafeHwnd(), UM_2D_ENHANCE, 0, 0);
    EXPECT_EQ(Pixels(image), before);
  }
}

TEST_F(ContrastEnhancementTest, ApplyWindowLevelTakesTheSlidersInterval) {
  PanelDouble panel;
  ContrastEnhancement::Links links = LinksWith("");
  links.toolPanel = [&] { return static_cast<IToolPanel*>(&panel); };
  // The page must get the interval as width and centre: 11000 - 3000 = 8000 and (3000 + 11000) / 2
  // = 7000.
  links.sliderInterval = [](double& lower, double& upper) {
    lower = 3000;
    upper = 11000;
    return true;
  };
  ContrastEnhancement contrast(links);
  EXPECT_EQ(plat::SendMessage(mainWindow_.GetSafeHwnd(), UM_APPLY_WINDOW_LEVEL, 0, 0), 0);
  EXPECT_EQ(panel.inits, 1);
  ASSERT_EQ(page_.windows.size(), 1u);
  EXPECT_EQ(page_.windows[0].width, 8000);
  EXPECT_EQ(page_.windows[0].centre, 7000);

  // A CT data set: the slider only.
  StudyInfo.DataKind = kDataKindCT;
  plat::SendMessage(mainWindow_.GetSafeHwnd(), UM_APPLY_WINDOW_LEVEL, 0, 0);
  EXPECT_EQ(panel.inits, 2);
  // Still the one call from the panoramic image: for CT the slider is set up again but the page's
  // window is left alone.
  EXPECT_EQ(page_.windows.size(), 1u);
}
