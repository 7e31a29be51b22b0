/*
 * Writes each line to stderr as UTF-8, under a mutex that keeps threads' lines apart.
 */
#include "app/core/AppTrace.h"

#include <cstdio>
#include <mutex>

#include "platform/core/TextCodec.h"

void AppTrace(std::wstring_view line) {
  static std::mutex mutex;
  const std::string text = plat::WideToUtf8(line);
  std::lock_guard lock(mutex);
  std::fprintf(stderr, "%s\n", text.c_str());
}
