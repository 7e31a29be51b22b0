// Printing a 14 x 17 in film at 200 DPI (2800 x 3400) holding 20 phantom slices on Debian's
// dcmprscp, inside a network namespace of this process's own:
//   _Ours:        the film page's DICOM film file, then PrintDicomFile;
//   _DVInterface: the same film file, then DCMTK's DVInterface as dcmpsprt and dcmprscu use
//                 it: render, hardcopy image and stored print into its database, then the
//                 stored print spooled over one association.
// Each iteration writes the film and prints it once; one untimed job by each path comes first.
#include <benchmark/benchmark.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmimgle/dcmimage.h>
#include <dcmtk/dcmnet/dul.h>
#include <dcmtk/dcmpstat/dviface.h>
#include <dcmtk/dcmpstat/dvpshlp.h>
#include <dcmtk/dcmpstat/dvpspr.h>
#include <dcmtk/dcmpstat/dvpssp.h>
#include <dcmtk/dcmpstat/dvpstat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "print/DicomPrintClient.h"
#include "print/DicomPrintModule.h"
#include "print/FilmPage.h"
#include "support/DicomPrintPeer.h"
#include "support/PrivateNetwork.h"
#include "support/ScratchFolder.h"
#include "tools/PhantomModel.h"

namespace fs = std::filesystem;

namespace {

std::string networkRefusal;
const bool privateNetwork = EnterPrivateNetwork(&networkRefusal);
// The program finds the module beside it; here it is the build tree's.
const bool moduleNamed = (UseDicomPrintModuleForTests(TOLVANE_DICOM_PRINT_MODULE), true);

constexpr int kSlice = 512;

struct Rig {
  Rig() {
    ok = privateNetwork && peer.Start();
    if (!ok) {
      failure = "no peer: " + networkRefusal;
      return;
    }
    film = (scratch.Path() / "film.dcm").string();
    // 20 axial slices of the demo phantom in a 5 X 4 layout.
    const PhantomGrid grid{kSlice, kSlice, 400, 0.25};
    const PhantomModel model(grid, 1);
    ok = page.CreatePage(2800, 3400, 200, 540, 720) && page.ApplyGridLayout(4, 5, false);
    std::vector<std::int16_t> pixels(static_cast<std::size_t>(kSlice) * kSlice);
    for (int i = 0; ok && i < 20; ++i) {
      model.FillAxialSlice(100 + i * 10, pixels.data());
      ok = page.SelectCell(static_cast<std::size_t>(i)) &&
           page.PlaceImageInSelectedCell(FilmImageItem(pixels.data(), 4000, 1000, kSlice, kSlice));
    }
    settings.Hostname = "127.0.0.1";
    settings.Aec = peer.Settings().aeTitle;
    settings.Aet = "TOLVANE";
    settings.Port = peer.Settings().port;
    settings.MaxPDU = 32768;
    settings.FilmSizeID = "14INX17IN";
    settings.MediumType = "BLUE FILM";
    settings.SupportsPresentationLUT = 1;
    settings.Supports12bit = 1;
    WriteBaselineConfig();
  }

  void WriteBaselineConfig() {
    fs::create_directories(scratch.Path() / "db");
    dvConfig = (scratch.Path() / "scu.cfg").string();
    std::ofstream out(dvConfig);
    out << "[[GENERAL]]\n[DATABASE]\nDirectory = " << (scratch.Path() / "db").string()
        << "\n[NETWORK]\naetitle = TOLVANE\n[[COMMUNICATION]]\n[PEER]\nType = PRINTER\n"
        << "Aetitle = " << settings.Aec << "\nHostname = 127.0.0.1\nPort = " << settings.Port
        << "\nMaxPDU = 32768\nImplicitOnly = false\nDisableNewVRs = false\n"
           "SupportsPresentationLUT = true\nSupports12Bit = true\nDisplayFormat = 1,1\n"
           "FilmSizeID = 14INX17IN\nMediumType = BLUE FILM\n";
  }

