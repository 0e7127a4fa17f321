// Test-only decoder of the stand-in bitmap compressor's two codes (see
// standin/qzcmp_standin.cpp), for painting and round trips: kind 1 (delta
// row: skip/count commands against the row above, 0, 0 ends a row) and kind
// 2 (byte run lengths per row: c < 128 then c + 1 literals, else one byte
// repeated c - 125 times).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The rows (bytesPerLine x lines) of a coded bitmap; false for a code that
// stops early or overruns a row. Without used, bytes left over are an error
// too; with it, they are allowed (filler behind the code) and *used gets the
// code's length.
bool qzcmpDecode(std::span<const std::uint8_t> coded, std::uint32_t kind, std::uint32_t bytesPerLine,
                 std::uint32_t lines, std::vector<std::uint8_t>* rows, std::size_t* used = nullptr);
