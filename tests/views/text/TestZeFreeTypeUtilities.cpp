// The FreeType utilities with the Simplified Chinese interface (language index 0).
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <climits>

#include "ErrorRecorder.h"
#include "FontTestSupport.h"
#include "basics/StudyInfo.h"
#include "views/text/vtkZeFreeTypeUtilities.h"

#include "vtkImageData.h"
#include "vtkNew.h"
#include "vtkTextProperty.h"

extern StudyInfoRecord StudyInfo;

namespace {

class FreeTypeUtilitiesChinese : public ::testing::Test {
 protected:
  // Runs once for the suite. All tests share this one instance, with its font and its font cache,
  // so a test that changes a setting has to put it back.
  static void SetUpTestSuite() {
    vtkZeFreeTypeUtilities::Configure(vtkZeFreeTypeUtilities::DefaultFontFile(0));
    Utilities = vtkZeFreeTypeUtilities::GetInstance();
  }
  void SetUp() override {
    // An empty path means that no font file was found. Skipping in SetUp also keeps the test body
    // from running.
    if (Utilities->GetFontFilePath().empty()) {
      GTEST_SKIP() << "no CJK font installed";
    }
    // The property belongs to the fixture object, which gtest builds anew for each test, so
    // changes to it do not leak as changes to the utilities do.
    Property->SetFontSize(24);
    Property->SetFontFamilyToArial();
    Property->SetJustificationToLeft();
  }
  static vtkZeFreeTypeUtilities* Utilities;
  vtkNew<vtkTextProperty> Property;
};
vtkZeFreeTypeUtilities* FreeTypeUtilitiesChinese::Utilities = nullptr;

}  // namespace

TEST_F(FreeTypeUtilitiesChinese, ChoosesTheChineseFontOnceAndKeepsIt) {
  EXPECT_NE(Utilities->GetFontFilePath().find("kai"), std::string::npos)
      << Utilities->GetFontFilePath();
  // The language setting plays no part after start-up configured the font.
  StudyInfo.LANGUAGE = 1;
  EXPECT_EQ(vtkZeFreeTypeUtilities::GetInstance(), Utilities);
  EXPECT_NE(Utilities->GetFontFilePath().find("kai"), std::string::npos);
  // StudyInfo is global, so the value is set back for the tests that follow.
  StudyInfo.LANGUAGE = 0;
}

// A new configuration (another interface language in the same program) takes effect on the
// existing instance and drops the fonts cached for the old file.
TEST_F(FreeTypeUtilitiesChinese, ConfigureSwitchesTheFontOfTheExistingInstance) {
  const std::string latin = vtkZeFreeTypeUtilities::DefaultFontFile(1);
  if (latin.empty()) GTEST_SKIP() << "Liberation Sans not installed";
  // Puts at least one font into the cache, so that the count of 0 further down shows that
  // Configure emptied it.
  ASSERT_NE(Utilities->GetFont(Property), nullptr);
  vtkZeFreeTypeUtilities::Configure(latin);
  EXPECT_EQ(vtkZeFreeTypeUtilities::GetInstance(), Utilities);
  EXPECT_EQ(Utilities->GetFontFilePath(), latin);
  EXPECT_EQ(Utilities->GetNumberOfEntries(), 0);
  int width = 0;
  int height = 0;
  float descent = 0;
  // Measuring a text makes the utilities open the new file, which shows that the switch left them
  // usable.
  Utilities->GetWidthHeightDescent(u"Abc", Property, &width, &height, &descent);
  EXPECT_GT(width, 0);
  // Restores the Chinese font for the other tests, which use the same instance.
  vtkZeFreeTypeUtilities::Configure(vtkZeFreeTypeUtilities::DefaultFontFile(0));
  EXPECT_NE(Utilities->GetFontFilePath().find("kai"), std::string::npos);
}

