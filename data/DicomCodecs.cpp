#include "data/DicomCodecs.h"

#include <dcmtk/dcmdata/dctypes.h>
#include <dcmtk/dcmdata/dcrledrg.h>
#include <dcmtk/dcmdata/dcrleerg.h>
#include <dcmtk/dcmjpeg/djdecode.h>
#include <dcmtk/dcmjpeg/djencode.h>
#include <dcmtk/dcmjpls/djdecode.h>
#include <dcmtk/dcmjpls/djencode.h>

#include <mutex>

namespace zect::zd {
namespace {
std::mutex registrationMutex;
bool registered = false;
}  // namespace

void RegisterDicomCodecs() {
  std::lock_guard<std::mutex> lock(registrationMutex);
  if (registered) return;
  DJDecoderRegistration::registerCodecs();
  // JPEG encoders with DCMTK's defaults, except that Huffman tables are optimised.
  DJEncoderRegistration::registerCodecs(ECC_lossyYCbCr, EUC_default, OFTrue);
  DJLSDecoderRegistration::registerCodecs();
  DJLSEncoderRegistration::registerCodecs();
  DcmRLEDecoderRegistration::registerCodecs();
  DcmRLEEncoderRegistration::registerCodecs();
  // Header-only reads stop at Pixel Data on purpose; DCMTK warns about each one.
  DCM_dcmdataLogger.setLogLevel(OFLogger::ERROR_LOG_LEVEL);
  registered = true;
}

void UnregisterDicomCodecs() {
  std::lock_guard<std::mutex> lock(registrationMutex);
  if (!registered) return;
  DJDecoderRegistration::cleanup();  // the decoders, then the encoders
  DJLSDecoderRegistration::cleanup();
  DcmRLEDecoderRegistration::cleanup();
  DJEncoderRegistration::cleanup();
  DJLSEncoderRegistration::cleanup();
  DcmRLEEncoderRegistration::cleanup();
  registered = false;
}

}  // namespace zect::zd
