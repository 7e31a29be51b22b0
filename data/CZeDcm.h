#pragma once
// One DICOM file in memory: load (compressed files are decoded in memory), typed
// element access with the file's character set, pixel data, save in a chosen
// transfer syntax, and a new single-frame image built from scratch.
// Each object is used by one thread at a time; objects on different threads are
// independent. Result codes: see CZeDcmResult.
#include <cstdint>
#include <memory>
#include <string>

class DcmFileFormat;

namespace zect::zd {

/// Result codes of every CZeDcm operation.
enum CZeDcmResult : int {
  kDcmOk = 0,
  kDcmFileError = 1,         ///< cannot read/write the file, no data set
  kDcmBadArgument = 2,       ///< a required argument is missing
  kDcmNotFound = 5,          ///< element absent or not readable as text
  kDcmPutFailed = 6,         ///< an element cannot be written
  kDcmPixelReadFailed = 7,   ///< pixel data missing or a bad pixel type
  kDcmPixelWriteFailed = 8,  ///< pixel data cannot be written
  kDcmDecompressFailed = 9,  ///< a compressed file cannot be decoded
  kDcmBadCharacterSet = 10,  ///< WriteImage: unsupported character set
  kDcmNotLoaded = 16,        ///< no data set loaded
  kDcmSaveRefused = 17,      ///< the DICOM library refused to write the file
};

/// ElementValueType of GetElementValue.
enum ElementValueType : int {
  kValueInt8 = 0,
  kValueInt16 = 1,
  kValueUint16 = 2,
  kValueInt32 = 4,
  kValueFloat32 = 6,
  kValueFloat64 = 7,
  kValueNarrowText = 8,
  kValueWideText = 9,
};

/// Arguments of CZeDcm::WriteImage. Pointers: null = absent. Texts marked wide
/// go through the chosen character set; narrow ones are put unchanged.
struct NewImageArgs {
  int pixelMode = 0;             ///< 0: 8-bit; 1: 16-bit unsigned; 2: 16-bit signed
  const void* pixels = nullptr;  ///< required; bits x rows x columns / 8 bytes
  std::uint16_t rows = 0;        ///< required, not 0
  std::uint16_t columns = 0;     ///< required, not 0
  const char* instanceNumber = nullptr;
  const wchar_t* accessionNumber = nullptr;
  const char* date = nullptr;      ///< Study and Series Date
  const char* time = nullptr;      ///< Study and Series Time
  const char* modality = nullptr;  ///< "CT" (any case) adds the CT elements
  const wchar_t* manufacturer = nullptr;
  const wchar_t* modelName = nullptr;
  const wchar_t* studyDescription = nullptr;
  const wchar_t* seriesDescription = nullptr;
  const wchar_t* referringPhysician = nullptr;
  const char* uidSuffix = nullptr;  ///< end of the generated Study Instance UID
  const wchar_t* patientName = nullptr;
  const wchar_t* patientId = nullptr;
  const char* birthDate = nullptr;
  const char* sex = nullptr;
  const char* age = nullptr;
  const char* weight = nullptr;
  const wchar_t* address = nullptr;
  const wchar_t* telephone = nullptr;
  const wchar_t* comments = nullptr;
  double sliceThicknessMm = 0;
  double kilovolts = 0;
  double milliamperes = 0;
  double sourceDetectorMm = 0;
  double sourcePatientMm = 0;
  double windowCenter = 0;
  double windowWidth = 0;
  const char* pixelSpacing = nullptr;        ///< required
  const wchar_t* institutionName = nullptr;  ///< optional
  const wchar_t* departmentName = nullptr;   ///< optional
  const char* sliceLocation = nullptr;       ///< optional, CT only
  const char* imagePosition = nullptr;       ///< default "0.0000\0.0000\0.0000"
  const char* imageOrientation = nullptr;    ///< default "1.0\0.0\0.0\0.0\1.0\0.0"
  const char* patientOrientation = nullptr;  ///< default "L\P" (CT) or "L\F"
  const char* patientPosition = nullptr;     ///< default "HFS"
  const char* sopClassUid = nullptr;         ///< written empty when absent
  const char* characterSet = nullptr;        ///< default "ISO_IR 192"
  const char* imageType = nullptr;           ///< default "ORIGINAL\PRIMARY"
  const char* photometric = nullptr;         ///< default "MONOCHROME2"
  std::uint16_t bitsAllocated = 0;           ///< 8 or 16
  std::uint16_t bitsStored = 0;
  std::uint16_t highBit = 0;
  const char* studyInstanceUid = nullptr;  ///< default from uidSuffix
};

class CZeDcm {
 public:
  CZeDcm();
  virtual ~CZeDcm();
  CZeDcm(const CZeDcm&) = delete;
  CZeDcm& operator=(const CZeDcm&) = delete;