  ScratchFolder scratch{"tolvane-bench-print"};
  DicomPrintPeer peer;
  FilmPage page;
  PrintSettings settings;
  std::string film, dvConfig;
  std::string failure = "film page not made";
  bool ok = false;
};

// What dcmprscu does with one stored print of the database.
OFCondition SpoolStoredPrint(DVInterface& dvi, const char* file, const PrintSettings& s) {
  DcmFileFormat* format = nullptr;
  OFCondition result = DVPSHelper::loadFileFormat(file, format);
  std::unique_ptr<DcmFileFormat> owned(format);
  DVPSStoredPrint& sp = dvi.getPrintHandler();
  if (result.good()) result = sp.read(*format->getDataset());
  if (result.bad()) return result;
  DVPSPrintMessageHandler handler;
  result = handler.negotiateAssociation(nullptr, dvi.getNetworkAETitle(), s.Aec.c_str(),
                                        s.Hostname.c_str(), s.Port, s.MaxPDU, OFTrue, OFFalse,
                                        OFFalse);
  if (result.bad()) return result;
  result = sp.printSCUgetPrinterInstance(handler);
  if (result.good()) result = sp.printSCUpreparePresentationLUT(handler, OFTrue, OFFalse, OFTrue);
  if (result.good()) result = dvi.printSCUcreateBasicFilmSession(handler, OFFalse);
  if (result.good()) result = sp.printSCUcreateBasicFilmBox(handler, OFFalse);
  for (size_t i = 0; result.good() && i < sp.getNumberOfImages(); ++i) {
    const char *study = nullptr, *series = nullptr, *instance = nullptr;
    result = sp.getImageReference(i, study, series, instance);
    if (result.bad()) break;
    const char* name = dvi.getFilename(study, series, instance);
    const std::string imageFile = name ? name : "";
    dvi.releaseDatabase();
    DicomImage image(imageFile.c_str());
    result = image.getStatus() == EIS_Normal ? sp.printSCUsetBasicImageBox(handler, i, image)
                                             : EC_IllegalCall;
  }
  if (result.good()) result = sp.printSCUprintBasicFilmBox(handler);
  if (result.good()) result = sp.printSCUdelete(handler);
  handler.releaseAssociation();
  return result;
}

int PrintWithDVInterface(const Rig& rig) {
  DVInterface dvi(rig.dvConfig.c_str());
  if (dvi.getPrintHandler().setFilmSizeID(rig.settings.FilmSizeID.c_str()).bad()) return 1;
  dvi.setPrinterMediumType(rig.settings.MediumType.c_str());
  if (dvi.loadImage(rig.film.c_str()).bad()) return 2;
  DVPresentationState& state = dvi.getCurrentPState();
  const unsigned long size = state.getPrintBitmapSize();
  std::vector<char> bitmap(size);
  unsigned long width = 0, height = 0;
  if (state.getPrintBitmapWidthHeight(width, height).bad() ||
      state.getPrintBitmap(bitmap.data(), size, OFFalse).bad())
    return 3;
  if (dvi.saveHardcopyGrayscaleImage(bitmap.data(), width, height,
                                     state.getPrintBitmapPixelAspectRatio()).bad())
    return 4;
  // The stored print as a file the spooler reads back (dcmpsprt files it in the database).
  const std::string stored = (fs::path(rig.dvConfig).parent_path() / "stored.dcm").string();
  if (dvi.saveStoredPrint(stored.c_str(), OFTrue, OFTrue).bad()) return 5;
  return SpoolStoredPrint(dvi, stored.c_str(), rig.settings).good() ? 0 : 6;
}

// Every iteration writes a new film, not one into the last iteration's file.
bool WriteNewFilm(Rig& rig) {
  std::error_code error;
  fs::remove(rig.film, error);
  return rig.page.WriteFilmDicom(fs::path(rig.film).wstring());
}

// The first job of the process loads the print module and DCMTK's libraries and data
// dictionary, opens the peer's database and first touches the memory of film-sized buffers;
// untimed, that would fall on whichever benchmark runs first. One untimed job by each path.
Rig& TheRig() {
  static Rig rig;
  static const bool warm = [] {
    if (!rig.ok) return false;
    const bool ours = WriteNewFilm(rig) && PrintDicomFile(rig.film.c_str(), &rig.settings) == 0;
    const bool baseline = WriteNewFilm(rig) && PrintWithDVInterface(rig) == 0;
    return ours && baseline;
  }();
  if (rig.ok && !warm) {
    rig.ok = false;
    rig.failure = "the untimed first print failed";
  }
  return rig;
}

void BM_DicomPrint_Ours(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.ok) return state.SkipWithError(rig.failure.c_str());
  for (auto _ : state) {
    if (!WriteNewFilm(rig)) return state.SkipWithError("film not written");
    if (PrintDicomFile(rig.film.c_str(), &rig.settings) != 0)
      return state.SkipWithError("print failed");
  }
}

void BM_DicomPrint_DVInterface(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.ok) return state.SkipWithError(rig.failure.c_str());
  for (auto _ : state) {
    if (!WriteNewFilm(rig)) return state.SkipWithError("film not written");
    if (const int code = PrintWithDVInterface(rig); code != 0)
      return state.SkipWithError(("DVInterface print failed at step " + std::to_string(code)).c_str());
  }
}

}  // namespace

BENCHMARK(BM_DicomPrint_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DicomPrint_DVInterface)->Unit(benchmark::kMillisecond)->UseRealTime();
