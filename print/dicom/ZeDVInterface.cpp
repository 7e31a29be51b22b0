/*
 * Keeps one presentation state, the image it is attached to and one stored print, and turns them
 * into the files and the film session of a print job. A load builds its new state and file aside
 * and swaps them in through exchangeImageAndPState only once they fit together, so a failed load
 * leaves the current ones in place. Printing needs an order: loadImage, then
 * saveHardcopyGrayscaleImage, which also adds the image box to the stored print, then
 * saveStoredPrint, which writes that box out. The printer setters only keep values until
 * printSCUcreateBasicFilmSession sends them.
 */
#include "print/dicom/ZeDVInterface.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmdata/dcvrcs.h>
#include <dcmtk/dcmdata/dcvris.h>
#include <dcmtk/dcmdata/dcvrlo.h>
#include <dcmtk/dcmdata/dcvrsh.h>
#include <dcmtk/dcmdata/dcpxitem.h>
#include <dcmtk/dcmimgle/diciefn.h>
#include <dcmtk/dcmimgle/digsdfn.h>
#include <dcmtk/dcmpstat/dvpsdef.h>
#include <dcmtk/dcmpstat/dvpshlp.h>
#include <dcmtk/dcmpstat/dvpspr.h>
#include <dcmtk/dcmpstat/dvpssp.h>
#include <dcmtk/dcmpstat/dvpstat.h>
#include <dcmtk/dcmsr/dsrdoc.h>
#include <dcmtk/oflog/fileap.h>
#include <dcmtk/oflog/layout.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace zect::zpu {

namespace {

constexpr int kGsdf = 0;
constexpr int kCielab = 1;
constexpr const char* kLogfileLogger = "dcmtk.dcmpstat.logfile";

// Null and empty text both leave the field empty, which later keeps the attribute out of the film
// session. The value itself is not checked, so the result is EC_Normal whatever it holds.
OFCondition AssignText(OFString& field, const char* value) {
  field = value ? value : "";
  return EC_Normal;
}

// Takes element over: an inserted one belongs to dataset, and one whose value putString refuses is
// deleted here. The caller must not use or delete it afterwards.
OFCondition PutSessionText(DcmDataset& dataset, DcmElement* element, const OFString& value) {
  OFCondition result = element->putString(value.c_str());
  if (result.good()) return dataset.insert(element, OFTrue);
  delete element;
  return result;
}

}  // namespace

// Reads the configuration into the object in the order its parts need: display functions and
// bitmap limits first, since NewPresentationState passes them on, then the stored print, the state
// and the report, and the log last.
ZeDVInterface::ZeDVInterface(const char* configFile, bool useLog, const char* ownAETitle)
    : DVConfiguration(configFile) {
  if (configFile) configFile_ = configFile;
  if (ownAETitle) std::strncpy(ownAETitle_.data(), ownAETitle, kMaxAETitle);

  // Display functions only on low-cost systems, as the configuration says.
  if (!getGUIConfigEntryBool(L2_HIGHRESOLUTIONGRAPHICS, OFFalse)) {
    const char* monitorFile = getMonitorCharacteristicsFile();
    if (monitorFile && std::strlen(monitorFile) > 0) {
      auto* gsdf = new DiGSDFunction(monitorFile);
      // CIELAB is tried only when the monitor file gave a valid GSDF, so the second slot is not
      // filled without the first.
      if (gsdf->isValid()) {
        displayFunction_[kGsdf] = gsdf;
        auto* cielab = new DiCIELABFunction(monitorFile);
        if (cielab->isValid())
          displayFunction_[kCielab] = cielab;
        else
          delete cielab;
      } else {
        delete gsdf;
        DCMPSTAT_WARN("Unable to load monitor characterics file '" << monitorFile
                                                                   << "', ignoring");
      }
    }
  }

  minimumPrintBitmapWidth_ = getMinPrintResolutionX();
  minimumPrintBitmapHeight_ = getMinPrintResolutionY();
  maximumPrintBitmapWidth_ = getMaxPrintResolutionX();
  maximumPrintBitmapHeight_ = getMaxPrintResolutionY();
  maximumPreviewImageWidth_ = getMaxPreviewResolutionX();
  maximumPreviewImageHeight_ = getMaxPreviewResolutionY();

  print_ = new DVPSStoredPrint(getDefaultPrintIllumination(), getDefaultPrintReflection(),
                               getOwnAETitle());
  state_ = NewPresentationState();
  report_ = new DSRDocument();

  if (useLog) OpenLogFile();
  DCMPSTAT_LOGFILE(
      "---------------------------\n--- Application started ---\n---------------------------");
}

