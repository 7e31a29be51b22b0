// A crash moves the project archive aside under a name the file system takes, whatever the
// length of the archive's name, and never over a file already there.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/crash/CrashArchiveAside.h"
#include "platform/core/TextCodec.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kNameMax = 255;  // ext4, tmpfs, btrfs, xfs
const std::string kStamp = "20200305_140307";
const std::string kTail = ".crashed-" + kStamp;
const std::string kEnding = " Implant Project.IMPdata";

/// An archive name of length bytes: the study UID, the patient's name (its beginning, then
/// whole characters of filler round and round while they fit, then "x"), the usual ending.
std::string ArchiveName(size_t length, const std::string& patient = "SMITH^JOHN",
                        const std::string& filler = "X") {
  std::string name = "1.2.392.200036.9116.2.6.1.48.1214833767.1515136338.473580" + patient;
  for (size_t at = 0;;) {
    size_t next = at + 1;
    while (next < filler.size() && (static_cast<unsigned char>(filler[next]) & 0xC0) == 0x80)
      ++next;
    if (name.size() + (next - at) + kEnding.size() > length) break;
    name.append(filler, at, next - at);
    at = next % filler.size();
  }
  name.append(length - name.size() - kEnding.size(), 'x');
  return name + kEnding;
}

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A patient's name in Japanese with its readings, "YAMADA^TAROU=山田^太郎=やまだ^たろう", its
// Japanese part repeated: three-byte characters where a 255-byte name is cut.
const std::string kJapanese = "=山田^太郎=やまだ^たろう";

struct Crash {
  std::string archive;  ///< its name; the file is written just before the crash
  std::string tail;     ///< what the set-aside name ends with
  bool shortened;       ///< the archive's name cut and marked with a hash
};

/// The crashes, one after the other in one second, each of a plan saved into one folder just
/// before it (the restarted program may save the plan again and crash again).
void CrashOneAfterAnother(const std::vector<Crash>& crashes) {
  ScratchFolder folder("tolvane-aside");
  std::map<fs::path, std::string> plans;  // by set-aside file
  for (size_t i = 0; i < crashes.size(); ++i) {
    const Crash& crash = crashes[i];
    SCOPED_TRACE(i);
    const fs::path archive = folder.Path() / crash.archive;
    const std::string plan = "plan " + std::to_string(i);
    ASSERT_TRUE(std::ofstream(archive) << plan);

    const std::string fate = SetArchiveAside(archive.string(), kStamp);

    ASSERT_TRUE(fate.starts_with("moved to ")) << fate;
    const fs::path aside = fate.substr(std::string("moved to ").size());
    EXPECT_EQ(aside.parent_path(), folder.Path());
    EXPECT_FALSE(fs::exists(archive));
    EXPECT_TRUE(plans.emplace(aside, plan).second) << aside;
    const std::string name = aside.filename().string();
    EXPECT_LE(name.size(), kNameMax);
    EXPECT_TRUE(plat::IsValidUtf8(name)) << name;
    if (!crash.shortened) {
      EXPECT_EQ(name, crash.archive + crash.tail);
      continue;
    }
    // The beginning of the archive's name, as much as fits whole characters, a hash, the tail.
    ASSERT_TRUE(name.ends_with(crash.tail)) << name;
    const std::string mark = name.substr(name.size() - crash.tail.size() - 9, 9);
    EXPECT_TRUE(mark[0] == '~' &&
                mark.find_first_not_of("0123456789abcdef", 1) == std::string::npos)
        << name;
    const std::string kept = name.substr(0, name.size() - crash.tail.size() - mark.size());
    EXPECT_TRUE(crash.archive.starts_with(kept));
    EXPECT_GE(kept.size() + 3, kNameMax - mark.size() - crash.tail.size()) << kept.size();
  }
  // Every plan is still there, each in a file of its own.
  for (const auto& [aside, plan] : plans) EXPECT_EQ(FileText(aside), plan) << aside;
}

}  // namespace

TEST(CrashArchiveAside, MovesTheArchiveUnderANameTheFileSystemTakes) {
  const std::string shortName = "1.2.3Li Implant Project.IMPdata";
  const std::string longest = ArchiveName(kNameMax - kTail.size());  // 231 bytes
  const std::string japanese = ArchiveName(kNameMax, "YAMADA^TAROU", kJapanese);
  // The cut of a 255-byte name falls where its name keeps 222 bytes: here inside a character.
  ASSERT_EQ(static_cast<unsigned char>(japanese[222]) & 0xC0, 0x80);
  struct {
    const char* name;
    std::vector<Crash> crashes;
  } cases[] = {
      {"a short name keeps its form", {{shortName, kTail, false}}},
      {"231 bytes still whole", {{longest, kTail, false}}},
      {"232 bytes", {{ArchiveName(232), kTail, true}}},
      {"255 bytes", {{ArchiveName(255), kTail, true}}},
      {"255 bytes cut inside a character", {{japanese, kTail, true}}},
      {"crashes in the same second",
       {{shortName, kTail, false},
        {shortName, kTail + "-2", false},
        {shortName, kTail + "-3", false}}},
      {"a second crash of a 231-byte name",
       {{longest, kTail, false}, {longest, kTail + "-2", true}}},
      {"two long names alike up to the cut",
       {{ArchiveName(255), kTail, true}, {ArchiveName(254) + "x", kTail, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CrashOneAfterAnother(c.crashes);
  }
}
