// Text boxes in a real render window (run under Xvfb): CJK, kana and Latin glyphs appear
// inside the box, and the mouse bindings fire the interaction events.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "ErrorRecorder.h"
#include "FontTestSupport.h"
#include "views/text/vtkZeFreeTypeUtilities.h"
#include "views/text/vtkZeTextActorChinese.h"
#include "views/text/vtkZeTextRepresentation.h"
#include "views/text/vtkZeTextWidget.h"

#include "vtkCallbackCommand.h"
#include "vtkCommand.h"
#include "vtkImageData.h"
#include "vtkNew.h"
#include "vtkPNGWriter.h"
#include "vtkRenderWindow.h"
#include "vtkRenderWindowInteractor.h"
#include "vtkRenderer.h"
#include "vtkTextProperty.h"
#include "vtkTexture.h"
#include "vtkWindowToImageFilter.h"

namespace {

// Checks one overlay text box in three ways: by reading the drawn pixels back, by sending it mouse
// events, and by asking the window for its cursor. The fixture builds window, renderer,
// interactor, representation and widget afresh for each test and renders once before the test body
// starts. The mouse helpers put a position into the interactor and invoke the VTK event directly,
// so the widget has reacted by the time they return. Pixel coordinates count from the lower left
// corner, so y grows upwards.
constexpr int kWidth = 400;
constexpr int kHeight = 300;

/// Counts the interaction events a widget fires.
struct EventCounter {
  // The callback holds a bare pointer to this object, so the counter has to stay in place until
  // the widget has fired its last interaction event.
  explicit EventCounter(vtkObject* widget) {
    Callback->SetClientData(this);
    Callback->SetCallback([](vtkObject*, unsigned long event, void* client, void*) {
      auto* self = static_cast<EventCounter*>(client);
      if (event == vtkCommand::StartInteractionEvent)
        ++self->Starts;
      else if (event == vtkCommand::InteractionEvent)
        ++self->Moves;
      else if (event == vtkCommand::EndInteractionEvent)
        ++self->Ends;
    });
    for (unsigned long event : {vtkCommand::StartInteractionEvent, vtkCommand::InteractionEvent,
                                vtkCommand::EndInteractionEvent}) {
      widget->AddObserver(event, Callback);
    }
  }
  int Starts = 0;
  int Moves = 0;
  int Ends = 0;
  vtkNew<vtkCallbackCommand> Callback;
};

/// A window with one text box at (0.25, 0.25) of size (0.5, 0.25): pixels 100..300 x 75..150.
class TextBoxInWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and GoogleTest then leaves out the test body, so no test runs
    // with a half-built window.
    if (!getenv("DISPLAY")) {
      GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
    if (vtkZeFreeTypeUtilities::GetInstance()->GetFontFilePath().empty()) {
      GTEST_SKIP() << "no font installed";
    }
    Window->SetSize(kWidth, kHeight);
    Window->AddRenderer(Renderer);
    Renderer->SetBackground(0.0, 0.0, 0.0);
    Interactor->SetRenderWindow(Window);
    // Start is not called, so no event loop runs here; the helpers below invoke the events.
    Interactor->Initialize();

    Representation->SetPosition(0.25, 0.25);
    Representation->SetPosition2(0.5, 0.25);
    Representation->SetShowBorder(vtkZeBorderRepresentation::BORDER_OFF);
    vtkTextProperty* tprop = Representation->GetTextActor()->GetTextProperty();
    tprop->SetFontFamilyToTimes();
    tprop->SetFontSize(12);
    tprop->SetColor(0.2, 0.95, 0.95);
    Representation->SetText(u"\u4E2D\u6587 \u3042\u30A2 Abc");
    Widget->SetInteractor(Interactor);
    Widget->SetRepresentation(Representation);
    Widget->SetCurrentRenderer(Renderer);
    // Enabling comes last, because it is what connects the widget to the interactor,
    // representation and renderer set just before.
    Widget->SetEnabled(1);
    Window->Render();
  }

  void Move(int x, int y) {
    // The position has to be stored first: the event carries no coordinates, and its handlers read
    // them from the interactor.
    Interactor->SetEventInformation(x, y);
    Interactor->InvokeEvent(vtkCommand::MouseMoveEvent);
  }
  void Press(int x, int y) {
    Interactor->SetEventInformation(x, y);
    Interactor->InvokeEvent(vtkCommand::LeftButtonPressEvent);
  }
  void Release(int x, int y) {
    Interactor->SetEventInformation(x, y);
    Interactor->InvokeEvent(vtkCommand::LeftButtonReleaseEvent);
  }

