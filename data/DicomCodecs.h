#pragma once
// Registration of DCMTK's codecs: JPEG (baseline, extended, lossless), JPEG-LS
// and RLE, decoders and encoders (JPEG with optimised Huffman tables). Deflate
// needs none (dcmdata inflates itself). The one place the process registers them:
// the application calls these at start and exit, CZeDcm on first use.

namespace zect::zd {

/// Registers every codec once (and keeps dcmdata's log to errors); later calls
/// do nothing. Thread-safe.
void RegisterDicomCodecs();
/// Unregisters the decoders, then the encoders; call only when no thread decodes
/// any more (at exit).
void UnregisterDicomCodecs();

}  // namespace zect::zd
