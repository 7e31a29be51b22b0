// The UTF-16 text actor without drawing: input, copies, scale modes and the refit rule.
#include <gtest/gtest.h>

#include "ErrorRecorder.h"
#include "FontTestSupport.h"
#include "views/text/vtkZeFreeTypeUtilities.h"
#include "views/text/vtkZeTextActorChinese.h"

#include "vtkImageData.h"
#include "vtkImageMapper.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPolyData.h"
#include "vtkPolyDataMapper2D.h"
#include "vtkRenderWindow.h"
#include "vtkRenderer.h"
#include "vtkTextProperty.h"

namespace {

// An empty path means no font was found. Tests that compare fitted sizes or rasterised images skip
// then, since they need real glyphs.
bool FontAvailable() { return !vtkZeFreeTypeUtilities::GetInstance()->GetFontFilePath().empty(); }

}  // namespace

TEST(TextActorChinese, DefaultsAndClamps) {
  vtkNew<vtkZeTextActorChinese> actor;
  EXPECT_EQ(actor->GetInput(), nullptr);
  EXPECT_EQ(actor->GetMinimumSize()[0], 10);
  EXPECT_EQ(actor->GetMinimumSize()[1], 10);
  EXPECT_FLOAT_EQ(actor->GetMaximumLineHeight(), 1.0f);
  EXPECT_EQ(actor->GetTextScaleMode(), 0);
  EXPECT_EQ(actor->GetUseBorderAlign(), 0);
  EXPECT_DOUBLE_EQ(actor->GetFontScaleExponent(), 1.0);
  EXPECT_NE(actor->GetTexture(), nullptr);
  EXPECT_NE(actor->GetTextProperty(), nullptr);
  EXPECT_EQ(actor->GetPositionCoordinate()->GetCoordinateSystem(), VTK_VIEWPORT);
  EXPECT_STREQ(actor->GetClassName(), "vtkZeTextActorChinese");

  struct {
    int in, out;
  } modes[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 2}};
  // Values outside 0..2 move to the nearest end: -1 becomes 0 and 3 becomes 2.
  for (auto mode : modes) {
    actor->SetTextScaleMode(mode.in);
    EXPECT_EQ(actor->GetTextScaleMode(), mode.out) << mode.in;
  }
}

TEST(TextActorChinese, SetInputCopiesAndIgnoresTheSameTextAndNull) {
  vtkNew<vtkZeTextActorChinese> actor;
  ErrorRecorder errors(actor);
  std::u16string text = u"\u4E2D\u6587 MPR";
  actor->SetInput(text.c_str());
  // Overwriting the caller's buffer after the call shows that the actor holds its own copy: its
  // text still starts with U+4E2D, not X.
  text[0] = u'X';
  EXPECT_EQ(std::u16string(actor->GetInput()), u"\u4E2D\u6587 MPR");

  // The literal below has the same characters at another address, so an unchanged time shows that
  // contents are compared, not pointers.
  const vtkMTimeType stamped = actor->GetMTime();
  actor->SetInput(u"\u4E2D\u6587 MPR");
  EXPECT_EQ(actor->GetMTime(), stamped);

  // Null is an error, not a way to clear the text: the message is raised, and both the old text
  // and the modification time stay.
  actor->SetInput(static_cast<const char16_t*>(nullptr));
  EXPECT_TRUE(errors.Saw("vtkZeTextActorChinese::SetInput was passed an uninitialized string"));
  EXPECT_EQ(std::u16string(actor->GetInput()), u"\u4E2D\u6587 MPR");
  EXPECT_EQ(actor->GetMTime(), stamped);

  // U+1F600 lies above U+FFFF. It is one wchar_t where that type has 32 bits, but needs the
  // surrogate pair D83D DE00 in UTF-16, so a plain cast of each unit would lose it.
  actor->SetInput(std::wstring(L"\U0001F600"));
  EXPECT_EQ(std::u16string(actor->GetInput()), u"\U0001F600");
  EXPECT_GT(actor->GetMTime(), stamped);
}

