// Opening and closing a device-description file pair, the version check, the
// file information and the printer-information area.
#include "core/ddd/ddd_file.h"
#include "platform/base/byteorder.h"

#include <cstring>
#include <iterator>

#include "core/common/qzlib_lock.h"
#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_sys.h"

namespace {

// Opens and closes a main file with its optional companion, and reads the item area behind the
// header. ddd_OpenFile opens the main file, lets ddd_VersionCheck parse its header through
// ddd_GetFileInfo, then builds the companion's path and repeats the check there. The item area
// stores no offsets, so the getters first call ddd_GotoPrinterInfoDef, which walks from item 0 by
// the rows of kPrinterInfo. Reads work at the file's current position and depend on the seek
// before them. The last main format version is shared state, guarded by QZLIB_LOCK_DDD.
LONG g_lastFormatVersion = 0;

// Row k describes item k, and the row order is the file layout: a wrong row shifts the items after
// it. Both marker constants are 0, so the column decides the meaning: {DDD_PI_COUNTED, 2} is a
// stored count with 2-byte elements, {1, DDD_PI_STRING} is one string led by its own length.
constexpr DddPrinterInfoDef kPrinterInfo[DDD_PRINTER_INFO_ITEMS] = {
    {1, 4}, {1, 2}, {1, 4}, {DDD_PI_COUNTED, 2}, {1, 2}, {1, 1}, {1, 4}, {1, 1}, {1, 4}, {1, 4},    // 0-9
    {1, 2}, {1, 4}, {1, 4}, {1, DDD_PI_STRING}, {DDD_PI_COUNTED, 1}, {1, 4}, {1, 2},              // 10-16
    {1, DDD_PI_STRING}, {1, DDD_PI_STRING}, {1, DDD_PI_STRING}, {1, DDD_PI_STRING},                // 17-20
    {1, DDD_PI_STRING}, {1, DDD_PI_STRING}, {1, 1}, {1, 2}, {1, 2}, {1, 4},                       // 21-26
    {DDD_PI_COUNTED, 2}, {DDD_PI_COUNTED, DDD_PI_STRING}, {1, DDD_PI_STRING}, {1, DDD_PI_STRING},  // 27-30
    {1, DDD_PI_STRING}, {1, DDD_PI_STRING}, {1, DDD_PI_STRING}, {DDD_PI_COUNTED, 2},              // 31-34
    {DDD_PI_COUNTED, DDD_PI_STRING}, {DDD_PI_COUNTED, DDD_PI_STRING}, {1, DDD_PI_STRING},          // 35-37
    {1, DDD_PI_STRING}, {DDD_PI_COUNTED, 4}, {1, 2}, {1, 2},                                      // 38-41
};

// Only what follows the last dot counts, so TRAIL.DDD. has an empty extension and is refused.
BOOL local_HasDddExtension(LPCWSTR path) {
  const WCHAR* dot = nullptr;
  for (const WCHAR* p = path; *p; ++p)
    if (*p == u'.') dot = p;
  if (dot == nullptr) return FALSE;
  const WCHAR* ext = dot + 1;
  // A short extension ends the loop by itself: its terminator is not u'D', so nothing behind it is
  // read.
  for (int i = 0; i < 3; ++i) {
    WCHAR c = ext[i];
    if (c >= u'a' && c <= u'z') c = static_cast<WCHAR>(c - u'a' + u'A');
    if (c != u'D') return FALSE;
  }
  return ext[3] == 0;
}

// Reads the item's count at the position (fixed or stored).
WORD local_ReadCount(DddFile* file, const DddPrinterInfoDef& def, WORD* count) {
  // A fixed count takes no bytes in the file, so the position stays; a stored one moves it 2 bytes
  // on, to the first element.
  if (def.count != DDD_PI_COUNTED) {
    *count = def.count;
    return DDD_OK;
  }
  return DFILE_ReadU16(file, count);
}

// Skips `count` elements of the item at the position.
WORD local_SkipElements(DddFile* file, const DddPrinterInfoDef& def, DWORD count) {
  for (DWORD i = 0; i < count; ++i) {
    DWORD size = def.elementSize;
    // Strings differ in size, so the 16-bit length of each must be read before its bytes can be
    // skipped.
    if (def.elementSize == DDD_PI_STRING) {
      WORD length = 0;
      WORD status = DFILE_ReadU16(file, &length);
      if (status != DDD_OK) return status;
      size = length;
    }
    if (size != 0) {
      WORD status = DFILE_Seek(file, 1, size);
      if (status != DDD_OK) return status;
    }
  }
  return DDD_OK;
}

}  // namespace