// The state goes before the image and the display functions: it was attached without owning the
// image and was given pointers to the functions, so both must outlast it.
ZeDVInterface::~ZeDVInterface() {
  DCMPSTAT_INFO("Application terminated");
  delete print_;
  delete state_;
  delete report_;
  delete dicomImage_;
  delete dicomPState_;
  for (DiDisplayFunction* function : displayFunction_) delete function;
  if (logFileOpen_) {
    dcmtk::log4cplus::Logger::getInstance(kLogfileLogger).removeAppender(logAppenderName_.c_str());
  }
}

// With no log file named in the configuration this returns before logFileOpen_ is set, and
// writeLogMessage then drops its messages.
void ZeDVInterface::OpenLogFile() {
  const char* fileName = getLogFile();
  if (!fileName) return;
  OFString path;
  if (const char* folder = getLogFolder()) {
    path = folder;
    path += PATH_SEPARATOR;
  }
  path += fileName;
  // Each object adds its own appender and takes it away again, so objects made one after
  // another do not pile appenders onto the shared logger.
  static std::atomic<unsigned> serial{0};
  logAppenderName_ = "zedvinterface-" + std::to_string(serial++);
  OFunique_ptr<dcmtk::log4cplus::Layout> layout(
      new dcmtk::log4cplus::PatternLayout("%D, Level %p, Module DCMPSTAT%n%m%n"));
  dcmtk::log4cplus::SharedAppenderPtr appender(
      new dcmtk::log4cplus::FileAppender(path, STD_NAMESPACE ios::app));
  // The destructor finds the appender by this name, so it must be set.
  appender->setName(logAppenderName_.c_str());
  appender->setLayout(OFmove(layout));
  dcmtk::log4cplus::Logger log = dcmtk::log4cplus::Logger::getInstance(kLogfileLogger);
  log.addAppender(appender);
  // The level belongs to the shared logger, so the object that opened its log last sets it for the
  // others too.
  log.setLogLevel(getLogLevel());
  logFileOpen_ = true;
}

void ZeDVInterface::writeLogMessage(OFLogger::LogLevel level, const char* source,
                                    const char* text) {
  if (!logFileOpen_ || !text) return;
  OFLogger log(dcmtk::log4cplus::Logger::getInstance(kLogfileLogger));
  // A level that is switched off ends here, before the text is put together; forcedLog below does
  // not ask again.
  if (!log.isEnabledFor(level)) return;
  OFString message;
  if (source) {
    message = source;
    message += ": ";
  }
  message += text;
  log.forcedLog(level, message, __FILE__, __LINE__);
}

int ZeDVInterface::displayFunctionCount() const {
  return (displayFunction_[kGsdf] ? 1 : 0) + (displayFunction_[kCielab] ? 1 : 0);
}

DVPresentationState* ZeDVInterface::NewPresentationState() {
  return new DVPresentationState(displayFunction_, minimumPrintBitmapWidth_,
                                 minimumPrintBitmapHeight_, maximumPrintBitmapWidth_,
                                 maximumPrintBitmapHeight_, maximumPreviewImageWidth_,
                                 maximumPreviewImageHeight_);
}

// Makes the state from the image's own attributes instead of reading one from a file. newState and
// image stay local until the exchange, so a failure before it deletes both and leaves the loaded
// pair untouched.
OFCondition ZeDVInterface::loadImage(const char* imageFile) {
  DVPresentationState* newState = NewPresentationState();
  DcmFileFormat* image = nullptr;
  OFCondition status = DVPSHelper::loadFileFormat(imageFile, image);
  if (status == EC_Normal) {
    if (image) {
      if (DcmDataset* dataset = image->getDataset()) {
        status = newState->createFromImage(*dataset);
        // OFFalse leaves the image with this object; owned by the state as well, it would be
        // deleted twice.
        if (status == EC_Normal) status = newState->attachImage(image, OFFalse);
        if (status == EC_Normal) exchangeImageAndPState(newState, image);
      } else {
        status = EC_CorruptedData;
      }
    } else {
      status = EC_IllegalCall;
    }
    if (status != EC_Normal)
      DCMPSTAT_LOGFILE("Load image from file failed: invalid data structures");
  } else {
    DCMPSTAT_LOGFILE("Load image from file failed: could not read fileformat");
  }
  if (status != EC_Normal) {
    delete newState;
    delete image;
  }
  return status;
}

