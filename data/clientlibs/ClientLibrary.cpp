/*
 * Words the message for a missing client library in one place, so the trace gets the same text as
 * the caller.
 */
#include "data/clientlibs/ClientLibrary.h"

#include "platform/core/TextCodec.h"
#include "platform/core/Trace.h"

std::wstring MissingClientLibraryText(std::wstring_view what, const std::string& file,
                                      const std::string& reason) {
  std::wstring text = L"The ";
  text += what;
  text += L" library (" + plat::Utf8ToWide(file) + L") is not available";
  // Without a reason the colon goes too, and the sentence still reads whole.
  if (!reason.empty()) text += L": " + plat::Utf8ToWide(reason);
  text += L". Install it to use this feature.";
  return text;
}

void TraceMissingClientLibrary(std::wstring_view what, const std::string& file,
                               const std::string& reason) {
  plat::OutputDebugStringW(MissingClientLibraryText(what, file, reason));
}
