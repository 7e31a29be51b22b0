#pragma once
// One text element read the way the header readers need it.
#include <cstdint>
#include <string>

namespace zect::zd {

class CZeDcm;

/// The first value of `tag` as wide text (at most 127 characters, dictionary VR),
/// white space trimmed; empty when missing.
std::wstring ReadTrimmedText(CZeDcm& file, std::uint32_t tag, bool searchIntoSub = false);

}  // namespace zect::zd
