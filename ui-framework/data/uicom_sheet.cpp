/*
 * Answers questions about the sheet from the model's capability bits and from single settings.
 * uiCom_CheckCapability fetches the bits from UiData, and the length unit and the dialog kind are
 * both built on it. Bits that cannot be read count as an absent capability, so those two still
 * succeed with 0.
 */
#include "ui-framework/data/uicom_sheet.h"

#include "core/ddd/qzlib_device.h"
#include "core/settings/ddm_value.h"

BOOL uiCom_CheckCapability(const UiData* uiData, DWORD capability) {
  ULONGLONG bits = 0;
  if (!uiData_GetDDDCapabilities(uiData, &bits)) return FALSE;
  return qzLib_CheckCapability(bits, capability);
}

BOOL uiCom_GetPaperSizeUnit(const UiData* uiData, UiPaperSizeUnit* out) {
  if (uiData == nullptr || out == nullptr) return FALSE;
  out->inches = uiCom_CheckCapability(uiData, qzLib_CapabilityBit(34)) && uiData->defaultUnit == 1 ? 1 : 0;
  out->oneDecimal = uiCom_CheckCapability(uiData, qzLib_CapabilityBit(35)) ? 1 : 0;
  return TRUE;
}

BOOL uiCom_GetCoverInsertDlgKind(const UiData* uiData, WORD* kind) {
  if (uiData == nullptr || kind == nullptr) return FALSE;
  if (!uiCom_CheckCapability(uiData, qzLib_CapabilityBit(27)))
    *kind = 0;
  else
    *kind = uiCom_CheckCapability(uiData, qzLib_CapabilityBit(38)) ? 2 : 1;
  return TRUE;
}

BOOL uiCom_GetDmWordValue(const MsgInfo* info, WORD id, WORD* value) {
  if (info == nullptr || value == nullptr || info->devmode == nullptr || info->printerData == nullptr) return FALSE;
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR number = 0;
  // A result of 0 means success. A wider number loses its high word: 0x00012345 comes back as
  // 0x2345.
  if (ddm_GetValue(id, info->devmode, info->printerData, &type, &size, &number) != 0) return FALSE;
  *value = static_cast<WORD>(number);
  return TRUE;
}
