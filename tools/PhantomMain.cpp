// tolvane-phantom: writes the synthetic dental CBCT phantom as a DICOM series, or one
// panoramic image, for the demo and the tests.
#include "tools/PanoramaProjector.h"
#include "tools/PhantomModel.h"
#include "tools/PhantomOptions.h"
#include "tools/PhantomPanoramaWriter.h"
#include "tools/PhantomSeriesWriter.h"

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

// Returns 2 for a bad command line, 1 when generating or writing fails, and 0 on success or after
// help.
int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  PhantomOptions options;
  std::string error;
  if (!ParsePhantomOptions(arguments, options, error)) {
    std::cerr << "tolvane-phantom: " << error << "\n" << PhantomUsage();
    return 2;
  }
  if (options.showHelp) {
    std::cout << PhantomUsage();
    return 0;
  }

  // The clock starts before the model is built, so the reported seconds include that work. A
  // steady clock is unaffected by changes of the system time.
  const auto start = std::chrono::steady_clock::now();
  // Building the model computes its teeth and a column for each grid position up front; both kinds
  // of output then just read it.
  const PhantomModel model(options.grid, options.seed);
  PhantomWriteResult result = PhantomWriteResult::Ok;
  std::string written;
  // A panorama file name selects the single image in place of the slice series, so one run writes
  // one or the other.
  if (!options.panoramaFile.empty()) {
    const PanoramaImage image = PanoramaProjector(model).Project();
    result = PhantomPanoramaWriter(image, options).Write();
    written = "panoramic image " + options.panoramaFile + " (" + std::to_string(image.columns) +
              " x " + std::to_string(image.rows) + ")";
  } else {
    result = PhantomSeriesWriter(model, options).Write();
    // The text is composed before the result is known, but it is printed only after the check for
    // failure below.
    written = std::to_string(options.grid.slices) + " slices of " +
              std::to_string(options.grid.columns) + " x " + std::to_string(options.grid.rows) +
              " into " + options.outputFolder;
  }
  if (result != PhantomWriteResult::Ok) {
    std::cerr << "tolvane-phantom: failed (code " << static_cast<int>(result) << ")\n";
    return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << "tolvane-phantom: wrote " << written << " in " << seconds << " s\n";
  return 0;
}
