#include "data/archive/SolutionLoader.h"

#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <optional>
#include <system_error>
#include <vector>

#include "data/archive/ByteReader.h"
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

constexpr int kNerveViews[] = {3048, 3049, 3050, 3059, 3060, 3061};

const uint8_t* At(const std::string& bytes, size_t offset) {
  return reinterpret_cast<const uint8_t*>(bytes.data()) + offset;
}

template <typename Record>
struct Loaded {
  Record record;
  vtkSmartPointer<vtkPolyData> polyData;
};

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// No project holds more records of one kind; a larger member is damaged (or hostile) and is
// refused before it is read whole.
constexpr size_t kMaxRecordsPerKind = 4096;

/// The bytes of a record file of records of recordSize bytes, or nullopt when it cannot be
/// read, recordSize is 0 (a length no record size fits) or it is larger than a kind can hold.
std::optional<std::string> ReadRecordFile(const fs::path& recordFile, size_t recordSize) {
  std::error_code ec;
  const auto length = fs::file_size(recordFile, ec);
  if (ec || recordSize == 0 || length > recordSize * kMaxRecordsPerKind) return std::nullopt;
  return plat::ReadFileBytes(recordFile.string());
}

enum class OnDamage { Stop, Skip };

/// Reads a record file (count = length / record size, a remainder ignored) and the node file
/// of each record. A record or node that is missing or damaged stops the reading, or with
/// OnDamage::Skip is left out while the others are read; `complete` tells whether everything
/// was read.
template <typename Record, typename ReadOne, typename NodeName>
std::vector<Loaded<Record>> ReadKind(const fs::path& recordFile, size_t recordSize, ReadOne readOne,
                                     NodeName nodeName, bool& complete,
                                     OnDamage onDamage = OnDamage::Stop) {
  std::vector<Loaded<Record>> loaded;
  complete = false;
  const auto bytes = ReadRecordFile(recordFile, recordSize);
  if (!bytes) return loaded;
  const size_t count = bytes->size() / recordSize;
  bool damaged = false;
  for (size_t i = 0; i < count; ++i) {
    ByteReader reader(At(*bytes, i * recordSize), recordSize);
    std::optional<Record> record = readOne(reader);
    auto polyData = record ? ReadPolyDataFile(recordFile.parent_path() / nodeName(static_cast<int>(i)))
                           : nullptr;
    if (!record || !polyData) {
      if (onDamage == OnDamage::Stop) return loaded;
      damaged = true;
      continue;
    }
    loaded.push_back({*record, polyData});
  }
  complete = !damaged;
  return loaded;
}

/// Rebuilds the measurements in file order. A record that cannot be used (unknown type, a
/// view matrix that places nothing) is left out and the rest follow it; a missing or damaged
/// geometry file ends the list, since the files after it cannot be trusted to match. False
/// when anything was left out.
bool LoadMeasurements(const fs::path& recordFile, MeasurementRecordSink& sink) {
  const auto bytes = ReadRecordFile(recordFile, SMeaData::kSize);
  if (!bytes) return false;
  bool complete = true;
  const size_t count = bytes->size() / SMeaData::kSize;
  for (size_t i = 0; i < count; ++i) {
    auto polyData =
        ReadPolyDataFile(recordFile.parent_path() / SolutionMembers::MeaNode(static_cast<int>(i)));
    if (!polyData) return false;
    ByteReader reader(At(*bytes, i * SMeaData::kSize), SMeaData::kSize);
    const std::optional<SMeaData> record = SMeaData::Read(reader);
    if (!record || !sink.RestoreMeasurement(*record, polyData)) complete = false;
  }
  return complete;
}

}  // namespace