// Gives the format version of the main file last opened with success, or a value set since then; 0
// before either.
LONG ddd_GetLastFormatVersion() {
  qzlib_EnterCriticalSection(QZLIB_LOCK_DDD);
  LONG v = g_lastFormatVersion;
  qzlib_LeaveCriticalSection(QZLIB_LOCK_DDD);
  return v;
}

void ddd_SetLastFormatVersion(LONG version) {
  qzlib_EnterCriticalSection(QZLIB_LOCK_DDD);
  g_lastFormatVersion = version;
  qzlib_LeaveCriticalSection(QZLIB_LOCK_DDD);
}

// Major fills the top byte, minor the next and build the low 16 bits, so 1.2.3 becomes 0x01020003
// and unsigned comparison orders versions. Parts above the limits of DFILE_strToVersion would
// spill into each other.
DWORD DFILE_PackVersion(WORD major, WORD minor, WORD build) {
  return (static_cast<DWORD>(major) << 24) + (static_cast<DWORD>(minor) << 16) + build;
}

// Takes three decimal numbers after the first colon. The separator can be another character than a
// dot, so ab:7-8/9 gives 7, 8 and 9; text after the third number is ignored. The outputs are
// written only on success.
WORD DFILE_strToVersion(const char* text, WORD* major, WORD* minor, WORD* build) {
  if (text == nullptr || major == nullptr || minor == nullptr || build == nullptr) return DDD_ERR_READ;
  const char* p = std::strchr(text, ':');
  if (p == nullptr) return DDD_ERR_READ;
  ++p;
  DWORD parts[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    while (*p >= '0' && *p <= '9') {
      // Growth stops above 0xFFFFF so that a long run of digits cannot wrap back into range:
      // 99999999999 stays at 9999999 and fails the limit check, while its remaining digits are
      // still consumed.
      if (parts[k] <= 0xFFFFF) parts[k] = parts[k] * 10 + static_cast<DWORD>(*p - '0');
      ++p;
    }
    // Only the first two numbers need a character after them: x:1.2 fails, but x:1.2. passes with
    // build 0.
    if (k < 2) {
      if (*p == 0) return DDD_ERR_READ;  // the separator after M and after m
      ++p;
    }
  }
  if (parts[0] > 255 || parts[1] > 255 || parts[2] > 65535) return DDD_ERR_READ;
  *major = static_cast<WORD>(parts[0]);
  *minor = static_cast<WORD>(parts[1]);
  *build = static_cast<WORD>(parts[2]);
  return DDD_OK;
}

LONG DFILE_strToDDDFormatVersion(const BYTE bytes[4]) {
  // Each byte counts as a signed 8-bit number; the arithmetic is done unsigned
  // so that a byte of 0x80 or more wraps as two's complement, not overflows.
  DWORD v = static_cast<DWORD>(static_cast<LONG>(static_cast<signed char>(bytes[0]))) * 256u;
  v = (v + static_cast<DWORD>(static_cast<LONG>(static_cast<signed char>(bytes[1])))) * 256u;
  v = (v + static_cast<DWORD>(static_cast<LONG>(static_cast<signed char>(bytes[2])))) * 256u;
  // A negative byte lowers the places above it: {0, 0, 1, 0x80} stands at 256 before this step and
  // ends at 256 - 128 = 128.
  v = v + static_cast<DWORD>(static_cast<LONG>(static_cast<signed char>(bytes[3])));
  return static_cast<LONG>(v);
}

