/*
 * Converts wide text to UTF-8 and prints it with a newline.
 */
#include "data/DataTrace.h"

#include "platform/core/TextCodec.h"

#include <cstdio>

namespace zect::zd {

void TraceDataText(const std::wstring& text) {
  std::fprintf(stderr, "%s\n", plat::WideToUtf8(text).c_str());
}

}  // namespace zect::zd
