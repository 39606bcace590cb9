#pragma once

struct libdeflate_compressor;
struct libdeflate_decompressor;

// The calling thread's libdeflate workers, made on first use: making one costs more than a
// small message.
namespace TnDeflate {
libdeflate_compressor *compressor(int level);
libdeflate_decompressor *decompressor();
} // namespace TnDeflate