TEST_F(FreeTypeUtilitiesChinese, LinesAreSampleLineHeightsHighAndAsWideAsTheWidest) {
  int width = 0;
  int oneLine = 0;
  float descent = 0;
  Utilities->GetWidthHeightDescent(u"A", Property, &width, &oneLine, &descent);
  ASSERT_GT(oneLine, 0);
  // The descent is measured from the baseline, so it is negative for the part below it.
  EXPECT_LT(descent, 0.0f);

  int height = 0;
  Utilities->GetWidthHeightDescent(u"ab\n\u4E2D\u6587\u4E2D\u6587\nc", Property, &width, &height,
                                   &descent);
  // Two line breaks make three lines of equal height, whereas the width comes from the longest
  // line alone, the four Chinese characters in the middle.
  EXPECT_EQ(height, 3 * oneLine);
  EXPECT_EQ(width, LineWidth(Utilities, Property, u"\u4E2D\u6587\u4E2D\u6587"));

  // The same height whatever the line holds.
  Utilities->GetWidthHeightDescent(u"._.", Property, &width, &height, &descent);
  EXPECT_EQ(height, oneLine);
}

TEST_F(FreeTypeUtilitiesChinese, ThreeLineBoundingBoxSpansTwoLineStepsPlusTheGlyphs) {
  int one[4];
  int three[4];
  ASSERT_EQ(Utilities->GetBoundingBox(Property, u"\u4E2D", one), 1);
  ASSERT_EQ(Utilities->GetBoundingBox(Property, u"\u4E2D\n\u4E2D\n\u4E2D", three), 1);
  int width = 0;
  int lineHeight = 0;
  float descent = 0;
  Utilities->GetWidthHeightDescent(u"x", Property, &width, &lineHeight, &descent);
  // Line height times spacing, rounded to the nearest pixel by adding 0.5 before the cut: a height
  // of 27 and a spacing of 1.1 give 29.7, then 30.2, so 30.
  const int step = static_cast<int>(lineHeight * Property->GetLineSpacing() + 0.5);
  // Entries 2 and 3 are the lowest and highest y. The top and bottom lines hold the same
  // character, so the box grows by exactly the two steps between them.
  EXPECT_EQ(three[3] - three[2], one[3] - one[2] + 2 * step);
  // Only the very first glyph drops its bearing; the later lines keep theirs.
  EXPECT_GE(three[1] - three[0], one[1] - one[0]);
}

TEST_F(FreeTypeUtilitiesChinese, EmptyTextIsReportedAndLeavesTheImage) {
  ErrorRecorder errors(Utilities);
  int bbox[4];
  // The call succeeds even though there is nothing to enclose, so callers have to test the box
  // with IsBoundingBoxValid and not rely on the return value.
  ASSERT_EQ(Utilities->GetBoundingBox(Property, u"", bbox), 1);
  EXPECT_FALSE(vtkZeFreeTypeUtilities::IsBoundingBoxValid(bbox));

  vtkNew<vtkImageData> image;
  image->SetDimensions(4, 4, 1);
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 4);
  auto* pixels = static_cast<unsigned char*>(image->GetScalarPointer());
  // 4 x 4 pixels of 4 bytes make 64 bytes; filling them with one known value makes any write by
  // RenderString visible.
  for (int i = 0; i < 64; ++i) {
    pixels[i] = 77;
  }
  // Returns 1 although it reports an error, so the return value alone does not tell whether
  // anything was drawn.
  EXPECT_EQ(Utilities->RenderString(Property, u"", image), 1);
  EXPECT_TRUE(errors.Saw("no text in input"));
  for (int i = 0; i < 64; ++i) {
    ASSERT_EQ(pixels[i], 77) << i;
  }
}

TEST_F(FreeTypeUtilitiesChinese, WrongArgumentsAreRefused) {
  ErrorRecorder errors(Utilities);
  vtkNew<vtkImageData> image;
  EXPECT_EQ(Utilities->RenderString(nullptr, u"A", image), 0);
  EXPECT_EQ(Utilities->RenderString(Property, nullptr, image), 0);
  EXPECT_EQ(Utilities->GetBoundingBox(Property, u"A", nullptr), 0);
  // Saw searches all the messages so far, so this shows that at least one of the three calls above
  // reported the text, not that each did.
  EXPECT_TRUE(errors.Saw("Wrong parameters, one of them is NULL or zero"));
  EXPECT_EQ(Utilities->GetFont(nullptr), nullptr);
  int width = 0;
  int height = 0;
  float descent = 0;
  Utilities->GetWidthHeightDescent(u"A", nullptr, &width, &height, &descent);
  // Without a property no font can be found, and the width of -1 is how the caller learns of it.
  EXPECT_EQ(width, -1);
  EXPECT_TRUE(errors.Saw("No font"));

  vtkNew<vtkImageData> fiveComponents;
  fiveComponents->SetDimensions(2, 2, 1);
  // Five components is one more than RenderString accepts.
  fiveComponents->AllocateScalars(VTK_UNSIGNED_CHAR, 5);
  EXPECT_EQ(Utilities->RenderString(Property, u"A", fiveComponents), 0);
  EXPECT_TRUE(errors.Saw("The image data must have a maximum of four components"));
}

