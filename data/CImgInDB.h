#pragma once
// Uploads one shared image into table file4pad of the image database: a row with the
// patient's identification, the DICOM file and optionally a JPEG thumbnail.
// Texts travel as bound UTF-8 parameters, so any character (a quote too) is stored as
// given. One object is used by one thread at a time.
#include <memory>
#include <string>

struct st_mysql;

/// Seconds allowed for connecting to the image database and for each read and write.
inline constexpr int kImageDatabaseTimeoutSeconds = 30;

class CImgInDB {
 public:
  /// A server that does not answer fails each step after timeoutSeconds.
  explicit CImgInDB(int timeoutSeconds = kImageDatabaseTimeoutSeconds)
      : timeoutSeconds_(timeoutSeconds) {}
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
  /// Why the last Connect or InsertImage failed, in the client's words; empty when it did
  /// not fail or the client said nothing.
  const std::wstring& LastError() const { return lastError_; }

 private:
  void NoteError(st_mysql* connection);

  int timeoutSeconds_;
  std::wstring lastError_;
  struct Closer {
    void operator()(st_mysql* connection) const;
  };
  std::unique_ptr<st_mysql, Closer> connection_;
};
