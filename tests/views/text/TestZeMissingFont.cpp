// An installation whose Fonts/ folder holds an unreadable font: the error texts come and
// nothing is drawn, nothing crashes. The font is chosen once per process by the program's
// install root, so the check runs in a copy of this program placed under a temporary root.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "ErrorRecorder.h"
#include "basics/StudyInfo.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "views/text/vtkZeFreeTypeUtilities.h"
#include "views/text/vtkZeTextActorChinese.h"

#include "vtkNew.h"
#include "vtkRenderWindow.h"
#include "vtkRenderer.h"
#include "vtkTextProperty.h"

namespace fs = std::filesystem;

// Run only by the parent test below, inside the copy.
TEST(MissingFontChild, DISABLED_ReportsAndDrawsNothing) {
  vtkZeFreeTypeUtilities::Configure(vtkZeFreeTypeUtilities::DefaultFontFile(1));
  vtkZeFreeTypeUtilities* utilities = vtkZeFreeTypeUtilities::GetInstance();
  const fs::path expected = fs::path(plat::NativePath(plat::InstallRoot())) / "Fonts" / "arial.ttf";
  ASSERT_EQ(utilities->GetFontFilePath(), expected.string());

  ErrorRecorder utilityErrors(utilities);
  vtkNew<vtkZeTextActorChinese> actor;
  ErrorRecorder actorErrors(actor);
  actor->SetInput(u"VR \u4E2D");
  vtkNew<vtkRenderWindow> window;
  vtkNew<vtkRenderer> renderer;
  window->SetSize(200, 100);
  window->AddRenderer(renderer);
  window->SetOffScreenRendering(1);
  EXPECT_EQ(actor->RenderOpaqueGeometry(renderer), 0);
  EXPECT_TRUE(actorErrors.Saw("Failed rendering text to buffer"));
  EXPECT_TRUE(utilityErrors.Saw("Unable to create font !"));

  int width = 0;
  int height = 0;
  float descent = 0;
  utilities->GetWidthHeightDescent(u"VR", actor->GetTextProperty(), &width, &height, &descent);
  EXPECT_EQ(width, -1);
  EXPECT_EQ(height, -1);
  EXPECT_TRUE(utilityErrors.Saw("No font"));

  // Nothing to fit without a font; the size still stays within 0..100.
  actor->GetTextProperty()->SetFontSize(150);
  EXPECT_EQ(utilities->GetConstrainedFontSize(u"VR", actor->GetTextProperty(), 0.0, 100, 20), 100);
}

TEST(MissingFont, UnreadableInstalledFontIsReportedNotFatal) {
  const fs::path root =
      fs::temp_directory_path() / ("overlay-missing-font-" + std::to_string(getpid()));
  fs::create_directories(root / "Bin");
  fs::create_directories(root / "Fonts");
  std::ofstream(root / "Fonts" / "arial.ttf") << "not a font";
  const fs::path copy = root / "Bin" / "TestZeMissingFont";
  fs::copy_file(fs::read_symlink("/proc/self/exe"), copy);

  const plat::ProcessResult result =
      plat::RunProcess(plat::WidePath(copy.string()),
                       {plat::WidePath(copy.string()), L"--gtest_also_run_disabled_tests",
                        L"--gtest_filter=MissingFontChild.*"},
                       {}, 60000);
  fs::remove_all(root);
  ASSERT_TRUE(result.started) << result.startError;
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.exitCode, 0);
}
