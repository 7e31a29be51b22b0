#pragma once
// Uploads one shared image into table file4pad of the image database: a row with the
// patient's identification, the DICOM file and optionally a JPEG thumbnail.
// Texts travel as bound UTF-8 parameters, so any character (a quote too) is stored as
// given. One object is used by one thread at a time.
#include <memory>

struct st_mysql;

class CImgInDB {
 public:
  CImgInDB() = default;
  /// Closes the connection.
  virtual ~CImgInDB();
  CImgInDB(const CImgInDB&) = delete;
  CImgInDB& operator=(const CImgInDB&) = delete;

  /// Closes an earlier connection, then connects (automatic reconnection on, character
  /// set "utf8"). False for a null argument or when the server refuses.
  [[nodiscard]] bool Connect(const wchar_t* host, const wchar_t* user, const wchar_t* password,
                             const wchar_t* database, int port);
  /// Inserts (null, 'Y', name, id, sex letter, column6, column7, DICOM bytes, column9,
  /// column10, JPEG bytes, column12). Sex is M for "男", "M" or "MALE", else F. The DICOM
  /// file must exist and hold bytes; a missing or empty JPEG gives an empty value.
  /// False for a null argument, without a connection, or when the server refuses.
  [[nodiscard]] bool InsertImage(const wchar_t* dicomPath, const wchar_t* patientName,
                                 const wchar_t* patientId, const wchar_t* sex,
                                 const wchar_t* column6, const wchar_t* column7,
                                 const wchar_t* column9, const wchar_t* column10,
                                 const wchar_t* jpegPath, const wchar_t* column12);
  void Close();

 private:
  struct Closer {
    void operator()(st_mysql* connection) const;
  };
  std::unique_ptr<st_mysql, Closer> connection_;
};