// Reads the whole header at once and checks the version text before it allocates, so a bad version
// leaves nothing to release. *info stays null on failure.
WORD ddd_GetFileInfo(DddFile* file, DddFileInfo** info) {
  if (info == nullptr) return DDD_ERR_READ;
  *info = nullptr;
  if (file == nullptr) return DDD_ERR_READ;
  BYTE header[DDD_OFS_PRINTER_INFO];
  WORD status = DFILE_Seek(file, 0, 0);
  if (status == DDD_OK) status = DFILE_ReadFile(file, header, sizeof header);
  if (status != DDD_OK) return status;

  // The extra zero byte ends the text even when the version fills its field; the parser searches
  // up to a terminator.
  char versionText[DDD_VERSION_FIELD + 1] = {};
  std::memcpy(versionText, header + DDD_OFS_VERSION_TEXT, DDD_VERSION_FIELD);
  WORD major = 0, minor = 0, build = 0;
  status = DFILE_strToVersion(versionText, &major, &minor, &build);
  if (status != DDD_OK) return status;

  auto* rec = static_cast<DddFileInfo*>(DALLOC_AllocData(file, DDD_KIND_FILEINFO));
  if (rec == nullptr) return DDD_ERR_NOMEM;
  status = dddAnsiToWide(header + DDD_OFS_HEADER_TEXT, DDD_TEXT_FIELD, &rec->headerText, nullptr);
  if (status == DDD_OK) status = dddAnsiToWide(header + DDD_OFS_MODEL_NAME, DDD_TEXT_FIELD, &rec->modelName, nullptr);
  if (status == DDD_OK)
    status = dddAnsiToWide(header + DDD_OFS_COMPANION_NAME, DDD_TEXT_FIELD, &rec->companionName, nullptr);
  // The record has not been handed out yet, so it must be released here.
  if (status != DDD_OK) {
    DFREE_FreeFileInfo(rec);
    return status;
  }
  rec->versionMajor = major;
  rec->versionMinor = minor;
  rec->versionBuild = build;
  rec->formatVersion = DFILE_strToDDDFormatVersion(header + DDD_OFS_FORMAT_VERSION);
  *info = rec;
  return DDD_OK;
}

// Takes both versions from a temporary header record; on failure the file's version fields keep
// their old values.
WORD ddd_VersionCheck(DddFile* file) {
  DddFileInfo* info = nullptr;
  WORD status = ddd_GetFileInfo(file, &info);
  if (status != DDD_OK) return status;
  // The packed version is unsigned: a major number of 128 or more is a
  // version like any other, not a negative one.
  DWORD packed = DFILE_PackVersion(info->versionMajor, info->versionMinor, info->versionBuild);
  LONG format = info->formatVersion;
  DFREE_FreeFileInfo(info);
  if (packed < DFILE_PackVersion(0, 0, 0) || packed > DFILE_PackVersion(255, 255, 65535)) return DDD_ERR_VERSION;
  file->packedVersion = packed;
  file->formatVersion = format;
  return DDD_OK;
}

// Keeps the path through its last separator and appends the name. C:\drv\MAIN.DDD is cut at 7 and
// COMP.DDC adds 8, so 16 characters are needed with the terminator. Without a separator the bare
// name results.
BOOL makeDDDFilePath(WCHAR* out, std::size_t capacity, LPCWSTR dddPath, LPCWSTR companionName) {
  if (out == nullptr || capacity == 0 || dddPath == nullptr || companionName == nullptr) return FALSE;
  std::size_t cut = 0;
  std::size_t n = dddWideLength(dddPath);
  for (std::size_t i = 0; i < n; ++i)
    if (dddPath[i] == u'\\' || dddPath[i] == u'/') cut = i + 1;
  std::size_t m = dddWideLength(companionName);
  if (cut + m + 1 > capacity) {
    out[0] = 0;
    return FALSE;
  }
  std::memcpy(out, dddPath, cut * sizeof(WCHAR));
  std::memcpy(out + cut, companionName, m * sizeof(WCHAR));
  out[cut + m] = 0;
  return TRUE;
}

