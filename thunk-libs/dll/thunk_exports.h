// Exports of the three thunk libraries, as their 16-bit partners call them
// through the flat thunks (standard calling convention on the 32-bit build).
#pragma once

#include "platform/base/wintypes.h"

#define ZK_THUNK_EXPORT extern "C" __attribute__((visibility("default")))

// qrvzveka: VEKA line encoder. Line calls return the bytes written or -1.
ZK_THUNK_EXPORT HANDLE VEKA32_EncInit(DWORD width, DWORD maxLines, DWORD bitsPerPixel);
ZK_THUNK_EXPORT INT VEKA32_EncLine(HANDLE encoder, const BYTE* line, BYTE* out, DWORD capacity);
ZK_THUNK_EXPORT INT VEKA32_EncNLines(HANDLE encoder, const BYTE* firstLine, DWORD count, LONG stride, BYTE* out,
                                     DWORD capacity);
ZK_THUNK_EXPORT INT VEKA32_EncLineL(HANDLE encoder, const BYTE* plane0, const BYTE* plane1, const BYTE* plane2,
                                    const BYTE* plane3, BYTE* out, DWORD capacity);
ZK_THUNK_EXPORT INT VEKA32_EncNLinesLV(HANDLE encoder, const BYTE* firstRow, DWORD count, LONG stride, BYTE* out,
                                       DWORD capacity);
ZK_THUNK_EXPORT INT VEKA32_EncTerminate(HANDLE encoder, BYTE* out, DWORD capacity);

// QRVZCMI3: loader of the outside bitmap compressor (library name in the ANSI
// code page). Forwarding calls return the compressor's result, 1 for null.
ZK_THUNK_EXPORT HANDLE Compress_LoadCompress32(LPCSTR libraryName);
ZK_THUNK_EXPORT INT Compress_InitBitmap32(HANDLE compressor, DWORD kind, DWORD width, DWORD lines,
                                          DWORD bytesPerLine);
ZK_THUNK_EXPORT INT Compress_CompressBitmap32(HANDLE compressor, const BYTE* rows, DWORD rowCount,
                                              DWORD* compressedSize);
ZK_THUNK_EXPORT INT Compress_GetBitmap32(HANDLE compressor, BYTE* out);
ZK_THUNK_EXPORT INT Compress_FinishBitmap32(HANDLE compressor);
ZK_THUNK_EXPORT INT Compress_FreeCompress32(HANDLE compressor);

// qrvzrscv: resolution converter. 1 success, 0 failure; ConvertData returns
// the target line size, 0 (more lines needed) or -1.
ZK_THUNK_EXPORT HANDLE ResoConv_GetHandle32();
ZK_THUNK_EXPORT void ResoConv_FreeHandle32(HANDLE converter);
ZK_THUNK_EXPORT INT ResoConv_Init32(HANDLE converter, DWORD mode, DWORD sourceXRes, DWORD sourceYRes,
                                    DWORD targetRes);
ZK_THUNK_EXPORT INT ResoConv_GetNewSize32(HANDLE converter, DWORD sourceWidth, DWORD sourceHeight,
                                          DWORD placedWidth, DWORD placedHeight, DWORD* outWidth,
                                          DWORD* outHeight);
ZK_THUNK_EXPORT INT ResoConv_CreateConvParam32(HANDLE converter, DWORD sourceWidth, DWORD sourceHeight,
                                               DWORD targetWidth, DWORD targetHeight);
ZK_THUNK_EXPORT INT ResoConv_ConvertData32(HANDLE converter, const BYTE* line, DWORD lineBytes, DWORD reserved,
                                           DWORD bitsPerPixel);
ZK_THUNK_EXPORT INT ResoConv_GetLineData32(HANDLE converter, BYTE* buffer, DWORD size);

// Every library's entry point (called by the module loader).
ZK_THUNK_EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