OFCondition ZeDVInterface::loadPState(const char* pstateFile, const char* imageFile) {
  DVPresentationState* newState = NewPresentationState();
  DcmFileFormat* pstate = nullptr;
  DcmFileFormat* image = dicomImage_;  // no image file: keep the current image
  OFCondition status = DVPSHelper::loadFileFormat(pstateFile, pstate);
  if (status == EC_Normal) {
    // A null imageFile skips the second load and leaves status at EC_Normal; when no image is
    // loaded either, image is null and the inner test ends in EC_IllegalCall.
    if (!imageFile || (status = DVPSHelper::loadFileFormat(imageFile, image)) == EC_Normal) {
      if (pstate && image) {
        if (DcmDataset* dataset = pstate->getDataset()) {
          status = newState->read(*dataset);
          if (status == EC_Normal) status = newState->attachImage(image, OFFalse);
          if (status == EC_Normal) exchangeImageAndPState(newState, image, pstate);
        } else {
          status = EC_CorruptedData;
        }
      } else {
        status = EC_IllegalCall;
      }
      if (status != EC_Normal)
        DCMPSTAT_LOGFILE("Load presentation state from file failed: invalid data structures");
    } else {
      DCMPSTAT_LOGFILE("Load presentation state from file failed: could not load image");
    }
  } else {
    DCMPSTAT_LOGFILE("Load presentation state from file failed: could not read fileformat");
  }
  if (status != EC_Normal) {
    delete newState;
    // The current image is still attached to state_ after a failure, so only a newly read one may
    // go.
    if (image != dicomImage_) delete image;
    delete pstate;
  }
  return status;
}

// lutID names an entry of the configuration, whose file is looked for in the LUT folder and its
// table put into the current state.
OFCondition ZeDVInterface::selectDisplayPresentationLUT(const char* lutID) {
  OFCondition result = EC_IllegalCall;
  if (!lutID || !state_) return result;
  const char* lutFile = getLUTFilename(lutID);
  if (!lutFile) {
    DCMPSTAT_LOGFILE("Load display presentation LUT from file: not specified in config file");
    return result;
  }
  OFString fileName = getLUTFolder();
  fileName += PATH_SEPARATOR;
  fileName += lutFile;
  DcmFileFormat* fileFormat = nullptr;
  result = DVPSHelper::loadFileFormat(fileName.c_str(), fileFormat);
  if (result == EC_Normal) {
    if (fileFormat) {
      DcmDataset* dataset = fileFormat->getDataset();
      result = dataset ? state_->setPresentationLookupTable(*dataset) : EC_IllegalCall;
      // The id is cleared when the state refuses the table, but stays as it was when the
      // configuration names no file or the file could not be read.
      if (result == EC_Normal)
        displayCurrentLUTID_ = lutID;
      else
        displayCurrentLUTID_.clear();
    } else {
      result = EC_IllegalCall;
    }
    if (result != EC_Normal)
      DCMPSTAT_LOGFILE("Load display presentation LUT from file: invalid data structures");
  } else {
    DCMPSTAT_LOGFILE("Load display presentation LUT from file: could not read fileformat");
  }
  delete fileFormat;
  return result;
}

// Takes ownership of the objects passed in and deletes those they replace. The caller must have
// attached newState to image beforehand; that is not checked here.
OFCondition ZeDVInterface::exchangeImageAndPState(DVPresentationState* newState,
                                                  DcmFileFormat* image, DcmFileFormat* state) {
  if (!newState || !image) return EC_IllegalCall;
  // The old state goes with the file it was read from, and before the old image it is attached to.
  if (state_ != newState) {
    delete state_;
    delete dicomPState_;
    state_ = newState;
    dicomPState_ = state;
  }
  // loadPState without an image file passes the current image again, and this test keeps it from
  // being deleted under the new state.
  if (dicomImage_ != image) {
    delete dicomImage_;
    dicomImage_ = image;
  }
  return EC_Normal;
}

