// Saving and loading the project archive through the real 7-Zip, with small fake models.
#include <gtest/gtest.h>

#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <set>

#include "ArchiveTestTools.h"
#include "FakeSolutionModels.h"
#include "data/archive/ByteWriter.h"
#include "data/archive/PolyDataFile.h"
#include "data/archive/SolutionLoader.h"
#include "data/archive/SolutionSaver.h"

namespace fs = std::filesystem;

namespace {

// Wide-character keys that RecordingUi::Count is asked for. The language file test spells the same
// two as narrow strings, so a renamed key has to change in both places.
const std::wstring kLoadFail = L"ID_MSG_LOAD_SOLUTION_FAIL";
const std::wstring kSaveFail = L"ID_MSG_SAVE_SOLUTION_FAIL";

// Binary mode keeps the bytes as they are on disk, which the before and after comparisons need. A
// file that cannot be opened gives an empty string and no failure, so a caller that depends on the
// file has to check for that.
std::string FileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

SPanLineData Pan(int length, const char16_t* remark) {
  SPanLineData pan;
  pan.CrossSectionLength = length;
  pan.Remark = remark;
  return pan;
}

/// Two default curves, three own curves, two nerves, one implant, three measurements and two
/// saved positions.
void FillProject(FakeProject& p) {
  // Must agree with the i < 2 in the loop: the default curves come first in the list and the
  // project's own follow. The curves have 3 to 7 points, so a node file paired with the wrong
  // record shows up after loading.
  p.pans.defaultCount = 2;
  for (int i = 0; i < 5; ++i)
    p.pans.pans.push_back({Pan(30 + i, i < 2 ? u"default" : u"own"), MakePolyline(3 + i, i)});
  for (int i = 0; i < 2; ++i) {
    SNerveLineData nerve;
    nerve.DiameterMm = 1.5 + i;
    // A nerve keeps only the points of its line, not the polydata. The two nerves differ in
    // diameter (1.5 and 2.5) and in point count (4 and 5).
    p.nerves.nerves.push_back({nerve, MakePolyline(4 + i, 10 * i)->GetPoints()});
  }
  // Starts from SoundImplant because the loader refuses implants with unusable geometry. The
  // values changed here are ones it accepts, and the round trip test looks for the model number
  // and the matrix entry again.
  SImplantData implant = SoundImplant();
  implant.ImplantID = 12;
  implant.ModelNumber = u"BL-4.1";
  implant.HandleMatrix[3] = 5;
  p.implants.implants.push_back({implant, MakePolyline(8, -3)});
  for (int i = 0; i < 3; ++i) {
    SMeaData mea;
    // Gives the type codes 0, 1 and 9. The loader leaves out a record with an unknown code, such
    // as the 42 used further down.
    mea.MeasurementTypeCode = i == 2 ? 9 : i;
    mea.ViewId = 3048 + i;
    mea.Name = "m" + std::to_string(i);
    p.measurements.measurements.push_back({mea, MakePolyline(2 + i, 0)});
  }
  SPosData pos;
  pos.Remark = "first";
  // Both entries are copies of the same position, so the remark is what tells them apart after
  // loading. Positions have no node files; PosData.data is their one member.
  p.positions.positions = {pos, pos};
  p.positions.positions[1].Remark = "second";
}

/// The members of FillProject's archive, in project order.
const std::vector<std::string> kFilledProjectMembers{
    "PanData.data",       "PanLineNode0.orvek",   "PanLineNode1.orvek",   "PanLineNode2.orvek",
    "NerveLineData.data", "NerveLineNode0.orvek", "NerveLineNode1.orvek", "ImplantData.data",
    "ImplantNode0.orvek", "MeaData.data",         "MeaNode0.orvek",       "MeaNode1.orvek",
    "MeaNode2.orvek",     "PosData.data"};

// GoogleTest makes a new fixture for each test, so the sandbox and both recording UIs start fresh.
// Save and Load build a new saver or loader on each call: within a test, only the files in the
// sandbox and the messages gathered in saveUi and loadUi carry over from one call to the next.
class SolutionArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip inside SetUp also keeps the test body from running, so a machine without 7-Zip
    // reports skipped tests instead of failed ones.
    if (SevenZipArchiver::FindProgram({}).empty()) GTEST_SKIP() << "7-Zip (7zz) not installed";
  }
  SolutionSaveResult Save(const FakeProject& p) {
    return SolutionSaver(box.place, {}, saveUi).Save(p.Sources());
  }
  // With dataKind 0 every kind of data is loaded; with 1 the measurements alone are.
  SolutionLoadResult Load(FakeProject& p, int dataKind = 0) {
    return SolutionLoader(box.place, {}, loadUi).Load(p.Sinks(), dataKind);
  }
  /// Everything in the solution folder besides the archive (temporary folders must be gone).
  std::set<std::string> SolutionFolderLeftovers() {
    std::set<std::string> names;
    // The iterator throws if the folder does not exist, so a save or PlaceArchive has to come
    // first. It lists the top level only: a temporary folder left behind appears once, under its
    // own name.
    for (const auto& e : fs::directory_iterator(box.place.Folder()))
      if (e.path() != box.place.ArchivePath()) names.insert(e.path().filename().string());
    return names;
  }
  /// Builds an archive from files made in a scratch folder, then puts it in place.
  void PlaceArchive(const std::vector<std::pair<std::string, std::string>>& files,
                    std::vector<std::string> extraArgs = {}) {
    ScratchFolder work;
    // 7-Zip runs inside the scratch folder and gets bare file names, so the entries carry no
    // folder part, just as the members of a saved project do.
    std::vector<std::string> args{"a", "-t7z", "archive.7z"};
    for (const auto& [name, content] : files) {
      std::ofstream(work.Path() / name, std::ios::binary) << content;
      args.push_back(name);
    }
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // A failed ASSERT returns from this helper only. The calling test goes on, with whatever
    // archive was in place before.
    ASSERT_TRUE(RunSevenZip(args, work.Path()));
    fs::create_directories(box.place.Folder());
    // Overwriting is needed because the table of damaged archives places one after another in the
    // same sandbox.
    fs::copy_file(work.Path() / "archive.7z", box.place.ArchivePath(),
                  fs::copy_options::overwrite_existing);
  }

  ArchiveSandbox box;
  RecordingUi saveUi, loadUi;
};

