// Loader of the outside bitmap compressor: loads the library by name, binds
// its six qzcmp_* entries and forwards the calls with the compressor's
// context. Every forwarding call returns the compressor's result unchanged
// (0 is success) and 1 for a null handle.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/system/module.h"

struct CompressHandle;

// Loads the compressor library (a full path or a library name, LoadLibraryW),
// binds all six entries and creates the compressor's context. Null, with the
// library unloaded again, when the name is null, the library is missing, an
// entry is missing or qzcmp_LoadCompress returns 0.
CompressHandle* Compress_LoadCompress32(LPCWSTR libraryPath);

// As Compress_LoadCompress32 for a module already loaded; takes the module's
// reference in every case (freed again on failure).
CompressHandle* Compress_BindModule(HMODULE module);

INT Compress_InitBitmap32(CompressHandle* handle, DWORD kind, DWORD width, DWORD lines, DWORD bytesPerLine);
INT Compress_CompressBitmap32(CompressHandle* handle, const BYTE* rows, DWORD rowCount, DWORD* compressedSize);
INT Compress_GetBitmap32(CompressHandle* handle, BYTE* out);
INT Compress_FinishBitmap32(CompressHandle* handle);
// Frees the compressor's context, unloads the library and frees the handle;
// returns the compressor's result.
INT Compress_FreeCompress32(CompressHandle* handle);
