// The FreeType utilities with a non-Chinese interface (language index 1 to 3): the Latin
// font draws, CJK characters come from the fallback font instead of glyph 0.
#include <gtest/gtest.h>

#include "FontTestSupport.h"
#include "basics/StudyInfo.h"
#include "views/text/vtkZeFreeTypeUtilities.h"

#include "vtkCallbackCommand.h"
#include "vtkCommand.h"
#include "vtkImageData.h"
#include "vtkNew.h"
#include "vtkTextProperty.h"

extern StudyInfoRecord StudyInfo;

TEST(FreeTypeUtilitiesLatin, DrawsLatinWithTheArialStandInAndCjkFromTheFallback) {
  vtkZeFreeTypeUtilities::Configure(vtkZeFreeTypeUtilities::DefaultFontFile(2));  // Japanese
  vtkZeFreeTypeUtilities* utilities = vtkZeFreeTypeUtilities::GetInstance();
  if (utilities->GetFontFilePath().empty() || utilities->GetFallbackFontFilePath().empty()) {
    GTEST_SKIP() << "Liberation Sans or the CJK fonts are not installed";
  }
  EXPECT_NE(utilities->GetFontFilePath().find("LiberationSans"), std::string::npos);

  vtkNew<vtkTextProperty> tprop;
  tprop->SetFontSize(20);
  const int glyphZero = LineWidth(utilities, tprop, u"\uFFFF");
  // Kana and Han are measured with their own glyphs, wider than the missing-glyph box.
  EXPECT_GT(LineWidth(utilities, tprop, u"\u3042\u4E2D\u9AD4"), 3 * glyphZero);
  EXPECT_GT(LineWidth(utilities, tprop, u"Abc"), 0);

  vtkNew<vtkImageData> kana;
  vtkNew<vtkImageData> han;
  ASSERT_EQ(utilities->RenderString(tprop, u"\u3042", kana), 1);
  ASSERT_EQ(utilities->RenderString(tprop, u"\u9AD4", han), 1);
  EXPECT_GT(CountOpaquePixels(kana), 20);
  EXPECT_NE(CountOpaquePixels(kana), CountOpaquePixels(han));

  // The sample line holds the CJK glyphs as well: a mixed line is no taller than one line.
  int width = 0;
  int latinHeight = 0;
  int mixedHeight = 0;
  float descent = 0;
  utilities->GetWidthHeightDescent(u"Ag", tprop, &width, &latinHeight, &descent);
  utilities->GetWidthHeightDescent(u"A\u4E2D", tprop, &width, &mixedHeight, &descent);
  EXPECT_EQ(latinHeight, mixedHeight);
  int bbox[4];
  utilities->GetBoundingBox(tprop, u"A\u4E2D", bbox);
  EXPECT_LE(bbox[3] - bbox[2] + 1, mixedHeight + 2);
}

// Last in this program: it leaves a second instance behind.
TEST(FreeTypeUtilitiesLatin, CleanupAtExitForgetsTheInstanceWithoutDeletingIt) {
  vtkZeFreeTypeUtilities* first = vtkZeFreeTypeUtilities::GetInstance();
  bool deleted = false;
  vtkNew<vtkCallbackCommand> onDelete;
  onDelete->SetClientData(&deleted);
  onDelete->SetCallback(
      [](vtkObject*, unsigned long, void* flag, void*) { *static_cast<bool*>(flag) = true; });
  first->AddObserver(vtkCommand::DeleteEvent, onDelete);
  { vtkZeFreeTypeUtilitiesCleanup atExit; }
  EXPECT_FALSE(deleted);
  EXPECT_NE(vtkZeFreeTypeUtilities::GetInstance(), first);
  EXPECT_EQ(first->GetReferenceCount(), 1);
}
