#pragma once
// The DICOM film print client (Basic Grayscale Print Management SCU): renders a DICOM image
// file through a presentation state into a hardcopy grayscale image, builds a stored print
// of one image box around it and prints it on a DICOM printer over one association.
// Headless; runs on the film page's print worker. Two calls must not overlap.
#include <sys/socket.h>

#include <mutex>
#include <string>

/// The one DICOM print job: the chosen printer's settings and the data kind's film size and
/// resolution. Strings are narrow text; an empty one leaves the value out.
struct PrintSettings {
  std::string Description;  ///< not sent
  std::string Hostname;
  std::string Aec;  ///< the printer's (called) AE title
  std::string Aet;  ///< our own (calling) AE title; the first 63 characters are used
  std::string MediumType;
  std::string FilmSizeID;  ///< non-empty: the stored print also records the requested image size
  std::string FilmDestination;
  std::string ResolutionID;  ///< sent only as STANDARD or HIGH (the defined terms)
  std::string MagnificationType;
  std::string SmoothingType;  ///< not sent
  std::string MinDensity;
  std::string MaxDensity;
  std::string BorderDensity;
  std::string EmptyImageDensity;
  int Port = 0;  ///< TCP port, used as a 16-bit value
  int MaxPDU = 0;
  int ImplicitOnly = 0;  ///< propose only implicit VR little endian
  int Copies = 0;        ///< 0: the printer's default
  int Orientation = 0;   ///< 0 portrait, 1 landscape, 2 the printer's default
  int Trim = 0;          ///< 0 on, 1 off, 2 the printer's default
  int SupportsPresentationLUT = 0;
  int SupportsAnnotation = 0;
  int Supports12bit = 0;
  int PLUTinFilmSession = 0;
  int RequiresMatchingLUT = 0;  ///< not used: a matching LUT is always prepared
  int PreferSCPLUTRendering = 0;
};

/// Result codes of PrintDicomFile: the step that failed.
enum DicomPrintResult : int {
  kPrintOk = 0,
  kPrintNoFile = 3,               ///< no settings, no path, or no file at the path
  kPrintDisplayFormat = 16,       ///< image display format "STANDARD\1,1"
  kPrintFilmSize = 17,
  kPrintMagnificationOrResolution = 12,
  kPrintBorderDensity = 22,
  kPrintEmptyImageDensity = 23,
  kPrintMaxDensity = 24,
  kPrintMinDensity = 25,
  kPrintOrientation = 26,
  kPrintTrim = 27,
  kPrintDecimateCrop = 28,
  kPrintCopies = 31,
  kPrintMediumType = 32,
  kPrintFilmDestination = 33,
  kPrintLoadImage = 49,        ///< the file is no image the presentation state can load
  kPrintNoMemory = 58,         ///< no memory for the print bitmap
  kPrintBitmapSize = 53,
  kPrintRender = 54,
  kPrintWriteHardcopy = 55,    ///< writing "PrtHG" (or making its private folder)
  kPrintWriteStoredPrint = 56, ///< writing "PrtSP"
  kPrintSpool = 57,            ///< association, print objects or printing failed
  kPrintModuleMissing = 59,    ///< the DICOM print module could not be loaded
};

/// Seconds allowed for connecting to the printer and for each of its replies.
constexpr int kDicomPrintTimeoutSeconds = 30;

/// Stops a running print from another thread: Cancel shuts the job's connection down at once
/// (a reply waited for ends), and the job does no further step; it returns kPrintSpool. The
/// print client attaches its connection while it is open. Shared by the program and the
/// print module, so everything is inline.
class DicomPrintCancel {
 public:
  void Cancel() {
    const std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
    if (socket_ >= 0) ::shutdown(socket_, SHUT_RDWR);
  }
  bool Cancelled() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return cancelled_;
  }
  /// The client's open connection; it is closed only after Detach.
  void Attach(int socket) {
    const std::lock_guard<std::mutex> lock(mutex_);
    socket_ = socket;
    if (cancelled_) ::shutdown(socket, SHUT_RDWR);
  }
  void Detach(int socket) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (socket_ == socket) socket_ = -1;
  }

 private:
  mutable std::mutex mutex_;
  bool cancelled_ = false;
  int socket_ = -1;
};

/// Prints the DICOM image file at path with the settings (copied at entry). The working
/// files "PrtHG" and "PrtSP" go to a private temporary folder that is removed afterwards.
/// Returns a DicomPrintResult code. cancel (none: the job runs to its end or its time-outs)
/// may stop it from another thread. Runs in the DICOM print module (DicomPrintModule.h),
/// loaded by the first call.
[[nodiscard]] int PrintDicomFile(const char* path, const PrintSettings* settings,
                                 DicomPrintCancel* cancel = nullptr);
