#pragma once
// DCMTK's compressed transfer syntaxes for the whole process.

/// Registers the JPEG, JPEG-LS and RLE decoders (DCMTK defaults) and the JPEG encoders
/// (defaults, Huffman table optimisation on). Registering twice does nothing more.
void RegisterDicomCodecs();
/// Unregisters the decoders, then the encoders.
void CleanupDicomCodecs();