// Takes any record type with a Write(ByteWriter&) member. Data files are records laid end to end
// with nothing between them, so joining two results with + gives a file of two records.
std::string RecordBytes(const auto& record) {
  ByteWriter w;
  record.Write(w);
  return std::string(w.Bytes().begin(), w.Bytes().end());
}

// Goes through a file because WritePolyDataFile takes a path. The result is the exact content of a
// valid node file, which tests use as it is or damage on purpose.
std::string PolyDataText(int points) {
  ScratchFolder work;
  const auto path = work.Path() / "p.vtk";
  EXPECT_TRUE(WritePolyDataFile(path, MakePolyline(points, 0)));
  return FileText(path);
}

}  // namespace

TEST_F(SolutionArchive, EmptyCtProjectHoldsOnlyAnEmptyPositionFile) {
  FakeProject empty;
  EXPECT_EQ(Save(empty), SolutionSaveResult::Saved);
  const auto entries = ListArchive(box.place.ArchivePath());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].first, "PosData.data");
  // The kinds without records leave no member at all. PosData.data is the exception: it is written
  // with zero bytes, so an empty project still produces an archive.
  EXPECT_EQ(entries[0].second, 0);
  EXPECT_EQ(box.place.ArchivePath().filename().string(),
            "1.2.840.99Li.Wei. Implant Project.IMPdata");
  EXPECT_TRUE(SolutionFolderLeftovers().empty());
  // Without default curves the index file is not written at all, rather than written empty.
  EXPECT_FALSE(fs::exists(box.place.DefaultPanFolder() / "pan.info"));
  EXPECT_TRUE(saveUi.messages.empty());
}

TEST_F(SolutionArchive, SaveWritesEveryMemberAndDefaultCurvesBeside) {
  FakeProject project;
  FillProject(project);
  ASSERT_EQ(Save(project), SolutionSaveResult::Saved);
  std::set<std::string> names;
  for (const auto& [name, size] : ListArchive(box.place.ArchivePath())) names.insert(name);
  EXPECT_EQ(names,
            std::set<std::string>(kFilledProjectMembers.begin(), kFilledProjectMembers.end()));
  // Of the five curves only the two default ones are stored beside the archive, so pan.info holds
  // two records. Their files count from 1 (pan1, pan2), while the three own curves in the archive
  // count from 0 (PanLineNode0 to PanLineNode2).
  EXPECT_EQ(fs::file_size(box.place.DefaultPanFolder() / "pan.info"), 2 * SPanLineData::kSize);
  EXPECT_TRUE(fs::exists(box.place.DefaultPanFolder() / "pan1.data"));
  EXPECT_TRUE(fs::exists(box.place.DefaultPanFolder() / "pan2.data"));
  EXPECT_FALSE(fs::exists(box.place.DefaultPanFolder() / "pan3.data"));
  // Polydata files: VTK legacy binary, file version 4.2.
  const std::string header = FileText(box.place.DefaultPanFolder() / "pan1.data").substr(0, 60);
  // rfind with position 0 can match only at the very start, so this asks whether the text begins
  // with the version line.
  EXPECT_EQ(header.rfind("# vtk DataFile Version 4.2\n", 0), 0u) << header;
  EXPECT_NE(header.find("\nBINARY\n"), std::string::npos);
  EXPECT_TRUE(SolutionFolderLeftovers().empty());
}

