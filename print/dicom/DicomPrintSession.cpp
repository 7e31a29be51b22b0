#include "print/dicom/DicomPrintSession.h"

#include <dcmtk/config/osconfig.h>

#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmimgle/dcmimage.h>
#include <dcmtk/dcmnet/cond.h>
#include <dcmtk/dcmnet/dul.h>
#include <dcmtk/dcmpstat/dvpsdef.h>
#include <dcmtk/dcmpstat/dvpshlp.h>
#include <dcmtk/dcmpstat/dvpspr.h>
#include <dcmtk/dcmpstat/dvpssp.h>
#include <dcmtk/dcmpstat/dvpstat.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "platform/core/HeldFolder.h"
#include "print/dicom/PrintConnection.h"
#include "print/dicom/PrintSpoolFolders.h"
#include "print/dicom/ZeDVInterface.h"

using zect::zpu::ZeDVInterface;

namespace {

// The connection settings the spool step works from.
struct PrintTarget {
  std::string hostname;
  std::string description;
  std::string calledAETitle;
  int port = 0;
  long maxPDU = 0;
  bool implicitOnly = false;
  bool supportsPresentationLUT = false;
  bool supportsAnnotation = false;
  bool supports12bit = false;
  bool plutInFilmSession = false;
  bool requiresMatchingLUT = false;
  bool preferSCPLUTRendering = false;
  // Fixed: the film box is always printed, with MONOCHROME2 image boxes.
  bool skipPrinting = false;
  bool printFilmSession = false;
  bool monochrome1 = false;
};

PrintTarget TargetOf(const PrintSettings& s) {
  PrintTarget t;
  t.hostname = s.Hostname;
  t.description = s.Description;
  t.calledAETitle = s.Aec;
  t.port = static_cast<unsigned short>(s.Port);
  t.maxPDU = s.MaxPDU;
  t.implicitOnly = s.ImplicitOnly != 0;
  t.supportsPresentationLUT = s.SupportsPresentationLUT != 0;
  t.supportsAnnotation = s.SupportsAnnotation != 0;
  t.supports12bit = s.Supports12bit != 0;
  t.plutInFilmSession = s.PLUTinFilmSession != 0;
  t.requiresMatchingLUT = s.RequiresMatchingLUT != 0;
  t.preferSCPLUTRendering = s.PreferSCPLUTRendering != 0;
  return t;
}

DVPSFilmOrientation OrientationOf(int value) {
  switch (value) {
    case 0: return DVPSF_portrait;
    case 1: return DVPSF_landscape;
    default: return DVPSF_default;
  }
}

DVPSTrimMode TrimOf(int value) {
  switch (value) {
    case 0: return DVPSH_trim_on;
    case 1: return DVPSH_trim_off;
    default: return DVPSH_default;
  }
}

// Connecting waits in slices of this many seconds, so that a cancel is seen within one
// while an unreachable printer is waited for; all slices together take the time-out.
constexpr int kConnectSliceSeconds = 2;

// A folder of its own for the working files of one job (the film image among them), removed
// with them. It is held while the job runs: the folders of jobs killed midway are removed when
// the next job starts.
class SpoolFolder {
 public:
  SpoolFolder() : folder_(Parent(), print_spool::kPrefix) {}

  bool Ready() const { return !folder_.Path().empty(); }
  std::string HardcopyFile() const { return (folder_.Path() / "PrtHG").string(); }
  std::string StoredPrintFile() const { return (folder_.Path() / "PrtSP").string(); }

