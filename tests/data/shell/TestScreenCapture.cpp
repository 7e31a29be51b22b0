// Screen and window captures through Qt, written as BMP files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <fstream>

#include "data/shell/ScreenCapture.h"
#include "support/ScratchFolder.h"

namespace {

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

}  // namespace

class ScreenCapture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "TestScreenCapture";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) app = new QApplication(argc, argv);
  }
  static inline QApplication* app = nullptr;
  ScratchFolder scratch{"tolvane-capture"};
};

TEST_F(ScreenCapture, WholeScreenAt32Bits) {
  const auto path = scratch.Path() / "screen.bmp";
  ASSERT_TRUE(SaveScreenToBmp(path.wstring()));
  const QSize size = QGuiApplication::primaryScreen()->geometry().size();
  const auto bytes = ReadAll(path);
  ASSERT_GE(bytes.size(), 54u);
  EXPECT_EQ(U32At(bytes, 18), static_cast<std::uint32_t>(size.width()));
  EXPECT_EQ(U32At(bytes, 22), static_cast<std::uint32_t>(size.height()));
  EXPECT_EQ(bytes[28], 32);  // depth-24 X screens keep 32 bits per pixel
  EXPECT_EQ(bytes.size(), 54u + 4u * size.width() * size.height());
}

TEST_F(ScreenCapture, WindowClientAreaBottomUp) {
  QWidget window;
  window.setFixedSize(64, 48);
  window.setAutoFillBackground(true);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor(10, 200, 30));
  window.setPalette(palette);
  QWidget topStripe(&window);  // a red stripe at the top shows the row order
  topStripe.setGeometry(0, 0, 64, 8);
  topStripe.setAutoFillBackground(true);
  palette.setColor(QPalette::Window, QColor(250, 0, 0));
  topStripe.setPalette(palette);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Exposed is not yet painted: on a busy machine the first paint reaches the X server later.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
        return !shown.isNull() && qRed(shown.pixel(0, 0)) > 200 && qGreen(shown.pixel(0, 47)) > 150;
      },
      5000));

  const auto path = scratch.Path() / "window.bmp";
  ASSERT_TRUE(SaveWindowToBmp(&window, path.wstring()));
  const auto bytes = ReadAll(path);
  ASSERT_EQ(bytes.size(), 54u + 64u * 4 * 48);
  EXPECT_EQ(U32At(bytes, 18), 64u);
  EXPECT_EQ(U32At(bytes, 22), 48u);
  // First stored row is the bottom (green); the last is the top stripe (red). B, G, R.
  const std::uint8_t* bottom = bytes.data() + 54;
  const std::uint8_t* top = bytes.data() + 54 + 47 * 64 * 4;
  EXPECT_NEAR(bottom[1], 200, 8);
  EXPECT_NEAR(bottom[2], 10, 8);
  EXPECT_NEAR(top[2], 250, 8);
  EXPECT_NEAR(top[1], 0, 8);

  EXPECT_FALSE(SaveWindowToBmp(nullptr, path.wstring()));
  EXPECT_FALSE(SaveWindowToBmp(&window, (scratch.Path() / "no" / "x.bmp").wstring()));
}