// 7-Zip may store its entries in an order of its own; the order handed to it is the project's.
TEST_F(SolutionArchive, MembersGoToSevenZipInProjectOrder) {
  // A script in the Bin folder takes the place of 7-Zip, writes down its arguments one per line
  // and then runs the real program, so the save still succeeds. FindProgram is not given binFolder
  // here; otherwise the script could end up calling itself.
  const auto arguments = box.root.Path() / "arguments";
  const auto wrapper = box.place.binFolder / "7z";
  std::ofstream(wrapper) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << arguments.string()
                         << "'\nexec '" << SevenZipArchiver::FindProgram({}).string()
                         << "' \"$@\"\n";
  fs::permissions(wrapper, fs::perms::owner_all);
  FakeProject project;
  FillProject(project);
  ASSERT_EQ(Save(project), SolutionSaveResult::Saved);

  std::ifstream lines(arguments);
  std::vector<std::string> members;
  bool afterArchive = false, afterOptions = false;
  // The flags are updated after they are tested, so each takes effect one line later. For the
  // lines "--", archive path, PanData.data: the first sets afterOptions, the second sets
  // afterArchive without being collected, and the third is the first member kept. Swapping the
  // statements would collect the archive path too.
  for (std::string line; std::getline(lines, line);) {
    if (afterArchive) members.push_back(fs::path(line).filename().string());
    afterArchive = afterArchive || afterOptions;
    afterOptions = afterOptions || line == "--";
  }
  // Compares vectors, so the order counts; the test before this one compares sets and would accept
  // any order.
  EXPECT_EQ(members, kFilledProjectMembers);
}

// Every text a save or a load asks for is in each of the program's language files.
TEST_F(SolutionArchive, LanguageFilesHoldTheSaveAndLoadTexts) {
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "TOLVANE_SOURCE_DIR not set";
  FakeProject project;
  FillProject(project);
  ASSERT_EQ(Save(project), SolutionSaveResult::Saved);
  FakeProject loaded;
  ASSERT_EQ(Load(loaded), SolutionLoadResult::Loaded);
  // A save and load that succeed never show the two failure texts, so these are added by hand. The
  // other keys are those the UIs recorded on the way.
  std::set<std::string> keys{"ID_MSG_SAVE_SOLUTION_FAIL", "ID_MSG_LOAD_SOLUTION_FAIL"};
  keys.insert(saveUi.keys.begin(), saveUi.keys.end());
  keys.insert(loadUi.keys.begin(), loadUi.keys.end());
  for (const char* language : {"cn", "en", "jp", "tw"}) {
    const std::string text = FileText(fs::path(source) / "res" / "Config" / "Language" /
                                      (std::string("Tolvane_") + language + ".ini"));
    // FileText returns an empty string for a missing file, so this also catches a language file
    // that is not there.
    ASSERT_FALSE(text.empty()) << language;
    // The line break before the key and the equals sign after it make the match cover the whole
    // key: one that is merely part of a longer key does not count.
    for (const auto& key : keys)
      EXPECT_NE(text.find("\n" + key + "="), std::string::npos) << language << " " << key;
  }
}

