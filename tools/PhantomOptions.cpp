/*
 * Turns the command-line words into a PhantomOptions and holds the usage text. ParsePhantomOptions
 * walks the arguments once from left to right, and an option that takes values moves the shared
 * index past them. The small parsers above it reject text that is not wholly a number in range.
 * Results go straight into the caller's options as they are read, so after a false return these
 * may be partly changed and error holds the message.
 */
#include "tools/PhantomOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// The model keeps a small record per voxel column: 2048 x 2048 of them take about 200 MB.
constexpr int kMaxInPlaneSize = 2048;
constexpr int kMaxSlices = 4096;
constexpr size_t kMaxDicomTextLength = 64;

// from_chars takes no leading blanks and no plus sign, and the pointer check refuses trailing
// text, so "12x" fails. Empty text and numbers too large for long long fail through status. After
// a range failure value already holds the parsed number, so use it only when the result is true.
bool ParseInt(const std::string& text, long long low, long long high, long long& value) {
  const char* end = text.data() + text.size();
  auto [pointer, status] = std::from_chars(text.data(), end, value);
  return status == std::errc() && pointer == end && value >= low && value <= high;
}

bool ParseDouble(const std::string& text, double& value) {
  // strtod on empty text reads nothing and leaves end at the start, which is also the end of the
  // text, so the check below would accept it as 0.
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // strtod also understands "inf" and "nan" and returns infinity on overflow; isfinite turns these
  // away.
  return end == text.c_str() + text.size() && std::isfinite(value);
}

// A backslash would split the DICOM value into several values.
bool IsUsableDicomText(const std::string& text) {
  return !text.empty() && text.size() <= kMaxDicomTextLength &&
         text.find('\\') == std::string::npos;
}

}  // namespace

bool ParsePhantomOptions(const std::vector<std::string>& arguments, PhantomOptions& options,
                         std::string& error) {
  size_t index = 0;
  // Steps index onto the value, and the loop's own increment then moves on to the next option. The
  // value is taken as it stands, even when it begins with dashes.
  auto nextValue = [&](const std::string& option, std::string& value) {
    if (index + 1 >= arguments.size()) {
      error = option + " needs a value";
      return false;
    }
    value = arguments[++index];
    return true;
  };
  for (; index < arguments.size(); ++index) {
    const std::string& option = arguments[index];
    std::string value;
    if (option == "--help" || option == "-h") {
      options.showHelp = true;
    } else if (option == "--out") {
      if (!nextValue(option, options.outputFolder)) return false;
      if (options.outputFolder.empty()) {
        error = "--out needs a folder";
        return false;
      }
    } else if (option == "--pan") {
      if (!nextValue(option, options.panoramaFile)) return false;
      if (options.panoramaFile.empty()) {
        error = "--pan needs a file";
        return false;
      }
    } else if (option == "--size") {
      // Collected here first, so the grid changes only once all three numbers are good. For
      // "--size 512 512 400" at index 0, nextValue runs three times and leaves index at 3.
      long long sizes[3] = {};
      const long long highs[3] = {kMaxInPlaneSize, kMaxInPlaneSize, kMaxSlices};
      for (int axis = 0; axis < 3; ++axis) {
        if (!nextValue(option, value)) return false;
        if (!ParseInt(value, axis < 2 ? 8 : 1, highs[axis], sizes[axis])) {
          error = "--size: bad value \"" + value + "\" (X and Y 8.." +
                  std::to_string(kMaxInPlaneSize) + ", Z 1.." + std::to_string(kMaxSlices) + ")";
          return false;
        }
      }
      options.grid.columns = static_cast<int>(sizes[0]);
      options.grid.rows = static_cast<int>(sizes[1]);
      options.grid.slices = static_cast<int>(sizes[2]);
    } else if (option == "--spacing") {
      if (!nextValue(option, value)) return false;
      // The number is stored in the grid before its range is checked, so a refused spacing such as
      // 12 stays in options.
      if (!ParseDouble(value, options.grid.spacingMm) || options.grid.spacingMm <= 0 ||
          options.grid.spacingMm > 10) {
        error = "--spacing: bad value \"" + value + "\" (mm, above 0, at most 10)";
        return false;
      }
    } else if (option == "--patient-name" || option == "--patient-id") {
      if (!nextValue(option, value)) return false;
      if (!IsUsableDicomText(value)) {
        error = option + ": 1 to 64 characters without a backslash";
        return false;
      }
      (option == "--patient-name" ? options.patientName : options.patientId) = value;
    } else if (option == "--seed") {
      long long seed = 0;
      if (!nextValue(option, value)) return false;
      // The upper bound is the largest 32-bit unsigned value, so the cast below loses nothing.
      if (!ParseInt(value, 0, 0xffffffffLL, seed)) {
        error = "--seed: bad value \"" + value + "\"";
        return false;
      }
      options.seed = static_cast<std::uint32_t>(seed);
    } else if (option == "--jpeg-lossless") {
      options.jpegLossless = true;
    } else if (option == "--unsigned") {
      options.unsignedPixels = true;
    } else if (option == "--reverse-instance-order") {
      options.reverseInstanceOrder = true;
    } else {
      error = "unknown option \"" + option + "\"";
      return false;
    }
  }
  // Help needs no output target. The loop does not stop at --help, though, so a bad option after
  // it still fails before this point.
  if (!options.showHelp && options.outputFolder.empty() && options.panoramaFile.empty()) {
    error = "--out DIR is required (or --pan FILE)";
    return false;
  }
  return true;
}

// The defaults are typed in by hand, so a changed default in PhantomOptions must be changed here
// too.
std::string PhantomUsage() {
  return "Usage: tolvane-phantom --out DIR [options]\n"
         "Writes a synthetic dental CBCT phantom as a DICOM series, one file per axial slice.\n"
         "  --out DIR                 folder of the series (created when missing)\n"
         "  --size X Y Z              voxels (default 512 512 400)\n"
         "  --spacing MM              voxel size in mm (default 0.25)\n"
         "  --patient-name NAME       default PHANTOM^DENTAL\n"
         "  --patient-id ID           default PHANTOM0001\n"
         "  --seed N                  noise and root-length variation (default 1)\n"
         "  --jpeg-lossless           JPEG lossless (process 14, selection value 1)\n"
         "  --reverse-instance-order  instance numbers fall as z rises\n"
         "  --unsigned                the same stored values as unsigned pixels with Rescale\n"
         "                            Intercept 0, as many CBCT scanners send them\n"
         "  --pan FILE                write one panoramic X-ray image (PX) instead\n";
}
