/*
 * Turns a folder listing into the reading order of its largest series. Several threads first fill
 * one header entry per listed file; the calling thread then groups the entries by UID, picks a
 * series, tests whether its instance numbers can order it, and sorts by them or keeps the listing
 * order. Entries, paths, loaded files and the returned order share the listing index. The
 * process-wide AccessionNumber is written only in the single-threaded part.
 */
#include "data/SeriesOrder.h"

#include "basics/AppGlobals.h"
#include "data/CZeDcm.h"
#include "data/DcmCodes.h"
#include "data/ParallelItems.h"
#include "data/SeriesReadError.h"
#include "data/vtkZeDirectory.h"
#include "platform/core/Paths.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>

namespace zect::zd {
namespace {

constexpr std::uint32_t kSeriesUid = 0x0020000E;
constexpr std::uint32_t kInstanceNumber = 0x00200013;
constexpr std::uint32_t kAccessionNumber = 0x00080050;
constexpr std::uint32_t kImagePosition = 0x00200032;

// What the ordering needs of one listed entry.
struct EntryHeader {
  // False when the file did not load or its series UID could not be read; the ordering then skips
  // the entry.
  bool good = false;
  std::string uid;
  bool hasInstance = false;
  int instance = -1;
  std::wstring accession;
  float z = -1;
};

// The ordering's fields of a loaded file.
EntryHeader EntryOf(CZeDcm& file) {
  EntryHeader entry;
  char uid[255] = {};
  if (file.GetNarrowString(kSeriesUid, uid, sizeof uid, 0, false, kVrDictionary) != kDcmOk)
    return entry;
  entry.good = true;
  entry.uid = uid;
  std::int32_t instance = 0;
  entry.hasInstance = file.GetInt32(kInstanceNumber, &instance) == kDcmOk;
  entry.instance = instance;
  wchar_t accession[128] = {};
  if (file.GetWideString(kAccessionNumber, accession, 128) == kDcmOk) entry.accession = accession;
  float z = 0;
  // Index 2 is the third value of the position, its z; an unreadable one counts as 0.
  if (file.GetFloat32(kImagePosition, &z, 2) != kDcmOk) z = 0;
  entry.z = z;
  return entry;
}

EntryHeader ReadEntryHeader(CZeDcm& file, const std::wstring& path) {
  if (file.LoadHeader(path.c_str()) != kDcmOk) return {};
  return EntryOf(file);
}

// Loads the file whole into a file object of its own, kept in `kept` when it is an entry of a
// series. A file that does not load whole (a damaged pixel data element) is read up to its
// pixel data as before: it is ordered, and its slice reading reports the damage.
EntryHeader LoadEntry(CZeDcm& headerFile, const std::wstring& path,
                      std::unique_ptr<CZeDcm>& kept) {
  // A new object for each file, because a kept one must outlive this thread's work, while
  // headerFile is reused for the next item.
  auto file = std::make_unique<CZeDcm>();
  if (file->LoadEncoded(path.c_str()) != kDcmOk) return ReadEntryHeader(headerFile, path);
  EntryHeader entry = EntryOf(*file);
  if (entry.good) kept = std::move(file);
  return entry;
}

}  // namespace

std::wstring WithFinalSeparator(std::wstring folder) {
  // An empty folder would become "/", the root, so ReadDicomSeries rejects it before calling this.
  if (folder.empty() || folder.back() != L'/') folder += L'/';
  return folder;
}

int ReadDicomSeries(vtkZeDirectory* lister, const std::wstring& folderIn, std::vector<int>& order,
                    const std::atomic<bool>* cancel, LoadedSeriesFiles* loaded) {
  order.clear();
  if (loaded) loaded->clear();
  if (!lister || folderIn.empty()) return kReadNoLister;
  const int count = static_cast<int>(lister->GetNumberOfFiles());
  if (count < 1) return kReadEmptyFolder;
  const std::wstring folder = WithFinalSeparator(folderIn);

  // Headers are independent: read them on several threads, then decide in listing order.
  std::vector<EntryHeader> entries(static_cast<size_t>(count));
  std::vector<std::wstring> paths(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    paths[static_cast<size_t>(i)] = folder + plat::WidePath(lister->GetFile(i));
  // One slot per listed file, null until filled; sized before the threads start, so each writes
  // its own slot without a lock.
  if (loaded) loaded->resize(static_cast<size_t>(count));
  ForEachItemInParallel(
      count, ReadThreadCount(count), [] { return std::make_unique<CZeDcm>(); },
      [&](std::unique_ptr<CZeDcm>& file, int i) {
        // Items left after a cancel are only skipped, so the entries may be incomplete; the check
        // after the loop discards them.
        if (cancel && cancel->load()) return;
        const std::wstring& path = paths[static_cast<size_t>(i)];
        entries[static_cast<size_t>(i)] =
            loaded ? LoadEntry(*file, path, (*loaded)[static_cast<size_t>(i)])
                   : ReadEntryHeader(*file, path);
      });
  if (cancel && cancel->load()) {
    if (loaded) loaded->clear();
    return kReadCancelled;
  }

  // -1 matches no series index, so skipped entries never reach the order.
  std::vector<int> seriesOf(static_cast<size_t>(count), -1);
  std::vector<int> instanceOf(static_cast<size_t>(count), -1);
  std::vector<float> zOf(static_cast<size_t>(count), -1);
  std::vector<std::string> seriesUids;
  std::vector<int> seriesCounts;
  bool instanceNumbersOn = true;
  for (int i = 0; i < count; ++i) {
    const EntryHeader& entry = entries[static_cast<size_t>(i)];
    if (!entry.good) continue;
    // One readable entry without an instance number, in whichever series, turns the numbers off
    // for the whole listing. That entry still stores its accession number; later ones do not.
    if (instanceNumbersOn) {
      if (entry.hasInstance)
        instanceOf[static_cast<size_t>(i)] = entry.instance;
      else
        instanceNumbersOn = false;
      AccessionNumber = entry.accession;
    }
    zOf[static_cast<size_t>(i)] = entry.z;
    const auto known = std::find(seriesUids.begin(), seriesUids.end(), entry.uid);
    if (known == seriesUids.end()) {
      seriesUids.push_back(entry.uid);
      seriesCounts.push_back(1);
      seriesOf[static_cast<size_t>(i)] = static_cast<int>(seriesUids.size()) - 1;
    } else {
      const auto index = known - seriesUids.begin();
      ++seriesCounts[static_cast<size_t>(index)];
      seriesOf[static_cast<size_t>(i)] = static_cast<int>(index);
    }
  }
  if (seriesCounts.empty()) return kReadOk;  // no DICOM file: an empty order
  // max_element returns the first maximum, so a tie goes to the series listed first: counts 3, 5,
  // 5 choose index 1.
  const int chosen = static_cast<int>(std::max_element(seriesCounts.begin(), seriesCounts.end()) -
                                      seriesCounts.begin());
  if (loaded)
    for (int i = 0; i < count; ++i)
      if (seriesOf[static_cast<size_t>(i)] != chosen) (*loaded)[static_cast<size_t>(i)].reset();

  // The first listed entry takes no part in choosing the direction.
  bool folderOrder = !instanceNumbersOn;
  int examined = 0;
  int instance1 = 0, instance2 = 0, firstInstance = 0;
  float z1 = 0, z2 = 0;
  for (int i = 1; i < count && !folderOrder; ++i) {
    if (seriesOf[static_cast<size_t>(i)] != chosen) continue;
    const int instance = instanceOf[static_cast<size_t>(i)];
    if (examined == 0) {
      instance1 = firstInstance = instance;
      z1 = zOf[static_cast<size_t>(i)];
    } else {
      if (examined == 1) {
        instance2 = instance;
        z2 = zOf[static_cast<size_t>(i)];
      }
      // A number that repeats the first examined one makes the numbers unusable: 4, 5, 4 falls
      // back to listing order. Other repeats pass: 4, 5, 5 is still sorted.
      if (instance == firstInstance) folderOrder = true;
    }
    ++examined;
  }

  if (folderOrder) {
    for (int i = 0; i < count; ++i)
      if (seriesOf[static_cast<size_t>(i)] == chosen) order.push_back(i);
    return kReadOk;
  }
  // ReadDicomSlices puts the first file of the order in the last slice, so this direction makes z
  // rise with the slice index. Instances 1 and 2 at z 10 and 12 sort descending: instance 2 fills
  // the last slice. With z 12 and 10 they sort ascending, and instance 1 does. Fewer than two
  // examined files, or equal z, also give ascending.
  const bool descending =
      examined >= 2 && ((instance1 > instance2 && z1 > z2) || (instance1 < instance2 && z1 < z2));
  std::vector<int> byInstance(static_cast<size_t>(count));
  std::iota(byInstance.begin(), byInstance.end(), 0);
  // Stable, so equal instance numbers keep their listing order. Entries of other series are sorted
  // too and dropped below.
  std::stable_sort(byInstance.begin(), byInstance.end(), [&](int a, int b) {
    const int ia = instanceOf[static_cast<size_t>(a)], ib = instanceOf[static_cast<size_t>(b)];
    return descending ? ia > ib : ia < ib;
  });
  for (int i : byInstance)
    if (seriesOf[static_cast<size_t>(i)] == chosen) order.push_back(i);
  return kReadOk;
}

}  // namespace zect::zd