TEST_F(SolutionArchive, RoundTripRestoresEveryModel) {
  FakeProject saved;
  FillProject(saved);
  ASSERT_EQ(Save(saved), SolutionSaveResult::Saved);

  FakeProject loaded;
  EXPECT_EQ(Load(loaded), SolutionLoadResult::Loaded);
  EXPECT_TRUE(loadUi.messages.empty());
  ASSERT_EQ(loaded.pans.pans.size(), 5u);
  // The two default curves come from beside the archive and the three own ones from inside it.
  // They have to arrive as one list, default curves first, for the index checks below to hold.
  EXPECT_EQ(loaded.pans.defaultCount, 2);
  EXPECT_TRUE(loaded.pans.loadEnded);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(loaded.pans.pans[i].record.CrossSectionLength, 30 + i);
    EXPECT_EQ(loaded.pans.pans[i].record.Remark, saved.pans.pans[i].record.Remark);
    EXPECT_EQ(loaded.pans.pans[i].nodes->GetNumberOfPoints(), 3 + i);
    EXPECT_EQ(loaded.pans.pans[i].nodes->GetNumberOfLines(), 1);
  }
  ASSERT_EQ(loaded.nerves.nerves.size(), 2u);
  EXPECT_DOUBLE_EQ(loaded.nerves.nerves[1].record.DiameterMm, 2.5);
  EXPECT_EQ(loaded.nerves.nerves[1].points->GetNumberOfPoints(), 5);
  ASSERT_EQ(loaded.implants.implants.size(), 1u);
  EXPECT_EQ(loaded.implants.implants[0].record.ModelNumber, u"BL-4.1");
  EXPECT_DOUBLE_EQ(loaded.implants.implants[0].record.HandleMatrix[3], 5);
  EXPECT_EQ(loaded.implants.implants[0].model->GetNumberOfPoints(), 8);
  ASSERT_EQ(loaded.measurements.measurements.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(loaded.measurements.measurements[i].record.Name, "m" + std::to_string(i));
    EXPECT_EQ(loaded.measurements.measurements[i].geometry->GetNumberOfPoints(), 2 + i);
  }
  ASSERT_EQ(loaded.positions.positions.size(), 2u);
  EXPECT_EQ(loaded.positions.positions[1].Remark, "second");
  // Each view is listed once and in this order, although two nerves were loaded: the views are
  // refreshed for the nerves as a whole, not nerve by nerve.
  EXPECT_EQ(loadUi.nerveViews, (std::vector<int>{3048, 3049, 3050, 3059, 3060, 3061}));
  EXPECT_EQ(loadUi.implantNotices, 1);
  EXPECT_TRUE(SolutionFolderLeftovers().empty());
  EXPECT_FALSE(loadUi.progressShown);
}

// 7-Zip's add command keeps the entries already in an archive. If a save packed onto the existing
// file, the nerves of the first project would still be in it; the second project has none, so
// finding any means the old content survived.
TEST_F(SolutionArchive, SecondSaveReplacesTheArchive) {
  FakeProject first;
  FillProject(first);
  ASSERT_EQ(Save(first), SolutionSaveResult::Saved);
  FakeProject second;
  second.measurements.measurements.push_back({SMeaData{}, MakePolyline(2, 0)});
  second.measurements.measurements[0].record.ViewId = 6052;
  ASSERT_EQ(Save(second), SolutionSaveResult::Saved);
  FakeProject loaded;
  EXPECT_EQ(Load(loaded), SolutionLoadResult::Loaded);
  EXPECT_TRUE(loaded.nerves.nerves.empty());
  ASSERT_EQ(loaded.measurements.measurements.size(), 1u);
  EXPECT_EQ(loaded.measurements.measurements[0].record.ViewId, 6052);
}

TEST_F(SolutionArchive, FailedPackingKeepsTheOldArchive) {
  FakeProject project;
  FillProject(project);
  ASSERT_EQ(Save(project), SolutionSaveResult::Saved);
  // The failing program is put in place only after this first save, which needs the real one to
  // produce an archive worth keeping.
  const std::string before = FileText(box.place.ArchivePath());
  // A 7-Zip that fails: the Bin folder's own program wins over the one on PATH.
  const auto broken = box.place.binFolder / "7z";
  // 7-Zip itself uses exit code 2 for a fatal error; the script returns it without writing
  // anything.
  std::ofstream(broken) << "#!/bin/sh\nexit 2\n";
  fs::permissions(broken, fs::perms::owner_all);
  EXPECT_EQ(Save(project), SolutionSaveResult::PackFailed);
  EXPECT_EQ(saveUi.Count(kSaveFail), 1);
  EXPECT_EQ(FileText(box.place.ArchivePath()), before);
  EXPECT_TRUE(SolutionFolderLeftovers().empty());
}

