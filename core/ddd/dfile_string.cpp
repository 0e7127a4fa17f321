// Stored strings of the device description: inverted 8-bit text, or a
// reference to a string resource of a library named in item 35.
#include <cstring>

#include "core/ddd/ddd_file.h"
#include "core/ddd/ddd_sys.h"

namespace {

constexpr WORD kResourceMinLength = 6;
constexpr int kResourceChars = 512;
constexpr WORD kResourceListItem = 35;

// Reads item 35, element `element`, of `file` without moving its position.
WCHAR* local_ResourceLibraryName(DddFile* file, WORD element) {
  DddFile copy = *file;
  WCHAR* name = nullptr;
  // A library name that itself looks like a reference must not recurse into
  // resource loading: read it with resource strings switched off.
  DddAccel accel = *file->accel;
  accel.allowResource = 0;
  for (auto& s : accel.scratch) s = DddScratch{};
  copy.accel = &accel;
  WORD status = ddd_GetPrinterInfo_orderedString(&copy, kResourceListItem, element, &name);
  for (auto& s : accel.scratch) dddFreeBlock(s.buffer);
  if (status != DDD_OK) return nullptr;
  return name;
}

WORD local_StringFromLibrary(HMODULE module, WORD stringId, WCHAR** text, WORD* size) {
  WCHAR buf[kResourceChars + 1] = {};
  int n = dddLoadString(module, stringId, buf, kResourceChars);
  if (n < 0) n = 0;
  if (n > kResourceChars) n = kResourceChars;
  buf[n] = 0;
  auto* out = static_cast<WCHAR*>(dddAllocBlock((static_cast<std::size_t>(n) + 1) * sizeof(WCHAR)));
  if (out == nullptr) return DDD_ERR_NOMEM;
  std::memcpy(out, buf, static_cast<std::size_t>(n) * sizeof(WCHAR));
  *text = out;
  *size = static_cast<WORD>(2 * n + 2);
  return DDD_OK;
}

}  // namespace

WORD DFILE_GetScratch(DddFile* file, WORD request, BYTE** buffer, int* slot) {
  *buffer = nullptr;
  *slot = -1;
  if (file == nullptr || file->accel == nullptr) return DDD_ERR_READ;
  WORD want = request < DDD_SCRATCH_MIN ? DDD_SCRATCH_MIN : request;
  for (int i = 0; i < DDD_SCRATCH_COUNT; ++i) {
    DddScratch& s = file->accel->scratch[i];
    if (s.inUse) continue;
    if (s.buffer != nullptr && s.capacity < want) {
      dddFreeBlock(s.buffer);
      s.buffer = nullptr;
      s.capacity = 0;
    }
    if (s.buffer == nullptr) {
      s.buffer = static_cast<BYTE*>(dddAllocBlock(want));
      if (s.buffer == nullptr) return DDD_ERR_NOMEM;
      s.capacity = want;
    }
    s.inUse = 1;
    *buffer = s.buffer;
    *slot = i;
    return DDD_OK;
  }
  return DDD_ERR_NOMEM;
}

void DFILE_ReleaseScratch(DddFile* file, int slot) {
  if (file == nullptr || file->accel == nullptr || slot < 0 || slot >= DDD_SCRATCH_COUNT) return;
  file->accel->scratch[slot].inUse = 0;
}

WORD DFILE_LoadString_fromResource(LPCWSTR library, WORD stringId, WCHAR** text, WORD* size, DddFile* file) {
  (void)file;
  if (library == nullptr || text == nullptr || size == nullptr) return DDD_ERR_READ;
  *text = nullptr;
  if (!dddIsPlainFileName(library)) return DDD_ERR_READ;
  HMODULE module = dddLoadResourceLibrary(library);
  if (module == nullptr) return DDD_ERR_READ;
  WORD status = local_StringFromLibrary(module, stringId, text, size);
  dddFreeResourceLibrary(module);
  return status;
}

WORD DFILE_GetString_fromExtResource(DddFile* file, WORD module, WORD stringId, WCHAR** text, WORD* size) {
  *text = nullptr;
  if (file == nullptr || file->accel == nullptr || module == 0 || stringId == 0) return DDD_ERR_READ;
  DddAccel* accel = file->accel;
  if (!accel->allowResource) return DDD_ERR_READ;
  if (module == 1) {
    if (accel->firstResource == nullptr) {
      DddFile* owner = file->mainFile != nullptr ? file->mainFile : file;
      WCHAR* name = local_ResourceLibraryName(owner, 0);
      if (name != nullptr && dddIsPlainFileName(name)) accel->firstResource = dddLoadResourceLibrary(name);
      dddFreeBlock(name);
      if (accel->firstResource == nullptr) {
        accel->allowResource = 0;
        return DDD_ERR_READ;
      }
    }
    return local_StringFromLibrary(accel->firstResource, stringId, text, size);
  }
  WCHAR* name = local_ResourceLibraryName(file, static_cast<WORD>(module - 1));
  if (name == nullptr) return DDD_ERR_READ;
  WORD status = DFILE_LoadString_fromResource(name, stringId, text, size, file);
  dddFreeBlock(name);
  return status;
}

WORD DFILE_ReadNegativeString(DddFile* file, WCHAR** text, WORD* length) {
  if (text == nullptr) return DDD_ERR_READ;
  *text = nullptr;
  if (file == nullptr || length == nullptr) return DDD_ERR_READ;
  WORD n = *length;
  if (n == 0) return DDD_ERR_READ;
  BYTE* stored = nullptr;
  WORD status = LOCAL_ReferFile(file, n, &stored);
  if (status != DDD_OK) return status;

  BYTE* buf = nullptr;
  int slot = -1;
  status = DFILE_GetScratch(file, n, &buf, &slot);
  if (status != DDD_OK) return status;
  std::memcpy(buf, stored, n);

  // A reference ends in an uninverted 0 after the module number and the
  // string ID; the bytes before the module number are its fallback text.
  BOOL referenceShape = n >= kResourceMinLength && buf[n - 1] == 0;
  WORD textLength = n;
  if (referenceShape) {
    textLength = static_cast<WORD>(n - 5);
    WORD module = static_cast<WORD>(buf[n - 5] | (buf[n - 4] << 8));
    WORD stringId = static_cast<WORD>(buf[n - 3] | (buf[n - 2] << 8));
    if (module != 0 && stringId != 0 && file->accel->allowResource) {
      WORD size = 0;
      if (DFILE_GetString_fromExtResource(file, module, stringId, text, &size) == DDD_OK) {
        DFILE_ReleaseScratch(file, slot);
        *length = size;
        return DDD_OK;
      }
      *text = nullptr;
    }
  }
  for (WORD i = 0; i < textLength; ++i) buf[i] = static_cast<BYTE>(~buf[i]);
  WORD size = 0;
  status = dddAnsiToWide(buf, textLength, text, &size);
  DFILE_ReleaseScratch(file, slot);
  if (status != DDD_OK) return DDD_ERR_NOMEM;
  *length = size;
  return DDD_OK;
}

WORD DFILE_GetReadableString(DddFile* file, DddName* name) {
  name->size = 0;
  name->text = nullptr;
  WORD length = 0;
  WORD status = DFILE_ReadU16(file, &length);
  if (status != DDD_OK || length == 0) return status;
  status = DFILE_ReadNegativeString(file, &name->text, &length);
  if (status == DDD_OK) name->size = length;
  return status;
}
