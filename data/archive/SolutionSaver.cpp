/*
 * Writes the models' records and geometry as member files in a private folder, packs them into the
 * local archive, then offers that archive to the configured stores. Default curves go separately
 * to the installation's own folder and are not packed. Each kind of data fills one record file
 * plus numbered geometry files, and MemberList gathers the paths for the packer. The flag
 * memberWriteFailed links the steps: once set, the archive is neither packed nor removed. The
 * stores are reached only after a successful pack.
 */
#include "data/archive/SolutionSaver.h"

#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <system_error>

#include "data/archive/ByteWriter.h"
#include "platform/core/FileBytes.h"
#include "data/archive/ImplantRecords.h"
#include "data/archive/MeasurementRecords.h"
#include "data/archive/NerveRecords.h"
#include "data/archive/PanCurveRecords.h"
#include "data/archive/PolyDataFile.h"
#include "data/archive/PositionRecords.h"
#include "data/archive/PrivateFolder.h"
#include "data/archive/SevenZipArchiver.h"
#include "data/archive/SolutionMembers.h"
#include "data/archive/SolutionModels.h"
#include "data/archive/SolutionStores.h"
#include "data/archive/SolutionUi.h"

namespace fs = std::filesystem;

namespace {

constexpr const wchar_t* kPolyDataNotWritten =
    L"Can not save data, please check the path of program if there are Chinese character.";

/// Collects member files in the order they are entered; record files are written at the end
/// of their step but entered first.
class MemberList {
 public:
  explicit MemberList(fs::path folder) : folder_(std::move(folder)) {}
  // Only notes the path and returns it for writing; the file need not exist yet, but it must by
  // the time the list is packed.
  fs::path Enter(const std::string& name) {
    paths_.push_back(folder_ / name);
    return paths_.back();
  }
  const std::vector<fs::path>& Paths() const { return paths_; }

 private:
  fs::path folder_;
  std::vector<fs::path> paths_;
};

// The records are gathered in memory and written in one go; false means the file could not be
// written.
bool WriteRecords(const fs::path& path, const ByteWriter& records) {
  const auto& bytes = records.Bytes();
  return plat::ReplaceFileContents(path.string(), std::string(bytes.begin(), bytes.end()));
}

// Indices start at 0 but file numbers at 1, so curve 0 goes to "pan1.data". A record is added only
// after its geometry was written, which keeps record i matched to file i + 1. Failures here stay
// local and do not change the result of the save.
void SaveDefaultPans(const PanCurveRecordSource& pans, const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  ByteWriter records;
  for (int i = 0; i < pans.DefaultPanCount(); ++i) {
    // A curve whose file failed ends the step; "pan.info" keeps the curves before it.
    if (!WritePolyDataFile(folder / SolutionMembers::DefaultPanData(i + 1), pans.PanNodes(i)))
      break;
    pans.PanRecord(i).Write(records);
  }
  (void)WriteRecords(folder / SolutionMembers::kDefaultPanInfo, records);
}

}  // namespace

