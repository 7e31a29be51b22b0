/*
 * Turns an offset in an ELF file into a function name and the distance from that function's start.
 * The file is mapped read-only, its header checked, and the offset translated to a load address
 * through the program headers, since symbols are recorded by address. The symbol tables are then
 * searched for that address, the full one first. Structures are reached through the map's
 * bounds-checked accessors, so a truncated or damaged file ends in nullopt instead of a read past
 * the map. Names are copied out before the map goes.
 */
#include "app/crash/ElfFunctionName.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

namespace {

/// A read-only map of a whole file; empty when it cannot be made.
class MappedFile {
 public:
  explicit MappedFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    // An empty file is left out because mmap refuses a length of 0; data_ then stays null and the
    // accessors return nothing.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
      void* at = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (at != MAP_FAILED) {
        data_ = static_cast<const unsigned char*>(at);
        size_ = static_cast<size_t>(st.st_size);
      }
    }
    // The mapping stays valid after its descriptor is closed, so the destructor has only the map
    // to release.
    close(fd);
  }
  ~MappedFile() {
    if (data_) munmap(const_cast<unsigned char*>(data_), size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  /// count records of T at offset, or null when they do not lie wholly inside the file.
  template <typename T>
  const T* Records(std::uint64_t offset, std::uint64_t count) const {
    // Dividing the room left, instead of multiplying count by the size, keeps a huge count from a
    // damaged header from overflowing. With 100 bytes, offset 64 and 24-byte records, 36 / 24
    // gives 1, so a count of 2 is refused.
    if (!data_ || offset > size_ || count > (size_ - offset) / sizeof(T)) return nullptr;
    // The caller reads the records in place through a T pointer, which needs T's alignment.
    if (offset % alignof(T) != 0) return nullptr;
    return reinterpret_cast<const T*>(data_ + offset);
  }

  /// The NUL-ended text at offset within [begin, begin + length) of the file; empty if none.
  std::string_view Text(std::uint64_t begin, std::uint64_t length, std::uint64_t offset) const {
    if (!data_ || begin > size_ || length > size_ - begin || offset >= length) return {};
    const char* text = reinterpret_cast<const char*>(data_ + begin + offset);
    // The search stops at the end of the string table, so a name without its NUL gives an empty
    // view and not a read into what follows.
    const void* end = std::memchr(text, 0, length - offset);
    return end ? std::string_view(text, static_cast<const char*>(end) - text) : std::string_view();
  }

 private:
  const unsigned char* data_ = nullptr;
  size_t size_ = 0;
};

const Elf64_Ehdr* Header(const MappedFile& file) {
  const auto* header = file.Records<Elf64_Ehdr>(0, 1);
  // The fields are read as they lie in the file, so only 64-bit little-endian files are taken.
  if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 ||
      header->e_ident[EI_CLASS] != ELFCLASS64 || header->e_ident[EI_DATA] != ELFDATA2LSB)
    return nullptr;
  return header;
}

/// The address the byte at fileOffset is loaded at, from the loadable segments.
std::optional<std::uint64_t> LoadAddress(const MappedFile& file, const Elf64_Ehdr& header,
                                         std::uint64_t fileOffset) {
  if (header.e_phentsize != sizeof(Elf64_Phdr)) return std::nullopt;
  const auto* segments = file.Records<Elf64_Phdr>(header.e_phoff, header.e_phnum);
  if (!segments) return std::nullopt;
  for (int i = 0; i < header.e_phnum; ++i) {
    const Elf64_Phdr& s = segments[i];
    // For a segment with p_offset 0x1000, p_filesz 0x500 and p_vaddr 0x401000, offset 0x1234 lies
    // 0x234 into it and gives 0x401234. The size in the file is the limit, as the rest of a
    // segment in memory has no bytes there.
    if (s.p_type == PT_LOAD && fileOffset >= s.p_offset && fileOffset - s.p_offset < s.p_filesz)
      return fileOffset - s.p_offset + s.p_vaddr;
  }
  return std::nullopt;
}

/// The function of one symbol table section holding address.
std::optional<ElfFunction> FunctionIn(const MappedFile& file, const Elf64_Shdr* sections,
                                      int sectionCount, const Elf64_Shdr& table,
                                      std::uint64_t address) {
  // sh_link is the index of the table's string section; it is checked here because sections is
  // indexed with it next.
  if (table.sh_entsize != sizeof(Elf64_Sym) || table.sh_link >= static_cast<unsigned>(sectionCount))
    return std::nullopt;
  const Elf64_Shdr& names = sections[table.sh_link];
  const std::uint64_t count = table.sh_size / sizeof(Elf64_Sym);
  const auto* symbols = file.Records<Elf64_Sym>(table.sh_offset, count);
  if (!symbols) return std::nullopt;
  const Elf64_Sym* best = nullptr;
  for (std::uint64_t i = 0; i < count; ++i) {
    const Elf64_Sym& s = symbols[i];
    const int type = ELF64_ST_TYPE(s.st_info);
    if ((type != STT_FUNC && type != STT_GNU_IFUNC) || s.st_shndx == SHN_UNDEF) continue;
    if (address < s.st_value) continue;
    const std::uint64_t into = address - s.st_value;
    // A function at 0x1000 of size 0x20 holds 0x101f but not 0x1020. A symbol of size 0 matches
    // only at its exact start.
    if (into >= s.st_size && !(s.st_size == 0 && into == 0)) continue;
    // Where functions overlap, the one starting nearest below the address wins; of equal starts
    // the first in the table stays.
    if (!best || s.st_value > best->st_value) best = &s;
  }
  if (!best) return std::nullopt;
  const std::string_view name = file.Text(names.sh_offset, names.sh_size, best->st_name);
  if (name.empty()) return std::nullopt;
  return ElfFunction{std::string(name), address - best->st_value};
}

}  // namespace

std::optional<ElfFunction> ElfFunctionAt(const std::string& path, std::uint64_t fileOffset) {
  const MappedFile file(path);
  const Elf64_Ehdr* header = Header(file);
  if (!header || header->e_shentsize != sizeof(Elf64_Shdr)) return std::nullopt;
  const auto address = LoadAddress(file, *header, fileOffset);
  const auto* sections = file.Records<Elf64_Shdr>(header->e_shoff, header->e_shnum);
  if (!address || !sections) return std::nullopt;
  // The full table names local functions too; a stripped file has only the dynamic one.
  for (const unsigned type : {SHT_SYMTAB, SHT_DYNSYM})
    for (int i = 0; i < header->e_shnum; ++i)
      if (sections[i].sh_type == type)
        if (auto function = FunctionIn(file, sections, header->e_shnum, sections[i], *address))
          return function;
  return std::nullopt;
}
