// QRVZCMI3: loader of the outside bitmap compressor behind the flat thunk of
// QRVZCMIF. The 16-bit side names the library in the ANSI code page.
#include <vector>

#include "platform/base/codepage.h"
#include "thunk-libs/compress_loader.h"
#include "thunk-libs/dll/thunk_exports.h"
#include "thunk-libs/thunk_entry.h"

namespace {

// Exposes the compressor loader as flat exports that take an opaque HANDLE. The load export widens
// the library name and returns the loader's handle, which the other exports cast back and pass on.
constexpr ZkThunkData32 thk_ThunkData32{ZK_THUNK_SIGNATURE, "QRVZCMIF"};

// An unchecked cast; null stays null, so the loader's result of 1 for a null handle reaches the
// caller.
CompressHandle* compressorOf(HANDLE h) { return static_cast<CompressHandle*>(h); }

}  // namespace

BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  return thunk_DllEntry(&thk_ThunkData32, "QRVZCMIF", "QRVZCMI3.dll", instance, reason, nullptr);
}

// Converts in two passes, first for the length and then for the text. The length -1 makes the
// count include the terminator, so "x" needs 2 characters and the buffer ends in a null.
HANDLE Compress_LoadCompress32(LPCSTR libraryName) {
  if (!libraryName) return nullptr;
  const int chars = MultiByteToWideChar(CP_ACP, 0, libraryName, -1, nullptr, 0);
  if (chars <= 0) return nullptr;
  std::vector<WCHAR> wide(static_cast<std::size_t>(chars));
  if (MultiByteToWideChar(CP_ACP, 0, libraryName, -1, wide.data(), chars) != chars) return nullptr;
  return Compress_LoadCompress32(wide.data());
}

INT Compress_InitBitmap32(HANDLE compressor, DWORD kind, DWORD width, DWORD lines, DWORD bytesPerLine) {
  // The cast picks the loader's overload; with the plain HANDLE this function would call itself
  // without end.
  return Compress_InitBitmap32(compressorOf(compressor), kind, width, lines, bytesPerLine);
}

INT Compress_CompressBitmap32(HANDLE compressor, const BYTE* rows, DWORD rowCount, DWORD* compressedSize) {
  return Compress_CompressBitmap32(compressorOf(compressor), rows, rowCount, compressedSize);
}

INT Compress_GetBitmap32(HANDLE compressor, BYTE* out) { return Compress_GetBitmap32(compressorOf(compressor), out); }

INT Compress_FinishBitmap32(HANDLE compressor) { return Compress_FinishBitmap32(compressorOf(compressor)); }

INT Compress_FreeCompress32(HANDLE compressor) { return Compress_FreeCompress32(compressorOf(compressor)); }