SolutionLoadResult SolutionLoader::Load(const SolutionSinks& models, int dataKind) {
  ui_.ShowProgress(ui_.LangText("ID_MSG_LOAD_SOLUTION"));
  const fs::path folder = place_.Folder();
  const fs::path archive = place_.ArchivePath();
  std::error_code ec;
  fs::create_directories(folder, ec);
  const auto fail = [this] { ui_.ShowMessage(ui_.LangText("ID_MSG_LOAD_SOLUTION_FAIL")); };

  // A copy from the stores lands in the private folder first and replaces the local archive
  // only once it has unpacked; a damaged copy leaves the local archive to be used instead.
  PrivateFolder work(folder);
  const fs::path fetched = work.Path() / archive.filename();
  const SolutionStores stores(stores_, [this](const std::wstring& text) { ui_.ShowMessage(text); });
  std::vector<fs::path> candidates;
  if (work.Valid() && stores.Fetch(work.Path(), place_.ArchiveName()))
    candidates.push_back(fetched);
  if (Exists(archive)) candidates.push_back(archive);

  bool missing = true;
  std::optional<PrivateFolder> members;
  const SevenZipArchiver unpacker(SevenZipArchiver::FindProgram(place_.binFolder));
  for (const fs::path& candidate : candidates) {
    members.emplace(work.Valid() ? work.Path() : folder);
    const auto unpacked = members->Valid() ? unpacker.Unpack(candidate, members->Path(),
                                                             SolutionMembers::IsMemberName)
                                           : SevenZipResult::Failed;
    if (unpacked != SevenZipResult::Ok) {
      fail();
      continue;
    }
    if (candidate == fetched) fs::rename(fetched, archive, ec);
    missing = false;
    break;
  }
  const fs::path in = missing ? fs::path() : members->Path();
  const bool ct = dataKind == 0;

  if (ct && models.pans) {
    auto& pans = *models.pans;
    pans.BeginDefaultPans();
    // Default curves belong to the installation; a curve without its file keeps empty nodes.
    const fs::path defaults = place_.DefaultPanFolder();
    const fs::path panInfo = defaults / SolutionMembers::kDefaultPanInfo;
    const size_t infoSize = SPanLineData::RecordSizeForFileLength(fs::file_size(panInfo, ec));
    if (const auto bytes = ec ? std::nullopt : ReadRecordFile(panInfo, infoSize)) {
      const size_t size = infoSize;
      for (size_t i = 0; i < bytes->size() / size; ++i) {
        ByteReader reader(At(*bytes, i * size), size);
        const auto record = SPanLineData::Read(reader, size);
        if (!record) break;
        auto nodes =
            ReadPolyDataFile(defaults / SolutionMembers::DefaultPanData(static_cast<int>(i) + 1));
        if (!nodes) {
          nodes = vtkSmartPointer<vtkPolyData>::New();
          nodes->SetPoints(vtkSmartPointer<vtkPoints>::New());
        }
        pans.AppendDefaultPan(*record, nodes);
      }
    }
    const fs::path panData = in / SolutionMembers::kPanData;
    if (!missing && Exists(panData) && Exists(in / SolutionMembers::PanLineNode(0))) {
      const auto length = fs::file_size(panData, ec);
      const size_t size = SPanLineData::RecordSizeForFileLength(ec ? 0 : length);
      bool complete = false;
      auto loaded = ReadKind<SPanLineData>(
          panData, size, [size](ByteReader& r) { return SPanLineData::Read(r, size); },
          SolutionMembers::PanLineNode, complete);
      if (complete) {
        for (const auto& pan : loaded) pans.AppendProjectPan(pan.record, pan.polyData);
      } else {
        fail();
      }
    }
    pans.PansLoaded();
  }

  if (missing) {
    ui_.HideProgress();
    return ct ? SolutionLoadResult::NoArchive : SolutionLoadResult::Loaded;
  }

  if (ct) {
    const fs::path nerveData = in / SolutionMembers::kNerveLineData;
    if (models.nerves && Exists(nerveData) && Exists(in / SolutionMembers::NerveLineNode(0))) {
      bool complete = false;
      auto loaded = ReadKind<SNerveLineData>(nerveData, SNerveLineData::kSize, SNerveLineData::Read,
                                             SolutionMembers::NerveLineNode, complete);
      if (complete) {
        for (const auto& nerve : loaded) {
          vtkSmartPointer<vtkPoints> points = nerve.polyData->GetPoints();
          if (!points) points = vtkSmartPointer<vtkPoints>::New();
          models.nerves->AppendNerve(nerve.record, points);
        }
        models.nerves->NervesLoaded();
      } else {
        fail();
      }
    }
    const fs::path implantData = in / SolutionMembers::kImplantData;
    if (models.implants && Exists(implantData) && Exists(in / SolutionMembers::ImplantNode(0))) {
      bool complete = false;
      // Each implant stands alone (its own record and node): a damaged one is left out and
      // reported, the others of the plan are kept.
      auto loaded = ReadKind<SImplantData>(implantData, SImplantData::kSize, SImplantData::Read,
                                           SolutionMembers::ImplantNode, complete, OnDamage::Skip);
      if (complete || !loaded.empty()) {
        for (const auto& implant : loaded)
          models.implants->AppendImplant(implant.record, implant.polyData);
        models.implants->ImplantsLoaded();
      }
      if (!complete) fail();
    }
    for (int view : kNerveViews) ui_.NotifyNervesChanged(view);
    ui_.NotifyImplantsChanged();

    const fs::path posData = in / SolutionMembers::kPosData;
    if (models.positions && models.positions->HasCtPage() && Exists(posData)) {
      const auto bytes = ReadRecordFile(posData, SPosData::kSize);
      std::vector<SPosData> positions;
      bool complete = bytes.has_value();
      for (size_t i = 0; complete && i < bytes->size() / SPosData::kSize; ++i) {
        ByteReader reader(At(*bytes, i * SPosData::kSize), SPosData::kSize);
        const auto record = SPosData::Read(reader);
        if (record)
          positions.push_back(*record);
        else
          complete = false;
      }
      if (complete) {
        for (const auto& position : positions) models.positions->AppendPosition(position);
      } else {
        fail();
      }
    }
  }

  const fs::path meaData = in / SolutionMembers::kMeaData;
  if (models.measurements && Exists(meaData) && Exists(in / SolutionMembers::MeaNode(0))) {
    if (!LoadMeasurements(meaData, *models.measurements)) fail();
  }

  ui_.HideProgress();
  return SolutionLoadResult::Loaded;
}
