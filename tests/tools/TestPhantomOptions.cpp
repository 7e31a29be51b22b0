/*
 * Feeds argument lists, without a program name, straight to the option parser and checks the
 * resulting options or the refusal. A successful parse must return true and fill the options; a
 * refused one must return false and leave a reason in the error text. No generator is run and no
 * folder is created.
 */
#include "tools/PhantomOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Only the output folder is given, so the other values checked here are the defaults. An empty
// panoramaFile stands for no --pan.
TEST(PhantomOptions, DefaultsMakeTheDemoPhantom) {
  PhantomOptions options;
  std::string error;
  ASSERT_TRUE(ParsePhantomOptions({"--out", "/tmp/slc"}, options, error)) << error;
  EXPECT_EQ(options.outputFolder, "/tmp/slc");
  EXPECT_EQ(options.grid.columns, 512);
  EXPECT_EQ(options.grid.rows, 512);
  EXPECT_EQ(options.grid.slices, 400);
  EXPECT_DOUBLE_EQ(options.grid.spacingMm, 0.25);
  EXPECT_FALSE(options.jpegLossless);
  EXPECT_FALSE(options.reverseInstanceOrder);
  EXPECT_FALSE(options.unsignedPixels);
  EXPECT_TRUE(options.panoramaFile.empty());
}

TEST(PhantomOptions, EveryOptionIsTaken) {
  PhantomOptions options;
  std::string error;
  // Passing everything in one line also shows that the options combine, --out with --pan included.
  // The seed is the largest 32-bit unsigned value; one more is among the refused cases below.
  ASSERT_TRUE(ParsePhantomOptions(
      {"--out", "d", "--size", "64", "48", "32", "--spacing", "0.5", "--patient-name", "DOE^JANE",
       "--patient-id", "X9", "--seed", "4294967295", "--jpeg-lossless", "--reverse-instance-order",
       "--unsigned", "--pan", "p.dcm"},
      options, error))
      << error;
  EXPECT_EQ(options.grid.columns, 64);
  EXPECT_EQ(options.grid.rows, 48);
  EXPECT_EQ(options.grid.slices, 32);
  EXPECT_DOUBLE_EQ(options.grid.spacingMm, 0.5);
  EXPECT_EQ(options.patientName, "DOE^JANE");
  EXPECT_EQ(options.patientId, "X9");
  EXPECT_EQ(options.seed, 4294967295u);
  EXPECT_TRUE(options.jpegLossless);
  EXPECT_TRUE(options.reverseInstanceOrder);
  EXPECT_TRUE(options.unsignedPixels);
  EXPECT_EQ(options.panoramaFile, "p.dcm");
}

TEST(PhantomOptions, BadCommandLinesAreRefusedWithAReason) {
  // Several cases sit just past a limit: 4294967296 no longer fits 32 bits, and 65 characters
  // exceed the 64 that DICOM allows in a patient ID. "0.25mm" begins with a valid number, so the
  // parser must insist on consuming the whole argument.
  const std::vector<std::vector<std::string>> cases = {
      {},  // neither --out nor --pan
      {"--size", "64", "64", "32"},
      {"--out"},  // value missing
      {"--out", ""},
      {"--out", "d", "--size", "64", "64"},
      {"--out", "d", "--size", "64", "x", "32"},
      {"--out", "d", "--size", "4", "64", "32"},  // too small a slice
      {"--out", "d", "--size", "64", "64", "0"},
      {"--out", "d", "--size", "64", "64", "99999"},
      {"--out", "d", "--size", "4096", "64", "32"},  // beyond the 2048 columns a model holds
      {"--out", "d", "--spacing", "0"},
      {"--out", "d", "--spacing", "-1"},
      {"--out", "d", "--spacing", "nan"},
      {"--out", "d", "--spacing", "0.25mm"},
      {"--out", "d", "--seed", "-1"},
      {"--out", "d", "--seed", "4294967296"},
      {"--out", "d", "--patient-name", "A\\B"},  // would be two DICOM values
      {"--out", "d", "--patient-id", std::string(65, 'x')},
      {"--out", "d", "--frobnicate"},
  };
  for (const auto& arguments : cases) {
    // Options and error are new for each case, so a reason left by an earlier refusal cannot
    // satisfy the check for a non-empty error.
    PhantomOptions options;
    std::string error;
    std::string line;
    // Joined only to show the offending command line when a check fails.
    for (const auto& argument : arguments) line += argument + " ";
    EXPECT_FALSE(ParsePhantomOptions(arguments, options, error)) << line;
    EXPECT_FALSE(error.empty()) << line;
  }
}

TEST(PhantomOptions, HelpNeedsNoFolder) {
  PhantomOptions options;
  std::string error;
  // With neither --out nor --pan this would otherwise be refused, as the empty list is; --help
  // lifts that requirement.
  ASSERT_TRUE(ParsePhantomOptions({"--help"}, options, error)) << error;
  EXPECT_TRUE(options.showHelp);
  EXPECT_NE(PhantomUsage().find("--out"), std::string::npos);
}