TEST_F(FreeTypeUtilitiesChinese, RendersChineseJapaneseAndLatinIntoAPowerOfTwoImage) {
  vtkNew<vtkImageData> image;
  ASSERT_EQ(Utilities->RenderString(Property, u"\u4E2D\u6587 \u3042\u30A2 Abc", image), 1);
  int dims[3];
  image->GetDimensions(dims);
  int bbox[4];
  Utilities->GetBoundingBox(Property, u"\u4E2D\u6587 \u3042\u30A2 Abc", bbox);
  // The box holds inclusive pixel positions, hence the + 1: from 0 to 9 is ten pixels.
  EXPECT_GE(dims[0], bbox[1] - bbox[0] + 1);
  EXPECT_GE(dims[1], bbox[3] - bbox[2] + 1);
  // n & (n - 1) clears the lowest set bit, so it is 0 only for a power of two or 0 itself: 64 & 63
  // is 0, but 48 & 47 is 32. The size checks above rule out 0.
  EXPECT_EQ(dims[0] & (dims[0] - 1), 0);
  EXPECT_EQ(dims[1] & (dims[1] - 1), 0);
  EXPECT_EQ(image->GetNumberOfScalarComponents(), 4);
  EXPECT_GT(CountOpaquePixels(image), 100);

  // Each character gets pixels of its own: the CJK text is not drawn as one repeated box.
  vtkNew<vtkImageData> first;
  vtkNew<vtkImageData> second;
  Utilities->RenderString(Property, u"\u4E2D", first);
  Utilities->RenderString(Property, u"\u6587", second);
  EXPECT_NE(CountOpaquePixels(first), CountOpaquePixels(second));
}

TEST_F(FreeTypeUtilitiesChinese, TextAwayFromThePenIsDrawnWhole) {
  // A leading space, and a dash that stands above the baseline, put the box's lower-left
  // corner away from the pen; the image still holds every pixel of the glyph.
  vtkNew<vtkImageData> alone;
  vtkNew<vtkImageData> shifted;
  ASSERT_EQ(Utilities->RenderString(Property, u"-", alone), 1);
  ASSERT_EQ(Utilities->RenderString(Property, u"  -", shifted), 1);
  int bbox[4];
  Utilities->GetBoundingBox(Property, u"  -", bbox);
  // Both corners must really lie away from the pen, or the comparison below would not exercise the
  // shift.
  ASSERT_GT(bbox[0], 0);
  ASSERT_GT(bbox[2], 0);
  EXPECT_GT(CountOpaquePixels(alone), 0);
  // Equal counts mean that no pixel of the dash was cut off at the image's edge; the spaces add
  // none.
  EXPECT_EQ(CountOpaquePixels(shifted), CountOpaquePixels(alone));
}

TEST_F(FreeTypeUtilitiesChinese, MissingCharactersAreGlyphZeroAndSurrogatesCountTwice) {
  // U+FFFF is a Unicode noncharacter, so the font is expected to have no glyph for it and to fall
  // back to glyph 0.
  const int glyphZero = LineWidth(Utilities, Property, u"\uFFFF");
  ASSERT_GT(glyphZero, 0);
  // U+1F600 as two UTF-16 units: two glyph-0 advances.
  EXPECT_EQ(LineWidth(Utilities, Property, u"\U0001F600"), 2 * glyphZero);

  // Drawn too, not left out: it pushes the following glyph by its advance.
  int withGap[4];
  int without[4];
  ASSERT_EQ(Utilities->GetBoundingBox(Property, u"A\uFFFFA", withGap), 1);
  ASSERT_EQ(Utilities->GetBoundingBox(Property, u"AA", without), 1);
  // Both texts end in the same letter, so their right edges differ only by the advance of the
  // glyph in between.
  EXPECT_EQ(withGap[1] - without[1], glyphZero);
}

