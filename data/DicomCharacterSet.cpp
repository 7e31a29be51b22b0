/*
 * Maps a Specific Character Set value to a row of a fixed table, and the row to the code page for
 * its text. Row numbers are kept and compared elsewhere, as in CZeDcm::WriteImage, so the order of
 * the rows must not change.
 */
#include "data/DicomCharacterSet.h"

#include "data/DcmCodes.h"

#include <array>

namespace zect::zd {
namespace {

struct CharacterSetRow {
  std::string_view term;
  int codePage;  // 0: the ANSI code page
};

constexpr std::array<CharacterSetRow, kCharacterSetRows> kRows = {{
    {"", 0},
    {"ISO_IR 6", 0},
    {"ISO_IR 100", 0},
    {"ISO_IR 101", 0},
    {"ISO_IR 109", 0},
    {"ISO_IR 110", 0},
    {"ISO_IR 148", 0},
    {"ISO_IR 144", 0},
    {"ISO_IR 127", 0},
    {"ISO_IR 126", 0},
    {"ISO_IR 138", 0},
    {"ISO_IR 13", 932},
    {"ISO_IR 192", 65001},
    {"GB18030", 54936},
    {"ISO 2022 IR 87", 50220},
    {"ISO 2022 IR 13", 50222},
    {"ISO 2022 IR 87\\ISO 2022 IR 13", 65001},
}};

// The term occurs bounded by the value's ends or backslashes.
bool ContainsCompleteTerm(std::string_view value, std::string_view term) {
  for (size_t pos = value.find(term); pos != std::string_view::npos;
       pos = value.find(term, pos + 1)) {
    // Without these bounds "ISO_IR 13" would also be found inside "ISO_IR 138".
    const bool leftOk = pos == 0 || value[pos - 1] == '\\';
    const size_t end = pos + term.size();
    const bool rightOk = end == value.size() || value[end] == '\\';
    if (leftOk && rightOk) return true;
  }
  return false;
}

}  // namespace

std::string_view CharacterSetTerm(int row) {
  if (row < 0 || row >= kCharacterSetRows) return {};
  return kRows[static_cast<size_t>(row)].term;
}

int FindCharacterSetRow(std::string_view value) {
  int found = 0;
  // Going on after a match lets the combined row win: "ISO 2022 IR 87\ISO 2022 IR 13" matches rows
  // 14, 15 and 16 and gives 16. In the reverse order only 14 and 15 match, giving 15.
  for (int row = 1; row < kCharacterSetRows; ++row)
    if (ContainsCompleteTerm(value, kRows[static_cast<size_t>(row)].term)) found = row;
  return found;
}

int CharacterSetCodePage(int row) {
  if (row < 0 || row >= kCharacterSetRows) return 0;
  return kRows[static_cast<size_t>(row)].codePage;
}

bool IsCharacterSetVr(int vrCode) {
  return vrCode == kVrLO || vrCode == kVrLT || vrCode == kVrPN || vrCode == kVrSH ||
         vrCode == kVrST;
}

int CodePageForVr(int row, int vrCode) {
  return IsCharacterSetVr(vrCode) ? CharacterSetCodePage(row) : 0;
}

}  // namespace zect::zd
