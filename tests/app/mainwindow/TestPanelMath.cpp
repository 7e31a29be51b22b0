// The tool panel's geometry and slider arithmetic, without a display.
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "basics/LanguageText.h"
#include "app/mainwindow/MainWindowToolTips.h"
#include "app/mainwindow/PanelMath.h"

namespace {

// Pins the layout for one window size to exact pixels, so that a change in the arithmetic shows up
// as a moved control.
TEST(PanelLayout, BoxesButtonsAndSlidersFor1600x900) {
  const std::map<int, QRect> rects = ComputePanelLayout(1600, 900);
  // g = 870 / 7 - 2 = 122.
  struct {
    // Boxes follow each other without a gap from y = 6 in steps of g: 6, 128, 250 and so on. The
    // sixth is 30 lower than g (92) and the seventh 30 higher (152), so the stack still ends at 6
    // + 7 * 122 = 860.
    int id, x, y, height;
  } boxes[] = {{1015, 1452, 6, 122},   {1016, 1452, 128, 122}, {1017, 1452, 250, 122},
               {1047, 1452, 372, 122}, {1046, 1452, 494, 122}, {1067, 1452, 616, 92},
               {1080, 1452, 708, 152}};
  for (auto box : boxes) {
    const QRect r = rects.at(box.id);
    EXPECT_EQ(r, QRect(box.x, box.y, 146, box.height)) << box.id;
  }
  EXPECT_EQ(rects.at(1335).topLeft(), QPoint(1530, 72));
  EXPECT_EQ(rects.at(1022).topLeft(), QPoint(1462, 38));
  EXPECT_EQ(rects.at(1396).topLeft(), QPoint(1564, 194));
  EXPECT_EQ(rects.at(1089), QRect(1464, 773, 120, 17));
  EXPECT_EQ(rects.at(1088), QRect(1464, 744, 120, 17));
  EXPECT_EQ(rects.at(1090), QRect(1464, 831, 120, 17));
  EXPECT_EQ(rects.at(1345).topLeft(), QPoint(1464, 800));
  EXPECT_EQ(rects.at(1399).topLeft(), QPoint(1566, 800));
  EXPECT_EQ(rects.at(1065), QRect(1432, 35, 16, 835));
  // Seven boxes, 42 buttons and four sliders. Button 1109 is not among them, although the panel
  // shows and hides it.
  EXPECT_EQ(rects.size(), 7u + 42u + 4u);
}

TEST(PanelLayout, EveryControlLiesStrictlyInsideItsBox) {
  // A box collects as members the controls strictly inside it: each button must be one.
  const std::map<int, std::set<int>> members = {
      {1015, {1022, 1023, 1024, 1025, 1034, 1027, 1335, 1470}},
      {1016, {1031, 1028, 1032, 1029, 1033, 1151, 1030, 1396}},
      {1017, {1035, 1036, 1037, 1038, 1039}},
      {1047, {1052, 1053, 1054, 1055, 1178, 1179, 1056, 1057}},
      {1046, {1048, 1049, 1050, 1051, 1456}},
      {1067, {1068, 1069, 1070, 1071}},
      {1080, {1088, 1089, 1090, 1345, 1398, 1404, 1399}}};
  for (auto [width, height] : {std::pair{1600, 900}, {1920, 1050}, {1280, 720}}) {
    const std::map<int, QRect> rects = ComputePanelLayout(width, height);
    for (const auto& [box, ids] : members) {
      const QRect b = rects.at(box);
      for (int id : ids) {
        const QRect c = rects.at(id);
        // The edges are computed as left + width because QRect::right() is one less than that. A
        // control that touches the border of its box fails, as the box would not collect it and
        // would leave it behind when collapsing.
        EXPECT_TRUE(c.left() > b.left() && c.top() > b.top() &&
                    c.left() + c.width() < b.left() + b.width() &&
                    c.top() + c.height() < b.top() + b.height())
            << id << " in " << box << " at " << width << "x" << height;
      }
    }
  }
}

// The posted numbers are cut toward zero, not rounded down: -1000.5..0 has width 1000.5 and centre
// -500.25, posted as 1000 and -500. The width field of the result keeps the uncut value.
TEST(WindowLevelSlider, IntervalToPostedWidthAndCentre) {
  struct {
    double lower, upper;
    uint64_t width;
    int64_t centre;
  } cases[] = {{0, 400, 400, 200},
               {-1000.5, 0, 1000, -500},
               {-1024, 3072, 4096, 1024},
               {-7.9, -0.1, 7, -4},
               {100, 100, 0, 100}};
  for (auto c : cases) {
    const WindowLevelPost post = WindowLevelFromInterval(c.lower, c.upper);
    EXPECT_EQ(post.wParam, c.width) << c.lower << ".." << c.upper;
    EXPECT_EQ(post.lParam, c.centre) << c.lower << ".." << c.upper;
    EXPECT_DOUBLE_EQ(post.width, c.upper - c.lower);
  }
}

// The slider's bounds are the scalar range widened by a sixth of its span on both sides, and the
// current window is cut to those bounds. For 0..600 the bounds are -100..700, so centre 300 with
// width 2000 (-700..1300) becomes -100..700. A negative width, or a window wholly outside, falls
// back to the plain scalar range, not the widened one.
TEST(WindowLevelSlider, SetupFromScalarRangeAndCurrentWindow) {
  struct {
    double lo, hi;
    WindowLevel current;  // {centre, width}
    double lower, upper;
  } cases[] = {
      {-1000, 3000, {40, 400}, -160, 240},       // the window fits inside
      {-1000, 3000, {0, -1}, -1000, 3000},       // no window yet
      {-1000, 3000, {1000, 4000}, -1000, 3000},  // the window is the whole range
      {3000, -1000, {40, 400}, -160, 240},       // a reversed range is put in order
      {-1000, 3000, {5000, 200}, -1000, 3000},   // outside: nothing left of it
      {0, 600, {300, 2000}, -100, 700},          // clamped to the extended bounds
  };
  for (auto c : cases) {
    const WindowLevelSliderSetup setup = ComputeWindowLevelSlider(c.lo, c.hi, c.current);
    const double e = (std::max(c.lo, c.hi) - std::min(c.lo, c.hi)) / 6;
    EXPECT_DOUBLE_EQ(setup.boundLow, std::min(c.lo, c.hi) - e);
    EXPECT_DOUBLE_EQ(setup.boundHigh, std::max(c.lo, c.hi) + e);
    EXPECT_DOUBLE_EQ(setup.lower, c.lower) << c.current.Center << "/" << c.current.Width;
    EXPECT_DOUBLE_EQ(setup.upper, c.upper) << c.current.Center << "/" << c.current.Width;
    // The level is derived again from the resulting interval, so a window that was cut reports its
    // new width and centre: 800 and 300 in the last case.
    EXPECT_DOUBLE_EQ(setup.level.Width, c.upper - c.lower);
    EXPECT_DOUBLE_EQ(setup.level.Center, (c.upper + c.lower) / 2);
  }
}

TEST(Sliders3D, InnerSliderAtFullBoundsGivesTheOuterSpan) {
  float positions[4] = {};
  // The second pair is a fraction of the inner slider's bounds, -1024..4096, applied to the outer
  // interval. At 256 the fraction is (256 + 1024) / 5120 = 0.25, which on 0..1000 gives 250.
  PositionsFromSliders(-200, 1800, -1024, 4096, positions);
  EXPECT_FLOAT_EQ(positions[0], -200);
  EXPECT_FLOAT_EQ(positions[1], 1800);
  EXPECT_NEAR(positions[2], positions[0], 1e-3);
  EXPECT_NEAR(positions[3], positions[1], 1e-3);

  PositionsFromSliders(0, 1000, 256, 2816, positions);  // a quarter and three quarters
  EXPECT_NEAR(positions[2], 250, 1e-3);
  EXPECT_NEAR(positions[3], 750, 1e-3);
}

TEST(Sliders3D, PositionsRoundTripAndAreOrderedFirst) {
  // The order is outer low, outer high, inner low, inner high. Here the inner pair lies at a
  // quarter and three quarters of 100..900.
  float positions[4] = {100, 900, 300, 700};
  const SliderIntervals3D intervals = SlidersFromPositions(positions);
  float back[4] = {};
  PositionsFromSliders(intervals.lower1, intervals.upper1, intervals.lower2, intervals.upper2,
                       back);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(back[i], positions[i], 1e-2) << i;

  // SlidersFromPositions corrects the caller's array in place. The outer span then becomes empty
  // (500..500), which is why only the first slider's interval is checked.
  float reversed[4] = {500, 200, 800, 600};
  const SliderIntervals3D ordered = SlidersFromPositions(reversed);
  EXPECT_FLOAT_EQ(reversed[1], 500);  // position 2 raised to position 1
  EXPECT_FLOAT_EQ(reversed[3], 800);  // position 4 raised to position 3
  EXPECT_DOUBLE_EQ(ordered.lower1, 500);
  EXPECT_DOUBLE_EQ(ordered.upper1, 500);
}

// Every language key the sources name (a literal "ID_..." or "IDD<n>_...") is in each of the
// four language files.
TEST(LanguageKeys, EveryKeyLiteralOfTheSourcesIsInAllFourFiles) {
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "TOLVANE_SOURCE_DIR not set";
  const std::filesystem::path root(source);
  // The quotes are part of the pattern, so a literal counts only when the whole string is a key;
  // group 1 is the key without them. The raw string needs its own delimiter because the pattern
  // itself contains a parenthesis followed by a quote.
  const std::regex literal(R"re("((?:ID_[A-Z0-9_]+)|(?:IDD[0-9]+_[A-Za-z0-9_-]+))")re");
  std::map<std::string, std::string> keys;  // key -> a file that names it
  for (const char* folder : {"app", "data", "views", "widgets", "workspaces", "panorama", "measure",
                             "implant", "print", "platform"}) {
    if (!std::filesystem::exists(root / folder)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".cxx" && ext != ".h")) continue;
      std::ifstream in(entry.path());
      // The whole text is kept in a named string, as the regex iterators below point into it.
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
        const std::string key = (*it)[1].str();
        if (key.back() == '_') continue;  // a prefix that code completes into keys
        // A key named in several files keeps the first one found; it serves only the failure
        // message.
        keys.emplace(key, entry.path().lexically_relative(root).string());
      }
    }
  }
  // The scan reads the sources: keys the tool tips and the 3D presets use are among them.
  ASSERT_TRUE(keys.count("ID_TEXT_IN_NOTE_MOVE"));
  ASSERT_TRUE(keys.count("ID_TEXT_3DAPDEFAULT_NOT_FOUND"));
  for (const MainWindowToolTip& tip : kMainWindowToolTips)
    EXPECT_TRUE(keys.count(std::string(tip.key, tip.key + std::wcslen(tip.key))));
  const std::filesystem::path folder = root / "res/Config/Language";
  for (const char* file :
       {"Tolvane_cn.ini", "Tolvane_en.ini", "Tolvane_jp.ini", "Tolvane_tw.ini"}) {
    std::ifstream in(folder / file);
    ASSERT_TRUE(in) << file;
    std::set<std::string> present;
    // The key is everything before the first equals sign, with no trimming, so a space in front of
    // the sign would make the key count as missing.
    for (std::string line; std::getline(in, line);)
      if (auto eq = line.find('='); eq != std::string::npos) present.insert(line.substr(0, eq));
    for (const auto& [key, named] : keys)
      EXPECT_TRUE(present.count(key)) << key << " (" << named << ") missing in " << file;
  }
}

