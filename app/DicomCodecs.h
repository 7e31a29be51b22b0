#pragma once
// DCMTK's compressed transfer syntaxes for the whole process.

/// Registers the JPEG, JPEG-LS and RLE decoders and encoders (DCMTK defaults; JPEG
/// with Huffman table optimisation on). Registering twice does nothing more.
void RegisterDicomCodecs();
/// Unregisters the decoders, then the encoders.
void CleanupDicomCodecs();
