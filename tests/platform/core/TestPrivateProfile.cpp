/*
 * Reads and writes settings in INI files through calls that follow the Windows profile functions.
 * A read looks up one key in one section and falls back to the given default; a write changes or
 * adds one line and has to leave the rest of the file as it was. The tests therefore put raw bytes
 * on disk with TempFolder and compare either the value read or the bytes afterwards, covering
 * quoting, encodings, permissions, links and parallel writers. Since reads may come from a parsed
 * copy, later tests change files behind its back.
 */
#include "platform/core/PrivateProfile.h"

#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"
#include "platform/core/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <thread>
#include <vector>

namespace {

using namespace plat;

// Suits text that is valid UTF-8; a path in another encoding has to go through WidePath instead.
std::wstring W(const std::string& utf8) { return Utf8ToWide(utf8); }

// Keeps just the permission bits. info starts zeroed, so a failed stat gives 0, which matches none
// of the modes expected below.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

// Lookup stops at the first section that matches, so a key found only in a later section of the
// same name yields the default. One matching pair of quotes is taken off and the blanks inside it
// are kept. A byte order mark selects UTF-8 or UTF-16; without one, bytes that are not valid UTF-8
// are read in the legacy code page, so CD CB B3 F6 becomes the same two characters as the UTF-8
// case.
TEST(PrivateProfile, ReadsLikeWindows) {
  struct {
    const char* name;
    std::string file;
    std::wstring section, key, defaultValue, expected;
  } cases[] = {
      {"plain", "[S]\nk=v\n", L"S", L"k", L"d", L"v"},
      {"names ignore case", "[Sec]\nKey=v\n", L"sEC", L"kEY", L"d", L"v"},
      {"blanks trimmed", "  [ Sec ]  \n\t key \t=  spaced value \t\n", L"Sec", L"key", L"d",
       L"spaced value"},
      {"first key wins", "[S]\nk=1\nk=2\n", L"S", L"k", L"d", L"1"},
      {"first section wins", "[S]\nk=1\n[T]\nk=3\n[S]\nk=2\nj=5\n", L"S", L"k", L"d", L"1"},
      {"later duplicate section unseen", "[S]\nk=1\n[S]\nj=5\n", L"S", L"j", L"d", L"d"},
      {"other section", "[S]\nk=1\n[T]\nk=3\n", L"T", L"k", L"d", L"3"},
      {"key outside sections", "k=0\n[S]\nj=1\n", L"S", L"k", L"d", L"d"},
      {"missing key", "[S]\nk=1\n", L"S", L"x", L"0", L"0"},
      {"missing section", "[S]\nk=1\n", L"X", L"k", L"Not found", L"Not found"},
      {"default loses trailing blanks", "", L"S", L"k", L"abc  ", L"abc"},
      {"empty value is not missing", "[S]\nk=\n", L"S", L"k", L"d", L""},
      {"double quotes stripped", "[S]\nk=\" a b \"\n", L"S", L"k", L"d", L" a b "},
      {"single quotes stripped", "[S]\nk='x'\n", L"S", L"k", L"d", L"x"},
      {"unbalanced quote kept", "[S]\nk=\"x\n", L"S", L"k", L"d", L"\"x"},
      {"comment is no key", "[S]\n;k=1\nk=2\n", L"S", L"k", L"d", L"2"},
      {"line without equals is no key", "[S]\nk\nk=2\n", L"S", L"k", L"d", L"2"},
      {"equals inside value", "[S]\nk=a=b\n", L"S", L"k", L"d", L"a=b"},
      {"backslash-n kept raw", "[S]\nk=a\\nb\n", L"S", L"k", L"d", L"a\\nb"},
      {"windows line ends", "[S]\r\nk=v\r\nj=w\r\n", L"S", L"j", L"d", L"w"},
      {"no final line end", "[S]\nk=v", L"S", L"k", L"d", L"v"},
      {"utf-8 with mark", "\xEF\xBB\xBF[String]\nID_QUIT=\xE9\x80\x80\xE5\x87\xBA\n", L"String",
       L"ID_QUIT", L"", L"\u9000\u51FA"},
      {"utf-8 names", "[\xE8\xAE\xBE\xE7\xBD\xAE]\nk=1\n", W("\xE8\xAE\xBE\xE7\xBD\xAE"), L"k", L"",
       L"1"},
      {"legacy code page", "[String]\nID_QUIT=\xCD\xCB\xB3\xF6\n", L"String", L"ID_QUIT", L"",
       L"\u9000\u51FA"},
      {"utf-16 with mark",
       "\xFF\xFE" + EncodeUtf16LE(L"[String]\r\nID_QUIT=\u9000\u51FA \U0001F9B7\r\n"), L"String",
       L"ID_QUIT", L"", L"\u9000\u51FA \U0001F9B7"},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    // The cases reuse one file name, so each read must also notice that the content has changed
    // since the one before.
    const std::string path = folder.Write("case.ini", c.file);
    EXPECT_EQ(GetPrivateProfileString(c.section, c.key, c.defaultValue, W(path)), c.expected)
        << c.name;
  }
  EXPECT_EQ(GetPrivateProfileString(L"S", L"k", L"dflt", W(folder.File("missing.ini"))), L"dflt");
}

TEST(PrivateProfile, ValuesAreCutToTheCallersBuffer) {
  TempFolder folder;
  const std::string path = folder.Write("long.ini", "[S]\nk=" + std::string(1500, 'x') + "\n");
  // The size counts the terminating null as on Windows: 64 leaves 63 characters, and the default
  // size leaves 999. A size of 0 leaves no room at all.
  EXPECT_EQ(GetPrivateProfileString(L"S", L"k", L"", W(path)).size(), 999u);
  EXPECT_EQ(GetPrivateProfileString(L"S", L"k", L"", W(path), 64).size(), 63u);
  EXPECT_EQ(GetPrivateProfileString(L"S", L"k", L"", W(path), 0), L"");
  // This call does not cut the value, and its empty optional tells a missing key apart from an
  // empty value.
  EXPECT_EQ(FindPrivateProfileValue(L"S", L"k", W(path))->size(), 1500u);
  EXPECT_FALSE(FindPrivateProfileValue(L"S", L"missing", W(path)).has_value());
}

// Digits are read up to the first other character, after blanks and a sign, so 3.9 gives 3 and
// 0x10 gives 0. Text without leading digits is 0, not the default, which is kept for an empty
// value or a missing key. Numbers beyond the range of int stop at its limits.
TEST(PrivateProfile, ReadsIntegersLikeWindows) {
  struct {
    std::string value;
    int expected;
  } cases[] = {{"12", 12},
               {"12abc", 12},
               {"-5", -5},
               {" +7 ", 7},
               {"abc", 0},
               {"0x10", 0},
               {"", 99},
               {"99999999999", INT_MAX},
               {"-99999999999", INT_MIN},
               {"3.9", 3}};
  TempFolder folder;
  for (const auto& c : cases) {
    const std::string path = folder.Write("int.ini", "[S]\nk=" + c.value + "\n");
    EXPECT_EQ(GetPrivateProfileInt(L"S", L"k", 99, W(path)), c.expected) << "'" << c.value << "'";
  }
  EXPECT_EQ(GetPrivateProfileInt(L"S", L"none", 99, W(folder.File("int.ini"))), 99);
}

TEST(PrivateProfile, WriteCreatesFileAndSection) {
  TempFolder folder;
  const std::wstring path = W(folder.File("Tolvane.cfg"));
  ASSERT_TRUE(WritePrivateProfileString(L"Net", L"NET_IP_PORT", L"3306", path));
  ASSERT_TRUE(WritePrivateProfileString(L"View", L"LANGUAGE", L"1", path));
  // net matches the existing [Net], so the key joins that section after its last key, although
  // [View] was added in between.
  ASSERT_TRUE(WritePrivateProfileString(L"net", L"NET_IP_ADDRESS", L"127.0.0.1", path));
  EXPECT_EQ(folder.Read("Tolvane.cfg"),
            "[Net]\nNET_IP_PORT=3306\nNET_IP_ADDRESS=127.0.0.1\n\n[View]\nLANGUAGE=1\n");
  EXPECT_EQ(GetPrivateProfileInt(L"NET", L"net_ip_port", 0, path), 3306);
}

TEST(PrivateProfile, WriteReplacesTheFirstMatchAndLeavesTheRestAlone) {
  TempFolder folder;
  const std::string path = folder.Write(
      "edit.ini",
      "; settings\r\n[A]\r\nKey = old\r\nkey=second\r\n\r\n[B]\r\nx=1\r\n\r\n[a]\r\nkey=third\r\n");
  // a and KEY match [A] and Key without regard to case. The line keeps the file's spelling of the
  // key but loses the blanks around the equals sign.
  ASSERT_TRUE(WritePrivateProfileString(L"a", L"KEY", L"new", W(path)));
  // The new key goes straight after x=1, ahead of the blank line that separates the sections, and
  // takes the file's CRLF line ends.
  ASSERT_TRUE(WritePrivateProfileString(L"B", L"y", L"2", W(path)));
  EXPECT_EQ(folder.Read("edit.ini"),
            "; "
            "settings\r\n[A]\r\nKey=new\r\nkey=second\r\n\r\n[B]\r\nx=1\r\ny=2\r\n\r\n[a]\r\nkey="
            "third\r\n");
}

// Reading trims blanks and strips a pair of quotes, so values such as the padded and quoted ones
// would come back changed if they were written as they stand.
TEST(PrivateProfile, WrittenValuesReadBackUnchanged) {
  TempFolder folder;
  const std::wstring path = W(folder.File("round.ini"));
  const std::wstring values[] = {L"plain",
                                 L"",
                                 L"  padded  ",
                                 L"\"quoted\"",
                                 L"'single'",
                                 L"a=b;c",
                                 L"\u5F20\u4E09 \U0001F9B7",
                                 L"back\\nslash"};
  for (const auto& value : values) {
    ASSERT_TRUE(WritePrivateProfileString(L"S", L"k", value, path));
    // The default differs from every value in the list, so a stored empty value is not mistaken
    // for a missing key.
    EXPECT_EQ(GetPrivateProfileString(L"S", L"k", L"missing", path), value);
  }
}

// A line break in a value must not start a new line in the file: it would cut the
// value and could inject a key.
TEST(PrivateProfile, LineBreaksInAValueStayInsideItsLine) {
  TempFolder folder;
  const std::wstring path = W(folder.File("breaks.ini"));
  ASSERT_TRUE(WritePrivateProfileString(L"S", L"k", L"first\r\nSHOW_3D_MODEL=0\nthird", path));
  // A CRLF turns into a single backslash and n, just as a lone LF does. Reading leaves the two
  // characters as they are, so the original break does not come back.
  EXPECT_EQ(GetPrivateProfileString(L"S", L"k", L"", path), L"first\\nSHOW_3D_MODEL=0\\nthird");
  EXPECT_EQ(GetPrivateProfileString(L"S", L"SHOW_3D_MODEL", L"none", path), L"none");
}

// Each refused name would read back as something else: a bracket or line break ends the section
// header early, an equals sign splits the key, and a leading [ or ; turns the line into a header
// or a comment.
TEST(PrivateProfile, WriteRefusesNamesThatWouldBreakTheFile) {
  TempFolder folder;
  const std::wstring path = W(folder.File("names.ini"));
  EXPECT_FALSE(WritePrivateProfileString(L"", L"k", L"v", path));
  EXPECT_FALSE(WritePrivateProfileString(L"a]b", L"k", L"v", path));
  EXPECT_FALSE(WritePrivateProfileString(L"a\nb", L"k", L"v", path));
  EXPECT_FALSE(WritePrivateProfileString(L"S", L"", L"v", path));
  EXPECT_FALSE(WritePrivateProfileString(L"S", L"a=b", L"v", path));
  EXPECT_FALSE(WritePrivateProfileString(L"S", L"[k", L"v", path));
  EXPECT_FALSE(WritePrivateProfileString(L"S", L";k", L"v", path));
  EXPECT_FALSE(WritePrivateProfileString(L"S", L"k", L"v", W(folder.File("no/such/folder.ini"))));
  // A refused write must not leave an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(folder.File("names.ini")));
}

TEST(PrivateProfile, FilePermissions) {
  TempFolder folder;
  const std::string secret = folder.File("secret.cfg");
  ASSERT_TRUE(WritePrivateProfileString(L"S", L"NET_SHARE_PWD", L"x", W(secret),
                                        ProfileFileAccess::OwnerOnly));
  EXPECT_EQ(ModeOf(secret), 0600u);

  const std::string shared = folder.Write("shared.ini", "[S]\nk=1\n");
  chmod(shared.c_str(), 0640);
  // OwnerOnly applies to a file the call creates; this one exists already, so its 0640 stays.
  ASSERT_TRUE(WritePrivateProfileString(L"S", L"k", L"2", W(shared), ProfileFileAccess::OwnerOnly));
  EXPECT_EQ(ModeOf(shared), 0640u) << "an existing file keeps its mode";

  // Root passes the permission checks, so the refusals below cannot be tested as root.
  if (geteuid() != 0) {
    chmod(shared.c_str(), 0440);
    EXPECT_FALSE(WritePrivateProfileString(L"S", L"k", L"3", W(shared)));
    EXPECT_EQ(GetPrivateProfileString(L"S", L"k", L"", W(shared)), L"2");
    // Unreadable but writable: refused, not replaced by the one key.
    const std::string blind = folder.Write("blind.ini", "[S]\na=1\nb=2\n");
    chmod(blind.c_str(), 0200);
    // The old keys cannot be read here, so writing would lose a and b.
    EXPECT_FALSE(WritePrivateProfileString(L"S", L"c", L"3", W(blind)));
    // The test needs read permission again to look at the content.
    chmod(blind.c_str(), 0600);
    EXPECT_EQ(folder.Read("blind.ini"), "[S]\na=1\nb=2\n");
  }
  // secret.cfg itself does not contain ".secret", as its dot comes after the word, so only a
  // leftover with that text in its name fails this.
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    EXPECT_EQ(entry.path().filename().string().find(".secret"), std::string::npos)
        << "no temporary left";
}

TEST(PrivateProfile, WriteThroughASymbolicLinkKeepsTheLink) {
  TempFolder folder;
  const std::string real = folder.Write("real.ini", "[S]\nk=1\n");
  const std::string link = folder.File("link.ini");
  ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
  // Renaming a new file over the link's own path would replace the link and leave real.ini at its
  // old value, so the write has to reach the file behind it.
  ASSERT_TRUE(WritePrivateProfileString(L"S", L"k", L"2", W(link)));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(folder.Read("real.ini"), "[S]\nk=2\n");
}

TEST(PrivateProfile, EncodingOfTheFileIsKept) {
  TempFolder folder;
  const std::string utf16 =
      folder.Write("lang.ini", "\xFF\xFE" + EncodeUtf16LE(L"[String]\r\nA=\u4E00\r\n"));
  // The added line must be UTF-16 as well; bytes of another encoding after this mark would garble
  // the file.
  ASSERT_TRUE(WritePrivateProfileString(L"String", L"B", L"\u4E8C", W(utf16)));
  EXPECT_EQ(folder.Read("lang.ini"),
            "\xFF\xFE" + EncodeUtf16LE(L"[String]\r\nA=\u4E00\r\nB=\u4E8C\r\n"));

  // A file in the legacy code page is rewritten as UTF-8 with its text intact.
  const std::string legacy = folder.Write("old.ini", "[S]\nname=\xD5\xC5\xC8\xFD\n");
  // The four legacy bytes D5 C5 C8 FD come out as E5 BC A0 E4 B8 89, the same two characters in
  // UTF-8.
  ASSERT_TRUE(WritePrivateProfileString(L"S", L"k", L"1", W(legacy)));
  EXPECT_EQ(folder.Read("old.ini"), "[S]\nname=\xE5\xBC\xA0\xE4\xB8\x89\nk=1\n");
}

// Four threads add 25 keys each to one file. A write carries over the rest of the file's content,
// so two that overlapped unguarded would drop each other's keys.
TEST(PrivateProfile, ConcurrentWritersLoseNothing) {
  TempFolder folder;
  const std::wstring path = W(folder.File("busy.ini"));
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(WritePrivateProfileString(L"S" + std::to_wstring(t), L"k" + std::to_wstring(i),
                                              std::to_wstring(i), path));
    });
  for (auto& writer : writers) writer.join();
  // Checked after the joins, when the file must hold all 100 keys; a lost one reads as -1, which
  // no thread writes.
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 25; ++i)
      EXPECT_EQ(
          GetPrivateProfileInt(L"S" + std::to_wstring(t), L"k" + std::to_wstring(i), -1, path), i);
}

}  // namespace

