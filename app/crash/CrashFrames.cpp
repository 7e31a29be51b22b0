/*
 * Turns the handler's text into addresses, then looks each one up in the memory map text to get a
 * module and a file offset. The offset is what the ELF lookup takes to find a function. Whatever
 * cannot be resolved shortens that frame's line but never drops it, so the numbering stays that of
 * the stack.
 */
#include "app/crash/CrashFrames.h"

#include <cxxabi.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>

#include "app/crash/ElfFunctionName.h"

namespace {

struct Mapping {
  std::uintptr_t start = 0, end = 0;
  std::uint64_t fileOffset = 0;
  std::string path;  ///< empty for memory no file backs
};

std::optional<Mapping> ParseMapping(const std::string& line) {
  Mapping m;
  int pathAt = 0;
  if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %*s %" SCNx64 " %*s %*s %n", &m.start,
                  &m.end, &m.fileOffset, &pathAt) < 3 ||
      pathAt <= 0)
    return std::nullopt;
  // The rest of the line, so a path with spaces stays whole.
  m.path = line.substr(static_cast<size_t>(pathAt));
  return m;
}

std::optional<Mapping> MappingOf(std::uintptr_t address, const std::string& maps) {
  std::istringstream lines(maps);
  for (std::string line; std::getline(lines, line);)
    if (const auto m = ParseMapping(line); m && address >= m->start && address < m->end) return m;
  return std::nullopt;
}

std::string Demangled(const std::string& name) {
  int status = -1;
  std::unique_ptr<char, decltype(&std::free)> text(
      abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), &std::free);
  // A name that does not demangle, such as a plain C one, is returned unchanged.
  return status == 0 && text ? text.get() : name;
}

std::string Hex(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%" PRIx64, value);
  return text;
}

}  // namespace

std::vector<std::uintptr_t> ParseFrameAddresses(const std::string& text, size_t maxFrames) {
  std::vector<std::uintptr_t> frames;
  std::istringstream lines(text);
  for (std::string line; frames.size() < maxFrames && std::getline(lines, line);) {
    // At most "0x" and 16 digits, so the value fits 64 bits and strtoull cannot overflow.
    if (line.size() < 3 || line.size() > 18 || line.compare(0, 2, "0x") != 0) continue;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(line.c_str() + 2, &end, 16);
    if (end == line.c_str() + line.size()) frames.push_back(static_cast<std::uintptr_t>(value));
  }
  return frames;
}

std::string NameFrames(const std::vector<std::uintptr_t>& frames, const std::string& maps) {
  std::string text;
  for (size_t i = 0; i < frames.size(); ++i) {
    const std::uintptr_t address = frames[i];
    // A return address follows its call, which may be the last byte of its function.
    const std::uintptr_t probe = i > 0 && address > 0 ? address - 1 : address;
    std::string where = "?";
    if (const auto m = MappingOf(probe, maps); m && !m->path.empty()) {
      // With a mapping at 0x400000 of file offset 0x1000, return address 0x400500 is probed as
      // 0x4004ff, file offset 0x14ff. The printed offsets add the subtracted byte back, giving
      // 0x1500 when no function is found.
      const std::uint64_t fileOffset = probe - m->start + m->fileOffset;
      where = m->path;
      if (const auto f = ElfFunctionAt(m->path, fileOffset))
        where += "(" + Demangled(f->name) + "+" + Hex(f->offset + (address - probe)) + ")";
      else
        where += "(+" + Hex(fileOffset + (address - probe)) + ")";
    }
    text += "#" + std::to_string(i) + " " + where + " [" + Hex(address) + "]\n";
  }
  return text;
}
