/*
 * Converts setting values between the stored form and what the user sees, and adds a few small
 * tests of the model and the system. The ID of a setting decides the treatment: two local helpers
 * sort it into binding margins and exponent-coded settings, and the limits, decimals and
 * conversions follow from that. Functions report through int results and output pointers, and text
 * made here is a block the caller releases. There is no state shared between calls.
 */
#include "ui-framework/common/uicom_units.h"

#include <cstring>
#include <string>

#include "core/common/qzlib_util.h"
#include "core/devmode/cdm_modify.h"
#include "core/settings/cdm_value.h"
#include "core/settings/ddm_value.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/gdi/gdi.h"
#include "platform/system/files.h"
#include "platform/system/registry.h"
#include "platform/system/resource.h"
#include "platform/system/timeutil.h"
#include "ui-framework/common/uicom_text.h"

namespace {

bool local_IsBindingMargin(WORD id) { return id == 0x010C || id == 0x010D || id == 0x0144; }

// The base of an exponent-coded setting (0x0188 to 0x0193), 0 for others.
DWORD local_ExponentBase(WORD id) {
  // The twelve IDs repeat the three bases in turn: 0x0189 has offset 1 and gets 0x100, 0x018B has
  // offset 3 and starts again at 1. The result 0 tells uiCalcSetData that the ID is not coded this
  // way.
  if (id < 0x0188 || id > 0x0193) return 0;
  switch ((id - 0x0188) % 3) {
    case 0: return 1;
    case 1: return 0x100;
    default: return 0x10000;
  }
}

}  // namespace

LONG uiMMToInchByDdmId(LONG tenthsMM, WORD id) {
  LONG v = qzlib_MMToInch(tenthsMM);
  if (local_IsBindingMargin(id)) {
    if (v > 19) v = 19;
    if (v < -19) v = -19;
  }
  return v;
}

LONG uiInchToMMByDdmId(LONG hundredthsInch, WORD) { return qzlib_InchToMM(hundredthsInch); }

int uiGetMmInchDotPos(WORD id, int unit, int* decimals) {
  if (decimals == nullptr) return 0;
  // Margins show one decimal fewer than the other lengths in either unit.
  if (local_IsBindingMargin(id)) {
    *decimals = unit == 1 ? 1 : 0;
    return 1;
  }
  if (id == 0x01CC || id == 0x01CD || (id >= 0x0721 && id <= 0x0724) || id == 0x0747 || id == 0x0748 ||
      qzLib_IsUsrDefPapSizeDdmId(id)) {
    *decimals = unit == 1 ? 2 : 1;
    return 1;
  }
  return 0;
}

int uiCom_MakeMmInchRangeString(HINSTANCE module, LONG lowest, LONG highest, int decimals, int unit, WCHAR** text) {
  if (text == nullptr) return 0;
  *text = nullptr;
  WCHAR* low = nullptr;
  WCHAR* high = nullptr;
  WCHAR unitName[32] = {};
  // The chain stops at the first failure. Both pointers start as null, so the clean-up below frees
  // just what was made, on success too, because the message has its own copy of the numbers.
  const int ok = uiNumtoStr(&low, decimals, TRUE, 4, &lowest) && uiNumtoStr(&high, decimals, TRUE, 4, &highest) &&
                 LoadStringW(module, unit == 1 ? 461 : 460, unitName, 32) > 0 &&
                 uiMakeMsg(text, 0, 730, low, high, unitName);
  if (low != nullptr) GlobalFree(low);
  if (high != nullptr) GlobalFree(high);
  return ok ? 1 : 0;
}

int uiCalcSetData(int direction, WORD id, WORD type, const void* in, void* out) {
  if (in == nullptr || out == nullptr) return 0;
  const DWORD base = local_ExponentBase(id);
  const bool tenfold = local_IsBindingMargin(id) || id == 0x0137 || id == 0x0740;
  if (base == 0 && !tenfold) {
    // The type gives the number of bytes copied: two for 2 and 3, one for 8, four for the rest.
    // `out` must have that room. The result 0 here means "copied unchanged", not that `out` is
    // unset.
    std::memcpy(out, in, type == 2 || type == 3 ? 2 : type == 8 ? 1 : 4);
    return 0;
  }
  if (tenfold) {
    SHORT v = 0;
    std::memcpy(&v, in, 2);
    // Division drops the remainder towards zero, so 25 shows as 2 and -25 as -2; converting back
    // gives 20, not 25.
    const SHORT r = static_cast<SHORT>(direction == 1 ? v * 10 : v / 10);
    std::memcpy(out, &r, 2);
    return 1;
  }
  LONG v = 0;
  std::memcpy(&v, in, 4);
  LONG r = 0;
  if (direction == 1) {
    // An exponent e stands for base x 2^(e + 3); any e below -3 for base / 2.
    if (v < -3) {
      r = static_cast<LONG>(base / 2);
    } else if (v + 3 < 31) {
      // The shift runs in 64 bits so that a large result can be seen and held at 0xFFFFFFFF. Base
      // 0x10000 with exponent 13 would be 2^32, one more than fits.
      const unsigned long long x = static_cast<unsigned long long>(base) << (v + 3);
      r = x > 0xFFFFFFFFull ? static_cast<LONG>(0xFFFFFFFF) : static_cast<LONG>(x);
    } else {
      r = static_cast<LONG>(0xFFFFFFFF);
    }
  } else {
    const DWORD stored = static_cast<DWORD>(v);
    // Anything below the base shows as -4, the counterpart of the base / 2 stored for exponents
    // below -3.
    if (stored < base) {
      r = -4;
    } else {
      int doublings = 0;
      unsigned long long x = base;
      // Doubles the base until it reaches the stored value, which rounds up between two steps. A
      // 32-bit value needs at most 32 doublings, so the limit of 40 is not reached.
      while (x < stored && doublings < 40) {
        x <<= 1;
        ++doublings;
      }
      r = -3 + doublings;
    }
  }
  std::memcpy(out, &r, 4);
  return 1;
}

