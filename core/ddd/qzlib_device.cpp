#include "core/ddd/qzlib_device.h"

#include "core/common/qzlib_lock.h"
#include "core/common/qzlib_module.h"
#include "core/ddd/ddd_file.h"
#include "platform/base/codepage.h"
#include "platform/base/reset.h"
#include "platform/system/resource.h"

namespace {

struct CountryRow {
  WORD country;
  BYTE group;
  BYTE k8k16;
};

// Paper-size group and 8K/16K default by the locale's country code.
constexpr CountryRow kCountries[] = {
    {1, 4, 0},   {2, 4, 0},   {51, 3, 0},  {52, 3, 0},  {54, 3, 0},  {55, 3, 0},   {56, 3, 0},  {57, 3, 0},
    {58, 3, 0},  {593, 3, 0}, {60, 2, 0},  {62, 2, 0},  {63, 2, 0},  {65, 2, 0},   {66, 2, 0},  {82, 2, 0},
    {84, 2, 0},  {86, 2, 1},  {852, 2, 1}, {886, 2, 0}, {81, 1, 0},  {7, 0, 0},    {20, 0, 0},  {27, 0, 0},
    {30, 0, 0},  {31, 0, 0},  {32, 0, 0},  {33, 0, 0},  {34, 0, 0},  {36, 0, 0},   {39, 0, 0},  {40, 0, 0},
    {41, 0, 0},  {43, 0, 0},  {44, 0, 0},  {45, 0, 0},  {46, 0, 0},  {47, 0, 0},   {48, 0, 0},  {49, 0, 0},
    {61, 0, 0},  {64, 0, 0},  {90, 0, 0},  {91, 0, 0},  {212, 0, 0}, {351, 0, 0},  {353, 0, 0}, {358, 0, 0},
    {359, 0, 0}, {420, 0, 0},
};
static_assert(std::size(kCountries) == 50);

constexpr BYTE kNotRead = 255;
constexpr BYTE kUnreadable = 254;
constexpr UINT kLangIdString = 5146;

int g_letterFlag = 0;  // 0 not read, 1 Letter, 2 not Letter
BYTE g_paperGroup = kNotRead;
BYTE g_8k16k = kNotRead;

// The user's country code (locale information 5) as a number.
bool local_Country(DWORD* country) {
  WCHAR buf[16] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, buf, 16) <= 0) return false;
  DWORD v = 0;
  int digits = 0;
  for (const WCHAR* p = buf; *p; ++p) {
    if (*p < u'0' || *p > u'9' || ++digits > 6) return false;
    v = v * 10 + static_cast<DWORD>(*p - u'0');
  }
  if (digits == 0) return false;
  *country = v;
  return true;
}

const CountryRow* local_FindCountry(DWORD country) {
  for (const auto& row : kCountries)
    if (row.country == country) return &row;
  return nullptr;
}

// Unregistered when the library holding this copy is unloaded: the platform outlives it.
struct ResetOnNewRoot {
  ResetOnNewRoot() { zk_platform_register_reset(qzlib_ResetLocaleCaches); }
  ~ResetOnNewRoot() { zk_platform_unregister_reset(qzlib_ResetLocaleCaches); }
} g_resetOnNewRoot;

}  // namespace

void qzlib_ResetLocaleCaches() {
  qzlib_EnterCriticalSection(QZLIB_LOCK_LOCALE);
  g_letterFlag = 0;
  g_paperGroup = kNotRead;
  g_8k16k = kNotRead;
  qzlib_LeaveCriticalSection(QZLIB_LOCK_LOCALE);
}

int qzLib_GetDeviceType(DddFile* device) {
  if (device == nullptr) return 0;
  BYTE type = 0;
  if (ddd_GetPrinterInfo_orderedItem(device, 23, 1, 0, &type) != DDD_OK) return 0;
  return type <= 3 ? type + 1 : 0;
}

BOOL qzLib_GetDDDCapabilities(DddFile* device, ULONGLONG* capabilities) {
  if (device == nullptr || capabilities == nullptr) return FALSE;
  ULONGLONG caps = ddd_GetPrinterInfo_orderedItem_Indirect(device, 26, 4, 0);
  if (device->formatVersion >= 0x1600 && ddd_GetPrinterInfo_numOfItem(device, 39) >= 1)
    caps |= static_cast<ULONGLONG>(ddd_GetPrinterInfo_orderedItem_Indirect(device, 39, 4, 0)) << 32;
  *capabilities = caps;
  return TRUE;
}

BOOL qzLib_CheckCapability(ULONGLONG capabilities, DWORD code) {
  if ((code >> 16) == 0xFFFF) {
    DWORD bit = code & 0xFFFF;
    if (bit <= 63) return (capabilities >> bit) & 1 ? TRUE : FALSE;
  }
  return (static_cast<DWORD>(capabilities) & code) != 0 ? TRUE : FALSE;
}

BOOL qzLib_CheckCapability_Indirect(DddFile* device, DWORD code) {
  ULONGLONG caps = 0;
  if (!qzLib_GetDDDCapabilities(device, &caps)) return FALSE;
  return qzLib_CheckCapability(caps, code);
}

int driver_get_letter_flag(DddFile* device) {
  if (device == nullptr) return 2;
  qzlib_EnterCriticalSection(QZLIB_LOCK_LOCALE);
  if (g_letterFlag == 0) {
    DWORD c = 0;
    bool letter = local_Country(&c) && (c == 1 || c == 2 || (c >= 50 && c <= 59) || (c >= 500 && c <= 599));
    g_letterFlag = letter ? 1 : 2;
  }
  int flag = g_letterFlag;
  qzlib_LeaveCriticalSection(QZLIB_LOCK_LOCALE);
  return flag;
}

BYTE qzlib_GetPaperSizeGroupDefault(BOOL remap) {
  qzlib_EnterCriticalSection(QZLIB_LOCK_LOCALE);
  if (g_paperGroup == kNotRead) {
    DWORD c = 0;
    if (!local_Country(&c)) {
      g_paperGroup = kUnreadable;
    } else {
      const CountryRow* row = local_FindCountry(c);
      BYTE group = row ? row->group : 0;
      if (remap && group == 2) group = 1;
      else if (remap && group == 3) group = 0;
      g_paperGroup = group;
    }
  }
  BYTE v = g_paperGroup;
  qzlib_LeaveCriticalSection(QZLIB_LOCK_LOCALE);
  return v;
}

BYTE qzlib_Get8K16KDefault() {
  qzlib_EnterCriticalSection(QZLIB_LOCK_LOCALE);
  if (g_8k16k == kNotRead) {
    DWORD c = 0;
    if (!local_Country(&c)) {
      g_8k16k = kUnreadable;
    } else {
      const CountryRow* row = local_FindCountry(c);
      g_8k16k = row ? row->k8k16 : 0;
    }
  }
  BYTE v = g_8k16k;
  qzlib_LeaveCriticalSection(QZLIB_LOCK_LOCALE);
  return v;
}

BOOL qzLib_GetLANGID(LANGID* langId) {
  if (langId == nullptr) return FALSE;
  HINSTANCE res = resource_get_hInstance();
  if (res == nullptr) return FALSE;
  WCHAR buf[5] = {};
  int n = LoadStringW(res, kLangIdString, buf, 5);
  if (n <= 0) return FALSE;
  DWORD v = 0;
  for (int i = 0; i < n; ++i) {
    if (buf[i] < u'0' || buf[i] > u'9') return FALSE;
    v = v * 10 + static_cast<DWORD>(buf[i] - u'0');
  }
  *langId = static_cast<LANGID>(v);
  return TRUE;
}
