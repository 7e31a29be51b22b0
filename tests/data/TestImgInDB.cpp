// Image upload against a real MariaDB: rows read back byte for byte, the sex rule,
// optional JPEG, required DICOM, texts with quotes and Chinese, and reconnection.
#include "data/CImgInDB.h"

#include "support/MariaDbServer.h"
#include "support/SharedImageTable.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Gives two upper-case digits for each byte, the form of the server's HEX(), so binary columns can
// be compared as plain text. The unsigned loop variable matters: a negative char would index
// before the digit table.
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) hex += {digits[c >> 4], digits[c & 15]};
  return hex;
}

// The tests share one server and its table, while each gets its own folder and files. Rows stay in
// the table between tests, so each test uses row ids of its own.
class ImgInDBTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = std::make_unique<MariaDbServer>();
    // The start error is kept rather than asserted, so SetUp can skip each test with the reason
    // when no server is available.
    error = StartSharedImageServer(*server, "uploader", "up-secret");
  }
  static void TearDownTestSuite() { server.reset(); }

  void SetUp() override {
    if (!error.empty()) GTEST_SKIP() << "mariadbd: " << error;
    std::ofstream(dicom, std::ios::binary) << dicomBytes;
    std::ofstream(jpeg, std::ios::binary) << jpegBytes;
    // Opening the stream and letting it go leaves a file of zero bytes, which is a different case
    // from a missing file.
    std::ofstream(empty, std::ios::binary);
  }

  bool Connect(CImgInDB& db) {
    return db.Connect(L"127.0.0.1", L"uploader", L"up-secret", L"qzv", server->Port());
  }
  // Takes the id before the name, while InsertImage expects the name first.
  bool Insert(CImgInDB& db, const wchar_t* id, const wchar_t* name, const wchar_t* sex,
              const fs::path& dicomFile, const fs::path& jpegFile) {
    return db.InsertImage(dicomFile.wstring().c_str(), name, id, sex, L"20240102 101112", L"CT",
                          L"DICOM", L"2024-05-06 07:08:09", jpegFile.wstring().c_str(), L"JPEG");
  }
  // Reads through the server helper, not through CImgInDB, so the class is not checked by its own
  // means. The id goes into the SQL as it is, so keep to plain ids.
  std::string Column(const std::string& column, const std::string& id) {
    return server->QueryValue("SELECT " + column + " FROM qzv.file4pad WHERE pid='" + id + "'");
  }

  static std::unique_ptr<MariaDbServer> server;
  static std::string error;
  // Must stay above the paths: members are initialised in the order they are declared, and the
  // paths are built from this folder.
  ScratchFolder folder{"tolvane-upload"};
  fs::path dicom = folder.Path() / "image.dcm", jpeg = folder.Path() / "thumb.jpg",
           empty = folder.Path() / "empty.jpg";
  // The explicit length 14 keeps the text from ending at the first zero byte. Quotes, a backslash
  // and 0x1A test the escaping, and the 70000 bytes added take the value past the 65535 that a
  // plain BLOB column can hold.
  std::string dicomBytes = std::string("DICM\0'\"\\\x00\xff\x1a;--", 14) + std::string(70000, 'x');
  std::string jpegBytes = std::string("\xff\xd8\xff\xe0\0'", 6);
};

std::unique_ptr<MariaDbServer> ImgInDBTest::server;
std::string ImgInDBTest::error;

}  // namespace

TEST_F(ImgInDBTest, InsertsOneRowWhoseValuesReadBackIntact) {
  CImgInDB db;
  ASSERT_TRUE(Connect(db));
  ASSERT_TRUE(Insert(db, L"P1", L"王'小明", L"男", dicom, jpeg));
  EXPECT_EQ(Column("COUNT(*)", "P1"), "1");
  EXPECT_EQ(Column("flag", "P1"), "Y");
  EXPECT_EQ(Column("HEX(name)", "P1"), Hex("王'小明"));
  EXPECT_EQ(Column("HEX(dicom)", "P1"), Hex(dicomBytes));
  EXPECT_EQ(Column("HEX(jpeg)", "P1"), Hex(jpegBytes));
  EXPECT_EQ(Column("CONCAT_WS('|', seriesTime, dataClass, dicomType, uploadTime, jpegType)", "P1"),
            "20240102 101112|CT|DICOM|2024-05-06 07:08:09|JPEG");
}