// pixelData must hold width * height Uint16 values, row after row, with samples in the low 12 bits
// to match the BitsStored and HighBit written below.
OFCondition ZeDVInterface::saveHardcopyGrayscaleImage(const char* filename, const void* pixelData,
                                                      unsigned long width, unsigned long height,
                                                      double aspectRatio, bool explicitVR,
                                                      const char* instanceUID) {
  if (!state_ || !print_) return EC_IllegalCall;
  // Rows and Columns are 16-bit elements: a width of 65536 would be written as 0 by the casts
  // below.
  if (width < 1 || width > 0xFFFF || height < 1 || height > 0xFFFF) return EC_IllegalCall;
  if (!pixelData || !filename || aspectRatio == 0.0) return EC_IllegalCall;

  DcmFileFormat fileFormat;
  DcmDataset* dataset = fileFormat.getDataset();
  char newUID[70];
  OFString text;
  OFCondition status = state_->writeHardcopyImageAttributes(*dataset);
  if (status == EC_Normal) status = print_->writeHardcopyImageAttributes(*dataset);
  // Does nothing once status is bad, so the calls below need no checks of their own and the first
  // error is the one returned.
  auto put = [&](const DcmTagKey& tag, const char* value) {
    if (status == EC_Normal) status = DVPSHelper::putStringValue(dataset, tag, value);
  };
  auto put16 = [&](const DcmTagKey& tag, Uint16 value) {
    if (status == EC_Normal) status = DVPSHelper::putUint16Value(dataset, tag, value);
  };
  put(DCM_RETIRED_HardcopyDeviceManufacturer, "OFFIS");
  put(DCM_RETIRED_HardcopyDeviceSoftwareVersion, OFFIS_DTK_IMPLEMENTATION_VERSION_NAME);
  put(DCM_InstanceNumber, nullptr);
  put(DCM_PatientOrientation, nullptr);
  put(DCM_ImageType, "DERIVED\\SECONDARY");
  put(DCM_DerivationDescription, "Hardcopy rendered using Presentation State");
  put(DCM_SOPClassUID, UID_RETIRED_HardcopyGrayscaleImageStorage);
  dcmGenerateUniqueIdentifier(newUID);
  // Kept in a string because newUID is reused for the aspect ratio, while this UID is needed again
  // for the image box.
  const OFString sopInstanceUID = instanceUID ? instanceUID : newUID;
  put(DCM_SOPInstanceUID, sopInstanceUID.c_str());
  DVPSHelper::currentDate(text);
  put(DCM_InstanceCreationDate, text.c_str());
  DVPSHelper::currentTime(text);
  put(DCM_InstanceCreationTime, text.c_str());
  if (const char* characterSet = state_->getCharsetString())
    put(DCM_SpecificCharacterSet, characterSet);
  put(DCM_PhotometricInterpretation, "MONOCHROME2");
  put16(DCM_SamplesPerPixel, 1);
  put16(DCM_Rows, static_cast<Uint16>(height));
  put16(DCM_Columns, static_cast<Uint16>(width));
  put16(DCM_BitsAllocated, 16);
  put16(DCM_BitsStored, 12);
  put16(DCM_HighBit, 11);
  put16(DCM_PixelRepresentation, 0);
  if (status == EC_Normal && aspectRatio != 1.0) {
    // A ratio of 1.25 becomes 1000\1250; digits past the third decimal are cut. A ratio of 1
    // leaves the element out.
    std::snprintf(newUID, sizeof newUID, "%ld\\%ld", 1000L, static_cast<long>(aspectRatio * 1000.0));
    put(DCM_PixelAspectRatio, newUID);
  }
  if (status == EC_Normal) {
    auto* pixels = new DcmPolymorphOBOW(DCM_PixelData);
    status = pixels->putUint16Array(static_cast<const Uint16*>(pixelData), width * height);
    if (status == EC_Normal)
      status = dataset->insert(pixels, OFTrue);
    else
      delete pixels;
  }
  // A presentation LUT table goes into the file (a Standard Extended SOP Class).
  if (status == EC_Normal && state_->getPresentationLUT() == DVPSP_table)
    status = state_->writePresentationLUTforPrint(*dataset);
  if (status != EC_Normal)
    DCMPSTAT_LOGFILE("Save hardcopy grayscale image to file failed: invalid data structures");

  if (status == EC_Normal) {
    status = DVPSHelper::saveFileFormat(filename, &fileFormat, explicitVR);
    if (status != EC_Normal)
      DCMPSTAT_LOGFILE("Save hardcopy grayscale image to file failed: could not write fileformat");
  }
  // The image box is added only after the file is written, so the stored print does not name an
  // image that failed to save. Both carry the same instance UID.
  if (status == EC_Normal) {
    OFString requestedSize;
    const char* requested = nullptr;
    if (state_->getPrintBitmapRequestedImageSize(requestedSize) == EC_Normal)
      requested = requestedSize.c_str();
    status = print_->addImageBox(getOwnAETitle(), sopInstanceUID.c_str(), requested, nullptr,
                                 state_->getPresentationLUTData(), state_->isMonochrome1Image());
  }
  return status;
}