  // Members are destroyed from last to first, so the widget gives up its references before the
  // interactor and the window give up theirs.
  vtkNew<vtkRenderWindow> Window;
  vtkNew<vtkRenderer> Renderer;
  vtkNew<vtkRenderWindowInteractor> Interactor;
  vtkNew<vtkZeTextRepresentation> Representation;
  vtkNew<vtkZeTextWidget> Widget;
};

}  // namespace

TEST_F(TextBoxInWindow, GlyphsAppearInsideTheBoxOnly) {
  vtkNew<vtkWindowToImageFilter> grab;
  grab->SetInput(Window);
  grab->SetInputBufferTypeToRGB();
  // The filter by default renders the window again before it reads, so the back buffer holds a
  // fresh picture.
  grab->ReadFrontBufferOff();
  grab->Update();
  vtkImageData* image = grab->GetOutput();

  int lit = 0;
  int litOutside = 0;
  int litLeftHalf = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const auto* pixel = static_cast<unsigned char*>(image->GetScalarPointer(x, y, 0));
      // The background adds nothing to the sum, while a fully covered text pixel gives about 51 +
      // 242 + 242 = 535. A threshold of 60 therefore also counts faint smoothed edges of about an
      // eighth coverage.
      const bool on = pixel[0] + pixel[1] + pixel[2] > 60;
      const bool inside = x >= 100 && x <= 300 && y >= 75 && y <= 150;
      lit += (on && inside) ? 1 : 0;
      litOutside += (on && !inside) ? 1 : 0;
      litLeftHalf += (on && inside && x < 160) ? 1 : 0;
    }
  }
  EXPECT_GT(lit, 300);
  EXPECT_EQ(litOutside, 0);
  EXPECT_GT(litLeftHalf, 50);  // the CJK characters stand at the left of the line

  // The process number keeps runs at the same time from overwriting each other's picture. The
  // expectations above do not end the test, so the picture is written when they fail too.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("overlay-text-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  vtkNew<vtkPNGWriter> writer;
  writer->SetInputConnection(grab->GetOutputPort());
  writer->SetFileName((folder / "overlay-text.png").string().c_str());
  writer->Write();
  std::cout << "picture: " << (folder / "overlay-text.png").string() << std::endl;
}

TEST_F(TextBoxInWindow, PressAndReleaseInsideIsAClickOutsideNothing) {
  EventCounter events(Widget);
  // Compared with its own earlier value, so the test does not depend on where the count starts.
  const int clickCount = Widget->ClickCount;
  Move(200, 110);
  Press(200, 110);
  Release(200, 110);
  EXPECT_EQ(events.Starts, 1);
  EXPECT_EQ(events.Ends, 1);
  EXPECT_EQ(Widget->ClickCount, clickCount);

  // More than 3 pixels left of the box.
  Move(96, 110);
  Press(96, 110);
  Release(96, 110);
  EXPECT_EQ(events.Starts, 1);
  EXPECT_EQ(events.Ends, 1);
}

TEST_F(TextBoxInWindow, ADragFromInsideMovesTheBoxFromAnEdgeNothing) {
  EventCounter events(Widget);
  Move(200, 110);
  Press(200, 110);
  Move(240, 140);
  Release(240, 140);
  // The drag of 40 by 30 pixels is a tenth of the window each way, so the box goes from 0.25 to
  // 0.35 on both axes.
  EXPECT_NEAR(Representation->GetPosition()[0], 0.25 + 40.0 / kWidth, 1e-9);
  EXPECT_NEAR(Representation->GetPosition()[1], 0.25 + 30.0 / kHeight, 1e-9);
  // The hover before the press is not counted; only the move with the button down is.
  EXPECT_EQ(events.Moves, 1);

  const double x = Representation->GetPosition()[0];
  const double y = Representation->GetPosition()[1];
  const int leftEdge = static_cast<int>(x * kWidth);
  // 0.125 is half the box height, which keeps the press away from the corners: (0.35 + 0.125) *
  // 300 gives row 142.
  const int middle = static_cast<int>((y + 0.125) * kHeight);
  Move(leftEdge, middle);
  Press(leftEdge, middle);
  Move(leftEdge - 30, middle + 20);
  Release(leftEdge - 30, middle + 20);
  EXPECT_DOUBLE_EQ(Representation->GetPosition()[0], x);
  EXPECT_DOUBLE_EQ(Representation->GetPosition()[1], y);
  // The press on the edge still starts and ends an interaction, although the box stays exactly
  // where it was.
  EXPECT_EQ(events.Starts, 2);
  EXPECT_EQ(events.Ends, 2);
}

