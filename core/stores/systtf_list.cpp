/*
 * Collects the full names of the installed TrueType faces through GDI callbacks, writes them to a
 * file in the system directory and reads such a file back. SetSystemTrueTypeFontList opens the
 * file, then runs the family callback, which starts a nested enumeration with the face callback;
 * both share one UiFontInfo passed as the LPARAM. The names stay in that record until
 * uiFreeFontInfo. The file is a 32-bit length followed by zero-terminated UTF-16 names and one
 * empty name. SysTTFList_Read maps a file, lets SysTTFList_Parse check it, and returns a copy that
 * SysTTFList_Contains can search.
 */
#include "core/stores/systtf_list.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/common/qzlib_module.h"
#include "core/stores/pd_system.h"
#include "platform/base/byteorder.h"
#include "platform/base/handle.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/system/files.h"
#include "platform/system/module.h"
#include "platform/window/window.h"
#include "platform/system/sysroot.h"

namespace {

// The fixed layout of the records the enumeration hands to the callbacks.
const ENUMLOGFONTW* asEnumLogFont(const LOGFONTW* font) { return reinterpret_cast<const ENUMLOGFONTW*>(font); }

// WriteFile can succeed with fewer bytes than asked, so the count is compared too.
bool writeAll(HANDLE file, const void* data, DWORD size) {
  DWORD written = 0;
  return WriteFile(file, data, size, &written, nullptr) && written == size;
}

}  // namespace

BOOL DllInitialize(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    driver_set_hInstance(module);
    UiFontInfo info{};
    // The result is dropped: a list that could not be written does not make the module fail to
    // load.
    SetSystemTrueTypeFontList(&info);
    uiFreeFontInfo(&info);
  }
  return TRUE;
}

int uiEnumFontFamilyProc(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM param) {
  auto* info = reinterpret_cast<UiFontInfo*>(param);
  if (info == nullptr || font == nullptr) return 0;
  // The nested result is not passed on; a lack of memory is reported through info->valid instead.
  if ((fontType & TRUETYPE_FONTTYPE) != 0) EnumFontFamiliesW(info->dc, font->lfFaceName, uiEnumFontFaceProc, param);
  return 1;
}

int uiEnumFontFaceProc(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM param) {
  auto* info = reinterpret_cast<UiFontInfo*>(param);
  if (info == nullptr || font == nullptr) return 0;
  if ((fontType & TRUETYPE_FONTTYPE) == 0) return 1;
  const WCHAR* full = asEnumLogFont(font)->elfFullName;
  // At most LF_FULLFACESIZE - 1 characters are taken, which leaves room for the terminator in the
  // node.
  std::size_t length = u16_nlen(full, LF_FULLFACESIZE - 1);
  std::u16string_view name(full, length);
  // link points at the pointer to fill, head or the last node's next, so an empty list needs no
  // special case and the order is kept.
  UiFontNameNode** link = &info->head;
  for (; *link != nullptr; link = &(*link)->next)
    if ((*link)->length == length && std::u16string_view((*link)->name, length) == name) return 1;  // listed once
  auto* node = new (std::nothrow) UiFontNameNode{};
  if (node == nullptr) {
    info->valid = FALSE;
    return 0;
  }
  // The terminator is not copied; it comes from the node's zero initialisation.
  std::memcpy(node->name, full, length * sizeof(WCHAR));
  node->length = static_cast<DWORD>(length);
  *link = node;
  ++info->count;
  // "Arial" adds (5 + 1) x 2 = 12 bytes and "Arial Bold" 22.
  info->totalBytes += static_cast<DWORD>((length + 1) * sizeof(WCHAR));
  return 1;
}

void uiFreeFontInfo(UiFontInfo* info) {
  if (info == nullptr) return;
  for (UiFontNameNode* node = info->head; node != nullptr;) {
    UiFontNameNode* next = node->next;
    delete node;
    node = next;
  }
  *info = UiFontInfo{};
}

// The caller releases the returned block with GlobalFree. Null means that the directory was not
// available or memory ran short.
WCHAR* GetSysTTFListFileName() {
  WCHAR system[MAX_PATH + 1] = {};
  UINT n = GetSystemDirectoryW(system, MAX_PATH + 1);
  // For a buffer that is too small the call returns the size it needs, hence the upper check.
  if (n == 0 || n > MAX_PATH) return nullptr;
  std::u16string name = u"\\\\?\\" + std::u16string(system, n) + u"\\qzlttkvt.tmp";
  auto* out = static_cast<WCHAR*>(GlobalAlloc(GPTR, (name.size() + 1) * sizeof(WCHAR)));
  if (out != nullptr) std::memcpy(out, name.data(), name.size() * sizeof(WCHAR));
  return out;
}