TEST_F(SolutionArchive, TwoDimensionalDataSetLoadsOnlyMeasurements) {
  FakeProject saved;
  FillProject(saved);
  ASSERT_EQ(Save(saved), SolutionSaveResult::Saved);
  FakeProject loaded;
  // The archive holds every kind and the default curves lie beside it, so whatever stays empty was
  // passed over by the loader's choice, not for want of data.
  EXPECT_EQ(Load(loaded, 1), SolutionLoadResult::Loaded);
  EXPECT_TRUE(loaded.pans.pans.empty());
  EXPECT_TRUE(loaded.nerves.nerves.empty());
  EXPECT_TRUE(loaded.positions.positions.empty());
  EXPECT_EQ(loaded.measurements.measurements.size(), 3u);
  EXPECT_TRUE(loadUi.nerveViews.empty());
  EXPECT_EQ(loadUi.implantNotices, 0);
}

TEST_F(SolutionArchive, NoArchiveLoadsTheDefaultCurvesOnly) {
  FakeProject saved;
  FillProject(saved);
  ASSERT_EQ(Save(saved), SolutionSaveResult::Saved);
  fs::remove(box.place.ArchivePath());
  FakeProject loaded;
  // A missing archive is an ordinary state, as in a project not saved yet, so no message appears.
  // An archive that is refused gives the same result but reports a failure.
  EXPECT_EQ(Load(loaded), SolutionLoadResult::NoArchive);
  EXPECT_EQ(loaded.pans.pans.size(), 2u);
  EXPECT_EQ(loaded.pans.defaultCount, 2);
  EXPECT_TRUE(loaded.measurements.measurements.empty());
  EXPECT_TRUE(loadUi.messages.empty());
}

TEST_F(SolutionArchive, LegacyPanRecordsAreRead) {
  // The older layout is the first 168 of a record's 680 bytes. Two such records make 336 bytes,
  // which 168 divides and 680 does not; the file has no other mark of its layout, so its length
  // has to tell the two apart.
  const std::string record = RecordBytes(Pan(44, u"")).substr(0, SPanLineData::kLegacySize);
  PlaceArchive({{"PanData.data", record + record},
                {"PanLineNode0.orvek", PolyDataText(3)},
                {"PanLineNode1.orvek", PolyDataText(4)}});
  FakeProject loaded;
  EXPECT_EQ(Load(loaded), SolutionLoadResult::Loaded);
  ASSERT_EQ(loaded.pans.pans.size(), 2u);
  EXPECT_EQ(loaded.pans.pans[1].record.CrossSectionLength, 44);
  EXPECT_EQ(loaded.pans.pans[1].nodes->GetNumberOfPoints(), 4);
}

