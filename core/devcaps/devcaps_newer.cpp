// The newer build's capability rows: colour, ready media, print rate,
// stapling and collation after the shared 18.
#include <array>
#include <cstring>

#include "core/ddd/ddd_file.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_sys.h"
#include "core/devcaps/devcaps.h"
#include "core/devmode/cddd.h"
#include "core/settings/ddm_value.h"
#include "platform/system/timeutil.h"

namespace {

// True only when ddm_GetValue returns 0; on false the caller must not use *value. Type and size
// are dropped, so the caller has to know that its setting is numeric.
bool local_Setting(WORD id, const BYTE* devmode, const BYTE* printerData, DWORD_PTR* value) {
  WORD type = 0;
  DWORD size = 0;
  return ddm_GetValue(id, devmode, printerData, &type, &size, value) == 0;
}

// Item 5 decides: 2 and 18 answer 1, 1 answers 0, and other values fail rather than pass for
// monochrome. The flag is tested first because finfo may be used only when the caller has declared
// it present.
DWORD local_DC_COLORDEVICE(HANDLE, WORD, void*, DWORD flags, BYTE*, BYTE*, Finfo* finfo, DmBuild) {
  if (!(flags & DEVCAPS_FINFO)) return DEVCAPS_FAILED;
  switch (ddd_GetPrinterInfo_orderedItem_Indirect(finfo->main, 5, 1, 0)) {
    case 1: return 0;
    case 2:
    case 18: return 1;
    default: return DEVCAPS_FAILED;
  }
}

// The paper option's item names, 64 characters each, always terminated.
DWORD local_DC_MEDIAREADY(HANDLE, WORD, void* output, DWORD flags, BYTE*, BYTE*, Finfo* finfo, DmBuild) {
  if (!(flags & DEVCAPS_FINFO)) return DEVCAPS_FAILED;
  WORD optionField = 0;
  DWORD count = 0;
  WCHAR* optionName = nullptr;
  DddOption* option = nullptr;
  WORD error = 0;
  if (!cdddGetSelectItemInfo(finfo, 0x0008, &optionField, &count, &optionName, &option, &error)) return DEVCAPS_FAILED;
  // Only the count is needed, so the record is released at once; optionName points into it and
  // must not be read after this.
  cdddSelectItemInfoFree(option);
  if (output == nullptr) return count;
  // Item positions start at 1 and slots at 0: item 3 goes to character 64 * 2 = 128. A name that
  // cannot be read fails the whole call, though the slots before it are already written.
  for (DWORD k = 1; k <= count; ++k) {
    WCHAR* name = nullptr;
    if (ddma_GetNameFromDDD(finfo->main, finfo->companion, 4, 8, static_cast<WORD>(k), &name) != DDD_OK)
      return DEVCAPS_FAILED;
    WCHAR* slot = static_cast<WCHAR*>(output) + DEVCAPS_MEDIANAME_CHARS * (k - 1);
    int n = 0;
    // Copying stops at 63 characters to leave room for a zero; the next loop clears the rest, so
    // no old caller data stays in the slot.
    for (; n + 1 < DEVCAPS_MEDIANAME_CHARS && name[n] != 0; ++n) slot[n] = name[n];
    for (; n < DEVCAPS_MEDIANAME_CHARS; ++n) slot[n] = 0;
    dddFreeBlock(name);
  }
  return count;
}

DWORD local_DC_PRINTRATExxx(HANDLE, WORD code, void*, DWORD flags, BYTE*, BYTE*, Finfo* finfo, DmBuild) {
  // The unit is a fixed answer that needs no description, so this line must stay ahead of the flag
  // test.
  if (code == DC_PRINTRATEUNIT) return DEVCAPS_PRINTRATE_PPM;
  if (!(flags & DEVCAPS_FINFO)) return DEVCAPS_FAILED;
  return static_cast<WORD>(ddd_GetPrinterInfo_orderedItem_Indirect(finfo->main, 16, 2, 0));
}

DWORD local_DC_STAPLE(HANDLE, WORD, void*, DWORD flags, BYTE* devmode, BYTE* printerData, Finfo*, DmBuild) {
  // Compared with the whole mask, because a plain non-zero test would accept either flag alone.
  if ((flags & (DEVCAPS_FINFO | DEVCAPS_PRINTERDATA)) != (DEVCAPS_FINFO | DEVCAPS_PRINTERDATA)) return DEVCAPS_FAILED;
  DWORD_PTR a = 0, b = 0;
  const bool readA = local_Setting(4101, devmode, printerData, &a);
  const bool readB = local_Setting(5134, devmode, printerData, &b);
  // A setting that cannot be read counts as off: the answer is then 0, not a failure.
  return readA && readB && a == 1 && b == 1 ? 1 : 0;
}

DWORD local_DC_COLLATE(HANDLE, WORD, void*, DWORD, BYTE*, BYTE*, Finfo*, DmBuild) {
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  if (!GetVersionExW(&v)) return DEVCAPS_FAILED;
  // 5.1 and 6.1 pass and 5.0 does not; an earlier system gets the unknown-code answer instead of
  // 0.
  const bool xpOrLater = v.dwMajorVersion > 5 || (v.dwMajorVersion == 5 && v.dwMinorVersion >= 1);
  return xpOrLater ? 1 : DEVCAPS_FAILED;
}

constexpr DevCapsRow kNewerRows[] = {
    {DC_COLORDEVICE, local_DC_COLORDEVICE},   {DC_MEDIAREADY, local_DC_MEDIAREADY},
    {DC_PRINTRATE, local_DC_PRINTRATExxx},    {DC_PRINTRATEPPM, local_DC_PRINTRATExxx},
    {DC_PRINTRATEUNIT, local_DC_PRINTRATExxx}, {DC_STAPLE, local_DC_STAPLE},
    {DC_COLLATE, local_DC_COLLATE},
};
constexpr int kShared = 18;
constexpr int kNewer = kShared + static_cast<int>(sizeof kNewerRows / sizeof kNewerRows[0]);

const std::array<DevCapsRow, kNewer>& local_NewerTable() {
  // Built on the first call and kept until the program ends, so the pointer handed out by
  // devcaps_Table stays valid.
  static const std::array<DevCapsRow, kNewer> table = [] {
    std::array<DevCapsRow, kNewer> t{};
    int shared = 0;
    const DevCapsRow* rows = devcaps_Table(&shared);
    for (int i = 0; i < kShared && i < shared; ++i) t[i] = rows[i];
    for (int i = kShared; i < kNewer; ++i) t[i] = kNewerRows[i - kShared];
    return t;
  }();
  return table;
}

}  // namespace

const DevCapsRow* devcaps_Table(int* count, DmBuild build) {
  if (build != DmBuild::Newer) return devcaps_Table(count);
  if (count != nullptr) *count = kNewer;
  return local_NewerTable().data();
}
