#pragma once
// Registration of DCMTK's codecs: JPEG (baseline, extended, lossless), JPEG-LS
// and RLE, decoders and encoders. Deflate needs none (dcmdata inflates itself).

namespace zect::zd {

/// Registers every codec once (and keeps dcmdata's log to errors); later calls
/// do nothing. Thread-safe.
void RegisterDicomCodecs();
/// Unregisters them; call only when no thread decodes any more (at exit).
void UnregisterDicomCodecs();

}  // namespace zect::zd
