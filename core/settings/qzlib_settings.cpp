/*
 * Translates setting numbers between the DMA and DDM schemes and answers questions about paper
 * size, password length, the accounting popup and the device kind. The conversions walk tables
 * that end with a zero entry. The setting readers go through local_Read, which turns a
 * ddm_GetValue failure into false; the password check also calls ddm_GetValue directly because it
 * needs the text's size. The paper size copy is the one function that writes settings. Nothing is
 * remembered between calls.
 */
#include "core/settings/qzlib_settings.h"

#include <cstring>
#include <string>

#include "core/common/qzlib_password.h"
#include "core/ddd/qzlib_device.h"
#include "core/settings/ddm_dmaid.h"
#include "core/settings/ddm_value.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"

namespace {

// The public pair numbers length before width, while the private pair at 0x0747 has width first,
// so the two can't be matched by a fixed offset.
constexpr WORD kIdPaperLength = 0x0009;
constexpr WORD kIdPaperWidth = 0x000A;
constexpr WORD kIdUsrDefWidth = 0x0747;
constexpr WORD kIdUsrDefLength = 0x0748;
constexpr WORD kIdDpCustomPaper = 0x1450;
constexpr WORD kIdPasswordMinimum = 0x110E;
constexpr WORD kIdPasswordEncoded = 0x1427;
constexpr WORD kIdPasswordPlain = 0x140A;
constexpr WORD kIdUserIdKindPolicy = 0x1454;
constexpr WORD kIdAccountingMode = 0x110F;
constexpr WORD kIdJobType = 0x014E;
constexpr DWORD kJobTypeFax = 5;

// A zero DMA ID ends the list, so 0 can't be looked up; on a miss *ddmId keeps its value.
bool local_Find(const DmaIdPair* pairs, WORD dmaId, WORD* ddmId) {
  for (const DmaIdPair* p = pairs; p->dmaId; ++p) {
    if (p->dmaId == dmaId) {
      *ddmId = p->ddmId;
      return true;
    }
  }
  return false;
}

bool local_Read(WORD id, const void* devmode, const void* printerData, DWORD_PTR* value, WORD* type = nullptr) {
  WORD t = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  if (ddm_GetValue(id, devmode, printerData, &t, &size, &v) != DDM_OK) return false;
  *value = v;
  if (type) *type = t;
  return true;
}

// Copies a 16-bit setting into another one of the same kind.
bool local_Copy16(WORD from, WORD to, void* devmode, void* printerData) {
  DWORD_PTR value = 0;
  WORD type = 0;
  if (!local_Read(from, devmode, printerData, &value)) return false;
  DWORD_PTR unused = 0;
  // The destination is read just for its type, which ddm_SetValue takes; its old value is dropped.
  if (!local_Read(to, devmode, printerData, &unused, &type)) return false;
  const WORD v16 = static_cast<WORD>(value);
  return ddm_SetValue(to, devmode, printerData, type, sizeof v16, &v16) == DDM_OK;
}

}  // namespace

BOOL qzLib_ConvertDmaIDtoFuncID(WORD dmaId, WORD* ddmId, WORD kind) {
  if (!ddmId || dmaId == 0) return FALSE;
  if (kind == DMA_LAYOUT_VERSION_5002 && local_Find(CnvFnkID_0x5002IDtoCurrentID, dmaId, ddmId)) return TRUE;
  // A miss inside a matching range doesn't end the search, so a later range covering the same ID
  // still gets its turn.
  for (const DmaIdRange* r = SerchConvertFuncID_Tbl; r->pairs; ++r) {
    if (dmaId >= r->firstDmaId && dmaId <= r->lastDmaId && local_Find(r->pairs, dmaId, ddmId)) return TRUE;
  }
  return FALSE;
}

BOOL qzLib_ConvertFuncIDtoDmaID(WORD ddmId, WORD* dmaId) {
  if (!dmaId || ddmId == 0) return FALSE;
  // Ranges bound DMA IDs, not DDM IDs, so the lists are walked whole until a match; if two DMA IDs
  // share a DDM ID, the first in table order wins.
  for (const DmaIdRange* r = SerchConvertFuncID_Tbl; r->pairs; ++r) {
    for (const DmaIdPair* p = r->pairs; p->dmaId; ++p) {
      if (p->ddmId == ddmId) {
        *dmaId = p->dmaId;
        return TRUE;
      }
    }
  }
  return FALSE;
}

BOOL qzLib_GetUsrDefSize(const void* devmode, const void* printerData, SHORT* width, SHORT* length) {
  if (!devmode || !width || !length) return FALSE;
  DWORD_PTR w = 0, l = 0;
  // Both reads come before either output is written, so a failure leaves width and length as they
  // were.
  if (!local_Read(kIdUsrDefWidth, devmode, printerData, &w) ||
      !local_Read(kIdUsrDefLength, devmode, printerData, &l)) {
    return FALSE;
  }
  *width = static_cast<SHORT>(w);
  *length = static_cast<SHORT>(l);
  return TRUE;
}

