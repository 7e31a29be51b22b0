// The crash helper names the frame addresses the handler hands over from the crashed process's
// memory map and the files mapped there, and takes damaged files and stray text without harm.
#include <gtest/gtest.h>

#include <elf.h>
#include <execinfo.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/crash/CrashFrames.h"
#include "app/crash/ElfFunctionName.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

std::string FileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

__attribute__((noinline)) std::vector<std::uintptr_t> FramesOfAFunctionWithAName() {
  void* frames[64];
  const int count = backtrace(frames, 64);
  std::vector<std::uintptr_t> addresses;
  for (int i = 0; i < count; ++i) addresses.push_back(reinterpret_cast<std::uintptr_t>(frames[i]));
  asm volatile("" ::: "memory");  // keeps the call from becoming a tail call
  return addresses;
}

}  // namespace

TEST(CrashFrames, NamesTheFunctionsOfALiveProcess) {
  const auto frames = FramesOfAFunctionWithAName();
  ASSERT_GE(frames.size(), 2u);
  const std::string named = NameFrames(frames, FileText("/proc/self/maps"));
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  // A sanitizer's backtrace may stand first; the function and its caller follow in turn.
  const std::string callee = self + "((anonymous namespace)::FramesOfAFunctionWithAName()+0x";
  const std::string caller =
      self + "(CrashFrames_NamesTheFunctionsOfALiveProcess_Test::TestBody()+0x";
  const size_t at = named.find(callee);
  ASSERT_NE(at, std::string::npos) << named;
  const size_t next = named.find('\n', at) + 1;
  EXPECT_EQ(named.compare(named.find(' ', next) + 1, caller.size(), caller), 0) << named;
  // A frame in a shared library is named from its dynamic symbols.
  EXPECT_NE(named.find("libc.so.6("), std::string::npos) << named;
}

TEST(CrashFrames, AddressesNoFileBacksAreShownBare) {
  const std::string maps =
      "7f0000000000-7f0000001000 r-xp 00000000 00:00 0 \n"
      "7f0000002000-7f0000003000 r-xp 00001000 08:01 42 /no/such/library.so\n";
  EXPECT_EQ(NameFrames({0x7f0000000010, 0x7f0000002010, 0x10}, maps),
            "#0 ? [0x7f0000000010]\n"
            "#1 /no/such/library.so(+0x1010) [0x7f0000002010]\n"
            "#2 ? [0x10]\n");
}

TEST(CrashFrames, OnlyAddressLinesAreTaken) {
  EXPECT_EQ(ParseFrameAddresses("0x10\nnot an address\n0xzz\n0x\n\n0xffffffffffffffff\n0x7f12"),
            (std::vector<std::uintptr_t>{0x10, 0xffffffffffffffff, 0x7f12}));
  EXPECT_TRUE(ParseFrameAddresses("0x10000000000000000\n").empty());  // more than 64 bits
  EXPECT_EQ(ParseFrameAddresses("0x1\n0x2\n0x3\n", 2).size(), 2u);
}

// A damaged or foreign file names nothing and reads nothing outside itself.
TEST(CrashFrames, DamagedFilesNameNoFunction) {
  const ScratchFolder folder("tolvane-frames");
  const std::string self = FileText("/proc/self/exe");
  ASSERT_GT(self.size(), sizeof(Elf64_Ehdr));
  Elf64_Ehdr header;
  std::memcpy(&header, self.data(), sizeof header);
  const auto withHeader = [&](auto change) {
    Elf64_Ehdr h = header;
    change(h);
    std::string bytes = self;
    std::memcpy(bytes.data(), &h, sizeof h);
    return bytes;
  };
  struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"text", "not an ELF file at all"},
      {"header only", self.substr(0, sizeof(Elf64_Ehdr))},
      {"cut in half", self.substr(0, self.size() / 2)},
      {"sections past the end", withHeader([](Elf64_Ehdr& h) { h.e_shoff = ~0ull - 8; })},
      {"too many sections", withHeader([](Elf64_Ehdr& h) { h.e_shnum = 0xffff; })},
      {"segments past the end", withHeader([](Elf64_Ehdr& h) { h.e_phoff = ~0ull - 8; })},
      {"32-bit class", withHeader([](Elf64_Ehdr& h) { h.e_ident[EI_CLASS] = ELFCLASS32; })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = folder.Path() / "module.so";
    WriteFile(file, c.bytes);
    for (const std::uint64_t offset : {std::uint64_t{0}, std::uint64_t{0x1000}, self.size() / 3})
      EXPECT_FALSE(ElfFunctionAt(file.string(), offset).has_value());
  }
  EXPECT_FALSE(ElfFunctionAt((folder.Path() / "missing.so").string(), 0x1000).has_value());
}
