/*
 * Checks how film printer settings are laid out in the configuration file and read back. Shared
 * values and the first printer use section CTFilmPrint, while later printers use a numbered
 * section one above their index, such as CTFilmPrint7 for index 6. One test reads a hand-written
 * file with gaps; the other writes all the fields, reads them through a new object and compares
 * them.
 */
#include <gtest/gtest.h>

#include "basics/AppTestFolder.h"
#include "basics/CfgFile.h"
#include "basics/FilmPrintSettings.h"

namespace {

class FilmPrintSettingsTest : public ::testing::Test {
 protected:
  std::wstring Path() const { return (folder_ / "Tolvane.cfg").wstring(); }
  void WriteConfig(const std::string& text) {
    AppTestFolder::WriteFile(folder_ / "Tolvane.cfg", text);
  }
  // Both the file object and the settings are new on each call, so nothing from an earlier read or
  // write can leak into the result. A non-zero return is reported, but the test goes on.
  FilmPrintSettings Read() {
    CfgFile file(Path());
    FilmPrintSettings settings;
    EXPECT_EQ(ReadFilmPrintSettings(file, settings), 0);
    return settings;
  }
  AppTestFolder folder_;
};

TEST_F(FilmPrintSettingsTest, SectionsPerPrinterAndMissingOnesReadAsZero) {
  WriteConfig(
      "[CTFilmPrint]\nTitle=T\nLayout_PA=3 X 3\nRedirection_CE=1\nFilmSizeID_DEF=14INX17IN\n"
      "ResolutionID_CT=200 DPI\nDescription=first\nPort=104\nOrientation=5\nTrim=-1\n"
      "CURRENT_PRINTER_ID=4\n"
      "[CTFilmPrint2]\nDescription=second\nHostname=host2\nOrientation=1\nTrim=0\n"
      "[CTFilmPrint7]\nAet=ME\nCopies=3\n");
  const FilmPrintSettings s = Read();
  EXPECT_EQ(s.Title, L"T");
  EXPECT_EQ(s.Layout[FilmKindPA], L"3 X 3");
  // What a missing key gives depends on the field's type: the text "0", the number 0 or false.
  EXPECT_EQ(s.Layout[FilmKindCT], L"0");
  EXPECT_TRUE(s.Redirection[FilmKindCE]);
  EXPECT_FALSE(s.Redirection[FilmKindCT]);
  EXPECT_EQ(s.FilmSizeID[FilmKindDEF], L"14INX17IN");
  EXPECT_EQ(s.ResolutionID[FilmKindCT], L"200 DPI");
  EXPECT_EQ(s.Description[0], L"first");
  EXPECT_EQ(s.Port[0], 104);
  // An invalid value becomes 2 and not the nearest limit, so the file's Trim=-1 also gives 2
  // instead of 0.
  EXPECT_EQ(s.Orientation[0], 2);  // outside 0..2
  EXPECT_EQ(s.Trim[0], 2);
  EXPECT_EQ(s.Description[1], L"second");
  EXPECT_EQ(s.Hostname[1], L"host2");
  EXPECT_EQ(s.Orientation[1], 1);
  EXPECT_EQ(s.Trim[1], 0);
  EXPECT_EQ(s.Description[2], L"0");  // no section CTFilmPrint3
  EXPECT_EQ(s.Hostname[2], L"0");
  EXPECT_EQ(s.Port[2], 0);
  EXPECT_EQ(s.Aet[6], L"ME");
  EXPECT_EQ(s.Copies[6], 3);
  // The file says 4, but the selected printer is not carried over: it reads as 0 in memory, and
  // afterwards the file gives "0" as well. Reading the settings therefore changes the file.
  EXPECT_EQ(s.CURRENT_PRINTER_ID, 0);
  CfgFile file(Path());
  file.ReadString(L"CTFilmPrint", L"CURRENT_PRINTER_ID");
  EXPECT_EQ(file.Value(), L"0");
}

TEST_F(FilmPrintSettingsTest, WriteThenReadGivesEveryFieldBack) {
  FilmPrintSettings s;
  s.CURRENT_PRINTER_ID = 3;
  s.Title = L"Film";
  // Values carry a field prefix and the index, so a swapped field or a shifted index shows in the
  // comparison.
  for (int k = 0; k < kFilmKindCount; ++k) {
    s.Layout[k] = L"L" + std::to_wstring(k);
    s.Redirection[k] = k % 2 == 1;
    s.FilmSizeID[k] = L"S" + std::to_wstring(k);
    s.ResolutionID[k] = L"R" + std::to_wstring(k);
  }
  for (int p = 0; p < kFilmPrinterCount; ++p) {
    const std::wstring n = std::to_wstring(p);
    s.Description[p] = L"D" + n;
    s.Hostname[p] = L"H" + n;
    s.Aec[p] = L"AEC" + n;
    s.Aet[p] = L"AET" + n;
    s.MediumType[p] = L"M" + n;
    s.FilmDestination[p] = L"F" + n;
    s.MagnificationType[p] = L"G" + n;
    s.SmoothingType[p] = L"SM" + n;
    s.MinDensity[p] = L"1" + n;
    s.MaxDensity[p] = L"2" + n;
    s.BorderDensity[p] = L"B" + n;
    s.EmptyImageDensity[p] = L"E" + n;
    s.Port[p] = 100 + p;
    s.MaxPDU[p] = 16384 + p;
    s.ImplicitOnly[p] = p % 2;
    s.Copies[p] = p + 1;
    // Orientation and Trim stay within 0 to 2, since the read would replace anything else by 2.
    // The shift by one keeps the two fields different for the same printer.
    s.Orientation[p] = p % 3;
    s.Trim[p] = (p + 1) % 3;
    s.SupportsPresentationLUT[p] = 1;
    s.SupportsAnnotation[p] = p;
    s.Supports12bit[p] = 1 - p % 2;
    s.PLUTinFilmSession[p] = p * 2;
    s.RequiresMatchingLUT[p] = p * 3;
    s.PreferSCPLUTRendering[p] = p * 4;
  }
  s.Description[5] = std::wstring(40, L'd');  // longer than the 31 kept
  {
    CfgFile file(Path());
    EXPECT_EQ(WriteFilmPrintSettings(file, s), 0);
    // The stored 3 has to be checked here, before Read resets it.
    file.ReadString(L"CTFilmPrint", L"CURRENT_PRINTER_ID");
    EXPECT_EQ(file.Value(), L"3");
  }
  // The result differs from what was written in two places only: the printer selection is reset,
  // and the 40-character description is cut to 31.
  FilmPrintSettings expected = s;
  expected.CURRENT_PRINTER_ID = 0;
  expected.Description[5] = std::wstring(31, L'd');
  const FilmPrintSettings r = Read();
  // Fields are compared one by one, so a field added to the settings needs its own line here and a
  // value in the loops above.
  EXPECT_EQ(r.CURRENT_PRINTER_ID, expected.CURRENT_PRINTER_ID);
  EXPECT_EQ(r.Title, expected.Title);
  EXPECT_EQ(r.Layout, expected.Layout);
  EXPECT_EQ(r.Redirection, expected.Redirection);
  EXPECT_EQ(r.FilmSizeID, expected.FilmSizeID);
  EXPECT_EQ(r.ResolutionID, expected.ResolutionID);
  EXPECT_EQ(r.Description, expected.Description);
  EXPECT_EQ(r.Hostname, expected.Hostname);
  EXPECT_EQ(r.Aec, expected.Aec);
  EXPECT_EQ(r.Aet, expected.Aet);
  EXPECT_EQ(r.MediumType, expected.MediumType);
  EXPECT_EQ(r.FilmDestination, expected.FilmDestination);
  EXPECT_EQ(r.MagnificationType, expected.MagnificationType);
  EXPECT_EQ(r.SmoothingType, expected.SmoothingType);
  EXPECT_EQ(r.MinDensity, expected.MinDensity);
  EXPECT_EQ(r.MaxDensity, expected.MaxDensity);
  EXPECT_EQ(r.BorderDensity, expected.BorderDensity);
  EXPECT_EQ(r.EmptyImageDensity, expected.EmptyImageDensity);
  EXPECT_EQ(r.Port, expected.Port);
  EXPECT_EQ(r.MaxPDU, expected.MaxPDU);
  EXPECT_EQ(r.ImplicitOnly, expected.ImplicitOnly);
  EXPECT_EQ(r.Copies, expected.Copies);
  EXPECT_EQ(r.Orientation, expected.Orientation);
  EXPECT_EQ(r.Trim, expected.Trim);
  EXPECT_EQ(r.SupportsPresentationLUT, expected.SupportsPresentationLUT);
  EXPECT_EQ(r.SupportsAnnotation, expected.SupportsAnnotation);
  EXPECT_EQ(r.Supports12bit, expected.Supports12bit);
  EXPECT_EQ(r.PLUTinFilmSession, expected.PLUTinFilmSession);
  EXPECT_EQ(r.RequiresMatchingLUT, expected.RequiresMatchingLUT);
  EXPECT_EQ(r.PreferSCPLUTRendering, expected.PreferSCPLUTRendering);
}

}  // namespace