 private:
  static std::filesystem::path Parent() {
    print_spool::RemoveAbandoned();
    return print_spool::Parent();
  }
  plat::HeldFolder folder_;
};

// The Requested Resolution ID has two defined terms. The page's own names ("200 DPI") say how
// finely the film was drawn; a conforming printer refuses them, so they are not sent.
const char* RequestedResolutionID(const std::string& id) {
  return id == "STANDARD" || id == "HIGH" ? id.c_str() : "";
}

// Stored print and film session settings in their order; the code of the first that fails.
int ApplyPrintSettings(ZeDVInterface& dvi, const PrintSettings& s) {
  DVPSStoredPrint& sp = dvi.getPrintHandler();
  if (sp.setImageDisplayFormat(1, 1).bad()) return kPrintDisplayFormat;
  if (sp.setFilmSizeID(s.FilmSizeID.c_str()).bad()) return kPrintFilmSize;
  if (sp.setMagnificationType(s.MagnificationType.c_str()).bad())
    return kPrintMagnificationOrResolution;
  if (sp.setResolutionID(RequestedResolutionID(s.ResolutionID)).bad())
    return kPrintMagnificationOrResolution;
  if (sp.setBorderDensity(s.BorderDensity.c_str()).bad()) return kPrintBorderDensity;
  if (sp.setEmtpyImageDensity(s.EmptyImageDensity.c_str()).bad()) return kPrintEmptyImageDensity;
  if (sp.setMaxDensity(s.MaxDensity.c_str()).bad()) return kPrintMaxDensity;
  if (sp.setMinDensity(s.MinDensity.c_str()).bad()) return kPrintMinDensity;
  if (sp.setFilmOrientation(OrientationOf(s.Orientation)).bad()) return kPrintOrientation;
  if (sp.setTrim(TrimOf(s.Trim)).bad()) return kPrintTrim;
  if (sp.setRequestedDecimateCropBehaviour(DVPSI_default).bad()) return kPrintDecimateCrop;
  if (s.Copies != 0 && dvi.setPrinterNumberOfCopies(static_cast<unsigned long>(s.Copies)).bad())
    return kPrintCopies;
  if (dvi.setPrinterMediumType(s.MediumType.c_str()).bad()) return kPrintMediumType;
  if (dvi.setPrinterFilmDestination(s.FilmDestination.c_str()).bad())
    return kPrintFilmDestination;
  return kPrintOk;
}

// The print objects on the printer, in order, each only after the ones before succeeded.
OFCondition SendPrintObjects(ZeDVInterface& dvi, DVPSPrintMessageHandler& handler,
                             const PrintTarget& target, const std::string& hardcopyFile) {
  DVPSStoredPrint& sp = dvi.getPrintHandler();
  OFCondition result = sp.printSCUgetPrinterInstance(handler);
  if (result.good())
    result = sp.printSCUpreparePresentationLUT(handler, OFTrue, target.preferSCPLUTRendering,
                                               target.supports12bit);
  if (result.good()) result = dvi.printSCUcreateBasicFilmSession(handler, target.plutInFilmSession);
  if (result.good()) result = sp.printSCUcreateBasicFilmBox(handler, target.plutInFilmSession);
  for (size_t box = 0; result.good() && box < sp.getNumberOfImages(); ++box) {
    DicomImage image(hardcopyFile.c_str());
    if (image.getStatus() != EIS_Normal)
      result = EC_IllegalCall;
    else
      result = sp.printSCUsetBasicImageBox(handler, box, image, target.monochrome1);
  }
  for (size_t box = 0; result.good() && box < sp.getNumberOfAnnotations(); ++box)
    result = sp.printSCUsetBasicAnnotationBox(handler, box);
  if (result.good() && !target.skipPrinting)
    result = target.printFilmSession ? sp.printSCUprintBasicFilmSession(handler)
                                     : sp.printSCUprintBasicFilmBox(handler);
  if (result.good()) result = sp.printSCUdelete(handler);
  return result;
}

// Opens the association, trying the connection again while it only ran out of its slice.
OFCondition Negotiate(DVPSPrintMessageHandler& handler, CancellableTransport& transport,
                      ZeDVInterface& dvi, const PrintTarget& target, DicomPrintCancel& cancel) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::seconds(kDicomPrintTimeoutSeconds);
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::seconds>(end - Clock::now()).count();
    if (cancel.Cancelled() || left <= 0) return EC_IllegalCall;
    const int slice = static_cast<int>(std::min<long long>(left, kConnectSliceSeconds));
    dcmConnectionTimeout.set(slice);
    const Clock::time_point start = Clock::now();
    const OFCondition result = handler.negotiateAssociation(
        &transport, dvi.getOwnAETitle(), target.calledAETitle.c_str(), target.hostname.c_str(),
        target.port, target.maxPDU, target.supportsPresentationLUT, target.supportsAnnotation,
        target.implicitOnly);
    // A refused or unknown host fails at once; only a wait that took its slice is repeated.
    const bool connectFailed = result.module() == OFM_dcmnet && result.code() == DULC_TCPINITERROR;
    if (!connectFailed ||
        Clock::now() - start < std::chrono::seconds(slice) - std::chrono::milliseconds(300))
      return result;
  }
}

