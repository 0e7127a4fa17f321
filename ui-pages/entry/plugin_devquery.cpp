/*
 * Decides whether a job's devmode belongs to this driver and, if not, writes a message through a
 * small formatter. The formatter builds the whole text first and cuts it afterwards, so the needed
 * size is right even when nothing fits.
 */
#include "ui-pages/entry/plugin_devquery.h"

#include <string>

#include "core/devmode/wntc_devmode.h"
#include "platform/base/format.h"
#include "platform/base/unicode.h"
#include "platform/system/resource.h"

int DQPvsprintf(HINSTANCE module, LPWSTR buffer, DWORD size, DWORD* needed, LPCWSTR format, va_list args) {
  std::u16string text;
  if (format != nullptr) {
    for (const WCHAR* p = format; *p != 0; ++p) {
      // A % at the very end has no kind after it and stays as text; otherwise the loop would step
      // past the terminator.
      if (*p != u'%' || p[1] == 0) {
        text += *p;
        continue;
      }
      const WCHAR kind = *++p;
      WCHAR field[260] = {};
      switch (kind) {
        case u's': {
          const WCHAR* s = va_arg(args, const WCHAR*);
          if (s != nullptr) text += s;
          break;
        }
        case u'd':
        case u'u':
        case u'x':
        case u'X': {
          const WCHAR conversion[] = {u'%', u'l', kind, 0};
          wsprintfW(field, conversion, va_arg(args, DWORD));
          text += field;
          break;
        }
        case u'c':
          text += static_cast<WCHAR>(va_arg(args, int));
          break;
        case u'!': {
          const UINT id = va_arg(args, UINT);
          // 257 leaves room for 256 characters and the terminator. Without a module or a string
          // the argument is still used up, so the later ones stay in step.
          if (module != nullptr && LoadStringW(module, id, field, 257) > 0) text += field;
          break;
        }
        default:
          text += kind;
          break;
      }
    }
  }
  if (needed != nullptr) *needed = static_cast<DWORD>(text.size() + 1);
  if (buffer == nullptr || size == 0) return 0;
  // With 26 characters and a size of 10, 9 are copied and the terminator goes to index 9.
  const std::size_t written = text.size() < size - 1 ? text.size() : size - 1;
  text.copy(buffer, written);
  buffer[written] = 0;
  return static_cast<int>(written);
}

int DQPsprintf(HINSTANCE module, LPWSTR buffer, DWORD size, DWORD* needed, LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  const int n = DQPvsprintf(module, buffer, size, needed, format, args);
  va_end(args);
  return n;
}

BOOL plugin_DevQueryPrintEx(DEVQUERYPRINT_INFO* info, DmBuild build) {
  if (info == nullptr) return FALSE;
  if (info->pDevMode == nullptr) return TRUE;
  if (wNTc_IsDevmodeOurs(reinterpret_cast<const BYTE*>(info->pDevMode), KVTDM_SIZE_UNKNOWN, build)) return TRUE;
  DQPsprintf(nullptr, info->pszErrorStr, info->cchErrorStr, &info->cchNeeded, u"Invalid DEVMODE structure.");
  return FALSE;
}
