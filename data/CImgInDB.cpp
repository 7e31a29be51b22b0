/*
 * Stores one DICOM file with its patient texts as a row of file4pad, using the MariaDB C client by
 * way of MariaDb(). Connect sets up a handle and gives it to connection_ only once the server has
 * accepted it; InsertImage needs that handle, loads both files into memory and sends all values in
 * one prepared statement. Both clear lastError_ at the start and fill it through NoteError when
 * the connect or the insert itself fails, so an earlier refusal, such as a null argument, leaves
 * it empty.
 */
#include "data/CImgInDB.h"

#include "platform/core/FileBytes.h"
#include "platform/core/TextCodec.h"

#include "data/clientlibs/MariaDbClient.h"
#include "platform/core/Paths.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

struct StatementCloser {
  void operator()(MYSQL_STMT* statement) const { MariaDb().mysql_stmt_close(statement); }
};

std::string SexLetter(std::wstring_view sex) {
  return sex == L"男" || sex == L"M" || sex == L"MALE" ? "M" : "F";
}

// The result points at bytes and length instead of holding copies, so both must stay alive and in
// place until the statement has been executed.
MYSQL_BIND Bind(enum_field_types type, const std::string& bytes, unsigned long* length) {
  MYSQL_BIND bind;
  std::memset(&bind, 0, sizeof bind);
  bind.buffer_type = type;
  bind.buffer = const_cast<char*>(bytes.data());
  bind.buffer_length = *length = static_cast<unsigned long>(bytes.size());
  bind.length = length;
  return bind;
}

// The file's bytes; nothing for a missing or unreadable file.
std::optional<std::string> FileBytes(const wchar_t* path) {
  return plat::ReadFileBytes(plat::NativePath(path));
}

}  // namespace

void CImgInDB::Closer::operator()(st_mysql* connection) const { MariaDb().mysql_close(connection); }

CImgInDB::~CImgInDB() { Close(); }

// A null argument leaves an earlier connection open; after that check it is closed, so a failed
// attempt ends unconnected.
bool CImgInDB::Connect(const wchar_t* host, const wchar_t* user, const wchar_t* password,
                       const wchar_t* database, int port) {
  lastError_.clear();
  if (!host || !user || !password || !database) return false;
  Close();
  if (!MariaDbClient()) return false;  // the loader traced why
  std::unique_ptr<MYSQL, Closer> connection(MariaDb().mysql_init(nullptr));
  if (!connection) return false;
  const my_bool reconnect = 1;
  MariaDb().mysql_options(connection.get(), MYSQL_OPT_RECONNECT, &reconnect);
  MariaDb().mysql_options(connection.get(), MYSQL_SET_CHARSET_NAME, "utf8");
  // A host that never answers would hold the caller for minutes.
  const unsigned int timeout = static_cast<unsigned int>(timeoutSeconds_ > 0 ? timeoutSeconds_ : 1);
  // The options take an unsigned number of seconds. Zero and negative settings were raised to 1
  // above, since -1 would wrap to a huge limit.
  for (const mysql_option option :
       {MYSQL_OPT_CONNECT_TIMEOUT, MYSQL_OPT_READ_TIMEOUT, MYSQL_OPT_WRITE_TIMEOUT})
    MariaDb().mysql_options(connection.get(), option, &timeout);
  const std::string hostText = plat::WideToAnsi(host), userText = plat::WideToAnsi(user),
                    passwordText = plat::WideToAnsi(password),
                    databaseText = plat::WideToAnsi(database);
  if (!MariaDb().mysql_real_connect(connection.get(), hostText.c_str(), userText.c_str(),
                                    passwordText.c_str(), databaseText.c_str(),
                                    static_cast<unsigned int>(port), nullptr, 0)) {
    // The message belongs to the handle, which is destroyed on return, so it is copied out first.
    NoteError(connection.get());
    return false;
  }
  connection_ = std::move(connection);
  return true;
}

