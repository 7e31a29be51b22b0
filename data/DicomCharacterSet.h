#pragma once
// The 17 rows of Specific Character Set (0008,0005) the program knows, and the
// code page each row uses for the text VRs LO, LT, PN, SH and ST.
#include <string_view>

namespace zect::zd {

constexpr int kCharacterSetRows = 17;
constexpr int kCharacterSetUtf8Row = 12;  ///< "ISO_IR 192"

/// The defined term of a row ("" for row 0); empty for a row outside 0..16.
std::string_view CharacterSetTerm(int row);

/// The row chosen for a value of (0008,0005): each row whose term occurs as a
/// complete backslash-separated term counts; the last row found wins; 0 when none.
int FindCharacterSetRow(std::string_view value);

/// The code page for text VRs of a row; 0 (the ANSI code page) for rows 0 to 10.
int CharacterSetCodePage(int row);

/// True for the program VR codes whose text goes through the character set.
bool IsCharacterSetVr(int vrCode);

/// The code page for a value of the given program VR code under a row.
int CodePageForVr(int row, int vrCode);

}  // namespace zect::zd
