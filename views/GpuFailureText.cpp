/*
 * Tells from a VTK message's text whether a GPU class reported it: the class name is cut out
 * first, then the positions of its letters are tested.
 */
#include "views/GpuFailureText.h"

std::string_view VtkMessageClassName(std::string_view message) {
  // The file path comes first in VTK 9's texts; only the class name says who failed.
  for (std::string_view prefix : {"ERROR: In ", "Warning: In "}) {
    if (message.substr(0, prefix.size()) != prefix) continue;
    const auto lineEnd = message.find('\n');
    if (lineEnd == std::string_view::npos) return message;
    std::string_view second = message.substr(lineEnd + 1);
    const auto nameEnd = second.find(" (");
    return nameEnd == std::string_view::npos ? second : second.substr(0, nameEnd);
  }
  return message;
}

bool IsGpuFailureText(std::string_view message) {
  const std::string_view name = VtkMessageClassName(message);
  const auto g = name.find('G');
  const auto p = name.find('P');
  const auto u = name.find('U');
  if (g == std::string_view::npos || p == std::string_view::npos || u == std::string_view::npos) {
    return false;
  }
  // In vtkOpenGLGPUVolumeRayCastMapper the first G is at 7, P at 10 and U at 11; the lower-case p
  // does not count.
  return p == g + 3 && u == p + 1;
}
