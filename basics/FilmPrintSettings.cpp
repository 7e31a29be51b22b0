/*
 * Moves the film print settings between the record and the configuration file by walking tables
 * that pair a key name with a pointer to the member holding its values. Per-kind keys all live in
 * the first section and differ by suffix; printer keys keep one name and differ by section. Reader
 * and writer use the same tables, so a new table row is both loaded and saved. Title, Redirection
 * and CURRENT_PRINTER_ID are handled by hand in both functions and must be kept in step there.
 */
#include "basics/FilmPrintSettings.h"

#include <iterator>

#include "basics/CfgFile.h"

namespace {

constexpr std::wstring_view kFirstSection = L"CTFilmPrint";
// Indexed by FilmDataKind, so the order must follow that enum; a swap would load one kind's setup
// into another.
constexpr const wchar_t* kKindSuffix[kFilmKindCount] = {L"_CT", L"_PA", L"_CE", L"_DEF"};

using Settings = FilmPrintSettings;
using KindTexts = Settings::PerKind<std::wstring> Settings::*;
using PrinterTexts = Settings::PerPrinter<std::wstring> Settings::*;
using PrinterInts = Settings::PerPrinter<int> Settings::*;

// Ties a key prefix to a per-kind text array. The member pointer is applied to whichever record is
// passed, so one constant serves reading and writing.
struct KindTextKey {
  const wchar_t* prefix;
  KindTexts field;
};
constexpr KindTextKey kLayoutKey{L"Layout", &Settings::Layout};
constexpr KindTextKey kFilmSizeKey{L"FilmSizeID", &Settings::FilmSizeID};
constexpr KindTextKey kResolutionKey{L"ResolutionID", &Settings::ResolutionID};

struct PrinterTextKey {
  const wchar_t* key;
  PrinterTexts field;
};
constexpr PrinterTextKey kPrinterTexts[] = {
    {L"Description", &Settings::Description},
    {L"Hostname", &Settings::Hostname},
    {L"Aec", &Settings::Aec},
    {L"Aet", &Settings::Aet},
    {L"MediumType", &Settings::MediumType},
    {L"FilmDestination", &Settings::FilmDestination},
    {L"MagnificationType", &Settings::MagnificationType},
    {L"SmoothingType", &Settings::SmoothingType},
    {L"MinDensity", &Settings::MinDensity},
    {L"MaxDensity", &Settings::MaxDensity},
    {L"BorderDensity", &Settings::BorderDensity},
    {L"EmptyImageDensity", &Settings::EmptyImageDensity},
};
// Catches a row dropped or added by accident; change the number together with the table.
static_assert(std::size(kPrinterTexts) == 12);

struct PrinterIntKey {
  const wchar_t* key;
  PrinterInts field;
  // Marks fields whose valid values are 0, 1 and 2; the reader turns anything else into 2.
  bool zeroToTwo;
};
constexpr PrinterIntKey kPrinterInts[] = {
    {L"Port", &Settings::Port, false},
    {L"MaxPDU", &Settings::MaxPDU, false},
    {L"ImplicitOnly", &Settings::ImplicitOnly, false},
    {L"Copies", &Settings::Copies, false},
    {L"Orientation", &Settings::Orientation, true},
    {L"Trim", &Settings::Trim, true},
    {L"SupportsPresentationLUT", &Settings::SupportsPresentationLUT, false},
    {L"SupportsAnnotation", &Settings::SupportsAnnotation, false},
    {L"Supports12bit", &Settings::Supports12bit, false},
    {L"PLUTinFilmSession", &Settings::PLUTinFilmSession, false},
    {L"RequiresMatchingLUT", &Settings::RequiresMatchingLUT, false},
    {L"PreferSCPLUTRendering", &Settings::PreferSCPLUTRendering, false},
};
static_assert(std::size(kPrinterInts) == 12);

/// "CTFilmPrint" for printer 0, "CTFilmPrint2".."CTFilmPrint7" for the others.
std::wstring PrinterSection(int printer) {
  std::wstring section(kFirstSection);
  // Section numbers are one above the index and the first has none: index 1 gives "CTFilmPrint2",
  // index 6 "CTFilmPrint7", and "CTFilmPrint1" does not occur.
  if (printer > 0) section += std::to_wstring(printer + 1);
  return section;
}

// Prefix "Layout" with kind 1 gives "Layout_PA". The kind must lie in 0..3, as it indexes the
// suffix table unchecked.
std::wstring KindKey(const wchar_t* prefix, int kind) {
  return std::wstring(prefix) + kKindSuffix[kind];
}

void ReadKindTexts(CfgFile& file, Settings& s, const KindTextKey& key) {
  for (int kind = 0; kind < kFilmKindCount; ++kind)
    file.ReadStringBuffer(kFirstSection, KindKey(key.prefix, kind), (s.*key.field)[kind],
                          kFilmTextCapacity);
}

void WriteKindTexts(CfgFile& file, const Settings& s, const KindTextKey& key) {
  for (int kind = 0; kind < kFilmKindCount; ++kind)
    file.WriteString(kFirstSection, KindKey(key.prefix, kind), (s.*key.field)[kind]);
}

}  // namespace

