// qrvzrscv: the resolution converter behind the flat thunk of QRVZRVIF.
#include "thunk-libs/dll/thunk_exports.h"
#include "thunk-libs/resoconv.h"
#include "thunk-libs/thunk_entry.h"

namespace {

// Exposes the resolution converter as flat exports over an opaque HANDLE. A caller gets a handle,
// sets the resolutions, creates the tables for one image size, then feeds source lines and fetches
// each target line when it is ready.
constexpr ZkThunkData32 thk_ThunkData32{ZK_THUNK_SIGNATURE, "QRVZRVIF"};

ResoConvState* converterOf(HANDLE h) { return static_cast<ResoConvState*>(h); }

}  // namespace

BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  return thunk_DllEntry(&thk_ThunkData32, "QRVZRVIF", "qrvzrscv.dll", instance, reason, nullptr);
}

// Null when memory runs out.
HANDLE ResoConv_GetHandle32() { return ResoConv_GetHandle(); }

void ResoConv_FreeHandle32(HANDLE converter) { ResoConv_FreeHandle(converterOf(converter)); }

INT ResoConv_Init32(HANDLE converter, DWORD mode, DWORD sourceXRes, DWORD sourceYRes, DWORD targetRes) {
  return ResoConv_Init(converterOf(converter), mode, sourceXRes, sourceYRes, targetRes);
}

// Needs a successful init, whose resolutions it uses: 3000 pixels placed at 600 for a target of
// 300 give 1500.
INT ResoConv_GetNewSize32(HANDLE converter, DWORD sourceWidth, DWORD sourceHeight, DWORD placedWidth,
                          DWORD placedHeight, DWORD* outWidth, DWORD* outHeight) {
  return ResoConv_GetNewSize(converterOf(converter), sourceWidth, sourceHeight, placedWidth, placedHeight, outWidth,
                             outHeight);
}

// A successful call also drops buffered lines and restarts at the first target line.
INT ResoConv_CreateConvParam32(HANDLE converter, DWORD sourceWidth, DWORD sourceHeight, DWORD targetWidth,
                               DWORD targetHeight) {
  return ResoConv_CreateConvParam(converterOf(converter), sourceWidth, sourceHeight, targetWidth, targetHeight);
}

INT ResoConv_ConvertData32(HANDLE converter, const BYTE* line, DWORD lineBytes, DWORD reserved, DWORD bitsPerPixel) {
  return ResoConv_ConvertData(converterOf(converter), line, lineBytes, reserved, bitsPerPixel);
}

// Copies at most size bytes, so a small buffer gets a cut line and still the result 1.
INT ResoConv_GetLineData32(HANDLE converter, BYTE* buffer, DWORD size) {
  return ResoConv_GetLineData(converterOf(converter), buffer, size);
}