TEST_F(FreeTypeUtilitiesChinese, FirstGlyphIgnoresItsLeftBearingLaterOnesKeepIt) {
  // The left bearing of 'B' at this size, straight from FreeType.
  FT_Library library = nullptr;
  // A separate library and face give a reference value that does not depend on the utilities under
  // test.
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(library, Utilities->GetFontFilePath().c_str(), 0, &face), 0);
  // Must equal the font size that SetUp gives the property, or the bearings would not be
  // comparable.
  FT_Set_Pixel_Sizes(face, 24, 24);
  char16_t letter = 0;
  int bearing = 0;
  // The loop over the literal also visits its terminating zero, which the condition below filters
  // out.
  for (char16_t candidate : u"BHlbdk\u4E2D") {
    // A bearing above 0 is needed: with 0, dropping it and keeping it would give the same box.
    if (candidate && FT_Load_Char(face, candidate, FT_LOAD_RENDER) == 0 &&
        face->glyph->bitmap_left > 0) {
      letter = candidate;
      bearing = face->glyph->bitmap_left;
      break;
    }
  }
  const int spaceAdvance = [&] {
    FT_Load_Char(face, ' ', FT_LOAD_DEFAULT);
    // FreeType advances are in 1/64 pixel; adding 32 before the shift rounds to the nearest pixel.
    // An advance of 13.5 pixels is 864, and (864 + 32) >> 6 is 14.
    return static_cast<int>((face->glyph->advance.x + 32) >> 6);
  }();
  // The face goes before its library, and both before the assertion below, which leaves the test
  // at once if it fails.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  ASSERT_NE(letter, 0) << "no glyph with a left bearing";

  const char16_t alone[] = {letter, 0};
  const char16_t afterSpace[] = {u' ', letter, 0};
  int bbox[4];
  Utilities->GetBoundingBox(Property, alone, bbox);
  EXPECT_EQ(bbox[0], 0);
  // A leading space is the first glyph; the letter then stands at its pen plus its bearing.
  Utilities->GetBoundingBox(Property, afterSpace, bbox);
  EXPECT_EQ(bbox[0], spaceAdvance + bearing);
}

TEST_F(FreeTypeUtilitiesChinese, ConstrainedFontSizeStaysWithinZeroToHundred) {
  ErrorRecorder errors(Utilities);
  const int entriesBefore = Utilities->GetNumberOfEntries();
  Property->SetFontSize(17);
  // A target area of zero gives 0 straight away: the property keeps its size of 17 and no font is
  // added to the cache.
  EXPECT_EQ(Utilities->GetConstrainedFontSize(u"VR", Property, 0.0, 0, 0), 0);
  EXPECT_EQ(Property->GetFontSize(), 17);
  EXPECT_EQ(Utilities->GetNumberOfEntries(), entriesBefore);

  // An area far too large stops at the upper limit of 100, and this time the size is written to
  // the property.
  EXPECT_EQ(Utilities->GetConstrainedFontSize(u"VR", Property, 0.0, 100000, 100000), 100);
  EXPECT_EQ(Property->GetFontSize(), 100);

  // The property still has size 100 from the call above, so the search has to shrink the text to
  // fit 100 x 20.
  const int fitted = Utilities->GetConstrainedFontSize(u"MIP", Property, 0.0, 100, 20);
  EXPECT_GT(fitted, 5);
  int width = 0;
  int height = 0;
  float descent = 0;
  // Measures with the property as the fitting call left it, so this checks the size that a caller
  // would go on to draw with.
  Utilities->GetWidthHeightDescent(u"MIP", Property, &width, &height, &descent);
  EXPECT_LE(width, 100);
  EXPECT_LE(height, 20);

  // An empty text fits to 0 and opens no font; the property keeps its size.
  Property->SetFontSize(150);
  // Counted afresh, because the fits above may have opened fonts of their own.
  const int entries = Utilities->GetNumberOfEntries();
  EXPECT_EQ(Utilities->GetConstrainedFontSize(u"", Property, 0.0, 100, 20), 0);
  EXPECT_EQ(Property->GetFontSize(), 150);
  EXPECT_EQ(Utilities->GetNumberOfEntries(), entries);
  EXPECT_TRUE(errors.Messages.empty());
}