// The steps are chained through status: after a failure the later ones are skipped and control
// reaches the shared cleanup at the end.
WORD ddd_OpenFile(LPCWSTR path, DWORD reserved, DddFile* mainFile, DddFile* companion) {
  (void)reserved;
  if (path == nullptr || mainFile == nullptr || companion == nullptr) return DDD_ERR_READ;
  if (!local_HasDddExtension(path)) return DDD_ERR_READ;

  qzlib_EnterCriticalSection(QZLIB_LOCK_DDD);
  WORD status = DFILE_OpenFileX(1, path, mainFile, nullptr);
  if (status != DDD_OK) {
    qzlib_LeaveCriticalSection(QZLIB_LOCK_DDD);
    return DDD_ERR_READ;
  }
  mainFile->which = DDD_FILE_MAIN;
  status = ddd_VersionCheck(mainFile);

  WCHAR* companionName = nullptr;
  if (status == DDD_OK) {
    BYTE name[DDD_TEXT_FIELD];
    // ddd_VersionCheck has already released its header record, so the companion name is read again
    // from its own offset.
    status = DFILE_Seek(mainFile, 0, DDD_OFS_COMPANION_NAME);
    if (status == DDD_OK) status = DFILE_ReadFile(mainFile, name, sizeof name);
    if (status == DDD_OK && dddAnsiToWide(name, sizeof name, &companionName, nullptr) != DDD_OK)
      status = DDD_ERR_NOMEM;
  }
  companion->which = DDD_FILE_COMPANION;
  // status is tested first because companionName is null unless the conversion succeeded. An empty
  // name means there is no companion, and the main file opens alone.
  if (status == DDD_OK && companionName[0] != 0) {
    // The companion must lie beside the main file in the driver directory.
    if (!dddIsPlainFileName(companionName)) {
      status = DDD_ERR_READ;
    } else {
      WCHAR companionPath[1024];
      if (!makeDDDFilePath(companionPath, std::size(companionPath), path, companionName)) status = DDD_ERR_READ;
      if (status == DDD_OK) status = DFILE_OpenFileX(1, companionPath, companion, mainFile);
      if (status == DDD_OK) {
        companion->which = DDD_FILE_COMPANION;
        status = ddd_VersionCheck(companion);
      } else if (status != DDD_ERR_NOMEM) {
        // Running out of memory keeps its own code; other failures to open the companion become
        // DDD_ERR_READ.
        status = DDD_ERR_READ;
      }
    }
  }
  dddFreeBlock(companionName);

  if (status == DDD_OK) {
    // Assigned directly, since the lock that ddd_SetLastFormatVersion takes is already held. The
    // companion's version is not recorded.
    g_lastFormatVersion = mainFile->formatVersion;
  } else {
    // Closing comes before the blocks are zeroed, which would lose the state that closing needs.
    // The companion goes first because it refers to the main file.
    if (companion->open) DFILE_CloseFileX(companion);
    DFILE_CloseFileX(mainFile);
    *companion = DddFile{};
    *mainFile = DddFile{};
  }
  qzlib_LeaveCriticalSection(QZLIB_LOCK_DDD);
  return status;
}

// A null pointer counts as DDD_ERR_READ but does not stop the other file from being closed. The
// result is an OR of codes, so test it against DDD_OK, not against one error.
WORD ddd_CloseFile(DddFile* mainFile, DddFile* companion) {
  WORD status = 0;
  if (companion != nullptr) {
    status = static_cast<WORD>(status | DFILE_CloseFileX(companion));
  } else {
    status = static_cast<WORD>(status | DDD_ERR_READ);
  }
  if (mainFile != nullptr) {
    status = static_cast<WORD>(status | DFILE_CloseFileX(mainFile));
  } else {
    status = static_cast<WORD>(status | DDD_ERR_READ);
  }
  return status;
}

// ---- Printer-information area ----------------------------------------------

const DddPrinterInfoDef* ddd_PrinterInfoDef(WORD item) {
  return item < DDD_PRINTER_INFO_ITEMS ? &kPrinterInfo[item] : nullptr;
}

// Reaches an item by skipping those before it. If item 3 stores a count of 3, item 4 starts 4 + 2
// + 4 + (2 + 3 * 2) = 18 bytes into the area.
const DddPrinterInfoDef* ddd_GotoPrinterInfoDef(DddFile* file, WORD item) {
  if (file == nullptr || item >= DDD_PRINTER_INFO_ITEMS) return nullptr;
  if (DFILE_GotoPrinterInfo(file, 0) != DDD_OK) return nullptr;
  for (WORD k = 0; k < item; ++k) {
    WORD count = 0;
    if (local_ReadCount(file, kPrinterInfo[k], &count) != DDD_OK) return nullptr;
    if (local_SkipElements(file, kPrinterInfo[k], count) != DDD_OK) return nullptr;
  }
  // The file now stands before the item's stored count, if it has one, so callers must run
  // local_ReadCount before they read elements.
  return &kPrinterInfo[item];
}

WORD ddd_GetPrinterInfo_numOfItem(DddFile* file, WORD item) {
  const DddPrinterInfoDef* def = ddd_GotoPrinterInfoDef(file, item);
  if (def == nullptr) return 0;
  WORD count = 0;
  if (local_ReadCount(file, *def, &count) != DDD_OK) return 0;
  return count;
}