TEST(TextActorChinese, ShallowCopyTakesTheLayoutButNeverTheInput) {
  vtkNew<vtkZeTextActorChinese> source;
  source->SetInput(u"VR");
  source->SetPosition2(0.3, 0.4);
  source->SetMinimumSize(3, 4);
  source->SetMaximumLineHeight(0.5f);
  source->SetTextScaleMode(2);
  auto* sourceMapper = vtkPolyDataMapper2D::SafeDownCast(source->GetMapper());
  ASSERT_NE(sourceMapper, nullptr);
  // The source's quad is noted before the copy is made, so that the checks below can tell whether
  // ShallowCopy swapped or shared it.
  vtkPolyData* sourceRectangle = sourceMapper->GetInput();
  vtkNew<vtkZeTextActorChinese> copy;
  copy->ShallowCopy(source);
  EXPECT_EQ(copy->GetInput(), nullptr);
  EXPECT_DOUBLE_EQ(copy->GetPosition2()[0], 0.3);
  EXPECT_EQ(copy->GetMinimumSize()[1], 4);
  EXPECT_FLOAT_EQ(copy->GetMaximumLineHeight(), 0.5f);
  EXPECT_EQ(copy->GetTextScaleMode(), 2);
  // The text property is shared, not cloned: a later font change through either actor reaches
  // both.
  EXPECT_EQ(copy->GetTextProperty(), source->GetTextProperty());

  // Each keeps the mapper of its own rectangle: the source still draws its own quad.
  EXPECT_EQ(source->GetMapper(), sourceMapper);
  EXPECT_NE(copy->GetMapper(), source->GetMapper());
  EXPECT_EQ(sourceMapper->GetInput(), sourceRectangle);
  auto* copyMapper = vtkPolyDataMapper2D::SafeDownCast(copy->GetMapper());
  ASSERT_NE(copyMapper, nullptr);
  EXPECT_NE(copyMapper->GetInput(), sourceRectangle);
}

TEST(TextActorChinese, OnlyAPolyDataMapperIsTaken) {
  vtkNew<vtkZeTextActorChinese> actor;
  ErrorRecorder errors(actor);
  vtkMapper2D* before = actor->GetMapper();
  vtkNew<vtkImageMapper> imageMapper;
  // The cast passes the mapper as its base type, so the refusal has to happen at run time, by the
  // actor looking at the real type.
  actor->SetMapper(static_cast<vtkMapper2D*>(imageMapper));
  EXPECT_TRUE(errors.Saw("Must use a vtkPolyDataMapper2D with this class"));
  EXPECT_EQ(actor->GetMapper(), before);
}

TEST(TextActorChinese, WithoutInputNothingIsDrawnOrReported) {
  Viewport view(300, 200);
  vtkNew<ProbedTextActor> actor;
  ErrorRecorder errors(actor);
  EXPECT_EQ(actor->RenderOpaqueGeometry(view.Renderer), 0);
  // Zero stands for never rasterised: without an input, rendering stops before an image is made,
  // and it does so without an error.
  EXPECT_EQ(actor->RasterisedAt(), 0u);
  EXPECT_TRUE(errors.Messages.empty());
}