BOOL OpenSysTTFListFile(HANDLE* file, LPCWSTR fileName) {
  if (file == nullptr) return FALSE;
  *file = INVALID_HANDLE_VALUE;
  if (fileName == nullptr) return FALSE;
  *file = CreateFileW(fileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return *file != INVALID_HANDLE_VALUE;
}

void CloseSysTTFListFile(HANDLE file) {
  if (file != nullptr && file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

// The record must come in zeroed or filled by an earlier run, because the count, list and byte
// total are added to, not reset. The caller frees it after a failure as well.
BOOL SetSystemTrueTypeFontList(UiFontInfo* info) {
  if (info == nullptr) return FALSE;
  WCHAR* name = GetSysTTFListFileName();
  HANDLE file = INVALID_HANDLE_VALUE;
  BOOL opened = name != nullptr && OpenSysTTFListFile(&file, name);
  if (name != nullptr) GlobalFree(name);
  if (!opened) return FALSE;
  info->valid = TRUE;
  HWND desktop = GetDesktopWindow();
  info->dc = GetDC(desktop);
  if (info->dc != nullptr) EnumFontFamiliesW(info->dc, nullptr, uiEnumFontFamilyProc, reinterpret_cast<LPARAM>(info));
  BOOL ok = FALSE;
  // A list cut short by a lack of memory is not written: the file stays empty.
  if (info->dc != nullptr && info->valid) {
    // The extra character is the final empty name: 12 + 22 + 2 = 36 for the two names above. The
    // length does not count its own four bytes.
    DWORD length = info->totalBytes + sizeof(WCHAR);
    if (length <= SYSTTF_MAX_LIST_BYTES) {
      std::vector<BYTE> list(length, 0);
      std::size_t at = 0;
      for (const UiFontNameNode* node = info->head; node != nullptr; node = node->next) {
        std::size_t bytes = (node->length + 1) * sizeof(WCHAR);
        std::memcpy(list.data() + at, node->name, bytes);
        at += bytes;
      }
      ok = writeAll(file, &length, sizeof length) && writeAll(file, list.data(), length);
    }
  }
  CloseSysTTFListFile(file);
  if (info->dc != nullptr) ReleaseDC(desktop, info->dc);
  info->dc = nullptr;
  return ok;
}

// The result points into bytes and lives no longer than they do.
const WCHAR* SysTTFList_Parse(const BYTE* bytes, DWORD size, DWORD* listBytes) {
  if (listBytes != nullptr) *listBytes = 0;
  if (bytes == nullptr || size < 4) return nullptr;
  DWORD length = le_get32(bytes);
  if (length > SYSTTF_MAX_LIST_BYTES || length != size - 4 || length < 2 || length % 2 != 0) return nullptr;
  const BYTE* list = bytes + 4;
  std::size_t count = length / 2;
  // Non-empty names, each terminated, then the empty one as the last character.
  for (std::size_t i = 0;;) {
    // A zero where a name would start ends the list, so it must be the last character; anywhere
    // else it would be an empty name.
    if (le_get16(list + 2 * i) == 0) {
      if (i + 1 != count) return nullptr;
      break;
    }
    while (i < count && le_get16(list + 2 * i) != 0) ++i;
    // The name ran to the end without a terminator. The next check catches a terminated name with
    // no empty name after it, as in "Arial" plus one zero.
    if (i >= count) return nullptr;
    ++i;
    if (i >= count) return nullptr;
  }
  if (listBytes != nullptr) *listBytes = length;
  return reinterpret_cast<const WCHAR*>(list);
}

WCHAR* SysTTFList_Read(LPCWSTR fileName, DWORD* listBytes) {
  if (listBytes != nullptr) *listBytes = 0;
  void* view = nullptr;
  void* second = nullptr;
  DWORD size = 0;
  if (!MAPFILE(fileName, &view, &second, &size)) return nullptr;
  DWORD length = 0;
  const WCHAR* list = SysTTFList_Parse(static_cast<const BYTE*>(view), size, &length);
  WCHAR* copy = nullptr;
  // The list is copied because the view is unmapped below; the caller releases the copy with
  // GlobalFree.
  if (list != nullptr && (copy = static_cast<WCHAR*>(GlobalAlloc(GPTR, length))) != nullptr) {
    std::memcpy(copy, list, length);
    if (listBytes != nullptr) *listBytes = length;
  }
  UnmapViewOfFile(view);
  return copy;
}

// Compares whole names, case-sensitively. An empty name is never found, since the walk stops at
// the first empty entry.
BOOL SysTTFList_Contains(const WCHAR* list, DWORD listBytes, const WCHAR* name, DWORD length) {
  if (list == nullptr || name == nullptr) return FALSE;
  std::size_t count = listBytes / sizeof(WCHAR);
  std::u16string_view wanted(name, length);
  for (std::size_t i = 0; i < count && list[i] != 0;) {
    std::size_t n = u16_nlen(list + i, count - i);
    if (std::u16string_view(list + i, n) == wanted) return TRUE;
    i += n + 1;
  }
  return FALSE;
}