int ReadFilmPrintSettings(CfgFile& file, FilmPrintSettings& s) {
  file.ReadStringBuffer(kFirstSection, L"Title", s.Title, kFilmTextCapacity);
  ReadKindTexts(file, s, kLayoutKey);
  for (int kind = 0; kind < kFilmKindCount; ++kind) {
    // Read into an int first because ReadInt needs an int reference and the field is a bool. Any
    // non-zero number counts as true and is saved as 1 later.
    int redirection = 0;
    file.ReadInt(kFirstSection, KindKey(L"Redirection", kind), redirection);
    s.Redirection[kind] = redirection != 0;
  }
  ReadKindTexts(file, s, kFilmSizeKey);
  ReadKindTexts(file, s, kResolutionKey);
  // The printer list always starts at the first printer.
  s.CURRENT_PRINTER_ID = 0;
  // Reading therefore also writes: the stored printer choice is reset at each load, and the key is
  // created if it was missing.
  file.WriteInt(kFirstSection, L"CURRENT_PRINTER_ID", 0);

  for (const PrinterTextKey& key : kPrinterTexts)
    for (int printer = 0; printer < kFilmPrinterCount; ++printer)
      file.ReadStringBuffer(PrinterSection(printer), key.key, (s.*key.field)[printer],
                            kFilmTextCapacity);
  for (const PrinterIntKey& key : kPrinterInts) {
    for (int printer = 0; printer < kFilmPrinterCount; ++printer) {
      // A reference into the record, so the correction below changes the stored setting and not a
      // copy.
      int& value = (s.*key.field)[printer];
      file.ReadInt(PrinterSection(printer), key.key, value);
      // -1 and 7 both become 2. A missing key reads as 0, which is in range, so it stays 0 and
      // does not turn into 2.
      if (key.zeroToTwo && (value < 0 || value > 2)) value = 2;
    }
  }
  return 0;
}

// Mirrors the reader's keys but corrects nothing: numbers go out as they stand, and texts go out
// whole, to be cut to 31 characters at the next read.
int WriteFilmPrintSettings(CfgFile& file, const FilmPrintSettings& s) {
  file.WriteString(kFirstSection, L"Title", s.Title);
  WriteKindTexts(file, s, kLayoutKey);
  for (int kind = 0; kind < kFilmKindCount; ++kind)
    file.WriteInt(kFirstSection, KindKey(L"Redirection", kind), s.Redirection[kind] ? 1 : 0);
  WriteKindTexts(file, s, kFilmSizeKey);
  WriteKindTexts(file, s, kResolutionKey);
  // Saves the current choice, but it lasts only until the next ReadFilmPrintSettings, which puts 0
  // back.
  file.WriteInt(kFirstSection, L"CURRENT_PRINTER_ID", s.CURRENT_PRINTER_ID);

  for (const PrinterTextKey& key : kPrinterTexts)
    for (int printer = 0; printer < kFilmPrinterCount; ++printer)
      file.WriteString(PrinterSection(printer), key.key, (s.*key.field)[printer]);
  // Each of the 12 keys is written for all 7 printers, 84 separate writes, whether or not a value
  // changed.
  for (const PrinterIntKey& key : kPrinterInts)
    for (int printer = 0; printer < kFilmPrinterCount; ++printer)
      file.WriteInt(PrinterSection(printer), key.key, (s.*key.field)[printer]);
  return 0;
}
