#pragma once
// DCMTK's presentation-state interface cut down to the print path: one presentation state,
// one stored print and one report, loading an image, writing the hardcopy grayscale image and
// the stored print to named files, the film session settings and the film session on the
// printer. Behaviour and log messages are DCMTK's DVInterface's; there is no database index
// and no print job counter, and the calling AE title is the object's own.
#include <dcmtk/config/osconfig.h>

#include <dcmtk/dcmpstat/dvpscf.h>
#include <dcmtk/ofstd/ofcond.h>
#include <dcmtk/ofstd/ofstring.h>
#include <dcmtk/oflog/oflog.h>

#include <array>
#include <string>

class DcmFileFormat;
class DiDisplayFunction;
class DSRDocument;
class DVPresentationState;
class DVPSPrintMessageHandler;
class DVPSStoredPrint;

namespace zect::zpu {

class ZeDVInterface : public DVConfiguration {
 public:
  /// Longest own AE title kept; longer input is cut.
  static constexpr std::size_t kMaxAETitle = 63;

  /// configFile: DCMTK configuration or null. useLog: open the log file the configuration
  /// names (none without one). ownAETitle: the calling AE title; null keeps it empty.
  ZeDVInterface(const char* configFile = nullptr, bool useLog = false,
                const char* ownAETitle = nullptr);
  ~ZeDVInterface() override;
  ZeDVInterface(const ZeDVInterface&) = delete;
  ZeDVInterface& operator=(const ZeDVInterface&) = delete;

  /// Loads an image file into a new presentation state made from the image.
  OFCondition loadImage(const char* imageFile);
  /// Loads a presentation state file and applies it to the image file (null: the current).
  OFCondition loadPState(const char* pstateFile, const char* imageFile = nullptr);
  /// Loads the display presentation LUT that the configuration names lutID.
  OFCondition selectDisplayPresentationLUT(const char* lutID);
  /// Makes newState and image current, deleting what they replace; takes ownership.
  OFCondition exchangeImageAndPState(DVPresentationState* newState, DcmFileFormat* image,
                                     DcmFileFormat* state = nullptr);

  /// Writes 16-bit pixels (12 bits used) as a Hardcopy Grayscale Image and adds an image box
  /// referencing it to the stored print. width and height 1..65535; aspectRatio not 0.
  OFCondition saveHardcopyGrayscaleImage(const char* filename, const void* pixelData,
                                         unsigned long width, unsigned long height,
                                         double aspectRatio, bool explicitVR = true,
                                         const char* instanceUID = nullptr);
  /// Writes the stored print with a new SOP Instance UID (or instanceUID).
  OFCondition saveStoredPrint(const char* filename, bool writeRequestedImageSize,
                              bool explicitVR = true, const char* instanceUID = nullptr);

  // Film session settings sent when the film session is created; null or empty: absent.
  OFCondition setPrinterMediumType(const char* value);
  OFCondition setPrinterFilmDestination(const char* value);
  OFCondition setPrinterFilmSessionLabel(const char* value);
  OFCondition setPrinterPriority(const char* value);
  OFCondition setPrinterOwnerID(const char* value);
  /// 0: absent.
  OFCondition setPrinterNumberOfCopies(unsigned long value);
  const char* getPrinterMediumType() const { return printerMediumType_.c_str(); }
  const char* getPrinterFilmDestination() const { return printerFilmDestination_.c_str(); }
  unsigned long getPrinterNumberOfCopies() const { return printerNumberOfCopies_; }

  /// N-CREATE of the Basic Film Session with the settings above.
  OFCondition printSCUcreateBasicFilmSession(DVPSPrintMessageHandler& printHandler,
                                             bool plutInSession);

  /// Writes text to the log file when one is open.
  void writeLogMessage(OFLogger::LogLevel level, const char* source, const char* text);
  bool logFileOpen() const { return logFileOpen_; }
  /// Number of display functions loaded (GSDF, CIELAB); 0 without a configuration.
  int displayFunctionCount() const;

  DVPSStoredPrint& getPrintHandler() { return *print_; }
  DVPresentationState& getCurrentPState() { return *state_; }
  DSRDocument& getCurrentReport() { return *report_; }
  const char* getOwnAETitle() const { return ownAETitle_.data(); }
  const char* getConfigFileName() const { return configFile_.empty() ? nullptr : configFile_.c_str(); }

 private:
  DVPresentationState* NewPresentationState();
  void OpenLogFile();

  std::string configFile_;
  std::array<char, kMaxAETitle + 1> ownAETitle_{};
  DiDisplayFunction* displayFunction_[2] = {nullptr, nullptr};
  unsigned long minimumPrintBitmapWidth_ = 0;
  unsigned long minimumPrintBitmapHeight_ = 0;
  unsigned long maximumPrintBitmapWidth_ = 0;
  unsigned long maximumPrintBitmapHeight_ = 0;
  unsigned long maximumPreviewImageWidth_ = 0;
  unsigned long maximumPreviewImageHeight_ = 0;

  DVPSStoredPrint* print_ = nullptr;
  DVPresentationState* state_ = nullptr;
  DSRDocument* report_ = nullptr;
  DcmFileFormat* dicomImage_ = nullptr;
  DcmFileFormat* dicomPState_ = nullptr;

  OFString displayCurrentLUTID_;
  OFString printerMediumType_;
  OFString printerFilmDestination_;
  OFString printerFilmSessionLabel_;
  unsigned long printerNumberOfCopies_ = 0;
  OFString printerPriority_;
  OFString printerOwnerID_;

  bool logFileOpen_ = false;
  std::string logAppenderName_;
};

}  // namespace zect::zpu