// Call it after saveHardcopyGrayscaleImage, since the image boxes are taken from print_ as it
// stands. Without an instanceUID each call gives the stored print a new one.
OFCondition ZeDVInterface::saveStoredPrint(const char* filename, bool writeRequestedImageSize,
                                           bool explicitVR, const char* instanceUID) {
  if (!state_ || !print_ || !filename) return EC_IllegalCall;
  // Annotations are never active here.
  print_->deleteAnnotations();
  DcmFileFormat fileFormat;
  DcmDataset* dataset = fileFormat.getDataset();
  OFCondition status;
  if (instanceUID) {
    status = print_->setInstanceUID(instanceUID);
  } else {
    char newUID[70];
    dcmGenerateUniqueIdentifier(newUID);
    status = print_->setInstanceUID(newUID);
  }
  if (status == EC_Normal)
    status = print_->write(*dataset, writeRequestedImageSize, OFTrue, OFTrue, OFFalse);
  if (status == EC_Normal) status = DVPSHelper::saveFileFormat(filename, &fileFormat, explicitVR);
  if (status != EC_Normal) DCMPSTAT_LOGFILE("Save stored print to file failed: could not write fileformat");
  return status;
}

OFCondition ZeDVInterface::setPrinterMediumType(const char* value) {
  return AssignText(printerMediumType_, value);
}
OFCondition ZeDVInterface::setPrinterFilmDestination(const char* value) {
  return AssignText(printerFilmDestination_, value);
}
OFCondition ZeDVInterface::setPrinterFilmSessionLabel(const char* value) {
  return AssignText(printerFilmSessionLabel_, value);
}
OFCondition ZeDVInterface::setPrinterPriority(const char* value) {
  return AssignText(printerPriority_, value);
}
OFCondition ZeDVInterface::setPrinterOwnerID(const char* value) {
  return AssignText(printerOwnerID_, value);
}
OFCondition ZeDVInterface::setPrinterNumberOfCopies(unsigned long value) {
  printerNumberOfCopies_ = value;
  return EC_Normal;
}

OFCondition ZeDVInterface::printSCUcreateBasicFilmSession(DVPSPrintMessageHandler& printHandler,
                                                          bool plutInSession) {
  if (!print_) return EC_IllegalCall;
  DcmDataset session;
  // 0 copies gives empty text, which the loop below skips; 2 gives "2".
  const std::string copies =
      printerNumberOfCopies_ > 0 ? std::to_string(printerNumberOfCopies_) : std::string();
  // Only the settings that have a value are sent.
  const std::pair<DcmElement*, OFString> values[] = {
      {new DcmCodeString(DCM_MediumType), printerMediumType_},
      {new DcmCodeString(DCM_FilmDestination), printerFilmDestination_},
      {new DcmLongString(DCM_FilmSessionLabel), printerFilmSessionLabel_},
      {new DcmCodeString(DCM_PrintPriority), printerPriority_},
      {new DcmShortString(DCM_OwnerID), printerOwnerID_},
      {new DcmIntegerString(DCM_NumberOfCopies), copies.c_str()}};
  OFCondition result = EC_Normal;
  // No early exit from the loop: the elements were all created above, so after a failure the
  // remaining ones must still be deleted here.
  for (const auto& [element, value] : values) {
    if (result.good() && !value.empty())
      result = PutSessionText(session, element, value);
    else
      delete element;
  }
  if (result.good())
    result = print_->printSCUcreateBasicFilmSession(printHandler, session, plutInSession);
  return result;
}

}  // namespace zect::zpu
