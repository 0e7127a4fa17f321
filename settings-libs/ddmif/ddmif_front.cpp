/*
 * Opens a connection through one of two back ends and sends each later call to the back end that
 * made the handle. The choice is not stored here: it is read from the handle on each call, then
 * the call goes through that back end's function table with its arguments unchanged. A few
 * requests are answered before dispatch, among them the library version and text encryption. The
 * size-negotiation, list-index and snapshot-number helpers declared in the internal header also
 * live here.
 */
#include "settings-libs/ddmif/ddmif_front.h"

#include <cstring>
#include <random>
#include <string>

#include "core/common/qsp_encode.h"
#include "settings-libs/ddmif/ddmif_internal.h"

namespace {

// Reads the first word through the pointer, so the handle must be tested for null first.
const DdmOps& ops(void* handle) { return ddm_IsEscape(handle) ? ddmEscOps : ddmDmaOps; }

}  // namespace

DWORD ddm_FirstSnapshotNumber() {
  std::random_device random;
  // The high half falls in 1 to 0x8000 and the low half starts at 1: random bits of 0 give
  // 0x00010001, 0x7FFF give 0x80000001. The result is never 0, which an image uses for no
  // snapshot.
  return ((random() & 0x7FFFu) + 1u) << 16 | 1u;
}

// The index also selects the entry of the connection's lists, which stand in the same order as the
// kinds.
int ddm_ListIndex(DWORD kind) {
  for (int i = 0; i < DDM_LISTS; ++i)
    if (DDM_LIST_KINDS[i] == kind) return i;
  return -1;
}

int ddm_CopyOut(const void* data, DWORD bytes, void* buffer, DWORD* size) {
  if (size == nullptr) return DDMIF_ERR_ARG;
  // A 100-byte block asked for with a size of 40 copies nothing and sets the size to 100. A null
  // buffer ends here even when there are no bytes to copy.
  if (buffer == nullptr || *size < bytes) {
    *size = bytes;
    return DDMIF_ERR_BUFFER;
  }
  // An empty block may come with a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (bytes != 0) std::memcpy(buffer, data, bytes);
  *size = bytes;
  return DDMIF_OK;
}

void* ddmif_InitializeEx(const char* printer, DWORD mode) {
  if (printer == nullptr) return nullptr;
  // Devmode access is tried first; the escape back end is opened only when that gives no
  // connection.
  if (DdmDmaConn* c = ddmDma_Open(printer, mode)) return c;
  return ddmEsc_Open(printer, mode);
}

int ddmif_Termination(void* handle) {
  if (handle == nullptr) return DDMIF_ERR_ARG;
  // The two connection types are unrelated, so the pointer must be cast back to the one it was
  // made as before closing.
  if (ddm_IsEscape(handle))
    ddmEsc_Close(static_cast<DdmEscConn*>(handle));
  else
    ddmDma_Close(static_cast<DdmDmaConn*>(handle));
  return DDMIF_OK;
}

// Stands as the last statement of a function, since it returns on both paths. The null test must
// precede ops, and the arguments may use the handle because they are evaluated after it.
#define DDMIF_DISPATCH(call)                       \
  if (handle == nullptr) return DDMIF_ERR_ARG;     \
  return ops(handle).call;

