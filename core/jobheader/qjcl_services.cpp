// The header builder's services bound to the driver's own modules: the
// device-description reader, the settings layer, the common library and the
// platform's clock, forms and module loader.
#include <cstring>
#include <new>

#include "core/common/qzlib_module.h"
#include "core/common/qzlib_system.h"
#include "core/common/qzlib_util.h"
#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_file.h"
#include "core/ddd/ddd_sys.h"
#include "core/ddd/qzlib_device.h"
#include "core/jobheader/qjcl_header.h"
#include "core/settings/ddm_value.h"
#include "platform/spooler/spooler.h"
#include "platform/system/module.h"
#include "platform/system/timeutil.h"

namespace {

constexpr WORD kCategoryQJCL = 15;
// Lowest format version of the main file at which getCommand reports a record's additional flags
// as present.
constexpr LONG kFormatWithFlags = 0x500;

// On success out owns the record it was read from, and its condition items point into that record,
// so they stay valid only until freeCommand. QJCL_REC_NOT_FOUND marks the end of the list; other
// nonzero results are failures.
int getCommand(const QjclDevice& device, WORD index, QjclCommand& out) {
  if (device.main == nullptr) return 1;
  // Positions past the category's table end the list.
  if (index > ddd_GetNumOfData(device.main, kCategoryQJCL)) return QJCL_REC_NOT_FOUND;
  DddQJCL* rec = nullptr;
  WORD st = ddd_GetDataByIndexX(DDD_READ_ALL, device.main, device.companion, kCategoryQJCL, index,
                                reinterpret_cast<void**>(&rec));
  if (st == DDD_ERR_NOTFOUND) return QJCL_REC_NOT_FOUND;
  // A null record with an OK status becomes 1, because passing DDD_OK on would look like success.
  if (st != DDD_OK || rec == nullptr) return st == DDD_OK ? 1 : st;
  out = QjclCommand{};
  out.owner = rec;
  out.id = rec->hdr.id;
  out.valueId = rec->valueSetting;
  // A name counts as present only if it has a pointer, room for at least one WCHAR and a nonempty
  // string, so a lone terminator is reported as absent.
  auto text = [](const DddName& name, bool* has, std::u16string* s) {
    *has = name.text != nullptr && name.size >= sizeof(WCHAR);
    if (*has) *s = std::u16string(name.text, std::char_traits<char16_t>::length(name.text));
    *has = *has && !s->empty();
  };
  try {
    text(rec->command, &out.hasCommand, &out.command);
    text(rec->argument, &out.hasArgument, &out.argument);
    out.hasFlags = device.main->formatVersion >= kFormatWithFlags;
    out.flags = rec->additionalFlags;
    for (WORD i = 0; i < rec->conditions.count; ++i) {
      const DddCondition& c = rec->conditions.items[i];
      QjclCondItem item{};
      item.compare = c.compare;
      item.ddmId = c.setting;
      item.type = c.value.type;
      item.size = c.value.size;
      item.data = c.value.data;
      item.count = c.value.count;
      item.connector = c.connector;
      item.origin = rec->hdr.dddFile;
      out.conditions.push_back(item);
    }
  } catch (const std::bad_alloc&) {
    // The record is released here and the owner cleared, so a later freeCommand does nothing
    // instead of freeing it twice. Conditions already copied into out must not be used after this
    // return.
    ddd_Free(&rec, kCategoryQJCL);
    out.owner = nullptr;
    return DDD_ERR_NOMEM;
  }
  return QJCL_REC_OK;
}

// Clearing the owner before the free makes a repeated call harmless; a command without a record
// counts as freed.
bool freeCommand(const QjclDevice&, QjclCommand& command) {
  if (command.owner == nullptr) return true;
  void* rec = command.owner;
  command.owner = nullptr;
  return ddd_Free(&rec, kCategoryQJCL) == 0;
}

// The expanded values are copied into storage and out.data points there, so storage must outlive
// out and stay unmodified while out is in use. Compare, setting, connector and origin carry over
// from item.
bool expandGrouped(const QjclDevice& device, const QjclCondItem& item, QjclCondItem& out, std::vector<BYTE>& storage) {
  // Expand a copy that does not own the record's data, so the record stays whole.
  DddValue value{item.type, item.size, const_cast<void*>(item.data), item.count, 0};
  // Expansion runs against the file the condition came from, which need not be the main one; the
  // main file is the fallback.
  auto* file = static_cast<DddFile*>(item.origin != nullptr ? item.origin : device.main);
  if (DFILE_ExpandGroupedDevmodeValues(file, &value) != DDD_OK) return false;
  std::size_t bytes = static_cast<std::size_t>(value.size) * value.count;
  bool ok = true;
  try {
    if (value.data != nullptr && bytes > 0)
      storage.assign(static_cast<const BYTE*>(value.data), static_cast<const BYTE*>(value.data) + bytes);
    else
      storage.clear();
  } catch (const std::bad_alloc&) {
    // The failure is only noted here, so that the expanded value is still freed below before
    // returning.
    ok = false;
  }
  DFREE_FreeDevmodeValue(&value);
  if (!ok) return false;
  out = item;
  out.type = value.type;
  out.size = value.size;
  out.count = value.count;
  out.data = storage.empty() ? nullptr : storage.data();
  return true;
}

// Since 0 is also a legitimate value, callers must look at ok to tell it from a failed read.
// Elements of 1 to 4 bytes are accepted.
DWORD printerInfo(const QjclDevice& device, WORD item, WORD elementSize, bool* ok) {
  *ok = false;
  if (device.main == nullptr || elementSize == 0 || elementSize > 4) return 0;
  BYTE buf[4] = {};
  if (ddd_GetPrinterInfo_orderedItem(device.main, item, elementSize, 0, buf) != DDD_OK) return 0;
  *ok = true;
  DWORD v = 0;
  // Bytes are joined lowest first, whatever the host's byte order: 2C 01 with elementSize 2 gives
  // 0x012C, which is 300.
  for (WORD i = 0; i < elementSize; ++i) v |= static_cast<DWORD>(buf[i]) << (8 * i);
  return v;
}

// Library kinds 0 to 5 are the strings of printer-information items 17 to 22.
bool libraryName(const QjclDevice& device, WORD kind, std::u16string& name) {
  if (device.main == nullptr || kind > 5) return false;
  WCHAR* text = nullptr;
  // Kind 3, for example, reads item 20. The returned block belongs to this function and is freed
  // below even when copying it runs out of memory.
  if (ddd_GetPrinterInfo_orderedString(device.main, static_cast<WORD>(17 + kind), 0, &text) != DDD_OK ||
      text == nullptr)
    return false;
  bool ok = true;
  try {
    name.assign(text);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  dddFreeBlock(text);
  return ok && !name.empty();
}

int deviceType(const QjclDevice& device) { return device.main != nullptr ? qzLib_GetDeviceType(device.main) : 0; }

// A failed query yields 0, the same as a device with no capability bits set.
ULONGLONG capabilities(const QjclDevice& device) {
  ULONGLONG caps = 0;
  if (device.main == nullptr || !qzLib_GetDDDCapabilities(device.main, &caps)) return 0;
  return caps;
}

void localTime(SYSTEMTIME* time) { GetLocalTime(time); }

bool userName(std::u16string& name) {
  WCHAR buf[257] = {};
  // The size goes in as a count of characters, terminator included, and matches the buffer.
  DWORD size = 257;
  if (!qzLib_GetUserName(buf, &size)) return false;
  name.assign(buf);
  return true;
}

// The form named by the paper's default name; without a printer handle of
// the caller the forms database is asked through the local server.
bool userPaperSize(const QjclJobContext& context, WORD paperId, LONG* width, LONG* height) {
  WORD index = qzLib_GetUsrDefPapIndex(paperId);
  if (index == QZLIB_NOT_FOUND) return false;
  WCHAR name[QZLIB_USRDEF_NAME_CCH] = {};
  if (!qzLib_GetUsrDefPap_DefaultName(index, name)) return false;
  HANDLE printer = context.caller;
  HANDLE server = nullptr;
  // The local server is opened only when the caller brings no handle. Only that handle is closed
  // at the end; the caller's own stays open.
  if (printer == nullptr) {
    if (!OpenPrinterW(nullptr, &server, nullptr)) return false;
    printer = server;
  }
  bool ok = false;
  DWORD needed = 0;
  // The first call passes no buffer and just learns the size. If needed stays below one
  // FORM_INFO_1W, there is no form to read and the result is false.
  GetFormW(printer, name, 1, nullptr, 0, &needed);
  if (needed >= sizeof(FORM_INFO_1W)) {
    std::vector<BYTE> buf(needed);
    if (GetFormW(printer, name, 1, buf.data(), needed, &needed)) {
      FORM_INFO_1W form;
      // Copying the structure out avoids reading it in place from a plain byte buffer.
      std::memcpy(&form, buf.data(), sizeof form);
      // Forms are kept in thousandths of a millimetre.
      *width = form.Size.cx / 100;
      *height = form.Size.cy / 100;
      ok = true;
    }
  }
  if (server != nullptr) ClosePrinter(server);
  return ok;
}

// Adding the day in FILETIME units of 100 ns lets the conversion back handle month ends and leap
// years: 31 December 22:15 becomes 1 January 22:15 of the next year. On failure the caller's time
// is unchanged.
bool nextDay(SYSTEMTIME* time) {
  FILETIME ft{};
  if (!SystemTimeToFileTime(time, &ft)) return false;
  ULONGLONG t = (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  t += 24ull * 60 * 60 * 10000000ull;
  ft.dwLowDateTime = static_cast<DWORD>(t);
  ft.dwHighDateTime = static_cast<DWORD>(t >> 32);
  SYSTEMTIME next{};
  if (!FileTimeToSystemTime(&ft, &next)) return false;
  *time = next;
  return true;
}

// The name is appended with no separator, so the directory text has to end in one. A path that
// would leave no room for a terminator within MAX_PATH is refused.
void* loadLibrary(const std::u16string& name) {
  WCHAR dir[MAX_PATH + 1] = {};
  if (!qzlib_GetDriverDirectory(dir, sizeof dir)) return nullptr;
  std::u16string path = dir;
  path += name;
  if (path.size() >= MAX_PATH) return nullptr;
  return LoadLibraryW(path.c_str());
}

void* getProc(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void freeLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

// The entries are matched by position, so their order must follow the members of QjclServices.
const QjclServices kServices = {getCommand,    freeCommand, expandGrouped, printerInfo, libraryName, deviceType,
                                capabilities,  ddm_GetValue, ddm_SetValue, localTime,   userName,    userPaperSize,
                                nextDay,       loadLibrary, getProc,       freeLibrary};

}  // namespace

// The table has static lifetime; callers share it and do not free it.
const QjclServices* qjcl_DefaultServices() { return &kServices; }
