/*
 * Finds the profile's file name in the printer's device description and copies it to the caller's
 * buffer; the description is opened and closed within the call.
 */
#include "ui-pages/entry/plugin_colorprofile.h"

#include <cstring>

#include "core/ddd/ddd_sys.h"
#include "core/ddd/ddd_file.h"
#include "core/devmode/cddd.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"

BOOL plugin_QueryColorProfile(HANDLE printer, const DEVMODEW* devmode, ULONG queryMode, void* buffer, ULONG* size,
                              ULONG* flags) {
  if (printer == nullptr || devmode == nullptr || buffer == nullptr || size == nullptr || flags == nullptr ||
      queryMode != 0)
    return FALSE;
  Finfo* finfo = cddd_Open(printer);
  if (finfo == nullptr) return FALSE;
  WCHAR* name = nullptr;
  BOOL answer = FALSE;
  if (ddd_GetPrinterInfo_orderedString(finfo->main, COLORPROFILE_INFO_ITEM, 0, &name) == DDD_OK && name != nullptr) {
    const std::size_t chars = u16_nlen(name, 0xFFFF);
    // In bytes: a name of 11 characters needs 2 * (11 + 1) = 24, so a size of 23 is refused and 24
    // is enough.
    const ULONG needed = static_cast<ULONG>(2 * (chars + 1));
    if (*size < needed) {
      *size = needed;
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
    } else {
      std::memcpy(buffer, name, needed);
      *flags = COLORPROFILE_FILENAME;
      answer = TRUE;
    }
  }
  // Reached on the short-buffer path too, so the name block and the description are released there
  // as well.
  if (name != nullptr) dddFreeBlock(name);
  cddd_Close(finfo);
  return answer;
}