// The caller's elementSize sets both the stride and the read length, and may differ from the size
// in the table.
WORD ddd_GetPrinterInfo_orderedItem(DddFile* file, WORD item, WORD elementSize, WORD element, void* buffer) {
  if (file == nullptr || buffer == nullptr || elementSize == 0 || item >= DDD_PRINTER_INFO_ITEMS) return DDD_ERR_READ;
  const DddPrinterInfoDef* def = ddd_GotoPrinterInfoDef(file, item);
  if (def == nullptr) return DDD_ERR_READ;
  if (def->elementSize == DDD_PI_STRING) return DDD_ERR_READ;
  WORD count = 0;
  WORD status = local_ReadCount(file, *def, &count);
  if (status != DDD_OK) return status;
  if (element >= count) return DDD_ERR_NOTFOUND;
  // The element must lie inside the item, whatever size the caller asks for.
  unsigned long long end = (static_cast<unsigned long long>(element) + 1) * elementSize;
  // With three 2-byte elements, element 2 at a size of 4 would end at 12, past the item's 6 bytes.
  // The 64-bit products cannot overflow.
  if (end > static_cast<unsigned long long>(count) * def->elementSize) return DDD_ERR_READ;
  if (element > 0) {
    status = DFILE_Seek(file, 1, static_cast<DWORD>(element) * elementSize);
    if (status != DDD_OK) return status;
  }
  return DFILE_ReadFile(file, buffer, elementSize);
}

// Zero-extends an element of 1 to 4 bytes, so the stored bytes E7 03 give 999. Failure also gives
// 0 and cannot be told from a stored 0.
DWORD ddd_GetPrinterInfo_orderedItem_Indirect(DddFile* file, WORD item, WORD elementSize, WORD element) {
  if (elementSize == 0 || elementSize > 4) return 0;
  BYTE b[4] = {0, 0, 0, 0};
  if (ddd_GetPrinterInfo_orderedItem(file, item, elementSize, element, b) != DDD_OK) return 0;
  return le_get32(b);
}

WORD ddd_GetPrinterInfo_allItems(DddFile* file, WORD item, WORD elementSize, WORD* count, void** block) {
  if (count == nullptr || block == nullptr) return DDD_ERR_READ;
  *count = 0;
  *block = nullptr;
  if (file == nullptr || elementSize == 0 || item >= DDD_PRINTER_INFO_ITEMS) return DDD_ERR_READ;
  const DddPrinterInfoDef* def = ddd_GotoPrinterInfoDef(file, item);
  if (def == nullptr || def->elementSize == DDD_PI_STRING) return DDD_ERR_READ;
  WORD n = 0;
  WORD status = local_ReadCount(file, *def, &n);
  if (status != DDD_OK) return status;
  unsigned long long bytes = static_cast<unsigned long long>(n) * elementSize;
  // For an item with elements this refuses a size above the table's; a smaller one passes and
  // takes the leading n * elementSize bytes.
  if (bytes > static_cast<unsigned long long>(n) * def->elementSize) return DDD_ERR_READ;
  void* out = dddAllocBlock(static_cast<std::size_t>(bytes));
  if (out == nullptr) return DDD_ERR_NOMEM;
  if (bytes > 0) {
    status = DFILE_ReadFile(file, out, static_cast<DWORD>(bytes));
    if (status != DDD_OK) {
      dddFreeBlock(out);
      return status;
    }
  }
  *count = n;
  *block = out;
  return DDD_OK;
}

WORD ddd_GetPrinterInfo_orderedString(DddFile* file, WORD item, WORD number, WCHAR** text) {
  if (text == nullptr) return DDD_ERR_READ;
  *text = nullptr;
  if (file == nullptr || item >= DDD_PRINTER_INFO_ITEMS) return DDD_ERR_READ;
  const DddPrinterInfoDef* def = ddd_GotoPrinterInfoDef(file, item);
  if (def == nullptr || def->elementSize != DDD_PI_STRING) return DDD_ERR_READ;
  WORD count = 0;
  WORD status = local_ReadCount(file, *def, &count);
  if (status != DDD_OK) return status;
  if (number >= count) return DDD_ERR_NOTFOUND;
  // Skipping `number` strings leaves the position at the length field of the wanted one.
  status = local_SkipElements(file, *def, number);
  WORD length = 0;
  if (status == DDD_OK) status = DFILE_ReadU16(file, &length);
  if (status != DDD_OK) return status;
  if (length == 0) {
    WORD size = 0;
    return dddAnsiToWide(reinterpret_cast<const BYTE*>(""), 0, text, &size);
  }
  return DFILE_ReadNegativeString(file, text, &length);
}

// Turns each error into a null pointer; a text that is returned belongs to the caller, who
// releases it with dddFreeBlock.
WCHAR* ddd_GetPrinterInfo_orderedString_Indirect(DddFile* file, WORD item, WORD number) {
  WCHAR* text = nullptr;
  if (ddd_GetPrinterInfo_orderedString(file, item, number, &text) != DDD_OK) return nullptr;
  return text;
}
