#pragma once
// The program's VR and transfer-syntax codes and their DCMTK 3.6.7 counterparts.
// The program keeps the older DCMTK numbering (LO 10, PN 15, 39 = ask the data
// dictionary; JPEG-LS 23/24, deflated 25), which 3.6.7 has reordered, so every
// crossing into DCMTK goes through this one table.

namespace zect::zd {

/// VR codes the program passes around.
enum VrCode : int {
  kVrLO = 10,
  kVrLT = 11,
  kVrPN = 15,
  kVrSH = 16,
  kVrST = 20,
  kVrDictionary = 39,  ///< take the VR of the tag from the data dictionary
};

/// Transfer-syntax codes the program passes around.
enum TransferSyntaxCode : int {
  kTsAsLoaded = -2,  ///< SaveFile: the transfer syntax the file was loaded with
  kTsUnknown = -1,
  kTsImplicitLittle = 0,
  kTsImplicitBig = 1,
  kTsExplicitLittle = 2,
  kTsExplicitBig = 3,
  kTsJpegBaseline = 4,      ///< 1.2.840.10008.1.2.4.50
  kTsJpegExtended = 5,      ///< 1.2.840.10008.1.2.4.51
  kTsJpegLossless14 = 11,   ///< 1.2.840.10008.1.2.4.57
  kTsJpegLosslessSV1 = 21,  ///< 1.2.840.10008.1.2.4.70
  kTsRle = 22,
  kTsJpegLsLossless = 23,
  kTsJpegLsLossy = 24,
  kTsDeflated = 25,
  kTsJpeg2000Lossless = 26,
  kTsLastKnown = 30,
};

/// DCMTK's DcmEVR value for a program VR code; EVR_UNKNOWN's value for codes
/// outside the table (39 included: the caller then asks the dictionary).
int DcmtkVrFromCode(int vrCode);
/// The program's VR code for a DcmEVR value; 39 when it has none.
int VrCodeFromDcmtk(int dcmtkVr);

/// DCMTK's E_TransferSyntax value for a program code; -1 (EXS_Unknown) when none.
int DcmtkXferFromCode(int tsCode);
/// The program's code for an E_TransferSyntax value; -1 when it has none.
int XferCodeFromDcmtk(int dcmtkXfer);

}  // namespace zect::zd