namespace {

// Reads are served from a parsed copy while the file is unchanged; every kind of
// change must still be seen by the next read.
TEST(PrivateProfile, EveryChangeIsSeenByTheNextRead) {
  TempFolder folder;
  const std::string path = folder.Write("lang.ini", "[String]\nID_QUIT=Exit\n");
  const std::wstring widePath = plat::Utf8ToWide(path);
  // This first read gives the parsed copy a chance to form, so that the changes below are tested
  // against it.
  EXPECT_EQ(plat::GetPrivateProfileString(L"String", L"ID_QUIT", L"", widePath), L"Exit");
  // Same size, same inode, within the same clock tick.
  { std::ofstream(path, std::ios::binary | std::ios::in) << "[String]\nID_QUIT=Quit\n"; }
  // Exit and Quit are equally long, and opening with std::ios::in overwrites in place without
  // truncating, so size and inode reveal nothing.
  EXPECT_EQ(plat::GetPrivateProfileString(L"String", L"ID_QUIT", L"", widePath), L"Quit");
  ASSERT_TRUE(plat::WritePrivateProfileString(L"String", L"ID_QUIT", L"Leave", widePath));
  EXPECT_EQ(plat::GetPrivateProfileString(L"String", L"ID_QUIT", L"", widePath), L"Leave");
  std::filesystem::remove(path);
  // Once the file is gone the default must come back, not the value last parsed.
  EXPECT_EQ(plat::GetPrivateProfileString(L"String", L"ID_QUIT", L"Not found", widePath),
            L"Not found");

  // An old file is served from the copy; a replacement is still seen.
  const std::string old = folder.Write("old.ini", "[S]\nk=1\n");
  // Moves the file's time well into the past, so that it no longer counts as freshly changed.
  std::filesystem::last_write_time(
      old, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  EXPECT_EQ(plat::GetPrivateProfileInt(L"S", L"k", 0, plat::Utf8ToWide(old)), 1);
  folder.Write("new.ini", "[S]\nk=2\n");
  // The replacement has the same length but is a different file under the old name.
  std::filesystem::rename(folder.File("new.ini"), old);
  EXPECT_EQ(plat::GetPrivateProfileInt(L"S", L"k", 0, plat::Utf8ToWide(old)), 2);

  // A copy over an old file that keeps its size and sets the old time back.
  const auto oldTime = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
  const std::string kept = folder.Write("kept.ini", "[S]\nk=3\n");
  std::filesystem::last_write_time(kept, oldTime);
  EXPECT_EQ(plat::GetPrivateProfileInt(L"S", L"k", 0, plat::Utf8ToWide(kept)), 3);
  { std::ofstream(kept, std::ios::binary | std::ios::in) << "[S]\nk=4\n"; }
  // Size, inode and modification time now all match the first read. What still differs is the
  // inode's change time, which setting the modification time cannot put back.
  std::filesystem::last_write_time(kept, oldTime);
  EXPECT_EQ(plat::GetPrivateProfileInt(L"S", L"k", 0, plat::Utf8ToWide(kept)), 4);
}

// A file whose path is not UTF-8 (an installation under the Latin-1 folder "café") is read and
// written where it is.
TEST(PrivateProfile, AFileNamedInLatin1IsReadAndWritten) {
  TempFolder folder;
  const std::string path = folder.Write("caf\xe9.cfg", "[S]\nk=v\n");
  // The single byte E9 is not valid UTF-8 here, so WidePath is used to keep it; the read and the
  // write must both arrive at the same file.
  const std::wstring wide = WidePath(path);
  EXPECT_EQ(GetPrivateProfileString(L"S", L"k", L"none", wide, kProfileBufferChars), L"v");
  ASSERT_TRUE(WritePrivateProfileString(L"S", L"n", L"2", wide));
  EXPECT_EQ(folder.Read("caf\xe9.cfg"), "[S]\nk=v\nn=2\n");
}

TEST(PrivateProfile, EmptyNamesFindNothing) {
  TempFolder folder;
  // The line has an empty key on purpose: asking for an empty name must give the default rather
  // than orphan.
  const std::wstring path = plat::Utf8ToWide(folder.Write("e.ini", "[S]\n=orphan\n"));
  EXPECT_EQ(plat::GetPrivateProfileString(L"S", L"", L"d", path), L"d");
  EXPECT_EQ(plat::GetPrivateProfileString(L"", L"k", L"d", path), L"d");
}

}  // namespace
