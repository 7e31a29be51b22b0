// The Access reader program: imports tables of an Access file into a new SQLite file, as
// ImportMdbTables asks, within the memory limit it is given.
//   tolvane-mdbread <memory-limit-bytes> <next|never> <mdb-file> <sqlite-file> <table>...
#include <sys/resource.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/mdb/MdbLocalImport.h"
#include "data/mdb/MdbReaderExit.h"
#include "platform/core/Paths.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// A sanitizer's shadow memory takes more address space than the limit allows: its own
// allocator refuses the same sizes instead.
#define TOLVANE_SANITIZER_LIMITS "hard_rss_limit_mb=2048:max_allocation_size_mb=2048"
extern "C" const char* __asan_default_options() { return TOLVANE_SANITIZER_LIMITS; }
extern "C" const char* __tsan_default_options() { return TOLVANE_SANITIZER_LIMITS; }
#endif

int main(int argc, char** argv) {
  if (argc < 6) return kMdbReaderBadArguments;
  char* end = nullptr;
  const unsigned long long limit = std::strtoull(argv[1], &end, 10);
  if (!end || *end != '\0' || limit == 0) return kMdbReaderBadArguments;
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  const rlimit memory{limit, limit};
  if (setrlimit(RLIMIT_AS, &memory) != 0) return kMdbReaderBadArguments;
#endif
  const std::string keys = argv[2];
  if (keys != "next" && keys != "never") return kMdbReaderBadArguments;
  std::vector<std::string> tables(argv + 5, argv + argc);
  switch (ImportMdbTablesHere(plat::WidePath(argv[3]), tables, plat::WidePath(argv[4]),
                              keys == "never" ? MdbKeyNumbers::NeverReuse
                                              : MdbKeyNumbers::NextFree)) {
    case MdbImportResult::Ok: return kMdbReaderOk;
    case MdbImportResult::WriteFailed: return kMdbReaderWriteFailed;
    default: return kMdbReaderReadFailed;
  }
}
