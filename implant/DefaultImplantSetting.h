#pragma once
// The default implant in the settings file (section "DefaultImplant"): the implant to plant
// until another is chosen. The library dialog reads and writes it; the install names the first
// implant of the library it puts in place, so that a new installation plants one.
#include <string>

#include "implant/ImplantLibRecords.h"

namespace zect::zil {

inline constexpr const wchar_t* kDefaultImplantSection = L"DefaultImplant";

/// The default implant of the settings file; a missing key reads as "0" (the number 0).
ImplantRecord ReadDefaultImplant(const std::wstring& configFile);
/// Writes every key of the default implant.
void WriteDefaultImplant(const std::wstring& configFile, const ImplantRecord& implant);
/// Whether the settings file names a default implant: its section holds a model number (not
/// empty).
bool NamesDefaultImplant(const std::wstring& configFile);

}  // namespace zect::zil
