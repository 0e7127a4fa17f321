// Availability of settings under the colour and print modes.
#include "core/settings/coreddm_value.h"

#include "core/settings/ddm_value.h"

namespace {

constexpr WORD ID_COLOR_MODE = 0x010E;      // cfg "ColorMode": 1 is monochrome
constexpr WORD ID_0125 = 0x0125;          // the colour items apply when it is 2 or 4
constexpr WORD ID_010F = 0x010F;          // 0x051B applies when its low byte is 8
constexpr WORD ID_PRINT_QUALITY = 0x0014;   // dmPrintQuality
constexpr WORD ID_FORM_REGISTRATION = 0x0150;
constexpr WORD ID_600DPI_ONLY = 0x015A;
constexpr WORD ID_PDL_VERSION = 0x200D;
constexpr DWORD PDL_VERSION_FORM_REGISTRATION = 0x01010802;

enum class TestOp : WORD { Equal, NotEqual, OneOf, LowByteEqual };

// One test on a governing setting; a zero ID is no test.
struct CondTest {
  WORD id;
  TestOp op;
  DWORD a;
  DWORD b;  // OneOf: the second value
};

struct Condition {
  WORD firstId;
  WORD lastId;
  CondTest tests[2];  // all must hold
};

constexpr CondTest ID_0125_IS_2_OR_4 = {ID_0125, TestOp::OneOf, 2, 4};
constexpr CondTest NOT_MONOCHROME = {ID_COLOR_MODE, TestOp::NotEqual, 1, 0};
constexpr CondTest MONOCHROME = {ID_COLOR_MODE, TestOp::Equal, 1, 0};
constexpr CondTest ID_010F_LOW_BYTE_8 = {ID_010F, TestOp::LowByteEqual, 8, 0};
constexpr CondTest NONE = {0, TestOp::Equal, 0, 0};

constexpr Condition ConditionTbl[] = {
    {0x0111, 0x0115, {ID_0125_IS_2_OR_4, NONE}},
    {0x011A, 0x0120, {ID_0125_IS_2_OR_4, NONE}},
    {0x0517, 0x0518, {ID_0125_IS_2_OR_4, NONE}},
    {0x0728, 0x0729, {ID_0125_IS_2_OR_4, NONE}},
    {0x0116, 0x0119, {NOT_MONOCHROME, ID_0125_IS_2_OR_4}},
    {0x0123, 0x0123, {NOT_MONOCHROME, ID_0125_IS_2_OR_4}},
    {0x0188, 0x0190, {NOT_MONOCHROME, NONE}},
    {0x0525, 0x0525, {NOT_MONOCHROME, NONE}},
    {0x01C6, 0x01C6, {MONOCHROME, NONE}},
    {0x051C, 0x051C, {MONOCHROME, NONE}},
    {0x051F, 0x051F, {MONOCHROME, NONE}},
    {0x0526, 0x0526, {MONOCHROME, NONE}},
    {0x051B, 0x051B, {ID_010F_LOW_BYTE_8, NONE}},
};

// The value an unavailable setting reads as: 0, of the given size.
struct Unavailable {
  WORD firstId;
  WORD lastId;
  DWORD size;
};

constexpr Unavailable UnavailableTbl[] = {
    {0x0111, 0x0111, 4}, {0x0188, 0x0190, 4}, {0x0517, 0x0518, 4}, {0x051B, 0x051C, 4},
    {0x051F, 0x051F, 4}, {0x0525, 0x0526, 4}, {0x0728, 0x0729, 4}, {0x0112, 0x0120, 2},
    {0x0123, 0x0123, 2}, {0x01C6, 0x01C6, 1},
};

bool readNumber(WORD id, const void* devmode, const void* printerData, DWORD_PTR* value) {
  WORD type = 0;
  DWORD size = 0;
  return ddm_GetValue(id, devmode, printerData, &type, &size, value) == DDM_OK;
}

bool holds(const CondTest& t, DWORD_PTR v) {
  switch (t.op) {
    case TestOp::Equal: return v == t.a;
    case TestOp::NotEqual: return v != t.a;
    case TestOp::OneOf: return v == t.a || v == t.b;
    case TestOp::LowByteEqual: return (v & 0xFF) == t.a;
  }
  return false;
}

// 0x015A counts only at 600 dpi; 0x200D is pinned for form-registration jobs.
void applyValidValue(WORD id, const void* devmode, const void* printerData, DWORD_PTR* value) {
  DWORD_PTR governing = 0;
  if (id == ID_600DPI_ONLY) {
    if (readNumber(ID_PRINT_QUALITY, devmode, printerData, &governing) &&
        static_cast<SHORT>(governing) != 600) {
      *value = 0;
    }
  } else if (id == ID_PDL_VERSION) {
    if (readNumber(ID_FORM_REGISTRATION, devmode, printerData, &governing) && governing == 1) {
      *value = PDL_VERSION_FORM_REGISTRATION;
    }
  }
}

}  // namespace

WORD CoreDDM_CheckCondition(WORD id, const void* devmode, const void* printerData) {
  for (const Condition& c : ConditionTbl) {
    if (id < c.firstId || id > c.lastId) continue;
    for (const CondTest& t : c.tests) {
      if (t.id == 0) continue;
      DWORD_PTR v = 0;
      if (!readNumber(t.id, devmode, printerData, &v)) return COREDDM_READ_FAILED;
      if (!holds(t, v)) return COREDDM_UNAVAILABLE;
    }
    return COREDDM_AVAILABLE;
  }
  return COREDDM_AVAILABLE;
}

WORD CoreDDM_SetUnavailableValue(WORD id, DWORD_PTR* value, DWORD* size) {
  if (value == nullptr) return COREDDM_FAILED;
  for (const Unavailable& u : UnavailableTbl) {
    if (id >= u.firstId && id <= u.lastId) {
      *value = 0;
      if (size != nullptr) *size = u.size;
      return COREDDM_OK;
    }
  }
  return COREDDM_FAILED;
}

WORD CoreDDM_GetValue(WORD id, const void* devmode, const void* printerData, WORD* type, DWORD* size,
                      DWORD_PTR* value) {
  if (type == nullptr || size == nullptr || value == nullptr) return COREDDM_FAILED;
  if (ddm_GetValue(id, devmode, printerData, type, size, value) != DDM_OK) return COREDDM_FAILED;
  if (id == ID_600DPI_ONLY || id == ID_PDL_VERSION) {
    applyValidValue(id, devmode, printerData, value);
    return COREDDM_OK;
  }
  switch (CoreDDM_CheckCondition(id, devmode, printerData)) {
    case COREDDM_AVAILABLE: return COREDDM_OK;
    case COREDDM_UNAVAILABLE: return CoreDDM_SetUnavailableValue(id, value, size);
    default: return COREDDM_FAILED;
  }
}

DWORD_PTR CoreDDM_GetValueEx(const void* devmode, const void* printerData, WORD id, WORD /*typeHint*/) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (CoreDDM_GetValue(id, devmode, printerData, &type, &size, &value) != COREDDM_OK) return COREDDM_NO_VALUE;
  return value;
}
