// Overlay text in a VTK view inside a Qt window with the program's compatibility-profile
// context: Chinese, Japanese and Latin glyphs appear whatever the interface language
// (built once per interface language; each configures its font as start-up does).
#include "platform/ui/GuiTestApp.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include "basics/StudyInfo.h"
#include "platform/ui/VtkViewHost.h"
#include "views/text/vtkZeFreeTypeUtilities.h"
#include "views/text/vtkZeTextActorChinese.h"
#include "views/text/vtkZeTextRepresentation.h"
#include "views/text/vtkZeTextWidget.h"

#include "vtkGenericOpenGLRenderWindow.h"
#include "vtkNew.h"
#include "vtkRenderer.h"
#include "vtkTextProperty.h"

extern StudyInfoRecord StudyInfo;

namespace {

/// Lit pixels of frame inside the rectangle [x0, x1) x [y0, y1) (Qt rows from the top).
int LitPixels(const QImage& frame, int x0, int x1, int y0, int y1) {
  int lit = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      lit += qGray(frame.pixel(x, y)) > 40 ? 1 : 0;
    }
  }
  return lit;
}

}  // namespace

TEST(TextInQtView, ChineseJapaneseAndLatinLinesAppear) {
  if (!plat::test::RendersThroughX()) {
    GTEST_SKIP() << "VTK renders only through X here";
  }
  vtkZeFreeTypeUtilities::Configure(vtkZeFreeTypeUtilities::DefaultFontFile(TEXT_TEST_LANGUAGE));
  if (vtkZeFreeTypeUtilities::GetInstance()->GetFontFilePath().empty()) {
    GTEST_SKIP() << "no font installed";
  }
  plat::VtkViewHost host(nullptr, 3051);
  host.resize(300, 240);
  vtkNew<vtkRenderer> renderer;
  renderer->SetBackground(0.0, 0.0, 0.0);
  host.GetRenderWindow()->AddRenderer(renderer);

  // Three boxes, one script each, stacked in the upper, middle and lower third.
  const char16_t* lines[] = {u"\u4E2D\u6587\u6E2C\u91CF", u"\u3042\u30A2\u65E5\u672C", u"Abc xyz"};
  vtkNew<vtkZeTextWidget> widgets[3];
  for (int i = 0; i < 3; ++i) {
    vtkNew<vtkZeTextRepresentation> rep;
    rep->SetPosition(0.1, 0.7 - 0.3 * i);
    rep->SetPosition2(0.8, 0.2);
    rep->SetShowBorder(vtkZeBorderRepresentation::BORDER_OFF);
    rep->GetTextActor()->GetTextProperty()->SetColor(1.0, 1.0, 1.0);
    rep->SetText(lines[i]);
    widgets[i]->SetInteractor(host.GetInteractor());
    widgets[i]->SetRepresentation(rep);
    widgets[i]->SetCurrentRenderer(renderer);
    widgets[i]->SetEnabled(1);
  }

  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  host.Render();
  const QImage frame = host.GrabFrame();
  ASSERT_FALSE(frame.isNull());
  const int w = frame.width();
  const int h = frame.height();
  // Box i spans rows (0.1 + 0.3 i) .. (0.3 + 0.3 i) of the height, counted from the top.
  for (int i = 0; i < 3; ++i) {
    const int top = static_cast<int>((0.1 + 0.3 * i) * h);
    const int bottom = static_cast<int>((0.3 + 0.3 * i) * h);
    EXPECT_GT(LitPixels(frame, w / 10, w * 9 / 10, top, bottom), 80) << "line " << i;
  }
  // Nothing between the boxes.
  EXPECT_EQ(LitPixels(frame, 0, w, static_cast<int>(0.32 * h), static_cast<int>(0.38 * h)), 0);
}
