#pragma once

#include "tools/PhantomGrid.h"

#include <cstdint>
#include <string>
#include <vector>

/// What the phantom generator writes, from its command line.
struct PhantomOptions {
  std::string outputFolder;  ///< --out: folder of the slice series
  std::string panoramaFile;  ///< --pan: write this one panoramic image instead
  PhantomGrid grid;          ///< --size X Y Z, --spacing mm
  std::string patientName = "PHANTOM^DENTAL";
  std::string patientId = "PHANTOM0001";
  std::uint32_t seed = 1;
  bool jpegLossless = false;          ///< JPEG lossless, process 14, selection value 1
  bool reverseInstanceOrder = false;  ///< instance numbers fall as z rises
  bool unsignedPixels = false;        ///< Pixel Representation 0, Rescale Intercept 0
  bool showHelp = false;
};

/// Parses the arguments after the program name. Returns false, with a message in error, for an
/// unknown option, a missing or bad value, or neither --out nor --pan.
[[nodiscard]] bool ParsePhantomOptions(const std::vector<std::string>& arguments,
                                       PhantomOptions& options, std::string& error);

/// The usage text of the generator.
std::string PhantomUsage();