BOOL qzLib_CopyPaperSizeBetweenPublicAndPrivate(int direction, void* devmode, void* printerData) {
  if (!devmode) return FALSE;
  if (direction == 0) {
    // Length is copied first; if the width copy then fails, the result is FALSE but the new length
    // stays.
    return local_Copy16(kIdUsrDefLength, kIdPaperLength, devmode, printerData) &&
           local_Copy16(kIdUsrDefWidth, kIdPaperWidth, devmode, printerData);
  }
  if (direction == 1) {
    return local_Copy16(kIdPaperLength, kIdUsrDefLength, devmode, printerData) &&
           local_Copy16(kIdPaperWidth, kIdUsrDefWidth, devmode, printerData);
  }
  return FALSE;
}

DWORD qzLib_IsEnableDPCustomPaperSize(const void* devmode, const void* printerData) {
  DWORD_PTR v = 0;
  return local_Read(kIdDpCustomPaper, devmode, printerData, &v) ? static_cast<DWORD>(v) : 0;
}

BOOL qzLib_SecurePrintPasswordLengthCheck(const void* devmode, const void* printerData, BOOL storedEncoded,
                                          DWORD* maximum, DWORD* minimum) {
  const DWORD maxLength = storedEncoded ? 12 : 4;
  DWORD_PTR minValue = 0;
  const bool haveMinimum = local_Read(kIdPasswordMinimum, devmode, printerData, &minValue);
  const DWORD minLength = haveMinimum ? static_cast<DWORD>(minValue) : 0;
  if (maximum) *maximum = maxLength;
  if (minimum) *minimum = minLength;
  if (!haveMinimum) return FALSE;

  const WORD id = storedEncoded ? kIdPasswordEncoded : kIdPasswordPlain;
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR text = 0;
  if (ddm_GetValue(id, devmode, printerData, &type, &size, &text) != DDM_OK || !text) return FALSE;
  // Copied out unit by unit: a string field need not be aligned in its block.
  std::u16string stored;
  const BYTE* p = reinterpret_cast<const BYTE*>(text);
  // Stops at a terminator or at the field's end, whichever comes first; with an odd size the last
  // lone byte is ignored.
  for (DWORD i = 0; i + 1 < size; i += 2) {
    WCHAR c;
    std::memcpy(&c, p + i, sizeof c);
    if (c == 0) break;
    stored.push_back(c);
  }
  size_t length = 0;
  // An empty encoded field counts as length 0 without decoding, so it passes just when the minimum
  // is 0.
  if (!storedEncoded || stored.empty()) {
    length = stored.size();
  } else {
    WCHAR* plain = nullptr;
    const bool decoded = qzlib_EncodeOrDecodeData(QZLIB_DECODE, stored.c_str(), &plain);
    // Wiped before the decode result is tested, so the failure return is covered too.
    for (WCHAR& c : stored) c = 0;
    if (!decoded) return FALSE;
    // Must be measured before the wipe below, which turns the text into an empty string.
    length = u16_len(plain);
    for (WCHAR* p = plain; *p; ++p) *p = 0;  // no plain copy left behind
    GlobalFree(plain);
  }
  return length >= minLength && length <= maxLength ? TRUE : FALSE;
}

BOOL qzLib_IsPopUpVRKDlg(const void* devmode, const void* printerData, BOOL strict) {
  DWORD_PTR policy = 0, mode = 0;
  if (!local_Read(kIdUserIdKindPolicy, devmode, printerData, &policy) ||
      !local_Read(kIdAccountingMode, devmode, printerData, &mode)) {
    return FALSE;
  }
  // With 0x1454 = 2 and 0x110F = 3 this test lets the popup through, and the strict one below
  // refuses it.
  if (policy == 0 && mode == 3) return FALSE;
  if (strict && (policy == 1 || mode == 3)) return FALSE;
  return TRUE;
}

BOOL qzLib_IsPCL6Driver(DddFile* device) {
  const int type = qzLib_GetDeviceType(device);
  return type == 3 || type == 4 ? TRUE : FALSE;
}

BOOL qzLib_IsFaxMode(DddFile* device, const void* devmode) {
  const int type = qzLib_GetDeviceType(device);
  if (type == 2) return TRUE;
  if (type != 4 || !devmode) return FALSE;
  DWORD_PTR jobType = 0;
  // Printer data is passed as null because the job type is looked for in the devmode alone.
  return local_Read(kIdJobType, devmode, nullptr, &jobType) && jobType == kJobTypeFax ? TRUE : FALSE;
}