// One icon per bitmap number the panel uses: 24 x 24, magenta around a visible glyph.
TEST(ToolIcons, EveryBitmapNumberHasItsIcon) {
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  const std::string folder = std::string(source ? source : ".") + "/res/Resource/ToolIcons/";
  for (int bitmap : {161, 162, 163, 164, 165, 466, 569, 255, 467, 568, 169, 172, 170, 178,
                     173, 571, 176, 177, 175, 179, 174, 106, 107, 109, 108, 250, 142, 139,
                     145, 144, 186, 187, 198, 197, 141, 138, 143, 140, 572, 573, 575, 574}) {
    const QImage image(QString::fromStdString(folder + std::to_string(bitmap) + ".xpm"));
    ASSERT_FALSE(image.isNull()) << bitmap;
    EXPECT_EQ(image.size(), QSize(24, 24)) << bitmap;
    int magenta = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) magenta += (image.pixel(x, y) & 0xFFFFFF) == 0xFF00FF;
    EXPECT_GT(magenta, 0) << bitmap;
    // At least 21 of the 576 pixels must differ from magenta, so an icon that is all background
    // fails. The mask drops the alpha byte before the comparison.
    EXPECT_LT(magenta, 24 * 24 - 20) << bitmap;
  }
}

}  // namespace
