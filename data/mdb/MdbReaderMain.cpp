// The Access reader program: imports tables of an Access file into a new SQLite file, as
// ImportMdbTables asks, within the memory limit it is given, for as long as the process
// that started it lives.
//   tolvane-mdbread <parent-pid> <memory-limit-bytes> <next|never> <mdb-file> <sqlite-file>
//                   <table>...
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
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

namespace {

bool ParseCount(const char* text, unsigned long long& value) {
  char* end = nullptr;
  value = std::strtoull(text, &end, 10);
  return end && end != text && *end == '\0' && value != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7) return kMdbReaderBadArguments;
  unsigned long long parent = 0;
  unsigned long long limit = 0;
  if (!ParseCount(argv[1], parent) || !ParseCount(argv[2], limit)) return kMdbReaderBadArguments;
  // A looping read must not outlive the importer. Armed first, then checked: a parent that
  // died before the arming has left this process to another one.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 ||
      static_cast<unsigned long long>(::getppid()) != parent)
    return kMdbReaderBadArguments;
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // A lower limit already in force (ulimit -v) cannot be raised: it bounds the reading too.
  rlimit inForce{};
  if (getrlimit(RLIMIT_AS, &inForce) != 0) return kMdbReaderBadArguments;
  const rlim_t bound = std::min<rlim_t>(limit, inForce.rlim_cur);
  const rlimit memory{bound, bound};
  if (setrlimit(RLIMIT_AS, &memory) != 0) return kMdbReaderBadArguments;
#endif
  const std::string keys = argv[3];
  if (keys != "next" && keys != "never") return kMdbReaderBadArguments;
  std::vector<std::string> tables(argv + 6, argv + argc);
  switch (
      ImportMdbTablesHere(plat::WidePath(argv[4]), tables, plat::WidePath(argv[5]),
                          keys == "never" ? MdbKeyNumbers::NeverReuse : MdbKeyNumbers::NextFree)) {
    case MdbImportResult::Ok: return kMdbReaderOk;
    case MdbImportResult::WriteFailed: return kMdbReaderWriteFailed;
    default: return kMdbReaderReadFailed;
  }
}
