// The device configuration's side of the property pages: the owner drawing
// of the tray lists (tray name, the tray's paper size, an orientation icon
// and its paper type, each cut to its column), the printer's web page, and
// the tables that tie the trays and paper types to their settings.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/window/window.h"
#include "ui-framework/data/uidata.h"
#include "ui-framework/frame/uiframe.h"

// The drawing procedure of a tray list's table (UiLbCbTable::draw, flag
// UI_LB_OWNDRAW). 1 when the line was drawn, 0 for no line or an empty one.
LRESULT uiAdcDsp_PaperTrayLcbxCustomDisp(MsgInfo* info, DRAWITEMSTRUCT* draw, const UiIdTbl* record,
                                         const UiLbCbTable* table, int kind);
LRESULT uiAdcDsp_OwnerDrawTrayLcbx(MsgInfo* info, DRAWITEMSTRUCT* draw, const UiIdTbl* record, int kind);

// The three settings of a tray's paper: size, type and orientation. FALSE
// (and zeros) for a tray without a configuration record.
BOOL uiAdcDsp_GetTraySettingFuncId(WORD tray, WORD* paperSize, WORD* paperType, WORD* orientation);
// The printer-data setting holding the user's name of a paper type (13 to
// 17); 0 for other types.
WORD uiAdcDsp_GetPaperTypeNameFuncId(WORD paperType);
// Whether the device-configuration retrieval depends on a setting.
BOOL uiAdcDsp_IsRetrievalId(WORD id);
// Whether a 0-ended list of changed settings holds one the retrieval depends on.
BOOL uiAdcDsp_SearchChangedId(const WORD* changedIds);

// The printer's user-defined sizes: paper ID and the three settings of each.
inline constexpr int ADC_USER_SIZES = 20;
struct AdcUserSize {
  WORD paperId;
  WORD width;
  WORD length;
  WORD third;
};
// Row i of the table (i < ADC_USER_SIZES).
AdcUserSize uiAdcDsp_UserSizeRow(int i);
// The sizes as three 16-bit values per row (width, length, third setting's
// value) read from the printer data, into records (room for count x 3);
// the number of rows written.
int uiAdcDsp_GetUserDefSizeData(const BYTE* devmode, const BYTE* printerData, WORD* records, int room);

// Whether an address names a host or an IP literal only (letters, digits,
// '-', '.', ':' for IPv6 in brackets or bare), so that "http://%s/" cannot
// become another kind of link or carry a path, user or query.
BOOL uiAdcDsp_IsHostOrAddress(const WCHAR* address);