int ddmif_SaveData(void* handle, bool forUser) { DDMIF_DISPATCH(save(handle, forUser)) }
int ddmif_GetValue(void* handle, WORD id, DWORD* value) {
  // Answered here for both kinds of handle, so no back end sees this ID. A null handle skips the
  // block and is refused by the dispatch below.
  if (handle != nullptr && id == DDMIF_ID_LIBRARY_VERSION) {
    if (value == nullptr) return DDMIF_ERR_ARG;
    *value = DDMIF_LIBRARY_VERSION;
    return DDMIF_OK;
  }
  DDMIF_DISPATCH(getValue(handle, id, value))
}
int ddmif_SetValue(void* handle, WORD id, DWORD value) { DDMIF_DISPATCH(setValue(handle, id, value)) }
int ddmif_GetStringData(void* handle, WORD id, void* buffer, DWORD* size) {
  DDMIF_DISPATCH(getString(handle, id, buffer, size))
}
int ddmif_SetStringData(void* handle, WORD id, const void* buffer, DWORD size) {
  DDMIF_DISPATCH(setString(handle, id, buffer, size))
}
int ddmif_GetLogFontData(void* handle, WORD id, void* buffer, DWORD* size) {
  DDMIF_DISPATCH(getFont(handle, id, buffer, size))
}
int ddmif_SetLogFontData(void* handle, WORD id, const void* buffer, DWORD size) {
  DDMIF_DISPATCH(setFont(handle, id, buffer, size))
}
int ddmif_ExtractDevmode(void* handle, DWORD* size, void* buffer, DWORD flags, bool ex) {
  DDMIF_DISPATCH(extractDevmode(handle, size, buffer, flags, ex))
}
int ddmif_ReplaceDevmode(void* handle, DWORD size, const void* devmode, DWORD flags, bool ex) {
  DDMIF_DISPATCH(replaceDevmode(handle, size, devmode, flags, ex))
}
int ddmif_ExtractData(void* handle, DWORD* size, void* buffer) { DDMIF_DISPATCH(extractData(handle, size, buffer)) }
int ddmif_ReplaceData(void* handle, DWORD size, const void* image) {
  if (handle != nullptr && image == nullptr) return DDMIF_ERR_ARG;
  DDMIF_DISPATCH(replaceData(handle, size, image))
}
int ddmif_GetORBData(void* handle, DWORD* size, void* buffer) { DDMIF_DISPATCH(getOrb(handle, size, buffer)) }
int ddmif_SetORBData(void* handle, DWORD size, const void* data) { DDMIF_DISPATCH(setOrb(handle, size, data)) }
int ddmif_DeleteAllData(void* handle, DWORD kind) { DDMIF_DISPATCH(deleteAll(handle, kind)) }
int ddmif_GetFontTable(void* handle, DWORD* size, void* buffer) { DDMIF_DISPATCH(getFontTable(handle, size, buffer)) }
int ddmif_SetFontTable(void* handle, DWORD size, const void* table) {
  DDMIF_DISPATCH(setFontTable(handle, size, table))
}
int ddmif_GetSupportIDList(void* handle, DWORD kind, DWORD* size, WORD* count, WORD* ids) {
  DDMIF_DISPATCH(getIdList(handle, kind, size, count, ids))
}
int ddmif_GetSupportNameList(void* handle, DWORD kind, DWORD* size, char* names) {
  DDMIF_DISPATCH(getNameList(handle, kind, size, names))
}
int ddmif_AccessibleData(void* handle, DWORD kind, const char* name) { DDMIF_DISPATCH(accessible(handle, kind, name)) }
int ddmif_ApplyData(void* handle, DWORD kind, const char* name) { DDMIF_DISPATCH(apply(handle, kind, name)) }
int ddmif_DeleteData(void* handle, DWORD kind, const char* name) { DDMIF_DISPATCH(remove(handle, kind, name)) }
int ddmif_GetDDMSetting(void* handle, DWORD* size, void* buffer) { DDMIF_DISPATCH(getBlob(handle, size, buffer)) }
int ddmif_SetDDMSetting(void* handle, DWORD size, const void* blob) { DDMIF_DISPATCH(setBlob(handle, size, blob)) }

#undef DDMIF_DISPATCH

// Scrambles the text, then writes it as base64 with a terminator. The handle only has to be
// non-null; its back end plays no part.
int ddmif_EncryptString(void* handle, WORD scheme, const char* text, WORD textSize, char* output, WORD* outputSize) {
  if (handle == nullptr || scheme != 0 || text == nullptr || outputSize == nullptr) return DDMIF_ERR_ARG;
  const std::size_t length = strnlen(text, textSize);
  // The terminator must lie within textSize: "abc" passes with 4 and is refused with 3, as is any
  // text with 0.
  if (length + 1 > textSize) return DDMIF_ERR_ARG;
  // Four characters for each started group of three bytes, plus the terminator: 3 bytes need 5, 4
  // bytes need 9.
  const DWORD need = static_cast<DWORD>((length + 2) / 3 * 4 + 1);
  // The size is reported in a WORD, which limits the text to 49149 bytes (65533 needed); one more
  // would need 65537.
  if (need > 0xFFFF) return DDMIF_ERR_ARG;
  if (output == nullptr) {
    // Stricter than ddm_CopyOut: a size query must pass 0 along with the null output.
    if (*outputSize != 0) return DDMIF_ERR_ARG;
    *outputSize = static_cast<WORD>(need);
    return DDMIF_ERR_BUFFER;
  }
  if (*outputSize < need) {
    *outputSize = static_cast<WORD>(need);
    return DDMIF_ERR_BUFFER;
  }
  // Empty text becomes an empty string without calling the cipher.
  if (length == 0) {
    output[0] = 0;
    *outputSize = 1;
    return DDMIF_OK;
  }
  std::string scrambled(length, '\0');
  int scrambledLength = 0;
  if (QSPEncrypt(reinterpret_cast<const BYTE*>(text), static_cast<int>(length), reinterpret_cast<BYTE*>(scrambled.data()),
                 &scrambledLength, static_cast<int>(length)) != QSP_OK) {
    return DDMIF_ERR_ARG;
  }
  // The final size adds 1 to the encoded length for the terminator. If either step fails, the
  // caller's size keeps its old value.
  int written = 0;
  if (QSPBinToB64(reinterpret_cast<const BYTE*>(scrambled.data()), scrambledLength, output, &written,
                  static_cast<int>(*outputSize)) != QSP_OK) {
    return DDMIF_ERR_ARG;
  }
  *outputSize = static_cast<WORD>(written + 1);
  return DDMIF_OK;
}
