#include "thunk-libs/compress_loader.h"

#include <new>

#include "thunk-libs/qzcmp.h"

struct CompressHandle {
  HMODULE module = nullptr;
  QzcmpContext context = nullptr;
  QzcmpLoadCompressFn loadCompress = nullptr;
  QzcmpInitBitmapFn initBitmap = nullptr;
  QzcmpCompressBitmapFn compressBitmap = nullptr;
  QzcmpGetBitmapFn getBitmap = nullptr;
  QzcmpFinishBitmapFn finishBitmap = nullptr;
  QzcmpFreeCompressFn freeCompress = nullptr;
};

namespace {

template <typename Fn>
bool bind(HMODULE module, int index, Fn& fn) {
  // Through the generic function type: the entry's real type is the interface's.
  fn = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, QZCMP_ENTRY_NAMES[index])));
  return fn != nullptr;
}

}  // namespace

CompressHandle* Compress_BindModule(HMODULE module) {
  if (!module) return nullptr;
  CompressHandle* h = new (std::nothrow) CompressHandle;
  if (!h) {
    FreeLibrary(module);
    return nullptr;
  }
  h->module = module;
  const bool bound = bind(module, 0, h->loadCompress) && bind(module, 1, h->initBitmap) &&
                     bind(module, 2, h->compressBitmap) && bind(module, 3, h->getBitmap) &&
                     bind(module, 4, h->finishBitmap) && bind(module, 5, h->freeCompress);
  if (bound) h->context = h->loadCompress();
  if (!bound || !h->context) {
    FreeLibrary(module);
    delete h;
    return nullptr;
  }
  return h;
}

CompressHandle* Compress_LoadCompress32(LPCWSTR libraryPath) {
  if (!libraryPath) return nullptr;
  return Compress_BindModule(LoadLibraryW(libraryPath));
}

INT Compress_InitBitmap32(CompressHandle* handle, DWORD kind, DWORD width, DWORD lines, DWORD bytesPerLine) {
  if (!handle) return 1;
  return handle->initBitmap(handle->context, kind, width, lines, bytesPerLine);
}

INT Compress_CompressBitmap32(CompressHandle* handle, const BYTE* rows, DWORD rowCount, DWORD* compressedSize) {
  if (!handle) return 1;
  return handle->compressBitmap(handle->context, rows, rowCount, compressedSize);
}

INT Compress_GetBitmap32(CompressHandle* handle, BYTE* out) {
  if (!handle) return 1;
  return handle->getBitmap(handle->context, out);
}

INT Compress_FinishBitmap32(CompressHandle* handle) {
  if (!handle) return 1;
  return handle->finishBitmap(handle->context);
}

INT Compress_FreeCompress32(CompressHandle* handle) {
  if (!handle) return 1;
  const INT result = handle->freeCompress(handle->context);
  FreeLibrary(handle->module);
  delete handle;
  return result;
}