// The comparison is exact and case-sensitive: "m" gives F, and so does an empty text.
TEST_F(ImgInDBTest, SexIsMOnlyForThreeExactTexts) {
  struct Case {
    const wchar_t* id;
    const wchar_t* sex;
    const char* letter;
  } cases[] = {{L"S1", L"男", "M"}, {L"S2", L"M", "M"}, {L"S3", L"MALE", "M"},
               {L"S4", L"m", "F"},  {L"S5", L"F", "F"}, {L"S6", L"", "F"}};
  CImgInDB db;
  ASSERT_TRUE(Connect(db));
  for (const Case& c : cases) {
    ASSERT_TRUE(Insert(db, c.id, L"N", c.sex, dicom, jpeg));
    EXPECT_EQ(Column("sex", std::string(c.id, c.id + 2)), c.letter);
  }
}

TEST_F(ImgInDBTest, JpegIsOptionalDicomIsRequired) {
  CImgInDB db;
  ASSERT_TRUE(Connect(db));
  ASSERT_TRUE(Insert(db, L"J1", L"N", L"M", dicom, empty));
  ASSERT_TRUE(Insert(db, L"J2", L"N", L"M", dicom, folder.Path() / "missing.jpg"));
  for (const char* id : {"J1", "J2"}) {
    EXPECT_EQ(Column("COUNT(*)", id), "1");
    // LENGTH of a null column would be null, so "0" proves that an empty value was stored.
    EXPECT_EQ(Column("LENGTH(jpeg)", id), "0") << id << ": an empty value, not null";
  }
  EXPECT_FALSE(Insert(db, L"D1", L"N", L"M", folder.Path() / "missing.dcm", jpeg));
  EXPECT_FALSE(Insert(db, L"D2", L"N", L"M", empty, jpeg));
  EXPECT_EQ(Column("COUNT(*)", "D1"), "0");
  EXPECT_EQ(Column("COUNT(*)", "D2"), "0");
  // Both files are good here; the null series time alone makes the call fail.
  EXPECT_FALSE(db.InsertImage(dicom.wstring().c_str(), L"N", L"D3", L"M", nullptr, L"", L"", L"",
                              jpeg.wstring().c_str(), L""));
}

TEST_F(ImgInDBTest, ConnectingAgainClosesTheFirstConnection) {
  // Counts sessions by user name. The final check expects 0, so the query itself must run under
  // another user.
  auto connections = [this] {
    return server->QueryValue(
        "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE USER='uploader'");
  };
  CImgInDB db;
  ASSERT_TRUE(Connect(db));
  ASSERT_TRUE(Connect(db));
  // The server drops a closed session asynchronously.
  for (int i = 0; i < 50 && connections() != "1"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(connections(), "1");
  db.Close();
  // After Close an insert fails instead of opening a new connection by itself.
  EXPECT_FALSE(Insert(db, L"C1", L"N", L"M", dicom, jpeg)) << "closed";
  EXPECT_FALSE(db.Connect(L"127.0.0.1", L"uploader", L"wrong", L"qzv", server->Port()));
  EXPECT_FALSE(db.Connect(nullptr, L"uploader", L"up-secret", L"qzv", server->Port()));
  {
    // The block ends the object's life without a call to Close, so the count can return to 0 only
    // through the destructor.
    CImgInDB scoped;
    ASSERT_TRUE(Connect(scoped));
  }
  for (int i = 0; i < 50 && connections() != "0"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(connections(), "0") << "the destructor closes";
}