  /// Loads a file of any transfer syntax; compressed pixel data is decoded in
  /// memory. 0, 1 (unreadable or null path) or 9 (cannot decode).
  [[nodiscard]] int LoadFile(const wchar_t* path);
  /// Loads only what precedes the pixel data and decodes nothing: for reading
  /// header elements of many files quickly. Pixel access is not available.
  [[nodiscard]] int LoadHeader(const wchar_t* path);
  /// Loads without decoding the pixel data: for DecodeFrame16, which decodes (or
  /// copies) a frame straight into the caller's memory. 0 or 1.
  [[nodiscard]] int LoadEncoded(const wchar_t* path);
  /// Number of 16-bit values of the decoded Pixel Data (all frames). 0, 2, 16 or 7.
  [[nodiscard]] int GetDecodedValueCount16(unsigned long* count);
  /// Decodes frame `frame` into `out`, which holds `values` 16-bit values (at least one
  /// frame). 0, 2, 16, 7 (no pixel data or too small a buffer) or 9 (cannot decode).
  [[nodiscard]] int DecodeFrame16(unsigned frame, std::uint16_t* out, unsigned long values);
  /// Empties the object; 0, or 1 when the file object cannot be cleared.
  int Close();

  /// Value number `position` of `tag`, converted by `valueType` into `out`
  /// (capacity in characters for types 8 and 9). 2, 16, 5 or 0.
  [[nodiscard]] int GetElementValue(std::uint32_t tag, int valueType, void* out, int capacity,
                                    int position = 0, bool searchIntoSub = false, int vr = 39);
  [[nodiscard]] int GetUint16(std::uint32_t tag, std::uint16_t* out, int position = 0,
                              bool searchIntoSub = false, int vr = 39);
  [[nodiscard]] int GetInt32(std::uint32_t tag, std::int32_t* out, int position = 0,
                             bool searchIntoSub = false, int vr = 39);
  [[nodiscard]] int GetFloat32(std::uint32_t tag, float* out, int position = 0,
                               bool searchIntoSub = false, int vr = 39);
  [[nodiscard]] int GetFloat64(std::uint32_t tag, double* out, int position = 0,
                               bool searchIntoSub = false, int vr = 39);
  [[nodiscard]] int GetWideString(std::uint32_t tag, wchar_t* out, int capacity, int position = 0,
                                  bool searchIntoSub = false, int vr = 39);
  [[nodiscard]] int GetNarrowString(std::uint32_t tag, char* out, int capacity, int position = 0,
                                    bool searchIntoSub = false, int vr = 39);
  /// All values joined by backslashes, each trimmed; no code-page conversion.
  [[nodiscard]] int GetString(std::uint32_t tag, std::string& out, bool searchIntoSub = false,
                              int vr = 39);
  [[nodiscard]] int GetStringToBuffer(std::uint32_t tag, char* out, int capacity,
                                      bool searchIntoSub = false, int vr = 39);

  /// Inserts or replaces an element from narrow text (values split at backslashes).
  [[nodiscard]] int PutString(std::uint32_t tag, const char* value, bool replaceOld = true,
                              int vr = 39);
  /// As PutString, converting through the code page that the VR and character set select.
  [[nodiscard]] int PutWideString(std::uint32_t tag, const wchar_t* value, bool replaceOld = true,
                                  int vr = 39);

  /// Pixel Data as 8-bit (type 0) or 16-bit (types 1, 2) values. The array is
  /// owned by the object and valid until the next load, close, put or destruction.
  [[nodiscard]] int GetPixelData(int pixelType, void** array, unsigned long* count);
  [[nodiscard]] int GetPixelData8(std::uint8_t** array, unsigned long* count);
  [[nodiscard]] int GetPixelData16(std::uint16_t** array, unsigned long* count);
  [[nodiscard]] int PutPixelData(int pixelType, const void* array, unsigned long count);
  [[nodiscard]] int PutPixelDataS16(const std::int16_t* array, unsigned long count);
  [[nodiscard]] int PutPixelDataU16(const std::uint16_t* array, unsigned long count);

  /// Saves in a transfer syntax code; -2 = the one the file was loaded with.
  [[nodiscard]] int SaveFile(const wchar_t* path, int transferSyntax);
  /// Converts `file` to the transfer syntax and writes it. 0, 1 or 17.
  [[nodiscard]] static int ChangeTransferSyntax(DcmFileFormat* file, const wchar_t* path,
                                                int transferSyntax);

  /// Builds a new single-frame image in this object (Explicit VR Little Endian).
  [[nodiscard]] int WriteImage(const NewImageArgs& args);

  /// Dose-area product for an exposure from the built-in table.
  static float LookupDoseAreaProduct(float kilovolts, float milliamperes);

  int GetCharacterSetIndex() const { return CharacterSetIndex; }
  bool IsLoaded() const { return Loaded; }
  int GetTransferSyntax() const { return TransferSyntax; }
  DcmFileFormat* GetFileFormat() const { return FileFormat.get(); }

 private:
  enum class LoadMode { Decode, HeaderOnly, KeepEncoded };
  int Load(const wchar_t* path, LoadMode mode);
  void ChooseCharacterSet();
  int CodePageForTag(std::uint32_t tag, int vr) const;

  std::unique_ptr<DcmFileFormat> FileFormat;
  int CharacterSetIndex = 0;
  bool Loaded = false;
  int TransferSyntax = -1;
};

}  // namespace zect::zd
