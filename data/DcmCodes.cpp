/*
 * Translates VR and transfer-syntax codes between the program's numbering and DCMTK's enums. Each
 * of the two arrays serves both directions: a program code is an index into it, and the way back
 * is a linear search for the enum value. The position of an entry is therefore its code, so
 * inserting, removing or reordering entries renumbers what follows and breaks the constants in
 * DcmCodes.h. Values without a counterpart give an "unknown" result, not an error, and the caller
 * has to handle it.
 */
#include "data/DcmCodes.h"

#include <dcmtk/dcmdata/dcvr.h>
#include <dcmtk/dcmdata/dcxfer.h>

#include <array>
#include <utility>

namespace zect::zd {
namespace {

// Program VR code = index in this list (the older DCMTK order).
constexpr std::array<DcmEVR, 44> kVrByCode = {
    EVR_AE,          EVR_AS,       EVR_AT,        EVR_CS,      EVR_DA,         EVR_DS,
    EVR_DT,          EVR_FL,       EVR_FD,        EVR_IS,      EVR_LO,         EVR_LT,
    EVR_OB,          EVR_OF,       EVR_OW,        EVR_PN,      EVR_SH,         EVR_SL,
    EVR_SQ,          EVR_SS,       EVR_ST,        EVR_TM,      EVR_UI,         EVR_UL,
    EVR_US,          EVR_UT,       EVR_ox,        EVR_xs,      EVR_lt,         EVR_na,
    EVR_up,          EVR_item,     EVR_metainfo,  EVR_dataset, EVR_fileFormat, EVR_dicomDir,
    EVR_dirRecord,   EVR_pixelSQ,  EVR_pixelItem, EVR_UNKNOWN, EVR_UN,         EVR_PixelData,
    EVR_OverlayData, EVR_UNKNOWN2B};

// Program transfer-syntax code = index in this list.
constexpr std::array<E_TransferSyntax, 31> kXferByCode = {EXS_LittleEndianImplicit,
                                                          EXS_BigEndianImplicit,
                                                          EXS_LittleEndianExplicit,
                                                          EXS_BigEndianExplicit,
                                                          EXS_JPEGProcess1,
                                                          EXS_JPEGProcess2_4,
                                                          EXS_JPEGProcess3_5,
                                                          EXS_JPEGProcess6_8,
                                                          EXS_JPEGProcess7_9,
                                                          EXS_JPEGProcess10_12,
                                                          EXS_JPEGProcess11_13,
                                                          EXS_JPEGProcess14,
                                                          EXS_JPEGProcess15,
                                                          EXS_JPEGProcess16_18,
                                                          EXS_JPEGProcess17_19,
                                                          EXS_JPEGProcess20_22,
                                                          EXS_JPEGProcess21_23,
                                                          EXS_JPEGProcess24_26,
                                                          EXS_JPEGProcess25_27,
                                                          EXS_JPEGProcess28,
                                                          EXS_JPEGProcess29,
                                                          EXS_JPEGProcess14SV1,
                                                          EXS_RLELossless,
                                                          EXS_JPEGLSLossless,
                                                          EXS_JPEGLSLossy,
                                                          EXS_DeflatedLittleEndianExplicit,
                                                          EXS_JPEG2000LosslessOnly,
                                                          EXS_JPEG2000,
                                                          EXS_JPEG2000MulticomponentLosslessOnly,
                                                          EXS_JPEG2000Multicomponent,
                                                          EXS_MPEG2MainProfileAtMainLevel};

}  // namespace

// Code 10 gives EVR_LO and 15 gives EVR_PN. Code 39 is inside the table but its entry is
// EVR_UNKNOWN, so it gives the same result as an index out of range.
int DcmtkVrFromCode(int vrCode) {
  if (vrCode < 0 || vrCode >= static_cast<int>(kVrByCode.size())) return EVR_UNKNOWN;
  return kVrByCode[static_cast<size_t>(vrCode)];
}

// EVR_UN is a real VR with code 40 and stays distinct from EVR_UNKNOWN, which gives 39.
int VrCodeFromDcmtk(int dcmtkVr) {
  for (size_t i = 0; i < kVrByCode.size(); ++i)
    if (kVrByCode[i] == dcmtkVr) return static_cast<int>(i);
  // VRs missing from the older list, such as EVR_UC, end here, so the way back is lossy: the
  // caller gets 39 and cannot tell which VR it was.
  return kVrDictionary;
}

// Codes 0 to 30 have an entry. kTsAsLoaded (-2) is negative and comes out as EXS_Unknown, so a
// caller must replace it with the real code first.
int DcmtkXferFromCode(int tsCode) {
  if (tsCode < 0 || tsCode >= static_cast<int>(kXferByCode.size())) return EXS_Unknown;
  return kXferByCode[static_cast<size_t>(tsCode)];
}

// Undoes DcmtkXferFromCode for the codes 0 to 30, as no entry occurs twice: EXS_RLELossless is
// found at index 22, which maps to it again. EXS_Unknown is not in the list and gives -1.
int XferCodeFromDcmtk(int dcmtkXfer) {
  for (size_t i = 0; i < kXferByCode.size(); ++i)
    if (kXferByCode[i] == dcmtkXfer) return static_cast<int>(i);
  return kTsUnknown;
}

}  // namespace zect::zd