int uiCom_SetRectValue(LONG* rect, int index, LONG a, LONG b, LONG c, LONG d) {
  if (rect == nullptr) return 1;
  const LONG v[4] = {a, b, c, d};
  if (index >= 0 && index <= 3) {
    rect[index] = v[index];
  } else if (index == 4) {
    for (int i = 0; i < 4; ++i) rect[i] = v[i];
  }
  return 1;
}

int uiCom_GetRectValue(const LONG* rect, int index, LONG* a, LONG* b, LONG* c, LONG* d) {
  if (rect == nullptr) return 1;
  LONG* out[4] = {a, b, c, d};
  for (int i = 0; i < 4; ++i)
    if ((index == i || index == 4) && out[i] != nullptr) *out[i] = rect[i];
  return 1;
}

int uiCom_CheckPrinterSupportColor(Finfo* finfo) {
  if (finfo == nullptr) return -1;
  const SHORT colour = cdmGetPrinterColor(finfo);
  if (colour < 0) return -1;
  // The model's answer 1 becomes 2 here, and any other non-negative answer becomes 1.
  return colour == 1 ? 2 : 1;
}

int uiCom_IsUiGray(const BYTE* devmode, Finfo* finfo) {
  const int support = uiCom_CheckPrinterSupportColor(finfo);
  if (support < 0 || devmode == nullptr) return -1;
  // A monochrome model shows grey whatever the colour setting 0x010E says, so the setting is not
  // read.
  if (support == 2) return 1;
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR mode = 0;
  if (ddm_GetValue(0x010E, devmode, nullptr, &type, &size, &mode) != 0) return -1;
  return mode == 1 ? 1 : 2;
}

int uiCom_IsAdmin() {
  HKEY root = HKEY_LOCAL_MACHINE;
  const DWORD one = 1;
  // Tests the right to write under HKEY_LOCAL_MACHINE by really writing a value, which is removed
  // again on success.
  if (RegSetValueExW(root, u"WriteCheck", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one) !=
      ERROR_SUCCESS)
    return 0;
  RegDeleteValueW(root, u"WriteCheck");
  return 1;
}

int uiComExistDir(LPCWSTR path) {
  if (path == nullptr) return 0;
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 1 : 0;
}

int uiCom_CreateDirectory(LPCWSTR path) {
  if (path == nullptr) return 0;
  const std::u16string p(path);
  // Every ancestor from the second backslash on, then the path itself.
  std::size_t slashes = 0;
  // For C:\a\b the first backslash is passed over, since what precedes it is the drive; C:\a is
  // made at the second one. Failures are ignored, as a folder may already exist, and the final
  // check decides the result.
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i] != u'\\') continue;
    if (++slashes >= 2) CreateDirectoryW(p.substr(0, i).c_str(), nullptr);
  }
  CreateDirectoryW(p.c_str(), nullptr);
  return uiComExistDir(path);
}

LPCWSTR uiCom_GetFileNamePointer(LPCWSTR path) {
  if (path == nullptr) return nullptr;
  LPCWSTR last = path;
  // A path without a backslash is returned whole, and one ending in a backslash gives the empty
  // text at its end. The result points into `path`.
  for (LPCWSTR p = path; *p != 0; ++p)
    if (*p == u'\\') last = p + 1;
  return last;
}

int uiGetDPIScaleLength(HWND, int length) { return length; }

int uiGetDPIScaleLength(HDC dc, int length, int axis) {
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  if (dc == nullptr || !GetVersionExW(&v) || v.dwMajorVersion < 6) return length;
  const int dpi = GetDeviceCaps(dc, axis == LOGPIXELSX ? LOGPIXELSX : LOGPIXELSY);
  return static_cast<int>(static_cast<double>(length) * (static_cast<double>(dpi) / 96.0));
}
