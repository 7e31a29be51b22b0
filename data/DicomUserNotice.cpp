/*
 * Keeps one process-wide handler and passes each notice to it, or prints it as UTF-8, caption
 * first.
 */
#include "data/DicomUserNotice.h"

#include "data/CodePageText.h"

#include <atomic>
#include <cstdio>

namespace zect::zd {
namespace {
std::atomic<DicomUserNoticeFn> installedHandler{nullptr};
}  // namespace

void SetDicomUserNotice(DicomUserNoticeFn handler) { installedHandler = handler; }

void ShowDicomUserNotice(const std::wstring& text, const std::wstring& caption) {
  // Loaded once, so the pointer tested is the pointer called.
  if (DicomUserNoticeFn handler = installedHandler.load()) {
    handler(text, caption);
    return;
  }
  std::fprintf(stderr, "%s: %s\n", WideToNarrow(caption, 65001).c_str(),
               WideToNarrow(text, 65001).c_str());
}

}  // namespace zect::zd