void CImgInDB::NoteError(MYSQL* connection) {
  const char* text = connection ? MariaDb().mysql_error(connection) : nullptr;
  lastError_ = text ? plat::Utf8ToWide(text) : std::wstring();
}

bool CImgInDB::InsertImage(const wchar_t* dicomPath, const wchar_t* patientName,
                           const wchar_t* patientId, const wchar_t* sex, const wchar_t* column6,
                           const wchar_t* column7, const wchar_t* column9, const wchar_t* column10,
                           const wchar_t* jpegPath, const wchar_t* column12) {
  lastError_.clear();
  const wchar_t* arguments[] = {dicomPath, patientName, patientId, sex,      column6,
                                column7,   column9,     column10,  jpegPath, column12};
  for (const wchar_t* argument : arguments)
    if (!argument) return false;
  // With reconnection on, this exchange with the server can restore a dropped link. It has to come
  // before the statement is prepared, because prepared statements do not survive a reconnect.
  if (!connection_ || MariaDb().mysql_set_character_set(connection_.get(), "utf8") != 0)
    return false;
  const std::optional<std::string> dicom = FileBytes(dicomPath);
  if (!dicom || dicom->empty()) return false;
  const std::string jpeg = FileBytes(jpegPath).value_or(std::string());

  const std::string texts[] = {
      plat::WideToUtf8(patientName), plat::WideToUtf8(patientId), SexLetter(sex),
      plat::WideToUtf8(column6),     plat::WideToUtf8(column7),   plat::WideToUtf8(column9),
      plat::WideToUtf8(column10),    plat::WideToUtf8(column12)};
  // Each binding keeps the address of its own entry, so the array has its full size from the
  // start. The two file values have no entry in texts, so from column9 on its index lags behind:
  // texts[5] goes with lengths[6].
  unsigned long lengths[10] = {};
  std::vector<MYSQL_BIND> parameters{Bind(MYSQL_TYPE_STRING, texts[0], &lengths[0]),
                                     Bind(MYSQL_TYPE_STRING, texts[1], &lengths[1]),
                                     Bind(MYSQL_TYPE_STRING, texts[2], &lengths[2]),
                                     Bind(MYSQL_TYPE_STRING, texts[3], &lengths[3]),
                                     Bind(MYSQL_TYPE_STRING, texts[4], &lengths[4]),
                                     Bind(MYSQL_TYPE_BLOB, *dicom, &lengths[5]),
                                     Bind(MYSQL_TYPE_STRING, texts[5], &lengths[6]),
                                     Bind(MYSQL_TYPE_STRING, texts[6], &lengths[7]),
                                     Bind(MYSQL_TYPE_BLOB, jpeg, &lengths[8]),
                                     Bind(MYSQL_TYPE_STRING, texts[7], &lengths[9])};
  // No columns are named, so the table must have exactly twelve in this order: placeholder 1 fills
  // column 3, and the DICOM bytes, placeholder 6, fill column 8.
  static const char kInsert[] = "INSERT INTO file4pad VALUES (null,'Y',?,?,?,?,?,?,?,?,?,?)";
  std::unique_ptr<MYSQL_STMT, StatementCloser> statement(
      MariaDb().mysql_stmt_init(connection_.get()));
  // A step runs only when the one before it succeeded. The length passed leaves out the closing
  // zero of kInsert.
  const bool inserted =
      statement &&
      MariaDb().mysql_stmt_prepare(statement.get(), kInsert, sizeof kInsert - 1) == 0 &&
      MariaDb().mysql_stmt_bind_param(statement.get(), parameters.data()) == 0 &&
      MariaDb().mysql_stmt_execute(statement.get()) == 0 &&
      MariaDb().mysql_stmt_affected_rows(statement.get()) == 1;
  if (!inserted) NoteError(connection_.get());
  return inserted;
}

void CImgInDB::Close() { connection_.reset(); }