// All outcomes meet at the single return at the end, so the progress display is hidden for each of
// them.
SolutionSaveResult SolutionSaver::Save(const SolutionSources& models) {
  ui_.ShowProgress(ui_.LangText("ID_MSG_SAVE_SOLUTION"));
  const fs::path folder = place_.Folder();
  const fs::path archive = place_.ArchivePath();
  std::error_code ec;
  fs::create_directories(folder, ec);

  if (models.pans && models.pans->DefaultPanCount() >= 1)
    SaveDefaultPans(*models.pans, place_.DefaultPanFolder());

  // Members go to a private folder that disappears with them.
  PrivateFolder work(folder);
  // The list holds only paths into the private folder, so that folder has to live until the packer
  // is done.
  MemberList members(work.Path());
  // Without a usable folder the steps below are skipped and the list stays empty. Counting this as
  // a failure keeps that from being taken for an empty project, whose archive is removed.
  bool memberWriteFailed = !work.Valid();

  // The default curves come first in the model's index, so a larger total means the project has
  // curves of its own.
  if (work.Valid() && models.pans && models.pans->PanCount() > models.pans->DefaultPanCount()) {
    const auto& pans = *models.pans;
    const fs::path recordFile = members.Enter(SolutionMembers::kPanData);
    ByteWriter records;
    // i walks the model and k numbers the files from 0. With 3 default curves out of 5, curves 3
    // and 4 become PanLineNode0 and PanLineNode1.
    for (int i = pans.DefaultPanCount(), k = 0; i < pans.PanCount(); ++i, ++k) {
      const std::string node = SolutionMembers::PanLineNode(k);
      if (!WritePolyDataFile(work.Path() / node, pans.PanNodes(i))) {
        ui_.ShowMessage(kPolyDataNotWritten);
        break;
      }
      // Entered only once it is written, so the packer is not given a file that failed. The record
      // follows for the same reason, keeping records and nodes equal in number.
      members.Enter(node);
      pans.PanRecord(i).Write(records);
    }
    memberWriteFailed |= !WriteRecords(recordFile, records);
  }

  if (work.Valid() && models.nerves && models.nerves->NerveCount() >= 1) {
    const auto& nerves = *models.nerves;
    const fs::path recordFile = members.Enter(SolutionMembers::kNerveLineData);
    ByteWriter records;
    for (int i = 0; i < nerves.NerveCount(); ++i) {
      nerves.NerveRecord(i).Write(records);
      // Node files hold polydata, so the bare points are wrapped in one. A nerve without points
      // still gets a file with an empty set, which keeps the numbering in step with the records.
      vtkNew<vtkPolyData> points;
      vtkNew<vtkPoints> copy;
      if (auto source = nerves.NervePoints(i)) copy->DeepCopy(source);
      points->SetPoints(copy);
      // The |= still performs the write after an earlier failure and cannot clear the flag again.
      memberWriteFailed |=
          !WritePolyDataFile(members.Enter(SolutionMembers::NerveLineNode(i)), points);
    }
    memberWriteFailed |= !WriteRecords(recordFile, records);
  }

  if (work.Valid() && models.implants && models.implants->ImplantCount() >= 1) {
    const auto& implants = *models.implants;
    const fs::path recordFile = members.Enter(SolutionMembers::kImplantData);
    ByteWriter records;
    // The record goes in before its node is written; that order is harmless here because a failed
    // node sets the flag and nothing is packed.
    for (int i = 0; i < implants.ImplantCount(); ++i) {
      implants.ImplantRecord(i).Write(records);
      memberWriteFailed |= !WritePolyDataFile(members.Enter(SolutionMembers::ImplantNode(i)),
                                              implants.ImplantModel(i));
    }
    memberWriteFailed |= !WriteRecords(recordFile, records);
  }

  if (work.Valid() && models.measurements && models.measurements->MeasurementCount() >= 1) {
    const auto& measurements = *models.measurements;
    const fs::path recordFile = members.Enter(SolutionMembers::kMeaData);
    ByteWriter records;
    for (int i = 0; i < measurements.MeasurementCount(); ++i) {
      const std::string node = SolutionMembers::MeaNode(i);
      // As with the curves, the geometry is written first, and a failure ends the step with a
      // message, leaving the records before it.
      if (!WritePolyDataFile(work.Path() / node, measurements.MeasurementGeometry(i))) {
        ui_.ShowMessage(kPolyDataNotWritten);
        break;
      }
      members.Enter(node);
      measurements.MeasurementRecord(i).Write(records);
    }
    memberWriteFailed |= !WriteRecords(recordFile, records);
  }

  // The file is written even when there are no positions. A project with a CT page and nothing
  // else therefore has one member and is packed, not treated as empty.
  if (work.Valid() && models.positions && models.positions->HasCtPage()) {
    ByteWriter records;
    for (const SPosData& position : models.positions->PositionRecords()) position.Write(records);
    memberWriteFailed |= !WriteRecords(members.Enter(SolutionMembers::kPosData), records);
  }

  SolutionSaveResult result = SolutionSaveResult::Saved;
  if (memberWriteFailed) {
    // A member that could not be written would pack a damaged project: keep the old one.
    result = SolutionSaveResult::PackFailed;
  } else if (members.Paths().empty()) {
    // With nothing left in the models, an old archive would bring deleted items back at the next
    // load from this folder. The error code is ignored, so an archive that does not exist is no
    // problem.
    fs::remove(archive, ec);
    result = SolutionSaveResult::NothingToSave;
  } else {
    const SevenZipArchiver packer(SevenZipArchiver::FindProgram(place_.binFolder));
    if (packer.Pack(archive, members.Paths()) != SevenZipResult::Ok)
      result = SolutionSaveResult::PackFailed;
  }
  if (result == SolutionSaveResult::PackFailed) {
    ui_.ShowMessage(ui_.LangText("ID_MSG_SAVE_SOLUTION_FAIL"));
  } else if (result == SolutionSaveResult::Saved) {
    const SolutionStores stores(stores_,
                                [this](const std::wstring& text) { ui_.ShowMessage(text); });
    const SolutionStoreOutcome stored = stores.Store(folder, place_.ArchiveName());
    // The archive on this computer is written: each store that did not take it says only that,
    // and why, in one message.
    const auto told = [this](const char* key, const std::wstring& why) {
      // Puts the reason in place of the first %1. For example, "Not stored: %1" with "disk full"
      // becomes "Not stored: disk full"; a text without the mark is shown unchanged.
      std::wstring text = ui_.LangText(key);
      if (const auto at = text.find(L"%1"); at != std::wstring::npos) text.replace(at, 2, why);
      return text;
    };
    std::wstring text;
    if (stored.shareFailed) text = told("ID_MSG_SAVE_SOLUTION_NOT_ON_SHARE", stored.shareFailure);
    if (stored.serverFailed) {
      // The line break is added only when the share failed as well, so a lone server message does
      // not start with an empty line.
      if (!text.empty()) text += L"\n";
      text += told("ID_MSG_SAVE_SOLUTION_NOT_ON_SERVER", stored.serverFailure);
    }
    if (!text.empty()) ui_.ShowMessage(text);
    // StoreFailed still means that the local archive was written; only a copy elsewhere is
    // lacking.
    if (stored.AnyFailed()) result = SolutionSaveResult::StoreFailed;
  }
  ui_.HideProgress();
  return result;
}