// A new text keeps the fitted font unless it would run out of the box ("VR" -> "CAD" in the 3D
// view's corner was cut at the view's edge): then it shrinks, and it never grows back by a text
// alone. A box change of more than a pixel or a property change refits.
TEST(TextActorChinese, FittedBoxKeepsItsFontForANewTextUnlessItWouldOverflow) {
  if (!FontAvailable()) {
    GTEST_SKIP() << "no font installed";
  }
  Viewport view(400, 300);
  vtkNew<ProbedTextActor> actor;
  actor->SetTextScaleMode(vtkZeTextActorChinese::TEXT_SCALE_MODE_PROP);
  actor->GetPositionCoordinate()->SetCoordinateSystemToDisplay();
  actor->GetPosition2Coordinate()->SetCoordinateSystemToDisplay();
  // Position2 is by default relative to Position. Without the reference, (150, 70) is an absolute
  // corner and the box is 150 - 50 by 70 - 50 pixels; with it, the same values would make a box of
  // 150 x 70.
  actor->GetPosition2Coordinate()->SetReferenceCoordinate(nullptr);
  actor->GetPositionCoordinate()->SetValue(50, 50);
  actor->GetPosition2Coordinate()->SetValue(150, 70);  // 100 x 20 pixels
  actor->SetInput(u"VR");
  actor->RenderOpaqueGeometry(view.Renderer);
  const int fittedToVr = actor->GetScaledTextProperty()->GetFontSize();
  ASSERT_GT(fittedToVr, 0);

  // A single letter would fit at a larger size or the same one; the size staying put shows that a
  // text which still fits causes no new fit.
  actor->SetInput(u"M");
  actor->RenderOpaqueGeometry(view.Renderer);
  EXPECT_EQ(actor->GetScaledTextProperty()->GetFontSize(), fittedToVr);

  // Nineteen characters cannot share 100 pixels at the size found for two, so this text has to
  // shrink the font.
  actor->SetInput(u"MIP MIP MIP MIP MIP");
  actor->RenderOpaqueGeometry(view.Renderer);
  const int shrunk = actor->GetScaledTextProperty()->GetFontSize();
  EXPECT_LT(shrunk, fittedToVr);
  // The box starts out empty, with each maximum below its minimum, so that only a real measurement
  // gives it a width.
  int box[4] = {0, -1, 0, -1};
  vtkNew<vtkTextProperty> drawn;
  // Measuring goes through a copy, which leaves the actor's own scaled property untouched for the
  // renders that follow.
  drawn->ShallowCopy(actor->GetScaledTextProperty());
  ASSERT_TRUE(vtkZeFreeTypeUtilities::GetInstance()->GetBoundingBox(
      drawn, u"MIP MIP MIP MIP MIP", box));
  // The box holds inclusive pixel positions, hence the + 1: 0..99 is 100 pixels wide.
  EXPECT_LE(box[1] - box[0] + 1, 100 + 4);  // the fitting search allows a few pixels

  // The short text had room for the larger size before, yet it stays at the shrunk one.
  actor->SetInput(u"VR");
  actor->RenderOpaqueGeometry(view.Renderer);
  EXPECT_EQ(actor->GetScaledTextProperty()->GetFontSize(), shrunk);

  // Moving the box does not refit.
  actor->GetPositionCoordinate()->SetValue(60, 40);
  // Both corners are absolute, so both must move together: 60..160 by 40..60 is still 100 x 20.
  actor->GetPosition2Coordinate()->SetValue(160, 60);
  actor->RenderOpaqueGeometry(view.Renderer);
  EXPECT_EQ(actor->GetScaledTextProperty()->GetFontSize(), shrunk);

  // Resizing by one pixel does not either; by two it does.
  actor->GetPosition2Coordinate()->SetValue(161, 60);
  actor->RenderOpaqueGeometry(view.Renderer);
  EXPECT_EQ(actor->GetScaledTextProperty()->GetFontSize(), shrunk);
  // The width is now 102, only one pixel more than at the last render but two more than the 100 it
  // was fitted to. The refit therefore shows that the box is compared with the one of the last
  // fit, so slow growth in single pixels cannot go unnoticed.
  actor->GetPosition2Coordinate()->SetValue(162, 60);
  actor->RenderOpaqueGeometry(view.Renderer);
  const int refitted = actor->GetScaledTextProperty()->GetFontSize();
  EXPECT_GT(refitted, shrunk);

  // A text property change refits too.
  actor->SetInput(u"MIP MIP MIP MIP MIP");
  actor->RenderOpaqueGeometry(view.Renderer);
  actor->SetInput(u"VR");
  actor->RenderOpaqueGeometry(view.Renderer);
  const int keptSmall = actor->GetScaledTextProperty()->GetFontSize();
  EXPECT_LT(keptSmall, refitted);
  // The text and the 102 x 20 box are the same as in the render before, so only the property
  // change can cause the refit.
  actor->GetTextProperty()->SetBold(1);
  actor->RenderOpaqueGeometry(view.Renderer);
  EXPECT_GT(actor->GetScaledTextProperty()->GetFontSize(), keptSmall);
}

// An empty text is fitted to 0 and fixes no size: the text that follows is fitted to the box
// afresh instead of keeping a size made for nothing.
TEST(TextActorChinese, AnEmptyTextFixesNoSize) {
  if (!FontAvailable()) {
    GTEST_SKIP() << "no font installed";
  }
  Viewport view(400, 300);
  vtkNew<ProbedTextActor> reference;
  vtkNew<ProbedTextActor> actor;
  // Both actors get the same box and settings. The first sees only "MIP" and supplies the expected
  // size; the second has rendered an empty text before it.
  for (ProbedTextActor* a : {reference.GetPointer(), actor.GetPointer()}) {
    a->SetTextScaleMode(vtkZeTextActorChinese::TEXT_SCALE_MODE_PROP);
    a->GetPositionCoordinate()->SetCoordinateSystemToDisplay();
    a->GetPosition2Coordinate()->SetCoordinateSystemToDisplay();
    a->GetPosition2Coordinate()->SetReferenceCoordinate(nullptr);
    a->GetPositionCoordinate()->SetValue(50, 50);
    a->GetPosition2Coordinate()->SetValue(110, 70);  // 60 x 20 pixels
  }
  reference->SetInput(u"MIP");
  reference->RenderOpaqueGeometry(view.Renderer);
  const int fittedToMip = reference->GetScaledTextProperty()->GetFontSize();
  ASSERT_GT(fittedToMip, 0);

  actor->SetInput(u"");
  actor->RenderOpaqueGeometry(view.Renderer);
  // If this 0 were kept like any fitted size, the next text would count as fitting and would stay
  // invisible.
  EXPECT_EQ(actor->GetScaledTextProperty()->GetFontSize(), 0);
  actor->SetInput(u"MIP");
  actor->RenderOpaqueGeometry(view.Renderer);
  EXPECT_EQ(actor->GetScaledTextProperty()->GetFontSize(), fittedToMip);
}

