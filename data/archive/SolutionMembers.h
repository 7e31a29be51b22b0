#pragma once
// Member file names of the project archive and of the default panoramic curve folder.
#include <string>

namespace SolutionMembers {
inline constexpr const char* kPanData = "PanData.data";
inline constexpr const char* kNerveLineData = "NerveLineData.data";
inline constexpr const char* kImplantData = "ImplantData.data";
inline constexpr const char* kMeaData = "MeaData.data";
inline constexpr const char* kPosData = "PosData.data";
inline constexpr const char* kDefaultPanInfo = "pan.info";

std::string PanLineNode(int index);      ///< "PanLineNode%d.orvek", from 0
std::string NerveLineNode(int index);    ///< "NerveLineNode%d.orvek", from 0
std::string ImplantNode(int index);      ///< "ImplantNode%d.orvek", from 0
std::string MeaNode(int index);          ///< "MeaNode%d.orvek", from 0
std::string DefaultPanData(int number);  ///< "pan%d.data", from 1

/// True for the names an archive may hold: the five record files and the four node kinds
/// with a decimal index.
bool IsMemberName(const std::string& name);
}  // namespace SolutionMembers