TEST_F(TextBoxInWindow, HighlightDrawsARedOutline) {
  Representation->Highlight(1);  // renders at once
  vtkNew<vtkWindowToImageFilter> grab;
  grab->SetInput(Window);
  grab->ReadFrontBufferOff();
  grab->Update();
  int red = 0;
  for (int x = 110; x < 290; ++x) {
    bool redInColumn = false;
    // Five rows around the lower edge at y = 75 are searched, so the outline may lie a pixel or
    // two off. A column counts once however many of its rows are red.
    for (int y = 73; y <= 77; ++y) {
      const auto* pixel = static_cast<unsigned char*>(grab->GetOutput()->GetScalarPointer(x, y, 0));
      // The text colour has little red and much green, so glyph pixels cannot pass for the
      // outline.
      redInColumn = redInColumn || (pixel[0] > 100 && pixel[1] < 60 && pixel[2] < 60);
    }
    red += redInColumn ? 1 : 0;
  }
  EXPECT_GT(red, 150);
}

TEST_F(TextBoxInWindow, CursorFollowsTheStateAndResizability) {
  struct Case {
    bool resizable;
    int x, y;
    int cursor;
  } cases[] = {
      {false, 200, 110, VTK_CURSOR_HAND},     // inside
      {false, 100, 110, VTK_CURSOR_DEFAULT},  // left edge, not resizable
      {false, 20, 20, VTK_CURSOR_DEFAULT},    // outside
      {true, 100, 110, VTK_CURSOR_SIZEWE},    // left edge
      {true, 200, 150, VTK_CURSOR_SIZENS},    // top edge
      {true, 300, 150, VTK_CURSOR_SIZENE},    // upper right corner
      {true, 100, 75, VTK_CURSOR_SIZESW},     // lower left corner
  };
  // The cases share one widget, so each starts from the state and cursor that the one before left.
  for (const Case& c : cases) {
    Widget->SetResizable(c.resizable);
    Move(c.x, c.y);
    EXPECT_EQ(Window->GetCurrentCursor(), c.cursor) << c.x << "," << c.y;
  }
  // Dragging from inside shows the move cursor.
  Widget->SetResizable(false);
  Move(200, 110);
  Press(200, 110);
  EXPECT_EQ(Window->GetCurrentCursor(), VTK_CURSOR_SIZEALL);
  Release(200, 110);
}

TEST_F(TextBoxInWindow, FramesWithoutChangesDrawTheTextWithoutRasterisingIt) {
  vtkNew<ProbedTextActor> actor;
  actor->GetTextProperty()->SetFontSize(14);
  actor->SetPosition(10, 10);
  actor->SetInput(u"\u4E2D\u6587 Abc");
  Renderer->AddActor2D(actor);
  Window->Render();
  const vtkMTimeType rasterised = actor->RasterisedAt();
  // Without this, an actor that had never been rasterised could pass the comparison below with 0
  // equal to 0.
  ASSERT_GT(rasterised, 0u);
  Window->Render();
  Window->Render();
  EXPECT_EQ(actor->RasterisedAt(), rasterised);
}

TEST_F(TextBoxInWindow, AnEmptyFirstTextDrawsNothingAndReportsOnce) {
  vtkNew<vtkZeTextActorChinese> actor;
  // Both recorders are attached before the text is set, so an error raised by SetInput itself is
  // caught as well.
  ErrorRecorder textureErrors(actor->GetTexture());
  ErrorRecorder utilityErrors(vtkZeFreeTypeUtilities::GetInstance());
  actor->SetInput(u"");
  Renderer->AddActor2D(actor);
  for (int frame = 0; frame < 3; ++frame) {
    Window->Render();
  }
  // The streamed part is evaluated only when the expectation fails, which is when there is a first
  // message to read.
  EXPECT_TRUE(textureErrors.Messages.empty()) << textureErrors.Messages.front();
  // One message after three frames shows that the failed text is not tried and reported again in
  // each frame.
  EXPECT_EQ(utilityErrors.Messages.size(), 1u);
  EXPECT_TRUE(utilityErrors.Saw("no text in input"));
}