// The loader follows two policies. Pan curves and nerves are all or nothing: one missing node
// drops the whole kind. Implants and measurements lose only the unusable record, and those after
// it still load. In both cases the other kinds are unaffected, the result stays Loaded, and one
// message covers the damage however many records were dropped.
TEST_F(SolutionArchive, DamagedKindsAreLeftOutAndReported) {
  SNerveLineData nerve;
  const SImplantData implant = SoundImplant();
  SMeaData mea;
  mea.ViewId = 3048;
  SMeaData badMea = mea;
  badMea.MeasurementTypeCode = 42;
  SMeaData nanMatrixMea = mea;
  nanMatrixMea.ViewMatrix[3] = std::nan("");
  // The same non-finite matrix entry as in nanMatrixMea, but in pan view 3060, where the matrix is
  // not used. The slice measurement in view 3048 is refused for it and this one is kept.
  SMeaData panMea = mea;
  panMea.ViewId = 3060;
  panMea.ViewMatrix[3] = std::nan("");
  std::string fullFieldsMea = RecordBytes(panMea);
  // Overwrites bytes 144 to 911 with text that has no terminating zero, so the reader must stop at
  // the end of each field by itself. The two equal counts keep the record's length; a different
  // one would shift every record after it.
  fullFieldsMea.replace(144, 256 + 512, 256 + 512, 'x');
  SImplantData nonFiniteImplant = SoundImplant();
  nonFiniteImplant.ImplantLength = std::numeric_limits<double>::infinity();
  SImplantData negativeImplant = SoundImplant();
  // Finite, so a check for infinity and not-a-number alone would let it pass; the sign is what
  // makes it unusable.
  negativeImplant.ImplantLength = -1.26e207;
  SImplantData axislessImplant = SoundImplant();
  for (double* axis : {axislessImplant.AxisX, axislessImplant.AxisY, axislessImplant.AxisZ})
    axis[0] = axis[1] = axis[2] = 0;
  // Loaded, listed and drawn nowhere before they were refused.
  const auto Changed = [](std::function<void(SImplantData&)> change) {
    // Each call starts again from a sound record, so the one changed field is the sole reason for
    // a refusal.
    SImplantData record = SoundImplant();
    change(record);
    return RecordBytes(record);
  };
  // Finite as a double but far above the largest float, about 3.4e38, so it becomes infinite once
  // converted to single precision.
  const std::string farImplant = Changed([](SImplantData& r) { r.Center[0] = 1e300; });
  // Still finite as a float, unlike the 1e300 above, so this one has to be caught by a limit on
  // the distance itself.
  const std::string outerImplant = Changed([](SImplantData& r) { r.Center[1] = 2.1e9; });
  const std::string flatImplant =
      Changed([](SImplantData& r) { std::fill_n(r.HandleMatrix, 16, 0.0); });
  // Greater than zero as a double, yet below the smallest float, so it turns into 0 in single
  // precision. A plain test for a positive diameter would accept it.
  const std::string tinyImplant = Changed([](SImplantData& r) { r.OcclusalDiameter = 2e-317; });
  const auto LyingPolyData = [] {
    std::string text = PolyDataText(3);
    // The replaced text is 14 characters long, and the bytes behind it remain those of three
    // points. At 12 bytes a point the header now claims 24 GB, which must be refused before
    // anything of that size is allocated.
    const size_t at = text.find("POINTS 3 float");
    return text.replace(at, 14, "POINTS 2000000000 float");
  };
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    size_t nerves, implants, measurements;
    // Cases that give only the three counts expect one failure message. A trailing 0 marks those
    // the loader must accept silently.
    int failures = 1;
  } cases[] = {
      {"second nerve node missing",
       {{"NerveLineData.data", RecordBytes(nerve) + RecordBytes(nerve)},
        {"NerveLineNode0.orvek", PolyDataText(3)},
        {"ImplantData.data", RecordBytes(implant)},
        {"ImplantNode0.orvek", PolyDataText(5)}},
       0,
       1,
       0},
      // The record count is the length divided by the record size: a remainder is ignored.
      {"remainder after a nerve record",
       {{"NerveLineData.data", RecordBytes(nerve) + RecordBytes(nerve).substr(0, 20)},
        {"NerveLineNode0.orvek", PolyDataText(3)},
        {"NerveLineNode1.orvek", PolyDataText(3)},
        {"MeaData.data", RecordBytes(mea)},
        {"MeaNode0.orvek", PolyDataText(2)}},
       1,
       0,
       1,
       0},
      {"pan records of 681 bytes: neither 680 nor 168 fit",
       {{"PanData.data", RecordBytes(Pan(40, u"a")) + "x"},
        {"PanLineNode0.orvek", PolyDataText(3)},
        {"MeaData.data", RecordBytes(mea)},
        {"MeaNode0.orvek", PolyDataText(2)}},
       0,
       0,
       1},
      {"more nerve records than a project holds",
       {{"NerveLineData.data", std::string(SNerveLineData::kSize * 5000, '\0')},
        {"NerveLineNode0.orvek", PolyDataText(3)},
        {"ImplantData.data", RecordBytes(implant)},
        {"ImplantNode0.orvek", PolyDataText(5)}},
       0,
       1,
       0},
      {"implant record with a non-finite length",
       {{"ImplantData.data", RecordBytes(nonFiniteImplant)},
        {"ImplantNode0.orvek", PolyDataText(5)}},
       0,
       0,
       0},
      {"measurement node with a lying point count",
       {{"MeaData.data", RecordBytes(mea) + RecordBytes(mea)},
        {"MeaNode0.orvek", PolyDataText(2)},
        {"MeaNode1.orvek", LyingPolyData()}},
       0,
       0,
       1},
      // An unusable measurement is left out; the ones after it still come.
      {"unknown measurement type between good ones",
       {{"MeaData.data", RecordBytes(mea) + RecordBytes(badMea) + RecordBytes(mea)},
        {"MeaNode0.orvek", PolyDataText(2)},
        {"MeaNode1.orvek", PolyDataText(2)},
        {"MeaNode2.orvek", PolyDataText(2)}},
       0,
       0,
       2},
      {"slice measurement with a non-finite matrix between good ones",
       {{"MeaData.data", RecordBytes(mea) + RecordBytes(nanMatrixMea) + RecordBytes(mea)},
        {"MeaNode0.orvek", PolyDataText(2)},
        {"MeaNode1.orvek", PolyDataText(2)},
        {"MeaNode2.orvek", PolyDataText(2)}},
       0,
       0,
       2},
      // Fields that are not used hold anything; texts run to the end of their fields.
      {"pan view measurement with a non-finite matrix and full texts",
       {{"MeaData.data", RecordBytes(mea) + fullFieldsMea + RecordBytes(mea)},
        {"MeaNode0.orvek", PolyDataText(2)},
        {"MeaNode1.orvek", PolyDataText(2)},
        {"MeaNode2.orvek", PolyDataText(2)}},
       0,
       0,
       3,
       0},
      // One damaged implant costs that implant, not the plan.
      {"non-finite implant between two good ones",
       {{"ImplantData.data",
         RecordBytes(implant) + RecordBytes(nonFiniteImplant) + RecordBytes(implant)},
        {"ImplantNode0.orvek", PolyDataText(5)},
        {"ImplantNode1.orvek", PolyDataText(5)},
        {"ImplantNode2.orvek", PolyDataText(5)}},
       0,
       2,
       0},
      // Implants of no body (a negative length, a frame without axes) are damaged ones too.
      {"implants of no body between two good ones",
       {{"ImplantData.data", RecordBytes(implant) + RecordBytes(negativeImplant) +
                                 RecordBytes(axislessImplant) + RecordBytes(implant)},
        {"ImplantNode0.orvek", PolyDataText(5)},
        {"ImplantNode1.orvek", PolyDataText(5)},
        {"ImplantNode2.orvek", PolyDataText(5)},
        {"ImplantNode3.orvek", PolyDataText(5)}},
       0,
       2,
       0},
      {"implants drawn nowhere between good ones",
       {{"ImplantData.data", RecordBytes(implant) + farImplant + outerImplant +
                                 RecordBytes(implant) + flatImplant + tinyImplant +
                                 RecordBytes(implant)},
        {"ImplantNode0.orvek", PolyDataText(5)},
        {"ImplantNode1.orvek", PolyDataText(5)},
        {"ImplantNode2.orvek", PolyDataText(5)},
        {"ImplantNode3.orvek", PolyDataText(5)},
        {"ImplantNode4.orvek", PolyDataText(5)},
        {"ImplantNode5.orvek", PolyDataText(5)},
        {"ImplantNode6.orvek", PolyDataText(5)}},
       0,
       3,
       0},
      {"second of three implant nodes missing",
       {{"ImplantData.data", RecordBytes(implant) + RecordBytes(implant) + RecordBytes(implant)},
        {"ImplantNode0.orvek", PolyDataText(5)},
        {"ImplantNode2.orvek", PolyDataText(5)}},
       0,
       2,
       0},
      {"implant node that is not polydata",
       {{"ImplantData.data", RecordBytes(implant)}, {"ImplantNode0.orvek", "not a vtk file"}},
       0,
       0,
       0},
      {"second pan node missing",
       {{"PanData.data", RecordBytes(Pan(40, u"a")) + RecordBytes(Pan(41, u"b"))},
        {"PanLineNode0.orvek", PolyDataText(3)},
        {"MeaData.data", RecordBytes(mea)},
        {"MeaNode0.orvek", PolyDataText(2)}},
       0,
       0,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlaceArchive(c.files);
    const std::string before = FileText(box.place.ArchivePath());
    // Messages add up in a RecordingUi, so each case has its own instead of the fixture's loadUi;
    // otherwise the counts of earlier cases would be included.
    RecordingUi ui;
    FakeProject loaded;
    EXPECT_EQ(SolutionLoader(box.place, {}, ui).Load(loaded.Sinks(), 0),
              SolutionLoadResult::Loaded);
    // Counts messages, not records: the case of implants drawn nowhere has seven records, loses
    // four and keeps three, and still expects a single message.
    EXPECT_EQ(ui.Count(kLoadFail), c.failures);
    EXPECT_EQ(loaded.nerves.nerves.size(), c.nerves);
    EXPECT_EQ(loaded.implants.implants.size(), c.implants);
    EXPECT_EQ(loaded.measurements.measurements.size(), c.measurements);
    EXPECT_TRUE(loaded.pans.pans.empty());  // no default curves here, and no own ones half-read
    // Loading must leave even a damaged archive exactly as it was.
    EXPECT_EQ(FileText(box.place.ArchivePath()), before);
    EXPECT_TRUE(SolutionFolderLeftovers().empty());
  }
}

