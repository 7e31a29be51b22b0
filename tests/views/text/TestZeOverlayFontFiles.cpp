// Which font file draws the overlay text: the installation's Fonts/ first, then Debian's
// stand-ins.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/ScratchFolder.h"
#include "views/text/ZeOverlayFontFiles.h"

namespace fs = std::filesystem;

namespace {

// Gives every test an install root of its own with an empty Fonts/ folder. Root is read from
// Scratch, and members are initialised in declaration order, so Scratch has to stay declared
// first.
class OverlayFontFiles : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(Root / "Fonts"); }
  ScratchFolder Scratch{"overlay-fonts"};
  const fs::path Root = Scratch.Path();
};

}  // namespace

TEST_F(OverlayFontFiles, NameFollowsTheInterfaceLanguage) {
  struct {
    int language;
    const char* name;
  } cases[] = {
      {0, "simfang.ttf"},
      {1, "arial.ttf"},
      {2, "arial.ttf"},
      {3, "arial.ttf"},
  };
  for (auto c : cases) {
    EXPECT_EQ(OverlayFontFileName(c.language), c.name) << c.language;
  }
}

TEST_F(OverlayFontFiles, TheInstallationsFontComesFirst) {
  std::ofstream(Root / "Fonts" / "arial.ttf") << "font";
  EXPECT_EQ(ResolveOverlayFontFile("arial.ttf", Root.string()),
            (Root / "Fonts" / "arial.ttf").string());

  // Not shipped: the Debian stand-in, when installed.
  const std::string simfang = ResolveOverlayFontFile("simfang.ttf", Root.string());
  if (!simfang.empty()) {
    EXPECT_TRUE(simfang.find("gkai00mp") != std::string::npos ||
                simfang.find("ukai") != std::string::npos)
        << simfang;
  }
  const std::string arial = ResolveOverlayFontFile("arial.ttf", "");
  if (!arial.empty()) {
    EXPECT_NE(arial.find("LiberationSans-Regular"), std::string::npos);
  }
  EXPECT_EQ(ResolveOverlayFontFile("other.ttf", Root.string()), "");
}

TEST_F(OverlayFontFiles, FallbackIsAnotherCjkFont) {
  const std::string fallback = OverlayFallbackFontFile("/nowhere/arial.ttf");
  if (fallback.empty()) {
    GTEST_SKIP() << "no CJK font installed";
  }
  // Given the fallback itself as the main font, the lookup returns nothing rather than pairing a
  // font with itself.
  EXPECT_EQ(OverlayFallbackFontFile(fallback), "");
}
