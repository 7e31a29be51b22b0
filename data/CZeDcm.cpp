/*
 * Keeps one DICOM data set in a DCMTK file object and turns DCMTK's conditions into result codes.
 * Load fills the object in one of three modes and sets Loaded, TransferSyntax and
 * CharacterSetIndex; element access, pixel access and SaveFile answer kDcmNotLoaded while Loaded
 * is false. Single values pass through GetElementValue and whole elements through GetString, while
 * CharacterSetIndex helps to select the code page for wide texts. TransferSyntax keeps the code
 * the file was read in even after decoding, so that SaveFile can return to it through
 * ChangeTransferSyntax.
 */
#include "data/CZeDcm.h"

#include "data/CodePageText.h"
#include "data/DcmCodes.h"
#include "data/DicomCharacterSet.h"
#include "data/DicomCodecs.h"
#include "data/DicomUserNotice.h"
#include "platform/core/Paths.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>
#include <dcmtk/dcmjpeg/djrplol.h>
#include <dcmtk/dcmjpeg/djrploss.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace zect::zd {
namespace {

DcmTagKey KeyOf(std::uint32_t tag) {
  return DcmTagKey(static_cast<Uint16>(tag >> 16), static_cast<Uint16>(tag & 0xFFFF));
}

// The VR code that decides the code page: the caller's, or the dictionary's for 39.
int EffectiveVrCode(std::uint32_t tag, int vr) {
  if (vr != kVrDictionary) return vr;
  DcmTag dictionaryTag(KeyOf(tag));
  return VrCodeFromDcmtk(dictionaryTag.getEVR());
}

bool IsUncompressedCode(int code) { return code >= kTsUnknown && code <= kTsExplicitBig; }

// Decimal integer parse: leading white space, optional sign, stops at the first non-digit.
long long ParseInteger(const OFString& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// Capacity counts the closing zero: with 4, "ABCDE" is cut to "ABC". At 0 or less nothing is
// written, not even the zero.
void CopyNarrow(const std::string& text, char* out, int capacity) {
  if (capacity <= 0) return;
  const size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

void CopyWide(const std::wstring& text, wchar_t* out, int capacity) {
  if (capacity <= 0) return;
  const size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
  std::wmemcpy(out, text.data(), n);
  out[n] = L'\0';
}

// The Series Instance UID prefix of files whose UTF-8 label is not to be trusted.
constexpr char kAnsiUidPrefix[] = "1.2.276.0.7230010.3.1.4.2752";

}  // namespace

CZeDcm::CZeDcm() : FileFormat(std::make_unique<DcmFileFormat>()) {}

CZeDcm::~CZeDcm() { Close(); }

// The file object is emptied, not replaced, so the pointer from GetFileFormat stays valid across
// loads.
int CZeDcm::Close() {
  Loaded = false;
  TransferSyntax = kTsUnknown;
  if (!FileFormat) return kDcmFileError;
  return FileFormat->clear().good() ? kDcmOk : kDcmFileError;
}

int CZeDcm::LoadFile(const wchar_t* path) { return Load(path, LoadMode::Decode); }

int CZeDcm::LoadHeader(const wchar_t* path) { return Load(path, LoadMode::HeaderOnly); }

int CZeDcm::LoadEncoded(const wchar_t* path) { return Load(path, LoadMode::KeepEncoded); }

// A null path leaves the data set loaded before untouched; any later failure leaves the object
// empty.
int CZeDcm::Load(const wchar_t* path, LoadMode mode) {
  if (!path) return kDcmFileError;
  Close();
  if (!FileFormat) return kDcmFileError;
  // DCMTK finds decoders in a global registry, so they must be registered before
  // chooseRepresentation here and before a later DecodeFrame16.
  RegisterDicomCodecs();
  const std::string fsPath = plat::NativePath(path);
  const bool headerOnly = mode == LoadMode::HeaderOnly;
  // The header mode stops at Pixel Data. The full load may leave long values on disk until they
  // are first used, so the file has to stay in place meanwhile.
  const OFCondition loaded =
      headerOnly ? FileFormat->loadFileUntilTag(fsPath.c_str(), EXS_Unknown, EGL_noChange,
                                                DCM_MaxReadLength, ERM_autoDetect, DCM_PixelData)
                 : FileFormat->loadFile(fsPath.c_str());
  DcmDataset* dataset = FileFormat->getDataset();
  if (loaded.bad() || !dataset) {
    Close();
    return kDcmFileError;
  }
  const E_TransferSyntax readXfer = dataset->getOriginalXfer();
  TransferSyntax = XferCodeFromDcmtk(readXfer);
  // IsUncompressedCode counts kTsUnknown as uncompressed, so a compressed syntax without a code of
  // its own is found by asking DCMTK.
  const bool encodedOnDisk = !IsUncompressedCode(TransferSyntax) ||
                             (TransferSyntax == kTsUnknown && DcmXfer(readXfer).isEncapsulated());
  if (encodedOnDisk && mode == LoadMode::Decode) {
    // Decode in memory and drop the encoded copy; the data set then looks as if it
    // had been read in Explicit VR Little Endian, while TransferSyntax keeps the
    // code it was read in, so a save with -2 encodes again.
    const int keepCode = TransferSyntax;
    if (dataset->chooseRepresentation(EXS_LittleEndianExplicit, nullptr).bad() ||
        dataset->loadAllDataIntoMemory().bad()) {
      Close();
      return kDcmDecompressFailed;
    }
    // With the encoded copy gone, the original syntax recorded by DCMTK must follow:
    // ChangeTransferSyntax and GetDecodedValueCount16 use it to tell whether the pixels are
    // encapsulated.
    dataset->removeAllButCurrentRepresentations();
    dataset->updateOriginalXfer();
    TransferSyntax = keepCode;
  }
  // This must be set before the character set is read, since GetString refuses while Loaded is
  // false.
  Loaded = true;
  CharacterSetIndex = 0;
  char characterSet[32] = {};
  if (GetStringToBuffer(0x00080005, characterSet, sizeof characterSet, false, kVrDictionary) ==
      kDcmOk) {
    CharacterSetIndex = FindCharacterSetRow(characterSet);
    if (CharacterSetIndex == kCharacterSetUtf8Row) {
      // The buffer may cut the UID to 31 characters, which still covers the 28 of kAnsiUidPrefix.
      char uid[32] = {};
      if (GetNarrowString(0x0020000E, uid, sizeof uid, 0, false, kVrDictionary) == kDcmOk &&
          std::strncmp(uid, kAnsiUidPrefix, std::strlen(kAnsiUidPrefix)) == 0)
        CharacterSetIndex = 1;
    }
  }
  return kDcmOk;
}

// Unlike Load, this makes no exception for kAnsiUidPrefix: a UTF-8 label just written by the
// caller is taken at its word.
void CZeDcm::ChooseCharacterSet() {
  std::string value;
  CharacterSetIndex = 0;
  if (GetString(0x00080005, value, false, kVrDictionary) == kDcmOk)
    CharacterSetIndex = FindCharacterSetRow(value);
}

int CZeDcm::CodePageForTag(std::uint32_t tag, int vr) const {
  return CodePageForVr(CharacterSetIndex, EffectiveVrCode(tag, vr));
}

// The numeric types parse the text DCMTK gives for the value, so "1.5" read as an integer gives 1,
// and text without a number gives 0 with kDcmOk. Positions count from 0. The caller must make out
// large enough for valueType, because capacity is used only for the two text types.
int CZeDcm::GetElementValue(std::uint32_t tag, int valueType, void* out, int capacity, int position,
                            bool searchIntoSub, int vr) {
  if (!FileFormat || !out) return kDcmBadArgument;
  if (!Loaded) return kDcmNotLoaded;
  DcmDataset* dataset = FileFormat->getDataset();
  OFString text;
  if (!dataset || position < 0 ||
      dataset
          ->findAndGetOFString(KeyOf(tag), text, static_cast<unsigned long>(position),
                               searchIntoSub)
          .bad())
    return kDcmNotFound;
  switch (valueType) {
    case 0: *static_cast<std::int8_t*>(out) = static_cast<std::int8_t>(ParseInteger(text)); break;
    case 1:
    // One signed store serves both types, because the bits are the same: 65535 is stored as
    // 0xFFFF, which a caller reading std::uint16_t sees as 65535.
    case 2: *static_cast<std::int16_t*>(out) = static_cast<std::int16_t>(ParseInteger(text)); break;
    case 3:
    case 4:
    case 5: *static_cast<std::int32_t*>(out) = static_cast<std::int32_t>(ParseInteger(text)); break;
    case 6:
      *static_cast<float*>(out) = static_cast<float>(std::strtod(text.c_str(), nullptr));
      break;
    case 7: *static_cast<double*>(out) = std::strtod(text.c_str(), nullptr); break;
    case 8:
      CopyNarrow(std::string(text.c_str(), text.length()), static_cast<char*>(out), capacity);
      break;
    case 9:
      CopyWide(NarrowToWide(std::string_view(text.c_str(), text.length()), CodePageForTag(tag, vr)),
               static_cast<wchar_t*>(out), capacity);
      break;
    default: break;  // found, nothing written
  }
  return kDcmOk;
}

int CZeDcm::GetUint16(std::uint32_t tag, std::uint16_t* out, int position, bool searchIntoSub,
                      int vr) {
  return GetElementValue(tag, kValueInt16, out, 0, position, searchIntoSub, vr);
}
int CZeDcm::GetInt32(std::uint32_t tag, std::int32_t* out, int position, bool searchIntoSub,
                     int vr) {
  return GetElementValue(tag, kValueInt32, out, 0, position, searchIntoSub, vr);
}
int CZeDcm::GetFloat32(std::uint32_t tag, float* out, int position, bool searchIntoSub, int vr) {
  return GetElementValue(tag, kValueFloat32, out, 0, position, searchIntoSub, vr);
}
int CZeDcm::GetFloat64(std::uint32_t tag, double* out, int position, bool searchIntoSub, int vr) {
  return GetElementValue(tag, kValueFloat64, out, 0, position, searchIntoSub, vr);
}
int CZeDcm::GetWideString(std::uint32_t tag, wchar_t* out, int capacity, int position,
                          bool searchIntoSub, int vr) {
  return GetElementValue(tag, kValueWideText, out, capacity, position, searchIntoSub, vr);
}
int CZeDcm::GetNarrowString(std::uint32_t tag, char* out, int capacity, int position,
                            bool searchIntoSub, int vr) {
  return GetElementValue(tag, kValueNarrowText, out, capacity, position, searchIntoSub, vr);
}

// A missing element leaves out alone, and an element without values empties it. A value that
// cannot be read ends the call with out partly filled.
int CZeDcm::GetString(std::uint32_t tag, std::string& out, bool searchIntoSub, int vr) {
  if (!FileFormat) return kDcmBadArgument;
  if (!Loaded) return kDcmNotLoaded;
  DcmDataset* dataset = FileFormat->getDataset();
  DcmElement* element = nullptr;
  if (!dataset || dataset->findAndGetElement(KeyOf(tag), element, searchIntoSub).bad() || !element)
    return kDcmNotFound;
  out.clear();
  const unsigned long count = element->getVM();
  for (unsigned long i = 0; i < count; ++i) {
    OFString value;
    if (element->getOFString(value, i, OFTrue).bad()) return kDcmNotFound;
    // DCMTK keeps the leading spaces of LT, ST and UT values; every value loses both ends.
    const std::string_view text(value.c_str(), value.length());
    // A value of spaces only adds nothing, but its backslash stays, so later values keep their
    // positions: A, blank, B gives "A\\B".
    const size_t first = text.find_first_not_of(' ');
    if (i > 0) out += '\\';
    if (first != std::string_view::npos)
      out.append(text.substr(first, text.find_last_not_of(' ') - first + 1));
  }
  return kDcmOk;
}

// On failure out is not touched, so a caller that reads it anyway must clear it first. A value too
// long for the buffer is cut and still gives kDcmOk.
int CZeDcm::GetStringToBuffer(std::uint32_t tag, char* out, int capacity, bool searchIntoSub,
                              int vr) {
  if (!FileFormat || !out || capacity == 0) return kDcmBadArgument;
  std::string value;
  const int result = GetString(tag, value, searchIntoSub, vr);
  if (result == kDcmOk) CopyNarrow(value, out, capacity);
  return result;
}

int CZeDcm::PutString(std::uint32_t tag, const char* value, bool replaceOld, int vr) {
  if (!FileFormat || !value) return kDcmBadArgument;
  if (!Loaded) return kDcmNotLoaded;
  DcmDataset* dataset = FileFormat->getDataset();
  if (!dataset) return kDcmPutFailed;
  const DcmTag element = vr == kVrDictionary
                             ? DcmTag(KeyOf(tag))
                             : DcmTag(KeyOf(tag), DcmVR(static_cast<DcmEVR>(DcmtkVrFromCode(vr))));
  // With replaceOld false DCMTK refuses to insert over an existing element, which comes back as
  // kDcmPutFailed.
  if (dataset->putAndInsertString(element, value, replaceOld ? OFTrue : OFFalse).bad())
    return kDcmPutFailed;
  // A new character set affects only conversions made from now on; texts already stored keep their
  // bytes. It therefore has to be put before the wide texts.
  if (tag == 0x00080005) ChooseCharacterSet();
  return kDcmOk;
}

int CZeDcm::PutWideString(std::uint32_t tag, const wchar_t* value, bool replaceOld, int vr) {
  if (!value) return kDcmBadArgument;
  if (!Loaded) return kDcmNotLoaded;
  const std::string narrow = WideToNarrow(value, CodePageForTag(tag, vr));
  return PutString(tag, narrow.c_str(), replaceOld, vr);
}

// The count is in values of the requested width. The pointer leads into the element itself, so
// writing through it changes the data set.
int CZeDcm::GetPixelData(int pixelType, void** array, unsigned long* count) {
  if (!FileFormat) return kDcmBadArgument;
  if (!Loaded) return kDcmNotLoaded;
  DcmDataset* dataset = FileFormat->getDataset();
  if (!dataset || !array || !count) return kDcmPixelReadFailed;
  if (pixelType == 0) {
    const Uint8* values = nullptr;
    if (dataset->findAndGetUint8Array(DCM_PixelData, values, count).bad() || !values)
      return kDcmPixelReadFailed;
    *array = const_cast<Uint8*>(values);
    return kDcmOk;
  }
  // Both types give the same 16-bit words; Pixel Representation is not consulted, so the caller
  // has to find out whether they are signed.
  if (pixelType == 1 || pixelType == 2) {
    const Uint16* values = nullptr;
    if (dataset->findAndGetUint16Array(DCM_PixelData, values, count).bad() || !values)
      return kDcmPixelReadFailed;
    *array = const_cast<Uint16*>(values);
    return kDcmOk;
  }
  return kDcmPixelReadFailed;
}

int CZeDcm::GetPixelData8(std::uint8_t** array, unsigned long* count) {
  return GetPixelData(0, reinterpret_cast<void**>(array), count);
}
int CZeDcm::GetPixelData16(std::uint16_t** array, unsigned long* count) {
  return GetPixelData(1, reinterpret_cast<void**>(array), count);
}

// After LoadEncoded there may be no decoded array to measure, so the count is worked out from the
// frame size. Data decoded by LoadFile takes the plain branch, which halves the length in bytes.
int CZeDcm::GetDecodedValueCount16(unsigned long* count) {
  if (!FileFormat || !count) return kDcmBadArgument;
  if (!Loaded) return kDcmNotLoaded;
  DcmDataset* dataset = FileFormat->getDataset();
  DcmElement* pixels = nullptr;
  if (!dataset || dataset->findAndGetElement(DCM_PixelData, pixels).bad() || !pixels)
    return kDcmPixelReadFailed;
  if (!DcmXfer(dataset->getOriginalXfer()).isEncapsulated()) {
    *count = pixels->getLength() / 2;
    return kDcmOk;
  }
  Uint32 frameBytes = 0;
  Sint32 frames = 1;
  if (pixels->getUncompressedFrameSize(dataset, frameBytes).bad()) return kDcmPixelReadFailed;
  // An absent or senseless frame count means one frame. Ten frames of 512 x 512 single 16-bit
  // samples take 524288 bytes each, which gives 2621440 values.
  if (dataset->findAndGetSint32(DCM_NumberOfFrames, frames).bad() || frames < 1) frames = 1;
  *count = static_cast<unsigned long>(frameBytes) * static_cast<unsigned long>(frames) / 2;
  return kDcmOk;
}

namespace {

// DCMTK's frame decoders dereference the data of every fragment they walk; an empty one
// (zero length, no data) is a damaged file, not a frame.
bool HasEmptyFragment(DcmDataset* dataset, DcmElement* pixels) {
  if (!DcmXfer(dataset->getOriginalXfer()).isEncapsulated()) return false;
  auto* pixelData = dynamic_cast<DcmPixelData*>(pixels);
  DcmPixelSequence* sequence = nullptr;
  if (!pixelData ||
      pixelData->getEncapsulatedRepresentation(dataset->getOriginalXfer(), nullptr, sequence)
          .bad() ||
      !sequence)
    return true;
  // Item 0 is the basic offset table, which may be empty.
  for (unsigned long i = 1; i < sequence->card(); ++i) {
    DcmPixelItem* fragment = nullptr;
    if (sequence->getItem(fragment, i).bad() || !fragment || fragment->getLength() == 0)
      return true;
  }
  // Fewer than two items means that no fragment follows the offset table, so there is nothing to
  // decode.
  return sequence->card() < 2;
}

}  // namespace

// Frames count from 0. The size test must come before decoding, because DCMTK writes frameBytes
// bytes to out; it is done in 64 bits, since values * 2 could overflow a 32-bit unsigned long.
int CZeDcm::DecodeFrame16(unsigned frame, std::uint16_t* out, unsigned long values) {
  if (!FileFormat || !out) return kDcmBadArgument;
  if (!Loaded) return kDcmNotLoaded;
  DcmDataset* dataset = FileFormat->getDataset();
  DcmElement* pixels = nullptr;
  Uint32 frameBytes = 0;
  if (!dataset || dataset->findAndGetElement(DCM_PixelData, pixels).bad() || !pixels ||
      pixels->getUncompressedFrameSize(dataset, frameBytes).bad() ||
      frameBytes > static_cast<unsigned long long>(values) * 2)
    return kDcmPixelReadFailed;
  if (HasEmptyFragment(dataset, pixels)) return kDcmDecompressFailed;
  // Starting at 0 leaves it to DCMTK to find the first fragment of the frame.
  Uint32 startFragment = 0;
  OFString colorModel;
  return pixels->getUncompressedFrame(dataset, frame, startFragment, out, frameBytes, colorModel)
                 .good()
             ? kDcmOk
             : kDcmDecompressFailed;
}

// The count is in values, not bytes. Only Pixel Data is replaced: rows, columns and bit depth stay
// as they are, so the caller must keep them in step.
int CZeDcm::PutPixelData(int pixelType, const void* array, unsigned long count) {
  if (!FileFormat || !array) return kDcmBadArgument;
  if (!Loaded) return kDcmNotLoaded;
  DcmDataset* dataset = FileFormat->getDataset();
  if (!dataset) return kDcmPixelWriteFailed;
  OFCondition put = EC_IllegalParameter;
  if (pixelType == 0)
    put = dataset->putAndInsertUint8Array(DCM_PixelData, static_cast<const Uint8*>(array), count);
  else if (pixelType == 1 || pixelType == 2)  // signed data go in as 16-bit words
    put = dataset->putAndInsertUint16Array(DCM_PixelData, static_cast<const Uint16*>(array), count);
  return put.good() ? kDcmOk : kDcmPixelWriteFailed;
}

int CZeDcm::PutPixelDataS16(const std::int16_t* array, unsigned long count) {
  return PutPixelData(1, array, count);
}
int CZeDcm::PutPixelDataU16(const std::uint16_t* array, unsigned long count) {
  return PutPixelData(2, array, count);
}

int CZeDcm::SaveFile(const wchar_t* path, int transferSyntax) {
  if (!Loaded) return kDcmNotLoaded;
  if (transferSyntax == kTsAsLoaded) transferSyntax = TransferSyntax;
  return ChangeTransferSyntax(FileFormat.get(), path, transferSyntax);
}

// This changes the object passed in as well as writing the file: its pixel representation may
// change, and two meta elements are removed.
int CZeDcm::ChangeTransferSyntax(DcmFileFormat* file, const wchar_t* path, int transferSyntax) {
  if (!file || !path) return kDcmFileError;
  DcmDataset* dataset = file->getDataset();
  DcmMetaInfo* meta = file->getMetaInfo();
  // Values still on disk are read now, because path may name the very file they would come from.
  if (!dataset || !meta || dataset->loadAllDataIntoMemory().bad()) return kDcmFileError;
  RegisterDicomCodecs();

  const E_TransferSyntax target = static_cast<E_TransferSyntax>(DcmtkXferFromCode(transferSyntax));
  const E_TransferSyntax readIn = dataset->getOriginalXfer();
  // Selection value 1 with point transform 0 drops no bits; the lossy quality is 90 of 100. Both
  // are named objects because parameter may point to one of them until chooseRepresentation has
  // run.
  const DJ_RPLossless lossless(1, 0);
  const DJ_RPLossy lossy(90);
  const DcmRepresentationParameter* parameter = nullptr;
  const DcmXfer targetXfer(target);
  if (target != readIn && targetXfer.isEncapsulated()) {
    // Encoders start from uncompressed pixels, so going from one compressed syntax to another
    // decodes first.
    if (DcmXfer(readIn).isEncapsulated() &&
        dataset->chooseRepresentation(EXS_LittleEndianExplicit, nullptr).bad())
      return kDcmFileError;
    // The JPEG parameters fit only the JPEG encoders; RLE and JPEG-LS take their defaults.
    if (transferSyntax == kTsJpegLossless14 || transferSyntax == kTsJpegLosslessSV1)
      parameter = &lossless;
    else if (transferSyntax >= kTsJpegBaseline && transferSyntax < kTsJpegLosslessSV1)
      parameter = &lossy;
  }
  // The conversion to the target happens here, and canWriteXfer confirms that the result can be
  // written. Up to this point nothing on disk has changed.
  if (target == EXS_Unknown || dataset->chooseRepresentation(target, parameter).bad() ||
      !dataset->canWriteXfer(target, EXS_Unknown))
    return kDcmFileError;

  // The call to remove hands over ownership, hence the delete, which does nothing for an absent
  // element. DCMTK fills the two missing UIDs from the data set when saving, so old values cannot
  // disagree with it.
  delete meta->remove(DCM_MediaStorageSOPClassUID);
  delete meta->remove(DCM_MediaStorageSOPInstanceUID);

  const std::string fsPath = plat::NativePath(path);
  const OFCondition saved =
      file->saveFile(fsPath.c_str(), target, EET_UndefinedLength, EGL_recalcGL, EPD_noChange);
  // Only a failed write is reported to the user and gets its own code; the failures before it
  // return kDcmFileError.
  if (saved.bad()) {
    ShowDicomUserNotice(NarrowToWide(saved.text(), 65001), L"ChangeTS");
    return kDcmSaveRefused;
  }
  return kDcmOk;
}

}  // namespace zect::zd
