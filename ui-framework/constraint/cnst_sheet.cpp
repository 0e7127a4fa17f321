#include "ui-framework/constraint/cnst_sheet.h"

#include "core/common/qzlib_module.h"
#include "ui-framework/constraint/cnsmsg.h"
#include "ui-framework/data/uicom_sheet.h"

BOOL cnst_GetSheetUnit(HWND owner, CnsUnitInfo* unit) {
  return uiCom_GetPaperSizeUnit(uiGetUiData(owner), unit);
}

WORD const_ShowChengeDevmodeConfirm(HWND owner, Finfo* finfo, BYTE* devmode, BYTE* printerData, const WORD* changed,
                                    int count) {
  if (finfo == nullptr || devmode == nullptr || printerData == nullptr || changed == nullptr || count <= 0 ||
      count > 0xFFFF)
    return 1;
  CnsUnitInfo unit;
  const bool haveUnit = cnst_GetSheetUnit(owner, &unit);
  CnstContext ctx;
  ctx.finfo = finfo;
  ctx.devmode = devmode;
  ctx.printerData = printerData;
  return static_cast<WORD>(cnstMsg_ShowChangeDevmodeConfirm(owner, resource_get_hInstance(), &ctx, changed,
                                                           static_cast<WORD>(count), haveUnit ? &unit : nullptr));
}

WORD const_CheckCnst_CnfmMsg_SetDev(HWND owner, HANDLE printer, WORD editLookup, Finfo* finfo, BYTE* devmode,
                                    BYTE* printerData, WORD id, WORD type, const void* value, WORD** changed,
                                    ConstData* data) {
  CnsUnitInfo unit;
  const bool haveUnit = cnst_GetSheetUnit(owner, &unit);
  return const_CheckCnst_CnfmMsg_SetDev(owner, printer, editLookup, finfo, devmode, printerData, id, type, value,
                                        changed, data, resource_get_hInstance(), haveUnit ? &unit : nullptr);
}