int Spool(ZeDVInterface& dvi, const PrintTarget& target, const SpoolFolder& folder,
          DicomPrintCancel& cancel) {
  DcmFileFormat* storedPrint = nullptr;
  OFCondition result = DVPSHelper::loadFileFormat(folder.StoredPrintFile().c_str(), storedPrint);
  std::unique_ptr<DcmFileFormat> owned(storedPrint);
  DcmDataset* dataset = storedPrint ? storedPrint->getDataset() : nullptr;
  if (result.good()) result = dataset ? dvi.getPrintHandler().read(*dataset) : EC_IllegalCall;
  if (result.bad()) return kPrintSpool;

  // A printer that stops answering must end the job instead of holding it for ever.
  CancellableTransport transport(cancel);  // outlives the association
  DVPSPrintMessageHandler handler;
  handler.setTimeout(DIMSE_NONBLOCKING, kDicomPrintTimeoutSeconds);
  result = Negotiate(handler, transport, dvi, target, cancel);
  if (result.bad()) return kPrintSpool;
  result = cancel.Cancelled() ? EC_IllegalCall
                              : SendPrintObjects(dvi, handler, target, folder.HardcopyFile());
  // The first failure stands; a failed release fails a job that went well so far.
  const OFCondition released = handler.releaseAssociation();
  return result.good() && released.good() ? kPrintOk : kPrintSpool;
}

int RunPrintClient(const std::string& imageFile, const PrintSettings& settings,
                   DicomPrintCancel& cancel) {
  const PrintTarget target = TargetOf(settings);
  ZeDVInterface dvi(nullptr, false, settings.Aet.c_str());
  if (const int code = ApplyPrintSettings(dvi, settings); code != kPrintOk) return code;

  if (dvi.loadImage(imageFile.c_str()).bad()) return kPrintLoadImage;
  DVPresentationState& state = dvi.getCurrentPState();
  const unsigned long bitmapSize = state.getPrintBitmapSize();
  std::unique_ptr<char[]> bitmap(new (std::nothrow) char[bitmapSize]);
  if (!bitmap) return kPrintNoMemory;
  unsigned long width = 0;
  unsigned long height = 0;
  if (state.getPrintBitmapWidthHeight(width, height).bad()) return kPrintBitmapSize;
  if (state.getPrintBitmap(bitmap.get(), bitmapSize, OFFalse).bad()) return kPrintRender;

  SpoolFolder folder;
  if (!folder.Ready()) return kPrintWriteHardcopy;
  if (dvi.saveHardcopyGrayscaleImage(folder.HardcopyFile().c_str(), bitmap.get(), width, height,
                                     state.getPrintBitmapPixelAspectRatio(), true)
          .bad())
    return kPrintWriteHardcopy;
  bitmap.reset();
  if (dvi.saveStoredPrint(folder.StoredPrintFile().c_str(), !settings.FilmSizeID.empty(), true)
          .bad())
    return kPrintWriteStoredPrint;
  return cancel.Cancelled() ? kPrintSpool : Spool(dvi, target, folder, cancel);
}

}  // namespace

int RunDicomPrintSession(const char* path, const PrintSettings* settings,
                         DicomPrintCancel* cancel) {
  // The client keeps no log: DCMTK's print messages would only reach the console.
  static const bool quiet = [] {
    DCM_dcmpstatLogger.setLogLevel(OFLogger::ERROR_LOG_LEVEL);
    return true;
  }();
  (void)quiet;
  struct stat info {};
  if (!settings || !path || !*path || stat(path, &info) != 0) return kPrintNoFile;
  const PrintSettings copy = *settings;
  DicomPrintCancel never;
  return RunPrintClient(path, copy, cancel ? *cancel : never);
}