// Unlike a damaged record, an entry with a forbidden path or a link costs the whole archive:
// nothing is loaded, not even from the well-formed members, and the result is NoArchive with one
// message.
TEST_F(SolutionArchive, MaliciousArchivesAreRefusedWhole) {
  SMeaData mea;
  mea.ViewId = 3048;
  const fs::path outside = box.root.Path() / "outside";
  fs::create_directories(outside);
  // Lies outside the solution folder and is what the link member points to. Its content is
  // compared after each case to show that nothing was written through the link.
  const auto target = outside / "target.txt";
  std::ofstream(target) << "secret";

  struct Case {
    const char* what;
    // Returns void because ASSERT_TRUE needs that in the function using it. A failed one leaves
    // only the builder, and the loop goes on with the load.
    std::function<void()> build;
  } cases[] = {
      {"entry climbing out with ..",
       [&] {
         ScratchFolder work;
         fs::create_directories(work.Path() / "in");
         std::ofstream(work.Path() / "in" / "MeaData.data") << RecordBytes(mea);
         std::ofstream(work.Path() / "in" / "MeaNode0.orvek") << PolyDataText(2);
         // The -spf switch makes 7-Zip store paths as given; without it the leading "../" would be
         // dropped and the entry would look like an ordinary member. MeaNode0.orvek is stored
         // plainly beside it, so the archive mixes a bad entry with a good one.
         ASSERT_TRUE(RunSevenZip({"a", "-spf", "../a.7z", "../in/MeaData.data", "MeaNode0.orvek"},
                                 work.Path() / "in"));
         fs::copy_file(work.Path() / "a.7z", box.place.ArchivePath(),
                       fs::copy_options::overwrite_existing);
       }},
      {"absolute entry",
       [&] {
         ScratchFolder work;
         std::ofstream(work.Path() / "MeaData.data") << RecordBytes(mea);
         ASSERT_TRUE(RunSevenZip({"a", "-spf", "a.7z", (work.Path() / "MeaData.data").string()},
                                 work.Path()));
         fs::copy_file(work.Path() / "a.7z", box.place.ArchivePath(),
                       fs::copy_options::overwrite_existing);
       }},
      {"member that is a link",
       [&] {
         ScratchFolder work;
         fs::create_symlink(target, work.Path() / "MeaData.data");
         std::ofstream(work.Path() / "MeaNode0.orvek") << PolyDataText(2);
         // The -snl switch stores the link as a link, rather than the content of the file it
         // points to.
         ASSERT_TRUE(
             RunSevenZip({"a", "-snl", "a.7z", "MeaData.data", "MeaNode0.orvek"}, work.Path()));
         fs::copy_file(work.Path() / "a.7z", box.place.ArchivePath(),
                       fs::copy_options::overwrite_existing);
       }},
      {"not an archive", [&] { std::ofstream(box.place.ArchivePath()) << "garbage bytes"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Neither copy_file nor ofstream creates missing folders, so the solution folder must exist
    // before a builder runs.
    fs::create_directories(box.place.Folder());
    c.build();
    const std::string before = FileText(box.place.ArchivePath());
    RecordingUi ui;
    FakeProject loaded;
    EXPECT_EQ(SolutionLoader(box.place, {}, ui).Load(loaded.Sinks(), 0),
              SolutionLoadResult::NoArchive);
    EXPECT_EQ(ui.Count(kLoadFail), 1);
    EXPECT_TRUE(loaded.measurements.measurements.empty());
    EXPECT_EQ(FileText(box.place.ArchivePath()), before);
    EXPECT_EQ(FileText(target), "secret");
    EXPECT_TRUE(SolutionFolderLeftovers().empty());
    // This is where ../in/MeaData.data would have landed if unpacked in a folder directly below
    // CT-DATA. Unpacked in a subfolder of the solution folder, it would have shown among the
    // leftovers checked above.
    EXPECT_FALSE(fs::exists(box.root.Path() / "CT-DATA" / "in"));
  }
}

TEST_F(SolutionArchive, UnexpectedEntriesAreNotExtracted) {
  SMeaData mea;
  mea.ViewId = 3049;
  // An extra file with a plain name is passed over, not treated as damage: the known members still
  // load and no message appears. That differs from entries with climbing or absolute paths, which
  // cause the archive to be refused.
  PlaceArchive({{"MeaData.data", RecordBytes(mea)},
                {"MeaNode0.orvek", PolyDataText(2)},
                {"run.sh", "#!/bin/sh\n"}});
  FakeProject loaded;
  EXPECT_EQ(Load(loaded), SolutionLoadResult::Loaded);
  EXPECT_EQ(loaded.measurements.measurements.size(), 1u);
  EXPECT_TRUE(loadUi.messages.empty());
  EXPECT_TRUE(SolutionFolderLeftovers().empty());
}