TEST(TextActorChinese, ABoxSmallerThanTheMinimumSizeIsFittedAtTheMinimumSize) {
  if (!FontAvailable()) {
    GTEST_SKIP() << "no font installed";
  }
  Viewport view(400, 300);
  // The fitted size of "MPR" in a 4 x 4 pixel box with a minimum of 60 x 24, and in a 60 x 24
  // box; the property starts at the same size each time.
  auto fittedIn = [&view](int width, int height) {
    vtkNew<ProbedTextActor> actor;
    actor->SetTextScaleMode(vtkZeTextActorChinese::TEXT_SCALE_MODE_PROP);
    actor->SetMinimumSize(60, 24);
    actor->GetTextProperty()->SetFontSize(12);
    actor->GetPositionCoordinate()->SetCoordinateSystemToDisplay();
    actor->GetPosition2Coordinate()->SetCoordinateSystemToDisplay();
    actor->GetPosition2Coordinate()->SetReferenceCoordinate(nullptr);
    actor->GetPositionCoordinate()->SetValue(50, 50);
    // The size is added to the fixed corner at (50, 50) because Position2 is absolute here.
    actor->GetPosition2Coordinate()->SetValue(50 + width, 50 + height);
    actor->SetInput(u"MPR");
    actor->RenderOpaqueGeometry(view.Renderer);
    return actor->GetScaledTextProperty()->GetFontSize();
  };
  const int atMinimum = fittedIn(60, 24);
  // Guards the comparison below: if the large box itself gave 4 or less, an equal result for the 4
  // x 4 box would prove little.
  ASSERT_GT(atMinimum, 4);
  // Both sides are under the minimum, so the box counts as 60 x 24 and gives the same font size.
  EXPECT_EQ(fittedIn(4, 4), atMinimum);
}

TEST(TextActorChinese, WithoutATextureTheTextIsRasterisedButNotDrawn) {
  if (!FontAvailable()) {
    GTEST_SKIP() << "no font installed";
  }
  Viewport view(400, 300);
  vtkNew<ProbedTextActor> actor;
  // The texture is what carries the image onto the quad. Taking it away separates the two steps:
  // the opaque pass still makes the image, while the overlay pass returns 0 for nothing drawn.
  actor->SetTexture(nullptr);
  actor->SetInput(u"VR");
  actor->RenderOpaqueGeometry(view.Renderer);
  EXPECT_GT(actor->RasterisedAt(), 0u);
  EXPECT_EQ(actor->RenderOverlay(view.Renderer), 0);
}

TEST(TextActorChinese, SameTextTwiceIsNotRasterisedAgain) {
  if (!FontAvailable()) {
    GTEST_SKIP() << "no font installed";
  }
  Viewport view(400, 300);
  vtkNew<ProbedTextActor> actor;
  actor->GetTextProperty()->SetFontSize(18);
  actor->SetInput(u"\u4E2D\u6587");
  actor->RenderOpaqueGeometry(view.Renderer);
  // The time of the last rasterising serves as the probe: an equal value after a render means the
  // image was reused, a larger one that it was made again.
  const vtkMTimeType rasterised = actor->RasterisedAt();
  ASSERT_GT(rasterised, 0u);
  // A width above one pixel shows that a real text image was made.
  EXPECT_GT(actor->Image()->GetDimensions()[0], 1);

  actor->SetInput(u"\u4E2D\u6587");
  actor->RenderOpaqueGeometry(view.Renderer);
  EXPECT_EQ(actor->RasterisedAt(), rasterised);

  actor->SetInput(u"\u6587");
  actor->RenderOpaqueGeometry(view.Renderer);
  EXPECT_GT(actor->RasterisedAt(), rasterised);
}

TEST(TextActorChinese, ScaleModesSetTheDrawnFontSize) {
  Viewport view(864, 300);
  vtkNew<vtkZeTextActorChinese> actor;
  ErrorRecorder errors(actor);
  actor->GetTextProperty()->SetFontSize(12);
  // The scaled font is computed directly, without a render, so no glyph is needed and the test
  // runs without an installed font.
  actor->ComputeScaledFont(view.Renderer);
  EXPECT_EQ(actor->GetScaledTextProperty()->GetFontSize(), 12);

  // By viewport: 12 at a 432 pixel long side, so 24 at 864.
  actor->SetTextScaleMode(vtkZeTextActorChinese::TEXT_SCALE_MODE_VIEWPORT);
  // Only the mode has changed since the last call, so the property is stamped as changed before
  // the size is computed again.
  actor->GetTextProperty()->Modified();
  actor->ComputeScaledFont(view.Renderer);
  EXPECT_EQ(actor->GetScaledTextProperty()->GetFontSize(), 24);
  EXPECT_TRUE(errors.Messages.empty());
}
