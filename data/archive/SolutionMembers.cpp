/*
 * Makes the member names from an index and checks names against the same patterns. IsMemberName
 * serves as the filter when an archive is unpacked, so a new member kind has to be added there
 * too, or it is not recognised.
 */
#include "data/archive/SolutionMembers.h"

#include <string_view>

namespace SolutionMembers {

std::string PanLineNode(int index) { return "PanLineNode" + std::to_string(index) + ".orvek"; }
std::string NerveLineNode(int index) { return "NerveLineNode" + std::to_string(index) + ".orvek"; }
std::string ImplantNode(int index) { return "ImplantNode" + std::to_string(index) + ".orvek"; }
std::string MeaNode(int index) { return "MeaNode" + std::to_string(index) + ".orvek"; }
std::string DefaultPanData(int number) { return "pan" + std::to_string(number) + ".data"; }

namespace {
bool IsNumberedNode(std::string_view name, std::string_view prefix) {
  constexpr std::string_view kSuffix = ".orvek";
  // The <= demands at least one character between prefix and suffix, so "MeaNode.orvek" is refused
  // and "MeaNode0.orvek" goes on to the digit test.
  if (name.size() <= prefix.size() + kSuffix.size() || !name.starts_with(prefix) ||
      !name.ends_with(kSuffix))
    return false;
  const auto digits = name.substr(prefix.size(), name.size() - prefix.size() - kSuffix.size());
  // Nine digits still fit a 32-bit int.
  if (digits.size() > 9) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  return true;
}
}  // namespace

bool IsMemberName(const std::string& name) {
  for (const char* recordFile : {kPanData, kNerveLineData, kImplantData, kMeaData, kPosData})
    if (name == recordFile) return true;
  for (const char* prefix : {"PanLineNode", "NerveLineNode", "ImplantNode", "MeaNode"})
    if (IsNumberedNode(name, prefix)) return true;
  return false;
}

}  // namespace SolutionMembers