TEST_F(FreeTypeUtilitiesChinese, TheHundredFiftyFirstFontReplacesTheLastEntry) {
  // Distinct colours make distinct entries; sizes stay small to keep this quick.
  auto request = [this](int index) {
    Property->SetFontSize(10);
    // The red value tells the entries apart: index 1020 gives 1.02.
    Property->SetColor(index / 1000.0, 0.5, 0.25);
    return Utilities->GetFont(Property);
  };
  // One request more than the cache can hold, so the last one has to displace an entry.
  for (int i = 0; i < vtkZeFreeTypeUtilities::kCacheCapacity + 1; ++i) {
    ASSERT_NE(request(1000 + i), nullptr) << i;
  }
  ASSERT_EQ(Utilities->GetNumberOfEntries(), vtkZeFreeTypeUtilities::kCacheCapacity);
  auto colourOf = [](vtkZeFreeTypeUtilities::Entry* entry) {
    return entry->TextProperty->GetColor()[0];
  };
  const double lastColour =
      colourOf(Utilities->GetEntry(vtkZeFreeTypeUtilities::kCacheCapacity - 1));
  // The final request had index 1000 + kCacheCapacity. Finding its colour in the last slot shows
  // that the newcomer took that place instead of going to the front.
  EXPECT_DOUBLE_EQ(lastColour, (1000 + vtkZeFreeTypeUtilities::kCacheCapacity) / 1000.0);

  // A hit moves to the front.
  vtkZeFreeTypeUtilities::Entry* hit = request(1000 + 20);
  // Compares addresses, so the front entry must be the very one that the request returned.
  EXPECT_EQ(Utilities->GetEntry(0), hit);
}

TEST_F(FreeTypeUtilitiesChinese, FaceIdsFollowFamilyStyleAndOrientation) {
  // As the expected ids show, bit 0 is always set, the family starts at bit 1 (Courier 1 gives
  // 0x3, Times 2 gives 0x5), 0x20 is bold and 0x40 italic. The angle follows from bit 7 in tenths
  // of a degree, so 90 becomes 900, and 360 wraps round to the id of 0.
  struct Case {
    int family, bold, italic;
    double orientation;
    unsigned long id;
  } cases[] = {
      {VTK_ARIAL, 0, 0, 0.0, 0x1},        {VTK_COURIER, 0, 0, 0.0, 0x3},
      {VTK_TIMES, 1, 0, 0.0, 0x5 | 0x20}, {VTK_ARIAL, 0, 1, 90.0, 0x1 | 0x40 | (900ul << 7)},
      {VTK_ARIAL, 0, 0, 360.0, 0x1},
  };
  for (const Case& c : cases) {
    vtkNew<vtkTextProperty> tprop;
    tprop->SetFontFamily(c.family);
    tprop->SetBold(c.bold);
    tprop->SetItalic(c.italic);
    tprop->SetOrientation(c.orientation);
    unsigned long id = 0;
    Utilities->MapTextPropertyToId(tprop, &id);
    EXPECT_EQ(id, c.id) << c.family << " " << c.orientation;

    vtkNew<vtkTextProperty> back;
    // The way back is checked for family, bold and italic only; the orientation is not compared.
    Utilities->MapIdToTextProperty(id, back);
    EXPECT_EQ(back->GetFontFamily(), c.family);
    EXPECT_EQ(back->GetBold(), c.bold);
    EXPECT_EQ(back->GetItalic(), c.italic);
  }
}

TEST_F(FreeTypeUtilitiesChinese, LimitsAreClampedAndNewAddsAReference) {
  EXPECT_EQ(Utilities->GetMaximumNumberOfFaces(), 30u);
  EXPECT_EQ(Utilities->GetMaximumNumberOfSizes(), 600u);
  EXPECT_EQ(Utilities->GetMaximumNumberOfBytes(), 180000000u);
  // A limit of 0 is raised to 1, the smallest allowed; the default of 30 is then restored for the
  // shared instance.
  Utilities->SetMaximumNumberOfFaces(0);
  EXPECT_EQ(Utilities->GetMaximumNumberOfFaces(), 1u);
  Utilities->SetMaximumNumberOfFaces(30);

  const int references = Utilities->GetReferenceCount();
  // New hands out the existing instance with one more reference, so each call needs its own
  // Delete.
  vtkZeFreeTypeUtilities* again = vtkZeFreeTypeUtilities::New();
  EXPECT_EQ(again, Utilities);
  EXPECT_EQ(Utilities->GetReferenceCount(), references + 1);
  // Gives back only the reference just taken, so the instance lives on and can be used in the next
  // check.
  again->Delete();
  EXPECT_STREQ(Utilities->GetClassName(), "vtkZeFreeTypeUtilities");
}
